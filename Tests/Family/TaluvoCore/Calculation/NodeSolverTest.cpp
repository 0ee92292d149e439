#include "Family/TaluvoCore/Calculation/NodeSolver.h"

#include "Family/TaluvoCore/Calculation/BoreholeInterpolation.h"
#include "Family/TaluvoCore/Calculation/Mesher.h"

#include "Tests/Family/TaluvoCore/Calculation/FirstRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

using namespace TaluvoCalc;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Pi = std::numbers::pi;

// --- The hand calculation ---

// The corner factor in Newmark's form (not the form the library uses), m = B / z, n = L / z.
double NewmarkCorner(double b, double l, double z)
{
    if (z == 0)
        return 0.25;
    const double m = b / z, n = l / z, v = m * m + n * n + 1, mn2 = m * m * n * n;
    double angle = std::atan(2 * m * n * std::sqrt(v) / (v - mn2));
    if (v < mn2)
        angle += Pi;
    return (2 * m * n * std::sqrt(v) / (v + mn2) * (v + 1) / v + angle) / (4 * Pi);
}

double Simpson(const std::function<double(double)>& f, double a, double b, int n = 2000)
{
    const double h = (b - a) / n;
    double sum = f(a) + f(b);
    for (int i = 1; i < n; ++i)
        sum += f(a + i * h) * (i % 2 ? 4 : 2);
    return sum * h / 3;
}

// A 20 x 30 m raft 2 m deep on one borehole: sand to 6 m, loam to 15 m, clay below; groundwater at 3 m.
class RaftOnOneBoreholeTest : public testing::Test
{
protected:
    static constexpr double Mouth = 100, Base = 98, P = 150e3, B = 20, L = 30;
    static constexpr double X0 = 100, Y0 = 200; // survey-like offset of the plate's corner

    void SetUp() override
    {
        Soils = {{25e6, 18e3, 20e3}, {15e6, 19e3, 20e3}, {30e6, 20e3, 21e3}};
        TBorehole hole;
        hole.X = X0 - 7;
        hole.Y = Y0 + 3;
        hole.MouthZ = Mouth;
        hole.Layers = {{0, 6}, {1, 9}, {2, NaN}};
        hole.Water = {{3, NaN}};
        ASSERT_TRUE(Interpolator.Build({hole}).empty());
        Plate = {{X0, Y0}, {X0 + B, Y0}, {X0 + B, Y0 + L}, {X0, Y0 + L}};
        Loads.Areas.push_back({{Plate}, P, Base});
    }

    // Effective overburden by hand, D below the mouth: 18 kN/m^3 to the water, then buoyant 10, 10 and 11.
    static double Szg(double d)
    {
        if (d <= 3)
            return 18e3 * d;
        if (d <= 6)
            return 54e3 + 10e3 * (d - 3);
        if (d <= 15)
            return 84e3 + 10e3 * (d - 6);
        return 174e3 + 11e3 * (d - 15);
    }
    static double E(double z) { return z + 2 < 6 ? 25e6 : z + 2 < 15 ? 15e6 : 30e6; }
    static double Alpha(double z) { return 4 * NewmarkCorner(B / 2, L / 2, z); }

    // Settlement at the centre by integrating beta f(z) / E(z) over the three soils down to hc.
    static double Integrate(const std::function<double(double)>& perModulus, double hc)
    {
        const double bounds[] = {0, 4, 13, hc};
        double s = 0;
        for (int i = 0; i < 3 && bounds[i] < hc; ++i)
            s += Simpson([&](double z) { return 0.8 * perModulus(z) / E(z); }, bounds[i], std::min(bounds[i + 1], hc));
        return s;
    }

    TSummationResult SolveCentre(TSummationMethod method)
    {
        TFoundation foundation{TSummationParams::Defaults(method, OutlineWidth(Plate)), {{Plate}}, Base};
        TNodeSolver solver(Loads, {foundation});
        Columns.resize(1);
        Interpolator.Interpolate(X0 + B / 2, Y0 + L / 2, Columns[0]);
        const std::vector<TCalcNode> nodes = {{X0 + B / 2, Y0 + L / 2, Base, 0, 0}};
        std::vector<TSummationResult> results;
        EXPECT_EQ(solver.Solve({Soils, Columns, nodes}, {}, results), TSolveStatus::ssDone);
        return results.at(0);
    }

    std::vector<TSoil> Soils;
    TBoreholeInterpolator Interpolator;
    std::vector<TSoilColumn> Columns;
    std::vector<TPoint2> Plate;
    TLoadSet Loads;
};

