// Polygons and polygon lists.
#include "Common/Geometry/Classes.h"

#include "Common/Geometry/Classes/Coordinates.h"
#include "Common/Geometry/Classes/PointInPolygon.h"

#include "Common/Geometry/Math/Geometry.h"
#include "Common/Helper/Float.h"

#include <cmath>

using namespace KVCoordinates;

namespace {

constexpr double KNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double KInfinity = std::numeric_limits<double>::infinity();

bool IsPointInRect(double x, double y, double x1, double y1, double x2, double y2)
{
    return TFloatHelper::SmartInRange(x, x1, x2, true, 0) && TFloatHelper::SmartInRange(y, y1, y2, true, 0);
}

// Restores a polygon's veto flag when it goes out of scope.
class TAllowSelfCrossingScope
{
public:
    explicit TAllowSelfCrossingScope(IKVPolygon* polygon) : FPolygon(polygon), FSaved(polygon->GetIsAllowSelfCrossing())
    {
        polygon->SetIsAllowSelfCrossing(true);
    }
    ~TAllowSelfCrossingScope() { FPolygon->SetIsAllowSelfCrossing(FSaved); }

private:
    IKVPolygon* FPolygon;
    bool FSaved;
};

} // namespace

// -------------------------------------------------------------- TKVPolygon

TKVPolygon::TKVPolygon(TRef<INotifier> notifier, int32_t id)
    : TModelObject(notifier, id), FPointList(MakeCounted<TKVPointList>(notifier))
{
    FPointList->SetCheckFunc([this](IInterface*, const TRef<IKVPoint>& item, int32_t index,
                                    TCollectionNotification action) { return CheckPointChange(item, index, action); });
}

TKVPolygon::TKVPolygon(TRef<INotifier> notifier, int32_t id, IKVPointList* points) : TKVPolygon(notifier, id)
{
    for (const TRef<IKVPoint>& p : points->ToArray())
        FPointList->Add(p->Clone());
    FPointList->SetNotifier(notifier);
}

TKVPolygon::~TKVPolygon()
{
    // Other holders of the list may keep it longer than this polygon.
    FPointList->SetCheckFunc(nullptr);
}

bool TKVPolygon::CheckPointChange(const TRef<IKVPoint>& item, int32_t index, TCollectionNotification action)
{
    if (FIsAllowSelfCrossing || action != TCollectionNotification::cnAdded)
        return true;
    TRef<IKVPointList> probe(MakeCounted<TKVPointList>());
    std::vector<TRef<IKVPoint>> points = FPointList->ToArray();
    points.insert(points.begin() + std::clamp<int32_t>(index, 0, static_cast<int32_t>(points.size())), item);
    for (const TRef<IKVPoint>& p : points)
        probe->Add(p);
    return !PointHelper->IsSelfCrossingPolygon(probe.get());
}

double TKVPolygon::GetArea()
{
    const std::vector<TRef<IKVPoint>> p = FPointList->ToArray();
    const size_t n = p.size();
    if (n < 3)
        return 0;
    double s = 0;
    for (size_t i = 0; i < n; ++i)
        s += p[i]->GetX() * (p[(i + 1) % n]->GetY() - p[(i + n - 1) % n]->GetY());
    return std::fabs(s / 2);
}

TRef<IKVPoint> TKVPolygon::GetCenter()
{
    const std::vector<TRef<IKVPoint>> p = FPointList->ToArray();
    if (p.empty())
        return nullptr;
    double sx = 0, sy = 0;
    for (const TRef<IKVPoint>& v : p) {
        sx += v->GetX();
        sy += v->GetY();
    }
    const double n = static_cast<double>(p.size());
    return TKVPoint::Create(FNotifier, sx / n, sy / n);
}

TRef<IKVPoint> TKVPolygon::GetLineCenter(int32_t index)
{
    if (index < 0 || index >= FPointList->GetCount())
        return nullptr;
    int32_t i1 = 0, i2 = 0;
    PointHelper->GetPointIndicesByLineIndex(FPointList.get(), index, i1, i2);
    const TPoint2D m = (AsPoint2D(FPointList->GetItem(i1).get()) + AsPoint2D(FPointList->GetItem(i2).get())) * 0.5;
    return TKVPoint::Create(m.X, m.Y);
}

