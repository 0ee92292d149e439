// The soil under one plate as the plate iteration last found it, for a
// plate solved on the soil itself rather than on springs: its nodes'
// settlements under their cells' pressures, split into the near part (a
// sparse compliance: the cells summed exactly at each node, weighed by the
// depths of the node's summation) and the far part lumped at each node;
// the piles' springs beside it. Linear about the last solve:
//   s(p') = Settlement + (Near + diag(Far)) (p' - Pressure).
// Internal to the calculation library.
#pragma once

#include <Eigen/SparseCore>

#include <memory>
#include <span>
#include <vector>

namespace TaluvoCalc {

struct TFarScales;

struct TNearSoil
{
    // m/Pa: the settlement of node i under a unit pressure on the cell of
    // node j, summed over the depths at which that cell is near node i.
    Eigen::SparseMatrix<double, Eigen::RowMajor> Near;
    // m/Pa: the rest of node i's settlement per unit of its own pressure.
    std::vector<double> Far;
    // Where a plate's solve takes the far part at every scale (FarScales.h;
    // null: lumped in Far alone): Lump is each node's whole lumped far
    // part, shared out over the patches that hold it, and Far the part of
    // the node's own size.
    std::shared_ptr<const TFarScales> Scales;
    std::vector<double> Lump;
    // N/m: the piles' springs at each node.
    std::vector<double> Piles;
    // The pressures (Pa) of the soil's last solve and its settlements (m).
    std::vector<double> Pressure, Settlement;
    // m: how closely a plate's own iterations on this model need to settle,
    // a small part of the plate iteration's tolerance, or of its last step
    // while that is larger (each plate solve is a step of that iteration,
    // checked against the soil itself); 0: to the solve's own precision.
    double Precision = 0;
    // Whether the plate's solution must hold on its springs to its solver's
    // own precision (the pressures are reported), or may be left at the
    // precision above, in equilibrium with the plate's loads to that
    // precision (a step of the plate iteration, which goes on).
    bool IsExact = true;

    // The settlement at node i under the pressures p: the last solve's,
    // changed by the near part and the lumped far part (Far: with Scales,
    // the far part of the other patches is left to the plate's solve).
    double SettlementAt(size_t i, std::span<const double> p) const
    {
        double s = Settlement[i] + Far[i] * (p[i] - Pressure[i]);
        for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator e(Near, static_cast<Eigen::Index>(i)); e; ++e)
            s += e.value() * (p[static_cast<size_t>(e.col())] - Pressure[static_cast<size_t>(e.col())]);
        return s;
    }
};

} // namespace TaluvoCalc
