// TPolygonContourSolver returns the outer outlines of polygons that tile a
// region: a side that two polygons share (through the same two vertex
// objects, in either direction) is interior, the other sides are chained
// into closed outlines made of the input's own vertex objects. Vertices are
// matched by identity, not by coordinates. Stateless between calls.
#pragma once

#include "Common/Geometry/Classes.h"

class TPolygonContourSolver
{
public:
    // A new list without notifier: empty for no polygons; a deep copy of a
    // lone polygon with fewer than three vertices; otherwise one polygon per
    // closed outline, each running against the direction in which its first
    // side was met. Raises ECEInvalidValue when the outline sides do not
    // close (an odd number of them at a vertex).
    TRef<IKVPolygonList> Solve(IKVPolygonList* polygons);
};
