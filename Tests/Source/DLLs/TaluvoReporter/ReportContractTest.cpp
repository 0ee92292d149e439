// The job contract of both report generators, reached as the program
// reaches them: the library loaded by name and each factory export.
#include "Source/App/Unit_DllLoader.h"
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Lib.h"
#include "Tests/Common/Base/InterfaceRules.h"

#include "Family/Interfaces/Executor.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Name is both the test-name suffix and the key compared with "Excel". Export is the factory
// symbol, and JobName is the name the job must report.
struct TExport
{
    const char* Name;
    const char* Export;
    const char* JobName;
};

// One entry per generator; each TEST_P runs once per entry.
const TExport KExports[] = {{"Word", "CreateTaluvoReportWordGenerator", "Подготовка отчета"},
                            {"Excel", "CreateTaluvoReportExcelGenerator", "Генерация отчета Excel"}};

// Sets the program folder on each call so the loader finds the library in the build's bin folder.
// A failed factory call is a non-fatal failure that leaves the result null, so callers assert on
// it.
TRef<ITaluvoReportGenerator> Create(const char* exportName)
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    TRef<ITaluvoReportGenerator> generator;
    EXPECT_TRUE(
        CallFactory<TCreateTaluvoReportGenerator>(QStringLiteral("TaluvoReporter"), exportName, OutParam(generator)));
    return generator;
}

// Does not set the program folder itself; it relies on Create having run before it in the same
// test.
TRef<ITaluvoProject> Project()
{
    TRef<ITaluvoProject> project;
    EXPECT_TRUE(CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project)));
    return project;
}

// Each test points XDG_DATA_HOME at its own temporary folder, so a written report lands there and
// can be checked by path prefix.
class ReportContractTest : public testing::TestWithParam<TExport>
{
protected:
    // Runs after DataHome is constructed, so the path already exists when it is put into the
    // environment.
    void SetUp() override { qputenv("XDG_DATA_HOME", DataHome.path().toUtf8()); }
    QTemporaryDir DataHome;
};

TEST_P(ReportContractTest, ExportGivesAGeneratorThatIsAJobWithOneNameLine)
{
    const TRef<ITaluvoReportGenerator> generator = Create(GetParam().Export);
    ASSERT_TRUE(generator);
    const TRef<IExecutorController> job = QueryRef<IExecutorController>(generator);
    ASSERT_TRUE(job);
    EXPECT_TRUE(QueryRef<IReportDocument>(generator));
    EXPECT_EQ(job->GetName(), QString::fromUtf8(GetParam().JobName));
    EXPECT_EQ(job->GetNameLineCount(), 1);
    // A fresh generator has no project until SetProject.
    EXPECT_FALSE(generator->GetProject());
    const TRef<ITaluvoProject> project = Project();
    generator->SetProject(project);
    EXPECT_EQ(generator->GetProject(), project);
    generator->SetGraphics(nullptr); // accepted by both; the Excel report never uses it
    EXPECT_EQ(generator->GetProject(), project);
}

// Execute runs on a worker while this thread reads progress and name, as a progress display would.
TEST_P(ReportContractTest, ExecuteOnAWorkerWhileTheMainThreadPollsProgressAndName)
{
    const TRef<ITaluvoReportGenerator> generator = Create(GetParam().Export);
    ASSERT_TRUE(generator);
    const TRef<IExecutorController> job = QueryRef<IExecutorController>(generator);
    const TRef<ITaluvoProject> project = Project();
    generator->SetProject(project);
    std::atomic<bool> done{false};
    // Captures job and done by reference; join below runs before either leaves scope.
    std::thread worker([&] {
        job->Execute();
        done.store(true);
    });
    double last = 0;
    bool decreased = false;
    // Polls about once a millisecond. If Execute ends before the first poll, the loop body never
    // runs and decreased stays false.
    while (!done.load()) {
        const double progress = job->GetProgressStage();
        // Sticky: a single drop anywhere during the run, e.g. 0.4 then 0.3, fails the test even if
        // progress rises again.
        decreased = decreased || progress < last;
        last = progress;
        EXPECT_EQ(job->GetName(), QString::fromUtf8(GetParam().JobName));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    EXPECT_FALSE(decreased);
    EXPECT_FALSE(job->IsUnfinished());
    // An empty project: the Word report is its title page, the Excel report has no node.
    const TRef<IReportDocument> document = QueryRef<IReportDocument>(generator);
    // For an empty project the Word generator still writes a file and the Excel one writes none,
    // so an empty name is expected exactly for "Excel".
    EXPECT_EQ(document->GetFileName().isEmpty(), QLatin1String(GetParam().Name) == QLatin1String("Excel"));
    if (!document->GetFileName().isEmpty()) {
        // The file lies under the data home that SetUp redirected.
        EXPECT_TRUE(document->GetFileName().startsWith(DataHome.path()));
    }
}

// The lambda names each instance after TExport::Name, giving test names ending in /Word and
// /Excel.
INSTANTIATE_TEST_SUITE_P(Generators, ReportContractTest, testing::ValuesIn(KExports),
                         [](const testing::TestParamInfo<TExport>& info) { return std::string(info.param.Name); });

// Each case gives a label, a factory lambda and the three interfaces probed on the generator it
// makes.
INSTANTIATE_TEST_SUITE_P(
    ReportGenerators, InterfaceRules,
    testing::Values(
        InterfaceRulesCase{"Word",
                           [] { return TRef<IInterface>(Create("CreateTaluvoReportWordGenerator")); },
                           {Probe<ITaluvoReportGenerator>(), Probe<IExecutorController>(), Probe<IReportDocument>()}},
        InterfaceRulesCase{"Excel",
                           [] { return TRef<IInterface>(Create("CreateTaluvoReportExcelGenerator")); },
                           {Probe<ITaluvoReportGenerator>(), Probe<IExecutorController>(), Probe<IReportDocument>()}}),
    [](const testing::TestParamInfo<InterfaceRulesCase>& info) { return info.param.Name; });

// Terminate before any run is expected to change nothing. Execute without a project leaves
// progress at 0, the job finished and no file name.
TEST(ExcelReportJobTest, ProgressIsZeroAndFinishedOutsideTheRunAndAStopOutsideItIsIgnored)
{
    const TRef<ITaluvoReportGenerator> generator = Create("CreateTaluvoReportExcelGenerator");
    const TRef<IExecutorController> job = QueryRef<IExecutorController>(generator);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->GetProgressStage(), 0.0);
    EXPECT_FALSE(job->IsUnfinished());
    job->Terminate();
    EXPECT_FALSE(generator->IsValid()); // no project
    job->Execute();
    EXPECT_EQ(job->GetProgressStage(), 0.0);
    EXPECT_FALSE(job->IsUnfinished());
    EXPECT_TRUE(QueryRef<IReportDocument>(generator)->GetFileName().isEmpty());
}

// The Word job counts as unfinished before any run and stays so after a stop with a project set.
TEST(WordReportJobTest, UnfinishedUntilItRanAndAfterAStop)
{
    const TRef<ITaluvoReportGenerator> generator = Create("CreateTaluvoReportWordGenerator");
    const TRef<IExecutorController> job = QueryRef<IExecutorController>(generator);
    ASSERT_TRUE(job);
    EXPECT_FALSE(generator->IsValid());
    EXPECT_TRUE(job->IsUnfinished()); // progress below 1
    generator->SetProject(Project());
    EXPECT_TRUE(generator->IsValid());
    job->Terminate();
    EXPECT_TRUE(job->IsUnfinished());
}

} // namespace
