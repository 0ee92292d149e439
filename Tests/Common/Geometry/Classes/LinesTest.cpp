/*
 * Tests the line segment type and its list. It covers shared versus cloned end points, change
 * notices raised by the ends, equality, end-point containment, rectangle tests, signed distance,
 * text forms and list cloning. Lines come either from four coordinates through the local Line
 * helper or from existing point objects. The text test switches to the invariant format settings
 * and puts the previous ones back at its end.
 */
#include "Common/Geometry/Classes.h"

#include "Common/Base/FormatSettings.h"
#include "Tests/Common/Classes/RecordingNotifier.h"
#include "Tests/Common/Geometry/Classes/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TRef<IKVLine> Line(double x1, double y1, double x2, double y2)
{
    return TRef<IKVLine>(MakeCounted<TKVLine>(x1, y1, x2, y2));
}

TEST(LineTest, EndsAreSharedOrCloned)
{
    TRef<IKVPoint> a = TKVPoint::Create(0, 0);
    TRef<IKVPoint> b = TKVPoint::Create(1, 2);
    // With false the line holds a and b themselves; with true it holds copies. Moving a to x = 5
    // moves only the shared line.
    TRef<IKVLine> shared(MakeCounted<TKVLine>(a.get(), b.get(), false));
    TRef<IKVLine> cloned(MakeCounted<TKVLine>(a.get(), b.get(), true));
    a->SetX(5);
    EXPECT_EQ(shared->GetX1(), 5) << "moving a shared end moves the line";
    EXPECT_EQ(cloned->GetX1(), 0);
    // CloneLine copies the ends: setting the copy's X2 to 9 leaves the shared line's X2 at 1.
    TRef<IKVLine> copy = shared->CloneLine();
    copy->SetX2(9);
    EXPECT_EQ(shared->GetX2(), 1);
    EXPECT_EQ(QueryRef<IKVRectangle>(shared)->GetPoint1(), a) << "the rectangle view is the same object";
}

TEST(LineTest, WritesAreReportedByTheEnds)
{
    TRef<TRecordingNotifier> notifier = MakeCounted<TRecordingNotifier>();
    TRef<IKVLine> line(MakeCounted<TKVLine>(notifier, 0, 0, 1, 1));
    // SetData(0, 0, 2, 1) changes only X2, from 1 to 2. So exactly one before-change notice
    // arrives. Calls[1] is that notice, after the opening entry. It is sent by the second end
    // point with field 101, the X field.
    line->SetData(0, 0, 2, 1);
    ASSERT_EQ(notifier->CallsOf(TNotifyType::ntBeforeChange).size(), 1u);
    EXPECT_EQ(notifier->Calls[1].Sender, static_cast<IInterface*>(line->GetPoint2().get()));
    EXPECT_EQ(notifier->Calls[1].FieldID, 101);
}

TEST(LineTest, EqualityIgnoresDirectionAndContainmentTestsEndsOnly)
{
    EXPECT_TRUE(Line(0, 0, 10, 0)->Equal(Line(10, 0, 0, 0).get()));
    EXPECT_FALSE(Line(0, 0, 10, 0)->Equal(Line(0, 0, 10, 1).get()));
    TRef<IKVLine> line = Line(0, 0, 10, 0);
    // Containment checks only the end points: the midpoint (5, 0) is not contained, while the end
    // (10, 0) is.
    EXPECT_FALSE(line->IsContainPoint(TKVPoint::Create(5, 0).get()));
    EXPECT_TRUE(line->IsContainPoint(TKVPoint::Create(10, 0).get()));
    EXPECT_FALSE(Line(0, 0, 1, 1)->IsValid() == false);
    // A default-constructed line has no valid ends.
    EXPECT_FALSE(TRef<IKVLine>(MakeCounted<TKVLine>())->IsValid());
}

// Whole is the expected result with the partial flag false. Partial is the result with the flag
// true and the rectangle corners given in reverse order.
struct RectCase
{
    const char* Name;
    double X1, Y1, X2, Y2;
    bool Whole;
    bool Partial;
};

class LineInRectTest : public ::testing::TestWithParam<RectCase>
{
};

