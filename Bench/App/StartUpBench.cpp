// The program's start: from the entry's first form to the main window shown
// with a new project (forms, application object, the libraries loaded, the
// format scan, the first project, the window exposed). Closing and the
// libraries' unloading are not timed. A settings folder of its own, no
// update check (the build's update host is empty by default). Run on the
// offscreen platform.
#include "Source/App/MainWindow/Unit_EditorForm.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/App/Unit_ProgramEntry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

void BM_StartUpToTheShownWindow(benchmark::State& state)
{
    QTemporaryDir settings;
    qputenv("XDG_DATA_HOME", settings.path().toUtf8());
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    for (auto _ : state) {
        QElapsedTimer clock;
        double shownAfter = -1;
        TProgramEnvironment environment;
        environment.Application.StartDetached = [](const QString&, const QStringList&) { return true; };
        environment.RunMessageLoop = [&](TProgramForms& forms, TPlateApplication&) {
            if (QTest::qWaitForWindowExposed(forms.EditorForm()))
                shownAfter = clock.nsecsElapsed() * 1e-9;
            forms.EditorForm()->close();
        };
        clock.start();
        const int exitCode = RunProgram(std::move(environment));
        if (exitCode != 0 || shownAfter < 0) {
            state.SkipWithError("the program did not start");
            return;
        }
        state.SetIterationTime(shownAfter);
    }
}
BENCHMARK(BM_StartUpToTheShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitializeApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
