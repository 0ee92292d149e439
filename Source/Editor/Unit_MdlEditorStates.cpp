#include "Source/Editor/Unit_MdlEditorStates.h"

#include "Source/Editor/Unit_DragEventHandlers.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_ModelScanners.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"

#include <algorithm>

using namespace Unit_ObjectSelections;

// ---------------------------------------------------------------- base

TEditorState::~TEditorState()
{
    FEventHandler.reset();
    FCommunicator.reset();
}

void TEditorState::ProcessNotification()
{
    if (FCommunicator && FCommunicator->GetNotification() == TNotifType::ntRePaint && FInfroStructPack &&
        FInfroStructPack->GetMainSceneContainer())
        FInfroStructPack->GetMainSceneContainer()->RePaint();
}

void TEditorState::SetEventHandler(std::unique_ptr<TEdtEventHandler> handler) { FEventHandler = std::move(handler); }

void TEditorState::SetCommunicator(std::unique_ptr<TCommunicator> communicator)
{
    FCommunicator = std::move(communicator);
    if (FCommunicator)
        FCommunicator->Subscribe(this);
}

TVisioSupplierBase* TEditorState::VisioSupplier() const
{
    return FInfroStructPack ? FInfroStructPack->GetVisioSupplier() : nullptr;
}

TModelEditorBase* TEditorState::ModelEditor() const
{
    return FInfroStructPack ? FInfroStructPack->GetModelEditor() : nullptr;
}

TEmptyState::TEmptyState(TInfroStructPack* infroStructPack) : TEditorState(infroStructPack)
{
    FEdtStateType = TMdlEditorStateType::esEmpty;
    SetEventHandler(std::make_unique<TEmptyEventHandler>(infroStructPack));
}

// ---------------------------------------------------------------- selection-manager owner

void TSelMngrOwnerState::Activate()
{
    TEmptyState::Activate();
    if (FPushed || !FAbstractSelectionsMngr || !FSelectionsMngrStack)
        return;
    FSelectionsMngrStack->Push(FAbstractSelectionsMngr);
    FPushed = true;
}

void TSelMngrOwnerState::DeActivate()
{
    if (FPushed && FSelectionsMngrStack)
        FSelectionsMngrStack->Remove(FAbstractSelectionsMngr);
    FPushed = false;
    TEmptyState::DeActivate();
}

// ---------------------------------------------------------------- navigator

TObjNavigatorStateNew::TObjNavigatorStateNew(TInfroStructPack* infroStructPack, TModelSelectionsMngr* selectionsMngr,
                                             TSelectionsMngrStack* selectionsMngrStack)
    : TSelMngrOwnerState(infroStructPack, selectionsMngr, selectionsMngrStack), FSelectionsMngr(selectionsMngr)
{
    FEdtStateType = TMdlEditorStateType::esNavigator;
    SetEventHandler(std::make_unique<TObjNavigatorEventHandler>(infroStructPack, selectionsMngr));
}

void TObjNavigatorStateNew::Activate()
{
    TSelMngrOwnerState::Activate();
    if (FSelectionsMngr) {
        FSelectionsMngr->Clear();
        AdjustScanners();
        FSelectionsMngr->Activate();
    }
    if (GetStateHandler())
        GetStateHandler()->Activate();
}

void TObjNavigatorStateNew::DeActivate()
{
    try {
        if (FSelectionsMngr)
            FSelectionsMngr->DeActivate();
        if (GetStateHandler())
            GetStateHandler()->DeActivate();
    } catch (...) {
        TSelMngrOwnerState::DeActivate();
        throw;
    }
    TSelMngrOwnerState::DeActivate();
}

void TObjNavigatorStateNew::FixEditedData()
{
    if (FSelectionsMngr)
        FSelectionsMngr->FixEditedData();
}

void TObjNavigatorStateNew::AdjustScanners()
{
    if (FSelectionsMngr)
        FSelectionsMngr->SetActiveScanners({TObjectType::otBoreHole, TObjectType::otPntLoad, TObjectType::otLineLoad,
                                            TObjectType::otPlgnLoad, TObjectType::otJetField, TObjectType::otPileField,
                                            TObjectType::otPlate, TObjectType::otSubstrate});
}

