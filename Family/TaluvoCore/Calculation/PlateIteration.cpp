#include "Family/TaluvoCore/Calculation/PlateIteration.h"
#include "Common/Parallel/Parallel.h"
#include "Family/TaluvoCore/Calculation/Boussinesq.h"
#include "Family/TaluvoCore/Calculation/FarScales.h"
#include "Family/TaluvoCore/Calculation/NearSoil.h"
#include "Family/TaluvoCore/Calculation/PlaneGeometry.h"

#include <Eigen/Dense>
#include <Eigen/SparseCore>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <limits>
#include <numbers>
#include <system_error>
#include <utility>

namespace TaluvoCalc {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
// How many past iterates the mixing combines.
constexpr size_t MixingDepth = 6;
// The blocks of rows the mixing's fit is reduced in.
constexpr Eigen::Index MixBlocks = 16;
// Nodes a worker takes at a time in the iteration's passes over the nodes.
constexpr size_t PassChunk = 4096;
// How closely a stiff plate must settle with the soil, in proportion to the
// soil's largest settlement under the stiff plates, where that is finer
// than the tolerance (a small settlement); never finer than the tolerance
// over FinestTolerance.
constexpr double ProportionateTolerance = 0.01;
constexpr double FinestTolerance = 10;
// How closely a plate solved on the soil settles its own iterations, as a
// part of the plate iteration's tolerance or, while the iteration is further
// from it, of how far its last step was from settling.
constexpr double PlateSolvePrecision = 0.1;
// Nodes a worker takes at a time in the plates' own work.
constexpr size_t NearChunk = 64;
// The iteration after which every node keeps the deepest compressible
// depth it has had.
constexpr int32_t HcHoldIteration = 5;
// How a large plate's soil is summed as a change (TCellIncrement): the
// coarse field's opening (the benchmark raft of 100 000 nodes, rigid: 0.7
// and 0.8 keep its 33 iterations, 0.8 the faster; 0.9 made the iterations
// that would end it fail often, 46 in all), and how far the change must
// fall below the last whole iteration's for the next one to be whole again
// (the change from that reference stays small, and so the coarse field's
// error).
constexpr double CoarseOpening = 0.8;
constexpr double WholeAgainBelow = 0.25;
// The opening such a plate's whole sums take on the way (the sum that may
// end the iteration takes the one asked for, FarFieldOpening): see Run.
// The benchmark raft of 100 000 nodes, rigid: its whole sums on the way a
// quarter cheaper, the calculation's CPU time a quarter less, the same 14
// iterations, its largest settlement 0.001 mm apart (0.55: a sixth less
// CPU, 0.0015 mm; 0.66: 15 iterations, 0.0043 mm); finite-element: a
// tenth to a fifth less CPU, 18 iterations, 0.0007 mm apart.
constexpr double WayOpening = 0.6;
// The share of the lumped far part a plate's solve on its soil takes where
// the plate's pressures carry its whole load (no piles beside them): see
// UpdateNearSoils.
constexpr double RedistributedFar = 0.5;
// The share such a plate takes once its compressible depths are held,
// where it is long against its elastic length on the soil (see
// UpdateNearSoils).
constexpr double LocalFar = 0.1;
// How many nodes the soil's answer to a patch of pressure is averaged over
// (the depths' weights of as many nodes spread over the plate).
constexpr size_t AnswerNodes = 64;

} // namespace

std::vector<double> NodeAreas(const TMesh& mesh)
{
    std::vector<double> areas(mesh.Nodes.size(), 0.0);
    for (const TTriangle& t : mesh.Triangles) {
        const double a = TriangleArea(mesh.Nodes[t[0]], mesh.Nodes[t[1]], mesh.Nodes[t[2]]) / 3;
        for (const int32_t node : t)
            areas[static_cast<size_t>(node)] += a;
    }
    return areas;
}

// Node i's cell is, in every triangle around it, the quadrilateral node,
// edge midpoint, centroid, edge midpoint; its centroid in the triangle
// (a, b, c) around a is (11 a + 3.5 (b + c)) / 18.
std::vector<TPoint2> CellPoints(const TMesh& mesh)
{
    const size_t n = mesh.Nodes.size();
    std::vector<TPoint2> points(mesh.Nodes);
    // The outline's edges are those of one triangle (counted among their
    // lower node's few).
    const TEdgesByNode edges = EdgesByLowerNode(mesh);
    std::vector<char> outline(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const auto first = edges.Higher.begin() + edges.Start[i], last = edges.Higher.begin() + edges.Start[i + 1];
        for (auto e = first; e != last; ++e)
            if (std::count(first, last, *e) == 1)
                outline[i] = outline[static_cast<size_t>(*e)] = 1;
    }
    std::vector<double> x(n, 0.0), y(n, 0.0), area(n, 0.0);
    for (const TTriangle& t : mesh.Triangles) {
        const double a = TriangleArea(mesh.Nodes[t[0]], mesh.Nodes[t[1]], mesh.Nodes[t[2]]);
        for (size_t k = 0; k < 3; ++k) {
            const auto i = static_cast<size_t>(t[k]);
            if (!outline[i])
                continue;
            const TPoint2 p = mesh.Nodes[i], q = mesh.Nodes[t[(k + 1) % 3]], r = mesh.Nodes[t[(k + 2) % 3]];
            x[i] += a * (11 * p.X + 3.5 * (q.X + r.X)) / 18;
            y[i] += a * (11 * p.Y + 3.5 * (q.Y + r.Y)) / 18;
            area[i] += a;
        }
    }
    for (size_t i = 0; i < n; ++i)
        if (area[i] > 0)
            points[i] = {x[i] / area[i], y[i] / area[i]};
    return points;
}

// ------------------------------------------------------------ iteration

std::vector<TFoundation> DeepestHcPerFoundation(std::span<const TFoundation> foundations,
                                                std::span<const TCalcNode> nodes,
                                                const std::vector<TSummationResult>& results)
{
    std::vector<TFoundation> fixed(foundations.begin(), foundations.end());
    for (size_t k = 0; k < nodes.size(); ++k) {
        TSummationParams& params = fixed[static_cast<size_t>(nodes[k].Foundation)].Params;
        if (std::isnan(params.FixedHc) || results[k].Hc > params.FixedHc) {
            params.FixedHc = results[k].Hc;
            params.FixedHcCondition = results[k].Condition;
        }
    }
    return fixed;
}

