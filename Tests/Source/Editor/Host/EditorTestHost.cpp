/*
 * Builds the test window's widgets and routes the plan surface's mouse, wheel and key events into
 * a TPlanMouseInput. The plan input reaches the scene, the model editor, the cursor binder and the
 * editor's state reset only through lambdas, and each lambda reads FInfroStructPack when it runs,
 * so they follow whatever pack SetInfroStructPack set last. The constructor builds the dragger,
 * then the plan input that borrows it, then lays out the widgets and binds the plan's callbacks.
 * Overrides called by the editor record their name in Calls, set a surface's viewport or hand out
 * widgets. Keys arrive through an event filter on the plan surface, while the wheel arrives at the
 * host and is mapped into plan coordinates.
 */
#include "Tests/Source/Editor/Host/EditorTestHost.h"

#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_PlanMouseInput.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/uPaintControl.h"

#include "Family/Interfaces/Scenes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWheelEvent>

// FSceneDragger must exist before FPlanMouse is built from *FSceneDragger; members initialise in
// declaration order, and the header declares the dragger first, so the two declarations must keep
// that order.
TEditorTestHost::TEditorTestHost()
    : FSceneDragger(std::make_unique<TSceneDragger>()),
      FPlanMouse(std::make_unique<TPlanMouseInput>(
          FCommandPipe, *FSceneDragger, [this] { return MainScene(); }, [this] { return ModelEditor(); },
          [this] { return FInfroStructPack ? FInfroStructPack->GetCursorBinder() : nullptr; },
          [this] {
              // The reset does nothing while no model editor is reachable.
              if (TModelEditorBase* editor = ModelEditor())
                  editor->DeActivateCurrentState();
          }))
{
    // BuildLayout must come first, because BindPlanEvents dereferences FImagePaintControl, which
    // BuildLayout creates.
    BuildLayout();
    BindPlanEvents();
}

TEditorTestHost::~TEditorTestHost()
{
    // The pipe may be the last reference to the editor's input controller.
    FCommandPipe = nullptr;
}

void TEditorTestHost::BuildLayout()
{
    // The layout and every widget below get this window or the status bar as their Qt parent,
    // which deletes them with the window; the raw pointers are never deleted here.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FInfoPanel = new QWidget(this);
    FModelTreePanel = new QWidget(this);
    // These two panels are never added to the layout and stay hidden; they only give GetInfoPanel
    // and GetModelTreePanel a widget to return.
    FInfoPanel->hide();
    FModelTreePanel->hide();
    FPnlImage = new QWidget(this);
    // The fixed size keeps the plan at exactly KPlanWidth x KPlanHeight pixels, so a given pixel
    // maps to the same model point in every test.
    FPnlImage->setFixedSize(KPlanWidth, KPlanHeight);
    FImagePaintControl = new TPaintControl(FPnlImage);
    FImagePaintControl->setGeometry(0, 0, KPlanWidth, KPlanHeight);
    // StrongFocus lets the plan take keyboard focus, and only while it has focus do key events
    // reach the filter installed at the end.
    FImagePaintControl->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(FPnlImage);
    FSectionPaintControl = new TPaintControl(this);
    // The section surface is 190 px tall and stays hidden until AdjustGUIForMonitor shows it for
    // the soil-section monitor.
    FSectionPaintControl->setFixedHeight(190);
    FSectionPaintControl->hide();
    layout->addWidget(FSectionPaintControl);
    FStatusBar = new QStatusBar(this);
    // Panels 0 and 1 are the x and y readouts and panel 2 is a 300 px blank one; StatusText reads
    // these by index and uses 3 for the hint.
    const int widths[3] = {105, 105, 300};
    const QString texts[3] = {QStringLiteral("x = "), QStringLiteral("y = "), QString()};
    for (int i = 0; i < 3; ++i) {
        FStatusPanels[i] = new QLabel(texts[i], FStatusBar);
        FStatusPanels[i]->setFixedWidth(widths[i]);
        FStatusBar->addWidget(FStatusPanels[i]);
    }
    FHintLabel = new QLabel(FStatusBar);
    FHintLabel->setMinimumWidth(50);
    // The stretch factor of 1 gives the hint label whatever width the three fixed panels leave.
    FStatusBar->addWidget(FHintLabel, 1);
    layout->addWidget(FStatusBar);
    // Only key presses and releases from the plan are acted on by eventFilter.
    FImagePaintControl->installEventFilter(this);
}

void TEditorTestHost::BindPlanEvents()
{
    TPaintControl& plan = *FImagePaintControl;
    // Each handler ignores the control argument and passes the event on; the double click goes to
    // its own handler rather than to the press handler.
    plan.OnMouseDown = [this](TPaintControl*, QMouseEvent* event) { PlanMouseDown(event); };
    plan.OnMouseUp = [this](TPaintControl*, QMouseEvent* event) { PlanMouseUp(event); };
    plan.OnMouseMove = [this](TPaintControl*, QMouseEvent* event) { PlanMouseMove(event); };
    plan.OnDblClick = [this](TPaintControl*, QMouseEvent* event) { PlanDoubleClick(event); };
    plan.OnResize = [this](TPaintControl*) { PlanResized(); };
    // Leaving goes straight to the pipe rather than through TPlanMouseInput, and is dropped while
    // no pipe is set.
    plan.OnMouseLeave = [this](TPaintControl*) {
        if (FCommandPipe)
            FCommandPipe->MouseLeave();
    };
}

// ---------------------------------------------------------------- editor calls

void TEditorTestHost::SetResControlsEnableStatus(bool enabled)
{
    // Storing 1 or 0 keeps the initial -1 free to mean that the editor never made this call.
    FResControlsEnabled = enabled ? 1 : 0;
    Calls << QStringLiteral("SetResControlsEnableStatus %1").arg(enabled);
}

