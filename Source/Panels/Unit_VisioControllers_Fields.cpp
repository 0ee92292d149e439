// The pile field panels and the scope that chooses the panel of the
// selected field's kind.
#include "Source/Panels/Unit_VisioControllers.h"

#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_ModelEditorBase.h"
#include "Source/Panels/Unit_UIFrame.h"

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Types.h"

#include "Common/Controls/KVGridUnit.h"
#include "Common/Unit_Util.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>
#include <numbers>

namespace {

const TicOptions MinusDecimal{TicOption::icoAllowMinus, TicOption::icoAllowDecimalSeparator};
const TicOptions DecimalOnly{TicOption::icoAllowDecimalSeparator};

// The pile's own record: the field's record for the project's first soil;
// nullptr in a project without soils.
TRef<IJetSoil> PileRecord(IJetField* field)
{
    if (!field || field->GetJetSoilCount() < 1)
        return nullptr;
    return field->GetJetSoil(0);
}

// Shows or hides an edit with its caption, closing the row's gap.
void ShowRow(QLineEdit* edit, bool visible)
{
    if (auto* form = edit->parentWidget() ? qobject_cast<QFormLayout*>(edit->parentWidget()->layout()) : nullptr;
        form && form->indexOf(edit) >= 0) {
        form->setRowVisible(edit, visible);
        return;
    }
    edit->setVisible(visible);
    if (QLabel* caption = TfrmUIComp::CaptionOf(edit))
        caption->setVisible(visible);
}

bool SquareSection(IJetField* field) { return field && field->GetSectionShape() == SectionShapeSquare; }

} // namespace

// ---------------------------------------------------- TPilesEdtController

TPilesEdtController::TPilesEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel)
    : TPropEdtController(infroStructPack, uiFrame, targetPanel),
      FPointListContainer(std::make_unique<TPointListContainer>())
{
}

TPilesEdtController::~TPilesEdtController()
{
    DisconnectAll();
    UnhookEdits();
}

TPilesEdtController::TControls TPilesEdtController::Controls() const
{
    TfrmUIComp& f = *FUIFrame;
    TControls c;
    c.Panel = f.pnlPiles;
    c.Name = f.edtRegPilesName;
    c.Count = f.edtPilesCount;
    c.Depth = f.edtPilesDepth;
    c.Length = f.edtPilesLength;
    c.Scheme = f.cbbPilesScheme;
    c.Step = f.edtPilesStep;
    c.Step2 = f.edtPileStep1;
    c.X0 = f.edtPilesX0;
    c.Y0 = f.edtPilesY0;
    c.Angle = f.edtPilesAngle;
    c.Section = f.cbbPilesSection;
    c.D = f.edtPilesD;
    c.E = f.edtPilesE;
    c.Coords = f.drwgrdPilesCoords;
    c.Delete = f.btnPilesDel;
    return c;
}

std::vector<QLineEdit*> TPilesEdtController::WrittenEdits() const
{
    const TControls c = Controls();
    std::vector<QLineEdit*> edits;
    for (QLineEdit* edit : {c.Name, c.Depth, c.Length, c.Step, c.Step2, c.X0, c.Y0, c.Angle, c.D, c.E})
        if (edit)
            edits.push_back(edit);
    return edits;
}

