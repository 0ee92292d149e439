// The description of a chart embedded in a worksheet: type, title, legend,
// placement, its two axes and its data series, each series naming the cell
// ranges of its X and Y values. The generator makes the spreadsheet chart
// after all sheets are written and copies these settings onto it.
#pragma once

#include "Common/Excel/Types.h"

#include <array>

class TReportExcelGridLines final : public TInterfacedObject, public virtual IReportExcelGridLines
{
    TALUVO_INTERFACES(TReportExcelGridLines, IReportExcelGridLines)
public:
    // A default border.
    TReportExcelGridLines();
    static TRef<IReportExcelGridLines> Create();

    TRef<IReportExcelBorder> GetBorder() override { return FBorder; }

private:
    TRef<IReportExcelBorder> FBorder;
};

class TReportExcelAxis final : public TInterfacedObject, public virtual IReportExcelAxis
{
    TALUVO_INTERFACES(TReportExcelAxis, IReportExcelAxis)
public:
    // Title font "Calibri" 12, default border, new gridlines.
    TReportExcelAxis(bool hasTitle, QString titleCaption, bool hasMajorGridLines, bool isReversePlotOrder);
    static TRef<IReportExcelAxis> Create(bool hasTitle, const QString& titleCaption, bool hasMajorGridLines,
                                         bool isReversePlotOrder);
    // With a title, empty caption, no major gridlines, not reversed.
    static TRef<IReportExcelAxis> CreateEmpty();

    bool GetHasTitle() override { return FHasTitle; }
    void SetHasTitle(bool value) override { FHasTitle = value; }
    QString GetTitleCaption() override { return FTitleCaption; }
    void SetTitleCaption(const QString& value) override { FTitleCaption = value; }
    TRef<IReportExcelFont> GetTitleFont() override { return FTitleFont; }
    TRef<IReportExcelBorder> GetBorder() override { return FBorder; }
    bool GetHasMajorGridLines() override { return FHasMajorGridLines; }
    void SetHasMajorGridLines(bool value) override { FHasMajorGridLines = value; }
    TRef<IReportExcelGridLines> GetMajorGridLines() override { return FMajorGridLines; }
    bool GetIsReversePlotOrder() override { return FIsReversePlotOrder; }
    void SetIsReversePlotOrder(bool value) override { FIsReversePlotOrder = value; }

private:
    bool FHasTitle;
    QString FTitleCaption;
    TRef<IReportExcelFont> FTitleFont;
    TRef<IReportExcelBorder> FBorder;
    bool FHasMajorGridLines;
    TRef<IReportExcelGridLines> FMajorGridLines;
    bool FIsReversePlotOrder;
};

class TReportExcelSeries final : public TInterfacedObject, public virtual IReportExcelSeries
{
    TALUVO_INTERFACES(TReportExcelSeries, IReportExcelSeries)
public:
    // Both ranges empty.
    explicit TReportExcelSeries(QString name);
    static TRef<IReportExcelSeries> Create(const QString& name);
    static TRef<IReportExcelSeries> CreateEmpty();

    QString GetName() override { return FName; }
    void SetName(const QString& value) override { FName = value; }
    TRef<IReportExcelRange> GetXRange() override { return FXRange; }
    TRef<IReportExcelRange> GetYRange() override { return FYRange; }

private:
    QString FName;
    TRef<IReportExcelRange> FXRange;
    TRef<IReportExcelRange> FYRange;
};

class TReportExcelSeriesList final : public TInterfacedList<IReportExcelSeries>, public IReportExcelSeriesList
{
    TALUVO_INTERFACES_INHERITED(TReportExcelSeriesList, TInterfacedList<IReportExcelSeries>, IReportExcelSeriesList)
    TALUVO_CLASS(TReportExcelSeriesList)

public:
    TRef<IReportExcelSeries> CreateSeries() override { return TReportExcelSeries::CreateEmpty(); }
};

