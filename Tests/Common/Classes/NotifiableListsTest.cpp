/*
 * Checks the notifiable lists against a notifier that records each call as a text line, such as
 * begin, before 1, add 5@1 (ID 5 at index 1) and end. The fixtures build a notifier and a list
 * that shares it, fill the list, then call Reset so only the calls under test remain. The tests
 * cover how IDs are given on adding, the shape of each update bracket and how it closes when the
 * notifier raises, and lookups by ID checked against a plain walk. They also cover how parent
 * links are set and cleared, and the model list's name, captions, clone, visibility and
 * interfaces.
 */
#include "Common/Classes/NotifiableLists.h"

#include "Tests/Common/Classes/ExpectAnswers.h"
#include "Tests/Common/Classes/RecordingNotifier.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Lines = std::vector<std::string>;
using TObjectList = TModelList<IModelObject>;
using TObjects = std::vector<TRef<IModelObject>>;

// An ID of -1 leaves the ID to the list, which gives one only when it has a notifier. With no
// notifier, the item's own changes are reported nowhere.
TRef<IModelObject> NewObject(int32_t id = -1, TRef<INotifier> notifier = nullptr)
{
    return TRef<IModelObject>(MakeCounted<TModelObject>(std::move(notifier), id));
}

// Converting to IInterface* first yields the address of the IInterface subobject, which is what
// recorded senders and void* params hold. Casting a derived pointer straight to void* gives the
// derived object's address, which under virtual inheritance can differ.
IInterface* Intf(IInterface* p) { return p; }

class NotifyingListTest : public testing::Test
{
protected:
    TRef<TRecordingNotifier> FNotifier = MakeCounted<TRecordingNotifier>();
    // The list has ID 20, which whole-list reports such as Clear carry as their ElemID.
    TRef<TObjectList> FList = MakeCounted<TObjectList>(TRef<INotifier>(FNotifier), 20);
};

// With no IDs in the list yet, the first new item gets 1 and each next one the following number.
TEST_F(NotifyingListTest, NewItemsGetConsecutiveIDsFromOne)
{
    TObjects items{NewObject(), NewObject(), NewObject()};
    for (const auto& item : items)
        FList->Add(item);
    EXPECT_EQ(items[0]->GetID(), 1);
    EXPECT_EQ(items[1]->GetID(), 2);
    EXPECT_EQ(items[2]->GetID(), 3);
}

// An item that arrives with ID 7 keeps it, and the next item without an ID continues from it with
// 8.
TEST_F(NotifyingListTest, AnItemWithAnIDKeepsItAndTheNextNewOneFollowsIt)
{
    TRef<IModelObject> seven = NewObject(7);
    TRef<IModelObject> fresh = NewObject();
    FList->Add(seven);
    FList->Add(fresh);
    EXPECT_EQ(seven->GetID(), 7);
    EXPECT_EQ(fresh->GetID(), 8);
}

TEST_F(NotifyingListTest, AdditionSetsTheIDThroughTheItemThenReportsTheItem)
{
    // The item shares the list's notifier, so its own ID change shows too.
    TRef<IModelObject> item = NewObject(-1, TRef<INotifier>(FNotifier));
    FList->Add(NewObject(4));
    FNotifier->Reset();
    // Adding first sets ID 5 on the item, which the item reports in its own bracket (before 1,
    // after 1, FieldID 1 being the ID). Only then does the list report the addition in a second
    // bracket.
    FList->Add(item);
    EXPECT_EQ(FNotifier->Lines(), (Lines{"begin", "before 1", "after 1", "end", "begin", "add 5@1", "end"}));
    // Calls keeps the begin and end entries as well, so its indices match those of Lines and index
    // 5 is the add entry.
    const TRecordedCall& add = FNotifier->Calls[5];
    EXPECT_EQ(add.Sender, Intf(item.get()));
    EXPECT_EQ(add.Param, static_cast<void*>(Intf(FList.get()))) << "Param is the list itself";
}

TEST_F(NotifyingListTest, DeletionReportsTheItemIDAndItsFormerIndex)
{
    FList->Add(NewObject(3));
    FList->Add(NewObject(9));
    FNotifier->Reset();
    // The report carries the removed item's ID 9 together with the index it held before removal,
    // inside a single bracket.
    FList->Delete(1);
    EXPECT_EQ(FNotifier->Lines(), (Lines{"begin", "delete 9@1", "end"}));
}

