// The borehole panel.
#include "Source/Panels/Unit_VisioControllers.h"

#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Panels/Unit_ResScenes.h"
#include "Source/Panels/Unit_UIFrame.h"
#include "Source/Shell/Unit_AppInterfaces.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/uPaintControl.h"

#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/TaluvoCore/Model.h"

#include "Common/Controls/KVGridUnit.h"
#include "Common/Unit_KVAdapters.h"
#include "Common/Unit_Util.h"

#include <QLineEdit>
#include <QMargins>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

namespace {

// Edits the borehole selected on the object bus: its soil and water layers, its position and its
// caption, and draws its column through a painter. Refresh finds the borehole by the bus's single
// object ID and stores it in FBoreHoleContainer. Fill then gives both grids new adapters that read
// and write the layer lists through that container, so the adapters always see the borehole it
// currently holds, and none after DeActivate clears it. Each cell write and each layer button runs
// in one undo group and then repaints the column and the grid. Pending grid and line edits are
// committed before any reload, page switch, button action or hide. MinusDecimal allows a minus
// sign and a decimal separator; DecimalOnly allows only the separator.
const TicOptions MinusDecimal{TicOption::icoAllowMinus, TicOption::icoAllowDecimalSeparator};
const TicOptions DecimalOnly{TicOption::icoAllowDecimalSeparator};

// Soil column 2, the absolute bottom mark, is the only soil column that accepts a minus sign. The
// relative mark and the thickness take unsigned decimals only.
TicOptions SoilCellOptions(int32_t aCol) { return aCol == 2 ? MinusDecimal : DecimalOnly; }
// Water columns 2 and 3 hold the absolute levels and accept a minus sign. The relative levels and
// the head do not.
TicOptions WaterCellOptions(int32_t aCol) { return aCol == 2 || aCol == 3 ? MinusDecimal : DecimalOnly; }

// These entries follow the column order that GetData and SetData switch on: 0 is the soil, 1 the
// relative mark, 2 the absolute mark and 3 the thickness. Row 0 shows these texts.
const char* const SoilHeaders[] = {"Тип грунта", "Zотн, м", "Zабс, м", "H, м"};
const char* const SoilHints[] = {"Тип грунта", "Относительная отметка подошвы слоя, м",
                                 "Абсолютная отметка подошвы слоя, м", "Мощность слоя, м"};
// The soil column gets twice the width of each number column: 0.38 against 0.19.
const double SoilWidths[] = {0.38, 0.19, 0.19, 0.19};

const char* const WaterHeaders[] = {"УГВотн,м", "УВУотн,м", "УГВабс,м", "УВУабс,м", "Напор,м"};
const char* const WaterHints[] = {"Относительная отметка УГВ, м", "Относительная отметка УВУ, м",
                                  "Абсолютная отметка УГВ, м", "Абсолютная отметка УВУ, м", "Напор, м"};

// Returns null when there is no container or the container holds no borehole. The grid adapters
// treat null as having no layers.
TRef<ISoilLayerList> SoilLayersOf(TBoreHoleContainer* container)
{
    return container && container->BoreHole() ? container->BoreHole()->GetSoilLayers() : nullptr;
}

TRef<IWaterLayerList> WaterLayersOf(TBoreHoleContainer* container)
{
    return container && container->BoreHole() ? container->BoreHole()->GetWaterLayers() : nullptr;
}

// The data row of the grid's current cell as a list index; -1 without a
// current data row.
int32_t CurrentIndex(TKVGrid* grid, int32_t count)
{
    // Row 0 is the header, so grid row r maps to layer r - 1. With 5 layers, row 3 gives index 2,
    // while row 0 and row 6 both give -1.
    const int32_t row = grid->GetRow();
    return row >= 1 && row <= count ? row - 1 : -1;
}

} // namespace

// --------------------------------------------------- TKVHoleGeologyAdapter

