// The base of the event handlers: every editor state owns one handler that
// turns plan input into editing actions. The input controller calls the
// active state's handler after it has moved the snapped cursor; handlers
// read the snapped position from the cursor binder, show their prompt in
// the status bar and ask for a repaint through the main scene container's
// NeedsRepaint flag, never by repainting themselves.
//
// A handler borrows the context object, which outlives it. Main thread only.
#pragma once

#include "Source/Editor/Unit_Communicator.h"

#include <Qt>

#include <cstdint>

class TInfroStructPack;

class TEdtEventHandler : public TSubscriber
{
public:
    explicit TEdtEventHandler(TInfroStructPack* infroStructPack) : FInfroStructPack(infroStructPack) {}

    // Writes the handler's prompt into the status bar; nothing here.
    virtual void ShowPrompt() {}
    // The handler becomes the input target again while already active.
    virtual void Resume() = 0;
    virtual void LeftMouseDwn(int32_t xe, int32_t ye, int32_t shiftState) = 0;
    virtual void RightMouseDwn(int32_t xe, int32_t ye, int32_t shiftState) = 0;
    virtual void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) = 0;
    virtual void RightMouseUp(int32_t xe, int32_t ye, int32_t shiftState) = 0;
    virtual void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) = 0;
    virtual void Escape(bool& processed) = 0;
    virtual void Delete() = 0;
    virtual void DoubleClick() = 0;
    virtual void Click() = 0;
    virtual void KeyPress(uint16_t key) = 0;
    // Active, with the arrow cursor on the plan.
    virtual void Activate();
    // Inactive, snapping cross off, arrow cursor.
    virtual void DeActivate();
    // Resume when active, else Activate.
    virtual void ReActivate();

    bool GetActive() const { return FActive; }

protected:
    TInfroStructPack* InfroStructPack() const { return FInfroStructPack; }
    // Asks the input controller to repaint the plan once the event is done.
    void RequestRepaint() const;
    // The plan surface's mouse cursor, when there is a surface.
    void SetPlanCursor(Qt::CursorShape cursorShape) const;

private:
    bool FActive = false;
    TInfroStructPack* FInfroStructPack;
};
