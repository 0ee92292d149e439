#include "Family/TaluvoCore/Calculation/BoreholeInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace TaluvoCalc;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr int32_t Sand = 0, Loam = 1, Clay = 2, Rock = 3;

TBorehole Hole(double x, double y, double mouth, std::vector<TBoreholeLayer> layers,
               std::vector<TBoreholeWater> water = {})
{
    TBorehole b;
    b.X = x;
    b.Y = y;
    b.MouthZ = mouth;
    b.Layers = std::move(layers);
    b.Water = std::move(water);
    return b;
}

double TriangleArea(double ax, double ay, double bx, double by, double cx, double cy)
{
    return std::fabs((bx - ax) * (cy - ay) - (cx - ax) * (by - ay)) / 2;
}

// Three boreholes with the same sequence but different thicknesses and mouths.
class ThreeBoreholesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Holes = {Hole(0, 0, 100, {{Sand, 2}, {Loam, 3}, {Clay, NaN}}, {{1.5, NaN}}),
                 Hole(30, 0, 102, {{Sand, 4}, {Loam, 1}, {Clay, NaN}}, {{2.5, NaN}}),
                 Hole(0, 20, 99, {{Sand, 1}, {Loam, 5}, {Clay, 12}}, {{1.0, 6.0}})};
        ASSERT_TRUE(Interpolator.Build(Holes).empty());
    }
    std::vector<TBorehole> Holes;
    TBoreholeInterpolator Interpolator;
};

TEST_F(ThreeBoreholesTest, ColumnInsideTheTriangleIsTheBarycentricInterpolation)
{
    const double x = 10, y = 5;
    // Weights by hand: the areas of the sub-triangles facing each borehole.
    const double total = TriangleArea(0, 0, 30, 0, 0, 20);
    const double w0 = TriangleArea(x, y, 30, 0, 0, 20) / total;
    const double w1 = TriangleArea(0, 0, x, y, 0, 20) / total;
    const double w2 = TriangleArea(0, 0, 30, 0, x, y) / total;
    const double mouth = w0 * 100 + w1 * 102 + w2 * 99;
    const double sandBottom = w0 * (100 - 2) + w1 * (102 - 4) + w2 * (99 - 1);
    const double loamBottom = w0 * (100 - 5) + w1 * (102 - 5) + w2 * (99 - 6);
    const double groundwater = w0 * (100 - 1.5) + w1 * (102 - 2.5) + w2 * (99 - 1.0);

    TSoilColumn column;
    Interpolator.Interpolate(x, y, column);
    EXPECT_NEAR(column.MouthZ, mouth, 1e-9);
    ASSERT_EQ(column.Layers.size(), 3u);
    EXPECT_EQ(column.Layers[0].Soil, Sand);
    EXPECT_EQ(column.Layers[1].Soil, Loam);
    EXPECT_EQ(column.Layers[2].Soil, Clay);
    EXPECT_NEAR(column.Layers[0].Bottom, mouth - sandBottom, 1e-9);
    EXPECT_NEAR(column.Layers[1].Bottom, mouth - loamBottom, 1e-9);
    EXPECT_TRUE(std::isinf(column.Layers[2].Bottom));
    ASSERT_EQ(column.Water.size(), 1u);
    EXPECT_NEAR(column.Water[0].Groundwater, mouth - groundwater, 1e-9);
    // Only one borehole saw an aquitard: the others have none, so there is none between them.
    EXPECT_TRUE(std::isinf(column.Water[0].Aquitard));
    // The explored depth: 5 m, 5 m and 18 m below the mouths.
    EXPECT_NEAR(column.ExploredDepth, mouth - (w0 * 95 + w1 * 97 + w2 * 81), 1e-9);

    const TBoreholeWeights weights = Interpolator.Weights(x, y);
    EXPECT_EQ(weights.Count, 3);
    EXPECT_EQ(Interpolator.Triangles().size(), 1u);
}

TEST_F(ThreeBoreholesTest, AtABoreholeItsOwnColumnAndOutsideTheNearestOne)
{
    TSoilColumn column;
    Interpolator.Interpolate(0, 20, column);
    EXPECT_NEAR(column.MouthZ, 99, 1e-12);
    EXPECT_NEAR(column.Layers[0].Bottom, 1, 1e-12);
    EXPECT_NEAR(column.Layers[1].Bottom, 6, 1e-12);
    EXPECT_NEAR(column.Water[0].Aquitard, 6, 1e-12);

    Interpolator.Interpolate(45, -10, column); // beyond the hull, nearest to the second borehole
    EXPECT_NEAR(column.MouthZ, 102, 1e-12);
    EXPECT_NEAR(column.Layers[0].Bottom, 4, 1e-12);
    EXPECT_NEAR(column.Layers[1].Bottom, 5, 1e-12);
    EXPECT_NEAR(column.Water[0].Groundwater, 2.5, 1e-12);
}

