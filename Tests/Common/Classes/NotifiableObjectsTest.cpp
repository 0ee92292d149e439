/*
 * Checks model objects against a notifier that records each call as a text line. Each change is
 * one bracket: begin, before and after with a FieldID, then end. The IDs seen here are 1 for the
 * ID, 2 for the parent, 3 for the name, 4 for the captions around it, 5 for enabled, 6 for visible
 * and 101 for the test class's own value. The tests cover which writes count as changes, what a
 * raising notifier leaves behind, defaults applied after construction, weak parent links and the
 * visibility walk along them, captions, copying and queryable interfaces.
 */
#include "Common/Classes/NotifiableObjects.h"

#include "Common/Base/SysUtils.h"

#include "Tests/Common/Classes/ExpectAnswers.h"
#include "Tests/Common/Classes/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using Lines = std::vector<std::string>;
// The default of the test value, so a fresh object starts with NaN.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A model object with a double property (FieldID 101) and defaults of its own.
class TTestObject : public TGeometricObject
{
    TALUVO_CLASS(TTestObject)
public:
    using TGeometricObject::TGeometricObject;

    double GetValue() const { return FValue; }
    // Stores the value and reports it under FieldID 101 only when it differs. NaN over NaN and 1
    // over 1 + 1e-13 count as equal, while 0 over NaN and NaN over 2 are both reported.
    void SetValue(double value) { SetDoubleValue(FValue, value, 101); }
    int32_t Marker() const { return FMarker; }

protected:
    // Applied after construction, so these values replace the member initializers: Marker ends up
    // 42 rather than 0, and the value ends up NaN. The base defaults are applied first.
    void InitDefaults() override
    {
        TGeometricObject::InitDefaults();
        FValue = NaN;
        FMarker = 42;
    }

private:
    double FValue = 0;
    int32_t FMarker = 0;
};

class TNamedType : public TModelObject
{
    TALUVO_CLASS(TNamedType)
public:
    // The type name takes the place of the class name in captions.
    QString GetTypeName() override { return QStringLiteral("Точка"); }
};

struct IOther : virtual IInterface
{
    TALUVO_IID("{5B0F4E61-0C3A-4B7E-9D2B-8C1F3A6E7D10}");
};

// An owner that is not a model object.
class TOther : public TInterfacedObject, public virtual IOther
{
    TALUVO_INTERFACES(TOther, IOther)
};

class NotifiableObjectTest : public testing::Test
{
protected:
    TRef<TRecordingNotifier> FNotifier = MakeCounted<TRecordingNotifier>();
    // The object has ID 5 and reports to the shared notifier.
    TRef<TTestObject> FObject = MakeCounted<TTestObject>(TRef<INotifier>(FNotifier), 5);
};

TEST_F(NotifiableObjectTest, NameChangeBracketsTheCaptionsAroundTheName)
{
    // Each after report names the object as sender, with ID 5 and index -1, since it is in no
    // list.
    FObject->SetName(QStringLiteral("Плита"));
    EXPECT_EQ(FNotifier->Lines(), (Lines{"begin", "before 4", "before 3", "after 3", "after 4", "end"}));
    for (const TRecordedCall& call : FNotifier->CallsOf(TNotifyType::ntAfterChange)) {
        EXPECT_EQ(call.Sender, static_cast<IInterface*>(FObject.get()));
        EXPECT_EQ(call.ElemID, 5);
        EXPECT_EQ(call.ElemIndex, -1);
    }
}

TEST_F(NotifiableObjectTest, NameIsStoredBetweenBeforeAndAfterAndParamHoldsTheNewName)
{
    FObject->SetName(QStringLiteral("old"));
    FNotifier->Reset();
    Lines seen;
    // Each before and after report is checked from inside the notifier. Param points to the new
    // name in all four reports, while the stored name changes only between before 3 and after 3.
    FNotifier->OnCall = [&](const TRecordedCall& call) {
        if (call.Kind == TRecordedCall::TKind::Notify)
            seen.push_back(call.Text() + " " + static_cast<QString*>(call.Param)->toStdString() + " stored " +
                           FObject->GetName().toStdString());
    };
    FObject->SetName(QStringLiteral("new"));
    EXPECT_EQ(seen, (Lines{"before 4 new stored old", "before 3 new stored old", "after 3 new stored new",
                           "after 4 new stored new"}));
}

