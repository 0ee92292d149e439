#include "Family/TaluvoCore/Calculation/NodeSolver.h"

#include "Common/Parallel/Parallel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>

namespace TaluvoCalc {

namespace {

// Nodes a worker takes at a time.
constexpr size_t NodeChunk = 8;
// Nodes or columns a worker checks at a time.
constexpr size_t ValidateChunk = 1024;
// Levels closer than this are one level (no depth shift between them).
constexpr double SameLevel = 1e-9;

bool Finite(double v) { return std::isfinite(v); }
bool Finite(TPoint2 p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

bool FiniteRings(const std::vector<std::vector<TPoint2>>& rings)
{
    return std::all_of(rings.begin(), rings.end(), [](const auto& ring) {
        return std::all_of(ring.begin(), ring.end(), [](TPoint2 p) { return Finite(p); });
    });
}

// Where each depth is in the kept ones (ascending): its index, or
// kept.size() where it is not there. The depths come mostly in order, the
// kept ones in a row: each is looked for where the last one was found,
// then searched. False if one is not there.
bool FindDepths(std::span<const double> kept, std::span<const double> z, std::vector<size_t>& at)
{
    at.resize(z.size());
    bool all = true;
    auto next = kept.begin();
    for (size_t j = 0; j < z.size(); ++j) {
        const auto found =
            next != kept.end() && *next == z[j] ? next : std::lower_bound(kept.begin(), kept.end(), z[j]);
        const bool there = found != kept.end() && *found == z[j];
        all = all && there;
        at[j] = there ? static_cast<size_t>(found - kept.begin()) : kept.size();
        next = found == kept.end() ? found : found + 1;
    }
    return all;
}

double DepthShift(double loadLevel, double baseZ)
{
    const double shift = loadLevel - baseZ;
    return std::fabs(shift) < SameLevel ? 0.0 : shift;
}

bool SameRings(const TPolygonRings& a, const TPolygonRings& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& ra, const auto& rb) {
        return std::equal(ra.begin(), ra.end(), rb.begin(), rb.end(),
                          [](TPoint2 p, TPoint2 q) { return p.X == q.X && p.Y == q.Y; });
    });
}

// Two points alike in SameRings (0 and -0 alike) have one key.
uint64_t PointBits(double v) { return v == 0 ? 0 : std::bit_cast<uint64_t>(v); }

uint64_t Mix(uint64_t key, uint64_t bits)
{
    key ^= bits + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2);
    return key;
}

// Rings alike in SameRings have one key.
uint64_t RingsKey(const TPolygonRings& rings)
{
    uint64_t key = rings.size();
    for (const std::vector<TPoint2>& ring : rings) {
        key = Mix(key, ring.size());
        for (const TPoint2 p : ring)
            key = Mix(Mix(key, PointBits(p.X)), PointBits(p.Y));
    }
    return key;
}

bool UsableParams(const TSummationParams& p)
{
    const bool sp22 = p.Method == TSummationMethod::smSP_22_13330_2011;
    return p.Beta > 0 && Finite(p.Beta) && p.K >= 0 && Finite(p.K) && p.SoftSoilK >= 0 && Finite(p.SoftSoilK) &&
           (!sp22 || (p.EeToE > 0 && Finite(p.EeToE))) && p.MaxDepth > 0 && Finite(p.MaxDepth) &&
           !std::isinf(p.WeakSoilModulus) && !std::isinf(p.UpperModulus);
}

} // namespace

// The per-thread scratch: the summation's buffers and the edge data of the
// node being solved; it is the stress source of that node.
class TNodeSolver::TWorkspace final : public TStressSource
{
public:
    explicit TWorkspace(const TNodeSolver& solver) : FSolver(solver), FPrepared(solver.FAreaFields.size()) {}

    void Bind(const TCalcNode& node, size_t index, TOutlineCache* outlines)
    {
        FNode = &node;
        FNodeIndex = index;
        FOutlines = outlines;
        for (size_t g = 0; g < FSolver.FAreaFields.size(); ++g)
            FSolver.FAreaFields[g].Field.Prepare(node.X, node.Y, FPrepared[g]);
        FLinesAt.clear();
        for (const TLineLoad& l : FSolver.FLines)
            FLinesAt.emplace_back(l.A, l.B, l.QA, l.QB, node.X, node.Y);
        FOutlinesPrepared = false;
    }

