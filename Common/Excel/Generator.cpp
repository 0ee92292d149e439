#include "Common/Excel/Generator.h"

#include "Common/Excel/Chart.h"
#include "Common/Unit_CommonExceptions.h"
#include "Platform/Office/Excel/Chart.h"
#include "Platform/Office/Excel/Range.h"
#include "Platform/Office/Excel/Worksheet.h"

#include <cmath>
#include <functional>

namespace {
// Thrown by a stop check that finds the stop flag set.
struct TGenerationStopped
{
};

// Visits the element and, depth first, its descendants in the order of
// their Elements lists, with the absolute position of each.
void VisitTree(IReportExcelElement* element, TReportExcelCellPos pos,
               const std::function<void(IReportExcelElement*, TReportExcelCellPos)>& visit)
{
    visit(element, pos);
    const TRef<IReportExcelElementList> children = element->GetElements();
    for (int32_t i = 0; i < children->GetCount(); ++i) {
        const TRef<IReportExcelElement> child = children->GetItem(i);
        const TRef<IReportExcelCoordinate> own = child->GetPos();
        VisitTree(child.get(), TReportExcelCellPos{pos.Col + own->GetCol(), pos.Row + own->GetRow()}, visit);
    }
}

// The range formats of the tree: for an element, those of its children
// (recursively, in list order) first, then its own in list order.
void ForEachRangeOptions(IReportExcelElement* element, const std::function<void(IReportExcelRangeOptions*)>& visit)
{
    const TRef<IReportExcelElementList> children = element->GetElements();
    for (int32_t i = 0; i < children->GetCount(); ++i)
        ForEachRangeOptions(children->GetItem(i).get(), visit);
    const TRef<IReportExcelRangeOptionsList> list = element->GetRangeOptions();
    for (int32_t i = 0; i < list->GetCount(); ++i)
        visit(list->GetItem(i).get());
}

// A range's cells on the worksheet being written.
TExcelRange RangeOnSheet(TExcelWorksheet& worksheet, IReportExcelRange* range)
{
    return worksheet.Range(worksheet.Cells(range->GetAbsRow1() + 1, range->GetAbsCol1() + 1),
                           worksheet.Cells(range->GetAbsRow2() + 1, range->GetAbsCol2() + 1));
}

// Border, axis line and gridlines take one border description alike.
template <class TLine> void ApplyBorder(TLine&& line, IReportExcelBorder* border)
{
    if (border->GetColorIndex() == ReportExcelAutomaticColorIndex)
        line.SetColor(border->GetColor());
    else
        line.SetColorIndex(static_cast<int32_t>(border->GetColorIndex()));
    line.SetWeight(TReportExcelGenerator::GetExcelBorderWeight(border->GetWeight()));
    line.SetLineStyle(TReportExcelGenerator::GetExcelLineStyle(border->GetLineStyle()));
}

void ApplyOptions(TExcelRange range, IReportExcelCellOptions* options)
{
    if (const TRef<IReportExcelInterior> interior = options->GetInterior())
        range.Interior().SetColor(interior->GetColor());
    if (const TRef<IReportExcelFont> font = options->GetFont()) {
        TExcelFont excelFont = range.Font();
        excelFont.SetName(font->GetName());
        excelFont.SetSize(font->GetSize());
        excelFont.SetBold(font->GetBold());
        excelFont.SetItalic(font->GetItalic());
    }
    if (options->GetHorizontalAlignment() != THorizontalAlignment::haUnassigned)
        range.SetHorizontalAlignment(
            TReportExcelGenerator::GetExcelHorizontalAlignment(options->GetHorizontalAlignment()));
    if (options->GetVerticalAlignment() != TVerticalAlignment::vaUnassigned)
        range.SetVerticalAlignment(TReportExcelGenerator::GetExcelVerticalAlignment(options->GetVerticalAlignment()));
    for (uint8_t edge = 0; edge <= static_cast<uint8_t>(TBorderCellEdgePosition::bcepInsideVertical); ++edge) {
        const auto position = static_cast<TBorderCellEdgePosition>(edge);
        if (const TRef<IReportExcelBorder> border = options->GetBorder(position))
            ApplyBorder(range.Borders(TReportExcelGenerator::GetExcelBordersIndex(position)), border.get());
    }
    if (!options->GetNumberFormat().isEmpty())
        range.SetNumberFormat(options->GetNumberFormat());
}

// A cell count of a cmuCells geometry; NaN and absurd values are refused.
int32_t WholeCells(double value, const char* name)
{
    if (!std::isfinite(value) || std::fabs(value) > 1e7)
        throw ECEInvalidValue(
            QStringLiteral("TReportExcelGenerator.SetExcelGeometry: Source.Geometry.%1").arg(QLatin1String(name)));
    return static_cast<int32_t>(std::trunc(value));
}

void SetIfGiven(double value, double unit, const std::function<void(double)>& set)
{
    if (!std::isnan(value))
        set(value * unit);
}
} // namespace

