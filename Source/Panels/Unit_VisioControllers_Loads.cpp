// The point, line and area load panels.
#include "Source/Panels/Unit_VisioControllers.h"

#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Panels/Unit_UIFrame.h"

#include "Family/Interfaces/TaluvoCore/Model.h"

#include "Common/Controls/KVGridUnit.h"
#include "Common/Unit_Util.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Edits the selected point, line or area load through the load panels, converting between the
// kN-based values shown and the N-based values the core stores. TLoadKind gives each templated
// TLoadEdtController its panel, edits, delete button and model list, so point and line loads share
// one Activate, Refresh and delete path and differ only in ShownText and ApplyEdit. Refresh
// commits any pending edit, looks up the single selected object in the model and fills the edits.
// ApplyEdit writes one edit back and notifies the bus. TPlgnLoadEdtController does the same for an
// area load and adds a vertex grid that reads the polygon's points through FPointListContainer.
const TicOptions MinusDecimal{TicOption::icoAllowMinus, TicOption::icoAllowDecimalSeparator};
const TicOptions DecimalOnly{TicOption::icoAllowDecimalSeparator};

// kN, kN·m and kN/m as shown; N, N·m and N/m in the core. NaN stays NaN.
double FromShown(double value) { return std::isnan(value) ? value : value * 1000; }

// The load of the single selected object of the bus, looked up in list;
// nullptr when none is found.
template <class TList> auto FindSelected(TObjDataCommunicator* bus, const TRef<TList>& list)
{
    // Default-constructed, so it stays empty when there is no bus, no list or no single selection;
    // a single-object ID of -1 is taken as no single selection.
    decltype(list->GetItemByID(0)) found;
    if (bus && list && bus->GetIfSingleObjectID() != -1)
        found = list->GetItemByID(bus->GetIfSingleObjectID());
    return found;
}

} // namespace

// ------------------------------------------ the point and line load panels

// What a load panel's kind gives: its object type, panel, edits (in the
// panel's order; the unsigned ones refuse a minus), delete button and list.
template <class Load> struct TLoadKind;

// For point loads the force edit is the only unsigned one, so the moments and coordinates may go
// negative.
template <> struct TLoadKind<IPointLoad>
{
    static constexpr TObjectType Type = TObjectType::otPntLoad;
    static QWidget* Panel(const TfrmUIComp& f) { return f.pnlLoad; }
    static std::vector<QLineEdit*> Edits(const TfrmUIComp& f)
    {
        return {f.edtLoadX, f.edtLoadY, f.edtLoadValue, f.edtLoadMx, f.edtLoadMy};
    }
    static std::vector<QLineEdit*> Unsigned(const TfrmUIComp& f) { return {f.edtLoadValue}; }
    static QPushButton* DeleteButton(const TfrmUIComp& f) { return f.btnPntLoadDel; }
    static TRef<IPointLoadList> List(IModel& model) { return model.GetLoads()->GetPointLoads(); }
};

// For line loads both end values are unsigned, while the four coordinates accept a minus.
template <> struct TLoadKind<ILinearLoad>
{
    static constexpr TObjectType Type = TObjectType::otLineLoad;
    static QWidget* Panel(const TfrmUIComp& f) { return f.pnlLineLoad; }
    static std::vector<QLineEdit*> Edits(const TfrmUIComp& f)
    {
        return {f.edtLineLoadX1, f.edtLineLoadY1, f.edtLineLoadX2, f.edtLineLoadY2, f.edtLineLoadF1, f.edtLineLoadF2};
    }
    static std::vector<QLineEdit*> Unsigned(const TfrmUIComp& f) { return {f.edtLineLoadF1, f.edtLineLoadF2}; }
    static QPushButton* DeleteButton(const TfrmUIComp& f) { return f.btnLineLoadDel; }
    static TRef<ILinearLoadList> List(IModel& model) { return model.GetLoads()->GetLinearLoads(); }
};

