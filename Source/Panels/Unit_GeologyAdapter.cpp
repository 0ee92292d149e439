/*
 * Turns each grid question into a lookup on the project's soils, all found again at each call
 * through the borrowed context object. A column index is first mapped to a TSoilColumn through
 * AutoColumns or ManualColumns, after ReadSettings refreshes the two settings. NumberForm then
 * converts between stored SI values and table units: it is used by ValueText for reading and by
 * ReadValue for writing. SetData runs ReadValue, then either CreateFirstSoil or StoreValue.
 * BeginPaste, EndPaste and RefuseValue share FPasting, FPasteUndo and FRefusedInPaste, so refusals
 * inside a paste are held until EndPaste.
 */
#include "Source/Panels/Unit_GeologyAdapter.h"

#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Shell/Unit_Containers.h"
#include "Source/Shell/Unit_LithexContainer.h"

#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include "Common/Unit_CommonExceptions.h"
#include "Common/Unit_KVAdapters.h"
#include "Common/Unit_Util.h"

#include <QMargins>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

using TSoilColumn = TKVGeologyAdapter::TSoilColumn;

// Maps a column index to a property while in wstAuto. ColumnOf indexes it directly, and AutoWidths
// and the fixed indices in AutoGreyColumns (6, 7, 9) follow the same positions, so reordering it
// means updating both.
constexpr std::array<TSoilColumn, 13> AutoColumns{
    TSoilColumn::scIGE,       TSoilColumn::scName,     TSoilColumn::scE,  TSoilColumn::scNu, TSoilColumn::scWeight,
    TSoilColumn::scVoidRatio, TSoilColumn::scPorosity, TSoilColumn::scSr, TSoilColumn::scW,  TSoilColumn::scWeightSat,
    TSoilColumn::scPhi,       TSoilColumn::scC,        TSoilColumn::scIL};
// Relative widths by position in AutoColumns; they add up to 0.96.
constexpr std::array<double, 13> AutoWidths{0.06, 0.19, 0.07, 0.06, 0.07, 0.06, 0.06,
                                            0.06, 0.06, 0.09, 0.06, 0.06, 0.06};
// Drops void ratio, porosity, Sr and w from the wstAuto layout. Indices 0 and 1 stay IGE and name
// in both layouts, which GetItemList, GetColKind and GetTextFormat rely on.
constexpr std::array<TSoilColumn, 9> ManualColumns{TSoilColumn::scIGE, TSoilColumn::scName,   TSoilColumn::scE,
                                                   TSoilColumn::scNu,  TSoilColumn::scWeight, TSoilColumn::scWeightSat,
                                                   TSoilColumn::scPhi, TSoilColumn::scC,      TSoilColumn::scIL};
// Relative widths by position in ManualColumns; they add up to 0.97.
constexpr std::array<double, 9> ManualWidths{0.09, 0.3, 0.09, 0.08, 0.08, 0.09, 0.08, 0.08, 0.08};

// The derived columns the core computes in wstAuto: porosity, degree of
// saturation and the saturated weight.
constexpr std::array<int32_t, 3> AutoGreyColumns{6, 7, 9};

constexpr uint32_t GreyColour = 0xEAEAEA;
// The largest Poisson's ratio the calculation takes.
constexpr double MaxNu = 0.49;
const char* const NewSoilName = "Грунт";
const char* const CreateSoilCaption = "Создание грунта";
const char* const PasteCaption = "Изменение характеристик грунтов";

// How a numeric column is shown: the stored SI value divided by Factor, with
// Digits decimals.
struct TNumberForm
{
    // Shown value = stored / Factor, and a typed value is stored as typed * Factor.
    double Factor;
    int32_t Digits;
};

// For example, E stored as 2.5e7 shows as 25.0, and φ stored as 0.5236 rad shows as 0.5236 /
// (π/180) = 30 with no decimals. γ uses one decimal (18500 shows as 18.5) and ρ uses two. Columns
// without a case, such as ν, e, n, Sr, w and IL, show as stored with two decimals.
TNumberForm NumberForm(TSoilColumn column, TDensityType densityType)
{
    const int32_t weightDigits = densityType == TDensityType::dtWeight ? 1 : 2;
    switch (column) {
    case TSoilColumn::scE:
        return {1e6, 1};
    case TSoilColumn::scWeight:
    case TSoilColumn::scWeightSat:
        return {1000, weightDigits};
    case TSoilColumn::scPhi:
        return {std::numbers::pi / 180, 0};
    case TSoilColumn::scC:
        return {1000, 1};
    default:
        return {1, 2};
    }
}

