// The snapping controller's operations that the input controller and the
// handler base call, defined over a scripted state so that their tests can
// drive the snapping highlight and see the calls in order. Linked by those
// tests only, in place of the real snapping controller; it goes when the
// snapping is built and the tests take the real one.
#pragma once

#include <string>
#include <vector>

struct TCursorBinderScript
{
    // Each call of the binder is appended ("binder:SetCursorPos 10 20").
    std::vector<std::string>* Log = nullptr;
    // What HighLightingChanged answers after the next SetCursorPos.
    bool NextMoveChangesHighLighting = false;
    // The state the binder holds.
    bool HighLightingChanged = false;
    bool HighLightingShown = false;
    bool CrossOn = true;
};

// The one script of the test program's binders.
TCursorBinderScript& CursorBinderScript();
