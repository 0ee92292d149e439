/*
 * Tests the 2D field calculator, which turns triangle or pile values into a list of colour ranges
 * and into coloured output for drawing. A fixture builds a four-stop colour scheme and a
 * calculator over shared settings. Each test sets the range count, the step mode, the calculation
 * type or the per-field limits, then calls Calc or CalcPile. Colours are compared with the
 * scheme's ColorByValue at positions between 0 and 1. Parameterised suites cover range building,
 * RoundToDigits, GetMinMax, and a prepared TRangeLookup that must agree with the plain
 * GetRangeIndexOfValue. A seeded random test checks isoline colouring.
 */
#include "Common/Graphics/Field2D/Calculator.h"
#include "Common/Graphics/Field2D/ColorData.h"
#include "Common/Graphics/Field2D/ColorScheme/Colored.h"
#include "Common/Graphics/Field2D/Data.h"
#include "Common/Graphics/Field2D/Settings.h"
#include "Common/Unit_CommonExceptions.h"

#include "Field2DTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {
// These stops are given in ARGB order and with equal weights, so the scheme splits [0, 1] into
// three equal segments.
constexpr uint32_t DefaultStops[] = {0x000000FF, 0x0000FFFF, 0x00FFFF00, 0x00FF0000};
constexpr double DefaultWeights[] = {1, 1, 1, 1};

// A triangle field whose triangle t takes values 3t..3t+2; the corners are
// laid out along X so that no two triangles overlap.
TRef<IField2DData> MakeField(const std::vector<double>& values, double muCoef = 1)
{
    // Triangle t has corners (2t,0), (2t+1,0) and (2t,1), so its area is 0.5 and its X span is
    // [2t, 2t+1]. Dividing a point's X by 2 and truncating therefore gives its triangle, which the
    // isoline test relies on.
    std::vector<TLPoint> points;
    for (size_t t = 0; t < values.size() / 3; ++t) {
        const double x = 2.0 * static_cast<double>(t);
        points.insert(points.end(), {{x, 0}, {x + 1, 0}, {x, 1}});
    }
    // Only whole triples count, so any values beyond the last multiple of three are ignored. The
    // field's values are scaled by muCoef.
    return MakeCounted<TField2DData>(QStringLiteral("Осадка"), QStringLiteral("мм"), muCoef, points.data(),
                                     values.data(), static_cast<int32_t>(values.size() / 3));
}

class Field2DCalculatorTest : public testing::Test
{
protected:
    Field2DCalculatorTest()
    {
        TRef<TField2DColorScheme_Colored> colored = MakeCounted<TField2DColorScheme_Colored>();
        colored->SetColorData_ARGB(DefaultStops, DefaultWeights, 4);
        // Scheme refers to the same object the calculator gets, so Scheme->ColorByValue in the
        // tests gives the very colours the calculator assigns.
        Scheme = TRef<IField2DColorScheme>(static_cast<IField2DColorScheme_Colored*>(colored.get()));
        // The calculator keeps Settings, and the tests change Settings after construction and
        // expect Calc to see those changes.
        Calculator = MakeCounted<TField2DCalculator>(Settings, Scheme);
    }

    // Runs Calc with the fixture's per-field settings and keeps only the range records, discarding
    // the coloured output.
    std::vector<TColorRangeRec> RangesOf(const std::vector<double>& values)
    {
        TRef<IField2DColorData> output;
        TRef<IField2DColorRangeList> ranges;
        Calculator->Calc(MakeField(values).get(), FieldSettings.get(), output, ranges);
        return ColorRangeRecsOf(ranges.get());
    }

    TRef<TField2DSettings> Settings = MakeCounted<TField2DSettings>();
    TRef<TFakeOneFieldSettings> FieldSettings = MakeCounted<TFakeOneFieldSettings>();
    TRef<IField2DColorScheme> Scheme;
    TRef<TField2DCalculator> Calculator;
};

struct TRangeCase
{
    const char* Name;
    std::vector<double> Values;
    // Number of main ranges asked of the calculator.
    int32_t RangeCount;
    // True asks for nice round steps, false for an exact equal division of the span.
    bool IsEqualSteps;
    // Empty means no rounding of the bounds to shown decimals.
    std::optional<int32_t> Digits;
    double UserMin; // NaN: the lower limit is not in use
    double UserMax;
    std::vector<double> Bounds;    // Value1 of every range, then Value2 of the last
    std::vector<double> Positions; // where on the scheme each range's colour lies
};

