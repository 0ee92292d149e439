#include "Family/PainterBase/Unit_ViewMapping.h"

#include <algorithm>
#include <cmath>

namespace {

// A pixel extent that cannot be divided by: one pixel in the caller's
// direction.
double NonZero(double extent) { return extent == 0 ? 1 : extent; }

} // namespace

TViewMapping::TViewMapping()
{
    FScreen = {0, 1, 1, 0};
    FReal = {0, 0, 1, 1};
    Refresh();
}

void TViewMapping::SetScreenRect(double x1, double y1, double x2, double y2)
{
    FScreen = {x1, y1, x2, y2};
    Refresh();
}

void TViewMapping::SetRealRect(double x1, double y1, double x2, double y2)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    double left = std::min(x1, x2);
    double right = std::max(x1, x2);
    double bottom = std::min(y1, y2);
    double top = std::max(y1, y2);
    double width = right - left;
    double height = top - bottom;
    if (width == 0 && height == 0)
        width = height = 1;
    else if (width == 0)
        width = height;
    else if (height == 0)
        height = width;
    const double cx = left + (right - left) / 2;
    const double cy = bottom + (top - bottom) / 2;
    FReal = {cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2};
    Refresh();
}

void TViewMapping::SetEqualAxes(bool value)
{
    FEqualAxes = value;
    Refresh();
}

TViewRect TViewMapping::GetShownRect() const
{
    return {ScreenToPhysX(FScreen.X1), ScreenToPhysY(FScreen.Y1), ScreenToPhysX(FScreen.X2), ScreenToPhysY(FScreen.Y2)};
}

void TViewMapping::ScaleByScreenPoint(double x, double y, double k)
{
    if (!std::isfinite(k) || k <= 0)
        return;
    const double px = ScreenToPhysX(x);
    const double py = ScreenToPhysY(y);
    const TViewRect shown = GetShownRect();
    SetRealRect(px + (shown.X1 - px) * k, py + (shown.Y1 - py) * k, px + (shown.X2 - px) * k, py + (shown.Y2 - py) * k);
}

void TViewMapping::TranslateByScreen(double dx, double dy)
{
    const double shiftX = ScreenToPhysDX(dx);
    const double shiftY = ScreenToPhysDY(dy);
    const TViewRect shown = GetShownRect();
    SetRealRect(shown.X1 + shiftX, shown.Y1 + shiftY, shown.X2 + shiftX, shown.Y2 + shiftY);
}

void TViewMapping::Refresh()
{
    const double screenW = NonZero(FScreen.X2 - FScreen.X1);
    const double screenH = NonZero(FScreen.Y2 - FScreen.Y1);
    const double realW = FReal.X2 - FReal.X1;
    const double realH = FReal.Y2 - FReal.Y1;
    FKX = screenW / realW;
    FKY = screenH / realH;
    if (FEqualAxes) {
        const double k = std::min(std::abs(FKX), std::abs(FKY));
        FKX = std::copysign(k, FKX);
        FKY = std::copysign(k, FKY);
    }
    FPhysCX = FReal.X1 + realW / 2;
    FPhysCY = FReal.Y1 + realH / 2;
    FScreenCX = FScreen.X1 + (FScreen.X2 - FScreen.X1) / 2;
    FScreenCY = FScreen.Y1 + (FScreen.Y2 - FScreen.Y1) / 2;
}
