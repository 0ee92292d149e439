// The geometry of DXF entities in plan: object coordinate systems, the
// placing of block references, and curves (arcs, ellipses, splines) as
// chains of chords no longer than ten degrees of turn each.
//
// Any thread; no shared state.
#pragma once

#include <array>
#include <functional>
#include <vector>

namespace DxfGeometry {

using TPlanPoint = std::array<double, 2>;

struct TVector
{
    double X = 0, Y = 0, Z = 0;
};

// The largest angle one chord of a curve stands for.
double ChordAngle();

// The number of chords of an arc or an ellipse sweeping by sweep (rad).
int ChordCount(double sweep);

// An entity's object coordinate system (the DXF arbitrary-axis rule), from
// its extrusion direction.
class TOcs
{
public:
    explicit TOcs(const double* direction);
    explicit TOcs(const TVector& direction);
    // The point in space, and its place in plan.
    TVector ToWorld(double x, double y, double z) const;
    TPlanPoint Map(double x, double y, double z) const;
    // The plan angle of a direction given by its angle in the system.
    double Angle(double angle) const;
    // The plane of the system is the plan (circles stay circles).
    bool IsPlan() const { return FIsPlan; }
    const TVector& Normal() const { return FN; }

private:
    TVector FN, FAx, FAy;
    bool FIsPlan = true;
};

// An affine map of the plan: x' = A x + B y + C, y' = D x + E y + F.
struct TPlanTransform
{
    double A = 1, B = 0, C = 0, D = 0, E = 1, F = 0;

    TPlanPoint Apply(double x, double y) const { return {A * x + B * y + C, D * x + E * y + F}; }
    TPlanPoint ApplyToDirection(double x, double y) const { return {A * x + B * y, D * x + E * y}; }
    // This map after inner: first inner, then this.
    TPlanTransform After(const TPlanTransform& inner) const;
    double Determinant() const { return A * E - B * D; }
    // Equal lengths and right angles kept (a circle stays a circle);
    // scale: the factor of lengths.
    bool IsSimilarity(double& scale) const;
};

// How a block reference places its block in plan: the block's base point
// goes to the insertion point (in the reference's object coordinate
// system), after scaling by (sx, sy) and turning by angle (rad); offset:
// a copy's place in the array of a multiple insert, in the turned axes.
TPlanTransform InsertTransform(const TOcs& ocs, double x, double y, double z, double sx, double sy, double angle,
                               double baseX, double baseY, double offsetX = 0, double offsetY = 0);

// The chain of points of a curve given by point(t) from t0 to t1, sampled
// at count even steps of t (count chords).
std::vector<TPlanPoint> SampleCurve(const std::function<TPlanPoint(double)>& point, double t0, double t1, int count);

// An ellipse: centre, end of the major axis relative to the centre (in
// space), ratio of the minor axis to the major one, the parameters of the
// ends (rad; a full ellipse from 0 to 2 pi), normal of its plane.
std::vector<TPlanPoint> EllipsePoints(const TVector& centre, const TVector& majorAxis, double ratio, double start,
                                      double end, const TVector& normal);

// A B-spline of the given degree over its control points (in space), knots
// and weights (empty: all 1), evaluated by de Boor's algorithm; each knot
// span is cut into chords of at most ChordAngle of turn. Empty when the
// knots do not fit the control points (count, order) or the weights are
// not positive.
std::vector<TPlanPoint> SplinePoints(int degree, const std::vector<TVector>& controlPoints,
                                     const std::vector<double>& knots, const std::vector<double>& weights);

} // namespace DxfGeometry
