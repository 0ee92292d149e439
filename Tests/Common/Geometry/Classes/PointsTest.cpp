/*
 * Tests the point, its list and the one-dimensional interval. The tests check which writes raise
 * notices through the recording notifier, how empty points compare, and what Assign, AssignData
 * and the clone functions copy or share. They also cover the text forms under invariant format
 * settings and the list factories, check function, IndexOfEqual, Clone and Assign. Each changed
 * field yields begin, before, after and end, with 101 for X and 102 for Y, as the expected lines
 * show. The InterfaceRules instantiation lists the interfaces each of the three types must answer.
 */
#include "Common/Geometry/Classes.h"

#include "Common/Base/FormatSettings.h"
#include "Tests/Common/Base/InterfaceRules.h"
#include "Tests/Common/Classes/RecordingNotifier.h"
#include "Tests/Common/Geometry/Classes/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using TLines = std::vector<std::string>;
// Gives the interval test an end that is not a number.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The point texts use the decimal separator in force; the tests pin it.
class PointTextTest : public ::testing::Test
{
protected:
    // Saving here and restoring in TearDown keeps the invariant separator from leaking into later
    // tests, even when an expectation fails.
    void SetUp() override
    {
        FSaved = FormatSettings();
        SetFormatSettings(TFormatSettings::Invariant());
    }
    void TearDown() override { SetFormatSettings(FSaved); }

private:
    TFormatSettings FSaved;
};

class PointTest : public ::testing::Test
{
protected:
    // A fresh recording notifier for each test, so Calls starts empty.
    TRef<TRecordingNotifier> Notifier = MakeCounted<TRecordingNotifier>();
};

TEST_F(PointTest, WritesReportOnlyRealChanges)
{
    TRef<IKVPoint> p = TKVPoint::Create(Notifier, 1000, 5);
    // A move of 5e-10 at 1000 is below the default tolerance and raises no notice.
    p->SetX(1000 + 5e-10);
    EXPECT_TRUE(Notifier->Calls.empty()) << "a change below the default tolerance is no change";
    p->SetData(1000, 7);
    EXPECT_EQ(Notifier->Lines(), (TLines{"begin", "before 102", "after 102", "end"}));
    Notifier->Reset();
    // When both coordinates change, X is reported first, as a full sequence, and then Y.
    p->SetData(2, 8);
    EXPECT_EQ(Notifier->Lines(),
              (TLines{"begin", "before 101", "after 101", "end", "begin", "before 102", "after 102", "end"}));
    EXPECT_EQ(p->GetX(), 2);
    EXPECT_DOUBLE_EQ(p->GetLength(), std::hypot(2, 8));
}

TEST_F(PointTest, EmptyPointsAndEquality)
{
    TRef<IKVPoint> empty = TKVPoint::CreateEmpty();
    EXPECT_FALSE(empty->IsValid());
    // Two unset points are equal, but an unset point does not equal (0, 0). After SetData the
    // point is valid.
    EXPECT_TRUE(empty->Equal(TKVPoint::CreateEmpty().get(), 0)) << "two unset points are equal";
    EXPECT_FALSE(empty->Equal(TKVPoint::Create(0, 0).get(), 0));
    empty->SetData(0, 0);
    EXPECT_TRUE(empty->IsValid());
    // With tolerance 0.1, differences of 0.05 in each coordinate count as equal; with 0 they do
    // not.
    EXPECT_TRUE(TKVPoint::Create(1, 1)->Equal(TKVPoint::Create(1.05, 0.95).get(), 0.1));
    EXPECT_FALSE(TKVPoint::Create(1, 1)->Equal(TKVPoint::Create(1.05, 0.95).get(), 0));
}

TEST_F(PointTest, AssignTakesNotifierAndIdSilentlyButAssignDataReports)
{
    TRef<IKVPoint> source = TKVPoint::Create(Notifier, 3, 4);
    source->SetID(9);
    Notifier->Reset();
    TRef<IKVPoint> target = TKVPoint::Create(1, 1);
    EXPECT_TRUE(target->Assign(source.get()));
    EXPECT_EQ(target->GetNotifier(), TRef<INotifier>(Notifier));
    EXPECT_EQ(target->GetID(), 9);
    // Assign takes the source's notifier and ID. Of its writes, only the ID change produces a
    // before-change notice.
    EXPECT_EQ(Notifier->CallsOf(TNotifyType::ntBeforeChange).size(), 1u) << "only the ID change";
    EXPECT_FALSE(target->Assign(nullptr));

    Notifier->Reset();
    TRef<IKVPoint> other = TKVPoint::Create(5, 6);
    // The target now uses the source's notifier, so AssignData reports the X and Y changes there.
    target->AssignData(other.get());
    EXPECT_EQ(Notifier->Lines(),
              (TLines{"begin", "before 101", "after 101", "end", "begin", "before 102", "after 102", "end"}));
}

