// The project manager: the life cycle of the one current project. It makes
// new projects through the calculation core, each with its own working
// folder; opens files with the open dialog through the format plug-ins, or
// without a dialog through the native saver/loader; saves under the current
// name through the project or under a new name through a plug-in; asks
// before a modified project goes; builds the window title; renders the two
// preview pictures before every save; and keeps the recent list up to date.
//
// A project is only marked saved when it was written, and only named after
// a file that was read: a failed load or save is shown to the user with its
// reason and leaves the project as it was (or, after a failed load, new and
// unnamed). A save the user cancels (the dialog, or No to overwriting) shows
// nothing and is no success. A project whose working folder could not be
// made has none: it saves without previews, the failure is shown once, and
// the next new project tries again. The first Save As of a project without
// a file starts in the user's documents folder.
//
// Main thread only; dialogs, message boxes, loads and saves are modal and
// synchronous. The info provider, path provider, messenger and containers
// are borrowed and must outlive the manager; the file dialogs are owned.
#pragma once

#include "Source/App/Loader/Utils.h"
#include "Source/App/Unit_FileDialogs.h"
#include "Source/Shell/Unit_AppInterfaces.h"

#include "Family/Interfaces/TaluvoCore/Project.h"

#include <QString>

#include <memory>

class TAppInfoProvider;
class TMessager;
class TPathProvider;
class TProjectContainer;
class TReportControllerBase;

// The framework part of the manager; the product part supplies the project,
// the formats, the native loader and the previews.
class TProjectManager : public TInterfacedObject, public virtual IProjectManager
{
    TALUVO_INTERFACES(TProjectManager, IProjectManager)
public:
    // Without dialogs the program's Qt dialogs are used.
    TProjectManager(const TAppInfoProvider* appInfoProvider, TRef<IRecentProjectsList> recentProjectsList,
                    TPathProvider* pathProvider, TMessager* messager, std::unique_ptr<IFileDialogs> dialogs = nullptr);
    ~TProjectManager() override;

    void NewProject() override;
    void OpenProject() override { OpenProjectAs(QString()); }
    // A relative name is taken from the current folder.
    void OpenProjectAs(const QString& fileName) override;
    // Both return whether the project is now saved: False after a failure
    // (shown) and after a cancel (not shown).
    bool SaveProject() override;
    bool SaveProjectAs() override;
    void CloseProject() override { NewProject(); }
    void FreeProject() override;
    QString FullTitle() override;
    void SetDelegate(TRef<IGUIDelegate> delegate) override { FDelegate = std::move(delegate); }
    bool QuerySaveProject() override;

    const TRef<IKorvaneProject>& Project() const { return FProject; }
    // Whether the last try to make a project got none from the core.
    bool ProjectNotCreated() const { return FProjectNotCreated; }
    const TFormatItems& Formats() const { return FFormats; }
    const QString& OpenFilter() const { return FOpenParams.Filter; }
    const QString& SaveFilter() const { return FSaveParams.Filter; }

protected:
    // The second step of construction, made by the most derived class: the
    // project callbacks, the formats and the dialog filters.
    void Initialize();

    virtual TRef<IKorvaneProject> CreateProjectObject() = 0;
    virtual void CloseProjectObject();
    virtual void BeforeSave() {}
    virtual void SetOpenFilterByExt(const QString&) { FOpenParams.FilterIndex = 1; }
    virtual void SetSaveFilterByExt(const QString&) { FSaveParams.FilterIndex = 1; }
    // True when the file was read; failureText then stays empty, otherwise
    // it holds the reason when one is known.
    virtual bool LoadFromFormat(const QString& fileName, int32_t filterIndex, QString& failureText);
    // True when the file was written. isProject: whether it belongs in the
    // recent list; failureText as for LoadFromFormat.
    virtual bool SaveToFormat(const QString& fileName, int32_t filterIndex, bool& isProject, QString& failureText);
    virtual TRef<IApplicationDelegate> CreateProjectDelegate();
    // True when the file was read and named the project.
    virtual bool OpenNativeProject(const QString& fileName, QString& failureText);

