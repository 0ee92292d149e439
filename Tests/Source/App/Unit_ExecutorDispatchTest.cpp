// The application's job kinds under the real progress window: the
// calculation over the real core (scheme errors, warnings answered No, a
// small raft, a stopped large model; the results display refreshed once on
// each path) and the report jobs with their written documents.
#include "Source/App/Unit_ExecutorDispatch.h"

#include "Tests/Family/TaluvoCore/CalculationTestModel.h"
#include "Tests/Source/App/AppTestDoubles.h"
#include "Tests/Source/App/JobTestDoubles.h"

#include "Source/App/Unit_AppInfoProvider.h"
#include "Source/App/Unit_Messager.h"
#include "Source/App/Unit_ProcessControlForm.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/TaluvoCore/Unit_Project.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

class ExecutorDispatchTest : public testing::Test
{
protected:
    ExecutorDispatchTest()
    {
        FContainer.SetProject(FProject);
        FParts.ProjectContainer = &FContainer;
        FParts.Messager = &FMessager;
        FParts.ProgressWindow = &FWindow;
        FParts.RefreshResults = [this] { ++FRefreshes; };
        FParts.OpenDocument = [this](const QUrl& url) {
            FOpened << url;
            return true;
        };
    }
    ~ExecutorDispatchTest() override { FContainer.SetProject(nullptr); }

    void Run(uint8_t kind) { TExecutorDispatch(FParts).RunExecutor(kind); }
    TRef<IResults> Results() const { return FProject->GetResults(); }
    QString ReportText() const { return Results()->GetInfo()->GetReportText(); }
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const TMessageBoxRequest& request : FPresenter->Requests)
            texts << request.Text;
        return texts;
    }
    // Sand under a 10 m square raft.
    void BuildRaft()
    {
        const TRef<ISoil> sand = FModel.AddSoil(20e6, 18e3);
        FModel.AddBorehole(-20, -20, 0, {{sand, 30}});
        FModel.AddPlate(0, 0, 10, 10, -2, 100e3);
    }

    TRef<TTaluvoProject> FProject = MakeCounted<TTaluvoProject>();
    TCalculationTestModel FModel{FProject};
    TProjectContainer FContainer;
    TTaluvoInfoProvider FInfo;
    TScriptedPresenter* FPresenter = new TScriptedPresenter;
    TMessager FMessager{&FInfo, std::unique_ptr<IMessagePresenter>(FPresenter)};
    TfrmProcessControl FWindow;
    TExecutorDispatchParts FParts;
    int FRefreshes = 0;
    QList<QUrl> FOpened;
};

TEST_F(ExecutorDispatchTest, AnEmptyProjectShowsTheErrorsAndRunsNothing)
{
    Run(3);
    ASSERT_EQ(FPresenter->Requests.size(), 1u);
    EXPECT_FALSE(ReportText().isEmpty());
    EXPECT_EQ(FPresenter->Requests[0].Text, TMessager::ScreenText(ReportText()));
    EXPECT_EQ(FPresenter->Requests[0].Buttons, TMsgDlgButtons{TMsgDlgBtn::mbOK});
    EXPECT_EQ(FWindow.TickCount(), 0);
    EXPECT_EQ(Results()->GetStatus(), ResultsStatusInvalid);
    EXPECT_EQ(FRefreshes, 1);
}

