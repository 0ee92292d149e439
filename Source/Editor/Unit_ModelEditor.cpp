#include "Source/Editor/Unit_ModelEditor.h"

#include "Source/Editor/Unit_CreatorEventHandlers.h"
#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_DrawingStates.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_ModelEditorScene.h"
#include "Source/Editor/Unit_ModelScanners.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QtGlobal>

#include <algorithm>
#include <exception>

using namespace Unit_ObjectSelections;
using Unit_ModelEditorScene::TDrawnObjectsList;
using Unit_ModelEditorScene::TMdEditorScene;

namespace {

// Runs the step; an error is logged and swallowed. False when it raised.
template <class Step> bool Guarded(const char* where, Step step)
{
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        qWarning("TModelEditor.%s: %s", where, error.what());
    } catch (...) {
        qWarning("TModelEditor.%s: unknown error", where);
    }
    return false;
}

constexpr size_t Slot(TMdlEditorStateType value) { return static_cast<size_t>(value); }

} // namespace

// ---------------------------------------------------------------- state stack

bool TStateStack::Push(TEditorState* state)
{
    FData.push_back(state);
    return true;
}

TEditorState* TStateStack::Pop()
{
    if (FData.empty())
        return nullptr;
    TEditorState* state = FData.back();
    FData.pop_back();
    return state;
}

bool TStateStack::ContainsState(TMdlEditorStateType stateType) const
{
    return std::any_of(FData.begin(), FData.end(),
                       [stateType](const TEditorState* s) { return s && s->GetStateType() == stateType; });
}

bool TStateStack::ContainsState(const TEditorState* state) const
{
    return std::find(FData.begin(), FData.end(), state) != FData.end();
}

TMdlEditorStateType TStateStack::GetStateType(int32_t index) const
{
    if (index < 0 || index >= Count() || !FData[static_cast<size_t>(index)])
        return TMdlEditorStateType::esUnknown;
    return FData[static_cast<size_t>(index)]->GetStateType();
}

// ---------------------------------------------------------------- object creator

int32_t TModelObjectCreator::CreateNewObject(TObjectType objectType, TObjectSubType objectSubType)
{
    const bool jet = objectType == TObjectType::otJetField && objectSubType == TObjectSubType::ostJetFieldIrregular;
    const bool pile = objectType == TObjectType::otPileField && objectSubType == TObjectSubType::ostPileFieldIrregular;
    if ((!jet && !pile) || !FInfroStructPack || !FInfroStructPack->GetProjectContainer() ||
        !FInfroStructPack->GetProjectContainer()->Project())
        return -1;
    TRef<IModel> model = FInfroStructPack->GetProjectContainer()->Project()->GetModel();
    TRef<IJetFieldList> fields = !model ? nullptr : jet ? model->GetJetFields() : model->GetPileFields();
    if (TRef<IJetField> field = fields ? fields->CreateIrregularField() : nullptr)
        return field->GetID();
    if (FInfroStructPack->GetAppContainer() && FInfroStructPack->GetAppContainer()->Application())
        FInfroStructPack->GetAppContainer()->Application()->ShowMessage(jet ? KJetFieldRefused : KPileFieldRefused);
    return -1;
}

// ---------------------------------------------------------------- model editor

TModelEditor::TModelEditor(TInfroStructPack* infroStructPack) : FInfroStructPack(infroStructPack)
{
    FSelectionsMngr = std::make_unique<TModelSelectionsMngr>(infroStructPack);
    FSelectionsMngrStack = std::make_unique<TSelectionsMngrStack>();
    FEventHandlerContainer = std::make_unique<TEventHandlerContainer>();
    FDrawnObjectsList = std::make_unique<TDrawnObjectsList>();
    if (FInfroStructPack)
        FInfroStructPack->SetDrawnObjectsList(FDrawnObjectsList.get());
    FEditorScene = MakeCounted<TMdEditorScene>(FDrawnObjectsList.get());
    FObjSelectnScene = MakeCounted<TMdEditorSeltnScene>(FSelectionsMngr->GetObjSelectList());
    CreateStates();
    FStatesStack = std::make_unique<TStateStack>();
    FModelObjectCreator = std::make_unique<TModelObjectCreator>(infroStructPack);
}

TModelEditor::~TModelEditor()
{
    DeInitialize();
    FStatesStack.reset();
    FDefaultState = nullptr;
    for (auto& state : FStates)
        state.reset();
    for (TRef<IPlateScene>* scene : {&FObjSelectnScene, &FEditorScene}) {
        Guarded("~TModelEditor", [scene] { (*scene)->DisConnectFromParent(); });
        *scene = nullptr;
    }
    if (FInfroStructPack && FInfroStructPack->GetDrawnObjectsList() == FDrawnObjectsList.get())
        FInfroStructPack->SetDrawnObjectsList(nullptr);
    FDrawnObjectsList.reset();
    FEventHandlerContainer.reset();
    FSelectionsMngrStack.reset();
    FSelectionsMngr.reset();
    FModelObjectCreator.reset();
}