TEST_F(NotifyingListTest, ClearIsOneBracketReportingEachItemOnce)
{
    FList->Add(NewObject(1));
    FList->Add(NewObject(2));
    FNotifier->Reset();
    // Clear opens an outer bracket whose before and after use FieldID -1 for the whole list, and
    // nests one delete bracket per item. Each delete carries the item's original index, 0 then 1.
    FList->Clear();
    EXPECT_EQ(FNotifier->Lines(), (Lines{"begin", "before -1", "begin", "delete 1@0", "end", "begin", "delete 2@1",
                                         "end", "after -1", "end"}));
    // Calls[1] is the before -1 entry, which the list sends under its own ID with no param.
    EXPECT_EQ(FNotifier->Calls[1].ElemID, 20) << "the whole-list change carries the list's ID";
    EXPECT_EQ(FNotifier->Calls[1].Param, nullptr);
}

// The update bracket closes on every path.
TEST_F(NotifyingListTest, ClearClosesTheBracketWhenTheNotifierRaises)
{
    FList->Add(NewObject(1));
    FList->Add(NewObject(2));
    FNotifier->Reset();
    // The notifier raises on the first item's delete report, in the middle of the nested brackets.
    FNotifier->OnCall = [](const TRecordedCall& call) {
        if (call.Text() == "delete 1@0")
            throw Exception(QStringLiteral("sink failed"));
    };
    EXPECT_THROW(FList->Clear(), Exception);
    // Depth 0 and a final end show that both the nested bracket and the outer one were closed. The
    // single ntAfterChange shows that an after-change was still sent while the exception passed.
    EXPECT_EQ(FNotifier->Depth(), 0);
    EXPECT_EQ(FNotifier->Lines().back(), "end");
    EXPECT_EQ(FNotifier->CallsOf(TNotifyType::ntAfterChange).size(), 1u);
    EXPECT_EQ(FList->GetCount(), 0) << "the items were removed before the report failed";
}

// With no notifier the list gives no IDs, and an item gets the list as its parent only once the
// list itself has a parent.
TEST(NotifyingListWithoutNotifier, AssignsNoIDsAndReportsNothingButSetsParents)
{
    auto owner = MakeCounted<TModelObject>();
    auto list = MakeCounted<TObjectList>();
    TRef<IModelObject> loose = NewObject();
    list->Add(loose);
    EXPECT_EQ(loose->GetID(), -1);
    EXPECT_FALSE(loose->GetParent()) << "a list without a parent leaves the item's parent alone";

    list->SetParent(owner.get());
    TRef<IModelObject> joined = NewObject();
    list->Add(joined);
    EXPECT_EQ(joined->GetID(), -1);
    EXPECT_EQ(joined->GetParent().get(), Intf(list.get()));
    list->SetParent(nullptr);
}

struct IPlain : virtual IInterface
{
    TALUVO_IID("{E2C4A6B8-1357-4F9D-8B0A-24C6E8F1A3B5}");
};

// TPlain implements only IPlain, so a query on it for the notifiable interface fails.
class TPlain : public TInterfacedObject, public virtual IPlain
{
    TALUVO_INTERFACES(TPlain, IPlain)
};

TEST(NotifyingListItems, AnItemWithoutTheNotifiableInterfaceRaisesAfterJoining)
{
    auto list = MakeCounted<TNotifiableList<IPlain>>();
    // The raise comes after the item was stored, so the list still counts 1.
    EXPECT_THROW(list->Add(TRef<IPlain>(MakeCounted<TPlain>())), EIntfCastError);
    EXPECT_EQ(list->GetCount(), 1);
}

TEST_F(NotifyingListTest, NotifierIsHandedToEveryItemSilently)
{
    TRef<IModelObject> item = NewObject(1);
    FList->Add(item);
    auto other = MakeCounted<TRecordingNotifier>();
    FNotifier->Reset();
    // Changing the list's notifier passes the new one to each item the list holds, and sends
    // nothing to either the old or the new notifier.
    FList->SetNotifier(TRef<INotifier>(other));
    EXPECT_EQ(item->GetNotifier(), TRef<INotifier>(other));
    EXPECT_TRUE(FNotifier->Calls.empty());
    EXPECT_TRUE(other->Calls.empty());
}

