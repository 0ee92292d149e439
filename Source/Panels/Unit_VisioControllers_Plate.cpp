// The plate panel.
#include "Source/Panels/Unit_VisioControllers.h"

#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Panels/Unit_UIFrame.h"
#include "Source/Shell/Unit_BaseScene.h"

#include "Family/Interfaces/TaluvoCore/Model.h"

#include "Common/Controls/KVGridUnit.h"
#include "Common/Unit_Util.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

// Shows and edits the selected plate: its caption, depth, pressure, material values and a vertex
// grid of its contour. TVertexGridAdapter maps a point list onto a three-column grid with the
// header row first, and its TRules decide how empty cells, added rows and repaints behave.
// TPlateGridAdapter reads the plate contour and TPolygonGridAdapter reads an area load's polygon,
// each through a container lookup made on every call. TPlateEdtController keeps the plate in
// FPlateContainer; Refresh sets it, and the adapter, edits and delete all read it from there. The
// plate's pressure lives in the model's plate pressure list, not in the plate, and is created on
// the first non-zero write.
const TicOptions MinusDecimal{TicOption::icoAllowMinus, TicOption::icoAllowDecimalSeparator};
const TicOptions DecimalOnly{TicOption::icoAllowDecimalSeparator};

// The vertex grids' cell options: minus and decimal in the coordinate
// columns.
TicOptions VertexCellOptions(int32_t aCol) { return aCol == 1 || aCol == 2 ? MinusDecimal : TicOptions(); }

// These are indexed by column; GetData, GetCellHint and GetColRelativeWidth check that the column
// is below 3 before reading.
const char* const VertexHeaders[] = {"№", "X, м", "Y, м"};
const char* const VertexHints[] = {"Номер вершины", "X-координата вершины, м", "Y-координата вершины, м"};
// Relative widths; columns outside 0 to 2 get 0.
const double VertexWidths[] = {0.2, 0.365, 0.365};

} // namespace

// ------------------------------------------------------ TVertexGridAdapter

TVertexGridAdapter::TVertexGridAdapter(TRules rules, std::function<TRef<IKVPointList>()> points,
                                       std::function<void()> onCoordsChanged, TInfroStructPack* infroStructPack)
    : TPanelGridAdapter(infroStructPack, std::move(onCoordsChanged)), FRules(rules), FPoints(std::move(points))
{
}

int32_t TVertexGridAdapter::GetRowCount()
{
    const TRef<IKVPointList> list = Points();
    // One header row plus one row per point, so a missing list still gives a grid of 1 row.
    return 1 + (list ? list->GetCount() : 0);
}

QString TVertexGridAdapter::GetData(int32_t aCol, int32_t aRow)
{
    if (aRow == 0)
        return aCol >= 0 && aCol < 3 ? QString::fromUtf8(VertexHeaders[aCol]) : QString();
    // Data row r shows the point at index r-1: row 3, column 2 shows the Y of the point at index
    // 2. Rows past the list are blank.
    const TRef<IKVPointList> list = Points();
    if (!list || aRow - 1 >= list->GetCount())
        return {};
    // Column 0 numbers the rows from 1.
    if (aCol == 0)
        return QString::number(aRow);
    const TRef<IKVPoint> point = list->GetItem(aRow - 1);
    if (!point)
        return {};
    return TDoubleStrConverter::DoubleToStr(aCol == 1 ? point->GetX() : point->GetY(), 2);
}

void TVertexGridAdapter::SetData(int32_t aCol, int32_t aRow, const QString& value)
{
    // Writes to the header row, to the number column or beyond column 2 are ignored.
    if (aRow <= 0 || aCol <= 0 || aCol > 2)
        return;
    const TRef<IKVPointList> list = Points();
    if (!list || aRow - 1 >= list->GetCount())
        return;
    double number = NAN;
    // Unless EmptyCellWritesNaN is set, a NaN result leaves the point unchanged.
    if (!ReadCell(aCol, aRow, value, NAN, number) || (!FRules.EmptyCellWritesNaN && std::isnan(number)))
        return;
    // The point is fetched inside the guarded run. Changed is reported after the write, and the
    // plan repaints only when the rules ask for it and a main scene exists.
    RunGuarded(FInfroStructPack, [&] {
        const TRef<IKVPoint> point = list->GetItem(aRow - 1);
        if (aCol == 1)
            point->SetX(number);
        else
            point->SetY(number);
        Changed();
        if (FRules.RepaintsPlan && FInfroStructPack && FInfroStructPack->GetMainSceneContainer())
            FInfroStructPack->GetMainSceneContainer()->RePaint();
    });
}

