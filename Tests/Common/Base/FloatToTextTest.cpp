#include "Common/Base/FloatToText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

const TFormatSettings Russian = TFormatSettings::Russian();
const TFormatSettings Point{u'.', QChar()};
const TFormatSettings PointComma{u'.', u','};

using enum TFloatFormat;

struct TFormatCase
{
    std::string Name;
    double Value;
    TFloatFormat Format;
    int32_t Precision;
    int32_t Digits;
    std::u16string Expected;
    TFormatSettings Settings = Russian;
};

class FloatToStrFTest : public ::testing::TestWithParam<TFormatCase>
{
};

TEST_P(FloatToStrFTest, Formats)
{
    const TFormatCase& c = GetParam();
    EXPECT_EQ(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits, c.Settings), QString::fromStdU16String(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(Fixed, FloatToStrFTest,
                         ::testing::Values(
                             // Decimal rounding, half away from zero, on the shortest expansion.
                             TFormatCase{"ExactHalfRoundsUp", 0.125, ffFixed, 8, 2, u"0,13"},
                             TFormatCase{"NegativeHalfAwayFromZero", -0.125, ffFixed, 8, 2, u"-0,13"},
                             TFormatCase{"ShortestExpansionHalf", 0.285, ffFixed, 8, 2, u"0,29"},
                             TFormatCase{"ShortestExpansionHalfAboveOne", 1.005, ffFixed, 8, 2, u"1,01"},
                             TFormatCase{"JustBelowHalf", 0.12499999999999999, ffFixed, 8, 2, u"0,12"},
                             TFormatCase{"HalfToInteger", 2.5, ffFixed, 8, 0, u"3"},
                             TFormatCase{"NegativeHalfToInteger", -2.5, ffFixed, 8, 0, u"-3"},
                             TFormatCase{"PrecisionRoundsFirst", 1.23456789, ffFixed, 8, 4, u"1,2346"},
                             TFormatCase{"PrecisionLimitsDecimals", 12345678.9, ffFixed, 8, 2, u"12345679,00"},
                             TFormatCase{"ZerosFillDecimals", 3.5, ffFixed, 8, 3, u"3,500"},
                             TFormatCase{"RoundsIntoFirstDecimal", 0.0005, ffFixed, 8, 3, u"0,001"},
                             TFormatCase{"RoundsToZero", 0.0004, ffFixed, 8, 3, u"0,000"},
                             TFormatCase{"NegativeRoundsToZeroWithoutSign", -0.001, ffFixed, 8, 2, u"0,00"},
                             TFormatCase{"NegativeZero", -0.0, ffFixed, 8, 1, u"0,0"},
                             TFormatCase{"Tiny", 1e-20, ffFixed, 8, 2, u"0,00"},
                             TFormatCase{"CarryAcrossNines", 9.9996, ffFixed, 8, 3, u"10,000"},
                             TFormatCase{"TooManyIntegerDigits", 123456789.5, ffFixed, 8, 2, u"1,2345679E8"},
                             TFormatCase{"CarryPastPrecision", 99999999.7, ffFixed, 8, 0, u"1E8"},
                             TFormatCase{"HugeValue", DBL_MAX, ffFixed, 15, 2, u"1,79769313486232E308"},
                             TFormatCase{"DigitsCappedAt18", 0.1, ffFixed, 18, 30, u"0,100000000000000000"},
                             TFormatCase{"NegativeDigitsAsZero", 7.4, ffFixed, 8, -3, u"7"},
                             TFormatCase{"PointSeparator", 1.5, ffFixed, 8, 1, u"1.5", Point},
                             TFormatCase{"NoGroupingInFixed", 1234567.0, ffFixed, 15, 0, u"1234567"}),
                         [](const auto& info) { return info.param.Name; });

INSTANTIATE_TEST_SUITE_P(
    Number, FloatToStrFTest,
    ::testing::Values(TFormatCase{"GroupsWithNoBreakSpace", 1234.5, ffNumber, 15, 1, u"1\u00A0234,5"},
                      TFormatCase{"TwoGroups", 1234567.891, ffNumber, 15, 2, u"1\u00A0234\u00A0567,89"},
                      TFormatCase{"CarryMakesNewGroup", -999.5, ffNumber, 15, 0, u"-1\u00A0000"},
                      TFormatCase{"ThreeDigitsNoGroup", 123, ffNumber, 15, 0, u"123"},
                      TFormatCase{"SixDigits", 123456, ffNumber, 15, 0, u"123\u00A0456"},
                      TFormatCase{"BelowOne", 0.5, ffNumber, 15, 2, u"0,50"},
                      TFormatCase{"PointAndComma", 1234.5, ffNumber, 15, 2, u"1,234.50", PointComma},
                      TFormatCase{"NoThousandSeparator", 1234.5, ffNumber, 15, 1, u"1234.5", Point},
                      TFormatCase{"ExponentFallback", 1.5e20, ffNumber, 15, 2, u"1,5E20"}),
    [](const auto& info) { return info.param.Name; });

INSTANTIATE_TEST_SUITE_P(General, FloatToStrFTest,
                         ::testing::Values(TFormatCase{"SumOfTenths", 0.1 + 0.2, ffGeneral, 15, 0, u"0,3"},
                                           TFormatCase{"Zero", 0, ffGeneral, 15, 0, u"0"},
                                           TFormatCase{"Integer", 123456, ffGeneral, 15, 0, u"123456"},
                                           TFormatCase{"AtPrecision", 1e14, ffGeneral, 15, 0, u"100000000000000"},
                                           TFormatCase{"PastPrecision", 1e15, ffGeneral, 15, 0, u"1E15"},
                                           TFormatCase{"LargeWithFraction", 1.5e20, ffGeneral, 15, 0, u"1,5E20"},
                                           TFormatCase{"SmallestFixed", 0.00001, ffGeneral, 15, 0, u"0,00001"},
                                           TFormatCase{"BelowSmallestFixed", 0.000001, ffGeneral, 15, 0, u"1E-6"},
                                           TFormatCase{"NegativeSmall", -1.5e-20, ffGeneral, 15, 0, u"-1,5E-20"},
                                           TFormatCase{"ExponentDigits", 1e5, ffGeneral, 3, 2, u"1E05"},
                                           TFormatCase{"Denormal", 5e-324, ffGeneral, 15, 0, u"5E-324"},
                                           TFormatCase{"RoundedToPrecision", 2.0 / 3.0, ffGeneral, 4, 0, u"0,6667"}),
                         [](const auto& info) { return info.param.Name; });

INSTANTIATE_TEST_SUITE_P(Exponent, FloatToStrFTest,
                         ::testing::Values(TFormatCase{"PadsMantissa", 1.5, ffExponent, 4, 2, u"1,500E+00"},
                                           TFormatCase{"RoundsMantissa", -1234.5, ffExponent, 3, 0, u"-1,23E+3"},
                                           TFormatCase{"Zero", 0, ffExponent, 4, 2, u"0,000E+00"},
                                           TFormatCase{"NegativeExponent", 0.00012, ffExponent, 2, 3, u"1,2E-004"},
                                           TFormatCase{"CarryIntoExponent", 9.99, ffExponent, 2, 1, u"1,0E+1"},
                                           TFormatCase{"SingleDigit", 7, ffExponent, 1, 1, u"7E+0"}),
                         [](const auto& info) { return info.param.Name; });

INSTANTIATE_TEST_SUITE_P(NonFinite, FloatToStrFTest,
                         ::testing::Values(TFormatCase{"NaN", NaN, ffFixed, 8, 2, u"NAN"},
                                           TFormatCase{"Inf", Inf, ffNumber, 15, 2, u"INF"},
                                           TFormatCase{"NegInf", -Inf, ffGeneral, 15, 0, u"-INF"}),
                         [](const auto& info) { return info.param.Name; });

TEST(FloatToStrF, UsesTheSettingsInForceWithoutExplicitSettings)
{
    const TFormatSettings saved = FormatSettings();
    SetFormatSettings(PointComma);
    EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 1), QStringLiteral("1,234.5"));
    SetFormatSettings(Russian);
    EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 1), QString::fromUtf16(u"1\u00A0234,5"));
    SetFormatSettings(saved);
}

