// The module controllers of the application and the run-time bindings they
// use: the editor, the section viewer and the soil-section system, the
// painter factory, the DXF import, the soil reference book controller and
// the delegate that forwards the project manager's events to the
// application.
// Every outside component is bound by name through the library registry; a
// missing library or export leaves its component absent without a message.
//
// Ownership: containers a controller is given are borrowed; interface
// references it holds are released with it. Main thread only.
#pragma once

#include "Source/App/Unit_CallBackDelegates.h"
#include "Source/Editor/Unit_PlateEditorIntf.h"
#include "Source/Shell/Unit_AppInterfaces.h"

#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/SectionViewer.h"
#include "Family/Interfaces/SoilReferenceBook.h"
#include "Family/Interfaces/Window.h"

#include "Common/Base/Interfaces.h"
#include "Common/Classes/NotifiableObjects.h"

#include <functional>
#include <memory>

struct IExecutorController;
struct IOstrelExt;
struct ITaluvoReportGenerator;
struct ITaluvoProject;
class IFileDialogs;
class TMessager;
class TLithexContainer;
class TPlateAppContainer;
class TProjectContainer;
class TSceneContainer;
class TSoilSecMonitorSystem;

// A soil-types container filled through the soil-types library; nil when the
// library or its export is missing or fails.
std::unique_ptr<TLithexContainer> CreateLithexContainer();

// The base of the module controllers.
class TModuleController
{
public:
    TModuleController() = default;
    TModuleController(const TModuleController&) = delete;
    TModuleController& operator=(const TModuleController&) = delete;
    virtual ~TModuleController() = default;

    bool Active() const { return FActive; }
    TWindowHandle MainWindowHandle() const { return FMainWindowHandle; }
    void SetMainWindowHandle(TWindowHandle value) { FMainWindowHandle = value; }
    void SetAppContainer(TPlateAppContainer* value) { FAppContainer = value; }
    void SetProjectContainer(TProjectContainer* value) { FProjectContainer = value; }

    virtual void Activate() { FActive = true; }
    virtual void DeActivate() { FActive = false; }

protected:
    void SetActive(bool value) { FActive = value; }
    // The application of the container, nil without one.
    TRef<IPlateApplication> Application() const;
    // The current project, nil without a container or project.
    TRef<ITaluvoProject> Project() const;

private:
    bool FActive = false;
    TWindowHandle FMainWindowHandle = nullptr;
    TPlateAppContainer* FAppContainer = nullptr;
    TProjectContainer* FProjectContainer = nullptr;
};

// The editor module: the plate editor, which the program target supplies
// through the factory so that these services do not link the editor, and
// its own soil-types catalogue.
class TEditorModuleController : public TModuleController
{
public:
    using TEditorFactory = std::function<TRef<IPlateEditor>()>;
    // The factory of the plate editor; without one there is no editor.
    static void SetEditorFactory(TEditorFactory factory);

    // Makes the catalogue (absent when its library is missing) and the
    // editor, gives the editor the catalogue and takes the editor's window
    // as the main window.
    TEditorModuleController();
    ~TEditorModuleController() override;

    const TRef<IPlateEditor>& Editor() const { return FEditorInterface; }
    // The editor's window; nil without an editor.
    TWindowHandle WNDHandle() const;

    void Activate() override;
    void DeActivate() override;
    // Hands the editor the current project and, when the project's results
    // are valid, switches the results display on.
    void RefreshProject();
    void RefreshCaption() { ExecuteCommand(TEditorCommand::ecRefreshCaption); }
    void RefreshRecentProjsList() { ExecuteCommand(TEditorCommand::ecRefreshRecentProjsList); }
    void ActivateResultsManager() { ExecuteCommand(TEditorCommand::ecActivateResMngr); }
    void DeActivateResultsManager() { ExecuteCommand(TEditorCommand::ecDeActivateResMngr); }
    void RefreshResultsManager() { ExecuteCommand(TEditorCommand::ecRefreshResMngr); }
    void ExecuteCommand(TEditorCommand command);
    // The model scene (kind 1) and the soil-section scene (kind 2; nil
    // removes it).
    void SetScene(TRef<IPlateScene> value);
    void SetSoilSectionScene(TRef<IPlateScene> value);
    void ExModuleDeActivated(TModuleType module);
    void RefreshUndpoRedoStatus();

private:
    TRef<IPlateEditor> FEditorInterface;
    std::unique_ptr<TLithexContainer> FLithexContainer;
};

