// The editor states of the drawing modes: the nine object modes (each picks
// and shows one kind of object and draws it with its creator handler), the
// two column-placing modes of irregular fields, measuring a line and an
// area, and drawing the soil-section line. The model editor makes them once
// through CreateDrawingState and starts and stops them like its other
// states.
//
// A state owns its handler, its bus and, for column placing, its column
// selection manager and that manager's selection scene; the context object,
// the model selection manager and the manager stack are borrowed. Main
// thread only.
#pragma once

#include "Source/Editor/Unit_MdlEditorStates.h"

#include "Common/Base/Interfaces.h"

#include <memory>

struct IPlateScene;
enum class TModelObjType : uint8_t;
class TObjDataCommunicator;
namespace Unit_ObjectSelections {
class TIrregJetPilesSelMngr;
}

// The state of one drawing mode, nil for the other modes.
std::unique_ptr<TEditorState> CreateDrawingState(TMdlEditorStateType value, TInfroStructPack* infroStructPack,
                                                 Unit_ObjectSelections::TModelSelectionsMngr* selectionsMngr,
                                                 Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack);

// An object mode: picks one kind of object and makes that kind visible on
// the plan; its bus talks to the coordinate panel of the set vsPlate.
class TPntObjState : public TObjNavigatorStateNew
{
public:
    TPntObjState(TInfroStructPack* infroStructPack, Unit_ObjectSelections::TModelSelectionsMngr* selectionsMngr,
                 Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack, TMdlEditorStateType stateType,
                 TObjectType objectType, TModelObjType visibleKind);

    void Activate() override;
    void DeActivate() override;
    void AdjustScanners() override;

    TObjDataCommunicator* GetObjDataCommunicator() const;

protected:
    // The mode's handler on the bus and the model selection manager.
    template <class THandler> void SetCreatorHandler();
    // The bus emptied; a failure is logged and swallowed.
    void InitializeBus();

private:
    TObjectType FObjectType;
    TModelObjType FVisibleKind;
};

class TBoreHolesStateNew : public TPntObjState
{
public:
    TBoreHolesStateNew(TInfroStructPack* infroStructPack, Unit_ObjectSelections::TModelSelectionsMngr* selectionsMngr,
                       Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack);
};

class TPntLoadsState : public TPntObjState
{
public:
    TPntLoadsState(TInfroStructPack* infroStructPack, Unit_ObjectSelections::TModelSelectionsMngr* selectionsMngr,
                   Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack);
};

class TPlatesStateNew : public TPntObjState
{
public:
    TPlatesStateNew(TInfroStructPack* infroStructPack, Unit_ObjectSelections::TModelSelectionsMngr* selectionsMngr,
                    Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack);
};

class TPlgnLoadsState : public TPntObjState
{
public:
    TPlgnLoadsState(TInfroStructPack* infroStructPack, Unit_ObjectSelections::TModelSelectionsMngr* selectionsMngr,
                    Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack);
};

class TLineLoadsState : public TPntObjState
{
public:
    TLineLoadsState(TInfroStructPack* infroStructPack, Unit_ObjectSelections::TModelSelectionsMngr* selectionsMngr,
                    Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack);
};

class TJetFieldsState : public TPntObjState
{
public:
    TJetFieldsState(TInfroStructPack* infroStructPack, Unit_ObjectSelections::TModelSelectionsMngr* selectionsMngr,
                    Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack);
};

class TPileFieldsState : public TPntObjState
{
public:
    TPileFieldsState(TInfroStructPack* infroStructPack, Unit_ObjectSelections::TModelSelectionsMngr* selectionsMngr,
                     Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack);
};

// The irregular field modes: no panel set of their own.
class TIrregFieldsState : public TPntObjState
{
public:
    using TPntObjState::TPntObjState;
    void Activate() override;
    void DeActivate() override;
};

class TIrregJetFieldsState : public TIrregFieldsState
{
public:
    TIrregJetFieldsState(TInfroStructPack* infroStructPack, Unit_ObjectSelections::TModelSelectionsMngr* selectionsMngr,
                         Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack);
};

class TIrregPileFieldsState : public TIrregFieldsState
{
public:
    TIrregPileFieldsState(TInfroStructPack* infroStructPack,
                          Unit_ObjectSelections::TModelSelectionsMngr* selectionsMngr,
                          Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack);
};

// Column placing in the one irregular field selected in the model
// selection manager: a child mode with its own column selection manager and
// selections scene. It cannot start without such a field and does not
// tolerate the transforms.
class TIrregJetFieldPileEditState : public TSelMngrOwnerState
{
public:
    // The bus is the model selection manager's (borrowed).
    TIrregJetFieldPileEditState(TInfroStructPack* infroStructPack,
                                Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack,
                                TObjDataCommunicator* communicatorToModelSeltnMngr);
    // Takes the selections scene off its parent.
    ~TIrregJetFieldPileEditState() override;

    bool CanBeActivated() override;
    void Activate() override;
    void DeActivate() override;
    bool IsCompatibleWith(TMdlEditorStateType stateType) override;

    Unit_ObjectSelections::TIrregJetPilesSelMngr* GetColumnsMngr() const { return FSelectionsMngr.get(); }

protected:
    TIrregJetFieldPileEditState(TInfroStructPack* infroStructPack,
                                Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack,
                                TObjDataCommunicator* communicatorToModelSeltnMngr,
                                std::unique_ptr<Unit_ObjectSelections::TIrregJetPilesSelMngr> selectionsMngr,
                                TMdlEditorStateType stateType, TObjectType fieldType);

private:
    std::unique_ptr<Unit_ObjectSelections::TIrregJetPilesSelMngr> FSelectionsMngr;
    TRef<IPlateScene> FObjSelectnScene;
    bool FSceneConnected = false;
    TObjDataCommunicator* FCommunicatorToModelSeltnMngr;
    TObjectType FFieldType;
};

class TIrregPileFieldPileEditState : public TIrregJetFieldPileEditState
{
public:
    TIrregPileFieldPileEditState(TInfroStructPack* infroStructPack,
                                 Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack,
                                 TObjDataCommunicator* communicatorToModelSeltnMngr);
};

class TMeasureLineState : public TEmptyState
{
public:
    explicit TMeasureLineState(TInfroStructPack* infroStructPack);
};

class TMeasureAreaState : public TEmptyState
{
public:
    explicit TMeasureAreaState(TInfroStructPack* infroStructPack);
};

// Drawing the section line: starting the mode switches the application's
// soil-section system on; it stays on when the mode ends.
class TSoilSectionCreateState : public TEmptyState
{
public:
    explicit TSoilSectionCreateState(TInfroStructPack* infroStructPack);
    void Activate() override;
    void DeActivate() override;
};
