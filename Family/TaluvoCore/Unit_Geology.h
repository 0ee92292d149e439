// The geology of the model: the project's soils, the boreholes with their
// mouth points, soil layers and ground-water layers.
//
// A layer stores what cannot be derived: its soil and thickness (soil
// layers), its relative levels and head (water layers). Relative levels are
// depths below the mouth (m, positive down); absolute levels are the mouth
// level minus them. A layer finds its borehole's mouth and the layers above
// it through its list (the layer's parent); a layer that is in no list has
// no levels (NaN).
//
// Main thread only; every write is one recorded, reported change.
#pragma once

#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Settings.h"
#include "Family/TaluvoCore/Unit_CoreObject.h"

#include "Common/Geometry/Classes.h"

// A borehole mouth: a point with a level (FieldID 103).
class TKVPoint3d final : public TKVPoint, public virtual IKVPoint3d, public virtual ICoreFields
{
    TALUVO_INTERFACES_INHERITED(TKVPoint3d, TKVPoint, IKVPoint3d, ICoreFields)
    TALUVO_CLASS(TKVPoint3d)
public:
    TKVPoint3d() = default;
    TKVPoint3d(TRef<INotifier> notifier, double x, double y, double z);

    double GetZ() override { return FZ; }
    // Writes through SetDoubleValue under the PointZ ID, the same ID that ReadField and WriteField
    // answer.
    void SetZ(double value) override { SetDoubleValue(FZ, value, FieldIDs::PointZ); }
    bool ReadField(int32_t fieldID, TFieldValue& value) override;
    bool WriteField(int32_t fieldID, const TFieldValue& value) override;

private:
    // A mouth made by the default constructor sits at level 0.
    double FZ = 0;
};

// Holds one integer, the shading index, in field 0; it starts at 1.
class TShading final : public TCoreObject<TModelObject>, public virtual IShading
{
    TALUVO_INTERFACES_INHERITED(TShading, TCoreObject<TModelObject>, IShading)
    TALUVO_CLASS(TShading)
public:
    explicit TShading(TRef<INotifier> notifier = nullptr);
    int32_t GetIndex() override { return GetInteger(0); }
    void SetIndex(int32_t value) override { Set(0, value); }
};

// Derived values (porosity, degree of saturation and, under wstAuto, the
// saturated weight) follow the void ratio, water content and unit weight
// whenever those three are set.
class TSoil final : public TCoreObject<TModelObject>, public virtual ISoil
{
    TALUVO_INTERFACES_INHERITED(TSoil, TCoreObject<TModelObject>, ISoil)
    TALUVO_CLASS(TSoil)
public:
    explicit TSoil(TRef<INotifier> notifier = nullptr, TRef<ISettingsSoil> settings = nullptr);

    QString GetIGE() override { return GetText(IGE); }
    void SetIGE(const QString& value) override { Set(IGE, value); }
    double GetE() override { return GetDouble(E); }
    void SetE(double value) override { Set(E, value); }
    double GetNu() override { return GetDouble(Nu); }
    void SetNu(double value) override { Set(Nu, value); }
    double GetGamma() override { return GetDouble(Gamma); }
    void SetGamma(double value) override { Set(Gamma, value); }
    // Rho and RhoSat are worked out from Gamma and GammaSat over G and are not stored themselves.
    double GetRho() override;
    void SetRho(double value) override;
    double GetGammaSat() override { return GetDouble(GammaSat); }
    void SetGammaSat(double value) override { Set(GammaSat, value); }
    // Under auto saturation a value set here lasts only until an input changes again with values
    // that allow the recomputation.
    double GetRhoSat() override;
    void SetRhoSat(double value) override;
    double GetVoidRatio() override { return GetDouble(VoidRatio); }
    void SetVoidRatio(double value) override { Set(VoidRatio, value); }
    double GetPorosity() override { return GetDouble(Porosity); }
    // Porosity and Sr can be set directly, but the next change of an input rewrites them whenever
    // the inputs allow it.
    void SetPorosity(double value) override { Set(Porosity, value); }
    double GetSr() override { return GetDouble(Sr); }
    void SetSr(double value) override { Set(Sr, value); }
    double GetW() override { return GetDouble(W); }
    void SetW(double value) override { Set(W, value); }
    double GetIL() override { return GetDouble(IL); }
    void SetIL(double value) override { Set(IL, value); }
    double GetPhi() override { return GetDouble(Phi); }
    void SetPhi(double value) override { Set(Phi, value); }
    double GetC() override { return GetDouble(C); }
    void SetC(double value) override { Set(C, value); }
    TRef<IShading> GetShading() override { return FShading; }
    QString GetTypeName() override { return QStringLiteral("Грунт"); }