// scNone counts as non-numeric, as do the two text columns.
bool IsNumeric(TSoilColumn column)
{
    return column != TSoilColumn::scNone && column != TSoilColumn::scIGE && column != TSoilColumn::scName;
}

// The weight columns read γ or ρ according to the density setting. Columns that are not numeric
// give NaN.
double ReadNumber(ISoil& soil, TSoilColumn column, TDensityType densityType)
{
    const bool weight = densityType == TDensityType::dtWeight;
    switch (column) {
    case TSoilColumn::scE:
        return soil.GetE();
    case TSoilColumn::scNu:
        return soil.GetNu();
    case TSoilColumn::scWeight:
        return weight ? soil.GetGamma() : soil.GetRho();
    case TSoilColumn::scVoidRatio:
        return soil.GetVoidRatio();
    case TSoilColumn::scPorosity:
        return soil.GetPorosity();
    case TSoilColumn::scSr:
        return soil.GetSr();
    case TSoilColumn::scW:
        return soil.GetW();
    case TSoilColumn::scWeightSat:
        return weight ? soil.GetGammaSat() : soil.GetRhoSat();
    case TSoilColumn::scPhi:
        return soil.GetPhi();
    case TSoilColumn::scC:
        return soil.GetC();
    case TSoilColumn::scIL:
        return soil.GetIL();
    default:
        return std::nan("");
    }
}

// Mirrors ReadNumber; a write to a column that is not numeric does nothing.
void WriteNumber(ISoil& soil, TSoilColumn column, TDensityType densityType, double value)
{
    const bool weight = densityType == TDensityType::dtWeight;
    switch (column) {
    case TSoilColumn::scE:
        return soil.SetE(value);
    case TSoilColumn::scNu:
        return soil.SetNu(value);
    case TSoilColumn::scWeight:
        return weight ? soil.SetGamma(value) : soil.SetRho(value);
    case TSoilColumn::scVoidRatio:
        return soil.SetVoidRatio(value);
    case TSoilColumn::scPorosity:
        return soil.SetPorosity(value);
    case TSoilColumn::scSr:
        return soil.SetSr(value);
    case TSoilColumn::scW:
        return soil.SetW(value);
    case TSoilColumn::scWeightSat:
        return weight ? soil.SetGammaSat(value) : soil.SetRhoSat(value);
    case TSoilColumn::scPhi:
        return soil.SetPhi(value);
    case TSoilColumn::scC:
        return soil.SetC(value);
    case TSoilColumn::scIL:
        return soil.SetIL(value);
    default:
        return;
    }
}

// Runs body as one undo step; the step is closed also when body raises.
template <class Body> void InUndoGroup(IUndoManager* undo, const QString& caption, Body&& body)
{
    // Without an undo manager the body runs ungrouped.
    if (!undo)
        return body();
    undo->BeginGroup(caption);
    // Catching and rethrowing keeps BeginGroup and EndGroup balanced when the body throws.
    try {
        body();
    } catch (...) {
        undo->EndGroup();
        throw;
    }
    undo->EndGroup();
}

} // namespace

// Builds the in-place list from the soil-type names, one item per line with its index as the
// item's id. Without a context object or a soil-types library, FKVItemList stays nil, and
// GetItemList then offers no list.
TKVGeologyAdapter::TKVGeologyAdapter(TInfroStructPack* infroStructPack, TNotifyEvent onSoilNameChanged,
                                     TNotifyEvent onNeedsRefresh)
    : FInfroStructPack(infroStructPack), FOnSoilNameChanged(std::move(onSoilNameChanged)),
      FOnNeedsRefresh(std::move(onNeedsRefresh)), FBrush(QColor::fromRgb(GreyColour))
{
    TLithexContainer* lithex = FInfroStructPack ? FInfroStructPack->GetLithexContainer() : nullptr;
    if (!lithex || !lithex->LithexLib())
        return;
    auto list = MakeCounted<TKVItemList>(true);
    const QStringList names = lithex->LithexLib()->GetSoilNamesText(false, false).split(QStringLiteral("\r\n"));
    for (int32_t i = 0; i < names.size(); ++i)
        list->Add(MakeCounted<TKVCachedItem>(i, names[i]));
    FKVItemList = list;
}

