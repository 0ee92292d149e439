#include "Common/Excel/Chart.h"

#include "Common/Unit_CommonExceptions.h"

#include <limits>

TReportExcelGridLines::TReportExcelGridLines() : FBorder(TReportExcelBorder::CreateEmpty()) {}

TRef<IReportExcelGridLines> TReportExcelGridLines::Create() { return MakeCounted<TReportExcelGridLines>(); }

TReportExcelAxis::TReportExcelAxis(bool hasTitle, QString titleCaption, bool hasMajorGridLines, bool isReversePlotOrder)
    : FHasTitle(hasTitle), FTitleCaption(std::move(titleCaption)), FTitleFont(TReportExcelFont::CreateEmpty()),
      FBorder(TReportExcelBorder::CreateEmpty()), FHasMajorGridLines(hasMajorGridLines),
      FMajorGridLines(TReportExcelGridLines::Create()), FIsReversePlotOrder(isReversePlotOrder)
{
}

TRef<IReportExcelAxis> TReportExcelAxis::Create(bool hasTitle, const QString& titleCaption, bool hasMajorGridLines,
                                                bool isReversePlotOrder)
{
    return MakeCounted<TReportExcelAxis>(hasTitle, titleCaption, hasMajorGridLines, isReversePlotOrder);
}

TRef<IReportExcelAxis> TReportExcelAxis::CreateEmpty() { return Create(true, QString(), false, false); }

TReportExcelSeries::TReportExcelSeries(QString name)
    : FName(std::move(name)), FXRange(TReportExcelRange::CreateEmpty()), FYRange(TReportExcelRange::CreateEmpty())
{
}

TRef<IReportExcelSeries> TReportExcelSeries::Create(const QString& name)
{
    return MakeCounted<TReportExcelSeries>(name);
}

TRef<IReportExcelSeries> TReportExcelSeries::CreateEmpty() { return Create(QString()); }

TReportExcelChartGeometry::TReportExcelChartGeometry(TCoordinateMeasurementUnits units, double left, double top,
                                                     double width, double height)
    : FUnits(units), FLeft(left), FTop(top), FWidth(width), FHeight(height)
{
}

TRef<IReportExcelChartGeometry> TReportExcelChartGeometry::Create(TCoordinateMeasurementUnits units, double left,
                                                                  double top, double width, double height)
{
    return MakeCounted<TReportExcelChartGeometry>(units, left, top, width, height);
}

TRef<IReportExcelChartGeometry> TReportExcelChartGeometry::CreateEmpty()
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    return Create(TCoordinateMeasurementUnits::cmuFromApplication, nan, nan, nan, nan);
}

TReportExcelChart::TReportExcelChart(TRef<IReportExcelSheet> parent, TChartType chartType, bool hasTitle, QString title,
                                     double left, double top, double width, double height, bool hasLegend,
                                     TLegendPosition legendPosition)
    : FChartType(chartType), FHasTitle(hasTitle), FTitle(std::move(title)), FParent(std::move(parent)),
      FGeometry(TReportExcelChartGeometry::CreateEmpty()), FHasLegend(hasLegend),
      FLegendPosition(legendPosition), FAxes{TReportExcelAxis::CreateEmpty(), TReportExcelAxis::CreateEmpty()},
      FSeriesList(MakeCounted<TReportExcelSeriesList>())
{
    FGeometry->SetLeft(left);
    FGeometry->SetTop(top);
    FGeometry->SetWidth(width);
    FGeometry->SetHeight(height);
}

TRef<IReportExcelChart> TReportExcelChart::Create(TRef<IReportExcelSheet> parent, TChartType chartType, bool hasTitle,
                                                  const QString& title, double left, double top, double width,
                                                  double height, bool hasLegend, TLegendPosition legendPosition)
{
    return MakeCounted<TReportExcelChart>(std::move(parent), chartType, hasTitle, title, left, top, width, height,
                                          hasLegend, legendPosition);
}

TRef<IReportExcelChart> TReportExcelChart::CreateEmpty()
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    return Create(nullptr, TChartType::ctXYScatterLinesNoMarkers, true, QString(), nan, nan, nan, nan, true,
                  TLegendPosition::lpLegendPositionBottom);
}

TRef<IReportExcelAxis> TReportExcelChart::GetAxis(TAxisType axisType)
{
    const auto index = static_cast<size_t>(axisType);
    if (index >= FAxes.size())
        throw ECEInvalidValue(QStringLiteral("TReportExcelChart.GetAxis: AxisType"));
    return FAxes[index];
}
