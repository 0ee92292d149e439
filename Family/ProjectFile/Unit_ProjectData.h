// The project as its file holds it: plain values, read from and written to
// the project text (Unit_ProjectXml) and taken from and given to a project
// through the core's interfaces (Unit_ProjectModel). A file is read whole
// into these records and checked before anything reaches the project.
//
// Scalar values of a kind of object are kept in the order of that kind's
// property table (Unit_ProjectSchema); NaN is "not set", as in the model.
#pragma once

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ProjectFile {

// Identity and flags of a model object; ID -1 when it has none.
struct TIdentity
{
    int32_t ID = -1;
    QString Name;
    bool IsEnabled = true;
    bool IsVisible = true;
};

struct TPointData
{
    double X = 0;
    double Y = 0;
    int32_t ID = -1;
};

using TValues = std::vector<double>;

template <class T> struct TListData
{
    bool IsVisible = true;
    std::vector<T> Items;
};

struct TSoilData
{
    TIdentity Identity;
    QString IGE;
    TValues Values;
};

struct TSoilLayerData
{
    TIdentity Identity;
    int32_t SoilID = -1; // -1: no soil
    double Thickness = 0;
};

struct TWaterLayerData
{
    TIdentity Identity;
    TValues Values;
};

struct TBoreholeData
{
    TIdentity Identity;
    TPointData Mouth;
    double Z = 0;
    std::vector<TSoilLayerData> SoilLayers;
    std::vector<TWaterLayerData> WaterLayers;
};

// A polygon of a plate: indices into the plate's points, so a vertex that
// two polygons share is one point. IsAllowSelfCrossing false: the polygon
// refuses an added vertex that would make it cross itself.
struct TPlatePolygonData
{
    int32_t ID = -1;
    std::vector<int32_t> PointIndices;
    bool IsAllowSelfCrossing = true;
};

struct TPlateData
{
    TIdentity Identity;
    TValues Values;
    std::vector<TPointData> Points;
    std::vector<TPlatePolygonData> Polygons;
};

struct TPolygonData
{
    int32_t ID = -1;
    std::vector<TPointData> Points;
    bool IsAllowSelfCrossing = true;
};

struct TPlatePressureData
{
    TIdentity Identity;
    int32_t PlateID = -1;
    double Value = 0;
};

struct TPointLoadData
{
    TIdentity Identity;
    TPointData Position;
    TValues Values;
};

struct TLinearLoadEndData
{
    TIdentity Identity;
    TPointData Point;
    double Value = 0;
};

struct TLinearLoadData
{
    TIdentity Identity;
    TLinearLoadEndData Start;
    TLinearLoadEndData End;
};

struct TAreaLoadData
{
    TIdentity Identity;
    TPolygonData Polygon;
    double Value = 0;
};

// The column properties of a field in one soil of the project.
struct TJetSoilData
{
    int32_t SoilID = -1;
    TValues Values;
};

struct TJetFieldData
{
    TIdentity Identity;
    bool IsRegular = true;
    TValues Values;
    std::vector<TJetSoilData> JetSoils;
    // A regular field: the drawn contour, the grid's origin and values.
    TPolygonData Contour;
    TPointData Origin;
    TValues RegularValues;
    // An irregular field: one point per column.
    std::vector<TPointData> Columns;
};

// The boundary condition of the edge between two points of the first
// plate's first polygon (by index, smaller first): its components.
struct TBoundaryConditionData
{
    int32_t PointIndex1 = 0;
    int32_t PointIndex2 = 0;
    TValues Values;
};

struct TModelData
{
    TListData<TSoilData> Soils;
    TListData<TBoreholeData> Boreholes;
    TListData<TPlateData> Plates;
    bool LoadsVisible = true;
    TListData<TPointLoadData> PointLoads;
    TListData<TLinearLoadData> LinearLoads;
    TListData<TAreaLoadData> AreaLoads;
    TListData<TPlatePressureData> PlatePressures;
    TListData<TJetFieldData> JetFields;
    TListData<TJetFieldData> PileFields;
    std::vector<TBoundaryConditionData> BoundaryConditions;
};

// The primitives of one group of an underlay, in model coordinates.
struct TSubstrateGroupData
{
    std::vector<std::array<double, 4>> Lines; // x1, y1, x2, y2
    std::vector<std::array<double, 2>> Points;
    std::vector<std::array<double, 3>> Circles; // x, y, radius
    std::vector<TSubstrateText> Texts;

    bool IsEmpty() const { return Lines.empty() && Points.empty() && Circles.empty() && Texts.empty(); }
};

// An underlay; an empty frame is fitted to the primitives when it is built.
struct TSubstrateData
{
    TIdentity Identity;
    std::vector<TPointData> Frame;
    std::vector<TSubstrateGroupData> Groups;
};

struct TSectionLineData
{
    TIdentity Identity;
    int32_t Index = -1;
    bool HasPoints = false;
    std::vector<TPointData> Points;
};

struct TAuxData
{
    TListData<TSubstrateData> Substrates;
    TSectionLineData SectionLine;
};

// Settings by the settings table; a value the file does not give keeps the
// project's own. OneFields: the per-field display settings, when given.
struct TSettingsData
{
    std::vector<std::optional<double>> Values;
    bool HasOneFields = false;
    std::vector<std::vector<std::optional<double>>> OneFields;
};

struct TProjectData
{
    int32_t Version = 0;
    TSettingsData Settings;
    TModelData Model;
    TAuxData Aux;
};

} // namespace ProjectFile
