// Plates of infinite or finite stiffness on the layer-wise summation base:
// the "variable coefficient of subgrade reaction" iteration.
//
// Each iteration loads the soil with the contact pressures of all plates
// (p_i uniform over the cell of node i, a third of every triangle around
// it) and the loads that
// stand on no plate, finds the settlement s_i of every node by the
// layer-wise summation (in parallel over the nodes), takes the subgrade
// coefficient k_i = p_i / s_i, and solves every plate for its settlement
// w_i and new contact pressures. It stops when every plate settles with
// the soil under it: |w_i - s_i| within the tolerance at every node in
// contact (converged), or after the iteration limit (the last iteration's
// values are kept, marked not converged). Where the soil under the stiff
// plates settles so little that the tolerance is a large part of it, they
// go on until |w_i - s_i| is within a hundredth of the largest settlement
// (at most ten times finer than the tolerance): a stiff plate's pressures
// move to its edges over several iterations, and one stopped at a tenth of
// its settlement settles a few per cent more than where it converges. A
// run that meets the tolerance alone by the iteration limit has converged.
// The next iteration's pressures mix the last few plate solutions
// (Anderson's mixing).
//
// Where a stiff plate's node settles: with the soil under its cell. The
// pressure p_i acts uniformly on node i's cell, and an inner node stands
// inside it; a node on the plate's outline stands on the cell's outer edge,
// where at the base only part of the cell's pressure acts (the stress of a
// uniform pressure at the edge of its area, z -> 0) and a stiff plate's
// edge carries its highest pressure. Matching the plate there to the soil
// at the edge point made the edge cells carry about twice the pressure of
// their inner neighbours: a plate some per cent too stiff on the meshes an
// engineer uses, by an amount that changed with the mesh (3 to 4 % at 150
// to 250 elements). A plate that stays plane over its edge cells settles
// with the soil under them: the soil's settlement of a node on its outline
// is summed at its cell's centroid, a little inside the edge (its soil
// column stays the node's), and the plate settles, mesh after mesh, within
// a fraction of a per cent of its fine-mesh value. A plate that bends
// follows the soil point by point the softer it is: its edge node's point
// moves from the node toward the centroid by 1 / (1 + k d^4 / D), d the
// distance between them, D the plate's flexural rigidity and k its mean
// subgrade coefficient after the first iteration (which is summed at the
// nodes), so that the soft plate settles as the flexible plate and the
// stiff one as the rigid plate. The flexible plate's nodes settle at their
// own points.
//
// How a plate is solved: on springs k_i A_i alone (p_i = k_i w_i) the
// pressure moves only as far as each node's own spring says, and a change
// of pressure from node to node (the rise towards a stiff plate's edges, a
// node leaving the soil) creeps over dozens of iterations, the more the
// finer the mesh. So a plate that can is solved on the soil itself
// (NearSoil.h): each node's settlement about the last solve, linear in the
// pressures, with the near part of the soil's response exact (the cells
// summed exactly at the node, weighed by the depths of its summation, its
// compressible depth held) and the far part lumped at the node (the
// plate's share of far settlement per pressure, or the node's own where
// that is less; half of it where the plate's pressures carry its whole
// load, as they then only move about the plate). The rigid plate solves
// it with its plane directly, the plate of finite stiffness and the
// flexible plate on piles node by node with the coupling between
// neighbours iterated. The iteration's fixed point is the same, s = w;
// only the way to it is shorter (the benchmark's rigid raft of 5 000
// nodes: 18 iterations where springs took over 50). A plate that stays
// plane takes, from the iteration after the compressible depths are held,
// the far part at every scale (FarScales.h): each patch of its nodes
// answers the mean change of its pressure with what the soil gives a
// patch of its size, so that pressure moved from one part of the plate to
// another (a corner leaving the soil) settles the plate as the soil would
// rather than as the lump says (the benchmark's rigid raft of 5 000 nodes:
// 11 iterations instead of 18; of 100 000 nodes: 14 instead of 30, each
// ending where the lumped far part ended, within 0.002 mm).
//
// Choices:
// - Start: the plate's load spread uniformly, p = F / A.
// - A node without contact pressure, or without settlement, has no
//   coefficient of its own: it takes the smallest of its plate's, so that
//   it may come back into contact.
// - One-sided contact (ContactLoop.h): a node whose spring would pull
//   loses it and the plate is solved again, until every spring left
//   pushes. A node in contact under which the soil settles more than the
//   plate counts as converged once its pressure is negligible (its
//   pressure over the plate's mean coefficient within the tolerance). With
//   the soil forbidden to detach, every spring acts both ways; one that
//   pulls keeps the plate's smallest coefficient and is not compared with
//   the soil, whose summation knows no tension.
// - The codes' rules make a node's compressible depth jump with its
//   pressure (the minimum depth against a crossing held back by the jump
//   of sigma_zg at an aquitard roof, a weak or stiff layer): a settlement
//   that jumps has no fixed point. From the fifth iteration on, every node
//   keeps the deeper of its compressible depths of the fourth and fifth
//   (with the condition that gave it), and the iteration converges on that.
// - Several plates interact through the soil: each plate's contact
//   pressure loads every node of every plate.
// - The contact pressure's stress is summed exactly near a node and by the
//   expansion of clusters of cells far from it (TCellField, within 0.1 %
//   of the node's stress); the cells and their clusters are built once.
// - A large plate (IncrementFrom) sums its soil whole until the
//   compressible depths are held and once with them held, and from then on
//   as a change: the stress each node kept at the last whole sum and that
//   of the change of pressure since, summed on a coarser field
//   (TCellIncrement), a third of the work. (A node reads its kept stress
//   only at the depths it was kept at: kept before the hold, a node whose
//   held depth lies deeper is summed whole at every change until the next
//   whole sum; the benchmark raft of 100 000 nodes, rigid, took a tenth
//   longer so.) An iteration whose change would end the iteration, or has fallen
//   to a quarter of the last whole one's, has the next one summed whole,
//   and only a whole one ends it: the results are always the whole sum's.
//   (The benchmark raft of 100 000 nodes: a fifth less time rigid, an
//   eighth finite-element; at 5 000 nodes nothing is gained.) Its whole
//   sums on the way take a field farther from the cells (a cluster far from
//   0.6 of its distance on, where FarFieldOpening asks 0.4): only the sum
//   that may end the iteration takes the field asked for, so the results
//   are its own; the compressible depths held come from the farther sums,
//   which moves where the iteration ends within the tolerance.
// - A node over a conditional foundation loads the soil at its field's
//   tip level (its cell's pressure given there instead of at the base) and
//   settles with its soil plus the compression of the shafts under it.
// - Piles: a pile's spring adds to its node's, and the node's contact
//   pressure is the soil's share alone (p = k w); the pile force is its
//   stiffness times w. Piles of the iterated rule take the stiffness the
//   forces of the last solution give, and the iteration also waits for
//   each such pile to settle as its group makes it settle. A plate
//   bearing on piles alone is solved on them with no soil springs.
//
// Runs on the calling thread, the node solves on worker threads; a stop
// request is seen between two nodes.
#pragma once

