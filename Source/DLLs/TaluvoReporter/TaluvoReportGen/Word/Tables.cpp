/*
 * Supplies the cell data for the Word report's tables, which the table builder reads cell by cell
 * through GetColCount, GetRowCount, GetData, GetCellFormat and GetColWidth. Row 0 holds the
 * headers. Later rows read the project's model or results, with row N showing list item N-1.
 * Numbers pass through ReportNumber, which uses the report's ',' decimal format after the stored
 * value is scaled to the unit in the header. Borehole and plate tables show at most five items per
 * table, starting at five times the group index, and split a 300-point width among the columns
 * used.
 */
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Word/Tables.h"

#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include "Common/Base/FloatToText.h"
#include "Common/Base/Format.h"

#include <algorithm>
#include <cmath>

namespace {

// The fixed precision of the report's numbers (significant digits).
constexpr int32_t KPrecision = 8;

// Header and label arrays hold UTF-8 literals, so each one must be converted before it becomes a
// cell.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Yields null for a null project, so row counts and constructors can fall back without
// dereferencing.
TRef<IModel> ModelOf(ITaluvoProject* project) { return project ? project->GetModel() : nullptr; }

// Prefixes the soil's element with the label and gives an empty string for a null soil.
QString IgeText(ISoil* soil) { return soil ? QStringLiteral("ИГЭ ") + soil->GetIGE() : QString(); }

} // namespace

// A NaN value prints as an empty cell. Any other value is printed in fixed notation with `digits`
// decimals and the report's ',' separator, so 2.5 with two digits reads 2,50.
QString ReportNumber(double value, int32_t digits)
{
    if (std::isnan(value))
        return {};
    return FloatToStrF(value, TFloatFormat::ffFixed, KPrecision, digits, TTaluvoReportWordGenerator::ReportFormat());
}

// The header row is centred and shaded. Body cells are left-aligned only in leftColumn, centred
// elsewhere and never shaded.
TCellFormat TTableDataAdapter::HeaderFormat(int32_t col, int32_t row, int32_t leftColumn)
{
    if (row == 0)
        return {KAlignCentre, KHeaderShading};
    return {col == leftColumn ? KAlignLeft : KAlignCentre, -1};
}

// --- soils ---

int32_t TGeologyTable::GetRowCount()
{
    // Soils plus the header row. Without a model the count is 0, so the table has no rows.
    const TRef<IModel> model = ModelOf(FProject.get());
    return model ? model->GetGeology()->GetSoils()->GetCount() + 1 : 0;
}

QVariant TGeologyTable::GetData(int32_t col, int32_t row)
{
    // The one density setting picks both the header units and the getters for the two value
    // columns, so headers and values always agree.
    const bool isDensity = FProject->GetSettings()->GetSoil()->GetDensityType() == TDensityType::dtDensity;
    if (row == 0) {
        switch (col) {
        case 0:
            return QStringLiteral("ИГЭ");
        case 1:
            return QStringLiteral("Тип грунта");
        case 2:
            return isDensity ? QStringLiteral("ρ, г/см³") : QStringLiteral("γ, кН/м³");
        case 3:
            return isDensity ? QStringLiteral("ρsat, г/см³") : QStringLiteral("γsat, кН/м³");
        case 4:
            return QStringLiteral("E, МПа");
        default:
            return QStringLiteral("ν");
        }
    }
    const TRef<ISoil> soil = FProject->GetModel()->GetGeology()->GetSoils()->GetItem(row - 1);
    if (!soil)
        return {};
    switch (col) {
    case 0:
        return IgeText(soil.get());
    case 1:
        return soil->GetName();
    case 2:
        // Divided by 1000 before printing, so a stored 1800 reads 1,80.
        return ReportNumber((isDensity ? soil->GetRho() : soil->GetGamma()) / 1000, 2);
    case 3:
        return ReportNumber((isDensity ? soil->GetRhoSat() : soil->GetGammaSat()) / 1000, 2);
    case 4:
        // Divided by 1000000 and printed without decimals, so 25000000 reads 25.
        return ReportNumber(soil->GetE() / 1000000, 0);
    default:
        return ReportNumber(soil->GetNu(), 2);
    }
}

