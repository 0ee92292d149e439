// Vertical stress sigma_z in a homogeneous, isotropic, linear elastic
// half-space under loads on its surface (Boussinesq and the closed forms
// integrated from it). sigma_z depends on neither E nor nu.
//
// Units are SI (N, N/m, Pa, m); z is the depth below the loaded plane,
// positive downward. Every function is pure and safe on any thread; none
// allocates except TEdgeField's building methods.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace TaluvoCalc {

struct TPoint2
{
    double X = 0;
    double Y = 0;
};

// Point load P at plan offset (dx, dy) from the point, depth z:
// 3 P z^3 / (2 pi R^5). The field is singular at R = 0; at z <= 0 (the
// surface itself, where the load acts at a single point) it gives 0 so that
// no infinity reaches a sum.
double PointLoadStress(double force, double dx, double dy, double z);

// Infinite line load q (N/m) at horizontal offset x (Flamant).
double FlamantStress(double q, double x, double z);

// Finite straight line load from a to b, intensity varying linearly from qa
// at a to qb at b (N/m), at the point (x, y) and depth z. At z <= 0 it
// gives 0 (the load acts on a line of zero width).
double LineLoadStress(TPoint2 a, TPoint2 b, double qa, double qb, double x, double y, double z);

// The same load seen from one point, its depth-free terms computed once:
// Stress(z) equals LineLoadStress at that point and depth, bit for bit.
class TLineLoadAtPoint
{
public:
    TLineLoadAtPoint(TPoint2 a, TPoint2 b, double qa, double qb, double x, double y);
    double Stress(double z) const;

private:
    double FD2 = 0;          // squared plan distance of the point from the line
    double FY1 = 0, FY2 = 0; // the ends along the line, from the foot of the perpendicular
    double FC0 = 0, FG = 0;  // the intensity at the foot and its slope
    bool FIsEmpty = true;    // no length: no stress
};

// Influence factor I under the corner of a uniformly loaded B x L rectangle
// at depth z (Holl's form; no branch problem): sigma_z = q I. z = 0 gives
// 1/4; B or L = 0 gives 0.
double RectangleCornerFactor(double b, double l, double z);

// Uniform pressure q on the rectangle [x0, x1] x [y0, y1] at the point
// (x, y) and depth z, by signed corner superposition: inside, outside and on
// the edges.
double RectangleStress(double x0, double y0, double x1, double y1, double q, double x, double y, double z);

// Uniform pressure q on a simple polygon (any orientation, convex or not),
// at (x, y) and depth z >= 0: the exact edge formula. At z = 0 it gives the
// surface limit q * (subtended angle) / 2 pi: q inside, q / 2 on an edge,
// q theta / 2 pi at a vertex of interior angle theta, 0 outside.
double PolygonStress(std::span<const TPoint2> polygon, double q, double x, double y, double z);

// The influence factor alpha of the building codes' table, under the centre
// of a uniformly loaded area, xi = 2 z / b (computed, not interpolated).
double AlphaCircle(double xi);                // circle of diameter b
double AlphaRectangle(double xi, double eta); // rectangle b x l, eta = l / b
double AlphaStrip(double xi);                 // strip of width b (plane strain)

