// The input controller at the bottom of the command pipe: the order of one
// event (snapping, handler, repaint), one repaint at most per event, a mode
// switch made by a handler during its own event, the mouse leaving the plan,
// and a plan without scene. The snapping is the real cursor binder with the
// origin as its one rule, over the model painter's recording twin on a
// buffer viewport of 1000 x 800 px showing 0..50 x 0..40 m.
#include "Source/Editor/Unit_EHContainer.h"

#include "Source/Editor/Unit_Binders.h"
#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_EventHandlers.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Tests/Painters/RecordingPainters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using TLog = std::vector<std::string>;

// A root scene that logs its repaints.
class TCountingRootScene : public TBaseScene
{
    TALUVO_INTERFACES(TCountingRootScene, IPlateScene)

public:
    explicit TCountingRootScene(TLog& log) : FLog(log) {}
    // Logs before the base repaint, so "scene:Repaint" shows up after the handler's entry for the
    // same event.
    void Repaint() override
    {
        FLog.push_back("scene:Repaint");
        TBaseScene::Repaint();
    }

protected:
    // Nothing is drawn; the scene only has to exist and count repaints.
    void PaintSelf(TSceneLayerType) override {}

private:
    TLog& FLog;
};

// A handler that logs its events; AskRepaints repaint requests per event,
// and OnEvent runs inside the call.
class TLogHandler : public TEdtEventHandler
{
public:
    TLogHandler(std::string name, TInfroStructPack* pack, TLog& log)
        : TEdtEventHandler(pack), FName(std::move(name)), FLog(log)
    {
    }
    // Number of RequestRepaint calls made inside each logged event.
    int AskRepaints = 0;
    // The value Escape writes into processed.
    bool EscapeAnswer = true;
    // Runs at the end of each logged event, still inside the handler call.
    std::function<void()> OnEvent;

    void Resume() override { Log("Resume"); }
    void LeftMouseDwn(int32_t xe, int32_t ye, int32_t s) override { Log("LeftMouseDwn", xe, ye, s); }
    void RightMouseDwn(int32_t xe, int32_t ye, int32_t s) override { Log("RightMouseDwn", xe, ye, s); }
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t s) override { Log("LeftMouseUp", xe, ye, s); }
    void RightMouseUp(int32_t xe, int32_t ye, int32_t s) override { Log("RightMouseUp", xe, ye, s); }
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t s) override { Log("MouseMoveTo", xe, ye, s); }
    void Escape(bool& processed) override
    {
        // The answer is written before logging, so OnEvent already sees it set.
        processed = EscapeAnswer;
        Log("Escape");
    }
    void Delete() override { Log("Delete"); }
    void DoubleClick() override { Log("DoubleClick"); }
    void Click() override { Log("Click"); }
    void KeyPress(uint16_t key) override { Log("KeyPress", key); }

private:
    // Only non-negative arguments are appended, so the -1 defaults drop out. For example,
    // KeyPress(48) logs "a:KeyPress 48" and Delete logs "a:Delete". Repaint requests come next,
    // then OnEvent, so a mode switch made in OnEvent happens after this handler has logged and
    // asked.
    void Log(const std::string& event, int32_t a = -1, int32_t b = -1, int32_t c = -1)
    {
        std::string entry = FName + ":" + event;
        for (int32_t n : {a, b, c})
            if (n >= 0)
                entry += " " + std::to_string(n);
        FLog.push_back(entry);
        for (int i = 0; i < AskRepaints; ++i)
            RequestRepaint();
        if (OnEvent)
            OnEvent();
    }

    std::string FName;
    TLog& FLog;
};

