/*
 * Holds the parts of a ground model and builds snapping data from them. Vertices and Sides gather
 * points and edges of the visible objects of the chosen kinds, dropping invalid or non-finite
 * ones. RefreshSnapData caches both per kind and rebuilds only when the notifier's change count
 * moves, and all three find methods call it first, so they always search the current model.
 * Boundary conditions are kept per unordered pair of point indices and created on first request.
 */
#include "Family/TaluvoCore/Unit_Model.h"

#include "Family/TaluvoCore/Unit_CoreFieldBases.h"
#include "Family/TaluvoCore/Unit_Fields.h"
#include "Family/TaluvoCore/Unit_Geology.h"
#include "Family/TaluvoCore/Unit_Loads.h"
#include "Family/TaluvoCore/Unit_Plates.h"
#include "Family/TaluvoCore/Unit_ProjectNotifier.h"

#include "Common/Base/SysUtils.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace {

// Boundary condition components start as NaN, meaning no value has been set.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Squared distance is enough for comparing candidates and avoids a square root.
double Distance2(double ax, double ay, double x, double y) { return (ax - x) * (ax - x) + (ay - y) * (ay - y); }

TLPoint NearestOnSegment(const TLPoint& a, const TLPoint& b, double x, double y)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double length2 = dx * dx + dy * dy;
    // The cursor is projected onto the line and t clamped to [0, 1]; for a=(0,0), b=(10,0) and a
    // cursor at (15,3), t=1.5 becomes 1, giving (10,0). A zero-length segment returns a.
    const double t = length2 > 0 ? std::clamp(((x - a.X) * dx + (y - a.Y) * dy) / length2, 0.0, 1.0) : 0.0;
    return {a.X + t * dx, a.Y + t * dy};
}

// The visible items of a visible list.
template <class I> std::vector<TRef<I>> Shown(IModelList<I>* list)
{
    std::vector<TRef<I>> shown;
    // A null or hidden list yields nothing, whatever its items' own visibility.
    if (!list || !list->GetIsVisible())
        return shown;
    for (int32_t i = 0; i < list->GetCount(); ++i)
        if (TRef<I> item = list->GetItem(i); item && item->GetIsVisible())
            shown.push_back(item);
    return shown;
}

void AddPoints(std::vector<TRef<IKVPoint>>& vertices, IKVPointList* points)
{
    // Null and invalid points are skipped, so polygons with unset vertices contribute only the
    // valid ones.
    for (int32_t i = 0; points && i < points->GetCount(); ++i)
        if (TRef<IKVPoint> p = points->GetItem(i); p && p->IsValid())
            vertices.push_back(p);
}

template <class Sides> void AddPolygonSides(Sides& sides, IKVPointList* points, const TRef<IInterface>& object)
{
    const int32_t count = points ? points->GetCount() : 0;
    // Sides close the polygon by wrapping the last point to the first: 3 points give 0-1, 1-2,
    // 2-0. Fewer than 2 points give no side; exactly 2 give the same edge twice, once in each
    // direction.
    for (int32_t i = 0; count >= 2 && i < count; ++i) {
        TRef<IKVPoint> a = points->GetItem(i), b = points->GetItem((i + 1) % count);
        sides.push_back({{a->GetX(), a->GetY()}, {b->GetX(), b->GetY()}, object});
    }
}

} // namespace

// ---------------------------------------------------------------- boundary conditions

TBoundaryCondition::TBoundaryCondition(TRef<INotifier> notifier)
    : TCoreObject(std::move(notifier), CoreFieldBase::BoundaryCondition, {NaN, NaN, NaN})
{
}

double TBoundaryCondition::GetValue(int32_t component)
{
    // Only components 0 to 2 exist; any other index throws rather than reading or writing a field.
    if (component < 0 || component > 2)
        throw EArgumentOutOfRangeException();
    return GetDouble(static_cast<size_t>(component));
}

void TBoundaryCondition::SetValue(int32_t component, double value)
{
    if (component < 0 || component > 2)
        throw EArgumentOutOfRangeException();
    Set(static_cast<size_t>(component), value);
}

// An edge is the same whichever end is named first.
TRef<IBoundaryCondition> TBoundaryConditions::GetCondition(int32_t pointIndex1, int32_t pointIndex2)
{
    // (5,2) and (2,5) both become the key (2,5), so the smaller index is always stored first.
    const auto key = std::minmax(pointIndex1, pointIndex2);
    // Indexing inserts an empty entry on first use, so asking for a condition always creates one
    // and adds an edge.
    TRef<IBoundaryCondition>& condition = FConditions[{key.first, key.second}];
    if (!condition)
        condition = MakeCounted<TBoundaryCondition>(FNotifier);
    return condition;
}

bool TBoundaryConditions::GetEdge(int32_t index, int32_t& pointIndex1, int32_t& pointIndex2)
{
    if (index < 0 || index >= GetCount())
        return false;
    // Walks index entries from the start of the map, so the cost grows with the index.
    const auto& edge = std::next(FConditions.begin(), index)->first;
    pointIndex1 = edge.first;
    pointIndex2 = edge.second;
    return true;
}