TEST_F(NotifiableObjectTest, IDChangeReportsTheOldIDBeforeAndTheNewAfter)
{
    // Both reports carry a pointer to the new ID 9 in Param, while ElemID moves from the old ID 5
    // in the before report to 9 in the after report.
    FNotifier->OnCall = [](const TRecordedCall& call) {
        if (call.Kind == TRecordedCall::TKind::Notify) {
            EXPECT_EQ(*static_cast<int32_t*>(call.Param), 9);
        }
    };
    FObject->SetID(9);
    EXPECT_EQ(FNotifier->Lines(), (Lines{"begin", "before 1", "after 1", "end"}));
    EXPECT_EQ(FNotifier->Calls[1].ElemID, 5);
    EXPECT_EQ(FNotifier->Calls[2].ElemID, 9);
}

TEST_F(NotifiableObjectTest, ParentChangeReportsTheNewParentWithoutCountingIt)
{
    TRef<IInterface> owner = MakeCounted<TModelObject>();
    // AddRef returns the new count, so subtracting one reads the current count; Release then gives
    // back the extra reference.
    const int32_t ownerCount = owner->AddRef() - 1;
    owner->Release();
    FNotifier->OnCall = [&](const TRecordedCall& call) {
        if (call.Kind == TRecordedCall::TKind::Notify) {
            // Param points to an IInterface* holding the new parent.
            EXPECT_EQ(*static_cast<IInterface**>(call.Param), owner.get());
        }
    };
    FObject->SetParent(owner.get());
    FNotifier->OnCall = nullptr;
    EXPECT_EQ(FNotifier->Lines(), (Lines{"begin", "before 2", "after 2", "end"}));
    EXPECT_EQ(FObject->GetParent(), owner);
    EXPECT_EQ(owner->AddRef() - 1, ownerCount) << "the parent link is weak";
    owner->Release();

    FNotifier->Reset();
    FObject->SetParent(owner.get());
    EXPECT_TRUE(FNotifier->Calls.empty()) << "the same parent again changes nothing";
    // The link is cleared before owner is released.
    FObject->SetParent(nullptr);
}

// Prepare runs before the notifier is reset and Change runs after, so only Change's calls are
// compared with Expected.
struct TChangeCase
{
    std::string Name;
    std::function<void(TTestObject&)> Prepare;
    std::function<void(TTestObject&)> Change;
    Lines Expected;
};

class ChangeDetection : public testing::TestWithParam<TChangeCase>
{
};

TEST_P(ChangeDetection, OnlyADifferentValueIsReported)
{
    auto notifier = MakeCounted<TRecordingNotifier>();
    auto object = MakeCounted<TTestObject>(TRef<INotifier>(notifier), 3);
    GetParam().Prepare(*object);
    notifier->Reset();
    GetParam().Change(*object);
    EXPECT_EQ(notifier->Lines(), GetParam().Expected);
    // Depth 0 shows that every bracket opened was also closed.
    EXPECT_EQ(notifier->Depth(), 0);
}

// An empty Expected means Change reported nothing at all, not even an empty bracket.
const Lines NoCalls;
auto Nothing = [](TTestObject&) {};

