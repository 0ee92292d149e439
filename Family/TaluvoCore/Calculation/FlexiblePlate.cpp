#include "Family/TaluvoCore/Calculation/FlexiblePlate.h"
#include "Family/TaluvoCore/Calculation/NearSoil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TaluvoCalc {

TFlexiblePlate::TFlexiblePlate(const TMesh& mesh, std::vector<double> forces)
    : FMesh(mesh), FForces(std::move(forces)), FAreas(NodeAreas(mesh))
{
    FForces.resize(FMesh.Nodes.size(), 0.0);
}

// One-sided contact changes nothing here: a node pulled up by its load
// carries it on its spring as any other. A node as near to several nodes
// with springs shares its load among them equally and settles with their
// mean.
TPlateSolveStatus TFlexiblePlate::Solve(std::span<const double> k, bool, std::span<double> w, std::span<char> contact)
{
    const size_t n = FMesh.Nodes.size();
    std::vector<double> load = FForces;
    std::vector<std::vector<size_t>> carriers(n);
    bool anySpring = false;
    for (size_t i = 0; i < n; ++i) {
        contact[i] = k[i] > 0 && FAreas[i] > 0;
        anySpring = anySpring || contact[i];
    }
    if (!anySpring)
        return TPlateSolveStatus::psNoContact;
    for (size_t i = 0; i < n; ++i) {
        if (contact[i])
            continue;
        double best = std::numeric_limits<double>::infinity();
        for (size_t j = 0; j < n; ++j)
            if (contact[j])
                best = std::min(best,
                                std::hypot(FMesh.Nodes[j].X - FMesh.Nodes[i].X, FMesh.Nodes[j].Y - FMesh.Nodes[i].Y));
        for (size_t j = 0; j < n; ++j)
            if (contact[j] && std::hypot(FMesh.Nodes[j].X - FMesh.Nodes[i].X, FMesh.Nodes[j].Y - FMesh.Nodes[i].Y) <=
                                  best * (1 + 1e-9))
                carriers[i].push_back(j);
        for (const size_t j : carriers[i])
            load[j] += load[i] / static_cast<double>(carriers[i].size());
        load[i] = 0;
    }
    for (size_t i = 0; i < n; ++i)
        if (contact[i])
            w[i] = load[i] / (k[i] * FAreas[i]);
    for (size_t i = 0; i < n; ++i) {
        if (contact[i])
            continue;
        double sum = 0;
        for (const size_t j : carriers[i])
            sum += w[j];
        w[i] = sum / static_cast<double>(carriers[i].size());
    }
    return TPlateSolveStatus::psOk;
}

// Node i carries F_i = A_i p_i + K_i w_i (K_i its piles' springs) on the
// soil w_i = o_i + M_ii p_i, o_i = S_i - M_ii P_i + sum_j R_ij (p_j - P_j)
// (NearSoil.h): p_i = (F_i - K_i o_i) / (A_i + K_i M_ii), the coupling R
// iterated until the pressures settle. With one-sided contact the soil
// takes no tension: where the piles would pull it, they carry the load
// alone.
TPlateSolveStatus TFlexiblePlate::SolveOnSoil(const TNearSoil& soil, bool oneSided, std::span<double> w,
                                              std::span<char> contact, std::span<double> p)
{
    const size_t n = FMesh.Nodes.size();
    std::vector<double> diagonal(n), rest(n);
    for (size_t i = 0; i < n; ++i) {
        diagonal[i] = soil.Far[i] + soil.Near.coeff(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(i));
        contact[i] = FAreas[i] > 0;
        if (!contact[i] && soil.Piles[i] > 0)
            return TPlateSolveStatus::psNoContact; // a pile without a share of the plate: no mesh can give it
    }
    std::copy(soil.Pressure.begin(), soil.Pressure.end(), p.begin());
    constexpr int32_t CouplingRounds = 50;
    for (int32_t c = 0; c < CouplingRounds; ++c) {
        for (size_t i = 0; i < n; ++i) {
            double o = soil.Settlement[i] - diagonal[i] * soil.Pressure[i];
            for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator e(soil.Near, static_cast<Eigen::Index>(i));
                 e; ++e)
                if (static_cast<size_t>(e.col()) != i)
                    o += e.value() * (p[static_cast<size_t>(e.col())] - soil.Pressure[static_cast<size_t>(e.col())]);
            rest[i] = o;
        }
        double change = 0, scale = 0;
        for (size_t i = 0; i < n; ++i) {
            double next = 0;
            if (contact[i]) {
                next = (FForces[i] - soil.Piles[i] * rest[i]) / (FAreas[i] + soil.Piles[i] * diagonal[i]);
                if (oneSided && next < 0)
                    next = 0;
            }
            w[i] = next == 0 && soil.Piles[i] > 0 ? FForces[i] / soil.Piles[i] : rest[i] + diagonal[i] * next;
            change = std::max(change, std::fabs(next - p[i]) * diagonal[i]);
            scale = std::max(scale, std::fabs(w[i]));
            p[i] = next;
        }
        if (!std::isfinite(change))
            return TPlateSolveStatus::psNoContact;
        if (change <= 1e-6 * scale)
            break;
    }
    return TPlateSolveStatus::psOk;
}

} // namespace TaluvoCalc