TReportExcelGenerator::TReportExcelGenerator()
    : FSheetList(MakeCounted<TReportExcelSheetList>()), FOutputSheetList(MakeCounted<TReportExcelSheetList>()),
      FChartList(MakeCounted<TReportExcelChartList>()), FMergeRanges(MakeCounted<TReportExcelRangeList>())
{
}

TReportExcelGenerator::~TReportExcelGenerator()
{
    // Charts and merge ranges point into the sheets: they go first.
    FMergeRanges->Clear();
    FChartList->Clear();
    FOutputSheetList->Clear();
    FSheetList->Clear();
}

TRef<IReportExcelGenerator> TReportExcelGenerator::Create() { return MakeCounted<TReportExcelGenerator>(); }

QString TReportExcelGenerator::GetErrorMessage()
{
    const std::lock_guard lock(FErrorLock);
    return FErrorMessage;
}

void TReportExcelGenerator::SetErrorMessage(const QString& message)
{
    const std::lock_guard lock(FErrorLock);
    FErrorMessage = message;
}

bool TReportExcelGenerator::Generate()
{
    FProgress.store(0);
    FTerminated.store(false);
    SetErrorMessage(QString());
    if (FSheetList->GetCount() == 0)
        return true;
    if (FFileName.isEmpty()) {
        SetErrorMessage(QStringLiteral("Не задано имя файла отчета Excel"));
        return false;
    }
    bool result = true;
    try {
        Run();
    } catch (const TGenerationStopped&) {
        result = false;
    } catch (const Exception& error) {
        result = false;
        SetErrorMessage(error.Message());
    } catch (const std::exception& error) {
        result = false;
        SetErrorMessage(QString::fromLocal8Bit(error.what()));
    }
    Finish(result);
    return result;
}

void TReportExcelGenerator::Run()
{
    FApplication = std::make_unique<TExcelApplication>(FCallObserver);
    FWorkbook = FApplication->Workbooks().Add();
    Freeze();
    FProgress.store(0.1);
    CheckStop();
    LayoutOutputSheets();
    FProgress.store(0.3);
    CheckStop();
    MatchSheetCount();
    const int32_t count = FOutputSheetList->GetCount();
    for (int32_t k = 0; k < count; ++k) {
        WriteSheet(k);
        FProgress.store(FProgress.load() + (count == 1 ? 0.3 : 0.3 / (count - 1)));
        CheckStop();
    }
    CheckStop();
    for (int32_t i = 0; i < FChartList->GetCount(); ++i)
        WriteChart(FChartList->GetItem(i).get());
    FProgress.store(0.8);
    CheckStop();
    for (int32_t i = 0; i < FMergeRanges->GetCount(); ++i)
        ExcelRangeOf(FMergeRanges->GetItem(i).get()).Merge();
    FProgress.store(0.9);
    FWorkbook->SaveAs(FFileName);
}

void TReportExcelGenerator::Finish(bool result)
{
    if (result)
        Unfreeze();
    else if (FWorkbook)
        FWorkbook->Close(false);
    FWorkbook = nullptr;
    FApplication.reset();
    FProgress.store(1);
}

