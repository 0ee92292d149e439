/*
 * Builds the plate application and wires it together: the model scene, the module controllers, the
 * executor dispatch and the stored settings, all sharing an application container and a project
 * container. The constructor runs a fixed sequence. Services come first, then the data view
 * settings and the scene container, the scene, and the controllers that read them. After those
 * come the delegate that routes project-manager events to the Do… handlers, the info provider's
 * links, the dispatch, and finally the saved settings. Numbered commands, modules and subsystems
 * are routed to the controllers. Close and the destructor undo the links before the parts they
 * point to go away.
 */
#include "Source/App/Unit_PlateApplication.h"

#include "Source/App/Debug/UndoForm.h"
#include "Source/App/MainWindow/UCalcSettings.h"
#include "Source/App/Unit_AppInfoProvider.h"
#include "Source/App/Unit_AppModules.h"
#include "Source/App/Unit_AppSettings.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/App/Unit_ExecutorDispatch.h"
#include "Source/App/Unit_Messager.h"
#include "Source/App/Unit_PathProvider.h"
#include "Source/App/Unit_ProjectManager.h"
#include "Source/App/Unit_SceneCreator.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"
#include "Source/Shell/Unit_LithexContainer.h"

#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString CHelpFileNotFound = QStringLiteral("Файл справки не найден.");

// Runs the procedure when it leaves scope, on every path.
class TFinally
{
public:
    explicit TFinally(std::function<void()> procedure) : FProcedure(std::move(procedure)) {}
    // The procedure runs inside a destructor, possibly while an exception is unwinding, so it must
    // not throw.
    ~TFinally() { FProcedure(); }
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;

private:
    std::function<void()> FProcedure;
};

// Any value other than weight yields the density kind. CopyWeightDataType calls this only for the
// weight and density values.
TDensityType DensityTypeOf(TWeightDataType weightDataType)
{
    return weightDataType == TWeightDataType::wdtWeight ? TDensityType::dtWeight : TDensityType::dtDensity;
}

} // namespace

// The order of the steps is required. The controllers read the scene and the containers, the
// project manager must exist before CreateModuleControllers links it to the report controller, and
// LoadSettings reads the editor's settings from the editor controller.
TPlateApplication::TPlateApplication(TPlateApplicationForms forms, TApplicationEnvironment environment)
    : TKorvaneApplication(std::move(environment)), FForms(std::move(forms))
{
    BuildServices();
    FDataViewSettings = MakeCounted<TDataViewSettings>();
    FModelSceneContainer = std::make_unique<TSceneContainer>();
    // A scene that fails to load leaves the container empty; it does not abort construction.
    CreateModelScene();
    CreateModuleControllers();
    CreateDelegateToAppLevel();
    ConfigureInfoProvider();
    CreateExecutorDispatch();
    // Settings are loaded last, into the editor settings, the scene and the data view settings
    // made above.
    LoadSettings();
}

TPlateApplication::~TPlateApplication()
{
    // The project manager and the recent list outlive this part of the
    // object: nothing may call back into it any more.
    SetDelegate(nullptr);
    // The report controller is reset a few lines below, so the project manager's link to it is cut
    // first.
    FPlateProjectManager->SetReportPainterSource(nullptr);
    // The dispatch goes first because its lambdas call into the controllers reset after it.
    FExecutorDispatch.reset();
    // The controllers built on the editor controller are freed before it, and the containers they
    // point into are freed after them.
    FSoilSecSystemController.reset();
    FReportGenController.reset();
    FExcelReportGenController.reset();
    FSecViewerModuleController.reset();
    FEditorModuleCntrlr.reset();
    FAppContainer.reset();
    FLithexContainer.reset();
    // Counted references are released by assigning null.
    FDelegateToAppLevel = nullptr;
    FModelSceneContainer.reset();
    FDataViewSettings = nullptr;
    FProjectContainer.reset();
    FDXFDialogs.reset();
}

void TPlateApplication::CreateContainers()
{
    // The app container holds a counted reference to this object; Close clears it before the base
    // class closes.
    FAppContainer = std::make_unique<TPlateAppContainer>();
    FAppContainer->SetApplication(TRef<IPlateApplication>(this));
    FProjectContainer = std::make_unique<TProjectContainer>();
    FLithexContainer = CreateLithexContainer();
}

