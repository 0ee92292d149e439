// The bottom of the editor's command pipe: the controller that hands each
// plan event to the event handler of the active editor state, and the
// container through which the state machine names that handler.
//
// One event, in order: the snapped cursor moves (mouse moves only), the
// active handler is called, and the plan is repainted at most once, when a
// handler asked for it or the snapping highlight changed. The controller
// takes the handler from the container once per event, so a handler that
// switches the mode inside its own call does not see the rest of that event
// handed to the next mode's handler.
//
// While the main scene container holds no scene (the plan-scene library is
// missing), no mouse event reaches a handler; Esc, Delete and keys still do.
//
// Everything is borrowed. Main thread only.
#pragma once

#include "Source/Editor/Unit_CommandPipe.h"

class TCursorBinder;
class TEdtEventHandler;
class TSceneContainer;

class TEventHandlerContainer
{
public:
    TEdtEventHandler* GetEventHandler() const { return FEventHandler; }
    void SetEventHandler(TEdtEventHandler* value) { FEventHandler = value; }

private:
    TEdtEventHandler* FEventHandler = nullptr;
};

class TEvHndlrController : public TCommandHandlerBase, public virtual ICommandHandler
{
    TALUVO_INTERFACES(TEvHndlrController, ICommandHandler, ICommandHandlerBase)

public:
    TEvHndlrController(TEventHandlerContainer* ehContainer, TCursorBinder* gridder, TSceneContainer* mainSceneContainer)
        : FEHContainer(ehContainer), FGridder(gridder), FMainSceneContainer(mainSceneContainer)
    {
    }

    void LeftMouseDwn(int32_t xe, int32_t ye, int32_t shiftState) override;
    void RightMouseDwn(int32_t xe, int32_t ye, int32_t shiftState) override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void RightMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    // The cursor binder first, then the handler; a repaint also when only
    // the snapping highlight changed.
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) override;
    void Escape(bool& processed) override;
    void Delete() override;
    void DoubleClick() override;
    void Click() override;
    void KeyPress(uint16_t key) override;
    // Drops the snapping highlight and repaints; the handler is not called.
    void MouseLeave() override;

private:
    TEdtEventHandler* ActiveHandler() const;
    bool HasScene() const;
    // The handler of this event, then the repaint it asked for.
    template <class Call> void Handle(Call call);
    void RepaintIfAsked(bool highlightChanged);

    TEventHandlerContainer* FEHContainer;
    TCursorBinder* FGridder;
    TSceneContainer* FMainSceneContainer;
};
