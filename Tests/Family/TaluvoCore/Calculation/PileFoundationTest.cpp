/*
 * Checks the pile formulas against hand calculations. Single piles are tested from soil columns
 * and direct soil values, group piles for interaction and for each stiffness rule, and soil
 * columns for being split around a reinforced field. Each test builds its own inputs and compares
 * closed-form numbers worked out in the test itself.
 */
#include "Family/TaluvoCore/Calculation/PileFoundation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace TaluvoCalc;

namespace {

// Every soil starts from the same two further values; only the modulus and Poisson's ratio vary
// between cases.
TSoil Soil(double e, double nu)
{
    TSoil s{e, 18e3, 20e3};
    s.Nu = nu;
    return s;
}

// Two single piles worked by hand from the formulas of PileFoundation.h: soil to the
// tip and below it from a column, N over the stiffness against s.
struct TSinglePileCase
{
    std::string Name;
    double Length, D, EA, E1, E2, Force;
    double BetaRigid, AlphaRigid, Chi, Lambda1, Beta, Settlement, Stiffness;
};

class SinglePileTest : public testing::TestWithParam<TSinglePileCase>
{
};

TEST_P(SinglePileTest, MatchesTheHandCalculationWithinOnePerCent)
{
    // With nu 0.3 the shear modulus is E / (2 (1 + 0.3)) = E / 2.6, which the two G checks below
    // rely on.
    const TSinglePileCase& c = GetParam();
    const std::vector<TSoil> soils{Soil(c.E1, 0.3), Soil(c.E2, 0.3)};
    TSoilColumn column;
    // Soil 0 reaches exactly to the pile tip and soil 1 goes on without end, so G1 is the shaft
    // soil and G2 the soil below the tip.
    column.Layers = {{0, c.Length}, {1, Infinity}};
    const TPileSoil soil = PileSoilOfColumn(column, soils, 0, c.Length);
    EXPECT_NEAR(soil.G1, c.E1 / 2.6, 1e-6);
    EXPECT_NEAR(soil.G2, c.E2 / 2.6, 1e-6);
    const TSinglePile pile = SinglePileStiffness({c.Length, c.D, c.EA}, soil);
    EXPECT_TRUE(pile.IsInRange);
    EXPECT_NEAR(pile.BetaRigid, c.BetaRigid, 0.01 * c.BetaRigid);
    EXPECT_NEAR(pile.AlphaRigid, c.AlphaRigid, 0.01 * c.AlphaRigid);
    EXPECT_NEAR(pile.Chi, c.Chi, 0.01 * c.Chi);
    EXPECT_NEAR(pile.Lambda1, c.Lambda1, 0.01 * c.Lambda1);
    EXPECT_NEAR(pile.Beta, c.Beta, 0.01 * c.Beta);
    // The settlement is checked through the stiffness: 1000e3 / 92.3e6 gives 0.0108 m in the
    // homogeneous case.
    EXPECT_NEAR(c.Force / pile.Stiffness, c.Settlement, 0.01 * c.Settlement);
    EXPECT_NEAR(pile.Stiffness, c.Stiffness, 0.01 * c.Stiffness);
}

INSTANTIATE_TEST_SUITE_P(Piles, SinglePileTest,
                         testing::Values(TSinglePileCase{"Homogeneous", 10, 0.3, 2.7e9, 20e6, 20e6, 1000e3, 0.7036,
                                                         0.7036, 3.51, 0.8446, 0.8331, 0.0108, 92.3e6},
                                         TSinglePileCase{"StifferBelowTheTip", 15, 0.6, 30e9 * std::numbers::pi * 0.09,
                                                         20e6, 30e6, 1500e3, 0.5858, 0.6547, 4.901, 0.8747, 0.6912,
                                                         0.00899, 166.9e6}),
                         [](const testing::TestParamInfo<TSinglePileCase>& info) { return info.param.Name; });

TEST(SinglePileTest, EnlargedBaseAddsTheBasePunchingToTheShaftCompression)
{
    const TPileSoil soil{20e6 / 2.6, 0.3, 30e6 / 2.6, 0.3};
    // The fourth shaft value is the base diameter db of the flexibility formula below. Worked
    // through, 0.22 / 13.85e6 + 2.4e-9 gives about 1.83e-8 m/N, a stiffness of about 54.7e6 N/m.
    const TSinglePile pile = SinglePileStiffness({12, 0.5, 5e9, 1.2}, soil);
    // s / N = 0.22 / (G2 db) + l / (E A)
    const double flexibility = 0.22 / (30e6 / 2.6 * 1.2) + 12 / 5e9;
    EXPECT_NEAR(pile.Stiffness, 1 / flexibility, 1e-6 / flexibility);
}

TEST(SinglePileTest, UnusableValuesGiveNoStiffness)
{
    const TPileSoil soil{7.7e6, 0.3, 7.7e6, 0.3};
    // A zero length, a zero diameter and a zero G1 each give NaN rather than a stiffness.
    EXPECT_TRUE(std::isnan(SinglePileStiffness({0, 0.3, 2.7e9}, soil).Stiffness));
    EXPECT_TRUE(std::isnan(SinglePileStiffness({10, 0, 2.7e9}, soil).Stiffness));
    EXPECT_TRUE(std::isnan(SinglePileStiffness({10, 0.3, 2.7e9}, {0, 0.3, 7.7e6, 0.3}).Stiffness));
    // A short stubby pile lies outside the formula's range.
    EXPECT_FALSE(SinglePileStiffness({1, 0.5, 2.7e9}, soil).IsInRange);
}

// Two piles 1.5 m apart in the homogeneous soil of the first case.
class PileGroupTest : public testing::Test
{
protected:
    const TPileSoil Soil{20e6 / 2.6, 0.3, 20e6 / 2.6, 0.3};
    const TPileShaft Shaft{10, 0.3, 2.7e9};
    // Each pile sits at (x, 0) and shares the shaft and soil; piles are grouped by the field
    // index.
    TGroupPile At(double x, int32_t field = 0) const { return {{x, 0}, Shaft, Soil, field}; }
};

TEST_F(PileGroupTest, InteractionByHandAndNoneBeyondTheReach)
{
    // reach = kv G1 l / (2 G2) = 1.8822 x 10 / 2 = 9.411 m
    const double delta = 0.17 * std::log(9.411 / 1.5) / (20e6 / 2.6 * 10);
    EXPECT_NEAR(PileInteraction(Shaft, Soil, 1.5), delta, 1e-3 * delta);
    // At 9.5 m the piles are beyond the 9.411 m reach, so the interaction is exactly zero.
    EXPECT_EQ(PileInteraction(Shaft, Soil, 9.5), 0);
    const TPileGroup group({At(0), At(1.5)}, TPileStiffnessRule::psrEqualForces);
    const double single = group.SingleStiffness()[0];
    // Under equal forces each pile's settlement gains delta times its neighbour's equal force, so
    // the flexibilities add.
    EXPECT_NEAR(group.Stiffness()[0], 1 / (1 / single + delta), 1e-9 * single);
    const std::vector<double> forces{1000e3, 500e3};
    // Settlement is the pile's own force over its single stiffness plus delta times the other
    // pile's force.
    EXPECT_NEAR(group.Settlement(0, forces), 1000e3 / single + delta * 500e3, 1e-12);
    // Far apart, each pile is on its own.
    const TPileGroup apart({At(0), At(20)}, TPileStiffnessRule::psrEqualForces);
    EXPECT_DOUBLE_EQ(apart.Stiffness()[1], apart.SingleStiffness()[1]);
}

TEST_F(PileGroupTest, IteratedRuleFollowsTheForcesAndEqualForcesAgreeWithTheSimplifiedRule)
{
    TPileGroup iterated({At(0), At(1.5), At(3)}, TPileStiffnessRule::psrIterated);
    const TPileGroup simple({At(0), At(1.5), At(3)}, TPileStiffnessRule::psrEqualForces);
    // Equal forces fed to the iterated rule must reproduce the equal-forces stiffness.
    iterated.Update(std::vector<double>(3, 800e3));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(iterated.Stiffness()[i], simple.Stiffness()[i], 1e-9 * simple.Stiffness()[i]);
    // The middle pile is the softest; a lightly loaded neighbour stiffens it.
    EXPECT_LT(simple.Stiffness()[1], simple.Stiffness()[0]);
    iterated.Update(std::vector<double>{100e3, 800e3, 100e3});
    EXPECT_GT(iterated.Stiffness()[1], simple.Stiffness()[1]);
}

TEST_F(PileGroupTest, MinimumAndMeanRulesActPerField)
{
    // The pile at 50 m is in field 1 and too far to interact, so it stands alone.
    const std::vector<TGroupPile> piles{At(0), At(1.5), At(3), At(50, 1)};
    const TPileGroup simple(piles, TPileStiffnessRule::psrEqualForces);
    const TPileGroup least(piles, TPileStiffnessRule::psrEqualForcesMin);
    const TPileGroup mean(piles, TPileStiffnessRule::psrEqualForcesMean);
    const auto& k = simple.Stiffness();
    for (size_t i = 0; i < 3; ++i) {
        // The minimum rule gives every pile of field 0 the middle pile's stiffness, the softest of
        // the three.
        EXPECT_DOUBLE_EQ(least.Stiffness()[i], k[1]);
        EXPECT_NEAR(mean.Stiffness()[i], (k[0] + k[1] + k[2]) / 3, 1e-6);
    }
    // A pile alone in its field keeps its own stiffness under both rules.
    EXPECT_DOUBLE_EQ(least.Stiffness()[3], k[3]);
    EXPECT_DOUBLE_EQ(mean.Stiffness()[3], k[3]);
}

TEST(ReinforceColumnTest, SplitsTheLayersAtTheFieldTopAndBottom)
{
    TSoilColumn column;
    column.Layers = {{0, 3}, {1, 8}, {2, Infinity}};
    // The field runs from 1 to 10 and maps each soil to soil + 10. Layer {0, 3} splits at 1 into
    // {0, 1} and {10, 3}. Layer {1, 8} becomes {11, 8}, and the endless layer splits at 10 into
    // {12, 10} and {2, Infinity}.
    ReinforceColumn(column, 1, 10, [](int32_t soil) { return soil + 10; });
    const std::vector<std::pair<int32_t, double>> expected{{0, 1}, {10, 3}, {11, 8}, {12, 10}, {2, Infinity}};
    ASSERT_EQ(column.Layers.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(column.Layers[i].Soil, expected[i].first) << i;
        EXPECT_EQ(column.Layers[i].Bottom, expected[i].second) << i;
    }
    // A field on a boundary splits nothing.
    TSoilColumn exact;
    exact.Layers = {{0, 3}, {1, Infinity}};
    // The field bottom of 3 matches a layer boundary, so only the first layer is remapped.
    ReinforceColumn(exact, 0, 3, [](int32_t soil) { return soil + 10; });
    ASSERT_EQ(exact.Layers.size(), 2u);
    EXPECT_EQ(exact.Layers[0].Soil, 10);
    EXPECT_EQ(exact.Layers[1].Soil, 1);
}

} // namespace
