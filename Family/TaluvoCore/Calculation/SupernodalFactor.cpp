#include "Family/TaluvoCore/Calculation/SupernodalFactor.h"
#include "Family/TaluvoCore/Calculation/WorkTeam.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <numeric>
#include <queue>

// The BLAS and LAPACK of the system (OpenBLAS), by their Fortran names.
extern "C" {
void dgemm_(const char* transA, const char* transB, const int* m, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc);
void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha, const double* a,
            const int* lda, const double* beta, double* c, const int* ldc);
void dtrsm_(const char* side, const char* uplo, const char* transA, const char* diag, const int* m, const int* n,
            const double* alpha, const double* a, const int* lda, double* b, const int* ldb);
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);
}

namespace TaluvoCalc {

void SetBlasThreads(int threads)
{
    using TSetThreads = void (*)(int);
    static const auto setBlas = reinterpret_cast<TSetThreads>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"));
    if (setBlas)
        setBlas(threads);
}

namespace {

// A supernode is split where its work (multiply-adds: its updates from
// below and its own factorisation) comes to this many products of two
// tiles (a block's size cubed) and it has more than one block of rows:
// below, its tasks would cost more than they save.
constexpr double SplitTiles = 1;
// A factorisation of less work than this (multiply-adds) runs on the
// calling thread alone: the team would cost more than it saves.
constexpr double TeamWork = 2e6;
// Subtrees of at most this part of the whole work (and no supernode split)
// are one task each.
constexpr double SubtreePart = 1.0 / 512;

// C (m x n, leading dimension ldc) = A B^T for A m x k and B n x k, or,
// with beta 1 and alpha -1, C -= A B^T.
void Gemm(int m, int n, int k, double alpha, const double* a, int lda, const double* b, int ldb, double beta, double* c,
          int ldc)
{
    if (m <= 0 || n <= 0 || k <= 0)
        return;
    dgemm_("N", "T", &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c, &ldc);
}

// The lower triangle of C (n x n) = alpha A A^T + beta C, A n x k.
void Syrk(int n, int k, double alpha, const double* a, int lda, double beta, double* c, int ldc)
{
    if (n <= 0 || k <= 0)
        return;
    dsyrk_("L", "N", &n, &k, &alpha, a, &lda, &beta, c, &ldc);
}

// B (m x n) = B L^-T, L n x n lower triangular.
void Trsm(int m, int n, const double* l, int ldl, double* b, int ldb)
{
    if (m <= 0 || n <= 0)
        return;
    const double one = 1;
    dtrsm_("R", "L", "T", "N", &m, &n, &one, l, &ldl, b, &ldb);
}

// The BLAS (OpenBLAS) takes a buffer from a pool under a lock for each
// call but the smallest products: where the team's threads make many small
// calls at once they wait on that lock longer than they compute. Small
// diagonal blocks are factorised here instead, and a small update's square
// on the diagonal is taken by the product in full, its upper half passed
// over (the product of at most this many multiply-adds needs no buffer).
constexpr int OwnPotrfUpTo = 32;
constexpr double SmallProduct = 64.0 * 64 * 64;

// The lower triangle of A (n x n) factorised in place; false if A is not
// positive definite.
bool Potrf(int n, double* a, int lda)
{
    if (n <= 0)
        return true;
    if (n <= OwnPotrfUpTo) {
        // Column by column: its pivot, its column below divided by it, and
        // the columns to its right updated from it.
        for (int j = 0; j < n; ++j) {
            double* const cj = a + static_cast<ptrdiff_t>(j) * lda;
            if (!(cj[j] > 0))
                return false; // not positive, or not a number
            const double pivot = std::sqrt(cj[j]);
            cj[j] = pivot;
            for (int r = j + 1; r < n; ++r)
                cj[r] /= pivot;
            for (int c = j + 1; c < n; ++c) {
                double* const cc = a + static_cast<ptrdiff_t>(c) * lda;
                const double f = cj[c];
                for (int r = c; r < n; ++r)
                    cc[r] -= cj[r] * f;
            }
        }
        return true;
    }
    int info = 0;
    dpotrf_("L", &n, a, &lda, &info);
    return info == 0;
}

// The scratch of a thread's updates: the product, and where its rows go.
struct TScratch
{
    std::vector<double> Product;
    std::vector<int32_t> Rows;
};

TScratch& Scratch()
{
    thread_local TScratch scratch;
    return scratch;
}

} // namespace

int32_t TSupernodalFactor::Panels(int32_t s) const { return (Columns(s) + FBlockSize - 1) / FBlockSize; }

int32_t TSupernodalFactor::Blocks(int32_t s) const
{
    return Panels(s) + (RowCount(s) - Columns(s) + FBlockSize - 1) / FBlockSize;
}

int32_t TSupernodalFactor::BlockStart(int32_t s, int32_t block) const
{
    const int32_t panels = Panels(s), columns = Columns(s);
    if (block >= Blocks(s))
        return RowCount(s);
    return block < panels ? block * FBlockSize : columns + (block - panels) * FBlockSize;
}

size_t TSupernodalFactor::SplitTaskCount() const
{
    return static_cast<size_t>(
        std::count_if(FTasks.begin(), FTasks.end(), [](const TTask& t) { return t.Kind != TKind::Subtree; }));
}

bool TSupernodalFactor::Analyse(const TSupernodes& l, std::span<const int32_t> aStarts, std::span<const int32_t> aRows,
                                std::span<const int32_t> perm, int32_t blockSize)
{
    FAnalysed = false;
    FBlockSize = std::max(blockSize, 1);
    const double SplitWork = SplitTiles * FBlockSize * FBlockSize * FBlockSize;
    FL = l;
    FTasks.clear();
    if (l.Super.empty() || l.RowStarts.size() != l.Super.size() || l.ValueStarts.size() != l.Super.size())
        return false;
    const auto nsuper = static_cast<int32_t>(l.Super.size() - 1);
    const int32_t n = l.Super[static_cast<size_t>(nsuper)];
    if (n < 0 || perm.size() != static_cast<size_t>(n) || aStarts.size() != static_cast<size_t>(n) + 1 ||
        l.Super[0] != 0)
        return false;
    // Each supernode's rows: its own columns first, then ascending below
    // them; its values a dense block of them.
    FColumnSuper.assign(static_cast<size_t>(n), -1);
    for (int32_t s = 0; s < nsuper; ++s) {
        const int32_t first = l.Super[s], columns = Columns(s), rows = RowCount(s);
        if (columns <= 0 || rows < columns || l.ValueStarts[s + 1] - l.ValueStarts[s] < int64_t{rows} * columns)
            return false;
        const int32_t* r = l.Rows.data() + l.RowStarts[s];
        for (int32_t k = 0; k < rows; ++k)
            if ((k < columns && r[k] != first + k) || (k > 0 && r[k] <= r[k - 1]) || r[k] >= n)
                return false;
        std::fill_n(FColumnSuper.begin() + first, columns, s);
    }
    // The supernodes below each that update it: those whose rows reach its
    // columns (all in its subtree), in ascending order.
    std::vector<int32_t> parent(static_cast<size_t>(nsuper), -1);
    FDescendantStarts.assign(static_cast<size_t>(nsuper) + 1, 0);
    const auto eachDescendant = [&](const auto& visit) {
        for (int32_t d = 0; d < nsuper; ++d) {
            const int32_t* r = l.Rows.data() + l.RowStarts[d];
            const int32_t rows = RowCount(d);
            for (int32_t k = Columns(d); k < rows;) {
                const int32_t s = FColumnSuper[static_cast<size_t>(r[k])];
                int32_t end = k;
                while (end < rows && r[end] < l.Super[s + 1])
                    ++end;
                visit(s, TDescendant{d, k, end});
                k = end;
            }
        }
    };
    eachDescendant([&](int32_t s, const TDescendant& d) {
        ++FDescendantStarts[static_cast<size_t>(s) + 1];
        if (parent[static_cast<size_t>(d.Super)] < 0)
            parent[static_cast<size_t>(d.Super)] = s;
    });
    for (int32_t s = 0; s < nsuper; ++s)
        FDescendantStarts[static_cast<size_t>(s) + 1] += FDescendantStarts[static_cast<size_t>(s)];
    FDescendants.resize(static_cast<size_t>(FDescendantStarts.back()));
    {
        std::vector<int32_t> fill(FDescendantStarts.begin(), FDescendantStarts.end() - 1);
        eachDescendant([&](int32_t s, const TDescendant& d) {
            FDescendants[static_cast<size_t>(fill[static_cast<size_t>(s)]++)] = d;
        });
    }
    // The elimination tree's parent of a supernode is the first supernode
    // its rows reach below its columns: after it in the order; its rows
    // below the parent's columns are among the parent's rows (and so on up
    // the tree: an update always finds its rows).
    for (int32_t s = 0; s < nsuper; ++s) {
        const int32_t p = parent[static_cast<size_t>(s)];
        if (p < 0)
            continue;
        if (p <= s)
            return false;
        const int32_t *r = l.Rows.data() + l.RowStarts[s], *end = r + RowCount(s);
        const int32_t *pr = l.Rows.data() + l.RowStarts[p], *pEnd = pr + RowCount(p);
        for (r = std::lower_bound(r, end, l.Super[p + 1]); r != end; ++r) {
            pr = std::lower_bound(pr, pEnd, *r);
            if (pr == pEnd || *pr != *r)
                return false;
        }
    }
    // A's lower triangle, each entry at its place in L.
    std::vector<int32_t> position(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
        if (perm[static_cast<size_t>(k)] < 0 || perm[static_cast<size_t>(k)] >= n)
            return false;
        position[static_cast<size_t>(perm[static_cast<size_t>(k)])] = k;
    }
    const auto place = [&](int32_t row, int32_t column) -> int32_t {
        const int32_t s = FColumnSuper[static_cast<size_t>(column)];
        const int32_t base = l.ValueStarts[s] + (column - l.Super[s]) * RowCount(s);
        if (row < l.Super[s + 1])
            return base + row - l.Super[s]; // among its own columns
        const int32_t* r = l.Rows.data() + l.RowStarts[s];
        const int32_t* at = std::lower_bound(r + Columns(s), r + RowCount(s), row);
        if (at == r + RowCount(s) || *at != row)
            return -1;
        return base + static_cast<int32_t>(at - r);
    };
    if (aStarts[0] != 0 || aRows.size() < static_cast<size_t>(aStarts[static_cast<size_t>(n)]))
        return false;
    for (int32_t j = 0; j < n; ++j)
        if (aStarts[static_cast<size_t>(j) + 1] < aStarts[static_cast<size_t>(j)])
            return false;
    for (int32_t e = 0; e < aStarts[static_cast<size_t>(n)]; ++e)
        if (aRows[static_cast<size_t>(e)] < 0 || aRows[static_cast<size_t>(e)] >= n)
            return false;
    FEntryStarts.assign(static_cast<size_t>(n) + 1, 0);
    for (int32_t j = 0; j < n; ++j)
        for (int32_t e = aStarts[static_cast<size_t>(j)]; e < aStarts[static_cast<size_t>(j) + 1]; ++e)
            if (aRows[static_cast<size_t>(e)] >= j) {
                const int32_t pi = position[static_cast<size_t>(aRows[static_cast<size_t>(e)])];
                const int32_t pj = position[static_cast<size_t>(j)];
                ++FEntryStarts[static_cast<size_t>(std::min(pi, pj)) + 1];
            }
    for (int32_t k = 0; k < n; ++k)
        FEntryStarts[static_cast<size_t>(k) + 1] += FEntryStarts[static_cast<size_t>(k)];
    FEntryFrom.resize(static_cast<size_t>(FEntryStarts.back()));
    FEntryTo.resize(FEntryFrom.size());
    {
        std::vector<int32_t> fill(FEntryStarts.begin(), FEntryStarts.end() - 1);
        for (int32_t j = 0; j < n; ++j)
            for (int32_t e = aStarts[static_cast<size_t>(j)]; e < aStarts[static_cast<size_t>(j) + 1]; ++e)
                if (aRows[static_cast<size_t>(e)] >= j) {
                    const int32_t pi = position[static_cast<size_t>(aRows[static_cast<size_t>(e)])];
                    const int32_t pj = position[static_cast<size_t>(j)];
                    const int32_t to = place(std::max(pi, pj), std::min(pi, pj));
                    if (to < 0)
                        return false; // the structure does not hold A's pattern
                    const auto at = static_cast<size_t>(fill[static_cast<size_t>(std::min(pi, pj))]++);
                    FEntryFrom[at] = e;
                    FEntryTo[at] = to;
                }
        std::vector<std::pair<int32_t, int32_t>> column;
        for (int32_t k = 0; k < n; ++k) {
            const auto begin = static_cast<size_t>(FEntryStarts[static_cast<size_t>(k)]);
            const auto end = static_cast<size_t>(FEntryStarts[static_cast<size_t>(k) + 1]);
            column.clear();
            for (size_t e = begin; e < end; ++e)
                column.emplace_back(FEntryTo[e], FEntryFrom[e]);
            std::sort(column.begin(), column.end());
            for (size_t e = begin; e < end; ++e)
                FEntryTo[e] = column[e - begin].first, FEntryFrom[e] = column[e - begin].second;
        }
    }
    // The work of each supernode: its updates from below and its own
    // factorisation; the subtrees' (each contiguous, children first).
    std::vector<double> work(static_cast<size_t>(nsuper), 0), subtree(static_cast<size_t>(nsuper), 0);
    std::vector<int32_t> first(static_cast<size_t>(nsuper));
    std::iota(first.begin(), first.end(), 0);
    double total = 0;
    for (int32_t s = 0; s < nsuper; ++s) {
        const double columns = Columns(s), below = RowCount(s) - Columns(s);
        double w = columns * columns * columns / 3 + columns * columns * below;
        for (int32_t k = FDescendantStarts[static_cast<size_t>(s)]; k < FDescendantStarts[static_cast<size_t>(s) + 1];
             ++k) {
            const TDescendant& d = FDescendants[static_cast<size_t>(k)];
            w += static_cast<double>(RowCount(d.Super) - d.Begin) * (d.ColumnEnd - d.Begin) * Columns(d.Super);
        }
        work[static_cast<size_t>(s)] = w;
        subtree[static_cast<size_t>(s)] += w;
        total += w;
        const int32_t p = parent[static_cast<size_t>(s)];
        if (p >= 0) {
            subtree[static_cast<size_t>(p)] += subtree[static_cast<size_t>(s)];
            first[static_cast<size_t>(p)] = std::min(first[static_cast<size_t>(p)], first[static_cast<size_t>(s)]);
        }
    }
    FSplit.assign(static_cast<size_t>(nsuper), 0);
    std::vector<char> hasSplit(static_cast<size_t>(nsuper), 0);
    std::vector<int32_t> size(static_cast<size_t>(nsuper), 1);
    for (int32_t s = 0; s < nsuper; ++s) {
        FSplit[static_cast<size_t>(s)] = work[static_cast<size_t>(s)] >= SplitWork && Blocks(s) > 1;
        hasSplit[static_cast<size_t>(s)] |= FSplit[static_cast<size_t>(s)];
        const int32_t p = parent[static_cast<size_t>(s)];
        if (p >= 0) {
            hasSplit[static_cast<size_t>(p)] |= hasSplit[static_cast<size_t>(s)];
            size[static_cast<size_t>(p)] += size[static_cast<size_t>(s)];
        }
    }
    // The tasks, supernode by supernode (children first). A subtree small
    // enough is one task; where its root's parent is one too, that task
    // covers it.
    std::vector<int32_t> doneTask(static_cast<size_t>(nsuper), -1); // the task after which s is done
    std::vector<std::pair<int32_t, int32_t>> edges;                 // (from, to)
    std::vector<int32_t> childrenStarts(static_cast<size_t>(nsuper) + 1, 0), children;
    for (int32_t s = 0; s < nsuper; ++s)
        if (parent[static_cast<size_t>(s)] >= 0)
            ++childrenStarts[static_cast<size_t>(parent[static_cast<size_t>(s)]) + 1];
    for (int32_t s = 0; s < nsuper; ++s)
        childrenStarts[static_cast<size_t>(s) + 1] += childrenStarts[static_cast<size_t>(s)];
    children.resize(static_cast<size_t>(childrenStarts.back()));
    {
        std::vector<int32_t> fill(childrenStarts.begin(), childrenStarts.end() - 1);
        for (int32_t s = 0; s < nsuper; ++s)
            if (parent[static_cast<size_t>(s)] >= 0)
                children[static_cast<size_t>(fill[static_cast<size_t>(parent[static_cast<size_t>(s)])]++)] = s;
    }
    // A subtree is one task where it is small, holds no split supernode,
    // takes its supernodes' places from its first on (it is run in their
    // order), and so are its children's.
    const double subtreeWork = total * SubtreePart;
    std::vector<char> groupable(static_cast<size_t>(nsuper), 0);
    for (int32_t s = 0; s < nsuper; ++s) {
        bool g = !hasSplit[static_cast<size_t>(s)] && subtree[static_cast<size_t>(s)] <= subtreeWork &&
                 size[static_cast<size_t>(s)] == s - first[static_cast<size_t>(s)] + 1;
        for (int32_t c = childrenStarts[static_cast<size_t>(s)]; c < childrenStarts[static_cast<size_t>(s) + 1]; ++c)
            g = g && groupable[static_cast<size_t>(children[static_cast<size_t>(c)])];
        groupable[static_cast<size_t>(s)] = g;
    }
    const auto grouped = [&](int32_t s) { return groupable[static_cast<size_t>(s)] != 0; };
    std::vector<double> taskWork;
    const auto addTask = [&](const TTask& t, double w) {
        FTasks.push_back(t);
        taskWork.push_back(w);
        return static_cast<int32_t>(FTasks.size() - 1);
    };
    // The tasks that start s wait on its children.
    const auto waitOnChildren = [&](int32_t s, int32_t task) {
        for (int32_t c = childrenStarts[static_cast<size_t>(s)]; c < childrenStarts[static_cast<size_t>(s) + 1]; ++c)
            edges.emplace_back(doneTask[static_cast<size_t>(children[static_cast<size_t>(c)])], task);
    };
    for (int32_t s = 0; s < nsuper; ++s) {
        const int32_t p = parent[static_cast<size_t>(s)];
        if (grouped(s) && p >= 0 && grouped(p))
            continue; // its parent's task covers it
        if (grouped(s)) {
            const int32_t task =
                addTask({TKind::Subtree, s, first[static_cast<size_t>(s)], 0, 0, 0}, subtree[static_cast<size_t>(s)]);
            for (int32_t d = first[static_cast<size_t>(s)]; d <= s; ++d)
                doneTask[static_cast<size_t>(d)] = task;
            continue;
        }
        if (!FSplit[static_cast<size_t>(s)]) {
            const int32_t task = addTask({TKind::Subtree, s, s, 0, 0, 0}, work[static_cast<size_t>(s)]);
            waitOnChildren(s, task);
            doneTask[static_cast<size_t>(s)] = task;
            continue;
        }
        // Tile (b, j) at [b * panels + j], for j <= b: its update from
        // below, and its factorisation or solve.
        const int32_t blocks = Blocks(s), panels = Panels(s);
        const auto at = [&](int32_t b, int32_t j) { return static_cast<size_t>(b) * panels + static_cast<size_t>(j); };
        std::vector<int32_t> updates(static_cast<size_t>(blocks) * static_cast<size_t>(panels), -1);
        std::vector<int32_t> tiles(updates.size(), -1);
        for (int32_t b = 0; b < blocks; ++b)
            for (int32_t j = 0; j <= std::min(b, panels - 1); ++j) {
                const int32_t from = BlockStart(s, b), to = BlockStart(s, b + 1);
                const int32_t first = j * FBlockSize, last = std::min(Columns(s), first + FBlockSize);
                double w = 0;
                for (int32_t k = FDescendantStarts[static_cast<size_t>(s)];
                     k < FDescendantStarts[static_cast<size_t>(s) + 1]; ++k) {
                    const TDescendant& d = FDescendants[static_cast<size_t>(k)];
                    const TReach reach = Reach(s, d, from, to, first, last);
                    w += static_cast<double>(reach.Rows) * reach.Columns * Columns(d.Super);
                }
                updates[at(b, j)] = addTask({TKind::Update, s, b, j, 0, 0}, w);
                waitOnChildren(s, updates[at(b, j)]);
            }
        // Panel by panel: each tile's updates from the left in their order,
        // each once the two tiles it reads are done, then the tile itself.
        for (int32_t j = 0; j < panels; ++j)
            for (int32_t b = j; b < blocks; ++b) {
                const double rows = BlockStart(s, b + 1) - BlockStart(s, b);
                const double columns = std::min(Columns(s) - j * FBlockSize, FBlockSize);
                int32_t last = updates[at(b, j)];
                for (int32_t k = 0; k < j; ++k) {
                    const int32_t task = addTask({TKind::Left, s, b, j, k, 0}, rows * columns * FBlockSize);
                    edges.emplace_back(last, task);
                    edges.emplace_back(tiles[at(b, k)], task);
                    if (b != j)
                        edges.emplace_back(tiles[at(j, k)], task);
                    last = task;
                }
                tiles[at(b, j)] = addTask({TKind::Tile, s, b, j, 0, 0}, rows * columns * columns / (b == j ? 3 : 2));
                edges.emplace_back(last, tiles[at(b, j)]);
                if (b > j)
                    edges.emplace_back(tiles[at(j, j)], tiles[at(b, j)]);
            }
        const int32_t done = addTask({TKind::Done, s, 0, 0, 0, 0}, 0);
        for (int32_t b = 0; b < blocks; ++b)
            edges.emplace_back(tiles[at(b, std::min(b, panels - 1))], done);
        doneTask[static_cast<size_t>(s)] = done;
    }
    const auto tasks = FTasks.size();
    FNextStarts.assign(tasks + 1, 0);
    FWaits.assign(tasks, 0);
    for (const auto& [from, to] : edges) {
        ++FNextStarts[static_cast<size_t>(from) + 1];
        ++FWaits[static_cast<size_t>(to)];
    }
    for (size_t t = 0; t < tasks; ++t)
        FNextStarts[t + 1] += FNextStarts[t];
    FNext.resize(edges.size());
    {
        std::vector<int32_t> fill(FNextStarts.begin(), FNextStarts.end() - 1);
        for (const auto& [from, to] : edges)
            FNext[static_cast<size_t>(fill[static_cast<size_t>(from)]++)] = to;
    }
    // The priority of a task: the work on the longest path from it (the
    // tasks are in an order that runs them: each waits only on earlier ones).
    for (size_t t = tasks; t-- > 0;) {
        double next = 0;
        for (int32_t e = FNextStarts[t]; e < FNextStarts[t + 1]; ++e)
            next = std::max(next, FTasks[static_cast<size_t>(FNext[static_cast<size_t>(e)])].Priority);
        FTasks[t].Priority = taskWork[t] + next;
    }
    FTotalWork = total;
    FAnalysed = true;
    return true;
}

void TSupernodalFactor::Update(int32_t s, int32_t d, int32_t a, int32_t m, int32_t b, int32_t n, double* x) const
{
    if (m <= 0 || n <= 0)
        return;
    const int32_t ld = RowCount(d), k = Columns(d);
    const double* const ld0 = x + FL.ValueStarts[d];
    // Where d's rows go among s's.
    const int32_t* const dRows = FL.Rows.data() + FL.RowStarts[d];
    const int32_t* const sRows = FL.Rows.data() + FL.RowStarts[s];
    const int32_t sCount = RowCount(s), sFirst = FL.Super[s];
    TScratch& scratch = Scratch();
    scratch.Rows.resize(static_cast<size_t>(m));
    const int32_t* at = sRows + Columns(s);
    for (int32_t r = 0; r < m; ++r) {
        const int32_t row = dRows[a + r];
        if (row < FL.Super[s + 1]) {
            scratch.Rows[static_cast<size_t>(r)] = row - sFirst;
            continue;
        }
        at = std::lower_bound(at, sRows + sCount, row);
        scratch.Rows[static_cast<size_t>(r)] = static_cast<int32_t>(at - sRows);
    }
    // The columns before the rows in full, the rows among the columns in
    // the lower triangle, and the rows below those: where d's rows and
    // columns follow one another in s too, subtracted where they lie,
    // else through the scratch.
    const int32_t shared = std::max(0, b + n - a), before = n - shared;
    const bool small = static_cast<double>(m) * n * k <= SmallProduct;
    const bool inPlace = scratch.Rows[static_cast<size_t>(m - 1)] - scratch.Rows[0] == m - 1 &&
                         dRows[b + n - 1] - dRows[b] == n - 1 && !(small && shared > 0);
    double* const sValues = x + FL.ValueStarts[s];
    if (inPlace) {
        double* const c = sValues + static_cast<ptrdiff_t>(dRows[b] - sFirst) * sCount + scratch.Rows[0];
        Gemm(m, before, k, -1, ld0 + a, ld, ld0 + b, ld, 1, c, sCount);
        if (shared > 0) {
            double* const square = c + static_cast<ptrdiff_t>(before) * sCount;
            Syrk(shared, k, -1, ld0 + a, ld, 1, square, sCount);
            Gemm(m - shared, shared, k, -1, ld0 + a + shared, ld, ld0 + a, ld, 1, square + shared, sCount);
        }
        return;
    }
    scratch.Product.resize(static_cast<size_t>(m) * static_cast<size_t>(n));
    double* const c = scratch.Product.data();
    if (small) {
        Gemm(m, n, k, 1, ld0 + a, ld, ld0 + b, ld, 0, c, m);
    } else {
        Gemm(m, before, k, 1, ld0 + a, ld, ld0 + b, ld, 0, c, m);
    }
    if (shared > 0 && !small) {
        double* const square = c + static_cast<ptrdiff_t>(before) * m;
        Syrk(shared, k, 1, ld0 + a, ld, 0, square, m);
        Gemm(m - shared, shared, k, 1, ld0 + a + shared, ld, ld0 + a, ld, 0, square + shared, m);
    }
    for (int32_t j = 0; j < n; ++j) {
        double* const column = sValues + static_cast<ptrdiff_t>(dRows[b + j] - sFirst) * sCount;
        const double* const cj = c + static_cast<ptrdiff_t>(j) * m;
        // The rows above the column's own (within the square) are not d's.
        for (int32_t r = std::max(0, b + j - a); r < m; ++r)
            column[scratch.Rows[static_cast<size_t>(r)]] -= cj[r];
    }
}

void TSupernodalFactor::Assemble(int32_t s, int32_t from, int32_t to, int32_t first, int32_t last, int32_t clearTo,
                                 std::span<const double> a, double* x) const
{
    const int32_t rows = RowCount(s), column0 = FL.Super[s];
    double* const values = x + FL.ValueStarts[s];
    for (int32_t j = first; j < clearTo; ++j)
        std::fill(values + static_cast<ptrdiff_t>(j) * rows + from, values + static_cast<ptrdiff_t>(j) * rows + to,
                  0.0);
    for (int32_t j = first; j < last; ++j) {
        const int32_t base = FL.ValueStarts[s] + j * rows;
        const auto begin = FEntryTo.begin() + FEntryStarts[static_cast<size_t>(column0 + j)];
        const auto end = FEntryTo.begin() + FEntryStarts[static_cast<size_t>(column0 + j) + 1];
        for (auto e = std::lower_bound(begin, end, base + from); e != end && *e < base + to; ++e)
            x[*e] = a[static_cast<size_t>(FEntryFrom[static_cast<size_t>(e - FEntryTo.begin())])];
    }
    // The updates from below, in their order.
    for (int32_t k = FDescendantStarts[static_cast<size_t>(s)]; k < FDescendantStarts[static_cast<size_t>(s) + 1];
         ++k) {
        const TDescendant& d = FDescendants[static_cast<size_t>(k)];
        const TReach reach = Reach(s, d, from, to, first, last);
        Update(s, d.Super, reach.Begin, reach.Rows, reach.ColumnBegin, reach.Columns, x);
    }
}

TSupernodalFactor::TReach TSupernodalFactor::Reach(int32_t s, const TDescendant& d, int32_t from, int32_t to,
                                                   int32_t first, int32_t last) const
{
    const int32_t* const sRows = FL.Rows.data() + FL.RowStarts[s];
    const int32_t* const dRows = FL.Rows.data() + FL.RowStarts[d.Super];
    const int32_t dCount = RowCount(d.Super);
    const auto begin = static_cast<int32_t>(std::lower_bound(dRows + d.Begin, dRows + dCount, sRows[from]) - dRows);
    const auto end = static_cast<int32_t>(std::upper_bound(dRows + begin, dRows + dCount, sRows[to - 1]) - dRows);
    const int32_t* const columns = std::lower_bound(dRows + d.Begin, dRows + d.ColumnEnd, FL.Super[s] + first);
    const int32_t* const columnsEnd = std::lower_bound(columns, dRows + d.ColumnEnd, FL.Super[s] + last);
    return {begin, end - begin, static_cast<int32_t>(columns - dRows), static_cast<int32_t>(columnsEnd - columns)};
}

bool TSupernodalFactor::FactoriseWhole(int32_t s, std::span<const double> a, double* x) const
{
    const int32_t rows = RowCount(s), columns = Columns(s);
    Assemble(s, 0, rows, 0, columns, columns, a, x);
    double* const values = x + FL.ValueStarts[s];
    if (!Potrf(columns, values, rows))
        return false;
    Trsm(rows - columns, columns, values, rows, values + columns, rows);
    return true;
}

void TSupernodalFactor::UpdateFromLeft(int32_t s, int32_t block, int32_t panel, int32_t left, double* x) const
{
    const int32_t rows = RowCount(s);
    const int32_t r0 = BlockStart(s, block), r1 = BlockStart(s, block + 1);
    const int32_t c0 = panel * FBlockSize, c1 = std::min(Columns(s), c0 + FBlockSize);
    double* const values = x + FL.ValueStarts[s];
    double* const tile = values + static_cast<ptrdiff_t>(c0) * rows + r0;
    const double* const l = values + static_cast<ptrdiff_t>(left) * FBlockSize * rows;
    if (block == panel)
        Syrk(c1 - c0, FBlockSize, -1, l + c0, rows, 1, tile, rows);
    else
        Gemm(r1 - r0, c1 - c0, FBlockSize, -1, l + r0, rows, l + c0, rows, 1, tile, rows);
}

bool TSupernodalFactor::FactoriseTile(int32_t s, int32_t block, int32_t panel, double* x) const
{
    const int32_t rows = RowCount(s);
    const int32_t r0 = BlockStart(s, block), r1 = BlockStart(s, block + 1);
    const int32_t c0 = panel * FBlockSize, c1 = std::min(Columns(s), c0 + FBlockSize);
    double* const values = x + FL.ValueStarts[s];
    double* const diagonal = values + static_cast<ptrdiff_t>(c0) * rows + c0;
    if (block == panel)
        return Potrf(c1 - c0, diagonal, rows);
    Trsm(r1 - r0, c1 - c0, diagonal, rows, values + static_cast<ptrdiff_t>(c0) * rows + r0, rows);
    return true;
}

void TSupernodalFactor::RunTask(const TTask& task, std::span<const double> a, double* x, bool& failed) const
{
    switch (task.Kind) {
    case TKind::Subtree:
        for (int32_t s = task.First; s <= task.Super && !failed; ++s)
            failed = !FactoriseWhole(s, a, x);
        break;
    case TKind::Update: {
        // The tile on the diagonal clears its rows to the right too.
        const int32_t s = task.Super;
        const int32_t from = BlockStart(s, task.First), to = BlockStart(s, task.First + 1);
        const int32_t first = task.Panel * FBlockSize, last = std::min(Columns(s), first + FBlockSize);
        Assemble(s, from, to, first, last, task.First == task.Panel ? Columns(s) : last, a, x);
        break;
    }
    case TKind::Left:
        UpdateFromLeft(task.Super, task.First, task.Panel, task.Left, x);
        break;
    case TKind::Tile:
        failed = !FactoriseTile(task.Super, task.First, task.Panel, x);
        break;
    case TKind::Done:
        break;
    }
}

bool TSupernodalFactor::Factorise(std::span<const double> aValues, std::span<double> x, TWorkTeam& team)
{
    if (!FAnalysed || x.size() < static_cast<size_t>(FL.ValueStarts.back()))
        return false;
    // Each BLAS call runs on its caller's thread alone: the BLAS's own
    // threads would split its work by their number (and the calls of the
    // team's threads would wait on each other for them).
    SetBlasThreads(1);
    const size_t tasks = FTasks.size();
    // The tasks run as those they wait on are done, the one of the longest
    // path ahead first; a worker takes them until none is left. Which
    // worker runs a task, and when, changes nothing of what it computes.
    std::vector<std::atomic<int32_t>> waits(tasks);
    for (size_t t = 0; t < tasks; ++t)
        waits[t].store(FWaits[t], std::memory_order_relaxed);
    const auto later = [this](int32_t p, int32_t q) {
        const double a = FTasks[static_cast<size_t>(p)].Priority, b = FTasks[static_cast<size_t>(q)].Priority;
        return a < b || (a == b && p > q);
    };
    std::vector<int32_t> room;
    room.reserve(tasks);
    std::priority_queue<int32_t, std::vector<int32_t>, decltype(later)> ready(later, std::move(room));
    std::mutex mutex;
    std::condition_variable wake;
    size_t left = tasks; // under the mutex
    bool stop = false;   // not positive definite, or a task failed
    std::exception_ptr failure;
    for (size_t t = 0; t < tasks; ++t)
        if (FWaits[t] == 0)
            ready.push(static_cast<int32_t>(t));
    double* const values = x.data();
    const auto work = [&] {
        std::vector<int32_t> now, pending;
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || left == 0 || !ready.empty(); });
            if (stop || left == 0)
                return;
            int32_t task = ready.top();
            ready.pop();
            lock.unlock();
            bool failed = false;
            size_t done = 1;
            now.clear();
            try {
                RunTask(FTasks[static_cast<size_t>(task)], aValues, values, failed);
                // The tasks that waited on it (a split supernode's end, which
                // computes nothing, is passed through at once).
                for (pending.assign(1, task); !pending.empty();) {
                    const int32_t t = pending.back();
                    pending.pop_back();
                    for (int32_t e = FNextStarts[static_cast<size_t>(t)]; e < FNextStarts[static_cast<size_t>(t) + 1];
                         ++e) {
                        const int32_t next = FNext[static_cast<size_t>(e)];
                        if (waits[static_cast<size_t>(next)].fetch_sub(1, std::memory_order_acq_rel) != 1)
                            continue;
                        if (FTasks[static_cast<size_t>(next)].Kind == TKind::Done) {
                            pending.push_back(next);
                            ++done;
                        } else {
                            now.push_back(next);
                        }
                    }
                }
            } catch (...) {
                lock.lock();
                if (!failure)
                    failure = std::current_exception();
                stop = true;
                wake.notify_all();
                return;
            }
            lock.lock();
            for (const int32_t t : now)
                ready.push(t); // room kept for every task: no allocation under the lock
            const size_t woken = now.size();
            left -= done;
            if (failed)
                stop = true;
            if (stop || left == 0)
                wake.notify_all();
            else
                for (size_t k = 1; k < woken; ++k)
                    wake.notify_one(); // this worker takes one itself
        }
    };
    if (FTotalWork < TeamWork)
        work();
    else
        team.Run(team.Size(), [&](size_t) { work(); });
    if (failure)
        std::rethrow_exception(failure);
    return !stop;
}

} // namespace TaluvoCalc
