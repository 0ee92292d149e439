// Plane geometry of the plan scene's picking.
#pragma once

class TGeomHelper
{
public:
    TGeomHelper() = delete;

    // The distance from (x, y) to the segment (x1, y1)-(x2, y2) measured
    // across it; NaN when the foot of the perpendicular lies outside the
    // segment or the segment has no length.
    static double DistFromLine(double x1, double y1, double x2, double y2, double x, double y);
};
