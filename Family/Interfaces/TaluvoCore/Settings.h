// The project's settings groups (ITaluvoProject::GetSettings). Plain values
// with a getter and a setter each; every setter records an undoable change
// of the project, except those of the field and debug groups, which only
// steer the display and never invalidate results.
#pragma once

#include "Family/Interfaces/TaluvoCore/Types.h"

#include "Common/Base/Interfaces.h"
#include "Common/Graphics/Field2D/External.h"

#include <cstdint>

struct ISettingsMesh : virtual IInterface
{
    TALUVO_IID("{97F3F7D0-E02E-4D09-A99A-9DEF9B76379C}");
    virtual TMeshMethod GetMethod() = 0;
    virtual void SetMethod(TMeshMethod value) = 0;
    // The element side (m) of mmSideSize.
    virtual double GetSideSize() = 0;
    virtual void SetSideSize(double value) = 0;
    // The approximate element count of the mmApproxCount* methods.
    virtual int32_t GetApproxCount() = 0;
    virtual void SetApproxCount(int32_t value) = 0;
    virtual bool GetIsLinearLoadsChangeMesh() = 0;
    virtual void SetIsLinearLoadsChangeMesh(bool value) = 0;
    // Draw the result mesh and the debug geometry.
    virtual bool GetIsVisible() = 0;
    virtual void SetIsVisible(bool value) = 0;
    virtual bool GetIsNewNodesForPiles() = 0;
    virtual void SetIsNewNodesForPiles(bool value) = 0;
};

struct ISettingsPlate : virtual IInterface
{
    TALUVO_IID("{E5AFE907-9A22-478A-BC00-3AE8748BD6C2}");
    virtual TPlateType GetPlateType() = 0;
    virtual void SetPlateType(TPlateType value) = 0;
    virtual bool GetIsOneForAll() = 0;
    virtual void SetIsOneForAll(bool value) = 0;
    virtual bool GetIsSoilEnabled() = 0;
    virtual void SetIsSoilEnabled(bool value) = 0;
    virtual bool GetIsBCEnabled() = 0;
    virtual void SetIsBCEnabled(bool value) = 0;
};

struct ISettingsFields : virtual IInterface
{
    TALUVO_IID("{4BADBC25-5337-45FE-A02B-8723112961FA}");
    virtual TRef<IField2DSettings> GetField2DSettings() = 0;
    // The per-field settings: entry i for plate field kind i (0..31), entry
    // 31 + t for pile field kind t (1..3). Setting a larger count appends
    // default entries; growing does not mark the project modified.
    virtual int32_t GetOneFieldSettingsCount() = 0;
    virtual void SetOneFieldSettingsCount(int32_t value) = 0;
    // Raises EArgumentOutOfRangeException outside 0 .. count - 1.
    virtual TRef<IOneField2DSettings> GetOneFieldSettings(int32_t index) = 0;
    // The level (m, absolute) at which the soil fields are shown.
    virtual double GetViewZ() = 0;
    virtual void SetViewZ(double value) = 0;
    virtual bool GetIsViewZAuto() = 0;
    virtual void SetIsViewZAuto(bool value) = 0;
    virtual bool GetIsFlatFields() = 0;
    virtual void SetIsFlatFields(bool value) = 0;
    virtual bool GetIsShowBoreholeMesh() = 0;
    virtual void SetIsShowBoreholeMesh(bool value) = 0;
    virtual bool GetIsShowJetMesh() = 0;
    virtual void SetIsShowJetMesh(bool value) = 0;
};

