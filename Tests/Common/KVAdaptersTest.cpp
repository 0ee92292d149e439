#include "Common/Unit_KVAdapters.h"

#include "Common/Base/SysUtils.h"
#include "Tests/Common/Base/InterfaceRules.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TRef<IInterface> Item(int32_t key, const char* caption)
{
    return TRef<IInterface>(MakeCounted<TKVCachedItem>(key, QString::fromUtf8(caption)));
}

struct IOther : virtual IInterface
{
    TALUVO_IID("{3F8A1C6D-9B24-4E07-A5D1-6C0E2B7F4A93}");
};

class TOther : public TInterfacedObject, public virtual IOther
{
    TALUVO_INTERFACES(TOther, IOther)
};

TEST(KVItemList, StartsWithoutSelectionAndWithTheGivenEditFlag)
{
    auto list = MakeCounted<TKVItemList>();
    EXPECT_EQ(list->GetSelectedKey(), -1);
    EXPECT_TRUE(list->GetUserEdited());
    EXPECT_FALSE(MakeCounted<TKVItemList>(false)->GetUserEdited());
    EXPECT_EQ(list->IndexOfKey(-1), -1);
    EXPECT_FALSE(list->GetItemByKey(-1));
    list->SetSelectedKey(12);
    EXPECT_EQ(list->GetSelectedKey(), 12) << "no check that an item has the key";
}

TEST(KVItemList, SearchesFindTheFirstItemAndSkipOtherElements)
{
    auto list = MakeCounted<TKVItemList>();
    list->Add(Item(1, "Песок"));
    list->Add(TRef<IInterface>(MakeCounted<TOther>()));
    list->Add(nullptr);
    TRef<IInterface> first = Item(5, "Глина");
    list->Add(first);
    list->Add(Item(5, "Суглинок"));

    EXPECT_EQ(list->IndexOfKey(5), 3) << "elements that are not items keep their indices";
    TRef<IKVItem> found = list->GetItemByKey(5);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetCaption(), QStringLiteral("Глина"));
    EXPECT_EQ(TRef<IInterface>(found), first);
    EXPECT_EQ(list->IndexOfKey(7), -1);
}

TEST(KVCachedItem, KeepsKeyAndCaption)
{
    TRef<IKVItem> item = QueryRef<IKVItem>(Item(3, "a"));
    item->SetKey(4);
    item->SetCaption(QStringLiteral("b"));
    EXPECT_EQ(item->GetKey(), 4);
    EXPECT_EQ(item->GetCaption(), QStringLiteral("b"));
}

class InterfaceListTest : public testing::Test
{
protected:
    std::string Keys()
    {
        std::string text;
        for (int32_t i = 0; i < FList->GetCount(); ++i) {
            TRef<IKVItem> item = QueryRef<IKVItem>(FList->Get(i));
            text += item ? std::to_string(item->GetKey()) : "-";
        }
        return text;
    }

    TRef<IInterfaceList> FList = TRef<IInterfaceList>(MakeCounted<TInterfaceList>());
};

TEST_F(InterfaceListTest, KeepsOrderThroughInsertDeleteExchangeAndPut)
{
    TRef<IInterface> two = Item(2, "");
    EXPECT_EQ(FList->Add(Item(1, "")), 0);
    EXPECT_EQ(FList->Add(two), 1);
    FList->Insert(0, Item(0, ""));
    FList->Insert(3, Item(3, ""));
    EXPECT_EQ(Keys(), "0123");
    FList->Exchange(0, 3);
    EXPECT_EQ(Keys(), "3120");
    FList->Delete(1);
    EXPECT_EQ(Keys(), "320");
    FList->Put(0, Item(9, ""));
    EXPECT_EQ(Keys(), "920");
    EXPECT_EQ(FList->IndexOf(two), 1);
    EXPECT_EQ(FList->IndexOf(Item(2, "")), -1) << "found by identity";
    EXPECT_EQ(FList->Remove(two), 1);
    EXPECT_EQ(FList->Remove(two), -1);
    EXPECT_EQ(Keys(), "90");
    EXPECT_EQ(QueryRef<IKVItem>(FList->First())->GetKey(), 9);
    EXPECT_EQ(QueryRef<IKVItem>(FList->Last())->GetKey(), 0);
}

TEST_F(InterfaceListTest, CountAddsEmptySlotsOrReleasesTheTail)
{
    TRef<IInterface> item = Item(1, "");
    FList->Add(item);
    FList->SetCount(3);
    EXPECT_EQ(Keys(), "1--");
    FList->SetCount(0);
    item->AddRef();
    EXPECT_EQ(item->Release(), 1) << "the list released its reference";
    FList->Add(item);
    FList->Clear();
    EXPECT_EQ(FList->GetCount(), 0);
    item->AddRef();
    EXPECT_EQ(item->Release(), 1);
}

TEST_F(InterfaceListTest, BadIndicesAndCapacitiesRaise)
{
    FList->Add(Item(1, ""));
    FList->Add(Item(2, ""));
    EXPECT_THROW(FList->Get(2), EArgumentOutOfRangeException);
    EXPECT_THROW(FList->Put(-1, nullptr), EArgumentOutOfRangeException);
    EXPECT_THROW(FList->Delete(2), EArgumentOutOfRangeException);
    EXPECT_THROW(FList->Insert(3, nullptr), EArgumentOutOfRangeException);
    EXPECT_THROW(FList->Exchange(0, 2), EArgumentOutOfRangeException);
    EXPECT_THROW(FList->SetCount(-1), EArgumentOutOfRangeException);
    EXPECT_THROW(FList->SetCapacity(1), EArgumentOutOfRangeException);
    FList->SetCapacity(10);
    EXPECT_GE(FList->GetCapacity(), 10);
    EXPECT_EQ(Keys(), "12");
    FList->Clear();
    EXPECT_THROW(FList->First(), EArgumentOutOfRangeException);
    EXPECT_THROW(FList->Last(), EArgumentOutOfRangeException);
}

TEST_F(InterfaceListTest, ConcurrentAddsAndLockedReadsStayConsistent)
{
    constexpr int threads = 4;
    constexpr int perThread = 2000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([this, t] {
            for (int i = 0; i < perThread; ++i)
                FList->Add(Item(t, ""));
        });
    // A locked bracket sees a stable count while the writers wait.
    for (int i = 0; i < 50; ++i) {
        FList->Lock();
        const int32_t count = FList->GetCount();
        if (count > 0) {
            EXPECT_TRUE(FList->Get(count - 1));
        }
        EXPECT_EQ(FList->GetCount(), count);
        FList->Unlock();
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(FList->GetCount(), threads * perThread);
}

INSTANTIATE_TEST_SUITE_P(
    KeyedItems, InterfaceRules,
    testing::Values(InterfaceRulesCase{"TKVItemList",
                                       [] { return TRef<IInterface>(MakeCounted<TKVItemList>()); },
                                       {IInterfaceList::IID, IKVItemList::IID}},
                    InterfaceRulesCase{"TInterfaceList",
                                       [] { return TRef<IInterface>(MakeCounted<TInterfaceList>()); },
                                       {IInterfaceList::IID}},
                    InterfaceRulesCase{"TKVCachedItem", [] { return Item(1, "x"); }, {IKVItem::IID}}),
    [](const testing::TestParamInfo<InterfaceRulesCase>& info) { return info.param.Name; });

} // namespace
