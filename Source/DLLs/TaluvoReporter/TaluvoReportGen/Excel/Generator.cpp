#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Excel/Generator.h"

#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/ReportFiles.h"

#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/ResultKinds.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include "Common/Base/Format.h"
#include "Common/Excel/Generator.h"
#include "Common/Excel/Types.h"
#include "Common/Unit_CommonExceptions.h"

#include <cmath>
#include <limits>

namespace {

constexpr double KNaN = std::numeric_limits<double>::quiet_NaN();

// Fill colours (red + 256 green + 65536 blue).
constexpr int32_t KSzp2Fill = 13551615;
constexpr int32_t KKSzgFill = 13561798;
constexpr int32_t KHcRowFill = 15126440;
constexpr int32_t KHcSzp2Fill = 7627775;
constexpr int32_t KHcKSzgFill = 9230713;
constexpr int32_t KChartRowFill = 12648447;
constexpr int32_t KAxisLineColor = 8421504;
constexpr int32_t KGridLineColor = 12632256;

// A value cell; a value the core did not compute stays empty.
QVariant Number(double value) { return std::isfinite(value) ? QVariant(value) : QVariant(); }

// The eleven columns of the summation table.
struct TLayerColumn
{
    const char* Title;
    int32_t Decimals;
    double (*Value)(ILayerwiseSummationLayer*);
};

const TLayerColumn KLayerColumns[] = {
    {"h2, м", 2, [](ILayerwiseSummationLayer* l) { return l->GetZBottom(); }},
    {"dh, м", 3, [](ILayerwiseSummationLayer* l) { return l->GetThickness(); }},
    {"γ, кН/м³", 2, [](ILayerwiseSummationLayer* l) { return l->GetGammaAvg() / 1000; }},
    {"E, МПа", 1, [](ILayerwiseSummationLayer* l) { return l->GetEAvg() / 1000000; }},
    {"σzp, КПа", 1, [](ILayerwiseSummationLayer* l) { return l->GetSzpAvg() / 1000; }},
    {"σzp2, КПа", 4, [](ILayerwiseSummationLayer* l) { return l->GetSzpBottom() / 1000; }},
    {"k*σzg, КПа", 4, [](ILayerwiseSummationLayer* l) { return l->GetKSzgBottom() / 1000; }},
    {"σzg, КПа", 2, [](ILayerwiseSummationLayer* l) { return l->GetSzgBottom() / 1000; }},
    {"σzγ, КПа", 2, [](ILayerwiseSummationLayer* l) { return l->GetSzgammaBase() / 1000; }},
    {"ds, см", 2, [](ILayerwiseSummationLayer* l) { return l->GetLayerSettlement() * 100; }},
    {"s, см", 2, [](ILayerwiseSummationLayer* l) { return l->GetSettlementSum() * 100; }},
};
constexpr int32_t KLayerColumnCount = 11;

struct TGlossaryRow
{
    bool IsGroup;
    const char* Symbol;
    const char* Description;
};

const TGlossaryRow KGlossary[] = {
    {true, "Параметры узла", nullptr},
    {false, "d", "Глубина заложения фундамента"},
    {true, "Параметры метода", nullptr},
    {false, "Hmin", "Минимальная глубина сжимаемой толщи"},
    {false, "Eei / Ei",
     "Отношение модуля деформации по вторичной ветви нагружения к модулю деформации по первичной ветви нагружения "
     "(по умолчанию 5)"},
    {false, "k", "Коэффициент в условии σzp=k*σzg (по умолчанию 0.5)"},
    {true, "Параметры шага", nullptr},
    {false, "h2", "Глубина подошвы слоя"},
    {false, "dh", "Мощность слоя"},
    {false, "γ", "Средний удельный вес слоя"},
    {false, "E", "Средний модуль деформации слоя"},
    {false, "σzp", "Вертикальное напряжение от внешней нагрузки, осреднённое по слою"},
    {false, "σzp2", "Вертикальное напряжение от внешней нагрузки на глубине равной подошве слоя"},
    {false, "σzg", "Вертикальное эффективное напряжение от собственного веса грунта на глубине равной подошве слоя"},
    {false, "σzγ", "Вертикальное напряжение от собственного веса грунта на отметке подошвы"},
    {false, "ds", "Осадка в данном слое"},
    {false, "s", "Суммарная осадка текущего и предшествующих слоёв"},
    {true, "Результаты", nullptr},
    {false, "Hc", "Глубина сжимаемой толщи"},
    {false, "s", "Осадка фундамента"},
};

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

void TitleCell(IReportExcelElement* elem, int32_t col, int32_t row, const QString& text, bool bold, bool italic)
{
    const TRef<IReportExcelCell> cell = elem->GetCell(col, row);
    cell->SetValue(text);
    cell->SetCellOption(TCellOption::coFont, true);
    const TRef<IReportExcelFont> font = cell->GetFont();
    font->SetSize(12);
    font->SetBold(bold);
    font->SetItalic(italic);
    cell->SetIsAfterAutoFit(true);
}

TRef<IReportExcelCellOptions> Range(IReportExcelElement* elem, int32_t col1, int32_t row1, int32_t col2, int32_t row2)
{
    return elem->GetRangeOptions()->AddNewLocal(col1, row1, col2, row2)->GetOptions();
}

void Edges(IReportExcelCellOptions* options, std::initializer_list<TBorderCellEdgePosition> edges,
           TLineWeight weight = TLineWeight::lwThin)
{
    for (TBorderCellEdgePosition edge : edges) {
        options->SetEdgePosition(edge, true);
        options->GetBorder(edge)->SetWeight(weight);
    }
}

constexpr auto KLeft = TBorderCellEdgePosition::bcepLeft;
constexpr auto KTop = TBorderCellEdgePosition::bcepTop;
constexpr auto KRight = TBorderCellEdgePosition::bcepRight;
constexpr auto KBottom = TBorderCellEdgePosition::bcepBottom;

// The thin frame of the block's first row and the medium frame round it.
void Frames(IReportExcelElement* block)
{
    const int32_t lastCol = block->GetColCount() - 1;
    Edges(Range(block, 0, 0, lastCol, 0).get(), {KLeft, KRight, KBottom});
    Edges(Range(block, 0, 0, lastCol, block->GetRowCount() - 1).get(), {KLeft, KRight, KTop, KBottom},
          TLineWeight::lwMedium);
}

void Align(IReportExcelElement* elem, int32_t col, int32_t row1, int32_t row2, THorizontalAlignment alignment,
           int32_t decimals = -1)
{
    const TRef<IReportExcelCellOptions> options = Range(elem, col, row1, col, row2);
    options->SetHorizontalAlignment(alignment);
    if (decimals >= 0)
        options->SetNumberFormat(ReportExcelNumberFormat(decimals));
}

void NumberCell(IReportExcelElement* elem, int32_t col, int32_t row, double value, int32_t decimals)
{
    const TRef<IReportExcelCell> cell = elem->GetCell(col, row);
    cell->SetValue(Number(value));
    cell->SetNumberFormat(ReportExcelNumberFormat(decimals));
}

// H: the layer of the compressible depth, the last layer when the node
// names none, -1 without layers.
int32_t HcLayer(ILayerwiseSummationNode* node)
{
    const int32_t count = node->GetLayerCount();
    const int32_t index = node->GetHcLayerIndex();
    return index >= 0 && index < count ? index : count - 1;
}

void Fill(IReportExcelCellOptions* options, int32_t color)
{
    options->SetCellOption(TCellOption::coInterior, true);
    options->GetInterior()->SetColor(color);
}

} // namespace

