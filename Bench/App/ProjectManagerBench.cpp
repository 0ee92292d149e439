// The project manager over the program folder's real core and loaders:
// opening a project of 1 000 model objects without a dialog (the load
// bracket and the project callbacks included), saving it under its name
// without previews, and the format scan of the program folder.
#include "Source/App/Unit_AppInfoProvider.h"
#include "Source/App/Unit_DllLoader.h"
#include "Source/App/Unit_Messager.h"
#include "Source/App/Unit_PathProvider.h"
#include "Source/App/Unit_ProjectManager.h"
#include "Source/App/Unit_RecentProjectsList.h"
#include "Source/Shell/Unit_Containers.h"
#include "Tests/Source/App/AppTestDoubles.h"

#include "Family/Interfaces/TaluvoCore/Loads.h"
#include "Family/Interfaces/TaluvoCore/Model.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The manager as the application makes it, in a settings folder of its own;
// a failure message stops the benchmark.
class TManagerBench
{
public:
    TManagerBench()
    {
        TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
        Manager = MakeCounted<TPlateProjectManager>(&Info, MakeCounted<TRecentProjectsList>(Paths.get()), Paths.get(),
                                                    &Messager, Container.get());
        Manager->NewProject();
    }
    ~TManagerBench()
    {
        Manager = nullptr;
        Container.reset();
        TDllLoader::FreeInstance();
    }

    // A named project file of 1 000 point loads.
    QString WriteLargeProject()
    {
        const TRef<ILoadCollection> loads = Container->Project()->GetModel()->GetLoads();
        for (int i = 0; i < 1000; ++i)
            loads->GetPointLoads()->CreatePointLoad(i % 40, i / 40, 1e3, 0, 0);
        const QString fileName = Files.filePath(QStringLiteral("large.tlux"));
        Container->Project()->SaveToFile(fileName);
        return fileName;
    }
    bool Failed() const { return !Presenter->Requests.empty(); }

    TXdgDataHome DataHome;
    QTemporaryDir Files;
    TTaluvoInfoProvider Info;
    std::unique_ptr<TPathProvider> Paths = std::make_unique<TPathProvider>(&Info);
    TScriptedPresenter* Presenter = new TScriptedPresenter;
    TMessager Messager{&Info, std::unique_ptr<IMessagePresenter>(Presenter)};
    std::unique_ptr<TProjectContainer> Container = std::make_unique<TProjectContainer>();
    TRef<TPlateProjectManager> Manager;
};

void BM_OpenProjectAs(benchmark::State& state)
{
    TManagerBench bench;
    const QString fileName = bench.WriteLargeProject();
    bench.Manager->NewProject();
    for (auto _ : state)
        bench.Manager->OpenProjectAs(fileName);
    if (bench.Failed() || bench.Container->Project()->GetModel()->GetLoads()->GetPointLoads()->GetCount() != 1000)
        state.SkipWithError("the project was not read");
}
BENCHMARK(BM_OpenProjectAs)->Unit(benchmark::kMillisecond);

void BM_SaveProject(benchmark::State& state)
{
    TManagerBench bench;
    bench.Manager->OpenProjectAs(bench.WriteLargeProject());
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.Manager->SaveProject());
    if (bench.Failed())
        state.SkipWithError("the project was not saved");
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_EnumLoaders(benchmark::State& state)
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    size_t count = 0;
    for (auto _ : state) {
        TFormatItems items;
        EnumLoaders(TSaverLoaderParams{}, items);
        count = items.size();
    }
    if (count != 5)
        state.SkipWithError("the program folder's formats were not found");
}
BENCHMARK(BM_EnumLoaders)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
