/*
 * Tests the coloured scheme, the field settings and the colour range list. The scheme turns
 * weighted stops into segments over [0, 1], where weights widen segments, and ColorByValue
 * interpolates between stop colours and clamps values outside [0, 1]. Other tests cover the
 * settings defaults and Assign, querying the scheme through its coloured interface, and the text
 * and validity of colour ranges under temporarily replaced format settings.
 */
#include "Common/Base/FormatSettings.h"
#include "Common/Graphics/Field2D/ColorRange.h"
#include "Common/Graphics/Field2D/ColorScheme/Colored.h"
#include "Common/Graphics/Field2D/Settings.h"
#include "Common/Unit_CommonExceptions.h"

#include "Field2DTestSupport.h"

#include <gtest/gtest.h>

namespace {
// Blue, cyan, yellow, red in ARGB and the same stops in ABGR.
constexpr uint32_t StopsARGB[] = {0x000000FF, 0x0000FFFF, 0x00FFFF00, 0x00FF0000};
constexpr uint32_t StopsABGR[] = {0x00FF0000, 0x00FFFF00, 0x0000FFFF, 0x000000FF};

// The stop count is taken from abgr, so weights needs at least as many entries.
TRef<TField2DColorScheme_Colored> MakeScheme(std::span<const uint32_t> abgr, std::span<const double> weights)
{
    TRef<TField2DColorScheme_Colored> scheme = MakeCounted<TField2DColorScheme_Colored>();
    scheme->SetColorData_ABGR(abgr.data(), weights.data(), static_cast<int32_t>(abgr.size()));
    return scheme;
}

TEST(Field2DSettings, StartWithIsolinesTenRangesAndExactStepsAndAssignCopiesAllThree)
{
    TRef<TField2DSettings> settings = MakeCounted<TField2DSettings>();
    // A new settings object starts with isolines, 10 ranges and exact equal division.
    EXPECT_EQ(settings->GetCalculationType(), TF2DCalculationType::f2dctIsolines);
    EXPECT_EQ(settings->GetRangeCount(), 10);
    EXPECT_FALSE(settings->GetIsEqualSteps());

    TRef<TField2DSettings> source = MakeCounted<TField2DSettings>();
    source->SetCalculationType(TF2DCalculationType::f2dctWholeTriangle);
    source->SetRangeCount(4);
    source->SetIsEqualSteps(true);
    // Assign copies the type, the count and the step mode from the source.
    settings->Assign(source.get());
    EXPECT_EQ(settings->GetCalculationType(), TF2DCalculationType::f2dctWholeTriangle);
    EXPECT_EQ(settings->GetRangeCount(), 4);
    EXPECT_TRUE(settings->GetIsEqualSteps());
}

TEST(Field2DColorScheme, ArgbStopsWithEqualWeightsGiveEqualSegmentsInAbgr)
{
    TRef<TField2DColorScheme_Colored> scheme = MakeCounted<TField2DColorScheme_Colored>();
    const double weights[] = {1, 1, 1, 1};
    // The stops are given in ARGB but stored in ABGR, so each segment's colours must equal the
    // ABGR table. Four equal weights give three segments of 1/3.
    scheme->SetColorData_ARGB(StopsARGB, weights, 4);
    const std::vector<TCSColorRec>& recs = scheme->GetRecs();
    ASSERT_EQ(recs.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(recs[i].Value1, i / 3.0, 1e-15);
        EXPECT_NEAR(recs[i].Value2, (i + 1) / 3.0, 1e-15);
        EXPECT_EQ(recs[i].Color1, StopsABGR[i]);
        EXPECT_EQ(recs[i].Color2, StopsABGR[i + 1]);
    }
    EXPECT_EQ(scheme->ColorByValue(0), StopsABGR[0]);
    EXPECT_EQ(scheme->ColorByValue(1.0 / 3), StopsABGR[1]) << "a shared bound takes the earlier segment's end";
    EXPECT_EQ(scheme->ColorByValue(1), StopsABGR[3]);
}

struct TWeightCase
{
    const char* Name;
    std::vector<double> Weights;
    double Split;
};

inline void PrintTo(const TWeightCase& c, std::ostream* os) { *os << c.Name; }

class SchemeWeights : public testing::TestWithParam<TWeightCase>
{
};

// A segment's width is proportional to the summed weights of its two stops. {1, 2, 1} gives 3 and
// 3, so the split is at 0.5, and {1, 1, 2} gives 2 and 3, so the split is at 2/5 = 0.4.
TEST_P(SchemeWeights, WidenBothSegmentsOfTheirStop)
{
    const uint32_t colors[] = {1, 2, 3};
    TRef<TField2DColorScheme_Colored> scheme = MakeScheme(colors, GetParam().Weights);
    ASSERT_EQ(scheme->GetRecs().size(), 2u);
    EXPECT_DOUBLE_EQ(scheme->GetRecs()[0].Value2, GetParam().Split);
    EXPECT_DOUBLE_EQ(scheme->GetRecs()[1].Value1, GetParam().Split);
    EXPECT_DOUBLE_EQ(scheme->GetRecs()[1].Value2, 1);
}

INSTANTIATE_TEST_SUITE_P(Field2D, SchemeWeights,
                         testing::Values(TWeightCase{"HeavyMiddle", {1, 2, 1}, 0.5},
                                         TWeightCase{"HeavyLast", {1, 1, 2}, 0.4}),
                         [](const testing::TestParamInfo<TWeightCase>& info) { return std::string(info.param.Name); });

TEST(Field2DColorScheme, ClampsOutsideValuesAndTruncatesEveryChannelAlphaToo)
{
    const uint32_t colors[] = {0x00000000, 0xFFFFFFFF};
    const double weights[] = {1, 1};
    TRef<TField2DColorScheme_Colored> scheme = MakeScheme(colors, weights);
    // Each of the four bytes, the alpha byte included, is interpolated on its own, so 0x00 to 0xFF
    // at 0.5 gives 0x7F in every byte.
    EXPECT_EQ(scheme->ColorByValue(0.5), 0x7F7F7F7Fu) << "255 * 0.5 truncates to 127";
    // Values below 0 or above 1 are clamped to the end colours.
    EXPECT_EQ(scheme->ColorByValue(-0.3), scheme->ColorByValue(0));
    EXPECT_EQ(scheme->ColorByValue(1.7), scheme->ColorByValue(1));
}

TEST(Field2DColorScheme, OneStopColoursEverything)
{
    const uint32_t colors[] = {0x12345678};
    const double weights[] = {3};
    // With one stop its weight does not matter, and every value gets that one colour.
    TRef<TField2DColorScheme_Colored> scheme = MakeScheme(colors, weights);
    EXPECT_EQ(scheme->ColorByValue(0), 0x12345678u);
    EXPECT_EQ(scheme->ColorByValue(0.77), 0x12345678u);
}

TEST(Field2DColorScheme, ValueWithoutNumberIsGreyAndSchemeWithoutStopsRaises)
{
    const double weights[] = {1, 1, 1, 1};
    TRef<TField2DColorScheme_Colored> scheme = MakeScheme(StopsABGR, weights);
    EXPECT_EQ(scheme->ColorByValue(NaN), Field2DNoValueColor);

    TRef<TField2DColorScheme_Colored> empty = MakeCounted<TField2DColorScheme_Colored>();
    // A coloured scheme without stops raises ECEInvalidValue, while the base scheme raises
    // EAbstractError.
    EXPECT_THROW(empty->ColorByValue(0.5), ECEInvalidValue);
    TRef<TField2DColorScheme> base = MakeCounted<TField2DColorScheme>();
    EXPECT_THROW(base->ColorByValue(0.5), EAbstractError);
}

TEST(Field2DColorScheme, IsQueriedAsItsColouredInterface)
{
    TRef<IField2DColorScheme> scheme(
        static_cast<IField2DColorScheme*>(MakeCounted<TField2DColorScheme_Colored>().get()));
    TRef<IField2DColorScheme_Colored> colored;
    // Supports fills colored when the object has that interface; the data set through it is then
    // what scheme reports.
    ASSERT_TRUE(Supports(scheme, colored));
    const double weights[] = {1, 1, 1, 1};
    colored->SetColorData_ARGB(StopsARGB, weights, 4);
    EXPECT_EQ(scheme->ColorByValue(1), StopsABGR[3]);
}

// Sets the deliverable's format settings for one test.
class FormatSettingsScope
{
public:
    // FSaved is filled in the member initialiser, before the new settings take effect, and the
    // destructor restores it even when a test fails.
    explicit FormatSettingsScope(const TFormatSettings& settings) : FSaved(FormatSettings())
    {
        SetFormatSettings(settings);
    }
    ~FormatSettingsScope() { SetFormatSettings(FSaved); }

private:
    TFormatSettings FSaved;
};

TEST(Field2DColorRange, TextsShowBoundsWithTwoDecimalsAndTheColourInHex)
{
    const FormatSettingsScope point(TFormatSettings::Invariant());
    TRef<TField2DColorRangeList> ranges = MakeCounted<TField2DColorRangeList>();
    // An empty list prints as {}; items are joined with "| " inside the braces.
    EXPECT_EQ(ranges->AsText(), QStringLiteral("{}"));
    ranges->AddNew(1.5, 2.25, 0x00FF00FF);
    EXPECT_EQ(ranges->GetItem(0)->AsText(), QStringLiteral("(Min=1.50; Max=2.25; Color=00FF00FF)"));
    ranges->AddNew(2.25, 3, 0xABCDEF01);
    EXPECT_EQ(ranges->AsText(), QStringLiteral("{(Min=1.50; Max=2.25; Color=00FF00FF)| "
                                               "(Min=2.25; Max=3.00; Color=ABCDEF01)}"));
}

TEST(Field2DColorRange, TextsUseTheDecimalSeparatorInForce)
{
    const FormatSettingsScope comma(TFormatSettings::Russian());
    // -0.125 shows as -0,13, so two-decimal formatting takes halves away from zero here, with the
    // comma as separator.
    EXPECT_EQ(MakeCounted<TField2DColorRange>(-0.125, 1234.5, 0)->AsText(),
              QStringLiteral("(Min=-0,13; Max=1234,50; Color=00000000)"));
}

TEST(Field2DColorRange, ListIsValidWhenNotEmptyAndEveryBoundIsSet)
{
    TRef<TField2DColorRangeList> ranges = MakeCounted<TField2DColorRangeList>();
    // An empty list is invalid; bounds in reverse order are accepted, but a NaN bound makes the
    // list invalid.
    EXPECT_FALSE(ranges->IsValid());
    ranges->AddNew(5, 1, 0); // order is not checked
    EXPECT_TRUE(ranges->IsValid());
    ranges->AddNew(1, NaN, 0);
    EXPECT_FALSE(ranges->IsValid());
}

TEST(Field2DColorRange, CreateNewDoesNotAddAndCloneSharesTheRanges)
{
    TRef<TField2DColorRangeList> ranges = MakeCounted<TField2DColorRangeList>();
    // CreateNew makes a range without adding it, and CreateNewEmpty starts with Value2 equal to 0.
    TRef<IField2DColorRange> loose = ranges->CreateNew(1, 2, 3);
    EXPECT_EQ(ranges->GetCount(), 0);
    EXPECT_EQ(ranges->CreateNewEmpty()->GetValue2(), 0);
    ranges->AddNew(0, 1, 7);
    ranges->Add(loose);
    // Clone makes a new list that holds the same range objects, so the clone's item 1 is loose
    // itself, and a colour set through loose shows in the original.
    TRef<IField2DColorRangeList> clone = ranges->Clone();
    ASSERT_EQ(clone->GetCount(), 2);
    // Both lists are compared through the same interface before the cast to void*, so only their
    // object addresses differ.
    EXPECT_NE(static_cast<void*>(clone.get()), static_cast<void*>(static_cast<IField2DColorRangeList*>(ranges.get())));
    EXPECT_EQ(clone->GetItem(1), loose);
    loose->SetColor(9);
    EXPECT_EQ(ranges->GetItem(1)->GetColor(), 9u);
}
} // namespace
