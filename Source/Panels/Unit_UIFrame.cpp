/*
 * Builds the property panels of the frame TfrmUIComp, one hidden child widget per edited kind of
 * object (borehole, plate, loads, piles, jet columns), plus result panels, a model tree and small
 * coordinate-entry panels. Each Build* method makes its panel with the anonymous helpers, which
 * name every control, stack it into the panel's layout and hand it back through a member or an
 * out-parameter. The constructor runs every builder once and records the panels it lists in
 * FPanels as guarded pointers. TakeBackPanels returns those panels to the frame when they have
 * been moved elsewhere. CaptionOf relies on the caption-to-control buddy links that MakeEdit and
 * MakeCombo set.
 */
#include "Source/Panels/Unit_UIFrame.h"

#include "Source/Shell/uPaintControl.h"

#include "Common/Controls/KVGridUnit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// Makes a T under parent and sets its object name from a Latin-1 name, so each control built here
// carries the same name as the member it is stored in.
template <class T> T* Named(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A top-level panel of the frame: hidden, with its title on top.
QWidget* MakePanel(QWidget* frame, const char* name, const char* title)
{
    auto* panel = Named<QWidget>(frame, name);
    panel->hide();
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* caption = Named<QLabel>(panel, "lblTitle");
    caption->setText(QString::fromUtf8(title));
    // Copies the label's own font and changes only its weight, so the title keeps the inherited
    // family and size.
    QFont font = caption->font();
    font.setBold(true);
    caption->setFont(font);
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption);
    return panel;
}

// Adds a titled group with a form layout at the bottom of the panel, so groups stack in the order
// they are made. The panel's layout must be a QVBoxLayout, as MakePanel creates it; the
// static_cast does not check this.
QGroupBox* MakeGroup(QWidget* panel, const char* title)
{
    auto* group = new QGroupBox(QString::fromUtf8(title), panel);
    group->setLayout(new QFormLayout);
    static_cast<QVBoxLayout*>(panel->layout())->addWidget(group);
    return group;
}

// A captioned edit in a group; the caption label is the edit's buddy.
QLineEdit* MakeEdit(QGroupBox* group, const char* name, const char* caption, const char* hint, bool readOnly = false)
{
    auto* edit = Named<QLineEdit>(group, name);
    auto* label = new QLabel(QString::fromUtf8(caption), group);
    // This buddy link is what CaptionOf searches for to find an edit's caption.
    label->setBuddy(edit);
    // A null hint leaves the edit without a tooltip, as for the plate area edit.
    if (hint)
        edit->setToolTip(QString::fromUtf8(hint));
    // Read-only edits show values the user does not type, such as the plate area and the totals.
    edit->setReadOnly(readOnly);
    static_cast<QFormLayout*>(group->layout())->addRow(label, edit);
    return edit;
}

// Appends a button to the panel's vertical layout; each builder calls it last, so the delete
// button sits under the groups and grids.
QPushButton* MakeDeleteButton(QWidget* panel, const char* name, const char* caption)
{
    auto* button = Named<QPushButton>(panel, name);
    button->setText(QString::fromUtf8(caption));
    static_cast<QVBoxLayout*>(panel->layout())->addWidget(button);
    return button;
}

TKVGrid* MakeGrid(QWidget* parent, const char* name)
{
    auto* grid = Named<TKVGrid>(parent, name);
    // A floor of 120 px keeps a few grid rows visible when a panel's spare height is shared.
    grid->setMinimumHeight(120);
    return grid;
}

QToolButton* MakeSpeedButton(QWidget* parent, QHBoxLayout* row, const char* name, const char* text, const char* hint)
{
    // A flat (auto-raised) tool button appended to the given row layout; the row must already
    // belong to a layout or widget for the button to be shown in place.
    auto* button = Named<QToolButton>(parent, name);
    button->setText(QString::fromUtf8(text));
    button->setToolTip(QString::fromUtf8(hint));
    button->setAutoRaise(true);
    row->addWidget(button);
    return button;
}

// A page of the borehole tables: three speed buttons over its grid.
QWidget* MakeLayerPage(TKVGrid*& grid, const char* gridName, QToolButton*& del, const char* delName, QToolButton*& add,
                       const char* addName, QToolButton*& insert, const char* insertName)
{
    // The page is made without a parent; QTabWidget::addTab takes ownership of it. The three
    // button pointers and the grid are returned through the reference parameters.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* buttons = new QHBoxLayout;
    del = MakeSpeedButton(page, buttons, delName, "−", "Удалить слой");
    add = MakeSpeedButton(page, buttons, addName, "+", "Добавить слой в конец списка");
    insert = MakeSpeedButton(page, buttons, insertName, "⤓", "Вставить слой в текущей позиции");
    // The stretch after the buttons keeps them packed at the row's left end.
    buttons->addStretch();
    layout->addLayout(buttons);
    grid = MakeGrid(page, gridName);
    layout->addWidget(grid, 1);
    return page;
}