// The values of a point load: position X and Y, force, moments.
template <> QString TLoadEdtController<IPointLoad>::ShownText(QLineEdit* edit)
{
    // Without a selected load the edit keeps whatever text it has.
    if (!FLoad)
        return edit->text();
    TfrmUIComp& f = *FUIFrame;
    double value = NAN;
    // Forces and moments are divided by 1000 for display, so a stored Fz of 2500 shows as 2.5
    // before formatting to two digits; coordinates are shown as stored.
    if (edit == f.edtLoadX)
        value = FLoad->GetPosition()->GetX();
    else if (edit == f.edtLoadY)
        value = FLoad->GetPosition()->GetY();
    else if (edit == f.edtLoadValue)
        value = FLoad->GetFz() / 1000;
    else if (edit == f.edtLoadMx)
        value = FLoad->GetMx() / 1000;
    else if (edit == f.edtLoadMy)
        value = FLoad->GetMy() / 1000;
    return TDoubleStrConverter::DoubleToStr(value, 2);
}

template <> void TLoadEdtController<IPointLoad>::ApplyEdit(QLineEdit* edit)
{
    if (!FLoad)
        return;
    double value = NAN;
    // When ReadEdit returns false nothing is written and no notification is sent; a NaN it yields
    // passes through FromShown unchanged.
    if (!ReadEdit(edit, NAN, value))
        return;
    TfrmUIComp& f = *FUIFrame;
    // This is the inverse of ShownText: 2.5 typed in the force edit is stored as 2500.
    if (edit == f.edtLoadX)
        FLoad->GetPosition()->SetX(value);
    else if (edit == f.edtLoadY)
        FLoad->GetPosition()->SetY(value);
    else if (edit == f.edtLoadValue)
        FLoad->SetFz(FromShown(value));
    else if (edit == f.edtLoadMx)
        FLoad->SetMx(FromShown(value));
    else if (edit == f.edtLoadMy)
        FLoad->SetMy(FromShown(value));
    else
        return;
    // Sent only after a write to one of this panel's edits, the refresh first and then the
    // repaint.
    NotifyBus(TNotifType::ntSelectDataRefresh);
    NotifyBus(TNotifType::ntRePaint);
}

// The values of a line load: its two ends, each with X, Y and the load.
template <> QString TLoadEdtController<ILinearLoad>::ShownText(QLineEdit* edit)
{
    if (!FLoad)
        return edit->text();
    TfrmUIComp& f = *FUIFrame;
    // X1, Y1 and F1 belong to the start end; every other edit reads the end point.
    const bool first = edit == f.edtLineLoadX1 || edit == f.edtLineLoadY1 || edit == f.edtLineLoadF1;
    const TRef<ILinearLoadEnd> end = first ? FLoad->GetStartPoint() : FLoad->GetEndPoint();
    double value = NAN;
    // The F edits fall through to the end's load value, shown in thousands: a stored 1500 reads as
    // 1.5.
    if (edit == f.edtLineLoadX1 || edit == f.edtLineLoadX2)
        value = end->GetPoint()->GetX();
    else if (edit == f.edtLineLoadY1 || edit == f.edtLineLoadY2)
        value = end->GetPoint()->GetY();
    else
        value = end->GetValue() / 1000;
    return TDoubleStrConverter::DoubleToStr(value, 2);
}

template <> void TLoadEdtController<ILinearLoad>::ApplyEdit(QLineEdit* edit)
{
    if (!FLoad)
        return;
    TfrmUIComp& f = *FUIFrame;
    const bool first = edit == f.edtLineLoadX1 || edit == f.edtLineLoadY1 || edit == f.edtLineLoadF1;
    const bool second = edit == f.edtLineLoadX2 || edit == f.edtLineLoadY2 || edit == f.edtLineLoadF2;
    // An edit from neither end returns here, before the read, because the final branch below would
    // otherwise write its number as the load value.
    if (!first && !second)
        return;
    double value = NAN;
    if (!ReadEdit(edit, NAN, value))
        return;
    const TRef<ILinearLoadEnd> end = first ? FLoad->GetStartPoint() : FLoad->GetEndPoint();
    if (edit == f.edtLineLoadX1 || edit == f.edtLineLoadX2)
        end->GetPoint()->SetX(value);
    else if (edit == f.edtLineLoadY1 || edit == f.edtLineLoadY2)
        end->GetPoint()->SetY(value);
    else
        end->SetValue(FromShown(value));
    NotifyBus(TNotifType::ntSelectDataRefresh);
    NotifyBus(TNotifType::ntRePaint);
}

// Calls DisconnectAll before UnhookEdits, the same order the area and plate controllers use.
template <class Load> TLoadEdtController<Load>::~TLoadEdtController()
{
    DisconnectAll();
    UnhookEdits();
}