TRef<IKVPoint> TKVPolygon::GetNearestPointOnBound(IKVPoint* viewPoint)
{
    return GetNearestPointOnBound(viewPoint->GetX(), viewPoint->GetY());
}

TRef<IKVPoint> TKVPolygon::GetNearestPointOnBound(double x, double y)
{
    double px = KNaN, py = KNaN;
    if (!GetNearestLine(x, y, px, py))
        return nullptr;
    return TKVPoint::Create(px, py);
}

TRef<IKVPoint> TKVPolygon::AddNearestPointOnBound(IKVPoint* viewPoint)
{
    return AddNearestPointOnBound(viewPoint->GetX(), viewPoint->GetY());
}

TRef<IKVPoint> TKVPolygon::AddNearestPointOnBound(double x, double y)
{
    int32_t lineIndex = -1;
    double distance = KNaN;
    TRef<IKVPoint> point;
    if (!GetNearestOrthoLine(x, y, lineIndex, distance, point) || lineIndex == -1)
        return nullptr;
    InsertOnSide(lineIndex, point);
    return point;
}

void TKVPolygon::InsertOnSide(int32_t lineIndex, const TRef<IKVPoint>& point)
{
    int32_t i1 = 0, i2 = 0;
    PointHelper->GetPointIndicesByLineIndex(FPointList.get(), lineIndex, i1, i2);
    FPointList->Insert(i2, point);
    point->SetNotifier(FPointList->GetNotifier());
}

bool TKVPolygon::GetBounds(double& xMin, double& yMin, double& xMax, double& yMax)
{
    if (FPointList->GetCount() == 0) {
        xMin = yMin = xMax = yMax = KNaN;
        return false;
    }
    xMin = yMin = KInfinity;
    xMax = yMax = -KInfinity;
    for (const TRef<IKVPoint>& p : FPointList->ToArray()) {
        const double x = p->GetX(), y = p->GetY();
        if (std::isnan(x) || std::isnan(y))
            continue;
        xMin = std::min(xMin, x);
        yMin = std::min(yMin, y);
        xMax = std::max(xMax, x);
        yMax = std::max(yMax, y);
    }
    return true;
}

bool TKVPolygon::GetGeometricData(double& a, double& sx, double& sy)
{
    return PointHelper->GetGeometricData(FPointList.get(), a, sx, sy);
}

bool TKVPolygon::IsContainPoint(double x, double y, bool canBeOnBound, double eps)
{
    return PolygonHelper->IsPointInPolygon(FPointList.get(), x, y, canBeOnBound, eps);
}

bool TKVPolygon::IsContainPoint(IKVPoint* point, bool canBeOnBound, double eps)
{
    return IsContainPoint(point->GetX(), point->GetY(), canBeOnBound, eps);
}

bool TKVPolygon::IsContainPointOnBound(double x, double y, double eps)
{
    return PolygonHelper->IsPointInPolygonBound(FPointList.get(), x, y, eps);
}

bool TKVPolygon::IsContainPointOnBound(IKVPoint* point, double eps)
{
    return IsContainPointOnBound(point->GetX(), point->GetY(), eps);
}

bool TKVPolygon::IsContainPolygon(IKVPolygon* polygon, double eps)
{
    if (!polygon)
        return false;
    return KVPointInPolygon::IsPolygonIn(CoordinatesOf(FPointList.get()), CoordinatesOf(polygon->GetPoints().get()),
                                         eps);
}

