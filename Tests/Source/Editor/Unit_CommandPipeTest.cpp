// The command pipes over recording handlers: which handlers an event
// reaches, the fall-through of transparent handlers, the Esc answer, the
// handlers' stack upkeep and the weak parent link.
#include "Source/Editor/Unit_CommandPipe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using TLog = std::vector<std::string>;

class TRecordingHandler : public TCommandHandlerBase, public virtual ICommandHandler
{
    TALUVO_INTERFACES(TRecordingHandler, ICommandHandler, ICommandHandlerBase)

public:
    TRecordingHandler(std::string name, TLog& log) : FName(std::move(name)), FLog(log) {}

    bool IsTransparent = false;
    bool EscapeAnswer = false;
    std::function<void()> OnEvent;
    ICommandHandlerBase* ParentLink() const { return Parent(); }

    bool Transparent() override { return IsTransparent; }
    void LeftMouseDwn(int32_t xe, int32_t ye, int32_t) override { Log("LeftMouseDwn", xe, ye); }
    void RightMouseDwn(int32_t xe, int32_t ye, int32_t) override { Log("RightMouseDwn", xe, ye); }
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t) override { Log("LeftMouseUp", xe, ye); }
    void RightMouseUp(int32_t xe, int32_t ye, int32_t) override { Log("RightMouseUp", xe, ye); }
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t) override { Log("MouseMoveTo", xe, ye); }
    void Escape(bool& processed) override
    {
        processed = EscapeAnswer;
        Log("Escape");
    }
    void Delete() override { Log("Delete"); }
    void DoubleClick() override { Log("DoubleClick"); }
    void Click() override { Log("Click"); }
    void KeyPress(uint16_t key) override { Log("KeyPress", key); }
    void MouseLeave() override { Log("MouseLeave"); }

private:
    void Log(const std::string& event, int32_t a = -1, int32_t b = -1)
    {
        std::string entry = FName + ":" + event;
        if (a >= 0)
            entry += " " + std::to_string(a);
        if (b >= 0)
            entry += " " + std::to_string(b);
        FLog.push_back(entry);
        if (OnEvent)
            OnEvent();
    }

    std::string FName;
    TLog& FLog;
};

// A command handler that is not an ICommandHandler.
class TBaseOnlyHandler : public TCommandHandlerBase
{
    TALUVO_INTERFACES(TBaseOnlyHandler, ICommandHandlerBase)
};

template <class Pipe> struct TStack
{
    TLog Log;
    TRef<Pipe> ThePipe = MakeCounted<Pipe>();
    TRef<TRecordingHandler> A = MakeCounted<TRecordingHandler>("a", Log);
    TRef<TRecordingHandler> B = MakeCounted<TRecordingHandler>("b", Log);
    TRef<TRecordingHandler> C = MakeCounted<TRecordingHandler>("c", Log);

    // a at the bottom, c on top, all transparent so the stack shows.
    TStack()
    {
        for (TRecordingHandler* h : {A.get(), B.get(), C.get()}) {
            h->IsTransparent = true;
            h->SetParent(TRef<ICommandHandlerBase>(ThePipe.get()));
        }
    }
    TLog Event(const std::function<void(ICommandHandler&)>& send)
    {
        Log.clear();
        send(*ThePipe);
        return Log;
    }
    TLog Click()
    {
        return Event([](ICommandHandler& p) { p.LeftMouseDwn(3, 4, 0); });
    }
};

TEST(CommandPipeEx, AnEmptyStackDoesNothing)
{
    const TRef<TCommandPipeEx> pipe = MakeCounted<TCommandPipeEx>();
    bool processed = true;
    pipe->Escape(processed);
    EXPECT_FALSE(processed);
    pipe->LeftMouseDwn(1, 1, 0);
    pipe->KeyPress(13);
    pipe->MouseLeave();
    const TRef<TCommandPipe> plain = MakeCounted<TCommandPipe>();
    plain->MouseMoveTo(1, 1, 0);
    plain->Delete();
}

TEST(CommandPipeEx, EventsFallThroughTransparentHandlersOnly)
{
    TStack<TCommandPipeEx> s;
    EXPECT_EQ(s.Click(), TLog({"c:LeftMouseDwn 3 4", "b:LeftMouseDwn 3 4", "a:LeftMouseDwn 3 4"}));
    s.B->IsTransparent = false;
    EXPECT_EQ(s.Click(), TLog({"c:LeftMouseDwn 3 4", "b:LeftMouseDwn 3 4"}));
    s.C->IsTransparent = false;
    EXPECT_EQ(s.Event([](ICommandHandler& p) { p.KeyPress(65); }), TLog({"c:KeyPress 65"}))
        << "a non-transparent top keeps everything below from the event";
}

TEST(CommandPipeEx, EscapeOrsTheAnswersOfTheHandlersVisited)
{
    TStack<TCommandPipeEx> s;
    bool processed = false;
    s.B->EscapeAnswer = true;
    s.Event([&](ICommandHandler& p) { p.Escape(processed); });
    EXPECT_TRUE(processed) << "b said yes, a below it said no";
    EXPECT_EQ(s.Log, TLog({"c:Escape", "b:Escape", "a:Escape"}));

    s.B->EscapeAnswer = false;
    s.C->IsTransparent = false;
    s.A->EscapeAnswer = true;
    processed = true;
    s.Event([&](ICommandHandler& p) { p.Escape(processed); });
    EXPECT_FALSE(processed) << "starts False; a, which would say yes, is not visited";
}

