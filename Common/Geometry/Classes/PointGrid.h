// TPointGrid finds the points that may equal a point within the kernel's
// tolerance without comparing it with every point: points sit in square
// cells at least twice as wide as the largest tolerance between any two of
// them, so every point equal to a point lies in one of the nine cells
// around it, even when a cell number is off by the rounding of the division.
// It only narrows the search: the caller still compares each candidate.
// Points that are not finite, and every point when the cell width is not a
// finite positive number, are kept apart and offered to every search.
// Internal to the geometry kernel; one owner, one thread.
#pragma once

#include "Common/Geometry/Math/Geometry.h"
#include "Common/Helper/Float.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

template <typename TId> class TPointGrid
{
public:
    // A cell width for TFloatHelper::SameValue with eps among points whose
    // finite coordinates do not exceed maxAbs: eps itself, or the default
    // tolerance (which grows with the coordinates) when eps is 0.
    static double CellWidthFor(double eps, double maxAbs)
    {
        return 2 * std::max({eps, TFloatHelper::DoubleResolution * (1 + maxAbs), 1e-300});
    }

    explicit TPointGrid(double cellWidth) : FCell(cellWidth) {}

    void Add(const TPoint2D& p, TId id)
    {
        if (InGrid(p))
            FCells[CellOf(p)].push_back(id);
        else
            FOthers.push_back(id);
    }

    // Takes away an id added at p (the same coordinates).
    void Remove(const TPoint2D& p, TId id)
    {
        std::vector<TId>& ids = InGrid(p) ? FCells[CellOf(p)] : FOthers;
        ids.erase(std::find(ids.begin(), ids.end(), id));
    }

    // Calls visit(id) for every id that may lie within the tolerance of p.
    template <typename TVisit> void ForEachNear(const TPoint2D& p, TVisit&& visit) const
    {
        for (const TId& id : FOthers)
            visit(id);
        if (!InGrid(p)) {
            if (IsFinite(p)) // beyond the bound the width was made for: every point may be near
                for (const auto& [cell, ids] : FCells)
                    for (const TId& id : ids)
                        visit(id);
            return;
        }
        const TCell cell = CellOf(p);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                if (auto it = FCells.find({cell.X + dx, cell.Y + dy}); it != FCells.end())
                    for (const TId& id : it->second)
                        visit(id);
    }

private:
    struct TCell
    {
        int64_t X, Y;
        bool operator==(const TCell&) const = default;
    };
    struct TCellHash
    {
        size_t operator()(const TCell& c) const
        {
            return std::hash<uint64_t>()(static_cast<uint64_t>(c.X) * 0x9E3779B97F4A7C15ULL ^
                                         static_cast<uint64_t>(c.Y));
        }
    };

    static bool IsFinite(const TPoint2D& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }
    // Cell numbers stay far inside 64 bits, their neighbours included.
    bool InGrid(const TPoint2D& p) const
    {
        return std::isfinite(FCell) && FCell > 0 && IsFinite(p) && std::fabs(p.X / FCell) < 1e18 &&
               std::fabs(p.Y / FCell) < 1e18;
    }
    TCell CellOf(const TPoint2D& p) const
    {
        return {static_cast<int64_t>(std::floor(p.X / FCell)), static_cast<int64_t>(std::floor(p.Y / FCell))};
    }

    double FCell;
    std::unordered_map<TCell, std::vector<TId>, TCellHash> FCells;
    std::vector<TId> FOthers;
};