bool TKVPolygon::IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially)
{
    const std::vector<TRef<IKVPoint>> p = FPointList->ToArray();
    auto inRect = [&](const TRef<IKVPoint>& v) { return IsPointInRect(v->GetX(), v->GetY(), x1, y1, x2, y2); };
    if (!isPartially)
        return std::all_of(p.begin(), p.end(), inRect);
    if (std::any_of(p.begin(), p.end(), inRect))
        return true;
    const double corners[4][2] = {{x1, y1}, {x1, y2}, {x2, y1}, {x2, y2}};
    for (const auto& c : corners)
        if (IsContainPoint(c[0], c[1], true, 0))
            return true;
    // A polygon may cross the rectangle with no vertex of either inside the
    // other: test the sides against the rectangle's sides.
    TRef<IKVPoint> r1 = TKVPoint::Create(x1, y1), r2 = TKVPoint::Create(x2, y1);
    TRef<IKVPoint> r3 = TKVPoint::Create(x2, y2), r4 = TKVPoint::Create(x1, y2);
    return IsIntersectLine(r1.get(), r2.get(), false) || IsIntersectLine(r2.get(), r3.get(), false) ||
           IsIntersectLine(r3.get(), r4.get(), false) || IsIntersectLine(r4.get(), r1.get(), false);
}

bool TKVPolygon::IsIntersectLine(IKVPoint* point1, IKVPoint* point2, bool isIncludeBounds)
{
    const std::vector<TRef<IKVPoint>> p = FPointList->ToArray();
    for (size_t i = 0; i < p.size(); ++i) {
        IKVPoint* a = p[i].get();
        IKVPoint* b = p[(i + 1) % p.size()].get();
        if (PointHelper->GetCross(b, a, point1, point2, isIncludeBounds, false, 0))
            return true;
    }
    return false;
}

bool TKVPolygon::IsIntersectPolygon(IKVPolygon* polygon, bool isIncludeBounds)
{
    const std::vector<TRef<IKVPoint>> p = polygon->GetPoints()->ToArray();
    for (size_t i = 0; i < p.size(); ++i)
        if (IsIntersectLine(p[i].get(), p[(i + 1) % p.size()].get(), isIncludeBounds))
            return true;
    return false;
}

double TKVPolygon::DistanceTo(double x, double y) { return PolygonHelper->DistanceTo(FPointList.get(), x, y); }

TRef<IKVPoint> TKVPolygon::GetNearestPoint(double x, double y)
{
    return PointHelper->GetNearestPoint(FPointList.get(), x, y);
}

TRef<IKVLine> TKVPolygon::GetNearestLine(double x, double y, double& pointX, double& pointY)
{
    TRef<IKVLineList> lines = PointHelper->GetLinesOfPolyline(FPointList.get());
    return PointHelper->GetNearestLine(lines.get(), x, y, pointX, pointY);
}

TRef<IKVLine> TKVPolygon::GetNearestLineCenter(double x, double y, double& pointX, double& pointY)
{
    TRef<IKVLineList> lines = PointHelper->GetLinesOfPolyline(FPointList.get());
    return PointHelper->GetNearestLineCenter(lines.get(), x, y, pointX, pointY);
}

bool TKVPolygon::GetNearestOrthoPoints(double x, double y, double& horX, double& horY, double& vertX, double& vertY)
{
    return PointHelper->GetNearestOrthoPoints(FPointList.get(), x, y, horX, horY, vertX, vertY);
}

bool TKVPolygon::Equal(IKVPolygon* polygon)
{
    const std::vector<TRef<IKVPoint>> p = FPointList->ToArray();
    const std::vector<TRef<IKVPoint>> q = polygon->GetPoints()->ToArray();
    if (p.size() != q.size())
        return false;
    for (size_t i = 0; i < p.size(); ++i)
        if (!p[i]->Equal(q[i].get(), 0))
            return false;
    return true;
}

QString TKVPolygon::AsText(int32_t precision) { return FPointList->AsText(precision); }

bool TKVPolygon::Assign(IKVPolygon* polygon, bool isClone, bool isOwnNotifier)
{
    if (!polygon)
        return false;
    // Read before clearing: the polygon may be this one.
    const std::vector<TRef<IKVPoint>> vertices = polygon->GetPoints()->ToArray();
    const bool allow = polygon->GetIsAllowSelfCrossing();
    FIsAllowSelfCrossing = true;
    FPointList->Clear();
    for (const TRef<IKVPoint>& v : vertices) {
        TRef<IKVPoint> point = v;
        if (isClone) {
            point = TKVPoint::CreateEmpty(v->GetNotifier());
            point->Assign(v.get());
        }
        if (isOwnNotifier)
            point->SetNotifier(FNotifier);
        FPointList->Add(point);
    }
    FIsAllowSelfCrossing = allow;
    return true;
}

