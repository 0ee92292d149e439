/*
 * Jet-grouting and pile fields read a column's size and modulus from a record per soil. From these
 * they derive the share of soil the columns replace and the stiffness of the mixed soil. Column
 * positions come from a regular grid set out in a contour and cached by its inputs, or from a list
 * of points whose convex hull is the contour. CalcEffectiveE and CalcK both go through
 * ReplacementRatio, which picks the record and divides column area by CellArea. The lists create
 * either kind and give each new field the list's notifier.
 */
#include "Family/TaluvoCore/Unit_Fields.h"

#include "Family/Interfaces/TaluvoCore/Types.h"
#include "Family/TaluvoCore/Calculation/PlaneGeometry.h"
#include "Family/TaluvoCore/Unit_CoreFieldBases.h"

#include "Common/Geometry/Math/PolygonArea.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// NaN marks a size or modulus that is not set yet.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// A grid with more candidate positions than this is not set out (a step
// far too small for the contour).
constexpr double MaxGridCandidates = 2e6;

// The three shared values take indices 0–2 of every field's table. A descendant's own values
// therefore start at index 3, with identifiers JetField + 3 onward.
std::vector<TFieldValue> WithCommonDefaults(std::vector<TFieldValue> own)
{
    std::vector<TFieldValue> values{0.0, 10.0, int32_t{SectionShapeRound}};
    values.insert(values.end(), own.begin(), own.end());
    return values;
}

} // namespace

// ---------------------------------------------------------------- records

TJetSoil::TJetSoil(TRef<INotifier> notifier, TRef<ISoil> soil)
    : TCoreObject(std::move(notifier), CoreFieldBase::JetSoil, {NaN, NaN, NaN}), FSoil(std::move(soil))
{
}

// ---------------------------------------------------------------- common

TJetFieldBase::TJetFieldBase(TRef<INotifier> notifier, TRef<IProjectSoilList> soils,
                             std::vector<TFieldValue> ownDefaults)
    : TCoreObject(std::move(notifier), CoreFieldBase::JetField, WithCommonDefaults(std::move(ownDefaults))),
      FSoils(std::move(soils))
{
}

// Without a soil list a field has no records.
int32_t TJetFieldBase::GetJetSoilCount() { return FSoils ? FSoils->GetCount() : 0; }

// The record of soil index of the project; made (bound to the field's
// notifier, reporting nothing) when first asked for.
TRef<IJetSoil> TJetFieldBase::GetJetSoil(int32_t index)
{
    // Without a soil list no index is valid.
    if (!FSoils)
        throw EArgumentOutOfRangeException();
    TRef<ISoil> soil = FSoils->GetItem(index);
    std::lock_guard lock(FRecordsMutex);
    // Records are keyed by the soil's IInterface pointer, and operator[] adds an empty slot the
    // first time a soil is asked for.
    TRef<IJetSoil>& record = FRecords[QueryRef<IInterface>(soil).get()];
    // A slot is rebuilt both when empty and when its record belongs to a different soil object
    // than the one now at this index.
    if (!record || record->GetSoil().get() != soil.get()) {
        record = MakeCounted<TJetSoil>(nullptr, soil);
        record->SetParent(SelfIntf());
        record->SetNotifier(GetNotifier());
    }
    return record;
}

double TJetFieldBase::ColumnArea(IJetSoil* record)
{
    // Square section area is side squared; round is πD²/4, so D 0.6 gives about 0.283.
    if (GetSectionShape() == SectionShapeSquare)
        return record->GetSide() * record->GetSide();
    return std::numbers::pi * record->GetD() * record->GetD() / 4;
}

double TJetFieldBase::ReplacementRatio(int32_t layerIndex, TRef<IJetSoil>& record)
{
    // A pile field uses record 0 for every layer; a jet field uses the layer's own record.
    record = GetJetSoil(IsPileField() ? 0 : layerIndex);
    const double ratio = ColumnArea(record.get()) / CellArea();
    // With D 0.6 on a 1.5 square grid, m = 0.283 / 2.25 ≈ 0.126. A NaN size or cell area keeps NaN
    // instead of being clamped.
    return std::isnan(ratio) ? NaN : std::clamp(ratio, 0.0, 1.0);
}