void TEditorTestHost::Initialize()
{
    // Only Initialize and DeInitialize touch FInitialized; nothing else in this file reads it.
    FInitialized = true;
    Calls << QStringLiteral("Initialize");
}

void TEditorTestHost::DeInitialize()
{
    FInitialized = false;
    Calls << QStringLiteral("DeInitialize");
}

void TEditorTestHost::SetInitialViewPort()
{
    Calls << QStringLiteral("SetInitialViewPort");
    // The initial viewport is the same one a resize sets, covering the whole plan control.
    PlanResized();
}

void TEditorTestHost::PlanResized()
{
    // The viewport runs from (0, height - 1) to (width - 1, 0), so the bottom pixel row is y1 and
    // model y grows upward; for 800 x 600 that is (0, 599, 799, 0). Nothing happens without a pack
    // and a scene.
    if (IPlateScene* scene = MainScene())
        scene->SetViewPort(FImagePaintControl, 0, FImagePaintControl->height() - 1, FImagePaintControl->width() - 1, 0);
}

void TEditorTestHost::AdjustGUIForMonitor(TMonitorType monitorType, bool active)
{
    // Every other monitor type returns at once, without recording a call or touching the section
    // pane.
    if (monitorType != TMonitorType::mtSoilSection)
        return;
    FSectionPaneVisible = active;
    FSectionPaintControl->setVisible(active);
    TSceneContainer* section = FInfroStructPack ? FInfroStructPack->GetSoilSectionSceneContainer() : nullptr;
    // The section viewport spans (0, height) to (width, 0) and is set only when the pack has a
    // section container holding a scene.
    if (section && section->GetScene())
        section->GetScene()->SetViewPort(FSectionPaintControl, 0, FSectionPaintControl->height(),
                                         FSectionPaintControl->width(), 0);
}

QWidget* TEditorTestHost::GetImagePaintControl() { return FImagePaintControl; }

// Focus on the plan is what lets later key events pass through eventFilter.
void TEditorTestHost::ActivateKeyInputChannel() { FImagePaintControl->setFocus(); }

void TEditorTestHost::SetInfroStructPack(TInfroStructPack* pack)
{
    // The pack is borrowed, not owned; passing null clears the scene and project containers of
    // both surfaces and of the dragger.
    FInfroStructPack = pack;
    TSceneContainer* main = pack ? pack->GetMainSceneContainer() : nullptr;
    TProjectContainer* projects = pack ? pack->GetProjectContainer() : nullptr;
    FImagePaintControl->SetSceneContainer(main);
    FImagePaintControl->SetProjectContainer(projects);
    FSectionPaintControl->SetSceneContainer(pack ? pack->GetSoilSectionSceneContainer() : nullptr);
    FSectionPaintControl->SetProjectContainer(projects);
    FSceneDragger->SetSceneContainer(main);
}

QString TEditorTestHost::Hint() const { return FHintLabel->text(); }

QString TEditorTestHost::StatusText(int panel) const
{
    // Callers must pass 0 to 3: 3 reads the hint, and 0 to 2 index FStatusPanels directly.
    return panel == 3 ? FHintLabel->text() : FStatusPanels[panel]->text();
}

IPlateScene* TEditorTestHost::MainScene() const
{
    TSceneContainer* main = FInfroStructPack ? FInfroStructPack->GetMainSceneContainer() : nullptr;
    // The container keeps ownership; this returns its scene's raw pointer, or null when there is
    // no pack or no main container.
    return main ? main->GetScene().get() : nullptr;
}

TModelEditorBase* TEditorTestHost::ModelEditor() const
{
    return FInfroStructPack ? FInfroStructPack->GetModelEditor() : nullptr;
}

// ---------------------------------------------------------------- mouse

void TEditorTestHost::PlanMouseDown(QMouseEvent* event)
{
    // Focus moves to the plan only when Press returns true.
    if (FPlanMouse->Press(event))
        ActivateKeyInputChannel();
}

void TEditorTestHost::PlanMouseUp(QMouseEvent* event) { FPlanMouse->Release(event); }

void TEditorTestHost::PlanDoubleClick(QMouseEvent* event)
{
    if (FPlanMouse->DoubleClick(event))
        ActivateKeyInputChannel();
}

void TEditorTestHost::PlanMouseMove(QMouseEvent* event)
{
    // The x and y panels are refreshed only when Move returns true.
    if (FPlanMouse->Move(event))
        TPlanMouseInput::ShowCursorCoords(FInfroStructPack, MainScene(), FStatusPanels[0], FStatusPanels[1]);
}

void TEditorTestHost::wheelEvent(QWheelEvent* event)
{
    // The position arrives in host coordinates and is mapped into the plan control's coordinates
    // before any test against its rectangle.
    const QPoint p = FImagePaintControl->mapFrom(this, event->position().toPoint());
    // Outside the plan, or when Wheel returns false, the event goes to QWidget's default handler,
    // which ignores it so it can pass to the parent.
    if (!FImagePaintControl->rect().contains(p) || !FPlanMouse->Wheel(event, p))
        QWidget::wheelEvent(event);
}

// ---------------------------------------------------------------- keys

bool TEditorTestHost::eventFilter(QObject* watched, QEvent* event)
{
    // Any object other than the plan surface gets the default filtering.
    if (watched != FImagePaintControl)
        return QWidget::eventFilter(watched, event);
    // KeyDown's result decides the outcome: true stops the key here, and false lets Qt deliver it
    // to the plan control.
    if (event->type() == QEvent::KeyPress)
        return FPlanMouse->KeyDown(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyRelease)
        return FPlanMouse->KeyUp(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}