class EvHndlrController : public testing::Test
{
protected:
    EvHndlrController()
    {
        // 1000 px over 50 m and 800 px over 40 m give 20 px per metre on both axes. The y axis is
        // flipped, so the origin sits at pixel (0, 800).
        Painter->SetBufferViewport(0, 0, 1000, 800);
        Painter->SetRealRect(0, 0, 50, 40);
        Root->SetGraph(Painter);
        // The origin is the binder's only rule. The cross must be on for any snapping to happen.
        Origin.SetActive(true);
        Binder.Add(&Origin);
        Binder.SetCrossOn(true);
        SceneContainer.SetScene(Root);
        Pack.SetMainSceneContainer(&SceneContainer);
        Pack.SetCursorBinder(&Binder);
        Container.SetEventHandler(&A);
        // The controller sits under the pipe, so events sent to Pipe reach it.
        Controller->SetParent(TRef<ICommandHandlerBase>(Pipe.get()));
    }
    TLog Event(const std::function<void(ICommandHandler&)>& send)
    {
        // The log is cleared before each event, so the result holds that one event's entries only.
        Log.clear();
        send(*Pipe);
        return Log;
    }
    static std::function<void(ICommandHandler&)> Press()
    {
        return [](ICommandHandler& p) { p.LeftMouseDwn(10, 20, 1); };
    }
    // (11, 21) lies far from the origin, which is at pixel (0, 800).
    static std::function<void(ICommandHandler&)> Move(int32_t xe = 11, int32_t ye = 21)
    {
        // At 20 px per metre, (11, 21) maps to x = 11 / 20 = 0.55 m and y = (800 − 21) / 20 =
        // 38.95 m.
        return [=](ICommandHandler& p) { p.MouseMoveTo(xe, ye, 2); };
    }
    // Pixel (6, 795) is 6 px and 5 px from the origin's pixel, which is 0.3 m and 0.25 m.
    static std::function<void(ICommandHandler&)> MoveNearOrigin() { return Move(6, 795); }
    std::string MoveEntry(int32_t xe = 11, int32_t ye = 21) const
    {
        return "a:MouseMoveTo " + std::to_string(xe) + " " + std::to_string(ye) + " 2";
    }
    TBindHighLighting* ShownHighLighting() const { return Binder.GetBindSceneData()->GetBindHighLighting(); }

    TLog Log;
    TRef<TRecordingTaluvoPainter> Painter = MakeCounted<TRecordingTaluvoPainter>();
    // Root keeps a reference to Log, so Log must be declared before it.
    TRef<TCountingRootScene> Root = MakeCounted<TCountingRootScene>(Log);
    TSceneContainer SceneContainer;
    TSteadyPointBinder Origin{0, 0};
    // The binder, the container and the scene container are all declared before Controller, which
    // is built from their addresses.
    TCursorBinder Binder{&SceneContainer};
    TInfroStructPack Pack;
    TEventHandlerContainer Container;
    TLogHandler A{"a", &Pack, Log};
    TLogHandler B{"b", &Pack, Log};
    TRef<TCommandPipeEx> Pipe = MakeCounted<TCommandPipeEx>();
    TRef<TEvHndlrController> Controller = MakeCounted<TEvHndlrController>(&Container, &Binder, &SceneContainer);
};

TEST_F(EvHndlrController, OneClickRepaintsOnceHoweverOftenTheHandlerAsks)
{
    A.AskRepaints = 3;
    EXPECT_EQ(Event(Press()), TLog({"a:LeftMouseDwn 10 20 1", "scene:Repaint"}));
    // The single repaint also clears the container's repaint request.
    EXPECT_FALSE(SceneContainer.GetNeedsRepaint());
    A.AskRepaints = 0;
    // With no request made, the controller adds no repaint of its own for a press.
    EXPECT_EQ(Event(Press()), TLog({"a:LeftMouseDwn 10 20 1"})) << "nothing asked, nothing repainted";
}

