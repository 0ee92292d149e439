// The scene tree over a recording painter: tree upkeep, activation, the
// operations that go to the root, the seven-layer render and its failure,
// the zoom guard, the container and the dragger, and the window update.
#include "Source/Shell/Unit_BaseScene.h"

#include "Tests/Painters/RecordingPainters.h"

#include "Common/Base/SysUtils.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

// A scene that labels every layer it draws with its name, and raises in one
// layer when told to.
class TLabelScene : public TBaseScene
{
    TALUVO_INTERFACES(TLabelScene, IPlateScene)

public:
    explicit TLabelScene(QString name) : FName(std::move(name)) {}

    // When set, PaintSelf throws in that layer; while empty it compares unequal to every layer, so
    // nothing fails.
    std::optional<TSceneLayerType> FailIn;
    // Whether a painter was set while drawing, and after the last render.
    bool SawGraph = false;
    IBasePainter* GraphNow() const { return Graph(); }

protected:
    void PaintSelf(TSceneLayerType layer) override
    {
        // Set on each call, so after a render it tells whether the scene had a painter while it
        // drew.
        SawGraph = Graph() != nullptr;
        if (FailIn == layer)
            throw Exception(QStringLiteral("%1 failed").arg(FName));
        // Passes the layer as the label's x so Labels can print "scene:layer".
        QueryRef<ITaluvoPainter>(Graph())->DrawLabel(FName, static_cast<double>(layer), 0);
    }

private:
    QString FName;
};

// Four scenes over one recording painter; only Root gets the painter, and children reach it
// through their parent.
struct TTree
{
    TRef<TRecordingTaluvoPainter> Painter = MakeCounted<TRecordingTaluvoPainter>();
    TRef<TLabelScene> Root = MakeCounted<TLabelScene>(QStringLiteral("root"));
    TRef<TLabelScene> A = MakeCounted<TLabelScene>(QStringLiteral("a"));
    TRef<TLabelScene> B = MakeCounted<TLabelScene>(QStringLiteral("b"));
    TRef<TLabelScene> C = MakeCounted<TLabelScene>(QStringLiteral("c"));

    TTree()
    {
        Root->SetGraph(Painter);
        Painter->SetViewport(nullptr, 0, 479, 639, 0);
        Painter->SetRealRect(0, 0, 64, 48);
        // Clears the calls made by this setup so each case counts only its own.
        Painter->ClearCalls();
    }
    // Labels drawn, as "scene:layer".
    QStringList Labels() const
    {
        QStringList labels;
        for (const TPainterCall& call : Painter->CallsNamed(QStringLiteral("DrawLabel")))
            labels << QStringLiteral("%1:%2").arg(call.Texts[0]).arg(call.Numbers[0]);
        return labels;
    }
    // Maps each child back to its letter, with "?" for any other scene.
    QStringList Children(TBaseScene& scene) const
    {
        QStringList names;
        for (int32_t i = 0; i < scene.GetChildrenCount(); ++i)
            names << (scene.GetChild(i) == A.get()   ? QStringLiteral("a")
                      : scene.GetChild(i) == B.get() ? QStringLiteral("b")
                      : scene.GetChild(i) == C.get() ? QStringLiteral("c")
                                                     : QStringLiteral("?"));
        return names;
    }
};

struct SceneCase
{
    std::string Name;
    std::function<void(TTree&)> Check;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.Name; }

class SceneTree : public testing::TestWithParam<SceneCase>
{
};

TEST_P(SceneTree, Holds)
{
    // Each case runs on a fresh tree.
    TTree tree;
    GetParam().Check(tree);
}