// Widths are in points: 150 for the soil name, 75 for each of the two density columns, 67 for the
// rest.
double TGeologyTable::GetColWidth(int32_t col)
{
    if (col == 1)
        return 150;
    return col == 2 || col == 3 ? 75 : 67;
}

// --- boreholes ---

int32_t TBoreholesPosTable::GetRowCount()
{
    const TRef<IModel> model = ModelOf(FProject.get());
    // Unlike the soil table, this falls back to 1 when there is no model, so the header row still
    // prints.
    return model ? model->GetGeology()->GetBoreholes()->GetCount() + 1 : 1;
}

QVariant TBoreholesPosTable::GetData(int32_t col, int32_t row)
{
    if (row == 0) {
        const char* headers[] = {"Имя", "X, м", "Y, м", "Z, м"};
        // The column is clamped so that any column past 3 reuses the last header instead of
        // reading past the array.
        return Text(headers[std::clamp(col, 0, 3)]);
    }
    const TRef<IBorehole> borehole = FProject->GetModel()->GetGeology()->GetBoreholes()->GetItem(row - 1);
    if (!borehole)
        return {};
    // One position object serves all three coordinate columns, each printed with three decimals.
    const TRef<IKVPoint3d> position = borehole->GetPosition();
    switch (col) {
    case 0:
        return borehole->GetShortCaption();
    case 1:
        return ReportNumber(position->GetX(), 3);
    case 2:
        return ReportNumber(position->GetY(), 3);
    default:
        return ReportNumber(position->GetZ(), 3);
    }
}

// Group g covers boreholes 5g to 5g+4. With 12 boreholes, group 2 starts at 10 and FBoreCount =
// clamp(12-10, 0, 5) = 2.
TBoreholeSoilTable::TBoreholeSoilTable(TRef<ITaluvoProject> project, int32_t group)
    : TTableDataAdapter(std::move(project)), FStartBore(5 * group)
{
    const TRef<IBoreholeList> boreholes = Boreholes();
    const int32_t count = boreholes ? boreholes->GetCount() : 0;
    FBoreCount = std::clamp(count - FStartBore, 0, 5);
}

TRef<IBoreholeList> TBoreholeSoilTable::Boreholes()
{
    const TRef<IModel> model = ModelOf(FProject.get());
    return model ? model->GetGeology()->GetBoreholes() : nullptr;
}

// Rows follow the first borehole's layer list plus the header. Every other borehole is matched
// against it index by index.
int32_t TBoreholeSoilTable::GetRowCount()
{
    const TRef<IBoreholeList> boreholes = Boreholes();
    if (!boreholes || boreholes->GetCount() == 0)
        return 1;
    return boreholes->GetItem(0)->GetSoilLayers()->GetCount() + 1;
}

