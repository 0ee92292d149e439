// The pile and jet-grouting field panels and the scope that chooses the
// panel of the selected field's kind.
#include "Source/Panels/Unit_VisioControllers.h"

#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Editor/Unit_ModelEditorBase.h"
#include "Source/Panels/Unit_UIFrame.h"

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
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

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace {

// Edits pile and jet-grouting fields in side panels. One controller class serves four panels that
// differ only in which frame widgets Controls() returns, and two scope controllers pick the
// regular or irregular panel for the single selected field. Activate lends the panel, hooks and
// filters the edits and binds buttons and combos. Refresh looks the field up by the bus's single
// object ID, and FillPanel copies its values into edits and grid adaptors. Writes go through
// ApplyEdit or the grid adaptors; FieldAfterWrite maps the panel kind and written value to flags
// that After turns into a bus notice, a D update, a column count update or a repaint, while
// FRefreshing keeps combo handlers from writing back during a fill.
const TicOptions MinusDecimal{TicOption::icoAllowMinus, TicOption::icoAllowDecimalSeparator};
// Input filters for edits and grid cells: MinusDecimal is for values that may be negative (depth,
// origin, angle, coordinates), DecimalOnly for the other numbers.
const TicOptions DecimalOnly{TicOption::icoAllowDecimalSeparator};

// The pile's own record: the field's record for the project's first soil;
// nullptr in a project without soils.
TRef<IJetSoil> PileRecord(IJetField* field)
{
    // When this yields nullptr, ShownText shows empty D and E, ShowD disables both edits and
    // ApplyEdit drops their writes.
    if (!field || field->GetJetSoilCount() < 1)
        return nullptr;
    return field->GetJetSoil(0);
}

// Shows or hides an edit with its caption, closing the row's gap.
void ShowRow(QLineEdit* edit, bool visible)
{
    // Inside a QFormLayout of the parent the whole row, label included, is toggled; otherwise the
    // edit and the caption found by TfrmUIComp::CaptionOf are toggled one by one.
    if (auto* form = edit->parentWidget() ? qobject_cast<QFormLayout*>(edit->parentWidget()->layout()) : nullptr;
        form && form->indexOf(edit) >= 0) {
        form->setRowVisible(edit, visible);
        return;
    }
    edit->setVisible(visible);
    if (QLabel* caption = TfrmUIComp::CaptionOf(edit))
        caption->setVisible(visible);
}

// A null field counts as round, so D is then captioned and read as a diameter.
bool SquareSection(IJetField* field) { return field && field->GetSectionShape() == SectionShapeSquare; }

} // namespace

// --------------------------------------------------- TJetLayerGridAdaptor

namespace {

// Header texts for row 0; their order matches the column cases of GetData, and LayerHints gives
// the tooltip for each header cell.
const char* const LayerHeaders[] = {"Грунт", "E, МПа", "D, мм", "Eэ, МПа", "K"};
const char* const LayerHints[] = {"Грунт", "Модуль деформации грунтоцемента, МПа", "Диаметр колонны в грунте, мм",
                                  "Эффективный модуль упругости, МПа", "Коэффициент передачи напряжения"};
// Relative widths for the five columns of the regular layer grid; IrregLayerWidths covers columns
// 0 to 2 of the irregular adaptor.
const double LayerWidths[] = {0.35, 0.15, 0.15, 0.15, 0.15};
const double IrregLayerWidths[] = {0.45, 0.25, 0.25};

} // namespace

// The field is held by the adaptor; FBrush is the light grey that GetCellBrush returns for
// computed columns.
TJetLayerGridAdaptor::TJetLayerGridAdaptor(TInfroStructPack* infroStructPack, TRef<IJetField> jetField,
                                           std::function<void()> onNeedsRefresh)
    : TPanelGridAdapter(infroStructPack, std::move(onNeedsRefresh)), FJetField(std::move(jetField)),
      FBrush(QColor(234, 234, 234))
{
}

// One header row plus one row per soil record; a null field leaves only the header.
int32_t TJetLayerGridAdaptor::GetRowCount() { return 1 + (FJetField ? FJetField->GetJetSoilCount() : 0); }

