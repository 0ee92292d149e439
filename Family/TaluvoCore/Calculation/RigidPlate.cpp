#include "Family/TaluvoCore/Calculation/RigidPlate.h"
#include "Common/Parallel/Parallel.h"
#include "Family/TaluvoCore/Calculation/ContactLoop.h"
#include "Family/TaluvoCore/Calculation/NearSoil.h"

#include <Eigen/Dense>
#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>

#include <algorithm>
#include <cmath>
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

void TRigidPlate::FillPlane(std::span<double> w) const
{
    for (size_t i = 0; i < FMesh.Nodes.size(); ++i)
        w[i] = FPlane[0] + FPlane[1] * (FMesh.Nodes[i].X - FLoad.Centre.X) +
               FPlane[2] * (FMesh.Nodes[i].Y - FLoad.Centre.Y);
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
    using TRowMatrix = Eigen::SparseMatrix<double, Eigen::RowMajor>;
    Eigen::SparseLU<Eigen::SparseMatrix<double>> lu;
    // One solver for each of the four right-hand sides, solved at once.
    std::array<Eigen::BiCGSTAB<TRowMatrix, Eigen::DiagonalPreconditioner<double>>, 4> iterative;
    for (auto& solver : iterative)
        solver.setTolerance(1e-12);
    const size_t threads = WorkerCount(FThreadCount, iterative.size(), 1);
    // The plane and its pressures on the contact as it stands.
    const auto solve = [&] {
        int32_t m = 0;
        for (size_t i = 0; i < n; ++i)
            at[i] = contact[i] ? m++ : -1;
        if (m == 0)
            return false;
        // The near part over the contact with the far part on its diagonal,
        // row by row (the contact's numbering keeps the columns in order).
        TRowMatrix matrix(m, m);
        matrix.reserve(soil.Near.nonZeros() + m);
        for (size_t i = 0; i < n; ++i) {
            if (at[i] < 0)
                continue;
            matrix.startVec(at[i]);
            bool diagonal = false;
            for (TRowMatrix::InnerIterator e(soil.Near, static_cast<Eigen::Index>(i)); e; ++e) {
                const int32_t c = at[static_cast<size_t>(e.col())];
                if (c < 0)
                    continue;
                if (!diagonal && c >= at[i]) {
                    diagonal = true;
                    if (c > at[i])
                        matrix.insertBack(at[i], at[i]) = soil.Far[i];
                    else {
                        matrix.insertBack(at[i], c) = soil.Far[i] + e.value();
                        continue;
                    }
                }
                matrix.insertBack(at[i], c) = e.value();
            }
            if (!diagonal)
                matrix.insertBack(at[i], at[i]) = soil.Far[i];
        }
        matrix.finalize();
        // The lumped far part makes the matrix strongly diagonal: an
        // iterative solve converges in a few steps; the factorisation is the
        // fallback.
        for (auto& solver : iterative)
            solver.compute(matrix);
        // p = X [W0 Ax Ay] + y0, y0 = M^-1 (M p_last - s_last) over the contact.
        Eigen::MatrixXd basis(m, 4);
        for (size_t i = 0; i < n; ++i)
            if (at[i] >= 0)
                basis.row(at[i]) << 1, FMesh.Nodes[i].X - FLoad.Centre.X, FMesh.Nodes[i].Y - FLoad.Centre.Y,
                    soil.Far[i] * soil.Pressure[i] - soil.Settlement[i];
        for (size_t i = 0; i < n; ++i) {
            if (at[i] < 0)
                continue;
            for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator e(soil.Near, static_cast<Eigen::Index>(i));
                 e; ++e)
                basis(at[i], 3) += e.value() * soil.Pressure[static_cast<size_t>(e.col())];
        }
        Eigen::MatrixXd x(m, 4);
        std::array<char, 4> solved{};
        ParallelItems(iterative.size(), threads, [&](size_t c) {
            const auto column = static_cast<Eigen::Index>(c);
            if (iterative[c].info() != Eigen::Success)
                return;
            x.col(column) = iterative[c].solve(basis.col(column));
            solved[c] = iterative[c].info() == Eigen::Success;
        });
        if (std::find(solved.begin(), solved.end(), 0) != solved.end()) {
            lu.compute(Eigen::SparseMatrix<double>(matrix));
            if (lu.info() != Eigen::Success)
                return false;
            x = lu.solve(basis);
        }
        std::array<std::array<double, 3>, 3> g{};
        std::array<double, 3> rhs{FLoad.Force, FLoad.My, FLoad.Mx};
        for (size_t i = 0; i < n; ++i) {
            if (at[i] < 0)
                continue;
            const auto row = static_cast<Eigen::Index>(at[i]);
            for (size_t r = 0; r < 3; ++r)
                for (size_t c = 0; c < 3; ++c)
                    g[r][c] += basis(row, static_cast<Eigen::Index>(r)) *
                               (FAreas[i] * x(row, static_cast<Eigen::Index>(c)) +
                                soil.Piles[i] * basis(row, static_cast<Eigen::Index>(c)));
            for (size_t r = 0; r < 3; ++r)
                rhs[r] -= basis(row, static_cast<Eigen::Index>(r)) * FAreas[i] * x(row, 3);
        }
        if (!Solve3(g, rhs, FPlane) || !std::isfinite(FPlane[0] + FPlane[1] + FPlane[2]))
            return false;
        FillPlane(w);
        for (size_t i = 0; i < n; ++i)
            p[i] = at[i] >= 0
                       ? x.row(at[i]).head<3>().dot(Eigen::Vector3d(FPlane[0], FPlane[1], FPlane[2])) + x(at[i], 3)
                       : 0;
        return true;
    };
    // A node that leaves keeps its pressure until the next solve sets it;
    // once the contact holds, the plane is found.
    return ContactOnSoil(
        soil, oneSided, n + 1, w, contact, p, [&](size_t i) { return FAreas[i] > 0; }, solve, [](size_t) {},
        [] { return std::optional(TPlateSolveStatus::psOk); });
}

} // namespace TaluvoCalc
