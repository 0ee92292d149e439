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

constexpr double X0 = 7'300'100, Y0 = 5'400'200; // survey coordinates
constexpr double Base = 147.5;                   // raft base level; mouths near 150

TRef<IKVPolygon> Rect(double x0, double y0, double x1, double y1)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
        polygon->GetPoints()->AddNew(X0 + x, Y0 + y);
    return polygon;
}

// The same geology and loads as the calculation-core benchmark's raft.
void AddGeology(IModel* model)
{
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

// The calculated raft, made once.
TProjectContainer& Raft()
{
    static TProjectContainer container;
    if (!container.Project()) {
        TRef<ITaluvoProject> project;
        CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project));
        TRef<ISettings> settings = project->GetSettings();
        settings->GetPlate()->SetPlateType(TPlateType::ptFlexible);
        settings->GetMesh()->SetMethod(TMeshMethod::mmApproxCountByPolygon);
        settings->GetMesh()->SetApproxCount(9'700);
        settings->GetMesh()->SetIsLinearLoadsChangeMesh(true);
        settings->GetFields()->SetViewZ(Base - 3);
        AddGeology(project->GetModel().get());
        AddRaft(project->GetModel().get());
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