// A caption over a display of an entry panel; the display is a label that
// shows the typed or current value.
void AddEntryRow(QWidget* panel, QLabel*& caption, const char* captionName, const char* text, QLabel*& display,
                 const char* displayName)
{
    // Uses the panel's layout through QWidget::layout(), so any layout works here; caption and
    // display are added one under the other.
    caption = Named<QLabel>(panel, captionName);
    caption->setText(QString::fromUtf8(text));
    display = Named<QLabel>(panel, displayName);
    // A sunken panel frame with the Base background makes the display label look like an edit box
    // while staying a plain label.
    display->setFrameShape(QFrame::Panel);
    display->setFrameShadow(QFrame::Sunken);
    display->setAutoFillBackground(true);
    display->setBackgroundRole(QPalette::Base);
    // One text line plus 6 px of frame room; with a 16 px font the display is at least 22 px tall.
    display->setMinimumHeight(display->fontMetrics().height() + 6);
    // A fixed width makes every entry panel the same width after adjustSize, whatever text the
    // display shows.
    display->setFixedWidth(220);
    panel->layout()->addWidget(caption);
    panel->layout()->addWidget(display);
}

QWidget* MakeEntryPanel(QWidget* frame, const char* name)
{
    // Unlike MakePanel, an entry panel has no title and tighter spacing; it fills its own
    // background so it stays opaque wherever it is shown.
    auto* panel = Named<QWidget>(frame, name);
    panel->hide();
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    return panel;
}

TPaintControl* FillWithPaintControl(QWidget* panel)
{
    // Gives the panel a margin-free layout holding one TPaintControl that fills it. The panel must
    // have no layout yet, because Qt does not install a second layout on a widget that already has
    // one.
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* control = new TPaintControl(panel);
    layout->addWidget(control);
    return control;
}

// A captioned combo box in a group; the caption label is its buddy.
QComboBox* MakeCombo(QGroupBox* group, const char* name, const char* caption, const char* hint,
                     std::initializer_list<const char*> items)
{
    auto* combo = Named<QComboBox>(group, name);
    // Items are added in order, so item k of the list is combo index k.
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
    auto* label = new QLabel(QString::fromUtf8(caption), group);
    label->setBuddy(combo);
    if (hint)
        combo->setToolTip(QString::fromUtf8(hint));
    static_cast<QFormLayout*>(group->layout())->addRow(label, combo);
    return combo;
}

// A group holding one grid that takes the panel's spare height.
TKVGrid* MakeGridGroup(QWidget* panel, const char* title, const char* name)
{
    auto* group = new QGroupBox(QString::fromUtf8(title), panel);
    // The group has a plain vertical layout, not a form, so the grid is its only content and the
    // grid's parent widget is the group box. BuildJetFieldPanels depends on this to add a button
    // under a grid.
    auto* layout = new QVBoxLayout(group);
    TKVGrid* grid = MakeGrid(group, name);
    layout->addWidget(grid);
    // Stretch 1 lets the grid's group take the panel's spare height; two such groups in one panel
    // share it equally.
    static_cast<QVBoxLayout*>(panel->layout())->addWidget(group, 1);
    return grid;
}

// The pile section edits shared by both pile panels.
void AddPileSectionEdits(QGroupBox* group, QComboBox*& section, const char* sectionName, QLineEdit*& d,
                         const char* dName, QLineEdit*& e, const char* eName)
{
    // Both pile panels use the same item order, circle at index 0 and square at index 1, so one
    // section index means the same shape in both.
    section = MakeCombo(group, sectionName, "Форма сечения", "Форма сечения сваи", {"Круг", "Квадрат"});
    d = MakeEdit(group, dName, "Диаметр, мм", "Диаметр сваи, мм");
    e = MakeEdit(group, eName, "Модуль упругости, МПа", "Модуль упругости сваи, МПа");
}

} // namespace

