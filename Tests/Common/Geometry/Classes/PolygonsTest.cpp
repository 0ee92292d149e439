#include "Common/Geometry/Classes.h"

#include "Common/Base/FormatSettings.h"
#include "Tests/Common/Base/InterfaceRules.h"
#include "Tests/Common/Classes/RecordingNotifier.h"
#include "Tests/Common/Geometry/Classes/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const std::vector<TXY> KUnitSquare = Square(0, 0, 1);

TEST(PolygonTest, EmptyPolygonAnswersWithoutErrors)
{
    TRef<IKVPolygon> p(MakeCounted<TKVPolygon>());
    EXPECT_EQ(p->GetArea(), 0);
    EXPECT_FALSE(p->GetCenter());
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EXPECT_FALSE(p->GetBounds(x1, y1, x2, y2));
    EXPECT_TRUE(std::isnan(x1) && std::isnan(y2));
    EXPECT_FALSE(p->IsContainPoint(0, 0, true, 0));
    EXPECT_TRUE(p->IsContainedIn(0, 0, 1, 1, false));
    TRef<IKVPoint> a = TKVPoint::Create(0, 0), b = TKVPoint::Create(1, 1);
    EXPECT_FALSE(p->IsIntersectLine(a.get(), b.get(), false));
    int32_t index = 0;
    double distance = 0;
    TRef<IKVPoint> foot;
    EXPECT_FALSE(QueryRef<IKVInnerPolygon>(p)->GetNearestOrthoLine(0, 0, index, distance, foot));
    EXPECT_FALSE(p->AddNearestPointOnBound(0, 0));
    EXPECT_EQ(p->DistanceTo(0, 0), std::numeric_limits<double>::infinity());
    double px = 0, py = 0;
    EXPECT_FALSE(p->GetNearestLine(0, 0, px, py)) << "an empty outline has no sides (no error)";
    EXPECT_FALSE(p->GetNearestPointOnBound(0, 0));
    EXPECT_FALSE(p->GetNearestLineCenter(0, 0, px, py));
    EXPECT_FALSE(p->GetNearestPoint(0, 0));
}

TEST(PolygonTest, UnitSquareMeasures)
{
    TRef<IKVPolygon> p = MakePolygon(KUnitSquare);
    EXPECT_DOUBLE_EQ(p->GetArea(), 1);
    TRef<IKVPoint> c = p->GetCenter();
    EXPECT_EQ(TXY(c->GetX(), c->GetY()), TXY(0.5, 0.5));
    TRef<IKVPoint> m = p->GetLineCenter(3);
    EXPECT_EQ(TXY(m->GetX(), m->GetY()), TXY(0, 0.5));
    EXPECT_FALSE(p->GetLineCenter(4));
    EXPECT_FALSE(p->GetLineCenter(-1));
    EXPECT_EQ(MakePolygon({{0, 0}, {2, 2}, {2, 0}, {0, 2}})->GetArea(), 0) << "the bow tie's loops cancel";
    double a = 0, sx = 0, sy = 0;
    EXPECT_TRUE(p->GetGeometricData(a, sx, sy));
    EXPECT_DOUBLE_EQ(sx, 0.5);
}

TEST(PolygonTest, AddNearestPointOnBoundInsertsTheFoot)
{
    TRef<TRecordingNotifier> notifier = MakeCounted<TRecordingNotifier>();
    TRef<IKVPolygon> p = MakePolygon(KUnitSquare, notifier);
    TRef<IKVPoint> added = p->AddNearestPointOnBound(0.5, -1);
    ASSERT_TRUE(added);
    EXPECT_EQ(p->GetPoints()->GetItem(1), added);
    EXPECT_EQ(TXY(added->GetX(), added->GetY()), TXY(0.5, 0));
    EXPECT_EQ(added->GetNotifier(), TRef<INotifier>(notifier));
    TRef<IKVPoint> head = p->AddNearestPointOnBound(-1, 0.5);
    EXPECT_EQ(p->GetPoints()->GetItem(0), head) << "the closing side's point goes to the head";
    EXPECT_FALSE(p->AddNearestPointOnBound(2, 2)) << "no foot on a side beyond a convex corner";
}