TEST_F(RaftOnOneBoreholeTest, CentreSettlementByTheRulesOfSP22MatchesTheHandCalculation)
{
    const double szg0 = Szg(2);
    // sigma_zp = p alpha; the relief sigma_zg,0 alpha; Hc where sigma_zp = 0.5 sigma_zg, at least 4 + 0.1 b = 6 m.
    const double root = FirstRoot([&](double z) { return P * Alpha(z) - 0.5 * Szg(z + 2); }, 1e-6, 100);
    const double hc = std::max(root, 6.0);
    const double s = Integrate(
        [&](double z) {
            const double szp = P * Alpha(z), szgamma = szg0 * Alpha(z);
            return std::max(szp - szgamma, 0.0) + std::min(szp, szgamma) / 5;
        },
        hc);

    const TSummationResult r = SolveCentre(TSummationMethod::smSP_22_13330_2011);
    EXPECT_NEAR(r.Szg0, 36e3, 1e-6);
    EXPECT_EQ(r.Condition, THcCondition::hccMainCondition);
    EXPECT_NEAR(r.Hc, hc, 0.02);
    EXPECT_NEAR(r.Settlement, s, 0.001 * s);
    EXPECT_NEAR(r.Layers.back().SettlementSum, r.Settlement, 1e-15);
}

TEST_F(RaftOnOneBoreholeTest, CentreSettlementByTheRulesOfSNiPMatchesTheHandCalculation)
{
    const double p0 = P - Szg(2);
    const double hc = FirstRoot([&](double z) { return p0 * Alpha(z) - 0.2 * Szg(z + 2); }, 1e-6, 100);
    const double s = Integrate([&](double z) { return p0 * Alpha(z); }, hc);

    const TSummationResult r = SolveCentre(TSummationMethod::smSNiP_2_02_01_83);
    EXPECT_EQ(r.Condition, THcCondition::hccMainCondition);
    EXPECT_NEAR(r.Hc, hc, 0.02);
    EXPECT_NEAR(r.Settlement, s, 0.001 * s);
}

// The elastic integral through the whole road: a square area load, one node at its centre, beta = 1, weightless
// uniform soil so that Hc goes deep: s = (4 / pi) ln(1 + sqrt 2) p b / E = 1.1222 p b / E.
TEST(NodeSolverIdentity, DeepSquareCentreSettlesAsTheElasticIntegral)
{
    const double p = 80e3, b = 2, e = 12e6;
    const std::vector<TPoint2> square = {{10, 10}, {12, 10}, {12, 12}, {10, 12}};
    TLoadSet loads;
    loads.Areas.push_back({{square}, p, 5});
    TSummationParams params = TSummationParams::Defaults(TSummationMethod::smSP_22_13330_2011, b);
    params.Beta = 1;
    params.DepthStep = 0.04;
    params.MaxDepth = 2000;
    const TNodeSolver solver(loads, {{params, {{square}}, 5}});
    const std::vector<TSoil> soils = {{e, 0, 0}};
    TSoilColumn column;
    column.MouthZ = 5;
    column.Layers = {{0, Infinity}};
    const std::vector<TSoilColumn> columns = {column};
    const std::vector<TCalcNode> nodes = {{11, 11, 5, 0, 0}};
    std::vector<TSummationResult> results;
    ASSERT_EQ(solver.Solve({soils, columns, nodes, false}, {}, results), TSolveStatus::ssDone);
    const double exact = 4 / Pi * std::log(1 + std::sqrt(2.0)) * p * b / e;
    EXPECT_NEAR(results[0].Settlement, exact, 0.005 * exact);
}

// --- Many nodes ---

// A plate meshed, every node solved; the loads of a plate, a higher area load, a line and a point.
class PlateNodesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Soils = {{18e6, 18.5e3, 20e3}, {9e6, 19e3, 20.5e3}, {40e6, 20e3, 21e3}};
        TBorehole a{0, 0, 101, {{0, 3}, {1, 6}, {2, NaN}}, {{2.5, NaN}}};
        TBorehole b{40, -5, 100, {{0, 5}, {1, 3}, {2, NaN}}, {{3.0, NaN}}};
        TBorehole c{15, 35, 102, {{0, 2}, {1, 8}, {2, NaN}}, {}};
        ASSERT_TRUE(Interpolator.Build({a, b, c}).empty());
        Plate = {{5, 2}, {30, 2}, {30, 25}, {5, 25}};
        Loads.Areas.push_back({{Plate}, 120e3, 99});
        Loads.Areas.push_back({{{{10, 10}, {15, 10}, {15, 15}, {10, 15}}}, 60e3, 99.5});
        Loads.Lines.push_back({{8, 5}, {27, 5}, 50e3, 80e3, 99});
        Loads.Points.push_back({{20, 20.3}, 300e3, 99});
        TMesh mesh;
        ASSERT_EQ(MeshPlate({{Plate}, {}, 1.5, 0}, mesh), TMeshStatus::msOk);
        Columns.resize(mesh.Nodes.size());
        for (size_t i = 0; i < mesh.Nodes.size(); ++i) {
            Interpolator.Interpolate(mesh.Nodes[i].X, mesh.Nodes[i].Y, Columns[i]);
            Nodes.push_back({mesh.Nodes[i].X, mesh.Nodes[i].Y, 99, static_cast<int32_t>(i), 0});
        }
        Foundations = {{TSummationParams::Defaults(TSummationMethod::smSP_22_13330_2011, 23), {{Plate}}, 99}};
    }
    TNodeSolverInput Input() const { return {Soils, Columns, Nodes}; }

    std::vector<TSoil> Soils;
    TBoreholeInterpolator Interpolator;
    std::vector<TPoint2> Plate;
    TLoadSet Loads;
    std::vector<TSoilColumn> Columns;
    std::vector<TCalcNode> Nodes;
    std::vector<TFoundation> Foundations;
};

