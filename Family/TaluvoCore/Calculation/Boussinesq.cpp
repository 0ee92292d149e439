#include "Family/TaluvoCore/Calculation/Boussinesq.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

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

// s2 - s1 for s = y / sqrt(r^2 + y^2), without cancellation when both ends
// lie far along the same side (1 - |s| is formed directly there).
double SineDifference(double y1, double y2, double r2)
{
    const double rho1 = std::sqrt(r2 + y1 * y1), rho2 = std::sqrt(r2 + y2 * y2);
    if (y1 >= 0 && y2 >= 0)
        return r2 / (rho1 * (rho1 + y1)) - r2 / (rho2 * (rho2 + y2));
    if (y1 <= 0 && y2 <= 0)
        return r2 / (rho2 * (rho2 - y2)) - r2 / (rho1 * (rho1 - y1));
    return y2 / rho2 - y1 / rho1;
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
    const double ax = a.X - x, ay = a.Y - y, ex = b.X - a.X, ey = b.Y - a.Y;
    const double len = std::hypot(ex, ey);
    if (!(len > MinEdgeLength))
        return 0;
    const double tx = ex / len, ty = ey / len;
    const double d = ax * ty - ay * tx;
    const double y1 = ax * tx + ay * ty, y2 = y1 + len;
    const double r2 = d * d + z * z;
    const double g = (qb - qa) / len, c0 = qa - g * y1;
    const double s1 = y1 / std::sqrt(r2 + y1 * y1), s2 = y2 / std::sqrt(r2 + y2 * y2);
    const double uniform = SineDifference(y1, y2, r2) * (3 - s1 * s1 - s1 * s2 - s2 * s2) / (r2 * r2);
    const double rho1 = std::sqrt(r2 + y1 * y1), rho2 = std::sqrt(r2 + y2 * y2);
    const double linear = 1 / (rho1 * rho1 * rho1) - 1 / (rho2 * rho2 * rho2);
    return z * z * z * (c0 * uniform + g * linear) / TwoPi;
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
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        const TPoint2 p = ring[i], next = ring[(i + 1) % n];
        if (area2 > 0)
            FEdges.push_back({p, next, weight});
        else
            FEdges.push_back({next, p, weight});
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
    for (const TEdge& edge : FEdges)
        if (PrepareEdge(edge.P1, edge.P2, edge.Weight, x, y, e))
            prepared.push_back(e);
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

double TEdgeField::Stress(double x, double y, double z) const
{
    std::vector<TPrepared> prepared;
    Prepare(x, y, prepared);
    double sigma = 0;
    AddStress(prepared, {&z, 1}, {&sigma, 1});
    return sigma;
}

} // namespace TaluvoCalc
