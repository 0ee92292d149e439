#include "Common/Geometry/Classes/PolygonCrossSolver.h"

#include "Tests/Common/Classes/RecordingNotifier.h"
#include "Tests/Common/Geometry/Classes/GeometryTestSupport.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;
using BMultiPolygon = bg::model::multi_polygon<BPolygon>;

BPolygon ToBoost(IKVPointList* points)
{
    BPolygon polygon;
    for (const TXY& p : CoordinatesOf(points))
        bg::append(polygon.outer(), BPoint(p.first, p.second));
    if (!polygon.outer().empty())
        bg::append(polygon.outer(), polygon.outer().front());
    bg::correct(polygon);
    return polygon;
}

double SignedArea(IKVPointList* points)
{
    const std::vector<TXY> v = CoordinatesOf(points);
    double s = 0;
    for (size_t i = 0; i < v.size(); ++i)
        s += v[i].first * v[(i + 1) % v.size()].second - v[(i + 1) % v.size()].first * v[i].second;
    return s / 2;
}

double UnionArea(IKVPolygonList* polygons)
{
    BMultiPolygon united;
    for (const TRef<IKVPolygon>& p : polygons->ToArray()) {
        BMultiPolygon next;
        bg::union_(united, ToBoost(p->GetPoints().get()), next);
        united = std::move(next);
    }
    return bg::area(united);
}

double OverlapArea(IKVPointList* a, IKVPointList* b)
{
    BMultiPolygon common;
    bg::intersection(ToBoost(a), ToBoost(b), common);
    return bg::area(common);
}

// The pieces must tile the union of the sources: no two overlap, each runs
// counter-clockwise, and their areas add up to the union's.
void ExpectTiling(IKVPolygonList* sources, IKVPolygonList* pieces, double tolerance)
{
    ASSERT_TRUE(pieces);
    double sum = 0;
    const std::vector<TRef<IKVPolygon>> p = pieces->ToArray();
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_GT(SignedArea(p[i]->GetPoints().get()), 0) << "piece " << i;
        sum += p[i]->GetArea();
        for (size_t j = i + 1; j < p.size(); ++j)
            EXPECT_LT(OverlapArea(p[i]->GetPoints().get(), p[j]->GetPoints().get()), tolerance)
                << "pieces " << i << " and " << j;
    }
    EXPECT_NEAR(sum, UnionArea(sources), tolerance);
}

bool SharesObject(IKVPolygon* a, IKVPolygon* b, double x, double y)
{
    for (const TRef<IKVPoint>& p : a->GetPoints()->ToArray())
        if (p->GetX() == x && p->GetY() == y)
            return b->GetPoints()->Contains(p);
    return false;
}

TRef<IKVPolygon> PieceWithArea(IKVPolygonList* pieces, double area)
{
    for (const TRef<IKVPolygon>& p : pieces->ToArray())
        if (std::fabs(p->GetArea() - area) < 1e-12)
            return p;
    return nullptr;
}

TEST(PolygonCrossSolverTest, NothingGivesNoResult)
{
    TRef<IKVPolygonList> none(MakeCounted<TKVPolygonList>());
    EXPECT_FALSE(PolygonHelper->CrossPolygons(none.get(), nullptr, 0));
}

TEST(PolygonCrossSolverTest, OneClockwiseSquareComesBackCounterClockwiseWithCopies)
{
    TRef<IKVPolygonList> sources = MakePolygonList({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}});
    TRef<IKVPolygonList> result = PolygonHelper->CrossPolygons(sources.get(), nullptr, 0);
    ASSERT_EQ(result->GetCount(), 1);
    TRef<IKVPointList> points = result->GetItem(0)->GetPoints();
    EXPECT_EQ(points->GetCount(), 4);
    EXPECT_DOUBLE_EQ(SignedArea(points.get()), 1);
    for (const TRef<IKVPoint>& p : points->ToArray())
        EXPECT_FALSE(sources->GetItem(0)->GetPoints()->Contains(p)) << "the solver's copies, not the caller's";
}

