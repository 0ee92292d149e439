/*
 * Implements the foundation plate and its list. A plate keeps its outline as a list of polygons,
 * the first giving its contour, and its depth, modulus, Poisson ratio and thickness as four
 * numeric fields of the core object. Inside, containment and distance queries loop over every
 * polygon, and the nearest-bound queries go to the polygon list. Polygons may share vertex
 * objects, so copying maps points by identity and deleting a vertex removes it from every polygon
 * that holds it at once. Plate creation and merging attach the notifier only where the change is
 * to be reported: a new plate when it joins the list, a merge as one update bracket.
 */
#include "Family/TaluvoCore/Unit_Plates.h"

#include "Family/TaluvoCore/Unit_CoreFieldBases.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

// The polygons that hold the point object, by identity.
std::vector<TRef<IKVPolygon>> PolygonsHolding(IKVPolygonList* polygons, IKVPoint* point)
{
    std::vector<TRef<IKVPolygon>> holding;
    // The point is compared through its IInterface pointer, so the same object matches whichever
    // interface of it a polygon's list returns.
    IInterface* identity = QueryRef<IInterface>(point).get();
    for (int32_t i = 0; i < polygons->GetCount(); ++i) {
        TRef<IKVPolygon> polygon = polygons->GetItem(i);
        TRef<IKVPointList> points = polygon->GetPoints();
        for (int32_t j = 0; j < points->GetCount(); ++j)
            if (QueryRef<IInterface>(points->GetItem(j)).get() == identity) {
                holding.push_back(polygon);
                // The break adds each polygon once, even when it lists the point more than once.
                break;
            }
    }
    return holding;
}

} // namespace

// Defaults: base at level 0, reinforced concrete 0.5 m thick.
TPlate::TPlate(TRef<INotifier> notifier)
    : TCoreObject(nullptr, CoreFieldBase::Plate, {0.0, 30e9, 0.2, 0.5}), FPolygons(MakeCounted<TKVPolygonList>())
{
    FPolygons->SetParent(SelfIntf());
    SetNotifier(std::move(notifier));
}

void TPlate::SetNotifier(TRef<INotifier> value)
{
    TCoreObject::SetNotifier(value);
    // The polygon list and each polygon's point list take the notifier too, so that moving a
    // vertex is reported like a change of the plate's own fields.
    FPolygons->SetNotifier(value);
    for (int32_t i = 0; i < FPolygons->GetCount(); ++i)
        FPolygons->GetItem(i)->GetPoints()->SetNotifier(value);
}

int32_t TPlate::AddPolygonCopies(IKVPolygonList* polygons)
{
    int32_t added = 0;
    // A null list adds nothing and returns 0, which makes CreatePlate return null.
    for (int32_t i = 0; polygons && i < polygons->GetCount(); ++i) {
        TRef<IKVPolygon> source = polygons->GetItem(i);
        // Polygons with fewer than three points are skipped: a list of a 2-point and a 4-point
        // polygon adds one copy and returns 1.
        if (!source || source->GetPoints()->GetCount() < 3)
            continue;
        FPolygons->Add(MakeCounted<TKVPolygon>(GetNotifier(), -1, source->GetPoints().get()));
        ++added;
    }
    return added;
}

TRef<IKVPointList> TPlate::GetContour()
{
    // Null when the plate has no polygon.
    return FPolygons->GetCount() > 0 ? FPolygons->GetItem(0)->GetPoints() : nullptr;
}

// A fresh list (without notifier) of the vertex objects themselves: moving
// one of its points moves the plate.
TRef<IKVPointList> TPlate::GetUniquePoints()
{
    TRef<IKVPointList> unique = MakeCounted<TKVPointList>();
    for (int32_t i = 0; i < FPolygons->GetCount(); ++i) {
        TRef<IKVPointList> points = FPolygons->GetItem(i)->GetPoints();
        for (int32_t j = 0; j < points->GetCount(); ++j)
            if (unique->IndexOf(points->GetItem(j)) < 0)
                unique->Add(points->GetItem(j));
    }
    return unique;
}

// Points shared between polygons stay shared between the copies.
TRef<IPlate> TPlate::CreateCopy()
{
    auto copy = MakeCounted<TPlate>();
    copy->AssignData(this);
    // The copy is made without a notifier, so these writes are not recorded as changes.
    for (size_t field : {Depth, E, Nu, H})
        copy->Init(field, GetDouble(field));
    std::map<IInterface*, TRef<IKVPoint>> copies;
    for (int32_t i = 0; i < FPolygons->GetCount(); ++i) {
        TRef<IKVPolygon> polygon = copy->FPolygons->AddNew();
        TRef<IKVPointList> points = FPolygons->GetItem(i)->GetPoints();
        for (int32_t j = 0; j < points->GetCount(); ++j) {
            TRef<IKVPoint> point = points->GetItem(j);
            // The first meeting of a point clones it, and later meetings reuse that clone: two
            // polygons sharing a vertex get copies sharing one cloned vertex.
            TRef<IKVPoint>& pointCopy = copies[QueryRef<IInterface>(point).get()];
            if (!pointCopy)
                pointCopy = point->Clone();
            polygon->GetPoints()->Add(pointCopy);
        }
    }
    return TRef<IPlate>(copy);
}

