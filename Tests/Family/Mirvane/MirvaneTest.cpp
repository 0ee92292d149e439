// The plan-scene library as the program uses it: loaded through the
// registry, its root scene drawing a project from the core library through
// the real model painter in a widget's paint event, as the plan control
// does; the view followed by pixel probes; loading and unloading.
//
// The window tests run on the offscreen platform and, under a virtual X
// server, on a real X window.
#include "Source/App/Unit_DllLoader.h"
#include "Source/Shell/Unit_BaseScene.h"

#include "Tests/Common/Base/InterfaceRules.h"

#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Geometry/Classes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TRef<IPlateScene> LoadedScene()
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    TRef<IPlateScene> scene;
    CallFactory<TCreateModelScene>(QStringLiteral("Mirvane"), "CreateModelScene", OutParam(scene));
    return scene;
}

TRef<IModelScene> LoadedModelScene() { return QueryRef<IModelScene>(LoadedScene()); }

INSTANTIATE_TEST_SUITE_P(
    Mirvane, InterfaceRules,
    testing::Values(InterfaceRulesCase{"ModelScene",
                                       [] { return TRef<IInterface>(LoadedScene()); },
                                       {Probe<IPlateScene>(), Probe<IModelScene>()}},
                    InterfaceRulesCase{"Settings",
                                       [] { return TRef<IInterface>(LoadedModelScene()->GetSettings()); },
                                       {Probe<IModelSceneSettings>()}},
                    InterfaceRulesCase{"BoxSearcher",
                                       [] { return TRef<IInterface>(LoadedModelScene()->GetBoxSelectnSearcher()); },
                                       {Probe<IBoxSelectnSearcher>()}}),
    [](const testing::TestParamInfo<InterfaceRulesCase>& info) { return info.param.Name; });

TEST(Mirvane, TheFieldSceneExportGivesNil)
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    TRef<IPlateScene> scene = LoadedScene();
    ASSERT_TRUE(scene);
    auto* reserved = reinterpret_cast<IPlateScene*>(0x1);
    ASSERT_TRUE(CallFactory<TCreateField2DScene>(QStringLiteral("Mirvane"), "CreateField2DScene", &reserved));
    EXPECT_EQ(reserved, nullptr);
}

// The format scan loads and unloads every library; the program makes its
// scene once and releases it before the registry unloads.
TEST(Mirvane, LoadCreateReleaseUnloadAndLoadAgain)
{
    for (int round = 0; round < 2; ++round) {
        {
            TRef<IModelScene> scene = LoadedModelScene();
            ASSERT_TRUE(scene) << "round " << round;
            TRef<IModelScene> another = LoadedModelScene();
            EXPECT_NE(scene.get(), another.get());
            another->AddScene(TRef<IPlateScene>(scene));
        }
        EXPECT_EQ(TDllLoader::GetInstance().LoadedCount(), 1);
        TDllLoader::FreeInstance();
    }
}

// The plan control: renders the scene container's scene in its paint event
// and pans it with the mouse through the dragger.
class TPlanWidget : public QWidget
{
public:
    TSceneContainer Container;
    TSceneDragger Dragger;

    TPlanWidget() { Dragger.SetSceneContainer(&Container); }

protected:
    void paintEvent(QPaintEvent*) override { Container.ReBuildAndRender(); }
    void resizeEvent(QResizeEvent*) override
    {
        if (Container.GetScene())
            Container.GetScene()->SetViewPort(this, 0, height() - 1, width() - 1, 0);
    }
    void mousePressEvent(QMouseEvent* e) override { Dragger.Capture(e->position().x(), e->position().y()); }
    void mouseMoveEvent(QMouseEvent* e) override { Dragger.DragTo(e->position().x(), e->position().y()); }
    void mouseReleaseEvent(QMouseEvent*) override { Dragger.Release(); }
};

TRef<IKVPolygonList> SquarePolygons(double x, double y, double side)
{
    TRef<IKVPolygon> square = MakeCounted<TKVPolygon>();
    for (auto [px, py] : {std::pair{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}})
        square->GetPoints()->AddNew(px, py);
    TRef<IKVPolygonList> list = MakeCounted<TKVPolygonList>();
    list->Add(square);
    return list;
}

const QColor PlateFill(214, 226, 240);

