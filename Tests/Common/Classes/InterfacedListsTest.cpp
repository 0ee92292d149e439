#include "Common/Classes/InterfacedLists.h"

#include "Tests/Common/Classes/ExpectAnswers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct IItem : virtual IInterface
{
    TALUVO_IID("{0D6C2B4E-58A1-4F7C-9E33-2A7B61C0F4D2}");
    virtual std::string Name() = 0;
};

int GAliveItems = 0;

class TItem : public TInterfacedObject, public virtual IItem
{
    TALUVO_INTERFACES(TItem, IItem)
public:
    explicit TItem(std::string name) : FName(std::move(name)) { ++GAliveItems; }
    ~TItem() override { --GAliveItems; }
    std::string Name() override { return FName; }

private:
    std::string FName;
};

struct IOther : virtual IInterface
{
    TALUVO_IID("{7A1E9C53-2D64-4B8F-A0C5-93E4D2B1F687}");
};

class TOther : public TInterfacedObject, public virtual IOther
{
    TALUVO_INTERFACES(TOther, IOther)
};

using TItemList = TUnknownList<IItem>;
using TItems = std::vector<TRef<IItem>>;

std::string NameOf(const TRef<IItem>& item) { return item ? item->Name() : "nil"; }

std::string ActionText(TCollectionNotification action)
{
    switch (action) {
    case TCollectionNotification::cnAdded:
        return "added";
    case TCollectionNotification::cnRemoved:
        return "removed";
    case TCollectionNotification::cnExtracted:
        return "extracted";
    }
    return "?";
}

// A list with both callbacks recording into one log ("check removed b@1",
// "removed b@1"); Refuse decides the check's answer.
class ListTest : public testing::Test
{
protected:
    ListTest()
    {
        FList->SetOnNotify(
            [this](TBasicList* sender, const TRef<IItem>& item, int32_t index, TCollectionNotification action) {
                EXPECT_EQ(sender, static_cast<TBasicList*>(FList.get()));
                FLog.push_back(ActionText(action) + " " + NameOf(item) + "@" + std::to_string(index));
            });
        FList->SetCheckFunc(
            [this](IInterface* sender, const TRef<IItem>& item, int32_t index, TCollectionNotification action) {
                EXPECT_EQ(sender, static_cast<IInterface*>(FList.get()));
                FLog.push_back("check " + ActionText(action) + " " + NameOf(item) + "@" + std::to_string(index));
                return !Refuse || !Refuse(item);
            });
    }
    ~ListTest() override
    {
        FList->SetOnNotify(nullptr);
        FList->SetCheckFunc(nullptr);
    }

    TRef<IItem> Make(const std::string& name) { return TRef<IItem>(MakeCounted<TItem>(name)); }

    // Adds items named by the letters of names, then clears the log.
    TItems Fill(const std::string& names)
    {
        TItems items;
        for (char c : names) {
            items.push_back(Make(std::string(1, c)));
            FList->Add(items.back());
        }
        FLog.clear();
        return items;
    }

    std::string Contents()
    {
        std::string text;
        for (const TRef<IItem>& item : FList->ToArray())
            text += item ? item->Name() : "-";
        return text;
    }

    TRef<TItemList> FList = MakeCounted<TItemList>();
    Lines FLog;
    std::function<bool(const TRef<IItem>&)> Refuse;
};