TTaluvoReportExcelGenerator::TTaluvoReportExcelGenerator() : FGenerator(TReportExcelGenerator::Create()) {}

QString TTaluvoReportExcelGenerator::GetName() { return QStringLiteral("Генерация отчета Excel"); }

double TTaluvoReportExcelGenerator::GetProgressStage() { return FRunning.load() ? FGenerator->GetProgress() : 0.0; }

void TTaluvoReportExcelGenerator::Terminate()
{
    if (FRunning.load())
        FGenerator->Terminate();
}

void TTaluvoReportExcelGenerator::Execute()
{
    try {
        Generate();
    } catch (...) {
        SetResult({}, QStringLiteral("Не удалось сформировать отчет Excel"));
    }
}

QString TTaluvoReportExcelGenerator::GetFileName()
{
    std::lock_guard lock(FResultLock);
    return FFileName;
}

QString TTaluvoReportExcelGenerator::GetFailureText()
{
    std::lock_guard lock(FResultLock);
    return FFailureText;
}

void TTaluvoReportExcelGenerator::SetResult(const QString& fileName, const QString& failure)
{
    std::lock_guard lock(FResultLock);
    FFileName = fileName;
    FFailureText = failure;
}

bool TTaluvoReportExcelGenerator::IsValid()
{
    try {
        if (!FProject)
            return false;
        const TRef<IResults> results = FProject->GetResults();
        if (!results || !results->IsValid())
            return false;
        GetLayerwiseSummation();
        return true;
    } catch (...) {
        return false;
    }
}