    void Evaluate(std::span<const double> z, std::span<double> load, std::span<double> relief) override
    {
        for (size_t g = 0; g < FPrepared.size(); ++g)
            TEdgeField::AddStress(FPrepared[g], Shifted(z, FSolver.FAreaFields[g].Level), load);
        for (size_t i = 0; i < FLinesAt.size(); ++i) {
            const double shift = DepthShift(FSolver.FLines[i].Level, FNode->BaseZ);
            for (size_t j = 0; j < z.size(); ++j)
                load[j] += FLinesAt[i].Stress(z[j] + shift);
        }
        for (const TPointLoad& p : FSolver.FPoints) {
            const double shift = DepthShift(p.Level, FNode->BaseZ);
            for (size_t j = 0; j < z.size(); ++j)
                load[j] += PointLoadStress(p.Force, p.Position.X - FNode->X, p.Position.Y - FNode->Y, z[j] + shift);
        }
        for (const TCellLevelLoad& cells : FSolver.FCellLoads) {
            TCellField::TNearCache* near =
                cells.Near && FNodeIndex < cells.Near->size() ? &(*cells.Near)[FNodeIndex] : nullptr;
            const std::span<const double> shifted = Shifted(z, cells.Level);
            if (!(cells.Increment && FNodeIndex < cells.Increment->Kept.size() &&
                  AddChange(cells, shifted, load, near)))
                cells.Cells->AddStress(cells.Pressure(), FNode->X, FNode->Y, shifted, load, FCellScratch, near);
        }
        AddOutlines(z, load, relief);
    }

    TLayerwiseSummation Summation;

private:
    // The unit stresses of the outlines the node reads (the relief of its
    // own foundation, and each outline that carries a load) at the depths,
    // from the node's cache where it has them; the rest computed (and
    // kept there). Rounded to single precision either way.
    void AddOutlines(std::span<const double> z, std::span<double> load, std::span<double> relief)
    {
        FRead.clear();
        for (size_t f = 0; f < FSolver.FFoundations.size(); ++f)
            if (FSolver.FOutlinePressure[f] != 0 || static_cast<int32_t>(f) == FNode->Foundation)
                FRead.push_back(static_cast<int32_t>(f));
        const size_t outlines = FRead.size();
        if (outlines == 0 || z.empty())
            return;
        TOutlineCache* const cache = FOutlines;
        if (cache && cache->Outlines != outlines) { // of other outlines: not read
            cache->Z.clear();
            cache->Unit.clear();
            cache->Outlines = static_cast<uint32_t>(outlines);
        }
        // Each depth's place in the cache; the depths it lacks (all without
        // one), computed.
        FMissing.clear();
        if (!cache) {
            FMissing.assign(z.begin(), z.end());
        } else if (!FindDepths(cache->Z, z, FAt)) {
            for (size_t j = 0; j < z.size(); ++j)
                if (FAt[j] == cache->Z.size())
                    FMissing.push_back(z[j]);
        }
        if (!FMissing.empty()) {
            if (cache) {
                std::sort(FMissing.begin(), FMissing.end());
                FMissing.erase(std::unique(FMissing.begin(), FMissing.end()), FMissing.end());
            }
            PrepareOutlines();
            FComputed.resize(FMissing.size() * outlines);
            for (size_t o = 0; o < outlines; ++o) {
                const auto f = static_cast<size_t>(FRead[o]);
                FInfluence.assign(FMissing.size(), 0.0);
                TEdgeField::AddStress(static_cast<int32_t>(f) == FNode->Foundation ? FPreparedRelief
                                                                                   : FPreparedOutlines[f],
                                      Shifted(FMissing, FSolver.FFoundations[f].Level), FInfluence);
                for (size_t i = 0; i < FMissing.size(); ++i)
                    FComputed[i * outlines + o] = static_cast<float>(FInfluence[i]);
            }
            if (cache) {
                Keep(*cache, outlines);
                FindDepths(cache->Z, z, FAt);
            } else {
                FAt.resize(z.size());
                for (size_t j = 0; j < z.size(); ++j)
                    FAt[j] = j;
            }
        }
        // Each depth's units: the cache's, or those just computed.
        const float* const units = cache ? cache->Unit.data() : FComputed.data();
        for (size_t o = 0; o < outlines; ++o) {
            const auto f = static_cast<size_t>(FRead[o]);
            const double pressure = FSolver.FOutlinePressure[f];
            const bool own = static_cast<int32_t>(f) == FNode->Foundation;
            for (size_t j = 0; j < z.size(); ++j) {
                const auto unit = static_cast<double>(units[FAt[j] * outlines + o]);
                if (own)
                    relief[j] += unit;
                load[j] += pressure * unit;
            }
        }
    }

