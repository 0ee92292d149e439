/*
 * Groups a plate's nodes into a binary tree of patches, sets each patch's share of the far lump
 * from a tabulated soil answer, and applies or inverts the nested far-soil operator over that
 * tree. Build splits the nodes recursively and fills Order, Patches (each patch before its halves,
 * its subtree up to Last), Parent and Leaf, and splits the tree into Top patches and Trees roots.
 * SetShares runs after Build and writes Share and Chain. TFarSystem reads the scales by reference;
 * its Pass runs an up sweep (children before parents) and then a down sweep (parents before
 * children). The full constructor fills FZ, FW, FRho and FTau in one up sweep. Apply and Solve
 * both use FUp and FMean as per-patch scratch, so one object runs one call at a time.
 */
#include "Family/TaluvoCore/Calculation/FarScales.h"
#include "Common/Parallel/Parallel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace TaluvoCalc {

namespace {

// How finely the soil's answer is tabulated over the patch sizes (steps per
// doubling of the size).
constexpr double StepsPerDoubling = 8;

} // namespace

TFarScales TFarScales::Build(std::span<const TPoint2> points, std::span<const double> areas)
{
    TFarScales scales;
    const size_t n = points.size();
    scales.Order.resize(n);
    std::iota(scales.Order.begin(), scales.Order.end(), 0);
    scales.Areas.assign(areas.begin(), areas.end());
    // Every node gets a leaf when the recursion reaches it; -1 remains only when there are no
    // nodes.
    scales.Leaf.assign(n, -1);
    if (n == 0)
        return scales;
    // A halved patch has more than LeafNodes nodes, so from four nodes on each leaf holds at least
    // four and the tree has at most n/2 patches: the reservation is enough.
    scales.Patches.reserve(4 * n / LeafNodes + 2);
    scales.Parent.reserve(scales.Patches.capacity());
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    // Patches are numbered in preorder, so a patch's descendants take the indices from index + 1
    // up to its Last.
    const auto make = [&](const auto& self, int32_t begin, int32_t end, int32_t parent, int32_t depth) -> void {
        const auto index = static_cast<int32_t>(scales.Patches.size());
        TPatch patch;
        patch.Begin = begin, patch.End = end;
        double minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
        for (int32_t k = begin; k < end; ++k) {
            const auto i = static_cast<size_t>(scales.Order[static_cast<size_t>(k)]);
            patch.Area += areas[i];
            minX = std::min(minX, points[i].X), maxX = std::max(maxX, points[i].X);
            minY = std::min(minY, points[i].Y), maxY = std::max(maxY, points[i].Y);
        }
        scales.Patches.push_back(patch);
        scales.Parent.push_back(parent);
        // Patches shallower than SharedDepth that are halved go to Top. A patch at SharedDepth, or
        // a shallower leaf, roots a Tree. Deeper patches belong to the Tree of their ancestor.
        // Example: eight nodes give one leaf at depth 0, so Top stays empty and Trees holds only
        // patch 0.
        if (depth < SharedDepth && end - begin > LeafNodes)
            scales.Top.push_back(index);
        else if (depth == SharedDepth || (depth < SharedDepth && end - begin <= LeafNodes))
            scales.Trees.push_back(index);
        if (end - begin <= LeafNodes) {
            for (int32_t k = begin; k < end; ++k)
                scales.Leaf[static_cast<size_t>(scales.Order[static_cast<size_t>(k)])] = index;
        } else {
            // Halved across its longer side, at the median (ties by number).
            const bool alongX = maxX - minX >= maxY - minY;
            // Nine nodes split as 4 and 5, so no half is ever empty.
            const int32_t middle = begin + (end - begin) / 2;
            // The tie by node number makes the order strict and total, so which nodes fall into
            // each half is fixed by the points alone.
            std::nth_element(scales.Order.begin() + begin, scales.Order.begin() + middle, scales.Order.begin() + end,
                             [&](int32_t a, int32_t b) {
                                 const TPoint2 p = points[static_cast<size_t>(a)], q = points[static_cast<size_t>(b)];
                                 const double u = alongX ? p.X : p.Y, v = alongX ? q.X : q.Y;
                                 return u < v || (u == v && a < b);
                             });
            // The first half starts right after its parent. The second half starts after the whole
            // first subtree, so its index can only be read once the first recursion returns.
            const auto first = static_cast<int32_t>(scales.Patches.size());
            self(self, begin, middle, index, depth + 1);
            const auto second = static_cast<int32_t>(scales.Patches.size());
            self(self, middle, end, index, depth + 1);
            scales.Patches[static_cast<size_t>(index)].First = first;
            scales.Patches[static_cast<size_t>(index)].Second = second;
        }
        // This is set only after both halves are built, because it covers their whole subtrees.
        scales.Patches[static_cast<size_t>(index)].Last = static_cast<int32_t>(scales.Patches.size());
    };
    make(make, 0, static_cast<int32_t>(n), -1, 0);
    return scales;
}

