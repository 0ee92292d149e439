// The point helper: stateless algorithms on points, point lists and segment
// lists.
#include "Common/Geometry/Classes.h"

#include "Common/Geometry/Classes/Coordinates.h"

#include "Common/Geometry/Classes/CrossPoint.h"
#include "Common/Geometry/Math/Geometry.h"
#include "Common/Helper/Float.h"

#include <cmath>
#include <numbers>
#include <vector>

using KVMath::CompareValue;
using KVMath::SameValue;

using namespace KVCoordinates;

namespace {

constexpr double KNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double KInfinity = std::numeric_limits<double>::infinity();
// Below this magnitude the cross product of two directions means parallel.
constexpr double KParallelEps = 1e-12;

TRef<IKVPointList> NewPointList(TRef<INotifier> notifier = nullptr, int32_t id = -1)
{
    return TRef<IKVPointList>(MakeCounted<TKVPointList>(std::move(notifier), id));
}

// Proper crossing: both parameters strictly inside (0, 1); parallel,
// collinear and touching segments never cross.
bool IsProperCross(const TPoint2D& p1, const TPoint2D& p2, const TPoint2D& p3, const TPoint2D& p4)
{
    const TPoint2D d1 = p2 - p1;
    const TPoint2D d2 = p4 - p3;
    const double den = d1.X * d2.Y - d1.Y * d2.X;
    if (std::fabs(den) <= KParallelEps)
        return false;
    const double t1 = -((p1.X - p3.X) * d2.Y - (p1.Y - p3.Y) * d2.X) / den;
    const double t2 = -((p3.X - p1.X) * d1.Y - (p3.Y - p1.Y) * d1.X) / -den;
    return CompareValue(t1, 0.0) > 0 && CompareValue(t1, 1.0) < 0 && CompareValue(t2, 0.0) > 0 &&
           CompareValue(t2, 1.0) < 0;
}

// The closed polygon's side i as indices into n points.
std::pair<size_t, size_t> SideOf(size_t i, size_t n) { return {i, i + 1 == n ? 0 : i + 1}; }

// Rounding to digits decimals, ties to the even neighbour, in extended
// precision.
double RoundTo(double value, int32_t digits)
{
    const long double scale = std::pow(10.0L, static_cast<long double>(std::max(digits, 0)));
    return static_cast<double>(std::nearbyint(static_cast<long double>(value) * scale) / scale);
}

// The unit vectors from the neighbours to vertex pointIndex, summed.
bool AngleVectorSum(IKVPointHelper* helper, IKVPointList* list, int32_t pointIndex, TPoint2D& sum)
{
    int32_t prev = 0, next = 0;
    if (!helper->GetNeighborIndices(list, pointIndex, prev, next))
        return false;
    const TPoint2D p = AsPoint2D(list->GetItem(pointIndex).get());
    auto unit = [](TPoint2D v) {
        const double length = v.Length();
        return KVMath::IsZero(length) ? v : v * (1.0 / length);
    };
    sum = unit(p - AsPoint2D(list->GetItem(prev).get())) + unit(p - AsPoint2D(list->GetItem(next).get()));
    return true;
}

TRef<IKVPoint> NormalizedPoint(IKVPointHelper* helper, const TPoint2D& v)
{
    TRef<IKVPoint> result = TKVPoint::Create(v.X, v.Y);
    helper->Normalize(result.get());
    return result;
}

// The items of a list that take part in a nearest search: those that answer
// INearestSearcher and are not hidden model objects. False when the list is
// a hidden model object.
bool SearchersOf(IUnknownList* intfList, std::vector<TRef<INearestSearcher>>& searchers)
{
    if (TRef<IModelObject> listObject = QueryRef<IModelObject>(intfList); listObject && !listObject->GetIsTrueVisible())
        return false;
    for (int32_t i = 0; i < intfList->GetCount(); ++i) {
        TRef<IInterface> item = intfList->GetItemIntf(i);
        TRef<INearestSearcher> searcher = QueryRef<INearestSearcher>(item);
        if (!searcher)
            continue;
        if (TRef<IModelObject> object = QueryRef<IModelObject>(item); object && !object->GetIsVisible())
            continue;
        searchers.push_back(searcher);
    }
    return true;
}

// The best vertical and horizontal candidates of an orthogonal search.
struct TOrthoBest
{
    double VertX = KNaN, VertY = KNaN, VertDist = KInfinity;
    double HorX = KNaN, HorY = KNaN, HorDist = KInfinity;