TEST_F(PlateNodesTest, ParallelRunEqualsTheSingleThreadRunAndCountsEveryNode)
{
    ASSERT_GT(Nodes.size(), 200u);
    const TNodeSolver solver(Loads, Foundations);
    std::vector<TSummationResult> serial, parallel;
    std::atomic<int64_t> done{0};
    ASSERT_EQ(solver.Solve(Input(), {1, nullptr, &done}, serial), TSolveStatus::ssDone);
    EXPECT_EQ(done.load(), static_cast<int64_t>(Nodes.size()));
    ASSERT_EQ(solver.Solve(Input(), {8, nullptr, nullptr}, parallel), TSolveStatus::ssDone);
    ASSERT_EQ(parallel.size(), Nodes.size());
    for (size_t i = 0; i < Nodes.size(); ++i) {
        EXPECT_EQ(parallel[i].Settlement, serial[i].Settlement) << i;
        EXPECT_EQ(parallel[i].Hc, serial[i].Hc) << i;
        ASSERT_EQ(parallel[i].Layers.size(), serial[i].Layers.size());
        EXPECT_GT(serial[i].Settlement, 0);
        EXPECT_TRUE(std::isfinite(serial[i].Settlement));
        EXPECT_NEAR(serial[i].Layers.back().SettlementSum, serial[i].Settlement, 1e-15);
    }
}

// The outlines' stresses (the relief and the load on the plate's outline) kept per node by one solver are read back
// by the next ones of the same foundations, also where these ask for other sets of depths (the nodes' depths of the
// last solve told ahead, or deeper ones), each depth kept once: the results are the same bits as without them, on
// any threads.
TEST_F(PlateNodesTest, OutlinesKeptForTheNextSolverGiveTheSameResults)
{
    std::vector<TSummationResult> plain, recorded, read;
    ASSERT_EQ(TNodeSolver(Loads, Foundations).Solve(Input(), {1, nullptr, nullptr}, plain), TSolveStatus::ssDone);
    std::vector<TOutlineCache> caches(Nodes.size());
    TNodeSolver first(Loads, Foundations);
    first.KeepOutlines(caches);
    ASSERT_EQ(first.Solve(Input(), {1, nullptr, nullptr}, recorded), TSolveStatus::ssDone);
    const auto depths = [&] {
        size_t count = 0;
        for (const TOutlineCache& c : caches) {
            EXPECT_TRUE(std::is_sorted(c.Z.begin(), c.Z.end()));
            EXPECT_EQ(std::adjacent_find(c.Z.begin(), c.Z.end()), c.Z.end()) << "a depth kept twice";
            EXPECT_EQ(c.Unit.size(), c.Z.size()); // the plate's outline alone
            count += c.Z.size();
        }
        return count;
    };
    const size_t kept = depths();
    ASSERT_GE(kept, 8 * Nodes.size());
    TNodeSolver next(Loads, Foundations);
    next.KeepOutlines(caches);
    ASSERT_EQ(next.Solve(Input(), {8, nullptr, nullptr}, read), TSolveStatus::ssDone);
    EXPECT_EQ(depths(), kept); // every depth read back
    for (size_t i = 0; i < Nodes.size(); ++i) {
        ASSERT_EQ(recorded[i].Settlement, plain[i].Settlement) << i;
        ASSERT_EQ(read[i].Settlement, plain[i].Settlement) << i;
        ASSERT_EQ(read[i].Hc, plain[i].Hc) << i;
    }

    // A depth told ahead: the first set reaches over several of the last ones (made of their depths, but for a
    // few where the last ones were cut at a soil layer's bottom); then one deeper than any before: the depths below
    // are added.
    for (const double deeper : {0.5, 1.6}) {
        SCOPED_TRACE(deeper);
        const std::vector<TCalcNode> nodes = Nodes;
        for (size_t i = 0; i < Nodes.size(); ++i)
            Nodes[i].DepthHint = deeper * plain[i].Hc;
        std::vector<TSummationResult> hinted, cached;
        ASSERT_EQ(TNodeSolver(Loads, Foundations).Solve(Input(), {1, nullptr, nullptr}, hinted), TSolveStatus::ssDone);
        TNodeSolver told(Loads, Foundations);
        told.KeepOutlines(caches);
        ASSERT_EQ(told.Solve(Input(), {8, nullptr, nullptr}, cached), TSolveStatus::ssDone);
        if (deeper > 1) {
            EXPECT_GT(depths(), kept);
        }
        for (size_t i = 0; i < Nodes.size(); ++i) {
            ASSERT_EQ(cached[i].Settlement, hinted[i].Settlement) << i;
            ASSERT_EQ(cached[i].Hc, hinted[i].Hc) << i;
            ASSERT_EQ(hinted[i].Settlement, plain[i].Settlement) << i; // the depths' stresses alike in any set
        }
        Nodes = nodes;
    }
}

