/*
 * Holds the project's calculation and display settings as seven groups under one TSettings object
 * built by CreateProjectSettings. Each group derives from TSettingsGroup, which keeps its values
 * in a mutex-guarded vector of TFieldValue. A field's identifier is the group's first identifier
 * plus the field's enum index, and its default sits at that index in the constructor's list.
 * Changes go through Set: an equal value is ignored, a plain field is just stored, and any other
 * field is reported through the shared notifier. ReadField and WriteField let other code read and
 * restore a field by identifier. The colouring settings and the per-field list in the fields group
 * are kept outside this table.
 */
#include "Family/TaluvoCore/Unit_Settings.h"

#include "Common/Base/SysUtils.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Enumerations are stored as int32_t alternatives of TFieldValue, so every enum default passes
// through this conversion.
template <class E> TFieldValue Ord(E value) { return static_cast<int32_t>(value); }

// The first identifier of each group.
constexpr int32_t MeshFields = FieldIDs::CoreFirst + 0;
// Groups are 100 identifiers apart. A group must keep fewer than 100 fields, or its identifiers
// would reach into the next group's range. The largest group, the calculation group, has 16.
constexpr int32_t PlateFields = FieldIDs::CoreFirst + 100;
constexpr int32_t FieldsFields = FieldIDs::CoreFirst + 200;
constexpr int32_t DebugFields = FieldIDs::CoreFirst + 300;
constexpr int32_t CalcFields = FieldIDs::CoreFirst + 400;
constexpr int32_t SoilFields = FieldIDs::CoreFirst + 500;
constexpr int32_t LayerParamsFields = FieldIDs::CoreFirst + 600;
constexpr int32_t ModelFields = FieldIDs::CoreFirst + 700;

class TSettingsMesh final : public TSettingsGroup, public ISettingsMesh
{
    TALUVO_INTERFACES_INHERITED(TSettingsMesh, TSettingsGroup, ISettingsMesh)
    enum : size_t
    {
        Method,
        SideSize,
        ApproxCount,
        IsLinearLoadsChangeMesh,
        IsVisible,
        IsNewNodesForPiles
    };

public:
    // Only IsVisible is a plain field here, so toggling visibility is stored without a change
    // report. The other mesh fields are reported.
    explicit TSettingsMesh(TRef<INotifier> notifier)
        : TSettingsGroup(std::move(notifier), MeshFields,
                         {Ord(TMeshMethod::mmApproxCountByPolygon), 1.0, int32_t{100}, false, false, false},
                         1u << IsVisible)
    {
    }
    TMeshMethod GetMethod() override { return GetEnum<TMeshMethod>(Method); }
    void SetMethod(TMeshMethod value) override { SetEnum(Method, value); }
    double GetSideSize() override { return Get<double>(SideSize); }
    void SetSideSize(double value) override { Set(SideSize, value); }
    int32_t GetApproxCount() override { return Get<int32_t>(ApproxCount); }
    void SetApproxCount(int32_t value) override { Set(ApproxCount, value); }
    bool GetIsLinearLoadsChangeMesh() override { return Get<bool>(IsLinearLoadsChangeMesh); }
    void SetIsLinearLoadsChangeMesh(bool value) override { Set(IsLinearLoadsChangeMesh, value); }
    bool GetIsVisible() override { return Get<bool>(IsVisible); }
    void SetIsVisible(bool value) override { Set(IsVisible, value); }
    bool GetIsNewNodesForPiles() override { return Get<bool>(IsNewNodesForPiles); }
    void SetIsNewNodesForPiles(bool value) override { Set(IsNewNodesForPiles, value); }
};

