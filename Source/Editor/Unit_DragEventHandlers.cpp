/*
 * Editor modes that drag, box-select, translate, scale and rotate the selected objects by mouse or
 * by typed values. Each handler's Activate saves or sets the cursor-snapping state. Its mouse
 * events then advance a small stage machine, and Finish, Escape or DeActivate undo what Activate
 * set. Previews are overlays added to and removed from the pack's drawn-objects list, and live
 * moves go to the selection markers. Real objects change inside a named undo group. The
 * communicator carries points, factors and angles to the GUI, and typed values come back as
 * ntGetDataFromGUI notifications.
 */
#include "Source/Editor/Unit_DragEventHandlers.h"

#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_ModelEditorBase.h"
#include "Source/Editor/Unit_ModelEditorScene.h"
#include "Source/Editor/Unit_ModelScanners.h"
#include "Source/Shell/Unit_BaseScene.h"

#include "Common/Geometry/Classes.h"

#include <QtGlobal>

#include <cmath>
#include <exception>

using namespace Unit_ObjectSelections;
using namespace Unit_ModelEditorScene;

namespace {

// The snapped cursor; NaN without a cursor binder.
void SnappedPoint(TInfroStructPack* pack, double& x, double& y)
{
    // Both start as NaN, so without a pack or cursor binder every caller's isnan or IsSet check
    // rejects the point; the snapped pair is read whatever the CrossOn state.
    x = y = std::nan("");
    if (pack && pack->GetCursorBinder())
        pack->GetCursorBinder()->GetGriddedCoords(x, y);
}

// Nil when the pack, its main container or its scene is missing; callers then skip every
// pixel-to-model conversion.
IPlateScene* PlanScene(TInfroStructPack* pack)
{
    return pack && pack->GetMainSceneContainer() ? pack->GetMainSceneContainer()->GetScene().get() : nullptr;
}

// Clears the binders' reference points and the cursor binder's last winner, so snapping no longer
// starts from an earlier click.
void InitializeBinders(TInfroStructPack* pack)
{
    if (pack && pack->GetBindersPool())
        pack->GetBindersPool()->Initialize();
}

TDrawnObjectsList* Overlays(TInfroStructPack* pack) { return pack ? pack->GetDrawnObjectsList() : nullptr; }

// Adds the overlay to the list and answers it, nil without a list.
template <class T> T* AddOverlay(TInfroStructPack* pack, std::unique_ptr<T> overlay)
{
    // Without a list the overlay is never handed on and is destroyed when this function returns,
    // so nil comes back and no dangling pointer is kept.
    TDrawnObjectsList* overlays = Overlays(pack);
    return overlays ? static_cast<T*>(overlays->Add(std::move(overlay))) : nullptr;
}

template <class T> void RemoveOverlay(TInfroStructPack* pack, T*& overlay)
{
    if (overlay && Overlays(pack))
        Overlays(pack)->Remove(overlay);
    // Cleared even when there is no list, so a second removal does nothing.
    overlay = nullptr;
}

// NaN marks an unset coordinate, as Reset and TRelativePoint::Init store it.
bool IsSet(const TdPoint& point) { return !std::isnan(point.x) && !std::isnan(point.y); }

// Runs the step and logs what it raised; the mode goes on.
template <class Step> void Swallowed(const char* where, Step step)
{
    // Only std::exception is caught; anything else leaves the step and the caller.
    try {
        step();
    } catch (const std::exception& error) {
        qWarning("%s: %s", where, error.what());
    }
}

void EndMode(TModelEditorBase* editor, TMdlEditorStateType stateType)
{
    if (editor)
        editor->DeActivateState(stateType);
}

} // namespace

// ---------------------------------------------------------------- dragging

void TObjectDraggingEventHandler::Activate()
{
    TSelMngrDependentEventHandler::Activate();
    // Remembered before anything else: a drag that ends at once restores
    // the cross as well.
    FPrevCrossOnStatus = GetCrossOn();
    // Without a grabbed selection there is nothing to drag, so the mode ends at once, and
    // DeActivate can restore the cross state saved just above.
    if (!SelectList() || !SelectList()->GetIsSelectionGrabbed()) {
        Finish();
        return;
    }
    SetCrossOn(true);
}