void TPilesEdtController::Activate(TCommunicator* communicator)
{
    FSelfCommunicator = nullptr;
    auto* bus = dynamic_cast<TObjDataCommunicator*>(communicator);
    const TControls c = Controls();
    if (FActive || !FTargetPanel || !FUIFrame || !bus || !c.Panel)
        return;
    FRefreshing = true;
    TPropEdtController::Activate(communicator);
    FSelfCommunicator = bus;
    LendPanel(c.Panel, true);
    const std::vector<QLineEdit*> edits = WrittenEdits();
    for (QLineEdit* edit : edits) {
        HookEdits({edit});
        if (edit == c.Depth || edit == c.X0 || edit == c.Y0 || edit == c.Angle)
            AddEditFilter(edit, MinusDecimal);
        else if (edit != c.Name)
            AddEditFilter(edit, DecimalOnly);
    }
    AddGridFilter(c.Coords, [](int32_t aCol, int32_t) { return aCol >= 1 ? MinusDecimal : TicOptions(); });
    if (c.Scheme)
        Bind(c.Scheme, &QComboBox::currentIndexChanged, [this] {
            const TRef<IJetFieldRegular> regular = QueryRef<IJetFieldRegular>(FField);
            if (!regular || FRefreshing)
                return;
            const TControls ctl = Controls();
            regular->SetScheme(ctl.Scheme->currentIndex());
            const bool rectangle = ctl.Scheme->currentIndex() == JetSchemeRectangle;
            ShowRow(ctl.Step2, rectangle);
            After(fawRepaint | fawShowCount);
        });
    Bind(c.Section, &QComboBox::currentIndexChanged, [this] {
        if (!FField || FRefreshing)
            return;
        FField->SetSectionShape(Controls().Section->currentIndex() == 1 ? SectionShapeSquare : SectionShapeRound);
        After(fawShowD | fawRepaint);
    });
    Bind(c.Delete, &QPushButton::clicked, [this] { DeleteClick(); });
    Refresh(true);
    FRefreshing = false;
}

void TPilesEdtController::DetachGrid()
{
    Controls().Coords->SetData(nullptr);
    FPointListContainer->SetPointList(nullptr);
}

void TPilesEdtController::DeActivate()
{
    if (!FActive)
        return;
    RunGuarded(FInfroStructPack, [this] { FixAllEdits(); });
    UnhookEdits();
    DisconnectAll();
    FreeFilters();
    GiveBackPanel(Controls().Panel);
    TPropEdtController::DeActivate();
    DetachGrid();
    FField = nullptr;
    FSelfCommunicator = nullptr;
}

void TPilesEdtController::Refresh(bool fixData)
{
    if (!FSelfCommunicator || !FActive)
        return;
    if (fixData)
        FixAllEdits();
    FField = nullptr;
    if (Model() && FSelfCommunicator->GetIfSingleObjectID() != -1)
        FField = Model()->GetPileFields()->GetItemByID(FSelfCommunicator->GetIfSingleObjectID());
    const bool wasRefreshing = std::exchange(FRefreshing, true);
    struct TRestore
    {
        bool& Flag;
        bool Value;
        ~TRestore() { Flag = Value; }
    } restore{FRefreshing, wasRefreshing};
    FillPanel();
}

void TPilesEdtController::FillPanel()
{
    const TControls c = Controls();
    const bool found = FField && (!IsIrregular() || QueryRef<IJetFieldIrregular>(FField));
    c.Panel->setVisible(found);
    if (!found) {
        DetachGrid();
        return;
    }
    if (IsIrregular())
        FPointListContainer->SetPointList(QueryRef<IJetFieldIrregular>(FField)->GetColumns());
    else
        FPointListContainer->SetPointList(FField->GetContour()->GetPoints());
    for (QLineEdit* edit : WrittenEdits())
        if (edit != c.D && edit != c.E)
            SetEditText(edit, ShownText(edit));
    ShowColumnCount();
    c.Coords->SetData(MakeCounted<TPolygonGridAdapter>(
        FPointListContainer.get(),
        [this] {
            NotifyBus(TNotifType::ntSelectDataRefresh);
            ShowColumnCount();
        },
        FInfroStructPack));
    c.Coords->SetFixedCols(1);
    if (c.Coords->GetRowCount() > 1)
        c.Coords->SetFixedRows(1);
    if (const TRef<IJetFieldRegular> regular = QueryRef<IJetFieldRegular>(FField); regular && c.Scheme) {
        {
            const QSignalBlocker blocker(c.Scheme);
            c.Scheme->setCurrentIndex(regular->GetScheme());
        }
        const bool rectangle = regular->GetScheme() == JetSchemeRectangle;
        ShowRow(c.Step2, rectangle);
    }
    {
        const QSignalBlocker blocker(c.Section);
        c.Section->setCurrentIndex(SquareSection(FField.get()) ? 1 : 0);
    }
    ShowD();
    SetEditText(c.E, ShownText(c.E));
}

