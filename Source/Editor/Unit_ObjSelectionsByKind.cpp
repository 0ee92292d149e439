/*
 * Implements the per-kind selection entries. Each entry keeps a working copy of its model object's
 * geometry: a position, a contour, a plate copy or a frame. RestoreDataFromRealObject loads the
 * working data from the model and ApplyTransfToRealObj writes it back, so edits stay local until
 * they are applied. The anonymous-namespace helpers handle point copying, hit tests through the
 * plan scene, and removal by ID. Polygon kinds reuse the contour refill and write-back of
 * TPolygoneSelection. Plates, irregular fields and underlays turn the edited geometry into their
 * own model updates.
 */
#include "Source/Editor/Unit_ObjSelectionsByKind.h"

#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Geometry/Classes.h"
#include "Common/Unit_CommonExceptions.h"
#include "Common/Unit_Util.h"

#include <cmath>

namespace Unit_ObjectSelections {

namespace {

bool IsAtPoint(IPlateScene* planScene, int32_t x, int32_t y, TModelObjType kind, int32_t id)
{
    TRef<IModelScene> scene;
    // Returns false without a plan scene or when the scene does not offer IModelScene; otherwise
    // the scene decides whether (x, y) hits the object of that kind and ID.
    return planScene && Supports<IModelScene>(planScene, scene) && scene->IsObjectAtPoint(x, y, kind, id);
}

template <class TList> void RemoveFrom(const TRef<TList>& list, int32_t id)
{
    // A missing list, or an ID that is not in the list, is a no-op.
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

// The position of a point object (a borehole, a point load) into (x, y);
// nothing without the object.
template <class TObject> void ReadPosition(const TRef<TObject>& object, double& x, double& y)
{
    // x and y are also left unchanged when the object has no position, so callers keep their
    // previous values.
    const auto position = object ? object->GetPosition() : nullptr;
    if (!position)
        return;
    x = position->GetX();
    y = position->GetY();
}

// (x, y) into the position of a point object; nothing without the object.
template <class TObject> void WritePosition(const TRef<TObject>& object, double x, double y)
{
    if (const auto position = object ? object->GetPosition() : nullptr)
        WritePoint(position.get(), x, y);
}

// Refills a working contour (made once, without notifier) from model points.
void RefillContour(TRef<IKVPolygon>& contour, IKVPointList* source)
{
    // The contour is created on first use and reused afterwards. Self-crossing is allowed while
    // points are re-added, so the partial shapes do not trip the check, and it is switched off
    // again afterwards. A null source leaves the contour empty.
    if (!contour)
        contour = MakeCounted<TKVPolygon>();
    contour->SetIsAllowSelfCrossing(true);
    TRef<IKVPointList> points = contour->GetPoints();
    points->Clear();
    for (int32_t i = 0; source && i < source->GetCount(); ++i) {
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
    // When the counts differ nothing is written; for example, 5 working points against 4 model
    // points leave the model as it was.
    if (points->GetCount() != target->GetCount())
        return;
    for (int32_t i = 0; i < points->GetCount(); ++i) {
        TRef<IKVPoint> p = points->GetItem(i);
        WritePoint(target->GetItem(i).get(), p->GetX(), p->GetY());
    }
}

} // namespace

// ---------------------------------------------------------------- polygons

void TPolygoneSelection::RestoreContourFromRealPolygon()
{
    TRef<IKVPolygon> polygon = GetRealPolygon();
    // Without a model polygon, the working contour and the markers are dropped. Otherwise the
    // contour is refilled and the markers are rebuilt from it.
    if (!polygon) {
        FContour = nullptr;
        FMarkers.clear();
        return;
    }
    RefillContour(FContour, polygon->GetPoints().get());
    ResetMarkers();
}

void TPolygoneSelection::WriteContourToRealPolygon()
{
    // Skipped when there is no working contour or FObjectID is -1.
    if (!FContour || FObjectID == -1)
        return;
    if (TRef<IKVPolygon> polygon = GetRealPolygon())
        WriteContour(FContour.get(), polygon->GetPoints().get());
}

// ---------------------------------------------------------------- borehole

void TBoreHoleSelection::Draw(ITaluvoPainter* painter) { painter->DrawBoreHoleSelection(PaintState(), FX, FY); }

bool TBoreHoleSelection::IsGrabBody(int32_t x, int32_t y)
{
    // The hit test asks the plan scene about the model object, not about the working FX and FY.
    return IsAtPoint(PlanScene(), x, y, TModelObjType::moBoreHole, FObjectID);
}

void TBoreHoleSelection::RestoreDataFromRealObject() { ReadPosition(GetRealObject(), FX, FY); }

void TBoreHoleSelection::ApplyTransfToRealObj()
{
    // Writes only while FValid is set; the point load below follows the same pattern.
    if (FValid)
        WritePosition(GetRealObject(), FX, FY);
}

// ---------------------------------------------------------------- point load

void TPntLoadSelection::Draw(ITaluvoPainter* painter) { painter->DrawPntLoadSelection(PaintState(), FX, FY); }

bool TPntLoadSelection::IsGrabBody(int32_t x, int32_t y)
{
    return IsAtPoint(PlanScene(), x, y, TModelObjType::moPntLoad, FObjectID);
}

void TPntLoadSelection::RestoreDataFromRealObject() { ReadPosition(GetRealObject(), FX, FY); }

void TPntLoadSelection::ApplyTransfToRealObj()
{
    if (FValid)
        WritePosition(GetRealObject(), FX, FY);
}

// ---------------------------------------------------------------- area load

TRef<IKVPolygon> TPlgnLoadSelection::GetRealPolygon()
{
    TRef<IAreaLoad> object = GetRealObject();
    return object ? object->GetPolygon() : nullptr;
}

void TPlgnLoadSelection::Draw(ITaluvoPainter* painter)
{
    // Nothing is drawn until a working contour exists.
    if (!FContour)
        return;
    painter->DrawPolygonSelection(FContour->GetPoints().get(), PaintState());
    DrawVertices(painter, true);
    DrawSpecPoint(painter);
}

void TPlgnLoadSelection::RestoreDataFromRealObject() { RestoreContourFromRealPolygon(); }

void TPlgnLoadSelection::ApplyTransfToRealObj() { WriteContourToRealPolygon(); }

// ---------------------------------------------------------------- line load

void TLineLoadSelection::Draw(ITaluvoPainter* painter)
{
    // A line load needs exactly two working points; any other count draws nothing.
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
    // If either end or its point is missing, nothing changes. A missing contour, or one without
    // exactly two points, is rebuilt; otherwise the two points are updated in place, and the end
    // values are kept for drawing.
    if (!p1 || !p2)
        return;
    if (!FContour || FContour->GetPoints()->GetCount() != 2) {
        FContour = MakeCounted<TKVPolygon>();
        FContour->SetIsAllowSelfCrossing(true);
        FContour->GetPoints()->AddNew(p1->GetX(), p1->GetY());
        FContour->GetPoints()->AddNew(p2->GetX(), p2->GetY());
    } else {
        FContour->GetPoints()->GetItem(0)->SetData(p1->GetX(), p1->GetY());
        FContour->GetPoints()->GetItem(1)->SetData(p2->GetX(), p2->GetY());
    }
    FValue1 = start->GetValue();
    FValue2 = end->GetValue();
    ResetMarkers();
}

void TLineLoadSelection::ApplyTransfToRealObj()
{
    // Only the two end positions are written back; FValue1 and FValue2 are not.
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

void TPlateSelection::Draw(ITaluvoPainter* painter)
{
    // Every contour of the plate copy is drawn, but vertices and markers come from FContour alone.
    for (int32_t i = 0; FContours && i < FContours->GetCount(); ++i)
        if (TRef<IKVPolygon> contour = FContours->GetItem(i))
            painter->DrawPlateSelection(contour->GetPoints().get());
    DrawVertices(painter, true);
    DrawSpecPoint(painter);
}

void TPlateSelection::RestoreDataFromRealObject()
{
    TRef<IPlate> plate = GetRealObject();
    // CreateCopy gives separate geometry, so transforms act on the copy's unique points, and the
    // model changes only in ApplyTransfToRealObj.
    TRef<IPlate> copy = plate ? plate->CreateCopy() : nullptr;
    if (!copy) {
        FContour = nullptr;
        FContours = nullptr;
        FUniquePoints = nullptr;
        FMarkers.clear();
        return;
    }
    // The copy keeps no notifier: its changes must not reach the project.
    FUniquePoints = copy->GetUniquePoints();
    FContours = copy->GetContours();
    // The outline with the markers is the copy's outer contour itself (no
    // point is ever added to it here, so its self-crossing check never runs).
    FContour = FContours && FContours->GetCount() > 0 ? FContours->GetItem(0) : nullptr;
    ResetMarkers();
}

void TPlateSelection::TransformUniquePoints(const std::function<void(double&, double&)>& transform)
{
    // Each unique point is transformed once and written back, and then the markers follow.
    for (int32_t i = 0; FUniquePoints && i < FUniquePoints->GetCount(); ++i) {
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
    // sin and cos are computed once for all points rather than once per point.
    const double s = std::sin(angle), c = std::cos(angle);
    TransformUniquePoints([&](double& x, double& y) { TGeomTransforms::RotateSinCos(xc, yc, s, c, x, y); });
}

bool TPlateSelection::FindSidePoint(double x, double y, double& sx, double& sy)
{
    TRef<IPlate> plate = GetRealObject();
    // Uses the nearest bound point of the model plate, not of the working copy. sx and sy are set
    // whenever such a point exists, and the result says whether (x, y) lies within the side
    // tolerance of it.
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
    // Refuses when the model contour has fewer than four points or the index is out of range; for
    // example, a 3-point contour returns false. On success the working copy is reloaded from the
    // changed plate.
    if (!contour || contour->GetCount() < 4 || index < 0 || index >= contour->GetCount())
        return false;
    plate->DeleteVertex(contour->GetItem(index).get());
    RestoreDataFromRealObject();
    return true;
}

bool TPlateSelection::InsertSidePoint(double x, double y)
{
    // Adds the bound point nearest (x, y) to the model plate directly.
    if (TRef<IPlate> plate = GetRealObject())
        plate->AddNearestPointOnBound(x, y);
    return false;
}

void TPlateSelection::ApplyTransfToRealObj()
{
    // The working and model unique point lists must have equal counts; only points for which Equal
    // with 0 reports a difference are written.
    if (!FContour || !FUniquePoints || FObjectID == -1)
        return;
    TRef<IPlate> plate = GetRealObject();
    TRef<IKVPointList> target = plate ? plate->GetUniquePoints() : nullptr;
    if (!target || target->GetCount() != FUniquePoints->GetCount())
        return;
    for (int32_t i = 0; i < target->GetCount(); ++i) {
        TRef<IKVPoint> model = target->GetItem(i), work = FUniquePoints->GetItem(i);
        if (!model->Equal(work.get(), 0))
            WritePoint(model.get(), work->GetX(), work->GetY());
    }
}

// ---------------------------------------------------------------- fields

TRef<IJetFieldList> TJetFieldSelection::GetRealFieldList()
{
    IModel* model = Model();
    return model ? model->GetJetFields() : nullptr;
}

// Pile fields reuse the jet field logic over the model's pile field list.
TRef<IJetFieldList> TPileFieldSelection::GetRealFieldList()
{
    IModel* model = Model();
    return model ? model->GetPileFields() : nullptr;
}

TRef<IJetField> TJetFieldSelection::GetRealField()
{
    TRef<IJetFieldList> list = GetRealFieldList();
    return list ? list->GetItemByID(FObjectID) : nullptr;
}

TRef<IKVPolygon> TJetFieldSelection::GetRealPolygon()
{
    TRef<IJetField> field = GetRealField();
    return field ? field->GetContour() : nullptr;
}

void TJetFieldSelection::DeleteRealObject() { RemoveFrom(GetRealFieldList(), FObjectID); }
bool TJetFieldSelection::GetVisibleImpl() { return IsVisible(GetRealField()); }

void TJetFieldSelection::Draw(ITaluvoPainter* painter)
{
    if (!FContour)
        return;
    painter->DrawJetFieldSelection(FContour->GetPoints().get(), PaintState());
    DrawVertices(painter, true);
    DrawSpecPoint(painter);
}

void TJetFieldSelection::RestoreDataFromRealObject() { RestoreContourFromRealPolygon(); }

void TJetFieldSelection::ApplyTransfToRealObj() { WriteContourToRealPolygon(); }

TIrregularJetFieldSelection::TIrregularJetFieldSelection(int32_t objectID, TInfroStructPack* pack,
                                                         TSelectionStatus status, TObjectType objectType)
    : TJetFieldSelection(objectID, pack, status, objectType), FReper(MakeCounted<TKVPointList>())
{
    // The three reference points (0,0), (1,0) and (0,1) ride along with every transform, so
    // ApplyTransfToRealObj can recover the accumulated affine map for the columns.
    FReper->AddNew(0, 0);
    FReper->AddNew(1, 0);
    FReper->AddNew(0, 1);
}

TRef<IJetFieldList> TIrregularPileFieldSelection::GetRealFieldList()
{
    IModel* model = Model();
    return model ? model->GetPileFields() : nullptr;
}

void TIrregularJetFieldSelection::RestoreDataFromRealObject()
{
    // The reference points are reset on each reload, so each apply covers only the transforms made
    // since then; the markers are left empty.
    FReper->GetItem(0)->SetData(0, 0);
    FReper->GetItem(1)->SetData(1, 0);
    FReper->GetItem(2)->SetData(0, 1);
    TRef<IKVPolygon> polygon = GetRealPolygon();
    RefillContour(FContour, polygon ? polygon->GetPoints().get() : nullptr);
    FMarkers.clear();
}

void TIrregularJetFieldSelection::TransformReper(const std::function<void(double&, double&)>& transform)
{
    for (int32_t i = 0; i < FReper->GetCount(); ++i) {
        TRef<IKVPoint> p = FReper->GetItem(i);
        double x = p->GetX(), y = p->GetY();
        transform(x, y);
        p->SetData(x, y);
    }
}

void TIrregularJetFieldSelection::Translate(double dX, double dY)
{
    // The base transform moves the contour first, then the same transform moves the reference
    // points.
    TJetFieldSelection::Translate(dX, dY);
    TransformReper([&](double& x, double& y) { TGeomTransforms::Translate(dX, dY, x, y); });
}

void TIrregularJetFieldSelection::Scale(double xc, double yc, double scaleCoefX, double scaleCoefY)
{
    TJetFieldSelection::Scale(xc, yc, scaleCoefX, scaleCoefY);
    TransformReper([&](double& x, double& y) { TGeomTransforms::Scale(xc, yc, scaleCoefX, scaleCoefY, x, y); });
}

void TIrregularJetFieldSelection::Rotate(double xc, double yc, double angle)
{
    TJetFieldSelection::Rotate(xc, yc, angle);
    const double s = std::sin(angle), c = std::cos(angle);
    TransformReper([&](double& x, double& y) { TGeomTransforms::RotateSinCos(xc, yc, s, c, x, y); });
}

void TIrregularJetFieldSelection::ApplyTransfToRealObj()
{
    TRef<IJetFieldIrregular> field;
    if (!Supports<IJetFieldIrregular>(GetRealField().get(), field))
        return;
    TRef<IKVPoint> q1 = FReper->GetItem(0), q2 = FReper->GetItem(1), q3 = FReper->GetItem(2);
    double m11 = 0, m12 = 0, m13 = 0, m21 = 0, m22 = 0, m23 = 0;
    // The coefficients come from CalcTransMatrCoeffs for the unit points and the current reference
    // points. For example, when they map (0,0), (1,0), (0,1) onto (2,3), (3,3), (2,4), then m11=1,
    // m12=0, m13=2, m21=0, m22=1 and m23=3, and each column moves by (2, 3). If the call fails, no
    // column moves. The reload afterwards replaces the working contour with the model's.
    if (TGeomTransforms::CalcTransMatrCoeffs(0, 0, 1, 0, 0, 1, q1->GetX(), q1->GetY(), q2->GetX(), q2->GetY(),
                                             q3->GetX(), q3->GetY(), m11, m12, m13, m21, m22, m23)) {
        TRef<IKVPointList> columns = field->GetColumns();
        for (int32_t i = 0; columns && i < columns->GetCount(); ++i) {
            TRef<IKVPoint> p = columns->GetItem(i);
            const double x = p->GetX(), y = p->GetY();
            WritePoint(p.get(), m11 * x + m12 * y + m13, m21 * x + m22 * y + m23);
        }
    }
    RestoreDataFromRealObject();
}

void TIrregularJetFieldSelection::Draw(ITaluvoPainter* painter)
{
    TJetFieldSelection::Draw(painter);
    TRef<IJetFieldIrregular> field;
    // Column numbers start at 1 and are drawn only while the entry is selected and only for
    // irregular fields.
    if (FSelectionStatus != TSelectionStatus::tssSelected || !Supports<IJetFieldIrregular>(GetRealField().get(), field))
        return;
    TRef<IKVPointList> columns = field->GetColumns();
    for (int32_t i = 0; columns && i < columns->GetCount(); ++i)
        painter->DrawLabel(QString::number(i + 1), columns->GetItem(i)->GetX(), columns->GetItem(i)->GetY());
}

// ---------------------------------------------------------------- columns

TRef<IJetFieldList> TIrrJetPileSelection::GetFieldList()
{
    IModel* model = Model();
    return model ? model->GetJetFields() : nullptr;
}

TRef<IJetFieldList> TIrrPilesPileSelection::GetFieldList()
{
    IModel* model = Model();
    return model ? model->GetPileFields() : nullptr;
}

TRef<IJetFieldIrregular> TIrrJetPileSelection::GetIrrField()
{
    TRef<IJetFieldList> list = GetFieldList();
    TRef<IJetFieldIrregular> field;
    // Null results when there is no list, no field with FJetFieldID, or a field that is not
    // irregular.
    if (list)
        Supports<IJetFieldIrregular>(list->GetItemByID(FJetFieldID).get(), field);
    return field;
}

TRef<IKVPoint> TIrrJetPileSelection::GetColumn()
{
    TRef<IJetFieldIrregular> field = GetIrrField();
    TRef<IKVPointList> columns = field ? field->GetColumns() : nullptr;
    // The field comes from FJetFieldID, while the column is found by FObjectID within that field's
    // columns.
    return columns ? columns->GetItemByID(FObjectID) : nullptr;
}

void TIrrJetPileSelection::DeleteRealObject()
{
    TRef<IJetFieldIrregular> field = GetIrrField();
    if (field)
        RemoveFrom(field->GetColumns(), FObjectID);
}

bool TIrrJetPileSelection::IsGrabBody(int32_t x, int32_t y)
{
    TRef<IModelScene> scene;
    // The hit test is a circle of radius FRad around the working FX and FY.
    return PlanScene() && Supports<IModelScene>(PlanScene(), scene) && scene->IsPointInCircle(x, y, FX, FY, FRad);
}

void TIrrJetPileSelection::RestoreDataFromRealObject()
{
    TRef<IKVPoint> column = GetColumn();
    if (!column)
        return;
    FX = column->GetX();
    FY = column->GetY();
    const double size = GetIrrField()->GetColumnSize();
    // A NaN column size falls back to a radius of 0.5; for example, a size of 0.8 gives FRad 0.4.
    FRad = std::isnan(size) ? 0.5 : size / 2;
}

void TIrrJetPileSelection::ApplyTransfToRealObj()
{
    if (TRef<IKVPoint> column = GetColumn())
        WritePoint(column.get(), FX, FY);
}

void TIrrJetPileSelection::Draw(ITaluvoPainter* painter)
{
    TRef<IJetFieldIrregular> field = GetIrrField();
    if (!field)
        return;
    const int32_t shape = field->GetSectionShape();
    // Only section shapes 0 and 1 are drawn, with diameter 2 * FRad; any other value throws
    // ECEInvalidValue.
    if (shape != 0 && shape != 1)
        throw ECEInvalidValue(QStringLiteral("GetGraphicsPSTByCorePST: PileShapeType"));
    painter->DrawPileSelection(shape, PaintState(), FX, FY, 2 * FRad);
}

// ---------------------------------------------------------------- underlay

void TSubStrateSelection::Draw(ITaluvoPainter* painter)
{
    // The underlay draws only its outline, with no vertices or markers.
    if (FContour)
        painter->DrawPolygonSelection(FContour->GetPoints().get(), PaintState());
}

void TSubStrateSelection::RestoreDataFromRealObject()
{
    TRef<ISubstrate> underlay = GetRealObject();
    TRef<IKVPointList> frame = underlay ? underlay->GetFrame() : nullptr;
    if (!frame)
        return;
    // The contour is rebuilt on each reload from clones of the frame points, so editing it does
    // not move the model frame.
    FContour = MakeCounted<TKVPolygon>();
    FContour->SetIsAllowSelfCrossing(true);
    for (int32_t i = 0; i < frame->GetCount(); ++i)
        FContour->GetPoints()->Add(frame->GetItem(i)->Clone());
    FMarkers.clear();
}

void TSubStrateSelection::ApplyTransfToRealObj()
{
    // Writes only when the working frame has exactly four points and the model frame has at least
    // three; the first three point pairs fix the affine map.
    if (!FContour || FContour->GetPoints()->GetCount() != 4 || FObjectID == -1)
        return;
    TRef<ISubstrate> underlay = GetRealObject();
    TRef<IKVPointList> frame = underlay ? underlay->GetFrame() : nullptr;
    if (!frame || frame->GetCount() < 3)
        return;
    double px[3], py[3], qx[3], qy[3];
    for (int32_t i = 0; i < 3; ++i) {
        px[i] = frame->GetItem(i)->GetX();
        py[i] = frame->GetItem(i)->GetY();
        qx[i] = FContour->GetPoints()->GetItem(i)->GetX();
        qy[i] = FContour->GetPoints()->GetItem(i)->GetY();
    }
    // [px py 1] (a1 a2 a3)^T = q, solved by Cramer's rule.
    auto det3 = [](double a, double b, double c, double d, double e, double f, double g, double h, double k) {
        return a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    };
    const double d = det3(px[0], py[0], 1, px[1], py[1], 1, px[2], py[2], 1);
    // A zero determinant, meaning the first three model points are collinear, leaves the underlay
    // unchanged.
    if (d == 0)
        return;
    // For example, model points (0,0), (1,0), (0,1) moved to (2,3), (3,3), (2,4) give a11=1,
    // a12=0, a13=2 and a21=0, a22=1, a23=3.
    auto solve = [&](const double* q, double& a1, double& a2, double& a3) {
        a1 = det3(q[0], py[0], 1, q[1], py[1], 1, q[2], py[2], 1) / d;
        a2 = det3(px[0], q[0], 1, px[1], q[1], 1, px[2], q[2], 1) / d;
        a3 = det3(px[0], py[0], q[0], px[1], py[1], q[1], px[2], py[2], q[2]) / d;
    };
    double a11, a12, a13, a21, a22, a23;
    solve(qx, a11, a12, a13);
    solve(qy, a21, a22, a23);
    // The last row 0, 0, 1 keeps the matrix affine.
    underlay->ApplyTransform(a11, a12, a13, a21, a22, a23, 0, 0, 1);
}

} // namespace Unit_ObjectSelections
