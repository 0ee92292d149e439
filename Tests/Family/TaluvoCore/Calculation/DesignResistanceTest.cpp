/*
 * Checks the design resistance R of the soil under a base. It compares the bearing factors with
 * their table and the gc1 coefficient with its rows, chosen by soil group and by Sr or IL. It then
 * computes whole results over soil columns of layers and groundwater. MakeSoil takes kN/m^3, kPa
 * and degrees and stores N/m^3, Pa and radians, and Resistance builds the overburden before the
 * calculation, so each test only describes soils and a base. Parameterised suites cover the three
 * zone rules and the issues that leave R uncomputed, each naming the soil that stopped it or -1.
 */
#include "Family/TaluvoCore/Calculation/DesignResistance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace TaluvoCalc;

namespace {

// Marks a value not given: a missing IL, Sr, phi or cohesion, or an expected gc1 that the row does
// not give.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// BearingFactors and the result's PhiII are in radians, so table degrees are multiplied by this.
constexpr double Deg = std::numbers::pi / 180;

// Rows of the code's table of Mg, Mq, Mc (two decimals).
struct TFactorRow
{
    double PhiDeg, MGamma, Mq, Mc;
};

class BearingFactorTable : public testing::TestWithParam<TFactorRow>
{
};

TEST_P(BearingFactorTable, ClosedFormsReproduceTheTable)
{
    const TFactorRow row = GetParam();
    const TBearingFactors f = BearingFactors(row.PhiDeg * Deg);
    // The table has two decimals, so its rounding alone can be up to 0.005; 0.006 leaves a little
    // room above that.
    EXPECT_NEAR(f.MGamma, row.MGamma, 0.006);
    EXPECT_NEAR(f.Mq, row.Mq, 0.006);
    EXPECT_NEAR(f.Mc, row.Mc, 0.006);
}

// Names come from the whole degrees, e.g. "Phi30"; every row is a whole degree, so the names are
// unique.
INSTANTIATE_TEST_SUITE_P(Rows, BearingFactorTable,
                         testing::Values(TFactorRow{0, 0, 1.00, 3.14}, TFactorRow{10, 0.18, 1.73, 4.17},
                                         TFactorRow{18, 0.43, 2.73, 5.31}, TFactorRow{20, 0.51, 3.06, 5.66},
                                         TFactorRow{25, 0.78, 4.11, 6.67}, TFactorRow{28, 0.98, 4.93, 7.40},
                                         TFactorRow{30, 1.15, 5.59, 7.95}, TFactorRow{35, 1.68, 7.71, 9.58},
                                         TFactorRow{40, 2.46, 10.85, 11.73}, TFactorRow{45, 3.66, 15.64, 14.64}),
                         [](const auto& info) { return "Phi" + std::to_string(static_cast<int>(info.param.PhiDeg)); });

// gc1 by soil group and the value its row reads.
struct TGammaC1Case
{
    const char* Name;
    TSoilGroup Group;
    double IL, Sr;
    double Expected; // NaN: not given
    TResistanceIssue Issue;
};

class GammaC1Table : public testing::TestWithParam<TGammaC1Case>
{
};

TEST_P(GammaC1Table, RowOfTheSoil)
{
    const TGammaC1Case c = GetParam();
    TSoil soil;
    soil.Group = c.Group, soil.IL = c.IL, soil.Sr = c.Sr;
    // Starts as an issue GammaC1 should not report, so the test sees it overwritten, with riNone
    // too.
    TResistanceIssue issue = TResistanceIssue::riBadWidth;
    const double value = GammaC1(soil, issue);
    EXPECT_EQ(issue, c.Issue);
    // NaN never compares equal, so a not-given value is checked with isnan.
    if (std::isnan(c.Expected)) {
        EXPECT_TRUE(std::isnan(value));
    } else {
        // Table entries are exact constants, so equality to the last bits is expected.
        EXPECT_DOUBLE_EQ(value, c.Expected);
    }
}

constexpr auto None = TResistanceIssue::riNone;
INSTANTIATE_TEST_SUITE_P(
    Rows, GammaC1Table,
    testing::Values(TGammaC1Case{"Coarse", TSoilGroup::sgCoarse, NaN, NaN, 1.4, None},
                    TGammaC1Case{"Fine", TSoilGroup::sgFineSand, NaN, NaN, 1.3, None},
                    TGammaC1Case{"SiltyMoist", TSoilGroup::sgSiltySand, NaN, 0.8, 1.25, None},
                    TGammaC1Case{"SiltySaturated", TSoilGroup::sgSiltySand, NaN, 0.85, 1.1, None},
                    TGammaC1Case{"SiltyNoSr", TSoilGroup::sgSiltySand, 0.3, NaN, NaN, TResistanceIssue::riSrMissing},
                    TGammaC1Case{"ClayHard", TSoilGroup::sgClayey, -0.1, NaN, 1.25, None},
                    TGammaC1Case{"ClayStiffEdge", TSoilGroup::sgClayey, 0.25, NaN, 1.25, None},
                    TGammaC1Case{"ClaySoftEdge", TSoilGroup::sgClayey, 0.5, NaN, 1.2, None},
                    TGammaC1Case{"ClayFluid", TSoilGroup::sgClayey, 0.6, NaN, 1.1, None},
                    TGammaC1Case{"ClayNoIL", TSoilGroup::sgClayey, NaN, 0.9, NaN, TResistanceIssue::riILMissing},
                    TGammaC1Case{"Unknown", TSoilGroup::sgUnknown, 0.3, 0.5, NaN, TResistanceIssue::riGroupUnknown}),
    [](const auto& info) { return std::string(info.param.Name); });

// IL defaults to NaN, which sands do not need; Sr keeps the TSoil default, and the first field is
// passed as 20e6 for every soil.
TSoil MakeSoil(TSoilGroup group, double phiDeg, double cKPa, double gamma, double gammaSat, double il = NaN)
{
    TSoil s{20e6, gamma * 1e3, gammaSat * 1e3};
    s.Phi = phiDeg * Deg, s.C = cKPa * 1e3, s.IL = il, s.Group = group;
    return s;
}

// DesignResistance reads the overburden built from the same column and soils, so Build must run
// first.
TDesignResistance Resistance(const TSoilColumn& column, const std::vector<TSoil>& soils, double baseZ, double width,
                             TResistanceZone zone, TResistanceIssueAt& issue)
{
    TOverburden overburden;
    overburden.Build(column, soils);
    return DesignResistance(column, overburden, soils, baseZ, width, zone, issue);
}

// R over one coarse sand (30 degrees, c in kPa, 18 and 20 kN/m^3) under a
// base at baseZ of width b; the calculation must succeed.
TDesignResistance OneSand(double mouth, double cKPa, double baseZ, double width, TResistanceZone zone)
{
    TSoilColumn column;
    column.MouthZ = mouth;
    // One layer of soil 0 from the mouth down without end.
    column.Layers = {{0, Infinity}};
    TResistanceIssueAt issue;
    const TDesignResistance r =
        Resistance(column, {MakeSoil(TSoilGroup::sgCoarse, 30, cKPa, 18, 20)}, baseZ, width, zone, issue);
    // An EXPECT rather than an ASSERT, since this helper returns a value.
    EXPECT_EQ(issue.Issue, TResistanceIssue::riNone);
    return r;
}

// By hand with the table's factors at 30 degrees: 1.4 / 1.1 (1.15 x 1 x 3 x
// 18 + 5.59 x 2 x 18 + 7.95 x 2) = 355.4 kPa.
TEST(DesignResistance, OneSandUnderANarrowBase)
{
    // Mouth at 100 and base at 98 give d1 = 2 m; b = 3 m is narrow enough that Kz stays 1.0.
    const TDesignResistance r = OneSand(100, 2, 98, 3, TResistanceZone::rzAverage);
    // Half a percent covers the two-decimal table factors used by hand against the closed forms.
    EXPECT_NEAR(r.R, 1.4 / 1.1 * (1.15 * 3 * 18 + 5.59 * 2 * 18 + 7.95 * 2) * 1e3, 0.005 * r.R);
    EXPECT_DOUBLE_EQ(r.GammaC1, 1.4);
    EXPECT_DOUBLE_EQ(r.GammaC2, 1.0);
    EXPECT_DOUBLE_EQ(r.K, 1.1);
    EXPECT_DOUBLE_EQ(r.Kz, 1.0);
    EXPECT_DOUBLE_EQ(r.B, 3);
    EXPECT_DOUBLE_EQ(r.D1, 2);
    EXPECT_DOUBLE_EQ(r.Db, 0);
    EXPECT_NEAR(r.GammaII, 18e3, 1e-6);
    EXPECT_NEAR(r.GammaIIAbove, 18e3, 1e-6);
    EXPECT_NEAR(r.CII, 2e3, 1e-9);
}

// Fine sand (0) to 3 m over a clay with IL 0.3 (1); groundwater at 1.5 m;
// base 2 m deep, b = 6 m: the zone is 2 .. 5 m, 1 m of sand and 2 m of clay.
class LayeredZone : public testing::TestWithParam<TResistanceZone>
{
protected:
    LayeredZone()
    {
        Column.MouthZ = 0;
        Column.Layers = {{0, 3}, {1, Infinity}};
        // Below 1.5 m the weights are buoyant, less 10 kN/m^3: sand 20 - 10 = 10, clay 19.5 - 10 =
        // 9.5.
        Column.Water = {{1.5, Infinity}};
        Soils = {MakeSoil(TSoilGroup::sgFineSand, 28, 1, 17, 20),
                 MakeSoil(TSoilGroup::sgClayey, 18, 25, 19, 19.5, 0.3)};
    }
    TSoilColumn Column;
    std::vector<TSoil> Soils;
};

TEST_P(LayeredZone, SoilUnderTheBaseByTheZoneRule)
{
    TResistanceIssueAt issue;
    const TDesignResistance r = Resistance(Column, Soils, -2, 6, GetParam(), issue);
    ASSERT_EQ(issue.Issue, TResistanceIssue::riNone);
    // Above the base: 1.5 m at 17 and 0.5 m buoyant at 20 - 10.
    EXPECT_NEAR(r.GammaIIAbove, (1.5 * 17 + 0.5 * 10) / 2 * 1e3, 1e-6);
    double phi = 0, c = 0, gc1 = 0, gamma = 0;
    switch (GetParam()) {
    case TResistanceZone::rzAverage:
        // Weighted by thickness within the zone, 1 m of sand and 2 m of clay: phi = 64 / 3 = 21.33
        // degrees and gamma = 29 / 3 = 9.67 kN/m^3. The clay's gc1 of 1.2 is its IL 0.3 row.
        phi = (28 + 2 * 18) / 3.0, c = (1 + 2 * 25) / 3.0, gc1 = (1.3 + 2 * 1.2) / 3, gamma = (10 + 2 * 9.5) / 3;
        break;
    case TResistanceZone::rzMinimum:
        // Each property takes its own least over the zone, not one soil's: phi, gc1 and gamma come
        // from the clay, c = 1 from the sand.
        phi = 18, c = 1, gc1 = 1.2, gamma = 9.5;
        break;
    case TResistanceZone::rzAtBase:
        // Only the soil at the base's depth of 2 m is read, the fine sand, buoyant there.
        phi = 28, c = 1, gc1 = 1.3, gamma = 10;
        break;
    }
    EXPECT_NEAR(r.PhiII, phi * Deg, 1e-12);
    EXPECT_NEAR(r.CII, c * 1e3, 1e-9);
    EXPECT_NEAR(r.GammaC1, gc1, 1e-12);
    EXPECT_NEAR(r.GammaII, gamma * 1e3, 1e-6);
    // Built from the result's own factors and weights, so it checks only how they combine, to a
    // relative 1e-9.
    const double expected = r.GammaC1 / 1.1 * (r.MGamma * 6 * r.GammaII + r.Mq * 2 * r.GammaIIAbove + r.Mc * r.CII);
    EXPECT_NEAR(r.R, expected, 1e-9 * expected);
    if (GetParam() == TResistanceZone::rzAtBase) { // the table's factors at 28 degrees, by hand
        // The weight above is (1.5 x 17 + 0.5 x 10) / 2 = 15.25 kN/m^3, as checked above.
        EXPECT_NEAR(r.R, 1.3 / 1.1 * (0.98 * 6 * 10 + 4.93 * 2 * 15.25 + 7.40 * 1) * 1e3, 0.005 * r.R);
    }
}

std::string ZoneName(TResistanceZone zone)
{
    // rzAtBase breaks out to the return after the switch, so every path returns a name.
    switch (zone) {
    case TResistanceZone::rzAverage:
        return "Average";
    case TResistanceZone::rzMinimum:
        return "Minimum";
    case TResistanceZone::rzAtBase:
        break;
    }
    return "AtBase";
}

INSTANTIATE_TEST_SUITE_P(Rules, LayeredZone,
                         testing::Values(TResistanceZone::rzAverage, TResistanceZone::rzMinimum,
                                         TResistanceZone::rzAtBase),
                         [](const auto& info) { return ZoneName(info.param); });

TEST(DesignResistance, WideBaseTakesKzAndADeeperZone)
{
    // b = 20 m: kz = 8 / 20 + 0.2, the zone 4 + 2 = 6 m; a soft clay from 5 m
    // is inside it and sets the minimum.
    TSoilColumn column;
    // Mouth at 10 and base at 9 put the base 1 m deep; the clay's IL of 0.7 reads gc1 = 1.1, the
    // row above IL 0.5.
    column.MouthZ = 10;
    column.Layers = {{0, 5}, {1, Infinity}};
    const std::vector<TSoil> soils{MakeSoil(TSoilGroup::sgCoarse, 32, 0, 19, 21),
                                   MakeSoil(TSoilGroup::sgClayey, 12, 10, 18, 19, 0.7)};
    TResistanceIssueAt issue;
    const TDesignResistance r = Resistance(column, soils, 9, 20, TResistanceZone::rzMinimum, issue);
    ASSERT_EQ(issue.Issue, TResistanceIssue::riNone);
    EXPECT_DOUBLE_EQ(r.Kz, 0.6);
    EXPECT_NEAR(r.PhiII, 12 * Deg, 1e-12);
    EXPECT_DOUBLE_EQ(r.GammaC1, 1.1);
    // Without the clay in the zone (b = 4: zone 1 .. 3 m) only the sand counts.
    const TDesignResistance narrow = Resistance(column, soils, 9, 4, TResistanceZone::rzMinimum, issue);
    EXPECT_NEAR(narrow.PhiII, 32 * Deg, 1e-12);
    EXPECT_DOUBLE_EQ(narrow.Kz, 1.0);
}

TEST(DesignResistance, BaseAboveTheSurfaceHasNoSurcharge)
{
    // Mouth at 0 and base at 0.5 put the base above the surface; with c = 0 only the Mg term is
    // left.
    const TDesignResistance r = OneSand(0, 0, 0.5, 2, TResistanceZone::rzAtBase);
    EXPECT_EQ(r.D1, 0);
    EXPECT_EQ(r.GammaIIAbove, 0);
    EXPECT_NEAR(r.R, 1.4 / 1.1 * r.MGamma * 2 * 18e3, 1e-9 * r.R);
}

// What stops R, and which soil it names.
struct TIssueCase
{
    const char* Name;
    TSoil Lower; // the soil from 2 m down
    TResistanceZone Zone;
    double Width;
    TResistanceIssueAt Expected;
};

class ResistanceIssues : public testing::TestWithParam<TIssueCase>
{
};

TEST_P(ResistanceIssues, RIsAbsentAndTheSoilNamed)
{
    const TIssueCase c = GetParam();
    TSoilColumn column;
    column.MouthZ = 0;
    // Sand from the mouth to 2 m with the case's soil below; the base at -1 is 1 m deep, so a 4 m
    // width reaches the lower soil and 1.5 m does not.
    column.Layers = {{0, 2}, {1, Infinity}};
    const std::vector<TSoil> soils{MakeSoil(TSoilGroup::sgCoarse, 30, 0, 18, 20), c.Lower};
    TResistanceIssueAt issue;
    const TDesignResistance r = Resistance(column, soils, -1, c.Width, c.Zone, issue);
    EXPECT_EQ(issue, c.Expected);
    // IsComputed holds exactly when no issue was reported.
    EXPECT_EQ(r.IsComputed(), c.Expected.Issue == TResistanceIssue::riNone);
}

// Coarse sand by default, with the weights 18 and 20 kN/m^3.
TSoil Lower(double phiDeg, double c, TSoilGroup group = TSoilGroup::sgCoarse)
{
    return MakeSoil(group, phiDeg, c, 18, 20);
}

// 46 degrees lies past the table's last row of 45. With rzAtBase only the sand at the base is
// read, so a lower soil without phi or c raises nothing. A zero width is reported without any
// soil, as -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResistanceIssues,
    testing::Values(
        TIssueCase{"NoPhi", Lower(NaN, 5), TResistanceZone::rzAverage, 4, {TResistanceIssue::riPhiMissing, 1}},
        TIssueCase{
            "PhiBeyondTable", Lower(46, 5), TResistanceZone::rzMinimum, 4, {TResistanceIssue::riPhiBeyondTable, 1}},
        TIssueCase{
            "NoCohesion", Lower(30, NaN), TResistanceZone::rzAverage, 4, {TResistanceIssue::riCohesionMissing, 1}},
        TIssueCase{"UnknownGroup",
                   Lower(30, 5, TSoilGroup::sgUnknown),
                   TResistanceZone::rzAverage,
                   4,
                   {TResistanceIssue::riGroupUnknown, 1}},
        TIssueCase{
            "LowerSoilNotReadAtBase", Lower(NaN, NaN), TResistanceZone::rzAtBase, 4, {TResistanceIssue::riNone, -1}},
        TIssueCase{
            "LowerSoilBelowTheZone", Lower(NaN, NaN), TResistanceZone::rzAverage, 1.5, {TResistanceIssue::riNone, -1}},
        TIssueCase{"NoWidth", Lower(30, 5), TResistanceZone::rzAverage, 0, {TResistanceIssue::riBadWidth, -1}}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
