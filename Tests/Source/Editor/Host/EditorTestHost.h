// The window the editor's end-to-end tests run the real plate editor in: a
// main window as the editor sees it, with an 800 x 600 plan surface drawn by
// the scene paint control, a hidden soil-section surface, four status-bar
// panels (x, y, the snap buttons' place, the hint). The plan surface itself
// takes the keyboard focus and is the key-input channel. It feeds the plan's
// mouse, wheel and keys to the editor's command pipe through the program's
// own plan input (TPlanMouseInput), as the main window does:
//   - presses and releases of the left and right buttons with the modifier
//     mask (Ctrl 1, Shift 2, Alt 4), moves with the mask 0, leaving;
//   - a left double click goes as DoubleClick with the release after it
//     swallowed, a right double click as a right press;
//   - the middle button pans (double click fits), the wheel zooms (its
//     sign read from x when y is 0, as with Alt held);
//   - Shift down and up freeze and free the cursor direction, Delete goes on
//     key up, any other key goes as its virtual-key code on key up (Shift+4
//     as the ";" key);
//   - Esc goes to the pipe first; when the pipe leaves it unprocessed, the
//     editor leaves its current mode.
//
// It records what the editor asks of the window. Main thread only.
#pragma once

#include "Source/Editor/Unit_ModelEditorBase.h"

#include "Common/Base/Interfaces.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <memory>

struct IPlateScene;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QWheelEvent;
class QStatusBar;
class TPaintControl;
class TPlanMouseInput;
class TSceneDragger;

class TEditorTestHost : public QWidget, public TEditorFormBase
{
public:
    static constexpr int KPlanWidth = 800;
    static constexpr int KPlanHeight = 600;

    TEditorTestHost();
    ~TEditorTestHost() override;

    // ---- the main window as the editor sees it
    void RefreshCaption() override { Calls << QStringLiteral("RefreshCaption"); }
    void RefreshRecentProjsList() override { Calls << QStringLiteral("RefreshRecentProjsList"); }
    void ReadLoadLastProjectSettings() override { Calls << QStringLiteral("ReadLoadLastProjectSettings"); }
    void SetResControlsEnableStatus(bool enabled) override;
    void Initialize() override;
    void DeInitialize() override;
    void SetInitialViewPort() override;
    void AdjustGUIForMonitor(TMonitorType monitorType, bool active) override;
    void RefreshUndpoRedoStatus() override { Calls << QStringLiteral("RefreshUndpoRedoStatus"); }
    QWidget* GetImagePaintControl() override;
    void ActivateKeyInputChannel() override;
    void SetInfroStructPack(TInfroStructPack* pack) override;
    void SetEditorButtonState(TMdlEditorStateType, bool) override {}
    void SetFieldResultsTypeButtonState(TFieldDataType, bool) override {}
    void SetPileFieldResultsTypeButtonState(TPileFieldDataType, bool) override {}
    QWidget* GetInfoPanel() override { return FInfoPanel; }
    QWidget* GetModelTreePanel() override { return FModelTreePanel; }
    QStatusBar* GetStatusBar() override { return FStatusBar; }
    QLabel* GetHintLabel() override { return FHintLabel; }
    QWidget* GetPnlImage() override { return FPnlImage; }
    void SetCommandPipe(TRef<ICommandHandler> pipe) override { FCommandPipe = std::move(pipe); }
    QWidget* GetFormWidget() override { return this; }

    // ---- what the tests look at
    TPaintControl* Plan() const { return FImagePaintControl; }
    QString Hint() const;
    QString StatusText(int panel) const;
    bool SectionPaneVisible() const { return FSectionPaneVisible; }
    // The last SetResControlsEnableStatus; unset before the first.
    int ResControlsEnabled() const { return FResControlsEnabled; }
    // Everything the editor asked of the window, in order.
    QStringList Calls;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void BuildLayout();
    void BindPlanEvents();
    void PlanMouseDown(QMouseEvent* event);
    void PlanMouseUp(QMouseEvent* event);
    void PlanMouseMove(QMouseEvent* event);
    void PlanDoubleClick(QMouseEvent* event);
    void PlanResized();
    IPlateScene* MainScene() const;
    TModelEditorBase* ModelEditor() const;

    TInfroStructPack* FInfroStructPack = nullptr;
    TRef<ICommandHandler> FCommandPipe;
    TPaintControl* FImagePaintControl = nullptr;
    TPaintControl* FSectionPaintControl = nullptr;
    QWidget* FPnlImage = nullptr;
    QWidget* FInfoPanel = nullptr;
    QWidget* FModelTreePanel = nullptr;
    QStatusBar* FStatusBar = nullptr;
    QLabel* FStatusPanels[3] = {};
    QLabel* FHintLabel = nullptr;
    std::unique_ptr<TSceneDragger> FSceneDragger;
    std::unique_ptr<TPlanMouseInput> FPlanMouse;
    bool FInitialized = false;
    bool FSectionPaneVisible = false;
    int FResControlsEnabled = -1;
};
