// The report pictures of the benchmark raft (60 x 40 m, about 5 100 mesh
// nodes), calculated once by the core library, through libOstrel.so and the
// real model painter, as the program and the Word report ask for them.
//
// Goals: the 1280 x 960 project preview (the settlement field with isolines
// over the plan, its legend, the BMP written) under 150 ms; each 1024 x 768
// PNG picture of the Word report (plan, plate settlement, pressure,
// compressible depth, formula) under 150 ms.
#include "Bench/Common/BenchRaft.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/DLLs/Ostrel/OstrelBase/Ostrina.h"

#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace BenchRaft;

TRef<ITaluvoProject>& Raft()
{
    static TRef<ITaluvoProject> project;
    if (!project) {
        CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project));
        SetUpRaft(*project, TPlateType::ptFlexible, 9'700);
        TRef<ICalculator> calculator = project->GetCalculator();
        calculator->PrepareScheme();
        calculator->Execute();
    }
    return project;
}

// A service object set up as the program sets it up.
TRef<IOstrelExt> Service(const QString& folder)
{
    TRef<IOstrelExt> ostrel;
    CallFactory<TCreateOstrina>(QStringLiteral("Ostrel"), "CreateOstrina", OutParam(ostrel));
    TRef<IBasePainter> painter;
    CallFactory<TCreatePainter>(QStringLiteral("TaluvoGraphics"), "CreatePainter", OutParam(painter), 0);
    ostrel->SetProject(Raft());
    ostrel->SetPlatePainter(QueryRef<ITaluvoPainter>(painter));
    ostrel->SetTempDir(folder);
    return ostrel;
}

bool CheckRaft(benchmark::State& state)
{
    TRef<IResults> results = Raft()->GetResults();
    if (!results->IsValid()) {
        state.SkipWithError("the raft did not calculate");
        return false;
    }
    state.counters["nodes"] = results->GetArea(0)->GetMesh()->GetNodeCount();
    return true;
}

// The preview before a save: a new service object, the field picture.
void BM_Preview1280x960(benchmark::State& state)
{
    if (!CheckRaft(state))
        return;
    QTemporaryDir folder;
    for (auto _ : state) {
        TRef<IOstrelExt> ostrel = Service(folder.path() + QLatin1Char('/'));
        ostrel->SetImageFileName(QStringLiteral("Preview1280x960.bmp"));
        TRef<IResultsFieldSettings> settings = ostrel->GetResultsFieldSettings();
        settings->SetImageSize(1280, 960);
        settings->SetAutoFit(true);
        settings->SetNeedDrawModel(true);
        settings->SetFieldType(TFieldType::gftSettlement);
        if (!ostrel->CreateImage(TImageType::itField))
            state.SkipWithError("no preview");
    }
}
BENCHMARK(BM_Preview1280x960)->Unit(benchmark::kMillisecond);

// One Word report picture: 0 plan, 1 plate settlement, 2 pressure, 3
// compressible depth, 4 the formula.
void BM_WordReportPicture(benchmark::State& state)
{
    if (!CheckRaft(state))
        return;
    QTemporaryDir folder;
    TRef<IOstrelExt> ostrel = Service(folder.path() + QLatin1Char('/'));
    ostrel->GetModelFieldSettings()->SetImageSize(1024, 768);
    ostrel->GetResultsFieldSettings()->SetImageSize(1024, 768);
    ostrel->GetModelFieldSettings()->SetAutoFit(true);
    ostrel->GetResultsFieldSettings()->SetAutoFit(true);
    const TFieldType fields[] = {TFieldType::gftPlateSettlement, TFieldType::gftPressure, TFieldType::gftHc};
    const auto kind = state.range(0);
    for (auto _ : state) {
        ostrel->SetImageFileName(QStringLiteral("rep_img.png"));
        bool created = false;
        if (kind == 0) {
            created = ostrel->CreateImage(TImageType::itModel);
        } else if (kind == 4) {
            created = ostrel->CreateImage(TImageType::itDesignRFormula);
        } else {
            ostrel->GetResultsFieldSettings()->SetFieldType(fields[kind - 1]);
            created = ostrel->CreateImage(TImageType::itField);
        }
        if (!created)
            state.SkipWithError("no picture");
    }
}
BENCHMARK(BM_WordReportPicture)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Texts need a GUI application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Raft() = nullptr;
    TDllLoader::FreeInstance();
    return 0;
}