void TPilesEdtController::ShowD()
{
    const TControls c = Controls();
    const QString caption =
        SquareSection(FField.get()) ? QStringLiteral("Длина стороны, мм") : QStringLiteral("Диаметр, мм");
    if (QLabel* label = TfrmUIComp::CaptionOf(c.D))
        label->setText(caption);
    c.D->setToolTip(caption);
    SetEditText(c.D, ShownText(c.D));
    const bool hasRecord = PileRecord(FField.get()) != nullptr;
    c.D->setEnabled(hasRecord);
    c.E->setEnabled(hasRecord);
}

void TPilesEdtController::ShowColumnCount()
{
    const TControls c = Controls();
    if (FField)
        SetEditText(c.Count, QString::number(FField->GetColumnCount()));
}

QString TPilesEdtController::ShownText(QLineEdit* edit)
{
    if (!FField)
        return edit->text();
    const TControls c = Controls();
    if (edit == c.Name)
        return FField->GetShortCaption();
    if (edit == c.Depth)
        return TDoubleStrConverter::DoubleToStr(FField->GetDepth(), 2);
    if (edit == c.Length)
        return TDoubleStrConverter::DoubleToStr(FField->GetLength(), 2);
    if (edit == c.D || edit == c.E) {
        const TRef<IJetSoil> record = PileRecord(FField.get());
        if (!record)
            return {};
        if (edit == c.E)
            return TDoubleStrConverter::DoubleToStr(record->GetE() / 1e6, 2);
        return TDoubleStrConverter::DoubleToStr(
            (SquareSection(FField.get()) ? record->GetSide() : record->GetD()) * 1000, 0);
    }
    const TRef<IJetFieldRegular> regular = QueryRef<IJetFieldRegular>(FField);
    if (!regular)
        return edit->text();
    if (edit == c.Step)
        return TDoubleStrConverter::DoubleToStr(regular->GetStep(), 2);
    if (edit == c.Step2)
        return TDoubleStrConverter::DoubleToStr(regular->GetStep2(), 2);
    if (edit == c.X0)
        return TDoubleStrConverter::DoubleToStr(regular->GetOrigin()->GetX(), 2);
    if (edit == c.Y0)
        return TDoubleStrConverter::DoubleToStr(regular->GetOrigin()->GetY(), 2);
    if (edit == c.Angle)
        return TDoubleStrConverter::DoubleToStr(regular->GetAngle() * 180 / std::numbers::pi, 2);
    return edit->text();
}

int TPilesEdtController::AfterWrite(QLineEdit* edit) const
{
    const TControls c = Controls();
    if (edit == c.Name || edit == c.Step || edit == c.Step2 || edit == c.X0 || edit == c.Y0 || edit == c.Angle)
        return fawShowD | fawRepaint;
    if (edit == c.D)
        return fawRepaint;
    return fawNone;
}

void TPilesEdtController::After(int what)
{
    if (what & fawSelectRefresh)
        NotifyBus(TNotifType::ntSelectDataRefresh);
    if (what & fawShowD)
        ShowD();
    if (what & fawShowCount)
        ShowColumnCount();
    if (what & fawRepaint)
        RePaintScene();
}

