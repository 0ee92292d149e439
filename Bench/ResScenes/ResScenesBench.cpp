// The results display on the calculation-core benchmark's 60 x 40 m raft
// (three boreholes of six layers with groundwater, the raft's pressure, two
// area loads, four walls and six columns; about 5 100 mesh nodes),
// calculated once by the core library loaded from the program folder.
//
// Goal: switching between two built fields and repainting the plan with the
// field, its isolines and its legend into a 1280 x 960 picture through the
// real model painter takes under 16 ms. Also reported: the first build of
// the settlement data set and of a level-Z data set (one stress-calculator
// call per element corner), each with its first colouring.
#include "Bench/Common/BenchRaft.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/Panels/Unit_ResScenes.h"

#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include "Common/Geometry/Classes.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace BenchRaft;

// The calculated raft, made once.
TProjectContainer& Raft()
{
    static TProjectContainer container;
    if (!container.Project()) {
        TRef<ITaluvoProject> project;
        CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project));
        SetUpRaft(*project, TPlateType::ptFlexible, 9'700);
        project->GetSettings()->GetFields()->SetViewZ(Base - 3);
        TRef<ICalculator> calculator = project->GetCalculator();
        calculator->PrepareScheme();
        calculator->Execute();
        container.SetProject(project);
    }
    return container;
}

bool CheckRaft(benchmark::State& state)
{
    TRef<IResults> results = Raft().Project()->GetResults();
    if (!results->IsValid()) {
        state.SkipWithError("the raft did not calculate");
        return false;
    }
    state.counters["nodes"] = results->GetArea(0)->GetMesh()->GetNodeCount();
    state.counters["elements"] = results->GetArea(0)->GetMesh()->GetElementCount();
    return true;
}

// Switching between the settlement and the soil pressure, both built, and
// the whole render of the field scene as the plan's root would run it.
void BM_SwitchFieldAndRepaint(benchmark::State& state)
{
    if (!CheckRaft(state))
        return;
    TRef<IBasePainter> painter;
    CallFactory<TCreatePainter>(QStringLiteral("TaluvoGraphics"), "CreatePainter", OutParam(painter), 0);
    painter->SetBufferViewport(0, 0, 1280, 960);
    painter->SetRealRect(X0 - 5, Y0 - 10, X0 + 85, Y0 + 50);
    TResFieldSceneSettings holder(&Raft());
    holder.Clear();
    auto scene = MakeCounted<TResFieldScene>(&holder, nullptr);
    scene->SetGraph(painter);
    const TResFieldDataType fields[2] = {TResFieldDataType::fdtSettlement, TResFieldDataType::fdtSzp};
    for (TResFieldDataType type : fields) {
        holder.SetResFieldDataType(type);
        scene->ReBuildAndRender();
    }
    int64_t lines = 0;
    size_t next = 0;
    for (auto _ : state) {
        holder.SetResFieldDataType(fields[next]);
        next = 1 - next;
        scene->ReBuildAndRender();
        lines += holder.Field2DDataManager()->GetCurrOutputData()->GetLineCount();
    }
    scene->SetGraph(nullptr);
    if (scene->GetLastRenderOutcome().Failed)
        state.SkipWithError(scene->GetLastRenderOutcome().Error.toStdString().c_str());
    state.counters["isolines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SwitchFieldAndRepaint)->Unit(benchmark::kMillisecond);

// The first build of a data set after a Clear, and its first colouring.
void BM_FirstBuild(benchmark::State& state)
{
    if (!CheckRaft(state))
        return;
    const auto type = static_cast<TResFieldDataType>(state.range(0));
    TResFieldSceneSettings holder(&Raft());
    for (auto _ : state) {
        holder.Clear();
        holder.SetResFieldDataType(type);
        benchmark::DoNotOptimize(holder.Field2DDataManager()->GetCurrOutputData());
    }
    state.SetLabel(holder.Field2DDataManager()->GetSourceDatas()->GetItem(0)->GetTitle().toStdString());
}
BENCHMARK(BM_FirstBuild)
    ->Arg(static_cast<int>(TResFieldDataType::fdtSettlement))
    ->Arg(static_cast<int>(TResFieldDataType::fdtSigZ))
    ->Unit(benchmark::kMillisecond);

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
    Raft().SetProject(nullptr);
    TDllLoader::FreeInstance();
    return 0;
}