    // dx and dy are the distances of the candidates (vx, vy) and (hx, hy)
    // from the vertical and the horizontal through the cursor; otherDx and
    // otherDy break ties.
    void OfferVertical(double vx, double vy, double dx, double otherDy, double y)
    {
        const bool has = !std::isnan(VertX);
        if (CompareValue(dx, VertDist) < 0 ||
            (has && SameValue(dx, VertDist) && CompareValue(otherDy, std::fabs(y - VertY)) < 0)) {
            VertX = vx;
            VertY = vy;
            VertDist = dx;
        }
    }
    void OfferHorizontal(double hx, double hy, double dy, double otherDx, double x)
    {
        const bool has = !std::isnan(HorX);
        if (CompareValue(dy, HorDist) < 0 ||
            (has && SameValue(dy, HorDist) && CompareValue(otherDx, std::fabs(x - HorX)) < 0)) {
            HorX = hx;
            HorY = hy;
            HorDist = dy;
        }
    }
    void Output(double& horX, double& horY, double& vertX, double& vertY) const
    {
        horX = HorX;
        horY = HorY;
        vertX = VertX;
        vertY = VertY;
    }
};

using TLineMeasure = double (*)(IKVPointHelper*, double, double, IKVLine*, double&, double&);

double NearestOnLine(IKVPointHelper* helper, double x, double y, IKVLine* line, double& px, double& py)
{
    return helper->GetDist2_Line(x, y, line, px, py);
}

double CenterOfLine(IKVPointHelper* helper, double x, double y, IKVLine* line, double& px, double& py)
{
    px = (line->GetX1() + line->GetX2()) / 2;
    py = (line->GetY1() + line->GetY2()) / 2;
    return helper->GetDist2_Point(x, y, px, py);
}

TRef<IKVLine> NearestLineBy(IKVPointHelper* helper, IKVLineList* lineList, double x, double y, double& pointX,
                            double& pointY, TLineMeasure measure)
{
    pointX = KNaN;
    pointY = KNaN;
    TRef<IKVLine> best;
    double bestDist = KInfinity;
    for (const TRef<IKVLine>& line : lineList->ToArray()) {
        if (!line)
            continue;
        double px = KNaN, py = KNaN;
        const double d = measure(helper, x, y, line.get(), px, py);
        if (CompareValue(d, bestDist) < 0) {
            bestDist = d;
            best = line;
            pointX = px;
            pointY = py;
        }
    }
    return best;
}

using TSearcherLine = TRef<IKVLine> (INearestSearcher::*)(double, double, double&, double&);

TRef<IKVLine> NearestLineOfListBy(IKVPointHelper* helper, IUnknownList* intfList, double x, double y, double& pointX,
                                  double& pointY, TSearcherLine search)
{
    pointX = KNaN;
    pointY = KNaN;
    std::vector<TRef<INearestSearcher>> searchers;
    if (!SearchersOf(intfList, searchers))
        return nullptr;
    TRef<IKVLine> best;
    double bestDist = KInfinity;
    for (const TRef<INearestSearcher>& searcher : searchers) {
        double px = KNaN, py = KNaN;
        TRef<IKVLine> line = (searcher.get()->*search)(x, y, px, py);
        if (!line)
            continue;
        const double d = helper->GetDist2_Point(x, y, px, py);
        if (CompareValue(d, bestDist) < 0) {
            bestDist = d;
            best = line;
            pointX = px;
            pointY = py;
        }
    }
    return best;
}

} // namespace

