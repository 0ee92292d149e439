// Pile and jet-grouting fields in the calculation, through the project's
// own interfaces: the methods of both kinds of field on every plate type,
// the pile results (kinds, searches, the plates' pile series), the jet
// results, and the faults of a field named by the scheme check.
#include "Family/Interfaces/TaluvoCore/ResultKinds.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/TaluvoCore/Unit_Project.h"
#include "Tests/Family/TaluvoCore/CalculationTestModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr double Pressure = 200e3;
constexpr double Mouth = 100, Base = 98;
constexpr double Side = 20; // the raft is Side x Side
constexpr double PileLength = 12, PileD = 0.4, PileE = 30e9;

class PileCalculationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FProject = MakeCounted<TTaluvoProject>();
        FModel = std::make_unique<TCalculationTestModel>(FProject);
        AddGround();
        FPlate = FModel->AddPlate(0, 0, Side, Side, PlateBase(), Pressure);
        FProject->GetSettings()->GetMesh()->SetApproxCount(300);
    }

    virtual void AddGround()
    {
        FSand = FModel->AddSoil(20e6, 18e3);
        FSand->SetNu(0.3);
        FClay = FModel->AddSoil(12e6, 19e3);
        FClay->SetNu(0.35);
        FModel->AddBorehole(-20, -20, Mouth, {{FSand, 6}, {FClay, 34}});
    }
    virtual double PlateBase() const { return Base; }

    // A regular square field of 10 x 10 piles, 2 m apart, under the raft.
    TRef<IJetField> AddPileField()
    {
        TRef<IJetField> field = FProject->GetModel()->GetPileFields()->CreateRegularField();
        field->GetContour()->Assign(TCalculationTestModel::Rectangle(0, 0, Side, Side).get());
        TRef<IJetFieldRegular> regular = QueryRef<IJetFieldRegular>(field);
        regular->SetStep(2);
        regular->GetOrigin()->SetX(1);
        regular->GetOrigin()->SetY(1);
        field->SetDepth(PlateBase());
        field->SetLength(PileLength);
        field->GetJetSoil(0)->SetD(PileD);
        field->GetJetSoil(0)->SetE(PileE);
        return field;
    }

    // A regular jet-grouting field of 8 m columns, 0.6 m wide and of 300 MPa,
    // every 2.5 m under the whole plate.
    TRef<IJetField> AddJetField()
    {
        TRef<IJetField> field = FProject->GetModel()->GetJetFields()->CreateRegularField();
        field->GetContour()->Assign(TCalculationTestModel::Rectangle(0, 0, Side, Side).get());
        QueryRef<IJetFieldRegular>(field)->SetStep(2.5);
        field->SetDepth(Base);
        field->SetLength(8);
        for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
            field->GetJetSoil(i)->SetE(300e6);
            field->GetJetSoil(i)->SetD(0.6);
        }
        return field;
    }

    void Use(TPlateType type, TPileCalcMethod method)
    {
        FProject->GetSettings()->GetPlate()->SetPlateType(type);
        FProject->GetSettings()->GetModel()->SetPileCalcMethod(method);
    }

    TRef<IResults> Results() { return FProject->GetResults(); }
    std::string Report() { return Results()->GetInfo()->GetReportText().toStdString(); }
    double MaxPlateSettlement() { return Results()->GetInfo()->GetPlateSummary(0, -1)->GetSpMax(); }

    // The load the soil takes: the contact pressure over each node's share.
    double SoilForce()
    {
        TRef<IResultsArea> area = Results()->GetArea(0);
        TRef<IResultsMesh> mesh = area->GetMesh();
        std::vector<double> share(static_cast<size_t>(mesh->GetNodeCount()), 0.0);
        for (int32_t e = 0; e < mesh->GetElementCount(); ++e) {
            int32_t n[3];
            mesh->GetElement(e, n[0], n[1], n[2]);
            const TLPoint a = mesh->GetNode(n[0]), b = mesh->GetNode(n[1]), c = mesh->GetNode(n[2]);
            const double third = std::fabs((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y)) / 6;
            for (const int32_t k : n)
                share[static_cast<size_t>(k)] += third;
        }
        double force = 0;
        for (int32_t j = 0; j < mesh->GetNodeCount(); ++j)
            force += area->GetNodeValues(j).P * share[static_cast<size_t>(j)];
        return force;
    }

    // Whether the store has the node field of the kind (false: no data).
    bool HasNodeField(int32_t kind)
    {
        const TLPoint* points = nullptr;
        const double* values = nullptr;
        int32_t triangles = 0;
        return Results()->GetInfo()->GetIterations()->GetNodeField(-1, kind, points, values, triangles) &&
               triangles > 0;
    }

    // The node nearest the point.
    struct TNode
    {
        double X = NAN, Y = NAN;
        TResultsNodeValues Values;
        TRef<IResultsSoilNode> Soil;
    };
    TNode NodeAt(double px, double py)
    {
        int32_t area = -1, plate = -1, node = -1;
        TNode found;
        double value = NAN;
        EXPECT_TRUE(
            Results()->GetInfo()->FindNodeAtPoint(area, plate, px, py, node, found.Soil, found.X, found.Y, value));
        if (area >= 0)
            found.Values = Results()->GetArea(area)->GetNodeValues(node);
        return found;
    }

    std::vector<double> PileKind(int32_t kind, int32_t iteration = -1)
    {
        const TLPoint* points = nullptr;
        const double *diameters = nullptr, *sides = nullptr, *values = nullptr;
        int32_t count = 0;
        if (!Results()->GetInfo()->GetIterations()->GetPileField(iteration, kind, points, diameters, sides, values,
                                                                 count))
            return {};
        return {values, values + count};
    }

    TRef<TTaluvoProject> FProject;
    std::unique_ptr<TCalculationTestModel> FModel;
    TRef<ISoil> FSand, FClay;
    TRef<IPlate> FPlate;
};

