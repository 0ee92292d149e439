// A large settlement-style workbook described, laid out and written as an
// .xlsx file: 10 sheets, each a table of 2 000 rows x 11 columns with a
// title row, per-column number formats and borders, a medium frame, fills,
// auto-fitted columns and one scatter chart over two of its columns.
// Goal: under 1.5 s per workbook.
#include "Common/Excel/Chart.h"
#include "Common/Excel/Generator.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {
constexpr int32_t Sheets = 10;
constexpr int32_t Rows = 2000;
constexpr int32_t Columns = 11;

void AddRangeFormat(IReportExcelElement* table, int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                    const std::function<void(IReportExcelCellOptions*)>& format)
{
    format(table->GetRangeOptions()->AddNewLocal(col1, row1, col2, row2)->GetOptions().get());
}

void Edges(IReportExcelCellOptions* options, TLineWeight weight)
{
    for (const auto edge : {TBorderCellEdgePosition::bcepLeft, TBorderCellEdgePosition::bcepTop,
                            TBorderCellEdgePosition::bcepRight, TBorderCellEdgePosition::bcepBottom}) {
        options->SetEdgePosition(edge, true);
        options->GetBorder(edge)->SetWeight(weight);
    }
}

void AddTableSheet(IReportExcelGenerator* generator, int32_t index)
{
    const TRef<IReportExcelSheet> sheet = generator->GetSheets()->CreateSheet();
    sheet->SetName(QStringLiteral("Слои %1").arg(index + 1));
    sheet->SetColCount(Columns);
    sheet->SetRowCount(1);
    for (int32_t c = 0; c < Columns; ++c)
        sheet->GetCol(c)->SetIsAutoFit(true);
    generator->GetSheets()->Add(sheet);

    const TRef<IReportExcelElement> table = generator->GetSheets()->CreateElement(sheet.get());
    table->GetPos()->SetCol(0);
    table->GetPos()->SetRow(0);
    table->SetColCount(Columns);
    table->SetRowCount(Rows + 1);
    sheet->GetElements()->Add(table);
    for (int32_t c = 0; c < Columns; ++c) {
        table->SetValue(c, 0, QStringLiteral("σzp%1, кПа").arg(c));
        for (int32_t r = 1; r <= Rows; ++r)
            table->SetValue(c, r, r * 0.125 + c * 1000.0 / (r + 1));
        AddRangeFormat(table.get(), c, 1, c, Rows, [c](IReportExcelCellOptions* options) {
            options->SetNumberFormat(ReportExcelNumberFormat(c % 5));
            Edges(options, TLineWeight::lwThin);
        });
    }
    AddRangeFormat(table.get(), 0, 0, Columns - 1, Rows, [](IReportExcelCellOptions* options) {
        options->SetHorizontalAlignment(THorizontalAlignment::haCenter);
        Edges(options, TLineWeight::lwMedium);
    });
    AddRangeFormat(table.get(), 5, 1, 5, Rows, [](IReportExcelCellOptions* options) {
        options->SetCellOption(TCellOption::coInterior, true);
        options->GetInterior()->SetColor(13551615);
    });

    const TRef<IReportExcelChart> chart = generator->GetCharts()->CreateChart();
    chart->SetParent(sheet);
    chart->SetTitle(QStringLiteral("График %1").arg(index + 1));
    chart->GetGeometry()->SetLeft(200), chart->GetGeometry()->SetTop(10);
    chart->GetGeometry()->SetWidth(350), chart->GetGeometry()->SetHeight(500);
    chart->GetAxis(TAxisType::atY)->SetIsReversePlotOrder(true);
    const TRef<IReportExcelSeries> series = chart->GetSeriesList()->CreateSeries();
    series->SetName(QStringLiteral("Осадка"));
    for (const auto& [range, column] : {std::pair{series->GetXRange(), 1}, std::pair{series->GetYRange(), 0}}) {
        range->SetSheet(sheet.get());
        range->SetCol1(column), range->SetRow1(1), range->SetCol2(column), range->SetRow2(Rows);
    }
    chart->GetSeriesList()->Add(series);
    generator->GetCharts()->Add(chart);
}

void BM_GenerateLargeWorkbook(benchmark::State& state)
{
    QTemporaryDir folder;
    for (auto _ : state) {
        state.PauseTiming();
        const TRef<IReportExcelGenerator> generator = TReportExcelGenerator::Create();
        for (int32_t i = 0; i < Sheets; ++i)
            AddTableSheet(generator.get(), i);
        generator->SetFileName(folder.filePath(QStringLiteral("bench.xlsx")));
        state.ResumeTiming();
        if (!generator->Generate())
            state.SkipWithError(generator->GetErrorMessage().toStdString().c_str());
    }
    state.counters["cells"] = Sheets * (Rows + 1) * Columns;
}
BENCHMARK(BM_GenerateLargeWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
