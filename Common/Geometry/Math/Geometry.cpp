/*
 * Implements the plane-geometry kernel. KVMath's tolerance comparisons underlie every other test
 * in the file. ClassifyByLine places a point against a directed line with an absolute tolerance of
 * 1e-10. TEdge::Intersect solves for crossings with a normal vector and uses ClassifyByLine to
 * tell parallel lines from collinear ones. NormalPointFrom builds a unit normal edge and
 * intersects it with the edge, and Distant and NormalDistant are built on it. Triangle areas,
 * barycentric coordinates and containment come from the 3 x 3 determinant with a row of ones,
 * supplied by TMatrixHelper.
 */
#include "Common/Geometry/Math/Geometry.h"

#include "Common/Geometry/Math/Matrix.h"
#include "Common/Unit_CommonExceptions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The failure value of NormalPointFrom and NormalDistant, and the coefficients of a degenerate
// triangle.
constexpr double KNaN = std::numeric_limits<double>::quiet_NaN();
// Absolute tolerance of the classification and of the parallel test.
constexpr double KLineEps = 1e-10;
constexpr double KDoubleResolution = 1e-12;
constexpr long double KExtendedResolution = 1e-16L;

template <typename F> bool SameValueOf(F a, F b, F eps, F resolution)
{
    // An eps of 0 picks a tolerance relative to the smaller magnitude, with a floor. Example for
    // double: a = 1e6 and b = 1e6 + 1e-7 give eps = 1e-6, so the two are the same. Near zero the
    // floor 1e-12 applies.
    if (eps == 0)
        eps = std::max(std::min(std::fabs(a), std::fabs(b)) * resolution, resolution);
    // A NaN operand makes the difference NaN, and NaN <= eps is false, so NaN equals nothing.
    return std::fabs(a - b) <= eps;
}

template <typename F> int CompareValueOf(F a, F b, F eps)
{
    if (KVMath::SameValue(a, b, eps))
        return 0;
    // When a NaN gets past SameValue, a < b is false, so the result is +1.
    return a < b ? -1 : 1;
}

// The determinant of the rows (1, 1, 1), (x1, x2, x3), (y1, y2, y3).
double Determinant3(const TPoint2D& p1, const TPoint2D& p2, const TPoint2D& p3)
{
    return TMatrixHelper::Determinant3(1, 1, 1, p1.X, p2.X, p3.X, p1.Y, p2.Y, p3.Y);
}

} // namespace

namespace KVMath {

bool SameValue(double a, double b, double eps) { return SameValueOf(a, b, eps, KDoubleResolution); }

bool SameValue(long double a, long double b, long double eps) { return SameValueOf(a, b, eps, KExtendedResolution); }

int CompareValue(double a, double b, double eps) { return CompareValueOf(a, b, eps); }

int CompareValue(long double a, long double b, long double eps) { return CompareValueOf(a, b, eps); }

// Unlike SameValue, the default here is an absolute 1e-12 and does not scale with a.
bool IsZero(double a, double eps) { return std::fabs(a) <= (eps == 0 ? KDoubleResolution : eps); }

} // namespace KVMath

using KVMath::CompareValue;
using KVMath::SameValue;

// ---------------------------------------------------------------- TPoint2D

TPoint2D TPoint2D::Rotate(double centerX, double centerY, double angle) const
{
    const double dx = X - centerX;
    const double dy = Y - centerY;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // The offset is turned by the transpose of the usual rotation, so with Y up a positive angle
    // turns clockwise. Example: (1, 0) about the origin by pi/2 gives c = 0 and s = 1, so the
    // result is (0, -1).
    return {centerX + c * dx + s * dy, centerY - s * dx + c * dy};
}

TPointByLinePosition TPoint2D::ClassifyByLine(double x0, double y0, double x1, double y1) const
{
    const TPoint2D a{x1 - x0, y1 - y0};
    const TPoint2D b{X - x0, Y - y0};
    // Cross product of the line direction and the offset of the point. It is positive when the
    // point lies counter-clockwise from the direction, which with Y up is the left side.
    const double sa = a.X * b.Y - b.X * a.Y;
    const int side = CompareValue(sa, 0.0, KLineEps);
    if (side > 0)
        return TPointByLinePosition::pblpLeft;
    if (side < 0)
        return TPointByLinePosition::pblpRight;
    // Collinear from here on. An opposite sign in either coordinate means the point lies before
    // the origin. Example: line (0, 0)->(2, 0) and point (-1, 0) give a.X * b.X = -2, so Behind.
    if (CompareValue(a.X * b.X, 0.0, KLineEps) < 0 || CompareValue(a.Y * b.Y, 0.0, KLineEps) < 0)
        return TPointByLinePosition::pblpBehind;
    // Farther from the origin than the line is long: (3, 0) against (0, 0)->(2, 0) is Beyond. For
    // a zero-length line, every collinear point more than 1e-10 from the origin lands here.
    if (CompareValue(a.Length(), b.Length(), KLineEps) < 0)
        return TPointByLinePosition::pblpBeyond;
    if (SameValue(x0, X, KLineEps) && SameValue(y0, Y, KLineEps))
        return TPointByLinePosition::pblpOrigin;
    if (SameValue(x1, X, KLineEps) && SameValue(y1, Y, KLineEps))
        return TPointByLinePosition::pblpDestination;
    // Example: (1, 0) against (0, 0)->(2, 0) gives sa = 0, a.X * b.X = 2 and |b| = 1 < 2. It is
    // neither end, so Between.
    return TPointByLinePosition::pblpBetween;
}

