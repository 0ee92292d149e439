#include "Family/TaluvoCore/Calculation/FinitePlate.h"
#include "Common/Parallel/Parallel.h"
#include "Family/TaluvoCore/Calculation/ContactLoop.h"
#include "Family/TaluvoCore/Calculation/FactorSolve.h"
#include "Family/TaluvoCore/Calculation/HugePages.h"
#include "Family/TaluvoCore/Calculation/NearSoil.h"
#include "Family/TaluvoCore/Calculation/SupernodalFactor.h"
#include "Family/TaluvoCore/Calculation/WorkTeam.h"

#include <Eigen/CholmodSupport>
#include <Eigen/Dense>
#include <Eigen/Sparse>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <limits>
#include <numeric>
#include <optional>
#include <system_error>

namespace TaluvoCalc {

namespace {

using TMatrix3x9 = Eigen::Matrix<double, 3, 9>;
using TMatrix9 = Eigen::Matrix<double, 9, 9>;

// The curvatures (w,xx, w,yy, 2 w,xy) at the area coordinates l of the
// triangle, in terms of its nine degrees of freedom (w, w,x, w,y at each
// corner).
TMatrix3x9 CurvatureMatrix(const std::array<TPoint2, 3>& p, const std::array<double, 3>& l)
{
    const double area2 = (p[1].X - p[0].X) * (p[2].Y - p[0].Y) - (p[2].X - p[0].X) * (p[1].Y - p[0].Y);
    std::array<double, 3> lx{}, ly{};
    for (size_t i = 0; i < 3; ++i) {
        const TPoint2 pj = p[(i + 1) % 3], pk = p[(i + 2) % 3];
        lx[i] = (pj.Y - pk.Y) / area2;
        ly[i] = (pk.X - pj.X) / area2;
    }
    // The slopes of the normals at the six nodes of the quadratic field
    // (corners 0..2, then the midsides of 0-1, 1-2, 2-0), as rows over the
    // nine degrees of freedom: 2 per node.
    Eigen::Matrix<double, 12, 9> t = Eigen::Matrix<double, 12, 9>::Zero();
    for (size_t i = 0; i < 3; ++i) {
        t(static_cast<Eigen::Index>(2 * i), static_cast<Eigen::Index>(3 * i + 1)) = 1;
        t(static_cast<Eigen::Index>(2 * i + 1), static_cast<Eigen::Index>(3 * i + 2)) = 1;
    }
    for (size_t m = 0; m < 3; ++m) {
        const size_t a = m, b = (m + 1) % 3;
        const double dx = p[b].X - p[a].X, dy = p[b].Y - p[a].Y, len = std::hypot(dx, dy);
        const double sx = dx / len, sy = dy / len, nx = sy, ny = -sx;
        // Slope along the side: that of the cubic w through the ends,
        // 3/2 (wb - wa) / l - 1/4 (s.beta_a + s.beta_b); across: the mean.
        Eigen::Matrix<double, 1, 9> along = Eigen::Matrix<double, 1, 9>::Zero(), across = along;
        along(static_cast<Eigen::Index>(3 * a)) = -1.5 / len;
        along(static_cast<Eigen::Index>(3 * b)) = 1.5 / len;
        for (const size_t c : {a, b}) {
            along(static_cast<Eigen::Index>(3 * c + 1)) = -0.25 * sx;
            along(static_cast<Eigen::Index>(3 * c + 2)) = -0.25 * sy;
            across(static_cast<Eigen::Index>(3 * c + 1)) = 0.5 * nx;
            across(static_cast<Eigen::Index>(3 * c + 2)) = 0.5 * ny;
        }
        const auto row = static_cast<Eigen::Index>(6 + 2 * m);
        t.row(row) = sx * along + nx * across;
        t.row(row + 1) = sy * along + ny * across;
    }
    // Derivatives of the six quadratic shape functions.
    std::array<double, 6> nx{}, ny{};
    for (size_t i = 0; i < 3; ++i) {
        nx[i] = (4 * l[i] - 1) * lx[i];
        ny[i] = (4 * l[i] - 1) * ly[i];
        const size_t b = (i + 1) % 3;
        nx[3 + i] = 4 * (l[b] * lx[i] + l[i] * lx[b]);
        ny[3 + i] = 4 * (l[b] * ly[i] + l[i] * ly[b]);
    }
    Eigen::Matrix<double, 3, 12> g = Eigen::Matrix<double, 3, 12>::Zero();
    for (Eigen::Index k = 0; k < 6; ++k) {
        g(0, 2 * k) = nx[static_cast<size_t>(k)];
        g(1, 2 * k + 1) = ny[static_cast<size_t>(k)];
        g(2, 2 * k) = ny[static_cast<size_t>(k)];
        g(2, 2 * k + 1) = nx[static_cast<size_t>(k)];
    }
    return g * t;
}

Eigen::Matrix3d Rigidity(const TPlateStiffness& s)
{
    const double d = s.D();
    Eigen::Matrix3d m;
    m << d, s.Nu * d, 0, s.Nu * d, d, 0, 0, 0, d * (1 - s.Nu) / 2;
    return m;
}

std::array<TPoint2, 3> Corners(const TMesh& mesh, const TTriangle& t)
{
    return {mesh.Nodes[static_cast<size_t>(t[0])], mesh.Nodes[static_cast<size_t>(t[1])],
            mesh.Nodes[static_cast<size_t>(t[2])]};
}

// The stiffness of one triangle, integrated exactly at its midsides.
TMatrix9 ElementStiffness(const std::array<TPoint2, 3>& p, const Eigen::Matrix3d& rigidity)
{
    const double area = 0.5 * std::fabs((p[1].X - p[0].X) * (p[2].Y - p[0].Y) - (p[2].X - p[0].X) * (p[1].Y - p[0].Y));
    TMatrix9 k = TMatrix9::Zero();
    for (const std::array<double, 3>& l : {std::array{0.5, 0.5, 0.0}, {0.0, 0.5, 0.5}, {0.5, 0.0, 0.5}}) {
        const TMatrix3x9 b = CurvatureMatrix(p, l);
        k += area / 3 * b.transpose() * rigidity * b;
    }
    return k;
}

// Whether the springs hold the plate as a body: force and moment
// equilibrium of the springs alone is solvable (three springs not on a line).
bool HoldsAsABody(const TMesh& mesh, std::span<const double> springs)
{
    // The sums of k (1, x, y)^T (1, x, y), entry by entry.
    double k = 0, kx = 0, ky = 0, kxx = 0, kxy = 0, kyy = 0;
    const TPoint2 o = mesh.Nodes.empty() ? TPoint2{} : mesh.Nodes[0];
    for (size_t i = 0; i < mesh.Nodes.size(); ++i) {
        const double x = mesh.Nodes[i].X - o.X, y = mesh.Nodes[i].Y - o.Y, s = springs[i];
        k += s, kx += s * x, ky += s * y, kxx += s * x * x, kxy += s * x * y, kyy += s * y * y;
    }
    Eigen::Matrix3d a;
    a << k, kx, ky, kx, kxx, kxy, ky, kxy, kyy;
    const double scale = a.diagonal().maxCoeff();
    if (!(scale > 0))
        return false;
    return std::fabs(a.determinant()) > 1e-12 * scale * scale * scale;
}

// The pattern of the plate's matrix: a 3 x 3 block for every two nodes of a
// triangle (and each node with itself, triangle or not), the blocks of a
// node's columns in the order of their nodes; per node, its triangles in
// their order.
struct TBlockPattern
{
    std::vector<int32_t> NeighbourStart, Neighbours; // per node, ascending, itself among them
    std::vector<int32_t> TriangleStart, Triangles;   // per node, ascending

