// The settlement calculation of flexible plates through the project's own
// interfaces: scheme check, job, results, searches, summaries, stress
// calculator, and the results' life across changes of the model.
#include "Family/Interfaces/TaluvoCore/ModelTools.h"
#include "Family/Interfaces/TaluvoCore/ResultKinds.h"
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/TaluvoCore/Unit_CalcScheme.h"
#include "Family/TaluvoCore/Unit_Project.h"
#include "Family/TaluvoCore/Unit_SoilModel.h"
#include "Tests/Family/TaluvoCore/CalculationTestModel.h"
#include "Tests/Family/TaluvoCore/CoreTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <thread>

namespace {

constexpr double Pressure = 250e3;
constexpr double Mouth = 100, Base = 98; // the plate is based 2 m deep
constexpr double SandE = 20e6, ClayE = 10e6, SandGamma = 18e3, ClayGamma = 19e3, SandBottom = 4;

// ------------------------------------------------------------ hand calculation

// The stress under the corner of a uniformly loaded B x L rectangle at
// depth z, per unit pressure (Holl's form of Steinbrenner's solution).
double Corner(double b, double l, double z)
{
    const double r = std::sqrt(b * b + l * l + z * z);
    return (std::atan(b * l / (z * r)) + b * l * z / r * (1 / (b * b + z * z) + 1 / (l * l + z * z))) /
           (2 * std::numbers::pi);
}

// The influence of the rectangle [x0, x1] x [y0, y1] at (x, y), depth z:
// the corner points rule.
double Influence(double x0, double y0, double x1, double y1, double x, double y, double z)
{
    const auto f = [&](double dx, double dy) {
        return (dx < 0 ? -1 : 1) * (dy < 0 ? -1 : 1) * Corner(std::fabs(dx), std::fabs(dy), z);
    };
    return f(x1 - x, y1 - y) - f(x0 - x, y1 - y) - f(x1 - x, y0 - y) + f(x0 - x, y0 - y);
}

// Effective overburden at a depth below the mouth (no groundwater).
double Szg(double depth)
{
    return SandGamma * std::min(depth, SandBottom) + ClayGamma * std::max(depth - SandBottom, 0.0);
}

// Settlement under (x, y) of the 10 x 10 m plate on [0, 10]^2 after the
// codes' layer-wise summation, integrated finely: SP 22 with the full
// pressure, the relief sigma_zgamma = sigma_zg0 alpha, Ee = 5 E, Hc at
// sigma_zp = 0.5 sigma_zg but at least b / 2 = 5 m; SNiP with p0 = p -
// sigma_zg0 and Hc at sigma_zp = 0.2 sigma_zg.
double HandSettlement(bool isSp22, double x, double y)
{
    const double d = Mouth - Base, szg0 = Szg(d), dz = 1e-3;
    const auto alpha = [&](double z) { return Influence(0, 0, 10, 10, x, y, z); };
    const auto szp = [&](double z) { return (isSp22 ? Pressure : Pressure - szg0) * alpha(z); };
    const double k = isSp22 ? 0.5 : 0.2;
    double hc = dz;
    while (szp(hc) > k * Szg(d + hc))
        hc += dz;
    const double f1 = szp(hc - dz) - k * Szg(d + hc - dz), f2 = szp(hc) - k * Szg(d + hc);
    hc -= dz * f2 / (f2 - f1);
    if (isSp22)
        hc = std::max(hc, 5.0);
    double s = 0;
    const int32_t steps = static_cast<int32_t>(std::ceil(hc / dz));
    for (int32_t i = 0; i < steps; ++i) {
        const double z = (i + 0.5) * hc / steps, e = d + z < SandBottom ? SandE : ClayE;
        const double load = szp(z), relief = szg0 * alpha(z);
        s += isSp22 ? (std::max(load - relief, 0.0) / e + std::min(load, relief) / (5 * e)) : load / e;
    }
    return 0.8 * s * hc / steps;
}

// ------------------------------------------------------------ fixture

class CalculationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FProject = MakeCounted<TTaluvoProject>();
        FModel = std::make_unique<TCalculationTestModel>(FProject);
        FSand = FModel->AddSoil(SandE, SandGamma);
        FClay = FModel->AddSoil(ClayE, ClayGamma);
    }

    // The raft of the hand calculation on one borehole.
    void BuildRaft()
    {
        FModel->AddBorehole(-20, -20, Mouth, {{FSand, SandBottom}, {FClay, 30}});
        FPlate = FModel->AddPlate(0, 0, 10, 10, Base, Pressure);
    }

    TRef<IResults> Results() { return FProject->GetResults(); }

    struct TFound
    {
        int32_t Area = -1, Plate = -1, Node = -1;
        TRef<IResultsSoilNode> SoilNode;
        double X = NAN, Y = NAN, Value = NAN;
    };
    TFound FindNode(double x, double y)
    {
        TFound f;
        EXPECT_TRUE(
            Results()->GetInfo()->FindNodeAtPoint(f.Area, f.Plate, x, y, f.Node, f.SoilNode, f.X, f.Y, f.Value));
        return f;
    }

    TRef<TTaluvoProject> FProject;
    std::unique_ptr<TCalculationTestModel> FModel;
    TRef<ISoil> FSand, FClay;
    TRef<IPlate> FPlate;
};

// ------------------------------------------------------------ settlement

class HandCalculationTest : public CalculationTest, public testing::WithParamInterface<TLayerwiseSummationMethod>
{
};

// The centre node against the hand calculation, and every node's layer
// table summing to its settlement.
TEST_P(HandCalculationTest, CentreSettlementMatchesTheCodesSummation)
{
    const bool isSp22 = GetParam() == TLayerwiseSummationMethod::lsmSP_22_13330_2011;
    FProject->GetSettings()->GetSoil()->SetLayerwiseSummationMethod(GetParam());
    BuildRaft();
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Results()->GetInfo()->GetReportText().toStdString();
    EXPECT_EQ(Results()->GetStatus(), ResultsStatusCalculated);

    const TFound centre = FindNode(5, 5);
    ASSERT_LT(std::hypot(centre.X - 5, centre.Y - 5), 1.0);
    const double expected = HandSettlement(isSp22, centre.X, centre.Y);
    TRef<ILayerwiseSummationNode> node = QueryRef<ILayerwiseSummationNode>(centre.SoilNode);
    ASSERT_TRUE(node);
    EXPECT_NEAR(node->GetSettlement(), expected, 0.01 * expected);
    EXPECT_EQ(node->GetHcData()->GetHcCondition() & HcConditionMask,
              static_cast<int32_t>(THcCondition::hccMainCondition));

    TRef<IResultsSoilNodeList> nodes = Results()->GetArea(0)->GetSoilNodes();
    for (int32_t j = 0; j < nodes->GetCount(); ++j) {
        TRef<ILayerwiseSummationNode> n = QueryRef<ILayerwiseSummationNode>(nodes->GetItem(j));
        double sum = 0;
        for (int32_t i = 0; i < n->GetLayerCount(); ++i)
            sum += n->GetLayer(i)->GetLayerSettlement();
        ASSERT_GT(n->GetLayerCount(), 0);
        EXPECT_NEAR(sum, n->GetSettlement(), 1e-12);
        EXPECT_DOUBLE_EQ(n->GetLayer(n->GetLayerCount() - 1)->GetSettlementSum(), n->GetSettlement());
        EXPECT_DOUBLE_EQ(n->GetLayer(0)->GetZTop(), Mouth - Base) << "depths below the mouth; the first at the base";
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, HandCalculationTest,
                         testing::Values(TLayerwiseSummationMethod::lsmSNiP_2_02_01_83,
                                         TLayerwiseSummationMethod::lsmSP_22_13330_2011),
                         [](const auto& info) {
                             return info.param == TLayerwiseSummationMethod::lsmSNiP_2_02_01_83 ? "SNiP" : "SP22";
                         });

// The settlement field: one value per node in metres, the node found at
// the centre giving the same value, the plate summary agreeing.
TEST_F(CalculationTest, SettlementFieldSearchesAndSummaryAgree)
{
    BuildRaft();
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid());
    ASSERT_EQ(Results()->GetAreaCount(), 1);
    TRef<IResultsArea> area = Results()->GetArea(0);
    TRef<IResultsMesh> mesh = area->GetMesh();
    TRef<IResultsSoilNodeList> soilNodes = area->GetSoilNodes();
    ASSERT_EQ(soilNodes->GetCount(), mesh->GetNodeCount());
    ASSERT_EQ(area->GetNodes()->GetCount(), mesh->GetNodeCount());

    const TLPoint* points = nullptr;
    const double* values = nullptr;
    int32_t triangles = 0;
    TRef<IResultsIterations> store = Results()->GetInfo()->GetIterations();
    ASSERT_TRUE(store->GetNodeField(-1, 2, points, values, triangles));
    ASSERT_EQ(triangles, mesh->GetElementCount());
    double fieldMin = INFINITY, fieldMax = -INFINITY;
    for (int32_t t = 0; t < triangles; ++t) {
        int32_t n[3];
        mesh->GetElement(t, n[0], n[1], n[2]);
        for (int32_t k = 0; k < 3; ++k) {
            const double s = QueryRef<ILayerwiseSummationNode>(soilNodes->GetItem(n[k]))->GetSettlement();
            EXPECT_EQ(values[3 * t + k], s);
            EXPECT_EQ(points[3 * t + k].X, mesh->GetNode(n[k]).X);
            fieldMin = std::min(fieldMin, s), fieldMax = std::max(fieldMax, s);
        }
    }
    EXPECT_GT(fieldMin, 0.01) << "metres: centimetres of settlement";
    EXPECT_LT(fieldMax, 1.0);

    const TFound centre = FindNode(5, 5);
    EXPECT_EQ(centre.Area, 0);
    EXPECT_EQ(centre.Plate, 0);
    EXPECT_EQ(centre.Value, QueryRef<ILayerwiseSummationNode>(soilNodes->GetItem(centre.Node))->GetSettlement());
    EXPECT_EQ(centre.Value, QueryRef<ILayerwiseSummationNode>(centre.SoilNode)->GetCondFoundationSettlement())
        << "without piles the conditional foundation is the plate";
    EXPECT_EQ(area->GetNodeValues(centre.Node).S, centre.Value);

    TRef<IPlateSummary> summary = Results()->GetInfo()->GetPlateSummary(0, -1);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->GetSettlementMax(), fieldMax);
    EXPECT_EQ(summary->GetSettlementMin(), fieldMin);
    EXPECT_NEAR(summary->GetForce(), Pressure * 100, 1e-6);
    EXPECT_NEAR(summary->GetP(), Pressure, 1e-9);
    EXPECT_NEAR(summary->GetMx(), 0, 1e-6);
    EXPECT_GT(summary->GetRelativeSettlementDiff(), 0);
    EXPECT_FALSE(Results()->GetInfo()->GetPlateSummary(0, 1)) << "one iteration is stored";
}

