// The soil at one plan point: a column of layers below the natural surface
// (the borehole mouth) with its groundwater, and the stresses of the soil's
// own weight in it (effective overburden sigma_zg and pore pressure
// sigma_zw).
//
// Depths are metres below the mouth, positive downward; stresses are Pa,
// unit weights N/m^3. Plain values; safe on any thread.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace TaluvoCalc {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// The unit weight of water the building codes use.
constexpr double GammaWater = 10e3;

// The groups of soils that the coefficients of the design resistance tell
// apart.
enum class TSoilGroup : uint8_t
{
    sgUnknown,
    sgCoarse, // coarse-grained soils with sandy filler; sands but fine and silty ones
    sgFineSand,
    sgSiltySand,
    sgClayey // clayey soils, and coarse-grained soils with clayey filler
};

// The soil values the calculation reads (SI; NaN = not given).
struct TSoil
{
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    double E = NaN;        // deformation modulus, primary loading (Pa)
    double Gamma = NaN;    // natural unit weight (N/m^3)
    double GammaSat = NaN; // saturated unit weight (N/m^3)
    // What the design resistance reads besides the unit weights.
    double Phi = NaN; // angle of internal friction (rad)
    double C = NaN;   // cohesion (Pa)
    double IL = NaN;  // liquidity index
    double Sr = NaN;  // degree of saturation
    TSoilGroup Group = TSoilGroup::sgUnknown;
    double Nu = NaN; // Poisson's ratio (what the pile stiffness reads)
    // A soil reinforced by columns (its modulus the field's effective one):
    // not a natural stiff soil that ends the compressible depth.
    bool IsReinforced = false;
};

// One layer: its soil (index into the soil table) and the depth of its
// bottom. The last layer of a column reaches down without end.
struct TColumnLayer
{
    int32_t Soil = -1;
    double Bottom = Infinity;
};

// One water layer: the groundwater level and the roof of the aquitard that
// holds it (Infinity: no aquitard). A level above the mouth counts as at
// the mouth.
struct TWaterLevel
{
    double Groundwater = 0;
    double Aquitard = Infinity;
};

struct TSoilColumn
{
    double MouthZ = 0;                // absolute level of the natural surface (m)
    std::vector<TColumnLayer> Layers; // top down; bottoms increasing, the last Infinity
    std::vector<TWaterLevel> Water;
    double ExploredDepth = 0; // deepest layer bottom known from the boreholes

    // The layer holding the depth; a depth on a boundary belongs to the
    // layer above it (the layer below when below is set). -1 without layers.
    int32_t LayerAt(double depth, bool below = false) const;
    // Top of layer i (0 for the first).
    double LayerTop(int32_t i) const { return i == 0 ? 0 : Layers[i - 1].Bottom; }
    // A finite mouth, at least one layer, bottoms positive and strictly
    // increasing with the last one Infinity, no NaN water level, and the
    // explored depth not NaN.
    bool IsWellFormed() const;
};

// Which soil value is missing or unusable.
enum class TSoilValue : uint8_t
{
    svE,                 // modulus not given or not positive
    svGamma,             // natural unit weight, needed above the groundwater
    svGammaSat,          // saturated unit weight, needed below the groundwater
    svGammaSatBelowWater // a saturated unit weight below that of water (a buoyant weight typed in)
};

struct TSoilValueError
{
    int32_t Soil = -1;
    TSoilValue Value = TSoilValue::svE;
    bool operator==(const TSoilValueError&) const = default;
};

// The overburden of a column as a piecewise-linear function of depth.
//
// Rule: the total stress sums the natural unit weight above the highest
// groundwater level and the saturated one below it (the aquitard and the
// soil under it too, as the codes take the aquitard at full weight); the
// pore pressure of a water layer grows by gamma_w per metre from its
// groundwater level down to its aquitard roof and is zero below the roof;
// sigma_zg = total - pore pressure. So below the water table sigma_zg grows
// by the buoyant weight gamma_sat - gamma_w, and at an aquitard roof it
// jumps by gamma_w times the height of water above the roof.
class TOverburden
{
public:
    // One stretch of constant slope between natural boundaries (soil
    // boundaries, groundwater levels, aquitard roofs).
    struct TSegment
    {
        double Top, Bottom;      // depths; the last Bottom is Infinity
        int32_t Layer;           // index into the column's layers
        double SzgTop, SzgSlope; // sigma_zg just below Top and its growth per metre
        double SzwTop, SzwSlope; // pore pressure likewise
    };

    // Rebuilds for the column, reusing its storage. Values a soil lacks give
    // NaN in the segments that need them: check with Validate first.
    void Build(const TSoilColumn& column, std::span<const TSoil> soils);
    std::span<const TSegment> Segments() const { return FSegments; }

    // sigma_zg and sigma_zw at the depth (from 0 down); at a jump the value
    // below it, or the value above it when fromAbove is set.
    double Szg(double depth, bool fromAbove = false) const;
    double Szw(double depth, bool fromAbove = false) const;
    // The segment holding the depth, by the same rule.
    int32_t SegmentAt(double depth, bool fromAbove = false) const;

    // Lists each soil value the column needs and lacks (E of every layer,
    // gamma above the highest groundwater level, gamma_sat below it, which
    // must not be below the unit weight of water: the effective overburden
    // would shrink with depth), each pair once; appends to errors and
    // returns whether none was found.
    static bool Validate(const TSoilColumn& column, std::span<const TSoil> soils, std::vector<TSoilValueError>& errors);

private:
    std::vector<TSegment> FSegments;
    std::vector<double> FBoundaries; // scratch of Build
};

} // namespace TaluvoCalc