    void SetNotifier(TRef<INotifier> value) override;

    // The acceleration of gravity and the unit weight of water.
    static constexpr double G = 9.81;
    static constexpr double GammaW = 9.81e3;

private:
    // The order must match the default list in the constructor: the text first, then the eleven
    // numbers.
    enum : size_t
    {
        IGE,
        E,
        Nu,
        Gamma,
        GammaSat,
        VoidRatio,
        Porosity,
        Sr,
        W,
        IL,
        Phi,
        C
    };
    // Called after a field changes; only Gamma, VoidRatio and W start the derived values.
    void AfterFieldChange(size_t index) override;
    bool IsAutoSaturation() const;

    // May be null; a soil without settings counts as auto saturation.
    TRef<ISettingsSoil> FSettings;
    TRef<IShading> FShading;
};

class TProjectSoilList final : public TModelList<ISoil>, public virtual IProjectSoilList
{
    using Base = TModelList<ISoil>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;
    TALUVO_INTERFACES_INHERITED(TProjectSoilList, Base, IProjectSoilList)
    TALUVO_CLASS(TProjectSoilList)
public:
    explicit TProjectSoilList(TRef<INotifier> notifier = nullptr, TRef<ISettingsSoil> settings = nullptr);
    // CreateSoil makes a soil outside the list; AddSoil makes one and appends it.
    TRef<ISoil> CreateSoil() override;
    TRef<ISoil> AddSoil() override;
    QString GetTypeName() override { return QStringLiteral("Грунты"); }

private:
    TRef<ISettingsSoil> FSettings;
};

// What a layer asks of the list it is in.
struct ILayerColumn : virtual IInterface
{
    TALUVO_IID("{8E2D4A61-3B7C-4F05-A9D8-5C1E7F20B364}");
    // The borehole's mouth level (NaN without one).
    virtual double GetMouthZ() = 0;
    // The depth of the top of a soil layer of the list (NaN when not in it).
    virtual double GetLayerTop(IInterface* layer) = 0;
};

// Only its soil and thickness are stored; its relative level is the depth of its bottom and its
// absolute level the mouth level minus that depth.
class TSoilLayer final : public TCoreObject<TModelObject>, public virtual ISoilLayer
{
    TALUVO_INTERFACES_INHERITED(TSoilLayer, TCoreObject<TModelObject>, ISoilLayer)
    TALUVO_CLASS(TSoilLayer)
public:
    explicit TSoilLayer(TRef<INotifier> notifier = nullptr, TRef<ISoil> soil = nullptr, double thickness = 0);
    TRef<ISoil> GetSoil() override;
    void SetSoil(TRef<ISoil> value) override;
    double GetThickness() override { return GetDouble(Thickness); }
    void SetThickness(double value) override { Set(Thickness, value); }
    double GetZRel() override;
    void SetZRel(double value) override;
    double GetZAbs() override;
    void SetZAbs(double value) override;
    QString GetTypeName() override { return QStringLiteral("Слой"); }

private:
    enum : size_t
    {
        // Held as an IInterface reference; GetSoil queries it back as ISoil.
        Soil,
        Thickness
    };
    // The list the layer is in, or null.
    TRef<ILayerColumn> Column();
};

// The list is also the column of its layers: it adds up their thicknesses to give each top and
// reads the mouth level from the point it was given.
class TSoilLayerList final : public TModelList<ISoilLayer>, public virtual ISoilLayerList, public virtual ILayerColumn
{
    using Base = TModelList<ISoilLayer>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;
    TALUVO_INTERFACES_INHERITED(TSoilLayerList, Base, ISoilLayerList, ILayerColumn)
    TALUVO_CLASS(TSoilLayerList)
public:
    explicit TSoilLayerList(TRef<INotifier> notifier = nullptr, TRef<IKVPoint3d> mouth = nullptr);
    TRef<ISoilLayer> AddLayer(TRef<ISoil> soil, double thickness) override;
    TRef<ISoilLayer> CreateLayer() override;
    int32_t FindLayerIndex(double depth) override;
    double GetMouthZ() override;
    double GetLayerTop(IInterface* layer) override;

private:
    // In a borehole this is the same point as its position; null gives a NaN mouth level.
    TRef<IKVPoint3d> FMouth;
};

