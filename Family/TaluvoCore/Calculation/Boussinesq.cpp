#include "Family/TaluvoCore/Calculation/Boussinesq.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace TaluvoCalc {

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

// A point closer than this to an edge's line (relative to the edge length,
// with an absolute floor for survey coordinates, whose last bit is about
// 1e-9 m) lies on that line: the edge's triangle is degenerate and
// contributes nothing at z > 0.
constexpr double OnLineRelative = 1e-9;
constexpr double OnLineAbsolute = 1e-8;
constexpr double MinEdgeLength = 1e-9;

// Edge data of the directed edge p1 -> p2 seen from the point (x, y);
// false when the edge has no length or its line passes through the point.
// Coordinates are shifted to the point first, so survey coordinates keep
// their precision.
bool PrepareEdge(TPoint2 p1, TPoint2 p2, double weight, double x, double y, TEdgeField::TPrepared& out)
{
    const double x1 = p1.X - x, y1 = p1.Y - y, x2 = p2.X - x, y2 = p2.Y - y;
    const double ex = x2 - x1, ey = y2 - y1, len = std::hypot(ex, ey);
    if (!(len > MinEdgeLength))
        return false;
    const double tx = ex / len, ty = ey / len;
    const double a = x1 * ty - y1 * tx; // > 0: the point is left of the edge
    if (std::fabs(a) <= std::max(OnLineRelative * len, OnLineAbsolute))
        return false;
    out.A = std::fabs(a);
    out.B1 = x1 * tx + y1 * ty;
    out.B2 = x2 * tx + y2 * ty;
    out.Weight = a > 0 ? weight : -weight;
    // atan2(B2, A) - atan2(B1, A) as one angle: the argument of
    // (A + i B2)(A - i B1).
    out.Angle = std::atan2(out.A * (out.B2 - out.B1), out.A * out.A + out.B1 * out.B2);
    return true;
}

// G(A, B2, z) - G(A, B1, z) of the right-triangle integral, times the
// edge's weight / 2 pi:
//   G(a, b, z) = atan2(b, a) - atan(z b / (a R)) + a b z / ((a^2 + z^2) R),
//   R = sqrt(a^2 + b^2 + z^2).
// The two middle terms are combined into one atan2 as above.
inline double EdgeTerm(const TEdgeField::TPrepared& e, double z)
{
    if (z == 0)
        return e.Weight * e.Angle / TwoPi;
    const double a2z2 = e.A * e.A + z * z;
    const double r1 = std::sqrt(a2z2 + e.B1 * e.B1), r2 = std::sqrt(a2z2 + e.B2 * e.B2);
    const double u1 = z * e.B1 / (e.A * r1), u2 = z * e.B2 / (e.A * r2);
    const double middle = std::atan2(u2 - u1, 1 + u1 * u2);
    const double last = e.A * z * (e.B2 / r2 - e.B1 / r1) / a2z2;
    return e.Weight * (e.Angle - middle + last) / TwoPi;
}

double SignedArea2(std::span<const TPoint2> ring)
{
    // Shifted to the first vertex for precision at survey coordinates.
    double area2 = 0;
    const TPoint2 o = ring[0];
    for (size_t i = 1; i + 1 < ring.size(); ++i)
        area2 += (ring[i].X - o.X) * (ring[i + 1].Y - o.Y) - (ring[i + 1].X - o.X) * (ring[i].Y - o.Y);
    return area2;
}

inline double CornerTerm(double dx, double dy, double z)
{
    if (dx == 0 || dy == 0)
        return 0;
    const double sign = (dx > 0) == (dy > 0) ? 1.0 : -1.0;
    return sign * RectangleCornerFactor(std::fabs(dx), std::fabs(dy), z);
}

// s2 - s1 for s = y / rho, rho = sqrt(r^2 + y^2), without cancellation when both ends
// lie far along the same side (1 - |s| is formed directly there).
double SineDifference(double y1, double y2, double r2, double rho1, double rho2)
{
    if (y1 >= 0 && y2 >= 0)
        return r2 / (rho1 * (rho1 + y1)) - r2 / (rho2 * (rho2 + y2));
    if (y1 <= 0 && y2 <= 0)
        return r2 / (rho2 * (rho2 - y2)) - r2 / (rho1 * (rho1 - y1));
    return y2 / rho2 - y1 / rho1;
}