TEST_F(PointTest, AssignDataFromAnotherKindOfObjectChangesNothing)
{
    TRef<IKVPoint> p = TKVPoint::Create(Notifier, 1, 2);
    TRef<IKVLine> line(MakeCounted<TKVLine>(0, 0, 1, 1));
    line->SetName(QStringLiteral("line"));
    // From a line nothing is copied, not even the name, and no notice is raised.
    p->AssignData(line.get());
    EXPECT_TRUE(p->GetName().isEmpty());
    EXPECT_TRUE(Notifier->Calls.empty());
}

TEST_F(PointTest, CloneAndGeometricQueries)
{
    TRef<IKVPoint> p = TKVPoint::Create(Notifier, 0, 10);
    // Clone without an argument gives no notifier and ID -1 but the same coordinates.
    // Clone(Notifier) attaches the given notifier.
    TRef<IKVPoint> clone = p->Clone();
    EXPECT_EQ(clone->GetNotifier(), nullptr);
    EXPECT_EQ(clone->GetID(), -1);
    EXPECT_TRUE(clone->Equal(p.get(), 0));
    EXPECT_EQ(p->Clone(Notifier)->GetNotifier(), TRef<INotifier>(Notifier));
    TRef<IModelObject> generic = static_cast<IModelObject*>(p.get())->Clone();
    EXPECT_TRUE(QueryRef<IKVPoint>(generic)->Equal(p.get(), 0)) << "the model object's clone copies X and Y";

    TRef<IGeometricObject> g = QueryRef<IGeometricObject>(p);
    // The point (0, 10) lies on the boundary of the box with corners (10,10) and (0,0), and counts
    // as contained. The distance to (3, 14) is 3-4-5, so 5.
    EXPECT_TRUE(g->IsContainedIn(10, 10, 0, 0, false)) << "bounds included, corners in either order";
    EXPECT_FALSE(g->IsContainedIn(1, 1, 5, 5, true));
    EXPECT_DOUBLE_EQ(g->DistanceTo(3, 14), 5);
}

TEST_F(PointTextTest, TextForms)
{
    EXPECT_EQ(TKVPoint::Create(1.5, -2)->AsText(2), QStringLiteral("(X=1.50; Y=-2.00)"));
    TRef<IKVPointList> list = MakePointList({{1.5, -2}, {1.5, -2}});
    // The argument sets the decimals. Point lists separate items with " | ", and a single item has
    // no separator.
    EXPECT_EQ(list->AsText(1), QStringLiteral("{(X=1.5; Y=-2.0) | (X=1.5; Y=-2.0)}"));
    EXPECT_EQ(MakePointList({{0, 0}})->AsText(2), QStringLiteral("{(X=0.00; Y=0.00)}"));
    EXPECT_EQ(MakePointList({})->AsText(2), QStringLiteral("{}"));

    TRef<IKVLine1DList> intervals(MakeCounted<TKVLine1DList>());
    EXPECT_EQ(intervals->AsText(), QStringLiteral("{}"));
    intervals->AddNew(1, 2);
    intervals->AddNew(3, 4);
    // Interval texts label the two ends X and Y, use two decimals, and separate items with "| ".
    EXPECT_EQ(intervals->AsText(), QStringLiteral("{(X=1.00; Y=2.00)| (X=3.00; Y=4.00)}"));
}

TEST_F(PointTest, ListFactoriesUseTheListsNotifier)
{
    TRef<IKVPointList> list(MakeCounted<TKVPointList>(Notifier));
    // CreateNew builds a point with the list's notifier but does not add it.
    TRef<IKVPoint> made = list->CreateNew(1, 2);
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(made->GetNotifier(), TRef<INotifier>(Notifier));
    TRef<IKVPoint> added = list->AddNewEmpty();
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_FALSE(added->IsValid());
    // AddNewEmpty adds an unset point, and the list gives it an ID.
    EXPECT_EQ(added->GetID(), 1) << "the list gives the new point an ID";

    // A check function that returns false refuses further additions.
    list->SetCheckFunc([](IInterface*, const TRef<IKVPoint>&, int32_t, TCollectionNotification) { return false; });
    TRef<IKVPoint> refused = list->AddNew(5, 5);
    EXPECT_EQ(refused->GetX(), 5) << "the new point is returned although the list refused it";
    EXPECT_EQ(list->GetCount(), 1);
}

TEST_F(PointTest, IndexOfEqualFindsTheFirst)
{
    TRef<IKVPointList> list = MakePointList({{0, 0}, {1, 1}, {1, 1}});
    TRef<IKVPoint> probe = TKVPoint::Create(1, 1);
    // Matches by coordinates and returns the first match, index 1. An empty list gives -1.
    EXPECT_EQ(list->IndexOfEqual(probe.get()), 1);
    EXPECT_EQ(MakePointList({})->IndexOfEqual(probe.get()), -1);
}

