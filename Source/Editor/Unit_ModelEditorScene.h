// The editor's overlays: temporary geometry shown over the plan while the
// user draws or transforms objects (the contour being drawn, the rubber
// band, a move's direction line, a rotation's protractor, an operation's
// origin, a picked point, a measured line or area), the list that owns them
// and the scene that draws the list.
//
// The model editor makes the list and the scene and hangs the scene under
// the plan scene; event handlers add their overlays to the list and remove
// them (removing frees). The list order is the drawing order. Overlays pass
// coordinates (model metres) only; the model painter fixes their look.
//
// The unit has its own namespace: the point-object selections of the
// selection units have a base class of the same name as the point overlay.
// Main thread only.
#pragma once

#include "Source/Shell/Unit_BaseScene.h"

#include "Common/Geometry/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ITaluvoPainter;

namespace Unit_ModelEditorScene {

class TDrawnObject
{
public:
    TDrawnObject() = default;
    TDrawnObject(const TDrawnObject&) = delete;
    TDrawnObject& operator=(const TDrawnObject&) = delete;
    virtual ~TDrawnObject() = default;

    // Draws through the painter; nothing without one.
    virtual void Draw(ITaluvoPainter* graph) = 0;
};

// Owns its overlays, in drawing order.
class TDrawnObjectsList
{
public:
    // Appends and returns the overlay, now owned by the list.
    TDrawnObject* Add(std::unique_ptr<TDrawnObject> object);
    // Frees the overlay; returns its former index, -1 when it is not here.
    int32_t Remove(TDrawnObject* object);
    int32_t IndexOf(const TDrawnObject* object) const;
    int32_t Count() const { return static_cast<int32_t>(FObjects.size()); }
    // Raises EArgumentOutOfRangeException outside 0..Count-1.
    TDrawnObject* Item(int32_t index) const;
    void Clear() { FObjects.clear(); }

private:
    std::vector<std::unique_ptr<TDrawnObject>> FObjects;
};

// Draws the list in the layer sltUpThins, and only through a model painter.
class TMdEditorScene : public TBaseScene
{
    TALUVO_INTERFACES(TMdEditorScene, IPlateScene)

public:
    // The list is borrowed.
    explicit TMdEditorScene(TDrawnObjectsList* drawnObjectsList) : FDrawnObjectsList(drawnObjectsList) {}

protected:
    void PaintSelf(TSceneLayerType layer) override;

private:
    TDrawnObjectsList* FDrawnObjectsList;
};

class TSelection : public TDrawnObject
{
public:
    TSelection(bool selected, int32_t objectID) : FSelected(selected), FObjectID(objectID) {}

    bool GetSelected() const { return FSelected; }
    void SetSelected(bool value) { FSelected = value; }
    int32_t GetObjectID() const { return FObjectID; }

    // A copy; none here.
    virtual std::unique_ptr<TSelection> Clone() const { return nullptr; }
    // The offset of (x, y) from the selection; NaN here.
    virtual void GetdXdYFrom(double x, double y, double& dX, double& dY) const;

private:
    bool FSelected;
    int32_t FObjectID;
};

// A selected point marker.
class TPointSelection : public TSelection
{
public:
    TPointSelection(double x, double y, bool selected, int32_t objectID) : TSelection(selected, objectID), FX(x), FY(y)
    {
    }

    double GetX() const { return FX; }
    void SetX(double value) { FX = value; }
    double GetY() const { return FY; }
    void SetY(double value) { FY = value; }

    void Draw(ITaluvoPainter* graph) override;
    // A TPointSelection with the same point, flag and ID.
    std::unique_ptr<TSelection> Clone() const override;
    // (x - X, y - Y).
    void GetdXdYFrom(double x, double y, double& dX, double& dY) const override;

private:
    double FX;
    double FY;
};

// The same marker in its temporary look (a hovered point).
class TTmpPointSelection : public TPointSelection
{
public:
    using TPointSelection::TPointSelection;
    void Draw(ITaluvoPainter* graph) override;
};

// A contour (counted).
class TContourSelection : public TDrawnObject
{
public:
    explicit TContourSelection(TRef<IKVPolygon> contour) : FContour(std::move(contour)) {}

    const TRef<IKVPolygon>& GetContour() const { return FContour; }
    void SetContour(TRef<IKVPolygon> value) { FContour = std::move(value); }

    void Draw(ITaluvoPainter* graph) override;

private:
    TRef<IKVPolygon> FContour;
};

// The rubber band: the box from contour point 0 to the opposite point 2.
class TSelectionBox : public TContourSelection
{
public:
    using TContourSelection::TContourSelection;
    // Nothing while the contour has fewer than three points.
    void Draw(ITaluvoPainter* graph) override;
};

// A picked point.
class TPointPlace : public TDrawnObject
{
public:
    TPointPlace(double x, double y) : FX(x), FY(y) {}

    double GetX() const { return FX; }
    void SetX(double value) { FX = value; }
    double GetY() const { return FY; }
    void SetY(double value) { FY = value; }

    void Draw(ITaluvoPainter* graph) override;

private:
    double FX;
    double FY;
};

// The origin of a scaling or rotation.
class TOperationOrigin : public TPointPlace
{
public:
    using TPointPlace::TPointPlace;
    void Draw(ITaluvoPainter* graph) override;
};

// A move's direction line with its two end points.
class TDirLine : public TDrawnObject
{
public:
    TDirLine(double x1, double y1, double x2, double y2) : FX1(x1), FY1(y1), FX2(x2), FY2(y2) {}

    double GetX1() const { return FX1; }
    void SetX1(double value) { FX1 = value; }
    double GetY1() const { return FY1; }
    void SetY1(double value) { FY1 = value; }
    double GetX2() const { return FX2; }
    void SetX2(double value) { FX2 = value; }
    double GetY2() const { return FY2; }
    void SetY2(double value) { FY2 = value; }

    void Draw(ITaluvoPainter* graph) override;

private:
    double FX1;
    double FY1;
    double FX2;
    double FY2;
};

// A rotation's protractor: the first line, and the second line to the third
// point once that point is set (unset after creation).
class TTransportir : public TDirLine
{
public:
    TTransportir(double x1, double y1, double x2, double y2);

    double GetX3() const { return FX3; }
    void SetX3(double value) { FX3 = value; }
    double GetY3() const { return FY3; }
    void SetY3(double value) { FY3 = value; }

    void Draw(ITaluvoPainter* graph) override;

private:
    double FX3;
    double FY3;
};

// A measured distance.
class TMeasureLine : public TDirLine
{
public:
    using TDirLine::TDirLine;
    void Draw(ITaluvoPainter* graph) override;
};

// A measured area (counted point list).
class TMeasureArea : public TDrawnObject
{
public:
    explicit TMeasureArea(TRef<IKVPointList> contour) : FContour(std::move(contour)) {}

    const TRef<IKVPointList>& GetContour() const { return FContour; }
    void SetContour(TRef<IKVPointList> value) { FContour = std::move(value); }

    void Draw(ITaluvoPainter* graph) override;

private:
    TRef<IKVPointList> FContour;
};

} // namespace Unit_ModelEditorScene