// Row 0 returns header text and data row r shows soil record r-1. E is divided by 1e6 and D
// multiplied by 1000, both shown without decimals (E of 2.5e8 shows 250, D of 0.6 shows 600);
// columns 3 and 4 are values the field calculates for the layer, not stored ones.
QString TJetLayerGridAdaptor::GetData(int32_t aCol, int32_t aRow)
{
    if (aCol < 0 || aCol >= GetColCount())
        return {};
    if (aRow == 0)
        return QString::fromUtf8(LayerHeaders[aCol]);
    if (!FJetField || aRow - 1 >= FJetField->GetJetSoilCount())
        return {};
    const int32_t layer = aRow - 1;
    const TRef<IJetSoil> record = FJetField->GetJetSoil(layer);
    switch (aCol) {
    case 0: {
        const TRef<ISoil> soil = record->GetSoil();
        return soil ? soil->GetName() : QString();
    }
    case 1:
        return TDoubleStrConverter::DoubleToStr(record->GetE() / 1e6, 0);
    case 2:
        return TDoubleStrConverter::DoubleToStr(record->GetD() * 1000, 0);
    case 3:
        return TDoubleStrConverter::DoubleToStr(FJetField->CalcEffectiveE(0, layer) / 1e6, 0);
    // Column 4, the last one, is shown with one decimal.
    default:
        return TDoubleStrConverter::DoubleToStr(FJetField->CalcK(0, layer), 1);
    }
}

// Only cells the base reports editable and rows within the record count are written; text that
// ReadCell rejects is dropped. Column 1 is multiplied by 1e6 into E; any other editable column is
// taken as D in mm and divided by 1000 (600 becomes 0.6).
void TJetLayerGridAdaptor::SetData(int32_t aCol, int32_t aRow, const QString& value)
{
    if (!FJetField || !GetCanEditCell(aCol, aRow) || aRow - 1 >= FJetField->GetJetSoilCount())
        return;
    double number = NAN;
    if (!ReadCell(aCol, aRow, value, NAN, number))
        return;
    // The record lookup, the write and Changed() all run inside RunGuarded with the pack.
    RunGuarded(FInfroStructPack, [&] {
        const TRef<IJetSoil> record = FJetField->GetJetSoil(aRow - 1);
        if (aCol == 1)
            record->SetE(number * 1e6);
        else
            record->SetD(number / 1000);
        Changed();
    });
}

// Only columns 3 and up of data rows get the grey brush; nullptr leaves the grid's default.
const QBrush* TJetLayerGridAdaptor::GetCellBrush(int32_t aCol, int32_t aRow)
{
    return aRow > 0 && aCol >= 3 ? &FBrush : nullptr;
}

// Soil names in data rows are left aligned and vertically centred; headers and numbers are
// centred.
void TJetLayerGridAdaptor::GetTextFormat(int32_t aCol, int32_t aRow, TTextFormat& format)
{
    format = aRow > 0 && aCol == 0 ? TTextFormat{TTextFormats::tfLeft, TTextFormats::tfVerticalCenter}
                                   : TTextFormat{TTextFormats::tfCenter};
}

QString TJetLayerGridAdaptor::GetCellHint(int32_t aCol, int32_t aRow)
{
    return aRow == 0 && aCol >= 0 && aCol < GetColCount() ? QString::fromUtf8(LayerHints[aCol]) : QString();
}

// Columns outside 0 to 4 get zero width.
double TJetLayerGridAdaptor::GetColRelativeWidth(int32_t aCol) { return aCol >= 0 && aCol < 5 ? LayerWidths[aCol] : 0; }

// The soil name column gets no filter; the numeric columns accept a decimal separator but no
// minus.
TicOptions TJetLayerGridAdaptor::CellOptions(int32_t aCol, int32_t) { return aCol >= 1 ? DecimalOnly : TicOptions(); }

double TIrregJetLayerGridAdaptor::GetColRelativeWidth(int32_t aCol)
{
    return aCol >= 0 && aCol < 3 ? IrregLayerWidths[aCol] : 0;
}

// ---------------------------------------------------- TFieldEdtController

TFieldEdtController::TFieldEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame, QWidget* targetPanel)
    : TPropEdtController(infroStructPack, uiFrame, targetPanel),
      FPointListContainer(std::make_unique<TPointListContainer>())
{
}

