// The handlers of the drawing modes. Boreholes and point loads are placed
// with one click; plates, area loads and regular jet-grouting and pile
// fields are drawn as a closed contour vertex by vertex; line loads as a
// segment. Points come from the snapped cursor or from coordinates typed in
// the side panel, which reach the handler on its state's bus. While nothing
// is being drawn a handler behaves as the navigator: a click on an object of
// the mode's kind selects it. A finished object is made in the project in
// one named undo step and becomes the selection.
//
// The bus and the selection manager are the state's and outlive the
// handler; the contour overlay belongs to the editor's overlay list. Main
// thread only.
#pragma once

#include "Source/Editor/Unit_EventHandlers.h"

#include "Common/Geometry/Geometry.h"

#include <QString>

class TObjDataCommunicator;
namespace Unit_ModelEditorScene {
class TContourSelection;
}
enum class TModelObjType : uint8_t;

// One click places an object, or selects the one of the same kind under the
// cross; typed coordinates always place a new one.
class TPointObjectCreatorEventHandler : public TObjNavigatorEventHandler
{
public:
    TPointObjectCreatorEventHandler(TInfroStructPack* infroStructPack, TObjDataCommunicator* communicator,
                                    Unit_ObjectSelections::TModelSelectionsMngr* selectionsMngr);

    void Activate() override;
    void DeActivate() override;
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void Escape(bool& processed) override;
    void KeyPress(uint16_t key) override;
    void ProcessNotification() override;

    virtual TObjectType GetObjectType() const = 0;
    virtual TModelObjType GetModelObjType() const = 0;

protected:
    // Makes the object in the project (no undo group of its own); the ID is
    // -1 when the core refused it.
    virtual void CreateObjectAt(double x, double y, int32_t& objectID, TObjectType& objectType) = 0;
    virtual QString ActivationPrompt() const = 0;

    TObjDataCommunicator* FCommunicator;

private:
    void CreateAndSelect(double x, double y);
    // The existing object of the mode's kind under the cross; -1 when none.
    int32_t ObjectUnderCross() const;
};

class TBoreHoleCreatorEventHandler : public TPointObjectCreatorEventHandler
{
public:
    using TPointObjectCreatorEventHandler::TPointObjectCreatorEventHandler;
    TObjectType GetObjectType() const override { return TObjectType::otBoreHole; }
    TModelObjType GetModelObjType() const override;

protected:
    void CreateObjectAt(double x, double y, int32_t& objectID, TObjectType& objectType) override;
    QString ActivationPrompt() const override;
};

class TPntLoadCreatorEventHandler : public TPointObjectCreatorEventHandler
{
public:
    using TPointObjectCreatorEventHandler::TPointObjectCreatorEventHandler;
    TObjectType GetObjectType() const override { return TObjectType::otPntLoad; }
    TModelObjType GetModelObjType() const override;

protected:
    void CreateObjectAt(double x, double y, int32_t& objectID, TObjectType& objectType) override;
    QString ActivationPrompt() const override;
};

// A contour drawn vertex by vertex. The contour holds the fixed vertices and
// then one moving point that follows the cursor (with the snapping and the
// ortho rule of the last move). A click within 7 px of the first vertex, a
// right click or the panel's finish command closes a contour of three
// vertices or more; Esc takes back the last vertex or abandons a shorter
// contour. The snapping rules are fed every accepted vertex.
class TPolygonObjCreatorEventHandler : public TObjNavigatorEventHandler
{
public:
    TPolygonObjCreatorEventHandler(TInfroStructPack* infroStructPack, TObjDataCommunicator* communicator,
                                   Unit_ObjectSelections::TModelSelectionsMngr* selectionsMngr);
    // Takes the contour overlay off the list.
    ~TPolygonObjCreatorEventHandler() override;

    void ShowPrompt() override;
    void Activate() override;
    void DeActivate() override;
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void RightMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void Escape(bool& processed) override;
    void KeyPress(uint16_t key) override;
    void ProcessNotification() override;

    virtual TObjectType GetObjectType() const = 0;

