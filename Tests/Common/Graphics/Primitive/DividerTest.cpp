// The arrow and diagram divider: arrow counts and spacing, heights and their
// signs, the zero point, the outline and the refusals; the segment angle.
#include "Common/Graphics/Primitive/Divider.h"

#include "Common/Unit_CommonTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// One arrow as appended: the shaft from Tail to Head, then two head strokes.
struct TArrow
{
    TLPoint Tail;
    TLPoint Head;
};

struct TDivided
{
    bool Result = false;
    std::vector<TLPoint> Points;

    // The arrows among the first arrowPoints points.
    std::vector<TArrow> Arrows(size_t outlinePoints) const
    {
        std::vector<TArrow> arrows;
        for (size_t i = 0; i + 6 <= Points.size() - outlinePoints; i += 6)
            arrows.push_back({Points[i], Points[i + 1]});
        return arrows;
    }
};

// The scene's call for a line load, in pixels of a view of p2sCoef.
TDivided Epure(double p2sCoef, double x1, double y1, double x2, double y2, double v1, double v2)
{
    TDivided d;
    d.Points = {{-1, -1}, {-2, -2}}; // what the buffer held before stays
    d.Result = TPrimitiveDivider().AddArrowLinearEpureToLines(d.Points, p2sCoef, x1, y1, x2, y2, v1, v2, 10, 20,
                                                              M_PI / 8, M_PI / 2, 8, 20, true);
    d.Points.erase(d.Points.begin(), d.Points.begin() + 2);
    return d;
}

struct DividerCase
{
    std::string Name;
    std::function<TDivided()> Divide;
    std::function<void(const TDivided&)> Check;
};

void PrintTo(const DividerCase& c, std::ostream* os) { *os << c.Name; }

class Divider : public testing::TestWithParam<DividerCase>
{
};

TEST_P(Divider, Holds)
{
    const TDivided d = GetParam().Divide();
    EXPECT_EQ(d.Points.size() % 2, 0u) << "the buffer grows by pairs";
    GetParam().Check(d);
}

void ExpectNothing(const TDivided& d)
{
    EXPECT_FALSE(d.Result);
    EXPECT_TRUE(d.Points.empty());
}

void ExpectPoint(const TLPoint& p, double x, double y)
{
    EXPECT_NEAR(p.X, x, 1e-9);
    EXPECT_NEAR(p.Y, y, 1e-9);
}