TKVHoleGeologyAdapter::TKVHoleGeologyAdapter(TInfroStructPack* infroStructPack, TBoreHoleContainer* boreHoleContainer,
                                             TRef<IKVItemList> itemList, std::function<void()> onChange,
                                             std::function<void()> onNeedsRefresh)
    : TPanelGridAdapter(infroStructPack, std::move(onChange)), FBoreHoleContainer(boreHoleContainer),
      FKVItemList(std::move(itemList)), FOnNeedsRefreshProc(std::move(onNeedsRefresh))
{
}

// Builds "IGE - name", or just the name when the IGE code is empty, and returns empty text for a
// null soil. The soil column and the drop-down list both use it, so a cell's text matches its list
// entry.
QString TKVHoleGeologyAdapter::SoilCaption(ISoil* soil)
{
    if (!soil)
        return {};
    const QString ige = soil->GetIGE();
    return ige.isEmpty() ? soil->GetName() : ige + QStringLiteral(" - ") + soil->GetName();
}

// Without a borehole the grid gets no rows at all, not even the header. Otherwise it gets the
// header plus one row per layer, so a borehole without layers shows only the header.
int32_t TKVHoleGeologyAdapter::GetRowCount()
{
    const TRef<ISoilLayerList> layers = SoilLayersOf(FBoreHoleContainer);
    return layers ? 1 + layers->GetCount() : 0;
}

QString TKVHoleGeologyAdapter::GetData(int32_t aCol, int32_t aRow)
{
    // A column outside 0..3 returns empty text, so the four-entry header table is never read past
    // its end.
    if (aCol < 0 || aCol > 3)
        return {};
    if (aRow == 0)
        return QString::fromUtf8(SoilHeaders[aCol]);
    const TRef<ISoilLayerList> layers = SoilLayersOf(FBoreHoleContainer);
    // Rows past the last layer show as empty cells.
    if (!layers || aRow - 1 >= layers->GetCount())
        return {};
    const TRef<ISoilLayer> layer = layers->GetItem(aRow - 1);
    if (!layer)
        return {};
    switch (aCol) {
    case 0:
        return SoilCaption(layer->GetSoil().get());
    case 1:
        // Marks and thickness show one decimal; the water grid uses two.
        return TDoubleStrConverter::DoubleToStr(layer->GetZRel(), 1);
    case 2:
        return TDoubleStrConverter::DoubleToStr(layer->GetZAbs(), 1);
    default:
        return TDoubleStrConverter::DoubleToStr(layer->GetThickness(), 1);
    }
}

void TKVHoleGeologyAdapter::SetData(int32_t aCol, int32_t aRow, const QString& value)
{
    TRef<ISoilLayerList> layers = SoilLayersOf(FBoreHoleContainer);
    // The header row and unknown columns are never written.
    if (!layers || aRow <= 0 || aCol < 0 || aCol > 3)
        return;
    double number = 0;
    // Only the numeric columns parse the typed text. A failed parse returns before the undo group
    // opens, so nothing changes. Column 0 takes its value from the drop-down selection instead of
    // the text.
    if (aCol > 0 && !ReadCell(aCol, aRow, value, 0, number))
        return;
    RunGuarded(FInfroStructPack, [&] {
        // The first write to a borehole without layers makes its first
        // layer: both are one step.
        const TUndoGroupScope group(FInfroStructPack);
        if (layers->GetCount() == 0)
            layers->AddLayer(nullptr, 0);
        // If the row is still past the end after that, nothing is written to any layer.
        if (aRow - 1 >= layers->GetCount())
            return;
        const TRef<ISoilLayer> layer = layers->GetItem(aRow - 1);
        if (!layer)
            return;
        switch (aCol) {
        case 0:
            // The soil comes from the key that the shared drop-down list holds after a pick. A key
            // of -1 means nothing was picked, and the layer keeps its soil.
            if (FKVItemList && FKVItemList->GetSelectedKey() != -1) {
                const TRef<IModel>& model = FInfroStructPack->GetProjectContainer()->Model();
                layer->SetSoil(model->GetGeology()->GetSoils()->GetItemByID(FKVItemList->GetSelectedKey()));
            }
            break;
        case 1:
            layer->SetZRel(number);
            break;
        case 2:
            layer->SetZAbs(number);
            break;
        default:
            layer->SetThickness(number);
            break;
        }
    });
    // Unlike the water grid, Changed runs whatever RunGuarded returned, so the column drawing is
    // repainted in every case.
    Changed();
    // A mark or thickness edit repaints the whole grid, so every cell is read from the layers
    // again. Soil picks in column 0 do not trigger this repaint.
    if (aCol > 0 && FOnNeedsRefreshProc)
        FOnNeedsRefreshProc();
}

