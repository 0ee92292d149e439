// One solve with a kept sparse factorisation on a plate's pattern of about
// 5 300 nodes (16 000 unknowns, the size of the benchmark raft's plate):
// the factorisation's own solve (one thread) against the solve by the
// elimination tree on a team of the argument's threads (0: all cores);
// the same on the supernodal factor of a large plate's pattern (100 000
// nodes) in the nested dissection order; below, the plate's factorisation
// and its solves.
#include "Family/TaluvoCore/Calculation/FactorSolve.h"
#include "Family/TaluvoCore/Calculation/FinitePlate.h"
#include "Family/TaluvoCore/Calculation/SupernodalFactor.h"
#include "Family/TaluvoCore/Calculation/WorkTeam.h"

#include "Tests/Family/TaluvoCore/Calculation/CholmodView.h"
#include "Tests/Family/TaluvoCore/Calculation/PlateLikeMatrix.h"
#include "Tests/Family/TaluvoCore/Calculation/SymmetricSquare.h"

#include <benchmark/benchmark.h>
#include <cholmod.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct TFactored
{
    Eigen::SparseMatrix<double> A = PlateLikeMatrix(SymmetricSquare(60, 72), 3, 1e-3);
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> Solver{A};
    Eigen::VectorXd B = Eigen::VectorXd::LinSpaced(A.rows(), 1, 2);
};

const TFactored& Factored()
{
    static const TFactored factored;
    return factored;
}

