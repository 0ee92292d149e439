// The numeric supernodal Cholesky factorisation L L^T = P A P^T over a
// symbolic analysis made elsewhere (its supernodes, their rows and where
// their values lie), on a team of threads.
//
// A supernode's columns share their rows: its values are a dense block,
// column by column, of all its rows (those above the diagonal within its
// own columns included, and left zero). It is computed left-looking: its
// rows are cleared, A's entries put in, the updates of the supernodes
// below it that reach its columns subtracted (in the order of those
// supernodes), then its diagonal block is factorised and the rows below
// solved against it. Independent subtrees of the supernodal elimination
// tree run in parallel, as tasks that start once the ones they read are
// done. The large supernodes near the top, where a nested dissection order
// leaves most of the work, are split into fixed tiles (the rows of a block
// and the columns of a block): each tile is updated from the supernodes
// below by one task, then from each tile to its left by one task (in their
// order, each once the tiles it reads are done), then factorised or solved
// against its diagonal. Every dense operation runs on the calling thread
// alone: a BLAS or LAPACK call (the BLAS kept off its own threads), or,
// for a small diagonal block, a factorisation of its own.
//
// The tasks, their blocks and every sum's order follow from the structure
// alone, never from the threads: the factor is the same to the bit on any
// number of them (one thread runs the same tasks in turn).
//
// Not thread-safe: one factorisation at a time.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace TaluvoCalc {

class TWorkTeam;

// A supernodal factor's structure for the n columns of L: supernode s has
// the columns Super[s] to Super[s + 1] - 1 and the rows Rows[RowStarts[s]]
// to Rows[RowStarts[s + 1] - 1] (ascending, its own columns first); its
// values begin at ValueStarts[s], one column of all its rows after another.
// The threads each BLAS call splits its work over (OpenBLAS's count, for
// the whole process), where the BLAS can be told; elsewhere nothing.
void SetBlasThreads(int threads);

struct TSupernodes
{
    std::span<const int32_t> Super, RowStarts, ValueStarts, Rows;
};

class TSupernodalFactor
{
public:
    static constexpr int32_t DefaultBlockSize = 192;

    // The structure l (read in place later: it must stay as it is until the
    // next Analyse) of the factor of a matrix A whose pattern is given in
    // compressed columns (its lower triangle is read, the entries above
    // the diagonal passed over), perm[k] the row of A that comes k-th in
    // L. blockSize: the rows and columns of the blocks of a split
    // supernode. False if the structure does not hold A's pattern or is not
    // ordered as a factor's (nothing to factorise then).
    bool Analyse(const TSupernodes& l, std::span<const int32_t> aStarts, std::span<const int32_t> aRows,
                 std::span<const int32_t> perm, int32_t blockSize = DefaultBlockSize);
    // The factor of A with these values (in the pattern analysed) into x
    // (ValueStarts[nsuper] long), on the team's threads; false if A is not
    // positive definite (x then holds nothing of use).
    bool Factorise(std::span<const double> aValues, std::span<double> x, TWorkTeam& team);

    bool IsAnalysed() const { return FAnalysed; }
    // The tasks of a factorisation, and of them the blocks and tiles of the
    // supernodes split.
    size_t TaskCount() const { return FTasks.size(); }
    size_t SplitTaskCount() const;

private:
    // A split supernode's tile is the rows of a block and the columns of
    // a block (a panel) on or below its diagonal: cleared, A put in and the
    // updates from below subtracted (Update), then the updates from the
    // panels to its left, one by one in their order (Left), then its
    // diagonal factorised or the tile solved against the diagonal (Tile).
    enum class TKind : uint8_t
    {
        Subtree, // the supernodes First to Super (a whole subtree or one supernode), each whole
        Update,  // a tile: cleared, A put in, the updates from below
        Left,    // a tile: the update from the panel Left to its left
        Tile,    // a tile: factorised (on the diagonal) or solved
        Done     // a split supernode is done (nothing to compute)
    };
    struct TTask
    {
        TKind Kind = TKind::Subtree;
        int32_t Super = 0;   // the supernode (Subtree: the last)
        int32_t First = 0;   // Subtree: the first supernode; else the block of rows
        int32_t Panel = 0;   // the panel
        int32_t Left = 0;    // Left: the panel to the left
        double Priority = 0; // the work on the longest path from it to the end
    };
    // A supernode below s whose rows reach s's columns: its rows from
    // Begin on are s's, those before ColumnEnd within s's columns.
    struct TDescendant
    {
        int32_t Super, Begin, ColumnEnd;
    };

    int32_t Columns(int32_t s) const { return FL.Super[s + 1] - FL.Super[s]; }
    int32_t RowCount(int32_t s) const { return FL.RowStarts[s + 1] - FL.RowStarts[s]; }
    // A split supernode's blocks of rows: the first ones those of its
    // blocks of columns, then the rest below.
    int32_t Panels(int32_t s) const;
    int32_t Blocks(int32_t s) const;
    int32_t BlockStart(int32_t s, int32_t block) const;

    void RunTask(const TTask& task, std::span<const double> a, double* x, bool& failed) const;
    // Supernode s whole; false if not positive definite.
    bool FactoriseWhole(int32_t s, std::span<const double> a, double* x) const;
    // The rows from..to of s in its columns first..last cleared (up to
    // clearTo), A's entries put in, and the updates from below subtracted.
    void Assemble(int32_t s, int32_t from, int32_t to, int32_t first, int32_t last, int32_t clearTo,
                  std::span<const double> a, double* x) const;
    // From supernode d to s: the product of d's rows a..a + m and its rows
    // b..b + n (b <= a, local to d, the latter within s's columns)
    // subtracted from s's entries at those rows and columns, on or below
    // the diagonal.
    void Update(int32_t s, int32_t d, int32_t a, int32_t m, int32_t b, int32_t n, double* x) const;
    // Of d's rows: the first of those among s's rows from..to, how many,
    // the first of those among s's columns first..last, how many (all
    // local to s).
    struct TReach
    {
        int32_t Begin, Rows, ColumnBegin, Columns;
    };
    TReach Reach(int32_t s, const TDescendant& d, int32_t from, int32_t to, int32_t first, int32_t last) const;
    // The tile's update from the panel left, and its factorisation or
    // solve; false if not positive definite.
    void UpdateFromLeft(int32_t s, int32_t block, int32_t panel, int32_t left, double* x) const;
    bool FactoriseTile(int32_t s, int32_t block, int32_t panel, double* x) const;

    bool FAnalysed = false;
    int32_t FBlockSize = DefaultBlockSize;
    double FTotalWork = 0; // multiply-adds, estimated
    TSupernodes FL;
    std::vector<int32_t> FColumnSuper; // per column of L, its supernode
    // Per supernode, the supernodes below that update it (ascending).
    std::vector<int32_t> FDescendantStarts;
    std::vector<TDescendant> FDescendants;
    // A's entries of the lower triangle by the column of L they go to, in
    // the order of their places in the factor's values: from which value
    // of A, to which of L.
    std::vector<int32_t> FEntryStarts, FEntryFrom, FEntryTo;
    std::vector<char> FSplit; // per supernode
    // The tasks in an order that runs them (each after those it needs), who
    // waits on each, and how many each waits on.
    std::vector<TTask> FTasks;
    std::vector<int32_t> FNextStarts, FNext, FWaits;
};

} // namespace TaluvoCalc
