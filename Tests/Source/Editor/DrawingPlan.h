// The plan the drawing handlers are tested on: the selections plan (core
// project, plan scene of the plan-scene library, recording model painter,
// 20 px per metre) with the rest of what a handler reaches through the
// context object: the binders pool with a fixed 0.5 m grid and a 0.5 m
// length step, the overlay list and its scene, the status-bar hint, an
// application that records its messages and holds a recording soil-section
// monitor, and a model editor that records the child modes it is asked for.
// Events go through the command pipe to the handler made active with Start,
// as the window sends them.
#pragma once

#include "Source/Editor/Unit_Binders.h"
#include "Source/Editor/Unit_CommandPipe.h"
#include "Source/Editor/Unit_EHContainer.h"
#include "Source/Editor/Unit_EventHandlers.h"
#include "Source/Editor/Unit_GridBinder.h"
#include "Source/Editor/Unit_ModelEditorBase.h"
#include "Source/Editor/Unit_ModelEditorScene.h"
#include "Source/Editor/Unit_ModelScanners.h"
#include "Source/Shell/Unit_AppInterfaces.h"
#include "Tests/Source/App/NullApplication.h"
#include "Tests/Source/Editor/RecordingSoilSecMonitor.h"
#include "Tests/Source/Editor/SelectionsPlan.h"

#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QLabel>
#include <QStringList>

#include <utility>
#include <vector>

// The application as the drawing handlers reach it.
class TDrawingApplication : public TNullPlateApplication
{
public:
    QStringList Messages;
    TRef<TRecordingSoilSecMonitor> Monitor;
    // +n for each start of subsystem n, -n for each stop.
    std::vector<int> Subsystems;

    void ShowMessage(const QString& message) override { Messages << message; }
    TRef<ISoilSecMonitorSystem> GetSoilSecMonitorSystem() override { return Monitor; }
    void ActivateSubsystem(uint8_t subsystem) override { Subsystems.push_back(subsystem); }
    void DeActivateSubsystem(uint8_t subsystem) override { Subsystems.push_back(-int(subsystem)); }
};

// The model editor as a handler sees it: the child modes asked for, and the
// editor's switches.
class TRecordingModelEditor : public TModelEditorBase
{
public:
    std::vector<TMdlEditorStateType> ChildStates;

    TMdlEditorStateType GetActiveState() override
    {
        return ChildStates.empty() ? TMdlEditorStateType::esUnknown : ChildStates.back();
    }
    void ActivateState(TMdlEditorStateType) override {}
    void ActivateChildState(TMdlEditorStateType value) override { ChildStates.push_back(value); }
    void DeActivateCurrentState() override {}
    void DeActivateState(TMdlEditorStateType) override {}
    void Initialize() override {}
    void FixEditedData() override {}
    void CorrectSelections() override {}
    void CreateAndStartEditObject(TObjectType, TObjectSubType) override {}
    void SkipSelections() override {}
    void Undo() override {}
    void Redo() override {}
};

class TDrawingPlan
{
public:
    TDrawingPlan()
    {
        TInfroStructPack& pack = S.Pack;
        pack.SetBindersPool(&Pool);
        pack.SetDrawnObjectsList(&Overlays);
        pack.SetModelEditor(&Editor);
        pack.SetAppContainer(&Apps);
        pack.SetHintStatusBar(&Hint);
        App->Monitor = MakeCounted<TRecordingSoilSecMonitor>(S.Plan.Project.get());
        Apps.SetApplication(App);
        Pool.GetGridBinder()->SetIsAdaptiveGrid(false);
        Pool.GetGridBinder()->SetGridParams(0, 0, 0.5, 0.5);
        Pool.GetGridBinder()->SetActive(true);
        Pool.GetLenStepBinder()->SetdL(0.5);
        S.Binder.ConnectScene();
        S.Plan.Scene->AddScene(OverlayScene);
        Pipe->AddCommandHandler(Controller);
    }
    ~TDrawingPlan()
    {
        // The tests' handlers are gone by now; each left on its own.
        Handlers.SetEventHandler(nullptr);
        Apps.SetApplication(nullptr);
        OverlayScene->DisConnectFromParent();
    }
    TDrawingPlan(const TDrawingPlan&) = delete;
    TDrawingPlan& operator=(const TDrawingPlan&) = delete;

    // The events go to the handler of that container from now on.
    void Route(TEventHandlerContainer* container)
    {
        Pipe->RemoveCommandHandler(Controller.get());
        Controller = MakeCounted<TEvHndlrController>(container, &S.Binder, &S.Plan.Container);
        Pipe->AddCommandHandler(Controller);
    }
    // Makes the handler the input target, as the state machine does.
    void Start(TEdtEventHandler* handler)
    {
        handler->Activate();
        Handlers.SetEventHandler(handler);
    }

    static QPoint Pixel(double x, double y) { return TSnappingPlan::Pixel(x, y); }
    // A move to the pixel of (x, y) shifted by (dx, dy) pixels.
    void MoveTo(double x, double y, int dx = 0, int dy = 0, int32_t shift = 0)
    {
        const QPoint p = Pixel(x, y);
        Pipe->MouseMoveTo(p.x() + dx, p.y() + dy, shift);
    }
    // A move there, then a press and a release.
    void Click(double x, double y, int dx = 0, int dy = 0, int32_t shift = 0)
    {
        MoveTo(x, y, dx, dy);
        const QPoint p = Pixel(x, y);
        Pipe->LeftMouseDwn(p.x() + dx, p.y() + dy, shift);
        Pipe->LeftMouseUp(p.x() + dx, p.y() + dy, shift);
    }
    void RightClick(double x, double y)
    {
        MoveTo(x, y);
        const QPoint p = Pixel(x, y);
        Pipe->RightMouseDwn(p.x(), p.y(), 0);
        Pipe->RightMouseUp(p.x(), p.y(), 0);
    }
    // Processed or not.
    bool Esc()
    {
        bool processed = false;
        Pipe->Escape(processed);
        return processed;
    }

    IUndoManager& Undo() { return *S.Plan.Project->GetUndoManager(); }
    // The captions of the steps, oldest first.
    QStringList History() const
    {
        QStringList captions;
        const QString text = S.Plan.Project->GetUndoManager()->GetHistoryText();
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            captions << line.mid(2);
        return captions;
    }
    // Renders the plan afresh into an empty painter log.
    void Render()
    {
        S.Plan.Painter->ClearCalls();
        S.Plan.Container.ReBuildAndRender();
    }
    TLine SectionLine() const { return TRecordingSoilSecMonitor::ProjectLine(S.Plan.Project.get()); }

    TSelectionsPlan S;
    TBindersPool Pool{&S.Plan.Container, &S.Plan.Projects, &S.Binder};
    Unit_ModelEditorScene::TDrawnObjectsList Overlays;
    TRef<Unit_ModelEditorScene::TMdEditorScene> OverlayScene =
        MakeCounted<Unit_ModelEditorScene::TMdEditorScene>(&Overlays);
    TRecordingModelEditor Editor;
    TPlateAppContainer Apps;
    TRef<TDrawingApplication> App = MakeCounted<TDrawingApplication>();
    QLabel Hint;
    TEventHandlerContainer Handlers;
    TRef<TEvHndlrController> Controller = MakeCounted<TEvHndlrController>(&Handlers, &S.Binder, &S.Plan.Container);
    TRef<TCommandPipeEx> Pipe = MakeCounted<TCommandPipeEx>();
};
