// A square plate mesh for the tests of the plate solvers.
#pragma once

#include "Family/TaluvoCore/Calculation/Mesher.h"

#include <cstdint>

// A square of n x n cells (n even) from (x0, 0), each cell split by the
// diagonal that points at the centre: a mesh symmetric about both axes of
// the square.
inline TaluvoCalc::TMesh SymmetricSquare(double side, int32_t n, double x0 = 0)
{
    TaluvoCalc::TMesh mesh;
    const double h = side / n;
    for (int32_t j = 0; j <= n; ++j)
        for (int32_t i = 0; i <= n; ++i)
            mesh.Nodes.push_back({x0 + i * h, j * h});
    const auto at = [&](int32_t i, int32_t j) { return j * (n + 1) + i; };
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
            const int32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            if ((i < n / 2) == (j < n / 2)) {
                mesh.Triangles.push_back({a, b, c});
                mesh.Triangles.push_back({a, c, d});
            } else {
                mesh.Triangles.push_back({a, b, d});
                mesh.Triangles.push_back({b, c, d});
            }
        }
    return mesh;
}