struct ISettingsDebug : virtual IInterface
{
    TALUVO_IID("{869D76A8-60BE-49F0-8B4F-1EFD76A88744}");
    virtual bool GetIsSaveIterations() = 0;
    virtual void SetIsSaveIterations(bool value) = 0;
    // The stored iteration shown, -1 for none (the last).
    virtual int32_t GetCurrIterIndex() = 0;
    virtual void SetCurrIterIndex(int32_t value) = 0;
    // The main window's opacity, 255 opaque.
    virtual uint8_t GetAlphaBlend() = 0;
    virtual void SetAlphaBlend(uint8_t value) = 0;
    virtual bool GetIsDecreasePolygonCount() = 0;
    virtual void SetIsDecreasePolygonCount(bool value) = 0;
    virtual bool GetIsNewCalcStop() = 0;
    virtual void SetIsNewCalcStop(bool value) = 0;
    virtual bool GetIsSkipSchemeCheck() = 0;
    virtual void SetIsSkipSchemeCheck(bool value) = 0;
    // The selection of the results display and the reports (-1 none).
    virtual int32_t GetCurrPlateIndex() = 0;
    virtual void SetCurrPlateIndex(int32_t value) = 0;
    virtual int32_t GetCurrAreaIndex() = 0;
    virtual void SetCurrAreaIndex(int32_t value) = 0;
    virtual int32_t GetCurrPlgnIndex() = 0;
    virtual void SetCurrPlgnIndex(int32_t value) = 0;
    virtual int32_t GetCurrElemIndex() = 0;
    virtual void SetCurrElemIndex(int32_t value) = 0;
    virtual int32_t GetCurrNodeIndex() = 0;
    virtual void SetCurrNodeIndex(int32_t value) = 0;
    virtual bool GetIsShowPileNums() = 0;
    virtual void SetIsShowPileNums(bool value) = 0;
};

struct ISettingsCalc : virtual IInterface
{
    TALUVO_IID("{E77BF30C-FE1F-4577-92F2-3CFA3D34A7DB}");
    virtual TCalcMethod GetMethod() = 0;
    virtual void SetMethod(TCalcMethod value) = 0;
    virtual TCoeffReductionMethod GetCoeffReductionMethod() = 0;
    virtual void SetCoeffReductionMethod(TCoeffReductionMethod value) = 0;
    virtual bool GetIsUseResultingForce() = 0;
    virtual void SetIsUseResultingForce(bool value) = 0;
    virtual bool GetIsGrowingProgress() = 0;
    virtual void SetIsGrowingProgress(bool value) = 0;
    virtual TCalcNormType GetNormType() = 0;
    virtual void SetNormType(TCalcNormType value) = 0;
    virtual TCalcLSLower GetLSLower() = 0;
    virtual void SetLSLower(TCalcLSLower value) = 0;
    virtual TCalcLSUpper GetLSUpper() = 0;
    virtual void SetLSUpper(TCalcLSUpper value) = 0;
    // The convergence limit on displacements (m).
    virtual double GetNormEps() = 0;
    virtual void SetNormEps(double value) = 0;
    virtual double GetNormEpsForAM() = 0;
    virtual void SetNormEpsForAM(double value) = 0;
    virtual bool GetIsDivideCalcLayersBySoil() = 0;
    virtual void SetIsDivideCalcLayersBySoil(bool value) = 0;
    virtual double GetCrossPolygonsEps() = 0;
    virtual void SetCrossPolygonsEps(double value) = 0;
    virtual bool GetIsRoundValues() = 0;
    virtual void SetIsRoundValues(bool value) = 0;
    virtual int32_t GetRoundValuesDigits() = 0;
    virtual void SetRoundValuesDigits(int32_t value) = 0;
    virtual TPileStiffnessMethod GetPileStiffnessMethod() = 0;
    virtual void SetPileStiffnessMethod(TPileStiffnessMethod value) = 0;
    virtual bool GetIsOneHcForPlate() = 0;
    virtual void SetIsOneHcForPlate(bool value) = 0;
    virtual bool GetIsForbiddenSgSpGap() = 0;
    virtual void SetIsForbiddenSgSpGap(bool value) = 0;
    // Sets NormEps and NormEpsForAM to their default in metres, whatever the condition.
    virtual void SetDefaultNormParams(TCalcNormType normType) = 0;
};

// The parameters of the layer-wise summation (ISettingsSoil::GetLayerParams).
struct ISoilLayerParams : virtual IInterface
{
    TALUVO_IID("{AC8F1FBA-EFA0-40E5-9F70-E963DB0A5B3C}");
    // The depth step of the stress approximation (m).
    virtual double GetDh() = 0;
    virtual void SetDh(double value) = 0;
    // "E2/E1" and "K" of the developer window.
    virtual double GetECoef() = 0;
    virtual void SetECoef(double value) = 0;
    virtual double GetKCoef() = 0;
    virtual void SetKCoef(double value) = 0;
};

