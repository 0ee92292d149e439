// The program's application object: the spine that builds every part of the
// shell in order, keeps the editor and the model scene in step with each new
// project, runs the application's commands and jobs, and takes everything
// apart again before the library registry unloads the libraries.
//
// Construction, after the product family's services: the data-view
// settings; the model scene from the plan-scene library with the model
// painter (either may be missing: the program goes on without, and without a
// message); the five module controllers; the delegate through which the
// project manager and the recent list report here; the info provider's help
// file links; the application settings file. The editor itself comes from
// the factory the program gives TEditorModuleController.
//
// The application holds itself through its application container until
// Close; the last release after Close destroys it.
//
// Main thread only. The forms are the program's (borrowed; they outlive the
// application); everything else is owned.
#pragma once

#include "Source/App/Unit_KorvaneApplication.h"

#include <functional>
#include <memory>

class IAboutBox;
struct IModelScene;
class TDataViewSettings;
class TEditorModuleController;
class TExcelReportGenController;
class TExecutorDispatch;
class TLithexContainer;
class TPlateAppContainer;
class TPlateProjectManager;
class TProjectContainer;
class TReportGenController;
class TSceneContainer;
class TSecViewerModuleController;
class TSoilSecSystemController;
class TfrmAppSettings;
class TfrmCalcSettings;
class TfrmProcessControl;
class TfrmUndo;

// The program's forms the application works with; any may be nil (the
// matching command then does nothing).
struct TPlateApplicationForms
{
    IAboutBox* AboutBox = nullptr;
    TfrmAppSettings* AppSettings = nullptr;
    TfrmCalcSettings* CalcSettings = nullptr;
    TfrmProcessControl* ProgressWindow = nullptr;
    TfrmUndo* UndoWindow = nullptr;
    // At Close, before the libraries are unloaded: the forms the application
    // does not know let go of every object a library made (the soils table's
    // painter, the main window's scenes...) and the About box abandons its
    // update check.
    std::function<void()> ReleaseLibraryObjects;
};

class TPlateApplication final : public TKorvaneApplication, public virtual IPlateApplication
{
    TALUVO_INTERFACES(TPlateApplication, IPlateApplication)

public:
    TPlateApplication(TPlateApplicationForms forms, TApplicationEnvironment environment);
    ~TPlateApplication() override;

    // The association, the start project (the last one, the command line's),
    // then the editor, which shows the main window.
    void Open() override;
    // The soil-section system off, the settings saved, the editor off, the
    // application's hold on itself dropped, the project closed, and every
    // form's hold on library objects let go.
    void Close() override;

    void ExecAppCommand(uint8_t command) override;
    void ActivateModule(TModuleType module) override;
    void DeActivateModule(TModuleType module) override;
    void ActivateSubsystem(uint8_t subsystem) override;
    void DeActivateSubsystem(uint8_t subsystem) override;
    void RunExecutor(uint8_t kind) override;
    TRef<IBasePainter> CreatePainter(TPainterType painterType) override;
    TRef<ISoilSecMonitorSystem> GetSoilSecMonitorSystem() override;
    TRef<IPlateScene> CreateScene(uint8_t kind) override;
    TRef<IDataViewSettings> GetDataViewSettings() override;
    void TestProject() override;

    TProjectContainer* ProjectContainer() const { return FProjectContainer.get(); }
    TEditorModuleController* EditorModuleController() const { return FEditorModuleCntrlr.get(); }
    TSceneContainer* ModelSceneContainer() const { return FModelSceneContainer.get(); }
    // Nil when the soil-types library is missing.
    TLithexContainer* LithexContainer() const { return FLithexContainer.get(); }
    TSoilSecSystemController* SoilSecSystemController() const { return FSoilSecSystemController.get(); }

protected:
    TRef<IProjectManager> CreateProjectManager() override;
    std::unique_ptr<TAppInfoProvider> CreateInfoProvider() override;
    void CreateContainers() override;
    bool HasProject() const override;
    bool ProjectNotCreated() const override;

private:
    void CreateModelScene();
    void CreateModuleControllers();
    void CreateDelegateToAppLevel();
    void ConfigureInfoProvider();
    void CreateExecutorDispatch();
    void LoadSettings();
    void SaveSettings();
    TRef<IModelScene> ModelScene() const;

    void RunHelpFile();
    void RunSoilReferenceBook();
    void RunAppSettings();
    void RunCalcSettings();
    void RunDXFImport();

    // The reactions to the project manager's events.
    void DoNewProjectCreated();
    void DoProjectBecomeChanged();
    void DoProjectBecomeSaved();
    void DoRecentProjsListChanged();
    void DoProjectHistoryElementAdded();
    // The weight display into the new project's soil settings, as no undo
    // step.
    void CopyWeightDataType();

    TPlateApplicationForms FForms;
    // The base's project manager, as made here.
    TPlateProjectManager* FPlateProjectManager = nullptr;
    std::unique_ptr<TPlateAppContainer> FAppContainer;
    std::unique_ptr<TProjectContainer> FProjectContainer;
    std::unique_ptr<TEditorModuleController> FEditorModuleCntrlr;
    std::unique_ptr<TSecViewerModuleController> FSecViewerModuleController;
    std::unique_ptr<TReportGenController> FReportGenController;
    std::unique_ptr<TExcelReportGenController> FExcelReportGenController;
    std::unique_ptr<TSoilSecSystemController> FSoilSecSystemController;
    TRef<IGUIDelegate> FDelegateToAppLevel;
    std::unique_ptr<TSceneContainer> FModelSceneContainer;
    std::unique_ptr<TLithexContainer> FLithexContainer;
    TRef<IDataViewSettings> FDataViewSettings;
    std::unique_ptr<IFileDialogs> FDXFDialogs;
    std::unique_ptr<TExecutorDispatch> FExecutorDispatch;
};