// Lets gtest print a case by its name instead of its bytes.
inline void PrintTo(const TRangeCase& c, std::ostream* os) { *os << c.Name; }

class ColourRanges : public Field2DCalculatorTest, public testing::WithParamInterface<TRangeCase>
{
};

TEST_P(ColourRanges, AreBuiltAsTheLegendShowsThem)
{
    const TRangeCase& c = GetParam();
    Settings->SetRangeCount(c.RangeCount);
    Settings->SetIsEqualSteps(c.IsEqualSteps);
    FieldSettings->Digits = c.Digits;
    // A NaN limit turns its use flag off; a later test covers the flag on with a NaN limit.
    FieldSettings->IsUseMin = !std::isnan(c.UserMin);
    FieldSettings->Min = c.UserMin;
    FieldSettings->IsUseMax = !std::isnan(c.UserMax);
    FieldSettings->Max = c.UserMax;

    const std::vector<TColorRangeRec> ranges = RangesOf(c.Values);

    // Bounds hold one more entry than there are ranges; the assertion stops the loop from indexing
    // past Bounds.
    ASSERT_EQ(ranges.size() + 1, c.Bounds.size());
    for (size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_NEAR(ranges[i].Value1, c.Bounds[i], 1e-12) << "range " << i;
        EXPECT_NEAR(ranges[i].Value2, c.Bounds[i + 1], 1e-12) << "range " << i;
        // Each range's colour must equal the scheme colour at the expected position, so extra
        // ranges below or above the limits show up as repeated positions 0 or 1.
        EXPECT_EQ(ranges[i].Color, Scheme->ColorByValue(c.Positions[i])) << "range " << i;
        if (i > 0) {
            // Adjacent ranges must share their bound exactly, not just within 1e-12.
            EXPECT_EQ(ranges[i].Value1, ranges[i - 1].Value2) << "ranges share their bound";
        }
    }
}

// Spreads count positions evenly over [0, 1]; for example 5 gives 0, 0.25, 0.5, 0.75 and 1, and 1
// gives just 0.
std::vector<double> Positions(int count)
{
    std::vector<double> positions;
    for (int i = 0; i < count; ++i)
        positions.push_back(count == 1 ? 0.0 : double(i) / (count - 1));
    return positions;
}

// Examples: with -7..12 and 5 nice ranges, the step is 5 and the start is -10. Rounding 0..0.1 in
// thirds to one decimal gives 0, 0, 0.1, 0.1, and the bounds that meet merge into one range. A
// user minimum of 5 on 0..10 adds 0..5 in the first colour, then five steps of 1. The limits 8 and
// 2 are swapped into 2..8, with extra ranges 0..2 and 8..10 in the end colours.
INSTANTIATE_TEST_SUITE_P(
    Field2D, ColourRanges,
    testing::Values(
        TRangeCase{"NiceStepsOfTen",
                   {0, 50, 100},
                   10,
                   true,
                   {},
                   NaN,
                   NaN,
                   {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
                   Positions(10)},
        TRangeCase{"NiceStepsTryFinerCandidatesFirst",
                   {0.3, 5, 9.7},
                   10,
                   true,
                   {},
                   NaN,
                   NaN,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                   Positions(10)},
        TRangeCase{"NiceStepsBelowZeroStartOneStepLower",
                   {-7, 0, 12},
                   5,
                   true,
                   {},
                   NaN,
                   NaN,
                   {-10, -5, 0, 5, 10, 15},
                   Positions(5)},
        TRangeCase{"NiceStepsOfATenthGiveTenRangesNotEleven",
                   {0, 0.5, 1},
                   10,
                   true,
                   {},
                   NaN,
                   NaN,
                   {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1},
                   Positions(10)},
        TRangeCase{
            "EqualStepsRoundedToShownDecimals", {0, 0.5, 1}, 3, false, 1, NaN, NaN, {0, 0.3, 0.7, 1}, Positions(3)},
        TRangeCase{"RoundedBoundsThatMeetMerge", {0, 0.05, 0.1}, 3, false, 1, NaN, NaN, {0, 0.1}, {0}},
        TRangeCase{"AllValuesEqualGiveOneRange", {5, 5, 5}, 10, false, 2, NaN, NaN, {5, 5}, {0}},
        TRangeCase{"UserLowerLimitAddsARangeBelowInTheFirstColour",
                   {0, 5, 10},
                   5,
                   false,
                   0,
                   5,
                   NaN,
                   {0, 5, 6, 7, 8, 9, 10},
                   {0, 0, 0.25, 0.5, 0.75, 1}},
        TRangeCase{"UserLimitsInTheWrongOrderAreExchanged",
                   {0, 5, 10},
                   3,
                   false,
                   {},
                   8,
                   2,
                   {0, 2, 4, 6, 8, 10},
                   {0, 0, 0.5, 1, 1}},
        TRangeCase{"RangeCountBelowTwoGivesOneMainRange", {0, 5, 10}, 0, false, {}, NaN, 6, {0, 6, 10}, {0, 0}},
        TRangeCase{"UnsetUserLimitIsIgnored", {0, 5, 10}, 2, false, {}, NaN, NaN, {0, 5, 10}, {0, 1}},
        TRangeCase{"RangesAreOnScaledValuesForNegativeStart",
                   {-1, 0, 3},
                   4,
                   false,
                   {},
                   NaN,
                   NaN,
                   {-1, 0, 1, 2, 3},
                   Positions(4)}),
    [](const testing::TestParamInfo<TRangeCase>& info) { return std::string(info.param.Name); });

// With IsUseMin set but Min left NaN, the lower end comes from the field's minimum 0, and no extra
// range appears below it.
TEST_F(Field2DCalculatorTest, UnsetUserLimitWithUseFlagFallsBackToTheField)
{
    FieldSettings->IsUseMin = true; // Min stays NaN
    Settings->SetRangeCount(2);
    const std::vector<TColorRangeRec> ranges = RangesOf({0, 5, 10});
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges.front().Value1, 0);
}

