// The solve with a sparse factorisation L D L^T = P A P^T (L unit lower
// triangular) on a team of threads, by its elimination tree: the tree is
// cut into independent subtrees and the part above them (the separators,
// the top), and the top is cut so again, a few levels down, until what is
// left (the last top) is small or gains nothing from a cut. Forward, the
// subtrees of the first level are eliminated in parallel; then at each
// level above, its rows gather, in parallel over the rows, what the columns
// of the levels below send them, and its subtrees are eliminated in
// parallel; the last top's rows gather so and it is eliminated on one
// thread. Backward, the last top on one thread, then the levels' subtrees
// from the highest level down, in parallel within a level.
//
// The cuts and every sum's order follow from the factor's structure alone,
// never from the threads: the result is the same to the bit on any number
// of them (one thread runs the same steps in turn).
//
// Not thread-safe: one solve at a time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace TaluvoCalc {

class TWorkTeam;

// The structure of L in L D L^T = P A P^T (L unit lower triangular, its
// diagonal not stored) as a factorisation row by row makes it, from the
// pattern of A alone: A's lower triangle in compressed columns (entries
// above the diagonal passed over), P as p in TFactorSolve::Set. Every
// entry the pattern brings is there whatever its value, as a factorisation
// keeps it; the rows ascend in each column.
//
// Column j's values are ColumnStarts[j] to ColumnStarts[j + 1], its rows
// as many from RowStarts[j] on in Rows, or, where RowStarts is empty (as
// here), one row per value (Rows[e] the row of value e). A supernodal
// factor's columns share their supernode's rows: each column's rows start
// where its supernode's do, its values too (those above its diagonal are
// passed over).
struct TFactorPattern
{
    std::vector<int32_t> ColumnStarts, RowStarts, Rows;
};
TFactorPattern FactorPattern(std::span<const int32_t> columnStarts, std::span<const int32_t> rows,
                             std::span<const int32_t> p);

class TFactorSolve
{
public:
    // The factorisation of an n x n matrix: L in compressed columns
    // (columnStarts n + 1 long, rows ascending in each column, its diagonal
    // if stored ignored), D its n pivots, P as the permutation p with
    // (P b)[p[i]] = b[i] (empty: none); entries above the diagonal at a
    // column's start are passed over too. A pattern other than the last
    // one's is analysed anew; the same pattern takes the new values only.
    // The values are read where they lie, not copied (but for the few the
    // rows above the first level gather): they must stay as they are until
    // the next Set or SetValues.
    void Set(std::span<const int32_t> columnStarts, std::span<const int32_t> rows, std::span<const double> values,
             std::span<const double> d, std::span<const int32_t> p);
    // The pattern of a factorisation to come (FactorPattern's, or one whose
    // columns share rows; p as Set takes it) analysed ahead of its values,
    // while the factorisation runs on another thread: a Set with this
    // pattern takes the values only.
    void Prepare(TFactorPattern l, std::vector<int32_t> p);
    // The values and pivots of a factorisation of the pattern last
    // prepared or set, as Set takes them (the values read in place).
    void SetValues(std::span<const double> values, std::span<const double> d);
    // The same with the values in single precision (read in place, each
    // widened exactly, the sums in double): half the memory a solve reads,
    // for a factor that preconditions an iteration, whose own rounding
    // (about 6e-8 of each entry) the iteration's residual makes good.
    void SetSingleValues(std::span<const float> values, std::span<const double> d);

    // x = A^-1 b, n each, on the team's workers.
    void Solve(std::span<const double> b, std::span<double> x, TWorkTeam& team);

