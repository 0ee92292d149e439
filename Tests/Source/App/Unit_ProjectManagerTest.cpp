// The project manager over the real calculation core and loaders of the
// program folder, with a scripted messenger and scripted file dialogs:
// opening through each way in, saving under new names, the questions
// before a project goes, failed loads and saves, and the working folders.
#include "Source/App/Unit_ProjectManager.h"

#include "Tests/Source/App/AppTestDoubles.h"
#include "Tests/Source/App/ProjectManagerDoubles.h"
#include "Tests/Source/App/ScriptedFileDialogs.h"

#include "Tests/Family/TaluvoCore/CalculationTestModel.h"

#include "Source/App/Unit_AppInfoProvider.h"
#include "Source/App/Unit_AppModules.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/App/Unit_Messager.h"
#include "Source/App/Unit_PathProvider.h"
#include "Source/App/Unit_RecentProjectsList.h"
#include "Source/DLLs/Ostrel/OstrelBase/Lib.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"
#include "Family/ProjectFile/Unit_ProjectArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString CQuerySave = TMessager::ScreenText(QStringLiteral("Внимание!\rПроект не сохранен. Сохранить?"));
const QString CQueryOverwrite =
    TMessager::ScreenText(QStringLiteral("Внимание!\rПроект с таким именем уже существует.\rПерезаписать проект?"));
const QString CSaveError = QStringLiteral("Ошибка сохранения проекта");
const QString CFileMissing = QStringLiteral("Файл с указанным именем отсутствует!");
const QString CFixtures = QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/ProjectFiles/");

QByteArray Bytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ProjectManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TDllLoader::SetProgramFolder(ProgramFolder());
        FRecent = MakeCounted<TRecentProjectsList>(FPaths.get());
        auto dialogs = std::make_unique<TScriptedFileDialogs>();
        FDialogs = dialogs.get();
        FManager = MakeCounted<TPlateProjectManager>(&FInfo, FRecent, FPaths.get(), &FMessager, FContainer.get(),
                                                     std::move(dialogs));
        FManager->SetDelegate(FDelegate);
        FManager->NewProject();
    }
    void TearDown() override
    {
        // Everything a library made goes before the libraries.
        FManager = nullptr;
        FContainer.reset();
        TDllLoader::FreeInstance();
        TDllLoader::SetProgramFolder(QString());
    }
    virtual QString ProgramFolder() const { return QStringLiteral(TALUVO_BIN_DIR); }

    TRef<ITaluvoProject> Project() const { return FContainer->Project(); }
    int32_t SoilCount() const { return Project()->GetModel()->GetGeology()->GetSoils()->GetCount(); }
    void Edit() { Project()->GetModel()->GetGeology()->GetSoils()->AddSoil(); }
    QString File(const QString& name) const { return FFiles.filePath(name); }
    // A project file of one soil, written by the core, while the manager
    // keeps a new project.
    QString WrittenProject(const QString& name)
    {
        Edit();
        EXPECT_TRUE(Project()->SaveToFile(File(name)));
        FManager->NewProject();
        return File(name);
    }
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const TMessageBoxRequest& request : FPresenter->Requests)
            texts << request.Text;
        return texts;
    }
    QString RecentFirst() { return FRecent->GetRecentProjName(0); }

    TXdgDataHome FDataHome;
    QTemporaryDir FFiles;
    TTaluvoInfoProvider FInfo;
    std::unique_ptr<TPathProvider> FPaths = std::make_unique<TPathProvider>(&FInfo);
    TScriptedPresenter* FPresenter = new TScriptedPresenter;
    TMessager FMessager{&FInfo, std::unique_ptr<IMessagePresenter>(FPresenter)};
    TRef<TRecentProjectsList> FRecent;
    std::unique_ptr<TProjectContainer> FContainer = std::make_unique<TProjectContainer>();
    TScriptedFileDialogs* FDialogs = nullptr;
    TRef<TPlateProjectManager> FManager;
    TRef<TRecordingGUIDelegate> FDelegate = MakeCounted<TRecordingGUIDelegate>();
};

// ------------------------------------------------------------ opening