class TSettingsPlate final : public TSettingsGroup, public ISettingsPlate
{
    TALUVO_INTERFACES_INHERITED(TSettingsPlate, TSettingsGroup, ISettingsPlate)
    enum : size_t
    {
        PlateType,
        IsOneForAll,
        IsSoilEnabled,
        IsBCEnabled
    };

public:
    // A mask of 0 makes no field plain, so every real change to this group goes through the
    // notifier.
    explicit TSettingsPlate(TRef<INotifier> notifier)
        : TSettingsGroup(std::move(notifier), PlateFields, {Ord(TPlateType::ptRigid), true, true, false}, 0)
    {
    }
    TPlateType GetPlateType() override { return GetEnum<TPlateType>(PlateType); }
    void SetPlateType(TPlateType value) override { SetEnum(PlateType, value); }
    bool GetIsOneForAll() override { return Get<bool>(IsOneForAll); }
    void SetIsOneForAll(bool value) override { Set(IsOneForAll, value); }
    bool GetIsSoilEnabled() override { return Get<bool>(IsSoilEnabled); }
    void SetIsSoilEnabled(bool value) override { Set(IsSoilEnabled, value); }
    bool GetIsBCEnabled() override { return Get<bool>(IsBCEnabled); }
    void SetIsBCEnabled(bool value) override { Set(IsBCEnabled, value); }
};

// The colouring settings of the result fields. A report job writes the
// calculation type on its worker thread while the main thread may paint
// with them: each value is an atomic.
class TSharedField2DSettings final : public TInterfacedObject, public IField2DSettings
{
    // These three values are not in a TSettingsGroup table. ReadField and WriteField cannot reach
    // them, and Set's change report never covers them.
    TALUVO_INTERFACES(TSharedField2DSettings, IField2DSettings)
public:
    TF2DCalculationType GetCalculationType() override { return FCalculationType.load(); }
    void SetCalculationType(TF2DCalculationType value) override { FCalculationType.store(value); }
    int32_t GetRangeCount() override { return FRangeCount.load(); }
    void SetRangeCount(int32_t value) override { FRangeCount.store(value); }
    bool GetIsEqualSteps() override { return FIsEqualSteps.load(); }
    void SetIsEqualSteps(bool value) override { FIsEqualSteps.store(value); }
    // A null source leaves the values as they are. The three values are copied by three separate
    // atomic stores.
    void Assign(IField2DSettings* source) override
    {
        if (!source)
            return;
        SetCalculationType(source->GetCalculationType());
        SetRangeCount(source->GetRangeCount());
        SetIsEqualSteps(source->GetIsEqualSteps());
    }

private:
    // Initial colouring: isolines with 10 ranges of unequal steps.
    std::atomic<TF2DCalculationType> FCalculationType{TF2DCalculationType::f2dctIsolines};
    std::atomic<int32_t> FRangeCount{10};
    std::atomic<bool> FIsEqualSteps{false};
};