// A ring of more vertices than this is not checked for simplicity: its
// edges are loose.
constexpr size_t MaxSimpleRingVertices = 256;

// Below this |argument| of a ring's product, its solid angle may lie near
// 0 or near 2 pi, which the argument cannot tell apart: the ring's edges
// are then summed one by one.
constexpr double WrapGuard = 1e-6;

double Cross(TPoint2 o, TPoint2 p, TPoint2 q) { return (p.X - o.X) * (q.Y - o.Y) - (p.Y - o.Y) * (q.X - o.X); }

// Whether the closed segments ab and cd may meet; collinear segments count
// as meeting (the test errs on the safe side).
bool SegmentsMeet(TPoint2 a, TPoint2 b, TPoint2 c, TPoint2 d)
{
    const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return !((d1 > 0 && d2 > 0) || (d1 < 0 && d2 < 0) || (d3 > 0 && d4 > 0) || (d3 < 0 && d4 < 0));
}

// A ring whose edges meet only at the shared vertices of neighbours, which
// do not fold back on each other: its solid angle seen from any point below
// its plane lies in [0, 2 pi). Coordinates are shifted to the first vertex.
bool IsSimpleRing(std::span<const TPoint2> ring)
{
    const size_t n = ring.size();
    if (n < 3 || n > MaxSimpleRingVertices)
        return false;
    std::vector<TPoint2> p(n);
    for (size_t i = 0; i < n; ++i)
        p[i] = {ring[i].X - ring[0].X, ring[i].Y - ring[0].Y};
    for (size_t i = 0; i < n; ++i) {
        const TPoint2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        if (a.X == b.X && a.Y == b.Y)
            return false;
        // Neighbours fold back when collinear and opposed.
        if (Cross(a, b, c) == 0 && (b.X - a.X) * (c.X - b.X) + (b.Y - a.Y) * (c.Y - b.Y) <= 0)
            return false;
        for (size_t k = i + 2; k < n; ++k) {
            if (i == 0 && k == n - 1)
                continue; // neighbours across the ring's start
            if (SegmentsMeet(a, b, p[k], p[(k + 1) % n]))
                return false;
        }
    }
    return true;
}

// The sum of a ring's edge terms at z > 0. Each edge end (A, B) contributes
// the angle T(B) = atan2(B, A) - atan2(z B, A R) = arg X(B),
//   X(B) = (A + i B)(A R - i z B) = A^2 R + z B^2 + i A B (R - z),
// whose real part is positive, so T(B2) - T(B1) = arg X(B2) conj(X(B1))
// without a branch; the side sign conjugates. The ring's angle terms add
// up to its solid angle, the argument of the product of its edges'
// factors, in [0, 2 pi). R, 1 / R and R - z = d^2 / (R + z) belong to the
// vertices and are shared by the two edges that meet there.
double RingTerm(const TEdgeField::TPreparedField& f, const TEdgeField::TPreparedField::TRing& ring, double z)
{
    const double z2 = z * z;
    struct TVertex
    {
        double R, InvR, RMinusZ;
    };
    const auto vertex = [&](size_t k) {
        const double d2 = f.D2[k];
        const double r = std::sqrt(d2 + z2), inv = 1 / (r * (r + z));
        return TVertex{r, (r + z) * inv, d2 * r * inv};
    };
    const TVertex first = vertex(ring.Begin);
    TVertex v1 = first;
    double pr = 1, pi = 0, algebraic = 0;
    uint32_t used = 0;
    for (uint32_t k = ring.Begin; k < ring.End; ++k) {
        const TVertex v2 = k + 1 == ring.End ? first : vertex(k + 1);
        const TEdgeField::TPrepared& e = f.Edges[k];
        if (e.Weight != 0) {
            const bool left = (e.Weight > 0) == (ring.Weight > 0);
            const double a2 = e.A * e.A;
            const double x1r = a2 * v1.R + z * e.B1 * e.B1, x1i = e.A * e.B1 * v1.RMinusZ;
            const double x2r = a2 * v2.R + z * e.B2 * e.B2, x2i = e.A * e.B2 * v2.RMinusZ;
            const double fr = x2r * x1r + x2i * x1i;
            const double fi = left ? x2i * x1r - x2r * x1i : x2r * x1i - x2i * x1r;
            const double nr = pr * fr - pi * fi;
            pi = pr * fi + pi * fr;
            pr = nr;
            const double last = e.A * z * (e.B2 * v2.InvR - e.B1 * v1.InvR) / (a2 + z2);
            algebraic += left ? last : -last;
            if ((++used & 3) == 0) { // an exact rescaling keeps the product in range
                const double size = std::fabs(pr) + std::fabs(pi);
                if (!(size > 1e-100 && size < 1e100)) {
                    const int scale = std::ilogb(size);
                    pr = std::scalbn(pr, -scale);
                    pi = std::scalbn(pi, -scale);
                }
            }
        }
        v1 = v2;
    }
    const double theta = std::isfinite(pr) && std::isfinite(pi) ? std::atan2(pi, pr) : 0.0;
    if (std::fabs(theta) > WrapGuard)
        return ring.Weight * ((theta < 0 ? theta + TwoPi : theta) + algebraic) / TwoPi;
    double sum = 0;
    for (uint32_t k = ring.Begin; k < ring.End; ++k)
        if (f.Edges[k].Weight != 0)
            sum += EdgeTerm(f.Edges[k], z);
    return sum;
}

