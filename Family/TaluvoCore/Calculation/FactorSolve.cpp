#include "Family/TaluvoCore/Calculation/FactorSolve.h"
#include "Family/TaluvoCore/Calculation/HugePages.h"
#include "Family/TaluvoCore/Calculation/WorkTeam.h"

#include <algorithm>
#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <numeric>
#include <queue>
#include <type_traits>
#include <utility>

namespace TaluvoCalc {

namespace {

// The cut is chosen for this many workers (a constant, so that the cut and
// with it the result do not depend on the threads there are): of the cuts
// that take the heaviest subtree's root to the top in turn, the one of the
// least time estimated as the top's work plus the larger of the heaviest
// subtree's and the subtrees' share per worker.
constexpr int64_t NominalWorkers = 8;
// The cuts tried end where no subtree holds more than this part of the work.
constexpr int64_t FinestPart = 256;
// A top is cut again only where the cut gains this much work (entries) at
// least, and an eighth of the top's: a level costs three jobs of the team
// (its rows' gather, its subtrees forth and back), some microseconds each,
// as much as some thousands of entries on one thread, and the estimate of
// a cut leaves out how unevenly the level's work falls on the threads.
// (Measured: a cut that gains 7 % of the top of a plate's pattern of 5 300
// nodes in the minimum degree order makes the solve slower; the cuts of a
// nested dissection order's tops gain a quarter to a half.)
constexpr int64_t CutTopFrom = 20'000;
// At most this many levels of subtrees: a factor's top is cut so only a
// few times before it is a single chain of columns.
constexpr int32_t MostLevels = 8;
// The rows of each level gather in about this many chunks.
constexpr int64_t TopChunks = 64;
// Below this many entries of the factor a solve is done on one thread: a
// job for the team costs more than it saves.
constexpr int64_t ParallelFrom = 60'000;

// At most this many columns are eliminated together: their values' streams
// and the sums of each are held in the processor's registers.
constexpr size_t GroupMost = 8;

#if defined(__SSE2__)
// Two values from v on, widened exactly.
inline __m128d Pair(const double* v) { return _mm_loadu_pd(v); }
inline __m128d Pair(const float* v)
{
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v))));
}
#endif

// y[t] -= v[t] f for t < count: each entry alone, two at a time where the
// processor can (the same bits); values in single precision are widened
// exactly.
template <typename T> inline void Scatter(double* __restrict y, const T* __restrict v, size_t count, double f)
{
    size_t t = 0;
#if defined(__SSE2__)
    const __m128d f2 = _mm_set1_pd(f);
    for (; t + 2 <= count; t += 2)
        _mm_storeu_pd(y + t, _mm_sub_pd(_mm_loadu_pd(y + t), _mm_mul_pd(Pair(v + t), f2)));
#endif
    for (; t < count; ++t)
        y[t] -= static_cast<double>(v[t]) * f;
}

// The sum of v[t] y[t] for t < count, in four interleaved partial sums
// where the processor can (a fixed order either way).
template <typename T> inline double Dot(const T* __restrict v, const double* __restrict y, size_t count)
{
    size_t t = 0;
    double sum = 0;
#if defined(__SSE2__)
    __m128d a = _mm_setzero_pd(), b = _mm_setzero_pd();
    for (; t + 4 <= count; t += 4) {
        a = _mm_add_pd(a, _mm_mul_pd(Pair(v + t), _mm_loadu_pd(y + t)));
        b = _mm_add_pd(b, _mm_mul_pd(Pair(v + t + 2), _mm_loadu_pd(y + t + 2)));
    }
    alignas(16) double lanes[2];
    _mm_store_pd(lanes, _mm_add_pd(a, b));
    sum = lanes[0] + lanes[1];
#endif
    for (; t < count; ++t)
        sum += static_cast<double>(v[t]) * y[t];
    return sum;
}

// A group's columns sent to the rows y[t], t < count, at once: y[t] -=
// v[c][t] f[c] for each column c in turn (the same bits as column by
// column), each row read and written once.
template <size_t Count, typename T>
inline void ScatterGroup(double* __restrict y, const T* const (&v)[Count], size_t count, const double (&f)[Count])
{
    size_t t = 0;
#if defined(__SSE2__)
    __m128d f2[Count];
    for (size_t c = 0; c < Count; ++c)
        f2[c] = _mm_set1_pd(f[c]);
    for (; t + 2 <= count; t += 2) {
        __m128d s = _mm_loadu_pd(y + t);
#pragma GCC unroll 16
        for (size_t c = 0; c < Count; ++c)
            s = _mm_sub_pd(s, _mm_mul_pd(Pair(v[c] + t), f2[c]));
        _mm_storeu_pd(y + t, s);
    }
#endif
    for (; t < count; ++t) {
        double s = y[t];
#pragma GCC unroll 16
        for (size_t c = 0; c < Count; ++c)
            s -= static_cast<double>(v[c][t]) * f[c];
        y[t] = s;
    }
}