// Kinds this calculation does not compute answer "no data"; the others
// have their values.
TEST_F(CalculationTest, FieldsNotComputedAnswerNoData)
{
    BuildRaft();
    FModel->Calculate();
    TRef<IResultsIterations> store = Results()->GetInfo()->GetIterations();
    const TLPoint* points = nullptr;
    const double* values = nullptr;
    int32_t count = -1;
    for (const int32_t kind : {5, 6, 20, 22}) {
        EXPECT_FALSE(store->GetNodeField(-1, kind, points, values, count)) << kind;
        EXPECT_EQ(count, 0);
        EXPECT_EQ(values, nullptr);
    }
    EXPECT_FALSE(store->GetElementField(-1, 11, true, points, values, count)) << "no plate moments";
    ASSERT_TRUE(store->GetNodeField(0, 0, points, values, count));
    EXPECT_EQ(values[0], Pressure) << "the contact pressure of a flexible plate is its load";
    ASSERT_TRUE(store->GetNodeField(0, 7, points, values, count));
    const TFound centre = FindNode(5, 5);
    EXPECT_NEAR(Results()->GetArea(0)->GetNodeValues(centre.Node).K, Pressure / centre.Value, 1e-6);
    ASSERT_TRUE(store->GetElementField(0, 27, true, points, values, count));
    EXPECT_GT(count, 0);
    EXPECT_EQ(Results()->GetPileCount(), 0);
}

// ------------------------------------------------------------ rigid plates

class RigidPlateCalculationTest : public CalculationTest
{
protected:
    void SetUp() override
    {
        CalculationTest::SetUp();
        FProject->GetSettings()->GetPlate()->SetPlateType(TPlateType::ptRigid);
        BuildRaft();
    }

    // Sum of p A and p A (x - 5) over the nodes, A a third of the
    // elements around a node.
    std::array<double, 2> Reactions()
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
        std::array<double, 2> sums{};
        for (int32_t j = 0; j < mesh->GetNodeCount(); ++j) {
            const double f = area->GetNodeValues(j).P * share[static_cast<size_t>(j)];
            sums[0] += f;
            sums[1] += f * (mesh->GetNode(j).X - 5);
        }
        return sums;
    }
};

// A new project's plates are rigid, and they calculate: the plate settles
// as the soil under it does, its springs carry its load, the contact
// pressure gathers at the edges, and the display and the summary read the
// plate's own settlement.
TEST_F(RigidPlateCalculationTest, DefaultPlateTypeCalculatesAndCarriesItsLoad)
{
    EXPECT_EQ(MakeCounted<TTaluvoProject>()->GetSettings()->GetPlate()->GetPlateType(), TPlateType::ptRigid);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Results()->GetInfo()->GetReportText().toStdString();
    EXPECT_EQ(Results()->GetStatus(), ResultsStatusCalculated);
    EXPECT_TRUE(Results()->GetInfo()->GetReportText().contains(QStringLiteral("Расчет сошелся")));

    const auto [force, moment] = Reactions();
    EXPECT_NEAR(force, Pressure * 100, 1e-6 * Pressure * 100);
    EXPECT_NEAR(moment, 0, 1e-6 * Pressure * 1000);
    TRef<IResultsArea> area = Results()->GetArea(0);
    const TFound centre = FindNode(5, 5), corner = FindNode(0.01, 0.01);
    const TResultsNodeValues c = area->GetNodeValues(centre.Node), k = area->GetNodeValues(corner.Node);
    EXPECT_GT(k.P, 1.5 * c.P);
    EXPECT_LT(c.P, Pressure);
    EXPECT_NEAR(c.S, c.Sp, 2e-4) << "the soil follows the plate within the convergence limit";
    EXPECT_NEAR(k.Sp, c.Sp, 0.03 * c.Sp) << "a rigid plate under a central load settles (almost) evenly";
    EXPECT_NEAR(c.K, c.P / c.S, 1e-6 * c.K);

    TRef<IResultsIterations> store = Results()->GetInfo()->GetIterations();
    const TLPoint* points = nullptr;
    const double* values = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(store->GetNodeField(-1, ResultKind::PlateSettlement, points, values, count));
    const auto [low, high] = std::minmax_element(values, values + 3 * count);
    TRef<IPlateSummary> summary = Results()->GetInfo()->GetPlateSummary(0, -1);
    EXPECT_EQ(summary->GetSpMax(), *high);
    EXPECT_EQ(summary->GetSpMin(), *low);
    EXPECT_EQ(summary->GetSettlementMax(), *high);
    EXPECT_GT(summary->GetPMax(), summary->GetPAvg());
    EXPECT_NEAR(summary->GetPAvg(), Pressure, 1e-6 * Pressure) << "the mean contact pressure is the load's";
    EXPECT_FALSE(store->GetElementField(-1, ResultKind::Mx, true, points, values, count))
        << "a rigid plate: no moments";
    EXPECT_FALSE(store->GetNodeField(-1, ResultKind::RotationX, points, values, count));
}

// A load whose resultant falls outside the plate ends the run without
// results and names the plate; the iteration limit gives status 3 with the
// last iteration's results, said to have not converged.
TEST_F(RigidPlateCalculationTest, ResultantOutsideAndIterationLimitAreReported)
{
    TRef<IPointLoad> load = FProject->GetModel()->GetLoads()->GetPointLoads()->CreatePointLoad(5, 5, 1e6, 0, 5e8);
    FModel->Calculate();
    EXPECT_FALSE(Results()->IsValid());
    EXPECT_EQ(Results()->GetStatus(), ResultsStatusInvalid);
    EXPECT_TRUE(Results()->GetInfo()->GetReportText().contains(
        QStringLiteral("Плита «Плита 1»: равнодействующая нагрузок вне контура опирания")))
        << Results()->GetInfo()->GetReportText().toStdString();

    // The plate converges to 1e-12 m on this small raft within the limit;
    // no sum of floating-point settlements of about 0.05 m agrees to 1e-30 m.
    load->SetMy(0);
    FProject->GetSettings()->GetCalc()->SetNormEps(1e-30);
    FModel->Calculate();
    EXPECT_EQ(Results()->GetStatus(), ResultsStatusIterationLimit);
    EXPECT_TRUE(Results()->IsValid()) << "kept for inspection";
    EXPECT_TRUE(Results()->GetInfo()->GetReportText().contains(QStringLiteral("Отсутствие сходимости")));
    EXPECT_GT(Results()->GetInfo()->GetPlateSummary(0, -1)->GetSpMax(), 0);
}