// The section viewer: made at its first activation and kept until the
// controller goes. Activation hands it the project and a painter, hangs its
// scene under the editor's model scene and its command handler on the
// editor's pipe; deactivation undoes both. Without the viewer library both
// do nothing. The editor controller is borrowed.
class TSecViewerModuleController : public TModuleController
{
public:
    explicit TSecViewerModuleController(TEditorModuleController* editorModuleController);
    ~TSecViewerModuleController() override;

    // Leaves Active as it was.
    void Activate() override;
    void DeActivate() override;

private:
    TRef<ISectionViewer> FSectionViewer;
    TEditorModuleController* FEditorModuleController = nullptr;
};

// The soil-section system: made at its first activation or the first use of
// its monitor. While active, its section-line scene is a child of the model
// scene and its section scene is the editor's soil-section scene. The editor
// controller and the model scene container are borrowed; the painter, a
// model painter, is set up for sections here.
class TSoilSecSystemController : public TModuleController
{
public:
    TSoilSecSystemController(TEditorModuleController* editorModuleController, TSceneContainer* modelSceneContainer,
                             TRef<IBasePainter> painter);
    // Deactivates and leaves the system without a project.
    ~TSoilSecSystemController() override;

    // The system, made on the first call that finds none; nil when its
    // library is missing or fails.
    TRef<ISoilSecSystem> SoilSecSystem();
    // Answers nothing without a system; outlives the controller safely.
    TRef<ISoilSecMonitorSystem> SoilSecMonitorSystem() const;

    // Once: a second activation before a deactivation does nothing.
    void Activate() override;
    void DeActivate() override;

private:
    friend class TSoilSecMonitorSystem;

    TRef<ISoilSecSystem> FSoilSecSystem;
    TRef<TSoilSecMonitorSystem> FSoilSecMonitorSystem;
    TEditorModuleController* FEditorModuleController = nullptr;
    TSceneContainer* FModelSceneContainer = nullptr;
    TRef<IBasePainter> FPainter;
};

// The application's view of the soil-section system. Its link to the
// controller is weak: the controller clears it when it goes, and then every
// operation does nothing and answers nil.
class TSoilSecMonitorSystem : public TInterfacedObject, public virtual ISoilSecMonitorSystem
{
    TALUVO_INTERFACES(TSoilSecMonitorSystem, ISoilSecMonitorSystem)

public:
    explicit TSoilSecMonitorSystem(TSoilSecSystemController* controller) : FSoilSecSystemController(controller) {}

    void ReCalcAndRefreshSoilSectn() override;
    // The line of the project open now: the system is handed the current
    // project first, so a line of a project closed since is never given.
    TRef<IKVPointList> GetSectionLineSource() override;
    TRef<IPlateScene> GetSectionScene();
    TRef<IPlateScene> GetSectionLineScene();

    void ClearController() { FSoilSecSystemController = nullptr; }

private:
    TRef<ISoilSecSystem> System() const;

    TSoilSecSystemController* FSoilSecSystemController = nullptr;
};

// A project subscriber of the application.
class TProjNotifSubscriber : public TInterfacedObject, public virtual ISubscriber
{
    TALUVO_INTERFACES(TProjNotifSubscriber, ISubscriber)

public:
    int32_t GetRefCount() override { return TInterfacedObject::GetRefCount(); }
};

// Redraws the soil section after a change of what it is drawn from: plates,
// boreholes, soils and their layers, ground water, points, soil parameters
// and jet or pile fields. Acts only while the system is active and never
// before a change. The controller is borrowed.
class TModelSectnChangeNotifSubscriber : public TProjNotifSubscriber
{
public:
    explicit TModelSectnChangeNotifSubscriber(TSoilSecSystemController* controller)
        : FSoilSecSystemController(controller)
    {
    }

    void Notify(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex, int32_t fieldID,
                void* param) override;

private:
    TSoilSecSystemController* FSoilSecSystemController = nullptr;
};

// Passes nil to the painter's extension link, as every creator of a window
// painter does right after making it; nil painters and painters of other
// kinds are left alone.
void ResetPainterExtension(IBasePainter* painter);