// Coordinates alike as values (0 and -0 alike) have one key.
uint64_t CoordinateBits(double v) { return v == 0 ? 0 : std::bit_cast<uint64_t>(v); }

struct TPointKeyHash
{
    size_t operator()(const std::pair<uint64_t, uint64_t>& k) const
    {
        return std::hash<uint64_t>{}(k.first ^ (k.second + 0x9e3779b97f4a7c15ULL + (k.first << 6) + (k.first >> 2)));
    }
};

// Whether b lies on the straight run a -> b -> c (exactly, as far as the
// cross product tells, and between a and c).
bool IsStraight(TPoint2 a, TPoint2 b, TPoint2 c)
{
    const double ax = a.X - b.X, ay = a.Y - b.Y, cx = c.X - b.X, cy = c.Y - b.Y;
    return ax * cy - ay * cx == 0 && ax * cx + ay * cy < 0;
}

// The loop without its vertices inside straight runs; unchanged when it
// has no corner at all.
std::vector<TPoint2> Straightened(const std::vector<TPoint2>& loop)
{
    const size_t n = loop.size();
    size_t corner = n;
    for (size_t i = 0; i < n && corner == n; ++i)
        if (!IsStraight(loop[(i + n - 1) % n], loop[i], loop[(i + 1) % n]))
            corner = i;
    if (corner == n)
        return loop;
    std::vector<TPoint2> out = {loop[corner]};
    for (size_t k = 1; k < n; ++k) {
        const TPoint2 b = loop[(corner + k) % n], c = loop[(corner + k + 1) % n];
        if (!IsStraight(out.back(), b, c))
            out.push_back(b);
    }
    return out;
}

} // namespace

double PointLoadStress(double force, double dx, double dy, double z)
{
    if (!(z > 0))
        return 0;
    const double r2 = dx * dx + dy * dy + z * z;
    const double r = std::sqrt(r2);
    return 3 * force * z * z * z / (TwoPi * r2 * r2 * r);
}

double FlamantStress(double q, double x, double z)
{
    if (!(z > 0))
        return 0;
    const double r2 = x * x + z * z;
    return 2 * q * z * z * z / (std::numbers::pi * r2 * r2);
}

// Integral of the point-load kernel along the segment, with y the
// coordinate along the line from the foot of the perpendicular, d the plan
// offset and r^2 = d^2 + z^2, q(y) = c0 + g y:
//   sigma = (z^3 / 2 pi) { c0 (s2 - s1)(3 - s1^2 - s1 s2 - s2^2) / r^4
//                          + g (1 / rho1^3 - 1 / rho2^3) },
// s = y / rho, rho = sqrt(r^2 + y^2) (the F and F1 of the finite-segment
// formulas, with F(y) = (3 s - s^3) / (3 r^4)).
double LineLoadStress(TPoint2 a, TPoint2 b, double qa, double qb, double x, double y, double z)
{
    if (!(z > 0))
        return 0;
    return TLineLoadAtPoint(a, b, qa, qb, x, y).Stress(z);
}