// The editor's set-up of the root: the model painter of draw mode 0, the
// plate editor's zoom limits, the viewport of the control, a project, Fit.
class MirvanePlan : public testing::Test
{
protected:
    void SetUp() override
    {
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        FScene = LoadedModelScene();
        CallFactory<TCreatePainter>(QStringLiteral("TaluvoGraphics"), "CreatePainter", OutParam(FPainter), 0);
        CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(FProject));
        ASSERT_TRUE(FScene && FPainter && FProject);
        QueryRef<ITaluvoPainter>(FPainter)->SetDrawMode(0);
        FScene->SetGraph(FPainter);
        FScene->SetSizeLimits(0.001, 10000, 0.001, 10000);
        FProject->GetModel()->GetPlates()->CreatePlate(SquarePolygons(0, 0, 10).get());
        FProject->GetModel()->GetGeology()->GetBoreholes()->CreateBorehole(20, 5);
        FWidget = std::make_unique<TPlanWidget>();
        FWidget->Container.SetScene(FScene);
        FWidget->resize(400, 300);
        FScene->SetViewPort(FWidget.get(), 0, 299, 399, 0);
        FScene->SetProject(FProject);
        FScene->Fit();
        FWidget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FWidget.get()));
    }

    // Everything the libraries made is released before they are unloaded.
    void TearDown() override
    {
        FWidget.reset();
        FScene = nullptr;
        FPainter = nullptr;
        FProject = nullptr;
        TDllLoader::FreeInstance();
    }

    QPoint Pixel(double x, double y)
    {
        int32_t xe = 0, ye = 0;
        FScene->RealToScreen(x, y, xe, ye);
        return {xe, ye};
    }
    QImage Shot()
    {
        QApplication::processEvents();
        return FWidget->grab().toImage();
    }
    double ShownWidth() { return std::abs(FPainter->GetPhysX2() - FPainter->GetPhysX1()); }

    TRef<IModelScene> FScene;
    TRef<IBasePainter> FPainter;
    TRef<ITaluvoProject> FProject;
    std::unique_ptr<TPlanWidget> FWidget;
};

TEST_F(MirvanePlan, AfterFitTheModelIsWhereTheConversionsSay)
{
    const QImage shot = Shot();
    shot.save(QStringLiteral(TALUVO_BIN_DIR "/../Testing/MirvanePlan-%1.png").arg(QGuiApplication::platformName()));
    EXPECT_EQ(shot.pixelColor(Pixel(5, 5)), PlateFill);
    EXPECT_EQ(shot.pixelColor(Pixel(20, 5) + QPoint(-3, -2)), QColor(Qt::black)) << "the borehole's filled half";
    EXPECT_EQ(shot.pixelColor(Pixel(15, 1)), QColor(Qt::white));
    const QPoint corner = Pixel(0, 0);
    EXPECT_GT(corner.x(), 0);
    EXPECT_LT(Pixel(20, 5).x(), 399) << "the whole model is shown";
    if (QGuiApplication::platformName() == u"xcb") {
        const QImage screen = FWidget->screen()->grabWindow(FWidget->winId()).toImage();
        EXPECT_EQ(screen.pixelColor(Pixel(5, 5)), PlateFill) << "the picture reaches the X window";
    }
}

TEST_F(MirvanePlan, ScaleKeepsTheModelPointUnderTheCursor)
{
    double x = 0, y = 0;
    FScene->ScreenToReal(120, 80, x, y);
    const double width = ShownWidth();
    FScene->Scale(120, 80, 1 / 1.1);
    EXPECT_NEAR(ShownWidth(), width / 1.1, 1e-9 * width);
    EXPECT_EQ(Pixel(x, y), QPoint(120, 80));
    const QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(Pixel(5, 5)), PlateFill);
}

TEST_F(MirvanePlan, ZoomingOutStopsPastTenKilometres)
{
    for (int i = 0; i < 100; ++i)
        FScene->Scale(200, 150, 1.331);
    const double widest = ShownWidth();
    EXPECT_GE(widest, 10000);
    EXPECT_LT(widest, 10000 * 1.331);
    FScene->Scale(200, 150, 1.331);
    EXPECT_EQ(ShownWidth(), widest);
    FScene->Scale(200, 150, 1 / 1.331);
    EXPECT_LT(ShownWidth(), widest) << "zooming in still works";
}

TEST_F(MirvanePlan, ADragPansByTheMouseDelta)
{
    const QPoint before = Pixel(5, 5);
    QTest::mousePress(FWidget.get(), Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseMove(FWidget.get(), QPoint(130, 70));
    QTest::mouseRelease(FWidget.get(), Qt::LeftButton, {}, QPoint(130, 70));
    EXPECT_EQ(Pixel(5, 5), before + QPoint(30, 20));
    const QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(Pixel(5, 5)), PlateFill);
    EXPECT_EQ(shot.pixelColor(Pixel(20, 5) + QPoint(-3, -2)), QColor(Qt::black));
}

TEST_F(MirvanePlan, PickingFindsWhatIsDrawn)
{
    const QPoint mouth = Pixel(20, 5);
    const int32_t id = FProject->GetModel()->GetGeology()->GetBoreholes()->GetItem(0)->GetID();
    EXPECT_EQ(FScene->FindNearestObjID(mouth.x() + 3, mouth.y(), TModelObjType::moBoreHole), id);
    const QPoint inside = Pixel(5, 5);
    EXPECT_NE(FScene->FindNearestObjID(inside.x(), inside.y(), TModelObjType::moPlate), -1);
}

} // namespace
