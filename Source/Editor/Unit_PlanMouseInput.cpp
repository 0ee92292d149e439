/*
 * Turns Qt mouse, wheel and key events on the plan into calls on the command pipe, the scene
 * dragger, the scene and the cursor binder. The pipe, scene, editor and binder are looked up again
 * at every event, so each handler copes with any of them being absent. Press and Release share
 * FDoubleClickLockCount with DoubleClick, which uses it to swallow the release after a left double
 * click. Move and MoveEditorTo share FLastMove, so a move to a point already reported is not sent
 * twice. Whenever the plan moves under a still cursor (a middle-button pan or a zoom), the editor
 * is told to correct its selections.
 */
#include "Source/Editor/Unit_PlanMouseInput.h"

#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_ModelEditorBase.h"
#include "Source/Shell/Unit_BaseScene.h"

#include "Family/Interfaces/CommandHandlers.h"
#include "Family/Interfaces/Scenes.h"

#include "Common/Controls/VirtualKeys.h"
#include "Common/Unit_Util.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// The pipe's modifier mask, converted from Qt's Shift, Ctrl and Alt flags on the event.
int32_t Mask(const QInputEvent* event) { return TVirtualKeyConverter::ShiftMaskFromQt(event->modifiers()); }

// The wheel factors: plain, with Ctrl (the fifth root of 1.1) and with Alt
// (1.1 cubed).
constexpr double KWheelFactor = 1.1;
constexpr double KWheelFactorCtrl = 1.0192448765;
constexpr double KWheelFactorAlt = 1.331;

} // namespace

// FPipe is bound by reference to the window's pipe field, so a pipe that is replaced or cleared
// later is seen at the next event; the window's field must outlive this object.
TPlanMouseInput::TPlanMouseInput(const TRef<ICommandHandler>& pipe, TSceneDragger& dragger,
                                 std::function<IPlateScene*()> scene, std::function<TModelEditorBase*()> editor,
                                 std::function<TCursorBinder*()> binder, std::function<void()> escape)
    : FPipe(pipe), FDragger(dragger), FScene(std::move(scene)), FEditor(std::move(editor)), FBinder(std::move(binder)),
      FEscape(std::move(escape))
{
}

bool TPlanMouseInput::Press(QMouseEvent* event)
{
    // A press that arrives while a double-click lock is pending uses the lock up and is reported
    // as swallowed.
    if (FDoubleClickLockCount > 0) {
        --FDoubleClickLockCount;
        return false;
    }
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::MiddleButton)
        FDragger.Capture(p.x(), p.y());
    else if (FPipe && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        MoveEditorTo(p);
        if (event->button() == Qt::LeftButton)
            FPipe->LeftMouseDwn(p.x(), p.y(), Mask(event));
        else
            FPipe->RightMouseDwn(p.x(), p.y(), Mask(event));
    }
    // True for every press that was not swallowed, including buttons that nothing is done for.
    return true;
}

void TPlanMouseInput::MoveEditorTo(QPoint p)
{
    // The editor clicks at the snapped point of its last move. A pan, a fit
    // or a zoom moves the plan under a still cursor and sends no move, so
    // the point under the cursor is taken afresh.
    FLastMove = p;
    // FLastMove is stored first, so a Qt move event to this same point is then dropped by Move
    // instead of being sent a second time.
    FPipe->MouseMoveTo(p.x(), p.y(), 0);
}

bool TPlanMouseInput::Release(QMouseEvent* event)
{
    if (FDoubleClickLockCount > 0) {
        --FDoubleClickLockCount;
        return false;
    }
    if (!FPipe)
        return false;
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        FPipe->LeftMouseUp(p.x(), p.y(), Mask(event));
    else if (event->button() == Qt::RightButton)
        FPipe->RightMouseUp(p.x(), p.y(), Mask(event));
    else if (event->button() == Qt::MiddleButton) {
        // Ends the pan. The plan has moved under the markers, which are screen pixels, so the
        // selections are corrected.
        FDragger.Release();
        if (TModelEditorBase* editor = FEditor())
            editor->CorrectSelections();
    }
    return true;
}