TEST_F(Field2DCalculatorTest, NiceStepsEndOnTheTopWithoutAnEmptyRange)
{
    // From 0 to 1 in 10 ranges, the nice step 0.1 ends exactly on 1, so there is no eleventh empty
    // range above the top.
    const TField2DCalculator::TNiceSteps steps = TField2DCalculator::CalcNiceSteps(10, 0, 1);
    EXPECT_EQ(steps.Count, 10);
    EXPECT_DOUBLE_EQ(steps.Step, 0.1);
    EXPECT_DOUBLE_EQ(steps.End, 1);
    // The top value takes the top colour, as the legend shows it.
    Settings->SetIsEqualSteps(true);
    Settings->SetCalculationType(TF2DCalculationType::f2dctTriangle);
    TRef<IField2DColorData> output;
    TRef<IField2DColorRangeList> ranges;
    // Calc accepts a null per-field settings pointer. Point 2 holds the top value 1 and must get
    // the top scheme colour.
    Calculator->Calc(MakeField({0, 0.5, 1}).get(), nullptr, output, ranges);
    EXPECT_EQ(output->GetColor(2), Scheme->ColorByValue(1));
}

struct TRoundCase
{
    const char* Name;
    double X;
    int32_t Digits;
    double Expected;
};

inline void PrintTo(const TRoundCase& c, std::ostream* os) { *os << c.Name; }

class RoundToDigits : public testing::TestWithParam<TRoundCase>
{
};