TEST_F(NotifyingListTest, FindsItemsByID)
{
    TRef<IModelObject> item = NewObject(7);
    FList->Add(NewObject(3));
    FList->Add(item);
    // A missing ID gives index -1 and an empty reference.
    EXPECT_EQ(FList->GetIndexByID(7), 1);
    EXPECT_EQ(FList->GetItemByID(7), item);
    EXPECT_EQ(FList->GetIndexByID(5), -1);
    EXPECT_FALSE(FList->GetItemByID(5));
}

// A notifier that counts the changes reported to it, as the project's does:
// a list whose notifier counts answers lookups by ID from an index.
class TCountingNotifier : public TRecordingNotifier, public virtual IChangeCounter
{
    TALUVO_INTERFACES_INHERITED(TCountingNotifier, TRecordingNotifier, IChangeCounter)
public:
    // Each Notify call raises the count before the call is recorded. Any reported change,
    // including an item's own ID change through this shared notifier, therefore moves the count.
    void Notify(IInterface* sender, TNotifyType notifyType, int32_t elemID, int32_t elemIndex, int32_t fieldID,
                void* param) override
    {
        ++FCount;
        TRecordingNotifier::Notify(sender, notifyType, elemID, elemIndex, fieldID, param);
    }
    // Returning true says a count is available; count then holds the number of Notify calls so
    // far.
    bool GetChangeCount(uint64_t& count) override
    {
        count = FCount;
        return true;
    }

private:
    uint64_t FCount = 0;
};

// The first position of an ID, found by walking the list.
int32_t WalkForID(TObjectList& list, int32_t id)
{
    // Null items are skipped and the first match wins, so with duplicate IDs the lower index is
    // the answer; the result is -1 when nothing matches.
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (list.GetItem(i) && list.GetItem(i)->GetID() == id)
            return i;
    return -1;
}

// One way of changing the list or its items after lookups by ID were already answered.
struct TLookupCase
{
    std::string Name;
    // Changes the list of six items (IDs 1 to 6) after lookups were made.
    std::function<void(TObjectList&, const TObjects&, const TRef<INotifier>&)> Change;
};

class LookupByID : public testing::TestWithParam<TLookupCase>
{
};

// Six items share the counting notifier, so the list gives them IDs 1 to 6 at indices 0 to 5.
// Lookups of IDs 0 to 7 are made before the change, so any index the list keeps is already built
// and must follow the change. Afterwards, IDs -1 to 100 must match the walk in both index and
// item.
TEST_P(LookupByID, AnswersAsAWalkOfTheListAfterTheChange)
{
    TRef<INotifier> notifier = MakeCounted<TCountingNotifier>();
    TRef<TObjectList> list = MakeCounted<TObjectList>(notifier, 20);
    TObjects items;
    for (int i = 0; i < 6; ++i)
        list->Add(items.emplace_back(NewObject(-1, notifier)));
    for (int32_t id = 0; id <= 7; ++id)
        ASSERT_EQ(list->GetIndexByID(id), WalkForID(*list, id));
    GetParam().Change(*list, items, notifier);
    for (int32_t id = -1; id <= 100; ++id) {
        const int32_t index = WalkForID(*list, id);
        EXPECT_EQ(list->GetIndexByID(id), index) << "ID " << id;
        EXPECT_EQ(list->GetItemByID(id), index >= 0 ? list->GetItem(index) : nullptr) << "ID " << id;
    }
}

using TNotifierRef = const TRef<INotifier>&;