// The sums of a group's columns over rows: per column two interleaved
// partial sums of the pairs of rows where the processor can, and one of
// the rows left over, added up in this order at the end (a fixed order
// either way).
template <size_t Count> struct TGroupSums
{
#if defined(__SSE2__)
    __m128d Pairs[Count];
#endif
    double Rest[Count];

    TGroupSums()
    {
        for (size_t c = 0; c < Count; ++c) {
#if defined(__SSE2__)
            Pairs[c] = _mm_setzero_pd();
#endif
            Rest[c] = 0;
        }
    }
    // Adds v[c][t] y[t] for t < count to column c's sums.
    template <typename T> void Add(const T* const (&v)[Count], const double* __restrict y, size_t count)
    {
        size_t t = 0;
#if defined(__SSE2__)
        for (; t + 2 <= count; t += 2) {
            const __m128d y2 = _mm_loadu_pd(y + t);
#pragma GCC unroll 16
            for (size_t c = 0; c < Count; ++c)
                Pairs[c] = _mm_add_pd(Pairs[c], _mm_mul_pd(Pair(v[c] + t), y2));
        }
#endif
        for (; t < count; ++t)
#pragma GCC unroll 16
            for (size_t c = 0; c < Count; ++c)
                Rest[c] += static_cast<double>(v[c][t]) * y[t];
    }
    double Sum(size_t c) const
    {
#if defined(__SSE2__)
        alignas(16) double lanes[2];
        _mm_store_pd(lanes, Pairs[c]);
        return lanes[0] + lanes[1] + Rest[c];
#else
        return Rest[c];
#endif
    }
};

// f(std::integral_constant<size_t, count>) for a count of a group (2 to
// GroupMost).
template <size_t Count = 2, typename F> inline void WithCount(size_t count, const F& f)
{
    if constexpr (Count <= GroupMost) {
        if (count == Count)
            f(std::integral_constant<size_t, Count>{});
        else
            WithCount<Count + 1>(count, f);
    }
}

} // namespace

TFactorPattern FactorPattern(std::span<const int32_t> columnStarts, std::span<const int32_t> rows,
                             std::span<const int32_t> p)
{
    const size_t n = columnStarts.empty() ? 0 : columnStarts.size() - 1;
    const auto at = [&](int32_t i) { return p.empty() ? i : p[static_cast<size_t>(i)]; };

    // P A P^T's lower triangle by rows, each row's columns below the
    // diagonal.
    std::vector<int32_t> rowStarts(n + 1, 0);
    for (size_t j = 0; j < n; ++j)
        for (auto e = static_cast<size_t>(columnStarts[j]); e < static_cast<size_t>(columnStarts[j + 1]); ++e)
            if (static_cast<size_t>(rows[e]) > j)
                ++rowStarts[static_cast<size_t>(std::max(at(rows[e]), at(static_cast<int32_t>(j)))) + 1];
    std::partial_sum(rowStarts.begin(), rowStarts.end(), rowStarts.begin());
    std::vector<int32_t> rowColumns(static_cast<size_t>(rowStarts[n]));
    {
        std::vector<int32_t> next(rowStarts.begin(), rowStarts.end() - 1);
        for (size_t j = 0; j < n; ++j)
            for (auto e = static_cast<size_t>(columnStarts[j]); e < static_cast<size_t>(columnStarts[j + 1]); ++e)
                if (static_cast<size_t>(rows[e]) > j) {
                    const int32_t a = at(rows[e]), b = at(static_cast<int32_t>(j));
                    rowColumns[static_cast<size_t>(next[static_cast<size_t>(std::max(a, b))]++)] = std::min(a, b);
                }
    }

    // The elimination tree (Liu's, the paths to the roots found so far
    // cut short as they are walked): a column's parent is the first row
    // below the diagonal of its column of L.
    std::vector<int32_t> parent(n, -1), ancestor(n, -1);
    for (size_t k = 0; k < n; ++k)
        for (auto e = static_cast<size_t>(rowStarts[k]); e < static_cast<size_t>(rowStarts[k + 1]); ++e)
            for (int32_t i = rowColumns[e]; i != -1 && static_cast<size_t>(i) < k;) {
                const int32_t next = ancestor[static_cast<size_t>(i)];
                ancestor[static_cast<size_t>(i)] = static_cast<int32_t>(k);
                if (next == -1)
                    parent[static_cast<size_t>(i)] = static_cast<int32_t>(k);
                i = next;
            }

    // Row k of L: the columns on the paths up the tree from those of row k
    // of A to k itself. Counted, then filled row after row: each column's
    // rows ascend.
    std::vector<int32_t>& mark = ancestor;
    std::fill(mark.begin(), mark.end(), -1);
    const auto eachRow = [&](const auto& entry) {
        for (size_t k = 0; k < n; ++k) {
            mark[k] = static_cast<int32_t>(k);
            for (auto e = static_cast<size_t>(rowStarts[k]); e < static_cast<size_t>(rowStarts[k + 1]); ++e)
                for (auto i = static_cast<size_t>(rowColumns[e]); mark[i] != static_cast<int32_t>(k);
                     i = static_cast<size_t>(parent[i])) {
                    mark[i] = static_cast<int32_t>(k);
                    entry(i, k);
                }
        }
    };
    TFactorPattern l;
    l.ColumnStarts.assign(n + 1, 0);
    eachRow([&](size_t i, size_t) { ++l.ColumnStarts[i + 1]; });
    std::partial_sum(l.ColumnStarts.begin(), l.ColumnStarts.end(), l.ColumnStarts.begin());
    ReserveHuge(l.Rows, static_cast<size_t>(l.ColumnStarts[n]));
    l.Rows.resize(static_cast<size_t>(l.ColumnStarts[n]));
    std::vector<int32_t> next(l.ColumnStarts.begin(), l.ColumnStarts.end() - 1);
    std::fill(mark.begin(), mark.end(), -1);
    eachRow([&](size_t i, size_t k) { l.Rows[static_cast<size_t>(next[i]++)] = static_cast<int32_t>(k); });
    return l;
}

