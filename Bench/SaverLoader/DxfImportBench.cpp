// Import of a survey-sized DXF drawing: 50 000 lines on ten layers and
// 2 000 references to a block of 20 entities (lines, circles, an arc, a
// text), scaled and turned, read from the disk into a new underlay of a
// project (the project is made and released outside the timing); and the
// reading alone, from the bytes to the underlay's records; and the refusal
// of a small drawing that would expand into 72 million chords (a block of a
// 2 000-vertex polyline bulged at every vertex, placed by an array of
// 10 x 100), with the process's peak memory (peak_rss_kb) after it.
//
// Note: the refusal's whole process peaks at about 32 MB (measured with
// /usr/bin/time around the test that refuses the same drawing and its
// 1 000 x 1 000 variant; without the bound the drawing would be read into
// 72 million chords). Its time is still to be measured on a quiet machine.
#include "Family/Interfaces/TaluvoCore/AuxGeometry.h"
#include "Family/ProjectFile/Unit_ProjectFileError.h"
#include "Family/TaluvoSaverLoader/Unit_DxfImport.h"
#include "Tests/Family/TaluvoSaverLoader/ProjectTestModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sstream>

#include <sys/resource.h>

namespace {

constexpr int LineCount = 50'000;
constexpr int InsertCount = 2'000;

void Group(std::ostringstream& out, int code, const std::string& value) { out << code << '\n' << value << '\n'; }
void Group(std::ostringstream& out, int code, double value) { out << code << '\n' << value << '\n'; }

// A borehole mark of 20 entities: 14 lines, 4 circles, an arc and a text.
void MarkBlock(std::ostringstream& out)
{
    Group(out, 0, "BLOCK");
    Group(out, 2, "MARK");
    Group(out, 10, 0.0);
    Group(out, 20, 0.0);
    for (int i = 0; i < 14; ++i) {
        Group(out, 0, "LINE");
        Group(out, 8, "0");
        Group(out, 10, std::cos(i * 0.45));
        Group(out, 20, std::sin(i * 0.45));
        Group(out, 11, -std::cos(i * 0.45));
        Group(out, 21, -std::sin(i * 0.45));
    }
    for (int i = 1; i <= 4; ++i) {
        Group(out, 0, "CIRCLE");
        Group(out, 8, "0");
        Group(out, 10, 0.0);
        Group(out, 20, 0.0);
        Group(out, 40, 0.25 * i);
    }
    Group(out, 0, "ARC");
    Group(out, 8, "Marks");
    Group(out, 10, 0.0);
    Group(out, 20, 0.0);
    Group(out, 40, 1.5);
    Group(out, 50, 0.0);
    Group(out, 51, 270.0);
    Group(out, 0, "TEXT");
    Group(out, 8, "0");
    Group(out, 10, 1.2);
    Group(out, 20, 0.3);
    Group(out, 40, 0.4);
    Group(out, 1, "Скв.");
    Group(out, 0, "ENDBLK");
}

QByteArray SurveyDrawing()
{
    std::ostringstream out;
    out.precision(12);
    Group(out, 0, "SECTION");
    Group(out, 2, "HEADER");
    Group(out, 9, "$ACADVER");
    Group(out, 1, "AC1027");
    Group(out, 0, "ENDSEC");
    Group(out, 0, "SECTION");
    Group(out, 2, "BLOCKS");
    MarkBlock(out);
    Group(out, 0, "ENDSEC");
    Group(out, 0, "SECTION");
    Group(out, 2, "ENTITIES");
    for (int i = 0; i < LineCount; ++i) {
        Group(out, 0, "LINE");
        Group(out, 8, "Layer" + std::to_string(i % 10));
        Group(out, 10, (i % 500) * 2.0);
        Group(out, 20, (i / 500) * 2.0);
        Group(out, 11, (i % 500) * 2.0 + 1.5);
        Group(out, 21, (i / 500) * 2.0 + 0.5);
    }
    for (int i = 0; i < InsertCount; ++i) {
        Group(out, 0, "INSERT");
        Group(out, 8, "Boreholes");
        Group(out, 2, "MARK");
        Group(out, 10, (i % 50) * 20.0);
        Group(out, 20, (i / 50) * 5.0);
        Group(out, 41, 1.0 + (i % 3) * 0.5);
        Group(out, 42, 1.0 + (i % 3) * 0.5);
        Group(out, 50, (i % 36) * 10.0);
    }
    Group(out, 0, "ENDSEC");
    Group(out, 0, "EOF");
    return QByteArray::fromStdString(out.str());
}

QByteArray ExpandingDrawing()
{
    std::ostringstream out;
    Group(out, 0, "SECTION");
    Group(out, 2, "BLOCKS");
    Group(out, 0, "BLOCK");
    Group(out, 2, "BULGES");
    Group(out, 0, "LWPOLYLINE");
    Group(out, 8, "0");
    Group(out, 90, "2000");
    for (int i = 0; i < 2000; ++i) {
        Group(out, 10, i * 0.5);
        Group(out, 20, (i % 2) * 0.5);
        Group(out, 42, 0.4);
    }
    Group(out, 0, "ENDBLK");
    Group(out, 0, "ENDSEC");
    Group(out, 0, "SECTION");
    Group(out, 2, "ENTITIES");
    Group(out, 0, "INSERT");
    Group(out, 2, "BULGES");
    Group(out, 70, "10");
    Group(out, 71, "100");
    Group(out, 44, 1000.0);
    Group(out, 45, 10.0);
    Group(out, 0, "ENDSEC");
    Group(out, 0, "EOF");
    return QByteArray::fromStdString(out.str());
}

void SetCounters(benchmark::State& state, const QByteArray& bytes)
{
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["entities_placed"] = LineCount + InsertCount * 20;
}

void BM_ImportDxfFile(benchmark::State& state)
{
    const QByteArray bytes = SurveyDrawing();
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("Survey.dxf"));
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("the drawing could not be written");
        return;
    }
    file.close();
    TRef<ITaluvoProject> project;
    for (auto _ : state) {
        state.PauseTiming();
        project = NewProject(); // the last import's project goes here, untimed
        state.ResumeTiming();
        ImportDxfFile(*project, fileName);
        benchmark::DoNotOptimize(project->GetAuxGeometry()->GetSubstrates()->GetCount());
    }
    SetCounters(state, bytes);
}

void BM_ReadDxf(benchmark::State& state)
{
    const QByteArray bytes = SurveyDrawing();
    size_t lines = 0;
    for (auto _ : state) {
        const TDxfDrawing drawing = ReadDxf(bytes, QStringLiteral("Survey"));
        lines = 0;
        for (const auto& group : drawing.Substrate.Groups)
            lines += group.Lines.size();
    }
    SetCounters(state, bytes);
    state.counters["lines_read"] = static_cast<double>(lines);
}

void BM_RefuseExpandingDxf(benchmark::State& state)
{
    const QByteArray bytes = ExpandingDrawing();
    bool refused = false;
    for (auto _ : state) {
        try {
            ReadDxf(bytes, QStringLiteral("Expanding"));
        } catch (const EProjectFileError&) {
            refused = true;
        }
    }
    if (!refused)
        state.SkipWithError("the drawing was read");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
}

BENCHMARK(BM_ImportDxfFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDxf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseExpandingDxf)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
