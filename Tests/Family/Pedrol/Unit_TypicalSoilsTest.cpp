// The catalogue of typical soils as the program ships it: every kind and row
// of the data file against the code's tables (written here line by line as
// the tables print them), the soil names against the soil-types library, and
// the refusal of damaged files.
#include "Family/Pedrol/Unit_TypicalSoils.h"

#include "Common/Base/FormatSettings.h"
#include "Family/Interfaces/Lithex.h"
#include "Source/App/Unit_DllLoader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double Blank = std::numeric_limits<double>::quiet_NaN();

// One kind as the code's table prints it: c, phi and E at successive void
// ratios, a dash (Blank) where the table has none.
struct TTableKind
{
    const char* Caption;
    const char* SoilName;
    TSoilType Type;
    double Nu;
    double RhoS;
    std::vector<double> E;
    std::vector<double> C;
    std::vector<double> Phi;
    std::vector<double> Modulus;
};

const std::vector<double> SandE{0.45, 0.55, 0.65, 0.75};
const std::vector<double> SandyLoamE{0.45, 0.55, 0.65, 0.75, 0.85};
const std::vector<double> LoamE{0.45, 0.55, 0.65, 0.75, 0.85, 0.95, 1.05};
const std::vector<double> ClayE{0.55, 0.65, 0.75, 0.85, 0.95, 1.05};
constexpr double _ = Blank;

const std::vector<TTableKind>& CodeTables()
{
    static const std::vector<TTableKind> tables{
        {"Пески гравелистые и крупные",
         "Песок крупный",
         TSoilType::stSand,
         0.30,
         2.66,
         SandE,
         {2, 1, _, _},
         {43, 40, 38, _},
         {50, 40, 30, _}},
        {"Пески средней крупности",
         "Песок средней крупности",
         TSoilType::stSand,
         0.30,
         2.66,
         SandE,
         {3, 2, 1, _},
         {40, 38, 35, _},
         {50, 40, 30, _}},
        {"Пески мелкие",
         "Песок мелкий",
         TSoilType::stSand,
         0.30,
         2.66,
         SandE,
         {6, 4, 2, _},
         {38, 36, 32, 28},
         {48, 38, 28, 18}},
        {"Пески пылеватые",
         "Песок пылеватый",
         TSoilType::stSand,
         0.30,
         2.66,
         SandE,
         {8, 6, 4, 2},
         {36, 34, 30, 26},
         {39, 28, 18, 11}},
        {"Супеси, 0 ≤ IL ≤ 0,25",
         "Супесь пластичная",
         TSoilType::stSandyLoam,
         0.30,
         2.70,
         SandyLoamE,
         {21, 17, 15, 13, _},
         {30, 29, 27, 24, _},
         {32, 24, 16, 10, _}},
        {"Супеси, 0,25 < IL ≤ 0,75",
         "Супесь пластичная",
         TSoilType::stSandyLoam,
         0.30,
         2.70,
         SandyLoamE,
         {19, 15, 13, 11, 9},
         {28, 26, 24, 21, 18},
         {32, 24, 16, 10, 7}},
        {"Суглинки, 0 ≤ IL ≤ 0,25",
         "Суглинок полутвердый",
         TSoilType::stLoam,
         0.35,
         2.71,
         LoamE,
         {47, 37, 31, 25, 22, 19, _},
         {26, 25, 24, 23, 22, 20, _},
         {34, 27, 22, 17, 14, 11, _}},
        {"Суглинки, 0,25 < IL ≤ 0,5",
         "Суглинок тугопластичный",
         TSoilType::stLoam,
         0.35,
         2.71,
         LoamE,
         {39, 34, 28, 23, 18, 15, _},
         {24, 23, 22, 21, 19, 17, _},
         {32, 25, 19, 14, 11, 8, _}},
        {"Суглинки, 0,5 < IL ≤ 0,75",
         "Суглинок мягкопластичный",
         TSoilType::stLoam,
         0.35,
         2.71,
         LoamE,
         {_, _, 25, 20, 16, 14, 12},
         {_, _, 19, 18, 16, 14, 12},
         {_, _, 17, 12, 8, 6, 5}},
        {"Глины, 0 ≤ IL ≤ 0,25",
         "Глина полутвердая",
         TSoilType::stClay,
         0.42,
         2.74,
         ClayE,
         {81, 68, 54, 47, 41, 36},
         {21, 20, 19, 18, 16, 14},
         {28, 24, 21, 18, 15, 12}},
        {"Глины, 0,25 < IL ≤ 0,5",
         "Глина тугопластичная",
         TSoilType::stClay,
         0.42,
         2.74,
         ClayE,
         {_, 57, 50, 43, 37, 32},
         {_, 18, 17, 16, 14, 11},
         {_, 21, 18, 15, 12, 9}},
        {"Глины, 0,5 < IL ≤ 0,75",
         "Глина мягкопластичная",
         TSoilType::stClay,
         0.42,
         2.74,
         ClayE,
         {_, 45, 41, 36, 33, 29},
         {_, 15, 14, 12, 10, 7},
         {_, _, 15, 12, 9, 7}},
    };
    return tables;
}