    // The computed depths (ascending, each once) merged into the cache's,
    // in room of just its size.
    void Keep(TOutlineCache& cache, size_t outlines)
    {
        std::vector<double> z;
        std::vector<float> unit;
        z.reserve(cache.Z.size() + FMissing.size());
        unit.reserve(z.capacity() * outlines);
        size_t a = 0, b = 0;
        while (a < cache.Z.size() || b < FMissing.size()) {
            const bool kept = b == FMissing.size() || (a < cache.Z.size() && cache.Z[a] < FMissing[b]);
            z.push_back(kept ? cache.Z[a] : FMissing[b]);
            const float* from = kept ? &cache.Unit[a++ * outlines] : &FComputed[b++ * outlines];
            unit.insert(unit.end(), from, from + outlines);
        }
        cache.Z = std::move(z);
        cache.Unit = std::move(unit);
    }

    // The outlines' edges seen from the node, once per node and only where
    // its cache lacks their stresses.
    void PrepareOutlines()
    {
        if (FOutlinesPrepared)
            return;
        FOutlinesPrepared = true;
        FPreparedRelief.Clear();
        if (FNode->Foundation >= 0)
            FSolver.FExcavations[FNode->Foundation].Prepare(FNode->X, FNode->Y, FPreparedRelief);
        FPreparedOutlines.resize(FSolver.FFoundations.size());
        for (size_t f = 0; f < FSolver.FFoundations.size(); ++f) {
            FPreparedOutlines[f].Clear();
            if (FSolver.FOutlinePressure[f] != 0 && static_cast<int32_t>(f) != FNode->Foundation)
                FSolver.FExcavations[f].Prepare(FNode->X, FNode->Y, FPreparedOutlines[f]);
        }
    }

    // A cell load read as a change from its reference (TCellIncrement):
    // where the node kept every depth, its kept stress and the change's
    // (true). Else false, to be summed as always; at a reference solve
    // first kept as it is summed.
    bool AddChange(const TCellLevelLoad& cells, std::span<const double> z, std::span<double> load,
                   TCellField::TNearCache* near)
    {
        TCellIncrement& increment = *cells.Increment;
        TCellIncrement::TKept& kept = increment.Kept[FNodeIndex];
        if (cells.ChangeFrom >= 0) {
            if (kept.Solve != cells.ChangeFrom)
                return false;
            if (!FindDepths(kept.Z, z, FKeptAt))
                return false;
            for (size_t j = 0; j < z.size(); ++j)
                load[j] += static_cast<double>(kept.Stress[FKeptAt[j]]);
            increment.Coarse->AddStress(cells.Change, FNode->X, FNode->Y, z, load, FCellScratch,
                                        &increment.CoarseNear[FNodeIndex]);
            return true;
        }
        if (cells.KeepFor < 0)
            return false;
        // Summed as always, the load's share kept.
        FBefore.assign(load.begin(), load.end());
        cells.Cells->AddStress(cells.Pressure(), FNode->X, FNode->Y, z, load, FCellScratch, near);
        if (kept.Solve != cells.KeepFor) {
            kept.Z.clear();
            kept.Stress.clear();
            kept.Solve = cells.KeepFor;
        }
        for (size_t j = 0; j < z.size(); ++j) {
            const auto stress = static_cast<float>(load[j] - FBefore[j]);
            const auto at = std::lower_bound(kept.Z.begin(), kept.Z.end(), z[j]);
            const std::ptrdiff_t index = at - kept.Z.begin();
            if (at != kept.Z.end() && *at == z[j]) {
                kept.Stress[static_cast<size_t>(index)] = stress;
            } else {
                kept.Z.insert(at, z[j]);
                kept.Stress.insert(kept.Stress.begin() + index, stress);
            }
        }
        return true;
    }

    // The depths below the load's level.
    std::span<const double> Shifted(std::span<const double> z, double level)
    {
        const double shift = DepthShift(level, FNode->BaseZ);
        if (shift == 0)
            return z;
        FShifted.resize(z.size());
        for (size_t j = 0; j < z.size(); ++j)
            FShifted[j] = z[j] + shift;
        return FShifted;
    }

