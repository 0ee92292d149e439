/*
 * Lays out and drives the editor's main window: a strip of slide buttons, a splitter with the
 * structure and properties panels, and a vertical splitter with the plan surface above the
 * soil-section surface. A status bar holds the coordinates, the snap toggles and the hint. The
 * editor infrastructure pack reaches the window through SetInfroStructPack; every scene, editor,
 * project and application lookup goes through that pack and gives null without it. Plan mouse and
 * keys go to TPlanMouseInput, while section panning and zooming are handled here. An
 * application-wide event filter routes keys, the wheel and the side panels' layout requests.
 */
#include "Source/App/MainWindow/Unit_EditorForm.h"

#include "Source/App/Debug/UndoForm.h"
#include "Source/App/MainWindow/Unit_PlanChords.h"
#include "Source/App/MainWindow/Unit_Ribbon.h"
#include "Source/Editor/Unit_Binders.h"
#include "Source/Editor/Unit_CursorBinder.h"
#include "Source/Editor/Unit_GridBinder.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_PlanMouseInput.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"
#include "Source/Shell/uPaintControl.h"

#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

#include "Common/Controls/Unit_InputController.h"
#include "Common/Controls/VirtualKeys.h"
#include "Common/Helper/Folders.h"
#include "Common/Unit_Util.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

namespace {

// The Qt modifiers as the shift mask TPlanChords takes.
int32_t Mask(const QInputEvent* event) { return TVirtualKeyConverter::ShiftMaskFromQt(event->modifiers()); }

// No focus policy, so clicking the button does not take the keys from the plan.
QToolButton* NewCloseButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QStringLiteral("x"));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(18, 18);
    return button;
}

// A panel's caption row: the caption on the left, the close button "x" on
// the right.
QWidget* NewCaptionRow(QWidget* parent, QLabel*& caption, QToolButton*& close, const QString& text,
                       const char* closeName)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("pnlCaption"));
    // Without this attribute a plain QWidget does not paint its style sheet background.
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(QStringLiteral("background-color: #dfe4ea; border-bottom: 1px solid #b9c1ca;"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 2, 2, 2);
    caption = new QLabel(text, row);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption, 1);
    close = NewCloseButton(row, closeName);
    layout->addWidget(close);
    return row;
}

} // namespace

// *FSceneDragger is read in this list, so FSceneDragger must stay declared before FPlanMouse.
// FPlanMouse gets lambdas, not pointers, so it sees the scene, editor and cursor binder of
// whichever pack is set later; FPlanChords starts without a messenger until SetMessager replaces
// it.
TEditorForm::TEditorForm(QWidget* parent)
    : QMainWindow(parent), FSceneDragger(std::make_unique<TSceneDragger>()),
      FSectionSceneDragger(std::make_unique<TSceneDragger>()), FInputController(std::make_unique<TicInputController>()),
      FPlanChords(std::make_unique<TPlanChords>(nullptr)),
      FPlanMouse(std::make_unique<TPlanMouseInput>(
          FCommandPipe, *FSceneDragger, [this] { return MainScene(); }, [this] { return ModelEditor(); },
          [this] { return FInfroStructPack ? FInfroStructPack->GetCursorBinder() : nullptr; },
          [this] { EscapeEditorMode(); }))
{
    setObjectName(QStringLiteral("EditorForm"));
    setWindowTitle(QStringLiteral("Taluvo"));
    setWindowIcon(RibbonIcon(QStringLiteral("Program")));
    setMinimumSize(1000, 600);
    setWindowState(Qt::WindowMaximized);
    setAcceptDrops(true);
    // The actions come first because BuildStatusBar gives actOrtoLines to btnLinesOrto.
    // BindPaintControls needs the paint controls that BuildLayout makes.
    CreateActions();
    BuildLayout();
    BuildRibbon();
    BindPaintControls();
    // Keys and the wheel are seen on their way to the window.
    qApp->installEventFilter(this);
}

TEditorForm::~TEditorForm()
{
    // The filter is removed first, so no event reaches this window while its members are being
    // destroyed.
    qApp->removeEventFilter(this);
    // The pipe may be the last reference to the editor's input controller.
    FCommandPipe = nullptr;
}

// ---------------------------------------------------------------- layout