TEST_F(ListTest, CapacityGrowsByDoublingFromOne)
{
    std::vector<int32_t> capacities;
    for (int i = 0; i < 9; ++i) {
        FList->Add(Make("x"));
        capacities.push_back(FList->GetCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    FList->TrimExcess();
    EXPECT_EQ(FList->GetCapacity(), 9);
    EXPECT_EQ(FList->List().size(), 9u);
}

TEST_F(ListTest, RefusedAddAndInsertChangeNothingAndReportNothing)
{
    Fill("ab");
    Refuse = [](const TRef<IItem>& item) { return item->Name() == "x"; };
    EXPECT_EQ(FList->Add(Make("x")), -1);
    FList->Insert(1, Make("x"));
    EXPECT_EQ(Contents(), "ab");
    EXPECT_EQ(FLog, (Lines{"check added x@2", "check added x@1"}));
    EXPECT_EQ(FList->Add(Make("c")), 2);
    FList->Insert(2, Make("d"));
    EXPECT_EQ(Contents(), "abdc");
}

TEST_F(ListTest, InsertAtCountAppends)
{
    Fill("ab");
    FList->Insert(2, Make("c"));
    EXPECT_EQ(Contents(), "abc");
    EXPECT_EQ(FLog, (Lines{"check added c@2", "added c@2"}));
}

struct TRangeErrorCase
{
    std::string Name;
    std::function<void(TItemList&)> Call;
};

class RangeErrors : public testing::TestWithParam<TRangeErrorCase>
{
};

TEST_P(RangeErrors, RaiseArgumentOutOfRange)
{
    // Five items a..e.
    auto list = MakeCounted<TItemList>();
    for (char c : std::string("abcde"))
        list->Add(TRef<IItem>(MakeCounted<TItem>(std::string(1, c))));
    try {
        GetParam().Call(*list);
        FAIL() << "no exception";
    } catch (const EArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Argument out of range"));
    }
    EXPECT_EQ(list->GetCount(), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, RangeErrors,
    testing::Values(TRangeErrorCase{"GetItemAtCount", [](TItemList& l) { l.GetItem(5); }},
                    TRangeErrorCase{"GetItemNegative", [](TItemList& l) { l.GetItem(-1); }},
                    TRangeErrorCase{"SetItemAtCount", [](TItemList& l) { l.SetItem(5, nullptr); }},
                    TRangeErrorCase{"DeleteAtCount", [](TItemList& l) { l.Delete(5); }},
                    TRangeErrorCase{"InsertBeyondCount", [](TItemList& l) { l.Insert(6, nullptr); }},
                    TRangeErrorCase{"InsertNegative", [](TItemList& l) { l.Insert(-1, nullptr); }},
                    TRangeErrorCase{"InsertRangeBeyondCount", [](TItemList& l) { l.InsertRange(6, TItems{nullptr}); }},
                    TRangeErrorCase{"DeleteRangePastTheEnd", [](TItemList& l) { l.DeleteRange(4, 2); }},
                    TRangeErrorCase{"DeleteRangeNegativeCount", [](TItemList& l) { l.DeleteRange(1, -1); }},
                    TRangeErrorCase{"MoveToCount", [](TItemList& l) { l.Move(0, 5); }},
                    TRangeErrorCase{"MoveFromCount", [](TItemList& l) { l.Move(5, 0); }},
                    TRangeErrorCase{"ExchangeOutside", [](TItemList& l) { l.Exchange(0, 7); }},
                    TRangeErrorCase{"NegativeCount", [](TItemList& l) { l.SetCount(-1); }},
                    TRangeErrorCase{"NegativeCapacity", [](TItemList& l) { l.SetCapacity(-1); }}),
    [](const testing::TestParamInfo<TRangeErrorCase>& info) { return info.param.Name; });

TEST(EmptyList, FirstAndLastRaise)
{
    auto list = MakeCounted<TItemList>();
    EXPECT_THROW(list->First(), EArgumentOutOfRangeException);
    EXPECT_THROW(list->Last(), EArgumentOutOfRangeException);
    EXPECT_EQ(list->IndexOfItem(nullptr, TDirection::FromEnd), -1);
}

TEST_F(ListTest, DeleteRangeChecksEveryItemFirstThenReportsInOrder)
{
    Fill("abcde");
    FList->DeleteRange(1, 2);
    EXPECT_EQ(Contents(), "ade");
    EXPECT_EQ(FLog, (Lines{"check removed b@1", "check removed c@2", "removed b@1", "removed c@2"}));
    FLog.clear();
    FList->DeleteRange(0, 0);
    EXPECT_TRUE(FLog.empty());
}

TEST_F(ListTest, DeleteRangeRefusedForOneItemRemovesNone)
{
    Fill("abcde");
    Refuse = [](const TRef<IItem>& item) { return item->Name() == "c"; };
    FList->DeleteRange(1, 3);
    EXPECT_EQ(Contents(), "abcde");
    EXPECT_EQ(FLog, (Lines{"check removed b@1", "check removed c@2"}));
}

TEST_F(ListTest, ExtractFiresExtractedWhileTheCheckSeesRemoved)
{
    TItems items = Fill("abc");
    EXPECT_FALSE(FList->Extract(Make("b")));
    EXPECT_TRUE(FLog.empty()) << "an absent item fires nothing";
    EXPECT_EQ(FList->Extract(items[1]), items[1]);
    EXPECT_EQ(FLog, (Lines{"check removed b@1", "extracted b@1"}));
    EXPECT_EQ(Contents(), "ac");

    FLog.clear();
    Refuse = [](const TRef<IItem>&) { return true; };
    EXPECT_EQ(FList->Extract(items[2]), items[2]) << "a refused extraction still returns the item";
    EXPECT_EQ(Contents(), "ac");
}

TEST_F(ListTest, RemoveFindsByIdentityAndRemoveItemFromEndTakesTheLast)
{
    TItems items = Fill("ab");
    FList->Add(items[0]);
    EXPECT_EQ(FList->LastIndexOf(items[0]), 2);
    EXPECT_EQ(FList->RemoveItem(items[0], TDirection::FromEnd), 2);
    EXPECT_EQ(FList->Remove(Make("a")), -1) << "another object of the same name is not the item";
    Refuse = [](const TRef<IItem>&) { return true; };
    EXPECT_EQ(FList->Remove(items[1]), 1) << "the index found, even when refused";
    EXPECT_EQ(Contents(), "ab");
}

TEST_F(ListTest, SetItemReportsRemovedThenAdded)
{
    TItems items = Fill("abc");
    TRef<IItem> x = Make("x");
    FList->SetItem(1, x);
    EXPECT_EQ(FLog, (Lines{"check removed b@1", "check added x@1", "removed b@1", "added x@1"}));
    EXPECT_EQ(Contents(), "axc");

    FLog.clear();
    Refuse = [](const TRef<IItem>& item) { return item->Name() == "y"; };
    FList->SetItem(1, Make("y"));
    EXPECT_EQ(Contents(), "axc");
    EXPECT_EQ(FLog, (Lines{"check removed x@1", "check added y@1"}));
}

// Clear reports each item once.
TEST_F(ListTest, ClearReportsEachItemOnce)
{
    Fill("abc");
    FList->Clear();
    EXPECT_EQ(FLog, (Lines{"check removed a@0", "check removed b@1", "check removed c@2", "removed a@0", "removed b@1",
                           "removed c@2"}));
    EXPECT_EQ(FList->GetCount(), 0);
    EXPECT_EQ(FList->GetCapacity(), 0);
    EXPECT_EQ(GAliveItems, 0);
}

TEST_F(ListTest, ClearCannotBeRefusedAndReportsRefusedItemsOnce)
{
    Fill("abc");
    Refuse = [](const TRef<IItem>& item) { return item->Name() == "b"; };
    FList->Clear();
    EXPECT_EQ(FLog, (Lines{"check removed a@0", "check removed b@1", "removed c@2", "removed b@1", "removed a@0"}));
    EXPECT_EQ(FList->GetCount(), 0);
    EXPECT_EQ(GAliveItems, 0) << "refused items are released all the same";
}

TEST_F(ListTest, RaisingCountExposesEmptySlotsWithoutEvents)
{
    FList->SetCount(5);
    EXPECT_EQ(FList->GetCount(), 5);
    EXPECT_EQ(FList->GetCapacity(), 5);
    for (const TRef<IItem>& item : FList->ToArray())
        EXPECT_FALSE(item);
    EXPECT_TRUE(FLog.empty());
}

TEST_F(ListTest, LoweringCountDeletesTheTailOrLeavesRefusedItemsBeyondIt)
{
    Fill("abcd");
    FList->SetCount(3);
    EXPECT_EQ(FLog, (Lines{"check removed d@3", "removed d@3"}));
    EXPECT_EQ(GAliveItems, 3);

    Refuse = [](const TRef<IItem>&) { return true; };
    FList->SetCount(1);
    EXPECT_EQ(FList->GetCount(), 1) << "Count takes the value also when the deletion was refused";
    EXPECT_EQ(GAliveItems, 3) << "the refused items still lie beyond Count";
    EXPECT_EQ(FList->List()[2]->Name(), "c");
    FList->TrimExcess();
    EXPECT_EQ(GAliveItems, 1);
}

TEST_F(ListTest, RefusedItemsOfInsertListDoNotTakeAPosition)
{
    Fill("ab");
    auto other = MakeCounted<TItemList>();
    for (const char* name : {"x", "v", "y", "z"})
        other->Add(Make(name));
    Refuse = [](const TRef<IItem>& item) { return item->Name() == "v"; };
    FList->InsertList(1, TRef<IInterfacedList<IItem>>(other));
    EXPECT_EQ(Contents(), "axyzb");
    FList->AddList(TRef<IInterfacedList<IItem>>(other));
    EXPECT_EQ(Contents(), "axyzbxyz");
}

TEST_F(ListTest, RefusedItemsOfACollectionDoNotTakeAPosition)
{
    Refuse = [](const TRef<IItem>& item) { return item->Name() == "v"; };
    std::vector<TRef<TItem>> collection;
    for (const char* name : {"v", "x", "v", "y"})
        collection.push_back(MakeCounted<TItem>(name));
    FList->AddRange(collection);
    EXPECT_EQ(Contents(), "xy");
}

TEST_F(ListTest, InsertRangeIsAllOrNothing)
{
    Fill("ab");
    TItems values{Make("x"), Make("v"), Make("y")};
    Refuse = [](const TRef<IItem>& item) { return item->Name() == "v"; };
    FList->InsertRange(1, values);
    EXPECT_EQ(Contents(), "ab");
    Refuse = nullptr;
    FLog.clear();
    FList->InsertRange(1, values);
    EXPECT_EQ(Contents(), "axvyb");
    EXPECT_EQ(FLog,
              (Lines{"check added x@1", "check added v@2", "check added y@3", "added x@1", "added v@2", "added y@3"}));
}

TEST_F(ListTest, AddRangeOfItsOwnItemsSurvivesTheGrowth)
{
    Fill("abc");
    FList->AddRange(FList->List().subspan(0, 3));
    EXPECT_EQ(Contents(), "abcabc");
}

struct TReorderCase
{
    std::string Name;
    std::string Start;
    std::function<void(TItemList&)> Change;
    std::string Expected;
};

class Reorder : public testing::TestWithParam<TReorderCase>
{
};

// Reordering keeps every item exactly once: releasing the list frees all.
TEST_P(Reorder, MovesItemsWithoutLosingOrDuplicatingThem)
{
    {
        auto list = MakeCounted<TItemList>();
        for (char c : GetParam().Start)
            list->Add(TRef<IItem>(MakeCounted<TItem>(std::string(1, c))));
        GetParam().Change(*list);
        std::string text;
        for (const TRef<IItem>& item : list->ToArray())
            text += item->Name();
        EXPECT_EQ(text, GetParam().Expected);
        EXPECT_EQ(GAliveItems, static_cast<int>(GetParam().Expected.size()));
    }
    EXPECT_EQ(GAliveItems, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, Reorder,
    testing::Values(TReorderCase{"MoveLastToFront", "abc", [](TItemList& l) { l.Move(2, 0); }, "cab"},
                    TReorderCase{"MoveFirstToBack", "abc", [](TItemList& l) { l.Move(0, 2); }, "bca"},
                    TReorderCase{"MoveInPlace", "abc", [](TItemList& l) { l.Move(1, 1); }, "abc"},
                    TReorderCase{"Reverse", "abcd", [](TItemList& l) { l.Reverse(); }, "dcba"},
                    TReorderCase{"Exchange", "abcd", [](TItemList& l) { l.Exchange(0, 3); }, "dbca"},
                    TReorderCase{"DeleteMiddle", "abcde", [](TItemList& l) { l.Delete(2); }, "abde"},
                    TReorderCase{"InsertMiddle", "abcd",
                                 [](TItemList& l) { l.Insert(2, TRef<IItem>(MakeCounted<TItem>("x"))); }, "abxcd"},
                    TReorderCase{"DeleteRangeMiddle", "abcdef", [](TItemList& l) { l.DeleteRange(1, 3); }, "aef"},
                    TReorderCase{"SetItemMiddle", "abc",
                                 [](TItemList& l) { l.SetItem(1, TRef<IItem>(MakeCounted<TItem>("x"))); }, "axc"}),
    [](const testing::TestParamInfo<TReorderCase>& info) { return info.param.Name; });

TEST(ListLifetime, DestructionTellsCallbacksStillSetAboutTheRemovals)
{
    Lines log;
    {
        auto list = MakeCounted<TItemList>();
        list->Add(TRef<IItem>(MakeCounted<TItem>("a")));
        list->Add(TRef<IItem>(MakeCounted<TItem>("b")));
        list->SetOnNotify([&log](TBasicList*, const TRef<IItem>& item, int32_t index, TCollectionNotification action) {
            log.push_back(ActionText(action) + " " + item->Name() + "@" + std::to_string(index));
        });
    }
    EXPECT_EQ(log, (Lines{"removed a@0", "removed b@1"}));
    EXPECT_EQ(GAliveItems, 0);
}

TEST(ListConstruction, FromValuesHoldsThemInOrder)
{
    TItems values{TRef<IItem>(MakeCounted<TItem>("a")), TRef<IItem>(MakeCounted<TItem>("b"))};
    auto list = MakeCounted<TInterfacedList<IItem>>(std::span<const TRef<IItem>>(values));
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->First(), values[0]);
    EXPECT_EQ(list->Last(), values[1]);
    EXPECT_TRUE(list->Contains(values[1]));
}

TEST(UnknownListView, ReadsAndChangesTheListWithoutTheElementType)
{
    auto list = MakeCounted<TItemList>();
    TRef<IUnknownList> view = QueryRef<IUnknownList>(TRef<IInterfacedList<IItem>>(list));
    ASSERT_TRUE(view);
    TRef<IItem> a(MakeCounted<TItem>("a"));
    EXPECT_EQ(view->AddIntf(TRef<IInterface>(a)), 0);
    EXPECT_EQ(view->AddIntf(nullptr), 1) << "nil passes as an empty item";
    EXPECT_EQ(view->GetCount(), 2);
    EXPECT_EQ(view->GetItemIntf(0), TRef<IInterface>(a));
    EXPECT_EQ(view->IndexOfIntf(TRef<IInterface>(a)), 0);
    EXPECT_EQ(view->ExtractIntf(TRef<IInterface>(a)), TRef<IInterface>(a));
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_THROW(view->AddIntf(TRef<IInterface>(MakeCounted<TOther>())), EIntfCastError);
}

TEST(ListInterfaces, AreAllQueryable)
{
    ExpectAnswers<>(TRef<IInterface>(MakeCounted<TInterfacedList<IItem>>()));
    ExpectAnswers<IUnknownList>(TRef<IInterface>(MakeCounted<TItemList>()));
    EXPECT_FALSE(Supports<IUnknownList>(TRef<IInterface>(MakeCounted<TInterfacedList<IItem>>())));
}

} // namespace
