// The developers' window "Отладочные настройки" over every settings group of
// the calculation core (mesh, plate, result fields, debug, calculation,
// soil, model), with a few tools: merging plates, boundary conditions on the
// first plate's edges, point loads from a file, the mesh to a file, a plate
// summary of one iteration, and buttons running the main window's result
// field actions.
//
// Open copies every setting into the controls, shows the window modally and,
// whichever way it is closed (Esc, on release, or the close box), copies
// every control back: there is no cancel. Every field is checked before
// anything is written; a field that cannot be read (an opacity that is no
// integer) is refused with a message and the window stays open. A number
// field the user did not change writes back exactly the value it was filled
// with. Transfers run with the controls' signals held back, so the actions
// that change the project at once (iteration, indices, pile numbers, view Z)
// follow the user's edits only, each followed by the results display's
// Refresh.
//
// The settings and their controls are one table (MakeRows), walked in order
// by the transfers and the check: a setting is one row there (its control,
// caption, accessors and check) and its place on a page. The controls of the
// settings nothing reads are disabled, with a hint, and still transferred.
//
// Created once at start; main thread only. The project, its settings and the
// results display are held only while Open runs, and are let go on every
// path out of it. The messenger, the file dialogs and the action provider
// are borrowed.
#pragma once

#include "Source/Editor/Unit_ModelEditorBase.h"

#include "Family/Interfaces/TaluvoCore/Types.h"

#include "Common/Base/Interfaces.h"
#include "Common/Controls/Unit_ShownValues.h"
#include "Common/Graphics/Field2D/External.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

class IFileDialogs;
class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QTabWidget;
class TMessager;
struct ISettings;
struct ITaluvoProject;
struct IOneField2DSettings;

// The main window's result-field actions, filled by the window, run by the
// developer window's field buttons.
class TFieldActionProvider
{
public:
    void SetFieldAction(TFieldDataType type, QAction* action) { FFieldActions[type] = action; }
    void SetPileFieldAction(TPileFieldDataType type, QAction* action) { FPileActions[type] = action; }
    // nullptr when the window gave none.
    QAction* GetFieldAction(TFieldDataType type) const;
    QAction* GetPileFieldAction(TPileFieldDataType type) const;

private:
    std::map<TFieldDataType, QPointer<QAction>> FFieldActions;
    std::map<TPileFieldDataType, QPointer<QAction>> FPileActions;
};

class TfrmDebugSettings : public QDialog
{
public:
    TfrmDebugSettings(TMessager* messager, IFileDialogs* fileDialogs, QWidget* parent = nullptr);
    ~TfrmDebugSettings() override;

    void SetFieldActionProvider(const TFieldActionProvider* value) { FFieldActions = value; }

    // Runs the whole window; true. Raises ECEInvalidValue for a project
    // without settings or a setting outside its list (the window then does
    // not show).
    bool Open(TRef<ITaluvoProject> project, TResultsManagerBase* resultManager);

    // Every setting into its control, and back; Form2Intf first checks
    // every control and raises ECEInvalidValue before writing anything.
    void MoveDataIntf2Form(ISettings& settings);
    void MoveDataForm2Intf(ISettings& settings);
    // "Итерация %2d" for each stored iteration, the last one selected.
    void PrepareIterationList();

