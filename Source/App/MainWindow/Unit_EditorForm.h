// TEditorForm: the program's one main window, the engineer's workplace.
//
// Below the ribbon ("Расчетная схема" and "Анализ") it holds, left to
// right, a narrow strip with the two slide buttons, the model tree panel
// "Структура", the properties panel "Свойства", and the plan (white) with
// the soil-section panel under it (hidden until the editor has a section
// scene); splitters between them. The status bar shows the cursor's model
// coordinates, the four snap toggles and the editor's hint.
//
// The window has no model logic: the ribbon's actions go to the
// application, the project manager, the model editor or the results
// display, all reached through the editor's context object. The plan's
// mouse, wheel and keys go to the editor's command pipe; the plan surface
// takes the keyboard focus and is the key-input channel. The middle button
// pans the plan and the section, the wheel zooms the view under the cursor.
//
// Ctrl+Z and Ctrl+Y undo and redo through an application-wide filter, only
// while this window is the active window and no modal window (a dialog, the
// progress window of a job) is open; the key still reaches the focused
// control.
//
// Main thread only. The context object, the messenger and the developer
// windows are borrowed and must outlive their use here (the plate editor
// takes its pack and pipe off the window before it goes).
#pragma once

#include "Source/App/Debug/UDebugSettings.h"
#include "Source/Editor/Unit_ModelEditorBase.h"
#include "Source/Shell/Unit_AppInterfaces.h"

#include "Common/Base/Interfaces.h"

#include <QAction>
#include <QMainWindow>
#include <QPoint>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QAction;
class QActionGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QSpinBox;
class QSplitter;
class QToolButton;
class QWheelEvent;
class TMessager;
class TPaintControl;
class TPlanChords;
class TRibbon;
class TPlanMouseInput;
class TSceneDragger;
class TfrmUndo;
class TicInputController;
struct IPlateApplication;
struct IPlateScene;
struct ITaluvoProject;

class TEditorForm : public QMainWindow, public TEditorFormBase
{
public:
    explicit TEditorForm(QWidget* parent = nullptr);
    ~TEditorForm() override;

    // ---- the window as the editor sees it
    void RefreshCaption() override;
    void RefreshRecentProjsList() override;
    void ReadLoadLastProjectSettings() override;
    void SetResControlsEnableStatus(bool enabled) override;
    void Initialize() override;
    void DeInitialize() override;
    void SetInitialViewPort() override;
    void AdjustGUIForMonitor(TMonitorType monitorType, bool active) override;
    void RefreshUndpoRedoStatus() override;
    QWidget* GetImagePaintControl() override;
    void ActivateKeyInputChannel() override;
    void SetInfroStructPack(TInfroStructPack* pack) override;
    void SetEditorButtonState(TMdlEditorStateType mdlEditorState, bool active) override;
    void SetFieldResultsTypeButtonState(TFieldDataType fieldDataType, bool active) override;
    void SetPileFieldResultsTypeButtonState(TPileFieldDataType pileFieldDataType, bool active) override;
    QWidget* GetInfoPanel() override;
    QWidget* GetModelTreePanel() override;
    QStatusBar* GetStatusBar() override;
    QLabel* GetHintLabel() override;
    QWidget* GetPnlImage() override;
    void SetCommandPipe(TRef<ICommandHandler> pipe) override;
    QWidget* GetFormWidget() override { return this; }

    // ---- what the program hands the window besides the editor
    // The messenger of the plan's inspection chords and of what an action
    // raises (borrowed; nil: failures go to the debug log).
    void SetMessager(TMessager* messager);
    // The developer windows the hidden shortcuts open (borrowed).
    void SetDebugSettingsForm(TfrmDebugSettings* form);
    void SetUndoForm(TfrmUndo* form);
    // The result-field actions, for the developer window.
    const TFieldActionProvider& FieldActionProvider() const { return FFieldActionProvider; }

    TPaintControl* ImagePaintControl() const { return FImagePaintControl; }
    TPaintControl* SectionPaintControl() const { return FSectionPaintControl; }
    TRibbon* Ribbon() const { return FRibbon; }
    bool IsInitialized() const { return FInitialized; }
    // Loads the ribbon's style sheet "Obsidian.qss" from the folder; false
    // when it cannot be read (the ribbon keeps the application's style).
    bool LoadRibbonStyle(const QString& themesDir);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // ---- building (Unit_EditorForm.cpp)
    void BuildLayout();
    QWidget* BuildLeftStrip();
    QWidget* BuildModelTreePanel();
    QWidget* BuildInfoPanel();
    QWidget* BuildRightPanel();
    void AddPanelFiller(QWidget* panel);
    void SidePanelLaidOut(QWidget* panel);
    void RefreshInfoLabels();
    void BuildStatusBar();
    void BindPaintControls();