std::unique_ptr<TAppInfoProvider> TPlateApplication::CreateInfoProvider()
{
    auto provider = std::make_unique<TTaluvoInfoProvider>();
    // The about box form is attached before the provider is handed to the base class.
    provider->SetAboutBox(FForms.AboutBox);
    return provider;
}

// False before the project manager exists, and while it has no project.
bool TPlateApplication::HasProject() const { return FPlateProjectManager && FPlateProjectManager->Project(); }

bool TPlateApplication::ProjectNotCreated() const
{
    return FPlateProjectManager && FPlateProjectManager->ProjectNotCreated();
}

TRef<IProjectManager> TPlateApplication::CreateProjectManager()
{
    // The counted manager goes to the caller. FPlateProjectManager keeps only a raw pointer for
    // this class's own calls.
    TRef<TPlateProjectManager> manager =
        MakeCounted<TPlateProjectManager>(AppInfoProvider(), GetRecentProjectsList(), PathProvider(), Messager(),
                                          FProjectContainer.get(), CreateFileDialogs());
    FPlateProjectManager = manager.get();
    return manager;
}

void TPlateApplication::CreateModelScene()
{
    // Cleared first, so a failed creation leaves no earlier scene in the container.
    FModelSceneContainer->SetScene(nullptr);
    TRef<IPlateScene> scene;
    try {
        // A missing library, a factory reporting failure and a factory that throws all leave the
        // application without a scene.
        if (!CallFactory<TCreateModelScene>(QStringLiteral("Mirvane"), "CreateModelScene", OutParam(scene)))
            scene = nullptr;
    } catch (...) {
        scene = nullptr;
    }
    // Without a scene there is nothing to attach a painter to.
    if (!scene)
        return;
    FModelSceneContainer->SetScene(scene);
    try {
        TRef<IBasePainter> painter;
        if (!CallFactory<TCreatePainter>(QStringLiteral("TaluvoGraphics"), "CreatePainter", OutParam(painter),
                                         int32_t(0)))
            return;
        TRef<ITaluvoPainter> modelPainter;
        // A painter lacking the ITaluvoPainter interface is not attached to the scene.
        if (!Supports<ITaluvoPainter>(painter, modelPainter))
            return;
        modelPainter->SetDrawMode(0);
        scene->SetGraph(painter);
    } catch (...) {
        // The scene stays without a painter: the plan shows nothing.
    }
}

TRef<IModelScene> TPlateApplication::ModelScene() const
{
    // Null when no scene was made or when the scene does not offer IModelScene.
    return QueryRef<IModelScene>(FModelSceneContainer->GetScene());
}

void TPlateApplication::CreateModuleControllers()
{
    FEditorModuleCntrlr = std::make_unique<TEditorModuleController>();
    FEditorModuleCntrlr->SetAppContainer(FAppContainer.get());
    FEditorModuleCntrlr->SetProjectContainer(FProjectContainer.get());
    // The scene passed may be null if CreateModelScene failed.
    FEditorModuleCntrlr->SetScene(ModelScene());

    // The section viewer is built on the editor controller and shares its window handle.
    FSecViewerModuleController = std::make_unique<TSecViewerModuleController>(FEditorModuleCntrlr.get());
    FSecViewerModuleController->SetMainWindowHandle(FEditorModuleCntrlr->WNDHandle());
    FSecViewerModuleController->SetAppContainer(FAppContainer.get());
    FSecViewerModuleController->SetProjectContainer(FProjectContainer.get());

    FReportGenController = std::make_unique<TReportGenController>();
    FReportGenController->SetProjectContainer(FProjectContainer.get());
    FReportGenController->SetAppContainer(FAppContainer.get());

    FExcelReportGenController = std::make_unique<TExcelReportGenController>();
    FExcelReportGenController->SetProjectContainer(FProjectContainer.get());
    FExcelReportGenController->SetAppContainer(FAppContainer.get());

    // The soil controller is given the scene container rather than a scene, along with a newly
    // created plate painter.
    FSoilSecSystemController = std::make_unique<TSoilSecSystemController>(
        FEditorModuleCntrlr.get(), FModelSceneContainer.get(), CreatePainter(TPainterType::ptPlatePainter));
    FSoilSecSystemController->SetProjectContainer(FProjectContainer.get());

    // The previews of every save are drawn as the Word report draws.
    FPlateProjectManager->SetReportPainterSource(FReportGenController.get());
}