const SceneCase SceneCases[] = {
    {"AddingTwiceKeepsOneChild",
     [](TTree& t) {
         t.Root->AddScene(t.A);
         // The second add is ignored and the parent link stays on Root.
         t.Root->AddScene(t.A);
         EXPECT_EQ(t.Children(*t.Root), QStringList({"a"}));
         EXPECT_EQ(t.A->GetParentScene(), static_cast<IPlateScene*>(t.Root.get()));
     }},
    {"RemovingTheSecondOfThreeKeepsTheOrder",
     [](TTree& t) {
         for (auto* s : {t.A.get(), t.B.get(), t.C.get()})
             t.Root->AddScene(TRef<IPlateScene>(s));
         t.Root->RemoveScene(t.B.get());
         EXPECT_EQ(t.Children(*t.Root), QStringList({"a", "c"}));
         EXPECT_EQ(t.B->GetParentScene(), nullptr) << "the parent clears the link of a child it lets go";
         t.Root->RemoveScene(t.B.get());
         EXPECT_EQ(t.Children(*t.Root), QStringList({"a", "c"})) << "a scene that is no child is ignored";
         t.C->DisConnectFromParent();
         EXPECT_EQ(t.Children(*t.Root), QStringList({"a"}));
     }},
    {"ScaleOnAnInactiveChildZoomsTheRoot",
     [](TTree& t) {
         t.Root->AddScene(t.A);
         t.A->AddScene(t.B);
         t.B->DeActivate();
         // B is inactive yet the zoom goes through: Scale is passed up to the root, which calls
         // the painter once with the point and factor unchanged.
         t.B->Scale(100, 50, 1.1);
         ASSERT_EQ(t.Painter->Count("ScaleByScreenPoint"), 1);
         EXPECT_EQ(t.Painter->CallsNamed("ScaleByScreenPoint")[0].Numbers, (std::vector<double>{100, 50, 1.1}));
     }},
    {"MoveSceneByOnAnInactiveSceneDoesNothing",
     [](TTree& t) {
         t.Root->AddScene(t.A);
         t.A->DeActivate();
         t.A->MoveSceneBy(10, 0);
         t.A->Flush();
         // A deactivated scene sends neither move nor flush to the painter, and a deactivated root
         // ignores a move as well.
         EXPECT_EQ(t.Painter->Count("TranslateByScreen"), 0);
         EXPECT_EQ(t.Painter->Count("Flush"), 0);
         t.Root->DeActivate();
         t.Root->MoveSceneBy(10, 0);
         EXPECT_EQ(t.Painter->Count("TranslateByScreen"), 0);
     }},
    {"AtTheMinimumWidthZoomingInIsRefusedAndZoomingOutWorks",
     [](TTree& t) {
         const double shownWidth = t.Painter->GetPhysX2() - t.Painter->GetPhysX1();
         // The minimum width is the current shown width, so the first zoom in (factor below 1) is
         // refused.
         t.Root->SetSizeLimits(shownWidth, 10000, 0.001, 10000);
         t.Root->Scale(320, 240, 1 / 1.1);
         EXPECT_EQ(t.Painter->Count("ScaleByScreenPoint"), 0) << "the shown width is not above the minimum";
         t.Root->Scale(320, 240, 1.1);
         EXPECT_EQ(t.Painter->Count("ScaleByScreenPoint"), 1);
         t.Root->Scale(320, 240, 1 / 1.1);
         // After the zoom out the width is 1.1 times the minimum, so zooming in passes even though
         // it ends at the minimum.
         EXPECT_EQ(t.Painter->Count("ScaleByScreenPoint"), 2) << "the guard reads the extents before the zoom";
     }},
    {"AtTheMaximumZoomingOutIsRefused",
     [](TTree& t) {
         t.Root->SetSizeLimits(0.001, 70, 0.001, 70);
         t.Root->Scale(0, 0, 1.1);
         t.Root->Scale(0, 0, 1.1);
         // The first step starts inside the limit and may end beyond it; the second starts beyond
         // it and is refused.
         EXPECT_EQ(t.Painter->Count("ScaleByScreenPoint"), 1) << "one step may end beyond the limit, not two";
     }},
    {"MoveAndDragPanByTheMouseDelta",
     [](TTree& t) {
         // MoveSceneBy(10, 0) yields TranslateByScreen(-10, 0), the first expected call.
         t.Root->MoveSceneBy(10, 0);
         TSceneContainer container;
         container.SetScene(t.Root);
         TSceneDragger dragger;
         dragger.SetSceneContainer(&container);
         // Dragging before any capture does nothing.
         dragger.DragTo(200, 200);
         dragger.Capture(100, 50);
         // A capture while one is held is ignored: the delta below is taken from (100, 50), as the
         // expected -10 shows.
         dragger.Capture(0, 0);
         dragger.DragTo(110, 50);
         dragger.Release();
         // After Release, drags do nothing, so only two translations are recorded.
         dragger.DragTo(300, 300);
         const auto calls = t.Painter->CallsNamed("TranslateByScreen");
         ASSERT_EQ(calls.size(), 2u);
         EXPECT_EQ(calls[0].Numbers, (std::vector<double>{-10, 0}));
         EXPECT_EQ(calls[1].Numbers, (std::vector<double>{-10, 0}));
     }},
    {"TheRenderDrawsEveryLayerParentBeforeChildren",
     [](TTree& t) {
         t.Root->AddScene(t.A);
         t.A->AddScene(t.B);
         t.Root->AddScene(t.C);
         // Layers are the outer loop: for each of layers 0 to 6 the scenes draw depth-first, root,
         // a, b, c, all inside one BeginPaint and EndPaint.
         t.Root->ReBuildAndRender();
         QStringList expected;
         for (int layer = 0; layer <= 6; ++layer)
             for (const char* name : {"root", "a", "b", "c"})
                 expected << QStringLiteral("%1:%2").arg(QLatin1String(name)).arg(layer);
         EXPECT_EQ(t.Labels(), expected);
         EXPECT_EQ(t.Painter->Names().first(), "BeginPaint");
         EXPECT_EQ(t.Painter->Names().last(), "EndPaint");
         EXPECT_FALSE(t.Root->GetLastRenderOutcome().Failed);
         EXPECT_TRUE(t.B->SawGraph);
         // The painter is set on a scene only while it draws.
         EXPECT_EQ(t.B->GraphNow(), nullptr) << "the painter is set only while the scene draws";
     }},
    {"ADeactivatedParentHidesItsChildren",
     [](TTree& t) {
         t.Root->AddScene(t.A);
         t.A->AddScene(t.B);
         t.Root->AddScene(t.C);
         // Deactivating A hides its whole subtree, while C still draws all seven layers.
         t.A->DeActivate();
         t.Root->ReBuildAndRender();
         EXPECT_EQ(t.Labels().filter("a:").size() + t.Labels().filter("b:").size(), 0);
         EXPECT_EQ(t.Labels().filter("c:").size(), 7);
     }},
    {"AFailingLayerEndsTheRenderButNotItsBracket",
     [](TTree& t) {
         t.Root->AddScene(t.A);
         t.Root->AddScene(t.C);
         // A throws in that layer; the last label root:4 shows the root drew layer 4 before A
         // threw and nothing followed.
         t.A->FailIn = TSceneLayerType::sltThins;
         t.Root->ReBuildAndRender();
         EXPECT_EQ(t.Painter->Names().last(), "EndPaint");
         // EndPaint still runs, both scenes lose the painter, and the outcome holds the thrown
         // message.
         EXPECT_FALSE(t.Painter->IsPainting());
         EXPECT_EQ(t.Labels().last(), "root:4") << "nothing drawn after the failure";
         EXPECT_TRUE(t.Root->GetLastRenderOutcome().Failed);
         EXPECT_EQ(t.Root->GetLastRenderOutcome().Error, "a failed");
         EXPECT_EQ(t.A->GraphNow(), nullptr);
         EXPECT_EQ(t.Root->GraphNow(), nullptr);
         t.A->FailIn.reset();
         t.Root->ReBuildAndRender();
         // The next render starts from a fresh outcome.
         EXPECT_FALSE(t.Root->GetLastRenderOutcome().Failed) << "each render has its own outcome";
     }},
    {"WithoutAPainterTheRootDoesNothing",
     [](TTree& t) {
         // Without a painter at the root every operation does nothing and the painter records no
         // calls.
         t.Root->SetGraph(nullptr);
         t.Root->AddScene(t.A);
         t.A->ReBuildAndRender();
         t.A->Scale(1, 1, 2);
         t.A->MoveSceneBy(1, 1);
         t.A->Fit();
         t.A->Flush();
         t.A->Repaint();
         t.A->SaveToFile(QStringLiteral("x.png"));
         t.A->SetViewPort(nullptr, 0, 10, 10, 0);
         double xr = 5, yr = 5;
         int32_t xe = 5, ye = 5;
         t.A->ScreenToReal(100, 100, xr, yr);
         t.A->RealToScreen(10, 10, xe, ye);
         // The outputs were seeded with 5, so these checks show the conversions wrote zeros.
         EXPECT_EQ(xr, 0);
         EXPECT_EQ(yr, 0);
         EXPECT_EQ(xe, 0);
         EXPECT_EQ(ye, 0);
         EXPECT_TRUE(t.Painter->Calls().empty());
         EXPECT_EQ(t.A->GetActualGraph(), nullptr);
         EXPECT_EQ(t.A->RealDistToScreen(100), 0);
     }},
    {"ConversionsGoToTheRootAndRoundHalvesToEven",
     [](TTree& t) {
         t.Root->AddScene(t.A);
         // A 100 by 100 buffer over real 0 to 100 with y flipped: x 2.5 rounds to 2, real y 96.5
         // maps to 3.5 and rounds to 4, both halves to even.
         t.Painter->SetBufferViewport(0, 0, 100, 100);
         t.Painter->SetRealRect(0, 0, 100, 100);
         int32_t xe = 0, ye = 0;
         t.A->RealToScreen(2.5, 100 - 3.5, xe, ye);
         EXPECT_EQ(xe, 2);
         EXPECT_EQ(ye, 4);
         double xr = 0, yr = 0;
         t.A->ScreenToReal(30, 40, xr, yr);
         // Screen (30, 40) maps back to real (30, 60), since y is flipped over 100.
         EXPECT_DOUBLE_EQ(xr, 30);
         EXPECT_DOUBLE_EQ(yr, 60);
         EXPECT_EQ(t.A->GetActualGraph().get(), static_cast<IBasePainter*>(t.Painter.get()));
         // GetActualGraph walks up to the root's painter; GetGraph returns only the scene's own.
         EXPECT_EQ(t.A->GetGraph(), nullptr) << "GetGraph does not ask the parent";
     }},
    {"FitShowsTheDefaultView",
     [](TTree& t) {
         t.Root->AddScene(t.A);
         t.A->Fit();
         ASSERT_EQ(t.Painter->Count("SetRealRect"), 1);
         // With no content, Fit sets the real rect to -1, -1, 21, 21.
         EXPECT_EQ(t.Painter->CallsNamed("SetRealRect")[0].Numbers, (std::vector<double>{-1, -1, 21, 21}));
     }},
    {"ViewportOperationsReachThePainter",
     [](TTree& t) {
         t.Root->AddScene(t.A);
         t.A->SetViewPortNoScaling(0, 99, 199, 0);
         t.A->SaveToFile(QStringLiteral("plan.png"));
         t.A->CopyToClipBoard();
         // Each call reaches the painter once, in the order issued; SetViewPortNoScaling becomes a
         // single SetViewport.
         EXPECT_EQ(t.Painter->Names(), QStringList({"SetViewport", "SaveToFile", "CopyToClipboard"}));
         EXPECT_EQ(t.Painter->GetViewportY1(), 99);
     }},
    {"AnOffScreenRootRendersOnAWorkerThreadAndRepaintsNothing",
     [](TTree& t) {
         // A buffer viewport with no widget; from a worker thread Repaint adds no call, and the
         // render draws 2 scenes by 7 layers, 14 labels.
         t.Painter->SetBufferViewport(0, 0, 64, 48);
         t.Painter->ClearCalls();
         t.Root->AddScene(t.A);
         std::thread worker([&] {
             t.A->Repaint();
             t.Root->ReBuildAndRender();
         });
         worker.join();
         EXPECT_EQ(t.Labels().size(), 14);
         EXPECT_EQ(t.Painter->Names().first(), "BeginPaint");
     }},
    {"TheContainerRepaintsAndRenders",
     [](TTree& t) {
         TSceneContainer container;
         container.SetNeedsRepaint(true);
         container.RePaint();
         container.ReBuildAndRender();
         // RePaint and render clear the flag even with no scene set.
         EXPECT_FALSE(container.GetNeedsRepaint()) << "cleared also without a scene";
         container.SetScene(t.Root);
         container.ReBuildAndRender();
         EXPECT_EQ(t.Painter->Count("BeginPaint"), 1);
     }},
};

