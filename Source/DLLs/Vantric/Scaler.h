// Scalers: linear maps between physical coordinates and screen pixels, each
// axis on its own. A bound scaler maps a physical rectangle onto a screen
// rectangle, optionally with one common scale for both axes chosen by an
// adjust method and placed by a horizontal and a vertical alignment; the
// centred variant also pins a physical point to a screen point.
//
// Every change of a rectangle, flag, alignment, adjust method or centre ends
// in one Refresh, which recomputes the base points and coefficients; a
// rectangle with a NaN coordinate leaves the previous mapping in force.
// Reference counted; one thread at a time.
#pragma once

#include "Family/Interfaces/BasicGraphics/Lib.h"

class TScaler : public TInterfacedObject, public virtual IScaler
{
    TALUVO_INTERFACES(TScaler, IScaler)

public:
    double PhysToScreenDX(double dx) override { return PhysToScreenX(dx) - PhysToScreenX(0); }
    double PhysToScreenDY(double dy) override { return PhysToScreenY(dy) - PhysToScreenY(0); }
    double ScreenToPhysDX(double dx) override { return ScreenToPhysX(dx) - ScreenToPhysX(0); }
    double ScreenToPhysDY(double dy) override { return ScreenToPhysY(dy) - ScreenToPhysY(0); }
    double PhysXBy(IScaler* scaler, double x) override { return ScreenToPhysX(scaler->PhysToScreenX(x)); }
    double PhysYBy(IScaler* scaler, double y) override { return ScreenToPhysY(scaler->PhysToScreenY(y)); }
    double PhysDXBy(IScaler* scaler, double dx) override { return ScreenToPhysDX(scaler->PhysToScreenDX(dx)); }
    double PhysDYBy(IScaler* scaler, double dy) override { return ScreenToPhysDY(scaler->PhysToScreenDY(dy)); }
};

class TCustomScaler : public TScaler, public virtual ICustomScaler
{
    TALUVO_INTERFACES_INHERITED(TCustomScaler, TScaler, ICustomScaler)

public:
    TCustomScaler();

    double PhysToScreenX(double x) override;
    double PhysToScreenY(double y) override;
    double ScreenToPhysX(double x) override;
    double ScreenToPhysY(double y) override;
    virtual void Refresh() {}

    TRef<IKVPoint> GetPhysBasePoint() override { return FPhysBasePoint; }
    TRef<IKVPoint> GetScreenBasePoint() override { return FScreenBasePoint; }
    TRef<IKVPoint> GetPhysToScreenCoefs() override { return FPhysToScreenCoefs; }
    TRef<IKVPoint> GetScreenToPhysCoefs() override { return FScreenToPhysCoefs; }

protected:
    TRef<IKVPoint> FPhysBasePoint;
    TRef<IKVPoint> FScreenBasePoint;
    TRef<IKVPoint> FPhysToScreenCoefs;
    TRef<IKVPoint> FScreenToPhysCoefs;
};

class TBoundScaler : public TCustomScaler, public virtual IBoundScaler
{
    TALUVO_INTERFACES_INHERITED(TBoundScaler, TCustomScaler, IBoundScaler)

public:
    TBoundScaler(double physX1, double physY1, double physX2, double physY2, double screenX1, double screenY1,
                 double screenX2, double screenY2, bool isEqualAxes);
    // The rectangles are copied; one that is not given stays unassigned
    // (its coordinates read as NaN until set).
    TBoundScaler(IKVRectangle* physBound, IKVRectangle* screenBound, bool isEqualAxes);
    // All coordinates NaN, equal axes off.
    static TRef<TBoundScaler> CreateEmpty();
    // Copies of both rectangles and the equal-axes flag; alignments and the
    // adjust method get their defaults again.
    TRef<IBoundScaler> Clone();

    // The first refresh runs once the whole object is built.
    void AfterConstruction() override;
    void Refresh() override;