void TPlateApplication::CreateDelegateToAppLevel()
{
    // Five handlers receive manager events, and the last two slots stay empty. Each lambda
    // captures this, which is why the destructor removes the delegate first.
    FDelegateToAppLevel = MakeCounted<TDelegateToAppLevel>(
        [this] { DoNewProjectCreated(); }, [this] { DoProjectBecomeChanged(); }, [this] { DoProjectBecomeSaved(); },
        [this] { DoRecentProjsListChanged(); }, [this] { DoProjectHistoryElementAdded(); }, nullptr, nullptr);
    SetDelegate(FDelegateToAppLevel);
}

void TPlateApplication::ConfigureInfoProvider()
{
    try {
        // The cast takes for granted that the provider is the TTaluvoInfoProvider made by
        // CreateInfoProvider.
        auto* provider = static_cast<TTaluvoInfoProvider*>(AppInfoProvider());
        provider->SetPathProvider(PathProvider());
        provider->SetMessager(Messager());
    } catch (...) {
        // The help command then goes without its messenger.
    }
}

void TPlateApplication::CreateExecutorDispatch()
{
    TExecutorDispatchParts parts;
    parts.ProjectContainer = FProjectContainer.get();
    parts.Messager = Messager();
    parts.ProgressWindow = FForms.ProgressWindow;
    // The dispatch gets lambdas rather than generators, so a report generator is requested only
    // when a report runs. failureText carries the reason when none is available.
    parts.WordReportGenerator = [this](QString& failureText) {
        return FReportGenController->GetGenerator(&failureText);
    };
    parts.ExcelReportGenerator = [this](QString& failureText) {
        return FExcelReportGenController->GetGenerator(&failureText);
    };
    parts.RefreshResults = [this] { FEditorModuleCntrlr->RefreshResultsManager(); };
    // Copied from the environment; it may be empty.
    parts.OpenDocument = Environment().OpenDocument;
    FExecutorDispatch = std::make_unique<TExecutorDispatch>(std::move(parts));
}

void TPlateApplication::LoadSettings()
{
    const TRef<IPlateEditor> editor = FEditorModuleCntrlr->Editor();
    // Without an editor, null editor settings are passed to the settings controller.
    TAppSettingsController controller(PathProvider(), editor ? editor->GetEditorSettings() : nullptr, ModelScene(),
                                      FDataViewSettings);
    controller.LoadFromFile();
}

void TPlateApplication::SaveSettings()
{
    // Mirrors LoadSettings, with the same parts, so saving writes what loading read.
    const TRef<IPlateEditor> editor = FEditorModuleCntrlr->Editor();
    TAppSettingsController controller(PathProvider(), editor ? editor->GetEditorSettings() : nullptr, ModelScene(),
                                      FDataViewSettings);
    controller.SaveToFile();
}

void TPlateApplication::Open()
{
    TKorvaneApplication::Open();
    // The editor module is activated only after the base class has opened.
    ActivateModule(TModuleType::mtEditor);
}

void TPlateApplication::Close()
{
    // The soil subsystem is switched off before the settings are saved and the editor deactivated.
    if (FSoilSecSystemController->Active())
        FSoilSecSystemController->DeActivate();
    SaveSettings();
    FEditorModuleCntrlr->DeActivate();
    // The editor releases the app container before the app container releases the application. The
    // project is dropped only after the base class has closed.
    FEditorModuleCntrlr->SetAppContainer(nullptr);
    FAppContainer->SetApplication(nullptr);
    TKorvaneApplication::Close();
    FProjectContainer->SetProject(nullptr);
    // The forms outlive the libraries' unloading: they let go now.
    if (FForms.UndoWindow)
        FForms.UndoWindow->ReleaseProject();
    if (FForms.ReleaseLibraryObjects)
        FForms.ReleaseLibraryObjects();
}

