// The settlement at many plan points (the mesh nodes of the plates): the
// vertical stress of every load along each node's depth and the layer-wise
// summation of the node's soil column, in parallel over the nodes.
//
// Loads act on their own level: a load's stress at a point uses the depth
// of the point below that load's level (a point above the level gets
// nothing from it). Area loads are polygons of uniform pressure (exact edge
// formula), line loads straight segments with a linearly varying intensity,
// point loads forces. The excavation relief of a node is the influence of
// its foundation's outline at the foundation's level, times the node's
// sigma_zg,0.
//
// A point load is singular under its point (and a line load under its
// line): the settlement of a node right there grows without bound as the
// sublayers thin. A load that stands on a flexible plate is better given as
// the pressure over the plate area it bears on.
//
// An area load of uniform pressure over exactly a foundation's outline (a
// flexible plate's own pressure) at its level is the foundation's relief
// influence times the pressure: it is evaluated once for both.
//
// The solver compiles the loads once (edge fields grouped by level) and is
// read-only afterwards: Solve and LoadStress may run on any thread. Solve
// itself runs one worker per core, each with its own scratch; a stop
// request is seen between two nodes (a node takes well under a
// millisecond). Results of a stopped run are incomplete and must not be
// published.
#pragma once

#include "Family/TaluvoCore/Calculation/Boussinesq.h"
#include "Family/TaluvoCore/Calculation/CellField.h"
#include "Family/TaluvoCore/Calculation/LayerwiseSummation.h"
#include "Family/TaluvoCore/Calculation/SoilColumn.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace TaluvoCalc {

// A polygon of uniform pressure (Pa, positive down): the outer ring, then
// its holes; Level is the absolute level it acts on.
struct TAreaLoad
{
    std::vector<std::vector<TPoint2>> Rings;
    double Pressure = 0;
    double Level = 0;
};

// A straight line load, QA at A to QB at B (N/m).
struct TLineLoad
{
    TPoint2 A, B;
    double QA = 0, QB = 0;
    double Level = 0;
};

struct TPointLoad
{
    TPoint2 Position;
    double Force = 0; // N, positive down
    double Level = 0;
};

// The contact pressure of a plate on its mesh: counter-clockwise triangles
// over the nodes, each of uniform pressure (Pa, positive down). The nodes
// and triangles are borrowed: they must outlive the solver's construction.
struct TMeshLoad
{
    std::span<const TPoint2> Nodes;
    std::span<const std::array<int32_t, 3>> Triangles;
    std::vector<double> Pressure; // per triangle
    double Level = 0;
};

// A cell load read as a change from a reference (a large plate's
// iteration once its compressible depths are held): at a reference solve
// each node's stress of the load at the depths it asks for is summed as
// always and kept; at the solves after it, the stress of the change of
// pressure since the reference is summed on a coarser field (the same
// cells, their clusters' expansion taken nearer: its error is a part of
// the change's stress, which shrinks as the pressures settle) and added to
// the kept stress. A node that asks for a depth it did not keep is summed
// as always. Kept in single precision (7 digits, where the expansion holds
// 3).
struct TCellIncrement
{
    std::shared_ptr<const TCellField> Coarse;
    std::vector<TCellField::TNearCache> CoarseNear; // per node of the solve
    // Set before each solve: whether it is a reference (counted by Solve),
    // and the pressures of the last reference (per cell).
    bool IsReference = true;
    int64_t Solve = 0;
    std::vector<double> Reference;
    struct TKept
    {
        std::vector<double> Z; // ascending
        std::vector<float> Stress;
        int64_t Solve = -1; // the reference they come from
    };
    // Per node of the solve, written by the worker that solves it; none:
    // every node is summed as always.
    std::vector<TKept> Kept;
};

// The contact pressure of a plate as the pressures of its nodes' cells,
// whose outlines (and clusters) are built once and shared between the
// iterations: far cells are summed by their clusters' expansion.
struct TCellLoad
{
    std::shared_ptr<const TCellField> Cells;
    std::vector<double> Pressure; // per cell
    double Level = 0;
    // Optional: one cache per node of the solve (same order), kept between
    // solves of the same nodes; a node's cache is written only by the
    // worker that solves the node.
    std::shared_ptr<std::vector<TCellField::TNearCache>> Near;
    // Optional: read as a change from a reference (its nodes as Near's).
    std::shared_ptr<TCellIncrement> Increment;
    // Optional: where its expansions' storage is taken from and given back
    // to when the solver is done with (the solvers of an iteration, one
    // after another).
    std::shared_ptr<TCellField::TSpares> Spares;
};

