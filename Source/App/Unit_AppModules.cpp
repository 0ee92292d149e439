/*
 * Makes the application's module controllers and the components they drive, each loaded by name
 * from a library through a factory export: the plate editor (through a registered factory), the
 * section viewer, the soil-section system and its monitor, painters, the DXF import, report
 * generators and the soil reference book. A missing library or export, or a standard exception
 * from a factory call, leaves that component nil, and callers test for nil and skip it.
 * Controllers reach the application and project through borrowed containers set on
 * TModuleController. The editor controller is the hub: other modules hang their scenes under its
 * model scene and their command handlers on its pipe when they activate, and detach them when they
 * deactivate.
 */
#include "Source/App/Unit_AppModules.h"

#include "Source/App/Unit_DllLoader.h"
#include "Source/App/Unit_FileDialogs.h"
#include "Source/App/Unit_Messager.h"
#include "Source/DLLs/Ostrel/OstrelBase/Ostrina.h"
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Lib.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"
#include "Source/Shell/Unit_LithexContainer.h"

#include "Family/Interfaces/Executor.h"
#include "Family/Interfaces/Lithex.h"
#include "Family/Interfaces/Loaders.h"

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <vector>

namespace {

// Library names, used as the registry keys passed to CallFactory and the DLL loader.
const QString CGraphicsLib = QStringLiteral("TaluvoGraphics");
const QString CSedimarkLib = QStringLiteral("SedimarkGraphics");
const QString CPedrolLib = QStringLiteral("Pedrol");
const QString CLithexLib = QStringLiteral("Lithex");
const QString COstrelLib = QStringLiteral("Ostrel");
const QString CReporterLib = QStringLiteral("TaluvoReporter");
const QString CQuellanLib = QStringLiteral("Quellan");
const QString CSaverLoaderLib = QStringLiteral("TaluvoSaverLoader");

// Message templates: in CMissingExport %1 takes the library and %2 the export, in CNoGenerator and
// CNoReportPictures %1 takes the library, and in CDrawingRefused %1 takes the drawing's file name.
const QString CMissingExport = QStringLiteral("нет библиотеки %1 или ее функции %2");
const QString CNoGenerator = QStringLiteral("библиотека %1 не создала генератор отчета");
const QString CNoReportPictures = QStringLiteral("не удалось подготовить рисунки отчета (библиотека %1)");
const QString CDrawingRefused = QStringLiteral("Не удалось импортировать чертеж «%1».");
const QString CReferenceBookStep = QStringLiteral("Справочник грунтов");
const QString COutOfMemory = QStringLiteral("недостаточно памяти");

// One undo group for the life of the object: opened at once, closed on
// every path.
class TUndoGroup
{
public:
    // The group is begun only with a manager, and the destructor ends it only then, so begin and
    // end stay paired; with a nil manager the steps are simply not grouped.
    TUndoGroup(TRef<IUndoManager> undo, const QString& caption) : FUndo(std::move(undo))
    {
        if (FUndo)
            FUndo->BeginGroup(caption);
    }
    ~TUndoGroup()
    {
        if (FUndo)
            FUndo->EndGroup();
    }
    // A copy would end the same group a second time.
    TUndoGroup(const TUndoGroup&) = delete;
    TUndoGroup& operator=(const TUndoGroup&) = delete;

private:
    TRef<IUndoManager> FUndo;
};

// The reason a standard exception gives, in the user's words where it has
// none of its own.
QString ReasonOf(const std::exception& error)
{
    // For bad_alloc the fixed out-of-memory text is returned whatever what() says.
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return COutOfMemory;
    const QString what = QString::fromUtf8(error.what());
    // An empty what() falls back to a generic text.
    return what.isEmpty() ? QStringLiteral("непредвиденная ошибка") : what;
}

// Calls a factory export that fills one out parameter; nil when the library
// or the export is missing or the call raises a standard exception, which
// is logged.
template <class TFunc, class I, class... Args>
TRef<I> CreateGuarded(const QString& dllName, const char* funcName, Args... args)
{
    // Stays nil unless the factory fills it.
    TRef<I> result;
    try {
        // The extra arguments go first and the out parameter last; a false return from CallFactory
        // ends with nil and no log.
        if (!CallFactory<TFunc>(dllName, funcName, std::forward<Args>(args)..., OutParam(result)))
            return nullptr;
    } catch (const std::exception& error) {
        // Logs library, export and reason, then answers nil; exceptions not derived from
        // std::exception pass through.
        qWarning().noquote() << dllName << funcName << "failed:" << ReasonOf(error);
        return nullptr;
    }
    return result;
}

// Same guard as CreateGuarded, written out because this export takes the out parameter before its
// int32_t(0) argument, while CreateGuarded always appends it last.
TRef<IBasePainter> CreateModelPainter()
{
    TRef<IBasePainter> result;
    try {
        if (!CallFactory<TCreatePainter>(CGraphicsLib, "CreatePainter", OutParam(result), int32_t(0)))
            return nullptr;
    } catch (const std::exception& error) {
        qWarning().noquote() << CGraphicsLib << "CreatePainter failed:" << ReasonOf(error);
        return nullptr;
    }
    return result;
}

TRef<IBasePainter> CreateSettlementPainter()
{
    return CreateGuarded<TCreateSedimarkPainter, IBasePainter>(CSedimarkLib, "CreateSedimarkPainter");
}

// A number of the book as the project keeps it: the book's "not set" (-1,
// any negative) and NaN become NaN.
double FromBook(double value)
{
    // Examples: -1 and -0.5 become NaN, 0 stays 0, 12.3 stays 12.3; -0.0 is not below 0 and passes
    // through unchanged.
    return std::isnan(value) || value < 0 ? std::numeric_limits<double>::quiet_NaN() : value;
}

// An empty procedure is skipped rather than called.
void CallIfSet(const TObjProcedure& procedure)
{
    if (procedure)
        procedure();
}

} // namespace

