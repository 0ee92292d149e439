/*
 * Implements the shared behaviour of plan selections: the hover point, scene and project access
 * through the pack, hover tests, grabbing, dragging, write-back, and the working copies of point
 * and polygon selections. Hovering runs CheckSubSelectn, which records a marker or a side point in
 * FSpecPoint. A click runs TryGrab, which sets the grab status and the drag point. Each DragTo
 * turns the pixel offset into a physical delta, moves the working copy and refreshes the markers.
 * Release ends the grab and writes to the model unless that was already done on every step. A
 * write that throws reloads the working copy from the model. Markers hold the screen pixels of the
 * contour vertices, one per vertex.
 */
#include "Source/Editor/Unit_ObjectSelections.h"

#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Unit_Util.h"

#include <QDebug>

#include <cmath>
#include <cstdlib>
#include <exception>

namespace Unit_ObjectSelections {

// ---------------------------------------------------------------- special point

void TSpecPoint::Reset()
{
    // StatusChanged is set only when the point was a marker or a side point, so resetting a point
    // that is already unknown reports no change and needs no redraw.
    StatusChanged = Status != TSpecPointStatus::spsUnknown;
    Status = TSpecPointStatus::spsUnknown;
    MarkerNum = -1;
}

void TSpecPoint::SetMarker(int32_t markerNum)
{
    // A change is reported when the kind or the marker number differs, so hovering marker 2 twice
    // reports a change only the first time.
    StatusChanged = Status != TSpecPointStatus::spsMarker || MarkerNum != markerNum;
    Status = TSpecPointStatus::spsMarker;
    MarkerNum = markerNum;
}

void TSpecPoint::SetNewSidePoint(double x, double y)
{
    // The coordinates are compared exactly, so any shift of the projected side point, however
    // small, counts as a change.
    StatusChanged = Status != TSpecPointStatus::spsNewSidePoint || X != x || Y != y;
    Status = TSpecPointStatus::spsNewSidePoint;
    X = x;
    Y = y;
}

// ---------------------------------------------------------------- base

TObjectSelectionBase::TObjectSelectionBase(int32_t objectID, TObjectType objectType, TInfroStructPack* infroStructPack,
                                           TSelectionStatus selectionStatus)
    : FObjectID(objectID), FObjectType(objectType), FSelectionStatus(selectionStatus), FInfroStructPack(infroStructPack)
{
}

void TObjectSelectionBase::DeleteObject()
{
    // Nothing happens on an invalid selection. After deletion FValid takes the presence check's
    // answer, so if the object is still in its list the selection stays valid.
    if (!FValid)
        return;
    DeleteRealObject();
    FValid = IsRealObjectPresent();
}

ITaluvoProject* TObjectSelectionBase::Project() const
{
    // The container is read again on every call, and nullptr comes back when the pack or the
    // container is missing.
    if (!FInfroStructPack || !FInfroStructPack->GetProjectContainer())
        return nullptr;
    return FInfroStructPack->GetProjectContainer()->Project().get();
}

IModel* TObjectSelectionBase::Model() const
{
    if (!FInfroStructPack || !FInfroStructPack->GetProjectContainer())
        return nullptr;
    return FInfroStructPack->GetProjectContainer()->Model().get();
}

IPlateScene* TObjectSelectionBase::PlanScene() const
{
    // Same pattern as Project: nullptr when there is no scene container, so callers must check.
    if (!FInfroStructPack || !FInfroStructPack->GetMainSceneContainer())
        return nullptr;
    return FInfroStructPack->GetMainSceneContainer()->GetScene().get();
}

IBasePainter* TObjectSelectionBase::PlanPainter() const
{
    IPlateScene* scene = PlanScene();
    return scene ? scene->GetGraph().get() : nullptr;
}

// ---------------------------------------------------------------- selection

TObjectSelection::TObjectSelection(int32_t objectID, TObjectType objectType, TInfroStructPack* infroStructPack,
                                   TSelectionStatus selectionStatus)
    : TObjectSelectionBase(objectID, objectType, infroStructPack, selectionStatus),
      FScreenTolerance(TScreenTolerancer::GeneralTolerance())
{
    FSpecPoint.Reset();
}

void TObjectSelection::AfterCreate()
{
    TObjectSelectionBase::AfterCreate();
    // The working copy is loaded only when the base found the object valid; otherwise it stays
    // empty.
    if (FValid)
        RestoreDataFromRealObject();
}

bool TObjectSelection::ToScreen(double x, double y, TScreenPoint& pixel) const
{
    IPlateScene* scene = PlanScene();
    // Without a scene the conversion fails and the pixel is left as it was.
    if (!scene)
        return false;
    scene->RealToScreen(x, y, pixel.x, pixel.y);
    return true;
}

int32_t TObjectSelection::MarkerAtPoint(int32_t x, int32_t y) const
{
    // Markers are hit only on a selected selection with a scene. The window is a square of
    // ±tolerance on each axis, and the lowest index wins when markers overlap. Example: tolerance
    // 4, marker at (100,100), cursor at (103,96) gives a hit.
    if (FSelectionStatus != TSelectionStatus::tssSelected || !PlanScene())
        return -1;
    const int64_t tolerance = TScreenTolerancer::MarkerTolerance();
    // The differences are taken in 64 bits, so subtracting extreme int32 values cannot overflow.
    for (size_t i = 0; i < FMarkers.size(); ++i)
        if (std::llabs(int64_t(x) - FMarkers[i].x) <= tolerance && std::llabs(int64_t(y) - FMarkers[i].y) <= tolerance)
            return static_cast<int32_t>(i);
    return -1;
}

TGrabStatus TObjectSelection::CheckSubSelectn(int32_t x, int32_t y, bool& subSelectnStatusChanged)
{
    // Cleared first, so the caller sees only changes made by this hover call.
    FSpecPoint.StatusChanged = false;
    TGrabStatus result = TGrabStatus::tgsFree;
    if (GetVisible() && FSelectionStatus == TSelectionStatus::tssSelected) {
        // While a grab is active, hovering keeps the grab status and leaves the hover point alone.
        if (FGrabStatus != TGrabStatus::tgsFree)
            result = FGrabStatus;
        else if (const int32_t marker = MarkerAtPoint(x, y); marker >= 0) {
            FSpecPoint.SetMarker(marker);
            result = TGrabStatus::tgsMarker;
        } else {
            // Markers are tested first, then the side point, then the body. A side point near the
            // border takes priority over a body hit, and the result stays tgsFree because only
            // FSpecPoint records it.
            double xr = 0, yr = 0, sx = 0, sy = 0;
            IPlateScene* scene = PlanScene();
            if (scene)
                scene->ScreenToReal(x, y, xr, yr);
            // Without a scene there are no real coordinates, so the side-point test is skipped and
            // only the body test runs.
            if (scene && FindSidePoint(xr, yr, sx, sy))
                FSpecPoint.SetNewSidePoint(sx, sy);
            else {
                FSpecPoint.Reset();
                if (IsGrabBody(x, y))
                    result = TGrabStatus::tgsBody;
            }
        }
    }
    subSelectnStatusChanged = FSpecPoint.StatusChanged;
    return result;
}

void TObjectSelection::SkipSubSelectn(bool& specPointStatusChanged)
{
    FSpecPoint.Reset();
    specPointStatusChanged = FSpecPoint.StatusChanged;
}

bool TObjectSelection::TryGrab(int32_t x, int32_t y)
{
    if (!GetVisible() || FSelectionStatus != TSelectionStatus::tssSelected)
        return false;
    // The grab state is reset on every attempt. For a marker grab the drag point snaps to that
    // marker's pixel, so later deltas are measured from the vertex, not from the cursor.
    FGrabbedMarkerNum = -1;
    FGrabStatus = TGrabStatus::tgsFree;
    FDragPoint = {x, y};
    if (const int32_t marker = MarkerAtPoint(x, y); marker >= 0) {
        FGrabbedMarkerNum = marker;
        FGrabStatus = TGrabStatus::tgsMarker;
        FDragPoint = FMarkers[static_cast<size_t>(marker)];
        FSpecPoint.SetMarker(marker);
        return true;
    }
    // Any hover point still set after the marker test blocks a body grab.
    if (FSpecPoint.Status != TSpecPointStatus::spsUnknown)
        return false;
    if (IsGrabBody(x, y)) {
        FGrabStatus = TGrabStatus::tgsBody;
        return true;
    }
    return false;
}

bool TObjectSelection::DragTo(int32_t x, int32_t y)
{
    IBasePainter* painter = PlanPainter();
    if (FGrabStatus == TGrabStatus::tgsFree || !painter)
        return false;
    // The delta is measured in pixels from the last drag point and converted to physical units.
    // Example: a move of 10 px right gives ScreenToPhysDX(10).
    const double dX = painter->ScreenToPhysDX(double(x) - FDragPoint.x);
    const double dY = painter->ScreenToPhysDY(double(y) - FDragPoint.y);
    double snappedX = 0, snappedY = 0;
    // The target is the cursor binder's gridded position when there is a binder, otherwise the
    // cursor converted by the scene. The scene exists here because the painter was taken from it.
    if (TCursorBinder* binder = FInfroStructPack->GetCursorBinder())
        binder->GetGriddedCoords(snappedX, snappedY);
    else
        PlanScene()->ScreenToReal(x, y, snappedX, snappedY);

    // A body drag of a shaped object moves it by the delta. A marker, or a point object's body,
    // goes to the snapped target instead, so a point jumps onto the grid.
    if (FGrabStatus == TGrabStatus::tgsBody && !IsPointObject())
        ApplyDragging(dX, dY);
    else
        ApplyGrabPointDragTo(snappedX, snappedY);

    // In on-the-fly mode the model is written on every step; otherwise Release writes once.
    if (FTransformRealObjOnFly)
        WriteToRealObject();
    // A marker drag recomputes only the grabbed marker's pixel; any other drag recomputes them
    // all.
    if (FGrabStatus == TGrabStatus::tgsMarker)
        RefreshGrabbedMarker();
    else
        UpdateMarkers();

    // The drag point follows the moved vertex's pixel, so the next delta starts from the snapped
    // vertex rather than from the raw cursor.
    if (FGrabStatus == TGrabStatus::tgsMarker && FGrabbedMarkerNum >= 0 &&
        FGrabbedMarkerNum < static_cast<int32_t>(FMarkers.size()))
        FDragPoint = FMarkers[static_cast<size_t>(FGrabbedMarkerNum)];
    else
        FDragPoint = {x, y};

    // The move notification is sent only for body drags, with the physical delta.
    if (FGrabStatus == TGrabStatus::tgsBody && FOnMoveNotifyFunc)
        FOnMoveNotifyFunc(this, dX, dY);
    return true;
}

void TObjectSelection::Release()
{
    SkipGrab();
    // Without on-the-fly mode this is the only write of the whole drag.
    if (!FTransformRealObjOnFly)
        WriteToRealObject();
}

void TObjectSelection::WriteToRealObject()
{
    // Only std::exception is caught; other exceptions propagate to the caller.
    try {
        ApplyTransfToRealObj();
        return;
    } catch (const std::exception& error) {
        qWarning().noquote() << "A move was refused:" << error.what();
        TPlateAppContainer* container = FInfroStructPack ? FInfroStructPack->GetAppContainer() : nullptr;
        if (const TRef<IPlateApplication> application = container ? container->Application() : nullptr)
            application->ShowMessage(
                QStringLiteral("Перемещение не выполнено: %1").arg(QString::fromUtf8(error.what())));
    }
    // After a refused write, the working copy and its markers are reloaded from the model, so the
    // screen matches what the model kept.
    RestoreDataFromRealObject();
    UpdateMarkers();
}

void TObjectSelection::SkipGrab()
{
    FGrabStatus = TGrabStatus::tgsFree;
    FGrabbedMarkerNum = -1;
}

// ---------------------------------------------------------------- point family

bool TPointSelection::ApplyDragging(double dX, double dY)
{
    // A body drag adds the delta, while a grab-point drag below replaces the position.
    FX += dX;
    FY += dY;
    return true;
}

bool TPointSelection::ApplyGrabPointDragTo(double x, double y)
{
    FX = x;
    FY = y;
    return true;
}

void TPointSelection::Translate(double dX, double dY) { TGeomTransforms::Translate(dX, dY, FX, FY); }

void TPointSelection::Scale(double x, double y, double scaleCoefX, double scaleCoefY)
{
    TGeomTransforms::Scale(x, y, scaleCoefX, scaleCoefY, FX, FY);
}

void TPointSelection::Rotate(double x, double y, double angle) { TGeomTransforms::Rotate(x, y, angle, FX, FY); }

// ---------------------------------------------------------------- polygon family

void TPolygoneSelection::ResetMarkers()
{
    // One marker per contour vertex, or none without a contour; the pixels are then filled in.
    FMarkers.assign(FContour ? static_cast<size_t>(FContour->GetPoints()->GetCount()) : 0, TScreenPoint{});
    UpdateMarkers();
}

void TPolygoneSelection::UpdateMarkers()
{
    if (!FContour || FMarkers.empty())
        return;
    TRef<IKVPointList> points = FContour->GetPoints();
    // The loop stops at the shorter count, so vertices added after ResetMarkers get no marker
    // until it runs again.
    const int32_t count = std::min<int32_t>(points->GetCount(), static_cast<int32_t>(FMarkers.size()));
    for (int32_t i = 0; i < count; ++i) {
        TRef<IKVPoint> p = points->GetItem(i);
        ToScreen(p->GetX(), p->GetY(), FMarkers[static_cast<size_t>(i)]);
    }
}

void TPolygoneSelection::RefreshGrabbedMarker()
{
    if (!FContour || FGrabbedMarkerNum < 0 || FGrabbedMarkerNum >= static_cast<int32_t>(FMarkers.size()) ||
        FGrabbedMarkerNum >= FContour->GetPoints()->GetCount())
        return;
    TRef<IKVPoint> p = FContour->GetPoints()->GetItem(FGrabbedMarkerNum);
    ToScreen(p->GetX(), p->GetY(), FMarkers[static_cast<size_t>(FGrabbedMarkerNum)]);
}

bool TPolygoneSelection::ApplyGrabPointDragTo(double x, double y)
{
    // Marker i is contour point i, so the grabbed marker number indexes the vertex.
    if (!FContour || FGrabbedMarkerNum < 0 || FGrabbedMarkerNum >= FContour->GetPoints()->GetCount())
        return false;
    FContour->GetPoints()->GetItem(FGrabbedMarkerNum)->SetData(x, y);
    return true;
}

bool TPolygoneSelection::ApplyDragging(double dX, double dY)
{
    // Only a body grab translates the whole contour.
    if (!FContour || FGrabStatus != TGrabStatus::tgsBody)
        return false;
    TransformPoints([&](double& x, double& y) { TGeomTransforms::Translate(dX, dY, x, y); });
    return true;
}

void TPolygoneSelection::TransformPoints(const std::function<void(double&, double&)>& transform)
{
    if (!FContour)
        return;
    TRef<IKVPointList> points = FContour->GetPoints();
    for (int32_t i = 0; i < points->GetCount(); ++i) {
        TRef<IKVPoint> p = points->GetItem(i);
        double x = p->GetX(), y = p->GetY();
        transform(x, y);
        p->SetData(x, y);
    }
}

void TPolygoneSelection::Translate(double dX, double dY)
{
    TransformPoints([&](double& x, double& y) { TGeomTransforms::Translate(dX, dY, x, y); });
    UpdateMarkers();
}

void TPolygoneSelection::Scale(double xc, double yc, double scaleCoefX, double scaleCoefY)
{
    TransformPoints([&](double& x, double& y) { TGeomTransforms::Scale(xc, yc, scaleCoefX, scaleCoefY, x, y); });
    UpdateMarkers();
}

void TPolygoneSelection::Rotate(double xc, double yc, double angle)
{
    // Sine and cosine are computed once for all vertices.
    const double s = std::sin(angle), c = std::cos(angle);
    TransformPoints([&](double& x, double& y) { TGeomTransforms::RotateSinCos(xc, yc, s, c, x, y); });
    UpdateMarkers();
}

bool TPolygoneSelection::WithinSideTolerance(double x, double y, double sx, double sy) const
{
    IBasePainter* painter = PlanPainter();
    if (!painter)
        return false;
    // The physical offset is converted to pixels per axis, so the catch area stays the same size
    // on screen at any zoom.
    return std::abs(painter->PhysToScreenDX(sx - x)) <= FScreenTolerance &&
           std::abs(painter->PhysToScreenDY(sy - y)) <= FScreenTolerance;
}

bool TPolygoneSelection::FindSidePoint(double x, double y, double& sx, double& sy)
{
    // The search uses the model's polygon, not the working copy.
    TRef<IKVPolygon> polygon = GetRealPolygon();
    if (!polygon)
        return false;
    TRef<IKVPoint> p = polygon->GetNearestPointOnBound(x, y);
    if (!p)
        return false;
    sx = p->GetX();
    sy = p->GetY();
    return WithinSideTolerance(x, y, sx, sy);
}

bool TPolygoneSelection::DeleteVertex(int32_t index)
{
    TRef<IKVPolygon> polygon = GetRealPolygon();
    if (!polygon)
        return false;
    TRef<IKVPointList> points = polygon->GetPoints();
    // At least three vertices must remain, so a triangle cannot lose one; an out-of-range index is
    // refused too.
    if (points->GetCount() <= 3 || index < 0 || index >= points->GetCount())
        return false;
    points->Remove(points->GetItem(index));
    // The working copy is reloaded so it shows the model's changed vertex list.
    RestoreDataFromRealObject();
    return true;
}

bool TPolygoneSelection::InsertSidePoint(double x, double y)
{
    TRef<IKVPolygon> polygon = GetRealPolygon();
    if (!polygon)
        return false;
    polygon->AddNearestPointOnBound(x, y);
    RestoreDataFromRealObject();
    return true;
}

void TPolygoneSelection::ApplySubSelectn()
{
    if (!FContour)
        return;
    // A hovered marker is deleted. The hover point is reset only when the deletion succeeded, but
    // the copy is reloaded either way.
    if (FSpecPoint.Status == TSpecPointStatus::spsMarker && FSpecPoint.MarkerNum >= 0) {
        if (DeleteVertex(FSpecPoint.MarkerNum))
            FSpecPoint.Reset();
        RestoreDataFromRealObject();
    } else if (FSpecPoint.Status == TSpecPointStatus::spsNewSidePoint) {
        // The pixel is taken before reloading, and the marker is looked up after it. If the new
        // vertex's marker is found, the side point becomes that marker; otherwise the hover point
        // is reset.
        InsertSidePoint(FSpecPoint.X, FSpecPoint.Y);
        TScreenPoint pixel;
        const bool onScreen = ToScreen(FSpecPoint.X, FSpecPoint.Y, pixel);
        RestoreDataFromRealObject();
        const int32_t marker = onScreen ? MarkerAtPoint(pixel.x, pixel.y) : -1;
        if (marker >= 0)
            FSpecPoint.SetMarker(marker);
        else
            FSpecPoint.Reset();
    }
}

void TPolygoneSelection::DrawVertices(ITaluvoPainter* painter, bool numbered)
{
    // Vertices are drawn only while selected and with markers; labels count from 1.
    if (!FContour || FMarkers.empty() || FSelectionStatus != TSelectionStatus::tssSelected)
        return;
    TRef<IKVPointList> points = FContour->GetPoints();
    for (int32_t i = 0; i < points->GetCount(); ++i) {
        TRef<IKVPoint> p = points->GetItem(i);
        painter->DrawPoint(p->GetX(), p->GetY());
        if (numbered)
            painter->DrawLabel(QString::number(i + 1), p->GetX(), p->GetY());
    }
}

void TPolygoneSelection::DrawSpecPoint(ITaluvoPainter* painter)
{
    // A marker hover point is drawn only when its index is inside the contour; a side point is
    // drawn as a temporary point.
    if (FSpecPoint.Status == TSpecPointStatus::spsMarker && FContour && FSpecPoint.MarkerNum >= 0 &&
        FSpecPoint.MarkerNum < FContour->GetPoints()->GetCount()) {
        TRef<IKVPoint> p = FContour->GetPoints()->GetItem(FSpecPoint.MarkerNum);
        painter->DrawPointSelection(p->GetX(), p->GetY());
    } else if (FSpecPoint.Status == TSpecPointStatus::spsNewSidePoint)
        painter->DrawTmpPointSelection(FSpecPoint.X, FSpecPoint.Y);
}

} // namespace Unit_ObjectSelections