// ------------------------------------------------ distances, bounds, order

double TKVPointHelper::GetDist2_Point(double x, double y, double pointX, double pointY)
{
    return (pointX - x) * (pointX - x) + (pointY - y) * (pointY - y);
}

double TKVPointHelper::GetDist2_Point(double x, double y, IKVPoint* point)
{
    return GetDist2_Point(x, y, point->GetX(), point->GetY());
}

double TKVPointHelper::GetDist2_Line(double x, double y, IKVLine* line, double& xL, double& yL)
{
    TRef<IKVPoint> a = line->GetPoint1();
    TRef<IKVPoint> b = line->GetPoint2();
    if (!a->Equal(b.get(), 0)) {
        const TPoint2D foot = TEdge::Make(AsPoint2D(a.get()), AsPoint2D(b.get())).NormalPointFrom({x, y});
        if (TFloatHelper::SmartInRange(foot.X, a->GetX(), b->GetX(), true, 0) &&
            TFloatHelper::SmartInRange(foot.Y, a->GetY(), b->GetY(), true, 0)) {
            xL = foot.X;
            yL = foot.Y;
            return GetDist2_Point(x, y, foot.X, foot.Y);
        }
    }
    const double d1 = GetDist2_Point(x, y, a.get());
    const double d2 = GetDist2_Point(x, y, b.get());
    IKVPoint* nearest = CompareValue(d1, d2) <= 0 ? a.get() : b.get();
    xL = nearest->GetX();
    yL = nearest->GetY();
    return nearest == a.get() ? d1 : d2;
}

bool TKVPointHelper::GetBound(IKVPointList* list, double& xMin, double& yMin, double& xMax, double& yMax)
{
    if (!list || list->GetCount() == 0)
        return false;
    return BoundOf(CoordinatesOf(list), xMin, yMin, xMax, yMax);
}

TRef<IKVPointList> TKVPointHelper::ReverseList(IKVPointList* list)
{
    TRef<IKVPointList> result = NewPointList(list->GetNotifier());
    const std::vector<TRef<IKVPoint>> items = list->ToArray();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        result->Add(*it);
    return result;
}

void TKVPointHelper::GetPointIndicesByLineIndex(IKVPointList* points, int32_t lineIndex, int32_t& point1Index,
                                                int32_t& point2Index)
{
    point1Index = lineIndex;
    point2Index = lineIndex + 1 == points->GetCount() ? 0 : lineIndex + 1;
}

bool TKVPointHelper::GetNeighborIndices(IKVPointList* pointList, int32_t pointIndex, int32_t& neighborPoint1Index,
                                        int32_t& neighborPoint2Index)
{
    const int32_t count = pointList->GetCount();
    if (count < 3 || pointIndex < 0 || pointIndex >= count)
        return false;
    neighborPoint1Index = pointIndex == 0 ? count - 1 : pointIndex - 1;
    neighborPoint2Index = pointIndex == count - 1 ? 0 : pointIndex + 1;
    return true;
}

// --------------------------------------------------------------- crossings

TRef<IKVPoint> TKVPointHelper::GetCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                        double y4, bool isIncludeBounds, bool isInfinite, double eps)
{
    TPoint2D x;
    if (!KVCross::SegmentCross({x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}, isIncludeBounds, isInfinite, eps, x))
        return nullptr;
    return TKVPoint::Create(x.X, x.Y);
}

TRef<IKVPoint> TKVPointHelper::GetCross(IKVPoint* line1Point1, IKVPoint* line1Point2, IKVPoint* line2Point1,
                                        IKVPoint* line2Point2, bool isIncludeBounds, bool isInfinite, double eps)
{
    return GetCross(line1Point1->GetX(), line1Point1->GetY(), line1Point2->GetX(), line1Point2->GetY(),
                    line2Point1->GetX(), line2Point1->GetY(), line2Point2->GetX(), line2Point2->GetY(), isIncludeBounds,
                    isInfinite, eps);
}

