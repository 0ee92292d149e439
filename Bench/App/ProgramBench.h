// The program run in a benchmark's process as the engineer starts it: the
// real forms, application object and libraries of the program folder, on
// the offscreen platform, in a settings folder of the benchmark's own. No
// detached process is started and no document opened; message boxes are
// recorded, not shown (a benchmark that meets one reports an error). The
// body runs in place of the message loop; the main window is closed after
// it. Main thread only.
#pragma once

#include "Source/App/MainWindow/Unit_EditorForm.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/App/Unit_ProgramEntry.h"
#include "Tests/Source/App/AppTestDoubles.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace ProgramBench {

using TBody = std::function<void(TProgramForms&, TPlateApplication&)>;

// The program's exit code; presenter (when given) receives its messages.
inline int Run(const QStringList& arguments, const TBody& body,
               std::shared_ptr<TScriptedPresenter> presenter = std::make_shared<TScriptedPresenter>())
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    TProgramEnvironment environment;
    environment.Application.Arguments = arguments;
    environment.Application.Presenter = presenter;
    environment.Application.StartDetached = [](const QString&, const QStringList&) { return true; };
    environment.Application.OpenDocument = [](const QUrl&) { return true; };
    environment.RunMessageLoop = [&body](TProgramForms& forms, TPlateApplication& application) {
        body(forms, application);
        forms.EditorForm()->close();
    };
    return RunProgram(std::move(environment));
}

// The main window as a maximised window on a full-HD screen (the
// offscreen screen is smaller), laid out.
inline void ShowFullHd(QWidget& window)
{
    window.setWindowState(Qt::WindowNoState);
    window.setGeometry(0, 0, 1920, 1080);
    QApplication::processEvents();
}

// The benchmarks' main: the offscreen application set up as the program's
// entry sets it up, and a settings folder of its own for the whole run.
inline int Main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("XDG_DATA_HOME", settings.path().toUtf8());
    QApplication app(argc, argv);
    InitializeApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace ProgramBench