bool TKVPolygon::Assign(IKVPolygon* value)
{
    if (!value)
        return false;
    SetNotifier(value->GetNotifier());
    SetID(value->GetID());
    FIsAllowSelfCrossing = true;
    FPointList->Assign(value->GetPoints().get());
    FIsAllowSelfCrossing = value->GetIsAllowSelfCrossing();
    return true;
}

TRef<IKVPolygon> TKVPolygon::Clone(TRef<INotifier> notifier, bool isClone)
{
    TRef<IKVPolygon> polygon(MakeCounted<TKVPolygon>(std::move(notifier)));
    polygon->Assign(this, isClone, isClone);
    return polygon;
}

TRef<IKVPolygon> TKVPolygon::Clone(bool isClone) { return Clone(nullptr, isClone); }

bool TKVPolygon::GetNearestOrthoLine(double x, double y, int32_t& lineIndex, double& distance, TRef<IKVPoint>& point)
{
    lineIndex = -1;
    distance = KNaN;
    point = nullptr;
    const std::vector<TRef<IKVPoint>> p = FPointList->ToArray();
    int32_t best = -1;
    double bestDistance = KInfinity;
    for (size_t i = 0; i < p.size(); ++i) {
        const TEdge edge = TEdge::Make(AsPoint2D(p[i].get()), AsPoint2D(p[(i + 1) % p.size()].get()));
        const double d = edge.NormalDistant({x, y});
        if (!std::isnan(d) && KVMath::CompareValue(d, bestDistance) < 0) {
            best = static_cast<int32_t>(i);
            bestDistance = d;
        }
    }
    if (best < 0)
        return false;
    IKVPoint* a = p[best].get();
    IKVPoint* b = p[(best + 1) % p.size()].get();
    const TPoint2D foot = TEdge::Make(AsPoint2D(a), AsPoint2D(b)).NormalPointFrom({x, y});
    if (!TFloatHelper::SmartInRange(foot.X, a->GetX(), b->GetX(), true, 0) ||
        !TFloatHelper::SmartInRange(foot.Y, a->GetY(), b->GetY(), true, 0))
        return false;
    point = TKVPoint::Create(foot.X, foot.Y);
    distance = bestDistance;
    lineIndex = best;
    return true;
}

bool TKVPolygon::AssignPoints(IKVPointList* points, bool isClone)
{
    if (!points)
        return false;
    TAllowSelfCrossingScope scope(this);
    const std::vector<TRef<IKVPoint>> source = points->ToArray();
    FPointList->Clear();
    for (const TRef<IKVPoint>& p : source) {
        TRef<IKVPoint> point = isClone ? p->Clone() : p;
        point->SetNotifier(FNotifier);
        FPointList->Add(point);
    }
    return true;
}

// ---------------------------------------------------------- TKVPolygonList

double TKVPolygonList::GetArea()
{
    double area = 0;
    for (const TRef<IKVPolygon>& polygon : ToArray())
        area += polygon->GetArea();
    return area;
}

TRef<IKVPoint> TKVPolygonList::GetNearestPointOnBound(IKVPoint* viewPoint)
{
    return GetNearestPointOnBound(viewPoint->GetX(), viewPoint->GetY());
}

TRef<IKVPoint> TKVPolygonList::GetNearestPointOnBound(double x, double y)
{
    double px = KNaN, py = KNaN;
    if (!GetNearestLine(x, y, px, py))
        return nullptr;
    return TKVPoint::Create(px, py);
}

TRef<IKVPoint> TKVPolygonList::AddNearestPointOnBound(IKVPoint* viewPoint)
{
    return AddNearestPointOnBound(viewPoint->GetX(), viewPoint->GetY());
}

