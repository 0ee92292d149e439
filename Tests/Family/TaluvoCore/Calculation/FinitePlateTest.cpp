#include "Family/TaluvoCore/Calculation/FinitePlate.h"
#include "Family/TaluvoCore/Calculation/NearSoil.h"

#include "Family/Interfaces/TaluvoCore/ResultKinds.h"

#include "Tests/Family/TaluvoCore/Calculation/SymmetricSquare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>
#include <string>
#include <vector>

using namespace TaluvoCalc;

namespace {

// Timoshenko's simply supported square plate (nu = 0.3) under a uniform
// load q: at the centre w = 0.00406 q a^4 / D and Mx = My = 0.0479 q a^2.
// Simple supports are very stiff springs on the edge nodes.
TEST(FinitePlate, SimplySupportedSquareGivesTheClassicalCentreValues)
{
    const double a = 6, q = 10e3;
    const TPlateStiffness stiffness{30e9, 0.3, 0.2};
    const TMesh mesh = SymmetricSquare(a, 16);
    const std::vector<double> areas = NodeAreas(mesh);
    TPlateNodeLoads loads;
    std::vector<double> k(mesh.Nodes.size(), 0.0);
    for (size_t i = 0; i < mesh.Nodes.size(); ++i) {
        loads.Force.push_back(q * areas[i]);
        const TPoint2 p = mesh.Nodes[i];
        if (p.X == 0 || p.Y == 0 || std::fabs(p.X - a) < 1e-9 || std::fabs(p.Y - a) < 1e-9)
            k[i] = 1e8 * stiffness.D() / (a * a * a * a) / areas[i] * 1e4;
    }
    TFinitePlate plate(mesh, stiffness, loads);
    std::vector<double> w(mesh.Nodes.size());
    std::vector<char> contact(mesh.Nodes.size());
    ASSERT_EQ(plate.Solve(k, false, w, contact), TPlateSolveStatus::psOk);

    const size_t centre = mesh.Nodes.size() / 2;
    ASSERT_NEAR(mesh.Nodes[centre].X, a / 2, 1e-12);
    EXPECT_NEAR(w[centre], 0.00406 * q * a * a * a * a / stiffness.D(), 0.02 * w[centre]);
    const TPlateElementValues values = plate.ElementValues();
    double mx = 0, my = 0;
    int32_t around = 0;
    for (size_t e = 0; e < mesh.Triangles.size(); ++e)
        for (const int32_t node : mesh.Triangles[e])
            if (static_cast<size_t>(node) == centre) {
                mx += values[0][e], my += values[1][e];
                ++around;
            }
    ASSERT_GT(around, 0);
    EXPECT_NEAR(mx / around, 0.0479 * q * a * a, 0.03 * 0.0479 * q * a * a);
    EXPECT_NEAR(my / around, 0.0479 * q * a * a, 0.03 * 0.0479 * q * a * a);
    const size_t e = 0;
    EXPECT_NEAR(values[ResultKind::SigmaXBottom - ResultKind::Mx][e], 6 * values[0][e] / (0.2 * 0.2), 1e-6);
    EXPECT_EQ(values[ResultKind::SigmaXTop - ResultKind::Mx][e], -values[ResultKind::SigmaXBottom - ResultKind::Mx][e]);
    EXPECT_NEAR(plate.SlopeX()[centre], 0, 1e-12) << "no slope at the centre of symmetry";
}

// A plate whose springs do not hold it (fewer than three, or on one line)
// cannot be solved; a plate of no thickness has no stiffness.
TEST(FinitePlate, PlateThatNothingHoldsOrWithoutStiffnessIsRefused)
{
    const TMesh mesh = SymmetricSquare(4, 4);
    TPlateNodeLoads loads{std::vector<double>(mesh.Nodes.size(), 1e3), {}, {}};
    std::vector<double> k(mesh.Nodes.size(), 0.0), w(mesh.Nodes.size());
    std::vector<char> contact(mesh.Nodes.size());
    for (size_t i = 0; i < 5; ++i)
        k[i] = 1e7; // the nodes of one side: a line
    TFinitePlate plate(mesh, {30e9, 0.2, 0.3}, loads);
    EXPECT_EQ(plate.Solve(k, false, w, contact), TPlateSolveStatus::psNoContact);
    TFinitePlate thin(mesh, {30e9, 0.2, 0}, loads);
    std::fill(k.begin(), k.end(), 1e7);
    EXPECT_EQ(thin.Solve(k, false, w, contact), TPlateSolveStatus::psInvalidPlate);
}

// A plate of some thousands of nodes (where the simplicial factorisation
// costs more than the iteration; the supernodal one, a third of it, does
// not until some ten thousand) solved again on springs changed a little (the soil's
// next iteration, a corner leaving the contact, the contact coming back
// with the springs changed again) iterates on the factorisation it keeps;
// on springs changed much (to a tenth) it factorises anew. Each solve agrees
// with a fresh plate's, whose first solve factorises.
TEST(FinitePlate, ChangedSpringsSolvedOnTheKeptFactorisationAgreeWithAFreshOne)
{
    const double a = 10;
    const TMesh mesh = SymmetricSquare(a, 48);
    const size_t n = mesh.Nodes.size();
    const std::vector<double> areas = NodeAreas(mesh);
    TPlateNodeLoads loads;
    for (size_t i = 0; i < n; ++i) {
        loads.Force.push_back(150e3 * areas[i]);
        loads.MomentX.push_back(mesh.Nodes[i].X < a / 2 ? 20e3 * areas[i] : 0);
    }
    const TPlateStiffness stiffness{30e9, 0.2, 0.6};
    std::vector<double> k(n);
    for (size_t i = 0; i < n; ++i)
        k[i] = 30e6 * (1 + mesh.Nodes[i].X / a);
    const auto changed = [&](double factor, double amount, double phase) {
        std::vector<double> next(n);
        for (size_t i = 0; i < n; ++i)
            next[i] = k[i] * factor * (1 + amount * std::sin(static_cast<double>(i) + phase));
        return next;
    };
    std::vector<double> withoutCorner = changed(1, 0.01, 0);
    for (size_t i = 0; i < n; ++i)
        if (mesh.Nodes[i].X < 1 && mesh.Nodes[i].Y < 1)
            withoutCorner[i] = 0;
    struct TCase
    {
        std::string Name;
        std::vector<double> Springs;
        int64_t Factorisations; // of the kept plate after the solve
    };
    const std::vector<TCase> cases{{"first", k, 1},
                                   {"changed", changed(1, 0.01, 0), 1},
                                   {"corner left", withoutCorner, 1},
                                   {"back, changed", changed(1, 0.01, 1), 1},
                                   {"a tenth", changed(0.1, 0, 0), 2}};

    TFinitePlate kept(mesh, stiffness, loads);
    kept.SetFactorisation(TPlateFactorisation::pfSimplicial);
    std::vector<double> w(n), expected(n);
    std::vector<char> contact(n);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(kept.Solve(c.Springs, false, w, contact), TPlateSolveStatus::psOk);
        EXPECT_EQ(kept.Factorisations(), c.Factorisations);
        TFinitePlate fresh(mesh, stiffness, loads);
        ASSERT_EQ(fresh.Solve(c.Springs, false, expected, contact), TPlateSolveStatus::psOk);
        const double scale = *std::max_element(expected.begin(), expected.end());
        ASSERT_GT(scale, 0);
        for (size_t i = 0; i < n; ++i) {
            ASSERT_NEAR(w[i], expected[i], 1e-9 * scale) << "node " << i;
            ASSERT_NEAR(kept.SlopeX()[i], fresh.SlopeX()[i], 1e-9 * scale / a) << "node " << i;
            ASSERT_NEAR(kept.SlopeY()[i], fresh.SlopeY()[i], 1e-9 * scale / a) << "node " << i;
        }
    }
}