// ---------------------------------------------------------------- project

void TKVGeologyAdapter::ReadSettings()
{
    TProjectContainer* projects = FInfroStructPack ? FInfroStructPack->GetProjectContainer() : nullptr;
    if (!projects || !projects->Project())
        return;
    const TRef<ISettings> settings = projects->Project()->GetSettings();
    const TRef<ISettingsSoil> soil = settings ? settings->GetSoil() : nullptr;
    if (!soil)
        return;
    // Before any project is read, these keep their initial values dtWeight and wstAuto.
    FDensityType = soil->GetDensityType();
    FWeightSatType = soil->GetWeightSatType();
}

TRef<IProjectSoilList> TKVGeologyAdapter::SoilList() const
{
    TProjectContainer* projects = FInfroStructPack ? FInfroStructPack->GetProjectContainer() : nullptr;
    if (!projects || !projects->Model())
        return nullptr;
    const TRef<IGeology> geology = projects->Model()->GetGeology();
    return geology ? geology->GetSoils() : nullptr;
}

// Grid row 1 is soil 0. Row 0 (titles), negative rows and rows past the count give nil.
TRef<ISoil> TKVGeologyAdapter::SoilOfRow(int32_t aRow) const
{
    const TRef<IProjectSoilList> soils = SoilList();
    if (!soils || aRow < 1 || aRow > soils->GetCount())
        return nullptr;
    return soils->GetItem(aRow - 1);
}

// Calls ReadSettings itself, so a saturation setting changed since the last call already picks the
// other layout.
TKVGeologyAdapter::TSoilColumn TKVGeologyAdapter::ColumnOf(int32_t aCol)
{
    ReadSettings();
    if (aCol < 0 || aCol >= GetColCount())
        return TSoilColumn::scNone;
    return FWeightSatType == TWeightSatType::wstAuto ? AutoColumns[aCol] : ManualColumns[aCol];
}

bool TKVGeologyAdapter::IsTypeKnown(ISoil& soil) const
{
    TLithexContainer* lithex = FInfroStructPack ? FInfroStructPack->GetLithexContainer() : nullptr;
    // Everything that greys IL, hides its value or locks it for editing goes through this check.
    return lithex && lithex->LithexLib() && lithex->LithexLib()->IsSoilNameKnown(soil.GetName(), LithexTolerantName);
}

// ---------------------------------------------------------------- texts

namespace {

// A column's caption and hint: with weights (kN/m³) and with densities
// (g/cm³) where they differ.
struct TColumnTexts
{
    const char* Title;
    const char* Hint;
    const char* DensityTitle = nullptr; // nullptr: as with weights
    const char* DensityHint = nullptr;
};

// By TSoilColumn, from scIGE on.
const TColumnTexts ColumnTexts[] = {
    {"ИГЭ", "ИГЭ"},
    {"Тип грунта", "Тип грунта"},
    {"E, МПа", "Модуль деформации, МПа"},
    {"ν", "Коэффициент Пуассона"},
    {"γ, кН/м³", "Удельный вес, кН/м³", "ρ, г/см³", "Плотность, г/см³"},
    {"e", "Коэффициент пористости"},
    {"n", "Пористость"},
    {"Sr", "Коэффициент водонасыщения"},
    {"w", "Влажность"},
    {"γsat, кН/м³", "Удельный вес при полном водонасыщении, кН/м³", "ρsat, г/см³",
     "Плотность при полном водонасыщении, г/см³"},
    {"φ,°", "Угол внутреннего трения"},
    {"C, кПа", "Сцепление, кПа"},
    {"IL", "Показатель текучести"},
};

// The caption (or the hint) of column number column (1: scIGE); none
// outside the table.
QString ColumnText(int32_t column, bool densities, bool hint)
{
    // The number is the TSoilColumn value, so scNone (0) gives an empty text and scIGE (1) gives
    // ColumnTexts[0].
    if (column < 1 || static_cast<size_t>(column) > std::size(ColumnTexts))
        return {};
    const TColumnTexts& texts = ColumnTexts[column - 1];
    const char* const own = hint ? texts.Hint : texts.Title;
    const char* const density = hint ? texts.DensityHint : texts.DensityTitle;
    // A density text is used only when densities are shown and the entry has one; otherwise the
    // weight text stands.
    return QString::fromUtf8(densities && density ? density : own);
}

} // namespace

