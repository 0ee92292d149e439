// The object selections of the model object kinds: how each finds its model
// object, tells whether it is there and visible, is hit, keeps its working
// copy, writes it back and is drawn. Every lookup may answer nil: a
// selection whose object vanished is "not present", keeps or clears its
// working copy and writes nothing. Main thread only.
#pragma once

#include "Source/Editor/Unit_ObjectSelections.h"

#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"

namespace Unit_ObjectSelections {

class TBoreHoleSelection : public TPointSelection
{
public:
    TBoreHoleSelection(int32_t objectID, TInfroStructPack* pack, TSelectionStatus status)
        : TPointSelection(objectID, TObjectType::otBoreHole, pack, status)
    {
    }
    static constexpr TObjectType Kind = TObjectType::otBoreHole;

    bool IsRealObjectPresent() override { return GetRealObject() != nullptr; }
    void DeleteRealObject() override;
    void Draw(ITaluvoPainter* painter) override;
    bool IsGrabBody(int32_t x, int32_t y) override;
    void RestoreDataFromRealObject() override;
    void ApplyTransfToRealObj() override;

protected:
    bool GetVisibleImpl() override;
    TRef<IBoreholeList> GetRealList() const;
    TRef<IBorehole> GetRealObject() const;
};

class TPntLoadSelection : public TPointSelection
{
public:
    TPntLoadSelection(int32_t objectID, TInfroStructPack* pack, TSelectionStatus status)
        : TPointSelection(objectID, TObjectType::otPntLoad, pack, status)
    {
    }
    static constexpr TObjectType Kind = TObjectType::otPntLoad;

    bool IsRealObjectPresent() override { return GetRealObject() != nullptr; }
    void DeleteRealObject() override;
    void Draw(ITaluvoPainter* painter) override;
    bool IsGrabBody(int32_t x, int32_t y) override;
    void RestoreDataFromRealObject() override;
    void ApplyTransfToRealObj() override;

protected:
    bool GetVisibleImpl() override;
    TRef<IPointLoadList> GetRealList() const;
    TRef<IPointLoad> GetRealObject() const;
};

class TPlgnLoadSelection : public TPolygoneSelection
{
public:
    TPlgnLoadSelection(int32_t objectID, TInfroStructPack* pack, TSelectionStatus status)
        : TPolygoneSelection(objectID, TObjectType::otPlgnLoad, pack, status)
    {
    }
    static constexpr TObjectType Kind = TObjectType::otPlgnLoad;

    bool IsRealObjectPresent() override { return GetRealObject() != nullptr; }
    void DeleteRealObject() override;
    void Draw(ITaluvoPainter* painter) override;
    void RestoreDataFromRealObject() override;
    void ApplyTransfToRealObj() override;
    TRef<IKVPolygon> GetRealPolygon() override;

protected:
    bool GetVisibleImpl() override;
    TRef<IAreaLoadList> GetRealList() const;
    TRef<IAreaLoad> GetRealObject() const;
};

// The two ends of a line load; the end values are drawn, never written.
class TLineLoadSelection : public TPolygoneSelection
{
public:
    TLineLoadSelection(int32_t objectID, TInfroStructPack* pack, TSelectionStatus status)
        : TPolygoneSelection(objectID, TObjectType::otLineLoad, pack, status)
    {
    }
    static constexpr TObjectType Kind = TObjectType::otLineLoad;

    bool IsRealObjectPresent() override { return GetRealObject() != nullptr; }
    void DeleteRealObject() override;
    void Draw(ITaluvoPainter* painter) override;
    void RestoreDataFromRealObject() override;
    void ApplyTransfToRealObj() override;

protected:
    bool GetVisibleImpl() override;
    TRef<ILinearLoadList> GetRealList() const;
    TRef<ILinearLoad> GetRealObject() const;

    double FValue1 = 0;
    double FValue2 = 0;
};

// A copy of the plate whose contours share the unique points, so a vertex
// shared by two contours moves in both. The copy reports to no notifier:
// dragging reaches the project only through the write-back.
class TPlateSelection : public TPolygoneSelection
{
public:
    TPlateSelection(int32_t objectID, TInfroStructPack* pack, TSelectionStatus status)
        : TPolygoneSelection(objectID, TObjectType::otPlate, pack, status)
    {
    }
    static constexpr TObjectType Kind = TObjectType::otPlate;

    bool IsRealObjectPresent() override { return GetRealObject() != nullptr; }
    void DeleteRealObject() override;
    void Draw(ITaluvoPainter* painter) override;
    void RestoreDataFromRealObject() override;
    void ApplyTransfToRealObj() override;
    void Translate(double dX, double dY) override;
    void Scale(double x, double y, double scaleCoefX, double scaleCoefY) override;
    void Rotate(double x, double y, double angle) override;
    bool FindSidePoint(double x, double y, double& sx, double& sy) override;
    bool DeleteVertex(int32_t index) override;
    bool InsertSidePoint(double x, double y) override;

    IKVPolygonList* GetContours() const { return FContours.get(); }

protected:
    bool GetVisibleImpl() override;
    TRef<IPlateList> GetRealList() const;
    TRef<IPlate> GetRealObject() const;
    void TransformUniquePoints(const std::function<void(double&, double&)>& transform);

    TRef<IKVPointList> FUniquePoints;
    TRef<IKVPolygonList> FContours;
};

} // namespace Unit_ObjectSelections
