#include "Source/Editor/Unit_GridBinder.h"

#include <array>
#include <cmath>

namespace {

// 1, 2 and 5 times the powers of ten from 1e-4 to 1e4.
constexpr std::array<double, 27> KGridSteps = {0.0001, 0.0002, 0.0005, 0.001, 0.002, 0.005, 0.01,  0.02,  0.05,
                                               0.1,    0.2,    0.5,    1,     2,     5,     10,    20,    50,
                                               100,    200,    500,    1000,  2000,  5000,  10000, 20000, 50000};

// The minimum spacing of adaptive grid lines, pixels.
constexpr int32_t KMinGridSpacing = 50;

TRef<ITaluvoPainter> PlanPainter(TSceneContainer* container)
{
    TRef<ITaluvoPainter> painter;
    if (container && container->GetScene())
        Supports<ITaluvoPainter>(container->GetScene()->GetGraph().get(), painter);
    return painter;
}

} // namespace

// ---------------------------------------------------------------- calculator

double TAdaptiveGridParamCalculator::SnapToStepTable(double step)
{
    if (!(step > KGridSteps.front()))
        return KGridSteps.front();
    if (step >= KGridSteps.back())
        return KGridSteps.back();
    size_t upper = 1;
    while (KGridSteps[upper] < step)
        ++upper;
    const double a = KGridSteps[upper - 1], b = KGridSteps[upper];
    return step >= (a + b) / 2 ? b : a;
}

void TAdaptiveGridParamCalculator::GetGridParams(double& x0, double& y0, double& dx, double& dy) const
{
    TRef<IBasePainter> painter =
        FSceneContainer && FSceneContainer->GetScene() ? FSceneContainer->GetScene()->GetGraph() : nullptr;
    if (!painter)
        return;
    const double width = painter->GetViewportX2() - painter->GetViewportX1();
    const double steps = std::max(1.0, std::nearbyint(width / 100));
    const double step = SnapToStepTable((painter->GetPhysX2() - painter->GetPhysX1()) / steps);
    x0 = y0 = 0;
    dx = dy = step;
}

// ---------------------------------------------------------------- grid data

void TGridSceneData::SetGridData(double x0, double y0, double dx, double dy)
{
    Fx0 = x0;
    Fy0 = y0;
    FDx = dx;
    FDy = dy;
}

void TGridSceneData::GetFixedGridData(double& x0, double& y0, double& dx, double& dy) const
{
    x0 = Fx0, y0 = Fy0, dx = FDx, dy = FDy;
}

void TGridSceneData::GetGridData(double& x0, double& y0, double& dx, double& dy) const
{
    if (!FAdaptiveGrid) {
        x0 = Fx0, y0 = Fy0, dx = FDx, dy = FDy;
        return;
    }
    x0 = y0 = dx = dy = 0;
    TRef<ITaluvoPainter> painter =
        PlanPainter(FAdaptiveGridParamCalculator ? FAdaptiveGridParamCalculator->GetSceneContainer() : nullptr);
    if (!painter)
        return;
    painter->CalcGridParams(KMinGridSpacing, KMinGridSpacing, x0, y0, dx, dy);
    dx = dy = dx < dy ? dx : dy;
}

void TGridScene::PaintSelf(TSceneLayerType layer)
{
    TRef<ITaluvoPainter> painter;
    if (layer != TSceneLayerType::sltAll || !FGridSceneData || !Supports<ITaluvoPainter>(Graph(), painter))
        return;
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    FGridSceneData->GetGridData(x0, y0, dx, dy);
    painter->DrawGrid(x0, y0, dx, dy);
}

// ---------------------------------------------------------------- binder

TGridBinder::TGridBinder(TSceneContainer* sceneContainer)
    : TBinder(6, false), FSceneContainer(sceneContainer),
      FAdaptiveGridParamCalculator(std::make_unique<TAdaptiveGridParamCalculator>(sceneContainer)),
      FGridSceneData(std::make_unique<TGridSceneData>(FAdaptiveGridParamCalculator.get()))
{
    FGridScene = TRef<IPlateScene>(MakeCounted<TGridScene>(FGridSceneData.get()));
    FGridScene->DeActivate();
    SetGridParams(0, 0, 0.5, 0.5);
    FGridSceneData->SetAdaptiveGrid(true);
}

TGridBinder::~TGridBinder() { FGridScene->DisConnectFromParent(); }

void TGridBinder::ActiveChanged()
{
    if (GetActive())
        FGridScene->Activate();
    else
        FGridScene->DeActivate();
}

void TGridBinder::ConnectToScene(IPlateScene* parentScene)
{
    FGridScene->DisConnectFromParent();
    if (parentScene)
        parentScene->AddScene(FGridScene);
}

void TGridBinder::SetGridParams(double x0, double y0, double dx, double dy)
{
    FGridSceneData->SetGridData(x0, y0, dx, dy);
    FGridParamsValid = dx != 0 && dy != 0;
}

void TGridBinder::GetGridParams(double& x0, double& y0, double& dx, double& dy) const
{
    FGridSceneData->GetGridData(x0, y0, dx, dy);
}

void TGridBinder::GetFixedGridParams(double& x0, double& y0, double& dx, double& dy) const
{
    FGridSceneData->GetFixedGridData(x0, y0, dx, dy);
}

void TGridBinder::SetGridOn(bool value)
{
    if (value == FGidOn)
        return;
    FGidOn = value;
    if (value)
        FGridScene->Activate();
    else
        FGridScene->DeActivate();
}

bool TGridBinder::GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr)
{
    FGridPntBindHLighting.Init();
    double x0 = 0, y0 = 0, dx = 0, dy = 0;
    if (GetActive())
        GetGridParams(x0, y0, dx, dy);
    if (!GetActive() || dx == 0 || dy == 0) {
        xr = yr = 0;
        return false;
    }
    xr = std::nearbyint((trueXr - x0) / dx) * dx + x0;
    yr = std::nearbyint((trueYr - y0) / dy) * dy + y0;
    FGridPntBindHLighting.Init(xr, yr);
    return true;
}