void TObjectDraggingEventHandler::DeActivate()
{
    TSelMngrDependentEventHandler::DeActivate();
    SetCrossOn(FPrevCrossOnStatus);
}

// The event pixel is ignored: the selection is dragged to the pixel of the snapped cross, so
// dragged objects land on snapped points.
void TObjectDraggingEventHandler::MouseMoveTo(int32_t /*xe*/, int32_t /*ye*/, int32_t /*shiftState*/)
{
    int32_t xe = 0, ye = 0;
    if (!FSelectionsMngr || !InfroStructPack()->GetCursorBinder())
        return;
    InfroStructPack()->GetCursorBinder()->GetCrossScreenCoords(xe, ye);
    FSelectionsMngr->TryDragTo(xe, ye);
    RequestRepaint();
}

void TObjectDraggingEventHandler::LeftMouseUp(int32_t /*xe*/, int32_t /*ye*/, int32_t /*shiftState*/) { Finish(); }

void TObjectDraggingEventHandler::Escape(bool& processed)
{
    // SkipDragging cancels the drag before the mode ends, so nothing is released into the model.
    processed = true;
    if (FSelectionsMngr)
        FSelectionsMngr->SkipDragging();
    EndMode(ModelEditor(), TMdlEditorStateType::esDragging);
}

void TObjectDraggingEventHandler::Finish()
{
    // Release commits the drag as one undo step; an exception from it is logged and the mode still
    // ends.
    if (FSelectionsMngr)
        Swallowed("TObjectDraggingEventHandler.Finish",
                  [this] { InUndoGroup(QStringLiteral("Перенос объектов"), [this] { FSelectionsMngr->Release(); }); });
    EndMode(ModelEditor(), TMdlEditorStateType::esDragging);
}

// ---------------------------------------------------------------- box

TBoxDraggingEventHandler::~TBoxDraggingEventHandler() { RemoveBox(); }

void TBoxDraggingEventHandler::Activate()
{
    TSelMngrDependentEventHandler::Activate();
    // Snapping is off while the box follows the raw mouse pixel; the earlier state is restored on
    // Finish and DeActivate.
    FBinderBeforeStatus = GetCrossOn();
    SetCrossOn(false);
    if (FSelectionsMngr)
        FSelectionsMngr->Clear();
    RemoveBox();
    IPlateScene* scene = PlanScene(InfroStructPack());
    // An invalid grab rect or no plan scene ends the mode at once.
    if (!FSelectionsMngr || !FSelectionsMngr->GetGrabRect()->GetValid() || !scene) {
        Finish();
        return;
    }
    int32_t xe1 = 0, ye1 = 0, xe2 = 0, ye2 = 0;
    FSelectionsMngr->GetGrabRect()->GetRect(xe1, ye1, xe2, ye2);
    double xa = 0, ya = 0, xb = 0, yb = 0;
    scene->ScreenToReal(xe1, ye1, xa, ya);
    scene->ScreenToReal(xe2, ye2, xb, yb);
    // Corner order matters: point 0 is the fixed (xe1, ye1) corner, point 2 the opposite one, and
    // 1 and 3 mix their coordinates. For corners (0, 0) and (5, 3) the points are (0, 0), (5, 0),
    // (5, 3), (0, 3).
    FContour = MakeCounted<TKVPolygon>();
    TRef<IKVPointList> points = FContour->GetPoints();
    points->AddNew(xa, ya);
    points->AddNew(xb, ya);
    points->AddNew(xb, yb);
    points->AddNew(xa, yb);
    // The box is built on FContour, whose points MouseMoveTo edits.
    FBox = AddOverlay(InfroStructPack(), std::make_unique<TSelectionBox>(FContour));
    RequestRepaint();
}

void TBoxDraggingEventHandler::DeActivate()
{
    TSelMngrDependentEventHandler::DeActivate();
    RemoveBox();
    SetCrossOn(FBinderBeforeStatus);
}