bool TKVPointHelper::GetParameterizedCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                           double y4, double& t1, double& t2)
{
    return KVCross::ParameterizedCross({x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}, t1, t2);
}

bool TKVPointHelper::GetParameterizedCross(IKVPoint* line1Point1, IKVPoint* line1Point2, IKVPoint* line2Point1,
                                           IKVPoint* line2Point2, double& t1, double& t2)
{
    return GetParameterizedCross(line1Point1->GetX(), line1Point1->GetY(), line1Point2->GetX(), line1Point2->GetY(),
                                 line2Point1->GetX(), line2Point1->GetY(), line2Point2->GetX(), line2Point2->GetY(), t1,
                                 t2);
}

TRef<IKVPoint> TKVPointHelper::GetParameterizedPointOnLine(double x1, double y1, double x2, double y2, double t)
{
    return TKVPoint::Create(x1 + t * (x2 - x1), y1 + t * (y2 - y1));
}

TRef<IKVPoint> TKVPointHelper::GetParameterizedPointOnLine(IKVPoint* point1, IKVPoint* point2, double t)
{
    return GetParameterizedPointOnLine(point1->GetX(), point1->GetY(), point2->GetX(), point2->GetY(), t);
}

// ---------------------------------------------------------- transformations

TRef<IKVPoint> TKVPointHelper::Translate(IKVPoint* source, double dx, double dy)
{
    return TKVPoint::Create(source->GetNotifier(), source->GetX() + dx, source->GetY() + dy);
}

TRef<IKVPointList> TKVPointHelper::Translate(IKVPointList* source, double dx, double dy)
{
    TRef<IKVPointList> result = NewPointList();
    for (const TPoint2D& p : CoordinatesOf(source))
        result->AddNew(p.X + dx, p.Y + dy);
    return result;
}

TRef<IKVPointList> TKVPointHelper::Translate(IKVPointList* source, IKVPoint* distance)
{
    return Translate(source, distance->GetX(), distance->GetY());
}

void TKVPointHelper::TranslateSource(IKVPoint* source, double dx, double dy)
{
    source->SetX(source->GetX() + dx);
    source->SetY(source->GetY() + dy);
}

void TKVPointHelper::TranslateSource(IKVPointList* source, double dx, double dy)
{
    for (const TRef<IKVPoint>& p : source->ToArray())
        TranslateSource(p.get(), dx, dy);
}

TRef<IKVPoint> TKVPointHelper::Rotate(IKVPoint* source, double centerX, double centerY, double angle)
{
    const TPoint2D r = AsPoint2D(source).Rotate(centerX, centerY, angle);
    return TKVPoint::Create(source->GetNotifier(), r.X, r.Y);
}

TRef<IKVPointList> TKVPointHelper::Rotate(IKVPointList* source, double centerX, double centerY, double angle)
{
    TRef<IKVPointList> result = NewPointList();
    for (const TPoint2D& p : CoordinatesOf(source)) {
        const TPoint2D r = p.Rotate(centerX, centerY, angle);
        result->AddNew(r.X, r.Y);
    }
    return result;
}

TRef<IKVPointList> TKVPointHelper::Rotate(IKVPointList* source, IKVPoint* center, double angle)
{
    return Rotate(source, center->GetX(), center->GetY(), angle);
}

void TKVPointHelper::RotateSource(IKVPoint* source, double centerX, double centerY, double angle)
{
    const TPoint2D r = AsPoint2D(source).Rotate(centerX, centerY, angle);
    source->SetX(r.X);
    source->SetY(r.Y);
}

void TKVPointHelper::RotateSource(IKVPointList* source, double centerX, double centerY, double angle)
{
    for (const TRef<IKVPoint>& p : source->ToArray())
        RotateSource(p.get(), centerX, centerY, angle);
}