TRef<ILayerwiseSummationNode> TTaluvoReportExcelGenerator::GetLayerwiseSummation()
{
    const TRef<IResults> results = FProject ? FProject->GetResults() : nullptr;
    const TRef<ISettingsDebug> debug = FProject ? FProject->GetSettings()->GetDebug() : nullptr;
    const int32_t areaIndex = debug ? debug->GetCurrAreaIndex() : -1;
    if (!results || areaIndex < 0 || areaIndex >= results->GetAreaCount())
        throw ECEInvalidValue(QStringLiteral("TTaluvoReportExcelGenerator.GetLayerwiseSummation: AreaIndex"));
    const TRef<IResultsArea> area = results->GetArea(areaIndex);
    const TRef<IResultsSoilNodeList> nodes = area ? area->GetSoilNodes() : nullptr;
    const int32_t nodeIndex = debug->GetCurrNodeIndex();
    if (!nodes || nodeIndex < 0 || nodeIndex >= nodes->GetCount())
        throw ECEInvalidValue(QStringLiteral("TTaluvoReportExcelGenerator.GetLayerwiseSummation: NodeIndex"));
    const TRef<ILayerwiseSummationNode> node = QueryRef<ILayerwiseSummationNode>(nodes->GetItem(nodeIndex));
    if (!node)
        throw ECEInvalidValue(QStringLiteral("TTaluvoReportExcelGenerator.GetLayerwiseSummation: RSN"));
    return node;
}

TSummationCodeValues TTaluvoReportExcelGenerator::CodeValues(ISettingsSoil* soil)
{
    TSummationCodeValues values;
    if (soil->GetLayerwiseSummationMethod() == TLayerwiseSummationMethod::lsmSNiP_2_02_01_83) {
        values.CodeName = QStringLiteral("СНиП 2.02.01-83");
        values.Hmin = KNaN;
        values.EeiToEi = KNaN;
        values.K = SNiPSummationValues::K;
        values.SoftSoilK = SNiPSummationValues::SoftSoilK;
        values.UpperModulus = KNaN;
        values.WeakSoilModulus = SNiPSummationValues::WeakSoilModulus;
        return values;
    }
    const TRef<ISoilLayerParamsSP22> sp22 = QueryRef<ISoilLayerParamsSP22>(soil->GetLayerParams());
    if (!sp22)
        throw ECEInvalidValue(
            QStringLiteral("TTaluvoReportExcelGenerator.CreateMethodParametersElement: FProject.Settings.Soil.SP22"));
    values.CodeName = QStringLiteral("СП 22.13330.2011");
    values.Hmin = sp22->GetHmin();
    values.EeiToEi = sp22->GetEeiToEi();
    values.K = sp22->GetK();
    values.SoftSoilK = sp22->GetSoftSoilK();
    values.UpperModulus = sp22->GetUpperModulus();
    values.WeakSoilModulus = sp22->GetWeakSoilModulus();
    return values;
}