void TBoxDraggingEventHandler::RemoveBox()
{
    // A repaint is requested only when a box was shown.
    if (FBox)
        RequestRepaint();
    TContourSelection* box = FBox;
    RemoveOverlay(InfroStructPack(), box);
    FBox = nullptr;
    FContour = nullptr;
}

void TBoxDraggingEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t /*shiftState*/)
{
    IPlateScene* scene = PlanScene(InfroStructPack());
    if (!FSelectionsMngr || !FContour || !scene)
        return;
    // DragTo moves the grab rect's free corner; only points 1 to 3 follow it, so point 0 stays on
    // the anchor.
    FSelectionsMngr->GetGrabRect()->DragTo(xe, ye);
    int32_t xe1 = 0, ye1 = 0, xe2 = 0, ye2 = 0;
    FSelectionsMngr->GetGrabRect()->GetRect(xe1, ye1, xe2, ye2);
    double xb = 0, yb = 0;
    scene->ScreenToReal(xe2, ye2, xb, yb);
    TRef<IKVPointList> points = FContour->GetPoints();
    points->GetItem(1)->SetX(xb);
    points->GetItem(2)->SetX(xb);
    points->GetItem(2)->SetY(yb);
    points->GetItem(3)->SetY(yb);
    RequestRepaint();
}

void TBoxDraggingEventHandler::LeftMouseUp(int32_t /*xe*/, int32_t /*ye*/, int32_t /*shiftState*/) { Finish(); }

void TBoxDraggingEventHandler::Escape(bool& processed)
{
    processed = true;
    if (FSelectionsMngr)
        FSelectionsMngr->GetGrabRect()->Skip();
    EndMode(ModelEditor(), TMdlEditorStateType::esBoxDragging);
}

void TBoxDraggingEventHandler::Finish()
{
    // The box is dropped first; objects inside the grab rect are then selected, with errors
    // logged, and the mode ends either way.
    RemoveBox();
    if (FSelectionsMngr)
        Swallowed("TBoxDraggingEventHandler.Finish", [this] { FSelectionsMngr->SelectObjectsInGrabRect(); });
    SetCrossOn(FBinderBeforeStatus);
    EndMode(ModelEditor(), TMdlEditorStateType::esBoxDragging);
}

// ---------------------------------------------------------------- translation

TTranslateEventHandler::~TTranslateEventHandler() { RemoveDirLine(); }

void TTranslateEventHandler::ShowPrompt()
{
    // Stage 0 asks for the start point, stage 1 for the end point; both accept typed offsets.
    SetHint(FStage == 0 ? QStringLiteral("Укажите положение начальной точки мышью или введите величины смещений")
                        : QStringLiteral("Укажите положение конечной точки мышью или введите величины смещений"));
}

void TTranslateEventHandler::RemoveDirLine() { RemoveOverlay(InfroStructPack(), FDirLine); }

void TTranslateEventHandler::Reset()
{
    // Back to stage 0: binders lose their points, and the GUI point becomes NaN so its fields show
    // nothing set.
    InitializeBinders(InfroStructPack());
    RemoveDirLine();
    FStage = 0;
    if (!FCommunicator)
        return;
    FCommunicator->SetPoint(TdPoint::Create(std::nan(""), std::nan(""), 0));
    FCommunicator->Notify(TNotifType::ntGUIRefresh);
}

void TTranslateEventHandler::RestoreMarkers()
{
    // Puts the markers back where the real objects are, undoing previewed moves.
    if (SelectList())
        Swallowed("TTranslateEventHandler.RestoreMarkers", [this] { SelectList()->RestoreSelctDataFromRealObjects(); });
}

void TTranslateEventHandler::Activate()
{
    TSelMngrDependentEventHandler::Activate();
    Reset();
    SetCrossOn(true);
    ShowPrompt();
}

void TTranslateEventHandler::DeActivate()
{
    // Leaving mid-translation restores the markers before resetting.
    if (FStage == 1) {
        RestoreMarkers();
        Reset();
    }
    TSelMngrDependentEventHandler::DeActivate();
}

