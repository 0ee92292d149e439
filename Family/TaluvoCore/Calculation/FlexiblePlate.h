// A plate without bending stiffness on springs: each node carries the load
// of its own share of the plate on its own spring, w_i = F_i / K_i. Used
// where a flexible plate stands on piles, whose springs are much stiffer
// than the soil's. A node without a spring (between the piles of a plate
// that bears on them alone) hands its load to the nearest node that has
// one (shared equally among nodes as near) and settles with it.
//
// Not thread-safe; one per plate, used by the iteration's thread.
#pragma once

#include "Family/TaluvoCore/Calculation/PlateIteration.h"

#include <vector>

namespace TaluvoCalc {

class TFlexiblePlate final : public TPlateOnSprings
{
public:
    // forces: the load at each node (N, down).
    TFlexiblePlate(const TMesh& mesh, std::vector<double> forces);
    TPlateSolveStatus Solve(std::span<const double> k, bool oneSided, std::span<double> w,
                            std::span<char> contact) override;
    // On the soil itself, its piles beside it: each node's load is shared
    // by the soil under it and its piles, the soil's settlement coupled to
    // its neighbours' pressures.
    bool CanSolveOnSoil() const override { return true; }
    TPlateSolveStatus SolveOnSoil(const TNearSoil& soil, bool oneSided, std::span<double> w, std::span<char> contact,
                                  std::span<double> p) override;

private:
    const TMesh& FMesh;
    std::vector<double> FForces;
    std::vector<double> FAreas;
};

} // namespace TaluvoCalc
