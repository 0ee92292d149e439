/*
 * Computes the design resistance R under a base, with the reason when it cannot be computed.
 * DesignResistance first rejects a bad width and derives kz. It then takes the mean effective unit
 * weight from the mouth down to the base depth d1. Next it takes the soil values over the zone
 * from d1 down to d1 plus the zone depth, and evaluates the formula. ZoneValues walks the
 * overburden segments that overlap the zone, checking each segment's soil through ReadZoneSoil,
 * and combines the values by the zone rule. Any failure returns early with R left NaN and the
 * issue naming the soil that stopped it.
 */
#include "Family/TaluvoCore/Calculation/DesignResistance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TaluvoCalc {

namespace {

constexpr double Pi = std::numbers::pi;

// NaN, infinities and negatives all count as not given.
bool IsGiven(double value) { return std::isfinite(value) && value >= 0; }

// The values of one stretch of the zone under the base.
struct TZoneValues
{
    double Phi = 0, C = 0, GammaC1 = 0, Gamma = 0;
};

// The values of soil `soil` over a stretch whose effective unit weight is
// gamma; false with the issue when one is missing.
bool ReadZoneSoil(std::span<const TSoil> soils, int32_t soil, double gamma, TZoneValues& values,
                  TResistanceIssueAt& issue)
{
    // The issue names the soil from the start, so whichever check fails below reports it.
    issue = {TResistanceIssue::riNone, soil};
    if (soil < 0 || soil >= static_cast<int32_t>(soils.size())) {
        issue.Issue = TResistanceIssue::riGroupUnknown;
        return false;
    }
    const TSoil& s = soils[static_cast<size_t>(soil)];
    // The order of the checks decides which issue is reported when several values are missing; phi
    // is in radians and is compared in degrees, with a small tolerance so that exactly 45 passes.
    if (!IsGiven(s.Phi))
        issue.Issue = TResistanceIssue::riPhiMissing;
    else if (s.Phi * 180 / Pi > MaxTablePhi + 1e-9)
        issue.Issue = TResistanceIssue::riPhiBeyondTable;
    else if (!IsGiven(s.C))
        issue.Issue = TResistanceIssue::riCohesionMissing;
    else if (!std::isfinite(gamma))
        issue.Issue = TResistanceIssue::riGammaMissing;
    else
        values = {s.Phi, s.C, GammaC1(s, issue.Issue), gamma};
    return issue.Issue == TResistanceIssue::riNone;
}

// The mean effective unit weight from depth 0 to `depth` (> 0); NaN when a
// soil lacks its unit weight.
double MeanGammaAbove(const TOverburden& overburden, double depth)
{
    // Summing SzgSlope times thickness gives the effective overburden at depth, and dividing by
    // depth gives the mean. Example: 1 m at 18000 and 1 m at 10000 give 14000 for depth 2; a NaN
    // slope makes the result NaN.
    double sum = 0;
    for (const TOverburden::TSegment& s : overburden.Segments()) {
        const double t = std::min(s.Bottom, depth) - s.Top;
        if (t <= 0)
            break;
        sum += s.SzgSlope * t;
    }
    return sum / depth;
}

// The zone's values by the rule of `zone`; false with the issue when a
// soil in the part the rule reads lacks a value.
bool ZoneValues(const TSoilColumn& column, const TOverburden& overburden, std::span<const TSoil> soils, double top,
                double bottom, TResistanceZone zone, TZoneValues& result, TResistanceIssueAt& issue)
{
    // least starts at infinity so the first soil read sets it. rzAtBase returns the first
    // overlapping segment's soil. Example mean: zone 0.5 to 2.5 over phi 0.5 to depth 1.5 and phi
    // 0.3 below gives (0.5·1 + 0.3·1)/2 = 0.4.
    const auto segments = overburden.Segments();
    TZoneValues sum, least{Infinity, Infinity, Infinity, Infinity};
    for (auto i = static_cast<size_t>(overburden.SegmentAt(top)); i < segments.size() && segments[i].Top < bottom;
         ++i) {
        const TOverburden::TSegment& s = segments[i];
        const double t = std::min(s.Bottom, bottom) - std::max(s.Top, top);
        if (t <= 0)
            continue;
        TZoneValues v;
        if (!ReadZoneSoil(soils, column.Layers[static_cast<size_t>(s.Layer)].Soil, s.SzgSlope, v, issue))
            return false;
        if (zone == TResistanceZone::rzAtBase) {
            result = v;
            return true;
        }
        sum = {sum.Phi + v.Phi * t, sum.C + v.C * t, sum.GammaC1 + v.GammaC1 * t, sum.Gamma + v.Gamma * t};
        least = {std::min(least.Phi, v.Phi), std::min(least.C, v.C), std::min(least.GammaC1, v.GammaC1),
                 std::min(least.Gamma, v.Gamma)};
    }
    const double h = bottom - top;
    result = zone == TResistanceZone::rzMinimum ? least
                                                : TZoneValues{sum.Phi / h, sum.C / h, sum.GammaC1 / h, sum.Gamma / h};
    return true;
}

} // namespace