QString TTaluvoReportExcelGenerator::GetHcConditionText(ILayerwiseSummationNode* node,
                                                        const TSummationCodeValues& values)
{
    const TRef<IHcData> hc = node->GetHcData();
    const int32_t code = hc ? (hc->GetHcCondition() & HcConditionMask) : 0;
    const TFormatSettings settings = TFormatSettings::Russian();
    switch (code) {
    case 0:
        return {};
    case 1:
        return Format(u"* По основному условию (σzp = %.1f*σzg)", {values.K}, settings);
    case 2:
        return QStringLiteral("* По минимальной глубине сжимаемой толщи");
    case 3:
        return Format(u"* В кровле грунта с E > %.1f МПа", {values.UpperModulus / 1000000}, settings);
    case 4:
        return Format(u"* В подошве грунта с E ≤ %.1f МПа", {values.WeakSoilModulus / 1000000}, settings);
    case 5:
        return Format(u"* В грунте с E ≤ %.1f МПа (выполняется σzp = %.1f*σzg)",
                      {values.WeakSoilModulus / 1000000, values.SoftSoilK}, settings);
    case 6:
        return QStringLiteral("* Задано вручную");
    default:
        throw ECEInvalidValue(QStringLiteral("TTaluvoReportExcelGenerator.GetHcConditionText: RLS.HcData.HcCondition"));
    }
}

bool TTaluvoReportExcelGenerator::Generate()
{
    SetResult({}, {});
    if (!IsValid()) {
        SetResult({}, QStringLiteral("Для отчета Excel не выбран узел грунта с результатами послойного суммирования"));
        return false;
    }
    FRunning.store(true);
    bool result = false;
    QString failure;
    try {
        const TRef<ILayerwiseSummationNode> node = GetLayerwiseSummation();
        BuildWorkbook(node.get());
        const TRef<ISettingsDebug> debug = FProject->GetSettings()->GetDebug();
        const QString fileName = ReportFiles::NewReportFile(
            ReportFiles::ProjectBaseName(FProject.get()) +
                QStringLiteral(" узел %1-%2").arg(debug->GetCurrAreaIndex()).arg(debug->GetCurrNodeIndex()),
            QStringLiteral("xlsx"));
        if (fileName.isEmpty())
            throw Exception(QStringLiteral("Не удалось создать папку отчетов"));
        FGenerator->SetFileName(fileName);
        result = FGenerator->Generate();
        if (result)
            SetResult(fileName, {});
        else
            failure = FGenerator->GetErrorMessage();
    } catch (const Exception& e) {
        failure = e.Message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("Не удалось сформировать отчет Excel");
    }
    if (!result && !failure.isEmpty())
        SetResult({}, QStringLiteral("Не удалось сформировать отчет Excel: ") + failure);
    FRunning.store(false);
    return result;
}

void TTaluvoReportExcelGenerator::BuildWorkbook(ILayerwiseSummationNode* node)
{
    FGenerator->GetSheets()->Clear();
    FGenerator->GetCharts()->Clear();
    FGenerator->GetMergeRanges()->Clear();
    BuildParametersSheet(node);
    BuildSettlementChartSheet(node);
    BuildHcChartSheet(node);
}

TRef<IReportExcelElement> TTaluvoReportExcelGenerator::AddBlock(IReportExcelSheet* sheet, int32_t col, int32_t row,
                                                                int32_t colCount, int32_t rowCount)
{
    const TRef<IReportExcelElement> block = FGenerator->GetSheets()->CreateElement(sheet);
    block->GetPos()->SetCol(col);
    block->GetPos()->SetRow(row);
    block->SetColCount(colCount);
    block->SetRowCount(rowCount);
    sheet->GetElements()->Add(block);
    return block;
}

void TTaluvoReportExcelGenerator::BuildParametersSheet(ILayerwiseSummationNode* node)
{
    const TRef<IReportExcelSheet> sheet = FGenerator->GetSheets()->CreateSheet();
    sheet->SetName(QStringLiteral("Параметры"));
    sheet->SetColCount(14);
    sheet->SetRowCount(1);
    const TSummationCodeValues values = CodeValues(FProject->GetSettings()->GetSoil().get());

    constexpr int32_t methodRows = 3, nodeCols = 5, nodeRows = 4;
    const TRef<IReportExcelElement> method = AddBlock(sheet.get(), 0, 0, 1, methodRows);
    TitleCell(method.get(), 0, 0, QStringLiteral("Метод послойного суммирования"), true, false);
    TitleCell(method.get(), 0, 1, values.CodeName, true, false);
    TitleCell(method.get(), 0, 2, FProject->GetFileName(), false, true);

    AddNodeBlock(sheet.get(), methodRows + 1, node);
    CreateMethodParametersElement(sheet.get(), nodeCols + 1, methodRows + 1);
    AddResultsBlocks(sheet.get(), methodRows + 6, node);
    const TRef<IReportExcelCell> note = sheet->GetElements()->Last()->GetCell(0, 1);
    note->SetValue(GetHcConditionText(node, values));
    note->SetIsAfterAutoFit(true);

    const int32_t tableRow = methodRows + nodeRows + 7;
    AddSummationTable(sheet.get(), tableRow, node);
    AddGlossary(sheet.get(), methodRows + nodeRows + (node->GetLayerCount() + 1) + 8);
    for (int32_t c = 0; c < KLayerColumnCount; ++c)
        sheet->GetCol(c)->SetIsAutoFit(true);
    FGenerator->GetSheets()->Add(sheet);
}

