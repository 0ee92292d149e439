#include "Common/Base/Interfaces.h"

#include "Tests/Common/Base/InterfaceRules.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct IAnimal : virtual IInterface
{
    TALUVO_IID("{11111111-2222-3333-4444-555555555555}");
    virtual int Legs() = 0;
};

struct IDog : virtual IAnimal
{
    TALUVO_IID("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");
    virtual const char* Bark() = 0;
};

struct IUnqueried : virtual IInterface
{
    virtual int Value() = 0;
};

int GAlive = 0;
std::vector<std::string> GEvents;

class TAnimal : public TInterfacedObject, public virtual IAnimal
{
    TALUVO_INTERFACES(TAnimal, IAnimal)
public:
    TAnimal() { ++GAlive; }
    ~TAnimal() override { --GAlive; }
    int Legs() override { return 4; }
    void AfterConstruction() override { GEvents.push_back("after construction"); }
    void BeforeDestruction() override { GEvents.push_back("before destruction"); }
};

// Adds an interface of the same chain: one IAnimal subobject, the parent's
// implementation of Legs stays in force.
class TDog : public TAnimal, public virtual IDog, public IUnqueried
{
    TALUVO_INTERFACES_INHERITED(TDog, TAnimal, IDog, IUnqueried)
public:
    const char* Bark() override { return "woof"; }
    int Value() override { return 7; }
};

TEST(Guid, ParsesAllParts)
{
    constexpr TGUID g = TGUID::Parse("{C41C6A36-437F-46EE-BC5F-D98490D717E0}");
    static_assert(g.D1 == 0xC41C6A36u && g.D2 == 0x437F && g.D3 == 0x46EE);
    static_assert(g.D4[0] == 0xBC && g.D4[1] == 0x5F && g.D4[7] == 0xE0);
    EXPECT_FALSE(g == IAnimal::IID);
    EXPECT_TRUE(g == TGUID::Parse("{c41c6a36-437f-46ee-bc5f-d98490d717e0}"));
}

TEST(Interfaces, ObjectLivesAsLongAsItsReferences)
{
    GEvents.clear();
    {
        TRef<IAnimal> a = MakeCounted<TAnimal>();
        EXPECT_EQ(GAlive, 1);
        TRef<IAnimal> b = a;
        a = nullptr;
        EXPECT_EQ(GAlive, 1);
        EXPECT_EQ(b->Legs(), 4);
    }
    EXPECT_EQ(GAlive, 0);
    EXPECT_EQ(GEvents, (std::vector<std::string>{"after construction", "before destruction"}));
}

TEST(Interfaces, SupportsFindsListedAndInheritedInterfaces)
{
    TRef<IAnimal> animal = MakeCounted<TDog>();
    TRef<IDog> dog;
    ASSERT_TRUE(Supports(animal, dog));
    EXPECT_STREQ(dog->Bark(), "woof");
    EXPECT_EQ(dog->Legs(), 4);

    TRef<IAnimal> plain = MakeCounted<TAnimal>();
    EXPECT_FALSE(Supports(plain, dog));
    EXPECT_FALSE(dog) << "a failed query leaves the out reference empty";
    EXPECT_FALSE(Supports<IDog>(static_cast<IAnimal*>(nullptr)));
}

TEST(Interfaces, OutParamAdoptsTheFactoryReference)
{
    TRef<IAnimal> animal;
    auto factory = [](IAnimal** out) { *out = MakeCounted<TAnimal>().Detach(); };
    factory(OutParam(animal));
    ASSERT_TRUE(animal);
    animal->AddRef();
    EXPECT_EQ(animal->Release(), 1) << "the only reference is the adopted one";
    animal = nullptr;
    EXPECT_EQ(GAlive, 0);
}

TEST(Interfaces, CountsAreAtomicAcrossThreads)
{
    TRef<IAnimal> animal = MakeCounted<TAnimal>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([animal] {
            for (int i = 0; i < 10000; ++i) {
                TRef<IAnimal> copy = animal;
            }
        });
    for (auto& t : threads)
        t.join();
    animal->AddRef();
    EXPECT_EQ(animal->Release(), 1);
}

INSTANTIATE_TEST_SUITE_P(Runtime, InterfaceRules,
                         testing::Values(InterfaceRulesCase{"TAnimal",
                                                            [] { return TRef<IInterface>(MakeCounted<TAnimal>()); },
                                                            {Probe<IAnimal>()}},
                                         InterfaceRulesCase{
                                             "TDog",
                                             [] { return TRef<IInterface>(TRef<IDog>(MakeCounted<TDog>())); },
                                             {Probe<IAnimal>(), Probe<IDog>()}}),
                         [](const testing::TestParamInfo<InterfaceRulesCase>& info) { return info.param.Name; });

} // namespace
