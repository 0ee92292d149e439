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

// A plate meshed to many triangles starts from a lattice of equilateral
// triangles of the mesh's density, its nodes inserted at once: refining a
// coarse triangulation one node at a time is the slowest step of a large
// plate's scheme (two thirds of it at 200 000 triangles), while the
// lattice leaves the refinement only the triangles at the plate's edges,
// loads and piles. Smaller plates are refined as before.
constexpr double LatticeFrom = 30'000; // triangles expected

// The triangles the size bound gives (see IsTooFine).
double ExpectedTriangles(double area, double side) { return 2.1 * area / (std::sqrt(3.0) / 4 * side * side); }

// The lattice's spacing: as many triangles as the refinement alone gives.
double LatticeSpacing(double side) { return side / std::sqrt(2.1); }

// The segment p -> q in equal pieces no longer than spacing, each given to
// piece(from, to) in order. Only a segment along an axis is cut: the
// points between the ends of any other are off its line by their rounding,
// and the refinement, given such pieces as constraints, made faces of no
// area whose circumcentres are not numbers (a round plate of 40 000
// triangles never finished); it cuts those edges itself.
template <class TPiece> void Subdivide(TPoint2 p, TPoint2 q, double spacing, TPiece piece)
{
    const bool alongAxis = p.X == q.X || p.Y == q.Y;
    const auto count =
        alongAxis ? std::max<int64_t>(1, static_cast<int64_t>(std::ceil(std::hypot(q.X - p.X, q.Y - p.Y) / spacing)))
                  : int64_t{1};
    const auto at = [&](int64_t k) {
        if (k == 0)
            return p;
        if (k == count)
            return q;
        const double t = static_cast<double>(k) / static_cast<double>(count);
        return TPoint2{p.X + t * (q.X - p.X), p.Y + t * (q.Y - p.Y)};
    };
    for (int64_t k = 0; k < count; ++k)
        piece(at(k), at(k + 1));
}

// The lattice inside the rings, without the nodes nearer than 0.8 of a
// spacing (a row's height) to an edge of the rings, a constraint or a
// point: there the edges' pieces and the refinement place theirs.
std::vector<TPoint2> LatticeNodes(const std::vector<std::vector<TPoint2>>& rings, const std::vector<TSegment>& segments,
                                  const std::vector<TPoint2>& points, double side)
{
    const double a = LatticeSpacing(side), h = a * std::sqrt(3.0) / 2, clearance = 0.8 * a;
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const TPoint2 p : rings[0]) {
        x0 = std::min(x0, p.X), y0 = std::min(y0, p.Y);
        x1 = std::max(x1, p.X), y1 = std::max(y1, p.Y);
    }
    const auto rows = static_cast<int64_t>(std::ceil((y1 - y0) / h));
    const auto columns = static_cast<int64_t>(std::ceil((x1 - x0) / a)) + 1;
    // A plate that fills little of its bounding box (a long strip across
    // the axes) is refined as a small one is: the lattice's flags over the
    // box would cost more than they save.
    if (static_cast<double>(rows) * static_cast<double>(columns) > 4 * DomainArea(rings) / (a * h) + 1e6)
        return {};
    // Row j at y0 + (j + 1/2) h, its node i at x0 + (i + 1/4) a, every
    // other row shifted by half a spacing.
    const auto x = [&](int64_t i, int64_t j) { return x0 + (static_cast<double>(i) + (j % 2 ? 0.75 : 0.25)) * a; };
    const auto y = [&](int64_t j) { return y0 + (static_cast<double>(j) + 0.5) * h; };
    std::vector<char> kept(static_cast<size_t>(rows * columns), 0);

    // Inside the rings: each row between its crossings with their edges.
    std::vector<double> crossings;
    for (int64_t j = 0; j < rows; ++j) {
        const double yj = y(j);
        crossings.clear();
        for (const auto& ring : rings)
            for (size_t k = 0, l = ring.size() - 1; k < ring.size(); l = k++) {
                const TPoint2 p = ring[k], q = ring[l];
                if ((p.Y > yj) != (q.Y > yj))
                    crossings.push_back((q.X - p.X) * (yj - p.Y) / (q.Y - p.Y) + p.X);
            }
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2)
            for (auto i = std::max<int64_t>(0, static_cast<int64_t>(std::floor((crossings[k] - x0) / a)) - 1);
                 i < columns && x(i, j) < crossings[k + 1]; ++i)
                if (x(i, j) > crossings[k])
                    kept[static_cast<size_t>(j * columns + i)] = 1;
    }

    // Away from every edge, constraint and point: the nodes near points
    // along each segment, a quarter of a spacing apart, are looked at.
    const auto clear = [&](TPoint2 a1, TPoint2 b1) {
        const double dx = b1.X - a1.X, dy = b1.Y - a1.Y, length2 = dx * dx + dy * dy;
        const auto steps = static_cast<int64_t>(std::ceil(std::sqrt(length2) / (a / 4)));
        for (int64_t step = 0; step <= steps; ++step) {
            const double t = steps > 0 ? static_cast<double>(step) / static_cast<double>(steps) : 0.0;
            const double px = a1.X + t * dx, py = a1.Y + t * dy;
            const auto jFirst = std::max<int64_t>(0, static_cast<int64_t>(std::floor((py - clearance - y0) / h)) - 1);
            const auto jLast = std::min(rows - 1, static_cast<int64_t>(std::ceil((py + clearance - y0) / h)) + 1);
            for (int64_t j = jFirst; j <= jLast; ++j) {
                const auto iFirst =
                    std::max<int64_t>(0, static_cast<int64_t>(std::floor((px - clearance - x0) / a)) - 1);
                const auto iLast =
                    std::min(columns - 1, static_cast<int64_t>(std::ceil((px + clearance - x0) / a)) + 1);
                for (int64_t i = iFirst; i <= iLast; ++i) {
                    char& node = kept[static_cast<size_t>(j * columns + i)];
                    if (!node)
                        continue;
                    const double ex = x(i, j) - a1.X, ey = y(j) - a1.Y;
                    const double u = length2 > 0 ? std::clamp((ex * dx + ey * dy) / length2, 0.0, 1.0) : 0.0;
                    if (std::hypot(ex - u * dx, ey - u * dy) < clearance)
                        node = 0;
                }
            }
        }
    };
    for (const auto& ring : rings)
        for (size_t k = 0; k < ring.size(); ++k)
            clear(ring[k], ring[(k + 1) % ring.size()]);
    for (const TSegment& segment : segments)
        clear(segment[0], segment[1]);
    for (const TPoint2 p : points)
        clear(p, p);

    std::vector<TPoint2> nodes;
    for (int64_t j = 0; j < rows; ++j)
        for (int64_t i = 0; i < columns; ++i)
            if (kept[static_cast<size_t>(j * columns + i)])
                nodes.push_back({x(i, j), y(j)});
    return nodes;
}