void TTranslateEventHandler::LeftMouseUp(int32_t /*xe*/, int32_t /*ye*/, int32_t /*shiftState*/)
{
    // The first click makes the snapped point the binders' previous point, so direction and length
    // rules start from it. It also adds a zero-length line there.
    if (FStage == 0) {
        if (SelectionCheck()) {
            double x = 0, y = 0;
            SnappedPoint(InfroStructPack(), x, y);
            if (InfroStructPack()->GetBindersPool())
                InfroStructPack()->GetBindersPool()->InitializePrevPoint(x, y);
            RemoveDirLine();
            FDirLine = AddOverlay(InfroStructPack(), std::make_unique<TDirLine>(x, y, x, y));
            FStage = 1;
            if (FCommunicator) {
                FCommunicator->SetPoint(TdPoint::Cleared());
                FCommunicator->Notify(TNotifType::ntGUIRefresh);
            }
            RequestRepaint();
        }
    } else {
        // The second click ends the translation: the markers' previewed moves are applied to the
        // real objects as one undo step.
        Reset();
        if (SelectionPresent())
            Swallowed("TTranslateEventHandler.LeftMouseUp", [this] {
                InUndoGroup(QStringLiteral("Перенос объектов"),
                            [this] { FSelectionsMngr->ApplyTransformsToRealObjects(); });
            });
        InitializeBinders(InfroStructPack());
        RequestRepaint();
    }
    ShowPrompt();
}

void TTranslateEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState)
{
    // Before a start point is set the base handler processes the move.
    if (FStage == 0 || !FDirLine) {
        TSelMngrDependentEventHandler::MouseMoveTo(xe, ye, shiftState);
        return;
    }
    double x = 0, y = 0;
    SnappedPoint(InfroStructPack(), x, y);
    // No delta is taken from an unsnapped NaN point.
    if (std::isnan(x) || std::isnan(y))
        return;
    // Markers move by the step since the last end point, so their total move equals end minus
    // start. With start (10, 5), old end (12, 5) and new point (15, 7), they move (3, 2), and the
    // GUI shows (5, 2).
    if (SelectList())
        SelectList()->TranslateSelections(x - FDirLine->GetX2(), y - FDirLine->GetY2());
    FDirLine->SetX2(x);
    FDirLine->SetY2(y);
    if (FCommunicator) {
        FCommunicator->SetPoint(TdPoint::Create(x - FDirLine->GetX1(), y - FDirLine->GetY1(), 0));
        FCommunicator->Notify(TNotifType::ntGUIRefresh);
    }
    RequestRepaint();
}

void TTranslateEventHandler::ProcessNotification()
{
    if (!FCommunicator || FCommunicator->GetNotification() != TNotifType::ntGetDataFromGUI)
        return;
    const TdPoint typed = FCommunicator->GetPoint();
    // A displacement with an unset coordinate would carry NaN into the model.
    if (SelectionPresent() && IsSet(typed)) {
        double dx = typed.x, dy = typed.y;
        // The move the line already previews is subtracted from the typed one. With (5, 2)
        // previewed and (8, 0) typed, dx is 3 and dy is -2.
        if (FDirLine) {
            dx -= FDirLine->GetX2() - FDirLine->GetX1();
            dy -= FDirLine->GetY2() - FDirLine->GetY1();
        }
        InUndoGroup(QStringLiteral("Перенос объектов"),
                    [this, dx, dy] { FSelectionsMngr->TranslateSelectedObjects(dx, dy); });
    }
    Reset();
    RequestRepaint();
    ShowPrompt();
}

void TTranslateEventHandler::Escape(bool& processed)
{
    InitializeBinders(InfroStructPack());
    // In stage 0 Escape is left unprocessed; in stage 1 it cancels the translation but keeps the
    // mode.
    if (FStage == 0) {
        processed = false;
        return;
    }
    processed = true;
    RestoreMarkers();
    Reset();
    RequestRepaint();
    ShowPrompt();
}

void TTranslateEventHandler::KeyPress(uint16_t key)
{
    if (!FCommunicator)
        return;
    // Keys go to the GUI side as ntProcessKey notifications.
    FCommunicator->SetAKey(key);
    FCommunicator->Notify(TNotifType::ntProcessKey);
}

