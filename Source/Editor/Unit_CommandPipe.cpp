#include "Source/Editor/Unit_CommandPipe.h"

#include <QDebug>
#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <iterator>
#include <new>
#include <utility>

void TCommandHandlerBase::SetParent(TRef<ICommandHandlerBase> parent)
{
    if (FParent)
        DisConnectFromParent();
    FParent = parent.get();
    if (FParent)
        FParent->AddCommandHandler(TRef<ICommandHandlerBase>(this));
}

void TCommandHandlerBase::DisConnectFromParent()
{
    if (ICommandHandlerBase* parent = FParent) {
        parent->RemoveCommandHandler(this);
        FParent = nullptr;
    }
}

TCommandPipe::~TCommandPipe()
{
    // A handler held elsewhere must not keep a link to a pipe that is gone;
    // empty the stack first so that its leaving finds nothing to remove.
    const std::vector<TRef<ICommandHandler>> handlers = std::move(FHandlers);
    FHandlers.clear();
    for (const TRef<ICommandHandler>& handler : handlers)
        handler->SetParent(nullptr);
}

void TCommandPipe::AddCommandHandler(TRef<ICommandHandlerBase> handler)
{
    TRef<ICommandHandler> commandHandler;
    try {
        if (!Supports<ICommandHandler>(handler, commandHandler))
            return;
    } catch (const std::exception& error) {
        // A handler that cannot answer the query is refused like any other
        // that is not a command handler.
        qWarning("TCommandPipe.AddCommandHandler: %s", error.what());
        return;
    }
    FHandlers.push_back(std::move(commandHandler));
}

void TCommandPipe::RemoveCommandHandler(ICommandHandlerBase* handler)
{
    if (FHandlers.empty() || !handler)
        return;
    if (static_cast<ICommandHandlerBase*>(FHandlers.back().get()) == handler)
        FHandlers.pop_back();
}

namespace {

const QString CEditorFailure = QStringLiteral("Операция прервана из-за ошибки: %1");

} // namespace

template <class Delivery> void TCommandPipe::Guarded(Delivery delivery)
{
    QString reason;
    try {
        delivery();
        if (!FCancelling)
            FFailureShown = false;
        return;
    } catch (const std::bad_alloc&) {
        reason = QStringLiteral("недостаточно памяти");
    } catch (const std::exception& error) {
        reason = QString::fromUtf8(error.what());
    } catch (...) {
    }
    if (reason.isEmpty())
        reason = QStringLiteral("непредвиденная ошибка");
    ReportFailure(reason);
}

// The first failure after a handled event cancels the operation and is
// shown; the next ones, and a failure of the cancel itself, are only
// logged.
void TCommandPipe::ReportFailure(const QString& reason)
{
    qWarning().noquote() << "An editor operation failed:" << reason;
    if (FCancelling || std::exchange(FFailureShown, true))
        return;
    FCancelling = true;
    bool processed = false;
    Escape(processed);
    FCancelling = false;
    if (!FFailureHandler)
        return;
    try {
        FFailureHandler(CEditorFailure.arg(reason));
    } catch (...) {
        qWarning() << "The editor's failure could not be shown";
    }
}

template <class Call> void TCommandPipe::CallTop(Call call)
{
    Guarded([&] {
        if (FHandlers.empty())
            return;
        // Held for the call: the handler may leave the stack meanwhile.
        const TRef<ICommandHandler> top = FHandlers.back();
        call(*top);
    });
}

void TCommandPipe::LeftMouseDwn(int32_t xe, int32_t ye, int32_t shiftState)
{
    CallTop([&](ICommandHandler& h) { h.LeftMouseDwn(xe, ye, shiftState); });
}

void TCommandPipe::RightMouseDwn(int32_t xe, int32_t ye, int32_t shiftState)
{
    CallTop([&](ICommandHandler& h) { h.RightMouseDwn(xe, ye, shiftState); });
}

