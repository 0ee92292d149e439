// The plate editor on the test host: what it builds and binds to the main
// window, its commands, projects and scenes, and the snapping settings it
// hands to the application.
#include "Source/Editor/Unit_PlateEditor.h"

#include "Source/App/Unit_DllLoader.h"
#include "Source/Editor/Unit_Binders.h"
#include "Source/Editor/Unit_GridBinder.h"
#include "Source/Editor/Unit_ModelEditor.h"
#include "Source/Editor/Unit_ModelScanners.h"
#include "Source/Editor/Unit_ObjSelectList.h"
#include "Source/Shell/uPaintControl.h"
#include "Tests/Source/Editor/Host/EditorHost.h"
#include "Tests/Source/Panels/ResultsDisplayTestSupport.h"

#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Model.h"

#include "Common/Unit_Util.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace Unit_ObjectSelections;

namespace {

// Each test runs on a fresh TEditorHost. SetUp stops at once when the host could not build its
// scene, project or painter.
class PlateEditorTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Host.Scene && Host.Project && Host.Painter) << "libraries in the bin folder"; }

    int32_t AddBorehole(double x, double y)
    {
        return Host.Model().GetGeology()->GetBoreholes()->CreateBorehole(x, y)->GetID();
    }
    // The metres the plan shows across its width.
    double ShownWidth(IPlateScene& scene) const
    {
        // The width is read by mapping pixels 0 and 799 on row 300 to plan x. This assumes the 800
        // px wide buffer.
        double x1 = 0, x2 = 0, y = 0;
        scene.ScreenToReal(0, 300, x1, y);
        scene.ScreenToReal(799, 300, x2, y);
        return std::abs(x2 - x1);
    }
    // The height is read the same way, from rows 0 and 599 in column 400.
    double ShownHeight(IPlateScene& scene) const
    {
        double x = 0, y1 = 0, y2 = 0;
        scene.ScreenToReal(400, 0, x, y1);
        scene.ScreenToReal(400, 599, x, y2);
        return std::abs(y2 - y1);
    }
    TModelSelectionsMngr& Selections() { return *Host.ModelEditor().GetSelectionsMngr(); }
    const TStateStack& Stack() { return Host.ModelEditor().GetStateStack(); }

    TEditorHost Host;
};

// A parent-less plan scene of the plan-scene library with a model painter
// over an 800 x 600 buffer.
TRef<IPlateScene> LooseScene(TTestPlateApplication& app)
{
    // The scene comes from the plan-scene library's factory. The function returns null if either
    // the scene or the painter is missing, so callers can assert on it.
    TRef<IPlateScene> scene;
    CallFactory<TCreateModelScene>(QStringLiteral("Mirvane"), "CreateModelScene", OutParam(scene));
    TRef<IBasePainter> painter = app.CreatePainter(TPainterType::ptPlatePainter);
    if (!scene || !painter)
        return nullptr;
    painter->SetBufferViewport(0, 0, 800, 600);
    // 40 x 30 m over 800 x 600 px gives 20 px per metre on both axes.
    painter->SetRealRect(0, 0, 40, 30);
    scene->SetGraph(painter);
    return scene;
}

} // namespace

// A new editor has only the navigator on its stack and is bound to the host window. Passing a null
// handle keeps the existing binding.
TEST_F(PlateEditorTest, CreationBindsTheWindowAndStartsInTheNavigator)
{
    EXPECT_EQ(Host.ActiveState(), TMdlEditorStateType::esNavigator);
    EXPECT_EQ(Stack().Count(), 1);
    EXPECT_EQ(Host.Editor->GetWNDHandle(), Host.Window.get());
    Host.Editor->SetMainWindowHandle(nullptr);
    EXPECT_EQ(Host.Editor->GetWNDHandle(), Host.Window.get()) << "no native handle to set";
    EXPECT_EQ(Host.Editor->GetModelScene(), TRef<IPlateScene>(Host.Scene));
    EXPECT_EQ(Host.Window->Plan()->GetSceneContainer(), Host.Editor->ModelSceneContainer());
    ASSERT_TRUE(Host.Editor->GetCommandPipe());

    // The window's input reaches the editor's cursor through the pipe.
    Host.Move(Host.Pixel(3.1, 2.2));
    double x = NAN, y = NAN;
    Host.Editor->CursorBinder()->GetTrueCoords(x, y);
    EXPECT_NEAR(x, 3.1, 0.05);
    EXPECT_NEAR(y, 2.2, 0.05);
}

