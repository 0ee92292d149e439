// A resize of the main window with the plan of 1 000 objects shown: the
// layout of the ribbon, the panels and the plan, the plan's new viewport and
// one render of the plan (the paint control's paint event). The window runs
// the real plate editor, side panels and results display over a core
// project, drawn by the plan scene and the model painter of the program
// folder. The window alternates between 1920 x 1080 and 1900 x 1040, the
// sizes of a maximised window on a full-HD screen. Run on the offscreen
// platform.
#include "Bench/App/LargePlan.h"
#include "Source/App/MainWindow/Unit_EditorForm.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/Editor/Unit_PlateEditor.h"
#include "Source/Panels/Unit_ResultsManager.h"
#include "Source/Panels/Unit_VisioSets.h"
#include "Source/Shell/uPaintControl.h"

#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include "Common/Geometry/Classes.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_EditorFormResizeWithPlan(benchmark::State& state)
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    TRef<IPlateScene> scene;
    TRef<IBasePainter> painter;
    TRef<ITaluvoProject> project;
    CallFactory<TCreateModelScene>(QStringLiteral("Mirvane"), "CreateModelScene", OutParam(scene));
    CallFactory<TCreatePainter>(QStringLiteral("TaluvoGraphics"), "CreatePainter", OutParam(painter), 0);
    CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project));
    if (!scene || !painter || !project) {
        state.SkipWithError("the libraries are not in the program folder");
        return;
    }
    LargePlan::Build(*project);
    {
        TEditorForm window;
        TRef<TPlateEditor> editor = MakeCounted<TPlateEditor>(
            &window,
            [](TInfroStructPack* pack, TEditorFormBase* form) { return std::make_unique<TVisioSupplier>(pack, form); },
            [](TInfroStructPack* pack) { return std::make_unique<TResultsManager>(pack); });
        scene->SetGraph(painter);
        QueryRef<IModelScene>(scene)->SetProject(project);
        window.showNormal();
        window.resize(1920, 1080);
        QApplication::processEvents();
        editor->SetScene(scene, 1);
        editor->SetProject(project);
        scene->Fit();
        QApplication::processEvents();
        const QSize sizes[2] = {QSize(1900, 1040), QSize(1920, 1080)};
        int64_t resizes = 0;
        for (auto _ : state) {
            window.resize(sizes[resizes++ % 2]);
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            window.ImagePaintControl()->repaint();
        }
        state.counters["plan_px"] =
            double(window.ImagePaintControl()->width()) * double(window.ImagePaintControl()->height());
        editor->ExecCommand(TEditorCommand::ecClose);
        editor->SetScene(nullptr, 1);
        editor->SetProject(nullptr);
        editor = nullptr;
    }
    scene = nullptr;
    painter = nullptr;
    project = nullptr;
    TDllLoader::FreeInstance();
}
BENCHMARK(BM_EditorFormResizeWithPlan)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