void TVertexGridAdapter::SetRowCount(int32_t value)
{
    const TRef<IKVPointList> list = Points();
    if (!list)
        return;
    RunGuarded(FInfroStructPack, [&] {
        // The header row is subtracted: asking for 5 rows with 3 points adds 1 vertex at
        // NewVertex, NewVertex. A smaller count removes nothing.
        const int32_t missing = value - list->GetCount() - 1;
        for (int32_t i = 0; i < missing; ++i)
            list->AddNew(FRules.NewVertex, FRules.NewVertex);
        // Changed fires after growth, and also when nothing grew unless ChangedOnGrowthOnly is
        // set.
        if (missing > 0 || !FRules.ChangedOnGrowthOnly)
            Changed();
    });
}

// Every cell is centered.
void TVertexGridAdapter::GetTextFormat(int32_t, int32_t, TTextFormat& format) { format = {TTextFormats::tfCenter}; }

QString TVertexGridAdapter::GetCellHint(int32_t aCol, int32_t aRow)
{
    return aRow == 0 && aCol >= 0 && aCol < 3 ? QString::fromUtf8(VertexHints[aCol]) : QString();
}

double TVertexGridAdapter::GetColRelativeWidth(int32_t aCol) { return aCol >= 0 && aCol < 3 ? VertexWidths[aCol] : 0; }

TicOptions TVertexGridAdapter::CellOptions(int32_t aCol, int32_t) { return VertexCellOptions(aCol); }

// ------------------------------------------------------- TPlateGridAdapter

TPlateGridAdapter::TPlateGridAdapter(TPlateContainer* plateContainer, std::function<void()> onCoordsChanged,
                                     TInfroStructPack* infroStructPack)
    : TVertexGridAdapter(
          {false, 0.0, true, true},
          [plateContainer]() -> TRef<IKVPointList> {
              // No container or no plate gives a null list, which the base adapter shows as the
              // header row alone.
              return plateContainer && plateContainer->Get() ? plateContainer->Get()->GetContour() : nullptr;
          },
          std::move(onCoordsChanged), infroStructPack)
{
}

// ----------------------------------------------------- TPolygonGridAdapter

TPolygonGridAdapter::TPolygonGridAdapter(TPointListContainer* container, std::function<void()> onCoordsChanged,
                                         TInfroStructPack* infroStructPack)
    : TVertexGridAdapter(
          {true, NAN, false, false},
          [container]() -> TRef<IKVPointList> { return container ? container->Get() : nullptr; },
          std::move(onCoordsChanged), infroStructPack)
{
}

// ----------------------------------------------------- TPlateEdtController

TPlateEdtController::TPlateEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel)
    : TPropEdtController(infroStructPack, uiFrame, targetPanel), FPlateContainer(std::make_unique<TPlateContainer>())
{
}

TPlateEdtController::~TPlateEdtController()
{
    DisconnectAll();
    UnhookEdits();
}

void TPlateEdtController::Activate(TCommunicator* communicator)
{
    // Unlike the load controllers, this one does not store the bus; Refresh fetches it through
    // ObjBus each time.
    if (!ActivationBus(communicator))
        return;
    TPropEdtController::Activate(communicator);
    TfrmUIComp& f = *FUIFrame;
    ShowObjectPanel(f.pnlPlate,
                    {f.edtPlateCaption, f.edtPlateDepth, f.edtPlateLoading, f.edtPlateE, f.edtPlate_v, f.edtPlateH},
                    f.btnPlateDel, [this] { DeleteClick(); });
    // Only the depth may be negative; pressure, E, Nu and thickness take decimals only.
    AddEditFilter(f.edtPlateDepth, MinusDecimal);
    for (QLineEdit* edit : {f.edtPlateLoading, f.edtPlateE, f.edtPlate_v, f.edtPlateH})
        AddEditFilter(edit, DecimalOnly);
    // The grid uses the same VertexCellOptions as its adapter.
    AddGridFilter(f.drwgrdPlatePnts, [](int32_t aCol, int32_t) { return VertexCellOptions(aCol); });
    Refresh(true);
}