// A borehole whose layer at the first borehole's index is of another soil
// shows the thickness with that soil's element in brackets; one with fewer
// layers shows nothing.
QVariant TBoreholeSoilTable::GetData(int32_t col, int32_t row)
{
    const TRef<IBoreholeList> boreholes = Boreholes();
    if (row == 0) {
        if (col == 0)
            return QStringLiteral("ИГЭ");
        if (col == 1)
            return QStringLiteral("Тип грунта");
        // Data columns start at 2, so column c shows borehole FStartBore+c-2. A missing borehole
        // gives an empty header.
        const TRef<IBorehole> borehole = boreholes->GetItem(FStartBore + col - 2);
        return borehole ? borehole->GetShortCaption() : QString();
    }
    // Each row's element and soil name come from the first borehole's layer at the same index.
    const TRef<ISoilLayerList> firstLayers = boreholes->GetItem(0)->GetSoilLayers();
    const TRef<ISoilLayer> firstLayer = firstLayers->GetItem(row - 1);
    const TRef<ISoil> soil = firstLayer ? firstLayer->GetSoil() : nullptr;
    if (col == 0)
        return IgeText(soil.get());
    if (col == 1)
        return soil ? soil->GetName() : QString();
    const TRef<IBorehole> borehole = boreholes->GetItem(FStartBore + col - 2);
    const TRef<ISoilLayerList> layers = borehole ? borehole->GetSoilLayers() : nullptr;
    // A borehole with fewer layers than this row leaves the cell empty.
    if (!layers || row - 1 >= layers->GetCount())
        return QString();
    const TRef<ISoilLayer> layer = layers->GetItem(row - 1);
    const TRef<ISoil> own = layer->GetSoil();
    const QString thickness = ReportNumber(layer->GetThickness(), 1);
    // The same soil prints only the thickness. A different soil adds its element, for example 2,5
    // (ИГЭ 3). A layer without a soil prints the bare thickness.
    if (own == soil)
        return thickness;
    return own ? QStringLiteral("%1 (%2)").arg(thickness, IgeText(own.get())) : thickness;
}

double TBoreholeSoilTable::GetColWidth(int32_t col)
{
    if (col == 0)
        return 45;
    if (col == 1)
        return 155;
    // The 300 points are split among the boreholes actually shown: three boreholes get 100 each.
    // An empty group keeps the full 300.
    return FBoreCount > 0 ? std::round(300.0 / FBoreCount) : 300;
}

// --- plates ---

QVariant TPlateParamsTable::GetData(int32_t col, int32_t row)
{
    // The first column carries the parameter names, one per row, with the row clamped into the
    // five labels.
    if (col == 0) {
        const char* labels[] = {"Отметка подошвы, м", "Давление на плиту, кПа", "Модуль упругости, МПа",
                                "Коэффициент Пуассона", "Толщина плиты, мм"};
        return Text(labels[std::clamp(row, 0, 4)]);
    }
    // FPlateNum picks the plate. A missing plate leaves the value cells empty.
    const TRef<IPlate> plate = FProject->GetModel()->GetPlates()->GetItem(FPlateNum);
    if (!plate)
        return {};
    switch (row) {
    case 0:
        return ReportNumber(plate->GetDepth(), 2);
    case 1: {
        const TRef<IPlatePressure> pressure =
            FProject->GetModel()->GetLoads()->GetPlatePressures()->FindByPlate(plate.get());
        // A plate without a pressure entry shows "0". Otherwise the value is divided by 1000 for
        // kPa.
        return pressure ? ReportNumber(pressure->GetValue() / 1000, 2) : QStringLiteral("0");
    }
    case 2:
        return ReportNumber(plate->GetE() / 1000000, 2);
    case 3:
        return ReportNumber(plate->GetNu(), 2);
    default:
        // Dividing by 0.001 turns the thickness into millimetres: 0.5 reads 500,00.
        return ReportNumber(plate->GetH() / 0.001, 2);
    }
}

// Column 0 is shaded like a header because this table runs its labels down the side. Every cell is
// centred.
TCellFormat TPlateParamsTable::GetCellFormat(int32_t col, int32_t)
{
    return {KAlignCentre, col == 0 ? KHeaderShading : -1};
}

QVariant TPointListTable::GetData(int32_t col, int32_t row)
{
    if (row == 0) {
        const char* headers[] = {"№", "X,м", "Y,м"};
        return Text(headers[std::clamp(col, 0, 2)]);
    }
    // The first column is a 1-based running number equal to the row.
    if (col == 0)
        return QString::number(row);
    // A null point list gives empty coordinate cells instead of a dereference.
    const TRef<IKVPoint> point = FContourPoints ? FContourPoints->GetItem(row - 1) : nullptr;
    if (!point)
        return {};
    return ReportNumber(col == 1 ? point->GetX() : point->GetY(), 3);
}