    const TNodeSolver& FSolver;
    const TCalcNode* FNode = nullptr;
    size_t FNodeIndex = 0;
    TOutlineCache* FOutlines = nullptr;
    bool FOutlinesPrepared = false;
    std::vector<TEdgeField::TPreparedField> FPrepared; // per level field
    TEdgeField::TPreparedField FPreparedRelief;
    std::vector<TEdgeField::TPreparedField> FPreparedOutlines; // per foundation carrying a load
    std::vector<TLineLoadAtPoint> FLinesAt;
    std::vector<double> FInfluence;
    std::vector<double> FShifted;
    std::vector<int32_t> FRead;   // the outlines the node reads
    std::vector<double> FMissing; // the depths the node's cache lacks
    std::vector<float> FComputed; // their units, per depth the outlines read
    std::vector<size_t> FAt;      // per depth asked for, its index in the units
    TCellField::TScratch FCellScratch;
    std::vector<double> FBefore; // the load before a cell load's share
    std::vector<size_t> FKeptAt; // per depth, its index in the node's kept stresses
};

TNodeSolver::TNodeSolver(const TLoadSet& loads, std::vector<TFoundation> foundations, int32_t threadCount)
    : FAreas(loads.Areas), FLines(loads.Lines), FPoints(loads.Points), FFoundations(std::move(foundations))
{
    TOutlineLoads outline = FindOutlineLoads(FAreas, FFoundations);
    const std::vector<bool> onOutline = std::move(outline.OnOutline);
    FOutlinePressure = std::move(outline.Pressure);
    // The area loads of each level together: edges that loads of one
    // pressure share drop out.
    std::vector<std::vector<TEdgeField::TRingOf>> levelRings;
    for (size_t a = 0; a < FAreas.size(); ++a) {
        if (onOutline[a])
            continue;
        const TAreaLoad& area = FAreas[a];
        const size_t g = LevelIndex(area.Level);
        levelRings.resize(FAreaFields.size());
        for (size_t r = 0; r < area.Rings.size(); ++r)
            levelRings[g].push_back({area.Rings[r], area.Pressure, r > 0});
    }
    for (size_t g = 0; g < levelRings.size(); ++g)
        FAreaFields[g].Field.AddRings(levelRings[g]);
    for (const TMeshLoad& mesh : loads.Meshes) {
        const bool finite = Finite(mesh.Level) && mesh.Pressure.size() == mesh.Triangles.size() &&
                            std::all_of(mesh.Pressure.begin(), mesh.Pressure.end(), [](double p) { return Finite(p); });
        FMeshLoadFinite.push_back(finite);
        if (finite)
            FAreaFields[LevelIndex(mesh.Level)].Field.AddTriangles(mesh.Nodes, mesh.Triangles, mesh.Pressure);
    }
    for (const TCellLoad& cells : loads.Cells) {
        const bool finite =
            cells.Cells && Finite(cells.Level) && cells.Pressure.size() == cells.Cells->CellCount() &&
            std::all_of(cells.Pressure.begin(), cells.Pressure.end(), [](double p) { return Finite(p); });
        const std::shared_ptr<TCellIncrement> increment =
            finite && cells.Increment && cells.Increment->Coarse &&
                    cells.Increment->Coarse->CellCount() == cells.Pressure.size()
                ? cells.Increment
                : nullptr;
        TCellField::TPressure change;
        int64_t changeFrom = -1;
        const int64_t keepFor = increment && increment->IsReference ? increment->Solve : -1;
        if (increment && !increment->IsReference && increment->Reference.size() == cells.Pressure.size()) {
            std::vector<double> delta(cells.Pressure.size());
            for (size_t c = 0; c < delta.size(); ++c)
                delta[c] = cells.Pressure[c] - increment->Reference[c];
            change = increment->Coarse->Expand(std::move(delta), threadCount, cells.Spares.get());
            changeFrom = increment->Solve;
        }
        auto whole = std::make_shared<TCellLevelLoad::TWhole>();
        if (finite)
            whole->Cell = cells.Pressure;
        whole->ThreadCount = threadCount;
        const TCellLevelLoad& added =
            FCellLoads.emplace_back(TCellLevelLoad{cells.Cells, std::move(whole), cells.Level, finite, cells.Near,
                                                   increment, cells.Spares, std::move(change), changeFrom, keepFor});
        if (changeFrom < 0)
            added.Pressure();
    }
    // A foundation drawn as many polygons (a raft as triangles) sums only
    // its outline's edges: those its polygons share drop out.
    std::vector<TEdgeField::TRingOf> rings;
    for (const TFoundation& f : FFoundations) {
        rings.clear();
        for (const TPolygonRings& polygon : f.Outline)
            for (size_t r = 0; r < polygon.size(); ++r)
                rings.push_back({polygon[r], 1.0, r > 0});
        FExcavations.emplace_back().AddRings(rings);
    }
}

