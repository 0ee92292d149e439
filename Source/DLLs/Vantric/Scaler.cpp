/*
 * Maps coordinates linearly and per axis: screen = (phys − physBase) × coef + screenBase, with a
 * separate coefficient pair for the way back. TCustomScaler only applies the four stored points.
 * TBoundScaler derives them from its physical and screen rectangles in Refresh, which each setter
 * triggers and which first runs after construction. With equal axes, one common magnitude replaces
 * both factors, and the base points are re-anchored by the alignments. TBoundScalerWithCenter
 * first cuts each axis down to one side of its centre, then refreshes as a bound scaler.
 */
#include "Source/DLLs/Vantric/Scaler.h"

#include "Common/Helper/Float.h"
#include "Common/Unit_CommonExceptions.h"
#include "Source/DLLs/Vantric/Globals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// NaN marks an unassigned coordinate: Coordinate returns it for a missing rectangle, and
// CreateEmpty fills every coordinate with it, so BoundsAreValid fails until real values are set.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The factor that maps a1..a2 onto b1..b2; 0 for an empty segment.
double Ratio(double a1, double a2, double b1, double b2)
{
    // Returning 0 instead of dividing by zero collapses every coordinate onto the base point.
    // Example: Ratio(0, 10, 100, 300) = 200 / 10 = 20.
    if (TFloatHelper::SameValue(a1, a2) || TFloatHelper::SameValue(b1, b2))
        return 0;
    return (b2 - b1) / (a2 - a1);
}

// Zero counts as positive, so a zero factor becomes +k in ApplyEqualAxes.
double Sign(double value) { return value < 0 ? -1.0 : 1.0; }

// A null rectangle gives null, which leaves that bound unassigned.
TRef<IKVRectangle> CopyOf(IKVRectangle* rectangle) { return rectangle ? rectangle->CloneRectangle() : nullptr; }

} // namespace

TCustomScaler::TCustomScaler()
    : FPhysBasePoint(GlobalFactory().CreatePoint()), FScreenBasePoint(GlobalFactory().CreatePoint()),
      FPhysToScreenCoefs(GlobalFactory().CreatePoint()), FScreenToPhysCoefs(GlobalFactory().CreatePoint())
{
}

double TCustomScaler::PhysToScreenX(double x)
{
    return (x - FPhysBasePoint->GetX()) * FPhysToScreenCoefs->GetX() + FScreenBasePoint->GetX();
}

double TCustomScaler::PhysToScreenY(double y)
{
    return (y - FPhysBasePoint->GetY()) * FPhysToScreenCoefs->GetY() + FScreenBasePoint->GetY();
}

double TCustomScaler::ScreenToPhysX(double x)
{
    // Uses its own coefficient rather than 1/coef, so a degenerate axis keeps 0 both ways instead
    // of dividing by zero.
    return (x - FScreenBasePoint->GetX()) * FScreenToPhysCoefs->GetX() + FPhysBasePoint->GetX();
}

double TCustomScaler::ScreenToPhysY(double y)
{
    return (y - FScreenBasePoint->GetY()) * FScreenToPhysCoefs->GetY() + FPhysBasePoint->GetY();
}

TBoundScaler::TBoundScaler(double physX1, double physY1, double physX2, double physY2, double screenX1, double screenY1,
                           double screenX2, double screenY2, bool isEqualAxes)
    : FPhysBound(GlobalFactory().CreateRectangle(physX1, physY1, physX2, physY2)),
      FScreenBound(GlobalFactory().CreateRectangle(screenX1, screenY1, screenX2, screenY2)), FIsEqualAxes(isEqualAxes)
{
}

TBoundScaler::TBoundScaler(IKVRectangle* physBound, IKVRectangle* screenBound, bool isEqualAxes)
    : FPhysBound(CopyOf(physBound)), FScreenBound(CopyOf(screenBound)), FIsEqualAxes(isEqualAxes)
{
}