// ------------------------------------------------------------ piles with the soil

class PiledRaftTest : public PileCalculationTest, public testing::WithParamInterface<TPlateType>
{
};

// The piles and the soil share the load; every pile result agrees with the
// others: the pile kinds, the pile search, the plate's pile series, the
// pile node's settlement split into punching and compression.
TEST_P(PiledRaftTest, PilesAndSoilShareTheLoadAndThePlateSettlesLess)
{
    Use(GetParam(), TPileCalcMethod::pcmPile);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Report();
    const double unpiled = MaxPlateSettlement();

    AddPileField();
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Report();
    EXPECT_EQ(Results()->GetStatus(), ResultsStatusCalculated) << Report();
    ASSERT_EQ(Results()->GetPileCount(), 100);
    EXPECT_LT(MaxPlateSettlement(), 0.8 * unpiled);

    const std::vector<double> forces = PileKind(PileResultKind::Force);
    const std::vector<double> settlements = PileKind(PileResultKind::Settlement);
    const std::vector<double> stiffness = PileKind(PileResultKind::Stiffness);
    ASSERT_EQ(forces.size(), 100u);
    const double load = Pressure * Side * Side;
    const double pileForce = std::accumulate(forces.begin(), forces.end(), 0.0);
    EXPECT_GT(pileForce, 0.3 * load) << "the piles take load";
    EXPECT_LT(pileForce, load) << "and the soil the rest";
    EXPECT_NEAR(pileForce + SoilForce(), load, 1e-6 * load) << "equilibrium";
    for (size_t i = 0; i < forces.size(); ++i) {
        EXPECT_GT(forces[i], 0);
        EXPECT_NEAR(forces[i], stiffness[i] * settlements[i], 1e-9 * forces[i]);
    }

    TRef<IPlateResult> plate = Results()->GetPlateResult(0);
    ASSERT_EQ(plate->GetPileCount(), 100);
    const TLPoint pile = plate->GetPile(37);
    double rowSettlement = NAN, rowForce = NAN;
    ASSERT_TRUE(Results()->GetInfo()->GetIterations()->GetPileSeries(0, 37, rowSettlement, rowForce));
    int32_t field = -1, index = -1;
    double x = NAN, y = NAN, settlement = NAN, force = NAN;
    ASSERT_TRUE(Results()->GetInfo()->FindPileAtPoint(pile.X + 0.1, pile.Y, field, index, x, y, settlement, force));
    EXPECT_EQ(field, 0);
    EXPECT_EQ(x, pile.X);
    EXPECT_EQ(settlement, rowSettlement);
    EXPECT_EQ(force, rowForce);
    EXPECT_FALSE(Results()->GetInfo()->FindPileAtPoint(pile.X + 1, pile.Y, field, index, x, y, settlement, force))
        << "between the piles";

    int32_t area = -1, plateIndex = -1, node = -1;
    TRef<IResultsSoilNode> soilNode;
    double value = NAN;
    ASSERT_TRUE(Results()->GetInfo()->FindNodeAtPoint(area, plateIndex, pile.X, pile.Y, node, soilNode, x, y, value));
    TRef<IPileSettlementNode> pileNode = QueryRef<IPileSettlementNode>(soilNode);
    ASSERT_TRUE(pileNode) << "a node in the pile field";
    EXPECT_GT(pileNode->GetPileCompressionSettlement(), 0);
    EXPECT_GT(pileNode->GetPunchingSettlement(), 0);
    const TLPoint* points = nullptr;
    const double* values = nullptr;
    int32_t triangles = 0;
    TRef<IResultsIterations> store = Results()->GetInfo()->GetIterations();
    EXPECT_TRUE(store->GetNodeField(-1, ResultKind::Sp, points, values, triangles));
    EXPECT_GT(triangles, 0);
    EXPECT_TRUE(store->GetNodeField(-1, ResultKind::Sc, points, values, triangles));
}