// An irregular plate (an L with a hole, some thousand nodes) on springs
// under uneven loads: the plate's matrix and its order come out the same
// whatever the threads, so the results are the same to the bit; numbered
// otherwise (nodes and triangles backwards, each triangle from another
// corner) it is the same plate, to rounding.
TEST(FinitePlate, ResultsDoNotDependOnTheThreadsOrOnTheNumbering)
{
    TMeshInput input;
    input.Rings = {{{0, 0}, {24, 0}, {24, 10}, {10, 10}, {10, 20}, {0, 20}}, {{4, 4}, {7, 4}, {6, 8}}};
    input.SideSize = 0.5;
    TMesh mesh;
    ASSERT_EQ(MeshPlate(input, mesh), TMeshStatus::msOk);
    const size_t n = mesh.Nodes.size();
    ASSERT_GT(n, 1000u);
    const std::vector<double> areas = NodeAreas(mesh);
    TPlateNodeLoads loads;
    std::vector<double> k(n);
    for (size_t i = 0; i < n; ++i) {
        const TPoint2 p = mesh.Nodes[i];
        loads.Force.push_back(100e3 * areas[i] * (1 + p.X / 24));
        loads.MomentX.push_back(p.Y > 15 ? 30e3 * areas[i] : 0);
        loads.MomentY.push_back(p.X > 20 ? -10e3 * areas[i] : 0);
        k[i] = 20e6 * (1 + 0.5 * std::sin(p.X + 2 * p.Y));
    }
    const TPlateStiffness stiffness{30e9, 0.2, 0.5};
    struct TResult
    {
        std::vector<double> W, SlopeX, SlopeY;
        TPlateElementValues Elements;
    };
    const auto solve = [&](const TMesh& m, const TPlateNodeLoads& l, const std::vector<double>& springs,
                           int32_t threads) {
        TFinitePlate plate(m, stiffness, l, threads);
        TResult r{std::vector<double>(n), {}, {}, {}};
        std::vector<char> contact(n);
        EXPECT_EQ(plate.Solve(springs, false, r.W, contact), TPlateSolveStatus::psOk);
        r.SlopeX = plate.SlopeX(), r.SlopeY = plate.SlopeY(), r.Elements = plate.ElementValues();
        return r;
    };
    const TResult one = solve(mesh, loads, k, 1);
    for (const int32_t threads : {4, 0}) {
        SCOPED_TRACE(threads);
        const TResult many = solve(mesh, loads, k, threads);
        EXPECT_EQ(many.W, one.W);
        EXPECT_EQ(many.SlopeX, one.SlopeX);
        EXPECT_EQ(many.SlopeY, one.SlopeY);
        EXPECT_EQ(many.Elements, one.Elements);
    }

    // Node i becomes node n - 1 - i.
    TMesh renumbered;
    TPlateNodeLoads renumberedLoads;
    std::vector<double> renumberedK;
    for (size_t i = n; i-- > 0;) {
        renumbered.Nodes.push_back(mesh.Nodes[i]);
        renumberedLoads.Force.push_back(loads.Force[i]);
        renumberedLoads.MomentX.push_back(loads.MomentX[i]);
        renumberedLoads.MomentY.push_back(loads.MomentY[i]);
        renumberedK.push_back(k[i]);
    }
    const auto to = [&](int32_t i) { return static_cast<int32_t>(n) - 1 - i; };
    for (auto t = mesh.Triangles.rbegin(); t != mesh.Triangles.rend(); ++t)
        renumbered.Triangles.push_back({to((*t)[1]), to((*t)[2]), to((*t)[0])});
    const TResult other = solve(renumbered, renumberedLoads, renumberedK, 4);
    const double scale = *std::max_element(one.W.begin(), one.W.end());
    ASSERT_GT(scale, 0);
    for (size_t i = 0; i < n; ++i) {
        ASSERT_NEAR(other.W[n - 1 - i], one.W[i], 1e-10 * scale) << "node " << i;
        ASSERT_NEAR(other.SlopeX[n - 1 - i], one.SlopeX[i], 1e-10 * scale) << "node " << i;
        ASSERT_NEAR(other.SlopeY[n - 1 - i], one.SlopeY[i], 1e-10 * scale) << "node " << i;
    }
}