TLineLoadAtPoint::TLineLoadAtPoint(TPoint2 a, TPoint2 b, double qa, double qb, double x, double y)
{
    const double ax = a.X - x, ay = a.Y - y, ex = b.X - a.X, ey = b.Y - a.Y;
    const double len = std::hypot(ex, ey);
    if (!(len > MinEdgeLength))
        return;
    const double tx = ex / len, ty = ey / len;
    const double d = ax * ty - ay * tx;
    FD2 = d * d;
    FY1 = ax * tx + ay * ty, FY2 = FY1 + len;
    FG = (qb - qa) / len, FC0 = qa - FG * FY1;
    FIsEmpty = false;
}

double TLineLoadAtPoint::Stress(double z) const
{
    if (!(z > 0) || FIsEmpty)
        return 0;
    const double r2 = FD2 + z * z;
    const double rho1 = std::sqrt(r2 + FY1 * FY1), rho2 = std::sqrt(r2 + FY2 * FY2);
    const double inv1 = 1 / rho1, inv2 = 1 / rho2;
    const double s1 = FY1 * inv1, s2 = FY2 * inv2;
    const double uniform = SineDifference(FY1, FY2, r2, rho1, rho2) * (3 - s1 * s1 - s1 * s2 - s2 * s2) / (r2 * r2);
    const double linear = inv1 * inv1 * inv1 - inv2 * inv2 * inv2;
    return z * z * z * (FC0 * uniform + FG * linear) / TwoPi;
}

double RectangleCornerFactor(double b, double l, double z)
{
    if (!(b > 0) || !(l > 0))
        return 0;
    const double r = std::sqrt(b * b + l * l + z * z);
    const double bl = b * l;
    return (std::atan2(bl, z * r) + bl * z / r * (1 / (b * b + z * z) + 1 / (l * l + z * z))) / TwoPi;
}

double RectangleStress(double x0, double y0, double x1, double y1, double q, double x, double y, double z)
{
    return q * (CornerTerm(x1 - x, y1 - y, z) - CornerTerm(x0 - x, y1 - y, z) - CornerTerm(x1 - x, y0 - y, z) +
                CornerTerm(x0 - x, y0 - y, z));
}

double PolygonStress(std::span<const TPoint2> polygon, double q, double x, double y, double z)
{
    if (polygon.size() < 3 || z < 0)
        return 0;
    const double orientation = SignedArea2(polygon) >= 0 ? 1.0 : -1.0;
    double sum = 0;
    TEdgeField::TPrepared e{};
    for (size_t i = 0; i < polygon.size(); ++i)
        if (PrepareEdge(polygon[i], polygon[(i + 1) % polygon.size()], orientation * q, x, y, e))
            sum += EdgeTerm(e, z);
    return sum;
}

double AlphaCircle(double xi)
{
    if (!(xi > 0))
        return 1;
    return 1 - std::pow(1 + 1 / (xi * xi), -1.5);
}

double AlphaRectangle(double xi, double eta)
{
    // b = 1, so z = xi / 2 and the quarter rectangle is 1/2 x eta/2.
    return 4 * RectangleCornerFactor(0.5, eta / 2, xi / 2);
}

double AlphaStrip(double xi) { return 2 / std::numbers::pi * (std::atan2(1.0, xi) + xi / (1 + xi * xi)); }

void TEdgeField::AddRing(std::span<const TPoint2> ring, double pressure, bool isHole)
{
    if (ring.size() < 3)
        return;
    const double area2 = SignedArea2(ring);
    if (area2 == 0)
        return;
    // Edges are kept counter-clockwise; a clockwise ring is walked backward.
    const double weight = isHole ? -pressure : pressure;
    std::vector<TPoint2> ccw(ring.begin(), ring.end());
    if (area2 < 0)
        std::reverse(ccw.begin(), ccw.end());
    const bool simple = weight != 0 && IsSimpleRing(ccw);
    std::vector<TEdge>& edges = simple ? FRingEdges : FEdges;
    const auto begin = static_cast<uint32_t>(edges.size());
    const size_t n = ccw.size();
    for (size_t i = 0; i < n; ++i)
        edges.push_back({ccw[i], ccw[(i + 1) % n], weight});
    if (simple)
        FRings.push_back({begin, static_cast<uint32_t>(edges.size()), weight});
}