class TReportExcelChartGeometry final : public TInterfacedObject, public virtual IReportExcelChartGeometry
{
    TALUVO_INTERFACES(TReportExcelChartGeometry, IReportExcelChartGeometry)
public:
    TReportExcelChartGeometry(TCoordinateMeasurementUnits units, double left, double top, double width, double height);
    static TRef<IReportExcelChartGeometry> Create(TCoordinateMeasurementUnits units, double left, double top,
                                                  double width, double height);
    // cmuFromApplication, all four NaN.
    static TRef<IReportExcelChartGeometry> CreateEmpty();

    TCoordinateMeasurementUnits GetUnits() override { return FUnits; }
    void SetUnits(TCoordinateMeasurementUnits value) override { FUnits = value; }
    double GetLeft() override { return FLeft; }
    void SetLeft(double value) override { FLeft = value; }
    double GetTop() override { return FTop; }
    void SetTop(double value) override { FTop = value; }
    double GetWidth() override { return FWidth; }
    void SetWidth(double value) override { FWidth = value; }
    double GetHeight() override { return FHeight; }
    void SetHeight(double value) override { FHeight = value; }

private:
    TCoordinateMeasurementUnits FUnits;
    double FLeft;
    double FTop;
    double FWidth;
    double FHeight;
};

class TReportExcelChart final : public TInterfacedObject, public virtual IReportExcelChart
{
    TALUVO_INTERFACES(TReportExcelChart, IReportExcelChart)
public:
    // The geometry keeps the units cmuFromApplication; both axes are
    // TReportExcelAxis::CreateEmpty; no series.
    TReportExcelChart(TRef<IReportExcelSheet> parent, TChartType chartType, bool hasTitle, QString title, double left,
                      double top, double width, double height, bool hasLegend, TLegendPosition legendPosition);
    static TRef<IReportExcelChart> Create(TRef<IReportExcelSheet> parent, TChartType chartType, bool hasTitle,
                                          const QString& title, double left, double top, double width, double height,
                                          bool hasLegend, TLegendPosition legendPosition);
    // No sheet, XY scatter, with an empty title, all geometry NaN, legend at the bottom.
    static TRef<IReportExcelChart> CreateEmpty();

    TChartType GetChartType() override { return FChartType; }
    void SetChartType(TChartType value) override { FChartType = value; }
    bool GetHasTitle() override { return FHasTitle; }
    void SetHasTitle(bool value) override { FHasTitle = value; }
    QString GetTitle() override { return FTitle; }
    void SetTitle(const QString& value) override { FTitle = value; }
    TRef<IReportExcelSheet> GetParent() override { return FParent; }
    void SetParent(TRef<IReportExcelSheet> value) override { FParent = std::move(value); }
    TRef<IReportExcelChartGeometry> GetGeometry() override { return FGeometry; }
    bool GetHasLegend() override { return FHasLegend; }
    void SetHasLegend(bool value) override { FHasLegend = value; }
    TLegendPosition GetLegendPosition() override { return FLegendPosition; }
    void SetLegendPosition(TLegendPosition value) override { FLegendPosition = value; }
    // An axis type outside TAxisType raises ECEInvalidValue.
    TRef<IReportExcelAxis> GetAxis(TAxisType axisType) override;
    TRef<IReportExcelSeriesList> GetSeriesList() override { return FSeriesList; }

private:
    TChartType FChartType;
    bool FHasTitle;
    QString FTitle;
    TRef<IReportExcelSheet> FParent; // counted
    TRef<IReportExcelChartGeometry> FGeometry;
    bool FHasLegend;
    TLegendPosition FLegendPosition;
    std::array<TRef<IReportExcelAxis>, 2> FAxes;
    TRef<IReportExcelSeriesList> FSeriesList;
};

class TReportExcelChartList final : public TInterfacedList<IReportExcelChart>, public IReportExcelChartList
{
    TALUVO_INTERFACES_INHERITED(TReportExcelChartList, TInterfacedList<IReportExcelChart>, IReportExcelChartList)
    TALUVO_CLASS(TReportExcelChartList)

public:
    TRef<IReportExcelChart> CreateChart() override { return TReportExcelChart::CreateEmpty(); }
};
