/*
 * Checks the soil column's layer lookup, well-formedness checks and validation of soil values, and
 * the vertical stresses TOverburden builds from them. Each stress test sets up a column of layers
 * and groundwater layers, calls Build, then reads Szg and Szw at depths against sums worked by
 * hand. Validate fills a list of errors with each missing or bad soil value, one entry per soil
 * and value. At a boundary, the optional flag on the queries picks the value on the other side.
 */
#include "Family/TaluvoCore/Calculation/SoilColumn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace TaluvoCalc;

namespace {

// NaN stands for a soil value not entered; the tests below expect it to be reported as missing.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Sand (0) over clay (1) at 4 m; groundwater at 2 m held by the clay.
class PerchedWaterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each soil is modulus, natural unit weight, saturated unit weight; in N/m^2 and N/m^3.
        Soils = {{20e6, 18e3, 20e3}, {12e6, 19e3, 20.5e3}};
        Column.MouthZ = 150;
        Column.Layers = {{0, 4}, {1, Infinity}};
        // Water from 2 m, held up by an aquitard at 4 m, which is the clay's roof.
        Column.Water = {{2, 4}};
        Overburden.Build(Column, Soils);
    }
    std::vector<TSoil> Soils;
    TSoilColumn Column;
    TOverburden Overburden;
};

TEST_F(PerchedWaterTest, BuoyantBelowTheWaterAndTheWaterColumnAddedAtTheAquitardRoof)
{
    // By hand: 18 x 2 = 36; buoyant 20 - 10 = 10 per metre below; the clay carries the water column.
    EXPECT_NEAR(Overburden.Szg(1), 18e3, 1e-6);
    // The sand's natural weight down to the water table: 18e3 x 2 m.
    EXPECT_NEAR(Overburden.Szg(2), 36e3, 1e-6);
    // One metre below the water: 36e3 + (20e3 - 10e3).
    EXPECT_NEAR(Overburden.Szg(3), 46e3, 1e-6);
    // With the flag, the roof of the clay is read just above the aquitard, still buoyant: 46e3 +
    // 10e3.
    EXPECT_NEAR(Overburden.Szg(4, true), 56e3, 1e-6);
    // Without it, the whole 2 m of water rests on the clay and joins the total: 56e3 + 20e3.
    EXPECT_NEAR(Overburden.Szg(4), 76e3, 1e-6);
    EXPECT_NEAR(Overburden.Szg(4) - Overburden.Szg(4, true), GammaWater * 2, 1e-6);
    // The clay weighs its saturated 20.5e3 per metre in full, with no buoyancy, as it holds no
    // pore pressure.
    EXPECT_NEAR(Overburden.Szg(6), 76e3 + 2 * 20.5e3, 1e-6);

    EXPECT_NEAR(Overburden.Szw(1), 0, 1e-9);
    EXPECT_NEAR(Overburden.Szw(3), 10e3, 1e-6);
    EXPECT_NEAR(Overburden.Szw(4, true), 20e3, 1e-6);
    // Pore pressure drops back to zero below the aquitard.
    EXPECT_NEAR(Overburden.Szw(5), 0, 1e-9);
    EXPECT_EQ(Overburden.Szg(0), 0);
}

TEST_F(PerchedWaterTest, SegmentsSplitAtEveryNaturalBoundary)
{
    const auto segments = Overburden.Segments();
    // The water table at 2 and the layer boundary at 4 split the column into three segments.
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].Top, 0);
    EXPECT_EQ(segments[1].Top, 2);
    EXPECT_EQ(segments[2].Top, 4);
    EXPECT_TRUE(std::isinf(segments[2].Bottom));
    EXPECT_EQ(segments[1].Layer, 0);
    EXPECT_EQ(segments[2].Layer, 1);
}

TEST_F(PerchedWaterTest, NeedsGammaAboveAndGammaSatBelowTheWaterOnly)
{
    std::vector<TSoilValueError> errors;
    // Valid input still succeeds, leaving the errors list untouched.
    EXPECT_TRUE(TOverburden::Validate(Column, Soils, errors));

    Soils[0].GammaSat = NaN; // the sand is partly under water
    Soils[1].Gamma = NaN;    // the clay is wholly under water: not needed
    EXPECT_FALSE(TOverburden::Validate(Column, Soils, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], (TSoilValueError{0, TSoilValue::svGammaSat}));

    errors.clear();
    // 9.5e3 - 10e3 gives a negative buoyant weight of -0.5e3 per metre.
    Soils[0].GammaSat = 9.5e3; // a buoyant weight typed in: the overburden would shrink with depth
    EXPECT_FALSE(TOverburden::Validate(Column, Soils, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], (TSoilValueError{0, TSoilValue::svGammaSatBelowWater}));

    errors.clear();
    Column.Water.clear(); // dry: the clay's natural weight is needed now, gamma_sat no more
    EXPECT_FALSE(TOverburden::Validate(Column, Soils, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], (TSoilValueError{1, TSoilValue::svGamma}));
}

