// The calculation of a 60 x 40 m flexible raft through the core's own
// interfaces, as the program runs it: three boreholes of six layers with
// groundwater and an aquitard, the raft's pressure, two cores, four walls
// and six columns, a mesh of about 5 000 nodes (the loads are edges of the
// mesh), the SP 22 layer-wise summation at every node and the results with
// their layer tables. Goal: under 1 s on 8 cores. Also on one thread, and
// the scheme check (mesh and soil columns) alone; and the same raft as a
// rigid and as a finite-element plate, whose iterations load the soil with
// the contact pressure of every node's cell.
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/TaluvoCore/Unit_Project.h"

#include "Common/Geometry/Classes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double X0 = 7'300'100, Y0 = 5'400'200; // survey coordinates
constexpr double Base = 147.5;                   // raft base level; mouths near 150

TRef<IKVPolygon> Rect(double x0, double y0, double x1, double y1)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
        polygon->GetPoints()->AddNew(X0 + x, Y0 + y);
    return polygon;
}

void AddGeology(IModel* model)
{
    // Fill, sand, loam, clay (aquitard), sandy loam, limestone: E, gamma,
    // gamma_sat, and the design resistance's phi (degrees), c and IL.
    const double soils[6][6] = {{8e6, 17e3, 19e3, 20, 5e3, NAN},    {28e6, 18e3, 20e3, 32, 1e3, NAN},
                                {14e6, 19e3, 20e3, 20, 22e3, 0.35}, {18e6, 19.5e3, 20.5e3, 16, 40e3, 0.2},
                                {22e6, 20e3, 21e3, 26, 12e3, 0.1},  {120e6, 23e3, 24e3, 40, 100e3, NAN}};
    const char* names[6] = {"Насыпной грунт", "Песок средней крупности", "Суглинок", "Глина", "Супесь", "Известняк"};
    std::vector<TRef<ISoil>> list;
    for (int32_t i = 0; i < 6; ++i) {
        const double* s = soils[i];
        list.push_back(model->GetGeology()->GetSoils()->AddSoil());
        list.back()->SetName(QString::fromUtf8(names[i]));
        list.back()->SetE(s[0]);
        list.back()->SetGamma(s[1]);
        list.back()->SetGammaSat(s[2]);
        list.back()->SetPhi(s[3] * std::numbers::pi / 180);
        list.back()->SetC(s[4]);
        list.back()->SetIL(s[5]);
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
            borehole->GetSoilLayers()->AddLayer(list[i], h.H[i]);
        borehole->GetWaterLayers()->AddLayer(h.Groundwater, h.Aquitard, NAN, NAN, 0);
    }
}

void AddRaft(IModel* model)
{
    TRef<IKVPolygonList> contour = MakeCounted<TKVPolygonList>();
    contour->AddCopyOf(Rect(0, 0, 60, 40).get(), false);
    TRef<IPlate> raft = model->GetPlates()->CreatePlate(contour.get());
    raft->SetDepth(Base);
    TRef<ILoadCollection> loads = model->GetLoads();
    loads->GetPlatePressures()->AddPressure(raft, 120e3);
    loads->GetAreaLoads()->CreateAreaLoad(Rect(10, 12, 18, 20).get(), 90e3, 0);
    loads->GetAreaLoads()->CreateAreaLoad(Rect(40, 20, 50, 30).get(), 90e3, 0);
    for (const double y : {2.0, 38.0})
        loads->GetLinearLoads()->CreateLinearLoad(X0 + 2, Y0 + y, 60e3, 0, 0, X0 + 58, Y0 + y, 60e3, 0, 0);
    for (const double x : {2.0, 58.0})
        loads->GetLinearLoads()->CreateLinearLoad(X0 + x, Y0 + 2, 60e3, 0, 0, X0 + x, Y0 + 38, 80e3, 0, 0);
    for (const double x : {15.3, 30.3, 45.3})
        for (const double y : {10.1, 29.9})
            loads->GetPointLoads()->CreatePointLoad(X0 + x, Y0 + y, 1.8e6, 0, 0);
}

TRef<TTaluvoProject> MakeProject(TPlateType type, int32_t elements)
{
    auto p = MakeCounted<TTaluvoProject>();
    TRef<ISettings> settings = p->GetSettings();
    settings->GetPlate()->SetPlateType(type);
    settings->GetMesh()->SetMethod(TMeshMethod::mmApproxCountByPolygon);
    settings->GetMesh()->SetApproxCount(elements);
    settings->GetMesh()->SetIsLinearLoadsChangeMesh(true);
    AddGeology(p->GetModel().get());
    AddRaft(p->GetModel().get());
    TRef<IPlate> raft = p->GetModel()->GetPlates()->GetItem(0);
    raft->SetE(30e9);
    raft->SetNu(0.2);
    raft->SetH(1.0);
    return p;
}

TRef<TTaluvoProject> Project()
{
    static const TRef<TTaluvoProject> project = MakeProject(TPlateType::ptFlexible, 9'700);
    return project;
}

void Report(benchmark::State& state, IResults* results)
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

} // namespace

BENCHMARK_MAIN();
