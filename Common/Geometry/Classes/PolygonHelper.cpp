// The polygon helper: point-in-polygon and on-boundary tests, distances,
// vertex merging, projections and the entries of the polygon solvers.
#include "Common/Geometry/Classes.h"

#include "Common/Geometry/Classes/Coordinates.h"
#include "Common/Geometry/Classes/PointGrid.h"
#include "Common/Geometry/Classes/PointInPolygon.h"

#include "Common/Geometry/Classes/PolygonContourSolver.h"
#include "Common/Geometry/Classes/PolygonCrossSolver.h"
#include "Common/Geometry/Math/Geometry.h"
#include "Common/Helper/Float.h"
#include "Common/Unit_CommonExceptions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

using KVMath::CompareValue;

using namespace KVCoordinates;

namespace {

constexpr double KNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double KInfinity = std::numeric_limits<double>::infinity();
// The tolerance on the winding-angle sum when none is given.
constexpr long double KDefaultWindingEps = 1e-8L;

bool IsValid(const TPoint2D& p) { return !std::isnan(p.X) && !std::isnan(p.Y); }

// Does p lie on the side from a to b (ends included)? The two products of
// the "before a" test are compared in extended precision.
bool IsOnSide(const TPoint2D& a, const TPoint2D& b, const TPoint2D& p, double eps)
{
    const TPoint2D u = b - a;
    const TPoint2D w = p - a;
    if (CompareValue(u.X * w.Y - w.X * u.Y, 0.0, eps) != 0)
        return false;
    const long double epsL = eps;
    if (CompareValue(static_cast<long double>(u.X) * w.X, 0.0L, epsL) < 0 ||
        CompareValue(static_cast<long double>(u.Y) * w.Y, 0.0L, epsL) < 0)
        return false;
    return CompareValue(u.Length(), w.Length(), eps) >= 0;
}

bool IsOnBound(std::span<const TPoint2D> v, const TPoint2D& p, double eps)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (IsOnSide(v[i], v[(i + 1) % v.size()], p, eps))
            return true;
    return false;
}

// A vertex as seen from the point of a winding-angle sum.
struct TSeenVertex
{
    long double Dx, Dy, Length;

    TSeenVertex(const TPoint2D& v, const TPoint2D& p)
        : Dx(static_cast<long double>(v.X) - p.X), Dy(static_cast<long double>(v.Y) - p.Y),
          Length(std::sqrt(Dx * Dx + Dy * Dy))
    {
    }
};

// The sum of the signed angles under which the sides (valid vertices, at
// least one) are seen from p. Each vertex is seen once; nothing is
// allocated, as the test runs for every vertex of every piece of a
// polygon crossing.
long double WindingAngle(std::span<const TPoint2D> v, const TPoint2D& p)
{
    long double sum = 0;
    const TSeenVertex first(v[0], p);
    TSeenVertex a = first;
    for (size_t i = 0; i < v.size(); ++i) {
        const TSeenVertex b = i + 1 == v.size() ? first : TSeenVertex(v[i + 1], p);
        const long double d = a.Dx * b.Dx + a.Dy * b.Dy;
        const long double cross = a.Dx * b.Dy - b.Dx * a.Dy;
        const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        sum += s * ArcCos_s(d / (a.Length * b.Length));
        a = b;
    }
    return sum;
}

// The sorted parameters with values equal within the default tolerance
// merged into one.
std::vector<double> MergedParameters(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    std::vector<double> merged;
    for (double value : t)
        if (merged.empty() || !KVMath::SameValue(merged.back(), value))
            merged.push_back(value);
    return merged;
}

// The cached vertices of one polygon of MakePointsUnique.
struct TVertexCache
{
    TRef<IKVPointList> Points;
    std::vector<TRef<IKVPoint>> Objects;
    std::vector<TPoint2D> Coordinates;

    void Refresh(size_t m)
    {
        Objects[m] = Points->GetItem(static_cast<int32_t>(m));
        Coordinates[m] = AsPoint2D(Objects[m].get());
    }
};

bool SameWithin(const TPoint2D& p, const TPoint2D& q, double eps)
{
    return TFloatHelper::SameValue(p.X, q.X, eps) && TFloatHelper::SameValue(p.Y, q.Y, eps);
}

} // namespace

