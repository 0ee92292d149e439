/*
 * Builds the states of the drawing modes and runs their start and stop. CreateDrawingState maps a
 * mode value to a new state: point-object modes get the model selection manager, column placing
 * gets that manager's bus, and measuring and the section line get only the context object. An
 * object mode makes its own bus in its constructor and subscribes its creator handler to it. It
 * empties the bus on both start and stop, and switches the vsPlate panel set on and off around the
 * base state's calls. Column placing owns a second selection manager and scene; the scene joins
 * the main scene on the first start and leaves it only in the destructor.
 */
#include "Source/Editor/Unit_DrawingStates.h"

#include "Source/Editor/Unit_CreatorEventHandlers.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_IrregFieldEventHandlers.h"
#include "Source/Editor/Unit_MeasureEventHandlers.h"
#include "Source/Editor/Unit_ModelScanners.h"
#include "Source/Shell/Unit_AppInterfaces.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Model.h"

#include <QtGlobal>

#include <exception>

using namespace Unit_ObjectSelections;

namespace {

// Null when the pack or its main scene container is missing; the caller checks the result before
// asking it for settings.
TRef<IModelScene> PlanModelScene(const TInfroStructPack* pack)
{
    if (!pack || !pack->GetMainSceneContainer())
        return nullptr;
    return QueryRef<IModelScene>(pack->GetMainSceneContainer()->GetScene());
}

} // namespace