void TTaluvoReportExcelGenerator::AddNodeBlock(IReportExcelSheet* sheet, int32_t row, ILayerwiseSummationNode* node)
{
    const TRef<IReportExcelElement> block = AddBlock(sheet, 0, row, 5, 4);
    const TRef<ISettingsDebug> debug = FProject->GetSettings()->GetDebug();
    const int32_t areaIndex = debug->GetCurrAreaIndex();
    const int32_t nodeIndex = debug->GetCurrNodeIndex();
    double x = KNaN, y = KNaN;
    const TRef<IResultsArea> area = FProject->GetResults()->GetArea(areaIndex);
    const TRef<IResultsNodeList> points = area->GetNodes();
    if (points && nodeIndex < points->GetCount())
        if (const TRef<IBorehole> column = points->GetItem(nodeIndex))
            if (const TRef<IKVPoint3d> position = column->GetPosition())
                x = position->GetX(), y = position->GetY();
    const TRef<ILayerwiseSummationLayer> first = node->GetLayerCount() > 0 ? node->GetLayer(0) : nullptr;
    TitleCell(block.get(), 0, 0, QStringLiteral("Параметры узла"), true, false);
    block->SetValue(0, 1, QStringLiteral("ID обл-ти ="));
    block->SetValue(1, 1, areaIndex);
    block->SetValue(0, 2, QStringLiteral("ID узла ="));
    block->SetValue(1, 2, nodeIndex);
    block->SetValue(3, 1, QStringLiteral("X, м ="));
    block->SetValue(4, 1, Number(x));
    block->SetValue(3, 2, QStringLiteral("Y, м ="));
    block->SetValue(4, 2, Number(y));
    block->SetValue(3, 3, QStringLiteral("d, м ="));
    block->SetValue(4, 3, Number(first ? first->GetZTop() : KNaN));
    Align(block.get(), 0, 1, 3, THorizontalAlignment::haRight);
    Align(block.get(), 3, 1, 3, THorizontalAlignment::haRight);
    Align(block.get(), 4, 1, 3, THorizontalAlignment::haLeft, 2);
    Frames(block.get());
}

void TTaluvoReportExcelGenerator::CreateMethodParametersElement(IReportExcelSheet* sheet, int32_t col, int32_t row)
{
    const TSummationCodeValues values = CodeValues(FProject->GetSettings()->GetSoil().get());
    const TRef<IReportExcelElement> block = AddBlock(sheet, col, row, 5, 4);
    TitleCell(block.get(), 0, 0, QStringLiteral("Параметры метода"), true, false);
    block->SetValue(0, 1, QStringLiteral("Hmin, м ="));
    NumberCell(block.get(), 1, 1, values.Hmin, 3);
    block->SetValue(0, 2, QStringLiteral("Eei / Ei ="));
    NumberCell(block.get(), 1, 2, values.EeiToEi, 0);
    block->SetValue(0, 3, QStringLiteral("k ="));
    NumberCell(block.get(), 1, 3, values.K, 1);
    Align(block.get(), 0, 1, 3, THorizontalAlignment::haRight);
    Align(block.get(), 1, 1, 3, THorizontalAlignment::haLeft);
    Frames(block.get());
}