TNodeSolver::~TNodeSolver()
{
    for (TCellLevelLoad& cells : FCellLoads)
        if (cells.Spares) {
            cells.Spares->Give(std::move(cells.Whole->Pressure));
            cells.Spares->Give(std::move(cells.Change));
        }
}

const TCellField::TPressure& TNodeSolver::TCellLevelLoad::Pressure() const
{
    std::call_once(Whole->Made, [this] {
        if (IsFinite)
            Whole->Pressure = Cells->Expand(std::move(Whole->Cell), Whole->ThreadCount, Spares.get());
        Whole->Cell = {};
    });
    return Whole->Pressure;
}

TOutlineLoads FindOutlineLoads(std::span<const TAreaLoad> areas, std::span<const TFoundation> foundations)
{
    TOutlineLoads found{std::vector<bool>(areas.size(), false), std::vector<double>(foundations.size(), 0.0)};
    // The loads that may carry a pressure, by the key of their rings, each
    // list in the loads' order.
    std::unordered_map<uint64_t, std::vector<size_t>> byRings;
    for (size_t a = 0; a < areas.size(); ++a)
        if (Finite(areas[a].Pressure) && areas[a].Pressure != 0)
            byRings[RingsKey(areas[a].Rings)].push_back(a);
    // The foundation whose polygons last took the load.
    std::vector<size_t> takenBy(areas.size(), foundations.size());
    std::vector<size_t> loads;
    const std::vector<size_t> none;
    for (size_t f = 0; f < foundations.size(); ++f) {
        const TFoundation& foundation = foundations[f];
        loads.clear();
        for (const TPolygonRings& polygon : foundation.Outline) {
            const auto bucket = byRings.find(RingsKey(polygon));
            const std::vector<size_t>& candidates = bucket == byRings.end() ? none : bucket->second;
            const auto match = std::find_if(candidates.begin(), candidates.end(), [&](size_t a) {
                const TAreaLoad& area = areas[a];
                return !found.OnOutline[a] && takenBy[a] != f && SameRings(area.Rings, polygon) &&
                       std::fabs(area.Level - foundation.Level) < SameLevel &&
                       (loads.empty() || area.Pressure == areas[loads.front()].Pressure);
            });
            if (match == candidates.end()) {
                loads.clear();
                break;
            }
            takenBy[*match] = f;
            loads.push_back(*match);
        }
        if (loads.empty())
            continue;
        found.Pressure[f] = areas[loads.front()].Pressure;
        for (const size_t a : loads)
            found.OnOutline[a] = true;
    }
    return found;
}

size_t TNodeSolver::LevelIndex(double level)
{
    auto it = std::find_if(FAreaFields.begin(), FAreaFields.end(),
                           [&](const TLevelField& f) { return std::fabs(f.Level - level) < SameLevel; });
    if (it == FAreaFields.end())
        it = FAreaFields.insert(FAreaFields.end(), TLevelField{level, {}});
    return static_cast<size_t>(it - FAreaFields.begin());
}

std::vector<TInputError> TNodeSolver::Validate(const TNodeSolverInput& input, int32_t threadCount) const
{
    std::vector<TInputError> errors;
    ValidateLoads(errors);
    ValidateFoundations(errors);
    ValidateNodes(input, errors, threadCount);
    return errors;
}

