/*
 * Runs the floating soils window: a grid of the project's soils fed by a geology adapter, a panel
 * drawing the current soil's hatch, and two radio groups choosing the weight units and how the
 * saturated weight is given. The window registers itself as the single instance; the controller
 * picks it up through Instance, hands it the context pack and a close hook, shows it on Activate
 * and closes it on DeActivate. A user's close is routed through that hook, which asks the
 * controller to quit over the bus, and the window closes only once the controller has allowed it.
 * Every user handler runs inside Guarded, and soil changes from the buttons refresh the grid and
 * sample afterwards.
 */
#include "Source/Panels/Unit_SoilsForm.h"

#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Panels/Unit_GeologyAdapter.h"
#include "Source/Shell/Unit_AppInterfaces.h"
#include "Source/Shell/Unit_Containers.h"

#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include "Common/Controls/KVGridUnit.h"
#include "Common/Controls/Unit_InputController_Grids.h"
#include "Common/Geometry/Classes.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// Set by the constructor and cleared by the destructor only while it still names that window.
TfrmSoils* GInstance = nullptr;

const char* const NewSoilName = "Грунт";
const char* const CreateSoilCaption = "Создание грунта";
const char* const RefBookCaption = "Изменение характеристик грунтов";
// Initial client size; the window may grow but not narrow below MinimumWidth.
constexpr int ClientWidth = 792;
constexpr int ClientHeight = 243;
constexpr int MinimumWidth = 650;
constexpr int TopPanelHeight = 49;
constexpr int SidePanelWidth = 140;
constexpr int SampleSide = 96;
// The application command that opens the soil reference book.
constexpr uint8_t RefBookCommand = 2;

// Each helper below returns null as soon as any link of its chain is missing, so callers check
// only the final result.
TProjectContainer* Projects(TInfroStructPack* pack) { return pack ? pack->GetProjectContainer() : nullptr; }

ITaluvoProject* Project(TInfroStructPack* pack)
{
    TProjectContainer* projects = Projects(pack);
    return projects ? projects->Project().get() : nullptr;
}

TRef<IProjectSoilList> SoilList(TInfroStructPack* pack)
{
    TProjectContainer* projects = Projects(pack);
    if (!projects || !projects->Model())
        return nullptr;
    // Soils live under the model's geology; no model or no geology gives null.
    const TRef<IGeology> geology = projects->Model()->GetGeology();
    return geology ? geology->GetSoils() : nullptr;
}

TRef<ISettingsSoil> SoilSettings(TInfroStructPack* pack)
{
    ITaluvoProject* project = Project(pack);
    const TRef<ISettings> settings = project ? project->GetSettings() : nullptr;
    return settings ? settings->GetSoil() : nullptr;
}

IPlateApplication* Application(TInfroStructPack* pack)
{
    return pack && pack->GetAppContainer() ? pack->GetAppContainer()->Application().get() : nullptr;
}

// Runs body as one undo step, closed also when body raises.
template <class Body> void InUndoGroup(TInfroStructPack* pack, const char* caption, Body&& body)
{
    // Without a project or undo manager the body still runs, just outside any group.
    ITaluvoProject* project = Project(pack);
    const TRef<IUndoManager> undo = project ? project->GetUndoManager() : nullptr;
    if (undo)
        undo->BeginGroup(QString::fromUtf8(caption));
    try {
        body();
    } catch (...) {
        if (undo)
            undo->EndGroup();
        throw;
    }
    if (undo)
        undo->EndGroup();
}

// Runs a handler of the user's; what it raises is shown, never passed on to
// the event loop.
template <class Body> void Guarded(TInfroStructPack* pack, Body&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        // Before a context pack is set there is no application, and the message goes to the debug
        // log instead.
        if (IPlateApplication* application = Application(pack))
            application->ShowMessage(QString::fromUtf8(error.what()));
        else
            qWarning() << "soils window:" << error.what();
    }
}

} // namespace