void TPlateApplication::ExecAppCommand(uint8_t command)
{
    // Unknown command numbers are ignored.
    switch (command) {
    case 1:
        RunHelpFile();
        break;
    case 2:
        RunSoilReferenceBook();
        break;
    case 3:
        RunAppSettings();
        break;
    case 4:
        FEditorModuleCntrlr->ActivateResultsManager();
        break;
    case 5:
        // Without a project the command does nothing.
        if (const TRef<ITaluvoProject> project = FProjectContainer->Project())
            project->ExecProjectOperation();
        break;
    case 6:
        RunCalcSettings();
        break;
    case 7:
        RunDXFImport();
        break;
    default:
        break;
    }
}

void TPlateApplication::RunHelpFile()
{
    const QString fileName = static_cast<TTaluvoInfoProvider*>(AppInfoProvider())->HelpFileName();
    bool opened = false;
    try {
        // The desktop's opener starts a viewer even for a missing file.
        if (QFileInfo(fileName).isFile()) {
            const QUrl url = QUrl::fromLocalFile(fileName);
            // An OpenDocument supplied by the environment takes the place of the desktop opener. A
            // refusal or an exception leads to the "help not found" message.
            opened = Environment().OpenDocument ? Environment().OpenDocument(url) : QDesktopServices::openUrl(url);
        }
    } catch (...) {
        opened = false;
    }
    if (!opened)
        ShowMessage(CHelpFileNotFound);
}

void TPlateApplication::RunSoilReferenceBook()
{
    // The controller lives only for one modal run of Execute.
    TSoilReferenceBookCntrlr controller;
    controller.SetAppContainer(FAppContainer.get());
    controller.SetProjectContainer(FProjectContainer.get());
    controller.SetMainWindowHandle(FEditorModuleCntrlr->MainWindowHandle());
    controller.Execute();
}

void TPlateApplication::RunAppSettings()
{
    const TRef<IPlateEditor> editor = FEditorModuleCntrlr->Editor();
    TAppSettingsController controller(PathProvider(), editor ? editor->GetEditorSettings() : nullptr, ModelScene(),
                                      FDataViewSettings, FForms.AppSettings);
    controller.Execute();
}

void TPlateApplication::RunCalcSettings()
{
    // Without the form, the command does nothing.
    if (FForms.CalcSettings)
        FForms.CalcSettings->Execute(FProjectContainer.get());
}

void TPlateApplication::RunDXFImport()
{
    // File dialogs from the environment take precedence. Otherwise Qt dialogs are made on first
    // use, kept for later imports and freed in the destructor.
    if (IFileDialogs* dialogs = Environment().FileDialogs) {
        TDXFLoader::LoadDXF(FProjectContainer.get(), *dialogs, Messager());
        return;
    }
    if (!FDXFDialogs)
        FDXFDialogs = std::make_unique<TQtFileDialogs>(FEditorModuleCntrlr->WNDHandle());
    TDXFLoader::LoadDXF(FProjectContainer.get(), *FDXFDialogs, Messager());
}

void TPlateApplication::ActivateModule(TModuleType module)
{
    switch (module) {
    case TModuleType::mtEditor:
        FEditorModuleCntrlr->Activate();
        break;
    case TModuleType::mtSecViewer:
        FSecViewerModuleController->Activate();
        break;
    default:
        break;
    }
}

void TPlateApplication::DeActivateModule(TModuleType module)
{
    // The editor hears of the deactivation also when it failed.
    const TFinally tellEditor([this, module] { FEditorModuleCntrlr->ExModuleDeActivated(module); });
    switch (module) {
    case TModuleType::mtEditor:
        FEditorModuleCntrlr->DeActivate();
        break;
    case TModuleType::mtSecViewer:
        FSecViewerModuleController->DeActivate();
        break;
    default:
        break;
    }
}

void TPlateApplication::ActivateSubsystem(uint8_t subsystem)
{
    // Only subsystem 1 is known; other numbers are ignored.
    if (subsystem == 1)
        FSoilSecSystemController->Activate();
}

void TPlateApplication::DeActivateSubsystem(uint8_t subsystem)
{
    if (subsystem == 1)
        FSoilSecSystemController->DeActivate();
}