double TJetFieldBase::CalcEffectiveE(int32_t, int32_t layerIndex)
{
    TRef<IJetSoil> record;
    const double m = ReplacementRatio(layerIndex, record);
    // Effective E weights the layer soil's E by 1 − m and the column's E by m. Soil 10 and column
    // 500 with m 0.126 give about 8.74 + 62.9 = 71.6.
    return GetJetSoil(layerIndex)->GetSoil()->GetE() * (1 - m) + record->GetE() * m;
}

double TJetFieldBase::CalcK(int32_t mode, int32_t layerIndex)
{
    TRef<IJetSoil> record;
    const double m = ReplacementRatio(layerIndex, record);
    // K is the columns' share of the effective stiffness; with the numbers above, 62.9 / 71.6 ≈
    // 0.88.
    return record->GetE() * m / CalcEffectiveE(mode, layerIndex);
}

double TJetFieldBase::GetColumnSize()
{
    double size = NaN;
    for (int32_t i = 0; i < GetJetSoilCount(); ++i) {
        TRef<IJetSoil> record = GetJetSoil(i);
        const double s = GetSectionShape() == SectionShapeSquare ? record->GetSide() : record->GetD();
        // The largest size over all records wins, and records without a size are skipped; with
        // none set the result stays NaN.
        if (!std::isnan(s) && (std::isnan(size) || s > size))
            size = s;
    }
    return size;
}

TRef<IInterface> TJetFieldBase::GetPileGroupData()
{
    // Positions are found before the lock is taken. The cached list is reused only when every
    // position matches exactly in count and coordinates.
    const std::vector<TLPoint> positions = ColumnPositions();
    const auto same = [](const TLPoint& a, const TLPoint& b) { return a.X == b.X && a.Y == b.Y; };
    const std::lock_guard lock(FGroupDataMutex);
    if (FGroupData && std::ranges::equal(positions, FGroupPositions, same))
        return FGroupData;
    auto points = MakeCounted<TKVPointList>();
    for (const TLPoint& p : positions)
        points->AddNew(p.X, p.Y);
    FGroupData = QueryRef<IInterface>(points);
    FGroupPositions = positions;
    return FGroupData;
}

bool TJetFieldBase::IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially)
{
    return GetContour()->IsContainedIn(x1, y1, x2, y2, isPartially);
}

double TJetFieldBase::DistanceTo(double x, double y)
{
    TRef<IKVPolygon> contour = GetContour();
    // A point in the contour by its own containment test gets distance 0, without measuring to the
    // border.
    return contour->IsContainPoint(x, y, true, 0) ? 0 : contour->DistanceTo(x, y);
}

// ---------------------------------------------------------------- regular

TJetFieldRegular::TJetFieldRegular(TRef<INotifier> notifier, TRef<IProjectSoilList> soils)
    : TJetFieldBase(nullptr, std::move(soils), {int32_t{JetSchemeSquare}, 1.5, NaN, 0.0}),
      FContour(MakeCounted<TKVPolygon>()), FOrigin(TKVPoint::Create(0, 0))
{
    // The base is built with no notifier, and SetNotifier runs last. That way the contour, its
    // points and the origin all get the same notifier once they have their parent.
    FContour->SetParent(SelfIntf());
    FOrigin->SetParent(SelfIntf());
    SetNotifier(std::move(notifier));
}

TRef<IInterface> TJetFieldRegular::CreateVoid() const { return TRef<IInterface>(MakeCounted<TJetFieldRegular>()); }

void TJetFieldRegular::SetNotifier(TRef<INotifier> value)
{
    TJetFieldBase::SetNotifier(value);
    FContour->SetNotifier(value);
    FContour->GetPoints()->SetNotifier(value);
    FOrigin->SetNotifier(value);
}

// A second column size exists only for square sections.
double TJetFieldRegular::GetColumnSize2() { return GetSectionShape() == SectionShapeSquare ? GetColumnSize() : NaN; }

