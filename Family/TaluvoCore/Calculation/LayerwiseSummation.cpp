#include "Family/TaluvoCore/Calculation/LayerwiseSummation.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace TaluvoCalc {

namespace {

// Stresses are asked for in batches of this many depths.
constexpr size_t StressBatch = 8;

bool IsPositive(double v) { return v > 0 && std::isfinite(v); }

// One more value into a digest: a multiply and a shift that spread every
// bit over the whole word.
uint64_t MixKey(uint64_t key, uint64_t value)
{
    key = (key ^ value) * 0x9E3779B97F4A7C15;
    return key ^ (key >> 29);
}

} // namespace

// --- Parameters ---

TSummationParams TSummationParams::Defaults(TSummationMethod method, double width)
{
    TSummationParams p;
    p.Method = method;
    p.Width = width;
    if (method == TSummationMethod::smSNiP_2_02_01_83) {
        p.K = SNiPSummationValues::K;
        p.SoftSoilK = SNiPSummationValues::SoftSoilK;
        p.WeakSoilModulus = SNiPSummationValues::WeakSoilModulus;
        p.UpperModulus = NaN;
    }
    return p;
}

double TSummationParams::EffectiveMinDepth() const
{
    if (MinDepth >= 0 && std::isfinite(MinDepth))
        return MinDepth;
    if (Method != TSummationMethod::smSP_22_13330_2011 || !IsPositive(Width))
        return 0;
    if (Width <= 10)
        return Width / 2;
    return Width <= 60 ? 4 + 0.1 * Width : 10;
}

double TSummationParams::SublayerLimit() const
{
    double h = Infinity;
    if (IsPositive(DepthStep))
        h = DepthStep;
    if (IsPositive(Width))
        h = std::min(h, 0.4 * Width);
    return std::isfinite(h) ? h : 0.2;
}

bool TSummationParams::IsWeak(double e) const
{
    return Method == TSummationMethod::smSNiP_2_02_01_83 ? e < WeakSoilModulus : e <= WeakSoilModulus;
}

// --- The summation ---

void TLayerwiseSummation::Run(const TSoilColumn& column, std::span<const TSoil> soils, double baseZ,
                              const TSummationParams& params, TStressSource& stresses, TSummationResult& result,
                              bool storeLayers)
{
    FColumn = &column;
    FSoils = soils;
    FParams = &params;
    FStresses = &stresses;
    FOverburden.Build(column, soils);
    FBaseDepth = column.MouthZ - baseZ;
    FStart = std::max(0.0, -FBaseDepth); // a base above the surface: the soil starts lower
    const double reliefDepth = std::isnan(params.ReliefLevel) ? FBaseDepth : column.MouthZ - params.ReliefLevel;
    FSzg0 = FOverburden.Szg(std::max(reliefDepth, 0.0));
    BuildSublayers();
    if (const double expected = std::isnan(params.FixedHc) ? params.DepthHint : params.FixedHc;
        !std::isnan(expected) && HasSublayer(0)) {
        // Down to the sublayer holding the depth, in whole batches.
        const size_t bottom = SublayerAt(std::clamp(expected, FStart, std::max(FMaxZ, FStart))) + 1;
        const size_t end = (bottom / StressBatch + 1) * StressBatch;
        HasSublayer(end - 1); // as far as there are sublayers
        EnsureStresses(std::min(end, FBoundaries.size()) - 1);
    }

    THcCondition condition = params.FixedHcCondition;
    bool atLimit = false;
    const double maxZ = FMaxZ;
    double hc = std::isnan(params.FixedHc) ? SearchHc(condition, atLimit) : std::clamp(params.FixedHc, FStart, maxZ);
    hc = std::max(hc, FStart);

    result.Hc = hc;
    result.Condition = condition;
    result.ConditionK = condition == THcCondition::hccInWeakSoil ? params.SoftSoilK : params.K;
    result.Szg0 = FSzg0;
    result.IsHcAtSearchLimit = atLimit;
    result.IsHcBelowExplored = FBaseDepth + hc > column.ExploredDepth;
    Sum(hc, result, storeLayers);
}

// Natural intervals (the overburden's segments) split equally into
// sublayers no thicker than the limit, from the top of the soil under the
// base down to MaxDepth. They are made lazily, interval by interval, as far
// down as the summation reads: the compressible depth is mostly far above
// MaxDepth. Here only the bottom of the last one is found.
void TLayerwiseSummation::BuildSublayers()
{
    FSublayers.clear();
    FBoundaries.assign(1, FStart);
    FLoad.assign(1, 0.0);
    FRelief.assign(1, 0.0);
    FEvaluated = 0;
    FNextSegment = 0;
    FMaxZ = FStart;
    const double maxZ = std::max(FParams->MaxDepth, FStart);
    for (const TOverburden::TSegment& segment : FOverburden.Segments())
        if (const double bottom = std::min(segment.Bottom - FBaseDepth, maxZ);
            bottom > std::max(segment.Top - FBaseDepth, FStart))
            FMaxZ = bottom;
}