void TNodeSolver::ValidateLoads(std::vector<TInputError>& errors) const
{
    for (int32_t i = 0; i < static_cast<int32_t>(FAreas.size()); ++i)
        if (!Finite(FAreas[i].Pressure) || !Finite(FAreas[i].Level) || !FiniteRings(FAreas[i].Rings))
            errors.push_back({TInputIssue::iiAreaLoad, i});
    for (int32_t i = 0; i < static_cast<int32_t>(FLines.size()); ++i) {
        const TLineLoad& l = FLines[i];
        if (!Finite(l.A) || !Finite(l.B) || !Finite(l.QA) || !Finite(l.QB) || !Finite(l.Level))
            errors.push_back({TInputIssue::iiLineLoad, i});
    }
    for (int32_t i = 0; i < static_cast<int32_t>(FPoints.size()); ++i) {
        const TPointLoad& p = FPoints[i];
        if (!Finite(p.Position) || !Finite(p.Force) || !Finite(p.Level))
            errors.push_back({TInputIssue::iiPointLoad, i});
    }
    for (int32_t i = 0; i < static_cast<int32_t>(FMeshLoadFinite.size()); ++i)
        if (!FMeshLoadFinite[static_cast<size_t>(i)])
            errors.push_back({TInputIssue::iiMeshLoad, i});
    for (int32_t i = 0; i < static_cast<int32_t>(FCellLoads.size()); ++i)
        if (!FCellLoads[static_cast<size_t>(i)].IsFinite)
            errors.push_back({TInputIssue::iiCellLoad, i});
}

void TNodeSolver::ValidateFoundations(std::vector<TInputError>& errors) const
{
    for (int32_t i = 0; i < static_cast<int32_t>(FFoundations.size()); ++i) {
        const TFoundation& f = FFoundations[i];
        if (!UsableParams(f.Params) || !Finite(f.Level) ||
            !std::all_of(f.Outline.begin(), f.Outline.end(), FiniteRings))
            errors.push_back({TInputIssue::iiFoundation, i});
    }
}

// Each node and each column it uses checked on the workers (a large plate's
// nodes have a column each, checked at every solve of its iteration), the
// errors then taken in order: the nodes', then the soils' as their columns
// come.
void TNodeSolver::ValidateNodes(const TNodeSolverInput& input, std::vector<TInputError>& errors,
                                int32_t threadCount) const
{
    const size_t n = input.Nodes.size(), columns = input.Columns.size();
    std::vector<char> badNode(n, 0), columnUsed(columns, 0), columnBad(columns, 0);
    for (const TCalcNode& node : input.Nodes)
        if (node.Column >= 0 && static_cast<size_t>(node.Column) < columns)
            columnUsed[static_cast<size_t>(node.Column)] = 1;
    ParallelFor(
        n, ValidateChunk, threadCount, [] { return 0; },
        [&](int, size_t i) {
            const TCalcNode& node = input.Nodes[i];
            const bool columnOk = node.Column >= 0 && static_cast<size_t>(node.Column) < columns;
            const bool foundationOk =
                node.Foundation >= 0 && node.Foundation < static_cast<int32_t>(FFoundations.size());
            const bool columnUsable = columnOk && input.Columns[static_cast<size_t>(node.Column)].IsWellFormed();
            badNode[i] = !Finite(node.X) || !Finite(node.Y) || !Finite(node.BaseZ) || !columnUsable || !foundationOk;
        });
    ParallelFor(
        columns, ValidateChunk, threadCount, [] { return std::vector<TSoilValueError>{}; },
        [&](std::vector<TSoilValueError>& found, size_t c) {
            found.clear();
            columnBad[c] = columnUsed[c] && !TOverburden::Validate(input.Columns[c], input.Soils, found);
        });
    for (size_t i = 0; i < n; ++i)
        if (badNode[i])
            errors.push_back({TInputIssue::iiNode, static_cast<int32_t>(i)});
    std::vector<TSoilValueError> soilErrors;
    for (size_t c = 0; c < columns; ++c)
        if (columnBad[c]) {
            std::vector<TSoilValueError> found;
            TOverburden::Validate(input.Columns[c], input.Soils, found);
            for (const TSoilValueError& e : found)
                if (std::find(soilErrors.begin(), soilErrors.end(), e) == soilErrors.end())
                    soilErrors.push_back(e);
        }
    for (const TSoilValueError& e : soilErrors)
        errors.push_back({TInputIssue::iiSoilValue, e.Soil, e.Value});
}

TSolveStatus TNodeSolver::Solve(const TNodeSolverInput& input, const TNodeSolverControl& control,
                                std::vector<TSummationResult>& results, std::vector<TInputError>* errors) const
{
    std::vector<TInputError> found = Validate(input, control.ThreadCount);
    if (errors)
        *errors = found;
    if (!found.empty())
        return TSolveStatus::ssInvalidInput;
    results.resize(input.Nodes.size());
    return RunWorkers(input, control, results) ? TSolveStatus::ssDone : TSolveStatus::ssStopped;
}

