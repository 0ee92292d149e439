// The shell's failures as the user meets them: a drawing import, a report,
// a save, a working folder and a calculation that end badly or in part, run
// through the real project manager, module controllers, job runner and core
// of a program folder (the core and loaders beside a recording report
// picture library, without the report generators), with every message and
// its icon as a scripted messenger saw them.
#include "Tests/Family/TaluvoCore/CalculationTestModel.h"
#include "Tests/Source/App/AppTestDoubles.h"
#include "Tests/Source/App/JobTestDoubles.h"
#include "Tests/Source/App/ProjectManagerDoubles.h"
#include "Tests/Source/App/ScriptedFileDialogs.h"

#include "Source/App/Unit_AppInfoProvider.h"
#include "Source/App/Unit_AppModules.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/App/Unit_ExecutorDispatch.h"
#include "Source/App/Unit_Messager.h"
#include "Source/App/Unit_PathProvider.h"
#include "Source/App/Unit_ProcessControlForm.h"
#include "Source/App/Unit_ProjectManager.h"
#include "Source/App/Unit_RecentProjectsList.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

const QString CDxfFixtures = QStringLiteral(TALUVO_SOURCE_DIR "/Tests/Fixtures/Dxf/");

// The process's current folder moved to a folder of its own for the life of
// the object.
class TCurrentFolder
{
public:
    explicit TCurrentFolder(const QString& folder) : FOld(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~TCurrentFolder() { QDir::setCurrent(FOld); }
    TCurrentFolder(const TCurrentFolder&) = delete;
    TCurrentFolder& operator=(const TCurrentFolder&) = delete;

private:
    QString FOld;
};

} // namespace

class ShellMessagesTest;

// One message as it must reach the user: how its text begins (the rest
// names files and system reasons), its kind and whether the kind's icon is
// shown.
struct TExpectedMessage
{
    QString TextStart;
    TMsgDlgType DlgType;
    bool HasIcon;
};

struct TShellCase
{
    const char* Name;
    std::function<void(ShellMessagesTest&)> Act;
    std::vector<TExpectedMessage> Messages;
};

void PrintTo(const TShellCase& shellCase, std::ostream* os) { *os << shellCase.Name; }

class ShellMessagesTest : public testing::TestWithParam<TShellCase>
{
public:
    void SetUp() override
    {
        TDllLoader::SetProgramFolder(QStringLiteral(PREVIEW_FAKES_DIR));
        FRecent = MakeCounted<TRecentProjectsList>(FPaths.get());
        auto dialogs = std::make_unique<TScriptedFileDialogs>();
        FDialogs = dialogs.get();
        FManager = MakeCounted<TPlateProjectManager>(&FInfo, FRecent, FPaths.get(), &FMessager, FContainer.get(),
                                                     std::move(dialogs));
        FReports = std::make_unique<TReportGenController>();
        FReports->SetProjectContainer(FContainer.get());
        FManager->SetReportPainterSource(FReports.get());
        FManager->NewProject();
        FParts.ProjectContainer = FContainer.get();
        FParts.Messager = &FMessager;
        FParts.ProgressWindow = &FWindow;
        FParts.WordReportGenerator = [this](QString& failureText) { return FReports->GetGenerator(&failureText); };
        FParts.OpenDocument = [](const QUrl&) { return true; };
    }
    void TearDown() override
    {
        // Everything a library made goes before the libraries.
        FManager = nullptr;
        FReports.reset();
        FContainer.reset();
        TDllLoader::FreeInstance();
        TDllLoader::SetProgramFolder(QString());
    }

    TRef<ITaluvoProject> Project() const { return FContainer->Project(); }
    QString File(const QString& name) const { return FFiles.filePath(name); }
    void Edit() { Project()->GetModel()->GetGeology()->GetSoils()->AddSoil(); }
    void ImportDrawing(const QString& fileName)
    {
        FDialogs->Choose(fileName, 1);
        TDXFLoader::LoadDXF(FContainer.get(), *FDialogs, &FMessager);
    }
    void Run(uint8_t kind) { TExecutorDispatch(FParts).RunExecutor(kind); }
    // Sand under a 10 m square raft.
    void BuildRaft()
    {
        TCalculationTestModel model(Project());
        const TRef<ISoil> sand = model.AddSoil(20e6, 18e3);
        model.AddBorehole(-20, -20, 0, {{sand, 30}});
        model.AddPlate(0, 0, 10, 10, -2, 100e3);
    }
    TRef<IResults> Results() const { return Project()->GetResults(); }