// The table's columns that hold at least one value, as catalogue rows.
std::vector<TTypicalSoilRow> TableRows(const TTableKind& kind)
{
    std::vector<TTypicalSoilRow> rows;
    for (size_t i = 0; i < kind.E.size(); ++i) {
        if (std::isnan(kind.C[i]) && std::isnan(kind.Phi[i]) && std::isnan(kind.Modulus[i]))
            continue;
        rows.push_back({kind.E[i], kind.C[i], kind.Phi[i], kind.Modulus[i]});
    }
    return rows;
}

void ExpectSameValue(double expected, double actual, const std::string& where)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << where << ": blank in the table, " << actual << " in the file";
    else
        EXPECT_DOUBLE_EQ(expected, actual) << where;
}

QString ShippedFile() { return TTypicalSoilsFile::PathBesideProgramFolder(QStringLiteral(TALUVO_BIN_DIR)); }

class TypicalSoilsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FSaved = FormatSettings();
        SetFormatSettings(TFormatSettings::Russian());
    }
    void TearDown() override { SetFormatSettings(FSaved); }

    TFormatSettings FSaved;
};

TEST_F(TypicalSoilsTest, ShippedFileHoldsEveryRowOfTheCodeTables)
{
    TTypicalSoilCatalogue catalogue;
    ASSERT_TRUE(TTypicalSoilsFile::Load(ShippedFile(), catalogue)) << ShippedFile().toStdString();
    const auto& tables = CodeTables();
    ASSERT_EQ(catalogue.Kinds.size(), tables.size());
    for (size_t k = 0; k < tables.size(); ++k) {
        const TTypicalSoilKind& kind = catalogue.Kinds[k];
        const TTableKind& table = tables[k];
        SCOPED_TRACE(table.Caption);
        EXPECT_EQ(kind.Caption(), QString::fromUtf8(table.Caption));
        EXPECT_EQ(kind.SoilName, QString::fromUtf8(table.SoilName));
        EXPECT_DOUBLE_EQ(kind.Nu, table.Nu);
        EXPECT_DOUBLE_EQ(kind.RhoS, table.RhoS);
        const std::vector<TTypicalSoilRow> rows = TableRows(table);
        ASSERT_EQ(kind.Rows.size(), rows.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            const std::string where = "row " + std::to_string(r);
            EXPECT_DOUBLE_EQ(kind.Rows[r].VoidRatio, rows[r].VoidRatio) << where;
            ExpectSameValue(rows[r].C, kind.Rows[r].C, where + " c");
            ExpectSameValue(rows[r].Phi, kind.Rows[r].Phi, where + " phi");
            ExpectSameValue(rows[r].E, kind.Rows[r].E, where + " E");
        }
    }
}

