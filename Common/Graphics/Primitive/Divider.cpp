#include "Common/Graphics/Primitive/Divider.h"

#include "Common/Unit_CommonTypes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double ZeroTolerance = 1e-12;
constexpr int32_t MaxArrowIntervals = 50;

bool IsZero(double value) { return std::abs(value) <= ZeroTolerance; }

// The placement of the local frame of a segment: turned by its angle
// (clockwise, the kernel's turn), mirrored in y and moved to its start, so
// that local (x, y) lands on (x1 + x cos a + y sin a, y1 + x sin a - y cos a).
class TSegmentFrame
{
public:
    TSegmentFrame(double x1, double y1, double angle) : FX1(x1), FY1(y1), FAngle(angle) {}

    TLPoint Place(TPoint2D local) const
    {
        const TPoint2D turned = local.Rotate(0, 0, FAngle);
        return {turned.X + FX1, -turned.Y + FY1};
    }

private:
    double FX1;
    double FY1;
    double FAngle;
};

} // namespace

bool TPrimitiveDivider::AddArrowToLines(std::vector<TLPoint>& points, double p2sCoef, double x1, double y1, double x2,
                                        double y2, double arrowAngle, int32_t arrowEndLenScreen)
{
    const double length = std::hypot(x2 - x1, y2 - y1);
    if (IsZero(length))
        return false;
    const double k = arrowEndLenScreen / p2sCoef / length;
    const double w = std::sin(arrowAngle) * k;
    const TSegmentFrame frame(x1, y1, GetSegmentAngle(x1, y1, x2, y2));
    const TLPoint a = frame.Place({0, 0});
    const TLPoint b = frame.Place({length, 0});
    const TLPoint c = frame.Place({(1 - k) * length, -w * length});
    const TLPoint d = frame.Place({(1 - k) * length, w * length});
    points.insert(points.end(), {a, b, b, c, b, d});
    return true;
}

bool TPrimitiveDivider::AddArrowLinearEpureToLines(std::vector<TLPoint>& points, double p2sCoef, double x1, double y1,
                                                   double x2, double y2, double v1, double v2, double arrowStepMin,
                                                   double arrowStepMax, double arrowAngle, double allArrowAngle,
                                                   int32_t arrowEndLen, int32_t maxValueScreen, bool isDrawLine)
{
    const double length = std::hypot(x2 - x1, y2 - y1);
    if (IsZero(length))
        return false;
    // The larger magnitude scales both heights, signs kept: two zeros (a
    // fresh load) or an unset value have no diagram.
    const double vMax = std::max(std::abs(v1), std::abs(v2));
    if (std::isnan(v1) || std::isnan(v2) || IsZero(vMax))
        return false;
    const double screenLength = length * p2sCoef;
    const int32_t lengthPix = RoundHalfToEven(screenLength);
    const int32_t step = (RoundHalfToEven(arrowStepMin) + RoundHalfToEven(arrowStepMax)) / 2;
    const int32_t intervals = std::min(RoundHalfToEven(static_cast<double>(lengthPix) / step), MaxArrowIntervals);
    if (intervals <= 0)
        return false;
    const int32_t stepPix = RoundHalfToEven(static_cast<double>(lengthPix) / intervals);
    const int32_t count = RoundHalfToEven(screenLength / stepPix);

    const double angle = GetSegmentAngle(x1, y1, x2, y2);
    const double h1 = v1 / vMax * maxValueScreen / p2sCoef;
    const double h2 = v2 / vMax * maxValueScreen / p2sCoef;
    const double slope = (h2 - h1) / length;

    // Tail and axis point of each arrow, local.
    std::vector<TPoint2D> tails;
    std::vector<TPoint2D> axisPoints;
    const int32_t arrows = count < 1 ? 1 : count + 1;
    tails.reserve(static_cast<size_t>(arrows));
    axisPoints.reserve(static_cast<size_t>(arrows));
    for (int32_t i = 0; i < arrows; ++i) {
        const double x = count < 1 ? 0 : length * i / count;
        TPoint2D tail{x, h1 + slope * x};
        if (!std::isnan(allArrowAngle))
            tail = tail.Rotate(x, 0, allArrowAngle - angle + M_PI / 2);
        tails.push_back(tail);
        axisPoints.push_back({x, 0});
    }

    const TSegmentFrame frame(x1, y1, angle);
    for (int32_t i = 0; i < arrows; ++i) {
        const TLPoint tail = frame.Place(tails[i]);
        const TLPoint head = frame.Place(axisPoints[i]);
        AddArrowToLines(points, p2sCoef, tail.X, tail.Y, head.X, head.Y, arrowAngle, arrowEndLen);
    }
    if (!isDrawLine)
        return true;
    const TLPoint first = frame.Place(tails.front());
    const TLPoint last = frame.Place(tails.back());
    if (h1 * h2 < 0 && !IsZero(slope)) {
        const TLPoint zero = frame.Place({-h1 / slope, 0});
        points.insert(points.end(), {first, zero, zero, last});
    } else {
        points.insert(points.end(), {first, last});
    }
    return true;
}
