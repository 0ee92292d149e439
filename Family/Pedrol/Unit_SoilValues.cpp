#include "Family/Pedrol/Unit_SoilValues.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Positions of the record that the program does not transfer (N4, N7,
// N12 .. N14): sent as -1, kept as they come.
constexpr int32_t NotTransferred[] = {3, 6, 11, 12, 13};

double UnitScale(TShownUnit unit)
{
    switch (unit) {
    case TShownUnit::suDegree:
        return std::numbers::pi / 180.0;
    case TShownUnit::suKilo:
        return 1e3;
    case TShownUnit::suMega:
        return 1e6;
    case TShownUnit::suSame:
        break;
    }
    return 1.0;
}

void SetWhenGiven(TSoilRecord& soil, TSoilValue value, double rowValue, TShownUnit unit)
{
    if (!std::isnan(rowValue))
        SoilValue(soil, value) = FromShownUnit(rowValue, unit);
}
} // namespace

double& SoilValue(TSoilRecord& soil, TSoilValue value) { return soil.N[static_cast<size_t>(value)]; }

double SoilValue(const TSoilRecord& soil, TSoilValue value) { return soil.N[static_cast<size_t>(value)]; }

double ToShownUnit(double projectValue, TShownUnit unit) { return projectValue / UnitScale(unit); }

double FromShownUnit(double shownValue, TShownUnit unit) { return shownValue * UnitScale(unit); }

double TSoilDerivation::SaturatedUnitWeight(double rhoS, double voidRatio) { return UnitWeight(rhoS, voidRatio, 1.0); }

double TSoilDerivation::UnitWeight(double rhoS, double voidRatio, double sr)
{
    // t/m3 times m/s2 is kN/m3.
    return (rhoS + sr * voidRatio * RhoW) * G / (1.0 + voidRatio) * 1e3;
}

void TSoilDerivation::ApplyTypicalRow(const TTypicalSoilKind& kind, const TTypicalSoilRow& row, TSoilRecord& soil)
{
    const double e = row.VoidRatio;
    SoilValue(soil, TSoilValue::svVoidRatio) = e;
    SetWhenGiven(soil, TSoilValue::svC, row.C, TShownUnit::suKilo);
    SetWhenGiven(soil, TSoilValue::svPhi, row.Phi, TShownUnit::suDegree);
    SetWhenGiven(soil, TSoilValue::svE, row.E, TShownUnit::suMega);
    SoilValue(soil, TSoilValue::svNu) = kind.Nu;
    SoilValue(soil, TSoilValue::svGammaSat) = SaturatedUnitWeight(kind.RhoS, e);
    const double sr = SoilValue(soil, TSoilValue::svSr);
    if (sr >= 0.0 && sr <= 1.0)
        SoilValue(soil, TSoilValue::svGamma) = UnitWeight(kind.RhoS, e, sr);
}

TSoilRecord TSoilDerivation::NewSoil(const QString& name)
{
    TSoilRecord soil;
    soil.ID = -1;
    soil.Text2 = name;
    soil.N.fill(NaN);
    for (int32_t index : NotTransferred)
        soil.N[static_cast<size_t>(index)] = -1;
    return soil;
}
