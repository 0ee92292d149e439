// The editor's input pipe: handlers of the plan's mouse and keyboard events
// stacked on one another. xe, ye are pixels of the plan; ShiftState has Ctrl
// 1, Shift 2, Alt 4. Main thread only.
#pragma once

#include "Common/Base/Interfaces.h"

#include <cstdint>

struct ICommandHandlerBase : virtual IInterface
{
    TALUVO_IID("{9EAB206C-8412-414D-AF07-61DFEC035F9D}");
    virtual void Activate() = 0;
    virtual void DeActivate() = 0;
    virtual void AddCommandHandler(TRef<ICommandHandlerBase> handler) = 0;
    virtual void RemoveCommandHandler(ICommandHandlerBase* handler) = 0;
    // Sets the pipe this handler sits on and adds itself to it.
    virtual void SetParent(TRef<ICommandHandlerBase> parent) = 0;
    virtual void DisConnectFromParent() = 0;
    // True: events also fall through to the handler below.
    virtual bool Transparent() = 0;
};

struct ICommandHandler : virtual ICommandHandlerBase
{
    TALUVO_IID("{A3637149-FB88-4562-9F75-CC86F3937FD1}");
    virtual void LeftMouseDwn(int32_t xe, int32_t ye, int32_t shiftState) = 0;
    virtual void RightMouseDwn(int32_t xe, int32_t ye, int32_t shiftState) = 0;
    virtual void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) = 0;
    virtual void RightMouseUp(int32_t xe, int32_t ye, int32_t shiftState) = 0;
    virtual void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) = 0;
    // Processed tells whether Esc was used.
    virtual void Escape(bool& processed) = 0;
    virtual void Delete() = 0;
    virtual void DoubleClick() = 0;
    virtual void Click() = 0;
    // Key: a virtual-key code.
    virtual void KeyPress(uint16_t key) = 0;
    virtual void MouseLeave() = 0;
};