void TPlateEdtController::DeActivate()
{
    if (!FActive)
        return;
    // The vertex grid is passed along with the panel, and the container is emptied so no adapter
    // reads a plate.
    HideObjectPanel(FUIFrame->pnlPlate, {FUIFrame->drwgrdPlatePnts});
    FPlateContainer->Set(nullptr);
    TPropEdtController::DeActivate();
}

void TPlateEdtController::Refresh(bool fixData)
{
    if (!FActive)
        return;
    TfrmUIComp& f = *FUIFrame;
    // Pending text is committed only while the panel is showing, and before the plate is looked up
    // again.
    if (fixData && f.pnlPlate->isVisible())
        FixAllEdits();
    TObjDataCommunicator* bus = ObjBus();
    TRef<IPlate> plate;
    if (bus && Model()) {
        // Any exception from the lookup counts as no plate.
        try {
            plate = Model()->GetPlates()->GetItemByID(bus->GetIfSingleObjectID());
        } catch (...) {
            plate = nullptr;
        }
    }
    FPlateContainer->Set(plate);
    // Without a bus the panel's visibility is left as it was, but Fill or Clear still runs.
    if (bus)
        f.pnlPlate->setVisible(plate != nullptr);
    if (plate)
        Fill();
    else
        Clear();
}

void TPlateEdtController::Fill()
{
    TfrmUIComp& f = *FUIFrame;
    for (QWidget* control : {static_cast<QWidget*>(f.pnlPlate), static_cast<QWidget*>(f.btnPlateDel)})
        control->setEnabled(true);
    // Area and total load are filled here, but they were not among the panel edits given in
    // Activate and get no filter.
    FillEdits({f.edtPlateCaption, f.edtPlateDepth, f.edtPlateLoading, f.edtPlateArea, f.edtTotalPlateLoad, f.edtPlateE,
               f.edtPlate_v, f.edtPlateH});
    // A new adapter is made on each fill. It reads the plate through the container, so it follows
    // later Set calls.
    f.drwgrdPlatePnts->SetData(MakeCounted<TPlateGridAdapter>(
        FPlateContainer.get(), [this] { CoordsChanged(); }, FInfroStructPack));
    f.drwgrdPlatePnts->SetFixedCols(1);
    f.drwgrdPlatePnts->SetFixedRows(1);
}

void TPlateEdtController::Clear()
{
    TfrmUIComp& f = *FUIFrame;
    // Clear disables the panel rather than hiding it. The grid still gets an adapter, which shows
    // only the header while the container is empty.
    f.pnlPlate->setEnabled(false);
    f.btnPlateDel->setEnabled(false);
    for (QLineEdit* edit : {f.edtPlateDepth, f.edtPlateLoading, f.edtPlateE, f.edtPlate_v, f.edtPlateH})
        SetEditText(edit, QString());
    f.drwgrdPlatePnts->SetData(MakeCounted<TPlateGridAdapter>(
        FPlateContainer.get(), [this] { CoordsChanged(); }, FInfroStructPack));
}

double TPlateEdtController::PressureValue() const
{
    IPlate* plate = FPlateContainer->Get().get();
    // No plate, no model or no pressure entry reads as 0.
    if (!plate || !Model())
        return 0;
    const TRef<IPlatePressure> pressure = Model()->GetLoads()->GetPlatePressures()->FindByPlate(plate);
    return pressure ? pressure->GetValue() : 0;
}

