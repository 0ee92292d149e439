// Cuts one triangle of a field along the levels at which its linearly
// interpolated value crosses a colour-range bound: sub-triangles that each lie
// inside one range (drawn in that range's flat colour) and the isoline
// segments where a level crosses the inside of the triangle.
//
// The three vertices are put on a ring of point records ordered around the
// triangle, the level crossings of the edges are inserted into it, and two
// cursors walk down from the highest vertex, one along the long edge and one
// along the two short edges, emitting the sub-triangles band by band.
//
// A plain object, reused for every triangle of a field; it keeps the ring's
// storage and the ranges set last between calls. One thread at a time.
#pragma once

#include "Common/Graphics/Field2D/ColorRange.h"
#include "Common/Graphics/Field2D/InnerTypes.h"

#include <algorithm>
#include <span>
#include <vector>

// A record of the ring: a vertex or a level crossing of an edge.
struct TPointRec
{
    TLPoint Point;
    double Value = 0;
    // -1 for a vertex of the triangle; for a crossing, and for a vertex that
    // a level passes through exactly, the index of the range whose Value1 is
    // that level.
    int32_t Range = -1;
    TPointRec* Prev = nullptr;
    TPointRec* Next = nullptr;

    static TPointRec Make(const TLPoint& point, double value, int32_t range, TPointRec* prev, TPointRec* next)
    {
        return {point, value, range, prev, next};
    }
};
using PPointRec = TPointRec*;

class TField2DCalculatorIsolines
{
public:
    // The pieces of one triangle as records: each triangle owns its three
    // points (indices 0, 1, 2); colors runs parallel to triangles. A nil
    // colorRanges raises ECEInvalidValue. Returns true.
    bool GetIsolinesInTriangleData(std::vector<TTriangle>& triangles, std::vector<uint32_t>& colors,
                                   std::vector<TLLine>& lines, IField2DColorRangeList* colorRanges,
                                   const TLPoint& point1, const TLPoint& point2, const TLPoint& point3, double value1,
                                   double value2, double value3);

    // The same cut, appended to output as the painters take it: three points
    // with the sub-triangle's colour at each, two points in
    // Field2DIsolineColor per segment. A triangle with a NaN value adds
    // nothing. Raises ECEInvalidValue for an empty range list and for a value
    // that no range holds. Sets the ranges as SetRanges does.
    void AddIsolinesInTriangle(TField2DColorArrays& output, std::span<const TColorRangeRec> ranges,
                               const TLPoint& point1, const TLPoint& point2, const TLPoint& point3, double value1,
                               double value2, double value3);
    // The same for the many triangles of a field: the ranges are set once
    // (and must outlive the cuts), then each triangle is cut over them.
    void SetRanges(std::span<const TColorRangeRec> ranges) { FLookup.Reset(ranges); }
    void AddIsolinesInTriangle(TField2DColorArrays& output, const TLPoint& point1, const TLPoint& point2,
                               const TLPoint& point3, double value1, double value2, double value3);

    // Where the values of a triangle (none NaN) lie among the ranges set:
    // the range of the highest value and of the lowest (the lookups the cut
    // makes), or for a flat triangle the range of its first value.
    struct TTriangleLevels
    {
        int32_t Low = -1;
        int32_t High = -1;
        bool IsFlat = false;
        // The levels of the cut: the bounds strictly between the two ranges.
        // The cut gives at most 1 + 2 * Count() pieces and Count() segments.
        size_t Count() const
        {
            return IsFlat || High <= Low || High < 0 ? 0 : static_cast<size_t>(High - std::max(Low, -1));
        }
    };
    TTriangleLevels LevelsOf(double value1, double value2, double value3) const;
    // The cut of a triangle whose levels were found by LevelsOf.
    void AddIsolinesInTriangle(TField2DColorArrays& output, const TTriangleLevels& levels, const TLPoint& point1,
                               const TLPoint& point2, const TLPoint& point3, double value1, double value2,
                               double value3);

    // Debugging texts: "Rec {Value = 1.000}" and the ring from rec joined by " | ".
    static QString GetRecAsString(const TPointRec* rec);
    static QString GetRecsAsString(const TPointRec* rec, bool isNextOrder);

private:
    struct TLevel
    {
        double Value;
        int32_t Range;
    };

    // Top, Mid and Bottom (order gives their vertex indices) linked into a
    // ring; returns Top.
    PPointRec CreateInitPointRecs(const TLPoint (&points)[3], const double (&values)[3], const int (&order)[3]);
    // The ring with every level of FLevels crossing inserted; returns Top.
    PPointRec CreatePointRecs(const TLPoint (&points)[3], const double (&values)[3], const int (&order)[3]);
    // The levels strictly between the ranges of Bottom and Top, descending;
    // also notes the range of Top (forward search), where the walk starts.
    void CollectLevels(const TTriangleLevels& levels);
    void Walk(TField2DColorArrays& output, PPointRec top);

    PPointRec NewRec(const TLPoint& point, double value, int32_t range);
    void InsertPointRecAfter(PPointRec rec, const TLPoint& point, int32_t range, double value);
    void InsertPointRecBefore(PPointRec rec, const TLPoint& point, int32_t range, double value);
    static TLPoint GetPointByValue(const TLPoint& a, const TLPoint& b, double valueA, double valueB, double level);

    // Storage of the ring, the first FRecCount in use; made large enough
    // before the ring is built so that the links stay valid.
    std::vector<TPointRec> FRecs;
    size_t FRecCount = 0;
    std::vector<TLevel> FLevels;
    int32_t FTopRange = -1;
    TRangeLookup FLookup;
};
