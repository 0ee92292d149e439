// The geology of the model: the project's soils and the boreholes with
// their soil and ground-water layers. Values are SI (m, Pa, N/m³, kg/m³,
// rad); NaN is "not set". Every setter is a recorded, notified change.
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Classes/NotifiableLists.h"
#include "Common/Classes/NotifiableObjects.h"
#include "Common/Geometry/Geometry.h"

#include <QString>

#include <cstdint>

// A borehole mouth: X, Y and the level Z (FieldID 103).
struct IKVPoint3d : virtual IKVPoint
{
    TALUVO_IID("{5086F533-7060-47B6-87C8-CE3FD1095BF6}");
    virtual double GetZ() = 0;
    virtual void SetZ(double value) = 0;
};

// The hatch of a soil on sections and columns; any index is stored.
struct IShading : virtual IModelObject
{
    TALUVO_IID("{858920BE-FE13-4B6D-A736-4D5B4654CF31}");
    virtual int32_t GetIndex() = 0;
    virtual void SetIndex(int32_t value) = 0;
};

// A soil of the project; its name is its type name ("Глина").
struct ISoil : virtual IModelObject
{
    TALUVO_IID("{F01D5BE8-43EE-4926-89A1-4401D2B08E39}");
    // The engineering-geological element code.
    virtual QString GetIGE() = 0;
    virtual void SetIGE(const QString& value) = 0;
    // Deformation modulus (Pa) and Poisson's ratio.
    virtual double GetE() = 0;
    virtual void SetE(double value) = 0;
    virtual double GetNu() = 0;
    virtual void SetNu(double value) = 0;
    // Unit weight (N/m³) and density (kg/m³), natural and saturated: one
    // characteristic in two units, rho = gamma / g.
    virtual double GetGamma() = 0;
    virtual void SetGamma(double value) = 0;
    virtual double GetRho() = 0;
    virtual void SetRho(double value) = 0;
    virtual double GetGammaSat() = 0;
    virtual void SetGammaSat(double value) = 0;
    virtual double GetRhoSat() = 0;
    virtual void SetRhoSat(double value) = 0;
    // Void ratio e, porosity n, degree of saturation Sr, water content w,
    // liquidity index IL.
    virtual double GetVoidRatio() = 0;
    virtual void SetVoidRatio(double value) = 0;
    virtual double GetPorosity() = 0;
    virtual void SetPorosity(double value) = 0;
    virtual double GetSr() = 0;
    virtual void SetSr(double value) = 0;
    virtual double GetW() = 0;
    virtual void SetW(double value) = 0;
    virtual double GetIL() = 0;
    virtual void SetIL(double value) = 0;
    // Angle of internal friction (rad) and cohesion (Pa).
    virtual double GetPhi() = 0;
    virtual void SetPhi(double value) = 0;
    virtual double GetC() = 0;
    virtual void SetC(double value) = 0;
    virtual TRef<IShading> GetShading() = 0;
};

// Further parameters of a soil that some calculation methods use.
struct ISoilAdditionalParams : virtual IModelObject
{
    TALUVO_IID("{7FF148BA-DA32-4512-92BB-3E289FA37981}");
};

// The project's soils. CreateSoil makes a soil bound to the list's notifier
// without adding it; AddSoil makes and appends one.
struct IProjectSoilList : virtual IModelList<ISoil>
{
    TALUVO_IID("{AB3231E2-4862-4C98-BBD3-6689AA19975C}");
    virtual TRef<ISoil> CreateSoil() = 0;
    virtual TRef<ISoil> AddSoil() = 0;
};

