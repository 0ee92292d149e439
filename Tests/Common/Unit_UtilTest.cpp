#include "Common/Unit_Util.h"

#include "Common/Base/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The converters read the deliverable's settings in force: every test sets
// them, Russian unless it says otherwise.
class RussianSettings : public ::testing::Test
{
protected:
    void SetUp() override { SetFormatSettings(TFormatSettings::Russian()); }
    void TearDown() override { SetFormatSettings(FSaved); }

private:
    TFormatSettings FSaved = FormatSettings();
};

using DoubleStrConverter = RussianSettings;

TEST_F(DoubleStrConverter, DoubleToStrIsFixedWithPrecision8)
{
    EXPECT_EQ(TDoubleStrConverter::DoubleToStr(0.125, 2), QStringLiteral("0,13"));
    EXPECT_EQ(TDoubleStrConverter::DoubleToStr(1.23456789, 4), QStringLiteral("1,2346"));
    EXPECT_EQ(TDoubleStrConverter::DoubleToStr(123456789.5, 2), QStringLiteral("1,2345679E8"));
    EXPECT_EQ(TDoubleStrConverter::DoubleToStr(1234.5, 1), QStringLiteral("1234,5")); // no grouping
    EXPECT_EQ(TDoubleStrConverter::DoubleToStr(NaN, 2), QString());
    SetFormatSettings({u'.', QChar()});
    EXPECT_EQ(TDoubleStrConverter::DoubleToStr(1.23456789, 4), QStringLiteral("1.2346"));
}

TEST_F(DoubleStrConverter, TildaMarksRoundedText)
{
    EXPECT_EQ(TDoubleStrConverter::DoubleToStrTilda(0.1234, 3), QStringLiteral("~0,123"));
    EXPECT_EQ(TDoubleStrConverter::DoubleToStrTilda(0.125, 3), QStringLiteral("0,125"));
    EXPECT_EQ(TDoubleStrConverter::DoubleToStrTilda(-2.5, 0), QStringLiteral("~-3"));
    // More than 8 significant digits: marked although the decimals would show them.
    EXPECT_EQ(TDoubleStrConverter::DoubleToStrTilda(1.23456789, 8), QStringLiteral("~1,23456790"));
    EXPECT_EQ(TDoubleStrConverter::DoubleToStrTilda(NaN, 3), QString());
}

struct TReadCase
{
    std::string Name;
    std::u16string Text;
    bool Accepted;
    double Expected; // NaN: not set
};

class StrToDoubleTest : public RussianSettings, public ::testing::WithParamInterface<TReadCase>
{
};

