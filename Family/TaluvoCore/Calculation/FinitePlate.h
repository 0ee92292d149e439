// A thin plate of finite stiffness on springs: the Discrete Kirchhoff
// Triangle (DKT) on the plate's mesh, solved by a sparse Cholesky
// factorisation (supernodal, its pattern analysed by CHOLMOD and its values
// computed on the plate's threads, on a small plate Eigen's simplicial
// LDLT) whose pattern is analysed once and reused by every
// solve of the iteration; the last factorisation is kept, and a solve on
// springs changed since iterates on it (conjugate gradients) to the
// precision of a fresh one. A plate far stiffer than its springs has each
// solve refined by that iteration, its products taken without the rigid
// motion: the factorisation's rounding would otherwise be felt in the
// rigid motion, which the springs alone hold. On the soil the rounds of the soil's
// coupling step on it, the last ones solve to that precision where the
// soil asks for it.
//
// The DKT: three degrees of freedom per node, the deflection w (m, down)
// and its slopes w,x and w,y. The rotations of the plate's normals vary
// quadratically over the triangle; at the corners they are the slopes, at
// the midsides the slope along the side is that of the cubic w along it and
// the slope across varies linearly between the corners (the Kirchhoff
// constraints of the discrete element). Curvatures vary linearly; the
// stiffness is integrated exactly by the three midside points.
//
// Sign conventions: w and loads down; Mx = -D (w,xx + nu w,yy),
// My = -D (w,yy + nu w,xx), Mxy = D (1 - nu) w,xy (N m per m), so a plate
// sagging under its load has positive moments; sigma = -+6 M / h^2 at the
// top and the bottom face (the bottom in tension under a positive moment).
// The rotations reported are the slopes w,x and w,y (rad).
//
// Not thread-safe: one object per plate, used by one thread at a time. Its
// solves run on threads of its own (as many as it is told), kept while it
// lives.
#pragma once

#include "Family/TaluvoCore/Calculation/PlateIteration.h"

#include <array>
#include <limits>
#include <memory>
#include <vector>

namespace TaluvoCalc {

struct TPlateStiffness
{
    double E = 0;  // Pa
    double Nu = 0; // Poisson's ratio
    double H = 0;  // thickness (m)

    // E and h positive and finite, 0 <= nu < 0.5.
    bool IsUsable() const;
    double D() const; // flexural rigidity E h^3 / 12 (1 - nu^2)
};

// The loads on the plate's nodes: forces (N, down) and moments (N m) whose
// work is done on the slopes: MomentX on w,y (as a force's F (y - yc)),
// MomentY on w,x (as F (x - xc)).
struct TPlateNodeLoads
{
    std::vector<double> Force, MomentX, MomentY;
};

// Per element, at its centroid: the fields of ResultKind::Mx to
// ResultKind::TauXYBottom, in their order.
using TPlateElementValues = std::array<std::vector<double>, 9>;

class TWorkTeam;

// How the plate's matrix is factorised: by the plate's size, or always
// one way. Simplicial: column by column on one thread. Supernodal: the
// columns that share their rows as dense blocks, by the plate's own
// supernodal factorisation on the plate's threads (the same bits on any
// number of them); by CHOLMOD with BLAS on one thread (Blas), or on the
// plate's threads (Threaded), which gives the same plate to rounding
// (1e-9) but not to the bit on another number of threads.
enum class TPlateFactorisation
{
    pfBySize,
    pfSimplicial,
    pfSupernodal,
    pfSupernodalBlas,
    pfSupernodalThreaded
};

// The order in which the supernodal factorisation eliminates the plate's
// nodes: by the plate's size, or always one way. Minimum degree: the
// approximate minimum degree order (the simplicial factorisation's always).
// Nested dissection: the graph cut by separators, halves first; on a large
// plate a factor with fewer entries, found once per calculation at some
// more cost.
enum class TPlateOrdering
{
    poBySize,
    poMinimumDegree,
    poNestedDissection
};

class TFinitePlate final : public TPlateOnSprings
{
public:
    // threadCount: the threads the plate's own work may use (0: one per
    // core); the results do not depend on it.
    TFinitePlate(const TMesh& mesh, const TPlateStiffness& stiffness, TPlateNodeLoads loads, int32_t threadCount = 1);
    ~TFinitePlate() override;

