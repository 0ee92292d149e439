// Speed of the root plan scene of libMirvane.so over a project of the core
// library and the real model painter, all three loaded from the program
// folder: the full render of a plan of 1 000 objects into a 1920 x 1080
// picture, the nearest of 10 000 boreholes under a pixel, and a box search
// over 10 000 boreholes.
#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Source/App/Unit_DllLoader.h"

#include "Common/Geometry/Classes.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct TLoaded
{
    TRef<IModelScene> Scene;
    TRef<IBasePainter> Painter;
    TRef<ITaluvoProject> Project;

    explicit TLoaded(int32_t width, int32_t height)
    {
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        TRef<IPlateScene> scene;
        CallFactory<TCreateModelScene>(QStringLiteral("Mirvane"), "CreateModelScene", OutParam(scene));
        CallFactory<TCreatePainter>(QStringLiteral("TaluvoGraphics"), "CreatePainter", OutParam(Painter), 0);
        CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(Project));
        Supports<IModelScene>(scene, Scene);
        Scene->SetGraph(Painter);
        Painter->SetBufferViewport(0, 0, width, height);
        Scene->SetProject(Project);
    }
    IModel& Model() { return *Project->GetModel(); }
};

TRef<IKVPolygonList> Square(double x, double y, double side)
{
    TRef<IKVPolygon> square = MakeCounted<TKVPolygon>();
    for (auto [px, py] : {std::pair{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}})
        square->GetPoints()->AddNew(px, py);
    TRef<IKVPolygonList> list = MakeCounted<TKVPolygonList>();
    list->Add(square);
    return list;
}

// 200 plates of 4 x 4 m in a 20 x 10 grid, 300 boreholes, 300 point loads
// and 200 line loads of 3 m with diagrams, over 100 x 50 m.
void BuildPlan(TLoaded& plan)
{
    plan.Project->BeginUpdate(true);
    IModel& model = plan.Model();
    for (int i = 0; i < 200; ++i)
        model.GetPlates()->CreatePlate(Square((i % 20) * 5, (i / 20) * 5, 4).get());
    for (int i = 0; i < 300; ++i)
        model.GetGeology()->GetBoreholes()->CreateBorehole(0.5 + (i % 30) * 3.3, 1 + (i / 30) * 4.9);
    for (int i = 0; i < 300; ++i)
        model.GetLoads()->GetPointLoads()->CreatePointLoad(2 + (i % 30) * 3.3, 2.5 + (i / 30) * 4.9, 1e5, 0, 0);
    for (int i = 0; i < 200; ++i) {
        const double x = (i % 20) * 5, y = (i / 20) * 5 + 0.5;
        model.GetLoads()->GetLinearLoads()->CreateLinearLoad(x, y, 10e3, 0, 0, x + 3, y + 1, -5e3, 0, 0);
    }
    plan.Project->EndUpdate();
}

// Argument 0: the captions hidden, to show what the 600 texts cost.
void BM_FullPlanRender1920x1080(benchmark::State& state)
{
    TLoaded plan(1920, 1080);
    BuildPlan(plan);
    const bool captions = state.range(0) != 0;
    for (TModelObjType kind : {TModelObjType::moBoreHole, TModelObjType::moPntLoad, TModelObjType::moLineLoad})
        plan.Scene->GetSettings()->SetObjectCaptionVisible(kind, captions);
    plan.Scene->Fit();
    for (auto _ : state)
        plan.Scene->ReBuildAndRender();
}
BENCHMARK(BM_FullPlanRender1920x1080)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// 10 000 boreholes in a 100 x 100 grid, 1 m apart.
void AddBoreholeGrid(TLoaded& plan)
{
    plan.Project->BeginUpdate(true);
    for (int i = 0; i < 10000; ++i)
        plan.Model().GetGeology()->GetBoreholes()->CreateBorehole(i % 100, i / 100);
    plan.Project->EndUpdate();
    plan.Scene->Fit();
}

void BM_FindNearestOf10000Boreholes(benchmark::State& state)
{
    TLoaded plan(1000, 1000);
    AddBoreholeGrid(plan);
    int32_t xe = 0, ye = 0;
    plan.Scene->RealToScreen(50.2, 49.9, xe, ye);
    for (auto _ : state)
        benchmark::DoNotOptimize(plan.Scene->FindNearestObjID(xe, ye, TModelObjType::moBoreHole));
}
BENCHMARK(BM_FindNearestOf10000Boreholes)->Unit(benchmark::kMicrosecond);

void BM_BoxSearchOver10000Boreholes(benchmark::State& state)
{
    TLoaded plan(1000, 1000);
    AddBoreholeGrid(plan);
    TRef<IBoxSelectnSearcher> searcher = plan.Scene->GetBoxSelectnSearcher();
    for (auto _ : state) {
        searcher->SearchInBox(100, 100, 600, 600, true, TModelObjType::moBoreHole);
        benchmark::DoNotOptimize(searcher->GetFoundObjectsCount());
    }
    state.counters["found"] = searcher->GetFoundObjectsCount();
}
BENCHMARK(BM_BoxSearchOver10000Boreholes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Texts need a GUI application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TDllLoader::FreeInstance();
    return 0;
}