TfrmUIComp::TfrmUIComp()
{
    setObjectName(QStringLiteral("frmUIComp"));
    // Every builder runs exactly once here, and each stores its controls in members, so none of
    // those members is null after construction.
    BuildBoreHolePanel();
    BuildPlatePanel();
    BuildPointLoadPanel();
    BuildLineLoadPanel();
    BuildAreaLoadPanel();
    BuildResDiagramsPanel();
    BuildModelTreePanel();
    BuildEntryPanels();
    BuildResReportPanel();
    BuildPileFieldPanels();
    BuildJetFieldPanels();
    // splResReport is a QSplitter and needs the cast because the braced list must have one element
    // type, QWidget*.
    for (QWidget* panel :
         {pnlBoreHole, pnlPlate, pnlLoad, pnlLineLoad, pnlPlgnLoad, pnlResDiagrams, pnlModelTree, pnlMeasure, pnlShift,
          pnlScaleNew, pnlRotNew, static_cast<QWidget*>(splResReport), pnlPiles, pnlIrrPile})
        FPanels.emplace_back(panel);
}

void TfrmUIComp::TakeBackPanels()
{
    // Null entries (panels already destroyed) are skipped, and panels still parented to the frame
    // are left as they are, visibility included.
    for (const QPointer<QWidget>& panel : FPanels)
        if (panel && panel->parentWidget() != this) {
            // The panel is hidden before it is reparented, so it returns to the frame in the
            // hidden state the builders give it.
            panel->hide();
            panel->setParent(this);
        }
}

TfrmUIComp::~TfrmUIComp() = default;

QLabel* TfrmUIComp::CaptionOf(const QWidget* control)
{
    // A null control or one without a parent widget has no caption to look up.
    if (!control || !control->parentWidget())
        return nullptr;
    // findChildren searches the parent's whole subtree, not only direct children. For an edit or
    // combo made by MakeEdit or MakeCombo, the caption is a sibling under the same group. The
    // entry-panel displays and speed buttons have no buddy label, so for them the result is
    // nullptr.
    for (QLabel* label : control->parentWidget()->findChildren<QLabel*>())
        if (label->buddy() == control)
            return label;
    return nullptr;
}

void TfrmUIComp::BuildBoreHolePanel()
{
    pnlBoreHole = MakePanel(this, "pnlBoreHole", "Скважина");
    auto* layout = static_cast<QVBoxLayout*>(pnlBoreHole->layout());
    // The borehole drawing area and the tab widget below it both get stretch 1, so they split the
    // panel's spare height equally; each keeps its own minimum height.
    pnlHoleDraw = Named<QWidget>(pnlBoreHole, "pnlHoleDraw");
    pnlHoleDraw->setMinimumHeight(160);
    FHolePaintControl = FillWithPaintControl(pnlHoleDraw);
    layout->addWidget(pnlHoleDraw, 1);

    pgcBoreHoleData = Named<QTabWidget>(pnlBoreHole, "pgcBoreHoleData");
    // The first tab holds the soil layers and the second the groundwater layers. Each page has its
    // own delete, add and insert buttons over its grid.
    pgcBoreHoleData->addTab(MakeLayerPage(drwgrdHoleSoils, "drwgrdHoleSoils", btnHoleSoilDel, "btnHoleSoilDel",
                                          btnHoleSoilAdd, "btnHoleSoilAdd", btnHoleSoilInsert, "btnHoleSoilInsert"),
                            QStringLiteral("Грунты"));
    pgcBoreHoleData->addTab(MakeLayerPage(drwgrdHoleWater, "drwgrdHoleWater", btnHoleWaterDel, "btnHoleWaterDel",
                                          btnHoleWaterAdd, "btnHoleWaterAdd", btnHoleWaterIns, "btnHoleWaterIns"),
                            QStringLiteral("Грунтовые воды"));
    layout->addWidget(pgcBoreHoleData, 1);

    // The group and the delete button are added after the tabs, so they sit below them at their
    // natural heights.
    QGroupBox* common = MakeGroup(pnlBoreHole, "Общие");
    edtHoleX = MakeEdit(common, "edtHoleX", "x, м", "х - координата устья скважины");
    edtHoleY = MakeEdit(common, "edtHoleY", "y, м", "y - координата устья скважины");
    edtHoleZ = MakeEdit(common, "edtHoleZ", "Отметка устья, м", "Отметка устья скважины");
    edtHoleCaption = MakeEdit(common, "edtHoleCaption", "Наименование", "Наименование скважины");
    btnHoleDel = MakeDeleteButton(pnlBoreHole, "btnHoleDel", "Удалить скважину");
}