    // ---- building the ribbon and its actions (Unit_EditorFormActions.cpp)
    QAction* NewAction(const char* name, const QString& caption, const QString& hint, const QKeySequence& shortcut = {},
                       const QString& screenTipHeader = {});
    void CreateActions();
    void CreateFileActions();
    void CreateEditorStateActions();
    void CreateResultActions();
    void CreateDeveloperFieldActions();
    void CreateDeveloperActions();
    void BuildRibbon();
    void BuildModelPage();
    void BuildAnalysisPage();
    void BuildApplicationMenu();
    void BuildResultLimitEdits();

    // Runs an action's effect or an input handler; what it raises is shown
    // (through the messenger, when there is one) and never reaches the
    // event loop.
    void RunGuarded(const std::function<void()>& effect);
    // The reason of a failed operation, shown as an error through the messenger.
    void ShowFailure(const QString& reason);
    template <class F> void OnTriggered(QAction* action, F effect)
    {
        connect(action, &QAction::triggered, this, [this, effect](bool checked) {
            RunGuarded([&] {
                if constexpr (std::is_invocable_v<F, bool>)
                    effect(checked);
                else
                    effect();
            });
        });
    }

    // ---- action effects
    void ToggleEditorState(QAction* action, TMdlEditorStateType state, bool child);
    void ToggleField(QAction* action, TFieldDataType type);
    void TogglePileField(QAction* action, TPileFieldDataType type);
    void FileCommand(const std::function<void(IProjectManager&)>& command);
    void ExecAppCommand(uint8_t command);
    void actLoadLastExecute();
    void actLoadDXFExecute();
    void actCalcExecute();
    void actReportExecute();
    void actUndoExecute();
    void actRedoExecute();
    void actGluePlatesExecute();
    void actShowSectionPnlExecute();
    void actOrtoLinesExecute();
    void actOpenDebugSettingsExecute();
    void actOpenUndoWndExecute();
    void SetWindowSize(int width, int height);
    void actScreenShotExecute();

    // ---- result display controls
    void ChangeDigits(bool pile, int step);
    void rseFieldRangeCountChange(int value);
    void SetPaintMode(TF2DCalculationType calculationType);
    void SetPlateType(TPlateType plateType);
    void ToggleUserLimits(bool pile);
    void ApplyUserLimits(bool pile);
    void RefreshLimitControls(bool pile);
    // The minimum and maximum of the current (pile) field's data; NaN
    // without data.
    std::pair<double, double> CurrDataRange(bool pile);
    void RefreshAnalysisControls();
    void rbnBaseTabChange(int index);

    // ---- views and input (Unit_EditorForm.cpp)
    void PlanMouseDown(QMouseEvent* event);
    void PlanMouseUp(QMouseEvent* event);
    void PlanMouseMove(QMouseEvent* event);
    void PlanDoubleClick(QMouseEvent* event);
    void PlanResized();
    void ShowCursorCoords();
    void SectionMouseDown(QMouseEvent* event);
    void SectionMouseMove(QMouseEvent* event);
    void SectionResized();
    // True when the key was used.
    bool FilterEvent(QObject* watched, QEvent* event);
    void EscapeEditorMode();
    bool UndoRedoShortcut(QKeyEvent* event);
    bool MayUndoRedoNow() const;
    bool WheelOverPaintControl(QWheelEvent* event);
    void btnSlideClick();
    void btnSlideMdlTreeClick();
    void SetSnapBinder(QToolButton* button);

    // ---- what the context object holds; nil when it is missing
    IPlateScene* MainScene() const;
    IPlateScene* SectionScene() const;
    TModelEditorBase* ModelEditor() const;
    TResultsManagerBase* ResultsManager() const;
    TRef<IPlateApplication> Application() const;
    TRef<ITaluvoProject> Project() const;
    void RepaintPlan();

    TInfroStructPack* FInfroStructPack = nullptr;
    TRef<ICommandHandler> FCommandPipe;
    std::unique_ptr<TSceneDragger> FSceneDragger;
    std::unique_ptr<TSceneDragger> FSectionSceneDragger;
    std::unique_ptr<TicInputController> FInputController;
    std::unique_ptr<TPlanChords> FPlanChords;
    std::unique_ptr<TPlanMouseInput> FPlanMouse;
    TFieldActionProvider FFieldActionProvider;
    TMessager* FMessager = nullptr;
    TfrmDebugSettings* FDebugSettingsForm = nullptr;
    TfrmUndo* FUndoForm = nullptr;
    bool FInitialized = false;
    bool FInfoPanelShrinked = false;
    bool FMdlTreePanelShrinked = false;
    bool FRibbonStyleLoaded = false;