// ---------------------------------------------------------------- model

TModel::TModel(TRef<INotifier> notifier, TRef<ISettingsSoil> soilSettings)
    : TModelObject(nullptr), FGeology(MakeCounted<TGeology>(nullptr, soilSettings)), FPlates(MakeCounted<TPlateList>()),
      FLoads(MakeCounted<TLoadCollection>()),
      FJetFields(MakeCounted<TJetFieldList>(nullptr, FGeology->GetSoils(), false)),
      FPileFields(MakeCounted<TJetFieldList>(nullptr, FGeology->GetSoils(), true)),
      FBoundaryConditions(MakeCounted<TBoundaryConditions>(notifier))
{
    // Each of the five parts becomes a child of the model; boundary conditions are not among them.
    for (IInterface* part :
         {QueryRef<IInterface>(FGeology).get(), QueryRef<IInterface>(FPlates).get(), QueryRef<IInterface>(FLoads).get(),
          QueryRef<IInterface>(FJetFields).get(), QueryRef<IInterface>(FPileFields).get()})
        QueryRef<INotifiableObject>(part)->SetParent(SelfIntf());
    SetNotifier(std::move(notifier));
}

void TModel::SetNotifier(TRef<INotifier> value)
{
    TModelObject::SetNotifier(value);
    FGeology->SetNotifier(value);
    FPlates->SetNotifier(value);
    FLoads->SetNotifier(value);
    FJetFields->SetNotifier(value);
    FPileFields->SetNotifier(value);
}

std::vector<TRef<IKVPoint>> TModel::Vertices(TModelElemetSet kinds)
{
    std::vector<TRef<IKVPoint>> vertices;
    // Boreholes contribute their positions, queried as points; a position that is not a point
    // gives null and is removed at the end.
    if (kinds.Contains(TModelElement::meGeology))
        for (const auto& borehole : Shown<IBorehole>(FGeology->GetBoreholes().get()))
            vertices.push_back(QueryRef<IKVPoint>(borehole->GetPosition()));
    if (kinds.Contains(TModelElement::mePlates))
        for (const auto& plate : Shown<IPlate>(FPlates.get()))
            AddPoints(vertices, plate->GetUniquePoints().get());
    // Hidden loads hide every load kind, on top of each list's and item's own visibility.
    const bool loadsShown = FLoads->GetIsVisible();
    if (loadsShown && kinds.Contains(TModelElement::mePointLoads))
        for (const auto& load : Shown<IPointLoad>(FLoads->GetPointLoads().get()))
            vertices.push_back(load->GetPosition());
    if (loadsShown && kinds.Contains(TModelElement::meLinearLoads))
        for (const auto& load : Shown<ILinearLoad>(FLoads->GetLinearLoads().get())) {
            vertices.push_back(load->GetStartPoint()->GetPoint());
            vertices.push_back(load->GetEndPoint()->GetPoint());
        }
    if (loadsShown && kinds.Contains(TModelElement::meAreaLoads))
        for (const auto& load : Shown<IAreaLoad>(FLoads->GetAreaLoads().get()))
            AddPoints(vertices, load->GetPolygon()->GetPoints().get());
    for (auto [kind, list] : {std::pair{TModelElement::meJetFields, FJetFields.get()},
                              std::pair{TModelElement::mePileFields, FPileFields.get()}})
        if (kinds.Contains(kind))
            for (const auto& field : Shown<IJetField>(list)) {
                // An irregular field snaps to its columns, any other field to its contour
                // vertices.
                if (TRef<IJetFieldIrregular> irregular = QueryRef<IJetFieldIrregular>(field))
                    AddPoints(vertices, irregular->GetColumns().get());
                else
                    AddPoints(vertices, field->GetContour()->GetPoints().get());
            }
    // Point and linear loads and boreholes were added without checks, so null and invalid points
    // are dropped here.
    std::erase_if(vertices, [](const TRef<IKVPoint>& p) { return !p || !p->IsValid(); });
    return vertices;
}