// A soil added from the book is classified by its name, as the soil column
// and the report diagrams do it.
TEST_F(TypicalSoilsTest, SoilNamesAreTypedByTheSoilTypesLibrary)
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    {
        TRef<ILithexLib> lithex;
        ASSERT_TRUE(CallFactory<TCreateLithexLib>("Lithex", "CreateLithexLib", OutParam(lithex)));
        TTypicalSoilCatalogue catalogue;
        ASSERT_TRUE(TTypicalSoilsFile::Load(ShippedFile(), catalogue));
        ASSERT_EQ(catalogue.Kinds.size(), CodeTables().size());
        for (size_t k = 0; k < catalogue.Kinds.size(); ++k)
            EXPECT_EQ(lithex->GetSoilType(catalogue.Kinds[k].SoilName, LithexTolerantName), CodeTables()[k].Type)
                << catalogue.Kinds[k].SoilName.toStdString();
    }
    TDllLoader::FreeInstance();
}

// Each damage is one edit of the shipped file, so the untouched copy loading
// shows that the edit alone is refused.
struct TDamageCase
{
    const char* Label;
    const char* Find;
    const char* Replace;
};

class DamagedTypicalSoilsFile : public TypicalSoilsTest, public testing::WithParamInterface<TDamageCase>
{
};

void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

TEST_P(DamagedTypicalSoilsFile, IsRefusedAsAWhole)
{
    QFile shipped(ShippedFile());
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray original = shipped.readAll();
    QByteArray damaged = original;
    damaged.replace(GetParam().Find, GetParam().Replace);
    ASSERT_NE(damaged, original) << "the damage must change the file";

    QTemporaryDir folder;
    const QString path = folder.filePath(TTypicalSoilsFile::FileName());
    TTypicalSoilCatalogue catalogue;
    WriteFile(path, damaged);
    EXPECT_FALSE(TTypicalSoilsFile::Load(path, catalogue));
    EXPECT_TRUE(catalogue.Kinds.empty());

    WriteFile(path, original);
    EXPECT_TRUE(TTypicalSoilsFile::Load(path, catalogue));
}

INSTANTIATE_TEST_SUITE_P(Edits, DamagedTypicalSoilsFile,
                         testing::Values(TDamageCase{"Truncated", "\"kinds\": [", "\"kinds\": [ {"},
                                         TDamageCase{"OtherFormat", "Taluvo typical soils", "Typical soils"},
                                         TDamageCase{"LaterVersion", "\"version\": 1", "\"version\": 2"},
                                         TDamageCase{"TextForANumber", "\"c\": 47", "\"c\": \"47\""},
                                         TDamageCase{"RowWithoutVoidRatio", "{\"e\": 0.45, \"c\": 6", "{\"c\": 6"},
                                         TDamageCase{"PoissonOutOfRange", "\"nu\": 0.42", "\"nu\": 4.2"},
                                         TDamageCase{"UnknownGroup", "\"group\": \"loam\"", "\"group\": \"peat\""},
                                         TDamageCase{"EmptyBand", "\"upTo\": 0.25", "\"upTo\": 0"},
                                         TDamageCase{"NoRows", "\"rows\": [", "\"rows\": [], \"unused\": ["}),
                         [](const testing::TestParamInfo<TDamageCase>& info) { return std::string(info.param.Label); });

TEST_F(TypicalSoilsTest, MissingFileGivesAnEmptyCatalogueAndNamesTheFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(TTypicalSoilsFile::FileName());
    TTypicalSoilCatalogue catalogue;
    catalogue.Kinds.emplace_back();
    EXPECT_FALSE(TTypicalSoilsFile::Load(path, catalogue));
    EXPECT_TRUE(catalogue.Kinds.empty());
    EXPECT_EQ(TTypicalSoilsFile::LoadErrorMessage(path),
              QStringLiteral("Справочник типовых грунтов не найден или повреждён: ") + path);
}

} // namespace