void TReportExcelGenerator::Freeze()
{
    FApplication->SetVisible(false);
    FApplication->SetInteractive(false);
    FApplication->SetUserControl(false);
    FApplication->SetScreenUpdating(false);
    FApplication->SetCalculation(xlCalculationManual);
    FApplication->ErrorCheckingOptions().SetBackgroundChecking(false);
    FApplication->ErrorCheckingOptions().SetNumberAsText(false);
    FApplication->ErrorCheckingOptions().SetInconsistentFormula(false);
}

void TReportExcelGenerator::Unfreeze()
{
    FApplication->SetVisible(true);
    FApplication->SetInteractive(true);
    FApplication->SetUserControl(true);
    FApplication->SetScreenUpdating(true);
    FApplication->SetCalculation(xlCalculationAutomatic);
    FApplication->ErrorCheckingOptions().SetBackgroundChecking(true);
    FApplication->ErrorCheckingOptions().SetNumberAsText(true);
    FApplication->ErrorCheckingOptions().SetInconsistentFormula(true);
}

void TReportExcelGenerator::CheckStop() const
{
    if (FTerminated.load())
        throw TGenerationStopped();
}

void TReportExcelGenerator::LayoutOutputSheets()
{
    FOutputSheetList->Clear();
    for (int32_t i = 0; i < FSheetList->GetCount(); ++i)
        FOutputSheetList->Add(LayoutOutputSheet(FSheetList->GetItem(i).get()));
}

TRef<IReportExcelSheet> TReportExcelGenerator::LayoutOutputSheet(IReportExcelSheet* sheet)
{
    const TRef<IReportExcelCoordinate> origin = sheet->GetPos();
    const TReportExcelCellPos start{origin->GetCol(), origin->GetRow()};
    int32_t width = 0;
    int32_t height = 0;
    VisitTree(sheet, start, [&](IReportExcelElement* element, TReportExcelCellPos pos) {
        const bool hasCells = element->GetColCount() > 0 && element->GetRowCount() > 0;
        if (hasCells && (pos.Col < 0 || pos.Row < 0)) // never positioned: no place for its cells
            throw ECEInvalidValue(QStringLiteral("TReportExcelGenerator.LayoutOutputSheet: Element.Pos"));
        width = std::max(width, pos.Col + element->GetColCount());
        height = std::max(height, pos.Row + element->GetRowCount());
    });
    std::vector<TRef<IReportExcelCell>> grid(static_cast<size_t>(width) * static_cast<size_t>(height));
    VisitTree(sheet, start, [&](IReportExcelElement* element, TReportExcelCellPos pos) {
        for (int32_t c = 0; c < element->GetColCount(); ++c)
            for (int32_t r = 0; r < element->GetRowCount(); ++r)
                grid[static_cast<size_t>(pos.Row + r) * static_cast<size_t>(width) + static_cast<size_t>(pos.Col + c)] =
                    element->GetCell(c, r);
    });
    const TRef<IReportExcelSheet> output = TReportExcelSheet::Create(sheet->GetName());
    output->SetColCount(width);
    output->SetRowCount(height);
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < width; ++c)
            output->SetCell(c, r, grid[static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(c)]);
    const TRef<IInnerReportExcelSheet> inner = QueryRef<IInnerReportExcelSheet>(output);
    for (int32_t i = 0; i < sheet->GetColCount(); ++i)
        inner->SetCol(i, sheet->GetCol(i));
    for (int32_t i = 0; i < sheet->GetRowCount(); ++i)
        inner->SetRow(i, sheet->GetRow(i));
    return output;
}

void TReportExcelGenerator::MatchSheetCount()
{
    TExcelSheets& sheets = FWorkbook->Sheets();
    while (sheets.Count() > FOutputSheetList->GetCount())
        sheets.Item(1)->Delete();
    while (sheets.Count() < FOutputSheetList->GetCount())
        sheets.Add();
}

