/*
 * Tests the shared PointHelper routines. These cover segment crossings (with options for the ends
 * and for carrier lines), parametric crossings, area and moments, self-crossing and mutual
 * crossing of polygons, circle generation, duplicate removal, rounding, corner bisectors, nearest
 * searches over lines and polygon lists, and transformations. Routines such as those ending in
 * Source, Transform and Normalize change their argument in place. Rotate, ScaleXY, Translate and
 * RoundPolygon return new results. Points are compared within a tolerance through ExpectPoint, and
 * whole lists exactly through CoordinatesOf.
 */
#include "Common/Geometry/Classes.h"

#include "Tests/Common/Classes/RecordingNotifier.h"
#include "Tests/Common/Geometry/Classes/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Each component of a unit vector along a diagonal; the bisector expectations use it.
const double KHalfRoot2 = std::sqrt(0.5);

// ASSERT_TRUE returns only from this helper. A null point fails the test without being
// dereferenced, and the caller carries on.
void ExpectPoint(const TRef<IKVPoint>& p, double x, double y, double tolerance = 1e-12)
{
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->GetX(), x, tolerance);
    EXPECT_NEAR(p->GetY(), y, tolerance);
}

// Describes a second segment tested against the fixed segment (0,0)-(10,0). IncludeBounds and
// Infinite pass straight to GetCross. X and Y are checked only when Found is true.
struct CrossCase
{
    const char* Name;
    double X3, Y3, X4, Y4;
    bool IncludeBounds, Infinite;
    bool Found;
    double X, Y;
};

class GetCrossTest : public ::testing::TestWithParam<CrossCase>
{
};

TEST_P(GetCrossTest, WithTheSegmentZeroToTenOnX)
{
    const CrossCase& c = GetParam();
    TRef<IKVPoint> x = PointHelper->GetCross(0, 0, 10, 0, c.X3, c.Y3, c.X4, c.Y4, c.IncludeBounds, c.Infinite, 0);
    ASSERT_EQ(bool(x), c.Found);
    if (c.Found)
        ExpectPoint(x, c.X, c.Y);
}