const DividerCase DividerCases[] = {
    {"ZeroLengthLoad", [] { return Epure(1, 5, 5, 5, 5, 10, 10); }, ExpectNothing},
    {"ZeroLengthArrow",
     [] {
         TDivided d;
         d.Result = TPrimitiveDivider().AddArrowToLines(d.Points, 1, 3, 3, 3, 3 + 1e-13, M_PI / 6, 8);
         return d;
     },
     ExpectNothing},
    {"UnderHalfAStepOnScreen", [] { return Epure(2, 0, 0, 3.7, 0, 10, 10); }, ExpectNothing},
    {"BothValuesZero", [] { return Epure(1, 0, 0, 100, 0, 0, 0); }, ExpectNothing},
    {"AValueNotSet", [] { return Epure(1, 0, 0, 100, 0, NAN, 10); }, ExpectNothing},
    {"ThousandPixelsGiveFiftyOneArrows", [] { return Epure(10, 0, 0, 100, 0, 10, 10); },
     [](const TDivided& d) {
         EXPECT_TRUE(d.Result);
         const auto arrows = d.Arrows(2);
         ASSERT_EQ(arrows.size(), 51u);
         EXPECT_EQ(d.Points.size(), 51u * 6 + 2);
         EXPECT_NEAR(arrows[1].Head.X - arrows[0].Head.X, 2, 1e-9) << "20 pixels apart";
     }},
    {"EqualValuesAlongXGiveVerticalArrowsOfTwentyPixels", [] { return Epure(2, 0, 0, 30, 0, 10, 10); },
     [](const TDivided& d) {
         EXPECT_TRUE(d.Result);
         const auto arrows = d.Arrows(2);
         ASSERT_GT(arrows.size(), 2u);
         for (const TArrow& a : arrows) {
             EXPECT_NEAR(a.Tail.X, a.Head.X, 1e-9);
             EXPECT_NEAR(a.Tail.Y, 10, 1e-9) << "20 pixels above the line";
             EXPECT_NEAR(a.Head.Y, 0, 1e-9) << "the head on the line";
         }
         ExpectPoint(d.Points[d.Points.size() - 2], 0, 10);
         ExpectPoint(d.Points.back(), 30, 10);
     }},
    {"NegativeValuesAreTheMirrorImage", [] { return Epure(2, 0, 0, 30, 0, -10, -5); },
     [](const TDivided& d) {
         EXPECT_TRUE(d.Result);
         const auto arrows = d.Arrows(2);
         ASSERT_GT(arrows.size(), 2u);
         EXPECT_NEAR(arrows.front().Tail.Y, -10, 1e-9) << "the larger magnitude is 20 pixels";
         EXPECT_NEAR(arrows.back().Tail.Y, -5, 1e-9);
         for (const TArrow& a : arrows) {
             EXPECT_LT(a.Tail.Y, 0) << "an upward load's arrows come from below";
             EXPECT_GE(a.Tail.Y, -10 - 1e-9);
             EXPECT_NEAR(a.Head.Y, 0, 1e-9);
         }
     }},
    {"ASignChangeHasItsZeroPointAtMidLength", [] { return Epure(1, 0, 0, 100, 0, 10, -10); },
     [](const TDivided& d) {
         EXPECT_TRUE(d.Result);
         ASSERT_GE(d.Points.size(), 4u);
         const size_t n = d.Points.size();
         ExpectPoint(d.Points[n - 4], 0, 20);
         ExpectPoint(d.Points[n - 3], 50, 0);
         ExpectPoint(d.Points[n - 2], 50, 0);
         ExpectPoint(d.Points[n - 1], 100, -20);
         const auto arrows = d.Arrows(4);
         EXPECT_TRUE(std::any_of(arrows.begin(), arrows.end(), [](const TArrow& a) { return a.Tail.Y > 0; }));
         EXPECT_TRUE(std::any_of(arrows.begin(), arrows.end(), [](const TArrow& a) { return a.Tail.Y < 0; }));
         EXPECT_EQ((n - 4) % 6, 0u) << "the arrow at the zero point has no length and is left out";
     }},
    {"ALoadAlongYStillPointsDownThePlan", [] { return Epure(1, 0, 0, 0, 100, 10, 10); },
     [](const TDivided& d) {
         EXPECT_TRUE(d.Result);
         for (const TArrow& a : d.Arrows(2)) {
             EXPECT_NEAR(a.Tail.X, a.Head.X, 1e-9);
             EXPECT_NEAR(a.Tail.Y - a.Head.Y, 20, 1e-9);
         }
     }},
    {"AStepOfHalfAPixelRoundsToEven", [] { return Epure(1, 0, 0, 203.1, 0, 10, 10); },
     [](const TDivided& d) {
         // 203 pixels in 14 intervals of 14.5, rounded to 14: 15 intervals.
         EXPECT_EQ(d.Arrows(2).size(), 16u);
     }},
    {"AnArrowHasTwoHeadStrokesBackAlongTheShaft",
     [] {
         TDivided d;
         d.Result = TPrimitiveDivider().AddArrowToLines(d.Points, 2, 0, 20, 0, 0, M_PI / 6, 8);
         return d;
     },
     [](const TDivided& d) {
         EXPECT_TRUE(d.Result);
         ASSERT_EQ(d.Points.size(), 6u);
         ExpectPoint(d.Points[0], 0, 20);
         for (size_t i : {1u, 2u, 4u})
             ExpectPoint(d.Points[i], 0, 0);
         ExpectPoint(d.Points[3], 2, 4);
         ExpectPoint(d.Points[5], -2, 4);
     }},
};

INSTANTIATE_TEST_SUITE_P(PrimitiveDivider, Divider, testing::ValuesIn(DividerCases),
                         [](const testing::TestParamInfo<DividerCase>& info) { return info.param.Name; });

TEST(SegmentAngle, RunsFromMinusPiToPi)
{
    EXPECT_TRUE(std::isnan(GetSegmentAngle(1, 1, 1, 1)));
    EXPECT_DOUBLE_EQ(GetSegmentAngle(0, 0, 1, 0), 0);
    EXPECT_DOUBLE_EQ(GetSegmentAngle(0, 0, 0, 2), M_PI / 2);
    EXPECT_DOUBLE_EQ(GetSegmentAngle(0, 0, 0, -2), -M_PI / 2);
    EXPECT_DOUBLE_EQ(GetSegmentAngle(0, 0, -3, 0), -M_PI);
}

TEST(RoundHalfToEven, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(RoundHalfToEven(2.5), 2);
    EXPECT_EQ(RoundHalfToEven(3.5), 4);
    EXPECT_EQ(RoundHalfToEven(-2.5), -2);
    EXPECT_EQ(RoundHalfToEven(2.51), 3);
    EXPECT_EQ(RoundHalfToEven(1e12), INT32_MAX);
    EXPECT_EQ(RoundHalfToEven(NAN), 0);
}

} // namespace
