// The loads of the model: point, linear and area loads and the uniform
// pressures on plates. Values in N, N·m, N/m and Pa.
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Classes/NotifiableLists.h"
#include "Common/Classes/NotifiableObjects.h"
#include "Common/Geometry/Geometry.h"

#include <cstdint>

struct IPlate;

struct IPointLoad : virtual IGeometricObject
{
    TALUVO_IID("{92AACFD4-678C-4720-8D7D-D6B3A4F6BF92}");
    virtual TRef<IKVPoint> GetPosition() = 0;
    virtual double GetFz() = 0;
    virtual void SetFz(double value) = 0;
    virtual double GetMx() = 0;
    virtual void SetMx(double value) = 0;
    virtual double GetMy() = 0;
    virtual void SetMy(double value) = 0;
};

struct IPointLoadList : virtual IModelList<IPointLoad>
{
    TALUVO_IID("{D1AE983C-042D-434F-94C5-13D04AADD23D}");
    // Adds a load at (X, Y) with the force and the moments; nil when refused.
    virtual TRef<IPointLoad> CreatePointLoad(double x, double y, double fz, double mx, double my) = 0;
};

// One end of a linear load: its point and intensity (N/m).
struct ILinearLoadEnd : virtual IModelObject
{
    TALUVO_IID("{1E73FC49-0AF6-40D6-8FB5-E3EEFDCF2739}");
    virtual TRef<IKVPoint> GetPoint() = 0;
    virtual double GetValue() = 0;
    virtual void SetValue(double value) = 0;
};

struct ILinearLoad : virtual IGeometricObject
{
    TALUVO_IID("{6C4DD392-7658-4B63-8027-4D0E13534B63}");
    virtual TRef<ILinearLoadEnd> GetStartPoint() = 0;
    virtual TRef<ILinearLoadEnd> GetEndPoint() = 0;
};

struct ILinearLoadList : virtual IModelList<ILinearLoad>
{
    TALUVO_IID("{DE402FFE-42E8-4B68-99C6-96455BF76A82}");
    // Adds a load from (X1, Y1) to (X2, Y2) with the intensity at each end;
    // the two further values of each end are not used by this core.
    virtual TRef<ILinearLoad> CreateLinearLoad(double x1, double y1, double value1, double reserved1a,
                                               double reserved1b, double x2, double y2, double value2,
                                               double reserved2a, double reserved2b) = 0;
};

struct IAreaLoad : virtual IGeometricObject
{
    TALUVO_IID("{7BC44933-3282-46AF-9D7C-73E304FC344D}");
    virtual TRef<IKVPolygon> GetPolygon() = 0;
    virtual double GetValue() = 0;
    virtual void SetValue(double value) = 0;
};

struct IAreaLoadList : virtual IModelList<IAreaLoad>
{
    TALUVO_IID("{6483D86B-2143-4364-8619-CC2C80362C3B}");
    // Adds a load over a copy of the polygon bound to the list's notifier,
    // with the value (NaN: not set yet); the last value is not used by this
    // core. nil when refused (fewer than three points).
    virtual TRef<IAreaLoad> CreateAreaLoad(IKVPolygon* polygon, double value, double reserved) = 0;
};

// A uniform pressure on one plate (Pa).
struct IPlatePressure : virtual IModelObject
{
    TALUVO_IID("{32A5065D-59E3-4283-8943-8DB1D5D0C719}");
    virtual TRef<IPlate> GetPlate() = 0;
    virtual double GetValue() = 0;
    virtual void SetValue(double value) = 0;
};

struct IPlatePressureList : virtual IModelList<IPlatePressure>
{
    TALUVO_IID("{40299575-D725-4ABF-AB40-F5117AA4851E}");
    virtual TRef<IPlatePressure> FindByPlate(IPlate* plate) = 0;
    virtual TRef<IPlatePressure> AddPressure(TRef<IPlate> plate, double value) = 0;
};

struct ILoadCollection : virtual IModelObject
{
    TALUVO_IID("{336CA934-CE24-4C2D-95C2-DEC8BDEBA1E8}");
    virtual TRef<IPointLoadList> GetPointLoads() = 0;
    virtual TRef<ILinearLoadList> GetLinearLoads() = 0;
    virtual TRef<IAreaLoadList> GetAreaLoads() = 0;
    virtual TRef<IPlatePressureList> GetPlatePressures() = 0;
};