// The 96 x 96 panel the model painter draws the current soil's hatch into.
class TSoilSamplePanel : public QWidget
{
public:
    TSoilSamplePanel(TfrmSoils* form, QWidget* parent) : QWidget(parent), FForm(form)
    {
        // Fixed so the painter's viewport, taken from the panel size once, stays valid.
        setFixedSize(SampleSide, SampleSide);
        // The painter fills the whole panel, so Qt skips clearing the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Drawing goes through the form, which owns the soil and painter; errors are reported
        // rather than raised from paintEvent.
        Guarded(FForm->FInfroStructPack, [this] { FForm->DrawSample(); });
    }

private:
    TfrmSoils* FForm;
};

// ---------------------------------------------------------------- construction

TfrmSoils::TfrmSoils(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Грунты"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(ClientWidth, ClientHeight);
    setMinimumWidth(MinimumWidth);
    // Widgets are made before BindHandlers connects to them.
    BuildLayout();
    BindHandlers();
    // FormCreate: the sample's contour is the unit square.
    TRef<IKVPointList> points = MakeCounted<TKVPointList>();
    points->AddNew(0, 0);
    points->AddNew(1, 0);
    points->AddNew(1, 1);
    points->AddNew(0, 1);
    FPoints = points;
    FInputController = std::make_unique<TicInputController>();
    FInputController->AddElem(std::make_unique<TicGridInputElement>(
        drwgrdGeoTable,
        [](int32_t aCol, int32_t, void*) {
            // Columns 0 and 1 take icoAllowChar; every later column takes
            // icoAllowDecimalSeparator.
            return aCol <= 1 ? TicOptions{TicOption::icoAllowChar} : TicOptions{TicOption::icoAllowDecimalSeparator};
        },
        nullptr));
    // Registered last, once the window is fully built.
    GInstance = this;
}

TfrmSoils::~TfrmSoils()
{
    // A newer window registered since is left in place.
    if (GInstance == this)
        GInstance = nullptr;
    // The input controller, which was handed the grid, goes before the adapter and painter links.
    FInputController.reset();
    FreeInterfaceLinks();
}

TfrmSoils* TfrmSoils::Instance() { return GInstance; }

QGroupBox* TfrmSoils::MakeRadioGroup(const QString& title, const QString& item0, const QString& item1,
                                     QButtonGroup*& buttons)
{
    auto* group = new QGroupBox(title, this);
    group->setFixedSize(177, 43);
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(6, 0, 6, 2);
    // The button group belongs to the box and is passed back through buttons; item0 gets id 0 and
    // item1 id 1, the ids ItemIndex and the click handlers read.
    buttons = new QButtonGroup(group);
    int id = 0;
    for (const QString& caption : {item0, item1}) {
        auto* button = new QRadioButton(caption, group);
        buttons->addButton(button, id++);
        layout->addWidget(button);
    }
    return group;
}

void TfrmSoils::BuildLayout()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* top = new QWidget(this);
    top->setFixedHeight(TopPanelHeight);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 8, 4, 8);
    auto speedButton = [top](const QString& glyph) {
        auto* button = new QToolButton(top);
        button->setText(glyph);
        button->setFixedSize(30, 31);
        button->setAutoRaise(true);
        return button;
    };
    btnsAdd = speedButton(QStringLiteral("+"));
    btnsDel = speedButton(QStringLiteral("−"));
    btnsClear = speedButton(QStringLiteral("×"));
    for (QToolButton* button : {btnsAdd, btnsDel, btnsClear})
        topLayout->addWidget(button);
    topLayout->addStretch(1);
    rgWeightUnits = MakeRadioGroup(QStringLiteral("Весовые характеристики"), QStringLiteral("ρ, г/см³"),
                                   QStringLiteral("γ, кН/м³"), FWeightButtons);
    rgGsat = MakeRadioGroup(QStringLiteral("Вес водонасыщенного грунта"), QStringLiteral("Вычислить"),
                            QStringLiteral("Задать"), FGsatButtons);
    // Created with the form as parent by MakeRadioGroup, they are moved into the top panel.
    rgWeightUnits->setParent(top);
    rgGsat->setParent(top);
    topLayout->addWidget(rgWeightUnits, 0, Qt::AlignTop);
    topLayout->addWidget(rgGsat, 0, Qt::AlignTop);
    btn1 = new QPushButton(QStringLiteral("Справочник"), top);
    topLayout->addWidget(btn1);
    root->addWidget(top);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // Row height 20 and no fixed columns; the adapter installed on show supplies the data.
    drwgrdGeoTable = new TKVGrid(this);
    drwgrdGeoTable->SetFixedCols(0);
    drwgrdGeoTable->SetDefaultRowHeight(20);
    body->addWidget(drwgrdGeoTable, 1);

    auto* side = new QWidget(this);
    side->setFixedWidth(SidePanelWidth);
    side->setAutoFillBackground(true);
    QPalette white = side->palette();
    white.setColor(QPalette::Window, Qt::white);
    side->setPalette(white);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(4, 4, 4, 4);
    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("Штриховка"), side), 1);
    btnShadingIndexPrev = new QToolButton(side);
    btnShadingIndexPrev->setArrowType(Qt::LeftArrow);
    btnShadingIndexPrev->setToolTip(QStringLiteral("Предыдущая штриховка"));
    btnShadingIndexNext = new QToolButton(side);
    btnShadingIndexNext->setArrowType(Qt::RightArrow);
    btnShadingIndexNext->setToolTip(QStringLiteral("Следующая штриховка"));
    title->addWidget(btnShadingIndexPrev);
    title->addWidget(btnShadingIndexNext);
    sideLayout->addLayout(title);
    // The panel gets the form so its paint can reach DrawSample.
    pnlImage = new TSoilSamplePanel(this, side);
    sideLayout->addWidget(pnlImage, 0, Qt::AlignHCenter);
    sideLayout->addStretch(1);
    body->addWidget(side);
    root->addLayout(body, 1);
}

