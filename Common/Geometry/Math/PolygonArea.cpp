/*
 * Shoelace sum: each point's cross product with the next, the last wrapping to the first, halved
 * and made positive.
 */
#include "Common/Geometry/Math/PolygonArea.h"

#include <cmath>

double PolygonArea(const std::vector<TLPoint>& points)
{
    double twice = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const TLPoint& a = points[i];
        const TLPoint& b = points[(i + 1) % points.size()];
        twice += a.X * b.Y - b.X * a.Y;
    }
    return std::abs(twice) / 2;
}
