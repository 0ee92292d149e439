// 100 000 coloured triangles rendered into a 1920 x 1080 off-screen picture:
// one paint (record, render, read back) per iteration.
#include "Family/Interfaces/BasicGraphics/Lib.h"
#include "Source/App/Unit_DllLoader.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct TTriangleSoup
{
    std::vector<TLPoint> Points;
    std::vector<uint32_t> Colors;

    // A grid of 250 x 200 cells, two triangles each, over 1920 x 1080.
    TTriangleSoup()
    {
        constexpr int columns = 250, rows = 200;
        const double w = 1920.0 / columns, h = 1080.0 / rows;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const double x = c * w, y = r * h;
                const uint32_t color = 0x00000000u | static_cast<uint32_t>((c * 7) & 0xFF) |
                                       (static_cast<uint32_t>((r * 13) & 0xFF) << 8) | 0x00800000u;
                for (TLPoint p : {TLPoint{x, y}, TLPoint{x + w, y}, TLPoint{x, y + h}, TLPoint{x + w, y},
                                  TLPoint{x + w, y + h}, TLPoint{x, y + h}})
                    Points.push_back(p), Colors.push_back(color);
            }
    }
    int32_t Count() const { return static_cast<int32_t>(Points.size() / 3); }
};

void BM_TrianglesInto1920x1080(benchmark::State& state)
{
    TDllLoader::SetProgramFolder(QStringLiteral(TALUVO_BIN_DIR));
    TRef<IPainter> painter;
    CallFactory<TCreatePainterFunc>(QStringLiteral("Vantric"), "CreatePainter", OutParam(painter));
    if (!painter) {
        state.SkipWithError("libVantric.so not found");
        return;
    }
    const TTriangleSoup soup;
    painter->SetBufferViewport(0, 0, 1920, 1080);
    painter->SetRealRect(0, 1080, 1920, 0);
    for (auto _ : state) {
        painter->BeginPaint();
        painter->DrawTriangles(soup.Points.data(), soup.Colors.data(), soup.Count());
        painter->EndPaint();
    }
    state.SetItemsProcessed(state.iterations() * soup.Count());
    painter = nullptr;
    TDllLoader::FreeInstance();
}
BENCHMARK(BM_TrianglesInto1920x1080)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