struct TLoadSet
{
    std::vector<TAreaLoad> Areas;
    std::vector<TLineLoad> Lines;
    std::vector<TPointLoad> Points;
    std::vector<TMeshLoad> Meshes;
    std::vector<TCellLoad> Cells;
};

// A polygon: its outer ring, then its holes.
using TPolygonRings = std::vector<std::vector<TPoint2>>;

// A foundation (a plate): its summation parameters and its excavation
// outline at its base level, one polygon or several separate ones.
struct TFoundation
{
    TSummationParams Params;
    std::vector<TPolygonRings> Outline;
    double Level = 0;
};

// The area loads that cover a foundation's outline polygon by polygon: for
// each foundation in turn, each of its polygons takes the first load not yet
// taken with exactly its rings (the same points in the same order), at the
// foundation's level, of a finite non-zero pressure equal to that of the
// load its first polygon took. A foundation whose polygons do not all find
// one keeps none. Time about linear in the loads and polygons (loads of the
// same rings are tried one after another).
struct TOutlineLoads
{
    std::vector<bool> OnOutline;  // per area load: taken by a foundation
    std::vector<double> Pressure; // per foundation: its loads' pressure (0: none)
};
TOutlineLoads FindOutlineLoads(std::span<const TAreaLoad> areas, std::span<const TFoundation> foundations);

struct TCalcNode
{
    double X = 0, Y = 0;
    double BaseZ = 0;        // absolute level of the base at the node
    int32_t Column = -1;     // index into the columns
    int32_t Foundation = -1; // index into the foundations
    // Set: the node's compressible depth, instead of its foundation's rule.
    double FixedHc = std::numeric_limits<double>::quiet_NaN();
    THcCondition FixedHcCondition = THcCondition::hccManual;
    // Set: about how deep the search will go (the depth the node had in
    // the last iteration); its stresses down to there are asked for at once.
    double DepthHint = std::numeric_limits<double>::quiet_NaN();
};

// What one node keeps between solves of the same foundations (outlines,
// levels and the area loads on them): the unit stress of each foundation's
// outline that the node reads, at every depth asked for so far, each depth
// once (a set of depths asked for again, or one made of depths asked for
// before in other sets, is read back; the depths it lacks are computed and
// added). The unit stresses are kept in single precision (7 digits, where
// the cell field's expansion holds 3) and summed with the pressures in
// double, kept or not: the stress is the same with a cache as without.
struct TOutlineCache
{
    std::vector<double> Z;   // ascending
    std::vector<float> Unit; // per depth, the outlines read one after another
    uint32_t Outlines = 0;   // the outlines read
    // The memory it holds apart from itself (bytes).
    size_t Bytes() const { return Z.capacity() * sizeof(double) + Unit.capacity() * sizeof(float); }
};

struct TNodeSolverInput
{
    std::span<const TSoil> Soils;
    std::span<const TSoilColumn> Columns;
    std::span<const TCalcNode> Nodes;
    bool StoreLayers = true;
};

// What a bad input is: the index of the soil, load, node or foundation and,
// for a soil, which value.
enum class TInputIssue : uint8_t
{
    iiSoilValue,
    iiAreaLoad,
    iiLineLoad,
    iiPointLoad,
    iiNode,
    iiFoundation,
    iiMeshLoad,
    iiCellLoad
};

struct TInputError
{
    TInputIssue Issue = TInputIssue::iiSoilValue;
    int32_t Index = -1;
    TSoilValue Value = TSoilValue::svE; // for iiSoilValue
    bool operator==(const TInputError&) const = default;
};

struct TNodeSolverControl
{
    int32_t ThreadCount = 0;                   // 0: one per core
    const std::atomic<bool>* Stop = nullptr;   // set from any thread to stop
    std::atomic<int64_t>* NodesDone = nullptr; // counts finished nodes (progress)
};

enum class TSolveStatus : uint8_t
{
    ssDone,
    ssStopped,
    ssInvalidInput
};

