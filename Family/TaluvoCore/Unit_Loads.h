// The loads: point loads (force and moments at a point), linear loads (an
// intensity at each end of a segment), area loads (a pressure over a
// polygon) and uniform pressures on plates. Main thread only; every write is
// one recorded, reported change.
#pragma once

#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/TaluvoCore/Unit_CoreObject.h"

#include "Common/Geometry/Classes.h"

class TPointLoad final : public TCoreObject<TGeometricObject>, public virtual IPointLoad
{
    // A point load holds three values, a force and two moments, in its core fields, and owns one
    // position point.
    TALUVO_INTERFACES_INHERITED(TPointLoad, TCoreObject<TGeometricObject>, IPointLoad)
    TALUVO_CLASS(TPointLoad)
public:
    // Defaults give a silent load at the origin with all values 0.
    explicit TPointLoad(TRef<INotifier> notifier = nullptr, double x = 0, double y = 0, double fz = 0, double mx = 0,
                        double my = 0);
    TRef<IKVPoint> GetPosition() override { return FPosition; }
    // Each getter and setter goes through the field index from the private enum; Set is the
    // recorded, reported write.
    double GetFz() override { return GetDouble(Fz); }
    void SetFz(double value) override { Set(Fz, value); }
    double GetMx() override { return GetDouble(Mx); }
    void SetMx(double value) override { Set(Mx, value); }
    double GetMy() override { return GetDouble(My); }
    void SetMy(double value) override { Set(My, value); }
    bool IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially) override;
    double DistanceTo(double x, double y) override;
    QString GetTypeName() override { return QStringLiteral("Сосредоточенная нагрузка"); }
    // Overridden so that the position point follows the load to a new notifier.
    void SetNotifier(TRef<INotifier> value) override;

private:
    // Indices into the core field values; the order must match the {fz, mx, my} list passed to the
    // base in the constructor.
    enum : size_t
    {
        Fz,
        Mx,
        My
    };
    // Owned by this load, which is its parent; moving this point moves the load.
    TRef<IKVPoint> FPosition;
};

// Its creation method is the only route shown that adds a point load with the list's notifier
// attached.
class TPointLoadList final : public TModelList<IPointLoad>, public virtual IPointLoadList
{
    using Base = TModelList<IPointLoad>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;
    TALUVO_INTERFACES_INHERITED(TPointLoadList, Base, IPointLoadList)
    TALUVO_CLASS(TPointLoadList)
public:
    using Base::Base;
    // Returns the added load; it is already in the list when returned.
    TRef<IPointLoad> CreatePointLoad(double x, double y, double fz, double mx, double my) override;
    QString GetTypeName() override { return QStringLiteral("Сосредоточенные нагрузки"); }
};

// One end of a linear load: its own point and a single intensity value.
class TLinearLoadEnd final : public TCoreObject<TModelObject>, public virtual ILinearLoadEnd
{
    TALUVO_INTERFACES_INHERITED(TLinearLoadEnd, TCoreObject<TModelObject>, ILinearLoadEnd)
    TALUVO_CLASS(TLinearLoadEnd)
public:
    explicit TLinearLoadEnd(TRef<INotifier> notifier = nullptr, double x = 0, double y = 0, double value = 0);
    TRef<IKVPoint> GetPoint() override { return FPoint; }
    // Field 0 holds the intensity; it is the only field the end is constructed with.
    double GetValue() override { return GetDouble(0); }
    void SetValue(double value) override { Set(0, value); }
    void SetNotifier(TRef<INotifier> value) override;

private:
    // Owned and parented by the end, and shared with the segment TLinearLoad builds for hit tests.
    TRef<IKVPoint> FPoint;
};

// No values of its own; all data sits in the two ends, and hit tests use a segment between them.
class TLinearLoad final : public TGeometricObject, public virtual ILinearLoad
{
    TALUVO_INTERFACES_INHERITED(TLinearLoad, TGeometricObject, ILinearLoad)
    TALUVO_CLASS(TLinearLoad)
public:
    // Makes two fresh default ends at the origin.
    TLinearLoad();
    TLinearLoad(TRef<INotifier> notifier, TRef<ILinearLoadEnd> start, TRef<ILinearLoadEnd> end);
    TRef<ILinearLoadEnd> GetStartPoint() override { return FStart; }
    TRef<ILinearLoadEnd> GetEndPoint() override { return FEnd; }
    bool IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially) override;
    double DistanceTo(double x, double y) override;
    QString GetTypeName() override { return QStringLiteral("Полосовая нагрузка"); }
    void SetNotifier(TRef<INotifier> value) override;

private:
    // The segment over the two end points (the same point objects).
    TRef<IGeometricObject> Segment();

    // Counted references to the ends; both are reparented to this load on construction.
    TRef<ILinearLoadEnd> FStart;
    TRef<ILinearLoadEnd> FEnd;
};