TEST_F(ExecutorDispatchTest, WarningsAnsweredNoRunNothing)
{
    BuildRaft();
    FProject->GetModel()->GetLoads()->GetPointLoads()->CreatePointLoad(50, 50, 1e3, 0, 0);
    FPresenter->Answers = {TModalResult::mrNo};
    Run(3);
    ASSERT_EQ(FPresenter->Requests.size(), 1u);
    // The warnings, then on a line of its own the question the buttons
    // answer, with the question's icon.
    const TMessageBoxRequest& question = FPresenter->Requests[0];
    const QString warnings = TMessager::ScreenText(Results()->GetInfo()->GetWarningsText()).trimmed();
    EXPECT_FALSE(warnings.isEmpty());
    EXPECT_EQ(question.Text, warnings + QStringLiteral("\nПродолжить расчет?")) << question.Text.toStdString();
    EXPECT_TRUE(question.HasIcon);
    EXPECT_EQ(question.DlgType, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(question.Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
    EXPECT_EQ(FWindow.TickCount(), 0);
    EXPECT_FALSE(Results()->IsValid());
    EXPECT_EQ(FRefreshes, 1);

    FPresenter->Answers = {TModalResult::mrYes};
    Run(3);
    EXPECT_EQ(Results()->GetStatus(), ResultsStatusCalculated);
    EXPECT_EQ(FRefreshes, 2);
}

TEST_F(ExecutorDispatchTest, ASmallRaftRunsUnderTheWindow)
{
    BuildRaft();
    Run(3);
    EXPECT_TRUE(MessageTexts().isEmpty()) << MessageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_GE(FWindow.TickCount(), 1);
    EXPECT_TRUE(Results()->IsValid());
    EXPECT_EQ(Results()->GetStatus(), ResultsStatusCalculated);
    EXPECT_FALSE(FProject->GetIsBusy());
    EXPECT_EQ(FRefreshes, 1);
}

TEST_F(ExecutorDispatchTest, StopOnALargeModelShowsTheResultsText)
{
    BuildRaft();
    FProject->GetSettings()->GetMesh()->SetApproxCount(20000);
    // Stop is pressed as soon as the progress window runs the job, however
    // fast the machine calculates.
    QTimer stopper;
    stopper.setInterval(5);
    QObject::connect(&stopper, &QTimer::timeout, [this, &stopper] {
        if (!FWindow.isVisible())
            return;
        stopper.stop();
        QTest::mouseClick(FWindow.btnStop(), Qt::LeftButton);
    });
    stopper.start();
    Run(3);
    EXPECT_EQ(Results()->GetStatus(), ResultsStatusStopped);
    EXPECT_FALSE(Results()->IsValid());
    EXPECT_EQ(MessageTexts(), QStringList{TMessager::ScreenText(ReportText())});
    EXPECT_EQ(FRefreshes, 1);
}

TEST_F(ExecutorDispatchTest, OtherKindsAndNoProjectDoNothing)
{
    BuildRaft();
    Run(0);
    Run(4);
    FContainer.SetProject(nullptr);
    Run(3);
    EXPECT_EQ(FWindow.TickCount(), 0);
    EXPECT_EQ(FRefreshes, 0);
    EXPECT_EQ(Results()->GetStatus(), ResultsStatusInvalid);
}

// ------------------------------------------------------------ reports

TEST_F(ExecutorDispatchTest, AWrittenReportIsOpenedAndAFailedOneExplained)
{
    const TRef<TTestReportJob> written =
        MakeCounted<TTestReportJob>(QStringLiteral("/tmp/reports/Отчет.docx"), QString());
    FParts.WordReportGenerator = [&](QString&) { return TRef<IExecutorController>(written); };
    Run(1);
    EXPECT_TRUE(written->Returned);
    EXPECT_EQ(FOpened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/reports/Отчет.docx"))});
    EXPECT_TRUE(FPresenter->Requests.empty());

    const QString reason = QStringLiteral("Не удалось записать отчет Excel.");
    const TRef<TTestReportJob> failed = MakeCounted<TTestReportJob>(QString(), reason);
    FParts.ExcelReportGenerator = [&](QString&) { return TRef<IExecutorController>(failed); };
    Run(2);
    EXPECT_TRUE(failed->Returned);
    EXPECT_EQ(FOpened.size(), 1);
    ASSERT_EQ(FPresenter->Requests.size(), 1u);
    EXPECT_EQ(FPresenter->Requests[0].Text, reason);
    EXPECT_EQ(FPresenter->Requests[0].DlgType, TMsgDlgType::mtError);
}

TEST_F(ExecutorDispatchTest, AReportJobWithoutADocumentOrWithoutAGeneratorIsLeftAlone)
{
    const TRef<TTestJob> plain = MakeCounted<TTestJob>(QStringLiteral("Подготовка отчета"), 1);
    plain->Finish = true;
    FParts.WordReportGenerator = [&](QString&) { return TRef<IExecutorController>(plain); };
    Run(1);
    EXPECT_TRUE(plain->Returned);
    const int ticks = FWindow.TickCount();
    Run(2);
    EXPECT_EQ(FWindow.TickCount(), ticks);
    EXPECT_TRUE(FOpened.isEmpty());
    EXPECT_TRUE(FPresenter->Requests.empty());
    EXPECT_EQ(FRefreshes, 0);
}
