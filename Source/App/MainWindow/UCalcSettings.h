// The calculation settings dialog "Настройки расчета": the mesh density, the
// convergence limit, the compressible-depth options, the jet-grouting and
// pile models, the building code of the layer-wise summation and two
// switches of the current project. It reads the project's settings each
// time it opens and writes them back only on OK; "Отмена" and the close box
// leave the project as it was.
//
// The properties read and write the controls, never the project. A number
// field the user did not change gives back exactly the value it was filled
// with. OK refuses a depth step or a convergence limit that is not positive
// (an empty field stands for the core's default) with a message naming the
// field, and the dialog stays open.
//
// Created once at start and reused; main thread only. The project container
// and the messenger are borrowed.
#pragma once

#include "Family/Interfaces/TaluvoCore/Types.h"

#include "Common/Controls/Unit_InputController.h"
#include "Common/Controls/Unit_ShownValues.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TMessager;
class TProjectContainer;

class TfrmCalcSettings : public QDialog
{
public:
    // parent is the main window: the dialog is centred on it.
    explicit TfrmCalcSettings(TMessager* messager, QWidget* parent = nullptr);
    ~TfrmCalcSettings() override;

    void SetProjectContainer(TProjectContainer* value) { FProjectContainer = value; }
    // False at once without a container or a project; otherwise the
    // project's settings fill the controls, the dialog runs modally and the
    // answer is whether OK wrote them back. A setting outside its list
    // raises ECEInvalidValue before the dialog shows.
    bool Execute(TProjectContainer* projectContainer);

    // Item 0 ptRigid, 1 ptFlexible, 2 ptFiniteElement; any other index
    // reads ptFlexible; a value outside the three leaves the group alone.
    TPlateType GetPlateType() const;
    void SetPlateType(TPlateType value);
    int32_t GetElemCount() const;
    void SetElemCount(int32_t value);
    // Metres; shown in millimetres with 2 decimals. NaN for an empty field
    // or one that holds no number.
    double GetConvergDF() const;
    void SetConvergDF(double value);
    bool GetConstantHc() const;
    void SetConstantHc(bool value);
    // Metres, 2 decimals; NaN as the convergence limit.
    double GetDepthStep() const;
    void SetDepthStep(double value);
    TJetCalcMethod GetModelJetCalcMethod() const;
    void SetModelJetCalcMethod(TJetCalcMethod value);
    TPileCalcMethod GetPilesCalcMethod() const;
    void SetPilesCalcMethod(TPileCalcMethod value);
    TLayerwiseSummationMethod GetLayerwiseSummationMethod() const;
    void SetLayerwiseSummationMethod(TLayerwiseSummationMethod value);
    // The same check box as ConstantHc.
    bool GetIsOneHcForPlate() const;
    void SetIsOneHcForPlate(bool value);
    bool GetIsForbiddenSgSpGap() const;
    void SetIsForbiddenSgSpGap(bool value);
    bool GetIsSkipSchemeCheck() const;
    void SetIsSkipSchemeCheck(bool value);
    // psmSimple when the simplified box is checked, psmNode otherwise.
    TPileStiffnessMethod GetPileStiffnessMethod() const;
    void SetPileStiffnessMethod(TPileStiffnessMethod value);

    // The controls as "По умолчанию" sets them.
    void SetDefaults();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    QGroupBox* BuildPlateGroup();
    QGroupBox* BuildMeshGroup();
    QGroupBox* BuildConvergenceGroup();
    QGroupBox* BuildDepthGroup();
    QGroupBox* BuildListGroup(const char* caption, QComboBox* list);
    QGroupBox* BuildOtherGroup();
    void ReadSettings();
    void WriteSettings();
    // False, with the message shown, when a number field holds a value the
    // core cannot use.
    bool Validate();
    void ApplyAndClose();
    double ReadNumber(QLineEdit* edit, double coef) const;
    void ShowNumber(QLineEdit* edit, double value, double coef);

    TMessager* FMessager = nullptr;
    TProjectContainer* FProjectContainer = nullptr;
    bool FApplied = false;
    TicInputController FInputController;
    TShownValues FShownValues;

    QGroupBox* gbPlates = nullptr;
    QRadioButton* rgPlateType[3] = {};
    QSpinBox* seElemCount = nullptr;
    QLabel* lblEpsDF = nullptr;
    QLineEdit* edtEpsDF = nullptr;
    QCheckBox* chbIsForbiddenSgSpGap = nullptr;
    QCheckBox* chkConstantHc = nullptr;
    QLabel* lblDepthStep = nullptr;
    QLineEdit* edtDepthStep = nullptr;
    QComboBox* cbbModelJetCalcMethod = nullptr;
    QComboBox* cbbPilesCalcMethod = nullptr;
    QComboBox* cbbLayerwiseSummationMethod = nullptr;
    QCheckBox* chbIsSkipSchemeCheck = nullptr;
    QCheckBox* chbIsPilesSimplified = nullptr;
    QPushButton* btnDefault = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};