// ---------------------------------------------------------------- scaling

TScaleEventHandler::~TScaleEventHandler() { RemoveOrigin(); }

// The stage lives in the communicator: 0 while the origin is chosen, 1 while the factor is typed;
// 0 without a communicator.
int32_t TScaleEventHandler::Stage() const { return FCommunicator ? FCommunicator->GetStage() : 0; }

void TScaleEventHandler::ShowPrompt()
{
    SetHint(Stage() == 0 ? QStringLiteral("Укажите положение отсчетной точки мышью или введите ее координаты")
                         : QStringLiteral("Введите масштабный коэффициент"));
}

void TScaleEventHandler::RemoveOrigin() { RemoveOverlay(InfroStructPack(), FPointSelection); }

void TScaleEventHandler::Reset()
{
    RemoveOrigin();
    if (FCommunicator) {
        FCommunicator->Initialize();
        FCommunicator->Notify(TNotifType::ntGUIRefresh);
    }
    ShowPrompt();
}

bool TScaleEventHandler::PlaceOrigin()
{
    RemoveOrigin();
    // False and no marker when the communicator's point has an unset coordinate.
    if (!FCommunicator || !IsSet(FCommunicator->GetPoint()))
        return false;
    const TdPoint& point = FCommunicator->GetPoint();
    FPointSelection = AddOverlay(InfroStructPack(), std::make_unique<TOperationOrigin>(point.x, point.y));
    return true;
}

void TScaleEventHandler::Activate()
{
    TSelMngrDependentEventHandler::Activate();
    Reset();
    SetCrossOn(true);
}

void TScaleEventHandler::DeActivate()
{
    RemoveOrigin();
    // The cross is switched off here rather than restored to a saved state.
    SetCrossOn(false);
    TSelMngrDependentEventHandler::DeActivate();
    SetHint(QString());
}

void TScaleEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState)
{
    // The factor is typed in stage 1, so snapping stays off.
    if (Stage() == 1) {
        SetCrossOn(false);
        return;
    }
    if (!GetCrossOn())
        SetCrossOn(true);
    TSelMngrDependentEventHandler::MouseMoveTo(xe, ye, shiftState);
    IPlateScene* scene = PlanScene(InfroStructPack());
    if (!scene || !FCommunicator)
        return;
    double x = 0, y = 0;
    // The GUI gets the raw model point of the pixel; a click takes the snapped point instead.
    scene->ScreenToReal(xe, ye, x, y);
    FCommunicator->SetPoint(TdPoint::Create(x, y, 0));
    FCommunicator->Notify(TNotifType::ntGUIRefresh);
}

void TScaleEventHandler::LeftMouseUp(int32_t /*xe*/, int32_t /*ye*/, int32_t /*shiftState*/)
{
    if (Stage() != 0 || !FCommunicator || !SelectionCheck())
        return;
    double x = 0, y = 0;
    SnappedPoint(InfroStructPack(), x, y);
    FCommunicator->SetPoint(TdPoint::Create(x, y, 0));
    PlaceOrigin();
    RequestRepaint();
    FCommunicator->SetStage(1);
    FCommunicator->Notify(TNotifType::ntGUIRefresh);
    ShowPrompt();
}

void TScaleEventHandler::ProcessNotification()
{
    if (!FCommunicator || FCommunicator->GetNotification() != TNotifType::ntGetDataFromGUI)
        return;
    if (Stage() == 0) {
        // A typed origin moves on to stage 1 only when both coordinates are set.
        if (PlaceOrigin())
            FCommunicator->SetStage(1);
        RequestRepaint();
        FCommunicator->Notify(TNotifType::ntGUIRefresh);
        ShowPrompt();
        return;
    }
    const double factor = FCommunicator->GetScale();
    // NaN means no factor has been given yet and is ignored without a hint.
    if (std::isnan(factor))
        return;
    // A factor of 0 would collapse every object onto the origin.
    if (factor == 0 || !std::isfinite(factor)) {
        SetHint(QStringLiteral("Масштабный коэффициент не может быть равен нулю"));
        return;
    }
    const TdPoint origin = FCommunicator->GetPoint();
    // On failure the origin marker and stage are reset before rethrowing. Otherwise the same
    // factor is applied on both axes about the origin.
    try {
        if (SelectionPresent())
            InUndoGroup(QStringLiteral("Масштабирование объектов"), [this, origin, factor] {
                FSelectionsMngr->ScaleSelectedObjects(origin.x, origin.y, factor, factor);
            });
    } catch (...) {
        Reset();
        RequestRepaint();
        throw;
    }
    Reset();
    RequestRepaint();
}

