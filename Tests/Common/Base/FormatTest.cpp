#include "Common/Base/Format.h"

#include "Common/Base/SysUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

const TFormatSettings Comma = TFormatSettings::Russian();
const TFormatSettings Point = TFormatSettings::Invariant();

struct TFormatCase
{
    std::string Name;
    std::function<QString()> Run;
    QString Expected;
};

class FormatTest : public ::testing::TestWithParam<TFormatCase>
{
};

TEST_P(FormatTest, Formats) { EXPECT_EQ(GetParam().Run(), GetParam().Expected); }

INSTANTIATE_TEST_SUITE_P(
    Specifiers, FormatTest,
    ::testing::Values(TFormatCase{"IntegerWidth", [] { return Format(u"[%2d]", {7}, Comma); }, u"[ 7]"_qs},
                      TFormatCase{"IntegerWiderThanWidth", [] { return Format(u"%2d", {-123}, Comma); }, u"-123"_qs},
                      TFormatCase{"TextWidth", [] { return Format(u"[%4s]", {u"ab"}, Comma); }, u"[  ab]"_qs},
                      TFormatCase{"TextLeftJustified", [] { return Format(u"[%-4s]", {u"ab"}, Comma); }, u"[ab  ]"_qs},
                      TFormatCase{"RussianText", [] { return Format(u"Дата выхода %s", {u"01.02.2026"}, Comma); },
                                  u"Дата выхода 01.02.2026"_qs},
                      TFormatCase{"FixedWidthHalfUp", [] { return Format(u"%6.2f", {0.125}, Comma); }, u"  0,13"_qs},
                      TFormatCase{"FixedShortestExpansion", [] { return Format(u"%.2f", {0.285}, Comma); }, u"0,29"_qs},
                      TFormatCase{"FixedPointSeparator", [] { return Format(u"%.2f", {0.285}, Point); }, u"0.29"_qs},
                      TFormatCase{"FixedNoDecimals", [] { return Format(u"%.0f", {2.5}, Comma); }, u"3"_qs},
                      TFormatCase{"FixedNegativeNoDecimals", [] { return Format(u"%.0f", {-2.5}, Comma); }, u"-3"_qs},
                      TFormatCase{"FixedDefaultTwoDecimals", [] { return Format(u"%f", {1.0}, Comma); }, u"1,00"_qs},
                      TFormatCase{"NaN", [] { return Format(u"%6.2f", {NaN}, Comma); }, u"   NAN"_qs},
                      TFormatCase{"Infinities",
                                  [] {
                                      return Format(u"%.1f %.1f", {Inf, -Inf}, Comma);
                                  },
                                  u"INF -INF"_qs},
                      TFormatCase{"SeveralInOrder",
                                  [] {
                                      return Format(u"%s - %s %d%%", {u"Taluvo", u"1.2", 5}, Comma);
                                  },
                                  u"Taluvo - 1.2 5%"_qs},
                      TFormatCase{"SettingsInForce", [] { return Format(u"%.1f", {0.25}); }, u"0,3"_qs}),
    [](const auto& info) { return info.param.Name; });

struct TInvalidCase
{
    std::string Name;
    std::function<QString()> Run;
};

class FormatInvalidTest : public ::testing::TestWithParam<TInvalidCase>
{
};

TEST_P(FormatInvalidTest, RaisesConvertError) { EXPECT_THROW(GetParam().Run(), EConvertError); }

INSTANTIATE_TEST_SUITE_P(Mismatches, FormatInvalidTest,
                         ::testing::Values(TInvalidCase{"MissingArgument", [] { return Format(u"%s %s", {u"a"}); }},
                                           TInvalidCase{"TextForInteger", [] { return Format(u"%d", {u"a"}); }},
                                           TInvalidCase{"IntegerForFloat", [] { return Format(u"%f", {1}); }},
                                           TInvalidCase{"UnknownType", [] { return Format(u"%q", {1}); }},
                                           TInvalidCase{"CutSpecifier", [] { return Format(u"%4", {1}); }}),
                         [](const auto& info) { return info.param.Name; });

} // namespace
