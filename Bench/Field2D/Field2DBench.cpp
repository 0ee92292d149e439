// Colouring of a result field the size of a fine plate mesh: 100 000
// triangles of a settlement bowl, coloured with isolines over the default
// ten ranges. Goal: under 20 ms per colouring, and no slower than contourpy
// filling the same ranges on the same nodes taken as quads
// (contour_compare.py beside this file times that; compare CPU times when
// the machine is busy).
#include "Common/Graphics/Field2D/Calculator.h"
#include "Common/Graphics/Field2D/ColorScheme/Colored.h"
#include "Common/Graphics/Field2D/Data.h"
#include "Common/Graphics/Field2D/Settings.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {
constexpr uint32_t Stops[] = {0x000000FF, 0x0000FFFF, 0x00FFFF00, 0x00FF0000};
constexpr double Weights[] = {1, 1, 1, 1};

// A columns x rows grid of cells, two triangles per cell, as a soup of
// independent triangles; the value is a settlement bowl with a ripple.
// A strong ripple crosses several range bounds in almost every triangle.
TRef<IField2DData> MakeBowl(int columns, int rows, double ripple)
{
    std::vector<TLPoint> points;
    std::vector<double> values;
    auto value = [ripple](double x, double y) {
        return -40 * std::exp(-(x * x + y * y) / 200) + ripple * std::sin(x * 7) * std::cos(y * 5);
    };
    auto add = [&](double x, double y) {
        points.push_back({x, y});
        values.push_back(value(x, y));
    };
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            const double x = (i - columns / 2) * 0.2;
            const double y = (j - rows / 2) * 0.2;
            add(x, y), add(x + 0.2, y), add(x + 0.2, y + 0.2);
            add(x, y), add(x + 0.2, y + 0.2), add(x, y + 0.2);
        }
    return MakeCounted<TField2DData>(QStringLiteral("S"), QStringLiteral("mm"), 1.0, points.data(), values.data(),
                                     static_cast<int32_t>(values.size() / 3));
}

// Argument: the ripple's amplitude (2: smooth bowl; 20: rough field).
void BM_ColorIsolines(benchmark::State& state)
{
    const TRef<IField2DData> field = MakeBowl(250, 200, static_cast<double>(state.range(0)));
    TRef<TField2DColorScheme_Colored> scheme = MakeCounted<TField2DColorScheme_Colored>();
    scheme->SetColorData_ARGB(Stops, Weights, 4);
    TRef<TField2DCalculator> calculator = MakeCounted<TField2DCalculator>(
        MakeCounted<TField2DSettings>(),
        TRef<IField2DColorScheme>(static_cast<IField2DColorScheme_Colored*>(scheme.get())));
    TRef<IField2DColorData> output;
    TRef<IField2DColorRangeList> ranges;
    for (auto _ : state) {
        calculator->Calc(field.get(), nullptr, output, ranges);
        benchmark::DoNotOptimize(output.get());
    }
    state.counters["triangles"] = field->GetTriangleCount();
    state.counters["pieces"] = output->GetTriangleCount();
    state.counters["segments"] = output->GetLineCount();
}
BENCHMARK(BM_ColorIsolines)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