TRef<IKVPoint> TPlate::GetNearestPointOnBound(double x, double y) { return FPolygons->GetNearestPointOnBound(x, y); }

TRef<IKVPoint> TPlate::AddNearestPointOnBound(double x, double y) { return FPolygons->AddNearestPointOnBound(x, y); }

// A vertex goes from every polygon that holds it, and only when each of
// them keeps at least three vertices.
bool TPlate::DeleteVertex(IKVPoint* point)
{
    const std::vector<TRef<IKVPolygon>> holding = PolygonsHolding(FPolygons.get(), point);
    if (holding.empty())
        return false;
    // Every holding polygon is checked before any removal, so a triangle among them refuses the
    // whole deletion and no polygon is left with two vertices.
    for (const TRef<IKVPolygon>& polygon : holding)
        if (polygon->GetPoints()->GetCount() < 4)
            return false;
    // EndUpdate runs even if a removal throws, and the removals from all polygons are reported as
    // one change.
    NotifiableDetail::BeginUpdate(GetNotifier());
    NotifiableDetail::TryFinally(
        [&] {
            for (const TRef<IKVPolygon>& polygon : holding)
                polygon->GetPoints()->Remove(TRef<IKVPoint>(point));
        },
        [&] { NotifiableDetail::EndUpdate(GetNotifier()); });
    return true;
}

bool TPlate::IsPointInside(double x, double y)
{
    for (int32_t i = 0; i < FPolygons->GetCount(); ++i)
        if (FPolygons->GetItem(i)->IsContainPoint(x, y, true, 0))
            return true;
    return false;
}

bool TPlate::IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially)
{
    // A plate without polygons is contained in no rectangle, partially or fully.
    if (FPolygons->GetCount() == 0)
        return false;
    for (int32_t i = 0; i < FPolygons->GetCount(); ++i) {
        const bool contained = FPolygons->GetItem(i)->IsContainedIn(x1, y1, x2, y2, isPartially);
        // Partially: one polygon touching the rectangle is enough. Fully: every polygon must lie
        // inside, so one outside returns false at once.
        if (isPartially && contained)
            return true;
        if (!isPartially && !contained)
            return false;
    }
    return !isPartially;
}

// 0 inside the plate, else the distance to its nearest side.
double TPlate::DistanceTo(double x, double y)
{
    if (IsPointInside(x, y))
        return 0;
    // Stays NaN when the plate has no polygon and the point is not inside.
    double distance = std::numeric_limits<double>::quiet_NaN();
    for (int32_t i = 0; i < FPolygons->GetCount(); ++i) {
        const double d = FPolygons->GetItem(i)->DistanceTo(x, y);
        if (std::isnan(distance) || d < distance)
            distance = d;
    }
    return distance;
}

TRef<IPlate> TPlateList::CreatePlate(IKVPolygonList* contours)
{
    // Built without the notifier: only its joining the list is a change.
    auto plate = MakeCounted<TPlate>();
    // A plate with no polygon of three points is dropped before it reaches the list.
    if (plate->AddPolygonCopies(contours) == 0)
        return nullptr;
    // The notifier comes after the polygons are copied, so building the plate is not reported.
    plate->SetNotifier(FNotifier);
    Add(TRef<IPlate>(plate));
    return TRef<IPlate>(plate);
}

void MergePlates(IPlateList* plates, IPlatePressureList* pressures, const std::vector<TRef<IPlate>>& merged,
                 const TRef<INotifier>& notifier, double eps)
{
    if (merged.size() < 2)
        return;
    auto sources = MakeCounted<TKVPolygonList>();
    for (const TRef<IPlate>& plate : merged) {
        TRef<IKVPolygonList> polygons = plate->GetPolygons();
        for (int32_t i = 0; i < polygons->GetCount(); ++i)
            sources->Add(polygons->GetItem(i));
    }
    // An empty or null subdivision returns before anything changes.
    TRef<IKVPolygonList> pieces = PolygonHelper->CrossPolygons(sources.get(), nullptr, eps);
    if (!pieces || pieces->GetCount() == 0)
        return;
    NotifiableDetail::BeginUpdate(notifier);
    NotifiableDetail::TryFinally(
        [&] {
            TRef<IKVPolygonList> target = merged.front()->GetPolygons();
            // Only the first plate's polygons are replaced; its depth, modulus, Poisson ratio and
            // thickness stay as they were.
            target->Clear();
            for (int32_t i = 0; i < pieces->GetCount(); ++i) {
                TRef<IKVPolygon> piece = pieces->GetItem(i);
                // The pieces and their point lists take the notifier so that later edits of them
                // are reported.
                piece->SetNotifier(notifier);
                piece->GetPoints()->SetNotifier(notifier);
                target->Add(piece);
            }
            for (size_t i = 1; i < merged.size(); ++i) {
                // The pressure of each removed plate goes with it, while the first plate keeps its
                // own pressure.
                if (TRef<IPlatePressure> pressure = pressures->FindByPlate(merged[i].get()))
                    pressures->Remove(pressure);
                plates->Remove(merged[i]);
            }
        },
        [&] { NotifiableDetail::EndUpdate(notifier); });
}