void TFarScales::SetShares(const std::function<double(double a)>& answer)
{
    if (Patches.empty())
        return;
    // The smallest positive node area sets the low end of the table. The whole plate's area, held
    // by patch 0, sets the high end.
    double smallest = std::numeric_limits<double>::infinity(), largest = 0;
    for (const double a : Areas)
        if (a > 0)
            smallest = std::min(smallest, a);
    largest = Patches[0].Area;
    Chain.assign(Leaf.size(), 0.0);
    for (TPatch& p : Patches)
        p.Share = 0;
    // The shares stay zero when the plate has no area or when no node area is positive (smallest
    // is then still infinite).
    if (!(largest > 0) || !(smallest <= largest))
        return;
    // The answer tabulated over the sizes, read at a size by linear
    // interpolation in its logarithm.
    const double low = 0.5 * std::log2(smallest);
    const auto steps =
        std::max<size_t>(static_cast<size_t>(std::ceil((0.5 * std::log2(largest) - low) * StepsPerDoubling)), 1);
    std::vector<double> table(steps + 1);
    for (size_t k = 0; k <= steps; ++k)
        table[k] = answer(std::exp2(low + static_cast<double>(k) / StepsPerDoubling));
    const auto at = [&](double area) {
        if (!(area > 0))
            return 0.0;
        const double u = std::clamp((0.5 * std::log2(area) - low) * StepsPerDoubling, 0.0, static_cast<double>(steps));
        // Capping k at steps - 1 keeps k + 1 inside the table when u reaches its end.
        const size_t k = std::min(static_cast<size_t>(u), steps - 1);
        const double t = u - static_cast<double>(k);
        return table[k] * (1 - t) + table[k + 1] * t;
    };
    // Shares are normalised by the answer over the whole plate. When that answer is not positive,
    // every share stays zero.
    const double whole = at(largest);
    if (!(whole > 0))
        return;
    // A patch answers what its size adds to the sizes of its halves (or of
    // its nodes).
    for (TPatch& p : Patches) {
        if (!(p.Area > 0))
            continue;
        double below = 0;
        if (p.First >= 0) {
            const TPatch &a = Patches[static_cast<size_t>(p.First)], &b = Patches[static_cast<size_t>(p.Second)];
            below = a.Area * at(a.Area) + b.Area * at(b.Area);
        } else {
            for (int32_t k = p.Begin; k < p.End; ++k) {
                const double a = Areas[static_cast<size_t>(Order[static_cast<size_t>(k)])];
                below += a * at(a);
            }
        }
        // The share is the answer at the patch's size less the area-weighted mean answer of its
        // parts, floored at zero and over the whole plate's answer.
        p.Share = std::max(at(p.Area) - below / p.Area, 0.0) / whole;
    }
    // Each node's chain adds the shares from its leaf up to patch 0 through Parent.
    for (size_t i = 0; i < Leaf.size(); ++i)
        for (int32_t c = Leaf[i]; c >= 0; c = Parent[static_cast<size_t>(c)])
            Chain[i] += Patches[static_cast<size_t>(c)].Share;
}