TPointByLinePosition TPoint2D::ClassifyByLine(const TPoint2D& point0, const TPoint2D& point1) const
{
    return ClassifyByLine(point0.X, point0.Y, point1.X, point1.Y);
}

TPointByLinePosition TPoint2D::ClassifyByLine(const TEdge& edge) const
{
    return ClassifyByLine(edge.First(), edge.Second());
}

double TPoint2D::Length() const { return std::sqrt(X * X + Y * Y); }

bool TPoint2D::IsEqual(double x, double y, double eps) const { return SameValue(X, x, eps) && SameValue(Y, y, eps); }

bool TPoint2D::IsEqual(const TPoint2D& point, double eps) const { return IsEqual(point.X, point.Y, eps); }

bool operator==(const TPoint2D& a, const TPoint2D& b) { return SameValue(a.X, b.X) && SameValue(a.Y, b.Y); }

bool operator>(const TPoint2D& a, const TPoint2D& b)
{
    return CompareValue(a.X, b.X) > 0 || (SameValue(a.X, b.X) && CompareValue(a.Y, b.Y) > 0);
}

bool operator<(const TPoint2D& a, const TPoint2D& b)
{
    return CompareValue(a.X, b.X) < 0 || (SameValue(a.X, b.X) && CompareValue(a.Y, b.Y) < 0);
}

// ------------------------------------------------------------------- TEdge

TEdge TEdge::Make(const TPoint2D& point1, const TPoint2D& point2)
{
    TEdge e;
    e.FPoint1 = point1;
    e.FPoint2 = point2;
    return e;
}

TEdge TEdge::Make(TPoint2DArray points, int32_t point1ID, int32_t point2ID)
{
    TEdge e;
    e.Points = std::move(points);
    e.Point1ID = point1ID;
    e.Point2ID = point2ID;
    return e;
}

// An ID of -1 selects the owned point. Any other ID indexes the shared array, which must then be
// set and long enough.
const TPoint2D& TEdge::First() const { return Point1ID == -1 ? FPoint1 : (*Points)[Point1ID]; }

const TPoint2D& TEdge::Second() const { return Point2ID == -1 ? FPoint2 : (*Points)[Point2ID]; }

TIntersectionType TEdge::Intersect(const TEdge& edge, double& t) const
{
    const TPoint2D& a = First();
    const TPoint2D& b = Second();
    const TPoint2D& c = edge.First();
    const TPoint2D& d = edge.Second();
    const TPoint2D n{(d - c).Y, -(d - c).X};
    // n is the direction of edge turned by 90 degrees, so the dot product with this edge's
    // direction vanishes when the two are parallel. The threshold is absolute, so very short edges
    // also fall below it.
    const double denom = n * (b - a);
    // A NaN denominator (an edge of zero length met by a NaN direction) is no
    // crossing either.
    if (!(std::fabs(denom) > KLineEps)) {
        // Only the first point of this edge is tested: off the other line means parallel, on it
        // means collinear.
        const TPointByLinePosition p = a.ClassifyByLine(c, d);
        const bool aside = p == TPointByLinePosition::pblpLeft || p == TPointByLinePosition::pblpRight;
        return aside ? TIntersectionType::itParallel : TIntersectionType::itCollinear;
    }
    // Solves n . (a + t(b - a) - c) = 0. Example: this edge (0, 0)->(2, 0) and the other edge (1,
    // -1)->(1, 1) give n = (2, 0), denom = 4 and n . (a - c) = -2, so t = 0.5. Any t outside 0..1
    // still counts as itSkew.
    t = -(n * (a - c)) / denom;
    return TIntersectionType::itSkew;
}

