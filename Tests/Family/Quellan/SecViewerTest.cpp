// The section viewer of libQuellan.so as the program's viewer controller
// drives it: its window over the main window showing the section, its plan
// scene and its handler on the editor's pipe, which lets every event
// through to the editor.
#include "Source/App/Unit_DllLoader.h"
#include "Source/Editor/Unit_CommandPipe.h"
#include "Source/Shell/Unit_BaseScene.h"

#include "Tests/Common/Base/InterfaceRules.h"
#include "Tests/Painters/RecordingPainters.h"

#include "Family/Interfaces/SectionViewer.h"
#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Geometry/Geometry.h"

#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void UseProgramFolder() { TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR)); }

TRef<ISectionViewer> LoadedViewer(QWidget* mainWindow)
{
    UseProgramFolder();
    TRef<ISectionViewer> viewer;
    CallFactory<TCreateSecViewer>(QStringLiteral("Quellan"), "CreateSecViewer", mainWindow, OutParam(viewer));
    return viewer;
}

// Two boreholes of two soils 30 m apart under the section line.
TRef<ITaluvoProject> SectionProject()
{
    UseProgramFolder();
    TRef<ITaluvoProject> project;
    CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project));
    TRef<IModel> model = project->GetModel();
    TRef<ISoil> loam = model->GetGeology()->GetSoils()->AddSoil();
    loam->SetName(QStringLiteral("Суглинок"));
    TRef<ISoil> sand = model->GetGeology()->GetSoils()->AddSoil();
    sand->SetName(QStringLiteral("Песок"));
    for (double x : {0.0, 30.0}) {
        TRef<IBorehole> b = model->GetGeology()->GetBoreholes()->CreateBorehole(x, 0);
        b->GetSoilLayers()->AddLayer(loam, 3);
        b->GetSoilLayers()->AddLayer(sand, 10);
    }
    TRef<IKVPointList> line = project->GetAuxGeometry()->GetSectionLineSource()->NewLinePoints();
    line->AddNew(0, 0);
    line->AddNew(30, 0);
    return project;
}

TRef<ITaluvoPainter> LoadedPainter()
{
    UseProgramFolder();
    TRef<IBasePainter> painter;
    CallFactory<TCreatePainter>(QStringLiteral("TaluvoGraphics"), "CreatePainter", OutParam(painter), 0);
    return QueryRef<ITaluvoPainter>(painter);
}

// The editor's controller at the bottom of the pipe: it logs what reaches it.
class TEditorHandler final : public TCommandHandlerBase, public virtual ICommandHandler
{
    TALUVO_INTERFACES(TEditorHandler, ICommandHandler, ICommandHandlerBase)

public:
    void LeftMouseDwn(int32_t xe, int32_t ye, int32_t) override { Log << QStringLiteral("Down %1 %2").arg(xe).arg(ye); }
    void RightMouseDwn(int32_t, int32_t, int32_t) override {}
    void LeftMouseUp(int32_t, int32_t, int32_t) override { Log << QStringLiteral("Up"); }
    void RightMouseUp(int32_t, int32_t, int32_t) override {}
    void MouseMoveTo(int32_t, int32_t, int32_t) override { Log << QStringLiteral("Move"); }
    void Escape(bool&) override {}
    void Delete() override {}
    void DoubleClick() override {}
    void Click() override { Log << QStringLiteral("Click"); }
    void KeyPress(uint16_t) override {}
    void MouseLeave() override {}

    QStringList Log;
};

class TPlanRoot final : public TBaseScene
{
    TALUVO_INTERFACES(TPlanRoot, IPlateScene)

protected:
    void PaintSelf(TSceneLayerType) override {}
};

// Found among the main window's children.
QWidget* ViewerWindow(QWidget& mainWindow)
{
    for (QWidget* w : mainWindow.findChildren<QWidget*>())
        if (w->isWindow() && w->windowTitle() == QStringLiteral("Сечение грунта"))
            return w;
    return nullptr;
}