    // Only without a current project. When none can be made, the user is
    // told and NewProjectCreated is reported whatever notify says, so that
    // nothing keeps showing the project closed before.
    void CreateNewProject(bool notify);
    void NotifyProjectChanged();
    void NotifyProjectSaved();
    void ReportProjectSaved();

    const TRef<IApplicationDelegate>& DelegateToProject() const { return FDelegateToProject; }
    const TRef<IGUIDelegate>& Delegate() const { return FDelegate; }
    TPathProvider* PathProvider() const { return FPathProvider; }
    TMessager* Messager() const { return FMessager; }
    TFormatItems& FormatItems() { return FFormats; }
    TFileDialogParams& OpenParams() { return FOpenParams; }
    TFileDialogParams& SaveParams() { return FSaveParams; }
    // Keeps the current project without closing it (destruction).
    void DropProject() { FProject = nullptr; }

private:
    enum class TSaveAsOutcome
    {
        Saved,
        Cancelled,
        Failed
    };
    TSaveAsOutcome SaveProjectAsSteps(QString& failureText);
    // Whether a save format writes files of the project's extension; a
    // project read from a format that only loads is saved under a new name.
    bool CanSaveUnderOwnName();
    bool ShowSaveError(const QString& failureText);
    // The core's reason for the last failed save of the project itself.
    QString ProjectSaveFailure();

    const TAppInfoProvider* FAppInfoProvider = nullptr;
    TRef<IKorvaneProject> FProject;
    std::unique_ptr<IFileDialogs> FDialogs;
    TFileDialogParams FOpenParams;
    TFileDialogParams FSaveParams;
    TRef<IRecentProjectsList> FRecentProjectsList;
    TPathProvider* FPathProvider = nullptr;
    TRef<IApplicationDelegate> FDelegateToProject;
    TRef<IGUIDelegate> FDelegate;
    TMessager* FMessager = nullptr;
    // During a Save As the save's report waits for the new name.
    bool FHoldSavedReport = false;
    bool FSavedReportHeld = false;
    TFormatItems FFormats;
    // Set once a working folder that could not be made was reported, until
    // one is made again.
    bool FTempDirFailureShown = false;
    bool FProjectNotCreated = false;
};

class TPlateProjectManager final : public TProjectManager
{
public:
    TPlateProjectManager(const TAppInfoProvider* appInfoProvider, TRef<IRecentProjectsList> recentProjectsList,
                         TPathProvider* pathProvider, TMessager* messager, TProjectContainer* projectContainer,
                         std::unique_ptr<IFileDialogs> dialogs = nullptr);
    ~TPlateProjectManager() override;

    // The report controller whose report picture object draws the previews
    // (borrowed; nil: no previews).
    void SetReportPainterSource(TReportControllerBase* value) { FReportPainterSource = value; }

    TRef<ITaluvoProject> GetProject() const;

    // The names of the two preview pictures in the working folder.
    static QString PreviewBitmapName();
    static QString PreviewThumbnailName();

protected:
    TRef<IKorvaneProject> CreateProjectObject() override;
    void BeforeSave() override;
    void SetOpenFilterByExt(const QString& ext) override;
    void SetSaveFilterByExt(const QString& ext) override;
    bool LoadFromFormat(const QString& fileName, int32_t filterIndex, QString& failureText) override;
    bool SaveToFormat(const QString& fileName, int32_t filterIndex, bool& isProject, QString& failureText) override;
    TRef<IApplicationDelegate> CreateProjectDelegate() override;
    bool OpenNativeProject(const QString& fileName, QString& failureText) override;

private:
    void NotifyHistoryElementAdded();
    void CreatePreviews(const QString& tempDir);

    TProjectContainer* FProjectContainer = nullptr;
    TReportControllerBase* FReportPainterSource = nullptr;
};