TRef<IPlateApplication> TModuleController::Application() const
{
    return FAppContainer ? FAppContainer->Application() : nullptr;
}

TRef<ITaluvoProject> TModuleController::Project() const
{
    return FProjectContainer ? FProjectContainer->Project() : nullptr;
}

namespace {

// A function-local static is built on first use, so SetEditorFactory works even when it runs
// before any other static is initialised.
TEditorModuleController::TEditorFactory& EditorFactory()
{
    static TEditorModuleController::TEditorFactory factory;
    return factory;
}

} // namespace

// A nil soil-types library gives no container at all, so FLithexContainer in the editor and report
// controllers can be null and is tested before each use.
std::unique_ptr<TLithexContainer> CreateLithexContainer()
{
    TRef<ILithexLib> lithex = CreateGuarded<TCreateLithexLib, ILithexLib>(CLithexLib, "CreateLithexLib");
    if (!lithex)
        return nullptr;
    auto container = std::make_unique<TLithexContainer>();
    container->SetLithexLib(std::move(lithex));
    return container;
}

// Replaces the factory for controllers made afterwards; existing controllers keep the editor they
// already have.
void TEditorModuleController::SetEditorFactory(TEditorFactory factory) { EditorFactory() = std::move(factory); }

// The container is made in the initialiser list, before the body, so the editor can be given its
// catalogue right after it is created.
TEditorModuleController::TEditorModuleController() : FLithexContainer(CreateLithexContainer())
{
    if (EditorFactory())
        FEditorInterface = EditorFactory()();
    // Both must exist; without the catalogue the editor gets no soil-types library.
    if (FEditorInterface && FLithexContainer)
        FEditorInterface->SetLithexLib(FLithexContainer->LithexLib());
    // The main window handle is taken from the editor's own window.
    if (FEditorInterface)
        SetMainWindowHandle(FEditorInterface->GetWNDHandle());
}

// Releases the editor reference first, then the container whose library the editor was given.
TEditorModuleController::~TEditorModuleController()
{
    FEditorInterface = nullptr;
    FLithexContainer.reset();
}

TWindowHandle TEditorModuleController::WNDHandle() const
{
    return FEditorInterface ? FEditorInterface->GetWNDHandle() : nullptr;
}

// The main window and application are handed over again on every activation, before the open
// command.
void TEditorModuleController::Activate()
{
    if (!FEditorInterface)
        return;
    FEditorInterface->SetMainWindowHandle(MainWindowHandle());
    FEditorInterface->SetApplication(Application());
    FEditorInterface->ExecCommand(TEditorCommand::ecOpen);
}

