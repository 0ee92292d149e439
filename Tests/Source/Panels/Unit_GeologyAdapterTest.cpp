// The soils table's adapter over a project of the calculation core and the
// soil-types library, both loaded from the program folder as the program
// loads them.
#include "Source/Panels/Unit_GeologyAdapter.h"

#include "Source/App/Unit_DllLoader.h"
#include "Source/Editor/Unit_InfroStructPack.h"
#include "Source/Shell/Unit_Containers.h"
#include "Source/Shell/Unit_LithexContainer.h"

#include "Family/Interfaces/Lithex.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include "Common/KVInterfaceUnit.h"
#include "Common/Unit_Util.h"

#include <QMargins>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Each test loads the core and soil-types libraries afresh, puts a new project and library into
// the containers, and builds the adapter over the pack. The adapter's two callbacks are counted,
// and its invalid-value messages are collected instead of being shown.
class GeologyAdapterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the factory calls so that they look for the libraries in the build's
        // program folder.
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        TRef<ITaluvoProject> project;
        TRef<ILithexLib> lithex;
        // An ASSERT in SetUp ends the test when a library or its factory is missing, so no test
        // body runs against a null project.
        ASSERT_TRUE(CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project)));
        ASSERT_TRUE(CallFactory<TCreateLithexLib>(QStringLiteral("Lithex"), "CreateLithexLib", OutParam(lithex)));
        FProjects.SetProject(project);
        FLithex.SetLithexLib(lithex);
        FPack.SetProjectContainer(&FProjects);
        FPack.SetLithexContainer(&FLithex);
        // The first callback counts name changes and the second counts the refreshes that follow
        // changes to values the core derives from.
        FAdapter = MakeCounted<TKVGeologyAdapter>(
            &FPack, [this] { ++FNameChanges; }, [this] { ++FRefreshes; });
        FAdapter->SetOnInvalidValue([this](const QString& message) { FMessages << message; });
    }
    // Releases in reverse: the adapter, then the project and library, then the loader, so that
    // nothing made by the libraries is still held when the loader is freed.
    void TearDown() override
    {
        FAdapter = nullptr;
        FProjects.SetProject(nullptr);
        FLithex.SetLithexLib(nullptr);
        TDllLoader::FreeInstance();
    }

    // Dereferences the container's project, so it may only be used while a project is set.
    ITaluvoProject& Project() const { return *FProjects.Project(); }
    IProjectSoilList& Soils() const { return *FProjects.Model()->GetGeology()->GetSoils(); }
    IUndoManager& Undo() const { return *Project().GetUndoManager(); }
    // These two settings pick the table's layout: the automatic saturated weight adds columns, and
    // the density type switches γ titles to ρ.
    void SetTable(TWeightSatType weightSat, TDensityType density)
    {
        Project().GetSettings()->GetSoil()->SetWeightSatType(weightSat);
        Project().GetSettings()->GetSoil()->SetDensityType(density);
    }
    // One soil of the given type name, the undo history cleared.
    TRef<ISoil> AddSoil(const char* name)
    {
        // The undo history is cleared after the name is set, so a test's undo checks see only the
        // steps it makes itself.
        TRef<ISoil> soil = Soils().AddSoil();
        soil->SetName(QString::fromUtf8(name));
        Undo().Clear();
        return soil;
    }

    TProjectContainer FProjects;
    TLithexContainer FLithex;
    TInfroStructPack FPack;
    TRef<TKVGeologyAdapter> FAdapter;
    int FNameChanges = 0;
    int FRefreshes = 0;
    QStringList FMessages;
};

// ---------------------------------------------------------------- columns

struct TLayoutCase
{
    // Label names the instance. Columns is the expected column count, and SatColumn is where the
    // saturated weight or density title stands. The titles, hint and width are the texts and
    // numbers the adapter must return.
    const char* Label;
    TWeightSatType WeightSat;
    TDensityType Density;
    int32_t Columns;
    int32_t SatColumn;
    const char* WeightTitle;
    const char* SatTitle;
    const char* SatHint;
    const char* TitleOfColumn5;
    double WidthOfColumn1;
};

class GeologyAdapterLayout : public GeologyAdapterTest, public testing::WithParamInterface<TLayoutCase>
{
};

