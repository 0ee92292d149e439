/*
 * Builds the plate editor's parts, wires them into the shared context pack and the main window,
 * and tears them down in an order that keeps each part's borrowed pointers valid. TBindSettings is
 * a thin front over the binders pool and the tolerancers, and it returns fixed fallbacks when
 * there is no pool. TPlateEditor forwards editor commands to the window and the results manager.
 * It hands a new project to each part in turn, and it routes incoming scenes by kind to the plan,
 * the soil section or a plan layer. The window is optional: every step that touches it checks
 * FEditorForm first.
 */
#include "Source/Editor/Unit_PlateEditor.h"

#include "Source/Editor/Unit_Binders.h"
#include "Source/Editor/Unit_CommandPipe.h"
#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_EHContainer.h"
#include "Source/Editor/Unit_GridBinder.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_ModelEditor.h"
#include "Source/Editor/Unit_ModelEditorBase.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"
#include "Source/Shell/Unit_LithexContainer.h"

#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/Scenes.h"

#include "Common/Unit_Util.h"

#include <QWidget>

#include <limits>

namespace {

// The zoom limits of the plan and the section, metres across the view.
constexpr double KMinSceneSize = 0.001;
constexpr double KMaxSceneSize = 10000;

} // namespace

// ---------------------------------------------------------------- settings

void TBindSettings::GetGridParams(double& x0, double& y0, double& dx, double& dy)
{
    // Zeroed first, so a caller without a binders pool gets all zeros rather than whatever its
    // variables held.
    x0 = y0 = dx = dy = 0;
    if (FBindersPool)
        FBindersPool->GetGridBinder()->GetFixedGridParams(x0, y0, dx, dy);
}

void TBindSettings::SetGridParams(double x0, double y0, double dx, double dy)
{
    if (FBindersPool)
        FBindersPool->GetGridBinder()->SetGridParams(x0, y0, dx, dy);
}

void TBindSettings::SetIsGridAdaptive(bool value)
{
    if (FBindersPool)
        FBindersPool->GetGridBinder()->SetIsAdaptiveGrid(value);
}

// False when there is no binders pool.
bool TBindSettings::GetIsGridAdaptive() { return FBindersPool && FBindersPool->GetGridBinder()->GetIsAdaptiveGrid(); }

// Read from the screen tolerancer directly rather than through the pool, so it works with no
// binders pool.
int32_t TBindSettings::GetCursorScreenTolerance() { return TScreenTolerancer::BinderTolerance(); }

void TBindSettings::SetCursorScreenTolerance(int32_t value) { TScreenTolerancer::SetBinderTolerance(value); }

void TBindSettings::SetLineStep(double value)
{
    if (FBindersPool)
        FBindersPool->GetLenStepBinder()->SetdL(value);
}

double TBindSettings::GetLineStep()
{
    // Without a binders pool the result is NaN, which compares unequal to any step, itself
    // included.
    return FBindersPool ? FBindersPool->GetLenStepBinder()->GetdL() : std::numeric_limits<double>::quiet_NaN();
}

void TBindSettings::SetIsStepBindActive(bool value)
{
    if (FBindersPool)
        FBindersPool->GetLenStepBinder()->SetActive(value);
}

bool TBindSettings::GetIsStepBindActive() { return FBindersPool && FBindersPool->GetLenStepBinder()->GetActive(); }

// Like the cursor tolerance, the measure tolerance lives in its tolerancer and needs no pool.
double TBindSettings::GetMeasureTolerance() { return TMeasureTolerancer::Tolerance(); }

void TBindSettings::SetMeasureTolerance(double value) { TMeasureTolerancer::SetTolerance(value); }

// The settings keep a raw pool pointer, so FEditorSettings is released in the destructor before
// the pool is.
TEditorSettings::TEditorSettings(TBindersPool* bindersPool) : FBindSettings(MakeCounted<TBindSettings>(bindersPool)) {}

// ---------------------------------------------------------------- creation