void TEdgeField::AddRings(std::span<const TRingOf> rings)
{
    // The vertices by their coordinates; each ring as its vertices, walked
    // with its area on the left (an outer ring counter-clockwise, a hole
    // clockwise), so that a shared edge between areas of one pressure is met
    // once in each direction.
    std::unordered_map<std::pair<uint64_t, uint64_t>, uint32_t, TPointKeyHash> vertexOf;
    std::vector<TPoint2> vertices;
    std::vector<std::vector<uint32_t>> walks(rings.size());
    // The rings of each pressure: the group of a ring (none: added as it is).
    constexpr size_t NoGroup = static_cast<size_t>(-1);
    std::vector<size_t> groupOf(rings.size(), NoGroup);
    std::vector<double> groupPressure;
    std::unordered_map<uint64_t, size_t> groupByPressure;
    for (size_t r = 0; r < rings.size(); ++r) {
        const TRingOf& ring = rings[r];
        if (!std::isfinite(ring.Pressure) || ring.Pressure == 0 || ring.Points.size() < 3)
            continue;
        const double area2 = SignedArea2(ring.Points);
        if (area2 == 0)
            continue;
        const auto [group, added] = groupByPressure.emplace(CoordinateBits(ring.Pressure), groupPressure.size());
        if (added)
            groupPressure.push_back(ring.Pressure);
        groupOf[r] = group->second;
        std::vector<uint32_t>& walk = walks[r];
        for (const TPoint2 p : ring.Points) {
            const auto [it, isNew] = vertexOf.emplace(std::pair{CoordinateBits(p.X), CoordinateBits(p.Y)},
                                                      static_cast<uint32_t>(vertices.size()));
            if (isNew)
                vertices.push_back(p);
            walk.push_back(it->second);
        }
        if ((area2 < 0) != ring.IsHole)
            std::reverse(walk.begin(), walk.end());
    }
    // Per undirected edge of a group: its copies and their net direction
    // (+1 for each copy from its lower vertex to its higher one).
    struct TEdgeCount
    {
        int32_t Copies = 0;
        int32_t Net = 0;
        bool Emitted = false;
    };
    const auto edgeKey = [](size_t group, uint32_t a, uint32_t b) {
        return std::tuple{group, std::min(a, b), std::max(a, b)};
    };
    struct TEdgeKeyHash
    {
        size_t operator()(const std::tuple<size_t, uint32_t, uint32_t>& k) const
        {
            const uint64_t v = (static_cast<uint64_t>(std::get<1>(k)) << 32) | std::get<2>(k);
            return std::hash<uint64_t>{}(v ^ (std::get<0>(k) * 0x9e3779b97f4a7c15ULL));
        }
    };
    std::unordered_map<std::tuple<size_t, uint32_t, uint32_t>, TEdgeCount, TEdgeKeyHash> edges;
    const auto forEachEdge = [&](size_t r, auto&& visit) {
        const std::vector<uint32_t>& walk = walks[r];
        for (size_t i = 0; i < walk.size(); ++i) {
            const uint32_t a = walk[i], b = walk[(i + 1) % walk.size()];
            if (a != b)
                visit(a, b);
        }
    };
    for (size_t r = 0; r < rings.size(); ++r)
        if (groupOf[r] != NoGroup)
            forEachEdge(r, [&](uint32_t a, uint32_t b) {
                TEdgeCount& count = edges[edgeKey(groupOf[r], a, b)];
                ++count.Copies;
                count.Net += a < b ? 1 : -1;
            });
    // A ring that shares no edge is added as it is, in the rings' order;
    // the edges of the others are left to their group's graph.
    std::vector<std::vector<size_t>> shared(groupPressure.size());
    for (size_t r = 0; r < rings.size(); ++r) {
        bool alone = true;
        if (groupOf[r] != NoGroup)
            forEachEdge(r,
                        [&](uint32_t a, uint32_t b) { alone = alone && edges[edgeKey(groupOf[r], a, b)].Copies == 1; });
        if (alone)
            AddRing(rings[r].Points, rings[r].Pressure, rings[r].IsHole);
        else
            shared[groupOf[r]].push_back(r);
    }
    // Each group's edges that do not cancel, as a directed graph whose every
    // vertex has as many edges in as out, split into loops that pass each
    // vertex once: a walk that comes back to a vertex on it closes a loop.
    std::vector<int32_t> localOf(vertices.size(), -1);
    for (size_t g = 0; g < groupPressure.size(); ++g) {
        if (shared[g].empty())
            continue;
        std::vector<uint32_t> globalOf;
        std::vector<std::vector<uint32_t>> out;
        const auto local = [&](uint32_t v) {
            if (localOf[v] < 0) {
                localOf[v] = static_cast<int32_t>(globalOf.size());
                globalOf.push_back(v);
                out.emplace_back();
            }
            return static_cast<uint32_t>(localOf[v]);
        };
        for (const size_t r : shared[g])
            forEachEdge(r, [&](uint32_t a, uint32_t b) {
                TEdgeCount& count = edges[edgeKey(g, a, b)];
                if (count.Emitted || count.Net == 0)
                    return;
                count.Emitted = true;
                const uint32_t lo = local(std::min(a, b)), hi = local(std::max(a, b));
                for (int32_t k = 0; k < std::abs(count.Net); ++k)
                    (count.Net > 0 ? out[lo] : out[hi]).push_back(count.Net > 0 ? hi : lo);
            });
        for (const uint32_t v : globalOf)
            localOf[v] = -1;
        // Edges are taken from the back of each list.
        const double pressure = groupPressure[g];
        std::vector<int32_t> onPath(globalOf.size(), -1);
        std::vector<uint32_t> path;
        std::vector<TPoint2> loop;
        const auto addLoop = [&](std::span<const uint32_t> ids) {
            loop.clear();
            for (const uint32_t v : ids)
                loop.push_back(vertices[globalOf[v]]);
            loop = Straightened(loop);
            const double area2 = loop.size() >= 3 ? SignedArea2(loop) : 0.0;
            if (area2 != 0) {
                AddRing(loop, pressure, area2 < 0);
                return;
            }
            // No area (or a loop folded on itself): its edges one by one.
            for (size_t i = 0; i < loop.size(); ++i)
                FEdges.push_back({loop[i], loop[(i + 1) % loop.size()], pressure});
        };
        for (uint32_t start = 0; start < out.size(); ++start)
            while (!out[start].empty()) {
                path.assign(1, start);
                onPath[start] = 0;
                uint32_t at = start;
                while (!out[at].empty()) {
                    const uint32_t next = out[at].back();
                    out[at].pop_back();
                    if (onPath[next] < 0) {
                        onPath[next] = static_cast<int32_t>(path.size());
                        path.push_back(next);
                    } else {
                        const auto from = static_cast<size_t>(onPath[next]);
                        addLoop(std::span(path).subspan(from));
                        for (size_t i = from + 1; i < path.size(); ++i)
                            onPath[path[i]] = -1;
                        path.resize(from + 1);
                    }
                    at = next;
                }
                // Every vertex has as many edges in as out: the walk ends
                // where it started, every loop closed. Were it not, its
                // open edges would still count, one by one.
                for (size_t i = 0; i + 1 < path.size(); ++i)
                    FEdges.push_back({vertices[globalOf[path[i]]], vertices[globalOf[path[i + 1]]], pressure});
                for (const uint32_t v : path)
                    onPath[v] = -1;
            }
    }
}