void TfrmUIComp::BuildPlatePanel()
{
    pnlPlate = MakePanel(this, "pnlPlate", "Плита");
    QGroupBox* common = MakeGroup(pnlPlate, "Общие");
    edtPlateCaption = MakeEdit(common, "edtPlateCaption", "Наименование", "Наименование плиты");
    edtPlateDepth = MakeEdit(common, "edtPlateDepth", "Отметка подошвы, м", "Отметка подошвы плиты");
    edtPlateLoading =
        MakeEdit(common, "edtPlateLoading", "Давление на плиту, кПа", "Величина равномерного давления на плиту");
    // The area edit has no hint and is read-only; the total-load edit that follows is read-only as
    // well.
    edtPlateArea = MakeEdit(common, "edtPlateArea", "Площадь плиты, м²", nullptr, true);
    edtTotalPlateLoad = MakeEdit(common, "edtTotalPlateLoad", "Нагрузка от давления, МН",
                                 "Величина суммарной нагрузки от давления", true);
    QGroupBox* stiffness = MakeGroup(pnlPlate, "Жесткость плиты");
    edtPlateE = MakeEdit(stiffness, "edtPlateE", "Модуль упругости, МПа", "Модуль упругости плиты, МПа");
    edtPlate_v = MakeEdit(stiffness, "edtPlate_v", "Коэффициент Пуассона", "Коэффициент Пуассона плиты");
    edtPlateH = MakeEdit(stiffness, "edtPlateH", "Толщина плиты, мм", nullptr);
    // The vertex grid's group takes stretch 1, so extra height goes to the vertex list and not to
    // the edits above it.
    auto* vertices = new QGroupBox(QStringLiteral("Координаты вершин"), pnlPlate);
    auto* verticesLayout = new QVBoxLayout(vertices);
    drwgrdPlatePnts = MakeGrid(vertices, "drwgrdPlatePnts");
    verticesLayout->addWidget(drwgrdPlatePnts);
    static_cast<QVBoxLayout*>(pnlPlate->layout())->addWidget(vertices, 1);
    btnPlateDel = MakeDeleteButton(pnlPlate, "btnPlateDel", "Удалить плиту");
}

void TfrmUIComp::BuildPointLoadPanel()
{
    pnlLoad = MakePanel(this, "pnlLoad", "Усилие в точке");
    QGroupBox* coords = MakeGroup(pnlLoad, "Координаты");
    edtLoadX = MakeEdit(coords, "edtLoadX", "x, м", "x-координата точки приложения усилия, м");
    edtLoadY = MakeEdit(coords, "edtLoadY", "y, м", "y-координата точки приложения усилия, м");
    QGroupBox* params = MakeGroup(pnlLoad, "Параметры");
    edtLoadValue = MakeEdit(params, "edtLoadValue", "Сила Fz, кН", "Вертикильная составляющая силы, кН");
    edtLoadMx = MakeEdit(params, "edtLoadMx", "Момент Mx, кН м", "Величина момента относительно оси х, кН м");
    edtLoadMy = MakeEdit(params, "edtLoadMy", "Момент My, кН м", "Величина момента относительно оси y, кН м");
    // This panel has no grid to soak up height, so the stretch pushes the delete button to the
    // panel's bottom.
    static_cast<QVBoxLayout*>(pnlLoad->layout())->addStretch();
    btnPntLoadDel = MakeDeleteButton(pnlLoad, "btnPntLoadDel", "Удалить усилие");
}

void TfrmUIComp::BuildLineLoadPanel()
{
    pnlLineLoad = MakePanel(this, "pnlLineLoad", "Усилие на линию");
    QGroupBox* coords = MakeGroup(pnlLineLoad, "Координаты");
    edtLineLoadX1 = MakeEdit(coords, "edtLineLoadX1", "x1, м", "х - координата первой точки");
    edtLineLoadY1 = MakeEdit(coords, "edtLineLoadY1", "y1, м", "y - координата первой точки");
    edtLineLoadX2 = MakeEdit(coords, "edtLineLoadX2", "x2, м", "х - координата второй точки");
    edtLineLoadY2 = MakeEdit(coords, "edtLineLoadY2", "y2, м", "y - координата второй точки");
    QGroupBox* params = MakeGroup(pnlLineLoad, "Параметры");
    edtLineLoadF1 = MakeEdit(params, "edtLineLoadF1", "q1, кН/м", "Величина распределенной нагрузки в первой точке");
    edtLineLoadF2 = MakeEdit(params, "edtLineLoadF2", "q2, кН/м", "Величина распределенной нагрузки во второй точке");
    // As on the point-load panel, the stretch keeps the delete button at the bottom.
    static_cast<QVBoxLayout*>(pnlLineLoad->layout())->addStretch();
    btnLineLoadDel = MakeDeleteButton(pnlLineLoad, "btnLineLoadDel", "Удалить усилие");
}

