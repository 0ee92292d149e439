#include "Source/Editor/Unit_ObjSelectionsByKind.h"

#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Model.h"

#include "Common/Geometry/Classes.h"
#include "Common/Unit_Util.h"

#include <cmath>

namespace Unit_ObjectSelections {

namespace {

bool IsAtPoint(IPlateScene* planScene, int32_t x, int32_t y, TModelObjType kind, int32_t id)
{
    TRef<IModelScene> scene;
    return planScene && Supports<IModelScene>(planScene, scene) && scene->IsObjectAtPoint(x, y, kind, id);
}

template <class TList> void RemoveFrom(const TRef<TList>& list, int32_t id)
{
    if (!list)
        return;
    if (auto item = list->GetItemByID(id))
        list->Remove(item);
}

template <class T> bool IsVisible(const TRef<T>& object) { return object && object->GetIsTrueVisible(); }

// Writes (x, y) into a model point, X then Y.
void WritePoint(IKVPoint* point, double x, double y)
{
    point->SetX(x);
    point->SetY(y);
}

// Refills a working contour (made once, without notifier) from model points.
void RefillContour(TRef<IKVPolygon>& contour, IKVPointList* source)
{
    if (!contour)
        contour = MakeCounted<TKVPolygon>();
    contour->SetIsAllowSelfCrossing(true);
    TRef<IKVPointList> points = contour->GetPoints();
    points->Clear();
    for (int32_t i = 0; source && i < source->GetCount(); ++i)
    {
        TRef<IKVPoint> p = source->GetItem(i);
        points->AddNew(p->GetX(), p->GetY());
    }
    contour->SetIsAllowSelfCrossing(false);
}

// Model point i from working point i, only with equal counts.
void WriteContour(IKVPolygon* contour, IKVPointList* target)
{
    if (!contour || !target)
        return;
    TRef<IKVPointList> points = contour->GetPoints();
    if (points->GetCount() != target->GetCount())
        return;
    for (int32_t i = 0; i < points->GetCount(); ++i)
    {
        TRef<IKVPoint> p = points->GetItem(i);
        WritePoint(target->GetItem(i).get(), p->GetX(), p->GetY());
    }
}

} // namespace

// ---------------------------------------------------------------- borehole

TRef<IBoreholeList> TBoreHoleSelection::GetRealList() const
{
    IModel* model = Model();
    TRef<IGeology> geology = model ? model->GetGeology() : nullptr;
    return geology ? geology->GetBoreholes() : nullptr;
}

TRef<IBorehole> TBoreHoleSelection::GetRealObject() const
{
    TRef<IBoreholeList> list = GetRealList();
    return list ? list->GetItemByID(FObjectID) : nullptr;
}

void TBoreHoleSelection::DeleteRealObject() { RemoveFrom(GetRealList(), FObjectID); }
bool TBoreHoleSelection::GetVisibleImpl() { return IsVisible(GetRealObject()); }
void TBoreHoleSelection::Draw(ITaluvoPainter* painter) { painter->DrawBoreHoleSelection(PaintState(), FX, FY); }

bool TBoreHoleSelection::IsGrabBody(int32_t x, int32_t y)
{
    return IsAtPoint(PlanScene(), x, y, TModelObjType::moBoreHole, FObjectID);
}

void TBoreHoleSelection::RestoreDataFromRealObject()
{
    TRef<IBorehole> object = GetRealObject();
    TRef<IKVPoint3d> position = object ? object->GetPosition() : nullptr;
    if (!position)
        return;
    FX = position->GetX();
    FY = position->GetY();
}

void TBoreHoleSelection::ApplyTransfToRealObj()
{
    TRef<IBorehole> object = FValid ? GetRealObject() : nullptr;
    if (TRef<IKVPoint3d> position = object ? object->GetPosition() : nullptr)
        WritePoint(position.get(), FX, FY);
}

// ---------------------------------------------------------------- point load

TRef<IPointLoadList> TPntLoadSelection::GetRealList() const
{
    IModel* model = Model();
    TRef<ILoadCollection> loads = model ? model->GetLoads() : nullptr;
    return loads ? loads->GetPointLoads() : nullptr;
}

TRef<IPointLoad> TPntLoadSelection::GetRealObject() const
{
    TRef<IPointLoadList> list = GetRealList();
    return list ? list->GetItemByID(FObjectID) : nullptr;
}

void TPntLoadSelection::DeleteRealObject() { RemoveFrom(GetRealList(), FObjectID); }
bool TPntLoadSelection::GetVisibleImpl() { return IsVisible(GetRealObject()); }
void TPntLoadSelection::Draw(ITaluvoPainter* painter) { painter->DrawPntLoadSelection(PaintState(), FX, FY); }

bool TPntLoadSelection::IsGrabBody(int32_t x, int32_t y)
{
    return IsAtPoint(PlanScene(), x, y, TModelObjType::moPntLoad, FObjectID);
}

void TPntLoadSelection::RestoreDataFromRealObject()
{
    TRef<IPointLoad> object = GetRealObject();
    TRef<IKVPoint> position = object ? object->GetPosition() : nullptr;
    if (!position)
        return;
    FX = position->GetX();
    FY = position->GetY();
}

void TPntLoadSelection::ApplyTransfToRealObj()
{
    TRef<IPointLoad> object = FValid ? GetRealObject() : nullptr;
    if (TRef<IKVPoint> position = object ? object->GetPosition() : nullptr)
        WritePoint(position.get(), FX, FY);
}

// ---------------------------------------------------------------- area load

TRef<IAreaLoadList> TPlgnLoadSelection::GetRealList() const
{
    IModel* model = Model();
    TRef<ILoadCollection> loads = model ? model->GetLoads() : nullptr;
    return loads ? loads->GetAreaLoads() : nullptr;
}

TRef<IAreaLoad> TPlgnLoadSelection::GetRealObject() const
{
    TRef<IAreaLoadList> list = GetRealList();
    return list ? list->GetItemByID(FObjectID) : nullptr;
}

TRef<IKVPolygon> TPlgnLoadSelection::GetRealPolygon()
{
    TRef<IAreaLoad> object = GetRealObject();
    return object ? object->GetPolygon() : nullptr;
}

void TPlgnLoadSelection::DeleteRealObject() { RemoveFrom(GetRealList(), FObjectID); }
bool TPlgnLoadSelection::GetVisibleImpl() { return IsVisible(GetRealObject()); }

void TPlgnLoadSelection::Draw(ITaluvoPainter* painter)
{
    if (!FContour)
        return;
    painter->DrawPolygonSelection(FContour->GetPoints().get(), PaintState());
    DrawVertices(painter, true);
    DrawSpecPoint(painter);
}

void TPlgnLoadSelection::RestoreDataFromRealObject()
{
    TRef<IKVPolygon> polygon = GetRealPolygon();
    if (!polygon)
    {
        FContour = nullptr;
        FMarkers.clear();
        return;
    }
    RefillContour(FContour, polygon->GetPoints().get());
    ResetMarkers();
}

void TPlgnLoadSelection::ApplyTransfToRealObj()
{
    if (!FContour || FObjectID == -1)
        return;
    if (TRef<IKVPolygon> polygon = GetRealPolygon())
        WriteContour(FContour.get(), polygon->GetPoints().get());
}

// ---------------------------------------------------------------- line load

TRef<ILinearLoadList> TLineLoadSelection::GetRealList() const
{
    IModel* model = Model();
    TRef<ILoadCollection> loads = model ? model->GetLoads() : nullptr;
    return loads ? loads->GetLinearLoads() : nullptr;
}

TRef<ILinearLoad> TLineLoadSelection::GetRealObject() const
{
    TRef<ILinearLoadList> list = GetRealList();
    return list ? list->GetItemByID(FObjectID) : nullptr;
}

void TLineLoadSelection::DeleteRealObject() { RemoveFrom(GetRealList(), FObjectID); }
bool TLineLoadSelection::GetVisibleImpl() { return IsVisible(GetRealObject()); }

void TLineLoadSelection::Draw(ITaluvoPainter* painter)
{
    if (!FContour || FContour->GetPoints()->GetCount() != 2)
        return;
    TRef<IKVPoint> p1 = FContour->GetPoints()->GetItem(0), p2 = FContour->GetPoints()->GetItem(1);
    painter->DrawLineLoadSelection(PaintState(), p1->GetX(), p1->GetY(), p2->GetX(), p2->GetY(), FValue1, FValue2);
    DrawVertices(painter, true);
    DrawSpecPoint(painter);
}

void TLineLoadSelection::RestoreDataFromRealObject()
{
    TRef<ILinearLoad> object = GetRealObject();
    TRef<ILinearLoadEnd> start = object ? object->GetStartPoint() : nullptr;
    TRef<ILinearLoadEnd> end = object ? object->GetEndPoint() : nullptr;
    TRef<IKVPoint> p1 = start ? start->GetPoint() : nullptr;
    TRef<IKVPoint> p2 = end ? end->GetPoint() : nullptr;
    if (!p1 || !p2)
        return;
    if (!FContour || FContour->GetPoints()->GetCount() != 2)
    {
        FContour = MakeCounted<TKVPolygon>();
        FContour->SetIsAllowSelfCrossing(true);
        FContour->GetPoints()->AddNew(p1->GetX(), p1->GetY());
        FContour->GetPoints()->AddNew(p2->GetX(), p2->GetY());
    }
    else
    {
        FContour->GetPoints()->GetItem(0)->SetData(p1->GetX(), p1->GetY());
        FContour->GetPoints()->GetItem(1)->SetData(p2->GetX(), p2->GetY());
    }
    FValue1 = start->GetValue();
    FValue2 = end->GetValue();
    ResetMarkers();
}

void TLineLoadSelection::ApplyTransfToRealObj()
{
    if (!FContour || FContour->GetPoints()->GetCount() != 2 || FObjectID == -1)
        return;
    TRef<ILinearLoad> object = GetRealObject();
    TRef<ILinearLoadEnd> start = object ? object->GetStartPoint() : nullptr;
    TRef<ILinearLoadEnd> end = object ? object->GetEndPoint() : nullptr;
    TRef<IKVPoint> p1 = start ? start->GetPoint() : nullptr;
    TRef<IKVPoint> p2 = end ? end->GetPoint() : nullptr;
    if (!p1 || !p2)
        return;
    TRef<IKVPoint> w1 = FContour->GetPoints()->GetItem(0), w2 = FContour->GetPoints()->GetItem(1);
    WritePoint(p1.get(), w1->GetX(), w1->GetY());
    WritePoint(p2.get(), w2->GetX(), w2->GetY());
}

// ---------------------------------------------------------------- plate

TRef<IPlateList> TPlateSelection::GetRealList() const
{
    IModel* model = Model();
    return model ? model->GetPlates() : nullptr;
}

TRef<IPlate> TPlateSelection::GetRealObject() const
{
    TRef<IPlateList> list = GetRealList();
    return list ? list->GetItemByID(FObjectID) : nullptr;
}

void TPlateSelection::DeleteRealObject() { RemoveFrom(GetRealList(), FObjectID); }
bool TPlateSelection::GetVisibleImpl() { return IsVisible(GetRealObject()); }

void TPlateSelection::Draw(ITaluvoPainter* painter)
{
    for (int32_t i = 0; FContours && i < FContours->GetCount(); ++i)
        if (TRef<IKVPolygon> contour = FContours->GetItem(i))
            painter->DrawPlateSelection(contour->GetPoints().get());
    DrawVertices(painter, true);
    DrawSpecPoint(painter);
}

void TPlateSelection::RestoreDataFromRealObject()
{
    TRef<IPlate> plate = GetRealObject();
    TRef<IPlate> copy = plate ? plate->CreateCopy() : nullptr;
    if (!copy)
    {
        FContour = nullptr;
        FContours = nullptr;
        FUniquePoints = nullptr;
        FMarkers.clear();
        return;
    }
    // The copy keeps no notifier: its changes must not reach the project.
    FUniquePoints = copy->GetUniquePoints();
    FContours = copy->GetContours();
    FContour = MakeCounted<TKVPolygon>();
    FContour->SetIsAllowSelfCrossing(true);
    if (TRef<IKVPointList> outer = copy->GetContour())
        for (int32_t i = 0; i < outer->GetCount(); ++i)
            FContour->GetPoints()->Add(outer->GetItem(i));
    ResetMarkers();
}

void TPlateSelection::TransformUniquePoints(const std::function<void(double&, double&)>& transform)
{
    for (int32_t i = 0; FUniquePoints && i < FUniquePoints->GetCount(); ++i)
    {
        TRef<IKVPoint> p = FUniquePoints->GetItem(i);
        double x = p->GetX(), y = p->GetY();
        transform(x, y);
        p->SetData(x, y);
    }
    UpdateMarkers();
}

void TPlateSelection::Translate(double dX, double dY)
{
    TransformUniquePoints([&](double& x, double& y) { TGeomTransforms::Translate(dX, dY, x, y); });
}

void TPlateSelection::Scale(double xc, double yc, double scaleCoefX, double scaleCoefY)
{
    TransformUniquePoints([&](double& x, double& y) { TGeomTransforms::Scale(xc, yc, scaleCoefX, scaleCoefY, x, y); });
}

void TPlateSelection::Rotate(double xc, double yc, double angle)
{
    const double s = std::sin(angle), c = std::cos(angle);
    TransformUniquePoints([&](double& x, double& y) { TGeomTransforms::RotateSinCos(xc, yc, s, c, x, y); });
}

bool TPlateSelection::FindSidePoint(double x, double y, double& sx, double& sy)
{
    TRef<IPlate> plate = GetRealObject();
    TRef<IKVPoint> p = plate ? plate->GetNearestPointOnBound(x, y) : nullptr;
    if (!p)
        return false;
    sx = p->GetX();
    sy = p->GetY();
    return WithinSideTolerance(x, y, sx, sy);
}

bool TPlateSelection::DeleteVertex(int32_t index)
{
    TRef<IPlate> plate = GetRealObject();
    TRef<IKVPointList> contour = plate ? plate->GetContour() : nullptr;
    if (!contour || contour->GetCount() < 4 || index < 0 || index >= contour->GetCount())
        return false;
    plate->DeleteVertex(contour->GetItem(index).get());
    RestoreDataFromRealObject();
    return true;
}

bool TPlateSelection::InsertSidePoint(double x, double y)
{
    if (TRef<IPlate> plate = GetRealObject())
        plate->AddNearestPointOnBound(x, y);
    return false;
}

void TPlateSelection::ApplyTransfToRealObj()
{
    if (!FContour || !FUniquePoints || FObjectID == -1)
        return;
    TRef<IPlate> plate = GetRealObject();
    TRef<IKVPointList> target = plate ? plate->GetUniquePoints() : nullptr;
    if (!target || target->GetCount() != FUniquePoints->GetCount())
        return;
    for (int32_t i = 0; i < target->GetCount(); ++i)
    {
        TRef<IKVPoint> model = target->GetItem(i), work = FUniquePoints->GetItem(i);
        if (!model->Equal(work.get(), 0))
            WritePoint(model.get(), work->GetX(), work->GetY());
    }
}

} // namespace Unit_ObjectSelections
