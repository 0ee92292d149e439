// Object selections: the editor's working copy of one model object that is
// highlighted (under the cursor) or selected. A selection keeps the object's
// geometry in its own structures, draws it with the model painter's
// selection symbols, offers handles (one marker per vertex) that can be
// grabbed and dragged, offers a special point (a vertex about to be deleted
// or a new side point about to be inserted), takes group transforms and
// writes the geometry back into the model object when the step ends. The
// model object is untouched while the user drags.
//
// Selections are created through Create<T>(...), which decides Valid and
// loads the working copy once the object is complete. The context object is
// borrowed. Main thread only.
#pragma once

#include "Source/Editor/Unit_Communicator.h"

#include "Family/Interfaces/Painters.h"
#include "Family/Interfaces/Scenes.h"

#include "Common/Base/Interfaces.h"
#include "Common/Geometry/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TInfroStructPack;
struct IModel;
struct ITaluvoProject;

namespace Unit_ObjectSelections {

enum class TSelectionStatus : uint8_t
{
    tssUndefined,
    tssHighLighted,
    tssSelected
};

enum class TGrabStatus : uint8_t
{
    tgsFree,
    tgsBody,
    tgsMarker
};

enum class TObjectSelectionType : uint8_t
{
    ostpUnknown,
    ostpIrregJetField,
    ostpIrregPileField
};

enum class TSpecPointStatus : uint8_t
{
    spsUnknown,
    spsMarker,
    spsNewSidePoint
};

struct TScreenPoint
{
    int32_t x = 0;
    int32_t y = 0;
};

// A vertex about to be deleted or a new point on a side about to be
// inserted. Every change sets StatusChanged; the callers repaint on it.
struct TSpecPoint
{
    double X = 0;
    double Y = 0;
    TSpecPointStatus Status = TSpecPointStatus::spsUnknown;
    int32_t MarkerNum = -1;
    bool StatusChanged = false;

    void Reset();
    void SetMarker(int32_t markerNum);
    void SetNewSidePoint(double x, double y);
};

class TObjectSelection;
using TOnMoveNotifyFunc = std::function<void(TObjectSelection* sender, double dX, double dY)>;

class TObjectSelectionBase
{
public:
    TObjectSelectionBase(int32_t objectID, TObjectType objectType, TInfroStructPack* infroStructPack,
                         TSelectionStatus selectionStatus);
    virtual ~TObjectSelectionBase() = default;
    TObjectSelectionBase(const TObjectSelectionBase&) = delete;
    TObjectSelectionBase& operator=(const TObjectSelectionBase&) = delete;

    // Makes a selection and completes it (validity, working copy).
    template <class T, class... TArgs> static std::unique_ptr<T> Create(TArgs&&... args)
    {
        std::unique_ptr<T> result(new T(std::forward<TArgs>(args)...));
        static_cast<TObjectSelectionBase*>(result.get())->AfterCreate();
        return result;
    }

    bool GetValid() const { return FValid; }
    int32_t GetObjectID() const { return FObjectID; }
    TObjectType GetObjectType() const { return FObjectType; }
    TSelectionStatus GetSelectionStatus() const { return FSelectionStatus; }

    virtual bool IsRealObjectPresent() = 0;
    virtual void DeleteRealObject() = 0;
    virtual void Draw(ITaluvoPainter* painter) = 0;
    virtual TObjectSelectionType GetSelectionType() { return TObjectSelectionType::ostpUnknown; }

    void Select() { FSelectionStatus = TSelectionStatus::tssSelected; }
    bool CurrentlyValid() { return IsRealObjectPresent(); }
    // Only while valid; Valid then tells whether the object is still there.
    void DeleteObject();

protected:
    virtual void AfterCreate() { FValid = IsRealObjectPresent(); }

    // The project, its model, the plan scene and its painter; any may be nil.
    ITaluvoProject* Project() const;
    IModel* Model() const;
    IPlateScene* PlanScene() const;
    IBasePainter* PlanPainter() const;

    bool FValid = false;
    int32_t FObjectID;
    TObjectType FObjectType;
    TSelectionStatus FSelectionStatus;
    TInfroStructPack* FInfroStructPack;
};

class TObjectSelection : public TObjectSelectionBase
{
public:
    TObjectSelection(int32_t objectID, TObjectType objectType, TInfroStructPack* infroStructPack,
                     TSelectionStatus selectionStatus);

    TGrabStatus GetGrabStatus() const { return FGrabStatus; }
    const TSpecPoint& GetSpecPoint() const { return FSpecPoint; }
    bool GetTransformRealObjOnFly() const { return FTransformRealObjOnFly; }
    void SetTransformRealObjOnFly(bool value) { FTransformRealObjOnFly = value; }
    void SetOnMove(TOnMoveNotifyFunc value) { FOnMoveNotifyFunc = std::move(value); }
    bool GetVisible() { return GetVisibleImpl(); }
    int32_t GetMarkersCount() const { return static_cast<int32_t>(FMarkers.size()); }
    TScreenPoint GetMarker(int32_t index) const { return FMarkers.at(static_cast<size_t>(index)); }