void TfrmUIComp::BuildAreaLoadPanel()
{
    pnlPlgnLoad = MakePanel(this, "pnlPlgnLoad", "Нагрузка на область");
    QGroupBox* params = MakeGroup(pnlPlgnLoad, "Параметры");
    edtPlgnLoading = MakeEdit(params, "edtPlgnLoading", "Давление, кПа", "Величина равномерной нагрузки на область");
    // The vertex grid takes the spare height, as on the plate panel.
    auto* vertices = new QGroupBox(QStringLiteral("Координаты вершин"), pnlPlgnLoad);
    auto* verticesLayout = new QVBoxLayout(vertices);
    drwgrdPlgnLoadPnts = MakeGrid(vertices, "drwgrdPlgnLoadPnts");
    verticesLayout->addWidget(drwgrdPlgnLoadPnts);
    static_cast<QVBoxLayout*>(pnlPlgnLoad->layout())->addWidget(vertices, 1);
    btnPlgnLoadDel = MakeDeleteButton(pnlPlgnLoad, "btnPlgnLoadDel", "Удалить нагрузку");
}

void TfrmUIComp::BuildEntryPanels()
{
    // Each entry panel holds caption-over-display rows; the scale and rotation panels have two
    // rows each. The displays, such as pnlShiftDXDY, are QLabel objects despite their names.
    pnlMeasure = MakeEntryPanel(this, "pnlMeasure");
    AddEntryRow(pnlMeasure, lblMeasure, "lblMeasure", "Координаты точки (x; y), м", edtMeasure, "edtMeasure");
    pnlShift = MakeEntryPanel(this, "pnlShift");
    AddEntryRow(pnlShift, lblShift, "lblShift", "Величины смещений (dx; dy), м", pnlShiftDXDY, "pnlShiftDXDY");
    pnlScaleNew = MakeEntryPanel(this, "pnlScaleNew");
    AddEntryRow(pnlScaleNew, lblScalePnt, "lblScalePnt", "Координаты отсчетной точки (x; y), м", pnlScalePnt,
                "pnlScalePnt");
    AddEntryRow(pnlScaleNew, lblScaleVal, "lblScaleVal", "Масштаб", pnlScaleVal, "pnlScaleVal");
    pnlRotNew = MakeEntryPanel(this, "pnlRotNew");
    AddEntryRow(pnlRotNew, lblRotXY, "lblRotXY", "Координаты центра вращения (x; y), м", pnlRotXY, "pnlRotXY");
    AddEntryRow(pnlRotNew, lblRotAngle, "lblRotAngle", "Угол поворота, град.", pnlRotAngleNew, "pnlRotAngleNew");
    // Sizes each entry panel to its contents' size hint, which the fixed display width makes the
    // same for every row.
    for (QWidget* panel : {pnlMeasure, pnlShift, pnlScaleNew, pnlRotNew})
        panel->adjustSize();
}

void TfrmUIComp::BuildResReportPanel()
{
    splResReport = Named<QSplitter>(this, "splResReport");
    // A vertical splitter with the read-only report on top and an empty widget below it.
    splResReport->setOrientation(Qt::Vertical);
    splResReport->hide();
    redtResReport = Named<QTextEdit>(splResReport, "redtResReport");
    redtResReport->setReadOnly(true);
    // A tab stop is four widths of the digit zero in the report's font, so tab-aligned columns
    // line up with numbers.
    redtResReport->setTabStopDistance(redtResReport->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 4);
    splResReport->addWidget(redtResReport);
    splResReport->addWidget(new QWidget(splResReport));
    // Stretch factors of 3 and 1 share extra height 3:1; with 400 px to spare, the report gets 300
    // and the empty pane 100.
    splResReport->setStretchFactor(0, 3);
    splResReport->setStretchFactor(1, 1);
}

