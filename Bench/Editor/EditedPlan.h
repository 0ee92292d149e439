// The real plate editor over the large project (see LargeProject.h) on the
// plan scene of the plan-scene library, drawn by the model painter into a
// 1920 x 1080 buffer showing 0..1000 m across, with the grid, model and DXF
// snapping on: what the editor benchmarks feed through the command pipe. The
// plan has no window, so a repaint request renders nothing and only the
// input work is measured.
#pragma once

#include "Bench/Editor/LargeProject.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/Editor/Unit_Binders.h"
#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_GridBinder.h"
#include "Source/Editor/Unit_ModelEditor.h"
#include "Source/Editor/Unit_PlateEditor.h"

#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QPoint>

#include <memory>

namespace EditorBench {

// The side panels reduced to nothing: the editor asks, nothing shows.
class TSilentPanels : public TVisioSupplierBase
{
public:
    void DeActivateCurrentSet() override {}
    void ActivateSet(TVisioSetType, TCommunicator*) override {}
    void DeActivateSet(TVisioSetType) override {}
    void SetEditorButtonState(TMdlEditorStateType, bool) override {}
    void SetFieldResultsTypeButtonState(TFieldDataType, bool) override {}
    void SetPileFieldResultsTypeButtonState(TPileFieldDataType, bool) override {}
    void RefreshCurrentVisio(bool) override {}
};

struct TEditedPlan
{
    TRef<IModelScene> Scene;
    TRef<IBasePainter> Painter;
    TRef<ITaluvoProject> Project;
    TRef<TPlateEditor> Editor;
    TRef<ICommandHandler> Pipe;

    TEditedPlan()
    {
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        TRef<IPlateScene> scene;
        CallFactory<TCreateModelScene>(QStringLiteral("Mirvane"), "CreateModelScene", OutParam(scene));
        CallFactory<TCreatePainter>(QStringLiteral("TaluvoGraphics"), "CreatePainter", OutParam(Painter), 0);
        CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(Project));
        Supports<IModelScene>(scene, Scene);
        QueryRef<ITaluvoPainter>(Painter)->SetDrawMode(0);
        Scene->SetGraph(Painter);
        Painter->SetBufferViewport(0, 0, 1920, 1080);
        Painter->SetRealRect(0, 0, 1000, 562.5);
        BuildLargeProject(*Project);
        Project->GetUndoManager()->Clear();
        Scene->SetProject(Project);
        Editor = MakeCounted<TPlateEditor>(
            nullptr, [](TInfroStructPack*, TEditorFormBase*) { return std::make_unique<TSilentPanels>(); },
            TPlateEditor::TResultsManagerFactory());
        Editor->SetScene(Scene, 1);
        Editor->SetProject(Project);
        TBindersPool& pool = *Editor->BindersPool();
        for (TBinder* binder :
             std::initializer_list<TBinder*>{pool.GetGridBinder(), pool.GetDXFBinder(), pool.GetModelDataBinder()})
            binder->SetActive(true);
        Pipe = Editor->GetCommandPipe();
    }
    ~TEditedPlan()
    {
        Pipe = nullptr;
        Editor->SetScene(nullptr, 1);
        Editor->SetProject(nullptr);
        Editor = nullptr;
        Scene = nullptr;
        Painter = nullptr;
        Project = nullptr;
        TDllLoader::FreeInstance();
    }
    TEditedPlan(const TEditedPlan&) = delete;
    TEditedPlan& operator=(const TEditedPlan&) = delete;

    QPoint Pixel(double x, double y)
    {
        int32_t xe = 0, ye = 0;
        Scene->RealToScreen(x, y, xe, ye);
        return {xe, ye};
    }
};

} // namespace EditorBench