// Cases that change an item's ID call only the item, never the list. Duplicate IDs, as in
// InsertATakenIDInFront, must resolve to the first position, as the walk does.
INSTANTIATE_TEST_SUITE_P(
    NotifyingList, LookupByID,
    testing::Values(
        TLookupCase{"Delete", [](TObjectList& l, const TObjects&, TNotifierRef) { l.Delete(1); }},
        TLookupCase{"Extract", [](TObjectList& l, const TObjects& items, TNotifierRef) { l.Extract(items[2]); }},
        TLookupCase{"Move", [](TObjectList& l, const TObjects&, TNotifierRef) { l.Move(0, 4); }},
        TLookupCase{"Exchange", [](TObjectList& l, const TObjects&, TNotifierRef) { l.Exchange(0, 5); }},
        TLookupCase{"Reverse", [](TObjectList& l, const TObjects&, TNotifierRef) { l.Reverse(); }},
        TLookupCase{"InsertInFront",
                    [](TObjectList& l, const TObjects&, TNotifierRef n) { l.Insert(0, NewObject(-1, n)); }},
        TLookupCase{"InsertATakenIDInFront",
                    [](TObjectList& l, const TObjects&, TNotifierRef n) { l.Insert(0, NewObject(4, n)); }},
        TLookupCase{"Replace", [](TObjectList& l, const TObjects&, TNotifierRef n) { l.SetItem(2, NewObject(99, n)); }},
        TLookupCase{"CutCount", [](TObjectList& l, const TObjects&, TNotifierRef) { l.SetCount(3); }},
        TLookupCase{"ClearAndRefill",
                    [](TObjectList& l, const TObjects&, TNotifierRef n) {
                        // After the refill, ID 5 is at 0 and ID 2 is at 1, and every other ID from
                        // before gives -1.
                        l.Clear();
                        l.Add(NewObject(5, n));
                        l.Add(NewObject(2, n));
                    }},
        TLookupCase{"AnItemTakesANewID",
                    [](TObjectList&, const TObjects& items, TNotifierRef) { items[3]->SetID(42); }},
        TLookupCase{"AnEarlierItemTakesALaterOnesID",
                    [](TObjectList&, const TObjects& items, TNotifierRef) { items[0]->SetID(5); }},
        TLookupCase{"ANameChangesThenAnEarlierItemTakesALaterOnesID",
                    [](TObjectList& l, const TObjects& items, TNotifierRef) {
                        // The name change is reported through the counting notifier, and the
                        // lookup that follows runs at that new count. The later change to ID 5
                        // must still be seen: ID 5 then sits at indices 0 and 4, and the walk
                        // answers 0.
                        items[1]->SetName(QStringLiteral("Стена"));
                        EXPECT_EQ(l.GetIndexByID(5), 4);
                        items[0]->SetID(5);
                    }},
        TLookupCase{"AnItemReportingElsewhereTakesATakenID",
                    [](TObjectList& l, const TObjects&, TNotifierRef) {
                        // The stray item is made with no notifier, and the lookup of 50 comes
                        // before its ID change. After the change, ID 3 is held at indices 0 and 3,
                        // and the walk expects 0.
                        TRef<IModelObject> stray = NewObject(50);
                        l.Insert(0, stray);
                        EXPECT_EQ(l.GetIndexByID(50), 0);
                        stray->SetID(3);
                    }}),
    [](const testing::TestParamInfo<TLookupCase>& info) { return info.param.Name; });

TEST_F(NotifyingListTest, IntfsAsTextListsTheItemAddresses)
{
    // An empty list prints just the parentheses.
    EXPECT_EQ(FList->IntfsAsText(), QStringLiteral("()"));
    FList->Add(NewObject());
    FList->Add(NewObject());
    // Each item appears as $ followed by at least eight upper-case hex digits; items are joined by
    // a semicolon and a space, inside parentheses.
    static const QRegularExpression format(QStringLiteral("^\\(\\$[0-9A-F]{8,}; \\$[0-9A-F]{8,}\\)$"));
    EXPECT_TRUE(format.match(FList->IntfsAsText()).hasMatch()) << FList->IntfsAsText().toStdString();
}

// Which object the item should end up with as its parent when the list gets an owner under the
// given element parent type.
struct TParentTypeCase
{
    std::string Name;
    TListElemParentType Type;
    enum
    {
        Owner,
        List,
        Untouched
    } Expected;
};

class ParentPropagation : public testing::TestWithParam<TParentTypeCase>
{
};

