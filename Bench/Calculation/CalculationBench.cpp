// The node calculation of a 60 x 40 m flexible raft on three boreholes of
// six layers with groundwater and an aquitard: about 5 000 mesh nodes, the
// stress of every load (the raft's pressure, two cores, four walls, six
// columns) along each node's depth, the excavation relief and the SP 22
// layer-wise summation with its layer tables. Goal: under 1 s on 8 cores.
// Also the same on one thread, and the mesh and the soil columns apart.
// Then the stress of the raft's contact pressure, one cell per node, at
// every node on one thread: the inner work of a plate's iteration.
// And the raft drawn as triangles (its pressure an area load over each):
// the making of its node solver (the matching of loads to outlines) and
// its node calculation.
// And a rigid raft's iteration, with the memory it keeps per node.
#include "Family/TaluvoCore/Calculation/BoreholeInterpolation.h"
#include "Family/TaluvoCore/Calculation/CellField.h"
#include "Family/TaluvoCore/Calculation/Mesher.h"
#include "Family/TaluvoCore/Calculation/NodeSolver.h"
#include "Family/TaluvoCore/Calculation/PlateIteration.h"
#include "Family/TaluvoCore/Calculation/RigidPlate.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

using namespace TaluvoCalc;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double X0 = 7'300'100, Y0 = 5'400'200; // survey coordinates
constexpr double Base = 147.5;                   // raft base level; mouths near 150

struct TScene
{
    std::vector<TSoil> Soils;
    TBoreholeInterpolator Interpolator;
    std::vector<TPoint2> Plate;
    TLoadSet Loads;
    std::vector<TFoundation> Foundations;
    TMesh Mesh;
    std::vector<TSoilColumn> Columns;
    std::vector<TCalcNode> Nodes;
};

TPoint2 At(double x, double y) { return {X0 + x, Y0 + y}; }

std::vector<TPoint2> Rect(double x0, double y0, double x1, double y1)
{
    return {At(x0, y0), At(x1, y0), At(x1, y1), At(x0, y1)};
}

void AddBoreholes(TScene& s)
{
    // Fill, sand, loam, clay (aquitard), sandy loam, limestone.
    s.Soils = {{8e6, 17e3, 19e3},      {28e6, 18e3, 20e3}, {14e6, 19e3, 20e3},
               {18e6, 19.5e3, 20.5e3}, {22e6, 20e3, 21e3}, {120e6, 23e3, 24e3}};
    auto hole = [](double x, double y, double mouth, std::vector<double> h, double gw, double aq) {
        TBorehole b;
        b.X = X0 + x;
        b.Y = Y0 + y;
        b.MouthZ = mouth;
        for (int32_t i = 0; i < 6; ++i)
            b.Layers.push_back({i, i < 5 ? h[i] : NaN});
        b.Water = {{gw, aq}};
        return b;
    };
    s.Interpolator.Build({hole(-5, -8, 150.2, {1.5, 4.0, 6.5, 5.0, 9.0}, 3.2, 12.0),
                          hole(68, -3, 149.6, {2.0, 3.0, 8.0, 4.0, 11.0}, 2.8, 13.0),
                          hole(25, 50, 150.8, {1.0, 5.5, 5.0, 6.0, 7.0}, 3.6, 11.5)});
}

void AddLoads(TScene& s)
{
    s.Plate = Rect(0, 0, 60, 40);
    s.Loads.Areas.push_back({{s.Plate}, 120e3, Base});
    s.Loads.Areas.push_back({{Rect(10, 12, 18, 20)}, 90e3, Base});
    s.Loads.Areas.push_back({{Rect(40, 20, 50, 30)}, 90e3, Base});
    for (const double y : {2.0, 38.0})
        s.Loads.Lines.push_back({At(2, y), At(58, y), 60e3, 60e3, Base});
    for (const double x : {2.0, 58.0})
        s.Loads.Lines.push_back({At(x, 2), At(x, 38), 60e3, 80e3, Base});
    for (const double x : {15.3, 30.3, 45.3})
        for (const double y : {10.1, 29.9})
            s.Loads.Points.push_back({At(x, y), 1.8e6, Base});
    s.Foundations = {
        {TSummationParams::Defaults(TSummationMethod::smSP_22_13330_2011, OutlineWidth(s.Plate)), {{s.Plate}}, Base}};
}