TEST(CommandPipeEx, MouseLeaveReachesTheTopHandlerOnly)
{
    TStack<TCommandPipeEx> s;
    EXPECT_EQ(s.Event([](ICommandHandler& p) { p.MouseLeave(); }), TLog({"c:MouseLeave"}));
}

TEST(CommandPipeEx, RemovingFromTheMiddleKeepsTheOthersInOrder)
{
    TStack<TCommandPipeEx> s;
    s.B->DisConnectFromParent();
    EXPECT_EQ(s.B->ParentLink(), nullptr);
    EXPECT_EQ(s.Click(), TLog({"c:LeftMouseDwn 3 4", "a:LeftMouseDwn 3 4"}));
    s.ThePipe->RemoveCommandHandler(s.B.get());
    EXPECT_EQ(s.ThePipe->GetHandlersCount(), 2) << "a handler not on the stack: nothing happens";
}

TEST(CommandPipe, RemovesOnlyItsTopAndServesOnlyTheTop)
{
    TStack<TCommandPipe> s;
    EXPECT_EQ(s.Click(), TLog({"c:LeftMouseDwn 3 4"})) << "no fall-through";
    s.ThePipe->RemoveCommandHandler(s.B.get());
    EXPECT_EQ(s.ThePipe->GetHandlersCount(), 3);
    s.ThePipe->RemoveCommandHandler(s.C.get());
    EXPECT_EQ(s.Click(), TLog({"b:LeftMouseDwn 3 4"}));
}

TEST(CommandPipe, AnObjectThatIsNoHandlerIsRefusedSilently)
{
    TStack<TCommandPipeEx> s;
    const TRef<TBaseOnlyHandler> stranger = MakeCounted<TBaseOnlyHandler>();
    EXPECT_NO_THROW(stranger->SetParent(TRef<ICommandHandlerBase>(s.ThePipe.get())));
    EXPECT_EQ(s.ThePipe->GetHandlersCount(), 3);
    EXPECT_EQ(s.Click().front(), "c:LeftMouseDwn 3 4");
}

TEST(CommandPipeEx, HandlersThatJoinOrLeaveDuringAnEvent)
{
    TStack<TCommandPipeEx> s;
    TRef<TRecordingHandler> late = MakeCounted<TRecordingHandler>("late", s.Log);
    // The top leaves during its own call and takes b with it; a newcomer
    // joins: the event goes on to a only.
    s.C->OnEvent = [&] {
        s.C->DisConnectFromParent();
        s.B->DisConnectFromParent();
        late->SetParent(TRef<ICommandHandlerBase>(s.ThePipe.get()));
    };
    EXPECT_EQ(s.Click(), TLog({"c:LeftMouseDwn 3 4", "a:LeftMouseDwn 3 4"}));
    EXPECT_EQ(s.Click(), TLog({"late:LeftMouseDwn 3 4"}));
}

TEST(CommandPipe, AHandlerThatLeavesDuringItsCallStaysAliveForIt)
{
    TLog log;
    TRef<TCommandPipe> pipe = MakeCounted<TCommandPipe>();
    TRecordingHandler* handler = nullptr;
    {
        TRef<TRecordingHandler> owned = MakeCounted<TRecordingHandler>("h", log);
        owned->SetParent(TRef<ICommandHandlerBase>(pipe.get()));
        handler = owned.get();
    }
    handler->OnEvent = [&] { handler->DisConnectFromParent(); };
    pipe->Click();
    EXPECT_EQ(log, TLog({"h:Click"}));
    EXPECT_EQ(pipe->GetHandlersCount(), 0);
}

TEST(CommandPipe, APipeThatGoesClearsTheLinksOfItsHandlers)
{
    TLog log;
    TRef<TRecordingHandler> handler = MakeCounted<TRecordingHandler>("h", log);
    {
        TRef<TCommandPipeEx> pipe = MakeCounted<TCommandPipeEx>();
        handler->SetParent(TRef<ICommandHandlerBase>(pipe.get()));
        EXPECT_NE(handler->ParentLink(), nullptr);
    }
    EXPECT_EQ(handler->ParentLink(), nullptr);
    handler->DisConnectFromParent(); // must not reach the freed pipe
}

TEST(CommandHandlerBase, SetParentMovesTheHandlerFromOnePipeToAnother)
{
    TLog log;
    TRef<TCommandPipeEx> first = MakeCounted<TCommandPipeEx>();
    TRef<TCommandPipeEx> second = MakeCounted<TCommandPipeEx>();
    TRef<TRecordingHandler> handler = MakeCounted<TRecordingHandler>("h", log);
    handler->SetParent(TRef<ICommandHandlerBase>(first.get()));
    handler->SetParent(TRef<ICommandHandlerBase>(second.get()));
    EXPECT_EQ(first->GetHandlersCount(), 0);
    EXPECT_EQ(second->GetHandlersCount(), 1);
    handler->SetParent(nullptr);
    EXPECT_EQ(second->GetHandlersCount(), 0);
    EXPECT_EQ(handler->ParentLink(), nullptr);
}

} // namespace
