// Speed of the model tree's full rebuild (every group made again from the
// project) for a project of 1 000 objects: 200 plates, 400 boreholes, 200
// point loads, 100 area loads and 100 line loads, on a shown tree widget
// (offscreen) with every group expanded. Goal: under 50 ms.
#include "Source/App/Unit_DllLoader.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Panels/uModelTree.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Geometry/Classes.h"

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

TRef<IKVPolygon> Square(double x, double y, double side)
{
    TRef<IKVPolygon> polygon = MakeCounted<TKVPolygon>();
    for (auto [px, py] : {std::pair{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}})
        polygon->GetPoints()->AddNew(px, py);
    return polygon;
}

struct TTreeProject
{
    TRef<ITaluvoProject> Project;
    TProjectContainer Projects;
    TInfroStructPack Pack;
    std::unique_ptr<QTreeWidget> View;
    std::unique_ptr<TModelTree> Tree;

    TTreeProject()
    {
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(Project));
        if (!Project)
            return;
        Project->BeginUpdate(true);
        IModel& model = *Project->GetModel();
        for (int i = 0; i < 200; ++i) {
            TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
            contours->Add(Square((i % 20) * 20, (i / 20) * 20, 8));
            model.GetPlates()->CreatePlate(contours.get());
        }
        for (int i = 0; i < 400; ++i)
            model.GetGeology()->GetBoreholes()->CreateBorehole((i % 40) * 10 + 3, (i / 40) * 20 + 3);
        for (int i = 0; i < 200; ++i)
            model.GetLoads()->GetPointLoads()->CreatePointLoad((i % 20) * 20 + 4, (i / 20) * 20 + 4, 1e5, 0, 0);
        for (int i = 0; i < 100; ++i)
            model.GetLoads()->GetAreaLoads()->CreateAreaLoad(Square((i % 10) * 40, (i / 10) * 40, 2).get(), 1e4, 0);
        for (int i = 0; i < 100; ++i)
            model.GetLoads()->GetLinearLoads()->CreateLinearLoad(i, 0, 1e4, 0, 0, i, 5, 1e4, 0, 0);
        Project->EndUpdate();
        Projects.SetProject(Project);
        Pack.SetProjectContainer(&Projects);
        View = std::make_unique<QTreeWidget>();
        View->resize(300, 800);
        View->show();
        Tree = std::make_unique<TModelTree>(View.get(), &Pack);
        Tree->ReFresh();
        View->expandAll();
    }
    ~TTreeProject()
    {
        Tree.reset();
        View.reset();
        Projects.SetProject(nullptr);
        Project = nullptr;
        TDllLoader::FreeInstance();
    }
};

std::unique_ptr<TTreeProject>& Holder()
{
    static std::unique_ptr<TTreeProject> holder;
    return holder;
}

void BM_FullRebuildOf1000Objects(benchmark::State& state)
{
    if (!Holder())
        Holder() = std::make_unique<TTreeProject>();
    TTreeProject& tree = *Holder();
    if (!tree.Tree) {
        state.SkipWithError("the core library is missing");
        return;
    }
    for (auto _ : state) {
        tree.Tree->ReFresh();
        // The view lays out and paints the rebuilt tree, as on screen.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_FullRebuildOf1000Objects)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Holder().reset();
    return 0;
}