TEST_P(LineInRectTest, AgainstTheRectangleZeroToTen)
{
    const RectCase& c = GetParam();
    TRef<IGeometricObject> line = QueryRef<IGeometricObject>(Line(c.X1, c.Y1, c.X2, c.Y2));
    EXPECT_EQ(line->IsContainedIn(0, 0, 10, 10, false), c.Whole);
    EXPECT_EQ(line->IsContainedIn(10, 10, 0, 0, true), c.Partial);
}

// CrossingTwoSides has both ends outside yet still counts as partial. PassingACorner's segment
// goes through the rectangle corner (0, 0), which is enough for partial.
INSTANTIATE_TEST_SUITE_P(Cases, LineInRectTest,
                         ::testing::Values(RectCase{"Inside", 1, 1, 9, 9, true, true},
                                           RectCase{"OneEndInside", 1, 1, 20, 1, false, true},
                                           RectCase{"CrossingTwoSides", -5, 5, 15, 5, false, true},
                                           RectCase{"Outside", -5, -5, -1, -1, false, false},
                                           RectCase{"PassingACorner", -5, 5, 5, -5, false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Against (0,0)-(10,0), points above the line give a negative distance and points below a positive
// one. (30, -4) lies past the segment's end yet still gives 4. A zero-length line gives NaN.
TEST(LineTest, DistanceIsSignedFromTheCarrierLine)
{
    TRef<IGeometricObject> line = QueryRef<IGeometricObject>(Line(0, 0, 10, 0));
    EXPECT_DOUBLE_EQ(line->DistanceTo(3, 4), -4);
    EXPECT_DOUBLE_EQ(line->DistanceTo(3, -4), 4);
    EXPECT_DOUBLE_EQ(line->DistanceTo(30, -4), 4) << "the carrier line, not the segment";
    EXPECT_TRUE(std::isnan(QueryRef<IGeometricObject>(Line(1, 1, 1, 1))->DistanceTo(3, 4)));
}

TEST(LineTest, TextForms)
{
    // Restoring at the end still runs when an EXPECT fails, because EXPECT does not leave the
    // test.
    const TFormatSettings saved = FormatSettings();
    SetFormatSettings(TFormatSettings::Invariant());
    EXPECT_EQ(Line(0, 0, 1, 2)->AsText(), QStringLiteral("[(X=0.00; Y=0.00) - (X=1.00; Y=2.00)]"));
    TRef<IKVLineList> list(MakeCounted<TKVLineList>());
    EXPECT_EQ(list->AsText(), QStringLiteral("{}"));
    list->AddNew(0, 0, 1, 2);
    list->AddNew(0, 0, 1, 2);
    // Line list texts separate items with "| " inside braces; an empty list is "{}".
    EXPECT_EQ(list->AsText(), QStringLiteral("{[(X=0.00; Y=0.00) - (X=1.00; Y=2.00)]| [(X=0.00; Y=0.00) - "
                                             "(X=1.00; Y=2.00)]}"));
    SetFormatSettings(saved);
}

TEST(LineListTest, AddNewAndClone)
{
    TRef<TRecordingNotifier> notifier = MakeCounted<TRecordingNotifier>();
    TRef<IKVLineList> list(MakeCounted<TKVLineList>(notifier));
    TRef<IKVPoint> a = TKVPoint::Create(0, 0);
    TRef<IKVPoint> b = TKVPoint::Create(1, 0);
    // With false the new line shares a, and it takes the list's notifier.
    TRef<IKVLine> line = list->AddNew(a.get(), b.get(), false);
    EXPECT_EQ(line->GetPoint1(), a);
    EXPECT_EQ(line->GetNotifier(), TRef<INotifier>(notifier));
    // The clone has no notifier and holds copied ends: Point1 is a different object from a but
    // compares equal.
    TRef<IKVLineList> clone = list->CloneList();
    EXPECT_EQ(clone->GetNotifier(), nullptr);
    ASSERT_EQ(clone->GetCount(), 1);
    EXPECT_NE(clone->GetItem(0)->GetPoint1(), a);
    EXPECT_TRUE(clone->GetItem(0)->Equal(line.get()));
}

} // namespace