TEST_F(PointTest, CloneOfListSharesOrCopiesThePoints)
{
    TRef<IKVPointList> source = MakePointList({{0, 0}, {1, 1}}, Notifier);
    // Clone(false) shares the point objects and keeps the list's notifier.
    TRef<IKVPointList> shared = source->Clone(false);
    shared->GetItem(1)->SetX(7);
    EXPECT_EQ(source->GetItem(1)->GetX(), 7) << "a shallow clone holds the same point objects";
    EXPECT_EQ(shared->GetNotifier(), TRef<INotifier>(Notifier));

    // The deep clone's points are copies with no notifier, so setting X to 9 leaves the source at
    // 7.
    TRef<IKVPointList> deep = source->Clone(nullptr, true);
    deep->GetItem(1)->SetX(9);
    EXPECT_EQ(source->GetItem(1)->GetX(), 7);
    EXPECT_EQ(deep->GetItem(0)->GetNotifier(), nullptr);
}

TEST_F(PointTest, AssignOfListMakesDeepCopies)
{
    TRef<IKVPointList> source = MakePointList({{0, 0}, {1, 1}}, Notifier);
    TRef<IKVPointList> target = MakePointList({{5, 5}});
    // Assign replaces the old (5, 5) content with new point objects equal to the source's, IDs
    // included. It also takes the source's notifier.
    target->Assign(source.get());
    ASSERT_EQ(target->GetCount(), 2);
    EXPECT_NE(target->GetItem(1), source->GetItem(1));
    EXPECT_TRUE(target->GetItem(1)->Equal(source->GetItem(1).get(), 0));
    EXPECT_EQ(target->GetItem(1)->GetID(), source->GetItem(1)->GetID());
    EXPECT_EQ(target->GetNotifier(), TRef<INotifier>(Notifier));
}

TEST_F(PointTest, AssigningAListToItselfChangesNothing)
{
    TRef<IKVPointList> list = MakePointList({{0, 0}, {1, 1}});
    TRef<IKVPoint> first = list->GetItem(0);
    // Assigning a list to itself keeps the same point objects.
    list->Assign(list.get());
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetItem(0), first);
}

TEST(Line1DTest, IntervalIsAPointWithTwoEnds)
{
    TRef<TRecordingNotifier> notifier = MakeCounted<TRecordingNotifier>();
    TRef<IKVLine1D> interval(MakeCounted<TKVLine1D>(notifier, 1, 5));
    EXPECT_EQ(interval->GetX1(), 1);
    EXPECT_EQ(interval->GetX2(), 5);
    // SetX2 reports field 102, the same field as a point's Y.
    interval->SetX2(6);
    EXPECT_EQ(notifier->Lines(), (TLines{"begin", "before 102", "after 102", "end"}));
    TRef<IKVLine1D> same(MakeCounted<TKVLine1D>(1, 6));
    EXPECT_TRUE(interval->Equal(same.get()));
    TRef<IKVLine1D> clone = interval->CloneLine1D();
    EXPECT_TRUE(clone->Equal(interval.get()));
    EXPECT_EQ(clone->GetNotifier(), nullptr);
    EXPECT_TRUE(Supports<IKVPoint>(interval)) << "an interval also answers as a point";
    // A NaN end makes the interval invalid.
    EXPECT_FALSE(TRef<IKVLine1D>(MakeCounted<TKVLine1D>(1, NaN))->IsValid());
}

TEST(Line1DTest, ListCloneCopiesTheIntervals)
{
    TRef<IKVLine1DList> list(MakeCounted<TKVLine1DList>());
    TRef<IKVLine1D> first = list->AddNew(0, 0.5);
    // CloneList copies each interval into a new, equal object.
    TRef<IKVLine1DList> clone = list->CloneList();
    ASSERT_EQ(clone->GetCount(), 1);
    EXPECT_NE(clone->GetItem(0), first);
    EXPECT_TRUE(clone->GetItem(0)->Equal(first.get()));
}

// Each type must answer every interface probed for it; an interval also answers as a point.
INSTANTIATE_TEST_SUITE_P(
    Points, InterfaceRules,
    ::testing::Values(InterfaceRulesCase{"TKVPoint",
                                         [] { return TRef<IInterface>(TKVPoint::Create(1, 2)); },
                                         {Probe<IKVPoint>(), Probe<IGeometricObject>(), Probe<IModelObject>(),
                                          Probe<INotifiableObject>()}},
                      InterfaceRulesCase{"TKVLine1D",
                                         [] { return TRef<IInterface>(MakeCounted<TKVLine1D>(1, 2)); },
                                         {Probe<IKVLine1D>(), Probe<IKVPoint>(), Probe<IModelObject>()}},
                      InterfaceRulesCase{"TKVPointList",
                                         [] { return TRef<IInterface>(MakeCounted<TKVPointList>()); },
                                         {Probe<IKVPointList>(), Probe<IUnknownList>(), Probe<IModelObject>()}}),
    [](const auto& info) { return info.param.Name; });

} // namespace
