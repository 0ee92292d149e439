#include "Family/TaluvoCore/Calculation/Mesher.h"

#include "Family/TaluvoCore/Calculation/MesherCgal.h"
#include "Family/TaluvoCore/Calculation/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TaluvoCalc {

using MesherDetail::TSegment;

namespace {

double RingArea(const std::vector<TPoint2>& ring)
{
    double area2 = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const TPoint2 a = ring[i], b = ring[(i + 1) % ring.size()];
        area2 += (a.X - ring[0].X) * (b.Y - ring[0].Y) - (b.X - ring[0].X) * (a.Y - ring[0].Y);
    }
    return std::fabs(area2) / 2;
}

double DomainArea(const std::vector<std::vector<TPoint2>>& rings)
{
    double area = RingArea(rings[0]);
    for (size_t i = 1; i < rings.size(); ++i)
        area -= RingArea(rings[i]);
    return area;
}

// Parameters t in (0, 1) where the segment a -> b crosses the ring edges.
void AddCrossings(TPoint2 a, TPoint2 b, const std::vector<TPoint2>& ring, std::vector<double>& ts)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    for (size_t i = 0; i < ring.size(); ++i) {
        const TPoint2 p = ring[i], q = ring[(i + 1) % ring.size()];
        const double ex = q.X - p.X, ey = q.Y - p.Y;
        const double denominator = dx * ey - dy * ex;
        if (denominator == 0)
            continue; // parallel: a shared stretch is cut by the neighbouring edges' crossings
        const double t = ((p.X - a.X) * ey - (p.Y - a.Y) * ex) / denominator;
        const double u = ((p.X - a.X) * dy - (p.Y - a.Y) * dx) / denominator;
        if (t > 0 && t < 1 && u >= 0 && u <= 1)
            ts.push_back(t);
    }
}

// Everything moved so that the first vertex is the origin: the mesher's
// constructions keep their precision at survey coordinates.
TPoint2 Shift(TPoint2 p, TPoint2 origin) { return {p.X - origin.X, p.Y - origin.Y}; }

// The pieces of the segment inside the rings.
void ClipSegment(TPoint2 a, TPoint2 b, const std::vector<std::vector<TPoint2>>& rings, std::vector<TSegment>& out)
{
    std::vector<double> ts = {0.0, 1.0};
    for (const auto& ring : rings)
        AddCrossings(a, b, ring, ts);
    std::sort(ts.begin(), ts.end());
    auto at = [&](double t) { return TPoint2{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)}; };
    for (size_t i = 0; i + 1 < ts.size(); ++i)
        if (ts[i + 1] > ts[i] && MesherDetail::InsideRings(rings, at((ts[i] + ts[i + 1]) / 2)))
            out.push_back({at(ts[i]), at(ts[i + 1])});
}

// Every constraint segment, shifted by origin like the rings, cut to them.
std::vector<TSegment> ClippedConstraints(const std::vector<TMeshConstraint>& constraints,
                                         const std::vector<std::vector<TPoint2>>& rings, TPoint2 origin)
{
    std::vector<TSegment> segments;
    for (const TMeshConstraint& c : constraints) {
        const size_t n = c.Points.size();
        const size_t count = c.IsClosed && n > 2 ? n : (n > 0 ? n - 1 : 0);
        for (size_t i = 0; i < count; ++i)
            ClipSegment(Shift(c.Points[i], origin), Shift(c.Points[(i + 1) % n], origin), rings, segments);
    }
    return segments;
}

std::vector<std::vector<TPoint2>> ShiftedRings(const std::vector<std::vector<TPoint2>>& rings, TPoint2 origin)
{
    std::vector<std::vector<TPoint2>> out;
    for (const auto& ring : rings) {
        out.emplace_back();
        for (const TPoint2 p : ring)
            out.back().push_back(Shift(p, origin));
    }
    return out;
}

// The points inside the rings or on their edges, shifted by origin like them.
std::vector<TPoint2> PointsOnPlate(const std::vector<TPoint2>& points, const std::vector<std::vector<TPoint2>>& rings,
                                   TPoint2 origin)
{
    double extent = 0;
    for (const auto& ring : rings)
        for (const TPoint2 p : ring)
            extent = std::max({extent, std::fabs(p.X), std::fabs(p.Y)});
    const double tolerance = 1e-9 * std::max(extent, 1.0);
    const auto onEdge = [&](TPoint2 p) {
        for (const auto& ring : rings)
            for (size_t i = 0; i < ring.size(); ++i) {
                const TPoint2 a = ring[i], b = ring[(i + 1) % ring.size()];
                const double ex = b.X - a.X, ey = b.Y - a.Y, length2 = ex * ex + ey * ey;
                const double t =
                    length2 > 0 ? std::clamp(((p.X - a.X) * ex + (p.Y - a.Y) * ey) / length2, 0.0, 1.0) : 0.0;
                if (std::hypot(p.X - a.X - t * ex, p.Y - a.Y - t * ey) <= tolerance)
                    return true;
            }
        return false;
    };
    std::vector<TPoint2> kept;
    for (const TPoint2 point : points) {
        const TPoint2 p = Shift(point, origin);
        if (MesherDetail::InsideRings(rings, p) || onEdge(p))
            kept.push_back(p);
    }
    return kept;
}