TRef<TBoundScaler> TBoundScaler::CreateEmpty()
{
    return MakeCounted<TBoundScaler>(NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, false);
}

TRef<IBoundScaler> TBoundScaler::Clone()
{
    return MakeCounted<TBoundScaler>(FPhysBound.get(), FScreenBound.get(), FIsEqualAxes);
}

// Refresh is virtual, and a call from a constructor would not reach a derived override; calling it
// here lets the centred Refresh run too.
void TBoundScaler::AfterConstruction()
{
    TCustomScaler::AfterConstruction();
    Refresh();
}

bool TBoundScaler::BoundsAreValid()
{
    return FPhysBound && FScreenBound && FPhysBound->IsValid() && FScreenBound->IsValid();
}

void TBoundScaler::Refresh()
{
    // An invalid pair of rectangles keeps the previous bases and coefficients rather than filling
    // them with NaN.
    if (!BoundsAreValid())
        return;
    const double px1 = GetPhysX1(), py1 = GetPhysY1(), px2 = GetPhysX2(), py2 = GetPhysY2();
    const double sx1 = GetScreenX1(), sy1 = GetScreenY1(), sx2 = GetScreenX2(), sy2 = GetScreenY2();
    FPhysBasePoint->SetData(px1, py1);
    FScreenBasePoint->SetData(sx1, sy1);
    // Example: physical x 0..10 on screen 100..300 gives 20 to screen and 0.05 back; physical y
    // 0..10 on screen 400..0 gives −40, an inverted axis.
    FPhysToScreenCoefs->SetData(Ratio(px1, px2, sx1, sx2), Ratio(py1, py2, sy1, sy2));
    FScreenToPhysCoefs->SetData(Ratio(sx1, sx2, px1, px2), Ratio(sy1, sy2, py1, py2));
    if (FIsEqualAxes)
        ApplyEqualAxes();
}

// One common scale magnitude by the adjust method, each factor keeping its
// sign; then the alignments place the physical picture in the screen.
void TBoundScaler::ApplyEqualAxes()
{
    const double toScreenX = FPhysToScreenCoefs->GetX(), toScreenY = FPhysToScreenCoefs->GetY();
    const double toPhysX = FScreenToPhysCoefs->GetX(), toPhysY = FScreenToPhysCoefs->GetY();
    // kP is the common physical-to-screen magnitude and kS the screen-to-physical one. Example: x
    // factor 20 and y factor −40 give kP = 20 under eaamMin (y becomes −20), with kS = max(0.05,
    // 0.025) = 0.05; eaamMax gives kP = 40.
    double kP = 0, kS = 0;
    switch (FEqualAxesAdjustMethod) {
    case TEqualAxesAdjustMethod::eaamX:
        kP = std::abs(toScreenX), kS = std::abs(toPhysX);
        break;
    case TEqualAxesAdjustMethod::eaamY:
        kP = std::abs(toScreenY), kS = std::abs(toPhysY);
        break;
    case TEqualAxesAdjustMethod::eaamMin:
        kP = std::min(std::abs(toScreenX), std::abs(toScreenY)), kS = std::max(std::abs(toPhysX), std::abs(toPhysY));
        break;
    case TEqualAxesAdjustMethod::eaamMax:
        kP = std::max(std::abs(toScreenX), std::abs(toScreenY)), kS = std::min(std::abs(toPhysX), std::abs(toPhysY));
        break;
    default:
        // An unknown method throws before any coefficient has been changed.
        throw ECEInvalidValue(QStringLiteral("TBoundScaler.Refresh: FEqualAxesAdjustMethod"));
    }
    FPhysToScreenCoefs->SetData(Sign(toScreenX) * kP, Sign(toScreenY) * kP);
    FScreenToPhysCoefs->SetData(Sign(toPhysX) * kS, Sign(toPhysY) * kS);
    // The chosen edge or middle of the physical rectangle is pinned to the same edge or middle of
    // the screen rectangle; the opposite edges then generally no longer coincide. Example:
    // haCenter with physical 0..10 and screen 100..300 sets the bases to 5 and 200.
    switch (FHAlign) {
    case THAlign::haLeft:
        FPhysBasePoint->SetX(GetPhysX1()), FScreenBasePoint->SetX(GetScreenX1());
        break;
    case THAlign::haCenter:
        FPhysBasePoint->SetX((GetPhysX1() + GetPhysX2()) / 2),
            FScreenBasePoint->SetX((GetScreenX1() + GetScreenX2()) / 2);
        break;
    case THAlign::haRight:
        FPhysBasePoint->SetX(GetPhysX2()), FScreenBasePoint->SetX(GetScreenX2());
        break;
    default:
        throw ECEInvalidValue(QStringLiteral("TBoundScaler.Refresh: FHAlign"));
    }
    switch (FVAlign) {
    case TVAlign::vaTop:
        FPhysBasePoint->SetY(GetPhysY1()), FScreenBasePoint->SetY(GetScreenY1());
        break;
    case TVAlign::vaCenter:
        FPhysBasePoint->SetY((GetPhysY1() + GetPhysY2()) / 2),
            FScreenBasePoint->SetY((GetScreenY1() + GetScreenY2()) / 2);
        break;
    case TVAlign::vaBottom:
        FPhysBasePoint->SetY(GetPhysY2()), FScreenBasePoint->SetY(GetScreenY2());
        break;
    default:
        throw ECEInvalidValue(QStringLiteral("TBoundScaler.Refresh: FVAlign"));
    }
}

