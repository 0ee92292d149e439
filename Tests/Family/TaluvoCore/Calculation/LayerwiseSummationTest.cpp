#include "Family/TaluvoCore/Calculation/LayerwiseSummation.h"

#include "Family/TaluvoCore/Calculation/Boussinesq.h"

#include "Tests/Family/TaluvoCore/Calculation/FirstRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

using namespace TaluvoCalc;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A uniformly loaded rectangle b x l centred on the node, at the base level; its excavation is the same
// rectangle.
class TRectangleSource final : public TStressSource
{
public:
    TRectangleSource(double p, double b, double l) : FP(p), FB(b), FL(l) {}
    void Evaluate(std::span<const double> z, std::span<double> load, std::span<double> relief) override
    {
        for (size_t j = 0; j < z.size(); ++j) {
            const double alpha = 4 * RectangleCornerFactor(FB / 2, FL / 2, z[j]);
            load[j] += FP * alpha;
            relief[j] += alpha;
            ++Calls;
        }
        ++Batches;
    }
    int Calls = 0, Batches = 0;

private:
    double FP, FB, FL;
};

// --- The compressible depth: one test per rule ---

// A 10 x 10 m square at the surface on dry soil of 18 kN/m^3: sigma_zg = 18 z.
class CompressibleDepthTest : public testing::Test
{
protected:
    static constexpr double Gamma = 18e3, B = 10;

    void SetUp() override
    {
        Soils = {{20e6, Gamma, 20e3}, {5e6, Gamma, 20e3}, {150e6, Gamma, 20e3}, {4e6, Gamma, 20e3}};
        Column.MouthZ = 0;
        Column.Layers = {{Normal, Infinity}};
        Column.ExploredDepth = 30;
    }
    // The depth where p alpha(z) = k gamma z, found independently.
    static double Root(double p, double k)
    {
        return FirstRoot([&](double z) { return p * 4 * RectangleCornerFactor(B / 2, B / 2, z) - k * Gamma * z; }, 1e-6,
                         200);
    }
    TSummationResult Run(double p, const TSummationParams& params)
    {
        TRectangleSource source(p, B, B);
        TSummationResult result;
        TLayerwiseSummation().Run(Column, Soils, 0, params, source, result);
        return result;
    }
    static constexpr int32_t Normal = 0, Weak = 1, Stiff = 2, VeryWeak = 3;
    std::vector<TSoil> Soils;
    TSoilColumn Column;
    TSummationParams SP22 = TSummationParams::Defaults(TSummationMethod::smSP_22_13330_2011, B);
    TSummationParams SNiP = TSummationParams::Defaults(TSummationMethod::smSNiP_2_02_01_83, B);
};

TEST_F(CompressibleDepthTest, Code1MainCondition)
{
    const double root = Root(200e3, 0.5);
    ASSERT_GT(root, 5.0); // deeper than the minimum depth b/2
    const TSummationResult r = Run(200e3, SP22);
    EXPECT_EQ(r.Condition, THcCondition::hccMainCondition);
    EXPECT_NEAR(r.Hc, root, 0.01);
    EXPECT_EQ(r.ConditionK, 0.5);

    const TSummationResult snip = Run(200e3, SNiP);
    EXPECT_EQ(snip.Condition, THcCondition::hccMainCondition);
    EXPECT_NEAR(snip.Hc, Root(200e3, 0.2), 0.01);
}

TEST_F(CompressibleDepthTest, Code2MinimumDepth)
{
    ASSERT_LT(Root(25e3, 0.5), 5.0);
    const TSummationResult r = Run(25e3, SP22);
    EXPECT_EQ(r.Condition, THcCondition::hccMinimumDepth);
    EXPECT_NEAR(r.Hc, 5.0, 1e-12); // b / 2 for b = 10 m
    SP22.MinDepth = 7.5;           // a minimum given by the user
    EXPECT_NEAR(Run(25e3, SP22).Hc, 7.5, 1e-12);
    // SNiP has no minimum.
    EXPECT_EQ(Run(25e3, SNiP).Condition, THcCondition::hccMainCondition);
}