TEST(PolygonTest, SelfCrossingVetoRefusesAdditionsOnly)
{
    TRef<IKVPolygon> p = MakePolygon({{0, 0}, {2, 0}, {2, 2}});
    p->SetIsAllowSelfCrossing(false);
    p->GetPoints()->AddNew(3, 1);
    EXPECT_EQ(p->GetPoints()->GetCount(), 3) << "(3, 1) makes the outline cross itself";
    p->GetPoints()->AddNew(0, 2);
    EXPECT_EQ(p->GetPoints()->GetCount(), 4);
    p->GetPoints()->Delete(1);
    EXPECT_EQ(p->GetPoints()->GetCount(), 3);
    p->SetIsAllowSelfCrossing(true);
    p->GetPoints()->AddNew(3, 1);
    EXPECT_EQ(p->GetPoints()->GetCount(), 4);
}

TEST(PolygonTest, ThePointListOutlivesThePolygonWithoutItsVeto)
{
    TRef<IKVPointList> points;
    {
        TRef<IKVPolygon> p = MakePolygon({{0, 0}, {2, 0}, {2, 2}});
        p->SetIsAllowSelfCrossing(false);
        points = p->GetPoints();
    }
    points->AddNew(3, 1);
    EXPECT_EQ(points->GetCount(), 4);
}

TEST(PolygonTest, ClonesShareOrCopyVertices)
{
    TRef<TRecordingNotifier> notifier = MakeCounted<TRecordingNotifier>();
    TRef<IKVPolygon> source = MakePolygon(KUnitSquare);
    TRef<IKVPolygon> shallow = source->Clone(nullptr, false);
    shallow->GetPoints()->GetItem(0)->SetX(-1);
    EXPECT_EQ(source->GetPoints()->GetItem(0)->GetX(), -1);
    TRef<IKVPolygon> deep = source->Clone(notifier, true);
    deep->GetPoints()->GetItem(0)->SetX(-2);
    EXPECT_EQ(source->GetPoints()->GetItem(0)->GetX(), -1);
    EXPECT_EQ(deep->GetPoints()->GetItem(0)->GetNotifier(), TRef<INotifier>(notifier));
}

TEST(PolygonTest, AssignCopiesNotifierIdVerticesAndFlag)
{
    TRef<TRecordingNotifier> notifier = MakeCounted<TRecordingNotifier>();
    TRef<IKVPolygon> source = MakePolygon(KUnitSquare, notifier);
    source->SetID(4);
    source->SetIsAllowSelfCrossing(false);
    TRef<IKVPolygon> target(MakeCounted<TKVPolygon>());
    EXPECT_TRUE(target->Assign(source.get()));
    EXPECT_EQ(target->GetID(), 4);
    EXPECT_EQ(target->GetNotifier(), TRef<INotifier>(notifier));
    EXPECT_FALSE(target->GetIsAllowSelfCrossing());
    EXPECT_TRUE(target->Equal(source.get()));
    EXPECT_NE(target->GetPoints()->GetItem(0), source->GetPoints()->GetItem(0));
    EXPECT_FALSE(target->Assign(nullptr));
    EXPECT_TRUE(target->Assign(target.get(), false, false)) << "assigning itself keeps its vertices";
    EXPECT_EQ(target->GetPoints()->GetCount(), 4);
}

