// The editor state machine. The model editor makes one state object per
// editor mode once and keeps the running modes on a stack: the bottom state
// is the mode chosen on the ribbon, the states above it are child modes (a
// drag, a box, a transform) that return to the mode below when they end.
// The top state's handler receives the plan input. The editor also owns the
// overlay list and its scene, the model selection manager with the stack of
// the running modes' managers and the selection scene, and performs undo and
// redo.
//
// Handlers start and stop modes from inside their own input calls and bus
// notifications, so every start and stop re-checks the stack after each
// nested call: a start is finished only for a state still on top, and a
// state whose start raises is taken off the stack again. Errors of single
// states are logged and swallowed so that the stack stays consistent.
//
// The context object is borrowed and must outlive the editor; the editor
// publishes its overlay list in it. Main thread only.
#pragma once

#include "Source/Editor/Unit_EHContainer.h"
#include "Source/Editor/Unit_MdlEditorStates.h"
#include "Source/Editor/Unit_ModelEditorBase.h"

#include "Family/Interfaces/Scenes.h"

#include <array>
#include <memory>
#include <vector>

namespace Unit_ModelEditorScene {
class TDrawnObjectsList;
}
namespace Unit_ObjectSelections {
class TModelSelectionsMngr;
class TSelectionsMngrStack;
} // namespace Unit_ObjectSelections

// The running states, bottom first. Owns nothing.
class TStateStack
{
public:
    TStateStack() { FData.reserve(20); }

    // Appends; always True.
    bool Push(TEditorState* state);
    // The top state, removed; nil on an empty stack.
    TEditorState* Pop();
    TEditorState* TopState() const { return FData.empty() ? nullptr : FData.back(); }
    bool ContainsState(TMdlEditorStateType stateType) const;
    bool ContainsState(const TEditorState* state) const;
    // The type of entry i from the bottom; esUnknown when i is not below Count.
    TMdlEditorStateType GetStateType(int32_t index) const;
    int32_t Count() const { return static_cast<int32_t>(FData.size()); }

private:
    std::vector<TEditorState*> FData;
};

// Creates the irregular fields, which start with no geometry.
class TModelObjectCreator
{
public:
    explicit TModelObjectCreator(TInfroStructPack* infroStructPack) : FInfroStructPack(infroStructPack) {}

    // The new object's ID; -1 without a project, for a kind it cannot make,
    // or when the core refuses (the user is told).
    int32_t CreateNewObject(TObjectType objectType, TObjectSubType objectSubType);

private:
    TInfroStructPack* FInfroStructPack;
};

class TModelEditor : public TModelEditorBase
{
public:
    explicit TModelEditor(TInfroStructPack* infroStructPack);
    // Stops every state, then frees the parts in the reverse order of
    // their making; the scenes leave their parent first.
    ~TModelEditor() override;

    TMdlEditorStateType GetActiveState() override;
    void ActivateState(TMdlEditorStateType value) override;
    void ActivateChildState(TMdlEditorStateType value) override;
    // Nothing on an empty stack.
    void DeActivateCurrentState() override;
    void DeActivateState(TMdlEditorStateType value) override;
    void Initialize() override;
    void FixEditedData() override;
    void CorrectSelections() override;
    void CreateAndStartEditObject(TObjectType objectType, TObjectSubType objectSubType) override;
    void SkipSelections() override;
    void Undo() override;
    void Redo() override;

    // Stops every state; no default state follows.
    void DeInitialize();
    // Hangs the selection scene and then the overlay scene under the main
    // container's scene; both leave any former parent first.
    void ConnectEditorScene();

    TEventHandlerContainer* GetEventHandlerContainer() const { return FEventHandlerContainer.get(); }
    const TRef<IPlateScene>& GetEditorScene() const { return FEditorScene; }
    const TRef<IPlateScene>& GetObjSelectnScene() const { return FObjSelectnScene; }
    Unit_ModelEditorScene::TDrawnObjectsList* GetDrawnObjectsList() const { return FDrawnObjectsList.get(); }
    Unit_ObjectSelections::TModelSelectionsMngr* GetSelectionsMngr() const { return FSelectionsMngr.get(); }
    Unit_ObjectSelections::TSelectionsMngrStack* GetSelectionsMngrStack() const { return FSelectionsMngrStack.get(); }
    const TStateStack& GetStateStack() const { return *FStatesStack; }
    // The state object of a type; nil for esUnknown and the modes not built.
    TEditorState* GetState(TMdlEditorStateType value) const;

private:
    // The state object of a type; nil where the mode has none yet.
    std::unique_ptr<TEditorState> CreateState(TMdlEditorStateType value);
    void CreateStates();
    void ActivateStateImpl(TMdlEditorStateType value, bool child);
    // Child start: ends the first stacked mode the new one cannot run with.
    void RemoveIncompatible(TEditorState* state);
    void StopAll();
    // Pushes and starts the state; a failed start takes it off again.
    void PushAndStart(TEditorState* state);
    // False when a step of the start raised.
    bool Start(TEditorState* state);
    void Stop(TEditorState* state);
    // The input goes to the top state's handler again; the default state
    // starts when the stack is empty.
    void ResumeTop();
    void AfterUndoRedo();
    void SetButtonState(TMdlEditorStateType value, bool active) const;
    void RepaintMainScene() const;

    std::array<std::unique_ptr<TEditorState>, 26> FStates;
    std::unique_ptr<TStateStack> FStatesStack;
    TEditorState* FDefaultState = nullptr;
    TInfroStructPack* FInfroStructPack;
    std::unique_ptr<Unit_ObjectSelections::TModelSelectionsMngr> FSelectionsMngr;
    std::unique_ptr<Unit_ObjectSelections::TSelectionsMngrStack> FSelectionsMngrStack;
    std::unique_ptr<TEventHandlerContainer> FEventHandlerContainer;
    std::unique_ptr<Unit_ModelEditorScene::TDrawnObjectsList> FDrawnObjectsList;
    TRef<IPlateScene> FEditorScene;
    TRef<IPlateScene> FObjSelectnScene;
    std::unique_ptr<TModelObjectCreator> FModelObjectCreator;
};
