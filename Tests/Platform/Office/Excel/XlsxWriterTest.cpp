// The .xlsx writer, checked by reading the files back with an independent
// reader (openpyxl): values and blanks, colours, border styles, number
// formats, merges, sizes and embedded charts.
#include "Platform/Office/Excel/XlsxWriter.h"
#include "Platform/Office/Excel/Application.h"
#include "Platform/Office/Excel/Chart.h"
#include "Platform/Office/Excel/Error.h"
#include "Platform/Office/Excel/Worksheet.h"
#include "Tests/Platform/Office/Excel/XlsxReadBack.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {
class ExcelWriterTest : public testing::Test
{
protected:
    QTemporaryDir Folder;
    TExcelApplication Application;
    TExcelWorkbook* Book = Application.Workbooks().Add();
    TExcelWorksheet* Sheet = Book->Sheets().Item(1);

    void SetUp() override { KeepFilesWhenAsked(Folder); }

    QString Path(const char* name) const { return Folder.filePath(QString::fromUtf8(name)); }

    QJsonObject SaveAndRead(const char* name)
    {
        Book->SaveAs(Path(name));
        return ReadBackXlsx(Path(name));
    }
};

TEST_F(ExcelWriterTest, ValuesAndBlanks)
{
    Sheet->SetName(QStringLiteral("Параметры"));
    Sheet->Cells(1, 1).SetValue(2.75);
    Sheet->Cells(1, 2).SetValue(QStringLiteral("h2, м"));
    Sheet->Cells(1, 3).SetValue(true);
    Sheet->Cells(2, 1).SetValue(std::numeric_limits<double>::quiet_NaN());
    Sheet->Cells(2, 1).SetNumberFormat(QStringLiteral("#,##0.00"));
    Sheet->Cells(2, 2).SetValue(QString());
    Sheet->Cells(2, 3).SetValue(std::numeric_limits<double>::infinity());
    Sheet->Cells(3, 1).SetValue(QStringLiteral("=not a formula"));

    const QJsonObject sheet = ReadBackSheet(SaveAndRead("values.xlsx"), QStringLiteral("Параметры"));
    EXPECT_EQ(At(ReadBackCell(sheet, "A1"), "value").toDouble(), 2.75);
    EXPECT_EQ(At(ReadBackCell(sheet, "B1"), "value").toString(), QStringLiteral("h2, м"));
    EXPECT_EQ(At(ReadBackCell(sheet, "C1"), "value").toBool(), true);
    EXPECT_TRUE(At(ReadBackCell(sheet, "A2"), "value").isNull()) << "NaN is a blank cell";
    EXPECT_EQ(At(ReadBackCell(sheet, "A2"), "numberFormat").toString(), QStringLiteral("#,##0.00"))
        << "the blank keeps its format";
    EXPECT_FALSE(At(sheet, "cells").toObject().contains("B2")) << "an empty text without a format is no cell";
    EXPECT_TRUE(ReadBackCell(sheet, "C2").isEmpty() || At(ReadBackCell(sheet, "C2"), "value").isNull());
    EXPECT_EQ(At(ReadBackCell(sheet, "A3"), "type").toString(), QStringLiteral("s"));
}

