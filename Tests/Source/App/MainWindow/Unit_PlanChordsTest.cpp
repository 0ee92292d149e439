// The plan inspection chords: one table per modifier mask over the real
// core's results of a small raft with an area load beside its centre, and a
// scripted results object for the piles and a node outside every plate.
#include "Source/App/MainWindow/Unit_PlanChords.h"

#include "Source/App/Unit_Messager.h"
#include "Source/Shell/Unit_BaseScene.h"
#include "Source/Shell/Unit_Containers.h"
#include "Tests/Family/TaluvoCore/CalculationTestModel.h"
#include "Tests/Source/App/MainWindow/MainWindowTestDoubles.h"

#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/TaluvoCore/Unit_Project.h"

#include "Common/Unit_Util.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The tests OR these masks together into the shift argument of MouseUp and Apply. Each suite below
// uses exactly one combination.
constexpr int32_t Ctrl = TShiftConverter::CtrlMask;
constexpr int32_t Shift = TShiftConverter::ShiftMask;
constexpr int32_t Alt = TShiftConverter::AltMask;

// A number as the texts print it: fixed, the decimals given, ','.
QString Fixed(double value, int decimals)
{
    // QString::number adds no group separators, so only the decimal point is swapped. For example,
    // Fixed(2.25, 2) gives "2,25" and Fixed(1500, 2) gives "1500,00".
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The raft 0..10 x 0..10 m, 2 m deep, 150 kPa, on sand over clay; an area
// load of 50 kPa on the ground beside it, 12..14.5 x 2..4.5 m.
class TRaft
{
public:
    // The whole project is built and calculated here, once per suite, and every test of that suite
    // reads the same results.
    TRaft()
    {
        TCalculationTestModel model(Project);
        TRef<ISoil> sand = model.AddSoil(20e6, 18e3);
        TRef<ISoil> clay = model.AddSoil(10e6, 19e3);
        model.AddBorehole(-20, -20, 100, {{sand, 4}, {clay, 30}});
        model.AddPlate(0, 0, 10, 10, 98, 150e3);
        // The rectangle is 2.5 x 2.5 m, that is 6.25 m2, which is the area the Shift+Ctrl text
        // expects. It lies wholly at x ≥ 12, clear of the raft's 0..10 span.
        Project->GetModel()->GetLoads()->GetAreaLoads()->CreateAreaLoad(
            TCalculationTestModel::Rectangle(12, 2, 14.5, 4.5).get(), 50e3, 0);
        // Calculate runs after the plate and the load exist, so the results cover both. SetUp
        // asserts that they are valid.
        model.Calculate();
    }
    // The default member initializer runs before the constructor body, so Project already exists
    // when the body hands it to the model.
    TRef<TTaluvoProject> Project = MakeCounted<TTaluvoProject>();
};

class ChordsTest : public testing::Test
{
protected:
    // Each parameterized suite derived from ChordsTest is its own gtest suite and calls this
    // again, building and deleting its own raft through the one static pointer.
    static void SetUpTestSuite() { Raft = new TRaft; }
    static void TearDownTestSuite()
    {
        delete Raft;
        Raft = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against invalid
        // results.
        ASSERT_TRUE(Raft->Project->GetResults()->IsValid());
        auto presenter = std::make_unique<TScriptedPresenter>();
        // The raw pointer is taken before the move. It stays usable while Messager owns the
        // presenter, and Shown reads the recorded requests through it.
        Script = presenter.get();
        Messager = std::make_unique<TMessager>(nullptr, std::move(presenter));
        // Messager is declared before Chords, so it is destroyed after Chords, which holds a
        // pointer to it.
        Chords = std::make_unique<TPlanChords>(Messager.get());
        // The factor of 10 in ReleaseAt is the pixel conversion assumed for this scene.
        Scenes.SetScene(MakeCounted<TDecimetreScene>());
        Projects.SetProject(Raft->Project);
        Applications.SetApplication(Application);
        Chords->SetSceneContainer(&Scenes);
        Chords->SetProjectContainer(&Projects);
        Chords->SetAppContainer(&Applications);
        // Every test starts with a known clipboard text. A chord that copies nothing leaves
        // "before", which is also the default that ScriptedCase expects.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    // This drops the container's reference to the shared project. Raft keeps owning it until the
    // suite ends.
    void TearDown() override { Projects.SetProject(nullptr); }

    // The chord at a model point, through the plan's pixels.
    void ReleaseAt(double x, double y, int32_t shift)
    {
        // Coordinates are rounded to the nearest pixel. For example, (5.1, 4.9) becomes (51, 49)
        // and (0.2, 9.8) becomes (2, 98).
        Chords->MouseUp(static_cast<int32_t>(std::lround(x * 10)), static_cast<int32_t>(std::lround(y * 10)), shift);
    }
    // An empty list means no message box was requested. Texts keep the order in which they were
    // shown.
    QStringList Shown() const
    {
        QStringList texts;
        for (const TMessageBoxRequest& r : Script->Requests)
            texts << r.Text;
        return texts;
    }
    IResultsInfo& Info() { return *Raft->Project->GetResults()->GetInfo(); }

    struct TNode
    {
        // The -1 and NaN starting values stand out in a failure message if the lookup finds
        // nothing.
        int32_t Area = -1, Plate = -1, Node = -1;
        TRef<IResultsSoilNode> SoilNode;
        double X = NAN, Y = NAN, Value = NAN;
    };
    TNode NodeAt(double x, double y)
    {
        TNode n;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value. A failed lookup is reported and the test continues.
        EXPECT_TRUE(Info().FindNodeAtPoint(n.Area, n.Plate, x, y, n.Node, n.SoilNode, n.X, n.Y, n.Value));
        return n;
    }

    static TRaft* Raft;
    TScriptedPresenter* Script = nullptr;
    std::unique_ptr<TMessager> Messager;
    std::unique_ptr<TPlanChords> Chords;
    TSceneContainer Scenes;
    TProjectContainer Projects;
    TPlateAppContainer Applications;
    TRef<TRecordingApplication> Application = MakeCounted<TRecordingApplication>();
};

TRaft* ChordsTest::Raft = nullptr;

struct PointCase
{
    const char* Name;
    double X, Y;
};
// gtest uses this overload to name the parameter in failure output.
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.Name; }

// ---------------------------------------------------------------- Shift

class ShiftChord : public ChordsTest, public testing::WithParamInterface<PointCase>
{
};

TEST_P(ShiftChord, NodeResultsTextOrNothing)
{
    const auto [name, x, y] = GetParam();
    ReleaseAt(x, y, Shift);
    // The raft spans 0..10 m, so only EmptyGround at (20, 20) takes this branch.
    if (x > 10) {
        EXPECT_TRUE(Shown().isEmpty()) << "no node over empty ground";
        return;
    }
    // The expected text is built from the core's own lookup at the same point. What is checked is
    // which node is chosen and how it is formatted, not the numbers themselves.
    const TNode n = NodeAt(x, y);
    const TResultsNodeValues v = Raft->Project->GetResults()->GetArea(n.Area)->GetNodeValues(n.Node);
    // .arg(n, 2) pads to width 2 with spaces, so 0 prints as " 0". The seven-string arg then fills
    // the remaining %3..%9. S and Sp go from metres to mm, and P and K are divided by 1000 to give
    // kPa and kN/m3.
    const QString expected = QStringLiteral("Узел № %1 - %2 (X = %3 | Y = %4)\n  S  = %5 мм\n  Sp = %6 мм\n"
                                            "  P  = %7 кПа\n  K  = %8 кН/м3\n  Hc = %9 м")
                                 .arg(n.Area, 2)
                                 .arg(n.Node, 2)
                                 .arg(Fixed(n.X, 2), Fixed(n.Y, 2), Fixed(v.S * 1000, 2), Fixed(v.Sp * 1000, 2),
                                      Fixed(v.P / 1000, 1), Fixed(v.K / 1000, 0), Fixed(v.Hc, 2));
    EXPECT_EQ(Shown(), QStringList{expected});
    // A real nonzero settlement keeps the text comparison from passing on all-zero values.
    EXPECT_GT(v.S, 0.001) << "a real settlement";
}

INSTANTIATE_TEST_SUITE_P(Chords, ShiftChord,
                         testing::Values(PointCase{"Centre", 5, 5}, PointCase{"Corner", 0.2, 9.8},
                                         PointCase{"EmptyGround", 20, 20}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ----------------------------------------------------------- Shift+Ctrl

class ShiftCtrlChord : public ChordsTest, public testing::WithParamInterface<PointCase>
{
};

TEST_P(ShiftCtrlChord, AreaLoadTextNotTheNodeText)
{
    const auto [name, x, y] = GetParam();
    ReleaseAt(x, y, Shift | Ctrl);
    // The load spans x from 12 to 14.5, so only OverTheRaftNode at (5, 5) takes this branch.
    // There, Shift+Ctrl must show nothing rather than the node text.
    if (x < 12) {
        EXPECT_TRUE(Shown().isEmpty()) << "no area load there";
        return;
    }
    // 50 kPa on 6.25 m2: 312.5 kN, 0.31 MN.
    EXPECT_EQ(Shown(), QStringList{QStringLiteral(
                           "Нагрузка №  0: \n  нагрузка - 50,00 кПа\n  площадь - 6,25 м2\n  сила - 0,31 МН")});
}

// OnItsBoundary at (12, 4.5) is a corner of the load rectangle, and it still yields the load text.
INSTANTIATE_TEST_SUITE_P(Chords, ShiftCtrlChord,
                         testing::Values(PointCase{"InsideTheLoad", 13, 3}, PointCase{"OnItsBoundary", 12, 4.5},
                                         PointCase{"OverTheRaftNode", 5, 5}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ------------------------------------------------------------ Ctrl+Alt

class CtrlAltChord : public ChordsTest, public testing::WithParamInterface<PointCase>
{
};

TEST_P(CtrlAltChord, ElementTextAndNodeText)
{
    const auto [name, x, y] = GetParam();
    ReleaseAt(x, y, Ctrl | Alt);
    if (x > 10) {
        EXPECT_TRUE(Shown().isEmpty());
        return;
    }
    int32_t area = -1, element = -1;
    // The element header prints the click point itself, while the node line below prints the
    // node's own coordinates. With (5.1, 4.9) the two can differ.
    ASSERT_TRUE(Info().FindElementAtPoint(x, y, area, element));
    const TNode n = NodeAt(x, y);
    // The layer table needs the layerwise-summation view of the soil node. The ASSERT ends the
    // test if the node does not provide it.
    TRef<ILayerwiseSummationNode> node = QueryRef<ILayerwiseSummationNode>(n.SoilNode);
    ASSERT_TRUE(node);
    const double plateArea = Raft->Project->GetModel()->GetPlates()->GetItem(n.Plate)->GetArea();
    QString expected = QStringLiteral("Элемент № %1 - %2 (X = %3 | Y = %4)\n")
                           .arg(area, 2)
                           .arg(element, 2)
                           .arg(Fixed(x, 2), Fixed(y, 2));
    // After %1 and %2, the three-string arg fills %3..%5, the plate index padded to width 2 fills
    // %6, and the plate area fills %7.
    expected += QStringLiteral("Узел № %1 - %2 (X = %3 | Y = %4) - %5\n  плита %6 (площадь = %7):\n\n")
                    .arg(n.Area, 2)
                    .arg(n.Node, 2)
                    .arg(Fixed(n.X, 2), Fixed(n.Y, 2), Fixed(n.Value, 3))
                    .arg(n.Plate, 2)
                    .arg(Fixed(plateArea, 2));
    int marked = 0;
    // There is one line per layer: depth range, then the two stress pairs and the average in kPa,
    // then the settlement in mm. Only the layer at GetHcLayerIndex is marked " *".
    for (int32_t i = 0; i < node->GetLayerCount(); ++i) {
        TRef<ILayerwiseSummationLayer> l = node->GetLayer(i);
        expected += QStringLiteral("%1 - %2 :: %3 - %4 | %5 - %6 | %7 | %8")
                        .arg(Fixed(l->GetZTop(), 2), Fixed(l->GetZBottom(), 2), Fixed(l->GetSzpTop() / 1000, 1),
                             Fixed(l->GetSzpBottom() / 1000, 1), Fixed(l->GetSzgTop() / 1000, 1),
                             Fixed(l->GetSzgBottom() / 1000, 1), Fixed(l->GetSzpAvg() / 1000, 1),
                             Fixed(l->GetLayerSettlement() * 1000, 1));
        if (i == node->GetHcLayerIndex()) {
            expected += QStringLiteral(" *");
            ++marked;
        }
        expected += QStringLiteral("\n");
    }
    EXPECT_EQ(marked, 1) << "the compressible depth ends in one layer";
    // The raft is 10 x 10 m, so its area of 100 m2 is compared exactly.
    EXPECT_EQ(plateArea, 100);
    EXPECT_EQ(Shown(), QStringList{expected});
}

INSTANTIATE_TEST_SUITE_P(Chords, CtrlAltChord,
                         testing::Values(PointCase{"Centre", 5.1, 4.9}, PointCase{"EmptyGround", 20, 20}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ------------------------------------------------------- Shift+Ctrl+Alt

class ShiftCtrlAltChord : public ChordsTest, public testing::WithParamInterface<PointCase>
{
};

TEST_P(ShiftCtrlAltChord, ExcelReportOfTheNodeAndNoMessage)
{
    const auto [name, x, y] = GetParam();
    TRef<ISettingsDebug> debug = Raft->Project->GetSettings()->GetDebug();
    // The negative presets tell apart indices the chord never set. The -9 pair below likewise
    // stays if the job never runs.
    debug->SetCurrAreaIndex(-5);
    debug->SetCurrNodeIndex(-5);
    std::pair<int32_t, int32_t> atTheJob{-9, -9};
    // The lambda captures by reference and fires during the job, recording which node was current
    // at that moment.
    Application->WhenJobRuns = [&] { atTheJob = {debug->GetCurrAreaIndex(), debug->GetCurrNodeIndex()}; };
    ReleaseAt(x, y, Shift | Ctrl | Alt);
    EXPECT_TRUE(Shown().isEmpty());
    if (x > 10) {
        EXPECT_TRUE(Application->Jobs.empty()) << "nothing over empty ground";
        EXPECT_EQ(debug->GetCurrNodeIndex(), -5);
        return;
    }
    const TNode n = NodeAt(x, y);
    // Exactly one job must be recorded, with code 2.
    EXPECT_EQ(Application->Jobs, std::vector<uint8_t>{2});
    EXPECT_EQ(atTheJob, std::make_pair(n.Area, n.Node)) << "the node is current when the job runs";
    EXPECT_TRUE(Raft->Project->GetResults()->IsValid()) << "setting the indices keeps the results";
}

INSTANTIATE_TEST_SUITE_P(Chords, ShiftCtrlAltChord,
                         testing::Values(PointCase{"OverANode", 5, 5}, PointCase{"EmptyGround", 20, 20}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ------------------------------------------------------------ Alt, Ctrl

// The real core computes no piles: over the raft neither chord says
// anything or touches the clipboard.
TEST_F(ChordsTest, AltAndCtrlOverARaftWithoutPilesStayQuiet)
{
    ReleaseAt(5, 5, Alt);
    ReleaseAt(5, 5, Ctrl);
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(ChordsTest, NoModifierAndNoSceneDoNothing)
{
    // With no modifier, nothing is shown. The second release is the Shift chord that shows node
    // text at (5, 5) in ShiftChord, so its silence here is due only to the missing scene.
    ReleaseAt(5, 5, 0);
    Scenes.SetScene(nullptr);
    ReleaseAt(5, 5, Shift);
    EXPECT_TRUE(Shown().isEmpty());
}

// ------------------------------------------------ scripted results

class ScriptedChordsTest : public ChordsTest
{
protected:
    void Apply(int32_t shift, double x, double y)
    {
        // This bypasses MouseUp and the scene: the model point goes in directly, with the scripted
        // results in place of the project's. The model and settings still come from the raft.
        Chords->Apply(shift, x, y, *Raft->Project->GetModel(), *Results, *Raft->Project->GetSettings());
    }
    TRef<TScriptedResults> Results = MakeCounted<TScriptedResults>();
};

struct ScriptedCase
{
    const char* Name;
    int32_t Shift;
    std::function<void(TScriptedResults&)> Script;
    QStringList Shown;
    QString Clipboard = QStringLiteral("before");
};
void PrintTo(const ScriptedCase& c, std::ostream* os) { *os << c.Name; }

class ScriptedChords : public ScriptedChordsTest, public testing::WithParamInterface<ScriptedCase>
{
};

TEST_P(ScriptedChords, TextsAndTable)
{
    // The script fills the fresh scripted results before the chord runs at the fixed point (5, 5).
    // The scripted results alone decide what lies there.
    GetParam().Script(*Results);
    Apply(GetParam().Shift, 5, 5);
    EXPECT_EQ(Shown(), GetParam().Shown);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), GetParam().Clipboard);
}

// Series are keyed by {plate, pile}. The first value shows in the table as cm and the second as
// kN: 0.0123 prints as "1,23" and 456789 as "456,79".
void TwoPiles(TScriptedResults& r)
{
    auto plate = MakeCounted<TScriptedPlateResult>();
    plate->Piles = {{1.5, 2.25}, {8, 7.125}};
    r.Plates = {plate};
    r.PileSeries[{0, 0}] = {0.0123, 456789};
    r.PileSeries[{0, 1}] = {0.02, 1.5e6};
}

INSTANTIATE_TEST_SUITE_P(
    Chords, ScriptedChords,
    testing::Values(
        ScriptedCase{
            "AltPileText",
            Alt,
            [](TScriptedResults& r) { r.Pile = TScriptedPile{3, 4, 5.125, 4.5, 0.01234, 345678}; },
            {QStringLiteral("Свая №  3 -  5 (X = 5,13 | Y = 4,50)\n  осадка 12,34 мм\n  нагрузка 345,68 кН\n\n")}},
        ScriptedCase{"AltWithoutPile", Alt, [](TScriptedResults&) {}, {}},
        ScriptedCase{
            "AltShiftIsThePileText",
            Alt | Shift,
            [](TScriptedResults& r) {
                // With both a pile and a node scripted, Alt+Shift shows only the pile text.
                r.Pile = TScriptedPile{0, 0, 1, 2, 0.001, 1000};
                r.Node = TScriptedNode{0, 0, 7, 5, 5, 0.01};
            },
            {QStringLiteral("Свая №  0 -  1 (X = 1,00 | Y = 2,00)\n  осадка 1,00 мм\n  нагрузка 1,00 кН\n\n")}},
        ScriptedCase{
            "NodeOutsideEveryPlate",
            Ctrl | Alt,
            [](TScriptedResults& r) { r.Node = TScriptedNode{1, -1, 12, 30.5, 2, 0.0125}; },
            {QStringLiteral("\nУзел №  1 - 12 (X = 30,50 | Y = 2,00) - 0,013\n  плита -1 (площадь = NAN):\n\n")}},
        ScriptedCase{"ShiftOverANodeOutsideEveryPlate",
                     Shift,
                     [](TScriptedResults& r) { r.Node = TScriptedNode{1, -1, 12, 30.5, 2, 0.0125}; },
                     {}},
        ScriptedCase{"CtrlTableOfTwoPiles",
                     Ctrl,
                     TwoPiles,
                     {QStringLiteral("Данные о сваях плиты внесены в буфер обмена!")},
                     QStringLiteral("Сваи плиты № 0:\r\n"
                                    "   #\t  X, м\t  Y, м\t s, см\t F, кН\r\n"
                                    "   0\t  1,50\t  2,25\t  1,23\t456,79\r\n"
                                    "   1\t  8,00\t  7,13\t  2,00\t1500,00\r\n")},
        ScriptedCase{"CtrlTableWithoutSeriesPrintsNan",
                     Ctrl,
                     [](TScriptedResults& r) {
                         TwoPiles(r);
                         // Without a series for pile 1, its s and F columns print NAN,
                         // right-aligned to width 6.
                         r.PileSeries.erase({0, 1});
                     },
                     {QStringLiteral("Данные о сваях плиты внесены в буфер обмена!")},
                     QStringLiteral("Сваи плиты № 0:\r\n"
                                    "   #\t  X, м\t  Y, м\t s, см\t F, кН\r\n"
                                    "   0\t  1,50\t  2,25\t  1,23\t456,79\r\n"
                                    "   1\t  8,00\t  7,13\t   NAN\t   NAN\r\n")},
        ScriptedCase{"CtrlTableNeedsValidResults",
                     Ctrl,
                     [](TScriptedResults& r) {
                         TwoPiles(r);
                         // With invalid results the Ctrl table is neither shown nor copied, so the
                         // clipboard keeps "before".
                         r.Valid = false;
                     },
                     {}},
        ScriptedCase{"CtrlPlateWithoutPiles",
                     Ctrl,
                     [](TScriptedResults& r) { r.Plates = {MakeCounted<TScriptedPlateResult>()}; },
                     {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The Excel chord needs valid results.
TEST_F(ScriptedChordsTest, ExcelReportNeedsValidResults)
{
    // The third field is the node index, 3, which the valid run must make current.
    Results->Node = TScriptedNode{0, 0, 3, 5, 5, 0.01};
    Results->Valid = false;
    Apply(Shift | Ctrl | Alt, 5, 5);
    EXPECT_TRUE(Application->Jobs.empty());
    Results->Valid = true;
    Apply(Shift | Ctrl | Alt, 5, 5);
    EXPECT_EQ(Application->Jobs, std::vector<uint8_t>{2});
    EXPECT_EQ(Raft->Project->GetSettings()->GetDebug()->GetCurrNodeIndex(), 3);
}

} // namespace