    // The list settings, by item index = ordinal. A getter raises when no
    // item is chosen, a setter for a value outside the list, each with the
    // text its row gives.
    TMeshMethod GetMeshMethod() const { return ListValue<TMeshMethod>(cbxMeshMethod); }
    void SetMeshMethod(TMeshMethod value) { SetListValue(cbxMeshMethod, value); }
    TF2DCalculationType GetFieldsCalculationType() const
    {
        return ListValue<TF2DCalculationType>(cbxFieldsCalculationType);
    }
    void SetFieldsCalculationType(TF2DCalculationType value) { SetListValue(cbxFieldsCalculationType, value); }
    TCalcMethod GetCalcMethod() const { return ListValue<TCalcMethod>(cbxCalcMethod); }
    void SetCalcMethod(TCalcMethod value) { SetListValue(cbxCalcMethod, value); }
    TCoeffReductionMethod GetCalcCoeffReductionMethod() const
    {
        return ListValue<TCoeffReductionMethod>(cbxCoeffReductionMethod);
    }
    void SetCalcCoeffReductionMethod(TCoeffReductionMethod value) { SetListValue(cbxCoeffReductionMethod, value); }
    TCalcNormType GetCalcNormType() const { return ListValue<TCalcNormType>(cbxCalcCondition); }
    void SetCalcNormType(TCalcNormType value) { SetListValue(cbxCalcCondition, value); }
    TCalcLSUpper GetCalcLSUpper() const { return ListValue<TCalcLSUpper>(cbxCalcLSUpper); }
    void SetCalcLSUpper(TCalcLSUpper value) { SetListValue(cbxCalcLSUpper, value); }
    TPileStiffnessMethod GetCalcPileStiffnessMethod() const
    {
        return ListValue<TPileStiffnessMethod>(cbxCalcPileStiffnessMethod);
    }
    void SetCalcPileStiffnessMethod(TPileStiffnessMethod value) { SetListValue(cbxCalcPileStiffnessMethod, value); }
    TSoilReactionCalcPrecision GetSoilReactionCalcPrecision() const
    {
        return ListValue<TSoilReactionCalcPrecision>(cbxSoilReactionCalcPrecision);
    }
    void SetSoilReactionCalcPrecision(TSoilReactionCalcPrecision value)
    {
        SetListValue(cbxSoilReactionCalcPrecision, value);
    }
    TDesignRBottomType GetSoilDesignRBottomType() const
    {
        return ListValue<TDesignRBottomType>(cbxSoilDesignRBottomType);
    }
    void SetSoilDesignRBottomType(TDesignRBottomType value) { SetListValue(cbxSoilDesignRBottomType, value); }
    TLayerwiseSummationMethod GetLayerwiseSummationMethod() const
    {
        return ListValue<TLayerwiseSummationMethod>(cbxSoilLayerwiseSummationMethod);
    }
    void SetLayerwiseSummationMethod(TLayerwiseSummationMethod value)
    {
        SetListValue(cbxSoilLayerwiseSummationMethod, value);
    }
    TJetCalcMethod GetModelJetCalcMethod() const { return ListValue<TJetCalcMethod>(cbxModelJetCalcMethod); }
    void SetModelJetCalcMethod(TJetCalcMethod value) { SetListValue(cbxModelJetCalcMethod, value); }
    TPileCalcMethod GetModelPileCalcMethod() const { return ListValue<TPileCalcMethod>(cbxModelPileCalcMethod); }
    void SetModelPileCalcMethod(TPileCalcMethod value) { SetListValue(cbxModelPileCalcMethod, value); }
    TJetModelType GetModelRegularJetModelType() const { return ListValue<TJetModelType>(cbxModelRegularJetModelType); }
    void SetModelRegularJetModelType(TJetModelType value) { SetListValue(cbxModelRegularJetModelType, value); }
    TJetModelType GetModelIrregularJetModelType() const
    {
        return ListValue<TJetModelType>(cbxModelIrregularJetModelType);
    }
    void SetModelIrregularJetModelType(TJetModelType value) { SetListValue(cbxModelIrregularJetModelType, value); }
    TPileCountType GetModelPileCountType() const { return ListValue<TPileCountType>(cbxPileCountType); }
    void SetModelPileCountType(TPileCountType value) { SetListValue(cbxPileCountType, value); }
    TPileType GetModelPileType() const { return ListValue<TPileType>(cbxPileType); }
    void SetModelPileType(TPileType value) { SetListValue(cbxPileType, value); }
    // The check box: checked clslOn, unchecked clslOff.
    TCalcLSLower GetCalcLSLower() const;
    void SetCalcLSLower(TCalcLSLower value);
    // The low 8 bits of the integer in the box; "Величина «Непрозрачность»
    // задана некорректно" (ECEInvalidValue) when the text is no integer.
    uint8_t GetDebugAlphaBlend() const;
    void SetDebugAlphaBlend(uint8_t value);