// A finite-element raft calculates: its springs carry its load, it bends
// (the centre settles more than the corners), its moments, stresses and
// slopes are fields, and the kinds without a definition stay without data.
TEST_F(RigidPlateCalculationTest, FiniteElementPlateBendsAndHasItsBendingFields)
{
    FProject->GetSettings()->GetPlate()->SetPlateType(TPlateType::ptFiniteElement);
    FPlate->SetE(30e9);
    FPlate->SetNu(0.2);
    FPlate->SetH(0.3);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Results()->GetInfo()->GetReportText().toStdString();
    EXPECT_EQ(Results()->GetStatus(), ResultsStatusCalculated);
    EXPECT_NEAR(Reactions()[0], Pressure * 100, 1e-6 * Pressure * 100);
    TRef<IResultsArea> area = Results()->GetArea(0);
    const TResultsNodeValues centre = area->GetNodeValues(FindNode(5, 5).Node);
    const TResultsNodeValues corner = area->GetNodeValues(FindNode(0.01, 0.01).Node);
    EXPECT_GT(centre.Sp, corner.Sp);
    EXPECT_NEAR(centre.S, centre.Sp, 2e-4);

    TRef<IResultsIterations> store = Results()->GetInfo()->GetIterations();
    const TLPoint* points = nullptr;
    const double* values = nullptr;
    int32_t count = 0;
    for (const int32_t kind : {ResultKind::Mx, ResultKind::My, ResultKind::Mxy, ResultKind::SigmaXTop,
                               ResultKind::TauXYBottom, ResultKind::SpGrad}) {
        ASSERT_TRUE(store->GetElementField(-1, kind, true, points, values, count)) << kind;
        EXPECT_EQ(count, area->GetMesh()->GetElementCount());
    }
    ASSERT_TRUE(store->GetElementField(-1, ResultKind::SigmaXBottom, true, points, values, count));
    const double sigma = *std::max_element(values, values + 3 * count);
    ASSERT_TRUE(store->GetElementField(-1, ResultKind::Mx, true, points, values, count));
    EXPECT_NEAR(sigma, 6 * *std::max_element(values, values + 3 * count) / (0.3 * 0.3), 1e-6 * sigma);
    EXPECT_TRUE(store->GetNodeField(-1, ResultKind::RotationX, points, values, count));
    for (const int32_t kind : {ResultKind::QuasiKsi1, ResultKind::QuasiKsi2, ResultKind::QuasiKsi3})
        EXPECT_FALSE(store->GetElementField(-1, kind, true, points, values, count)) << kind;
}

// ------------------------------------------------------------ saved iterations

// The number of iterations the report says the calculation took.
int32_t ReportedIterations(const QString& text)
{
    const QString mark = QStringLiteral("Расчет сошелся за ");
    const qsizetype at = text.indexOf(mark);
    return at < 0 ? -1 : text.mid(at + mark.size()).section(QLatin1Char(' '), 0, 0).toInt();
}

// A node field's values of an iteration (empty: no data).
std::vector<double> NodeKind(IResultsIterations& store, int32_t iteration, int32_t kind)
{
    const TLPoint* points = nullptr;
    const double* values = nullptr;
    int32_t count = 0;
    if (!store.GetNodeField(iteration, kind, points, values, count))
        return {};
    return {values, values + 3 * count};
}

std::vector<double> ElementKind(IResultsIterations& store, int32_t iteration, int32_t kind)
{
    const TLPoint* points = nullptr;
    const double* values = nullptr;
    int32_t count = 0;
    if (!store.GetElementField(iteration, kind, true, points, values, count))
        return {};
    return {values, values + 3 * count};
}

double Largest(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }
double Smallest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

class SavedIterationsTest : public RigidPlateCalculationTest, public testing::WithParamInterface<TPlateType>
{
protected:
    void SetUp() override
    {
        RigidPlateCalculationTest::SetUp();
        FProject->GetSettings()->GetPlate()->SetPlateType(GetParam());
        FPlate->SetE(30e9);
        FPlate->SetNu(0.2);
        FPlate->SetH(0.6);
    }
};

// With "Сохранять итерации" the plate keeps each of its iterations: as many
// as the report says it took; the first (the soil under the load spread
// evenly: its settlement dips in the middle) unlike the last; the last the
// results' own, also asked for as -1, and the same as without the setting;
// each iteration's summary that of its fields. An index out of range has
// no data. Without the setting the last alone is kept.
TEST_P(SavedIterationsTest, EachIterationIsKeptAndServed)
{
    TRef<IResultsIterations> store = Results()->GetInfo()->GetIterations();
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Results()->GetInfo()->GetReportText().toStdString();
    EXPECT_EQ(store->GetIterationCount(), 1);
    EXPECT_TRUE(Results()->GetInfo()->GetPlateSummary(0, 0));
    EXPECT_FALSE(Results()->GetInfo()->GetPlateSummary(0, 1));
    EXPECT_TRUE(NodeKind(*store, 1, ResultKind::Pressure).empty());
    const std::vector<double> unsaved = NodeKind(*store, -1, ResultKind::Pressure);

    FProject->GetSettings()->GetDebug()->SetIsSaveIterations(true);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid());
    const int32_t count = ReportedIterations(Results()->GetInfo()->GetReportText());
    ASSERT_GE(count, 3) << Results()->GetInfo()->GetReportText().toStdString();
    EXPECT_EQ(store->GetIterationCount(), count);
    EXPECT_EQ(NodeKind(*store, -1, ResultKind::Pressure), unsaved) << "saving changes nothing of the results";

    std::vector<int32_t> kinds{ResultKind::Pressure, ResultKind::SoilPressure, ResultKind::Settlement,
                               ResultKind::PlateSettlement, ResultKind::CoSR};
    if (GetParam() == TPlateType::ptFiniteElement)
        kinds.insert(kinds.end(), {ResultKind::RotationX, ResultKind::RotationY});
    for (const int32_t kind : kinds) {
        EXPECT_EQ(NodeKind(*store, count - 1, kind), NodeKind(*store, -1, kind)) << kind;
        EXPECT_NE(NodeKind(*store, 0, kind), NodeKind(*store, -1, kind)) << kind;
    }
    std::vector<int32_t> elementKinds{ResultKind::SgGrad, ResultKind::SpGrad};
    if (GetParam() == TPlateType::ptFiniteElement)
        elementKinds.insert(elementKinds.end(), {ResultKind::Mx, ResultKind::TauXYBottom});
    for (const int32_t kind : elementKinds) {
        EXPECT_EQ(ElementKind(*store, count - 1, kind), ElementKind(*store, -1, kind)) << kind;
        EXPECT_NE(ElementKind(*store, 0, kind), ElementKind(*store, -1, kind)) << kind;
    }

    for (const int32_t k : {0, count / 2, count - 1}) {
        SCOPED_TRACE(k);
        TRef<IPlateSummary> summary = Results()->GetInfo()->GetPlateSummary(0, k);
        ASSERT_TRUE(summary);
        const std::vector<double> p = NodeKind(*store, k, ResultKind::Pressure);
        const std::vector<double> s = NodeKind(*store, k, ResultKind::Settlement);
        const std::vector<double> w = NodeKind(*store, k, ResultKind::PlateSettlement);
        EXPECT_EQ(summary->GetPMax(), Largest(p));
        EXPECT_EQ(summary->GetPMin(), Smallest(p));
        EXPECT_EQ(summary->GetSgMax(), Largest(s));
        EXPECT_EQ(summary->GetSgMin(), Smallest(s));
        EXPECT_EQ(summary->GetSpMax(), Largest(w));
        EXPECT_EQ(summary->GetSpMin(), Smallest(w));
        EXPECT_EQ(summary->GetSgGrad(), Largest(ElementKind(*store, k, ResultKind::SgGrad)));
        EXPECT_EQ(summary->GetSpGrad(), Largest(ElementKind(*store, k, ResultKind::SpGrad)));
        EXPECT_NEAR(summary->GetPAvg(), Pressure, 1e-6 * Pressure) << "every plate solution carries the load";
    }
    TRef<IPlateSummary> first = Results()->GetInfo()->GetPlateSummary(0, 0);
    TRef<IPlateSummary> last = Results()->GetInfo()->GetPlateSummary(0, -1);
    EXPECT_GT(first->GetSgMax() - first->GetSgMin(), 2 * (last->GetSgMax() - last->GetSgMin()))
        << "the soil under the even start pressure dips in the middle";
    EXPECT_EQ(last->GetSpMax(), Results()->GetInfo()->GetPlateSummary(0, count - 1)->GetSpMax());

    const TLPoint* points = nullptr;
    const double* values = nullptr;
    int32_t triangles = -1;
    for (const int32_t k : {count, -2, std::numeric_limits<int32_t>::min()}) {
        EXPECT_FALSE(store->GetNodeField(k, ResultKind::Settlement, points, values, triangles)) << k;
        EXPECT_EQ(values, nullptr);
        EXPECT_EQ(triangles, 0);
        EXPECT_FALSE(store->GetElementField(k, ResultKind::SgGrad, true, points, values, triangles)) << k;
        EXPECT_FALSE(Results()->GetInfo()->GetPlateSummary(0, k)) << k;
    }
    EXPECT_FALSE(Results()->GetInfo()->GetPlateSummary(1, 0)) << "no such plate";

    // Another iteration's fields after these: the arrays handed out last
    // stay whole until the next request.
    ASSERT_TRUE(store->GetNodeField(1, ResultKind::Pressure, points, values, triangles));
    const std::vector<double> second(values, values + 3 * triangles);
    EXPECT_EQ(NodeKind(*store, 2, ResultKind::Pressure).size(), second.size());
    EXPECT_EQ(NodeKind(*store, 1, ResultKind::Pressure), second) << "built again alike";
}

INSTANTIATE_TEST_SUITE_P(Plates, SavedIterationsTest, testing::Values(TPlateType::ptRigid, TPlateType::ptFiniteElement),
                         [](const auto& info) {
                             return info.param == TPlateType::ptRigid ? "Rigid" : "FiniteElement";
                         });

