// The soil column at any plan point from the project's boreholes.
//
// Rules (common practice; each a documented choice):
// - All boreholes are brought to one stratigraphic sequence: the ordered
//   list of units, a unit being a soil and its occurrence in the borehole
//   (the second layer of one soil in a borehole is another unit than the
//   first). A unit missing from a borehole has zero thickness there. When
//   no order fits every borehole (an inversion), the data are refused.
// - Inside the Delaunay triangulation of the borehole mouths in plan, the
//   mouth level, the absolute level of every unit's bottom and every water
//   level are interpolated linearly (barycentric weights). Thicknesses are
//   differences of interpolated levels, so they stay non-negative.
// - Outside the triangulation: the nearest borehole's column. With one
//   borehole: its column everywhere. With two boreholes, or all on one
//   line: interpolation along the line between the two boreholes that
//   bracket the point's projection, the end borehole beyond the ends.
// - Below the top of its last layer a borehole takes, unit by unit, the
//   bottom level of the nearest borehole that crossed the unit, never above
//   its own: a last layer of given thickness reaches down to the deeper of
//   its explored bottom and that level; a last layer of unknown thickness
//   to the deeper of the level and the thickness of the nearest borehole
//   where the unit has a thickness (without one, UnknownLayerDepth below
//   its top); the units under it follow (with zero thickness where that
//   level lies above). So a unit that a shallower borehole did not reach
//   thins out towards it instead of vanishing, and every level is finite
//   but the bottoms of units that no borehole crossed (the last of the
//   sequence), which reach down without end: the column is continuous up
//   to every borehole. The last layer of every column reaches down without
//   end.
// - Layers thinner than a nanometre are left out of a column. For a view
//   that draws every unit across many points, the bottoms of all units of
//   the sequence at a point are available as well: a unit left out has its
//   top as its bottom, and the units from the first one without end down
//   have Infinity.
// - Water layers pair by their position in each borehole's list. A water
//   layer that only some boreholes of a triangle have is interpolated from
//   those that have it (weights renormalised): groundwater is kept where it
//   was seen. A missing aquitard is an aquitard at infinite depth.
//
// Built once, then read-only: Interpolate is safe from many threads.
#pragma once

#include "Family/TaluvoCore/Calculation/Mesher.h"
#include "Family/TaluvoCore/Calculation/SoilColumn.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace TaluvoCalc {

// How deep a last layer of unknown thickness reaches at its borehole when
// no other borehole bounds it (m): far below any compressible depth.
constexpr double UnknownLayerDepth = 1000;

struct TBoreholeLayer
{
    int32_t Soil = -1;
    double Thickness = std::numeric_limits<double>::quiet_NaN(); // NaN: unknown (the last layer only)
};

// Depths below the mouth; a NaN groundwater level makes the water layer
// absent, a NaN aquitard means none.
struct TBoreholeWater
{
    double Groundwater = std::numeric_limits<double>::quiet_NaN();
    double Aquitard = std::numeric_limits<double>::quiet_NaN();
};

struct TBorehole
{
    double X = 0, Y = 0, MouthZ = 0;
    std::vector<TBoreholeLayer> Layers; // top down
    std::vector<TBoreholeWater> Water;
};

enum class TBoreholeIssue : uint8_t
{
    biNoBoreholes,
    biBadPosition, // X, Y or mouth level not a finite number
    biNoLayers,
    biLayerWithoutSoil,
    biBadThickness,    // negative, or unknown above the last layer
    biSamePosition,    // two boreholes at one plan point (Borehole and Other)
    biNoCommonSequence // the layer orders of the boreholes contradict each other
};

struct TBoreholeError
{
    TBoreholeIssue Issue = TBoreholeIssue::biNoBoreholes;
    int32_t Borehole = -1;
    int32_t Layer = -1; // or the other borehole for biSamePosition
};

// Up to three boreholes and their weights (summing to 1) at a plan point.
struct TBoreholeWeights
{
    std::array<int32_t, 3> Borehole{-1, -1, -1};
    std::array<double, 3> Weight{0, 0, 0};
    int32_t Count = 0;
};

class TBoreholeInterpolator
{
public:
    // Checks and prepares the boreholes; returns the errors found (none:
    // the interpolator is usable).
    std::vector<TBoreholeError> Build(std::vector<TBorehole> boreholes);
    bool IsValid() const { return FIsValid; }

    TBoreholeWeights Weights(double x, double y) const;
    // The column at (x, y); the column's storage is reused.
    void Interpolate(double x, double y, TSoilColumn& column) const;
    // The same, and the bottom of every unit of the sequence at (x, y),
    // depths below the column's mouth in sequence order: non-decreasing,
    // equal to the column's bottom for each of its layers, the top of a
    // unit the column leaves out, and Infinity from the first unit without
    // end down. Empty when the interpolator is not usable.
    void Interpolate(double x, double y, TSoilColumn& column, std::vector<double>& unitBottoms) const;

    // The triangulation of the mouths (indices into the boreholes).
    const std::vector<TTriangle>& Triangles() const { return FTriangles; }
    const std::vector<TBorehole>& Boreholes() const { return FBoreholes; }
    // The common sequence: the soil of each unit, top down.
    const std::vector<int32_t>& UnitSoils() const { return FUnitSoils; }

private:
    bool CheckBoreholes(std::vector<TBoreholeError>& errors) const;
    bool BuildSequence(std::vector<TBoreholeError>& errors);
    void BuildUnitLevels();
    std::pair<double, double> NearestCrossing(size_t b, size_t u, bool thick,
                                              const std::vector<std::vector<double>>& crossed) const;
    void ContinueBelowLastLayer(size_t b, const std::vector<std::vector<double>>& crossed);
    TBoreholeWeights LineWeights(double x, double y) const;
    TBoreholeWeights NearestWeights(double x, double y) const;
    void InterpolateAt(double x, double y, TSoilColumn& column, std::vector<double>* unitBottoms) const;

    std::vector<TBorehole> FBoreholes;
    std::vector<int32_t> FUnitSoils;
    // Per borehole, the unit index of each of its layers, and the absolute
    // level of every unit's bottom (-Infinity: without end).
    std::vector<std::vector<int32_t>> FLayerUnits;
    std::vector<std::vector<double>> FUnitBottoms;
    std::vector<double> FExploredDepths;
    std::vector<TTriangle> FTriangles;
    std::vector<int32_t> FLineOrder; // boreholes ordered along their line when there are no triangles
    bool FIsValid = false;
};

} // namespace TaluvoCalc