TEST_F(CompressibleDepthTest, Code3RoofOfAStiffSoil)
{
    Column.Layers = {{Normal, 4}, {Stiff, Infinity}};
    const TSummationResult r = Run(200e3, SP22);
    EXPECT_EQ(r.Condition, THcCondition::hccStiffSoilTop);
    EXPECT_NEAR(r.Hc, 4.0, 1e-12);
    // It limits the minimum depth too, and is off with no upper modulus.
    EXPECT_EQ(Run(25e3, SP22).Condition, THcCondition::hccStiffSoilTop);
    SP22.UpperModulus = NaN;
    EXPECT_EQ(Run(200e3, SP22).Condition, THcCondition::hccMainCondition);
}

TEST_F(CompressibleDepthTest, Code4BottomOfAWeakSoil)
{
    const double root05 = Root(200e3, 0.5), root02 = Root(200e3, 0.2);
    ASSERT_GT(root02, root05 + 4);
    Column.Layers = {{Normal, root05 - 1}, {Weak, root05 + 2}, {Normal, Infinity}};
    const TSummationResult r = Run(200e3, SP22);
    EXPECT_EQ(r.Condition, THcCondition::hccWeakSoilBottom);
    EXPECT_NEAR(r.Hc, root05 + 2, 1e-9);
    // A weak soil starting just below Hc (within one sublayer step) is taken in too.
    Column.Layers = {{Normal, root05 + 0.1}, {Weak, root05 + 2}, {Normal, Infinity}};
    EXPECT_EQ(Run(200e3, SP22).Condition, THcCondition::hccWeakSoilBottom);
    // One further down is not.
    Column.Layers = {{Normal, root05 + 1}, {Weak, root05 + 2}, {Normal, Infinity}};
    EXPECT_EQ(Run(200e3, SP22).Condition, THcCondition::hccMainCondition);
}

TEST_F(CompressibleDepthTest, Code5InsideAWeakSoil)
{
    const double root05 = Root(200e3, 0.5);
    Column.Layers = {{Normal, root05 - 1}, {Weak, Infinity}};
    const TSummationResult r = Run(200e3, SP22);
    EXPECT_EQ(r.Condition, THcCondition::hccInWeakSoil);
    EXPECT_NEAR(r.Hc, Root(200e3, 0.2), 0.01);
    EXPECT_EQ(r.ConditionK, 0.2);

    // SNiP: E < 5 MPa is weak (5 MPa itself is not), and the coefficient becomes 0.1.
    EXPECT_EQ(Run(200e3, SNiP).Condition, THcCondition::hccMainCondition);
    const double snipRoot = Root(200e3, 0.2);
    Column.Layers = {{Normal, snipRoot - 1}, {VeryWeak, Infinity}};
    const TSummationResult snip = Run(200e3, SNiP);
    EXPECT_EQ(snip.Condition, THcCondition::hccInWeakSoil);
    EXPECT_NEAR(snip.Hc, Root(200e3, 0.1), 0.01);
    EXPECT_EQ(snip.ConditionK, 0.1);
}

// A sand over a 5 MPa layer: the main crossing lies in the sand, the
// minimum depth b / 2 = 5 m in the weak layer, which is then taken in as
// for the main condition: down to sigma_zp = 0.2 sigma_zg inside it. The
// settlement against the summation integrated by hand (no relief at the
// surface: s = 0.8 integral of p alpha / E down to Hc).
TEST_F(CompressibleDepthTest, Code5WeakSoilReachedByTheMinimumDepth)
{
    const double p = 40e3, sandBottom = 4.5, weakBottom = 10;
    Column.Layers = {{Normal, sandBottom}, {Weak, weakBottom}, {Normal, Infinity}};
    const double root05 = Root(p, 0.5), root02 = Root(p, 0.2);
    ASSERT_LT(root05, sandBottom - 0.5);
    ASSERT_GT(root02, 6.0);
    ASSERT_LT(root02, weakBottom);

    const TSummationResult r = Run(p, SP22);
    EXPECT_EQ(r.Condition, THcCondition::hccInWeakSoil);
    EXPECT_NEAR(r.Hc, root02, 0.01);
    const auto alpha = [](double z) { return 4 * RectangleCornerFactor(B / 2, B / 2, z); };
    double hand = 0;
    const int32_t steps = 20000;
    for (int32_t i = 0; i < steps; ++i) {
        const double z = (i + 0.5) * root02 / steps;
        hand += p * alpha(z) / (z < sandBottom ? 20e6 : 5e6);
    }
    hand *= 0.8 * root02 / steps;
    EXPECT_NEAR(r.Settlement, hand, 0.005 * hand);

    // A weak layer whose bottom is above the soft-soil crossing: Hc at its bottom.
    Column.Layers = {{Normal, sandBottom}, {Weak, 5.5}, {Normal, Infinity}};
    const TSummationResult bottom = Run(p, SP22);
    EXPECT_EQ(bottom.Condition, THcCondition::hccWeakSoilBottom);
    EXPECT_NEAR(bottom.Hc, 5.5, 1e-9);
}

