#include "Family/TaluvoCore/Calculation/BoreholeInterpolation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace TaluvoCalc {

namespace {

// Mouths closer than this in plan are one point.
constexpr double SamePositionTolerance = 1e-6;
// A point this far outside a triangle (in barycentric terms) is still in it.
constexpr double BarycentricTolerance = 1e-9;
// Thinner interpolated layers are dropped.
constexpr double MinThickness = 1e-9;
// A unit thinner than this at a borehole is not taken as a thickness there.
constexpr double MinLayerThickness = 1e-3;

bool IsFinite(double v) { return std::isfinite(v); }

void CheckBorehole(const TBorehole& b, int32_t index, std::vector<TBoreholeError>& errors)
{
    if (!IsFinite(b.X) || !IsFinite(b.Y) || !IsFinite(b.MouthZ))
        errors.push_back({TBoreholeIssue::biBadPosition, index, -1});
    if (b.Layers.empty())
        errors.push_back({TBoreholeIssue::biNoLayers, index, -1});
    for (int32_t i = 0; i < static_cast<int32_t>(b.Layers.size()); ++i) {
        const TBoreholeLayer& layer = b.Layers[i];
        const bool last = i + 1 == static_cast<int32_t>(b.Layers.size());
        if (layer.Soil < 0)
            errors.push_back({TBoreholeIssue::biLayerWithoutSoil, index, i});
        if (layer.Thickness < 0 || std::isinf(layer.Thickness) || (!last && std::isnan(layer.Thickness)))
            errors.push_back({TBoreholeIssue::biBadThickness, index, i});
    }
}

// The barycentric weights of (x, y) in the triangle a, b, c; false when the
// point is outside or the triangle has no area.
bool Barycentric(const TBorehole& a, const TBorehole& b, const TBorehole& c, double x, double y,
                 std::array<double, 3>& w)
{
    const double bx = b.X - a.X, by = b.Y - a.Y, cx = c.X - a.X, cy = c.Y - a.Y, px = x - a.X, py = y - a.Y;
    const double d = bx * cy - cx * by;
    if (d == 0)
        return false;
    w[1] = (px * cy - cx * py) / d;
    w[2] = (bx * py - px * by) / d;
    w[0] = 1 - w[1] - w[2];
    if (std::min({w[0], w[1], w[2]}) < -BarycentricTolerance)
        return false;
    for (double& v : w)
        v = std::max(v, 0.0);
    const double sum = w[0] + w[1] + w[2];
    for (double& v : w)
        v /= sum;
    return true;
}

} // namespace

std::vector<TBoreholeError> TBoreholeInterpolator::Build(std::vector<TBorehole> boreholes)
{
    FBoreholes = std::move(boreholes);
    FUnitSoils.clear();
    FLayerUnits.clear();
    FUnitBottoms.clear();
    FExploredDepths.clear();
    FTriangles.clear();
    FLineOrder.clear();
    std::vector<TBoreholeError> errors;
    FIsValid = CheckBoreholes(errors) && BuildSequence(errors);
    if (!FIsValid)
        return errors;
    BuildUnitLevels();
    std::vector<TPoint2> mouths;
    for (const TBorehole& b : FBoreholes)
        mouths.push_back({b.X - FBoreholes[0].X, b.Y - FBoreholes[0].Y});
    FTriangles = DelaunayTriangles(mouths);
    if (FTriangles.empty() && FBoreholes.size() > 1) {
        // All on one line: ordered along it, from the first borehole towards the farthest one.
        size_t far = 0;
        for (size_t i = 1; i < mouths.size(); ++i)
            if (std::hypot(mouths[i].X, mouths[i].Y) > std::hypot(mouths[far].X, mouths[far].Y))
                far = i;
        for (int32_t i = 0; i < static_cast<int32_t>(FBoreholes.size()); ++i)
            FLineOrder.push_back(i);
        std::sort(FLineOrder.begin(), FLineOrder.end(), [&](int32_t a, int32_t b) {
            return mouths[a].X * mouths[far].X + mouths[a].Y * mouths[far].Y <
                   mouths[b].X * mouths[far].X + mouths[b].Y * mouths[far].Y;
        });
    }
    return errors;
}