std::vector<TModel::TSide> TModel::Sides(TModelElemetSet kinds)
{
    std::vector<TSide> sides;
    // Every polygon of a plate contributes its closed outline, each side tagged with the plate.
    if (kinds.Contains(TModelElement::mePlates))
        for (const auto& plate : Shown<IPlate>(FPlates.get())) {
            TRef<IKVPolygonList> polygons = plate->GetPolygons();
            for (int32_t i = 0; i < polygons->GetCount(); ++i)
                AddPolygonSides(sides, polygons->GetItem(i)->GetPoints().get(), QueryRef<IInterface>(plate));
        }
    const bool loadsShown = FLoads->GetIsVisible();
    if (loadsShown && kinds.Contains(TModelElement::meAreaLoads))
        for (const auto& load : Shown<IAreaLoad>(FLoads->GetAreaLoads().get()))
            AddPolygonSides(sides, load->GetPolygon()->GetPoints().get(), QueryRef<IInterface>(load));
    if (loadsShown && kinds.Contains(TModelElement::meLinearLoads))
        for (const auto& load : Shown<ILinearLoad>(FLoads->GetLinearLoads().get())) {
            TRef<IKVPoint> a = load->GetStartPoint()->GetPoint(), b = load->GetEndPoint()->GetPoint();
            sides.push_back({{a->GetX(), a->GetY()}, {b->GetX(), b->GetY()}, QueryRef<IInterface>(load)});
        }
    for (auto [kind, list] : {std::pair{TModelElement::meJetFields, FJetFields.get()},
                              std::pair{TModelElement::mePileFields, FPileFields.get()}})
        if (kinds.Contains(kind))
            for (const auto& field : Shown<IJetField>(list))
                if (Supports<IJetFieldRegular>(field))
                    AddPolygonSides(sides, field->GetContour()->GetPoints().get(), QueryRef<IInterface>(field));
    // The sum is non-finite when any coordinate is NaN or infinite, so one test removes every such
    // side.
    std::erase_if(sides, [](const TSide& s) { return !std::isfinite(s.A.X + s.A.Y + s.B.X + s.B.Y); });
    return sides;
}

void TModel::RefreshSnapData()
{
    // Without a change count the cache is rebuilt on every call, since the test below needs a
    // value.
    const std::optional<uint64_t> count = ChangeCountOf(GetNotifier().get());
    // An unchanged count means the model is as it was at the last build, so the cache is reused.
    if (count && FSnapChangeCount == count)
        return;
    FSnapVertices.clear();
    FSnapSides.clear();
    // Kind by kind in the order Vertices and Sides visit them, so that a
    // search over any kinds meets the objects in the same order.
    for (TModelElement kind :
         {TModelElement::meGeology, TModelElement::mePlates, TModelElement::mePointLoads, TModelElement::meLinearLoads,
          TModelElement::meAreaLoads, TModelElement::meJetFields, TModelElement::mePileFields})
        for (TRef<IKVPoint>& p : Vertices(TModelElemetSet{kind}))
            FSnapVertices.push_back({p->GetX(), p->GetY(), kind, std::move(p)});
    for (TModelElement kind : {TModelElement::mePlates, TModelElement::meAreaLoads, TModelElement::meLinearLoads,
                               TModelElement::meJetFields, TModelElement::mePileFields})
        for (TSide& side : Sides(TModelElemetSet{kind}))
            FSnapSides.push_back({side.A, side.B, kind, std::move(side.Object)});
    // Stored after the rebuild so the next call can compare against it.
    FSnapChangeCount = count;
}

TRef<IKVPoint> TModel::FindNearestVertex(TModelElemetSet kinds, double x, double y)
{
    RefreshSnapData();
    const TSnapVertex* nearest = nullptr;
    double best = INFINITY;
    for (const TSnapVertex& v : FSnapVertices)
        if (kinds.Contains(v.Kind))
            if (const double d = Distance2(v.X, v.Y, x, y); d < best)
                best = d, nearest = &v;
    return nearest ? nearest->Point : nullptr;
}

bool TModel::FindSnapPoint(TModelElemetSet kinds, double x, double y, double& sx, double& sy, TRef<IInterface>& found)
{
    RefreshSnapData();
    // found is cleared first, and sx, sy are written only when a nearer side appears, so they stay
    // untouched when no side of the chosen kinds exists.
    found = nullptr;
    const TSnapSide* nearest = nullptr;
    double best = INFINITY;
    for (const TSnapSide& side : FSnapSides) {
        if (!kinds.Contains(side.Kind))
            continue;
        const TLPoint p = NearestOnSegment(side.A, side.B, x, y);
        if (const double d = Distance2(p.X, p.Y, x, y); d < best)
            best = d, sx = p.X, sy = p.Y, nearest = &side;
    }
    if (nearest)
        found = nearest->Object;
    // The result is true only when the nearest side carries a non-null object.
    return static_cast<bool>(found);
}

bool TModel::FindHorVertSnap(TModelElemetSet kinds, double x, double y, double& horX, double& horY, double& vertX,
                             double& vertY)
{
    RefreshSnapData();
    double bestHor = INFINITY, bestVert = INFINITY;
    for (const TSnapVertex& v : FSnapVertices) {
        if (!kinds.Contains(v.Kind))
            continue;
        // The horizontal and vertical candidates are chosen apart: for a cursor at (5,5) and
        // vertices (0,4) and (6,0), the horizontal match is (0,4) and the vertical one is (6,0).
        if (std::abs(v.Y - y) < bestHor)
            bestHor = std::abs(v.Y - y), horX = v.X, horY = v.Y;
        if (std::abs(v.X - x) < bestVert)
            bestVert = std::abs(v.X - x), vertX = v.X, vertY = v.Y;
    }
    // bestHor stays infinite only when no vertex of the chosen kinds was met; the outputs are then
    // left untouched.
    return std::isfinite(bestHor);
}
