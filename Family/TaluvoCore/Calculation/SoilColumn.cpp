/*
 * Describes one soil column and the stresses of its own weight. Build merges layer bottoms,
 * groundwater levels and aquitard roofs into boundaries and walks them top down. It keeps a
 * running total stress and adds the pore pressure of every water layer that is active at each
 * segment's top. Szg and Szw then read the line of the segment that SegmentAt picks. Validate
 * checks the same unit weights that Build reads, with the highest groundwater level dividing dry
 * from wet, so calling it first keeps NaN out of the segments.
 */
#include "Family/TaluvoCore/Calculation/SoilColumn.h"

#include <algorithm>
#include <cmath>

namespace TaluvoCalc {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A water layer as the overburden uses it: its level no higher than the
// mouth, and only when its aquitard lies below that level.
bool EffectiveWater(const TWaterLevel& w, double& groundwater, double& aquitard)
{
    // An infinite or NaN level, or a NaN roof, counts as no water. A level above the mouth is
    // clamped to 0: groundwater -1 with roof 4 gives 0 and 4, true. A roof at or above the clamped
    // level gives false.
    if (!std::isfinite(w.Groundwater) || std::isnan(w.Aquitard))
        return false;
    groundwater = std::max(w.Groundwater, 0.0);
    aquitard = w.Aquitard;
    return aquitard > groundwater;
}

double HighestGroundwater(const TSoilColumn& column)
{
    // Stays Infinity when no water layer counts, so in Build the test s.Top >= saturatedFrom never
    // holds and every segment takes Gamma.
    double highest = Infinity, gw = 0, aq = 0;
    for (const TWaterLevel& w : column.Water)
        if (EffectiveWater(w, gw, aq))
            highest = std::min(highest, gw);
    return highest;
}

// The natural boundaries of the column below the mouth, sorted, unique,
// starting with 0.
void CollectBoundaries(const TSoilColumn& column, std::vector<double>& out)
{
    out.clear();
    // 0 starts the first segment at the mouth. The Bottom > 0 test drops boundaries at or above
    // the mouth, and isfinite drops the last layer's Infinity.
    out.push_back(0);
    for (const TColumnLayer& layer : column.Layers)
        if (std::isfinite(layer.Bottom) && layer.Bottom > 0)
            out.push_back(layer.Bottom);
    double gw = 0, aq = 0;
    for (const TWaterLevel& w : column.Water)
        if (EffectiveWater(w, gw, aq)) {
            out.push_back(gw);
            if (std::isfinite(aq))
                out.push_back(aq);
        }
    std::sort(out.begin(), out.end());
    // Removing equal depths keeps segments from having zero length.
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

const TSoil* SoilOf(const TSoilColumn& column, std::span<const TSoil> soils, int32_t layer)
{
    // A bad layer or soil index gives nullptr, which Build turns into NaN and Validate reports as
    // svE.
    if (layer < 0 || layer >= static_cast<int32_t>(column.Layers.size()))
        return nullptr;
    const int32_t soil = column.Layers[layer].Soil;
    return soil >= 0 && soil < static_cast<int32_t>(soils.size()) ? &soils[soil] : nullptr;
}

} // namespace

int32_t TSoilColumn::LayerAt(double depth, bool below) const
{
    if (Layers.empty())
        return -1;
    // First layer whose bottom is below the depth (or at it, from above).
    const auto it = below ? std::upper_bound(Layers.begin(), Layers.end(), depth,
                                             [](double d, const TColumnLayer& l) { return d < l.Bottom; })
                          : std::lower_bound(Layers.begin(), Layers.end(), depth,
                                             [](const TColumnLayer& l, double d) { return l.Bottom < d; });
    return static_cast<int32_t>(std::min<ptrdiff_t>(it - Layers.begin(), Layers.size() - 1));
}

bool TSoilColumn::IsWellFormed() const
{
    if (!std::isfinite(MouthZ) || Layers.empty() || !std::isinf(Layers.back().Bottom) || std::isnan(ExploredDepth))
        return false;
    double top = 0;
    // The last layer is skipped because its bottom must be Infinity, which is tested above.
    for (size_t i = 0; i + 1 < Layers.size(); ++i) {
        if (!(Layers[i].Bottom > top) || !std::isfinite(Layers[i].Bottom))
            return false;
        top = Layers[i].Bottom;
    }
    return std::none_of(Water.begin(), Water.end(),
                        [](const TWaterLevel& w) { return std::isnan(w.Groundwater) || std::isnan(w.Aquitard); });
}

void TOverburden::Build(const TSoilColumn& column, std::span<const TSoil> soils)
{
    std::vector<double>& boundaries = FBoundaries;
    CollectBoundaries(column, boundaries);
    const double saturatedFrom = HighestGroundwater(column);
    FSegments.clear();
    double total = 0;
    for (size_t i = 0; i < boundaries.size(); ++i) {
        TSegment s{};
        s.Top = boundaries[i];
        s.Bottom = i + 1 < boundaries.size() ? boundaries[i + 1] : Infinity;
        // below is set so that a segment starting on a layer bottom takes the soil under it.
        s.Layer = column.LayerAt(s.Top, true);
        const TSoil* soil = SoilOf(column, soils, s.Layer);
        // The highest groundwater level is itself a boundary, so no segment straddles the change
        // of unit weight.
        const double gammaTotal = !soil ? NaN : s.Top >= saturatedFrom ? soil->GammaSat : soil->Gamma;
        double gw = 0, aq = 0;
        for (const TWaterLevel& w : column.Water)
            if (EffectiveWater(w, gw, aq) && gw <= s.Top && s.Top < aq) {
                s.SzwTop += GammaWater * (s.Top - gw);
                s.SzwSlope += GammaWater;
            }
        s.SzgTop = total - s.SzwTop;
        s.SzgSlope = gammaTotal - s.SzwSlope;
        // The infinite last segment adds nothing, and no later segment reads it.
        if (std::isfinite(s.Bottom))
            total += gammaTotal * (s.Bottom - s.Top);
        FSegments.push_back(s);
    }
}

int32_t TOverburden::SegmentAt(double depth, bool fromAbove) const
{
    // Minus one gives the last segment whose Top is at or above depth. On a Top, fromAbove steps
    // back to the segment above. Depths above 0 clamp to segment 0.
    const auto it = std::upper_bound(FSegments.begin(), FSegments.end(), depth,
                                     [](double d, const TSegment& s) { return d < s.Top; });
    int32_t i = static_cast<int32_t>(it - FSegments.begin()) - 1;
    if (fromAbove && i > 0 && FSegments[i].Top == depth)
        --i;
    return std::max(i, 0);
}

double TOverburden::Szg(double depth, bool fromAbove) const
{
    if (!(depth > 0) || FSegments.empty())
        return 0;
    const TSegment& s = FSegments[SegmentAt(depth, fromAbove)];
    return s.SzgTop + s.SzgSlope * (depth - s.Top);
}

double TOverburden::Szw(double depth, bool fromAbove) const
{
    if (!(depth > 0) || FSegments.empty())
        return 0;
    const TSegment& s = FSegments[SegmentAt(depth, fromAbove)];
    return s.SzwTop + s.SzwSlope * (depth - s.Top);
}

bool TOverburden::Validate(const TSoilColumn& column, std::span<const TSoil> soils,
                           std::vector<TSoilValueError>& errors)
{
    // Only the errors this call added are searched, so entries appended earlier may repeat.
    const size_t before = errors.size();
    auto add = [&](int32_t soil, TSoilValue value) {
        const TSoilValueError e{soil, value};
        if (std::find(errors.begin() + before, errors.end(), e) == errors.end())
            errors.push_back(e);
    };
    const double saturatedFrom = HighestGroundwater(column);
    for (int32_t i = 0; i < static_cast<int32_t>(column.Layers.size()); ++i) {
        const int32_t index = column.Layers[i].Soil;
        const TSoil* soil = SoilOf(column, soils, i);
        if (!soil || !(soil->E > 0) || !std::isfinite(soil->E))
            add(index, TSoilValue::svE);
        if (!soil)
            continue;
        // A layer that straddles the highest groundwater level is both dry and wet. Without water,
        // someWet is false for every layer, since Infinity > Infinity fails.
        const bool someDry = column.LayerTop(i) < saturatedFrom;
        const bool someWet = column.Layers[i].Bottom > saturatedFrom;
        if (someDry && !(soil->Gamma >= 0 && std::isfinite(soil->Gamma)))
            add(index, TSoilValue::svGamma);
        if (someWet && !(soil->GammaSat >= 0 && std::isfinite(soil->GammaSat)))
            add(index, TSoilValue::svGammaSat);
        else if (someWet && soil->GammaSat < GammaWater)
            add(index, TSoilValue::svGammaSatBelowWater);
    }
    return errors.size() == before;
}

} // namespace TaluvoCalc