TEST_F(EvHndlrController, EachEventReachesTheHandlerAndRepaintsAtMostOnce)
{
    A.AskRepaints = 2;
    const std::vector<std::pair<std::function<void(ICommandHandler&)>, std::string>> events = {
        {[](ICommandHandler& p) { p.RightMouseDwn(1, 2, 4); }, "a:RightMouseDwn 1 2 4"},
        {[](ICommandHandler& p) { p.LeftMouseUp(1, 2, 0); }, "a:LeftMouseUp 1 2 0"},
        {[](ICommandHandler& p) { p.RightMouseUp(1, 2, 0); }, "a:RightMouseUp 1 2 0"},
        {[](ICommandHandler& p) { p.Delete(); }, "a:Delete"},
        {[](ICommandHandler& p) { p.DoubleClick(); }, "a:DoubleClick"},
        {[](ICommandHandler& p) { p.Click(); }, "a:Click"},
        {[](ICommandHandler& p) { p.KeyPress(48); }, "a:KeyPress 48"},
    };
    for (const auto& [send, entry] : events)
        EXPECT_EQ(Event(send), TLog({entry, "scene:Repaint"}));
    bool processed = false;
    EXPECT_EQ(Event([&](ICommandHandler& p) { p.Escape(processed); }), TLog({"a:Escape", "scene:Repaint"}));
    // EscapeAnswer defaults to true, and the controller passes it back through the reference.
    EXPECT_TRUE(processed) << "the handler's answer reaches the main window";
}

TEST_F(EvHndlrController, AMoveSnapsBeforeTheHandlerSeesIt)
{
    double seenX = -1, seenY = -1;
    // The coordinates are read during the handler call, so they show what the binder held when the
    // handler ran.
    A.OnEvent = [&] { Binder.GetCoords(seenX, seenY); };
    EXPECT_EQ(Event(MoveNearOrigin()), TLog({MoveEntry(6, 795), "scene:Repaint"}));
    EXPECT_EQ(seenX, 0);
    EXPECT_EQ(seenY, 0) << "the handler reads the point already snapped to the origin";
    Event(Move());
    // The true coordinates keep the unsnapped cursor point, 0.55 and 38.95 as worked out at Move.
    Binder.GetTrueCoords(seenX, seenY);
    EXPECT_NEAR(seenX, 0.55, 1e-9);
    EXPECT_NEAR(seenY, 38.95, 1e-9);
}

TEST_F(EvHndlrController, AMoveRepaintsOnceWhileAHighlightShowsBeforeOrAfterIt)
{
    EXPECT_EQ(Event(MoveNearOrigin()), TLog({MoveEntry(6, 795), "scene:Repaint"})) << "the highlight appears";
    // The binder now shows the origin rule's own highlight object.
    EXPECT_EQ(ShownHighLighting(), Origin.GetBinderHighLighting());
    A.AskRepaints = 2;
    EXPECT_EQ(Event(MoveNearOrigin()), TLog({MoveEntry(6, 795), "scene:Repaint"}))
        << "the same highlight counts as a change; with the handler's requests still one repaint";
    A.AskRepaints = 0;
    EXPECT_EQ(Event(Move()), TLog({MoveEntry(), "scene:Repaint"})) << "the highlight goes";
    EXPECT_EQ(ShownHighLighting(), nullptr);
    // Without a highlight before or after the move, and with no request, nothing is repainted.
    EXPECT_EQ(Event(Move()), TLog({MoveEntry()})) << "no highlight before or after: no repaint";

    Binder.SetCrossOn(false);
    // With the cross off, the move neither snaps nor highlights, so nothing triggers a repaint.
    EXPECT_EQ(Event(MoveNearOrigin()), TLog({MoveEntry(6, 795)})) << "a handler without snapping repaints nothing";
}

