// Reading coordinates out of point objects, shared by the kernel's classes.
// Internal to the geometry kernel.
#pragma once

#include "Common/Geometry/Geometry.h"
#include "Common/Geometry/Math/Geometry.h"

#include <span>
#include <vector>

namespace KVCoordinates {

inline TPoint2D AsPoint2D(IKVPoint* point) { return {point->GetX(), point->GetY()}; }

// The coordinates of every point of a list, read once.
inline std::vector<TPoint2D> CoordinatesOf(IKVPointList* points)
{
    std::vector<TPoint2D> result;
    result.reserve(static_cast<size_t>(points->GetCount()));
    for (const TRef<IKVPoint>& p : points->ToArray())
        result.push_back(AsPoint2D(p.get()));
    return result;
}

// The smallest and largest X and Y; false (outputs untouched) for no points.
// A NaN coordinate never replaces a bound.
inline bool BoundOf(std::span<const TPoint2D> v, double& xMin, double& yMin, double& xMax, double& yMax)
{
    if (v.empty())
        return false;
    xMin = xMax = v[0].X;
    yMin = yMax = v[0].Y;
    for (const TPoint2D& p : v) {
        xMin = p.X < xMin ? p.X : xMin;
        xMax = p.X > xMax ? p.X : xMax;
        yMin = p.Y < yMin ? p.Y : yMin;
        yMax = p.Y > yMax ? p.Y : yMax;
    }
    return true;
}

} // namespace KVCoordinates