TRef<IKVPoint> TKVPointHelper::ScaleXY(IKVPoint* source, IKVPoint* center, IKVPoint* modifier)
{
    return TKVPoint::Create(source->GetNotifier(),
                            (source->GetX() - center->GetX()) * modifier->GetX() + center->GetX(),
                            (source->GetY() - center->GetY()) * modifier->GetY() + center->GetY());
}

TRef<IKVPointList> TKVPointHelper::ScaleXY(IKVPointList* source, IKVPoint* center, IKVPoint* modifier)
{
    TRef<IKVPointList> result = NewPointList();
    const double cx = center->GetX(), cy = center->GetY();
    for (const TPoint2D& p : CoordinatesOf(source))
        result->AddNew((p.X - cx) * modifier->GetX() + cx, (p.Y - cy) * modifier->GetY() + cy);
    return result;
}

TRef<IKVPointList> TKVPointHelper::ScaleX(IKVPointList* source, double x0, double modifier)
{
    TRef<IKVPointList> result = NewPointList();
    for (const TPoint2D& p : CoordinatesOf(source))
        result->AddNew(x0 + modifier * (p.X - x0), p.Y);
    return result;
}

TRef<IKVPointList> TKVPointHelper::ScaleY(IKVPointList* source, double y0, double modifier)
{
    TRef<IKVPointList> result = NewPointList();
    for (const TPoint2D& p : CoordinatesOf(source))
        result->AddNew(p.X, y0 + modifier * (p.Y - y0));
    return result;
}

void TKVPointHelper::ScaleXYSource(IKVPoint* source, double centerX, double centerY, double coefX, double coefY)
{
    source->SetX(centerX + (source->GetX() - centerX) * coefX);
    source->SetY(centerY + (source->GetY() - centerY) * coefY);
}

void TKVPointHelper::ScaleXYSource(IKVPointList* source, double centerX, double centerY, double coefX, double coefY)
{
    for (const TRef<IKVPoint>& p : source->ToArray())
        ScaleXYSource(p.get(), centerX, centerY, coefX, coefY);
}

void TKVPointHelper::Transform(IKVPoint* source, double m11, double m12, double m13, double m21, double m22, double m23,
                               double, double, double)
{
    const double x = source->GetX();
    const double y = source->GetY();
    source->SetX(m11 * x + m12 * y + m13);
    source->SetY(m21 * x + m22 * y + m23);
}

void TKVPointHelper::Transform(IKVPointList* source, double m11, double m12, double m13, double m21, double m22,
                               double m23, double m31, double m32, double m33)
{
    for (const TRef<IKVPoint>& p : source->ToArray())
        Transform(p.get(), m11, m12, m13, m21, m22, m23, m31, m32, m33);
}

void TKVPointHelper::Normalize(IKVPoint* point)
{
    if (!point)
        return;
    const double length = point->GetLength();
    if (KVMath::IsZero(length))
        return;
    point->SetX(point->GetX() / length);
    point->SetY(point->GetY() / length);
}

// ------------------------------------------------- polygon measures, tests

bool TKVPointHelper::IsSelfCrossingPolygon(IKVPointList* points)
{
    const std::vector<TPoint2D> p = CoordinatesOf(points);
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        const auto [a, b] = SideOf(i, n);
        for (size_t j = i + 1; j < n; ++j) {
            const auto [c, d] = SideOf(j, n);
            if (a == c || a == d || b == c || b == d)
                continue;
            if (IsProperCross(p[a], p[b], p[c], p[d]))
                return true;
        }
    }
    return false;
}

bool TKVPointHelper::IsPolygonsCross(IKVPointList* points1, IKVPointList* points2)
{
    const std::vector<TPoint2D> p = CoordinatesOf(points1);
    const std::vector<TPoint2D> q = CoordinatesOf(points2);
    for (size_t i = 0; i < p.size(); ++i) {
        const auto [a, b] = SideOf(i, p.size());
        for (size_t j = 0; j < q.size(); ++j) {
            const auto [c, d] = SideOf(j, q.size());
            if (IsProperCross(p[a], p[b], q[c], q[d]))
                return true;
        }
    }
    return false;
}