    size_t Nodes() const { return NeighbourStart.size() - 1; }
    int32_t Degree(size_t j) const { return NeighbourStart[j + 1] - NeighbourStart[j]; }
    // The column of degree of freedom c of node j begins at this entry.
    int32_t ColumnStart(size_t j, int32_t c) const { return 9 * NeighbourStart[j] + 3 * Degree(j) * c; }
    // Where node i is among the neighbours of node j.
    int32_t Position(size_t j, int32_t i) const
    {
        const auto begin = Neighbours.begin() + NeighbourStart[j], end = Neighbours.begin() + NeighbourStart[j + 1];
        return static_cast<int32_t>(std::lower_bound(begin, end, i) - begin);
    }
};

TBlockPattern BlockPattern(const TMesh& mesh)
{
    const size_t n = mesh.Nodes.size();
    TBlockPattern p;
    p.TriangleStart.assign(n + 1, 0);
    for (const TTriangle& t : mesh.Triangles)
        for (const int32_t v : t)
            ++p.TriangleStart[static_cast<size_t>(v) + 1];
    std::partial_sum(p.TriangleStart.begin(), p.TriangleStart.end(), p.TriangleStart.begin());
    p.Triangles.resize(static_cast<size_t>(p.TriangleStart[n]));
    std::vector<int32_t> fill(p.TriangleStart.begin(), p.TriangleStart.end() - 1);
    for (size_t e = 0; e < mesh.Triangles.size(); ++e)
        for (const int32_t v : mesh.Triangles[e])
            p.Triangles[static_cast<size_t>(fill[static_cast<size_t>(v)]++)] = static_cast<int32_t>(e);
    p.NeighbourStart.assign(1, 0);
    p.NeighbourStart.reserve(n + 1);
    p.Neighbours.reserve(n * 7);
    for (size_t j = 0; j < n; ++j) {
        const auto begin = static_cast<std::ptrdiff_t>(p.Neighbours.size());
        p.Neighbours.push_back(static_cast<int32_t>(j));
        for (int32_t k = p.TriangleStart[j]; k < p.TriangleStart[j + 1]; ++k)
            for (const int32_t v : mesh.Triangles[static_cast<size_t>(p.Triangles[static_cast<size_t>(k)])])
                p.Neighbours.push_back(v);
        std::sort(p.Neighbours.begin() + begin, p.Neighbours.end());
        p.Neighbours.erase(std::unique(p.Neighbours.begin() + begin, p.Neighbours.end()), p.Neighbours.end());
        p.NeighbourStart.push_back(static_cast<int32_t>(p.Neighbours.size()));
    }
    return p;
}

// The plate's matrix from the stiffnesses of its triangles, every entry
// the sum of theirs in the order of the triangles (as a sum of triplets in
// that order would be, bit for bit), whatever the threads; every diagonal
// entry present. Into m and the same into copy: the columns of each node
// are filled by one thread, so the memory of both is first written on the
// threads too.
void AssembleBlocks(const TBlockPattern& p, const TMesh& mesh, const std::vector<TMatrix9>& elements,
                    int32_t threadCount, Eigen::SparseMatrix<double>& m, Eigen::SparseMatrix<double>& copy)
{
    const size_t n = p.Nodes();
    const auto dof = static_cast<Eigen::Index>(3 * n);
    const auto entries = 9 * static_cast<int>(p.Neighbours.size());
    for (Eigen::SparseMatrix<double>* const a : {&m, &copy}) {
        a->resize(dof, dof);
        a->resizeNonZeros(entries);
        for (size_t j = 0; j < n; ++j)
            for (int32_t c = 0; c < 3; ++c)
                a->outerIndexPtr()[3 * j + static_cast<size_t>(c)] = p.ColumnStart(j, c);
        a->outerIndexPtr()[3 * n] = entries;
    }
    constexpr size_t Chunk = 256;
    ParallelFor(
        n, Chunk, threadCount, [] { return 0; },
        [&](int, size_t j) {
            // Node j's columns: three of 3 * degree entries each, 3 x 3 blocks.
            const int32_t degree = p.Degree(j), stride = 3 * degree;
            const int32_t first = 9 * p.NeighbourStart[j];
            int* const rows = m.innerIndexPtr() + first;
            double* const columns = m.valuePtr() + first;
            for (int32_t k = 0; k < degree; ++k)
                for (int32_t r = 0; r < 3; ++r)
                    for (int32_t c = 0; c < 3; ++c) {
                        rows[c * stride + 3 * k + r] =
                            3 * p.Neighbours[static_cast<size_t>(p.NeighbourStart[j] + k)] + r;
                        // -0 adds nothing, not even a sign: the first term stays as it is.
                        columns[c * stride + 3 * k + r] = -0.0;
                    }
            for (int32_t k = p.TriangleStart[j]; k < p.TriangleStart[j + 1]; ++k) {
                const auto e = static_cast<size_t>(p.Triangles[static_cast<size_t>(k)]);
                const TTriangle& t = mesh.Triangles[e];
                const auto cj =
                    static_cast<Eigen::Index>(std::find(t.begin(), t.end(), static_cast<int32_t>(j)) - t.begin());
                for (Eigen::Index ci = 0; ci < 3; ++ci) {
                    double* const block = columns + 3 * p.Position(j, t[static_cast<size_t>(ci)]);
                    for (Eigen::Index c = 0; c < 3; ++c)
                        for (Eigen::Index r = 0; r < 3; ++r)
                            block[c * stride + r] += elements[e](3 * ci + r, 3 * cj + c);
                }
            }
            // The diagonal is there, springs or not (+0 as where no triangle adds).
            double* const self = columns + 3 * p.Position(j, static_cast<int32_t>(j));
            for (int32_t c = 0; c < 3; ++c)
                self[c * stride + c] += 0.0;
            std::copy_n(rows, 3 * stride, copy.innerIndexPtr() + first);
            std::copy_n(columns, 3 * stride, copy.valuePtr() + first);
        });
}

// The graph of the plate's nodes (a ninth of the matrix's entries): i and
// j joined where any of their degrees of freedom are coupled; column j
// lists its nodes in the order first met.
template <typename TMatrix> struct TNodeGraph
{
    using TIndex = typename TMatrix::StorageIndex;
    std::vector<TIndex> Outer, Inner;

    explicit TNodeGraph(const TMatrix& a)
    {
        const Eigen::Index n = a.rows() / 3;
        std::vector<TIndex> mark(static_cast<size_t>(n), -1);
        Outer.assign(static_cast<size_t>(n) + 1, 0);
        Inner.reserve(static_cast<size_t>(a.nonZeros() / 9 + n));
        for (Eigen::Index j = 0; j < n; ++j) {
            for (Eigen::Index c = 3 * j; c < 3 * j + 3; ++c)
                for (typename TMatrix::InnerIterator e(a, c); e; ++e) {
                    const auto i = static_cast<size_t>(e.row() / 3);
                    if (mark[i] != j) {
                        mark[i] = static_cast<TIndex>(j);
                        Inner.push_back(static_cast<TIndex>(i));
                    }
                }
            Outer[static_cast<size_t>(j) + 1] = static_cast<TIndex>(Inner.size());
        }
    }
};

// The order of the nodes spread to their three degrees of freedom, kept
// together as their couplings are: the k-th node of order comes k-th.
template <typename TIndex> void SpreadToDegrees(const TIndex* order, Eigen::Index nodes, TIndex* degrees)
{
    for (Eigen::Index i = 0; i < nodes; ++i)
        for (TIndex c = 0; c < 3; ++c)
            degrees[3 * i + c] = 3 * order[i] + c;
}

// The fill-reducing order of the plate's matrix: the approximate minimum
// degree order of its nodes' graph.
struct TNodeOrdering
{
    template <typename TMatrix>
    void operator()(const TMatrix& a,
                    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, typename TMatrix::StorageIndex>& perm)
    {
        using TIndex = typename TMatrix::StorageIndex;
        if (a.rows() % 3 != 0) {
            Eigen::AMDOrdering<TIndex>()(a, perm);
            return;
        }
        const Eigen::Index n = a.rows() / 3;
        const TNodeGraph<TMatrix> graph(a);
        Eigen::SparseMatrix<double, Eigen::ColMajor, TIndex> nodes(n, n);
        nodes.resizeNonZeros(static_cast<Eigen::Index>(graph.Inner.size()));
        std::copy(graph.Outer.begin(), graph.Outer.end(), nodes.outerIndexPtr());
        std::copy(graph.Inner.begin(), graph.Inner.end(), nodes.innerIndexPtr());
        std::fill_n(nodes.valuePtr(), graph.Inner.size(), 1.0);
        Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, TIndex> order;
        Eigen::AMDOrdering<TIndex>()(nodes, order);
        perm.resize(a.rows());
        SpreadToDegrees(order.indices().data(), n, perm.indices().data());
    }
};

// CHOLMOD's large arrays (the factor's values above all, which the solves
// read where they lie) are asked for huge pages as the plate's own are:
// set once, before CHOLMOD first allocates.
// (The advice reads nothing of the fresh block, as GCC fears from a
// pointer to const.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
void AdviseHugePagesToCholmod()
{
    static const bool set = [] {
        SuiteSparse_config.malloc_func = [](size_t size) {
            void* const p = std::malloc(size);
            if (p != nullptr)
                AdviseHugePages(p, size);
            return p;
        };
        SuiteSparse_config.calloc_func = [](size_t count, size_t size) {
            void* const p = std::calloc(count, size);
            if (p != nullptr)
                AdviseHugePages(p, count * size); // a fresh mapping: not yet touched
            return p;
        };
        return true;
    }();
    (void)set;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The supernodal Cholesky factorisation L L^T = P A P^T of CHOLMOD: the
// columns of L that share their rows below the diagonal block (the
// supernodes) are factorised as dense blocks by BLAS, on BLAS's threads,
// or by the plate's own supernodal factorisation on the plate's threads
// (TSupernodalFactor) over CHOLMOD's analysis, its values where CHOLMOD's
// would be. The order is given (the nodes' order above, followed by its
// postorder); the factor stays supernodal and is read in place.
class TSupernodalCholesky final
    : public Eigen::CholmodBase<Eigen::SparseMatrix<double>, Eigen::Lower, TSupernodalCholesky>
{
public:
    TSupernodalCholesky()
    {
        AdviseHugePagesToCholmod();
        m_cholmod.supernodal = CHOLMOD_SUPERNODAL;
        m_cholmod.final_asis = 1;
        m_cholmod.nmethods = 1;
        m_cholmod.method[0].ordering = CHOLMOD_GIVEN;
        m_cholmod.postorder = 1;
        m_cholmod.quick_return_if_not_posdef = 1;
    }

    // The symbolic factor of a's pattern (its lower triangle) in the order
    // pinv (pinv[k]: the row of a that comes k-th); false if none.
    bool Analyse(const Eigen::SparseMatrix<double>& a, std::vector<int>& pinv)
    {
        if (m_cholmodFactor)
            cholmod_free_factor(&m_cholmodFactor, &m_cholmod);
        cholmod_sparse view = Eigen::viewAsCholmod(a.selfadjointView<Eigen::Lower>());
        m_cholmodFactor = cholmod_analyze_p(&view, pinv.data(), nullptr, 0, &m_cholmod);
        m_isInitialized = true;
        m_analysisIsOk = m_cholmodFactor != nullptr && m_cholmodFactor->is_super;
        m_factorizationIsOk = false;
        m_info = m_analysisIsOk ? Eigen::Success : Eigen::InvalidInput;
        return m_analysisIsOk;
    }

    // The own factorisation's analysis, over the symbolic factor of a's
    // pattern (after Analyse); the factor's values are allocated here and
    // written whole by each factorisation. False if none can be made.
    bool AnalyseOwn(const Eigen::SparseMatrix<double>& a)
    {
        cholmod_factor& l = *m_cholmodFactor;
        if (!cholmod_change_factor(CHOLMOD_REAL, 1, 1, 1, 1, &l, &m_cholmod) || l.x == nullptr)
            return false;
        const auto nsuper = static_cast<size_t>(l.nsuper);
        const auto* pi = static_cast<const int*>(l.pi);
        const TSupernodes supernodes{{static_cast<const int*>(l.super), nsuper + 1},
                                     {pi, nsuper + 1},
                                     {static_cast<const int*>(l.px), nsuper + 1},
                                     {static_cast<const int*>(l.s), static_cast<size_t>(pi[nsuper])}};
        return FOwn.Analyse(supernodes, {a.outerIndexPtr(), static_cast<size_t>(a.outerSize() + 1)},
                            {a.innerIndexPtr(), static_cast<size_t>(a.nonZeros())},
                            {static_cast<const int*>(l.Perm), static_cast<size_t>(l.n)});
    }
    // a (of the pattern analysed) factorised by the own factorisation on
    // the team; info() tells whether it was positive definite.
    void FactoriseOwn(const Eigen::SparseMatrix<double>& a, TWorkTeam& team)
    {
        cholmod_factor& l = *m_cholmodFactor;
        const auto size = static_cast<size_t>(static_cast<const int*>(l.px)[l.nsuper]);
        const bool ok =
            FOwn.Factorise({a.valuePtr(), static_cast<size_t>(a.nonZeros())}, {static_cast<double*>(l.x), size}, team);
        m_factorizationIsOk = true;
        m_info = ok ? Eigen::Success : Eigen::NumericalIssue;
    }
    bool IsOwn() const { return FOwn.IsAnalysed(); }

    cholmod_factor& Factor() { return *m_cholmodFactor; }
    cholmod_common& Common() { return m_cholmod; }

private:
    TSupernodalFactor FOwn;
};

// The nested dissection order of the plate's nodes' graph (CHOLMOD's, on
// METIS's separators): where the minimum degree order leaves a large
// plate's factor a quarter fuller and twice as dear to compute. In
// pinv[k] the degree of freedom that comes k-th; false if none was found.
bool NestedDissection(const Eigen::SparseMatrix<double>& a, cholmod_common& common, std::vector<int>& pinv)
{
    if (a.rows() % 3 != 0 || a.rows() == 0)
        return false;
    const Eigen::Index n = a.rows() / 3;
    TNodeGraph<Eigen::SparseMatrix<double>> graph(a);
    // Symmetric, read from the lower triangle (each column's nodes from its
    // own on).
    cholmod_sparse nodes{};
    nodes.nrow = nodes.ncol = static_cast<size_t>(n);
    nodes.nzmax = graph.Inner.size();
    nodes.p = graph.Outer.data();
    nodes.i = graph.Inner.data();
    nodes.stype = -1;
    nodes.itype = CHOLMOD_INT;
    nodes.xtype = CHOLMOD_PATTERN;
    nodes.dtype = CHOLMOD_DOUBLE;
    nodes.sorted = 0;
    nodes.packed = 1;
    std::vector<int> order(static_cast<size_t>(n)), parents(static_cast<size_t>(n)), members(static_cast<size_t>(n));
    if (cholmod_nested_dissection(&nodes, nullptr, 0, order.data(), parents.data(), members.data(), &common) < 0)
        return false;
    pinv.resize(static_cast<size_t>(a.rows()));
    SpreadToDegrees(order.data(), n, pinv.data());
    return true;
}

// The threads the supernodal factorisation runs on: BLAS's (one count
// for the whole process), set before each factorisation to the plate's
// own where the BLAS can be told (OpenBLAS). CHOLMOD's own OpenMP loops
// (clearing and assembling a supernode's rows: memory, not arithmetic)
// stay on the calling thread: their teams, started and joined a few
// times per supernode, cost more than they save, and wait on each other
// where the machine is busy.
void SetFactorisationThreads(size_t threads)
{
    using TSetThreads = void (*)(int);
    static const auto setLevels = reinterpret_cast<TSetThreads>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    SetBlasThreads(static_cast<int>(threads));
    if (setLevels)
        setLevels(0);
}

} // namespace

bool TPlateStiffness::IsUsable() const
{
    return E > 0 && std::isfinite(E) && H > 0 && std::isfinite(H) && Nu >= 0 && Nu < 0.5;
}

double TPlateStiffness::D() const { return E * H * H * H / (12 * (1 - Nu * Nu)); }

// The plate's matrix without springs, the matrix with the springs of the
// last solve, and where the springs go on its diagonal. The last
// factorisation is kept: a system whose springs have changed since (the
// soil's next iteration, nodes leaving or rejoining the contact) is solved
// by conjugate gradients preconditioned by it, to the factorisation's own
// precision, where the plate is large enough for that to cost less than a
// factorisation; the matrix is factorised anew when the iteration takes
// more than a few steps, or fails. The solves with the factorisation and
// the products with the matrix run on the plate's team of threads, to the
// same bits on any number of them.
class TFinitePlate::TSystem
{
public:
    // The plate's matrix, and the same with the springs on its w diagonal
    // (only SetSprings writes it).
    Eigen::SparseMatrix<double> Plate, Matrix;
    std::vector<Eigen::Index> SpringEntry; // per node: the value index of its w diagonal
    Eigen::VectorXd Load;
    // The nodes about their centroid, and the inverse of the normal matrix
    // of a plane's least-squares fit to values at them.
    std::vector<double> X, Y;
    Eigen::Matrix3d PlaneFit;