void MeshAndColumns(TScene& s)
{
    TMeshInput input{{s.Plate}, {}, 0, 9'700};
    for (const TAreaLoad& a : s.Loads.Areas)
        input.Constraints.push_back({a.Rings[0], true});
    for (const TLineLoad& l : s.Loads.Lines)
        input.Constraints.push_back({{l.A, l.B}, false});
    MeshPlate(input, s.Mesh);
    s.Columns.resize(s.Mesh.Nodes.size());
    s.Nodes.clear();
    for (size_t i = 0; i < s.Mesh.Nodes.size(); ++i) {
        s.Interpolator.Interpolate(s.Mesh.Nodes[i].X, s.Mesh.Nodes[i].Y, s.Columns[i]);
        s.Nodes.push_back({s.Mesh.Nodes[i].X, s.Mesh.Nodes[i].Y, Base, static_cast<int32_t>(i), 0});
    }
}

const TScene& Scene()
{
    static const TScene scene = [] {
        TScene s;
        AddBoreholes(s);
        AddLoads(s);
        MeshAndColumns(s);
        return s;
    }();
    return scene;
}

// The node calculation with the thread count of the argument (0: all cores).
void BM_RaftNodes(benchmark::State& state)
{
    const TScene& s = Scene();
    const TNodeSolver solver(s.Loads, s.Foundations);
    std::vector<TSummationResult> results;
    const TNodeSolverControl control{static_cast<int32_t>(state.range(0)), nullptr, nullptr};
    for (auto _ : state) {
        if (solver.Solve({s.Soils, s.Columns, s.Nodes}, control, results) != TSolveStatus::ssDone)
            state.SkipWithError("the solve did not finish");
        benchmark::DoNotOptimize(results.data());
    }
    double hc = 0, settlement = 0;
    for (const TSummationResult& r : results) {
        hc = std::max(hc, r.Hc);
        settlement = std::max(settlement, r.Settlement);
    }
    state.counters["nodes"] = static_cast<double>(s.Nodes.size());
    state.counters["maxHc_m"] = hc;
    state.counters["maxS_mm"] = settlement * 1000;
}
BENCHMARK(BM_RaftNodes)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same from scratch: the results' storage is new at every run.
void BM_RaftNodesFreshResults(benchmark::State& state)
{
    const TScene& s = Scene();
    const TNodeSolver solver(s.Loads, s.Foundations);
    for (auto _ : state) {
        std::vector<TSummationResult> results;
        solver.Solve({s.Soils, s.Columns, s.Nodes}, {}, results);
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_RaftNodesFreshResults)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RaftMesh(benchmark::State& state)
{
    TScene s;
    AddLoads(s);
    for (auto _ : state) {
        AddBoreholes(s);
        MeshAndColumns(s);
        benchmark::DoNotOptimize(s.Mesh.Nodes.data());
    }
    state.counters["nodes"] = static_cast<double>(s.Mesh.Nodes.size());
}
BENCHMARK(BM_RaftMesh)->Unit(benchmark::kMillisecond);

// The stress of a varying contact pressure on the node cells of the raft's
// mesh at every node at 50 depths down to 20 m, on one thread, asked for
// in batches of the argument's size (50: one call per node). The near
// parts are cached before the timing, as after a plate's first iteration.
void BM_CellFieldStress(benchmark::State& state)
{
    const TMesh& mesh = Scene().Mesh;
    const TCellField cells = TCellField::NodeCells(mesh);
    std::vector<double> pressure(mesh.Nodes.size());
    for (size_t i = 0; i < pressure.size(); ++i) {
        // Rising towards the edges, with a ripple from node to node.
        const double u = (mesh.Nodes[i].X - X0) / 30 - 1, v = (mesh.Nodes[i].Y - Y0) / 20 - 1;
        pressure[i] = 90e3 / std::sqrt(std::max(0.05, (1 - u * u) * (1 - v * v))) + 20e3 * static_cast<double>(i % 7);
    }
    const TCellField::TPressure expanded = cells.Expand(pressure);
    std::vector<double> depths(50);
    for (size_t k = 0; k < depths.size(); ++k)
        depths[k] = 0.4 * static_cast<double>(k + 1);
    const auto batch = static_cast<size_t>(state.range(0));
    std::vector<TCellField::TNearCache> caches(mesh.Nodes.size());
    std::vector<double> stress(mesh.Nodes.size() * depths.size());
    TCellField::TScratch scratch;
    const auto run = [&] {
        std::fill(stress.begin(), stress.end(), 0.0);
        for (size_t i = 0; i < mesh.Nodes.size(); ++i)
            for (size_t k = 0; k < depths.size(); k += batch) {
                const size_t count = std::min(batch, depths.size() - k);
                cells.AddStress(expanded, mesh.Nodes[i].X, mesh.Nodes[i].Y, std::span(depths).subspan(k, count),
                                std::span(stress).subspan(i * depths.size() + k, count), scratch, &caches[i]);
            }
    };
    run();
    for (auto _ : state) {
        run();
        benchmark::DoNotOptimize(stress.data());
    }
    state.counters["nodes"] = static_cast<double>(mesh.Nodes.size());
    state.counters["maxStress_kPa"] = *std::max_element(stress.begin(), stress.end()) / 1e3;
}
BENCHMARK(BM_CellFieldStress)->Arg(50)->Arg(8)->Unit(benchmark::kMillisecond);

// The node solver of the raft drawn as a grid of cells, two triangles to a
// cell, each carrying the plate's pressure as an area load, with the raft's
// other loads: the solver finds the loads that cover the outline and gives
// the pressure to the foundation. Argument: the triangle count.
// The raft drawn as the given number of triangles (a grid of cells split
// into two), the plate's pressure an area load over each, with the raft's
// other loads; 0: drawn as one rectangle.
struct TTriangleRaft
{
    TLoadSet Loads;
    TFoundation Foundation;
};

TTriangleRaft TriangleRaft(int32_t triangles)
{
    TTriangleRaft t{Scene().Loads, Scene().Foundations[0]};
    if (triangles == 0)
        return t;
    const int32_t rows = triangles == 1'900 ? 19 : 27;
    const int32_t columns = triangles / (2 * rows);
    t.Loads.Areas.erase(t.Loads.Areas.begin());
    t.Foundation.Outline.clear();
    const double dx = 60.0 / columns, dy = 40.0 / rows;
    for (int32_t i = 0; i < columns; ++i)
        for (int32_t j = 0; j < rows; ++j) {
            const TPoint2 a = At(i * dx, j * dy), b = At((i + 1) * dx, j * dy);
            const TPoint2 c = At((i + 1) * dx, (j + 1) * dy), d = At(i * dx, (j + 1) * dy);
            for (const std::vector<TPoint2>& ring : {std::vector{a, b, c}, std::vector{a, c, d}}) {
                t.Foundation.Outline.push_back({ring});
                t.Loads.Areas.push_back({{ring}, 120e3, Base});
            }
        }
    return t;
}

void BM_SolverOfTriangles(benchmark::State& state)
{
    const TTriangleRaft t = TriangleRaft(static_cast<int32_t>(state.range(0)));
    double checked = 0;
    for (auto _ : state) {
        const TNodeSolver solver(t.Loads, {t.Foundation});
        // The pressure went to the foundation: the loads' stress under the
        // raft's middle, with the covered triangles summed as the outline.
        checked = solver.LoadStress(At(30, 20).X, At(30, 20).Y, Base - 2);
        benchmark::DoNotOptimize(checked);
    }
    state.counters["triangles"] = static_cast<double>(t.Foundation.Outline.size());
    state.counters["stress_kPa"] = checked / 1e3;
}
BENCHMARK(BM_SolverOfTriangles)->Arg(1'900)->Arg(3'780)->Unit(benchmark::kMillisecond);

// The node calculation of the raft drawn as triangles (0: as one
// rectangle): every 16th node of the mesh (about 300) on one thread, or
// every node on all cores (second argument 0).
void BM_TriangleRaftNodes(benchmark::State& state)
{
    const TScene& s = Scene();
    const TTriangleRaft t = TriangleRaft(static_cast<int32_t>(state.range(0)));
    const int32_t threads = static_cast<int32_t>(state.range(1));
    std::vector<TCalcNode> nodes;
    for (size_t i = 0; i < s.Nodes.size(); i += threads == 1 ? 16 : 1)
        nodes.push_back(s.Nodes[i]);
    const TNodeSolver solver(t.Loads, {t.Foundation});
    std::vector<TSummationResult> results;
    for (auto _ : state) {
        if (solver.Solve({s.Soils, s.Columns, nodes}, {threads, nullptr, nullptr}, results) != TSolveStatus::ssDone)
            state.SkipWithError("the solve did not finish");
        benchmark::DoNotOptimize(results.data());
    }
    double settlement = 0, sum = 0;
    for (const TSummationResult& r : results) {
        settlement = std::max(settlement, r.Settlement);
        sum += r.Settlement;
    }
    state.counters["nodes"] = static_cast<double>(nodes.size());
    state.counters["maxS_mm"] = settlement * 1000;
    state.counters["meanS_mm"] = sum / static_cast<double>(results.size()) * 1000;
}
BENCHMARK(BM_TriangleRaftNodes)
    ->Args({0, 1})
    ->Args({1'900, 1})
    ->Args({3'780, 1})
    ->Args({1'900, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A circular raft of radius 15 m, 2 m deep in one sand (E 20 MPa,
// 18 kN/m³) without end, meshed by about the element count given.
struct TCircleScene
{
    std::vector<TSoil> Soils{{20e6, 18e3, 20e3}};
    std::vector<TSoilColumn> Columns;
    std::vector<TFoundation> Foundations;
    TMesh Mesh;
    std::vector<TCalcNode> Nodes;
};

TCircleScene CircleScene(int32_t elements)
{
    constexpr double Mouth = 100, Depth = 2, Radius = 15;
    TCircleScene s;
    std::vector<TPoint2> ring;
    for (int32_t k = 0; k < 96; ++k) {
        const double angle = 2 * std::numbers::pi * k / 96;
        ring.push_back({Radius * std::cos(angle), Radius * std::sin(angle)});
    }
    MeshPlate({{ring}, {}, 0, elements}, s.Mesh);
    s.Columns = {{Mouth, {{0, std::numeric_limits<double>::infinity()}}, {}, 100}};
    s.Foundations = {
        {TSummationParams::Defaults(TSummationMethod::smSP_22_13330_2011, 2 * Radius), {{ring}}, Mouth - Depth}};
    for (const TPoint2& p : s.Mesh.Nodes)
        s.Nodes.push_back({p.X, p.Y, Mouth - Depth, 0, 0});
    return s;
}

// A rigid plate under a uniform pressure iterated to the default tolerance
// on all cores: the benchmark raft (range 0 = 0; its own pressure, the
// other loads left out) or the circular raft of the element count of
// range 1 on its deep sand (range 0 = 1); range 2 = 0: the soil always
// summed whole, even where the plate is large enough to sum it as a change
// (1). Counters: the memory the soil's caches hold per node at the end
// (KB: the near cells' unit stresses, the near part's rows, the outlines'
// unit stresses), the settlement, and the iterations whose soil was summed
// whole.
void BM_RigidRaftIteration(benchmark::State& state)
{
    const bool circle = state.range(0) != 0;
    const TCircleScene round = circle ? CircleScene(static_cast<int32_t>(state.range(1))) : TCircleScene{};
    const TScene& raft = Scene();
    const TMesh& mesh = circle ? round.Mesh : raft.Mesh;
    double area = 0;
    for (const double a : NodeAreas(mesh))
        area += a;
    const double pressure = circle ? 200e3 : raft.Loads.Areas[0].Pressure;
    TRigidPlate plate(mesh, {pressure * area, 0, 0, circle ? TPoint2{0, 0} : At(30, 20)});
    const TLoadSet free;
    TPlateIterationInput input;
    input.Soil = {circle ? std::span(round.Soils) : std::span(raft.Soils),
                  circle ? std::span(round.Columns) : std::span(raft.Columns),
                  circle ? std::span(round.Nodes) : std::span(raft.Nodes), true};
    input.FreeLoads = &free;
    input.Foundations = circle ? round.Foundations : raft.Foundations;
    input.Plates = {{&mesh, input.Soil.Nodes[0].BaseZ, 0, &plate, pressure}};
    if (state.range(2) == 0)
        input.IncrementFrom = std::numeric_limits<size_t>::max();
    TPlateIterationResult result;
    for (auto _ : state) {
        result = RunPlateIteration(input, {});
        benchmark::DoNotOptimize(result.W.data());
    }
    const auto nodes = static_cast<double>(mesh.Nodes.size());
    state.counters["nodes"] = nodes;
    state.counters["iterations"] = result.Iterations;
    state.counters["status"] = static_cast<double>(result.Status);
    state.counters["maxS_mm"] = *std::max_element(result.W.begin(), result.W.end()) * 1000;
    state.counters["nearKB_node"] = result.NearCacheBytes / nodes / 1e3;
    state.counters["rowsKB_node"] = result.NearRowBytes / nodes / 1e3;
    state.counters["outlinesKB_node"] = result.OutlineCacheBytes / nodes / 1e3;
    state.counters["whole"] = static_cast<double>(std::count(result.WholeSoil.begin(), result.WholeSoil.end(), 1));
}
BENCHMARK(BM_RigidRaftIteration)
    ->Args({0, 0, 1})
    ->Args({1, 5'000, 1})
    ->Args({1, 20'000, 1})
    ->Args({1, 100'000, 0})
    ->Args({1, 100'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
