// The program's entry: the platform application set up as the program
// wants it (title "Taluvo", the Fusion style, the program's number
// formats, Qt's Russian texts, the drag-copy cursor), the program's forms
// created once in their order with the main window first, then the
// application object made, opened, run until the main window closes, closed
// and released.
//
// Without the calculation core no project can be made: the program then
// says so and ends with exit code 1. So it ends, too, when the core makes no
// project at start.
//
// Main thread only. The forms outlive the application object; they let go
// of every library object at its Close, before the libraries are unloaded.
#pragma once

#include "Source/App/Unit_KorvaneApplication.h"
#include "Source/App/Unit_PlateApplication.h"

#include <QCursor>

#include <functional>
#include <memory>

class QApplication;
class TCustomAboutForm;
class TEditorForm;
class TTaluvoInfoProvider;
class TfrmAppSettings;
class TfrmCalcSettings;
class TfrmDebugSettings;
class TfrmProcessControl;
class TfrmSoils;
class TfrmUndo;

// The screen cursor number of the drag-copy cursor.
constexpr int KDragCopyCursor = -23;

// The program's eight forms, created in their order: the main window
// first, the others as its children (so closing the main window ends the
// message loop), each once for the whole run. Their messages go through a
// messenger of their own, captioned as the application's.
class TProgramForms
{
public:
    explicit TProgramForms(const TApplicationEnvironment& environment);
    ~TProgramForms();
    TProgramForms(const TProgramForms&) = delete;
    TProgramForms& operator=(const TProgramForms&) = delete;

    TEditorForm* EditorForm() const { return FEditorForm.get(); }
    TfrmSoils* SoilsForm() const { return FSoilsForm.get(); }
    TfrmAppSettings* AppSettings() const { return FAppSettings.get(); }
    TfrmDebugSettings* DebugSettings() const { return FDebugSettings.get(); }
    TfrmCalcSettings* CalcSettings() const { return FCalcSettings.get(); }
    TCustomAboutForm* AboutForm() const { return FAboutForm.get(); }
    TfrmProcessControl* ProcessControl() const { return FProcessControl.get(); }
    TfrmUndo* UndoForm() const { return FUndoForm.get(); }
    TMessager& Messager() const { return *FMessager; }

    // What the application object works with.
    TPlateApplicationForms ApplicationForms();
    // Every form lets go of what a library made.
    void ReleaseLibraryObjects();

private:
    std::unique_ptr<TTaluvoInfoProvider> FInfoProvider;
    std::unique_ptr<TMessager> FMessager;
    std::unique_ptr<IFileDialogs> FOwnFileDialogs;
    // Declared in the order of creation: freed in reverse, the main window
    // last.
    std::unique_ptr<TEditorForm> FEditorForm;
    std::unique_ptr<TfrmSoils> FSoilsForm;
    std::unique_ptr<TfrmAppSettings> FAppSettings;
    std::unique_ptr<TfrmDebugSettings> FDebugSettings;
    std::unique_ptr<TfrmCalcSettings> FCalcSettings;
    std::unique_ptr<TCustomAboutForm> FAboutForm;
    std::unique_ptr<TfrmProcessControl> FProcessControl;
    std::unique_ptr<TfrmUndo> FUndoForm;
};

struct TProgramEnvironment
{
    TApplicationEnvironment Application;
    // Runs the message loop until the main window closes; nil:
    // QApplication::exec. Tests drive the program from here.
    std::function<void(TProgramForms& forms, TPlateApplication& application)> RunMessageLoop;
};

// Title, style, number formats and the screen cursors of the program, and
// Qt's own texts (file dialogs, standard buttons) in Russian.
void InitializeApplication(QApplication& application);

// The forms, the application object and the message loop; the exit code.
int RunProgram(TProgramEnvironment environment);

// A cursor of the program registered under its screen number; the arrow for
// a number without one.
QCursor ScreenCursor(int number);