// A pattern's columns: column j's values from Starts[j] to Starts[j + 1],
// its rows as many from RowStarts[j] on in Rows (RowStarts empty: one row
// per value, Rows[e] that of value e).
struct TFactorSolve::TColumns
{
    std::span<const int32_t> Starts, RowStarts, Rows;

    size_t Count() const { return Starts.empty() ? 0 : Starts.size() - 1; }
    size_t Begin(size_t j) const { return static_cast<size_t>(Starts[j]); }
    size_t End(size_t j) const { return static_cast<size_t>(Starts[j + 1]); }
    // The row of column j's value e.
    int32_t Row(size_t j, size_t e) const
    {
        return RowStarts.empty() ? Rows[e] : Rows[static_cast<size_t>(RowStarts[j]) + e - Begin(j)];
    }
    // The first value of column j under the diagonal.
    size_t FirstBelow(size_t j) const
    {
        size_t e = Begin(j);
        while (e < End(j) && static_cast<size_t>(Row(j, e)) <= j)
            ++e;
        return e;
    }
};

bool TFactorSolve::IsPattern(const TColumns& l, std::span<const int32_t> p) const
{
    const auto same = [](std::span<const int32_t> a, const std::vector<int32_t>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    };
    return same(l.Starts, FPatternStarts) && same(l.RowStarts, FPatternRowStarts) && same(l.Rows, FPatternRows) &&
           same(p, FPatternP);
}

void TFactorSolve::Prepare(TFactorPattern l, std::vector<int32_t> p)
{
    const TColumns columns{l.ColumnStarts, l.RowStarts, l.Rows};
    if (IsPattern(columns, p))
        return;
    Analyse(columns, p);
    FPatternStarts = std::move(l.ColumnStarts);
    FPatternRowStarts = std::move(l.RowStarts);
    FPatternRows = std::move(l.Rows);
    FPatternP = std::move(p);
}

void TFactorSolve::Set(std::span<const int32_t> columnStarts, std::span<const int32_t> rows,
                       std::span<const double> values, std::span<const double> d, std::span<const int32_t> p)
{
    const TColumns columns{columnStarts, {}, rows};
    if (!IsPattern(columns, p)) {
        Analyse(columns, p);
        FPatternStarts.assign(columnStarts.begin(), columnStarts.end());
        ReserveHuge(FPatternRows, rows.size());
        FPatternRows.assign(rows.begin(), rows.end());
        FPatternP.assign(p.begin(), p.end());
    }
    SetValues(values, d);
}

void TFactorSolve::SetValues(std::span<const double> values, std::span<const double> d)
{
    FValues = values;
    FSingleValues = {};
    TakeValues(values, d);
}

void TFactorSolve::SetSingleValues(std::span<const float> values, std::span<const double> d)
{
    FValues = {};
    FSingleValues = values;
    TakeValues(values, d);
}

// The few values the rows above the first level gather, copied, and the
// pivots in the working order.
template <typename T> void TFactorSolve::TakeValues(std::span<const T> values, std::span<const double> d)
{
    EachTopEntry([&](size_t at, int32_t, int32_t entry) { FTopValues[at] = values[static_cast<size_t>(entry)]; });
    for (size_t k = 0; k < FD.size(); ++k)
        FD[k] = d[static_cast<size_t>(FColumn[k])];
}

// The elimination tree: a column's parent is its first row below the
// diagonal (-1: a root); a column's own work is its entries below the
// diagonal and its pivot, a subtree's the work of its columns.
struct TFactorSolve::TTree
{
    std::vector<int32_t> Parent;
    std::vector<int64_t> Own, Weight;
    std::vector<int32_t> ChildStarts, Children;
    int64_t Total = 0;
};

void TFactorSolve::Analyse(const TColumns& l, std::span<const int32_t> p)
{
    // The pattern is kept when the analysis is done: one cut short by an
    // exception is not taken for done.
    FPatternStarts.clear();
    FPatternRowStarts.clear();
    FPatternRows.clear();
    FPatternP.clear();
    const TTree tree = EliminationTree(l);
    FWeight = tree.Total;
    const std::vector<int32_t> order = AssignBlocks(tree, CutLevels(tree));
    LayOutColumns(l, p, order);
    GroupColumns();
    GatherTopRows();
    Schedule();
}

TFactorSolve::TTree TFactorSolve::EliminationTree(const TColumns& l)
{
    const size_t n = l.Count();
    TTree tree;
    std::vector<int32_t>& parent = tree.Parent;
    parent.assign(n, -1);
    tree.Own.assign(n, 0);
    tree.Weight.assign(n, 0);
    for (size_t j = 0; j < n; ++j) {
        const size_t first = l.FirstBelow(j), end = l.End(j);
        if (first < end)
            parent[j] = l.Row(j, first);
        tree.Own[j] = static_cast<int64_t>(end - first) + 1;
        tree.Total += tree.Own[j];
        tree.Weight[j] += tree.Own[j];
        if (parent[j] >= 0)
            tree.Weight[static_cast<size_t>(parent[j])] += tree.Weight[j];
    }
    tree.ChildStarts.assign(n + 1, 0);
    tree.Children.resize(n);
    for (size_t j = 0; j < n; ++j)
        if (parent[j] >= 0)
            ++tree.ChildStarts[static_cast<size_t>(parent[j]) + 1];
    std::partial_sum(tree.ChildStarts.begin(), tree.ChildStarts.end(), tree.ChildStarts.begin());
    std::vector<int32_t> next(tree.ChildStarts.begin(), tree.ChildStarts.end() - 1);
    for (size_t j = 0; j < n; ++j)
        if (parent[j] >= 0)
            tree.Children[static_cast<size_t>(next[static_cast<size_t>(parent[j])]++)] = static_cast<int32_t>(j);
    return tree;
}