TEST(FloatToStrF, DefaultSettingsAreRussian)
{
    EXPECT_EQ(TFormatSettings{}.DecimalSeparator, QChar(u','));
    EXPECT_EQ(TFormatSettings{}.ThousandSeparator, QChar(0x00A0));
}

// The general format with 17 digits prints the shortest expansion, which the
// parser must read back to the very same double.
TEST(FloatToStrF, GeneralTextReadsBackExactly)
{
    std::mt19937_64 random(20240521);
    for (int i = 0; i < 20000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value))
            continue;
        const QString text = FloatToStrF(value, ffGeneral, 17, 0, Russian);
        double back = NaN;
        ASSERT_TRUE(TryStrToFloat(text, back, Russian)) << text.toStdString();
        ASSERT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(value == 0 ? 0.0 : value))
            << text.toStdString();
    }
}

// Every format at its widest (18 digits, 18 decimals) gives a text that,
// without its grouping, reads back as the value up to the digits shown.
TEST(FloatToStrF, WidestTextsOfEveryFormatReadBack)
{
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 5000; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        for (const TFloatFormat format : {ffGeneral, ffExponent, ffFixed, ffNumber}) {
            QString text = FloatToStrF(value, format, 18, 18, Russian);
            text.remove(Russian.ThousandSeparator);
            double back = NaN;
            ASSERT_TRUE(TryStrToFloat(text, back, Russian)) << text.toStdString();
            ASSERT_LE(std::fabs(back - value), std::max(std::fabs(value) * 1e-15, 1e-18)) << text.toStdString();
        }
    }
}