// The member pointer lets all eight coordinate getters share one null check.
double TBoundScaler::Coordinate(const TRef<IKVRectangle>& bound, double (IKVRectangle::*getter)())
{
    return bound ? (bound.get()->*getter)() : NaN;
}

void TBoundScaler::SetCoordinate(TRef<IKVRectangle>& bound, void (IKVRectangle::*setter)(double), double value)
{
    // A missing rectangle is created on first set; Refresh does nothing until both rectangles pass
    // BoundsAreValid.
    if (!bound)
        bound = GlobalFactory().CreateRectangle();
    (bound.get()->*setter)(value);
    // Unlike ChangeAndRefresh, this refreshes even when the value is unchanged.
    Refresh();
}

void TBoundScaler::SetPhysBound(double x1, double y1, double x2, double y2)
{
    if (!FPhysBound)
        FPhysBound = GlobalFactory().CreateRectangle();
    FPhysBound->SetData(x1, y1, x2, y2);
    Refresh();
}

void TBoundScaler::SetScreenBound(double x1, double y1, double x2, double y2)
{
    if (!FScreenBound)
        FScreenBound = GlobalFactory().CreateRectangle();
    FScreenBound->SetData(x1, y1, x2, y2);
    Refresh();
}

void TBoundScaler::ScaleByScreenPoint(double x, double y, double coefX, double coefY)
{
    // The physical point under (x, y) stays fixed, and each bound's distance from it is multiplied
    // by the factor. Example: px = 5, bounds 0..10 and coef 0.5 give 2.5..7.5, which zooms in.
    const double px = ScreenToPhysX(x), py = ScreenToPhysY(y);
    SetPhysBound(px + coefX * (GetPhysX1() - px), py + coefY * (GetPhysY1() - py), px + coefX * (GetPhysX2() - px),
                 py + coefY * (GetPhysY2() - py));
}

void TBoundScaler::TranslateByScreen(double dx, double dy)
{
    // Pixel deltas become physical deltas through the difference mapping. Example: 20 pixels at
    // 0.05 shift both bounds by 1.
    const double physDX = ScreenToPhysDX(dx), physDY = ScreenToPhysDY(dy);
    SetPhysBound(GetPhysX1() + physDX, GetPhysY1() + physDY, GetPhysX2() + physDX, GetPhysY2() + physDY);
}