TEST(BoreholeInterpolation, OneBoreholeEverywhere)
{
    TBoreholeInterpolator interpolator;
    ASSERT_TRUE(interpolator.Build({Hole(5, 5, 120, {{Sand, 3}, {Clay, NaN}})}).empty());
    TSoilColumn column;
    for (const auto& [x, y] : {std::pair{5.0, 5.0}, std::pair{-300.0, 1000.0}}) {
        interpolator.Interpolate(x, y, column);
        EXPECT_EQ(column.MouthZ, 120);
        ASSERT_EQ(column.Layers.size(), 2u);
        EXPECT_EQ(column.Layers[0].Bottom, 3);
    }
}

struct TLineCase
{
    const char* Name;
    double X, Y;
    double Mouth; // expected
};

class TwoBoreholesTest : public testing::TestWithParam<TLineCase>
{
};

// Along the line between two boreholes (or three on one line), clamped beyond the ends.
TEST_P(TwoBoreholesTest, InterpolatesAlongTheLineAndClampsBeyondTheEnds)
{
    const TLineCase& c = GetParam();
    const std::vector<std::vector<TBorehole>> sets = {
        {Hole(0, 0, 100, {{Sand, 2}, {Clay, NaN}}), Hole(20, 0, 110, {{Sand, 6}, {Clay, NaN}})},
        // A third borehole on the line, in the middle and at the interpolated values: nothing changes.
        {Hole(20, 0, 110, {{Sand, 6}, {Clay, NaN}}), Hole(10, 0, 105, {{Sand, 4}, {Clay, NaN}}),
         Hole(0, 0, 100, {{Sand, 2}, {Clay, NaN}})}};
    for (const auto& holes : sets) {
        TBoreholeInterpolator interpolator;
        ASSERT_TRUE(interpolator.Build(holes).empty());
        EXPECT_TRUE(interpolator.Triangles().empty());
        TSoilColumn column;
        interpolator.Interpolate(c.X, c.Y, column);
        EXPECT_NEAR(column.MouthZ, c.Mouth, 1e-9);
        // The sand's bottom level goes with the mouth: 98 at one end, 104 at the other.
        const double t = (c.Mouth - 100) / 10;
        EXPECT_NEAR(column.MouthZ - column.Layers[0].Bottom, 98 + 6 * t, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Points, TwoBoreholesTest,
                         testing::Values(TLineCase{"middle", 10, 0, 105}, TLineCase{"quarterOffTheLine", 5, 7, 102.5},
                                         TLineCase{"beforeTheFirst", -8, 3, 100},
                                         TLineCase{"beyondTheLast", 31, -2, 110}),
                         [](const testing::TestParamInfo<TLineCase>& info) { return std::string(info.param.Name); });

TEST(BoreholeInterpolation, MissingUnitHasZeroThicknessWhereItIsMissing)
{
    TBoreholeInterpolator interpolator;
    ASSERT_TRUE(
        interpolator
            .Build({Hole(0, 0, 100, {{Sand, 2}, {Loam, 2}, {Clay, NaN}}), Hole(10, 0, 100, {{Sand, 3}, {Clay, NaN}}),
                    Hole(0, 10, 100, {{Sand, 2}, {Loam, 4}, {Clay, NaN}})})
            .empty());
    EXPECT_EQ(interpolator.UnitSoils(), (std::vector<int32_t>{Sand, Loam, Clay}));
    TSoilColumn column;
    interpolator.Interpolate(10, 0, column);
    ASSERT_EQ(column.Layers.size(), 2u); // no loam at the second borehole
    EXPECT_EQ(column.Layers[1].Soil, Clay);

    interpolator.Interpolate(5, 0, column); // half way: sand 2.5, loam bottom (4 + 3) / 2
    ASSERT_EQ(column.Layers.size(), 3u);
    EXPECT_NEAR(column.Layers[0].Bottom, 2.5, 1e-12);
    EXPECT_NEAR(column.Layers[1].Bottom, 3.5, 1e-12);
}

// The second borehole is shallower: below the top of its last layer (sand)
// it takes the first borehole's levels, so the rock it did not reach lies
// under the sand at 9 m there too, unless it found the sand deeper itself.
TEST(BoreholeInterpolation, RepeatedSoilIsASecondUnitAndAShallowHoleTakesTheDeeperLevels)
{
    const TBorehole deep = Hole(0, 0, 100, {{Sand, 2}, {Clay, 3}, {Sand, 4}, {Rock, NaN}});
    for (const double sandFound : {2.0, 10.0, NaN}) {
        TBoreholeInterpolator interpolator;
        ASSERT_TRUE(interpolator.Build({deep, Hole(10, 0, 100, {{Sand, 1}, {Clay, 1}, {Sand, sandFound}})}).empty());
        EXPECT_EQ(interpolator.UnitSoils(), (std::vector<int32_t>{Sand, Clay, Sand, Rock}));
        const double sandBottom = sandFound == 10.0 ? 12 : 9; // at the second borehole
        TSoilColumn column;
        interpolator.Interpolate(2.5, 0, column);
        ASSERT_EQ(column.Layers.size(), 4u) << sandFound;
        EXPECT_NEAR(column.Layers[0].Bottom, 0.75 * 2 + 0.25 * 1, 1e-12);
        EXPECT_NEAR(column.Layers[1].Bottom, 0.75 * 5 + 0.25 * 2, 1e-12);
        EXPECT_NEAR(column.Layers[2].Bottom, 0.75 * 9 + 0.25 * sandBottom, 1e-12);
        EXPECT_EQ(column.Layers[3].Soil, Rock);
        EXPECT_TRUE(std::isinf(column.Layers[3].Bottom));
        interpolator.Interpolate(10, 0, column);
        ASSERT_EQ(column.Layers.size(), 4u);
        EXPECT_NEAR(column.Layers[2].Bottom, sandBottom, 1e-12);
        EXPECT_NEAR(column.ExploredDepth, std::isnan(sandFound) ? 2 : 2 + sandFound, 1e-12);
    }
}

// Whatever the boreholes reached, the column next to a borehole is that
// borehole's column: no unit appears or vanishes within a hair of it.
class ContinuityTest : public testing::TestWithParam<std::vector<TBorehole>>
{
};

TEST_P(ContinuityTest, ColumnIsContinuousUpToEveryBorehole)
{
    TBoreholeInterpolator interpolator;
    ASSERT_TRUE(interpolator.Build(GetParam()).empty());
    for (const TBorehole& hole : GetParam()) {
        TSoilColumn at, near;
        interpolator.Interpolate(hole.X, hole.Y, at);
        interpolator.Interpolate(hole.X + (hole.X > 0 ? -1e-4 : 1e-4), hole.Y + (hole.Y > 0 ? -1e-4 : 1e-4), near);
        // The same soil at every depth, away from the boundaries (which lie on whole metres here).
        for (double depth = 0.05; depth < 40; depth += 0.1)
            EXPECT_EQ(near.Layers[near.LayerAt(depth)].Soil, at.Layers[at.LayerAt(depth)].Soil)
                << hole.X << ", " << hole.Y << " at " << depth;
    }
}

INSTANTIATE_TEST_SUITE_P(BoreholeSets, ContinuityTest,
                         testing::Values(
                             // Shallow boreholes beside deep ones, given and unknown last thicknesses.
                             std::vector<TBorehole>{Hole(0, 0, 100, {{Sand, 2}, {Clay, 3}, {Loam, 1}, {Rock, 10}}),
                                                    Hole(30, 0, 101, {{Sand, 1}, {Clay, 1}, {Loam, 1}}),
                                                    Hole(0, 30, 99, {{Sand, 3}, {Loam, NaN}}),
                                                    Hole(30, 30, 100, {{Sand, 2}, {Clay, 8}, {Loam, 2}, {Rock, 4}})},
                             // A loam of unknown thickness whose neighbour has it only above its top.
                             std::vector<TBorehole>{Hole(0, 0, 100, {{Sand, 3}, {Loam, NaN}}),
                                                    Hole(10, 0, 100, {{Loam, 2}, {Clay, 10}, {Rock, NaN}}),
                                                    Hole(5, 10, 100, {{Sand, 3}, {Loam, 3}, {Clay, 10}, {Rock, NaN}})},
                             // A sand of unknown thickness that no other borehole has, mouths a millimetre apart.
                             std::vector<TBorehole>{Hole(0, 0, 100, {{Sand, NaN}}),
                                                    Hole(10, 0, 99.999, {{Loam, 3}, {Clay, NaN}}),
                                                    Hole(5, 10, 100.001, {{Loam, 3}, {Clay, NaN}})}),
                         [](const auto& info) { return "Set" + std::to_string(info.index); });

// A sand of unknown thickness keeps its place at its borehole whatever the
// neighbours' mouths: it is not cut to a sliver by a level a millimetre
// below its top, and reaches UnknownLayerDepth down.
TEST(BoreholeInterpolation, LayerOfUnknownThicknessIsNotCutByANeighboursLevel)
{
    for (const double mouth : {99.999, 100.001}) {
        TBoreholeInterpolator interpolator;
        ASSERT_TRUE(
            interpolator.Build({Hole(0, 0, 100, {{Sand, NaN}}), Hole(10, 0, mouth, {{Loam, 3}, {Clay, NaN}})}).empty());
        TSoilColumn column;
        interpolator.Interpolate(0, 0, column);
        EXPECT_EQ(column.Layers[0].Soil, Sand) << mouth;
        EXPECT_GE(column.Layers[0].Bottom, UnknownLayerDepth);
    }
}

// The bottoms of all units: the column's layers are exactly the units of
// non-zero thickness, with the same bottoms, and the rest have zero
// thickness; the column itself is the one Interpolate gives alone.
void ExpectUnitsMatchTheColumn(const TBoreholeInterpolator& interpolator, double x, double y)
{
    SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
    TSoilColumn column, alone;
    std::vector<double> bottoms;
    interpolator.Interpolate(x, y, column, bottoms);
    interpolator.Interpolate(x, y, alone);
    EXPECT_EQ(column.MouthZ, alone.MouthZ);
    ASSERT_EQ(column.Layers.size(), alone.Layers.size());
    for (size_t i = 0; i < column.Layers.size(); ++i) {
        EXPECT_EQ(column.Layers[i].Soil, alone.Layers[i].Soil);
        EXPECT_EQ(column.Layers[i].Bottom, alone.Layers[i].Bottom);
    }
    ASSERT_EQ(bottoms.size(), interpolator.UnitSoils().size());
    size_t layer = 0;
    for (size_t u = 0; u < bottoms.size(); ++u) {
        const double top = u == 0 ? 0 : bottoms[u - 1];
        ASSERT_GE(bottoms[u], top) << "unit " << u;
        if (bottoms[u] == top)
            continue;
        ASSERT_LT(layer, column.Layers.size());
        EXPECT_EQ(interpolator.UnitSoils()[u], column.Layers[layer].Soil) << "unit " << u;
        EXPECT_EQ(bottoms[u], column.Layers[layer].Bottom) << "unit " << u;
        ++layer;
    }
    EXPECT_EQ(layer, column.Layers.size());
}

// Clay at one borehole, loam at the other in the same place: half way
// both are there, at each borehole one of them has zero thickness.
TEST(BoreholeInterpolation, UnitBottomsListEveryUnitOfTheSequence)
{
    TBoreholeInterpolator interpolator;
    ASSERT_TRUE(interpolator
                    .Build({Hole(0, 0, 100, {{Sand, 2}, {Clay, 3}, {Rock, 5}}),
                            Hole(20, 0, 100, {{Sand, 2}, {Loam, 3}, {Rock, 5}})})
                    .empty());
    ASSERT_EQ(interpolator.UnitSoils(), (std::vector<int32_t>{Sand, Clay, Loam, Rock}));
    TSoilColumn column;
    std::vector<double> bottoms;
    interpolator.Interpolate(0, 0, column, bottoms);
    ASSERT_EQ(bottoms.size(), 4u);
    EXPECT_DOUBLE_EQ(bottoms[1], 5);
    EXPECT_DOUBLE_EQ(bottoms[2], 5) << "no loam here";
    EXPECT_TRUE(std::isinf(bottoms[3]));
    interpolator.Interpolate(10, 0, column, bottoms);
    EXPECT_NEAR(bottoms[1], 3.5, 1e-12);
    EXPECT_NEAR(bottoms[2], 5, 1e-12);
    for (const double x : {-5.0, 0.0, 4.0, 10.0, 20.0, 25.0})
        ExpectUnitsMatchTheColumn(interpolator, x, 3);
}

// The clay of unknown thickness has no thickness at the other borehole to
// go by: at its own it reaches UnknownLayerDepth below its top, and it thins
// out towards the other, where the loam under it lies.
TEST(BoreholeInterpolation, UnitOfUnknownThicknessThinsOutTowardsABoreholeWithoutIt)
{
    TBoreholeInterpolator interpolator;
    ASSERT_TRUE(
        interpolator.Build({Hole(0, 0, 100, {{Sand, 2}, {Clay, NaN}}), Hole(10, 0, 100, {{Sand, 1}, {Loam, 2}})})
            .empty());
    ASSERT_EQ(interpolator.UnitSoils(), (std::vector<int32_t>{Sand, Clay, Loam}));
    TSoilColumn column;
    std::vector<double> bottoms;
    interpolator.Interpolate(5, 0, column, bottoms);
    ASSERT_EQ(bottoms.size(), 3u);
    EXPECT_NEAR(bottoms[0], 1.5, 1e-12);
    EXPECT_NEAR(bottoms[1], (2 + UnknownLayerDepth + 1) / 2, 1e-9);
    EXPECT_TRUE(std::isinf(bottoms[2]));
    interpolator.Interpolate(10, 0, column, bottoms);
    EXPECT_DOUBLE_EQ(bottoms[1], 1) << "no clay at the second borehole";
    EXPECT_TRUE(std::isinf(bottoms[2]));
    interpolator.Interpolate(10 - 1e-6, 0, column, bottoms);
    EXPECT_NEAR(bottoms[1], 1, 1e-3) << "the clay thins out up to the second borehole";
    for (const double x : {0.0, 5.0, 10.0})
        ExpectUnitsMatchTheColumn(interpolator, x, 0);
}

struct TErrorCase
{
    const char* Name;
    std::vector<TBorehole> Holes;
    TBoreholeError Expected;
};

class BoreholeErrorTest : public testing::TestWithParam<TErrorCase>
{
};

TEST_P(BoreholeErrorTest, RefusesAndNamesTheFault)
{
    const TErrorCase& c = GetParam();
    TBoreholeInterpolator interpolator;
    const std::vector<TBoreholeError> errors = interpolator.Build(c.Holes);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Issue, c.Expected.Issue);
    EXPECT_EQ(errors[0].Borehole, c.Expected.Borehole);
    EXPECT_EQ(errors[0].Layer, c.Expected.Layer);
    EXPECT_FALSE(interpolator.IsValid());
    TSoilColumn column;
    std::vector<double> bottoms{1};
    interpolator.Interpolate(0, 0, column, bottoms);
    EXPECT_TRUE(column.Layers.empty());
    EXPECT_TRUE(bottoms.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BoreholeErrorTest,
    testing::Values(TErrorCase{"none", {}, {TBoreholeIssue::biNoBoreholes, -1, -1}},
                    TErrorCase{"noLayers", {Hole(0, 0, 1, {})}, {TBoreholeIssue::biNoLayers, 0, -1}},
                    TErrorCase{"nanMouth", {Hole(0, 0, NaN, {{Sand, NaN}})}, {TBoreholeIssue::biBadPosition, 0, -1}},
                    TErrorCase{"layerWithoutSoil",
                               {Hole(0, 0, 1, {{Sand, 1}}), Hole(5, 0, 1, {{Sand, 1}, {-1, NaN}})},
                               {TBoreholeIssue::biLayerWithoutSoil, 1, 1}},
                    TErrorCase{"negativeThickness",
                               {Hole(0, 0, 1, {{Sand, -1}, {Clay, NaN}})},
                               {TBoreholeIssue::biBadThickness, 0, 0}},
                    TErrorCase{"unknownThicknessAboveTheLast",
                               {Hole(0, 0, 1, {{Sand, NaN}, {Clay, NaN}})},
                               {TBoreholeIssue::biBadThickness, 0, 0}},
                    TErrorCase{"samePosition",
                               {Hole(3, 4, 1, {{Sand, NaN}}), Hole(3, 4, 2, {{Sand, NaN}})},
                               {TBoreholeIssue::biSamePosition, 1, 0}},
                    TErrorCase{"inversion",
                               {Hole(0, 0, 1, {{Sand, 2}, {Clay, NaN}}), Hole(9, 0, 1, {{Clay, 2}, {Sand, NaN}})},
                               {TBoreholeIssue::biNoCommonSequence, -1, -1}}),
    [](const testing::TestParamInfo<TErrorCase>& info) { return std::string(info.param.Name); });

} // namespace