// Writing a value equal to the current one sends nothing, and swapping the notifier is not
// reported. Name comparison is case-sensitive, while the double comparison treats two NaNs as
// equal and allows a small tolerance.
INSTANTIATE_TEST_SUITE_P(
    Values, ChangeDetection,
    testing::Values(TChangeCase{"SameID", Nothing, [](TTestObject& o) { o.SetID(3); }, NoCalls},
                    TChangeCase{"SameFlag", Nothing, [](TTestObject& o) { o.SetIsVisible(true); }, NoCalls},
                    TChangeCase{"SameName", [](TTestObject& o) { o.SetName("a"); },
                                [](TTestObject& o) { o.SetName("a"); }, NoCalls},
                    TChangeCase{"NameDiffersInCase", [](TTestObject& o) { o.SetName("a"); },
                                [](TTestObject& o) { o.SetName("A"); },
                                Lines{"begin", "before 4", "before 3", "after 3", "after 4", "end"}},
                    TChangeCase{"NanOverNan", Nothing, [](TTestObject& o) { o.SetValue(NaN); }, NoCalls},
                    TChangeCase{"WithinTolerance", [](TTestObject& o) { o.SetValue(1.0 + 1e-13); },
                                [](TTestObject& o) { o.SetValue(1.0); }, NoCalls},
                    TChangeCase{"ZeroOverNan", Nothing, [](TTestObject& o) { o.SetValue(0); },
                                Lines{"begin", "before 101", "after 101", "end"}},
                    TChangeCase{"NanOverNumber", [](TTestObject& o) { o.SetValue(2); },
                                [](TTestObject& o) { o.SetValue(NaN); },
                                Lines{"begin", "before 101", "after 101", "end"}},
                    TChangeCase{"Enabled", Nothing, [](TTestObject& o) { o.SetIsEnabled(false); },
                                Lines{"begin", "before 5", "after 5", "end"}},
                    TChangeCase{"Visible", Nothing, [](TTestObject& o) { o.SetIsVisible(false); },
                                Lines{"begin", "before 6", "after 6", "end"}},
                    TChangeCase{"NotifierReplaced", Nothing, [](TTestObject& o) { o.SetNotifier(nullptr); }, NoCalls}),
    [](const testing::TestParamInfo<TChangeCase>& info) { return info.param.Name; });

TEST_F(NotifiableObjectTest, RaisingBeforeNotificationKeepsTheOldValueAndClosesTheBracket)
{
    // With 1 stored, the notifier raises on before 101. The value stays 1, yet after 101 and end
    // are still sent and the depth returns to 0.
    FObject->SetValue(1);
    FNotifier->Reset();
    FNotifier->OnCall = [](const TRecordedCall& call) {
        if (call.Text() == "before 101")
            throw Exception(QStringLiteral("refused"));
    };
    EXPECT_THROW(FObject->SetValue(2), Exception);
    EXPECT_EQ(FObject->GetValue(), 1);
    EXPECT_EQ(FNotifier->Lines(), (Lines{"begin", "before 101", "after 101", "end"}));
    EXPECT_EQ(FNotifier->Depth(), 0);
}

TEST_F(NotifiableObjectTest, RaisingAfterNotificationStillEndsTheUpdate)
{
    // The raise on after 5 comes once the value is stored, so enabled stays false and only the
    // bracket has to close.
    FNotifier->OnCall = [](const TRecordedCall& call) {
        if (call.Text() == "after 5")
            throw Exception(QStringLiteral("late"));
    };
    EXPECT_THROW(FObject->SetIsEnabled(false), Exception);
    EXPECT_FALSE(FObject->GetIsEnabled());
    EXPECT_EQ(FNotifier->Depth(), 0);
}

TEST_F(NotifiableObjectTest, RaisingNameNotificationSkipsTheRestButEndsTheUpdate)
{
    // A raise on the name's second before report skips after 3 and after 4 but still sends end,
    // and leaves the name empty as it started.
    FNotifier->OnCall = [](const TRecordedCall& call) {
        if (call.Text() == "before 3")
            throw Exception(QStringLiteral("refused"));
    };
    EXPECT_THROW(FObject->SetName(QStringLiteral("x")), Exception);
    EXPECT_EQ(FNotifier->Lines(), (Lines{"begin", "before 4", "before 3", "end"}));
    EXPECT_TRUE(FObject->GetName().isEmpty());
}