TEST_F(EvHndlrController, AModeSwitchDuringAnEventKeepsTheRestOfItFromTheNewHandler)
{
    // A swaps in B inside its own event. B's AskRepaints does not show there, because B is never
    // called for that event.
    A.OnEvent = [&] { Container.SetEventHandler(&B); };
    A.AskRepaints = 1;
    B.AskRepaints = 1;
    EXPECT_EQ(Event(Press()), TLog({"a:LeftMouseDwn 10 20 1", "scene:Repaint"}));
    EXPECT_EQ(Event([](ICommandHandler& p) { p.LeftMouseUp(10, 20, 0); }),
              TLog({"b:LeftMouseUp 10 20 0", "scene:Repaint"}))
        << "the next event goes to the new mode";

    // B switches back during a move; the move is still handled by B alone and repaints once.
    B.OnEvent = [&] { Container.SetEventHandler(&A); };
    EXPECT_EQ(Event(MoveNearOrigin()), TLog({"b:MouseMoveTo 6 795 2", "scene:Repaint"}));
}

TEST_F(EvHndlrController, MouseLeaveDropsTheHighlightWithoutTheHandler)
{
    Event(MoveNearOrigin());
    ASSERT_NE(ShownHighLighting(), nullptr);
    // Only the repaint is logged; the handler hears nothing of the mouse leaving.
    EXPECT_EQ(Event([](ICommandHandler& p) { p.MouseLeave(); }), TLog({"scene:Repaint"}));
    EXPECT_EQ(ShownHighLighting(), nullptr);
    // After the leave, no highlight is left to paint, even if the binder reports a change.
    EXPECT_FALSE(Binder.HighLightingChanged() && ShownHighLighting()) << "nothing is left to paint";
}

TEST_F(EvHndlrController, WithoutAHandlerEventsOnlyRepaintWhatWasAsked)
{
    Container.SetEventHandler(nullptr);
    // With no handler and no pending request, a press logs nothing.
    EXPECT_EQ(Event(Press()), TLog{});
    // A request made outside any handler is still honoured by the next event.
    SceneContainer.SetNeedsRepaint(true);
    bool processed = false;
    EXPECT_EQ(Event([&](ICommandHandler& p) { p.Escape(processed); }), TLog({"scene:Repaint"}));
    // With no handler to answer, processed stays false.
    EXPECT_FALSE(processed);
}

TEST_F(EvHndlrController, WithoutSceneMouseEventsReachNoHandlerAndKeysStillDo)
{
    // A highlight is shown first, so the test can check that MouseLeave drops it even without a
    // scene.
    Event(MoveNearOrigin());
    ASSERT_NE(ShownHighLighting(), nullptr);
    SceneContainer.SetScene(nullptr);
    A.AskRepaints = 1;
    const std::vector<std::function<void(ICommandHandler&)>> mouse = {
        Press(),
        MoveNearOrigin(),
        [](ICommandHandler& p) { p.RightMouseDwn(1, 2, 0); },
        [](ICommandHandler& p) { p.LeftMouseUp(1, 2, 0); },
        [](ICommandHandler& p) { p.RightMouseUp(1, 2, 0); },
        [](ICommandHandler& p) { p.DoubleClick(); },
        [](ICommandHandler& p) { p.Click(); },
    };
    for (const auto& send : mouse)
        EXPECT_EQ(Event(send), TLog{});
    EXPECT_EQ(Event([](ICommandHandler& p) { p.MouseLeave(); }), TLog{});
    EXPECT_EQ(ShownHighLighting(), nullptr) << "the highlight is dropped, nothing repainted";

    bool processed = false;
    // Keys still reach the handler. The repaint each one requests is dropped, because there is no
    // scene to repaint.
    EXPECT_EQ(Event([&](ICommandHandler& p) { p.Escape(processed); }), TLog({"a:Escape"}));
    EXPECT_TRUE(processed);
    EXPECT_EQ(Event([](ICommandHandler& p) { p.Delete(); }), TLog({"a:Delete"}));
    EXPECT_EQ(Event([](ICommandHandler& p) { p.KeyPress(27); }), TLog({"a:KeyPress 27"}));
    EXPECT_FALSE(SceneContainer.GetNeedsRepaint()) << "the request is dropped with no scene to repaint";
}

// The controller is not transparent.
TEST_F(EvHndlrController, IsNotTransparent) { EXPECT_FALSE(Controller->Transparent()); }

} // namespace