void TEditorModuleController::DeActivate()
{
    // The results manager is switched off even without an editor; ExecuteCommand ignores it then.
    DeActivateResultsManager();
    if (!FEditorInterface)
        return;
    // The editor loses the application before it is told to close.
    FEditorInterface->SetApplication(nullptr);
    FEditorInterface->ExecCommand(TEditorCommand::ecClose);
}

// A nil project is still handed to the editor, clearing its project; the results display is only
// ever switched on here, never off.
void TEditorModuleController::RefreshProject()
{
    const TRef<ITaluvoProject> project = Project();
    if (FEditorInterface) {
        FEditorInterface->SetProject(project);
        RefreshCaption();
    }
    const TRef<IResults> results = project ? project->GetResults() : nullptr;
    if (results && results->IsValid())
        ActivateResultsManager();
}

void TEditorModuleController::ExecuteCommand(TEditorCommand command)
{
    if (FEditorInterface)
        FEditorInterface->ExecCommand(command);
}

// Kind 1 is the model scene slot.
void TEditorModuleController::SetScene(TRef<IPlateScene> value)
{
    if (FEditorInterface)
        FEditorInterface->SetScene(std::move(value), 1);
}

// Kind 2 is the soil-section slot; passing nil removes that scene.
void TEditorModuleController::SetSoilSectionScene(TRef<IPlateScene> value)
{
    if (FEditorInterface)
        FEditorInterface->SetScene(std::move(value), 2);
}

void TEditorModuleController::ExModuleDeActivated(TModuleType module)
{
    if (FEditorInterface)
        FEditorInterface->ExModuleDeActivated(module);
}

void TEditorModuleController::RefreshUndpoRedoStatus()
{
    if (FEditorInterface)
        FEditorInterface->RefreshUndpoRedoStatus();
}

TSecViewerModuleController::TSecViewerModuleController(TEditorModuleController* editorModuleController)
    : FEditorModuleController(editorModuleController)
{
}

TSecViewerModuleController::~TSecViewerModuleController() = default;

// The viewer is made once, with the main window handle of its first activation, and reused
// afterwards.
void TSecViewerModuleController::Activate()
{
    if (!FSectionViewer)
        FSectionViewer =
            CreateGuarded<TCreateSecViewer, ISectionViewer>(CQuellanLib, "CreateSecViewer", MainWindowHandle());
    if (!FSectionViewer)
        return;
    FSectionViewer->SetProject(Project());
    // The viewer gets nil when the viewer painter cannot be made or lacks ITaluvoPainter.
    FSectionViewer->SetPainter(QueryRef<ITaluvoPainter>(CreateViewerPainter()));
    const TRef<IPlateEditor> editor = FEditorModuleController ? FEditorModuleController->Editor() : nullptr;
    const TRef<IPlateScene> modelScene = editor ? editor->GetModelScene() : nullptr;
    // The viewer's scene is attached and activated only when the editor has a model scene.
    if (const TRef<IPlateScene> scene = modelScene ? FSectionViewer->GetScene() : nullptr) {
        modelScene->AddScene(scene);
        scene->Activate();
    }
    // The viewer's handler is parented to the editor's command pipe only when both exist.
    if (const TRef<ICommandHandler> pipe = editor ? editor->GetCommandPipe() : nullptr) {
        if (const TRef<ICommandHandlerBase> handler = FSectionViewer->GetCommandHandler())
            handler->SetParent(pipe);
    }
    // Application may be nil here, and then a null pointer is passed.
    FSectionViewer->Activate(Application().get());
}

// Detaches in the reverse order of Activate: command handler, then scene (deactivated before
// disconnection), then the viewer itself. This runs even when Activate attached nothing.
void TSecViewerModuleController::DeActivate()
{
    if (!FSectionViewer)
        return;
    if (const TRef<ICommandHandlerBase> handler = FSectionViewer->GetCommandHandler())
        handler->DisConnectFromParent();
    if (const TRef<IPlateScene> scene = FSectionViewer->GetScene()) {
        scene->DeActivate();
        scene->DisConnectFromParent();
    }
    FSectionViewer->DeActivate();
    SetActive(false);
}

