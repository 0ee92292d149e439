#include "Common/Geometry/Classes/CrossPoint.h"

#include "Common/Helper/Float.h"

#include <cmath>

namespace {

// Below this magnitude the cross product of the directions means parallel.
constexpr double KParallelEps = 1e-12;

} // namespace

namespace KVCross {

bool ParameterizedCross(const TPoint2D& p1, const TPoint2D& p2, const TPoint2D& p3, const TPoint2D& p4, double& t1,
                        double& t2)
{
    const double d = (p1.X - p2.X) * (p3.Y - p4.Y) - (p3.X - p4.X) * (p1.Y - p2.Y);
    if (!(std::fabs(d) > KParallelEps))
        return false;
    t1 = ((p1.X - p3.X) * (p3.Y - p4.Y) - (p1.Y - p3.Y) * (p3.X - p4.X)) / d;
    t2 = -((p1.X - p2.X) * (p1.Y - p3.Y) - (p1.Y - p2.Y) * (p1.X - p3.X)) / d;
    return true;
}

bool SegmentCross(const TPoint2D& p1, const TPoint2D& p2, const TPoint2D& p3, const TPoint2D& p4, bool isIncludeBounds,
                  bool isInfinite, double eps, TPoint2D& cross)
{
    double t = 0, u = 0;
    if (!ParameterizedCross(p1, p2, p3, p4, t, u))
        return false;
    const TPoint2D x = p1 + t * (p2 - p1);
    if (!isInfinite && !(TFloatHelper::SmartInRange(x.X, p1.X, p2.X, true, eps) &&
                         TFloatHelper::SmartInRange(x.X, p3.X, p4.X, true, eps) &&
                         TFloatHelper::SmartInRange(x.Y, p1.Y, p2.Y, true, eps) &&
                         TFloatHelper::SmartInRange(x.Y, p3.Y, p4.Y, true, eps)))
        return false;
    if (isIncludeBounds)
        for (const TPoint2D* end : {&p1, &p2, &p3, &p4})
            if (KVMath::SameValue(x.X, end->X, eps) && KVMath::SameValue(x.Y, end->Y, eps))
                return false;
    cross = x;
    return true;
}

} // namespace KVCross
