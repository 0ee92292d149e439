#include "Family/TaluvoCore/Calculation/PlateIteration.h"

#include "Family/TaluvoCore/Calculation/FinitePlate.h"
#include "Family/TaluvoCore/Calculation/RigidPlate.h"

#include "Tests/Family/TaluvoCore/Calculation/SymmetricSquare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <span>
#include <vector>

using namespace TaluvoCalc;

namespace {

// Square rigid plates of side 10 m, 2 m deep, on one sand (E 20 MPa,
// 18 kN/m³) without end; SP 22 with its minimum depth.
class RigidPlateTest : public testing::Test
{
protected:
    static constexpr double Mouth = 100, Base = 98, Side = 10, Force = 250e3 * Side * Side;

    RigidPlateTest()
    {
        FSoils = {{20e6, 18e3, 20e3}};
        FColumns = {{Mouth, {{0, Infinity}}, {}, 60}};
    }

    // A plate with its lower left corner at (x0, 0) and its loads'
    // resultant: the force and its moments about the plate's centre.
    void AddPlate(double x0, double force, double mx, double my) { AddPlateOf(x0, force, mx, my, nullptr); }

    // A finite-element plate of the modulus (h 0.5 m, nu 0.2) under the
    // uniform pressure of Force.
    void AddFinitePlate(double x0, double e) { AddPlateOf(x0, Force, 0, 0, &e); }

    void AddPlateOf(double x0, double force, double mx, double my, const double* finiteModulus)
    {
        const std::vector<TPoint2> ring{{x0, 0}, {x0 + Side, 0}, {x0 + Side, Side}, {x0, Side}};
        auto mesh = std::make_unique<TMesh>(SymmetricSquare(Side, FDivisions, x0));
        const auto foundation = static_cast<int32_t>(FFoundations.size());
        TFoundation f{TSummationParams::Defaults(TSummationMethod::smSP_22_13330_2011, Side), {{ring}}, Base};
        FFoundations.push_back(f);
        const size_t first = FNodes.size();
        for (const TPoint2& p : mesh->Nodes)
            FNodes.push_back({p.X, p.Y, Base, 0, foundation});
        if (finiteModulus) {
            TPlateNodeLoads loads;
            for (const double a : NodeAreas(*mesh))
                loads.Force.push_back(force / (Side * Side) * a);
            FFinite.push_back(std::make_unique<TFinitePlate>(*mesh, TPlateStiffness{*finiteModulus, 0.2, 0.5}, loads));
            FIterationPlates.push_back({mesh.get(), Base, first, FFinite.back().get(), force / (Side * Side)});
        } else {
            FResultants.push_back({force, mx, my, {x0 + Side / 2, Side / 2}});
            FPlates.push_back(std::make_unique<TRigidPlate>(*mesh, FResultants.back()));
            FIterationPlates.push_back({mesh.get(), Base, first, FPlates.back().get(), force / (Side * Side)});
        }
        FMeshes.push_back(std::move(mesh));
    }

    // The rigid plates made again, their solves on the threads given.
    void SetRigidPlateThreads(int32_t threads)
    {
        for (TIterationPlate& plate : FIterationPlates)
            for (size_t k = 0; k < FPlates.size(); ++k)
                if (plate.Plate == FPlates[k].get()) {
                    FPlates[k] = std::make_unique<TRigidPlate>(*plate.Mesh, FResultants[k], threads);
                    plate.Plate = FPlates[k].get();
                }
    }

    TPlateIterationResult
    Run(int32_t threads = 0, bool oneSided = true,
        std::function<void(int32_t, std::span<const double>, const TPlateIterationResult&)> endIteration = {})
    {
        TPlateIterationInput input;
        input.Soil = {FSoils, FColumns, FNodes, true};
        input.FreeLoads = &FFreeLoads;
        input.Foundations = FFoundations;
        input.Plates = FIterationPlates;
        input.Tolerance = FTolerance;
        input.IsOneSided = oneSided;
        input.FarFieldOpening = FOpening;
        input.IncrementFrom = FIncrementFrom;
        TPlateIterationControl control;
        control.ThreadCount = threads;
        control.EndIteration = std::move(endIteration);
        return RunPlateIteration(input, control);
    }