void TCommandPipe::LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState)
{
    CallTop([&](ICommandHandler& h) { h.LeftMouseUp(xe, ye, shiftState); });
}

void TCommandPipe::RightMouseUp(int32_t xe, int32_t ye, int32_t shiftState)
{
    CallTop([&](ICommandHandler& h) { h.RightMouseUp(xe, ye, shiftState); });
}

void TCommandPipe::MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState)
{
    CallTop([&](ICommandHandler& h) { h.MouseMoveTo(xe, ye, shiftState); });
}

void TCommandPipe::Escape(bool& processed)
{
    CallTop([&](ICommandHandler& h) { h.Escape(processed); });
}

void TCommandPipe::Delete()
{
    CallTop([](ICommandHandler& h) { h.Delete(); });
}

void TCommandPipe::DoubleClick()
{
    CallTop([](ICommandHandler& h) { h.DoubleClick(); });
}

void TCommandPipe::Click()
{
    CallTop([](ICommandHandler& h) { h.Click(); });
}

void TCommandPipe::KeyPress(uint16_t key)
{
    CallTop([key](ICommandHandler& h) { h.KeyPress(key); });
}

void TCommandPipe::MouseLeave()
{
    CallTop([](ICommandHandler& h) { h.MouseLeave(); });
}

void TCommandPipeEx::RemoveCommandHandler(ICommandHandlerBase* handler)
{
    auto& handlers = Handlers();
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if (static_cast<ICommandHandlerBase*>(it->get()) == handler) {
            handlers.erase(std::next(it).base());
            return;
        }
    }
}

bool TCommandPipeEx::IsHeld(const ICommandHandler* handler) const
{
    const auto& handlers = Handlers();
    return std::any_of(handlers.begin(), handlers.end(),
                       [handler](const TRef<ICommandHandler>& held) { return held.get() == handler; });
}

template <class Call> void TCommandPipeEx::FallThrough(Call call)
{
    Guarded([&] {
        // The stack as it stood when the event came, held for the walk.
        const std::vector<TRef<ICommandHandler>> stack = Handlers();
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (!IsHeld(it->get()))
                continue;
            call(**it);
            if (!(*it)->Transparent())
                return;
        }
    });
}

void TCommandPipeEx::LeftMouseDwn(int32_t xe, int32_t ye, int32_t shiftState)
{
    FallThrough([&](ICommandHandler& h) { h.LeftMouseDwn(xe, ye, shiftState); });
}

void TCommandPipeEx::RightMouseDwn(int32_t xe, int32_t ye, int32_t shiftState)
{
    FallThrough([&](ICommandHandler& h) { h.RightMouseDwn(xe, ye, shiftState); });
}

void TCommandPipeEx::LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState)
{
    FallThrough([&](ICommandHandler& h) { h.LeftMouseUp(xe, ye, shiftState); });
}

void TCommandPipeEx::RightMouseUp(int32_t xe, int32_t ye, int32_t shiftState)
{
    FallThrough([&](ICommandHandler& h) { h.RightMouseUp(xe, ye, shiftState); });
}

void TCommandPipeEx::MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState)
{
    FallThrough([&](ICommandHandler& h) { h.MouseMoveTo(xe, ye, shiftState); });
}

void TCommandPipeEx::Escape(bool& processed)
{
    processed = false;
    FallThrough([&](ICommandHandler& h) {
        bool answer = false;
        h.Escape(answer);
        processed = processed || answer;
    });
}

void TCommandPipeEx::Delete()
{
    FallThrough([](ICommandHandler& h) { h.Delete(); });
}

void TCommandPipeEx::DoubleClick()
{
    FallThrough([](ICommandHandler& h) { h.DoubleClick(); });
}

void TCommandPipeEx::Click()
{
    FallThrough([](ICommandHandler& h) { h.Click(); });
}

void TCommandPipeEx::KeyPress(uint16_t key)
{
    FallThrough([key](ICommandHandler& h) { h.KeyPress(key); });
}
