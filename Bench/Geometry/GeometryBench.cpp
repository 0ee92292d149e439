// Speed of the geometry kernel's heavy operations: the planar subdivision of
// many overlapping polygons, and the point-in-polygon test the editor and
// the calculation run for every node of a mesh.
#include "Common/Geometry/Classes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// count polygons of vertexCount vertices each: slightly irregular circles
// of radius 1 on a 1.6-spaced grid, shuffled a little, so that every polygon
// overlaps its neighbours as the plates and fields of a large project do.
TRef<IKVPolygonList> OverlappingCircles(int count, int vertexCount)
{
    std::mt19937 random(42);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    TRef<IKVPolygonList> polygons(MakeCounted<TKVPolygonList>());
    const int perRow = static_cast<int>(std::ceil(std::sqrt(count)));
    for (int i = 0; i < count; ++i) {
        const double cx = 1.6 * (i % perRow) + jitter(random);
        const double cy = 1.6 * (i / perRow) + jitter(random);
        TRef<IKVPolygon> polygon = polygons->AddNew();
        for (int k = 0; k < vertexCount; ++k) {
            const double a = k * 2 * std::numbers::pi / vertexCount;
            const double r = 1 + 0.05 * jitter(random);
            polygon->GetPoints()->AddNew(cx + r * std::cos(a), cy + r * std::sin(a));
        }
    }
    return polygons;
}

void BM_CrossPolygons(benchmark::State& state)
{
    TRef<IKVPolygonList> polygons = OverlappingCircles(static_cast<int>(state.range(0)), 50);
    int64_t pieces = 0;
    for (auto _ : state) {
        TRef<IKVPolygonList> result = PolygonHelper->CrossPolygons(polygons.get(), nullptr, 0);
        pieces = result ? result->GetCount() : 0;
        benchmark::DoNotOptimize(result.get());
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_CrossPolygons)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_IsPointInPolygon(benchmark::State& state)
{
    TRef<IKVPolygonList> one = OverlappingCircles(1, 50);
    TRef<IKVPointList> points = one->GetItem(0)->GetPoints();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-1.2, 1.2);
    std::vector<std::pair<double, double>> queries(static_cast<size_t>(state.range(0)));
    for (auto& q : queries)
        q = {coordinate(random), coordinate(random)};
    for (auto _ : state) {
        int64_t inside = 0;
        for (const auto& [x, y] : queries)
            inside += PolygonHelper->IsPointInPolygon(points.get(), x, y, true, 0) ? 1 : 0;
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IsPointInPolygon)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