    // Sum of p A, p A (x - xc), p A (y - yc) over the nodes of plate k.
    std::array<double, 3> Reactions(const TPlateIterationResult& r, size_t k) const
    {
        const TIterationPlate& plate = FIterationPlates[k];
        const std::vector<double> areas = NodeAreas(*plate.Mesh);
        const double xc = FFoundations[k].Outline[0][0][0].X + Side / 2;
        std::array<double, 3> sums{};
        for (size_t j = 0; j < areas.size(); ++j) {
            const double f = r.P[plate.FirstNode + j] * areas[j];
            sums[0] += f;
            sums[1] += f * (plate.Mesh->Nodes[j].X - xc);
            sums[2] += f * (plate.Mesh->Nodes[j].Y - Side / 2);
        }
        return sums;
    }

    // The node of plate 0 nearest to the point.
    size_t NearestNode(double x, double y) const
    {
        const TMesh& mesh = *FMeshes[0];
        size_t best = 0;
        for (size_t j = 1; j < mesh.Nodes.size(); ++j)
            if (std::hypot(mesh.Nodes[j].X - x, mesh.Nodes[j].Y - y) <
                std::hypot(mesh.Nodes[best].X - x, mesh.Nodes[best].Y - y))
                best = j;
        return best;
    }

    std::vector<TSoil> FSoils;
    std::vector<TSoilColumn> FColumns;
    std::vector<TCalcNode> FNodes;
    std::vector<TFoundation> FFoundations;
    std::vector<std::unique_ptr<TMesh>> FMeshes;
    std::vector<std::unique_ptr<TRigidPlate>> FPlates;
    std::vector<TPlateResultant> FResultants; // of FPlates
    std::vector<std::unique_ptr<TFinitePlate>> FFinite;
    std::vector<TIterationPlate> FIterationPlates;
    TLoadSet FFreeLoads;
    double FTolerance = 1e-5;
    int32_t FDivisions = 8; // of a plate's side in its mesh
    double FOpening = TCellField::DefaultOpening;
    size_t FIncrementFrom = TPlateIterationInput{}.IncrementFrom;
};

// A central load: the plate settles evenly without tilt, its springs carry
// the load, the soil under it settles as the plate does, and the contact
// pressure gathers at the edges.
TEST_F(RigidPlateTest, CentralLoadSettlesEvenlyWithPressureAtTheEdges)
{
    AddPlate(0, Force, 0, 0);
    const TPlateIterationResult r = Run();
    ASSERT_EQ(r.Status, TIterationStatus::isConverged);
    EXPECT_GT(r.Iterations, 2);
    EXPECT_LT(r.Change.back(), 1e-5);

    // No tilt: the plate's edges settle alike to a tenth of the iteration's
    // tolerance (the patches its later solves take the far part over are
    // not symmetric, nor then the way to where it settles).
    const double w0 = FPlates[0]->W0();
    EXPECT_GT(w0, 0.01);
    EXPECT_LT(std::fabs(FPlates[0]->Ax()) * Side, 0.1 * FTolerance);
    EXPECT_LT(std::fabs(FPlates[0]->Ay()) * Side, 0.1 * FTolerance);
    const auto [f, my, mx] = Reactions(r, 0);
    EXPECT_NEAR(f, Force, 1e-6 * Force);
    for (size_t j = 0; j < FNodes.size(); ++j)
        EXPECT_NEAR(r.Soil[j].Settlement, r.W[j], 0.02 * w0) << "the soil follows the plate at node " << j;

    const double centre = r.P[NearestNode(5, 5)], edge = r.P[NearestNode(5, 0)], corner = r.P[NearestNode(0, 0)];
    EXPECT_GT(edge, 1.2 * centre);
    EXPECT_GT(corner, edge);
    EXPECT_LT(centre, Force / (Side * Side));
}

// An eccentric load: the plate tilts towards it until the springs balance
// both the force and its moments.
TEST_F(RigidPlateTest, EccentricLoadIsBalancedByTheTilt)
{
    const double ex = 1.5, ey = -0.5;
    AddPlate(0, Force, Force * ey, Force * ex);
    const TPlateIterationResult r = Run();
    ASSERT_EQ(r.Status, TIterationStatus::isConverged);
    const auto [f, my, mx] = Reactions(r, 0);
    EXPECT_NEAR(f, Force, 1e-6 * Force);
    EXPECT_NEAR(my, Force * ex, 1e-6 * Force * Side);
    EXPECT_NEAR(mx, Force * ey, 1e-6 * Force * Side);
    EXPECT_GT(FPlates[0]->Ax(), 0) << "the loaded side settles more";
    EXPECT_LT(FPlates[0]->Ay(), 0);
    EXPECT_GT(r.W[NearestNode(10, 5)], r.W[NearestNode(0, 5)]);
}

// A load far outside the kern lifts part of the plate: those nodes carry
// nothing, the rest still balances the load; with the soil forbidden to
// detach, springs there pull instead. A resultant outside the plate has
// nothing to bear it: the plate is named.
TEST_F(RigidPlateTest, LiftedNodesCarryNothingAndAResultantOutsideIsRefused)
{
    AddPlate(0, Force, 0, Force * 3);
    TPlateIterationResult r = Run();
    ASSERT_EQ(r.Status, TIterationStatus::isConverged);
    EXPECT_EQ(r.P[NearestNode(0, 5)], 0) << "lifted";
    EXPECT_LT(r.W[NearestNode(0, 5)], 0);
    const auto [f, my, mx] = Reactions(r, 0);
    EXPECT_NEAR(f, Force, 1e-6 * Force);
    EXPECT_NEAR(my, Force * 3, 1e-6 * Force * Side);

    r = Run(0, false);
    ASSERT_EQ(r.Status, TIterationStatus::isConverged);
    EXPECT_LT(r.P[NearestNode(0, 5)], 0) << "a spring that pulls";
    const auto [f2, my2, mx2] = Reactions(r, 0);
    EXPECT_NEAR(f2, Force, 1e-6 * Force);
    EXPECT_NEAR(my2, Force * 3, 1e-6 * Force * Side);

    FPlates[0] = std::make_unique<TRigidPlate>(*FMeshes[0], TPlateResultant{Force, 0, Force * 6, {5, 5}});
    FIterationPlates[0].Plate = FPlates[0].get();
    r = Run();
    EXPECT_EQ(r.Status, TIterationStatus::isNoContact);
    EXPECT_EQ(r.FailedPlate, 0);
}

// Two plates side by side settle more than one alone, and tilt towards each
// other; the result does not depend on the number of threads.
TEST_F(RigidPlateTest, NeighboursInteractThroughTheSoilAndThreadsDoNotMatter)
{
    AddPlate(0, Force, 0, 0);
    const double alone = Run().W[NearestNode(5, 5)];
    AddPlate(12, Force, 0, 0);
    const TPlateIterationResult one = Run(1);
    SetRigidPlateThreads(4);
    const TPlateIterationResult many = Run(4);
    ASSERT_EQ(one.Status, TIterationStatus::isConverged);
    EXPECT_GT(one.W[NearestNode(5, 5)], 1.05 * alone);
    EXPECT_GT(one.W[NearestNode(10, 5)], one.W[NearestNode(0, 5)]);
    EXPECT_EQ(one.W, many.W);
    EXPECT_EQ(one.P, many.P);
    EXPECT_EQ(one.Iterations, many.Iterations);
}

// A finer plate, whose solves on the soil take their rows in many parts,
// and from the iteration after the compressible depths are held the far
// part at every scale over many patches: the same bits on one thread and
// on four.
TEST_F(RigidPlateTest, AFinePlateSettlesTheSameOnAnyNumberOfThreads)
{
    FDivisions = 24;
    AddPlate(0, Force, 0.2 * Force, 0.1 * Force);
    ASSERT_GT(FNodes.size(), 600U);
    const TPlateIterationResult one = Run(1);
    SetRigidPlateThreads(4);
    const TPlateIterationResult many = Run(4);
    ASSERT_EQ(one.Status, TIterationStatus::isConverged);
    EXPECT_GT(one.Iterations, 6);
    EXPECT_EQ(one.W, many.W);
    EXPECT_EQ(one.P, many.P);
    EXPECT_EQ(one.Iterations, many.Iterations);
}

// A plate whose soil is summed as a change once the compressible depths are
// held (any plate, here) settles as the plate summed whole, within the
// tolerance, and ends on a whole sum.
TEST_F(RigidPlateTest, SoilSummedAsAChangeEndsOnTheWholeSum)
{
    AddPlate(0, Force, Force * 0.3, Force * 0.8);
    const TPlateIterationResult whole = Run();
    FIncrementFrom = 0;
    const TPlateIterationResult changed = Run();
    ASSERT_EQ(whole.Status, TIterationStatus::isConverged);
    ASSERT_EQ(changed.Status, TIterationStatus::isConverged);
    EXPECT_EQ(whole.WholeSoil, std::vector<char>(static_cast<size_t>(whole.Iterations), 1));
    ASSERT_EQ(changed.WholeSoil.size(), static_cast<size_t>(changed.Iterations));
    EXPECT_EQ(changed.WholeSoil.back(), 1);
    EXPECT_GT(std::count(changed.WholeSoil.begin(), changed.WholeSoil.end(), 0), 0) << "no change summed";
    for (size_t i = 0; i < whole.W.size(); ++i)
        EXPECT_NEAR(changed.W[i], whole.W[i], 2 * FTolerance) << i;
}

// Such a plate sums its soil whole on the way on a field farther from its
// cells; the results are still those of the field asked for: the stress of
// the loads of the last iteration is that field's sum for its pressures,
// not the farther one's.
TEST_F(RigidPlateTest, SoilSummedFartherOnTheWayEndsOnTheFieldAskedFor)
{
    FDivisions = 16;
    AddPlate(0, Force, Force * 0.3, Force * 0.8);
    FIncrementFrom = 0;
    std::vector<double> last;
    std::shared_ptr<const TNodeSolver> loads;
    const TPlateIterationResult r = Run(0, true, [&](int32_t, std::span<const double>, const TPlateIterationResult& s) {
        last = s.P;
        loads = s.Loads;
    });
    ASSERT_EQ(r.Status, TIterationStatus::isConverged);
    ASSERT_TRUE(loads);
    EXPECT_EQ(loads, r.Loads);
    const TMesh& mesh = *FMeshes[0];
    last.resize(mesh.Nodes.size());
    const TCellField asked = TCellField::NodeCells(mesh, FOpening), farther = asked.WithOpening(0.7);
    const TCellField::TPressure askedP = asked.Expand(last), fartherP = farther.Expand(last);
    TCellField::TScratch scratch;
    double apart = 0;
    for (size_t j = 0; j < mesh.Nodes.size(); j += 7)
        for (const double z : {0.3, 1.0, 2.5, 6.0}) {
            const TPoint2 at = mesh.Nodes[j];
            double a = 0, f = 0;
            asked.AddStress(askedP, at.X, at.Y, {&z, 1}, {&a, 1}, scratch);
            farther.AddStress(fartherP, at.X, at.Y, {&z, 1}, {&f, 1}, scratch);
            EXPECT_NEAR(loads->LoadStress(at.X, at.Y, Base - z), a, 1e-9 * std::fabs(a)) << j << " at " << z;
            apart = std::max(apart, std::fabs(f - a) / std::fabs(a));
        }
    EXPECT_GT(apart, 1e-6) << "the two fields agree here: the check above tells nothing";
}

// The plates are solved on the soil's own response near each node: with
// every cell summed exactly that response is the soil's (its compressible
// depths held), and a stiff plate, rigid or of finite stiffness, settles
// with its soil to a micrometre within a few iterations of the hold, where
// springs alone creep towards it for dozens.
TEST_F(RigidPlateTest, OnTheSoilsOwnResponseAStiffPlateConvergesInAFewIterations)
{
    FOpening = 0;
    FTolerance = 1e-6;
    AddPlate(0, Force, 0.1 * Force, 0);
    AddFinitePlate(Side + 2, 30e9);
    const TPlateIterationResult r = Run();
    ASSERT_EQ(r.Status, TIterationStatus::isConverged);
    EXPECT_LE(r.Iterations, 12);
    for (size_t j = 0; j < FNodes.size(); ++j)
        if (r.P[j] > 0) {
            EXPECT_NEAR(r.Soil[j].Settlement, r.W[j], 1e-6) << j;
        }
    const auto [f, my, mx] = Reactions(r, 0);
    EXPECT_NEAR(f, Force, 1e-6 * Force);
    EXPECT_NEAR(mx, 0.1 * Force, 1e-6 * Force * Side);
    EXPECT_NEAR(Reactions(r, 1)[0], Force, 1e-6 * Force);
}

// ------------------------------------------------------------ finite plates

class FinitePlateIterationTest : public RigidPlateTest
{
protected:
    void Reset()
    {
        FNodes.clear();
        FFoundations.clear();
        FIterationPlates.clear();
        FPlates.clear();
        FFinite.clear();
        FMeshes.clear();
    }