TPlateEditor::TPlateEditor(TEditorFormBase* editorForm, const TVisioSupplierFactory& visioSupplierFactory,
                           const TResultsManagerFactory& resultsManagerFactory)
    : FEditorForm(editorForm)
{
    // The steps run in dependency order. The cursor binder and the pool need the containers, and
    // the pack wiring needs the model editor and the binders. The panels read the filled pack, and
    // the pipe needs the model editor's handler container. The model editor is initialised last,
    // once everything it reaches exists.
    CreateContainers();
    CreateSnapping();
    CreateModelEditor();
    BindMainWindowSurfaces();
    CreatePanels(visioSupplierFactory, resultsManagerFactory);
    CreateCommandPipe();
    FEditorSettings = MakeCounted<TEditorSettings>(FBindersPool.get());
    FModelEditor->Initialize();
}

void TPlateEditor::CreateContainers()
{
    FModelSceneContainer = std::make_unique<TSceneContainer>();
    FSoilSectionSceneContainer = std::make_unique<TSceneContainer>();
    FPlateAppContainer = std::make_unique<TPlateAppContainer>();
    FLithexContainer = std::make_unique<TLithexContainer>();
    FProjectContainer = std::make_unique<TProjectContainer>();
    FInfroStructPack = std::make_unique<TInfroStructPack>();
}

void TPlateEditor::CreateSnapping()
{
    // The pool keeps this cursor binder's pointer, so the destructor resets the pool before the
    // binder.
    FCursorBinder = std::make_unique<TCursorBinder>(FModelSceneContainer.get());
    FBindersPool =
        std::make_unique<TBindersPool>(FModelSceneContainer.get(), FProjectContainer.get(), FCursorBinder.get());
}

void TPlateEditor::CreateModelEditor()
{
    FModelEditor = std::make_unique<TModelEditor>(FInfroStructPack.get());
    TInfroStructPack& pack = *FInfroStructPack;
    // Every part is handed over as a raw pointer; ownership stays with this object's members.
    pack.SetModelEditor(FModelEditor.get());
    pack.SetProjectContainer(FProjectContainer.get());
    pack.SetMainSceneContainer(FModelSceneContainer.get());
    pack.SetSoilSectionSceneContainer(FSoilSectionSceneContainer.get());
    pack.SetAppContainer(FPlateAppContainer.get());
    pack.SetLithexContainer(FLithexContainer.get());
    pack.SetCursorBinder(FCursorBinder.get());
    pack.SetBindersPool(FBindersPool.get());
}

void TPlateEditor::BindMainWindowSurfaces()
{
    if (!FEditorForm)
        return;
    FInfroStructPack->SetModelFieldPanel(FEditorForm->GetImagePaintControl());
    FInfroStructPack->SetActKeyInputChannelCallBack([form = FEditorForm] { form->ActivateKeyInputChannel(); });
}

void TPlateEditor::CreatePanels(const TVisioSupplierFactory& visioSupplierFactory,
                                const TResultsManagerFactory& resultsManagerFactory)
{
    if (visioSupplierFactory)
        FVisioSupplier = visioSupplierFactory(FInfroStructPack.get(), FEditorForm);
    // Set even when no factory was given, so the pack then holds nullptr instead of an old
    // supplier; the same holds for the results manager below.
    FInfroStructPack->SetVisioSupplier(FVisioSupplier.get());
    if (resultsManagerFactory)
        FResultsManager = resultsManagerFactory(FInfroStructPack.get());
    FInfroStructPack->SetResultsManager(FResultsManager.get());
    if (!FEditorForm)
        return;
    FInfroStructPack->SetHintStatusBar(FEditorForm->GetHintLabel());
    // The window gets the pack last, after every pack setter above has run.
    FEditorForm->SetInfroStructPack(FInfroStructPack.get());
}

