// Speed of the two painter libraries, loaded from the program folder as the
// program loads them: a result field frame, a hatched soil section and a
// settlement diagram frame, each one whole paint bracket per iteration.
#include "Family/Interfaces/Painters.h"
#include "Family/PainterBase/Unit_RowBands.h"
#include "Family/TaluvoGraphics/Unit_TaluvoPainter.h"
#include "Source/App/Unit_DllLoader.h"

#include "Common/Geometry/Classes.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

template <class I> TRef<I> Loaded(const char* library, const char* exportName, bool model)
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    TRef<IBasePainter> base;
    if (model)
        CallFactory<TCreatePainter>(QString::fromLatin1(library), exportName, OutParam(base), 0);
    else
        CallFactory<TCreateSedimarkPainter>(QString::fromLatin1(library), exportName, OutParam(base));
    TRef<I> painter;
    Supports<I>(base, painter);
    return painter;
}

uint32_t Rainbow(double t)
{
    const auto ch = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255); };
    return ch(1.5 - std::abs(4 * t - 3)) | (ch(1.5 - std::abs(4 * t - 2)) << 8) | (ch(1.5 - std::abs(4 * t - 1)) << 16);
}

// 100 000 triangles over 1920 x 1080 (a grid of 250 x 200 cells, two
// triangles each), each vertex coloured by a smooth field; 50 000 isoline
// segments across it.
struct TFieldFrame
{
    std::vector<TLPoint> Points;
    std::vector<uint32_t> Colors;
    std::vector<TLPoint> Lines;
    std::vector<uint32_t> LineColors;

    TFieldFrame()
    {
        constexpr int columns = 250, rows = 200;
        const double w = 1920.0 / columns, h = 1080.0 / rows;
        auto value = [](double x, double y) { return 0.5 + 0.5 * std::sin(x / 300) * std::cos(y / 200); };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const double x = c * w, y = r * h;
                for (TLPoint p : {TLPoint{x, y}, TLPoint{x + w, y}, TLPoint{x, y + h}, TLPoint{x + w, y},
                                  TLPoint{x + w, y + h}, TLPoint{x, y + h}}) {
                    Points.push_back(p);
                    Colors.push_back(Rainbow(value(p.X, p.Y)));
                }
            }
        for (int i = 0; i < 50000; ++i) {
            const double x = (i % 250) * w, y = (i / 250) * 1080.0 / 200;
            Lines.push_back({x, y});
            Lines.push_back({x + w * 0.8, y + h * 0.6});
            LineColors.insert(LineColors.end(), 2, 0xD2000000u);
        }
    }
};

void BM_FieldFrame1920x1080(benchmark::State& state)
{
    TRef<ITaluvoPainter> painter = Loaded<ITaluvoPainter>("TaluvoGraphics", "CreatePainter", true);
    if (!painter) {
        state.SkipWithError("libTaluvoGraphics.so not found");
        return;
    }
    const TFieldFrame frame;
    painter->SetBufferViewport(0, 0, 1920, 1080);
    painter->SetRealRect(0, 0, 1920, 1080);
    const bool triangles = state.range(0) != 0, lines = state.range(1) != 0;
    for (auto _ : state) {
        painter->BeginPaint();
        if (triangles)
            painter->DrawTriangles(frame.Points.data(), frame.Colors.data(), int32_t(frame.Points.size() / 3));
        if (lines)
            painter->DrawLines(frame.Lines.data(), frame.LineColors.data(), int32_t(frame.Lines.size() / 2));
        painter->EndPaint();
    }
}