// The name of a case of plate type.
std::string PlateTypeName(const testing::TestParamInfo<TPlateType>& info)
{
    return info.param == TPlateType::ptRigid      ? std::string("Rigid")
           : info.param == TPlateType::ptFlexible ? std::string("Flexible")
                                                  : std::string("FiniteElement");
}

INSTANTIATE_TEST_SUITE_P(PlateTypes, PiledRaftTest,
                         testing::Values(TPlateType::ptRigid, TPlateType::ptFlexible, TPlateType::ptFiniteElement),
                         PlateTypeName);

// ------------------------------------------------------------ the four methods

struct TMethodCase
{
    const char* Name;
    TPileCalcMethod Method;
    const char* Refusal; // nullptr: calculated
    bool SettlesLess = true;
};

class PileMethodTest : public PileCalculationTest, public testing::WithParamInterface<TMethodCase>
{
};

TEST_P(PileMethodTest, GivesAResultOrANamedRefusal)
{
    Use(TPlateType::ptRigid, GetParam().Method);
    FModel->Calculate();
    const double unpiled = MaxPlateSettlement();
    AddPileField();
    FModel->Calculate();
    if (GetParam().Refusal) {
        EXPECT_FALSE(Results()->IsValid());
        EXPECT_TRUE(Results()->GetInfo()->GetReportText().contains(QString::fromUtf8(GetParam().Refusal))) << Report();
        return;
    }
    ASSERT_TRUE(Results()->IsValid()) << Report();
    EXPECT_GT(MaxPlateSettlement(), 0);
    if (GetParam().SettlesLess) {
        EXPECT_LT(MaxPlateSettlement(), unpiled);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Methods, PileMethodTest,
    testing::Values(TMethodCase{"EffectiveModulus", TPileCalcMethod::pcmMGSU, nullptr},
                    // The block's tips stand in the clay, softer than the sand under the raft.
                    TMethodCase{"ConditionalFoundation", TPileCalcMethod::pcmConditionalFoundation, nullptr, false},
                    // Floating piles alone, in a group, settle more here than the raft on the soil.
                    TMethodCase{"PilesAlone", TPileCalcMethod::pcmRigidStanding, nullptr, false},
                    TMethodCase{"PilesWithTheSoil", TPileCalcMethod::pcmPile, nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

// Piles alone carry the plate: no contact pressure, the pile forces are the load.
TEST_F(PileCalculationTest, PilesAloneCarryTheWholeLoad)
{
    Use(TPlateType::ptFiniteElement, TPileCalcMethod::pcmRigidStanding);
    AddPileField();
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Report();
    const std::vector<double> forces = PileKind(PileResultKind::Force);
    EXPECT_NEAR(std::accumulate(forces.begin(), forces.end(), 0.0), Pressure * Side * Side, 1e-6 * Pressure);
    EXPECT_EQ(SoilForce(), 0);
}

// On piles alone, a plate without piles is named: it would stand on nothing.
TEST_F(PileCalculationTest, PlateWithoutPilesOnPilesAloneIsNamed)
{
    Use(TPlateType::ptRigid, TPileCalcMethod::pcmRigidStanding);
    AddPileField();
    FModel->AddPlate(30, 0, 40, 10, Base, Pressure);
    FProject->GetCalculator()->PrepareScheme();
    EXPECT_EQ(Results()->GetSchemeCheck()->GetErrorCount(), 1) << Report();
    EXPECT_TRUE(Results()->GetInfo()->GetReportText().contains(QStringLiteral("Плита «Плита 2»: под плитой нет свай")))
        << Report();
}

// On piles alone a plate needs three piles not in one line: fewer, or a
// line of them, is refused by the scheme check before the calculation and
// names the plate; three in a triangle calculate.
struct TPilesAloneCase
{
    const char* Name;
    std::vector<std::pair<double, double>> Piles;
    bool Stands;
};

class PilesAloneTest : public PileCalculationTest, public testing::WithParamInterface<TPilesAloneCase>
{
};

TEST_P(PilesAloneTest, APlateNeedsThreePilesNotInOneLine)
{
    Use(TPlateType::ptRigid, TPileCalcMethod::pcmRigidStanding);
    TRef<IJetField> field = FProject->GetModel()->GetPileFields()->CreateIrregularField();
    field->GetContour()->Assign(TCalculationTestModel::Rectangle(0, 0, Side, Side).get());
    for (auto [x, y] : GetParam().Piles)
        QueryRef<IJetFieldIrregular>(field)->GetColumns()->AddNew(x, y);
    field->SetDepth(PlateBase());
    field->SetLength(PileLength);
    field->GetJetSoil(0)->SetD(PileD);
    field->GetJetSoil(0)->SetE(PileE);
    FProject->GetCalculator()->PrepareScheme();
    if (!GetParam().Stands) {
        EXPECT_EQ(Results()->GetSchemeCheck()->GetErrorCount(), 1) << Report();
        EXPECT_TRUE(Results()->GetInfo()->GetReportText().contains(
            QStringLiteral("Плита «Плита 1»: при модели «Свайный фундамент (БЕЗ УЧЕТА влияния грунта)» грунт "
                           "под плитой не работает, и плите нужны не менее трех свай, стоящих не на одной прямой.")))
            << Report();
        return;
    }
    EXPECT_EQ(Results()->GetSchemeCheck()->GetErrorCount(), 0) << Report();
    FModel->Calculate();
    EXPECT_TRUE(Results()->IsValid()) << Report();
}

INSTANTIATE_TEST_SUITE_P(Piles, PilesAloneTest,
                         testing::Values(TPilesAloneCase{"One", {{10, 10}}, false},
                                         TPilesAloneCase{"Two", {{5, 10}, {15, 10}}, false},
                                         TPilesAloneCase{"ThreeInOneLine", {{4, 4}, {10, 10}, {16, 16}}, false},
                                         TPilesAloneCase{"ThreeInATriangle", {{4, 4}, {16, 4}, {10, 16}}, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The effective modulus lowers the settlement only where the piles stand,
// and gives no pile results.
TEST_F(PileCalculationTest, EffectiveModulusStiffensTheSoilUnderTheField)
{
    Use(TPlateType::ptFlexible, TPileCalcMethod::pcmMGSU);
    FModel->Calculate();
    const auto settlementAt = [&](double px, double py) {
        int32_t area = -1, plate = -1, node = -1;
        TRef<IResultsSoilNode> soilNode;
        double x = NAN, y = NAN, value = NAN;
        EXPECT_TRUE(Results()->GetInfo()->FindNodeAtPoint(area, plate, px, py, node, soilNode, x, y, value));
        return value;
    };
    const double before = settlementAt(5, 5), beside = settlementAt(15, 15);
    TRef<IJetField> field = AddPileField();
    field->GetContour()->Assign(TCalculationTestModel::Rectangle(0, 0, 10, 10).get());
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Report();
    EXPECT_LT(settlementAt(5, 5), 0.9 * before);
    EXPECT_GT(settlementAt(5, 5), 0) << "the reinforced soil is no stiff soil that ends the compressible depth";
    EXPECT_EQ(settlementAt(15, 15), beside) << "the field acts under itself";
    EXPECT_EQ(Results()->GetPileCount(), 0);
}

// The simplified rule's minimum gives every pile of the field one stiffness.
TEST_F(PileCalculationTest, SimplifiedMinimumGivesOneStiffnessAndIterationsAreRefused)
{
    Use(TPlateType::ptRigid, TPileCalcMethod::pcmPile);
    AddPileField();
    FProject->GetSettings()->GetCalc()->SetPileStiffnessMethod(TPileStiffnessMethod::psmSimple_Min);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Report();
    const std::vector<double> stiffness = PileKind(PileResultKind::Stiffness);
    ASSERT_EQ(stiffness.size(), 100u);
    for (const double k : stiffness)
        EXPECT_EQ(k, stiffness[0]);

    FProject->GetSettings()->GetCalc()->SetPileStiffnessMethod(TPileStiffnessMethod::psmIter);
    FModel->Calculate();
    EXPECT_FALSE(Results()->IsValid());
    EXPECT_TRUE(Results()->GetInfo()->GetReportText().contains(QStringLiteral("«Итерации»"))) << Report();
}

// With "Сохранять итерации" each iteration keeps its pile values and the
// node values its piles give: the first iteration's differ from the last's,
// the last is the results' own, an index out of range has no data.
TEST_F(PileCalculationTest, SavedIterationsKeepThePileValues)
{
    Use(TPlateType::ptRigid, TPileCalcMethod::pcmPile);
    AddPileField();
    FProject->GetSettings()->GetDebug()->SetIsSaveIterations(true);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Report();
    TRef<IResultsIterations> store = Results()->GetInfo()->GetIterations();
    const int32_t count = store->GetIterationCount();
    ASSERT_GE(count, 3) << Report();
    for (const int32_t kind : {PileResultKind::Force, PileResultKind::Settlement}) {
        EXPECT_EQ(PileKind(kind, 0).size(), 100u) << kind;
        EXPECT_EQ(PileKind(kind, count - 1), PileKind(kind)) << kind;
        EXPECT_NE(PileKind(kind, 0), PileKind(kind)) << kind;
    }
    const auto nodeKind = [&](int32_t iteration) {
        const TLPoint* points = nullptr;
        const double* values = nullptr;
        int32_t triangles = 0;
        return store->GetNodeField(iteration, ResultKind::Sp, points, values, triangles)
                   ? std::vector<double>(values, values + 3 * triangles)
                   : std::vector<double>{};
    };
    EXPECT_FALSE(nodeKind(0).empty());
    EXPECT_NE(nodeKind(0), nodeKind(-1));

    const TLPoint* points = nullptr;
    const double *diameters = nullptr, *sides = nullptr, *values = nullptr;
    int32_t piles = -1;
    EXPECT_FALSE(store->GetPileField(count, PileResultKind::Force, points, diameters, sides, values, piles));
    EXPECT_EQ(values, nullptr);
    EXPECT_EQ(piles, 0);
}

// ------------------------------------------------------------ faults

struct TFaultCase
{
    const char* Name;
    std::function<void(IJetField&)> Change;
    const char* Expected;
};

class PileFaultTest : public PileCalculationTest, public testing::WithParamInterface<TFaultCase>
{
};

TEST_P(PileFaultTest, NamesTheFieldAndTheValue)
{
    Use(TPlateType::ptRigid, TPileCalcMethod::pcmPile);
    TRef<IJetField> field = AddPileField();
    GetParam().Change(*field);
    FProject->GetCalculator()->PrepareScheme();
    EXPECT_GE(Results()->GetSchemeCheck()->GetErrorCount(), 1);
    const QString report = Results()->GetInfo()->GetReportText();
    EXPECT_TRUE(report.contains(QStringLiteral("Поле свай «%1»").arg(field->GetShortCaption()))) << Report();
    EXPECT_TRUE(report.contains(QString::fromUtf8(GetParam().Expected))) << Report();
    FProject->GetCalculator()->Execute();
    EXPECT_FALSE(Results()->IsValid());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PileFaultTest,
    testing::Values(
        TFaultCase{"TipBelowTheLastLayer", [](IJetField& f) { f.SetLength(40); },
                   "на отметке 58.00 м ниже последнего слоя грунта скважин (отметка 60.00 м)"},
        TFaultCase{"ZeroLength", [](IJetField& f) { f.SetLength(0); }, "(0.00 м)"},
        TFaultCase{"NegativeLength", [](IJetField& f) { f.SetLength(-3); }, "(-3.00 м)"},
        TFaultCase{"ZeroDiameter", [](IJetField& f) { f.GetJetSoil(0)->SetD(0); },
                   "диаметр сечения колонн задан некорректно (0 мм)"},
        TFaultCase{"NoDiameter", [](IJetField& f) { f.GetJetSoil(0)->SetD(NAN); }, "диаметр сечения колонн не задан."},
        TFaultCase{"NegativeModulus", [](IJetField& f) { f.GetJetSoil(0)->SetE(-2e10); },
                   "модуль упругости колонн задан некорректно (-20000.00 МПа)."},
        TFaultCase{"NoModulus", [](IJetField& f) { f.GetJetSoil(0)->SetE(NAN); }, "модуль упругости колонн не задан."},
        TFaultCase{"NoPoissonRatio", [](IJetField& f) { f.GetJetSoil(0)->GetSoil()->SetNu(NAN); },
                   "коэффициент Пуассона"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ------------------------------------------------------------ jet grouting

// A jet field under a flexible plate by the effective modulus: less
// settlement under the field, the stresses in the columns and between them
// shared in the ratio of their moduli, the field's triangulation.
TEST_F(PileCalculationTest, JetFieldByEffectiveModulus)
{
    FProject->GetSettings()->GetPlate()->SetPlateType(TPlateType::ptFlexible);
    FModel->Calculate();
    const auto centre = [&] {
        int32_t area = -1, plate = -1, node = -1;
        TRef<IResultsSoilNode> soilNode;
        double x = NAN, y = NAN, value = NAN;
        EXPECT_TRUE(Results()->GetInfo()->FindNodeAtPoint(area, plate, 10, 10, node, soilNode, x, y, value));
        return value;
    };
    const double before = centre();
    TRef<IJetField> field = FProject->GetModel()->GetJetFields()->CreateRegularField();
    field->GetContour()->Assign(TCalculationTestModel::Rectangle(0, 0, Side, Side).get());
    QueryRef<IJetFieldRegular>(field)->SetStep(1.5);
    field->SetDepth(Base);
    field->SetLength(8);
    for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
        field->GetJetSoil(i)->SetE(300e6);
        field->GetJetSoil(i)->SetD(0.6);
    }
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Report();
    EXPECT_LT(centre(), 0.8 * before);

    const TLPoint* points = nullptr;
    const double *columns = nullptr, *soil = nullptr;
    int32_t columnTriangles = 0, soilTriangles = 0;
    TRef<IResultsIterations> store = Results()->GetInfo()->GetIterations();
    ASSERT_TRUE(store->GetNodeField(-1, ResultKind::JetStress, points, columns, columnTriangles));
    ASSERT_TRUE(store->GetNodeField(-1, ResultKind::SoilBetweenJets, points, soil, soilTriangles));
    ASSERT_EQ(columnTriangles, soilTriangles);
    EXPECT_EQ(columnTriangles, Results()->GetArea(0)->GetMesh()->GetElementCount()) << "the field covers the plate";
    // Compressed alike, in the ratio of the moduli; their mean over a
    // column's cell, m sigma_col + (1 - m) sigma_soil, is the stress there,
    // the pressure under the middle of the plate, less towards its edges.
    const double m = field->CalcK(0, 0) * field->CalcEffectiveE(0, 0) / 300e6;
    double largest = 0;
    for (int32_t k = 0; k < 3 * columnTriangles; ++k) {
        EXPECT_NEAR(columns[k] / soil[k], 300e6 / 20e6, 1e-9);
        EXPECT_GT(columns[k], Pressure);
        largest = std::max(largest, m * columns[k] + (1 - m) * soil[k]);
    }
    EXPECT_NEAR(largest, Pressure, 0.01 * Pressure);

    ASSERT_EQ(Results()->GetJetFieldResultCount(), 1);
    TRef<ITriangulation> triangulation = Results()->GetJetFieldResult(0)->GetTriangulation();
    EXPECT_EQ(triangulation->GetPointCount(), field->GetColumnCount());
    EXPECT_GT(triangulation->GetTriangleCount(), field->GetColumnCount());
}

// Jet columns taken as piles carry load as piles do.
TEST_F(PileCalculationTest, JetColumnsAsPiles)
{
    FProject->GetSettings()->GetPlate()->SetPlateType(TPlateType::ptRigid);
    FProject->GetSettings()->GetModel()->SetJetCalcMethod(TJetCalcMethod::jcmPile);
    TRef<IJetField> field = AddJetField();
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Report();
    EXPECT_EQ(Results()->GetPileCount(), field->GetColumnCount());
    const TLPoint* points = nullptr;
    const double* values = nullptr;
    int32_t triangles = 0;
    EXPECT_TRUE(
        Results()->GetInfo()->GetIterations()->GetNodeField(-1, ResultKind::JetStress, points, values, triangles));
}

// ------------------------------------------------------------ conditional foundation

// A soft clay down to below the pile tips, over a dense sand.
class ConditionalFoundationTest : public PileCalculationTest, public testing::WithParamInterface<TPlateType>
{
protected:
    void AddGround() override
    {
        TRef<ISoil> soft = FModel->AddSoil(8e6, 18e3);
        soft->SetNu(0.35);
        TRef<ISoil> dense = FModel->AddSoil(60e6, 20e3);
        dense->SetNu(0.3);
        FModel->AddBorehole(-20, -20, Mouth, {{soft, 15}, {dense, 45}});
    }
};

// The raft stands on the block of its piles down to the dense sand: it
// settles less than on the clay, by the summation under the tips plus the
// shortening of the shafts; the columns carry the load without springs.
TEST_P(ConditionalFoundationTest, SettlesLessWhenTheTipsStandOnStifferSoil)
{
    Use(GetParam(), TPileCalcMethod::pcmConditionalFoundation);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Report();
    const double unpiled = MaxPlateSettlement();

    AddPileField();
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Report();
    EXPECT_EQ(Results()->GetStatus(), ResultsStatusCalculated) << Report();
    EXPECT_LT(MaxPlateSettlement(), 0.5 * unpiled);
    EXPECT_GT(MaxPlateSettlement(), 0);
    const double load = Pressure * Side * Side;
    EXPECT_NEAR(SoilForce(), load, 1e-6 * load) << "the contact pressures carry the load";

    EXPECT_TRUE(HasNodeField(ResultKind::Sef));
    EXPECT_TRUE(HasNodeField(ResultKind::Sc));
    EXPECT_FALSE(HasNodeField(ResultKind::Sp)) << "the punching is inside the summation under the tips";
    ASSERT_EQ(Results()->GetPileCount(), 100);
    EXPECT_TRUE(PileKind(PileResultKind::Stiffness).empty()) << "the columns are no springs";
    const std::vector<double> forces = PileKind(PileResultKind::Force);
    ASSERT_EQ(forces.size(), 100u);
    if (GetParam() == TPlateType::ptFlexible) {
        EXPECT_NEAR(std::accumulate(forces.begin(), forces.end(), 0.0), load, 1e-6 * load)
            << "a uniform pressure over the field, a cell of it per column";
    }

    // The plate over a column settles with the soil under the tips and the
    // shortening of the column under it.
    TRef<IPlateResult> plate = Results()->GetPlateResult(0);
    const TLPoint pile = plate->GetPile(44);
    const TNode node = NodeAt(pile.X, pile.Y);
    TRef<IPileSettlementNode> pileNode = QueryRef<IPileSettlementNode>(node.Soil);
    ASSERT_TRUE(pileNode) << "a node over the block";
    const double compression = pileNode->GetPileCompressionSettlement();
    EXPECT_NEAR(compression, node.Values.P * 4 * PileLength / (PileE * std::numbers::pi * PileD * PileD / 4), 1e-9);
    EXPECT_TRUE(std::isnan(pileNode->GetPunchingSettlement()));
    EXPECT_EQ(pileNode->GetFoundationSettlement(), node.Values.S);
    EXPECT_NEAR(node.Values.Sp, node.Values.S + compression, 2e-4) << "within the convergence tolerance";
    EXPECT_GT(node.Values.Hc, 0);
}

INSTANTIATE_TEST_SUITE_P(PlateTypes, ConditionalFoundationTest,
                         testing::Values(TPlateType::ptFlexible, TPlateType::ptRigid, TPlateType::ptFiniteElement),
                         PlateTypeName);

// The settlement of a flexible raft on the block of a field that covers
// it, against the summation of SNiP 2.02.01-83 done here by hand: one soil,
// the Boussinesq stress of the raft's pressure spread uniformly at the tip
// plane, less the relief of the soil dug out to the raft's base (its
// sigma_zg at the base spread over the raft, at the base or at the tips),
// down to where it falls to 0.2 sigma_zg.
struct TBlockCase
{
    const char* Name;
    double Depth;              // of the raft's base below the surface
    bool IsReliefAtExcavation; // IsFixSzgammaForCF
};

class ConditionalFoundationSummationTest : public PileCalculationTest, public testing::WithParamInterface<TBlockCase>
{
protected:
    static constexpr double E = 20e6, Gamma = 18e3;

    void AddGround() override
    {
        TRef<ISoil> soil = FModel->AddSoil(E, Gamma);
        soil->SetNu(0.3);
        FModel->AddBorehole(-20, -20, Mouth, {{soil, 80}});
    }
    double PlateBase() const override { return Mouth - GetParam().Depth; }

    // sigma_z / q under the point (x, y), inside the rectangle [0, a] x [0, b]
    // loaded by q, at depth z: four rectangles meeting at the point.
    static double Influence(double x, double y, double a, double b, double z)
    {
        const auto corner = [z](double l, double w) {
            if (z <= 0)
                return 0.25;
            const double r = std::sqrt(l * l + w * w + z * z);
            return (std::atan(l * w / (z * r)) + l * w * z / r * (1 / (l * l + z * z) + 1 / (w * w + z * z))) /
                   (2 * std::numbers::pi);
        };
        return corner(x, y) + corner(a - x, y) + corner(x, b - y) + corner(a - x, b - y);
    }
};

TEST_P(ConditionalFoundationSummationTest, EqualsTheSummationAtTheTipLevel)
{
    const TBlockCase& c = GetParam();
    TRef<ISettings> settings = FProject->GetSettings();
    settings->GetSoil()->SetLayerwiseSummationMethod(TLayerwiseSummationMethod::lsmSNiP_2_02_01_83);
    settings->GetSoil()->GetLayerParams()->SetDh(0.1);
    settings->GetSoil()->SetIsFixSzgammaForCF(c.IsReliefAtExcavation);
    Use(TPlateType::ptFlexible, TPileCalcMethod::pcmConditionalFoundation);
    AddPileField();
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Report();
    const TNode node = NodeAt(Side / 2, Side / 2);

    const double szg0 = Gamma * c.Depth;
    const double reliefShift = c.IsReliefAtExcavation ? PileLength : 0;
    const auto szp = [&](double z) {
        const double load = Pressure * Influence(node.X, node.Y, Side, Side, z);
        return std::max(load - szg0 * Influence(node.X, node.Y, Side, Side, z + reliefShift), 0.0);
    };
    const auto szg = [&](double z) { return Gamma * (c.Depth + PileLength + z); };
    constexpr double h = 0.002;
    double settlement = 0, hc = 0;
    for (double z = 0;; z += h) {
        const double top = szp(z) - 0.2 * szg(z), bottom = szp(z + h) - 0.2 * szg(z + h);
        const double step = bottom > 0 ? h : h * top / (top - bottom);
        settlement += (szp(z) + szp(z + step)) / 2 * step;
        if (bottom <= 0) {
            hc = z + step;
            break;
        }
    }
    settlement *= 0.8 / E;

    EXPECT_NEAR(node.Values.Hc, hc, 0.01 * hc);
    EXPECT_NEAR(node.Values.S, settlement, 0.005 * settlement);
    const double compression = Pressure * 4 * PileLength / (PileE * std::numbers::pi * PileD * PileD / 4);
    EXPECT_NEAR(node.Values.Sp, settlement + compression, 0.01 * settlement);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConditionalFoundationSummationTest,
                         testing::Values(TBlockCase{"BaseAtTheSurface", 0, true},
                                         TBlockCase{"ReliefAtTheExcavation", 3, true},
                                         TBlockCase{"ReliefAtTheTips", 3, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Jet columns taken as a conditional foundation give their field's block.
TEST_F(PileCalculationTest, JetFieldAsConditionalFoundation)
{
    FProject->GetSettings()->GetPlate()->SetPlateType(TPlateType::ptFlexible);
    FProject->GetSettings()->GetModel()->SetJetCalcMethod(TJetCalcMethod::jcmConditionalFoundation);
    TRef<IJetField> field = AddJetField();
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Report();
    EXPECT_EQ(Results()->GetPileCount(), field->GetColumnCount());
    EXPECT_TRUE(HasNodeField(ResultKind::Sc));
    EXPECT_FALSE(HasNodeField(ResultKind::JetStress)) << "the block has no stresses of its columns";
    const TNode centre = NodeAt(Side / 2, Side / 2);
    EXPECT_GT(centre.Values.S, 0);
    EXPECT_GT(centre.Values.Sp, centre.Values.S) << "the columns shorten";
}

// A field whose contour holds no node of the plate: its column's node
// stands on the block.
TEST_F(PileCalculationTest, ConditionalFoundationBetweenTheNodesStandsOnTheColumnsNode)
{
    Use(TPlateType::ptFlexible, TPileCalcMethod::pcmConditionalFoundation);
    TRef<IJetField> field = AddPileField();
    QueryRef<IJetFieldRegular>(field)->GetOrigin()->SetX(9.37);
    QueryRef<IJetFieldRegular>(field)->GetOrigin()->SetY(10.61);
    field->GetContour()->Assign(TCalculationTestModel::Rectangle(9.27, 10.51, 9.47, 10.71).get());
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Report();
    ASSERT_EQ(Results()->GetPileCount(), 1);
    const TNode node = NodeAt(9.37, 10.61);
    EXPECT_FALSE(node.X > 9.27 && node.X < 9.47 && node.Y > 10.51 && node.Y < 10.71) << "no node in the contour";
    TRef<IPileSettlementNode> pileNode = QueryRef<IPileSettlementNode>(node.Soil);
    ASSERT_TRUE(pileNode);
    EXPECT_GT(pileNode->GetPileCompressionSettlement(), 0);
    EXPECT_NEAR(node.Values.Sp, node.Values.S + pileNode->GetPileCompressionSettlement(), 2e-4);
}

// A block needs its tips below the plate's base.
TEST_F(PileCalculationTest, ConditionalFoundationWithTipsAboveTheBaseIsNamed)
{
    Use(TPlateType::ptFlexible, TPileCalcMethod::pcmConditionalFoundation);
    TRef<IJetField> field = AddPileField();
    field->SetDepth(Mouth);
    field->SetLength(1);
    FProject->GetCalculator()->PrepareScheme();
    EXPECT_GE(Results()->GetSchemeCheck()->GetErrorCount(), 1);
    EXPECT_TRUE(Results()->GetInfo()->GetReportText().contains(
        QStringLiteral("Поле свай «%1»: острия колонн (отметка 99.00 м) не ниже подошвы плиты «Плита 1»")
            .arg(field->GetShortCaption())))
        << Report();
}

// ------------------------------------------------------------ mesh

// With "Новые узлы для свай" every pile stands on a node of its own: the
// mesh has one at each, and the piles carry the share of the load they
// carry from their nearest nodes (within what the finer mesh under them
// changes: a few per cent).
TEST_F(PileCalculationTest, NewNodesForPilesPutANodeUnderEveryPile)
{
    Use(TPlateType::ptRigid, TPileCalcMethod::pcmPile);
    AddPileField();
    const auto pilesOnNodes = [&] {
        TRef<IResultsMesh> mesh = Results()->GetArea(0)->GetMesh();
        TRef<IPlateResult> plate = Results()->GetPlateResult(0);
        int32_t count = 0;
        for (int32_t k = 0; k < plate->GetPileCount(); ++k) {
            const TLPoint pile = plate->GetPile(k);
            for (int32_t j = 0; j < mesh->GetNodeCount(); ++j)
                if (std::hypot(mesh->GetNode(j).X - pile.X, mesh->GetNode(j).Y - pile.Y) < 1e-9) {
                    ++count;
                    break;
                }
        }
        return count;
    };
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Report();
    EXPECT_LT(pilesOnNodes(), 100) << "the mesh alone misses some piles";
    const std::vector<double> nearest = PileKind(PileResultKind::Force);
    const double nearestShare = std::accumulate(nearest.begin(), nearest.end(), 0.0);

    FProject->GetSettings()->GetMesh()->SetIsNewNodesForPiles(true);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Report();
    ASSERT_EQ(Results()->GetPlateResult(0)->GetPileCount(), 100);
    EXPECT_EQ(pilesOnNodes(), 100);
    const std::vector<double> own = PileKind(PileResultKind::Force);
    EXPECT_NEAR(std::accumulate(own.begin(), own.end(), 0.0), nearestShare, 0.05 * nearestShare);
}

} // namespace
