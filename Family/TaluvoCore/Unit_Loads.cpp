/*
 * Builds and owns the four kinds of load objects and the lists that hold them. Each load is
 * constructed with no notifier, so its initial values report nothing, and the list's notifier is
 * attached only when the object is added through AddBuilt. Every composite object sets itself as
 * parent of its owned geometry, then pushes its notifier down to that geometry, so edits to a
 * load's points go through the same notifier as edits to its values. Hit-testing and distance are
 * delegated to the point, segment or polygon that carries each load's position.
 */
#include "Family/TaluvoCore/Unit_Loads.h"

#include "Family/TaluvoCore/Unit_CoreFieldBases.h"

namespace {

// Adds a new object as one change: building it reported nothing.
template <class I, class List> TRef<I> AddBuilt(List& list, TRef<I> item, const TRef<INotifier>& notifier)
{
    // The item is built with a null notifier; it gets the list's notifier here, before it joins
    // the list.
    QueryRef<INotifiableObject>(item)->SetNotifier(notifier);
    list.Add(item);
    return item;
}

} // namespace

// ---------------------------------------------------------------- point loads

TPointLoad::TPointLoad(TRef<INotifier> notifier, double x, double y, double fz, double mx, double my)
    : TCoreObject(nullptr, CoreFieldBase::PointLoad, {fz, mx, my}), FPosition(TKVPoint::Create(x, y))
{
    // The point is parented to this load before the notifier is attached; the base was given
    // nullptr so the constructor's writes went unreported.
    FPosition->SetParent(SelfIntf());
    // This is the overriding SetNotifier, so the position point receives the same notifier as the
    // load's values.
    SetNotifier(std::move(notifier));
}

void TPointLoad::SetNotifier(TRef<INotifier> value)
{
    // The base first, then the owned point; without the second call, moving the point would report
    // to whatever notifier it had before.
    TCoreObject::SetNotifier(value);
    FPosition->SetNotifier(value);
}

bool TPointLoad::IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially)
{
    // A point load is located by its position alone, so containment in the rectangle is that of
    // the point.
    return QueryRef<IGeometricObject>(FPosition)->IsContainedIn(x1, y1, x2, y2, isPartially);
}

double TPointLoad::DistanceTo(double x, double y) { return QueryRef<IGeometricObject>(FPosition)->DistanceTo(x, y); }

TRef<IPointLoad> TPointLoadList::CreatePointLoad(double x, double y, double fz, double mx, double my)
{
    // The null notifier keeps construction silent; AddBuilt attaches FNotifier and appends the
    // item.
    return AddBuilt<IPointLoad>(*this, MakeCounted<TPointLoad>(nullptr, x, y, fz, mx, my), FNotifier);
}

// ---------------------------------------------------------------- linear loads

TLinearLoadEnd::TLinearLoadEnd(TRef<INotifier> notifier, double x, double y, double value)
    : TCoreObject(nullptr, CoreFieldBase::LinearLoadEnd, {value}), FPoint(TKVPoint::Create(x, y))
{
    FPoint->SetParent(SelfIntf());
    SetNotifier(std::move(notifier));
}

void TLinearLoadEnd::SetNotifier(TRef<INotifier> value)
{
    TCoreObject::SetNotifier(value);
    FPoint->SetNotifier(value);
}

// Delegates with two default ends, both at the origin with value 0, and no notifier.
TLinearLoad::TLinearLoad() : TLinearLoad(nullptr, MakeCounted<TLinearLoadEnd>(), MakeCounted<TLinearLoadEnd>()) {}

TLinearLoad::TLinearLoad(TRef<INotifier> notifier, TRef<ILinearLoadEnd> start, TRef<ILinearLoadEnd> end)
    : TGeometricObject(nullptr), FStart(std::move(start)), FEnd(std::move(end))
{
    // Both ends are reparented to this load, including ends built elsewhere and passed in.
    FStart->SetParent(SelfIntf());
    FEnd->SetParent(SelfIntf());
    SetNotifier(std::move(notifier));
}

void TLinearLoad::SetNotifier(TRef<INotifier> value)
{
    TGeometricObject::SetNotifier(value);
    // Each end passes the notifier on to its own point in TLinearLoadEnd::SetNotifier.
    FStart->SetNotifier(value);
    FEnd->SetNotifier(value);
}

TRef<IGeometricObject> TLinearLoad::Segment()
{
    // A fresh line is built on every call from the ends' current points, so hit tests always
    // reflect moved ends without any cached segment.
    return QueryRef<IGeometricObject>(MakeCounted<TKVLine>(FStart->GetPoint().get(), FEnd->GetPoint().get(), false));
}

bool TLinearLoad::IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially)
{
    return Segment()->IsContainedIn(x1, y1, x2, y2, isPartially);
}

double TLinearLoad::DistanceTo(double x, double y) { return Segment()->DistanceTo(x, y); }