// The area's polygon points go to the base table. A null area or polygon hands it a null list, so
// coordinate cells stay empty.
TLoadAreaTable::TLoadAreaTable(TRef<ITaluvoProject> project, TRef<IAreaLoad> area)
    : TPointListTable(std::move(project), area && area->GetPolygon() ? area->GetPolygon()->GetPoints() : nullptr),
      FArea(std::move(area))
{
}

QVariant TLoadLinearTable::GetData(int32_t col, int32_t row)
{
    if (row == 0) {
        const char* headers[] = {"№", "X1,м", "Y1,м", "q1,кН/м", "X2,м", "Y2,м", "q2,кН/м"};
        return Text(headers[std::clamp(col, 0, 6)]);
    }
    if (col == 0)
        return QString::number(row);
    const TRef<ILinearLoad> load = FLinearLoad->GetItem(row - 1);
    if (!load)
        return {};
    // Columns 1 to 3 read the start point and 4 to 6 the end point. Then (col-1)%3 picks X, Y or
    // the value, so column 5 gives 4%3 = 1, the end point's Y.
    const TRef<ILinearLoadEnd> end = col <= 3 ? load->GetStartPoint() : load->GetEndPoint();
    switch ((col - 1) % 3) {
    case 0:
        return ReportNumber(end->GetPoint()->GetX(), 3);
    case 1:
        return ReportNumber(end->GetPoint()->GetY(), 3);
    default:
        // The end's value is divided by 1000 for kN/m.
        return ReportNumber(end->GetValue() / 1000, 3);
    }
}

QVariant TLoadPointTable::GetData(int32_t col, int32_t row)
{
    if (row == 0) {
        const char* headers[] = {"№", "X,м", "Y,м", "F,кН", "Mx,кНм", "My,кНм"};
        return Text(headers[std::clamp(col, 0, 5)]);
    }
    if (col == 0)
        return QString::number(row);
    const TRef<IPointLoad> load = FPointLoad->GetItem(row - 1);
    if (!load)
        return {};
    switch (col) {
    case 1:
        return ReportNumber(load->GetPosition()->GetX(), 3);
    case 2:
        return ReportNumber(load->GetPosition()->GetY(), 3);
    case 3:
        // Force and both moments are divided by 1000 to print in kN and kN·m.
        return ReportNumber(load->GetFz() / 1000, 3);
    case 4:
        return ReportNumber(load->GetMx() / 1000, 3);
    default:
        return ReportNumber(load->GetMy() / 1000, 3);
    }
}

// --- jet-grouting fields ---

QVariant TJetSoilsTable::GetData(int32_t col, int32_t row)
{
    if (row == 0) {
        const char* headers[] = {"Грунт", "Е, МПа", "D, мм"};
        return Text(headers[std::clamp(col, 0, 2)]);
    }
    // Body row r reads the field's jet soil r-1. A missing entry gives an empty row.
    const TRef<IJetSoil> jetSoil = FField->GetJetSoil(row - 1);
    if (!jetSoil)
        return {};
    switch (col) {
    case 0: {
        const TRef<ISoil> soil = jetSoil->GetSoil();
        return soil ? soil->GetShortCaption() : QString();
    }
    case 1:
        return ReportNumber(jetSoil->GetE() / 1000000, 0);
    default:
        // Multiplying by 1000 prints the diameter in millimetres: 0.6 reads 600.
        return ReportNumber(jetSoil->GetD() * 1000, 0);
    }
}