// A negative digit count rounds to tens, hundreds and so on: 1250 with -2 gives 1300. Halves go
// away from zero, so -2.5 gives -3.
TEST_P(RoundToDigits, RoundsHalfAwayFromZeroToTheNearestDouble)
{
    // The comparison is exact, so the result must be the double nearest the decimal, for example
    // 0.123457 and not a value a few ulps off.
    EXPECT_EQ(TField2DCalculator::RoundToDigits(GetParam().X, GetParam().Digits), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Field2D, RoundToDigits,
                         testing::Values(TRoundCase{"Third", 1.0 / 3, 1, 0.3}, TRoundCase{"TwoThirds", 2.0 / 3, 1, 0.7},
                                         TRoundCase{"HalfUp", 2.5, 0, 3}, TRoundCase{"HalfDownBelowZero", -2.5, 0, -3},
                                         TRoundCase{"Hundreds", 1250, -2, 1300},
                                         TRoundCase{"SmallNegative", -0.05, 1, -0.1},
                                         TRoundCase{"ManyDecimals", 0.123456789, 6, 0.123457}),
                         [](const testing::TestParamInfo<TRoundCase>& info) { return std::string(info.param.Name); });

TEST(Field2DColorLookup, TakesTheEndRangesBeyondAndTheLowerRangeAtASharedBound)
{
    // Each record is {Value1, Value2, Color}.
    const std::vector<TColorRangeRec> ranges = {{0, 3, 1}, {3, 6, 2}, {6, 9, 3}};
    // Values below the first range take its colour, values above the last take the last colour,
    // and a value exactly on a shared bound goes to the lower range. NaN gives the no-value
    // colour.
    EXPECT_EQ(TField2DCalculator::GetColorOfValue(ranges, -5), 1u);
    EXPECT_EQ(TField2DCalculator::GetColorOfValue(ranges, 3), 1u);
    EXPECT_EQ(TField2DCalculator::GetColorOfValue(ranges, 3 + 1e-9), 2u);
    EXPECT_EQ(TField2DCalculator::GetColorOfValue(ranges, 9), 3u);
    EXPECT_EQ(TField2DCalculator::GetColorOfValue(ranges, 50), 3u);
    EXPECT_EQ(TField2DCalculator::GetColorOfValue(ranges, NaN), Field2DNoValueColor);
    // An empty list raises ECEInvalidValue, and so does a value that falls into a gap.
    EXPECT_THROW(TField2DCalculator::GetColorOfValue({}, 1), ECEInvalidValue);
    // A value that falls into a gap of a list with gaps has no range.
    const std::vector<TColorRangeRec> gapped = {{0, 1, 1}, {2, 3, 2}};
    EXPECT_THROW(TField2DCalculator::GetColorOfValue(gapped, 1.5), ECEInvalidValue);
}

struct TMinMaxCase
{
    const char* Name;
    std::vector<double> Values;
    double MuCoef;
    double Min; // NaN: no value set
    double Max;
};

inline void PrintTo(const TMinMaxCase& c, std::ostream* os) { *os << c.Name; }

class MinMax : public testing::TestWithParam<TMinMaxCase>
{
};

// The span of the set values, scaled; of 0 and -0 the first one met.
TEST_P(MinMax, SpansTheSetValuesScaled)
{
    const TMinMaxCase& c = GetParam();
    const auto [min, max] =
        TField2DCalculator::GetMinMax(c.Values.data(), static_cast<int32_t>(c.Values.size()), c.MuCoef);
    // Min and max are checked the same way: NaN means no value was set. Signbit separates 0 from
    // -0, which EXPECT_EQ treats as equal.
    for (const auto& [got, expected] : {std::pair{min, c.Min}, std::pair{max, c.Max}}) {
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got));
            continue;
        }
        EXPECT_EQ(got, expected);
        EXPECT_EQ(std::signbit(got), std::signbit(expected));
    }
}

// Scaling is applied before the comparison and NaN entries are skipped. With coefficient -2, the
// values become -2, 4, -6, -10, -1 and -4, so the span is -10..4. With -1, the 0 entries become
// -0, so the minimum is -0. Infinities are kept as extremes.
INSTANTIATE_TEST_SUITE_P(
    Field2D, MinMax,
    testing::Values(TMinMaxCase{"NoValueSet", {NaN, NaN, NaN, NaN, NaN}, 1, NaN, NaN},
                    TMinMaxCase{"Empty", {}, 1, NaN, NaN},
                    TMinMaxCase{"OneValueAmongUnset", {NaN, NaN, NaN, NaN, NaN, 4}, 1, 4, 4},
                    TMinMaxCase{"ExtremesInTheLastFew", {3, 2, 4, 3, 2, 3, 1, 9}, 1, 1, 9},
                    TMinMaxCase{"ScaledByANegativeCoefficient", {1, -2, 3, NaN, 5, 0.5, 2}, -2, -10, 4},
                    TMinMaxCase{"ZeroMetFirstIsTheMinimum", {1, 2, 0, 3, -0.0, 4, 5}, 1, 0, 5},
                    TMinMaxCase{"MinusZeroMetFirstIsTheMinimum", {1, 2, -0.0, 3, 0, 4, 5}, 1, -0.0, 5},
                    TMinMaxCase{"ZeroScaledToMinusZero", {0, -1, -3, 0, -2}, -1, -0.0, 3},
                    TMinMaxCase{"Infinities", {INFINITY, 2, -INFINITY, NaN}, 1, -INFINITY, INFINITY}),
    [](const testing::TestParamInfo<TMinMaxCase>& info) { return std::string(info.param.Name); });

struct TLookupCase
{
    const char* Name;
    std::vector<TColorRangeRec> Ranges;
};

inline void PrintTo(const TLookupCase& c, std::ostream* os) { *os << c.Name; }