void TReportExcelGenerator::WriteSheet(int32_t index)
{
    const TRef<IReportExcelSheet> output = FOutputSheetList->GetItem(index);
    const TRef<IReportExcelSheet> described = FSheetList->GetItem(index);
    TExcelWorksheet& worksheet = *FWorkbook->Sheets().Item(index + 1);
    FreeSheetName(index, output->GetName());
    worksheet.SetName(output->GetName());
    WriteValues(worksheet, output.get());
    ForEachRangeOptions(described.get(), [&](IReportExcelRangeOptions* options) {
        ApplyOptions(RangeOnSheet(worksheet, options->GetRange().get()), options->GetOptions().get());
    });
    ApplyCellOptions(worksheet, output.get());
    AutoFitColumns(worksheet, output.get());
    WriteLateValues(worksheet, output.get());
    ForEachRangeOptions(described.get(), [&](IReportExcelRangeOptions* options) {
        RangeOnSheet(worksheet, options->GetRange().get()).SetWrapText(options->GetOptions()->GetIsWrapText());
    });
    WrapCells(worksheet, output.get());
    OutputRowOptions(worksheet, output.get());
}

// The sheets after the one being written still have the names the workbook
// gave them ("Sheet<n>", the added ones before the first), which a
// described sheet may well have: such a sheet, not yet written, takes a
// passing name that no sheet and no later output sheet has. A sheet already
// written keeps its name, so a name described twice still fails.
void TReportExcelGenerator::FreeSheetName(int32_t index, const QString& name)
{
    TExcelSheets& sheets = FWorkbook->Sheets();
    for (int32_t k = index + 2; k <= sheets.Count(); ++k)
        if (sheets.Item(k)->Name().compare(name, Qt::CaseInsensitive) == 0)
            sheets.Item(k)->SetName(UnusedSheetName(index));
}

QString TReportExcelGenerator::UnusedSheetName(int32_t index) const
{
    auto isLaterOutputName = [&](const QString& name) {
        for (int32_t k = index + 1; k < FOutputSheetList->GetCount(); ++k)
            if (FOutputSheetList->GetItem(k)->GetName().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (int32_t n = 1;; ++n)
        if (const QString name = QStringLiteral("~%1").arg(n);
            !FWorkbook->Sheets().Find(name) && !isLaterOutputName(name))
            return name;
}

void TReportExcelGenerator::WriteValues(TExcelWorksheet& worksheet, IReportExcelSheet* output)
{
    const int32_t width = output->GetColCount();
    const int32_t height = output->GetRowCount();
    if (width == 0 || height == 0)
        return; // a sheet without cells is written empty
    TExcelValueArray values(height, width);
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            if (!output->IsValidCell(c, r))
                continue;
            const TRef<IReportExcelCell> cell = output->GetCell(c, r);
            values.At(r, c) = cell->GetIsAfterAutoFit() ? QVariant(QString(QLatin1String(""))) : cell->GetValue();
        }
    }
    worksheet.Range(worksheet.Cells(1, 1), worksheet.Cells(height, width)).SetValue(values);
}

void TReportExcelGenerator::ApplyCellOptions(TExcelWorksheet& worksheet, IReportExcelSheet* output)
{
    for (int32_t c = 0; c < output->GetColCount(); ++c)
        for (int32_t r = 0; r < output->GetRowCount(); ++r)
            if (output->IsValidCell(c, r))
                ApplyOptions(worksheet.Cells(r + 1, c + 1), output->GetCell(c, r).get());
}

void TReportExcelGenerator::AutoFitColumns(TExcelWorksheet& worksheet, IReportExcelSheet* output)
{
    for (int32_t c = 0; c < output->GetColCount(); ++c)
        if (output->GetCol(c)->GetIsAutoFit())
            worksheet.Cells(1, c + 1).EntireColumn().AutoFit();
}

void TReportExcelGenerator::WriteLateValues(TExcelWorksheet& worksheet, IReportExcelSheet* output)
{
    for (int32_t c = 0; c < output->GetColCount(); ++c) {
        for (int32_t r = 0; r < output->GetRowCount(); ++r) {
            if (!output->IsValidCell(c, r))
                continue;
            const TRef<IReportExcelCell> cell = output->GetCell(c, r);
            if (cell->GetIsAfterAutoFit())
                worksheet.Cells(r + 1, c + 1).SetValue(cell->GetValue());
        }
    }
}

void TReportExcelGenerator::WrapCells(TExcelWorksheet& worksheet, IReportExcelSheet* output)
{
    for (int32_t c = 0; c < output->GetColCount(); ++c)
        for (int32_t r = 0; r < output->GetRowCount(); ++r)
            if (output->IsValidCell(c, r))
                worksheet.Cells(r + 1, c + 1).SetWrapText(output->GetCell(c, r)->GetIsWrapText());
}