// The application log must contain "CreatePainter 2", and the settlement graphics library must be
// among the loaded names. With a null application no further app calls happen, and the window gets
// exactly the two project-list calls.
TEST_F(PlateEditorTest, SetApplicationLoadsTheSettlementPainterLibraryAndKeepsNoPainter)
{
    EXPECT_TRUE(Host.App->Calls.contains(QStringLiteral("CreatePainter 2")));
    const auto& loaded = TDllLoader::GetInstance().LoadedNames();
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), QStringLiteral("SedimarkGraphics")), loaded.end());

    Host.App->Calls.clear();
    Host.Window->Calls.clear();
    Host.Editor->SetApplication(nullptr);
    EXPECT_TRUE(Host.App->Calls.isEmpty());
    EXPECT_EQ(Host.Window->Calls,
              QStringList({QStringLiteral("ReadLoadLastProjectSettings"), QStringLiteral("RefreshRecentProjsList")}));
}

// The three logs are cleared first, so SetProject's calls can be compared in order.
TEST_F(PlateEditorTest, SetProjectStartsTheEditorOverInOrder)
{
    Host.ResultsLog.clear();
    Host.Window->Calls.clear();
    Host.PanelLog.clear();
    Host.Editor->SetProject(Host.Project);
    EXPECT_EQ(Host.ResultsLog, QStringList({QStringLiteral("DeActivate"), QStringLiteral("Initialize"),
                                            QStringLiteral("RefreshActivity")}));
    EXPECT_EQ(Host.Window->Calls,
              QStringList({QStringLiteral("Initialize"), QStringLiteral("RefreshCaption"),
                           QStringLiteral("RefreshUndpoRedoStatus"), QStringLiteral("SetResControlsEnableStatus 0")}));
    EXPECT_TRUE(Host.PanelLog.contains(QStringLiteral("AdjustToProject")));
}

// Whatever mode runs, two new projects in a row leave the navigator alone on
// the stack with an empty selection and one selection manager.
class TwoProjectsTest : public PlateEditorTest, public testing::WithParamInterface<TMdlEditorStateType>
{
};

// A borehole is selected and the parameter mode entered, as a child state or, failing that,
// directly. Two SetProject calls must still leave one navigator, no selection and one selection
// manager.
TEST_P(TwoProjectsTest, LeaveOnlyTheNavigator)
{
    Selections().SelectObject(AddBorehole(5, 5), TObjectType::otBoreHole);
    Host.ModelEditor().ActivateChildState(GetParam());
    if (Host.ActiveState() != GetParam())
        Host.ModelEditor().ActivateState(GetParam());
    Host.Editor->SetProject(Host.Project);
    Host.Editor->SetProject(Host.Project);
    ASSERT_EQ(Stack().Count(), 1);
    EXPECT_EQ(Stack().GetStateType(0), TMdlEditorStateType::esNavigator);
    EXPECT_EQ(Selections().GetObjSelectList()->GetSelectionsCount(), 0);
    EXPECT_EQ(Host.ModelEditor().GetSelectionsMngrStack()->Count(), 1);
}

// Test names are built from "State" plus the enum's integer value, because gtest needs
// identifier-safe names.
INSTANTIATE_TEST_SUITE_P(Modes, TwoProjectsTest,
                         testing::Values(TMdlEditorStateType::esNavigator, TMdlEditorStateType::esSoils,
                                         TMdlEditorStateType::esSoilSection, TMdlEditorStateType::esObjectsTranslate,
                                         TMdlEditorStateType::esObjectsScale, TMdlEditorStateType::esObjectsRotate,
                                         TMdlEditorStateType::esMeasurePolyLine),
                         [](const auto& info) { return "State" + std::to_string(static_cast<int>(info.param)); });

