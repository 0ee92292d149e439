// The program's start: from the entry's first form to the main window shown
// with a new project (forms, application object, the libraries loaded, the
// format scan, the first project, the window exposed). Closing and the
// libraries' unloading are not timed. A settings folder of its own. The
// update check is not on this path: the About box starts it at the
// application's start on a worker thread of its own, and the answer comes
// back later through the event loop (none at all while the build's update
// host is empty, the default). Run on the offscreen platform.
#include "Bench/App/ProgramBench.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

void BM_StartUpToTheShownWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        double shownAfter = -1;
        clock.start();
        const int exitCode = ProgramBench::Run({}, [&](TProgramForms& forms, TPlateApplication&) {
            if (QTest::qWaitForWindowExposed(forms.EditorForm()))
                shownAfter = clock.nsecsElapsed() * 1e-9;
        });
        if (exitCode != 0 || shownAfter < 0) {
            state.SkipWithError("the program did not start");
            return;
        }
        state.SetIterationTime(shownAfter);
    }
}
BENCHMARK(BM_StartUpToTheShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) { return ProgramBench::Main(argc, argv); }
