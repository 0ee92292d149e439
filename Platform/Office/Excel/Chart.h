// Charts of the Excel layer: a chart made by Workbook.Charts.Add is a chart
// sheet until Location moves it onto a worksheet as an embedded chart
// object with a place and a size in points. Only the XY scatter chart with
// straight lines and no markers exists. The members are those of the
// spreadsheet's Chart, ChartObject, Axis, Series and their parts that the
// report generator sets.
//
// Series take their data as reference formulas ("='Sheet'!R3C2:R20C2" or
// the A1 form), read when set: a text that is no reference to a rectangle
// raises EExcelError, as the spreadsheet refuses it.
//
// Ownership: a chart sheet belongs to the workbook's chart collection, an
// embedded chart to its chart object, which belongs to the worksheet.
#pragma once

#include "Platform/Office/Excel/Reference.h"
#include "Platform/Office/Excel/Style.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TExcelWorkbook;
class TExcelWorksheet;
class TExcelChartObject;

// A line of a chart (axis line, gridlines). Drawn in the automatic colour
// until changed; the setters follow the rules of Style.h.
class TExcelLineFormat
{
public:
    const std::optional<TExcelBorderLine>& Line() const { return FLine; }
    void SetColor(int64_t value) { SetExcelLineColor(FLine, value); }
    void SetColorIndex(int32_t value) { SetExcelLineColorIndex(FLine, value); }
    void SetWeight(int32_t value) { SetExcelLineWeight(FLine, value); }
    void SetLineStyle(int32_t value) { SetExcelLineStyle(FLine, value); }

private:
    std::optional<TExcelBorderLine> FLine = TExcelBorderLine();
};

class TExcelChartFont
{
public:
    const QString& Name() const { return FName; }
    void SetName(const QString& value);
    double Size() const { return FSize; }
    void SetSize(double value); // 1 .. 409 points
    bool Bold() const { return FBold; }
    void SetBold(bool value) { FBold = value; }
    bool Italic() const { return FItalic; }
    void SetItalic(bool value) { FItalic = value; }

private:
    QString FName = QStringLiteral("Calibri");
    double FSize = 10;
    bool FBold = false;
    bool FItalic = false;
};

class TExcelAxisTitle
{
public:
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& value) { FCaption = value; }
    TExcelChartFont& Font() { return FFont; }
    const TExcelChartFont& Font() const { return FFont; }

private:
    QString FCaption;
    TExcelChartFont FFont;
};

class TExcelAxis
{
public:
    explicit TExcelAxis(bool hasMajorGridlines) : FHasMajorGridlines(hasMajorGridlines) {}
    bool HasTitle() const { return FHasTitle; }
    void SetHasTitle(bool value) { FHasTitle = value; }
    TExcelAxisTitle& AxisTitle() { return FAxisTitle; }
    const TExcelAxisTitle& AxisTitle() const { return FAxisTitle; }
    TExcelLineFormat& Border() { return FBorder; }
    const TExcelLineFormat& Border() const { return FBorder; }
    bool HasMajorGridlines() const { return FHasMajorGridlines; }
    void SetHasMajorGridlines(bool value) { FHasMajorGridlines = value; }
    // The gridlines' Border.
    TExcelLineFormat& MajorGridlines() { return FMajorGridlines; }
    const TExcelLineFormat& MajorGridlines() const { return FMajorGridlines; }
    bool ReversePlotOrder() const { return FReversePlotOrder; }
    void SetReversePlotOrder(bool value) { FReversePlotOrder = value; }

private:
    bool FHasTitle = false;
    TExcelAxisTitle FAxisTitle;
    TExcelLineFormat FBorder;
    bool FHasMajorGridlines;
    TExcelLineFormat FMajorGridlines;
    bool FReversePlotOrder = false;
};

class TExcelSeries
{
public:
    const QString& XValues() const { return FXValues; }
    void SetXValues(const QString& formula);
    const QString& Values() const { return FValues; }
    void SetValues(const QString& formula);
    // The series name: a formula ="text" names it by that text, any other
    // text is taken as it stands.
    const QString& Name() const { return FName; }
    void SetName(const QString& value);

