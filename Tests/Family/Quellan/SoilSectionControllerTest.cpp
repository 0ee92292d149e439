// The real soil-section library under the program's soil-section controller
// and its change subscriber: activation hands the editor the section scene
// and the plan the line, a borehole change redraws the section, and
// deactivation takes both back.
#include "Source/App/Unit_AppModules.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/Editor/Unit_PlateEditorIntf.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"

#include "Tests/Painters/RecordingPainters.h"

#include "Family/Interfaces/SectionViewer.h"
#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Geometry/Geometry.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The editor: keeps the scenes the application gives it.
class TSceneKeepingEditor final : public TInterfacedObject, public virtual IPlateEditor
{
    TALUVO_INTERFACES(TSceneKeepingEditor, IPlateEditor)

public:
    void ExecCommand(TEditorCommand) override {}
    void SetMainWindowHandle(TWindowHandle) override {}
    void SetProject(TRef<ITaluvoProject>) override {}
    void SetApplication(TRef<IPlateApplication>) override {}
    void SetScene(TRef<IPlateScene> scene, uint8_t kind) override
    {
        if (kind == 2)
            SectionScene = std::move(scene);
    }
    void ExModuleDeActivated(TModuleType) override {}
    TRef<ICommandHandler> GetCommandPipe() override { return nullptr; }
    TRef<IPlateScene> GetModelScene() override { return nullptr; }
    void SetLithexLib(TRef<ILithexLib>) override {}
    TWindowHandle GetWNDHandle() override { return &Window; }
    TRef<IEditorSettings> GetEditorSettings() override { return nullptr; }
    void RefreshUndpoRedoStatus() override {}

    TRef<IPlateScene> SectionScene;
    QWidget Window;
};

class TPlanRoot final : public TBaseScene
{
    TALUVO_INTERFACES(TPlanRoot, IPlateScene)

protected:
    void PaintSelf(TSceneLayerType) override {}
};

TEST(SoilSectionController, ThePaneFollowsABoreholeChangeWhileActive)
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    TRef<TSceneKeepingEditor> editor = MakeCounted<TSceneKeepingEditor>();
    TEditorModuleController::SetEditorFactory([&] { return TRef<IPlateEditor>(editor); });
    TRef<ITaluvoProject> project;
    CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project));
    ASSERT_TRUE(project);
    TRef<ISoil> soil = project->GetModel()->GetGeology()->GetSoils()->AddSoil();
    std::vector<TRef<IBorehole>> boreholes;
    for (double x : {0.0, 30.0}) {
        boreholes.push_back(project->GetModel()->GetGeology()->GetBoreholes()->CreateBorehole(x, 0));
        boreholes.back()->GetSoilLayers()->AddLayer(soil, 4);
        boreholes.back()->GetSoilLayers()->AddLayer(soil, 10);
    }
    TRef<IKVPointList> line = project->GetAuxGeometry()->GetSectionLineSource()->NewLinePoints();
    line->AddNew(0, 0);
    line->AddNew(30, 0);

    TProjectContainer projects(TProjectHold::Borrowing);
    projects.SetProject(project);
    TRef<TPlanRoot> plan = MakeCounted<TPlanRoot>();
    TSceneContainer planScenes;
    planScenes.SetScene(plan);
    TRef<TRecordingTaluvoPainter> painter = MakeCounted<TRecordingTaluvoPainter>();
    painter->SetBufferViewport(0, 0, 600, 200);
    {
        TEditorModuleController editorController;
        editorController.SetProjectContainer(&projects);
        TSoilSecSystemController controller(&editorController, &planScenes, painter);
        controller.SetProjectContainer(&projects);
        TRef<TModelSectnChangeNotifSubscriber> subscriber = MakeCounted<TModelSectnChangeNotifSubscriber>(&controller);
        project->Subscribe(subscriber);

        controller.Activate();
        ASSERT_TRUE(editor->SectionScene) << "the pane's scene reaches the editor";
        EXPECT_EQ(plan->GetChildrenCount(), 1) << "the line joins the plan";
        // The first layer's bottom at the first borehole, as the pane draws it.
        auto firstBottom = [&] {
            painter->ClearCalls();
            editor->SectionScene->ReBuildAndRender();
            const std::vector<TPainterCall> areas = painter->CallsNamed(QStringLiteral("DrawSoilArea"));
            EXPECT_EQ(areas.size(), 2u);
            return areas.empty() ? NAN : areas[0].Numbers.back();
        };
        EXPECT_DOUBLE_EQ(firstBottom(), -4);
        boreholes[0]->GetSoilLayers()->GetItem(0)->SetThickness(6);
        EXPECT_DOUBLE_EQ(firstBottom(), -6) << "the change reached the section through the subscriber";

        controller.DeActivate();
        EXPECT_FALSE(editor->SectionScene) << "the pane is taken back";
        EXPECT_EQ(plan->GetChildrenCount(), 0);
        project->Unsubscribe(subscriber.get());
    }
    TEditorModuleController::SetEditorFactory(nullptr);
}

} // namespace