double TJetFieldRegular::SecondStep()
{
    // Triangular rows are step·√3/2 apart, so step 1.5 gives rows 1.299 apart.
    if (GetScheme() == JetSchemeTriangle)
        return GetStep() * std::sqrt(3.0) / 2;
    if (GetScheme() == JetSchemeRectangle)
        return GetStep2();
    return GetStep();
}

// One column per cell: a square step of 1.5 gives a cell of 2.25, a triangular one 1.5 × 1.299 ≈
// 1.95.
double TJetFieldRegular::CellArea() { return GetStep() * SecondStep(); }

// Grid nodes in the local axes of the origin and angle (rows along u, one
// row every SecondStep along v; triangular rows shift by half a step), kept
// when they lie in the contour. Set out again only when the contour, the
// origin, the angle, the steps or the scheme changed.
std::vector<TLPoint> TJetFieldRegular::ColumnPositions()
{
    TRef<IKVPointList> contour = FContour->GetPoints();
    const double step = GetStep();
    const double rowStep = SecondStep();
    const int32_t scheme = GetScheme();
    // A contour of fewer than three points, or a step that is zero, negative or NaN, gives no
    // columns and leaves the cache as it was.
    if (contour->GetCount() < 3 || !(step > 0) || !(rowStep > 0))
        return {};
    // An unset origin or angle counts as 0.
    const double ox = std::isnan(FOrigin->GetX()) ? 0 : FOrigin->GetX();
    const double oy = std::isnan(FOrigin->GetY()) ? 0 : FOrigin->GetY();
    const double angle = std::isnan(GetAngle()) ? 0 : GetAngle();
    // The six fixed entries come first, so the contour coordinates start at index 6, where the
    // bounding loop below begins.
    std::vector<double> key = {ox, oy, angle, step, rowStep, double(scheme)};
    for (int32_t i = 0; i < contour->GetCount(); ++i) {
        const TRef<IKVPoint> point = contour->GetItem(i);
        key.push_back(point->GetX());
        key.push_back(point->GetY());
    }
    // NaN coordinates compare unequal: such a contour is set out every time.
    const std::lock_guard lock(FGridMutex);
    if (FGrid.Key == key)
        return FGrid.Positions;

    std::vector<TLPoint> positions;
    // The contour is turned into local axes, with u = c·dx + s·dy and v = −s·dx + c·dy, to find
    // its bounds in rows and columns.
    const double c = std::cos(angle), s = std::sin(angle);
    double uMin = INFINITY, uMax = -INFINITY, vMin = INFINITY, vMax = -INFINITY;
    for (size_t i = 6; i + 1 < key.size(); i += 2) {
        const double dx = key[i] - ox, dy = key[i + 1] - oy;
        uMin = std::min(uMin, c * dx + s * dy), uMax = std::max(uMax, c * dx + s * dy);
        vMin = std::min(vMin, -s * dx + c * dy), vMax = std::max(vMax, -s * dx + c * dy);
    }
    const double firstRow = std::floor(vMin / rowStep), lastRow = std::ceil(vMax / rowStep);
    // One extra column on each side lets half-step-shifted triangular rows still reach the
    // contour's ends.
    const double firstColumn = std::floor(uMin / step) - 1, lastColumn = std::ceil(uMax / step) + 1;
    // Infinite bounds or more than MaxGridCandidates candidates give no columns. That empty result
    // is still cached under the key below.
    if (std::isfinite(firstRow + lastRow + firstColumn + lastColumn) &&
        (lastRow - firstRow + 1) * (lastColumn - firstColumn + 1) <= MaxGridCandidates)
        for (double row = firstRow; row <= lastRow; ++row) {
            // Odd rows shift by half a step on either side of the origin: row −1 gives fmod(1, 2)
            // = 1 and is shifted.
            const bool isShifted = scheme == JetSchemeTriangle && std::fmod(std::abs(row), 2.0) == 1.0;
            const double v = row * rowStep;
            for (double column = firstColumn; column <= lastColumn; ++column) {
                const double u = (column + (isShifted ? 0.5 : 0.0)) * step;
                // Local u, v are turned back to model axes by the inverse rotation.
                const double x = ox + c * u - s * v, y = oy + s * u + c * v;
                if (FContour->IsContainPoint(x, y, true, 1e-9))
                    positions.push_back({x, y});
            }
        }
    // The key and the positions are stored together, so the next call with identical inputs
    // returns at the check above.
    FGrid = {std::move(key), positions};
    return positions;
}

