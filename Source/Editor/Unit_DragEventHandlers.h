// The handlers of the child modes that change the selected objects
// geometrically: dragging a selection or one of its handles, the rubber-band
// box, and translating, scaling and rotating the selection with the mouse or
// with values typed into the transform panels.
//
// While the mouse moves only the selection markers move, incrementally; the
// model objects change once, at the end, inside one undo step. A typed total
// arrives on the state's bus and is applied less what the markers already
// show. Leaving a mode with Esc, or by switching the mode, puts the markers
// back on the model objects, so nothing changes.
//
// Everything is borrowed: the context object, the selection-manager stack
// and the state's bus. Main thread only.
#pragma once

#include "Source/Editor/Unit_EventHandlers.h"

#include "Common/Geometry/Geometry.h"

class TScaleCommunicator;
namespace Unit_ModelEditorScene {
class TContourSelection;
class TDirLine;
class TPointPlace;
class TTransportir;
} // namespace Unit_ModelEditorScene

// Dragging the grabbed selection or handle (esDragging).
class TObjectDraggingEventHandler : public TSelMngrDependentEventHandler
{
public:
    using TSelMngrDependentEventHandler::TSelMngrDependentEventHandler;

    // Ends the mode at once when nothing is grabbed; else the cross is on.
    void Activate() override;
    // The cross is back as it was before the drag.
    void DeActivate() override;
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void Escape(bool& processed) override;

private:
    // The dragged geometry into the model in one step, then the mode ends.
    void Finish();

    bool FPrevCrossOnStatus = false;
};

// Selecting with a rubber band (esBoxDragging).
class TBoxDraggingEventHandler : public TSelMngrDependentEventHandler
{
public:
    using TSelMngrDependentEventHandler::TSelMngrDependentEventHandler;
    ~TBoxDraggingEventHandler() override;

    // Ends the mode at once when the band is not valid.
    void Activate() override;
    void DeActivate() override;
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void Escape(bool& processed) override;

    Unit_ModelEditorScene::TContourSelection* GetBox() const { return FBox; }

private:
    void Finish();
    void RemoveBox();

    Unit_ModelEditorScene::TContourSelection* FBox = nullptr;
    TRef<IKVPolygon> FContour;
    bool FBinderBeforeStatus = false;
};

// Translating the selection (esObjectsTranslate): stage 0 waits for the
// start point, stage 1 moves the markers with the cursor.
class TTranslateEventHandler : public TSelMngrDependentEventHandler
{
public:
    TTranslateEventHandler(TInfroStructPack* infroStructPack,
                           Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack,
                           TPntDataCommunicator* communicator)
        : TSelMngrDependentEventHandler(infroStructPack, selectionsMngrStack), FCommunicator(communicator)
    {
    }
    ~TTranslateEventHandler() override;

    void ProcessNotification() override;
    void ShowPrompt() override;
    void Activate() override;
    void DeActivate() override;
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void Escape(bool& processed) override;
    void KeyPress(uint16_t key) override;

    uint8_t GetStage() const { return FStage; }
    Unit_ModelEditorScene::TDirLine* GetDirLine() const { return FDirLine; }

private:
    void Reset();
    void RemoveDirLine();
    void RestoreMarkers();

    TPntDataCommunicator* FCommunicator;
    uint8_t FStage = 0;
    Unit_ModelEditorScene::TDirLine* FDirLine = nullptr;
};

// Scaling the selection (esObjectsScale): stage 0 waits for the origin,
// stage 1 for the factor typed in the panel. The bus's Stage is the stage,
// Point the origin, Scale the factor.
class TScaleEventHandler : public TSelMngrDependentEventHandler
{
public:
    TScaleEventHandler(TInfroStructPack* infroStructPack,
                       Unit_ObjectSelections::TSelectionsMngrStack* selectionsMngrStack,
                       TScaleCommunicator* communicator)
        : TSelMngrDependentEventHandler(infroStructPack, selectionsMngrStack), FCommunicator(communicator)
    {
    }
    ~TScaleEventHandler() override;

    void ProcessNotification() override;
    void ShowPrompt() override;
    void Activate() override;
    void DeActivate() override;
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void Escape(bool& processed) override;
    void KeyPress(uint16_t key) override;

    Unit_ModelEditorScene::TPointPlace* GetOrigin() const { return FPointSelection; }

protected:
    int32_t Stage() const;
    void Reset();
    void RemoveOrigin();
    // An origin marker at the bus's Point when both coordinates are set.
    bool PlaceOrigin();

    TScaleCommunicator* FCommunicator;
    Unit_ModelEditorScene::TPointPlace* FPointSelection = nullptr;
};

// The end of a rotation's reference line.
struct TRelativePoint
{
    double X = 0;
    double Y = 0;
    bool Defined = false;

    void Init();
    void Define(double x, double y);
};

// Rotating the selection (esObjectsRotate): stage 0 waits for the centre,
// stage 1 first for the reference line, then for the angle. The bus's
// Point is the centre, Scale the angle in radians.
class TRotateEventHandler : public TScaleEventHandler
{
public:
    using TScaleEventHandler::TScaleEventHandler;
    ~TRotateEventHandler() override;

    void ProcessNotification() override;
    void ShowPrompt() override;
    void Activate() override;
    void DeActivate() override;
    void MouseMoveTo(int32_t xe, int32_t ye, int32_t shiftState) override;
    void LeftMouseUp(int32_t xe, int32_t ye, int32_t shiftState) override;
    void Escape(bool& processed) override;

    bool GetDirLineFixed() const { return FDirLineFixed; }
    Unit_ModelEditorScene::TTransportir* GetTransportir() const { return FTransportir; }

private:
    void RemoveTransportir();
    void RebuildTransportir();
    // The typed or dragged total angle less what the markers already show.
    void Apply();
    void EndRotation();

    double FOldAngle = 0;
    double FStartAngle = 0;
    TRelativePoint FSecondPoint;
    Unit_ModelEditorScene::TTransportir* FTransportir = nullptr;
    bool FDirLineFixed = false;
};
