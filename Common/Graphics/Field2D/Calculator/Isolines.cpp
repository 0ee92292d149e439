/*
 * Cuts one triangle whose vertices carry values into pieces coloured by range, with an isoline
 * segment wherever a range bound crosses it. SetRanges loads the ranges into FLookup, and LevelsOf
 * finds the ranges of the lowest and highest values. AddIsolinesInTriangle turns those into
 * descending levels and threads the vertices and each level's edge crossings on a ring of point
 * records in FRecs. Walk then fans coloured triangles down that ring from the top vertex. The
 * ring, levels and top range are member scratch rebuilt for each triangle, so calls must not
 * overlap.
 */
#include "Common/Graphics/Field2D/Calculator/Isolines.h"

#include "Common/Helper/Float.h"
#include "Common/Unit_CommonExceptions.h"

#include <cmath>
#include <utility>

namespace {
bool SameTol(double a, double b) { return TFloatHelper::SameValue(a, b); }
bool LessTol(double a, double b) { return a < b && !SameTol(a, b); }
bool GreaterTol(double a, double b) { return a > b && !SameTol(a, b); }

// The colour of range index; a value that no range holds has none.
uint32_t RangeColor(std::span<const TColorRangeRec> ranges, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= ranges.size())
        throw ECEInvalidValue(QStringLiteral("TField2DCalculatorIsolines.GetIsolinesInTriangleData: Value"));
    return ranges[static_cast<size_t>(index)].Color;
}

TPoint2D ToPoint2D(const TLPoint& p) { return TPoint2D::Make(p.X, p.Y); }
} // namespace

bool TField2DCalculatorIsolines::GetIsolinesInTriangleData(std::vector<TTriangle>& triangles,
                                                           std::vector<uint32_t>& colors, std::vector<TLLine>& lines,
                                                           IField2DColorRangeList* colorRanges, const TLPoint& point1,
                                                           const TLPoint& point2, const TLPoint& point3, double value1,
                                                           double value2, double value3)
{
    // The outputs are cleared first. The ranges go through SetRanges in the overload below, so
    // they stay loaded for later calls that take no ranges.
    triangles.clear();
    colors.clear();
    lines.clear();
    if (!colorRanges)
        throw ECEInvalidValue(QStringLiteral("TField2DCalculatorIsolines.GetIsolinesInTriangleData: ColorRanges"));
    const std::vector<TColorRangeRec> ranges = ColorRangeRecsOf(colorRanges);
    TField2DColorArrays pieces;
    AddIsolinesInTriangle(pieces, ranges, point1, point2, point3, value1, value2, value3);
    // Pieces come three points at a time; each piece's colour is read at its first point, since
    // Colors holds one entry per point.
    for (size_t i = 0; i + 2 < pieces.Points.size(); i += 3) {
        triangles.push_back(TTriangle::Make(ToPoint2D(pieces.Points[i]), ToPoint2D(pieces.Points[i + 1]),
                                            ToPoint2D(pieces.Points[i + 2])));
        colors.push_back(pieces.Colors[i]);
    }
    for (size_t i = 0; i + 1 < pieces.LinePoints.size(); i += 2)
        lines.push_back(TLLine::Create(pieces.LinePoints[i], pieces.LinePoints[i + 1]));
    return true;
}

void TField2DCalculatorIsolines::AddIsolinesInTriangle(TField2DColorArrays& output,
                                                       std::span<const TColorRangeRec> ranges, const TLPoint& point1,
                                                       const TLPoint& point2, const TLPoint& point3, double value1,
                                                       double value2, double value3)
{
    SetRanges(ranges);
    AddIsolinesInTriangle(output, point1, point2, point3, value1, value2, value3);
}

void TField2DCalculatorIsolines::AddIsolinesInTriangle(TField2DColorArrays& output, const TLPoint& point1,
                                                       const TLPoint& point2, const TLPoint& point3, double value1,
                                                       double value2, double value3)
{
    if (std::isnan(value1) || std::isnan(value2) || std::isnan(value3))
        return;
    AddIsolinesInTriangle(output, LevelsOf(value1, value2, value3), point1, point2, point3, value1, value2, value3);
}

TField2DCalculatorIsolines::TTriangleLevels TField2DCalculatorIsolines::LevelsOf(double value1, double value2,
                                                                                 double value3) const
{
    // The triangle counts as flat when v1 ~ v2 and v2 ~ v3 within tolerance; it then lies in the
    // one range of value1.
    if (SameTol(value1, value2) && SameTol(value2, value3)) {
        const int32_t range = FLookup.IndexOf(value1, true);
        return {range, range, true};
    }
    // For ranges 0..10, 10..20, 20..30 and values 5, 15, 25, Low is 0 and High is 2.
    return {FLookup.IndexOf(std::min({value1, value2, value3}), false),
            FLookup.IndexOf(std::max({value1, value2, value3}), true), false};
}