    void SetNodes(const std::vector<TPoint2>& nodes);

    // The pattern's analysis: the supernodal factorisation's or the
    // simplicial one's. own: the supernodal one's values by the own
    // factorisation on the plate's team, else by CHOLMOD on threads of
    // BLAS's; nestedDissection: its order (else the minimum degree order,
    // as the simplicial one's).
    void AnalysePattern(bool supernodal, bool own, size_t threads, bool nestedDissection);
    ~TSystem()
    {
        if (Preparing.valid())
            Preparing.wait();
    }
    // The springs on the diagonal of Matrix.
    void SetSprings(std::span<const double> springs, TWorkTeam& team);
    // The solution of Matrix x = b; x comes in as the start of the
    // iteration (the last solution).
    bool Solve(const Eigen::VectorXd& b, Eigen::VectorXd& x, TWorkTeam& team);
    // One step toward the solution of Matrix x = b on the kept
    // factorisation, without factorising: x <- x + F^-1 (b - Matrix x), F
    // the factorised matrix. As the two differ only by the springs on the
    // diagonal, the step needs no product with the matrix: it is
    // F^-1 (b + (kept springs - springs) x); where solves are refined, the
    // product is taken (that form would carry the factorisation's rounding
    // into the result). False where no factorisation is kept, or a plate
    // this small is factorised sooner than iterated.
    bool Step(const Eigen::VectorXd& b, Eigen::VectorXd& x, TWorkTeam& team);
    // The load and displacements a solve of the plate starts from, kept
    // from solve to solve.
    Eigen::VectorXd SolveLoad, SolveDisplacement;