TSoilSecSystemController::TSoilSecSystemController(TEditorModuleController* editorModuleController,
                                                   TSceneContainer* modelSceneContainer, TRef<IBasePainter> painter)
    : FEditorModuleController(editorModuleController), FModelSceneContainer(modelSceneContainer),
      FPainter(std::move(painter))
{
    // Only an ITaluvoPainter is put into draw mode 1 with the section flag and a reset extension;
    // other painters are kept unchanged.
    if (TRef<ITaluvoPainter> sectionPainter; Supports<ITaluvoPainter>(FPainter, sectionPainter)) {
        sectionPainter->SetDrawMode(1);
        sectionPainter->SetSectionFlag(true);
        ResetPainterExtension(FPainter.get());
    }
    // Made here, so SoilSecMonitorSystem is never nil while the controller lives.
    FSoilSecMonitorSystem = MakeCounted<TSoilSecMonitorSystem>(this);
}

// DeActivate first, while the system and scenes are still held.
TSoilSecSystemController::~TSoilSecSystemController()
{
    DeActivate();
    // The application may still hold the monitor.
    FSoilSecMonitorSystem->ClearController();
    FSoilSecMonitorSystem = nullptr;
    if (FSoilSecSystem)
        FSoilSecSystem->SetProject(nullptr);
    FSoilSecSystem = nullptr;
    FPainter = nullptr;
}

// A failed creation leaves FSoilSecSystem nil, so the next call tries again.
TRef<ISoilSecSystem> TSoilSecSystemController::SoilSecSystem()
{
    if (!FSoilSecSystem)
        FSoilSecSystem = CreateGuarded<TCreateSoilSecSystem, ISoilSecSystem>(CQuellanLib, "CreateSoilSecSystem");
    return FSoilSecSystem;
}

TRef<ISoilSecMonitorSystem> TSoilSecSystemController::SoilSecMonitorSystem() const { return FSoilSecMonitorSystem; }

void TSoilSecSystemController::Activate()
{
    // The Active guard makes a second activation a no-op; a missing system leaves the controller
    // inactive.
    if (Active())
        return;
    const TRef<ISoilSecSystem> system = SoilSecSystem();
    if (!system)
        return;
    system->SetProject(Project());
    // The line scene joins the model scene only when a model scene exists.
    const TRef<IPlateScene> modelScene = FModelSceneContainer ? FModelSceneContainer->GetScene() : nullptr;
    if (const TRef<IPlateScene> lineScene = modelScene ? system->GetSectionLineScene() : nullptr)
        modelScene->AddScene(lineScene);
    // The section scene goes to the editor even when nil, which removes the editor's soil-section
    // scene.
    const TRef<IPlateScene> sectionScene = system->GetSectionScene();
    if (sectionScene)
        sectionScene->SetGraph(FPainter);
    if (FEditorModuleController)
        FEditorModuleController->SetSoilSectionScene(sectionScene);
    system->Activate();
    // Repaints so the newly attached line scene shows.
    if (modelScene)
        modelScene->Repaint();
    SetActive(true);
}

void TSoilSecSystemController::DeActivate()
{
    // Nothing to undo when inactive or when no system was ever made.
    if (!Active() || !FSoilSecSystem)
        return;
    if (const TRef<IPlateScene> lineScene = FSoilSecSystem->GetSectionLineScene())
        lineScene->DisConnectFromParent();
    if (FEditorModuleController)
        FEditorModuleController->SetSoilSectionScene(nullptr);
    FSoilSecSystem->DeActivate();
    SetActive(false);
}

// Nil once ClearController has run.
TRef<ISoilSecSystem> TSoilSecMonitorSystem::System() const
{
    return FSoilSecSystemController ? FSoilSecSystemController->SoilSecSystem() : nullptr;
}

void TSoilSecMonitorSystem::ReCalcAndRefreshSoilSectn()
{
    if (const TRef<ISoilSecSystem> system = System())
        system->ReCalcAndRefreshSoilSectn();
}

TRef<IKVPointList> TSoilSecMonitorSystem::GetSectionLineSource()
{
    const TRef<ISoilSecSystem> system = System();
    if (!system)
        return nullptr;
    // The controller is non-null here because System() returned a system; the current project is
    // handed over before the line is read.
    system->SetProject(FSoilSecSystemController->Project());
    return system->GetSectionLineSource();
}

TRef<IPlateScene> TSoilSecMonitorSystem::GetSectionScene()
{
    const TRef<ISoilSecSystem> system = System();
    return system ? system->GetSectionScene() : nullptr;
}

TRef<IPlateScene> TSoilSecMonitorSystem::GetSectionLineScene()
{
    const TRef<ISoilSecSystem> system = System();
    return system ? system->GetSectionLineScene() : nullptr;
}