// A soil of 2 mm per 100 kPa under a node's own pressure and 3 mm more
// lumped from afar, with a little coupling to the next node; its last solve
// was the pressure given, everywhere.
TNearSoil ChainSoil(size_t n, double pressure)
{
    TNearSoil soil;
    const double nearOwn = 2e-8, far = 3e-8, coupling = 0.2e-8;
    std::vector<Eigen::Triplet<double>> entries;
    for (size_t i = 0; i < n; ++i) {
        entries.emplace_back(static_cast<int>(i), static_cast<int>(i), nearOwn);
        if (i + 1 < n)
            entries.emplace_back(static_cast<int>(i), static_cast<int>(i + 1), coupling);
    }
    soil.Near.resize(static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(n));
    soil.Near.setFromTriplets(entries.begin(), entries.end());
    soil.Far.assign(n, far);
    soil.Piles.assign(n, 0.0);
    soil.Pressure.assign(n, pressure);
    soil.Settlement.assign(n, (nearOwn + far + coupling) * pressure);
    return soil;
}

// A square plate of side a (divisions to a side) under 300 kPa on its left
// third and the pressure given on the rest.
struct TLeftLoaded
{
    TMesh Mesh;
    std::vector<double> Areas;
    TPlateNodeLoads Loads;
    double Force = 0;
};

