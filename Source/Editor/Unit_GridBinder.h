// The snapping grid of the plan: its data (fixed, or adaptive to the zoom
// through the model painter), the scene that draws it, and the binder that
// snaps the cursor to its nodes. The grid is visible exactly while its
// binder is active. Main thread only.
#pragma once

#include "Source/Editor/Unit_Binders.h"

#include <cstdint>
#include <memory>

// A second way to an adaptive step: about 100 pixels of the viewport,
// snapped to 1, 2 and 5 times the powers of ten from 1e-4 to 1e4. The grid
// does not use it. The container is borrowed.
class TAdaptiveGridParamCalculator
{
public:
    explicit TAdaptiveGridParamCalculator(TSceneContainer* sceneContainer) : FSceneContainer(sceneContainer) {}
    TSceneContainer* GetSceneContainer() const { return FSceneContainer; }
    // Without a scene or painter the outputs are not touched. A viewport
    // that rounds to no step of 100 pixels counts as one step.
    void GetGridParams(double& x0, double& y0, double& dx, double& dy) const;
    // The nearest step of the table (the upper one from the midpoint of
    // two neighbours on); the ends for values beyond them.
    static double SnapToStepTable(double step);

private:
    TSceneContainer* FSceneContainer;
};

// The grid in effect. The calculator is borrowed.
class TGridSceneData
{
public:
    explicit TGridSceneData(TAdaptiveGridParamCalculator* calculator) : FAdaptiveGridParamCalculator(calculator) {}
    bool GetAdaptiveGrid() const { return FAdaptiveGrid; }
    void SetAdaptiveGrid(bool value) { FAdaptiveGrid = value; }
    // The fixed grid.
    void SetGridData(double x0, double y0, double dx, double dy);
    // The fixed grid as stored, adaptive or not.
    void GetFixedGridData(double& x0, double& y0, double& dx, double& dy) const;
    // While adaptive: the plan painter's grid for lines at least 50 pixels
    // apart, both steps the smaller of the two; zeros without a plan scene
    // or model painter. Otherwise the fixed grid.
    void GetGridData(double& x0, double& y0, double& dx, double& dy) const;

private:
    double Fx0 = 0;
    double Fy0 = 0;
    double FDx = 0;
    double FDy = 0;
    bool FAdaptiveGrid = false;
    TAdaptiveGridParamCalculator* FAdaptiveGridParamCalculator;
};

// Draws the grid through a model painter in the first layer, beneath the
// model's fills, lines and captions. The data is borrowed.
class TGridScene : public TBaseScene
{
    TALUVO_INTERFACES(TGridScene, IPlateScene)

public:
    explicit TGridScene(TGridSceneData* gridSceneData) : FGridSceneData(gridSceneData) {}

protected:
    void PaintSelf(TSceneLayerType layer) override;

private:
    TGridSceneData* FGridSceneData;
};

// Snaps to the nearest grid node (halves to even). Non-strict, priority 6;
// inactive after creation, adaptive, fixed grid 0.5 x 0.5 from (0, 0).
// Owns the grid data, the calculator, the node highlighting and its scene.
class TGridBinder : public TBinder
{
public:
    explicit TGridBinder(TSceneContainer* sceneContainer);
    // Takes the grid scene off its parent.
    ~TGridBinder() override;

    // Hangs the grid scene under the plan scene (off its former parent
    // first).
    void ConnectToScene(IPlateScene* parentScene) override;
    bool GetBindedCoords(double trueXr, double trueYr, double& xr, double& yr) override;
    TBindHighLighting* GetBinderHighLighting() override { return &FGridPntBindHLighting; }

    // The fixed grid; valid when both steps are non-zero.
    void SetGridParams(double x0, double y0, double dx, double dy);
    // The grid in effect (the adaptive one while adaptive).
    void GetGridParams(double& x0, double& y0, double& dx, double& dy) const;
    // The fixed grid the user set, also while the adaptive one is in effect:
    // what the settings keep.
    void GetFixedGridParams(double& x0, double& y0, double& dx, double& dy) const;
    bool GetIsAdaptiveGrid() const { return FGridSceneData->GetAdaptiveGrid(); }
    void SetIsAdaptiveGrid(bool value) { FGridSceneData->SetAdaptiveGrid(value); }
    bool GetGridOn() const { return FGidOn; }
    void SetGridOn(bool value);
    const TRef<IPlateScene>& GetGridScene() const { return FGridScene; }

protected:
    // The grid shows while the binder is active.
    void ActiveChanged() override;

private:
    TSceneContainer* FSceneContainer;
    bool FGidOn = false;
    bool FGridParamsValid = false;
    std::unique_ptr<TAdaptiveGridParamCalculator> FAdaptiveGridParamCalculator;
    std::unique_ptr<TGridSceneData> FGridSceneData;
    TRef<IPlateScene> FGridScene;
    TGridPntBindHLighting FGridPntBindHLighting;
};
