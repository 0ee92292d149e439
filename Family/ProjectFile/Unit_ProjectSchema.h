// The scalar properties of the project file (ProjectFileFormat.md): for each
// kind of model object and for the settings, the attribute names, value
// kinds and ranges, and how each value is read from and written to a project
// through the core's interfaces. A table's order is the order in which a
// load writes the values (derived values after the values they derive from,
// so the saved ones win).
#pragma once

#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"

#include <cstdint>
#include <span>

namespace ProjectFile {

// The version written; FirstSchemaVersion .. CurrentSchemaVersion are read.
constexpr int32_t FirstSchemaVersion = 1;
constexpr int32_t CurrentSchemaVersion = 2;

enum class TValueKind : uint8_t
{
    vkDouble, // any double, NaN and infinities included
    vkInteger,
    vkBoolean
};

template <class I> struct TProperty
{
    const char* Name;
    TValueKind Kind;
    double (*Get)(I&);
    void (*Set)(I&, double);
    // The range of an integer.
    int32_t Min = 0;
    int32_t Max = 0;
};

template <class I> using TPropertyTable = std::span<const TProperty<I>>;

// A setting: the element of its group in the file and its property.
struct TSetting
{
    const char* Group;
    TProperty<ISettings> Property;
};

TPropertyTable<ISoil> SoilProperties();
// The index of the friction angle, which version 1 stored in degrees.
int32_t SoilPhiIndex();
TPropertyTable<IWaterLayer> WaterLayerProperties();
TPropertyTable<IPlate> PlateProperties();
TPropertyTable<IPointLoad> PointLoadProperties();
// The three components of a plate edge's boundary condition, NaN free.
TPropertyTable<IBoundaryCondition> BoundaryConditionProperties();
TPropertyTable<IJetField> JetFieldProperties();
TPropertyTable<IJetFieldRegular> RegularFieldProperties();
TPropertyTable<IJetSoil> JetSoilProperties();
TPropertyTable<IOneField2DSettings> OneFieldProperties();
std::span<const TSetting> SettingsTable();

// The largest number of per-field display settings a file may give.
constexpr int32_t MaxOneFieldCount = 1024;

} // namespace ProjectFile
