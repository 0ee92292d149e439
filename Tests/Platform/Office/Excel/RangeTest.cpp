// The Excel layer's range semantics: borders on outer edges and inside
// lines, properties that overwrite only themselves, addresses, positions in
// points, merges, value arrays, sheet names and column fitting.
#include "Platform/Office/Excel/Range.h"
#include "Platform/Office/Excel/Application.h"
#include "Platform/Office/Excel/Error.h"
#include "Platform/Office/Excel/TextMeasurer.h"
#include "Platform/Office/Excel/Worksheet.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {
class ExcelSheetTest : public testing::Test
{
protected:
    TExcelApplication Application;
    TExcelWorkbook* Book = Application.Workbooks().Add();
    TExcelWorksheet* Sheet = Book->Sheets().Item(1);

    TExcelRange Area(int32_t row1, int32_t column1, int32_t row2, int32_t column2)
    {
        return Sheet->Range(Sheet->Cells(row1, column1), Sheet->Cells(row2, column2));
    }
};

// "B2L" for a line on the left side of B2.
std::set<std::string> DrawnSides(const TExcelWorksheet& sheet)
{
    static const char* const sideNames[] = {"L", "T", "R", "B"};
    std::set<std::string> drawn;
    for (int32_t row = 1; row <= 6; ++row)
        for (int32_t column = 1; column <= 6; ++column)
            for (size_t side = 0; side < 4; ++side)
                if (sheet.CellStyle(row, column).Borders[side])
                    drawn.insert(ExcelColumnLetters(column).toStdString() + std::to_string(row) + sideNames[side]);
    return drawn;
}

struct BorderCase
{
    const char* Name;
    int32_t Index;
    std::set<std::string> Sides;
    friend void PrintTo(const BorderCase& c, std::ostream* os) { *os << c.Name; }
};

class ExcelBorderTest : public ExcelSheetTest, public testing::WithParamInterface<BorderCase>
{
};

// A border index on B2:D4 draws exactly these lines: outer edges on the
// range's own outer cells, nothing on the cells around it.
TEST_P(ExcelBorderTest, DrawsOnlyItsOwnLines)
{
    Area(2, 2, 4, 4).Borders(GetParam().Index).SetWeight(xlMedium);
    EXPECT_EQ(DrawnSides(*Sheet), GetParam().Sides);
}

INSTANTIATE_TEST_SUITE_P(
    Range, ExcelBorderTest,
    testing::Values(BorderCase{"EdgeLeft", xlEdgeLeft, {"B2L", "B3L", "B4L"}},
                    BorderCase{"EdgeRight", xlEdgeRight, {"D2R", "D3R", "D4R"}},
                    BorderCase{"EdgeTop", xlEdgeTop, {"B2T", "C2T", "D2T"}},
                    BorderCase{"EdgeBottom", xlEdgeBottom, {"B4B", "C4B", "D4B"}},
                    BorderCase{"InsideVertical",
                               xlInsideVertical,
                               {"B2R", "B3R", "B4R", "C2R", "C3R", "C4R", "C2L", "C3L", "C4L", "D2L", "D3L", "D4L"}},
                    BorderCase{"InsideHorizontal",
                               xlInsideHorizontal,
                               {"B2B", "C2B", "D2B", "B3B", "C3B", "D3B", "B3T", "C3T", "D3T", "B4T", "C4T", "D4T"}}),
    [](const testing::TestParamInfo<BorderCase>& info) { return std::string(info.param.Name); });

TEST_F(ExcelSheetTest, InsideBordersOfOneCellDrawNothing)
{
    Sheet->Cells(1, 1).Borders(xlInsideVertical).SetWeight(xlMedium);
    Sheet->Cells(1, 1).Borders(xlInsideHorizontal).SetLineStyle(xlDash);
    EXPECT_TRUE(DrawnSides(*Sheet).empty());
    Sheet->Cells(1, 1).Borders(xlEdgeLeft).SetLineStyle(xlContinuous);
    EXPECT_EQ(DrawnSides(*Sheet), std::set<std::string>{"A1L"});
}