// Bound signals and edit hooks are released before the point container and the other members are
// destroyed.
TFieldEdtController::~TFieldEdtController()
{
    DisconnectAll();
    UnhookEdits();
}

// The regular pile panel has no layer grid, clone or edit mode button; those members stay null and
// the shared code checks them before use.
TFieldEdtController::TControls TPilesEdtController::Controls() const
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

// Count is left out because it only displays the column count; null edits of panels that lack a
// value are skipped.
std::vector<QLineEdit*> TFieldEdtController::WrittenEdits() const
{
    const TControls c = Controls();
    std::vector<QLineEdit*> edits;
    for (QLineEdit* edit : {c.Name, c.Depth, c.Length, c.Step, c.Step2, c.X0, c.Y0, c.Angle, c.D, c.E})
        if (edit)
            edits.push_back(edit);
    return edits;
}

void TFieldEdtController::Activate(TCommunicator* communicator)
{
    // Cleared first, so an activation refused below leaves Refresh returning at once.
    FSelfCommunicator = nullptr;
    auto* bus = dynamic_cast<TObjDataCommunicator*>(communicator);
    const TControls c = Controls();
    if (FActive || !FTargetPanel || !FUIFrame || !bus || !c.Panel)
        return;
    // FRefreshing stays true through binding and the first Refresh, so index changes fired by
    // setting up the combos don't write into the field.
    FRefreshing = true;
    TPropEdtController::Activate(communicator);
    FSelfCommunicator = bus;
    // Whether the panel should fill the target comes from FillsTarget, which only the jet
    // controller overrides in this code.
    LendPanel(c.Panel, FillsTarget());
    const std::vector<QLineEdit*> edits = WrittenEdits();
    for (QLineEdit* edit : edits) {
        HookEdits({edit});
        // Depth, origin and angle may be negative, the name takes any text and the remaining
        // numbers accept a decimal separator only.
        if (edit == c.Depth || edit == c.X0 || edit == c.Y0 || edit == c.Angle)
            AddEditFilter(edit, MinusDecimal);
        else if (edit != c.Name)
            AddEditFilter(edit, DecimalOnly);
    }
    // Column 0 is made fixed in FillPanel, so filters start at column 1; coordinates may be
    // negative.
    AddGridFilter(c.Coords, [](int32_t aCol, int32_t) { return aCol >= 1 ? MinusDecimal : TicOptions(); });
    if (c.Layers)
        AddGridFilter(c.Layers, [](int32_t aCol, int32_t) { return aCol >= 1 ? DecimalOnly : TicOptions(); });
    if (c.Clone)
        Bind(c.Clone, &QPushButton::clicked, [this] { CloneLayerData(); });
    if (c.EditMode)
        Bind(c.EditMode, &QToolButton::clicked, [this] { EditModeClick(Controls().EditMode->isChecked()); });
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
    if (c.Section)
        Bind(c.Section, &QComboBox::currentIndexChanged, [this] {
            if (!FField || FRefreshing)
                return;
            // Combo index 1 means a square section, any other index a round one; the D caption and
            // value then follow.
            FField->SetSectionShape(Controls().Section->currentIndex() == 1 ? SectionShapeSquare : SectionShapeRound);
            After(fawShowD | fawRepaint);
        });
    Bind(c.Delete, &QPushButton::clicked, [this] { DeleteClick(); });
    // Commits pending edits, then fills the panel; Refresh restores FRefreshing to true on return,
    // so it is cleared only on the next line.
    Refresh(true);
    FRefreshing = false;
}

// Null adapters and an empty point container leave no grid pointing at the field's data once the
// panel is hidden.
void TFieldEdtController::DetachGrids()
{
    const TControls c = Controls();
    c.Coords->SetData(nullptr);
    if (c.Layers)
        c.Layers->SetData(nullptr);
    FPointListContainer->Set(nullptr);
}

void TFieldEdtController::DeActivate()
{
    if (!FActive)
        return;
    // The edit mode ends with the panel, whatever happens on the way.
    struct TLeave
    {
        TFieldEdtController* Self;
        ~TLeave()
        {
            TFieldEdtController* self = Self;
            RunGuarded(self->FInfroStructPack, [self] { self->LeaveEditMode(); });
        }
    } leave{this};
    HideObjectPanel(Controls().Panel);
    TPropEdtController::DeActivate();
    DetachGrids();
    FField = nullptr;
    FSelfCommunicator = nullptr;
}