bool TKVPointHelper::GetGeometricData(IKVPointList* points, double& p, double& a, double& sx, double& sy)
{
    p = 0;
    sx = 0;
    sy = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    if (!PointHelper->GetBound(points, xMin, yMin, xMax, yMax))
        return false;
    const std::vector<TPoint2D> v = CoordinatesOf(points);
    double sa = 0, sb = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const auto [i1, i2] = SideOf(i, v.size());
        const double x1 = v[i1].X, y1 = v[i1].Y, x2 = v[i2].X, y2 = v[i2].Y;
        p += std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
        sa += (x1 + x2) / 2 * (y2 - y1);
        sb += (y1 + y2) / 2 * (x2 - x1);
        if (!SameValue(y2, y1)) {
            const double t = (x2 - x1) / (y2 - y1), u = x1 - y1 * t;
            sx += (y2 * y2 * y2 - y1 * y1 * y1) * t / 3 + (y2 * y2 - y1 * y1) * u / 2;
        }
        if (!SameValue(x2, x1)) {
            const double t = (y2 - y1) / (x2 - x1), u = y1 - x1 * t;
            sy += (x2 * x2 * x2 - x1 * x1 * x1) * t / 3 + (x2 * x2 - x1 * x1) * u / 2;
        }
    }
    sx = sa < 0 ? -sx : sx;
    sy = sb < 0 ? -sy : sy;
    a = std::fabs(sa);
    return true;
}

bool TKVPointHelper::GetGeometricData(IKVPointList* points, double& a, double& sx, double& sy)
{
    double p = 0;
    return GetGeometricData(points, p, a, sx, sy);
}

double TKVPointHelper::GetArea(IKVPointList* points)
{
    double a = 0, sx = 0, sy = 0;
    return GetGeometricData(points, a, sx, sy) ? a : KNaN;
}

// ------------------------------------------------- construction, clean-up

bool TKVPointHelper::SetPointsOfCircle(IKVPointList* pointList, double x0, double y0, double radius, int32_t pointCount,
                                       bool isClear)
{
    if (!pointList || pointCount == 0)
        return false;
    if (isClear)
        pointList->Clear();
    for (int32_t i = 0; i < pointCount; ++i) {
        const double angle = i * 2 * std::numbers::pi / pointCount;
        pointList->AddNew(x0 + radius * std::cos(angle), y0 + radius * std::sin(angle));
    }
    return true;
}

void TKVPointHelper::DeleteNeighborDuplicates(IKVPointList* points)
{
    const int32_t count = points->GetCount();
    if (count < 2)
        return;
    std::vector<int32_t> marked;
    int32_t last = count - 1;
    for (int32_t i = 0; i < count; ++i) {
        if (points->GetItem(i)->Equal(points->GetItem(last).get(), 0)) {
            if (i != last)
                marked.push_back(i);
        } else {
            last = i;
        }
    }
    for (auto it = marked.rbegin(); it != marked.rend(); ++it)
        points->Delete(*it);
}

TRef<IKVPointList> TKVPointHelper::DeleteDuplicates(IKVPointList* points)
{
    if (!points)
        return nullptr;
    if (points->GetCount() == 0)
        return TRef<IKVPointList>(points);
    TRef<IKVPointList> result = NewPointList(points->GetNotifier(), points->GetID());
    for (const TRef<IKVPoint>& p : points->ToArray())
        if (!result->Contains(p))
            result->Add(p);
    return result;
}

void TKVPointHelper::DeleteDuplicatesSource(IKVPointList* points)
{
    if (!points)
        return;
    for (int32_t i = points->GetCount() - 1; i > 0; --i)
        if (points->IndexOf(points->GetItem(i)) < i)
            points->Delete(i);
}

