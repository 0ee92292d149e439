#include "Common/Geometry/Classes/PolygonContourSolver.h"

#include "Common/Unit_CommonExceptions.h"
#include "Tests/Common/Geometry/Classes/GeometryTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A polygon made of the given point objects themselves.
TRef<IKVPolygon> PolygonOf(std::initializer_list<TRef<IKVPoint>> points)
{
    TRef<IKVPolygon> polygon(MakeCounted<TKVPolygon>());
    for (const TRef<IKVPoint>& p : points)
        polygon->GetPoints()->Add(p);
    return polygon;
}

TRef<IKVPolygonList> ListOf(std::initializer_list<TRef<IKVPolygon>> polygons)
{
    TRef<IKVPolygonList> list(MakeCounted<TKVPolygonList>());
    for (const TRef<IKVPolygon>& p : polygons)
        list->Add(p);
    return list;
}

TRef<IKVPoint> P(double x, double y) { return TKVPoint::Create(x, y); }

double SignedArea(IKVPointList* points)
{
    const std::vector<TXY> v = CoordinatesOf(points);
    double s = 0;
    for (size_t i = 0; i < v.size(); ++i)
        s += v[i].first * v[(i + 1) % v.size()].second - v[(i + 1) % v.size()].first * v[i].second;
    return s / 2;
}

TEST(PolygonContourSolverTest, NoPolygonsGiveAnEmptyList)
{
    TRef<IKVPolygonList> none(MakeCounted<TKVPolygonList>());
    TRef<IKVPolygonList> result = PolygonHelper->GetContours(none.get());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetCount(), 0);
}

TEST(PolygonContourSolverTest, OneSquareComesBackReversedWithItsOwnVertices)
{
    TRef<IKVPoint> a = P(0, 0), b = P(1, 0), c = P(1, 1), d = P(0, 1);
    TRef<IKVPolygonList> result = PolygonHelper->GetContours(ListOf({PolygonOf({a, b, c, d})}).get());
    ASSERT_EQ(result->GetCount(), 1);
    EXPECT_EQ(result->GetItem(0)->GetPoints()->ToArray(), (std::vector<TRef<IKVPoint>>{a, d, c, b}));
    EXPECT_EQ(result->GetNotifier(), nullptr);
}

TEST(PolygonContourSolverTest, SquaresSharingASideThroughTheSameVertices)
{
    TRef<IKVPoint> a = P(0, 0), b = P(1, 0), c = P(1, 1), d = P(0, 1), e = P(2, 0), f = P(2, 1);
    TRef<IKVPolygonList> result =
        PolygonHelper->GetContours(ListOf({PolygonOf({a, b, c, d}), PolygonOf({b, e, f, c})}).get());
    ASSERT_EQ(result->GetCount(), 1);
    EXPECT_EQ(result->GetItem(0)->GetPoints()->ToArray(), (std::vector<TRef<IKVPoint>>{a, d, c, f, e, b}));
}

TEST(PolygonContourSolverTest, EqualButDifferentVerticesDoNotJoin)
{
    TRef<IKVPolygonList> result =
        PolygonHelper->GetContours(ListOf({MakePolygon(Square(0, 0, 1)), MakePolygon(Square(1, 0, 1))}).get());
    ASSERT_EQ(result->GetCount(), 2);
    EXPECT_EQ(CoordinatesOf(result->GetItem(1)->GetPoints().get()), (std::vector<TXY>{{1, 0}, {1, 1}, {2, 1}, {2, 0}}));
}

TEST(PolygonContourSolverTest, DegenerateInputs)
{
    TRef<IKVPolygon> pair = MakePolygon({{0, 0}, {1, 1}});
    TRef<IKVPolygonList> result = PolygonHelper->GetContours(ListOf({pair}).get());
    ASSERT_EQ(result->GetCount(), 1);
    EXPECT_TRUE(result->GetItem(0)->Equal(pair.get()));
    EXPECT_NE(result->GetItem(0)->GetPoints()->GetItem(0), pair->GetPoints()->GetItem(0)) << "a deep copy";

    TRef<IKVPolygon> square = MakePolygon(Square(0, 0, 1));
    EXPECT_EQ(PolygonHelper->GetContours(ListOf({square, square}).get())->GetCount(), 0) << "every side shared";
}

TEST(PolygonContourSolverTest, PiecesTouchingAtAVertexKeepBothOutlines)
{
    TRef<IKVPoint> corner = P(1, 1);
    TRef<IKVPolygon> first = PolygonOf({P(0, 0), P(1, 0), corner, P(0, 1)});
    TRef<IKVPolygon> second = PolygonOf({corner, P(2, 1), P(2, 2), P(1, 2)});
    TRef<IKVPolygonList> result = PolygonHelper->GetContours(ListOf({first, second}).get());
    int32_t vertices = 0;
    double area = 0;
    for (const TRef<IKVPolygon>& outline : result->ToArray()) {
        vertices += outline->GetPoints()->GetCount();
        area += std::fabs(SignedArea(outline->GetPoints().get()));
    }
    EXPECT_EQ(vertices, 8) << "every outline side is used";
    EXPECT_DOUBLE_EQ(area, 2);
}

TEST(PolygonContourSolverTest, ThreeSidesOnOneEdgeDoNotClose)
{
    TRef<IKVPoint> a = P(0, 0), b = P(1, 0);
    TRef<IKVPolygonList> list =
        ListOf({PolygonOf({a, b, P(0.5, 1)}), PolygonOf({b, a, P(0.5, -1)}), PolygonOf({a, b, P(0.5, 2)})});
    EXPECT_THROW(PolygonHelper->GetContours(list.get()), ECEInvalidValue);
}

TEST(PolygonContourSolverTest, ContourOfTheCrossingPiecesIsOneOutline)
{
    TRef<IKVPolygonList> pieces =
        PolygonHelper->CrossPolygons(MakePolygonList({Square(0, 0, 2), Square(1, 1, 2)}).get(), nullptr, 0);
    ASSERT_EQ(pieces->GetCount(), 3);
    TRef<IKVPolygonList> outline = PolygonHelper->GetContours(pieces.get());
    ASSERT_EQ(outline->GetCount(), 1);
    TRef<IKVPointList> points = outline->GetItem(0)->GetPoints();
    EXPECT_EQ(points->GetCount(), 8);
    EXPECT_DOUBLE_EQ(SignedArea(points.get()), -7) << "the pieces run counter-clockwise, their outline clockwise";
    for (const TRef<IKVPoint>& p : points->ToArray()) {
        bool own = false;
        for (const TRef<IKVPolygon>& piece : pieces->ToArray())
            own = own || piece->GetPoints()->Contains(p);
        EXPECT_TRUE(own) << "made of the pieces' own vertex objects";
    }
}

} // namespace