void TFieldEdtController::Refresh(bool fixData)
{
    if (!FSelfCommunicator || !FActive)
        return;
    // Typed values are committed into the previous field before the selection is read again.
    if (fixData)
        FixAllEdits();
    FField = nullptr;
    // A single object ID of -1 leaves FField null, and FillPanel then hides the panel.
    if (const TRef<IJetFieldList> list = FieldList(); list && FSelfCommunicator->GetIfSingleObjectID() != -1)
        FField = list->GetItemByID(FSelfCommunicator->GetIfSingleObjectID());
    // TRestore puts the earlier value back on return, so a Refresh nested inside Activate keeps
    // FRefreshing true for its caller.
    const bool wasRefreshing = std::exchange(FRefreshing, true);
    struct TRestore
    {
        bool& Flag;
        bool Value;
        ~TRestore() { Flag = Value; }
    } restore{FRefreshing, wasRefreshing};
    FillPanel();
}

void TFieldEdtController::FillPanel()
{
    const TControls c = Controls();
    // An irregular panel also needs the field to support IJetFieldIrregular; a failed check hides
    // the panel and detaches the grids.
    const bool found = FField && (!IsIrregular() || QueryRef<IJetFieldIrregular>(FField));
    c.Panel->setVisible(found);
    if (!found) {
        DetachGrids();
        return;
    }
    // The coordinate grid edits an irregular field's column positions, or a regular field's
    // contour points.
    if (IsIrregular())
        FPointListContainer->Set(QueryRef<IJetFieldIrregular>(FField)->GetColumns());
    else
        FPointListContainer->Set(FField->GetContour()->GetPoints());
    for (QLineEdit* edit : WrittenEdits())
        if (edit != c.D && edit != c.E)
            SetEditText(edit, ShownText(edit));
    ShowColumnCount();
    // After each coordinate change the adapter's callback notifies the bus and rewrites the column
    // count.
    c.Coords->SetData(MakeCounted<TPolygonGridAdapter>(
        FPointListContainer.get(),
        [this] {
            NotifyBus(TNotifType::ntSelectDataRefresh);
            ShowColumnCount();
        },
        FInfroStructPack));
    c.Coords->SetFixedCols(1);
    // Row 0 is fixed only when at least one data row follows it.
    if (c.Coords->GetRowCount() > 1)
        c.Coords->SetFixedRows(1);
    if (c.Layers) {
        // Used by both layer adaptors: repaints the layer grid and runs the follow-ups a layer
        // write has on this panel kind.
        auto refresh = [this] {
            Controls().Layers->viewport()->update();
            After(FieldAfterWrite(Kind(), TFieldValue::Layers));
        };
        if (IsIrregular())
            c.Layers->SetData(MakeCounted<TIrregJetLayerGridAdaptor>(FInfroStructPack, FField, refresh));
        else
            c.Layers->SetData(MakeCounted<TJetLayerGridAdaptor>(FInfroStructPack, FField, refresh));
        c.Layers->SetFixedCols(1);
        if (c.Layers->GetRowCount() > 1)
            c.Layers->SetFixedRows(1);
    }
    if (const TRef<IJetFieldRegular> regular = QueryRef<IJetFieldRegular>(FField); regular && c.Scheme) {
        {
            // Blocks the combo's handler while the stored scheme is shown, so nothing is written
            // back.
            const QSignalBlocker blocker(c.Scheme);
            c.Scheme->setCurrentIndex(regular->GetScheme());
        }
        const bool rectangle = regular->GetScheme() == JetSchemeRectangle;
        ShowRow(c.Step2, rectangle);
    }
    if (c.Section) {
        const QSignalBlocker blocker(c.Section);
        c.Section->setCurrentIndex(SquareSection(FField.get()) ? 1 : 0);
    }
    // Panels with a D edit are expected to have an E edit too: ShowD and the next line use c.E
    // without a null check.
    if (c.D) {
        ShowD();
        SetEditText(c.E, ShownText(c.E));
    }
}

