// The editor states: one object per editor mode, made once by the model
// editor and started and stopped by it. A state binds what its mode needs:
// the event handler that receives the plan input, the bus on which the
// handler talks to the side panel, the panel set, the selection manager
// whose selections are active, and the kinds of objects that can be picked.
// States decide whether they may start (CanBeActivated) and which other
// stacked modes they tolerate (IsCompatibleWith).
//
// The machine activates a state's handler before the state and deactivates
// it before the state; states that also activate their handler themselves
// activate it twice, so handler activation is repeatable. Activating a
// state that is already active is repeatable too: a selection-manager owner
// pushes its manager once per start, however often it is activated.
//
// A state owns its handler and its bus; the context object, the selection
// managers and their stack are borrowed. Main thread only.
#pragma once

#include "Source/Editor/Unit_EventHandlers.h"
#include "Source/Editor/Unit_ModelEditorBase.h"

#include <memory>
#include <vector>

class TEditorState : public TSubscriber
{
public:
    explicit TEditorState(TInfroStructPack* infroStructPack) : FInfroStructPack(infroStructPack) {}
    // The handler goes first, then the bus.
    ~TEditorState() override;

    // Repaints the plan on ntRePaint from the state's bus.
    void ProcessNotification() override;
    virtual TEdtEventHandler* GetStateHandler() { return FEventHandler.get(); }
    virtual void Activate() { FActive = true; }
    virtual void DeActivate() { FActive = false; }
    virtual bool CanBeActivated() { return true; }
    // Stores the values still being edited in the mode's panels.
    virtual void FixEditedData() {}
    virtual bool IsCompatibleWith(TMdlEditorStateType /*stateType*/) { return true; }

    TMdlEditorStateType GetStateType() const { return FEdtStateType; }
    bool GetActive() const { return FActive; }
    TCommunicator* GetCommunicator() const { return FCommunicator.get(); }

protected:
    // Replaces the handler; the former one is freed at once.
    void SetEventHandler(std::unique_ptr<TEdtEventHandler> handler);
    // The state's bus, with the state subscribed.
    void SetCommunicator(std::unique_ptr<TCommunicator> communicator);
    TVisioSupplierBase* VisioSupplier() const;
    TModelEditorBase* ModelEditor() const;

    TMdlEditorStateType FEdtStateType = TMdlEditorStateType::esUnknown;
    TInfroStructPack* FInfroStructPack;

private:
    bool FActive = false;
    std::unique_ptr<TEdtEventHandler> FEventHandler;
    std::unique_ptr<TCommunicator> FCommunicator;
};

// The mode without input (esEmpty), and the base of every other state.
class TEmptyState : public TEditorState
{
public:
    explicit TEmptyState(TInfroStructPack* infroStructPack);
};

// A state with a selection manager of its own: while it runs, its manager
// has exactly one entry on the manager stack.
class TSelMngrOwnerState : public TEmptyState
{
public:
    // Both borrowed.
    TSelMngrOwnerState(TInfroStructPack* infroStructPack, Unit_ObjectSelections::TSelectionsMngr* selectionsMngr,
                       Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack)
        : TEmptyState(infroStructPack), FAbstractSelectionsMngr(selectionsMngr),
          FSelectionsMngrStack(selectionsMngrStack)
    {
    }

    // Pushes the manager unless it is already pushed.
    void Activate() override;
    // Takes the manager's entry off the stack.
    void DeActivate() override;

protected:
    Unit_ObjectSelections::TSelectionsMngr* FAbstractSelectionsMngr;
    Unit_ObjectSelections::TSelectionsMngrStack* FSelectionsMngrStack;

private:
    bool FPushed = false;
};

// Navigating and selecting (esNavigator) on the model selection manager;
// the base of the object drawing states.
class TObjNavigatorStateNew : public TSelMngrOwnerState
{
public:
    TObjNavigatorStateNew(TInfroStructPack* infroStructPack,
                          Unit_ObjectSelections::TModelSelectionsMngr* selectionsMngr,
                          Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack);

    // Empties the selection, sets the picked kinds, shows the navigator
    // panels and activates the handler.
    void Activate() override;
    void DeActivate() override;
    void FixEditedData() override;
    // The kinds the mode picks, in priority order.
    virtual void AdjustScanners();

protected:
    Unit_ObjectSelections::TModelSelectionsMngr* FSelectionsMngr;
};

// Editing the soils (esSoils); the soils panel ends the mode with ntQuit.
class TSoilsEditState : public TEmptyState
{
public:
    explicit TSoilsEditState(TInfroStructPack* infroStructPack);
    void ProcessNotification() override;
    void Activate() override;
    void DeActivate() override;
};

// The soil-section viewer (esSoilSection): the application's module runs
// while the mode does.
class TSectionViewerState : public TEmptyState
{
public:
    explicit TSectionViewerState(TInfroStructPack* infroStructPack);
    void Activate() override;
    void DeActivate() override;
};

// Picking a node for the depth diagrams (esResDiagramsPnt); only while
// results are shown.
class TResDiagramsPntState : public TEmptyState
{
public:
    explicit TResDiagramsPntState(TInfroStructPack* infroStructPack);
    bool CanBeActivated() override;
    void Activate() override;
    void DeActivate() override;
};

class TObjectDraggingState : public TEmptyState
{
public:
    TObjectDraggingState(TInfroStructPack* infroStructPack,
                         Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack);
};

class TBoxDraggingState : public TEmptyState
{
public:
    TBoxDraggingState(TInfroStructPack* infroStructPack,
                      Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack);
};

// The three transforms; each is incompatible with the other two, so
// starting one ends the other.
class TTransformState : public TEmptyState
{
public:
    void Activate() override;
    void DeActivate() override;
    bool IsCompatibleWith(TMdlEditorStateType stateType) override;

protected:
    TTransformState(TInfroStructPack* infroStructPack, TMdlEditorStateType stateType, TVisioSetType visioSet);

private:
    TVisioSetType FVisioSet;
};

class TObjectsTranslateState : public TTransformState
{
public:
    TObjectsTranslateState(TInfroStructPack* infroStructPack,
                           Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack);
};

class TObjectsScaleState : public TTransformState
{
public:
    TObjectsScaleState(TInfroStructPack* infroStructPack,
                       Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack);
};

class TObjectsRotateState : public TTransformState
{
public:
    TObjectsRotateState(TInfroStructPack* infroStructPack,
                        Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack);
};

// The polyline measuring mode exists but ignores all input.
class TMeasurePolyLineState : public TEmptyState
{
public:
    explicit TMeasurePolyLineState(TInfroStructPack* infroStructPack);
};