void TfrmUIComp::BuildResDiagramsPanel()
{
    pnlResDiagrams = Named<QWidget>(this, "pnlResDiagrams");
    pnlResDiagrams->hide();
    auto* layout = new QVBoxLayout(pnlResDiagrams);
    layout->setContentsMargins(4, 4, 4, 4);
    pnlResDiagramsTitle = Named<QLabel>(pnlResDiagrams, "pnlResDiagramsTitle");
    // Word wrap lets a long title grow downward instead of widening the panel.
    pnlResDiagramsTitle->setWordWrap(true);
    layout->addWidget(pnlResDiagramsTitle);
    pnlResDiagramsInstr = Named<QWidget>(pnlResDiagrams, "pnlResDiagramsInstr");
    auto* buttons = new QHBoxLayout(pnlResDiagramsInstr);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Captures the instrument row and its layout by reference, so each button is appended there in
    // call order and made checkable. Nothing here makes the buttons exclusive, so several can be
    // checked at once.
    const auto button = [&](const char* name, const char* text, const char* hint) {
        QToolButton* b = MakeSpeedButton(pnlResDiagramsInstr, buttons, name, text, hint);
        b->setCheckable(true);
        return b;
    };
    btnSzp = button("btnSzp", "σzp", "Напряжение от приложенной нагрузки, кПа");
    btnSzg = button("btnSzg", "σzg", "Напряжение от веса грунта, кПа");
    btnKSzg = button("btnKSzg", "kσzg", "Напряжение от веса грунта, умноженное на коэффициент k, кПа");
    btnSzgamma = button("btnSzgamma", "σzγ", "Напряжение от собственного веса вынутого в котловане грунта, МПа");
    btnSV = button("btnSV", "V", "Скорость роста осадки, см/м");
    btnS = button("btnS", "S", "Суммарная осадка, см");
    btnDefModEff = button("btnDefModEff", "E", "Эффективный модуль деформации, МПа");
    btnSzgSat = button("btnSzgSat", "σ'zg", "Напряжение от веса грунта (без взвешивания), кПа");
    btnSzgWater = button("btnSzgWater", "σw", "Взвешивающее напряжение, кПа");
    // The stretch keeps the nine diagram buttons packed to the left.
    buttons->addStretch();
    layout->addWidget(pnlResDiagramsInstr);
    pnlResDiagramsPaint = Named<QWidget>(pnlResDiagrams, "pnlResDiagramsPaint");
    pnlResDiagramsPaint->setMinimumHeight(200);
    FDiagrammPaintControl = FillWithPaintControl(pnlResDiagramsPaint);
    // The paint area alone takes stretch 1; the title, button row and point report keep their own
    // heights.
    layout->addWidget(pnlResDiagramsPaint, 1);
    redtPntRep = Named<QTextEdit>(pnlResDiagrams, "redtPntRep");
    redtPntRep->setReadOnly(true);
    // Two tabs between a caption and its value keep the value on its line.
    redtPntRep->setTabStopDistance(12);
    // Four text lines plus 12 px of frame margin; with a 16 px line the point report is 76 px
    // tall.
    redtPntRep->setFixedHeight(redtPntRep->fontMetrics().height() * 4 + 12);
    layout->addWidget(redtPntRep);
}

// A read-only tree with check boxes and no icons that keeps showing its
// selection while another control has the focus.
void TfrmUIComp::BuildModelTreePanel()
{
    pnlModelTree = Named<QWidget>(this, "pnlModelTree");
    pnlModelTree->hide();
    auto* layout = new QVBoxLayout(pnlModelTree);
    layout->setContentsMargins(0, 0, 0, 0);
    tvModel = Named<QTreeWidget>(pnlModelTree, "tvModel");
    tvModel->setHeaderHidden(true);
    tvModel->setColumnCount(1);
    // No edit triggers keeps item texts read-only. Extended selection lets Ctrl and Shift pick
    // several items, and drag and drop is off, so the user cannot reorder the tree.
    tvModel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvModel->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvModel->setDragDropMode(QAbstractItemView::NoDragDrop);
    tvModel->setRootIsDecorated(true);
    tvModel->setIndentation(19);
    tvModel->setFrameShape(QFrame::NoFrame);
    QPalette palette = tvModel->palette();
    palette.setColor(QPalette::Base, QColor(250, 250, 250));
    // Copies the active highlight colours into the inactive group, so a selected item looks the
    // same with or without focus.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    tvModel->setPalette(palette);
    layout->addWidget(tvModel, 1);
}