TEST(SecViewer, ActivationShowsTheSectionOverTheMainWindowAndJoinsThePlan)
{
    QMainWindow mainWindow;
    mainWindow.resize(900, 600);
    mainWindow.show();
    TRef<ISectionViewer> viewer = LoadedViewer(&mainWindow);
    ASSERT_TRUE(viewer);
    viewer->SetProject(SectionProject());
    viewer->SetPainter(LoadedPainter());

    // The plan and the editor's pipe, as the viewer controller joins them.
    TRef<TPlanRoot> plan = MakeCounted<TPlanRoot>();
    TRef<TCommandPipeEx> pipe = MakeCounted<TCommandPipeEx>();
    TRef<TEditorHandler> editor = MakeCounted<TEditorHandler>();
    pipe->AddCommandHandler(editor);
    viewer->Activate(nullptr);
    plan->AddScene(viewer->GetScene());
    viewer->GetScene()->Activate();
    viewer->GetCommandHandler()->SetParent(pipe);
    EXPECT_EQ(pipe->GetHandlersCount(), 2);

    QWidget* window = ViewerWindow(mainWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), &mainWindow);
    const QImage picture = window->grab().toImage();
    picture.save(QDir::temp().filePath(QStringLiteral("taluvo-quellan-viewer.png")));
    int soil = 0;
    for (int x = 0; x < picture.width(); x += 7)
        soil += picture.pixel(x, picture.height() / 2) != qRgb(255, 255, 255);
    EXPECT_GT(soil, picture.width() / 7 / 2) << "the section fills the window's middle row";

    // The plan shows the line; a click on the plan reaches the editor.
    TRef<TRecordingTaluvoPainter> planPainter = MakeCounted<TRecordingTaluvoPainter>();
    plan->PaintTo(planPainter.get(), TSceneLayerType::sltThins);
    EXPECT_EQ(planPainter->Count(QStringLiteral("DrawColoredLine")), 1);
    pipe->LeftMouseDwn(10, 20, 0);
    pipe->LeftMouseUp(10, 20, 0);
    EXPECT_EQ(editor->Log, (QStringList{QStringLiteral("Down 10 20"), QStringLiteral("Up")}));

    // Deactivation as the controller does it: the tree and the pipe as before.
    viewer->GetScene()->DeActivate();
    viewer->GetScene()->DisConnectFromParent();
    viewer->GetCommandHandler()->DisConnectFromParent();
    viewer->DeActivate();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(plan->GetChildrenCount(), 0);
    EXPECT_EQ(pipe->GetHandlersCount(), 1);
    planPainter->ClearCalls();
    plan->PaintTo(planPainter.get(), TSceneLayerType::sltThins);
    EXPECT_EQ(planPainter->Count(QStringLiteral("DrawColoredLine")), 0);
    viewer = nullptr;
    EXPECT_EQ(ViewerWindow(mainWindow), nullptr) << "the viewer takes its window with it";
}

QWidget* MainWindowForRules()
{
    static QWidget* window = new QWidget;
    return window;
}

INSTANTIATE_TEST_SUITE_P(
    SecViewer, InterfaceRules,
    testing::Values(
        InterfaceRulesCase{
            "Viewer", [] { return TRef<IInterface>(LoadedViewer(MainWindowForRules())); }, {Probe<ISectionViewer>()}},
        InterfaceRulesCase{"Handler",
                           [] { return TRef<IInterface>(LoadedViewer(MainWindowForRules())->GetCommandHandler()); },
                           {Probe<ICommandHandlerBase>(), Probe<ICommandHandler>()}},
        InterfaceRulesCase{"PlanScene",
                           [] { return TRef<IInterface>(LoadedViewer(MainWindowForRules())->GetScene()); },
                           {Probe<IPlateScene>()}}),
    [](const testing::TestParamInfo<InterfaceRulesCase>& info) { return info.param.Name; });

} // namespace
