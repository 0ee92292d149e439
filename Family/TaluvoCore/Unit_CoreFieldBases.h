// The first change identifier of each kind of core object (ICoreFields).
#pragma once

#include "Family/TaluvoCore/Unit_CoreFields.h"

namespace CoreFieldBase {
constexpr int32_t Soil = 2000;
constexpr int32_t Shading = 2100;
constexpr int32_t SoilLayer = 2200;
constexpr int32_t WaterLayer = 2300;
constexpr int32_t Borehole = 2400;
constexpr int32_t Plate = 2500;
constexpr int32_t PointLoad = 2600;
constexpr int32_t LinearLoadEnd = 2700;
constexpr int32_t AreaLoad = 2800;
constexpr int32_t PlatePressure = 2900;
constexpr int32_t JetField = 3000;
constexpr int32_t JetSoil = 3100;
constexpr int32_t SectionLine = 3200;
constexpr int32_t BoundaryCondition = 3300;
constexpr int32_t Substrate = 3400;
} // namespace CoreFieldBase