TLeftLoaded LeftLoaded(double a, int32_t divisions, double rest)
{
    TLeftLoaded plate{SymmetricSquare(a, divisions), {}, {}, 0};
    plate.Areas = NodeAreas(plate.Mesh);
    for (size_t i = 0; i < plate.Mesh.Nodes.size(); ++i)
        plate.Loads.Force.push_back((plate.Mesh.Nodes[i].X < a / 3 - 1e-9 ? 300e3 : rest) * plate.Areas[i]);
    plate.Force = std::accumulate(plate.Loads.Force.begin(), plate.Loads.Force.end(), 0.0);
    return plate;
}

// The soil's pressures carry the plate's force, none pulls, and the nodes
// out of contact carry nothing.
void ExpectCarried(std::span<const double> p, std::span<const char> contact, std::span<const double> areas,
                   double force)
{
    double carried = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_GE(p[i], 0) << "node " << i;
        if (!contact[i]) {
            EXPECT_EQ(p[i], 0) << "node " << i;
        }
        carried += p[i] * areas[i];
    }
    EXPECT_NEAR(carried, force, 1e-6 * force);
}

// A stiff plate loaded on its left third only, on a soil that takes no
// tension: its right part leaves the soil in the rounds of one solve. The
// nodes that left carry nothing: the soil's pressures are in equilibrium
// with the loads, and the plate solved afresh from the contact it ends with
// is the same plate (a node's spring left loading the plate after it left
// moved it by ~1 %).
TEST(FinitePlate, OnTheSoilTheNodesThatLeaveTheContactCarryNothing)
{
    const double a = 6;
    const auto [mesh, areas, loads, force] = LeftLoaded(a, 12, 0);
    const size_t n = mesh.Nodes.size();
    const TNearSoil soil = ChainSoil(n, force / (a * a));
    const TPlateStiffness stiffness{30e9, 0.2, 1.0};

    TFinitePlate plate(mesh, stiffness, loads);
    std::vector<double> w(n), p(n);
    std::vector<char> contact(n, 0);
    ASSERT_EQ(plate.SolveOnSoil(soil, true, w, contact, p), TPlateSolveStatus::psOk);
    const auto out = static_cast<size_t>(std::count(contact.begin(), contact.end(), 0));
    ASSERT_GT(out, n / 10) << "the right part leaves the soil";
    ASSERT_LT(out, 3 * n / 4);
    ExpectCarried(p, contact, areas, force);

    TFinitePlate fresh(mesh, stiffness, loads);
    std::vector<double> expected(n), pressures(n);
    std::vector<char> again = contact;
    ASSERT_EQ(fresh.SolveOnSoil(soil, true, expected, again, pressures), TPlateSolveStatus::psOk);
    EXPECT_EQ(again, contact);
    // The same plate, to the precision the soil's coupling settles to.
    const double scale = *std::max_element(expected.begin(), expected.end());
    for (size_t i = 0; i < n; ++i)
        ASSERT_NEAR(w[i], expected[i], 1e-6 * scale) << "node " << i;
}

