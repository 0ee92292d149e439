// The Excel settlement report of a soil node of a calculated project, read
// back with openpyxl: every value against the node's layers, the formats,
// fills, frames, glossary and the two charts.
#include "Source/App/Unit_DllLoader.h"
#include "Source/DLLs/TaluvoReporter/TaluvoReportGen/Excel/Generator.h"
#include "Tests/Platform/Office/Excel/XlsxReadBack.h"
#include "Tests/Source/DLLs/TaluvoReporter/NodeDoubles.h"
#include "Tests/Source/DLLs/TaluvoReporter/ReportFixture.h"

#include "Common/Unit_CommonExceptions.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The column letter of a 0-based column.
QString Col(int c) { return QString(QChar(u'A' + c)); }
// Builds an A1-style cell address from a 0-based column and a 0-based row; for example Addr(4, 7)
// gives "E8". Col only adds the column to 'A', so only single-letter columns come out right.
std::string Addr(int col, int row0) { return (Col(col) + QString::number(row0 + 1)).toStdString(); }

// The two calculated projects are static and shared by every test in the suite, while each test
// gets its own temporary data folder and file name.
class ExcelReportTest : public testing::Test
{
protected:
    // Builds both projects once: one is created through the TaluvoCore factory for each summation
    // method, given geology, a 10 × 10 plate at the origin and calculated. The ternary stores the
    // SNiP one in SnipProject and the other in Sp22Project. A failed ASSERT returns from this
    // function early, so the projects not yet built stay null.
    static void SetUpTestSuite()
    {
        // Points the loader at the build's binary folder before any CallFactory call here or in
        // Run loads a library by name.
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        for (TLayerwiseSummationMethod method :
             {TLayerwiseSummationMethod::lsmSP_22_13330_2011, TLayerwiseSummationMethod::lsmSNiP_2_02_01_83}) {
            TRef<ITaluvoProject> project;
            ASSERT_TRUE(CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(project)));
            project->GetSettings()->GetSoil()->SetLayerwiseSummationMethod(method);
            ReportFixture::BuildGeology(project.get(), 3);
            ReportFixture::AddPlate(project.get(), 0, 0, 10, 10, 150e3);
            // Calculate reports a failure as text, so an empty string means the calculation
            // succeeded.
            ASSERT_EQ(ReportFixture::Calculate(project.get()), "");
            (method == TLayerwiseSummationMethod::lsmSNiP_2_02_01_83 ? SnipProject : Sp22Project) = project;
        }
    }
    // Drops the shared references once the suite ends, so the projects are released before static
    // destruction.
    static void TearDownTestSuite()
    {
        Sp22Project = nullptr;
        SnipProject = nullptr;
    }

    // Each test gets a fresh temporary folder as XDG_DATA_HOME. The report folder, which Run
    // expects to end in Brenvik/Taluvo/Reports, then lies inside this test's own directory, and
    // Reports() sees only files written by this test.
    void SetUp() override
    {
        ASSERT_TRUE(DataHome.isValid());
        KeepFilesWhenAsked(DataHome);
        qputenv("XDG_DATA_HOME", DataHome.path().toUtf8());
    }

    // A node of area 0 with layers and a compressible-depth layer; its index.
    static int32_t PickNode(ITaluvoProject* project)
    {
        // Returns the first soil node of area 0 that casts to a summation node, has more than
        // three layers and has a compressible-depth layer index of at least 0. It returns -1 when
        // there is none, which the tests reject with ASSERT_GE.
        const TRef<IResultsSoilNodeList> nodes = project->GetResults()->GetArea(0)->GetSoilNodes();
        for (int32_t i = 0; i < nodes->GetCount(); ++i) {
            const TRef<ILayerwiseSummationNode> node = QueryRef<ILayerwiseSummationNode>(nodes->GetItem(i));
            if (node && node->GetLayerCount() > 3 && node->GetHcLayerIndex() >= 0)
                return i;
        }
        return -1;
    }

    // The generator reads the area and node to report from the debug settings. The refusal tests
    // below show that a selection out of range makes it invalid.
    static void Select(ITaluvoProject* project, int32_t area, int32_t node)
    {
        project->GetSettings()->GetDebug()->SetCurrAreaIndex(area);
        project->GetSettings()->GetDebug()->SetCurrNodeIndex(node);
    }

    // Runs the report as the program does; the workbook read back, empty
    // when none was written.
    QJsonObject Run(TRef<ITaluvoProject> project, bool expectWritten = true)
    {
        // Loads the generator through the same factory the program uses, runs it with no graphics
        // and takes the written file's name. An empty name means no workbook was written, and the
        // failure text is printed when that does not match expectWritten.
        TRef<ITaluvoReportGenerator> generator;
        EXPECT_TRUE(CallFactory<TCreateTaluvoReportGenerator>(QStringLiteral("TaluvoReporter"),
                                                              "CreateTaluvoReportExcelGenerator", OutParam(generator)));
        generator->SetProject(project);
        generator->SetGraphics(nullptr);
        QueryRef<IExecutorController>(generator)->Execute();
        const TRef<IReportDocument> document = QueryRef<IReportDocument>(generator);
        FileName = document->GetFileName();
        EXPECT_EQ(!FileName.isEmpty(), expectWritten) << document->GetFailureText().toStdString();
        if (FileName.isEmpty())
            return {};
        // Checks that the report landed under the redirected data folder.
        EXPECT_TRUE(QFileInfo(FileName).absolutePath().endsWith(QStringLiteral("/Brenvik/Taluvo/Reports")));
        return ReadBackXlsx(FileName);
    }

    QStringList Reports() const
    {
        return QDir(DataHome.filePath(QStringLiteral("Brenvik/Taluvo/Reports"))).entryList(QDir::Files);
    }

    static inline TRef<ITaluvoProject> Sp22Project;
    static inline TRef<ITaluvoProject> SnipProject;
    QTemporaryDir DataHome;
    QString FileName;
};