class TSettingsFields final : public TSettingsGroup, public ISettingsFields
{
    TALUVO_INTERFACES_INHERITED(TSettingsFields, TSettingsGroup, ISettingsFields)
    enum : size_t
    {
        ViewZ,
        IsViewZAuto,
        IsFlatFields,
        IsShowBoreholeMesh,
        IsShowJetMesh
    };

public:
    // Every field of this group is plain, so none of its changes are reported. The shared 2D
    // settings object is created once here.
    explicit TSettingsFields(TRef<INotifier> notifier)
        : TSettingsGroup(std::move(notifier), FieldsFields, {0.0, true, false, false, false}, AllPlain),
          FField2DSettings(MakeCounted<TSharedField2DSettings>())
    {
    }
    // Every call returns the same object, so all callers share one instance.
    TRef<IField2DSettings> GetField2DSettings() override { return FField2DSettings; }
    int32_t GetOneFieldSettingsCount() override
    {
        std::lock_guard lock(FMutex);
        return static_cast<int32_t>(FOneFieldSettings.size());
    }
    // The list grows by appending fresh default objects and shrinks by cutting from the end. For
    // example, size 3 with value 5 appends two objects, and value 1 keeps only the first. A
    // negative value leaves the list as it is, because the while test fails and the resize is
    // guarded. None of this is reported through the notifier.
    void SetOneFieldSettingsCount(int32_t value) override
    {
        std::lock_guard lock(FMutex);
        while (static_cast<int32_t>(FOneFieldSettings.size()) < value)
            FOneFieldSettings.push_back(MakeCounted<TOneField2DSettings>());
        if (value >= 0 && static_cast<int32_t>(FOneFieldSettings.size()) > value)
            FOneFieldSettings.resize(static_cast<size_t>(value));
    }
    // An index outside [0, size) throws EArgumentOutOfRangeException rather than returning null.
    TRef<IOneField2DSettings> GetOneFieldSettings(int32_t index) override
    {
        std::lock_guard lock(FMutex);
        if (index < 0 || index >= static_cast<int32_t>(FOneFieldSettings.size()))
            throw EArgumentOutOfRangeException();
        return FOneFieldSettings[static_cast<size_t>(index)];
    }
    double GetViewZ() override { return Get<double>(ViewZ); }
    void SetViewZ(double value) override { Set(ViewZ, value); }
    bool GetIsViewZAuto() override { return Get<bool>(IsViewZAuto); }
    void SetIsViewZAuto(bool value) override { Set(IsViewZAuto, value); }
    bool GetIsFlatFields() override { return Get<bool>(IsFlatFields); }
    void SetIsFlatFields(bool value) override { Set(IsFlatFields, value); }
    bool GetIsShowBoreholeMesh() override { return Get<bool>(IsShowBoreholeMesh); }
    void SetIsShowBoreholeMesh(bool value) override { Set(IsShowBoreholeMesh, value); }
    bool GetIsShowJetMesh() override { return Get<bool>(IsShowJetMesh); }
    void SetIsShowJetMesh(bool value) override { Set(IsShowJetMesh, value); }

private:
    TRef<IField2DSettings> FField2DSettings;
    std::mutex FMutex;
    // Guarded by FMutex. This is the group's own mutex, separate from the one in TSettingsGroup.
    std::vector<TRef<IOneField2DSettings>> FOneFieldSettings;
};

class TSettingsDebug final : public TSettingsGroup, public ISettingsDebug
{
    TALUVO_INTERFACES_INHERITED(TSettingsDebug, TSettingsGroup, ISettingsDebug)
    enum : size_t
    {
        IsSaveIterations,
        CurrIterIndex,
        AlphaBlend,
        IsDecreasePolygonCount,
        IsNewCalcStop,
        IsSkipSchemeCheck,
        CurrPlateIndex,
        CurrAreaIndex,
        CurrPlgnIndex,
        CurrElemIndex,
        CurrNodeIndex,
        IsShowPileNums
    };

public:
    // The index fields start at -1 and AlphaBlend at 255. All debug fields are plain.
    explicit TSettingsDebug(TRef<INotifier> notifier)
        : TSettingsGroup(std::move(notifier), DebugFields,
                         {false, int32_t{-1}, int32_t{255}, false, false, false, int32_t{-1}, int32_t{-1}, int32_t{-1},
                          int32_t{-1}, int32_t{-1}, false},
                         AllPlain)
    {
    }
    bool GetIsSaveIterations() override { return Get<bool>(IsSaveIterations); }
    void SetIsSaveIterations(bool value) override { Set(IsSaveIterations, value); }
    int32_t GetCurrIterIndex() override { return Get<int32_t>(CurrIterIndex); }
    void SetCurrIterIndex(int32_t value) override { Set(CurrIterIndex, value); }
    // TFieldValue holds the alpha as int32_t. The setter widens the byte and the getter narrows it
    // back, so the range stays 0–255.
    uint8_t GetAlphaBlend() override { return static_cast<uint8_t>(Get<int32_t>(AlphaBlend)); }
    void SetAlphaBlend(uint8_t value) override { Set(AlphaBlend, int32_t{value}); }
    bool GetIsDecreasePolygonCount() override { return Get<bool>(IsDecreasePolygonCount); }
    void SetIsDecreasePolygonCount(bool value) override { Set(IsDecreasePolygonCount, value); }
    bool GetIsNewCalcStop() override { return Get<bool>(IsNewCalcStop); }
    void SetIsNewCalcStop(bool value) override { Set(IsNewCalcStop, value); }
    bool GetIsSkipSchemeCheck() override { return Get<bool>(IsSkipSchemeCheck); }
    void SetIsSkipSchemeCheck(bool value) override { Set(IsSkipSchemeCheck, value); }
    int32_t GetCurrPlateIndex() override { return Get<int32_t>(CurrPlateIndex); }
    void SetCurrPlateIndex(int32_t value) override { Set(CurrPlateIndex, value); }
    int32_t GetCurrAreaIndex() override { return Get<int32_t>(CurrAreaIndex); }
    void SetCurrAreaIndex(int32_t value) override { Set(CurrAreaIndex, value); }
    int32_t GetCurrPlgnIndex() override { return Get<int32_t>(CurrPlgnIndex); }
    void SetCurrPlgnIndex(int32_t value) override { Set(CurrPlgnIndex, value); }
    int32_t GetCurrElemIndex() override { return Get<int32_t>(CurrElemIndex); }
    void SetCurrElemIndex(int32_t value) override { Set(CurrElemIndex, value); }
    int32_t GetCurrNodeIndex() override { return Get<int32_t>(CurrNodeIndex); }
    void SetCurrNodeIndex(int32_t value) override { Set(CurrNodeIndex, value); }
    bool GetIsShowPileNums() override { return Get<bool>(IsShowPileNums); }
    void SetIsShowPileNums(bool value) override { Set(IsShowPileNums, value); }
};

