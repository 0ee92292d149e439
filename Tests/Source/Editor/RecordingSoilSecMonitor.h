// A soil-section monitor for the editor's tests: it records each
// recomputation it is asked for, with the section line the project held at
// that moment. Shared by the handler-level plan and the editor's test host.
#pragma once

#include "Family/Interfaces/SectionViewer.h"
#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include <utility>
#include <vector>

using TLine = std::vector<std::pair<double, double>>;

class TRecordingSoilSecMonitor : public TInterfacedObject, public virtual ISoilSecMonitorSystem
{
    TALUVO_INTERFACES(TRecordingSoilSecMonitor, ISoilSecMonitorSystem)

public:
    explicit TRecordingSoilSecMonitor(ITaluvoProject* project) : FProject(project) {}
    void ReCalcAndRefreshSoilSectn() override { Calls.push_back(ProjectLine(FProject)); }
    TRef<IKVPointList> GetSectionLineSource() override { return nullptr; }

    static TLine ProjectLine(ITaluvoProject* project)
    {
        TLine line;
        TRef<IKVPointList> points = project->GetAuxGeometry()->GetSectionLineSource()->GetLinePoints();
        for (int32_t i = 0; points && i < points->GetCount(); ++i)
            line.emplace_back(points->GetItem(i)->GetX(), points->GetItem(i)->GetY());
        return line;
    }

    // The project's line at each recomputation, in order.
    std::vector<TLine> Calls;

private:
    ITaluvoProject* FProject;
};