// Every convergence condition's defaults leave the tolerance in metres: a
// stiff plate iterates under a residual condition's defaults as under a
// relative one's and a new project's.
TEST_F(RigidPlateCalculationTest, DefaultToleranceOfEveryConditionIteratesAlike)
{
    FModel->Calculate();
    const int32_t iterations = ReportedIterations(Results()->GetInfo()->GetReportText());
    ASSERT_GE(iterations, 3) << Results()->GetInfo()->GetReportText().toStdString();
    TRef<ISettingsCalc> calc = FProject->GetSettings()->GetCalc();
    for (const TCalcNormType type : {TCalcNormType::cntSLAUDiffAbs, TCalcNormType::cntSLAUDiffRel}) {
        calc->SetNormType(type);
        calc->SetDefaultNormParams(type);
        FModel->Calculate();
        EXPECT_EQ(ReportedIterations(Results()->GetInfo()->GetReportText()), iterations) << static_cast<int>(type);
    }
}

// A flexible plate has no iterations: it keeps its one, the setting or not.
TEST_F(CalculationTest, FlexiblePlateKeepsItsOneIteration)
{
    FProject->GetSettings()->GetDebug()->SetIsSaveIterations(true);
    BuildRaft();
    FModel->Calculate();
    TRef<IResultsIterations> store = Results()->GetInfo()->GetIterations();
    EXPECT_EQ(store->GetIterationCount(), 1);
    EXPECT_EQ(NodeKind(*store, 0, ResultKind::Settlement), NodeKind(*store, -1, ResultKind::Settlement));
    EXPECT_FALSE(NodeKind(*store, 0, ResultKind::Settlement).empty());
    EXPECT_TRUE(NodeKind(*store, 1, ResultKind::Settlement).empty());
}

// ------------------------------------------------------------ design resistance

// The raft's soils with what the design resistance reads: a medium sand
// (phi 30 degrees, c 1 kPa) to 4 m over a clay with IL 0.3 (18 degrees,
// 25 kPa). b = 10 m: kz = 8 / 10 + 0.2 = 1, the zone 4 + 0.1 b = 5 m under
// the 2 m deep base: 2 m of sand and 3 m of clay.
class DesignResistanceTest : public CalculationTest
{
protected:
    void SetUp() override
    {
        CalculationTest::SetUp();
        FSand->SetName(QStringLiteral("Песок средней крупности"));
        FSand->SetPhi(30 * std::numbers::pi / 180);
        FSand->SetC(1e3);
        FClay->SetName(QStringLiteral("Глина полутвердая"));
        FClay->SetPhi(18 * std::numbers::pi / 180);
        FClay->SetC(25e3);
        FClay->SetIL(0.3);
        BuildRaft();
    }
};

TEST_F(DesignResistanceTest, PlateAndNodeFieldFollowTheZoneSetting)
{
    // Under the base alone: the sand, by hand with the table's factors at 30
    // degrees: 1.4 / 1.1 (1.15 x 1 x 10 x 18 + 5.59 x 2 x 18 + 7.95 x 1).
    FProject->GetSettings()->GetSoil()->SetDesignRBottomType(TDesignRBottomType::drbtPoint);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid());
    TRef<IDesignResistance> r = Results()->GetPlateResult(0)->GetDesignResistance();
    ASSERT_TRUE(r);
    const double byHand = 1.4 / 1.1 * (1.15 * 10 * 18 + 5.59 * 2 * 18 + 7.95 * 1) * 1e3;
    EXPECT_NEAR(r->GetR(), byHand, 0.005 * byHand);
    EXPECT_DOUBLE_EQ(r->GetB(), 10);
    EXPECT_DOUBLE_EQ(r->GetKz(), 1);
    EXPECT_DOUBLE_EQ(r->GetD1(), 2);
    EXPECT_NEAR(r->GetGammaII(), SandGamma, 1e-6);
    EXPECT_NEAR(r->GetGammaIIAbove(), SandGamma, 1e-6);
    EXPECT_NEAR(r->GetCII(), 1e3, 1e-9);
    EXPECT_DOUBLE_EQ(r->GetGammaC1(), 1.4);
    // One borehole: the same soil under every node, so one value in the field.
    TRef<IResultsIterations> store = Results()->GetInfo()->GetIterations();
    const TLPoint* points = nullptr;
    const double* values = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(store->GetNodeField(-1, 24, points, values, count));
    EXPECT_EQ(count, Results()->GetArea(0)->GetMesh()->GetElementCount());
    EXPECT_EQ(values[0], r->GetR());
    EXPECT_EQ(values[3 * count - 1], r->GetR());
    EXPECT_FALSE(Results()->GetInfo()->GetReportText().contains(QStringLiteral("сопротивление")));

    // Averaged over the zone, and the smallest values in it.
    FProject->GetSettings()->GetSoil()->SetDesignRBottomType(TDesignRBottomType::drbtAvgInLayer);
    FModel->Calculate();
    r = Results()->GetPlateResult(0)->GetDesignResistance();
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->GetCII(), (2 * 1e3 + 3 * 25e3) / 5, 1e-9);
    EXPECT_NEAR(r->GetGammaII(), (2 * SandGamma + 3 * ClayGamma) / 5, 1e-6);
    EXPECT_NEAR(r->GetGammaC1(), (2 * 1.4 + 3 * 1.2) / 5, 1e-12);
    FProject->GetSettings()->GetSoil()->SetDesignRBottomType(TDesignRBottomType::drbtMinInLayer);
    FModel->Calculate();
    r = Results()->GetPlateResult(0)->GetDesignResistance();
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->GetCII(), 1e3, 1e-9);
    EXPECT_DOUBLE_EQ(r->GetGammaC1(), 1.2);
    EXPECT_NEAR(r->GetMc(), 5.31, 0.006) << "the clay's 18 degrees";
}

// The soil groups of the coefficient gc1, from the words of the names.
struct TGroupCase
{
    const char* Name;
    double IL;
    TaluvoCalc::TSoilGroup Group;
};

class SoilGroupTest : public testing::TestWithParam<TGroupCase>
{
};

TEST_P(SoilGroupTest, NameTellsTheGroup)
{
    EXPECT_EQ(SoilGroup(QString::fromUtf8(GetParam().Name), GetParam().IL), GetParam().Group) << GetParam().Name;
}

using enum TaluvoCalc::TSoilGroup;
INSTANTIATE_TEST_SUITE_P(
    Names, SoilGroupTest,
    testing::Values(TGroupCase{"Песок гравелистый", NAN, sgCoarse},
                    TGroupCase{"Песок средней крупности", NAN, sgCoarse},
                    TGroupCase{"песок МЕЛКИЙ, влажный", NAN, sgFineSand},
                    TGroupCase{"Пески пылеватые", NAN, sgSiltySand}, TGroupCase{"Супесь пластичная", 0.4, sgClayey},
                    TGroupCase{"Суглинок", NAN, sgClayey}, TGroupCase{"Гравийный грунт", NAN, sgCoarse},
                    TGroupCase{"Гравийный грунт", 0.2, sgClayey},
                    TGroupCase{"Галечниковый грунт с суглинистым заполнителем", NAN, sgClayey},
                    TGroupCase{"Песок", NAN, sgUnknown}, TGroupCase{"Насыпной грунт", NAN, sgUnknown},
                    TGroupCase{"Торф", NAN, sgUnknown}, TGroupCase{"ИГЭ-3", NAN, sgUnknown}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Where a soil lacks a value, R is absent at those nodes only: a small
// shallow plate whose zone holds only the sand keeps its R and its part of
// the field, beside the raft whose zone reaches the clay without its IL.
TEST_F(DesignResistanceTest, FieldCoversThePlatesThatHaveR)
{
    FClay->SetIL(NAN);
    FModel->AddPlate(20, 0, 22, 2, Mouth - 0.5, Pressure);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid());
    EXPECT_FALSE(Results()->GetPlateResult(0)->GetDesignResistance());
    TRef<IDesignResistance> r = Results()->GetPlateResult(1)->GetDesignResistance();
    ASSERT_TRUE(r);
    const TLPoint* points = nullptr;
    const double* values = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(Results()->GetInfo()->GetIterations()->GetNodeField(-1, 24, points, values, count));
    EXPECT_EQ(count, Results()->GetArea(1)->GetMesh()->GetElementCount());
    for (int32_t i = 0; i < 3 * count; ++i) {
        EXPECT_GE(points[i].X, 20);
        EXPECT_EQ(values[i], r->GetR()) << "one soil column under the small plate";
    }
}

// A value the formula needs and the soil lacks: no R, no field, and the
// report names the plate, the soil and the value; the settlement stands.
TEST_F(DesignResistanceTest, MissingValueLeavesRAbsentAndSaysWhy)
{
    FClay->SetIL(NAN);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid());
    EXPECT_FALSE(Results()->GetPlateResult(0)->GetDesignResistance());
    const TLPoint* points = nullptr;
    const double* values = nullptr;
    int32_t count = -1;
    EXPECT_FALSE(Results()->GetInfo()->GetIterations()->GetNodeField(-1, 24, points, values, count));
    EXPECT_TRUE(Results()->GetInfo()->GetIterations()->GetNodeField(-1, 2, points, values, count));
    const QString report = Results()->GetInfo()->GetReportText();
    EXPECT_TRUE(report.contains(QStringLiteral("грунт «Глина полутвердая» — не задан показатель текучести")))
        << report.toStdString();
}

// ------------------------------------------------------------ soil