void TScaleEventHandler::Escape(bool& processed)
{
    InitializeBinders(InfroStructPack());
    // Stage 1 goes back to stage 0 and counts as processed; in stage 0 the key is left
    // unprocessed.
    if (Stage() != 1) {
        processed = false;
        return;
    }
    Reset();
    RequestRepaint();
    processed = true;
}

void TScaleEventHandler::KeyPress(uint16_t key)
{
    if (!FCommunicator)
        return;
    FCommunicator->SetAKey(key);
    FCommunicator->Notify(TNotifType::ntProcessKey);
}

// ---------------------------------------------------------------- rotation

void TRelativePoint::Init()
{
    // Unset: both coordinates NaN.
    X = Y = std::nan("");
    Defined = false;
}

void TRelativePoint::Define(double x, double y)
{
    X = x;
    Y = y;
    Defined = true;
}

TRotateEventHandler::~TRotateEventHandler() { RemoveTransportir(); }

void TRotateEventHandler::ShowPrompt()
{
    if (Stage() == 0)
        SetHint(QStringLiteral("Укажите положение центра вращения мышью или введите его координаты"));
    else if (!FDirLineFixed)
        SetHint(QStringLiteral("Зафиксируйте мышью отсчетную линию или введите величину угла поворота"));
    else
        SetHint(QStringLiteral("Определите мышью или введите величину угла поворота"));
}

void TRotateEventHandler::RemoveTransportir()
{
    RemoveOverlay(InfroStructPack(), FTransportir);
    // Removing the protractor also unfixes the reference line.
    FDirLineFixed = false;
}

void TRotateEventHandler::RebuildTransportir()
{
    RemoveTransportir();
    // Needs both the centre and a second point; until then no protractor shows.
    if (!FCommunicator || !IsSet(FCommunicator->GetPoint()) || !FSecondPoint.Defined)
        return;
    const TdPoint& centre = FCommunicator->GetPoint();
    FTransportir = AddOverlay(InfroStructPack(),
                              std::make_unique<TTransportir>(centre.x, centre.y, FSecondPoint.X, FSecondPoint.Y));
}

void TRotateEventHandler::Activate()
{
    // Rotation reuses the scale stages: stage 0 picks the centre, stage 1 the angle, and the
    // communicator's scale field carries the angle in radians. NaN there means none yet.
    TScaleEventHandler::Activate();
    FSecondPoint.Init();
    if (FCommunicator)
        FCommunicator->SetScale(std::nan(""));
    FDirLineFixed = false;
    ShowPrompt();
}

void TRotateEventHandler::DeActivate()
{
    RemoveTransportir();
    // Leaving mid-rotation puts the markers back where the real objects are.
    if (Stage() == 1 && SelectList())
        Swallowed("TRotateEventHandler.DeActivate", [this] { SelectList()->RestoreSelctDataFromRealObjects(); });
    FSecondPoint.Init();
    TScaleEventHandler::DeActivate();
}

void TRotateEventHandler::Apply()
{
    if (!FCommunicator || !SelectionPresent() || !std::isfinite(FCommunicator->GetScale()) ||
        !IsSet(FCommunicator->GetPoint()))
        return;
    const TdPoint centre = FCommunicator->GetPoint();
    // The angle applied is the value minus what the markers already show (FOldAngle -
    // FStartAngle). With the line fixed at 0.5, the cursor at 1.2 and 1.0 typed, the result is
    // 0.3. A click with the shown value unchanged gives 0.
    const double angle = FCommunicator->GetScale() + FStartAngle - FOldAngle;
    InUndoGroup(QStringLiteral("Поворот объектов"),
                [this, centre, angle] { FSelectionsMngr->RotateSelectedObjects(centre.x, centre.y, angle); });
}