// Row 0 is the title row. In both modes the last three titles are φ, C and IL, and asking one
// column past the end gives an empty title and a zero width.
TEST_P(GeologyAdapterLayout, TitlesHintsAndWidthsFollowTheProjectSettings)
{
    const TLayoutCase& c = GetParam();
    SetTable(c.WeightSat, c.Density);
    ASSERT_EQ(FAdapter->GetColCount(), c.Columns);
    EXPECT_EQ(FAdapter->GetData(4, 0), QString::fromUtf8(c.WeightTitle));
    EXPECT_EQ(FAdapter->GetData(c.SatColumn, 0), QString::fromUtf8(c.SatTitle));
    EXPECT_EQ(FAdapter->GetCellHint(c.SatColumn, 0), QString::fromUtf8(c.SatHint));
    EXPECT_EQ(FAdapter->GetData(5, 0), QString::fromUtf8(c.TitleOfColumn5));
    EXPECT_EQ(FAdapter->GetData(c.Columns - 1, 0), QStringLiteral("IL"));
    EXPECT_EQ(FAdapter->GetData(c.Columns - 2, 0), QStringLiteral("C, кПа"));
    EXPECT_EQ(FAdapter->GetData(c.Columns - 3, 0), QStringLiteral("φ,°"));
    EXPECT_TRUE(FAdapter->GetData(c.Columns, 0).isEmpty()) << "no column beyond the table";
    EXPECT_DOUBLE_EQ(FAdapter->GetColRelativeWidth(1), c.WidthOfColumn1);
    EXPECT_EQ(FAdapter->GetColRelativeWidth(c.Columns), 0);
    EXPECT_TRUE(FAdapter->GetCellHint(2, 1).isEmpty()) << "hints on the title row only";
}

// Automatic mode: 13 columns, with the saturated title at column 9 and e at column 5. Manual mode:
// 9 columns, and the entered saturated value moves to column 5.
INSTANTIATE_TEST_SUITE_P(
    Settings, GeologyAdapterLayout,
    testing::Values(TLayoutCase{"AutoWeight", TWeightSatType::wstAuto, TDensityType::dtWeight, 13, 9, "γ, кН/м³",
                                "γsat, кН/м³", "Удельный вес при полном водонасыщении, кН/м³", "e", 0.19},
                    TLayoutCase{"AutoDensity", TWeightSatType::wstAuto, TDensityType::dtDensity, 13, 9, "ρ, г/см³",
                                "ρsat, г/см³", "Плотность при полном водонасыщении, г/см³", "e", 0.19},
                    TLayoutCase{"ManualWeight", TWeightSatType::wstManual, TDensityType::dtWeight, 9, 5, "γ, кН/м³",
                                "γsat, кН/м³", "Удельный вес при полном водонасыщении, кН/м³", "γsat, кН/м³", 0.3},
                    TLayoutCase{"ManualDensity", TWeightSatType::wstManual, TDensityType::dtDensity, 9, 5, "ρ, г/см³",
                                "ρsat, г/см³", "Плотность при полном водонасыщении, г/см³", "ρsat, г/см³", 0.3}),
    [](const testing::TestParamInfo<TLayoutCase>& info) { return std::string(info.param.Label); });

// ---------------------------------------------------------------- values

struct TValueCase
{
    // Typed is entered in row 1 of column Col. Getter reads back the stored SI value, which is
    // compared with Stored, and the cell must then read Shown.
    const char* Label;
    TWeightSatType WeightSat;
    TDensityType Density;
    int32_t Col;
    const char* Typed;
    double (ISoil::*Getter)();
    double Stored; // SI; NaN: not set
    const char* Shown;
    bool Refresh; // the core's derived values change
};

class GeologyAdapterValue : public GeologyAdapterTest, public testing::WithParamInterface<TValueCase>
{
};