TEdge TEdge::Rotate90DegClockwise()
{
    const TPoint2D m = (First() + Second()) * 0.5;
    const TPoint2D v = Second() - First();
    // (v.Y, -v.X) is v turned clockwise with Y up. m and v are taken before the points are
    // overwritten, and the length is kept.
    const TPoint2D n{v.Y, -v.X};
    FPoint1 = m - 0.5 * n;
    FPoint2 = m + 0.5 * n;
    // The new positions are in FPoint1/FPoint2, so the IDs must stop pointing into Points.
    Point1ID = -1;
    Point2ID = -1;
    return *this;
}

TEdge TEdge::Flip()
{
    std::swap(Point1ID, Point2ID);
    std::swap(FPoint1, FPoint2);
    return *this;
}

TPoint2D TEdge::ParameterizedPoint(double t) const { return First() + t * (Second() - First()); }

TPoint2D TEdge::NormalPointFrom(const TPoint2D& point, double& t) const
{
    // A flipped edge turned clockwise points along the left normal of the original. Example:
    // direction (1, 0) becomes (-1, 0) and then (0, 1).
    TEdge normal = *this;
    normal.Flip();
    normal.Rotate90DegClockwise();
    const TPoint2D dir = normal.Second() - normal.First();
    const TPoint2D u = dir * (1.0 / dir.Length());
    // A unit-length probe, so the crossing parameter along it equals the signed distance along the
    // left normal. A zero-length edge gives a NaN unit vector and a NaN denominator in Intersect.
    const TEdge f = Make(point, point + u);
    if (f.Intersect(*this, t) != TIntersectionType::itSkew) {
        t = KNaN;
        return {KNaN, KNaN};
    }
    // Example: edge (0, 0)->(2, 0) and point (1, 3) give the probe (1, 3)->(1, 4) and t = -(-6) /
    // (-2) = -3. The foot is (1, 0), and the negative t marks the left side.
    return f.ParameterizedPoint(t);
}

TPoint2D TEdge::NormalPointFrom(const TPoint2D& point) const
{
    double t = 0;
    return NormalPointFrom(point, t);
}

double TEdge::Distant(const TPoint2D& point, bool isExceptionOnFail) const
{
    double t = 0;
    NormalPointFrom(point, t);
    // NaN arises only when Intersect did not report a crossing.
    if (std::isnan(t) && isExceptionOnFail)
        throw ECEInvalidValue(QStringLiteral("TEdge.Distant: F, E"));
    return t;
}

double TEdge::NormalDistant(const TPoint2D& point) const
{
    const TPoint2D foot = NormalPointFrom(point);
    // The foot already lies on the carrier line, so only its position along the segment is tested.
    switch (foot.ClassifyByLine(*this)) {
    case TPointByLinePosition::pblpBetween:
    case TPointByLinePosition::pblpOrigin:
    case TPointByLinePosition::pblpDestination:
        return (point - foot).Length();
    default:
        return KNaN;
    }
}

// The new edge always owns copies of the positions, even when this edge refers to a shared array.
TEdge TEdge::Reverse() const { return Make(Second(), First()); }

// Positions are compared with tolerance, not IDs, so edges in different arrays can be equal.
bool operator==(const TEdge& a, const TEdge& b) { return a.First() == b.First() && a.Second() == b.Second(); }

// --------------------------------------------------------------- TTriangle

TTriangle TTriangle::Make(TPoint2DArray points, int32_t point1ID, int32_t point2ID, int32_t point3ID)
{
    return {std::move(points), point1ID, point2ID, point3ID};
}

TTriangle TTriangle::Make(const TPoint2D& point1, const TPoint2D& point2, const TPoint2D& point3)
{
    // A fresh three-point array, so the IDs 0, 1 and 2 are valid.
    auto points = std::make_shared<const std::vector<TPoint2D>>(std::vector<TPoint2D>{point1, point2, point3});
    return {std::move(points), 0, 1, 2};
}

bool TTriangle::HasPointID(int32_t pointID) const
{
    return pointID == Point1ID || pointID == Point2ID || pointID == Point3ID;
}

double TTriangle::GetDeterminant() const { return Determinant3(P1(), P2(), P3()); }

double TTriangle::HeronArea() const
{
    const double a = (P2() - P3()).Length();
    const double b = (P1() - P3()).Length();
    const double c = (P1() - P2()).Length();
    const double s = (a + b + c) / 2;
    // Rounding can make the product of a flat triangle slightly negative.
    return std::sqrt(std::max(0.0, s * (s - a) * (s - b) * (s - c)));
}

