#include "Family/TaluvoCore/Calculation/FactorSolve.h"
#include "Family/TaluvoCore/Calculation/WorkTeam.h"

#include "Tests/Family/TaluvoCore/Calculation/PlateLikeMatrix.h"
#include "Tests/Family/TaluvoCore/Calculation/SymmetricSquare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numeric>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace TaluvoCalc;

namespace {

template <class TSolver> void SetFrom(TFactorSolve& solve, const TSolver& solver)
{
    const Eigen::SparseMatrix<double>& l = solver.matrixL().nestedExpression();
    const auto& p = solver.permutationP().indices();
    solve.Set({l.outerIndexPtr(), static_cast<size_t>(l.outerSize() + 1)},
              {l.innerIndexPtr(), static_cast<size_t>(l.nonZeros())}, {l.valuePtr(), static_cast<size_t>(l.nonZeros())},
              {solver.vectorD().data(), static_cast<size_t>(solver.vectorD().size())},
              {p.data(), static_cast<size_t>(p.size())});
}

Eigen::VectorXd Load(Eigen::Index n)
{
    Eigen::VectorXd b(n);
    for (Eigen::Index i = 0; i < n; ++i)
        b[i] = std::sin(0.37 * static_cast<double>(i)) + (i % 3 == 0 ? 2 : 0);
    return b;
}

Eigen::VectorXd Solved(TFactorSolve& solve, const Eigen::VectorXd& b, int32_t threads)
{
    TWorkTeam team(threads);
    Eigen::VectorXd x = Eigen::VectorXd::Constant(b.size(), NAN);
    solve.Solve({b.data(), static_cast<size_t>(b.size())}, {x.data(), static_cast<size_t>(x.size())}, team);
    return x;
}

// The nested dissection order of a matrix's graph (its pattern symmetric):
// a part is split by the middle level of a breadth-first search from one
// of its far ends, its two sides ordered first (each so again), that level
// (the separator) after them. An elimination tree of a plate's pattern in
// this order branches in two at every separator, down from the root: its
// top is large and cut again and again. (Eigen's ordering interface: the
// k-th index of perm is the unknown that comes k-th.)
struct TNestedDissection
{
    template <typename TMatrix, typename TPermutation> void operator()(const TMatrix& a, TPermutation& perm)
    {
        const auto n = static_cast<size_t>(a.rows());
        std::vector<int32_t> all(n), order, level(n, -1);
        std::iota(all.begin(), all.end(), 0);
        std::vector<std::vector<int32_t>> parts{all};
        // Parts are split last first: the order is built from its end.
        while (!parts.empty()) {
            std::vector<int32_t> part = std::move(parts.back());
            parts.pop_back();
            for (const int32_t i : part)
                level[static_cast<size_t>(i)] = -2; // in the part, not reached
            const auto search = [&](int32_t from) {
                for (const int32_t i : part)
                    level[static_cast<size_t>(i)] = -2;
                std::vector<int32_t> queue{from};
                level[static_cast<size_t>(from)] = 0;
                for (size_t q = 0; q < queue.size(); ++q)
                    for (typename TMatrix::InnerIterator e(a, queue[q]); e; ++e)
                        if (level[static_cast<size_t>(e.row())] == -2) {
                            level[static_cast<size_t>(e.row())] = level[static_cast<size_t>(queue[q])] + 1;
                            queue.push_back(static_cast<int32_t>(e.row()));
                        }
                return queue.back(); // one of the farthest
            };
            const int32_t middle = level[static_cast<size_t>(search(search(part.front())))] / 2;
            std::vector<int32_t> low, high, separator;
            for (const int32_t i : part)
                (level[static_cast<size_t>(i)] == middle  ? separator
                 : level[static_cast<size_t>(i)] < middle ? low
                                                          : high)
                    .push_back(i);
            for (const int32_t i : part)
                level[static_cast<size_t>(i)] = -1;
            if (part.size() < 48 || middle < 1) {
                order.insert(order.end(), part.rbegin(), part.rend());
                continue;
            }
            order.insert(order.end(), separator.rbegin(), separator.rend());
            parts.push_back(std::move(low));
            parts.push_back(std::move(high));
        }
        perm.resize(a.rows());
        std::copy(order.rbegin(), order.rend(), perm.indices().data());
    }
};
using TNestedLDLT = Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Lower, TNestedDissection>;

// The maximum difference against the largest value of expected.
double Difference(const Eigen::VectorXd& x, const Eigen::VectorXd& expected)
{
    return (x - expected).lpNorm<Eigen::Infinity>() / expected.lpNorm<Eigen::Infinity>();
}

// On a plate's pattern of some thousand dof, with a fill-reducing ordering,
// in nested dissection (its top cut again, levels of subtrees over one
// another) and without one (no permutation at all): the solve agrees with
// the factorisation's own, also after the matrix is factorised again with
// other values (the same pattern: only the values are taken anew, those
// the rows of the levels gather too).
TEST(FactorSolve, AgreesWithTheFactorisationsOwnSolve)
{
    // divisions: the plate's cells a side; levels: the least levels of
    // subtrees the cut is to give (0: none looked for).
    const auto check = [&](auto& solver, const char* name, int32_t divisions, size_t levels) {
        SCOPED_TRACE(name);
        const Eigen::SparseMatrix<double> a = PlateLikeMatrix(SymmetricSquare(10, divisions), 7);
        Eigen::SparseMatrix<double> changedValues = a;
        for (Eigen::Index j = 0; j < a.outerSize(); j += 3)
            changedValues.coeffRef(j, j) *= 3;
        const Eigen::SparseMatrix<double>& changed = changedValues;
        const Eigen::VectorXd b = Load(a.rows());
        TFactorSolve solve;
        for (const Eigen::SparseMatrix<double>* m : {&a, &changed}) {
            solver.compute(*m);
            ASSERT_EQ(solver.info(), Eigen::Success);
            SetFrom(solve, solver);
            const Eigen::VectorXd expected = solver.solve(b);
            const Eigen::VectorXd x = Solved(solve, b, 4);
            EXPECT_LT(Difference(x, expected), 1e-12);
            EXPECT_LT(Difference(*m * x, b), 1e-10) << "the residual";
        }
        if (levels > 0) { // an ordering for fill leaves a tree of many branches
            EXPECT_GT(solve.SubtreeCount(), 3U);
            EXPECT_LT(solve.TopShare(), 0.5);
            EXPECT_GE(solve.LevelCount(), levels);
        }
    };
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ordered;
    check(ordered, "ordered", 24, 1);
    TNestedLDLT nested; // a top large enough to be cut again
    check(nested, "nested dissection", 48, 2);
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Lower, Eigen::NaturalOrdering<int>> natural;
    check(natural, "natural", 24, 0);
}

// The factor's structure from the matrix's pattern and the order alone is
// that of the factorisation, entry for entry: on a square plate's pattern
// and an irregular one's (an L with a hole), with a fill-reducing order and
// without, and with the couplings stored as zeros (a diagonal matrix of a
// plate's pattern: every entry of its factor a zero, kept all the same).
// A solve prepared with it takes the factorisation's values only, to the
// same bits as one that analyses them itself.
struct TPatternCase
{
    const char* Name;
    bool Irregular, Ordered, ZeroCouplings;
};

void PrintTo(const TPatternCase& c, std::ostream* os) { *os << c.Name; }

class FactorPatternCases : public testing::TestWithParam<TPatternCase>
{
};

TEST_P(FactorPatternCases, IsTheFactorisationsStructure)
{
    const TPatternCase& c = GetParam();
    TMesh mesh = SymmetricSquare(10, 24);
    if (c.Irregular) {
        TMeshInput input;
        input.Rings = {{{0, 0}, {24, 0}, {24, 10}, {10, 10}, {10, 20}, {0, 20}}, {{4, 4}, {7, 4}, {6, 8}}};
        input.SideSize = 0.8;
        ASSERT_EQ(MeshPlate(input, mesh), TMeshStatus::msOk);
    }
    Eigen::SparseMatrix<double> a = PlateLikeMatrix(mesh, 5);
    if (c.ZeroCouplings)
        for (Eigen::Index j = 0; j < a.outerSize(); ++j)
            for (Eigen::SparseMatrix<double>::InnerIterator e(a, j); e; ++e)
                if (e.row() != j)
                    e.valueRef() = 0;
    const auto check = [&](auto& solver) {
        solver.analyzePattern(a);
        const auto& order = solver.permutationP().indices();
        const std::vector<int32_t> p(order.data(), order.data() + order.size());
        EXPECT_EQ(p.empty(), !c.Ordered);
        const TFactorPattern pattern = FactorPattern({a.outerIndexPtr(), static_cast<size_t>(a.outerSize() + 1)},
                                                     {a.innerIndexPtr(), static_cast<size_t>(a.nonZeros())}, p);
        solver.factorize(a);
        ASSERT_EQ(solver.info(), Eigen::Success);
        const Eigen::SparseMatrix<double>& l = solver.matrixL().nestedExpression();
        ASSERT_TRUE(l.isCompressed());
        EXPECT_EQ(pattern.ColumnStarts, std::vector<int32_t>(l.outerIndexPtr(), l.outerIndexPtr() + l.outerSize() + 1));
        EXPECT_EQ(pattern.Rows, std::vector<int32_t>(l.innerIndexPtr(), l.innerIndexPtr() + l.nonZeros()));
        EXPECT_EQ(p, std::vector<int32_t>(order.data(), order.data() + order.size()));
        EXPECT_GT(l.nonZeros(), a.nonZeros() / 2) << "the factor fills in";
        if (c.ZeroCouplings) {
            EXPECT_EQ(l.coeffs().cwiseAbs().maxCoeff(), 0.0);
            return;
        }

        TFactorSolve prepared, analysed;
        prepared.Prepare(pattern, p);
        SetFrom(prepared, solver);
        SetFrom(analysed, solver);
        const Eigen::VectorXd b = Load(a.rows());
        const Eigen::VectorXd x = Solved(prepared, b, 3), expected = Solved(analysed, b, 1);
        ASSERT_LT(Difference(expected, solver.solve(b)), 1e-12);
        EXPECT_EQ(std::memcmp(x.data(), expected.data(), sizeof(double) * static_cast<size_t>(x.size())), 0);
    };
    if (c.Ordered) {
        Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver;
        check(solver);
    } else {
        Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Lower, Eigen::NaturalOrdering<int>> solver;
        check(solver);
    }
}

INSTANTIATE_TEST_SUITE_P(Plates, FactorPatternCases,
                         testing::Values(TPatternCase{"Square", false, true, false},
                                         TPatternCase{"SquareInItsOwnOrder", false, false, false},
                                         TPatternCase{"LWithAHole", true, true, false},
                                         TPatternCase{"SquareOfZeroCouplings", false, true, true},
                                         TPatternCase{"LWithAHoleOfZeroCouplings", true, true, true}),
                         [](const testing::TestParamInfo<TPatternCase>& info) { return info.param.Name; });

// A supernodal factor's columns share their supernode's rows and lie in its
// values one after another, each from the supernode's first row on (above
// the diagonal passed over): the factor of a plate's pattern laid out so (its
// columns grouped where each one's rows are the next column and that one's
// rows) and prepared as such is solved to the same bits as in compressed
// columns, its values read where they lie.
TEST(FactorSolve, ColumnsSharingTheirSupernodesRowsGiveTheSameBits)
{
    const Eigen::SparseMatrix<double> a = PlateLikeMatrix(SymmetricSquare(10, 24), 7);
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(a);
    ASSERT_EQ(solver.info(), Eigen::Success);
    const Eigen::SparseMatrix<double>& l = solver.matrixL().nestedExpression();
    const auto n = static_cast<int32_t>(l.outerSize());
    const int* starts = l.outerIndexPtr();
    const int* rows = l.innerIndexPtr();
    const auto columnRows = [&](int32_t j) { return std::vector<int32_t>(rows + starts[j], rows + starts[j + 1]); };
    TFactorPattern pattern;
    pattern.ColumnStarts.assign(static_cast<size_t>(n) + 1, 0);
    pattern.RowStarts.assign(static_cast<size_t>(n), 0);
    std::vector<double> values;
    int32_t supernodes = 0;
    for (int32_t first = 0; first < n; ++supernodes) {
        int32_t last = first;
        for (std::vector<int32_t> r = columnRows(last); last + 1 < n && !r.empty() && r.front() == last + 1 &&
                                                        std::vector(r.begin() + 1, r.end()) == columnRows(last + 1);
             r = columnRows(++last)) {
        }
        const auto rowStart = static_cast<int32_t>(pattern.Rows.size());
        for (int32_t c = first; c <= last; ++c)
            pattern.Rows.push_back(c);
        const std::vector<int32_t> below = columnRows(last);
        pattern.Rows.insert(pattern.Rows.end(), below.begin(), below.end());
        const auto count = static_cast<int32_t>(pattern.Rows.size()) - rowStart;
        for (int32_t c = first; c <= last; ++c) {
            pattern.ColumnStarts[static_cast<size_t>(c)] = static_cast<int32_t>(values.size());
            pattern.RowStarts[static_cast<size_t>(c)] = rowStart;
            values.resize(values.size() + static_cast<size_t>(c - first), NAN); // above the diagonal
            values.push_back(NAN);                                              // the diagonal
            values.insert(values.end(), l.valuePtr() + starts[c], l.valuePtr() + starts[c + 1]);
        }
        first = last + 1;
        ASSERT_EQ(pattern.ColumnStarts[static_cast<size_t>(first) - 1] + count, static_cast<int32_t>(values.size()));
    }
    pattern.ColumnStarts.back() = static_cast<int32_t>(values.size());
    ASSERT_LT(supernodes, n / 2) << "few columns alone";
    ASSERT_LT(pattern.Rows.size(), static_cast<size_t>(l.nonZeros()) / 2) << "the rows shared";

    const auto& order = solver.permutationP().indices();
    const std::vector<int32_t> p(order.data(), order.data() + order.size());
    TFactorSolve shared, compressed;
    shared.Prepare(pattern, p);
    shared.SetValues(values, {solver.vectorD().data(), static_cast<size_t>(n)});
    SetFrom(compressed, solver);
    EXPECT_EQ(shared.SubtreeCount(), compressed.SubtreeCount());
    EXPECT_EQ(shared.TopShare(), compressed.TopShare());
    const Eigen::VectorXd b = Load(a.rows());
    const Eigen::VectorXd x = Solved(shared, b, 3), expected = Solved(compressed, b, 1);
    ASSERT_LT(Difference(expected, solver.solve(b)), 1e-12);
    EXPECT_EQ(std::memcmp(x.data(), expected.data(), sizeof(double) * static_cast<size_t>(x.size())), 0);
}

// The result is the same to the bit on any number of threads: with a
// fill-reducing order (its top on one thread), and in nested dissection,
// its top cut into levels of subtrees whose rows gather from the levels
// below.
class FactorSolveThreads : public testing::TestWithParam<int32_t>
{
};

template <class TSolver> void ExpectSameBitsAsOnOneThread(int32_t threads, int32_t divisions, size_t levels)
{
    const Eigen::SparseMatrix<double> a = PlateLikeMatrix(SymmetricSquare(10, divisions), 11);
    TSolver solver(a);
    ASSERT_EQ(solver.info(), Eigen::Success);
    TFactorSolve solve;
    SetFrom(solve, solver);
    ASSERT_GT(solve.SubtreeCount(), 3U);
    ASSERT_GE(solve.LevelCount(), levels);
    const Eigen::VectorXd b = Load(a.rows());
    const Eigen::VectorXd one = Solved(solve, b, 1);
    ASSERT_LT(Difference(one, solver.solve(b)), 1e-12);
    TWorkTeam team(threads);
    Eigen::VectorXd x(b.size());
    for (int32_t round = 0; round < 3; ++round) { // the team's threads reused
        x.setConstant(NAN);
        solve.Solve({b.data(), static_cast<size_t>(b.size())}, {x.data(), static_cast<size_t>(x.size())}, team);
        ASSERT_EQ(std::memcmp(x.data(), one.data(), sizeof(double) * static_cast<size_t>(x.size())), 0)
            << "round " << round;
    }
}

TEST_P(FactorSolveThreads, SameBitsAsOnOneThread)
{
    {
        SCOPED_TRACE("ordered");
        ExpectSameBitsAsOnOneThread<Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>>>(GetParam(), 32, 1);
    }
    SCOPED_TRACE("nested dissection");
    ExpectSameBitsAsOnOneThread<TNestedLDLT>(GetParam(), 48, 2);
}

// A factor held in single precision solves to its rounding, and the
// residual's solve with it brings the solution to double precision (it
// preconditions an iteration); its result too is the same to the bit on
// any number of threads.
TEST(FactorSolve, AFactorInSinglePrecisionSolvesToItsRounding)
{
    const Eigen::SparseMatrix<double> a = PlateLikeMatrix(SymmetricSquare(10, 48), 11);
    const TNestedLDLT solver(a);
    ASSERT_EQ(solver.info(), Eigen::Success);
    TFactorSolve solve;
    SetFrom(solve, solver);
    ASSERT_GE(solve.LevelCount(), 2U);
    const Eigen::SparseMatrix<double>& l = solver.matrixL().nestedExpression();
    const std::vector<float> single(l.valuePtr(), l.valuePtr() + l.nonZeros());
    solve.SetSingleValues(single, {solver.vectorD().data(), static_cast<size_t>(solver.vectorD().size())});
    const Eigen::VectorXd b = Load(a.rows()), exact = solver.solve(b);
    const Eigen::VectorXd x = Solved(solve, b, 1);
    const double rounded = Difference(x, exact);
    EXPECT_GT(rounded, 1e-12) << "the single values were not read";
    EXPECT_LT(rounded, 1e-6);
    const Eigen::VectorXd residual = b - a * x;
    const Eigen::VectorXd refined = x + Solved(solve, residual, 1);
    EXPECT_LT(Difference(refined, exact), 1e-3 * rounded);
    for (const int32_t threads : {2, 3, 8}) {
        const Eigen::VectorXd y = Solved(solve, b, threads);
        EXPECT_EQ(std::memcmp(x.data(), y.data(), sizeof(double) * static_cast<size_t>(x.size())), 0)
            << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, FactorSolveThreads, testing::Values(1, 2, 3, 8),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             return std::to_string(info.param) + "Threads";
                         });

// Every item of a job is done exactly once, over many jobs in a row of
// differing sizes (a thread that comes late to a job must not take the
// items of the next one).
TEST(WorkTeam, EveryItemIsDoneOnce)
{
    TWorkTeam team(4);
    ASSERT_EQ(team.Size(), 4U);
    std::vector<std::atomic<int32_t>> runs(40);
    constexpr int32_t Jobs = 3000;
    for (int32_t job = 0; job < Jobs; ++job)
        team.Run(job % 2 == 0 ? 3 : 40, [&](size_t i) { runs[i].fetch_add(1, std::memory_order_relaxed); });
    for (size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i].load(), i < 3 ? Jobs : Jobs / 2) << "item " << i;
}

// A team of one thread starts none: every item runs on the caller.
TEST(WorkTeam, OfOneThreadRunsOnTheCaller)
{
    TWorkTeam team(1);
    EXPECT_EQ(team.Size(), 1U);
    std::vector<std::thread::id> by(5);
    team.Run(by.size(), [&](size_t i) { by[i] = std::this_thread::get_id(); });
    for (const std::thread::id& id : by)
        EXPECT_EQ(id, std::this_thread::get_id());
}

} // namespace
