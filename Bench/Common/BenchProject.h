// The benchmark raft (BenchRaft.h) as a project the calculation core runs:
// 1 m of concrete, meshed to about the element count given, the line loads
// edges of the mesh; and the counters of its results.
#pragma once

#include "Bench/Common/BenchRaft.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/TaluvoCore/Unit_Project.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace BenchRaft {

inline TRef<TTaluvoProject> MakeProject(TPlateType type, int32_t elements)
{
    auto p = MakeCounted<TTaluvoProject>();
    SetUpRaft(*p, type, elements);
    TRef<IPlate> raft = p->GetModel()->GetPlates()->GetItem(0);
    raft->SetE(30e9);
    raft->SetNu(0.2);
    raft->SetH(1.0);
    return p;
}

// The counters of a calculation: its nodes, the largest settlement, the
// compressed depth and the design resistance; its error where it failed.
inline void Report(benchmark::State& state, IResults* results)
{
    if (!results->IsValid() || results->GetSchemeCheck()->GetErrorCount() > 0) {
        state.SkipWithError(results->GetInfo()->GetReportText().toStdString().c_str());
        return;
    }
    TRef<IPlateSummary> summary = results->GetInfo()->GetPlateSummary(0, -1);
    state.counters["nodes"] = results->GetArea(0)->GetMesh()->GetNodeCount();
    state.counters["maxS_mm"] = summary->GetSettlementMax() * 1000;
    state.counters["maxHc_m"] = summary->GetHMax();
    TRef<IDesignResistance> r = results->GetPlateResult(0)->GetDesignResistance();
    state.counters["R_kPa"] = r ? r->GetR() / 1000 : NAN;
}

} // namespace BenchRaft
