/*
 * Pile settlements and stiffnesses from the header's formulas. Free functions give a pile's soil
 * means, its single stiffness and the settlement one loaded pile causes at a distance, and
 * TPileGroup combines them. Its constructor computes the single stiffnesses, then the neighbour
 * lists, then the effective stiffnesses, in that order, since ApplyRule reads both. Update then
 * refines the iterated rule from a solution's forces. ReinforceColumn rewrites a column's layers
 * on its own.
 */
#include "Family/TaluvoCore/Calculation/PileFoundation.h"

#include <algorithm>
#include <cmath>

namespace TaluvoCalc {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// For chi = 1, c = 2.12 and lambda1 = 2.12 / 3.12 ≈ 0.68; it tends to 1 as chi grows.
double Lambda1(double chi)
{
    const double c = 2.12 * std::pow(chi, 0.75);
    return c / (1 + c);
}

// The thickness-weighted means of G and nu over the depths [from, to].
void MeanOver(const TSoilColumn& column, std::span<const TSoil> soils, double from, double to, double& g, double& nu)
{
    g = nu = 0;
    double total = 0;
    // Each layer is clipped to [from, to]; a layer outside it, or with a soil index outside soils,
    // adds nothing.
    for (size_t i = 0; i < column.Layers.size(); ++i) {
        const double top = std::max(column.LayerTop(static_cast<int32_t>(i)), from);
        const double bottom = std::min(column.Layers[i].Bottom, to);
        const int32_t soil = column.Layers[i].Soil;
        if (!(bottom > top) || soil < 0 || static_cast<size_t>(soil) >= soils.size())
            continue;
        const TSoil& s = soils[static_cast<size_t>(soil)];
        const double h = bottom - top;
        g += h * ShearModulus(s.E, s.Nu);
        nu += h * s.Nu;
        total += h;
    }
    // Nothing overlapped, or a non-finite E or nu in a counted layer, gives zero for both, and a
    // zero G makes SinglePileStiffness give NaN and PileInteraction 0.
    if (total > 0 && std::isfinite(g) && std::isfinite(nu)) {
        g /= total;
        nu /= total;
    } else {
        g = nu = 0;
    }
}

} // namespace

// For nu = 0.3: 2.82 - 1.134 + 0.196 ≈ 1.88.
double PoissonFactor(double nu) { return 2.82 - 3.78 * nu + 2.18 * nu * nu; }

double ShearModulus(double e, double nu) { return e / (2 * (1 + nu)); }

TSinglePile SinglePileStiffness(const TPileShaft& shaft, const TPileSoil& soil)
{
    TSinglePile r;
    const double l = shaft.Length, d = shaft.D;
    const bool usable = l > 0 && d > 0 && shaft.EA > 0 && soil.G1 > 0 && soil.G2 > 0;
    // A zero, negative or NaN length, diameter, EA or modulus leaves every field zero but
    // Stiffness, which is NaN.
    if (!usable) {
        r.Stiffness = NaN;
        return r;
    }
    r.Chi = shaft.EA / (soil.G1 * l * l);
    r.Lambda1 = Lambda1(r.Chi);
    // A NaN BaseD fails this test, so NaN selects the formula without an enlarged base; with a
    // base the range check is l/d alone.
    if (shaft.BaseD > 0) {
        // s / N = 0.22 / (G2 db) + l / (E A)
        r.Stiffness = 1 / (0.22 / (soil.G2 * shaft.BaseD) + l / shaft.EA);
        r.IsInRange = l / d > 5;
        return r;
    }
    const double kv = PoissonFactor((soil.Nu1 + soil.Nu2) / 2), kv1 = PoissonFactor(soil.Nu1);
    r.BetaRigid = 0.17 * std::log(kv * soil.G1 * l / (soil.G2 * d));
    r.AlphaRigid = 0.17 * std::log(kv1 * l / d);
    r.Beta = r.BetaRigid / r.Lambda1 + (1 - r.BetaRigid / r.AlphaRigid) / r.Chi;
    r.IsInRange = l / d > 5 && soil.G1 * l / (soil.G2 * d) > 1;
    // A non-positive or non-finite beta gives NaN, not a negative or infinite stiffness.
    r.Stiffness = r.Beta > 0 && std::isfinite(r.Beta) ? soil.G1 * l / r.Beta : NaN;
    return r;
}

double PileInteraction(const TPileShaft& shaft, const TPileSoil& soil, double distance)
{
    const double l = shaft.Length;
    if (!(l > 0 && soil.G1 > 0 && soil.G2 > 0 && distance > 0))
        return 0;
    // Beyond this distance the logarithm turns negative. For kv ≈ 1.88, G1 = G2 and l = 10 m,
    // reach ≈ 9.41 m, and at 3 m delta = 0.17 ln(3.14) / (10 G1) ≈ 0.0194 / G1.
    const double reach = PoissonFactor((soil.Nu1 + soil.Nu2) / 2) * soil.G1 * l / (2 * soil.G2);
    if (distance >= reach)
        return 0;
    return 0.17 * std::log(reach / distance) / (soil.G1 * l);
}

TPileSoil PileSoilOfColumn(const TSoilColumn& column, std::span<const TSoil> soils, double top, double tip)
{
    TPileSoil s;
    MeanOver(column, soils, top, tip, s.G1, s.Nu1);
    // Below the tip the mean reaches down half the embedded length, tip - top.
    MeanOver(column, soils, tip, tip + (tip - top) / 2, s.G2, s.Nu2);
    return s;
}

