// Save and load of a project of 1 000 model objects (plates, point and area
// loads, boreholes with three layers and a water layer) in the native
// archive and as XML: the save to the disk (replacing the file, flushed), the
// load of the file into a new project, and the text alone both ways.
#include "Family/Interfaces/TaluvoCore/Undo.h"
#include "Family/ProjectFile/Unit_ProjectFile.h"
#include "Tests/Family/TaluvoSaverLoader/ProjectTestModel.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int ObjectsWanted = 1000;

// One soil and 999 objects of the bulk builder.
TRef<ITaluvoProject> ThousandObjects()
{
    TRef<ITaluvoProject> project = NewProject();
    AddBulk(*project, ObjectsWanted - 1);
    return project;
}

TProjectFormat FormatOf(const benchmark::State& state) { return static_cast<TProjectFormat>(state.range(0)); }

void SetCounters(benchmark::State& state, ITaluvoProject& project, qsizetype bytes)
{
    state.counters["objects"] = ObjectCount(project);
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetLabel(ProjectFormatExtension(FormatOf(state)).toStdString());
}

void BM_SaveToDisk(benchmark::State& state)
{
    TRef<ITaluvoProject> project = ThousandObjects();
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("p.") + ProjectFormatExtension(FormatOf(state)));
    for (auto _ : state)
        SaveProjectFile(*project, fileName, FormatOf(state), {});
    SetCounters(state, *project, QFileInfo(fileName).size());
}

void BM_LoadFromDisk(benchmark::State& state)
{
    TRef<ITaluvoProject> project = ThousandObjects();
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("p.") + ProjectFormatExtension(FormatOf(state)));
    SaveProjectFile(*project, fileName, FormatOf(state), {});
    for (auto _ : state) {
        TRef<ITaluvoProject> loaded = NewProject();
        AsProgramLoads(*loaded, [&] { LoadProjectFile(*loaded, fileName, FormatOf(state)); });
        benchmark::DoNotOptimize(loaded.get());
    }
    SetCounters(state, *project, QFileInfo(fileName).size());
}

void BM_Encode(benchmark::State& state)
{
    TRef<ITaluvoProject> project = ThousandObjects();
    qsizetype size = 0;
    for (auto _ : state)
        size = EncodeProject(*project, FormatOf(state), {}).size();
    SetCounters(state, *project, size);
}

void BM_Decode(benchmark::State& state)
{
    TRef<ITaluvoProject> project = ThousandObjects();
    const QByteArray bytes = EncodeProject(*project, FormatOf(state), {});
    for (auto _ : state) {
        TRef<ITaluvoProject> loaded = NewProject();
        AsProgramLoads(*loaded, [&] { DecodeProject(*loaded, bytes, FormatOf(state)); });
        benchmark::DoNotOptimize(loaded.get());
    }
    SetCounters(state, *project, bytes.size());
}

const int64_t Native = static_cast<int64_t>(TProjectFormat::pfNative);
const int64_t Xml = static_cast<int64_t>(TProjectFormat::pfXml);

BENCHMARK(BM_SaveToDisk)->Arg(Native)->Arg(Xml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromDisk)->Arg(Native)->Arg(Xml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)->Arg(Native)->Arg(Xml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Arg(Native)->Arg(Xml)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
