/*
 * Tests the far-scale patch tree that TFarScales::Build makes over scattered nodes, and the
 * TFarSystem built on it. The fixture places deterministic nodes from fractional parts of
 * multiples, builds the patches and then sets each patch's share from its area. The first test
 * checks the tree's shape, the share sums and how the trees cover the patches. The second test
 * compares TFarSystem's Apply and Solve with a dense matrix assembled from the same patches. Dense
 * reads each patch's Share, so it needs SetShares to have run first.
 */
#include "Family/TaluvoCore/Calculation/FarScales.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace TaluvoCalc;

namespace {

// Scattered nodes of uneven areas, a soil whose answer grows with the size
// as a half-space's does, and a contact that leaves some nodes out.
struct TFixture
{
    std::vector<TPoint2> Points;
    std::vector<double> Areas, Lump;
    TFarScales Scales;

    explicit TFixture(size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i);
            // Nodes fall inside a 12 by 7 rectangle; for example i = 1 gives about (7.416, 2.899).
            Points.push_back({std::fmod(t * 0.618034, 1.0) * 12, std::fmod(t * 0.41421, 1.0) * 7});
            // Areas lie in [0.05, 0.08), so patch areas differ from node to node.
            Areas.push_back(0.05 + 0.03 * std::fmod(t * 0.7548, 1.0));
            // Lumps lie between 1e-7 and 1.5e-7.
            Lump.push_back(1e-7 * (1 + 0.5 * std::fmod(t * 0.5698, 1.0)));
        }
        Scales = TFarScales::Build(Points, Areas);
        // A patch of area 5 gets share 5 / (1 + 1) = 2.5; the share grows more slowly than the
        // area.
        Scales.SetShares([](double a) { return a / (1 + a / 5); });
    }

    // The system over the contact as a dense matrix.
    Eigen::MatrixXd Dense(const std::vector<int32_t>& row, const std::vector<double>& diagonal) const
    {
        // Only nodes with a non-negative row are in the contact; m counts them and sizes the
        // matrix.
        size_t m = 0;
        for (const int32_t r : row)
            m += r >= 0;
        Eigen::MatrixXd a = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(m), static_cast<Eigen::Index>(m));
        for (size_t c = 0; c < Scales.Patches.size(); ++c) {
            const TFarScales::TPatch& p = Scales.Patches[c];
            // Patches without a positive area are skipped, so the division by p.Area below never
            // divides by zero.
            if (!(p.Area > 0))
                continue;
            // Each pair of nodes in a patch gets Lump[i] * Share * Areas[j] / Area; a pair gains
            // one such term for every patch holding both nodes.
            for (int32_t u = p.Begin; u < p.End; ++u)
                for (int32_t v = p.Begin; v < p.End; ++v) {
                    const auto i = static_cast<size_t>(Scales.Order[static_cast<size_t>(u)]);
                    const auto j = static_cast<size_t>(Scales.Order[static_cast<size_t>(v)]);
                    if (row[i] >= 0 && row[j] >= 0)
                        a(row[i], row[j]) += Lump[i] * p.Share * Areas[j] / p.Area;
                }
        }
        for (size_t r = 0; r < m; ++r)
            a(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(r)) += diagonal[r];
        return a;
    }
};