// Three boreholes of different layer thicknesses: the column at a point
// inside their triangle is the barycentric blend of the levels, both from
// the interpolator and at the results' nodes.
TEST_F(CalculationTest, ColumnsInsideThreeBoreholesAreBarycentric)
{
    struct THole
    {
        double X, Y, Mouth, Sand, Clay, Water;
    };
    const THole holes[3] = {{-10, -10, 100, 3, 5, 2}, {40, -10, 101, 5, 4, 3}, {-10, 40, 99, 2, 7, 1.5}};
    TRef<ISoil> gravel = FModel->AddSoil(40e6, 19e3, 21e3);
    FSand->SetGammaSat(20e3);
    FClay->SetGammaSat(20.5e3);
    for (const THole& h : holes)
        FModel->AddBorehole(h.X, h.Y, h.Mouth, {{FSand, h.Sand}, {FClay, h.Clay}, {gravel, 10}})
            ->GetWaterLayers()
            ->AddLayer(h.Water, NAN, NAN, NAN, 0);
    const auto expectColumn = [&](IBorehole* column, double x, double y) {
        const double w1 = (x + 10) / 50, w2 = (y + 10) / 50, w0 = 1 - w1 - w2;
        const double w[3] = {w0, w1, w2};
        double mouth = 0, sandBottom = 0, clayBottom = 0, water = 0;
        for (int32_t i = 0; i < 3; ++i) {
            mouth += w[i] * holes[i].Mouth;
            sandBottom += w[i] * (holes[i].Mouth - holes[i].Sand);
            clayBottom += w[i] * (holes[i].Mouth - holes[i].Sand - holes[i].Clay);
            water += w[i] * (holes[i].Mouth - holes[i].Water);
        }
        EXPECT_NEAR(column->GetPosition()->GetZ(), mouth, 1e-9);
        ASSERT_EQ(column->GetSoilLayers()->GetCount(), 3);
        EXPECT_NEAR(column->GetSoilLayers()->GetItem(0)->GetThickness(), mouth - sandBottom, 1e-9);
        EXPECT_NEAR(column->GetSoilLayers()->GetItem(1)->GetThickness(), sandBottom - clayBottom, 1e-9);
        EXPECT_EQ(column->GetSoilLayers()->GetItem(2)->GetSoil().get(), gravel.get());
        ASSERT_EQ(column->GetWaterLayers()->GetCount(), 1);
        EXPECT_NEAR(column->GetWaterLayers()->GetItem(0)->GetGroundwaterLevelRel(), mouth - water, 1e-9);
    };
    TRef<IBorehole> interpolated = FProject->GetModelTools()->GetBoreholeInterpolator()->GetBorehole(0, 8, 7);
    ASSERT_TRUE(interpolated);
    expectColumn(interpolated.get(), 8, 7);

    FModel->AddPlate(0, 0, 10, 10, 98, 100e3);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Results()->GetInfo()->GetReportText().toStdString();
    TRef<IResultsArea> area = Results()->GetArea(0);
    for (const int32_t j : {0, area->GetMesh()->GetNodeCount() / 2}) {
        const TLPoint p = area->GetMesh()->GetNode(j);
        expectColumn(area->GetNodes()->GetItem(j).get(), p.X, p.Y);
    }
}

// ------------------------------------------------------------ method details

// A plate of several separate outlines: a 20 x 20 m frame of four strips
// around a 10 x 10 m hole, and in the hole a 4 x 4 m island, itself a frame
// around a 2 x 2 m hole. Every node is relieved by the whole outline: the
// frame less its hole, plus the island less its own hole.
TEST_F(CalculationTest, PlateOfSeparateOutlinesIsReliefOfAllOfThem)
{
    FModel->AddBorehole(-20, -20, Mouth, {{FSand, SandBottom}, {FClay, 30}});
    FModel->AddPlateOfRectangles({{0, 0, 20, 5},
                                  {0, 15, 20, 20},
                                  {0, 5, 5, 15},
                                  {15, 5, 20, 15},
                                  {8, 8, 12, 9},
                                  {8, 11, 12, 12},
                                  {8, 9, 9, 11},
                                  {11, 9, 12, 11}},
                                 Base, Pressure);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Results()->GetInfo()->GetReportText().toStdString();

    for (const auto& [x, y] : {std::pair{8.5, 10.0}, {2.5, 2.5}}) {
        const TFound found = FindNode(x, y);
        TRef<ILayerwiseSummationNode> node = QueryRef<ILayerwiseSummationNode>(found.SoilNode);
        ASSERT_TRUE(node);
        ASSERT_GT(node->GetLayerCount(), 5);
        TRef<ILayerwiseSummationLayer> layer = node->GetLayer(5);
        const double z = layer->GetZBottom() - (Mouth - Base);
        const double relief =
            Influence(0, 0, 20, 20, found.X, found.Y, z) - Influence(5, 5, 15, 15, found.X, found.Y, z) +
            Influence(8, 8, 12, 12, found.X, found.Y, z) - Influence(9, 9, 11, 11, found.X, found.Y, z);
        // The outline's unit stress is kept in single precision.
        EXPECT_NEAR(layer->GetSzgammaBottom(), layer->GetSzgammaBase() * relief, 1e-7 * layer->GetSzgammaBase())
            << x << ", " << y;
    }
}

// The scheme built on several threads (the pieces of the plates meshed
// and the soil columns interpolated in parallel) is the scheme built on
// one: two plates, one of three separate pieces, on three boreholes, with
// point and line loads whose forces the finite-element plate shares among
// the corners of the triangle that holds them (a load on a node or on an
// edge shared by several triangles: the first of them in mesh order).
TEST_F(CalculationTest, SchemeOnManyThreadsIsTheSchemeOnOne)
{
    FModel->AddBorehole(-20, -20, Mouth, {{FSand, SandBottom}, {FClay, 30}});
    FModel->AddBorehole(45, -10, Mouth - 1, {{FSand, SandBottom - 1}, {FClay, 30}});
    FModel->AddBorehole(10, 40, Mouth + 0.5, {{FSand, SandBottom + 2}, {FClay, 30}});
    FModel->AddPlateOfRectangles({{0, 0, 12, 10}, {14, 0, 20, 6}, {0, 12, 6, 20}}, Base, Pressure);
    FModel->AddPlate(25, 0, 40, 12, Base - 0.5, Pressure);
    TRef<ILoadCollection> loads = FModel->Model()->GetLoads();
    loads->GetPointLoads()->CreatePointLoad(4, 5, 300e3, 0, 0);
    loads->GetPointLoads()->CreatePointLoad(30, 6, 500e3, 0, 0);
    loads->GetLinearLoads()->CreateLinearLoad(1, 1, 40e3, 0, 0, 11, 9, 60e3, 0, 0);
    loads->GetLinearLoads()->CreateLinearLoad(26, 1, 50e3, 0, 0, 39, 1, 50e3, 0, 0);
    TRef<ISettings> settings = FProject->GetSettings();
    settings->GetPlate()->SetPlateType(TPlateType::ptFiniteElement);
    settings->GetMesh()->SetMethod(TMeshMethod::mmApproxCountByPolygon);
    settings->GetMesh()->SetApproxCount(300);
    settings->GetMesh()->SetIsLinearLoadsChangeMesh(true);

    TCalcScheme one, many;
    ASSERT_TRUE(PrepareCalcScheme(FModel->Model(), settings.get(), one, 1).Errors.isEmpty());
    ASSERT_TRUE(PrepareCalcScheme(FModel->Model(), settings.get(), many, 4).Errors.isEmpty());
    ASSERT_EQ(one.Plates.size(), 2u);
    ASSERT_EQ(many.Plates.size(), 2u);
    for (size_t p = 0; p < one.Plates.size(); ++p) {
        const TCalcPlate &a = one.Plates[p], &b = many.Plates[p];
        ASSERT_EQ(a.Mesh.Nodes.size(), b.Mesh.Nodes.size());
        for (size_t j = 0; j < a.Mesh.Nodes.size(); ++j) {
            EXPECT_EQ(a.Mesh.Nodes[j].X, b.Mesh.Nodes[j].X);
            EXPECT_EQ(a.Mesh.Nodes[j].Y, b.Mesh.Nodes[j].Y);
        }
        EXPECT_EQ(a.Mesh.Triangles, b.Mesh.Triangles);
        EXPECT_EQ(a.Pressure, b.Pressure);
        EXPECT_EQ(a.NodeLoads.Force, b.NodeLoads.Force);
    }
    ASSERT_EQ(one.Columns.size(), many.Columns.size());
    ASSERT_EQ(one.Columns.size(), one.Nodes.size());
    for (size_t k = 0; k < one.Columns.size(); ++k) {
        const TaluvoCalc::TSoilColumn &a = one.Columns[k], &b = many.Columns[k];
        EXPECT_EQ(a.MouthZ, b.MouthZ);
        EXPECT_EQ(a.ExploredDepth, b.ExploredDepth);
        ASSERT_EQ(a.Layers.size(), b.Layers.size());
        for (size_t l = 0; l < a.Layers.size(); ++l) {
            EXPECT_EQ(a.Layers[l].Soil, b.Layers[l].Soil);
            EXPECT_EQ(a.Layers[l].Bottom, b.Layers[l].Bottom);
        }
        EXPECT_EQ(one.Nodes[k].Column, many.Nodes[k].Column);
    }

    // A point load on a node, one on an edge and one inside a triangle go
    // to the corners of the first triangle that holds them, in shares
    // that add up to the force.
    const TCalcPlate& plate = one.Plates[1];
    const TaluvoCalc::TMesh& mesh = plate.Mesh;
    const TaluvoCalc::TPoint2 node = mesh.Nodes[mesh.Triangles[7][1]];
    const TaluvoCalc::TPoint2 a = mesh.Nodes[mesh.Triangles[20][0]], b = mesh.Nodes[mesh.Triangles[20][1]];
    const TaluvoCalc::TTriangle inner = mesh.Triangles[33];
    const std::vector<TaluvoCalc::TPoint2> points = {
        node,
        {(a.X + b.X) / 2, (a.Y + b.Y) / 2},
        {(mesh.Nodes[inner[0]].X + mesh.Nodes[inner[1]].X + mesh.Nodes[inner[2]].X) / 3,
         (mesh.Nodes[inner[0]].Y + mesh.Nodes[inner[1]].Y + mesh.Nodes[inner[2]].Y) / 3}};
    TCalcScheme loaded;
    for (const TaluvoCalc::TPoint2& p : points)
        loads->GetPointLoads()->CreatePointLoad(p.X, p.Y, 100e3, 0, 0);
    ASSERT_TRUE(PrepareCalcScheme(FModel->Model(), settings.get(), loaded, 0).Errors.isEmpty());
    ASSERT_EQ(loaded.Plates[1].Mesh.Triangles, mesh.Triangles) << "point loads do not change the mesh";
    std::vector<double> expected = plate.NodeLoads.Force;
    for (const TaluvoCalc::TPoint2& p : points) {
        const auto holds = [&](const TaluvoCalc::TTriangle& t) {
            const TaluvoCalc::TPoint2 ta = mesh.Nodes[t[0]], tb = mesh.Nodes[t[1]], tc = mesh.Nodes[t[2]];
            const double d = (tb.X - ta.X) * (tc.Y - ta.Y) - (tc.X - ta.X) * (tb.Y - ta.Y);
            const double u = ((p.X - ta.X) * (tc.Y - ta.Y) - (tc.X - ta.X) * (p.Y - ta.Y)) / d;
            const double v = ((tb.X - ta.X) * (p.Y - ta.Y) - (p.X - ta.X) * (tb.Y - ta.Y)) / d;
            return u >= -1e-9 && v >= -1e-9 && u + v <= 1 + 1e-9 ? std::array<double, 3>{1 - u - v, u, v}
                                                                 : std::array<double, 3>{NAN, NAN, NAN};
        };
        const auto first = std::find_if(mesh.Triangles.begin(), mesh.Triangles.end(),
                                        [&](const auto& t) { return !std::isnan(holds(t)[0]); });
        ASSERT_NE(first, mesh.Triangles.end());
        const std::array<double, 3> share = holds(*first);
        for (int k = 0; k < 3; ++k)
            expected[static_cast<size_t>((*first)[k])] += 100e3 * share[k];
    }
    const std::vector<double>& actual = loaded.Plates[1].NodeLoads.Force;
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t j = 0; j < actual.size(); ++j)
        EXPECT_NEAR(actual[j], expected[j], 1e-6) << "node " << j;
}

