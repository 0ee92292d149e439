// The plan of the running program (forms, application object, libraries of
// the program folder; offscreen):
// - opening a project of 1 000 objects (plates, boreholes, pile fields,
//   point, area and line loads; made through the core and saved once) by
//   the project manager, to the end of the plan's first paint (goal: under
//   200 ms);
// - a pan of the plan by a middle-button drag with the settlement field of
//   the benchmark raft shown (about 5 100 mesh nodes, calculated once by the
//   program's calculate action), each step to the end of the repaint (goal:
//   under 16 ms);
// - the same pan over a pile field of 40 000 columns seen whole.
#include "Bench/App/LargePlan.h"
#include "Bench/App/ProgramBench.h"
#include "Bench/Common/BenchRaft.h"

#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Counts the paints of a widget.
class TPaintCounter : public QObject
{
public:
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        Count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

TRef<ITaluvoProject> NewCoreProject()
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    TRef<ITaluvoProject> project;
    CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project));
    return project;
}

// A project of the core made by build(project) and saved in folder under
// name: its file, or empty where the benchmark was skipped for a reason.
template <class TBuild>
QString SavedProject(benchmark::State& state, const QTemporaryDir& folder, const QString& name, TBuild build)
{
    TRef<ITaluvoProject> project = NewCoreProject();
    if (!project) {
        state.SkipWithError("the core is not in the program folder");
        return {};
    }
    build(*project);
    const QString fileName = folder.filePath(name);
    if (!project->SaveToFile(fileName)) {
        state.SkipWithError("the project was not saved");
        return {};
    }
    return fileName;
}

// Middle-button drag steps of the plan (40 x 25 px back and forth), each
// to the end of its repaint.
void PanSteps(benchmark::State& state, TEditorForm& form)
{
    QWidget* plan = form.GetImagePaintControl();
    const QPoint centre = plan->rect().center();
    auto send = [plan](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, plan->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(plan, &event);
    };
    TPaintCounter paints;
    plan->installEventFilter(&paints);
    send(QEvent::MouseButtonPress, centre, Qt::MiddleButton, Qt::MiddleButton);
    int64_t steps = 0;
    for (auto _ : state) {
        const QPoint offset = steps++ % 2 ? QPoint(0, 0) : QPoint(40, 25);
        send(QEvent::MouseMove, centre + offset, Qt::NoButton, Qt::MiddleButton);
        QApplication::processEvents();
    }
    send(QEvent::MouseButtonRelease, centre, Qt::MiddleButton, Qt::NoButton);
    plan->removeEventFilter(&paints);
    state.counters["paints_per_step"] = steps ? double(paints.Count) / double(steps) : 0;
    state.counters["plan_px"] = double(plan->width()) * double(plan->height());
}

void BM_OpenProjectToFirstPaintedPlan(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString fileName = SavedProject(state, folder, QStringLiteral("Plan of 1000 objects.tlux"),
                                          [](ITaluvoProject& project) { LargePlan::Build(project); });
    if (fileName.isEmpty())
        return;
    auto presenter = std::make_shared<TScriptedPresenter>();
    int32_t plates = 0;
    ProgramBench::Run(
        {},
        [&](TProgramForms& forms, TPlateApplication& application) {
            QWidget* plan = forms.EditorForm()->GetImagePaintControl();
            if (!QTest::qWaitForWindowExposed(forms.EditorForm()))
                return;
            ProgramBench::ShowFullHd(*forms.EditorForm());
            TPaintCounter paints;
            plan->installEventFilter(&paints);
            const TRef<IProjectManager> manager = application.GetProjectManager();
            for (auto _ : state) {
                const int before = paints.Count;
                manager->OpenProjectAs(fileName);
                while (paints.Count == before)
                    QApplication::processEvents();
            }
            plan->removeEventFilter(&paints);
            plates = application.ProjectContainer()->Project()->GetModel()->GetPlates()->GetCount();
            state.counters["plan_px"] = double(plan->width()) * double(plan->height());
        },
        presenter);
    if (!presenter->Requests.empty())
        state.SkipWithError(presenter->Requests.front().Text.toStdString().c_str());
    else if (plates != 200)
        state.SkipWithError("the project was not opened");
}
BENCHMARK(BM_OpenProjectToFirstPaintedPlan)->Unit(benchmark::kMillisecond);

void BM_PanWithSettlementField(benchmark::State& state)
{
    using namespace BenchRaft;
    QTemporaryDir folder;
    const QString fileName = SavedProject(state, folder, QStringLiteral("Raft.tlux"), [](ITaluvoProject& project) {
        SetUpRaft(project, TPlateType::ptFlexible, 9'700);
    });
    if (fileName.isEmpty())
        return;
    // The scheme check's warnings (loads on a flexible plate) are answered:
    // calculate all the same.
    auto presenter = std::make_shared<TScriptedPresenter>();
    presenter->Answers.assign(4, TModalResult::mrYes);
    bool shown = false;
    ProgramBench::Run(
        {fileName},
        [&](TProgramForms& forms, TPlateApplication& application) {
            TEditorForm& form = *forms.EditorForm();
            if (!QTest::qWaitForWindowExposed(&form))
                return;
            ProgramBench::ShowFullHd(form);
            form.findChild<QAction*>(QStringLiteral("actCalc"))->trigger();
            const TRef<IResults> results = application.ProjectContainer()->Project()->GetResults();
            QTest::qWait(50);
            shown = results->IsValid() && form.findChild<QAction*>(QStringLiteral("actSettlementField"))->isChecked();
            if (!shown)
                return;
            state.counters["nodes"] = results->GetArea(0)->GetMesh()->GetNodeCount();
            PanSteps(state, form);
        },
        presenter);
    if (!shown)
        state.SkipWithError(presenter->Requests.empty() ? "the settlement field was not shown"
                                                        : presenter->Requests.front().Text.toStdString().c_str());
}
BENCHMARK(BM_PanWithSettlementField)->Unit(benchmark::kMillisecond);

// A pan of a plan showing a regular pile field of 40 000 columns (a 300 x
// 300 m plate, 1.5 m grid) whole, the columns a few pixels apart.
void BM_PanWithLargePileField(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString fileName =
        SavedProject(state, folder, QStringLiteral("Pile field.tlux"), [&](ITaluvoProject& project) {
            TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
            contours->Add(LargePlan::Rectangle(0, 0, 300, 300));
            project.GetModel()->GetPlates()->CreatePlate(contours.get());
            TRef<IJetField> piles = project.GetModel()->GetPileFields()->CreateRegularField();
            piles->GetContour()->Assign(LargePlan::Rectangle(0.5, 0.5, 299, 299).get(), false, true);
            state.counters["columns"] = piles->GetColumnCount();
        });
    if (fileName.isEmpty())
        return;
    auto presenter = std::make_shared<TScriptedPresenter>();
    bool opened = false;
    ProgramBench::Run(
        {fileName},
        [&](TProgramForms& forms, TPlateApplication& application) {
            TEditorForm& form = *forms.EditorForm();
            if (!QTest::qWaitForWindowExposed(&form))
                return;
            ProgramBench::ShowFullHd(form);
            opened = application.ProjectContainer()->Project()->GetModel()->GetPileFields()->GetCount() == 1;
            if (opened)
                PanSteps(state, form);
        },
        presenter);
    if (!opened)
        state.SkipWithError(presenter->Requests.empty() ? "the project was not opened"
                                                        : presenter->Requests.front().Text.toStdString().c_str());
}
BENCHMARK(BM_PanWithLargePileField)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return ProgramBench::Main(argc, argv); }
