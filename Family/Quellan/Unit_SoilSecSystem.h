// The soil-section system of the section library: the pane's section scene
// over the section data of the project's section line, and a child scene of
// the plan that draws that line with its ends "1" and "2". The program hands
// it the current project, activates it while the pane is shown and asks it
// to recompute after every change of the line or the model.
//
// Main thread only. The system owns its project container, the section data
// and both scenes; the scenes borrow the data and the container.
#pragma once

#include "Source/DLLs/Ostrel/Unit_ScenesNew.h"
#include "Source/DLLs/Ostrel/Unit_SectionDataNew.h"
#include "Source/Shell/Unit_BaseScene.h"

#include "Family/Interfaces/SectionViewer.h"

#include <memory>

// The section line of the data's project over the plan, in the thin
// layer, while shown and while the line has two points; with its ends "1"
// and "2". The data is borrowed; its owner lets the scene go before it.
class TSectionLineScene : public TBaseScene
{
    TALUVO_INTERFACES(TSectionLineScene, IPlateScene)

public:
    explicit TSectionLineScene(TSectionDataNew* sectionData) : FSectionData(sectionData) {}
    void SetShown(bool value) { FShown = value; }
    // The owner of the data lets the scene go.
    void DetachData() { FSectionData = nullptr; }

protected:
    void PaintSelf(TSceneLayerType layer) override;

private:
    TSectionDataNew* FSectionData;
    bool FShown = false;
};

class TSoilSecSystem : public TInterfacedObject, public virtual ISoilSecSystem
{
    TALUVO_INTERFACES(TSoilSecSystem, ISoilSecSystem, ISoilSecMonitorSystem)

public:
    TSoilSecSystem();
    ~TSoilSecSystem() override;

    // nil leaves the system without a project: no line, no section.
    void SetProject(TRef<ITaluvoProject> project) override;
    TRef<IPlateScene> GetSectionLineScene() override { return FSectionLineScene; }
    TRef<IPlateScene> GetSectionScene() override { return FSectionScene; }
    // Recomputes and repaints both scenes.
    void Activate() override;
    // Stops the repaints; the data keeps following the line.
    void DeActivate() override;
    // Recomputes the section from the project's current line (the view is
    // fitted again when the line's ends moved); repaints while active.
    void ReCalcAndRefreshSoilSectn() override;
    TRef<IKVPointList> GetSectionLineSource() override { return FSectionData->GetSectionLineSource(); }

    bool GetActive() const { return FActive; }
    TSectionDataNew* SectionData() const { return FSectionData.get(); }

private:
    void Repaint();
    // The line's ends, or all NaN without a two-point line.
    std::array<double, 4> LineEnds();

    bool FActive = false;
    TProjectContainer FProjectContainer;
    std::unique_ptr<TSectionDataNew> FSectionData;
    TRef<TSectionSceneNew> FSectionScene;
    TRef<TSectionLineScene> FSectionLineScene;
    std::array<double, 4> FComputedEnds;
};