TEST_F(ExcelWriterTest, FormatsColoursAndInvariantNumberFormats)
{
    TExcelRange cell = Sheet->Cells(2, 2);
    cell.SetValue(1234.5);
    cell.Interior().SetColor(13551615); // red 255, green 199, blue 206
    cell.Font().SetName(QStringLiteral("Arial"));
    cell.Font().SetSize(12);
    cell.Font().SetItalic(true);
    cell.SetHorizontalAlignment(xlCenter);
    cell.SetVerticalAlignment(xlTop);
    cell.SetWrapText(true);
    cell.SetNumberFormat(QStringLiteral("#,##0.0000"));
    cell.Borders(xlEdgeLeft).SetColor(8421504);
    Sheet->Cells(3, 3).Interior().SetColor(0); // black is a colour, not "none"

    const QJsonObject sheet = ReadBackSheet(SaveAndRead("formats.xlsx"), QStringLiteral("Sheet1"));
    const QJsonObject b2 = ReadBackCell(sheet, "B2");
    EXPECT_EQ(At(b2, "fill").toString(), QStringLiteral("FFC7CE"));
    EXPECT_EQ(At(b2, "font.name").toString(), QStringLiteral("Arial"));
    EXPECT_EQ(At(b2, "font.size").toDouble(), 12);
    EXPECT_TRUE(At(b2, "font.italic").toBool());
    EXPECT_FALSE(At(b2, "font.bold").toBool());
    EXPECT_EQ(At(b2, "horizontal").toString(), QStringLiteral("center"));
    EXPECT_EQ(At(b2, "vertical").toString(), QStringLiteral("top"));
    EXPECT_TRUE(At(b2, "wrap").toBool());
    EXPECT_EQ(At(b2, "numberFormat").toString(), QStringLiteral("#,##0.0000"));
    EXPECT_EQ(At(b2, "border.left.style").toString(), QStringLiteral("thin"));
    EXPECT_EQ(At(b2, "border.left.color").toString(), QStringLiteral("808080"));
    EXPECT_FALSE(At(sheet, "cells").toObject().contains("A2")) << "the neighbour is not touched";
    EXPECT_EQ(At(ReadBackCell(sheet, "C3"), "fill").toString(), QStringLiteral("000000"));
}

struct FileBorderCase
{
    const char* Name;
    int32_t LineStyle;
    int32_t Weight;
    const char* FileStyle;
    friend void PrintTo(const FileBorderCase& c, std::ostream* os) { *os << c.Name; }
};

class ExcelFileBorderTest : public ExcelWriterTest, public testing::WithParamInterface<FileBorderCase>
{
};

// Line style and weight pairs become the file's border styles.
TEST_P(ExcelFileBorderTest, WritesTheFileStyleOfTheLine)
{
    TExcelBorder border = Sheet->Cells(2, 2).Borders(xlEdgeBottom);
    border.SetWeight(GetParam().Weight);
    border.SetLineStyle(GetParam().LineStyle);
    const QJsonObject sheet = ReadBackSheet(SaveAndRead("border.xlsx"), QStringLiteral("Sheet1"));
    EXPECT_EQ(At(ReadBackCell(sheet, "B2"), "border.bottom.style").toString(), QString::fromUtf8(GetParam().FileStyle));
}

