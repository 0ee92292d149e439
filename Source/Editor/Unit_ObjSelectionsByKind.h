// The object selections of the model object kinds: how each finds its model
// object, tells whether it is there and visible, is hit, keeps its working
// copy, writes it back and is drawn. Every lookup may answer nil: a
// selection whose object vanished is "not present", keeps or clears its
// working copy and writes nothing. Main thread only.
#pragma once

#include "Source/Editor/Unit_ObjectSelections.h"

#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/Interfaces/TaluvoCore/Fields.h"
#include "Family/Interfaces/TaluvoCore/Geology.h"
#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"
#include "Family/Interfaces/TaluvoCore/Plates.h"
#include "Family/Interfaces/TaluvoCore/Project.h"

namespace Unit_ObjectSelections {

// What the selections of one model list's objects share: the list (listOf
// gives it from the project and its model; nullptr when there is none),
// the object by the selection's ID, whether it is there and visible, and
// its deletion. TBase is the selection's shape (point or polygon).
template <class TBase, TObjectType TheKind, class TList, TRef<TList> (*ListOf)(ITaluvoProject*, IModel*)>
class TListedSelection : public TBase
{
public:
    static constexpr TObjectType Kind = TheKind;

    TListedSelection(int32_t objectID, TInfroStructPack* pack, TSelectionStatus status)
        : TBase(objectID, TheKind, pack, status)
    {
    }

    bool IsRealObjectPresent() override { return GetRealObject() != nullptr; }
    void DeleteRealObject() override
    {
        const TRef<TList> list = GetRealList();
        if (!list)
            return;
        if (auto item = list->GetItemByID(this->FObjectID))
            list->Remove(item);
    }

protected:
    bool GetVisibleImpl() override
    {
        const auto object = GetRealObject();
        return object && object->GetIsTrueVisible();
    }
    TRef<TList> GetRealList() const { return ListOf(this->Project(), this->Model()); }
    auto GetRealObject() const
    {
        const TRef<TList> list = GetRealList();
        return list ? list->GetItemByID(this->FObjectID) : nullptr;
    }
};

// The model lists of the kinds.
inline TRef<IBoreholeList> BoreholesOf(ITaluvoProject*, IModel* model)
{
    TRef<IGeology> geology = model ? model->GetGeology() : nullptr;
    return geology ? geology->GetBoreholes() : nullptr;
}
inline TRef<IPointLoadList> PointLoadsOf(ITaluvoProject*, IModel* model)
{
    TRef<ILoadCollection> loads = model ? model->GetLoads() : nullptr;
    return loads ? loads->GetPointLoads() : nullptr;
}
inline TRef<IAreaLoadList> AreaLoadsOf(ITaluvoProject*, IModel* model)
{
    TRef<ILoadCollection> loads = model ? model->GetLoads() : nullptr;
    return loads ? loads->GetAreaLoads() : nullptr;
}
inline TRef<ILinearLoadList> LinearLoadsOf(ITaluvoProject*, IModel* model)
{
    TRef<ILoadCollection> loads = model ? model->GetLoads() : nullptr;
    return loads ? loads->GetLinearLoads() : nullptr;
}
inline TRef<IPlateList> PlatesOf(ITaluvoProject*, IModel* model) { return model ? model->GetPlates() : nullptr; }
inline TRef<ISubstrateList> SubstratesOf(ITaluvoProject* project, IModel*)
{
    TRef<IAuxGeometry> aux = project ? project->GetAuxGeometry() : nullptr;
    return aux ? aux->GetSubstrates() : nullptr;
}

class TBoreHoleSelection : public TListedSelection<TPointSelection, TObjectType::otBoreHole, IBoreholeList, BoreholesOf>
{
public:
    using TListedSelection::TListedSelection;

    void Draw(ITaluvoPainter* painter) override;
    bool IsGrabBody(int32_t x, int32_t y) override;
    void RestoreDataFromRealObject() override;
    void ApplyTransfToRealObj() override;
};

class TPntLoadSelection : public TListedSelection<TPointSelection, TObjectType::otPntLoad, IPointLoadList, PointLoadsOf>
{
public:
    using TListedSelection::TListedSelection;

    void Draw(ITaluvoPainter* painter) override;
    bool IsGrabBody(int32_t x, int32_t y) override;
    void RestoreDataFromRealObject() override;
    void ApplyTransfToRealObj() override;
};

class TPlgnLoadSelection
    : public TListedSelection<TPolygoneSelection, TObjectType::otPlgnLoad, IAreaLoadList, AreaLoadsOf>
{
public:
    using TListedSelection::TListedSelection;

    void Draw(ITaluvoPainter* painter) override;
    void RestoreDataFromRealObject() override;
    void ApplyTransfToRealObj() override;
    TRef<IKVPolygon> GetRealPolygon() override;
};

// The two ends of a line load; the end values are drawn, never written.
class TLineLoadSelection
    : public TListedSelection<TPolygoneSelection, TObjectType::otLineLoad, ILinearLoadList, LinearLoadsOf>
{
public:
    using TListedSelection::TListedSelection;

    void Draw(ITaluvoPainter* painter) override;
    void RestoreDataFromRealObject() override;
    void ApplyTransfToRealObj() override;

protected:
    double FValue1 = 0;
    double FValue2 = 0;
};

// A copy of the plate whose contours share the unique points, so a vertex
// shared by two contours moves in both. The copy reports to no notifier:
// dragging reaches the project only through the write-back.
class TPlateSelection : public TListedSelection<TPolygoneSelection, TObjectType::otPlate, IPlateList, PlatesOf>
{
public:
    using TListedSelection::TListedSelection;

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
    void TransformUniquePoints(const std::function<void(double&, double&)>& transform);