template <class Load> TObjectType TLoadEdtController<Load>::SupportedObjType() { return TLoadKind<Load>::Type; }

template <class Load> void TLoadEdtController<Load>::Activate(TCommunicator* communicator)
{
    // Without a bus from ActivationBus the controller stays inactive and the panel is left
    // untouched.
    FSelfCommunicator = ActivationBus(communicator);
    if (!FSelfCommunicator)
        return;
    TPropEdtController::Activate(communicator);
    TfrmUIComp& f = *FUIFrame;
    const std::vector<QLineEdit*> edits = TLoadKind<Load>::Edits(f);
    // The delete button is bound to this controller's DeleteClick.
    ShowObjectPanel(TLoadKind<Load>::Panel(f), edits, TLoadKind<Load>::DeleteButton(f), [this] { DeleteClick(); });
    const std::vector<QLineEdit*> unsignedEdits = TLoadKind<Load>::Unsigned(f);
    // Edits absent from Unsigned get MinusDecimal and the rest get DecimalOnly: for a point load
    // edtLoadMx takes a minus, edtLoadValue does not.
    for (QLineEdit* edit : edits)
        AddEditFilter(edit, std::find(unsignedEdits.begin(), unsignedEdits.end(), edit) == unsignedEdits.end()
                                ? MinusDecimal
                                : DecimalOnly);
    // Refresh runs last, once the panel is shown and its edits are filtered.
    Refresh(true);
}

template <class Load> void TLoadEdtController<Load>::DeActivate()
{
    if (!FActive)
        return;
    HideObjectPanel(TLoadKind<Load>::Panel(*FUIFrame));
    // Cleared before the base DeActivate, so no later ApplyEdit or DeleteClick reaches the old
    // load.
    FLoad = nullptr;
    FSelfCommunicator = nullptr;
    TPropEdtController::DeActivate();
}

template <class Load> void TLoadEdtController<Load>::Refresh(bool fixData)
{
    if (!FSelfCommunicator || !FActive)
        return;
    // Pending text is committed against the previous FLoad before FLoad is looked up again, so it
    // is neither lost nor written into a newly selected load.
    if (fixData)
        FixAllEdits();
    TfrmUIComp& f = *FUIFrame;
    // The panel shows whenever one object is selected, whatever its type; the edits are filled
    // only when that type matches this kind.
    TLoadKind<Load>::Panel(f)->setVisible(FSelfCommunicator->GetIfSingleObjectID() != -1);
    // Without a model, FLoad is cleared.
    FLoad = Model() ? FindSelected(FSelfCommunicator, TLoadKind<Load>::List(*Model())) : nullptr;
    if (FLoad && FSelfCommunicator->GetIfSingleObjectType() == TLoadKind<Load>::Type)
        FillEdits(TLoadKind<Load>::Edits(f));
}

template <class Load> void TLoadEdtController<Load>::FixAllEdits()
{
    // Only a present load takes the focused edit's text.
    if (FLoad)
        ApplyFocusedEdit(TLoadKind<Load>::Edits(*FUIFrame));
}

template <class Load> void TLoadEdtController<Load>::DeleteClick()
{
    if (!FLoad || !Model())
        return;
    // FLoad is cleared right after removal so later edits cannot reach the removed load, and only
    // then does AfterDelete run.
    TLoadKind<Load>::List(*Model())->Remove(FLoad);
    FLoad = nullptr;
    AfterDelete();
}

// The member templates are defined in this file, so both load kinds are instantiated here.
template class TLoadEdtController<IPointLoad>;
template class TLoadEdtController<ILinearLoad>;

// ------------------------------------------------- TPlgnLoadEdtController

TPlgnLoadEdtController::TPlgnLoadEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame,
                                               QWidget* targetPanel)
    : TPropEdtController(infroStructPack, uiFrame, targetPanel),
      FPointListContainer(std::make_unique<TPointListContainer>())
{
}

TPlgnLoadEdtController::~TPlgnLoadEdtController()
{
    DisconnectAll();
    UnhookEdits();
}