// The application raises inside module calls. Activating the section viewer asks for module 2, but
// the state is not pushed, and a click still selects through the navigator.
TEST_F(PlateEditorTest, SectionViewerWhoseModuleRaisesIsNotStacked)
{
    Host.App->RaiseInModuleCalls = true;
    Host.ModelEditor().ActivateState(TMdlEditorStateType::esSoilSection);
    EXPECT_TRUE(Host.App->Calls.contains(QStringLiteral("ActivateModule 2")));
    ASSERT_EQ(Stack().Count(), 1);
    EXPECT_EQ(Host.ActiveState(), TMdlEditorStateType::esNavigator);

    // The navigator still takes the input.
    const int32_t id = AddBorehole(5, 5);
    Host.Click(Host.Pixel(5, 5));
    EXPECT_EQ(Selections().GetObjSelectList()->GetSelectionsCount(), 1) << "borehole " << id;
}

// A borehole is found 7 px from its centre but not 8 px away.
TEST_F(PlateEditorTest, PlanSceneGetsThePickToleranceAndZoomLimits)
{
    const int32_t id = AddBorehole(10, 10);
    const QPoint at = Host.Pixel(10, 10);
    EXPECT_EQ(Host.Scene->FindNearestObjID(at.x() + 7, at.y(), TModelObjType::moBoreHole), id);
    EXPECT_EQ(Host.Scene->FindNearestObjID(at.x() + 8, at.y(), TModelObjType::moBoreHole), -1);

    // Zooming out stops once the plan shows more than 10 000 m across,
    // zooming in once its shorter side shows less than 1 mm; a scene the editor did not take has no
    // such limits.
    TRef<IPlateScene> loose = LooseScene(*Host.App);
    ASSERT_TRUE(loose);
    // 200 zoom-out steps of 1.1 far exceed any limit. The host scene stops within one step of 10
    // 000 m across, while the loose scene, starting at 40 m, keeps going past that.
    for (int i = 0; i < 200; ++i) {
        Host.Scene->Scale(400, 300, 1.1);
        loose->Scale(400, 300, 1.1);
    }
    EXPECT_GT(ShownWidth(*Host.Scene), 10000 / 1.1);
    EXPECT_LT(ShownWidth(*Host.Scene), 10000 * 1.1);
    EXPECT_GT(ShownWidth(*loose), 10000 * 1.1);
    // 400 steps back in bring the shorter side to within one step of 1 mm.
    for (int i = 0; i < 400; ++i)
        Host.Scene->Scale(400, 300, 1 / 1.1);
    EXPECT_GT(ShownHeight(*Host.Scene), 0.001 / 1.1);
    EXPECT_LT(ShownHeight(*Host.Scene), 0.001 * 1.1);
}

// Scene slot 2 is the section scene. Setting it shows the section pane and gives that scene the
// plan's zoom cap, and setting null hides the pane again.
TEST_F(PlateEditorTest, SectionSceneShowsAndHidesTheSectionPane)
{
    TRef<IPlateScene> section = LooseScene(*Host.App);
    ASSERT_TRUE(section);
    Host.Editor->SetScene(section, 2);
    EXPECT_TRUE(Host.Window->SectionPaneVisible());
    EXPECT_EQ(Host.Editor->SoilSectionSceneContainer()->GetScene(), section);
    for (int i = 0; i < 200; ++i)
        section->Scale(400, 300, 1.1);
    EXPECT_LT(ShownWidth(*section), 10000 * 1.1) << "the section has the plan's zoom limits";

    Host.Editor->SetScene(nullptr, 2);
    EXPECT_FALSE(Host.Window->SectionPaneVisible());
    EXPECT_FALSE(Host.Editor->SoilSectionSceneContainer()->GetScene());
}

namespace {

// Counts the renders that reach it.
class TLayerProbe : public TBaseScene
{
    // The probe counts every PaintSelf call made for any layer.
    TALUVO_INTERFACES(TLayerProbe, IPlateScene)

public:
    int Paints = 0;

protected:
    void PaintSelf(TSceneLayerType) override { ++Paints; }
};

} // namespace

