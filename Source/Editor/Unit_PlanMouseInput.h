// The plan surface's mouse and key releases as the editor takes them, for the main window and
// whatever else shows the plan: presses and releases of the left and right
// buttons go to the command pipe with the modifier mask (Ctrl 1, Shift 2,
// Alt 4), moves with the mask 0, and each press comes after a move to its
// point; the middle button pans the plan through the scene dragger (its
// release corrects the selections' markers); a left
// double click goes as DoubleClick with the release after it swallowed, a
// right double click as a right press, a middle one fits the plan. The
// wheel zooms the plan about the cursor. The cursor's coordinates are shown
// in two labels.
//
// Main thread only. The pipe, the dragger, the scene and the editor are the
// window's: read at every event, borrowed.
#pragma once

#include "Common/Base/Interfaces.h"

#include <QPoint>

#include <functional>

class QLabel;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class TCursorBinder;
class TInfroStructPack;
class TModelEditorBase;
class TSceneDragger;
struct ICommandHandler;
struct IPlateScene;

class TPlanMouseInput
{
public:
    // binder gives the cursor binder (nullptr when none); escape is the
    // window's own step for an Esc the pipe leaves.
    TPlanMouseInput(const TRef<ICommandHandler>& pipe, TSceneDragger& dragger, std::function<IPlateScene*()> scene,
                    std::function<TModelEditorBase*()> editor, std::function<TCursorBinder*()> binder,
                    std::function<void()> escape);

    // False when the press was swallowed; the window then leaves the focus.
    bool Press(QMouseEvent* event);
    // True when a pipe took the release (it was not swallowed).
    bool Release(QMouseEvent* event);
    // True when the window should take the keys next (the key-input
    // channel activated).
    bool DoubleClick(QMouseEvent* event);
    // False when the cursor has not moved since the last move.
    bool Move(QMouseEvent* event);
    // A key pressed on the plan: Esc is Escape; Shift freezes the cursor's
    // direction; Tab and Backtab are taken so the focus stays on the plan.
    // False for any other key.
    bool KeyDown(QKeyEvent* event);
    // Esc goes to the pipe first; when the pipe leaves it, the window's
    // step runs.
    void Escape();
    // A key released on the plan: Shift frees the cursor's direction,
    // Delete deletes, any other key goes to the pipe as its virtual-key code
    // (Shift+4 as the ";" key); auto-repeats and Esc (taken on its press)
    // are swallowed. False when there is no pipe to take the key.
    bool KeyUp(QKeyEvent* event);

    // The wheel over the plan, at p in the plan's coordinates: the scene
    // (when there is one) scaled about p by WheelScale with the modifiers,
    // and the selections' markers corrected. False, and the event left
    // alone, when the wheel did not turn.
    bool Wheel(QWheelEvent* event, QPoint p);
    // The scale a turn of the wheel asks for: 1.1 towards the user (with
    // the modifiers: Ctrl its fifth root, Alt its cube), the inverse away;
    // 0 when the wheel did not turn. With Alt held Qt reports the wheel in x.
    static double WheelScale(const QWheelEvent* event, bool withModifiers);

    // " X = x", " Y = y" (2 decimals) of the cursor, snapped to the grid
    // while the cross is on; nothing without a scene or cursor binder.
    static void ShowCursorCoords(TInfroStructPack* pack, IPlateScene* scene, QLabel* x, QLabel* y);

private:
    // The pipe's move to p, sent before each press of the left or right button.
    void MoveEditorTo(QPoint p);

    const TRef<ICommandHandler>& FPipe;
    TSceneDragger& FDragger;
    std::function<IPlateScene*()> FScene;
    std::function<TModelEditorBase*()> FEditor;
    std::function<TCursorBinder*()> FBinder;
    std::function<void()> FEscape;
    QPoint FLastMove{-1, -1};
    int FDoubleClickLockCount = 0;
};