void TPlateEditor::CreateCommandPipe()
{
    const TRef<TCommandPipeEx> pipe = MakeCounted<TCommandPipeEx>();
    // A handler's failure reaches the user through the application.
    pipe->SetFailureHandler([pack = FInfroStructPack.get()](const QString& text) {
        // The message is dropped when there is no application container or no application yet, for
        // example before SetApplication.
        TPlateAppContainer* container = pack->GetAppContainer();
        if (const TRef<IPlateApplication> application = container ? container->Application() : nullptr)
            application->ShowMessage(text);
    });
    FCommandPipe = pipe;
    // The concrete pipe is kept beside FCommandPipe so the destructor can clear its failure
    // handler.
    FCommandPipeObject = pipe.get();
    if (FEditorForm)
        FEditorForm->SetCommandPipe(FCommandPipe);
    // The pipe's handler is added here: events reach the model editor's handler container through
    // this controller, together with the cursor binder and the plan's scene container.
    FCommandPipe->AddCommandHandler(MakeCounted<TEvHndlrController>(FModelEditor->GetEventHandlerContainer(),
                                                                    FCursorBinder.get(), FModelSceneContainer.get()));
}

TPlateEditor::~TPlateEditor()
{
    if (FEditorForm) {
        // The window is de-initialised while every part it may reach still exists.
        FEditorForm->DeInitialize();
        // The window may outlive the editor: it must not feed input to the
        // parts freed below nor read the context object.
        FEditorForm->SetCommandPipe(nullptr);
        FEditorForm->SetInfroStructPack(nullptr);
    }
    FEditorSettings = nullptr;
    // The results manager and the visio supplier are cleared from the pack before they are freed,
    // so anything that reads the pack in the meantime does not find a freed one.
    FInfroStructPack->SetResultsManager(nullptr);
    FResultsManager.reset();
    FModelEditor.reset();
    FInfroStructPack->SetVisioSupplier(nullptr);
    FVisioSupplier.reset();
    // The pool holds the cursor binder's pointer, so the pool goes first.
    FBindersPool.reset();
    FCursorBinder.reset();
    FLithexContainer.reset();
    FProjectContainer.reset();
    FPlateAppContainer.reset();
    // The pipe is counted and may be held elsewhere. Its failure handler captures the raw pack
    // pointer, so the handler is cleared before this object's reference is dropped.
    if (FCommandPipeObject)
        FCommandPipeObject->SetFailureHandler(nullptr);
    FCommandPipe = nullptr;
    // The scene containers go last, after the cursor binder, the pool and the pipe's controller,
    // which were all given the plan container.
    FModelSceneContainer.reset();
    FSoilSectionSceneContainer.reset();
}

// ---------------------------------------------------------------- commands

void TPlateEditor::ExecCommand(TEditorCommand command)
{
    switch (command) {
    case TEditorCommand::ecOpen:
        if (FEditorForm) {
            FEditorForm->RefreshCaption();
            FEditorForm->GetFormWidget()->show();
        }
        break;
    case TEditorCommand::ecClose:
        FModelEditor->DeInitialize();
        if (FEditorForm)
            FEditorForm->GetFormWidget()->close();
        break;
    case TEditorCommand::ecRefreshCaption:
        if (FEditorForm)
            FEditorForm->RefreshCaption();
        break;
    case TEditorCommand::ecRefreshRecentProjsList:
        if (FEditorForm)
            FEditorForm->RefreshRecentProjsList();
        break;
    case TEditorCommand::ecActivateResMngr:
        if (FResultsManager)
            FResultsManager->Activate();
        // Activation enables the result controls outright, whereas deactivation and refresh enable
        // them only when the manager reports itself active afterwards.
        if (FEditorForm)
            FEditorForm->SetResControlsEnableStatus(true);
        break;
    case TEditorCommand::ecDeActivateResMngr:
        if (FResultsManager)
            FResultsManager->DeActivate();
        EnableResControlsAsManager();
        break;
    case TEditorCommand::ecRefreshResMngr:
        if (FResultsManager)
            FResultsManager->RefreshActivity();
        EnableResControlsAsManager();
        break;
    case TEditorCommand::ecUnknown:
        break;
    }
}

void TPlateEditor::EnableResControlsAsManager()
{
    // The controls are disabled when there is no results manager.
    if (FEditorForm)
        FEditorForm->SetResControlsEnableStatus(FResultsManager && FResultsManager->GetActive());
}

void TPlateEditor::SetMainWindowHandle(TWindowHandle) {}