// The constrained mesh, from a lattice where the plate is meshed finely.
void ConstrainedMesh(const std::vector<std::vector<TPoint2>>& rings, const std::vector<TSegment>& segments,
                     const std::vector<TPoint2>& points, double area, double side, TMesh& mesh)
{
    const std::vector<TPoint2> lattice = ExpectedTriangles(area, side) >= LatticeFrom
                                             ? LatticeNodes(rings, segments, points, side)
                                             : std::vector<TPoint2>{};
    if (lattice.empty()) {
        MesherDetail::ConstrainedMesh(rings, rings, segments, points, lattice, side, mesh);
        return;
    }
    // The edges and constraints in pieces of the lattice's spacing, so that
    // the triangles between them and the lattice are near equilateral too.
    const double spacing = LatticeSpacing(side);
    std::vector<std::vector<TPoint2>> fineRings;
    for (const auto& ring : rings) {
        std::vector<TPoint2>& fine = fineRings.emplace_back();
        for (size_t k = 0; k < ring.size(); ++k)
            Subdivide(ring[k], ring[(k + 1) % ring.size()], spacing, [&](TPoint2 p, TPoint2) { fine.push_back(p); });
    }
    std::vector<TSegment> fineSegments;
    for (const TSegment& segment : segments)
        Subdivide(segment[0], segment[1], spacing, [&](TPoint2 p, TPoint2 q) { fineSegments.push_back({p, q}); });
    MesherDetail::ConstrainedMesh(rings, fineRings, fineSegments, points, lattice, side, mesh);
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
    ConstrainedMesh(rings, segments, points, area, side, mesh);
    if (!bySide && !mesh.Triangles.empty()) {
        const double ratio = static_cast<double>(mesh.Triangles.size()) / input.ApproxCount;
        if (const double corrected = side * std::sqrt(ratio); std::fabs(ratio - 1) > 0.2 && !IsTooFine(area, corrected))
            ConstrainedMesh(rings, segments, points, area, corrected, mesh);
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

TEdgesByNode EdgesByLowerNode(const TMesh& mesh)
{
    const size_t n = mesh.Nodes.size();
    TEdgesByNode edges;
    edges.Start.assign(n + 1, 0);
    for (const TTriangle& t : mesh.Triangles)
        for (size_t e = 0; e < 3; ++e)
            ++edges.Start[static_cast<size_t>(std::min(t[e], t[(e + 1) % 3])) + 1];
    for (size_t i = 0; i < n; ++i)
        edges.Start[i + 1] += edges.Start[i];
    edges.Higher.resize(static_cast<size_t>(edges.Start[n]));
    std::vector<int32_t> end(edges.Start.begin(), edges.Start.end() - 1);
    for (const TTriangle& t : mesh.Triangles)
        for (size_t e = 0; e < 3; ++e)
            edges.Higher[static_cast<size_t>(end[static_cast<size_t>(std::min(t[e], t[(e + 1) % 3]))]++)] =
                std::max(t[e], t[(e + 1) % 3]);
    return edges;
}

} // namespace TaluvoCalc
