// Triangle meshes of plates (a constrained Delaunay mesher with a size
// bound and a 20.7 degree minimum-angle bound) and the plain Delaunay
// triangulation of scattered plan points.
//
// Pure functions on plain records; safe on any thread (each call has its
// own triangulation).
#pragma once

#include "Family/TaluvoCore/Calculation/Boussinesq.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace TaluvoCalc {

using TTriangle = std::array<int32_t, 3>;

// A polyline whose segments the mesh must keep as edges (a line load), or a
// closed polygon (an area load). Parts outside the plate are cut away.
struct TMeshConstraint
{
    std::vector<TPoint2> Points;
    bool IsClosed = false;
};

struct TMeshInput
{
    // The plate: the outer contour, then its holes (any orientation).
    std::vector<std::vector<TPoint2>> Rings;
    std::vector<TMeshConstraint> Constraints;
    // The longest edge allowed (m). When not positive, ApproxCount sets it.
    double SideSize = 0;
    // The number of triangles to aim at when SideSize is not given.
    int32_t ApproxCount = 100;
    // Points the mesh must have as nodes (the piles under the plate); those
    // outside the plate are left out.
    std::vector<TPoint2> Points{};
};

// Nodes and counter-clockwise triangles; every node belongs to a triangle.
struct TMesh
{
    std::vector<TPoint2> Nodes;
    std::vector<TTriangle> Triangles;
};

enum class TMeshStatus : uint8_t
{
    msOk,
    msNoArea,      // the outer contour has fewer than 3 vertices or no area
    msBadSize,     // neither a positive side size nor a positive count
    msTooManyNodes // the size asked for would give more than MaxMeshNodes
};

constexpr int32_t MaxMeshNodes = 2'000'000;

// Meshes the plate. With ApproxCount, the side size is estimated from the
// area and corrected once from the first mesh's count, so the count comes
// within a few per cent of the aim. A plate meshed to tens of thousands of
// triangles starts from a lattice of equilateral triangles of that density
// (most of its triangles stay equilateral); the bounds hold the same.
TMeshStatus MeshPlate(const TMeshInput& input, TMesh& mesh);

// The edges of the triangles under their lower node: node i's higher ends
// in Higher[Start[i]] to Higher[Start[i + 1] - 1], in the triangles'
// order, an edge of two triangles twice.
struct TEdgesByNode
{
    std::vector<int32_t> Start, Higher;
};
TEdgesByNode EdgesByLowerNode(const TMesh& mesh);

// Delaunay triangles of the points (indices into points; counter-clockwise).
// Empty when fewer than three points are not on one line. Points that
// coincide must have been removed by the caller.
std::vector<TTriangle> DelaunayTriangles(std::span<const TPoint2> points);

// The width b of a plate outline: the shorter side of its minimum-area
// bounding rectangle (rotating the hull's edges). 0 for no area.
double OutlineWidth(std::span<const TPoint2> outline);

} // namespace TaluvoCalc