TEST_F(ExcelSheetTest, EachPropertyOverwritesOnlyItself)
{
    TExcelRange block = Area(1, 1, 2, 2);
    block.Font().SetBold(true);
    block.Interior().SetColor(13551615);
    block.Borders(xlEdgeBottom).SetWeight(xlMedium);
    Sheet->Cells(1, 1).Font().SetSize(14);
    Sheet->Cells(2, 2).Borders(xlEdgeBottom).SetLineStyle(xlDash);
    Sheet->Cells(2, 2).Borders(xlEdgeBottom).SetColor(255);

    const TExcelStyle& corner = Sheet->CellStyle(1, 1);
    EXPECT_TRUE(corner.Bold);
    EXPECT_EQ(corner.FontSize, 14);
    EXPECT_EQ(corner.FillColor, 13551615U);
    const TExcelStyle& last = Sheet->CellStyle(2, 2);
    EXPECT_EQ(last.FontSize, 11);
    ASSERT_TRUE(last.Border(TExcelSide::Bottom));
    EXPECT_EQ(last.Border(TExcelSide::Bottom)->Weight, xlMedium) << "the line style keeps the weight";
    EXPECT_EQ(last.Border(TExcelSide::Bottom)->LineStyle, xlDash);
    EXPECT_EQ(last.Border(TExcelSide::Bottom)->Color, 255U);
    EXPECT_EQ(Sheet->CellStyle(2, 1).Border(TExcelSide::Bottom)->LineStyle, xlContinuous);
    EXPECT_FALSE(Sheet->CellStyle(2, 1).Border(TExcelSide::Bottom)->Color) << "automatic colour";
}

TEST_F(ExcelSheetTest, LineStyleNoneAndColorIndexNoneRemoveALine)
{
    Sheet->Cells(2, 2).Borders(xlEdgeTop).SetWeight(xlThick);
    Sheet->Cells(2, 2).Borders(xlEdgeTop).SetLineStyle(xlLineStyleNone);
    EXPECT_TRUE(DrawnSides(*Sheet).empty());
    Sheet->Cells(2, 2).Borders(xlEdgeTop).SetColorIndex(3);
    EXPECT_EQ(Sheet->CellStyle(2, 2).Border(TExcelSide::Top)->Color, 0x0000FFU) << "palette red as 0x00BBGGRR";
    Sheet->Cells(2, 2).Borders(xlEdgeTop).SetColorIndex(xlColorIndexNone);
    EXPECT_TRUE(DrawnSides(*Sheet).empty());
}

TEST_F(ExcelSheetTest, RefusedValuesChangeNothing)
{
    TExcelRange cell = Sheet->Cells(1, 1);
    EXPECT_THROW(cell.Borders(xlEdgeLeft).SetWeight(3), EExcelError);
    EXPECT_THROW(cell.Borders(6), EExcelError);
    EXPECT_THROW(cell.SetHorizontalAlignment(-4130), EExcelError);
    EXPECT_THROW(cell.Interior().SetColor(0x1000000), EExcelError);
    EXPECT_THROW(cell.Font().SetSize(0), EExcelError);
    EXPECT_THROW(cell.SetRowHeight(410), EExcelError);
    EXPECT_THROW(Sheet->Cells(0, 1), EExcelError);
    EXPECT_THROW(Sheet->Cells(1, ExcelMaxColumns + 1), EExcelError);
    EXPECT_EQ(Sheet->CellStyle(1, 1), TExcelStyle());
    EXPECT_EQ(Sheet->RowHeight(1), TExcelWorksheet::StandardRowHeight);
}

TEST_F(ExcelSheetTest, AddressesInBothReferenceStyles)
{
    EXPECT_EQ(Area(3, 2, 20, 2).Address(xlR1C1), QStringLiteral("R3C2:R20C2"));
    EXPECT_EQ(Area(3, 2, 20, 2).Address(xlA1), QStringLiteral("$B$3:$B$20"));
    EXPECT_EQ(Sheet->Cells(1, 28).Address(), QStringLiteral("$AB$1"));
    EXPECT_EQ(Sheet->Cells(7, 16384).Address(xlR1C1), QStringLiteral("R7C16384"));
    EXPECT_EQ(ExcelColumnLetters(16384), QStringLiteral("XFD"));
}