    // The view Z: the slider's 0..100 range maps to the view range 0..100.
    double TbrViewZ_GUI2Real(int32_t position) const;
    int32_t TbrViewZ_Real2GUI(double z) const;
    // Shows z in the box and on the slider, except on the sender; applies it
    // when "Авто" is checked.
    void SyncViewZ(QObject* sender, double z);
    void ApplyViewZ();
    void SetBoundaryConditions();

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    class THeldSignals;
    struct TSettingRow;
    class TRowMaker;

    // The table of every setting: its control (made here), caption,
    // accessors and check. The transfers walk it in order.
    void MakeRows();
    const TSettingRow& RowOf(const QWidget* control) const;
    // A form row of the control with its row's caption; a group of them.
    void Place(QFormLayout* form, QWidget* control) const;
    QGroupBox* SettingsGroup(const char* caption, std::initializer_list<QWidget*> controls) const;
    // The list's item index, checked with its row's getter and setter texts.
    int32_t ListIndex(const QComboBox* list) const;
    void SetListIndex(QComboBox* list, int32_t index);
    template <class E> E ListValue(const QComboBox* list) const { return static_cast<E>(ListIndex(list)); }
    template <class E> void SetListValue(QComboBox* list, E value) { SetListIndex(list, static_cast<int32_t>(value)); }

    void BuildForm();
    void DisableUnusedControls();
    QWidget* BuildMeshPage();
    QWidget* BuildDebugPage();
    QWidget* BuildCalcPage();
    QWidget* BuildModelPage();
    QWidget* BuildBCPage();
    QWidget* BuildPlatePage();
    QWidget* BuildFieldsPage();
    void ConnectImmediateActions();
    void RefreshFieldButtons();

    void CheckForm() const;
    void ReadFieldUserLimits(ISettings& settings);
    void WriteFieldUserLimits();
    // Writes every control back; false, with the message shown, when a
    // control cannot be read (the window then stays open).
    bool TryMoveBack();

    void WriteNumber(QLineEdit* edit, double value, int32_t digits);
    double ReadNumber(QLineEdit* edit) const;
    static void WriteInteger(QLineEdit* edit, int32_t value);
    static int32_t ReadInteger(const QLineEdit* edit);

    // The immediate actions.
    void Refresh();
    void ApplyCurrIterIndex();
    void ApplyDebugIndex(QSpinBox* spin);
    void ApplyDefaultNormParams();
    void MergePlates(bool all);
    void LoadPointLoads();
    void SaveMesh();
    void ShowPlateSummary();
    void ApplyUseExtremums();

    TMessager* FMessager = nullptr;
    IFileDialogs* FFileDialogs = nullptr;
    const TFieldActionProvider* FFieldActions = nullptr;

    // Held only while Open runs.
    TRef<ITaluvoProject> FProject;
    TRef<ISettings> FSettings;
    TResultsManagerBase* FResultManager = nullptr;
    // The per-field settings object the user limits were read from.
    TRef<IOneField2DSettings> FLimitsSource;
    bool FLimitsUseRead = false;

    // Off while SyncViewZ moves the box and the slider.
    bool FIsViewZSyncOn = true;
    TShownValues FShownValues;
    std::vector<TSettingRow> FRows;