TEST_P(ParentPropagation, ItemsGetTheParentTheTypeNames)
{
    auto notifier = MakeCounted<TRecordingNotifier>();
    auto list = MakeCounted<TObjectList>(TRef<INotifier>(notifier));
    auto owner = MakeCounted<TModelObject>();
    auto earlier = MakeCounted<TModelObject>();
    TRef<IModelObject> item = NewObject(1);
    list->Add(item);
    // The item's parent is first pointed at earlier by hand, so the Manual case can show that the
    // list leaves it alone.
    item->SetParent(earlier.get());
    list->SetListElemParentType(GetParam().Type);
    notifier->Reset();

    // Setting the list's parent opens a bracket whose first report is before 2, FieldID 2 being
    // the parent. Common passes the owner to the items, List makes the list their parent, and
    // Manual keeps earlier.
    list->SetParent(owner.get());
    IInterface* expected = GetParam().Expected == TParentTypeCase::Owner  ? Intf(owner.get())
                           : GetParam().Expected == TParentTypeCase::List ? Intf(list.get())
                                                                          : Intf(earlier.get());
    EXPECT_EQ(item->GetParent().get(), expected);
    EXPECT_EQ(notifier->Lines().front(), "begin");
    EXPECT_EQ(notifier->Lines()[1], "before 2");

    notifier->Reset();
    list->SetParent(owner.get());
    EXPECT_TRUE(notifier->Calls.empty()) << "the same parent again does nothing";
    // Both links are cleared while owner and earlier are still alive.
    list->SetParent(nullptr);
    item->SetParent(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ParentPropagation,
    testing::Values(TParentTypeCase{"Common", TListElemParentType::leptCommon, TParentTypeCase::Owner},
                    TParentTypeCase{"List", TListElemParentType::leptList, TParentTypeCase::List},
                    TParentTypeCase{"Manual", TListElemParentType::leptManual, TParentTypeCase::Untouched}),
    [](const testing::TestParamInfo<TParentTypeCase>& info) { return info.param.Name; });

// A removed item loses the parent link its list gave it, silently, so an item
// kept after its list is gone (as undo keeps them) never reads a dangling
// parent.
struct TRemovalCase
{
    std::string Name;
    // Receives the item held at index 1, for cases that remove by reference.
    std::function<void(TObjectList&, const TRef<IModelObject>& item)> Remove;
};

class ParentLinkOnRemoval : public testing::TestWithParam<TRemovalCase>
{
};

TEST_P(ParentLinkOnRemoval, IsClearedWithoutNotification)
{
    auto notifier = MakeCounted<TRecordingNotifier>();
    auto owner = MakeCounted<TModelObject>();
    // The item shares the notifier, so any report of its own parent change would be recorded under
    // FieldID 2.
    TRef<IModelObject> item = NewObject(-1, TRef<INotifier>(notifier));
    {
        // The list lives only in this scope, so the final check sees the item after the list
        // reference is released.
        auto list = MakeCounted<TObjectList>(TRef<INotifier>(notifier));
        list->SetParent(owner.get());
        list->Add(NewObject());
        list->Add(item);
        list->Add(NewObject());
        // An item added after the list has a parent gets the list as its parent.
        ASSERT_EQ(item->GetParent().get(), Intf(list.get()));
        notifier->Reset();
        GetParam().Remove(*list, item);
        // Some cases may leave the item in place, such as a refused clear or no removal at all, so
        // the immediate check runs only when the item is gone. The check after the scope applies
        // to every case.
        if (list->IndexOf(item) < 0) {
            EXPECT_FALSE(item->GetParent());
        }
    }
    EXPECT_FALSE(item->GetParent());
    for (const TRecordedCall& call : notifier->Calls)
        EXPECT_NE(call.FieldID, 2) << "clearing the link is not a model change";
}

INSTANTIATE_TEST_SUITE_P(
    Removals, ParentLinkOnRemoval,
    testing::Values(TRemovalCase{"Delete", [](TObjectList& l, const TRef<IModelObject>&) { l.Delete(1); }},
                    TRemovalCase{"Remove", [](TObjectList& l, const TRef<IModelObject>& item) { l.Remove(item); }},
                    TRemovalCase{"Extract", [](TObjectList& l, const TRef<IModelObject>& item) { l.Extract(item); }},
                    TRemovalCase{"DeleteRange", [](TObjectList& l, const TRef<IModelObject>&) { l.DeleteRange(0, 2); }},
                    TRemovalCase{"Clear", [](TObjectList& l, const TRef<IModelObject>&) { l.Clear(); }},
                    TRemovalCase{"SetItem",
                                 [](TObjectList& l, const TRef<IModelObject>&) { l.SetItem(1, NewObject()); }},
                    TRemovalCase{"CountShrink", [](TObjectList& l, const TRef<IModelObject>&) { l.SetCount(1); }},
                    TRemovalCase{"RefusedCountShrinkThenTrim",
                                 [](TObjectList& l, const TRef<IModelObject>&) {
                                     // The check returns false only for removals, so SetCount runs
                                     // under it. The check is then dropped, and TrimExcess runs
                                     // without it.
                                     l.SetCheckFunc([](IInterface*, const TRef<IModelObject>&, int32_t,
                                                       TCollectionNotification action) {
                                         return action != TCollectionNotification::cnRemoved;
                                     });
                                     l.SetCount(1);
                                     l.SetCheckFunc(nullptr);
                                     l.TrimExcess();
                                 }},
                    TRemovalCase{"RefusedClear",
                                 [](TObjectList& l, const TRef<IModelObject>&) {
                                     // Refuses every action, so Clear may leave the item in the
                                     // list, and its link is then left to the list's release.
                                     l.SetCheckFunc([](IInterface*, const TRef<IModelObject>&, int32_t,
                                                       TCollectionNotification) { return false; });
                                     l.Clear();
                                     l.SetCheckFunc(nullptr);
                                 }},
                    TRemovalCase{"ListDestroyed", [](TObjectList&, const TRef<IModelObject>&) {}}),
    [](const testing::TestParamInfo<TRemovalCase>& info) { return info.param.Name; });

TEST(ParentLinks, ListDestructionClearsEveryItemsLinkToIt)
{
    TRef<IModelObject> item = NewObject();
    auto owner = MakeCounted<TModelObject>();
    {
        // No notifier here, yet releasing the list at the end of the scope still clears the item's
        // link.
        auto list = MakeCounted<TObjectList>();
        list->SetParent(owner.get());
        list->Add(item);
    }
    EXPECT_FALSE(item->GetParent());
}

TEST(ParentLinks, CommonParentGivenByTheListIsClearedWhenTheItemLeaves)
{
    TRef<IModelObject> item = NewObject();
    TRef<IModelObject> stays = NewObject();
    auto owner = MakeCounted<TModelObject>();
    auto list = MakeCounted<TObjectList>();
    list->Add(item);
    list->Add(stays);
    // Items already in the list when it gains a parent take the owner itself as parent, unlike
    // items added afterwards, which take the list.
    list->SetParent(owner.get());
    ASSERT_EQ(item->GetParent().get(), Intf(owner.get()));
    // Removal clears the owner link the list gave, while the item still held keeps it.
    list->Remove(item);
    EXPECT_FALSE(item->GetParent());
    EXPECT_EQ(stays->GetParent().get(), Intf(owner.get()));

    // The owner goes first and lets its list go: the items forget it too.
    list->DropParent(owner.get());
    EXPECT_FALSE(list->GetParent());
    EXPECT_FALSE(stays->GetParent());
}

TEST(ParentLinks, AnItemTheListStillHoldsKeepsItsParent)
{
    auto notifier = MakeCounted<TRecordingNotifier>();
    auto owner = MakeCounted<TModelObject>();
    auto list = MakeCounted<TObjectList>();
    list->SetParent(owner.get());
    TRef<IModelObject> item = NewObject(-1, TRef<INotifier>(notifier));
    list->Add(item);
    // The same item is added twice, so deleting one entry must leave the link in place while the
    // list still holds the item at index 0.
    list->Add(item);
    list->Delete(0);
    EXPECT_EQ(item->GetParent().get(), Intf(list.get())) << "still in the list once";
    notifier->Reset();
    // Stores the item again at the index it already holds.
    list->SetItem(0, item);
    EXPECT_EQ(item->GetParent().get(), Intf(list.get()));
    EXPECT_TRUE(notifier->Calls.empty()) << "storing the same item again changes nothing";
    list->SetParent(nullptr);
}

TEST(ParentLinks, AnItemMovedToAnotherListKeepsItsNewParent)
{
    auto owner = MakeCounted<TModelObject>();
    auto first = MakeCounted<TObjectList>();
    auto second = MakeCounted<TObjectList>();
    first->SetParent(owner.get());
    second->SetParent(owner.get());
    TRef<IModelObject> item = NewObject();
    first->Add(item);
    // Adding to the second list points the item's parent at that list. Removal from the first must
    // then leave the link alone, and clearing the second does clear it.
    second->Add(item);
    first->Remove(item);
    EXPECT_EQ(item->GetParent().get(), Intf(second.get()));
    second->Clear();
    EXPECT_FALSE(item->GetParent());
}

TEST(ModelList, NameChangeIsReportedByTheListLikeAModelObject)
{
    auto notifier = MakeCounted<TRecordingNotifier>();
    auto list = MakeCounted<TObjectList>(TRef<INotifier>(notifier), 3);
    // FieldID 4 brackets FieldID 3, the same sequence a model object sends on a name change, and
    // the list reports under its own ID 3.
    list->SetName(QStringLiteral("Сваи"));
    EXPECT_EQ(notifier->Lines(), (Lines{"begin", "before 4", "before 3", "after 3", "after 4", "end"}));
    EXPECT_EQ(notifier->Calls[1].Sender, Intf(list.get()));
    EXPECT_EQ(notifier->Calls[1].ElemID, 3);
    EXPECT_EQ(list->GetShortCaption(), QStringLiteral("Сваи"));
    // The full caption is the name, a colon, then the class name and the list's ID.
    EXPECT_EQ(list->GetFullCaption(), QStringLiteral("Сваи: TModelList 3"));
}

TEST(ModelList, CloneIsAnEmptyListOfTheRunTimeClassWithNameAndFlags)
{
    class TPointsList : public TModelList<IModelObject>
    {
        TALUVO_CLASS(TPointsList)
    };
    auto list = MakeCounted<TPointsList>();
    list->SetName(QStringLiteral("a"));
    list->SetIsVisible(false);
    list->Add(NewObject());
    // The clone has the run-time class TPointsList, as its full caption shows, and takes the name
    // and the visibility flag.
    TRef<IModelObject> clone = list->Clone();
    EXPECT_EQ(clone->GetName(), QStringLiteral("a"));
    EXPECT_FALSE(clone->GetIsVisible());
    EXPECT_EQ(clone->GetShortCaption(), QStringLiteral("a"));
    EXPECT_EQ(clone->GetFullCaption(), QStringLiteral("a: TPointsList"));
    // IUnknownList is queried to read the clone's item count, which is 0 even though the source
    // held one item.
    TRef<IUnknownList> items = QueryRef<IUnknownList>(clone);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->GetCount(), 0);
}