void TFieldEdtController::ShowD()
{
    const TControls c = Controls();
    if (!c.D)
        return;
    // Square sections show the side length, others the diameter; the value is reread because
    // ShownText chooses side or D by the same test.
    const QString caption =
        SquareSection(FField.get()) ? QStringLiteral("Длина стороны, мм") : QStringLiteral("Диаметр, мм");
    if (QLabel* label = TfrmUIComp::CaptionOf(c.D))
        label->setText(caption);
    c.D->setToolTip(caption);
    SetEditText(c.D, ShownText(c.D));
    // D and E are enabled only when the field has a soil record to hold them.
    const bool hasRecord = PileRecord(FField.get()) != nullptr;
    c.D->setEnabled(hasRecord);
    c.E->setEnabled(hasRecord);
}

void TFieldEdtController::ShowColumnCount()
{
    const TControls c = Controls();
    // Count is display only; it is rewritten after scheme, geometry and coordinate changes.
    if (FField)
        SetEditText(c.Count, QString::number(FField->GetColumnCount()));
}

// Without a field, or for a regular-only value on an irregular field, the edit keeps its own text.
// Depth, length, steps and origin show two decimals; D or side is multiplied by 1000 with no
// decimals; E is divided by 1e6; the angle is turned from radians into degrees (pi/2 shows 90.00).
QString TFieldEdtController::ShownText(QLineEdit* edit)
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

// The first table row matching both the panel kind and the value gives the flags. A Step write
// gives fawShowCount | fawRepaint on a Jet panel but fawShowD | fawRepaint on a Piles panel; a
// Depth write on a Piles panel, or an E write on any panel, finds no row and gives fawNone.
int FieldAfterWrite(TFieldPanel panel, TFieldValue value)
{
    using enum TFieldValue;
    struct TRow
    {
        TFieldPanel Panel;
        std::initializer_list<TFieldValue> Values;
        int What;
    };
    // A regular pile field's layout moves with its name (the plan's
    // caption), steps, origin and angle; the D caption follows the section.
    // A regular jet field's scheme decides the number of columns: every
    // write shows it again. An irregular field's column positions are the
    // selection's data. Values not listed are followed by nothing.
    static const TRow rows[] = {
        {TFieldPanel::Piles, {Name, Step, Step2, X0, Y0, Angle}, fawShowD | fawRepaint},
        {TFieldPanel::Piles, {D}, fawRepaint},
        {TFieldPanel::IrregularPiles, {D}, fawSelectRefresh | fawRepaint},
        {TFieldPanel::Jet, {Name, Depth, Length, Step, Step2, X0, Y0, Angle}, fawShowCount | fawRepaint},
        {TFieldPanel::Jet, {Layers}, fawRepaint},
        {TFieldPanel::IrregularJet, {Layers}, fawSelectRefresh | fawRepaint},
    };
    for (const TRow& row : rows)
        if (row.Panel == panel && std::ranges::find(row.Values, value) != row.Values.end())
            return row.What;
    return fawNone;
}

int TFieldEdtController::AfterWrite(QLineEdit* edit) const
{
    const TControls c = Controls();
    // Maps each edit to the value it writes; null controls are skipped so they never match a null
    // edit.
    const std::pair<QLineEdit*, TFieldValue> values[] = {{c.Name, TFieldValue::Name},     {c.Depth, TFieldValue::Depth},
                                                         {c.Length, TFieldValue::Length}, {c.Step, TFieldValue::Step},
                                                         {c.Step2, TFieldValue::Step2},   {c.X0, TFieldValue::X0},
                                                         {c.Y0, TFieldValue::Y0},         {c.Angle, TFieldValue::Angle},
                                                         {c.D, TFieldValue::D},           {c.E, TFieldValue::E}};
    for (const auto& [control, value] : values)
        if (control && control == edit)
            return FieldAfterWrite(Kind(), value);
    return fawNone;
}

void TFieldEdtController::After(int what)
{
    // Flags run in a fixed order: bus notice, D caption and value, column count, and the repaint
    // last.
    if (what & fawSelectRefresh)
        NotifyBus(TNotifType::ntSelectDataRefresh);
    if (what & fawShowD)
        ShowD();
    if (what & fawShowCount)
        ShowColumnCount();
    if (what & fawRepaint)
        RePaintScene();
}

