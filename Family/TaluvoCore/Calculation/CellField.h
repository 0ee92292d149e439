// The vertical stress of a pressure field made of many small cells of
// uniform pressure whose outlines stay while their pressures change: the
// contact pressure of a plate, one cell per mesh node, in the iteration of
// the subgrade coefficient.
//
// Summing the exact edge formula over every cell at every node and depth
// costs N_nodes x N_edges x N_depths edge terms per iteration (about 10^10
// for a raft of 5 000 nodes). Here the cells are grouped once into a
// binary tree of clusters. A cluster far from the point is replaced by the
// Taylor expansion of the point-load kernel 3 z^3 / (2 pi R^5) about its
// centre up to the eighth moments of its pressure; a cluster near the
// point is opened, and a cell that is near is summed exactly (the edges of
// its outline).
//
// A cluster of radius a counts as far at a depth z when a <= Opening * R,
// R the distance in space from the point at that depth to the cluster's
// centre, so deeper points take larger clusters. The error of the
// expansion falls as (a / R)^9 relative to the cluster's own stress; with
// pressures of one sign the whole error is bounded by that of the worst
// cluster, relative to the point's stress. With the default opening the
// error stays within 0.07 % of the point's stress (checked against the
// exact sum for fields that vary sharply from cell to cell, half of them
// lifted, at every node and depth); an opening of 0 sums everything
// exactly.
//
// A far cluster's series, its polynomial for a point and its values at the
// depths are in single precision (7 digits, where the expansion holds 3),
// summed in double.
//
// The geometry is built once (the cells and the lower clusters on the
// threads asked for, the upper ones on one); the cluster moments are
// computed per pressure field (Expand); evaluation is const and safe from
// many threads, each with its own scratch. Results do not depend on the
// thread that computes them.
#pragma once

#include "Family/TaluvoCore/Calculation/Boussinesq.h"
#include "Family/TaluvoCore/Calculation/Mesher.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace TaluvoCalc {

class TCellField
{
public:
    // Keeps the error within 0.1 % of the point's stress (see above). A
    // higher order lets the clusters come nearer (fewer of them) but costs
    // more per cluster: order 4 needs 0.25, order 6 0.33 for the same
    // error.
    static constexpr double DefaultOpening = 0.4;

    // The cells are unions of triangles over the nodes (counter-clockwise):
    // triangle t belongs to cell owner[t]; cells are numbered from 0 to the
    // largest owner. opening: see above; 0 = exact. The cells' moments are
    // computed on threadCount threads (0: one per core); the field is the
    // same on any number.
    TCellField(std::span<const TPoint2> nodes, std::span<const std::array<int32_t, 3>> triangles,
               std::span<const int32_t> owner, double opening = DefaultOpening, int32_t threadCount = 1);

    // The cells of a plate's nodes: node i's cell is, in every triangle
    // around it, the quadrilateral node, edge midpoint, centroid, edge
    // midpoint (a third of the triangle), so a pressure p_i on it acts on
    // exactly the area the plate's equilibrium gives node i, and under the
    // node itself the soil is loaded by p_i alone. Cell i is node i.
    static TCellField NodeCells(const TMesh& plate, double opening = DefaultOpening, int32_t threadCount = 1);

    // The same cells and clusters, far from another opening: nothing is
    // built anew (the cells and their outlines are shared), and the field is
    // the one the constructor would make.
    TCellField WithOpening(double opening) const;

    size_t CellCount() const { return FGeometry->Cells.size(); }
    double Opening() const { return FOpening; }

