// The soil section recomputed as it is on every mouse move while the
// section line is drawn: 20 boreholes of 8 layers along a 200 m line, the
// line's end moving a little at each step.
//
// Goal: ReCalcAndRefreshSoilSectn under 2 ms.
#include "Source/App/Unit_DllLoader.h"

#include "Family/Interfaces/SectionViewer.h"
#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Geometry/Geometry.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_ReCalcAndRefreshSoilSectn(benchmark::State& state)
{
    TRef<ITaluvoProject> project;
    CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project));
    TRef<IModel> model = project->GetModel();
    std::vector<TRef<ISoil>> soils;
    for (int i = 0; i < 8; ++i) {
        soils.push_back(model->GetGeology()->GetSoils()->AddSoil());
        soils.back()->SetName(QStringLiteral("Грунт %1").arg(i + 1));
    }
    // Two rows of ten boreholes beside the line, the layers varying.
    for (int i = 0; i < 20; ++i) {
        const double x = 10.0 * i + 5, y = i % 2 ? 6 : -6;
        TRef<IBorehole> b = model->GetGeology()->GetBoreholes()->CreateBorehole(x, y);
        b->GetPosition()->SetZ(150 + std::sin(0.3 * i));
        for (int j = 0; j < 8; ++j)
            b->GetSoilLayers()->AddLayer(soils[static_cast<size_t>(j)], 1.5 + 0.5 * std::cos(0.7 * i + j));
        b->GetWaterLayers()->AddLayer(2.5, NAN, NAN, NAN, 0);
    }
    TRef<IKVPointList> line = project->GetAuxGeometry()->GetSectionLineSource()->NewLinePoints();
    line->AddNew(0, 0);
    TRef<IKVPoint> end = line->AddNew(200, 0);
    TRef<ISoilSecSystem> system;
    CallFactory<TCreateSoilSecSystem>(QStringLiteral("Quellan"), "CreateSoilSecSystem", OutParam(system));
    if (!system) {
        state.SkipWithError("libQuellan.so did not load");
        return;
    }
    system->SetProject(project);
    system->Activate();
    int step = 0;
    for (auto _ : state) {
        end->SetY(0.01 * (step++ % 100));
        system->ReCalcAndRefreshSoilSectn();
    }
    system->SetProject(nullptr);
}
BENCHMARK(BM_ReCalcAndRefreshSoilSectn)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TDllLoader::FreeInstance();
    return 0;
}