TEST(SoilColumnValidation, ModulusMustBePositiveAndEachPairIsListedOnce)
{
    const std::vector<TSoil> soils = {{0, 18e3, 20e3}, {NaN, NaN, 20e3}};
    TSoilColumn column;
    // Soil 1 appears twice with the same faults, yet its errors are reported only once, sorted by
    // soil, then by value.
    column.Layers = {{0, 2}, {1, 5}, {0, 7}, {1, Infinity}};
    std::vector<TSoilValueError> errors;
    EXPECT_FALSE(TOverburden::Validate(column, soils, errors));
    const std::vector<TSoilValueError> expected = {
        {0, TSoilValue::svE}, {1, TSoilValue::svE}, {1, TSoilValue::svGamma}};
    EXPECT_EQ(errors, expected);

    // A layer naming a soil the table lacks is a missing modulus of that soil.
    column.Layers = {{5, Infinity}};
    errors.clear();
    EXPECT_FALSE(TOverburden::Validate(column, soils, errors));
    EXPECT_EQ(errors, (std::vector<TSoilValueError>{{5, TSoilValue::svE}}));
}

TEST(SoilColumnOverburden, GroundwaterAboveTheSurfaceCountsAtTheSurfaceAndWithoutAquitardGoesOn)
{
    const std::vector<TSoil> soils = {{10e6, 17e3, 19e3}};
    TSoilColumn column;
    column.Layers = {{0, Infinity}};
    // Water starting 3 m above ground and with no aquitard: pressure counts from depth 0 and never
    // stops, so 10 m give 10 x (19e3 - 10e3).
    column.Water = {{-3, Infinity}};
    TOverburden overburden;
    overburden.Build(column, soils);
    EXPECT_NEAR(overburden.Szg(10), 10 * 9e3, 1e-6);
    EXPECT_NEAR(overburden.Szw(10), 10 * GammaWater, 1e-6);
}

TEST(SoilColumnOverburden, TwoWaterLayersEachWithItsAquitard)
{
    // 0-3 dry sand, water 3-5 over clay, clay 5-8, water again from 8 down to 12 over rock.
    const std::vector<TSoil> soils = {{20e6, 18e3, 20e3}, {10e6, 19e3, 21e3}, {50e6, 20e3, 22e3}};
    TSoilColumn column;
    column.Layers = {{0, 5}, {1, 12}, {2, Infinity}};
    column.Water = {{3, 5}, {8, 12}};
    TOverburden overburden;
    overburden.Build(column, soils);
    const double at3 = 3 * 18e3;
    const double at5 = at3 + 2 * 20e3; // total stress; pore pressure 0 again in the clay
    // The dry clay between 5 and 8 is expected to weigh its saturated 21e3 per metre.
    const double at8 = at5 + 3 * 21e3;
    const double at12 = at8 + 4 * 21e3;
    EXPECT_NEAR(overburden.Szg(5, true), at5 - 2 * GammaWater, 1e-6);
    EXPECT_NEAR(overburden.Szg(5), at5, 1e-6);
    EXPECT_NEAR(overburden.Szg(10), at8 + 2 * 21e3 - 2 * GammaWater, 1e-6);
    EXPECT_NEAR(overburden.Szg(12, true), at12 - 4 * GammaWater, 1e-6);
    EXPECT_NEAR(overburden.Szg(13), at12 + 22e3, 1e-6);
}

TEST(SoilColumn, LayerAtABoundaryBelongsToTheLayerAboveUnlessAskedForBelow)
{
    TSoilColumn column;
    // The first number is a soil, not an index: LayerAt returns the layer's index 0, 1 or 2.
    column.Layers = {{3, 2}, {4, 5}, {6, Infinity}};
    EXPECT_EQ(column.LayerAt(0), 0);
    EXPECT_EQ(column.LayerAt(2), 0);
    EXPECT_EQ(column.LayerAt(2, true), 1);
    EXPECT_EQ(column.LayerAt(4.9), 1);
    EXPECT_EQ(column.LayerAt(1000), 2);
    EXPECT_EQ(column.LayerTop(2), 5);
}

TEST(SoilColumn, WellFormedColumnsOnly)
{
    TSoilColumn good;
    good.MouthZ = 100;
    good.Layers = {{0, 2}, {1, Infinity}};
    good.Water = {{1, Infinity}};
    EXPECT_TRUE(good.IsWellFormed());
    const std::vector<std::function<void(TSoilColumn&)>> faults = {
        [](TSoilColumn& c) { c.MouthZ = NaN; },
        [](TSoilColumn& c) { c.Layers.clear(); },
        [](TSoilColumn& c) { c.Layers.back().Bottom = 9; }, // the last layer must not end
        [](TSoilColumn& c) { c.Layers.front().Bottom = NaN; },
        [](TSoilColumn& c) { c.Layers.front().Bottom = 0; }, // no thickness
        [](TSoilColumn& c) {
            // Bottoms become 2, 1.5, Infinity, so the second layer ends above its top.
            c.Layers.insert(c.Layers.begin() + 1, {0, 1.5});
        }, // bottoms going up
        [](TSoilColumn& c) { c.Water[0].Aquitard = NaN; },
        [](TSoilColumn& c) { c.ExploredDepth = NaN; }};
    for (size_t i = 0; i < faults.size(); ++i) {
        // A fresh copy of the good column each time, so every case carries only its own fault.
        TSoilColumn column = good;
        faults[i](column);
        EXPECT_FALSE(column.IsWellFormed()) << "fault " << i;
    }
}

} // namespace