TEST(PolygonCrossSolverTest, OverlappingSquaresGiveThreePiecesSharingTheCrossings)
{
    TRef<IKVPolygonList> sources = MakePolygonList({Square(0, 0, 2), Square(1, 1, 2)});
    TRef<IKVPolygonList> pieces = PolygonHelper->CrossPolygons(sources.get(), nullptr, 0);
    ASSERT_EQ(pieces->GetCount(), 3);
    ExpectTiling(sources.get(), pieces.get(), 1e-12);
    TRef<IKVPolygon> common = PieceWithArea(pieces.get(), 1);
    ASSERT_TRUE(common);
    for (const TRef<IKVPolygon>& piece : pieces->ToArray()) {
        if (piece == common)
            continue;
        EXPECT_TRUE(SharesObject(common.get(), piece.get(), 2, 1));
        EXPECT_TRUE(SharesObject(common.get(), piece.get(), 1, 2));
    }
}

TEST(PolygonCrossSolverTest, SimpleArrangements)
{
    EXPECT_EQ(
        PolygonHelper->CrossPolygons(MakePolygonList({Square(0, 0, 1), Square(0, 0, 1)}).get(), nullptr, 0)->GetCount(),
        1)
        << "identical squares";
    EXPECT_EQ(
        PolygonHelper->CrossPolygons(MakePolygonList({Square(0, 0, 1), Square(3, 0, 1)}).get(), nullptr, 0)->GetCount(),
        2)
        << "squares apart";
    // Three squares around an uncovered gap: the gap is a face of the graph
    // but no piece.
    TRef<IKVPolygonList> ring = MakePolygonList(
        {{{0, 0}, {3, 0}, {3, 1}, {0, 1}}, {{2, 0}, {3, 0}, {3, 3}, {2, 3}}, {{0, 0}, {1, 0}, {1, 3}, {0, 3}}});
    ring->Add(MakePolygon({{0, 2}, {3, 2}, {3, 3}, {0, 3}}));
    TRef<IKVPolygonList> pieces = PolygonHelper->CrossPolygons(ring.get(), nullptr, 0);
    ExpectTiling(ring.get(), pieces.get(), 1e-12);
    EXPECT_NEAR(pieces->GetArea(), 8, 1e-12);
}

TEST(PolygonCrossSolverTest, NestedSquaresAreBridged)
{
    TRef<IKVPolygonList> sources = MakePolygonList({Square(0, 0, 4), Square(1, 1, 1)});
    TRef<IKVLineList> addLines(MakeCounted<TKVLineList>());
    TRef<IKVPolygonList> pieces = PolygonHelper->CrossPolygons(sources.get(), addLines.get(), 0);
    ASSERT_EQ(pieces->GetCount(), 3) << "the inner square and the two halves of the ring";
    ExpectTiling(sources.get(), pieces.get(), 1e-12);
    EXPECT_EQ(addLines->GetCount(), 2) << "the caller's list gains the bridges";
}