INSTANTIATE_TEST_SUITE_P(Pairs, ExcelFileBorderTest,
                         testing::Values(FileBorderCase{"ContinuousHairline", xlContinuous, xlHairline, "hair"},
                                         FileBorderCase{"ContinuousThin", xlContinuous, xlThin, "thin"},
                                         FileBorderCase{"ContinuousMedium", xlContinuous, xlMedium, "medium"},
                                         FileBorderCase{"ContinuousThick", xlContinuous, xlThick, "thick"},
                                         FileBorderCase{"DashThin", xlDash, xlThin, "dashed"},
                                         FileBorderCase{"DashMedium", xlDash, xlMedium, "mediumDashed"},
                                         FileBorderCase{"DashDotThin", xlDashDot, xlThin, "dashDot"},
                                         FileBorderCase{"DashDotMedium", xlDashDot, xlMedium, "mediumDashDot"},
                                         FileBorderCase{"DashDotDotThin", xlDashDotDot, xlThin, "dashDotDot"},
                                         FileBorderCase{"DashDotDotThick", xlDashDotDot, xlThick, "mediumDashDotDot"},
                                         FileBorderCase{"DotMedium", xlDot, xlMedium, "dotted"},
                                         FileBorderCase{"Double", xlDouble, xlThin, "double"},
                                         FileBorderCase{"SlantDashDot", xlSlantDashDot, xlMedium, "slantDashDot"}),
                         [](const testing::TestParamInfo<FileBorderCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(ExcelWriterTest, SizesAndMerges)
{
    Sheet->Cells(1, 1).SetValue(QStringLiteral("Заголовок"));
    Sheet->Range(Sheet->Cells(1, 1), Sheet->Cells(1, 3)).Merge();
    Sheet->Columns(2).SetColumnWidth(20);
    Sheet->Cells(1, 1).SetRowHeight(60);

    const QJsonObject sheet = ReadBackSheet(SaveAndRead("sizes.xlsx"), QStringLiteral("Sheet1"));
    EXPECT_EQ(At(sheet, "merges").toArray(), QJsonArray{QStringLiteral("A1:C1")});
    EXPECT_EQ(At(ReadBackCell(sheet, "A1"), "value").toString(), QStringLiteral("Заголовок"));
    // The file counts the 5 pixels of padding into the width: 145 / 7.
    EXPECT_NEAR(At(sheet, "columnWidths.B").toDouble(), 145.0 / 7, 1.0 / 256);
    EXPECT_FALSE(At(sheet, "columnWidths").toObject().contains("A"));
    EXPECT_EQ(At(sheet, "rowHeights.1").toDouble(), 60);
}

TEST_F(ExcelWriterTest, ChartsArePlacedFromPointsWithTheirSeriesAndAxes)
{
    Sheet->SetName(QStringLiteral("График осадки"));
    for (int32_t row = 3; row <= 6; ++row) {
        Sheet->Cells(row, 1).SetValue(row * 0.5);
        Sheet->Cells(row, 2).SetValue(row * 1.5);
    }
    TExcelChart* chart = Book->Charts().Add()->Location(xlLocationAsObject, QStringLiteral("График осадки"));
    EXPECT_EQ(Book->Charts().Count(), 0);
    TExcelChartObject* object = chart->Parent();
    ASSERT_NE(object, nullptr);
    object->SetLeft(200); // 266.67 pixels: column E (4 x 64) and 11 pixels
    object->SetTop(10);   // 13.33 pixels: row 1
    object->SetWidth(350);
    object->SetHeight(500);
    chart->SetHasTitle(true);
    chart->SetTitleCaption(QStringLiteral("Осадка от глубины"));
    chart->SetHasLegend(true);
    chart->SetLegendPosition(xlLegendPositionBottom);
    TExcelAxis& y = chart->Axes(xlValue);
    y.SetHasTitle(true);
    y.AxisTitle().SetCaption(QStringLiteral("h2, м"));
    y.AxisTitle().Font().SetBold(true);
    y.Border().SetColor(8421504);
    y.SetHasMajorGridlines(true);
    y.MajorGridlines().SetColor(12632256);
    y.SetReversePlotOrder(true);
    TExcelSeries* series = chart->SeriesCollection().NewSeries();
    series->SetXValues(QStringLiteral("='График осадки'!R3C2:R6C2"));
    series->SetValues(QStringLiteral("='График осадки'!R3C1:R6C1"));
    series->SetName(QStringLiteral("=\"Осадка\""));

    const QJsonObject sheet = ReadBackSheet(SaveAndRead("chart.xlsx"), QStringLiteral("График осадки"));
    ASSERT_EQ(At(sheet, "charts").toArray().size(), 1);
    const QJsonObject read = At(sheet, "charts.0").toObject();
    EXPECT_EQ(At(read, "type").toString(), QStringLiteral("scatterChart"));
    EXPECT_EQ(At(read, "title.text").toString(), QStringLiteral("Осадка от глубины"));
    EXPECT_EQ(At(read, "legend").toString(), QStringLiteral("b"));
    EXPECT_EQ(At(read, "from.col").toInt(), 4);
    EXPECT_EQ(At(read, "from.colOff").toInt(), 11 * 9525);
    EXPECT_EQ(At(read, "from.row").toInt(), 0);
    EXPECT_EQ(At(read, "from.rowOff").toInt(), 13 * 9525);
    // 467 pixels wide from 267 end at pixel 734: column 11 (640) and 94 - 64 = 30.
    EXPECT_EQ(At(read, "to.col").toInt(), 11);
    EXPECT_EQ(At(read, "to.colOff").toInt(), (734 - 704) * 9525);
    EXPECT_TRUE(At(read, "y.reversed").toBool());
    EXPECT_FALSE(At(read, "x.reversed").toBool());
    EXPECT_TRUE(At(read, "y.gridlines").toBool());
    EXPECT_EQ(At(read, "y.gridlineColor").toString(), QStringLiteral("C0C0C0"));
    EXPECT_EQ(At(read, "y.lineColor").toString(), QStringLiteral("808080"));
    EXPECT_EQ(At(read, "y.title.text").toString(), QStringLiteral("h2, м"));
    EXPECT_TRUE(At(read, "y.title.bold").toBool());
    ASSERT_EQ(At(read, "series").toArray().size(), 1);
    EXPECT_EQ(At(read, "series.0.name").toString(), QStringLiteral("Осадка"));
    EXPECT_EQ(At(read, "series.0.x").toString(), QStringLiteral("'График осадки'!$B$3:$B$6"));
    EXPECT_EQ(At(read, "series.0.y").toString(), QStringLiteral("'График осадки'!$A$3:$A$6"));
}

TEST_F(ExcelWriterTest, AFailedWriteSaysWhyAndLeavesTheOldFile)
{
    Sheet->Cells(1, 1).SetValue(1.0);
    Book->SaveAs(Path("kept.xlsx"));
    Sheet->Cells(1, 1).SetValue(2.0);
    TExcelSeries* series =
        Book->Charts().Add()->Location(xlLocationAsObject, QStringLiteral("Sheet1"))->SeriesCollection().NewSeries();
    series->SetXValues(QStringLiteral("=Sheet1!A1:A2"));
    series->SetValues(QStringLiteral("=Sheet1!B1:B2"));
    Sheet->SetName(QStringLiteral("Renamed")); // the series now points at a sheet that is gone
    try {
        Book->SaveAs(Path("kept.xlsx"));
        FAIL() << "the write succeeded";
    } catch (const EExcelError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("Sheet1"))) << error.what();
    }
    EXPECT_EQ(ReadBackCell(ReadBackSheet(ReadBackXlsx(Path("kept.xlsx")), QStringLiteral("Sheet1")), "A1")["value"]
                  .toDouble(),
              1.0);
    EXPECT_FALSE(QFile::exists(Path("kept.xlsx.part")));

    EXPECT_THROW(Book->SaveAs(Path("no/such/folder/book.xlsx")), EExcelError);
    EXPECT_THROW(Book->SaveAs(QString()), EExcelError);
}

