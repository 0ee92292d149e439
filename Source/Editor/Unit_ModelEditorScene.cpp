#include "Source/Editor/Unit_ModelEditorScene.h"

#include "Family/Interfaces/Painters.h"

#include "Common/Base/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Unit_ModelEditorScene {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TDrawnObject* TDrawnObjectsList::Add(std::unique_ptr<TDrawnObject> object)
{
    if (!object)
        return nullptr;
    FObjects.push_back(std::move(object));
    return FObjects.back().get();
}

int32_t TDrawnObjectsList::Remove(TDrawnObject* object)
{
    const int32_t index = IndexOf(object);
    if (index >= 0)
        FObjects.erase(FObjects.begin() + index);
    return index;
}

int32_t TDrawnObjectsList::IndexOf(const TDrawnObject* object) const
{
    const auto found = std::find_if(FObjects.begin(), FObjects.end(),
                                    [object](const std::unique_ptr<TDrawnObject>& own) { return own.get() == object; });
    return found == FObjects.end() ? -1 : static_cast<int32_t>(found - FObjects.begin());
}

TDrawnObject* TDrawnObjectsList::Item(int32_t index) const { return CheckedAt(FObjects, index).get(); }

void TMdEditorScene::PaintSelf(TSceneLayerType layer)
{
    if (layer != TSceneLayerType::sltUpThins || !FDrawnObjectsList)
        return;
    TRef<ITaluvoPainter> painter;
    if (!Supports<ITaluvoPainter>(Graph(), painter))
        return;
    for (int32_t i = 0; i < FDrawnObjectsList->Count(); ++i)
        FDrawnObjectsList->Item(i)->Draw(painter.get());
}

void TSelection::GetdXdYFrom(double /*x*/, double /*y*/, double& dX, double& dY) const
{
    dX = NaN;
    dY = NaN;
}

void TPointSelection::Draw(ITaluvoPainter* graph)
{
    if (graph)
        graph->DrawPointSelection(FX, FY);
}

std::unique_ptr<TSelection> TPointSelection::Clone() const
{
    return std::make_unique<TPointSelection>(FX, FY, GetSelected(), GetObjectID());
}

void TPointSelection::GetdXdYFrom(double x, double y, double& dX, double& dY) const
{
    dX = x - FX;
    dY = y - FY;
}

void TTmpPointSelection::Draw(ITaluvoPainter* graph)
{
    if (graph)
        graph->DrawTmpPointSelection(GetX(), GetY());
}

void TContourSelection::Draw(ITaluvoPainter* graph)
{
    if (graph && FContour)
        graph->DrawContourSelection(FContour->GetPoints().get());
}

void TSelectionBox::Draw(ITaluvoPainter* graph)
{
    if (!graph || !GetContour())
        return;
    const TRef<IKVPointList> points = GetContour()->GetPoints();
    if (!points || points->GetCount() < 3)
        return;
    const TRef<IKVPoint> corner1 = points->GetItem(0);
    const TRef<IKVPoint> corner2 = points->GetItem(2);
    graph->DrawSelectionBox(corner1->GetX(), corner1->GetY(), corner2->GetX(), corner2->GetY());
}

void TPointPlace::Draw(ITaluvoPainter* graph)
{
    if (graph)
        graph->DrawPointSelection(FX, FY);
}

void TOperationOrigin::Draw(ITaluvoPainter* graph)
{
    if (graph)
        graph->DrawOperationPoint(GetX(), GetY());
}

void TDirLine::Draw(ITaluvoPainter* graph)
{
    if (!graph)
        return;
    graph->DrawOperationLine(FX1, FY1, FX2, FY2);
    graph->DrawOperationPoint(FX1, FY1);
    graph->DrawOperationPoint(FX2, FY2);
}

TTransportir::TTransportir(double x1, double y1, double x2, double y2) : TDirLine(x1, y1, x2, y2), FX3(NaN), FY3(NaN) {}

void TTransportir::Draw(ITaluvoPainter* graph)
{
    if (!graph)
        return;
    TDirLine::Draw(graph);
    if (std::isnan(FX3) || std::isnan(FY3))
        return;
    graph->DrawOperationLine(GetX1(), GetY1(), FX3, FY3);
    graph->DrawOperationPoint(FX3, FY3);
}

void TMeasureLine::Draw(ITaluvoPainter* graph)
{
    if (graph)
        graph->DrawMeasureLine(GetX1(), GetY1(), GetX2(), GetY2());
}

void TMeasureArea::Draw(ITaluvoPainter* graph)
{
    if (graph && FContour)
        graph->DrawMeasureArea(FContour.get());
}

} // namespace Unit_ModelEditorScene