// A calculation after others (whose dropped results leave their node
// solutions for the next run to fill again: of other meshes, one of them
// with the compressible depth searched first without layer tables) gives
// the layer tables of a calculation in a fresh project.
TEST_F(CalculationTest, RecalculationGivesTheLayerTablesOfAFreshCalculation)
{
    const auto build = [](TCalculationTestModel& model, ISettings* settings, TRef<ISoil> sand, TRef<ISoil> clay) {
        model.AddBorehole(-20, -20, Mouth, {{sand, SandBottom}, {clay, 30}});
        model.AddPlate(0, 0, 10, 10, Base, Pressure);
        settings->GetMesh()->SetMethod(TMeshMethod::mmApproxCountByPolygon);
        settings->GetMesh()->SetApproxCount(400);
    };
    TRef<ISettings> settings = FProject->GetSettings();
    build(*FModel, settings.get(), FSand, FClay);
    FModel->Calculate();
    settings->GetMesh()->SetApproxCount(60);
    settings->GetCalc()->SetIsOneHcForPlate(true);
    FModel->Calculate();
    settings->GetCalc()->SetIsOneHcForPlate(false);
    FModel->Calculate();
    settings->GetMesh()->SetApproxCount(150);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid());

    auto fresh = MakeCounted<TTaluvoProject>();
    TCalculationTestModel freshModel(fresh);
    build(freshModel, fresh->GetSettings().get(), freshModel.AddSoil(SandE, SandGamma),
          freshModel.AddSoil(ClayE, ClayGamma));
    fresh->GetSettings()->GetMesh()->SetApproxCount(150);
    freshModel.Calculate();
    ASSERT_TRUE(fresh->GetResults()->IsValid());

    TRef<IResultsSoilNodeList> again = Results()->GetArea(0)->GetSoilNodes();
    TRef<IResultsSoilNodeList> first = fresh->GetResults()->GetArea(0)->GetSoilNodes();
    ASSERT_EQ(again->GetCount(), first->GetCount());
    for (int32_t j = 0; j < again->GetCount(); ++j) {
        TRef<ILayerwiseSummationNode> a = QueryRef<ILayerwiseSummationNode>(again->GetItem(j));
        TRef<ILayerwiseSummationNode> b = QueryRef<ILayerwiseSummationNode>(first->GetItem(j));
        EXPECT_EQ(a->GetSettlement(), b->GetSettlement());
        ASSERT_EQ(a->GetLayerCount(), b->GetLayerCount()) << "node " << j;
        for (int32_t i = 0; i < a->GetLayerCount(); ++i) {
            EXPECT_EQ(a->GetLayer(i)->GetZBottom(), b->GetLayer(i)->GetZBottom());
            EXPECT_EQ(a->GetLayer(i)->GetSzpTop(), b->GetLayer(i)->GetSzpTop());
            EXPECT_EQ(a->GetLayer(i)->GetSettlementSum(), b->GetLayer(i)->GetSettlementSum());
        }
    }
}

// The width b of a plate is that of its largest part, its polygons joined
// where they touch (whether or not they share vertex objects): an L of two
// touching strips and a separate small square give the L's 20 m.
TEST_F(CalculationTest, PlateWidthIsThatOfItsLargestPart)
{
    FModel->AddBorehole(-20, -20, Mouth, {{FSand, SandBottom}, {FClay, 30}});
    for (const TRef<ISoil>& soil : {FSand, FClay}) {
        soil->SetName(QStringLiteral("Песок средней крупности"));
        soil->SetPhi(30 * std::numbers::pi / 180);
        soil->SetC(1e3);
    }
    FModel->AddPlateOfRectangles({{0, 0, 20, 5}, {0, 5, 5, 20}, {100, 0, 104, 4}}, Base, Pressure);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Results()->GetInfo()->GetReportText().toStdString();
    TRef<IDesignResistance> r = Results()->GetPlateResult(0)->GetDesignResistance();
    ASSERT_TRUE(r) << Results()->GetInfo()->GetReportText().toStdString();
    EXPECT_NEAR(r->GetB(), 20, 1e-9);
}

// One compressible depth for the whole plate: the deepest of the nodes,
// with the condition that gave it.
TEST_F(CalculationTest, OneCompressibleDepthPerPlateIsTheDeepest)
{
    BuildRaft();
    FModel->Calculate();
    TRef<IResultsSoilNodeList> nodes = Results()->GetArea(0)->GetSoilNodes();
    double deepest = 0;
    for (int32_t j = 0; j < nodes->GetCount(); ++j)
        deepest = std::max(deepest, QueryRef<ILayerwiseSummationNode>(nodes->GetItem(j))->GetHcData()->GetHc());

    FProject->GetSettings()->GetCalc()->SetIsOneHcForPlate(true);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid());
    nodes = Results()->GetArea(0)->GetSoilNodes();
    for (int32_t j = 0; j < nodes->GetCount(); ++j) {
        TRef<IHcData> hc = QueryRef<ILayerwiseSummationNode>(nodes->GetItem(j))->GetHcData();
        EXPECT_DOUBLE_EQ(hc->GetHc(), deepest);
        EXPECT_EQ(hc->GetHcCondition(), static_cast<int32_t>(THcCondition::hccMainCondition));
    }
    EXPECT_DOUBLE_EQ(Results()->GetInfo()->GetPlateSummary(0, -1)->GetHMin(), deepest);
}

// The SP 22 parameters of the soil settings decide the compressible depth.
struct TParameterCase
{
    const char* Name;
    std::function<void(ISoilLayerParamsSP22*)> Set;
    THcCondition Condition;
};

class LayerParameterTest : public CalculationTest, public testing::WithParamInterface<TParameterCase>
{
};

TEST_P(LayerParameterTest, ParameterDecidesTheCompressibleDepth)
{
    BuildRaft();
    GetParam().Set(QueryRef<ISoilLayerParamsSP22>(FProject->GetSettings()->GetSoil()->GetLayerParams()).get());
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Results()->GetInfo()->GetReportText().toStdString();
    TRef<IHcData> hc = QueryRef<ILayerwiseSummationNode>(FindNode(5, 5).SoilNode)->GetHcData();
    EXPECT_EQ(hc->GetHcCondition(), static_cast<int32_t>(GetParam().Condition)) << hc->GetHc();
}

