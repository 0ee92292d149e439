#include "Common/Geometry/Math/Geometry.h"

#include "Common/Unit_CommonExceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct ClassifyCase
{
    const char* Name;
    TPoint2D P;
    TPointByLinePosition Expected;
};

class ClassifyByLineTest : public ::testing::TestWithParam<ClassifyCase>
{
};

TEST_P(ClassifyByLineTest, AgainstTheXAxisFromZeroToTen)
{
    const ClassifyCase& c = GetParam();
    EXPECT_EQ(c.P.ClassifyByLine(0, 0, 10, 0), c.Expected);
    EXPECT_EQ(c.P.ClassifyByLine(TEdge::Make({0, 0}, {10, 0})), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, ClassifyByLineTest,
                         ::testing::Values(ClassifyCase{"Between", {5, 0}, TPointByLinePosition::pblpBetween},
                                           ClassifyCase{"Beyond", {15, 0}, TPointByLinePosition::pblpBeyond},
                                           ClassifyCase{"Behind", {-1, 0}, TPointByLinePosition::pblpBehind},
                                           ClassifyCase{"Origin", {0, 0}, TPointByLinePosition::pblpOrigin},
                                           ClassifyCase{"Destination", {10, 0}, TPointByLinePosition::pblpDestination},
                                           ClassifyCase{"Left", {5, 1}, TPointByLinePosition::pblpLeft},
                                           ClassifyCase{"Right", {5, -1}, TPointByLinePosition::pblpRight},
                                           ClassifyCase{
                                               "WithinTolerance", {5, 1e-12}, TPointByLinePosition::pblpBetween}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(EdgeTest, IntersectClassifiesCarrierLines)
{
    const TEdge e = TEdge::Make({0, 0}, {10, 0});
    double t = -7;
    EXPECT_EQ(e.Intersect(TEdge::Make({0, 5}, {10, 5}), t), TIntersectionType::itParallel);
    EXPECT_EQ(e.Intersect(TEdge::Make({20, 0}, {30, 0}), t), TIntersectionType::itCollinear);
    EXPECT_EQ(t, -7) << "t is left alone without a crossing";
    EXPECT_EQ(e.Intersect(TEdge::Make({5, -5}, {5, 5}), t), TIntersectionType::itSkew);
    EXPECT_DOUBLE_EQ(t, 0.5);
}

TEST(EdgeTest, RotateFlipAndSharedPoints)
{
    TEdge e = TEdge::Make({0, 0}, {2, 0});
    const TEdge turned = e.Rotate90DegClockwise();
    EXPECT_TRUE(turned == TEdge::Make({1, 1}, {1, -1}));
    EXPECT_TRUE(e == turned);

    auto points = std::make_shared<const std::vector<TPoint2D>>(std::vector<TPoint2D>{{0, 0}, {3, 4}});
    TEdge shared = TEdge::Make(points, 0, 1);
    shared.Flip();
    EXPECT_TRUE(shared == TEdge::Make({3, 4}, {0, 0}));
    EXPECT_TRUE(shared.Reverse() == TEdge::Make({0, 0}, {3, 4}));
    EXPECT_FALSE(TEdge::Make({0, 0}, {1, 1}) == TEdge::Make({1, 1}, {0, 0})) << "equality is directed";
    EXPECT_TRUE(shared.ParameterizedPoint(0.5) == TPoint2D::Make(1.5, 2));
}

TEST(EdgeTest, DistancesFromTheXAxis)
{
    const TEdge e = TEdge::Make({0, 0}, {10, 0});
    EXPECT_DOUBLE_EQ(e.Distant({3, 4}, true), -4);
    EXPECT_DOUBLE_EQ(e.Distant({3, -4}, true), 4);
    EXPECT_TRUE(e.NormalPointFrom({3, 4}) == TPoint2D::Make(3, 0));
    EXPECT_DOUBLE_EQ(e.NormalDistant({3, 4}), 4);
    EXPECT_TRUE(std::isnan(e.NormalDistant({12, 4})));
    EXPECT_DOUBLE_EQ(e.NormalDistant({10, 4}), 4);
}

TEST(EdgeTest, DistantOnZeroLengthEdgeRaisesOrGivesNaN)
{
    const TEdge e = TEdge::Make({1, 1}, {1, 1});
    EXPECT_THROW(e.Distant({3, 4}, true), ECEInvalidValue);
    EXPECT_TRUE(std::isnan(e.Distant({3, 4}, false)));
    EXPECT_TRUE(std::isnan(e.NormalPointFrom({3, 4}).X));
}

TEST(PointTest, RotateTurnsClockwiseAndOrderIsLexicographic)
{
    const TPoint2D r = TPoint2D::Make(1, 0).Rotate(0, 0, std::numbers::pi / 2);
    EXPECT_NEAR(r.X, 0, 1e-15);
    EXPECT_NEAR(r.Y, -1, 1e-15);
    EXPECT_TRUE(TPoint2D::Make(1, 5) < TPoint2D::Make(2, 0));
    EXPECT_TRUE(TPoint2D::Make(1, 5) > TPoint2D::Make(1, 4));
    EXPECT_FALSE(TPoint2D::Make(1, 5) > TPoint2D::Make(1, 5 + 1e-13));
    EXPECT_TRUE(TPoint2D::Make(1000, 0) == TPoint2D::Make(1000 + 1e-10, 0));
    EXPECT_DOUBLE_EQ(TPoint2D::Make(1, 2) * TPoint2D::Make(3, 4), 11);
}

TEST(TriangleTest, UnitRightTriangle)
{
    const TTriangle t = TTriangle::Make({0, 0}, {1, 0}, {0, 1});
    EXPECT_DOUBLE_EQ(t.GetDeterminant(), 1);
    double c1 = 0, c2 = 0, c3 = 0;
    ASSERT_TRUE(t.GetBaricenticCoordinates(0.25, 0.25, c1, c2, c3));
    EXPECT_DOUBLE_EQ(c1, 0.5);
    EXPECT_DOUBLE_EQ(c2, 0.25);
    EXPECT_DOUBLE_EQ(c3, 0.25);
    double x = 0, y = 0;
    t.BaricentricToOrtho(c1, c2, x, y);
    EXPECT_DOUBLE_EQ(x, 0.25);
    EXPECT_DOUBLE_EQ(y, 0.25);

    EXPECT_TRUE(t.Contains(0.5, 0.5, false, 1e-6)) << "a point on an edge is inside";
    EXPECT_FALSE(t.Contains(0, 0, false, 1e-6));
    EXPECT_TRUE(t.Contains(0, 0, true, 1e-6));
    EXPECT_FALSE(t.Contains(0.6, 0.6, true, 1e-6));

    double a = 0, sx = 0, sy = 0, jxx = 0, jxy = 0, jyy = 0;
    EXPECT_TRUE(t.GetGeometricParams(a, sx, sy, jxx, jxy, jyy));
    EXPECT_DOUBLE_EQ(a, 0.5);
    EXPECT_DOUBLE_EQ(sx, 1.0 / 6);
    EXPECT_DOUBLE_EQ(sy, 1.0 / 6);
    EXPECT_DOUBLE_EQ(jxx, 1.0 / 18);
    EXPECT_DOUBLE_EQ(jxy, 1.0 / 18);
    EXPECT_DOUBLE_EQ(jyy, 1.0 / 18);
    EXPECT_TRUE(t.HasPointID(2));
    EXPECT_FALSE(t.HasPointID(3));
}

TEST(TriangleTest, CollinearVerticesContainNothing)
{
    const TTriangle t = TTriangle::Make({0, 0}, {1, 1}, {3, 3});
    for (const TPoint2D p : {TPoint2D{0.5, 0.5}, TPoint2D{2, 2}, TPoint2D{1, 1}, TPoint2D{5, 0}})
        EXPECT_FALSE(t.Contains(p, true, 0)) << p.X << ", " << p.Y;
    double c1 = 0, c2 = 0, c3 = 0;
    EXPECT_FALSE(t.GetBaricenticCoordinates(1, 1, c1, c2, c3));
    EXPECT_TRUE(std::isnan(c1) && std::isnan(c2) && std::isnan(c3));
}

TEST(FreeFunctionsTest, ArcCosIsClamped)
{
    EXPECT_EQ(ArcCos_s(1.0000001L), 0);
    EXPECT_EQ(ArcCos_s(-2), std::numbers::pi_v<long double>);
    EXPECT_EQ(ArcCos_s(NaN), std::numbers::pi_v<long double>);
    EXPECT_NEAR(static_cast<double>(ArcCos_s(0)), std::numbers::pi / 2, 1e-15);
}

TEST(FreeFunctionsTest, IntegerArrays)
{
    TArrInt empty;
    SortArrInt(empty);
    EXPECT_TRUE(empty.empty());
    TArrInt a{3, 2147483647, 1};
    SortArrInt(a);
    EXPECT_EQ(a, (TArrInt{1, 3, 2147483647}));
    EXPECT_EQ(DeleteDuplicatesArrInt({3, 1, 3, 2}), (TArrInt{1, 3, 2}));
    EXPECT_EQ(DeleteDuplicatesArrInt({5, 5, 5}), (TArrInt{5}));
    EXPECT_TRUE(DeleteDuplicatesArrInt({}).empty());
}

TEST(ToleranceTest, KernelRulesTreatNaNAsUnequal)
{
    EXPECT_TRUE(KVMath::SameValue(1.0, 1.0 + 1e-13));
    EXPECT_TRUE(KVMath::SameValue(0.0, 1e-13));
    EXPECT_FALSE(KVMath::SameValue(NaN, NaN));
    EXPECT_EQ(KVMath::CompareValue(1.0, 2.0), -1);
    EXPECT_EQ(KVMath::CompareValue(2.0, 1.0, 0.5), 1);
    EXPECT_EQ(KVMath::CompareValue(2.0, 1.9, 0.5), 0);
    EXPECT_EQ(KVMath::CompareValue(1e-15L, 0.0L), 1) << "extended default tolerance is 1e-16";
    EXPECT_EQ(KVMath::CompareValue(1e-15, 0.0), 0);
}

} // namespace