// The sublayers of the next natural interval that has any; false when
// none is left.
bool TLayerwiseSummation::AddSegment()
{
    const double h = FParams->SublayerLimit();
    const double maxZ = std::max(FParams->MaxDepth, FStart);
    const auto segments = FOverburden.Segments();
    while (FNextSegment < segments.size()) {
        const auto k = static_cast<int32_t>(FNextSegment++);
        const double top = std::max(segments[k].Top - FBaseDepth, FStart);
        const double bottom = std::min(segments[k].Bottom - FBaseDepth, maxZ);
        if (!(bottom > top))
            continue;
        const int64_t n = std::max<int64_t>(1, static_cast<int64_t>(std::ceil((bottom - top) / h - 1e-9)));
        for (int64_t i = 1; i <= n; ++i) {
            const double z = i == n ? bottom : top + (bottom - top) * static_cast<double>(i) / static_cast<double>(n);
            FSublayers.push_back({FBoundaries.back(), z, k});
            FBoundaries.push_back(z);
        }
        FLoad.resize(FBoundaries.size(), 0.0);
        FRelief.resize(FBoundaries.size(), 0.0);
        return true;
    }
    return false;
}

bool TLayerwiseSummation::HasSublayer(size_t i)
{
    while (i >= FSublayers.size())
        if (!AddSegment())
            return false;
    return true;
}

void TLayerwiseSummation::EnsureStresses(size_t boundary)
{
    if (boundary < FEvaluated)
        return;
    const size_t end = std::min(FBoundaries.size(), std::max(boundary + 1, FEvaluated + StressBatch));
    const size_t count = end - FEvaluated;
    FStresses->Evaluate(std::span(FBoundaries).subspan(FEvaluated, count), std::span(FLoad).subspan(FEvaluated, count),
                        std::span(FRelief).subspan(FEvaluated, count));
    FEvaluated = end;
}

double TLayerwiseSummation::Szp(size_t boundary) const
{
    if (FParams->Method == TSummationMethod::smSNiP_2_02_01_83)
        return std::max(FLoad[boundary] - Szgamma(boundary), 0.0);
    return FLoad[boundary];
}

double TLayerwiseSummation::SzgAt(const TSublayer& s, double z) const
{
    const TOverburden::TSegment& segment = FOverburden.Segments()[s.Segment];
    return segment.SzgTop + segment.SzgSlope * (FBaseDepth + z - segment.Top);
}

