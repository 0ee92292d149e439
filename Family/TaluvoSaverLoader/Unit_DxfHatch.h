// The boundary of a DXF hatch as plain entities: each polyline path a
// light-weight polyline, each edge of an edge path a line, arc, ellipse or
// spline, on the hatch's layer and in its object coordinate system (the
// fill itself is not drawn in plan).
//
// Any thread; no shared state.
#pragma once

#include "Family/TaluvoSaverLoader/Unit_DxfGroups.h"

#include <ostream>
#include <vector>

// Writes the entities of the hatch whose groups run from first (its "0
// HATCH" group) to end; their numeric values must have been checked. The
// paths are read in order up to the first one that breaks off; counts that
// promise more than follows are taken for what follows. Returns the number
// of entities written.
int WriteHatchBoundary(const std::vector<DxfGroups::TDxfGroup>& groups, size_t first, size_t end, std::ostream& out);