void TReportExcelGenerator::OutputRowOptions(TExcelWorksheet& worksheet, IReportExcelSheet* output)
{
    for (int32_t r = 0; r < output->GetRowCount(); ++r) {
        const TRef<IReportExcelRow> row = output->GetRow(r);
        const double height = row->GetHeight();
        if (std::isnan(height))
            continue;
        TExcelRange excelRow = worksheet.Cells(r + 1, 1);
        switch (row->GetUnits()) {
        case TCoordinateMeasurementUnits::cmuFromApplication:
            excelRow.SetRowHeight(height);
            break;
        case TCoordinateMeasurementUnits::cmuCells:
            excelRow.SetRowHeight(height * excelRow.RowHeight());
            break;
        case TCoordinateMeasurementUnits::cmuStdCells:
            excelRow.SetRowHeight(height * worksheet.StandardHeight());
            break;
        default:
            throw ECEInvalidValue(QStringLiteral("TReportExcelGenerator.OutputRowOptions: Row.Units"));
        }
    }
}

void TReportExcelGenerator::WriteChart(IReportExcelChart* chart)
{
    const TRef<IReportExcelSheet> parent = chart->GetParent();
    if (!parent)
        throw ECEInvalidValue(QStringLiteral("TReportExcelGenerator.WriteChart: Chart.Parent"));
    TExcelWorksheet* target = FWorkbook->Worksheets().Item(parent->GetName());
    TExcelChart* chartSheet = FWorkbook->Charts().Add();
    chartSheet->SetChartType(GetExcelChartType(chart->GetChartType()));
    TExcelChart* excelChart = chartSheet->Location(xlLocationAsObject, target->Name());
    SetExcelGeometry(*excelChart->Parent(), *target, chart->GetGeometry().get());
    // The title and the legend exist only while they are switched on: their
    // caption and position are set only then.
    excelChart->SetHasTitle(chart->GetHasTitle());
    if (chart->GetHasTitle())
        excelChart->SetTitleCaption(chart->GetTitle());
    excelChart->SetHasLegend(chart->GetHasLegend());
    if (chart->GetHasLegend())
        excelChart->SetLegendPosition(GetExcelLegendPosition(chart->GetLegendPosition()));
    WriteAxis(excelChart->Axes(GetExcelAxisType(TAxisType::atX), xlPrimary), chart->GetAxis(TAxisType::atX).get());
    WriteAxis(excelChart->Axes(GetExcelAxisType(TAxisType::atY), xlPrimary), chart->GetAxis(TAxisType::atY).get());
    WriteSeries(*excelChart, chart->GetSeriesList().get());
}

void TReportExcelGenerator::SetExcelGeometry(TExcelChartObject& object, TExcelWorksheet& worksheet,
                                             IReportExcelChartGeometry* geometry)
{
    switch (geometry->GetUnits()) {
    case TCoordinateMeasurementUnits::cmuFromApplication:
        SetIfGiven(geometry->GetLeft(), 1, [&](double v) { object.SetLeft(v); });
        SetIfGiven(geometry->GetTop(), 1, [&](double v) { object.SetTop(v); });
        SetIfGiven(geometry->GetWidth(), 1, [&](double v) { object.SetWidth(v); });
        SetIfGiven(geometry->GetHeight(), 1, [&](double v) { object.SetHeight(v); });
        return;
    case TCoordinateMeasurementUnits::cmuCells: {
        const int32_t left = WholeCells(geometry->GetLeft(), "Left");
        const int32_t top = WholeCells(geometry->GetTop(), "Top");
        const int32_t width = WholeCells(geometry->GetWidth(), "Width");
        const int32_t height = WholeCells(geometry->GetHeight(), "Height");
        const TExcelRange a = worksheet.Cells(top + 1, left + 1);
        const TExcelRange b = worksheet.Cells(top + height + 1, left + width + 1);
        object.SetLeft(a.Left());
        object.SetTop(a.Top());
        object.SetWidth(b.Left() - a.Left());
        object.SetHeight(b.Top() - a.Top());
        return;
    }
    case TCoordinateMeasurementUnits::cmuStdCells: {
        // A standard column's width in points (StandardWidth itself counts
        // digits, not points).
        const double columnPoints = TExcelWorksheet::ColumnWidthPixels(worksheet.StandardWidth()) * 0.75;
        const double rowPoints = worksheet.StandardHeight();
        SetIfGiven(geometry->GetLeft(), columnPoints, [&](double v) { object.SetLeft(v); });
        SetIfGiven(geometry->GetTop(), rowPoints, [&](double v) { object.SetTop(v); });
        SetIfGiven(geometry->GetWidth(), columnPoints, [&](double v) { object.SetWidth(v); });
        SetIfGiven(geometry->GetHeight(), rowPoints, [&](double v) { object.SetHeight(v); });
        return;
    }
    default:
        throw ECEInvalidValue(QStringLiteral("TReportExcelGenerator.SetExcelGeometry: Source.Geometry.Units"));
    }
}