TRef<IKVItemList> TKVHoleGeologyAdapter::GetItemList(int32_t aCol, int32_t aRow)
{
    // Only data cells of the soil column get a drop-down.
    if (aCol != 0 || aRow <= 0 || !FKVItemList)
        return nullptr;
    int32_t key = -1;
    const TRef<ISoilLayerList> layers = SoilLayersOf(FBoreHoleContainer);
    if (layers && aRow - 1 < layers->GetCount())
        if (const TRef<ISoilLayer> layer = layers->GetItem(aRow - 1))
            if (const TRef<ISoil> soil = layer->GetSoil())
                key = soil->GetID();
    // Preselects the row's current soil, or -1 when the layer has none, in the one list shared by
    // all rows. SetData later reads this same selection back.
    FKVItemList->SetSelectedKey(key);
    return FKVItemList;
}

void TKVHoleGeologyAdapter::GetTextFormat(int32_t aCol, int32_t aRow, TTextFormat& format)
{
    // Soil names in data rows are left-aligned; headers and numbers are centred.
    format = aCol == 0 && aRow > 0 ? TTextFormat{TTextFormats::tfLeft} : TTextFormat{TTextFormats::tfCenter};
}

void TKVHoleGeologyAdapter::GetCellMargins(int32_t, int32_t, QMargins& margins) { margins = QMargins(3, 3, 0, 0); }

QString TKVHoleGeologyAdapter::GetCellHint(int32_t aCol, int32_t aRow)
{
    return aRow == 0 && aCol >= 0 && aCol < 4 ? QString::fromUtf8(SoilHints[aCol]) : QString();
}

// Any column outside 0..3 gets width 0.
double TKVHoleGeologyAdapter::GetColRelativeWidth(int32_t aCol) { return aCol >= 0 && aCol < 4 ? SoilWidths[aCol] : 0; }

TicOptions TKVHoleGeologyAdapter::CellOptions(int32_t aCol, int32_t) { return SoilCellOptions(aCol); }

// ----------------------------------------------------- TKVHoleWaterAdapter

TKVHoleWaterAdapter::TKVHoleWaterAdapter(TInfroStructPack* infroStructPack, TBoreHoleContainer* boreHoleContainer,
                                         std::function<void()> onChange, std::function<void()> onNeedsRefresh)
    : TPanelGridAdapter(infroStructPack, std::move(onChange)), FBoreHoleContainer(boreHoleContainer),
      FOnNeedsRefreshProc(std::move(onNeedsRefresh))
{
}

// Unlike the soil grid, the header row shows even without a borehole.
int32_t TKVHoleWaterAdapter::GetRowCount()
{
    const TRef<IWaterLayerList> layers = WaterLayersOf(FBoreHoleContainer);
    return 1 + (layers ? layers->GetCount() : 0);
}

