// The abstract bases through which the editor's parts call each other
// without knowing each other's classes (the model editor, the side-panel
// supplier, the results manager, the main window), and the editor's
// enumerations. Main thread only.
#pragma once

#include "Source/Editor/Unit_Communicator.h"

#include "Family/Interfaces/CommandHandlers.h"

#include "Common/Base/Interfaces.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

struct IOneField2DSettings;
struct IField2DDataSummary;
class QLabel;
class QStatusBar;
class QWidget;
class TInfroStructPack;

// The editor states; the values index the state table.
enum class TMdlEditorStateType : uint8_t
{
    esUnknown,
    esEmpty,
    esSoils,
    esBoreHoles,
    esSoilSection,
    esPlate,
    esNavigator,
    esSoilSectionCreator,
    esResDiagramsPnt,
    esDragging,
    esBoxDragging,
    esObjectsTranslate,
    esObjectsScale,
    esObjectsRotate,
    esPntLoads,
    esPlgnLoads,
    esLineLoads,
    esJetFields,
    esIrregJetFieldPileEdit,
    esMeasureLine,
    esMeasurePolyLine,
    esMeasureArea,
    esPileFields,
    esIrregPileFieldPileEdit,
    esIrregJetFields,
    esIrregPileFields
};

// The side-panel sets.
enum class TVisioSetType : uint8_t
{
    vsEmpty,
    vsSoils,
    vsBoreHole,
    vsPlate,
    vsNavigator,
    vsResReport,
    vsResDiagrams,
    vsTranslate,
    vsScale,
    vsRotate
};

enum class TModelEdtrSettingsSwitchType : uint8_t
{
    estUnknown,
    estOrtoLines
};

// The plate result fields; the same members, in the same order, as the
// scene side's result field kinds (they map by ordinal).
enum class TFieldDataType : uint8_t
{
    dtUnknown,
    dtPressure,
    dtSigZ,
    dtSettlement,
    dtPlateSettlement,
    dtSef,
    dtSp,
    dtSc,
    dtHc,
    dtSzp,
    dtCoSR,
    dtQEps1,
    dtQEps2,
    dtQEps3,
    dtMx,
    dtMy,
    dtMxy,
    dtSigXt,
    dtSigXb,
    dtSigYt,
    dtSigYb,
    dtSigXYt,
    dtSigXYb,
    dtFiX,
    dtFiY,
    dtStressJetPile,
    dtStressJetSoil,
    dtDesignResistance,
    dtDefMod0,
    dtDefModEff,
    dtSgGrad,
    dtSpGrad
};

// The pile result fields.
enum class TPileFieldDataType : uint8_t
{
    pfdtUnknown,
    pfdtStiffness,
    pfdtSettlement,
    pfdtForce
};

// The monitors the main window shows beside the plan.
enum class TMonitorType : uint8_t
{
    mtUnknown,
    mtSoilSection
};

// The editor's switches, all off at creation. estOrtoLines forces each new
// segment of the line and contour creators horizontal or vertical.
class TModelEditorSettings
{
public:
    bool GetSwitch(TModelEdtrSettingsSwitchType index) const { return FSwitches[Slot(index)]; }
    void SetSwitch(TModelEdtrSettingsSwitchType index, bool value) { FSwitches[Slot(index)] = value; }

private:
    static size_t Slot(TModelEdtrSettingsSwitchType index) { return static_cast<size_t>(index); }
    std::array<bool, 2> FSwitches{};
};

// The editor state machine as the rest of the editor sees it.
class TModelEditorBase
{
public:
    TModelEditorBase() : FModelEditorSettings(std::make_unique<TModelEditorSettings>()) {}
    TModelEditorBase(const TModelEditorBase&) = delete;
    TModelEditorBase& operator=(const TModelEditorBase&) = delete;
    virtual ~TModelEditorBase() = default;

    TModelEditorSettings& Settings() const { return *FModelEditorSettings; }
    TMdlEditorStateType ActiveState() { return GetActiveState(); }

    // esUnknown on an empty stack.
    virtual TMdlEditorStateType GetActiveState() = 0;
    virtual void ActivateState(TMdlEditorStateType value) = 0;
    virtual void ActivateChildState(TMdlEditorStateType value) = 0;
    virtual void DeActivateCurrentState() = 0;
    virtual void DeActivateState(TMdlEditorStateType value) = 0;
    virtual void Initialize() = 0;
    virtual void FixEditedData() = 0;
    virtual void CorrectSelections() = 0;
    virtual void CreateAndStartEditObject(TObjectType objectType, TObjectSubType objectSubType) = 0;
    virtual void SkipSelections() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;

private:
    std::unique_ptr<TModelEditorSettings> FModelEditorSettings;
};

// The side panels as the editor sees them.
class TVisioSupplierBase
{
public:
    TVisioSupplierBase() = default;
    TVisioSupplierBase(const TVisioSupplierBase&) = delete;
    TVisioSupplierBase& operator=(const TVisioSupplierBase&) = delete;
    virtual ~TVisioSupplierBase() = default;