void TfrmSoils::BindHandlers()
{
    // Each button's click runs its member handler wrapped in Guarded.
    auto bind = [this](QAbstractButton* button, void (TfrmSoils::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { Guarded(FInfroStructPack, [this, handler] { (this->*handler)(); }); });
    };
    bind(btnsAdd, &TfrmSoils::btnAddClick);
    bind(btnsDel, &TfrmSoils::btnDelClick);
    bind(btnsClear, &TfrmSoils::btnClearClick);
    bind(btn1, &TfrmSoils::btnRefBookClick);
    connect(btnShadingIndexPrev, &QAbstractButton::clicked, this,
            [this] { Guarded(FInfroStructPack, [this] { btnShadingIndexClick(-1); }); });
    connect(btnShadingIndexNext, &QAbstractButton::clicked, this,
            [this] { Guarded(FInfroStructPack, [this] { btnShadingIndexClick(+1); }); });
    // Only the user's clicks: a choice set by code sends no idClicked.
    connect(FWeightButtons, &QButtonGroup::idClicked, this,
            [this](int id) { Guarded(FInfroStructPack, [this, id] { rgWeightUnitsClick(id); }); });
    connect(FGsatButtons, &QButtonGroup::idClicked, this,
            [this](int id) { Guarded(FInfroStructPack, [this, id] { rgGsatClick(id); }); });
    // The sample follows the grid's current row.
    connect(drwgrdGeoTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { Guarded(FInfroStructPack, [this] { drwgrdGeoTableSelectCell(drwgrdGeoTable->GetRow()); }); });
}

int TfrmSoils::ItemIndex(const QGroupBox* group) const
{
    // -1 for a box that is neither group or when no button is checked.
    const QButtonGroup* buttons = group == rgWeightUnits ? FWeightButtons : group == rgGsat ? FGsatButtons : nullptr;
    return buttons ? buttons->checkedId() : -1;
}

void TfrmSoils::SetItemIndex(QButtonGroup* buttons, int index)
{
    // An id with no button is ignored.
    if (QAbstractButton* button = buttons->button(index))
        button->setChecked(true);
}

// ---------------------------------------------------------------- show and close

void TfrmSoils::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shows raised by the window system, such as a restore, neither recentre nor reload.
    if (event->spontaneous())
        return;
    if (QWidget* main = parentWidget()) {
        const QRect frame = main->window()->frameGeometry();
        // Centred over the main window's frame.
        move(frame.center() - rect().center());
    }
    Guarded(FInfroStructPack, [this] { FormShow(); });
}