// The first depth, from the given sublayer down, where sigma_zp <= k sigma_zg:
// a sublayer's top when it already holds there (at a jump of sigma_zg), else
// the linear crossing inside the sublayer. NaN when there is none.
double TLayerwiseSummation::FindCrossing(double k, size_t fromSublayer)
{
    for (size_t i = fromSublayer; HasSublayer(i); ++i) {
        const TSublayer& s = FSublayers[i];
        EnsureStresses(i + 1);
        const double top = Szp(i) - k * SzgAt(s, s.ZTop);
        if (top <= 0)
            return s.ZTop;
        const double bottom = Szp(i + 1) - k * SzgAt(s, s.ZBottom);
        if (bottom <= 0)
            return s.ZTop + (s.ZBottom - s.ZTop) * top / (top - bottom);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// The sublayer holding z; a boundary belongs to the sublayer above it.
size_t TLayerwiseSummation::SublayerAt(double z)
{
    while (FBoundaries.back() < z && AddSegment()) {
    }
    const auto it = std::lower_bound(FBoundaries.begin() + 1, FBoundaries.end(), z);
    const size_t i = static_cast<size_t>(it - FBoundaries.begin());
    return std::min(i == 0 ? 0 : i - 1, FSublayers.empty() ? 0 : FSublayers.size() - 1);
}

double TLayerwiseSummation::SearchHc(THcCondition& condition, bool& atLimit)
{
    const double maxZ = FMaxZ;
    double hc = FindCrossing(FParams->K, 0);
    condition = THcCondition::hccMainCondition;
    if (std::isnan(hc)) {
        condition = THcCondition::hccNone;
        atLimit = true;
        return ApplyStiffSoilRule(maxZ, condition);
    }
    const double minDepth = FParams->EffectiveMinDepth();
    if (hc < minDepth) {
        hc = std::min(minDepth, maxZ);
        condition = THcCondition::hccMinimumDepth;
    }
    hc = ApplyWeakSoilRule(hc, condition, atLimit);
    return ApplyStiffSoilRule(hc, condition);
}

// A boundary in a weak soil, or with one starting within a sublayer step
// below it, goes down to the soft-soil crossing (SP 22: or to the weak
// soil's bottom, whichever is higher); a boundary already below both stays.
double TLayerwiseSummation::ApplyWeakSoilRule(double hc, THcCondition& condition, bool& atLimit)
{
    if (!HasSublayer(0))
        return hc;
    const size_t at = SublayerAt(hc);
    const int32_t layer = FOverburden.Segments()[FSublayers[at].Segment].Layer;
    auto weak = [&](int32_t l) { return FParams->IsWeak(FSoils[FColumn->Layers[l].Soil].E); };
    int32_t weakLayer = -1;
    if (weak(layer))
        weakLayer = layer;
    else if (layer + 1 < static_cast<int32_t>(FColumn->Layers.size()) &&
             FColumn->LayerTop(layer + 1) - FBaseDepth - hc <= FParams->SublayerLimit() && weak(layer + 1))
        weakLayer = layer + 1;
    if (weakLayer < 0)
        return hc;

    const double crossing = FindCrossing(FParams->SoftSoilK, at);
    double candidate = std::isnan(crossing) ? Infinity : crossing;
    THcCondition decided = THcCondition::hccInWeakSoil;
    if (FParams->Method == TSummationMethod::smSP_22_13330_2011) {
        const double bottom = FColumn->Layers[weakLayer].Bottom - FBaseDepth;
        if (bottom <= candidate) {
            candidate = bottom;
            decided = THcCondition::hccWeakSoilBottom;
        }
    }
    const double maxZ = FMaxZ;
    if (!(candidate < maxZ)) {
        condition = THcCondition::hccNone;
        atLimit = true;
        return maxZ;
    }
    if (candidate <= hc)
        return hc;
    condition = decided;
    return candidate;
}

double TLayerwiseSummation::ApplyStiffSoilRule(double hc, THcCondition& condition) const
{
    if (std::isnan(FParams->UpperModulus))
        return hc;
    for (int32_t l = 0; l < static_cast<int32_t>(FColumn->Layers.size()); ++l) {
        const double top = FColumn->LayerTop(l) - FBaseDepth;
        if (top >= hc)
            break;
        if (FColumn->Layers[l].Bottom - FBaseDepth <= FStart)
            continue; // wholly above the base
        if (const TSoil& soil = FSoils[FColumn->Layers[l].Soil]; soil.E > FParams->UpperModulus && !soil.IsReinforced) {
            condition = THcCondition::hccStiffSoilTop;
            return std::max(top, FStart);
        }
    }
    return hc;
}

// The settlement of a sublayer per metre of thickness.
double TLayerwiseSummation::SublayerSettlement(double szpMean, double szgammaMean, double e) const
{
    const double beta = FParams->Beta;
    if (FParams->Method == TSummationMethod::smSNiP_2_02_01_83)
        return beta * std::max(szpMean, 0.0) / e;
    const double ee = FParams->EeToE * e;
    return beta * (std::max(szpMean - szgammaMean, 0.0) / e + std::min(std::max(szpMean, 0.0), szgammaMean) / ee);
}

void TLayerwiseSummation::Sum(double hc, TSummationResult& result, bool storeLayers)
{
    result.Layers.clear();
    if (storeLayers && HasSublayer(0)) // one allocation of the final size: fresh pages are dear
        result.Layers.reserve(SublayerAt(hc) + 1);
    double total = 0;
    uint64_t key = storeLayers ? 0x243F6A8885A308D3 : 0;
    for (size_t i = 0; HasSublayer(i) && FSublayers[i].ZTop < hc; ++i) {
        const TSublayer& s = FSublayers[i];
        EnsureStresses(i + 1);
        const double zBottom = std::min(s.ZBottom, hc);
        const double t = (zBottom - s.ZTop) / (s.ZBottom - s.ZTop);
        const double szpTop = Szp(i), szpBottom = szpTop + t * (Szp(i + 1) - szpTop);
        const double sgTop = Szgamma(i), sgBottom = sgTop + t * (Szgamma(i + 1) - sgTop);
        const int32_t soil = FColumn->Layers[FOverburden.Segments()[s.Segment].Layer].Soil;
        const double e = FSoils[soil].E;
        const double ds = SublayerSettlement((szpTop + szpBottom) / 2, (sgTop + sgBottom) / 2, e) * (zBottom - s.ZTop);
        total += ds;
        if (storeLayers) {
            const TSummationLayer& layer = result.Layers.emplace_back(
                TSummationLayer{FBaseDepth + s.ZTop, FBaseDepth + zBottom, soil, e, szpTop, szpBottom, SzgAt(s, s.ZTop),
                                SzgAt(s, zBottom), sgTop, sgBottom, ds, total});
            const bool loaded = FParams->Method == TSummationMethod::smSNiP_2_02_01_83
                                    ? layer.SzpMean() > 0
                                    : layer.SzpMean() > (layer.SzgammaTop + layer.SzgammaBottom) / 2;
            key = MixKey(key, std::bit_cast<uint64_t>(layer.ZTop) ^
                                  std::rotl(std::bit_cast<uint64_t>(layer.ZBottom), 21) ^
                                  std::rotl(std::bit_cast<uint64_t>(layer.E), 42) ^ (loaded ? 1 : 0));
        }
    }
    result.Settlement = total;
    result.SublayerKey = key;
}

} // namespace TaluvoCalc
