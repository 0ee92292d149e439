// The handler base on a real plan surface: the mouse cursor on activation
// and deactivation, the snapping cross switched off when the handler goes,
// ReActivate, and the repaint request.
#include "Source/Editor/Unit_EventHandlers.h"

#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Shell/Unit_BaseScene.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

class TProbeHandler : public TEdtEventHandler
{
public:
    using TEdtEventHandler::TEdtEventHandler;
    int Resumes = 0;
    void AskRepaint() { RequestRepaint(); }

    void Resume() override { ++Resumes; }
    void LeftMouseDwn(int32_t, int32_t, int32_t) override {}
    void RightMouseDwn(int32_t, int32_t, int32_t) override {}
    void LeftMouseUp(int32_t, int32_t, int32_t) override {}
    void RightMouseUp(int32_t, int32_t, int32_t) override {}
    void MouseMoveTo(int32_t, int32_t, int32_t) override {}
    void Escape(bool&) override {}
    void Delete() override {}
    void DoubleClick() override {}
    void Click() override {}
    void KeyPress(uint16_t) override {}
};

TEST(EdtEventHandler, ActivationSetsTheArrowAndDeactivationSwitchesTheCrossOff)
{
    QWidget plan;
    plan.setCursor(Qt::SizeAllCursor);
    TSceneContainer container;
    TCursorBinder binder(&container);
    binder.SetCrossOn(true);
    TInfroStructPack pack;
    pack.SetModelFieldPanel(&plan);
    pack.SetCursorBinder(&binder);
    pack.SetMainSceneContainer(&container);
    TProbeHandler handler(&pack);

    handler.ReActivate();
    EXPECT_TRUE(handler.GetActive()) << "ReActivate activates an inactive handler";
    EXPECT_EQ(handler.Resumes, 0);
    EXPECT_EQ(plan.cursor().shape(), Qt::ArrowCursor);
    handler.ReActivate();
    EXPECT_EQ(handler.Resumes, 1) << "and resumes an active one";

    plan.setCursor(Qt::PointingHandCursor);
    handler.DeActivate();
    EXPECT_FALSE(handler.GetActive());
    EXPECT_FALSE(binder.GetCrossOn());
    EXPECT_EQ(plan.cursor().shape(), Qt::ArrowCursor);

    handler.AskRepaint();
    EXPECT_TRUE(container.GetNeedsRepaint());
}

TEST(EdtEventHandler, WorksWithAnEmptyContextObject)
{
    TInfroStructPack pack;
    TProbeHandler handler(&pack);
    handler.Activate();
    handler.AskRepaint();
    handler.DeActivate();
    EXPECT_FALSE(handler.GetActive());
}

} // namespace