TRef<IKVPoint> TKVPolygonList::AddNearestPointOnBound(double x, double y)
{
    TRef<IKVInnerPolygon> bestPolygon;
    TRef<IKVPoint> bestPoint;
    int32_t bestLine = -1;
    double bestDistance = KNaN;
    for (const TRef<IKVPolygon>& item : ToArray()) {
        TRef<IKVInnerPolygon> polygon = QueryRef<IKVInnerPolygon>(item);
        if (!polygon)
            throw EIntfCastError();
        int32_t lineIndex = -1;
        double distance = KNaN;
        TRef<IKVPoint> point;
        if (!polygon->GetNearestOrthoLine(x, y, lineIndex, distance, point))
            continue;
        if (!bestPolygon || KVMath::CompareValue(distance, bestDistance) < 0) {
            bestPolygon = polygon;
            bestPoint = point;
            bestLine = lineIndex;
            bestDistance = distance;
        }
    }
    if (!bestPolygon)
        return nullptr;
    TRef<IKVPointList> points = bestPolygon->GetPoints();
    int32_t i1 = 0, i2 = 0;
    PointHelper->GetPointIndicesByLineIndex(points.get(), bestLine, i1, i2);
    points->Insert(i2, bestPoint);
    bestPoint->SetNotifier(points->GetNotifier());
    return bestPoint;
}

TRef<IKVPoint> TKVPolygonList::GetNearestPoint(double x, double y)
{
    return PointHelper->GetNearestPointOfList(ToIntfList().get(), x, y);
}

TRef<IKVLine> TKVPolygonList::GetNearestLine(double x, double y, double& pointX, double& pointY)
{
    return PointHelper->GetNearestLineOfList(ToIntfList().get(), x, y, pointX, pointY);
}

TRef<IKVLine> TKVPolygonList::GetNearestLineCenter(double x, double y, double& pointX, double& pointY)
{
    return PointHelper->GetNearestLineCenterOfList(ToIntfList().get(), x, y, pointX, pointY);
}

bool TKVPolygonList::GetNearestOrthoPoints(double x, double y, double& horX, double& horY, double& vertX, double& vertY)
{
    return PointHelper->GetNearestOrthoPointsOfList(ToIntfList().get(), x, y, horX, horY, vertX, vertY);
}

TRef<IKVPolygon> TKVPolygonList::AddCopyOf(IKVPolygon* polygon, bool isOwnNotifier)
{
    TRef<IKVPolygon> copy(MakeCounted<TKVPolygon>(FNotifier, polygon->GetID()));
    copy->Assign(polygon, false, isOwnNotifier);
    Add(copy);
    return copy;
}

TRef<IKVPolygon> TKVPolygonList::AddTrueCopyOf(IKVPolygon* polygon)
{
    TRef<IKVPolygon> copy(MakeCounted<TKVPolygon>(FNotifier, polygon->GetID()));
    copy->Assign(polygon, true, true);
    Add(copy);
    return copy;
}

TRef<IKVPolygon> TKVPolygonList::AddNew()
{
    TRef<IKVPolygon> polygon(MakeCounted<TKVPolygon>(FNotifier));
    Add(polygon);
    return polygon;
}

QString TKVPolygonList::AsText()
{
    QStringList texts;
    for (const TRef<IKVPolygon>& polygon : ToArray())
        texts << polygon->AsText(2);
    return QStringLiteral("[") + texts.join(QStringLiteral("|| ")) + QStringLiteral("]");
}

bool TKVPolygonList::Assign(IKVPolygonList* value)
{
    if (!value)
        return false;
    // The list would be cleared before it is read.
    if (value == static_cast<IKVPolygonList*>(this))
        return true;
    SetNotifier(value->GetNotifier());
    Clear();
    for (const TRef<IKVPolygon>& polygon : value->ToArray())
        AddNew()->Assign(polygon.get());
    return true;
}

TRef<IKVPolygonList> TKVPolygonList::Clone(TRef<INotifier> notifier, bool isClone)
{
    TRef<IKVPolygonList> list(MakeCounted<TKVPolygonList>());
    for (const TRef<IKVPolygon>& polygon : ToArray())
        list->Add(polygon->Clone(notifier, isClone));
    return list;
}

TRef<IKVPolygonList> TKVPolygonList::Clone(bool isClone) { return Clone(FNotifier, isClone); }
