// The one export macro and the one calling form of every factory export of
// the system's libraries: extern "C", visible, and the caller's interface
// variable as first argument, filled with a new counted reference.
#pragma once

#define TALUVO_EXPORT extern "C" __attribute__((visibility("default")))