bool TTriangle::GetGeometricParams(double& a, double& sx, double& sy, double& jxx, double& jxy, double& jyy) const
{
    a = HeronArea();
    const TPoint2D c = (P1() + P2() + P3()) * (1.0 / 3.0);
    // Sx is the moment about the X axis, so it takes the Y of the centroid; Sy takes X. The
    // inertias are those of the area lumped at the centroid, without the triangle's own term.
    sx = a * c.Y;
    sy = a * c.X;
    jxx = a * c.Y * c.Y;
    jxy = a * c.X * c.Y;
    jyy = a * c.X * c.X;
    return true;
}

bool TTriangle::GetGeometricParams(double& a, double& sx, double& sy) const
{
    double jxx = 0, jxy = 0, jyy = 0;
    return GetGeometricParams(a, sx, sy, jxx, jxy, jyy);
}

bool TTriangle::GetBaricenticCoordinates(double x, double y, double& delta, double& coef1, double& coef2,
                                         double& coef3) const
{
    delta = GetDeterminant();
    // The tolerance is absolute. delta is kept even on failure so callers can read it.
    if (std::fabs(delta) <= KDoubleResolution) {
        coef1 = coef2 = coef3 = KNaN;
        return false;
    }
    const TPoint2D p{x, y};
    // Each coefficient is a ratio of signed areas. Example: triangle (0, 0), (1, 0), (0, 1) and
    // point (0.25, 0.25) give delta = 1, coef1 = 0.5 and coef2 = 0.25. coef3 = 0.25 then makes the
    // three sum to 1.
    coef1 = Determinant3(p, P2(), P3()) / delta;
    coef2 = Determinant3(P1(), p, P3()) / delta;
    coef3 = 1 - coef1 - coef2;
    return true;
}

bool TTriangle::GetBaricenticCoordinates(double x, double y, double& coef1, double& coef2, double& coef3) const
{
    double delta = 0;
    return GetBaricenticCoordinates(x, y, delta, coef1, coef2, coef3);
}

bool TTriangle::BaricentricToOrtho(double l1, double l2, double& x, double& y) const
{
    const double l3 = 1 - l1 - l2;
    x = l1 * P1().X + l2 * P2().X + l3 * P3().X;
    y = l1 * P1().Y + l2 * P2().Y + l3 * P3().Y;
    return true;
}

bool TTriangle::Contains(double x, double y, bool isCheckVertexes, double vertexEps) const
{
    const TPoint2D* v[3] = {&P1(), &P2(), &P3()};
    // With vertices excluded, a point within vertexEps of any vertex is rejected before the area
    // test.
    if (!isCheckVertexes)
        for (const TPoint2D* p : v)
            if (p->IsEqual(x, y, vertexEps))
                return false;
    // The area by the determinant: Heron's formula leaves a residue of about
    // 1e-7 on collinear vertices, which would let a flat triangle hold points.
    if (KVMath::IsZero(GetDeterminant() / 2))
        return false;
    bool allNonPositive = true;
    bool allNonNegative = true;
    for (int i = 0; i < 3; ++i) {
        const TPoint2D& pa = *v[i];
        const TPoint2D& pb = *v[(i + 1) % 3];
        // Cross product of the edge pa->pb with the offset to the point. Its sign flips when the
        // point crosses the carrier line of that edge.
        const double d = (x - pb.X) * (pa.Y - pb.Y) - (pa.X - pb.X) * (y - pb.Y);
        // Default tolerance with b = 0 is an absolute 1e-12, so points that close to an edge line
        // count as on it.
        const int sign = CompareValue(d, 0.0);
        allNonPositive = allNonPositive && sign <= 0;
        allNonNegative = allNonNegative && sign >= 0;
    }
    // Inside when no edge sees the point on the opposite side. Testing both sign patterns accepts
    // either vertex order.
    return allNonPositive || allNonNegative;
}

bool TTriangle::Contains(const TPoint2D& point, bool isCheckVertexes, double vertexEps) const
{
    return Contains(point.X, point.Y, isCheckVertexes, vertexEps);
}

// ------------------------------------------------------------ free helpers

long double ArcCos_s(long double x)
{
    // NaN fails both comparisons, so it is caught explicitly and mapped to pi.
    if (std::isnan(x) || x < -1)
        return std::numbers::pi_v<long double>;
    if (x > 1)
        return 0;
    return std::acos(x);
}

void SortArrInt(TArrInt& a) { std::stable_sort(a.begin(), a.end()); }

TArrInt DeleteDuplicatesArrInt(const TArrInt& a)
{
    TArrInt result;
    // Keeps a value only when it does not appear later, so each survivor sits at its last
    // occurrence. The cost grows with the square of the size.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::find(a.begin() + static_cast<std::ptrdiff_t>(i) + 1, a.end(), a[i]) == a.end())
            result.push_back(a[i]);
    return result;
}