void TEditorForm::BuildLayout()
{
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildLeftStrip());
    splMain = new QSplitter(Qt::Horizontal, central);
    splMain->setObjectName(QStringLiteral("splMain"));
    splMain->setChildrenCollapsible(false);
    splMain->addWidget(BuildModelTreePanel());
    splMain->addWidget(BuildInfoPanel());
    splMain->addWidget(BuildRightPanel());
    // Only the right panel grows with the window; the two side panels keep their widths.
    splMain->setStretchFactor(0, 0);
    splMain->setStretchFactor(1, 0);
    splMain->setStretchFactor(2, 1);
    splMain->setSizes({160, 300, 1000});
    layout->addWidget(splMain, 1);
    setCentralWidget(central);
    BuildStatusBar();
}

QWidget* TEditorForm::BuildLeftStrip()
{
    pnlLeft = new QWidget(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    // The strip is 25 px wide for the 23 px buttons and their 1 px margins.
    pnlLeft->setFixedWidth(25);
    auto* layout = new QVBoxLayout(pnlLeft);
    layout->setContentsMargins(1, 2, 1, 2);
    layout->setSpacing(2);
    btnSlide = new QToolButton(pnlLeft);
    btnSlide->setObjectName(QStringLiteral("btnSlide"));
    btnSlideMdlTree = new QToolButton(pnlLeft);
    btnSlideMdlTree->setObjectName(QStringLiteral("btnSlideMdlTree"));
    btnSlideMdlTree->setIcon(RibbonIcon(QStringLiteral("SlideTree")));
    // Checked means shown, and both panels start shown.
    for (QToolButton* button : {btnSlideMdlTree, btnSlide}) {
        button->setCheckable(true);
        button->setChecked(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(23, 23);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    btnSlide->setToolTip(QStringLiteral("Скрыть панель свойств"));
    btnSlideMdlTree->setToolTip(QStringLiteral("Скрыть дерево объектов"));
    connect(btnSlide, &QToolButton::clicked, this, [this] { btnSlideClick(); });
    connect(btnSlideMdlTree, &QToolButton::clicked, this, [this] { btnSlideMdlTreeClick(); });
    return pnlLeft;
}

QWidget* TEditorForm::BuildModelTreePanel()
{
    pnlModelTree = new QWidget(this);
    pnlModelTree->setObjectName(QStringLiteral("pnlModelTree"));
    // The splitter cannot squeeze the tree below 150 px or widen it beyond 300 px.
    pnlModelTree->setMinimumWidth(150);
    pnlModelTree->setMaximumWidth(300);
    auto* layout = new QVBoxLayout(pnlModelTree);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel* caption = nullptr;
    QToolButton* close = nullptr;
    layout->addWidget(NewCaptionRow(pnlModelTree, caption, close, QStringLiteral("Структура"), "btnMdlTreeClose"));
    caption->setObjectName(QStringLiteral("lblMdlTreeCaption"));
    // The close button clicks the slide button, which then shows released.
    connect(close, &QToolButton::clicked, this, [this] { btnSlideMdlTree->click(); });
    // The filler goes last; SidePanelLaidOut keeps it last when the editor adds panels.
    AddPanelFiller(pnlModelTree);
    return pnlModelTree;
}

QWidget* TEditorForm::BuildInfoPanel()
{
    pnlInfo = new QWidget(this);
    pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    pnlInfo->setMinimumWidth(260);
    pnlInfo->setMaximumWidth(400);
    auto* layout = new QVBoxLayout(pnlInfo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolButton* close = nullptr;
    // The caption label is kept in lblInfoCaption; the tree's caption is not kept.
    QWidget* captionRow = NewCaptionRow(pnlInfo, lblInfoCaption, close, QStringLiteral("Свойства"), "btnInfoClose");
    captionRow->setObjectName(QStringLiteral("pnlInfoCaption"));
    lblInfoCaption->setObjectName(QStringLiteral("lblInfoCaption"));
    layout->addWidget(captionRow);
    lblNoObject = new QLabel(QStringLiteral("Объект не выбран"), pnlInfo);
    lblNoObject->setObjectName(QStringLiteral("lblNoObject"));
    lblOneObject = new QLabel(QStringLiteral("Для отображения свойств выберите только ОДИН объект"), pnlInfo);
    lblOneObject->setObjectName(QStringLiteral("lblOneObject"));
    // Both hints sit under the caption; RefreshInfoLabels decides whether they show.
    for (QLabel* label : {lblNoObject, lblOneObject}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(8, 8, 8, 0);
        layout->addWidget(label);
    }
    // Goes through btnSlide, so FInfoPanelShrinked, the button state and the tooltip change
    // together.
    connect(close, &QToolButton::clicked, this, [this] { btnSlide->click(); });
    AddPanelFiller(pnlInfo);
    return pnlInfo;
}

void TEditorForm::AddPanelFiller(QWidget* panel)
{
    auto* filler = new QWidget(panel);
    filler->setObjectName(QStringLiteral("pnlFiller"));
    filler->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    panel->layout()->addWidget(filler);
}

void TEditorForm::SidePanelLaidOut(QWidget* panel)
{
    // The editor's panels are appended to the side panel's layout: the
    // filler goes after them, so a panel aligned to the top stays there
    // and one that fills takes the room.
    auto* layout = static_cast<QBoxLayout*>(panel->layout());
    // Only a direct child named "pnlFiller" counts, so widgets of that name inside the editor's
    // panels are not taken.
    QWidget* filler = panel->findChild<QWidget*>(QStringLiteral("pnlFiller"), Qt::FindDirectChildrenOnly);
    // Moving the filler only when it is not already last keeps a layout request from moving it
    // again each time.
    if (filler && layout->indexOf(filler) != layout->count() - 1) {
        layout->removeWidget(filler);
        layout->addWidget(filler);
    }
    // The properties panel's contents have changed, so its hints are decided again.
    if (panel == pnlInfo)
        RefreshInfoLabels();
}

void TEditorForm::RefreshInfoLabels()
{
    // The hints show on "Расчетная схема" while no editor panel is shown.
    bool lent = false;
    // Any direct child apart from the caption row, the two hints and the filler that is visible
    // within pnlInfo is an editor panel, and hides the hints.
    for (QWidget* child : pnlInfo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->objectName() != QLatin1String("pnlInfoCaption") && child != lblNoObject && child != lblOneObject &&
            child->objectName() != QLatin1String("pnlFiller") && child->isVisibleTo(pnlInfo))
            lent = true;
    // Without a ribbon the first page is assumed.
    const bool shown = !lent && (!FRibbon || FRibbon->currentIndex() == 0);
    lblNoObject->setVisible(shown);
    lblOneObject->setVisible(shown);
}

QWidget* TEditorForm::BuildRightPanel()
{
    splBtm = new QSplitter(Qt::Vertical, this);
    splBtm->setObjectName(QStringLiteral("pnlRight"));
    splBtm->setChildrenCollapsible(false);
    pnlImage = new QWidget(splBtm);
    pnlImage->setObjectName(QStringLiteral("pnlImage"));
    pnlImage->setAutoFillBackground(true);
    QPalette white = pnlImage->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlImage->setPalette(white);
    auto* imageLayout = new QVBoxLayout(pnlImage);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    FImagePaintControl = new TPaintControl(pnlImage);
    FImagePaintControl->setObjectName(QStringLiteral("FImagePaintControl"));
    // Strong focus lets the plan take the keys that FilterEvent hands to FPlanMouse.
    FImagePaintControl->setFocusPolicy(Qt::StrongFocus);
    FImagePaintControl->setCursor(Qt::CrossCursor);
    imageLayout->addWidget(FImagePaintControl);
    pnlBetaLogo = new QLabel(QStringLiteral("BETA VERSION"), pnlImage);
    pnlBetaLogo->setObjectName(QStringLiteral("pnlBetaLogo"));
    pnlBetaLogo->setStyleSheet(QStringLiteral("color: #c0392b; font-weight: bold; background: transparent;"));
    pnlBetaLogo->move(8, 8);
    pnlBetaLogo->adjustSize();
    // The label is hidden at start.
    pnlBetaLogo->hide();

    pnlBtm = new QWidget(splBtm);
    pnlBtm->setObjectName(QStringLiteral("pnlBtm"));
    pnlBtm->setMinimumHeight(60);
    FSectionPaintControl = new TPaintControl(pnlBtm);
    FSectionPaintControl->setObjectName(QStringLiteral("FSectionPaintControl"));
    auto* sectionLayout = new QVBoxLayout(pnlBtm);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    sectionLayout->addWidget(FSectionPaintControl);
    // The close button is a child of pnlBtm but not in its layout; raise keeps it above the paint
    // control, and OnResize places it.
    QToolButton* close = NewCloseButton(pnlBtm, "btnBtmClose");
    close->raise();
    connect(close, &QToolButton::clicked, this, [this] { actShowSectionPnl->trigger(); });
    splBtm->addWidget(pnlImage);
    splBtm->addWidget(pnlBtm);
    splBtm->setStretchFactor(0, 1);
    splBtm->setStretchFactor(1, 0);
    // The section starts hidden; AdjustGUIForMonitor shows it.
    splBtm->setSizes({600, 190});
    pnlBtm->hide();
    // The close button stays in the section panel's top right corner.
    FSectionPaintControl->OnResize = [this, close](TPaintControl*) {
        // For example, a panel 800 px wide and a button 18 px wide put the button at x 780, y 2.
        close->move(pnlBtm->width() - close->width() - 2, 2);
        SectionResized();
    };
    return splBtm;
}

void TEditorForm::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    const QString texts[2] = {QStringLiteral("x = "), QStringLiteral("y = ")};
    for (int i = 0; i < 2; ++i) {
        FStatusPanels[i] = new QLabel(texts[i], bar);
        FStatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // Fixed at 105 px so the bar does not shift as ShowCursorCoords changes the numbers.
        FStatusPanels[i]->setFixedWidth(105);
        bar->addWidget(FStatusPanels[i]);
    }
    auto* buttons = new QWidget(bar);
    buttons->setObjectName(QStringLiteral("StatusPanel2"));
    buttons->setFixedWidth(300);
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->setSpacing(4);
    // Each snap toggle is checkable, has no focus and is 26 by 22 px.
    auto newToggle = [&](QToolButton*& button, const char* name, const char* icon, const QString& hint) {
        button = new QToolButton(buttons);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(RibbonIcon(QString::fromLatin1(icon)));
        button->setToolTip(hint);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(26, 22);
        buttonsLayout->addWidget(button);
    };
    newToggle(btn_GridSnapOn, "btn_GridSnapOn", "SnapGrid", QStringLiteral("Включить привязку к сетке"));
    newToggle(btnSnapToModel, "btnSnapToModel", "SnapModel", QStringLiteral("Включить привязку к объектам модели"));
    btnLinesOrto = new QToolButton(buttons);
    btnLinesOrto->setObjectName(QStringLiteral("btnLinesOrto"));
    // Takes its check state, icon and trigger from actOrtoLines, so it is left out of the
    // SetSnapBinder toggles.
    btnLinesOrto->setDefaultAction(actOrtoLines);
    btnLinesOrto->setToolTip(QStringLiteral("Ортогональное черчение"));
    btnLinesOrto->setAutoRaise(true);
    btnLinesOrto->setFocusPolicy(Qt::NoFocus);
    btnLinesOrto->setFixedSize(26, 22);
    buttonsLayout->addWidget(btnLinesOrto);
    newToggle(btnSnapToDXF, "btnSnapToDXF", "SnapDxf", QStringLiteral("Включить привязку к DXF"));
    buttonsLayout->addStretch(1);
    bar->addWidget(buttons);
    FHintLabel = new QLabel(bar);
    FHintLabel->setObjectName(QStringLiteral("StatusPanel3"));
    FHintLabel->setMinimumWidth(50);
    // The hint label takes the rest of the bar.
    bar->addWidget(FHintLabel, 1);
    // toggled also fires on setChecked when the state changes, so code that checks a toggle
    // reaches the binder too.
    for (QToolButton* button : {btn_GridSnapOn, btnSnapToModel, btnSnapToDXF})
        connect(button, &QToolButton::toggled, this, [this, button] { SetSnapBinder(button); });
}

void TEditorForm::BindPaintControls()
{
    TPaintControl& plan = *FImagePaintControl;
    // The plan's mouse events go to FPlanMouse through the Plan* methods.
    plan.OnMouseDown = [this](TPaintControl*, QMouseEvent* event) { PlanMouseDown(event); };
    plan.OnMouseUp = [this](TPaintControl*, QMouseEvent* event) { PlanMouseUp(event); };
    plan.OnMouseMove = [this](TPaintControl*, QMouseEvent* event) { PlanMouseMove(event); };
    plan.OnDblClick = [this](TPaintControl*, QMouseEvent* event) { PlanDoubleClick(event); };
    plan.OnResize = [this](TPaintControl*) { PlanResized(); };
    plan.OnMouseLeave = [this](TPaintControl*) {
        if (FCommandPipe)
            FCommandPipe->MouseLeave();
    };
    // What a surface's handlers or its scene raise is shown once a gesture.
    const auto showFailure = [this](TPaintControl*, const QString& reason) { ShowFailure(reason); };
    plan.OnFailure = showFailure;
    TPaintControl& section = *FSectionPaintControl;
    // The section has no OnMouseUp, so SectionMouseMove ends a drag once the middle button is no
    // longer held.
    section.OnFailure = showFailure;
    section.OnMouseDown = [this](TPaintControl*, QMouseEvent* event) { SectionMouseDown(event); };
    // SectionMouseDown tells a double click from a press by the event type.
    section.OnDblClick = [this](TPaintControl*, QMouseEvent* event) { SectionMouseDown(event); };
    section.OnMouseMove = [this](TPaintControl*, QMouseEvent* event) { SectionMouseMove(event); };
}

// ---------------------------------------------------------------- the editor's calls

QWidget* TEditorForm::GetImagePaintControl() { return FImagePaintControl; }
QWidget* TEditorForm::GetInfoPanel() { return pnlInfo; }
QWidget* TEditorForm::GetModelTreePanel() { return pnlModelTree; }
QStatusBar* TEditorForm::GetStatusBar() { return statusBar(); }
QLabel* TEditorForm::GetHintLabel() { return FHintLabel; }
QWidget* TEditorForm::GetPnlImage() { return pnlImage; }

// The pipe is kept until the destructor clears it.
void TEditorForm::SetCommandPipe(TRef<ICommandHandler> pipe) { FCommandPipe = std::move(pipe); }

void TEditorForm::SetMessager(TMessager* messager)
{
    FMessager = messager;
    // A new TPlanChords starts with no containers, so the pack's containers are handed out again
    // below.
    FPlanChords = std::make_unique<TPlanChords>(messager);
    SetInfroStructPack(FInfroStructPack);
}

void TEditorForm::SetDebugSettingsForm(TfrmDebugSettings* form)
{
    FDebugSettingsForm = form;
    // The provider is a member of this window, so the form must not use it once the window is
    // gone.
    if (form)
        form->SetFieldActionProvider(&FFieldActionProvider);
}

void TEditorForm::SetUndoForm(TfrmUndo* form)
{
    FUndoForm = form;
    if (!form)
        return;
    // The undo form's buttons trigger the same actions as the shortcuts.
    form->SetUndoAction([this] { actUndo->trigger(); });
    form->SetRedoAction([this] { actRedo->trigger(); });
}

void TEditorForm::SetInfroStructPack(TInfroStructPack* pack)
{
    FInfroStructPack = pack;
    // A null pack clears every container of both surfaces, both draggers and the chords.
    TSceneContainer* main = pack ? pack->GetMainSceneContainer() : nullptr;
    TSceneContainer* section = pack ? pack->GetSoilSectionSceneContainer() : nullptr;
    TProjectContainer* projects = pack ? pack->GetProjectContainer() : nullptr;
    FImagePaintControl->SetSceneContainer(main);
    FImagePaintControl->SetProjectContainer(projects);
    FSectionPaintControl->SetSceneContainer(section);
    FSectionPaintControl->SetProjectContainer(projects);
    FSceneDragger->SetSceneContainer(main);
    FSectionSceneDragger->SetSceneContainer(section);
    FPlanChords->SetSceneContainer(main);
    FPlanChords->SetProjectContainer(projects);
    FPlanChords->SetAppContainer(pack ? pack->GetAppContainer() : nullptr);
}

// The plan takes the focus, so the keys go to FPlanMouse.
void TEditorForm::ActivateKeyInputChannel() { FImagePaintControl->setFocus(); }

void TEditorForm::SetInitialViewPort() { PlanResized(); }

void TEditorForm::AdjustGUIForMonitor(TMonitorType monitorType, bool active)
{
    // Only the soil-section monitor changes this window.
    if (monitorType != TMonitorType::mtSoilSection)
        return;
    actShowSectionPnl->setChecked(active);
    // The panel follows the action, so a checked action shows it.
    pnlBtm->setVisible(actShowSectionPnl->isChecked());
    // The section's viewport is fitted to the panel's new size.
    SectionResized();
}

IPlateScene* TEditorForm::MainScene() const
{
    TSceneContainer* main = FInfroStructPack ? FInfroStructPack->GetMainSceneContainer() : nullptr;
    // Null without a pack, a container or a scene.
    return main ? main->GetScene().get() : nullptr;
}

IPlateScene* TEditorForm::SectionScene() const
{
    TSceneContainer* section = FInfroStructPack ? FInfroStructPack->GetSoilSectionSceneContainer() : nullptr;
    return section ? section->GetScene().get() : nullptr;
}

TModelEditorBase* TEditorForm::ModelEditor() const
{
    return FInfroStructPack ? FInfroStructPack->GetModelEditor() : nullptr;
}

TResultsManagerBase* TEditorForm::ResultsManager() const
{
    return FInfroStructPack ? FInfroStructPack->GetResultsManager() : nullptr;
}

TRef<IPlateApplication> TEditorForm::Application() const
{
    TPlateAppContainer* apps = FInfroStructPack ? FInfroStructPack->GetAppContainer() : nullptr;
    // Null when there is no pack or no application container.
    return apps ? apps->Application() : nullptr;
}

TRef<ITaluvoProject> TEditorForm::Project() const
{
    TProjectContainer* projects = FInfroStructPack ? FInfroStructPack->GetProjectContainer() : nullptr;
    return projects ? projects->Project() : nullptr;
}

void TEditorForm::RepaintPlan()
{
    if (IPlateScene* scene = MainScene())
        scene->Repaint();
}

// ---------------------------------------------------------------- views

void TEditorForm::PlanResized()
{
    // The y axis grows upwards.
    if (IPlateScene* scene = MainScene())
        scene->SetViewPort(FImagePaintControl, 0, FImagePaintControl->height() - 1, FImagePaintControl->width() - 1, 0);
}

void TEditorForm::SectionResized()
{
    // Without a section scene nothing is resized or drawn.
    IPlateScene* scene = SectionScene();
    if (!scene)
        return;
    // The bottom is at the height and the top at 0, so the y axis grows upwards.
    scene->SetViewPort(FSectionPaintControl, 0, FSectionPaintControl->height(), FSectionPaintControl->width(), 0);
    scene->Repaint();
}

// ---------------------------------------------------------------- plan mouse

void TEditorForm::PlanMouseDown(QMouseEvent* event)
{
    // The plan takes the focus only when FPlanMouse handled the press.
    if (FPlanMouse->Press(event))
        ActivateKeyInputChannel();
}

void TEditorForm::PlanMouseUp(QMouseEvent* event)
{
    // The chords see a release only after FPlanMouse has handled it.
    if (!FPlanMouse->Release(event))
        return;
    const QPoint p = event->position().toPoint();
    // Coordinates are in the plan's pixels, with the modifiers as a shift mask.
    FPlanChords->MouseUp(p.x(), p.y(), Mask(event));
}

void TEditorForm::PlanDoubleClick(QMouseEvent* event)
{
    if (FPlanMouse->DoubleClick(event))
        ActivateKeyInputChannel();
}

void TEditorForm::PlanMouseMove(QMouseEvent* event)
{
    // The coordinates are redrawn only when FPlanMouse handled the move.
    if (FPlanMouse->Move(event))
        ShowCursorCoords();
}

void TEditorForm::ShowCursorCoords()
{
    TPlanMouseInput::ShowCursorCoords(FInfroStructPack, MainScene(), FStatusPanels[0], FStatusPanels[1]);
}

// ---------------------------------------------------------------- section mouse

void TEditorForm::SectionMouseDown(QMouseEvent* event)
{
    // Only the middle button pans or fits the section.
    if (event->button() != Qt::MiddleButton)
        return;
    if (event->type() == QEvent::MouseButtonDblClick) {
        // A double click fits the whole section into view.
        if (IPlateScene* scene = SectionScene())
            scene->Fit();
        return;
    }
    const QPoint p = event->position().toPoint();
    // A press starts the drag at this point.
    FSectionSceneDragger->Capture(p.x(), p.y());
}

void TEditorForm::SectionMouseMove(QMouseEvent* event)
{
    // There is no release handler, so a move without the middle button ends the drag, also after
    // the button was let go outside the panel.
    if (!(event->buttons() & Qt::MiddleButton))
        FSectionSceneDragger->Release();
    const QPoint p = event->position().toPoint();
    if (FSectionSceneDragger->GetActive())
        FSectionSceneDragger->DragTo(p.x(), p.y());
}

// ---------------------------------------------------------------- wheel

void TEditorForm::wheelEvent(QWheelEvent* event)
{
    bool used = false;
    // used is set only once WheelOverPaintControl has returned; until then it stays false and the
    // base class gets the wheel.
    RunGuarded([&] { used = WheelOverPaintControl(event); });
    if (!used)
        QMainWindow::wheelEvent(event);
}

bool TEditorForm::WheelOverPaintControl(QWheelEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    const QPoint onPlan = FImagePaintControl->mapFromGlobal(global);
    const QPoint onSection = FSectionPaintControl->mapFromGlobal(global);
    // The plan is tried first and gets the point in pnlImage coordinates.
    if (FImagePaintControl->isVisible() && FImagePaintControl->rect().contains(onPlan))
        return FPlanMouse->Wheel(event, pnlImage->mapFromGlobal(global));
    if (!FSectionPaintControl->isVisible() || !FSectionPaintControl->rect().contains(onSection))
        return false;
    // The section zooms by the plain factor.
    const double scale = TPlanMouseInput::WheelScale(event, false);
    // A scale of 0 means the wheel gives no step, so the event is left alone.
    if (scale == 0)
        return false;
    event->accept();
    // The section zooms around the point under the cursor.
    if (IPlateScene* scene = SectionScene())
        scene->Scale(onSection.x(), onSection.y(), scale);
    return true;
}

// ---------------------------------------------------------------- keys

bool TEditorForm::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees every event of the program: only these concern it.
    const QEvent::Type type = event->type();
    // The filter sees every event of the program; LayoutRequest is taken for the side panels.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::Wheel &&
        type != QEvent::LayoutRequest)
        return false;
    bool used = false;
    // used is set only once FilterEvent has returned, so the event goes on unless the call
    // returned true.
    RunGuarded([&] { used = FilterEvent(watched, event); });
    return used;
}

bool TEditorForm::FilterEvent(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The side panel's layout is not stopped; the filler is only moved.
    if (type == QEvent::LayoutRequest && (watched == pnlInfo || watched == pnlModelTree)) {
        SidePanelLaidOut(static_cast<QWidget*>(watched));
        return false;
    }
    // The plan's keys go to FPlanMouse, and a true answer consumes them.
    if (watched == FImagePaintControl) {
        if (type == QEvent::KeyPress)
            return FPlanMouse->KeyDown(static_cast<QKeyEvent*>(event));
        if (type == QEvent::KeyRelease)
            return FPlanMouse->KeyUp(static_cast<QKeyEvent*>(event));
        return false;
    }
    // Keys and the wheel reach the window's platform window once, before
    // any of its controls.
    if (!windowHandle() || watched != windowHandle())
        return false;
    // Ctrl+Z and Ctrl+Y are queued here; the key itself goes on.
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The answer is not used: the key still goes on to the focused control.
        UndoRedoShortcut(key);
        // The window sees Esc first; the plan's own handler takes it when the
        // plan has the focus, and any other control still gets the key.
        if (key->key() == Qt::Key_Escape && !QApplication::activePopupWidget() &&
            QApplication::focusWidget() != FImagePaintControl)
            FPlanMouse->Escape();
    } else if (type == QEvent::Wheel)
        return WheelOverPaintControl(static_cast<QWheelEvent*>(event));
    // Key releases and other events on the window go on unhandled.
    return false;
}

