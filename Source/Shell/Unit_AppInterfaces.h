// The interfaces through which the rest of the program reaches the one
// application object: the product family's application, the plate
// application, the project manager, the recent-projects list, the data-view
// settings, and the delegates through which the project manager and the
// recent list report to the application.
//
// No widget here: the editor, the panels and the report libraries include
// this header. The application object implements these interfaces; they
// carry no state of their own. Main thread only.
#pragma once

#include "Common/Base/Dialogs.h"
#include "Common/Base/Interfaces.h"

#include <QString>

#include <cstdint>

struct IBasePainter;
struct IPlateScene;
struct ISoilSecMonitorSystem;

// The modules the application activates and deactivates.
enum class TModuleType : uint8_t
{
    mtUnknown,
    mtEditor,
    mtSecViewer
};

// The painter kinds the application creates: the model painter and the
// settlement painter.
enum class TPainterType : uint8_t
{
    ptUnknownPainter,
    ptPlatePainter,
    ptSetPainter
};

// Soil weights shown as density or as unit weight.
enum class TWeightDataType : uint8_t
{
    wdtDencity,
    wdtWeight
};

// The receiver of the project manager's and the recent list's events.
struct IGUIDelegate : virtual IInterface
{
    virtual void NewProjectCreated() = 0;
    virtual void ProjectBecomeChanged() = 0;
    virtual void ProjectBecomeSaved() = 0;
    virtual void RecentProjsListChanged() = 0;
};

struct IPlateGUIDelegate : virtual IGUIDelegate
{
    TALUVO_IID("{45BDAAA6-31CF-4AFC-89D4-F804714E73AB}");
    virtual void ProjectHistoryElementAdded() = 0;
    virtual void ProjectUndoMade() = 0;
    virtual void ProjectRedoMade() = 0;
};

// The life cycle of the one current project.
struct IProjectManager : virtual IInterface
{
    // When QuerySaveProject allows it: a new project, reported as
    // NewProjectCreated.
    virtual void NewProject() = 0;
    // OpenProjectAs with an empty name.
    virtual void OpenProject() = 0;
    // Opens the named file, or asks for one when the name is empty.
    virtual void OpenProjectAs(const QString& fileName) = 0;
    // Saves under the current name, or asks for one.
    virtual bool SaveProject() = 0;
    virtual bool SaveProjectAs() = 0;
    // The same as NewProject.
    virtual void CloseProject() = 0;
    // Releases the project without closing steps (its working folder
    // stays) and reports NewProjectCreated.
    virtual void FreeProject() = 0;
    // Empty while the project has no file name; else the full file name,
    // followed by " *" when it is modified.
    virtual QString FullTitle() = 0;
    virtual void SetDelegate(TRef<IGUIDelegate> delegate) = 0;
    // Asks to save a modified project and closes it; False when the user
    // cancels.
    virtual bool QuerySaveProject() = 0;
};

// The recent projects, most recent first.
struct IRecentProjectsList : virtual IInterface
{
    // Empty outside 0..Count-1.
    virtual QString GetRecentProjName(int32_t i) = 0;
    virtual int32_t GetCount() = 0;
    virtual bool GetLoadLast() = 0;
    virtual void SetLoadLast(bool value) = 0;
    virtual void PushNewProjName(const QString& projName) = 0;
    // A delegate that is set hears RecentProjsListChanged at once.
    virtual void SetDelegate(TRef<IGUIDelegate> delegate) = 0;
};

// How the whole program shows soil weights.
struct IDataViewSettings : virtual IInterface
{
    TALUVO_IID("{6A95C473-13D5-42E3-8CA9-0B501983EF04}");
    virtual void SetWeightDataType(TWeightDataType value) = 0;
    virtual TWeightDataType GetWeightDataType() = 0;
};

// The product family's application.
struct IKorvaneApplication : virtual IInterface
{
    virtual TRef<IProjectManager> GetProjectManager() = 0;
    virtual TRef<IRecentProjectsList> GetRecentProjectsList() = 0;
    // Start-up work after construction; shut-down work before the last
    // release.
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void SetDelegate(TRef<IGUIDelegate> delegate) = 0;
    // The program's temporary folder.
    virtual QString GetAppTempDir() = 0;
    // An information message with an OK button.
    virtual void ShowMessage(const QString& messageString) = 0;
    // A question box; the button pressed as a TModalResult value (Yes 6,
    // No 7, Cancel 2, OK 1).
    virtual int32_t ShowDialog(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons) = 0;
    virtual QString GetFullPathSettingsDir() = 0;
    virtual void ShowFormAbout() = 0;
    // The product name with the major and minor version.
    virtual QString GetProductNameShort() = 0;
    virtual void RunHelp() = 0;
    // The folder of the visual-style files.
    virtual QString GetFullPathThemesDir() = 0;
};

struct IPlateApplication : virtual IKorvaneApplication
{
    TALUVO_IID("{3EE67764-E573-466F-9C48-0E529D3FFE82}");
    // 1 help file, 2 soil reference book, 3 application settings, 4 results
    // display on, 5 a project operation of the calculation core, 6
    // calculation settings, 7 DXF import; other codes do nothing.
    virtual void ExecAppCommand(uint8_t command) = 0;
    virtual void ActivateModule(TModuleType module) = 0;
    // Deactivates the module and tells the editor.
    virtual void DeActivateModule(TModuleType module) = 0;
    // 1: the soil-section system.
    virtual void ActivateSubsystem(uint8_t subsystem) = 0;
    virtual void DeActivateSubsystem(uint8_t subsystem) = 0;
    // A job under the progress window: 1 Word report, 2 Excel report, 3
    // calculation; other kinds do nothing.
    virtual void RunExecutor(uint8_t kind) = 0;
    // A new painter of the kind; nil for other kinds or when its library is
    // missing.
    virtual TRef<IBasePainter> CreatePainter(TPainterType painterType) = 0;
    virtual TRef<ISoilSecMonitorSystem> GetSoilSecMonitorSystem() = 0;
    // 1: a new field-2D scene; nil otherwise.
    virtual TRef<IPlateScene> CreateScene(uint8_t kind) = 0;
    virtual TRef<IDataViewSettings> GetDataViewSettings() = 0;
    // Makes a new project and closes it again.
    virtual void TestProject() = 0;
};