TEST_F(ExcelSheetTest, PositionsInPointsFollowWidthsAndHeights)
{
    EXPECT_EQ(Sheet->Cells(1, 3).Left(), 96.0) << "two standard columns of 64 pixels";
    EXPECT_EQ(Sheet->Cells(3, 1).Top(), 30.0);
    Sheet->Columns(1).SetColumnWidth(20); // 145 pixels
    Sheet->Cells(1, 1).SetRowHeight(60);
    EXPECT_EQ(Sheet->Cells(1, 3).Left(), (145 + 64) * 0.75);
    EXPECT_EQ(Sheet->Cells(3, 1).Top(), 75.0);
    EXPECT_EQ(Sheet->Cells(1, 1).Left(), 0.0);
}

TEST_F(ExcelSheetTest, MergeKeepsTheFirstValueAndRefusesOverlaps)
{
    Sheet->Cells(1, 1).SetValue(QStringLiteral("title"));
    Sheet->Cells(1, 2).SetValue(2.0);
    Area(1, 1, 1, 3).Merge();
    EXPECT_EQ(Sheet->CellValue(1, 1), QVariant(QStringLiteral("title")));
    EXPECT_FALSE(Sheet->CellValue(1, 2).isValid());
    Area(1, 1, 1, 3).Merge(); // the same area again
    EXPECT_THROW(Area(1, 3, 2, 3).Merge(), EExcelError);
    Sheet->Cells(5, 5).Merge(); // one cell: nothing to merge
    EXPECT_EQ(Sheet->MergedAreas().size(), 1U);
}

TEST_F(ExcelSheetTest, ValueArrayFillsAndClears)
{
    Sheet->Cells(2, 2).SetValue(9.0);
    TExcelValueArray values(2, 2);
    values.At(0, 0) = 1.5;
    values.At(0, 1) = QStringLiteral("текст");
    Area(1, 1, 2, 2).SetValue(values);
    EXPECT_EQ(Sheet->CellValue(1, 1), QVariant(1.5));
    EXPECT_EQ(Sheet->CellValue(1, 2), QVariant(QStringLiteral("текст")));
    EXPECT_FALSE(Sheet->CellValue(2, 2).isValid()) << "an unassigned entry clears the cell";
    EXPECT_THROW(Area(1, 1, 3, 3).SetValue(values), EExcelError);
}

TEST_F(ExcelSheetTest, ANewWorkbookHasThreeSheetsAndAddsBeforeTheActiveOne)
{
    ASSERT_EQ(Book->Sheets().Count(), 3);
    EXPECT_EQ(Book->Sheets().Item(3)->Name(), QStringLiteral("Sheet3"));
    TExcelWorksheet* added = Book->Sheets().Add();
    EXPECT_EQ(Book->Sheets().Item(1), added);
    EXPECT_EQ(added->Name(), QStringLiteral("Sheet4"));
    // The added sheet is active, so the next one goes before it; a number
    // once given, or taken by a renamed sheet, is not given again.
    Book->Sheets().Item(QStringLiteral("Sheet3"))->SetName(QStringLiteral("sheet5"));
    Book->Sheets().Item(1)->Delete();
    for (int32_t n = 0; n < 9; ++n)
        Book->Sheets().Add();
    QStringList names;
    for (int32_t k = 1; k <= Book->Sheets().Count(); ++k)
        names << Book->Sheets().Item(k)->Name();
    EXPECT_EQ(names.join(QLatin1Char(' ')).toStdString(),
              "Sheet14 Sheet13 Sheet12 Sheet11 Sheet10 Sheet9 Sheet8 Sheet7 Sheet6 Sheet1 Sheet2 sheet5");
    while (Book->Sheets().Count() > 1)
        Book->Sheets().Item(1)->Delete();
    EXPECT_THROW(Book->Sheets().Item(1)->Delete(), EExcelError) << "a workbook keeps one sheet";
}