TEST(FarScalesTest, PatchesHalveAndSharesAddUpToTheWholeLump)
{
    const TFixture f(3000);
    const TFarScales& s = f.Scales;
    // Every node is in a patch without halves, of a few nodes; each other
    // patch is its halves.
    for (size_t i = 0; i < f.Points.size(); ++i) {
        const TFarScales::TPatch& leaf = s.Patches[static_cast<size_t>(s.Leaf[i])];
        EXPECT_LT(leaf.First, 0);
        // A leaf holds at most LeafNodes nodes.
        EXPECT_LE(leaf.End - leaf.Begin, TFarScales::LeafNodes);
        EXPECT_NE(std::find(s.Order.begin() + leaf.Begin, s.Order.begin() + leaf.End, static_cast<int32_t>(i)),
                  s.Order.begin() + leaf.End);
        // From the node up to the whole plate the shares come to about 1,
        // less the node's own size's part.
        double shares = 0;
        // The walk climbs Parent links until it reaches a negative index, past the top patch.
        for (int32_t c = s.Leaf[i]; c >= 0; c = s.Parent[static_cast<size_t>(c)])
            shares += s.Patches[static_cast<size_t>(c)].Share;
        EXPECT_GT(shares, 0.8);
        EXPECT_LT(shares, 1.05);
    }
    for (const TFarScales::TPatch& p : s.Patches)
        if (p.First >= 0) {
            const TFarScales::TPatch &a = s.Patches[static_cast<size_t>(p.First)],
                                     &b = s.Patches[static_cast<size_t>(p.Second)];
            EXPECT_EQ(a.Begin, p.Begin);
            EXPECT_EQ(a.End, b.Begin);
            EXPECT_EQ(b.End, p.End);
            // A patch's two halves differ by at most one node.
            EXPECT_LE(std::abs((a.End - a.Begin) - (b.End - b.Begin)), 1);
            EXPECT_NEAR(a.Area + b.Area, p.Area, 1e-12);
            // The loop below takes a tree's patches as the indices from its root up to Last,
            // exclusive, so a patch's Last must equal its second half's.
            EXPECT_EQ(p.Last, b.Last);
        }
    // The work is shared out by trees that cover every patch below the top
    // ones once.
    std::vector<int> covered(s.Patches.size(), 0);
    for (const int32_t c : s.Top)
        ++covered[static_cast<size_t>(c)];
    for (const int32_t t : s.Trees)
        for (int32_t c = t; c < s.Patches[static_cast<size_t>(t)].Last; ++c)
            ++covered[static_cast<size_t>(c)];
    // The count is 1 only if every patch was covered exactly once, by Top or by one tree.
    EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), static_cast<std::ptrdiff_t>(s.Patches.size()));
}

TEST(FarScalesTest, AppliesAndSolvesAsTheDenseSystemOverAContact)
{
    const TFixture f(1029);
    const size_t n = f.Points.size(), sides = 3;
    std::vector<int32_t> row(n, -1);
    std::vector<double> diagonal;
    for (size_t i = 0; i < n; ++i)
        if (i % 7 != 3) { // some nodes out of the contact
            row[i] = static_cast<int32_t>(diagonal.size());
            diagonal.push_back(4e-9 * (1 + std::fmod(static_cast<double>(i) * 0.3, 1.0)));
        }
    const size_t m = diagonal.size();
    const Eigen::MatrixXd a = f.Dense(row, diagonal);
    const TFarSystem system(f.Scales, f.Lump, row, diagonal, 4);
    Eigen::MatrixXd in(static_cast<Eigen::Index>(m), static_cast<Eigen::Index>(sides));
    for (Eigen::Index r = 0; r < in.rows(); ++r)
        for (Eigen::Index k = 0; k < in.cols(); ++k)
            in(r, k) = std::sin(0.37 * static_cast<double>(r) + static_cast<double>(k)) + (k == 0 ? 1 : 0);
    // The right-hand sides are flattened row by row, with `sides` values for each contact row.
    std::vector<double> flat(m * sides), out(m * sides);
    for (size_t r = 0; r < m; ++r)
        for (size_t k = 0; k < sides; ++k)
            flat[r * sides + k] = in(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(k));
    // The product, the diagonal's part left out.
    system.Apply(flat, out, sides);
    Eigen::MatrixXd expected = a * in;
    for (size_t r = 0; r < m; ++r)
        for (size_t k = 0; k < sides; ++k) {
            const auto er = static_cast<Eigen::Index>(r), ek = static_cast<Eigen::Index>(k);
            // Apply leaves out the diagonal, so it is added back here; the tolerance scales with
            // the column's largest entry.
            EXPECT_NEAR(out[r * sides + k] + diagonal[r] * in(er, ek), expected(er, ek),
                        1e-12 * expected.col(ek).cwiseAbs().maxCoeff());
        }
    // The solve is exact.
    system.Solve(flat, out, sides);
    // A dense LU solve gives the reference solution.
    const Eigen::MatrixXd solution = a.partialPivLu().solve(in);
    for (size_t r = 0; r < m; ++r)
        for (size_t k = 0; k < sides; ++k) {
            const auto er = static_cast<Eigen::Index>(r), ek = static_cast<Eigen::Index>(k);
            EXPECT_NEAR(out[r * sides + k], solution(er, ek), 1e-9 * solution.col(ek).cwiseAbs().maxCoeff());
        }
}

} // namespace
