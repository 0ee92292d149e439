// The cursor snapping controller: turns every mouse position over the plan
// into true and snapped model coordinates and shows the winning binder's
// highlighting on the plan.
//
// Only the operations the editor's input controller and the event handler
// base call are declared so far; the snapping itself is built with the
// binders, and this class is completed there. Main thread only.
#pragma once

#include <cstdint>

class TSceneContainer;

class TCursorBinder
{
public:
    // The container of the plan scene is borrowed.
    explicit TCursorBinder(TSceneContainer* sceneContainer);
    ~TCursorBinder();
    TCursorBinder(const TCursorBinder&) = delete;
    TCursorBinder& operator=(const TCursorBinder&) = delete;

    // Takes the cursor pixel and computes the snapped point.
    void SetCursorPos(int32_t x, int32_t y);
    // The highlighting changed with the last position (while CrossOn).
    bool HighLightingChanged();
    // Drops the binding highlighting.
    void SkipHighLighting();
    // Whether the active event handler uses snapping.
    bool GetCrossOn();
    void SetCrossOn(bool value);
};
