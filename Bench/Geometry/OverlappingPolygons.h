// The seeded inputs of the geometry benchmark, shared with the tests that
// hold the polygon crossing solver to the pieces it gives for them: many
// polygons that overlap their neighbours as the plates and fields of a
// large project do. The same arguments give the same polygons on every run.
#pragma once

#include "Common/Geometry/Classes.h"

#include <cmath>
#include <numbers>
#include <random>

namespace OverlappingPolygons {

// count polygons, their centres on a grid of the given spacing shifted a
// little; radiusAt(k, random) gives the distance of vertex k from the centre.
template <typename TRadius>
TRef<IKVPolygonList> OnGrid(int count, int vertexCount, double spacing, unsigned seed, TRadius radiusAt)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    TRef<IKVPolygonList> polygons(MakeCounted<TKVPolygonList>());
    const int perRow = static_cast<int>(std::ceil(std::sqrt(count)));
    for (int i = 0; i < count; ++i) {
        const double cx = spacing * (i % perRow) + jitter(random);
        const double cy = spacing * (i / perRow) + jitter(random);
        TRef<IKVPolygon> polygon = polygons->AddNew();
        for (int k = 0; k < vertexCount; ++k) {
            const double a = k * 2 * std::numbers::pi / vertexCount;
            const double r = radiusAt(k, random);
            polygon->GetPoints()->AddNew(cx + r * std::cos(a), cy + r * std::sin(a));
        }
    }
    return polygons;
}

// Slightly irregular circles of radius 1 on a 1.6-spaced grid.
inline TRef<IKVPolygonList> Circles(int count, int vertexCount)
{
    return OnGrid(count, vertexCount, 1.6, 42, [](int, std::mt19937& random) {
        return 1 + 0.05 * std::uniform_real_distribution<double>(-0.3, 0.3)(random);
    });
}

// Stars of vertexCount / 2 spikes (tips near radius 1, notches near 0.5) on
// a 1.4-spaced grid: every side of a star crosses several sides of each
// neighbour, which makes far more crossings and pieces than circles do.
inline TRef<IKVPolygonList> Stars(int count, int vertexCount)
{
    return OnGrid(count, vertexCount, 1.4, 1234, [](int k, std::mt19937& random) {
        const double wobble = std::uniform_real_distribution<double>(-0.05, 0.05)(random);
        return (k % 2 == 0 ? 1.0 : 0.5) + wobble;
    });
}

// The stars, each followed by a circle of 12 vertices and radius 0.2 about
// the mean of its vertices: a circle that no neighbour reaches lies nested
// in its star and is bridged to it.
inline TRef<IKVPolygonList> StarsWithCores(int count, int vertexCount)
{
    TRef<IKVPolygonList> polygons(MakeCounted<TKVPolygonList>());
    for (const TRef<IKVPolygon>& star : Stars(count, vertexCount)->ToArray()) {
        double cx = 0, cy = 0;
        for (const TRef<IKVPoint>& p : star->GetPoints()->ToArray()) {
            cx += p->GetX() / vertexCount;
            cy += p->GetY() / vertexCount;
        }
        polygons->Add(star);
        TRef<IKVPolygon> core = polygons->AddNew();
        for (int k = 0; k < 12; ++k)
            core->GetPoints()->AddNew(cx + 0.2 * std::cos(k * std::numbers::pi / 6),
                                      cy + 0.2 * std::sin(k * std::numbers::pi / 6));
    }
    return polygons;
}

} // namespace OverlappingPolygons