struct TOpenCase
{
    const char* Name;
    const char* Fixture;
    // 0: without a dialog; else the open dialog's filter.
    int32_t FilterIndex;
};

class ProjectManagerOpenTest : public ProjectManagerTest, public testing::WithParamInterface<TOpenCase>
{
};

// After any load the project is named after the file, not modified, its
// undo history empty and recording, the title the path; an edit adds " *".
TEST_P(ProjectManagerOpenTest, ALoadLeavesANamedUnmodifiedProjectWithAnEmptyRecordingHistory)
{
    const TOpenCase& c = GetParam();
    const QString fileName = File(QString::fromLatin1(c.Fixture));
    ASSERT_TRUE(QFile::copy(CFixtures + QString::fromLatin1(c.Fixture), fileName));
    const int newProjects = FDelegate->NewProjects;
    if (c.FilterIndex == 0) {
        FManager->OpenProjectAs(fileName);
    } else {
        FDialogs->Choose(fileName, c.FilterIndex);
        FManager->OpenProject();
    }
    EXPECT_TRUE(MessageTexts().isEmpty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Project()->GetFileName(), fileName);
    EXPECT_EQ(FManager->FullTitle(), fileName);
    EXPECT_FALSE(Project()->IsModified());
    EXPECT_GT(SoilCount(), 0);
    EXPECT_FALSE(Project()->GetUndoManager()->CanUndo());
    EXPECT_TRUE(Project()->GetUndoManager()->GetIsActive());
    EXPECT_FALSE(Project()->GetIsBusy());
    EXPECT_EQ(RecentFirst(), fileName);
    EXPECT_EQ(FDelegate->NewProjects, newProjects + 1);

    Edit();
    EXPECT_TRUE(Project()->GetUndoManager()->CanUndo());
    EXPECT_EQ(FManager->FullTitle(), fileName + QStringLiteral(" *"));
}

INSTANTIATE_TEST_SUITE_P(Ways, ProjectManagerOpenTest,
                         testing::Values(TOpenCase{"NativeWithoutDialog", "Model.tlux", 0},
                                         TOpenCase{"XmlWithoutDialog", "Model.xml", 0},
                                         TOpenCase{"TlxThroughFilter1", "Model.tlux", 1},
                                         TOpenCase{"XmlThroughFilter2", "Model.xml", 2},
                                         TOpenCase{"TluThroughFilter3", "Old.tlu", 3}),
                         [](const testing::TestParamInfo<TOpenCase>& info) { return std::string(info.param.Name); });

TEST_F(ProjectManagerTest, TheDialogsListTheProgramFoldersFormats)
{
    FManager->OpenProject();
    ASSERT_EQ(FDialogs->Requests.size(), 1u);
    EXPECT_FALSE(FDialogs->Requests[0].Save);
    const QString filter = FDialogs->Requests[0].Params.Filter;
    EXPECT_EQ(filter, FManager->OpenFilter());
    EXPECT_TRUE(filter.contains(QStringLiteral("(*.tlux)|*.tlux|")));
    EXPECT_TRUE(filter.endsWith(QStringLiteral("(*.tlu)|*.tlu")));
    EXPECT_EQ(FManager->SaveFilter().count(QLatin1Char('|')), 3);
}

