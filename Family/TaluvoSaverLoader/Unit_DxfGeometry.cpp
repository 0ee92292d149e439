#include "Family/TaluvoSaverLoader/Unit_DxfGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DxfGeometry {

namespace {

constexpr double Tau = 2 * std::numbers::pi;
// Bisections of one knot span of a spline at most (256 chords).
constexpr int MaxSplitDepth = 8;
// Degrees above this are not drawings of a program but damage.
constexpr int MaxSplineDegree = 32;

TVector Cross(const TVector& a, const TVector& b)
{
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

TVector Normalized(const TVector& v)
{
    const double length = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
    return length > 0 && std::isfinite(length) ? TVector{v.X / length, v.Y / length, v.Z / length} : TVector{0, 0, 1};
}

double TurnBetween(const TPlanPoint& a, const TPlanPoint& b, const TPlanPoint& c)
{
    const double ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - b[0], vy = c[1] - b[1];
    if ((ux == 0 && uy == 0) || (vx == 0 && vy == 0))
        return 0;
    return std::abs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy));
}

// de Boor's algorithm in homogeneous coordinates on span k (knots[k] <= t
// < knots[k + 1]).
TPlanPoint DeBoor(int degree, int k, double t, const std::vector<std::array<double, 4>>& points,
                  const std::vector<double>& knots, std::vector<std::array<double, 4>>& work)
{
    work.assign(points.begin() + (k - degree), points.begin() + k + 1);
    for (int r = 1; r <= degree; ++r)
        for (int j = degree; j >= r; --j) {
            const size_t i = static_cast<size_t>(j + k - degree);
            const double span = knots[i + static_cast<size_t>(degree - r) + 1] - knots[i];
            const double alpha = span > 0 ? (t - knots[i]) / span : 0;
            for (size_t c = 0; c < 4; ++c)
                work[size_t(j)][c] = (1 - alpha) * work[size_t(j) - 1][c] + alpha * work[size_t(j)][c];
        }
    const std::array<double, 4>& p = work[size_t(degree)];
    return p[3] != 0 ? TPlanPoint{p[0] / p[3], p[1] / p[3]} : TPlanPoint{p[0], p[1]};
}

bool KnotsFit(int degree, size_t controlCount, const std::vector<double>& knots)
{
    if (degree < 1 || degree > MaxSplineDegree || controlCount < size_t(degree) + 1 ||
        knots.size() != controlCount + size_t(degree) + 1)
        return false;
    for (size_t i = 0; i < knots.size(); ++i)
        if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1]))
            return false;
    return knots[controlCount] > knots[size_t(degree)];
}

} // namespace

double ChordAngle() { return std::numbers::pi / 18; }

int ChordCount(double sweep)
{
    const double count = std::ceil(std::abs(sweep) / ChordAngle());
    return std::isfinite(count) ? std::clamp(static_cast<int>(count), 2, 36) : 2;
}

// ================================================================ TOcs

TOcs::TOcs(const double* direction) : TOcs(TVector{direction[0], direction[1], direction[2]}) {}

TOcs::TOcs(const TVector& direction)
{
    FN = Normalized(direction);
    const double limit = 1.0 / 64;
    const TVector axis = std::abs(FN.X) < limit && std::abs(FN.Y) < limit ? TVector{0, 1, 0} : TVector{0, 0, 1};
    FAx = Normalized(Cross(axis, FN));
    FAy = Normalized(Cross(FN, FAx));
    FIsPlan = std::abs(std::abs(FN.Z) - 1) < 1e-9;
}

TVector TOcs::ToWorld(double x, double y, double z) const
{
    return {x * FAx.X + y * FAy.X + z * FN.X, x * FAx.Y + y * FAy.Y + z * FN.Y, x * FAx.Z + y * FAy.Z + z * FN.Z};
}

TPlanPoint TOcs::Map(double x, double y, double z) const
{
    return {x * FAx.X + y * FAy.X + z * FN.X, x * FAx.Y + y * FAy.Y + z * FN.Y};
}

double TOcs::Angle(double angle) const
{
    const double x = std::cos(angle), y = std::sin(angle);
    return std::atan2(x * FAx.Y + y * FAy.Y, x * FAx.X + y * FAy.X);
}

// ================================================================ TPlanTransform

TPlanTransform TPlanTransform::After(const TPlanTransform& inner) const
{
    return {A * inner.A + B * inner.D, A * inner.B + B * inner.E, A * inner.C + B * inner.F + C,
            D * inner.A + E * inner.D, D * inner.B + E * inner.E, D * inner.C + E * inner.F + F};
}

bool TPlanTransform::IsSimilarity(double& scale) const
{
    const double lengthX = std::hypot(A, D), lengthY = std::hypot(B, E);
    scale = lengthX;
    const double tolerance = 1e-9 * std::max(lengthX, lengthY);
    return std::abs(lengthX - lengthY) <= tolerance &&
           std::abs(A * B + D * E) <= tolerance * std::max(lengthX, lengthY);
}