INSTANTIATE_TEST_SUITE_P(BaseScene, SceneTree, testing::ValuesIn(SceneCases),
                         [](const testing::TestParamInfo<SceneCase>& info) { return info.param.Name; });

// A child that outlives its parent keeps no dangling link.
TEST(SceneTreeLifetime, ADestroyedParentClearsTheLinksOfItsChildren)
{
    TRef<TLabelScene> child = MakeCounted<TLabelScene>(QStringLiteral("child"));
    {
        TRef<TLabelScene> root = MakeCounted<TLabelScene>(QStringLiteral("root"));
        root->AddScene(child);
    }
    EXPECT_EQ(child->GetParentScene(), nullptr);
    // Must not reach the destroyed parent, whose link was cleared.
    child->Repaint();
}

class TCountingWidget : public QWidget
{
public:
    int Paints = 0;

protected:
    // Counts paint events without drawing.
    void paintEvent(QPaintEvent*) override { ++Paints; }
};

TEST(SceneTreeWindow, ABurstOfRepaintsCostsOnePaint)
{
    TTree tree;
    TCountingWidget widget;
    widget.resize(64, 48);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    // Flushes pending paints from show so the count taken next is stable.
    QApplication::processEvents();
    const int before = widget.Paints;
    // The painter targets the widget; five Repaint calls only ask for an update, and Qt merges
    // them into one paint.
    tree.Painter->SetViewport(&widget, 0, 47, 63, 0);
    tree.Root->AddScene(tree.A);
    for (int i = 0; i < 5; ++i)
        tree.A->Repaint();
    EXPECT_EQ(widget.Paints, before) << "Repaint only asks for an update";
    QApplication::processEvents();
    EXPECT_EQ(widget.Paints, before + 1);
}

} // namespace
