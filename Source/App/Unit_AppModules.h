// The module controllers of the application and the run-time bindings they
// use: the painter factory, the soil reference book controller and the
// delegate that forwards the project manager's events to the application.
// Every outside component is bound by name through the library registry; a
// missing library or export leaves its component absent without a message.
//
// Ownership: containers a controller is given are borrowed; interface
// references it holds are released with it. Main thread only.
#pragma once

#include "Source/App/Unit_AppInterfaces.h"
#include "Source/App/Unit_CallBackDelegates.h"
#include "Source/Editor/Unit_PlateEditorIntf.h"

#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/SoilReferenceBook.h"
#include "Family/Interfaces/Window.h"

#include "Common/Base/Interfaces.h"

#include <functional>
#include <memory>

struct IExecutorController;
struct IOstrelExt;
struct ITaluvoProject;
class TLithexContainer;
class TPlateAppContainer;
class TProjectContainer;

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
    // made.
    virtual TRef<IExecutorController> GetGenerator() = 0;

protected:
    std::unique_ptr<TLithexContainer> FLithexContainer;
};

// The Word report: the generator gets the project, then its pictures'
// object, whose section settings then take the first two points of the
// current soil-section line.
class TReportGenController : public TReportControllerBase
{
public:
    TRef<IExecutorController> GetGenerator() override;
};

// The Excel settlement report: no pictures.
class TExcelReportGenController : public TReportControllerBase
{
public:
    TRef<IExecutorController> GetGenerator() override;
};

// Shows the soil reference book for the current project and makes the
// project's soils match what the user left in the book. The application
// makes one for each showing and wraps Execute in one undo group.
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