std::unique_ptr<TEditorState> TModelEditor::CreateState(TMdlEditorStateType value)
{
    TInfroStructPack* pack = FInfroStructPack;
    TSelectionsMngrStack* stack = FSelectionsMngrStack.get();
    switch (value) {
    case TMdlEditorStateType::esEmpty:
        return std::make_unique<TEmptyState>(pack);
    case TMdlEditorStateType::esSoils:
        return std::make_unique<TSoilsEditState>(pack);
    case TMdlEditorStateType::esSoilSection:
        return std::make_unique<TSectionViewerState>(pack);
    case TMdlEditorStateType::esNavigator:
        return std::make_unique<TObjNavigatorStateNew>(pack, FSelectionsMngr.get(), stack);
    case TMdlEditorStateType::esResDiagramsPnt:
        return std::make_unique<TResDiagramsPntState>(pack);
    case TMdlEditorStateType::esDragging:
        return std::make_unique<TObjectDraggingState>(pack, stack);
    case TMdlEditorStateType::esBoxDragging:
        return std::make_unique<TBoxDraggingState>(pack, stack);
    case TMdlEditorStateType::esObjectsTranslate:
        return std::make_unique<TObjectsTranslateState>(pack, stack);
    case TMdlEditorStateType::esObjectsScale:
        return std::make_unique<TObjectsScaleState>(pack, stack);
    case TMdlEditorStateType::esObjectsRotate:
        return std::make_unique<TObjectsRotateState>(pack, stack);
    case TMdlEditorStateType::esMeasurePolyLine:
        return std::make_unique<TMeasurePolyLineState>(pack);
    default:
        // The drawing modes; nil (starting does nothing) for esUnknown.
        return CreateDrawingState(value, pack, FSelectionsMngr.get(), stack);
    }
}

void TModelEditor::CreateStates()
{
    for (size_t i = Slot(TMdlEditorStateType::esEmpty); i < FStates.size(); ++i)
        FStates[i] = CreateState(static_cast<TMdlEditorStateType>(i));
}

TEditorState* TModelEditor::GetState(TMdlEditorStateType value) const
{
    return Slot(value) < FStates.size() ? FStates[Slot(value)].get() : nullptr;
}

TMdlEditorStateType TModelEditor::GetActiveState()
{
    TEditorState* top = FStatesStack->TopState();
    return top ? top->GetStateType() : TMdlEditorStateType::esUnknown;
}

void TModelEditor::ActivateState(TMdlEditorStateType value) { ActivateStateImpl(value, false); }

void TModelEditor::ActivateChildState(TMdlEditorStateType value) { ActivateStateImpl(value, true); }

void TModelEditor::ActivateStateImpl(TMdlEditorStateType value, bool child)
{
    if (TEditorState* top = FStatesStack->TopState(); top && top->GetStateType() == value) {
        // The running mode starts over (a new project, its button pressed
        // again); it is not stacked a second time.
        Guarded("ActivateState", [top] { top->Activate(); });
        return;
    }
    TEditorState* state = GetState(value);
    bool canBeActivated = false;
    if (!state || !Guarded("CanBeActivated", [&] { canBeActivated = state->CanBeActivated(); }) || !canBeActivated)
        return;
    if (child)
        RemoveIncompatible(state);
    else
        StopAll();
    // A state object is stacked once: a child start of a mode that runs
    // lower on the stack does nothing.
    if (FStatesStack->ContainsState(state))
        return;
    PushAndStart(state);
}

void TModelEditor::RemoveIncompatible(TEditorState* state)
{
    for (int32_t i = 0; i < FStatesStack->Count(); ++i) {
        const TMdlEditorStateType stackedType = FStatesStack->GetStateType(i);
        bool compatible = true;
        Guarded("IsCompatibleWith", [&] { compatible = state->IsCompatibleWith(stackedType); });
        if (!compatible) {
            DeActivateState(stackedType);
            return;
        }
    }
}

void TModelEditor::StopAll()
{
    while (TEditorState* state = FStatesStack->Pop())
        Stop(state);
}

void TModelEditor::PushAndStart(TEditorState* state)
{
    FStatesStack->Push(state);
    if (!Start(state) && FStatesStack->ContainsState(state)) {
        // A mode that failed to start must not stay stacked while the input
        // goes elsewhere: it leaves with everything started above it.
        while (TEditorState* popped = FStatesStack->Pop()) {
            Stop(popped);
            if (popped == state)
                break;
        }
        if (FStatesStack->TopState() || state != FDefaultState)
            ResumeTop();
    }
    RepaintMainScene();
}

bool TModelEditor::Start(TEditorState* state)
{
    TEdtEventHandler* handler = state->GetStateHandler();
    // Each step may end the mode again (a drag with nothing grabbed ends
    // itself); the start goes on only while the state is still on top.
    return Guarded("Start", [&] {
        if (handler)
            handler->Activate();
        if (FStatesStack->TopState() != state)
            return;
        state->Activate();
        if (FStatesStack->TopState() != state)
            return;
        FEventHandlerContainer->SetEventHandler(handler);
        SetButtonState(state->GetStateType(), true);
    });
}

