// The point, line and area load panels.
#include "Source/Panels/Unit_VisioControllers.h"

#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Panels/Unit_UIFrame.h"

#include "Family/Interfaces/TaluvoCore/Model.h"

#include "Common/Controls/KVGridUnit.h"
#include "Common/Unit_Util.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

const TicOptions MinusDecimal{TicOption::icoAllowMinus, TicOption::icoAllowDecimalSeparator};
const TicOptions DecimalOnly{TicOption::icoAllowDecimalSeparator};

// kN, kN·m and kN/m as shown; N, N·m and N/m in the core. NaN stays NaN.
double FromShown(double value) { return std::isnan(value) ? value : value * 1000; }

// The load of the single selected object of the bus, looked up in list;
// nullptr when none is found.
template <class TList> auto FindSelected(TObjDataCommunicator* bus, const TRef<TList>& list)
{
    decltype(list->GetItemByID(0)) found;
    if (bus && list && bus->GetIfSingleObjectID() != -1)
        found = list->GetItemByID(bus->GetIfSingleObjectID());
    return found;
}

} // namespace

// -------------------------------------------------- TPntLoadEdtController

TPntLoadEdtController::~TPntLoadEdtController()
{
    DisconnectAll();
    UnhookEdits();
}

void TPntLoadEdtController::Activate(TCommunicator* communicator)
{
    FSelfCommunicator = ActivationBus(communicator);
    if (!FSelfCommunicator)
        return;
    TPropEdtController::Activate(communicator);
    TfrmUIComp& f = *FUIFrame;
    ShowObjectPanel(f.pnlLoad, {f.edtLoadX, f.edtLoadY, f.edtLoadValue, f.edtLoadMx, f.edtLoadMy}, f.btnPntLoadDel,
                    [this] { DeleteClick(); });
    for (QLineEdit* edit : {f.edtLoadX, f.edtLoadY, f.edtLoadMx, f.edtLoadMy})
        AddEditFilter(edit, MinusDecimal);
    AddEditFilter(f.edtLoadValue, DecimalOnly);
    Refresh(true);
}

void TPntLoadEdtController::DeActivate()
{
    if (!FActive)
        return;
    HideObjectPanel(FUIFrame->pnlLoad);
    FPointLoad = nullptr;
    FSelfCommunicator = nullptr;
    TPropEdtController::DeActivate();
}

void TPntLoadEdtController::Refresh(bool fixData)
{
    if (!FSelfCommunicator || !FActive)
        return;
    if (fixData)
        FixAllEdits();
    TfrmUIComp& f = *FUIFrame;
    f.pnlLoad->setVisible(FSelfCommunicator->GetIfSingleObjectID() != -1);
    FPointLoad = Model() ? FindSelected(FSelfCommunicator, Model()->GetLoads()->GetPointLoads()) : nullptr;
    if (FPointLoad && FSelfCommunicator->GetIfSingleObjectType() == TObjectType::otPntLoad)
        FillEdits({f.edtLoadX, f.edtLoadY, f.edtLoadValue, f.edtLoadMx, f.edtLoadMy});
}

QString TPntLoadEdtController::ShownText(QLineEdit* edit)
{
    if (!FPointLoad)
        return edit->text();
    TfrmUIComp& f = *FUIFrame;
    double value = NAN;
    if (edit == f.edtLoadX)
        value = FPointLoad->GetPosition()->GetX();
    else if (edit == f.edtLoadY)
        value = FPointLoad->GetPosition()->GetY();
    else if (edit == f.edtLoadValue)
        value = FPointLoad->GetFz() / 1000;
    else if (edit == f.edtLoadMx)
        value = FPointLoad->GetMx() / 1000;
    else if (edit == f.edtLoadMy)
        value = FPointLoad->GetMy() / 1000;
    return TDoubleStrConverter::DoubleToStr(value, 2);
}

void TPntLoadEdtController::ApplyEdit(QLineEdit* edit)
{
    if (!FPointLoad)
        return;
    double value = NAN;
    if (!ReadEdit(edit, NAN, value))
        return;
    TfrmUIComp& f = *FUIFrame;
    if (edit == f.edtLoadX)
        FPointLoad->GetPosition()->SetX(value);
    else if (edit == f.edtLoadY)
        FPointLoad->GetPosition()->SetY(value);
    else if (edit == f.edtLoadValue)
        FPointLoad->SetFz(FromShown(value));
    else if (edit == f.edtLoadMx)
        FPointLoad->SetMx(FromShown(value));
    else if (edit == f.edtLoadMy)
        FPointLoad->SetMy(FromShown(value));
    else
        return;
    NotifyBus(TNotifType::ntSelectDataRefresh);
    NotifyBus(TNotifType::ntRePaint);
}