void BM_FactorisationSolve(benchmark::State& state)
{
    const TFactored& f = Factored();
    Eigen::VectorXd x;
    for (auto _ : state) {
        x = f.Solver.solve(f.B);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["nnzL"] = static_cast<double>(f.Solver.matrixL().nestedExpression().nonZeros());
}
BENCHMARK(BM_FactorisationSolve)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FactorSolve(benchmark::State& state)
{
    const TFactored& f = Factored();
    const Eigen::SparseMatrix<double>& l = f.Solver.matrixL().nestedExpression();
    const auto& p = f.Solver.permutationP().indices();
    TaluvoCalc::TFactorSolve solve;
    solve.Set({l.outerIndexPtr(), static_cast<size_t>(l.outerSize() + 1)},
              {l.innerIndexPtr(), static_cast<size_t>(l.nonZeros())}, {l.valuePtr(), static_cast<size_t>(l.nonZeros())},
              {f.Solver.vectorD().data(), static_cast<size_t>(f.Solver.vectorD().size())},
              {p.data(), static_cast<size_t>(p.size())});
    TaluvoCalc::TWorkTeam team(static_cast<int32_t>(state.range(0)));
    Eigen::VectorXd x(f.B.size());
    for (auto _ : state) {
        solve.Solve({f.B.data(), static_cast<size_t>(f.B.size())}, {x.data(), static_cast<size_t>(x.size())}, team);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["subtrees"] = static_cast<double>(solve.SubtreeCount());
    state.counters["levels"] = static_cast<double>(solve.LevelCount());
    state.counters["topShare"] = solve.TopShare();
    state.counters["error"] = (x - f.Solver.solve(f.B)).lpNorm<Eigen::Infinity>() / x.lpNorm<Eigen::Infinity>();
}
BENCHMARK(BM_FactorSolve)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The supernodal factor of a plate's pattern of 317 x 317 nodes (300 000
// unknowns) in the nested dissection order of its nodes (each node's three
// unknowns together), as the large plate's is: L L^T
// made L D L^T in place, its columns as they lie in its supernodes' values
// (those above the diagonal passed over), prepared for a solve that reads
// them there.
struct TLargeFactored
{
    TLargeFactored()
    {
        cholmod_start(&Common);
        Common.supernodal = CHOLMOD_SUPERNODAL;
        Common.final_asis = 1;
        Common.nmethods = 1;
        Common.method[0].ordering = CHOLMOD_GIVEN;
        Common.postorder = 1;
        // The nodes' graph: the lower triangle of the pattern of the
        // matrix's first unknowns of the nodes.
        const auto nodes = static_cast<size_t>(A.rows() / 3);
        std::vector<int> graphStarts(1, 0), graphRows;
        for (size_t j = 0; j < nodes; ++j) {
            for (Eigen::SparseMatrix<double>::InnerIterator e(A, static_cast<Eigen::Index>(3 * j)); e; ++e)
                if (e.row() % 3 == 0 && static_cast<size_t>(e.row()) > 3 * j)
                    graphRows.push_back(static_cast<int>(e.row() / 3));
            graphStarts.push_back(static_cast<int>(graphRows.size()));
        }
        cholmod_sparse graph = LowerView(nodes, graphRows.size(), graphStarts.data(), graphRows.data());
        std::vector<int> order(nodes), parents(nodes), members(nodes), pinv(3 * nodes);
        if (cholmod_nested_dissection(&graph, nullptr, 0, order.data(), parents.data(), members.data(), &Common) < 0)
            throw std::runtime_error("the large plate's nodes were not ordered");
        for (size_t i = 0; i < nodes; ++i)
            for (int c = 0; c < 3; ++c)
                pinv[3 * i + static_cast<size_t>(c)] = 3 * order[i] + c;
        cholmod_sparse view = LowerView(A);
        Factor = cholmod_analyze_p(&view, pinv.data(), nullptr, 0, &Common);
        if (Factor == nullptr || !Factor->is_super || !cholmod_factorize(&view, Factor, &Common) ||
            Common.status != CHOLMOD_OK)
            throw std::runtime_error("the large plate's pattern was not factorised");
        const auto n = static_cast<size_t>(Factor->n);
        const auto* super = static_cast<const int*>(Factor->super);
        const auto* pi = static_cast<const int*>(Factor->pi);
        const auto* px = static_cast<const int*>(Factor->px);
        const auto* perm = static_cast<const int*>(Factor->Perm);
        auto* x = static_cast<double*>(Factor->x);
        const auto nsuper = static_cast<size_t>(Factor->nsuper);
        TaluvoCalc::TFactorPattern pattern;
        pattern.ColumnStarts.resize(n + 1);
        pattern.RowStarts.resize(n);
        pattern.Rows.assign(static_cast<const int*>(Factor->s), static_cast<const int*>(Factor->s) + pi[nsuper]);
        std::vector<double> d(n);
        for (size_t s = 0; s < nsuper; ++s) {
            const int rows = pi[s + 1] - pi[s];
            for (int c = 0; c < super[s + 1] - super[s]; ++c) {
                const auto j = static_cast<size_t>(super[s] + c);
                pattern.ColumnStarts[j] = px[s] + c * rows;
                pattern.RowStarts[j] = pi[s];
                double* const column = x + pattern.ColumnStarts[j];
                const double diagonal = column[c];
                d[j] = diagonal * diagonal;
                for (int r = c + 1; r < rows; ++r)
                    column[r] /= diagonal;
            }
        }
        pattern.ColumnStarts[n] = px[nsuper];
        Entries = static_cast<double>(px[nsuper]);
        std::vector<int32_t> p(n);
        for (size_t i = 0; i < n; ++i)
            p[static_cast<size_t>(perm[i])] = static_cast<int32_t>(i);
        SingleSolve.Prepare(pattern, p);
        Solve.Prepare(std::move(pattern), std::move(p));
        Solve.SetValues({x, static_cast<size_t>(px[nsuper])}, d);
        Single.assign(x, x + px[nsuper]);
        SingleSolve.SetSingleValues(Single, d);
        // The solution on one thread, which a team's is to equal to the
        // bit.
        Expected = Eigen::VectorXd::Zero(A.rows());
        TaluvoCalc::TWorkTeam one(1);
        Solve.Solve({B.data(), static_cast<size_t>(B.size())}, {Expected.data(), static_cast<size_t>(Expected.size())},
                    one);
    }
    ~TLargeFactored()
    {
        cholmod_free_factor(&Factor, &Common);
        cholmod_finish(&Common);
    }

    Eigen::SparseMatrix<double> A = PlateLikeMatrix(SymmetricSquare(60, 316), 3, 1e-3);
    Eigen::VectorXd B = Eigen::VectorXd::LinSpaced(A.rows(), 1, 2), Expected;
    cholmod_common Common{};
    cholmod_factor* Factor = nullptr;
    TaluvoCalc::TFactorSolve Solve;
    // The same factor in single precision.
    std::vector<float> Single;
    TaluvoCalc::TFactorSolve SingleSolve;
    double Entries = 0;
};

// Threads, and the factor in double (0) or single precision (1).
void BM_FactorSolveLarge(benchmark::State& state)
{
    static TLargeFactored f;
    TaluvoCalc::TWorkTeam team(static_cast<int32_t>(state.range(0)));
    TaluvoCalc::TFactorSolve& solve = state.range(1) == 0 ? f.Solve : f.SingleSolve;
    Eigen::VectorXd x(f.B.size());
    for (auto _ : state) {
        solve.Solve({f.B.data(), static_cast<size_t>(f.B.size())}, {x.data(), static_cast<size_t>(x.size())}, team);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["entries"] = f.Entries;
    state.counters["subtrees"] = static_cast<double>(f.Solve.SubtreeCount());
    state.counters["levels"] = static_cast<double>(f.Solve.LevelCount());
    state.counters["topShare"] = f.Solve.TopShare();
    state.counters["residual"] = (f.A * x - f.B).lpNorm<Eigen::Infinity>() / f.B.lpNorm<Eigen::Infinity>();
    if (state.range(1) == 0)
        state.counters["sameBits"] = x == f.Expected ? 1 : 0;
}
BENCHMARK(BM_FactorSolveLarge)->ArgsProduct({{1, 2, 4, 8}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// A job of one empty item per thread: what the team costs a step.
void BM_WorkTeamJob(benchmark::State& state)
{
    TaluvoCalc::TWorkTeam team(static_cast<int32_t>(state.range(0)));
    for (auto _ : state)
        team.Run(team.Size(), [](size_t i) { benchmark::DoNotOptimize(i); });
}
BENCHMARK(BM_WorkTeamJob)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A square finite-element plate of n x n cells ((n + 1)^2 nodes, range 0)
// on springs, factorised by the simplicial (range 1 = 0), CHOLMOD's
// supernodal on one thread of BLAS (1) or on BLAS's threads (2), each in
// the minimum degree order, or in the nested dissection order CHOLMOD's
// supernodal on one thread of BLAS (3) or the plate's own supernodal
// factorisation (4; 5: in the minimum degree order), the plate on the
// threads of range 2 (0: all cores): the first solve of a plate whose
// pattern is analysed (not timed), so a factorisation and a solve.
// The square plate of n x n cells on uniform springs under a uniform
// load, and room for its solution.
struct TSquarePlate
{
    explicit TSquarePlate(int32_t divisions) : Mesh(SymmetricSquare(60, divisions))
    {
        const std::vector<double> areas = TaluvoCalc::NodeAreas(Mesh);
        for (const double area : areas)
            Loads.Force.push_back(100e3 * area);
        K.assign(areas.size(), 20e6);
        W.resize(areas.size());
        Contact.resize(areas.size());
    }
    std::unique_ptr<TaluvoCalc::TFinitePlate> Plate(int32_t threadCount) const
    {
        return std::make_unique<TaluvoCalc::TFinitePlate>(Mesh, TaluvoCalc::TPlateStiffness{30e9, 0.2, 1.0}, Loads,
                                                          threadCount);
    }
    bool Solve(TaluvoCalc::TFinitePlate& plate)
    {
        return plate.Solve(K, false, W, Contact) == TaluvoCalc::TPlateSolveStatus::psOk;
    }

    TaluvoCalc::TMesh Mesh;
    TaluvoCalc::TPlateNodeLoads Loads;
    std::vector<double> K, W;
    std::vector<char> Contact;
};

void BM_PlateFactorisation(benchmark::State& state)
{
    TSquarePlate square(static_cast<int32_t>(state.range(0)));
    size_t entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto plate = square.Plate(static_cast<int32_t>(state.range(2)));
        const TaluvoCalc::TPlateFactorisation kinds[] = {
            TaluvoCalc::TPlateFactorisation::pfSimplicial,         TaluvoCalc::TPlateFactorisation::pfSupernodalBlas,
            TaluvoCalc::TPlateFactorisation::pfSupernodalThreaded, TaluvoCalc::TPlateFactorisation::pfSupernodalBlas,
            TaluvoCalc::TPlateFactorisation::pfSupernodal,         TaluvoCalc::TPlateFactorisation::pfSupernodal};
        plate->SetFactorisation(kinds[state.range(1)]);
        plate->SetOrdering(state.range(1) == 3 || state.range(1) == 4 ? TaluvoCalc::TPlateOrdering::poNestedDissection
                                                                      : TaluvoCalc::TPlateOrdering::poMinimumDegree);
        plate->Prepare();
        state.ResumeTiming();
        if (!square.Solve(*plate))
            state.SkipWithError("the plate was not solved");
        state.PauseTiming();
        entries = plate->FactorEntries();
        plate.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(square.Mesh.Nodes.size());
    state.counters["factor_entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_PlateFactorisation)
    ->ArgsProduct({{8, 16, 24, 48, 72, 140, 316}, {0, 1, 2, 3}, {1, 0}})
    ->ArgsProduct({{8, 16, 24, 48, 72, 140, 316}, {4, 5}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The factorisation alone of a plate-like matrix of n x n cells (range 0)
// in CHOLMOD's nested dissection order, over CHOLMOD's supernodal
// analysis (not timed): by CHOLMOD on one thread of BLAS (range 1 = 0) or
// by the plate's own supernodal factorisation on range 2 threads (1); the
// own factorisation's analysis (once, on one thread) in own_analysis_ms.
void BM_SupernodalFactorisation(benchmark::State& state)
{
    const Eigen::SparseMatrix<double> a =
        PlateLikeMatrix(SymmetricSquare(60, static_cast<int32_t>(state.range(0))), 5, 1e-3);
    cholmod_common common;
    cholmod_start(&common);
    common.supernodal = CHOLMOD_SUPERNODAL;
    common.nmethods = 1;
    common.method[0].ordering = CHOLMOD_NESDIS;
    common.postorder = 1;
    common.final_asis = 1;
    common.quick_return_if_not_posdef = 1;
    cholmod_sparse view = LowerView(a);
    cholmod_factor* l = cholmod_analyze(&view, &common);
    TaluvoCalc::SetBlasThreads(1);
    const auto nsuper = static_cast<size_t>(l->nsuper);
    const auto* pi = static_cast<const int*>(l->pi);
    const size_t size = static_cast<size_t>(static_cast<const int*>(l->px)[nsuper]);
    TaluvoCalc::TSupernodalFactor own;
    const auto start = std::chrono::steady_clock::now();
    own.Analyse({{static_cast<const int*>(l->super), nsuper + 1},
                 {pi, nsuper + 1},
                 {static_cast<const int*>(l->px), nsuper + 1},
                 {static_cast<const int*>(l->s), static_cast<size_t>(pi[nsuper])}},
                {a.outerIndexPtr(), static_cast<size_t>(a.outerSize() + 1)},
                {a.innerIndexPtr(), static_cast<size_t>(a.nonZeros())},
                {static_cast<const int*>(l->Perm), static_cast<size_t>(l->n)});
    const double analysis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::vector<double> x(state.range(1) == 1 ? size : 0);
    TaluvoCalc::TWorkTeam team(static_cast<int32_t>(state.range(2)));
    for (auto _ : state) {
        const bool done = state.range(1) == 1
                              ? own.Factorise({a.valuePtr(), static_cast<size_t>(a.nonZeros())}, x, team)
                              : cholmod_factorize(&view, l, &common) && common.status == CHOLMOD_OK;
        if (!done)
            state.SkipWithError("the matrix was not factorised");
    }
    state.counters["factor_entries"] = static_cast<double>(size);
    state.counters["tasks"] = static_cast<double>(own.TaskCount());
    state.counters["own_analysis_ms"] = analysis;
    cholmod_free_factor(&l, &common);
    cholmod_finish(&common);
}
BENCHMARK(BM_SupernodalFactorisation)
    ->Args({140, 0, 1})
    ->Args({316, 0, 1})
    ->ArgsProduct({{140, 316}, {1}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same plate solved again on the same springs (range 0 cells a side;
// range 1 the plate's threads, 0: all cores): a solve with the kept
// supernodal factorisation (factorised once before, not timed) in the
// minimum degree (range 2 = 0) or the nested dissection order (1).
void BM_PlateSolve(benchmark::State& state)
{
    TSquarePlate square(static_cast<int32_t>(state.range(0)));
    const std::unique_ptr<TaluvoCalc::TFinitePlate> plate = square.Plate(static_cast<int32_t>(state.range(1)));
    plate->SetFactorisation(TaluvoCalc::TPlateFactorisation::pfSupernodal);
    plate->SetOrdering(state.range(2) == 1 ? TaluvoCalc::TPlateOrdering::poNestedDissection
                                           : TaluvoCalc::TPlateOrdering::poMinimumDegree);
    plate->Prepare();
    if (!square.Solve(*plate))
        state.SkipWithError("the plate was not solved");
    for (auto _ : state)
        if (!square.Solve(*plate))
            state.SkipWithError("the plate was not solved");
    state.counters["nodes"] = static_cast<double>(square.Mesh.Nodes.size());
}
BENCHMARK(BM_PlateSolve)->ArgsProduct({{72, 316}, {1, 0}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
