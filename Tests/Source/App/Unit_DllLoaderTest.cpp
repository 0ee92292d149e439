#include "Source/App/Unit_DllLoader.h"

#include "Tests/Source/App/RegistryProbe/RegistryProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> GUnloaded;
void LogUnload(const char* name) { GUnloaded.emplace_back(name); }

class DllLoaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        GUnloaded.clear();
    }
    void TearDown() override { TDllLoader::FreeInstance(); }

    static TRef<IRegistryProbe> MakeProbe(const QString& library)
    {
        TRef<IRegistryProbe> probe;
        CallFactory<TCreateRegistryProbe>(library, "CreateRegistryProbe", OutParam(probe));
        return probe;
    }
};

TEST_F(DllLoaderTest, LoadsOnceAndCountsAcrossTheBoundary)
{
    TRef<IRegistryProbe> first = MakeProbe("TaluvoProbeA");
    ASSERT_TRUE(first);
    TRef<IRegistryProbe> second = MakeProbe("TaluvoProbeA");
    EXPECT_EQ(TDllLoader::GetInstance().LoadedCount(), 1);
    EXPECT_EQ(first->LiveObjects(), 2);

    TRef<IRegistryProbeName> named;
    ASSERT_TRUE(Supports(first, named));
    EXPECT_STREQ(named->Name(), "TaluvoProbeA");
    second = nullptr;
    EXPECT_EQ(first->LiveObjects(), 1) << "release across the boundary frees the library's object";
}

// The factory's reference is in the out parameter as soon as the call
// returns, so the natural one-line check can test it in the same statement.
TEST_F(DllLoaderTest, TheOutParameterHoldsTheObjectWithinTheCallingStatement)
{
    TRef<IRegistryProbe> probe;
    if (!CallFactory<TCreateRegistryProbe>("TaluvoProbeA", "CreateRegistryProbe", OutParam(probe)) || !probe)
        FAIL() << "no probe right after the factory call";
    EXPECT_EQ(probe->LiveObjects(), 1) << "one reference, no extra AddRef";
    probe = nullptr;
    ASSERT_TRUE(CallFactory<TCreateRegistryProbe>("TaluvoProbeA", "CreateRegistryProbe", OutParam(probe)) && probe);
    EXPECT_TRUE(CallFactory<TCreateRegistryProbe>("TaluvoProbeA", "CreateRegistryProbe", OutParam(probe)) && probe)
        << "a filled reference is released before the new one is written";
    EXPECT_EQ(probe->LiveObjects(), 1);
}

TEST_F(DllLoaderTest, EachLibraryHasItsOwnGlobals)
{
    TRef<IRegistryProbe> a = MakeProbe("TaluvoProbeA");
    TRef<IRegistryProbe> b = MakeProbe("TaluvoProbeB");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->IncrementGlobal(), 1);
    EXPECT_EQ(a->IncrementGlobal(), 2);
    EXPECT_EQ(b->IncrementGlobal(), 1);
}

TEST_F(DllLoaderTest, MissingLibraryOrExportGivesNilAndIsNotCached)
{
    auto& loader = TDllLoader::GetInstance();
    EXPECT_EQ(loader.GetFuncAddr("TaluvoNoSuchLibrary", "CreateRegistryProbe"), nullptr);
    EXPECT_EQ(loader.GetFuncAddr("TaluvoNoSuchLibrary", "CreateRegistryProbe"), nullptr);
    EXPECT_EQ(loader.LoadedCount(), 0);

    EXPECT_EQ(loader.GetFuncAddr("TaluvoProbeA", "NoSuchExport"), nullptr);
    EXPECT_EQ(loader.LoadedCount(), 1) << "a missing export keeps the library loaded";
    // Only the factories are exported.
    EXPECT_EQ(loader.GetFuncAddr("TaluvoProbeA", "_ZN17TInterfacedObject11EndConstructionEv"), nullptr);
    EXPECT_EQ(loader.GetFuncAddr("../bin/TaluvoProbeA", "CreateRegistryProbe"), nullptr);
}

TEST_F(DllLoaderTest, NamesAreExactAndCapacityGrowsByTen)
{
    auto& loader = TDllLoader::GetInstance();
    EXPECT_NE(loader.GetFuncAddr("TaluvoProbeA", "CreateRegistryProbe"), nullptr);
    EXPECT_EQ(loader.GetFuncAddr("taluvoprobea", "CreateRegistryProbe"), nullptr);
    EXPECT_EQ(loader.LoadedCount(), 1);
    EXPECT_EQ(loader.Capacity(), 10);
}

TEST_F(DllLoaderTest, UnloadsInReverseOrderOfLoading)
{
    {
        TRef<IRegistryProbe> b = MakeProbe("TaluvoProbeB");
        TRef<IRegistryProbe> a = MakeProbe("TaluvoProbeA");
        ASSERT_TRUE(a && b);
        a->SetUnloadLog(&LogUnload);
        b->SetUnloadLog(&LogUnload);
    }
    TDllLoader::FreeInstance();
    EXPECT_EQ(GUnloaded, (std::vector<std::string>{"TaluvoProbeA", "TaluvoProbeB"}));
    EXPECT_EQ(TDllLoader::GetInstance().LoadedCount(), 0) << "a new registry starts empty";
}

} // namespace