    virtual void DeActivateCurrentSet() = 0;
    // Shows a panel set bound to a bus (borrowed).
    virtual void ActivateSet(TVisioSetType visioSet, TCommunicator* communicator) = 0;
    virtual void DeActivateSet(TVisioSetType visioSet) = 0;
    // The pressed state of the ribbon button of an editor mode.
    virtual void SetEditorButtonState(TMdlEditorStateType mdlEditorState, bool active) = 0;
    virtual void SetFieldResultsTypeButtonState(TFieldDataType fieldDataType, bool active) = 0;
    virtual void SetPileFieldResultsTypeButtonState(TPileFieldDataType fieldDataType, bool active) = 0;
    virtual void RefreshCurrentVisio(bool fixData) = 0;
    // Fits the panels to a new project; a supplier without project-bound
    // panels has nothing to do.
    virtual void AdjustToProject() {}
};

class TResultsManagerBase;
// Called with the manager after each change of the field or pile field type.
using TFieldTypeChangedEvent = std::function<void(TResultsManagerBase* sender)>;

// The results display as the editor and the main window see it.
class TResultsManagerBase
{
public:
    TResultsManagerBase() = default;
    TResultsManagerBase(const TResultsManagerBase&) = delete;
    TResultsManagerBase& operator=(const TResultsManagerBase&) = delete;
    virtual ~TResultsManagerBase() = default;

    virtual void SetFieldDataType(TFieldDataType value) = 0;
    virtual TFieldDataType GetFieldDataType() = 0;
    virtual void SetPileFieldDataType(TPileFieldDataType value) = 0;
    virtual TPileFieldDataType GetPileFieldDataType() = 0;
    virtual void SetResReportDisplayAbility(bool value) = 0;
    virtual TRef<IOneField2DSettings> GetCurrFieldSettings() = 0;
    virtual void SetOnFieldTypeChanged(TFieldTypeChangedEvent value) = 0;
    virtual TRef<IField2DDataSummary> GetCurrDataSummary() = 0;
    virtual TRef<IOneField2DSettings> GetCurrPileFieldSettings() = 0;
    virtual TRef<IField2DDataSummary> GetCurrPileDataSummary() = 0;
    virtual void Initialize() = 0;
    virtual void Activate() = 0;
    virtual void DeActivate() = 0;
    virtual void Refresh() = 0;
    virtual void RefreshActivity() = 0;
    virtual bool GetActive() = 0;
};

// The main window as the editor sees it: the plate editor reaches the window
// through this base without linking it, and the main window derives from it.
class TEditorFormBase
{
public:
    TEditorFormBase() = default;
    TEditorFormBase(const TEditorFormBase&) = delete;
    TEditorFormBase& operator=(const TEditorFormBase&) = delete;
    virtual ~TEditorFormBase() = default;

    // The caption from the project's name and the short product name.
    virtual void RefreshCaption() = 0;
    virtual void RefreshRecentProjsList() = 0;
    // The load-last-project toggle from the recent list.
    virtual void ReadLoadLastProjectSettings() = 0;
    // Enables the result-field actions and controls.
    virtual void SetResControlsEnableStatus(bool enabled) = 0;
    virtual void Initialize() = 0;
    virtual void DeInitialize() = 0;
    // Binds the main scene to the plan surface; nothing without a scene.
    virtual void SetInitialViewPort() = 0;
    // Shows or hides the soil-section pane for mtSoilSection.
    virtual void AdjustGUIForMonitor(TMonitorType monitorType, bool active) = 0;
    virtual void RefreshUndpoRedoStatus() = 0;
    // The plan drawing surface.
    virtual QWidget* GetImagePaintControl() = 0;
    // Gives the keyboard focus to the plan surface, which is the window's
    // key-input channel: keys typed over the plan reach the editor.
    virtual void ActivateKeyInputChannel() = 0;
    // Stores the editor's context object (borrowed) and hands the drawing
    // surfaces and scene draggers their containers.
    virtual void SetInfroStructPack(TInfroStructPack* pack) = 0;
    virtual void SetEditorButtonState(TMdlEditorStateType mdlEditorState, bool active) = 0;
    virtual void SetFieldResultsTypeButtonState(TFieldDataType fieldDataType, bool active) = 0;
    virtual void SetPileFieldResultsTypeButtonState(TPileFieldDataType pileFieldDataType, bool active) = 0;
    // The properties side panel ("Свойства").
    virtual QWidget* GetInfoPanel() = 0;
    // The model tree side panel ("Структура").
    virtual QWidget* GetModelTreePanel() = 0;
    // The status bar; its hint label carries the handlers' prompts.
    virtual QStatusBar* GetStatusBar() = 0;
    virtual QLabel* GetHintLabel() = 0;
    // The plan image panel, over which the entry panels are placed.
    virtual QWidget* GetPnlImage() = 0;
    // The pipe the window feeds with the plan's mouse and keys; nil takes
    // it away.
    virtual void SetCommandPipe(TRef<ICommandHandler> pipe) = 0;
    // The window itself: shown when the editor opens, closed when it closes.
    virtual QWidget* GetFormWidget() = 0;
};