    double GetPhysX1() override { return Coordinate(FPhysBound, &IKVRectangle::GetX1); }
    void SetPhysX1(double value) override { SetCoordinate(FPhysBound, &IKVRectangle::SetX1, value); }
    double GetPhysY1() override { return Coordinate(FPhysBound, &IKVRectangle::GetY1); }
    void SetPhysY1(double value) override { SetCoordinate(FPhysBound, &IKVRectangle::SetY1, value); }
    double GetPhysX2() override { return Coordinate(FPhysBound, &IKVRectangle::GetX2); }
    void SetPhysX2(double value) override { SetCoordinate(FPhysBound, &IKVRectangle::SetX2, value); }
    double GetPhysY2() override { return Coordinate(FPhysBound, &IKVRectangle::GetY2); }
    void SetPhysY2(double value) override { SetCoordinate(FPhysBound, &IKVRectangle::SetY2, value); }
    double GetUPhysX1() override { return ScreenToPhysX(GetScreenX1()); }
    double GetUPhysY1() override { return ScreenToPhysY(GetScreenY1()); }
    double GetUPhysX2() override { return ScreenToPhysX(GetScreenX2()); }
    double GetUPhysY2() override { return ScreenToPhysY(GetScreenY2()); }
    double GetScreenX1() override { return Coordinate(FScreenBound, &IKVRectangle::GetX1); }
    void SetScreenX1(double value) override { SetCoordinate(FScreenBound, &IKVRectangle::SetX1, value); }
    double GetScreenY1() override { return Coordinate(FScreenBound, &IKVRectangle::GetY1); }
    void SetScreenY1(double value) override { SetCoordinate(FScreenBound, &IKVRectangle::SetY1, value); }
    double GetScreenX2() override { return Coordinate(FScreenBound, &IKVRectangle::GetX2); }
    void SetScreenX2(double value) override { SetCoordinate(FScreenBound, &IKVRectangle::SetX2, value); }
    double GetScreenY2() override { return Coordinate(FScreenBound, &IKVRectangle::GetY2); }
    void SetScreenY2(double value) override { SetCoordinate(FScreenBound, &IKVRectangle::SetY2, value); }
    bool GetIsEqualAxes() override { return FIsEqualAxes; }
    void SetIsEqualAxes(bool value) override { ChangeAndRefresh(FIsEqualAxes, value); }
    TEqualAxesAdjustMethod GetEqualAxesAdjustMethod() override { return FEqualAxesAdjustMethod; }
    void SetEqualAxesAdjustMethod(TEqualAxesAdjustMethod value) override
    {
        ChangeAndRefresh(FEqualAxesAdjustMethod, value);
    }
    THAlign GetHAlign() override { return FHAlign; }
    void SetHAlign(THAlign value) override { ChangeAndRefresh(FHAlign, value); }
    TVAlign GetVAlign() override { return FVAlign; }
    void SetVAlign(TVAlign value) override { ChangeAndRefresh(FVAlign, value); }
    void SetPhysBound(double x1, double y1, double x2, double y2) override;
    void SetScreenBound(double x1, double y1, double x2, double y2) override;
    void ScaleByScreenPoint(double x, double y, double coefX, double coefY) override;
    void ScaleByScreenPoint(double x, double y, double coef) override { ScaleByScreenPoint(x, y, coef, coef); }
    void TranslateByScreen(double dx, double dy) override;

protected:
    // Both rectangles exist and have no NaN coordinate.
    bool BoundsAreValid();
    TRef<IKVRectangle> FPhysBound;
    TRef<IKVRectangle> FScreenBound;

private:
    static double Coordinate(const TRef<IKVRectangle>& bound, double (IKVRectangle::*getter)());
    void SetCoordinate(TRef<IKVRectangle>& bound, void (IKVRectangle::*setter)(double), double value);
    template <class T> void ChangeAndRefresh(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        Refresh();
    }
    void ApplyEqualAxes();

    bool FIsEqualAxes;
    THAlign FHAlign = THAlign::haCenter;
    TVAlign FVAlign = TVAlign::vaTop;
    TEqualAxesAdjustMethod FEqualAxesAdjustMethod = TEqualAxesAdjustMethod::eaamMax;
};

class TBoundScalerWithCenter : public TBoundScaler, public virtual IBoundScalerWithCenter
{
    TALUVO_INTERFACES_INHERITED(TBoundScalerWithCenter, TBoundScaler, IBoundScalerWithCenter)

public:
    TBoundScalerWithCenter(double physX1, double physY1, double physX2, double physY2, double screenX1, double screenY1,
                           double screenX2, double screenY2, bool isEqualAxes, TRef<IKVPoint> centerPhys,
                           TRef<IKVPoint> centerScreen);
    TBoundScalerWithCenter(IKVRectangle* physBound, IKVRectangle* screenBound, bool isEqualAxes,
                           TRef<IKVPoint> centerPhys, TRef<IKVPoint> centerScreen);
    // All coordinates NaN, equal axes off, no centres.
    static TRef<TBoundScalerWithCenter> CreateEmpty();

    // Narrows each axis to the side of the centre whose factor is used, then
    // refreshes as a bound scaler. An axis whose centre is missing or NaN
    // keeps its bounds.
    void Refresh() override;

    TRef<IKVPoint> GetCenterPhys() override { return FCenterPhys; }
    void SetCenterPhys(const TRef<IKVPoint>& value) override;
    TRef<IKVPoint> GetCenterScreen() override { return FCenterScreen; }
    void SetCenterScreen(const TRef<IKVPoint>& value) override;

private:
    TRef<IKVPoint> FCenterPhys;
    TRef<IKVPoint> FCenterScreen;
};
