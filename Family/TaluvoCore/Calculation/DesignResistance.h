// The design resistance R of the soil under a foundation base, by formula
// 5.7 of SP 22.13330.2011:
//
//   R = gc1 gc2 / k [Mg kz b gII + Mq d1 g'II + (Mq - 1) db g'II + Mc cII]
//
// Choices made where the code leaves the values to the designer (each can
// be checked against the official text):
// - Mg, Mq and Mc from phi by the closed forms that Table 5.5 tabulates,
//   Mg = (pi/4) / (cot phi + phi - pi/2), Mq = 1 + pi / (...),
//   Mc = pi cot phi / (...); the table ends at 45 degrees, and R is not
//   computed beyond it.
// - gc1 by Table 5.4 from the soil's group (and its IL or Sr where the
//   table asks for them); gc2 = 1, the value for a structure of flexible
//   scheme, which is what a flexible plate stands for.
// - k = 1.1: the characteristics may come from tables rather than from
//   direct tests, and the program does not know which.
// - kz = 1 for b < 10 m, z0 / b + 0.2 with z0 = 8 m otherwise.
// - d1 is the depth of the base below the natural surface of the column (0
//   when the base lies above it); db = 0 (no basement is modelled).
// - The soil under the base is the zone from the base down to b / 2 (b <
//   10 m) or 4 + 0.1 b (b >= 10 m). Its values phi, c, gc1 and gII are, as
//   the zone rule says, the thickness-weighted means over the zone, the
//   smallest values in the zone, or those of the soil right under the
//   base. gII and g'II are effective unit weights: the growth of the
//   effective overburden (with the buoyancy below the groundwater), g'II
//   averaged from the surface to the base.
//
// Pure functions on plain records; safe on any thread.
#pragma once

#include "Family/TaluvoCore/Calculation/SoilColumn.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace TaluvoCalc {

// Which values of the soil under the base the formula takes; ordinals as
// the soil settings' DesignRBottomType.
enum class TResistanceZone : uint8_t
{
    rzAverage, // thickness-weighted means over the zone
    rzMinimum, // the smallest values in the zone
    rzAtBase   // the soil right under the base
};

struct TDesignResistance
{
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    double GammaC1 = NaN, GammaC2 = NaN, K = NaN;
    double MGamma = NaN, Mq = NaN, Mc = NaN;
    double Kz = NaN, B = NaN, D1 = NaN, Db = NaN;
    double GammaII = NaN;      // below the base (N/m^3)
    double GammaIIAbove = NaN; // above the base (N/m^3)
    double PhiII = NaN;        // rad
    double CII = NaN;          // Pa
    double R = NaN;            // Pa; NaN: not computed

    bool IsComputed() const { return R == R; }
};

// Why R was not computed at a point, with the soil that lacks the value.
enum class TResistanceIssue : uint8_t
{
    riNone,
    riPhiMissing,     // phi not given or negative
    riPhiBeyondTable, // phi above 45 degrees
    riCohesionMissing,
    riGroupUnknown, // a soil the table of gc1 does not cover
    riILMissing,    // a clayey soil without its liquidity index
    riSrMissing,    // a silty sand without its degree of saturation
    riGammaMissing, // a unit weight the overburden needs
    riBadWidth      // b not positive
};

struct TResistanceIssueAt
{
    TResistanceIssue Issue = TResistanceIssue::riNone;
    int32_t Soil = -1;
    bool operator==(const TResistanceIssueAt&) const = default;
};

constexpr double ResistanceK = 1.1;
constexpr double ResistanceGammaC2 = 1.0;
constexpr double MaxTablePhi = 45.0; // degrees

// Mg, Mq, Mc for phi (rad, 0 .. 45 degrees).
struct TBearingFactors
{
    double MGamma, Mq, Mc;
};
TBearingFactors BearingFactors(double phi);

// gc1 of Table 5.4 for the soil, NaN with the issue when the soil's group
// or the value its row needs is missing.
double GammaC1(const TSoil& soil, TResistanceIssue& issue);

// The depth of the zone under the base whose soil the formula takes.
double ResistanceZoneDepth(double width);
// kz of the formula.
double ResistanceKz(double width);

// R under a base at the absolute level baseZ of a plate of width b over the
// column. The overburden must have been built for this column. On failure
// R is NaN and issue names the first value that stopped it; the other
// values are those that could be found.
TDesignResistance DesignResistance(const TSoilColumn& column, const TOverburden& overburden,
                                   std::span<const TSoil> soils, double baseZ, double width, TResistanceZone zone,
                                   TResistanceIssueAt& issue);

} // namespace TaluvoCalc