// Table units convert to SI on write and back on read. For example, "12" in the E column (MPa) is
// stored as 1.2e7 Pa and shown as "12,0".
TEST_P(GeologyAdapterValue, IsStoredInSIAndShownInTableUnits)
{
    const TValueCase& c = GetParam();
    SetTable(c.WeightSat, c.Density);
    const TRef<ISoil> soil = AddSoil("Суглинок");
    FAdapter->SetData(c.Col, 1, QString::fromUtf8(c.Typed));
    // Calls the case's ISoil getter through the member pointer on the soil made above.
    const double stored = (soil.get()->*c.Getter)();
    // NaN never compares equal, so "not set" is checked with isnan.
    if (std::isnan(c.Stored))
        EXPECT_TRUE(std::isnan(stored)) << stored;
    else
        EXPECT_NEAR(stored, c.Stored, std::abs(c.Stored) * 1e-12);
    EXPECT_EQ(FAdapter->GetData(c.Col, 1), QString::fromUtf8(c.Shown));
    // Exactly one refresh when the written value feeds values the core derives, such as γ, e, w,
    // φ, C and IL in automatic mode. None for E, ν or entered saturated values.
    EXPECT_EQ(FRefreshes, c.Refresh ? 1 : 0);
    // A valid entry must raise no invalid-value message.
    EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'\n').toStdString();
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr TWeightSatType Auto = TWeightSatType::wstAuto;
constexpr TWeightSatType Manual = TWeightSatType::wstManual;
constexpr TDensityType Weight = TDensityType::dtWeight;
constexpr TDensityType Density = TDensityType::dtDensity;

// The worked cases: "1 200,5" MPa ignores the blank and stores 1.2005e9 Pa. ν of 0.6 is stored as
// 0.49, and clearing ν also leaves 0.49, while clearing E leaves NaN. 30° is stored as π/6 rad,
// 1.85 g/cm³ as 1850, and 18.5 kN/m³ as 18500. In manual mode φ moves to column 6 and IL to column
// 8.
INSTANTIATE_TEST_SUITE_P(
    Columns, GeologyAdapterValue,
    testing::Values(
        TValueCase{"EInMPa", Auto, Weight, 2, "12", &ISoil::GetE, 1.2e7, "12,0", false},
        TValueCase{"EClearedIsNotSet", Auto, Weight, 2, "", &ISoil::GetE, NaN, "", false},
        TValueCase{"EWithBlanks", Manual, Weight, 2, "1 200,5", &ISoil::GetE, 1.2005e9, "1200,5", false},
        TValueCase{"Nu", Auto, Weight, 3, "0,3", &ISoil::GetNu, 0.3, "0,30", false},
        TValueCase{"NuAboveTheLimit", Auto, Weight, 3, "0,6", &ISoil::GetNu, 0.49, "0,49", false},
        TValueCase{"NuCleared", Auto, Weight, 3, "", &ISoil::GetNu, 0.49, "0,49", false},
        TValueCase{"Gamma", Auto, Weight, 4, "18,5", &ISoil::GetGamma, 18500, "18,5", true},
        TValueCase{"Rho", Auto, Density, 4, "1,85", &ISoil::GetRho, 1850, "1,85", true},
        TValueCase{"VoidRatio", Auto, Weight, 5, "0,65", &ISoil::GetVoidRatio, 0.65, "0,65", true},
        TValueCase{"W", Auto, Weight, 8, "0,2", &ISoil::GetW, 0.2, "0,20", true},
        TValueCase{"PhiInDegrees", Auto, Weight, 10, "30", &ISoil::GetPhi, std::numbers::pi / 6, "30", true},
        TValueCase{"CInKPa", Auto, Weight, 11, "15", &ISoil::GetC, 15000, "15,0", true},
        TValueCase{"IL", Auto, Weight, 12, "0,25", &ISoil::GetIL, 0.25, "0,25", true},
        TValueCase{"GammaSatEntered", Manual, Weight, 5, "20", &ISoil::GetGammaSat, 20000, "20,0", false},
        TValueCase{"RhoSatEntered", Manual, Density, 5, "2,05", &ISoil::GetRhoSat, 2050, "2,05", false},
        TValueCase{"PhiManual", Manual, Weight, 6, "28", &ISoil::GetPhi, 28 * std::numbers::pi / 180, "28", false},
        TValueCase{"ILManual", Manual, Weight, 8, "0,5", &ISoil::GetIL, 0.5, "0,50", false}),
    [](const testing::TestParamInfo<TValueCase>& info) { return std::string(info.param.Label); });

struct TRefusedCase
{
    // Col and Typed give the rejected entry, Getter reads the value that must survive, and Message
    // is the expected warning naming the column's title.
    const char* Label;
    int32_t Col;
    const char* Typed;
    double (ISoil::*Getter)();
    const char* Message;
};

class GeologyAdapterRefusal : public GeologyAdapterTest, public testing::WithParamInterface<TRefusedCase>
{
};