// The cuts of the columns of level cut (the top left by the cuts before,
// of total work; weight: the work of their subtrees within it): the
// heaviest subtree's root goes to the top, its children become subtrees,
// until the heaviest is small or a single column; the best of them is
// taken. The new top's columns are marked.
std::vector<char> TFactorSolve::CutTop(const TTree& tree, const std::vector<int64_t>& weight,
                                       const std::vector<int32_t>& level, int32_t cut, int64_t total)
{
    const size_t n = tree.Parent.size();
    using TCandidate = std::pair<int64_t, int32_t>; // weight, root
    std::priority_queue<TCandidate> candidates;
    // A top holds its columns' parents: its trees' roots are the factor's.
    for (size_t j = 0; j < n; ++j)
        if (tree.Parent[j] < 0 && level[j] == cut)
            candidates.emplace(weight[j], static_cast<int32_t>(j));
    std::vector<int32_t> taken;
    size_t best = 0;
    // The top's work, and its heaviest path's (the work of the columns from
    // one up to the root, by column taken).
    int64_t topWeight = 0, critical = 0;
    std::vector<int64_t> path(cut > 0 ? n : 0, 0);
    const auto estimate = [&] {
        const int64_t heaviest = candidates.empty() ? 0 : candidates.top().first;
        // The first top is estimated as done on one thread, one above it as
        // to be cut again: no less than its heaviest path.
        const int64_t top = cut == 0 ? topWeight : std::max(critical, topWeight / NominalWorkers);
        return top + std::max(heaviest, (total - topWeight) / NominalWorkers);
    };
    // Above the first level, a cut is to gain enough against the top as it
    // is, on one thread.
    int64_t least = cut == 0 ? estimate() : total - std::max(CutTopFrom, total / 8);
    while (!candidates.empty() && candidates.top().first > total / FinestPart) {
        const auto root = static_cast<size_t>(candidates.top().second);
        const auto first = static_cast<size_t>(tree.ChildStarts[root]),
                   end = static_cast<size_t>(tree.ChildStarts[root + 1]);
        if (std::none_of(tree.Children.begin() + static_cast<ptrdiff_t>(first),
                         tree.Children.begin() + static_cast<ptrdiff_t>(end),
                         [&](int32_t c) { return level[static_cast<size_t>(c)] == cut; }))
            break; // a single column: nothing to cut
        candidates.pop();
        taken.push_back(static_cast<int32_t>(root));
        topWeight += tree.Own[root];
        if (cut > 0) {
            const int32_t parent = tree.Parent[root];
            path[root] =
                tree.Own[root] +
                (parent >= 0 && level[static_cast<size_t>(parent)] == cut ? path[static_cast<size_t>(parent)] : 0);
            critical = std::max(critical, path[root]);
        }
        for (size_t c = first; c < end; ++c)
            if (const auto child = static_cast<size_t>(tree.Children[c]); level[child] == cut)
                candidates.emplace(weight[child], tree.Children[c]);
        if (const int64_t t = estimate(); t < least)
            least = t, best = taken.size();
    }
    std::vector<char> top(n, 0);
    for (size_t c = 0; c < best; ++c)
        top[static_cast<size_t>(taken[c])] = 1;
    return top;
}

// Each column's level: the factor cut into subtrees (level 0) and a top,
// the top cut so again while it is heavy and a cut gains, each new top one
// level higher; the last top's columns are of the level above the last
// subtrees'.
std::vector<int32_t> TFactorSolve::CutLevels(const TTree& tree)
{
    const size_t n = tree.Parent.size();
    std::vector<int32_t> level(n, 0);
    std::vector<int64_t> weight = tree.Weight;
    int64_t total = tree.Total;
    for (int32_t cut = 0; cut < MostLevels && (cut == 0 || total >= CutTopFrom); ++cut) {
        const std::vector<char> top = CutTop(tree, weight, level, cut, total);
        if (cut > 0 && std::find(top.begin(), top.end(), 1) == top.end())
            break; // the top stays as it is
        // The new top's weights, its own columns' work alone (the children
        // come before their parents).
        total = 0;
        for (size_t j = 0; j < n; ++j)
            if (top[j]) {
                level[j] = cut + 1;
                weight[j] = tree.Own[j];
                total += tree.Own[j];
            }
        for (size_t j = 0; j < n; ++j)
            if (top[j] && tree.Parent[j] >= 0)
                weight[static_cast<size_t>(tree.Parent[j])] += weight[j];
    }
    return level;
}