    TRef<IKVPointList> FUniquePoints;
    TRef<IKVPolygonList> FContours;
};

// A regular jet-grouting field: its contour with handles.
class TJetFieldSelection : public TPolygoneSelection
{
public:
    TJetFieldSelection(int32_t objectID, TInfroStructPack* pack, TSelectionStatus status,
                       TObjectType objectType = TObjectType::otJetField)
        : TPolygoneSelection(objectID, objectType, pack, status)
    {
    }
    static constexpr TObjectType Kind = TObjectType::otJetField;

    bool IsRealObjectPresent() override { return GetRealField() != nullptr; }
    void DeleteRealObject() override;
    void Draw(ITaluvoPainter* painter) override;
    void RestoreDataFromRealObject() override;
    void ApplyTransfToRealObj() override;
    TRef<IKVPolygon> GetRealPolygon() override;

    virtual TRef<IJetField> GetRealField();
    virtual TRef<IJetFieldList> GetRealFieldList();

protected:
    bool GetVisibleImpl() override;
};

class TPileFieldSelection : public TJetFieldSelection
{
public:
    TPileFieldSelection(int32_t objectID, TInfroStructPack* pack, TSelectionStatus status)
        : TJetFieldSelection(objectID, pack, status, TObjectType::otPileField)
    {
    }
    static constexpr TObjectType Kind = TObjectType::otPileField;
    TRef<IJetFieldList> GetRealFieldList() override;
};

// An irregular field: moved only by the group transforms, which carry three
// reference points along; the write-back maps every column by the affine
// map that takes the reference points' start to where they are now.
class TIrregularJetFieldSelection : public TJetFieldSelection
{
public:
    TIrregularJetFieldSelection(int32_t objectID, TInfroStructPack* pack, TSelectionStatus status,
                                TObjectType objectType = TObjectType::otJetField);

    TObjectSelectionType GetSelectionType() override { return TObjectSelectionType::ostpIrregJetField; }
    void RestoreDataFromRealObject() override;
    void ApplyTransfToRealObj() override;
    bool FindSidePoint(double, double, double&, double&) override { return false; }
    void Translate(double dX, double dY) override;
    void Scale(double x, double y, double scaleCoefX, double scaleCoefY) override;
    void Rotate(double x, double y, double angle) override;
    void Draw(ITaluvoPainter* painter) override;

protected:
    void TransformReper(const std::function<void(double&, double&)>& transform);

    TRef<IKVPointList> FReper;
};

class TIrregularPileFieldSelection : public TIrregularJetFieldSelection
{
public:
    TIrregularPileFieldSelection(int32_t objectID, TInfroStructPack* pack, TSelectionStatus status)
        : TIrregularJetFieldSelection(objectID, pack, status, TObjectType::otPileField)
    {
    }
    TObjectSelectionType GetSelectionType() override { return TObjectSelectionType::ostpIrregPileField; }
    TRef<IJetFieldList> GetRealFieldList() override;
};

// One column of an irregular jet field (FJetFieldID), hit within its radius.
class TIrrJetPileSelection : public TPointSelection
{
public:
    TIrrJetPileSelection(int32_t objectID, int32_t jetFieldID, TInfroStructPack* pack, TSelectionStatus status)
        : TPointSelection(objectID, TObjectType::otUnknown, pack, status), FJetFieldID(jetFieldID)
    {
    }

    int32_t GetJetFieldID() const { return FJetFieldID; }
    double GetRad() const { return FRad; }

    bool IsRealObjectPresent() override { return GetColumn() != nullptr; }
    void DeleteRealObject() override;
    // Raises ECEInvalidValue for a section shape other than round (0) or
    // square (1).
    void Draw(ITaluvoPainter* painter) override;
    bool IsGrabBody(int32_t x, int32_t y) override;
    void RestoreDataFromRealObject() override;
    void ApplyTransfToRealObj() override;

    virtual TRef<IJetFieldIrregular> GetIrrField();

protected:
    virtual TRef<IJetFieldList> GetFieldList();
    TRef<IKVPoint> GetColumn();

    int32_t FJetFieldID;
    double FRad = 0.5;
};

class TIrrPilesPileSelection : public TIrrJetPileSelection
{
public:
    using TIrrJetPileSelection::TIrrJetPileSelection;

protected:
    TRef<IJetFieldList> GetFieldList() override;
};

// A DXF underlay: its frame, moved only by the group transforms.
class TSubStrateSelection
    : public TListedSelection<TPolygoneSelection, TObjectType::otSubstrate, ISubstrateList, SubstratesOf>
{
public:
    using TListedSelection::TListedSelection;

    void Draw(ITaluvoPainter* painter) override;
    void RestoreDataFromRealObject() override;
    // Solves the map from the underlay's frame to the working frame and
    // applies it; collinear corners leave the underlay as it is.
    void ApplyTransfToRealObj() override;
    void ApplySubSelectn() override {}
    bool FindSidePoint(double, double, double&, double&) override { return false; }
    bool DeleteVertex(int32_t) override { return false; }
    bool InsertSidePoint(double, double) override { return false; }
};

} // namespace Unit_ObjectSelections