void TPilesEdtController::ApplyEdit(QLineEdit* edit)
{
    if (!FField)
        return;
    const TControls c = Controls();
    if (edit == c.Name) {
        FField->SetName(edit->text());
        After(AfterWrite(edit));
        return;
    }
    const TRef<IJetSoil> record = PileRecord(FField.get());
    if ((edit == c.D || edit == c.E) && !record)
        return;
    double value = NAN;
    if (!ReadEdit(edit, NAN, value))
        return;
    const TRef<IJetFieldRegular> regular = QueryRef<IJetFieldRegular>(FField);
    if (edit == c.Depth)
        FField->SetDepth(value);
    else if (edit == c.Length)
        FField->SetLength(value);
    else if (edit == c.D) {
        if (SquareSection(FField.get()))
            record->SetSide(value / 1000);
        else
            record->SetD(value / 1000);
    } else if (edit == c.E)
        record->SetE(value * 1e6);
    else if (!regular)
        return;
    else if (edit == c.Step)
        regular->SetStep(value);
    else if (edit == c.Step2)
        regular->SetStep2(value);
    else if (edit == c.X0)
        regular->GetOrigin()->SetX(value);
    else if (edit == c.Y0)
        regular->GetOrigin()->SetY(value);
    else if (edit == c.Angle)
        regular->SetAngle(value * std::numbers::pi / 180);
    else
        return;
    After(AfterWrite(edit));
}

void TPilesEdtController::FixAllEdits()
{
    if (!FField)
        return;
    const std::vector<QLineEdit*> edits = WrittenEdits();
    for (QLineEdit* edit : edits)
        if (edit->hasFocus())
            CommitEdit(edit);
    Controls().Coords->FixEditedData();
}

void TPilesEdtController::DeleteClick()
{
    if (!FField || !Model())
        return;
    Model()->GetPileFields()->Remove(FField);
    FField = nullptr;
    DetachGrid();
    AfterDelete();
}

// ------------------------------------------- TIrregularPilesEdtController

TPilesEdtController::TControls TIrregularPilesEdtController::Controls() const
{
    TfrmUIComp& f = *FUIFrame;
    TControls c;
    c.Panel = f.pnlIrrPile;
    c.Name = f.edtIrrPilesName;
    c.Count = f.edtIrrPileCount;
    c.Depth = f.edtIrrPileDepth;
    c.Length = f.edtIrrPileLength;
    c.Section = f.cbbIrrPilesSection;
    c.D = f.edtIrrPileD;
    c.E = f.edtIrrPileE;
    c.Coords = f.drwgrdIrrPileCoords;
    c.Delete = f.btnIrrPileFieldDel;
    c.EditMode = f.btnEditIrregPileField;
    return c;
}

void TIrregularPilesEdtController::Activate(TCommunicator* communicator)
{
    TPilesEdtController::Activate(communicator);
    if (FActive && FUIFrame->btnEditIrregPileField)
        Bind(FUIFrame->btnEditIrregPileField, &QToolButton::clicked,
             [this] { EditModeClick(FUIFrame->btnEditIrregPileField->isChecked()); });
    if (FActive)
        // The delete button leaves the edit mode before the field goes.
        Bind(FUIFrame->btnIrrPileFieldDel, &QPushButton::pressed, [this] { LeaveEditMode(); });
}

void TIrregularPilesEdtController::DeActivate()
{
    if (!FActive)
        return;
    struct TLeave
    {
        TIrregularPilesEdtController* Self;
        ~TLeave()
        {
            RunGuarded(Self->FInfroStructPack, [this] { Self->LeaveEditMode(); });
        }
    } leave{this};
    TPilesEdtController::DeActivate();
}

int TIrregularPilesEdtController::AfterWrite(QLineEdit* edit) const
{
    const TControls c = Controls();
    if (edit == c.D)
        return fawSelectRefresh | fawRepaint;
    return fawNone;
}

void TIrregularPilesEdtController::EditModeClick(bool down)
{
    TModelEditorBase* editor = FInfroStructPack ? FInfroStructPack->GetModelEditor() : nullptr;
    if (!editor)
        return;
    if (down)
        editor->ActivateChildState(TMdlEditorStateType::esIrregPileFieldPileEdit);
    else
        editor->DeActivateState(TMdlEditorStateType::esIrregPileFieldPileEdit);
}

