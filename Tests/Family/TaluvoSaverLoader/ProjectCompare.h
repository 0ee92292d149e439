// A comparison of two projects object by object through the core's
// interfaces (IDs, names, flags, every value, geometry and point sharing).
// It reads every getter itself, so a value the saver forgets shows up as a
// difference.
#pragma once

#include "Family/Interfaces/TaluvoCore/Project.h"

// Records a test failure for every difference between the two projects.
void ExpectSameProject(ITaluvoProject& expected, ITaluvoProject& actual);