TEST(PolygonCrossSolverTest, InnerSquareOnTheLineOfAReentrantCorner)
{
    // The carrier line of the inner square's first side, y = x, meets the L
    // only at its vertices (0, 0) and (2, 2).
    TRef<IKVPolygonList> sources =
        MakePolygonList({{{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}, {{0.5, 0.5}, {1, 1}, {0.5, 1.5}, {0, 1}}});
    sources->GetItem(1)->GetPoints()->GetItem(3)->SetX(0.1);
    TRef<IKVPolygonList> pieces = PolygonHelper->CrossPolygons(sources.get(), nullptr, 0);
    ExpectTiling(sources.get(), pieces.get(), 1e-12);
    EXPECT_GE(pieces->GetCount(), 3);
}

TEST(PolygonCrossSolverTest, AddLineAcrossASquareCutsIt)
{
    TRef<IKVPolygonList> sources = MakePolygonList({Square(0, 0, 2)});
    TRef<IKVLineList> addLines(MakeCounted<TKVLineList>());
    addLines->AddNew(1, 0.5, 1, 1.5);
    TRef<IKVPolygonList> pieces = PolygonHelper->CrossPolygons(sources.get(), addLines.get(), 0);
    ASSERT_EQ(pieces->GetCount(), 2);
    EXPECT_DOUBLE_EQ(pieces->GetItem(0)->GetArea(), 2);
    EXPECT_DOUBLE_EQ(pieces->GetItem(1)->GetArea(), 2);
    EXPECT_EQ(addLines->GetItem(0)->GetY1(), 0.5) << "the caller's line is not stretched";
}

TEST(PolygonCrossSolverTest, VertexOnAnotherSquaresSide)
{
    TRef<IKVPolygonList> sources = MakePolygonList({Square(0, 0, 2), {{2, 1}, {3, 0}, {3, 2}}});
    TRef<IKVPolygonList> pieces = PolygonHelper->CrossPolygons(sources.get(), nullptr, 0);
    ASSERT_EQ(pieces->GetCount(), 2);
    TRef<IKVPolygon> square = PieceWithArea(pieces.get(), 4);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->GetPoints()->GetCount(), 5) << "the side is split at the triangle's vertex";
    EXPECT_TRUE(SharesObject(square.get(), PieceWithArea(pieces.get(), 1).get(), 2, 1));
}

TEST(PolygonCrossSolverTest, VerticesCloserThanEpsMerge)
{
    TRef<IKVPolygonList> sources = MakePolygonList({Square(0, 0, 1), Square(1 + 1e-7, 0, 1)});
    TRef<IKVPolygonList> apart = PolygonHelper->CrossPolygons(sources.get(), nullptr, 0);
    TRef<IKVPolygonList> merged = PolygonHelper->CrossPolygons(sources.get(), nullptr, 1e-6);
    ASSERT_EQ(apart->GetCount(), 2);
    ASSERT_EQ(merged->GetCount(), 2);
    EXPECT_FALSE(SharesObject(apart->GetItem(0).get(), apart->GetItem(1).get(), 1, 0) ||
                 SharesObject(apart->GetItem(1).get(), apart->GetItem(0).get(), 1, 0));
    EXPECT_TRUE(SharesObject(merged->GetItem(0).get(), merged->GetItem(1).get(), 1, 0) ||
                SharesObject(merged->GetItem(1).get(), merged->GetItem(0).get(), 1, 0));
}

TEST(PolygonCrossSolverTest, TheCallersModelHearsNothing)
{
    TRef<TRecordingNotifier> notifier = MakeCounted<TRecordingNotifier>();
    TRef<IKVPolygonList> sources(MakeCounted<TKVPolygonList>(notifier));
    sources->Add(MakePolygon(Square(0, 0, 1), notifier));
    sources->Add(MakePolygon({{1 + 1e-9, 0}, {2, 0}, {2, 1}, {1, 1 + 1e-9}}, notifier));
    notifier->Reset();
    TRef<IKVPolygonList> pieces = PolygonHelper->CrossPolygons(sources.get(), nullptr, 1e-6);
    EXPECT_EQ(pieces->GetCount(), 2);
    EXPECT_TRUE(notifier->Calls.empty()) << "merging vertices of the working copy is no change of the model";
    EXPECT_EQ(sources->GetItem(1)->GetPoints()->GetItem(0)->GetX(), 1 + 1e-9);
}