// The two further values of each end are not used by this core.
TRef<ILinearLoad> TLinearLoadList::CreateLinearLoad(double x1, double y1, double value1, double, double, double x2,
                                                    double y2, double value2, double, double)
{
    // Only x, y and the first value of each end reach the ends; the other two per end are dropped.
    auto load = MakeCounted<TLinearLoad>(nullptr, MakeCounted<TLinearLoadEnd>(nullptr, x1, y1, value1),
                                         MakeCounted<TLinearLoadEnd>(nullptr, x2, y2, value2));
    return AddBuilt<ILinearLoad>(*this, TRef<ILinearLoad>(load), FNotifier);
}

// ---------------------------------------------------------------- area loads

TAreaLoad::TAreaLoad(TRef<INotifier> notifier, IKVPointList* points, double value)
    : TCoreObject(nullptr, CoreFieldBase::AreaLoad, {value}),
      FPolygon(points ? TRef<IKVPolygon>(MakeCounted<TKVPolygon>(nullptr, -1, points))
                      : TRef<IKVPolygon>(MakeCounted<TKVPolygon>()))
{
    FPolygon->SetParent(SelfIntf());
    SetNotifier(std::move(notifier));
}

void TAreaLoad::SetNotifier(TRef<INotifier> value)
{
    TCoreObject::SetNotifier(value);
    FPolygon->SetNotifier(value);
    // The polygon's point list is told separately, so adding or moving vertices reports through
    // the same notifier.
    FPolygon->GetPoints()->SetNotifier(value);
}

bool TAreaLoad::IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially)
{
    return FPolygon->IsContainedIn(x1, y1, x2, y2, isPartially);
}

double TAreaLoad::DistanceTo(double x, double y)
{
    // A point inside the polygon counts as distance 0, so a click anywhere in the area hits it;
    // outside, the polygon's own distance is used.
    return FPolygon->IsContainPoint(x, y, true, 0) ? 0 : FPolygon->DistanceTo(x, y);
}

// The last value is not used by this core.
TRef<IAreaLoad> TAreaLoadList::CreateAreaLoad(IKVPolygon* polygon, double value, double)
{
    // A null polygon or one with fewer than 3 points yields nullptr and the list is left
    // unchanged; for example, a two-point polygon is rejected.
    if (!polygon || polygon->GetPoints()->GetCount() < 3)
        return nullptr;
    // The new load is built from the given polygon's point list, not from the polygon object
    // itself.
    return AddBuilt<IAreaLoad>(*this, MakeCounted<TAreaLoad>(nullptr, polygon->GetPoints().get(), value), FNotifier);
}

// ---------------------------------------------------------------- plate pressures

TPlatePressure::TPlatePressure(TRef<INotifier> notifier, TRef<IPlate> plate, double value)
    : TCoreObject(std::move(notifier), CoreFieldBase::PlatePressure, {value}), FPlate(std::move(plate))
{
}

TRef<IPlatePressure> TPlatePressureList::FindByPlate(IPlate* plate)
{
    // Matching is done on the IInterface identity, so the same plate reached through different
    // interface pointers still matches.
    IInterface* identity = QueryRef<IInterface>(plate).get();
    // A null plate gives a null identity, the loop never runs, and nullptr is returned; otherwise
    // the first match in list order wins.
    for (int32_t i = 0; identity && i < GetCount(); ++i) {
        TRef<IPlatePressure> pressure = GetItem(i);
        if (QueryRef<IInterface>(pressure->GetPlate()).get() == identity)
            return pressure;
    }
    return nullptr;
}

TRef<IPlatePressure> TPlatePressureList::AddPressure(TRef<IPlate> plate, double value)
{
    // No check for an existing pressure on the plate is made here; FindByPlate can be called first
    // to avoid a second entry.
    return AddBuilt<IPlatePressure>(*this, MakeCounted<TPlatePressure>(nullptr, std::move(plate), value), FNotifier);
}

// ---------------------------------------------------------------- collection

TLoadCollection::TLoadCollection(TRef<INotifier> notifier)
    : TModelObject(nullptr), FPointLoads(MakeCounted<TPointLoadList>()), FLinearLoads(MakeCounted<TLinearLoadList>()),
      FAreaLoads(MakeCounted<TAreaLoadList>()), FPlatePressures(MakeCounted<TPlatePressureList>())
{
    // All four lists are parented to the collection before the notifier is spread to them.
    FPointLoads->SetParent(SelfIntf());
    FLinearLoads->SetParent(SelfIntf());
    FAreaLoads->SetParent(SelfIntf());
    FPlatePressures->SetParent(SelfIntf());
    SetNotifier(std::move(notifier));
}

void TLoadCollection::SetNotifier(TRef<INotifier> value)
{
    TModelObject::SetNotifier(value);
    FPointLoads->SetNotifier(value);
    FLinearLoads->SetNotifier(value);
    FAreaLoads->SetNotifier(value);
    FPlatePressures->SetNotifier(value);
}
