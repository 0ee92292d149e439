// Speed of the cursor snapping and of the object selections over a large project:
// 10 000 objects (2 000 plates of 8 vertices, 4 000 boreholes, 2 000 point
// loads, 1 000 area loads, 1 000 line loads) and a DXF underlay of 20 000
// lines, on the plan scene of the plan-scene library drawn by the model
// painter (1920 x 1080 px showing 0..1000 m across), with the core library;
// all three loaded from the program folder. One SetCursorPos is one walk of
// every binder of the pool, all active, with a previous point set; the
// core's three snapping searches are measured alone as well.
#include "Bench/Editor/LargeProject.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/Editor/Unit_Binders.h"
#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_GridBinder.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_ModelScanners.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Geometry/Classes.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using EditorBench::BuildLargeProject;

struct TLargePlan
{
    TRef<IModelScene> Scene;
    TRef<IBasePainter> Painter;
    TRef<ITaluvoProject> Project;
    TSceneContainer Container;
    TProjectContainer Projects;
    std::unique_ptr<TCursorBinder> Binder;
    std::unique_ptr<TBindersPool> Pool;

    TLargePlan()
    {
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        TRef<IPlateScene> scene;
        CallFactory<TCreateModelScene>(QStringLiteral("Mirvane"), "CreateModelScene", OutParam(scene));
        CallFactory<TCreatePainter>(QStringLiteral("TaluvoGraphics"), "CreatePainter", OutParam(Painter), 0);
        CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(Project));
        Supports<IModelScene>(scene, Scene);
        QueryRef<ITaluvoPainter>(Painter)->SetDrawMode(0);
        Scene->SetGraph(Painter);
        Painter->SetBufferViewport(0, 0, 1920, 1080);
        Painter->SetRealRect(0, 0, 1000, 562.5);
        BuildLargeProject(*Project);
        Scene->SetProject(Project);
        Container.SetScene(Scene);
        Projects.SetProject(Project);
        Binder = std::make_unique<TCursorBinder>(&Container);
        Pool = std::make_unique<TBindersPool>(&Container, &Projects, Binder.get());
        for (TBinder* binder : std::initializer_list<TBinder*>{Pool->GetGridBinder(), Pool->GetDXFBinder(),
                                                               Pool->GetModelDataBinder(), Pool->GetAngleStepBinder()})
            binder->SetActive(true);
        Binder->SetCrossOn(true);
        Binder->ConnectScene();
        Pool->InitializePrevPoint(500, 250);
    }
    ~TLargePlan()
    {
        Pool.reset();
        Binder.reset();
        Container.SetScene(nullptr);
        Projects.SetProject(nullptr);
        Scene = nullptr;
        Painter = nullptr;
        Project = nullptr;
        TDllLoader::FreeInstance();
    }
    QPoint Pixel(double x, double y)
    {
        int32_t xe = 0, ye = 0;
        Scene->RealToScreen(x, y, xe, ye);
        return {xe, ye};
    }
};

std::unique_ptr<TLargePlan>& PlanHolder()
{
    static std::unique_ptr<TLargePlan> plan;
    return plan;
}

// Built once, at the first benchmark.
TLargePlan& Plan()
{
    if (!PlanHolder())
        PlanHolder() = std::make_unique<TLargePlan>();
    return *PlanHolder();
}

// Argument 0: the cursor far from everything (above the objects); 1: on a
// plate vertex.
void BM_SetCursorPosOverALargeProject(benchmark::State& state)
{
    TLargePlan& plan = Plan();
    const QPoint p = state.range(0) ? plan.Pixel(14, 10) : plan.Pixel(700, 545);
    for (auto _ : state)
        plan.Binder->SetCursorPos(p.x(), p.y());
    double x, y;
    plan.Binder->GetGriddedCoords(x, y);
    state.counters["x"] = x;
    state.counters["y"] = y;
}
BENCHMARK(BM_SetCursorPosOverALargeProject)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Argument: 0 the model's vertex search, 1 its side search, 2 its alignment
// search; 3, 4, 5 the same over the underlay.
void BM_CoreSnappingSearch(benchmark::State& state)
{
    TLargePlan& plan = Plan();
    TRef<IModel> model = plan.Project->GetModel();
    TRef<ISubstrateList> underlay = plan.Project->GetAuxGeometry()->GetSubstrates();
    const TModelElemetSet kinds = DefaultModelElemetSet;
    double x = 333.3, y = 222.2, a = 0, b = 0, c = 0, d = 0;
    TRef<IInterface> found;
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(model->FindNearestVertex(kinds, x, y));
            break;
        case 1:
            benchmark::DoNotOptimize(model->FindSnapPoint(kinds, x, y, a, b, found));
            break;
        case 2:
            benchmark::DoNotOptimize(model->FindHorVertSnap(kinds, x, y, a, b, c, d));
            break;
        case 3:
            benchmark::DoNotOptimize(underlay->FindNearestVertex(x, y));
            break;
        case 4:
            benchmark::DoNotOptimize(underlay->FindSnapPoint(x, y, a, b, found));
            break;
        default:
            benchmark::DoNotOptimize(underlay->FindHorVertSnap(x, y, a, b, c, d));
            break;
        }
    }
}
BENCHMARK(BM_CoreSnappingSearch)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// The selection manager of the model over the large plan, every kind's
// scanner active.
struct TSelectionBench
{
    TInfroStructPack Pack;
    std::unique_ptr<Unit_ObjectSelections::TModelSelectionsMngr> Mngr;