// The subtrees of each level (the columns of the level whose parent is of
// a higher one or none) and each column's block (the subtrees' by level,
// then the last top), from the root down: FBlockStarts, FLevelStarts and
// FBlockWeights; the working index of each column.
std::vector<int32_t> TFactorSolve::AssignBlocks(const TTree& tree, const std::vector<int32_t>& level)
{
    const std::vector<int32_t>& parent = tree.Parent;
    const size_t n = parent.size();
    // A first cut that leaves no top leaves one level all the same.
    const int32_t levels = n == 0 ? 1 : std::max(*std::max_element(level.begin(), level.end()), 1);
    const auto isRoot = [&](size_t j) { return parent[j] < 0 || level[static_cast<size_t>(parent[j])] != level[j]; };
    std::vector<int32_t> block(n, -1);
    int32_t blocks = 0;
    FLevelStarts.assign(1, 0);
    for (int32_t at = 0; at < levels; ++at) {
        for (size_t j = 0; j < n; ++j)
            if (level[j] == at && isRoot(j))
                block[j] = blocks++;
        FLevelStarts.push_back(blocks);
    }
    for (size_t j = n; j-- > 0;)
        if (level[j] == levels)
            block[j] = blocks; // the last top
        else if (!isRoot(j))
            block[j] = block[static_cast<size_t>(parent[j])];
    FBlockStarts.assign(static_cast<size_t>(blocks) + 2, 0);
    FBlockWeights.assign(static_cast<size_t>(blocks), 0);
    for (size_t j = 0; j < n; ++j) {
        ++FBlockStarts[static_cast<size_t>(block[j]) + 1];
        if (block[j] < blocks)
            FBlockWeights[static_cast<size_t>(block[j])] += tree.Own[j];
    }
    std::partial_sum(FBlockStarts.begin(), FBlockStarts.end(), FBlockStarts.begin());
    std::vector<int32_t> order(n);
    std::vector<int32_t> next(FBlockStarts.begin(), FBlockStarts.end() - 1);
    for (size_t j = 0; j < n; ++j)
        order[j] = next[static_cast<size_t>(block[j])]++;
    FBlockStarts.pop_back(); // the last is the last top's start
    FGatherStart = FBlockStarts[static_cast<size_t>(FLevelStarts.size() > 2 ? FLevelStarts[1] : blocks)];
    return order;
}

// L's columns in the working order as runs, each column's runs in its own
// block first; where b and x go; the count of the entries that the rows
// above the first level gather from the levels below, by row.
void TFactorSolve::LayOutColumns(const TColumns& l, std::span<const int32_t> p, const std::vector<int32_t>& order)
{
    const size_t n = order.size();
    // The end of each column's block (a block's columns keep to it, those
    // of the levels above follow it).
    std::vector<int32_t> blockEnd(n, static_cast<int32_t>(n));
    for (size_t block = 0; block + 1 < FBlockStarts.size(); ++block)
        std::fill(blockEnd.begin() + FBlockStarts[block], blockEnd.begin() + FBlockStarts[block + 1],
                  FBlockStarts[block + 1]);
    std::vector<int32_t> inverse(n);
    for (size_t i = 0; i < n; ++i)
        inverse[p.empty() ? i : static_cast<size_t>(p[i])] = static_cast<int32_t>(i);
    FFrom.resize(n);
    FColumn.resize(n);
    for (size_t j = 0; j < n; ++j) {
        const auto k = static_cast<size_t>(order[j]);
        FColumn[k] = static_cast<int32_t>(j);
        FFrom[k] = inverse[j];
    }
    FD.assign(n, 0.0);

    FRunStarts.assign(n + 1, 0);
    FRunSplits.assign(n, 0);
    FRuns.clear();
    FTopStarts.assign(n - static_cast<size_t>(FGatherStart) + 1, 0);
    for (size_t k = 0; k < n; ++k) {
        const auto j = static_cast<size_t>(FColumn[k]);
        const size_t first = l.FirstBelow(j), end = l.End(j);
        FRunStarts[k] = static_cast<int32_t>(FRuns.size());
        for (const bool above : {false, true}) {
            const size_t part = FRuns.size();
            for (size_t e = first; e < end; ++e) {
                const int32_t row = order[static_cast<size_t>(l.Row(j, e))];
                if ((row >= blockEnd[k]) != above)
                    continue;
                const auto entry = static_cast<int32_t>(e);
                if (FRuns.size() > part && FRuns.back().Row + FRuns.back().Count == row &&
                    FRuns.back().Entry + FRuns.back().Count == entry)
                    ++FRuns.back().Count;
                else
                    FRuns.push_back({row, entry, 1});
                if (above)
                    ++FTopStarts[static_cast<size_t>(row - FGatherStart) + 1];
            }
            if (!above)
                FRunSplits[k] = static_cast<int32_t>(FRuns.size());
        }
    }
    FRunStarts[n] = static_cast<int32_t>(FRuns.size());
    FRuns.shrink_to_fit();
}

// The groups of consecutive columns of each block that share their runs
// past the group, up to GroupMost columns each, taken in turn from each
// block's first column.
void TFactorSolve::GroupColumns()
{
    const size_t n = FFrom.size();
    FGroupMarks.assign(n, 0);
    FShifts.assign(n, 0);
    for (size_t block = 0; block < FBlockStarts.size(); ++block) {
        const auto begin = static_cast<size_t>(FBlockStarts[block]);
        const size_t end = block + 1 < FBlockStarts.size() ? static_cast<size_t>(FBlockStarts[block + 1]) : n;
        for (size_t k = begin; k < end;) {
            size_t count = 1;
            while (count < GroupMost && k + count < end && SharesRuns(k, count + 1))
                ++count;
            if (count > 1) {
                SharesRuns(k, count); // the shifts of this count
                FGroupMarks[k] = static_cast<int8_t>(count);
                FGroupMarks[k + count - 1] = static_cast<int8_t>(-static_cast<int32_t>(count));
            }
            k += count;
        }
    }
}