    int64_t Factorisations = 0;
    // The entries of the factor its pattern's analysis gives.
    size_t FactorEntries() const
    {
        if (Supernodal) {
            const cholmod_factor& l = Supernodal->Factor();
            return static_cast<size_t>(static_cast<const int*>(l.px)[l.nsuper]);
        }
        return static_cast<size_t>(Solver.matrixL().nestedExpression().nonZeros());
    }

private:
    bool AnalyseSupernodal(bool own, bool nestedDissection);
    // The factor's structure follows from the matrix's pattern and its
    // order alone: FactorSolve analyses it (pattern() makes it) on a thread
    // of its own while the first factorisation runs (which touches nothing
    // of FactorSolve), from its own copies (the matrix's values change
    // meanwhile); on the caller's thread where none can be had.
    void PrepareFactorSolve(std::function<TFactorPattern()> pattern, std::vector<int32_t> p);
    bool Factorise(TWorkTeam& team);
    // The supernodal factor L L^T made L D L^T in place for FactorSolve:
    // the columns divided by their diagonal, D its squares; our own
    // factor then kept in single precision where Single says.
    void SetSupernodalFactor(TWorkTeam& team);
    bool Iterate(const Eigen::VectorXd& b, Eigen::VectorXd& x, TWorkTeam& team);
    // x = Matrix^-1 b by the kept factorisation.
    void SolveFactored(const Eigen::VectorXd& b, Eigen::VectorXd& x, TWorkTeam& team);
    // q = Matrix d: each q_j gathered from column j (the matrix is
    // symmetric), on the team in chunks of columns. The plate's part is
    // taken of d less its rigid motion (the plane fitted to its
    // deflections, with that plane's slopes), which the plate's matrix
    // takes to nothing: on a plate far stiffer than its springs the
    // rounding of the product of the whole d would swamp the springs'
    // forces, which alone hold the rigid motion.
    void Multiply(const Eigen::VectorXd& d, Eigen::VectorXd& q, TWorkTeam& team);

    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Lower, TNodeOrdering> Solver;
    std::unique_ptr<TSupernodalCholesky> Supernodal; // in place of Solver where set
    std::vector<double> Pivots;                      // D of the supernodal factor
    size_t Threads = 1;
    TFactorSolve FactorSolve; // of the kept factorisation
    std::vector<Eigen::Index> ProductChunks;
    // A step's vectors, kept from step to step.
    Eigen::VectorXd Deformation, Product, Residual, Correction;
    std::vector<double> Springs, FactoredSprings;
    bool Factored = false; // Solver holds a factorisation (of FactoredSprings)
    // The factorisation's rounding may be felt in the solution (a plate far
    // stiffer than its springs): each solve with it is refined by the
    // iteration, which also makes good the single precision our own factor
    // is then kept in (Single), unless the plate is stiffer still.
    bool Refine = false, Single = false;
    double FactorisationSteps = -1; // what a factorisation costs in steps of the iteration (-1: not known yet)
    std::future<void> Preparing;    // FactorSolve's analysis, until the first factorisation has joined it
};

namespace {
// Entries a thread of the team takes at a time in a pass over a vector.
constexpr size_t PassEntries = 16384;

// body(begin, end) over [0, n) in blocks on the team's threads.
template <class TBody> void EachBlock(TWorkTeam& team, Eigen::Index n, const TBody& body)
{
    ParallelBlocks(static_cast<size_t>(n), PassEntries, team.Size(), [&](size_t begin, size_t end, size_t) {
        body(static_cast<Eigen::Index>(begin), static_cast<Eigen::Index>(end));
    });
}

bool AllFinite(TWorkTeam& team, const Eigen::VectorXd& v)
{
    std::atomic<bool> finite = true;
    EachBlock(team, v.size(), [&](Eigen::Index begin, Eigen::Index end) {
        if (!v.segment(begin, end - begin).allFinite())
            finite.store(false, std::memory_order_relaxed);
    });
    return finite.load();
}

// A solve on changed springs takes a few steps of the iteration (a matrix
// product and a solve with the kept factorisation), a solve that follows
// on the same springs (the soil's coupling) two or three, where it would
// take one on a fresh factorisation: the iteration pays only where a
// factorisation costs more than about 20 steps (a plate of some thousands
// of nodes). A solve that needs more than 8 steps tells that the kept
// factorisation has grown stale: the system is factorised anew, and the
// next ones are quick again. (On the soil the springs change by a few per
// cent from one soil iteration to the next: 5 to 8 steps, where a
// factorisation costs ~20 serial steps and, the steps running on the
// plate's threads, several times more.)
constexpr double LeastFactorisationSteps = 20;
constexpr int32_t StepsPerSolve = 8;
// The iteration ends when the change it would still make (the residual
// through the factorisation) is this small against the solution: far below
// anything a result shows, and two or three steps (of five to eight) short
// of the rounding's own level.
constexpr double Tolerance = 1e-10;
// The ratio of the plate's stiffest entry to its mean spring up to which a
// refined plate's factor is kept in single precision. Measured on the
// benchmark raft of 100 000 nodes: at 7e7 (concrete) and 7e10 (a modulus a
// thousand times concrete's) the iterations and results are those of the
// double factor; at 7e13 one iteration more, at 7e16 five times the time
// (the steps from the residual no longer settle). Beyond it the factor
// stays in double.
constexpr double SingleUpTo = 1e12;
} // namespace

void TFinitePlate::TSystem::SetSprings(std::span<const double> springs, TWorkTeam& team)
{
    if (std::equal(springs.begin(), springs.end(), Springs.begin(), Springs.end()))
        return;
    Springs.assign(springs.begin(), springs.end());
    // Matrix is Plate but for the springs' entries (each node's its own).
    EachBlock(team, static_cast<Eigen::Index>(springs.size()), [&](Eigen::Index begin, Eigen::Index end) {
        for (auto i = static_cast<size_t>(begin); i < static_cast<size_t>(end); ++i)
            Matrix.valuePtr()[SpringEntry[i]] = Plate.valuePtr()[SpringEntry[i]] + springs[i];
    });
}

void TFinitePlate::TSystem::AnalysePattern(bool supernodal, bool own, size_t threads, bool nestedDissection)
{
    Threads = threads;
    if (supernodal && AnalyseSupernodal(own, nestedDissection))
        return;
    Supernodal.reset();
    Solver.analyzePattern(Matrix);
    // The factor's room is allocated, not yet touched: the factorisation
    // fills it.
    const Eigen::SparseMatrix<double>& l = Solver.matrixL().nestedExpression();
    AdviseHugePages(l.valuePtr(), static_cast<size_t>(l.nonZeros()) * sizeof(double));
    AdviseHugePages(l.innerIndexPtr(), static_cast<size_t>(l.nonZeros()) * sizeof(int));
    const auto* outer = Matrix.outerIndexPtr();
    const auto* inner = Matrix.innerIndexPtr();
    const auto& order = Solver.permutationP().indices();
    std::vector<int32_t> p(order.data(), order.data() + order.size());
    PrepareFactorSolve([starts = std::vector<int32_t>(outer, outer + Matrix.outerSize() + 1),
                        rows = std::vector<int32_t>(inner, inner + Matrix.nonZeros()),
                        p] { return FactorPattern(starts, rows, p); },
                       std::move(p));
}

bool TFinitePlate::TSystem::AnalyseSupernodal(bool own, bool nestedDissection)
{
    auto solver = std::make_unique<TSupernodalCholesky>();
    std::vector<int> pinv;
    if (!nestedDissection || !NestedDissection(Matrix, solver->Common(), pinv)) {
        Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> order;
        TNodeOrdering()(Matrix, order);
        pinv.assign(order.indices().data(), order.indices().data() + order.size());
    }
    if (!solver->Analyse(Matrix, pinv) || (own && !solver->AnalyseOwn(Matrix)))
        return false;
    const cholmod_factor& l = solver->Factor();
    const auto n = static_cast<size_t>(l.n);
    const auto* super = static_cast<const int*>(l.super);
    const auto* pi = static_cast<const int*>(l.pi);
    const auto* px = static_cast<const int*>(l.px);
    const auto* ls = static_cast<const int*>(l.s);
    const auto* perm = static_cast<const int*>(l.Perm);
    const auto nsuper = static_cast<size_t>(l.nsuper);
    if (static_cast<size_t>(px[nsuper]) > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    // The supernodal factor's columns as they lie in its values: each
    // column of a supernode its rows from the supernode's first on (those
    // above the diagonal are passed over by FactorSolve), the supernode's
    // rows shared by its columns.
    TFactorPattern pattern;
    pattern.ColumnStarts.resize(n + 1);
    pattern.RowStarts.resize(n);
    pattern.Rows.assign(ls, ls + pi[nsuper]);
    double work = 0;
    for (size_t s = 0; s < nsuper; ++s) {
        const int nsrow = pi[s + 1] - pi[s];
        for (int r = 1; r < nsrow; ++r)
            if (ls[pi[s] + r] <= ls[pi[s] + r - 1])
                return false; // not in the order FactorSolve takes
        for (int c = 0; c < super[s + 1] - super[s]; ++c) {
            pattern.ColumnStarts[static_cast<size_t>(super[s] + c)] = px[s] + c * nsrow;
            pattern.RowStarts[static_cast<size_t>(super[s] + c)] = pi[s];
            work += static_cast<double>(nsrow - c) * (nsrow - c);
        }
    }
    pattern.ColumnStarts[n] = px[nsuper];
    std::vector<int32_t> p(n);
    for (size_t i = 0; i < n; ++i)
        p[static_cast<size_t>(perm[i])] = static_cast<int32_t>(i);
    // As the simplicial factorisation's (below). Its multiply-adds, in dense
    // blocks, go faster (measured by CHOLMOD on one thread: 2.6 times on
    // 2 400 nodes, 4 on 20 000, 10 on 100 000; the own factorisation on the
    // plate's team is faster still), but they are counted as the simplicial
    // ones, which keeps the iteration as it was tuned: the benchmark raft of
    // 5 000 nodes iterates on its kept factorisation as before (a third of
    // the time of factorising at every solve) and the raft of 100 000 nodes
    // takes as long as when it was counted three times cheaper.
    FactorisationSteps = work / (2 * (2 * static_cast<double>(px[nsuper]) + static_cast<double>(Matrix.nonZeros())));
    Supernodal = std::move(solver);
    Pivots.assign(n, 0.0);
    PrepareFactorSolve([pattern = std::make_shared<TFactorPattern>(std::move(pattern))] { return std::move(*pattern); },
                       std::move(p));
    return true;
}

void TFinitePlate::TSystem::PrepareFactorSolve(std::function<TFactorPattern()> pattern, std::vector<int32_t> p)
{
    const auto task = [this, pattern = std::make_shared<std::function<TFactorPattern()>>(std::move(pattern)),
                       p = std::make_shared<std::vector<int32_t>>(std::move(p))] {
        FactorSolve.Prepare((*pattern)(), std::move(*p));
    };
    try {
        Preparing = std::async(std::launch::async, task);
    } catch (const std::system_error&) {
        task(); // no thread to be had
    }
}

bool TFinitePlate::TSystem::Factorise(TWorkTeam& team)
{
    ++Factorisations;
    Factored = false;
    if (Supernodal && Supernodal->IsOwn()) {
        Supernodal->FactoriseOwn(Matrix, team); // each of the team's threads calls BLAS on its own
    } else if (Supernodal) {
        SetFactorisationThreads(Threads);
        Supernodal->factorize(Matrix);
    } else {
        Solver.factorize(Matrix);
    }
    if (Preparing.valid())
        Preparing.get(); // what went wrong there comes out here
    Factored = (Supernodal ? Supernodal->info() : Solver.info()) == Eigen::Success;
    FactoredSprings = Factored ? Springs : std::vector<double>{};
    if (Factored) {
        // The factorisation's rounding, about the machine's precision of the
        // plate's stiffest entry, against the springs that hold the plate's
        // rigid motion: felt where their ratio is more than 1e4 (an error
        // over 1e-12 of the solution).
        double stiffest = 0, springs = 0;
        size_t count = 0;
        for (size_t i = 0; i < Springs.size(); ++i) {
            stiffest = std::max(stiffest, Plate.valuePtr()[SpringEntry[i]]);
            if (Springs[i] > 0)
                springs += Springs[i], ++count;
        }
        const double mean = count > 0 ? springs / static_cast<double>(count) : 0;
        Refine = count > 0 && stiffest > 1e4 * mean;
        Single = Refine && stiffest <= SingleUpTo * mean;
    }
    if (Factored && Supernodal) {
        SetSupernodalFactor(team);
    } else if (Factored) {
        const Eigen::SparseMatrix<double>& l = Solver.matrixL().nestedExpression();
        const auto& p = Solver.permutationP().indices();
        FactorSolve.Set({l.outerIndexPtr(), static_cast<size_t>(l.outerSize() + 1)},
                        {l.innerIndexPtr(), static_cast<size_t>(l.nonZeros())},
                        {l.valuePtr(), static_cast<size_t>(l.nonZeros())},
                        {Solver.vectorD().data(), static_cast<size_t>(Solver.vectorD().size())},
                        {p.data(), static_cast<size_t>(p.size())});
    }
    if (Factored && !Supernodal && FactorisationSteps < 0) {
        // The factorisation's multiply-adds go as the squares of the column
        // counts of its factor, a step's as twice the factor's entries
        // (forth and back) and the matrix's; measured, a multiply-add of the
        // factorisation takes about twice the time of one of the step.
        const Eigen::SparseMatrix<double>& l = Solver.matrixL().nestedExpression();
        double factorisation = 0;
        for (Eigen::Index j = 0; j < l.outerSize(); ++j) {
            const auto count = static_cast<double>(l.outerIndexPtr()[j + 1] - l.outerIndexPtr()[j]);
            factorisation += count * count;
        }
        const double step = 2 * static_cast<double>(l.nonZeros()) + static_cast<double>(Matrix.nonZeros());
        FactorisationSteps = factorisation / (2 * step);
    }
    return Factored;
}

void TFinitePlate::TSystem::SetSupernodalFactor(TWorkTeam& team)
{
    cholmod_factor& l = Supernodal->Factor();
    const auto* super = static_cast<const int*>(l.super);
    const auto* pi = static_cast<const int*>(l.pi);
    const auto* px = static_cast<const int*>(l.px);
    auto* x = static_cast<double*>(l.x);
    const auto nsuper = static_cast<size_t>(l.nsuper);
    constexpr size_t Chunks = 64;
    team.Run(Chunks, [&](size_t c) {
        for (size_t s = nsuper * c / Chunks; s < nsuper * (c + 1) / Chunks; ++s) {
            const int nsrow = pi[s + 1] - pi[s];
            for (int k = 0; k < super[s + 1] - super[s]; ++k) {
                double* const column = x + px[s] + static_cast<ptrdiff_t>(k) * nsrow;
                const double diagonal = column[k];
                Pivots[static_cast<size_t>(super[s] + k)] = diagonal * diagonal;
                for (int r = k + 1; r < nsrow; ++r)
                    column[r] /= diagonal;
            }
        }
    });
    const auto entries = static_cast<size_t>(px[nsuper]);
    if (!Single || !Supernodal->IsOwn()) {
        FactorSolve.SetValues({x, entries}, Pivots);
        return;
    }
    // Each solve is refined from its residual: the factor serves in single
    // precision, packed in place into the first half of its values (entry
    // e's four bytes where entry e / 2's eight were: those of [m, 2m) go
    // where [m / 2, m) lay, all read before), the second half given back.
    // The next factorisation writes the whole of them again.
    auto* const bytes = reinterpret_cast<unsigned char*>(x);
    const auto pack = [&](size_t e) {
        const auto single = static_cast<float>(x[e]);
        std::memcpy(bytes + e * sizeof(float), &single, sizeof(float));
    };
    if (entries > 0)
        pack(0);
    for (size_t m = 1; m < entries; m *= 2) {
        const size_t end = std::min(2 * m, entries), parts = std::min<size_t>(Chunks, (end - m) / 4096 + 1);
        team.Run(parts, [&](size_t c) {
            for (size_t e = m + (end - m) * c / parts; e < m + (end - m) * (c + 1) / parts; ++e)
                pack(e);
        });
    }
    ReleasePages(bytes + entries * sizeof(float), entries * (sizeof(double) - sizeof(float)));
    FactorSolve.SetSingleValues({reinterpret_cast<const float*>(x), entries}, Pivots);
}

bool TFinitePlate::TSystem::Solve(const Eigen::VectorXd& b, Eigen::VectorXd& x, TWorkTeam& team)
{
    if (!Factored || Springs != FactoredSprings) {
        if (Factored && FactorisationSteps >= LeastFactorisationSteps && Iterate(b, x, team))
            return true;
        if (!Factorise(team))
            return false;
    }
    SolveFactored(b, x, team);
    if (Refine && x.allFinite())
        Iterate(b, x, team); // as far as it gets: each step only brings it closer
    return x.allFinite();
}

bool TFinitePlate::TSystem::Step(const Eigen::VectorXd& b, Eigen::VectorXd& x, TWorkTeam& team)
{
    if (!Factored || FactorisationSteps < LeastFactorisationSteps || x.size() != b.size() || !AllFinite(team, x))
        return false;
    Residual.resize(b.size());
    if (Refine) {
        // The step from the residual, which the factorisation's rounding
        // does not bias.
        Multiply(x, Product, team);
        EachBlock(team, b.size(), [&](Eigen::Index begin, Eigen::Index end) {
            Residual.segment(begin, end - begin) = b.segment(begin, end - begin) - Product.segment(begin, end - begin);
        });
        SolveFactored(Residual, Correction, team);
        EachBlock(team, x.size(), [&](Eigen::Index begin, Eigen::Index end) {
            x.segment(begin, end - begin) += Correction.segment(begin, end - begin);
        });
        return AllFinite(team, x);
    }
    EachBlock(team, b.size(), [&](Eigen::Index begin, Eigen::Index end) {
        Residual.segment(begin, end - begin) = b.segment(begin, end - begin);
        for (Eigen::Index w = (begin + 2) / 3 * 3; w < end; w += 3) {
            const auto i = static_cast<size_t>(w / 3);
            if (i < Springs.size())
                Residual[w] += (FactoredSprings[i] - Springs[i]) * x[w];
        }
    });
    SolveFactored(Residual, x, team);
    return AllFinite(team, x);
}

void TFinitePlate::TSystem::SolveFactored(const Eigen::VectorXd& b, Eigen::VectorXd& x, TWorkTeam& team)
{
    x.resize(b.size());
    FactorSolve.Solve({b.data(), static_cast<size_t>(b.size())}, {x.data(), static_cast<size_t>(x.size())}, team);
}

void TFinitePlate::TSystem::SetNodes(const std::vector<TPoint2>& nodes)
{
    double cx = 0, cy = 0;
    for (const TPoint2& p : nodes)
        cx += p.X, cy += p.Y;
    const double count = std::max<double>(static_cast<double>(nodes.size()), 1);
    cx /= count, cy /= count;
    X.resize(nodes.size());
    Y.resize(nodes.size());
    Eigen::Matrix3d normal = Eigen::Matrix3d::Zero();
    for (size_t i = 0; i < nodes.size(); ++i) {
        X[i] = nodes[i].X - cx, Y[i] = nodes[i].Y - cy;
        const Eigen::Vector3d v(1, X[i], Y[i]);
        normal += v * v.transpose();
    }
    // Nodes on a line fit no plane: the rigid motion is then left in.
    PlaneFit = std::fabs(normal.determinant()) > 1e-12 * std::pow(normal.diagonal().maxCoeff(), 3)
                   ? Eigen::Matrix3d(normal.inverse())
                   : Eigen::Matrix3d::Zero();
}

void TFinitePlate::TSystem::Multiply(const Eigen::VectorXd& d, Eigen::VectorXd& q, TWorkTeam& team)
{
    const Eigen::Index n = Plate.outerSize();
    const auto* starts = Plate.outerIndexPtr();
    if (ProductChunks.empty() || ProductChunks.back() != n) {
        // Chunks of about equal entries, few enough for the team's cost.
        constexpr Eigen::Index Chunks = 64;
        const Eigen::Index chunk = std::max<Eigen::Index>(Plate.nonZeros() / Chunks, 1);
        ProductChunks.assign(1, 0);
        for (Eigen::Index j = 0; j < n; ++j)
            if (starts[j + 1] - starts[ProductChunks.back()] >= chunk || j + 1 == n)
                ProductChunks.push_back(j + 1);
    }
    // d less the plane fitted to its deflections.
    Eigen::Vector3d moments = Eigen::Vector3d::Zero();
    for (size_t i = 0; i < X.size(); ++i)
        moments += d[static_cast<Eigen::Index>(3 * i)] * Eigen::Vector3d(1, X[i], Y[i]);
    const Eigen::Vector3d plane = PlaneFit * moments;
    Eigen::VectorXd& deformation = Deformation;
    deformation.resize(n);
    EachBlock(team, static_cast<Eigen::Index>(X.size()), [&](Eigen::Index begin, Eigen::Index end) {
        for (auto i = static_cast<size_t>(begin); i < static_cast<size_t>(end); ++i) {
            const auto w = static_cast<Eigen::Index>(3 * i);
            deformation[w] = d[w] - (plane[0] + plane[1] * X[i] + plane[2] * Y[i]);
            deformation[w + 1] = d[w + 1] - plane[1];
            deformation[w + 2] = d[w + 2] - plane[2];
        }
    });
    q.resize(n);
    const double* values = Plate.valuePtr();
    const auto* rows = Plate.innerIndexPtr();
    team.Run(ProductChunks.size() - 1, [&](size_t c) {
        for (Eigen::Index j = ProductChunks[c]; j < ProductChunks[c + 1]; ++j) {
            double s = 0;
            for (Eigen::Index e = starts[j]; e < starts[j + 1]; ++e)
                s += values[e] * deformation[rows[e]];
            q[j] = j % 3 == 0 ? s + Springs[static_cast<size_t>(j / 3)] * d[j] : s;
        }
    });
}

// Conjugate gradients preconditioned by the kept factorisation.
bool TFinitePlate::TSystem::Iterate(const Eigen::VectorXd& b, Eigen::VectorXd& x, TWorkTeam& team)
{
    if (x.size() != b.size() || !x.allFinite())
        x = Eigen::VectorXd::Zero(b.size());
    Eigen::VectorXd q, z;
    Multiply(x, q, team);
    Eigen::VectorXd r = b - q;
    SolveFactored(r, z, team);
    if (!z.allFinite())
        return false;
    if (z.norm() <= Tolerance * x.norm())
        return true;
    Eigen::VectorXd d = z;
    double rz = r.dot(z);
    for (int32_t step = 0; step < StepsPerSolve; ++step) {
        if (!(rz > 0) || !std::isfinite(rz))
            return false; // the kept factorisation is not positive definite
        Multiply(d, q, team);
        const double dq = d.dot(q);
        if (!(dq > 0) || !std::isfinite(dq))
            return false;
        const double alpha = rz / dq;
        x += alpha * d;
        r -= alpha * q;
        SolveFactored(r, z, team);
        if (!z.allFinite())
            return false;
        if (z.norm() <= Tolerance * x.norm())
            return true;
        const double next = r.dot(z);
        d = z + next / rz * d;
        rz = next;
    }
    return false;
}

TFinitePlate::TFinitePlate(const TMesh& mesh, const TPlateStiffness& stiffness, TPlateNodeLoads loads,
                           int32_t threadCount)
    : FMesh(mesh), FStiffness(stiffness), FThreadCount(threadCount), FLoads(std::move(loads)), FAreas(NodeAreas(mesh)),
      FTeam(std::make_unique<TWorkTeam>(threadCount))
{
}

TFinitePlate::~TFinitePlate() = default;

int64_t TFinitePlate::Factorisations() const { return FSystem ? FSystem->Factorisations : 0; }

size_t TFinitePlate::FactorEntries() const { return FSystem ? FSystem->FactorEntries() : 0; }

void TFinitePlate::Prepare()
{
    if (FStiffness.IsUsable() && !FSystem)
        BuildSystem();
}

void TFinitePlate::BuildSystem()
{
    const auto n = static_cast<Eigen::Index>(FMesh.Nodes.size());
    auto system = std::make_unique<TSystem>();
    const Eigen::Matrix3d rigidity = Rigidity(FStiffness);
    std::vector<TMatrix9> elements(FMesh.Triangles.size());
    ParallelFor(
        elements.size(), 64, FThreadCount, [] { return 0; },
        [&](int, size_t e) { elements[e] = ElementStiffness(Corners(FMesh, FMesh.Triangles[e]), rigidity); });
    const TBlockPattern pattern = BlockPattern(FMesh);
    AssembleBlocks(pattern, FMesh, elements, FThreadCount, system->Plate, system->Matrix);
    system->SetNodes(FMesh.Nodes);
    system->SpringEntry.resize(static_cast<size_t>(n));
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        system->SpringEntry[i] = pattern.ColumnStart(i, 0) + 3 * pattern.Position(i, static_cast<int32_t>(i));
    const size_t nodes = FMesh.Nodes.size();
    const bool bySize = FFactorisation == TPlateFactorisation::pfBySize;
    const bool threaded =
        FFactorisation == TPlateFactorisation::pfSupernodalThreaded || (bySize && nodes >= ThreadedFrom);
    const bool own = FFactorisation == TPlateFactorisation::pfSupernodal || (bySize && nodes >= SupernodalFrom);
    const bool supernodal = threaded || own || FFactorisation == TPlateFactorisation::pfSupernodalBlas;
    const bool nestedDissection = FOrdering == TPlateOrdering::poNestedDissection ||
                                  (FOrdering == TPlateOrdering::poBySize && nodes >= NestedDissectionFrom);
    system->AnalysePattern(supernodal, own && !threaded, threaded ? FTeam->Size() : 1, nestedDissection);
    system->Load = Eigen::VectorXd::Zero(3 * n);
    for (Eigen::Index i = 0; i < n; ++i) {
        const auto j = static_cast<size_t>(i);
        system->Load[3 * i] = FLoads.Force.empty() ? 0 : FLoads.Force[j];
        system->Load[3 * i + 1] = FLoads.MomentY.empty() ? 0 : FLoads.MomentY[j];
        system->Load[3 * i + 2] = FLoads.MomentX.empty() ? 0 : FLoads.MomentX[j];
    }
    FSystem = std::move(system);
}

bool TFinitePlate::SetSprings(std::span<const double> springs)
{
    if (!FSystem)
        BuildSystem();
    if (!HoldsAsABody(FMesh, springs))
        return false;
    FSystem->SetSprings(springs, *FTeam);
    return true;
}

bool TFinitePlate::SolveLoads(std::span<const double> nodeForces, bool step)
{
    Eigen::VectorXd &load = FSystem->SolveLoad, &u = FSystem->SolveDisplacement;
    load.resize(FSystem->Load.size());
    EachBlock(*FTeam, load.size(), [&](Eigen::Index begin, Eigen::Index end) {
        load.segment(begin, end - begin) = FSystem->Load.segment(begin, end - begin);
        for (Eigen::Index w = (begin + 2) / 3 * 3; w < end; w += 3)
            if (static_cast<size_t>(w / 3) < nodeForces.size())
                load[w] += nodeForces[static_cast<size_t>(w / 3)];
    });
    const auto size = static_cast<Eigen::Index>(FDisplacement.size());
    u.resize(size);
    EachBlock(*FTeam, size, [&](Eigen::Index begin, Eigen::Index end) {
        std::copy(FDisplacement.begin() + begin, FDisplacement.begin() + end, u.data() + begin);
    });
    if (!(step ? FSystem->Step(load, u, *FTeam) : FSystem->Solve(load, u, *FTeam)))
        return false;
    FDisplacement.resize(static_cast<size_t>(u.size()));
    EachBlock(*FTeam, u.size(), [&](Eigen::Index begin, Eigen::Index end) {
        std::copy(u.data() + begin, u.data() + end, FDisplacement.begin() + begin);
    });
    return true;
}

void TFinitePlate::KeepSlopes()
{
    const size_t n = FMesh.Nodes.size();
    FSlopeX.resize(n);
    FSlopeY.resize(n);
    for (size_t i = 0; i < n; ++i)
        FSlopeX[i] = FDisplacement[3 * i + 1], FSlopeY[i] = FDisplacement[3 * i + 2];
}

// Nodes a worker takes at a time in the rounds of the coupling with the
// soil's near part.
constexpr size_t CouplingChunk = 1024;

// The soil under node i, about the last solve, is
//   s_i(p') = o_i + M_ii p'_i,  o_i = S_i - M_ii P_i + sum_j R_ij (p'_j - P_j),
// M_ii = Near_ii + Far_i, R the near coupling between nodes. Node i in
// contact thus bears on a spring A_i / M_ii whose rest position is o_i:
// p'_i = (w_i - o_i) / M_ii. With o fixed the plate is solved on these
// springs; o is then updated from the new p' and the plate solved again on
// the same springs, until p' settles (the coupling is a small part of the
// diagonal: a few rounds) to the soil model's precision. Pressures that
// pull leave the contact, nodes the plate presses into the soil come back,
// and the plate is solved on the changed springs, the coupling going on
// from the pressures found. A node comes back once (no round can cycle); a
// round that comes back to a contact solved before in this solve (nodes
// that left it come back, and will leave it again) takes that solution
// rather than solving it again.
//
// On a large plate the coupling's rounds are steps on the kept
// factorisation (its springs differ from these by the soil's last change
// and the contact's): each step moves the plate toward its solution on
// the springs as the round moves the pressures toward the coupling's, and
// both settle together. Once the contact is found, the coupling settles
// again on solves to the factorisation's precision where the soil asks for
// the plate exactly on these springs.
TPlateSolveStatus TFinitePlate::SolveOnSoil(const TNearSoil& soil, bool oneSided, std::span<double> w,
                                            std::span<char> contact, std::span<double> p)
{
    if (!FStiffness.IsUsable())
        return TPlateSolveStatus::psInvalidPlate;
    const size_t n = FMesh.Nodes.size();
    std::vector<double> diagonal(n), springs(n), forces(n), rest(n);
    struct TSolved
    {
        std::vector<char> Contact;
        std::vector<double> P, W, Displacement;
        bool Exact = false; // settled on solves on its springs (not on steps)
    };
    std::vector<TSolved> solved;
    for (size_t i = 0; i < n; ++i)
        diagonal[i] = soil.Far[i] + soil.Near.coeff(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(i));
    std::copy(soil.Pressure.begin(), soil.Pressure.end(), p.begin());
    // The coupling's rounds from the pressures p on the contact's springs
    // (set by the first); false if the plate cannot be solved. With
    // stepping, rounds step on the kept factorisation while they can and
    // settle fast; exact tells whether the last round solved.
    const auto couple = [&](bool stepping, bool& exact) {
        constexpr int32_t CouplingRounds = 30;
        double last = std::numeric_limits<double>::infinity();
        for (int32_t c = 0; c < CouplingRounds; ++c) {
            // The rest positions from the pressures found so far.
            ParallelFor(
                n, CouplingChunk, FThreadCount, [] { return 0; },
                [&](int, size_t i) {
                    if (!contact[i]) {
                        forces[i] = 0; // no spring, nothing at rest on it
                        return;
                    }
                    double o = soil.Settlement[i] - diagonal[i] * soil.Pressure[i];
                    for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator e(soil.Near,
                                                                                       static_cast<Eigen::Index>(i));
                         e; ++e)
                        if (static_cast<size_t>(e.col()) != i)
                            o += e.value() *
                                 (p[static_cast<size_t>(e.col())] - soil.Pressure[static_cast<size_t>(e.col())]);
                    rest[i] = o;
                    forces[i] = FAreas[i] / diagonal[i] * o;
                });
            if (c == 0 && !SetSprings(springs))
                return false;
            exact = !(stepping && SolveLoads(forces, true));
            if (exact && !SolveLoads(forces))
                return false;
            // The new pressures (each node's change left in rest), then the
            // largest change in the nodes' order.
            ParallelFor(
                n, CouplingChunk, FThreadCount, [] { return 0; },
                [&](int, size_t i) {
                    w[i] = FDisplacement[3 * i];
                    const double next = contact[i] ? (w[i] - rest[i]) / diagonal[i] : 0;
                    rest[i] = std::fabs(next - p[i]) * diagonal[i];
                    p[i] = next;
                });
            double change = 0, scale = 0;
            for (size_t i = 0; i < n; ++i) {
                change = std::max(change, rest[i]);
                scale = std::max(scale, std::fabs(w[i]));
            }
            if (change <= std::max(1e-6 * scale, soil.Precision))
                break;
            // Steps that do not at least halve the change go on as solves.
            if (!exact && !(change < last / 2))
                stepping = false;
            last = change;
        }
        return true;
    };
    // The contact's solution: the one found before for the same contact,
    // or its rounds from the pressures found so far.
    std::vector<TSolved>::iterator at;
    const auto solve = [&] {
        at = std::find_if(solved.begin(), solved.end(), [&](const TSolved& r) {
            return std::equal(r.Contact.begin(), r.Contact.end(), contact.begin(), contact.end());
        });
        if (at != solved.end()) {
            std::copy(at->P.begin(), at->P.end(), p.begin());
            std::copy(at->W.begin(), at->W.end(), w.begin());
            FDisplacement = at->Displacement;
            return true;
        }
        for (size_t i = 0; i < n; ++i)
            springs[i] = contact[i] ? FAreas[i] / diagonal[i] + soil.Piles[i] : 0;
        for (size_t i = 0; i < n; ++i)
            if (!contact[i])
                p[i] = 0;
        bool exact = false;
        if (!couple(true, exact))
            return false;
        at = solved.insert(
            solved.end(),
            {{contact.begin(), contact.end()}, {p.begin(), p.end()}, {w.begin(), w.end()}, FDisplacement, exact});
        return true;
    };
    // The contact found on steps is settled again on solves, and looked at
    // once more.
    const auto settle = [&]() -> std::optional<TPlateSolveStatus> {
        if (at->Exact || !soil.IsExact) {
            KeepSlopes();
            return TPlateSolveStatus::psOk;
        }
        for (size_t i = 0; i < n; ++i)
            springs[i] = contact[i] ? FAreas[i] / diagonal[i] + soil.Piles[i] : 0;
        if (!couple(false, at->Exact))
            return TPlateSolveStatus::psNoContact;
        at->P.assign(p.begin(), p.end());
        at->W.assign(w.begin(), w.end());
        at->Displacement = FDisplacement;
        return std::nullopt;
    };
    // The contact starts as the last solve left it (each change costs a
    // round of solves), or everywhere; a node that leaves it carries
    // nothing; each contact's rounds at most twice: stepped, then settled
    // exactly.
    return ContactOnSoil(
        oneSided, 2 * n + 2, w, contact, p, [&](size_t i) { return FAreas[i] > 0 && diagonal[i] > 0; }, solve,
        [&](size_t i) { return soil.SettlementAt(i, p); }, [&](size_t i) { p[i] = 0; }, settle);
}

TPlateSolveStatus TFinitePlate::Solve(std::span<const double> k, bool oneSided, std::span<double> w,
                                      std::span<char> contact)
{
    if (!FStiffness.IsUsable())
        return TPlateSolveStatus::psInvalidPlate;
    const size_t n = FMesh.Nodes.size();
    std::vector<double> springs(n);
    const TPlateSolveStatus status = ContactOnSprings(k, FAreas, oneSided, w, contact, [&] {
        for (size_t i = 0; i < n; ++i)
            springs[i] = contact[i] ? k[i] * FAreas[i] : 0;
        if (!SetSprings(springs) || !SolveLoads({}))
            return false;
        for (size_t i = 0; i < n; ++i)
            w[i] = FDisplacement[3 * i];
        return true;
    });
    if (status == TPlateSolveStatus::psOk)
        KeepSlopes();
    return status;
}

TPlateElementValues TFinitePlate::ElementValues() const
{
    TPlateElementValues values;
    if (FDisplacement.size() != 3 * FMesh.Nodes.size())
        return values;
    const double d = FStiffness.D(), nu = FStiffness.Nu, section = FStiffness.H * FStiffness.H / 6;
    for (const TTriangle& t : FMesh.Triangles) {
        Eigen::Matrix<double, 9, 1> u;
        for (Eigen::Index r = 0; r < 9; ++r)
            u[r] = FDisplacement[static_cast<size_t>(3 * t[static_cast<size_t>(r / 3)] + r % 3)];
        const Eigen::Vector3d kappa = CurvatureMatrix(Corners(FMesh, t), {1.0 / 3, 1.0 / 3, 1.0 / 3}) * u;
        const double mx = -d * (kappa[0] + nu * kappa[1]), my = -d * (kappa[1] + nu * kappa[0]);
        const double mxy = d * (1 - nu) * kappa[2] / 2;
        const std::array<double, 9> v{
            mx, my, mxy, -mx / section, mx / section, -my / section, my / section, -mxy / section, mxy / section};
        for (size_t k = 0; k < 9; ++k)
            values[k].push_back(v[k]);
    }
    return values;
}

} // namespace TaluvoCalc
