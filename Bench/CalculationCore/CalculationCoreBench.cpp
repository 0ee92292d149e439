// The calculation of a 60 x 40 m flexible raft through the core's own
// interfaces, as the program runs it: three boreholes of six layers with
// groundwater and an aquitard, the raft's pressure, two cores, four walls
// and six columns, a mesh of about 5 000 nodes (the loads are edges of the
// mesh), the SP 22 layer-wise summation at every node and the results with
// their layer tables. Goal: under 1 s on 8 cores. Also on one thread, and
// the scheme check (mesh and soil columns) alone; and the same raft as a
// rigid and as a finite-element plate, whose iterations load the soil with
// the contact pressure of every node's cell; and those with every
// iteration saved.
#include "Bench/Common/BenchProject.h"

#include "Common/Geometry/Classes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace BenchRaft;

TRef<TTaluvoProject> Project()
{
    static const TRef<TTaluvoProject> project = MakeProject(TPlateType::ptFlexible, 9'700);
    return project;
}

// The whole calculation (scheme check and job) with the thread count of
// the argument (0: all cores).
void BM_CoreCalculation(benchmark::State& state)
{
    TRef<TTaluvoProject> project = Project();
    project->GetCalculatorObject()->SetThreadCount(static_cast<int32_t>(state.range(0)));
    TRef<ICalculator> calculator = project->GetCalculator();
    for (auto _ : state) {
        calculator->PrepareScheme();
        calculator->Execute();
    }
    Report(state, project->GetResults().get());
}
BENCHMARK(BM_CoreCalculation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The job alone on a scheme prepared once.
void BM_CoreExecute(benchmark::State& state)
{
    TRef<TTaluvoProject> project = Project();
    project->GetCalculatorObject()->SetThreadCount(static_cast<int32_t>(state.range(0)));
    TRef<ICalculator> calculator = project->GetCalculator();
    calculator->PrepareScheme();
    for (auto _ : state)
        calculator->Execute();
    Report(state, project->GetResults().get());
}
BENCHMARK(BM_CoreExecute)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scheme check: the model read, meshed and given its soil columns.
void BM_CoreSchemeCheck(benchmark::State& state)
{
    TRef<ICalculator> calculator = Project()->GetCalculator();
    for (auto _ : state)
        calculator->PrepareScheme();
    if (Project()->GetResults()->GetSchemeCheck()->GetErrorCount() > 0)
        state.SkipWithError("the scheme check failed");
}
BENCHMARK(BM_CoreSchemeCheck)->Unit(benchmark::kMillisecond);

// The raft as a rigid plate (range 0 = 0) or a finite-element plate (1 m
// of concrete), iterations included, with the element count of range 1
// and the thread count of range 2 (0: all cores).
void BM_CorePlateCalculation(benchmark::State& state)
{
    const TPlateType type = state.range(0) == 0 ? TPlateType::ptRigid : TPlateType::ptFiniteElement;
    TRef<TTaluvoProject> project = MakeProject(type, static_cast<int32_t>(state.range(1)));
    project->GetCalculatorObject()->SetThreadCount(static_cast<int32_t>(state.range(2)));
    TRef<ICalculator> calculator = project->GetCalculator();
    for (auto _ : state) {
        calculator->PrepareScheme();
        calculator->Execute();
    }
    Report(state, project->GetResults().get());
    const QString text = project->GetResults()->GetInfo()->GetReportText();
    const qsizetype at = text.indexOf(QStringLiteral("за "));
    state.counters["iterations"] = at >= 0 ? text.mid(at + 3).section(QLatin1Char(' '), 0, 0).toDouble() : NAN;
}
BENCHMARK(BM_CorePlateCalculation)
    ->ArgsProduct({{0, 1}, {1000, 9'700}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

template <typename T> double Bytes(const std::vector<T>& values)
{
    return static_cast<double>(values.capacity() * sizeof(T));
}

// The memory the values of one iteration hold.
double Bytes(const TAreaValues& v)
{
    double bytes = 0;
    for (const std::vector<double>* values :
         {&v.Pressure, &v.SoilPressure, &v.SoilSettlement, &v.Hc, &v.CoSR, &v.Gradient, &v.PlateSettlement,
          &v.PlateGradient, &v.RotationX, &v.RotationY, &v.Punching, &v.Compression, &v.JetStress, &v.SoilBetweenJets})
        bytes += Bytes(*values);
    for (const std::vector<double>& values : v.PlateElementValues)
        bytes += Bytes(values);
    return bytes;
}

// The raft as a rigid plate (range 0 = 0) or a finite-element plate (1)
// with every iteration saved (range 1 = 1) or not (0), run to the
// iteration limit (a tolerance no iteration meets), on all cores.
// Counters: the iterations stored and the memory their values hold.
void BM_CoreSavedIterations(benchmark::State& state)
{
    const TPlateType type = state.range(0) == 0 ? TPlateType::ptRigid : TPlateType::ptFiniteElement;
    TRef<TTaluvoProject> project = MakeProject(type, 9'700);
    project->GetSettings()->GetDebug()->SetIsSaveIterations(state.range(1) != 0);
    project->GetSettings()->GetCalc()->SetNormEps(1e-9);
    TRef<ICalculator> calculator = project->GetCalculator();
    for (auto _ : state) {
        calculator->PrepareScheme();
        calculator->Execute();
    }
    Report(state, project->GetResults().get());
    const std::shared_ptr<const TResultsData> data = dynamic_cast<TResults&>(*project->GetResults()).Data();
    double bytes = 0;
    for (const TIterationValues& iteration : data->Iterations) {
        for (const TAreaValues& area : iteration.Areas)
            bytes += Bytes(area);
        bytes += Bytes(iteration.Summaries) + Bytes(iteration.Piles);
    }
    for (const TAreaResult& area : data->Areas)
        bytes += Bytes(area);
    state.counters["stored"] = project->GetResults()->GetInfo()->GetIterations()->GetIterationCount();
    state.counters["stored_MB"] = bytes / 1e6;
}
BENCHMARK(BM_CoreSavedIterations)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