INSTANTIATE_TEST_SUITE_P(
    Parameters, LayerParameterTest,
    testing::Values(TParameterCase{"MinimumDepth", [](ISoilLayerParamsSP22* p) { p->SetHmin(15); },
                                   THcCondition::hccMinimumDepth},
                    TParameterCase{"UpperModulus", [](ISoilLayerParamsSP22* p) { p->SetUpperModulus(9e6); },
                                   THcCondition::hccStiffSoilTop},
                    TParameterCase{"WeakSoilModulus", [](ISoilLayerParamsSP22* p) { p->SetWeakSoilModulus(12e6); },
                                   THcCondition::hccInWeakSoil}),
    [](const auto& info) { return std::string(info.param.Name); });

// Side size, element count and loads as mesh edges, as the mesh settings say.
TEST_F(CalculationTest, MeshFollowsTheMeshSettings)
{
    BuildRaft();
    TRef<ISettingsMesh> mesh = FProject->GetSettings()->GetMesh();
    mesh->SetApproxCount(400);
    FModel->Calculate();
    EXPECT_NEAR(Results()->GetArea(0)->GetMesh()->GetElementCount(), 400, 40);

    mesh->SetMethod(TMeshMethod::mmSideSize);
    mesh->SetSideSize(1.5);
    FModel->Calculate();
    TRef<IResultsMesh> elements = Results()->GetArea(0)->GetMesh();
    double longest = 0;
    for (int32_t e = 0; e < elements->GetElementCount(); ++e) {
        int32_t n[3];
        elements->GetElement(e, n[0], n[1], n[2]);
        for (int32_t k = 0; k < 3; ++k) {
            const TLPoint a = elements->GetNode(n[k]), b = elements->GetNode(n[(k + 1) % 3]);
            longest = std::max(longest, std::hypot(b.X - a.X, b.Y - a.Y));
        }
    }
    EXPECT_LE(longest, 1.5 + 1e-9);

    mesh->SetIsLinearLoadsChangeMesh(true);
    FProject->GetModel()->GetLoads()->GetAreaLoads()->CreateAreaLoad(
        TCalculationTestModel::Rectangle(2.25, 2.25, 4.75, 4.75).get(), 50e3, 0);
    FModel->Calculate();
    const TFound corner = FindNode(2.25, 2.25);
    EXPECT_EQ(corner.X, 2.25) << "the load's corner is a node";
    EXPECT_EQ(corner.Y, 2.25);
    EXPECT_EQ(Results()->GetArea(0)->GetNodeValues(FindNode(3.5, 3.5).Node).P, Pressure + 50e3);
}

// A loaded neighbour, and a load on the ground beside the plate, add their
// stress to a plate's soil.
TEST_F(CalculationTest, NeighbouringLoadsAddToTheSettlement)
{
    BuildRaft();
    TRef<IPlate> neighbour = FModel->AddPlate(12, 0, 22, 10, Base, 0);
    FModel->Calculate();
    const double alone = FindNode(9.9, 5).Value;
    FProject->GetModel()->GetLoads()->GetPlatePressures()->AddPressure(neighbour, Pressure);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid());
    const double withNeighbour = FindNode(9.9, 5).Value;
    EXPECT_GT(withNeighbour, alone * 1.05);
    EXPECT_EQ(FindNode(15, 5).Plate, 1);

    FProject->GetModel()->GetLoads()->GetAreaLoads()->CreateAreaLoad(
        TCalculationTestModel::Rectangle(0, 11, 10, 14).get(), 100e3, 0);
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid()) << Results()->GetInfo()->GetReportText().toStdString();
    EXPECT_GT(FindNode(5, 9.9).Value, FindNode(5, 0.1).Value * 1.02) << "the ground load acts on the surface";
    EXPECT_EQ(Results()->GetInfo()->GetPlateSummary(0, -1)->GetForce(), Pressure * 100) << "not a load on the plate";
}

TEST_F(CalculationTest, StressCalculatorReadsTheLoadsAndTheColumns)
{
    BuildRaft();
    FModel->Calculate();
    const TFound centre = FindNode(5, 5);
    TRef<IStressCalculator> stresses = FProject->GetModelTools()->GetStressCalculator();
    ASSERT_TRUE(stresses);
    EXPECT_NEAR(stresses->GetSigZ(0, centre.Node, Base - 1e-3), Pressure, 0.01 * Pressure);
    EXPECT_EQ(stresses->GetSigZ(0, centre.Node, Base + 0.5), 0) << "above the load's level";
    EXPECT_EQ(stresses->GetDefMod0(0, centre.Node, Mouth - 1), SandE);
    EXPECT_EQ(stresses->GetDefModEff(0, centre.Node, Mouth - 10), ClayE);
    EXPECT_TRUE(std::isnan(stresses->GetDefMod0(0, centre.Node, Mouth + 1))) << "no soil above the surface";
    EXPECT_TRUE(std::isnan(stresses->GetSigZ(1, 0, Base))) << "no such area";
}

// ------------------------------------------------------------ scheme check

struct TSchemeCase
{
    const char* Name;
    std::function<void(TTaluvoProject&, TCalculationTestModel&)> Change;
    const char* Expected; // a part of the one error
};

class SchemeCheckTest : public CalculationTest, public testing::WithParamInterface<TSchemeCase>
{
};