TFarSystem::TFarSystem(const TFarScales& scales, std::span<const double> lump, std::span<const int32_t> row,
                       std::span<const double> diagonal, size_t threads)
    : FScales(scales), FLump(lump), FRow(row), FDiagonal(diagonal), FThreads(threads)
{
    const size_t patches = scales.Patches.size(), n = scales.Areas.size();
    FZ.assign(n, 0.0);
    FTau.assign(patches, 0.0);
    // A rho of 1 lets a patch with no share or no area pass its W up unchanged.
    FRho.assign(patches, 1.0);
    FW.assign(patches, 0.0);
    // Only the up sweep is needed. Each node lies in exactly one leaf, so the parallel trees write
    // disjoint entries of FZ.
    Pass(
        [&](size_t c) {
            const TFarScales::TPatch& p = scales.Patches[c];
            double w = 0;
            if (p.First < 0) {
                for (int32_t k = p.Begin; k < p.End; ++k) {
                    const auto i = static_cast<size_t>(scales.Order[static_cast<size_t>(k)]);
                    if (row[i] >= 0 && diagonal[static_cast<size_t>(row[i])] != 0)
                        FZ[i] = lump[i] / diagonal[static_cast<size_t>(row[i])];
                    w += scales.Areas[i] * FZ[i];
                }
            } else {
                const auto a = static_cast<size_t>(p.First), b = static_cast<size_t>(p.Second);
                // A halved patch's W is its halves' W, each damped by that half's rho.
                w = FRho[a] * FW[a] + FRho[b] * FW[b];
            }
            FW[c] = w;
            if (p.Area > 0 && p.Share > 0) {
                // rho = 1 / (1 + Share W / Area) is the Sherman-Morrison denominator for this
                // patch's rank-one term, and tau = Share * rho.
                FRho[c] = 1 / (1 + p.Share * w / p.Area);
                FTau[c] = p.Share * FRho[c];
            }
        },
        [](size_t) {});
}

// This constructor leaves FTau, FRho, FW, FZ and FDiagonal empty. Apply reads none of them.
TFarSystem::TFarSystem(const TFarScales& scales, std::span<const double> lump, std::span<const int32_t> row,
                       size_t threads)
    : FScales(scales), FLump(lump), FRow(row), FThreads(threads)
{
}

template <class TUp, class TDown> void TFarSystem::Pass(const TUp& up, const TDown& down) const
{
    const std::vector<int32_t>&top = FScales.Top, &trees = FScales.Trees;
    // Up: each tree from its last patch back (every patch after its
    // halves), then the patches above them.
    ParallelItems(trees.size(), FThreads, [&](size_t t) {
        const auto first = static_cast<size_t>(trees[t]);
        for (auto c = static_cast<size_t>(FScales.Patches[first].Last); c-- > first;)
            up(c);
    });
    // Top is stored in preorder, so walking it backwards reaches each Top patch after its halves,
    // whether those are Top patches or Tree roots done above.
    for (size_t k = top.size(); k-- > 0;)
        up(static_cast<size_t>(top[k]));
    for (const int32_t c : top)
        down(static_cast<size_t>(c));
    ParallelItems(trees.size(), FThreads, [&](size_t t) {
        const auto first = static_cast<size_t>(trees[t]);
        for (auto c = first; c < static_cast<size_t>(FScales.Patches[first].Last); ++c)
            down(c);
    });
}

void TFarSystem::Apply(std::span<const double> in, std::span<double> out, size_t sides) const
{
    const size_t patches = FScales.Patches.size();
    // FUp holds sides values per patch, first as area-weighted sums and then as accumulated
    // factors.
    FUp.resize(patches * sides);
    Pass(
        [&](size_t c) {
            const TFarScales::TPatch& p = FScales.Patches[c];
            double* to = &FUp[c * sides];
            // Nodes outside the contact (FRow < 0) add nothing.
            std::fill_n(to, sides, 0.0);
            if (p.First < 0) {
                for (int32_t k = p.Begin; k < p.End; ++k) {
                    const auto i = static_cast<size_t>(FScales.Order[static_cast<size_t>(k)]);
                    if (FRow[i] >= 0)
                        for (size_t s = 0; s < sides; ++s)
                            to[s] += FScales.Areas[i] * in[static_cast<size_t>(FRow[i]) * sides + s];
                }
            } else {
                const double *a = &FUp[static_cast<size_t>(p.First) * sides],
                             *b = &FUp[static_cast<size_t>(p.Second) * sides];
                for (size_t s = 0; s < sides; ++s)
                    to[s] = a[s] + b[s];
            }
        },
        // Down from the whole plate: each patch's mean change times its
        // share, added up to the nodes.
        [&](size_t c) {
            const TFarScales::TPatch& p = FScales.Patches[c];
            const int32_t parent = FScales.Parent[c];
            double* to = &FUp[c * sides];
            const double factor = p.Area > 0 ? p.Share / p.Area : 0;
            for (size_t s = 0; s < sides; ++s)
                to[s] = factor * to[s] + (parent >= 0 ? FUp[static_cast<size_t>(parent) * sides + s] : 0.0);
            if (p.First < 0)
                for (int32_t k = p.Begin; k < p.End; ++k) {
                    const auto i = static_cast<size_t>(FScales.Order[static_cast<size_t>(k)]);
                    if (FRow[i] >= 0)
                        for (size_t s = 0; s < sides; ++s)
                            out[static_cast<size_t>(FRow[i]) * sides + s] = FLump[i] * to[s];
                }
        });
}