QString TPlateEdtController::ShownText(QLineEdit* edit)
{
    IPlate* plate = FPlateContainer->Get().get();
    if (!plate)
        return {};
    TfrmUIComp& f = *FUIFrame;
    if (edit == f.edtPlateCaption)
        return plate->GetShortCaption();
    if (edit == f.edtPlateDepth)
        return TDoubleStrConverter::DoubleToStr(plate->GetDepth(), 2);
    // Pressure shows in thousands at one digit. Total load is area times pressure over 10⁶: an
    // area of 20 with a pressure of 15000 gives 0.3.
    if (edit == f.edtPlateLoading)
        return TDoubleStrConverter::DoubleToStr(PressureValue() / 1000, 1);
    if (edit == f.edtPlateArea)
        return TDoubleStrConverter::DoubleToStr(plate->GetArea(), 2);
    if (edit == f.edtTotalPlateLoad)
        return TDoubleStrConverter::DoubleToStr(plate->GetArea() * PressureValue() / 1e6, 2);
    // E shows divided by 10⁶ and thickness multiplied by 1000, so an H of 0.3 shows as 300.
    if (edit == f.edtPlateE)
        return TDoubleStrConverter::DoubleToStr(plate->GetE() / 1e6, 0);
    if (edit == f.edtPlate_v)
        return TDoubleStrConverter::DoubleToStr(plate->GetNu(), 2);
    if (edit == f.edtPlateH)
        return TDoubleStrConverter::DoubleToStr(plate->GetH() * 1000, 0);
    return {};
}

void TPlateEdtController::ApplyEdit(QLineEdit* edit)
{
    IPlate* plate = FPlateContainer->Get().get();
    if (!plate)
        return;
    TfrmUIComp& f = *FUIFrame;
    // The caption is taken as raw text, without a numeric read.
    if (edit == f.edtPlateCaption) {
        plate->SetName(edit->text());
        return;
    }
    double value = 0;
    // When ReadEdit returns false the plate is left unchanged.
    if (!ReadEdit(edit, 0, value))
        return;
    // Each conversion undoes the one in ShownText: 300 typed for thickness stores 0.3, and 15
    // typed for pressure stores 15000.
    if (edit == f.edtPlateDepth)
        plate->SetDepth(value);
    else if (edit == f.edtPlateLoading)
        WritePressure(value * 1000);
    else if (edit == f.edtPlateE)
        plate->SetE(value * 1e6);
    else if (edit == f.edtPlate_v)
        plate->SetNu(value);
    else if (edit == f.edtPlateH)
        plate->SetH(value / 1000);
}

void TPlateEdtController::WritePressure(double value)
{
    IPlate* plate = FPlateContainer->Get().get();
    const TRef<IPlatePressureList> pressures = Model()->GetLoads()->GetPlatePressures();
    // An existing entry is set only when the value differs. A new entry is added only for a
    // non-zero, non-NaN value, so typing 0 on a plate with no pressure adds nothing.
    if (const TRef<IPlatePressure> pressure = pressures->FindByPlate(plate)) {
        if (pressure->GetValue() != value)
            pressure->SetValue(value);
    } else if (value != 0 && !std::isnan(value)) {
        pressures->AddPressure(FPlateContainer->Get(), value);
    }
    // The total depends on the pressure, so it is refilled after every write.
    SetEditText(FUIFrame->edtTotalPlateLoad, ShownText(FUIFrame->edtTotalPlateLoad));
}

void TPlateEdtController::FixAllEdits()
{
    if (!FUIFrame)
        return;
    TfrmUIComp& f = *FUIFrame;
    // The grid goes first, then each numeric edit; the caption is not among them and is applied
    // only through ApplyEdit.
    f.drwgrdPlatePnts->FixEditedData();
    for (QLineEdit* edit : {f.edtPlateDepth, f.edtPlateLoading, f.edtPlateE, f.edtPlate_v, f.edtPlateH})
        CommitEdit(edit);
}

void TPlateEdtController::CoordsChanged()
{
    // Area and total load both follow from the contour, so both are refilled on every coordinate
    // change.
    FillEdits({FUIFrame->edtPlateArea, FUIFrame->edtTotalPlateLoad});
    NotifyBus(TNotifType::ntSelectDataRefresh);
}

void TPlateEdtController::DeleteClick()
{
    const TRef<IPlate> plate = FPlateContainer->Get();
    if (!plate || !Model())
        return;
    Model()->GetPlates()->Remove(plate);
    // The container is cleared after removal so no adapter or edit reaches the removed plate.
    FPlateContainer->Set(nullptr);
    AfterDelete();
}