TEST(ModelList, TrueVisibilityFollowsTheOwner)
{
    auto owner = MakeCounted<TModelObject>();
    auto list = MakeCounted<TObjectList>();
    list->SetParent(owner.get());
    TRef<IModelObject> item = NewObject();
    list->Add(item);
    // Visibility is read up the parent chain: the item's parent is the list, and the list's parent
    // is the owner.
    owner->SetIsVisible(false);
    EXPECT_FALSE(list->GetIsTrueVisible());
    EXPECT_FALSE(item->GetIsTrueVisible()) << "item -> list -> owner";
    owner->SetIsVisible(true);
    EXPECT_TRUE(item->GetIsTrueVisible());
    list->SetParent(nullptr);
}

TEST(ListInterfaces, AreAllQueryable)
{
    // ExpectAnswers checks that each listed interface can be queried. The plain notifiable list
    // answers for the list, notifiable and parent-link interfaces but not for IModelObject, which
    // the model list adds.
    ExpectAnswers<IUnknownList, INotifiableObject, IParentLink>(
        TRef<IInterface>(MakeCounted<TNotifiableList<IModelObject>>()));
    ExpectAnswers<IUnknownList, INotifiableObject, IModelObject, IParentLink>(
        TRef<IInterface>(MakeCounted<TObjectList>()));
    EXPECT_FALSE(Supports<IModelObject>(TRef<IInterface>(MakeCounted<TNotifiableList<IModelObject>>())));
}

} // namespace