// A soil layer of a borehole, from the bottom of the layer above (or the
// mouth) down to its own bottom. Thickness, relative level (below the mouth)
// and absolute level of the bottom are kept consistent with each other and
// with the mouth level: writing one recomputes the others.
struct ISoilLayer : virtual IModelObject
{
    TALUVO_IID("{C1CD779A-A48F-42E1-86D7-7F2412787A9F}");
    virtual TRef<ISoil> GetSoil() = 0;
    virtual void SetSoil(TRef<ISoil> value) = 0;
    virtual double GetThickness() = 0;
    virtual void SetThickness(double value) = 0;
    virtual double GetZRel() = 0;
    virtual void SetZRel(double value) = 0;
    virtual double GetZAbs() = 0;
    virtual void SetZAbs(double value) = 0;
};

struct ISoilLayerList : virtual IModelList<ISoilLayer>
{
    TALUVO_IID("{D0405C3E-2C52-4C3A-AF4B-F25EB617C1A4}");
    // Appends a layer (soil may be nil).
    virtual TRef<ISoilLayer> AddLayer(TRef<ISoil> soil, double thickness) = 0;
    // A layer bound to the list's notifier, not added.
    virtual TRef<ISoilLayer> CreateLayer() = 0;
    // The layer at a depth below the mouth (m); -1 above the mouth or below
    // the last layer.
    virtual int32_t FindLayerIndex(double depth) = 0;
};

// A ground-water layer: groundwater and aquitard levels, relative (below
// the mouth) and absolute, kept consistent; the head (m).
struct IWaterLayer : virtual IModelObject
{
    TALUVO_IID("{C1B663F9-3792-40A8-BB92-7CFB16BBAB9F}");
    virtual double GetGroundwaterLevelRel() = 0;
    virtual void SetGroundwaterLevelRel(double value) = 0;
    virtual double GetAquitardLevelRel() = 0;
    virtual void SetAquitardLevelRel(double value) = 0;
    virtual double GetGroundwaterLevelAbs() = 0;
    virtual void SetGroundwaterLevelAbs(double value) = 0;
    virtual double GetAquitardLevelAbs() = 0;
    virtual void SetAquitardLevelAbs(double value) = 0;
    virtual double GetHead() = 0;
    virtual void SetHead(double value) = 0;
};

struct IWaterLayerList : virtual IModelList<IWaterLayer>
{
    TALUVO_IID("{43ACDB55-9822-4D8B-A4EB-9C9D4D5E9D00}");
    // Appends a layer with unset levels.
    virtual TRef<IWaterLayer> AddNewLayer() = 0;
    // Appends a layer with the values of the five columns of the water
    // table: groundwater and aquitard levels relative, then absolute, then
    // the head. The relative levels win; an absolute one is used only when
    // its relative one is NaN.
    virtual TRef<IWaterLayer> AddLayer(double groundwaterLevelRel, double aquitardLevelRel, double groundwaterLevelAbs,
                                       double aquitardLevelAbs, double head) = 0;
    virtual TRef<IWaterLayer> CreateLayer() = 0;
};

struct IBorehole : virtual IGeometricObject
{
    TALUVO_IID("{3E5C3EB3-D89F-4C00-87A9-E31E35AA5437}");
    // The live mouth point; it also answers IKVPoint.
    virtual TRef<IKVPoint3d> GetPosition() = 0;
    // The borehole's name as shown in captions.
    virtual void SetCaption(const QString& text) = 0;
    virtual TRef<ISoilLayerList> GetSoilLayers() = 0;
    virtual TRef<IWaterLayerList> GetWaterLayers() = 0;
};

struct IBoreholeList : virtual IModelList<IBorehole>
{
    TALUVO_IID("{579DA63F-FDF1-438A-A6DF-8154E6D6414A}");
    // Makes a borehole at (X, Y), adds it with a new ID; nil when refused.
    virtual TRef<IBorehole> CreateBorehole(double x, double y) = 0;
};

struct IGeology : virtual IModelObject
{
    TALUVO_IID("{3313AC3D-AF3F-4A28-9A18-ED4A16DA3E58}");
    virtual TRef<IProjectSoilList> GetSoils() = 0;
    virtual TRef<IBoreholeList> GetBoreholes() = 0;
};
