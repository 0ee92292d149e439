// A stiff plate's settlement as its mesh is refined, through the core's own
// interfaces: one plate of 100 kN on one soil 100 m deep and nearly
// weightless (the compressible depth reaches the bottom), summed after
// SP 22, at the default settings an engineer calculates with (the
// iteration's tolerance is a tenth of the 2 mm settlement).
#include "Family/Interfaces/TaluvoCore/Results.h"
#include "Family/TaluvoCore/Unit_Project.h"
#include "Tests/Family/TaluvoCore/CalculationTestModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double Load = 100e3, SoilE = 20e6, SoilDepth = 100, Beta = 0.8;
constexpr int32_t CircleSides = 64;

enum class TShape : uint8_t
{
    Circle, // radius 1 m, drawn as a polygon of CircleSides sides
    Square  // about as large: 1.772 m a side
};

double ShapeArea(TShape shape)
{
    return shape == TShape::Circle ? CircleSides * 0.5 * std::sin(2 * std::numbers::pi / CircleSides) : 1.772 * 1.772;
}

TRef<IKVPolygon> ShapeContour(TShape shape)
{
    if (shape == TShape::Square)
        return TCalculationTestModel::Rectangle(-0.886, -0.886, 0.886, 0.886);
    TRef<IKVPolygon> circle = MakeCounted<TKVPolygon>();
    for (int32_t k = 0; k < CircleSides; ++k) {
        const double angle = 2 * std::numbers::pi * k / CircleSides;
        circle->GetPoints()->AddNew(std::cos(angle), std::sin(angle));
    }
    return circle;
}

// The plate's settlement at its centre (m) on a mesh of about count
// elements; NaN when the calculation gives no converged results.
double CentreSettlement(TShape shape, TPlateType type, int32_t count)
{
    TRef<TTaluvoProject> project = MakeCounted<TTaluvoProject>();
    TCalculationTestModel model(project);
    project->GetSettings()->GetPlate()->SetPlateType(type);
    project->GetSettings()->GetSoil()->SetLayerwiseSummationMethod(TLayerwiseSummationMethod::lsmSP_22_13330_2011);
    project->GetSettings()->GetMesh()->SetApproxCount(count);
    TRef<ISoil> soil = model.AddSoil(SoilE, 1e-3);
    soil->SetNu(0.3);
    model.AddBorehole(-10, -10, 0, {{soil, SoilDepth}});
    TRef<IKVPolygonList> contours = MakeCounted<TKVPolygonList>();
    contours->AddCopyOf(ShapeContour(shape).get(), false);
    TRef<IPlate> plate = model.Model()->GetPlates()->CreatePlate(contours.get());
    plate->SetDepth(0);
    // Concrete 1 m thick: stiff over a plate 2 m across.
    plate->SetE(30e9);
    plate->SetNu(0.2);
    plate->SetH(1);
    model.Model()->GetLoads()->GetPlatePressures()->AddPressure(plate, Load / ShapeArea(shape));
    model.Calculate();
    TRef<IResults> results = project->GetResults();
    if (!results->IsValid() || results->GetStatus() != ResultsStatusCalculated)
        return NAN;
    int32_t area = -1, piece = -1, node = -1;
    TRef<IResultsSoilNode> soilNode;
    double x = 0, y = 0, value = 0;
    results->GetInfo()->FindNodeAtPoint(area, piece, 0, 0, node, soilNode, x, y, value);
    return area < 0 ? NAN : results->GetArea(area)->GetNodeValues(node).Sp;
}

// A rigid circular plate of radius a on an elastic half-space settles
// (1 - nu^2) P / (2 a E); the summation of vertical stresses puts beta in
// place of 1 - nu^2 and stops at the soil's bottom H, which leaves out the
// settlement of a point load below it, 3 beta P / (2 pi E H). a: the radius
// of the polygon's area.
double RigidCircleSettlement()
{
    const double a = std::sqrt(ShapeArea(TShape::Circle) / std::numbers::pi);
    return Beta / SoilE * (Load / (2 * a) - 3 * Load / (2 * std::numbers::pi * SoilDepth));
}

struct TMeshCase
{
    const char* Name;
    TShape Shape;
    TPlateType Type;
    // The reference: the elastic settlement, or (when positive) the
    // plate's own on a mesh of this many elements.
    int32_t FineCount;
    double Limit; // how far from the reference any mesh may be, relative
};

class StiffPlateMeshTest : public testing::TestWithParam<TMeshCase>
{
};

// From 100 to 2 000 elements every mesh settles within the limit of the
// reference, and a finer mesh never lands further from it (beyond the
// iteration's and the mesh generator's own scatter).
TEST_P(StiffPlateMeshTest, SettlementStaysNearItsReferenceAsTheMeshIsRefined)
{
    const TMeshCase& c = GetParam();
    const double reference = c.FineCount > 0 ? CentreSettlement(c.Shape, c.Type, c.FineCount) : RigidCircleSettlement();
    ASSERT_TRUE(reference > 0);
    constexpr double Scatter = 0.002;
    double lastError = INFINITY;
    for (const int32_t count : {100, 200, 300, 500, 1000, 2000}) {
        SCOPED_TRACE(count);
        const double error = std::fabs(CentreSettlement(c.Shape, c.Type, count) / reference - 1);
        EXPECT_LE(error, c.Limit);
        EXPECT_LE(error, lastError + Scatter);
        lastError = error;
    }
}

INSTANTIATE_TEST_SUITE_P(Plates, StiffPlateMeshTest,
                         testing::Values(TMeshCase{"RigidCircle", TShape::Circle, TPlateType::ptRigid, 0, 0.03},
                                         TMeshCase{"ConcreteCircle", TShape::Circle, TPlateType::ptFiniteElement, 0,
                                                   0.03},
                                         TMeshCase{"RigidSquare", TShape::Square, TPlateType::ptRigid, 6000, 0.012}),
                         [](const testing::TestParamInfo<TMeshCase>& info) { return std::string(info.param.Name); });

} // namespace