void TNodeSolver::SolveNode(TWorkspace& workspace, const TNodeSolverInput& input, size_t k, double hint,
                            TSummationResult& result) const
{
    const TCalcNode& node = input.Nodes[k];
    workspace.Bind(node, k, k < FOutlineCaches.size() ? &FOutlineCaches[k] : nullptr);
    const TSummationParams* params = &FFoundations[node.Foundation].Params;
    TSummationParams held;
    if (!std::isnan(node.DepthHint))
        hint = node.DepthHint;
    if (!std::isnan(node.FixedHc) || !std::isnan(hint)) {
        held = *params;
        if (!std::isnan(node.FixedHc)) {
            held.FixedHc = node.FixedHc;
            held.FixedHcCondition = node.FixedHcCondition;
        }
        held.DepthHint = hint;
        params = &held;
    }
    workspace.Summation.Run(input.Columns[node.Column], input.Soils, node.BaseZ, *params, workspace, result,
                            input.StoreLayers);
}

// Every node by the workers, each with its own workspace.
bool TNodeSolver::RunWorkers(const TNodeSolverInput& input, const TNodeSolverControl& control,
                             std::vector<TSummationResult>& results) const
{
    const size_t n = input.Nodes.size();
    // The layer tables the solve makes share a pool; those that have one
    // keep it (and grow there).
    const auto pool = input.StoreLayers ? std::make_shared<TBlockPool>() : nullptr;
    const size_t done = ParallelFor(
        n, NodeChunk, control.ThreadCount, [this] { return TWorkspace(*this); },
        [&](TWorkspace& workspace, size_t k) {
            if (pool && !results[k].Layers.get_allocator().Pool())
                results[k].Layers = TLayerTable(TPoolAllocator<TSummationLayer>(pool));
            // A node without a depth of its own expects its neighbour's:
            // that of the node before it in its chunk, which the same worker
            // has just solved (the chunks are the same on any number of
            // threads). The stresses come in fewer, larger batches; the
            // result is the same.
            const double hint = k % NodeChunk == 0 ? std::numeric_limits<double>::quiet_NaN() : results[k - 1].Hc;
            SolveNode(workspace, input, k, hint, results[k]);
            // Counted a chunk at a time (a worker takes one whole), where
            // it ends: the count is shared by every worker.
            if (control.NodesDone && ((k + 1) % NodeChunk == 0 || k + 1 == n))
                control.NodesDone->fetch_add(static_cast<int64_t>(k % NodeChunk + 1), std::memory_order_relaxed);
        },
        [&] { return control.Stop && control.Stop->load(std::memory_order_relaxed); });
    return done == n;
}

double TNodeSolver::LoadStress(double x, double y, double zAbs) const
{
    TCellField::TScratch scratch;
    return LoadStress(x, y, zAbs, scratch);
}

double TNodeSolver::LoadStress(double x, double y, double zAbs, TCellField::TScratch& scratch) const
{
    double sigma = 0;
    for (const TLevelField& f : FAreaFields)
        sigma += f.Field.Stress(x, y, DepthShift(f.Level, zAbs));
    for (const TLineLoad& l : FLines)
        sigma += LineLoadStress(l.A, l.B, l.QA, l.QB, x, y, DepthShift(l.Level, zAbs));
    for (const TPointLoad& p : FPoints)
        sigma += PointLoadStress(p.Force, p.Position.X - x, p.Position.Y - y, DepthShift(p.Level, zAbs));
    for (size_t f = 0; f < FFoundations.size(); ++f)
        if (FOutlinePressure[f] != 0)
            sigma += FOutlinePressure[f] * FExcavations[f].Stress(x, y, DepthShift(FFoundations[f].Level, zAbs));
    for (const TCellLevelLoad& cells : FCellLoads) {
        const double z = DepthShift(cells.Level, zAbs);
        if (z == 0)
            sigma += cells.Cells->SurfaceStress(cells.Pressure(), x, y, scratch);
        else
            cells.Cells->AddStress(cells.Pressure(), x, y, {&z, 1}, {&sigma, 1}, scratch);
    }
    return sigma;
}

} // namespace TaluvoCalc