TEST_F(PlateNodesTest, EveryLoadActsFromItsOwnLevel)
{
    // A node under the raised area load, near the line and the point loads.
    const TNodeSolver solver(Loads, Foundations);
    const TCalcNode& node = Nodes[Nodes.size() / 2];
    const double x = node.X, y = node.Y;
    auto byHand = [&](double zAbs) {
        double s = PolygonStress(Plate, 120e3, x, y, 99 - zAbs);
        const std::vector<TPoint2> raised = {{10, 10}, {15, 10}, {15, 15}, {10, 15}};
        s += 99.5 - zAbs >= 0 ? PolygonStress(raised, 60e3, x, y, 99.5 - zAbs) : 0;
        s += LineLoadStress({8, 5}, {27, 5}, 50e3, 80e3, x, y, 99 - zAbs);
        s += PointLoadStress(300e3, 20 - x, 20.3 - y, 99 - zAbs);
        return s;
    };
    for (const double zAbs : {99.0, 98.7, 95.0, 80.0})
        EXPECT_NEAR(solver.LoadStress(x, y, zAbs), byHand(zAbs), 1e-6);

    // The summation's stresses are the same (SP 22: sigma_zp is the loads' stress), but for the outlines' unit
    // stresses (the plate's pressure over its outline, the relief), kept in single precision.
    const double single = 1e-7;
    std::vector<TSummationResult> results;
    const std::vector<TCalcNode> one = {node};
    ASSERT_EQ(solver.Solve({Soils, Columns, one}, {}, results), TSolveStatus::ssDone);
    // The last layer is cut at Hc, with its bottom values interpolated: the others.
    const double mouth = Columns[node.Column].MouthZ;
    const TLayerTable& layers = results[0].Layers;
    ASSERT_GT(layers.size(), 10u);
    for (size_t i = 0; i + 1 < layers.size(); ++i) {
        const double zAbs = mouth - layers[i].ZBottom;
        EXPECT_NEAR(layers[i].SzpBottom, byHand(zAbs), single * 120e3);
        // The relief: sigma_zg,0 over the plate's outline at the plate's level.
        EXPECT_NEAR(layers[i].SzgammaBottom, results[0].Szg0 * PolygonStress(Plate, 1, x, y, 99 - zAbs),
                    single * results[0].Szg0);
    }
}

// The plate's pressure over exactly its outline is evaluated with the
// relief; the same load starting at another vertex is summed on its own:
// the same settlements (within the outline's unit stress in single
// precision).
TEST_F(PlateNodesTest, PressureOverThePlateOutlineSettlesAsAnyAreaLoad)
{
    TLoadSet apart = Loads;
    std::rotate(apart.Areas[0].Rings[0].begin(), apart.Areas[0].Rings[0].begin() + 1, apart.Areas[0].Rings[0].end());
    std::vector<TSummationResult> shared, separate;
    ASSERT_EQ(TNodeSolver(Loads, Foundations).Solve(Input(), {}, shared), TSolveStatus::ssDone);
    ASSERT_EQ(TNodeSolver(apart, Foundations).Solve(Input(), {}, separate), TSolveStatus::ssDone);
    for (size_t i = 0; i < Nodes.size(); ++i) {
        EXPECT_NEAR(shared[i].Settlement, separate[i].Settlement, 1e-7 * separate[i].Settlement) << i;
        EXPECT_EQ(shared[i].Layers.size(), separate[i].Layers.size()) << i;
    }
    // A second plate beside the first feels the first one's pressure too.
    const TCalcNode beside{40, 12, 99, 0, 1};
    const std::vector<TCalcNode> nodes = {beside};
    std::vector<TFoundation> two = Foundations;
    two.push_back({Foundations[0].Params, {{{{38, 10}, {42, 10}, {42, 14}, {38, 14}}}}, 99});
    ASSERT_EQ(TNodeSolver(Loads, two).Solve({Soils, Columns, nodes}, {}, shared), TSolveStatus::ssDone);
    ASSERT_EQ(TNodeSolver(apart, two).Solve({Soils, Columns, nodes}, {}, separate), TSolveStatus::ssDone);
    EXPECT_NEAR(shared[0].Settlement, separate[0].Settlement, 1e-7 * separate[0].Settlement);
    EXPECT_NEAR(TNodeSolver(Loads, two).LoadStress(40, 12, 97), TNodeSolver(apart, two).LoadStress(40, 12, 97), 1e-9);
}

