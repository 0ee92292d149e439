#include "Family/ProjectFile/Unit_ProjectSchema.h"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace ProjectFile {

namespace {

constexpr int32_t IntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t IntMax = std::numeric_limits<int32_t>::max();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

int32_t ToInteger(double value) { return static_cast<int32_t>(value); }

// Properties read with Get<Name> and written with Set<Name> on the object.
#define TALUVO_DOUBLE(I, Name)                                                                                         \
    TProperty<I>                                                                                                       \
    {                                                                                                                  \
#Name, TValueKind::vkDouble,                                                                                   \
            [](I & o) -> double { return o.Get##Name(); }, [](I & o, double v) { o.Set##Name(v); }                     \
    }
#define TALUVO_INTEGER(I, Name, Min, Max)                                                                              \
    TProperty<I>                                                                                                       \
    {                                                                                                                  \
#Name, TValueKind::vkInteger,                                                                                  \
            [](I & o) -> double { return o.Get##Name(); }, [](I & o, double v) { o.Set##Name(ToInteger(v)); }, Min,    \
                                                                                                            Max        \
    }
#define TALUVO_BOOLEAN(I, Name)                                                                                        \
    TProperty<I>                                                                                                       \
    {                                                                                                                  \
#Name, TValueKind::vkBoolean,                                                                                  \
            [](I & o) -> double { return o.Get##Name() ? 1 : 0; }, [](I & o, double v) { o.Set##Name(v != 0); }        \
    }

// Settings of a group reached through the accessor Group(settings).
#define TALUVO_SETTING_DOUBLE(Group, Name)                                                                             \
    TSetting                                                                                                           \
    {                                                                                                                  \
#Group, TProperty < ISettings>                                                                                 \
        {                                                                                                              \
#Name, TValueKind::vkDouble,                                                                               \
                [](ISettings & s) -> double { return Group(s)->Get##Name(); },                                         \
                                                                            [](ISettings & s,                          \
                                                                               double v) { Group(s)->Set##Name(v); }   \
        }                                                                                                              \
    }
#define TALUVO_SETTING_INTEGER(Group, Name, Min, Max)                                                                  \
    TSetting                                                                                                           \
    {                                                                                                                  \
#Group, TProperty < ISettings>                                                                                 \
        {                                                                                                              \
#Name, TValueKind::vkInteger,                                                                              \
                [](ISettings &                                                                                         \
                   s) -> double { return Group(s)->Get##Name(); },                                                     \
                                                                [](ISettings & s,                                      \
                                                                   double v) { Group(s)->Set##Name(ToInteger(v)); },   \
                                                                                                                  Min, \
                                                                                                                  Max  \
        }                                                                                                              \
    }
#define TALUVO_SETTING_BOOLEAN(Group, Name)                                                                            \
    TSetting                                                                                                           \
    {                                                                                                                  \
#Group, TProperty < ISettings>                                                                                 \
        {                                                                                                              \
#Name, TValueKind::vkBoolean,                                                                              \
                [](ISettings &                                                                                         \
                   s) -> double { return Group(s)->Get##Name() ? 1 : 0; },                                             \
                                                                        [](ISettings & s,                              \
                                                                           double v) { Group(s)->Set##Name(v != 0); }  \
        }                                                                                                              \
    }
// An enumeration stored by its ordinal, Count members.
#define TALUVO_SETTING_ENUM(Group, Name, Type, Count)                                                                  \
    TSetting                                                                                                           \
    {                                                                                                                  \
#Group, TProperty < ISettings>                                                                                 \
        {                                                                                                              \
#Name, TValueKind::vkInteger,                                                                              \
                [](ISettings& s) -> double { return static_cast<int32_t>(Group(s)->Get##Name()); },                   \
                [](ISettings& s, double v) { Group(s)->Set##Name(static_cast<Type>(ToInteger(v))); }, 0, Count - 1           \
        }                                                                                                              \
    }

TRef<ISettingsMesh> Mesh(ISettings& s) { return s.GetMesh(); }
TRef<ISettingsPlate> Plate(ISettings& s) { return s.GetPlate(); }
TRef<ISettingsFields> Fields(ISettings& s) { return s.GetFields(); }
TRef<IField2DSettings> Field2D(ISettings& s) { return s.GetFields()->GetField2DSettings(); }
TRef<ISettingsDebug> Debug(ISettings& s) { return s.GetDebug(); }
TRef<ISettingsCalc> Calc(ISettings& s) { return s.GetCalc(); }
TRef<ISettingsSoil> Soil(ISettings& s) { return s.GetSoil(); }
TRef<ISoilLayerParams> LayerParams(ISettings& s) { return s.GetSoil()->GetLayerParams(); }
TRef<ISettingsModel> Model(ISettings& s) { return s.GetModel(); }

// The parameters of the summation after SP 22 are an optional face of the
// layer parameters: without it they read NaN and are not written.
TRef<ISoilLayerParamsSP22> SP22(ISettings& s) { return QueryRef<ISoilLayerParamsSP22>(LayerParams(s)); }

#define TALUVO_SETTING_SP22(Name)                                                                                      \
    TSetting                                                                                                           \
    {                                                                                                                  \
        "LayerParams", TProperty<ISettings>                                                                            \
        {                                                                                                              \
#Name, TValueKind::vkDouble,                                                                               \
                [](ISettings& s) -> double {                                                                           \
                    TRef<ISoilLayerParamsSP22> p = SP22(s);                                                            \
                    return p ? p->Get##Name() : NaN;                                                                   \
                },                                                                                                     \
                [](ISettings& s, double v) {                                                                           \
                    if (TRef<ISoilLayerParamsSP22> p = SP22(s))                                                        \
                        p->Set##Name(v);                                                                               \
                }           \
        }                                                                                                              \
    }

// Gamma, VoidRatio and W make the core derive Porosity, Sr and GammaSat:
// those come after them.
const std::array Soil_ = {
    TALUVO_DOUBLE(ISoil, E),
    TALUVO_DOUBLE(ISoil, Nu),
    TALUVO_DOUBLE(ISoil, Gamma),
    TALUVO_DOUBLE(ISoil, VoidRatio),
    TALUVO_DOUBLE(ISoil, W),
    TALUVO_DOUBLE(ISoil, IL),
    TALUVO_DOUBLE(ISoil, Phi),
    TALUVO_DOUBLE(ISoil, C),
    TALUVO_DOUBLE(ISoil, Porosity),
    TALUVO_DOUBLE(ISoil, Sr),
    TALUVO_DOUBLE(ISoil, GammaSat),
    TProperty<ISoil>{"Shading", TValueKind::vkInteger, [](ISoil& o) -> double { return o.GetShading()->GetIndex(); },
                     [](ISoil& o, double v) { o.GetShading()->SetIndex(ToInteger(v)); }, IntMin, IntMax},
};

const std::array WaterLayer_ = {
    TALUVO_DOUBLE(IWaterLayer, GroundwaterLevelRel),
    TALUVO_DOUBLE(IWaterLayer, AquitardLevelRel),
    TALUVO_DOUBLE(IWaterLayer, Head),
};

const std::array Plate_ = {
    TALUVO_DOUBLE(IPlate, Depth),
    TALUVO_DOUBLE(IPlate, E),
    TALUVO_DOUBLE(IPlate, Nu),
    TALUVO_DOUBLE(IPlate, H),
};

const std::array PointLoad_ = {
    TALUVO_DOUBLE(IPointLoad, Fz),
    TALUVO_DOUBLE(IPointLoad, Mx),
    TALUVO_DOUBLE(IPointLoad, My),
};

const std::array JetField_ = {
    TALUVO_DOUBLE(IJetField, Depth),
    TALUVO_DOUBLE(IJetField, Length),
    TALUVO_INTEGER(IJetField, SectionShape, SectionShapeRound, SectionShapeSquare),
};

const std::array RegularField_ = {
    TALUVO_INTEGER(IJetFieldRegular, Scheme, JetSchemeSquare, JetSchemeRectangle),
    TALUVO_DOUBLE(IJetFieldRegular, Step),
    TALUVO_DOUBLE(IJetFieldRegular, Step2),
    TALUVO_DOUBLE(IJetFieldRegular, Angle),
};

const std::array JetSoil_ = {
    TALUVO_DOUBLE(IJetSoil, E),
    TALUVO_DOUBLE(IJetSoil, D),
    TALUVO_DOUBLE(IJetSoil, Side),
};

const std::array OneField_ = {
    TALUVO_INTEGER(IOneField2DSettings, AddDigitCount, -100, 100),
    TALUVO_BOOLEAN(IOneField2DSettings, IsUseMinimum),
    TALUVO_BOOLEAN(IOneField2DSettings, IsUseMaximum),
    TALUVO_DOUBLE(IOneField2DSettings, Minimum),
    TALUVO_DOUBLE(IOneField2DSettings, Maximum),
};

// The selection of results shown (current plate, area, element... and the
// stored iteration) is not kept: results are not stored either.
const std::array Settings_ = {
    TALUVO_SETTING_ENUM(Mesh, Method, TMeshMethod, 3),
    TALUVO_SETTING_DOUBLE(Mesh, SideSize),
    TALUVO_SETTING_INTEGER(Mesh, ApproxCount, 0, IntMax),
    TALUVO_SETTING_BOOLEAN(Mesh, IsLinearLoadsChangeMesh),
    TALUVO_SETTING_BOOLEAN(Mesh, IsVisible),
    TALUVO_SETTING_BOOLEAN(Mesh, IsNewNodesForPiles),
    TALUVO_SETTING_ENUM(Plate, PlateType, TPlateType, 3),
    TALUVO_SETTING_BOOLEAN(Plate, IsOneForAll),
    TALUVO_SETTING_BOOLEAN(Plate, IsSoilEnabled),
    TALUVO_SETTING_BOOLEAN(Plate, IsBCEnabled),
    TALUVO_SETTING_DOUBLE(Fields, ViewZ),
    TALUVO_SETTING_BOOLEAN(Fields, IsViewZAuto),
    TALUVO_SETTING_BOOLEAN(Fields, IsFlatFields),
    TALUVO_SETTING_BOOLEAN(Fields, IsShowBoreholeMesh),
    TALUVO_SETTING_BOOLEAN(Fields, IsShowJetMesh),
    TALUVO_SETTING_ENUM(Field2D, CalculationType, TF2DCalculationType, 3),
    TALUVO_SETTING_INTEGER(Field2D, RangeCount, 0, 1000),
    TALUVO_SETTING_BOOLEAN(Field2D, IsEqualSteps),
    TALUVO_SETTING_BOOLEAN(Debug, IsSaveIterations),
    TALUVO_SETTING_INTEGER(Debug, AlphaBlend, 0, 255),
    TALUVO_SETTING_BOOLEAN(Debug, IsDecreasePolygonCount),
    TALUVO_SETTING_BOOLEAN(Debug, IsNewCalcStop),
    TALUVO_SETTING_BOOLEAN(Debug, IsSkipSchemeCheck),
    TALUVO_SETTING_BOOLEAN(Debug, IsShowPileNums),
    TALUVO_SETTING_ENUM(Calc, Method, TCalcMethod, 5),
    TALUVO_SETTING_ENUM(Calc, CoeffReductionMethod, TCoeffReductionMethod, 2),
    TALUVO_SETTING_BOOLEAN(Calc, IsUseResultingForce),
    TALUVO_SETTING_BOOLEAN(Calc, IsGrowingProgress),
    TALUVO_SETTING_ENUM(Calc, NormType, TCalcNormType, 9),
    TALUVO_SETTING_ENUM(Calc, LSLower, TCalcLSLower, 2),
    TALUVO_SETTING_ENUM(Calc, LSUpper, TCalcLSUpper, 5),
    TALUVO_SETTING_DOUBLE(Calc, NormEps),
    TALUVO_SETTING_DOUBLE(Calc, NormEpsForAM),
    TALUVO_SETTING_BOOLEAN(Calc, IsDivideCalcLayersBySoil),
    TALUVO_SETTING_DOUBLE(Calc, CrossPolygonsEps),
    TALUVO_SETTING_BOOLEAN(Calc, IsRoundValues),
    TALUVO_SETTING_INTEGER(Calc, RoundValuesDigits, -100, 100),
    TALUVO_SETTING_ENUM(Calc, PileStiffnessMethod, TPileStiffnessMethod, 5),
    TALUVO_SETTING_BOOLEAN(Calc, IsOneHcForPlate),
    TALUVO_SETTING_BOOLEAN(Calc, IsForbiddenSgSpGap),
    TALUVO_SETTING_ENUM(Soil, DensityType, TDensityType, 2),
    TALUVO_SETTING_ENUM(Soil, WeightSatType, TWeightSatType, 2),
    TALUVO_SETTING_BOOLEAN(Soil, IsSetCoSRToMin),
    TALUVO_SETTING_BOOLEAN(Soil, IsSurfaceCoefForSpSc),
    TALUVO_SETTING_BOOLEAN(Soil, IsUseReactionCalcPrecision),
    TALUVO_SETTING_ENUM(Soil, ReactionCalcPrecision, TSoilReactionCalcPrecision, 4),
    TALUVO_SETTING_ENUM(Soil, DesignRBottomType, TDesignRBottomType, 3),
    TALUVO_SETTING_BOOLEAN(Soil, IsFixSzgammaForCF),
    TALUVO_SETTING_ENUM(Soil, LayerwiseSummationMethod, TLayerwiseSummationMethod, 2),
    TALUVO_SETTING_DOUBLE(LayerParams, Dh),
    TALUVO_SETTING_DOUBLE(LayerParams, ECoef),
    TALUVO_SETTING_DOUBLE(LayerParams, KCoef),
    TALUVO_SETTING_SP22(Hmin),
    TALUVO_SETTING_SP22(EeiToEi),
    TALUVO_SETTING_SP22(K),
    TALUVO_SETTING_SP22(SoftSoilK),
    TALUVO_SETTING_SP22(UpperModulus),
    TALUVO_SETTING_SP22(WeakSoilModulus),
    TALUVO_SETTING_ENUM(Model, JetCalcMethod, TJetCalcMethod, 4),
    TALUVO_SETTING_ENUM(Model, PileCalcMethod, TPileCalcMethod, 4),
    TALUVO_SETTING_BOOLEAN(Model, IsCutJetFromModel),
    TALUVO_SETTING_ENUM(Model, RegularJetModelType, TJetModelType, 2),
    TALUVO_SETTING_ENUM(Model, IrregularJetModelType, TJetModelType, 2),
    TALUVO_SETTING_ENUM(Model, PileCountType, TPileCountType, 2),
    TALUVO_SETTING_ENUM(Model, PileType, TPileType, 3),
};

// A component by its index (0 UZ, 1 FiX, 2 FiY).
#define TALUVO_BC_COMPONENT(Name, Index)                                                                               \
    TProperty<IBoundaryCondition>                                                                                      \
    {                                                                                                                  \
#Name, TValueKind::vkDouble,                                                                                   \
            [](IBoundaryCondition & o) -> double { return o.GetValue(Index); }, [](IBoundaryCondition & o,             \
                                                                                   double v) { o.SetValue(Index, v); } \
    }

const std::array BoundaryCondition_ = {
    TALUVO_BC_COMPONENT(UZ, 0),
    TALUVO_BC_COMPONENT(FiX, 1),
    TALUVO_BC_COMPONENT(FiY, 2),
};

} // namespace

TPropertyTable<ISoil> SoilProperties() { return Soil_; }
int32_t SoilPhiIndex()
{
    for (size_t i = 0; i < Soil_.size(); ++i)
        if (std::string_view(Soil_[i].Name) == "Phi")
            return static_cast<int32_t>(i);
    return -1;
}
TPropertyTable<IWaterLayer> WaterLayerProperties() { return WaterLayer_; }
TPropertyTable<IPlate> PlateProperties() { return Plate_; }
TPropertyTable<IPointLoad> PointLoadProperties() { return PointLoad_; }
TPropertyTable<IBoundaryCondition> BoundaryConditionProperties() { return BoundaryCondition_; }
TPropertyTable<IJetField> JetFieldProperties() { return JetField_; }
TPropertyTable<IJetFieldRegular> RegularFieldProperties() { return RegularField_; }
TPropertyTable<IJetSoil> JetSoilProperties() { return JetSoil_; }
TPropertyTable<IOneField2DSettings> OneFieldProperties() { return OneField_; }
std::span<const TSetting> SettingsTable() { return Settings_; }

} // namespace ProjectFile
