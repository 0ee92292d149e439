#include "Source/DLLs/Ostrel/uGeomHelper.h"

#include <cmath>

double TGeomHelper::DistFromLine(double x1, double y1, double x2, double y2, double x, double y)
{
    const double length = std::hypot(x2 - x1, y2 - y1);
    if (length == 0)
        return std::nan("");
    const double c = (x2 - x1) / length;
    const double s = (y2 - y1) / length;
    const double along = c * (x - x1) + s * (y - y1);
    const double across = -s * (x - x1) + c * (y - y1);
    if (along < 0 || along > length)
        return std::nan("");
    return std::abs(across);
}
