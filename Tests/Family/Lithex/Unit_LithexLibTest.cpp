// The soil-types library as the program uses it: loaded from the program
// folder through the registry, asked by soil name.
#include "Family/Interfaces/Lithex.h"
#include "Source/App/Unit_DllLoader.h"

#include "Common/Base/SysUtils.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

class LithexLibTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        ASSERT_TRUE(CallFactory<TCreateLithexLib>("Lithex", "CreateLithexLib", OutParam(FLib)));
        ASSERT_TRUE(FLib);
    }
    // Every object the library made goes before the library is unloaded.
    void TearDown() override
    {
        FLib = nullptr;
        TDllLoader::FreeInstance();
    }

    TRef<ILithexLib> FLib;
};

struct TNameCase
{
    const char* Label;
    const char* Name;
    TSoilType Tolerant; // option 1
    TSoilType Exact;    // option 0
};

class LithexSoilTypeTest : public LithexLibTest, public testing::WithParamInterface<TNameCase>
{
};

TEST_P(LithexSoilTypeTest, ClassifiesByName)
{
    const QString name = QString::fromUtf8(GetParam().Name);
    EXPECT_EQ(FLib->GetSoilType(name, LithexTolerantName), GetParam().Tolerant);
    EXPECT_EQ(FLib->GetSoilType(name, LithexExactName), GetParam().Exact);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LithexSoilTypeTest,
    testing::Values(TNameCase{"Clay", "Глина", TSoilType::stClay, TSoilType::stClay},
                    TNameCase{"ClayLowerCase", "глина", TSoilType::stClay, TSoilType::stUnknown},
                    TNameCase{"ClayWithState", "Глина тугопластичная", TSoilType::stClay, TSoilType::stUnknown},
                    TNameCase{"LoamBeforeClay", "Суглинки мягкопластичные", TSoilType::stLoam, TSoilType::stUnknown},
                    TNameCase{"SandyLoamBeforeSand", "Супесь", TSoilType::stSandyLoam, TSoilType::stSandyLoam},
                    TNameCase{"GravellySand", "Пески гравелистые", TSoilType::stSandGravel, TSoilType::stUnknown},
                    TNameCase{"FineSand", "Песок мелкий", TSoilType::stSand, TSoilType::stSand},
                    TNameCase{"Gravel", "Гравийный грунт", TSoilType::stGravel, TSoilType::stGravel},
                    TNameCase{"Filled", "  Насыпной   грунт ", TSoilType::stFilledSoil, TSoilType::stUnknown},
                    TNameCase{"Rock", "Скальный грунт", TSoilType::stRock, TSoilType::stRock},
                    TNameCase{"Peat", "Торф", TSoilType::stPeat, TSoilType::stPeat},
                    TNameCase{"Silt", "Ил", TSoilType::stSilt, TSoilType::stSilt},
                    TNameCase{"SiltIsAWholeWord", "Грунт или бетон", TSoilType::stUnknown, TSoilType::stUnknown},
                    TNameCase{"Sapropel", "Сапропель", TSoilType::stSapropel, TSoilType::stSapropel},
                    TNameCase{"DefaultSoilName", "Грунт", TSoilType::stUnknown, TSoilType::stUnknown},
                    TNameCase{"Empty", "", TSoilType::stUnknown, TSoilType::stUnknown},
                    TNameCase{"NotASoil", "Бетон B25", TSoilType::stUnknown, TSoilType::stUnknown}),
    [](const testing::TestParamInfo<TNameCase>& info) { return std::string(info.param.Label); });

// The soils table offers these lines as soil names, and the diagrams and the
// IL column look the names up again: every offered name must be known and
// typed.
TEST_F(LithexLibTest, OfferedNamesAreKnownAndTyped)
{
    const QStringList names = FLib->GetSoilNamesText(false, false).split(QStringLiteral("\r\n"));
    ASSERT_GE(names.size(), 11);
    EXPECT_EQ(names.front(), QStringLiteral("Гравийный грунт"));
    for (const QString& name : names) {
        EXPECT_TRUE(FLib->IsSoilNameKnown(name, LithexTolerantName)) << name.toStdString();
        EXPECT_TRUE(FLib->IsSoilNameKnown(name, LithexExactName)) << name.toStdString();
        EXPECT_NE(FLib->GetSoilType(name, LithexTolerantName), TSoilType::stUnknown) << name.toStdString();
    }
    EXPECT_TRUE(FLib->IsSoilNameKnown(QStringLiteral("ГЛИНА"), LithexTolerantName));
    EXPECT_FALSE(FLib->IsSoilNameKnown(QStringLiteral("ГЛИНА"), LithexExactName));
    EXPECT_FALSE(FLib->IsSoilNameKnown(QStringLiteral("Глина тугопластичная"), LithexExactName))
        << "not a catalogue name as written";
    EXPECT_FALSE(FLib->IsSoilNameKnown(QStringLiteral("Грунт"), LithexTolerantName));
}