// An Esc the pipe left: the editor leaves its mode on the first ribbon
// page, and goes back to the navigator on the others.
void TEditorForm::EscapeEditorMode()
{
    TModelEditorBase* editor = ModelEditor();
    // Without an editor the Esc does nothing.
    if (!editor)
        return;
    // The first ribbon page leaves the mode; the others go back to esNavigator.
    if (FRibbon->currentIndex() == 0)
        editor->DeActivateCurrentState();
    else
        editor->ActivateState(TMdlEditorStateType::esNavigator);
}

bool TEditorForm::MayUndoRedoNow() const
{
    // Only while this window is active and no modal dialog or popup is open.
    return QApplication::activeWindow() == this && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget();
}

bool TEditorForm::UndoRedoShortcut(QKeyEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || !MayUndoRedoNow())
        return false;
    // Ctrl+Z undoes and Ctrl+Y redoes; any other key is left alone.
    QAction* action = event->key() == Qt::Key_Z ? actUndo : event->key() == Qt::Key_Y ? actRedo : nullptr;
    if (!action)
        return false;
    // The focused control has the key first (an edit undoes its typing),
    // then the project steps.
    QMetaObject::invokeMethod(
        this, [action] { action->trigger(); }, Qt::QueuedConnection);
    // The action runs on the next pass of the event loop.
    return true;
}

