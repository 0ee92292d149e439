// Applying a catalogue row to a soil: which values change, to what, in the
// project's units, and which stay as the soil had them.
#include "Family/Pedrol/Unit_SoilValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Deg = std::numbers::pi / 180.0;

TTypicalSoilKind Kind(double nu, double rhoS)
{
    TTypicalSoilKind kind;
    kind.Nu = nu;
    kind.RhoS = rhoS;
    return kind;
}

const TTypicalSoilKind Loam = Kind(0.35, 2.71);
const TTypicalSoilKind FineSand = Kind(0.30, 2.66);

// A soil with every transferred value set, Sr given per case.
TSoilRecord SoilBefore(double sr)
{
    TSoilRecord soil;
    soil.ID = 12;
    soil.Text1 = QStringLiteral("ИГЭ-3");
    soil.Text2 = QStringLiteral("Суглинок");
    soil.N = {0.9, sr, 0.4, -1, 18500, 17500, -1, 15 * Deg, 5000, 9e6, 0.3, -1, -1, -1};
    return soil;
}

struct TApplyCase
{
    const char* Label;
    const TTypicalSoilKind* Kind;
    TTypicalSoilRow Row;
    double Sr;
    // N1 .. N14 expected after applying.
    std::array<double, 14> Expected;
};

class ApplyTypicalRow : public testing::TestWithParam<TApplyCase>
{
};

TEST_P(ApplyTypicalRow, SetsTheRowAndItsDerivedValuesOnly)
{
    const TApplyCase& c = GetParam();
    TSoilRecord soil = SoilBefore(c.Sr);
    TSoilDerivation::ApplyTypicalRow(*c.Kind, c.Row, soil);
    EXPECT_EQ(soil.ID, 12);
    EXPECT_EQ(soil.Text1, QStringLiteral("ИГЭ-3"));
    EXPECT_EQ(soil.Text2, QStringLiteral("Суглинок"));
    for (size_t i = 0; i < soil.N.size(); ++i) {
        if (std::isnan(c.Expected[i]))
            EXPECT_TRUE(std::isnan(soil.N[i])) << "N" << i + 1 << " = " << soil.N[i];
        else
            EXPECT_NEAR(soil.N[i], c.Expected[i], 1e-9 * std::max(1.0, std::fabs(c.Expected[i]))) << "N" << i + 1;
    }
}

// Hand calculations: gamma_sat = (rho_s + e) / (1 + e) * 9.81 kN/m3,
// gamma = (rho_s + Sr e) / (1 + e) * 9.81 kN/m3.
INSTANTIATE_TEST_SUITE_P(
    Rows, ApplyTypicalRow,
    testing::Values(
        // (2.71 + 0.75) / 1.75 * 9.81 = 19.3958 kN/m3; with Sr 0.8, e Sr = 0.6.
        TApplyCase{
            "StiffLoamWithSr",
            &Loam,
            {0.75, 23, 21, 14},
            0.8,
            {0.75, 0.8, 0.4, -1, 3.46 / 1.75 * 9810, 3.31 / 1.75 * 9810, -1, 21 * Deg, 23000, 14e6, 0.35, -1, -1, -1}},
        TApplyCase{"StiffLoamWithoutSr",
                   &Loam,
                   {0.75, 23, 21, 14},
                   NaN,
                   {0.75, NaN, 0.4, -1, 3.46 / 1.75 * 9810, 17500, -1, 21 * Deg, 23000, 14e6, 0.35, -1, -1, -1}},
        TApplyCase{"SrOutsideZeroToOneLeavesGamma",
                   &Loam,
                   {0.75, 23, 21, 14},
                   -1,
                   {0.75, -1, 0.4, -1, 3.46 / 1.75 * 9810, 17500, -1, 21 * Deg, 23000, 14e6, 0.35, -1, -1, -1}},
        // (2.66 + 0.65) / 1.65 * 9.81; dry sand (Sr 0): 2.66 / 1.65 * 9.81.
        TApplyCase{
            "FineSandAt065",
            &FineSand,
            {0.65, 2, 32, 28},
            0,
            {0.65, 0, 0.4, -1, 3.31 / 1.65 * 9810, 2.66 / 1.65 * 9810, -1, 32 * Deg, 2000, 28e6, 0.30, -1, -1, -1}},
        TApplyCase{
            "FineSandAt075KeepsC",
            &FineSand,
            {0.75, NaN, 28, 18},
            1,
            {0.75, 1, 0.4, -1, 3.41 / 1.75 * 9810, 3.41 / 1.75 * 9810, -1, 28 * Deg, 5000, 18e6, 0.30, -1, -1, -1}},
        TApplyCase{"BlankModulusKept",
                   &Loam,
                   {0.65, 45, 15, NaN},
                   NaN,
                   {0.65, NaN, 0.4, -1, 3.36 / 1.65 * 9810, 17500, -1, 15 * Deg, 45000, 9e6, 0.35, -1, -1, -1}}),
    [](const testing::TestParamInfo<TApplyCase>& info) { return std::string(info.param.Label); });

TEST(SoilDerivation, TheLoamOfTheWorkedExample)
{
    // 0.25 < IL <= 0.5, e = 0.75: gamma_sat 19 396 N/m3, phi 21 deg = 0.3665 rad.
    TSoilRecord soil = TSoilDerivation::NewSoil(QStringLiteral("Суглинок тугопластичный"));
    TSoilDerivation::ApplyTypicalRow(Loam, {0.75, 23, 21, 14}, soil);
    EXPECT_NEAR(SoilValue(soil, TSoilValue::svGammaSat), 19396, 0.5);
    EXPECT_NEAR(SoilValue(soil, TSoilValue::svPhi), 0.3665, 5e-5);
    EXPECT_TRUE(std::isnan(SoilValue(soil, TSoilValue::svGamma))) << "Sr of a new soil is not set";
    EXPECT_EQ(soil.ID, -1);
    EXPECT_TRUE(soil.Text1.isEmpty());
    EXPECT_EQ(soil.N[3], -1);
    EXPECT_EQ(soil.N[13], -1);
}

} // namespace
