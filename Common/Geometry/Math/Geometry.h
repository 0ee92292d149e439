// Plane-geometry primitives: value records and stateless functions on plain
// numbers (no notification, no counting, no lists). Coordinates are model
// units with the Y axis up; angles are radians. Safe on any thread; only
// TEdge::Rotate90DegClockwise, TEdge::Flip and SortArrInt change their object.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The tolerance rules of the geometry kernel. Unlike TFloatHelper::SameValue,
// a NaN is equal to nothing here. An eps of 0 selects the default tolerance
// max(min(|a|, |b|) * R, R), R being 1e-12 for double and 1e-16 for long
// double.
namespace KVMath {
bool SameValue(double a, double b, double eps = 0);
bool SameValue(long double a, long double b, long double eps = 0);
// 0 when SameValue, else -1 when a < b and +1 otherwise (NaN gives +1).
int CompareValue(double a, double b, double eps = 0);
int CompareValue(long double a, long double b, long double eps = 0);
// |a| <= eps, eps 0 standing for 1e-12.
bool IsZero(double a, double eps = 0);
} // namespace KVMath

enum class TPointByLinePosition : uint8_t
{
    pblpLeft,
    pblpRight,
    pblpBeyond,
    pblpBehind,
    pblpBetween,
    pblpOrigin,
    pblpDestination
};

// itSkewCross and itSkewNoCross are part of the type; nothing returns them.
enum class TIntersectionType : uint8_t
{
    itCollinear,
    itParallel,
    itSkew,
    itSkewCross,
    itSkewNoCross
};

struct TEdge;

// A point or a free vector.
struct TPoint2D
{
    double X = 0;
    double Y = 0;

    static TPoint2D Make(double x, double y) { return {x, y}; }

    // This point turned about the centre; a positive angle turns clockwise.
    TPoint2D Rotate(double centerX, double centerY, double angle) const;
    // Position against the directed line (x0, y0) -> (x1, y1), tolerance 1e-10.
    TPointByLinePosition ClassifyByLine(double x0, double y0, double x1, double y1) const;
    TPointByLinePosition ClassifyByLine(const TPoint2D& point0, const TPoint2D& point1) const;
    TPointByLinePosition ClassifyByLine(const TEdge& edge) const;
    double Length() const;
    bool IsEqual(double x, double y, double eps) const;
    bool IsEqual(const TPoint2D& point, double eps) const;

    friend TPoint2D operator+(const TPoint2D& a, const TPoint2D& b) { return {a.X + b.X, a.Y + b.Y}; }
    friend TPoint2D operator-(const TPoint2D& a, const TPoint2D& b) { return {a.X - b.X, a.Y - b.Y}; }
    friend TPoint2D operator*(const TPoint2D& a, double k) { return {a.X * k, a.Y * k}; }
    friend TPoint2D operator*(double k, const TPoint2D& a) { return {a.X * k, a.Y * k}; }
    // Dot product.
    friend double operator*(const TPoint2D& a, const TPoint2D& b) { return a.X * b.X + a.Y * b.Y; }
    // Equality within the default tolerance; > and < order by X, then by Y.
    friend bool operator==(const TPoint2D& a, const TPoint2D& b);
    friend bool operator>(const TPoint2D& a, const TPoint2D& b);
    friend bool operator<(const TPoint2D& a, const TPoint2D& b);
};

// A point array shared by several edges or triangles (one reference each).
using TPoint2DArray = std::shared_ptr<const std::vector<TPoint2D>>;

// A directed segment. It either owns its two points (both IDs -1) or refers
// by index into a shared point array. IDs are not validated.
struct TEdge
{
    TPoint2DArray Points;
    int32_t Point1ID = -1;
    int32_t Point2ID = -1;
    TPoint2D FPoint1;
    TPoint2D FPoint2;

    static TEdge Make(const TPoint2D& point1, const TPoint2D& point2);
    static TEdge Make(TPoint2DArray points, int32_t point1ID, int32_t point2ID);

    const TPoint2D& First() const;
    const TPoint2D& Second() const;