class RangeLookup : public testing::TestWithParam<TLookupCase>
{
};

// The prepared lookup gives what the plain one gives, for values on the
// bounds, inside and just outside their tolerance, between them and beyond.
TEST_P(RangeLookup, PlacesEveryValueAsThePlainLookup)
{
    const std::vector<TColorRangeRec>& ranges = GetParam().Ranges;
    // Special values such as NaN, infinities, signed zeros and huge magnitudes are probed
    // regardless of the list.
    std::vector<double> values = {NaN, -INFINITY, INFINITY, 0, -0.0, 1e300, -1e300};
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const TColorRangeRec& r : ranges)
        for (const double bound : {r.Value1, r.Value2}) {
            // The band is 1e-12 of the bound's magnitude and at least 1e-12, so bound 1e9 gets
            // 1e-3. The multiples k probe just inside (|k| < 1) and just outside (|k| > 1) that
            // band, as well as far beyond it.
            const double tolerance = std::max(std::fabs(bound), 1.0) * 1e-12;
            for (const double k : {0.0, 0.5, -0.5, 0.999, -0.999, 1.001, -1.001, 2.0, -2.0, 3.0, -3.0, 1e3, -1e3})
                values.push_back(bound + k * tolerance);
            // The adjacent doubles on either side of each bound.
            values.push_back(std::nextafter(bound, INFINITY));
            values.push_back(std::nextafter(bound, -INFINITY));
        }
    const double lo = ranges.front().Value1, hi = ranges.back().Value2;
    // Adds 2000 seeded random values spread from one unit below the first bound to one unit above
    // the last.
    for (int i = 0; i < 2000; ++i)
        values.push_back(lo - 1 + (hi - lo + 2) * unit(random));
    // The lookup is built once from the list, and each value is compared with the plain search in
    // both directions.
    const TRangeLookup lookup(ranges);
    for (const double value : values)
        for (const bool isForward : {true, false})
            EXPECT_EQ(lookup.IndexOf(value, isForward), GetRangeIndexOfValue(ranges, value, isForward))
                << value << (isForward ? " forward" : " backward");
}

// Besides regular lists, these cover lists with gaps, overlaps, descending bounds, an empty range,
// an infinite end and bounds closer than the band, where the two lookups must still agree.
INSTANTIATE_TEST_SUITE_P(
    Lists, RangeLookup,
    testing::Values(TLookupCase{"EvenSteps", {{0, 3, 1}, {3, 6, 2}, {6, 9, 3}}},
                    TLookupCase{"UnevenStepsBelowZero", {{-50, -7.5, 1}, {-7.5, -7, 2}, {-7, 0, 3}, {0, 0.1, 4}}},
                    TLookupCase{"LargeValues", {{1e9, 1e9 + 0.5, 1}, {1e9 + 0.5, 1e9 + 2, 2}}},
                    TLookupCase{"OneRange", {{2, 5, 1}}},
                    TLookupCase{"BoundsWithinTolerance",
                                {{1, 1 + 5e-13, 1}, {1 + 5e-13, 1 + 3e-12, 2}, {1 + 3e-12, 2, 3}}},
                    TLookupCase{"BoundsJustApart", {{0, 3e-12, 1}, {3e-12, 1, 2}}},
                    TLookupCase{"EmptyRange", {{0, 1, 1}, {1, 1, 2}, {1, 2, 3}}},
                    TLookupCase{"Gap", {{0, 1, 1}, {2, 3, 2}}}, TLookupCase{"Overlap", {{0, 2, 1}, {1, 3, 2}}},
                    TLookupCase{"Descending", {{3, 2, 1}, {2, 1, 2}}},
                    TLookupCase{"InfiniteEnd", {{0, 1, 1}, {1, INFINITY, 2}}}),
    [](const testing::TestParamInfo<TLookupCase>& info) { return std::string(info.param.Name); });

TEST(RangeLookup, EmptyListRaisesAsThePlainLookup)
{
    // Building over an empty span and then asking for an index must raise the same exception as
    // the plain lookup.
    EXPECT_THROW(TRangeLookup(std::span<const TColorRangeRec>()).IndexOf(1, true), ECEInvalidValue);
}

