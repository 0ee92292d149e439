// The workbook generator: a described workbook written as an .xlsx file
// and read back by an independent reader; progress, stop and failures; the
// constants of the enumerations.
#include "Common/Excel/Generator.h"
#include "Common/Excel/Chart.h"
#include "Common/Unit_CommonExceptions.h"
#include "Platform/Office/Excel/TextMeasurer.h"
#include "Tests/Common/Base/InterfaceRules.h"
#include "Tests/Platform/Office/Excel/XlsxReadBack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <thread>
#include <tuple>

namespace {
constexpr int32_t ParentFill = 15126440;    // red 168, green 207, blue 230
constexpr int32_t ChildCellFill = 13551615; // red 255, green 199, blue 206
// The name of the first described sheet. The read-back lookups and the chart range formulas
// (quoted as 'Сводка') depend on it, and the duplicate-name failure case upper-cases it to make a
// clash.
const QString SheetName = QStringLiteral("Сводка");
// This text is set bold in the merged first row. It is marked to be written after auto-fit, so the
// width checks expect column A to be sized by the parent's labels, not by this longer text.
const QString LateTitle = QStringLiteral("Сводка расчета осадки фундамента по слоям");

// Turns on the left, top, right and bottom edges of one set of cell options and gives all four the
// same weight. Applied to the parent's whole-block range, this is the frame the main test looks
// for on the outer edges of A2:D6 only.
void Frame(IReportExcelCellOptions* options, TLineWeight weight)
{
    for (const auto edge : {TBorderCellEdgePosition::bcepLeft, TBorderCellEdgePosition::bcepTop,
                            TBorderCellEdgePosition::bcepRight, TBorderCellEdgePosition::bcepBottom}) {
        options->SetEdgePosition(edge, true);
        options->GetBorder(edge)->SetWeight(weight);
    }
}

// A sheet holding a parent block (4 x 5 at column 0, row 1) with a medium
// frame, a fill and a number format over its second column, and a child
// block (2 x 3 at column 2, row 1 of the parent) whose cells cover the
// parent's there; a late title over the auto-fitted first column, merged
// over three columns; a scatter chart of the child's two columns. Further
// sheets are one cell each. The generator tells Calls each layer call with
// the progress at that moment.
class TwoElementReport
{
public:
    // The build order matters. The parent needs Sheet, the child needs Parent, and the chart's
    // series ranges need both Sheet and Child, so the chart comes after the elements and after any
    // extra sheets. A sheetCount below 2 adds no extra sheet.
    explicit TwoElementReport(int32_t sheetCount = 1)
    {
        BuildSheet();
        BuildParent();
        BuildChild();
        for (int32_t i = 1; i < sheetCount; ++i)
            AddOneCellSheet(QStringLiteral("Лист %1").arg(i + 1), i);
        BuildChart();
        // Columns 0 to 2 of row 0, which the reader reports as the single merge A1:C1.
        const TRef<IReportExcelRange> merge = Generator->GetMergeRanges()->CreateRange();
        merge->SetSheet(Sheet.get());
        merge->SetCol1(0), merge->SetRow1(0), merge->SetCol2(2), merge->SetRow2(0);
        Generator->GetMergeRanges()->Add(merge);
        // Installed last, so only calls made by Generate are logged. Each call is appended with
        // the progress at that moment before OnCall runs, so an OnCall that stops or blocks the
        // generator already finds its own call in Calls.
        Generator->SetCallObserver([this](const char* member) {
            Calls.emplace_back(member, Generator->GetProgress());
            if (OnCall)
                OnCall(member);
        });
    }
    // Copying is deleted because the observer lambda captures this; a copy would keep logging into
    // the original's Calls.
    TwoElementReport(const TwoElementReport&) = delete;
    TwoElementReport& operator=(const TwoElementReport&) = delete;

    // Adds a one-by-one sheet after those already added. The constructor passes i for the sheet
    // named i + 1, so 'Лист 5' holds 4, as one test reads back.
    void AddOneCellSheet(const QString& name, double value)
    {
        const TRef<IReportExcelSheet> sheet = Generator->GetSheets()->CreateSheet();
        sheet->SetName(name);
        sheet->SetColCount(1);
        sheet->SetRowCount(1);
        sheet->SetValue(0, 0, value);
        Generator->GetSheets()->Add(sheet);
    }

    // Collects, in call order, the progress logged at each call of the named member; the result is
    // empty if the member was never called.
    std::vector<double> ProgressAt(const std::string& member) const
    {
        std::vector<double> found;
        for (const auto& [name, progress] : Calls)
            if (name == member)
                found.push_back(progress);
        return found;
    }
    int32_t CountOf(const std::string& member) const { return static_cast<int32_t>(ProgressAt(member).size()); }

    // Created together with the report; every builder and every test reaches the description
    // through this generator.
    TRef<TReportExcelGenerator> Generator = MakeCounted<TReportExcelGenerator>();
    TRef<IReportExcelSheet> Sheet;
    TRef<IReportExcelElement> Parent;
    TRef<IReportExcelElement> Child;
    TRef<IReportExcelChart> Chart;
    // Pairs of member name and progress, appended by the call observer in the order the generator
    // makes its calls.
    std::vector<std::pair<std::string, double>> Calls;
    // Optional hook that tests set to stop or pause the generator at a chosen call; when empty,
    // calls are only logged.
    std::function<void(const char*)> OnCall;

private:
    void BuildSheet()
    {
        Sheet = Generator->GetSheets()->CreateSheet();
        Sheet->SetName(SheetName);
        // Three columns, so the title merge over columns 0 to 2 stays within the sheet's own
        // columns.
        Sheet->SetColCount(3);
        Sheet->SetRowCount(1);
        Sheet->GetCol(0)->SetIsAutoFit(true);
        Sheet->GetCol(1)->SetIsAutoFit(true);
        // Row 0 is measured in standard rows; a height of 2 is read back as 30, two standard rows.
        Sheet->GetRow(0)->SetUnits(TCoordinateMeasurementUnits::cmuStdCells);
        Sheet->GetRow(0)->SetHeight(2);
        const TRef<IReportExcelCell> title = Sheet->GetCell(0, 0);
        title->SetValue(LateTitle);
        // The title is written after the columns are auto-fitted, so its long bold text does not
        // set column A's width.
        title->SetIsAfterAutoFit(true);
        title->SetCellOption(TCellOption::coFont, true);
        title->GetFont()->SetBold(true);
        Generator->GetSheets()->Add(Sheet);
    }