// The iteration's tolerance (m): the largest change of the settlement
// between two iterations, whatever the convergence condition names.
constexpr double DefaultNormEps = 0.0002;

class TSettingsCalc final : public TSettingsGroup, public ISettingsCalc
{
    TALUVO_INTERFACES_INHERITED(TSettingsCalc, TSettingsGroup, ISettingsCalc)
    enum : size_t
    {
        Method,
        CoeffReductionMethod,
        IsUseResultingForce,
        IsGrowingProgress,
        NormType,
        LSLower,
        LSUpper,
        NormEps,
        NormEpsForAM,
        IsDivideCalcLayersBySoil,
        CrossPolygonsEps,
        IsRoundValues,
        RoundValuesDigits,
        PileStiffnessMethod,
        IsOneHcForPlate,
        IsForbiddenSgSpGap
    };

public:
    // Both tolerances start at DefaultNormEps. The polygon crossing tolerance starts at 1e-6 and
    // rounding at 6 digits. No field is plain.
    explicit TSettingsCalc(TRef<INotifier> notifier)
        : TSettingsGroup(std::move(notifier), CalcFields,
                         {Ord(TCalcMethod::cmSimple), Ord(TCoeffReductionMethod::crmHalf), false, true,
                          Ord(TCalcNormType::cntDiffSAbs), Ord(TCalcLSLower::clslOn), Ord(TCalcLSUpper::clsuOff),
                          DefaultNormEps, DefaultNormEps, true, 1e-6, false, int32_t{6},
                          Ord(TPileStiffnessMethod::psmNode), false, false},
                         0)
    {
    }
    TCalcMethod GetMethod() override { return GetEnum<TCalcMethod>(Method); }
    void SetMethod(TCalcMethod value) override { SetEnum(Method, value); }
    TCoeffReductionMethod GetCoeffReductionMethod() override
    {
        return GetEnum<TCoeffReductionMethod>(CoeffReductionMethod);
    }
    void SetCoeffReductionMethod(TCoeffReductionMethod value) override { SetEnum(CoeffReductionMethod, value); }
    bool GetIsUseResultingForce() override { return Get<bool>(IsUseResultingForce); }
    void SetIsUseResultingForce(bool value) override { Set(IsUseResultingForce, value); }
    bool GetIsGrowingProgress() override { return Get<bool>(IsGrowingProgress); }
    void SetIsGrowingProgress(bool value) override { Set(IsGrowingProgress, value); }
    TCalcNormType GetNormType() override { return GetEnum<TCalcNormType>(NormType); }
    void SetNormType(TCalcNormType value) override { SetEnum(NormType, value); }
    TCalcLSLower GetLSLower() override { return GetEnum<TCalcLSLower>(LSLower); }
    void SetLSLower(TCalcLSLower value) override { SetEnum(LSLower, value); }
    TCalcLSUpper GetLSUpper() override { return GetEnum<TCalcLSUpper>(LSUpper); }
    void SetLSUpper(TCalcLSUpper value) override { SetEnum(LSUpper, value); }
    double GetNormEps() override { return Get<double>(NormEps); }
    void SetNormEps(double value) override { Set(NormEps, value); }
    double GetNormEpsForAM() override { return Get<double>(NormEpsForAM); }
    void SetNormEpsForAM(double value) override { Set(NormEpsForAM, value); }
    bool GetIsDivideCalcLayersBySoil() override { return Get<bool>(IsDivideCalcLayersBySoil); }
    void SetIsDivideCalcLayersBySoil(bool value) override { Set(IsDivideCalcLayersBySoil, value); }
    double GetCrossPolygonsEps() override { return Get<double>(CrossPolygonsEps); }
    void SetCrossPolygonsEps(double value) override { Set(CrossPolygonsEps, value); }
    bool GetIsRoundValues() override { return Get<bool>(IsRoundValues); }
    void SetIsRoundValues(bool value) override { Set(IsRoundValues, value); }
    int32_t GetRoundValuesDigits() override { return Get<int32_t>(RoundValuesDigits); }
    void SetRoundValuesDigits(int32_t value) override { Set(RoundValuesDigits, value); }
    TPileStiffnessMethod GetPileStiffnessMethod() override
    {
        return GetEnum<TPileStiffnessMethod>(PileStiffnessMethod);
    }
    void SetPileStiffnessMethod(TPileStiffnessMethod value) override { SetEnum(PileStiffnessMethod, value); }
    bool GetIsOneHcForPlate() override { return Get<bool>(IsOneHcForPlate); }
    void SetIsOneHcForPlate(bool value) override { Set(IsOneHcForPlate, value); }
    bool GetIsForbiddenSgSpGap() override { return Get<bool>(IsForbiddenSgSpGap); }
    void SetIsForbiddenSgSpGap(bool value) override { Set(IsForbiddenSgSpGap, value); }
    // The tolerances in metres for every condition: the iteration reads
    // no condition.
    void SetDefaultNormParams(TCalcNormType) override
    {
        // The norm type argument is ignored. The TEnd guard calls EndUpdate when the scope ends,
        // even if a Set throws, so BeginUpdate is always matched.
        BeginUpdate();
        struct TEnd
        {
            TSettingsCalc& Self;
            ~TEnd() { Self.EndUpdate(); }
        } end{*this};
        // Both tolerances get the same value whatever the condition. For the default they are
        // 0.0002 each.
        Set(NormEps, DefaultNormEps);
        Set(NormEpsForAM, DefaultNormEps);
    }
};

