// The calculation of a 60 x 40 m piled raft through the core's own
// interfaces: three boreholes of six layers with groundwater, the raft's
// pressure and two cores, and a regular field of 20 x 20 = 400 bored piles
// (0.6 m, 14 m long, 3 x 2 m apart) with the soil (piles and raft sharing
// the load, the pile tips loading the soil), on a rigid, a flexible and a
// finite-element raft; and the same raft on the conditional foundation of
// its piles. Goal: the whole calculation under 1.5 s on 8 cores.
#include "Bench/Common/BenchRaft.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/TaluvoCore/Unit_Project.h"

#include "Common/Geometry/Classes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

using BenchRaft::Base;
using BenchRaft::Rect;
using BenchRaft::X0;
using BenchRaft::Y0;

void AddGeology(IModel* model)
{
    // Fill, sand, loam, clay (aquitard), sandy loam, limestone: E, gamma,
    // gamma_sat, Poisson's ratio.
    const double soils[6][4] = {{8e6, 17e3, 19e3, 0.3},       {28e6, 18e3, 20e3, 0.3}, {14e6, 19e3, 20e3, 0.35},
                                {18e6, 19.5e3, 20.5e3, 0.42}, {22e6, 20e3, 21e3, 0.3}, {120e6, 23e3, 24e3, 0.25}};
    std::vector<TRef<ISoil>> list;
    for (const auto& s : soils) {
        list.push_back(model->GetGeology()->GetSoils()->AddSoil());
        list.back()->SetE(s[0]);
        list.back()->SetGamma(s[1]);
        list.back()->SetGammaSat(s[2]);
        list.back()->SetNu(s[3]);
    }
    struct THole
    {
        double X, Y, Mouth, H[6], Groundwater, Aquitard;
    };
    const THole holes[3] = {{-5, -8, 150.2, {1.5, 4.0, 6.5, 5.0, 9.0, 20}, 3.2, 12.0},
                            {68, -3, 149.6, {2.0, 3.0, 8.0, 4.0, 11.0, 20}, 2.8, 13.0},
                            {25, 50, 150.8, {1.0, 5.5, 5.0, 6.0, 7.0, 20}, 3.6, 11.5}};
    for (const THole& h : holes) {
        TRef<IBorehole> borehole = model->GetGeology()->GetBoreholes()->CreateBorehole(X0 + h.X, Y0 + h.Y);
        borehole->GetPosition()->SetZ(h.Mouth);
        for (int32_t i = 0; i < 6; ++i)
            borehole->GetSoilLayers()->AddLayer(list[static_cast<size_t>(i)], h.H[i]);
        borehole->GetWaterLayers()->AddLayer(h.Groundwater, h.Aquitard, NAN, NAN, 0);
    }
}

void AddRaft(IModel* model)
{
    TRef<IKVPolygonList> contour = MakeCounted<TKVPolygonList>();
    contour->AddCopyOf(Rect(0, 0, 60, 40).get(), false);
    TRef<IPlate> raft = model->GetPlates()->CreatePlate(contour.get());
    raft->SetDepth(Base);
    raft->SetE(30e9);
    raft->SetNu(0.2);
    raft->SetH(1.2);
    TRef<ILoadCollection> loads = model->GetLoads();
    loads->GetPlatePressures()->AddPressure(raft, 250e3);
    loads->GetAreaLoads()->CreateAreaLoad(Rect(10, 12, 18, 20).get(), 150e3, 0);
    loads->GetAreaLoads()->CreateAreaLoad(Rect(40, 20, 50, 30).get(), 150e3, 0);

    TRef<IJetField> piles = model->GetPileFields()->CreateRegularField();
    piles->GetContour()->Assign(Rect(0, 0, 60, 40).get());
    TRef<IJetFieldRegular> regular = QueryRef<IJetFieldRegular>(piles);
    regular->SetScheme(JetSchemeRectangle);
    regular->SetStep(3);
    regular->SetStep2(2);
    regular->GetOrigin()->SetX(X0 + 1.5);
    regular->GetOrigin()->SetY(Y0 + 1);
    piles->SetDepth(Base);
    piles->SetLength(14);
    piles->GetJetSoil(0)->SetD(0.6);
    piles->GetJetSoil(0)->SetE(30e9);
}

TRef<TTaluvoProject> MakeProject(TPlateType type, int32_t elements, TPileCalcMethod method)
{
    auto p = MakeCounted<TTaluvoProject>();
    TRef<ISettings> settings = p->GetSettings();
    settings->GetPlate()->SetPlateType(type);
    settings->GetMesh()->SetMethod(TMeshMethod::mmApproxCountByPolygon);
    settings->GetMesh()->SetApproxCount(elements);
    settings->GetModel()->SetPileCalcMethod(method);
    AddGeology(p->GetModel().get());
    AddRaft(p->GetModel().get());
    return p;
}

// The raft (range 0: 0 rigid, 1 flexible, 2 finite-element) with the
// element count of range 1, the thread count of range 2 (0: all cores) and
// the pile method of range 3 (its ordinal).
void BM_PiledRaftCalculation(benchmark::State& state)
{
    const TPlateType types[3] = {TPlateType::ptRigid, TPlateType::ptFlexible, TPlateType::ptFiniteElement};
    TRef<TTaluvoProject> project = MakeProject(types[state.range(0)], static_cast<int32_t>(state.range(1)),
                                               static_cast<TPileCalcMethod>(state.range(3)));
    project->GetCalculatorObject()->SetThreadCount(static_cast<int32_t>(state.range(2)));
    TRef<ICalculator> calculator = project->GetCalculator();
    for (auto _ : state) {
        calculator->PrepareScheme();
        calculator->Execute();
    }
    TRef<IResults> results = project->GetResults();
    if (!results->IsValid()) {
        state.SkipWithError(results->GetInfo()->GetReportText().toStdString().c_str());
        return;
    }
    TRef<IPlateSummary> summary = results->GetInfo()->GetPlateSummary(0, -1);
    state.counters["nodes"] = results->GetArea(0)->GetMesh()->GetNodeCount();
    state.counters["piles"] = results->GetPileCount();
    state.counters["maxS_mm"] = summary->GetSettlementMax() * 1000;
    const TLPoint* points = nullptr;
    const double *diameters = nullptr, *sides = nullptr, *forces = nullptr;
    int32_t count = 0;
    if (results->GetInfo()->GetIterations()->GetPileField(-1, 2, points, diameters, sides, forces, count))
        state.counters["pileShare"] = std::accumulate(forces, forces + count, 0.0) / summary->GetForce();
    const QString text = results->GetInfo()->GetReportText();
    const qsizetype at = text.indexOf(QStringLiteral("за "));
    state.counters["iterations"] = at >= 0 ? text.mid(at + 3).section(QLatin1Char(' '), 0, 0).toDouble() : NAN;
    state.counters["status"] = results->GetStatus();
}
BENCHMARK(BM_PiledRaftCalculation)
    ->ArgsProduct({{0, 1, 2}, {400, 2000}, {0}, {static_cast<int64_t>(TPileCalcMethod::pcmPile)}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_PiledRaftCalculation)
    ->ArgsProduct({{0, 1, 2}, {2000}, {0}, {static_cast<int64_t>(TPileCalcMethod::pcmConditionalFoundation)}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
