// The paint control's flush: a paint request while the project is busy
// shows the plan's last picture again (1920 x 1080) without rebuilding it.
// The plan scene, the model painter and the core come from the program
// folder. Run on the offscreen platform.
#include "Source/Shell/uPaintControl.h"

#include "Source/App/Unit_DllLoader.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Geometry/Classes.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_PaintControlFlushFullHd(benchmark::State& state)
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
    TRef<IKVPolygon> square = MakeCounted<TKVPolygon>();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
        square->GetPoints()->AddNew(x, y);
    TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
    contours->Add(square);
    project->GetModel()->GetPlates()->CreatePlate(contours.get());
    {
        TSceneContainer scenes;
        scenes.SetScene(scene);
        TProjectContainer projects;
        projects.SetProject(project);
        TPaintControl control;
        control.SetSceneContainer(&scenes);
        control.SetProjectContainer(&projects);
        control.resize(1920, 1080);
        scene->SetGraph(painter);
        scene->SetViewPort(&control, 0, 1079, 1919, 0);
        QueryRef<IModelScene>(scene)->SetProject(project);
        scene->Fit();
        control.show();
        QApplication::processEvents();
        control.repaint();
        project->BeginUpdate(true);
        for (auto _ : state)
            control.repaint();
        project->EndUpdate();
        projects.SetProject(nullptr);
        scenes.SetScene(nullptr);
    }
    scene = nullptr;
    painter = nullptr;
    project = nullptr;
    TDllLoader::FreeInstance();
}
BENCHMARK(BM_PaintControlFlushFullHd)->Unit(benchmark::kMillisecond);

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