TRef<IKVLineList> TKVPolygonHelper::GetLinesOfPolygons(IKVPolygonList* polygons)
{
    TRef<IKVLineList> lines(MakeCounted<TKVLineList>());
    for (const TRef<IKVPolygon>& polygon : polygons->ToArray()) {
        const std::vector<TRef<IKVPoint>> p = polygon->GetPoints()->ToArray();
        for (size_t i = 0; i < p.size(); ++i)
            lines->AddNew(p[i].get(), p[(i + 1) % p.size()].get(), true);
    }
    return lines;
}

TRef<IKVPointList> TKVPolygonHelper::GetLineCrosses(IKVLineList* lines, bool isIncludeBounds, bool isInfinite)
{
    TRef<IKVPointList> crosses(MakeCounted<TKVPointList>());
    const std::vector<TRef<IKVLine>> l = lines->ToArray();
    for (size_t i = 0; i < l.size(); ++i)
        for (size_t j = i + 1; j < l.size(); ++j) {
            TRef<IKVPoint> x =
                PointHelper->GetCross(l[i]->GetPoint1().get(), l[i]->GetPoint2().get(), l[j]->GetPoint1().get(),
                                      l[j]->GetPoint2().get(), isIncludeBounds, isInfinite, 0);
            if (x && crosses->IndexOfEqual(x.get()) == -1)
                crosses->Add(x);
        }
    return crosses;
}

TRef<IKVPolygonList> TKVPolygonHelper::CrossPolygons(IKVPolygonList* sourcePolygons, IKVLineList* addLines, double eps)
{
    TPolygonCrossSolver solver;
    solver.SetEps(eps);
    return solver.Solve(sourcePolygons, addLines);
}

bool KVPointInPolygon::IsPointIn(std::span<const TPoint2D> v, const TPoint2D& p, bool canBeOnBound, double eps)
{
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    if (!BoundOf(v, xMin, yMin, xMax, yMax))
        return false;
    if (!TFloatHelper::SmartInRange(p.X, xMin, xMax, true, eps) ||
        !TFloatHelper::SmartInRange(p.Y, yMin, yMax, true, eps))
        return false;
    for (const TPoint2D& vertex : v)
        if (IsValid(vertex) && KVMath::SameValue(p.X, vertex.X, eps) && KVMath::SameValue(p.Y, vertex.Y, eps))
            return canBeOnBound;
    if (!std::all_of(v.begin(), v.end(), IsValid))
        return false;
    // A point on the bound is decided by canBeOnBound alone: the winding
    // angle, by far the dearest part, is summed only for the others.
    if (IsOnBound(v, p, eps))
        return canBeOnBound;
    const long double sum = WindingAngle(v, p);
    const long double epsW = KVMath::IsZero(eps) ? KDefaultWindingEps : static_cast<long double>(eps);
    const long double fullTurn = 2 * std::numbers::pi_v<long double>;
    return KVMath::SameValue(sum, fullTurn, epsW) || KVMath::SameValue(sum, -fullTurn, epsW);
}

bool KVPointInPolygon::IsPolygonIn(std::span<const TPoint2D> outline, std::span<const TPoint2D> polygon, double eps)
{
    if (polygon.empty())
        return false;
    for (const TPoint2D& p : polygon)
        if (!IsPointIn(outline, p, true, eps))
            return false;
    for (size_t i = 0; i < polygon.size(); ++i)
        if (!IsPointIn(outline, (polygon[i] + polygon[i + 1 == polygon.size() ? 0 : i + 1]) * 0.5, true, eps))
            return false;
    return true;
}

bool TKVPolygonHelper::IsPointInPolygon(IKVPointList* points, double x, double y, bool canBeOnBound, double eps)
{
    if (!points)
        return false;
    // The points are read once: this test runs for every node of a mesh.
    return KVPointInPolygon::IsPointIn(CoordinatesOf(points), {x, y}, canBeOnBound, eps);
}

bool TKVPolygonHelper::IsPointInPolygon(IKVPointList* points, IKVPoint* point, bool canBeOnBound, double eps)
{
    return IsPointInPolygon(points, point->GetX(), point->GetY(), canBeOnBound, eps);
}

bool TKVPolygonHelper::IsPointInPolygonBound(IKVPointList* points, double x, double y, double eps)
{
    return IsOnBound(CoordinatesOf(points), {x, y}, eps);
}

bool TKVPolygonHelper::IsPointInPolygonBound(IKVPointList* points, IKVPoint* point, double eps)
{
    return IsPointInPolygonBound(points, point->GetX(), point->GetY(), eps);
}