// The model painter with its extension reset and no draw mode set (the
// section viewer's painter); nil when the painter library is missing or
// fails.
TRef<IBasePainter> CreateViewerPainter();

// The painters the application hands out.
class TPainterCreator
{
public:
    // ptPlatePainter: the model painter in plan mode; ptSetPainter: the
    // settlement painter with its extension reset; nil for any other kind
    // and whenever the library is missing or fails.
    static TRef<IBasePainter> CreatePainter(TPainterType painterType);
};

// Imports a drawing into the current project as an underlay.
class TDXFLoader
{
public:
    // Asks for a .dxf file and has the project saver/loader add it to the
    // project, which records the import as one undo step. Nothing happens
    // without a project, when the user cancels or without the saver/loader.
    // A refused drawing shows the loader's reason as an error, a drawing
    // imported in part what was left out as information (nothing without a
    // messenger).
    static void LoadDXF(TProjectContainer* projectContainer, IFileDialogs& dialogs, TMessager* messager);
};

// The base of the two report controllers: its own soil-types catalogue and
// the report picture object it makes for each report.
class TReportControllerBase : public TModuleController
{
public:
    // Fills the own catalogue through the soil-types library; without it the
    // catalogue stays absent.
    TReportControllerBase();
    ~TReportControllerBase() override;

    // A new report picture object with the current project, its working
    // folder, both painters (nil for a painter that cannot be made) and the
    // catalogue; nil when the picture library is missing or fails.
    TRef<IOstrelExt> CreateReportPainter();
    // A new, configured generator as the job to run; nil when it cannot be
    // made, and failureText (when given) then says why in Russian. A
    // missing library or export, a factory that gives nothing and a standard
    // exception while configuring are such reasons.
    TRef<IExecutorController> GetGenerator(QString* failureText = nullptr);

protected:
    // Raises what configuring raised; failureText for a nil without one.
    virtual TRef<IExecutorController> MakeGenerator(QString& failureText) = 0;
    // The report generator of the reporter library's export.
    static TRef<ITaluvoReportGenerator> CreateReportGenerator(const char* funcName, QString& failureText);

    std::unique_ptr<TLithexContainer> FLithexContainer;
};

// The Word report: the generator gets the project, then its pictures'
// object, whose section settings then take the first two points of the
// current soil-section line.
class TReportGenController : public TReportControllerBase
{
protected:
    TRef<IExecutorController> MakeGenerator(QString& failureText) override;
};

// The Excel settlement report: no pictures.
class TExcelReportGenController : public TReportControllerBase
{
protected:
    TRef<IExecutorController> MakeGenerator(QString& failureText) override;
};

// Shows the soil reference book for the current project and makes the
// project's soils match what the user left in the book, as one undo step
// "Справочник грунтов". The application makes one for each showing.
class TSoilReferenceBookCntrlr : public TModuleController
{
public:
    // Raises what the book raised while shown; the project's soils are then
    // as they were.
    void Execute();

private:
    TRef<ISoilList> FLibSoilList;
};

// Forwards the project manager's and the recent list's events to the
// application's procedures; an unset procedure is skipped.
class TDelegateToAppLevel : public TInterfacedObject, public virtual IPlateGUIDelegate
{
    TALUVO_INTERFACES(TDelegateToAppLevel, IPlateGUIDelegate, IGUIDelegate)

public:
    TDelegateToAppLevel(TObjProcedure newProjectCreated, TObjProcedure projectBecomeChanged,
                        TObjProcedure projectBecomeSaved, TObjProcedure recentProjsListChanged,
                        TObjProcedure projectHistoryElementAdded, TObjProcedure projectUndoMade,
                        TObjProcedure projectRedoMade);

    void NewProjectCreated() override;
    void ProjectBecomeChanged() override;
    void ProjectBecomeSaved() override;
    void RecentProjsListChanged() override;
    void ProjectHistoryElementAdded() override;
    void ProjectUndoMade() override;
    void ProjectRedoMade() override;

private:
    TObjProcedure FNewProjectCreated;
    TObjProcedure FProjectBecomeChanged;
    TObjProcedure FProjectBecomeSaved;
    TObjProcedure FRecentProjsListChanged;
    TObjProcedure FProjectHistoryElementAdded;
    TObjProcedure FProjectUndoMade;
    TObjProcedure FProjectRedoMade;
};