    bool IsObjectAtPoint(int32_t x, int32_t y) { return IsGrabBody(x, y); }
    bool TryGrab(int32_t x, int32_t y);
    bool DragTo(int32_t x, int32_t y);
    // Ends the grab and writes the working copy into the model object. A
    // write the model refuses is shown through the application and the
    // working copy and markers go back to where the model object is.
    void Release();
    // Ends the grab without writing (the caller reloads the working copy).
    void SkipGrab();
    TGrabStatus CheckSubSelectn(int32_t x, int32_t y, bool& subSelectnStatusChanged);
    void SkipSubSelectn(bool& specPointStatusChanged);
    void RefreshMarkers() { UpdateMarkers(); }
    // Writes the working copy into the model object; a refusal is shown and
    // the working copy read back.
    void WriteToRealObject();

    virtual bool ApplyDragging(double dX, double dY) = 0;
    virtual bool ApplyGrabPointDragTo(double /*x*/, double /*y*/) { return false; }
    virtual void RefreshGrabbedMarker() {}
    virtual void UpdateMarkers() {}
    virtual bool IsGrabBody(int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual bool FindSidePoint(double /*x*/, double /*y*/, double& /*sx*/, double& /*sy*/) { return false; }
    virtual void RestoreDataFromRealObject() = 0;
    virtual void Translate(double /*dX*/, double /*dY*/) {}
    virtual void Scale(double /*x*/, double /*y*/, double /*scaleCoefX*/, double /*scaleCoefY*/) {}
    // Angle in radians about (x, y).
    virtual void Rotate(double /*x*/, double /*y*/, double /*angle*/) {}
    virtual void ApplyTransfToRealObj() {}
    virtual void ApplySubSelectn() {}
    virtual bool IsPointObject() { return false; }

protected:
    void AfterCreate() override;
    virtual bool GetVisibleImpl() { return true; }
    // The first marker within the marker tolerance square, -1 when none or
    // not selected.
    int32_t MarkerAtPoint(int32_t x, int32_t y) const;
    // The pixel of a model point; False without a plan scene.
    bool ToScreen(double x, double y, TScreenPoint& pixel) const;
    // The state the painter is given: 0 selected, 1 highlighted.
    int32_t PaintState() const { return FSelectionStatus == TSelectionStatus::tssSelected ? 0 : 1; }

    int32_t FScreenTolerance;
    TSpecPoint FSpecPoint;
    TGrabStatus FGrabStatus = TGrabStatus::tgsFree;
    std::vector<TScreenPoint> FMarkers;
    int32_t FGrabbedMarkerNum = -1;
    TScreenPoint FDragPoint;
    bool FTransformRealObjOnFly = false;
    TOnMoveNotifyFunc FOnMoveNotifyFunc;
};

// One point (FX, FY). No markers; the body drag puts the point on the
// snapped cursor.
class TPointSelection : public TObjectSelection
{
public:
    using TObjectSelection::TObjectSelection;

    double GetX() const { return FX; }
    double GetY() const { return FY; }

    bool IsPointObject() override { return true; }
    bool ApplyDragging(double dX, double dY) override;
    bool ApplyGrabPointDragTo(double x, double y) override;
    void Translate(double dX, double dY) override;
    void Scale(double x, double y, double scaleCoefX, double scaleCoefY) override;
    void Rotate(double x, double y, double angle) override;

protected:
    double FX = 0;
    double FY = 0;
};

// A contour with one marker per vertex.
class TPolygoneSelection : public TObjectSelection
{
public:
    using TObjectSelection::TObjectSelection;

    IKVPolygon* GetContour() const { return FContour.get(); }

    bool ApplyGrabPointDragTo(double x, double y) override;
    bool ApplyDragging(double dX, double dY) override;
    void RefreshGrabbedMarker() override;
    void UpdateMarkers() override;
    bool FindSidePoint(double x, double y, double& sx, double& sy) override;
    void Translate(double dX, double dY) override;
    void Scale(double x, double y, double scaleCoefX, double scaleCoefY) override;
    void Rotate(double x, double y, double angle) override;
    void ApplySubSelectn() override;

    virtual bool DeleteVertex(int32_t index);
    virtual bool InsertSidePoint(double x, double y);
    virtual TRef<IKVPolygon> GetRealPolygon() { return nullptr; }

protected:
    // True when (sx, sy) lies within the general tolerance of (x, y) on
    // both axes.
    bool WithinSideTolerance(double x, double y, double sx, double sy) const;
    // The working contour's points, each through the transform.
    void TransformPoints(const std::function<void(double&, double&)>& transform);
    // Vertices (numbered on request) while selected with markers.
    void DrawVertices(ITaluvoPainter* painter, bool numbered);
    void DrawSpecPoint(ITaluvoPainter* painter);
    // The markers at the working contour's vertices, one per vertex.
    void ResetMarkers();
    // For a selection that edits GetRealPolygon's points: the working
    // contour refilled from them with its markers (neither when there is no
    // polygon), and written back vertex by vertex (only with equal counts).
    void RestoreContourFromRealPolygon();
    void WriteContourToRealPolygon();

    TRef<IKVPolygon> FContour;
};

} // namespace Unit_ObjectSelections
