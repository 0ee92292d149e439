// Figures in the plane for any point type with X and Y (the calculation's
// points and the model's light points alike): the area of a triangle and
// the convex hull of points. Header only, no state; the same arithmetic in
// the same order wherever it is used, so that results agree to the bit.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace TaluvoCalc {

// The area of the triangle (a, b, c), whichever its orientation.
template <class TPoint> double TriangleArea(const TPoint& a, const TPoint& b, const TPoint& c)
{
    return 0.5 * std::fabs((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y));
}

// (a - o) x (b - o): positive when o, a, b turn counter-clockwise.
template <class TPoint> double Cross(const TPoint& o, const TPoint& a, const TPoint& b)
{
    return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

// Andrew's monotone chain: the hull counter-clockwise from the lowest of
// the leftmost points, without collinear points; fewer than three points
// come back sorted.
template <class TPoint> std::vector<TPoint> ConvexHull(std::vector<TPoint> points)
{
    std::sort(points.begin(), points.end(),
              [](const TPoint& a, const TPoint& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
    if (points.size() < 3)
        return points;
    std::vector<TPoint> hull(2 * points.size());
    size_t k = 0;
    for (const TPoint& p : points) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

} // namespace TaluvoCalc