TRef<IKVPointList> TKVPointHelper::RoundPolygon(IKVPointList* points, int32_t digits)
{
    TRef<IKVPointList> rounded = NewPointList(points->GetNotifier(), points->GetID());
    for (const TPoint2D& p : CoordinatesOf(points))
        rounded->AddNew(RoundTo(p.X, digits), RoundTo(p.Y, digits));
    return DeleteDuplicates(rounded.get());
}

void TKVPointHelper::RoundPolygonSource(IKVPointList* points, int32_t digits)
{
    for (const TRef<IKVPoint>& p : points->ToArray()) {
        p->SetX(RoundTo(p->GetX(), digits));
        p->SetY(RoundTo(p->GetY(), digits));
    }
    DeleteDuplicatesSource(points);
}

TRef<IKVPoint> TKVPointHelper::GetInnerAngleVector(IKVPointList* pointList, int32_t pointIndex)
{
    TPoint2D sum;
    if (!AngleVectorSum(this, pointList, pointIndex, sum))
        return nullptr;
    return NormalizedPoint(this, sum * -1.0);
}

TRef<IKVPoint> TKVPointHelper::GetOuterAngleVector(IKVPointList* pointList, int32_t pointIndex)
{
    TPoint2D sum;
    if (!AngleVectorSum(this, pointList, pointIndex, sum))
        return nullptr;
    return NormalizedPoint(this, sum);
}

TRef<IKVLineList> TKVPointHelper::GetLinesOfPolyline(IKVPointList* pointList)
{
    if (!pointList)
        return nullptr;
    TRef<IKVLineList> lines(MakeCounted<TKVLineList>());
    const std::vector<TRef<IKVPoint>> p = pointList->ToArray();
    if (p.size() == 2)
        lines->AddNew(p[0].get(), p[1].get(), true);
    if (p.size() < 3)
        return lines;
    for (size_t i = 0; i < p.size(); ++i)
        lines->AddNew(p[i].get(), p[(i + 1) % p.size()].get(), true);
    return lines;
}

// ------------------------------------------------------- nearest searches

TRef<IKVPoint> TKVPointHelper::GetNearestPoint(IKVPointList* pointList, double x, double y)
{
    TRef<IKVPoint> best;
    double bestDist = KInfinity;
    for (const TRef<IKVPoint>& p : pointList->ToArray()) {
        if (!p)
            continue;
        const double d = GetDist2_Point(x, y, p.get());
        if (CompareValue(d, bestDist) < 0) {
            bestDist = d;
            best = p;
        }
    }
    return best;
}

TRef<IKVPoint> TKVPointHelper::GetNearestPoint(IKVLineList* lineList, double x, double y)
{
    TRef<IKVPoint> best;
    double bestDist = KInfinity;
    for (const TRef<IKVLine>& line : lineList->ToArray()) {
        if (!line)
            continue;
        for (const TRef<IKVPoint>& p : {line->GetPoint1(), line->GetPoint2()}) {
            const double d = GetDist2_Point(x, y, p.get());
            if (CompareValue(d, bestDist) < 0) {
                bestDist = d;
                best = p;
            }
        }
    }
    return best;
}

TRef<IKVLine> TKVPointHelper::GetNearestLine(IKVLineList* lineList, double x, double y, double& pointX, double& pointY)
{
    return NearestLineBy(this, lineList, x, y, pointX, pointY, &NearestOnLine);
}

TRef<IKVLine> TKVPointHelper::GetNearestLineCenter(IKVLineList* lineList, double x, double y, double& pointX,
                                                   double& pointY)
{
    return NearestLineBy(this, lineList, x, y, pointX, pointY, &CenterOfLine);
}

