// The settlement of one soil column under a foundation by the layer-wise
// summation of SNiP 2.02.01-83 (Appendix 2) or SP 22.13330.2011 (5.6.31 and
// following), with the lower boundary of the compressible stratum Hc.
//
// Depths z are metres below the foundation base at the node; stresses Pa.
// Choices made where the codes leave room (each can be checked against the
// official texts):
// - Sublayers: every soil boundary, groundwater level and aquitard roof is a
//   boundary; each interval between them is split equally into sublayers of
//   at most h = min(DepthStep, 0.4 b). Mean stresses are half-sums of the
//   top and bottom values.
// - SNiP: sigma_zp = max(sigma_load - sigma_zgamma, 0), that is, the
//   additional pressure p0 = p - sigma_zg,0 for every width, the relief
//   sigma_zgamma being sigma_zg,0 spread over the excavation outline (the
//   plate's contour). s = beta sum sigma_zp h / E.
// - SP 22: sigma_zp is the full stress of the loads; per sublayer
//   s = beta [max(sigma_zp - sigma_zgamma, 0) h / E + min(sigma_zp, sigma_zgamma) h / Ee],
//   Ee = (Ee/E) E, which gives formula 5.16 for p > sigma_zg,0 and the
//   reloading-only formula for a fully compensated foundation.
// - Hc, in this order (the code of the rule that decided is kept):
//   1. the main condition sigma_zp = k sigma_zg (SNiP: the p0 stress), the
//      crossing interpolated linearly inside its sublayer;
//   2. at least the minimum depth (code 2);
//   3. the weak soil, applied to the boundary found so far, the minimum
//      depth included: when the soil at Hc, or the soil whose top lies
//      within one sublayer step below Hc, is weak (SNiP: E < weak modulus;
//      SP 22: E <= weak modulus), SNiP goes down to the crossing with the
//      soft-soil coefficient (code 5); SP 22 to the smaller of that layer's
//      bottom (code 4) and that crossing (code 5). A boundary already below
//      that depth stays. So a minimum depth that reaches into a weak soil
//      takes it in as the main condition would: a sand over a weak layer,
//      whose main crossing lies in the sand and whose minimum depth in the
//      weak layer, gets Hc at the soft-soil crossing in the weak layer (or
//      at its bottom), not at the minimum depth;
//   4. no deeper than the roof of the first soil with E above the upper
//      modulus that starts above Hc (code 3); a NaN upper modulus turns this
//      rule off.
//   A crossing not found above MaxDepth gives Hc = MaxDepth, code 0, and
//   the search-limit flag. A fixed Hc replaces the search.
// - The last sublayer is cut at Hc, its bottom values interpolated.
//
// One TLayerwiseSummation per thread: it keeps its scratch between runs.
#pragma once

#include "Family/Interfaces/TaluvoCore/ResultKinds.h"
#include "Family/TaluvoCore/Calculation/HugePages.h"
#include "Family/TaluvoCore/Calculation/SoilColumn.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace TaluvoCalc {

// Ordinals as the soil settings' method.
enum class TSummationMethod : uint8_t
{
    smSNiP_2_02_01_83,
    smSP_22_13330_2011
};

// What fixed the compressible depth: the condition codes the results
// report.
using THcCondition = ::THcCondition;

struct TSummationParams
{
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    TSummationMethod Method = TSummationMethod::smSP_22_13330_2011;
    double Beta = 0.8;
    double K = 0.5;               // main condition sigma_zp = K sigma_zg
    double SoftSoilK = 0.2;       // the condition inside a weak soil
    double WeakSoilModulus = 7e6; // Pa
    double UpperModulus = 100e6;  // Pa; NaN: no stiff-soil rule
    double MinDepth = NaN;        // m; NaN: by the code from Width (SP 22), none (SNiP)
    double EeToE = 5;             // SP 22: reloading to primary modulus
    double DepthStep = 0.2;       // m; the sublayer limit besides 0.4 b
    double Width = NaN;           // b (m)
    double MaxDepth = 150;        // m below the base: where the search stops
    double FixedHc = NaN;         // m; set: Hc is this, with FixedHcCondition
    THcCondition FixedHcCondition = THcCondition::hccManual;
    double DepthHint = NaN; // m; set: the search will likely end about here
    // The absolute level whose sigma_zg is the excavation's sigma_zg,0 (the
    // relief's pressure); NaN: the node's base. A base below the bottom of
    // the excavation (a conditional foundation at the tips of its piles)
    // is relieved by the soil dug out above that bottom only.
    double ReliefLevel = NaN;

    // The codes' values: SP 22 as above; SNiP k = 0.2, soft-soil k = 0.1,
    // weak soil E < 5 MPa, no minimum depth, no stiff-soil rule.
    static TSummationParams Defaults(TSummationMethod method, double width);
    // SP 22: b / 2 up to b = 10 m, 4 + 0.1 b up to 60 m, 10 m beyond, when
    // MinDepth is NaN; SNiP: MinDepth or 0.
    double EffectiveMinDepth() const;
    // min(DepthStep, 0.4 b) of those given; 0.2 m when neither is.
    double SublayerLimit() const;
    bool IsWeak(double e) const;
};

