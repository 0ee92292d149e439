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
                best = std::min(best, std::hypot(FMesh.Nodes[j].X - FMesh.Nodes[i].X, FMesh.Nodes[j].Y - FMesh.Nodes[i].Y));
        for (size_t j = 0; j < n; ++j)
            if (contact[j] &&
                std::hypot(FMesh.Nodes[j].X - FMesh.Nodes[i].X, FMesh.Nodes[j].Y - FMesh.Nodes[i].Y) <= best * (1 + 1e-9))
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

} // namespace TaluvoCalc