class TNodeSolver
{
public:
    // Keeps copies of the loads and foundations; their cell loads are
    // expanded on threadCount threads (0: one per core), the same on any
    // number.
    TNodeSolver(const TLoadSet& loads, std::vector<TFoundation> foundations, int32_t threadCount = 1);
    // Gives the storage of its cell loads' expansions back to their spares.
    ~TNodeSolver();
    TNodeSolver(const TNodeSolver&) = delete;
    TNodeSolver& operator=(const TNodeSolver&) = delete;

    // Every value the calculation would read and lacks or cannot use, before
    // anything is calculated: soil values of the columns the nodes use (E,
    // and the unit weights the groundwater calls for), non-finite load
    // values, nodes with bad coordinates or indices or a malformed column,
    // foundations with unusable parameters. The nodes and their columns are
    // checked on threadCount threads (0: one per core), the errors the same
    // on any number.
    std::vector<TInputError> Validate(const TNodeSolverInput& input, int32_t threadCount = 1) const;

    // Validates, then solves every node; results[i] belongs to node i (the
    // vector is resized, its elements' storage reused). The layer tables
    // are cut from a pool that lives as long as the last of them (a copy
    // of one is the heap's).
    TSolveStatus Solve(const TNodeSolverInput& input, const TNodeSolverControl& control,
                       std::vector<TSummationResult>& results, std::vector<TInputError>* errors = nullptr) const;

    // Optional: one cache per node of the solves (same order), kept by the
    // caller for solvers of the same foundations; a node's cache is written
    // only by the worker that solves the node. The results are the same
    // with or without it.
    void KeepOutlines(std::span<TOutlineCache> caches) { FOutlineCaches = caches; }

    // The stress of all loads at the point (x, y) at absolute level zAbs.
    double LoadStress(double x, double y, double zAbs) const;
    // The same with a thread's own scratch for the cell loads, kept from
    // point to point.
    double LoadStress(double x, double y, double zAbs, TCellField::TScratch& scratch) const;

private:
    // What a worker keeps between nodes.
    class TWorkspace;
    struct TLevelField
    {
        double Level;
        TEdgeField Field;
    };
    void ValidateLoads(std::vector<TInputError>& errors) const;
    void ValidateNodes(const TNodeSolverInput& input, std::vector<TInputError>& errors, int32_t threadCount) const;
    // hint: about how deep the node's search will go, where it has no hint
    // of its own (NaN: none).
    void SolveNode(TWorkspace& workspace, const TNodeSolverInput& input, size_t k, double hint,
                   TSummationResult& result) const;
    // Whether every node was solved.
    bool RunWorkers(const TNodeSolverInput& input, const TNodeSolverControl& control,
                    std::vector<TSummationResult>& results) const;

    void ValidateFoundations(std::vector<TInputError>& errors) const;
    // The index of the level's field in FAreaFields (added when new).
    size_t LevelIndex(double level);

    std::vector<TAreaLoad> FAreas;
    std::vector<bool> FMeshLoadFinite;
    std::vector<TLineLoad> FLines;
    std::vector<TPointLoad> FPoints;
    std::vector<TFoundation> FFoundations;
    std::vector<TLevelField> FAreaFields; // area loads merged per level
    std::vector<TEdgeField> FExcavations; // unit pressure, per foundation
    // Per foundation: the pressure of the area loads that cover exactly its
    // outline at its level (0: none), carried by FExcavations.
    std::vector<double> FOutlinePressure;
    struct TCellLevelLoad
    {
        std::shared_ptr<const TCellField> Cells;
        // The pressures' expansion, made by the first node that asks for it
        // (at once, but for a solve that reads the change from its
        // reference: there mostly no node does).
        struct TWhole
        {
            std::vector<double> Cell; // until expanded
            int32_t ThreadCount = 1;
            std::once_flag Made;
            TCellField::TPressure Pressure;
        };
        std::shared_ptr<TWhole> Whole;
        const TCellField::TPressure& Pressure() const;
        double Level;
        bool IsFinite;
        std::shared_ptr<std::vector<TCellField::TNearCache>> Near;
        std::shared_ptr<TCellIncrement> Increment;
        std::shared_ptr<TCellField::TSpares> Spares;
        // Of a solve that reads the change: the change's expansion on the
        // coarse field and the reference it is read from (else -1); of a
        // reference: the reference it keeps (else -1).
        TCellField::TPressure Change;
        int64_t ChangeFrom = -1, KeepFor = -1;
    };
    std::vector<TCellLevelLoad> FCellLoads;
    std::span<TOutlineCache> FOutlineCaches;
};

} // namespace TaluvoCalc