    void BuildParent()
    {
        // The parent sits at column 0, row 1 of the sheet, so its 4 x 5 cells land on A2:D6.
        Parent = Generator->GetSheets()->CreateElement(Sheet.get());
        Parent->GetPos()->SetCol(0);
        Parent->GetPos()->SetRow(1);
        Parent->SetColCount(4);
        Parent->SetRowCount(5);
        Sheet->GetElements()->Add(Parent);
        // Labels go to the parent's column 0 (A2:A6) and numbers to column 1 (B2:B6). Label r = 1,
        // 'Hmin', becomes A3, and value r = 3, 12.75, becomes B5.
        const char* labels[] = {"d", "Hmin", "k", "Hc", "s"};
        const double values[] = {1.5, 2.125, 0.5, 12.75, 3.5};
        for (int32_t r = 0; r < 5; ++r) {
            Parent->SetValue(0, r, QString::fromUtf8(labels[r]));
            Parent->SetValue(1, r, values[r]);
        }
        // Parent cell (2, 2) is sheet C4, which the child's own cell also takes. Its bold text
        // must not show through: the main test expects an italic 7 without bold there.
        const TRef<IReportExcelCell> covered = Parent->GetCell(2, 2);
        covered->SetValue(QStringLiteral("перекрыто"));
        covered->SetCellOption(TCellOption::coFont, true);
        covered->GetFont()->SetBold(true);
        // Local range 0, 0, 3, 4 spans the parent's columns 0 to 3 and rows 0 to 4, the whole
        // block, and gets the parent fill and the medium frame.
        const TRef<IReportExcelCellOptions> frame = Parent->GetRangeOptions()->AddNewLocal(0, 0, 3, 4)->GetOptions();
        frame->SetCellOption(TCellOption::coInterior, true);
        frame->GetInterior()->SetColor(ParentFill);
        Frame(frame.get(), TLineWeight::lwMedium);
        // Format 2 applies to the parent's column 1 only, rows 0 to 4, and is read back as
        // '#,##0.00' on B2.
        Parent->GetRangeOptions()->AddNewLocal(1, 0, 1, 4)->GetOptions()->SetNumberFormat(ReportExcelNumberFormat(2));
    }

    void BuildChild()
    {
        // Created for the parent rather than the sheet, so its position counts from the parent's
        // origin. Column 2, row 1 of the parent is sheet column 2, row 2, so its 2 x 3 cells land
        // on C3:D5.
        Child = Generator->GetSheets()->CreateElement(Parent.get());
        Child->GetPos()->SetCol(2);
        Child->GetPos()->SetRow(1);
        Child->SetColCount(2);
        Child->SetRowCount(3);
        Parent->GetElements()->Add(Child);
        for (int32_t r = 0; r < 3; ++r) {
            // Column 0 gets 1, 7, 3 and column 1 gets 10, 20, 30; the 7 at row 1 is sheet C4, the
            // covered cell.
            Child->SetValue(0, r, r == 1 ? 7.0 : r + 1.0);
            Child->SetValue(1, r, 10.0 * (r + 1));
        }
        // Only this cell gets its own italic font and fill. The other child cells keep the
        // parent's range fill, which the main test checks on C3.
        const TRef<IReportExcelCell> own = Child->GetCell(0, 1);
        own->SetCellOption(TCellOption::coFont, true);
        own->GetFont()->SetItalic(true);
        own->SetCellOption(TCellOption::coInterior, true);
        own->GetInterior()->SetColor(ChildCellFill);
        // Format 4 applies to the child's column 1, rows 0 to 2 (D3:D5), and is read back as
        // '#,##0.0000' on D4.
        Child->GetRangeOptions()->AddNewLocal(1, 0, 1, 2)->GetOptions()->SetNumberFormat(ReportExcelNumberFormat(4));
    }

    void BuildChart()
    {
        Chart = Generator->GetCharts()->CreateChart();
        Chart->SetTitle(QStringLiteral("Осадка"));
        // The chart belongs to the first sheet; its series ranges below point at the child's cells
        // on that sheet.
        Chart->SetParent(Sheet);
        const TRef<IReportExcelChartGeometry> geometry = Chart->GetGeometry();
        geometry->SetLeft(200), geometry->SetTop(10), geometry->SetWidth(350), geometry->SetHeight(500);
        Chart->GetAxis(TAxisType::atX)->SetTitleCaption(QStringLiteral("s, см"));
        const TRef<IReportExcelAxis> y = Chart->GetAxis(TAxisType::atY);
        y->SetTitleCaption(QStringLiteral("h2, м"));
        y->GetTitleFont()->SetBold(true);
        y->SetHasMajorGridLines(true);
        // The reader is expected to show this gridline colour as C0C0C0.
        y->GetMajorGridLines()->GetBorder()->SetColor(12632256);
        y->SetIsReversePlotOrder(true);
        const TRef<IReportExcelSeries> series = Chart->GetSeriesList()->CreateSeries();
        // The name contains double quotes, so the read-back shows whether they come through
        // unchanged.
        series->SetName(QStringLiteral("Ряд \"1\""));
        // X takes the child's column 0 and Y takes its column 1, rows 0 to 2 each. With the child
        // on C3:D5, the reader sees $C$3:$C$5 and $D$3:$D$5 after the quoted sheet name.
        for (const auto& [range, column] : {std::pair{series->GetXRange(), 0}, std::pair{series->GetYRange(), 1}}) {
            range->SetSheet(Sheet.get());
            range->SetElem(Child.get());
            range->SetCol1(column), range->SetRow1(0), range->SetCol2(column), range->SetRow2(2);
        }
        Chart->GetSeriesList()->Add(series);
        Generator->GetCharts()->Add(Chart);
    }
};

class ReportExcelGeneratorTest : public testing::Test
{
protected:
    // Each test gets a fresh temporary folder, so written files of different tests never meet; it
    // is handed to KeepFilesWhenAsked before anything is written.
    void SetUp() override { KeepFilesWhenAsked(Folder); }
    // Builds the path of a file in this test's temporary folder.
    QString Path(const char* name) const { return Folder.filePath(QString::fromUtf8(name)); }