void TModelEditor::Stop(TEditorState* state)
{
    TEdtEventHandler* handler = state->GetStateHandler();
    if (FEventHandlerContainer->GetEventHandler() == handler)
        FEventHandlerContainer->SetEventHandler(nullptr);
    if (handler)
        Guarded("Stop", [handler] { handler->DeActivate(); });
    Guarded("Stop", [state] { state->DeActivate(); });
    Guarded("Stop", [&] { SetButtonState(state->GetStateType(), false); });
    RepaintMainScene();
}

void TModelEditor::ResumeTop()
{
    TEditorState* top = FStatesStack->TopState();
    if (!top) {
        if (FDefaultState)
            ActivateState(FDefaultState->GetStateType());
        return;
    }
    TEdtEventHandler* handler = top->GetStateHandler();
    FEventHandlerContainer->SetEventHandler(handler);
    if (handler)
        Guarded("Resume", [handler] { handler->ReActivate(); });
}

void TModelEditor::DeActivateCurrentState()
{
    TEditorState* state = FStatesStack->Pop();
    if (!state)
        return;
    Stop(state);
    ResumeTop();
}

void TModelEditor::DeActivateState(TMdlEditorStateType value)
{
    if (!FStatesStack->ContainsState(value))
        return;
    while (TEditorState* state = FStatesStack->Pop()) {
        Stop(state);
        if (state->GetStateType() == value)
            break;
    }
    ResumeTop();
}

void TModelEditor::Initialize()
{
    Guarded("Initialize", [this] { FSelectionsMngr->Clear(); });
    FDefaultState = GetState(TMdlEditorStateType::esNavigator);
    ActivateState(TMdlEditorStateType::esNavigator);
}

void TModelEditor::DeInitialize()
{
    StopAll();
    FEventHandlerContainer->SetEventHandler(nullptr);
}

void TModelEditor::FixEditedData()
{
    if (TEditorState* top = FStatesStack->TopState())
        top->FixEditedData();
}

void TModelEditor::CorrectSelections() { FSelectionsMngr->GetObjSelectList()->CorrectAllMarkers(); }

void TModelEditor::SkipSelections() { FSelectionsMngr->Clear(); }

void TModelEditor::CreateAndStartEditObject(TObjectType objectType, TObjectSubType objectSubType)
{
    FSelectionsMngr->Clear();
    ActivateState(TMdlEditorStateType::esNavigator);
    const int32_t objectID = FModelObjectCreator->CreateNewObject(objectType, objectSubType);
    if (objectID != -1)
        FSelectionsMngr->SelectObject(objectID, objectType);
}

void TModelEditor::Undo()
{
    if (!FInfroStructPack || !FInfroStructPack->GetProjectContainer() ||
        !FInfroStructPack->GetProjectContainer()->Project())
        return;
    if (TRef<IUndoManager> undo = FInfroStructPack->GetProjectContainer()->Project()->GetUndoManager())
        undo->Undo();
    AfterUndoRedo();
}

void TModelEditor::Redo()
{
    if (!FInfroStructPack || !FInfroStructPack->GetProjectContainer() ||
        !FInfroStructPack->GetProjectContainer()->Project())
        return;
    if (TRef<IUndoManager> undo = FInfroStructPack->GetProjectContainer()->Project()->GetUndoManager())
        undo->Redo();
    AfterUndoRedo();
}

void TModelEditor::AfterUndoRedo()
{
    if (TSelectionsMngr* top = FSelectionsMngrStack->GetTopElement())
        top->RefreshSelectionsAndPresentGUI();
    if (FInfroStructPack->GetVisioSupplier())
        FInfroStructPack->GetVisioSupplier()->RefreshCurrentVisio(false);
    if (FInfroStructPack->GetCursorBinder())
        FInfroStructPack->GetCursorBinder()->SkipHighLighting();
    RepaintMainScene();
}

void TModelEditor::ConnectEditorScene()
{
    FObjSelectnScene->DisConnectFromParent();
    FEditorScene->DisConnectFromParent();
    if (!FInfroStructPack || !FInfroStructPack->GetMainSceneContainer())
        return;
    if (const TRef<IPlateScene>& scene = FInfroStructPack->GetMainSceneContainer()->GetScene()) {
        scene->AddScene(FObjSelectnScene);
        scene->AddScene(FEditorScene);
    }
}

void TModelEditor::SetButtonState(TMdlEditorStateType value, bool active) const
{
    if (FInfroStructPack && FInfroStructPack->GetVisioSupplier())
        FInfroStructPack->GetVisioSupplier()->SetEditorButtonState(value, active);
}

void TModelEditor::RepaintMainScene() const
{
    if (FInfroStructPack && FInfroStructPack->GetMainSceneContainer())
        Guarded("RePaint", [this] { FInfroStructPack->GetMainSceneContainer()->RePaint(); });
}