// A valid 7 is written first so that the column holds a value, and the history is cleared. The
// refused text must then leave that value, add no undo step and raise exactly one message.
TEST_P(GeologyAdapterRefusal, KeepsTheValueAndNamesTheColumn)
{
    const TRefusedCase& c = GetParam();
    const TRef<ISoil> soil = AddSoil("Глина");
    FAdapter->SetData(c.Col, 1, QStringLiteral("7"));
    const double before = (soil.get()->*c.Getter)();
    Undo().Clear();
    FAdapter->SetData(c.Col, 1, QString::fromUtf8(c.Typed));
    EXPECT_EQ((soil.get()->*c.Getter)(), before);
    EXPECT_FALSE(Undo().CanUndo()) << "nothing was changed";
    EXPECT_EQ(FMessages, QStringList{QString::fromUtf8(c.Message)});
}

// A point is refused as a decimal separator under the comma-using settings, and negative φ and ν
// are refused like non-numbers.
INSTANTIATE_TEST_SUITE_P(
    Texts, GeologyAdapterRefusal,
    testing::Values(TRefusedCase{"Letters", 2, "abc", &ISoil::GetE, "Величина «E, МПа» задана некорректно"},
                    TRefusedCase{"TwoNumbers", 4, "18 5,5,1", &ISoil::GetGamma,
                                 "Величина «γ, кН/м³» задана некорректно"},
                    TRefusedCase{"NegativePhi", 10, "-5", &ISoil::GetPhi, "Величина «φ,°» задана некорректно"},
                    TRefusedCase{"NegativeNu", 3, "-0,1", &ISoil::GetNu, "Величина «ν» задана некорректно"},
                    TRefusedCase{"PointNotComma", 11, "1.5", &ISoil::GetC, "Величина «C, кПа» задана некорректно"}),
    [](const testing::TestParamInfo<TRefusedCase>& info) { return std::string(info.param.Label); });

// ---------------------------------------------------------------- soils made by writing

