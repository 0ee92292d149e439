// The framework services made as the application makes them at start: the
// info provider, the messenger, the path provider (settings folder and the
// program's locked temporary folder), the recent-projects list read from
// five existing projects, the settings file read into the editor's and the
// plan's settings, and the file association when nothing changed. The exit
// (the temporary folders swept) is timed apart.
#include "Source/App/Unit_AppInfoProvider.h"
#include "Source/App/Unit_AppSettings.h"
#include "Source/App/Unit_Messager.h"
#include "Source/App/Unit_OSRegisterer.h"
#include "Source/App/Unit_PathProvider.h"
#include "Source/App/Unit_RecentProjectsList.h"
#include "Tests/Source/App/AppTestDoubles.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct TServices
{
    std::unique_ptr<TTaluvoInfoProvider> InfoProvider = std::make_unique<TTaluvoInfoProvider>();
    std::unique_ptr<TMessager> Messager = std::make_unique<TMessager>(InfoProvider.get());
    std::unique_ptr<TPathProvider> PathProvider = std::make_unique<TPathProvider>(InfoProvider.get());
    TRef<TRecentProjectsList> RecentList = MakeCounted<TRecentProjectsList>(PathProvider.get());
    TRef<TDataViewSettings> DataView = MakeCounted<TDataViewSettings>();

    void LoadSettingsAndAssociate(const TRef<TFakeEditorSettings>& editor, const TRef<TFakeModelScene>& scene)
    {
        TAppSettingsController(PathProvider.get(), editor, scene, DataView).LoadFromFile();
        TOSRegisterer(InfoProvider.get(), QStringLiteral("/usr/bin/taluvo"), [](const QString&, const QStringList&) {
            return true;
        }).SetAssociation();
    }
};

// A settings folder with a full recent list and a settings file, as after
// some use of the program.
void PrepareSettingsFolder(const QTemporaryDir& projects)
{
    TServices services;
    for (int i = 0; i < TRecentProjectsList::MaxCount; ++i) {
        const QString name = projects.filePath(QStringLiteral("p%1.tlux").arg(i));
        QFile(name).open(QIODevice::WriteOnly);
        services.RecentList->PushNewProjName(name);
    }
    TAppSettingsController(services.PathProvider.get(), MakeCounted<TFakeEditorSettings>(),
                           MakeCounted<TFakeModelScene>(), services.DataView)
        .SaveToFile();
    services.LoadSettingsAndAssociate(MakeCounted<TFakeEditorSettings>(), MakeCounted<TFakeModelScene>());
}

void BM_ServicesAtStart(benchmark::State& state)
{
    TXdgDataHome dataHome;
    QTemporaryDir projects;
    PrepareSettingsFolder(projects);
    const TRef<TFakeEditorSettings> editor = MakeCounted<TFakeEditorSettings>();
    const TRef<TFakeModelScene> scene = MakeCounted<TFakeModelScene>();
    for (auto _ : state) {
        auto services = std::make_unique<TServices>();
        services->LoadSettingsAndAssociate(editor, scene);
        benchmark::DoNotOptimize(services->RecentList->GetCount());
        state.PauseTiming();
        services.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ServicesAtStart)->Unit(benchmark::kMillisecond);

void BM_ServicesAtExit(benchmark::State& state)
{
    TXdgDataHome dataHome;
    QTemporaryDir projects;
    PrepareSettingsFolder(projects);
    for (auto _ : state) {
        state.PauseTiming();
        auto services = std::make_unique<TServices>();
        services->PathProvider->GetNewTempDir();
        state.ResumeTiming();
        services.reset();
    }
}
BENCHMARK(BM_ServicesAtExit)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