// The layer parameters in both views: "E2/E1" is Eei / Ei and "K" is k of
// the main condition.
class TSoilLayerParams final : public TSettingsGroup, public ISoilLayerParams, public ISoilLayerParamsSP22
{
    TALUVO_INTERFACES_INHERITED(TSoilLayerParams, TSettingsGroup, ISoilLayerParams, ISoilLayerParamsSP22)
    enum : size_t
    {
        Dh,
        ECoef,
        KCoef,
        Hmin,
        SoftSoilK,
        UpperModulus,
        WeakSoilModulus
    };

public:
    // Hmin starts as NaN, the "not set" marker described at its getter. The other defaults are
    // fixed numbers.
    explicit TSoilLayerParams(TRef<INotifier> notifier)
        : TSettingsGroup(std::move(notifier), LayerParamsFields, {0.2, 5.0, 0.5, NaN, 0.2, 100e6, 7e6}, 0)
    {
    }
    double GetDh() override { return Get<double>(Dh); }
    void SetDh(double value) override { Set(Dh, value); }
    double GetECoef() override { return Get<double>(ECoef); }
    void SetECoef(double value) override { Set(ECoef, value); }
    double GetKCoef() override { return Get<double>(KCoef); }
    void SetKCoef(double value) override { Set(KCoef, value); }
    // NaN: by the code's rule from the foundation's width.
    double GetHmin() override { return Get<double>(Hmin); }
    void SetHmin(double value) override { Set(Hmin, value); }
    // The ISoilLayerParamsSP22 accessors use the same storage as ECoef and KCoef. Setting K
    // changes KCoef, and the reverse holds too.
    double GetEeiToEi() override { return GetECoef(); }
    void SetEeiToEi(double value) override { SetECoef(value); }
    double GetK() override { return GetKCoef(); }
    void SetK(double value) override { SetKCoef(value); }
    double GetSoftSoilK() override { return Get<double>(SoftSoilK); }
    void SetSoftSoilK(double value) override { Set(SoftSoilK, value); }
    double GetUpperModulus() override { return Get<double>(UpperModulus); }
    void SetUpperModulus(double value) override { Set(UpperModulus, value); }
    double GetWeakSoilModulus() override { return Get<double>(WeakSoilModulus); }
    void SetWeakSoilModulus(double value) override { Set(WeakSoilModulus, value); }
};

