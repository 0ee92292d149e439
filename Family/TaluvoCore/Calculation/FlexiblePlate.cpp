#include "Family/TaluvoCore/Calculation/FlexiblePlate.h"

#include <cmath>
#include <limits>

namespace TaluvoCalc {

TFlexiblePlate::TFlexiblePlate(const TMesh& mesh, std::vector<double> forces)
    : FMesh(mesh), FForces(std::move(forces)), FAreas(NodeAreas(mesh))
{
    FForces.resize(FMesh.Nodes.size(), 0.0);
}

// One-sided contact changes nothing here: a node pulled up by its load
// carries it on its spring as any other.
TPlateSolveStatus TFlexiblePlate::Solve(std::span<const double> k, bool, std::span<double> w, std::span<char> contact)
{
    const size_t n = FMesh.Nodes.size();
    std::vector<double> load = FForces;
    std::vector<size_t> carrier(n);
    bool anySpring = false;
    for (size_t i = 0; i < n; ++i) {
        contact[i] = k[i] > 0 && FAreas[i] > 0;
        anySpring = anySpring || contact[i];
    }
    if (!anySpring)
        return TPlateSolveStatus::psNoContact;
    for (size_t i = 0; i < n; ++i) {
        carrier[i] = i;
        if (contact[i])
            continue;
        double best = std::numeric_limits<double>::infinity();
        for (size_t j = 0; j < n; ++j)
            if (const double d = std::hypot(FMesh.Nodes[j].X - FMesh.Nodes[i].X, FMesh.Nodes[j].Y - FMesh.Nodes[i].Y);
                contact[j] && d < best)
                best = d, carrier[i] = j;
        load[carrier[i]] += load[i];
        load[i] = 0;
    }
    for (size_t i = 0; i < n; ++i)
        if (contact[i])
            w[i] = load[i] / (k[i] * FAreas[i]);
    for (size_t i = 0; i < n; ++i)
        if (!contact[i])
            w[i] = w[carrier[i]];
    return TPlateSolveStatus::psOk;
}

} // namespace TaluvoCalc