// A plate large enough to keep its (simplicial) factorisation, on the soil
// of the test above, then on that soil changed (its far part by some per cent here and
// there, its last solve the plate's): the second solve settles the soil's
// coupling on steps on the factorisation of the first one's springs, and
// ends as the plate solved afresh on the changed soil, in equilibrium with
// its loads, without a second factorisation.
TEST(FinitePlate, OnTheSoilTheKeptFactorisationGivesTheFreshPlate)
{
    const double a = 10;
    const auto [mesh, areas, loads, force] = LeftLoaded(a, 48, 20e3);
    const size_t n = mesh.Nodes.size();
    const TPlateStiffness stiffness{30e9, 0.2, 0.6};
    const TNearSoil before = ChainSoil(n, force / (a * a));

    TFinitePlate kept(mesh, stiffness, loads, 2);
    kept.SetFactorisation(TPlateFactorisation::pfSimplicial);
    std::vector<double> w(n), p(n);
    std::vector<char> contact(n, 0);
    ASSERT_EQ(kept.SolveOnSoil(before, true, w, contact, p), TPlateSolveStatus::psOk);
    TNearSoil after = before;
    for (size_t i = 0; i < n; ++i) {
        after.Far[i] *= 1 + 0.05 * std::sin(static_cast<double>(i));
        after.Settlement[i] = before.SettlementAt(i, p);
    }
    after.Pressure = p;
    after.Precision = 2e-5; // a tenth of the iteration's usual 0.2 mm
    const std::vector<char> start = contact;
    ASSERT_EQ(kept.SolveOnSoil(after, true, w, contact, p), TPlateSolveStatus::psOk);
    EXPECT_EQ(kept.Factorisations(), 1);
    const auto out = static_cast<size_t>(std::count(contact.begin(), contact.end(), 0));
    ASSERT_GT(out, n / 20) << "part of the plate leaves the soil";
    ExpectCarried(p, contact, areas, force);

    TFinitePlate fresh(mesh, stiffness, loads, 2);
    std::vector<double> expected(n), pressures(n);
    std::vector<char> again = start;
    ASSERT_EQ(fresh.SolveOnSoil(after, true, expected, again, pressures), TPlateSolveStatus::psOk);
    EXPECT_EQ(again, contact);
    // Both settled to the soil's precision.
    for (size_t i = 0; i < n; ++i) {
        ASSERT_NEAR(w[i], expected[i], after.Precision) << "node " << i;
        ASSERT_NEAR(p[i] * after.Far[i], pressures[i] * after.Far[i], after.Precision) << "node " << i;
    }
}

// The plate's solves (factorised, and iterated on the kept factorisation
// on springs changed a little) give the same bits on one thread and on four.
TEST(FinitePlate, SameResultsOnOneThreadAndOnFour)
{
    const double a = 10;
    const TMesh mesh = SymmetricSquare(a, 40);
    const size_t n = mesh.Nodes.size();
    const std::vector<double> areas = NodeAreas(mesh);
    TPlateNodeLoads loads;
    for (size_t i = 0; i < n; ++i)
        loads.Force.push_back((100e3 + 50e3 * mesh.Nodes[i].Y / a) * areas[i]);
    const TPlateStiffness stiffness{30e9, 0.2, 0.5};
    TFinitePlate one(mesh, stiffness, loads, 1), four(mesh, stiffness, loads, 4);
    one.SetFactorisation(TPlateFactorisation::pfSimplicial);
    four.SetFactorisation(TPlateFactorisation::pfSimplicial);
    std::vector<double> k(n), w1(n), w4(n);
    std::vector<char> contact(n);
    for (int32_t round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (size_t i = 0; i < n; ++i)
            k[i] = 20e6 * (1 + mesh.Nodes[i].X / a) * (1 + 0.01 * round * std::sin(static_cast<double>(i)));
        ASSERT_EQ(one.Solve(k, true, w1, contact), TPlateSolveStatus::psOk);
        ASSERT_EQ(four.Solve(k, true, w4, contact), TPlateSolveStatus::psOk);
        EXPECT_EQ(w1, w4);
        EXPECT_EQ(one.SlopeX(), four.SlopeX());
        EXPECT_EQ(one.SlopeY(), four.SlopeY());
        EXPECT_EQ(one.Factorisations(), four.Factorisations());
    }
    EXPECT_EQ(one.Factorisations(), 1) << "the later rounds iterate on the kept factorisation";
}