// ------------------------------------------------------------ group

TPileGroup::TPileGroup(std::vector<TGroupPile> piles, TPileStiffnessRule rule) : FPiles(std::move(piles)), FRule(rule)
{
    for (const TGroupPile& p : FPiles)
        FSingle.push_back(SinglePileStiffness(p.Shaft, p.Soil).Stiffness);
    FindNeighbours();
    ApplyRule();
}

// Every pair within the reach of the loaded pile: sorted on x, so the scan
// of each pile ends at the greatest reach of all.
void TPileGroup::FindNeighbours()
{
    const size_t n = FPiles.size();
    FNeighbours.assign(n, {});
    double maxReach = 0;
    for (const TGroupPile& p : FPiles)
        if (p.Soil.G2 > 0)
            maxReach = std::max(maxReach, PoissonFactor((p.Soil.Nu1 + p.Soil.Nu2) / 2) * p.Soil.G1 * p.Shaft.Length /
                                              (2 * p.Soil.G2));
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return FPiles[a].Position.X < FPiles[b].Position.X; });
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n; ++b) {
            const size_t i = order[a], j = order[b];
            const double dx = FPiles[j].Position.X - FPiles[i].Position.X;
            // maxReach bounds every pile's reach, so once the x gap alone reaches it no pile
            // further along the sorted order can interact.
            if (dx >= maxReach)
                break;
            const double distance = std::hypot(dx, FPiles[j].Position.Y - FPiles[i].Position.Y);
            // The two directions differ: i's entry for j uses j's shaft and soil, as the delta
            // belongs to the loaded pile.
            if (const double dij = PileInteraction(FPiles[j].Shaft, FPiles[j].Soil, distance); dij > 0)
                FNeighbours[i].push_back({j, dij});
            if (const double dji = PileInteraction(FPiles[i].Shaft, FPiles[i].Soil, distance); dji > 0)
                FNeighbours[j].push_back({i, dji});
        }
}

void TPileGroup::ApplyRule()
{
    const size_t n = FPiles.size();
    FEffective.assign(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        // The equal-force stiffness is the start for every rule, the iterated one included; a NaN
        // single stiffness stays NaN.
        double flexibility = 1 / FSingle[i];
        for (const TNeighbour& nb : FNeighbours[i])
            flexibility += nb.Delta;
        FEffective[i] = 1 / flexibility;
    }
    if (FRule != TPileStiffnessRule::psrEqualForcesMin && FRule != TPileStiffnessRule::psrEqualForcesMean)
        return;
    int32_t fields = 0;
    for (const TGroupPile& p : FPiles)
        fields = std::max(fields, p.Field + 1);
    // A pile with a negative Field is in no field and keeps its own stiffness.
    for (int32_t f = 0; f < fields; ++f) {
        double least = INFINITY, sum = 0;
        size_t count = 0;
        for (size_t i = 0; i < n; ++i)
            if (FPiles[i].Field == f)
                least = std::min(least, FEffective[i]), sum += FEffective[i], ++count;
        const double value = FRule == TPileStiffnessRule::psrEqualForcesMin ? least : sum / static_cast<double>(count);
        for (size_t i = 0; i < n; ++i)
            if (FPiles[i].Field == f)
                FEffective[i] = value;
    }
}

double TPileGroup::Settlement(size_t i, std::span<const double> forces) const
{
    // forces needs one entry per pile, in the group's order.
    double s = forces[i] / FSingle[i];
    for (const TNeighbour& nb : FNeighbours[i])
        s += nb.Delta * forces[nb.Pile];
    return s;
}

// A pile without a compressive force keeps its stiffness: the
// interaction is given for piles pressed into the soil.
void TPileGroup::Update(std::span<const double> forces)
{
    if (!IsIterated())
        return;
    for (size_t i = 0; i < FPiles.size(); ++i) {
        const double s = Settlement(i, forces);
        // Example: K = 1e8 N/m and N = 1e6 N give 0.01 m; 0.002 m more from a neighbour makes s =
        // 0.012 m and the stiffness ≈ 8.3e7 N/m. A pile in tension or not settling keeps its
        // previous value.
        if (forces[i] > 0 && s > 0)
            FEffective[i] = forces[i] / s;
    }
}

// ------------------------------------------------------------ columns

void ReinforceColumn(TSoilColumn& column, double top, double bottom, const std::function<int32_t(int32_t)>& reinforced)
{
    if (!(bottom > top))
        return;
    std::vector<TColumnLayer> layers;
    // Consecutive pieces of one soil merge, so neighbours mapped to the same soil become one
    // layer.
    const auto add = [&](int32_t soil, double to) {
        if (!layers.empty() && layers.back().Soil == soil)
            layers.back().Bottom = to;
        else
            layers.push_back({soil, to});
    };
    for (size_t i = 0; i < column.Layers.size(); ++i) {
        const double from = column.LayerTop(static_cast<int32_t>(i)), to = column.Layers[i].Bottom;
        const int32_t soil = column.Layers[i].Soil;
        // Example with top 1, bottom 4 and reinforced(s) = s + 10: soil 0 over [0, 2] and soil 1
        // over [2, 6] become 0 to 1, 10 to 2, 11 to 4 and 1 to 6.
        if (to <= top || from >= bottom) {
            add(soil, to);
            continue;
        }
        if (from < top)
            add(soil, top);
        add(reinforced(soil), std::min(to, bottom));
        if (to > bottom)
            add(soil, to);
    }
    column.Layers = std::move(layers);
}

} // namespace TaluvoCalc
