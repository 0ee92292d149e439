// Turns load arrows and the diagrams of linearly varying line loads into
// line segments for the model painter: every two consecutive points of the
// buffer form one segment, and the buffer only grows, always by pairs.
//
// Lengths given in pixels become model units through p2sCoef, the pixels
// per model unit of the view. Every shape is built in a local frame whose x
// axis runs along the segment and whose positive y lies on the right-hand
// side of it, then placed by the geometry kernel's clockwise turn.
//
// Stateless; any thread.
#pragma once

#include "Common/Graphics/Primitive/External.h"

#include "Common/Geometry/Math/Geometry.h"

#include <cstdint>
#include <vector>

class TPrimitiveDivider : public TInterfacedObject, public virtual IPrimitiveDivider
{
    TALUVO_INTERFACES(TPrimitiveDivider, IPrimitiveDivider)

public:
    // An arrow from (x1, y1) to its head at (x2, y2): the shaft and two head
    // strokes arrowEndLenScreen pixels long at arrowAngle to the shaft.
    // False, nothing appended, for a zero-length arrow.
    bool AddArrowToLines(std::vector<TLPoint>& points, double p2sCoef, double x1, double y1, double x2, double y2,
                         double arrowAngle, int32_t arrowEndLenScreen);

    // The diagram of a value running linearly from v1 at (x1, y1) to v2 at
    // (x2, y2): a row of arrows from the diagram line onto the load line,
    // spaced between arrowStepMin and arrowStepMax pixels (at most 51), the
    // larger magnitude maxValueScreen pixels high, and with isDrawLine the
    // diagram's outline (through the zero point where the sign changes).
    // Signs are kept: a negative value's arrows come from the other side.
    // With allArrowAngle not NaN every arrow points along that absolute
    // direction turned by pi (pi/2: positive values point down the plan).
    // False, nothing appended, for a zero-length load, one shorter than half
    // a step on screen, or values that are both zero or not set.
    bool AddArrowLinearEpureToLines(std::vector<TLPoint>& points, double p2sCoef, double x1, double y1, double x2,
                                    double y2, double v1, double v2, double arrowStepMin, double arrowStepMax,
                                    double arrowAngle, double allArrowAngle, int32_t arrowEndLen,
                                    int32_t maxValueScreen, bool isDrawLine);
};