    explicit TSelectionBench(TLargePlan& plan)
    {
        Pack.SetProjectContainer(&plan.Projects);
        Pack.SetMainSceneContainer(&plan.Container);
        Pack.SetCursorBinder(plan.Binder.get());
        Mngr = std::make_unique<Unit_ObjectSelections::TModelSelectionsMngr>(&Pack);
        Mngr->SetActiveScanners({TObjectType::otBoreHole, TObjectType::otPlate, TObjectType::otPntLoad,
                                 TObjectType::otPlgnLoad, TObjectType::otLineLoad, TObjectType::otJetField,
                                 TObjectType::otSubstrate, TObjectType::otPileField});
    }
    // The first count objects of a model list, selected.
    template <class TList> void SelectFirst(TList* list, TObjectType kind, int count)
    {
        Mngr->Clear();
        for (int i = 0; i < count && i < list->GetCount(); ++i)
            Mngr->GetModelScanerPool()->AddObjectSelection(list->GetItem(i)->GetID(), kind);
    }
};

// Argument 0: the cursor alternates between a plate vertex and empty
// ground (a highlighting made and dropped every time); 1: it stays on the
// plate vertex (the highlighting is already there).
void BM_HighlightUnderTheCursor(benchmark::State& state)
{
    TLargePlan& plan = Plan();
    TSelectionBench bench(plan);
    const QPoint on = plan.Pixel(14, 10), off = plan.Pixel(700, 545);
    bool flip = false;
    for (auto _ : state) {
        const QPoint p = state.range(0) == 0 && flip ? off : on;
        flip = !flip;
        benchmark::DoNotOptimize(bench.Mngr->TryHighLightSingleObject(p.x(), p.y()));
    }
}
BENCHMARK(BM_HighlightUnderTheCursor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BoxSelectionOverTheWholePlan(benchmark::State& state)
{
    TLargePlan& plan = Plan();
    TSelectionBench bench(plan);
    for (auto _ : state) {
        bench.Mngr->GetGrabRect()->Start(0, 0);
        bench.Mngr->GetGrabRect()->DragTo(1920, 1080);
        bench.Mngr->SelectObjectsInGrabRect();
    }
    state.counters["selected"] = bench.Mngr->GetObjSelectList()->Count();
}
BENCHMARK(BM_BoxSelectionOverTheWholePlan)->Unit(benchmark::kMillisecond);

// One drag step of one of 500 selected point loads; the others follow.
void BM_DragStepWith500Selected(benchmark::State& state)
{
    TLargePlan& plan = Plan();
    TSelectionBench bench(plan);
    TRef<IPointLoadList> loads = plan.Project->GetModel()->GetLoads()->GetPointLoads();
    bench.SelectFirst(loads.get(), TObjectType::otPntLoad, 500);
    TRef<IKVPoint> first = loads->GetItem(0)->GetPosition();
    const QPoint p = plan.Pixel(first->GetX(), first->GetY());
    if (!bench.Mngr->TryGrabObject(p.x(), p.y())) {
        state.SkipWithError("no grab");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        const int dx = (++step % 2) ? 3 : 0;
        benchmark::DoNotOptimize(bench.Mngr->TryDragTo(p.x() + dx, p.y()));
    }
    bench.Mngr->SkipDragging();
    state.counters["selected"] = bench.Mngr->GetObjSelectList()->GetSelectionsCount();
}
BENCHMARK(BM_DragStepWith500Selected)->Unit(benchmark::kMicrosecond);

void BM_CorrectAllMarkersOf500Plates(benchmark::State& state)
{
    TLargePlan& plan = Plan();
    TSelectionBench bench(plan);
    bench.SelectFirst(plan.Project->GetModel()->GetPlates().get(), TObjectType::otPlate, 500);
    plan.Painter->SetRealRect(0, 0, 500, 281.25);
    for (auto _ : state)
        bench.Mngr->GetObjSelectList()->CorrectAllMarkers();
    plan.Painter->SetRealRect(0, 0, 1000, 562.5);
    state.counters["selected"] = bench.Mngr->GetObjSelectList()->GetSelectionsCount();
}
BENCHMARK(BM_CorrectAllMarkersOf500Plates)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The plan is released before the libraries are unloaded.
    PlanHolder().reset();
    return 0;
}