// ---------------------------------------------------------------- irregular

TJetFieldIrregular::TJetFieldIrregular(TRef<INotifier> notifier, TRef<IProjectSoilList> soils)
    : TJetFieldBase(nullptr, std::move(soils), {}), FColumns(MakeCounted<TKVPointList>())
{
    // Same order as the regular field: parent first, then the notifier for the field and its
    // column list.
    FColumns->SetParent(SelfIntf());
    SetNotifier(std::move(notifier));
}

TRef<IInterface> TJetFieldIrregular::CreateVoid() const { return TRef<IInterface>(MakeCounted<TJetFieldIrregular>()); }

void TJetFieldIrregular::SetNotifier(TRef<INotifier> value)
{
    TJetFieldBase::SetNotifier(value);
    FColumns->SetNotifier(value);
}

std::vector<TLPoint> TJetFieldIrregular::ColumnPositions()
{
    std::vector<TLPoint> positions;
    for (int32_t i = 0; i < FColumns->GetCount(); ++i) {
        TRef<IKVPoint> column = FColumns->GetItem(i);
        // Invalid column points are skipped, both here and in the contour and cell area built from
        // this list.
        if (column->IsValid())
            positions.push_back({column->GetX(), column->GetY()});
    }
    return positions;
}

TRef<IKVPolygon> TJetFieldIrregular::GetContour()
{
    // The contour is a new polygon on each call, not a stored object, so edits to it are not kept.
    auto contour = MakeCounted<TKVPolygon>();
    for (const TLPoint& p : TaluvoCalc::ConvexHull(ColumnPositions()))
        contour->GetPoints()->AddNew(p.X, p.Y);
    return TRef<IKVPolygon>(contour);
}

double TJetFieldIrregular::CellArea()
{
    const std::vector<TLPoint> positions = ColumnPositions();
    // Cell area is the hull area shared out over all columns: four columns at the corners of a 2 ×
    // 2 square give 4 / 4 = 1. Fewer than three columns or a zero hull area give NaN.
    const double area = positions.size() >= 3 ? PolygonArea(TaluvoCalc::ConvexHull(positions)) : 0;
    return area > 0 ? area / static_cast<double>(positions.size()) : NaN;
}

// ---------------------------------------------------------------- lists

TJetFieldList::TJetFieldList(TRef<INotifier> notifier, TRef<IProjectSoilList> soils, bool isPileFields)
    : Base(std::move(notifier)), FSoils(std::move(soils)), FIsPileFields(isPileFields)
{
}

QString TJetFieldList::GetTypeName()
{
    return FIsPileFields ? QStringLiteral("Поля свай") : QStringLiteral("Поля Jet");
}

TRef<IJetField> TJetFieldList::AddBuilt(TRef<IJetField> field)
{
    // Fields are built without a notifier and get the list's notifier before Add, so they report
    // through the list from then on.
    field->SetNotifier(FNotifier);
    Add(field);
    return field;
}

TRef<IJetField> TJetFieldList::CreateRegularField()
{
    // A pile list makes pile fields, and any other list makes jet fields.
    if (FIsPileFields)
        return AddBuilt(MakeCounted<TPileFieldRegular>(nullptr, FSoils));
    return AddBuilt(MakeCounted<TJetFieldRegular>(nullptr, FSoils));
}

TRef<IJetField> TJetFieldList::CreateIrregularField()
{
    if (FIsPileFields)
        return AddBuilt(MakeCounted<TPileFieldIrregular>(nullptr, FSoils));
    return AddBuilt(MakeCounted<TJetFieldIrregular>(nullptr, FSoils));
}