TEST_F(Field2DCalculatorTest, WholeTriangleTakesTheColourOfTheMeanAndTheLowerRangeAtABound)
{
    // In this mode one colour is taken from the mean of a triangle's corner values.
    Settings->SetCalculationType(TF2DCalculationType::f2dctWholeTriangle);
    Settings->SetRangeCount(3);
    TRef<IField2DColorData> output;
    TRef<IField2DColorRangeList> ranges;
    // Values 0, 0 and 9 have mean 3. The three ranges are 0..3, 3..6 and 6..9, so the mean lies on
    // the shared bound 3 and takes range 0, giving all three vertices range 0's colour.
    Calculator->Calc(MakeField({0, 0, 9}).get(), nullptr, output, ranges);
    ASSERT_EQ(output->GetTriangleCount(), 1);
    ASSERT_EQ(ranges->GetCount(), 3);
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(output->GetColor(k), ranges->GetItem(0)->GetColor());
    // This mode produces no isoline segments.
    EXPECT_EQ(output->GetLineCount(), 0);
}

TEST_F(Field2DCalculatorTest, PerVertexColoursEachPointByItsOwnScaledValue)
{
    Settings->SetCalculationType(TF2DCalculationType::f2dctTriangle);
    Settings->SetRangeCount(2);
    TRef<IField2DColorData> output;
    TRef<IField2DColorRangeList> ranges;
    // Values are scaled by 0.001 to 1, 2 and 3, so the two ranges are 1..2 and 2..3. Point 1
    // (value 2) lies on the shared bound and so takes the lower range's colour, position 0.
    Calculator->Calc(MakeField({1000, 2000, 3000}, 0.001).get(), nullptr, output, ranges);
    EXPECT_DOUBLE_EQ(ranges->GetItem(0)->GetValue1(), 1);
    EXPECT_DOUBLE_EQ(ranges->GetItem(1)->GetValue2(), 3);
    EXPECT_EQ(output->GetColor(0), Scheme->ColorByValue(0));
    EXPECT_EQ(output->GetColor(1), Scheme->ColorByValue(0));
    EXPECT_EQ(output->GetColor(2), Scheme->ColorByValue(1));
    // Title and measure unit pass from the source field to the output unchanged.
    EXPECT_EQ(output->GetTitle(), QStringLiteral("Осадка"));
    EXPECT_EQ(output->GetMeasureUnit(), QStringLiteral("мм"));
}

std::string CalculationTypeName(TF2DCalculationType type)
{
    // The array is indexed by the enum's value, so its order must follow the enum.
    static const char* const names[] = {"WholeTriangle", "Triangle", "Isolines"};
    return names[static_cast<int>(type)];
}

class NanTriangles : public Field2DCalculatorTest, public testing::WithParamInterface<TF2DCalculationType>
{
};

TEST_P(NanTriangles, AreLeftOutAndTheOthersKeepTheirOrder)
{
    Settings->SetCalculationType(GetParam());
    // With one range, each mode is expected to give exactly one output triangle per complete
    // source triangle, which keeps the counts comparable.
    Settings->SetRangeCount(1);
    TRef<IField2DColorData> output;
    TRef<IField2DColorRangeList> ranges;
    // Triangles 0 and 2 are whole; triangle 1 has a point without a value.
    Calculator->Calc(MakeField({1, 2, 3, 4, NaN, 6, 7, 8, 9}).get(), nullptr, output, ranges);
    // Triangle 1 is dropped, and triangle 2, whose first corner is at X = 4, moves into output
    // slot 1 (points 3..5).
    ASSERT_EQ(output->GetTriangleCount(), 2);
    EXPECT_EQ(output->GetPoint(0).X, 0);
    EXPECT_EQ(output->GetPoint(3).X, 4) << "triangle 2 follows triangle 0";
}

INSTANTIATE_TEST_SUITE_P(Field2D, NanTriangles,
                         testing::Values(TF2DCalculationType::f2dctWholeTriangle, TF2DCalculationType::f2dctTriangle,
                                         TF2DCalculationType::f2dctIsolines),
                         [](const testing::TestParamInfo<TF2DCalculationType>& info) {
                             return CalculationTypeName(info.param);
                         });

TEST_F(Field2DCalculatorTest, SourceWithoutTrianglesGivesNilOutputAndRanges)
{
    // Both outputs start non-null so that the test can see Calc reset them.
    TRef<IField2DColorData> output = MakeCounted<TField2DColorData>();
    TRef<IField2DColorRangeList> ranges = MakeCounted<TField2DColorRangeList>();
    Calculator->Calc(MakeField({}).get(), FieldSettings.get(), output, ranges);
    EXPECT_FALSE(output);
    EXPECT_FALSE(ranges);
    // A null source also leaves the output null.
    Calculator->Calc(nullptr, FieldSettings.get(), output, ranges);
    EXPECT_FALSE(output);
}

