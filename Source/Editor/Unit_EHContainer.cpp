#include "Source/Editor/Unit_EHContainer.h"

#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_EventHandlers.h"
#include "Source/Shell/Unit_BaseScene.h"

TEdtEventHandler* TEvHndlrController::ActiveHandler() const
{
    return FEHContainer ? FEHContainer->GetEventHandler() : nullptr;
}

bool TEvHndlrController::HasScene() const { return FMainSceneContainer && FMainSceneContainer->GetScene(); }

void TEvHndlrController::RepaintIfAsked(bool highlightChanged)
{
    if (FMainSceneContainer && (highlightChanged || FMainSceneContainer->GetNeedsRepaint()))
        FMainSceneContainer->RePaint();
}

template <class Call> void TEvHndlrController::Handle(Call call)
{
    if (TEdtEventHandler* handler = ActiveHandler())
        call(*handler);
    RepaintIfAsked(false);
}

void TEvHndlrController::LeftMouseDwn(int32_t xe, int32_t ye, int32_t shiftState)
{
    if (HasScene())
        Handle([&](TEdtEventHandler& h) { h.LeftMouseDwn(xe, ye, shiftState); });
}

void TEvHndlrController::RightMouseDwn(int32_t xe, int32_t ye, int32_t shiftState)
{
    if (HasScene())
        Handle([&](TEdtEventHandler& h) { h.RightMouseDwn(xe, ye, shiftState); });
}

void TEvHndlrController::LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState)
{
    if (HasScene())
        Handle([&](TEdtEventHandler& h) { h.LeftMouseUp(xe, ye, shiftState); });
}

void TEvHndlrController::RightMouseUp(int32_t xe, int32_t ye, int32_t shiftState)
{
    if (HasScene())
        Handle([&](TEdtEventHandler& h) { h.RightMouseUp(xe, ye, shiftState); });
}

void TEvHndlrController::MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState)
{
    if (!HasScene())
        return;
    TEdtEventHandler* handler = ActiveHandler();
    if (FGridder)
        FGridder->SetCursorPos(xe, ye);
    if (handler)
        handler->MouseMoveTo(xe, ye, shiftState);
    RepaintIfAsked(FGridder && FGridder->HighLightingChanged());
}

void TEvHndlrController::Escape(bool& processed)
{
    Handle([&](TEdtEventHandler& h) { h.Escape(processed); });
}

void TEvHndlrController::Delete()
{
    Handle([](TEdtEventHandler& h) { h.Delete(); });
}

void TEvHndlrController::DoubleClick()
{
    if (HasScene())
        Handle([](TEdtEventHandler& h) { h.DoubleClick(); });
}

void TEvHndlrController::Click()
{
    if (HasScene())
        Handle([](TEdtEventHandler& h) { h.Click(); });
}

void TEvHndlrController::KeyPress(uint16_t key)
{
    Handle([key](TEdtEventHandler& h) { h.KeyPress(key); });
}

void TEvHndlrController::MouseLeave()
{
    if (FGridder)
        FGridder->SkipHighLighting();
    if (HasScene())
        FMainSceneContainer->RePaint();
}
