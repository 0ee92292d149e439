// The rules every counted interface implementation keeps, as one suite that
// each implementation instantiates with a factory:
//   INSTANTIATE_TEST_SUITE_P(MyClass, InterfaceRules,
//       testing::Values(InterfaceRulesCase{"MyClass", [] { return ...; }, {Probe<IFoo>()}}));
#pragma once

#include "Common/Base/Interfaces.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// One supported interface: its GUID, and how the pointer a query stores
// becomes an IInterface* (the interface's own address is not the root's when
// interfaces sit on separate branches).
// A bare GUID checks the counts only; Probe<I>() checks identity as well.
struct TInterfaceProbe
{
    TInterfaceProbe(const TGUID& iid) : IID(iid) {}
    TInterfaceProbe(const TGUID& iid, IInterface* (*asInterface)(void*)) : IID(iid), AsInterface(asInterface) {}
    TGUID IID;
    IInterface* (*AsInterface)(void* queried) = nullptr;
};

template <QueriedInterface I> TInterfaceProbe Probe()
{
    return {I::IID, [](void* queried) -> IInterface* { return static_cast<I*>(queried); }};
}

struct InterfaceRulesCase
{
    std::string Name;
    std::function<TRef<IInterface>()> Make;
    std::vector<TInterfaceProbe> Supported;
};

inline void PrintTo(const InterfaceRulesCase& c, std::ostream* os) { *os << c.Name; }

class InterfaceRules : public testing::TestWithParam<InterfaceRulesCase>
{
};

inline int32_t CountOf(IInterface* obj)
{
    obj->AddRef();
    return obj->Release();
}

TEST_P(InterfaceRules, QueryGivesOneIdentityAndBalancedCounts)
{
    TRef<IInterface> obj = GetParam().Make();
    ASSERT_TRUE(obj);
    const int32_t before = CountOf(obj.get());
    for (const TInterfaceProbe& probe : GetParam().Supported) {
        void* raw = nullptr;
        ASSERT_EQ(obj->QueryInterface(probe.IID, &raw), S_OK);
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(CountOf(obj.get()), before + 1) << "a query adds exactly one reference";
        if (!probe.AsInterface) {
            obj->Release(); // one count per object: balances the query
            continue;
        }
        // Identity: the IInterface of the queried interface is the object's.
        IInterface* asInterface = probe.AsInterface(raw);
        void* root = nullptr;
        ASSERT_EQ(asInterface->QueryInterface(IInterface::IID, &root), S_OK);
        void* rootAgain = nullptr;
        ASSERT_EQ(obj->QueryInterface(IInterface::IID, &rootAgain), S_OK);
        EXPECT_EQ(root, rootAgain);
        static_cast<IInterface*>(root)->Release();
        static_cast<IInterface*>(rootAgain)->Release();
        asInterface->Release();
    }
    EXPECT_EQ(CountOf(obj.get()), before);
}

TEST_P(InterfaceRules, UnknownInterfaceGivesFalseAndNil)
{
    TRef<IInterface> obj = GetParam().Make();
    constexpr TGUID unknown = TGUID::Parse("{01234567-89AB-CDEF-0123-456789ABCDEF}");
    void* raw = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(obj->QueryInterface(unknown, &raw), E_NOINTERFACE);
    EXPECT_EQ(raw, nullptr);
}