    // The contour in progress; nil when none.
    const TRef<IKVPolygon>& GetContour() const { return FContour; }
    // The fixed vertices of the contour in progress.
    int32_t VertexCount() const;

protected:
    // Makes the object from the contour (called inside the undo step); True
    // with its ID, or False with -1. The contour may be changed.
    virtual bool CreateObject(int32_t& objectID);
    virtual QString UndoCaption() const = 0;
    virtual QString FirstPointPrompt() const;
    virtual QString NextPointPrompt() const;

    // Adds the point (with its pixel) as described for the contour; a click
    // near the first vertex of a long enough contour finishes it instead.
    void AddVertex(double x, double y, int32_t xe, int32_t ye);
    // Makes the object in its undo step, abandons the contour and selects a
    // made object. False when nothing was made.
    bool MakeObject();
    void Finish();
    void Cancel();
    // The pixel lies within the closing distance of the first vertex.
    bool WithinClosingDistance(int32_t xe, int32_t ye) const;
    TRef<IKVPoint> MovingPoint() const;
    void PublishPoint(double x, double y);

    TObjDataCommunicator* FCommunicator;
    double Fx0;
    double Fy0;
    TRef<IKVPolygon> FContour;

private:
    void ApplyOrthoRule(double& x, double& y) const;
    bool OrthoWanted(int32_t shiftState) const;
    // The binders are given the start point and every fixed vertex again.
    void RefeedBinders() const;

    Unit_ModelEditorScene::TContourSelection* FCrtContourSelection = nullptr;
};

class TPlateCreatorEventHandler : public TPolygonObjCreatorEventHandler
{
public:
    using TPolygonObjCreatorEventHandler::TPolygonObjCreatorEventHandler;
    TObjectType GetObjectType() const override { return TObjectType::otPlate; }

protected:
    bool CreateObject(int32_t& objectID) override;
    QString UndoCaption() const override { return QStringLiteral("Создание плиты"); }
};

class TPlgnLoadCreatorEventHandler : public TPolygonObjCreatorEventHandler
{
public:
    using TPolygonObjCreatorEventHandler::TPolygonObjCreatorEventHandler;
    TObjectType GetObjectType() const override { return TObjectType::otPlgnLoad; }

protected:
    bool CreateObject(int32_t& objectID) override;
    QString UndoCaption() const override { return QStringLiteral("Создание распределенной нагрузки"); }
};

// A regular field takes the drawn contour; a field the core refuses is
// reported to the user.
class TJetFieldCreatorEventHandler : public TPolygonObjCreatorEventHandler
{
public:
    using TPolygonObjCreatorEventHandler::TPolygonObjCreatorEventHandler;
    TObjectType GetObjectType() const override { return TObjectType::otJetField; }

protected:
    bool CreateObject(int32_t& objectID) override;
    QString UndoCaption() const override { return QStringLiteral("Создание поля Jet"); }
};

class TPileFieldCreatorEventHandler : public TPolygonObjCreatorEventHandler
{
public:
    using TPolygonObjCreatorEventHandler::TPolygonObjCreatorEventHandler;
    TObjectType GetObjectType() const override { return TObjectType::otPileField; }

protected:
    bool CreateObject(int32_t& objectID) override;
    QString UndoCaption() const override { return QStringLiteral("Создание поля свай"); }
};

// A segment: the first point fixes the start, a second point elsewhere makes
// the load. An end on the start point, clicked or typed, is ignored and the
// line stays in progress.
class TLineLoadCreatorEventHandler : public TPolygonObjCreatorEventHandler
{
public:
    using TPolygonObjCreatorEventHandler::TPolygonObjCreatorEventHandler;
    TObjectType GetObjectType() const override { return TObjectType::otLineLoad; }

    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void ProcessNotification() override;

protected:
    bool CreateObject(int32_t& objectID) override;
    QString UndoCaption() const override { return QStringLiteral("Создание полосовой нагрузки"); }
    QString FirstPointPrompt() const override;
    QString NextPointPrompt() const override;

private:
    // The moving point lies off the start point.
    bool EndDiffersFromStart() const;
    void FinishLine();
};

// The messages for fields the core refuses to make.
extern const QString KJetFieldRefused;
extern const QString KPileFieldRefused;
