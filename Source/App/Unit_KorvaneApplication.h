// The product family's application object: the framework services every
// program of the family builds in the same order (info provider, messenger,
// path provider, recent projects, project manager, the program's temporary
// folder, file association), the start-up choice of project and the
// shut-down that closes it.
//
// A product derives it, supplies its containers, info provider and project
// manager through the three Create operations, and calls BuildServices first
// in its own constructor (the Create operations are virtual, so they cannot
// run from this constructor). The destructor frees the services, deletes the
// program's temporary folder and every "Temp" entry of the settings folder,
// and last of all frees the library registry, which unloads every library:
// the derived class must have let go of everything the libraries made by
// then.
//
// Main thread only. The services are owned; the delegate is held.
#pragma once

#include "Source/App/Unit_FileDialogs.h"
#include "Source/App/Unit_OSRegisterer.h"
#include "Source/Shell/Unit_AppInterfaces.h"

#include "Common/Base/Interfaces.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class IMessagePresenter;
class TAppInfoProvider;
class TMessager;
class TPathProvider;

// What the program's surroundings give the application: the program
// passes the real ones, tests their own.
struct TApplicationEnvironment
{
    // The command line after the program's name; only the first is used.
    QStringList Arguments;
    // Shows the message boxes; nil: QMessageBox.
    std::shared_ptr<IMessagePresenter> Presenter;
    // Answers the file dialogs (borrowed, outlives the application); nil:
    // Qt's dialogs.
    IFileDialogs* FileDialogs = nullptr;
    // Starts the desktop's database tools for the file association; nil:
    // QProcess::startDetached.
    TOSRegisterer::TStartDetached StartDetached;
    // Opens a document with the desktop's application (the help file, a
    // written report); nil: QDesktopServices.
    std::function<bool(const QUrl&)> OpenDocument;
};

// A messenger's presenter that passes every box to a presenter shared by
// several messengers; nil for nil.
std::unique_ptr<IMessagePresenter> SharePresenter(std::shared_ptr<IMessagePresenter> presenter);

class TKorvaneApplication : public TInterfacedObject, public virtual IKorvaneApplication
{
public:
    explicit TKorvaneApplication(TApplicationEnvironment environment);
    // Frees the services, deletes the temporary folders, then frees the
    // library registry.
    ~TKorvaneApplication() override;

    TRef<IProjectManager> GetProjectManager() override { return FProjectManager; }
    TRef<IRecentProjectsList> GetRecentProjectsList() override { return FRecentProjectsList; }
    // The association (failures swallowed), the last project or, when it
    // cannot be opened, a new one, then the command line's first argument.
    void Open() override;
    // Closes the project: the project manager's new-project operation.
    void Close() override;
    void SetDelegate(TRef<IGUIDelegate> delegate) override;
    QString GetAppTempDir() override { return FAppTempDir; }
    void ShowMessage(const QString& messageString) override;
    int32_t ShowDialog(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons) override;
    QString GetFullPathSettingsDir() override;
    void ShowFormAbout() override;
    QString GetProductNameShort() override;
    void RunHelp() override;
    // The program folder + "/Themes".
    QString GetFullPathThemesDir() override;

    TPathProvider* PathProvider() const { return FPathProvider.get(); }
    TMessager* Messager() const { return FMessager.get(); }
    TAppInfoProvider* AppInfoProvider() const { return FAppInfoProvider.get(); }

protected:
    // The services in their order; the derived constructor's first step.
    void BuildServices();

    virtual TRef<IProjectManager> CreateProjectManager() = 0;
    virtual std::unique_ptr<TAppInfoProvider> CreateInfoProvider() = 0;
    virtual void CreateContainers() {}
    // Whether the project manager holds a project.
    virtual bool HasProject() const = 0;
    // Whether the project manager's last try to make a project got none
    // from the core (the user has been told).
    virtual bool ProjectNotCreated() const = 0;

    const TApplicationEnvironment& Environment() const { return FEnvironment; }
    // The dialogs the project manager is made with.
    std::unique_ptr<IFileDialogs> CreateFileDialogs() const;

private:
    void OpenStartProject();

    TApplicationEnvironment FEnvironment;
    TRef<IProjectManager> FProjectManager;
    TRef<IRecentProjectsList> FRecentProjectsList;
    std::unique_ptr<TPathProvider> FPathProvider;
    std::unique_ptr<TAppInfoProvider> FAppInfoProvider;
    TRef<IGUIDelegate> FDelegate;
    QString FAppTempDir;
    std::unique_ptr<TMessager> FMessager;
    std::unique_ptr<TOSRegisterer> FOSRegisterer;
};
