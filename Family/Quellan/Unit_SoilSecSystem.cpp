#include "Family/Quellan/Unit_SoilSecSystem.h"

#include <cmath>

namespace {

// The section line on the plan (0x00BBGGRR).
constexpr uint32_t SectionLineColor = 0x0000B0;

bool SameEnds(const std::array<double, 4>& a, const std::array<double, 4>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]) && !(std::isnan(a[i]) && std::isnan(b[i])))
            return false;
    return true;
}

} // namespace

void TSectionLineScene::PaintSelf(TSceneLayerType layer)
{
    TRef<ITaluvoPainter> painter;
    if (layer != TSceneLayerType::sltThins || !FShown || !FSectionData || !Graph() ||
        !Supports<ITaluvoPainter>(Graph(), painter))
        return;
    const TRef<IKVPointList> line = FSectionData->GetSectionLineSource();
    if (!line || line->GetCount() != 2)
        return;
    const TRef<IKVPoint> a = line->GetItem(0), b = line->GetItem(1);
    painter->DrawColoredLine(SectionLineColor, a->GetX(), a->GetY(), b->GetX(), b->GetY());
    painter->DrawLabel(QStringLiteral("1"), a->GetX(), a->GetY());
    painter->DrawLabel(QStringLiteral("2"), b->GetX(), b->GetY());
}

TSoilSecSystem::TSoilSecSystem()
    : FProjectContainer(TProjectHold::Borrowing), FSectionData(std::make_unique<TSectionDataNew>(&FProjectContainer)),
      FSectionScene(MakeCounted<TSectionSceneNew>(FSectionData.get(), &FProjectContainer)),
      FSectionLineScene(MakeCounted<TSectionLineScene>(FSectionData.get())), FComputedEnds(LineEnds())
{
}

TSoilSecSystem::~TSoilSecSystem()
{
    // The scenes may outlive the system in their callers' hands: they draw
    // nothing once it is gone.
    FSectionLineScene->DetachData();
    FSectionScene->DetachData();
}

void TSoilSecSystem::SetProject(TRef<ITaluvoProject> project)
{
    FProjectContainer.SetProject(std::move(project));
    ReCalcAndRefreshSoilSectn();
}

void TSoilSecSystem::Activate()
{
    FActive = true;
    FSectionLineScene->SetShown(true);
    ReCalcAndRefreshSoilSectn();
}

void TSoilSecSystem::DeActivate()
{
    FActive = false;
    FSectionLineScene->SetShown(false);
}

std::array<double, 4> TSoilSecSystem::LineEnds()
{
    const TRef<IKVPointList> line = FSectionData ? FSectionData->GetSectionLineSource() : nullptr;
    if (!line || line->GetCount() != 2)
        return {NAN, NAN, NAN, NAN};
    return {line->GetItem(0)->GetX(), line->GetItem(0)->GetY(), line->GetItem(1)->GetX(), line->GetItem(1)->GetY()};
}

void TSoilSecSystem::ReCalcAndRefreshSoilSectn()
{
    FSectionData->CalcDrawData();
    // A new line is shown whole; a change of the model keeps the view the
    // user zoomed to.
    const std::array<double, 4> ends = LineEnds();
    if (!SameEnds(ends, FComputedEnds)) {
        FComputedEnds = ends;
        FSectionData->ForceToRecalcRealBox();
    }
    Repaint();
}

void TSoilSecSystem::Repaint()
{
    if (!FActive)
        return;
    FSectionScene->Repaint();
    FSectionLineScene->Repaint();
}