// ---------------------------------------------------------------- side panels and snapping

void TEditorForm::btnSlideClick()
{
    // The flag flips, and the button shows checked while the panel is shown.
    FInfoPanelShrinked = !FInfoPanelShrinked;
    btnSlide->setChecked(!FInfoPanelShrinked);
    btnSlide->setToolTip(FInfoPanelShrinked ? QStringLiteral("Показать панель свойств")
                                            : QStringLiteral("Скрыть панель свойств"));
    pnlInfo->setVisible(!FInfoPanelShrinked);
}

void TEditorForm::btnSlideMdlTreeClick()
{
    FMdlTreePanelShrinked = !FMdlTreePanelShrinked;
    btnSlideMdlTree->setChecked(!FMdlTreePanelShrinked);
    btnSlideMdlTree->setToolTip(FMdlTreePanelShrinked ? QStringLiteral("Показать дерево объектов")
                                                      : QStringLiteral("Скрыть дерево объектов"));
    // The tree panel follows the same rule as the properties panel.
    pnlModelTree->setVisible(!FMdlTreePanelShrinked);
}

void TEditorForm::SetSnapBinder(QToolButton* button)
{
    // Without a pack or a binder pool the toggle does nothing.
    TBindersPool* pool = FInfroStructPack ? FInfroStructPack->GetBindersPool() : nullptr;
    if (!pool)
        return;
    const bool on = button->isChecked();
    if (button == btn_GridSnapOn) {
        pool->GetGridBinder()->SetActive(on);
        // Only the grid toggle repaints the plan.
        RepaintPlan();
    } else if (button == btnSnapToModel)
        pool->GetModelDataBinder()->SetActive(on);
    else if (button == btnSnapToDXF)
        pool->GetDXFBinder()->SetActive(on);
}