    QTabWidget* pgcMain = nullptr;
    // Mesh
    QComboBox* cbxMeshMethod = nullptr;
    QLineEdit* edtMeshSideSize = nullptr;
    QLineEdit* edtMeshApproxCount = nullptr;
    QCheckBox* chbMeshIsLinearLoadsChangeMesh = nullptr;
    QCheckBox* chbMeshIsVisible = nullptr;
    QCheckBox* chbMeshIsNewNodesForPiles = nullptr;
    // Plate
    QCheckBox* chbPlateIsOneForAll = nullptr;
    QCheckBox* chbPlateIsSoilEnabled = nullptr;
    QCheckBox* chbPlateIsBCEnabled = nullptr;
    QLineEdit* edtMergePlateIDs = nullptr;
    // Fields
    QComboBox* cbxFieldsCalculationType = nullptr;
    QLineEdit* edtFieldsRangeCount = nullptr;
    QCheckBox* chbFieldsIsEqualSteps = nullptr;
    QCheckBox* chbFieldsIsUseExtremums = nullptr;
    QLineEdit* edtFieldsMaximum = nullptr;
    QLineEdit* edtFieldsMinimum = nullptr;
    QLineEdit* edtFieldsViewZ = nullptr;
    QSlider* tbrFieldViewZ = nullptr;
    QCheckBox* chbFieldIsViewZAuto = nullptr;
    QCheckBox* chbFieldIsFlatFields = nullptr;
    QCheckBox* chbFieldIsShowBoreholeMesh = nullptr;
    QCheckBox* chbFieldIsShowJetMesh = nullptr;
    std::map<QPushButton*, TFieldDataType> FFieldButtons;
    std::map<QPushButton*, TPileFieldDataType> FPileFieldButtons;
    QScrollArea* FFieldButtonsArea = nullptr;
    // Debug
    QCheckBox* chbDebugIsSaveIterations = nullptr;
    QComboBox* cbxDebugCurrIterIndex = nullptr;
    QLineEdit* edtDebugAlphaBlend = nullptr;
    QCheckBox* chbDebugIsDecreasePolygonCount = nullptr;
    QCheckBox* chbDebugIsNewCalcStop = nullptr;
    QCheckBox* chbDebugIsSkipSchemeCheck = nullptr;
    QSpinBox* edtDebugCurrPlateIndex = nullptr;
    QSpinBox* edtDebugCurrAreaIndex = nullptr;
    QSpinBox* edtDebugCurrPlgnIndex = nullptr;
    QSpinBox* edtDebugCurrElemIndex = nullptr;
    QCheckBox* chbDebugIsShowPileNums = nullptr;
    // Calculation
    QComboBox* cbxCalcMethod = nullptr;
    QComboBox* cbxCoeffReductionMethod = nullptr;
    QCheckBox* chbCalcIsUseResultingForce = nullptr;
    QCheckBox* chbCalcIsGrowingProgress = nullptr;
    QComboBox* cbxCalcCondition = nullptr;
    QCheckBox* chbIsCalcLSLower = nullptr;
    QComboBox* cbxCalcLSUpper = nullptr;
    QLineEdit* edtCalcNormEps = nullptr;
    QLineEdit* edtCalcNormEpsForAM = nullptr;
    QCheckBox* chbCalcIsDivideCalcLayersBySoil = nullptr;
    QLineEdit* edtCalcCrossPolygonsEps = nullptr;
    QCheckBox* chbCalcIsRoundValues = nullptr;
    QLineEdit* edtCalcRoundValuesDigits = nullptr;
    QComboBox* cbxCalcPileStiffnessMethod = nullptr;
    // Soil
    QLineEdit* edtSoilDh = nullptr;
    QLineEdit* edtSoilECoef = nullptr;
    QLineEdit* edtSoilKCoef = nullptr;
    QCheckBox* chbSoilIsSetCoSRToMin = nullptr;
    QCheckBox* chbSoilIsSurfaceCoefForSpSc = nullptr;
    QCheckBox* chbSoilIsUseReactionCalcPrecision = nullptr;
    QComboBox* cbxSoilReactionCalcPrecision = nullptr;
    QComboBox* cbxSoilDesignRBottomType = nullptr;
    QCheckBox* chbSoilIsFixSzgammaForCF = nullptr;
    QComboBox* cbxSoilLayerwiseSummationMethod = nullptr;
    // Model
    QComboBox* cbxModelJetCalcMethod = nullptr;
    QComboBox* cbxModelPileCalcMethod = nullptr;
    QCheckBox* chbModelIsCutJetFromSoil = nullptr;
    QComboBox* cbxModelRegularJetModelType = nullptr;
    QComboBox* cbxModelIrregularJetModelType = nullptr;
    QComboBox* cbxPileCountType = nullptr;
    QComboBox* cbxPileType = nullptr;
    // Boundary conditions
    QLineEdit* edtBCLineNums = nullptr;
    QLineEdit* edtBCUZ = nullptr;
    QLineEdit* edtBCFiX = nullptr;
    QLineEdit* edtBCFiY = nullptr;
    QPushButton* btnBCSet = nullptr;
};
