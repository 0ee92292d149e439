// The benchmark raft (60 x 40 m on three boreholes of six layered soils,
// its loads as in the other calculation benchmarks) meshed to about
// 100 000 nodes: the whole calculation (scheme check and job) on all cores
// as a flexible (range 0 = 0), a rigid (1) and a finite-element plate (2),
// and a finite-element plate of a thousand times the concrete's modulus
// (3), which must give the rigid plate's settlement. Goals on 8 cores:
// flexible within 1 s, rigid 4 s, finite-element 10 s, each within 2 GB
// resident at its peak.
//
// Counters: the nodes, the largest settlement, the peak resident memory of
// the calculation (the process's, its peak reset before the calculation;
// start_MB what it held then: run one argument alone for the plain figure),
// the iterations, the seconds the scheme (meshing) and the calculation
// took; for the near-rigid plate, its mean and largest
// settlement against the rigid plate's (per cent more).
#include "Bench/Common/BenchProject.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

using namespace BenchRaft;

constexpr int32_t Elements = 196'000; // about 100 000 nodes

// The process's resident memory (MB): now (VmRSS) or its peak since the
// last reset (VmHWM).
double ResidentMB(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024;
    return NAN;
}

// The peak reset to what the process holds now, the memory freed by the
// calculations before given back first.
void ResetPeakResident()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double Iterations(TTaluvoProject& project)
{
    const QString text = project.GetResults()->GetInfo()->GetReportText();
    const qsizetype at = text.indexOf(QStringLiteral("за "));
    return at >= 0 ? text.mid(at + 3).section(QLatin1Char(' '), 0, 0).toDouble() : NAN;
}

// The scheme's preparation (meshing above all) and the calculation, each
// timed (s).
struct TTimes
{
    double Scheme = 0, Calculation = 0;
};

TTimes Calculate(TTaluvoProject& project)
{
    using TClock = std::chrono::steady_clock;
    TRef<ICalculator> calculator = project.GetCalculator();
    const TClock::time_point start = TClock::now();
    calculator->PrepareScheme();
    const TClock::time_point prepared = TClock::now();
    calculator->Execute();
    return {std::chrono::duration<double>(prepared - start).count(),
            std::chrono::duration<double>(TClock::now() - prepared).count()};
}

void BM_LargeRaft(benchmark::State& state)
{
    const TPlateType types[] = {TPlateType::ptFlexible, TPlateType::ptRigid, TPlateType::ptFiniteElement,
                                TPlateType::ptFiniteElement};
    const bool nearRigid = state.range(0) == 3;
    TRef<TTaluvoProject> project = MakeProject(types[state.range(0)], Elements);
    if (nearRigid)
        project->GetModel()->GetPlates()->GetItem(0)->SetE(30e9 * 1000);
    project->GetCalculatorObject()->SetThreadCount(0);
    double peak = 0, start = 0;
    TTimes times;
    for (auto _ : state) {
        ResetPeakResident();
        start = ResidentMB("VmRSS");
        times = Calculate(*project);
        peak = ResidentMB("VmHWM");
    }
    Report(state, project->GetResults().get());
    state.counters["peak_MB"] = peak;
    state.counters["start_MB"] = start; // held before the calculation (in peak_MB too)
    state.counters["iterations"] = Iterations(*project);
    state.counters["scheme_s"] = times.Scheme;
    state.counters["calc_s"] = times.Calculation;
    if (nearRigid && project->GetResults()->IsValid()) {
        TRef<IPlateSummary> plate = project->GetResults()->GetInfo()->GetPlateSummary(0, -1);
        TRef<TTaluvoProject> rigid = MakeProject(TPlateType::ptRigid, Elements);
        rigid->GetCalculatorObject()->SetThreadCount(0);
        Calculate(*rigid);
        if (!rigid->GetResults()->IsValid())
            return;
        TRef<IPlateSummary> r = rigid->GetResults()->GetInfo()->GetPlateSummary(0, -1);
        state.counters["avgS_vs_rigid_pc"] = (plate->GetSpAvg() / r->GetSpAvg() - 1) * 100;
        state.counters["maxS_vs_rigid_pc"] = (plate->GetSettlementMax() / r->GetSettlementMax() - 1) * 100;
    }
}
BENCHMARK(BM_LargeRaft)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
