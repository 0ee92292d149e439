// The texts of DXF drawings: code pages, escapes and formatting codes.
#include "Family/TaluvoSaverLoader/Unit_DxfText.h"

#include <gtest/gtest.h>

namespace {

struct TDecoding
{
    const char* Name;
    const char* Version;
    const char* CodePage;
    std::string Bytes;
    const char16_t* Expected;
};

class DxfTextDecoderTest : public testing::TestWithParam<TDecoding>
{
};

TEST_P(DxfTextDecoderTest, ReadsTheBytesInTheDrawingsCodePage)
{
    TDxfTextDecoder decoder(GetParam().Version, GetParam().CodePage);
    EXPECT_EQ(decoder.Decode(GetParam().Bytes), QString::fromUtf16(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, DxfTextDecoderTest,
    testing::Values(TDecoding{"CodePage1251", "AC1015", "ANSI_1251", "\xC3\xEB\xE8\xED\xE0", u"Глина"},
                    TDecoding{"CodePage1252", "AC1015", "ansi_1252", "caf\xE9", u"café"},
                    TDecoding{"Utf8FromAutoCad2007On", "AC1021", "ANSI_1251",
                              "\xD0\x93\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0", u"Глина"},
                    TDecoding{"Utf8WithoutHeader", "", "", "\xD0\x93\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB0", u"Глина"},
                    TDecoding{"Code1251WithoutHeader", "", "", "\xC3\xEB\xE8\xED\xE0", u"Глина"},
                    TDecoding{"EscapesStayForTheTextKind", "AC1015", "ANSI_1251", "\\U+0411", u"\\U+0411"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TPlainText
{
    const char* Name;
    const char16_t* Text;
    const char16_t* Expected;
};

class SingleLineTextTest : public testing::TestWithParam<TPlainText>
{
};

TEST_P(SingleLineTextTest, ResolvesTheSpecialCodes)
{
    EXPECT_EQ(PlainSingleLineText(QString::fromUtf16(GetParam().Text)), QString::fromUtf16(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(Codes, SingleLineTextTest,
                         testing::Values(TPlainText{"Degree", u"30%%d", u"30°"},
                                         TPlainText{"PlusMinusUpperCase", u"%%P0.000", u"±0.000"},
                                         TPlainText{"Diameter", u"%%c12", u"⌀12"},
                                         TPlainText{"Percent", u"5%%%", u"5%"},
                                         TPlainText{"LineSwitchesDropped", u"%%uОсь%%u А", u"Ось А"},
                                         TPlainText{"CharacterNumber", u"%%177", u"±"},
                                         TPlainText{"UnicodeEscape", u"Б\\U+0411\\u+0431", u"ББб"},
                                         TPlainText{"SurrogateEscape", u"\\U+D800", u"\uFFFD"},
                                         TPlainText{"UnfinishedCodesStay", u"50% %% \\U+04", u"50% %% \\U+04"}),
                         [](const auto& info) { return std::string(info.param.Name); });

class MultiLineTextTest : public testing::TestWithParam<TPlainText>
{
};

TEST_P(MultiLineTextTest, DropsTheFormatting)
{
    EXPECT_EQ(PlainMultiLineText(QString::fromUtf16(GetParam().Text)), QString::fromUtf16(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, MultiLineTextTest,
    testing::Values(TPlainText{"Paragraphs", u"Первая\\PВторая", u"Первая\nВторая"},
                    TPlainText{"FontAndGroups", u"{\\fArial|b1|i0|c204|p34;Ось} {\\H2.5x;А}", u"Ось А"},
                    TPlainText{"Settings", u"\\A1;\\W0.8;\\Q15;\\T1.1;\\C1;\\c255;\\pxi-3,l3;Текст", u"Текст"},
                    TPlainText{"Switches", u"\\LПод\\l\\OНад\\o\\KЗачёркнуто\\k", u"ПодНадЗачёркнуто"},
                    TPlainText{"Stacked", u"1\\S1^2; и \\S3/4;", u"11/2 и 3/4"},
                    TPlainText{"EscapedCharacters", u"\\\\ \\{ \\} a\\~b", u"\\ { } a b"},
                    TPlainText{"UnicodeEscape", u"\\U+0416", u"Ж"},
                    TPlainText{"TrailingBackslash", u"конец\\", u"конец\\"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