void TEdgeField::AddTriangles(std::span<const TPoint2> nodes, std::span<const std::array<int32_t, 3>> triangles,
                              std::span<const double> pressures)
{
    // An edge a -> b of weight w is the edge b -> a of weight -w: each is
    // kept from its lower node to its higher one.
    std::unordered_map<uint64_t, size_t> index;
    index.reserve(triangles.size() * 2);
    const size_t first = FEdges.size();
    for (size_t t = 0; t < triangles.size(); ++t)
        for (size_t k = 0; k < 3; ++k) {
            const int32_t a = triangles[t][k], b = triangles[t][(k + 1) % 3];
            const int32_t lo = std::min(a, b), hi = std::max(a, b);
            const double weight = a < b ? pressures[t] : -pressures[t];
            const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(lo)) << 32) | static_cast<uint32_t>(hi);
            const auto [it, added] = index.emplace(key, FEdges.size());
            if (added)
                FEdges.push_back({nodes[static_cast<size_t>(lo)], nodes[static_cast<size_t>(hi)], weight});
            else
                FEdges[it->second].Weight += weight;
        }
    FEdges.erase(std::remove_if(FEdges.begin() + static_cast<std::ptrdiff_t>(first), FEdges.end(),
                                [](const TEdge& e) { return e.Weight == 0; }),
                 FEdges.end());
}