class TSettingsSoil final : public TSettingsGroup, public ISettingsSoil
{
    TALUVO_INTERFACES_INHERITED(TSettingsSoil, TSettingsGroup, ISettingsSoil)
    enum : size_t
    {
        DensityType,
        WeightSatType,
        IsSetCoSRToMin,
        IsSurfaceCoefForSpSc,
        IsUseReactionCalcPrecision,
        ReactionCalcPrecision,
        DesignRBottomType,
        IsFixSzgammaForCF,
        LayerwiseSummationMethod
    };

public:
    // The notifier is copied rather than moved. The base class is built first, and a move would
    // leave it empty before FLayerParams receives it. DensityType is the only plain field.
    explicit TSettingsSoil(TRef<INotifier> notifier)
        : TSettingsGroup(notifier, SoilFields,
                         {Ord(TDensityType::dtWeight), Ord(TWeightSatType::wstAuto), false, false, false,
                          Ord(TSoilReactionCalcPrecision::srcpPressure), Ord(TDesignRBottomType::drbtAvgInLayer), true,
                          Ord(TLayerwiseSummationMethod::lsmSP_22_13330_2011)},
                         1u << DensityType),
          FLayerParams(MakeCounted<TSoilLayerParams>(notifier))
    {
    }
    TDensityType GetDensityType() override { return GetEnum<TDensityType>(DensityType); }
    void SetDensityType(TDensityType value) override { SetEnum(DensityType, value); }
    TWeightSatType GetWeightSatType() override { return GetEnum<TWeightSatType>(WeightSatType); }
    void SetWeightSatType(TWeightSatType value) override { SetEnum(WeightSatType, value); }
    TRef<ISoilLayerParams> GetLayerParams() override { return FLayerParams; }
    bool GetIsSetCoSRToMin() override { return Get<bool>(IsSetCoSRToMin); }
    void SetIsSetCoSRToMin(bool value) override { Set(IsSetCoSRToMin, value); }
    bool GetIsSurfaceCoefForSpSc() override { return Get<bool>(IsSurfaceCoefForSpSc); }
    void SetIsSurfaceCoefForSpSc(bool value) override { Set(IsSurfaceCoefForSpSc, value); }
    bool GetIsUseReactionCalcPrecision() override { return Get<bool>(IsUseReactionCalcPrecision); }
    void SetIsUseReactionCalcPrecision(bool value) override { Set(IsUseReactionCalcPrecision, value); }
    TSoilReactionCalcPrecision GetReactionCalcPrecision() override
    {
        return GetEnum<TSoilReactionCalcPrecision>(ReactionCalcPrecision);
    }
    void SetReactionCalcPrecision(TSoilReactionCalcPrecision value) override { SetEnum(ReactionCalcPrecision, value); }
    TDesignRBottomType GetDesignRBottomType() override { return GetEnum<TDesignRBottomType>(DesignRBottomType); }
    void SetDesignRBottomType(TDesignRBottomType value) override { SetEnum(DesignRBottomType, value); }
    bool GetIsFixSzgammaForCF() override { return Get<bool>(IsFixSzgammaForCF); }
    void SetIsFixSzgammaForCF(bool value) override { Set(IsFixSzgammaForCF, value); }
    TLayerwiseSummationMethod GetLayerwiseSummationMethod() override
    {
        return GetEnum<TLayerwiseSummationMethod>(LayerwiseSummationMethod);
    }
    void SetLayerwiseSummationMethod(TLayerwiseSummationMethod value) override
    {
        SetEnum(LayerwiseSummationMethod, value);
    }

private:
    // The layer parameters form a group of their own, sharing this group's notifier but with their
    // own identifiers and mutex.
    TRef<ISoilLayerParams> FLayerParams;
};