TBoundScalerWithCenter::TBoundScalerWithCenter(double physX1, double physY1, double physX2, double physY2,
                                               double screenX1, double screenY1, double screenX2, double screenY2,
                                               bool isEqualAxes, TRef<IKVPoint> centerPhys, TRef<IKVPoint> centerScreen)
    : TBoundScaler(physX1, physY1, physX2, physY2, screenX1, screenY1, screenX2, screenY2, isEqualAxes),
      FCenterPhys(std::move(centerPhys)), FCenterScreen(std::move(centerScreen))
{
}

TBoundScalerWithCenter::TBoundScalerWithCenter(IKVRectangle* physBound, IKVRectangle* screenBound, bool isEqualAxes,
                                               TRef<IKVPoint> centerPhys, TRef<IKVPoint> centerScreen)
    : TBoundScaler(physBound, screenBound, isEqualAxes), FCenterPhys(std::move(centerPhys)),
      FCenterScreen(std::move(centerScreen))
{
}

TRef<TBoundScalerWithCenter> TBoundScalerWithCenter::CreateEmpty()
{
    return MakeCounted<TBoundScalerWithCenter>(NaN, NaN, NaN, NaN, NaN, NaN, NaN, NaN, false, nullptr, nullptr);
}

namespace {

struct TAxis
{
    double P1, P2, S1, S2;
};

// The axis narrowed to the side of the centre whose factor is used.
TAxis NarrowToCenter(TAxis axis, double centerPhys, double centerScreen)
{
    // A NaN in either centre leaves this axis's bounds as they are.
    if (std::isnan(centerPhys) || std::isnan(centerScreen))
        return axis;
    const auto clamp = [](double v, double first, double second) {
        return v < first ? first : (v > second ? second : v);
    };
    // Clamping keeps each centre inside its own segment, so both halves stay within the
    // rectangles.
    const double cP = clamp(centerPhys, axis.P1, axis.P2), cS = clamp(centerScreen, axis.S1, axis.S2);
    // kLow is the factor below the centre and kHigh the one above. Example: physical 0..10 with
    // centre 5 and screen 0..300 with centre 100 give kLow = 20 and kHigh = 40, so the low half
    // [0, 5] → [0, 100] is kept. A near-zero kLow, such as a centre clamped onto P1, selects the
    // high half.
    const double kLow = Ratio(axis.P1, cP, axis.S1, cS), kHigh = Ratio(axis.P2, cP, axis.S2, cS);
    if (kLow < kHigh && std::abs(kLow) > 1e-12)
        return {axis.P1, cP, axis.S1, cS};
    return {cP, axis.P2, cS, axis.S2};
}

// A missing point reads as NaN, which leaves the axis untouched.
double XOf(const TRef<IKVPoint>& p) { return p ? p->GetX() : NaN; }
double YOf(const TRef<IKVPoint>& p) { return p ? p->GetY() : NaN; }

} // namespace

void TBoundScalerWithCenter::Refresh()
{
    if (!BoundsAreValid())
        return;
    const TAxis x =
        NarrowToCenter({GetPhysX1(), GetPhysX2(), GetScreenX1(), GetScreenX2()}, XOf(FCenterPhys), XOf(FCenterScreen));
    const TAxis y =
        NarrowToCenter({GetPhysY1(), GetPhysY2(), GetScreenY1(), GetScreenY2()}, YOf(FCenterPhys), YOf(FCenterScreen));
    // The narrowed bounds replace the stored rectangles, so the getters and any later Refresh
    // start from them.
    FPhysBound->SetData(x.P1, y.P1, x.P2, y.P2);
    FScreenBound->SetData(x.S1, y.S1, x.S2, y.S2);
    TBoundScaler::Refresh();
}

void TBoundScalerWithCenter::SetCenterPhys(const TRef<IKVPoint>& value)
{
    // The point is kept as given, and only this call refreshes the mapping.
    FCenterPhys = value;
    Refresh();
}

void TBoundScalerWithCenter::SetCenterScreen(const TRef<IKVPoint>& value)
{
    FCenterScreen = value;
    Refresh();
}