void TField2DCalculatorIsolines::AddIsolinesInTriangle(TField2DColorArrays& output, const TTriangleLevels& levels,
                                                       const TLPoint& point1, const TLPoint& point2,
                                                       const TLPoint& point3, double value1, double value2,
                                                       double value3)
{
    if (std::isnan(value1) || std::isnan(value2) || std::isnan(value3))
        return;
    const std::span<const TColorRangeRec> ranges = FLookup.Ranges();
    if (levels.IsFlat) {
        output.AddTriangle(point1, point2, point3, RangeColor(ranges, levels.High));
        return;
    }
    const TLPoint points[3] = {point1, point2, point3};
    const double values[3] = {value1, value2, value3};
    // Largest value first; of equal values the earlier vertex comes first.
    int order[3] = {0, 1, 2};
    // A stable descending insertion sort: values 15, 25, 5 give order 1, 0, 2, so Top is the
    // second vertex.
    for (int i = 1; i < 3; ++i)
        for (int j = i; j > 0 && values[order[j]] > values[order[j - 1]]; --j)
            std::swap(order[j], order[j - 1]);
    CollectLevels(levels);
    // No level inside: the walk would give the one triangle Top, Mid,
    // Bottom in the colour of Top's range.
    if (FLevels.empty()) {
        output.AddTriangle(points[order[0]], points[order[1]], points[order[2]], RangeColor(ranges, FTopRange));
        return;
    }
    const PPointRec top = CreatePointRecs(points, values, order);
    Walk(output, top);
}

PPointRec TField2DCalculatorIsolines::CreatePointRecs(const TLPoint (&points)[3], const double (&values)[3],
                                                      const int (&order)[3])
{
    // Every level adds at most one crossing on the long edge and one on a
    // short edge; the storage never shrinks, so the links stay valid.
    FRecCount = 0;
    // The resize comes before the first NewRec; a reallocation after it would leave the Next and
    // Prev pointers dangling.
    if (FRecs.size() < 3 + 2 * FLevels.size())
        FRecs.resize(3 + 2 * FLevels.size());
    const PPointRec top = CreateInitPointRecs(points, values, order);
    const PPointRec mid = top->Next;
    const PPointRec bottom = mid->Next;
    // The long edge, Bottom -> crossings in ascending value -> Top.
    for (const TLevel& level : FLevels)
        InsertPointRecAfter(bottom, GetPointByValue(top->Point, bottom->Point, top->Value, bottom->Value, level.Value),
                            level.Range, level.Value);
    // The short edges, each crossing in descending value.
    for (const TLevel& level : FLevels) {
        // A level through Mid's value makes no new record; Mid takes that level's range, and Walk
        // treats it as the crossing on that edge.
        if (SameTol(level.Value, mid->Value))
            mid->Range = level.Range;
        else if (level.Value > mid->Value)
            InsertPointRecBefore(mid, GetPointByValue(top->Point, mid->Point, top->Value, mid->Value, level.Value),
                                 level.Range, level.Value);
        else
            InsertPointRecBefore(bottom,
                                 GetPointByValue(mid->Point, bottom->Point, mid->Value, bottom->Value, level.Value),
                                 level.Range, level.Value);
    }
    // For Top 25, Mid 15, Bottom 5 and levels 20 and 10, the ring in Next order is T, Y20, M, Y10,
    // B, X10, X20. The crossings carry ranges 2 and 1, and the vertices carry -1.
    return top;
}

PPointRec TField2DCalculatorIsolines::CreateInitPointRecs(const TLPoint (&points)[3], const double (&values)[3],
                                                          const int (&order)[3])
{
    // -1 marks a record on no level.
    const PPointRec top = NewRec(points[order[0]], values[order[0]], -1);
    const PPointRec mid = NewRec(points[order[1]], values[order[1]], -1);
    const PPointRec bottom = NewRec(points[order[2]], values[order[2]], -1);
    top->Next = mid;
    mid->Next = bottom;
    bottom->Next = top;
    top->Prev = bottom;
    mid->Prev = top;
    bottom->Prev = mid;
    return top;
}

void TField2DCalculatorIsolines::CollectLevels(const TTriangleLevels& levels)
{
    FLevels.clear();
    const std::span<const TColorRangeRec> ranges = FLookup.Ranges();
    FTopRange = levels.High;
    // Each level is the lower bound Value1 of ranges High down to Low + 1: Low 0 and High 2 give
    // (20, 2) then (10, 1). A High below 0 gives no levels.
    for (int32_t k = levels.High; k > levels.Low && k >= 0; --k)
        FLevels.push_back({ranges[static_cast<size_t>(k)].Value1, k});
}