void TPntLoadEdtController::FixAllEdits()
{
    if (!FPointLoad)
        return;
    TfrmUIComp& f = *FUIFrame;
    ApplyFocusedEdit({f.edtLoadX, f.edtLoadY, f.edtLoadValue, f.edtLoadMx, f.edtLoadMy});
}

void TPntLoadEdtController::DeleteClick()
{
    if (!FPointLoad || !Model())
        return;
    Model()->GetLoads()->GetPointLoads()->Remove(FPointLoad);
    FPointLoad = nullptr;
    AfterDelete();
}

// ------------------------------------------------- TLineLoadEdtController

TLineLoadEdtController::~TLineLoadEdtController()
{
    DisconnectAll();
    UnhookEdits();
}

void TLineLoadEdtController::Activate(TCommunicator* communicator)
{
    FSelfCommunicator = ActivationBus(communicator);
    if (!FSelfCommunicator)
        return;
    TPropEdtController::Activate(communicator);
    TfrmUIComp& f = *FUIFrame;
    ShowObjectPanel(
        f.pnlLineLoad,
        {f.edtLineLoadX1, f.edtLineLoadY1, f.edtLineLoadX2, f.edtLineLoadY2, f.edtLineLoadF1, f.edtLineLoadF2},
        f.btnLineLoadDel, [this] { DeleteClick(); });
    for (QLineEdit* edit : {f.edtLineLoadX1, f.edtLineLoadY1, f.edtLineLoadX2, f.edtLineLoadY2})
        AddEditFilter(edit, MinusDecimal);
    for (QLineEdit* edit : {f.edtLineLoadF1, f.edtLineLoadF2})
        AddEditFilter(edit, DecimalOnly);
    Refresh(true);
}

void TLineLoadEdtController::DeActivate()
{
    if (!FActive)
        return;
    HideObjectPanel(FUIFrame->pnlLineLoad);
    FLinearLoad = nullptr;
    FSelfCommunicator = nullptr;
    TPropEdtController::DeActivate();
}

void TLineLoadEdtController::Refresh(bool fixData)
{
    if (!FSelfCommunicator || !FActive)
        return;
    if (fixData)
        FixAllEdits();
    TfrmUIComp& f = *FUIFrame;
    f.pnlLineLoad->setVisible(FSelfCommunicator->GetIfSingleObjectID() != -1);
    FLinearLoad = Model() ? FindSelected(FSelfCommunicator, Model()->GetLoads()->GetLinearLoads()) : nullptr;
    if (FLinearLoad && FSelfCommunicator->GetIfSingleObjectType() == TObjectType::otLineLoad)
        FillEdits(
            {f.edtLineLoadX1, f.edtLineLoadY1, f.edtLineLoadX2, f.edtLineLoadY2, f.edtLineLoadF1, f.edtLineLoadF2});
}

QString TLineLoadEdtController::ShownText(QLineEdit* edit)
{
    if (!FLinearLoad)
        return edit->text();
    TfrmUIComp& f = *FUIFrame;
    const bool first = edit == f.edtLineLoadX1 || edit == f.edtLineLoadY1 || edit == f.edtLineLoadF1;
    const TRef<ILinearLoadEnd> end = first ? FLinearLoad->GetStartPoint() : FLinearLoad->GetEndPoint();
    double value = NAN;
    if (edit == f.edtLineLoadX1 || edit == f.edtLineLoadX2)
        value = end->GetPoint()->GetX();
    else if (edit == f.edtLineLoadY1 || edit == f.edtLineLoadY2)
        value = end->GetPoint()->GetY();
    else
        value = end->GetValue() / 1000;
    return TDoubleStrConverter::DoubleToStr(value, 2);
}