// A slot-3 scene is parented under the plan scene, and grab() renders the plan widget so the probe
// gets painted. Once slot 1 is cleared, a new slot-3 scene gets no parent.
TEST_F(PlateEditorTest, ExtraLayerHangsUnderThePlanScene)
{
    TRef<TLayerProbe> probe = MakeCounted<TLayerProbe>();
    Host.Editor->SetScene(probe, 3);
    EXPECT_EQ(probe->GetParentScene(), static_cast<IPlateScene*>(Host.Scene.get()));
    Host.Window->Plan()->grab();
    EXPECT_GT(probe->Paints, 0);

    // Without a plan scene there is nothing to hang it under.
    TRef<TLayerProbe> orphan = MakeCounted<TLayerProbe>();
    Host.Editor->SetScene(nullptr, 1);
    Host.Editor->SetScene(orphan, 3);
    EXPECT_EQ(orphan->GetParentScene(), nullptr);
}

// Clearing slot 1 detaches the editor scene and the cursor cross scene, so a click selects
// nothing. After the scene is restored, the real rect is reset so that Host.Pixel matches again.
// The mouse is moved away before the click, and the click then selects the borehole.
TEST_F(PlateEditorTest, PlanWithoutSceneIgnoresTheMouseUntilASceneComes)
{
    const TRef<IPlateScene> editorScene = Host.ModelEditor().GetEditorScene();
    const int32_t id = AddBorehole(5, 5);
    const QPoint at = Host.Pixel(5, 5);
    Host.Editor->SetScene(nullptr, 1);
    EXPECT_EQ(dynamic_cast<TBaseScene*>(editorScene.get())->GetParentScene(), nullptr);
    EXPECT_EQ(dynamic_cast<TBaseScene*>(Host.Editor->CursorBinder()->GetCrossScene().get())->GetParentScene(), nullptr);
    Host.Click(at);
    EXPECT_EQ(Selections().GetObjSelectList()->GetSelectionsCount(), 0);

    Host.Editor->SetScene(Host.Scene, 1);
    Host.Painter->SetRealRect(0, 0, 799 / TEditorHost::KPixelsPerMetre, 599 / TEditorHost::KPixelsPerMetre);
    Host.Move(at + QPoint(30, 30));
    Host.Click(at);
    EXPECT_EQ(Selections().GetObjSelectList()->GetSelectionsCount(), 1) << "borehole " << id;
}

// Activating the results manager enables the result controls even with nothing shown. A refresh
// without results disables them. After a small model is built and calculated, a refresh enables
// them and activates the results, and deactivating disables them again.
TEST_F(PlateEditorTest, ResultControlsFollowTheCommands)
{
    Host.Editor->ExecCommand(TEditorCommand::ecActivateResMngr);
    EXPECT_EQ(Host.Window->ResControlsEnabled(), 1) << "enabled even though nothing is shown";
    EXPECT_FALSE(Host.Results->GetActive());
    Host.Editor->ExecCommand(TEditorCommand::ecRefreshResMngr);
    EXPECT_EQ(Host.Window->ResControlsEnabled(), 0);

    ResultsDisplayTest::BuildSmallModel(Host.Project.get());
    ResultsDisplayTest::Calculate(Host.Project.get());
    Host.Editor->ExecCommand(TEditorCommand::ecRefreshResMngr);
    EXPECT_EQ(Host.Window->ResControlsEnabled(), 1);
    EXPECT_TRUE(Host.Results->GetActive());
    Host.Editor->ExecCommand(TEditorCommand::ecDeActivateResMngr);
    EXPECT_EQ(Host.Window->ResControlsEnabled(), 0);
    EXPECT_FALSE(Host.Results->GetActive());
}

