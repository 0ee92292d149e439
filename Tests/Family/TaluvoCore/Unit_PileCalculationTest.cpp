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
        FSand = FModel->AddSoil(20e6, 18e3);
        FSand->SetNu(0.3);
        FClay = FModel->AddSoil(12e6, 19e3);
        FClay->SetNu(0.35);
        FModel->AddBorehole(-20, -20, Mouth, {{FSand, 6}, {FClay, 34}});
        FPlate = FModel->AddPlate(0, 0, Side, Side, Base, Pressure);
        FProject->GetSettings()->GetMesh()->SetApproxCount(300);
    }

    // A regular square field of 10 x 10 piles, 2 m apart, under the raft.
    TRef<IJetField> AddPileField()
    {
        TRef<IJetField> field = FProject->GetModel()->GetPileFields()->CreateRegularField();
        field->GetContour()->Assign(TCalculationTestModel::Rectangle(0, 0, Side, Side).get());
        TRef<IJetFieldRegular> regular = QueryRef<IJetFieldRegular>(field);
        regular->SetStep(2);
        regular->GetOrigin()->SetX(1);
        regular->GetOrigin()->SetY(1);
        field->SetDepth(Base);
        field->SetLength(PileLength);
        field->GetJetSoil(0)->SetD(PileD);
        field->GetJetSoil(0)->SetE(PileE);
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

INSTANTIATE_TEST_SUITE_P(PlateTypes, PiledRaftTest,
                         testing::Values(TPlateType::ptRigid, TPlateType::ptFlexible, TPlateType::ptFiniteElement),
                         [](const auto& info) {
                             return info.param == TPlateType::ptRigid      ? std::string("Rigid")
                                    : info.param == TPlateType::ptFlexible ? std::string("Flexible")
                                                                           : std::string("FiniteElement");
                         });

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
                    TMethodCase{"ConditionalFoundation", TPileCalcMethod::pcmConditionalFoundation,
                                "Модель учета свай «Условный фундамент» в этой версии расчета не поддерживается"},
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
    testing::Values(TFaultCase{"TipBelowTheLastLayer", [](IJetField& f) { f.SetLength(40); },
                               "на отметке 58.00 м ниже последнего слоя грунта скважин (отметка 60.00 м)"},
                    TFaultCase{"ZeroLength", [](IJetField& f) { f.SetLength(0); }, "(0.00 м)"},
                    TFaultCase{"NegativeLength", [](IJetField& f) { f.SetLength(-3); }, "(-3.00 м)"},
                    TFaultCase{"ZeroDiameter", [](IJetField& f) { f.GetJetSoil(0)->SetD(0); }, "диаметр сечения колонн задан некорректно (0 мм)"},
                    TFaultCase{"NoPoissonRatio",
                               [](IJetField& f) { f.GetJetSoil(0)->GetSoil()->SetNu(NAN); },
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
    TRef<IJetField> field = FProject->GetModel()->GetJetFields()->CreateRegularField();
    field->GetContour()->Assign(TCalculationTestModel::Rectangle(0, 0, Side, Side).get());
    QueryRef<IJetFieldRegular>(field)->SetStep(2.5);
    field->SetDepth(Base);
    field->SetLength(8);
    for (int32_t i = 0; i < field->GetJetSoilCount(); ++i) {
        field->GetJetSoil(i)->SetE(300e6);
        field->GetJetSoil(i)->SetD(0.6);
    }
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Report();
    EXPECT_EQ(Results()->GetPileCount(), field->GetColumnCount());
    const TLPoint* points = nullptr;
    const double* values = nullptr;
    int32_t triangles = 0;
    EXPECT_TRUE(Results()->GetInfo()->GetIterations()->GetNodeField(-1, ResultKind::JetStress, points, values,
                                                                     triangles));
}

} // namespace