// Each fault stops the calculation with an error that names it.
TEST_P(SchemeCheckTest, FaultIsAnErrorThatNamesIt)
{
    BuildRaft();
    GetParam().Change(*FProject, *FModel);
    FProject->GetCalculator()->PrepareScheme();
    EXPECT_EQ(Results()->GetSchemeCheck()->GetErrorCount(), 1) << Results()->GetInfo()->GetReportText().toStdString();
    EXPECT_TRUE(Results()->GetInfo()->GetReportText().contains(QString::fromUtf8(GetParam().Expected)))
        << Results()->GetInfo()->GetReportText().toStdString();
    FProject->GetCalculator()->Execute();
    EXPECT_FALSE(Results()->IsValid());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SchemeCheckTest,
    testing::Values(TSchemeCase{"FiniteElementPlateWithoutThickness",
                                [](TTaluvoProject& p, TCalculationTestModel& m) {
                                    p.GetSettings()->GetPlate()->SetPlateType(TPlateType::ptFiniteElement);
                                    m.Model()->GetPlates()->GetItem(0)->SetH(0);
                                },
                                "Плита «Плита 1»: для плиты конечной жесткости толщина"},
                    TSchemeCase{"JetColumnsAsPilesByIterations",
                                [](TTaluvoProject& p, TCalculationTestModel& m) {
                                    TRef<IJetField> field = m.Model()->GetJetFields()->CreateRegularField();
                                    field->GetContour()->Assign(TCalculationTestModel::Rectangle(1, 1, 3, 3).get());
                                    field->SetLength(5);
                                    p.GetSettings()->GetModel()->SetJetCalcMethod(TJetCalcMethod::jcmPile);
                                    p.GetSettings()->GetCalc()->SetPileStiffnessMethod(TPileStiffnessMethod::psmIter);
                                },
                                "Расчёт жесткости свай «Итерации»"},
                    TSchemeCase{"ModulusMissing",
                                [](TTaluvoProject&, TCalculationTestModel& m) {
                                    m.Model()->GetGeology()->GetSoils()->GetItem(1)->SetE(NAN);
                                },
                                "модуль деформации E"},
                    TSchemeCase{"SaturatedWeightMissingBelowTheWater",
                                [](TTaluvoProject&, TCalculationTestModel& m) {
                                    m.Model()->GetGeology()->GetBoreholes()->GetItem(0)->GetWaterLayers()->AddLayer(
                                        3, NAN, NAN, NAN, 0);
                                    m.Model()->GetGeology()->GetSoils()->GetItem(0)->SetGammaSat(20e3);
                                },
                                "γsat"},
                    TSchemeCase{"LoadPartlyOnThePlate",
                                [](TTaluvoProject&, TCalculationTestModel& m) {
                                    m.Model()->GetLoads()->GetAreaLoads()->CreateAreaLoad(
                                        TCalculationTestModel::Rectangle(8, 2, 14, 4).get(), 50e3, 0);
                                },
                                "лишь частично"},
                    TSchemeCase{
                        "CoefficientKMissing",
                        [](TTaluvoProject& p, TCalculationTestModel&) {
                            QueryRef<ISoilLayerParamsSP22>(p.GetSettings()->GetSoil()->GetLayerParams())->SetK(NAN);
                        },
                        "коэффициент k"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The soils' faults are named together with the model's others.
TEST_F(CalculationTest, SoilFaultsComeWithTheOtherFaults)
{
    BuildRaft();
    FProject->GetModel()->GetLoads()->GetAreaLoads()->CreateAreaLoad(
        TCalculationTestModel::Rectangle(8, 2, 14, 4).get(), 50e3, 0);
    FClay->SetE(NAN);
    FProject->GetCalculator()->PrepareScheme();
    EXPECT_EQ(Results()->GetSchemeCheck()->GetErrorCount(), 2);
    EXPECT_TRUE(Results()->GetInfo()->GetReportText().contains(QStringLiteral("модуль деформации E")));
}

// A point load on a flexible plate is calculated, with a warning; the
// developer switch hides the warnings.
TEST_F(CalculationTest, PointLoadOnAFlexiblePlateIsAWarning)
{
    BuildRaft();
    FProject->GetModel()->GetLoads()->GetPointLoads()->CreatePointLoad(3, 3, 100e3, 0, 0);
    FProject->GetCalculator()->PrepareScheme();
    EXPECT_EQ(Results()->GetSchemeCheck()->GetErrorCount(), 0);
    EXPECT_EQ(Results()->GetSchemeCheck()->GetWarningCount(), 1);
    EXPECT_TRUE(Results()->GetInfo()->GetWarningsText().contains(QStringLiteral("зависит от шага по глубине")));
    FProject->GetCalculator()->Execute();
    ASSERT_TRUE(Results()->IsValid());
    EXPECT_NEAR(Results()->GetInfo()->GetPlateSummary(0, -1)->GetForce(), Pressure * 100 + 100e3, 1e-6);
    EXPECT_NEAR(Results()->GetInfo()->GetPlateSummary(0, -1)->GetMy(), 100e3 * (3 - 5), 1e-6);

    FProject->GetSettings()->GetDebug()->SetIsSkipSchemeCheck(true);
    FProject->GetCalculator()->PrepareScheme();
    EXPECT_EQ(Results()->GetSchemeCheck()->GetWarningCount(), 0);
}

// ------------------------------------------------------------ job

TEST_F(CalculationTest, JobShowsItsStageAndEndsAtFullProgress)
{
    BuildRaft();
    TRef<ICalculator> job = FProject->GetCalculator();
    EXPECT_EQ(job->GetNameLineCount(), 2);
    job->PrepareScheme();
    job->Execute();
    EXPECT_EQ(job->GetProgressStage(), 1);
    EXPECT_FALSE(job->IsUnfinished());
    const QStringList lines = job->GetName().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Расчет осадок"));
}

// A stop asked for before the worker starts, or while it runs, ends the
// job with status 2 and no results.
TEST_F(CalculationTest, TerminateGivesStatusTwoAndNoResults)
{
    BuildRaft();
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid());
    TRef<ICalculator> job = FProject->GetCalculator();
    job->PrepareScheme();
    job->Terminate();
    job->Execute();
    EXPECT_EQ(Results()->GetStatus(), ResultsStatusStopped);
    EXPECT_FALSE(Results()->IsValid());
    EXPECT_EQ(Results()->GetAreaCount(), 0);
    EXPECT_EQ(Results()->GetInfo()->GetReportText(), QStringLiteral("Расчет прерван пользователем."));

    FProject->GetSettings()->GetMesh()->SetApproxCount(20000);
    FProject->GetCalculatorObject()->SetThreadCount(1);
    job->PrepareScheme();
    std::thread worker([&] { job->Execute(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (job->GetProgressStage() <= 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool started = job->GetProgressStage() > 0;
    job->Terminate();
    worker.join();
    ASSERT_TRUE(started) << "the job showed no progress within two minutes";
    EXPECT_EQ(Results()->GetStatus(), ResultsStatusStopped);
    EXPECT_EQ(Results()->GetAreaCount(), 0);
}

// ------------------------------------------------------------ validity

// The model changed on the main thread while a slow calculation runs, or
// between the scheme check and the run while the main thread keeps
// changing it: the results never describe another model, and the worker
// never reads the model being changed.
TEST_F(CalculationTest, AChangeDuringTheCalculationLeavesTheResultsInvalid)
{
    BuildRaft();
    FProject->GetSettings()->GetMesh()->SetApproxCount(20000);
    FProject->GetCalculatorObject()->SetThreadCount(1);
    TRef<ICalculator> job = FProject->GetCalculator();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);

    job->PrepareScheme();
    std::thread worker([&] { job->Execute(); });
    while (job->GetProgressStage() <= 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    FPlate->SetDepth(97);
    worker.join();
    EXPECT_FALSE(Results()->IsValid());
    EXPECT_TRUE(Results()->GetInfo()->GetReportText().contains(QStringLiteral("Модель изменилась")));

    job->PrepareScheme();
    FPlate->SetDepth(96);
    job->Execute();
    EXPECT_FALSE(Results()->IsValid()) << "a scheme the user has not seen checked is not calculated";

    job->PrepareScheme();
    FPlate->SetDepth(96.5);
    std::atomic<bool> done{false};
    std::thread late([&] {
        job->Execute();
        done.store(true);
    });
    for (int32_t i = 0; !done.load() && i < 2000; ++i)
        FPlate->SetDepth(95 - 0.001 * i);
    late.join();
    EXPECT_FALSE(Results()->IsValid());
}

// Display settings written while results are shown, on the main thread or
// a report job's thread, leave them valid and the project unmodified; a
// change of the model invalidates them and says so.
TEST_F(CalculationTest, ResultsOutliveDisplaySettingsButNotModelChanges)
{
    BuildRaft();
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid());
    auto delegate = MakeCounted<TRecordingDelegate>();
    FProject->SetApplicationDelegate(delegate);
    FProject->SetModified(false);
    TRef<ISettings> settings = FProject->GetSettings();
    const auto writeDisplaySettings = [&] {
        settings->GetDebug()->SetCurrAreaIndex(0);
        settings->GetDebug()->SetCurrNodeIndex(3);
        settings->GetDebug()->SetCurrIterIndex(0);
        settings->GetFields()->SetOneFieldSettingsCount(35);
        settings->GetFields()->GetOneFieldSettings(3)->SetDigitCountFunc([](double, void*) { return 1; });
        settings->GetFields()->GetField2DSettings()->SetCalculationType(TF2DCalculationType::f2dctIsolines);
        settings->GetFields()->SetViewZ(95);
        settings->GetFields()->SetIsFlatFields(true);
    };
    // The report job writes while the main thread draws with the same settings.
    std::thread report([&] {
        for (int32_t i = 0; i < 200; ++i)
            writeDisplaySettings();
    });
    for (int32_t i = 0; i < 200; ++i) {
        settings->GetFields()->SetOneFieldSettingsCount(35);
        const TDigitCountFunc digits = settings->GetFields()->GetOneFieldSettings(3)->GetDigitCountFunc();
        EXPECT_TRUE(!digits || digits(1.0, nullptr) == 1);
        settings->GetDebug()->SetCurrElemIndex(i);
    }
    report.join();
    writeDisplaySettings();
    settings->GetMesh()->SetIsVisible(true);
    EXPECT_TRUE(Results()->IsValid());
    EXPECT_FALSE(FProject->IsModified());
    EXPECT_TRUE(delegate->Log.isEmpty());
    EXPECT_EQ(settings->GetDebug()->GetCurrNodeIndex(), 3);

    TRef<IResultsArea> kept = Results()->GetArea(0);
    FPlate->SetDepth(97);
    EXPECT_FALSE(Results()->IsValid());
    EXPECT_EQ(Results()->GetStatus(), ResultsStatusInvalid);
    EXPECT_EQ(Results()->GetAreaCount(), 0);
    EXPECT_TRUE(delegate->Log.contains(QStringLiteral("changed")));
    EXPECT_GT(kept->GetMesh()->GetNodeCount(), 0) << "an area handed out stays whole";
}

// What the calculation does not read keeps the results: the density display
// the program sets on every new or opened project (which leaves the project
// unmodified), showing or hiding objects, the section line and the drawing
// underlays (which are saved, so they mark the project modified). A soil's
// name decides its group for the design resistance: it invalidates.
TEST_F(CalculationTest, ResultsOutliveWhatTheCalculationDoesNotRead)
{
    BuildRaft();
    FModel->Calculate();
    ASSERT_TRUE(Results()->IsValid());
    FProject->SetModified(false);
    FProject->BeginUpdate(true);
    FProject->GetUndoManager()->SetIsActive(false);
    FProject->GetSettings()->GetSoil()->SetDensityType(TDensityType::dtDensity);
    FProject->GetUndoManager()->SetIsActive(true);
    FProject->EndUpdate();
    EXPECT_FALSE(FProject->IsModified());

    FPlate->SetIsVisible(false);
    FProject->GetModel()->GetLoads()->SetIsVisible(false);
    TRef<IAuxGeometry> aux = FProject->GetAuxGeometry();
    aux->GetSectionLineSource()->SetLinePoints(MakeCounted<TKVPointList>());
    TRef<IKVPointList> line = aux->GetSectionLineSource()->GetLinePoints();
    for (int32_t move = 0; move < 3; ++move) {
        line->Clear();
        line->AddNew(0, 0);
        line->AddNew(10 + move, 10);
    }
    TRef<ISubstrate> underlay = aux->GetSubstrates()->AddSubstrate(QStringLiteral("План"));
    underlay->ApplyTransform(1, 0, 5, 0, 1, 5, 0, 0, 1);
    EXPECT_TRUE(Results()->IsValid());
    EXPECT_TRUE(FProject->IsModified());

    FSand->SetName(QStringLiteral("Песок мелкий"));
    EXPECT_FALSE(Results()->IsValid());
}

} // namespace