    // QTemporaryDir removes the folder and its content when the fixture is destroyed, unless
    // auto-removal is turned off.
    QTemporaryDir Folder;
};

// Width in characters that the test expects auto-fit to give the widest text of a column, measured
// in Calibri 11 with the same measurer the platform code uses.
double ExpectedAutoFitWidth(const QString& widest, bool bold)
{
    TExcelTextMeasurer measurer;
    // The text width in pixels is rounded up, and 7 pixels are added.
    const double pixels = std::ceil(measurer.TextWidth(widest, QStringLiteral("Calibri"), 11, bold, false)) + 7;
    // Takes 5 pixels off and divides by 7, then floors to a multiple of 1/256. For example, 38
    // pixels give (38 - 5) / 7 * 256 = 1206.86, floored to 1206, so the width is 1206 / 256 =
    // 4.7109.
    return std::floor((pixels - 5) / 7 * 256) / 256;
}

TEST_F(ReportExcelGeneratorTest, WritesTheTwoElementWorkbookAsTheReaderSeesIt)
{
    TwoElementReport report;
    report.Generator->SetFileName(Path("report.xlsx"));
    // Generate returns false on failure; the error message is streamed so that a failed run shows
    // why.
    ASSERT_TRUE(report.Generator->Generate()) << report.Generator->GetErrorMessage().toStdString();
    // A successful run leaves progress at exactly 1.
    EXPECT_EQ(report.Generator->GetProgress(), 1);
    // Reads the written file back with the independent reader and picks the sheet by its name.
    const QJsonObject sheet = ReadBackSheet(ReadBackXlsx(Path("report.xlsx")), SheetName);

    // Values, the late title and its merge.
    EXPECT_EQ(At(ReadBackCell(sheet, "A1"), "value").toString(), LateTitle);
    EXPECT_TRUE(At(ReadBackCell(sheet, "A1"), "font.bold").toBool());
    EXPECT_EQ(At(sheet, "merges").toArray(), QJsonArray{QStringLiteral("A1:C1")});
    EXPECT_EQ(At(ReadBackCell(sheet, "A3"), "value").toString(), QStringLiteral("Hmin"));
    EXPECT_EQ(At(ReadBackCell(sheet, "B5"), "value").toDouble(), 12.75);
    // Column D only receives cells from the elements, which start at row 2, so the reader has no
    // entry for D1.
    EXPECT_FALSE(At(sheet, "cells").toObject().contains("D1")) << "no element covers D1";

    // The child's cells cover the parent's: C4 is the child's italic, filled 7.
    const QJsonObject covered = ReadBackCell(sheet, "C4");
    EXPECT_EQ(At(covered, "value").toDouble(), 7);
    EXPECT_TRUE(At(covered, "font.italic").toBool());
    EXPECT_FALSE(At(covered, "font.bold").toBool());
    EXPECT_EQ(At(covered, "fill").toString(), QStringLiteral("FFC7CE")) << "the cell's own format wins";
    // C3 is the child's cell (0, 0). It has no fill of its own, so it keeps the fill of the
    // parent's range options beneath it.
    EXPECT_EQ(At(ReadBackCell(sheet, "C3"), "fill").toString(), QStringLiteral("A8CFE6"));

    // Number formats are the invariant codes, unchanged.
    EXPECT_EQ(At(ReadBackCell(sheet, "B2"), "numberFormat").toString(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(At(ReadBackCell(sheet, "D4"), "numberFormat").toString(), QStringLiteral("#,##0.0000"));

    // The medium frame lies on the parent's outer edges only.
    for (const char* left : {"A2", "A4", "A6"})
        EXPECT_EQ(At(ReadBackCell(sheet, left), "border.left.style").toString(), QStringLiteral("medium")) << left;
    // D2, D4 and D6 lie in the parent's last column; C2 below lies in its top row and B6 in its
    // bottom row, so each checked side is an outer edge of the block.
    for (const char* right : {"D2", "D4", "D6"})
        EXPECT_EQ(At(ReadBackCell(sheet, right), "border.right.style").toString(), QStringLiteral("medium")) << right;
    EXPECT_EQ(At(ReadBackCell(sheet, "C2"), "border.top.style").toString(), QStringLiteral("medium"));
    EXPECT_EQ(At(ReadBackCell(sheet, "B6"), "border.bottom.style").toString(), QStringLiteral("medium"));
    // B4 lies inside the block, and A3's right side faces B3, so none of these sides may carry the
    // frame; a null side means the reader found no border there.
    for (const char* side : {"border.left", "border.top", "border.right", "border.bottom"})
        EXPECT_TRUE(At(ReadBackCell(sheet, "B4"), side).isNull()) << "inside cell B4, " << side;
    EXPECT_TRUE(At(ReadBackCell(sheet, "A3"), "border.right").isNull());

    // The late title does not widen its auto-fitted column.
    EXPECT_NEAR(At(sheet, "columnWidths.A").toDouble(), (ExpectedAutoFitWidth("Hmin", false) * 7 + 5) / 7, 1.0 / 128);
    // Column A must be narrower than the bold title would need. The check before it takes 'Hmin',
    // the widest label, as what sized the column; the expected widths add the 5 pixels back, (w *
    // 7 + 5) / 7, within 1/128 of a character.
    EXPECT_LT(At(sheet, "columnWidths.A").toDouble(), ExpectedAutoFitWidth(LateTitle, true));
    // '12.75' is taken as the widest text in column B, where format 2 shows every value with two
    // decimals.
    EXPECT_NEAR(At(sheet, "columnWidths.B").toDouble(), (ExpectedAutoFitWidth("12.75", false) * 7 + 5) / 7, 1.0 / 128);
    // Row height keys count from 1, so '1' is row 0, which was set to two standard rows.
    EXPECT_EQ(At(sheet, "rowHeights.1").toDouble(), 30) << "two standard rows";

    // The chart: a scatter chart with a reversed Y axis over the child's cells.
    ASSERT_EQ(At(sheet, "charts").toArray().size(), 1);
    const QJsonObject chart = At(sheet, "charts.0").toObject();
    EXPECT_EQ(At(chart, "type").toString(), QStringLiteral("scatterChart"));
    EXPECT_EQ(At(chart, "title.text").toString(), QStringLiteral("Осадка"));
    EXPECT_TRUE(At(chart, "y.reversed").toBool());
    EXPECT_EQ(At(chart, "y.gridlineColor").toString(), QStringLiteral("C0C0C0"));
    EXPECT_EQ(At(chart, "x.title.text").toString(), QStringLiteral("s, см"));
    // No legend position was described, yet the reader is expected to report 'b', the bottom
    // position in the file format.
    EXPECT_EQ(At(chart, "legend").toString(), QStringLiteral("b"));
    EXPECT_EQ(At(chart, "series.0.name").toString(), QStringLiteral("Ряд \"1\""));
    EXPECT_EQ(At(chart, "series.0.x").toString(), QStringLiteral("'Сводка'!$C$3:$C$5"));
    EXPECT_EQ(At(chart, "series.0.y").toString(), QStringLiteral("'Сводка'!$D$3:$D$5"));
}

// The workbook also opens in an office suite, where one that opens
// spreadsheets is installed.
TEST_F(ReportExcelGeneratorTest, TheTwoElementWorkbookOpensInAnOfficeSuite)
{
    // An empty reason means an office suite that opens spreadsheets is present; any other text
    // skips the test and is printed.
    if (const QString reason = OfficeSuiteCannotOpen(TOfficeDocument::Spreadsheet); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString() << ": the workbook is not opened in one";
    TwoElementReport report;
    report.Generator->SetFileName(Path("report.xlsx"));
    ASSERT_TRUE(report.Generator->Generate()) << report.Generator->GetErrorMessage().toStdString();
    QString said;
    // A successful conversion to PDF in the temporary folder counts as the suite opening the file.
    // Whatever the suite reported is put into said and printed on failure.
    EXPECT_TRUE(ConvertsToPdf(Path("report.xlsx"), Folder.path(), TOfficeDocument::Spreadsheet, &said))
        << said.toStdString();
}

TEST_F(ReportExcelGeneratorTest, CellPositionsCoveredByNoElementGetNoCellFormat)
{
    TwoElementReport report;
    // The sheet's own range format over row 0 to column 3 reaches D1, which no
    // element covers: the range format applies, no cell format does.
    const TRef<IReportExcelCellOptions> row = report.Sheet->GetRangeOptions()->AddNewLocal(0, 0, 3, 0)->GetOptions();
    row->SetHorizontalAlignment(THorizontalAlignment::haCenter);
    report.Generator->SetFileName(Path("uncovered.xlsx"));
    ASSERT_TRUE(report.Generator->Generate()) << report.Generator->GetErrorMessage().toStdString();
    const QJsonObject sheet = ReadBackSheet(ReadBackXlsx(Path("uncovered.xlsx")), SheetName);
    // D1 has no value, yet it is read back with the range's centred alignment. Its font not being
    // bold shows that the title cell's own format did not spread to it.
    EXPECT_TRUE(At(ReadBackCell(sheet, "D1"), "value").isNull());
    EXPECT_EQ(At(ReadBackCell(sheet, "D1"), "horizontal").toString(), QStringLiteral("center"));
    EXPECT_FALSE(At(ReadBackCell(sheet, "D1"), "font.bold").toBool());
}

// The parameter is the number of described sheets handed to TwoElementReport.
class ReportExcelGeneratorProgress : public ReportExcelGeneratorTest, public testing::WithParamInterface<int32_t>
{
};

// Progress rises 0.1 (ready), 0.3 (laid out), then per sheet by 0.3 for
// one sheet and by 0.3 / (N - 1) for N > 1, 0.8 after the charts, 0.9
// after the merges and 1 at the end. Each sheet's writing starts with its
// name; the charts start after the last sheet.
TEST_P(ReportExcelGeneratorProgress, RunsThroughItsStages)
{
    const int32_t sheets = GetParam();
    TwoElementReport report(sheets);
    report.Generator->SetFileName(Path("progress.xlsx"));
    ASSERT_TRUE(report.Generator->Generate());
    // The expected gap between sheet names. With one sheet the gap is 0.3. With three sheets it is
    // 0.15, so the names come at 0.3, 0.45 and 0.6.
    const double step = sheets == 1 ? 0.3 : 0.3 / (sheets - 1);
    const std::vector<double> names = report.ProgressAt("Worksheet.Name");
    ASSERT_EQ(static_cast<int32_t>(names.size()), sheets);
    for (int32_t k = 0; k < sheets; ++k)
        EXPECT_NEAR(names[static_cast<size_t>(k)], 0.3 + k * step, 1e-12) << "sheet " << k;
    ASSERT_EQ(report.CountOf("Charts.Add"), 1);
    // Charts.Add follows the last sheet: 0.3 + 0.3 = 0.6 for one sheet, and 0.6 + 0.15 = 0.75 for
    // three.
    EXPECT_NEAR(report.ProgressAt("Charts.Add")[0], sheets == 1 ? 0.6 : 0.75, 1e-12);
    EXPECT_NEAR(report.ProgressAt("Range.Merge")[0], 0.8, 1e-12);
    EXPECT_NEAR(report.ProgressAt("Workbook.SaveAs")[0], 0.9, 1e-12);
    // Workbooks.Add is logged at 0, before progress reaches 0.1, because the observer sees each
    // call before that step raises the progress.
    EXPECT_EQ(report.ProgressAt("Workbooks.Add")[0], 0);
    EXPECT_EQ(report.Generator->GetProgress(), 1);
}

// Runs with 1 and 3 sheets, named '1Sheets' and '3Sheets'; the case with 3 exercises the 0.3 / (N
// - 1) step.
INSTANTIATE_TEST_SUITE_P(Sheets, ReportExcelGeneratorProgress, testing::Values(1, 3),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             return std::to_string(info.param) + "Sheets";
                         });

TEST_F(ReportExcelGeneratorTest, TheNewWorkbookGetsAsManySheetsAsDescribed)
{
    TwoElementReport one;
    one.Generator->SetFileName(Path("one.xlsx"));
    ASSERT_TRUE(one.Generator->Generate());
    EXPECT_EQ(one.CountOf("Worksheet.Delete"), 2) << "a new workbook comes with three sheets";
    EXPECT_EQ(one.CountOf("Sheets.Add"), 0);

    TwoElementReport five(5);
    five.Generator->SetFileName(Path("five.xlsx"));
    ASSERT_TRUE(five.Generator->Generate());
    // Five described sheets need two sheets added to the three of a new workbook. The fifth is
    // 'Лист 5', holding 4.
    EXPECT_EQ(five.CountOf("Sheets.Add"), 2);
    const QJsonArray read = At(ReadBackXlsx(Path("five.xlsx")), "sheets").toArray();
    ASSERT_EQ(read.size(), 5);
    EXPECT_EQ(At(read, "0.name").toString(), SheetName);
    EXPECT_EQ(At(read, "4.name").toString(), QStringLiteral("Лист 5"));
    EXPECT_EQ(At(read, "4.cells.A1.value").toDouble(), 4);
}

// Names of N described sheets, sheet k of 0 .. N - 1.
struct TSheetNaming
{
    // Suffix of the generated test name, and the text PrintTo shows for the parameter.
    const char* Name;
    // A plain function pointer, so the lambdas given below must not capture; it returns the name
    // of sheet k out of count.
    QString (*NameOf)(int32_t k, int32_t count);
};

// Lets gtest print the parameter by its short name rather than as raw bytes.
void PrintTo(const TSheetNaming& naming, std::ostream* os) { *os << naming.Name; }

class ReportExcelGeneratorSheetNames : public ReportExcelGeneratorTest,
                                       public testing::WithParamInterface<std::tuple<int32_t, TSheetNaming>>
{
};

// A new workbook has Sheet1 .. Sheet3, and the sheets added before the
// first one are Sheet4, Sheet5 ... (the last added first): described
// sheets with those very names, in any order, are written as described.
TEST_P(ReportExcelGeneratorSheetNames, AreWrittenInTheirOrder)
{
    // The generator is built here without TwoElementReport, so the sheet names and one value each
    // are the whole description.
    const auto [count, naming] = GetParam();
    const TRef<TReportExcelGenerator> generator = MakeCounted<TReportExcelGenerator>();
    for (int32_t k = 0; k < count; ++k) {
        const TRef<IReportExcelSheet> sheet = generator->GetSheets()->CreateSheet();
        sheet->SetName(naming.NameOf(k, count));
        sheet->SetColCount(1);
        sheet->SetRowCount(1);
        // Sheet k holds k + 1, so a sheet written under the wrong name also shows a wrong value.
        sheet->SetValue(0, 0, k + 1);
        generator->GetSheets()->Add(sheet);
    }
    generator->SetFileName(Path("names.xlsx"));
    ASSERT_TRUE(generator->Generate()) << generator->GetErrorMessage().toStdString();
    const QJsonArray read = At(ReadBackXlsx(Path("names.xlsx")), "sheets").toArray();
    ASSERT_EQ(read.size(), count);
    for (int32_t k = 0; k < count; ++k) {
        EXPECT_EQ(read[k][QStringLiteral("name")].toString(), naming.NameOf(k, count)) << "sheet " << k;
        EXPECT_EQ(At(read[k], "cells.A1.value").toDouble(), k + 1) << "sheet " << k;
    }
}

// Range(1, 13) yields counts 1 to 12, crossed with three namings, which gives 36 cases such as
// '12SheetsCustom'. DefaultReversed uses lowercase 'sheet' and counts down; for 3 sheets it gives
// sheet3, sheet2, sheet1.
INSTANTIATE_TEST_SUITE_P(
    OneToTwelve, ReportExcelGeneratorSheetNames,
    testing::Combine(
        testing::Range(1, 13),
        testing::Values(
            TSheetNaming{"Default", [](int32_t k, int32_t) { return QStringLiteral("Sheet%1").arg(k + 1); }},
            TSheetNaming{"DefaultReversed",
                         [](int32_t k, int32_t count) { return QStringLiteral("sheet%1").arg(count - k); }},
            TSheetNaming{"Custom", [](int32_t k, int32_t) { return QStringLiteral("Осадки %1").arg(k + 1); }})),
    [](const testing::TestParamInfo<std::tuple<int32_t, TSheetNaming>>& info) {
        return std::to_string(std::get<0>(info.param)) + "Sheets" + std::get<1>(info.param).Name;
    });

TEST_F(ReportExcelGeneratorTest, AStopDuringTheFirstStepsClosesTheWorkbookUnwritten)
{
    TwoElementReport report;
    report.Generator->SetFileName(Path("stopped.xlsx"));
    // The stop is requested from inside the observer, at the call that creates the new workbook.
    report.OnCall = [&](const char* member) {
        if (std::string(member) == "Workbooks.Add")
            report.Generator->Terminate();
    };
    EXPECT_FALSE(report.Generator->Generate());
    // The workbook opened by that step is closed exactly once.
    EXPECT_EQ(report.CountOf("Workbook.Close"), 1);
    EXPECT_EQ(report.CountOf("Worksheet.Name"), 0) << "stopped at the check after the freeze";
    EXPECT_EQ(report.CountOf("Workbook.SaveAs"), 0);
    EXPECT_FALSE(QFile::exists(Path("stopped.xlsx")));
    // Progress still ends at 1 after a stop.
    EXPECT_EQ(report.Generator->GetProgress(), 1);
    EXPECT_TRUE(report.Generator->GetErrorMessage().isEmpty()) << "a stop is no failure to report";

    report.OnCall = nullptr;
    report.Generator->Terminate(); // before Generate: cleared by its first step
    // The same report is reused, and its Calls keep the first run's entries, so only the result
    // and the file are checked on this second run.
    EXPECT_TRUE(report.Generator->Generate());
    EXPECT_TRUE(QFile::exists(Path("stopped.xlsx")));
}

TEST_F(ReportExcelGeneratorTest, TerminateFromAnotherThreadStopsAtTheNextCheck)
{
    // Three sheets, so a stop after the first one leaves two unwritten.
    TwoElementReport report(3);
    report.Generator->SetFileName(Path("threads.xlsx"));
    std::promise<void> writing;
    std::promise<void> terminated;
    std::future<void> resume = terminated.get_future();
    // Runs on the worker thread at the first Worksheet.Name call. It signals the main thread, then
    // blocks until the main thread has called Terminate. CountOf already counts this call, because
    // the observer logs before OnCall runs.
    report.OnCall = [&](const char* member) {
        if (std::string(member) == "Worksheet.Name" && report.CountOf("Worksheet.Name") == 1) {
            writing.set_value();
            resume.wait();
        }
    };
    // Written by the worker and read only after join, which orders the write before the read.
    bool result = true;
    std::thread worker([&] { result = report.Generator->Generate(); });
    writing.get_future().wait();
    // Read while the worker is held inside the first sheet's name call, so it is the progress at
    // which that sheet started.
    const double during = report.Generator->GetProgress();
    // Terminate is called before the worker is released, so the next check the worker reaches sees
    // the stop.
    report.Generator->Terminate();
    terminated.set_value();
    worker.join();
    EXPECT_NEAR(during, 0.3, 1e-12);
    EXPECT_FALSE(result);
    EXPECT_EQ(report.CountOf("Worksheet.Name"), 1) << "the check after the first sheet stops";
    EXPECT_FALSE(QFile::exists(Path("threads.xlsx")));
}

TEST_F(ReportExcelGeneratorTest, NoSheetsMeansNothingToDo)
{
    // A fresh generator with no sheets and no charts described.
    const TRef<TReportExcelGenerator> generator = MakeCounted<TReportExcelGenerator>();
    int32_t calls = 0;
    generator->SetCallObserver([&](const char*) { ++calls; });
    generator->SetFileName(Path("empty.xlsx"));
    EXPECT_TRUE(generator->Generate());
    // No spreadsheet call is made at all, progress stays 0 and no file is written, yet the run
    // counts as a success.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(generator->GetProgress(), 0);
    EXPECT_FALSE(QFile::exists(Path("empty.xlsx")));
}

// Each case names a test, breaks one thing in the report or the file name before Generate, and
// gives a piece of the message expected.
struct FailureCase
{
    std::string Name;
    std::function<void(TwoElementReport&, QString& fileName)> Spoil;
    const char* Reason; // part of the message
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.Name; }
};

class ReportExcelGeneratorFailure : public ReportExcelGeneratorTest, public testing::WithParamInterface<FailureCase>
{
};

// Every failure ends with False, the reason, progress 1, no file.
TEST_P(ReportExcelGeneratorFailure, ReturnsFalseWithTheReason)
{
    TwoElementReport report;
    QString fileName = Path("failed.xlsx");
    // Spoil runs before SetFileName, so it can change the name that gets set.
    GetParam().Spoil(report, fileName);
    report.Generator->SetFileName(fileName);
    EXPECT_FALSE(report.Generator->Generate());
    EXPECT_TRUE(report.Generator->GetErrorMessage().contains(QString::fromUtf8(GetParam().Reason)))
        << report.Generator->GetErrorMessage().toStdString();
    // Always checks the fixture's failed.xlsx. In NoSuchFolder the name set is
    // failed.xlsx/no/such/folder.xlsx, under a folder named failed.xlsx that the fresh folder does
    // not hold.
    EXPECT_FALSE(QFile::exists(Path("failed.xlsx")));
    // Equal counts of Close and Add: a failure after the workbook was created still closes it, and
    // a failure before that point creates none.
    EXPECT_EQ(report.CountOf("Workbook.Close"), report.CountOf("Workbooks.Add")) << "no workbook stays open";
}

// DuplicateSheetName adds an upper-cased copy of the first sheet's name, so the clash must be
// found regardless of case. ElementNeverPlaced moves the child to column -5. MergeWithoutSheet
// removes the sheet from the title merge, which is the only merge range.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportExcelGeneratorFailure,
    testing::Values(
        FailureCase{"NoSuchFolder",
                    [](TwoElementReport&, QString& fileName) { fileName += QStringLiteral("/no/such/folder.xlsx"); },
                    "no/such/folder.xlsx"},
        FailureCase{"NoFileName", [](TwoElementReport&, QString& fileName) { fileName.clear(); },
                    "Не задано имя файла"},
        FailureCase{"DuplicateSheetName",
                    [](TwoElementReport& report, QString&) { report.AddOneCellSheet(SheetName.toUpper(), 1); },
                    "уже есть в книге"},
        FailureCase{"InvalidSheetName",
                    [](TwoElementReport& report, QString&) { report.Sheet->SetName(QStringLiteral("a/b")); }, "a/b"},
        FailureCase{"ElementNeverPlaced",
                    [](TwoElementReport& report, QString&) { report.Child->GetPos()->SetCol(-5); },
                    "TReportExcelGenerator.LayoutOutputSheet: Element.Pos"},
        FailureCase{
            "MergeWithoutSheet",
            [](TwoElementReport& report, QString&) { report.Generator->GetMergeRanges()->First()->SetSheet(nullptr); },
            "TReportExcelGenerator.GetExcelRange: Range.Sheet"},
        FailureCase{"CellGeometryWithoutWidth",
                    [](TwoElementReport& report, QString&) {
                        // With cell units, the case expects SetExcelGeometry to refuse a NaN width
                        // and name it in the message.
                        report.Chart->GetGeometry()->SetUnits(TCoordinateMeasurementUnits::cmuCells);
                        report.Chart->GetGeometry()->SetWidth(std::numeric_limits<double>::quiet_NaN());
                    },
                    "TReportExcelGenerator.SetExcelGeometry: Source.Geometry.Width"},
        FailureCase{"UnknownLineStyle",
                    [](TwoElementReport& report, QString&) {
                        // Line style 9 is set on the top border of the parent's first range
                        // options, the framed whole-block range; the mapping test below refuses 8
                        // as well.
                        report.Parent->GetRangeOptions()
                            ->First()
                            ->GetOptions()
                            ->GetBorder(TBorderCellEdgePosition::bcepTop)
                            ->SetLineStyle(static_cast<TLineStyle>(9));
                    },
                    "TReportExcelGenerator.GetExcelLineStyle: LineStyle"},
        FailureCase{"UnknownRowUnits",
                    [](TwoElementReport& report, QString&) {
                        // Units value 3 is set on row 0; OutputRowOptions is expected to name
                        // Row.Units in its message.
                        report.Sheet->GetRow(0)->SetUnits(static_cast<TCoordinateMeasurementUnits>(3));
                    },
                    "TReportExcelGenerator.OutputRowOptions: Row.Units"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.Name; });

TEST_F(ReportExcelGeneratorTest, RowHeightsAndChartPlacesByTheirUnits)
{
    TwoElementReport report;
    const TRef<IReportExcelSheet> rows = report.Generator->GetSheets()->CreateSheet();
    rows->SetName(QStringLiteral("Высоты"));
    rows->SetColCount(1);
    // Four rows, of which only rows 0 to 2 get a height; row 3 keeps its default, so the reader
    // has no height for row 4.
    rows->SetRowCount(4);
    // Row 0 takes 20 in the application's units, row 1 two of the row's current height, and row 2
    // four standard rows; they are read back as 20, 30 and 60.
    const std::pair<TCoordinateMeasurementUnits, double> heights[] = {
        {TCoordinateMeasurementUnits::cmuFromApplication, 20},
        {TCoordinateMeasurementUnits::cmuCells, 2},
        {TCoordinateMeasurementUnits::cmuStdCells, 4}};
    for (int32_t r = 0; r < 3; ++r) {
        rows->GetRow(r)->SetUnits(heights[r].first);
        rows->GetRow(r)->SetHeight(heights[r].second);
    }
    report.Generator->GetSheets()->Add(rows);
    // The chart covers columns 2 to 6 and rows 3 to 12 (from 1).
    report.Chart->GetGeometry()->SetUnits(TCoordinateMeasurementUnits::cmuCells);
    report.Chart->GetGeometry()->SetLeft(1), report.Chart->GetGeometry()->SetTop(2);
    report.Chart->GetGeometry()->SetWidth(5), report.Chart->GetGeometry()->SetHeight(10);
    // A second chart on the new sheet, placed in standard cells: left 1, top 5, width 2, height 3.
    const TRef<IReportExcelChart> standard = report.Generator->GetCharts()->CreateChart();
    standard->SetParent(rows);
    const TRef<IReportExcelChartGeometry> geometry = standard->GetGeometry();
    geometry->SetUnits(TCoordinateMeasurementUnits::cmuStdCells);
    geometry->SetLeft(1), geometry->SetTop(5), geometry->SetWidth(2), geometry->SetHeight(3);
    // Shares the first chart's only series, so both charts plot the child's cells on the first
    // sheet.
    standard->GetSeriesList()->Add(report.Chart->GetSeriesList()->First());
    report.Generator->GetCharts()->Add(standard);
    report.Generator->SetFileName(Path("units.xlsx"));
    ASSERT_TRUE(report.Generator->Generate()) << report.Generator->GetErrorMessage().toStdString();

    const QJsonObject book = ReadBackXlsx(Path("units.xlsx"));
    const QJsonObject read = ReadBackSheet(book, QStringLiteral("Высоты"));
    EXPECT_EQ(At(read, "rowHeights.1").toDouble(), 20);
    // 30 = 2 x 15, so the row's height before it is set is taken as 15.
    EXPECT_EQ(At(read, "rowHeights.2").toDouble(), 30) << "two of the row's current height";
    EXPECT_EQ(At(read, "rowHeights.3").toDouble(), 60) << "four standard rows";
    EXPECT_FALSE(At(read, "rowHeights").toObject().contains("4"));
    // One standard column (64 pixels) from the left, five standard rows (100
    // pixels) down: past rows 1 and 2 (26 and 40 pixels) into row 3.
    const QJsonObject onRows = At(read, "charts.0").toObject();
    EXPECT_EQ(At(onRows, "from.col").toInt(), 1);
    EXPECT_EQ(At(onRows, "from.colOff").toInt(), 0);
    EXPECT_EQ(At(onRows, "from.row").toInt(), 2);
    // The remaining 34 pixels into row 3 are given in EMU, at 9525 per pixel.
    EXPECT_EQ(At(onRows, "from.rowOff").toInt(), (100 - 26 - 40) * 9525);
    // Column 1 plus the width of 2 standard columns ends at column 3.
    EXPECT_EQ(At(onRows, "to.col").toInt(), 3);

    // The first sheet's chart, in cell units, starts at column 1, row 2 and ends at column 1 + 5 =
    // 6, row 2 + 10 = 12, with every offset checked being 0.
    const QJsonObject onCells = At(ReadBackSheet(book, SheetName), "charts.0").toObject();
    EXPECT_EQ(At(onCells, "from.col").toInt(), 1);
    EXPECT_EQ(At(onCells, "from.row").toInt(), 2);
    EXPECT_EQ(At(onCells, "from.colOff").toInt(), 0);
    EXPECT_EQ(At(onCells, "to.col").toInt(), 6);
    EXPECT_EQ(At(onCells, "to.row").toInt(), 12);
    EXPECT_EQ(At(onCells, "to.rowOff").toInt(), 0);
}

// Map calls one static mapping of the generator; Value is the spreadsheet constant it must return.
struct ConstantCase
{
    std::string Name;
    std::function<int32_t()> Map;
    int32_t Value;
    friend void PrintTo(const ConstantCase& c, std::ostream* os) { *os << c.Name; }
};

class ReportExcelGeneratorConstant : public testing::TestWithParam<ConstantCase>
{
};

// Each case pins one enumeration member to its spreadsheet constant by calling the static mapping
// directly, without a generator instance.
TEST_P(ReportExcelGeneratorConstant, MapsToTheSpreadsheetsValue) { EXPECT_EQ(GetParam().Map(), GetParam().Value); }

using G = TReportExcelGenerator;
// Cases run one per listed member; the chart-type mapping is tried only with the scatter type.
INSTANTIATE_TEST_SUITE_P(
    Members, ReportExcelGeneratorConstant,
    testing::Values(
        ConstantCase{"ScatterChart", [] { return G::GetExcelChartType(TChartType::ctXYScatterLinesNoMarkers); }, 75},
        ConstantCase{"LegendBottom", [] { return G::GetExcelLegendPosition(TLegendPosition::lpLegendPositionBottom); },
                     -4107},
        ConstantCase{"LegendCorner", [] { return G::GetExcelLegendPosition(TLegendPosition::lpLegendPositionCorner); },
                     2},
        ConstantCase{"LegendLeft", [] { return G::GetExcelLegendPosition(TLegendPosition::lpLegendPositionLeft); },
                     -4131},
        ConstantCase{"LegendRight", [] { return G::GetExcelLegendPosition(TLegendPosition::lpLegendPositionRight); },
                     -4152},
        ConstantCase{"LegendTop", [] { return G::GetExcelLegendPosition(TLegendPosition::lpLegendPositionTop); },
                     -4160},
        ConstantCase{"AxisX", [] { return G::GetExcelAxisType(TAxisType::atX); }, 1},
        ConstantCase{"AxisY", [] { return G::GetExcelAxisType(TAxisType::atY); }, 2},
        ConstantCase{"Left", [] { return G::GetExcelHorizontalAlignment(THorizontalAlignment::haLeft); }, -4131},
        ConstantCase{"Center", [] { return G::GetExcelHorizontalAlignment(THorizontalAlignment::haCenter); }, -4108},
        ConstantCase{"Right", [] { return G::GetExcelHorizontalAlignment(THorizontalAlignment::haRight); }, -4152},
        ConstantCase{"Top", [] { return G::GetExcelVerticalAlignment(TVerticalAlignment::vaTop); }, -4160},
        ConstantCase{"Middle", [] { return G::GetExcelVerticalAlignment(TVerticalAlignment::vaCenter); }, -4108},
        ConstantCase{"Bottom", [] { return G::GetExcelVerticalAlignment(TVerticalAlignment::vaBottom); }, -4107},
        ConstantCase{"Continuous", [] { return G::GetExcelLineStyle(TLineStyle::lsContinuous); }, 1},
        ConstantCase{"Dash", [] { return G::GetExcelLineStyle(TLineStyle::lsDash); }, -4115},
        ConstantCase{"DashDot", [] { return G::GetExcelLineStyle(TLineStyle::lsDashDot); }, 4},
        ConstantCase{"DashDotDot", [] { return G::GetExcelLineStyle(TLineStyle::lsDashDotDot); }, 5},
        ConstantCase{"Dot", [] { return G::GetExcelLineStyle(TLineStyle::lsDot); }, -4118},
        ConstantCase{"Double", [] { return G::GetExcelLineStyle(TLineStyle::lsDouble); }, -4119},
        ConstantCase{"SlantDashDot", [] { return G::GetExcelLineStyle(TLineStyle::lsSlantDashDot); }, 13},
        ConstantCase{"NoLine", [] { return G::GetExcelLineStyle(TLineStyle::lsLineStyleNone); }, -4142},
        ConstantCase{"Hairline", [] { return G::GetExcelBorderWeight(TLineWeight::lwHairline); }, 1},
        ConstantCase{"Medium", [] { return G::GetExcelBorderWeight(TLineWeight::lwMedium); }, -4138},
        ConstantCase{"Thick", [] { return G::GetExcelBorderWeight(TLineWeight::lwThick); }, 4},
        ConstantCase{"Thin", [] { return G::GetExcelBorderWeight(TLineWeight::lwThin); }, 2},
        ConstantCase{"EdgeLeft", [] { return G::GetExcelBordersIndex(TBorderCellEdgePosition::bcepLeft); }, 7},
        ConstantCase{"EdgeTop", [] { return G::GetExcelBordersIndex(TBorderCellEdgePosition::bcepTop); }, 8},
        ConstantCase{"EdgeRight", [] { return G::GetExcelBordersIndex(TBorderCellEdgePosition::bcepRight); }, 10},
        ConstantCase{"EdgeBottom", [] { return G::GetExcelBordersIndex(TBorderCellEdgePosition::bcepBottom); }, 9},
        ConstantCase{"InsideHorizontal",
                     [] { return G::GetExcelBordersIndex(TBorderCellEdgePosition::bcepInsideHorizontal); }, 12},
        ConstantCase{"InsideVertical",
                     [] { return G::GetExcelBordersIndex(TBorderCellEdgePosition::bcepInsideVertical); }, 11}),
    [](const testing::TestParamInfo<ConstantCase>& info) { return info.param.Name; });

// Map calls a mapping with a value it must refuse; ValueName is the function-qualified name that
// the error message quotes.
struct RefusedCase
{
    std::string Name;
    std::function<void()> Map;
    const char* ValueName;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.Name; }
};

class ReportExcelGeneratorRefused : public testing::TestWithParam<RefusedCase>
{
};

// Passes only if Map throws ECEInvalidValue with exactly this message. Returning normally fails,
// and any other exception reaches gtest, which reports the test as failed.
TEST_P(ReportExcelGeneratorRefused, RaisesNamingTheFunction)
{
    try {
        GetParam().Map();
        FAIL() << "no exception";
    } catch (const ECEInvalidValue& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Величина %1 задана некорректно").arg(QString::fromUtf8(GetParam().ValueName)));
    }
}

// Integers cast outside the listed members, plus the unassigned alignments, none of which has a
// spreadsheet constant.
INSTANTIATE_TEST_SUITE_P(
    Values, ReportExcelGeneratorRefused,
    testing::Values(
        RefusedCase{"ChartType", [] { G::GetExcelChartType(static_cast<TChartType>(1)); },
                    "TReportExcelGenerator.GetExcelChartType: ChartType"},
        RefusedCase{"LegendPosition", [] { G::GetExcelLegendPosition(static_cast<TLegendPosition>(5)); },
                    "TReportExcelGenerator.GetExcelLegendPosition: LegendPosition"},
        RefusedCase{"AxisType", [] { G::GetExcelAxisType(static_cast<TAxisType>(2)); },
                    "TReportExcelGenerator.GetExcelAxisType: AxisType"},
        RefusedCase{"UnassignedHorizontal", [] { G::GetExcelHorizontalAlignment(THorizontalAlignment::haUnassigned); },
                    "TReportExcelGenerator.GetExcelHorizontalAlignment: HorizontalAlignment"},
        RefusedCase{"UnassignedVertical", [] { G::GetExcelVerticalAlignment(TVerticalAlignment::vaUnassigned); },
                    "TReportExcelGenerator.GetExcelVerticalAlignment: VerticalAlignment"},
        RefusedCase{"LineStyle", [] { G::GetExcelLineStyle(static_cast<TLineStyle>(8)); },
                    "TReportExcelGenerator.GetExcelLineStyle: LineStyle"},
        RefusedCase{"LineWeight", [] { G::GetExcelBorderWeight(static_cast<TLineWeight>(4)); },
                    "TReportExcelGenerator.GetExcelBorderWeight: LineWeight"},
        RefusedCase{"EdgePosition", [] { G::GetExcelBordersIndex(static_cast<TBorderCellEdgePosition>(6)); },
                    "TReportExcelGenerator.GetExcelBordersIndex: EdgePosition"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.Name; });

// Runs the shared InterfaceRules suite on a generator obtained from Create, expecting it to answer
// IReportExcelGenerator::IID.
INSTANTIATE_TEST_SUITE_P(
    ReportExcelGenerator, InterfaceRules,
    testing::Values(InterfaceRulesCase{
        "Generator", [] { return TRef<IInterface>(TReportExcelGenerator::Create()); }, {IReportExcelGenerator::IID}}),
    [](const testing::TestParamInfo<InterfaceRulesCase>& info) { return info.param.Name; });
} // namespace