TEST(PolygonTest, AssignPointsRestoresTheFlag)
{
    TRef<TKVPolygon> p = MakeCounted<TKVPolygon>();
    p->SetIsAllowSelfCrossing(false);
    TRef<IKVPointList> bowTie = MakePointList({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
    EXPECT_TRUE(p->AssignPoints(bowTie.get(), true));
    EXPECT_EQ(p->GetPoints()->GetCount(), 4) << "the veto is off while filling";
    EXPECT_FALSE(p->GetIsAllowSelfCrossing());
    EXPECT_NE(p->GetPoints()->GetItem(0), bowTie->GetItem(0));
    EXPECT_FALSE(p->AssignPoints(nullptr, true));
}

TEST(PolygonTest, EqualityDependsOnTheStartVertex)
{
    TRef<IKVPolygon> p = MakePolygon(KUnitSquare);
    EXPECT_TRUE(p->Equal(MakePolygon(KUnitSquare).get()));
    EXPECT_FALSE(p->Equal(MakePolygon({{1, 0}, {1, 1}, {0, 1}, {0, 0}}).get()));
}

TEST(PolygonTest, ContainmentOfPolygons)
{
    TRef<IKVPolygon> p = MakePolygon(KUnitSquare);
    EXPECT_TRUE(p->IsContainPolygon(MakePolygon(KUnitSquare).get(), 0)) << "the boundary counts";
    EXPECT_TRUE(p->IsContainPolygon(MakePolygon(Square(0.25, 0.25, 0.5)).get(), 0));
    EXPECT_FALSE(p->IsContainPolygon(MakePolygon(Square(0.5, 0.5, 1)).get(), 0));
    EXPECT_FALSE(p->IsContainPolygon(nullptr, 0));
    EXPECT_FALSE(p->IsContainPolygon(MakePolygon({}).get(), 0));
}

struct RectCase
{
    const char* Name;
    std::vector<TXY> Polygon;
    bool Whole;
    bool Partial;
};

class PolygonInRectTest : public ::testing::TestWithParam<RectCase>
{
};

TEST_P(PolygonInRectTest, AgainstTheRectangleZeroToTen)
{
    TRef<IKVPolygon> p = MakePolygon(GetParam().Polygon);
    EXPECT_EQ(p->IsContainedIn(10, 10, 0, 0, false), GetParam().Whole);
    EXPECT_EQ(p->IsContainedIn(0, 0, 10, 10, true), GetParam().Partial);
}

INSTANTIATE_TEST_SUITE_P(Cases, PolygonInRectTest,
                         ::testing::Values(RectCase{"Inside", Square(1, 1, 2), true, true},
                                           RectCase{"OneVertexInside", Square(8, 8, 4), false, true},
                                           RectCase{"AroundTheRectangle", Square(-5, -5, 20), false, true},
                                           RectCase{"Apart", Square(20, 20, 1), false, false},
                                           // A long thin bar across the rectangle: no vertex of
                                           // either lies in the other.
                                           RectCase{"CrossingBar", {{-5, 4}, {15, 4}, {15, 6}, {-5, 6}}, false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PolygonTest, CrossingWithSegmentsAndPolygons)
{
    TRef<IKVPolygon> p = MakePolygon(KUnitSquare);
    TRef<IKVPoint> a = TKVPoint::Create(0.5, -1), b = TKVPoint::Create(0.5, 2), c = TKVPoint::Create(1, 0.5),
                   d = TKVPoint::Create(3, 0.5);
    EXPECT_TRUE(p->IsIntersectLine(a.get(), b.get(), true));
    EXPECT_TRUE(p->IsIntersectLine(c.get(), d.get(), false)) << "touching at an end counts without bounds";
    EXPECT_FALSE(p->IsIntersectLine(c.get(), d.get(), true));
    EXPECT_TRUE(p->IsIntersectPolygon(MakePolygon(Square(0.5, 0.5, 1)).get(), true));
    EXPECT_FALSE(p->IsIntersectPolygon(MakePolygon(Square(0.25, 0.25, 0.5)).get(), true));
}

TEST(PolygonTest, NearestQueries)
{
    TRef<IKVPolygon> p = MakePolygon(KUnitSquare);
    double px = 0, py = 0;
    TRef<IKVLine> side = p->GetNearestLine(0.5, -2, px, py);
    ASSERT_TRUE(side);
    EXPECT_EQ(TXY(px, py), TXY(0.5, 0));
    TRef<IKVPoint> onBound = p->GetNearestPointOnBound(2, 0.25);
    EXPECT_EQ(TXY(onBound->GetX(), onBound->GetY()), TXY(1, 0.25));
    EXPECT_EQ(p->GetNearestPoint(0.9, 0.8), p->GetPoints()->GetItem(2));
    EXPECT_DOUBLE_EQ(p->DistanceTo(5, 3), 2) << "to the carrier line of the top side";
    int32_t index = 0;
    double distance = 0;
    TRef<IKVPoint> foot;
    ASSERT_TRUE(QueryRef<IKVInnerPolygon>(p)->GetNearestOrthoLine(0.5, 0.2, index, distance, foot));
    EXPECT_EQ(index, 0);
    EXPECT_DOUBLE_EQ(distance, 0.2);
}

class PolygonListTest : public ::testing::Test
{
protected:
    TRef<TRecordingNotifier> Notifier = MakeCounted<TRecordingNotifier>();
};

TEST_F(PolygonListTest, CopiesAndArea)
{
    TRef<IKVPolygonList> list(MakeCounted<TKVPolygonList>(Notifier));
    TRef<IKVPolygon> source = MakePolygon(Square(0, 0, 2));
    source->SetID(3);
    TRef<IKVPolygon> shared = list->AddCopyOf(source.get(), true);
    EXPECT_EQ(shared->GetID(), 3);
    EXPECT_EQ(shared->GetPoints()->GetItem(0), source->GetPoints()->GetItem(0));
    EXPECT_EQ(source->GetPoints()->GetItem(0)->GetNotifier(), TRef<INotifier>(Notifier));
    TRef<IKVPolygon> own = list->AddTrueCopyOf(source.get());
    EXPECT_NE(own->GetPoints()->GetItem(0), source->GetPoints()->GetItem(0));
    list->AddNew();
    EXPECT_DOUBLE_EQ(list->GetArea(), 8);
    EXPECT_EQ(list->GetCount(), 3);
}

TEST_F(PolygonListTest, CloneCarriesTheNotifierOnThePolygonsOnly)
{
    TRef<IKVPolygonList> list = MakePolygonList({KUnitSquare});
    TRef<IKVPolygonList> clone = list->Clone(Notifier, true);
    EXPECT_EQ(clone->GetNotifier(), nullptr);
    EXPECT_EQ(clone->GetItem(0)->GetNotifier(), TRef<INotifier>(Notifier));
    EXPECT_EQ(clone->GetItem(0)->GetPoints()->GetItem(0)->GetNotifier(), TRef<INotifier>(Notifier));
}

TEST_F(PolygonListTest, AssignMakesDeepCopiesAndIgnoresItself)
{
    TRef<IKVPolygonList> source = MakePolygonList({KUnitSquare, Square(3, 0, 1)});
    TRef<IKVPolygonList> target(MakeCounted<TKVPolygonList>());
    EXPECT_TRUE(target->Assign(source.get()));
    ASSERT_EQ(target->GetCount(), 2);
    EXPECT_TRUE(target->GetItem(1)->Equal(source->GetItem(1).get()));
    EXPECT_NE(target->GetItem(1), source->GetItem(1));
    EXPECT_TRUE(target->Assign(target.get()));
    EXPECT_EQ(target->GetCount(), 2);
    EXPECT_FALSE(target->Assign(nullptr));
}

TEST_F(PolygonListTest, AddNearestPointOnBoundPicksTheNearestPolygon)
{
    TRef<IKVPolygonList> list = MakePolygonList({KUnitSquare, Square(3, 0, 1)});
    TRef<IKVPoint> added = list->AddNearestPointOnBound(2.6, 0.5);
    ASSERT_TRUE(added);
    EXPECT_EQ(list->GetItem(1)->GetPoints()->GetCount(), 5);
    EXPECT_EQ(list->GetItem(1)->GetPoints()->GetItem(0), added) << "on the closing side of the second square";
    EXPECT_FALSE(list->AddNearestPointOnBound(10, 10));
    TRef<IKVPoint> bound = list->GetNearestPointOnBound(1.2, 0.5);
    EXPECT_EQ(TXY(bound->GetX(), bound->GetY()), TXY(1, 0.5));
}

TEST_F(PolygonListTest, TextForm)
{
    const TFormatSettings saved = FormatSettings();
    SetFormatSettings(TFormatSettings::Invariant());
    TRef<IKVPolygonList> list(MakeCounted<TKVPolygonList>());
    EXPECT_EQ(list->AsText(), QStringLiteral("[]"));
    list->Add(MakePolygon({{0, 0}}));
    list->Add(MakePolygon({{1, 0}}));
    EXPECT_EQ(list->AsText(), QStringLiteral("[{(X=0.00; Y=0.00)}|| {(X=1.00; Y=0.00)}]"));
    SetFormatSettings(saved);
}

INSTANTIATE_TEST_SUITE_P(
    Polygons, InterfaceRules,
    ::testing::Values(InterfaceRulesCase{"TKVPolygon",
                                         [] { return TRef<IInterface>(MakeCounted<TKVPolygon>()); },
                                         {Probe<IKVPolygon>(), Probe<IKVInnerPolygon>(), Probe<INearestSearcher>(),
                                          Probe<IModelObject>()}},
                      InterfaceRulesCase{"TKVPolygonList",
                                         [] { return TRef<IInterface>(MakeCounted<TKVPolygonList>()); },
                                         {Probe<IKVPolygonList>(), Probe<IUnknownList>(), Probe<IModelObject>()}}),
    [](const auto& info) { return info.param.Name; });

} // namespace
