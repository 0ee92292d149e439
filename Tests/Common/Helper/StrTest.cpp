#include "Common/Helper/Str.h"

#include "Common/Base/SysUtils.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Every test states the separators it formats with.
class StrHelperTest : public ::testing::Test
{
protected:
    void SetUp() override { SetFormatSettings(TFormatSettings::Russian()); }
    void TearDown() override { SetFormatSettings(FSaved); }

private:
    TFormatSettings FSaved = FormatSettings();
};

TEST_F(StrHelperTest, ProgramWideSettingsAreNumberFormatPrecision15TruncatingZeros)
{
    ASSERT_NE(GStrHelperSettings, nullptr);
    EXPECT_EQ(GStrHelperSettings->FloatFormat(), TFloatFormat::ffNumber);
    EXPECT_EQ(GStrHelperSettings->FloatPrecision(), 15);
    EXPECT_TRUE(GStrHelperSettings->IsTruncateZeros());
}

TEST_F(StrHelperTest, ShortFormsGroupAndTruncate)
{
    EXPECT_EQ(TStrHelper::ConvertFloatToStrD(1234.5, 3), QString::fromUtf16(u"1\u00A0234,5"));
    EXPECT_EQ(TStrHelper::ConvertFloatToStrD(2, 2), QStringLiteral("2"));
    EXPECT_EQ(TStrHelper::ConvertFloatToStrDH(1234.5, 3), QString::fromUtf16(u"1\u00A0234,5"));
    EXPECT_EQ(TStrHelper::ConvertFloatToStrDTZ(1234.5, 3, false), QString::fromUtf16(u"1\u00A0234,500"));
    EXPECT_EQ(TStrHelper::ConvertFloatToStrD(NaN, 2), QString());
}

TEST_F(StrHelperTest, PointSettingsGiveTheSameTextWithAPoint)
{
    SetFormatSettings({u'.', u' '});
    EXPECT_EQ(TStrHelper::ConvertFloatToStrD(1234.5, 3), QStringLiteral("1 234.5"));
}

struct TTruncateCase
{
    std::string Name;
    double Value;
    TFloatFormat Format;
    int32_t Digits;
    std::u16string Expected;
};

class TruncateZerosTest : public StrHelperTest, public ::testing::WithParamInterface<TTruncateCase>
{
};

TEST_P(TruncateZerosTest, RemovesOnlyTheFractionsTrailingZeros)
{
    const TTruncateCase& c = GetParam();
    EXPECT_EQ(TStrHelper::ConvertFloatToStr(c.Value, c.Format, 15, c.Digits, true),
              QString::fromStdU16String(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TruncateZerosTest,
    ::testing::Values(TTruncateCase{"SomeZeros", 12.5, TFloatFormat::ffFixed, 3, u"12,5"},
                      TTruncateCase{"AllZeros", 3, TFloatFormat::ffFixed, 3, u"3"},
                      TTruncateCase{"NoSeparator", 100, TFloatFormat::ffFixed, 0, u"100"},
                      TTruncateCase{"IntegerZerosStay", 1000, TFloatFormat::ffNumber, 2, u"1\u00A0000"},
                      TTruncateCase{"ExponentKept", 1.5e20, TFloatFormat::ffNumber, 2, u"1,5E20"},
                      TTruncateCase{"ExponentWithoutFraction", 1e20, TFloatFormat::ffFixed, 2, u"1E20"},
                      TTruncateCase{"ExponentFormat", 1.5, TFloatFormat::ffExponent, 2, u"1,5E+00"},
                      TTruncateCase{"WholeMantissaExponent", 2, TFloatFormat::ffExponent, 2, u"2E+00"},
                      TTruncateCase{"NegativeExponentZeros", 1e-20, TFloatFormat::ffExponent, 3, u"1E-020"}),
    [](const auto& info) { return info.param.Name; });

TEST_F(StrHelperTest, ShortFormRaisesWithoutProgramWideSettings)
{
    TStrHelperSettings* const saved = GStrHelperSettings;
    GStrHelperSettings = nullptr;
    try {
        TStrHelper::ConvertFloatToStrD(1, 2);
        ADD_FAILURE() << "no exception";
    } catch (const EInvalidPointer& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TStrHelper.ConvertFloatToStrD: FSettings"));
    }
    // The unchecked form still works, with the initial values.
    EXPECT_EQ(TStrHelper::ConvertFloatToStrDH(1234.5, 3), QString::fromUtf16(u"1\u00A0234,5"));
    GStrHelperSettings = saved;
}

TEST_F(StrHelperTest, ShortFormsFollowTheProgramWideSettings)
{
    TStrHelperSettings& settings = *GStrHelperSettings;
    const TStrHelperSettings saved = settings;
    settings.SetFloatFormat(TFloatFormat::ffFixed);
    settings.SetFloatPrecision(4);
    settings.SetIsTruncateZeros(false);
    EXPECT_EQ(TStrHelper::ConvertFloatToStrD(1234.56, 2), QStringLiteral("1235,00"));
    EXPECT_EQ(TStrHelper::ConvertFloatToStrDTZ(1234.56, 2, true), QStringLiteral("1235"));
    settings = saved;
}

} // namespace