    // Kind of crossing of the carrier lines of this edge and of edge; on
    // itSkew, t is the parameter of the crossing along this edge (else kept).
    TIntersectionType Intersect(const TEdge& edge, double& t) const;
    // Turns the edge in place by 90 degrees clockwise about its midpoint (it
    // then owns its points) and returns a copy.
    TEdge Rotate90DegClockwise();
    // Reverses the edge in place in either representation; returns a copy.
    TEdge Flip();
    TPoint2D ParameterizedPoint(double t) const;
    // Signed distance from the carrier line: negative on the left of
    // First -> Second. A zero-length edge raises ECEInvalidValue when asked to,
    // else gives NaN.
    double Distant(const TPoint2D& point, bool isExceptionOnFail) const;
    // Foot of the perpendicular from point on the carrier line; (NaN, NaN) for
    // a zero-length edge. t is the parameter of the foot along the unit left
    // normal through point.
    TPoint2D NormalPointFrom(const TPoint2D& point) const;
    TPoint2D NormalPointFrom(const TPoint2D& point, double& t) const;
    // Distance to the segment when the foot lies on it (ends included), else
    // NaN; never the distance to an end point.
    double NormalDistant(const TPoint2D& point) const;
    // A new edge owning its points, from Second to First.
    TEdge Reverse() const;

    // Directed: both first points equal and both second points equal.
    friend bool operator==(const TEdge& a, const TEdge& b);
};

// A triangle whose vertices are three entries of a shared point array.
struct TTriangle
{
    TPoint2DArray Points;
    int32_t Point1ID = 0;
    int32_t Point2ID = 0;
    int32_t Point3ID = 0;

    static TTriangle Make(TPoint2DArray points, int32_t point1ID, int32_t point2ID, int32_t point3ID);
    static TTriangle Make(const TPoint2D& point1, const TPoint2D& point2, const TPoint2D& point3);

    const TPoint2D& P1() const { return (*Points)[Point1ID]; }
    const TPoint2D& P2() const { return (*Points)[Point2ID]; }
    const TPoint2D& P3() const { return (*Points)[Point3ID]; }

    bool HasPointID(int32_t pointID) const;
    // Twice the signed area; positive for counter-clockwise vertices.
    double GetDeterminant() const;
    // The area by Heron's formula concentrated in the centroid: A, first
    // moments Sx, Sy and the moments of inertia of that point mass. True.
    bool GetGeometricParams(double& a, double& sx, double& sy, double& jxx, double& jxy, double& jyy) const;
    bool GetGeometricParams(double& a, double& sx, double& sy) const;
    // False with NaN coefficients (delta still set) for a degenerate triangle.
    bool GetBaricenticCoordinates(double x, double y, double& delta, double& coef1, double& coef2, double& coef3) const;
    bool GetBaricenticCoordinates(double x, double y, double& coef1, double& coef2, double& coef3) const;
    bool BaricentricToOrtho(double l1, double l2, double& x, double& y) const;
    // Points on an edge are inside; vertices only when isCheckVertexes.
    // A degenerate triangle contains nothing.
    bool Contains(double x, double y, bool isCheckVertexes, double vertexEps) const;
    bool Contains(const TPoint2D& point, bool isCheckVertexes, double vertexEps) const;

private:
    double HeronArea() const;
};

// Light records handed to painters and the field kernel.
struct TLPoint
{
    double X = 0;
    double Y = 0;
    static TLPoint Create(double x, double y) { return {x, y}; }
};

// Arrays handed to painters and field kernels: borrowed for the call.
using PLPoint = const TLPoint*;
// 32-bit colours 0xAABBGGRR.
using PABGRColor = const uint32_t*;

struct TLLine
{
    TLPoint P1;
    TLPoint P2;
    static TLLine Create(const TLPoint& p1, const TLPoint& p2) { return {p1, p2}; }
};

using TArrInt = std::vector<int32_t>;

// arccos x for -1 <= x <= 1; pi below -1 and for NaN, 0 above 1. Never fails.
long double ArcCos_s(long double x);
// Sorts ascending in place.
void SortArrInt(TArrInt& a);
// Each value once, in the order of its last occurrence ([3, 1, 3, 2] gives
// [1, 3, 2]).
TArrInt DeleteDuplicatesArrInt(const TArrInt& a);
