// Speed of the editor as the window feeds it (see EditedPlan.h): mouse moves
// in the navigator, drag steps of 500 selected loads, their release in one
// undo group and its undo.
#include "Bench/Editor/EditedPlan.h"
#include "Source/Editor/Unit_ModelScanners.h"
#include "Source/Editor/Unit_ObjSelectList.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

struct TEditedPlan : EditorBench::TEditedPlan
{
    Unit_ObjectSelections::TModelSelectionsMngr& Selections() { return *Editor->ModelEditor()->GetSelectionsMngr(); }
    // The first 500 point loads selected, the first one's pixel returned.
    QPoint Select500PointLoads()
    {
        Selections().Clear();
        TRef<IPointLoadList> loads = Project->GetModel()->GetLoads()->GetPointLoads();
        for (int i = 0; i < 500; ++i)
            Selections().GetModelScanerPool()->AddObjectSelection(loads->GetItem(i)->GetID(), TObjectType::otPntLoad);
        TRef<IKVPoint> first = loads->GetItem(0)->GetPosition();
        return Pixel(first->GetX(), first->GetY());
    }
    // Pressed on the first selected load and moved once: the drag runs.
    bool StartDrag(QPoint at)
    {
        Pipe->MouseMoveTo(at.x(), at.y(), 0);
        Pipe->LeftMouseDwn(at.x(), at.y(), 0);
        Pipe->MouseMoveTo(at.x() + 4, at.y(), 0);
        return Editor->ModelEditor()->GetActiveState() == TMdlEditorStateType::esDragging;
    }
};

std::unique_ptr<TEditedPlan>& PlanHolder()
{
    static std::unique_ptr<TEditedPlan> plan;
    return plan;
}

TEditedPlan& Plan()
{
    if (!PlanHolder())
        PlanHolder() = std::make_unique<TEditedPlan>();
    return *PlanHolder();
}

// One move of the mouse in the navigator, alternating between a plate
// vertex and a pixel beside it (snapping, highlighting, sub-selection test).
void BM_NavigatorMouseMoveThroughThePipe(benchmark::State& state)
{
    TEditedPlan& plan = Plan();
    plan.Editor->ModelEditor()->ActivateState(TMdlEditorStateType::esNavigator);
    const QPoint p = plan.Pixel(14, 10);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        plan.Pipe->MouseMoveTo(p.x() + (flip ? 2 : 0), p.y(), 0);
    }
}
BENCHMARK(BM_NavigatorMouseMoveThroughThePipe)->Unit(benchmark::kMicrosecond);

// One drag step of 500 selected point loads through the pipe.
void BM_DragStepOf500Selected(benchmark::State& state)
{
    TEditedPlan& plan = Plan();
    const QPoint at = plan.Select500PointLoads();
    if (!plan.StartDrag(at)) {
        state.SkipWithError("no drag");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        plan.Pipe->MouseMoveTo(at.x() + (flip ? 10 : 4), at.y(), 0);
    }
    bool processed = false;
    plan.Pipe->Escape(processed);
    state.counters["selected"] = plan.Selections().GetObjSelectList()->GetSelectionsCount();
}
BENCHMARK(BM_DragStepOf500Selected)->Unit(benchmark::kMicrosecond);

// The release of a drag of 500 loads (one undo group writing them all), and
// the undo of that step; each iteration drags anew.
void BM_ReleaseAndUndoOf500(benchmark::State& state)
{
    TEditedPlan& plan = Plan();
    const bool measureUndo = state.range(0) == 1;
    IUndoManager& undo = *plan.Project->GetUndoManager();
    for (auto _ : state) {
        state.PauseTiming();
        const QPoint at = plan.Select500PointLoads();
        if (!plan.StartDrag(at)) {
            state.SkipWithError("no drag");
            return;
        }
        plan.Pipe->MouseMoveTo(at.x() + 10, at.y(), 0);
        if (measureUndo) {
            plan.Pipe->LeftMouseUp(at.x() + 10, at.y(), 0);
            state.ResumeTiming();
            plan.Editor->ModelEditor()->Undo();
        } else {
            state.ResumeTiming();
            plan.Pipe->LeftMouseUp(at.x() + 10, at.y(), 0);
            state.PauseTiming();
            plan.Editor->ModelEditor()->Undo();
            state.ResumeTiming();
        }
    }
    undo.Clear();
}
BENCHMARK(BM_ReleaseAndUndoOf500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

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