// ---------------------------------------------------------------- soils

TSoilsEditState::TSoilsEditState(TInfroStructPack* infroStructPack) : TEmptyState(infroStructPack)
{
    FEdtStateType = TMdlEditorStateType::esSoils;
    SetCommunicator(std::make_unique<TCommunicator>());
}

void TSoilsEditState::ProcessNotification()
{
    TEmptyState::ProcessNotification();
    if (GetCommunicator()->GetNotification() == TNotifType::ntQuit && ModelEditor())
        ModelEditor()->DeActivateState(TMdlEditorStateType::esSoils);
}

void TSoilsEditState::Activate()
{
    TEmptyState::Activate();
    if (VisioSupplier())
        VisioSupplier()->ActivateSet(TVisioSetType::vsSoils, GetCommunicator());
}

void TSoilsEditState::DeActivate()
{
    if (VisioSupplier())
        VisioSupplier()->DeActivateSet(TVisioSetType::vsSoils);
    TEmptyState::DeActivate();
}

// ---------------------------------------------------------------- section viewer

TSectionViewerState::TSectionViewerState(TInfroStructPack* infroStructPack) : TEmptyState(infroStructPack)
{
    FEdtStateType = TMdlEditorStateType::esSoilSection;
}

namespace {

IPlateApplication* Application(TInfroStructPack* pack)
{
    return pack && pack->GetAppContainer() ? pack->GetAppContainer()->Application().get() : nullptr;
}

} // namespace

void TSectionViewerState::Activate()
{
    if (GetActive())
        return;
    if (IPlateApplication* application = Application(FInfroStructPack))
        application->ActivateModule(TModuleType::mtSecViewer);
    TEmptyState::Activate();
}

void TSectionViewerState::DeActivate()
{
    if (!GetActive())
        return;
    if (IPlateApplication* application = Application(FInfroStructPack))
        application->DeActivateModule(TModuleType::mtSecViewer);
    TEmptyState::DeActivate();
}

// ---------------------------------------------------------------- diagrams point

TResDiagramsPntState::TResDiagramsPntState(TInfroStructPack* infroStructPack) : TEmptyState(infroStructPack)
{
    FEdtStateType = TMdlEditorStateType::esResDiagramsPnt;
    auto communicator = std::make_unique<TPntDataCommunicator>();
    auto handler = std::make_unique<TPointSelectEventHandler>(infroStructPack, communicator.get());
    communicator->Subscribe(handler.get());
    SetEventHandler(std::move(handler));
    // The state listens on its bus too (repaint requests).
    SetCommunicator(std::move(communicator));
}

bool TResDiagramsPntState::CanBeActivated()
{
    return FInfroStructPack && FInfroStructPack->GetResultsManager() &&
           FInfroStructPack->GetResultsManager()->GetActive();
}

void TResDiagramsPntState::Activate()
{
    TEmptyState::Activate();
    GetCommunicator()->Initialize();
    GetStateHandler()->Activate();
    if (VisioSupplier())
        VisioSupplier()->ActivateSet(TVisioSetType::vsResDiagrams, GetCommunicator());
}

void TResDiagramsPntState::DeActivate()
{
    GetCommunicator()->Initialize();
    if (VisioSupplier())
        VisioSupplier()->DeActivateSet(TVisioSetType::vsResDiagrams);
    TEmptyState::DeActivate();
}

// ---------------------------------------------------------------- drags

TObjectDraggingState::TObjectDraggingState(TInfroStructPack* infroStructPack, TSelectionsMngrStack* selectionsMngrStack)
    : TEmptyState(infroStructPack)
{
    FEdtStateType = TMdlEditorStateType::esDragging;
    SetEventHandler(std::make_unique<TObjectDraggingEventHandler>(infroStructPack, selectionsMngrStack));
}