// A plate ten thousand times as stiff as concrete on a fine mesh and soft
// springs (its stiffest entry some 1e12 times a node's spring) under a
// uniform load on uniform springs: it settles as a body, by the load over
// the springs, to 1e-9, whichever factorisation; the first solve and one
// on springs changed a little. (The rounding of the factorisation, about
// the machine's precision of the plate's entries, rivalled the springs
// that alone hold the plate's rigid motion: 1e-4 off.)
TEST(FinitePlate, NearRigidPlateSettlesAsABody)
{
    const TMesh mesh = SymmetricSquare(2, 64);
    const size_t n = mesh.Nodes.size();
    const std::vector<double> areas = NodeAreas(mesh);
    TPlateNodeLoads loads;
    for (size_t i = 0; i < n; ++i)
        loads.Force.push_back(100e3 * areas[i]);
    for (const TPlateFactorisation factorisation :
         {TPlateFactorisation::pfSimplicial, TPlateFactorisation::pfSupernodal}) {
        TFinitePlate plate(mesh, {30e9 * 1e4, 0.2, 1.0}, loads, 2);
        plate.SetFactorisation(factorisation);
        std::vector<double> w(n);
        std::vector<char> contact(n);
        for (const double modulus : {5e6, 5.05e6}) {
            SCOPED_TRACE(modulus);
            const std::vector<double> k(n, modulus);
            ASSERT_EQ(plate.Solve(k, false, w, contact), TPlateSolveStatus::psOk);
            const double expected = 100e3 / modulus;
            for (size_t i = 0; i < n; ++i)
                ASSERT_NEAR(w[i], expected, 1e-9 * expected) << "node " << i;
        }
    }
}

// The plates of the tests above, each solved with the supernodal
// factorisation and with the simplicial one: the same plate to 1e-9 of the
// largest deflection and slope, on springs (twice: the second solve on
// springs changed a little iterates on the kept factorisation) and on the
// soil. Also the same bits on one thread and on four, whichever
// factorisation.
struct TFactorisationCase
{
    std::string Name;
    TMesh Mesh;
    TPlateStiffness Stiffness;
    TPlateNodeLoads Loads;
    std::vector<double> Springs; // empty: on the chain soil, one-sided
};

void PrintTo(const TFactorisationCase& c, std::ostream* out) { *out << c.Name; }