void TPlateEditor::SetProject(TRef<ITaluvoProject> project)
{
    // The results manager is deactivated and reset, and the model editor and the window are
    // reinitialised, before the project is swapped. The caption, the visio supplier, the undo
    // state and the results activity are then refreshed against the new project.
    if (FResultsManager) {
        FResultsManager->DeActivate();
        FResultsManager->Initialize();
    }
    FModelEditor->Initialize();
    if (FEditorForm)
        FEditorForm->Initialize();
    FProjectContainer->SetProject(std::move(project));
    if (FEditorForm)
        FEditorForm->RefreshCaption();
    if (FVisioSupplier)
        FVisioSupplier->AdjustToProject();
    RefreshUndpoRedoStatus();
    if (FResultsManager)
        FResultsManager->RefreshActivity();
    EnableResControlsAsManager();
}

void TPlateEditor::SetApplication(TRef<IPlateApplication> application)
{
    FPlateAppContainer->SetApplication(application);
    if (FEditorForm) {
        FEditorForm->ReadLoadLastProjectSettings();
        FEditorForm->RefreshRecentProjsList();
    }
    // Made and released at once: the settlement painter's library is loaded
    // now and kept by the library registry for the results display.
    if (application)
        application->CreatePainter(TPainterType::ptSetPainter);
}

// ---------------------------------------------------------------- scenes

void TPlateEditor::SetScene(TRef<IPlateScene> scene, uint8_t kind)
{
    // Kind 1 is the plan, 2 the soil section and 3 a layer on the plan; any other kind is ignored
    // and the scene dropped.
    switch (kind) {
    case 1:
        SetPlanScene(std::move(scene));
        break;
    case 2:
        SetSoilSectionScene(std::move(scene));
        break;
    case 3:
        AddPlanLayer(std::move(scene));
        break;
    default:
        break;
    }
}

void TPlateEditor::SetPlanScene(TRef<IPlateScene> scene)
{
    FModelSceneContainer->SetScene(scene);
    // The container is set first, so the viewport, the model editor and the cursor binder all find
    // the new scene, or none, when they connect.
    if (FEditorForm)
        FEditorForm->SetInitialViewPort();
    FModelEditor->ConnectEditorScene();
    FCursorBinder->ConnectScene();
    if (!scene) {
        // The binders' scenes would stay on the old root: the grid goes too.
        FBindersPool->GetGridBinder()->GetGridScene()->DisConnectFromParent();
        return;
    }
    // Only a scene that supports IModelScene takes the general screen tolerance.
    if (TRef<IModelScene> modelScene; Supports<IModelScene>(scene, modelScene))
        modelScene->SetTolerance(TScreenTolerancer::GeneralTolerance());
    scene->SetSizeLimits(KMinSceneSize, KMaxSceneSize, KMinSceneSize, KMaxSceneSize);
}

void TPlateEditor::SetSoilSectionScene(TRef<IPlateScene> scene)
{
    FSoilSectionSceneContainer->SetScene(scene);
    // The soil-section controls are adjusted for whether a section scene is now present.
    if (FEditorForm)
        FEditorForm->AdjustGUIForMonitor(TMonitorType::mtSoilSection, scene != nullptr);
    if (scene)
        scene->SetSizeLimits(KMinSceneSize, KMaxSceneSize, KMinSceneSize, KMaxSceneSize);
}

void TPlateEditor::AddPlanLayer(TRef<IPlateScene> scene)
{
    // A layer that arrives with no plan scene is dropped, not kept for later.
    if (scene && FModelSceneContainer->GetScene())
        FModelSceneContainer->GetScene()->AddScene(scene);
}

TRef<IPlateScene> TPlateEditor::GetModelScene() { return FModelSceneContainer->GetScene(); }

void TPlateEditor::SetLithexLib(TRef<ILithexLib> lib) { FLithexContainer->SetLithexLib(std::move(lib)); }

// The form's widget serves as the handle; the result is nullptr without a window.
TWindowHandle TPlateEditor::GetWNDHandle() { return FEditorForm ? FEditorForm->GetFormWidget() : nullptr; }

void TPlateEditor::RefreshUndpoRedoStatus()
{
    if (FEditorForm)
        FEditorForm->RefreshUndpoRedoStatus();
}