TPlanTransform InsertTransform(const TOcs& ocs, double x, double y, double z, double sx, double sy, double angle,
                               double baseX, double baseY, double offsetX, double offsetY)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // In the reference's system: q = insertion + R (S (p - base) + offset).
    const TPlanTransform inSystem{c * sx, -s * sy, x + c * (offsetX - sx * baseX) - s * (offsetY - sy * baseY),
                                  s * sx, c * sy,  y + s * (offsetX - sx * baseX) + c * (offsetY - sy * baseY)};
    const TPlanPoint origin = ocs.Map(0, 0, z), ax = ocs.Map(1, 0, 0), ay = ocs.Map(0, 1, 0);
    const TPlanTransform toPlan{ax[0], ay[0], origin[0], ax[1], ay[1], origin[1]};
    return toPlan.After(inSystem);
}

// ================================================================ curves

std::vector<TPlanPoint> SampleCurve(const std::function<TPlanPoint(double)>& point, double t0, double t1, int count)
{
    std::vector<TPlanPoint> points;
    points.reserve(size_t(count) + 1);
    for (int k = 0; k <= count; ++k)
        points.push_back(point(k == count ? t1 : t0 + (t1 - t0) * k / count));
    return points;
}

std::vector<TPlanPoint> EllipsePoints(const TVector& centre, const TVector& majorAxis, double ratio, double start,
                                      double end, const TVector& normal)
{
    const TVector minor = Cross(Normalized(normal), majorAxis);
    double sweep = std::fmod(end - start, Tau);
    if (sweep <= 1e-12)
        sweep += Tau;
    const auto point = [&](double t) {
        const double c = std::cos(t), s = std::sin(t) * ratio;
        return TPlanPoint{centre.X + majorAxis.X * c + minor.X * s, centre.Y + majorAxis.Y * c + minor.Y * s};
    };
    return SampleCurve(point, start, start + sweep, ChordCount(sweep));
}

namespace {

class TSplineSampler
{
public:
    TSplineSampler(int degree, const std::vector<std::array<double, 4>>& points, const std::vector<double>& knots)
        : FDegree(degree), FPoints(points), FKnots(knots)
    {
    }

    void Span(int k, std::vector<TPlanPoint>& out)
    {
        const double t0 = FKnots[size_t(k)], t1 = FKnots[size_t(k) + 1];
        const TPlanPoint p0 = Eval(k, t0);
        if (out.empty())
            out.push_back(p0);
        // A straight piece needs no bisection, a curved one at least four.
        Split(k, t0, p0, t1, Eval(k, t1), FDegree > 1 ? 2 : 0, 0, out);
    }

private:
    // The end of the span is reached from the left: its value is the limit
    // on this span.
    TPlanPoint Eval(int k, double t) { return DeBoor(FDegree, k, t, FPoints, FKnots, FWork); }

    void Split(int k, double t0, const TPlanPoint& p0, double t1, const TPlanPoint& p1, int minDepth, int depth,
               std::vector<TPlanPoint>& out)
    {
        if (depth < MaxSplitDepth) {
            const double tm = (t0 + t1) / 2;
            const TPlanPoint pm = Eval(k, tm);
            if (depth < minDepth || TurnBetween(p0, pm, p1) > ChordAngle() / 2) {
                Split(k, t0, p0, tm, pm, minDepth, depth + 1, out);
                Split(k, tm, pm, t1, p1, minDepth, depth + 1, out);
                return;
            }
        }
        out.push_back(p1);
    }

    int FDegree;
    const std::vector<std::array<double, 4>>& FPoints;
    const std::vector<double>& FKnots;
    std::vector<std::array<double, 4>> FWork;
};

} // namespace

std::vector<TPlanPoint> SplinePoints(int degree, const std::vector<TVector>& controlPoints,
                                     const std::vector<double>& knots, const std::vector<double>& weights)
{
    if (!KnotsFit(degree, controlPoints.size(), knots) || (!weights.empty() && weights.size() != controlPoints.size()))
        return {};
    std::vector<std::array<double, 4>> points;
    points.reserve(controlPoints.size());
    for (size_t i = 0; i < controlPoints.size(); ++i) {
        const double w = weights.empty() ? 1 : weights[i];
        if (!(w > 0) || !std::isfinite(w))
            return {};
        points.push_back({controlPoints[i].X * w, controlPoints[i].Y * w, controlPoints[i].Z * w, w});
    }
    TSplineSampler sampler(degree, points, knots);
    std::vector<TPlanPoint> out;
    for (int k = degree; k < static_cast<int>(controlPoints.size()); ++k)
        if (knots[size_t(k) + 1] > knots[size_t(k)])
            sampler.Span(k, out);
    return out;
}

} // namespace DxfGeometry
