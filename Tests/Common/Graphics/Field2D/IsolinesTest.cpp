#include "Common/Graphics/Field2D/Calculator/Isolines.h"
#include "Common/Unit_CommonExceptions.h"

#include "Field2DTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {
constexpr uint32_t Low = 0x11;  // colour of [0, 7]
constexpr uint32_t High = 0x22; // colour of [7, 14]
const std::vector<TColorRangeRec> TwoRanges = {{0, 7, Low}, {7, 14, High}};

// Corners of the triangle under test.
constexpr TLPoint A{0, 0};
constexpr TLPoint B{4, 0};
constexpr TLPoint C{0, 4};

struct TPiece
{
    TLPoint P1, P2, P3;
    uint32_t Color;
};

struct TCutCase
{
    const char* Name;
    double Values[3];
    std::vector<TPiece> Triangles;
    std::vector<TLLine> Lines;
};

inline void PrintTo(const TCutCase& c, std::ostream* os) { *os << c.Name; }

bool Same(const TLPoint& a, const TLPoint& b) { return std::abs(a.X - b.X) < 1e-12 && std::abs(a.Y - b.Y) < 1e-12; }

class IsolineCut : public testing::TestWithParam<TCutCase>
{
};

TEST_P(IsolineCut, GivesTheSubTrianglesAndSegmentsOfTheTable)
{
    const TCutCase& c = GetParam();
    TField2DColorArrays output;
    TField2DCalculatorIsolines isolines;
    isolines.AddIsolinesInTriangle(output, TwoRanges, A, B, C, c.Values[0], c.Values[1], c.Values[2]);

    ASSERT_EQ(output.Points.size(), 3 * c.Triangles.size());
    ASSERT_EQ(output.Colors.size(), output.Points.size());
    for (size_t i = 0; i < c.Triangles.size(); ++i) {
        const TPiece& expected = c.Triangles[i];
        EXPECT_TRUE(Same(output.Points[3 * i], expected.P1) && Same(output.Points[3 * i + 1], expected.P2) &&
                    Same(output.Points[3 * i + 2], expected.P3))
            << "sub-triangle " << i;
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(output.Colors[3 * i + k], expected.Color) << "sub-triangle " << i;
    }
    ASSERT_EQ(output.LinePoints.size(), 2 * c.Lines.size());
    for (size_t i = 0; i < c.Lines.size(); ++i) {
        EXPECT_TRUE(Same(output.LinePoints[2 * i], c.Lines[i].P1) && Same(output.LinePoints[2 * i + 1], c.Lines[i].P2))
            << "segment " << i;
        EXPECT_EQ(output.LineColors[2 * i], Field2DIsolineColor);
        EXPECT_EQ(output.LineColors[2 * i + 1], Field2DIsolineColor);
    }
}

// With values 10, 5, 0 at A, B, C the level 7 crosses A-B at U and A-C at W.
constexpr TLPoint U{2.4, 0};
constexpr TLPoint W{0, 1.2};
// With 0, 10, 5 the top is B: the level crosses B-C at U2 and B-A at W2.
constexpr TLPoint U2{1.6, 2.4};
constexpr TLPoint W2{2.8, 0};

INSTANTIATE_TEST_SUITE_P(
    Field2D, IsolineCut,
    testing::Values(
        TCutCase{"LevelCrossesTwoEdges", {10, 5, 0}, {{A, U, W, High}, {W, U, B, Low}, {W, B, C, Low}}, {{W, U}}},
        TCutCase{"LevelPassesThroughMid", {10, 7, 0}, {{A, B, W, High}, {W, B, C, Low}}, {{W, B}}},
        TCutCase{"AllInsideOneRange", {6, 3, 1}, {{A, B, C, Low}}, {}},
        TCutCase{"TopOnSharedBoundTakesLowerRange", {7, 3, 1}, {{A, B, C, Low}}, {}},
        TCutCase{"BottomOnSharedBoundTakesUpperRange", {12, 10, 7}, {{A, B, C, High}}, {}},
        TCutCase{"FlatKeepsGivenOrder", {5, 5, 5}, {{A, B, C, Low}}, {}},
        TCutCase{"RolesFollowValuesNotPositions",
                 {0, 10, 5},
                 {{B, U2, W2, High}, {W2, U2, C, Low}, {W2, C, A, Low}},
                 {{W2, U2}}},
        TCutCase{"NanValueGivesNothing", {10, NaN, 0}, {}, {}}),
    [](const testing::TestParamInfo<TCutCase>& info) { return std::string(info.param.Name); });

// The pieces of one cut checked against the linear field they come from.
struct TCutCheck
{
    double Area = 0;
    std::set<uint32_t> Colors;
    std::vector<double> LineLevels;
};

// Checks every sub-triangle's centroid value against the range of its colour
// (colour i + 1 belongs to range i) and that both ends of every segment lie
// on one range bound; returns what the cut covered.
TCutCheck CheckCut(const TField2DColorArrays& output, const std::vector<TColorRangeRec>& ranges,
                   const TLPoint (&corners)[3], const double (&values)[3], double tolerance)
{
    TCutCheck check;
    for (size_t i = 0; i + 2 < output.Points.size(); i += 3) {
        const TLPoint& p1 = output.Points[i];
        const TLPoint& p2 = output.Points[i + 1];
        const TLPoint& p3 = output.Points[i + 2];
        check.Area += std::abs(DoubleArea(p1, p2, p3)) / 2;
        const TLPoint centroid{(p1.X + p2.X + p3.X) / 3, (p1.Y + p2.Y + p3.Y) / 3};
        const TColorRangeRec& range = ranges.at(output.Colors[i] - 1);
        const double v = InterpolatedValue(corners, values, centroid);
        EXPECT_GE(v, range.Value1 - tolerance) << "centroid below its range";
        EXPECT_LE(v, range.Value2 + tolerance) << "centroid above its range";
        check.Colors.insert(output.Colors[i]);
    }
    for (size_t i = 0; i + 1 < output.LinePoints.size(); i += 2) {
        const double v1 = InterpolatedValue(corners, values, output.LinePoints[i]);
        const double v2 = InterpolatedValue(corners, values, output.LinePoints[i + 1]);
        const auto onBound = std::find_if(ranges.begin(), ranges.end(), [&](const TColorRangeRec& r) {
            return std::abs(r.Value1 - v1) <= tolerance && std::abs(r.Value1 - v2) <= tolerance;
        });
        EXPECT_NE(onBound, ranges.end()) << "segment off every level: " << v1 << ", " << v2;
        check.LineLevels.push_back(v1);
    }
    return check;
}