    // ---- controls
    TRibbon* FRibbon = nullptr;
    TPaintControl* FImagePaintControl = nullptr;
    TPaintControl* FSectionPaintControl = nullptr;
    QWidget* pnlLeft = nullptr;
    QToolButton* btnSlide = nullptr;
    QToolButton* btnSlideMdlTree = nullptr;
    QSplitter* splMain = nullptr;
    QWidget* pnlModelTree = nullptr;
    QWidget* pnlInfo = nullptr;
    QLabel* lblInfoCaption = nullptr;
    QLabel* lblNoObject = nullptr;
    QLabel* lblOneObject = nullptr;
    QSplitter* splBtm = nullptr;
    QWidget* pnlImage = nullptr;
    QWidget* pnlBtm = nullptr;
    QLabel* pnlBetaLogo = nullptr;
    QLabel* FStatusPanels[2] = {};
    QLabel* FHintLabel = nullptr;
    QToolButton* btn_GridSnapOn = nullptr;
    QToolButton* btnSnapToModel = nullptr;
    QToolButton* btnLinesOrto = nullptr;
    QToolButton* btnSnapToDXF = nullptr;
    QSpinBox* rseFieldRangeCount = nullptr;
    QLineEdit* edtFieldUserMin = nullptr;
    QLineEdit* edtFieldUserMax = nullptr;
    QLineEdit* edtPileFieldUserMin = nullptr;
    QLineEdit* edtPileFieldUserMax = nullptr;

    // ---- actions
    QAction* actNewProject = nullptr;
    QAction* actOpenProject = nullptr;
    QAction* actSaveProject = nullptr;
    QAction* actSaveProjectAs = nullptr;
    QAction* actLoadLast = nullptr;
    QAction* actLoadDXF = nullptr;
    QAction* actExit = nullptr;
    QAction* actHelp = nullptr;
    QAction* actAbout = nullptr;
    QAction* actAppSettings = nullptr;
    QAction* actCalcSettings = nullptr;
    QAction* actCalc = nullptr;
    QAction* actReport = nullptr;
    QAction* actUndo = nullptr;
    QAction* actRedo = nullptr;
    QAction* actScreenShot = nullptr;
    QAction* actGluePlates = nullptr;
    QAction* actShowSectionPnl = nullptr;
    QAction* actOrtoLines = nullptr;
    QAction* actSoils = nullptr;
    QAction* actBoreHoles = nullptr;
    QAction* actSoilSectionView = nullptr;
    QAction* actPlateCreate = nullptr;
    QAction* actPointLoad = nullptr;
    QAction* actLineLoad = nullptr;
    QAction* actPlgnLoad = nullptr;
    QAction* actJetFields = nullptr;
    QAction* actIrregJetCreate = nullptr;
    QAction* actPileField = nullptr;
    QAction* actIrregPileField = nullptr;
    QAction* actTranslate = nullptr;
    QAction* actRotate = nullptr;
    QAction* actScale = nullptr;
    QAction* actMeasureLine = nullptr;
    QAction* actMeasurePolyLine = nullptr;
    QAction* actMeasureArea = nullptr;
    QAction* actResDiags = nullptr;
    QAction* actSettlementField = nullptr;
    QAction* actSzpField = nullptr;
    QAction* actPlateSettlementField = nullptr;
    QAction* actHcField = nullptr;
    QAction* actCoSRField = nullptr;
    QAction* actFieldPileForce = nullptr;
    QAction* actFieldPileSettlement = nullptr;
    QAction* actFieldAccuracyPlus = nullptr;
    QAction* actFieldAccuracyMinus = nullptr;
    QAction* actFieldUserDefinedLims = nullptr;
    QAction* actIsoBands = nullptr;
    QAction* acSmoothField = nullptr;
    QAction* actTriField = nullptr;
    QAction* actPileFieldAccuracyPlus = nullptr;
    QAction* actPileFieldAccuracyMinus = nullptr;
    QAction* actPileFieldUserDefinedLims = nullptr;
    QAction* actSoftPlates = nullptr;
    QAction* actRigidPlates = nullptr;
    QAction* actFiniteStiffnessPlates = nullptr;
    QAction* actOpenDebugSettings = nullptr;
    QAction* actOpenUndoWnd = nullptr;
    QAction* actShowHideBetaLogo = nullptr;
    QAction* actMainMenuOpen = nullptr;
    QAction* actDebugScreenShotSize = nullptr;
    QAction* actWindowSize1300x800 = nullptr;
    QAction* actWindowSize1130x800 = nullptr;
    QAction* actWindowSize1280x720 = nullptr;
    QActionGroup* FTransformGroup = nullptr;
    QActionGroup* FPaintModeGroup = nullptr;
    QActionGroup* FPlateTypeGroup = nullptr;
};