void TfrmUIComp::BuildPileFieldPanels()
{
    pnlPiles = MakePanel(this, "pnlPiles", "Сваи (регулярная схема)");
    QGroupBox* scheme = MakeGroup(pnlPiles, "Параметры схемы установки");
    // Scheme index 0 is square, 1 is triangle and 2 is rectangle, in this item order.
    cbbPilesScheme = MakeCombo(scheme, "cbbPilesScheme", "Схема установки", "Схема установки свай",
                               {"Квадрат", "Треугольник", "Прямоугольник"});
    // By their captions, edtPilesStep holds step 1 and edtPileStep1 holds step 2.
    edtPilesStep = MakeEdit(scheme, "edtPilesStep", "Шаг 1, м", "Шаг установки сваи вдоль первого направления");
    edtPileStep1 = MakeEdit(scheme, "edtPileStep1", "Шаг 2, м", "Шаг установки сваи вдоль второго направления");
    edtPilesX0 = MakeEdit(scheme, "edtPilesX0", "X0 ЛСК, м", "X координата начала локальной системы координат, м");
    edtPilesY0 = MakeEdit(scheme, "edtPilesY0", "Y0 ЛСК, м", "Y координата начала локальной системы координат, м");
    edtPilesAngle =
        MakeEdit(scheme, "edtPilesAngle", "Угол поворота ЛСК, º", "Угол поворота локальной системы координат, º");
    QGroupBox* pile = MakeGroup(pnlPiles, "Параметры сваи");
    edtPilesDepth = MakeEdit(pile, "edtPilesDepth", "Отметка верха, м", "Отметка верха сваи");
    edtPilesLength = MakeEdit(pile, "edtPilesLength", "Длина, м", "Длина сваи");
    AddPileSectionEdits(pile, cbbPilesSection, "cbbPilesSection", edtPilesD, "edtPilesD", edtPilesE, "edtPilesE");
    QGroupBox* common = MakeGroup(pnlPiles, "Общие");
    edtRegPilesName = MakeEdit(common, "edtRegPilesName", "Наименование", "Наименование");
    // The column count is read-only, like the other computed values.
    edtPilesCount = MakeEdit(common, "edtPilesCount", "Количество колонн", "Количество колонн ", true);
    // The coordinates grid's group takes the spare height, above the delete button.
    drwgrdPilesCoords = MakeGridGroup(pnlPiles, "Координаты вершин", "drwgrdPilesCoords");
    btnPilesDel = MakeDeleteButton(pnlPiles, "btnPilesDel", "Удалить");

    pnlIrrPile = MakePanel(this, "pnlIrrPile", "Cваи (нерегулярная схема)");
    QGroupBox* irrCommon = MakeGroup(pnlIrrPile, "Общие");
    edtIrrPilesName = MakeEdit(irrCommon, "edtIrrPilesName", "Наименование", "Наименование");
    edtIrrPileCount = MakeEdit(irrCommon, "edtIrrPileCount", "Количество колонн", "Количество колонн ", true);
    QGroupBox* irrPile = MakeGroup(pnlIrrPile, "Параметры сваи");
    edtIrrPileDepth = MakeEdit(irrPile, "edtIrrPileDepth", "Отметка верха, м", "Отметка верха сваи");
    edtIrrPileLength = MakeEdit(irrPile, "edtIrrPileLength", "Длина, м", "Длина сваи");
    AddPileSectionEdits(irrPile, cbbIrrPilesSection, "cbbIrrPilesSection", edtIrrPileD, "edtIrrPileD", edtIrrPileE,
                        "edtIrrPileE");
    auto* tools = new QHBoxLayout;
    // A checkable tool button, so it stays down while the edit mode it toggles is on.
    btnEditIrregPileField = MakeSpeedButton(pnlIrrPile, tools, "btnEditIrregPileField", "✎",
                                            "Режим редактирования положения и состава колонн");
    btnEditIrregPileField->setCheckable(true);
    tools->addStretch();
    static_cast<QVBoxLayout*>(pnlIrrPile->layout())->addLayout(tools);
    drwgrdIrrPileCoords = MakeGridGroup(pnlIrrPile, "Координаты колонн", "drwgrdIrrPileCoords");
    btnIrrPileFieldDel = MakeDeleteButton(pnlIrrPile, "btnIrrPileFieldDel", "Удалить");
    // Adds the tooltip that MakeDeleteButton does not set.
    btnIrrPileFieldDel->setToolTip(QStringLiteral("Удаление поля Jet"));
}

