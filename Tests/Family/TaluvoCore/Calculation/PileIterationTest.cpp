#include "Family/TaluvoCore/Calculation/FlexiblePlate.h"
#include "Family/TaluvoCore/Calculation/PlateIteration.h"
#include "Family/TaluvoCore/Calculation/RigidPlate.h"

#include "Tests/Family/TaluvoCore/Calculation/SymmetricSquare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <numeric>
#include <vector>

using namespace TaluvoCalc;

namespace {

// A 10 x 10 m plate 2 m deep on sand (E 20 MPa, nu 0.3) with four piles
// at the quarter points, 10 m long, 0.4 m, 30 GPa.
class PileIterationTest : public testing::Test
{
protected:
    static constexpr double Mouth = 100, Base = 98, Side = 10, Force = 200e3 * Side * Side;

    PileIterationTest() : FMesh(SymmetricSquare(Side, 8))
    {
        FSoils = {{20e6, 18e3, 20e3}};
        FSoils[0].Nu = 0.3;
        FColumns = {{Mouth, {{0, Infinity}}, {}, 60}};
        const std::vector<TPoint2> ring{{0, 0}, {Side, 0}, {Side, Side}, {0, Side}};
        FFoundations = {{TSummationParams::Defaults(TSummationMethod::smSP_22_13330_2011, Side), {{ring}}, Base}};
        for (const TPoint2& p : FMesh.Nodes)
            FNodes.push_back({p.X, p.Y, Base, 0, 0});
        const TPileSoil soil{20e6 / 2.6, 0.3, 20e6 / 2.6, 0.3};
        for (const TPoint2 p : {TPoint2{2.5, 2.5}, {7.5, 2.5}, {2.5, 7.5}, {7.5, 7.5}}) {
            FGroup.push_back({p, {10, 0.4, 30e9 * std::numbers::pi * 0.04}, soil, 0});
            FPiles.Nodes.push_back(NodeAt(p));
            FPiles.TipLevel.push_back(Base - 10);
            FPiles.TipArea.push_back(0);
        }
    }

    size_t NodeAt(TPoint2 p) const
    {
        for (size_t j = 0; j < FMesh.Nodes.size(); ++j)
            if (std::hypot(FMesh.Nodes[j].X - p.X, FMesh.Nodes[j].Y - p.Y) < 1e-9)
                return j;
        ADD_FAILURE() << "no node at the pile";
        return 0;
    }

    TPlateIterationResult Run(TPlateOnSprings& plate, TPileGroup& group, bool isSoilBearing)
    {
        FPiles.Group = &group;
        TPlateIterationInput input;
        input.Soil = {FSoils, FColumns, FNodes, true};
        input.FreeLoads = &FFreeLoads;
        input.Foundations = FFoundations;
        input.Plates = {{&FMesh, Base, 0, &plate, Force / (Side * Side)}};
        input.Tolerance = 1e-5;
        input.Piles = &FPiles;
        input.IsSoilBearing = isSoilBearing;
        return RunPlateIteration(input, {});
    }

    double SoilForce(const TPlateIterationResult& r) const
    {
        const std::vector<double> areas = NodeAreas(FMesh);
        double force = 0;
        for (size_t j = 0; j < areas.size(); ++j)
            force += r.P[j] * areas[j];
        return force;
    }

    TMesh FMesh;
    std::vector<TSoil> FSoils;
    std::vector<TSoilColumn> FColumns;
    std::vector<TCalcNode> FNodes;
    std::vector<TFoundation> FFoundations;
    std::vector<TGroupPile> FGroup;
    TIterationPiles FPiles;
    TLoadSet FFreeLoads;
};

// A rigid plate on four piles alone, loaded off centre: a plate on four
// equal springs, N_i = F/4 + My x_i / sum x^2, settling F / sum K at its
// centre; the soil takes nothing.
TEST_F(PileIterationTest, RigidPlateOnPilesAloneSharesTheLoadAsOnSprings)
{
    TPileGroup group(FGroup, TPileStiffnessRule::psrEqualForces);
    const double my = Force * 1.0; // the resultant 1 m right of the centre
    TRigidPlate plate(FMesh, {Force, 0, my, {Side / 2, Side / 2}});
    const TPlateIterationResult r = Run(plate, group, false);
    ASSERT_EQ(r.Status, TIterationStatus::isConverged);
    const double k = group.Stiffness()[0];
    EXPECT_EQ(group.Stiffness()[3], k) << "a symmetric group";
    for (size_t i = 0; i < 4; ++i) {
        const double x = FGroup[i].Position.X - Side / 2;
        EXPECT_NEAR(r.PileForce[i], Force / 4 + my * x / (4 * 2.5 * 2.5), 1e-6 * Force);
    }
    EXPECT_NEAR(plate.W0(), Force / (4 * k), 1e-9);
    EXPECT_EQ(SoilForce(r), 0);
}

// A flexible plate on piles alone: each pile carries the load of the nodes
// nearest to it, all settle alike under a uniform load.
TEST_F(PileIterationTest, FlexiblePlateOnPilesAloneHandsItsLoadToTheNearestPile)
{
    TPileGroup group(FGroup, TPileStiffnessRule::psrEqualForces);
    std::vector<double> loads;
    for (const double a : NodeAreas(FMesh))
        loads.push_back(Force / (Side * Side) * a);
    TFlexiblePlate plate(FMesh, loads);
    const TPlateIterationResult r = Run(plate, group, false);
    ASSERT_EQ(r.Status, TIterationStatus::isConverged);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(r.PileForce[i], Force / 4, 1e-6 * Force);
    EXPECT_NEAR(r.W[0], r.W[FPiles.Nodes[0]], 1e-12) << "a node without a spring moves with its pile";
    EXPECT_NEAR(r.W[NodeAt({5, 5})], r.W[FPiles.Nodes[0]], 1e-12) << "and one between piles with them";
}

// Piles and soil together, the iterated rule: equilibrium, each pile as
// stiff as its group lets it be under the forces found, and less
// settlement than the soil alone gives.
TEST_F(PileIterationTest, PilesAndSoilShareTheLoad)
{
    TPileGroup group(FGroup, TPileStiffnessRule::psrIterated);
    TRigidPlate plate(FMesh, {Force, 0, 0, {Side / 2, Side / 2}});
    const TPlateIterationResult r = Run(plate, group, true);
    ASSERT_EQ(r.Status, TIterationStatus::isConverged);
    const double piles = std::accumulate(r.PileForce.begin(), r.PileForce.end(), 0.0);
    EXPECT_NEAR(piles + SoilForce(r), Force, 1e-6 * Force);
    EXPECT_GT(piles, 0.1 * Force);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(r.W[FPiles.Nodes[i]], group.Settlement(i, r.PileForce), 2e-5);

    TPileGroup none({}, TPileStiffnessRule::psrIterated);
    FPiles = {};
    TRigidPlate alone(FMesh, {Force, 0, 0, {Side / 2, Side / 2}});
    const TPlateIterationResult soil = Run(alone, none, true);
    ASSERT_EQ(soil.Status, TIterationStatus::isConverged);
    EXPECT_LT(plate.W0(), alone.W0());
}

} // namespace