QString TKVHoleWaterAdapter::GetData(int32_t aCol, int32_t aRow)
{
    if (aCol < 0 || aCol > 4)
        return {};
    if (aRow == 0)
        return QString::fromUtf8(WaterHeaders[aCol]);
    const TRef<IWaterLayerList> layers = WaterLayersOf(FBoreHoleContainer);
    if (!layers || aRow - 1 >= layers->GetCount())
        return {};
    const TRef<IWaterLayer> layer = layers->GetItem(aRow - 1);
    if (!layer)
        return {};
    const double values[] = {layer->GetGroundwaterLevelRel(), layer->GetAquitardLevelRel(),
                             layer->GetGroundwaterLevelAbs(), layer->GetAquitardLevelAbs(), layer->GetHead()};
    // The five values are gathered in column order, so aCol, already bounded to 0..4, indexes them
    // directly.
    return TDoubleStrConverter::DoubleToStr(values[aCol], 2);
}

void TKVHoleWaterAdapter::SetData(int32_t aCol, int32_t aRow, const QString& value)
{
    const TRef<IWaterLayerList> layers = WaterLayersOf(FBoreHoleContainer);
    if (!layers || aRow <= 0 || aCol < 0 || aCol > 4)
        return;
    double number = 0;
    // Every water column is numeric, so the text is parsed before the layer list is touched.
    if (!ReadCell(aCol, aRow, value, 0, number))
        return;
    const bool written = RunGuarded(FInfroStructPack, [&] {
        // The first write to a borehole without water makes a layer of
        // zeros: both are one step.
        const TUndoGroupScope group(FInfroStructPack);
        if (layers->GetCount() == 0)
            layers->AddLayer(0, 0, 0, 0, 0);
        if (aRow - 1 >= layers->GetCount())
            return;
        const TRef<IWaterLayer> layer = layers->GetItem(aRow - 1);
        if (!layer)
            return;
        switch (aCol) {
        case 0:
            layer->SetGroundwaterLevelRel(number);
            break;
        case 1:
            layer->SetAquitardLevelRel(number);
            break;
        case 2:
            layer->SetGroundwaterLevelAbs(number);
            break;
        case 3:
            layer->SetAquitardLevelAbs(number);
            break;
        default:
            layer->SetHead(number);
            break;
        }
    });
    // A failed guarded write skips both the change notice and the grid repaint.
    if (!written)
        return;
    Changed();
    // Level edits (columns 0..3) repaint the whole grid. A head edit (column 4) only reports the
    // change.
    if (aCol < 4 && FOnNeedsRefreshProc)
        FOnNeedsRefreshProc();
}

void TKVHoleWaterAdapter::GetTextFormat(int32_t, int32_t, TTextFormat& format) { format = {TTextFormats::tfCenter}; }

void TKVHoleWaterAdapter::GetCellMargins(int32_t, int32_t, QMargins& margins) { margins = QMargins(3, 3, 0, 0); }

QString TKVHoleWaterAdapter::GetCellHint(int32_t aCol, int32_t aRow)
{
    return aRow == 0 && aCol >= 0 && aCol < 5 ? QString::fromUtf8(WaterHints[aCol]) : QString();
}

// All five water columns share the width 0.19.
double TKVHoleWaterAdapter::GetColRelativeWidth(int32_t aCol) { return aCol >= 0 && aCol < 5 ? 0.19 : 0; }

TicOptions TKVHoleWaterAdapter::CellOptions(int32_t aCol, int32_t) { return WaterCellOptions(aCol); }

// -------------------------------------------------- TBoreHoleEdtController

TBoreHoleEdtController::TBoreHoleEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame,
                                               QWidget* targetPanel)
    : TPropEdtController(infroStructPack, uiFrame, targetPanel),
      FBoreHoleContainer(std::make_unique<TBoreHoleContainer>()),
      FHoleSceneContainer(std::make_unique<TSceneContainer>())
{
    // The scene reads the borehole through the container. Changing the borehole the container
    // holds changes what the scene draws, without building a new scene.
    FBoreHoleScene = MakeCounted<TBoreHoleScene>(FBoreHoleContainer.get());
    FHoleSceneContainer->SetScene(FBoreHoleScene);
}