TEST(IsolineCut, FourRangesGiveEveryColourAndOneSegmentPerLevel)
{
    const std::vector<TColorRangeRec> ranges = {{0, 1, 1}, {1, 2, 2}, {2, 3, 3}, {3, 4, 4}};
    const TLPoint corners[3] = {A, B, C};
    const double values[3] = {3.5, 2.5, 0.5};
    TField2DColorArrays output;
    TField2DCalculatorIsolines().AddIsolinesInTriangle(output, ranges, A, B, C, 3.5, 2.5, 0.5);

    const TCutCheck check = CheckCut(output, ranges, corners, values, 1e-9);
    EXPECT_NEAR(check.Area, 8.0, 1e-12);
    EXPECT_EQ(check.Colors, (std::set<uint32_t>{1, 2, 3, 4}));
    std::vector<double> levels = check.LineLevels;
    std::sort(levels.begin(), levels.end());
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_NEAR(levels[0], 1, 1e-9);
    EXPECT_NEAR(levels[1], 2, 1e-9);
    EXPECT_NEAR(levels[2], 3, 1e-9);
}

// Random triangles over random contiguous ranges; values are often put on a
// bound or made equal to each other, the cases where a cut degenerates.
TEST(IsolineCut, RandomCutsTileTheTriangleInBandsOfTheirColour)
{
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> unit(0, 1);
    TField2DCalculatorIsolines isolines;
    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<TColorRangeRec> ranges;
        double bound = unit(random) * 20 - 10;
        const int rangeCount = 1 + static_cast<int>(unit(random) * 8);
        for (int i = 0; i < rangeCount; ++i) {
            const double next = bound + 0.01 + unit(random) * 3;
            ranges.push_back({bound, next, static_cast<uint32_t>(i + 1)});
            bound = next;
        }
        const double lo = ranges.front().Value1;
        const double hi = ranges.back().Value2;
        auto randomValue = [&] {
            const double r = unit(random);
            if (r < 0.3)
                return ranges[static_cast<size_t>(unit(random) * rangeCount)].Value1;
            return lo + unit(random) * (hi - lo);
        };
        double values[3] = {randomValue(), randomValue(), randomValue()};
        if (unit(random) < 0.15)
            values[2] = values[0];
        const TLPoint corners[3] = {{unit(random) * 10, unit(random) * 10},
                                    {unit(random) * 10, unit(random) * 10},
                                    {unit(random) * 10, unit(random) * 10}};
        const double area = std::abs(DoubleArea(corners[0], corners[1], corners[2])) / 2;
        if (area < 1e-3)
            continue;
        TField2DColorArrays output;
        isolines.AddIsolinesInTriangle(output, ranges, corners[0], corners[1], corners[2], values[0], values[1],
                                       values[2]);
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        const TCutCheck check = CheckCut(output, ranges, corners, values, 1e-7 * (hi - lo));
        EXPECT_NEAR(check.Area, area, 1e-9 * area);
        if (testing::Test::HasFailure())
            break;
    }
}

TEST(IsolineCut, RecordFacePutsEachPieceInItsOwnTriangle)
{
    TRef<TField2DColorRangeList> ranges = MakeCounted<TField2DColorRangeList>();
    ranges->AddNew(0, 7, Low);
    ranges->AddNew(7, 14, High);
    std::vector<TTriangle> triangles;
    std::vector<uint32_t> colors;
    std::vector<TLLine> lines;
    ASSERT_TRUE(TField2DCalculatorIsolines().GetIsolinesInTriangleData(triangles, colors, lines, ranges.get(), A, B, C,
                                                                       10, 5, 0));
    ASSERT_EQ(triangles.size(), 3u);
    EXPECT_EQ(colors, (std::vector<uint32_t>{High, Low, Low}));
    EXPECT_EQ(triangles[0].Point1ID, 0);
    EXPECT_EQ(triangles[0].Point3ID, 2);
    EXPECT_DOUBLE_EQ(triangles[0].P2().X, U.X);
    EXPECT_DOUBLE_EQ(triangles[2].P3().Y, C.Y);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(Same(lines[0].P1, W) && Same(lines[0].P2, U));
}

TEST(IsolineCut, MissingOrEmptyRangesRaise)
{
    std::vector<TTriangle> triangles;
    std::vector<uint32_t> colors;
    std::vector<TLLine> lines;
    TField2DCalculatorIsolines isolines;
    EXPECT_THROW(isolines.GetIsolinesInTriangleData(triangles, colors, lines, nullptr, A, B, C, 1, 2, 3),
                 ECEInvalidValue);
    TRef<TField2DColorRangeList> empty = MakeCounted<TField2DColorRangeList>();
    EXPECT_THROW(isolines.GetIsolinesInTriangleData(triangles, colors, lines, empty.get(), A, B, C, 1, 2, 3),
                 ECEInvalidValue);
}
} // namespace