TEST_P(StrToDoubleTest, ReadsTypedText)
{
    const TReadCase& c = GetParam();
    const QString text = QString::fromStdU16String(c.Text);
    double value = 123;
    EXPECT_EQ(TDoubleStrConverter::StrToDouble(text, value), c.Accepted);
    const double plain = TDoubleStrConverter::StrToDouble(text);
    const double withDefault = TDoubleStrConverter::StrToDoubleDef(text, 7);
    if (std::isnan(c.Expected)) {
        EXPECT_TRUE(std::isnan(value)) << value;
        EXPECT_TRUE(std::isnan(plain)) << plain;
        EXPECT_EQ(withDefault, 7);
    } else {
        EXPECT_EQ(value, c.Expected);
        EXPECT_EQ(plain, c.Expected);
        EXPECT_EQ(withDefault, c.Expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrToDoubleTest,
    ::testing::Values(TReadCase{"Empty", u"", true, NaN}, TReadCase{"BlanksOnly", u"  \u00A0", true, NaN},
                      TReadCase{"Number", u"-12,5", true, -12.5}, TReadCase{"Exponent", u"1,5e3", true, 1500},
                      TReadCase{"BlankGrouping", u"1 000", true, 1000},
                      TReadCase{"NoBreakSpaceGrouping", u"1\u00A0234\u00A0567,5", true, 1234567.5},
                      TReadCase{"NarrowNoBreakSpace", u"1\u202F000", true, 1000},
                      TReadCase{"BlanksAround", u" 42 ", true, 42}, TReadCase{"Letters", u"abc", false, NaN},
                      TReadCase{"OtherSeparator", u"1.5", false, NaN}, TReadCase{"Nan", u"nan", false, NaN},
                      TReadCase{"Inf", u"inf", false, NaN}, TReadCase{"Hex", u"0x1A", false, NaN},
                      TReadCase{"TwoSeparators", u"1,5,5", false, NaN}, TReadCase{"Tab", u"1\t000", false, NaN}),
    [](const auto& info) { return info.param.Name; });

TEST_F(DoubleStrConverter, DropsTheThousandSeparatorInForce)
{
    SetFormatSettings({u'.', u','});
    EXPECT_EQ(TDoubleStrConverter::StrToDouble(u"1,234.5"), 1234.5);
    // A separator that is also the decimal one is never dropped.
    SetFormatSettings({u',', u','});
    EXPECT_EQ(TDoubleStrConverter::StrToDouble(u"1,5"), 1.5);
}

// The converters and the formatting engine agree: every text DoubleToStr
// prints reads back.
TEST_F(DoubleStrConverter, PrintedTextReadsBack)
{
    for (const double value : {0.0, -1.5, 1234567.891, 1e-7, 98765432.1, 123456789012.0})
        EXPECT_FALSE(std::isnan(TDoubleStrConverter::StrToDouble(TDoubleStrConverter::DoubleToStr(value, 3)))) << value;
}

using ToFloats = RussianSettings;

TEST_F(ToFloats, ReadsTheNeededNumbers)
{
    double v[3] = {0, 0, 0};
    EXPECT_TRUE(TParser::ToFloats(u"10;20;30", 2, v));
    EXPECT_EQ(v[0], 10);
    EXPECT_EQ(v[1], 20);
    EXPECT_EQ(v[2], 0); // tokens after the needed ones are ignored
    EXPECT_TRUE(TParser::ToFloats(u"10; 20", 2, v));
    EXPECT_TRUE(TParser::ToFloats(u"   5;;6", 2, v));
    EXPECT_EQ(v[0], 5);
    EXPECT_EQ(v[1], 6);
    EXPECT_TRUE(TParser::ToFloats(u"12,5 -3", 2, v));
    EXPECT_EQ(v[0], 12.5);
    EXPECT_EQ(v[1], -3);
}

TEST_F(ToFloats, ReportsMissingOrBadNumbers)
{
    double v[2] = {1, 1};
    EXPECT_FALSE(TParser::ToFloats(u"10;", 2, v));
    EXPECT_EQ(v[0], 10);
    EXPECT_TRUE(std::isnan(v[1])); // the empty token at the end is stored as NaN
    v[1] = 1;
    EXPECT_FALSE(TParser::ToFloats(u"10", 2, v));
    EXPECT_EQ(v[1], 1); // s used up: nothing stored
    EXPECT_FALSE(TParser::ToFloats(u"x;5", 2, v));
    EXPECT_TRUE(std::isnan(v[0]));
    double shortArray[1] = {4};
    EXPECT_FALSE(TParser::ToFloats(u"1;2", 2, shortArray));
    EXPECT_EQ(shortArray[0], 4); // nothing read
}

struct TKeyCase
{
    std::string Name;
    std::u16string Before;
    uint16_t Key;
    std::u16string After;
    bool Result;
    bool Submit = false;
};

class KeyToStrTest : public RussianSettings, public ::testing::WithParamInterface<TKeyCase>
{
};

TEST_P(KeyToStrTest, EditsTheTypedText)
{
    const TKeyCase& c = GetParam();
    QString text = QString::fromStdU16String(c.Before);
    bool submit = !c.Submit;
    EXPECT_EQ(TKeyProcessing::KeyToStr(text, c.Key, submit), c.Result);
    EXPECT_EQ(text, QString::fromStdU16String(c.After));
    EXPECT_EQ(submit, c.Submit);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyToStrTest,
    ::testing::Values(TKeyCase{"Backspace", u"12", 8, u"1", true}, TKeyCase{"BackspaceOnEmpty", u"", 8, u"", true},
                      TKeyCase{"Enter", u"12", 13, u"12", true, true}, TKeyCase{"Esc", u"12", 27, u"", true},
                      TKeyCase{"Space", u"12", 32, u"12 ", true}, TKeyCase{"Digit", u"1", 55, u"17", true},
                      TKeyCase{"KeypadDigit", u"1", 96, u"10", true}, TKeyCase{"KeypadNine", u"", 105, u"9", true},
                      TKeyCase{"MinusAtStart", u"", 189, u"-", true},
                      TKeyCase{"KeypadMinusAfterSemicolon", u"1;", 109, u"1;-", true},
                      TKeyCase{"MinusAfterBlank", u"1 ", 189, u"1 -", true},
                      TKeyCase{"MinusAfterDigitIgnored", u"1", 189, u"1", true},
                      TKeyCase{"Period", u"1", 190, u"1,", true}, TKeyCase{"Comma", u"1", 188, u"1,", true},
                      TKeyCase{"KeypadDecimal", u"1", 110, u"1,", true}, TKeyCase{"Semicolon", u"1", 186, u"1;", true},
                      TKeyCase{"Letter", u"1", 65, u"1", false}, TKeyCase{"Tab", u"1", 9, u"1", false}),
    [](const auto& info) { return info.param.Name; });

TEST(ScreenTolerancer, ValuesAndBinderSetting)
{
    EXPECT_EQ(TScreenTolerancer::GeneralTolerance(), 7);
    EXPECT_EQ(TScreenTolerancer::MarkerTolerance(), 10);
    EXPECT_EQ(TScreenTolerancer::BinderTolerance(), 10);
    TScreenTolerancer::SetBinderTolerance(15);
    EXPECT_EQ(TScreenTolerancer::BinderTolerance(), 15);
    TScreenTolerancer::SetBinderTolerance(10);
}

TEST(MeasureTolerancer, DigitsFollowTheTolerance)
{
    EXPECT_EQ(TMeasureTolerancer::Tolerance(), 0.01);
    EXPECT_EQ(TMeasureTolerancer::Digits(), TMeasureTolerancer::DigitsOf(0.01));
    EXPECT_EQ(TMeasureTolerancer::Digits(), 2);
    const std::vector<std::pair<double, int32_t>> cases{{0.001, 3}, {0.05, 2}, {0.5, 1},   {1, 0},
                                                        {10, 0},    {0, 0},    {-0.01, 0}, {NaN, 0}};
    for (const auto& [tolerance, digits] : cases)
        EXPECT_EQ(TMeasureTolerancer::DigitsOf(tolerance), digits) << tolerance;
    double power = 1;
    for (int32_t n = 1; n <= 15; ++n) {
        power /= 10;
        EXPECT_EQ(TMeasureTolerancer::DigitsOf(power), n) << power;
    }
    TMeasureTolerancer::SetTolerance(0.001);
    EXPECT_EQ(TMeasureTolerancer::Tolerance(), 0.001);
    EXPECT_EQ(TMeasureTolerancer::Digits(), 3);
    TMeasureTolerancer::SetTolerance(0.01);
}

TEST(GeomTransforms, TranslateScaleRotate)
{
    double x = 1, y = 0;
    TGeomTransforms::Rotate(0, 0, std::numbers::pi / 2, x, y);
    EXPECT_NEAR(x, 0, 1e-15);
    EXPECT_NEAR(y, 1, 1e-15);
    x = 3, y = 4;
    TGeomTransforms::Rotate(3, 4, 1.2, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    x = 2, y = 1; // about (1, 1) by 90 degrees: (1, 2)
    TGeomTransforms::RotateSinCos(1, 1, 1, 0, x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    x = 2.5, y = -1;
    TGeomTransforms::Scale(7, 7, 1, 1, x, y);
    TGeomTransforms::Translate(0, 0, x, y);
    EXPECT_EQ(x, 2.5);
    EXPECT_EQ(y, -1);
    TGeomTransforms::Scale(1, 2, 0, 3, x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, -7);
    TGeomTransforms::Translate(1, -2, x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, -9);
}

TEST(GeomTransforms, AffineMapFromUnitTriangle)
{
    double m[6] = {};
    ASSERT_TRUE(TGeomTransforms::CalcTransMatrCoeffs(0, 0, 1, 0, 0, 1, 10, 20, 13, 21, 9, 25, m[0], m[1], m[2], m[3],
                                                     m[4], m[5]));
    EXPECT_DOUBLE_EQ(m[2], 10); // m13 = xN1
    EXPECT_DOUBLE_EQ(m[0], 3);  // m11 = xN2 - xN1
    EXPECT_DOUBLE_EQ(m[1], -1); // m12 = xN3 - xN1
    EXPECT_DOUBLE_EQ(m[5], 20);
    EXPECT_DOUBLE_EQ(m[3], 1);
    EXPECT_DOUBLE_EQ(m[4], 5);
}

TEST(GeomTransforms, AffineMapSendsGeneralPointsOntoTargets)
{
    const double src[3][2] = {{2, 1}, {5, -3}, {-4, 6.5}};
    const double dst[3][2] = {{7, 0.5}, {-1, 2}, {3, 3}};
    double m11 = 0, m12 = 0, m13 = 0, m21 = 0, m22 = 0, m23 = 0;
    ASSERT_TRUE(TGeomTransforms::CalcTransMatrCoeffs(src[0][0], src[0][1], src[1][0], src[1][1], src[2][0], src[2][1],
                                                     dst[0][0], dst[0][1], dst[1][0], dst[1][1], dst[2][0], dst[2][1],
                                                     m11, m12, m13, m21, m22, m23));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(m11 * src[i][0] + m12 * src[i][1] + m13, dst[i][0], 1e-12) << i;
        EXPECT_NEAR(m21 * src[i][0] + m22 * src[i][1] + m23, dst[i][1], 1e-12) << i;
    }
}

TEST(GeomTransforms, CollinearSourcePointsLeaveCoefficients)
{
    double m[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(
        TGeomTransforms::CalcTransMatrCoeffs(0, 0, 1, 1, 2, 2, 0, 0, 1, 0, 0, 1, m[0], m[1], m[2], m[3], m[4], m[5]));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m[i], i + 1);
}

TEST(ShiftConverter, MaskOfModifiersOnly)
{
    using enum TShiftStateItem;
    EXPECT_EQ(TShiftConverter::FillShiftState({ssCtrl, ssShift}), 3);
    EXPECT_EQ(TShiftConverter::FillShiftState({ssAlt}), 4);
    EXPECT_EQ(TShiftConverter::FillShiftState({ssLeft, ssRight, ssMiddle, ssDouble}), 0);
    EXPECT_EQ(TShiftConverter::FillShiftState({ssCtrl, ssAlt, ssLeft}), 5);
    EXPECT_TRUE(TShiftConverter::IsCntrl(5));
    EXPECT_FALSE(TShiftConverter::IsShift(5));
    EXPECT_TRUE(TShiftConverter::IsShift(2));
}

TEST(RemoveThousandSeparators, DropsBlanksAndTheSeparatorInForce)
{
    const TFormatSettings saved = FormatSettings();
    SetFormatSettings({u'.', u'\''});
    EXPECT_EQ(RemoveThousandSeparators(u"1'234 567\u00A0890\u202F1.5"), "12345678901.5");
    SetFormatSettings(saved);
}

} // namespace