class TSettingsModel final : public TSettingsGroup, public ISettingsModel
{
    TALUVO_INTERFACES_INHERITED(TSettingsModel, TSettingsGroup, ISettingsModel)
    enum : size_t
    {
        JetCalcMethod,
        PileCalcMethod,
        IsCutJetFromModel,
        RegularJetModelType,
        IrregularJetModelType,
        PileCountType,
        PileType
    };

public:
    // Regular and irregular jet models both start as jmtConstantTriangle. No field is plain.
    explicit TSettingsModel(TRef<INotifier> notifier)
        : TSettingsGroup(std::move(notifier), ModelFields,
                         {Ord(TJetCalcMethod::jcmMGSU), Ord(TPileCalcMethod::pcmPile), false,
                          Ord(TJetModelType::jmtConstantTriangle), Ord(TJetModelType::jmtConstantTriangle),
                          Ord(TPileCountType::pctCluster), Ord(TPileType::ptFloating)},
                         0)
    {
    }
    TJetCalcMethod GetJetCalcMethod() override { return GetEnum<TJetCalcMethod>(JetCalcMethod); }
    void SetJetCalcMethod(TJetCalcMethod value) override { SetEnum(JetCalcMethod, value); }
    TPileCalcMethod GetPileCalcMethod() override { return GetEnum<TPileCalcMethod>(PileCalcMethod); }
    void SetPileCalcMethod(TPileCalcMethod value) override { SetEnum(PileCalcMethod, value); }
    bool GetIsCutJetFromModel() override { return Get<bool>(IsCutJetFromModel); }
    void SetIsCutJetFromModel(bool value) override { Set(IsCutJetFromModel, value); }
    TJetModelType GetRegularJetModelType() override { return GetEnum<TJetModelType>(RegularJetModelType); }
    void SetRegularJetModelType(TJetModelType value) override { SetEnum(RegularJetModelType, value); }
    TJetModelType GetIrregularJetModelType() override { return GetEnum<TJetModelType>(IrregularJetModelType); }
    void SetIrregularJetModelType(TJetModelType value) override { SetEnum(IrregularJetModelType, value); }
    TPileCountType GetPileCountType() override { return GetEnum<TPileCountType>(PileCountType); }
    void SetPileCountType(TPileCountType value) override { SetEnum(PileCountType, value); }
    TPileType GetPileType() override { return GetEnum<TPileType>(PileType); }
    void SetPileType(TPileType value) override { SetEnum(PileType, value); }
};

