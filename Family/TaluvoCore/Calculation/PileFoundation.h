// Piles under a plate: the settlement and stiffness of a single pile, the
// interaction of the piles of a group, and the soil of a column reinforced
// by columns (the effective modulus of a pile or jet-grouting field).
//
// Single pile (the pile code of 2011, 7.4, after the code of 1985, item 6):
//   without an enlarged base, for l/d > 5 and G1 l / (G2 d) > 1:
//     s = beta N / (G1 l),  beta = beta'/lambda1 + (1 - beta'/alpha') / chi,
//     beta'  = 0.17 ln(kv G1 l / (G2 d)),  alpha' = 0.17 ln(kv1 l / d),
//     chi = E A / (G1 l^2),  lambda1 = 2.12 chi^(3/4) / (1 + 2.12 chi^(3/4)),
//     kv = 2.82 - 3.78 nu + 2.18 nu^2 with nu = (nu1 + nu2) / 2 for kv and
//     nu = nu1 for kv1, G = E / (2 (1 + nu));
//   with an enlarged base of diameter db: s = 0.22 N / (G2 db) + N l / (E A).
//   The stiffness N / s does not depend on N.
// Group (7.4.4): pile i settles by delta N_j more under the force N_j of
// pile j at the axis distance a, delta = 0.17 ln(kv G1 l / (2 G2 a)) /
// (G1 l), nothing for a >= kv G1 l / (2 G2); kv, G1, G2 and l are those of
// the loaded pile j.
//
// Choices (documented, to be checked against the code's text):
// - G1, nu1 are the means over the embedded length weighted by the layer
//   thicknesses; G2, nu2 those over half the pile length below the tip.
// - A square pile of side b counts with the diameter of the same area.
// - The effective stiffness of a pile in its group: with equal forces in
//   all piles (the simplified rule) 1 / (1 / K + sum_j delta_j); with the
//   forces of the last solution (the iterated rule) N / (N / K + sum_j
//   delta_j N_j). The simplified rule's minimum or mean over the piles of
//   one field may stand for all of them.
//
// Plain functions and a read-mostly group; no threads of their own.
#pragma once

#include "Family/TaluvoCore/Calculation/Boussinesq.h"
#include "Family/TaluvoCore/Calculation/SoilColumn.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

namespace TaluvoCalc {

// The soil along the embedded length (1) and below the tip (2): shear
// moduli (Pa) and Poisson's ratios.
struct TPileSoil
{
    double G1 = 0, Nu1 = 0, G2 = 0, Nu2 = 0;
};

struct TPileShaft
{
    double Length = 0; // embedded length l (m)
    double D = 0;      // diameter (m)
    double EA = 0;     // axial stiffness of the section (N)
    // The diameter of an enlarged base (m), NaN for none.
    double BaseD = std::numeric_limits<double>::quiet_NaN();
};

struct TSinglePile
{
    double BetaRigid = 0, AlphaRigid = 0, Chi = 0, Lambda1 = 0, Beta = 0;
    double Stiffness = 0; // N / s (N/m); NaN when the values give none
    // l/d > 5 and G1 l / (G2 d) > 1: the range the formula is given for.
    bool IsInRange = false;
};

double PoissonFactor(double nu);
double ShearModulus(double e, double nu);

TSinglePile SinglePileStiffness(const TPileShaft& shaft, const TPileSoil& soil);

// delta (m/N): the settlement of a pile at the distance a from a pile
// loaded by a unit force.
double PileInteraction(const TPileShaft& shaft, const TPileSoil& soil, double distance);

// G1, nu1 over the depths [top, tip] of the column and G2, nu2 over [tip,
// tip + l/2] (depths below the column's mouth). Zero where a soil lacks
// E or nu.
TPileSoil PileSoilOfColumn(const TSoilColumn& column, std::span<const TSoil> soils, double top, double tip);

enum class TPileStiffnessRule : uint8_t
{
    psrIterated,       // the forces of the last solution
    psrEqualForces,    // every pile of the group carrying the same force
    psrEqualForcesMin, // the least of the field's equal-force stiffnesses
    psrEqualForcesMean // their mean
};

struct TGroupPile
{
    TPoint2 Position;
    TPileShaft Shaft;
    TPileSoil Soil;
    int32_t Field = 0; // piles of one field share the min/mean rules
};

// The piles that interact through the soil; their effective stiffnesses.
class TPileGroup
{
public:
    TPileGroup(std::vector<TGroupPile> piles, TPileStiffnessRule rule);

    size_t Count() const { return FPiles.size(); }
    const TGroupPile& Pile(size_t i) const { return FPiles[i]; }
    // The single-pile stiffness (N/m) of each pile.
    const std::vector<double>& SingleStiffness() const { return FSingle; }
    // The stiffness each pile acts with now (N/m).
    const std::vector<double>& Stiffness() const { return FEffective; }
    // The settlement of pile i under the forces of all piles (m).
    double Settlement(size_t i, std::span<const double> forces) const;
    // The iterated rule: the stiffnesses that the forces give; the other
    // rules keep theirs.
    void Update(std::span<const double> forces);
    bool IsIterated() const { return FRule == TPileStiffnessRule::psrIterated; }

private:
    struct TNeighbour
    {
        size_t Pile;
        double Delta; // m/N: settlement of this pile per newton on that one
    };
    void FindNeighbours();
    void ApplyRule();

    std::vector<TGroupPile> FPiles;
    TPileStiffnessRule FRule;
    std::vector<double> FSingle, FEffective;
    std::vector<std::vector<TNeighbour>> FNeighbours;
};

// The column with the soils between the depths top and bottom (below its
// mouth) replaced: a layer of soil s there becomes one of soil
// reinforced(s); the layers are split at top and bottom.
void ReinforceColumn(TSoilColumn& column, double top, double bottom, const std::function<int32_t(int32_t)>& reinforced);

} // namespace TaluvoCalc