// A damaged file: the loader's reason, naming the file, as an error; the
// project stays new and unnamed, the recent list unchanged, and Ctrl+S asks
// for a name. Through the dialog the same.
TEST_F(ProjectManagerTest, ADamagedFileShowsTheLoadersReasonAndLeavesANewUnnamedProject)
{
    const QString good = WrittenProject(QStringLiteral("good.tlux"));
    FManager->OpenProjectAs(good);
    const QString bad = File(QStringLiteral("bad.tlux"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04 this is no archive");
    file.close();
    const QString oldTempDir = Project()->GetTempDir();

    FManager->OpenProjectAs(bad);
    ASSERT_EQ(FPresenter->Requests.size(), 1u);
    EXPECT_EQ(FPresenter->Requests[0].DlgType, TMsgDlgType::mtError);
    EXPECT_TRUE(FPresenter->Requests[0].Text.contains(QStringLiteral("bad.tlux")));
    EXPECT_TRUE(FPresenter->Requests[0].Text.startsWith(QStringLiteral("Не удалось прочитать файл")));
    EXPECT_FALSE(Project()->HasFileName());
    EXPECT_EQ(FManager->FullTitle(), QString());
    EXPECT_FALSE(Project()->IsModified());
    EXPECT_EQ(FRecent->GetCount(), 1);
    EXPECT_EQ(RecentFirst(), good);
    EXPECT_FALSE(QFileInfo::exists(oldTempDir));

    FDialogs->Choose(bad, 1);
    FManager->OpenProject();
    ASSERT_EQ(FPresenter->Requests.size(), 2u);
    EXPECT_TRUE(FPresenter->Requests[1].Text.contains(QStringLiteral("bad.tlux")));

    FDialogs->Cancel();
    EXPECT_FALSE(FManager->SaveProject()) << "a cancelled save is no success";
    EXPECT_EQ(FPresenter->Requests.size(), 2u) << "and shows nothing";
    ASSERT_EQ(FDialogs->Requests.size(), 2u);
    EXPECT_TRUE(FDialogs->Requests[1].Save);
    EXPECT_EQ(Bytes(bad).left(4), QByteArray("PK\x03\x04"));
}

TEST_F(ProjectManagerTest, AMissingFileIsReportedAndTheProjectStays)
{
    const QString good = WrittenProject(QStringLiteral("good.tlux"));
    FManager->OpenProjectAs(good);
    const ITaluvoProject* before = Project().get();
    FManager->OpenProjectAs(File(QStringLiteral("nothing.tlux")));
    ASSERT_EQ(MessageTexts(), QStringList{CFileMissing});
    EXPECT_EQ(FPresenter->Requests[0].DlgType, TMsgDlgType::mtInformation);
    EXPECT_EQ(Project().get(), before);
    EXPECT_EQ(Project()->GetFileName(), good);
}

TEST_F(ProjectManagerTest, ARelativeNameIsOpenedAsAFullPath)
{
    const QString good = WrittenProject(QStringLiteral("good.tlux"));
    const QString current = QDir::currentPath();
    QDir::setCurrent(FFiles.path());
    FManager->OpenProjectAs(QStringLiteral("good.tlux"));
    QDir::setCurrent(current);
    EXPECT_EQ(Project()->GetFileName(), good);
    EXPECT_EQ(RecentFirst(), good);
}

// A .tlu file opens named, but only loads: Ctrl+S asks for a .tlux name
// under the file's base name.
TEST_F(ProjectManagerTest, ATluProjectIsSavedUnderANewTlxName)
{
    const QString old = File(QStringLiteral("Old.tlu"));
    ASSERT_TRUE(QFile::copy(CFixtures + QStringLiteral("Old.tlu"), old));
    const QByteArray oldBytes = Bytes(old);
    FManager->OpenProjectAs(old);
    ASSERT_EQ(Project()->GetFileName(), old);

    FDialogs->Choose(File(QStringLiteral("Old")), 1);
    EXPECT_TRUE(FManager->SaveProject());
    ASSERT_EQ(FDialogs->Requests.size(), 1u);
    const TFileDialogParams& asked = FDialogs->Requests[0].Params;
    EXPECT_TRUE(FDialogs->Requests[0].Save);
    EXPECT_EQ(asked.FilterIndex, 1);
    EXPECT_EQ(GetFilterExt(asked.Filter, asked.FilterIndex), QStringLiteral(".tlux"));
    EXPECT_EQ(asked.FileName, QStringLiteral("Old"));
    EXPECT_EQ(QDir(asked.InitialDir).canonicalPath(), QDir(FFiles.path()).canonicalPath());
    EXPECT_TRUE(MessageTexts().isEmpty());
    EXPECT_EQ(Project()->GetFileName(), File(QStringLiteral("Old.tlux")));
    EXPECT_EQ(Bytes(old), oldBytes);
    EXPECT_EQ(Bytes(File(QStringLiteral("Old.tlux"))).left(2), QByteArray("PK"));
}

// ------------------------------------------------------------ saving

struct TSaveAsCase
{
    const char* Name;
    const char* Typed;
    int32_t FilterIndex;
    const char* Written;
};

class ProjectManagerSaveAsTest : public ProjectManagerTest, public testing::WithParamInterface<TSaveAsCase>
{
};

// The chosen filter's extension is appended unless the typed name ends with
// it exactly (letter case counts).
TEST_P(ProjectManagerSaveAsTest, WritesTheNameWithTheFiltersExtension)
{
    const TSaveAsCase& c = GetParam();
    Edit();
    FDialogs->Choose(File(QString::fromUtf8(c.Typed)), c.FilterIndex);
    EXPECT_TRUE(FManager->SaveProjectAs());
    const QString written = File(QString::fromUtf8(c.Written));
    EXPECT_TRUE(QFileInfo::exists(written));
    EXPECT_EQ(QDir(FFiles.path()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(FManager->FullTitle(), written);
    EXPECT_FALSE(Project()->IsModified());
    EXPECT_EQ(RecentFirst(), written);
    EXPECT_TRUE(MessageTexts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Names, ProjectManagerSaveAsTest,
                         testing::Values(TSaveAsCase{"NoExtension", "a", 1, "a.tlux"},
                                         TSaveAsCase{"OtherLetterCase", "a.TLUX", 1, "a.TLUX.tlux"},
                                         TSaveAsCase{"OwnExtension", "a.tlux", 1, "a.tlux"},
                                         TSaveAsCase{"XmlFilter", "b", 2, "b.xml"},
                                         TSaveAsCase{"OtherFiltersExtension", "b.tlux", 2, "b.tlux.xml"}),
                         [](const testing::TestParamInfo<TSaveAsCase>& info) { return std::string(info.param.Name); });

class ProjectManagerDocumentsTest : public ProjectManagerTest
{
protected:
    // Named before the manager is made.
    TDocumentsFolder FDocuments;
};

// A project without a file is first offered the user's documents folder,
// not the folder the program was started from.
TEST_F(ProjectManagerDocumentsTest, ANewProjectsFirstSaveAsStartsInTheDocumentsFolder)
{
    Edit();
    FDialogs->Cancel();
    EXPECT_FALSE(FManager->SaveProject());
    ASSERT_EQ(FDialogs->Requests.size(), 1u);
    EXPECT_TRUE(FDialogs->Requests[0].Save);
    EXPECT_EQ(FDialogs->Requests[0].Params.InitialDir, FDocuments.Path())
        << FDialogs->Requests[0].Params.InitialDir.toStdString();
    EXPECT_TRUE(MessageTexts().isEmpty());
}

// No to the overwrite question is a cancel: nothing is written, nothing
// more is shown, and neither way of saving reports success.
TEST_F(ProjectManagerTest, NoToTheOverwriteQuestionWritesNothing)
{
    const QString existing = File(QStringLiteral("a.tlux"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old content");
    file.close();
    Edit();

    FDialogs->Choose(File(QStringLiteral("a")), 1);
    FPresenter->Answers = {TModalResult::mrNo};
    EXPECT_FALSE(FManager->SaveProjectAs());
    EXPECT_EQ(MessageTexts(), QStringList{CQueryOverwrite});
    EXPECT_EQ(Bytes(existing), QByteArray("old content"));
    EXPECT_TRUE(Project()->IsModified());
    EXPECT_FALSE(Project()->HasFileName());

    FDialogs->Choose(File(QStringLiteral("a")), 1);
    FPresenter->Answers = {TModalResult::mrNo};
    EXPECT_FALSE(FManager->SaveProject());
    EXPECT_EQ(MessageTexts(), (QStringList{CQueryOverwrite, CQueryOverwrite}));
    EXPECT_EQ(Bytes(existing), QByteArray("old content"));

    FDialogs->Choose(File(QStringLiteral("a")), 1);
    FPresenter->Answers = {TModalResult::mrYes};
    EXPECT_TRUE(FManager->SaveProjectAs());
    EXPECT_NE(Bytes(existing), QByteArray("old content"));
    EXPECT_FALSE(Project()->IsModified());
}

// A save that fails under the current name or a new one shows the error
// with the saver's reason, keeps the " *" and the next close asks again;
// the old file stays as it was.
TEST_F(ProjectManagerTest, AFailedSaveShowsTheErrorKeepsTheStarAndTheOldFile)
{
    QDir(FFiles.path()).mkdir(QStringLiteral("locked"));
    const QString lockedFile = File(QStringLiteral("locked/p.tlux"));
    Edit();
    FDialogs->Choose(lockedFile, 1);
    ASSERT_TRUE(FManager->SaveProjectAs());
    const QByteArray saved = Bytes(lockedFile);
    Edit();
    const TReadOnlyFolder readOnly(File(QStringLiteral("locked")));
    if (!readOnly.Holds())
        GTEST_SKIP() << "the folder cannot be made read-only here";

    const QString ownNameError = CSaveError + QStringLiteral(": Не удалось сохранить файл «p.tlux»: ");
    EXPECT_FALSE(FManager->SaveProject());
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_TRUE(MessageTexts()[0].startsWith(ownNameError)) << MessageTexts()[0].toStdString();
    EXPECT_EQ(FPresenter->Requests.back().DlgType, TMsgDlgType::mtError);
    EXPECT_EQ(FManager->FullTitle(), lockedFile + QStringLiteral(" *"));
    EXPECT_EQ(Bytes(lockedFile), saved);

    // Through the format plug-in, straight from Save As.
    FDialogs->Choose(File(QStringLiteral("locked/q")), 2);
    EXPECT_FALSE(FManager->SaveProjectAs());
    ASSERT_EQ(MessageTexts().size(), 2);
    EXPECT_TRUE(MessageTexts()[1].startsWith(CSaveError + QStringLiteral(": Не удалось сохранить файл «q.xml»: ")))
        << MessageTexts()[1].toStdString();
    EXPECT_EQ(FManager->FullTitle(), lockedFile + QStringLiteral(" *"));
    EXPECT_FALSE(QFileInfo::exists(File(QStringLiteral("locked/q.xml"))));

    FPresenter->Answers = {TModalResult::mrYes};
    EXPECT_FALSE(FManager->QuerySaveProject());
    ASSERT_EQ(MessageTexts().size(), 4);
    EXPECT_EQ(MessageTexts()[2], CQuerySave);
    EXPECT_TRUE(MessageTexts()[3].startsWith(ownNameError));
    EXPECT_TRUE(Project()->IsModified());
    EXPECT_EQ(Bytes(lockedFile), saved);
}

// ------------------------------------------------------------ closing

// A modified project goes only when the user says No or its save
// succeeded; Cancel, and Yes with a cancelled save dialog, keep it.
TEST_F(ProjectManagerTest, TheSaveQuestionKeepsTheProjectUnlessItsWorkIsSafe)
{
    Edit();
    const ITaluvoProject* project = Project().get();
    const QString tempDir = Project()->GetTempDir();

    FPresenter->Answers = {TModalResult::mrCancel};
    EXPECT_FALSE(FManager->QuerySaveProject());
    FPresenter->Answers = {TModalResult::mrYes};
    FDialogs->Cancel();
    EXPECT_FALSE(FManager->QuerySaveProject());
    FPresenter->Answers = {TModalResult::mrYes};
    FDialogs->Cancel();
    FManager->NewProject();
    EXPECT_EQ(MessageTexts(), (QStringList{CQuerySave, CQuerySave, CQuerySave}));
    EXPECT_EQ(Project().get(), project);
    EXPECT_TRUE(FManager->Project());
    EXPECT_TRUE(Project()->IsModified());
    EXPECT_TRUE(QFileInfo::exists(tempDir));

    FPresenter->Answers = {TModalResult::mrYes};
    FDialogs->Choose(File(QStringLiteral("kept")), 1);
    EXPECT_TRUE(FManager->QuerySaveProject());
    EXPECT_TRUE(QFileInfo::exists(File(QStringLiteral("kept.tlux"))));
    EXPECT_EQ(FManager->Project(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(tempDir));

    FManager->NewProject();
    Edit();
    const QString secondTempDir = Project()->GetTempDir();
    FPresenter->Answers = {TModalResult::mrNo};
    FManager->NewProject();
    EXPECT_NE(Project()->GetTempDir(), secondTempDir);
    EXPECT_FALSE(QFileInfo::exists(secondTempDir));
    EXPECT_FALSE(Project()->IsModified());
}

// Opening the open, modified file again asks first, then loads it into a
// new project with a new working folder; every closed project's folder is
// gone.
TEST_F(ProjectManagerTest, ReopeningTheModifiedFileAsksAndGivesANewWorkingFolder)
{
    const QString fileName = WrittenProject(QStringLiteral("p.tlux"));
    QStringList tempDirs;
    FManager->OpenProjectAs(fileName);
    tempDirs << Project()->GetTempDir();
    Edit();
    FPresenter->Answers = {TModalResult::mrNo};
    FManager->OpenProjectAs(fileName);
    EXPECT_EQ(MessageTexts(), QStringList{CQuerySave});
    tempDirs << Project()->GetTempDir();
    EXPECT_NE(tempDirs[0], tempDirs[1]);
    EXPECT_EQ(SoilCount(), 1);
    EXPECT_FALSE(Project()->IsModified());

    FManager->NewProject();
    tempDirs << Project()->GetTempDir();
    FManager->CloseProject();
    EXPECT_FALSE(QFileInfo::exists(tempDirs[0]));
    EXPECT_FALSE(QFileInfo::exists(tempDirs[1]));
    EXPECT_FALSE(QFileInfo::exists(tempDirs[2]));
    EXPECT_TRUE(QFileInfo::exists(Project()->GetTempDir()));
}

TEST_F(ProjectManagerTest, TheProjectsEventsReachTheApplicationsDelegate)
{
    const int saves = FDelegate->Saves;
    Edit();
    EXPECT_GT(FDelegate->Changes, 0);
    EXPECT_EQ(FDelegate->HistoryElements, 1);
    FDialogs->Choose(File(QStringLiteral("x")), 2);
    EXPECT_TRUE(FManager->SaveProjectAs());
    EXPECT_EQ(FDelegate->Saves, saves + 1);
    EXPECT_EQ(FManager->FullTitle(), File(QStringLiteral("x.xml")));

    // Freeing lets the project go without closing steps: its working folder
    // stays, and the application hears of a new project.
    const QString tempDir = Project()->GetTempDir();
    const int newProjects = FDelegate->NewProjects;
    FManager->FreeProject();
    EXPECT_EQ(FManager->Project(), nullptr);
    EXPECT_EQ(FManager->FullTitle(), QString());
    EXPECT_EQ(FDelegate->NewProjects, newProjects + 1);
    EXPECT_TRUE(QFileInfo::exists(tempDir));
    FPaths->DelTempDir(tempDir);
}

// ------------------------------------------------------------ previews

// The previews of a save, drawn by a recording report picture library in a
// program folder of its own (with copies of the real core and loaders).
class ProjectManagerPreviewTest : public ProjectManagerTest
{
protected:
    void SetUp() override
    {
        ProjectManagerTest::SetUp();
        FReports = std::make_unique<TReportGenController>();
        FReports->SetProjectContainer(FContainer.get());
        FManager->SetReportPainterSource(FReports.get());
    }
    void TearDown() override
    {
        FReports.reset();
        ProjectManagerTest::TearDown();
    }
    QString ProgramFolder() const override { return QStringLiteral(PREVIEW_FAKES_DIR); }

    // The calls the picture library received since the last look.
    static QStringList PictureCalls()
    {
        void* address = TDllLoader::GetInstance().GetFuncAddr(QStringLiteral("Ostrel"), "RecordedPreviewCalls");
        if (!address)
            return {};
        QString calls;
        reinterpret_cast<void (*)(QString*)>(address)(&calls);
        return calls.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static QByteArray Entry(const QString& archive, const char* name)
    {
        try {
            return UnpackArchiveEntry(Bytes(archive), name, int64_t{64} << 20);
        } catch (...) {
            return {};
        }
    }
    QString SavedAs(const QString& name)
    {
        FDialogs->Choose(File(name), 1);
        EXPECT_TRUE(FManager->SaveProjectAs());
        return File(name + QStringLiteral(".tlux"));
    }
    void ExpectPreviewsIn(const QString& archive)
    {
        const QImage big = QImage::fromData(Entry(archive, "Preview1280x960.bmp"));
        const QImage small = QImage::fromData(Entry(archive, "Preview320x240.png"));
        EXPECT_EQ(big.size(), QSize(1280, 960));
        EXPECT_EQ(small.size(), QSize(320, 240));
        EXPECT_EQ(Entry(archive, "Preview320x240.png").left(4), QByteArray("\x89PNG"));
    }

    std::unique_ptr<TReportGenController> FReports;
};

TEST_F(ProjectManagerPreviewTest, AModelWithoutResultsGetsThePlanPicture)
{
    Edit();
    const QString archive = SavedAs(QStringLiteral("plan"));
    const QStringList calls = PictureCalls();
    EXPECT_TRUE(calls.contains(QStringLiteral("SetImageFileName(Preview1280x960.bmp)")));
    EXPECT_TRUE(calls.contains(QStringLiteral("Model.SetImageSize(1280, 960)")));
    EXPECT_TRUE(calls.contains(QStringLiteral("Model.SetAutoFit(1)")));
    EXPECT_EQ(calls.filter(QStringLiteral("CreateImage")), QStringList{QStringLiteral("CreateImage(1)")});
    ExpectPreviewsIn(archive);

    // Ctrl+S under the name draws them again.
    Edit();
    EXPECT_TRUE(FManager->SaveProject());
    EXPECT_EQ(PictureCalls().filter(QStringLiteral("CreateImage")), QStringList{QStringLiteral("CreateImage(1)")});
    ExpectPreviewsIn(archive);
}

TEST_F(ProjectManagerPreviewTest, ValidResultsGetTheSettlementField)
{
    TCalculationTestModel model(Project());
    const TRef<ISoil> sand = model.AddSoil(20e6, 18e3);
    model.AddBorehole(-20, -20, 0, {{sand, 30}});
    model.AddPlate(0, 0, 10, 10, -2, 100e3);
    model.Calculate();
    ASSERT_TRUE(Project()->GetResults()->IsValid());

    const QString archive = SavedAs(QStringLiteral("field"));
    const QStringList calls = PictureCalls();
    EXPECT_TRUE(calls.contains(QStringLiteral("Field.SetImageSize(1280, 960)")));
    EXPECT_TRUE(calls.contains(QStringLiteral("Field.SetAutoFit(1)")));
    EXPECT_TRUE(calls.contains(QStringLiteral("Field.SetNeedDrawModel(1)")));
    EXPECT_TRUE(calls.contains(QStringLiteral("Field.SetFieldType(%1)").arg(int(TFieldType::gftSettlement))));
    EXPECT_EQ(calls.filter(QStringLiteral("CreateImage")), QStringList{QStringLiteral("CreateImage(2)")});
    ExpectPreviewsIn(archive);
}

class ProjectManagerWithoutPicturesTest : public ProjectManagerPreviewTest
{
protected:
    QString ProgramFolder() const override { return QStringLiteral(PREVIEW_FAKES_DIR "/WithoutOstrel"); }
};

TEST_F(ProjectManagerWithoutPicturesTest, TheSaveSucceedsWithoutPreviews)
{
    Edit();
    // Previews of an earlier save in the working folder are not kept.
    QFile stale(Project()->GetTempDir() + TPlateProjectManager::PreviewThumbnailName());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    const QString archive = SavedAs(QStringLiteral("bare"));
    EXPECT_TRUE(MessageTexts().isEmpty());
    EXPECT_FALSE(Project()->IsModified());
    EXPECT_FALSE(Entry(archive, "Project.xml").isEmpty());
    EXPECT_TRUE(Entry(archive, "Preview1280x960.bmp").isEmpty());
    EXPECT_TRUE(Entry(archive, "Preview320x240.png").isEmpty());
}
