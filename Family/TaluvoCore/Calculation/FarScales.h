// The far soil's response to a change of contact pressure at every scale,
// for a plate's solves on its soil (NearSoil.h).
//
// The far part lumped on a node's own pressure answers a change that moves
// every pressure together; a change that moves pressure from one part of
// the plate to another (the edges taking more, a corner leaving the soil)
// has a far answer that largely cancels, the more the finer the change.
// Here the plate's nodes are halved again and again into patches (each cut
// across its longer side, at the median), and node i's far settlement per
// change of pressure dp is
//   Lump_i * sum over the patches c holding i of Share_c * (sum_{j in c} A_j dp_j) / A_c,
// each patch answering the mean change of its pressure with its share of
// the lump: what the soil gives a uniform pressure over a square of the
// patch's size, less what it gives its halves' (or its nodes'), over what
// it gives the whole plate's. The shares add up to about 1 from a node to
// the whole plate: a change of every pressure together still takes the
// whole lump, and a change that cancels over a patch takes nothing of the
// patches above it.
//
// Solving with it: the lumped part is a sum of products of vectors, each
// held by a patch, nested like the patches; the system diag + that sum is
// solved exactly, patch by patch from the nodes up, by the Sherman-Morrison
// formula (TFarSystem), in linear time.
//
// Internal to the calculation library.
#pragma once

#include "Family/TaluvoCore/Calculation/Mesher.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace TaluvoCalc {

struct TFarScales
{
    struct TPatch
    {
        int32_t Begin = 0, End = 0;      // its nodes: Order[Begin, End)
        int32_t First = -1, Second = -1; // its halves (-1: its nodes are its own)
        int32_t Last = 0;                // one past the last patch below it
        double Area = 0;                 // m²: its nodes' areas
        double Share = 0;                // its part of its nodes' lump (see above)
    };
    // Nodes a patch holds without halving it further.
    static constexpr int32_t LeafNodes = 8;
    // The depth of the patches below which the work is shared out.
    static constexpr int32_t SharedDepth = 7;

    std::vector<int32_t> Order;  // the nodes, patch by patch
    std::vector<TPatch> Patches; // every patch before its halves; the first holds every node
    std::vector<int32_t> Parent; // per patch (-1: the first)
    std::vector<int32_t> Leaf;   // per node: the patch that holds it without halves
    std::vector<double> Areas;   // per node (m²)
    std::vector<double> Chain;   // per node: the shares of its patches, added up
    // The patches above SharedDepth, and the first patches of the others'
    // trees (each tree one piece of work).
    std::vector<int32_t> Top, Trees;

    // The patches of the nodes at points with the areas.
    static TFarScales Build(std::span<const TPoint2> points, std::span<const double> areas);
    // Each patch's share from the soil's answer to a uniform pressure over
    // a square of side a at a node, answer(a), for a from the smallest
    // node's to the largest patch's.
    void SetShares(const std::function<double(double a)>& answer);
};

// The far part restricted to the nodes in a contact, with a diagonal of
// their own: A = diag(Diagonal) + diag(Lump) sum_c Share_c 1_c w_c^T, with
// the rows and columns the nodes in the contact (row[i]: node i's, -1: not
// in it), w_c the nodes' areas over the patch's. Vectors of sides values
// per row, side by side.
class TFarSystem
{
public:
    TFarSystem(const TFarScales& scales, std::span<const double> lump, std::span<const int32_t> row,
               std::span<const double> diagonal, size_t threads);
    // For its products alone (no diagonal, no Solve).
    TFarSystem(const TFarScales& scales, std::span<const double> lump, std::span<const int32_t> row, size_t threads);
    // out = (A - diag(Diagonal)) in.
    void Apply(std::span<const double> in, std::span<double> out, size_t sides) const;
    // out = A^-1 in (not for a system made for its products alone).
    void Solve(std::span<const double> in, std::span<double> out, size_t sides) const;

private:
    // up(c) for every patch, each before its parent; then down(c), each
    // after its parent.
    template <class TUp, class TDown> void Pass(const TUp& up, const TDown& down) const;

    const TFarScales& FScales;
    std::span<const double> FLump;
    std::span<const int32_t> FRow;
    std::span<const double> FDiagonal;
    size_t FThreads;
    // Per patch: Share / (1 + Share s_c) and 1 / (1 + Share s_c), s_c its
    // W over its area; W: the sum over its nodes in the contact of their
    // areas times diag^-1 Lump, each times the 1 / (1 + Share s) of the
    // patches below it.
    std::vector<double> FTau, FRho, FW;
    // Per node in the contact: diag^-1 Lump.
    std::vector<double> FZ;
    // Per patch, per side: what a pass carries up and down.
    mutable std::vector<double> FUp, FMean;
};

} // namespace TaluvoCalc
