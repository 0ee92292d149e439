// The main window with the whole editor behind it, for the window's tests:
// the real plate editor over the window, the real results manager and side
// panels, a project of the core library drawn by the
// plan-scene library's root scene and the model painter (model (0, 0) at the
// plan's bottom-left pixel, 20 px per metre), and a test application whose
// project manager and recent list record what the window asks of them.
// A recording command pipe sits in front of the editor's own pipe and
// passes every call on. The libraries are loaded from the program folder.
#pragma once

#include "Tests/Source/Editor/Host/EditorHostDoubles.h"

#include "Source/App/MainWindow/Unit_EditorForm.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/Editor/Unit_ModelEditor.h"
#include "Source/Editor/Unit_PlateEditor.h"
#include "Source/Panels/Unit_ResultsManager.h"
#include "Source/Panels/Unit_VisioSets.h"
#include "Source/Shell/uPaintControl.h"

#include "Family/Interfaces/CommandHandlers.h"
#include "Family/Interfaces/Scenes.h"
#include "Family/Interfaces/TaluvoCore/Project.h"
#include "Family/Interfaces/TaluvoCore/Undo.h"

#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <ostream>

// gtest picks up this overload to print QString values in failure messages, quoted and converted
// to UTF-8.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// Records each call ("LeftMouseDwn 10 20 0") and passes it on to the pipe
// behind it, when there is one.
class TRecordingPipe : public TInterfacedObject, public virtual ICommandHandler
{
    TALUVO_INTERFACES(TRecordingPipe, ICommandHandler, ICommandHandlerBase)

public:
    // next may be null. The calls are then only recorded.
    explicit TRecordingPipe(TRef<ICommandHandler> next) : FNext(std::move(next)) {}

    // Every call, in the order received, as its name followed by any arguments separated by
    // spaces.
    QStringList Calls;

    void LeftMouseDwn(int32_t x, int32_t y, int32_t s) override { Mouse("LeftMouseDwn", x, y, s); }
    void RightMouseDwn(int32_t x, int32_t y, int32_t s) override { Mouse("RightMouseDwn", x, y, s); }
    void LeftMouseUp(int32_t x, int32_t y, int32_t s) override { Mouse("LeftMouseUp", x, y, s); }
    void RightMouseUp(int32_t x, int32_t y, int32_t s) override { Mouse("RightMouseUp", x, y, s); }
    void MouseMoveTo(int32_t x, int32_t y, int32_t s) override { Mouse("MouseMoveTo", x, y, s); }
    // Passes the call on before recording it, so the record shows the processed flag as the
    // handler behind this one left it.
    void Escape(bool& processed) override
    {
        if (FNext)
            FNext->Escape(processed);
        Calls << QStringLiteral("Escape %1").arg(processed);
    }
    void Delete() override
    {
        Plain("Delete", [](ICommandHandler& next) { next.Delete(); });
    }
    void DoubleClick() override
    {
        Plain("DoubleClick", [](ICommandHandler& next) { next.DoubleClick(); });
    }
    void Click() override
    {
        Plain("Click", [](ICommandHandler& next) { next.Click(); });
    }
    // Records before passing on, unlike Escape, so the key appears even if the next handler
    // throws.
    void KeyPress(uint16_t key) override
    {
        Calls << QStringLiteral("KeyPress %1").arg(key);
        if (FNext)
            FNext->KeyPress(key);
    }
    void MouseLeave() override
    {
        Plain("MouseLeave", [](ICommandHandler& next) { next.MouseLeave(); });
    }

    // The activation and chaining members do nothing. The rig places this pipe in front of the
    // editor's pipe itself, so no handler tree is built here.
    void Activate() override {}
    void DeActivate() override {}
    void AddCommandHandler(TRef<ICommandHandlerBase>) override {}
    void RemoveCommandHandler(ICommandHandlerBase*) override {}
    void SetParent(TRef<ICommandHandlerBase>) override {}
    void DisConnectFromParent() override {}
    bool Transparent() override { return false; }

    // The calls whose names start with one of the prefixes.
    QStringList Only(const QStringList& prefixes) const
    {
        QStringList picked;
        for (const QString& call : Calls)
            for (const QString& prefix : prefixes)
                if (call.startsWith(prefix))
                    picked << call;
        return picked;
    }

private:
    // Records "name x y s" and then dispatches on the name. Any name other than the first four
    // goes to MouseMoveTo, so name must be one of the five literals used above.
    void Mouse(const char* name, int32_t x, int32_t y, int32_t s)
    {
        Calls << QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(name)).arg(x).arg(y).arg(s);
        if (!FNext)
            return;
        const QLatin1String n(name);
        if (n == QLatin1String("LeftMouseDwn"))
            FNext->LeftMouseDwn(x, y, s);
        else if (n == QLatin1String("RightMouseDwn"))
            FNext->RightMouseDwn(x, y, s);
        else if (n == QLatin1String("LeftMouseUp"))
            FNext->LeftMouseUp(x, y, s);
        else if (n == QLatin1String("RightMouseUp"))
            FNext->RightMouseUp(x, y, s);
        else
            FNext->MouseMoveTo(x, y, s);
    }
    // Records the bare name and lets the callback make the matching call on the next handler.
    template <class F> void Plain(const char* name, F pass)
    {
        Calls << QLatin1String(name);
        if (FNext)
            pass(*FNext);
    }

    // The editor's own command pipe when built by the rig. Held as a counted reference for the
    // pipe's lifetime.
    TRef<ICommandHandler> FNext;
};

