// The two reports of the benchmark raft (60 x 40 m, about 5 100 mesh
// nodes), calculated once by the core library, made through
// libTaluvoReporter.so as the program makes them.
//
// Goals: the Word report with its five pictures (rendered by libOstrel.so
// and the real painters) written as a .docx under 3 s; the Excel report of
// a soil node of about 300 summation layers (a fine depth step) written as
// an .xlsx under 300 ms.
#include "Bench/Common/BenchRaft.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/DLLs/Ostrel/OstrelBase/Ostrina.h"
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Lib.h"

#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace BenchRaft;

// The raft; depthStep > 0 sets the summation's depth step (m).
TRef<ITaluvoProject> MakeRaft(double depthStep)
{
    TRef<ITaluvoProject> project;
    CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project));
    SetUpRaft(*project, TPlateType::ptFlexible, 9'700);
    if (depthStep > 0)
        project->GetSettings()->GetSoil()->GetLayerParams()->SetDh(depthStep);
    TRef<ICalculator> calculator = project->GetCalculator();
    calculator->PrepareScheme();
    calculator->Execute();
    return project;
}

TRef<ITaluvoProject>& Raft()
{
    static TRef<ITaluvoProject> project = MakeRaft(0);
    return project;
}

TRef<ITaluvoProject>& FineRaft()
{
    static TRef<ITaluvoProject> project = MakeRaft(0.05);
    return project;
}

TRef<ITaluvoReportGenerator> Generator(const char* exportName)
{
    TRef<ITaluvoReportGenerator> generator;
    CallFactory<TCreateTaluvoReportGenerator>(QStringLiteral("TaluvoReporter"), exportName, OutParam(generator));
    return generator;
}

// Runs the job; the file it wrote is removed again. False when none was.
bool RunAndRemove(ITaluvoReportGenerator* generator)
{
    QueryRef<IExecutorController>(generator)->Execute();
    const QString fileName = QueryRef<IReportDocument>(generator)->GetFileName();
    return !fileName.isEmpty() && QFile::remove(fileName);
}

// The report picture object as the Word report's controller sets it up.
TRef<IOstrelExt> Pictures(ITaluvoProject* project)
{
    TRef<IOstrelExt> ostrel;
    CallFactory<TCreateOstrina>(QStringLiteral("Ostrel"), "CreateOstrina", OutParam(ostrel));
    TRef<IBasePainter> plan, settlement;
    CallFactory<TCreatePainter>(QStringLiteral("TaluvoGraphics"), "CreatePainter", OutParam(plan), 0);
    CallFactory<TCreateSedimarkPainter>(QStringLiteral("SedimarkGraphics"), "CreateSedimarkPainter",
                                        OutParam(settlement));
    ostrel->SetProject(project);
    ostrel->SetTempDir(project->GetTempDir());
    ostrel->SetPlatePainter(QueryRef<ITaluvoPainter>(plan));
    ostrel->SetSettlementPainter(QueryRef<ISedimarkPainter>(settlement));
    return ostrel;
}

void BM_WordReport(benchmark::State& state)
{
    QTemporaryDir work;
    const TRef<ITaluvoProject> project = Raft();
    if (!project->GetResults()->IsValid()) {
        state.SkipWithError("the raft did not calculate");
        return;
    }
    project->SetTempDir(work.path());
    state.counters["nodes"] = project->GetResults()->GetArea(0)->GetMesh()->GetNodeCount();
    for (auto _ : state) {
        const TRef<ITaluvoReportGenerator> generator = Generator("CreateTaluvoReportWordGenerator");
        const TRef<IOstrelExt> pictures = Pictures(project.get());
        generator->SetProject(project);
        generator->SetGraphics(pictures);
        if (!RunAndRemove(generator.get()))
            state.SkipWithError("no report");
        pictures->SetProject(nullptr);
    }
}
BENCHMARK(BM_WordReport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The node of area 0 whose layer count is nearest 300.
int32_t NodeNear300(IResults* results, int32_t& layers)
{
    const TRef<IResultsSoilNodeList> nodes = results->GetArea(0)->GetSoilNodes();
    int32_t best = -1;
    layers = 0;
    for (int32_t i = 0; i < nodes->GetCount(); ++i)
        if (const TRef<ILayerwiseSummationNode> node = QueryRef<ILayerwiseSummationNode>(nodes->GetItem(i)))
            if (best < 0 || std::abs(node->GetLayerCount() - 300) < std::abs(layers - 300))
                best = i, layers = node->GetLayerCount();
    return best;
}

void BM_ExcelReport(benchmark::State& state)
{
    const TRef<ITaluvoProject> project = FineRaft();
    if (!project->GetResults()->IsValid()) {
        state.SkipWithError("the raft did not calculate");
        return;
    }
    int32_t layers = 0;
    const int32_t node = NodeNear300(project->GetResults().get(), layers);
    project->GetSettings()->GetDebug()->SetCurrAreaIndex(0);
    project->GetSettings()->GetDebug()->SetCurrNodeIndex(node);
    state.counters["layers"] = layers;
    for (auto _ : state) {
        const TRef<ITaluvoReportGenerator> generator = Generator("CreateTaluvoReportExcelGenerator");
        generator->SetProject(project);
        if (!RunAndRemove(generator.get()))
            state.SkipWithError("no report");
    }
}
BENCHMARK(BM_ExcelReport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Texts need a GUI application; no window is shown. The reports go to a
    // temporary data folder.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    QGuiApplication app(argc, argv);
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Raft() = nullptr;
    FineRaft() = nullptr;
    TDllLoader::FreeInstance();
    return 0;
}