void TPlgnLoadEdtController::Activate(TCommunicator* communicator)
{
    FSelfCommunicator = ActivationBus(communicator);
    if (!FSelfCommunicator)
        return;
    TPropEdtController::Activate(communicator);
    TfrmUIComp& f = *FUIFrame;
    // There is only one edit, the pressure, plus a vertex grid; grid columns 1 and 2 take a minus
    // and decimals, and column 0 takes nothing.
    ShowObjectPanel(f.pnlPlgnLoad, {f.edtPlgnLoading}, f.btnPlgnLoadDel, [this] { DeleteClick(); });
    AddEditFilter(f.edtPlgnLoading, DecimalOnly);
    AddGridFilter(f.drwgrdPlgnLoadPnts,
                  [](int32_t aCol, int32_t) { return aCol == 1 || aCol == 2 ? MinusDecimal : TicOptions(); });
    Refresh(true);
}

void TPlgnLoadEdtController::DetachGrid()
{
    // The grid drops its adapter before the container it reads from is emptied.
    FUIFrame->drwgrdPlgnLoadPnts->SetData(nullptr);
    FPointListContainer->Set(nullptr);
}

void TPlgnLoadEdtController::DeActivate()
{
    if (!FActive)
        return;
    HideObjectPanel(FUIFrame->pnlPlgnLoad);
    FPlgnLoad = nullptr;
    FSelfCommunicator = nullptr;
    TPropEdtController::DeActivate();
    // The grid is detached after the base DeActivate, leaving both grid and container empty.
    DetachGrid();
}

void TPlgnLoadEdtController::Refresh(bool fixData)
{
    if (!FSelfCommunicator || !FActive)
        return;
    if (fixData)
        FixAllEdits();
    TfrmUIComp& f = *FUIFrame;
    // Unlike the point and line panels, visibility follows whether an area load was found, not
    // whether anything is selected.
    FPlgnLoad = Model() ? FindSelected(FSelfCommunicator, Model()->GetLoads()->GetAreaLoads()) : nullptr;
    f.pnlPlgnLoad->setVisible(FPlgnLoad != nullptr);
    if (!FPlgnLoad)
        return;
    // The container points at the polygon's points and a fresh adapter reads them; the adapter's
    // callback only notifies the bus and does not repaint.
    FPointListContainer->Set(FPlgnLoad->GetPolygon()->GetPoints());
    FillEdits({f.edtPlgnLoading});
    TKVGrid* grid = f.drwgrdPlgnLoadPnts;
    grid->SetData(MakeCounted<TPolygonGridAdapter>(
        FPointListContainer.get(), [this] { NotifyBus(TNotifType::ntSelectDataRefresh); }, FInfroStructPack));
    grid->SetFixedCols(1);
    // The grid has a header row plus one row per point, so with no points only the header exists
    // and no row is fixed.
    if (grid->GetRowCount() > 1)
        grid->SetFixedRows(1);
}

QString TPlgnLoadEdtController::ShownText(QLineEdit* edit)
{
    // Any other edit, or the case with no load, keeps its current text.
    if (!FPlgnLoad || edit != FUIFrame->edtPlgnLoading)
        return edit->text();
    return TDoubleStrConverter::DoubleToStr(FPlgnLoad->GetValue() / 1000, 2);
}

void TPlgnLoadEdtController::ApplyEdit(QLineEdit* edit)
{
    if (!FPlgnLoad || edit != FUIFrame->edtPlgnLoading)
        return;
    double value = NAN;
    if (!ReadEdit(edit, NAN, value))
        return;
    // An emptied pressure is no value: the load keeps its own.
    if (std::isnan(value)) {
        // Restores the shown value so the edit does not stay empty.
        SetEditText(edit, ShownText(edit));
        return;
    }
    // The shown value is multiplied by 1000, so 1.5 typed is stored as 1500; a scene repaint
    // follows rather than bus notifications.
    FPlgnLoad->SetValue(value * 1000);
    RePaintScene();
}

void TPlgnLoadEdtController::FixAllEdits()
{
    if (!FPlgnLoad)
        return;
    // The focused edit is applied first, then any grid cell still being edited.
    ApplyFocusedEdit({FUIFrame->edtPlgnLoading});
    FUIFrame->drwgrdPlgnLoadPnts->FixEditedData();
}

void TPlgnLoadEdtController::DeleteClick()
{
    if (!FPlgnLoad || !Model())
        return;
    Model()->GetLoads()->GetAreaLoads()->Remove(FPlgnLoad);
    FPlgnLoad = nullptr;
    // Detaching the grid keeps it from reading the removed load's points.
    DetachGrid();
    AfterDelete();
}