void TRotateEventHandler::EndRotation()
{
    RemoveTransportir();
    Reset();
    // Reset returns the stage machine to the centre step; the angles are zeroed so the next
    // rotation starts afresh.
    FStartAngle = FOldAngle = 0;
    FSecondPoint.Init();
}

void TRotateEventHandler::LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState)
{
    // In stage 1 the first click fixes the reference direction and the second applies the
    // rotation.
    if (Stage() == 0)
        TScaleEventHandler::LeftMouseUp(xe, ye, shiftState);
    else if (!FDirLineFixed) {
        double x = 0, y = 0;
        SnappedPoint(InfroStructPack(), x, y);
        const TdPoint& centre = FCommunicator->GetPoint();
        // The direction from the centre to the snapped point; centre (0, 0) and point (0, 2) give
        // pi/2.
        FStartAngle = FOldAngle = std::atan2(y - centre.y, x - centre.x);
        FDirLineFixed = true;
    } else {
        try {
            Apply();
        } catch (...) {
            EndRotation();
            RequestRepaint();
            throw;
        }
        EndRotation();
        RequestRepaint();
    }
    ShowPrompt();
}

void TRotateEventHandler::MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState)
{
    double x = 0, y = 0;
    SnappedPoint(InfroStructPack(), x, y);
    // The scale move posts the raw point; it is then overwritten with the snapped one, so a chosen
    // centre follows the snapping.
    if (Stage() == 0) {
        TScaleEventHandler::MouseMoveTo(xe, ye, shiftState);
        if (FCommunicator) {
            FCommunicator->SetPoint(TdPoint::Create(x, y, 0));
            FCommunicator->Notify(TNotifType::ntGUIRefresh);
        }
        return;
    }
    if (std::isnan(x) || std::isnan(y) || !FCommunicator)
        return;
    if (FDirLineFixed) {
        const TdPoint centre = FCommunicator->GetPoint();
        const double angle = std::atan2(y - centre.y, x - centre.x);
        // Markers rotate by the step since the last move, so their total rotation is angle -
        // FStartAngle, the value shown in the scale field.
        if (SelectList())
            SelectList()->RotateSelections(centre.x, centre.y, angle - FOldAngle);
        FOldAngle = angle;
        FCommunicator->SetScale(angle - FStartAngle);
        FCommunicator->Notify(TNotifType::ntGUIRefresh);
        if (FTransportir) {
            FTransportir->SetX3(x);
            FTransportir->SetY3(y);
        }
    } else {
        // Before the line is fixed, each move rebuilds the protractor from the centre to the
        // cursor.
        FSecondPoint.Define(x, y);
        RebuildTransportir();
    }
    RequestRepaint();
}

void TRotateEventHandler::ProcessNotification()
{
    if (!FCommunicator || FCommunicator->GetNotification() != TNotifType::ntGetDataFromGUI)
        return;
    if (Stage() == 0) {
        // A typed centre goes through the scale handler; the old angle is zeroed for the rotation
        // that follows.
        TScaleEventHandler::ProcessNotification();
        FOldAngle = 0;
        return;
    }
    if (!FDirLineFixed)
        FStartAngle = FOldAngle = 0;
    try {
        Apply();
    } catch (...) {
        EndRotation();
        RequestRepaint();
        throw;
    }
    EndRotation();
    RequestRepaint();
    ShowPrompt();
}

void TRotateEventHandler::Escape(bool& processed)
{
    InitializeBinders(InfroStructPack());
    // Angles, second point and protractor are cleared, and markers restored in stage 1. The scale
    // Escape then returns to stage 0 and marks the key processed.
    FStartAngle = FOldAngle = 0;
    FSecondPoint.Init();
    RemoveTransportir();
    if (Stage() == 1 && SelectList())
        Swallowed("TRotateEventHandler.Escape", [this] { SelectList()->RestoreSelctDataFromRealObjects(); });
    TScaleEventHandler::Escape(processed);
}