// The plate drawn as many triangles, its pressure an area load over each:
// the triangles' shared edges drop out of the relief and the outline's load,
// and every node settles as under the plate drawn as one rectangle.
TEST_F(PlateNodesTest, PlateDrawnAsTrianglesSettlesAsTheRectangle)
{
    std::vector<TSummationResult> whole;
    ASSERT_EQ(TNodeSolver(Loads, Foundations).Solve(Input(), {}, whole), TSolveStatus::ssDone);
    // A grid of 5 x 4 cells, each split into two triangles, in survey-like
    // steps (25 / 5 and 23 / 4).
    TLoadSet drawn = Loads;
    drawn.Areas.erase(drawn.Areas.begin());
    std::vector<TFoundation> triangles = Foundations;
    triangles[0].Outline.clear();
    const double dx = 25.0 / 5, dy = 23.0 / 4;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) {
            const TPoint2 a{5 + i * dx, 2 + j * dy}, b{5 + (i + 1) * dx, 2 + j * dy};
            const TPoint2 c{5 + (i + 1) * dx, 2 + (j + 1) * dy}, d{5 + i * dx, 2 + (j + 1) * dy};
            for (const std::vector<TPoint2>& ring : {std::vector{a, b, c}, std::vector{a, c, d}}) {
                triangles[0].Outline.push_back({ring});
                drawn.Areas.push_back({{ring}, 120e3, 99});
            }
        }
    std::vector<TSummationResult> byTriangles;
    ASSERT_EQ(TNodeSolver(drawn, triangles).Solve(Input(), {}, byTriangles), TSolveStatus::ssDone);
    for (size_t i = 0; i < Nodes.size(); ++i) {
        EXPECT_NEAR(byTriangles[i].Settlement, whole[i].Settlement, 1e-12 * whole[i].Settlement) << i;
        EXPECT_EQ(byTriangles[i].Layers.size(), whole[i].Layers.size()) << i;
    }
}

// A plate's contact pressure read as a change from a reference: the
// reference is the whole sum to the bit, and keeps each node's stresses;
// a changed pressure then settles within a small part of its change as
// summed whole, and a node that kept nothing is summed whole.
TEST_F(PlateNodesTest, ACellLoadReadAsAChangeSettlesAsTheWholeSum)
{
    TMesh mesh;
    ASSERT_EQ(MeshPlate({{Plate}, {}, 1.5, 0}, mesh), TMeshStatus::msOk);
    const size_t n = mesh.Nodes.size();
    ASSERT_EQ(n, Nodes.size());
    const auto cells = std::make_shared<const TCellField>(TCellField::NodeCells(mesh));
    std::vector<double> reference(n), changed(n);
    for (size_t i = 0; i < n; ++i) {
        const double u = (mesh.Nodes[i].X - 17.5) / 12.5, v = (mesh.Nodes[i].Y - 13.5) / 11.5;
        reference[i] = 100e3 + 20e3 * static_cast<double>(i % 5);
        changed[i] = reference[i] * (0.8 + 0.4 * u * u) + 15e3 * v; // towards the edges, tilted
    }
    auto increment = std::make_shared<TCellIncrement>();
    increment->Coarse = std::make_shared<const TCellField>(TCellField::NodeCells(mesh, 0.8));
    increment->CoarseNear.resize(n);
    increment->Kept.resize(n);
    // Each solve's expansions in the storage of the one before (as in the
    // plate iteration).
    const auto spares = std::make_shared<TCellField::TSpares>();
    const auto solve = [&](const std::vector<double>& pressure, const std::shared_ptr<TCellIncrement>& read) {
        TLoadSet loads;
        loads.Cells.push_back({cells, pressure, 99, nullptr, read, spares});
        std::vector<TSummationResult> results;
        EXPECT_EQ(TNodeSolver(loads, Foundations).Solve(Input(), {4, nullptr, nullptr}, results), TSolveStatus::ssDone);
        return results;
    };
    const std::vector<TSummationResult> wholeReference = solve(reference, nullptr), whole = solve(changed, nullptr);
    increment->IsReference = true;
    increment->Solve = 1;
    increment->Reference = reference;
    const std::vector<TSummationResult> kept = solve(reference, increment);
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(kept[i].Settlement, wholeReference[i].Settlement) << i;
    increment->IsReference = false;
    increment->Kept[7] = {};
    const std::vector<TSummationResult> read = solve(changed, increment);
    double worst = 0, change = 0;
    for (size_t i = 0; i < n; ++i) {
        worst = std::max(worst, std::fabs(read[i].Settlement - whole[i].Settlement));
        change = std::max(change, std::fabs(whole[i].Settlement - wholeReference[i].Settlement));
    }
    EXPECT_LT(worst, 0.01 * change);
    EXPECT_GT(worst, 0) << "the change was not read";
    EXPECT_EQ(read[7].Settlement, whole[7].Settlement);
}