TEST(NotifiableObject, WithoutNotifierChangesSilentlyAndKeepsTheValues)
{
    // With no notifier, every writer still stores its value.
    auto object = MakeCounted<TTestObject>();
    object->SetName(QStringLiteral("n"));
    object->SetID(4);
    object->SetValue(2.5);
    object->SetIsVisible(false);
    EXPECT_EQ(object->GetName(), QStringLiteral("n"));
    EXPECT_EQ(object->GetID(), 4);
    EXPECT_EQ(object->GetValue(), 2.5);
    EXPECT_FALSE(object->GetIsVisible());
}

TEST(NotifiableObject, DefaultsOfTheMostDerivedClassApplyAfterConstruction)
{
    // MakeCounted alone is enough for TTestObject's own defaults to apply, alongside the remaining
    // defaults checked below.
    auto object = MakeCounted<TTestObject>();
    EXPECT_EQ(object->Marker(), 42);
    EXPECT_TRUE(std::isnan(object->GetValue()));
    EXPECT_TRUE(object->GetIsEnabled());
    EXPECT_TRUE(object->GetIsVisible());
    EXPECT_EQ(object->GetID(), -1);
    EXPECT_FALSE(object->GetNotifier());
}

TEST(NotifiableObject, DropParentClearsOnlyThatOwnerWithoutNotification)
{
    auto notifier = MakeCounted<TRecordingNotifier>();
    auto object = MakeCounted<TTestObject>(TRef<INotifier>(notifier));
    auto owner = MakeCounted<TModelObject>();
    auto stranger = MakeCounted<TModelObject>();
    object->SetParent(owner.get());
    notifier->Reset();
    // DropParent with an object that is not the current parent leaves the link, while DropParent
    // with the parent clears it; neither sends a report.
    object->DropParent(stranger.get());
    EXPECT_EQ(object->GetParent(), TRef<IInterface>(owner));
    object->DropParent(owner.get());
    EXPECT_FALSE(object->GetParent());
    EXPECT_TRUE(notifier->Calls.empty());
}

TEST(TrueVisibility, OwnFlagDecidesWithoutLookingAtTheParent)
{
    auto parent = MakeCounted<TModelObject>();
    auto child = MakeCounted<TModelObject>();
    // The child's own false flag decides on its own, and a hidden or disabled parent makes the
    // child read as hidden or disabled even with its own flag set.
    child->SetParent(parent.get());
    child->SetIsVisible(false);
    EXPECT_FALSE(child->GetIsTrueVisible());
    child->SetIsVisible(true);
    EXPECT_TRUE(child->GetIsTrueVisible());
    parent->SetIsVisible(false);
    EXPECT_FALSE(child->GetIsTrueVisible());
    parent->SetIsEnabled(false);
    EXPECT_FALSE(child->GetIsTrueEnabled());
    child->SetParent(nullptr);
}

TEST(TrueVisibility, WalkStopsAtAnOwnerThatIsNotAModelObject)
{
    auto grandParent = MakeCounted<TModelObject>();
    auto parent = MakeCounted<TModelObject>();
    auto other = MakeCounted<TOther>();
    auto child = MakeCounted<TModelObject>();
    grandParent->SetIsVisible(false);
    // child -> parent -> grandParent (invisible): false.
    child->SetParent(parent.get());
    parent->SetParent(grandParent.get());
    EXPECT_FALSE(child->GetIsTrueVisible());
    // child -> other (not a model object) -> ...: the walk ends with true.
    child->SetParent(other.get());
    EXPECT_TRUE(child->GetIsTrueVisible());
    child->SetParent(nullptr);
    parent->SetParent(nullptr);
}

// One row: the name, ID and class choice, with the captions expected for them.
struct TCaptionCase
{
    std::string Name;
    QString ObjectName;
    int32_t ID;
    bool NamedType;
    QString Short;
    QString Full;
};

class Captions : public testing::TestWithParam<TCaptionCase>
{
};

TEST_P(Captions, FollowNameTypeTextAndID)
{
    const TCaptionCase& c = GetParam();
    TRef<TModelObject> object;
    // NamedType picks the class whose type name replaces the class name.
    if (c.NamedType)
        object = MakeCounted<TNamedType>();
    else
        object = MakeCounted<TTestObject>();
    object->SetName(c.ObjectName);
    object->SetID(c.ID);
    EXPECT_EQ(object->GetShortCaption(), c.Short);
    EXPECT_EQ(object->GetFullCaption(), c.Full);
}