void TfrmSoils::FormShow()
{
    // Reset on every show so the next user close goes through the controller again.
    FCanBeClosed = false;
    // A new adapter each show, so the grid reads the present project.
    InstallAdapter();
    if (const TRef<ISettingsSoil> settings = SoilSettings(FInfroStructPack)) {
        // The project's own choices, shown without writing them back.
        FLoadingData = true;
        // dtWeight checks button 1, anything else button 0; wstAuto checks button 0, anything else
        // button 1, the inverse of the click handlers' mapping.
        SetItemIndex(FWeightButtons, settings->GetDensityType() == TDensityType::dtWeight ? 1 : 0);
        SetItemIndex(FGsatButtons, settings->GetWeightSatType() == TWeightSatType::wstAuto ? 0 : 1);
        // The flag also makes both click handlers return at once while it is set.
        FLoadingData = false;
    }
    RelayoutGrid();
    Refresh(true);
}

// Qt ignores a close() made while the close event is handled, so the window
// accepts the event itself once the controller has ended the mode (and so
// allowed the close) inside OnTryCloseEvent.
void TfrmSoils::closeEvent(QCloseEvent* event)
{
    if (!FCanBeClosed && FTryCloseEvent) {
        // The controller's hook sends ntQuit; when the controller deactivates it sets
        // FCanBeClosed, letting this same event pass below.
        Guarded(FInfroStructPack, [this] { FTryCloseEvent(); });
        if (!FCanBeClosed) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // Without a hook the close is accepted directly.
    FormClose();
}

void TfrmSoils::FormClose()
{
    SetSampleSoil(nullptr);
    drwgrdGeoTable->setFocus();
}

// ---------------------------------------------------------------- the table

void TfrmSoils::InstallAdapter()
{
    FAdapter = MakeCounted<TKVGeologyAdapter>(
        FInfroStructPack, [this] { SetSampleSoil(SoilOfGridRow(drwgrdGeoTable->GetRow())); },
        [this] { drwgrdGeoTable->viewport()->update(); });
    // Refused values are reported after the grid's edit ends, not during it.
    FAdapter->SetOnInvalidValue([this](const QString& message) { ShowLater(message); });
    drwgrdGeoTable->SetData(FAdapter);
}

// The grid shares its width among the columns again.
void TfrmSoils::RelayoutGrid()
{
    // A resize to the same size, sent directly, makes the grid redo its column widths at once.
    QResizeEvent resize(drwgrdGeoTable->size(), drwgrdGeoTable->size());
    QCoreApplication::sendEvent(drwgrdGeoTable, &resize);
}

void TfrmSoils::Refresh(bool fixData)
{
    const TRef<IProjectSoilList> soils = SoilList(FInfroStructPack);
    // Before the first show there is no adapter and nothing is done.
    if (!Project(FInfroStructPack) || !soils || !FAdapter)
        return;
    // An empty list gets no edit triggers, so no cell can be opened for editing.
    drwgrdGeoTable->setEditTriggers(soils->GetCount() == 0
                                        ? QAbstractItemView::NoEditTriggers
                                        : QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    if (fixData) {
        drwgrdGeoTable->SetData(FAdapter);
    } else {
        // Only this branch locks the adapter around SetData; it is unlocked also when SetData
        // raises.
        FAdapter->LockSetData();
        try {
            drwgrdGeoTable->SetData(FAdapter);
        } catch (...) {
            FAdapter->UnlockSetData();
            throw;
        }
        FAdapter->UnlockSetData();
    }
    // The current row may now name a different soil, or none.
    SetSampleSoil(SoilOfGridRow(drwgrdGeoTable->GetRow()));
}

TRef<ISoil> TfrmSoils::SoilOfGridRow(int32_t aRow) const
{
    const TRef<IProjectSoilList> soils = SoilList(FInfroStructPack);
    // Row 1 holds the first soil: row 3 gives item 2, and row 0 or a row past the count gives
    // null.
    if (!soils || aRow < 1 || aRow > soils->GetCount())
        return nullptr;
    return soils->GetItem(aRow - 1);
}

void TfrmSoils::ShowLater(const QString& message)
{
    // Shown once the grid has finished the edit or paste that was refused.
    QTimer::singleShot(0, this, [this, message] {
        if (IPlateApplication* application = Application(FInfroStructPack))
            application->ShowMessage(message);
    });
}

// ---------------------------------------------------------------- handlers

void TfrmSoils::btnAddClick()
{
    const TRef<IProjectSoilList> soils = SoilList(FInfroStructPack);
    if (!soils)
        return;
    // An open edit is committed before the list changes.
    drwgrdGeoTable->FixEditedData();
    InUndoGroup(FInfroStructPack, CreateSoilCaption, [&] {
        const TRef<ISoil> soil = soils->CreateSoil();
        soil->SetName(QString::fromUtf8(NewSoilName));
        soils->Add(soil);
    });
    // Refresh(false) reloads the grid with the adapter locked.
    Refresh(false);
    // Focuses the new last row, whose number equals the count: with 4 soils it is row 4, item 3,
    // keeping the column or 0 when none is current.
    drwgrdGeoTable->FocusCell(std::max(drwgrdGeoTable->GetCol(), 0), soils->GetCount());
}

// Without a current data row there is nothing to delete.
void TfrmSoils::btnDelClick()
{
    const TRef<IProjectSoilList> soils = SoilList(FInfroStructPack);
    const int32_t row = drwgrdGeoTable->GetRow();
    // Only a row within 1 to the count names a soil.
    if (!soils || soils->GetCount() == 0 || row < 1 || row > soils->GetCount())
        return;
    drwgrdGeoTable->FixEditedData();
    soils->Delete(row - 1);
    Refresh(true);
}

void TfrmSoils::btnClearClick()
{
    const TRef<IProjectSoilList> soils = SoilList(FInfroStructPack);
    if (!soils)
        return;
    drwgrdGeoTable->FixEditedData();
    soils->Clear();
    Refresh(true);
}

void TfrmSoils::btnRefBookClick()
{
    IPlateApplication* application = Application(FInfroStructPack);
    if (!Project(FInfroStructPack) || !application)
        return;
    drwgrdGeoTable->FixEditedData();
    // Whatever the reference-book command changes forms one undo step.
    InUndoGroup(FInfroStructPack, RefBookCaption, [&] { application->ExecAppCommand(RefBookCommand); });
    Refresh(true);
}

// One core change of the shading, one undo step; any index is kept.
void TfrmSoils::btnShadingIndexClick(int step)
{
    const TRef<ISoil> soil = SoilOfGridRow(drwgrdGeoTable->GetRow());
    const TRef<IShading> shading = soil ? soil->GetShading() : nullptr;
    if (!shading)
        return;
    // The index is moved by step with no bounds check here.
    shading->SetIndex(shading->GetIndex() + step);
    // Set again so the panel repaints with the new hatch.
    SetSampleSoil(soil);
}

void TfrmSoils::drwgrdGeoTableSelectCell(int32_t aRow)
{
    const TRef<IProjectSoilList> soils = SoilList(FInfroStructPack);
    // With an empty list the sample is left as it is.
    if (soils && soils->GetCount() > 0)
        SetSampleSoil(SoilOfGridRow(aRow));
}

void TfrmSoils::rgWeightUnitsClick(int itemIndex)
{
    const TRef<ISettingsSoil> settings = SoilSettings(FInfroStructPack);
    if (FLoadingData || !settings)
        return;
    // Button 1 means weight units, any other id density; choosing the current type does nothing.
    const TDensityType chosen = itemIndex == 1 ? TDensityType::dtWeight : TDensityType::dtDensity;
    if (chosen == settings->GetDensityType())
        return;
    // An open edit is written in the units it was typed in.
    drwgrdGeoTable->FixEditedData();
    if (IPlateApplication* application = Application(FInfroStructPack))
        if (const TRef<IDataViewSettings> view = application->GetDataViewSettings())
            view->SetWeightDataType(itemIndex == 1 ? TWeightDataType::wdtWeight : TWeightDataType::wdtDencity);
    settings->SetDensityType(chosen);
    // A new adapter and a relayout so the grid is built again under the new setting.
    InstallAdapter();
    RelayoutGrid();
    Refresh(true);
}

void TfrmSoils::rgGsatClick(int itemIndex)
{
    const TRef<ISettingsSoil> settings = SoilSettings(FInfroStructPack);
    if (FLoadingData || !settings)
        return;
    // Button 1 means a manually given saturated weight, any other id automatic.
    const TWeightSatType chosen = itemIndex == 1 ? TWeightSatType::wstManual : TWeightSatType::wstAuto;
    if (chosen == settings->GetWeightSatType())
        return;
    drwgrdGeoTable->FixEditedData();
    settings->SetWeightSatType(chosen);
    InstallAdapter();
    RelayoutGrid();
    Refresh(true);
}

// ---------------------------------------------------------------- the hatch sample

void TfrmSoils::SetSampleSoil(TRef<ISoil> soil)
{
    // Only stores the soil and schedules a repaint; DrawSample reads it then.
    FSoil = std::move(soil);
    pnlImage->update();
}

ITaluvoPainter* TfrmSoils::SamplePainter()
{
    // Asked for once; a missing painter is not retried until FreeInterfaceLinks clears the flag.
    if (!FPainterAsked) {
        FPainterAsked = true;
        if (IPlateApplication* application = Application(FInfroStructPack))
            FPainter = QueryRef<ITaluvoPainter>(application->CreatePainter(TPainterType::ptPlatePainter));
        if (FPainter) {
            // The viewport runs from the bottom row up to 0, so real y grows upward.
            FPainter->SetViewport(pnlImage, 0, pnlImage->height() - 1, pnlImage->width() - 1, 0);
            FPainter->SetRealRect(-0.01, -0.01, 1.01, 1.01);
        }
    }
    return FPainter.get();
}

void TfrmSoils::DrawSample()
{
    ITaluvoPainter* painter = SamplePainter();
    if (!painter)
        return;
    // EndPaint is paired with BeginPaint also when drawing raises.
    painter->BeginPaint();
    try {
        if (FSoil && FPoints) {
            const TRef<IShading> shading = FSoil->GetShading();
            // Shading index 0 is used when the soil has no shading.
            painter->DrawSoilArea(FSoil->GetIGE(), FSoil->GetName(), shading ? shading->GetIndex() : 0, FPoints.get());
        }
    } catch (...) {
        painter->EndPaint();
        throw;
    }
    painter->EndPaint();
}

void TfrmSoils::FreeInterfaceLinks()
{
    FSoil = nullptr;
    FAdapter = nullptr;
    if (drwgrdGeoTable)
        drwgrdGeoTable->SetData(nullptr);
    FPainter = nullptr;
    FPoints = nullptr;
    // Lets SamplePainter create a painter again after a new context.
    FPainterAsked = false;
}

// ---------------------------------------------------------------- the controller

TSoilsTableWndController::TSoilsTableWndController(TInfroStructPack* infroStructPack)
    : TVisioElementController(infroStructPack)
{
    // Taken at once when the window already exists; otherwise on the first Form call.
    Form();
}

TSoilsTableWndController::~TSoilsTableWndController()
{
    if (!FForm)
        return;
    // Before the controller goes, the window loses the hook that reaches it and the context pack.
    FForm->SetOnTryCloseEvent(nullptr);
    FForm->FreeInterfaceLinks();
    FForm->SetInfroStructPack(nullptr);
}

// The window is taken when it first exists, so the order in which the
// program makes it and the editor does not matter.
TfrmSoils* TSoilsTableWndController::Form()
{
    if (!FForm && TfrmSoils::Instance()) {
        FForm = TfrmSoils::Instance();
        FForm->SetInfroStructPack(FInfroStructPack);
        // The hook captures the controller, which the destructor unhooks.
        FForm->SetOnTryCloseEvent([this] { FormTryClose(); });
    }
    return FForm;
}

void TSoilsTableWndController::Activate(TCommunicator* communicator)
{
    // Shown before the base activation, which receives the bus.
    if (TfrmSoils* form = Form())
        form->show();
    TVisioElementController::Activate(communicator);
}

// The user's close becomes a quit request on the bus.
void TSoilsTableWndController::FormTryClose() { NotifyBus(TNotifType::ntQuit); }

void TSoilsTableWndController::DeActivate()
{
    if (FForm) {
        // Set before close so closeEvent accepts without asking the controller again.
        FForm->SetCanBeClosed(true);
        if (FForm->isVisible())
            FForm->close();
    }
    TVisioElementController::DeActivate();
}

void TSoilsTableWndController::Refresh(bool fixData)
{
    // Nothing happens until a window has been taken.
    if (FForm)
        FForm->Refresh(fixData);
}
