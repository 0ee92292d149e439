// The settings dialog "Настройки": the editor's snapping (tab "Привязка")
// and what the plan shows (tab "Отображение"). Apply and OK put the
// controls into the editor's binder settings and the plan's settings at
// once; Cancel after Apply keeps what was applied. A snapping distance or a
// step that is not valid is refused with a message naming its field, and
// nothing is applied.
//
// Enabling rules follow the user's clicks only (the adaptive grid box and the
// four visibility boxes); the line-step box enables its field only when the
// dialog opens.
//
// Created once at start; main thread only. The settings interfaces are held
// while set; the messenger is borrowed.
#pragma once

#include "Family/Interfaces/Scenes.h"
#include "Source/Editor/Unit_EditorSettings.h"

#include "Common/Controls/Unit_InputController.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TMessager;

class TfrmAppSettings : public QDialog
{
public:
    explicit TfrmAppSettings(TMessager* messager, QWidget* parent = nullptr);
    ~TfrmAppSettings() override;

    void SetEditorSettings(TRef<IEditorSettings> value) { FEditorSettings = std::move(value); }
    void SetModelScene(TRef<IModelScene> value) { FModelScene = std::move(value); }

    // Fills the controls, shows the dialog modally and releases both
    // settings; true when changes were applied.
    bool Execute();

    // The measuring precision of each item of cbbMsrTolerance, metres.
    static double MsrToleranceOfItem(int index);

private:
    struct TSceneCheck
    {
        QCheckBox* Box;
        bool Caption;
        TModelObjType ObjType;
    };

    void BuildForm();
    QWidget* BuildGridPage();
    QWidget* BuildScenePage();
    void FillControls();
    void FillBinderControls(IBindSettings& binder);
    // The enabling rules of the adaptive box and the visibility boxes.
    void AdjustEnabling();
    void SetDefaults();
    // False, with the message shown, when a field holds no valid value.
    bool Validate();
    bool Apply();
    void ApplyBinder(IBindSettings& binder);
    void RefuseField(const QLabel* label);

    TMessager* FMessager = nullptr;
    TRef<IEditorSettings> FEditorSettings;
    TRef<IModelScene> FModelScene;
    bool FDataApplied = false;
    TicInputController FInputController;

    QTabWidget* FPages = nullptr;
    QWidget* tsGrid = nullptr;
    QWidget* tsSceneSett = nullptr;
    QCheckBox* chkIsAdaptive = nullptr;
    QLabel* lblStepX = nullptr;
    QLineEdit* edtStepX = nullptr;
    QLabel* lblCursorTolerance = nullptr;
    QComboBox* cbbCursorTolerance = nullptr;
    QCheckBox* chkStepBind = nullptr;
    QLabel* lblStepBind = nullptr;
    QLineEdit* edtStepBind = nullptr;
    QLabel* lblMsrTolerance = nullptr;
    QComboBox* cbbMsrTolerance = nullptr;
    QCheckBox* chkBoreHolesVis = nullptr;
    QCheckBox* chkBHCaptions = nullptr;
    QCheckBox* chkPlates = nullptr;
    QCheckBox* chkPntLoadsVis = nullptr;
    QCheckBox* chkPntLoadsCaptions = nullptr;
    QCheckBox* chkLineLoadsVis = nullptr;
    QCheckBox* chkLineLdsCaption = nullptr;
    QCheckBox* chkAreaLoads = nullptr;
    QCheckBox* chkAreaLdsCaption = nullptr;
    QCheckBox* chkJetVis = nullptr;
    QCheckBox* chkPiles = nullptr;
    QPushButton* btnDefault = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnApply = nullptr;
    std::vector<TSceneCheck> FSceneChecks;
};
