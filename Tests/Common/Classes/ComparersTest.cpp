#include "Common/Classes/Comparers.h"

#include "Common/Classes/InterfacedLists.h"

#include <gtest/gtest.h>

namespace {

struct IValue : virtual IInterface
{
    TALUVO_IID("{9C5E3A17-4B82-4D6F-B1E0-7A2C8F4D6E35}");
    virtual int Get() = 0;
};

class TValue : public TInterfacedObject, public virtual IValue
{
    TALUVO_INTERFACES(TValue, IValue)
public:
    explicit TValue(int value) : FValue(value) {}
    int Get() override { return FValue; }

private:
    int FValue;
};

TRef<IValue> Value(int value) { return TRef<IValue>(MakeCounted<TValue>(value)); }

TEST(DefaultComparer, TellsReferencesApartByIdentity)
{
    TRef<IComparer<IValue>> comparer = TComparer<IValue>::Default();
    TRef<IValue> a = Value(1);
    TRef<IValue> twin = Value(1);
    EXPECT_EQ(comparer->Compare(a, a), 0);
    EXPECT_EQ(comparer->Compare(a, TRef<IValue>(a)), 0);
    EXPECT_NE(comparer->Compare(a, twin), 0) << "equal values, different objects";
    EXPECT_EQ(comparer->Compare(nullptr, nullptr), 0);
    EXPECT_NE(comparer->Compare(a, nullptr), 0);
    EXPECT_NE(comparer->Compare(nullptr, a), 0);
    EXPECT_NE(comparer, TComparer<IValue>::Default()) << "every call makes a new comparer";
}

TEST(DelegatedComparer, CallsTheComparisonWithLeftAndRight)
{
    TRef<IComparer<IValue>> comparer = TComparer<IValue>::Construct(
        [](const TRef<IValue>& left, const TRef<IValue>& right) { return left->Get() - right->Get(); });
    EXPECT_EQ(comparer->Compare(Value(5), Value(3)), 2);
    EXPECT_EQ(comparer->Compare(Value(3), Value(3)), 0);
}

TEST(ComparerBase, CompareIsAbstract)
{
    TRef<IComparer<IValue>> base(MakeCounted<TComparer<IValue>>());
    EXPECT_THROW(base->Compare(Value(1), Value(1)), EAbstractError);
}

TEST(ListComparer, DecidesWhatTheSearchesFind)
{
    auto list = MakeCounted<TInterfacedList<IValue>>(
        TComparer<IValue>::Construct([](const TRef<IValue>&, const TRef<IValue>&) { return 0; }));
    list->Add(Value(1));
    list->Add(Value(2));
    EXPECT_EQ(list->IndexOf(Value(7)), 0) << "a comparison that always says equal finds index 0";
    EXPECT_EQ(list->LastIndexOf(Value(7)), 1);

    auto byValue = MakeCounted<TInterfacedList<IValue>>(TComparer<IValue>::Construct(
        [](const TRef<IValue>& left, const TRef<IValue>& right) { return left->Get() - right->Get(); }));
    byValue->Add(Value(1));
    byValue->Add(Value(2));
    EXPECT_EQ(byValue->Remove(Value(2)), 1);
    EXPECT_EQ(byValue->GetCount(), 1);
}

} // namespace