void TReportExcelGenerator::WriteAxis(TExcelAxis& axis, IReportExcelAxis* source)
{
    axis.SetHasTitle(source->GetHasTitle());
    if (source->GetHasTitle()) {
        axis.AxisTitle().SetCaption(source->GetTitleCaption());
        const TRef<IReportExcelFont> font = source->GetTitleFont();
        TExcelChartFont& titleFont = axis.AxisTitle().Font();
        titleFont.SetName(font->GetName());
        titleFont.SetSize(font->GetSize());
        titleFont.SetBold(font->GetBold());
        titleFont.SetItalic(font->GetItalic());
    }
    ApplyBorder(axis.Border(), source->GetBorder().get());
    axis.SetHasMajorGridlines(source->GetHasMajorGridLines());
    if (source->GetHasMajorGridLines())
        ApplyBorder(axis.MajorGridlines(), source->GetMajorGridLines()->GetBorder().get());
    axis.SetReversePlotOrder(source->GetIsReversePlotOrder());
}

void TReportExcelGenerator::WriteSeries(TExcelChart& chart, IReportExcelSeriesList* seriesList)
{
    TExcelSeriesCollection& collection = chart.SeriesCollection();
    while (collection.Count() > seriesList->GetCount())
        collection.Delete(collection.Item(1));
    while (collection.Count() < seriesList->GetCount())
        collection.NewSeries();
    for (int32_t i = 0; i < seriesList->GetCount(); ++i) {
        const TRef<IReportExcelSeries> source = seriesList->GetItem(i);
        TExcelSeries* series = collection.Item(i + 1);
        series->SetXValues(SeriesFormula(source->GetXRange().get()));
        series->SetValues(SeriesFormula(source->GetYRange().get()));
        QString name = source->GetName();
        series->SetName(QStringLiteral("=\"") + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                        QLatin1Char('"'));
    }
}

QString TReportExcelGenerator::SeriesFormula(IReportExcelRange* range)
{
    const TExcelRange cells = ExcelRangeOf(range);
    return QLatin1Char('=') + ExcelQuotedSheetName(range->GetSheet()->GetName()) + QLatin1Char('!') +
           cells.Address(xlR1C1);
}

TExcelRange TReportExcelGenerator::ExcelRangeOf(IReportExcelRange* range)
{
    IReportExcelSheet* sheet = range->GetSheet();
    if (!sheet)
        throw ECEInvalidValue(QStringLiteral("TReportExcelGenerator.GetExcelRange: Range.Sheet"));
    return RangeOnSheet(*FWorkbook->Sheets().Item(sheet->GetName()), range);
}

int32_t TReportExcelGenerator::GetExcelChartType(TChartType chartType)
{
    if (chartType == TChartType::ctXYScatterLinesNoMarkers)
        return xlXYScatterLinesNoMarkers;
    throw ECEInvalidValue(QStringLiteral("TReportExcelGenerator.GetExcelChartType: ChartType"));
}