// Whether the count columns from first on make a group: each column c's
// first run holds the rows c + 1 to the group's last (its own part of the
// group's triangle), and past them its runs are the first column's, row
// for row, in the same part (of its block or above it), each value index
// shifted by one constant, kept in FShifts[c] where they do.
bool TFactorSolve::SharesRuns(size_t first, size_t count)
{
    const size_t last = first + count - 1;
    // The runs of column c past the group: from FRuns[start] on, the first
    // of them trimmed of trim rows (the rest of the group's triangle).
    struct TShared
    {
        size_t Start, Trim, End, Split;
        TRun At(const std::vector<TRun>& runs, size_t i) const
        {
            TRun run = runs[Start + i];
            if (i == 0)
                run = {run.Row + static_cast<int32_t>(Trim), run.Entry + static_cast<int32_t>(Trim),
                       run.Count - static_cast<int32_t>(Trim)};
            return run;
        }
    };
    std::array<TShared, GroupMost> shared{};
    for (size_t c = first; c <= last; ++c) {
        TShared& s = shared[c - first];
        s = {static_cast<size_t>(FRunStarts[c]), 0, static_cast<size_t>(FRunStarts[c + 1]),
             static_cast<size_t>(FRunSplits[c])};
        if (const auto below = static_cast<int32_t>(last - c); below > 0) {
            if (s.Start == s.Split || FRuns[s.Start].Row != static_cast<int32_t>(c) + 1 || FRuns[s.Start].Count < below)
                return false;
            if (FRuns[s.Start].Count == below)
                ++s.Start;
            else
                s.Trim = static_cast<size_t>(below);
        }
    }
    const TShared& lead = shared[0];
    for (size_t c = first + 1; c <= last; ++c) {
        const TShared& s = shared[c - first];
        if (s.End - s.Start != lead.End - lead.Start || s.Split - s.Start != lead.Split - lead.Start)
            return false;
        for (size_t i = 0; i < s.End - s.Start; ++i) {
            const TRun a = lead.At(FRuns, i), b = s.At(FRuns, i);
            if (a.Row != b.Row || a.Count != b.Count ||
                b.Entry - a.Entry != s.At(FRuns, 0).Entry - lead.At(FRuns, 0).Entry)
                return false;
        }
    }
    for (size_t c = first; c <= last; ++c) {
        const TShared& s = shared[c - first];
        FShifts[c] = s.End > s.Start ? s.At(FRuns, 0).Entry - lead.At(FRuns, 0).Entry : 0;
    }
    return true;
}

// The entries that the rows above the first level gather, by row.
void TFactorSolve::GatherTopRows()
{
    std::partial_sum(FTopStarts.begin(), FTopStarts.end(), FTopStarts.begin());
    const auto topEntries = static_cast<size_t>(FTopStarts.back());
    ReserveHuge(FTopValues, topEntries);
    FTopValues.assign(topEntries, 0.0);
    std::vector<int32_t> columns(topEntries);
    EachTopEntry([&](size_t at, int32_t k, int32_t) { columns[at] = k; });
    const size_t rows = FTopStarts.size() - 1;
    FTopRunStarts.assign(rows + 1, 0);
    FTopRuns.clear();
    for (size_t t = 0; t < rows; ++t) {
        FTopRunStarts[t] = static_cast<int32_t>(FTopRuns.size());
        for (auto e = static_cast<size_t>(FTopStarts[t]); e < static_cast<size_t>(FTopStarts[t + 1]); ++e)
            if (static_cast<int32_t>(e) > FTopStarts[t] && FTopRuns.back().Column + FTopRuns.back().Count == columns[e])
                ++FTopRuns.back().Count;
            else
                FTopRuns.push_back({columns[e], 1});
    }
    FTopRunStarts[rows] = static_cast<int32_t>(FTopRuns.size());
    FTopRuns.shrink_to_fit();
}

// Each entry of a subtree's column in a row of a level above it: where it
// goes among the gathered entries, its column, its value in the factor's;
// the entries of each row in the order of their columns.
template <typename TEntry> void TFactorSolve::EachTopEntry(const TEntry& entry)
{
    const auto topStart = static_cast<int32_t>(FBlockStarts.back());
    FTopNext.assign(FTopStarts.begin(), FTopStarts.end() - 1);
    for (int32_t k = 0; k < topStart; ++k)
        for (auto r = static_cast<size_t>(FRunSplits[static_cast<size_t>(k)]);
             r < static_cast<size_t>(FRunStarts[static_cast<size_t>(k) + 1]); ++r)
            for (int32_t t = 0; t < FRuns[r].Count; ++t)
                entry(static_cast<size_t>(FTopNext[static_cast<size_t>(FRuns[r].Row + t - FGatherStart)]++), k,
                      FRuns[r].Entry + t);
}