TEST_F(GeologyAdapterTest, FirstValueInAnEmptyTableMakesTheSoilAsOneUndoStep)
{
    // An empty soil list still shows one row after the title, so the first soil can be typed in.
    Undo().Clear();
    EXPECT_EQ(FAdapter->GetRowCount(), 1);
    // Writing E in that row creates the soil with the default name "Грунт" and reports one name
    // change. The soil and its value form a single undo step.
    FAdapter->SetData(2, 1, QStringLiteral("12"));
    ASSERT_EQ(Soils().GetCount(), 1);
    EXPECT_EQ(Soils().GetItem(0)->GetName(), QStringLiteral("Грунт"));
    EXPECT_DOUBLE_EQ(Soils().GetItem(0)->GetE(), 1.2e7);
    EXPECT_EQ(FNameChanges, 1);
    EXPECT_EQ(Undo().GetUndoText(), QStringLiteral("Создание грунта"));
    Undo().Undo();
    EXPECT_EQ(Soils().GetCount(), 0) << "one step took soil and value";
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(GeologyAdapterTest, WritesThatCannotStartTheListChangeNothing)
{
    // Only a value write to row 1 of an empty list creates a soil: an empty name, row 2 and the
    // title row are ignored silently.
    FAdapter->SetData(1, 1, QString());           // an empty type name
    FAdapter->SetData(2, 2, QStringLiteral("5")); // not the first row
    FAdapter->SetData(2, 0, QStringLiteral("5")); // the title row
    // The refused text creates nothing but still reports, giving the one message counted below.
    FAdapter->SetData(2, 1, QStringLiteral("x")); // refused
    EXPECT_EQ(Soils().GetCount(), 0);
    EXPECT_EQ(FMessages.size(), 1);
    // While locked, writes are dropped, even one that would create a soil.
    FAdapter->LockSetData();
    FAdapter->SetData(2, 1, QStringLiteral("12"));
    EXPECT_EQ(Soils().GetCount(), 0) << "locked";
    FAdapter->UnlockSetData();
    FAdapter->SetData(2, 1, QStringLiteral("12"));
    EXPECT_EQ(Soils().GetCount(), 1);
}

// Rows 1 and 2 become two soils. Row 1's "abc" for E and row 2's -3 for φ are both refused, but
// only the first refused column is reported, and only at EndPaste. Row 2's E of 20 is stored as
// 2e7.
TEST_F(GeologyAdapterTest, APasteIsOneUndoStepAndReportsTheFirstRefusedColumnOnce)
{
    Undo().Clear();
    FAdapter->BeginPaste();
    FAdapter->SetRowCount(3);
    FAdapter->SetData(1, 1, QStringLiteral("Глина"));
    FAdapter->SetData(2, 1, QStringLiteral("abc"));
    FAdapter->SetData(2, 2, QStringLiteral("20"));
    FAdapter->SetData(10, 2, QStringLiteral("-3"));
    EXPECT_TRUE(FMessages.isEmpty()) << "reported when the paste ends";
    FAdapter->EndPaste();
    EXPECT_EQ(FMessages, QStringList{QStringLiteral("Величина «E, МПа» задана некорректно")});
    ASSERT_EQ(Soils().GetCount(), 2);
    EXPECT_DOUBLE_EQ(Soils().GetItem(1)->GetE(), 2e7);
    // The whole paste, soils included, is one undo step, so one Undo empties the list.
    EXPECT_EQ(Undo().GetUndoText(), QStringLiteral("Изменение характеристик грунтов"));
    Undo().Undo();
    EXPECT_EQ(Soils().GetCount(), 0);
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(GeologyAdapterTest, SetRowCountAppendsSoilsUpToTheRows)
{
    // The row count includes the title row: 4 rows give 3 soils, each named "Грунт".
    FAdapter->SetRowCount(4);
    ASSERT_EQ(Soils().GetCount(), 3);
    EXPECT_EQ(Soils().GetItem(2)->GetName(), QStringLiteral("Грунт"));
    EXPECT_EQ(FAdapter->GetRowCount(), 4);
    // Shrinking the row count never deletes soils.
    FAdapter->SetRowCount(2);
    EXPECT_EQ(Soils().GetCount(), 3) << "never removes";
    EXPECT_EQ(FNameChanges, 2);
}

TEST_F(GeologyAdapterTest, NameAndIGEAreTextsAndARenameIsReported)
{
    const TRef<ISoil> soil = AddSoil("Глина");
    // Column 0 holds the IGE text and column 1 holds the type name, both stored as given.
    FAdapter->SetData(0, 1, QStringLiteral("ИГЭ-2а"));
    FAdapter->SetData(1, 1, QStringLiteral("Глина"));
    EXPECT_EQ(FNameChanges, 0) << "the same name is no rename";
    FAdapter->SetData(1, 1, QStringLiteral("Песок мелкий"));
    EXPECT_EQ(FNameChanges, 1);
    EXPECT_EQ(soil->GetIGE(), QStringLiteral("ИГЭ-2а"));
    EXPECT_EQ(FAdapter->GetData(1, 1), QStringLiteral("Песок мелкий"));
    // Rows past the last soil read empty.
    EXPECT_EQ(FAdapter->GetData(0, 2), QString()) << "no soil in row 2";
}

TEST_F(GeologyAdapterTest, DerivedSaturatedWeightIsShownButNeverWritten)
{
    // In automatic mode the core derives γsat from γ, e and w.
    const TRef<ISoil> soil = AddSoil("Суглинок");
    FAdapter->SetData(4, 1, QStringLiteral("19"));
    FAdapter->SetData(5, 1, QStringLiteral("0,7"));
    FAdapter->SetData(8, 1, QStringLiteral("0,25"));
    const double derived = soil->GetGammaSat();
    ASSERT_FALSE(std::isnan(derived)) << "the core derives it";
    // Column 9 shows the core's value in kN/m³ with one decimal, refuses editing and ignores
    // writes.
    EXPECT_EQ(FAdapter->GetData(9, 1), TDoubleStrConverter::DoubleToStr(derived / 1000, 1));
    EXPECT_FALSE(FAdapter->GetCanEditCell(9, 1));
    FAdapter->SetData(9, 1, QStringLiteral("25"));
    EXPECT_EQ(soil->GetGammaSat(), derived);
}

// ---------------------------------------------------------------- looks

TEST_F(GeologyAdapterTest, GreyCellsAreTheDerivedOnesAndILOfAnUnknownType)
{
    // "Грунт" is not a name in the soil-types reference book, while the second name is, so IL is
    // blank and locked only for the first soil.
    const TRef<ISoil> unknown = AddSoil("Грунт");
    const TRef<ISoil> bookName = AddSoil("Суглинок тугопластичный");
    unknown->SetIL(0.3);
    bookName->SetIL(0.4);
    // Automatic layout: columns 6, 7 and 9 are grey for every soil, and IL (12) is also grey for
    // the unknown type.
    for (int32_t col = 0; col < 13; ++col) {
        const bool grey = col == 6 || col == 7 || col == 9;
        EXPECT_EQ(FAdapter->GetCellBrush(col, 2) != nullptr, grey) << col;
        EXPECT_EQ(FAdapter->GetCellBrush(col, 1) != nullptr, grey || col == 12) << col;
    }
    EXPECT_EQ(FAdapter->GetCellBrush(6, 1)->color(), QColor(0xEA, 0xEA, 0xEA));
    EXPECT_EQ(FAdapter->GetCellBrush(6, 0), nullptr) << "titles keep the grid's colour";
    EXPECT_EQ(FAdapter->GetData(12, 1), QString()) << "IL means nothing for an unknown type";
    EXPECT_FALSE(FAdapter->GetCanEditCell(12, 1));
    EXPECT_EQ(FAdapter->GetData(12, 2), QStringLiteral("0,40")) << "a name of the reference book";
    EXPECT_TRUE(FAdapter->GetCanEditCell(12, 2));

    // In manual layout only IL (column 8 now) is grey for the unknown type, and column 5 becomes
    // editable.
    SetTable(TWeightSatType::wstManual, TDensityType::dtWeight);
    for (int32_t col = 0; col < 9; ++col)
        EXPECT_EQ(FAdapter->GetCellBrush(col, 1) != nullptr, col == 8) << col;
    EXPECT_TRUE(FAdapter->GetCanEditCell(5, 1)) << "the saturated weight is entered";
}

TEST_F(GeologyAdapterTest, TypeListAlignmentAndMargins)
{
    AddSoil("Глина");
    // The type column offers the library's names in the library's order, keyed by index: key 2 is
    // the third name.
    const TRef<IKVItemList> list = FAdapter->GetItemList(1, 1);
    ASSERT_TRUE(list);
    const QStringList names = FLithex.LithexLib()->GetSoilNamesText(false, false).split(QStringLiteral("\r\n"));
    ASSERT_EQ(list->GetCount(), names.size());
    const TRef<IKVItem> third = list->GetItemByKey(2);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->GetCaption(), names[2]);
    // The list is offered neither on the title row nor on value columns.
    EXPECT_FALSE(FAdapter->GetItemList(1, 0)) << "not on the title row";
    EXPECT_FALSE(FAdapter->GetItemList(2, 1));

    TTextFormat format;
    // Type names are left-aligned, while titles are centred.
    FAdapter->GetTextFormat(1, 1, format);
    EXPECT_EQ(format, TTextFormat{TTextFormats::tfLeft});
    FAdapter->GetTextFormat(1, 0, format);
    EXPECT_EQ(format, TTextFormat{TTextFormats::tfCenter});
    QMargins margins;
    FAdapter->GetCellMargins(4, 1, margins);
    EXPECT_EQ(margins, QMargins(3, 3, 0, 0));
    EXPECT_EQ(FAdapter->GetColKind(0), 1);
    EXPECT_EQ(FAdapter->GetColKind(1), 2);
    EXPECT_EQ(FAdapter->GetColKind(2), 0);
    // The adapter also exposes the locking interface that LockSetData and UnlockSetData belong to.
    EXPECT_TRUE(QueryRef<IKVGridSetLocking>(TRef<IKVGridData>(FAdapter)));
}

TEST_F(GeologyAdapterTest, WithoutProjectOrLibraryTheTableIsEmpty)
{
    // Without the library there is no type list, and no name is recognised, so IL stays blank.
    FLithex.SetLithexLib(nullptr);
    const auto bare = MakeCounted<TKVGeologyAdapter>(&FPack, nullptr, nullptr);
    AddSoil("Глина");
    EXPECT_FALSE(bare->GetItemList(1, 1)) << "no library, no list";
    EXPECT_EQ(bare->GetData(12, 1), QString()) << "no library recognises no name";
    // Without a project the table has no rows. The last write and the SetRowCount call have no
    // expectation, so the test only needs them to return.
    FProjects.SetProject(nullptr);
    EXPECT_EQ(bare->GetRowCount(), 0);
    bare->SetData(2, 1, QStringLiteral("12"));
    bare->SetRowCount(3);
}

} // namespace
