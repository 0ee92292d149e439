#include "Source/App/Unit_KorvaneApplication.h"

#include "Source/App/Unit_AppInfoProvider.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/App/Unit_Messager.h"
#include "Source/App/Unit_PathProvider.h"
#include "Source/App/Unit_RecentProjectsList.h"

#include "Common/Helper/Folders.h"

namespace {

// A presenter the program shares between several messengers.
class TSharedPresenter : public IMessagePresenter
{
public:
    explicit TSharedPresenter(std::shared_ptr<IMessagePresenter> presenter) : FPresenter(std::move(presenter)) {}
    int32_t Present(const TMessageBoxRequest& request) override { return FPresenter->Present(request); }

private:
    std::shared_ptr<IMessagePresenter> FPresenter;
};

// Dialogs that belong to someone else.
class TBorrowedFileDialogs : public IFileDialogs
{
public:
    explicit TBorrowedFileDialogs(IFileDialogs* dialogs) : FDialogs(dialogs) {}
    bool ExecuteOpen(TFileDialogParams& params) override { return FDialogs->ExecuteOpen(params); }
    bool ExecuteSave(TFileDialogParams& params) override { return FDialogs->ExecuteSave(params); }

private:
    IFileDialogs* FDialogs;
};

} // namespace

std::unique_ptr<IMessagePresenter> SharePresenter(std::shared_ptr<IMessagePresenter> presenter)
{
    return presenter ? std::make_unique<TSharedPresenter>(std::move(presenter)) : nullptr;
}

TKorvaneApplication::TKorvaneApplication(TApplicationEnvironment environment) : FEnvironment(std::move(environment)) {}

TKorvaneApplication::~TKorvaneApplication()
{
    FOSRegisterer.reset();
    FDelegate = nullptr;
    FProjectManager = nullptr;
    FRecentProjectsList = nullptr;
    FMessager.reset();
    FAppInfoProvider.reset();
    if (FPathProvider)
        FPathProvider->DelTempDir(FAppTempDir);
    // The path provider sweeps the settings folder's "Temp" entries as it goes.
    FPathProvider.reset();
    TDllLoader::FreeInstance();
}

void TKorvaneApplication::BuildServices()
{
    CreateContainers();
    FAppInfoProvider = CreateInfoProvider();
    FMessager = std::make_unique<TMessager>(FAppInfoProvider.get(), SharePresenter(FEnvironment.Presenter));
    FPathProvider = std::make_unique<TPathProvider>(FAppInfoProvider.get());
    FRecentProjectsList = MakeCounted<TRecentProjectsList>(FPathProvider.get());
    FProjectManager = CreateProjectManager();
    FAppTempDir = FPathProvider->GetAppTempDirectory();
    FOSRegisterer = std::make_unique<TOSRegisterer>(FAppInfoProvider.get(), QString(), FEnvironment.StartDetached);
}

std::unique_ptr<IFileDialogs> TKorvaneApplication::CreateFileDialogs() const
{
    if (FEnvironment.FileDialogs)
        return std::make_unique<TBorrowedFileDialogs>(FEnvironment.FileDialogs);
    return nullptr;
}

void TKorvaneApplication::Open()
{
    try {
        FOSRegisterer->SetAssociation();
    } catch (...) {
        // The association is a convenience: the program runs without it.
    }
    OpenStartProject();
    // A core that made no project at start has said so; it is not asked again.
    if (!FEnvironment.Arguments.isEmpty() && !ProjectNotCreated())
        FProjectManager->OpenProjectAs(FEnvironment.Arguments.front());
}

void TKorvaneApplication::OpenStartProject()
{
    if (FRecentProjectsList->GetLoadLast() && FRecentProjectsList->GetCount() > 0) {
        FProjectManager->OpenProjectAs(FRecentProjectsList->GetRecentProjName(0));
        // The file may have gone since the list was read, or name a folder:
        // the user has been told, and the program starts with a new project.
        // A core that made no project for the file has said so: asking it
        // once more would only say it again.
        if (HasProject() || ProjectNotCreated())
            return;
    }
    FProjectManager->NewProject();
}

// Closing makes one more new project in place of the current one; without
// a project (the core made none) there is nothing to close, and a core
// asked again would only fail again.
void TKorvaneApplication::Close()
{
    if (HasProject())
        FProjectManager->CloseProject();
}

void TKorvaneApplication::SetDelegate(TRef<IGUIDelegate> delegate)
{
    FDelegate = delegate;
    FProjectManager->SetDelegate(delegate);
    FRecentProjectsList->SetDelegate(delegate);
}

void TKorvaneApplication::ShowMessage(const QString& messageString)
{
    FMessager->ShowMessageCF(messageString, TMsgDlgType::mtInformation);
}

int32_t TKorvaneApplication::ShowDialog(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons)
{
    return FMessager->MessageDlg(msg, dlgType, buttons);
}

QString TKorvaneApplication::GetFullPathSettingsDir() { return FPathProvider->FullPathSettingsDir(); }

void TKorvaneApplication::ShowFormAbout() { FAppInfoProvider->ShowFormAbout(); }

QString TKorvaneApplication::GetProductNameShort() { return FAppInfoProvider->ProductNameShort(); }

void TKorvaneApplication::RunHelp() { FAppInfoProvider->RunHelp(); }

QString TKorvaneApplication::GetFullPathThemesDir() { return ThemesFolder(FPathProvider->AppExeDirectory()); }