    // The soil settlement of the nodes under the plate's own load spread
    // evenly: the flexible plate.
    std::vector<double> Flexible()
    {
        TLoadSet loads;
        loads.Areas.push_back({{FFoundations[0].Outline[0]}, Force / (Side * Side), Base});
        TNodeSolver solver(loads, FFoundations);
        std::vector<TSummationResult> results;
        EXPECT_EQ(solver.Solve({FSoils, FColumns, FNodes, false}, {}, results), TSolveStatus::ssDone);
        std::vector<double> s;
        for (const TSummationResult& r : results)
            s.push_back(r.Settlement);
        return s;
    }
};

// A plate of next to no stiffness settles as a flexible plate, one of
// great stiffness as a rigid plate; either way its springs carry its load.
TEST_F(FinitePlateIterationTest, StiffnessLeadsFromTheFlexibleToTheRigidPlate)
{
    AddFinitePlate(0, 1e3);
    TPlateIterationResult soft = Run();
    ASSERT_EQ(soft.Status, TIterationStatus::isConverged);
    const std::vector<double> flexible = Flexible();
    for (size_t j = 0; j < FNodes.size(); ++j)
        EXPECT_NEAR(soft.W[j], flexible[j], 0.01 * flexible[j]) << j;
    EXPECT_NEAR(Reactions(soft, 0)[0], Force, 1e-6 * Force);

    Reset();
    AddPlate(0, Force, 0, 0);
    const TPlateIterationResult rigid = Run();
    Reset();
    AddFinitePlate(0, 3e13);
    const TPlateIterationResult stiff = Run();
    ASSERT_EQ(rigid.Status, TIterationStatus::isConverged);
    ASSERT_EQ(stiff.Status, TIterationStatus::isConverged);
    for (size_t j = 0; j < FNodes.size(); ++j)
        EXPECT_NEAR(stiff.W[j], rigid.W[j], 0.01 * rigid.W[j]) << j;
    const auto [f, my, mx] = Reactions(stiff, 0);
    EXPECT_NEAR(f, Force, 1e-6 * Force);
    EXPECT_NEAR(my, 0, 1e-6 * Force * Side);
}

// The plate of a concrete raft ends where it ends whatever the subgrade
// coefficient it starts from: each run stops with its plate within the
// tolerance (1e-5 m) of its soil, so the two agree to a few tolerances.
TEST_F(FinitePlateIterationTest, ResultDoesNotDependOnTheStart)
{
    AddFinitePlate(0, 30e9);
    FIterationPlates[0].StartPressure = 0.3 * Force / (Side * Side);
    const TPlateIterationResult low = Run();
    FIterationPlates[0].StartPressure = 3 * Force / (Side * Side);
    const TPlateIterationResult high = Run();
    ASSERT_EQ(low.Status, TIterationStatus::isConverged);
    ASSERT_EQ(high.Status, TIterationStatus::isConverged);
    for (size_t j = 0; j < FNodes.size(); ++j)
        EXPECT_NEAR(low.W[j], high.W[j], 3e-5) << j;
    EXPECT_NEAR(Reactions(low, 0)[0], Force, 1e-6 * Force);
    EXPECT_GT(low.W[NearestNode(5, 5)], low.W[NearestNode(0, 0)]) << "a plate of finite stiffness bends";
}

} // namespace
