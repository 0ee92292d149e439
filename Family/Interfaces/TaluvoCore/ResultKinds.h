// The codes the results are read by: the kinds of the result fields
// (IResultsIterations) with their SI units, and the condition codes of the
// compressible depth (IHcData). The results display and the reports read
// them; the core writes them. Plain C++: the calculation kernels use it too.
#pragma once

#include <cstdint>

// The field kinds. Node fields give a value per mesh node, element fields
// a value per triangle; every value is in SI units.
namespace ResultKind {
constexpr int32_t Pressure = 0;          // node: contact pressure on the plate (Pa)
constexpr int32_t SoilPressure = 1;      // node: sigma_z of all loads at the base, on the soil (Pa)
constexpr int32_t Settlement = 2;        // node: settlement of the soil (m)
constexpr int32_t PlateSettlement = 3;   // node: settlement of the plate (m)
constexpr int32_t Sef = 4;               // node: foundation settlement by the layer-wise summation (m)
constexpr int32_t Sp = 5;                // node: settlement from the punching of the pile tips (m)
constexpr int32_t Sc = 6;                // node: settlement from the compression of the piles (m)
constexpr int32_t CoSR = 7;              // node: coefficient of subgrade reaction (N/m³)
constexpr int32_t QuasiKsi1 = 8;         // element: "Квази ksi 1" (no definition: never computed)
constexpr int32_t QuasiKsi2 = 9;         // element: "Квази ksi 2"
constexpr int32_t QuasiKsi3 = 10;        // element: "Квази ksi 3"
constexpr int32_t Mx = 11;               // element: bending moment Mx (N·m per m)
constexpr int32_t My = 12;               // element: bending moment My (N·m per m)
constexpr int32_t Mxy = 13;              // element: twisting moment Mxy (N·m per m)
constexpr int32_t SigmaXTop = 14;        // element: sigma_x at the top face (Pa)
constexpr int32_t SigmaXBottom = 15;     // element: sigma_x at the bottom face (Pa)
constexpr int32_t SigmaYTop = 16;        // element: sigma_y at the top face (Pa)
constexpr int32_t SigmaYBottom = 17;     // element: sigma_y at the bottom face (Pa)
constexpr int32_t TauXYTop = 18;         // element: tau_xy at the top face (Pa)
constexpr int32_t TauXYBottom = 19;      // element: tau_xy at the bottom face (Pa)
constexpr int32_t RotationX = 20;        // node: rotation phi_x of the plate (rad)
constexpr int32_t RotationY = 21;        // node: rotation phi_y of the plate (rad)
constexpr int32_t JetStress = 22;        // node: stress in a jet-grouting column (Pa)
constexpr int32_t SoilBetweenJets = 23;  // node: stress in the soil between the columns (Pa)
constexpr int32_t DesignResistance = 24; // node: design soil resistance R (Pa)
// 25 and 26 are not used.
constexpr int32_t SgGrad = 27; // element: relative settlement difference of the soil (1)
constexpr int32_t SpGrad = 28; // element: relative settlement difference of the plate (1)
constexpr int32_t Count = 29;
} // namespace ResultKind

// The pile field kinds (IResultsIterations::GetPileField).
namespace PileResultKind {
constexpr int32_t Stiffness = 0;  // N/m
constexpr int32_t Settlement = 1; // m
constexpr int32_t Force = 2;      // N
constexpr int32_t Count = 3;
} // namespace PileResultKind

// IHcData::GetHcCondition, low 7 bits: what fixed the compressible depth.
enum class THcCondition : uint8_t
{
    hccNone,          // no condition met above the search limit
    hccMainCondition, // sigma_zp = k * sigma_zg
    hccMinimumDepth,
    hccStiffSoilTop,   // top of a soil with E above the upper modulus
    hccWeakSoilBottom, // bottom of a weak soil
    hccInWeakSoil,     // sigma_zp = soft-soil k * sigma_zg inside a weak soil
    hccManual
};
constexpr int32_t HcConditionMask = 0x7F;

// The fixed values of the layer-wise summation after SNiP 2.02.01-83, which
// has no settings of its own: the calculation computes with them and the
// settlement report prints them.
namespace SNiPSummationValues {
constexpr double K = 0.2;               // main condition sigma_zp = k * sigma_zg
constexpr double SoftSoilK = 0.1;       // the condition inside a weak soil
constexpr double WeakSoilModulus = 5e6; // Pa; a soil with E below this is weak
} // namespace SNiPSummationValues
