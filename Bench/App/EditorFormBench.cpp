// A resize of the main window with a plan of 1 000 objects shown: the
// layout of the ribbon, the panels and the plan, the plan's new viewport and
// one render of the plan (the paint control's paint event). The window runs
// the real plate editor, side panels and results display over a core
// project, drawn by the plan scene and the model painter of the program
// folder. The window alternates between 1920 x 1080 and 1900 x 1040, the
// sizes of a maximised window on a full-HD screen. Run on the offscreen
// platform.
#include "Source/App/MainWindow/Unit_EditorForm.h"
#include "Source/App/MainWindow/uPaintControl.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/Editor/Unit_PlateEditor.h"
#include "Source/Panels/Unit_ResultsManager.h"
#include "Source/Panels/Unit_VisioSets.h"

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

TRef<IKVPolygon> Rectangle(double x, double y, double width, double height)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    for (auto [px, py] : {std::pair{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}})
        polygon->GetPoints()->AddNew(px, py);
    return polygon;
}

// 1 000 objects over 200 x 100 m: 200 plates, 400 boreholes, 200 point
// loads, 100 area loads and 100 line loads.
void BuildPlan(ITaluvoProject& project)
{
    project.BeginUpdate(true);
    IModel& model = *project.GetModel();
    for (int i = 0; i < 200; ++i) {
        TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
        contours->Add(Rectangle(2 + (i % 20) * 10, 2 + (i / 20) * 10, 6, 5));
        model.GetPlates()->CreatePlate(contours.get());
    }
    for (int i = 0; i < 400; ++i)
        model.GetGeology()->GetBoreholes()->CreateBorehole(1 + (i % 40) * 5, 1 + (i / 40) * 10);
    for (int i = 0; i < 200; ++i)
        model.GetLoads()->GetPointLoads()->CreatePointLoad(4 + (i % 20) * 10, 4 + (i / 20) * 10, 1e5, 0, 0);
    for (int i = 0; i < 100; ++i)
        model.GetLoads()->GetAreaLoads()->CreateAreaLoad(Rectangle(3 + (i % 10) * 20, 8 + (i / 10) * 10, 3, 1).get(),
                                                         1e4, 0);
    for (int i = 0; i < 100; ++i) {
        const double x = 2 + (i % 10) * 20, y = 2 + (i / 10) * 10;
        model.GetLoads()->GetLinearLoads()->CreateLinearLoad(x, y, 1e4, 0, 0, x + 6, y, 1e4, 0, 0);
    }
    project.EndUpdate();
}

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
    BuildPlan(*project);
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
