#include "Family/TaluvoCore/Calculation/CellField.h"

#include "Family/TaluvoCore/Calculation/Mesher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

using namespace TaluvoCalc;

namespace {

constexpr double X0 = 7'300'100, Y0 = 5'400'200; // survey coordinates
constexpr double Length = 60, Width = 40;

const std::vector<double> Depths = {0, 0.1, 0.2, 0.35, 0.5, 0.8, 1.2, 2, 3, 4.5, 6, 8, 10, 13, 17, 22, 30};

std::vector<TPoint2> Outline() { return {{X0, Y0}, {X0 + Length, Y0}, {X0 + Length, Y0 + Width}, {X0, Y0 + Width}}; }

// A raft's mesh from the plate mesher: irregular triangles of about 2 m.
const TMesh& Raft()
{
    static const TMesh mesh = [] {
        TMeshInput input;
        input.Rings = {Outline()};
        input.ApproxCount = 700;
        TMesh m;
        EXPECT_EQ(MeshPlate(input, m), TMeshStatus::msOk);
        return m;
    }();
    return mesh;
}

// The points the stress is checked at: every node of the raft, and points
// around it (a neighbour's nodes, one edge length and 15 m away).
std::vector<TPoint2> Points()
{
    std::vector<TPoint2> points = Raft().Nodes;
    for (const double d : {2.0, 15.0})
        for (double t = 0; t <= 1; t += 0.125) {
            points.push_back({X0 - d, Y0 + t * Width});
            points.push_back({X0 + t * Length, Y0 + Width + d});
        }
    return points;
}

// Pressure over the raft by the plan position (Pa), one value per cell.
struct TPattern
{
    const char* Name;
    std::function<double(double x, double y, std::mt19937& random)> Pressure;
};

double Fraction(std::mt19937& random) { return static_cast<double>(random()) / 4294967296.0; }

const TPattern Patterns[] = {
    {"Uniform", [](double, double, std::mt19937&) { return 150e3; }},
    // A stamp's contact pressure, rising steeply towards the edges.
    {"RigidStamp",
     [](double x, double y, std::mt19937&) {
         const double u = std::clamp(2 * x / Length - 1, -0.97, 0.97), v = std::clamp(2 * y / Width - 1, -0.97, 0.97);
         return 60e3 / std::sqrt((1 - u * u) * (1 - v * v));
     }},
    // Every cell its own pressure, 20 to 300 kPa: the sharpest variation.
    {"Scattered", [](double, double, std::mt19937& random) { return 20e3 + 280e3 * Fraction(random); }},
    // Half the raft lifted (no pressure), the other half loaded unevenly.
    {"HalfLifted",
     [](double x, double y, std::mt19937&) { return x < Length / 2 ? 0.0 : 50e3 + 4e3 * (x - Length / 2) + 2e3 * y; }},
};

class FarFieldTest : public testing::TestWithParam<TPattern>
{
};

// Each triangle of the mesh is a cell; the exact sum is the edge field of
// the same triangles (edges merged, an independent path).
TEST_P(FarFieldTest, StaysWithinAThousandthOfTheExactStress)
{
    const TMesh& mesh = Raft();
    std::vector<int32_t> owner(mesh.Triangles.size());
    std::vector<double> pressure(mesh.Triangles.size());
    std::mt19937 random(7);
    for (size_t t = 0; t < mesh.Triangles.size(); ++t) {
        owner[t] = static_cast<int32_t>(t);
        const TTriangle& tr = mesh.Triangles[t];
        const double cx = (mesh.Nodes[tr[0]].X + mesh.Nodes[tr[1]].X + mesh.Nodes[tr[2]].X) / 3 - X0;
        const double cy = (mesh.Nodes[tr[0]].Y + mesh.Nodes[tr[1]].Y + mesh.Nodes[tr[2]].Y) / 3 - Y0;
        pressure[t] = GetParam().Pressure(cx, cy, random);
    }
    TEdgeField exact;
    exact.AddTriangles(mesh.Nodes, mesh.Triangles, pressure);
    const TCellField field(mesh.Nodes, mesh.Triangles, owner);
    const TCellField::TPressure expanded = field.Expand(pressure);

    TCellField::TScratch scratch;
    std::vector<TEdgeField::TPrepared> prepared;
    double worst = 0;
    for (const TPoint2 p : Points()) {
        std::vector<double> approximate(Depths.size(), 0.0), reference(Depths.size(), 0.0);
        field.AddStress(expanded, p.X, p.Y, Depths, approximate, scratch);
        exact.Prepare(p.X, p.Y, prepared);
        TEdgeField::AddStress(prepared, Depths, reference);
        for (size_t j = 0; j < Depths.size(); ++j) {
            const double error = std::fabs(approximate[j] - reference[j]);
            ASSERT_LE(error, 1e-3 * std::fabs(reference[j]) + 1e-6)
                << "at (" << p.X - X0 << ", " << p.Y - Y0 << "), z = " << Depths[j] << ": " << approximate[j]
                << " against " << reference[j];
            if (reference[j] > 1)
                worst = std::max(worst, error / reference[j]);
        }
    }
    RecordProperty("WorstRelativeError", std::to_string(worst));
}

INSTANTIATE_TEST_SUITE_P(Pressures, FarFieldTest, testing::ValuesIn(Patterns),
                         [](const testing::TestParamInfo<TPattern>& info) { return std::string(info.param.Name); });

// The cells of the nodes tile the plate: the same uniform pressure on every
// cell is the plate's outline loaded uniformly, exactly with opening 0 (at
// the surface too: the full pressure inside, half on an edge, a quarter at
// a corner; to the single precision its cells' unit stresses are kept in)
// and within the far field's error otherwise.
TEST(NodeCellsTest, UniformPressureIsThePlateLoadedUniformly)
{
    const TMesh& mesh = Raft();
    const TCellField exactCells = TCellField::NodeCells(mesh, 0);
    const TCellField cells = TCellField::NodeCells(mesh);
    ASSERT_EQ(cells.CellCount(), mesh.Nodes.size());
    const std::vector<double> pressure(mesh.Nodes.size(), 100e3);
    const TCellField::TPressure exactExpanded = exactCells.Expand(pressure);
    const TCellField::TPressure expanded = cells.Expand(pressure);
    const std::vector<TPoint2> outline = Outline();
    TCellField::TScratch scratch;
    for (const TPoint2 p : Points()) {
        std::vector<double> exact(Depths.size(), 0.0), approximate(Depths.size(), 0.0);
        exactCells.AddStress(exactExpanded, p.X, p.Y, Depths, exact, scratch);
        cells.AddStress(expanded, p.X, p.Y, Depths, approximate, scratch);
        for (size_t j = 0; j < Depths.size(); ++j) {
            const double plate = PolygonStress(outline, 100e3, p.X, p.Y, Depths[j]);
            EXPECT_NEAR(exact[j], plate, 1e-7 * 100e3) << "z = " << Depths[j];
            EXPECT_NEAR(approximate[j], plate, 1e-3 * plate + 1e-6) << "z = " << Depths[j];
        }
    }
}

// Depths come in any order, and those above the loaded plane get nothing.
TEST(NodeCellsTest, DepthsInAnyOrderAndAboveThePlane)
{
    const TMesh& mesh = Raft();
    const TCellField cells = TCellField::NodeCells(mesh);
    std::vector<double> pressure(mesh.Nodes.size());
    for (size_t i = 0; i < pressure.size(); ++i)
        pressure[i] = 50e3 + 1e3 * (mesh.Nodes[i].X - X0);
    const TCellField::TPressure expanded = cells.Expand(pressure);
    const std::vector<double> sorted = {-1, 0, 0.5, 3, 12}, shuffled = {12, 0.5, -1, 3, 0};
    const std::vector<size_t> where = {4, 2, 0, 3, 1}; // of each shuffled depth in sorted
    TCellField::TScratch scratch;
    const TPoint2 p = mesh.Nodes[mesh.Nodes.size() / 2];
    std::vector<double> a(5, 0.0), b(5, 0.0);
    cells.AddStress(expanded, p.X, p.Y, sorted, a, scratch);
    cells.AddStress(expanded, p.X, p.Y, shuffled, b, scratch);
    EXPECT_EQ(a[0], 0);
    EXPECT_GT(a[1], 0);
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(b[k], a[where[k]]);
}

// Pressures of both signs on the raft's cells, varying across it.
TCellField::TPressure UnevenPressure(const TCellField& cells, const TMesh& mesh)
{
    std::vector<double> pressure(mesh.Nodes.size());
    for (size_t i = 0; i < pressure.size(); ++i)
        pressure[i] = (i % 5 == 0 ? -40e3 : 120e3) + 2e3 * (mesh.Nodes[i].X - X0);
    return cells.Expand(pressure);
}

// At the surface a point bears the pressure of the cells it stands on and
// no other: an inner node its own cell's, a point beside the raft nothing;
// the walk that opens only the cells under the point gives the stress the
// whole walk gives, at any opening (nodes on the outline, and points off
// the nodes, included).
TEST(NodeCellsTest, AtTheSurfaceAPointBearsTheCellsItStandsOn)
{
    const TMesh& mesh = Raft();
    std::vector<TPoint2> points = Points();
    for (size_t i = 0; i + 1 < mesh.Nodes.size(); i += 7) // between two nodes
        points.push_back({(mesh.Nodes[i].X + mesh.Nodes[i + 1].X) / 2, (mesh.Nodes[i].Y + mesh.Nodes[i + 1].Y) / 2});
    TCellField::TScratch scratch;
    for (const double opening : {0.0, 0.4, 0.6}) {
        const TCellField cells = TCellField::NodeCells(mesh, opening);
        const TCellField::TPressure pressure = UnevenPressure(cells, mesh);
        for (size_t k = 0; k < points.size(); ++k) {
            const TPoint2 p = points[k];
            const double surface = 0;
            double whole = 0;
            cells.AddStress(pressure, p.X, p.Y, {&surface, 1}, {&whole, 1}, scratch);
            const double stress = cells.SurfaceStress(pressure, p.X, p.Y, scratch);
            // The whole walk takes its cells' units in single precision.
            EXPECT_NEAR(stress, whole, 1e-7 * 240e3) << opening << ": " << p.X - X0 << ", " << p.Y - Y0;
            const bool inner =
                p.X > X0 + 1e-6 && p.X < X0 + Length - 1e-6 && p.Y > Y0 + 1e-6 && p.Y < Y0 + Width - 1e-6;
            if (k < mesh.Nodes.size() && inner) {
                EXPECT_NEAR(stress, pressure.Cell[k], 1e-9 * 120e3) << opening << ": " << p.X - X0 << ", " << p.Y - Y0;
            }
            if (p.X < X0 - 1 || p.Y > Y0 + Width + 1) {
                EXPECT_EQ(stress, 0) << opening << ": " << p.X - X0 << ", " << p.Y - Y0;
            }
        }
    }
}

// A depth's stress does not depend on the depths asked for with it: the
// same bits whether the depths come all at once or in batches of any size.
TEST(NodeCellsTest, DepthsInBatchesGiveTheSameStress)
{
    const TMesh& mesh = Raft();
    const TCellField cells = TCellField::NodeCells(mesh);
    const TCellField::TPressure expanded = UnevenPressure(cells, mesh);
    std::vector<double> depths(50);
    for (size_t k = 0; k < depths.size(); ++k)
        depths[k] = 0.3 * static_cast<double>(k * k) / 8;
    TCellField::TScratch scratch;
    for (const TPoint2 p : {mesh.Nodes[0], mesh.Nodes[mesh.Nodes.size() / 3], TPoint2{X0 - 2, Y0 + 10}}) {
        std::vector<double> whole(depths.size(), 0.0);
        cells.AddStress(expanded, p.X, p.Y, depths, whole, scratch);
        for (const size_t batch : {1, 3, 5, 8}) {
            SCOPED_TRACE("batch of " + std::to_string(batch));
            std::vector<double> parts(depths.size(), 0.0);
            for (size_t k = 0; k < depths.size(); k += batch) {
                const size_t count = std::min(batch, depths.size() - k);
                cells.AddStress(expanded, p.X, p.Y, std::span(depths).subspan(k, count),
                                std::span(parts).subspan(k, count), scratch);
            }
            EXPECT_EQ(parts, whole);
        }
    }
}

// The cells are built and their pressures expanded on the calculation's threads: their moments and outlines, the
// clusters' series, and so every stress, are the same bits on any number of them.
TEST(NodeCellsTest, BuiltOnSeveralThreadsTheFieldIsTheSame)
{
    TMeshInput input; // large enough for the expansion's threads
    input.Rings = {Outline()};
    input.ApproxCount = 6000;
    TMesh mesh;
    ASSERT_EQ(MeshPlate(input, mesh), TMeshStatus::msOk);
    ASSERT_GT(mesh.Nodes.size(), 2000u);
    const TCellField one = TCellField::NodeCells(mesh, TCellField::DefaultOpening, 1);
    const TCellField four = TCellField::NodeCells(mesh, TCellField::DefaultOpening, 4);
    ASSERT_EQ(one.CellCount(), four.CellCount());
    std::vector<double> pressure(mesh.Nodes.size());
    for (size_t i = 0; i < pressure.size(); ++i)
        pressure[i] = 80e3 + 3e3 * (mesh.Nodes[i].Y - Y0) + (i % 7 == 0 ? 60e3 : 0);
    const TCellField::TPressure a = one.Expand(pressure), b = four.Expand(pressure, 4);
    TCellField::TScratch scratch;
    for (const TPoint2 p : Points()) {
        std::vector<double> sa(Depths.size(), 0.0), sb(Depths.size(), 0.0);
        one.AddStress(a, p.X, p.Y, Depths, sa, scratch);
        four.AddStress(b, p.X, p.Y, Depths, sb, scratch);
        ASSERT_EQ(sa, sb) << p.X - X0 << ", " << p.Y - Y0;
    }
}

// A field made from another of the same cells for another opening is the
// field built for that opening: the same stresses to the last bit, coarser
// or finer.
TEST(NodeCellsTest, AFieldForAnotherOpeningIsTheOneBuiltForIt)
{
    const TMesh& mesh = Raft();
    const TCellField cells = TCellField::NodeCells(mesh);
    std::vector<double> pressure(mesh.Nodes.size());
    for (size_t i = 0; i < pressure.size(); ++i)
        pressure[i] = 80e3 + 3e3 * (mesh.Nodes[i].Y - Y0) + (i % 5 == 0 ? -40e3 : 0);
    TCellField::TScratch scratch;
    for (const double opening : {0.8, 0.25}) {
        const TCellField built = TCellField::NodeCells(mesh, opening), made = cells.WithOpening(opening);
        EXPECT_EQ(made.Opening(), opening);
        const TCellField::TPressure a = built.Expand(pressure), b = made.Expand(pressure);
        for (const TPoint2 p : Points()) {
            std::vector<double> sa(Depths.size(), 0.0), sb(Depths.size(), 0.0);
            built.AddStress(a, p.X, p.Y, Depths, sa, scratch);
            made.AddStress(b, p.X, p.Y, Depths, sb, scratch);
            ASSERT_EQ(sa, sb) << opening << ": " << p.X - X0 << ", " << p.Y - Y0;
        }
    }
}

// An expansion written over the storage of another (given back to the
// spares: of a larger and of a smaller field, every value in it stale) is
// the one made fresh, to the last bit; the spares hand each storage out
// once.
TEST(NodeCellsTest, AnExpansionInSpareStorageIsAFreshOne)
{
    const TMesh& mesh = Raft();
    const TCellField cells = TCellField::NodeCells(mesh);
    std::vector<double> pressure(mesh.Nodes.size());
    for (size_t i = 0; i < pressure.size(); ++i)
        pressure[i] = mesh.Nodes[i].X - X0 < Length / 2 ? 0.0 : 50e3 + 2e3 * (mesh.Nodes[i].Y - Y0);
    const TCellField::TPressure fresh = cells.Expand(pressure);
    TCellField::TScratch scratch;
    for (const size_t other : {2000u, 200u}) {
        TMeshInput input;
        input.Rings = {Outline()};
        input.ApproxCount = static_cast<int32_t>(other);
        TMesh otherMesh;
        ASSERT_EQ(MeshPlate(input, otherMesh), TMeshStatus::msOk);
        const TCellField otherCells = TCellField::NodeCells(otherMesh);
        TCellField::TSpares spares;
        spares.Give(otherCells.Expand(std::vector<double>(otherMesh.Nodes.size(), -70e3)));
        const TCellField::TPressure reused = cells.Expand(pressure, 1, &spares);
        EXPECT_EQ(spares.Take().Clusters.capacity(), 0u) << "handed out twice";
        for (const TPoint2 p : Points()) {
            std::vector<double> sa(Depths.size(), 0.0), sb(Depths.size(), 0.0);
            cells.AddStress(fresh, p.X, p.Y, Depths, sa, scratch);
            cells.AddStress(reused, p.X, p.Y, Depths, sb, scratch);
            ASSERT_EQ(sa, sb) << other << ": " << p.X - X0 << ", " << p.Y - Y0;
        }
    }
}

// The near part kept for a node serves later pressure fields: the same
// stresses, to the last bit, as without it, one record per set of depths.
TEST(NodeCellsTest, NearCacheServesEveryPressureField)
{
    const TMesh& mesh = Raft();
    const TCellField cells = TCellField::NodeCells(mesh);
    std::vector<double> first(mesh.Nodes.size()), second(mesh.Nodes.size());
    for (size_t i = 0; i < first.size(); ++i) {
        first[i] = 100e3 + 2e3 * (mesh.Nodes[i].Y - Y0);
        second[i] = i % 3 == 0 ? 0.0 : 300e3 - 3e3 * (mesh.Nodes[i].X - X0);
    }
    const std::vector<double> deep = {4, 6, 9};
    TCellField::TScratch scratch;
    for (const size_t node : {size_t{0}, mesh.Nodes.size() / 2}) {
        const TPoint2 p = mesh.Nodes[node];
        TCellField::TNearCache cache;
        for (const std::vector<double>& pressure : {first, second, first}) {
            const TCellField::TPressure expanded = cells.Expand(pressure);
            for (const std::vector<double>& z : {Depths, deep}) {
                std::vector<double> cached(z.size(), 0.0), fresh(z.size(), 0.0);
                cells.AddStress(expanded, p.X, p.Y, z, cached, scratch, &cache);
                cells.AddStress(expanded, p.X, p.Y, z, fresh, scratch);
                EXPECT_EQ(cached, fresh);
            }
        }
        EXPECT_EQ(cache.Batches.size(), 2u);
    }
}

// A node's cache keeps the depths at which cells are near it (they are
// near at every depth above the deepest of them) and serves any set of
// depths that has those above its reach, whatever lies below; a set with
// no near cell at all is not kept. The stresses are the same as without.
TEST(NodeCellsTest, NearCacheKeepsTheDepthsAtWhichCellsAreNear)
{
    const TMesh& mesh = Raft();
    const TCellField cells = TCellField::NodeCells(mesh);
    const TCellField::TPressure expanded = UnevenPressure(cells, mesh);
    TCellField::TScratch scratch;
    const TPoint2 p = mesh.Nodes[mesh.Nodes.size() / 2];
    TCellField::TNearCache cache;
    std::vector<double> out(Depths.size(), 0.0);
    cells.AddStress(expanded, p.X, p.Y, Depths, out, scratch, &cache);
    ASSERT_EQ(cache.Batches.size(), 1u);
    const TCellField::TNearBatch& batch = cache.Batches[0];
    ASSERT_FALSE(batch.Cells.empty());
    ASSERT_LT(batch.Z.size(), Depths.size());
    EXPECT_TRUE(std::ranges::equal(batch.Z, std::span(Depths).first(batch.Z.size())));
    EXPECT_EQ(batch.Reach, Depths[batch.Z.size()]);
    std::vector<double> below(batch.Z.begin(), batch.Z.end());
    below.insert(below.end(), {batch.Reach + 0.7, 41});
    const std::vector<double> deep = {batch.Reach + 0.3, 55};
    for (const std::vector<double>& z : {below, deep}) {
        std::vector<double> cached(z.size(), 0.0), fresh(z.size(), 0.0);
        cells.AddStress(expanded, p.X, p.Y, z, cached, scratch, &cache);
        cells.AddStress(expanded, p.X, p.Y, z, fresh, scratch);
        EXPECT_EQ(cached, fresh);
        EXPECT_EQ(cache.Batches.size(), 1u);
    }
}

// A set of depths each of which some batch of the cache has (the depths
// asked for in batches first, then all at once, and a few of them) is made
// of those batches' cells: the same cells and unit stresses, to the last
// bit, as recorded afresh, and so the same stresses.
TEST(NodeCellsTest, NearCacheMakesASetOfDepthsFromItsBatches)
{
    const TMesh& mesh = Raft();
    const TCellField cells = TCellField::NodeCells(mesh);
    const TCellField::TPressure expanded = UnevenPressure(cells, mesh);
    const std::vector<double> some{Depths[1], Depths[4], Depths[5], Depths[11]};
    TCellField::TScratch scratch;
    for (const TPoint2 p : {mesh.Nodes[0], mesh.Nodes[mesh.Nodes.size() / 3], TPoint2{X0 - 2, Y0 + 10}}) {
        TCellField::TNearCache cache;
        for (size_t k = 0; k < Depths.size(); k += 5) {
            const size_t count = std::min<size_t>(5, Depths.size() - k);
            std::vector<double> out(count, 0.0);
            cells.AddStress(expanded, p.X, p.Y, std::span(Depths).subspan(k, count), out, scratch, &cache);
        }
        for (const std::vector<double>* z : {&Depths, &some}) {
            std::vector<double> made(z->size(), 0.0), fresh(z->size(), 0.0);
            cells.AddStress(expanded, p.X, p.Y, *z, made, scratch, &cache);
            TCellField::TNearCache own;
            cells.AddStress(expanded, p.X, p.Y, *z, fresh, scratch, &own);
            EXPECT_EQ(made, fresh);
            ASSERT_EQ(own.Batches.size(), 1u);
            EXPECT_EQ(cache.Batches.back().Z, own.Batches[0].Z);
            EXPECT_EQ(cache.Batches.back().Cells, own.Batches[0].Cells);
            EXPECT_EQ(cache.Batches.back().Unit, own.Batches[0].Unit);
        }
    }
}

} // namespace
