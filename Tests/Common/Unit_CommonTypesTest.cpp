#include "Common/Unit_CommonTypes.h"

#include "Common/Base/FormatSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TArrIntCase
{
    std::string Name;
    std::u16string Text;
    TArrInt Expected;
    int32_t MaxRange = KMaxArrIntRange;
};

class StrToArrIntTest : public ::testing::TestWithParam<TArrIntCase>
{
};

TEST_P(StrToArrIntTest, ExpandsLists)
{
    const TArrIntCase& c = GetParam();
    EXPECT_EQ(StrToArrInt(QString::fromStdU16String(c.Text), c.MaxRange), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrToArrIntTest,
                         ::testing::Values(TArrIntCase{"Empty", u"", {}}, TArrIntCase{"Letters", u"abc", {}},
                                           TArrIntCase{"RangeAndSingles", u"1-5;7;9", {1, 2, 3, 4, 5, 7, 9}},
                                           TArrIntCase{"KeepsOrderAndDuplicates", u"3,1 3", {3, 1, 3}},
                                           TArrIntCase{"SingleValueRange", u"2-2", {2}},
                                           TArrIntCase{"Descending", u"5-2", {}}, TArrIntCase{"LeadingDash", u"-4", {}},
                                           TArrIntCase{"TrailingDash", u"4-", {}},
                                           TArrIntCase{"TwoDashes", u"1-2-3", {}},
                                           TArrIntCase{"BadTokenSkipped", u"1;-;2", {1, 2}},
                                           TArrIntCase{"BeyondInteger", u"99999999999;4", {4}},
                                           TArrIntCase{"OtherCharactersSeparate", u"1a2\u00A03", {1, 2, 3}},
                                           TArrIntCase{"RangeAtBound", u"1-4", {1, 2, 3, 4}, 4},
                                           TArrIntCase{"RangeBeyondBound", u"1-5;8", {8}, 4},
                                           TArrIntCase{"HugeRangeRefused", u"1-2000000000;6", {6}},
                                           TArrIntCase{"FullIntegerRangeRefused", u"0-2147483647", {}}),
                         [](const auto& info) { return info.param.Name; });

TEST(StrToArrInt, DefaultBoundAllowsHundredThousandValues)
{
    const TArrInt values = StrToArrInt(u"1-100000");
    ASSERT_EQ(values.size(), 100000u);
    EXPECT_EQ(values.back(), 100000);
    EXPECT_TRUE(StrToArrInt(u"1-100001").empty());
}

TEST(ExtractNumericChars, KeepsDigitsMinusAndTheDecimalSeparatorInForce)
{
    const TFormatSettings saved = FormatSettings();
    SetFormatSettings(TFormatSettings::Russian());
    EXPECT_EQ(ExtractNumericChars(u"x-1\u00A0234,5.6 мм"), QStringLiteral("-1234,56"));
    SetFormatSettings({u'.', u','});
    EXPECT_EQ(ExtractNumericChars(u"x-1\u00A0234,5.6 мм"), QStringLiteral("-12345.6"));
    EXPECT_EQ(ExtractNumericChars(u""), QString());
    SetFormatSettings(saved);
}

} // namespace