// The soil reference book names its soils with their consistency; the soils
// table asks the tolerant look-up whether IL means anything for a name, so
// every such name must be known as the type it is.
struct TBookNameCase
{
    const char* Label;
    const char* Name;
    TSoilType Type;
};

class LithexReferenceBookNameTest : public LithexLibTest, public testing::WithParamInterface<TBookNameCase>
{
};

TEST_P(LithexReferenceBookNameTest, IsKnownAsItsType)
{
    const QString name = QString::fromUtf8(GetParam().Name);
    EXPECT_TRUE(FLib->IsSoilNameKnown(name, LithexTolerantName));
    EXPECT_EQ(FLib->GetSoilType(name, LithexTolerantName), GetParam().Type);
}

INSTANTIATE_TEST_SUITE_P(BookNames, LithexReferenceBookNameTest,
                         testing::Values(TBookNameCase{"LoamStiff", "Суглинок тугопластичный", TSoilType::stLoam},
                                         TBookNameCase{"LoamSemiSolid", "Суглинок полутвердый", TSoilType::stLoam},
                                         TBookNameCase{"LoamSoft", "Суглинок мягкопластичный", TSoilType::stLoam},
                                         TBookNameCase{"ClaySemiSolid", "Глина полутвердая", TSoilType::stClay},
                                         TBookNameCase{"ClayStiff", "Глина тугопластичная", TSoilType::stClay},
                                         TBookNameCase{"ClaySoft", "Глина мягкопластичная", TSoilType::stClay},
                                         TBookNameCase{"SandyLoamPlastic", "Супесь пластичная", TSoilType::stSandyLoam},
                                         TBookNameCase{"SandMedium", "Песок средней крупности", TSoilType::stSand},
                                         TBookNameCase{"SandSilty", "Песок пылеватый", TSoilType::stSand}),
                         [](const testing::TestParamInfo<TBookNameCase>& info) {
                             return std::string(info.param.Label);
                         });

TEST_F(LithexLibTest, SortedAndLowerCaseListsHoldTheSameNames)
{
    QStringList plain = FLib->GetSoilNamesText(false, false).split(QStringLiteral("\r\n"));
    const QStringList sorted = FLib->GetSoilNamesText(true, false).split(QStringLiteral("\r\n"));
    const QStringList lower = FLib->GetSoilNamesText(false, true).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lower.size(), plain.size());
    for (int i = 0; i < plain.size(); ++i)
        EXPECT_EQ(lower[i], plain[i].toLower());
    plain.sort(Qt::CaseInsensitive);
    EXPECT_EQ(sorted, plain);
}

TEST_F(LithexLibTest, EveryTypeHasItsOwnHatch)
{
    QStringList seen;
    for (int t = 0; t <= static_cast<int>(TSoilType::stSapropel); ++t) {
        const int32_t index = FLib->GetSoilTypeHatchIndex(static_cast<TSoilType>(t));
        ASSERT_GE(index, 1) << "hatch 0 is no hatch";
        ASSERT_LT(index, FLib->GetHatchCount());
        const QString name = FLib->GetHatchName(index);
        EXPECT_FALSE(seen.contains(name)) << name.toStdString();
        seen << name;
    }
    EXPECT_EQ(FLib->GetSoilTypeHatchIndex(TSoilType::stUnknown), 1);
    EXPECT_THROW(FLib->GetHatchName(-1), EArgumentOutOfRangeException);
    EXPECT_THROW(FLib->GetHatchName(FLib->GetHatchCount()), EArgumentOutOfRangeException);
}

TEST_F(LithexLibTest, EachCallMakesAnIndependentObject)
{
    TRef<ILithexLib> second;
    ASSERT_TRUE(CallFactory<TCreateLithexLib>("Lithex", "CreateLithexLib", OutParam(second)));
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), FLib.get());
    EXPECT_EQ(TDllLoader::GetInstance().LoadedCount(), 1);
    EXPECT_EQ(second->GetSoilType(QStringLiteral("Глина"), LithexTolerantName), TSoilType::stClay);
}

} // namespace
