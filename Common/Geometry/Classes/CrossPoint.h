// The crossing point of two segments or lines, shared by the point helper
// and the polygon crossing solver. Internal to the geometry kernel.
#pragma once

#include "Common/Geometry/Math/Geometry.h"

namespace KVCross {

// The crossing of p1-p2 and p3-p4 (or, with isInfinite, of their carrier
// lines). False for parallel lines (|cross product| <= 1e-12), for a
// crossing outside either segment (bounds within eps included) and, with
// isIncludeBounds, for a crossing at one of the four ends (within eps).
// The point is p1 + t * (p2 - p1) with t from cross products of coordinate
// differences, so crossings far from the origin keep their precision.
bool SegmentCross(const TPoint2D& p1, const TPoint2D& p2, const TPoint2D& p3, const TPoint2D& p4, bool isIncludeBounds,
                  bool isInfinite, double eps, TPoint2D& cross);

// The parameters of the crossing of the carrier lines along p1-p2 and p3-p4;
// false for parallel lines and segments of zero length.
bool ParameterizedCross(const TPoint2D& p1, const TPoint2D& p2, const TPoint2D& p3, const TPoint2D& p4, double& t1,
                        double& t2);

} // namespace KVCross
