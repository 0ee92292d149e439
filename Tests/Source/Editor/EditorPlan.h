// The model editor on the selections plan: the real model editor, the
// cursor binder with its binders (the grid on, fixed at 0.5 m, so one grid
// step is 10 px), and the command pipe with the editor's input controller,
// fed as the main window feeds it. The side panels, the results display and
// the application are recording doubles reached through their bases.
#pragma once

#include "Source/Editor/Unit_CommandPipe.h"
#include "Source/Editor/Unit_EHContainer.h"
#include "Source/Editor/Unit_GridBinder.h"
#include "Source/Editor/Unit_ModelEditor.h"
#include "Source/Editor/Unit_ModelEditorScene.h"
#include "Source/Editor/Unit_ModelScanners.h"
#include "Source/Shell/Unit_AppInterfaces.h"
#include "Source/Shell/Unit_Containers.h"
#include "Tests/Source/App/NullApplication.h"
#include "Tests/Source/Editor/NullResultsManager.h"
#include "Tests/Source/Editor/SelectionsPlan.h"

#include "Family/Interfaces/SectionViewer.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include "Common/Unit_Util.h"

#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <stdexcept>

// Writes each call into a log.
class TRecordingSupplier : public TVisioSupplierBase
{
public:
    void DeActivateCurrentSet() override { Log << QStringLiteral("DeActivateCurrentSet"); }
    void ActivateSet(TVisioSetType set, TCommunicator* communicator) override
    {
        Log << QStringLiteral("ActivateSet %1").arg(static_cast<int>(set));
        Communicator = communicator;
    }
    void DeActivateSet(TVisioSetType set) override
    {
        Log << QStringLiteral("DeActivateSet %1").arg(static_cast<int>(set));
    }
    void SetEditorButtonState(TMdlEditorStateType state, bool active) override
    {
        Log << QStringLiteral("Button %1 %2").arg(static_cast<int>(state)).arg(active ? u"on" : u"off");
    }
    void SetFieldResultsTypeButtonState(TFieldDataType, bool) override {}
    void SetPileFieldResultsTypeButtonState(TPileFieldDataType, bool) override {}
    void RefreshCurrentVisio(bool fixData) override
    {
        Log << QStringLiteral("RefreshCurrentVisio %1").arg(fixData ? u"True" : u"False");
    }

    // The last state of a mode's ribbon button: "on", "off" or empty.
    QString ButtonState(TMdlEditorStateType state) const
    {
        const QString prefix = QStringLiteral("Button %1 ").arg(static_cast<int>(state));
        for (qsizetype i = Log.size(); i-- > 0;)
            if (Log[i].startsWith(prefix))
                return Log[i].mid(prefix.size());
        return {};
    }

    QStringList Log;
    TCommunicator* Communicator = nullptr;
};

// The results display: only whether results are shown matters here.
class TRecordingResultsManager : public TNullResultsManager
{
public:
    bool Active = false;

    bool GetActive() override { return Active; }
};

// The application: records messages and module calls; told to, it raises
// when a module is started.
class TEditorTestApplication : public TNullPlateApplication
{
public:
    QStringList Messages;
    QStringList Modules;
    bool RaiseOnModule = false;

    void ActivateModule(TModuleType module) override
    {
        Modules << QStringLiteral("Activate %1").arg(static_cast<int>(module));
        if (RaiseOnModule)
            throw std::runtime_error("the module cannot start");
    }
    void DeActivateModule(TModuleType module) override
    {
        Modules << QStringLiteral("DeActivate %1").arg(static_cast<int>(module));
    }
    void ShowMessage(const QString& message) override { Messages << message; }
};

class TEditorPlan : public TSelectionsPlan
{
public:
    TEditorPlan()
    {
        Pool.GetGridBinder()->SetIsAdaptiveGrid(false);
        Pool.GetGridBinder()->SetGridParams(0, 0, 0.5, 0.5);
        Pool.GetGridBinder()->SetActive(true);
        Apps.SetApplication(Application);
        Pack.SetBindersPool(&Pool);
        Pack.SetVisioSupplier(&Supplier);
        Pack.SetResultsManager(&Results);
        Pack.SetAppContainer(&Apps);
        Pack.SetHintStatusBar(&Hint);
        Pack.SetModelFieldPanel(&Surface);
        Editor = std::make_unique<TModelEditor>(&Pack);
        Pack.SetModelEditor(Editor.get());
        Editor->ConnectEditorScene();
        Binder.ConnectScene();
        Pipe->AddCommandHandler(
            MakeCounted<TEvHndlrController>(Editor->GetEventHandlerContainer(), &Binder, &Plan.Container));
        Editor->Initialize();
    }
    ~TEditorPlan()
    {
        Pipe = nullptr;
        Editor.reset();
        Pack.SetModelEditor(nullptr);
    }

    TModelSelectionsMngr& Mngr() { return *Editor->GetSelectionsMngr(); }
    TObjSelectList& Selections() { return *Mngr().GetObjSelectList(); }
    IUndoManager& Undo() { return *Plan.Project->GetUndoManager(); }
    // The history without the steps of the setup.
    void ForgetHistory()
    {
        Undo().Clear();
        Plan.Project->SetModified(false);
    }
    TEditorState* State(TMdlEditorStateType type) { return Editor->GetState(type); }
    TEdtEventHandler* InputTarget() { return Editor->GetEventHandlerContainer()->GetEventHandler(); }
    std::vector<TMdlEditorStateType> Stack()
    {
        std::vector<TMdlEditorStateType> types;
        for (int32_t i = 0; i < Editor->GetStateStack().Count(); ++i)
            types.push_back(Editor->GetStateStack().GetStateType(i));
        return types;
    }

    // Plan input at the pixel of a model point, as the main window sends it.
    void Move(double x, double y, int32_t shift = 0) { MoveTo(Pixel(x, y), shift); }
    void MoveTo(QPoint p, int32_t shift = 0) { Pipe->MouseMoveTo(p.x(), p.y(), shift); }
    void Press(QPoint p, int32_t shift = 0) { Pipe->LeftMouseDwn(p.x(), p.y(), shift); }
    void Release(QPoint p, int32_t shift = 0) { Pipe->LeftMouseUp(p.x(), p.y(), shift); }
    // A click without movement: the move that precedes it, press, release.
    void Click(double x, double y, int32_t shift = 0)
    {
        const QPoint p = Pixel(x, y);
        MoveTo(p, shift);
        Press(p, shift);
        Release(p, shift);
    }
    bool Escape()
    {
        bool processed = false;
        Pipe->Escape(processed);
        return processed;
    }

    TBindersPool Pool{&Plan.Container, &Plan.Projects, &Binder};
    TRecordingSupplier Supplier;
    TRecordingResultsManager Results;
    TRef<TEditorTestApplication> Application = MakeCounted<TEditorTestApplication>();
    TPlateAppContainer Apps;
    QLabel Hint;
    QWidget Surface;
    std::unique_ptr<TModelEditor> Editor;
    TRef<TCommandPipeEx> Pipe = MakeCounted<TCommandPipeEx>();
};