namespace {

class TIteration
{
public:
    TIteration(const TPlateIterationInput& input, const TPlateIterationControl& control, TPlateIterationResult& result)
        : FInput(input), FControl(control), FResult(result)
    {
        // What the plates' solves need before any spring is known is built
        // on a thread of its own while the cells are built and the soil is
        // solved the first time (they would otherwise wait for it: most of
        // it runs on one thread).
        try {
            FPrepared = std::async(std::launch::async, [this] {
                for (const TIterationPlate& plate : FInput.Plates)
                    plate.Plate->Prepare();
            });
        } catch (const std::system_error&) {
            // No thread to be had: each plate builds it with its first solve.
        }
        for (const TIterationPlate& plate : FInput.Plates) {
            // Not over conditional foundations, whose pressures load the
            // soil at several levels.
            const bool large = plate.Mesh->Nodes.size() >= FInput.IncrementFrom && FInput.FarFieldOpening > 0 &&
                               FInput.LoadLevel.empty();
            const double opening = large ? std::max(FInput.FarFieldOpening, WayOpening) : FInput.FarFieldOpening;
            FCells.push_back(
                std::make_shared<const TCellField>(TCellField::NodeCells(*plate.Mesh, opening, FControl.ThreadCount)));
            FFinalCells.push_back(
                opening != FInput.FarFieldOpening
                    ? std::make_shared<const TCellField>(FCells.back()->WithOpening(FInput.FarFieldOpening))
                    : FCells.back());
            FNearCaches.push_back(std::make_shared<std::vector<TCellField::TNearCache>>(FInput.Soil.Nodes.size()));
            FSpares.push_back(std::make_shared<TCellField::TSpares>());
            std::shared_ptr<TCellIncrement>& increment = FIncrements.emplace_back();
            if (large) {
                increment = std::make_shared<TCellIncrement>();
                increment->Coarse = std::make_shared<const TCellField>(
                    FCells.back()->WithOpening(std::max(FInput.FarFieldOpening, CoarseOpening)));
                increment->CoarseNear.resize(FInput.Soil.Nodes.size());
                increment->Kept.resize(FInput.Soil.Nodes.size());
            }
        }
        FNodes.assign(FInput.Soil.Nodes.begin(), FInput.Soil.Nodes.end());
        FOutlineCaches.resize(FNodes.size());
        FDeepestHc.resize(FNodes.size());
        FLocalFar.assign(FInput.Plates.size(), 0);
        FNodeAreas.assign(FNodes.size(), 0.0);
        for (const TIterationPlate& plate : FInput.Plates) {
            const std::vector<double> areas = NodeAreas(*plate.Mesh);
            std::copy(areas.begin(), areas.end(), FNodeAreas.begin() + static_cast<std::ptrdiff_t>(plate.FirstNode));
        }
        MoveToCells(true);
    }

    void Run();
    void CountCaches();
    // What the soil's sums as a change kept, and the expansions' spare
    // storage, given back (the solves of the loads after the iteration sum
    // as always).
    void ReleaseIncrements();

private:
    void MoveToCells(bool rigid);
    bool SolveSoil(int32_t iteration);
    void AddDeepCells(size_t plateIndex, std::vector<double>& base, TLoadSet& loads) const;
    double GroundSettlement(size_t i) const;
    void UpdateSprings();
    void UpdateTolerance();
    void UpdateNearSoils();
    void SetFarScales(size_t plateIndex, TNearSoil& soil);
    bool IsLongOnItsSoil(size_t plateIndex, double compliance) const;
    void ForgetMixing();
    void HoldCompressibleDepths(int32_t iteration);
    bool SolvePlates(std::vector<double>& solved);
    double Difference(std::span<const double> solved) const;
    // The largest of from and value(i) over [0, n) (values that are not
    // numbers left out), by blocks of nodes on the workers: a maximum in any
    // order is the same.
    template <class TValue> double LargestOverBlocks(size_t n, double from, const TValue& value) const;
    void Mix(std::vector<double>& next);
    size_t PileCount() const { return FInput.Piles ? FInput.Piles->Nodes.size() : 0; }
    void AddPileTips(TLoadSet& loads) const;
    double PileDifference() const;