void TTaluvoReportExcelGenerator::AddResultsBlocks(IReportExcelSheet* sheet, int32_t row, ILayerwiseSummationNode* node)
{
    const TRef<IReportExcelElement> results = AddBlock(sheet, 0, row, 2, 3);
    const TRef<IHcData> hc = node->GetHcData();
    TitleCell(results.get(), 0, 0, QStringLiteral("Результаты"), true, false);
    results->SetValue(0, 1, QStringLiteral("*Hc, м ="));
    NumberCell(results.get(), 1, 1, hc ? hc->GetHc() : KNaN, 2);
    results->SetValue(0, 2, QStringLiteral("s, см ="));
    NumberCell(results.get(), 1, 2, node->GetSettlement() * 100, 1);
    Align(results.get(), 0, 1, 2, THorizontalAlignment::haRight);
    Align(results.get(), 1, 1, 2, THorizontalAlignment::haLeft);
    Frames(results.get());

    const TRef<IReportExcelElement> notes = AddBlock(sheet, 3, row, 8, 3);
    TitleCell(notes.get(), 0, 0, QStringLiteral("Примечания"), true, false);
    Frames(notes.get());
}

void TTaluvoReportExcelGenerator::AddSummationTable(IReportExcelSheet* sheet, int32_t row,
                                                    ILayerwiseSummationNode* node)
{
    const int32_t layerCount = node->GetLayerCount();
    const TRef<IReportExcelElement> table = AddBlock(sheet, 0, row, KLayerColumnCount, layerCount + 1);
    const int32_t last = KLayerColumnCount - 1;
    for (int32_t c = 0; c < KLayerColumnCount; ++c)
        table->SetValue(c, 0, Text(KLayerColumns[c].Title));
    Edges(Range(table.get(), 0, 0, last, 0).get(), {KBottom});
    for (int32_t c = 1; c < KLayerColumnCount; ++c)
        table->GetCell(c, 0)->SetEdgePosition(KLeft, true);
    if (layerCount > 0) {
        for (int32_t c = 0; c < KLayerColumnCount; ++c) {
            const TRef<IReportExcelCellOptions> column = Range(table.get(), c, 1, c, layerCount);
            column->SetNumberFormat(ReportExcelNumberFormat(KLayerColumns[c].Decimals));
            Edges(column.get(), {KLeft, KRight, KBottom});
        }
    }
    for (int32_t i = 0; i < layerCount; ++i) {
        const TRef<ILayerwiseSummationLayer> layer = node->GetLayer(i);
        for (int32_t c = 0; c < KLayerColumnCount; ++c)
            table->SetValue(c, i + 1, Number(layer ? KLayerColumns[c].Value(layer.get()) : KNaN));
    }
    const TRef<IReportExcelCellOptions> whole = Range(table.get(), 0, 0, last, layerCount);
    whole->SetHorizontalAlignment(THorizontalAlignment::haCenter);
    Edges(whole.get(), {KLeft, KRight, KTop, KBottom}, TLineWeight::lwMedium);
    const int32_t h = HcLayer(node);
    if (layerCount == 0 || h < 0)
        return;
    Fill(Range(table.get(), 5, 1, 5, layerCount).get(), KSzp2Fill);
    Fill(Range(table.get(), 6, 1, 6, layerCount).get(), KKSzgFill);
    Fill(Range(table.get(), 0, h + 1, last, h + 1).get(), KHcRowFill);
    Fill(Range(table.get(), 5, h + 1, 5, h + 1).get(), KHcSzp2Fill);
    Fill(Range(table.get(), 6, h + 1, 6, h + 1).get(), KHcKSzgFill);
}

void TTaluvoReportExcelGenerator::AddGlossary(IReportExcelSheet* sheet, int32_t row)
{
    const TRef<IReportExcelElement> glossary = AddBlock(sheet, 0, row, 2, 21);
    TitleCell(glossary.get(), 0, 0, QStringLiteral("Описание параметров"), true, false);
    int32_t r = 1;
    const int32_t count = static_cast<int32_t>(std::size(KGlossary));
    for (int32_t i = 0; i < count; ++i, ++r) {
        const TGlossaryRow& entry = KGlossary[i];
        if (!entry.IsGroup) {
            glossary->SetValue(0, r, Text(entry.Symbol));
            glossary->SetValue(1, r, Text(entry.Description));
            glossary->GetCell(1, r)->SetIsAfterAutoFit(true);
            continue;
        }
        TitleCell(glossary.get(), 0, r, Text(entry.Symbol), false, true);
        int32_t entries = 0;
        while (i + 1 + entries < count && !KGlossary[i + 1 + entries].IsGroup)
            ++entries;
        Align(glossary.get(), 0, r + 1, r + entries, THorizontalAlignment::haRight);
    }
}

