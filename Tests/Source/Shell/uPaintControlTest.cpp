// The scene paint control: what a paint request asks of the scene, with a
// recording scene and with the real plan scene, model painter and core
// loaded from the program folder.
#include "Source/Shell/uPaintControl.h"

#include "Source/App/Unit_DllLoader.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"
#include "Tests/Source/App/AppTestDoubles.h"

#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/TaluvoCore/Unit_Project.h"

#include "Common/Geometry/Classes.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts Flush and ReBuildAndRender calls, so a test sees which of the two a single paint asked
// for.
class TRecordingScene : public TFakeModelScene
{
public:
    int Flushes = 0;
    int Renders = 0;
    void Flush() override { ++Flushes; }
    void ReBuildAndRender() override { ++Renders; }
};

// One paint case: whether the control gets the project container, whether that container holds the
// project, whether the project is in a bulk update, and the expected counts.
struct PaintCase
{
    const char* Name;
    bool HasProjectContainer;
    bool HasProject;
    bool IsBusy;
    int Flushes;
    int Renders;
};

void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.Name; }

class PaintControlRequests : public testing::TestWithParam<PaintCase>
{
};

TEST_P(PaintControlRequests, RenderUnlessTheProjectIsBusy)
{
    const PaintCase& c = GetParam();
    TRef<TRecordingScene> scene = MakeCounted<TRecordingScene>();
    TSceneContainer sceneContainer;
    sceneContainer.SetScene(scene);
    TProjectContainer projectContainer;
    TRef<TTaluvoProject> project = MakeCounted<TTaluvoProject>();
    // The project is always created, but the container holds it only when HasProject; a busy
    // project that the control cannot reach still renders.
    if (c.HasProject)
        projectContainer.SetProject(project);
    if (c.IsBusy)
        project->BeginUpdate(true);

    TPaintControl control;
    control.resize(120, 80);
    control.SetSceneContainer(&sceneContainer);
    if (c.HasProjectContainer)
        control.SetProjectContainer(&projectContainer);
    // Grabbing runs the paint event synchronously into a pixmap, so the counts are final right
    // after this call.
    control.grab();

    EXPECT_EQ(scene->Flushes, c.Flushes);
    EXPECT_EQ(scene->Renders, c.Renders);
    // Ends the bulk update begun above, so the project is not left busy when it is released.
    if (c.IsBusy)
        project->EndUpdate();
}

// Only BulkUpdate, where the control reaches a busy project, flushes instead of rendering;
// NoProjectContainer is busy too but renders, because the control never sees the project. Each
// case's Name becomes its test suffix.
INSTANTIATE_TEST_SUITE_P(PaintControl, PaintControlRequests,
                         testing::Values(PaintCase{"NoProjectContainer", false, true, true, 0, 1},
                                         PaintCase{"ContainerWithoutProject", true, false, false, 0, 1},
                                         PaintCase{"IdleProject", true, true, false, 0, 1},
                                         PaintCase{"BulkUpdate", true, true, true, 1, 0}),
                         [](const testing::TestParamInfo<PaintCase>& info) { return std::string(info.param.Name); });