void TIrregularPilesEdtController::LeaveEditMode()
{
    TModelEditorBase* editor = FInfroStructPack ? FInfroStructPack->GetModelEditor() : nullptr;
    if (editor && editor->GetActiveState() == TMdlEditorStateType::esIrregPileFieldPileEdit)
        editor->DeActivateState(TMdlEditorStateType::esIrregPileFieldPileEdit);
}

// ------------------------------------------------- TScopeJetEdtController

TScopeJetEdtController::TScopeJetEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame,
                                               QWidget* targetPanel,
                                               std::unique_ptr<TPropEdtController> fieldEdtController,
                                               std::unique_ptr<TPropEdtController> irregularFieldEdtController)
    : TPropEdtController(infroStructPack, uiFrame, targetPanel), FFieldEdtController(std::move(fieldEdtController)),
      FIrregularFieldEdtController(std::move(irregularFieldEdtController))
{
}

TScopeJetEdtController::~TScopeJetEdtController() = default;

TRef<IJetField> TScopeJetEdtController::GetField()
{
    TObjDataCommunicator* bus = ObjBus();
    if (!bus || !Model() || bus->GetIfSingleObjectID() == -1)
        return nullptr;
    const TRef<IJetFieldList> list = FieldList();
    return list ? list->GetItemByID(bus->GetIfSingleObjectID()) : nullptr;
}

void TScopeJetEdtController::Activate(TCommunicator* communicator)
{
    if (FActive)
        return;
    FCommunicator = communicator;
    if (!GetField()) {
        FCommunicator = nullptr;
        return;
    }
    TPropEdtController::Activate(communicator);
    FActiveEdtController = nullptr;
    SwitchPanel(true);
}

void TScopeJetEdtController::DeActivate()
{
    if (TPropEdtController* active = std::exchange(FActiveEdtController, nullptr))
        active->DeActivate();
    TPropEdtController::DeActivate();
}

void TScopeJetEdtController::Refresh(bool fixData)
{
    if (FActive)
        SwitchPanel(fixData);
}

void TScopeJetEdtController::ApplyEdit(QLineEdit* edit)
{
    if (FActiveEdtController)
        FActiveEdtController->ApplyEdit(edit);
}

void TScopeJetEdtController::FixAllEdits()
{
    if (FActiveEdtController)
        FActiveEdtController->FixAllEdits();
}

void TScopeJetEdtController::SwitchPanel(bool fixData)
{
    const TRef<IJetField> field = GetField();
    if (!field) {
        if (FActiveEdtController)
            FActiveEdtController->Refresh(false);
        return;
    }
    TPropEdtController* wanted = nullptr;
    if (QueryRef<IJetFieldRegular>(field))
        wanted = FFieldEdtController.get();
    else if (QueryRef<IJetFieldIrregular>(field))
        wanted = FIrregularFieldEdtController.get();
    else {
        if (FActiveEdtController)
            FActiveEdtController->DeActivate();
        return;
    }
    if (wanted == FActiveEdtController) {
        wanted->Refresh(fixData);
        return;
    }
    if (FActiveEdtController)
        FActiveEdtController->DeActivate();
    FActiveEdtController = wanted;
    if (wanted)
        wanted->Activate(FCommunicator);
}

// ----------------------------------------------- TScopePilesEdtController

TScopePilesEdtController::TScopePilesEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame,
                                                   QWidget* targetPanel)
    : TScopeJetEdtController(infroStructPack, uiFrame, targetPanel,
                             std::make_unique<TPilesEdtController>(infroStructPack, uiFrame, targetPanel),
                             std::make_unique<TIrregularPilesEdtController>(infroStructPack, uiFrame, targetPanel))
{
}

TRef<IJetFieldList> TScopePilesEdtController::FieldList() { return Model() ? Model()->GetPileFields() : nullptr; }
