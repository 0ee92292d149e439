// The map between physical (model) coordinates and the pixels of a painter's
// picture. The physical rectangle asked for is placed on the pixel rectangle
// exactly as the caller passed it (Y1 the bottom row, Y2 the top row, so
// physical Y grows upward). With equal axes one scale serves both axes: the
// rectangle is centred and its short side widened to the viewport's shape;
// otherwise each axis fills the viewport on its own.
//
// Coordinates are taken relative to the centre of the view before they are
// scaled, so survey coordinates (millions of metres) keep their sub-pixel
// precision. A value class; no thread rules of its own.
#pragma once

struct TViewRect
{
    double X1 = 0;
    double Y1 = 0;
    double X2 = 0;
    double Y2 = 0;
};

class TViewMapping
{
public:
    TViewMapping();

    // Pixel rectangle as passed by the caller (no reordering).
    void SetScreenRect(double x1, double y1, double x2, double y2);
    // Any two opposite corners; a corner that is not finite leaves the view
    // as it was; a zero extent is widened about the centre (to the other
    // extent, or to 1 m when both are zero).
    void SetRealRect(double x1, double y1, double x2, double y2);
    void SetEqualAxes(bool value);
    bool GetEqualAxes() const { return FEqualAxes; }

    double PhysToScreenX(double x) const { return FScreenCX + (x - FPhysCX) * FKX; }
    double PhysToScreenY(double y) const { return FScreenCY + (y - FPhysCY) * FKY; }
    double ScreenToPhysX(double x) const { return FPhysCX + (x - FScreenCX) / FKX; }
    double ScreenToPhysY(double y) const { return FPhysCY + (y - FScreenCY) / FKY; }
    double PhysToScreenDX(double dx) const { return dx * FKX; }
    double PhysToScreenDY(double dy) const { return dy * FKY; }
    double ScreenToPhysDX(double dx) const { return dx / FKX; }
    double ScreenToPhysDY(double dy) const { return dy / FKY; }

    // The physical rectangle actually shown: X1, Y1 under the pixel corner
    // (X1, Y1) as passed, X2, Y2 under (X2, Y2).
    TViewRect GetShownRect() const;
    // Pixels per metre along X (always positive).
    double GetScaleX() const { return FKX < 0 ? -FKX : FKX; }
    double GetScaleY() const { return FKY < 0 ? -FKY : FKY; }

    // Keeps the physical point under pixel (x, y) there; k > 1 shows more.
    void ScaleByScreenPoint(double x, double y, double k);
    // The point that was at pixel (x + dx, y + dy) comes to (x, y).
    void TranslateByScreen(double dx, double dy);

private:
    void Refresh();

    TViewRect FScreen;
    TViewRect FReal; // normalised: X1 < X2, Y1 < Y2
    bool FEqualAxes = true;
    double FPhysCX = 0;
    double FPhysCY = 0;
    double FScreenCX = 0;
    double FScreenCY = 0;
    double FKX = 1;
    double FKY = -1;
};