QString TKVGeologyAdapter::Title(TSoilColumn column) const
{
    // Any density type other than dtWeight counts as densities.
    return ColumnText(static_cast<int32_t>(column), FDensityType != TDensityType::dtWeight, false);
}

QString TKVGeologyAdapter::Hint(TSoilColumn column) const
{
    return ColumnText(static_cast<int32_t>(column), FDensityType != TDensityType::dtWeight, true);
}

QString TKVGeologyAdapter::ValueText(ISoil& soil, TSoilColumn column)
{
    if (column == TSoilColumn::scIGE)
        return soil.GetIGE();
    if (column == TSoilColumn::scName)
        return soil.GetName();
    // IL stays blank while the soil-types library does not recognise the type name, matching its
    // grey, locked cell.
    if (!IsNumeric(column) || (column == TSoilColumn::scIL && !IsTypeKnown(soil)))
        return {};
    const TNumberForm form = NumberForm(column, FDensityType);
    return TDoubleStrConverter::DoubleToStr(ReadNumber(soil, column, FDensityType) / form.Factor, form.Digits);
}

// ---------------------------------------------------------------- the grid's questions

int32_t TKVGeologyAdapter::GetColCount()
{
    // Throws only for a setting value outside both enumerators.
    ReadSettings();
    switch (FWeightSatType) {
    case TWeightSatType::wstAuto:
        return static_cast<int32_t>(AutoColumns.size());
    case TWeightSatType::wstManual:
        return static_cast<int32_t>(ManualColumns.size());
    }
    throw ECEInvalidValue(QStringLiteral("TKVGeologyAdapter.GetColCount: FWeightSatType"));
}

int32_t TKVGeologyAdapter::GetRowCount()
{
    const TRef<IProjectSoilList> soils = SoilList();
    // One extra row for the titles. Without a model even the title row disappears (0).
    return soils ? soils->GetCount() + 1 : 0;
}

// Grows only: with 3 soils and value 6, i runs 4..5 and adds two soils, giving rows 0..5. A
// smaller value removes nothing, but the name callback still fires.
void TKVGeologyAdapter::SetRowCount(int32_t value)
{
    const TRef<IProjectSoilList> soils = SoilList();
    if (!soils)
        return;
    // A soil made by writing into the table is "Грунт" until it is named.
    for (int32_t i = soils->GetCount() + 1; i < value; ++i)
        soils->AddSoil()->SetName(QString::fromUtf8(NewSoilName));
    if (FOnSoilNameChanged)
        FOnSoilNameChanged();
}

// Every property cell of a data row, but for the saturated weight that the
// core derives in wstAuto and for IL while the type name means nothing to
// the soil-types library: those cells show no value that typing could set.
bool TKVGeologyAdapter::GetCanEditCell(int32_t aCol, int32_t aRow)
{
    const TSoilColumn column = ColumnOf(aCol);
    // Row 0 holds the titles and is never editable.
    if (aRow < 1 || column == TSoilColumn::scNone)
        return false;
    if (column == TSoilColumn::scWeightSat && FWeightSatType == TWeightSatType::wstAuto)
        return false;
    if (column == TSoilColumn::scIL) {
        const TRef<ISoil> soil = SoilOfRow(aRow);
        return soil && IsTypeKnown(*soil);
    }
    return true;
}

QString TKVGeologyAdapter::GetData(int32_t aCol, int32_t aRow)
{
    const TSoilColumn column = ColumnOf(aCol);
    if (aRow == 0)
        return Title(column);
    const TRef<ISoil> soil = SoilOfRow(aRow);
    return soil ? ValueText(*soil, column) : QString();
}