void TPlateApplication::RunExecutor(uint8_t kind) { FExecutorDispatch->RunExecutor(kind); }

TRef<IBasePainter> TPlateApplication::CreatePainter(TPainterType painterType)
{
    return TPainterCreator::CreatePainter(painterType);
}

TRef<ISoilSecMonitorSystem> TPlateApplication::GetSoilSecMonitorSystem()
{
    return FSoilSecSystemController->SoilSecMonitorSystem();
}

TRef<IPlateScene> TPlateApplication::CreateScene(uint8_t kind)
{
    // Only kind 1 makes a scene, the 2D field scene; every other kind returns null.
    return kind == 1 ? TSceneCreator::CreateField2DScene() : nullptr;
}

TRef<IDataViewSettings> TPlateApplication::GetDataViewSettings() { return FDataViewSettings; }

void TPlateApplication::TestProject()
{
    // Creates a new project and closes it again at once.
    GetProjectManager()->NewProject();
    GetProjectManager()->CloseProject();
}

void TPlateApplication::DoNewProjectCreated()
{
    // The soil subsystem is switched off before the new project is shown.
    if (FSoilSecSystemController->Active())
        FSoilSecSystemController->DeActivate();
    const TRef<ITaluvoProject> project = FProjectContainer->Project();
    const TRef<IPlateScene> scene = FModelSceneContainer->GetScene();
    // Without the plan-scene library there is no scene to show the project.
    if (const TRef<IModelScene> modelScene = ModelScene())
        modelScene->SetProject(project);
    FEditorModuleCntrlr->RefreshProject();
    // The scene is fitted after the editor refresh, and only when a scene exists.
    if (scene)
        scene->Fit();
    if (project) {
        // Only an existing project is subscribed to section change notices and gets the density
        // type copied.
        project->Subscribe(MakeCounted<TModelSectnChangeNotifSubscriber>(FSoilSecSystemController.get()));
        CopyWeightDataType();
    }
    if (FForms.UndoWindow)
        FForms.UndoWindow->ProjectChanged();
}

void TPlateApplication::CopyWeightDataType()
{
    const TRef<ITaluvoProject> project = FProjectContainer->Project();
    // Undo recording is paused and the project placed in update mode while the density type is
    // copied, so the copy is not recorded as an undo step.
    const TRef<IUndoManager> undoManager = project->GetUndoManager();
    const bool undoWasActive = undoManager && undoManager->GetIsActive();
    // Built before BeginUpdate so that, on every exit, undo returns to its previous state and
    // EndUpdate is called.
    const TFinally restore([&] {
        if (undoManager)
            undoManager->SetIsActive(undoWasActive);
        project->EndUpdate();
    });
    project->BeginUpdate(true);
    if (undoManager)
        undoManager->SetIsActive(false);
    const TRef<ISettings> settings = project->GetSettings();
    const TRef<ISettingsSoil> soil = settings ? settings->GetSoil() : nullptr;
    const TWeightDataType weightDataType = FDataViewSettings->GetWeightDataType();
    // Any other weight data type leaves the project's density type unchanged. So does a project
    // without soil settings.
    if (soil && (weightDataType == TWeightDataType::wdtDencity || weightDataType == TWeightDataType::wdtWeight))
        soil->SetDensityType(DensityTypeOf(weightDataType));
}

void TPlateApplication::DoProjectBecomeChanged()
{
    FEditorModuleCntrlr->RefreshCaption();
    const TRef<ITaluvoProject> project = FProjectContainer->Project();
    const TRef<IResults> results = project ? project->GetResults() : nullptr;
    // A project without results, or with invalid ones, closes the results manager.
    if (!results || !results->IsValid())
        FEditorModuleCntrlr->DeActivateResultsManager();
}

// A save only updates the caption.
void TPlateApplication::DoProjectBecomeSaved() { FEditorModuleCntrlr->RefreshCaption(); }

void TPlateApplication::DoRecentProjsListChanged() { FEditorModuleCntrlr->RefreshRecentProjsList(); }

// Each new history element refreshes the editor's undo and redo state.
void TPlateApplication::DoProjectHistoryElementAdded() { FEditorModuleCntrlr->RefreshUndpoRedoStatus(); }