TBoxDraggingState::TBoxDraggingState(TInfroStructPack* infroStructPack, TSelectionsMngrStack* selectionsMngrStack)
    : TEmptyState(infroStructPack)
{
    FEdtStateType = TMdlEditorStateType::esBoxDragging;
    SetEventHandler(std::make_unique<TBoxDraggingEventHandler>(infroStructPack, selectionsMngrStack));
}

// ---------------------------------------------------------------- transforms

TTransformState::TTransformState(TInfroStructPack* infroStructPack, TMdlEditorStateType stateType,
                                 TVisioSetType visioSet)
    : TEmptyState(infroStructPack), FVisioSet(visioSet)
{
    FEdtStateType = stateType;
}

void TTransformState::Activate()
{
    TEmptyState::Activate();
    GetCommunicator()->Initialize();
    GetStateHandler()->Activate();
    if (VisioSupplier())
        VisioSupplier()->ActivateSet(FVisioSet, GetCommunicator());
}

void TTransformState::DeActivate()
{
    GetCommunicator()->Initialize();
    if (VisioSupplier())
        VisioSupplier()->DeActivateSet(FVisioSet);
    TEmptyState::DeActivate();
}

bool TTransformState::IsCompatibleWith(TMdlEditorStateType stateType)
{
    using enum TMdlEditorStateType;
    const bool transform =
        stateType == esObjectsTranslate || stateType == esObjectsScale || stateType == esObjectsRotate;
    return !transform || stateType == FEdtStateType;
}

namespace {

// Makes the handler on the bus and subscribes it; the state owns both.
template <class THandler, class TBus>
void MakeHandlerOnBus(TInfroStructPack* pack, TSelectionsMngrStack* stack, std::unique_ptr<TBus>& bus,
                      std::unique_ptr<THandler>& handler)
{
    bus = std::make_unique<TBus>();
    handler = std::make_unique<THandler>(pack, stack, bus.get());
    bus->Subscribe(handler.get());
}

} // namespace

TObjectsTranslateState::TObjectsTranslateState(TInfroStructPack* infroStructPack,
                                               TSelectionsMngrStack* selectionsMngrStack)
    : TTransformState(infroStructPack, TMdlEditorStateType::esObjectsTranslate, TVisioSetType::vsTranslate)
{
    std::unique_ptr<TPntDataCommunicator> bus;
    std::unique_ptr<TTranslateEventHandler> handler;
    MakeHandlerOnBus(infroStructPack, selectionsMngrStack, bus, handler);
    SetEventHandler(std::move(handler));
    SetCommunicator(std::move(bus));
}

TObjectsScaleState::TObjectsScaleState(TInfroStructPack* infroStructPack, TSelectionsMngrStack* selectionsMngrStack)
    : TTransformState(infroStructPack, TMdlEditorStateType::esObjectsScale, TVisioSetType::vsScale)
{
    std::unique_ptr<TScaleCommunicator> bus;
    std::unique_ptr<TScaleEventHandler> handler;
    MakeHandlerOnBus(infroStructPack, selectionsMngrStack, bus, handler);
    SetEventHandler(std::move(handler));
    SetCommunicator(std::move(bus));
}

TObjectsRotateState::TObjectsRotateState(TInfroStructPack* infroStructPack, TSelectionsMngrStack* selectionsMngrStack)
    : TTransformState(infroStructPack, TMdlEditorStateType::esObjectsRotate, TVisioSetType::vsRotate)
{
    std::unique_ptr<TScaleCommunicator> bus;
    std::unique_ptr<TRotateEventHandler> handler;
    MakeHandlerOnBus(infroStructPack, selectionsMngrStack, bus, handler);
    SetEventHandler(std::move(handler));
    SetCommunicator(std::move(bus));
}

// ---------------------------------------------------------------- measuring

TMeasurePolyLineState::TMeasurePolyLineState(TInfroStructPack* infroStructPack) : TEmptyState(infroStructPack)
{
    FEdtStateType = TMdlEditorStateType::esMeasurePolyLine;
}