int32_t TReportExcelGenerator::GetExcelLegendPosition(TLegendPosition legendPosition)
{
    switch (legendPosition) {
    case TLegendPosition::lpLegendPositionBottom:
        return xlLegendPositionBottom;
    case TLegendPosition::lpLegendPositionCorner:
        return xlLegendPositionCorner;
    case TLegendPosition::lpLegendPositionLeft:
        return xlLegendPositionLeft;
    case TLegendPosition::lpLegendPositionRight:
        return xlLegendPositionRight;
    case TLegendPosition::lpLegendPositionTop:
        return xlLegendPositionTop;
    }
    throw ECEInvalidValue(QStringLiteral("TReportExcelGenerator.GetExcelLegendPosition: LegendPosition"));
}

int32_t TReportExcelGenerator::GetExcelAxisType(TAxisType axisType)
{
    switch (axisType) {
    case TAxisType::atX:
        return xlCategory;
    case TAxisType::atY:
        return xlValue;
    }
    throw ECEInvalidValue(QStringLiteral("TReportExcelGenerator.GetExcelAxisType: AxisType"));
}

int32_t TReportExcelGenerator::GetExcelHorizontalAlignment(THorizontalAlignment horizontalAlignment)
{
    switch (horizontalAlignment) {
    case THorizontalAlignment::haLeft:
        return xlLeft;
    case THorizontalAlignment::haCenter:
        return xlCenter;
    case THorizontalAlignment::haRight:
        return xlRight;
    default:
        break;
    }
    throw ECEInvalidValue(QStringLiteral("TReportExcelGenerator.GetExcelHorizontalAlignment: HorizontalAlignment"));
}

int32_t TReportExcelGenerator::GetExcelVerticalAlignment(TVerticalAlignment verticalAlignment)
{
    switch (verticalAlignment) {
    case TVerticalAlignment::vaTop:
        return xlTop;
    case TVerticalAlignment::vaCenter:
        return xlCenter;
    case TVerticalAlignment::vaBottom:
        return xlBottom;
    default:
        break;
    }
    throw ECEInvalidValue(QStringLiteral("TReportExcelGenerator.GetExcelVerticalAlignment: VerticalAlignment"));
}

int32_t TReportExcelGenerator::GetExcelLineStyle(TLineStyle lineStyle)
{
    switch (lineStyle) {
    case TLineStyle::lsContinuous:
        return xlContinuous;
    case TLineStyle::lsDash:
        return xlDash;
    case TLineStyle::lsDashDot:
        return xlDashDot;
    case TLineStyle::lsDashDotDot:
        return xlDashDotDot;
    case TLineStyle::lsDot:
        return xlDot;
    case TLineStyle::lsDouble:
        return xlDouble;
    case TLineStyle::lsSlantDashDot:
        return xlSlantDashDot;
    case TLineStyle::lsLineStyleNone:
        return xlLineStyleNone;
    }
    throw ECEInvalidValue(QStringLiteral("TReportExcelGenerator.GetExcelLineStyle: LineStyle"));
}

int32_t TReportExcelGenerator::GetExcelBorderWeight(TLineWeight lineWeight)
{
    switch (lineWeight) {
    case TLineWeight::lwHairline:
        return xlHairline;
    case TLineWeight::lwMedium:
        return xlMedium;
    case TLineWeight::lwThick:
        return xlThick;
    case TLineWeight::lwThin:
        return xlThin;
    }
    throw ECEInvalidValue(QStringLiteral("TReportExcelGenerator.GetExcelBorderWeight: LineWeight"));
}

int32_t TReportExcelGenerator::GetExcelBordersIndex(TBorderCellEdgePosition edgePosition)
{
    switch (edgePosition) {
    case TBorderCellEdgePosition::bcepLeft:
        return xlEdgeLeft;
    case TBorderCellEdgePosition::bcepTop:
        return xlEdgeTop;
    case TBorderCellEdgePosition::bcepRight:
        return xlEdgeRight;
    case TBorderCellEdgePosition::bcepBottom:
        return xlEdgeBottom;
    case TBorderCellEdgePosition::bcepInsideHorizontal:
        return xlInsideHorizontal;
    case TBorderCellEdgePosition::bcepInsideVertical:
        return xlInsideVertical;
    }
    throw ECEInvalidValue(QStringLiteral("TReportExcelGenerator.GetExcelBordersIndex: EdgePosition"));
}