// The parameters of the summation after SP 22.13330.2011, offered by the
// same object as ISoilLayerParams.
struct ISoilLayerParamsSP22 : virtual IInterface
{
    TALUVO_IID("{1814825D-C8F7-4B3E-9BE8-1BD2CA3C8F93}");
    // The minimum compressible depth (m).
    virtual double GetHmin() = 0;
    virtual void SetHmin(double value) = 0;
    // Secondary-branch to primary-branch deformation modulus, Eei / Ei.
    virtual double GetEeiToEi() = 0;
    virtual void SetEeiToEi(double value) = 0;
    // k of the main condition sigma_zp = k * sigma_zg.
    virtual double GetK() = 0;
    virtual void SetK(double value) = 0;
    // k of the condition inside a weak soil.
    virtual double GetSoftSoilK() = 0;
    virtual void SetSoftSoilK(double value) = 0;
    // A soil with E above this (Pa) ends the compressible depth at its top.
    virtual double GetUpperModulus() = 0;
    virtual void SetUpperModulus(double value) = 0;
    // A soil with E up to this (Pa) is weak.
    virtual double GetWeakSoilModulus() = 0;
    virtual void SetWeakSoilModulus(double value) = 0;
};

struct ISettingsSoil : virtual IInterface
{
    TALUVO_IID("{4D0B0D46-FD7D-4C60-9C89-1AFD5F7F3C79}");
    virtual TDensityType GetDensityType() = 0;
    virtual void SetDensityType(TDensityType value) = 0;
    virtual TWeightSatType GetWeightSatType() = 0;
    virtual void SetWeightSatType(TWeightSatType value) = 0;
    virtual TRef<ISoilLayerParams> GetLayerParams() = 0;
    virtual bool GetIsSetCoSRToMin() = 0;
    virtual void SetIsSetCoSRToMin(bool value) = 0;
    virtual bool GetIsSurfaceCoefForSpSc() = 0;
    virtual void SetIsSurfaceCoefForSpSc(bool value) = 0;
    virtual bool GetIsUseReactionCalcPrecision() = 0;
    virtual void SetIsUseReactionCalcPrecision(bool value) = 0;
    virtual TSoilReactionCalcPrecision GetReactionCalcPrecision() = 0;
    virtual void SetReactionCalcPrecision(TSoilReactionCalcPrecision value) = 0;
    virtual TDesignRBottomType GetDesignRBottomType() = 0;
    virtual void SetDesignRBottomType(TDesignRBottomType value) = 0;
    virtual bool GetIsFixSzgammaForCF() = 0;
    virtual void SetIsFixSzgammaForCF(bool value) = 0;
    virtual TLayerwiseSummationMethod GetLayerwiseSummationMethod() = 0;
    virtual void SetLayerwiseSummationMethod(TLayerwiseSummationMethod value) = 0;
};

struct ISettingsModel : virtual IInterface
{
    TALUVO_IID("{0A451B8D-7756-4DBA-9163-57B40927AD57}");
    virtual TJetCalcMethod GetJetCalcMethod() = 0;
    virtual void SetJetCalcMethod(TJetCalcMethod value) = 0;
    virtual TPileCalcMethod GetPileCalcMethod() = 0;
    virtual void SetPileCalcMethod(TPileCalcMethod value) = 0;
    virtual bool GetIsCutJetFromModel() = 0;
    virtual void SetIsCutJetFromModel(bool value) = 0;
    virtual TJetModelType GetRegularJetModelType() = 0;
    virtual void SetRegularJetModelType(TJetModelType value) = 0;
    virtual TJetModelType GetIrregularJetModelType() = 0;
    virtual void SetIrregularJetModelType(TJetModelType value) = 0;
    virtual TPileCountType GetPileCountType() = 0;
    virtual void SetPileCountType(TPileCountType value) = 0;
    virtual TPileType GetPileType() = 0;
    virtual void SetPileType(TPileType value) = 0;
};

struct ISettings : virtual IInterface
{
    TALUVO_IID("{083E47B0-DC19-4169-B410-BFCA29F5A391}");
    virtual TRef<ISettingsMesh> GetMesh() = 0;
    virtual TRef<ISettingsPlate> GetPlate() = 0;
    virtual TRef<ISettingsFields> GetFields() = 0;
    virtual TRef<ISettingsDebug> GetDebug() = 0;
    virtual TRef<ISettingsCalc> GetCalc() = 0;
    virtual TRef<ISettingsSoil> GetSoil() = 0;
    virtual TRef<ISettingsModel> GetModel() = 0;
};