// Relative levels are depths under the mouth; absolute ones are worked out through the parent list
// on each call.
class TWaterLayer final : public TCoreObject<TModelObject>, public virtual IWaterLayer
{
    TALUVO_INTERFACES_INHERITED(TWaterLayer, TCoreObject<TModelObject>, IWaterLayer)
    TALUVO_CLASS(TWaterLayer)
public:
    // Every value starts as NaN.
    explicit TWaterLayer(TRef<INotifier> notifier = nullptr);
    TWaterLayer(TRef<INotifier> notifier, double groundwaterLevelRel, double aquitardLevelRel, double head);
    double GetGroundwaterLevelRel() override { return GetDouble(GroundwaterRel); }
    void SetGroundwaterLevelRel(double value) override { Set(GroundwaterRel, value); }
    double GetAquitardLevelRel() override { return GetDouble(AquitardRel); }
    void SetAquitardLevelRel(double value) override { Set(AquitardRel, value); }
    double GetGroundwaterLevelAbs() override;
    void SetGroundwaterLevelAbs(double value) override;
    double GetAquitardLevelAbs() override;
    void SetAquitardLevelAbs(double value) override;
    double GetHead() override { return GetDouble(Head); }
    void SetHead(double value) override { Set(Head, value); }
    QString GetTypeName() override { return QStringLiteral("Грунтовые воды"); }

private:
    enum : size_t
    {
        GroundwaterRel,
        AquitardRel,
        Head
    };
    double MouthZ();
};

// Serves its water layers as their column: only the mouth level is real, tops are always NaN.
class TWaterLayerList final : public TModelList<IWaterLayer>,
                              public virtual IWaterLayerList,
                              public virtual ILayerColumn
{
    using Base = TModelList<IWaterLayer>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;
    TALUVO_INTERFACES_INHERITED(TWaterLayerList, Base, IWaterLayerList, ILayerColumn)
    TALUVO_CLASS(TWaterLayerList)
public:
    explicit TWaterLayerList(TRef<INotifier> notifier = nullptr, TRef<IKVPoint3d> mouth = nullptr);
    // AddNewLayer appends a layer with all values unset; AddLayer fills it from relative or
    // absolute levels.
    TRef<IWaterLayer> AddNewLayer() override;
    TRef<IWaterLayer> AddLayer(double groundwaterLevelRel, double aquitardLevelRel, double groundwaterLevelAbs,
                               double aquitardLevelAbs, double head) override;
    TRef<IWaterLayer> CreateLayer() override;
    double GetMouthZ() override;
    double GetLayerTop(IInterface*) override;

private:
    TRef<IKVPoint3d> FMouth;
};

// A borehole is its mouth point plus its two layer lists, which read the mouth level from that
// same point; selection and distance are the point's.
class TBorehole : public TCoreObject<TGeometricObject>, public virtual IBorehole
{
    TALUVO_INTERFACES_INHERITED(TBorehole, TCoreObject<TGeometricObject>, IBorehole)
    TALUVO_CLASS(TBorehole)
public:
    explicit TBorehole(TRef<INotifier> notifier = nullptr, double x = 0, double y = 0, double z = 0);
    TRef<IKVPoint3d> GetPosition() override { return FPosition; }
    // The caption is kept as the object's name.
    void SetCaption(const QString& text) override { SetName(text); }
    TRef<ISoilLayerList> GetSoilLayers() override { return FSoilLayers; }
    TRef<IWaterLayerList> GetWaterLayers() override { return FWaterLayers; }
    QString GetTypeName() override { return QStringLiteral("Скважина"); }
    bool IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially) override;
    double DistanceTo(double x, double y) override;
    void SetNotifier(TRef<INotifier> value) override;

private:
    TRef<IKVPoint3d> FPosition;
    TRef<ISoilLayerList> FSoilLayers;
    TRef<IWaterLayerList> FWaterLayers;
};

class TBoreholeList final : public TModelList<IBorehole>, public virtual IBoreholeList
{
    using Base = TModelList<IBorehole>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;
    TALUVO_INTERFACES_INHERITED(TBoreholeList, Base, IBoreholeList)
    TALUVO_CLASS(TBoreholeList)
public:
    using Base::Base;
    // Boreholes made here start with the mouth at level 0.
    TRef<IBorehole> CreateBorehole(double x, double y) override;
    QString GetTypeName() override { return QStringLiteral("Скважины"); }
};

// Owns the project soils and the boreholes and hands its notifier to both.
class TGeology final : public TModelObject, public virtual IGeology
{
    TALUVO_INTERFACES_INHERITED(TGeology, TModelObject, IGeology)
    TALUVO_CLASS(TGeology)
public:
    explicit TGeology(TRef<INotifier> notifier = nullptr, TRef<ISettingsSoil> settings = nullptr);
    TRef<IProjectSoilList> GetSoils() override { return FSoils; }
    TRef<IBoreholeList> GetBoreholes() override { return FBoreholes; }
    QString GetTypeName() override { return QStringLiteral("Геология"); }
    void SetNotifier(TRef<INotifier> value) override;

private:
    TRef<IProjectSoilList> FSoils;
    TRef<IBoreholeList> FBoreholes;
};