// One sublayer of the summation. Depths are below the natural surface (the
// mouth), so the first layer's top is the foundation depth.
struct TSummationLayer
{
    double ZTop = 0, ZBottom = 0;
    int32_t Soil = -1;
    double E = 0;                             // Pa
    double SzpTop = 0, SzpBottom = 0;         // stress of the loads (SNiP: less the relief)
    double SzgTop = 0, SzgBottom = 0;         // effective overburden
    double SzgammaTop = 0, SzgammaBottom = 0; // relief by the excavated soil
    double Settlement = 0;                    // of this layer (m)
    double SettlementSum = 0;                 // of this layer and those above (m)

    double Thickness() const { return ZBottom - ZTop; }
    // The effective unit weight: the overburden's growth over the layer.
    double Gamma() const { return Thickness() > 0 ? (SzgBottom - SzgTop) / Thickness() : 0; }
    double SzpMean() const { return (SzpTop + SzpBottom) / 2; }
};

// A node's layer table: a calculation's tables share a pool (TBlockPool)
// where it gives them one.
using TLayerTable = std::vector<TSummationLayer, TPoolAllocator<TSummationLayer>>;

struct TSummationResult
{
    double Settlement = 0; // m
    double Hc = 0;         // m below the base
    THcCondition Condition = THcCondition::hccNone;
    double ConditionK = 0;          // k of the k sigma_zg line the layer table shows
    double Szg0 = 0;                // sigma_zg,0: at the base level (or ReliefLevel)
    bool IsHcAtSearchLimit = false; // no condition met above MaxDepth
    bool IsHcBelowExplored = false; // Hc deeper than the boreholes reach
    TLayerTable Layers;             // down to Hc; empty when not stored
    // A digest of what the node's settlement per unit of stress at each
    // depth follows from: each sublayer's depths and modulus, and whether
    // its stress passes the relief's (SP 22; SNiP: whether it is
    // positive), as Layers holds them (none when not stored). Where it is
    // the same from one summation of a node to the next, so are those
    // settlements (64 bits: two different tables share it by a chance of
    // 2^-64).
    uint64_t SublayerKey = 0;

    // The layer holding Hc (the last one), -1 without layers.
    int32_t HcLayerIndex() const { return static_cast<int32_t>(Layers.size()) - 1; }
};

// The stresses at one node, at depths below its base: from the loads (Pa)
// and the influence factor of the excavation outline (0..1; the relief
// sigma_zgamma is sigma_zg,0 times it).
class TStressSource
{
public:
    virtual ~TStressSource() = default;
    virtual void Evaluate(std::span<const double> z, std::span<double> load, std::span<double> relief) = 0;
};

class TLayerwiseSummation
{
public:
    // The settlement of the column under the node whose base is at baseZ
    // (absolute level). The soils must have passed TOverburden::Validate.
    // Stresses are asked for lazily, in batches, only down to where the
    // rules need them. The first batch reaches the compressible depth when
    // it is given (or the hint), so the stresses above it are asked for at
    // once; batches are whole multiples of the batch size from the base, so
    // the depths asked for together stay the same from run to run while
    // the depth moves a little.
    void Run(const TSoilColumn& column, std::span<const TSoil> soils, double baseZ, const TSummationParams& params,
             TStressSource& stresses, TSummationResult& result, bool storeLayers = true);

private:
    struct TSublayer
    {
        double ZTop, ZBottom; // below the base
        int32_t Segment;      // of the overburden
    };

    void BuildSublayers();
    bool AddSegment();
    // Whether sublayer i exists (made when it does not yet).
    bool HasSublayer(size_t i);
    void EnsureStresses(size_t boundary);
    double Szp(size_t boundary) const;
    double Szgamma(size_t boundary) const { return FSzg0 * FRelief[boundary]; }
    double SzgAt(const TSublayer& s, double z) const;
    double FindCrossing(double k, size_t fromSublayer);
    size_t SublayerAt(double z);
    double SearchHc(THcCondition& condition, bool& atLimit);
    double ApplyWeakSoilRule(double hc, THcCondition& condition, bool& atLimit);
    double ApplyStiffSoilRule(double hc, THcCondition& condition) const;
    double SublayerSettlement(double szpMean, double szgammaMean, double e) const;
    void Sum(double hc, TSummationResult& result, bool storeLayers);

    // The run's inputs.
    const TSoilColumn* FColumn = nullptr;
    std::span<const TSoil> FSoils;
    const TSummationParams* FParams = nullptr;
    TStressSource* FStresses = nullptr;
    double FBaseDepth = 0; // the base below the mouth
    double FStart = 0;     // where the soil starts, below the base
    double FSzg0 = 0;

    // Scratch kept between runs.
    TOverburden FOverburden;
    std::vector<TSublayer> FSublayers;
    std::vector<double> FBoundaries; // z of the sublayer boundaries made so far
    size_t FNextSegment = 0;         // of the overburden, the next to split into sublayers
    double FMaxZ = 0;                // the bottom of the last sublayer
    std::vector<double> FLoad, FRelief;
    size_t FEvaluated = 0;
};

} // namespace TaluvoCalc