// By the Sherman-Morrison formula patch by patch from the nodes up: over a
// patch, A = B + u w^T with B its halves' (or its nodes' diagonal) and u
// its share of the lump on its nodes, so A^-1 b = B^-1 b - tau B^-1 u
// (w^T B^-1 b), where B^-1 u is its nodes' diag^-1 Lump times the rho of
// the patches below; the corrections are gathered down from the whole
// plate.
void TFarSystem::Solve(std::span<const double> in, std::span<double> out, size_t sides) const
{
    const size_t patches = FScales.Patches.size();
    FUp.resize(patches * sides);
    FMean.resize(patches * sides);
    Pass(
        [&](size_t c) {
            const TFarScales::TPatch& p = FScales.Patches[c];
            double* f = &FUp[c * sides];
            double* m = &FMean[c * sides];
            std::fill_n(m, sides, 0.0);
            if (p.First < 0) {
                for (int32_t k = p.Begin; k < p.End; ++k) {
                    const auto i = static_cast<size_t>(FScales.Order[static_cast<size_t>(k)]);
                    if (FRow[i] < 0)
                        continue;
                    const auto r = static_cast<size_t>(FRow[i]);
                    // A zero diagonal is treated as 1, so that node's value is passed through
                    // undivided.
                    const double inverse = FDiagonal[r] != 0 ? 1 / FDiagonal[r] : 1;
                    for (size_t s = 0; s < sides; ++s) {
                        out[r * sides + s] = in[r * sides + s] * inverse;
                        m[s] += FScales.Areas[i] * out[r * sides + s];
                    }
                }
            } else {
                const double *a = &FUp[static_cast<size_t>(p.First) * sides],
                             *b = &FUp[static_cast<size_t>(p.Second) * sides];
                for (size_t s = 0; s < sides; ++s)
                    m[s] = a[s] + b[s];
            }
            for (size_t s = 0; s < sides; ++s) {
                m[s] = p.Area > 0 ? m[s] / p.Area : 0;
                // Because A - tau W = rho A, f equals rho times the area-weighted sum of B^-1 in:
                // the halves' f are already damped when the parent adds them.
                f[s] = m[s] * p.Area - FTau[c] * m[s] * FW[c];
            }
        },
        [&](size_t c) {
            const TFarScales::TPatch& p = FScales.Patches[c];
            const int32_t parent = FScales.Parent[c];
            double* h = &FUp[c * sides];
            for (size_t s = 0; s < sides; ++s)
                h[s] = FTau[c] * FMean[c * sides + s] +
                       FRho[c] * (parent >= 0 ? FUp[static_cast<size_t>(parent) * sides + s] : 0.0);
            if (p.First < 0)
                for (int32_t k = p.Begin; k < p.End; ++k) {
                    const auto i = static_cast<size_t>(FScales.Order[static_cast<size_t>(k)]);
                    if (FRow[i] >= 0)
                        for (size_t s = 0; s < sides; ++s)
                            out[static_cast<size_t>(FRow[i]) * sides + s] -= FZ[i] * h[s];
                }
        });
}

} // namespace TaluvoCalc