std::vector<TFactorisationCase> FactorisationCases()
{
    std::vector<TFactorisationCase> cases;
    {
        TFactorisationCase c{"SimplySupportedSquare", SymmetricSquare(6, 16), {30e9, 0.3, 0.2}, {}, {}};
        const std::vector<double> areas = NodeAreas(c.Mesh);
        for (size_t i = 0; i < c.Mesh.Nodes.size(); ++i) {
            const TPoint2 p = c.Mesh.Nodes[i];
            c.Loads.Force.push_back(10e3 * areas[i]);
            const bool edge = p.X == 0 || p.Y == 0 || std::fabs(p.X - 6) < 1e-9 || std::fabs(p.Y - 6) < 1e-9;
            c.Springs.push_back(edge ? 1e12 * c.Stiffness.D() / areas[i] : 0);
        }
        cases.push_back(std::move(c));
    }
    {
        TFactorisationCase c{"SquareOnVaryingSprings", SymmetricSquare(10, 48), {30e9, 0.2, 0.6}, {}, {}};
        const std::vector<double> areas = NodeAreas(c.Mesh);
        for (size_t i = 0; i < c.Mesh.Nodes.size(); ++i) {
            const TPoint2 p = c.Mesh.Nodes[i];
            c.Loads.Force.push_back(150e3 * areas[i]);
            c.Loads.MomentX.push_back(p.X < 5 ? 20e3 * areas[i] : 0);
            c.Springs.push_back(30e6 * (1 + p.X / 10));
        }
        cases.push_back(std::move(c));
    }
    {
        TMeshInput input;
        input.Rings = {{{0, 0}, {24, 0}, {24, 10}, {10, 10}, {10, 20}, {0, 20}}, {{4, 4}, {7, 4}, {6, 8}}};
        input.SideSize = 0.5;
        TFactorisationCase c{"LWithAHole", {}, {30e9, 0.2, 0.5}, {}, {}};
        EXPECT_EQ(MeshPlate(input, c.Mesh), TMeshStatus::msOk);
        const std::vector<double> areas = NodeAreas(c.Mesh);
        for (size_t i = 0; i < c.Mesh.Nodes.size(); ++i) {
            const TPoint2 p = c.Mesh.Nodes[i];
            c.Loads.Force.push_back(100e3 * areas[i] * (1 + p.X / 24));
            c.Loads.MomentX.push_back(p.Y > 15 ? 30e3 * areas[i] : 0);
            c.Loads.MomentY.push_back(p.X > 20 ? -10e3 * areas[i] : 0);
            c.Springs.push_back(20e6 * (1 + 0.5 * std::sin(p.X + 2 * p.Y)));
        }
        cases.push_back(std::move(c));
    }
    for (const int32_t divisions : {12, 48}) {
        auto [mesh, areas, loads, force] = LeftLoaded(divisions == 12 ? 6 : 10, divisions, divisions == 12 ? 0 : 20e3);
        cases.push_back({"LeftLoadedOnTheSoil" + std::to_string(divisions),
                         std::move(mesh),
                         {30e9, 0.2, divisions == 12 ? 1.0 : 0.6},
                         std::move(loads),
                         {}});
    }
    return cases;
}

class FinitePlateFactorisation : public testing::TestWithParam<TFactorisationCase>
{
};

