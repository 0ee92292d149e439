// The foundation plates of the model. A plate is a set of polygons (its
// contours) whose vertices are shared point objects (the unique points).
#pragma once

#include "Common/Base/Interfaces.h"
#include "Common/Classes/NotifiableLists.h"
#include "Common/Classes/NotifiableObjects.h"
#include "Common/Geometry/Geometry.h"

#include <cstdint>

struct IPlate : virtual IGeometricObject
{
    TALUVO_IID("{1708B0DB-1DC4-4B39-AC9D-201593A6AAEE}");
    // Level of the base (m, absolute).
    virtual double GetDepth() = 0;
    virtual void SetDepth(double value) = 0;
    // Modulus (Pa), Poisson's ratio and thickness (m) of the plate.
    virtual double GetE() = 0;
    virtual void SetE(double value) = 0;
    virtual double GetNu() = 0;
    virtual void SetNu(double value) = 0;
    virtual double GetH() = 0;
    virtual void SetH(double value) = 0;
    virtual double GetArea() = 0;
    // The outer contour's live point list.
    virtual TRef<IKVPointList> GetContour() = 0;
    // The plate's polygons; GetPolygons is the same list.
    virtual TRef<IKVPolygonList> GetContours() = 0;
    virtual TRef<IKVPolygonList> GetPolygons() = 0;
    // Every vertex once; the contours' points are these objects.
    virtual TRef<IKVPointList> GetUniquePoints() = 0;
    // An independent copy (no notifier, ID -1) keeping the sharing of the
    // points between contours and unique points.
    virtual TRef<IPlate> CreateCopy() = 0;
    // A new point at the nearest point of the contour, nil when none.
    virtual TRef<IKVPoint> GetNearestPointOnBound(double x, double y) = 0;
    // Inserts a vertex there and returns it, nil when none.
    virtual TRef<IKVPoint> AddNearestPointOnBound(double x, double y) = 0;
    // Removes a vertex of the contour; False when it is not one or the
    // contour would keep fewer than three points.
    virtual bool DeleteVertex(IKVPoint* point) = 0;
    // (X, Y) lies inside the plate or on its boundary.
    virtual bool IsPointInside(double x, double y) = 0;
};

struct IPlateList : virtual IModelList<IPlate>
{
    TALUVO_IID("{102AD581-5F93-4452-B8E0-3D18261B18EF}");
    // A plate of the given polygons (copied), added with a new ID; nil when
    // refused (no polygon of three or more points).
    virtual TRef<IPlate> CreatePlate(IKVPolygonList* contours) = 0;
};