// The project manager as the window uses it: records the calls; the full
// title is the project's file name, " *" added while it is modified.
class TRecordingProjectManager : public TInterfacedObject, public virtual IProjectManager
{
    TALUVO_INTERFACES(TRecordingProjectManager, IProjectManager)

public:
    QStringList Calls;
    // Set by the rig to the project under test. FullTitle reads the file name and modified flag
    // from it.
    TRef<ITaluvoProject> Project;
    // QuerySaveProject's answers (true when they run out).
    std::deque<bool> QueryAnswers;

    void NewProject() override { Calls << QStringLiteral("NewProject"); }
    void OpenProject() override { Calls << QStringLiteral("OpenProject"); }
    void OpenProjectAs(const QString& fileName) override { Calls << QStringLiteral("OpenProjectAs ") + fileName; }
    // Only records the call and reports success. Nothing is written, and the project's modified
    // flag stays as it was.
    bool SaveProject() override
    {
        Calls << QStringLiteral("SaveProject");
        return true;
    }
    bool SaveProjectAs() override
    {
        Calls << QStringLiteral("SaveProjectAs");
        return true;
    }
    void CloseProject() override { Calls << QStringLiteral("CloseProject"); }
    // Neither recorded nor acted on.
    void FreeProject() override {}
    // Empty when there is no project or it has no file name. For example, "/tmp/a.tlux" while
    // modified gives "/tmp/a.tlux *".
    QString FullTitle() override
    {
        if (!Project || !Project->HasFileName())
            return {};
        return Project->GetFileName() + (Project->IsModified() ? QStringLiteral(" *") : QString());
    }
    void SetDelegate(TRef<IGUIDelegate>) override {}
    // Records the call, then takes the front answer from QueryAnswers. Once the queue is empty
    // every call answers true.
    bool QuerySaveProject() override
    {
        Calls << QStringLiteral("QuerySaveProject");
        if (QueryAnswers.empty())
            return true;
        const bool answer = QueryAnswers.front();
        QueryAnswers.pop_front();
        return answer;
    }
};

// The recent projects of a list the test fills, most recent first.
class TFakeRecentList : public TInterfacedObject, public virtual IRecentProjectsList
{
    TALUVO_INTERFACES(TFakeRecentList, IRecentProjectsList)

public:
    QStringList Names;
    bool LoadLast = false;

    // A negative index or one at or past the count gives an empty string instead of failing.
    QString GetRecentProjName(int32_t i) override { return i >= 0 && i < Names.size() ? Names[i] : QString(); }
    int32_t GetCount() override { return static_cast<int32_t>(Names.size()); }
    bool GetLoadLast() override { return LoadLast; }
    void SetLoadLast(bool value) override { LoadLast = value; }
    // Prepending keeps the most recent name first. An existing entry with the same name is not
    // removed.
    void PushNewProjName(const QString& name) override { Names.prepend(name); }
    void SetDelegate(TRef<IGUIDelegate>) override {}
};

// The project's callbacks as the application forwards them: each new
// history step refreshes the window's undo and redo.
class TRigProjectDelegate : public TInterfacedObject, public virtual ITaluvoApplicationDelegate
{
    TALUVO_INTERFACES(TRigProjectDelegate, ITaluvoApplicationDelegate, IApplicationDelegate)

public:
    // The editor is not owned here. The rig clears the project's delegate in its destructor before
    // it releases the editor.
    explicit TRigProjectDelegate(IPlateEditor* editor) : FEditor(editor) {}
    void ProjectBecomeChanged() override {}
    void ProjectBecomeSaved() override {}
    // Keeps the window's undo and redo actions in step with each history step the project adds.
    void ProjectHistoryElementAdded() override { FEditor->RefreshUndpoRedoStatus(); }
    void ProjectUndoMade() override {}
    void ProjectRedoMade() override {}

private:
    IPlateEditor* FEditor;
};

class TFormTestApplication : public TTestPlateApplication
{
public:
    // Held as concrete types so tests can read the recorded calls and fill the recent list
    // directly.
    TRef<TRecordingProjectManager> Manager = MakeCounted<TRecordingProjectManager>();
    TRef<TFakeRecentList> Recent = MakeCounted<TFakeRecentList>();
    QString ThemesDir;