TEST_P(FinitePlateFactorisation, SupernodalAndSimplicialGiveTheSamePlate)
{
    const TFactorisationCase& c = GetParam();
    const size_t n = c.Mesh.Nodes.size();
    struct TResult
    {
        std::vector<double> W, SlopeX, SlopeY;
    };
    const auto solve = [&](TPlateFactorisation factorisation, int32_t threads,
                           TPlateOrdering ordering = TPlateOrdering::poBySize) {
        TFinitePlate plate(c.Mesh, c.Stiffness, c.Loads, threads);
        plate.SetFactorisation(factorisation);
        plate.SetOrdering(ordering);
        std::vector<TResult> results;
        std::vector<char> contact(n, 0);
        std::vector<double> w(n), p(n);
        if (c.Springs.empty()) {
            const std::vector<double> areas = NodeAreas(c.Mesh);
            const TNearSoil soil = ChainSoil(n, std::accumulate(c.Loads.Force.begin(), c.Loads.Force.end(), 0.0) /
                                                    std::accumulate(areas.begin(), areas.end(), 0.0));
            EXPECT_EQ(plate.SolveOnSoil(soil, true, w, contact, p), TPlateSolveStatus::psOk);
            results.push_back({w, plate.SlopeX(), plate.SlopeY()});
        } else {
            for (const double change : {0.0, 0.01}) {
                std::vector<double> k = c.Springs;
                for (size_t i = 0; i < n; ++i)
                    k[i] *= 1 + change * std::sin(static_cast<double>(i));
                EXPECT_EQ(plate.Solve(k, false, w, contact), TPlateSolveStatus::psOk);
                results.push_back({w, plate.SlopeX(), plate.SlopeY()});
            }
        }
        return results;
    };
    const std::vector<TResult> simplicial = solve(TPlateFactorisation::pfSimplicial, 2);
    const auto largest = [](const std::vector<double>& v) {
        double m = 0;
        for (const double x : v)
            m = std::max(m, std::fabs(x));
        return m;
    };
    // In either order of the supernodal factorisation.
    for (const TPlateOrdering ordering : {TPlateOrdering::poMinimumDegree, TPlateOrdering::poNestedDissection}) {
        SCOPED_TRACE(ordering == TPlateOrdering::poMinimumDegree ? "minimum degree" : "nested dissection");
        const std::vector<TResult> supernodal = solve(TPlateFactorisation::pfSupernodal, 2, ordering);
        ASSERT_EQ(simplicial.size(), supernodal.size());
        for (size_t r = 0; r < simplicial.size(); ++r) {
            SCOPED_TRACE("solve " + std::to_string(r));
            const double w = largest(simplicial[r].W);
            const double slope = std::max(largest(simplicial[r].SlopeX), largest(simplicial[r].SlopeY));
            ASSERT_GT(w, 0);
            for (size_t i = 0; i < n; ++i) {
                ASSERT_NEAR(supernodal[r].W[i], simplicial[r].W[i], 1e-9 * w) << "node " << i;
                ASSERT_NEAR(supernodal[r].SlopeX[i], simplicial[r].SlopeX[i], 1e-9 * slope) << "node " << i;
                ASSERT_NEAR(supernodal[r].SlopeY[i], simplicial[r].SlopeY[i], 1e-9 * slope) << "node " << i;
            }
        }
        const std::vector<TResult> one = solve(TPlateFactorisation::pfSupernodal, 1, ordering),
                                   four = solve(TPlateFactorisation::pfSupernodal, 4, ordering);
        for (size_t r = 0; r < one.size(); ++r)
            EXPECT_EQ(one[r].W, four[r].W);
    }
    // On one thread and on four: the same bits, but by BLAS's threads the
    // same to rounding.
    for (const TPlateFactorisation factorisation :
         {TPlateFactorisation::pfSimplicial, TPlateFactorisation::pfSupernodal, TPlateFactorisation::pfBySize}) {
        const std::vector<TResult> one = solve(factorisation, 1), four = solve(factorisation, 4);
        for (size_t r = 0; r < one.size(); ++r) {
            EXPECT_EQ(one[r].W, four[r].W);
            EXPECT_EQ(one[r].SlopeX, four[r].SlopeX);
            EXPECT_EQ(one[r].SlopeY, four[r].SlopeY);
        }
    }
    const std::vector<TResult> one = solve(TPlateFactorisation::pfSupernodalThreaded, 1),
                               four = solve(TPlateFactorisation::pfSupernodalThreaded, 4);
    for (size_t r = 0; r < one.size(); ++r)
        for (size_t i = 0; i < n; ++i) {
            ASSERT_NEAR(four[r].W[i], one[r].W[i], 1e-9 * largest(one[r].W)) << "node " << i;
            ASSERT_NEAR(four[r].SlopeX[i], one[r].SlopeX[i], 1e-9 * largest(one[r].SlopeX)) << "node " << i;
        }
}

// A large plate's factor in the nested dissection order holds a tenth
// fewer entries than in the minimum degree order (the gain grows with the
// plate); by size, the plate takes that order from NestedDissectionFrom
// nodes on.
TEST(FinitePlate, NestedDissectionGivesALargePlateASparserFactor)
{
    const auto entries = [](const TMesh& mesh, TPlateOrdering ordering) {
        TFinitePlate plate(mesh, {30e9, 0.2, 0.6}, {});
        plate.SetOrdering(ordering);
        plate.Prepare();
        return plate.FactorEntries();
    };
    const TMesh large = SymmetricSquare(60, 142), small = SymmetricSquare(60, 100);
    ASSERT_GE(large.Nodes.size(), TFinitePlate::NestedDissectionFrom);
    ASSERT_LT(small.Nodes.size(), TFinitePlate::NestedDissectionFrom);
    const size_t minimumDegree = entries(large, TPlateOrdering::poMinimumDegree);
    const size_t nested = entries(large, TPlateOrdering::poNestedDissection);
    ASSERT_GT(nested, 0U);
    EXPECT_LT(static_cast<double>(nested), 0.95 * static_cast<double>(minimumDegree));
    EXPECT_EQ(entries(large, TPlateOrdering::poBySize), nested);
    EXPECT_EQ(entries(small, TPlateOrdering::poBySize), entries(small, TPlateOrdering::poMinimumDegree));
}

INSTANTIATE_TEST_SUITE_P(TestPlates, FinitePlateFactorisation, testing::ValuesIn(FactorisationCases()),
                         [](const testing::TestParamInfo<TFactorisationCase>& info) { return info.param.Name; });

} // namespace