    const TPlateIterationInput& FInput;
    const TPlateIterationControl& FControl;
    TPlateIterationResult& FResult;
    std::future<void> FPrepared; // the plates' Prepare, until the first soil is solved
    std::vector<char> FContact;
    std::vector<std::shared_ptr<const TCellField>> FCells; // per plate: its nodes' cells
    // The same far from the opening asked for, where FCells are farther
    // from it (a large plate: see Run); the same field otherwise.
    std::vector<std::shared_ptr<const TCellField>> FFinalCells;
    // Per plate: the exact near part of its cells' stress at every node.
    std::vector<std::shared_ptr<std::vector<TCellField::TNearCache>>> FNearCaches;
    // Per plate: the storage of its pressures' expansions, passed from the
    // solves of one iteration to the next.
    std::vector<std::shared_ptr<TCellField::TSpares>> FSpares;
    // Per plate: its cells' stress summed as a change from a reference
    // (null: always whole).
    std::vector<std::shared_ptr<TCellIncrement>> FIncrements;
    bool FWhole = true; // this iteration's soil is summed whole (a reference)
    bool FFinal = true; // and on FFinalCells: it may end the iteration
    // Per node: the foundations' outlines at its depths (they stay as they are).
    std::vector<TOutlineCache> FOutlineCaches;
    // The input's, at their cells' points for the stiff plates (MoveToCells),
    // their compressible depths held from HcHoldIteration on.
    std::vector<TCalcNode> FNodes;
    std::vector<std::pair<double, THcCondition>> FDeepestHc;
    std::vector<double> FNodeAreas;
    std::vector<double> FSprings; // per node: the soil's spring and the piles' (as N/m³ over the node's area)
    // Per plate: the soil under it as the last solve found it, for the
    // plates solved on the soil itself (nil: solved on springs).
    std::vector<std::unique_ptr<TNearSoil>> FNearSoils;
    // Whether they ask the plates to settle exactly on them: in the last
    // iteration only (the others' are steps, their pressures mixed).
    bool FExact = false;
    // m: how closely the plates must settle with the soil in this
    // iteration (UpdateTolerance).
    double FTolerance = 0;
    // Per node: its row of the near part by column, and what it was built
    // from (the weights of the depths of its near cache's batches, one
    // batch after another, and how many batches it had: the batches are
    // only ever added to). Once the depths are held, most rows stay as
    // they were, which the summation's digest of the sublayers tells
    // without their weights being read.
    struct TNearRow
    {
        std::vector<double> Weights;
        size_t Batches = 0;
        std::vector<std::pair<int32_t, double>> Entries;
        // The summation's digest of the sublayers the weights come from.
        uint64_t Key = 0;
        bool Known = false;
    };
    std::vector<TNearRow> FNearRows;
    // Per plate that stays plane: its nodes' patches, once its solves take
    // the far part at every scale (from the iteration after the
    // compressible depths are held).
    std::vector<std::shared_ptr<TFarScales>> FFarScales;
    // Per plate: whether its solves take LocalFar of the lumped far part
    // (set once, in the iteration after the compressible depths are held).
    std::vector<char> FLocalFar;
    int32_t FIteration = 0;
    // The pile forces the mixing gives: they load the tips and set the
    // iterated stiffnesses.
    std::vector<double> FMixedForce;
    // The mixing's history: the last residual and solution, and the
    // differences of the last few.
    Eigen::VectorXd FLastF, FLastG;
    std::vector<Eigen::VectorXd> FDeltaF, FDeltaG;
};

// The nodes on the outlines of the plates that stay plane (rigid), or of
// those that bend (after the first iteration, which gives their mean
// subgrade coefficient), moved to where they settle: toward their cells'
// centroids the more, the stiffer the plate over that distance. What the
// soil kept for a node moved is dropped.
void TIteration::MoveToCells(bool rigid)
{
    for (const TIterationPlate& plate : FInput.Plates) {
        const double d = plate.Plate->FlexuralRigidity();
        if (!(d > 0) || std::isinf(d) != rigid || !FInput.IsSoilBearing)
            continue;
        const size_t first = plate.FirstNode, n = plate.Mesh->Nodes.size();
        double k = 0;
        if (!rigid) {
            double load = 0, settlement = 0;
            for (size_t i = first; i < first + n; ++i)
                if (FResult.P[i] > 0 && FResult.Soil[i].Settlement > 0)
                    load += FResult.P[i] * FNodeAreas[i], settlement += FResult.Soil[i].Settlement * FNodeAreas[i];
            if (!(load > 0 && settlement > 0))
                continue;
            k = load / settlement;
        }
        const std::vector<TPoint2> points = CellPoints(*plate.Mesh);
        for (size_t i = 0; i < n; ++i) {
            const TPoint2 node = plate.Mesh->Nodes[i];
            const double dx = points[i].X - node.X, dy = points[i].Y - node.Y, r2 = dx * dx + dy * dy;
            if (!(r2 > 0))
                continue;
            const double share = rigid ? 1 : 1 / (1 + k * r2 * r2 / d);
            if (share < 1e-6)
                continue; // a plate that soft settles at its nodes
            const size_t g = first + i;
            FNodes[g].X = node.X + share * dx, FNodes[g].Y = node.Y + share * dy;
            FOutlineCaches[g] = {};
            for (const auto& caches : FNearCaches)
                (*caches)[g] = {};
            if (g < FNearRows.size())
                FNearRows[g] = {};
        }
    }
}

// The soil under the contact pressures of the plates and the free loads.
bool TIteration::SolveSoil(int32_t iteration)
{
    TLoadSet loads = FInput.FreeLoads ? *FInput.FreeLoads : TLoadSet{};
    for (size_t k = 0; k < FInput.Plates.size(); ++k) {
        const TIterationPlate& plate = FInput.Plates[k];
        if (!FInput.IsSoilBearing)
            break;
        const auto first = FResult.P.begin() + static_cast<std::ptrdiff_t>(plate.FirstNode);
        std::vector<double> base(first, first + static_cast<std::ptrdiff_t>(plate.Mesh->Nodes.size()));
        AddDeepCells(k, base, loads);
        if (TCellIncrement* const increment = FIncrements[k].get()) {
            increment->IsReference = FWhole;
            if (FWhole) {
                increment->Reference = base;
                ++increment->Solve;
            }
        }
        // The field asked for keeps no near parts: it sums only the sums
        // that may end the iteration, one or two.
        if (FFinal && FFinalCells[k] != FCells[k])
            loads.Cells.push_back({FFinalCells[k], std::move(base), plate.Level, nullptr, FIncrements[k], FSpares[k]});
        else
            loads.Cells.push_back(
                {FCells[k], std::move(base), plate.Level, FNearCaches[k], FIncrements[k], FSpares[k]});
    }
    AddPileTips(loads);
    std::atomic<int64_t>* done = FControl.BeginSolve ? FControl.BeginSolve(iteration) : nullptr;
    const TNodeSolverControl control{FControl.ThreadCount, FControl.Stop, done};
    auto solver = std::make_shared<TNodeSolver>(loads, FInput.Foundations, FControl.ThreadCount);
    solver->KeepOutlines(FOutlineCaches);
    TNodeSolverInput soil = FInput.Soil;
    soil.Nodes = FNodes;
    if (FInput.IsOneHcForPlate) {
        soil.StoreLayers = false;
        if (solver->Solve(soil, control, FResult.Soil) != TSolveStatus::ssDone)
            return false;
        solver = std::make_shared<TNodeSolver>(loads, DeepestHcPerFoundation(FInput.Foundations, FNodes, FResult.Soil),
                                               FControl.ThreadCount);
        solver->KeepOutlines(FOutlineCaches);
        soil.StoreLayers = FInput.Soil.StoreLayers;
    }
    if (solver->Solve(soil, control, FResult.Soil) != TSolveStatus::ssDone)
        return false;
    solver->KeepOutlines({}); // the caches stay with the iteration
    FResult.Loads = std::move(solver);
    return true;
}

// The pressures of the plate's nodes that load the soil below its base, one
// cell load per level, taken out of those at the base.
void TIteration::AddDeepCells(size_t plateIndex, std::vector<double>& base, TLoadSet& loads) const
{
    if (FInput.LoadLevel.empty())
        return;
    const size_t first = FInput.Plates[plateIndex].FirstNode;
    std::vector<double> levels;
    for (size_t i = 0; i < base.size(); ++i)
        if (const double level = FInput.LoadLevel[first + i];
            !std::isnan(level) && std::find(levels.begin(), levels.end(), level) == levels.end())
            levels.push_back(level);
    for (const double level : levels) {
        std::vector<double> deep(base.size(), 0.0);
        for (size_t i = 0; i < base.size(); ++i)
            if (FInput.LoadLevel[first + i] == level)
                deep[i] = std::exchange(base[i], 0.0);
        loads.Cells.push_back(
            {FCells[plateIndex], std::move(deep), level, FNearCaches[plateIndex], nullptr, FSpares[plateIndex]});
    }
}

// The settlement of the ground under node i at the pressure that loaded it:
// the soil's, and over a conditional foundation its piles' shortening.
double TIteration::GroundSettlement(size_t i) const
{
    const double soil = FResult.Soil[i].Settlement;
    return FInput.Compliance.empty() ? soil : soil + FInput.Compliance[i] * FResult.P[i];
}

template <class TValue> double TIteration::LargestOverBlocks(size_t n, double from, const TValue& value) const
{
    std::vector<double> largest((n + PassChunk - 1) / PassChunk, from);
    ParallelFor(
        largest.size(), 1, FControl.ThreadCount, [] { return 0; },
        [&](int, size_t b) {
            for (size_t i = b * PassChunk; i < std::min(n, (b + 1) * PassChunk); ++i)
                largest[b] = std::max(largest[b], value(i));
        });
    for (const double l : largest)
        from = std::max(from, l);
    return from;
}

// How far the plates are from settling with the soil: the largest, over
// the nodes in contact, of |s - w|; with one-sided contact, where the soil
// settles more than the plate (a gap opens), of the smaller of the gap and
// the node's pressure over the plate's mean coefficient (the spring's
// compression on a typical spring): a node that leaves the soil carries
// less and less and is bound to lose contact.
double TIteration::Difference(std::span<const double> solved) const
{
    double change = PileDifference();
    for (const TIterationPlate& plate : FInput.Plates) {
        if (!FInput.IsSoilBearing)
            break;
        const size_t first = plate.FirstNode, n = plate.Mesh->Nodes.size();
        std::vector<double> ground(n);
        ParallelFor(
            n, PassChunk, FControl.ThreadCount, [] { return 0; },
            [&](int, size_t i) { ground[i] = GroundSettlement(first + i); });
        double load = 0, settlement = 0;
        for (size_t i = 0; i < n; ++i)
            if (FContact[first + i] && solved[first + i] > 0)
                load += solved[first + i], settlement += ground[i];
        const double meanK = settlement > 0 ? load / settlement : Infinity;
        change = std::max(change, LargestOverBlocks(n, 0.0, [&](size_t i) {
                              const size_t g = first + i;
                              if (!FContact[g] || !(solved[g] > 0 || FInput.IsOneSided))
                                  return 0.0; // a spring that pulls has no soil settlement to agree with
                              const double gap = ground[i] - FResult.W[g];
                              return FInput.IsOneSided && gap > 0 ? std::min(gap, std::max(solved[g], 0.0) / meanK)
                                                                  : std::fabs(gap);
                          }));
    }
    return change;
}

// The deeper of each node's compressible depths in the two iterations up
// to HcHoldIteration (with the condition that gave it; two, as a depth
// that jumps alternates, and no earlier, as the start is forgotten by
// then); from then on each node keeps it.
void TIteration::HoldCompressibleDepths(int32_t iteration)
{
    // Until then each node's last depth is where its next search likely
    // ends: its stresses down to there are asked for at once.
    if (iteration < HcHoldIteration)
        for (size_t i = 0; i < FNodes.size(); ++i)
            FNodes[i].DepthHint = FResult.Soil[i].Hc;
    if (iteration > HcHoldIteration || iteration < HcHoldIteration - 1)
        return;
    for (size_t i = 0; i < FNodes.size(); ++i) {
        const TSummationResult& r = FResult.Soil[i];
        if (iteration == HcHoldIteration - 1 || r.Hc > FDeepestHc[i].first)
            FDeepestHc[i] = {r.Hc, r.Condition};
        if (iteration == HcHoldIteration) {
            FNodes[i].FixedHc = FDeepestHc[i].first;
            FNodes[i].FixedHcCondition = FDeepestHc[i].second;
        }
    }
}

// k = p / s at every node; a node without a value of its own takes the
// smallest of its plate's.
void TIteration::UpdateSprings()
{
    for (const TIterationPlate& plate : FInput.Plates) {
        const size_t first = plate.FirstNode, n = plate.Mesh->Nodes.size();
        ParallelFor(
            n, PassChunk, FControl.ThreadCount, [] { return 0; },
            [&](int, size_t j) {
                const size_t i = first + j;
                const double p = FResult.P[i], s = GroundSettlement(i);
                FResult.K[i] = p > 0 && s > 0 && FInput.IsSoilBearing ? p / s : 0;
            });
        const double smallest = -LargestOverBlocks(n, -Infinity, [&](size_t j) {
            const double k = FResult.K[first + j];
            return k > 0 ? -k : -Infinity;
        });
        for (size_t i = first; i < first + n; ++i)
            if (!(FResult.K[i] > 0) && std::isfinite(smallest))
                FResult.K[i] = smallest;
    }
    FSprings = FResult.K;
    for (size_t j = 0; j < PileCount(); ++j) {
        const size_t node = FInput.Piles->Nodes[j];
        if (FNodeAreas[node] > 0)
            FSprings[node] += FInput.Piles->Group->Stiffness()[j] / FNodeAreas[node];
    }
}

// The tolerance, or where the soil under the stiff plates settles so little
// that it is a large part of the settlement, a finer one in proportion to
// the largest settlement (at most FinestTolerance times finer). The
// tolerance keeps what it means (a plate that settles with the soil within
// it has converged); a stiff plate stopped at a difference that is a tenth
// of its settlement would still be a few per cent from where it settles
// (its pressures have yet to move to its edges). The flexible plate's
// iteration (on piles) is judged by the tolerance alone.
void TIteration::UpdateTolerance()
{
    double largest = 0;
    for (const TIterationPlate& plate : FInput.Plates)
        if (plate.Plate->FlexuralRigidity() > 0 && FInput.IsSoilBearing)
            largest = std::max(largest, LargestOverBlocks(plate.Mesh->Nodes.size(), 0.0, [&](size_t i) {
                                   return std::fabs(GroundSettlement(plate.FirstNode + i));
                               }));
    FTolerance =
        largest > 0 ? std::clamp(ProportionateTolerance * largest, FInput.Tolerance / FinestTolerance, FInput.Tolerance)
                    : FInput.Tolerance;
}

// The settlement of a node per unit of stress at each depth its summation
// asked for: each sublayer's beta h / E' (E' the modulus the summation
// took for it: the reloading modulus where the stress stays within the
// relief) shared by its top and its bottom. Depths below the base.
void DepthWeights(const TSummationResult& r, const TSummationParams& params, double baseDepth,
                  std::vector<std::pair<double, double>>& out)
{
    out.clear();
    for (const TSummationLayer& l : r.Layers) {
        const double top = l.ZTop - baseDepth, bottom = l.ZBottom - baseDepth, h = bottom - top;
        if (!(h > 0) || !(l.E > 0))
            continue;
        double c = params.Beta / l.E;
        if (params.Method == TSummationMethod::smSNiP_2_02_01_83)
            c = l.SzpMean() > 0 ? c : 0;
        else if (!(l.SzpMean() > (l.SzgammaTop + l.SzgammaBottom) / 2))
            c /= params.EeToE;
        if (!out.empty() && std::fabs(out.back().first - top) < 1e-9)
            out.back().second += c * h / 2;
        else
            out.push_back({top, c * h / 2});
        out.push_back({bottom, c * h / 2});
    }
}

// The soil under each rigid plate as the last solve found it: the near
// part from the cells its nodes summed exactly (their unit stresses kept in
// the near caches) weighed by the depths' weights, the rest lumped at each
// node over its own pressure. Hc held as it is, this is the soil's response
// to a change of pressure near a node; far changes act as the springs do.
void TIteration::UpdateNearSoils()
{
    FNearSoils.resize(FInput.Plates.size());
    // What a worker keeps between nodes.
    struct TScratch
    {
        std::vector<std::pair<double, double>> Weights;
        std::vector<char> Taken;
        std::vector<double> DepthWeight;
    };
    FNearRows.resize(FNodes.size());
    for (size_t k = 0; k < FInput.Plates.size(); ++k) {
        const TIterationPlate& plate = FInput.Plates[k];
        const std::unique_ptr<TNearSoil> previous = std::move(FNearSoils[k]);
        if (!FInput.IsSoilBearing || !plate.Plate->CanSolveOnSoil())
            continue;
        const size_t first = plate.FirstNode, n = plate.Mesh->Nodes.size();
        auto soil = std::make_unique<TNearSoil>();
        std::atomic<bool> rebuilt = false;
        ParallelFor(
            n, NearChunk, FControl.ThreadCount, [] { return TScratch{}; },
            [&](TScratch& s, size_t i) {
                const size_t g = first + i;
                TNearRow& last = FNearRows[g];
                const std::vector<TCellField::TNearBatch>& batches = (*FNearCaches[k])[g].Batches;
                const TSummationResult& result = FResult.Soil[g];
                // Its sublayers' weights as they were, at the same depths.
                if (last.Batches == batches.size() && last.Key == result.SublayerKey && last.Known)
                    return;
                last.Key = result.SublayerKey;
                last.Known = true;
                const TCalcNode& node = FNodes[g];
                const TSummationParams& params = FInput.Foundations[static_cast<size_t>(node.Foundation)].Params;
                DepthWeights(result, params, FInput.Soil.Columns[static_cast<size_t>(node.Column)].MouthZ - node.BaseZ,
                             s.Weights);
                // Each depth's weight goes to the first batch that has it.
                s.Taken.assign(s.Weights.size(), 0);
                s.DepthWeight.clear();
                for (const TCellField::TNearBatch& batch : batches)
                    for (const double z : batch.Z) {
                        const auto found =
                            std::lower_bound(s.Weights.begin(), s.Weights.end(), z - 1e-9,
                                             [](const std::pair<double, double>& a, double d) { return a.first < d; });
                        const auto at = static_cast<size_t>(found - s.Weights.begin());
                        const bool take =
                            found != s.Weights.end() && std::fabs(found->first - z) < 1e-9 && !s.Taken[at];
                        s.DepthWeight.push_back(take ? found->second : 0.0);
                        if (take)
                            s.Taken[at] = 1;
                    }
                if (last.Batches == batches.size() && last.Weights == s.DepthWeight)
                    return;
                last.Weights = s.DepthWeight;
                last.Batches = batches.size();
                std::vector<std::pair<int32_t, double>>& row = last.Entries;
                row.clear();
                const double* weight = s.DepthWeight.data();
                for (const TCellField::TNearBatch& batch : batches) {
                    const float* unit = batch.Unit.data();
                    for (const auto& [cell, open] : batch.Cells) {
                        double c = 0;
                        for (size_t d = 0; d < static_cast<size_t>(open); ++d)
                            c += weight[d] * static_cast<double>(unit[d]);
                        if (c != 0)
                            row.emplace_back(cell, c);
                        unit += open;
                    }
                    weight += batch.Z.size();
                }
                // A cell near at the depths of several batches: one entry.
                std::stable_sort(row.begin(), row.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                size_t kept = 0;
                for (size_t e = 0; e < row.size(); ++e) {
                    if (kept > 0 && row[kept - 1].first == row[e].first)
                        row[kept - 1].second += row[e].second;
                    else
                        row[kept++] = row[e];
                }
                row.resize(kept);
                rebuilt.store(true, std::memory_order_relaxed);
            });
        // The rows laid out anew where one of them changed (the last
        // iteration's taken as they were otherwise).
        if (previous && !rebuilt && previous->Near.rows() == static_cast<Eigen::Index>(n)) {
            soil->Near = std::move(previous->Near);
        } else {
            soil->Near.resize(static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(n));
            int* const starts = soil->Near.outerIndexPtr();
            size_t entries = 0;
            for (size_t i = 0; i < n; ++i) {
                starts[i] = static_cast<int>(entries);
                entries += FNearRows[first + i].Entries.size();
            }
            starts[n] = static_cast<int>(entries);
            soil->Near.resizeNonZeros(static_cast<Eigen::Index>(entries));
            ParallelFor(
                n, 4 * NearChunk, FControl.ThreadCount, [] { return 0; },
                [&](int, size_t i) {
                    auto at = static_cast<Eigen::Index>(starts[i]);
                    for (const auto& [cell, value] : FNearRows[first + i].Entries) {
                        soil->Near.innerIndexPtr()[at] = cell;
                        soil->Near.valuePtr()[at] = value;
                        ++at;
                    }
                });
        }
        soil->Pressure.assign(FResult.P.begin() + static_cast<std::ptrdiff_t>(first),
                              FResult.P.begin() + static_cast<std::ptrdiff_t>(first + n));
        // The near part's settlement of the present pressures, each row
        // summed in its order, and the soil's.
        Eigen::VectorXd near(static_cast<Eigen::Index>(n));
        soil->Settlement.resize(n);
        ParallelFor(
            n, 4 * NearChunk, FControl.ThreadCount, [] { return 0; },
            [&](int, size_t i) {
                double settlement = 0;
                for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator e(soil->Near,
                                                                                   static_cast<Eigen::Index>(i));
                     e; ++e)
                    settlement += e.value() * soil->Pressure[static_cast<size_t>(e.col())];
                near[static_cast<Eigen::Index>(i)] = settlement;
                soil->Settlement[i] = FResult.Soil[first + i].Settlement;
            });
        // The far part, lumped: its share of the plate's settlement over the
        // plate's pressure (the response to a change of pressure smooth over
        // the plate); a node whose own share is less (a corner, whose far
        // soil carries the plate's mean pressure, not its own) takes its own.
        // That is the far soil's response where all pressures rise or fall
        // together. Where the plate's pressures alone carry its load, their
        // force and moments are the loads' in every solve, and they change
        // from iteration to iteration only by moving from one part of the
        // plate to another: the far soil's response to that partly cancels
        // itself. Measured between iterations (the benchmark raft of 100 000
        // nodes), it is about the lump at the first iterations, a third of
        // it at the fifth, a tenth by the tenth and a hundredth at the last
        // ones, where nodes leave the soil a few at a time: with the whole
        // lump a node's pressure then falls by a few per cent an iteration.
        // Such a plate's solves take half the lump, the same in every
        // iteration (a share that changes from one iteration to the next
        // upsets the mixing, which holds the map to be the same): the first
        // iterations, whose changes are smooth, still settle, and the later,
        // local ones go further. Each plate still settles with its soil to
        // the tolerance; where the iteration ends moves within it, and with
        // the compressible depths held from the fifth iteration on, which
        // the first iterations give (run to 50 iterations against a
        // tolerance none meets, the 5 000-node rafts end 0.004 % and 0.03 %
        // apart from before, the finite-element one's deepest compressible
        // depth 0.8 cm deeper). Finite-element raft of 100 000 nodes: 24
        // iterations instead of 37; rigid: 30 instead of 33; of 9 700
        // elements 16 and 18 instead of 21 (the rigid ones before they took
        // the far part at every scale, below). A third or two fifths of the
        // lump took the finite-element raft 22 iterations in no less time,
        // the rigid one 33 and 29, two fifths setting its first iterations
        // swinging; a share that follows the measured response, changed
        // every iteration, did not settle within 50; the half taken from the
        // sixth iteration on took 29 rigid and 30 finite-element.
        double far = 0, load = 0;
        for (size_t i = 0; i < n; ++i)
            if (soil->Pressure[i] > 0) {
                far += std::max(soil->Settlement[i] - near[static_cast<Eigen::Index>(i)], 0.0) * FNodeAreas[first + i];
                load += soil->Pressure[i] * FNodeAreas[first + i];
            }
        // A plate that stays plane takes the far part at every scale once
        // the compressible depths are held (it changes where the iteration
        // goes no further than the tolerance), not over conditional
        // foundations.
        const bool scales =
            std::isinf(plate.Plate->FlexuralRigidity()) && FIteration > HcHoldIteration && FInput.Compliance.empty();
        bool onSoilAlone = FInput.Compliance.empty() && !scales;
        for (size_t j = 0; j < PileCount(); ++j)
            onSoilAlone = onSoilAlone && (FInput.Piles->Nodes[j] < first || FInput.Piles->Nodes[j] >= first + n);
        // A plate that bends, long against its elastic length on the soil,
        // takes a tenth of the lump once the compressible depths are held:
        // its parts bend each to their own soil, and its changes from then
        // on are local ones (nodes leaving the soil a few at a time at the
        // edge of the lifted part, whose pressures fell by a few per cent an
        // iteration on half the lump; the soil's answer to such changes is
        // about a tenth of the lump by the tenth iteration). A plate short
        // against its elastic length keeps half: its changes stay smooth,
        // and on less it swings (one a thousand times as stiff as concrete
        // took the raft of 100 000 nodes 33 and 42 iterations instead of 28
        // on 0.12 and 0.15 of the lump). Where the iteration ends moves
        // within the tolerance, the compressible depths those held; the
        // mixing starts again with the new map. Finite-element raft of
        // 100 000 nodes: 17 iterations instead of 24, its soil summed in
        // 0.8 s less, its solves taking 0.6 to 0.9 s more (the plate is
        // factorised anew for the changed springs, and the next few solves
        // take more contacts); of 9 700 elements 12 instead of 16 (on a
        // twentieth of the lump 15 and 11, the largest settlement 0.01 mm
        // apart, its solves dearer still).
        if (onSoilAlone && FIteration == HcHoldIteration + 1 && load > 0 && IsLongOnItsSoil(k, far / load)) {
            FLocalFar[k] = 1;
            ForgetMixing();
        }
        const double share = FLocalFar[k] ? LocalFar : RedistributedFar;
        soil->Far.resize(n);
        ParallelFor(
            n, PassChunk, FControl.ThreadCount, [] { return 0; },
            [&](int, size_t i) {
                soil->Far[i] = load > 0 ? far / load : 0.0;
                if (soil->Pressure[i] > 0)
                    soil->Far[i] =
                        std::min(soil->Far[i], std::max(soil->Settlement[i] - near[static_cast<Eigen::Index>(i)], 0.0) /
                                                   soil->Pressure[i]);
                if (onSoilAlone)
                    soil->Far[i] *= share;
            });
        if (scales)
            SetFarScales(k, *soil);
        // Over a conditional foundation the ground settles by its soil and
        // the shortening of the shafts, a node's own compliance.
        if (!FInput.Compliance.empty())
            for (size_t i = 0; i < n; ++i) {
                soil->Settlement[i] = GroundSettlement(first + i);
                soil->Far[i] += FInput.Compliance[first + i];
            }
        const double behind = FResult.Change.empty() ? 0 : FResult.Change.back();
        soil->Precision = PlateSolvePrecision * std::max(FTolerance, behind);
        soil->IsExact = FExact;
        soil->Piles.assign(n, 0.0);
        for (size_t j = 0; j < PileCount(); ++j) {
            const size_t node = FInput.Piles->Nodes[j];
            if (node >= first && node < first + n)
                soil->Piles[node - first] += FInput.Piles->Group->Stiffness()[j];
        }
        FNearSoils[k] = std::move(soil);
    }
}

// The far part of a plate that stays plane at every scale (FarScales.h):
// its nodes' patches, built the first time, each patch's share from the
// soil's answer to a uniform square of pressure the size of the patch (the
// depths' weights of AnswerNodes nodes over the plate, averaged); the
// lumped far part shared out over the patches, the part of a node's own
// size left on its diagonal. The mixing starts again with it: it holds the
// map to be the same from one iteration to the next.
void TIteration::SetFarScales(size_t plateIndex, TNearSoil& soil)
{
    const TIterationPlate& plate = FInput.Plates[plateIndex];
    const size_t first = plate.FirstNode, n = plate.Mesh->Nodes.size();
    FFarScales.resize(FInput.Plates.size());
    std::shared_ptr<TFarScales>& scales = FFarScales[plateIndex];
    if (!scales) {
        scales = std::make_shared<TFarScales>(
            TFarScales::Build(plate.Mesh->Nodes, std::span<const double>(FNodeAreas).subspan(first, n)));
        std::vector<std::vector<std::pair<double, double>>> weights;
        for (size_t k = 0; k < std::min(n, AnswerNodes); ++k) {
            const size_t g = first + k * n / std::min(n, AnswerNodes);
            const TCalcNode& node = FNodes[g];
            DepthWeights(FResult.Soil[g], FInput.Foundations[static_cast<size_t>(node.Foundation)].Params,
                         FInput.Soil.Columns[static_cast<size_t>(node.Column)].MouthZ - node.BaseZ,
                         weights.emplace_back());
        }
        scales->SetShares([&](double a) {
            double answer = 0;
            for (const auto& node : weights)
                for (const auto& [z, weight] : node)
                    answer += weight * 4 * RectangleCornerFactor(a / 2, a / 2, z);
            return answer;
        });
        ForgetMixing();
    }
    soil.Lump = soil.Far;
    for (size_t i = 0; i < n; ++i)
        soil.Far[i] = soil.Lump[i] * std::max(1 - scales->Chain[i], 0.0);
    soil.Scales = scales;
}

// Whether a plate that bends is long against its elastic length on the
// soil, l = (D c)^(1/4), c the soil's settlement per pressure over the
// plate (the radius of relative stiffness of a plate on an elastic
// foundation): its width at least pi sqrt 2 l, with which a beam of that
// length on the same foundation is a long one (lambda L >= pi, lambda =
// 1 / (sqrt 2 l)): its parts bend each to its own soil.
bool TIteration::IsLongOnItsSoil(size_t plateIndex, double compliance) const
{
    const TIterationPlate& plate = FInput.Plates[plateIndex];
    const double d = plate.Plate->FlexuralRigidity();
    if (!(d > 0) || std::isinf(d) || !(compliance > 0) || plate.Mesh->Nodes.empty())
        return false;
    const int32_t foundation = FNodes[plate.FirstNode].Foundation;
    if (foundation < 0)
        return false;
    const double width = FInput.Foundations[static_cast<size_t>(foundation)].Params.Width;
    return width >= std::numbers::pi * std::numbers::sqrt2 * std::pow(d * compliance, 0.25);
}

// The mixing starts again: the map it mixes changed.
void TIteration::ForgetMixing()
{
    FDeltaF.clear();
    FDeltaG.clear();
    FLastF.resize(0);
    FLastG.resize(0);
}

// Every plate on its springs; the contact pressures p = k w go to solved.
bool TIteration::SolvePlates(std::vector<double>& solved)
{
    for (size_t p = 0; p < FInput.Plates.size(); ++p) {
        const TIterationPlate& plate = FInput.Plates[p];
        const size_t first = plate.FirstNode, n = plate.Mesh->Nodes.size();
        const auto k = std::span<const double>(FSprings).subspan(first, n);
        const auto w = std::span(FResult.W).subspan(first, n);
        const auto contact = std::span(FContact).subspan(first, n);
        const bool onSoil = p < FNearSoils.size() && FNearSoils[p];
        const TPlateSolveStatus status = onSoil ? plate.Plate->SolveOnSoil(*FNearSoils[p], FInput.IsOneSided, w,
                                                                           contact, std::span(solved).subspan(first, n))
                                                : plate.Plate->Solve(k, FInput.IsOneSided, w, contact);
        if (status != TPlateSolveStatus::psOk) {
            FResult.Status = status == TPlateSolveStatus::psNoContact ? TIterationStatus::isNoContact
                                                                      : TIterationStatus::isInvalidPlate;
            FResult.FailedPlate = static_cast<int32_t>(p);
            return false;
        }
        if (!onSoil)
            for (size_t i = 0; i < n; ++i)
                solved[first + i] = contact[i] ? FResult.K[first + i] * w[i] : 0;
    }
    for (size_t j = 0; j < PileCount(); ++j) {
        const size_t node = FInput.Piles->Nodes[j];
        FResult.PileStiffness[j] = FInput.Piles->Group->Stiffness()[j];
        FResult.PileForce[j] = FContact[node] ? FResult.PileStiffness[j] * FResult.W[node] : 0;
    }
    return true;
}

// The pile forces at the tips, each spread over its tip area.
void TIteration::AddPileTips(TLoadSet& loads) const
{
    for (size_t j = 0; j < PileCount(); ++j) {
        const double area = FInput.Piles->TipArea[j], force = FMixedForce[j];
        if (!(area > 0) || force == 0)
            continue;
        const TPoint2 c = FInput.Piles->Group->Pile(j).Position;
        const double h = std::sqrt(area) / 2;
        loads.Areas.push_back({{{{c.X - h, c.Y - h}, {c.X + h, c.Y - h}, {c.X + h, c.Y + h}, {c.X - h, c.Y + h}}},
                               force / area,
                               FInput.Piles->TipLevel[j]});
    }
}

// How far the piles of the iterated rule are from settling as their group
// makes them settle under the last forces. A pile that its neighbours drag
// down further than its head settles carries less and less: it counts with
// the smaller of that gap and its own settlement N / K (as a node that
// leaves the soil does).
double TIteration::PileDifference() const
{
    if (PileCount() == 0 || !FInput.Piles->Group->IsIterated())
        return 0;
    const TPileGroup& group = *FInput.Piles->Group;
    double change = 0;
    for (size_t j = 0; j < PileCount(); ++j) {
        const double force = FResult.PileForce[j];
        if (!(force > 0))
            continue;
        const double gap = group.Settlement(j, FResult.PileForce) - FResult.W[FInput.Piles->Nodes[j]];
        change = std::max(change, gap > 0 ? std::min(gap, force / group.SingleStiffness()[j]) : -gap);
    }
    return change;
}

// Anderson's mixing of the last iterates: the next pressures are the
// combination of the last plate solutions whose residuals (solution less
// the pressures that gave it) combine to the least one. A combination of
// pressures in equilibrium is in equilibrium; the reported pressures are
// always a plate solution.
void TIteration::Mix(std::vector<double>& next)
{
    // The pile forces join the mixing as pressures over their nodes' areas.
    const size_t nodes = next.size(), piles = PileCount();
    const auto n = static_cast<Eigen::Index>(nodes + piles);
    Eigen::VectorXd g(n), previous(n);
    for (size_t i = 0; i < nodes; ++i)
        g[static_cast<Eigen::Index>(i)] = next[i], previous[static_cast<Eigen::Index>(i)] = FResult.P[i];
    for (size_t j = 0; j < piles; ++j) {
        const double area = FNodeAreas[FInput.Piles->Nodes[j]];
        g[static_cast<Eigen::Index>(nodes + j)] = FResult.PileForce[j] / area;
        previous[static_cast<Eigen::Index>(nodes + j)] = FMixedForce[j] / area;
    }
    Eigen::VectorXd f = g - previous;
    if (FLastG.size() == n) {
        FDeltaF.push_back(f - FLastF);
        FDeltaG.push_back(g - FLastG);
        if (FDeltaF.size() > MixingDepth) {
            FDeltaF.erase(FDeltaF.begin());
            FDeltaG.erase(FDeltaG.begin());
        }
    }
    FLastF = f;
    FLastG = g;
    Eigen::VectorXd x = g;
    if (!FDeltaF.empty()) {
        // The fit of f by the history's columns, least |f - dF gamma|: each
        // of MixBlocks blocks of rows reduced to its triangle on the
        // workers (the QR of its rows), the triangles stacked then solved
        // with column pivoting as dF would be (the same column norms, the
        // same fit to rounding). The blocks do not follow the thread count.
        const auto m = static_cast<Eigen::Index>(FDeltaF.size());
        Eigen::MatrixXd stacked = Eigen::MatrixXd::Zero(MixBlocks * m, m);
        Eigen::VectorXd right = Eigen::VectorXd::Zero(MixBlocks * m);
        ParallelFor(
            static_cast<size_t>(MixBlocks), 1, FControl.ThreadCount, [] { return 0; },
            [&](int, size_t b) {
                const Eigen::Index begin = n * static_cast<Eigen::Index>(b) / MixBlocks,
                                   rows = n * static_cast<Eigen::Index>(b + 1) / MixBlocks - begin;
                if (rows == 0)
                    return;
                Eigen::MatrixXd block(rows, m);
                for (Eigen::Index c = 0; c < m; ++c)
                    block.col(c) = FDeltaF[static_cast<size_t>(c)].segment(begin, rows);
                Eigen::VectorXd part = f.segment(begin, rows);
                const Eigen::HouseholderQR<Eigen::MatrixXd> qr(block);
                part.applyOnTheLeft(qr.householderQ().adjoint());
                const Eigen::Index kept = std::min(rows, m), at = static_cast<Eigen::Index>(b) * m;
                stacked.block(at, 0, kept, m) = qr.matrixQR().topRows(kept).triangularView<Eigen::Upper>();
                right.segment(at, kept) = part.head(kept);
            });
        const Eigen::VectorXd gamma = stacked.colPivHouseholderQr().solve(right);
        if (gamma.allFinite())
            ParallelFor(
                static_cast<size_t>(n), PassChunk, FControl.ThreadCount, [] { return 0; },
                [&](int, size_t i) {
                    const auto row = static_cast<Eigen::Index>(i);
                    for (Eigen::Index c = 0; c < m; ++c)
                        x[row] -= FDeltaG[static_cast<size_t>(c)][row] * gamma[c];
                });
    }
    for (size_t i = 0; i < nodes; ++i) {
        const double p = x[static_cast<Eigen::Index>(i)];
        FResult.P[i] = FInput.IsOneSided ? std::max(p, 0.0) : p;
    }
    for (size_t j = 0; j < piles; ++j)
        FMixedForce[j] = std::max(x[static_cast<Eigen::Index>(nodes + j)], 0.0) * FNodeAreas[FInput.Piles->Nodes[j]];
}

void TIteration::Run()
{
    const size_t n = FInput.Soil.Nodes.size();
    FResult.P.assign(n, 0.0);
    FResult.W.assign(n, 0.0);
    FResult.K.assign(n, 0.0);
    FContact.assign(n, 0);
    FResult.PileForce.assign(PileCount(), 0.0);
    FResult.PileStiffness.assign(PileCount(), 0.0);
    FMixedForce.assign(PileCount(), 0.0);
    for (const TIterationPlate& plate : FInput.Plates)
        std::fill_n(FResult.P.begin() + static_cast<std::ptrdiff_t>(plate.FirstNode), plate.Mesh->Nodes.size(),
                    FInput.IsSoilBearing ? plate.StartPressure : 0.0);
    std::vector<double> solved(n);
    const int32_t limit = std::max(FInput.MaxIterations, 1);
    const bool increments = std::any_of(FIncrements.begin(), FIncrements.end(), [](const auto& i) { return !!i; });
    // A large plate sums its soil whole on the way on a field farther from
    // its cells (WayOpening); the whole sum that may end the iteration (its
    // change within the tolerance, or the last iteration) takes the field
    // asked for, so the results are always that field's. A whole sum on
    // the way that would end it has the next one summed so. The changes
    // are read from a whole sum with the compressible depths held (the
    // iteration after the hold), at the depths the nodes then ask for.
    const bool way = !std::equal(FCells.begin(), FCells.end(), FFinalCells.begin());
    bool wholeNext = true, finalNext = false;
    double wholeChange = Infinity; // of the last whole iteration
    for (int32_t iteration = 1; iteration <= limit; ++iteration) {
        FResult.Iterations = iteration;
        FIteration = iteration;
        FWhole = !increments || wholeNext || finalNext || iteration <= HcHoldIteration + 1 || iteration == limit;
        FFinal = FWhole && (!way || finalNext || iteration == limit);
        if (!SolveSoil(iteration)) {
            FResult.Status = TIterationStatus::isStopped;
            return;
        }
        if (FPrepared.valid())
            FPrepared.get(); // what went wrong there comes out here
        HoldCompressibleDepths(iteration);
        UpdateSprings();
        UpdateTolerance();
        UpdateNearSoils();
        if (!SolvePlates(solved))
            return;
        double change = Difference(solved);
        if (FWhole)
            wholeChange = change;
        wholeNext = !FWhole && (change <= FTolerance || change <= WholeAgainBelow * wholeChange);
        finalNext = !FFinal && change <= FTolerance;
        if (FFinal && (change <= FTolerance || iteration == limit) && !FExact) {
            // The last iteration: its plates settled exactly on their soil
            // (and, should that take the change over the tolerance, in
            // every iteration after it).
            FExact = true;
            bool again = false;
            for (size_t p = 0; p < FNearSoils.size(); ++p)
                if (FNearSoils[p] && !FInput.Plates[p].Plate->IsExactOnSoil())
                    FNearSoils[p]->IsExact = true, again = true;
            if (again && !SolvePlates(solved))
                return;
            change = Difference(solved);
        }
        FResult.Change.push_back(change);
        FResult.WholeSoil.push_back(FWhole ? 1 : 0);
        if (FControl.EndIteration)
            FControl.EndIteration(iteration, solved, FResult);
        if (FFinal && (change <= FTolerance || iteration == limit)) {
            FResult.P = solved;
            FResult.Status =
                change <= FInput.Tolerance ? TIterationStatus::isConverged : TIterationStatus::isIterationLimit;
            return;
        }
        if (iteration == 1)
            MoveToCells(false);
        Mix(solved);
        if (PileCount() > 0)
            FInput.Piles->Group->Update(FMixedForce);
    }
}

void TIteration::CountCaches()
{
    for (const auto& caches : FNearCaches) {
        FResult.NearCacheBytes += static_cast<double>(caches->capacity() * sizeof(TCellField::TNearCache));
        for (const TCellField::TNearCache& cache : *caches)
            FResult.NearCacheBytes += static_cast<double>(cache.Bytes());
    }
    FResult.NearRowBytes = static_cast<double>(FNearRows.capacity() * sizeof(TNearRow));
    for (const TNearRow& row : FNearRows)
        FResult.NearRowBytes += static_cast<double>(row.Weights.capacity() * sizeof(double) +
                                                    row.Entries.capacity() * sizeof(row.Entries[0]));
    FResult.OutlineCacheBytes = static_cast<double>(FOutlineCaches.capacity() * sizeof(TOutlineCache));
    for (const TOutlineCache& cache : FOutlineCaches)
        FResult.OutlineCacheBytes += static_cast<double>(cache.Bytes());
}

void TIteration::ReleaseIncrements()
{
    for (const std::shared_ptr<TCellIncrement>& increment : FIncrements)
        if (increment)
            *increment = {};
    for (const std::shared_ptr<TCellField::TSpares>& spares : FSpares)
        spares->Clear();
}

} // namespace

TPlateIterationResult RunPlateIteration(const TPlateIterationInput& input, const TPlateIterationControl& control)
{
    TPlateIterationResult result;
    TIteration iteration(input, control, result);
    iteration.Run();
    iteration.CountCaches();
    iteration.ReleaseIncrements();
    return result;
}

} // namespace TaluvoCalc