    // The references read from XValues and Values; empty until set.
    const std::optional<TExcelSheetReference>& XReference() const { return FXReference; }
    const std::optional<TExcelSheetReference>& YReference() const { return FYReference; }

private:
    QString FXValues;
    QString FValues;
    QString FName;
    std::optional<TExcelSheetReference> FXReference;
    std::optional<TExcelSheetReference> FYReference;
};

class TExcelSeriesCollection
{
public:
    int32_t Count() const { return static_cast<int32_t>(FSeries.size()); }
    TExcelSeries* Item(int32_t index) const; // from 1
    TExcelSeries* NewSeries();
    // Series.Delete.
    void Delete(TExcelSeries* series);

private:
    std::vector<std::unique_ptr<TExcelSeries>> FSeries;
};

class TExcelChart
{
public:
    explicit TExcelChart(TExcelWorkbook* workbook) : FWorkbook(workbook) {}

    int32_t ChartType() const { return FChartType; }
    void SetChartType(int32_t value); // xlXYScatterLinesNoMarkers only
    bool HasTitle() const { return FHasTitle; }
    void SetHasTitle(bool value) { FHasTitle = value; }
    // ChartTitle.Caption.
    const QString& TitleCaption() const { return FTitleCaption; }
    void SetTitleCaption(const QString& value) { FTitleCaption = value; }
    bool HasLegend() const { return FHasLegend; }
    void SetHasLegend(bool value) { FHasLegend = value; }
    // Legend.Position: xlLegendPositionBottom, ...Corner, ...Left, ...Right, ...Top.
    int32_t LegendPosition() const { return FLegendPosition; }
    void SetLegendPosition(int32_t value);
    // Axes(xlCategory or xlValue, xlPrimary).
    TExcelAxis& Axes(int32_t type, int32_t group = xlPrimary);
    const TExcelAxis& Axes(int32_t type, int32_t group = xlPrimary) const;
    TExcelSeriesCollection& SeriesCollection() { return FSeries; }
    const TExcelSeriesCollection& SeriesCollection() const { return FSeries; }

    // Location(xlLocationAsObject, sheet name) moves a chart sheet onto the
    // named worksheet and gives the embedded chart (this object).
    TExcelChart* Location(int32_t where, const QString& name);
    // The chart object of an embedded chart; nullptr for a chart sheet.
    TExcelChartObject* Parent() const { return FParent; }

private:
    friend class TExcelChartObject;

    TExcelWorkbook* FWorkbook;
    TExcelChartObject* FParent = nullptr;
    int32_t FChartType = xlXYScatterLinesNoMarkers;
    bool FHasTitle = false;
    QString FTitleCaption;
    bool FHasLegend = true;
    int32_t FLegendPosition = xlLegendPositionRight;
    TExcelAxis FCategoryAxis{false};
    TExcelAxis FValueAxis{true};
    TExcelSeriesCollection FSeries;
};

// An embedded chart's container: its place on the worksheet and its size,
// in points. A new one stands at the sheet's top left corner with the
// spreadsheet's default size, 360 x 216 points.
class TExcelChartObject
{
public:
    TExcelChartObject(TExcelWorksheet* sheet, std::unique_ptr<TExcelChart> chart);
    TExcelWorksheet* Worksheet() const { return FSheet; }
    TExcelChart* Chart() const { return FChart.get(); }
    double Left() const { return FLeft; }
    void SetLeft(double value);
    double Top() const { return FTop; }
    void SetTop(double value);
    double Width() const { return FWidth; }
    void SetWidth(double value);
    double Height() const { return FHeight; }
    void SetHeight(double value);

private:
    TExcelWorksheet* FSheet;
    std::unique_ptr<TExcelChart> FChart;
    double FLeft = 0;
    double FTop = 0;
    double FWidth = 360;
    double FHeight = 216;
};
