// Speed of one switch of the properties panel, as the navigator makes it
// when the user selects another object: the old panel given back, the new
// one lent and filled, and the one repaint of the properties panel. The
// selection alternates between a plate with a 200-vertex contour and a
// borehole with 20 soil layers, so every switch changes the panel.
#include "Tests/Source/Panels/PanelsHost.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

struct TSwitchPlan
{
    TPanelsHost Host;
    int32_t PlateId = -1;
    int32_t HoleId = -1;

    TSwitchPlan()
    {
        if (!Host.Ready)
            return;
        TRef<IKVPolygon> contour = MakeCounted<TKVPolygon>();
        for (int i = 0; i < 200; ++i) {
            const double angle = 2 * std::numbers::pi * i / 200;
            contour->GetPoints()->AddNew(20 + 10 * std::cos(angle), 15 + 10 * std::sin(angle));
        }
        TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
        contours->Add(contour);
        PlateId = Host.Model().GetPlates()->CreatePlate(contours.get())->GetID();
        TRef<ISoil> soil = Host.Model().GetGeology()->GetSoils()->AddSoil();
        soil->SetName(QStringLiteral("Суглинок"));
        TRef<IBorehole> hole = Host.Model().GetGeology()->GetBoreholes()->CreateBorehole(40, 5);
        for (int i = 0; i < 20; ++i)
            hole->GetSoilLayers()->AddLayer(soil, 0.5 + 0.1 * i);
        HoleId = hole->GetID();
        Host.Quiet();
    }
};

std::unique_ptr<TSwitchPlan>& PlanHolder()
{
    static std::unique_ptr<TSwitchPlan> plan;
    return plan;
}

void BM_PropertiesPanelSwitch(benchmark::State& state)
{
    if (!PlanHolder())
        PlanHolder() = std::make_unique<TSwitchPlan>();
    TSwitchPlan& plan = *PlanHolder();
    if (!plan.Host.Ready) {
        state.SkipWithError("the libraries of the program folder are missing");
        return;
    }
    QWidget* info = plan.Host.InfoPanel();
    bool plate = false;
    for (auto _ : state) {
        plate = !plate;
        plan.Host.SelectObject(plate ? TObjectType::otPlate : TObjectType::otBoreHole,
                               plate ? plan.PlateId : plan.HoleId);
        // The repaint the switch asked for, done now.
        info->repaint();
    }
}
BENCHMARK(BM_PropertiesPanelSwitch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The editor is released before the libraries are unloaded.
    PlanHolder().reset();
    return 0;
}