void TEdgeField::Prepare(double x, double y, std::vector<TPrepared>& prepared) const
{
    prepared.clear();
    TPrepared e{};
    for (const std::vector<TEdge>* edges : {&FRingEdges, &FEdges})
        for (const TEdge& edge : *edges)
            if (PrepareEdge(edge.P1, edge.P2, edge.Weight, x, y, e))
                prepared.push_back(e);
}

void TEdgeField::Prepare(double x, double y, TPreparedField& prepared) const
{
    prepared.Clear();
    for (const TRing& ring : FRings) {
        prepared.Rings.push_back({static_cast<uint32_t>(prepared.Edges.size()), 0, ring.Weight});
        for (uint32_t k = ring.Begin; k < ring.End; ++k) {
            const TEdge& edge = FRingEdges[k];
            TPrepared e{};
            if (!PrepareEdge(edge.P1, edge.P2, edge.Weight, x, y, e))
                e = {};
            prepared.Edges.push_back(e);
            const double dx = edge.P1.X - x, dy = edge.P1.Y - y;
            prepared.D2.push_back(dx * dx + dy * dy);
        }
        prepared.Rings.back().End = static_cast<uint32_t>(prepared.Edges.size());
    }
    prepared.LooseBegin = prepared.Edges.size();
    TPrepared e{};
    for (const TEdge& edge : FEdges)
        if (PrepareEdge(edge.P1, edge.P2, edge.Weight, x, y, e))
            prepared.Edges.push_back(e);
}

bool TEdgeField::PrepareEdge(TPoint2 p1, TPoint2 p2, double weight, double x, double y, TPrepared& out)
{
    return TaluvoCalc::PrepareEdge(p1, p2, weight, x, y, out);
}

void TEdgeField::AddStress(std::span<const TPrepared> prepared, std::span<const double> z, std::span<double> out)
{
    for (const TPrepared& e : prepared)
        for (size_t j = 0; j < z.size(); ++j)
            if (z[j] >= 0)
                out[j] += EdgeTerm(e, z[j]);
}

void TEdgeField::AddStress(const TPreparedField& prepared, std::span<const double> z, std::span<double> out)
{
    AddStress(std::span(prepared.Edges).subspan(prepared.LooseBegin), z, out);
    for (size_t j = 0; j < z.size(); ++j) {
        if (z[j] < 0)
            continue;
        double sum = 0;
        for (const TPreparedField::TRing& ring : prepared.Rings)
            if (z[j] == 0) {
                for (uint32_t k = ring.Begin; k < ring.End; ++k)
                    if (prepared.Edges[k].Weight != 0)
                        sum += EdgeTerm(prepared.Edges[k], 0);
            } else {
                sum += RingTerm(prepared, ring, z[j]);
            }
        out[j] += sum;
    }
}

double TEdgeField::Stress(double x, double y, double z) const
{
    if (z < 0)
        return 0;
    double sigma = 0;
    TPrepared e{};
    for (const std::vector<TEdge>* edges : {&FRingEdges, &FEdges})
        for (const TEdge& edge : *edges)
            if (PrepareEdge(edge.P1, edge.P2, edge.Weight, x, y, e))
                sigma += EdgeTerm(e, z);
    return sigma;
}

} // namespace TaluvoCalc
