// The area of a polygon of light points, for the painters' measured areas
// and the fields' hull areas alike.
#pragma once

#include "Common/Geometry/Math/Geometry.h"

#include <vector>

// The area of the polygon through points (the shoelace formula), whichever
// its orientation; 0 for fewer than three points.
double PolygonArea(const std::vector<TLPoint>& points);