TEST_F(CompressibleDepthTest, FixedDepthAndTheSearchLimit)
{
    SP22.FixedHc = 7;
    TSummationResult r = Run(200e3, SP22);
    EXPECT_EQ(r.Condition, THcCondition::hccManual);
    EXPECT_EQ(r.Hc, 7);
    EXPECT_NEAR(r.Layers.back().ZBottom, 7, 1e-12);

    // No weight: no condition is ever met; the search stops at its limit and says so.
    Soils[Normal].Gamma = 0;
    SP22.FixedHc = NaN;
    SP22.MaxDepth = 30;
    r = Run(200e3, SP22);
    EXPECT_EQ(r.Condition, THcCondition::hccNone);
    EXPECT_TRUE(r.IsHcAtSearchLimit);
    EXPECT_EQ(r.Hc, 30);
    EXPECT_FALSE(r.IsHcBelowExplored);
    SP22.MaxDepth = 40;
    EXPECT_TRUE(Run(200e3, SP22).IsHcBelowExplored);
}

TEST_F(CompressibleDepthTest, StressesAreAskedForOnlyWhereNeeded)
{
    TRectangleSource source(200e3, B, B);
    TSummationResult result;
    TLayerwiseSummation().Run(Column, Soils, 0, SP22, source, result);
    // Hc is about 9 m: some 46 sublayer boundaries, asked for in batches of 8, not the 751 down to the limit.
    EXPECT_LE(source.Calls, 64 + 1);
}

// A depth known in advance (or expected) needs every stress down to it: they are asked for at once (each batch
// walks the load's clusters again), in whole batches of eight from the base so that a depth that moves a little asks
// for the same depths; the node settles as the search that found that depth made it settle.
TEST_F(CompressibleDepthTest, AKnownDepthAsksForItsStressesInOneBatch)
{
    const TSummationResult searched = Run(200e3, SP22);
    // The boundaries down to Hc are numbered 0 to the layer count: enough whole batches to hold them.
    const int whole = (static_cast<int>(searched.Layers.size()) / 8 + 1) * 8;
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed" : "hint");
        TSummationParams params = SP22;
        (fixed ? params.FixedHc : params.DepthHint) = searched.Hc;
        params.FixedHcCondition = searched.Condition;
        TRectangleSource source(200e3, B, B);
        TSummationResult result;
        TLayerwiseSummation().Run(Column, Soils, 0, params, source, result);
        EXPECT_EQ(source.Batches, 1);
        EXPECT_EQ(source.Calls, whole);
        EXPECT_EQ(result.Settlement, searched.Settlement);
        EXPECT_EQ(result.Hc, searched.Hc);
    }
}