TBoreHoleEdtController::~TBoreHoleEdtController()
{
    // Signals and edit hooks are disconnected first, so no handler reaches the controller while it
    // is torn down.
    DisconnectAll();
    UnhookEdits();
    // The shared hole paint control is detached only if it still shows this controller's scene
    // container; otherwise it is left as it is.
    if (FUIFrame && FUIFrame->HolePaintControl() &&
        FUIFrame->HolePaintControl()->GetSceneContainer() == FHoleSceneContainer.get()) {
        FUIFrame->HolePaintControl()->SetSceneContainer(nullptr);
        FUIFrame->HolePaintControl()->OnResize = nullptr;
    }
    // The scene container goes first, then the scene's graph link, then the painter reference.
    FHoleSceneContainer.reset();
    if (FBoreHoleScene)
        FBoreHoleScene->SetGraph(nullptr);
    FBoreHoleScene = nullptr;
    FPainter = nullptr;
}

void TBoreHoleEdtController::MakePainter()
{
    IPlateApplication* application = Application();
    // The painter is built once, and only when an application exists; later calls return at once.
    if (FPainter || !application)
        return;
    // QueryRef yields null when the created painter lacks ITaluvoPainter. Nothing is stored then,
    // so a later Activate tries again.
    TRef<ITaluvoPainter> painter = QueryRef<ITaluvoPainter>(application->CreatePainter(TPainterType::ptPlatePainter));
    if (!painter)
        return;
    FPainter = painter;
    FPainter->SetBoreHoleViewMode(0);
    TPaintControl* control = FUIFrame->HolePaintControl();
    // Maps the painter onto the whole paint control, passing its height as the second value and 0
    // as the last. HoleDrawResize repeats this call on every resize.
    FPainter->SetViewport(control, 0, control->height(), control->width(), 0);
    if (const TRef<IPainterExtension> extension = FPainter->GetExtension())
        extension->SetLink(nullptr);
    FBoreHoleScene->SetGraph(FPainter);
}

void TBoreHoleEdtController::Activate(TCommunicator* communicator)
{
    // When ActivationBus returns false, the panel and its widgets are not touched.
    if (!ActivationBus(communicator))
        return;
    TPropEdtController::Activate(communicator);
    TfrmUIComp& f = *FUIFrame;
    ShowObjectPanel(f.pnlBoreHole, {f.edtHoleX, f.edtHoleY, f.edtHoleZ, f.edtHoleCaption}, f.btnHoleDel,
                    [this, button = f.btnHoleDel] { ButtonClick(button); });
    for (QToolButton* button : {f.btnHoleSoilDel, f.btnHoleSoilAdd, f.btnHoleSoilInsert, f.btnHoleWaterDel,
                                f.btnHoleWaterAdd, f.btnHoleWaterIns})
        Bind(button, &QToolButton::clicked, [this, button] { ButtonClick(button); });
    // FCurrentPage keeps the page being left. currentChanged fires after the index has moved, so
    // the handler passes the stored value to DataPageChanging and only then stores the new index.
    // Going from soils (0) to water (1) commits the soil grid's edit.
    FCurrentPage = f.pgcBoreHoleData->currentIndex();
    Bind(f.pgcBoreHoleData, &QTabWidget::currentChanged, [this] {
        DataPageChanging(FCurrentPage);
        FCurrentPage = FUIFrame->pgcBoreHoleData->currentIndex();
    });
    RunGuarded(FInfroStructPack, [this] { MakePainter(); });
    f.HolePaintControl()->SetSceneContainer(FHoleSceneContainer.get());
    f.HolePaintControl()->OnResize = [this](TPaintControl*) { HoleDrawResize(); };
    for (QLineEdit* edit : {f.edtHoleX, f.edtHoleY, f.edtHoleZ})
        AddEditFilter(edit, MinusDecimal);
    AddGridFilter(f.drwgrdHoleSoils, [](int32_t aCol, int32_t) { return SoilCellOptions(aCol); });
    AddGridFilter(f.drwgrdHoleWater, [](int32_t aCol, int32_t) { return WaterCellOptions(aCol); });
    // Refresh(true) fills the edits and the grids before the focus is set.
    Refresh(true);
    // Focus goes to column 1 and to row 1 or later, never to the header row.
    f.drwgrdHoleSoils->FocusCell(1, std::max(1, f.drwgrdHoleSoils->GetRow()));
}

