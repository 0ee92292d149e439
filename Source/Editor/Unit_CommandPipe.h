// The editor's command pipe: the one object the main window feeds with the
// plan's mouse and keyboard events. It holds a stack of input handlers; the
// editor's own controller sits at the bottom, the section viewer's handler
// joins on top while that module is active.
//
// The pipe holds counted references to its handlers; a handler's link to
// its pipe is weak, and the pipe clears the links of the handlers it still
// holds when it goes. Main thread only.
//
// The pipe is where the window's events enter the editor, so nothing a
// handler raises goes further: the failure is logged and, once until an
// event is handled again without one, the current operation is cancelled
// as Esc would and the failure handler told.
#pragma once

#include "Family/Interfaces/CommandHandlers.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// A command handler with a weak link to the pipe it sits on.
class TCommandHandlerBase : public virtual ICommandHandlerBase, public TInterfacedObject
{
public:
    void Activate() override { FActive = true; }
    void DeActivate() override { FActive = false; }
    bool GetActive() const { return FActive; }
    // Nothing here.
    void AddCommandHandler(TRef<ICommandHandlerBase> /*handler*/) override {}
    void RemoveCommandHandler(ICommandHandlerBase* /*handler*/) override {}
    // Leaves the former parent first, then adds itself to the new one.
    void SetParent(TRef<ICommandHandlerBase> parent) override;
    void DisConnectFromParent() override;
    // False here.
    bool Transparent() override { return false; }

protected:
    ICommandHandlerBase* Parent() const { return FParent; }

private:
    bool FActive = false;
    ICommandHandlerBase* FParent = nullptr;
};

// Each event goes to the top handler only.
class TCommandPipe : public TCommandHandlerBase, public virtual ICommandHandler
{
    TALUVO_INTERFACES(TCommandPipe, ICommandHandler, ICommandHandlerBase)

public:
    TCommandPipe() = default;
    // Clears the parent link of every handler still held.
    ~TCommandPipe() override;

    // A handler that is no ICommandHandler is refused silently; any other
    // becomes the new top.
    void AddCommandHandler(TRef<ICommandHandlerBase> handler) override;
    // Only the top handler can be removed.
    void RemoveCommandHandler(ICommandHandlerBase* handler) override;

    void LeftMouseDwn(int32_t xe, int32_t ye, int32_t shiftState) override;
    void RightMouseDwn(int32_t xe, int32_t ye, int32_t shiftState) override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void RightMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) override;
    void Escape(bool& processed) override;
    void Delete() override;
    void DoubleClick() override;
    void Click() override;
    void KeyPress(uint16_t key) override;
    void MouseLeave() override;

    int32_t GetHandlersCount() const { return static_cast<int32_t>(FHandlers.size()); }

    // Shows a handler's failure to the user: the text names the reason.
    using TFailureHandler = std::function<void(const QString& text)>;
    void SetFailureHandler(TFailureHandler handler) { FFailureHandler = std::move(handler); }

protected:
    template <class Call> void CallTop(Call call);
    // Delivers one event; what the delivery raises ends here.
    template <class Delivery> void Guarded(Delivery delivery);
    std::vector<TRef<ICommandHandler>>& Handlers() { return FHandlers; }
    const std::vector<TRef<ICommandHandler>>& Handlers() const { return FHandlers; }

private:
    void ReportFailure(const QString& reason);

    // The last entry is the top of the stack.
    std::vector<TRef<ICommandHandler>> FHandlers;
    TFailureHandler FFailureHandler;
    // A failure was shown and no event has been handled since.
    bool FFailureShown = false;
    // The Esc that cancels after a failure is being delivered.
    bool FCancelling = false;
};

// The form the editor uses: an event goes to the top handler and falls
// through to the ones below as long as the handler just served is
// transparent. Handlers join and leave during an event (the section
// viewer's handler does): an event visits the stack as it stood when the
// event came, skipping a handler that has left in the meantime.
class TCommandPipeEx : public TCommandPipe
{
public:
    // Removes the topmost entry of that handler from anywhere in the stack,
    // keeping the order of the others.
    void RemoveCommandHandler(ICommandHandlerBase* handler) override;

    void LeftMouseDwn(int32_t xe, int32_t ye, int32_t shiftState) override;
    void RightMouseDwn(int32_t xe, int32_t ye, int32_t shiftState) override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void RightMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) override;
    // Processed starts False and ORs in the answer of every handler visited.
    void Escape(bool& processed) override;
    void Delete() override;
    void DoubleClick() override;
    void Click() override;
    void KeyPress(uint16_t key) override;
    // Top handler only, as in TCommandPipe.

private:
    template <class Call> void FallThrough(Call call);
    bool IsHeld(const ICommandHandler* handler) const;
};
