#include "Source/App/Unit_ProjectManager.h"

#include "Source/App/Unit_AppModules.h"
#include "Source/App/Unit_CallBackDelegates.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/App/Unit_Messager.h"
#include "Source/App/Unit_PathProvider.h"
#include "Source/DLLs/Ostrel/OstrelBase/Ostrina.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>

#include <utility>

namespace {

const QString CQuerySave = QStringLiteral("Внимание!\rПроект не сохранен. Сохранить?");
const QString CFileMissing = QStringLiteral("Файл с указанным именем отсутствует!");
const QString CSaveError = QStringLiteral("Ошибка сохранения проекта");
const QString CQueryOverwrite =
    QStringLiteral("Внимание!\rПроект с таким именем уже существует.\rПерезаписать проект?");
const QString CTempDirFailed = QStringLiteral("Не удалось создать рабочую папку проекта: %1.\r"
                                              "Проект будет сохраняться без эскизов.");
// Shown when a failed load gives no reason of its own.
const QString CReadFailed = QStringLiteral("Не удалось прочитать файл «%1».");
const QString CProjectNotCreated = QStringLiteral("Не удалось создать новый проект.");

// Where the Save As of a project without a file starts: the user's
// documents folder, or the home folder where there is none.
QString FirstSaveFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// The extension of a file name, from the last dot of its last part on;
// empty without one.
QString FileExt(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// The hourglass while a file is read or written, restored on every path.
class TWaitCursor
{
public:
    TWaitCursor() : FShown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (FShown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TWaitCursor()
    {
        if (FShown)
            QGuiApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool FShown;
};

// The bracket around every load: the undo history is emptied and stops
// recording, and the project takes the changes as one silent bulk update.
// Closing it, on every path, records again, ends the update and leaves the
// project not modified and reported saved.
class TLoadBracket
{
public:
    TLoadBracket(ITaluvoProject& project, IApplicationDelegate* delegateToProject)
        : FProject(project), FUndoManager(project.GetUndoManager()), FDelegateToProject(delegateToProject)
    {
        FUndoManager->Clear();
        FUndoManager->SetIsActive(false);
        FProject.BeginUpdate(true);
    }
    ~TLoadBracket()
    {
        FUndoManager->SetIsActive(true);
        FProject.EndUpdate();
        // Cleared before the report, so that the title it refreshes is right.
        FProject.SetModified(false);
        if (FDelegateToProject)
            FDelegateToProject->ProjectBecomeSaved();
    }
    TLoadBracket(const TLoadBracket&) = delete;
    TLoadBracket& operator=(const TLoadBracket&) = delete;

private:
    ITaluvoProject& FProject;
    TRef<IUndoManager> FUndoManager;
    IApplicationDelegate* FDelegateToProject;
};

// What a loader object or the project reports on its last load or save:
// true on success; the reason otherwise. An object that reports nothing
// counts as failed.
bool LoadSucceeded(IInterface* loader, QString& failureText)
{
    TRef<ISaverLoaderReport> report;
    if (!Supports<ISaverLoaderReport>(loader, report))
        return false;
    if (report->GetLastSucceeded())
        return true;
    failureText = report->GetLastError();
    return false;
}

} // namespace

TProjectManager::TProjectManager(const TAppInfoProvider* appInfoProvider, TRef<IRecentProjectsList> recentProjectsList,
                                 TPathProvider* pathProvider, TMessager* messager,
                                 std::unique_ptr<IFileDialogs> dialogs)
    : FAppInfoProvider(appInfoProvider), FDialogs(dialogs ? std::move(dialogs) : std::make_unique<TQtFileDialogs>()),
      FRecentProjectsList(std::move(recentProjectsList)), FPathProvider(pathProvider), FMessager(messager)
{
    FSaveParams.InitialDir = FirstSaveFolder();
}

TProjectManager::~TProjectManager()
{
    CloseProjectObject();
    FDelegateToProject = nullptr;
}

void TProjectManager::Initialize()
{
    FDelegateToProject = CreateProjectDelegate();
    EnumLoaders(TSaverLoaderParams{}, FFormats);
    FOpenParams.Filter = BuildFilter(FFormats, true);
    FSaveParams.Filter = BuildFilter(FFormats, false);
}

void TProjectManager::CreateNewProject(bool notify)
{
    if (FProject)
        return;
    FProject = CreateProjectObject();
    FProjectNotCreated = !FProject;
    if (!FProject) {
        // The closed project is gone: whoever showed it lets go of it.
        if (FDelegate)
            FDelegate->NewProjectCreated();
        FMessager->ShowMessageCF(CProjectNotCreated, TMsgDlgType::mtError);
        return;
    }
    QString failureText;
    const QString tempDir = FPathProvider->GetNewTempDir(&failureText);
    if (!tempDir.isEmpty())
        FTempDirFailureShown = false;
    else if (!std::exchange(FTempDirFailureShown, true))
        FMessager->ShowMessageCF(CTempDirFailed.arg(failureText), TMsgDlgType::mtWarning);
    FProject->SetTempDir(tempDir);
    FProject->SetApplicationDelegate(FDelegateToProject);
    if (notify && FDelegate)
        FDelegate->NewProjectCreated();
}

void TProjectManager::CloseProjectObject()
{
    if (!FProject)
        return;
    const QString tempDir = FProject->GetTempDir();
    FProject->SetApplicationDelegate(nullptr);
    FProject = nullptr;
    FPathProvider->DelTempDir(tempDir);
}

bool TProjectManager::QuerySaveProject()
{
    if (!FProject)
        return true;
    if (FProject->IsModified()) {
        const int32_t answer = FMessager->MessageDlg(CQuerySave, TMsgDlgType::mtConfirmation,
                                                     {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
        if (answer != TModalResult::mrYes && answer != TModalResult::mrNo)
            return false;
        // The project goes only once its work is on disk: a failed or
        // cancelled save keeps it.
        if (answer == TModalResult::mrYes && (!SaveProject() || FProject->IsModified()))
            return false;
    }
    CloseProjectObject();
    return true;
}

void TProjectManager::NewProject()
{
    if (QuerySaveProject())
        CreateNewProject(true);
}

void TProjectManager::FreeProject()
{
    if (!FProject)
        return;
    // No closing steps, but no callbacks into this manager either.
    FProject->SetApplicationDelegate(nullptr);
    FProject = nullptr;
    if (FDelegate)
        FDelegate->NewProjectCreated();
}

QString TProjectManager::FullTitle()
{
    if (!FProject || !FProject->HasFileName())
        return {};
    return FProject->GetFileName() + (FProject->IsModified() ? QStringLiteral(" *") : QString());
}

void TProjectManager::OpenProjectAs(const QString& fileName)
{
    QString name = fileName;
    const bool fromDialog = name.isEmpty();
    if (fromDialog) {
        if (FProject && !FProject->GetFileDir().isEmpty()) {
            FOpenParams.InitialDir = FProject->GetFileDir();
            FOpenParams.FileName = FProject->GetShortFileName();
            SetOpenFilterByExt(FileExt(FOpenParams.FileName));
        }
        if (!FDialogs->ExecuteOpen(FOpenParams))
            return;
        name = FOpenParams.FileName;
    }
    name = QFileInfo(name).absoluteFilePath();
    if (!QFileInfo(name).isFile()) {
        FMessager->ShowMessageCF(CFileMissing, TMsgDlgType::mtInformation);
        return;
    }
    if (!QuerySaveProject())
        return;
    CreateNewProject(false);
    if (!FProject)
        return;
    QString failureText;
    bool loaded = false;
    {
        const TWaitCursor cursor;
        if (fromDialog) {
            loaded = LoadFromFormat(name, FOpenParams.FilterIndex, failureText);
            if (loaded)
                FProject->SetFileName(name);
        } else {
            loaded = OpenNativeProject(name, failureText);
        }
    }
    FRecentProjectsList->PushNewProjName(FProject->GetFileName());
    if (FDelegate)
        FDelegate->NewProjectCreated();
    if (!loaded)
        FMessager->ShowMessageCF(failureText.isEmpty() ? CReadFailed.arg(QFileInfo(name).fileName()) : failureText,
                                 TMsgDlgType::mtError);
}

bool TProjectManager::CanSaveUnderOwnName()
{
    const QString ext = FileExt(FProject->GetFileName());
    for (const auto& item : FFormats)
        if (item->FilterIndex() > 0 && !(item->Flag() & FormatFlagLoad) &&
            ext.compare(QLatin1Char('.') + item->Ext(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TProjectManager::ShowSaveError(const QString& failureText)
{
    FMessager->ShowMessageCF(failureText.isEmpty() ? CSaveError : CSaveError + QStringLiteral(": ") + failureText,
                             TMsgDlgType::mtError);
    return false;
}

QString TProjectManager::ProjectSaveFailure()
{
    QString failureText;
    LoadSucceeded(FProject.get(), failureText);
    return failureText;
}

bool TProjectManager::SaveProject()
{
    if (!FProject)
        return false;
    if (FProject->HasFileName() && CanSaveUnderOwnName()) {
        BeforeSave();
        bool saved = false;
        {
            const TWaitCursor cursor;
            saved = FProject->SaveToFile(FProject->GetFileName());
        }
        return saved || ShowSaveError(ProjectSaveFailure());
    }
    return SaveProjectAs();
}

bool TProjectManager::SaveProjectAs()
{
    QString failureText;
    switch (SaveProjectAsSteps(failureText)) {
    case TSaveAsOutcome::Saved:
        return true;
    case TSaveAsOutcome::Cancelled:
        return false;
    case TSaveAsOutcome::Failed:
        break;
    }
    return ShowSaveError(failureText);
}

// Cancelled: the dialog was cancelled or overwriting refused; nothing was
// written.
TProjectManager::TSaveAsOutcome TProjectManager::SaveProjectAsSteps(QString& failureText)
{
    if (!FProject)
        return TSaveAsOutcome::Cancelled;
    if (!FProject->GetFileDir().isEmpty()) {
        FSaveParams.InitialDir = FProject->GetFileDir();
        // A file of a format that only loads is offered under its base name,
        // so the chosen save format's extension replaces its own.
        FSaveParams.FileName = CanSaveUnderOwnName() ? FProject->GetShortFileName()
                                                     : QFileInfo(FProject->GetFileName()).completeBaseName();
        SetSaveFilterByExt(FileExt(FProject->GetFileName()));
    }
    if (!FDialogs->ExecuteSave(FSaveParams))
        return TSaveAsOutcome::Cancelled;
    QString name = QFileInfo(FSaveParams.FileName).absoluteFilePath();
    const QString filterExt = GetFilterExt(FSaveParams.Filter, FSaveParams.FilterIndex);
    if (FileExt(name) != filterExt)
        name += filterExt;
    if (QFileInfo::exists(name) && FMessager->MessageDlg(CQueryOverwrite, TMsgDlgType::mtConfirmation,
                                                         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TModalResult::mrYes)
        return TSaveAsOutcome::Cancelled;
    BeforeSave();
    bool isProject = false;
    bool saved = false;
    {
        const TWaitCursor cursor;
        // The application hears of the save once the project has its new
        // name, so that the title shows it.
        {
            struct THold
            {
                bool& Flag;
                ~THold() { Flag = false; }
            } hold{FHoldSavedReport = true};
            FSavedReportHeld = false;
            saved = SaveToFormat(name, FSaveParams.FilterIndex, isProject, failureText);
        }
        if (saved)
            FProject->SetFileName(name);
        if (std::exchange(FSavedReportHeld, false))
            NotifyProjectSaved();
    }
    if (!saved)
        return TSaveAsOutcome::Failed;
    if (isProject)
        FRecentProjectsList->PushNewProjName(FProject->GetFileName());
    return TSaveAsOutcome::Saved;
}

bool TProjectManager::LoadFromFormat(const QString& fileName, int32_t, QString&)
{
    return FProject && FProject->LoadFromFile(fileName);
}

bool TProjectManager::SaveToFormat(const QString& fileName, int32_t, bool& isProject, QString& failureText)
{
    isProject = true;
    if (!FProject)
        return false;
    if (FProject->SaveToFile(fileName))
        return true;
    failureText = ProjectSaveFailure();
    return false;
}

TRef<IApplicationDelegate> TProjectManager::CreateProjectDelegate()
{
    return MakeCounted<TCallBackAppDelegate>([this] { NotifyProjectChanged(); }, [this] { NotifyProjectSaved(); });
}

bool TProjectManager::OpenNativeProject(const QString& fileName, QString&)
{
    if (!FProject || !FProject->LoadFromFile(fileName))
        return false;
    FProject->SetFileName(fileName);
    return true;
}

void TProjectManager::NotifyProjectChanged()
{
    if (FDelegate)
        FDelegate->ProjectBecomeChanged();
}

void TProjectManager::NotifyProjectSaved()
{
    if (FHoldSavedReport) {
        FSavedReportHeld = true;
        return;
    }
    if (FDelegate)
        FDelegate->ProjectBecomeSaved();
}

void TProjectManager::ReportProjectSaved()
{
    if (!FProject)
        return;
    FProject->SetModified(false);
    if (FDelegateToProject)
        FDelegateToProject->ProjectBecomeSaved();
}

// ---------------------------------------------------------------------------

TPlateProjectManager::TPlateProjectManager(const TAppInfoProvider* appInfoProvider,
                                           TRef<IRecentProjectsList> recentProjectsList, TPathProvider* pathProvider,
                                           TMessager* messager, TProjectContainer* projectContainer,
                                           std::unique_ptr<IFileDialogs> dialogs)
    : TProjectManager(appInfoProvider, std::move(recentProjectsList), pathProvider, messager, std::move(dialogs)),
      FProjectContainer(projectContainer)
{
    Initialize();
}

TPlateProjectManager::~TPlateProjectManager()
{
    // The project stays with the application's container, without its
    // callbacks into this manager.
    if (Project())
        Project()->SetApplicationDelegate(nullptr);
    DropProject();
}

QString TPlateProjectManager::PreviewBitmapName() { return QStringLiteral("Preview1280x960.bmp"); }

QString TPlateProjectManager::PreviewThumbnailName() { return QStringLiteral("Preview320x240.png"); }

TRef<ITaluvoProject> TPlateProjectManager::GetProject() const
{
    return FProjectContainer ? FProjectContainer->Project() : nullptr;
}

TRef<IKorvaneProject> TPlateProjectManager::CreateProjectObject()
{
    if (!FProjectContainer)
        return nullptr;
    try {
        FProjectContainer->SetProject(nullptr);
        TRef<ITaluvoProject> project;
        if (CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project)))
            FProjectContainer->SetProject(project);
    } catch (...) {
        FProjectContainer->SetProject(nullptr);
    }
    return FProjectContainer->Project();
}

void TPlateProjectManager::SetOpenFilterByExt(const QString& ext)
{
    if (ext == QLatin1String(".xml"))
        OpenParams().FilterIndex = 2;
    else if (ext == QLatin1String(".tlu"))
        OpenParams().FilterIndex = 3;
    else
        OpenParams().FilterIndex = 1;
}

void TPlateProjectManager::SetSaveFilterByExt(const QString& ext)
{
    SaveParams().FilterIndex = ext == QLatin1String(".xml") ? 2 : 1;
}

bool TPlateProjectManager::LoadFromFormat(const QString& fileName, int32_t filterIndex, QString& failureText)
{
    const TRef<ITaluvoProject> project = GetProject();
    if (!project)
        return false;
    const TLoadBracket bracket(*project, DelegateToProject().get());
    bool loaded = false;
    if (const TFormatItem* item = FindFormatItem(FormatItems(), filterIndex, true)) {
        TLoadedLibrary library(item->LibName());
        if (const TRef<IFormatSaverLoader> loader = CreateFormatLoader(library, TSaverLoaderParams{})) {
            loader->SetTempDir(project->GetTempDir());
            loaded = loader->LoadProject(project.get(), fileName, item->FormatIndex());
            if (!loaded)
                LoadSucceeded(loader.get(), failureText);
        }
    }
    project->AfterLoad();
    return loaded;
}

bool TPlateProjectManager::OpenNativeProject(const QString& fileName, QString& failureText)
{
    const TRef<ITaluvoProject> project = GetProject();
    if (!project)
        return false;
    // By its full path: the program folder is not searched for a bare name.
    TLoadedLibrary library(TDllLoader::ProgramFolder() + QStringLiteral("libTaluvoSaverLoader.so"));
    const TLoadBracket bracket(*project, DelegateToProject().get());
    bool loaded = false;
    if (const auto create = reinterpret_cast<TCreateSaverLoader>(library.Symbol("CreateSaverLoader"))) {
        TRef<ISaverLoader> loader;
        create(OutParam(loader));
        if (loader) {
            loader->SetTempDir(project->GetTempDir());
            loader->Load(fileName, project.get());
            loaded = LoadSucceeded(loader.get(), failureText);
            if (loaded)
                project->SetFileName(fileName);
        }
    }
    project->AfterLoad();
    return loaded;
}

bool TPlateProjectManager::SaveToFormat(const QString& fileName, int32_t filterIndex, bool& isProject,
                                        QString& failureText)
{
    const TRef<ITaluvoProject> project = GetProject();
    const TFormatItem* item = project ? FindFormatItem(FormatItems(), filterIndex, false) : nullptr;
    if (!item)
        return false;
    bool saved = false;
    {
        TLoadedLibrary library(item->LibName());
        if (const TRef<IFormatSaverLoader> loader = CreateFormatLoader(library, TSaverLoaderParams{})) {
            isProject = loader->IsProjectFormat(item->FormatIndex());
            loader->SetTempDir(project->GetTempDir());
            saved = loader->SaveProject(project.get(), fileName, item->FormatIndex());
            if (!saved)
                LoadSucceeded(loader.get(), failureText);
        }
    }
    if (saved)
        ReportProjectSaved();
    return saved;
}

TRef<IApplicationDelegate> TPlateProjectManager::CreateProjectDelegate()
{
    return MakeCounted<TPlateCallBackAppDelegate>([this] { NotifyProjectChanged(); }, [this] { NotifyProjectSaved(); },
                                                  [this] { NotifyHistoryElementAdded(); }, nullptr, nullptr);
}

void TPlateProjectManager::NotifyHistoryElementAdded()
{
    TRef<IPlateGUIDelegate> delegate;
    if (Supports<IPlateGUIDelegate>(Delegate(), delegate))
        delegate->ProjectHistoryElementAdded();
}

void TPlateProjectManager::BeforeSave()
{
    const TRef<ITaluvoProject> project = GetProject();
    if (!project)
        return;
    const QString tempDir = project->GetTempDir();
    // Without a working folder there are no previews: the names alone
    // would reach the process's current folder.
    if (tempDir.isEmpty())
        return;
    try {
        QFile::remove(tempDir + PreviewBitmapName());
        QFile::remove(tempDir + PreviewThumbnailName());
        CreatePreviews(tempDir);
    } catch (...) {
        // Without previews the save goes on.
    }
}

void TPlateProjectManager::CreatePreviews(const QString& tempDir)
{
    const TRef<ITaluvoProject> project = GetProject();
    const TRef<IOstrelExt> graphics = FReportPainterSource ? FReportPainterSource->CreateReportPainter() : nullptr;
    if (!graphics)
        return;
    graphics->SetProject(project);
    graphics->SetTempDir(tempDir);
    graphics->SetImageFileName(PreviewBitmapName());
    const TRef<IResults> results = project->GetResults();
    if (results && results->IsValid()) {
        const TRef<IResultsFieldSettings> settings = graphics->GetResultsFieldSettings();
        if (!settings)
            return;
        settings->SetImageSize(1280, 960);
        settings->SetAutoFit(true);
        settings->SetNeedDrawModel(true);
        settings->SetFieldType(TFieldType::gftSettlement);
        graphics->CreateImage(TImageType::itField);
    } else {
        const TRef<IModelFieldSettings> settings = graphics->GetModelFieldSettings();
        if (!settings)
            return;
        settings->SetImageSize(1280, 960);
        settings->SetAutoFit(true);
        graphics->CreateImage(TImageType::itModel);
    }
    const QImage picture(tempDir + PreviewBitmapName());
    if (!picture.isNull())
        picture.scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .save(tempDir + PreviewThumbnailName(), "PNG");
}