TEST_F(ExcelWriterTest, AChartWithoutDataIsRefused)
{
    Book->Charts().Add()->Location(xlLocationAsObject, QStringLiteral("Sheet1"));
    try {
        Book->SaveAs(Path("empty chart.xlsx"));
        FAIL() << "the write succeeded";
    } catch (const EExcelError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("рядов"))) << error.what();
    }
    EXPECT_FALSE(QFile::exists(Path("empty chart.xlsx")));
}

TEST_F(ExcelWriterTest, SeriesRefuseTextsThatAreNoReference)
{
    TExcelSeries* series =
        Book->Charts().Add()->Location(xlLocationAsObject, QStringLiteral("Sheet1"))->SeriesCollection().NewSeries();
    EXPECT_THROW(series->SetXValues(QStringLiteral("1,2,3")), EExcelError);
    EXPECT_THROW(series->SetName(QStringLiteral("=\"open")), EExcelError);
    series->SetName(QStringLiteral("=\"say \"\"hi\"\"\""));
    EXPECT_EQ(series->Name(), QStringLiteral("say \"hi\""));
    EXPECT_THROW(Book->Charts().Add()->Location(xlLocationAsObject, QStringLiteral("Nowhere")), EExcelError);
    EXPECT_THROW(Book->SaveAs(Path("unplaced.xlsx")), EExcelError) << "a chart sheet left unplaced";
}
} // namespace