std::unique_ptr<TEditorState> CreateDrawingState(TMdlEditorStateType value, TInfroStructPack* pack,
                                                 TModelSelectionsMngr* mngr, TSelectionsMngrStack* stack)
{
    // With no manager the column-placing modes get a null bus, and their CanBeActivated then
    // refuses to start.
    TObjDataCommunicator* modelBus = mngr ? mngr->GetCommunicator() : nullptr;
    switch (value) {
    case TMdlEditorStateType::esBoreHoles:
        return std::make_unique<TBoreHolesStateNew>(pack, mngr, stack);
    case TMdlEditorStateType::esPlate:
        return std::make_unique<TPlatesStateNew>(pack, mngr, stack);
    case TMdlEditorStateType::esPntLoads:
        return std::make_unique<TPntLoadsState>(pack, mngr, stack);
    case TMdlEditorStateType::esPlgnLoads:
        return std::make_unique<TPlgnLoadsState>(pack, mngr, stack);
    case TMdlEditorStateType::esLineLoads:
        return std::make_unique<TLineLoadsState>(pack, mngr, stack);
    case TMdlEditorStateType::esJetFields:
        return std::make_unique<TJetFieldsState>(pack, mngr, stack);
    case TMdlEditorStateType::esPileFields:
        return std::make_unique<TPileFieldsState>(pack, mngr, stack);
    case TMdlEditorStateType::esIrregJetFields:
        return std::make_unique<TIrregJetFieldsState>(pack, mngr, stack);
    case TMdlEditorStateType::esIrregPileFields:
        return std::make_unique<TIrregPileFieldsState>(pack, mngr, stack);
    case TMdlEditorStateType::esIrregJetFieldPileEdit:
        return std::make_unique<TIrregJetFieldPileEditState>(pack, stack, modelBus);
    case TMdlEditorStateType::esIrregPileFieldPileEdit:
        return std::make_unique<TIrregPileFieldPileEditState>(pack, stack, modelBus);
    case TMdlEditorStateType::esMeasureLine:
        return std::make_unique<TMeasureLineState>(pack);
    case TMdlEditorStateType::esMeasureArea:
        return std::make_unique<TMeasureAreaState>(pack);
    case TMdlEditorStateType::esSoilSectionCreator:
        return std::make_unique<TSoilSectionCreateState>(pack);
    // Any value not listed above yields null, which the caller reads as a mode that is not a
    // drawing mode.
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------- object modes

TPntObjState::TPntObjState(TInfroStructPack* infroStructPack, TModelSelectionsMngr* selectionsMngr,
                           TSelectionsMngrStack* selectionsMngrStack, TMdlEditorStateType stateType,
                           TObjectType objectType, TModelObjType visibleKind)
    : TObjNavigatorStateNew(infroStructPack, selectionsMngr, selectionsMngrStack), FObjectType(objectType),
      FVisibleKind(visibleKind)
{
    // The state type comes in from each subclass, so this one class serves every object mode.
    FEdtStateType = stateType;
    // The bus must exist before the subclass constructor body calls SetCreatorHandler, which
    // subscribes the handler to it.
    SetCommunicator(std::make_unique<TObjDataCommunicator>());
}

TObjDataCommunicator* TPntObjState::GetObjDataCommunicator() const
{
    // The downcast relies on the constructor having installed a TObjDataCommunicator as the bus.
    return static_cast<TObjDataCommunicator*>(GetCommunicator());
}

template <class THandler> void TPntObjState::SetCreatorHandler()
{
    auto handler = std::make_unique<THandler>(FInfroStructPack, GetObjDataCommunicator(), FSelectionsMngr);
    // Subscribed while the raw pointer is still at hand; after the move the state owns the
    // handler, so the subscribed pointer lives as long as the state.
    GetObjDataCommunicator()->Subscribe(handler.get());
    SetEventHandler(std::move(handler));
}

void TPntObjState::InitializeBus()
{
    // Only std::exception is caught and logged, so Activate and DeActivate still reach the panel
    // set and the base-state call; other exception types propagate.
    try {
        GetObjDataCommunicator()->Initialize();
    } catch (const std::exception& e) {
        qWarning("The drawing mode's bus was not emptied: %s", e.what());
    }
}

void TPntObjState::Activate()
{
    // Base first, then the bus is emptied, then the panel set is shown with it, so the panel opens
    // on an empty bus. DeActivate runs the same steps in reverse, with the base last.
    TObjNavigatorStateNew::Activate();
    InitializeBus();
    if (VisioSupplier())
        VisioSupplier()->ActivateSet(TVisioSetType::vsPlate, GetCommunicator());
}

void TPntObjState::DeActivate()
{
    InitializeBus();
    if (VisioSupplier())
        VisioSupplier()->DeActivateSet(TVisioSetType::vsPlate);
    TObjNavigatorStateNew::DeActivate();
}

void TPntObjState::AdjustScanners()
{
    // Only this mode's kind of object can be picked.
    if (FSelectionsMngr)
        FSelectionsMngr->SetActiveScanners({FObjectType});
    TRef<IModelScene> scene = PlanModelScene(FInfroStructPack);
    TRef<IModelSceneSettings> settings = scene ? scene->GetSettings() : nullptr;
    // Nothing is done when there is no scene or settings, or when the kind is already visible. For
    // example, hidden plates in plate mode are made visible and cause one repaint; visible plates
    // cause none.
    if (!settings || settings->GetObjectVisible(FVisibleKind))
        return;
    settings->SetObjectVisible(FVisibleKind, true);
    scene->Repaint();
}

TBoreHolesStateNew::TBoreHolesStateNew(TInfroStructPack* pack, TModelSelectionsMngr* mngr, TSelectionsMngrStack* stack)
    : TPntObjState(pack, mngr, stack, TMdlEditorStateType::esBoreHoles, TObjectType::otBoreHole,
                   TModelObjType::moBoreHole)
{
    SetCreatorHandler<TBoreHoleCreatorEventHandler>();
}

TPntLoadsState::TPntLoadsState(TInfroStructPack* pack, TModelSelectionsMngr* mngr, TSelectionsMngrStack* stack)
    : TPntObjState(pack, mngr, stack, TMdlEditorStateType::esPntLoads, TObjectType::otPntLoad, TModelObjType::moPntLoad)
{
    SetCreatorHandler<TPntLoadCreatorEventHandler>();
}

TPlatesStateNew::TPlatesStateNew(TInfroStructPack* pack, TModelSelectionsMngr* mngr, TSelectionsMngrStack* stack)
    : TPntObjState(pack, mngr, stack, TMdlEditorStateType::esPlate, TObjectType::otPlate, TModelObjType::moPlate)
{
    SetCreatorHandler<TPlateCreatorEventHandler>();
}

TPlgnLoadsState::TPlgnLoadsState(TInfroStructPack* pack, TModelSelectionsMngr* mngr, TSelectionsMngrStack* stack)
    : TPntObjState(pack, mngr, stack, TMdlEditorStateType::esPlgnLoads, TObjectType::otPlgnLoad,
                   TModelObjType::moPlgnLoad)
{
    SetCreatorHandler<TPlgnLoadCreatorEventHandler>();
}

TLineLoadsState::TLineLoadsState(TInfroStructPack* pack, TModelSelectionsMngr* mngr, TSelectionsMngrStack* stack)
    : TPntObjState(pack, mngr, stack, TMdlEditorStateType::esLineLoads, TObjectType::otLineLoad,
                   TModelObjType::moLineLoad)
{
    SetCreatorHandler<TLineLoadCreatorEventHandler>();
}

TJetFieldsState::TJetFieldsState(TInfroStructPack* pack, TModelSelectionsMngr* mngr, TSelectionsMngrStack* stack)
    : TPntObjState(pack, mngr, stack, TMdlEditorStateType::esJetFields, TObjectType::otJetField,
                   TModelObjType::moJetField)
{
    SetCreatorHandler<TJetFieldCreatorEventHandler>();
}

TPileFieldsState::TPileFieldsState(TInfroStructPack* pack, TModelSelectionsMngr* mngr, TSelectionsMngrStack* stack)
    : TPntObjState(pack, mngr, stack, TMdlEditorStateType::esPileFields, TObjectType::otPileField,
                   TModelObjType::moPileField)
{
    SetCreatorHandler<TPileFieldCreatorEventHandler>();
}

// Calls the navigator base directly, skipping TPntObjState::Activate, so the vsPlate panel set is
// never touched; the bus is still emptied.
void TIrregFieldsState::Activate()
{
    TObjNavigatorStateNew::Activate();
    InitializeBus();
}

void TIrregFieldsState::DeActivate()
{
    InitializeBus();
    TObjNavigatorStateNew::DeActivate();
}

TIrregJetFieldsState::TIrregJetFieldsState(TInfroStructPack* pack, TModelSelectionsMngr* mngr,
                                           TSelectionsMngrStack* stack)
    : TIrregFieldsState(pack, mngr, stack, TMdlEditorStateType::esIrregJetFields, TObjectType::otJetField,
                        TModelObjType::moJetField)
{
    // Unlike SetCreatorHandler, this handler is built with the context and the manager only, and
    // is not subscribed to the bus.
    SetEventHandler(std::make_unique<TIrregJetFieldEventHandler>(pack, mngr));
}

TIrregPileFieldsState::TIrregPileFieldsState(TInfroStructPack* pack, TModelSelectionsMngr* mngr,
                                             TSelectionsMngrStack* stack)
    : TIrregFieldsState(pack, mngr, stack, TMdlEditorStateType::esIrregPileFields, TObjectType::otPileField,
                        TModelObjType::moPileField)
{
    SetEventHandler(std::make_unique<TIrregPileFieldEventHandler>(pack, mngr));
}

// ---------------------------------------------------------------- column placing

TIrregJetFieldPileEditState::TIrregJetFieldPileEditState(TInfroStructPack* pack, TSelectionsMngrStack* stack,
                                                         TObjDataCommunicator* modelBus)
    : TIrregJetFieldPileEditState(pack, stack, modelBus, std::make_unique<TIrregJetPilesSelMngr>(pack, modelBus),
                                  TMdlEditorStateType::esIrregJetFieldPileEdit, TObjectType::otJetField)
{
}

// Base classes are built before members, so the base gets selectionsMngr.get() while the parameter
// still holds the manager. FSelectionsMngr is declared before FObjSelectnScene, so it is filled
// before the scene is built from its selection list.
TIrregJetFieldPileEditState::TIrregJetFieldPileEditState(TInfroStructPack* pack, TSelectionsMngrStack* stack,
                                                         TObjDataCommunicator* modelBus,
                                                         std::unique_ptr<TIrregJetPilesSelMngr> selectionsMngr,
                                                         TMdlEditorStateType stateType, TObjectType fieldType)
    : TSelMngrOwnerState(pack, selectionsMngr.get(), stack), FSelectionsMngr(std::move(selectionsMngr)),
      FObjSelectnScene(MakeCounted<TMdEditorSeltnScene>(FSelectionsMngr->GetObjSelectList())),
      FCommunicatorToModelSeltnMngr(modelBus), FFieldType(fieldType)
{
    FEdtStateType = stateType;
    // The handler borrows the column manager that this state owns.
    SetEventHandler(std::make_unique<TIrrJetFieldPileCreatorEventHandler>(pack, FSelectionsMngr.get()));
}

TIrregJetFieldPileEditState::~TIrregJetFieldPileEditState()
{
    // The scene is taken off the main scene before the last reference here is dropped.
    FObjSelectnScene->DisConnectFromParent();
    FObjSelectnScene = nullptr;
}

bool TIrregJetFieldPileEditState::CanBeActivated()
{
    // Starts only when the bus reports exactly one selected object of this field type and the
    // model holds that object as an irregular field. For example, one regular jet field selected
    // makes the QueryRef come back empty, so the mode is refused.
    TObjDataCommunicator* bus = FCommunicatorToModelSeltnMngr;
    if (!bus || bus->GetIfSingleObjectType() != FFieldType || !FInfroStructPack ||
        !FInfroStructPack->GetProjectContainer() || !FInfroStructPack->GetProjectContainer()->Model())
        return false;
    const TRef<IModel>& model = FInfroStructPack->GetProjectContainer()->Model();
    TRef<IJetFieldList> fields =
        FFieldType == TObjectType::otPileField ? model->GetPileFields() : model->GetJetFields();
    return fields && QueryRef<IJetFieldIrregular>(fields->GetItemByID(bus->GetIfSingleObjectID()));
}

void TIrregJetFieldPileEditState::Activate()
{
    TSelMngrOwnerState::Activate();
    TSceneContainer* container = FInfroStructPack ? FInfroStructPack->GetMainSceneContainer() : nullptr;
    // The flag keeps the scene from being added twice when the mode starts again; stopping leaves
    // it attached.
    if (!FSceneConnected && container && container->GetScene()) {
        container->GetScene()->AddScene(FObjSelectnScene);
        FSceneConnected = true;
    }
    // The column manager is cleared before it starts, so each start begins with no columns
    // selected.
    FSelectionsMngr->Clear();
    FSelectionsMngr->Activate();
    if (GetStateHandler())
        GetStateHandler()->Activate();
    // The scene is activated last, after the manager and the handler are running.
    FObjSelectnScene->Activate();
}

void TIrregJetFieldPileEditState::DeActivate()
{
    // If any step throws, the base DeActivate still runs before the rethrow, so the base stop runs
    // exactly once on either path.
    try {
        FObjSelectnScene->DeActivate();
        FSelectionsMngr->DeActivate();
        FSelectionsMngr->Clear();
        if (GetStateHandler())
            GetStateHandler()->DeActivate();
    } catch (...) {
        TSelMngrOwnerState::DeActivate();
        throw;
    }
    TSelMngrOwnerState::DeActivate();
}

bool TIrregJetFieldPileEditState::IsCompatibleWith(TMdlEditorStateType stateType)
{
    // Only the translate, scale and rotate modes are refused; every other state may run alongside.
    return stateType != TMdlEditorStateType::esObjectsTranslate && stateType != TMdlEditorStateType::esObjectsScale &&
           stateType != TMdlEditorStateType::esObjectsRotate;
}

TIrregPileFieldPileEditState::TIrregPileFieldPileEditState(TInfroStructPack* pack, TSelectionsMngrStack* stack,
                                                           TObjDataCommunicator* modelBus)
    : TIrregJetFieldPileEditState(pack, stack, modelBus, std::make_unique<TIrregPilePilesSelMngr>(pack, modelBus),
                                  TMdlEditorStateType::esIrregPileFieldPileEdit, TObjectType::otPileField)
{
}

// ---------------------------------------------------------------- measuring and the section line

TMeasureLineState::TMeasureLineState(TInfroStructPack* pack) : TEmptyState(pack)
{
    FEdtStateType = TMdlEditorStateType::esMeasureLine;
    SetEventHandler(std::make_unique<TMeasureLineCreatorEventHandler>(pack));
}

TMeasureAreaState::TMeasureAreaState(TInfroStructPack* pack) : TEmptyState(pack)
{
    FEdtStateType = TMdlEditorStateType::esMeasureArea;
    SetEventHandler(std::make_unique<TMeasureAreaCreatorEventHandler>(pack));
}

TSoilSectionCreateState::TSoilSectionCreateState(TInfroStructPack* pack) : TEmptyState(pack)
{
    FEdtStateType = TMdlEditorStateType::esSoilSectionCreator;
    SetEventHandler(std::make_unique<TSoilSectionCreatorEventHandler>(pack));
}

void TSoilSectionCreateState::Activate()
{
    // A repeated start returns early, so the subsystem is not asked to switch on again.
    if (GetActive())
        return;
    // The application subsystem is switched on before the base start, and only when both the app
    // container and the application exist.
    if (FInfroStructPack && FInfroStructPack->GetAppContainer() && FInfroStructPack->GetAppContainer()->Application())
        FInfroStructPack->GetAppContainer()->Application()->ActivateSubsystem(1);
    TEmptyState::Activate();
}

// The soil-section system stays on: the section shown is the user's.
void TSoilSectionCreateState::DeActivate() { TEmptyState::DeActivate(); }