// With no scene container, a paint must not throw. The two attributes tell Qt that the control
// draws every pixel itself.
TEST(PaintControl, WithoutSceneContainerAPaintDoesNothing)
{
    TPaintControl control;
    control.resize(50, 40);
    EXPECT_NO_THROW(control.grab());
    EXPECT_TRUE(control.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(control.testAttribute(Qt::WA_NoSystemBackground));
}

TEST(PaintControl, OwnerHearsTheMouseTheSizeAndTheLeaving)
{
    TPaintControl control;
    control.resize(100, 100);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    std::vector<std::string> heard;
    control.OnMouseDown = [&](TPaintControl* s, QMouseEvent* e) {
        EXPECT_EQ(s, &control);
        heard.push_back("down " + std::to_string(e->position().toPoint().x()));
    };
    control.OnMouseUp = [&](TPaintControl*, QMouseEvent*) { heard.push_back("up"); };
    control.OnMouseMove = [&](TPaintControl*, QMouseEvent*) { heard.push_back("move"); };
    control.OnClick = [&](TPaintControl*) { heard.push_back("click"); };
    control.OnDblClick = [&](TPaintControl*, QMouseEvent* e) {
        heard.push_back(e->button() == Qt::RightButton ? "right dblclick" : "dblclick");
    };
    control.OnResize = [&](TPaintControl*) { heard.push_back("resize"); };
    control.OnMouseLeave = [&](TPaintControl*) { heard.push_back("leave"); };

    // The expected log below shows a click heard as down, up, then click; each double click as a
    // single dblclick entry, right-button ones marked; and each explicit release as up.
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(&control, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&control, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(&control, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&control, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseMove(&control, QPoint(20, 20));
    control.resize(120, 90);
    // The leave event is sent straight to the control rather than produced by moving the pointer
    // out.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&control, &leave);

    EXPECT_EQ(heard, (std::vector<std::string>{"down 10", "up", "click", "dblclick", "up", "right dblclick", "up",
                                               "move", "resize", "leave"}));
}

// The plan scene and the model painter from the program folder draw a core
// project: during a bulk update a paint shows the picture drawn before it.
class PaintControlOnThePlan : public testing::Test
{
protected:
    // Loads the plan scene, the painter and the core project by factory name from the program
    // folder, and stops the test if any of them is missing. It then connects the painter to the
    // scene, adds one 10 by 10 plate at the origin, and fits the view to a 400 by 300 control.
    void SetUp() override
    {
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        TRef<IPlateScene> scene;
        CallFactory<TCreateModelScene>(QStringLiteral("Mirvane"), "CreateModelScene", OutParam(scene));
        Scene = QueryRef<IModelScene>(scene);
        CallFactory<TCreatePainter>(QStringLiteral("TaluvoGraphics"), "CreatePainter", OutParam(Painter), 0);
        CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(Project));
        ASSERT_TRUE(Scene && Painter && Project);
        QueryRef<ITaluvoPainter>(Painter)->SetDrawMode(0);
        Scene->SetGraph(Painter);
        Scene->SetSizeLimits(0.001, 10000, 0.001, 10000);
        AddSquarePlate(0, 0);
        // Boreholes around both plates, so that the view fits them.
        for (auto [x, y] : {std::pair{-3.0, -3.0}, {25.0, 13.0}})
            Project->GetModel()->GetGeology()->GetBoreholes()->CreateBorehole(x, y);
        Projects.SetProject(Project);
        Scenes.SetScene(Scene);
        Control = std::make_unique<TPaintControl>();
        Control->SetSceneContainer(&Scenes);
        Control->SetProjectContainer(&Projects);
        Control->resize(400, 300);
        // The viewport spans the control's pixels, 0 to 399 across and 0 to 299 down, which
        // matches the resize above.
        Scene->SetViewPort(Control.get(), 0, 299, 399, 0);
        Scene->SetProject(Project);
        Scene->Fit();
    }

    // The control is released first because it points at both containers; the containers and
    // references are then emptied before the loader instance is freed.
    void TearDown() override
    {
        Control.reset();
        Scenes.SetScene(nullptr);
        Projects.SetProject(nullptr);
        Scene = nullptr;
        Painter = nullptr;
        Project = nullptr;
        TDllLoader::FreeInstance();
    }

    // Builds a single 10 by 10 square from (x, y) to (x+10, y+10), wrapped in a one-polygon list,
    // as a new plate.
    void AddSquarePlate(double x, double y)
    {
        TRef<IKVPolygon> square = MakeCounted<TKVPolygon>();
        for (auto [px, py] : {std::pair{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}})
            square->GetPoints()->AddNew(px, py);
        TRef<IKVPolygonList> list = MakeCounted<TKVPolygonList>();
        list->Add(square);
        Project->GetModel()->GetPlates()->CreatePlate(list.get());
    }

    // Each shot is also saved by name under the tests folder so the pictures can be inspected.
    QImage Shot(const char* name)
    {
        const QImage shot = Control->grab().toImage();
        shot.save(QStringLiteral(TALUVO_BIN_DIR "/../tests/PaintControl%1.png").arg(QLatin1String(name)));
        return shot;
    }

    // Converts model coordinates to the control's pixel position through the scene's current view.
    QPoint Pixel(double x, double y)
    {
        int32_t xe = 0, ye = 0;
        Scene->RealToScreen(x, y, xe, ye);
        return {xe, ye};
    }

    TRef<IModelScene> Scene;
    TRef<IBasePainter> Painter;
    TRef<ITaluvoProject> Project;
    TSceneContainer Scenes;
    TProjectContainer Projects;
    std::unique_ptr<TPaintControl> Control;
};

// Point (16, 5) lies inside the second square (12 to 22 by 0 to 10) but outside the first (0 to
// 10), so before the update it shows ground. During the update the whole picture must match
// exactly, and afterwards only the second plate's pixel changes while (5, 5) stays the same.
TEST_F(PaintControlOnThePlan, ABulkUpdateShowsTheLastPicture)
{
    const QImage before = Shot("Before");
    const QPoint second = Pixel(16, 5);
    const QColor ground = before.pixelColor(second);

    Project->BeginUpdate(true);
    AddSquarePlate(12, 0);
    const QImage during = Shot("During");
    EXPECT_EQ(during, before) << "the old picture, not the changed model";
    Project->EndUpdate();

    const QImage after = Shot("After");
    EXPECT_NE(after.pixelColor(second), ground) << "the second plate is drawn once the update ends";
    EXPECT_EQ(after.pixelColor(Pixel(5, 5)), before.pixelColor(Pixel(5, 5)));
}

} // namespace