// A star-shaped polygon around (cx, cy): its vertices run round the centre
// with gaps below half a turn, so it never crosses itself.
std::vector<TXY> RandomStar(std::mt19937& random, double cx, double cy, double radius)
{
    std::uniform_int_distribution<int> count(4, 9);
    std::uniform_real_distribution<double> unit(0, 1);
    const int n = count(random);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back((i + 0.5 * unit(random)) * 2 * std::numbers::pi / n);
    std::vector<TXY> points;
    for (double a : angles) {
        const double r = radius * (0.3 + 0.7 * unit(random));
        points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    if (random() % 2)
        std::reverse(points.begin(), points.end());
    return points;
}

TEST(PolygonCrossSolverTest, RandomSetsAreTiledWithoutOverlaps)
{
    std::mt19937 random(20260214);
    std::uniform_real_distribution<double> place(0, 10);
    std::uniform_real_distribution<double> size(1, 6);
    std::uniform_int_distribution<int> count(2, 4);
    for (int set = 0; set < 500; ++set) {
        TRef<IKVPolygonList> sources(MakeCounted<TKVPolygonList>());
        const int n = count(random);
        for (int i = 0; i < n; ++i) {
            TRef<IKVPolygon> p(MakeCounted<TKVPolygon>());
            for (const TXY& xy : RandomStar(random, place(random), place(random), size(random)))
                p->GetPoints()->AddNew(xy.first, xy.second);
            if (p->GetArea() > 1e-3)
                sources->Add(p);
        }
        SCOPED_TRACE("set " + std::to_string(set));
        TRef<IKVPolygonList> pieces = PolygonHelper->CrossPolygons(sources.get(), nullptr, 0);
        // Boost's set operations snap to an internal grid: their areas are
        // good to about 1e-7 of the extent here.
        ExpectTiling(sources.get(), pieces.get(), 1e-5);
        if (HasFailure())
            break;
    }
}

TEST(PolygonCrossSolverTest, RandomNestedPolygonsAreBridged)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(0, 10);
    for (int set = 0; set < 200; ++set) {
        const double cx = place(random), cy = place(random);
        TRef<IKVPolygonList> sources(MakeCounted<TKVPolygonList>());
        // The inner star reaches at most 0.25 of the radius, the outer one
        // at least 0.3: the inner lies strictly inside.
        sources->Add(MakePolygon(RandomStar(random, cx, cy, 4)));
        sources->Add(MakePolygon(RandomStar(random, cx + 0.1, cy - 0.1, 0.9)));
        if (set % 2)
            sources->Add(MakePolygon(RandomStar(random, place(random), place(random), 3)));
        SCOPED_TRACE("set " + std::to_string(set));
        ExpectTiling(sources.get(), PolygonHelper->CrossPolygons(sources.get(), nullptr, 0).get(), 1e-5);
        if (HasFailure())
            break;
    }
}

TEST(PolygonCrossSolverTest, RandomNestedRectanglesOnAGrid)
{
    // Whole-number rectangles share sides, corners and collinear stretches.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 8);
    for (int set = 0; set < 200; ++set) {
        TRef<IKVPolygonList> sources(MakeCounted<TKVPolygonList>());
        for (int i = 0; i < 3; ++i) {
            int x1 = coordinate(random), x2 = coordinate(random), y1 = coordinate(random), y2 = coordinate(random);
            if (x1 == x2 || y1 == y2)
                continue;
            sources->Add(MakePolygon({{double(x1), double(y1)},
                                      {double(x2), double(y1)},
                                      {double(x2), double(y2)},
                                      {double(x1), double(y2)}}));
        }
        if (sources->GetCount() == 0)
            continue;
        SCOPED_TRACE("set " + std::to_string(set));
        ExpectTiling(sources.get(), PolygonHelper->CrossPolygons(sources.get(), nullptr, 0).get(), 1e-9);
        if (HasFailure())
            break;
    }
}

TEST(PolygonCrossSolverTest, DiagnosticsDescribeTheWorkingData)
{
    TPolygonCrossSolver solver;
    EXPECT_EQ(solver.LinesAsText(), QStringLiteral("[]"));
    EXPECT_EQ(solver.GetPointMinDist(), std::numeric_limits<double>::infinity());
    TRef<IKVPolygonList> sources = MakePolygonList({Square(0, 0, 1)});
    solver.Solve(sources.get(), nullptr);
    EXPECT_FALSE(solver.LinesHasDuplicates());
    EXPECT_EQ(solver.GetPointsAsLPoints().size(), 4u);
    EXPECT_DOUBLE_EQ(solver.GetPointMinDist(), 1);
    EXPECT_EQ(solver.GetPointMinDistIndices(), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(solver.LineAsText(0).startsWith(QStringLiteral("{(X=")));
    EXPECT_TRUE(solver.LineAsText(4).isEmpty());
}

} // namespace