void TField2DCalculatorIsolines::Walk(TField2DColorArrays& output, PPointRec top)
{
    const std::span<const TColorRangeRec> ranges = FLookup.Ranges();
    const PPointRec bottom = &FRecs[2]; // made third, after Top and Mid
    PPointRec a = top;                  // descends along the long edge (Prev)
    PPointRec b = top->Next;            // descends along the short edges (Next)
    // If the record after Top on the short side is already a crossing, the long edge steps first;
    // otherwise b moves on first.
    bool isAdvanceA = b->Range != -1;
    int32_t rangeIndex = FTopRange;
    uint32_t color = RangeColor(ranges, rangeIndex);
    // The example ring yields T-Y20-X20 in range 2; then X20-Y20-M, X20-M-Y10 and X20-Y10-X10 in
    // range 1; then X10-Y10-B in range 0. Isolines X20-Y20 and X10-Y10 are added along the way.
    for (;;) {
        const PPointRec c = isAdvanceA ? a->Prev : b->Next;
        // The next record is the other cursor, so the ring is used up.
        if (c == a || c == b)
            return;
        output.AddTriangle(a->Point, b->Point, c->Point, color);
        PPointRec& cursor = isAdvanceA ? a : b;
        // The moving cursor hands over on reaching Bottom or a crossing of another level, so the
        // two edges take turns filling each band.
        const bool isFlip = (c->Range != -1 && c->Range != cursor->Range) || c == bottom;
        cursor = c;
        if (isFlip)
            isAdvanceA = !isAdvanceA;
        // Both cursors on one level: the band above is closed.
        if (a->Range != -1 && a->Range == b->Range) {
            color = RangeColor(ranges, --rangeIndex);
            // Neighbours on the ring lie along the triangle's outline, so no segment is drawn
            // between them.
            if (b != a->Prev && b != a->Next)
                output.AddLine(a->Point, b->Point, Field2DIsolineColor);
        }
        if (a == bottom && b == bottom)
            return;
    }
}

PPointRec TField2DCalculatorIsolines::NewRec(const TLPoint& point, double value, int32_t range)
{
    // CreatePointRecs sized FRecs and reset FRecCount to 0, so records are reused from the start
    // for each triangle.
    TPointRec& rec = FRecs[FRecCount++];
    rec = TPointRec::Make(point, value, range, nullptr, nullptr);
    return &rec;
}

void TField2DCalculatorIsolines::InsertPointRecAfter(PPointRec rec, const TLPoint& point, int32_t range, double value)
{
    const PPointRec inserted = NewRec(point, value, range);
    inserted->Prev = rec;
    inserted->Next = rec->Next;
    rec->Next->Prev = inserted;
    rec->Next = inserted;
}

void TField2DCalculatorIsolines::InsertPointRecBefore(PPointRec rec, const TLPoint& point, int32_t range, double value)
{
    InsertPointRecAfter(rec->Prev, point, range, value);
}

TLPoint TField2DCalculatorIsolines::GetPointByValue(const TLPoint& a, const TLPoint& b, double valueA, double valueB,
                                                    double level)
{
    // t is the fraction from a to b where the value meets level: a 25, b 5 and level 20 give 0.25.
    // Equal end values give a's point.
    const double t = SameTol(valueA, valueB) ? 0 : (level - valueA) / (valueB - valueA);
    // A level outside a..b, beyond tolerance, has no crossing on this edge and raises
    // ECEInvalidValue.
    if (LessTol(t, 0) || GreaterTol(t, 1))
        throw ECEInvalidValue(QStringLiteral("TField2DCalculatorIsolines.GetPointByValue: t"));
    return TLPoint::Create(a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y));
}

QString TField2DCalculatorIsolines::GetRecAsString(const TPointRec* rec)
{
    return QStringLiteral("Rec {Value = %1}").arg(QString::number(rec->Value, 'f', 3));
}

QString TField2DCalculatorIsolines::GetRecsAsString(const TPointRec* rec, bool isNextOrder)
{
    QString text;
    const TPointRec* current = rec;
    // Follows Next or Prev until it is back at rec or meets a null link; the trailing " | " is cut
    // off.
    do {
        text += GetRecAsString(current) + QStringLiteral(" | ");
        current = isNextOrder ? current->Next : current->Prev;
    } while (current && current != rec);
    if (text.size() > 3)
        text.chop(3);
    return text;
}