TEST_F(ExcelSheetTest, SheetNamesFollowExcelsRules)
{
    EXPECT_THROW(Sheet->SetName(QStringLiteral("sheet2")), EExcelError) << "names are unique ignoring case";
    for (const char* bad :
         {"", "a:b", "a/b", "a\\b", "a?b", "a*b", "a[b", "a]b", "'ab", "ab'", "12345678901234567890123456789012"})
        EXPECT_THROW(Sheet->SetName(QString::fromUtf8(bad)), EExcelError) << bad;
    Sheet->SetName(QStringLiteral("График (глубина сжим. толщи)"));
    Sheet->SetName(QStringLiteral("график (глубина сжим. толщи)")); // itself, in other case
    EXPECT_EQ(Book->Sheets().Item(QStringLiteral("ГРАФИК (ГЛУБИНА СЖИМ. ТОЛЩИ)")), Sheet);
}

TEST_F(ExcelSheetTest, AutoFitMeasuresTheShownTextOfEachCell)
{
    TExcelTextMeasurer& measurer = Application.TextMeasurer();
    Sheet->Cells(1, 1).SetValue(QStringLiteral("ab"));
    Sheet->Cells(2, 1).SetValue(QStringLiteral("a much longer text"));
    Sheet->Cells(1, 2).SetValue(1234567.891);
    Sheet->Cells(1, 2).SetNumberFormat(QStringLiteral("#,##0.00"));
    Sheet->Cells(1, 3).SetValue(QStringLiteral("a merged title that is long"));
    Area(1, 3, 1, 4).Merge();
    Sheet->Cells(1, 5).SetValue(QString());
    Sheet->Columns(1).SetColumnWidth(40);
    TExcelRange(Sheet, TExcelCellRect{1, 1, 1, 5}).EntireColumn().AutoFit();

    const auto expected = [&](const QString& text) {
        const double pixels = std::ceil(measurer.TextWidth(text, QStringLiteral("Calibri"), 11, false, false)) + 7;
        return std::floor((pixels - 5) / 7 * 256) / 256;
    };
    EXPECT_EQ(Sheet->ColumnWidth(1), expected(QStringLiteral("a much longer text")));
    EXPECT_EQ(Sheet->ColumnWidth(2), expected(QStringLiteral("1,234,567.89")));
    EXPECT_EQ(Sheet->ColumnWidth(3), TExcelWorksheet::StandardColumnWidth) << "merged cells do not count";
    EXPECT_EQ(Sheet->ColumnWidth(5), TExcelWorksheet::StandardColumnWidth) << "an empty text shows nothing";
    EXPECT_EQ(Sheet->ColumnWidths().count(3), 0U);
}

TEST_F(ExcelSheetTest, AutoFitWidensForABoldOrLargerFont)
{
    for (int32_t column = 1; column <= 3; ++column)
        Sheet->Cells(1, column).SetValue(QStringLiteral("Метод послойного суммирования"));
    Sheet->Cells(1, 2).Font().SetBold(true);
    Sheet->Cells(1, 3).Font().SetSize(14);
    TExcelRange(Sheet, TExcelCellRect{1, 1, 1, 3}).EntireColumn().AutoFit();
    EXPECT_GT(Sheet->ColumnWidth(2), Sheet->ColumnWidth(1));
    EXPECT_GT(Sheet->ColumnWidth(3), Sheet->ColumnWidth(2));
}

TEST(ExcelReference, ReadsSeriesFormulasInBothStyles)
{
    const auto r1c1 = ParseExcelSheetReference(QStringLiteral("='Sheet1'!R3C2:R20C2"));
    ASSERT_TRUE(r1c1);
    EXPECT_EQ(r1c1->SheetName, QStringLiteral("Sheet1"));
    EXPECT_EQ(r1c1->Rect, (TExcelCellRect{3, 2, 20, 2}));
    const auto a1 = ParseExcelSheetReference(QStringLiteral("=Data!$B$3:$C$4"));
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->Rect, (TExcelCellRect{3, 2, 4, 3}));
    const auto quoted = ParseExcelSheetReference(ExcelQuotedSheetName(QStringLiteral("It's")) + "!R1C1");
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->SheetName, QStringLiteral("It's"));
    for (const char* bad : {"=R1C1:R2C2", "='open!R1C1", "=S!R0C1", "=S!R1C16385", "=S!A1:B2:C3", "=S!hello"})
        EXPECT_FALSE(ParseExcelSheetReference(QString::fromUtf8(bad))) << bad;
}
} // namespace
