// Speed of the geometry kernel's heavy operations: the planar subdivision of
// many overlapping polygons, and the point-in-polygon test the editor and
// the calculation run for every node of a mesh.
#include "Bench/Geometry/OverlappingPolygons.h"
#include "Common/Geometry/Classes.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// The planar subdivision of the polygons of one input, timed per solve.
void CrossPolygons(benchmark::State& state, const TRef<IKVPolygonList>& polygons)
{
    int64_t pieces = 0;
    for (auto _ : state) {
        TRef<IKVPolygonList> result = PolygonHelper->CrossPolygons(polygons.get(), nullptr, 0);
        pieces = result ? result->GetCount() : 0;
        benchmark::DoNotOptimize(result.get());
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}

void BM_CrossPolygons(benchmark::State& state)
{
    CrossPolygons(state, OverlappingPolygons::Circles(static_cast<int>(state.range(0)), 50));
}
BENCHMARK(BM_CrossPolygons)->Arg(200)->Unit(benchmark::kMillisecond);

// 200 stars of 50 vertices: the goal is 1.3 s per solve.
void BM_CrossStars(benchmark::State& state)
{
    CrossPolygons(state, OverlappingPolygons::Stars(static_cast<int>(state.range(0)), 50));
}
BENCHMARK(BM_CrossStars)->Arg(200)->Unit(benchmark::kMillisecond);

// The stars with a small circle nested in each: the bridges join each
// circle to its star.
void BM_CrossStarsWithCores(benchmark::State& state)
{
    CrossPolygons(state, OverlappingPolygons::StarsWithCores(static_cast<int>(state.range(0)), 50));
}
BENCHMARK(BM_CrossStarsWithCores)->Arg(200)->Unit(benchmark::kMillisecond);

// The outline of the pieces of the stars: every side of a piece is matched
// with the side its neighbour shares through the same vertex objects.
void BM_ContoursOfStarPieces(benchmark::State& state)
{
    const TRef<IKVPolygonList> pieces = PolygonHelper->CrossPolygons(
        OverlappingPolygons::Stars(static_cast<int>(state.range(0)), 50).get(), nullptr, 0);
    int64_t outlines = 0;
    for (auto _ : state) {
        TRef<IKVPolygonList> result = PolygonHelper->GetContours(pieces.get());
        outlines = result->GetCount();
        benchmark::DoNotOptimize(result.get());
    }
    state.counters["outlines"] = static_cast<double>(outlines);
}
BENCHMARK(BM_ContoursOfStarPieces)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_IsPointInPolygon(benchmark::State& state)
{
    TRef<IKVPolygonList> one = OverlappingPolygons::Circles(1, 50);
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