TEST_F(Field2DCalculatorTest, UnknownCalculationTypeRaisesAfterTheRangesAreBuilt)
{
    // 7 is outside the enum. The ranges are already filled when the exception is raised, but the
    // output stays null.
    Settings->SetCalculationType(static_cast<TF2DCalculationType>(7));
    TRef<IField2DColorData> output;
    TRef<IField2DColorRangeList> ranges;
    EXPECT_THROW(Calculator->Calc(MakeField({0, 1, 2}).get(), nullptr, output, ranges), ECEInvalidValue);
    EXPECT_TRUE(ranges);
    EXPECT_FALSE(output);
}

TEST_F(Field2DCalculatorTest, PilesKeepTheirOrderAndSizesAndAPileWithoutValueIsGrey)
{
    const TLPoint points[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const double diameters[] = {0.3, 0.4, 0.5, 0.6};
    const double sides[] = {0, 0.2, 0, 0.25};
    const double values[] = {10, NaN, 30, 20};
    // The arguments are title, unit, scale, points, diameters, square sides, values and count.
    TRef<IPileField2DData> piles = MakeCounted<TPileField2DData>(QStringLiteral("N"), QStringLiteral("кН"), 1.0, points,
                                                                 diameters, sides, values, 4);
    // Two ranges over 10..30 are 10..20 and 20..30, and the NaN value takes no part in the span.
    Settings->SetRangeCount(2);
    TRef<IPileField2DColorData> output;
    TRef<IField2DColorRangeList> ranges;
    Calculator->CalcPile(piles.get(), nullptr, output, ranges);

    // Every pile is kept, including the one without a value, with its place and sizes unchanged.
    ASSERT_EQ(output->GetPileCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(output->GetPoint(i).X, points[i].X);
        EXPECT_EQ(output->GetDiameter(i), diameters[i]);
        EXPECT_EQ(output->GetQuadSide(i), sides[i]);
    }
    EXPECT_EQ(output->GetColor(0), Scheme->ColorByValue(0));
    EXPECT_EQ(output->GetColor(1), Field2DNoValueColor);
    EXPECT_EQ(output->GetColor(2), Scheme->ColorByValue(1));
    EXPECT_EQ(output->GetColor(3), Scheme->ColorByValue(0)) << "20 lies on the shared bound: lower range";
    EXPECT_EQ(output->GetTitle(), QStringLiteral("N"));
}

TEST_F(Field2DCalculatorTest, PileFieldWithoutAnyValueColoursEveryPileGrey)
{
    const TLPoint points[] = {{0, 0}, {1, 0}};
    const double sizes[] = {0.3, 0.3};
    const double values[] = {NaN, NaN};
    TRef<IPileField2DData> piles =
        MakeCounted<TPileField2DData>(QString(), QString(), 1.0, points, sizes, sizes, values, 2);
    TRef<IPileField2DColorData> output;
    TRef<IField2DColorRangeList> ranges;
    // With no value at all, CalcPile must not throw; it still returns a range list, but that list
    // is not valid.
    ASSERT_NO_THROW(Calculator->CalcPile(piles.get(), FieldSettings.get(), output, ranges));
    EXPECT_EQ(output->GetColor(0), Field2DNoValueColor);
    EXPECT_EQ(output->GetColor(1), Field2DNoValueColor);
    EXPECT_FALSE(ranges->IsValid()) << "no value, so no valid legend";
}

// Random fields coloured with isolines: the pieces tile the triangles, each
// piece lies in the values of its colour and each segment on a range bound.
TEST_F(Field2DCalculatorTest, IsolineColouringOfRandomFieldsTilesTheFieldInBands)
{
    // Fixed seeds keep each trial reproducible.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 40; ++trial) {
        // Between 1 and 12 ranges per trial.
        Settings->SetRangeCount(1 + static_cast<int32_t>(unit(random) * 12));
        Settings->SetIsEqualSteps(unit(random) < 0.5);
        FieldSettings->IsUseMin = unit(random) < 0.3;
        // Min falls in 0..20 and Max in 40..80, so whenever both flags are set Min stays below
        // Max.
        FieldSettings->Min = unit(random) * 20;
        FieldSettings->IsUseMax = unit(random) < 0.3;
        FieldSettings->Max = 40 + unit(random) * 40;
        const double muCoef = unit(random) < 0.5 ? 1 : 0.01;
        std::vector<double> values;
        for (int i = 0; i < 60; ++i)
            values.push_back((unit(random) < 0.2 ? std::round(unit(random) * 10) * 10 : unit(random) * 100) / muCoef);
        const TRef<IField2DData> field = MakeField(values, muCoef);
        TRef<IField2DColorData> output;
        TRef<IField2DColorRangeList> rangeList;
        Calculator->Calc(field.get(), FieldSettings.get(), output, rangeList);

        // The values each colour stands for (extra ranges share a colour with
        // their neighbour).
        std::map<uint32_t, std::pair<double, double>> spans;
        std::vector<double> bounds;
        for (const TColorRangeRec& r : ColorRangeRecsOf(rangeList.get())) {
            // Merges the bounds of ranges that share a colour into one span.
            auto [it, isNew] = spans.try_emplace(r.Color, r.Value1, r.Value2);
            it->second = {std::min(it->second.first, r.Value1), std::max(it->second.second, r.Value2)};
            // Only Value1 of each range is kept, so the top bound of the last range is not in the
            // list.
            bounds.push_back(r.Value1);
        }
        // Each failure message names the trial and the full range list.
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << rangeList->AsText().toStdString());
        const PLPoint pieces = output->GetPointArray();
        double area = 0;
        for (int32_t p = 0; p < output->GetTriangleCount(); ++p) {
            // The output holds triangle pieces of three points each.
            const TLPoint* q = pieces + 3 * p;
            // DoubleArea is read as twice the signed area, hence the halving. The summed piece
            // area must equal 0.5 per field triangle for the pieces to tile the field.
            area += std::abs(DoubleArea(q[0], q[1], q[2])) / 2;
            // Each piece lies in one field triangle: the one under its centroid.
            const TLPoint centroid{(q[0].X + q[1].X + q[2].X) / 3, (q[0].Y + q[1].Y + q[2].Y) / 3};
            // Triangle t spans X from 2t to 2t+1, so half the X of the centroid, truncated, names
            // the triangle under it.
            const int32_t t = static_cast<int32_t>(centroid.X / 2);
            const TLPoint corners[3] = {field->GetPoint(3 * t), field->GetPoint(3 * t + 1), field->GetPoint(3 * t + 2)};
            const double cornerValues[3] = {values[3 * t] * muCoef, values[3 * t + 1] * muCoef,
                                            values[3 * t + 2] * muCoef};
            const double v = InterpolatedValue(corners, cornerValues, centroid);
            // A piece's colour is read from its first vertex, 3p.
            const auto& span = spans.at(output->GetColor(3 * p));
            // The interpolated value must lie, within 1e-9, in the values its colour stands for.
            EXPECT_GE(v, span.first - 1e-9);
            EXPECT_LE(v, span.second + 1e-9);
        }
        EXPECT_NEAR(area, 0.5 * field->GetTriangleCount(), 1e-9);
        for (int32_t l = 0; l < output->GetLineCount(); ++l) {
            const TLPoint& p1 = output->GetLinePoint(2 * l);
            const TLPoint& p2 = output->GetLinePoint(2 * l + 1);
            // The segment's midpoint picks the triangle in the same way as the centroid does
            // above.
            const int32_t t = static_cast<int32_t>(((p1.X + p2.X) / 2) / 2);
            const TLPoint corners[3] = {field->GetPoint(3 * t), field->GetPoint(3 * t + 1), field->GetPoint(3 * t + 2)};
            const double cornerValues[3] = {values[3 * t] * muCoef, values[3 * t + 1] * muCoef,
                                            values[3 * t + 2] * muCoef};
            const double v1 = InterpolatedValue(corners, cornerValues, p1);
            const double v2 = InterpolatedValue(corners, cornerValues, p2);
            // Both ends must sit on the same range bound, so the segment runs along a level line
            // of the field.
            const bool isOnBound = std::any_of(bounds.begin(), bounds.end(), [&](double b) {
                return std::abs(b - v1) < 1e-9 && std::abs(b - v2) < 1e-9;
            });
            EXPECT_TRUE(isOnBound) << "segment values " << v1 << ", " << v2;
            EXPECT_EQ(output->GetLineColor(2 * l), Field2DIsolineColor);
        }
        // Stops after the first trial that fails, so only one set of failures is reported.
        if (HasFailure())
            break;
    }
}
} // namespace