    TRef<IProjectManager> GetProjectManager() override { return Manager; }
    TRef<IRecentProjectsList> GetRecentProjectsList() override { return Recent; }
    // A fixed short name, so window titles built from it are predictable in tests.
    QString GetProductNameShort() override { return QStringLiteral("Taluvo 1.0"); }
    QString GetFullPathThemesDir() override { return ThemesDir; }
};

class TEditorFormRig
{
public:
    // The plan scale: one metre of model is 20 screen pixels.
    static constexpr double KPixelsPerMetre = 20;

    // The program folder must be set before any factory loads a library from it. The application
    // exists before the editor so the editor can be given it straight away.
    TEditorFormRig()
    {
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        App = MakeCounted<TFormTestApplication>();
        App->ThemesDir = QStringLiteral(TALUVO_BIN_DIR "/Themes");
        Window = std::make_unique<TEditorForm>();
        // The two factories create the side panels and the results manager over the infrastructure
        // pack the editor supplies.
        Editor = MakeCounted<TPlateEditor>(
            Window.get(),
            [](TInfroStructPack* pack, TEditorFormBase* form) { return std::make_unique<TVisioSupplier>(pack, form); },
            [](TInfroStructPack* pack) { return std::make_unique<TResultsManager>(pack); });
        Editor->SetApplication(App);
        TRef<IPlateScene> scene;
        // Each call loads the named library from the program folder and runs its exported factory.
        // The scene is then queried for IModelScene, which stays null if the library's scene does
        // not offer it.
        CallFactory<TCreateModelScene>(QStringLiteral("Mirvane"), "CreateModelScene", OutParam(scene));
        CallFactory<TCreateProject>(QStringLiteral("TaluvoCore"), "CreateProject", OutParam(Project));
        Scene = QueryRef<IModelScene>(scene);
        Painter = App->CreatePainter(TPainterType::ptPlatePainter);
        // If a library part is missing, setup stops here with the window never shown. Ready() then
        // reports false, and tests should check it before going on.
        if (!Scene || !Project || !Painter)
            return;
        App->Manager->Project = Project;
        // The editor's undo and redo state is refreshed after every new history step.
        Project->SetApplicationDelegate(MakeCounted<TRigProjectDelegate>(Editor.get()));
        Scene->SetGraph(Painter);
        Scene->SetProject(Project);
        // The window is shown and waited on until exposed, so the plan widget has its final size
        // before it is read below.
        Window->showNormal();
        Window->resize(1200, 800);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Editor->SetScene(Scene, 1);
        Editor->SetProject(Project);
        const QWidget* plan = Window->ImagePaintControl();
        // The width is (width - 1) / 20 metres, so the last pixel column lands exactly on the
        // right edge. A 1001 by 601 pixel plan covers 50 by 30 metres.
        Painter->SetRealRect(0, 0, (plan->width() - 1) / KPixelsPerMetre, (plan->height() - 1) / KPixelsPerMetre);
        // The window now sends its input to the recording pipe, which forwards everything to the
        // editor's pipe.
        Pipe = MakeCounted<TRecordingPipe>(Editor->GetCommandPipe());
        Window->SetCommandPipe(Pipe);
        // Clears the history and modified flag left by the setup above, so each test starts with
        // an unmodified project and no undo steps.
        Project->GetUndoManager()->Clear();
        Project->SetModified(false);
    }

    // The delegate is removed first so the project cannot call the editor through its raw pointer
    // once the editor is gone. The editor is closed and detached before the references are
    // dropped. The loader instance is freed last, after every object made by its libraries has
    // been released.
    ~TEditorFormRig()
    {
        if (Project)
            Project->SetApplicationDelegate(nullptr);
        if (Editor) {
            Editor->ExecCommand(TEditorCommand::ecClose);
            Editor->SetScene(nullptr, 1);
            Editor->SetProject(nullptr);
            Editor->SetApplication(nullptr);
        }
        Pipe = nullptr;
        Editor = nullptr;
        Window.reset();
        Scene = nullptr;
        Painter = nullptr;
        Project = nullptr;
        App = nullptr;
        TDllLoader::FreeInstance();
    }
    TEditorFormRig(const TEditorFormRig&) = delete;
    TEditorFormRig& operator=(const TEditorFormRig&) = delete;

    // True only when both libraries produced their objects and the application gave a painter.
    bool Ready() const { return Scene && Project && Painter; }
    TPaintControl* Plan() const { return Window->ImagePaintControl(); }
    TModelEditor& ModelEditor() const { return *Editor->ModelEditor(); }
    // Finds a child of the window by object name, as a QAction unless another type is given.
    // Returns null when no child of that name and type exists.
    template <class T = QAction> T* Find(const char* name) const
    {
        return Window->findChild<T*>(QString::fromLatin1(name));
    }

    TRef<TFormTestApplication> App;
    std::unique_ptr<TEditorForm> Window;
    TRef<TPlateEditor> Editor;
    TRef<ITaluvoProject> Project;
    TRef<IModelScene> Scene;
    TRef<IBasePainter> Painter;
    TRef<TRecordingPipe> Pipe;
};