void TBoreHoleEdtController::DeActivate()
{
    if (!FActive)
        return;
    TfrmUIComp& f = *FUIFrame;
    HideObjectPanel(f.pnlBoreHole, {f.drwgrdHoleSoils, f.drwgrdHoleWater});
    if (f.HolePaintControl()->GetSceneContainer() == FHoleSceneContainer.get()) {
        f.HolePaintControl()->SetSceneContainer(nullptr);
        f.HolePaintControl()->OnResize = nullptr;
    }
    // Clearing the borehole leaves both adapters and the scene without one until the next Refresh.
    FBoreHoleContainer->SetBoreHole(nullptr);
    TPropEdtController::DeActivate();
}

void TBoreHoleEdtController::Refresh(bool fixData)
{
    TObjDataCommunicator* bus = ObjBus();
    if (!FActive || !bus)
        return;
    TfrmUIComp& f = *FUIFrame;
    TRef<IBorehole> boreHole;
    if (Model()) {
        try {
            // A lookup that finds nothing and a lookup that throws both end as "no borehole".
            boreHole = Model()->GetGeology()->GetBoreholes()->GetItemByID(bus->GetIfSingleObjectID());
        } catch (...) {
            boreHole = nullptr;
        }
    }
    if (!boreHole) {
        // Edits made while the panel was enabled are committed before it hides.
        if (f.pnlBoreHole->isEnabled())
            FixAllEdits();
        f.pnlBoreHole->hide();
        return;
    }
    // A panel that is shown again commits nothing. An already visible panel commits pending edits
    // only when fixData asks for it.
    if (f.pnlBoreHole->isHidden())
        f.pnlBoreHole->show();
    else if (fixData)
        FixAllEdits();
    FBoreHoleContainer->SetBoreHole(boreHole);
    Fill();
}

void TBoreHoleEdtController::Fill()
{
    TfrmUIComp& f = *FUIFrame;
    FillEdits({f.edtHoleX, f.edtHoleY, f.edtHoleZ, f.edtHoleCaption});
    // Both grids get new adapters on each fill. onChange repaints the column drawing, and
    // onNeedsRefresh repaints that grid's cells.
    f.drwgrdHoleSoils->SetData(MakeCounted<TKVHoleGeologyAdapter>(
        FInfroStructPack, FBoreHoleContainer.get(), SoilChoices(), [this] { RepaintColumn(); },
        [this] { FUIFrame->drwgrdHoleSoils->viewport()->update(); }));
    f.drwgrdHoleWater->SetData(MakeCounted<TKVHoleWaterAdapter>(
        FInfroStructPack, FBoreHoleContainer.get(), [this] { RepaintColumn(); },
        [this] { FUIFrame->drwgrdHoleWater->viewport()->update(); }));
    RepaintColumn();
    // Every data cell of both grids is typed into, the first columns too.
    f.drwgrdHoleSoils->SetFixedCols(0);
    f.drwgrdHoleWater->SetFixedCols(0);
}