// The short caption is the name when there is one; otherwise it is the type or class name, plus
// the ID when the ID is not -1. The full caption puts the name and a colon in front of that same
// type text.
INSTANTIATE_TEST_SUITE_P(Table, Captions,
                         testing::Values(TCaptionCase{"ClassNameOnly", "", -1, false, "TTestObject", "TTestObject"},
                                         TCaptionCase{"ClassNameAndID", "", 7, false, "TTestObject 7", "TTestObject 7"},
                                         TCaptionCase{"NameWithoutID", "P1", -1, false, "P1", "P1: TTestObject"},
                                         TCaptionCase{"NameAndID", "P1", 7, false, "P1", "P1: TTestObject 7"},
                                         TCaptionCase{"TypeName", "", 2, true, "Точка 2", "Точка 2"},
                                         TCaptionCase{"TypeNameAndName", "A", 2, true, "A", "A: Точка 2"}),
                         [](const testing::TestParamInfo<TCaptionCase>& info) { return info.param.Name; });

TEST(ModelObjectCopy, CloneIsOfTheRunTimeClassWithoutNotifierOrID)
{
    auto notifier = MakeCounted<TRecordingNotifier>();
    auto object = MakeCounted<TTestObject>(TRef<INotifier>(notifier), 8);
    object->SetName(QStringLiteral("Свая"));
    object->SetIsEnabled(false);
    object->SetValue(3);
    notifier->Reset();

    // Cloning sends no reports. The clone has the same run-time class, no notifier and ID -1, and
    // it takes the name and the enabled flag; visibility is true, as the source's was.
    TRef<IModelObject> clone = object->Clone();
    EXPECT_TRUE(notifier->Calls.empty());
    EXPECT_FALSE(clone->GetNotifier());
    EXPECT_EQ(clone->GetID(), -1);
    EXPECT_EQ(clone->GetName(), QStringLiteral("Свая"));
    EXPECT_FALSE(clone->GetIsEnabled());
    EXPECT_TRUE(clone->GetIsVisible());
    EXPECT_EQ(clone->GetFullCaption(), QStringLiteral("Свая: TTestObject")) << "same run-time class";
    EXPECT_TRUE(Supports<IGeometricObject>(clone));
}

TEST(ModelObjectCopy, AssignDataCopiesNameAndFlagsThroughTheWriters)
{
    auto source = MakeCounted<TModelObject>(nullptr, 1);
    source->SetName(QStringLiteral("s"));
    source->SetIsVisible(false);
    auto notifier = MakeCounted<TRecordingNotifier>();
    auto target = MakeCounted<TModelObject>(TRef<INotifier>(notifier), 2);
    // Copying goes through the target's writers, so the target's notifier sees the name bracket
    // and then the visibility bracket, while the target keeps its own ID 2.
    target->AssignData(source.get());
    EXPECT_EQ(notifier->Lines(), (Lines{"begin", "before 4", "before 3", "after 3", "after 4", "end", "begin",
                                        "before 6", "after 6", "end"}));
    EXPECT_EQ(target->GetID(), 2);
    EXPECT_EQ(target->GetName(), QStringLiteral("s"));
}

TEST(ModelObjectInterfaces, AreAllQueryable)
{
    // TModelObject answers for the notifiable, model and parent-link interfaces, and
    // TGeometricObject adds IGeometricObject; TModelObject does not answer for ISubscriber.
    ExpectAnswers<INotifiableObject, IModelObject, IParentLink>(TRef<IInterface>(MakeCounted<TModelObject>()));
    ExpectAnswers<INotifiableObject, IModelObject, IGeometricObject, IParentLink>(
        TRef<IInterface>(MakeCounted<TGeometricObject>()));
    EXPECT_FALSE(Supports<ISubscriber>(TRef<IInterface>(MakeCounted<TModelObject>())));
}

} // namespace