    TXdgDataHome FDataHome;
    QTemporaryDir FFiles;
    TTaluvoInfoProvider FInfo;
    std::unique_ptr<TPathProvider> FPaths = std::make_unique<TPathProvider>(&FInfo);
    TScriptedPresenter* FPresenter = new TScriptedPresenter;
    TMessager FMessager{&FInfo, std::unique_ptr<IMessagePresenter>(FPresenter)};
    TRef<TRecentProjectsList> FRecent;
    std::unique_ptr<TProjectContainer> FContainer = std::make_unique<TProjectContainer>();
    std::unique_ptr<TReportGenController> FReports;
    TScriptedFileDialogs* FDialogs = nullptr;
    TRef<TPlateProjectManager> FManager;
    TfrmProcessControl FWindow;
    TExecutorDispatchParts FParts;
};

TEST_P(ShellMessagesTest, TheUserIsToldWhatHappenedAndOnlyThat)
{
    GetParam().Act(*this);
    if (IsSkipped() || HasFatalFailure())
        return;
    const std::vector<TExpectedMessage>& expected = GetParam().Messages;
    ASSERT_EQ(FPresenter->Requests.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const TMessageBoxRequest& shown = FPresenter->Requests[i];
        EXPECT_TRUE(shown.Text.startsWith(TMessager::ScreenText(expected[i].TextStart))) << shown.Text.toStdString();
        EXPECT_EQ(shown.DlgType, expected[i].DlgType) << shown.Text.toStdString();
        EXPECT_EQ(shown.HasIcon, expected[i].HasIcon) << shown.Text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ShellMessagesTest,
    testing::Values(
        TShellCase{"DamagedDrawingShowsTheLoadersReason",
                   [](ShellMessagesTest& t) {
                       QFile file(t.File(QStringLiteral("bad.dxf")));
                       ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                       file.write("this is no drawing\n");
                       file.close();
                       t.ImportDrawing(file.fileName());
                       EXPECT_EQ(t.Project()->GetAuxGeometry()->GetSubstrates()->GetCount(), 0);
                   },
                   {{QStringLiteral("Не удалось прочитать файл «bad.dxf»: "), TMsgDlgType::mtError, true}}},
        TShellCase{"DrawingImportedInPartSaysWhatWasLeftOut",
                   [](ShellMessagesTest& t) {
                       t.ImportDrawing(CDxfFixtures + QStringLiteral("Omitted.dxf"));
                       EXPECT_EQ(t.Project()->GetAuxGeometry()->GetSubstrates()->GetCount(), 1);
                   },
                   {{QStringLiteral("Не импортировано объектов: "), TMsgDlgType::mtInformation, true}}},
        TShellCase{"WholeDrawingSaysNothing",
                   [](ShellMessagesTest& t) { t.ImportDrawing(CDxfFixtures + QStringLiteral("Plan.dxf")); },
                   {}},
        TShellCase{"ReportWithoutItsLibraryIsExplained",
                   [](ShellMessagesTest& t) { t.Run(1); },
                   {{QStringLiteral("Не удалось сформировать отчет: нет библиотеки TaluvoReporter или ее функции "
                                    "CreateTaluvoReportWordGenerator"),
                     TMsgDlgType::mtError, true}}},
        TShellCase{"ReportJobThatThrowsIsExplainedAfterTheWindowCloses",
                   [](ShellMessagesTest& t) {
                       const TRef<TTestJob> job = MakeCounted<TTestJob>(QStringLiteral("Отчет"), 1);
                       job->Throws = true;
                       job->Finish = true;
                       t.FParts.WordReportGenerator = [job](QString&) { return TRef<IExecutorController>(job); };
                       t.Run(1);
                       EXPECT_TRUE(job->Returned);
                       EXPECT_FALSE(t.FWindow.isVisible());
                   },
                   {{QStringLiteral("Не удалось сформировать отчет: the job failed"), TMsgDlgType::mtError, true}}},
        TShellCase{"FailedSaveShowsTheSaversReason",
                   [](ShellMessagesTest& t) {
                       QDir(t.FFiles.path()).mkdir(QStringLiteral("locked"));
                       t.Edit();
                       t.FDialogs->Choose(t.File(QStringLiteral("locked/p")), 1);
                       ASSERT_TRUE(t.FManager->SaveProjectAs());
                       t.Edit();
                       const TReadOnlyFolder readOnly(t.File(QStringLiteral("locked")));
                       if (!readOnly.Holds())
                           GTEST_SKIP() << "the folder cannot be made read-only here";
                       EXPECT_FALSE(t.FManager->SaveProject());
                   },
                   {{QStringLiteral("Ошибка сохранения проекта: Не удалось сохранить файл «p.tlux»: "),
                     TMsgDlgType::mtError, true}}},
        TShellCase{
            "NoToOverwritingIsACancel",
            [](ShellMessagesTest& t) {
                QFile file(t.File(QStringLiteral("a.tlux")));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.close();
                t.Edit();
                t.FDialogs->Choose(t.File(QStringLiteral("a")), 1);
                t.FPresenter->Answers = {TModalResult::mrNo};
                EXPECT_FALSE(t.FManager->SaveProject());
                EXPECT_EQ(QFileInfo(file.fileName()).size(), 0);
            },
            {{QStringLiteral("Внимание!\rПроект с таким именем уже существует."), TMsgDlgType::mtConfirmation, false}}},
        TShellCase{"UnmadeWorkingFolderIsShownOnceAndTheSaveGoesOnWithoutPreviews",
                   [](ShellMessagesTest& t) {
                       QTemporaryDir current;
                       const TCurrentFolder inCurrent(current.path());
                       {
                           const TReadOnlyFolder readOnly(t.FPaths->FullPathSettingsDir());
                           if (!readOnly.Holds())
                               GTEST_SKIP() << "the folder cannot be made read-only here";
                           t.FManager->NewProject();
                           t.FManager->NewProject();
                           EXPECT_EQ(t.Project()->GetTempDir(), QString());
                           t.Edit();
                           t.FDialogs->Choose(t.File(QStringLiteral("kept")), 1);
                           EXPECT_TRUE(t.FManager->SaveProject());
                       }
                       EXPECT_TRUE(QFileInfo::exists(t.File(QStringLiteral("kept.tlux"))));
                       EXPECT_EQ(QDir(current.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList())
                           << "nothing is written to the current folder";
                       t.FManager->NewProject();
                       EXPECT_TRUE(QFileInfo(t.Project()->GetTempDir()).isDir()) << "the next project tries again";
                   },
                   {{QStringLiteral("Не удалось создать рабочую папку проекта: "), TMsgDlgType::mtWarning, true}}},
        TShellCase{"IterationLimitKeepsTheResultsAndShowsTheCoresText",
                   [](ShellMessagesTest& t) {
                       t.BuildRaft();
                       t.Project()->GetSettings()->GetPlate()->SetPlateType(TPlateType::ptRigid);
                       t.Project()->GetSettings()->GetCalc()->SetNormEps(1e-30);
                       t.Run(3);
                       EXPECT_EQ(t.Results()->GetStatus(), ResultsStatusIterationLimit);
                       EXPECT_TRUE(t.Results()->IsValid());
                   },
                   {{QStringLiteral("Отсутствие сходимости: "), TMsgDlgType::mtWarning, true}}},
        TShellCase{
            "WarningsAreAQuestionWithTheQuestionIcon",
            [](ShellMessagesTest& t) {
                t.BuildRaft();
                t.Project()->GetModel()->GetLoads()->GetPointLoads()->CreatePointLoad(50, 50, 1e3, 0, 0);
                t.FPresenter->Answers = {TModalResult::mrNo};
                t.Run(3);
                EXPECT_FALSE(t.Results()->IsValid());
                ASSERT_FALSE(t.FPresenter->Requests.empty());
                EXPECT_EQ(t.FPresenter->Requests[0].Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
            },
            {{QString(), TMsgDlgType::mtConfirmation, true}}}),
    [](const testing::TestParamInfo<TShellCase>& info) { return std::string(info.param.Name); });
