// Speed of drawing a plate as the window feeds the editor (see
// EditedPlan.h), with 50 vertices of the plate already placed: a mouse move,
// and the closing click.
#include "Bench/Editor/EditedPlan.h"
#include "Source/Editor/Unit_CreatorEventHandlers.h"
#include "Source/Editor/Unit_ModelScanners.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int KVertices = 50;
// The contour: a circle of 40 m about the middle of the project.
constexpr double KCx = 500, KCy = 250, KRadius = 40;

struct TDrawingPlan : EditorBench::TEditedPlan
{
    TDrawingPlan() { Editor->ModelEditor()->ActivateState(TMdlEditorStateType::esPlate); }
    TPolygonObjCreatorEventHandler& Creator()
    {
        TEditorState* state = Editor->ModelEditor()->GetState(TMdlEditorStateType::esPlate);
        return static_cast<TPolygonObjCreatorEventHandler&>(*state->GetStateHandler());
    }
    // The 50 vertices of the circle, typed as the coordinate panel sends
    // them (a click there could pick an object of the project instead).
    void PlaceVertices()
    {
        auto* bus = static_cast<TObjDataCommunicator*>(
            Editor->ModelEditor()->GetState(TMdlEditorStateType::esPlate)->GetCommunicator());
        for (int i = 0; i < KVertices; ++i) {
            const double a = 2 * M_PI * i / KVertices;
            bus->SetPoint(TdPoint::Create(KCx + KRadius * std::cos(a), KCy + KRadius * std::sin(a), 0));
            bus->Notify(TNotifType::ntGetPointData);
        }
    }
    int32_t Plates() { return Project->GetModel()->GetPlates()->GetCount(); }
};

std::unique_ptr<TDrawingPlan>& PlanHolder()
{
    static std::unique_ptr<TDrawingPlan> plan;
    return plan;
}

TDrawingPlan& Plan()
{
    if (!PlanHolder())
        PlanHolder() = std::make_unique<TDrawingPlan>();
    return *PlanHolder();
}

// One move of the mouse while drawing, alternating between two pixels
// inside the contour (snapping, the moving point, the bus).
void BM_PlateDrawingMouseMoveThroughThePipe(benchmark::State& state)
{
    TDrawingPlan& plan = Plan();
    plan.PlaceVertices();
    if (plan.Creator().VertexCount() < KVertices / 2) {
        state.SkipWithError("the vertices were not placed");
        return;
    }
    const QPoint p = plan.Pixel(KCx + 10, KCy + 5);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        plan.Pipe->MouseMoveTo(p.x() + (flip ? 3 : 0), p.y(), 0);
    }
    state.counters["vertices"] = plan.Creator().VertexCount();
    bool processed = false;
    while (plan.Creator().GetContour())
        plan.Pipe->Escape(processed);
}
BENCHMARK(BM_PlateDrawingMouseMoveThroughThePipe)->Unit(benchmark::kMicrosecond);

// The closing click on the first vertex of the 50, until the new plate is
// the selection; each iteration draws the contour anew and undoes the plate.
void BM_ClosingClickUntilThePlateIsSelected(benchmark::State& state)
{
    TDrawingPlan& plan = Plan();
    const QPoint first = plan.Pixel(KCx + KRadius, KCy);
    auto* selections = plan.Editor->ModelEditor()->GetSelectionsMngr()->GetObjSelectList();
    for (auto _ : state) {
        state.PauseTiming();
        plan.PlaceVertices();
        const int32_t plates = plan.Plates();
        plan.Pipe->MouseMoveTo(first.x() + 2, first.y(), 0);
        plan.Pipe->LeftMouseDwn(first.x() + 2, first.y(), 0);
        state.ResumeTiming();
        plan.Pipe->LeftMouseUp(first.x() + 2, first.y(), 0);
        state.PauseTiming();
        if (plan.Plates() != plates + 1 || selections->GetSelectionsCount() != 1 || plan.Creator().GetContour()) {
            state.SkipWithError("no plate was made");
            return;
        }
        plan.Editor->ModelEditor()->Undo();
        state.ResumeTiming();
    }
    plan.Project->GetUndoManager()->Clear();
}
BENCHMARK(BM_ClosingClickUntilThePlateIsSelected)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The editor's handlers set the plan's mouse cursor: widgets are about.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The plan is released before the libraries are unloaded.
    PlanHolder().reset();
    return 0;
}