// The side of an equilateral triangle of the area per element.
double SideForCount(double area, double count) { return std::sqrt(4 * area / (std::sqrt(3.0) * count)); }

// A size bound s gives triangles with edges up to s, of about a third of
// the equilateral area on average, and half as many nodes as triangles.
bool IsTooFine(double area, double side)
{
    const double triangles = 3 * area / (std::sqrt(3.0) / 4 * side * side);
    return !(triangles / 2 <= MaxMeshNodes);
}

} // namespace

bool MesherDetail::InsideRings(const std::vector<std::vector<TPoint2>>& rings, TPoint2 p)
{
    bool inside = false;
    for (const auto& ring : rings)
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const TPoint2 a = ring[i], b = ring[j];
            if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < (b.X - a.X) * (p.Y - a.Y) / (b.Y - a.Y) + a.X)
                inside = !inside;
        }
    return inside;
}

TMeshStatus MeshPlate(const TMeshInput& input, TMesh& mesh)
{
    mesh.Nodes.clear();
    mesh.Triangles.clear();
    if (input.Rings.empty() || input.Rings[0].size() < 3 || !(RingArea(input.Rings[0]) > 0))
        return TMeshStatus::msNoArea;
    const double area = DomainArea(input.Rings);
    if (!(area > 0))
        return TMeshStatus::msNoArea;
    const bool bySide = input.SideSize > 0 && std::isfinite(input.SideSize);
    if (!bySide && input.ApproxCount <= 0)
        return TMeshStatus::msBadSize;
    // An approximate count is aimed at from the size bound that gives about
    // that many triangles (their mean area near half the equilateral one of
    // that side: 2.1 times as many, as measured on plates with and without
    // load edges). A mesh within a fifth of the aim stands; else the count
    // goes with 1 / side^2, and one correction lands near the aim.
    double side = bySide ? input.SideSize : SideForCount(area, input.ApproxCount / 2.1);
    if (IsTooFine(area, side))
        return TMeshStatus::msTooManyNodes;

    const TPoint2 origin = input.Rings[0][0];
    const auto rings = ShiftedRings(input.Rings, origin);
    const auto segments = ClippedConstraints(input.Constraints, rings, origin);
    const auto points = PointsOnPlate(input.Points, rings, origin);
    MesherDetail::ConstrainedMesh(rings, segments, points, side, mesh);
    if (!bySide && !mesh.Triangles.empty()) {
        const double ratio = static_cast<double>(mesh.Triangles.size()) / input.ApproxCount;
        if (const double corrected = side * std::sqrt(ratio); std::fabs(ratio - 1) > 0.2 && !IsTooFine(area, corrected))
            MesherDetail::ConstrainedMesh(rings, segments, points, corrected, mesh);
    }
    for (TPoint2& p : mesh.Nodes)
        p = {p.X + origin.X, p.Y + origin.Y};
    return TMeshStatus::msOk;
}

double OutlineWidth(std::span<const TPoint2> outline)
{
    const std::vector<TPoint2> hull = ConvexHull(std::vector<TPoint2>(outline.begin(), outline.end()));
    if (hull.size() < 3)
        return 0;
    double bestArea = std::numeric_limits<double>::infinity(), bestWidth = 0;
    for (size_t i = 0; i < hull.size(); ++i) {
        const TPoint2 a = hull[i], b = hull[(i + 1) % hull.size()];
        const double len = std::hypot(b.X - a.X, b.Y - a.Y);
        if (len == 0)
            continue;
        const double tx = (b.X - a.X) / len, ty = (b.Y - a.Y) / len;
        double minT = std::numeric_limits<double>::infinity(), maxT = -minT, maxN = 0;
        for (const TPoint2 p : hull) {
            const double t = (p.X - a.X) * tx + (p.Y - a.Y) * ty;
            minT = std::min(minT, t);
            maxT = std::max(maxT, t);
            maxN = std::max(maxN, std::fabs((p.X - a.X) * ty - (p.Y - a.Y) * tx));
        }
        const double w = maxT - minT;
        if (w * maxN < bestArea) {
            bestArea = w * maxN;
            bestWidth = std::min(w, maxN);
        }
    }
    return bestWidth;
}

} // namespace TaluvoCalc
