// The values of the soil exchange record and what the book derives from the
// typical soils: the record's positions, the units the book shows them in,
// and applying a catalogue row to a soil.
//
// The record carries project units (phi in rad, c and E in Pa, gamma in
// N/m3); the book shows degrees, kPa, MPa and kN/m3. NaN is "not set".
//
// Plain functions; safe on any thread.
#pragma once

#include "Family/Interfaces/SoilReferenceBook.h"
#include "Family/Pedrol/Unit_TypicalSoils.h"

#include <cstdint>

// Indexes into TSoilRecord::N (N1 is index 0).
enum class TSoilValue : uint8_t
{
    svVoidRatio = 0,
    svSr = 1,
    svIL = 2,
    svGammaSat = 4,
    svGamma = 5,
    svPhi = 7,
    svC = 8,
    svE = 9,
    svNu = 10,
};

double& SoilValue(TSoilRecord& soil, TSoilValue value);
double SoilValue(const TSoilRecord& soil, TSoilValue value);

// The unit a value is shown in, against the project's unit.
enum class TShownUnit : uint8_t
{
    suSame,
    suDegree, // rad in the project
    suKilo,   // kPa, kN/m3: Pa, N/m3 in the project
    suMega,   // MPa: Pa in the project
};

double ToShownUnit(double projectValue, TShownUnit unit);
double FromShownUnit(double shownValue, TShownUnit unit);

class TSoilDerivation
{
public:
    TSoilDerivation() = delete;

    // Density of water, t/m3, and the acceleration of gravity, m/s2.
    static constexpr double RhoW = 1.0;
    static constexpr double G = 9.81;

    // gamma_sat = (rho_s + e rho_w) g / (1 + e), in N/m3.
    static double SaturatedUnitWeight(double rhoS, double voidRatio);
    // gamma = (rho_s + Sr e rho_w) g / (1 + e), in N/m3.
    static double UnitWeight(double rhoS, double voidRatio, double sr);

    // Sets on soil e, c, phi and E from the row (a blank cell leaves the
    // soil's value), nu from the kind, gamma_sat from e, and gamma when the
    // soil's Sr is set within 0..1. Name, IGE, IL and Sr stay.
    static void ApplyTypicalRow(const TTypicalSoilKind& kind, const TTypicalSoilRow& row, TSoilRecord& soil);
    // A soil the book adds: no ID (-1), no IGE, the kind's soil name, the
    // values not transferred -1, every other value not set.
    static TSoilRecord NewSoil(const QString& name);
};