TRef<IKVItemList> TKVGeologyAdapter::GetItemList(int32_t aCol, int32_t aRow)
{
    // Column 1 is the name column in both layouts; the title row gets no list.
    return aCol == 1 && aRow >= 1 ? FKVItemList : nullptr;
}

int32_t TKVGeologyAdapter::GetColKind(int32_t aCol) { return aCol == 0 ? 1 : aCol == 1 ? 2 : 0; }

bool TKVGeologyAdapter::IsGreyCell(int32_t aCol, ISoil& soil)
{
    // This first test reads FWeightSatType without refreshing it and relies on the caller, as
    // GetCellBrush does, to have just called ReadSettings.
    if (FWeightSatType == TWeightSatType::wstAuto &&
        std::find(AutoGreyColumns.begin(), AutoGreyColumns.end(), aCol) != AutoGreyColumns.end())
        return true;
    return ColumnOf(aCol) == TSoilColumn::scIL && !IsTypeKnown(soil);
}

const QBrush* TKVGeologyAdapter::GetCellBrush(int32_t aCol, int32_t aRow)
{
    // Read before IsGreyCell so that its fixed-index test sees the current setting.
    ReadSettings();
    if (aRow < 1)
        return nullptr;
    const TRef<ISoil> soil = SoilOfRow(aRow);
    return soil && IsGreyCell(aCol, *soil) ? &FBrush : nullptr;
}

void TKVGeologyAdapter::GetTextFormat(int32_t aCol, int32_t aRow, TTextFormat& format)
{
    // Soil names are left-aligned in data rows; titles and every other cell are centred.
    format = TTextFormat{aCol == 1 && aRow >= 1 ? TTextFormats::tfLeft : TTextFormats::tfCenter};
}

// Three pixels of left and top margin, none right or bottom.
void TKVGeologyAdapter::GetCellMargins(int32_t, int32_t, QMargins& margins) { margins = QMargins(3, 3, 0, 0); }

QString TKVGeologyAdapter::GetCellHint(int32_t aCol, int32_t aRow)
{
    const TSoilColumn column = ColumnOf(aCol);
    return aRow == 0 ? Hint(column) : QString();
}

double TKVGeologyAdapter::GetColRelativeWidth(int32_t aCol)
{
    ReadSettings();
    switch (FWeightSatType) {
    case TWeightSatType::wstAuto:
        // An index outside the layout gets width 0.
        return aCol >= 0 && aCol < static_cast<int32_t>(AutoWidths.size()) ? AutoWidths[aCol] : 0;
    case TWeightSatType::wstManual:
        return aCol >= 0 && aCol < static_cast<int32_t>(ManualWidths.size()) ? ManualWidths[aCol] : 0;
    }
    throw ECEInvalidValue(QStringLiteral("function TKVGeologyAdapter.GetColRelativeWidth: FWeightSatType"));
}

// ---------------------------------------------------------------- writing

void TKVGeologyAdapter::RefuseValue(TSoilColumn column)
{
    // During a paste only the first refusal is kept, for EndPaste. Otherwise it is reported at
    // once, and dropped if no handler is set.
    const QString message = InvalidValueText(Title(column));
    if (FPasting) {
        if (FRefusedInPaste.isEmpty())
            FRefusedInPaste = message;
    } else if (FOnInvalidValue) {
        FOnInvalidValue(message);
    }
}

TRef<IUndoManager> TKVGeologyAdapter::UndoManager() const
{
    TProjectContainer* projects = FInfroStructPack ? FInfroStructPack->GetProjectContainer() : nullptr;
    return projects && projects->Project() ? projects->Project()->GetUndoManager() : nullptr;
}

void TKVGeologyAdapter::BeginPaste()
{
    FPasting = true;
    FRefusedInPaste.clear();
    // Keeps the manager the group was opened on, so EndPaste closes that same group even if the
    // project's manager is gone by then.
    FPasteUndo = UndoManager();
    if (FPasteUndo)
        FPasteUndo->BeginGroup(QString::fromUtf8(PasteCaption));
}

