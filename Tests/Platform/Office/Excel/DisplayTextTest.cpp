// The text a cell shows for its value, which column fitting measures.
#include "Platform/Office/Excel/DisplayText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
struct DisplayCase
{
    const char* Name;
    QVariant Value;
    const char* Format;
    const char* Shown;
    friend void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.Name; }
};

class ExcelDisplayTextTest : public testing::TestWithParam<DisplayCase>
{
};

TEST_P(ExcelDisplayTextTest, ShowsTheValueUnderItsFormat)
{
    EXPECT_EQ(ExcelDisplayText(GetParam().Value, QString::fromUtf8(GetParam().Format)),
              QString::fromUtf8(GetParam().Shown));
}

INSTANTIATE_TEST_SUITE_P(
    Values, ExcelDisplayTextTest,
    testing::Values(DisplayCase{"NoValue", QVariant(), "General", ""},
                    DisplayCase{"EmptyText", QVariant(QString()), "General", ""},
                    DisplayCase{"NaN", QVariant(std::numeric_limits<double>::quiet_NaN()), "0.00", ""},
                    DisplayCase{"Text", QVariant(QStringLiteral("σzp2, КПа")), "#,##0.00", "σzp2, КПа"},
                    DisplayCase{"Boolean", QVariant(true), "General", "TRUE"},
                    DisplayCase{"GeneralInteger", QVariant(42), "General", "42"},
                    DisplayCase{"GeneralFraction", QVariant(1.0 / 3), "General", "0.333333333"},
                    DisplayCase{"GeneralNegative", QVariant(-2.5), "", "-2.5"},
                    DisplayCase{"GeneralLarge", QVariant(123456789012.0), "General", "1.23457E+11"},
                    DisplayCase{"GeneralSmall", QVariant(1.5e-12), "General", "1.5E-12"},
                    DisplayCase{"Grouped", QVariant(1234567.891), "#,##0.00", "1,234,567.89"},
                    DisplayCase{"GroupedInteger", QVariant(1234.4), "#,###,##0", "1,234"},
                    DisplayCase{"OneDecimal", QVariant(0.25), "#,##0.0", "0.3"},
                    DisplayCase{"FourDecimals", QVariant(-12.5), "#,##0.0000", "-12.5000"},
                    DisplayCase{"Percent", QVariant(0.125), "0.0%", "12.5%"},
                    DisplayCase{"OptionalDecimals", QVariant(2.5), "0.##", "2.5"},
                    DisplayCase{"Literal", QVariant(3.0), "0.00\" м\"", "3.00 м"},
                    DisplayCase{"NegativeSection", QVariant(-4.0), "0.0;(0.0)", "(4.0)"},
                    DisplayCase{"DateFallsBackToGeneral", QVariant(45000.5), "dd.mm.yyyy", "45000.5"}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.Name); });
} // namespace