TEST_F(PlateNodesTest, StopRequestEndsTheRunEarly)
{
    // Enough nodes that the run is still going when the stop comes.
    std::vector<TCalcNode> many;
    for (int k = 0; k < 40; ++k)
        many.insert(many.end(), Nodes.begin(), Nodes.end());
    const TNodeSolver solver(Loads, Foundations);
    std::atomic<bool> stop{false};
    std::atomic<bool> solved{false};
    std::atomic<int64_t> done{0};
    std::vector<TSummationResult> results;
    std::thread stopper([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (done.load() < 100 && !solved.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        stop = true;
    });
    const TSolveStatus status = solver.Solve({Soils, Columns, many}, {4, &stop, &done}, results);
    solved = true;
    stopper.join();
    EXPECT_EQ(status, TSolveStatus::ssStopped);
    EXPECT_LT(done.load(), static_cast<int64_t>(many.size()));
}

TEST_F(PlateNodesTest, MissingValuesAreReportedBeforeAnyCalculation)
{
    Soils[1].E = NaN;
    Soils[0].GammaSat = NaN; // the sand is under water in two of the boreholes
    Loads.Areas[1].Pressure = NaN;
    Nodes[3].Column = static_cast<int32_t>(Columns.size());
    Columns[Nodes[5].Column].Layers[0].Bottom = NaN;
    const TNodeSolver solver(Loads, Foundations);
    std::vector<TSummationResult> results;
    std::vector<TInputError> errors;
    std::atomic<int64_t> done{0};
    EXPECT_EQ(solver.Solve(Input(), {0, nullptr, &done}, results, &errors), TSolveStatus::ssInvalidInput);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(done.load(), 0);
    const std::vector<TInputError> expected = {{TInputIssue::iiSoilValue, 0, TSoilValue::svGammaSat},
                                               {TInputIssue::iiSoilValue, 1, TSoilValue::svE},
                                               {TInputIssue::iiAreaLoad, 1},
                                               {TInputIssue::iiNode, 3},
                                               {TInputIssue::iiNode, 5}};
    std::vector<TInputError> sorted = errors;
    std::sort(sorted.begin(), sorted.end(), [](const TInputError& a, const TInputError& b) {
        return std::tie(a.Issue, a.Index, a.Value) < std::tie(b.Issue, b.Index, b.Value);
    });
    EXPECT_EQ(sorted, expected);
}

// A large plate's nodes are checked on several threads: the same errors,
// the nodes' in their order.
TEST_F(PlateNodesTest, ManyNodesAreCheckedAlikeOnAnyNumberOfThreads)
{
    Soils[1].E = NaN;
    std::vector<TCalcNode> many;
    for (int k = 0; k < 400; ++k)
        many.insert(many.end(), Nodes.begin(), Nodes.end());
    ASSERT_GT(many.size(), 5000U);
    const size_t last = many.size() - 1;
    many[last].X = NaN;
    many[4100].Column = -1;
    many[17].Foundation = 5;
    const TNodeSolver solver(Loads, Foundations);
    const std::vector<TInputError> one = solver.Validate({Soils, Columns, many}, 1);
    const std::vector<TInputError> expected = {{TInputIssue::iiNode, 17},
                                               {TInputIssue::iiNode, 4100},
                                               {TInputIssue::iiNode, static_cast<int32_t>(last)},
                                               {TInputIssue::iiSoilValue, 1, TSoilValue::svE}};
    EXPECT_EQ(one, expected);
    for (const int32_t threads : {2, 3, 8})
        EXPECT_EQ(solver.Validate({Soils, Columns, many}, threads), one) << threads << " threads";
}

TEST(NodeSolverValidation, UnusableMethodParametersAreRefused)
{
    TFoundation foundation{TSummationParams::Defaults(TSummationMethod::smSP_22_13330_2011, 10), {}, 0};
    foundation.Params.EeToE = 0;
    const TNodeSolver solver({}, {foundation});
    EXPECT_EQ(solver.Validate({}), (std::vector<TInputError>{{TInputIssue::iiFoundation, 0}}));
}

// --- Area loads over foundation outlines ---

using TRing = std::vector<TPoint2>;

// Two triangles sharing an edge, a hole inside the first, the first
// starting at another vertex, and the first with -0 for 0.
const TRing TriA = {{0, 0}, {4, 0}, {4, 3}};
const TRing TriB = {{0, 0}, {4, 3}, {0, 3}};
const TRing HoleA = {{2.5, 0.5}, {3.5, 0.5}, {3.5, 1.5}};
const TRing TriARotated = {{4, 0}, {4, 3}, {0, 0}};
const TRing TriAMinusZero = {{-0.0, -0.0}, {4, -0.0}, {4, 3}};

struct TOutlineCase
{
    const char* Name;
    std::vector<TAreaLoad> Areas;
    std::vector<TFoundation> Foundations;
    std::vector<bool> OnOutline;
    std::vector<double> Pressure;
};

void PrintTo(const TOutlineCase& c, std::ostream* os) { *os << c.Name; }

TFoundation Outline(std::vector<TPolygonRings> polygons, double level = 0)
{
    return {TSummationParams::Defaults(TSummationMethod::smSP_22_13330_2011, 3), std::move(polygons), level};
}

// The matching written out plainly: every polygon searches every load.
TOutlineLoads MatchEveryLoad(const std::vector<TAreaLoad>& areas, const std::vector<TFoundation>& foundations)
{
    TOutlineLoads found{std::vector<bool>(areas.size(), false), std::vector<double>(foundations.size(), 0.0)};
    const auto same = [](const TPolygonRings& a, const TPolygonRings& b) {
        if (a.size() != b.size())
            return false;
        for (size_t r = 0; r < a.size(); ++r) {
            if (a[r].size() != b[r].size())
                return false;
            for (size_t i = 0; i < a[r].size(); ++i)
                if (!(a[r][i].X == b[r][i].X && a[r][i].Y == b[r][i].Y))
                    return false;
        }
        return true;
    };
    for (size_t f = 0; f < foundations.size(); ++f) {
        std::vector<size_t> loads;
        for (const TPolygonRings& polygon : foundations[f].Outline) {
            size_t match = areas.size();
            for (size_t a = 0; a < areas.size() && match == areas.size(); ++a)
                if (!found.OnOutline[a] && std::find(loads.begin(), loads.end(), a) == loads.end() &&
                    same(areas[a].Rings, polygon) && std::fabs(areas[a].Level - foundations[f].Level) < 1e-9 &&
                    std::isfinite(areas[a].Pressure) && areas[a].Pressure != 0 &&
                    (loads.empty() || areas[a].Pressure == areas[loads.front()].Pressure))
                    match = a;
            if (match == areas.size()) {
                loads.clear();
                break;
            }
            loads.push_back(match);
        }
        if (loads.empty())
            continue;
        found.Pressure[f] = areas[loads.front()].Pressure;
        for (const size_t a : loads)
            found.OnOutline[a] = true;
    }
    return found;
}

class OutlineLoadsTest : public testing::TestWithParam<TOutlineCase>
{
};

TEST_P(OutlineLoadsTest, TakesTheLoadsThatCoverEachOutlineExactly)
{
    const TOutlineCase& c = GetParam();
    const TOutlineLoads found = FindOutlineLoads(c.Areas, c.Foundations);
    EXPECT_EQ(found.OnOutline, c.OnOutline);
    EXPECT_EQ(found.Pressure, c.Pressure);
    const TOutlineLoads plain = MatchEveryLoad(c.Areas, c.Foundations);
    EXPECT_EQ(found.OnOutline, plain.OnOutline);
    EXPECT_EQ(found.Pressure, plain.Pressure);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutlineLoadsTest,
    testing::Values(
        TOutlineCase{"OneLoadOverOnePolygon", {{{TriA}, 5, 0}}, {Outline({{TriA}})}, {true}, {5}},
        TOutlineCase{"TilesSharingVerticesInAnyLoadOrder",
                     {{{TriB}, 5, 0}, {{TriA}, 5, 0}},
                     {Outline({{TriA}, {TriB}})},
                     {true, true},
                     {5}},
        TOutlineCase{"RingFromAnotherVertexIsApart", {{{TriARotated}, 5, 0}}, {Outline({{TriA}})}, {false}, {0}},
        TOutlineCase{"MinusZeroIsZero", {{{TriAMinusZero}, 5, 0}}, {Outline({{TriA}})}, {true}, {5}},
        TOutlineCase{"LevelWithinTolerance", {{{TriA}, 5, 2 + 1e-12}}, {Outline({{TriA}}, 2)}, {true}, {5}},
        TOutlineCase{"OtherLevelIsApart", {{{TriA}, 5, 2 + 1e-6}}, {Outline({{TriA}}, 2)}, {false}, {0}},
        TOutlineCase{"ZeroAndUnsetPressuresAreSkipped",
                     {{{TriA}, 0, 0}, {{TriA}, NaN, 0}, {{TriA}, 7, 0}},
                     {Outline({{TriA}})},
                     {false, false, true},
                     {7}},
        TOutlineCase{"MixedPressuresCoverNothing",
                     {{{TriA}, 5, 0}, {{TriB}, 6, 0}},
                     {Outline({{TriA}, {TriB}})},
                     {false, false},
                     {0}},
        TOutlineCase{"FirstPolygonsLoadFixesThePressure",
                     {{{TriA}, 6, 0}, {{TriA}, 5, 0}, {{TriB}, 5, 0}},
                     {Outline({{TriA}, {TriB}})},
                     {false, false, false},
                     {0}},
        TOutlineCase{"PartlyCoveredOutlineKeepsNone", {{{TriA}, 5, 0}}, {Outline({{TriA}, {TriB}})}, {false}, {0}},
        TOutlineCase{"FailedFoundationLeavesItsLoadsToTheNext",
                     {{{TriA}, 5, 0}},
                     {Outline({{TriA}, {TriB}}), Outline({{TriA}})},
                     {true},
                     {0, 5}},
        TOutlineCase{
            "TakenLoadIsNotTakenAgain", {{{TriA}, 5, 0}}, {Outline({{TriA}}), Outline({{TriA}})}, {true}, {5, 0}},
        TOutlineCase{"OverlappingOutlinesEachWithItsLoads",
                     {{{TriA}, 5, 0}, {{TriA}, 8, 0}, {{TriB}, 8, 0}},
                     {Outline({{TriA}}), Outline({{TriA}, {TriB}})},
                     {true, true, true},
                     {5, 8}},
        TOutlineCase{"RepeatedPolygonTakesALoadEach",
                     {{{TriA}, 5, 0}, {{TriA}, 5, 0}},
                     {Outline({{TriA}, {TriA}})},
                     {true, true},
                     {5}},
        TOutlineCase{
            "RepeatedPolygonWithOneLoadKeepsNone", {{{TriA}, 5, 0}}, {Outline({{TriA}, {TriA}})}, {false}, {0}},
        TOutlineCase{"HoleMatchedWithItsPolygon", {{{TriA, HoleA}, 5, 0}}, {Outline({{TriA, HoleA}})}, {true}, {5}},
        TOutlineCase{"LoadWithoutTheHoleIsApart", {{{TriA}, 5, 0}}, {Outline({{TriA, HoleA}})}, {false}, {0}},
        TOutlineCase{
            "LoadWithAHoleOverAWholePolygonIsApart", {{{TriA, HoleA}, 5, 0}}, {Outline({{TriA}})}, {false}, {0}},
        TOutlineCase{"FoundationWithoutPolygons", {{{TriA}, 5, 0}}, {Outline({})}, {false}, {0}}),
    [](const testing::TestParamInfo<TOutlineCase>& info) { return std::string(info.param.Name); });

// Random scenes of a few polygons shared by loads and foundations: the
// same loads taken as when every polygon searches every load.
TEST(OutlineLoads, RandomScenesMatchAsWhenEveryLoadIsSearched)
{
    const std::vector<TPolygonRings> pool = {{TriA}, {TriB}, {TriARotated}, {TriA, HoleA}, {TriAMinusZero}};
    const double pressures[] = {0, 5, 5, 6, NaN};
    const double levels[] = {0, 0, 1e-12, 1};
    std::mt19937 random(52);
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    size_t taken = 0;
    for (int scene = 0; scene < 3000; ++scene) {
        std::vector<TAreaLoad> areas(pick(9));
        for (TAreaLoad& a : areas)
            a = {pool[pick(pool.size())], pressures[pick(5)], levels[pick(4)]};
        std::vector<TFoundation> foundations;
        for (size_t f = 1 + pick(3); f > 0; --f) {
            std::vector<TPolygonRings> polygons(pick(4));
            for (TPolygonRings& polygon : polygons)
                polygon = pool[pick(pool.size())];
            foundations.push_back(Outline(std::move(polygons), pick(4) == 0 ? 1 : 0));
        }
        const TOutlineLoads found = FindOutlineLoads(areas, foundations);
        const TOutlineLoads plain = MatchEveryLoad(areas, foundations);
        ASSERT_EQ(found.OnOutline, plain.OnOutline) << scene;
        ASSERT_EQ(found.Pressure, plain.Pressure) << scene;
        taken += static_cast<size_t>(std::count(found.OnOutline.begin(), found.OnOutline.end(), true));
    }
    // The scenes do take loads, not only refuse them.
    EXPECT_GT(taken, 500u);
}

} // namespace
