#include "Common/Geometry/Classes.h"

#include "Common/Unit_CommonExceptions.h"
#include "Tests/Common/Classes/RecordingNotifier.h"
#include "Tests/Common/Geometry/Classes/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const std::vector<TXY> KUnitSquare = Square(0, 0, 1);

struct InPolygonCase
{
    const char* Name;
    double X, Y;
    bool OnBoundAllowed;
    bool OnBoundForbidden;
};

class PointInPolygonTest : public ::testing::TestWithParam<InPolygonCase>
{
};

TEST_P(PointInPolygonTest, UnitSquareInBothOrientations)
{
    const InPolygonCase& c = GetParam();
    for (bool reversed : {false, true}) {
        TRef<IKVPointList> square = MakePointList({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        if (reversed)
            square->Reverse();
        EXPECT_EQ(PolygonHelper->IsPointInPolygon(square.get(), c.X, c.Y, true, 0), c.OnBoundAllowed);
        EXPECT_EQ(PolygonHelper->IsPointInPolygon(square.get(), c.X, c.Y, false, 0), c.OnBoundForbidden);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PointInPolygonTest,
                         ::testing::Values(InPolygonCase{"Centre", 0.5, 0.5, true, true},
                                           InPolygonCase{"OnSide", 1, 0.5, true, false},
                                           InPolygonCase{"Vertex", 1, 1, true, false},
                                           InPolygonCase{"OutsideTheFrame", 2, 0.5, false, false},
                                           InPolygonCase{"InTheFrameOutside", 0.5, 1.0000001, false, false},
                                           InPolygonCase{"NearlyOnSide", 0.999999, 0.5, true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PolygonHelperTest, PointInPolygonSpecialOutlines)
{
    // Around the square twice: winding number 2.
    TRef<IKVPointList> twice = MakePointList({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_FALSE(PolygonHelper->IsPointInPolygon(twice.get(), 0.5, 0.5, false, 0));
    // An L shape: the re-entrant corner's quadrant is outside.
    TRef<IKVPointList> l = MakePointList({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    EXPECT_TRUE(PolygonHelper->IsPointInPolygon(l.get(), 0.5, 1.5, false, 0));
    EXPECT_FALSE(PolygonHelper->IsPointInPolygon(l.get(), 1.5, 1.5, true, 0));
    TRef<IKVPointList> withNaN = MakePointList({{0, 0}, {1, 0}, {NAN, 1}, {0, 1}});
    EXPECT_FALSE(PolygonHelper->IsPointInPolygon(withNaN.get(), 0.5, 0.5, true, 0));
    EXPECT_FALSE(PolygonHelper->IsPointInPolygon(MakePointList({}).get(), 0, 0, true, 0));
    // Far from the origin the test keeps working.
    TRef<IKVPointList> survey =
        MakePointList({{500000, 6000000}, {500010, 6000000}, {500010, 6000010}, {500000, 6000010}});
    EXPECT_TRUE(PolygonHelper->IsPointInPolygon(survey.get(), 500005.3, 6000000.7, false, 0));
    EXPECT_TRUE(PolygonHelper->IsPointInPolygon(survey.get(), 500010, 6000003, true, 0));
}

TEST(PolygonHelperTest, PointOnBound)
{
    TRef<IKVPointList> square = MakePointList({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_TRUE(PolygonHelper->IsPointInPolygonBound(square.get(), 1, 1, 0)) << "ends belong to the side";
    EXPECT_TRUE(PolygonHelper->IsPointInPolygonBound(square.get(), 0.3, 0, 0));
    EXPECT_FALSE(PolygonHelper->IsPointInPolygonBound(square.get(), 0.3, 0.01, 0));
    EXPECT_TRUE(PolygonHelper->IsPointInPolygonBound(square.get(), 0.3, 0.01, 0.05));
    EXPECT_FALSE(PolygonHelper->IsPointInPolygonBound(square.get(), 1.5, 0, 0)) << "beyond the side's end";
    EXPECT_FALSE(PolygonHelper->IsPointInPolygonBound(MakePointList({}).get(), 0, 0, 0));
}

TEST(PolygonHelperTest, Distances)
{
    EXPECT_DOUBLE_EQ(PolygonHelper->DistanceTo(0, 0, 1, 0, 5, 3), 3);
    EXPECT_DOUBLE_EQ(PolygonHelper->DistanceTo(1, 1, 1, 1, 4, 5), 5);
    TRef<IKVPointList> square = MakePointList({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_NEAR(PolygonHelper->GetMinDistToPolygon(square.get(), 5, 3), std::sqrt(20.0), 1e-12);
    EXPECT_DOUBLE_EQ(PolygonHelper->DistanceTo(square.get(), 5, 3), 2);
    EXPECT_EQ(PolygonHelper->DistanceTo(MakePointList({}).get(), 5, 3), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(PolygonHelper->GetMinDistToPolygon(MakePointList({}).get(), 5, 3)));
    EXPECT_DOUBLE_EQ(PolygonHelper->GetMinDistToPolygon(MakePointList({{1, 1}}).get(), 4, 5), 5);
    EXPECT_NEAR(PolygonHelper->DistanceTo(500000, 6000000, 500010, 6000000, 500003, 6000000.25), 0.25, 1e-9);
}

TEST(PolygonHelperTest, MakePointsUniqueSharesNearlyEqualVertices)
{
    TRef<TRecordingNotifier> notifier = MakeCounted<TRecordingNotifier>();
    TRef<IKVPolygonList> polygons =
        MakePolygonList({KUnitSquare, Square(1 + 1e-9, 1, 1), {{5, 5}, {6, 5}, {6, 5 + 1e-9}}});
    const std::vector<TXY> before = CoordinatesOf(polygons->GetItem(1)->GetPoints().get());
    PolygonHelper->MakePointsUnique(polygons.get(), 1e-6);
    ASSERT_EQ(polygons->GetCount(), 2) << "the triangle reduced to two vertices is removed";
    EXPECT_EQ(polygons->GetItem(1)->GetPoints()->GetItem(0), polygons->GetItem(0)->GetPoints()->GetItem(2));
    EXPECT_EQ(polygons->GetItem(1)->GetPoints()->GetCount(), 4);
    EXPECT_NE(CoordinatesOf(polygons->GetItem(1)->GetPoints().get()), before) << "the first object met is kept";
}

class MakePointsUniqueFarOut : public testing::TestWithParam<double>
{
};

// At eps 0 the tolerance grows with the coordinates (1e-12 of them): a
// vertex half a tolerance away is shared, one three tolerances away is not,
// near the origin and far from it alike.
TEST_P(MakePointsUniqueFarOut, SharesVerticesWithinTheDefaultTolerance)
{
    const double o = GetParam();
    const double tolerance = std::max(std::fabs(o + 1) * 1e-12, 1e-12);
    TRef<IKVPolygonList> polygons = MakePolygonList(
        {Square(o, o, 1), Square(o + 1 + 0.5 * tolerance, o, 1), Square(o + 1 + 3 * tolerance, o + 1, 1)});
    PolygonHelper->MakePointsUnique(polygons.get(), 0);
    auto vertex = [&](int32_t polygon, int32_t k) { return polygons->GetItem(polygon)->GetPoints()->GetItem(k); };
    EXPECT_EQ(vertex(1, 0), vertex(0, 1));
    EXPECT_NE(vertex(2, 0), vertex(0, 2));
    EXPECT_NE(vertex(2, 0), vertex(1, 3));
}

INSTANTIATE_TEST_SUITE_P(Offsets, MakePointsUniqueFarOut, testing::Values(0.0, 1e6, -3e8),
                         [](const testing::TestParamInfo<double>& info) {
                             return std::string(info.param < 0 ? "Minus" : "Plus") +
                                    std::to_string(static_cast<int64_t>(std::fabs(info.param)));
                         });

TEST(PolygonHelperTest, LinesAndCrossesOfPolygons)
{
    TRef<IKVPolygonList> polygons = MakePolygonList({KUnitSquare, Square(0.5, 0.5, 1)});
    TRef<IKVLineList> lines = PolygonHelper->GetLinesOfPolygons(polygons.get());
    ASSERT_EQ(lines->GetCount(), 8);
    EXPECT_NE(lines->GetItem(0)->GetPoint1(), polygons->GetItem(0)->GetPoints()->GetItem(0));
    TRef<IKVPointList> crosses = PolygonHelper->GetLineCrosses(lines.get(), true, false);
    EXPECT_EQ(CoordinatesOf(crosses.get()), (std::vector<TXY>{{1, 0.5}, {0.5, 1}}));

    TRef<IKVLineList> star(MakeCounted<TKVLineList>());
    star->AddNew(-1, 0, 1, 0);
    star->AddNew(0, -1, 0, 1);
    star->AddNew(-1, -1, 1, 1);
    EXPECT_EQ(PolygonHelper->GetLineCrosses(star.get(), false, false)->GetCount(), 1);
}

struct ProjectCase
{
    const char* Name;
    std::vector<TXY> Polygon;
    double X1, Y1, X2, Y2;
    std::vector<TXY> Expected; // empty: no result
};

class ProjectPolygonOnLineTest : public ::testing::TestWithParam<ProjectCase>
{
};

TEST_P(ProjectPolygonOnLineTest, Stretches)
{
    const ProjectCase& c = GetParam();
    TRef<IKVLine> line(MakeCounted<TKVLine>(c.X1, c.Y1, c.X2, c.Y2));
    TRef<IKVLine1DList> result = PolygonHelper->ProjectPolygonOnLine(MakePolygon(c.Polygon).get(), line.get());
    if (c.Expected.empty()) {
        EXPECT_FALSE(result);
        return;
    }
    ASSERT_TRUE(result);
    ASSERT_EQ(result->GetCount(), static_cast<int32_t>(c.Expected.size()));
    for (size_t i = 0; i < c.Expected.size(); ++i) {
        EXPECT_NEAR(result->GetItem(int32_t(i))->GetX1(), c.Expected[i].first, 1e-12) << i;
        EXPECT_NEAR(result->GetItem(int32_t(i))->GetX2(), c.Expected[i].second, 1e-12) << i;
    }
}

const std::vector<TXY> KUShape{{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

INSTANTIATE_TEST_SUITE_P(Cases, ProjectPolygonOnLineTest,
                         ::testing::Values(ProjectCase{"Across", KUnitSquare, -1, 0.5, 2, 0.5, {{1.0 / 3, 2.0 / 3}}},
                                           ProjectCase{"Inside", KUnitSquare, 0.2, 0.2, 0.8, 0.6, {{0, 1}}},
                                           ProjectCase{"FromInsideOut", KUnitSquare, 0.5, 0.5, 1.5, 0.5, {{0, 0.5}}},
                                           ProjectCase{"ZeroLength", KUnitSquare, 5, 5, 5, 5, {{0, 1}}},
                                           ProjectCase{"Outside", KUnitSquare, 2, 0, 3, 1, {}},
                                           // Through two vertices: the crossings at the corners
                                           // count once each.
                                           ProjectCase{"Diagonal", KUnitSquare, -1, -1, 2, 2, {{1.0 / 3, 2.0 / 3}}},
                                           // Touching a corner gives no stretch of zero length.
                                           ProjectCase{"TouchingAVertex", KUnitSquare, -1, 1, 1, -1, {}},
                                           ProjectCase{"AlongASide", KUnitSquare, -1, 0, 2, 0, {{1.0 / 3, 2.0 / 3}}},
                                           ProjectCase{
                                               "ThroughBothArms", KUShape, -1, 1.5, 4, 1.5, {{0.2, 0.4}, {0.6, 0.8}}},
                                           ProjectCase{"ThroughTheNotchCorners", KUShape, -1, 1, 4, 1, {{0.2, 0.8}}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PolygonHelperTest, NearestOrthoVertices)
{
    double hx = 0, hy = 0, vx = 0, vy = 0;
    ASSERT_TRUE(PolygonHelper->GetPolygonNearestOrthoPoints(MakePolygon(KUnitSquare).get(), 0.9, 2, hx, hy, vx, vy));
    EXPECT_EQ(TXY(vx, vy), TXY(1, 0));
    EXPECT_EQ(TXY(hx, hy), TXY(1, 1));
    EXPECT_FALSE(PolygonHelper->GetPolygonNearestOrthoPoints(MakePolygon({}).get(), 0, 0, hx, hy, vx, vy));
    EXPECT_FALSE(PolygonHelper->GetPolygonNearestOrthoPoints(nullptr, 0, 0, hx, hy, vx, vy));
    EXPECT_TRUE(std::isnan(hx));
}

TEST(PolygonHelperTest, FlattenPolygons)
{
    TRef<TKVPolygonHelper> helper = MakeCounted<TKVPolygonHelper>();
    TRef<IKVPolygon> r1, r2;
    EXPECT_FALSE(helper->FlattenPolygons(MakePolygon(KUnitSquare).get(), MakePolygon(Square(5, 5, 1)).get(), r1, r2));
    EXPECT_FALSE(r1 || r2);
    EXPECT_THROW(
        helper->FlattenPolygons(MakePolygon(Square(0.25, 0.25, 0.5)).get(), MakePolygon(KUnitSquare).get(), r1, r2),
        ECEInvalidValue);
    TRef<IKVPolygon> a = MakePolygon(KUnitSquare);
    TRef<IKVPolygon> b = MakePolygon(KUnitSquare);
    EXPECT_TRUE(helper->FlattenPolygons(a.get(), b.get(), r1, r2));
    EXPECT_EQ(r2, b);
    EXPECT_FALSE(r1);
}

TEST(PolygonHelperTest, DeleteWrongPolygons)
{
    TRef<IKVPolygonList> polygons = MakePolygonList({{{0, 0}, {1, 1}}, KUnitSquare, {}});
    PolygonHelper->DeleteWrongPolygons(polygons.get());
    ASSERT_EQ(polygons->GetCount(), 1);
    EXPECT_EQ(polygons->GetItem(0)->GetPoints()->GetCount(), 4);
}

} // namespace