// One number format per column of the summation table, in the column order of LayerValue.
const char* const KFormats[] = {"#,##0.00",   "#,##0.000", "#,##0.00", "#,##0.0",  "#,##0.0", "#,##0.0000",
                                "#,##0.0000", "#,##0.00",  "#,##0.00", "#,##0.00", "#,##0.00"};

// Gives the value expected in table column c (0 to 10) for one layer, scaled to the units in the
// column titles. Unit weight and stresses are divided by 1000, the modulus by 1e6, and settlements
// are multiplied by 100 to give centimetres.
double LayerValue(ILayerwiseSummationLayer* l, int c)
{
    const double values[] = {l->GetZBottom(),
                             l->GetThickness(),
                             l->GetGammaAvg() / 1000,
                             l->GetEAvg() / 1e6,
                             l->GetSzpAvg() / 1000,
                             l->GetSzpBottom() / 1000,
                             l->GetKSzgBottom() / 1000,
                             l->GetSzgBottom() / 1000,
                             l->GetSzgammaBase() / 1000,
                             l->GetLayerSettlement() * 100,
                             l->GetSettlementSum() * 100};
    return values[c];
}

TEST_F(ExcelReportTest, SummationTableResultsAndNodeBlockHoldTheNodesValues)
{
    const int32_t nodeIndex = PickNode(Sp22Project.get());
    ASSERT_GE(nodeIndex, 0);
    Select(Sp22Project.get(), 0, nodeIndex);
    const QJsonObject book = Run(Sp22Project);
    ASSERT_FALSE(book.isEmpty());
    // The file name starts with the project's default name followed by area-node, for example
    // "0-5" for node 5.
    EXPECT_TRUE(QFileInfo(FileName).fileName().startsWith(QStringLiteral("Без имени узел 0-%1 ").arg(nodeIndex)));
    const QJsonArray sheets = book["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[0]["name"].toString(), "Параметры");
    EXPECT_EQ(sheets[1]["name"].toString(), "График осадки от глубины");
    EXPECT_EQ(sheets[2]["name"].toString(), "График (глубина сжим. толщи)");

    const QJsonObject sheet = sheets[0].toObject();
    const TRef<ILayerwiseSummationNode> node =
        QueryRef<ILayerwiseSummationNode>(Sp22Project->GetResults()->GetArea(0)->GetSoilNodes()->GetItem(nodeIndex));
    const int32_t layers = node->GetLayerCount();
    const int32_t h = node->GetHcLayerIndex();
    // Takes 0-based column and row, so cell(4, 7) reads the Excel cell E8.
    const auto cell = [&](int col, int row0) { return ReadBackCell(sheet, Addr(col, row0).c_str()); };

    EXPECT_EQ(cell(0, 0)["value"].toString(), "Метод послойного суммирования");
    EXPECT_EQ(cell(0, 1)["value"].toString(), "СП 22.13330.2011");
    EXPECT_TRUE(At(cell(0, 1), "font.bold").toBool());
    // Node block at row 4: the area and node, X and Y of the node's column, d.
    EXPECT_EQ(cell(0, 4)["value"].toString(), "Параметры узла");
    // The area index is in B6 and the node index in B7.
    EXPECT_EQ(cell(1, 5)["value"].toDouble(), 0.0);
    EXPECT_EQ(cell(1, 6)["value"].toDouble(), nodeIndex);
    const TRef<IBorehole> column = Sp22Project->GetResults()->GetArea(0)->GetNodes()->GetItem(nodeIndex);
    EXPECT_DOUBLE_EQ(cell(4, 5)["value"].toDouble(), column->GetPosition()->GetX());
    EXPECT_DOUBLE_EQ(cell(4, 6)["value"].toDouble(), column->GetPosition()->GetY());
    // d is the top of the node's first layer.
    EXPECT_DOUBLE_EQ(cell(4, 7)["value"].toDouble(), node->GetLayer(0)->GetZTop());
    EXPECT_EQ(cell(4, 7)["numberFormat"].toString(), "#,##0.00");
    EXPECT_EQ(cell(0, 5)["horizontal"].toString(), "right");
    EXPECT_EQ(At(cell(0, 4), "border.top.style").toString(), "medium");
    EXPECT_EQ(At(cell(0, 7), "border.bottom.style").toString(), "medium");
    // Method parameters at column 6.
    const TRef<ISoilLayerParamsSP22> sp22 =
        QueryRef<ISoilLayerParamsSP22>(Sp22Project->GetSettings()->GetSoil()->GetLayerParams());
    EXPECT_EQ(cell(6, 4)["value"].toString(), "Параметры метода");
    // A NaN minimum depth leaves the cell empty, but its number format is checked below in either
    // case.
    if (std::isnan(sp22->GetHmin())) { // the depth of the code's rule: nothing to print
        EXPECT_TRUE(cell(7, 5)["value"].isNull());
    } else {
        EXPECT_DOUBLE_EQ(cell(7, 5)["value"].toDouble(), sp22->GetHmin());
    }
    EXPECT_EQ(cell(7, 5)["numberFormat"].toString(), "#,##0.000");
    EXPECT_DOUBLE_EQ(cell(7, 6)["value"].toDouble(), sp22->GetEeiToEi());
    EXPECT_EQ(cell(7, 6)["numberFormat"].toString(), "#,##0");
    EXPECT_DOUBLE_EQ(cell(7, 7)["value"].toDouble(), sp22->GetK());
    EXPECT_EQ(cell(7, 7)["numberFormat"].toString(), "#,##0.0");
    // Results and the note.
    EXPECT_DOUBLE_EQ(cell(1, 10)["value"].toDouble(), node->GetHcData()->GetHc());
    // The total settlement is the running sum of the last layer, in centimetres. The tolerance is
    // relative once the value passes 1.
    const double lastSum = node->GetLayer(layers - 1)->GetSettlementSum() * 100;
    EXPECT_NEAR(cell(1, 11)["value"].toDouble(), lastSum, 1e-9 * std::max(1.0, lastSum));
    EXPECT_EQ(cell(1, 11)["numberFormat"].toString(), "#,##0.0");
    EXPECT_EQ(cell(3, 9)["value"].toString(), "Примечания");
    // The note must match the generator's own text for this node and the code values from the
    // settings. The wording of each condition is pinned down separately in HcConditionTextTest.
    EXPECT_EQ(cell(3, 10)["value"].toString(),
              TTaluvoReportExcelGenerator::GetHcConditionText(
                  node.get(), TTaluvoReportExcelGenerator::CodeValues(Sp22Project->GetSettings()->GetSoil().get())));

    // The summation table at row 14.
    const char* titles[] = {"h2, м",      "dh, м",    "γ, кН/м³", "E, МПа", "σzp, КПа", "σzp2, КПа",
                            "k*σzg, КПа", "σzg, КПа", "σzγ, КПа", "ds, см", "s, см"};
    // The header is on 0-based row 14 (Excel row 15), with a medium border on top and a thin one
    // below.
    for (int c = 0; c < 11; ++c) {
        EXPECT_EQ(cell(c, 14)["value"].toString(), QString::fromUtf8(titles[c]));
        EXPECT_EQ(At(cell(c, 14), "border.bottom.style").toString(), "thin") << c;
        EXPECT_EQ(At(cell(c, 14), "border.top.style").toString(), "medium") << c;
    }
    // Layer i sits on 0-based row 15 + i, each value within a relative 1e-12 of the node's own
    // numbers.
    for (int32_t i = 0; i < layers; ++i) {
        const TRef<ILayerwiseSummationLayer> layer = node->GetLayer(i);
        for (int c = 0; c < 11; ++c) {
            const QJsonObject value = cell(c, 15 + i);
            const double expected = LayerValue(layer.get(), c);
            EXPECT_NEAR(value["value"].toDouble(), expected, 1e-12 * std::max(1.0, std::fabs(expected)))
                << "layer " << i << " column " << c;
            EXPECT_EQ(value["numberFormat"].toString(), KFormats[c]);
            EXPECT_EQ(value["horizontal"].toString(), "center");
        }
        // Only the compressible-depth row gets a fill in column A. Columns F and G are filled on
        // every row, with a stronger shade on that row.
        const char* rowFill = i == h ? "A8CFE6" : nullptr;
        EXPECT_EQ(cell(0, 15 + i)["fill"].toString(), rowFill ? rowFill : "") << i;
        EXPECT_EQ(cell(5, 15 + i)["fill"].toString(), i == h ? "FF6374" : "FFC7CE") << i;
        EXPECT_EQ(cell(6, 15 + i)["fill"].toString(), i == h ? "79D98C" : "C6EFCE") << i;
    }
    // A medium bottom border on the last layer row closes the table.
    EXPECT_EQ(At(cell(0, 15 + layers - 1), "border.bottom.style").toString(), "medium");

    // The glossary below the table: 21 rows, the group titles in italics.
    const int32_t glossary = 3 + 4 + layers + 1 + 8;
    EXPECT_EQ(cell(0, glossary)["value"].toString(), "Описание параметров");
    // The glossary uses offsets 0 to 20, and offset 21 must already be empty.
    for (int32_t row : {1, 3, 7, 18})
        EXPECT_TRUE(At(cell(0, glossary + row), "font.italic").toBool()) << row;
    EXPECT_EQ(cell(0, glossary + 18)["value"].toString(), "Результаты");
    EXPECT_EQ(cell(0, glossary + 20)["value"].toString(), "s");
    EXPECT_EQ(cell(1, glossary + 20)["value"].toString(), "Осадка фундамента");
    EXPECT_EQ(cell(0, glossary + 20)["horizontal"].toString(), "right");
    EXPECT_TRUE(cell(0, glossary + 21).isEmpty());

    // The chart sheets: tables, highlighted row and the scatter charts.
    const QJsonObject settlement = sheets[1].toObject();
    // The settlement sheet merges A1:B1 for its title, and its data starts at 0-based row 2. Only
    // the layers down to the compressible depth have a cumulative settlement.
    EXPECT_EQ(settlement["merges"].toArray(), QJsonArray{QStringLiteral("A1:B1")});
    for (int32_t i = 0; i <= h; ++i)
        EXPECT_NEAR(ReadBackCell(settlement, Addr(1, 2 + i).c_str())["value"].toDouble(),
                    node->GetLayer(i)->GetSettlementSum() * 100, 1e-9);
    // The row right after layer h must have an empty depth cell.
    if (h + 1 < layers) { // the rows below the compressible depth stay empty
        EXPECT_TRUE(ReadBackCell(settlement, Addr(0, 3 + h).c_str())["value"].isNull());
    }
    EXPECT_EQ(ReadBackCell(settlement, Addr(0, 2 + h).c_str())["fill"].toString(), "FFFFC0");
    const QJsonArray settlementCharts = settlement["charts"].toArray();
    ASSERT_EQ(settlementCharts.size(), 1);
    const QJsonValue chart = settlementCharts[0];
    EXPECT_EQ(chart["type"].toString(), "scatterChart");
    EXPECT_EQ(chart["title"]["text"].toString(), "График осадки от глубины");
    // The depth axis runs downward and the settlement axis runs normally.
    EXPECT_TRUE(chart["y"]["reversed"].toBool());
    EXPECT_FALSE(chart["x"]["reversed"].toBool());
    EXPECT_EQ(chart["x"]["title"]["text"].toString(), "s, см");
    EXPECT_EQ(chart["x"]["lineColor"].toString(), "808080");
    EXPECT_EQ(chart["y"]["gridlineColor"].toString(), "C0C0C0");
    // The series cover the rows of every layer, even those left empty. With 6 layers the range is
    // $B$3:$B$8.
    const QString last = QString::number(2 + layers);
    EXPECT_EQ(chart["series"][0]["x"].toString(), "'График осадки от глубины'!$B$3:$B$" + last);
    EXPECT_EQ(chart["series"][0]["y"].toString(), "'График осадки от глубины'!$A$3:$A$" + last);
    // The compressible-depth sheet keeps its header on row 2, so layer i sits on 0-based row 2 +
    // i. The last layer, on 0-based row 1 + layers, holds that layer's k·σzg in kPa.
    const QJsonObject hcSheet = sheets[2].toObject();
    EXPECT_EQ(ReadBackCell(hcSheet, "C2")["value"].toString(), "k*σzg, КПа");
    EXPECT_NEAR(ReadBackCell(hcSheet, Addr(2, 1 + layers).c_str())["value"].toDouble(),
                node->GetLayer(layers - 1)->GetKSzgBottom() / 1000, 1e-9);
    const QJsonArray hcCharts = hcSheet["charts"].toArray();
    ASSERT_EQ(hcCharts.size(), 1);
    // The second of the two series plots k·σzg from column C.
    ASSERT_EQ(hcCharts[0]["series"].toArray().size(), 2);
    EXPECT_EQ(hcCharts[0]["series"][1]["name"].toString(), "k*σzg");
    EXPECT_EQ(hcCharts[0]["series"][1]["x"].toString(), "'График (глубина сжим. толщи)'!$C$3:$C$" + last);
}

// For SNiP, A2 names that code, H6 and H7 stay empty and H8 holds SNiP's K constant.
TEST_F(ExcelReportTest, AProjectCalculatedAfterSnipNamesThatCodeAndItsValues)
{
    const int32_t nodeIndex = PickNode(SnipProject.get());
    ASSERT_GE(nodeIndex, 0);
    Select(SnipProject.get(), 0, nodeIndex);
    const QJsonObject book = Run(SnipProject);
    ASSERT_FALSE(book.isEmpty());
    const QJsonObject sheet = book["sheets"][0].toObject();
    EXPECT_EQ(ReadBackCell(sheet, "A2")["value"].toString(), "СНиП 2.02.01-83");
    EXPECT_TRUE(ReadBackCell(sheet, "H6")["value"].isNull());
    EXPECT_TRUE(ReadBackCell(sheet, "H7")["value"].isNull());
    EXPECT_DOUBLE_EQ(ReadBackCell(sheet, "H8")["value"].toDouble(), SNiPSummationValues::K);
}

// A node with no layers, served through a project double at node 0, still yields three sheets. The
// table header stays at A15, and the glossary title moves up to A17, that is 16 + 0 layers, or
// Excel row 17.
TEST_F(ExcelReportTest, ANodeWithoutLayersGivesAWorkbookWithoutHighlightsAndCharts)
{
    const auto empty = MakeCounted<ReportDoubles::TNodeDouble>();
    const TRef<ITaluvoProject> project = MakeCounted<ReportDoubles::TProjectDouble>(Sp22Project, 0, empty);
    Select(project.get(), 0, 0);
    const QJsonObject book = Run(project);
    ASSERT_FALSE(book.isEmpty());
    const QJsonArray sheets = book["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 3);
    const QJsonObject sheet = sheets[0].toObject();
    // Without layers there is no depth d to print.
    EXPECT_TRUE(ReadBackCell(sheet, "E8")["value"].isNull()); // d
    EXPECT_EQ(ReadBackCell(sheet, "A15")["value"].toString(), "h2, м");
    EXPECT_EQ(ReadBackCell(sheet, "A17")["value"].toString(), "Описание параметров");
    // With no layers, no sheet in the workbook has a chart and no cell has a fill.
    for (const QJsonValue& one : sheets) {
        EXPECT_TRUE(one["charts"].toArray().isEmpty());
        for (const QJsonValue& c : one["cells"].toObject())
            EXPECT_TRUE(c["fill"].isNull());
    }
}

struct TInvalidCase
{
    const char* Name;
    // Like Node, an Area of -2 is replaced below by the count of areas, which is one past the
    // last.
    int32_t Area;
    int32_t Node; // -2: one past the end
    bool PileNode;
};

class ExcelReportRefusalTest : public ExcelReportTest, public testing::WithParamInterface<TInvalidCase>
{
};

// Each case builds the generator directly, without the factory. An invalid selection must fail
// IsValid and Generate, give a failure text, leave the file name empty and leave the reports
// folder empty.
TEST_P(ExcelReportRefusalTest, IsNotValidAndWritesNoFile)
{
    const TInvalidCase& c = GetParam();
    const int32_t nodeCount = Sp22Project->GetResults()->GetArea(0)->GetSoilNodes()->GetCount();
    const int32_t area = c.Area == -2 ? Sp22Project->GetResults()->GetAreaCount() : c.Area;
    const int32_t node = c.Node == -2 ? nodeCount : c.Node;
    // In the PileNode case a project double stands at index 3 with a pile node, so the selected
    // node is not a summation node.
    const TRef<ITaluvoProject> project =
        c.PileNode ? TRef<ITaluvoProject>(MakeCounted<ReportDoubles::TProjectDouble>(
                         Sp22Project, 3, MakeCounted<ReportDoubles::TPileNodeDouble>(0.01, 0, 0)))
                   : Sp22Project;
    Select(project.get(), area, node);
    const TRef<TTaluvoReportExcelGenerator> generator = MakeCounted<TTaluvoReportExcelGenerator>();
    generator->SetProject(project);
    EXPECT_FALSE(generator->IsValid());
    EXPECT_FALSE(generator->Generate());
    EXPECT_FALSE(generator->GetFailureText().isEmpty());
    EXPECT_TRUE(generator->GetFileName().isEmpty());
    EXPECT_TRUE(Reports().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Selections, ExcelReportRefusalTest,
                         testing::Values(TInvalidCase{"NoArea", -1, 0, false},
                                         TInvalidCase{"AreaPastEnd", -2, 0, false},
                                         TInvalidCase{"NoNode", 0, -1, false},
                                         TInvalidCase{"NodePastEnd", 0, -2, false},
                                         TInvalidCase{"PileNode", 0, 3, true}),
                         [](const testing::TestParamInfo<TInvalidCase>& info) { return std::string(info.param.Name); });

// Without a project the generator is invalid. Reading the summation node then throws an
// ECEInvalidValue whose message names the method and AreaIndex. A return from the call fails the
// test, and any other exception type escapes the test.
TEST(ExcelReportNamesTest, MissingSelectionRaisesWithTheValueName)
{
    const TRef<TTaluvoReportExcelGenerator> generator = MakeCounted<TTaluvoReportExcelGenerator>();
    EXPECT_FALSE(generator->IsValid()); // no project: checked before anything is read
    try {
        generator->GetLayerwiseSummation();
        ADD_FAILURE();
    } catch (const ECEInvalidValue& e) {
        EXPECT_TRUE(
            e.Message().contains(QStringLiteral("TTaluvoReportExcelGenerator.GetLayerwiseSummation: AreaIndex")));
    }
}

struct TConditionCase
{
    const char* Name;
    int32_t Code;
    const char* Text;
};

class HcConditionTextTest : public testing::TestWithParam<TConditionCase>
{
};

TEST_P(HcConditionTextTest, NamesWhatFixedTheCompressibleDepth)
{
    const auto node = MakeCounted<ReportDoubles::TNodeDouble>();
    node->Condition = GetParam().Code | 0x80; // bits above the condition are not part of it
    TSummationCodeValues values;
    values.K = 0.5;
    values.SoftSoilK = 0.2;
    values.UpperModulus = 100e6;
    values.WeakSoilModulus = 7e6;
    EXPECT_EQ(TTaluvoReportExcelGenerator::GetHcConditionText(node.get(), values), QString::fromUtf8(GetParam().Text));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, HcConditionTextTest,
    testing::Values(TConditionCase{"None", 0, ""}, TConditionCase{"Main", 1, "* По основному условию (σzp = 0,5*σzg)"},
                    TConditionCase{"MinimumDepth", 2, "* По минимальной глубине сжимаемой толщи"},
                    TConditionCase{"StiffTop", 3, "* В кровле грунта с E > 100,0 МПа"},
                    TConditionCase{"WeakBottom", 4, "* В подошве грунта с E ≤ 7,0 МПа"},
                    TConditionCase{"InWeak", 5, "* В грунте с E ≤ 7,0 МПа (выполняется σzp = 0,2*σzg)"},
                    TConditionCase{"Manual", 6, "* Задано вручную"}),
    [](const testing::TestParamInfo<TConditionCase>& info) { return std::string(info.param.Name); });

// Code 7 has no text, so the call throws ECEInvalidValue naming the node's HcCondition value. The
// default code values are never used here.
TEST(HcConditionTextCodeTest, AnUnknownCodeRaisesWithTheValueName)
{
    const auto node = MakeCounted<ReportDoubles::TNodeDouble>();
    node->Condition = 7;
    try {
        TTaluvoReportExcelGenerator::GetHcConditionText(node.get(), {});
        ADD_FAILURE();
    } catch (const ECEInvalidValue& e) {
        EXPECT_TRUE(e.Message().contains(
            QStringLiteral("TTaluvoReportExcelGenerator.GetHcConditionText: RLS.HcData.HcCondition")));
    }
}

} // namespace