QVariant TJetParamTable::GetData(int32_t col, int32_t row)
{
    const char* labels[] = {"Параметр", "Отметка верха, м", "Длина, м",
                            "Шаг, м",   "Схема установки",  "Количество колонн"};
    // Row 0 column 0 falls to the label branch and gets labels[0], so the header reads Параметр |
    // Значение.
    if (row == 0 && col == 1)
        return QStringLiteral("Значение");
    if (col == 0)
        return Text(labels[std::clamp(row, 0, 5)]);
    // Step and scheme exist only on regular fields. Other fields leave those two cells empty.
    const TRef<IJetFieldRegular> regular = QueryRef<IJetFieldRegular>(FField);
    switch (row) {
    case 1:
        return ReportNumber(FField->GetDepth(), 2);
    case 2:
        return ReportNumber(FField->GetLength(), 2);
    case 3:
        return regular ? ReportNumber(regular->GetStep(), 2) : QString();
    case 4: {
        const char* schemes[] = {"Квадрат", "Треугольник", "Прямоугольник"};
        const int32_t scheme = regular ? regular->GetScheme() : -1;
        // Only scheme codes 0 to 2 have names. Any other code, or a field that is not regular,
        // prints nothing.
        return scheme >= 0 && scheme <= 2 ? Text(schemes[scheme]) : QString();
    }
    default:
        // Row 5 shows the field's column count as a plain integer.
        return QString::number(FField->GetColumnCount());
    }
}

// --- results ---

TPlateGroupTable::TPlateGroupTable(TRef<ITaluvoProject> project, int32_t group)
    : TTableDataAdapter(std::move(project)), FStartPlate(5 * group)
{
    // Plates are grouped like the boreholes: group g starts at plate 5g and holds at most five.
    const TRef<IModel> model = ModelOf(FProject.get());
    const int32_t count = model ? model->GetPlates()->GetCount() : 0;
    FPlateCount = std::clamp(count - FStartPlate, 0, 5);
}

QVariant TPlateGroupTable::Header(int32_t col) const
{
    if (col == 0)
        return QStringLiteral("Величина");
    // Plate numbers are 1-based, so column 1 of group 1 reads Плита 6.
    return Format(u"Плита %d", {FStartPlate + col}, TTaluvoReportWordGenerator::ReportFormat());
}

double TPlateGroupTable::GetColWidth(int32_t col)
{
    if (col == 0)
        return 155;
    // As in the borehole table: a 155-point label column and 300 points shared among the plates
    // shown.
    return FPlateCount > 0 ? std::round(300.0 / FPlateCount) : 300;
}

QVariant TPlateResultsTable::GetData(int32_t col, int32_t row)
{
    if (row == 0)
        return Header(col);
    if (col == 0) {
        const char* labels[] = {"Макс. осадка, см.",        "Мин. осадка, см.",      "Отн. разн. осадок",
                                "Сумм. сила, МН",           "Сумм. момент Mx, МН*м", "Сумм. момент My, МН*м",
                                "Глубины сжимаемой толщи:", "Минимальная, м.",       "Максимальная, м."};
        // Row 7 is a subheading. Its value cells stay empty, and rows 8 and 9 list the depths
        // beneath it.
        return Text(labels[std::clamp(row - 1, 0, 8)]);
    }
    const TRef<IResultsInfo> info = FProject->GetResults()->GetInfo();
    // Column c shows the summary for plate FStartPlate+c-1. A missing results info or summary
    // leaves the column empty.
    const TRef<IPlateSummary> summary = info ? info->GetPlateSummary(FStartPlate + col - 1, -1) : nullptr;
    if (!summary)
        return QString();
    switch (row) {
    case 1:
        // Settlements are multiplied by 100 for centimetres: 0.0123 reads 1,23.
        return ReportNumber(summary->GetSettlementMax() * 100, 2);
    case 2:
        return ReportNumber(summary->GetSettlementMin() * 100, 2);
    case 3:
        return ReportNumber(summary->GetRelativeSettlementDiff(), 4);
    case 4:
        // Force and moments are divided by 1000000 for MN and MN·m.
        return ReportNumber(summary->GetForce() / 1000000, 2);
    case 5:
        return ReportNumber(summary->GetMx() / 1000000, 2);
    case 6:
        return ReportNumber(summary->GetMy() / 1000000, 2);
    case 7:
        return QString();
    case 8:
        return ReportNumber(summary->GetHMin(), 2);
    default:
        return ReportNumber(summary->GetHMax(), 2);
    }
}