// A piecewise-constant pressure field on one loaded plane as a set of
// weighted directed edges: a polygon of pressure q contributes its edges,
// counter-clockwise, with weight q; a hole contributes its edges clockwise.
// sigma_z at a point is the weighted sum of the edge terms, so neighbouring
// areas of equal pressure cancel along their shared edges.
//
// Building is single-threaded; evaluation (const) is safe from many
// threads, each with its own scratch.
class TEdgeField
{
public:
    // A ring of any orientation; orientation is normalised from its signed
    // area. Rings with fewer than 3 vertices or no area are ignored.
    void AddRing(std::span<const TPoint2> ring, double pressure, bool isHole = false);
    // One ring of a set given to AddRings.
    struct TRingOf
    {
        std::span<const TPoint2> Points;
        double Pressure = 0;
        bool IsHole = false;
    };
    // The rings as AddRing would add them one by one, except that an edge
    // two rings of the same pressure share, met in opposite directions
    // (end points of exactly equal coordinates, 0 and -0 alike), drops out:
    // a plate drawn as many polygons costs what its outline costs. The
    // edges left of the rings that share some are joined into rings again
    // (straight runs of collinear edges into one edge); rings that share no
    // edge are added as they are. An edge only partly shared (a vertex of
    // one ring on another's edge), or shared by rings of different
    // pressures, stays.
    void AddRings(std::span<const TRingOf> rings);
    // Counter-clockwise triangles over the nodes, triangle t of pressure
    // pressures[t]: every edge once, weighted by the pressure on its left
    // less that on its right (an outer edge by its triangle's pressure),
    // so an edge between equal pressures drops out.
    void AddTriangles(std::span<const TPoint2> nodes, std::span<const std::array<int32_t, 3>> triangles,
                      std::span<const double> pressures);
    bool IsEmpty() const { return FEdges.empty() && FRingEdges.empty(); }
    int32_t EdgeCount() const { return static_cast<int32_t>(FEdges.size() + FRingEdges.size()); }

    // Per-point edge data, filled by Prepare and read by AddStress.
    struct TPrepared
    {
        double A;      // |perpendicular distance| of the point from the edge's line
        double B1, B2; // the ends along the edge direction, from the foot of the perpendicular
        double Weight; // pressure times the side sign of the point
        double Angle;  // atan2(B2, A) - atan2(B1, A): the depth-free term
    };

    // The edge data of the whole field for one point. The edges of a simple
    // ring share their vertices' depth terms, and their angle terms add up
    // to the ring's solid angle, taken as the argument of one complex
    // product: one atan2 per ring and depth instead of one per edge. The
    // other edges (of triangles, of rings that cross themselves) are loose.
    struct TPreparedField
    {
        struct TRing
        {
            uint32_t Begin = 0, End = 0; // its edges in Edges, in ring order
            double Weight = 0;
        };
        std::vector<TRing> Rings;
        // The ring edges (Weight 0: left out), then the loose edges from
        // LooseBegin on (only those not left out).
        std::vector<TPrepared> Edges;
        // Per ring edge: the squared plan distance of its first vertex.
        std::vector<double> D2;
        size_t LooseBegin = 0;

        void Clear()
        {
            Rings.clear();
            Edges.clear();
            D2.clear();
            LooseBegin = 0;
        }
    };

    // Edge data for the point (x, y); edges whose line passes through the
    // point contribute nothing at z > 0 and are left out. The first form
    // keeps every edge loose (one atan2 per edge and depth).
    void Prepare(double x, double y, std::vector<TPrepared>& prepared) const;
    void Prepare(double x, double y, TPreparedField& prepared) const;
    // The same for one directed edge p1 -> p2 of the given weight; false
    // when it is left out.
    static bool PrepareEdge(TPoint2 p1, TPoint2 p2, double weight, double x, double y, TPrepared& out);
    // Adds sigma_z at the depths z[j] (z < 0: nothing; z = 0: the surface
    // limit) to out[j], for the point the edges were prepared for.
    static void AddStress(std::span<const TPrepared> prepared, std::span<const double> z, std::span<double> out);
    static void AddStress(const TPreparedField& prepared, std::span<const double> z, std::span<double> out);
    // Both steps for one point and depth, edge by edge, allocating nothing.
    double Stress(double x, double y, double z) const;

private:
    struct TEdge
    {
        TPoint2 P1, P2;
        double Weight;
    };
    struct TRing
    {
        uint32_t Begin, End; // in FRingEdges
        double Weight;
    };
    std::vector<TEdge> FEdges;     // loose
    std::vector<TEdge> FRingEdges; // of the simple rings, each ring's edges in order, counter-clockwise
    std::vector<TRing> FRings;
};

} // namespace TaluvoCalc