    size_t Size() const { return FFrom.size(); }
    // The subtrees eliminated in parallel, of all levels.
    size_t SubtreeCount() const { return FBlockStarts.empty() ? 0 : FBlockStarts.size() - 1; }
    // The levels of subtrees below the last top (1: the top is not cut
    // again).
    size_t LevelCount() const { return FLevelStarts.empty() ? 0 : FLevelStarts.size() - 1; }
    // The share of the factor's entries in the last top (done on one
    // thread).
    double TopShare() const;

private:
    // A pattern's columns and rows, as TFactorPattern holds them.
    struct TColumns;
    bool IsPattern(const TColumns& l, std::span<const int32_t> p) const;
    void Analyse(const TColumns& l, std::span<const int32_t> p);
    // The phases of the analysis, in turn.
    struct TTree;
    static TTree EliminationTree(const TColumns& l);
    static std::vector<char> CutTop(const TTree& tree, const std::vector<int64_t>& weight,
                                    const std::vector<int32_t>& level, int32_t cut, int64_t total);
    static std::vector<int32_t> CutLevels(const TTree& tree);
    std::vector<int32_t> AssignBlocks(const TTree& tree, const std::vector<int32_t>& level);
    void LayOutColumns(const TColumns& l, std::span<const int32_t> p, const std::vector<int32_t>& order);
    void GroupColumns();
    bool SharesRuns(size_t first, size_t count);
    void GatherTopRows();
    template <typename TEntry> void EachTopEntry(const TEntry& entry);
    void Schedule();
    template <typename T> void TakeValues(std::span<const T> values, std::span<const double> d);
    void Forward(size_t block, std::span<const double> b, bool fromB);
    void GatherTop(size_t chunk, std::span<const double> b);
    void SolveTop(std::span<double> x);
    void Backward(size_t block, std::span<double> x);
    template <typename T> void ForwardColumns(size_t begin, size_t end, const T* values, double* y) const;
    template <typename T>
    void BackwardColumns(size_t begin, size_t end, const T* values, double* y, std::span<double> x) const;
    template <typename T, size_t Count> void SendGroup(size_t first, const T* values, double* y) const;
    template <typename T, size_t Count>
    void GatherGroup(size_t first, const T* values, double* y, std::span<double> x) const;
    template <typename T> void SendRuns(size_t k, size_t end, const T* values, double* y) const;
    template <typename T> double GatheredRuns(size_t k, const T* values, const double* y) const;

    // The pattern analysed.
    std::vector<int32_t> FPatternStarts, FPatternRowStarts, FPatternRows, FPatternP;
    // The working order: the subtrees' blocks one after another, those of
    // the first level, then those of the next, each in the factor's order,
    // then the last top. Per working index k: the index of b and x
    // (FFrom), the factor's column (FColumn), the pivot.
    std::vector<int32_t> FFrom, FColumn;
    std::vector<double> FD;
    std::vector<int32_t> FBlockStarts; // per subtree, and the last top's start last
    std::vector<int32_t> FLevelStarts; // per level its first subtree, and the subtrees' count last
    std::vector<int64_t> FBlockWeights;
    // The columns of L in the working order, as runs of entries whose rows
    // follow one another in the working order and whose values follow one
    // another in the factor's (a factor's columns mostly are: its
    // supernodes): per column its runs, those of rows within its own block
    // first (up to FRunSplits[k]), then those of the levels above (none for
    // the last top's columns).
    struct TRun
    {
        int32_t Row, Entry, Count; // the first row, the first value
    };
    std::vector<int32_t> FRunStarts, FRunSplits;
    std::vector<TRun> FRuns;
    // Groups of consecutive columns of a block (a supernode's, mostly) whose
    // rows past the group are the same, in the same runs, their values
    // shifted by one constant per column: each column's runs are its first
    // column's from row first + count on (FShifts[k] added to the value
    // index), and above that the group's own rows, the first run of each
    // column (rows k + 1 to the group's last). Such a group is eliminated
    // in one pass over its shared rows, each row's y read and written
    // once. FGroupMarks: at a group's first column its count, at its last
    // minus that, else 0 (a column alone).
    std::vector<int8_t> FGroupMarks;
    std::vector<int32_t> FShifts;
    std::span<const double> FValues;      // the factor's, in place
    std::span<const float> FSingleValues; // or these, in single precision
    // The rows above the first level (from FGatherStart on) as the columns
    // of the levels below send to them (their values copied: read by rows):
    // per row its values (from FTopStarts[t]) and the runs of columns that
    // follow one another which they come from (from FTopRunStarts[t]; a
    // supernode's columns mostly are).
    struct TColumnRun
    {
        int32_t Column, Count;
    };
    int32_t FGatherStart = 0;
    std::vector<int32_t> FTopStarts, FTopRunStarts;
    std::vector<TColumnRun> FTopRuns;
    std::vector<double> FTopValues;
    std::vector<int32_t> FTopNext; // scratch of EachTopEntry
    int64_t FTopWeight = 0, FWeight = 0;
    // The items of the parallel steps: the blocks of each level, the
    // heaviest first; the rows that gather, level by level, in chunks of
    // about equal entries (from FGatherStart; those of level l, and of the
    // last top as the last level, from FChunkStarts[l - 1]).
    std::vector<int32_t> FBlockOrder, FTopChunks, FChunkStarts;
    std::vector<double> FY;
};

} // namespace TaluvoCalc