// Closing from a child mode empties the state stack and hides the window. Reopening shows the
// window and only refreshes the caption.
TEST_F(PlateEditorTest, CloseStopsEveryStateAndClosesTheWindow)
{
    Host.ModelEditor().ActivateChildState(TMdlEditorStateType::esObjectsTranslate);
    Host.Editor->ExecCommand(TEditorCommand::ecClose);
    EXPECT_EQ(Stack().Count(), 0);
    EXPECT_EQ(Host.ActiveState(), TMdlEditorStateType::esUnknown);
    EXPECT_FALSE(Host.Window->isVisible());

    Host.Window->Calls.clear();
    Host.Editor->ExecCommand(TEditorCommand::ecOpen);
    EXPECT_TRUE(Host.Window->isVisible());
    EXPECT_EQ(Host.Window->Calls, QStringList{QStringLiteral("RefreshCaption")});
}

// Releasing the editor deinitialises the window and clears the plan's scene container. Later
// clicks and Delete or Escape presses reach nothing, so the borehole survives.
TEST_F(PlateEditorTest, DestructionTakesThePipeAndContextOffTheWindow)
{
    AddBorehole(5, 5);
    Host.Editor = nullptr;
    EXPECT_EQ(Host.Window->Calls.last(), QStringLiteral("DeInitialize"));
    EXPECT_EQ(Host.Window->Plan()->GetSceneContainer(), nullptr);
    // Input after the editor is gone reaches nothing.
    Host.Click(Host.Pixel(5, 5));
    Host.Key(Qt::Key_Delete);
    Host.Key(Qt::Key_Escape);
    EXPECT_EQ(Host.Model().GetGeology()->GetBoreholes()->GetCount(), 1);
}

// ---------------------------------------------------------------- settings

// While the grid follows the zoom, the settings still read and write the
// fixed grid the user set; the binder keeps snapping to the grid in effect.
TEST_F(PlateEditorTest, BindSettingsKeepTheFixedGridWhileTheGridIsAdaptive)
{
    // The grid is set to origin (1, 2) with steps 0.25 and 0.4 and made adaptive. Thirty zoom-in
    // steps then put a different, zoom-dependent step into effect in the binder. The settings must
    // still report the fixed values, and turning adaptivity off brings them back into the binder.
    TRef<IBindSettings> settings = Host.Editor->GetEditorSettings()->GetBinderSettings();
    TGridBinder& grid = *Host.Editor->BindersPool()->GetGridBinder();
    settings->SetGridParams(1, 2, 0.25, 0.4);
    settings->SetIsGridAdaptive(true);
    for (int i = 0; i < 30; ++i)
        Host.Scene->Scale(400, 300, 1 / 1.1);

    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    grid.GetGridParams(x0, y0, dx, dy);
    ASSERT_GT(dx, 0);
    EXPECT_NE(dx, 0.25) << "the zoom-dependent grid is in effect";
    settings->GetGridParams(x0, y0, dx, dy);
    EXPECT_EQ(x0, 1);
    EXPECT_EQ(y0, 2);
    EXPECT_EQ(dx, 0.25);
    EXPECT_EQ(dy, 0.4);
    EXPECT_TRUE(settings->GetIsGridAdaptive());

    // The settings written back as read, then the fixed grid again.
    settings->SetGridParams(x0, y0, dx, dy);
    settings->SetIsGridAdaptive(false);
    grid.GetGridParams(x0, y0, dx, dy);
    EXPECT_EQ(dx, 0.25);
    EXPECT_EQ(dy, 0.4);
}

TEST(BindSettingsTest, WithoutBindersAnswerTheDefaults)
{
    // With no binders the setters have no effect. The getters answer zeros for the grid, false for
    // the flags and NaN for the line step.
    TRef<IBindSettings> settings = MakeCounted<TBindSettings>(nullptr);
    settings->SetGridParams(1, 2, 3, 4);
    settings->SetIsGridAdaptive(true);
    settings->SetLineStep(2);
    double x0 = -1, y0 = -1, dx = -1, dy = -1;
    settings->GetGridParams(x0, y0, dx, dy);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(y0, 0);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_FALSE(settings->GetIsGridAdaptive());
    EXPECT_TRUE(std::isnan(settings->GetLineStep()));
    EXPECT_FALSE(settings->GetIsStepBindActive());
}