// Lists every project soil, keyed by soil ID, with the same caption the soil column shows. Without
// a model the list is empty.
TRef<IKVItemList> TBoreHoleEdtController::SoilChoices()
{
    const TRef<TKVItemList> list = MakeCounted<TKVItemList>(false);
    if (!Model())
        return list;
    const TRef<IProjectSoilList> soils = Model()->GetGeology()->GetSoils();
    for (int32_t i = 0; i < soils->GetCount(); ++i)
        if (const TRef<ISoil> soil = soils->GetItem(i))
            list->Add(MakeCounted<TKVCachedItem>(soil->GetID(), TKVHoleGeologyAdapter::SoilCaption(soil.get())));
    return list;
}

void TBoreHoleEdtController::RepaintColumn() { FHoleSceneContainer->RePaint(); }

QString TBoreHoleEdtController::ShownText(QLineEdit* edit)
{
    const TRef<IBorehole>& boreHole = FBoreHoleContainer->BoreHole();
    if (!boreHole)
        return {};
    TfrmUIComp& f = *FUIFrame;
    if (edit == f.edtHoleCaption)
        return boreHole->GetShortCaption();
    const TRef<IKVPoint3d> position = boreHole->GetPosition();
    if (edit == f.edtHoleX)
        return TDoubleStrConverter::DoubleToStr(position->GetX(), 2);
    if (edit == f.edtHoleY)
        return TDoubleStrConverter::DoubleToStr(position->GetY(), 2);
    if (edit == f.edtHoleZ)
        return TDoubleStrConverter::DoubleToStr(position->GetZ(), 2);
    return {};
}

void TBoreHoleEdtController::ApplyEdit(QLineEdit* edit)
{
    const TRef<IBorehole>& boreHole = FBoreHoleContainer->BoreHole();
    if (!boreHole)
        return;
    TfrmUIComp& f = *FUIFrame;
    // The caption is taken as typed. Coordinates must parse; otherwise nothing changes and no
    // notice goes out.
    if (edit == f.edtHoleCaption) {
        boreHole->SetCaption(edit->text());
    } else {
        double value = 0;
        if (!ReadEdit(edit, 0, value))
            return;
        const TRef<IKVPoint3d> position = boreHole->GetPosition();
        if (edit == f.edtHoleX) {
            position->SetX(value);
        } else if (edit == f.edtHoleY) {
            position->SetY(value);
        } else if (edit == f.edtHoleZ) {
            position->SetZ(value);
            // Only a Z change also repaints the column drawing and both grids, whose cells are
            // read from the borehole again.
            RepaintColumn();
            f.drwgrdHoleSoils->viewport()->update();
            f.drwgrdHoleWater->viewport()->update();
        } else {
            return;
        }
    }
    // Each accepted edit asks the bus to refresh the selection data and to repaint.
    NotifyBus(TNotifType::ntSelectDataRefresh);
    NotifyBus(TNotifType::ntRePaint);
}

void TBoreHoleEdtController::FixAllEdits()
{
    TfrmUIComp& f = *FUIFrame;
    f.drwgrdHoleSoils->FixEditedData();
    f.drwgrdHoleWater->FixEditedData();
    ApplyFocusedEdit({f.edtHoleX, f.edtHoleY, f.edtHoleZ, f.edtHoleCaption});
}

void TBoreHoleEdtController::ButtonClick(QObject* sender)
{
    TfrmUIComp& f = *FUIFrame;
    // With a borehole held, the edit on the visible page (0 for soils, any other for water) is
    // committed before the button acts.
    if (FBoreHoleContainer->BoreHole()) {
        (f.pgcBoreHoleData->currentIndex() == 0 ? f.drwgrdHoleSoils : f.drwgrdHoleWater)->FixEditedData();
        if (sender == f.btnHoleDel) {
            DeleteBoreHole();
        } else {
            // Both helpers get every sender, and each returns early for buttons that are not its
            // own, so at most one of them changes a list.
            SoilButton(sender);
            WaterButton(sender);
            RepaintColumn();
        }
    }
    // Focus returns to column 1 of the soil grid, never to the header row, whether or not a
    // borehole is held.
    if (FActive)
        f.drwgrdHoleSoils->FocusCell(1, std::max(1, f.drwgrdHoleSoils->GetRow()));
}

