// The part of the mesher that runs on CGAL, in its own translation unit
// (the library's headers are heavy to compile). Internal to the mesher.
#pragma once

#include "Family/TaluvoCore/Calculation/Mesher.h"

namespace TaluvoCalc::MesherDetail {

using TSegment = std::array<TPoint2, 2>;

// Even-odd containment of the point in the rings (outer contour and holes).
bool InsideRings(const std::vector<std::vector<TPoint2>>& rings, TPoint2 p);

// Constrained Delaunay mesh of the rings (the edges of edgeRings, the rings
// themselves or the rings with their edges cut in pieces, and the segments
// kept as edges, every segment inside the rings, every point a node) with
// edges no longer than sideSize; faces inside the rings only. Coordinates
// should be near the origin. seeds: nodes to start from, inserted at once
// (none: the mesh is refined from the constraints alone).
void ConstrainedMesh(const std::vector<std::vector<TPoint2>>& rings, const std::vector<std::vector<TPoint2>>& edgeRings,
                     const std::vector<TSegment>& segments, const std::vector<TPoint2>& points,
                     const std::vector<TPoint2>& seeds, double sideSize, TMesh& mesh);

} // namespace TaluvoCalc::MesherDetail