struct TParseCase
{
    std::string Name;
    std::u16string Text;
    bool Accepted;
    double Expected = 0;
    TFormatSettings Settings = Russian;
};

class TryStrToFloatTest : public ::testing::TestWithParam<TParseCase>
{
};

TEST_P(TryStrToFloatTest, ReadsStrictly)
{
    const TParseCase& c = GetParam();
    double value = -777;
    EXPECT_EQ(TryStrToFloat(QString::fromStdU16String(c.Text), value, c.Settings), c.Accepted);
    EXPECT_EQ(value, c.Accepted ? c.Expected : -777); // untouched on failure
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, TryStrToFloatTest,
    ::testing::Values(
        TParseCase{"Decimal", u"1,5", true, 1.5}, TParseCase{"BlanksAround", u"  -2,5e3 ", true, -2500},
        TParseCase{"PlusSign", u"+3", true, 3}, TParseCase{"TrailingSeparator", u"5,", true, 5},
        TParseCase{"LeadingSeparator", u",5", true, 0.5}, TParseCase{"NegativeExponent", u"1E-2", true, 0.01},
        TParseCase{"PlusExponent", u"1e+2", true, 100}, TParseCase{"LeadingZeros", u"007", true, 7},
        TParseCase{"LongText", u"0,1000000000000000000000000000000000000000000000000000000000000000000001", true, 0.1},
        TParseCase{"PointSettings", u"1.5", true, 1.5, Point}),
    [](const auto& info) { return info.param.Name; });

INSTANTIATE_TEST_SUITE_P(
    Refused, TryStrToFloatTest,
    ::testing::Values(TParseCase{"Empty", u"", false}, TParseCase{"Blanks", u"   ", false},
                      TParseCase{"OtherSeparator", u"1.5", false},
                      TParseCase{"CommaUnderPoint", u"1,5", false, 0, Point}, TParseCase{"Nan", u"nan", false},
                      TParseCase{"NanUpper", u"NAN", false}, TParseCase{"Inf", u"inf", false},
                      TParseCase{"NegInf", u"-INF", false}, TParseCase{"Infinity", u"Infinity", false},
                      TParseCase{"Hex", u"0x1A", false}, TParseCase{"HexFloat", u"0x1p3", false},
                      TParseCase{"ThousandSeparator", u"1\u00A0000", false}, TParseCase{"BlankInside", u"1 000", false},
                      TParseCase{"GroupedUnderPointComma", u"1,000.5", false, 0, PointComma},
                      TParseCase{"TwoSeparators", u"1,5,5", false}, TParseCase{"BareExponent", u"1e", false},
                      TParseCase{"ExponentSignOnly", u"1e+", false}, TParseCase{"NoMantissa", u"e5", false},
                      TParseCase{"SeparatorOnly", u",", false}, TParseCase{"SignOnly", u"-", false},
                      TParseCase{"TwoSigns", u"+-1", false}, TParseCase{"TrailingText", u"1,5 x", false},
                      TParseCase{"Tab", u"\t1", false}, TParseCase{"NoBreakSpaceAround", u"\u00A01", false},
                      TParseCase{"ArabicDigit", u"\u0661", false}, TParseCase{"Overflow", u"1e400", false},
                      TParseCase{"Underflow", u"1e-400", false}),
    [](const auto& info) { return info.param.Name; });

TEST(TryStrToFloat, UsesTheSettingsInForceWithoutExplicitSettings)
{
    const TFormatSettings saved = FormatSettings();
    SetFormatSettings(Point);
    double value = 0;
    EXPECT_TRUE(TryStrToFloat(u"2.25", value));
    EXPECT_EQ(value, 2.25);
    EXPECT_FALSE(TryStrToFloat(u"2,25", value));
    SetFormatSettings(saved);
}

} // namespace