void TKVGeologyAdapter::EndPaste()
{
    FPasting = false;
    // std::exchange clears the state before the handler runs, so a second EndPaste neither closes
    // another group nor repeats the message.
    if (const TRef<IUndoManager> undo = std::exchange(FPasteUndo, nullptr))
        undo->EndGroup();
    const QString refused = std::exchange(FRefusedInPaste, QString());
    if (!refused.isEmpty() && FOnInvalidValue)
        FOnInvalidValue(refused);
}

// An empty text is "not set" (NaN); ν keeps at most 0.49, the NaN of an
// empty text included. Typing allows no minus in these columns, so a pasted
// negative is refused like a text that is no number.
bool TKVGeologyAdapter::ReadValue(TSoilColumn column, const QString& text, double& value)
{
    // Text columns return true with NaN; StoreValue uses their text, not this number.
    value = std::nan("");
    if (!IsNumeric(column))
        return true;
    // NaN compares false with 0, so an empty text passes this check as NaN.
    if (!TDoubleStrConverter::StrToDouble(text, value) || value < 0) {
        RefuseValue(column);
        return false;
    }
    // For example, 0.6 becomes 0.49 and 0.3 stays 0.3. Elsewhere a typed 25 in E becomes 2.5e7,
    // and NaN times the factor stays NaN.
    if (column == TSoilColumn::scNu)
        value = std::isnan(value) || value > MaxNu ? MaxNu : value;
    else
        value *= NumberForm(column, FDensityType).Factor;
    return true;
}

void TKVGeologyAdapter::StoreValue(ISoil& soil, TSoilColumn column, const QString& text, double value)
{
    switch (column) {
    case TSoilColumn::scIGE:
        soil.SetIGE(text);
        return;
    case TSoilColumn::scName:
        // The name callback fires only on a real change, so rewriting the same name does not
        // rebuild anything.
        if (soil.GetName() != text) {
            soil.SetName(text);
            if (FOnSoilNameChanged)
                FOnSoilNameChanged();
        }
        return;
    case TSoilColumn::scWeightSat:
        // Derived by the core in wstAuto.
        if (FWeightSatType == TWeightSatType::wstAuto)
            return;
        break;
    default:
        break;
    }
    WriteNumber(soil, column, FDensityType, value);
}

void TKVGeologyAdapter::CreateFirstSoil(IProjectSoilList& soils, TSoilColumn column, const QString& text, double value)
{
    const TRef<IUndoManager> undo = UndoManager();
    // Creating, naming, adding and the first value all sit in one group, so one undo removes the
    // new soil entirely.
    InUndoGroup(undo.get(), QString::fromUtf8(CreateSoilCaption), [&] {
        const TRef<ISoil> soil = soils.CreateSoil();
        soil->SetName(QString::fromUtf8(NewSoilName));
        soils.Add(soil);
        StoreValue(*soil, column, text, value);
    });
    // Runs after the group is closed; when the body throws, this callback is skipped.
    if (FOnSoilNameChanged)
        FOnSoilNameChanged();
}

void TKVGeologyAdapter::SetData(int32_t aCol, int32_t aRow, const QString& value)
{
    ReadSettings();
    const TRef<IProjectSoilList> soils = SoilList();
    const TSoilColumn column = ColumnOf(aCol);
    // While locked, writes are ignored silently, with no refusal message.
    if (FSetDataLocked || !soils || aRow < 1 || column == TSoilColumn::scNone)
        return;
    double number = 0;
    // A refused text returns here, before any soil is created, so bad text into an empty table
    // leaves it empty.
    if (!ReadValue(column, value, number))
        return;
    if (soils->GetCount() == 0) {
        // Typing or pasting into the first row of an empty table starts the
        // list; an empty type name alone does not.
        if (aRow != 1 || (column == TSoilColumn::scName && value.isEmpty()))
            return;
        CreateFirstSoil(*soils, column, value, number);
    } else if (const TRef<ISoil> soil = SoilOfRow(aRow)) {
        StoreValue(*soil, column, value, number);
    } else {
        return;
    }
    // In wstAuto, a write at index 4 or above (scWeight onward in AutoColumns) asks the grid to
    // refresh. Writes to IGE, name, E and ν do not.
    if (FWeightSatType == TWeightSatType::wstAuto && aCol > 3 && FOnNeedsRefresh)
        FOnNeedsRefresh();
}