// ---------------------------------------------------------------- showing, dropping, closing

void TEditorForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A show the window system causes by itself, such as restoring, changes nothing.
    if (event->spontaneous())
        return;
    // A style that failed to load is tried again at the next show, since the flag stays false.
    if (!FRibbonStyleLoaded) {
        const TRef<IPlateApplication> app = Application();
        const QString themes = app ? app->GetFullPathThemesDir() : QString();
        // The application's themes folder, or the one under the running program's folder when that
        // is empty or there is no application.
        FRibbonStyleLoaded = LoadRibbonStyle(themes.isEmpty() ? ThemesFolder(RunningProgramFolder()) : themes);
    }
    ActivateKeyInputChannel();
    btnSnapToModel->setChecked(true);
    btnSnapToDXF->setChecked(true);
    // setChecked fires toggled only on a change, so these calls switch the binders on also when
    // the toggles were already checked.
    SetSnapBinder(btnSnapToModel);
    SetSnapBinder(btnSnapToDXF);
}

bool TEditorForm::LoadRibbonStyle(const QString& themesDir)
{
    // Needs the file Obsidian.qss in that folder; without it the ribbon keeps its style and false
    // comes back.
    QFile file(themesDir + QStringLiteral("/Obsidian.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    FRibbon->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

void TEditorForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry URLs are accepted.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TEditorForm::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    const QList<QUrl> urls = event->mimeData()->urls();
    // Exactly one local file is opened; anything else is accepted and ignored.
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return;
    const QString fileName = urls.front().toLocalFile();
    if (fileName.isEmpty())
        return;
    // The editor is called before the project manager opens the file.
    if (TModelEditorBase* editor = ModelEditor())
        editor->FixEditedData();
    if (const TRef<IPlateApplication> app = Application())
        if (const TRef<IProjectManager> manager = app->GetProjectManager())
            manager->OpenProjectAs(fileName);
}

void TEditorForm::closeEvent(QCloseEvent* event)
{
    const TRef<IPlateApplication> app = Application();
    const TRef<IProjectManager> manager = app ? app->GetProjectManager() : nullptr;
    // The close stops when QuerySaveProject answers false; without an application or a manager the
    // window closes.
    if (manager && !manager->QuerySaveProject()) {
        event->ignore();
        return;
    }
    event->accept();
}

// ---------------------------------------------------------------- clipboard picture

void TEditorForm::actScreenShotExecute()
{
    const TRef<ITaluvoProject> project = Project();
    IPlateScene* scene = MainScene();
    // Without a working folder there is no place for the picture.
    if (!project || !scene || project->GetTempDir().isEmpty())
        return;
    // The wait cursor is restored at the end, also when a step inside raises.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // GetTempDir is joined with no separator, so its text must end in one.
        const QString fileName = project->GetTempDir() + QStringLiteral("TmpImage.bmp");
        if (const TRef<IBasePainter> painter = scene->GetGraph())
            painter->SetBufferViewport(0, 0, pnlImage->width(), pnlImage->height());
        scene->ReBuildAndRender();
        scene->SaveToFile(fileName);
        const QImage image(fileName, "BMP");
        if (!image.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            QImageWriter writer(&buffer, "png");
            // PNG with compression 5; both the PNG bytes and the image go into one clipboard
            // object.
            writer.setCompression(5);
            writer.write(image);
            auto* data = new QMimeData;
            data->setData(QStringLiteral("image/png"), png);
            data->setImageData(image);
            // The clipboard is cleared first and then takes ownership of the new data.
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setMimeData(data);
        }
    } catch (...) {
        // A picture that cannot be made leaves the clipboard as it was.
    }
    // Outside the try, so the plan's viewport is set again with the y axis growing upwards whether
    // or not the picture was made.
    scene->SetViewPort(FImagePaintControl, 0, pnlImage->height() - 1, pnlImage->width() - 1, 0);
    QApplication::restoreOverrideCursor();
}