bool TBoreholeInterpolator::CheckBoreholes(std::vector<TBoreholeError>& errors) const
{
    if (FBoreholes.empty())
        errors.push_back({TBoreholeIssue::biNoBoreholes, -1, -1});
    for (int32_t i = 0; i < static_cast<int32_t>(FBoreholes.size()); ++i) {
        CheckBorehole(FBoreholes[i], i, errors);
        for (int32_t j = 0; j < i; ++j)
            if (std::hypot(FBoreholes[i].X - FBoreholes[j].X, FBoreholes[i].Y - FBoreholes[j].Y) <
                SamePositionTolerance)
                errors.push_back({TBoreholeIssue::biSamePosition, i, j});
    }
    return errors.empty();
}

// Units are (soil, occurrence) pairs; each borehole orders its consecutive
// units. The sequence is a topological order of those relations, taking
// among the free units the one met first (by borehole, then depth).
bool TBoreholeInterpolator::BuildSequence(std::vector<TBoreholeError>& errors)
{
    std::map<std::pair<int32_t, int32_t>, int32_t> unitOf;
    std::vector<int32_t> soils;
    for (const TBorehole& b : FBoreholes) {
        std::map<int32_t, int32_t> occurrences;
        FLayerUnits.emplace_back();
        for (const TBoreholeLayer& layer : b.Layers) {
            const auto key = std::pair{layer.Soil, occurrences[layer.Soil]++};
            const auto [it, added] = unitOf.emplace(key, static_cast<int32_t>(soils.size()));
            if (added)
                soils.push_back(layer.Soil);
            FLayerUnits.back().push_back(it->second);
        }
    }
    const size_t n = soils.size();
    std::vector<std::vector<bool>> above(n, std::vector<bool>(n, false)); // above[u][v]: u directly over v somewhere
    std::vector<int32_t> incoming(n, 0);
    for (const auto& units : FLayerUnits)
        for (size_t i = 0; i + 1 < units.size(); ++i)
            if (!above[units[i]][units[i + 1]]) {
                above[units[i]][units[i + 1]] = true;
                ++incoming[units[i + 1]];
            }
    std::vector<bool> placed(n, false);
    std::vector<int32_t> order; // unit ids in sequence order; ids are numbered as first met
    for (size_t step = 0; step < n; ++step) {
        size_t next = n;
        for (size_t u = 0; u < n && next == n; ++u)
            if (!placed[u] && incoming[u] == 0)
                next = u;
        if (next == n) {
            errors.push_back({TBoreholeIssue::biNoCommonSequence, -1, -1});
            return false;
        }
        placed[next] = true;
        order.push_back(static_cast<int32_t>(next));
        for (size_t v = 0; v < n; ++v)
            if (above[next][v])
                --incoming[v];
    }
    // Renumber the units by their place in the sequence.
    std::vector<int32_t> rank(n);
    for (size_t i = 0; i < n; ++i) {
        rank[order[i]] = static_cast<int32_t>(i);
        FUnitSoils.push_back(soils[order[i]]);
    }
    for (auto& units : FLayerUnits)
        for (int32_t& u : units)
            u = rank[u];
    return true;
}

// The bottoms of the units each borehole crossed (missing ones with zero
// thickness), down to the top of its last layer; the deeper ones NaN.
void TBoreholeInterpolator::BuildUnitLevels()
{
    const size_t units = FUnitSoils.size();
    for (size_t b = 0; b < FBoreholes.size(); ++b) {
        const TBorehole& hole = FBoreholes[b];
        std::vector<double> bottoms(units, std::numeric_limits<double>::quiet_NaN());
        double depth = 0, explored = 0;
        size_t layer = 0;
        for (size_t u = 0; u < units; ++u) {
            if (layer < hole.Layers.size() && FLayerUnits[b][layer] == static_cast<int32_t>(u)) {
                const double thickness = hole.Layers[layer].Thickness;
                if (std::isfinite(thickness))
                    explored += thickness;
                if (++layer == hole.Layers.size())
                    break;
                depth += thickness;
            }
            bottoms[u] = hole.MouthZ - depth;
        }
        FUnitBottoms.push_back(std::move(bottoms));
        FExploredDepths.push_back(explored);
    }
    std::vector<std::vector<double>> crossed = FUnitBottoms;
    for (size_t b = 0; b < FBoreholes.size(); ++b)
        ContinueBelowLastLayer(b, crossed);
}