bool TPlanMouseInput::DoubleClick(QMouseEvent* event)
{
    // Qt sends press, release, double click, release: the double click
    // stands in for the second press.
    if (event->button() == Qt::RightButton)
        return Press(event);
    // A middle double click fits the whole plan; it does not go through Press, so no pan is
    // started.
    if (event->button() == Qt::MiddleButton) {
        if (IPlateScene* scene = FScene())
            scene->Fit();
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return false;
    // Only the release that follows is swallowed.
    FDoubleClickLockCount = 1;
    if (FPipe)
        FPipe->DoubleClick();
    return true;
}

bool TPlanMouseInput::Move(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (p == FLastMove)
        return false;
    FLastMove = p;
    // A middle release outside the window never reaches Release, so any move without the middle
    // button held ends a pan that was left active.
    if (!(event->buttons() & Qt::MiddleButton))
        FDragger.Release();
    if (FDragger.GetActive())
        FDragger.DragTo(p.x(), p.y());
    else if (FPipe)
        FPipe->MouseMoveTo(p.x(), p.y(), 0);
    return true;
}

bool TPlanMouseInput::KeyUp(QKeyEvent* event)
{
    if (event->isAutoRepeat() || event->key() == Qt::Key_Escape)
        return true;
    if (event->key() == Qt::Key_Shift) {
        if (TCursorBinder* binder = FBinder())
            binder->UnFreezeDirection();
        return true;
    }
    if (!FPipe)
        return false;
    if (event->key() == Qt::Key_Delete) {
        FPipe->Delete();
        return true;
    }
    uint16_t key = TVirtualKeyConverter::FromKeyEvent(*event);
    if ((event->modifiers() & Qt::ShiftModifier) && key == VK_0 + 4)
        key = VK_OEM_1;
    FPipe->KeyPress(key);
    return true;
}

void TPlanMouseInput::ShowCursorCoords(TInfroStructPack* pack, IPlateScene* scene, QLabel* x, QLabel* y)
{
    TCursorBinder* binder = pack ? pack->GetCursorBinder() : nullptr;
    if (!scene || !binder)
        return;
    double cx = 0, cy = 0;
    if (binder->GetCrossOn())
        binder->GetGriddedCoords(cx, cy);
    else
        binder->GetTrueCoords(cx, cy);
    x->setText(QStringLiteral(" X = ") + TDoubleStrConverter::DoubleToStr(cx, 2));
    y->setText(QStringLiteral(" Y = ") + TDoubleStrConverter::DoubleToStr(cy, 2));
}

double TPlanMouseInput::WheelScale(const QWheelEvent* event, bool withModifiers)
{
    // The vertical turn is used first, and the horizontal one only when there is none. Only the
    // sign matters: a delta of -240 gives the same 1.1 as -120, and +120 gives 1/1.1, about 0.909.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (delta == 0)
        return 0;
    double factor = KWheelFactor;
    // Ctrl wins when Ctrl and Alt are both held.
    if (withModifiers && (event->modifiers() & Qt::ControlModifier))
        factor = KWheelFactorCtrl;
    else if (withModifiers && (event->modifiers() & Qt::AltModifier))
        factor = KWheelFactorAlt;
    return delta < 0 ? factor : 1 / factor;
}

bool TPlanMouseInput::Wheel(QWheelEvent* event, QPoint p)
{
    const double scale = WheelScale(event, true);
    // A zero scale means the wheel did not turn; the event is then left unaccepted, so Qt may pass
    // it on.
    if (scale == 0)
        return false;
    event->accept();
    if (IPlateScene* scene = FScene()) {
        scene->Scale(p.x(), p.y(), scale);
        if (TModelEditorBase* editor = FEditor())
            editor->CorrectSelections();
    }
    return true;
}

bool TPlanMouseInput::KeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Escape();
        return true;
    }
    // Auto-repeats of Shift are ignored, so the direction is frozen at the first press and not
    // frozen again while Shift is held.
    if (event->key() == Qt::Key_Shift && !event->isAutoRepeat()) {
        if (TCursorBinder* binder = FBinder())
            binder->FreezeDirection();
        return true;
    }
    // Other keys reach the pipe on their release, in KeyUp, not here.
    return event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
}

void TPlanMouseInput::Escape()
{
    bool processed = false;
    // processed starts false, and the pipe sets it when a handler takes the Esc.
    if (FPipe)
        FPipe->Escape(processed);
    if (!processed && FEscape)
        FEscape();
}