// With IncludeBounds true, a crossing exactly at the end (10, 0) is rejected; with false it is
// reported. ShortOfTheLine misses the segment, yet with Infinite set the carrier lines meet at (5,
// 0). Parallel lines never meet.
INSTANTIATE_TEST_SUITE_P(Cases, GetCrossTest,
                         ::testing::Values(CrossCase{"Crossing", 5, -5, 5, 5, false, false, true, 5, 0},
                                           CrossCase{"ShortOfTheLine", 5, 1, 5, 5, false, false, false, 0, 0},
                                           CrossCase{"CarrierLines", 5, 1, 5, 5, false, true, true, 5, 0},
                                           CrossCase{"AtAnEnd", 10, 0, 10, 5, false, false, true, 10, 0},
                                           CrossCase{"AtAnEndExcluded", 10, 0, 10, 5, true, false, false, 0, 0},
                                           CrossCase{"Parallel", 0, 1, 10, 1, false, true, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PointHelperTest, CrossingAtSurveyCoordinatesKeepsItsPrecision)
{
    // At coordinates near 500000 and 6000000 the crossing must still be exact to 1e-8.
    TRef<IKVPoint> x = PointHelper->GetCross(500000.3, 5999990, 500000.3, 6000010, 499990, 6000000.7, 500010, 6000000.7,
                                             false, false, 0);
    ExpectPoint(x, 500000.3, 6000000.7, 1e-8);
    double t1 = 0, t2 = 0;
    ASSERT_TRUE(PointHelper->GetParameterizedCross(500000.3, 5999990, 500000.3, 6000010, 499990, 6000000.7, 500010,
                                                   6000000.7, t1, t2));
    // The inputs themselves are off by up to 1e-9 at this magnitude.
    EXPECT_NEAR(t1, 0.535, 1e-10);
    // Worked numbers: t1 = (6000000.7 - 5999990) / 20 = 0.535, and t2 = (500000.3 - 499990) / 20 =
    // 0.515.
    EXPECT_NEAR(t2, 0.515, 1e-10);
}

TEST(PointHelperTest, ParameterizedCross)
{
    // Starting at 7 shows whether a failed call leaves the outputs untouched.
    double t1 = 7, t2 = 7;
    ASSERT_TRUE(PointHelper->GetParameterizedCross(0, 0, 10, 0, 5, -5, 5, 5, t1, t2));
    EXPECT_DOUBLE_EQ(t1, 0.5);
    EXPECT_DOUBLE_EQ(t2, 0.5);
    ASSERT_TRUE(PointHelper->GetParameterizedCross(0, 0, 10, 0, 20, 5, 20, 10, t1, t2));
    // Parameters may fall outside 0..1. The crossing at (20, 0) gives t1 = 20 / 10 = 2, and on the
    // second line y goes from 5 toward 10, so t2 = (0 - 5) / 5 = -1.
    EXPECT_DOUBLE_EQ(t1, 2);
    EXPECT_DOUBLE_EQ(t2, -1);
    t1 = t2 = 7;
    EXPECT_FALSE(PointHelper->GetParameterizedCross(0, 0, 10, 0, 0, 1, 10, 1, t1, t2));
    EXPECT_FALSE(PointHelper->GetParameterizedCross(0, 0, 0, 0, 0, 1, 10, 1, t1, t2)) << "zero-length segment";
    // Neither the parallel call nor the zero-length call wrote t1.
    EXPECT_EQ(t1, 7);
    // At 0.25 along (0,0)-(10,20) the point is (2.5, 5).
    ExpectPoint(PointHelper->GetParameterizedPointOnLine(0, 0, 10, 20, 0.25), 2.5, 5);
}

TEST(PointHelperTest, GeometricDataOfSquareAndRightTriangle)
{
    // The reversed square gives the same positive area, 1, and perimeter, 4.
    for (bool reversed : {false, true}) {
        TRef<IKVPointList> square = MakePointList({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        if (reversed)
            square->Reverse();
        double p = 0, a = 0, sx = 0, sy = 0;
        ASSERT_TRUE(PointHelper->GetGeometricData(square.get(), p, a, sx, sy));
        EXPECT_DOUBLE_EQ(p, 4);
        EXPECT_DOUBLE_EQ(a, 1);
        EXPECT_DOUBLE_EQ(sx, 0.5);
        EXPECT_DOUBLE_EQ(sy, 0.5);
    }
    TRef<IKVPointList> triangle = MakePointList({{0, 0}, {3, 0}, {0, 6}});
    double a = 0, sx = 0, sy = 0;
    // This overload leaves out the perimeter. For the triangle (0,0), (3,0), (0,6), the area is 9
    // and the centroid is (1, 2). So sy = 9 is the moment that yields x, and sx = 18 is the one
    // that yields y.
    ASSERT_TRUE(PointHelper->GetGeometricData(triangle.get(), a, sx, sy));
    EXPECT_DOUBLE_EQ(a, 9);
    EXPECT_DOUBLE_EQ(sy / a, 1) << "centroid x";
    EXPECT_DOUBLE_EQ(sx / a, 2) << "centroid y";
    // An empty list has NaN area.
    EXPECT_TRUE(std::isnan(PointHelper->GetArea(MakePointList({}).get())));
}

TEST(PointHelperTest, SelfCrossingAndMutualCrossing)
{
    // The bow-tie's edges (0,0)-(1,1) and (1,0)-(0,1) cross at (0.5, 0.5). The triangle and the
    // plain square do not cross themselves.
    EXPECT_TRUE(PointHelper->IsSelfCrossingPolygon(MakePointList({{0, 0}, {1, 1}, {1, 0}, {0, 1}}).get()));
    EXPECT_FALSE(PointHelper->IsSelfCrossingPolygon(MakePointList({{0, 0}, {1, 1}, {1, 0}}).get()));
    EXPECT_FALSE(PointHelper->IsSelfCrossingPolygon(MakePointList({{0, 0}, {2, 0}, {2, 2}, {0, 2}}).get()));
    TRef<IKVPointList> a = MakePointList({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    // Overlapping squares cross, but a triangle lying wholly inside does not. A triangle that
    // meets the square only at the vertex (2, 0) does not cross either.
    EXPECT_TRUE(PointHelper->IsPolygonsCross(a.get(), MakePointList({{1, 1}, {3, 1}, {3, 3}, {1, 3}}).get()));
    EXPECT_FALSE(PointHelper->IsPolygonsCross(a.get(), MakePointList({{0.5, 0.5}, {1, 0.5}, {1, 1}}).get()));
    EXPECT_FALSE(PointHelper->IsPolygonsCross(a.get(), MakePointList({{2, 0}, {3, 0}, {3, 1}}).get()))
        << "touching is not crossing";
}

TEST(PointHelperTest, CircleConstruction)
{
    TRef<IKVPointList> list = MakePointList({{9, 9}});
    // The call replaces the old content: the (9, 9) point is gone. The four points run (1,0),
    // (0,1), (-1,0), (0,-1).
    ASSERT_TRUE(PointHelper->SetPointsOfCircle(list.get(), 0, 0, 1, 4, true));
    ASSERT_EQ(list->GetCount(), 4);
    ExpectPoint(list->GetItem(0), 1, 0);
    ExpectPoint(list->GetItem(1), 0, 1);
    ExpectPoint(list->GetItem(2), -1, 0);
    ExpectPoint(list->GetItem(3), 0, -1);
    // A count of zero fails and leaves the list unchanged; a null list also fails.
    EXPECT_FALSE(PointHelper->SetPointsOfCircle(list.get(), 0, 0, 1, 0, true));
    EXPECT_EQ(list->GetCount(), 4);
    EXPECT_FALSE(PointHelper->SetPointsOfCircle(nullptr, 0, 0, 1, 4, true));
}

TEST(PointHelperTest, DeleteNeighborDuplicatesReadsTheListAsARing)
{
    // The list reads as a ring, so the last (0,0) also neighbours the first. Of the (1,1) pair,
    // item 2 survives; of the (0,0) run that wraps from the end to the start, item 4 survives.
    TRef<IKVPointList> list = MakePointList({{0, 0}, {0, 0}, {1, 1}, {1, 1}, {0, 0}});
    TRef<IKVPoint> b = list->GetItem(2);
    TRef<IKVPoint> last = list->GetItem(4);
    PointHelper->DeleteNeighborDuplicates(list.get());
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetItem(0), b);
    EXPECT_EQ(list->GetItem(1), last);
    // When every point is equal, only the last object remains.
    TRef<IKVPointList> same = MakePointList({{2, 2}, {2, 2}, {2, 2}});
    TRef<IKVPoint> third = same->GetItem(2);
    PointHelper->DeleteNeighborDuplicates(same.get());
    ASSERT_EQ(same->GetCount(), 1);
    EXPECT_EQ(same->GetItem(0), third);
}

TEST(PointHelperTest, DeleteDuplicatesWorksOnObjectsNotCoordinates)
{
    TRef<IKVPointList> list = MakePointList({{0, 0}, {0, 0}});
    // Two distinct (0,0) objects are both kept, because duplicates here means the same object.
    TRef<IKVPointList> copy = PointHelper->DeleteDuplicates(list.get());
    EXPECT_EQ(copy->GetCount(), 2);
    // Adding the same object again makes three entries. DeleteDuplicates returns two of them, and
    // the Source variant removes the repeat in place.
    list->Add(list->GetItem(0));
    EXPECT_EQ(PointHelper->DeleteDuplicates(list.get())->GetCount(), 2);
    PointHelper->DeleteDuplicatesSource(list.get());
    EXPECT_EQ(list->GetCount(), 2);
    TRef<IKVPointList> empty = MakePointList({});
    // An empty list comes back as the same object, and null gives null.
    EXPECT_EQ(PointHelper->DeleteDuplicates(empty.get()), empty);
    EXPECT_EQ(PointHelper->DeleteDuplicates(nullptr), nullptr);
}

TEST(PointHelperTest, RoundingGoesToTheEvenNeighbour)
{
    // Halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4, -1.5 becomes -2, and 0.125 to
    // two places becomes 0.12.
    TRef<IKVPointList> rounded = PointHelper->RoundPolygon(MakePointList({{2.5, 3.5}, {0.125, -1.5}}).get(), 0);
    EXPECT_EQ(CoordinatesOf(rounded.get()), (std::vector<TXY>{{2, 4}, {0, -2}}));
    EXPECT_EQ(CoordinatesOf(PointHelper->RoundPolygon(MakePointList({{0.125, 1}}).get(), 2).get()),
              (std::vector<TXY>{{0.12, 1}}));
    // With -3 digits the shown results are whole numbers, as with 0.
    EXPECT_EQ(CoordinatesOf(PointHelper->RoundPolygon(MakePointList({{2.5, 7.7}}).get(), -3).get()),
              (std::vector<TXY>{{2, 8}}));
    TRef<IKVPointList> source = MakePointList({{1.26, 0}});
    PointHelper->RoundPolygonSource(source.get(), 1);
    EXPECT_EQ(CoordinatesOf(source.get()), (std::vector<TXY>{{1.3, 0}}));
}

TEST(PointHelperTest, AngleVectorsBisectTheCorner)
{
    TRef<IKVPointList> corner = MakePointList({{1, 0}, {0, 0}, {0, 1}});
    // At the corner (1,0), (0,0), (0,1), the inner bisector points to (√½, √½) and the outer one
    // is its negation. A two-point list gives no vector.
    ExpectPoint(PointHelper->GetInnerAngleVector(corner.get(), 1), KHalfRoot2, KHalfRoot2);
    ExpectPoint(PointHelper->GetOuterAngleVector(corner.get(), 1), -KHalfRoot2, -KHalfRoot2);
    EXPECT_FALSE(PointHelper->GetInnerAngleVector(MakePointList({{1, 0}, {0, 0}}).get(), 1));
    int32_t prev = 0, next = 0;
    // Neighbours wrap around: for index 0 of three points, prev is 2 and next is 1. Index 3 is out
    // of range.
    EXPECT_TRUE(PointHelper->GetNeighborIndices(corner.get(), 0, prev, next));
    EXPECT_EQ(prev, 2);
    EXPECT_EQ(next, 1);
    EXPECT_FALSE(PointHelper->GetNeighborIndices(corner.get(), 3, prev, next));
}

TEST(PointHelperTest, DistanceToASegment)
{
    TRef<IKVLine> line(MakeCounted<TKVLine>(0, 0, 10, 0));
    double x = 0, y = 0;
    // Returns the squared distance to the segment and writes the nearest point. From (5,5) that is
    // (5,0), at 25. From (15,5) it clamps to the end (10,0), giving 5² + 5² = 50. A zero-length
    // line measures to (1,1), giving 3² + 4² = 25.
    EXPECT_DOUBLE_EQ(PointHelper->GetDist2_Line(5, 5, line.get(), x, y), 25);
    EXPECT_EQ(TXY(x, y), TXY(5, 0));
    EXPECT_DOUBLE_EQ(PointHelper->GetDist2_Line(15, 5, line.get(), x, y), 50);
    EXPECT_EQ(TXY(x, y), TXY(10, 0));
    TRef<IKVLine> dot(MakeCounted<TKVLine>(1, 1, 1, 1));
    EXPECT_DOUBLE_EQ(PointHelper->GetDist2_Line(4, 5, dot.get(), x, y), 25);
}

TEST(PointHelperTest, NearestOrthoPoints)
{
    double hx = 0, hy = 0, vx = 0, vy = 0;
    // For the probe (0.1, 0.2), the first pair is the point whose y is nearest 0.2, which is (5,
    // 0). The second pair is the point whose x is nearest 0.1, which is (0, 5).
    ASSERT_TRUE(PointHelper->GetNearestOrthoPoints(MakePointList({{0, 5}, {5, 0}}).get(), 0.1, 0.2, hx, hy, vx, vy));
    EXPECT_EQ(TXY(hx, hy), TXY(5, 0));
    EXPECT_EQ(TXY(vx, vy), TXY(0, 5));
    EXPECT_FALSE(PointHelper->GetNearestOrthoPoints(MakePointList({}).get(), 0, 0, hx, hy, vx, vy));
    // An empty list fails and sets the outputs to NaN.
    EXPECT_TRUE(std::isnan(hx) && std::isnan(vy));
}

TEST(PointHelperTest, LinesOfPolyline)
{
    EXPECT_EQ(PointHelper->GetLinesOfPolyline(MakePointList({{0, 0}}).get())->GetCount(), 0);
    EXPECT_EQ(PointHelper->GetLinesOfPolyline(MakePointList({{0, 0}, {1, 0}}).get())->GetCount(), 1);
    TRef<IKVPointList> triangle = MakePointList({{0, 0}, {1, 0}, {0, 1}});
    TRef<IKVLineList> lines = PointHelper->GetLinesOfPolyline(triangle.get());
    ASSERT_EQ(lines->GetCount(), 3);
    EXPECT_EQ(lines->GetItem(2)->GetX1(), 0);
    EXPECT_EQ(lines->GetItem(2)->GetY1(), 1);
    EXPECT_NE(lines->GetItem(0)->GetPoint1(), triangle->GetItem(0)) << "the ends are copies";
    EXPECT_EQ(PointHelper->GetLinesOfPolyline(MakePointList({}).get())->GetCount(), 0) << "no lines, no error";
    EXPECT_EQ(PointHelper->GetLinesOfPolyline(nullptr), nullptr);
}

TEST(PointHelperTest, NearestSearchesOverLines)
{
    TRef<IKVLineList> lines(MakeCounted<TKVLineList>());
    lines->AddNew(0, 0, 10, 0);
    lines->AddNew(0, 3, 10, 3);
    double px = 0, py = 0;
    // The line y = 3 lies 1 away from (2, 2) and y = 0 lies 2 away, so the second line wins, with
    // foot point (2, 3).
    TRef<IKVLine> nearest = PointHelper->GetNearestLine(lines.get(), 2, 2, px, py);
    EXPECT_EQ(nearest, lines->GetItem(1));
    EXPECT_EQ(TXY(px, py), TXY(2, 3));
    // From (2, 1) the centres (5,0) and (5,3) are √10 and √13 away, so the first centre wins.
    nearest = PointHelper->GetNearestLineCenter(lines.get(), 2, 1, px, py);
    EXPECT_EQ(nearest, lines->GetItem(0));
    EXPECT_EQ(TXY(px, py), TXY(5, 0));
    // The end point object (10, 3) itself is returned, not a copy.
    EXPECT_EQ(PointHelper->GetNearestPoint(lines.get(), 9, 2.9), lines->GetItem(1)->GetPoint2());
    TRef<IKVLineList> empty(MakeCounted<TKVLineList>());
    EXPECT_FALSE(PointHelper->GetNearestLine(empty.get(), 0, 0, px, py));
    // An empty list gives null and NaN outputs.
    EXPECT_TRUE(std::isnan(px));
}

TEST(PointHelperTest, TransformationsOfCopiesAndSources)
{
    TRef<TRecordingNotifier> notifier = MakeCounted<TRecordingNotifier>();
    TRef<IKVPoint> p = TKVPoint::Create(notifier, 1, 0);
    // A turn of π/2 about the origin takes (1, 0) to (0, -1). The result keeps the source's
    // notifier.
    TRef<IKVPoint> turned = PointHelper->Rotate(p.get(), 0, 0, std::numbers::pi / 2);
    ExpectPoint(turned, 0, -1);
    EXPECT_EQ(turned->GetNotifier(), TRef<INotifier>(notifier));
    EXPECT_TRUE(notifier->Calls.empty()) << "the source is untouched";

    TRef<IKVPointList> list = MakePointList({{1, 1}, {2, 3}});
    TRef<IKVPoint> center = TKVPoint::Create(1, 1);
    TRef<IKVPoint> modifier = TKVPoint::Create(2, -1);
    // Scaling about (1, 1) by (2, -1) keeps the centre fixed and takes (2, 3) to (1 + 2·1, 1 -
    // 1·2) = (3, -1).
    EXPECT_EQ(CoordinatesOf(PointHelper->ScaleXY(list.get(), center.get(), modifier.get()).get()),
              (std::vector<TXY>{{1, 1}, {3, -1}}));
    // ScaleY about y = 1 by 3 takes y = 3 to 1 + 3·2 = 7.
    EXPECT_EQ(CoordinatesOf(PointHelper->ScaleY(list.get(), 1, 3).get()), (std::vector<TXY>{{1, 1}, {2, 7}}));
    EXPECT_EQ(CoordinatesOf(PointHelper->Translate(list.get(), center.get()).get()),
              (std::vector<TXY>{{2, 2}, {3, 4}}));

    // p moves from (1, 0) to (2, 0); only X changes.
    PointHelper->TranslateSource(p.get(), 1, 0);
    EXPECT_EQ(notifier->CallsOf(TNotifyType::ntAfterChange).size(), 1u) << "Y did not change";
    // Starting from (2, 0), the result fits new X = 0·x + 1·y + 5 = 5 and new Y = 1·x + 0·y + 0 =
    // 2.
    PointHelper->Transform(p.get(), 0, 1, 5, 1, 0, 0, 9, 9, 9);
    EXPECT_EQ(TXY(p->GetX(), p->GetY()), TXY(5, 2)) << "both new coordinates from the old ones";
    PointHelper->Normalize(p.get());
    EXPECT_NEAR(p->GetLength(), 1, 1e-15);
}

TEST(PointHelperTest, NearestOverAListOfPolygonsSkipsHiddenOnes)
{
    // The squares are (0,0)-(1,1) and (5,0)-(6,1). For the probe (4.9, 0.1), the nearest vertex is
    // (5, 0), item 0 of the second square. Once that square is hidden, (1, 0) of the first wins.
    TRef<IKVPolygonList> polygons = MakePolygonList({Square(0, 0, 1), Square(5, 0, 1)});
    TRef<IUnknownList> view = QueryRef<IUnknownList>(polygons);
    EXPECT_EQ(PointHelper->GetNearestPointOfList(view.get(), 4.9, 0.1), polygons->GetItem(1)->GetPoints()->GetItem(0));
    polygons->GetItem(1)->SetIsVisible(false);
    EXPECT_EQ(PointHelper->GetNearestPointOfList(view.get(), 4.9, 0.1), polygons->GetItem(0)->GetPoints()->GetItem(1));
    double hx = 0, hy = 0, vx = 0, vy = 0;
    // Vertices (1,0) and (1,1) tie in x for 0.9.
    EXPECT_TRUE(PointHelper->GetNearestOrthoPointsOfList(view.get(), 0.9, 3, hx, hy, vx, vy));
    EXPECT_EQ(TXY(vx, vy), TXY(1, 1)) << "the tie at x = 1 goes to the vertex nearer in y";
    // With the whole list hidden, nothing is found.
    polygons->SetIsVisible(false);
    EXPECT_FALSE(PointHelper->GetNearestPointOfList(view.get(), 0, 0));
}

TEST(PointHelperTest, ClassOperations)
{
    TRef<TKVPointHelper> helper = MakeCounted<TKVPointHelper>();
    // The union appends the second list's points after the first's, in order.
    TRef<IKVPointList> both = helper->Union(MakePointList({{0, 0}}).get(), MakePointList({{1, 1}, {2, 2}}).get());
    EXPECT_EQ(CoordinatesOf(both.get()), (std::vector<TXY>{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_TRUE(helper->IsClockwise(0, 1, 0, 0, 1, 1)) << "up, then right";
    EXPECT_FALSE(helper->IsClockwise(0, 1, 0, 0, 0, 2)) << "collinear";
}

} // namespace