// The digest of the sublayers stays as long as the node's settlement per unit of stress at each depth does (the
// plate iteration then keeps the node's row of the soil's near part), and changes with each thing that changes it:
// the depths, a modulus, a sublayer's stress passing the relief's. The base 2 m down: a relief of 36 kPa alpha.
TEST_F(CompressibleDepthTest, TheSublayerKeyChangesWithTheSettlementPerUnitStress)
{
    const auto run = [&](double p, const TSummationParams& params) {
        TRectangleSource source(p, B, B);
        TSummationResult result;
        TLayerwiseSummation().Run(Column, Soils, -2, params, source, result);
        return result;
    };
    SP22.FixedHc = 8;
    const TSummationResult reference = run(200e3, SP22);
    ASSERT_GT(reference.Layers.size(), 10u);
    EXPECT_EQ(run(250e3, SP22).SublayerKey, reference.SublayerKey); // every sublayer past the relief still
    EXPECT_NE(run(250e3, SP22).Settlement, reference.Settlement);

    struct TCase
    {
        const char* Name;
        std::function<void(TSummationParams&, std::vector<TSoil>&, double&)> Change;
    };
    const TCase cases[] = {
        {"within the relief", [](TSummationParams&, std::vector<TSoil>&, double& p) { p = 30e3; }},
        {"another depth", [](TSummationParams& params, std::vector<TSoil>&, double&) { params.FixedHc = 8.5; }},
        {"another modulus", [](TSummationParams&, std::vector<TSoil>& soils, double&) { soils[Normal].E = 21e6; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TSoil> soils = Soils;
        TSummationParams params = SP22;
        double p = 200e3;
        c.Change(params, Soils, p);
        EXPECT_NE(run(p, params).SublayerKey, reference.SublayerKey);
        Soils = soils;
    }
}

// --- Settlement ---

// A stress source from a closed form of the centre stress, with no relief.
class TCentreSource final : public TStressSource
{
public:
    explicit TCentreSource(std::function<double(double)> sigma) : FSigma(std::move(sigma)) {}
    void Evaluate(std::span<const double> z, std::span<double> load, std::span<double>) override
    {
        for (size_t j = 0; j < z.size(); ++j)
            load[j] += FSigma(z[j]);
    }

private:
    std::function<double(double)> FSigma;
};

// The layer-wise sum tends to the elastic integral: beta = 1, uniform E, Hc deep. The centre of a circle of
// diameter b settles p b / E; of a square of side b, 1.1222 p b / E (the integral of alpha is
// (4 / pi) ln(1 + sqrt 2) b).
TEST(LayerwiseSettlement, DeepCentresMatchTheElasticIntegrals)
{
    const double p = 100e3, b = 1, e = 10e6;
    const std::vector<TSoil> soils = {{e, 0, 0}}; // weightless: no condition stops the depth
    TSoilColumn column;
    column.Layers = {{0, Infinity}};
    TSummationParams params = TSummationParams::Defaults(TSummationMethod::smSNiP_2_02_01_83, b);
    params.Beta = 1;
    params.DepthStep = 0.02;
    params.MaxDepth = 1000;
    const double squareFactor = 4 / std::numbers::pi * std::log(1 + std::sqrt(2.0));
    EXPECT_NEAR(squareFactor, 1.1222, 1e-4);
    struct TShape
    {
        std::function<double(double)> Sigma;
        double Factor;
    };
    const std::vector<TShape> shapes = {
        {[&](double z) { return p * 4 * RectangleCornerFactor(b / 2, b / 2, z); }, squareFactor},
        {[&](double z) { return p * AlphaCircle(2 * z / b); }, 1.0}};
    for (const TShape& shape : shapes) {
        TCentreSource source(shape.Sigma);
        TSummationResult result;
        TLayerwiseSummation().Run(column, soils, 0, params, source, result, false);
        const double exact = shape.Factor * p * b / e;
        EXPECT_NEAR(result.Settlement, exact, 0.005 * exact) << shape.Factor;
        EXPECT_TRUE(result.IsHcAtSearchLimit);
        EXPECT_TRUE(result.Layers.empty()); // not stored when not asked for
    }
}

// The sum converges as the sublayers thin, with the second order of the half-sum rule: under 1 % from
// h = 4 m down for a 15 m wide raft.
TEST(LayerwiseSettlement, RefiningTheSublayersConverges)
{
    const std::vector<TSoil> soils = {{15e6, 19e3, 20e3}};
    TSoilColumn column;
    column.MouthZ = 10;
    column.Layers = {{0, Infinity}};
    auto settlement = [&](double h) {
        TSummationParams params = TSummationParams::Defaults(TSummationMethod::smSP_22_13330_2011, 15);
        params.DepthStep = h;
        TRectangleSource source(250e3, 15, 22);
        TSummationResult result;
        TLayerwiseSummation().Run(column, soils, 8, params, source, result);
        return result.Settlement;
    };
    const double fine = settlement(0.02);
    double previous = Infinity;
    for (const double h : {6.0, 4.0, 2.0, 1.0, 0.5}) {
        const double error = std::fabs(settlement(h) - fine);
        EXPECT_LT(error, previous) << h;
        previous = error;
    }
    EXPECT_NEAR(settlement(4), fine, 0.01 * fine);
    const double ratio = (settlement(2) - fine) / (settlement(1) - fine);
    EXPECT_GT(ratio, 3.0);
    EXPECT_LT(ratio, 5.5);
}

TEST(LayerwiseSettlement, FullyCompensatedFoundationSettlesOnTheReloadingModulusOnly)
{
    // Base 5 m deep in dry soil of 20 kN/m^3: sigma_zg,0 = 100 kPa = p.
    const double e = 10e6;
    const std::vector<TSoil> soils = {{e, 20e3, 20e3}};
    TSoilColumn column;
    column.MouthZ = 5;
    column.Layers = {{0, Infinity}};
    TSummationParams params = TSummationParams::Defaults(TSummationMethod::smSP_22_13330_2011, 10);
    TRectangleSource source(100e3, 10, 10);
    TSummationResult result;
    TLayerwiseSummation().Run(column, soils, 0, params, source, result);
    EXPECT_NEAR(result.Szg0, 100e3, 1e-6);
    double byHand = 0; // beta sum sigma_zp h / (5 E) over the same sublayers
    for (const TSummationLayer& l : result.Layers)
        byHand += 0.8 * l.SzpMean() * l.Thickness() / (5 * e);
    EXPECT_NEAR(result.Settlement, byHand, 1e-12);
    EXPECT_GT(result.Settlement, 0);
}

TEST(LayerwiseSettlement, BaseAboveTheSurfaceSumsFromTheSurface)
{
    const std::vector<TSoil> soils = {{20e6, 18e3, 20e3}};
    TSoilColumn column;
    column.MouthZ = 50;
    column.Layers = {{0, Infinity}};
    TRectangleSource source(150e3, 8, 8);
    TSummationResult result;
    TLayerwiseSummation().Run(column, soils, 51, TSummationParams::Defaults(TSummationMethod::smSP_22_13330_2011, 8),
                              source, result);
    EXPECT_EQ(result.Szg0, 0);
    ASSERT_FALSE(result.Layers.empty());
    EXPECT_EQ(result.Layers.front().ZTop, 0); // the soil starts at the surface, 1 m below the base
    EXPECT_NEAR(result.Layers.front().SzpTop, 150e3 * 4 * RectangleCornerFactor(4, 4, 1), 1e-6);
    EXPECT_GT(result.Hc, 1);
}

TEST(LayerwiseSettlement, LayerTableAddsUpAndFollowsTheColumn)
{
    const std::vector<TSoil> soils = {{25e6, 18e3, 20e3}, {12e6, 19e3, 20.5e3}};
    TSoilColumn column;
    column.MouthZ = 100;
    column.Layers = {{0, 3.3}, {1, Infinity}};
    column.Water = {{2.1, 7.45}};
    TSummationParams params = TSummationParams::Defaults(TSummationMethod::smSP_22_13330_2011, 15);
    TRectangleSource source(180e3, 15, 15);
    TSummationResult result;
    TLayerwiseSummation().Run(column, soils, 98.5, params, source, result);
    ASSERT_FALSE(result.Layers.empty());
    EXPECT_NEAR(result.Layers.front().ZTop, 1.5, 1e-12); // the foundation depth
    EXPECT_NEAR(result.Layers.back().ZBottom, 1.5 + result.Hc, 1e-9);
    EXPECT_EQ(result.HcLayerIndex(), static_cast<int32_t>(result.Layers.size()) - 1);
    double sum = 0;
    for (size_t i = 0; i < result.Layers.size(); ++i) {
        const TSummationLayer& l = result.Layers[i];
        sum += l.Settlement;
        EXPECT_NEAR(l.SettlementSum, sum, 1e-15);
        EXPECT_LE(l.Thickness(), 0.2 + 1e-12);
        if (i > 0) {
            EXPECT_EQ(l.ZTop, result.Layers[i - 1].ZBottom);
        }
        // No sublayer straddles a natural boundary.
        for (const double boundary : {3.3, 2.1, 7.45})
            EXPECT_FALSE(l.ZTop < boundary - 1e-12 && l.ZBottom > boundary + 1e-12) << boundary;
        EXPECT_EQ(l.Soil, l.ZBottom <= 3.3 + 1e-12 ? 0 : 1);
        EXPECT_EQ(l.E, soils[l.Soil].E);
    }
    EXPECT_NEAR(sum, result.Settlement, 1e-15);
    // sigma_zg jumps by the water column at the aquitard roof (5.35 m of water).
    bool jumpSeen = false;
    for (size_t i = 1; i < result.Layers.size(); ++i)
        if (std::fabs(result.Layers[i].ZTop - 7.45) < 1e-9) {
            EXPECT_NEAR(result.Layers[i].SzgTop - result.Layers[i - 1].SzgBottom, GammaWater * 5.35, 1e-6);
            jumpSeen = true;
        }
    EXPECT_TRUE(jumpSeen);
}

} // namespace