// The bottom of unit u at the borehole nearest to b that crossed it (with a
// positive thickness when thick is set), and that thickness; NaN when none
// did.
std::pair<double, double> TBoreholeInterpolator::NearestCrossing(size_t b, size_t u, bool thick,
                                                                 const std::vector<std::vector<double>>& crossed) const
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    std::pair<double, double> found{NaN, NaN};
    double best = Infinity;
    for (size_t c = 0; c < FBoreholes.size(); ++c) {
        if (c == b || std::isnan(crossed[c][u]))
            continue;
        const double thickness = (u == 0 ? FBoreholes[c].MouthZ : crossed[c][u - 1]) - crossed[c][u];
        const double d = std::hypot(FBoreholes[c].X - FBoreholes[b].X, FBoreholes[c].Y - FBoreholes[b].Y);
        if ((!thick || thickness > MinLayerThickness) && d < best) {
            best = d;
            found = {crossed[c][u], thickness};
        }
    }
    return found;
}

// Below the top of its last layer a borehole takes the levels of the
// nearest borehole that crossed each unit, never above its own (see the
// header); the units under its last layer follow, thinning out where they
// lie above. A unit that no borehole crossed reaches down without end.
void TBoreholeInterpolator::ContinueBelowLastLayer(size_t b, const std::vector<std::vector<double>>& crossed)
{
    const TBorehole& hole = FBoreholes[b];
    std::vector<double>& bottoms = FUnitBottoms[b];
    const auto last = static_cast<size_t>(FLayerUnits[b].back());
    const double top = last == 0 ? hole.MouthZ : bottoms[last - 1];
    const double given = hole.Layers.back().Thickness;
    if (given > 0) {
        // Seen down to the explored bottom; a neighbour may show it deeper.
        const double level = NearestCrossing(b, last, false, crossed).first;
        bottoms[last] = std::isnan(level) ? -Infinity : std::min(hole.MouthZ - FExploredDepths[b], level);
    } else {
        // Of unknown thickness: the nearest borehole where the unit has a
        // thickness, at its level but at least that thickness deep; without
        // one, very deep (finite, so that the columns stay continuous).
        const auto [level, thickness] = NearestCrossing(b, last, true, crossed);
        bottoms[last] = std::isnan(level) ? top - UnknownLayerDepth : std::min(level, top - thickness);
    }
    for (size_t u = last + 1; u < bottoms.size(); ++u) {
        const double level = NearestCrossing(b, u, false, crossed).first;
        bottoms[u] = std::isnan(level) ? -Infinity : std::min(bottoms[u - 1], level);
    }
}

TBoreholeWeights TBoreholeInterpolator::Weights(double x, double y) const
{
    if (!FIsValid)
        return {};
    std::array<double, 3> w{};
    for (const TTriangle& t : FTriangles)
        if (Barycentric(FBoreholes[t[0]], FBoreholes[t[1]], FBoreholes[t[2]], x, y, w))
            return {{t[0], t[1], t[2]}, w, 3};
    if (!FLineOrder.empty())
        return LineWeights(x, y);
    return NearestWeights(x, y);
}