void TTaluvoReportExcelGenerator::AddChart(IReportExcelSheet* sheet, const QString& title, const QString& xTitle,
                                           const std::vector<std::pair<QString, int32_t>>& series, int32_t layerCount)
{
    const TRef<IReportExcelChart> chart = FGenerator->GetCharts()->CreateChart();
    chart->SetTitle(title);
    chart->SetParent(TRef<IReportExcelSheet>(sheet));
    const TRef<IReportExcelChartGeometry> geometry = chart->GetGeometry();
    geometry->SetUnits(TCoordinateMeasurementUnits::cmuFromApplication);
    geometry->SetLeft(200);
    geometry->SetTop(10);
    geometry->SetWidth(350);
    geometry->SetHeight(500);
    for (TAxisType type : {TAxisType::atX, TAxisType::atY}) {
        const TRef<IReportExcelAxis> axis = chart->GetAxis(type);
        axis->SetHasTitle(true);
        axis->SetTitleCaption(type == TAxisType::atX ? xTitle : QStringLiteral("h2, м"));
        axis->GetTitleFont()->SetBold(true);
        axis->GetBorder()->SetColor(KAxisLineColor);
        axis->SetHasMajorGridLines(true);
        axis->GetMajorGridLines()->GetBorder()->SetColor(KGridLineColor);
        axis->SetIsReversePlotOrder(type == TAxisType::atY);
    }
    const TRef<IReportExcelSeriesList> list = chart->GetSeriesList();
    list->Clear();
    for (const auto& [name, column] : series) {
        const TRef<IReportExcelSeries> one = list->CreateSeries();
        one->SetName(name);
        for (const auto& [range, col] : {std::pair{one->GetXRange(), column}, std::pair{one->GetYRange(), 0}}) {
            range->SetSheet(sheet);
            range->SetCol1(col);
            range->SetRow1(2);
            range->SetCol2(col);
            range->SetRow2(2 + layerCount - 1);
        }
        list->Add(one);
    }
    FGenerator->GetCharts()->Add(chart);
}

namespace {

// The title, header and formats shared by the two chart sheets; the data
// rows run from 2 to lastRow.
void ChartSheetTable(IReportExcelSheet* sheet, const QString& title, const std::vector<QString>& headers,
                     int32_t lastRow, int32_t highlightRow)
{
    const TRef<IReportExcelCell> titleCell = sheet->GetCell(0, 0);
    titleCell->SetValue(title);
    titleCell->SetCellOption(TCellOption::coFont, true);
    titleCell->SetHorizontalAlignment(THorizontalAlignment::haCenter);
    titleCell->SetVerticalAlignment(TVerticalAlignment::vaBottom);
    const TRef<IReportExcelFont> font = titleCell->GetFont();
    font->SetName(QStringLiteral("Calibri"));
    font->SetSize(11);
    font->SetBold(true);
    Edges(titleCell.get(), {KLeft, KRight, KTop, KBottom});
    titleCell->SetIsWrapText(true);
    titleCell->SetIsAfterAutoFit(true);
    const int32_t cols = static_cast<int32_t>(headers.size());
    for (int32_t c = 0; c < cols; ++c) {
        const TRef<IReportExcelCell> header = sheet->GetCell(c, 1);
        header->SetValue(headers[static_cast<size_t>(c)]);
        header->SetHorizontalAlignment(THorizontalAlignment::haCenter);
        Edges(header.get(), {KLeft, KRight, KTop, KBottom});
    }
    if (lastRow >= 2) {
        for (int32_t c = 0; c < cols; ++c) {
            const TRef<IReportExcelCellOptions> column = Range(sheet, c, 2, c, lastRow);
            column->SetNumberFormat(ReportExcelNumberFormat(2));
            Edges(column.get(), {KLeft, KRight, KBottom});
        }
    }
    if (highlightRow >= 2) {
        for (int32_t c = 0; c < cols; ++c) {
            const TRef<IReportExcelCell> cell = sheet->GetCell(c, highlightRow);
            cell->SetCellOption(TCellOption::coInterior, true);
            cell->GetInterior()->SetColor(KChartRowFill);
        }
    }
    for (int32_t c = 0; c < cols; ++c)
        sheet->GetCol(c)->SetIsAutoFit(true);
    sheet->GetRow(0)->SetUnits(TCoordinateMeasurementUnits::cmuStdCells);
    sheet->GetRow(0)->SetHeight(4);
}

} // namespace