class TSettings final : public TInterfacedObject, public ISettings
{
    TALUVO_INTERFACES(TSettings, ISettings)
public:
    // Every group gets the same notifier. Each group object lives as long as this TSettings holds
    // its reference.
    explicit TSettings(const TRef<INotifier>& notifier)
        : FMesh(MakeCounted<TSettingsMesh>(notifier)), FPlate(MakeCounted<TSettingsPlate>(notifier)),
          FFields(MakeCounted<TSettingsFields>(notifier)), FDebug(MakeCounted<TSettingsDebug>(notifier)),
          FCalc(MakeCounted<TSettingsCalc>(notifier)), FSoil(MakeCounted<TSettingsSoil>(notifier)),
          FModel(MakeCounted<TSettingsModel>(notifier))
    {
    }
    TRef<ISettingsMesh> GetMesh() override { return FMesh; }
    TRef<ISettingsPlate> GetPlate() override { return FPlate; }
    TRef<ISettingsFields> GetFields() override { return FFields; }
    TRef<ISettingsDebug> GetDebug() override { return FDebug; }
    TRef<ISettingsCalc> GetCalc() override { return FCalc; }
    TRef<ISettingsSoil> GetSoil() override { return FSoil; }
    TRef<ISettingsModel> GetModel() override { return FModel; }

private:
    TRef<ISettingsMesh> FMesh;
    TRef<ISettingsPlate> FPlate;
    TRef<ISettingsFields> FFields;
    TRef<ISettingsDebug> FDebug;
    TRef<ISettingsCalc> FCalc;
    TRef<ISettingsSoil> FSoil;
    TRef<ISettingsModel> FModel;
};

} // namespace

// The defaults vector fixes the field count and each field's variant type. WriteField later
// refuses values of another type.
TSettingsGroup::TSettingsGroup(TRef<INotifier> notifier, int32_t firstFieldID, std::vector<TFieldValue> defaults,
                               uint32_t plainFields)
    : TNotifiableObject(std::move(notifier)), FFirstFieldID(firstFieldID), FPlainFields(plainFields),
      FValues(std::move(defaults))
{
}

// Returns a copy taken under the lock, so a reader never sees a half-written variant.
TFieldValue TSettingsGroup::Value(size_t index) const
{
    std::lock_guard lock(FMutex);
    return FValues[index];
}

// The undo history reads and writes back the recorded settings.
bool TSettingsGroup::ReadField(int32_t fieldID, TFieldValue& value)
{
    // Example: the identifier CalcFields + 7 maps to index 7, NormEps. An identifier from another
    // group falls outside [0, size) and gives false, so a caller can offer one identifier to each
    // group in turn.
    const int32_t index = fieldID - FFirstFieldID;
    if (index < 0 || index >= static_cast<int32_t>(FValues.size()))
        return false;
    value = Value(static_cast<size_t>(index));
    return true;
}

bool TSettingsGroup::WriteField(int32_t fieldID, const TFieldValue& value)
{
    const int32_t index = fieldID - FFirstFieldID;
    // A value of another variant type is also refused. For example, a bool written to NormEps, a
    // double, returns false and changes nothing.
    if (index < 0 || index >= static_cast<int32_t>(FValues.size()) ||
        value.index() != Value(static_cast<size_t>(index)).index())
        return false;
    Set(static_cast<size_t>(index), value);
    return true;
}

// The lock is held only to store: the notifier reads the value back while
// it reports the change.
void TSettingsGroup::Set(size_t index, TFieldValue value)
{
    // Equal values return here, so nothing is stored and no change is reported.
    if (SameFieldValue(Value(index), value))
        return;
    const auto store = [&] {
        std::lock_guard lock(FMutex);
        FValues[index] = value;
    };
    // A plain field is stored directly with no change report.
    if (IsPlain(index))
        return store();
    // The notifier gets the field identifier, the new value and the store step, and decides itself
    // when the store runs. FMutex is not held during this call.
    NotifiableDetail::ReportChange(FNotifier, SelfIntf(), FID, FFirstFieldID + static_cast<int32_t>(index), &value,
                                   store);
}

// Builds all seven groups on the given notifier and returns them behind ISettings.
TRef<ISettings> CreateProjectSettings(TRef<INotifier> notifier) { return MakeCounted<TSettings>(notifier); }