#include "Family/TaluvoCore/Calculation/Mesher.h"
#include "Family/TaluvoCore/Calculation/NodeSolver.h"
#include "Family/TaluvoCore/Calculation/PileFoundation.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace TaluvoCalc {

// The share of the plate's area each node stands for: a third of the area
// of every triangle around it.
std::vector<double> NodeAreas(const TMesh& mesh);

// Where the soil under each node's cell settles for a plate that stays
// plane: the centroid of the cell for a node on the mesh's outline (an edge
// used by one triangle), the node itself for the others.
std::vector<TPoint2> CellPoints(const TMesh& mesh);

// The soil under one plate as the iteration last found it (NearSoil.h).
struct TNearSoil;

enum class TPlateSolveStatus : uint8_t
{
    psOk,
    psNoContact,   // no contact carries the loads: their resultant lies outside what bears the plate
    psInvalidPlate // the plate has no usable stiffness
};

// A plate on springs at its mesh nodes.
class TPlateOnSprings
{
public:
    virtual ~TPlateOnSprings() = default;
    // k: the subgrade coefficient at each node (N/m³; 0: no spring). Fills
    // the settlement w (m, down) and contact (1 where the spring bears the
    // plate). oneSided: a spring that would pull is dropped.
    virtual TPlateSolveStatus Solve(std::span<const double> k, bool oneSided, std::span<double> w,
                                    std::span<char> contact) = 0;
    // Whether the plate can be solved on the soil itself: the contact
    // pressures p (Pa) whose settlement by the soil (TNearSoil) is the
    // plate's, in equilibrium with its loads and its piles' springs.
    virtual bool CanSolveOnSoil() const { return false; }
    // N m: how stiffly the plate bends, which sets where its nodes on the
    // outline settle (see above): 0 for a plate that follows the soil point
    // by point, infinity for one that stays plane.
    virtual double FlexuralRigidity() const { return 0; }
    // Builds ahead what the plate's solves need before any spring is known
    // (a finite-element plate's matrix and its order), which the first
    // solve builds otherwise. Not while the plate is being solved.
    virtual void Prepare() {}
    // Whether its solves on the soil are exact even where the soil does not
    // ask for it (TNearSoil::IsExact); false: they may stop at the soil's
    // precision then.
    virtual bool IsExactOnSoil() const { return true; }
    virtual TPlateSolveStatus SolveOnSoil(const TNearSoil& /*soil*/, bool /*oneSided*/, std::span<double> /*w*/,
                                          std::span<char> /*contact*/, std::span<double> /*p*/)
    {
        return TPlateSolveStatus::psInvalidPlate;
    }
};