bool TKVPointHelper::GetNearestOrthoPoints(IKVPointList* pointList, double x, double y, double& horX, double& horY,
                                           double& vertX, double& vertY)
{
    horX = horY = vertX = vertY = KNaN;
    if (!pointList || pointList->GetCount() == 0)
        return false;
    TOrthoBest best;
    for (const TRef<IKVPoint>& p : pointList->ToArray()) {
        if (!p)
            continue;
        const double dx = std::fabs(x - p->GetX());
        const double dy = std::fabs(y - p->GetY());
        best.OfferVertical(p->GetX(), p->GetY(), dx, dy, y);
        best.OfferHorizontal(p->GetX(), p->GetY(), dy, dx, x);
    }
    if (std::isnan(best.VertX) && std::isnan(best.HorX))
        return false;
    best.Output(horX, horY, vertX, vertY);
    return true;
}

TRef<IKVPoint> TKVPointHelper::GetNearestPointOfList(IUnknownList* intfList, double x, double y)
{
    std::vector<TRef<INearestSearcher>> searchers;
    if (!SearchersOf(intfList, searchers))
        return nullptr;
    TRef<IKVPoint> best;
    double bestDist = KInfinity;
    for (const TRef<INearestSearcher>& searcher : searchers) {
        TRef<IKVPoint> p = searcher->GetNearestPoint(x, y);
        if (!p)
            continue;
        const double d = GetDist2_Point(x, y, p.get());
        if (CompareValue(d, bestDist) < 0) {
            bestDist = d;
            best = p;
        }
    }
    return best;
}

TRef<IKVLine> TKVPointHelper::GetNearestLineOfList(IUnknownList* intfList, double x, double y, double& pointX,
                                                   double& pointY)
{
    return NearestLineOfListBy(this, intfList, x, y, pointX, pointY, &INearestSearcher::GetNearestLine);
}

TRef<IKVLine> TKVPointHelper::GetNearestLineCenterOfList(IUnknownList* intfList, double x, double y, double& pointX,
                                                         double& pointY)
{
    return NearestLineOfListBy(this, intfList, x, y, pointX, pointY, &INearestSearcher::GetNearestLineCenter);
}

bool TKVPointHelper::GetNearestOrthoPointsOfList(IUnknownList* intfList, double x, double y, double& horX, double& horY,
                                                 double& vertX, double& vertY)
{
    horX = horY = vertX = vertY = KNaN;
    std::vector<TRef<INearestSearcher>> searchers;
    if (intfList->GetCount() == 0 || !SearchersOf(intfList, searchers))
        return false;
    TOrthoBest best;
    for (const TRef<INearestSearcher>& searcher : searchers) {
        double hx = KNaN, hy = KNaN, vx = KNaN, vy = KNaN;
        if (!searcher->GetNearestOrthoPoints(x, y, hx, hy, vx, vy))
            continue;
        const double dxV = std::fabs(x - vx);
        const double dyH = std::fabs(y - hy);
        if (!std::isnan(vx))
            best.OfferVertical(vx, vy, dxV, dyH, y);
        if (!std::isnan(hy))
            best.OfferHorizontal(hx, hy, dyH, dxV, x);
    }
    best.Output(horX, horY, vertX, vertY);
    return !std::isnan(horX) || !std::isnan(horY) || !std::isnan(vertX) || !std::isnan(vertY);
}

// ------------------------------------------------------- class operations

TRef<IKVPointList> TKVPointHelper::Union(IKVPointList* source1, IKVPointList* source2)
{
    TRef<IKVPointList> result = NewPointList();
    for (IKVPointList* source : {source1, source2})
        for (const TRef<IKVPoint>& p : source->ToArray())
            result->Add(p->Clone());
    return result;
}

bool TKVPointHelper::IsClockwise(double x, double y, double xp, double yp, double xn, double yn)
{
    return (xp - x) * (yn - y) - (yp - y) * (xn - x) > 0;
}

bool TKVPointHelper::IsClockwise(IKVPoint* point, IKVPoint* pointP, IKVPoint* pointN)
{
    return IsClockwise(point->GetX(), point->GetY(), pointP->GetX(), pointP->GetY(), pointN->GetX(), pointN->GetY());
}
