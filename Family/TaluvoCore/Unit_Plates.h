// The foundation plates. A plate holds its polygons (the first one is the
// outer contour); polygons of one plate may share vertex objects.
// Main thread only; every write is one recorded, reported change.
#pragma once

#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/TaluvoCore/Unit_CoreObject.h"

#include "Common/Geometry/Classes.h"

#include <vector>

class TPlate final : public TCoreObject<TGeometricObject>, public virtual IPlate
{
    TALUVO_INTERFACES_INHERITED(TPlate, TCoreObject<TGeometricObject>, IPlate)
    TALUVO_CLASS(TPlate)
public:
    explicit TPlate(TRef<INotifier> notifier = nullptr);

    double GetDepth() override { return GetDouble(Depth); }
    void SetDepth(double value) override { Set(Depth, value); }
    double GetE() override { return GetDouble(E); }
    void SetE(double value) override { Set(E, value); }
    double GetNu() override { return GetDouble(Nu); }
    void SetNu(double value) override { Set(Nu, value); }
    double GetH() override { return GetDouble(H); }
    void SetH(double value) override { Set(H, value); }
    double GetArea() override { return FPolygons->GetArea(); }
    TRef<IKVPointList> GetContour() override;
    TRef<IKVPolygonList> GetContours() override { return FPolygons; }
    TRef<IKVPolygonList> GetPolygons() override { return FPolygons; }
    TRef<IKVPointList> GetUniquePoints() override;
    TRef<IPlate> CreateCopy() override;
    TRef<IKVPoint> GetNearestPointOnBound(double x, double y) override;
    TRef<IKVPoint> AddNearestPointOnBound(double x, double y) override;
    bool DeleteVertex(IKVPoint* point) override;
    bool IsPointInside(double x, double y) override;
    bool IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially) override;
    double DistanceTo(double x, double y) override;
    QString GetTypeName() override { return QStringLiteral("Плита"); }
    void SetNotifier(TRef<INotifier> value) override;

    // Appends deep copies of the polygons that have at least three points;
    // the number appended.
    int32_t AddPolygonCopies(IKVPolygonList* polygons);

private:
    enum : size_t
    {
        Depth,
        E,
        Nu,
        H
    };
    TRef<IKVPolygonList> FPolygons;
};

class TPlateList final : public TModelList<IPlate>, public virtual IPlateList
{
    using Base = TModelList<IPlate>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;
    TALUVO_INTERFACES_INHERITED(TPlateList, Base, IPlateList)
    TALUVO_CLASS(TPlateList)
public:
    using Base::Base;
    TRef<IPlate> CreatePlate(IKVPolygonList* contours) override;
    QString GetTypeName() override { return QStringLiteral("Плиты"); }
};

// Merges plates into the first of them: its polygons become the pieces of
// the planar subdivision of all their polygons (overlaps become separate
// pieces sharing their boundary vertices); the other plates leave the list
// together with their pressures. One change of the notifier; nothing with
// fewer than two plates or when the subdivision finds no piece.
void MergePlates(IPlateList* plates, IPlatePressureList* pressures, const std::vector<TRef<IPlate>>& merged,
                 const TRef<INotifier>& notifier, double eps);