// The CPU time of every thread the painter draws with is counted.
BENCHMARK(BM_FieldFrame1920x1080)
    ->ArgNames({"triangles", "isolines"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({0, 0})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The whole field frame by the painter's logic linked in, with at most
// the given number of bands of rows (threads).
void BM_FieldFrameBands(benchmark::State& state)
{
    SetRowBandLimit(static_cast<int>(state.range(0)));
    TRef<TTaluvoPainter> painter = MakeCounted<TTaluvoPainter>();
    const TFieldFrame frame;
    painter->SetBufferViewport(0, 0, 1920, 1080);
    painter->SetRealRect(0, 0, 1920, 1080);
    for (auto _ : state) {
        painter->BeginPaint();
        painter->DrawTriangles(frame.Points.data(), frame.Colors.data(), int32_t(frame.Points.size() / 3));
        painter->DrawLines(frame.Lines.data(), frame.LineColors.data(), int32_t(frame.Lines.size() / 2));
        painter->EndPaint();
    }
    SetRowBandLimit(0);
}
BENCHMARK(BM_FieldFrameBands)
    ->ArgName("bands")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// 20 borehole columns of 30 hatched layers each across 1920 x 1080.
void BM_SoilSection1920x1080(benchmark::State& state)
{
    TRef<ITaluvoPainter> painter = Loaded<ITaluvoPainter>("TaluvoGraphics", "CreatePainter", true);
    if (!painter) {
        state.SkipWithError("libTaluvoGraphics.so not found");
        return;
    }
    std::vector<TRef<IKVPointList>> areas;
    for (int c = 0; c < 20; ++c)
        for (int l = 0; l < 30; ++l) {
            TRef<IKVPointList> area = MakeCounted<TKVPointList>();
            const double x1 = c * 96.0, x2 = x1 + 96, top = -l * 36.0 - (c % 3), bottom = top - 36;
            area->AddNew(x1, top);
            area->AddNew(x2, top - 2);
            area->AddNew(x2, bottom - 2);
            area->AddNew(x1, bottom);
            areas.push_back(area);
        }
    painter->SetDrawMode(1);
    painter->SetBufferViewport(0, 0, 1920, 1080);
    painter->SetRealRect(0, -1080, 1920, 0);
    for (auto _ : state) {
        painter->BeginPaint();
        for (size_t i = 0; i < areas.size(); ++i)
            painter->DrawSoilArea(QStringLiteral("1"), QStringLiteral("Суглинок"), int32_t(1 + i % 12), areas[i].get());
        painter->EndPaint();
    }
}
BENCHMARK(BM_SoilSection1920x1080)->Unit(benchmark::kMillisecond);

// Nine diagrams of 300 points, a column of eight layers, the depth scale
// and the compressible depth, in a 1024 x 768 picture.
void BM_SettlementFrame(benchmark::State& state)
{
    TRef<ISedimarkPainter> painter = Loaded<ISedimarkPainter>("SedimarkGraphics", "CreateSedimarkPainter", false);
    if (!painter) {
        state.SkipWithError("libSedimarkGraphics.so not found");
        return;
    }
    const TEpureDataID ids[] = {TEpureDataID::edSzp, TEpureDataID::edSzg,     TEpureDataID::edSzgSrc,
                                TEpureDataID::edSzw, TEpureDataID::edSzgamma, TEpureDataID::edKSzg,
                                TEpureDataID::edS,   TEpureDataID::edSV,      TEpureDataID::edDefModEff};
    std::vector<double> depths(300), values(300), tops(300), bottoms(300);
    for (int i = 0; i < 300; ++i) {
        depths[size_t(i)] = tops[size_t(i)] = i * 0.1;
        bottoms[size_t(i)] = (i + 1) * 0.1;
        values[size_t(i)] = 200000 * std::exp(-i / 100.0);
    }
    painter->SetBufferViewport(0, 0, 1024, 768);
    painter->SetMaxDepth(32);
    for (TEpureDataID id : ids) {
        if (id == TEpureDataID::edSV || id == TEpureDataID::edDefModEff)
            painter->AddStepEpure(id, tops.data(), bottoms.data(), values.data(), values.data(), 300);
        else
            painter->AddEpure(id, depths.data(), values.data(), 300);
    }
    painter->SetEpureOrder(ids, 9);
    for (auto _ : state) {
        painter->BeginPaint();
        for (int l = 0; l < 8; ++l) {
            painter->DrawSoilLayer(QString::number(l + 1), QStringLiteral("Глина"), l * 3.0, l == 7 ? NAN : 3.0, 6,
                                   2 + l);
            painter->DrawCaption(QString::number(l + 1), QStringLiteral("Глина"), l * 3.0, 3.0);
            painter->DrawDepthLabel(QStringLiteral("120,00"), l * 3.0);
        }
        double origin = 0, step = 1;
        if (painter->CalcDepthGrid(20, origin, step))
            painter->DrawDepthScale(120, std::max(step, 1.0));
        painter->GetExtension()->SetHcLayerCount(200);
        painter->DrawSoilNodeCaption(QStringLiteral("20,00"), 0, 20);
        painter->EndPaint();
    }
}
BENCHMARK(BM_SettlementFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Texts need a GUI application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TDllLoader::FreeInstance();
    return 0;
}
