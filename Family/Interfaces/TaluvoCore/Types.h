// The enumerations and codes of the calculation core that the program passes
// and reads. Ordinals are fixed: dialogs show them as list positions, files
// store them, and several map to each other by ordinal.
#pragma once

#include "Family/Interfaces/TaluvoCore/ResultKinds.h"

#include "Common/Base/Sets.h"

#include <cstdint>

// Kinds of model element, for the snapping searches of the model.
enum class TModelElement : uint8_t
{
    meUnknown,
    meGeology,
    meJetFields,
    mePileFields,
    mePlates,
    mePointLoads,
    meLinearLoads,
    meAreaLoads,
    meAuxGeometry
};

// A set of model element kinds (bit n stands for the element of ordinal n).
using TModelElemetSet = TSet<TModelElement>;
// meGeology .. meAreaLoads.
constexpr TModelElemetSet DefaultModelElemetSet = TModelElemetSet::FromBits(0x00FE);

enum class TPlateType : uint8_t
{
    ptRigid,
    ptFlexible,
    ptFiniteElement
};

enum class TMeshMethod : uint8_t
{
    mmSideSize,
    mmApproxCountByPolygon,
    mmApproxCountByPlateMaximum
};

enum class TCalcMethod : uint8_t
{
    cmSimple,
    cmUMethod,
    cmPMethod,
    cmPUMethod,
    cmComplex
};

enum class TCoeffReductionMethod : uint8_t
{
    crmHalf,
    crmLinear
};

// The convergence condition of the iterations.
enum class TCalcNormType : uint8_t
{
    cntDiffSAbs,
    cntDiffSRel,
    cntSmartSLAUDiffAbs,
    cntSLAUDiffRel,
    cntSLAUDiffAbs,
    cntSLAUForceDiffAbs,
    cntNone,
    cntDiffSAbsOriginal,
    cntDiffSAbsUnbalanced
};

// Cutting of the stress minimum.
enum class TCalcLSLower : uint8_t
{
    clslOn,
    clslOff
};

// Cutting of the stress maximum.
enum class TCalcLSUpper : uint8_t
{
    clsuOff,
    clsuOn,
    clsuMin,
    clsuMax,
    clsuNeighbors
};

enum class TPileStiffnessMethod : uint8_t
{
    psmNode,
    psmIter,
    psmSimple,
    psmSimple_Min,
    psmSimple_Avg
};

enum class TSoilReactionCalcPrecision : uint8_t
{
    srcpPressure,
    srcpReaction2,
    srcpReaction4,
    srcpReactionByMethod
};

// Where the design soil resistance is taken under the base.
enum class TDesignRBottomType : uint8_t
{
    drbtAvgInLayer,
    drbtMinInLayer,
    drbtPoint
};

// The building code of the layer-wise summation.
enum class TLayerwiseSummationMethod : uint8_t
{
    lsmSNiP_2_02_01_83,
    lsmSP_22_13330_2011
};

enum class TJetCalcMethod : uint8_t
{
    jcmMGSU,
    jcmConditionalFoundation,
    jcmRigidStanding,
    jcmPile
};

enum class TPileCalcMethod : uint8_t
{
    pcmMGSU,
    pcmConditionalFoundation,
    pcmRigidStanding,
    pcmPile
};

// How a jet-grouting field is modelled between the boreholes.
enum class TJetModelType : uint8_t
{
    jmtConstantTriangle,
    jmtConstantTriangle_ByOneBorehole
};

enum class TPileCountType : uint8_t
{
    pctSingle,
    pctCluster
};

enum class TPileType : uint8_t
{
    ptFloating,
    ptStanding,
    ptStandingSimple
};

// Which weight characteristic of the soils the user enters.
enum class TDensityType : uint8_t
{
    dtWeight,
    dtDensity
};

// Whether the saturated weight is derived by the core or entered.
enum class TWeightSatType : uint8_t
{
    wstAuto,
    wstManual
};

// IResults::GetStatus.
constexpr int32_t ResultsStatusInvalid = 0;
constexpr int32_t ResultsStatusCalculated = 1;
constexpr int32_t ResultsStatusStopped = 2;
// The iteration limit was reached without convergence.
constexpr int32_t ResultsStatusIterationLimit = 3;

// IJetField::GetSectionShape.
constexpr int32_t SectionShapeRound = 0;
constexpr int32_t SectionShapeSquare = 1;

// IJetFieldRegular::GetScheme.
constexpr int32_t JetSchemeSquare = 0;
constexpr int32_t JetSchemeTriangle = 1;
constexpr int32_t JetSchemeRectangle = 2;