void TfrmUIComp::BuildJetFieldPanels()
{
    // Both jet panels are built here, but neither is in the constructor's FPanels list, so
    // TakeBackPanels never moves them.
    pnlJet = MakePanel(this, "pnlJet", "Грунтоцементные сваи (регулярная схема)");
    QGroupBox* common = MakeGroup(pnlJet, "Общие");
    edtRegJetName = MakeEdit(common, "edtRegJetName", "Наименование", "Наименование");
    edtJetCount = MakeEdit(common, "edtJetCount", "Количество колонн", "Количество колонн ", true);
    QGroupBox* columns = MakeGroup(pnlJet, "Параметры колонн");
    edtJetDepth = MakeEdit(columns, "edtJetDepth", "Отметка верха, м", "Отметка верха сваи");
    edtJetLength = MakeEdit(columns, "edtJetLength", "Длина, м", "Длина сваи");
    QGroupBox* scheme = MakeGroup(pnlJet, "Параметры схемы установки");
    // No hint is passed, so this combo has no tooltip, unlike the pile scheme combo.
    cbbJetScheme =
        MakeCombo(scheme, "cbbJetScheme", "Схема установки", nullptr, {"Квадрат", "Треугольник", "Прямоугольник"});
    edtJetStep = MakeEdit(scheme, "edtJetStep", "Шаг1, м", "Шаг установки сваи");
    edtJetStep1 = MakeEdit(scheme, "edtJetStep1", "Шаг 2, м", "Шаг установки сваи вдоль второго направления");
    edtJetX0 = MakeEdit(scheme, "edtJetX0", "X0 ЛСК, м", "X координата начала локальной системы координат, м");
    edtJetY0 = MakeEdit(scheme, "edtJetY0", "Y0 ЛСК, м", "Y координата начала локальной системы координат, м");
    edtJetAngle =
        MakeEdit(scheme, "edtJetAngle", "Угол поворота ЛСК, º", "Угол поворота локальной системы координат, º");
    drwgrdJetCoords = MakeGridGroup(pnlJet, "Координаты вершин", "drwgrdJetCoords");
    // The coordinates and layer grids each get stretch 1, so they share the panel's spare height
    // equally.
    drwgrdJetLayers = MakeGridGroup(pnlJet, "Характеристики в слоях", "drwgrdJetLayers");
    // The button is parented to the layers grid's group box, which MakeGridGroup made, and added
    // under the grid in that group's layout.
    btnJetFieldCloneLayerData = Named<QPushButton>(drwgrdJetLayers->parentWidget(), "btnJetFieldCloneLayerData");
    btnJetFieldCloneLayerData->setText(QStringLiteral("Единые параметры"));
    btnJetFieldCloneLayerData->setToolTip(QStringLiteral("Применить характеристики ко всем слоям"));
    drwgrdJetLayers->parentWidget()->layout()->addWidget(btnJetFieldCloneLayerData);
    btnJetFieldDel = MakeDeleteButton(pnlJet, "btnJetFieldDel", "Удалить");

    pnlIrrJet = MakePanel(this, "pnlIrrJet", "Грунтоцементные сваи (нерегулярная схема)");
    QGroupBox* irrCommon = MakeGroup(pnlIrrJet, "Общие");
    edtIrrJetName = MakeEdit(irrCommon, "edtIrrJetName", "Наименование", "Наименование");
    edtIrrJetCount = MakeEdit(irrCommon, "edtIrrJetCount", "Количество колонн", "Количество колонн ", true);
    QGroupBox* irrColumns = MakeGroup(pnlIrrJet, "Параметры колонн");
    edtIrrJetDepth = MakeEdit(irrColumns, "edtIrrJetDepth", "Отметка верха, м", "Отметка верха сваи");
    edtIrrJetLength = MakeEdit(irrColumns, "edtIrrJetLength", "Длина, м", "Длина сваи");
    auto* tools = new QHBoxLayout;
    btnEditIrregJetField = MakeSpeedButton(pnlIrrJet, tools, "btnEditIrregJetField", "✎",
                                           "Режим редактирования положения и состава колонн");
    btnEditIrregJetField->setCheckable(true);
    tools->addStretch();
    static_cast<QVBoxLayout*>(pnlIrrJet->layout())->addLayout(tools);
    drwgrdIrrJetCoords = MakeGridGroup(pnlIrrJet, "Координаты колонн", "drwgrdIrrJetCoords");
    drwgrdIrrJetLayers = MakeGridGroup(pnlIrrJet, "Характеристики в слоях", "drwgrdIrrJetLayers");
    // As on the regular jet panel, the button goes into the group box that holds the irregular
    // layers grid.
    btnIrrJetFieldCloneLayerData =
        Named<QPushButton>(drwgrdIrrJetLayers->parentWidget(), "btnIrrJetFieldCloneLayerData");
    btnIrrJetFieldCloneLayerData->setText(QStringLiteral("Единые параметры"));
    btnIrrJetFieldCloneLayerData->setToolTip(QStringLiteral("Применить текущие характеристики ко всем слоям"));
    drwgrdIrrJetLayers->parentWidget()->layout()->addWidget(btnIrrJetFieldCloneLayerData);
    btnIrrJetFieldDel = MakeDeleteButton(pnlIrrJet, "btnIrrJetFieldDel", "Удалить");
    // Adds the tooltip that MakeDeleteButton does not set.
    btnIrrJetFieldDel->setToolTip(QStringLiteral("Удаление поля Jet"));
}
