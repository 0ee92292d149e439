#include "Family/TaluvoCore/Calculation/FinitePlate.h"

#include "Family/Interfaces/TaluvoCore/ResultKinds.h"

#include "Tests/Family/TaluvoCore/Calculation/SymmetricSquare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// A plate of some thousands of nodes (where a factorisation costs more
// than the iteration) solved again on springs changed a little (the soil's
// next iteration, a corner leaving the contact, the contact coming back
// with the springs changed again) iterates on the factorisation it keeps;
// on springs changed much (halved) it factorises anew. Each solve agrees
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
                                   {"halved", changed(0.5, 0, 0), 2}};

    TFinitePlate kept(mesh, stiffness, loads);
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

} // namespace