void TBoreHoleEdtController::SoilButton(QObject* sender)
{
    TfrmUIComp& f = *FUIFrame;
    const TRef<ISoilLayerList> layers = SoilLayersOf(FBoreHoleContainer.get());
    // The current row is read before any change, so Insert and Delete act on the row the user had
    // selected.
    const int32_t current = CurrentIndex(f.drwgrdHoleSoils, layers->GetCount());
    // The whole button action forms one undo step.
    const TUndoGroupScope group(FInfroStructPack);
    if (sender == f.btnHoleSoilAdd) {
        layers->AddLayer(nullptr, 0);
    } else if (sender == f.btnHoleSoilInsert) {
        // Insert puts a new zero-thickness layer before the current row. When no data row is
        // current, the layer is appended.
        const TRef<ISoilLayer> layer = layers->CreateLayer();
        layer->SetThickness(0);
        if (current >= 0)
            layers->Insert(current, layer);
        else
            layers->Add(layer);
    } else if (sender == f.btnHoleSoilDel) {
        // Delete needs a current data row; header or out-of-range focus changes nothing.
        if (current < 0)
            return;
        layers->Delete(current);
    } else {
        return;
    }
    // Handing the grid its own adapter again makes it take the new row count.
    f.drwgrdHoleSoils->SetData(f.drwgrdHoleSoils->GetData());
}

void TBoreHoleEdtController::WaterButton(QObject* sender)
{
    TfrmUIComp& f = *FUIFrame;
    const TRef<IWaterLayerList> layers = WaterLayersOf(FBoreHoleContainer.get());
    const int32_t current = CurrentIndex(f.drwgrdHoleWater, layers->GetCount());
    const TUndoGroupScope group(FInfroStructPack);
    if (sender == f.btnHoleWaterAdd) {
        layers->AddNewLayer();
    } else if (sender == f.btnHoleWaterIns) {
        const TRef<IWaterLayer> layer = layers->CreateLayer();
        if (current >= 0)
            layers->Insert(current, layer);
        else
            layers->Add(layer);
    } else if (sender == f.btnHoleWaterDel) {
        if (current < 0)
            return;
        layers->Delete(current);
    } else {
        return;
    }
    f.drwgrdHoleWater->SetData(f.drwgrdHoleWater->GetData());
}

void TBoreHoleEdtController::DeleteBoreHole()
{
    TObjDataCommunicator* bus = ObjBus();
    if (!bus || !Model())
        return;
    const TRef<IBoreholeList> boreHoles = Model()->GetGeology()->GetBoreholes();
    // The borehole is removed only if the bus's single object ID still finds one. The bus is reset
    // and notified in every case.
    if (const TRef<IBorehole> boreHole = boreHoles->GetItemByID(bus->GetIfSingleObjectID()))
        boreHoles->Remove(boreHole);
    bus->Initialize();
    NotifyBus(TNotifType::ntSelectDataRefresh);
    NotifyBus(TNotifType::ntRefreshModelTreeSelections);
    NotifyBus(TNotifType::ntRePaint);
    // Refresh(true) then reloads the panel for whatever the reset bus holds.
    Refresh(true);
}

void TBoreHoleEdtController::HoleDrawResize()
{
    // Does nothing until MakePainter has created a painter.
    if (!FPainter)
        return;
    TPaintControl* control = FUIFrame->HolePaintControl();
    FPainter->SetViewport(control, 0, control->height(), control->width(), 0);
}

void TBoreHoleEdtController::DataPageChanging(int32_t leavingPage)
{
    TfrmUIComp& f = *FUIFrame;
    (leavingPage == 0 ? f.drwgrdHoleSoils : f.drwgrdHoleWater)->FixEditedData();
}
