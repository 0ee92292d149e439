// Text widths come from the font files: office names resolve to the free
// metric-compatible faces and widths follow the glyph advances.
#include "Platform/Office/Excel/TextMeasurer.h"

#include <gtest/gtest.h>

namespace {
TEST(ExcelTextMeasurer, OfficeNamesResolveToFreeFaces)
{
    TExcelTextMeasurer measurer;
    EXPECT_EQ(measurer.ResolvedFamily(QStringLiteral("Arial"), false, false), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(measurer.ResolvedFamily(QStringLiteral("Times New Roman"), true, false),
              QStringLiteral("Liberation Serif"));
    const QString calibri = measurer.ResolvedFamily(QStringLiteral("Calibri"), false, false);
    EXPECT_TRUE(calibri == QStringLiteral("Carlito") || calibri == QStringLiteral("Liberation Sans"))
        << calibri.toStdString();
    EXPECT_EQ(measurer.ResolvedFamily(QStringLiteral("No Such Font Family"), false, false),
              QStringLiteral("Liberation Sans"));
}

TEST(ExcelTextMeasurer, WidthsFollowTheGlyphAdvances)
{
    TExcelTextMeasurer measurer;
    const QString arial = QStringLiteral("Arial");
    // Liberation Sans digits advance 1139/2048 em; 10 points are 40/3 pixels.
    EXPECT_NEAR(measurer.TextWidth(QStringLiteral("0000000000"), arial, 10, false, false), 10 * 1139.0 / 2048 * 40 / 3,
                1e-9);
    EXPECT_EQ(measurer.TextWidth(QString(), arial, 10, false, false), 0);
    const double regular = measurer.TextWidth(QStringLiteral("Осадка"), arial, 11, false, false);
    EXPECT_GT(measurer.TextWidth(QStringLiteral("Осадка"), arial, 11, true, false), regular);
    EXPECT_NEAR(measurer.TextWidth(QStringLiteral("Осадка"), arial, 22, false, false), 2 * regular, 1e-9);
    EXPECT_GT(measurer.TextWidth(QStringLiteral("WWW"), arial, 11, false, false),
              measurer.TextWidth(QStringLiteral("iii"), arial, 11, false, false));
}
} // namespace
