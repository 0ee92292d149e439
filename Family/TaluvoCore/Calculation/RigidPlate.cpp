#include "Family/TaluvoCore/Calculation/RigidPlate.h"
#include "Common/Parallel/Parallel.h"
#include "Family/TaluvoCore/Calculation/ContactLoop.h"
#include "Family/TaluvoCore/Calculation/FarScales.h"
#include "Family/TaluvoCore/Calculation/HugePages.h"
#include "Family/TaluvoCore/Calculation/NearSoil.h"

#include <Eigen/Dense>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>

namespace TaluvoCalc {

namespace {

// Solves the 3 x 3 system a x = b by elimination with partial pivoting;
// false when it is singular relative to the scale of its diagonal.
bool Solve3(std::array<std::array<double, 3>, 3> a, std::array<double, 3> b, std::array<double, 3>& x)
{
    const double scale = std::max({std::fabs(a[0][0]), std::fabs(a[1][1]), std::fabs(a[2][2])});
    if (!(scale > 0))
        return false;
    for (size_t c = 0; c < 3; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < 3; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        if (!(std::fabs(a[pivot][c]) > 1e-12 * scale))
            return false;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (size_t r = c + 1; r < 3; ++r) {
            const double f = a[r][c] / a[c][c];
            for (size_t k = c; k < 3; ++k)
                a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    for (size_t c = 3; c-- > 0;) {
        double v = b[c];
        for (size_t k = c + 1; k < 3; ++k)
            v -= a[c][k] * x[k];
        x[c] = v / a[c][c];
    }
    return true;
}

// Rows a worker takes at a time in the solve over the contact. Fixed, so
// that each sum over the rows, taken chunk by chunk in turn, is the same
// on any number of threads.
constexpr size_t ContactChunk = 256;
// The residual, relative to its side's, to which a solve with the far part
// at every scale that is a step of the plate iteration (not its last) is
// taken: the iteration checks every step against the soil itself.
constexpr double StepPrecision = 1e-6;
// The four right-hand sides of the rigid plate's solve.
constexpr size_t Sides = 4;
using TSides = std::array<double, Sides>;

// A^-1 b for the four sides at once (b and x row by row), each by
// BiCGSTAB with the diagonal as its preconditioner, to a residual of
// tolerance times its side's; solved[c]: whether side c got there. The
// sides share the passes over the rows and the products with A, and each
// pass sums what the next step needs on the way (the solve is bound by the
// memory it reads); each side keeps its own steps. With the far part at
// every scale (far), A is the matrix plus far's sum and the preconditioner
// far's exact inverse; start (if not null): x to start from.
void SolveFour(const TRigidPlate::TContactMatrix& a, const std::vector<double>& b, double tolerance, size_t threads,
               std::vector<double>& x, std::array<char, Sides>& solved, TRigidPlate::TSolveScratch& scratch,
               const TFarSystem* far = nullptr, const std::vector<double>* start = nullptr)
{
    const size_t rows = a.Diagonal.size(), values = Sides * rows;
    const size_t chunks = (rows + ContactChunk - 1) / ContactChunk;
    // The vectors by name: references, not a structured binding, as the
    // passes' lambdas capture them (which clang 14 does not allow of a
    // binding).
    std::vector<double>& r = scratch.Vectors[0];
    std::vector<double>& r0 = scratch.Vectors[1];
    std::vector<double>& p = scratch.Vectors[2];
    std::vector<double>& v = scratch.Vectors[3];
    std::vector<double>& y = scratch.Vectors[4];
    std::vector<double>& s = scratch.Vectors[5];
    std::vector<double>& z = scratch.Vectors[6];
    std::vector<double>& t = scratch.Vectors[7];
    std::vector<double>& inverse = scratch.Vectors[8];
    std::vector<double>& farPart = scratch.FarPart;
    // The first solve's vectors on huge pages: this thread alone writes
    // them first.
    for (std::vector<double>* vector : {&x, &r, &r0, &p, &v, &y, &s, &z, &t, &farPart})
        if (vector->capacity() < values)
            ReserveHuge(*vector, values);
    if (start)
        x = *start;
    else
        x.assign(values, 0.0);
    farPart.resize(far ? values : 0);
    r = b;
    p.assign(values, 0.0), v.assign(values, 0.0);
    for (std::vector<double>* other : {&y, &s, &z, &t})
        other->resize(values);
    // The preconditioner: the diagonal's inverse (1 where it is 0), or far's.
    inverse.resize(far ? 0 : rows);
    for (size_t i = 0; i < inverse.size(); ++i)
        inverse[i] = a.Diagonal[i] != 0 ? 1 / a.Diagonal[i] : 1;
    // A pass over the rows, chunk by chunk, each summing two quantities per
    // side; the chunks' sums are then added in turn.
    using TSums = std::array<TSides, 2>;
    std::vector<TSums> partial(chunks);
    const auto pass = [&](const auto& row) {
        ParallelBlocks(rows, ContactChunk, threads, [&](size_t first, size_t last, size_t k) {
            TSums sums{};
            for (size_t i = first; i < last; ++i)
                row(i, sums);
            partial[k] = sums;
        });
        TSums total{};
        for (const TSums& chunk : partial)
            for (size_t q = 0; q < 2; ++q)
                for (size_t c = 0; c < Sides; ++c)
                    total[q][c] += chunk[q][c];
        return total;
    };
    // out = A in for the row i.
    const auto product = [&](const std::vector<double>& in, size_t i, double* out) {
        TSides sum{};
        for (auto e = static_cast<size_t>(a.Starts[i]); e < static_cast<size_t>(a.Starts[i + 1]); ++e) {
            const double value = a.Values[e];
            const double* from = &in[Sides * static_cast<size_t>(a.Columns[e])];
            for (size_t c = 0; c < Sides; ++c)
                sum[c] += value * from[c];
        }
        std::copy(sum.begin(), sum.end(), out);
    };
    // |b|^2, the residual r = b - A x of the start, and |r|^2 and r0 . r
    // (r0 = r), from the start and after each step.
    const TSums sides = pass([&](size_t i, TSums& sums) {
        for (size_t c = 0; c < Sides; ++c)
            sums[0][c] += b[Sides * i + c] * b[Sides * i + c];
    });
    TSums residual = sides;
    if (start) {
        if (far)
            far->Apply(x, farPart, Sides);
        residual = pass([&](size_t i, TSums& sums) {
            TSides ax{};
            product(x, i, ax.data());
            for (size_t c = 0; c < Sides; ++c) {
                const size_t e = Sides * i + c;
                r[e] = b[e] - ax[c] - (far ? farPart[e] : 0.0);
                sums[0][c] += r[e] * r[e];
            }
        });
    }
    r0 = r;
    residual[1] = residual[0];
    TSides tolerance2{}, rho{}, alpha{}, omega{}, r0Norm2 = residual[0];
    std::array<char, Sides> active{};
    for (size_t c = 0; c < Sides; ++c) {
        tolerance2[c] = tolerance * tolerance * sides[0][c];
        rho[c] = alpha[c] = omega[c] = 1;
        active[c] = residual[0][c] > tolerance2[c];
        solved[c] = !active[c];
    }
    const double restartBelow = std::numeric_limits<double>::epsilon() * std::numeric_limits<double>::epsilon();
    const size_t limit = 2 * rows;
    for (size_t step = 0; step < limit && std::find(active.begin(), active.end(), 1) != active.end(); ++step) {
        // A side whose residual has turned too orthogonal to r0 starts
        // again from its residual.
        TSides beta{};
        for (size_t c = 0; c < Sides; ++c) {
            if (!active[c])
                continue;
            const double last = rho[c];
            rho[c] = residual[1][c];
            if (std::fabs(rho[c]) < restartBelow * r0Norm2[c]) {
                for (size_t i = 0; i < rows; ++i)
                    r0[Sides * i + c] = r[Sides * i + c], p[Sides * i + c] = 0, v[Sides * i + c] = 0;
                rho[c] = r0Norm2[c] = residual[0][c];
                alpha[c] = omega[c] = 1;
            } else {
                beta[c] = (rho[c] / last) * (alpha[c] / omega[c]);
            }
        }
        pass([&](size_t i, TSums&) {
            for (size_t c = 0; c < Sides; ++c) {
                const size_t e = Sides * i + c;
                if (active[c])
                    p[e] = r[e] + beta[c] * (p[e] - omega[c] * v[e]);
                if (!far)
                    y[e] = active[c] ? p[e] * inverse[i] : 0;
            }
        });
        if (far) {
            far->Solve(p, y, Sides);
            for (size_t c = 0; c < Sides; ++c)
                if (!active[c])
                    for (size_t i = 0; i < rows; ++i)
                        y[Sides * i + c] = 0;
            far->Apply(y, farPart, Sides);
        }
        const TSums r0v = pass([&](size_t i, TSums& sums) {
            product(y, i, &v[Sides * i]);
            for (size_t c = 0; c < Sides; ++c) {
                if (far)
                    v[Sides * i + c] += farPart[Sides * i + c];
                sums[0][c] += r0[Sides * i + c] * v[Sides * i + c];
            }
        });
        for (size_t c = 0; c < Sides; ++c)
            alpha[c] = active[c] ? rho[c] / r0v[0][c] : 0;
        pass([&](size_t i, TSums&) {
            for (size_t c = 0; c < Sides; ++c) {
                const size_t e = Sides * i + c;
                s[e] = active[c] ? r[e] - alpha[c] * v[e] : 0;
                if (!far)
                    z[e] = s[e] * inverse[i];
            }
        });
        if (far) {
            far->Solve(s, z, Sides);
            far->Apply(z, farPart, Sides);
        }
        const TSums ts = pass([&](size_t i, TSums& sums) {
            product(z, i, &t[Sides * i]);
            for (size_t c = 0; c < Sides; ++c) {
                const size_t e = Sides * i + c;
                if (far)
                    t[e] += farPart[e];
                sums[0][c] += t[e] * t[e];
                sums[1][c] += t[e] * s[e];
            }
        });
        for (size_t c = 0; c < Sides; ++c)
            omega[c] = active[c] && ts[0][c] > 0 ? ts[1][c] / ts[0][c] : 0;
        residual = pass([&](size_t i, TSums& sums) {
            for (size_t c = 0; c < Sides; ++c) {
                const size_t e = Sides * i + c;
                if (active[c]) {
                    x[e] += alpha[c] * y[e] + omega[c] * z[e];
                    r[e] = s[e] - omega[c] * t[e];
                }
                sums[0][c] += r[e] * r[e];
                sums[1][c] += r0[e] * r[e];
            }
        });
        for (size_t c = 0; c < Sides; ++c) {
            if (!active[c])
                continue;
            if (!std::isfinite(residual[0][c]) || !std::isfinite(alpha[c]) || !std::isfinite(omega[c]))
                active[c] = 0; // broken down: solved stays false
            else if (residual[0][c] <= tolerance2[c])
                active[c] = 0, solved[c] = 1;
        }
    }
}

} // namespace

TRigidPlate::TRigidPlate(const TMesh& mesh, const TPlateResultant& load, int32_t threadCount)
    : FMesh(mesh), FLoad(load), FAreas(NodeAreas(mesh)), FThreadCount(threadCount)
{
}

// Force and moment equilibrium of the springs that are active:
//   | sum K     sum K X    sum K Y  | |W0|   | F  |
//   | sum K X   sum K X^2  sum K XY | |Ax| = | My |
//   | sum K Y   sum K XY   sum K Y^2| |Ay|   | Mx |
bool TRigidPlate::SolvePlane(std::span<const double> k, std::span<const char> active)
{
    std::array<std::array<double, 3>, 3> a{};
    for (size_t i = 0; i < FMesh.Nodes.size(); ++i) {
        if (!active[i])
            continue;
        const double K = k[i] * FAreas[i];
        const double x = FMesh.Nodes[i].X - FLoad.Centre.X, y = FMesh.Nodes[i].Y - FLoad.Centre.Y;
        a[0][0] += K, a[0][1] += K * x, a[0][2] += K * y;
        a[1][1] += K * x * x, a[1][2] += K * x * y, a[2][2] += K * y * y;
    }
    a[1][0] = a[0][1], a[2][0] = a[0][2], a[2][1] = a[1][2];
    return Solve3(a, {FLoad.Force, FLoad.My, FLoad.Mx}, FPlane);
}

void TRigidPlate::FillPlane(std::span<double> w, size_t first) const
{
    for (size_t k = 0; k < w.size(); ++k) {
        const TPoint2 node = FMesh.Nodes[first + k];
        w[k] = FPlane[0] + FPlane[1] * (node.X - FLoad.Centre.X) + FPlane[2] * (node.Y - FLoad.Centre.Y);
    }
}

std::optional<TPlateSolveStatus> TRigidPlate::Start(bool oneSided, std::span<const double> bearing, std::span<double> w,
                                                    std::span<char> contact)
{
    FPlane = {0, 0, 0};
    if (FLoad.Force == 0 && FLoad.Mx == 0 && FLoad.My == 0) {
        // Nothing to carry: the plate stays where it is.
        std::fill(w.begin(), w.end(), 0.0);
        for (size_t i = 0; i < FMesh.Nodes.size(); ++i)
            contact[i] = bearing[i] > 0;
        return TPlateSolveStatus::psOk;
    }
    if (oneSided && !(FLoad.Force > 0))
        return TPlateSolveStatus::psNoContact;
    return std::nullopt;
}

TPlateSolveStatus TRigidPlate::Solve(std::span<const double> k, bool oneSided, std::span<double> w,
                                     std::span<char> contact)
{
    if (const std::optional<TPlateSolveStatus> status = Start(oneSided, k, w, contact))
        return *status;
    return ContactOnSprings(k, FAreas, oneSided, w, contact, [&] {
        if (!SolvePlane(k, contact))
            return false;
        FillPlane(w);
        return true;
    });
}

// ------------------------------------------------------------ the soil itself

// The contact pressures over the nodes still in contact whose settlement is
// the plane, the plane in equilibrium with the loads: with X = M^-1 [1 x y]
// over the contact, [1 x y]^T A X (+ the piles) [W0 Ax Ay] = [F My Mx].
// Nodes whose pressure pulls leave the contact, nodes the plane presses
// into the soil under them come back, until nothing changes.
TPlateSolveStatus TRigidPlate::SolveOnSoil(const TNearSoil& soil, bool oneSided, std::span<double> w,
                                           std::span<char> contact, std::span<double> p)
{
    const size_t n = FMesh.Nodes.size();
    std::fill(p.begin(), p.end(), 0.0);
    if (const std::optional<TPlateSolveStatus> status = Start(oneSided, FAreas, w, contact))
        return *status;
    std::vector<int32_t> at(n);
    std::vector<size_t> node;
    using TRowMatrix = Eigen::SparseMatrix<double, Eigen::RowMajor>;
    const size_t threads = WorkerCount(FThreadCount, n, ContactChunk);
    TContactMatrix& matrix = FScratch.Matrix;
    std::vector<double>& basis = FScratch.Basis;
    std::vector<double>& x = FScratch.Solution;
    // With the far part at every scale: its settlement of the last
    // pressures and, after each solve, what it moved by (over every node),
    // and each node's solution for the next solve to start from; the rows
    // go patch by patch.
    const TFarScales* const scales = soil.Scales.get();
    std::vector<double> farLast, farMoved;
    std::optional<TFarSystem> everyFar;
    std::vector<int32_t> every;
    if (scales) {
        every.resize(n);
        std::iota(every.begin(), every.end(), 0);
        everyFar.emplace(*scales, soil.Lump, every, threads);
        farLast.assign(n, 0.0);
        farMoved.assign(n, 0.0);
        everyFar->Apply(soil.Pressure, farLast, 1);
        // Its solutions are kept for the solves on the same patches (of
        // one calculation) alone.
        if (FScratch.LastScales != soil.Scales || FScratch.Last.size() != Sides * n) {
            FScratch.Last.assign(Sides * n, 0.0);
            FScratch.LastScales = soil.Scales;
        }
    }
    // The plane and its pressures on the contact as it stands.
    const auto solve = [&] {
        node.clear();
        for (size_t k = 0; k < n; ++k) {
            const size_t i = scales ? static_cast<size_t>(scales->Order[k]) : k;
            at[i] = contact[i] ? static_cast<int32_t>(node.size()) : -1;
            if (contact[i])
                node.push_back(i);
        }
        const size_t m = node.size();
        if (m == 0)
            return false;
        // The near part over the contact with the far part on its diagonal,
        // row by row: each row's entries counted, then written (in the
        // columns' order where the rows go as the nodes do).
        matrix.Starts.assign(m + 1, 0);
        matrix.Diagonal.resize(m);
        ParallelBlocks(m, ContactChunk, threads, [&](size_t first, size_t last, size_t) {
            for (size_t r = first; r < last; ++r) {
                int32_t count = 1; // the diagonal, whether near or not
                for (TRowMatrix::InnerIterator e(soil.Near, static_cast<Eigen::Index>(node[r])); e; ++e)
                    count += at[static_cast<size_t>(e.col())] >= 0 && static_cast<size_t>(e.col()) != node[r];
                matrix.Starts[r + 1] = count;
            }
        });
        std::partial_sum(matrix.Starts.begin(), matrix.Starts.end(), matrix.Starts.begin());
        matrix.Columns.resize(static_cast<size_t>(matrix.Starts[m]));
        matrix.Values.resize(matrix.Columns.size());
        ParallelBlocks(m, ContactChunk, threads, [&](size_t first, size_t last, size_t) {
            for (size_t r = first; r < last; ++r) {
                const size_t i = node[r];
                auto e = static_cast<size_t>(matrix.Starts[r]);
                // The row's near part comes in column order: its own cell
                // before the columns after it, where the diagonal goes.
                double diagonal = soil.Far[i];
                bool placed = false;
                size_t own = 0;
                const auto place = [&] {
                    matrix.Columns[e] = static_cast<int32_t>(r);
                    own = e++;
                    placed = true;
                };
                for (TRowMatrix::InnerIterator near(soil.Near, static_cast<Eigen::Index>(i)); near; ++near) {
                    const int32_t c = at[static_cast<size_t>(near.col())];
                    if (c < 0)
                        continue;
                    if (static_cast<size_t>(c) == r) {
                        diagonal += near.value();
                        continue;
                    }
                    if (!placed && static_cast<size_t>(c) > r)
                        place();
                    matrix.Columns[e] = c;
                    matrix.Values[e++] = near.value();
                }
                if (!placed)
                    place();
                matrix.Values[own] = diagonal;
                matrix.Diagonal[r] = diagonal;
            }
        });
        // p = X [W0 Ax Ay] + y0, y0 = M^-1 (M p_last - s_last) over the
        // contact: the four sides row by row.
        basis.resize(Sides * m);
        ParallelBlocks(m, ContactChunk, threads, [&](size_t first, size_t last, size_t) {
            for (size_t r = first; r < last; ++r) {
                const size_t i = node[r];
                double last3 = soil.Far[i] * soil.Pressure[i] - soil.Settlement[i] + (scales ? farLast[i] : 0.0);
                for (TRowMatrix::InnerIterator e(soil.Near, static_cast<Eigen::Index>(i)); e; ++e)
                    last3 += e.value() * soil.Pressure[static_cast<size_t>(e.col())];
                basis[Sides * r] = 1;
                basis[Sides * r + 1] = FMesh.Nodes[i].X - FLoad.Centre.X;
                basis[Sides * r + 2] = FMesh.Nodes[i].Y - FLoad.Centre.Y;
                basis[Sides * r + 3] = last3;
            }
        });
        // The lumped far part makes the matrix strongly diagonal: an
        // iterative solve converges in a few steps; the factorisation is the
        // fallback. The far part at every scale has its exact inverse as the
        // preconditioner: as few steps, from the last solve's solution, to
        // a looser residual where the solve is a step of the iteration.
        std::array<char, Sides> solved{};
        if (scales) {
            const TFarSystem far(*scales, soil.Lump, at, matrix.Diagonal, threads);
            std::vector<double>& start = FScratch.Start;
            start.resize(Sides * m);
            ParallelBlocks(m, ContactChunk, threads, [&](size_t first, size_t last, size_t) {
                for (size_t r = first; r < last; ++r)
                    std::copy_n(&FScratch.Last[Sides * node[r]], Sides, &start[Sides * r]);
            });
            SolveFour(matrix, basis, soil.IsExact ? 1e-12 : StepPrecision, threads, x, solved, FScratch, &far, &start);
            if (std::find(solved.begin(), solved.end(), 0) != solved.end()) {
                // Should it not get there: this solve with the far part
                // lumped at each node, factorised below.
                for (size_t r = 0; r < m; ++r) {
                    const size_t i = node[r];
                    const double lumped = soil.Lump[i] * scales->Chain[i];
                    for (auto e = static_cast<size_t>(matrix.Starts[r]); e < static_cast<size_t>(matrix.Starts[r + 1]);
                         ++e)
                        if (static_cast<size_t>(matrix.Columns[e]) == r)
                            matrix.Values[e] += lumped;
                    matrix.Diagonal[r] += lumped;
                    basis[Sides * r + 3] += lumped * soil.Pressure[i] - farLast[i];
                }
            }
        } else {
            SolveFour(matrix, basis, 1e-12, threads, x, solved, FScratch);
        }
        if (std::find(solved.begin(), solved.end(), 0) != solved.end()) {
            Eigen::SparseMatrix<double> full(static_cast<Eigen::Index>(m), static_cast<Eigen::Index>(m));
            std::vector<Eigen::Triplet<double>> entries;
            entries.reserve(matrix.Values.size());
            for (size_t r = 0; r < m; ++r)
                for (auto e = static_cast<size_t>(matrix.Starts[r]); e < static_cast<size_t>(matrix.Starts[r + 1]); ++e)
                    entries.emplace_back(static_cast<int>(r), matrix.Columns[e], matrix.Values[e]);
            full.setFromTriplets(entries.begin(), entries.end());
            Eigen::SparseLU<Eigen::SparseMatrix<double>> lu(full);
            if (lu.info() != Eigen::Success)
                return false;
            const Eigen::MatrixXd sides =
                Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>(
                    basis.data(), static_cast<Eigen::Index>(m), Sides);
            const Eigen::MatrixXd solution = lu.solve(sides);
            for (size_t r = 0; r < m; ++r)
                for (size_t c = 0; c < Sides; ++c)
                    x[Sides * r + c] = solution(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(c));
        }
        if (scales)
            ParallelBlocks(m, ContactChunk, threads, [&](size_t first, size_t last, size_t) {
                for (size_t r = first; r < last; ++r)
                    std::copy_n(&x[Sides * r], Sides, &FScratch.Last[Sides * node[r]]);
            });
        // The plane's equations summed chunk by chunk of rows, the chunks'
        // sums then added in turn.
        struct TPlaneSums
        {
            std::array<std::array<double, 3>, 3> G{};
            std::array<double, 3> Rhs{};
        };
        std::vector<TPlaneSums> chunks((m + ContactChunk - 1) / ContactChunk);
        ParallelBlocks(m, ContactChunk, threads, [&](size_t first, size_t last, size_t k) {
            TPlaneSums& sums = chunks[k];
            for (size_t r = first; r < last; ++r) {
                const size_t i = node[r];
                const double* side = &basis[Sides * r];
                const double* solution = &x[Sides * r];
                for (size_t a = 0; a < 3; ++a)
                    for (size_t c = 0; c < 3; ++c)
                        sums.G[a][c] += side[a] * (FAreas[i] * solution[c] + soil.Piles[i] * side[c]);
                for (size_t a = 0; a < 3; ++a)
                    sums.Rhs[a] -= side[a] * FAreas[i] * solution[3];
            }
        });
        std::array<std::array<double, 3>, 3> g{};
        std::array<double, 3> rhs{FLoad.Force, FLoad.My, FLoad.Mx};
        for (const TPlaneSums& sums : chunks)
            for (size_t a = 0; a < 3; ++a) {
                for (size_t c = 0; c < 3; ++c)
                    g[a][c] += sums.G[a][c];
                rhs[a] += sums.Rhs[a];
            }
        if (!Solve3(g, rhs, FPlane) || !std::isfinite(FPlane[0] + FPlane[1] + FPlane[2]))
            return false;
        ParallelBlocks(n, ContactChunk, threads, [&](size_t first, size_t last, size_t) {
            FillPlane(w.subspan(first, last - first), first);
            for (size_t i = first; i < last; ++i) {
                const double* solution = at[i] >= 0 ? &x[Sides * static_cast<size_t>(at[i])] : nullptr;
                p[i] = solution
                           ? solution[0] * FPlane[0] + solution[1] * FPlane[1] + solution[2] * FPlane[2] + solution[3]
                           : 0;
            }
        });
        if (scales) {
            everyFar->Apply(std::span<const double>(p.data(), n), farMoved, 1);
            ParallelBlocks(n, ContactChunk, threads, [&](size_t first, size_t last, size_t) {
                for (size_t i = first; i < last; ++i)
                    farMoved[i] -= farLast[i];
            });
        }
        return true;
    };
    // A node that leaves keeps its pressure until the next solve sets it;
    // once the contact holds, the plane is found.
    return ContactOnSoil(
        oneSided, n + 1, w, contact, p, [&](size_t i) { return FAreas[i] > 0; }, solve,
        [&](size_t i) { return soil.SettlementAt(i, p) + (scales ? farMoved[i] : 0.0); }, [](size_t) {},
        [] { return std::optional(TPlateSolveStatus::psOk); });
}

} // namespace TaluvoCalc