namespace {

// Does the changed object take part in the soil section? Tested in this
// order, the first match deciding.
bool ShapesTheSoilSection(IInterface* sender)
{
    // Evaluation stops at the first supported interface; a nil sender matches none.
    return Supports<IPlate>(sender) || Supports<IBorehole>(sender) || Supports<ISoil>(sender) ||
           Supports<ISoilLayer>(sender) || Supports<IWaterLayer>(sender) || Supports<IKVPoint>(sender) ||
           Supports<IKVPoint3d>(sender) || Supports<ISoilAdditionalParams>(sender) || Supports<IJetField>(sender);
}

} // namespace

void TModelSectnChangeNotifSubscriber::Notify(IInterface* sender, TNotifyType notifyType, int32_t /*elemID*/,
                                              int32_t /*elemIndex*/, int32_t /*fieldID*/, void* /*param*/)
{
    // Changes are ignored while the section is inactive, and a missing system makes the call a
    // no-op.
    if (!FSoilSecSystemController || !FSoilSecSystemController->Active())
        return;
    // Any notify type except ntBeforeChange passes, so only completed changes trigger a
    // recalculation.
    if (notifyType == TNotifyType::ntBeforeChange || !ShapesTheSoilSection(sender))
        return;
    if (const TRef<ISoilSecSystem> system = FSoilSecSystemController->SoilSecSystem())
        system->ReCalcAndRefreshSoilSectn();
}

void ResetPainterExtension(IBasePainter* painter)
{
    TRef<IPainterExtension> extension;
    // ITaluvoPainter is tried first; a painter with both interfaces has only its model extension
    // reset.
    if (TRef<ITaluvoPainter> model; Supports<ITaluvoPainter>(painter, model))
        extension = model->GetExtension();
    else if (TRef<ISedimarkPainter> settlement; Supports<ISedimarkPainter>(painter, settlement))
        extension = settlement->GetExtension();
    if (extension)
        extension->SetLink(nullptr);
}

// CreateModelPainter already turns its failures into nil, and resetting a nil painter does
// nothing; an exception raised by the reset drops the painter.
TRef<IBasePainter> CreateViewerPainter()
{
    TRef<IBasePainter> painter = CreateModelPainter();
    try {
        ResetPainterExtension(painter.get());
    } catch (const std::exception& error) {
        qWarning().noquote() << "The viewer's painter cannot be reset:" << ReasonOf(error);
        return nullptr;
    }
    return painter;
}