// The items of the parallel steps: the blocks of each level, the heaviest
// first; the rows of each level above the first in chunks of about equal
// entries.
void TFactorSolve::Schedule()
{
    const size_t n = FFrom.size();
    const auto topStart = static_cast<size_t>(FBlockStarts.back());
    FTopWeight = static_cast<int64_t>(n - topStart);
    for (auto r = static_cast<size_t>(FRunStarts[topStart]); r < FRuns.size(); ++r)
        FTopWeight += FRuns[r].Count;
    FY.assign(n, 0.0);

    FBlockOrder.resize(FBlockWeights.size());
    std::iota(FBlockOrder.begin(), FBlockOrder.end(), 0);
    for (size_t level = 0; level + 1 < FLevelStarts.size(); ++level)
        std::stable_sort(FBlockOrder.begin() + FLevelStarts[level], FBlockOrder.begin() + FLevelStarts[level + 1],
                         [&](int32_t a, int32_t b) {
                             return FBlockWeights[static_cast<size_t>(a)] > FBlockWeights[static_cast<size_t>(b)];
                         });
    // The rows of level l (the last top's as the last level) from
    // FBlockStarts[FLevelStarts[l]] on, from FGatherStart (level 1) to the
    // end.
    FTopChunks.assign(1, 0);
    FChunkStarts.clear();
    for (size_t level = 1; level < FLevelStarts.size(); ++level) {
        FChunkStarts.push_back(static_cast<int32_t>(FTopChunks.size()) - 1);
        const auto begin = static_cast<size_t>(FTopChunks.back());
        const size_t end = (level + 1 < FLevelStarts.size()
                                ? static_cast<size_t>(FBlockStarts[static_cast<size_t>(FLevelStarts[level + 1])])
                                : n) -
                           static_cast<size_t>(FGatherStart);
        const int64_t chunk = std::max<int64_t>((FTopStarts[end] - FTopStarts[begin]) / TopChunks, 1);
        for (size_t t = begin; t < end; ++t)
            if (FTopStarts[t + 1] - FTopStarts[static_cast<size_t>(FTopChunks.back())] >= chunk || t + 1 == end)
                FTopChunks.push_back(static_cast<int32_t>(t + 1));
    }
    FChunkStarts.push_back(static_cast<int32_t>(FTopChunks.size()) - 1);
}

double TFactorSolve::TopShare() const
{
    return FWeight > 0 ? static_cast<double>(FTopWeight) / static_cast<double>(FWeight) : 0;
}

void TFactorSolve::Solve(std::span<const double> b, std::span<double> x, TWorkTeam& team)
{
    const auto each = [&](size_t items, const auto& item) {
        if (FWeight < ParallelFrom)
            for (size_t i = 0; i < items; ++i)
                item(i);
        else
            team.Run(items, item);
    };
    // Level by level: the rows of a level above the first gather (their
    // columns' b less what the levels below send), then its blocks are
    // eliminated; the last top's rows gather last.
    const size_t levels = FLevelStarts.size() - 1;
    const auto blocksOf = [&](size_t level, const auto& item) {
        const auto first = static_cast<size_t>(FLevelStarts[level]);
        each(static_cast<size_t>(FLevelStarts[level + 1]) - first,
             [&](size_t i) { item(static_cast<size_t>(FBlockOrder[first + i])); });
    };
    for (size_t level = 0; level <= levels; ++level) {
        if (level > 0) {
            const auto first = static_cast<size_t>(FChunkStarts[level - 1]);
            each(static_cast<size_t>(FChunkStarts[level]) - first, [&](size_t i) { GatherTop(first + i, b); });
        }
        if (level < levels)
            blocksOf(level, [&](size_t block) { Forward(block, b, level == 0); });
    }
    SolveTop(x);
    for (size_t level = levels; level-- > 0;)
        blocksOf(level, [&](size_t block) { Backward(block, x); });
}

// A block's columns send to the rows of the block as they are eliminated;
// its y taken from b (fromB: the first level) or as its rows gathered it.
void TFactorSolve::Forward(size_t block, std::span<const double> b, bool fromB)
{
    const auto begin = static_cast<size_t>(FBlockStarts[block]), end = static_cast<size_t>(FBlockStarts[block + 1]);
    double* y = FY.data();
    if (fromB)
        for (size_t k = begin; k < end; ++k)
            y[k] = b[static_cast<size_t>(FFrom[k])];
    if (FSingleValues.empty())
        ForwardColumns(begin, end, FValues.data(), y);
    else
        ForwardColumns(begin, end, FSingleValues.data(), y);
}

void TFactorSolve::GatherTop(size_t chunk, std::span<const double> b)
{
    const auto gatherStart = static_cast<size_t>(FGatherStart);
    double* y = FY.data();
    for (auto t = static_cast<size_t>(FTopChunks[chunk]); t < static_cast<size_t>(FTopChunks[chunk + 1]); ++t) {
        double s = b[static_cast<size_t>(FFrom[gatherStart + t])];
        const double* values = FTopValues.data() + FTopStarts[t];
        for (auto r = static_cast<size_t>(FTopRunStarts[t]); r < static_cast<size_t>(FTopRunStarts[t + 1]); ++r) {
            const auto count = static_cast<size_t>(FTopRuns[r].Count);
            s -= Dot(values, y + FTopRuns[r].Column, count);
            values += count;
        }
        y[gatherStart + t] = s;
    }
}

void TFactorSolve::SolveTop(std::span<double> x)
{
    const auto topStart = static_cast<size_t>(FBlockStarts.back()), n = FFrom.size();
    double* y = FY.data();
    if (FSingleValues.empty()) {
        ForwardColumns(topStart, n, FValues.data(), y);
        BackwardColumns(topStart, n, FValues.data(), y, x);
    } else {
        ForwardColumns(topStart, n, FSingleValues.data(), y);
        BackwardColumns(topStart, n, FSingleValues.data(), y, x);
    }
}

void TFactorSolve::Backward(size_t block, std::span<double> x)
{
    const auto begin = static_cast<size_t>(FBlockStarts[block]), end = static_cast<size_t>(FBlockStarts[block + 1]);
    if (FSingleValues.empty())
        BackwardColumns(begin, end, FValues.data(), FY.data(), x);
    else
        BackwardColumns(begin, end, FSingleValues.data(), FY.data(), x);
}