    TPlateSolveStatus Solve(std::span<const double> k, bool oneSided, std::span<double> w,
                            std::span<char> contact) override;
    // On the soil itself: each node in contact bears on a spring of the
    // soil's own compliance under it (its near diagonal and its far part)
    // whose rest position carries the rest of the soil's settlement; the
    // near coupling between nodes is iterated on the same springs.
    bool CanSolveOnSoil() const override { return true; }
    double FlexuralRigidity() const override { return FStiffness.IsUsable() ? FStiffness.D() : 0; }
    bool IsExactOnSoil() const override { return false; }
    void Prepare() override;
    TPlateSolveStatus SolveOnSoil(const TNearSoil& soil, bool oneSided, std::span<double> w, std::span<char> contact,
                                  std::span<double> p) override;

    // Of the last solve: the slopes at the nodes and the element values.
    const std::vector<double>& SlopeX() const { return FSlopeX; }
    const std::vector<double>& SlopeY() const { return FSlopeY; }
    TPlateElementValues ElementValues() const;
    // How many times the plate's matrix has been factorised so far; the
    // other solves iterate on the factorisation kept.
    int64_t Factorisations() const;
    // Before the first solve.
    void SetFactorisation(TPlateFactorisation factorisation) { FFactorisation = factorisation; }
    void SetOrdering(TPlateOrdering ordering) { FOrdering = ordering; }
    // The entries the factor of the plate's matrix holds (its pattern's, as
    // analysed: by the first solve or Prepare; 0 before).
    size_t FactorEntries() const;
    // By size: the supernodal factorisation from this many nodes on (below,
    // the simplicial one is as fast), the plate's own on the plate's
    // threads: on one thread it is faster than CHOLMOD's on one thread of
    // BLAS at every size measured (a first solve of 625 nodes: 1.4 ms
    // instead of 2.2; the factorisation of 100 000 nodes: 0.9 s instead
    // of 1.0), on 8 threads of a busy machine 100 000 nodes in 0.15 to
    // 0.22 s. CHOLMOD's on BLAS's threads from ThreadedFrom on: never (its
    // result depends on the threads, and on a busy machine BLAS's threads,
    // waiting on each other, were four times slower).
    static constexpr size_t SupernodalFrom = 300;
    static constexpr size_t ThreadedFrom = std::numeric_limits<size_t>::max();
    // By size: the nested dissection order from this many nodes on. The
    // benchmark raft of 100 000 nodes: 42 million entries in its factor
    // where the minimum degree order gives 57, its factorisation 1.2 s
    // instead of 2.9 and each solve with it a third faster, for an order
    // found in 0.4 s instead of 0.05; a square plate of 20 000 nodes
    // factorises in 167 ms instead of 206 (its order: 60 ms instead of 9);
    // one of 5 000 in 32 ms instead of 33, which the order's 13 ms more do
    // not win back in the few factorisations of a calculation.
    static constexpr size_t NestedDissectionFrom = 20'000;

private:
    class TSystem;

    // The plate's matrix without springs, its order and its loads.
    void BuildSystem();
    // The springs of the next solves; false if they do not hold the plate.
    bool SetSprings(std::span<const double> springs);
    // On the springs set: the displacement under the plate's loads plus
    // the forces at the nodes' deflections; with step, only a step toward
    // it on the kept factorisation from the last displacement (false where
    // none can be made: no factorisation kept, or a small plate).
    bool SolveLoads(std::span<const double> nodeForces, bool step = false);
    void KeepSlopes();

    const TMesh& FMesh;
    TPlateStiffness FStiffness;
    int32_t FThreadCount;
    TPlateFactorisation FFactorisation = TPlateFactorisation::pfBySize;
    TPlateOrdering FOrdering = TPlateOrdering::poBySize;
    TPlateNodeLoads FLoads;
    std::vector<double> FAreas;
    std::unique_ptr<TWorkTeam> FTeam; // its share of the worker pool for the solves
    std::unique_ptr<TSystem> FSystem;
    std::vector<double> FDisplacement; // w, w,x, w,y per node
    std::vector<double> FSlopeX, FSlopeY;
};

} // namespace TaluvoCalc