struct TIterationPlate
{
    const TMesh* Mesh = nullptr;
    double Level = 0;     // base level (absolute)
    size_t FirstNode = 0; // its first node in the nodes of the input
    TPlateOnSprings* Plate = nullptr;
    double StartPressure = 0; // the uniform contact pressure to start with (Pa)
};

// Piles under the plates. Pile j's spring (its group stiffness) acts at
// node Nodes[j] beside the soil's; with a TipArea its force loads the soil
// at its tip level, spread over that plan area (a square about the pile):
// the soil under the plate settles with the load its piles carry down.
struct TIterationPiles
{
    TPileGroup* Group = nullptr; // its iterated stiffnesses are updated
    std::vector<size_t> Nodes;
    std::vector<double> TipLevel; // absolute
    std::vector<double> TipArea;  // m²; 0: the tip loads no soil
};

struct TPlateIterationInput
{
    TNodeSolverInput Soil;               // the nodes of all plates, plate after plate
    const TLoadSet* FreeLoads = nullptr; // the loads that stand on no plate
    std::vector<TFoundation> Foundations;
    std::vector<TIterationPlate> Plates;
    double Tolerance = 2e-4; // m
    int32_t MaxIterations = 50;
    bool IsOneSided = true;
    bool IsOneHcForPlate = false;
    // How far a cluster of contact pressure must be to be summed by its
    // expansion (TCellField); 0: every cell exactly.
    double FarFieldOpening = TCellField::DefaultOpening;
    // A plate of this many nodes or more (where it gains: the soil's sum is
    // most of an iteration) has its contact pressure's stress summed as a
    // change from the last whole sum once the compressible depths are held
    // (TCellIncrement; see above).
    size_t IncrementFrom = 20'000;
    const TIterationPiles* Piles = nullptr;
    // False: the plates bear on their piles alone, the soil under them
    // takes no contact pressure.
    bool IsSoilBearing = true;
    // Per node (empty: none): the level its contact pressure loads the soil
    // at, NaN for its plate's base (a node over a conditional foundation:
    // the tips of its field); and the settlement per unit contact pressure
    // it adds to its soil's (m/Pa: the compression of those piles' shafts).
    std::vector<double> LoadLevel, Compliance;
};

enum class TIterationStatus : uint8_t
{
    isConverged,
    isIterationLimit,
    isStopped,
    isNoContact,   // FailedPlate: its loads' resultant lies outside its contact
    isInvalidPlate // FailedPlate: no stiffness to solve it with
};

struct TPlateIterationResult
{
    TIterationStatus Status = TIterationStatus::isStopped;
    int32_t FailedPlate = -1;
    int32_t Iterations = 0;
    std::vector<TSummationResult> Soil;           // per node: the soil's settlement under the contact pressures
    std::vector<double> W, P, K;                  // per node: plate settlement, contact pressure, subgrade coefficient
    std::vector<double> Change;                   // per iteration: the largest |w - s| that counts (m)
    std::vector<char> WholeSoil;                  // per iteration: its soil summed whole (not as a change)
    std::vector<double> PileForce, PileStiffness; // per pile (N, N/m)
    // The loads of the last iteration: the contact pressures and the free loads.
    std::shared_ptr<const TNodeSolver> Loads;
    // Bytes the soil's caches kept between iterations held at the end: the
    // near cells' unit stresses at every node, the rows of the near part,
    // the foundations' outlines' unit stresses.
    double NearCacheBytes = 0, NearRowBytes = 0, OutlineCacheBytes = 0;
};

struct TPlateIterationControl
{
    int32_t ThreadCount = 0;
    const std::atomic<bool>* Stop = nullptr;
    // Before each solve of the nodes: the iteration (from 1); the counter
    // returned counts that solve's nodes (may be nil).
    std::function<std::atomic<int64_t>*(int32_t iteration)> BeginSolve;
    // At the end of each iteration, after its plate solve: the iteration
    // (from 1), the contact pressures that solve gives, and the state with
    // its W, K, soil settlements, pile values and loads (may be nil).
    std::function<void(int32_t iteration, std::span<const double> pressure, const TPlateIterationResult& state)>
        EndIteration;
};

TPlateIterationResult RunPlateIteration(const TPlateIterationInput& input, const TPlateIterationControl& control);

// Each foundation's deepest compressible depth over its nodes, fixed (with
// the condition of the node that gave it) in a copy of the foundations.
std::vector<TFoundation> DeepestHcPerFoundation(std::span<const TFoundation> foundations,
                                                std::span<const TCalcNode> nodes,
                                                const std::vector<TSummationResult>& results);

} // namespace TaluvoCalc
