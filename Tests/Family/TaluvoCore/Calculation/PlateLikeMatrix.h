// A symmetric positive definite matrix with the pattern of a plate's
// stiffness on a triangle mesh (three unknowns per node, a full 9 x 9 block
// per triangle): each triangle adds G G^T of a random 9 x 9 G, each unknown
// a spring on the diagonal. For the tests and benchmarks of sparse solves.
#pragma once

#include "Family/TaluvoCore/Calculation/Mesher.h"

#include <Eigen/Dense>
#include <Eigen/Sparse>

#include <cstdint>
#include <random>
#include <vector>

inline Eigen::SparseMatrix<double> PlateLikeMatrix(const TaluvoCalc::TMesh& mesh, uint64_t seed, double spring = 0.1)
{
    std::mt19937_64 random(seed);
    const auto uniform = [&] { return static_cast<double>(random() >> 11) * 0x1p-52 - 1; }; // [-1, 1)
    const auto n = static_cast<Eigen::Index>(3 * mesh.Nodes.size());
    std::vector<Eigen::Triplet<double>> triplets;
    for (const TaluvoCalc::TTriangle& t : mesh.Triangles) {
        Eigen::Matrix<double, 9, 9> g;
        for (Eigen::Index r = 0; r < 9; ++r)
            for (Eigen::Index c = 0; c < 9; ++c)
                g(r, c) = uniform();
        const Eigen::Matrix<double, 9, 9> k = g * g.transpose();
        for (Eigen::Index r = 0; r < 9; ++r)
            for (Eigen::Index c = 0; c < 9; ++c)
                triplets.emplace_back(3 * t[static_cast<size_t>(r / 3)] + r % 3,
                                      3 * t[static_cast<size_t>(c / 3)] + c % 3, k(r, c));
    }
    for (Eigen::Index d = 0; d < n; ++d)
        triplets.emplace_back(d, d, spring);
    Eigen::SparseMatrix<double> a(n, n);
    a.setFromTriplets(triplets.begin(), triplets.end());
    a.makeCompressed();
    return a;
}