TBearingFactors BearingFactors(double phi)
{
    // The closed forms multiplied through by sin phi: finite at phi = 0.
    const double s = std::sin(phi), c = std::cos(phi);
    // At phi = 0, d = 1, giving MGamma 0, Mq 1 and Mc pi.
    const double d = c + (phi - Pi / 2) * s;
    return {Pi / 4 * s / d, 1 + Pi * s / d, Pi * c / d};
}

double GammaC1(const TSoil& soil, TResistanceIssue& issue)
{
    issue = TResistanceIssue::riNone;
    switch (soil.Group) {
    case TSoilGroup::sgCoarse:
        return 1.4;
    case TSoilGroup::sgFineSand:
        return 1.3;
    case TSoilGroup::sgSiltySand:
        if (!IsGiven(soil.Sr))
            break;
        return soil.Sr > 0.8 ? 1.1 : 1.25; // saturated from Sr > 0.8
    case TSoilGroup::sgClayey:
        if (!std::isfinite(soil.IL))
            break;
        return soil.IL <= 0.25 ? 1.25 : soil.IL <= 0.5 ? 1.2 : 1.1;
    case TSoilGroup::sgUnknown:
        issue = TResistanceIssue::riGroupUnknown;
        return TDesignResistance::NaN;
    }
    // Only the silty sand and clayey cases break out of the switch.
    issue = soil.Group == TSoilGroup::sgSiltySand ? TResistanceIssue::riSrMissing : TResistanceIssue::riILMissing;
    return TDesignResistance::NaN;
}

// Both branches give 5 at width 10; width 20 gives 6.
double ResistanceZoneDepth(double width) { return width < 10 ? width / 2 : 4 + 0.1 * width; }

// Both branches give 1 at width 10; width 20 gives 0.6.
double ResistanceKz(double width) { return width < 10 ? 1.0 : 8 / width + 0.2; }

TDesignResistance DesignResistance(const TSoilColumn& column, const TOverburden& overburden,
                                   std::span<const TSoil> soils, double baseZ, double width, TResistanceZone zone,
                                   TResistanceIssueAt& issue)
{
    TDesignResistance r;
    issue = {};
    r.GammaC2 = ResistanceGammaC2;
    r.K = ResistanceK;
    r.Db = 0;
    r.D1 = std::max(column.MouthZ - baseZ, 0.0);
    // The negated test also rejects NaN.
    if (!(width > 0) || !std::isfinite(width)) {
        issue.Issue = TResistanceIssue::riBadWidth;
        return r;
    }
    r.B = width;
    r.Kz = ResistanceKz(width);
    // With d1 = 0 the mean is skipped, since it would divide by zero.
    r.GammaIIAbove = r.D1 > 0 ? MeanGammaAbove(overburden, r.D1) : 0;
    if (!std::isfinite(r.GammaIIAbove)) {
        issue.Issue = TResistanceIssue::riGammaMissing;
        return r;
    }
    TZoneValues v;
    if (!ZoneValues(column, overburden, soils, r.D1, r.D1 + ResistanceZoneDepth(width), zone, v, issue))
        return r;
    // ReadZoneSoil leaves the last soil in the issue, so success is reported with no soil.
    issue = {};
    r.GammaC1 = v.GammaC1;
    r.PhiII = v.Phi;
    r.CII = v.C;
    r.GammaII = v.Gamma;
    const TBearingFactors f = BearingFactors(v.Phi);
    r.MGamma = f.MGamma, r.Mq = f.Mq, r.Mc = f.Mc;
    r.R = r.GammaC1 * r.GammaC2 / r.K *
          (r.MGamma * r.Kz * r.B * r.GammaII + r.Mq * r.D1 * r.GammaIIAbove + (r.Mq - 1) * r.Db * r.GammaIIAbove +
           r.Mc * r.CII);
    return r;
}

} // namespace TaluvoCalc
