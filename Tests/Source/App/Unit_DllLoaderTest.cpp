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
