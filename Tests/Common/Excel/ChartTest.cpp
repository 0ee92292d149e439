// Chart descriptions: defaults of a new chart, its axes and series.
#include "Common/Excel/Chart.h"
#include "Common/Excel/Elements.h"
#include "Common/Unit_CommonExceptions.h"
#include "Tests/Common/Base/InterfaceRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
TEST(ReportExcelChart, ANewChartHasATitleALegendBelowAndNoPlace)
{
    const TRef<IReportExcelChart> chart = MakeCounted<TReportExcelChartList>()->CreateChart();
    EXPECT_EQ(chart->GetChartType(), TChartType::ctXYScatterLinesNoMarkers);
    EXPECT_TRUE(chart->GetHasTitle());
    EXPECT_TRUE(chart->GetTitle().isEmpty());
    EXPECT_TRUE(chart->GetHasLegend());
    EXPECT_EQ(chart->GetLegendPosition(), TLegendPosition::lpLegendPositionBottom);
    EXPECT_EQ(chart->GetParent(), nullptr);
    const TRef<IReportExcelChartGeometry> geometry = chart->GetGeometry();
    EXPECT_EQ(geometry->GetUnits(), TCoordinateMeasurementUnits::cmuFromApplication);
    for (const double value : {geometry->GetLeft(), geometry->GetTop(), geometry->GetWidth(), geometry->GetHeight()})
        EXPECT_TRUE(std::isnan(value));
    for (const TAxisType type : {TAxisType::atX, TAxisType::atY}) {
        const TRef<IReportExcelAxis> axis = chart->GetAxis(type);
        EXPECT_TRUE(axis->GetHasTitle());
        EXPECT_FALSE(axis->GetHasMajorGridLines());
        EXPECT_FALSE(axis->GetIsReversePlotOrder());
        EXPECT_EQ(axis->GetTitleFont()->GetName(), QStringLiteral("Calibri"));
        EXPECT_EQ(axis->GetMajorGridLines()->GetBorder()->GetWeight(), TLineWeight::lwThin);
    }
    EXPECT_EQ(chart->GetSeriesList()->GetCount(), 0);
}

TEST(ReportExcelChart, AnAxisIsTheSameObjectEveryTime)
{
    const TRef<IReportExcelChart> chart = TReportExcelChart::CreateEmpty();
    EXPECT_EQ(chart->GetAxis(TAxisType::atY), chart->GetAxis(TAxisType::atY));
    EXPECT_NE(chart->GetAxis(TAxisType::atX), chart->GetAxis(TAxisType::atY));
    EXPECT_THROW(chart->GetAxis(static_cast<TAxisType>(2)), ECEInvalidValue);
}

TEST(ReportExcelChart, CreateTakesThePlaceInPointsAndTheParentWithAReference)
{
    const TRef<IReportExcelSheet> sheet = TReportExcelSheet::Create(QStringLiteral("S"));
    const TRef<IReportExcelChart> chart =
        TReportExcelChart::Create(sheet, TChartType::ctXYScatterLinesNoMarkers, false, QStringLiteral("t"), 200, 10,
                                  350, 500, false, TLegendPosition::lpLegendPositionTop);
    EXPECT_EQ(sheet->GetRefCount(), 2);
    EXPECT_EQ(chart->GetGeometry()->GetWidth(), 350);
    EXPECT_EQ(chart->GetGeometry()->GetUnits(), TCoordinateMeasurementUnits::cmuFromApplication);
    EXPECT_EQ(chart->GetParent(), sheet);
}

TEST(ReportExcelChart, ANewSeriesHasTwoEmptyRanges)
{
    const TRef<IReportExcelSeries> series = MakeCounted<TReportExcelSeriesList>()->CreateSeries();
    EXPECT_TRUE(series->GetName().isEmpty());
    for (const TRef<IReportExcelRange>& range : {series->GetXRange(), series->GetYRange()}) {
        EXPECT_EQ(range->GetSheet(), nullptr);
        EXPECT_EQ(range->GetCol1(), -1);
        EXPECT_EQ(range->GetRow2(), -1);
    }
    EXPECT_NE(series->GetXRange(), series->GetYRange());
}

INSTANTIATE_TEST_SUITE_P(
    ReportExcelChart, InterfaceRules,
    testing::Values(InterfaceRulesCase{"Chart",
                                       [] { return TRef<IInterface>(TReportExcelChart::CreateEmpty()); },
                                       {IReportExcelChart::IID}},
                    InterfaceRulesCase{"Axis",
                                       [] { return TRef<IInterface>(TReportExcelAxis::CreateEmpty()); },
                                       {IReportExcelAxis::IID}}),
    [](const testing::TestParamInfo<InterfaceRulesCase>& info) { return info.param.Name; });
} // namespace