    // The moments of a cluster's pressure about its centre up to the
    // expansion's order: Moment[n (n + 1) / 2 + b] = sum p int dx^(n - b) dy^b dA
    // (n = 0 the load, 1 the first moments, ...).
    static constexpr size_t ExpansionOrder = 8;
    static constexpr size_t MomentCount = (ExpansionOrder + 1) * (ExpansionOrder + 2) / 2;
    // The same as complex moments Q(a, b) = sum p int zeta^a conj(zeta)^b dA,
    // zeta = dx + i dy, a <= b, order by order (n = a + b), a rising.
    static constexpr size_t HarmonicCount = (ExpansionOrder + 2) * (ExpansionOrder + 2) / 4;
    static_assert(ExpansionOrder % 2 == 0);
    // What the far field of a cluster needs: its complex moments times the
    // kernel's factor 3 / (2 pi), real and imaginary parts apart, in units
    // of the distance from which it is far (sqrt FarLimit2: those of order
    // n then fall as the opening^n), in single precision (7 digits, where
    // the expansion holds 3: half the memory the evaluation reads).
    struct TSeries
    {
        std::array<float, HarmonicCount> Re, Im;
    };
    // Leaves a new element unwritten: the series (and the geometry's large
    // arrays) are filled right after on the threads that compute them,
    // which touch their pages first (fresh pages are dear). For plain
    // values only.
    template <typename T> struct TUninitialised : std::allocator<T>
    {
        template <typename U> void construct(U*) noexcept
        {
            static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>);
        }
        template <typename U, typename... TArgs> void construct(U* p, TArgs&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<TArgs>(args)...);
        }
    };
    struct TPressure
    {
        std::vector<double> Cell; // Pa, per cell
        std::vector<TSeries, TUninitialised<TSeries>> Clusters;
        std::vector<double> AbsLoad; // per cluster, sum |p| A: a cluster without it is skipped
    };
    // The storage of expansions done with, kept for the next ones to fill:
    // a large field's series run to tens of MB, and fresh pages are dear.
    // Safe from many threads.
    class TSpares
    {
    public:
        void Give(TPressure&& pressure);
        TPressure Take();
        void Clear();

    private:
        std::mutex FMutex;
        std::vector<TPressure> FKept;
    };
    // pressure: per cell (Pa, positive down). On threadCount threads (0:
    // one per core); the same on any number. spares: where its storage is
    // taken from, if there is any (may be nil).
    TPressure Expand(std::vector<double> pressure, int32_t threadCount = 1, TSpares* spares = nullptr) const;

    // The exact part of one point's stress for one set of depths: the cells
    // summed exactly and the stress of each under a unit pressure at the
    // depths it was summed at (the shallowest Open of the sorted depths).
    // It depends on the geometry only, so it serves every pressure field.
    // A cell near the point at a depth is near at every depth above it, so
    // the set is kept down to its deepest depth at which a cell is near:
    // from Reach down (the next depth asked for) no cell is.
    //
    // The unit stresses are kept in single precision (7 digits, where the
    // far field's expansion holds 3) and summed with the pressures in
    // double, kept or not: the stress is the same with a cache as without.
    struct TNearBatch
    {
        std::vector<double> Z;                          // the depths, sorted
        std::vector<std::pair<int32_t, int32_t>> Cells; // cell, Open
        std::vector<float> Unit;
        double Reach = std::numeric_limits<double>::infinity();
    };
    // What one point keeps between pressure fields: its near part, per set
    // of depths asked for at which a cell is near (a set at which none is
    // costs nothing to find again); a set whose depths all have batches is
    // made of theirs (a cell's unit stress at a depth is the same in any
    // set). Written by the thread that evaluates the point.
    struct TNearCache
    {
        std::vector<TNearBatch> Batches;
        // The memory it holds (bytes).
        size_t Bytes() const;
    };

    // A cluster far from the point from the depth First on (Count depths),
    // at u = (Ux, Uy) from it; Rho2: its FarLimit2, which |u|^2 + z^2
    // reaches at every depth at which it is far.
    struct TFarTerm
    {
        int32_t Cluster = 0, First = 0, Count = 0;
        double Ux = 0, Uy = 0, Rho2 = 0;
    };
    // The polynomials in x = Rho2 / (|u|^2 + z^2) of FarGroup far terms in
    // a row, in single precision, lane by lane as they are built.
    static constexpr size_t FarGroup = 8;
    struct TFarPolys
    {
        float C[ExpansionOrder + 1][FarGroup];
        float D2[FarGroup], Rho2[FarGroup];
    };

    using TDepthPair = double __attribute__((vector_size(2 * sizeof(double))));
    using TCountPair = int64_t __attribute__((vector_size(2 * sizeof(int64_t))));

    // What a thread keeps between points.
    struct TScratch
    {
        std::vector<double> Z, Z2, Sum;
        std::vector<float> Square, Cube;
        std::vector<TFarTerm> Far;
        std::vector<TFarPolys> Poly;
        std::vector<TDepthPair> SquarePairs;
        std::vector<int32_t> Order;
        std::vector<std::pair<int32_t, int32_t>> Stack; // cluster, depths still open
        std::vector<TEdgeField::TPrepared> Edges;
        std::vector<double> Unit;
        TNearBatch Near;
        // Per depth the cache's batch and index it is copied from; per
        // batch how far its cells and units have been read.
        std::vector<std::pair<int32_t, int32_t>> From;
        std::vector<std::pair<size_t, size_t>> Read;
    };

    // Adds sigma_z of the field at the point (x, y) at the depths z
    // (z < 0: nothing; z = 0: the surface limit) to out. With a cache (the
    // point's own, kept between pressure fields of these cells), the exact
    // part is computed once per set of depths and read back afterwards; the
    // result is the same with or without it.
    void AddStress(const TPressure& pressure, double x, double y, std::span<const double> z, std::span<double> out,
                   TScratch& scratch, TNearCache* cache = nullptr) const;
    // sigma_z at the surface (z = 0) under the point (x, y), as AddStress
    // gives it, found at once: only the cells the point stands on add there
    // (p inside a cell, a part of it on its outline; a far cluster's field
    // is nothing at the surface), so only the clusters whose circle holds
    // the point are opened.
    double SurfaceStress(const TPressure& pressure, double x, double y, TScratch& scratch) const;