void TLineLoadEdtController::ApplyEdit(QLineEdit* edit)
{
    if (!FLinearLoad)
        return;
    TfrmUIComp& f = *FUIFrame;
    const bool first = edit == f.edtLineLoadX1 || edit == f.edtLineLoadY1 || edit == f.edtLineLoadF1;
    const bool second = edit == f.edtLineLoadX2 || edit == f.edtLineLoadY2 || edit == f.edtLineLoadF2;
    if (!first && !second)
        return;
    double value = NAN;
    if (!ReadEdit(edit, NAN, value))
        return;
    const TRef<ILinearLoadEnd> end = first ? FLinearLoad->GetStartPoint() : FLinearLoad->GetEndPoint();
    if (edit == f.edtLineLoadX1 || edit == f.edtLineLoadX2)
        end->GetPoint()->SetX(value);
    else if (edit == f.edtLineLoadY1 || edit == f.edtLineLoadY2)
        end->GetPoint()->SetY(value);
    else
        end->SetValue(FromShown(value));
    NotifyBus(TNotifType::ntSelectDataRefresh);
    NotifyBus(TNotifType::ntRePaint);
}

void TLineLoadEdtController::FixAllEdits()
{
    if (!FLinearLoad)
        return;
    TfrmUIComp& f = *FUIFrame;
    ApplyFocusedEdit(
        {f.edtLineLoadX1, f.edtLineLoadY1, f.edtLineLoadX2, f.edtLineLoadY2, f.edtLineLoadF1, f.edtLineLoadF2});
}

void TLineLoadEdtController::DeleteClick()
{
    if (!FLinearLoad || !Model())
        return;
    Model()->GetLoads()->GetLinearLoads()->Remove(FLinearLoad);
    FLinearLoad = nullptr;
    AfterDelete();
}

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
    ShowObjectPanel(f.pnlPlgnLoad, {f.edtPlgnLoading}, f.btnPlgnLoadDel, [this] { DeleteClick(); });
    AddEditFilter(f.edtPlgnLoading, DecimalOnly);
    AddGridFilter(f.drwgrdPlgnLoadPnts,
                  [](int32_t aCol, int32_t) { return aCol == 1 || aCol == 2 ? MinusDecimal : TicOptions(); });
    Refresh(true);
}

void TPlgnLoadEdtController::DetachGrid()
{
    FUIFrame->drwgrdPlgnLoadPnts->SetData(nullptr);
    FPointListContainer->SetPointList(nullptr);
}

void TPlgnLoadEdtController::DeActivate()
{
    if (!FActive)
        return;
    HideObjectPanel(FUIFrame->pnlPlgnLoad);
    FPlgnLoad = nullptr;
    FSelfCommunicator = nullptr;
    TPropEdtController::DeActivate();
    DetachGrid();
}

void TPlgnLoadEdtController::Refresh(bool fixData)
{
    if (!FSelfCommunicator || !FActive)
        return;
    if (fixData)
        FixAllEdits();
    TfrmUIComp& f = *FUIFrame;
    FPlgnLoad = Model() ? FindSelected(FSelfCommunicator, Model()->GetLoads()->GetAreaLoads()) : nullptr;
    f.pnlPlgnLoad->setVisible(FPlgnLoad != nullptr);
    if (!FPlgnLoad)
        return;
    FPointListContainer->SetPointList(FPlgnLoad->GetPolygon()->GetPoints());
    FillEdits({f.edtPlgnLoading});
    TKVGrid* grid = f.drwgrdPlgnLoadPnts;
    grid->SetData(MakeCounted<TPolygonGridAdapter>(
        FPointListContainer.get(), [this] { NotifyBus(TNotifType::ntSelectDataRefresh); }, FInfroStructPack));
    grid->SetFixedCols(1);
    if (grid->GetRowCount() > 1)
        grid->SetFixedRows(1);
}

QString TPlgnLoadEdtController::ShownText(QLineEdit* edit)
{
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
        SetEditText(edit, ShownText(edit));
        return;
    }
    FPlgnLoad->SetValue(value * 1000);
    RePaintScene();
}

void TPlgnLoadEdtController::FixAllEdits()
{
    if (!FPlgnLoad)
        return;
    ApplyFocusedEdit({FUIFrame->edtPlgnLoading});
    FUIFrame->drwgrdPlgnLoadPnts->FixEditedData();
}

void TPlgnLoadEdtController::DeleteClick()
{
    if (!FPlgnLoad || !Model())
        return;
    Model()->GetLoads()->GetAreaLoads()->Remove(FPlgnLoad);
    FPlgnLoad = nullptr;
    DetachGrid();
    AfterDelete();
}
