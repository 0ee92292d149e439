// The point-in-polygon tests over coordinates, shared by the polygon helper,
// the polygon class and the polygon crossing solver, which read a polygon's
// coordinates once and test many points against them. They allocate
// nothing. Internal to the geometry kernel.
#pragma once

#include "Common/Geometry/Math/Geometry.h"

#include <span>

namespace KVPointInPolygon {

// IKVPolygonHelper::IsPointInPolygon for the outline with these vertices.
bool IsPointIn(std::span<const TPoint2D> outline, const TPoint2D& p, bool canBeOnBound, double eps);

// IKVPolygon::IsContainPolygon: every vertex of polygon and the midpoint of
// each of its sides lie in the outline or on its bound; false for a polygon
// without vertices.
bool IsPolygonIn(std::span<const TPoint2D> outline, std::span<const TPoint2D> polygon, double eps);

} // namespace KVPointInPolygon
