// The base of the event handlers: every editor state owns one handler that
// turns plan input into editing actions. The input controller calls the
// active state's handler after it has moved the snapped cursor; handlers
// read the snapped position from the cursor binder, show their prompt in
// the status bar and ask for a repaint through the main scene container's
// NeedsRepaint flag, never by repainting themselves.
//
// This unit also holds the empty handler, the navigator (select, grab,
// box-start, delete, special points), the base of the drag and transform
// handlers and the point pick of the result diagrams.
//
// A handler borrows the context object, which outlives it, and the
// selection managers and buses it is given, which its state keeps alive.
// Handlers start and stop editor modes from inside their own calls; a
// handler that asked for a mode change returns without touching anything
// the change may have replaced. Main thread only.
#pragma once

#include "Source/Editor/Unit_Communicator.h"

#include <Qt>

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TInfroStructPack;
class TModelEditorBase;
class TPntDataCommunicator;
namespace Unit_ObjectSelections {
class TSelectionsMngr;
class TModelSelectionsMngr;
class TSelectionsMngrStack;
class TObjSelectList;
} // namespace Unit_ObjectSelections
namespace Unit_ModelEditorScene {
class TPointSelection;
}

class TEdtEventHandler : public TSubscriber
{
public:
    explicit TEdtEventHandler(TInfroStructPack* infroStructPack) : FInfroStructPack(infroStructPack) {}

    // Writes the handler's prompt into the status bar; nothing here.
    virtual void ShowPrompt() {}
    // The handler becomes the input target again while already active.
    virtual void Resume() = 0;
    virtual void LeftMouseDwn(int32_t xe, int32_t ye, int32_t shiftState) = 0;
    virtual void RightMouseDwn(int32_t xe, int32_t ye, int32_t shiftState) = 0;
    virtual void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) = 0;
    virtual void RightMouseUp(int32_t xe, int32_t ye, int32_t shiftState) = 0;
    virtual void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) = 0;
    virtual void Escape(bool& processed) = 0;
    virtual void Delete() = 0;
    virtual void DoubleClick() = 0;
    virtual void Click() = 0;
    virtual void KeyPress(uint16_t key) = 0;
    // Active, with the arrow cursor on the plan.
    virtual void Activate();
    // Inactive, snapping cross off, arrow cursor.
    virtual void DeActivate();
    // Resume when active, else Activate.
    virtual void ReActivate();

    bool GetActive() const { return FActive; }

protected:
    TInfroStructPack* InfroStructPack() const { return FInfroStructPack; }
    // Asks the input controller to repaint the plan once the event is done.
    void RequestRepaint() const;
    // The plan surface's mouse cursor, when there is a surface.
    void SetPlanCursor(Qt::CursorShape cursorShape) const;
    // The status bar's hint; nothing without a label.
    void SetHint(const QString& hint) const;
    // The model editor of the context object; nil without one.
    TModelEditorBase* ModelEditor() const;
    // The snapping cross: whether it is on, and switching it.
    bool GetCrossOn() const;
    void SetCrossOn(bool value) const;
    // Runs the change inside one undo step of the project named by the
    // caption; the step is closed also when the change raises. Without a
    // project the change runs alone.
    void InUndoGroup(const QString& caption, const std::function<void()>& change) const;

private:
    bool FActive = false;
    TInfroStructPack* FInfroStructPack;
};

// A handler that ignores every input; Esc is left unprocessed.
class TEmptyEventHandler : public TEdtEventHandler
{
public:
    using TEdtEventHandler::TEdtEventHandler;

    void Resume() override { ShowPrompt(); }
    void LeftMouseDwn(int32_t, int32_t, int32_t) override {}
    void RightMouseDwn(int32_t, int32_t, int32_t) override {}
    void LeftMouseUp(int32_t, int32_t, int32_t) override {}
    void RightMouseUp(int32_t, int32_t, int32_t) override {}
    void MouseMoveTo(int32_t, int32_t, int32_t) override {}
    void Escape(bool& processed) override { processed = false; }
    void Delete() override {}
    void DoubleClick() override {}
    void Click() override {}
    void KeyPress(uint16_t) override {}
};