private:
    struct TCell
    {
        TPoint2 Centroid;
        double Area = 0;
        std::array<double, MomentCount> Moment{}; // of the area about the centroid, as above
        double Radius = 0;                        // of the outline about the centroid
        int32_t FirstEdge = 0, EdgeCount = 0;
    };
    // 32 bytes, what the walk reads of a cluster.
    struct TCluster
    {
        TPoint2 Centre;
        double FarLimit2 = 0;         // (radius / opening)^2: far where R^2 reaches it
        int32_t First = 0, Count = 0; // its cells in the geometry's Order
        // A cluster of more than one cell has two children, of Count / 2
        // and the rest of its cells: the first right after it in the list,
        // the second after the first one's subtree (2 (Count / 2) - 1
        // clusters).
        bool IsLeaf() const { return Count == 1; }
        int32_t SecondOffset() const { return 2 * (Count / 2); }
    };
    struct TEdge
    {
        TPoint2 P1, P2;
    };

    void BuildCells(std::span<const TPoint2> nodes, std::span<const std::array<int32_t, 3>> triangles,
                    std::span<const int32_t> owner, int32_t threadCount);
    // The cluster of Count cells of Order from First, at Index in
    // FClusters, and its subtree; a subtree of at most deferUpTo cells is
    // left in deferred instead (when given).
    struct TSubtree
    {
        int32_t First = 0, Count = 0, Index = 0;
    };
    void BuildCluster(TSubtree tree, int32_t deferUpTo, std::vector<TSubtree>* deferred);
    // The cell's outline as seen from the point (x, y), for its stresses
    // under a unit pressure.
    void PrepareCell(int32_t cell, double x, double y, std::vector<TEdgeField::TPrepared>& edges) const;
    void RecordCell(int32_t cell, double x, double y, std::span<const double> z, TNearBatch& batch,
                    TScratch& scratch) const;
    // The same from the cache's batches (scratch.From), false where one of
    // them lacks the cell (nothing added then).
    static bool CopyCell(int32_t cell, size_t open, TNearCache& cache, TNearBatch& batch, TScratch& scratch);

    // What does not depend on the opening, built once and shared by the
    // fields of other openings (WithOpening).
    struct TGeometry
    {
        std::vector<TCell, TUninitialised<TCell>> Cells;
        std::vector<TEdge, TUninitialised<TEdge>> Edges; // the cells' outlines, counter-clockwise
        std::vector<int32_t> Order;                      // cells in cluster order
        std::vector<double> Radii;                       // of the clusters, as FClusters
    };

    double FOpening;
    std::shared_ptr<TGeometry> FGeometry = std::make_shared<TGeometry>();
    std::vector<TCluster> FClusters; // the root first
};

} // namespace TaluvoCalc