// The columns from begin to end (of one block) send to their rows within
// the block, a group's together.
template <typename T> void TFactorSolve::ForwardColumns(size_t begin, size_t end, const T* values, double* y) const
{
    for (size_t k = begin; k < end;) {
        const int8_t mark = FGroupMarks[k];
        const size_t count = mark > 1 ? static_cast<size_t>(mark) : 1;
        if (count > 1)
            WithCount(count, [&](auto c) { SendGroup<T, decltype(c)::value>(k, values, y); });
        else
            SendRuns(k, static_cast<size_t>(FRunSplits[k]), values, y);
        k += count;
    }
}

// The columns from end back to begin (of one block, or the last top) take
// what their rows give back, a group's together.
template <typename T>
void TFactorSolve::BackwardColumns(size_t begin, size_t end, const T* values, double* y, std::span<double> x) const
{
    for (size_t k = end; k > begin;) {
        const int8_t mark = FGroupMarks[k - 1];
        const size_t count = mark < 0 ? static_cast<size_t>(-mark) : 1;
        k -= count;
        if (count > 1)
            WithCount(count, [&](auto c) { GatherGroup<T, decltype(c)::value>(k, values, y, x); });
        else {
            const double s = y[k] / FD[k] - GatheredRuns(k, values, y);
            y[k] = s;
            x[static_cast<size_t>(FFrom[k])] = s;
        }
    }
}

// A group's columns from first on send to their rows within the block:
// each to the group's rows below it in turn, then all of them at once to
// the rows they share.
template <typename T, size_t Count> void TFactorSolve::SendGroup(size_t first, const T* values, double* y) const
{
    const TRun* const runs = FRuns.data();
    const size_t last = first + Count - 1;
    for (size_t c = first; c < last; ++c)
        Scatter(y + c + 1, values + runs[FRunStarts[c]].Entry, last - c, y[c]);
    const int32_t* const shifts = FShifts.data() + first;
    double f[Count];
    for (size_t c = 0; c < Count; ++c)
        f[c] = y[first + c];
    const auto send = [&](int32_t row, int32_t entry, int32_t count) {
        const T* at[Count];
        for (size_t c = 0; c < Count; ++c)
            at[c] = values + (entry + shifts[c]);
        ScatterGroup<Count>(y + row, at, static_cast<size_t>(count), f);
    };
    auto r = static_cast<size_t>(FRunStarts[first]);
    const auto split = static_cast<size_t>(FRunSplits[first]);
    constexpr auto below = static_cast<int32_t>(Count) - 1; // the first run's rows within the group
    if (const TRun& run = runs[r]; run.Count > below)
        send(run.Row + below, run.Entry + below, run.Count - below);
    for (++r; r < split; ++r)
        send(runs[r].Row, runs[r].Entry, runs[r].Count);
}

// A group's columns from first on take what their rows give back: the
// sums over the rows they share in one pass, then, from the last column
// back, each its sum over the group's rows below it (known by then).
template <typename T, size_t Count>
void TFactorSolve::GatherGroup(size_t first, const T* values, double* y, std::span<double> x) const
{
    const TRun* const runs = FRuns.data();
    const size_t last = first + Count - 1;
    const int32_t* const shifts = FShifts.data() + first;
    TGroupSums<Count> sums;
    const auto add = [&](int32_t row, int32_t entry, int32_t count) {
        const T* at[Count];
        for (size_t c = 0; c < Count; ++c)
            at[c] = values + (entry + shifts[c]);
        sums.Add(at, y + row, static_cast<size_t>(count));
    };
    auto r = static_cast<size_t>(FRunStarts[first]);
    const auto end = static_cast<size_t>(FRunStarts[first + 1]);
    constexpr auto below = static_cast<int32_t>(Count) - 1; // the first run's rows within the group
    if (const TRun& run = runs[r]; run.Count > below)
        add(run.Row + below, run.Entry + below, run.Count - below);
    for (++r; r < end; ++r)
        add(runs[r].Row, runs[r].Entry, runs[r].Count);
    for (size_t c = last + 1; c-- > first;) {
        double sum = sums.Sum(c - first);
        if (c < last)
            sum += Dot(values + runs[FRunStarts[c]].Entry, y + c + 1, last - c);
        const double s = y[c] / FD[c] - sum;
        y[c] = s;
        x[static_cast<size_t>(FFrom[c])] = s;
    }
}

// Column k's runs up to run end send y[k] to their rows.
template <typename T> void TFactorSolve::SendRuns(size_t k, size_t end, const T* values, double* y) const
{
    // Read once: the stores to y may alias anything.
    const double yk = y[k];
    const TRun* const runs = FRuns.data();
    for (auto r = static_cast<size_t>(FRunStarts[k]); r < end; ++r)
        Scatter(y + runs[r].Row, values + runs[r].Entry, static_cast<size_t>(runs[r].Count), yk);
}

// What column k's rows give back: the sum of its entries times their y.
template <typename T> double TFactorSolve::GatheredRuns(size_t k, const T* values, const double* y) const
{
    double sum = 0;
    for (auto r = static_cast<size_t>(FRunStarts[k]); r < static_cast<size_t>(FRunStarts[k + 1]); ++r) {
        const TRun& run = FRuns[r];
        sum += Dot(values + run.Entry, y + run.Row, static_cast<size_t>(run.Count));
    }
    return sum;
}

} // namespace TaluvoCalc