double TKVPolygonHelper::GetMinDistToPolygon(IKVPointList* points, double x, double y)
{
    if (!points || points->GetCount() == 0)
        return KNaN;
    if (points->GetCount() == 1) {
        TRef<IKVPoint> p = points->GetItem(0);
        return std::hypot(p->GetX() - x, p->GetY() - y);
    }
    TRef<IKVLineList> lines = PointHelper->GetLinesOfPolyline(points);
    double px = KNaN, py = KNaN;
    if (!PointHelper->GetNearestLine(lines.get(), x, y, px, py))
        return KNaN;
    return std::hypot(px - x, py - y);
}

// Vertex k of polygon i, in order, takes the place of every vertex equal to
// it within eps in polygon i and the polygons after it; a vertex so
// replaced has the coordinates of its replacement from then on. The point
// grid offers the candidates, so the result is that of comparing every pair
// in this order.
void TKVPolygonHelper::MakePointsUnique(IKVPolygonList* polygons, double eps)
{
    std::vector<TVertexCache> cache;
    double maxAbs = 0;
    for (const TRef<IKVPolygon>& polygon : polygons->ToArray()) {
        TRef<IKVPointList> points = polygon->GetPoints();
        std::vector<TRef<IKVPoint>> objects = points->ToArray();
        std::vector<TPoint2D> coordinates;
        for (const TRef<IKVPoint>& p : objects) {
            coordinates.push_back(AsPoint2D(p.get()));
            if (std::isfinite(coordinates.back().X) && std::isfinite(coordinates.back().Y))
                maxAbs = std::max({maxAbs, std::fabs(coordinates.back().X), std::fabs(coordinates.back().Y)});
        }
        cache.push_back({points, std::move(objects), std::move(coordinates)});
    }
    // A vertex's place: its polygon and its position there.
    using TPlace = std::pair<size_t, size_t>;
    TPointGrid<TPlace> grid(TPointGrid<TPlace>::CellWidthFor(eps, maxAbs));
    for (size_t j = 0; j < cache.size(); ++j)
        for (size_t m = 0; m < cache[j].Coordinates.size(); ++m)
            grid.Add(cache[j].Coordinates[m], {j, m});
    std::vector<TPlace> replaced;
    for (size_t i = 0; i < cache.size(); ++i)
        for (size_t k = 0; k < cache[i].Objects.size(); ++k) {
            const TRef<IKVPoint> p = cache[i].Objects[k];
            const TPoint2D at = cache[i].Coordinates[k];
            replaced.clear();
            grid.ForEachNear(at, [&](const TPlace& place) {
                const auto [j, m] = place;
                if (j >= i && p != cache[j].Objects[m] && SameWithin(at, cache[j].Coordinates[m], eps))
                    replaced.push_back(place);
            });
            for (const auto& [j, m] : replaced) {
                grid.Remove(cache[j].Coordinates[m], {j, m});
                cache[j].Points->SetItem(static_cast<int32_t>(m), p);
                cache[j].Refresh(m);
                grid.Add(cache[j].Coordinates[m], {j, m});
            }
        }
    for (const TVertexCache& c : cache)
        PointHelper->DeleteNeighborDuplicates(c.Points.get());
    DeleteWrongPolygons(polygons);
}

void TKVPolygonHelper::DeleteWrongPolygons(IKVPolygonList* polygons)
{
    for (int32_t i = polygons->GetCount() - 1; i >= 0; --i)
        if (polygons->GetItem(i)->GetPoints()->GetCount() < 3)
            polygons->Delete(i);
}

double TKVPolygonHelper::DistanceTo(double x1, double y1, double x2, double y2, double x, double y)
{
    const double length = std::hypot(x1 - x2, y1 - y2);
    if (KVMath::IsZero(length))
        return std::hypot(x1 - x, y1 - y);
    // Measured from the first point, so that coordinates far from the origin
    // keep their precision.
    return std::fabs((y2 - y1) * (x - x1) - (x2 - x1) * (y - y1)) / length;
}

double TKVPolygonHelper::DistanceTo(IKVPointList* points, double x, double y)
{
    const std::vector<TPoint2D> v = CoordinatesOf(points);
    double result = KInfinity;
    for (size_t i = 0; i < v.size(); ++i) {
        const TPoint2D& a = v[i];
        const TPoint2D& b = v[(i + 1) % v.size()];
        result = std::min(result, DistanceTo(a.X, a.Y, b.X, b.Y, x, y));
    }
    return result;
}