class TLinearLoadList final : public TModelList<ILinearLoad>, public virtual ILinearLoadList
{
    using Base = TModelList<ILinearLoad>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;
    TALUVO_INTERFACES_INHERITED(TLinearLoadList, Base, ILinearLoadList)
    TALUVO_CLASS(TLinearLoadList)
public:
    using Base::Base;
    // The reserved values are accepted for the interface and ignored.
    TRef<ILinearLoad> CreateLinearLoad(double x1, double y1, double value1, double reserved1a, double reserved1b,
                                       double x2, double y2, double value2, double reserved2a,
                                       double reserved2b) override;
    QString GetTypeName() override { return QStringLiteral("Полосовые нагрузки"); }
};

// A pressure over a polygon: one value in field 0 and an owned polygon.
class TAreaLoad final : public TCoreObject<TGeometricObject>, public virtual IAreaLoad
{
    TALUVO_INTERFACES_INHERITED(TAreaLoad, TCoreObject<TGeometricObject>, IAreaLoad)
    TALUVO_CLASS(TAreaLoad)
public:
    // With null points the polygon starts empty.
    explicit TAreaLoad(TRef<INotifier> notifier = nullptr, IKVPointList* points = nullptr, double value = 0);
    TRef<IKVPolygon> GetPolygon() override { return FPolygon; }
    double GetValue() override { return GetDouble(0); }
    void SetValue(double value) override { Set(0, value); }
    bool IsContainedIn(double x1, double y1, double x2, double y2, bool isPartially) override;
    double DistanceTo(double x, double y) override;
    QString GetTypeName() override { return QStringLiteral("Распределенная нагрузка"); }
    // Reaches the polygon and its point list as well as the base.
    void SetNotifier(TRef<INotifier> value) override;

private:
    // Parented to the load; its point list also carries the load's notifier.
    TRef<IKVPolygon> FPolygon;
};

class TAreaLoadList final : public TModelList<IAreaLoad>, public virtual IAreaLoadList
{
    using Base = TModelList<IAreaLoad>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;
    TALUVO_INTERFACES_INHERITED(TAreaLoadList, Base, IAreaLoadList)
    TALUVO_CLASS(TAreaLoadList)
public:
    using Base::Base;
    // Returns nullptr without adding anything when the polygon is null or has fewer than 3 points.
    TRef<IAreaLoad> CreateAreaLoad(IKVPolygon* polygon, double value, double reserved) override;
    QString GetTypeName() override { return QStringLiteral("Распределенные нагрузки"); }
};

// A uniform pressure tied to one plate, with the value in field 0.
class TPlatePressure final : public TCoreObject<TModelObject>, public virtual IPlatePressure
{
    TALUVO_INTERFACES_INHERITED(TPlatePressure, TCoreObject<TModelObject>, IPlatePressure)
    TALUVO_CLASS(TPlatePressure)
public:
    // The notifier given here goes directly to the base, so construction writes are reported when
    // one is passed.
    explicit TPlatePressure(TRef<INotifier> notifier = nullptr, TRef<IPlate> plate = nullptr, double value = 0);
    TRef<IPlate> GetPlate() override { return FPlate; }
    double GetValue() override { return GetDouble(0); }
    void SetValue(double value) override { Set(0, value); }
    QString GetTypeName() override { return QStringLiteral("Давление на плиту"); }

private:
    // A counted reference to the plate, not reparented; no SetNotifier override exists, so a new
    // notifier reaches only this object's own values.
    TRef<IPlate> FPlate;
};

class TPlatePressureList final : public TModelList<IPlatePressure>, public virtual IPlatePressureList
{
    using Base = TModelList<IPlatePressure>;

protected:
    using TInterfacedObject::DoAddRef;
    using TInterfacedObject::DoRelease;
    TALUVO_INTERFACES_INHERITED(TPlatePressureList, Base, IPlatePressureList)
    TALUVO_CLASS(TPlatePressureList)
public:
    using Base::Base;
    // Returns nullptr for a null plate or when no pressure refers to it.
    TRef<IPlatePressure> FindByPlate(IPlate* plate) override;
    TRef<IPlatePressure> AddPressure(TRef<IPlate> plate, double value) override;
    QString GetTypeName() override { return QStringLiteral("Давления на плиты"); }
};

// The root of all loads: four lists, each parented to the collection.
class TLoadCollection final : public TModelObject, public virtual ILoadCollection
{
    TALUVO_INTERFACES_INHERITED(TLoadCollection, TModelObject, ILoadCollection)
    TALUVO_CLASS(TLoadCollection)
public:
    explicit TLoadCollection(TRef<INotifier> notifier = nullptr);
    TRef<IPointLoadList> GetPointLoads() override { return FPointLoads; }
    TRef<ILinearLoadList> GetLinearLoads() override { return FLinearLoads; }
    TRef<IAreaLoadList> GetAreaLoads() override { return FAreaLoads; }
    TRef<IPlatePressureList> GetPlatePressures() override { return FPlatePressures; }
    QString GetTypeName() override { return QStringLiteral("Нагрузки"); }
    // Spreads the notifier to all four lists.
    void SetNotifier(TRef<INotifier> value) override;

private:
    TRef<IPointLoadList> FPointLoads;
    TRef<ILinearLoadList> FLinearLoads;
    TRef<IAreaLoadList> FAreaLoads;
    TRef<IPlatePressureList> FPlatePressures;
};