void TTaluvoReportExcelGenerator::BuildSettlementChartSheet(ILayerwiseSummationNode* node)
{
    const QString title = QStringLiteral("График осадки от глубины");
    const int32_t layerCount = node->GetLayerCount();
    const int32_t h = HcLayer(node);
    const TRef<IReportExcelSheet> sheet = FGenerator->GetSheets()->CreateSheet();
    sheet->SetName(title);
    sheet->SetColCount(2);
    sheet->SetRowCount(h + 3);
    for (int32_t i = 0; i <= h; ++i) {
        const TRef<ILayerwiseSummationLayer> layer = node->GetLayer(i);
        sheet->SetValue(0, i + 2, Number(layer->GetZBottom()));
        sheet->SetValue(1, i + 2, Number(layer->GetSettlementSum() * 100));
    }
    ChartSheetTable(sheet.get(), title, {QStringLiteral("h2, м"), QStringLiteral("Осадка, см")}, h + 2,
                    h >= 0 ? h + 2 : -1);
    const TRef<IReportExcelRange> merge = FGenerator->GetMergeRanges()->CreateRange();
    merge->SetSheet(sheet.get());
    merge->SetCol1(0), merge->SetRow1(0), merge->SetCol2(1), merge->SetRow2(0);
    FGenerator->GetMergeRanges()->Add(merge);
    FGenerator->GetSheets()->Add(sheet);
    if (layerCount > 0)
        AddChart(sheet.get(), title, QStringLiteral("s, см"), {{QStringLiteral("Осадка"), 1}}, layerCount);
}

void TTaluvoReportExcelGenerator::BuildHcChartSheet(ILayerwiseSummationNode* node)
{
    const QString title = QStringLiteral("График для определения глубины сжимаемой толщи по основному условию");
    const int32_t layerCount = node->GetLayerCount();
    const int32_t h = HcLayer(node);
    const TRef<IReportExcelSheet> sheet = FGenerator->GetSheets()->CreateSheet();
    sheet->SetName(QStringLiteral("График (глубина сжим. толщи)"));
    sheet->SetColCount(3);
    sheet->SetRowCount(layerCount + 2);
    for (int32_t i = 0; i < layerCount; ++i) {
        const TRef<ILayerwiseSummationLayer> layer = node->GetLayer(i);
        sheet->SetValue(0, i + 2, Number(layer->GetZBottom()));
        sheet->SetValue(1, i + 2, Number(layer->GetSzpBottom() / 1000));
        sheet->SetValue(2, i + 2, Number(layer->GetKSzgBottom() / 1000));
    }
    ChartSheetTable(sheet.get(), title,
                    {QStringLiteral("h2, м"), QStringLiteral("σzp2, кПа"), QStringLiteral("k*σzg, КПа")},
                    layerCount + 1, h >= 0 ? h + 2 : -1);
    const TRef<IReportExcelRange> merge = FGenerator->GetMergeRanges()->CreateRange();
    merge->SetSheet(sheet.get());
    merge->SetCol1(0), merge->SetRow1(0), merge->SetCol2(2), merge->SetRow2(0);
    FGenerator->GetMergeRanges()->Add(merge);
    FGenerator->GetSheets()->Add(sheet);
    if (layerCount > 0)
        AddChart(sheet.get(), title, QStringLiteral("σ, кПа"),
                 {{QStringLiteral("σzp2"), 1}, {QStringLiteral("k*σzg"), 2}}, layerCount);
}