TRef<IKVLine1DList> TKVPolygonHelper::ProjectPolygonOnLine(IKVPolygon* polygon, IKVLine* line)
{
    TRef<IKVLine1DList> result(MakeCounted<TKVLine1DList>());
    const TPoint2D p1 = AsPoint2D(line->GetPoint1().get());
    const TPoint2D p2 = AsPoint2D(line->GetPoint2().get());
    const double length = (p2 - p1).Length();
    if (KVMath::IsZero(length)) {
        result->AddNew(0, 1);
        return result;
    }
    // Every place where the line may enter or leave the polygon; a crossing
    // at a vertex is found once for each side that meets there.
    std::vector<double> t{0, 1};
    const std::vector<TPoint2D> v = CoordinatesOf(polygon->GetPoints().get());
    for (size_t i = 0; i < v.size(); ++i) {
        const TPoint2D& a = v[i];
        const TPoint2D& b = v[(i + 1) % v.size()];
        if (TRef<IKVPoint> x = PointHelper->GetCross(p1.X, p1.Y, p2.X, p2.Y, a.X, a.Y, b.X, b.Y, false, false, 0))
            t.push_back((AsPoint2D(x.get()) - p1).Length() / length);
    }
    t = MergedParameters(std::move(t));
    // Keep each gap whose midpoint lies in the polygon, joining neighbours.
    double start = KNaN;
    for (size_t k = 0; k + 1 < t.size(); ++k) {
        const TPoint2D mid = p1 + (p2 - p1) * ((t[k] + t[k + 1]) / 2);
        const bool inside = polygon->IsContainPoint(mid.X, mid.Y, true, 0);
        if (inside && std::isnan(start))
            start = t[k];
        if (!inside && !std::isnan(start)) {
            result->AddNew(start, t[k]);
            start = KNaN;
        }
    }
    if (!std::isnan(start))
        result->AddNew(start, t.back());
    return result->GetCount() > 0 ? result : nullptr;
}

TRef<IKVPolygonList> TKVPolygonHelper::GetContours(IKVPolygonList* polygons)
{
    TPolygonContourSolver solver;
    return solver.Solve(polygons);
}

bool TKVPolygonHelper::GetPolygonNearestOrthoPoints(IKVPolygon* polygon, double sourceX, double sourceY, double& horX,
                                                    double& horY, double& vertX, double& vertY)
{
    horX = horY = vertX = vertY = KNaN;
    if (!polygon)
        return false;
    const std::vector<TPoint2D> v = CoordinatesOf(polygon->GetPoints().get());
    const TPoint2D* hor = nullptr;
    const TPoint2D* vert = nullptr;
    double bestDx = KInfinity, bestDy = KInfinity;
    for (const TPoint2D& p : v) {
        const double dx = std::fabs(sourceX - p.X);
        const double dy = std::fabs(sourceY - p.Y);
        if (CompareValue(dx, bestDx) < 0) {
            bestDx = dx;
            vert = &p;
        }
        if (CompareValue(dy, bestDy) < 0) {
            bestDy = dy;
            hor = &p;
        }
    }
    if (!hor && !vert)
        return false;
    if (hor) {
        horX = hor->X;
        horY = hor->Y;
    }
    if (vert) {
        vertX = vert->X;
        vertY = vert->Y;
    }
    return true;
}

bool TKVPolygonHelper::FlattenPolygons(IKVPolygon* polygon1, IKVPolygon* polygon2, TRef<IKVPolygon>& resPolygon1,
                                       TRef<IKVPolygon>& resPolygon2)
{
    resPolygon1 = nullptr;
    resPolygon2 = nullptr;
    auto countInside = [this](IKVPolygon* of, IKVPolygon* in) {
        int32_t count = 0;
        TRef<IKVPointList> area = in->GetPoints();
        for (const TRef<IKVPoint>& p : of->GetPoints()->ToArray())
            count += IsPointInPolygon(area.get(), p.get(), true, 0) ? 1 : 0;
        return count;
    };
    const int32_t inside1 = countInside(polygon1, polygon2);
    const int32_t inside2 = countInside(polygon2, polygon1);
    if ((inside1 == 0) != (inside2 == 0))
        throw ECEInvalidValue(
            QStringLiteral("TKVPolygonHelper.FlattenPolygons: Length(Points1Indices), Length(Points2Indices)"));
    if (inside1 == 0)
        return false;
    if (inside1 == polygon1->GetPoints()->GetCount())
        resPolygon2 = TRef<IKVPolygon>(polygon2);
    else if (inside2 == polygon2->GetPoints()->GetCount())
        resPolygon1 = TRef<IKVPolygon>(polygon1);
    return true;
}