QVariant TDesignRTable::GetData(int32_t col, int32_t row)
{
    if (row == 0)
        return Header(col);
    // Each entry ties a label, its decimals and a getter, so a single list drives both the label
    // column and the value columns.
    struct TRow
    {
        const char* Label;
        int32_t Digits;
        double (*Value)(IDesignResistance*);
    };
    static const TRow rows[] = {
        {"γc1", 2, [](IDesignResistance* r) { return r->GetGammaC1(); }},
        {"γc2", 2, [](IDesignResistance* r) { return r->GetGammaC2(); }},
        {"k", 1, [](IDesignResistance* r) { return r->GetK(); }},
        {"Mγ", 3, [](IDesignResistance* r) { return r->GetMGamma(); }},
        {"Mq", 3, [](IDesignResistance* r) { return r->GetMq(); }},
        {"Mc", 3, [](IDesignResistance* r) { return r->GetMc(); }},
        {"kz", 3, [](IDesignResistance* r) { return r->GetKz(); }},
        {"b, м", 2, [](IDesignResistance* r) { return r->GetB(); }},
        {"d1, м", 2, [](IDesignResistance* r) { return r->GetD1(); }},
        {"db, м", 2, [](IDesignResistance* r) { return r->GetDb(); }},
        {"γII, кН/м³", 2, [](IDesignResistance* r) { return r->GetGammaII() / 1000; }},
        {"γII', кН/м³", 2, [](IDesignResistance* r) { return r->GetGammaIIAbove() / 1000; }},
        {"cII, кПа", 2, [](IDesignResistance* r) { return r->GetCII() / 1000; }},
    };
    // The clamp keeps rows past 13 on the last entry instead of reading outside the list.
    const TRow& entry = rows[std::clamp(row - 1, 0, 12)];
    if (col == 0)
        return Text(entry.Label);
    const TRef<IResults> results = FProject->GetResults();
    const int32_t plate = FStartPlate + col - 1;
    // The plate index is checked against the result count, so columns for plates without a result
    // stay empty.
    const TRef<IPlateResult> result = plate < results->GetPlateResultCount() ? results->GetPlateResult(plate) : nullptr;
    const TRef<IDesignResistance> resistance = result ? result->GetDesignResistance() : nullptr;
    return resistance ? ReportNumber(entry.Value(resistance.get()), entry.Digits) : QString();
}

// One row per plate result plus the header.
int32_t TComparsionDesignRTable::GetRowCount() { return FProject->GetResults()->GetPlateResultCount() + 1; }

QVariant TComparsionDesignRTable::GetData(int32_t col, int32_t row)
{
    if (row == 0) {
        const char* headers[] = {"Плита", "P, кПа, ", "R, кПа"};
        return Text(headers[std::clamp(col, 0, 2)]);
    }
    // The row number doubles as the 1-based plate number.
    if (col == 0)
        return Format(u"Плита %d", {row}, TTaluvoReportWordGenerator::ReportFormat());
    const TRef<IResults> results = FProject->GetResults();
    if (col == 1) {
        const TRef<IResultsInfo> info = results->GetInfo();
        const TRef<IPlateSummary> summary = info ? info->GetPlateSummary(row - 1, -1) : nullptr;
        // The pressure comes from the plate summary and R from the design resistance. Both are
        // divided by 1000 and printed with one decimal so they compare directly.
        return summary ? ReportNumber(summary->GetP() / 1000, 1) : QString();
    }
    const TRef<IPlateResult> result = results->GetPlateResult(row - 1);
    const TRef<IDesignResistance> resistance = result ? result->GetDesignResistance() : nullptr;
    return resistance ? ReportNumber(resistance->GetR() / 1000, 1) : QString();
}