TBoreholeWeights TBoreholeInterpolator::NearestWeights(double x, double y) const
{
    int32_t nearest = 0;
    double best = Infinity;
    for (int32_t i = 0; i < static_cast<int32_t>(FBoreholes.size()); ++i) {
        const double d = std::hypot(FBoreholes[i].X - x, FBoreholes[i].Y - y);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return {{nearest, -1, -1}, {1, 0, 0}, 1};
}

TBoreholeWeights TBoreholeInterpolator::LineWeights(double x, double y) const
{
    const TBorehole& first = FBoreholes[FLineOrder.front()];
    const TBorehole& last = FBoreholes[FLineOrder.back()];
    const double dx = last.X - first.X, dy = last.Y - first.Y;
    auto along = [&](double px, double py) { return (px - first.X) * dx + (py - first.Y) * dy; };
    const double t = along(x, y);
    if (t <= 0)
        return {{FLineOrder.front(), -1, -1}, {1, 0, 0}, 1};
    for (size_t i = 1; i < FLineOrder.size(); ++i) {
        const TBorehole& b = FBoreholes[FLineOrder[i]];
        const double t1 = along(b.X, b.Y);
        if (t <= t1) {
            const TBorehole& a = FBoreholes[FLineOrder[i - 1]];
            const double t0 = along(a.X, a.Y);
            const double w1 = (t - t0) / (t1 - t0);
            return {{FLineOrder[i - 1], FLineOrder[i], -1}, {1 - w1, w1, 0}, 2};
        }
    }
    return {{FLineOrder.back(), -1, -1}, {1, 0, 0}, 1};
}

void TBoreholeInterpolator::Interpolate(double x, double y, TSoilColumn& column) const
{
    InterpolateAt(x, y, column, nullptr);
}

void TBoreholeInterpolator::Interpolate(double x, double y, TSoilColumn& column, std::vector<double>& unitBottoms) const
{
    InterpolateAt(x, y, column, &unitBottoms);
}

// The column, and when asked the bottoms of all units: a unit the column
// leaves out ends where the layer above it ends.
void TBoreholeInterpolator::InterpolateAt(double x, double y, TSoilColumn& column,
                                          std::vector<double>* unitBottoms) const
{
    column.Layers.clear();
    column.Water.clear();
    if (unitBottoms)
        unitBottoms->clear();
    const TBoreholeWeights w = Weights(x, y);
    if (w.Count == 0)
        return;
    column.MouthZ = 0;
    double explored = 0;
    size_t waterCount = 0;
    for (int32_t k = 0; k < w.Count; ++k) {
        const TBorehole& b = FBoreholes[w.Borehole[k]];
        column.MouthZ += w.Weight[k] * b.MouthZ;
        explored += w.Weight[k] * (b.MouthZ - FExploredDepths[w.Borehole[k]]);
        if (w.Weight[k] > 0)
            waterCount = std::max(waterCount, b.Water.size());
    }
    column.ExploredDepth = column.MouthZ - explored;

    double previous = column.MouthZ;
    for (size_t u = 0; u < FUnitSoils.size() && (unitBottoms || std::isfinite(previous)); ++u) {
        if (std::isfinite(previous)) {
            double level = 0;
            for (int32_t k = 0; k < w.Count; ++k)
                if (w.Weight[k] > 0)
                    level += w.Weight[k] * FUnitBottoms[w.Borehole[k]][u];
            if (previous - level > MinThickness)
                column.Layers.push_back({FUnitSoils[u], column.MouthZ - level});
            previous = std::min(previous, level);
        }
        if (unitBottoms)
            unitBottoms->push_back(column.Layers.empty() ? 0.0 : column.Layers.back().Bottom);
    }
    if (!column.Layers.empty())
        column.Layers.back().Bottom = Infinity;

    for (size_t j = 0; j < waterCount; ++j) {
        double weight = 0, groundwater = 0, aquitard = 0;
        for (int32_t k = 0; k < w.Count; ++k) {
            const TBorehole& b = FBoreholes[w.Borehole[k]];
            if (!(w.Weight[k] > 0) || j >= b.Water.size() || std::isnan(b.Water[j].Groundwater))
                continue;
            weight += w.Weight[k];
            groundwater += w.Weight[k] * (b.MouthZ - b.Water[j].Groundwater);
            const double aq = std::isnan(b.Water[j].Aquitard) ? Infinity : b.Water[j].Aquitard;
            aquitard += w.Weight[k] * (b.MouthZ - aq);
        }
        if (weight > 0)
            column.Water.push_back({column.MouthZ - groundwater / weight, column.MouthZ - aquitard / weight});
    }
}

} // namespace TaluvoCalc