void TFieldEdtController::ApplyEdit(QLineEdit* edit)
{
    // The name is written as typed; D and E need the soil record and are dropped without it. Other
    // edits must parse as a number, converted as ShownText's inverse: mm divided by 1000, E
    // multiplied by 1e6, degrees into radians.
    if (!FField)
        return;
    const TControls c = Controls();
    if (edit == c.Name) {
        FField->SetName(edit->text());
        After(AfterWrite(edit));
        return;
    }
    const TRef<IJetSoil> record = PileRecord(FField.get());
    if (edit && (edit == c.D || edit == c.E) && !record)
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
        // A square section writes the side, a round one the diameter, into the same record.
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

void TFieldEdtController::FixAllEdits()
{
    if (!FField)
        return;
    const std::vector<QLineEdit*> edits = WrittenEdits();
    // Only the focused edit can hold typed text not yet written, so only it is committed; then
    // both grids commit their open cell editors.
    for (QLineEdit* edit : edits)
        if (edit->hasFocus())
            CommitEdit(edit);
    const TControls c = Controls();
    c.Coords->FixEditedData();
    if (c.Layers)
        c.Layers->FixEditedData();
}

void TFieldEdtController::DeleteClick()
{
    const TRef<IJetFieldList> list = FieldList();
    if (!FField || !list)
        return;
    // The edit mode ends before the field leaves the list, and the grids are detached after
    // because their adapters still point at the removed field's data.
    LeaveEditMode();
    list->Remove(FField);
    FField = nullptr;
    DetachGrids();
    AfterDelete();
}

void TFieldEdtController::EditModeClick(bool down)
{
    TModelEditorBase* editor = FInfroStructPack ? FInfroStructPack->GetModelEditor() : nullptr;
    if (!editor || EditState() == TMdlEditorStateType::esUnknown)
        return;
    // A pressed button enters this panel's editor state as a child state, a released one leaves
    // it; panels whose EditState is esUnknown have no edit mode.
    if (down)
        editor->ActivateChildState(EditState());
    else
        editor->DeActivateState(EditState());
}

void TFieldEdtController::LeaveEditMode()
{
    TModelEditorBase* editor = FInfroStructPack ? FInfroStructPack->GetModelEditor() : nullptr;
    // Ends the state only when it is the editor's active one, so a state of another tool is left
    // alone.
    if (editor && EditState() != TMdlEditorStateType::esUnknown && editor->GetActiveState() == EditState())
        editor->DeActivateState(EditState());
}

// Copies E and D of the selected layer row into every other soil record as one undo group. Grid
// row r is record r-1 because of the header; fewer than two records, or the header or no row
// selected, changes nothing.
void TFieldEdtController::CloneLayerData()
{
    const TControls c = Controls();
    if (!FField || !c.Layers)
        return;
    // A cell still being edited is committed first, so its value is the one copied.
    c.Layers->FixEditedData();
    const int32_t count = FField->GetJetSoilCount();
    const int32_t current = c.Layers->GetRow() - 1;
    if (count < 2 || current < 0 || current >= count)
        return;
    const TRef<IJetSoil> source = FField->GetJetSoil(current);
    const double e = source->GetE();
    const double d = source->GetD();
    IUndoManager* undo = UndoManager();
    if (undo)
        undo->BeginGroup(QStringLiteral("Единые параметры"));
    // TEnd closes the undo group on every exit, even when a setter throws.
    struct TEnd
    {
        IUndoManager* Undo;
        ~TEnd()
        {
            if (Undo)
                Undo->EndGroup();
        }
    } end{undo};
    for (int32_t i = 0; i < count; ++i)
        if (i != current) {
            const TRef<IJetSoil> record = FField->GetJetSoil(i);
            record->SetE(e);
            record->SetD(d);
        }
    c.Layers->viewport()->update();
    After(FieldAfterWrite(Kind(), TFieldValue::Layers));
}

// --------------------------------------------------- TPilesEdtController

TRef<IJetFieldList> TPilesEdtController::FieldList() { return Model() ? Model()->GetPileFields() : nullptr; }

// ------------------------------------------- TIrregularPilesEdtController

TFieldEdtController::TControls TIrregularPilesEdtController::Controls() const
{
    // The irregular pile panel has a section combo and edit mode button but no scheme, steps,
    // origin, angle or layers; those stay null and their paths are skipped.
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

// ------------------------------------------------------ TJetEdtController

TFieldEdtController::TControls TJetEdtController::Controls() const
{
    // The regular jet panel has layers and a clone button but no section, D or E, so ShowD and the
    // section handler do nothing here.
    TfrmUIComp& f = *FUIFrame;
    TControls c;
    c.Panel = f.pnlJet;
    c.Name = f.edtRegJetName;
    c.Count = f.edtJetCount;
    c.Depth = f.edtJetDepth;
    c.Length = f.edtJetLength;
    c.Scheme = f.cbbJetScheme;
    c.Step = f.edtJetStep;
    c.Step2 = f.edtJetStep1;
    c.X0 = f.edtJetX0;
    c.Y0 = f.edtJetY0;
    c.Angle = f.edtJetAngle;
    c.Coords = f.drwgrdJetCoords;
    c.Layers = f.drwgrdJetLayers;
    c.Clone = f.btnJetFieldCloneLayerData;
    c.Delete = f.btnJetFieldDel;
    return c;
}

TRef<IJetFieldList> TJetEdtController::FieldList() { return Model() ? Model()->GetJetFields() : nullptr; }

// True when there is no target panel, or when the panel's preferred height reaches the room left
// below the target's content.
bool TJetEdtController::FillsTarget() const
{
    const QWidget* panel = Controls().Panel;
    return !FTargetPanel || panel->sizeHint().height() >= FTargetPanel->height() - GetContentBottom();
}

// -------------------------------------------- TIrregularJetEdtController

TFieldEdtController::TControls TIrregularJetEdtController::Controls() const
{
    // The irregular jet panel has no scheme, steps, origin, angle, section, D or E edits.
    TfrmUIComp& f = *FUIFrame;
    TControls c;
    c.Panel = f.pnlIrrJet;
    c.Name = f.edtIrrJetName;
    c.Count = f.edtIrrJetCount;
    c.Depth = f.edtIrrJetDepth;
    c.Length = f.edtIrrJetLength;
    c.Coords = f.drwgrdIrrJetCoords;
    c.Layers = f.drwgrdIrrJetLayers;
    c.Clone = f.btnIrrJetFieldCloneLayerData;
    c.Delete = f.btnIrrJetFieldDel;
    c.EditMode = f.btnEditIrregJetField;
    return c;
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
    // Returns nullptr without a bus or model, or when the selection is not a single object.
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
    // Stored for the lookup and cleared when nothing is selected, leaving the scope inactive.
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
    // std::exchange clears the pointer before the inner panel is deactivated.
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
    // Edits go to the active inner panel; with none they are dropped.
    if (FActiveEdtController)
        FActiveEdtController->ApplyEdit(edit);
}

void TScopeJetEdtController::FixAllEdits()
{
    if (FActiveEdtController)
        FActiveEdtController->FixAllEdits();
}

// The inner panel is chosen by interface, regular before irregular. The same panel is only
// refreshed; a different one replaces the old, which is deactivated before the new is activated
// with the stored communicator.
void TScopeJetEdtController::SwitchPanel(bool fixData)
{
    const TRef<IJetField> field = GetField();
    if (!field) {
        // The inner panel's own lookup fails the same way, so this refresh hides it.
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

// Pairs the regular and irregular jet panels; the scope reads the same jet field list the two
// panels use.
TScopeJetFieldsEdtController::TScopeJetFieldsEdtController(TInfroStructPack* infroStructPack, TfrmUIComp* uiFrame,
                                                           QWidget* targetPanel)
    : TScopeJetEdtController(infroStructPack, uiFrame, targetPanel,
                             std::make_unique<TJetEdtController>(infroStructPack, uiFrame, targetPanel),
                             std::make_unique<TIrregularJetEdtController>(infroStructPack, uiFrame, targetPanel))
{
}

TRef<IJetFieldList> TScopeJetFieldsEdtController::FieldList() { return Model() ? Model()->GetJetFields() : nullptr; }

// The pile scope and both pile panels all read the model's pile field list.
TRef<IJetFieldList> TScopePilesEdtController::FieldList() { return Model() ? Model()->GetPileFields() : nullptr; }