TRef<IBasePainter> TPainterCreator::CreatePainter(TPainterType painterType)
{
    // Catches exceptions raised while a created painter is being set up.
    try {
        switch (painterType) {
        case TPainterType::ptPlatePainter: {
            TRef<IBasePainter> painter = CreateModelPainter();
            TRef<ITaluvoPainter> model;
            // A nil painter or one without ITaluvoPainter gives nil.
            if (!Supports<ITaluvoPainter>(painter, model))
                return nullptr;
            model->SetDrawMode(0);
            return painter;
        }
        case TPainterType::ptSetPainter: {
            // A nil settlement painter is returned as nil.
            TRef<IBasePainter> painter = CreateSettlementPainter();
            ResetPainterExtension(painter.get());
            return painter;
        }
        default:
            return nullptr;
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << "A painter cannot be made:" << ReasonOf(error);
        return nullptr;
    }
}

void TDXFLoader::LoadDXF(TProjectContainer* projectContainer, IFileDialogs& dialogs, TMessager* messager)
{
    const TRef<ITaluvoProject> project = projectContainer ? projectContainer->Project() : nullptr;
    if (!project)
        return;
    TFileDialogParams params;
    // The filter is "description|pattern".
    params.Filter = QStringLiteral("Векторный формат (*.dxf)|*.dxf");
    if (!dialogs.ExecuteOpen(params))
        return;
    const TRef<ISaverLoader> loader =
        CreateGuarded<TCreateSaverLoader, ISaverLoader>(CSaverLoaderLib, "CreateSaverLoader");
    if (!loader)
        return;
    loader->SetTempDir(project->GetTempDir());
    // The load's outcome is read back through ISaverLoaderReport, not from this call.
    loader->Load(params.FileName, project.get());
    TRef<ISaverLoaderReport> report;
    // Without a messenger or the report interface the result goes unreported.
    if (!messager || !Supports<ISaverLoaderReport>(loader, report))
        return;
    if (!report->GetLastSucceeded()) {
        const QString error = report->GetLastError();
        // An empty error falls back to the file name alone, e.g. "/data/site.dxf" gives "site.dxf"
        // in the message.
        messager->ShowMessageCF(error.isEmpty() ? CDrawingRefused.arg(QFileInfo(params.FileName).fileName()) : error,
                                TMsgDlgType::mtError);
    } else if (const QString warning = report->GetLastWarning(); !warning.isEmpty()) {
        messager->ShowMessageCF(warning, TMsgDlgType::mtInformation);
    }
}

TReportControllerBase::TReportControllerBase() : FLithexContainer(CreateLithexContainer()) {}

TReportControllerBase::~TReportControllerBase() = default;

// The inner try blocks let a failed painter become nil while the report object is kept; the outer
// one drops the whole object.
TRef<IOstrelExt> TReportControllerBase::CreateReportPainter()
{
    try {
        TRef<IOstrelExt> result = CreateGuarded<TCreateOstrina, IOstrelExt>(COstrelLib, "CreateOstrina");
        if (!result)
            return nullptr;
        const TRef<ITaluvoProject> project = Project();
        result->SetProject(project);
        // With no project the temp folder is an empty string.
        result->SetTempDir(project ? project->GetTempDir() : QString());
        try {
            // CreatePainter catches its own standard exceptions, so this catch covers those from
            // QueryRef and SetPlatePainter.
            result->SetPlatePainter(
                QueryRef<ITaluvoPainter>(TPainterCreator::CreatePainter(TPainterType::ptPlatePainter)));
        } catch (const std::exception& error) {
            qWarning().noquote() << "The report goes without the plan painter:" << ReasonOf(error);
            result->SetPlatePainter(nullptr);
        }
        try {
            result->SetSettlementPainter(
                QueryRef<ISedimarkPainter>(TPainterCreator::CreatePainter(TPainterType::ptSetPainter)));
            // The settlement painter is read back from the report object and its extension reset
            // there as well.
            const TRef<ISedimarkPainter> painter = result->GetSettlementPainter();
            ResetPainterExtension(painter.get());
        } catch (const std::exception& error) {
            qWarning().noquote() << "The report goes without the settlement painter:" << ReasonOf(error);
            result->SetSettlementPainter(nullptr);
        }
        result->SetLithexLib(FLithexContainer ? FLithexContainer->LithexLib() : nullptr);
        return result;
    } catch (const std::exception& error) {
        qWarning().noquote() << "The report pictures cannot be made:" << ReasonOf(error);
        return nullptr;
    }
}

// Exceptions from MakeGenerator become the failure reason and a nil result.
TRef<IExecutorController> TReportControllerBase::GetGenerator(QString* failureText)
{
    QString reason;
    TRef<IExecutorController> result;
    try {
        result = MakeGenerator(reason);
    } catch (const std::exception& error) {
        reason = ReasonOf(error);
        result = nullptr;
    }
    // A nil with no reason gets the generic no-generator text.
    if (!result && reason.isEmpty())
        reason = CNoGenerator.arg(CReporterLib);
    // On success failureText is cleared, not left as it was.
    if (failureText)
        *failureText = result ? QString() : reason;
    return result;
}

// Exceptions from the factory are not caught here; they reach GetGenerator through MakeGenerator.
TRef<ITaluvoReportGenerator> TReportControllerBase::CreateReportGenerator(const char* funcName, QString& failureText)
{
    TRef<ITaluvoReportGenerator> generator;
    if (!CallFactory<TCreateTaluvoReportGenerator>(CReporterLib, funcName, OutParam(generator)))
        failureText = CMissingExport.arg(CReporterLib, QLatin1String(funcName));
    return generator;
}

TRef<IExecutorController> TReportGenController::MakeGenerator(QString& failureText)
{
    const TRef<ITaluvoReportGenerator> generator =
        CreateReportGenerator("CreateTaluvoReportWordGenerator", failureText);
    // Ends with nil when no generator was made or it lacks IExecutorController; failureText is
    // then whatever CreateReportGenerator set, possibly empty.
    const TRef<IExecutorController> result = QueryRef<IExecutorController>(generator);
    if (!result)
        return nullptr;
    generator->SetProject(Project());
    const TRef<IOstrelExt> graphics = CreateReportPainter();
    if (!graphics) {
        failureText = CNoReportPictures.arg(COstrelLib);
        return nullptr;
    }
    generator->SetGraphics(graphics);
    const TRef<IPlateApplication> application = Application();
    const TRef<ISoilSecMonitorSystem> monitor = application ? application->GetSoilSecMonitorSystem() : nullptr;
    const TRef<IKVPointList> line = monitor ? monitor->GetSectionLineSource() : nullptr;
    // Only the first two points are used, e.g. a line (0,0),(10,0),(10,5) gives section
    // coordinates (0,0)-(10,0); with fewer than two points the settings are left untouched.
    if (line && line->GetCount() >= 2) {
        const TRef<IKVPoint> first = line->GetItem(0);
        const TRef<IKVPoint> second = line->GetItem(1);
        graphics->GetSoilSectionSettings()->SetSecLineCoords(first->GetX(), first->GetY(), second->GetX(),
                                                             second->GetY());
    }
    return result;
}

TRef<IExecutorController> TExcelReportGenController::MakeGenerator(QString& failureText)
{
    const TRef<ITaluvoReportGenerator> generator =
        CreateReportGenerator("CreateTaluvoReportExcelGenerator", failureText);
    const TRef<IExecutorController> result = QueryRef<IExecutorController>(generator);
    if (!result)
        return nullptr;
    generator->SetProject(Project());
    // The Excel report is given no graphics.
    generator->SetGraphics(nullptr);
    return result;
}

void TSoilReferenceBookCntrlr::Execute()
{
    const TRef<ITaluvoProject> project = Project();
    if (!project)
        return;
    // The export's address is cast to the factory type and called directly, without CallFactory.
    void* address = TDllLoader::GetInstance().GetFuncAddr(CPedrolLib, "CreateSoilReferenceBook");
    if (!address)
        return;
    TRef<ISoilReferenceBook> book;
    reinterpret_cast<TCreateSoilReferenceBook>(address)(OutParam(book));
    if (!book)
        return;

    // The list lives only while the book is used, whatever happens.
    struct TListRelease
    {
        // Holds a reference to FLibSoilList; the destructor clears it on every exit from Execute,
        // including exceptions from the book.
        TRef<ISoilList>& List;
        ~TListRelease() { List = nullptr; }
    } release{FLibSoilList};

    book->SetMainWindowHandle(MainWindowHandle());
    // The application handle is the top-level window of the main widget, nil without a main
    // window.
    book->SetApplicationHandle(MainWindowHandle() ? MainWindowHandle()->window() : nullptr);
    const TRef<IPlateApplication> application = Application();
    const QString themesDir = application ? application->GetFullPathThemesDir() : QString();
    // For example, a themes folder "T" gives "T" + separator + "Silver"; without an application
    // the path starts with the separator.
    book->SetStyle(themesDir + QDir::separator() + QStringLiteral("Silver"));
    book->ApplyStyle();
    book->SetOption(3, false);
    book->SetOption(4, false);
    book->SetMode(1);
    FLibSoilList = book->GetSoilList();
    if (!FLibSoilList)
        return;

    const TRef<IModel> model = project->GetModel();
    const TRef<IGeology> geology = model ? model->GetGeology() : nullptr;
    const TRef<IProjectSoilList> soils = geology ? geology->GetSoils() : nullptr;
    if (!soils)
        return;

    // One record is reused for every soil: N is filled with -1 once, so unset slots such as 3 and
    // 6 stay -1, while slots 0, 1, 2, 4, 5, 7, 8, 9 and 10 are overwritten for each soil.
    TSoilRecord record;
    record.N.fill(-1);
    for (int32_t i = 0; i < soils->GetCount(); ++i) {
        const TRef<ISoil> soil = soils->GetItem(i);
        if (!soil)
            continue;
        record.ID = soil->GetID();
        record.Text1 = soil->GetIGE();
        record.Text2 = soil->GetName();
        record.N[0] = soil->GetVoidRatio();
        record.N[1] = soil->GetSr();
        record.N[2] = soil->GetIL();
        record.N[4] = soil->GetGammaSat();
        record.N[5] = soil->GetGamma();
        record.N[7] = soil->GetPhi();
        record.N[8] = soil->GetC();
        record.N[9] = soil->GetE();
        record.N[10] = soil->GetNu();
        FLibSoilList->SetSoil(i, record);
    }

    // The user edits the list inside the book here.
    book->Execute();

    // The whole copy back is one undo step, closed on every path.
    const TUndoGroup group(project->GetUndoManager(), CReferenceBookStep);
    const int32_t count = FLibSoilList->GetCount();
    // The IDs the book kept are collected before the project list is changed.
    std::vector<int32_t> ids;
    ids.reserve(count);
    for (int32_t i = 0; i < count; ++i)
        ids.push_back(FLibSoilList->GetSoil(i).ID);
    // Walks backwards so deletions do not shift indices still to be visited; e.g. project IDs
    // [5,7,9] with book [7] deletes index 2, then index 0, leaving [7].
    for (int32_t i = soils->GetCount() - 1; i >= 0; --i) {
        const TRef<ISoil> soil = soils->GetItem(i);
        if (soil && std::find(ids.begin(), ids.end(), soil->GetID()) == ids.end())
            soils->Delete(i);
    }
    // Each book entry is matched by ID; an unmatched entry gets a new soil inserted at its book
    // position, clamped to the list size. E.g. project [7] with book [7,A,B]: A goes in at
    // min(1,1)=1 and B at min(2,2)=2.
    for (int32_t i = 0; i < count; ++i) {
        const TSoilRecord entry = FLibSoilList->GetSoil(i);
        TRef<ISoil> soil;
        for (int32_t j = 0; j < soils->GetCount() && !soil; ++j) {
            TRef<ISoil> candidate = soils->GetItem(j);
            if (candidate && candidate->GetID() == entry.ID)
                soil = candidate;
        }
        if (!soil) {
            soil = soils->CreateSoil();
            soils->Insert(std::min(i, soils->GetCount()), soil);
        }
        // Book slots go back to the soil fields they were filled from, with FromBook turning "not
        // set" values into NaN.
        soil->SetGamma(FromBook(entry.N[5]));
        soil->SetGammaSat(FromBook(entry.N[4]));
        soil->SetE(FromBook(entry.N[9]));
        soil->SetNu(FromBook(entry.N[10]));
        soil->SetPhi(FromBook(entry.N[7]));
        soil->SetC(FromBook(entry.N[8]));
        soil->SetIGE(entry.Text1);
        soil->SetName(entry.Text2);
        soil->SetVoidRatio(FromBook(entry.N[0]));
        soil->SetSr(FromBook(entry.N[1]));
        soil->SetIL(entry.N[2]);
    }
}

// Each procedure is stored as given, and any of them may be empty.
TDelegateToAppLevel::TDelegateToAppLevel(TObjProcedure newProjectCreated, TObjProcedure projectBecomeChanged,
                                         TObjProcedure projectBecomeSaved, TObjProcedure recentProjsListChanged,
                                         TObjProcedure projectHistoryElementAdded, TObjProcedure projectUndoMade,
                                         TObjProcedure projectRedoMade)
    : FNewProjectCreated(std::move(newProjectCreated)), FProjectBecomeChanged(std::move(projectBecomeChanged)),
      FProjectBecomeSaved(std::move(projectBecomeSaved)), FRecentProjsListChanged(std::move(recentProjsListChanged)),
      FProjectHistoryElementAdded(std::move(projectHistoryElementAdded)), FProjectUndoMade(std::move(projectUndoMade)),
      FProjectRedoMade(std::move(projectRedoMade))
{
}

// Each event forwards to its own procedure and is skipped when that procedure is unset.
void TDelegateToAppLevel::NewProjectCreated() { CallIfSet(FNewProjectCreated); }
void TDelegateToAppLevel::ProjectBecomeChanged() { CallIfSet(FProjectBecomeChanged); }
void TDelegateToAppLevel::ProjectBecomeSaved() { CallIfSet(FProjectBecomeSaved); }
void TDelegateToAppLevel::RecentProjsListChanged() { CallIfSet(FRecentProjsListChanged); }
void TDelegateToAppLevel::ProjectHistoryElementAdded() { CallIfSet(FProjectHistoryElementAdded); }
void TDelegateToAppLevel::ProjectUndoMade() { CallIfSet(FProjectUndoMade); }
void TDelegateToAppLevel::ProjectRedoMade() { CallIfSet(FProjectRedoMade); }