// Selecting on the plan through one selection manager: a click selects the
// highlighted object (Ctrl toggles), a press on a selected object starts a
// drag, a press and move on empty plan starts a box, Delete deletes the
// selection in one undo step, a right click applies the special points.
class TNavigatorEventHandler : public TEmptyEventHandler
{
public:
    // The manager is borrowed.
    TNavigatorEventHandler(TInfroStructPack* infroStructPack, Unit_ObjectSelections::TSelectionsMngr* selectionsMngr)
        : TEmptyEventHandler(infroStructPack), FAbstractSelMngr(selectionsMngr)
    {
    }

    void ShowPrompt() override;
    void Activate() override;
    // The selection is emptied first.
    void DeActivate() override;
    void LeftMouseDwn(int32_t xe, int32_t ye, int32_t shiftState) override;
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void RightMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void Delete() override;
    void DoubleClick() override;
    void Escape(bool& processed) override;

    Unit_ObjectSelections::TSelectionsMngr* GetSelectionsMngr() const { return FAbstractSelMngr; }

protected:
    // The cursor by the sub-selection status under the pixel; True when
    // something is offered there or the offer changed.
    bool CheckSubSelection(int32_t xe, int32_t ye);

    Unit_ObjectSelections::TSelectionsMngr* FAbstractSelMngr;
};

// The navigator on the editor's model selection manager.
class TObjNavigatorEventHandler : public TNavigatorEventHandler
{
public:
    TObjNavigatorEventHandler(TInfroStructPack* infroStructPack,
                              Unit_ObjectSelections::TModelSelectionsMngr* selectionsMngr);

protected:
    Unit_ObjectSelections::TModelSelectionsMngr* FSelectionsMngr;
};

// The base of the drag and transform handlers: they act on the selection
// manager on top of the manager stack when they start, the manager of the
// mode below them.
class TSelMngrDependentEventHandler : public TEmptyEventHandler
{
public:
    // The stack is borrowed.
    TSelMngrDependentEventHandler(TInfroStructPack* infroStructPack,
                                  Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack)
        : TEmptyEventHandler(infroStructPack), FSelectionsMngrStack(selectionsMngrStack)
    {
    }

    // Takes the manager on top of the stack.
    void Activate() override;
    // While nothing is selected, the object under the pixel is highlighted.
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) override;

    Unit_ObjectSelections::TSelectionsMngr* GetSelectionsMngr() const { return FSelectionsMngr; }

protected:
    // Something is selected, or the highlighted object became the selection.
    bool SelectionCheck();
    // The manager holds selected objects.
    bool SelectionPresent() const;
    // The manager's selection list; nil without a manager.
    Unit_ObjectSelections::TObjSelectList* SelectList() const;

    Unit_ObjectSelections::TSelectionsMngrStack* FSelectionsMngrStack;
    Unit_ObjectSelections::TSelectionsMngr* FSelectionsMngr = nullptr;
};

// Picks a soil node of the results for the depth diagrams: the hovered node
// is marked, a click fixes it and tells the diagrams panel on the bus.
class TPointSelectEventHandler : public TEmptyEventHandler
{
public:
    // The bus is borrowed.
    TPointSelectEventHandler(TInfroStructPack* infroStructPack, TPntDataCommunicator* communicator)
        : TEmptyEventHandler(infroStructPack), FCommunicator(communicator)
    {
    }
    // Takes both markers off the overlay list.
    ~TPointSelectEventHandler() override;

    void ShowPrompt() override;
    void Activate() override;
    void DeActivate() override;
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;

    Unit_ModelEditorScene::TPointSelection* GetPointSelection() const { return FPointSelection; }
    Unit_ModelEditorScene::TPointSelection* GetPointFixedSelection() const { return FPointFixedSelection; }

private:
    // The results' soil node nearest the pixel's model point.
    bool FindNode(int32_t xe, int32_t ye, double& nodeX, double& nodeY) const;
    void RemoveMarkers();
    // Replaces the marker (owned by the overlay list) by the new one.
    void ReplaceMarker(Unit_ModelEditorScene::TPointSelection*& marker,
                       std::unique_ptr<Unit_ModelEditorScene::TPointSelection> replacement);

    TPntDataCommunicator* FCommunicator;
    Unit_ModelEditorScene::TPointSelection* FPointSelection = nullptr;
    Unit_ModelEditorScene::TPointSelection* FPointFixedSelection = nullptr;
};
