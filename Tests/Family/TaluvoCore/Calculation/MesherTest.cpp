/*
 * Checks the plate mesher and its geometric helpers against facts computed independently of it.
 * MeshPlate's output must tile the plate: the signed triangle areas add up to the outline's area,
 * every triangle is counter-clockwise, edges stay within the side size and every node is used.
 * Other cases cover holes, clipped constraints, pile points and refused inputs. DelaunayTriangles
 * and OutlineWidth get small exact cases. Several tests shift coordinates to survey-sized offsets
 * so the mesher runs on large absolute values.
 */
#include "Family/TaluvoCore/Calculation/Mesher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

using namespace TaluvoCalc;

namespace {

// Half the cross product of b - a and c - a, positive for a counter-clockwise triangle; for (0,0),
// (1,0), (0,1) it gives 0.5.
double SignedArea(const TMesh& mesh, const TTriangle& t)
{
    const TPoint2 a = mesh.Nodes[t[0]], b = mesh.Nodes[t[1]], c = mesh.Nodes[t[2]];
    return ((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y)) / 2;
}

// The signed areas only add up to the plate's area if no triangle overlaps another and none is
// flipped, since a flipped one subtracts.
double MeshArea(const TMesh& mesh)
{
    double area = 0;
    for (const TTriangle& t : mesh.Triangles)
        area += SignedArea(mesh, t);
    return area;
}

// Even-odd ray cast towards +X: each edge that straddles p's Y and crosses to the right of p flips
// the state. j starts at the last vertex so the closing edge is tested, and the ring must not be
// empty. The straddle test keeps the division's denominator nonzero.
bool Inside(const std::vector<TPoint2>& ring, TPoint2 p)
{
    bool inside = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        if ((ring[i].Y > p.Y) != (ring[j].Y > p.Y) &&
            p.X < (ring[j].X - ring[i].X) * (p.Y - ring[i].Y) / (ring[j].Y - ring[i].Y) + ring[i].X)
            inside = !inside;
    return inside;
}

// The centroid lies strictly inside its triangle, so Inside on it tells which region the whole
// triangle is in.
TPoint2 Centroid(const TMesh& mesh, const TTriangle& t)
{
    return {(mesh.Nodes[t[0]].X + mesh.Nodes[t[1]].X + mesh.Nodes[t[2]].X) / 3,
            (mesh.Nodes[t[0]].Y + mesh.Nodes[t[1]].Y + mesh.Nodes[t[2]].Y) / 3};
}

// The total length of mesh edges lying on the segment a-b.
double LengthOnSegment(const TMesh& mesh, TPoint2 a, TPoint2 b)
{
    // cross is the point's distance from the line a-b, and t its position along the segment from 0
    // at a to 1 at b. A point counts as on the segment within 1e-7 of the line and between the
    // ends, give or take 1e-9.
    const double len = std::hypot(b.X - a.X, b.Y - a.Y);
    auto on = [&](TPoint2 p) {
        const double cross = ((b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X)) / len;
        const double t = ((p.X - a.X) * (b.X - a.X) + (p.Y - a.Y) * (b.Y - a.Y)) / (len * len);
        return std::fabs(cross) < 1e-7 && t > -1e-9 && t < 1 + 1e-9;
    };
    // Keyed by the sorted index pair, so an edge shared by two triangles is counted once.
    std::set<std::pair<int32_t, int32_t>> edges;
    for (const TTriangle& t : mesh.Triangles)
        for (int k = 0; k < 3; ++k)
            edges.insert(std::minmax(t[k], t[(k + 1) % 3]));
    double total = 0;
    for (const auto& [i, j] : edges)
        if (on(mesh.Nodes[i]) && on(mesh.Nodes[j]))
            total += std::hypot(mesh.Nodes[i].X - mesh.Nodes[j].X, mesh.Nodes[i].Y - mesh.Nodes[j].Y);
    return total;
}

TEST(MeshPlate, SideSizeBoundsEveryEdgeAndTheTrianglesTileThePlate)
{
    const std::vector<TPoint2> plate = {{0, 0}, {60, 0}, {60, 40}, {0, 40}};
    TMesh mesh;
    // Input given as rings, constraints, side size 2 and no triangle count.
    ASSERT_EQ(MeshPlate({{plate}, {}, 2.0, 0}, mesh), TMeshStatus::msOk);
    EXPECT_NEAR(MeshArea(mesh), 2400, 1e-6);
    double longest = 0;
    for (const TTriangle& t : mesh.Triangles) {
        EXPECT_GT(SignedArea(mesh, t), 0); // counter-clockwise
        for (int k = 0; k < 3; ++k) {
            const TPoint2 a = mesh.Nodes[t[k]], b = mesh.Nodes[t[(k + 1) % 3]];
            longest = std::max(longest, std::hypot(b.X - a.X, b.Y - a.Y));
        }
    }
    EXPECT_LE(longest, 2.0 + 1e-9);
    // With every edge at most 2, no triangle exceeds the equilateral area sqrt(3) / 4 * 4 ≈ 1.732,
    // so at least 2400 / 1.732 ≈ 1386 triangles are needed.
    EXPECT_GT(mesh.Triangles.size(), 2400 / (std::sqrt(3.0) / 4 * 4)); // no coarser than equilateral of side 2
    // Every node is used.
    std::vector<bool> used(mesh.Nodes.size(), false);
    for (const TTriangle& t : mesh.Triangles)
        for (int32_t v : t)
            used[v] = true;
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
}

TEST(MeshPlate, ApproximateCountComesNearTheAim)
{
    const std::vector<TPoint2> plate = {{0, 0}, {60, 0}, {60, 40}, {0, 40}};
    for (const int32_t aim : {100, 1000, 10000, 60000}) {
        TMesh mesh;
        // Side size 0 with a triangle count asks for roughly that many triangles; each must come
        // within 15%.
        ASSERT_EQ(MeshPlate({{plate}, {}, 0, aim}, mesh), TMeshStatus::msOk);
        EXPECT_NEAR(static_cast<double>(mesh.Triangles.size()), aim, 0.15 * aim) << aim;
    }
}

TEST(MeshPlate, HolesAndConcaveOutlinesAreLeftOut)
{
    // An L-shaped plate with a square hole, at survey coordinates.
    const double ox = 7.3e6, oy = 5.4e6;
    // The L's lower bar is 30 x 10 and its upright 10 x 20, less the 3 x 3 hole: 300 + 200 - 9 =
    // 491. The loose 1e-3 tolerance allows for rounding at the large offsets.
    std::vector<TPoint2> outer = {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}};
    std::vector<TPoint2> hole = {{3, 3}, {3, 6}, {6, 6}, {6, 3}};
    for (auto* ring : {&outer, &hole})
        for (TPoint2& p : *ring)
            p = {p.X + ox, p.Y + oy};
    TMesh mesh;
    ASSERT_EQ(MeshPlate({{outer, hole}, {}, 1.0, 0}, mesh), TMeshStatus::msOk);
    EXPECT_NEAR(MeshArea(mesh), 30 * 10 + 10 * 20 - 9, 1e-3);
    for (const TTriangle& t : mesh.Triangles) {
        const TPoint2 c = Centroid(mesh, t);
        EXPECT_TRUE(Inside(outer, c));
        EXPECT_FALSE(Inside(hole, c));
    }
}

TEST(MeshPlate, ConstraintsBecomeEdgesInsideThePlateOnly)
{
    const std::vector<TPoint2> plate = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
    TMeshInput input{{plate}, {}, 3.0, 0};
    // A line load running out of the plate, and an area load that overhangs the plate's edge.
    input.Constraints.push_back({{{2.3, 1.7}, {26, 7.9}}, false});
    input.Constraints.push_back({{{12, 4}, {16, 4}, {16, 13}, {12, 13}}, true});
    TMesh mesh;
    ASSERT_EQ(MeshPlate(input, mesh), TMeshStatus::msOk);
    EXPECT_NEAR(MeshArea(mesh), 200, 1e-6);
    // The line load's piece inside the plate, from (2.3, 1.7) to where it leaves at x = 20.
    const double exitY = 1.7 + (20 - 2.3) * (7.9 - 1.7) / (26 - 2.3);
    EXPECT_NEAR(LengthOnSegment(mesh, {2.3, 1.7}, {20, exitY}), std::hypot(20 - 2.3, exitY - 1.7), 1e-6);
    // Of the area load only the bottom side (4 long) and the two sides cut at y = 10 (6 each) are
    // inside; its top at y = 13 is not.
    EXPECT_NEAR(LengthOnSegment(mesh, {12, 4}, {16, 4}), 4, 1e-6);
    EXPECT_NEAR(LengthOnSegment(mesh, {16, 4}, {16, 10}), 6, 1e-6);
    EXPECT_NEAR(LengthOnSegment(mesh, {12, 10}, {12, 4}), 6, 1e-6);
    // The constraints' parts outside the plate must add no nodes.
    for (const TPoint2& p : mesh.Nodes)
        EXPECT_TRUE(p.X >= -1e-9 && p.X <= 20 + 1e-9 && p.Y >= -1e-9 && p.Y <= 10 + 1e-9);
}

// A plate meshed to tens of thousands of triangles starts from a lattice:
// the mesh keeps every rule of the refined one (tiling, edges within the
// size, angles of at least 20.7 degrees, holes left out, constraints as
// edges, points as nodes), and most of its triangles are the lattice's
// equilateral ones.
TEST(MeshPlate, ALargePlateMeshedFromALatticeKeepsEveryRule)
{
    const double ox = 7.3e6, oy = 5.4e6, side = 0.3;
    std::vector<TPoint2> outer = {{0, 0}, {60, 0}, {60, 20}, {25, 20}, {25, 40}, {0, 40}};
    std::vector<TPoint2> hole = {{5, 5}, {5, 11.3}, {12.7, 11.3}, {12.7, 5}};
    std::vector<TPoint2> piles = {{30.05, 7.02}, {30.9, 7.02}, {31.75, 7.02}, {50, 10.01}};
    // Built from the local rings, which are only shifted below; hence Rings and Points are
    // assigned again after the shift.
    TMeshInput input{{outer, hole}, {}, side, 0};
    input.Constraints.push_back({{{2.31, 1.73}, {58.1, 17.9}}, false});
    input.Constraints.push_back({{{14, 24}, {21.5, 24}, {21.5, 33}, {14, 33}}, true});
    for (auto* ring : {&outer, &hole, &piles})
        for (TPoint2& p : *ring)
            p = {p.X + ox, p.Y + oy};
    input.Rings = {outer, hole};
    input.Points = piles;
    for (TMeshConstraint& c : input.Constraints)
        for (TPoint2& p : c.Points)
            p = {p.X + ox, p.Y + oy};
    TMesh mesh;
    ASSERT_EQ(MeshPlate(input, mesh), TMeshStatus::msOk);
    ASSERT_GT(mesh.Triangles.size(), 30000u);
    // The nodes are shifted back so the checks below can use the local outlines.
    for (TPoint2& p : mesh.Nodes)
        p = {p.X - ox, p.Y - oy};

    // 60 * 20 + 25 * 20 - 7.7 * 6.3 = 1651.49.
    EXPECT_NEAR(MeshArea(mesh), 60 * 20 + 25 * 20 - 7.7 * 6.3, 1e-5);
    size_t equilateral = 0;
    double smallestAngle = 180, longest = 0;
    std::vector<bool> used(mesh.Nodes.size(), false);
    for (const TTriangle& t : mesh.Triangles) {
        ASSERT_GT(SignedArea(mesh, t), 0);
        const TPoint2 c = Centroid(mesh, t);
        EXPECT_TRUE(Inside({{0, 0}, {60, 0}, {60, 20}, {25, 20}, {25, 40}, {0, 40}}, c));
        EXPECT_FALSE(Inside({{5, 5}, {5, 11.3}, {12.7, 11.3}, {12.7, 5}}, c));
        double angles[3];
        for (int k = 0; k < 3; ++k) {
            const TPoint2 a = mesh.Nodes[t[k]], b = mesh.Nodes[t[(k + 1) % 3]], d = mesh.Nodes[t[(k + 2) % 3]];
            longest = std::max(longest, std::hypot(b.X - a.X, b.Y - a.Y));
            // The angle at vertex a between the edges to b and d, as atan2 of the cross product's
            // size and the dot product, in degrees.
            angles[k] = std::atan2(std::fabs((b.X - a.X) * (d.Y - a.Y) - (b.Y - a.Y) * (d.X - a.X)),
                                   (b.X - a.X) * (d.X - a.X) + (b.Y - a.Y) * (d.Y - a.Y)) *
                        180 / std::numbers::pi;
            used[t[k]] = true;
        }
        smallestAngle = std::min({smallestAngle, angles[0], angles[1], angles[2]});
        // Two angles within 1 degree of 60 leave the third within 2, since they sum to 180.
        if (std::fabs(angles[0] - 60) < 1 && std::fabs(angles[1] - 60) < 1)
            ++equilateral;
    }
    EXPECT_LE(longest, side + 1e-9);
    EXPECT_GE(smallestAngle, 20.7);
    EXPECT_GT(static_cast<double>(equilateral), 0.8 * static_cast<double>(mesh.Triangles.size()));
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);

    // The line load (inside the plate, below the hole) and the area load's
    // outline are edges;
    // every pile is a node.
    EXPECT_NEAR(LengthOnSegment(mesh, {2.31, 1.73}, {58.1, 17.9}), std::hypot(58.1 - 2.31, 17.9 - 1.73), 1e-6);
    EXPECT_NEAR(LengthOnSegment(mesh, {14, 24}, {21.5, 24}), 7.5, 1e-6);
    EXPECT_NEAR(LengthOnSegment(mesh, {21.5, 24}, {21.5, 33}), 9, 1e-6);
    for (const TPoint2 pile : {TPoint2{30.05, 7.02}, TPoint2{30.9, 7.02}, TPoint2{31.75, 7.02}, TPoint2{50, 10.01}})
        EXPECT_TRUE(std::any_of(mesh.Nodes.begin(), mesh.Nodes.end(),
                                [&](TPoint2 p) { return std::hypot(p.X - pile.X, p.Y - pile.Y) < 1e-6; }))
            << pile.X << ", " << pile.Y;
}

// Large plates with edges off the axes (a round plate, a rotated one with
// a constraint across it) are meshed from the lattice too: the mesh
// finishes and tiles the plate.
TEST(MeshPlate, ALargePlateWithEdgesOffTheAxesIsMeshedFromALattice)
{
    std::vector<TPoint2> round, rotated;
    for (int k = 0; k < 96; ++k) {
        const double angle = 2 * std::numbers::pi * k / 96;
        round.push_back({15 * std::cos(angle), 15 * std::sin(angle)});
    }
    // A 40 x 20 rectangle turned by 0.3 radians; its area stays 800.
    const double c = std::cos(0.3), s = std::sin(0.3);
    for (const TPoint2 p : {TPoint2{0, 0}, TPoint2{40, 0}, TPoint2{40, 20}, TPoint2{0, 20}})
        rotated.push_back({p.X * c - p.Y * s, p.X * s + p.Y * c});
    for (const auto& [ring, area] :
         {std::pair{round, 0.5 * 96 * 15 * 15 * std::sin(2 * std::numbers::pi / 96)}, std::pair{rotated, 800.0}}) {
        // Only a triangle count is given, so the mesh is sized by the aim of 40000.
        TMeshInput input{{ring}, {}, 0, 40'000};
        // The rotated rectangle is the only ring with four vertices. Its constraint runs from (3,
        // 2) to (35, 17) in the rectangle's own frame, turned by the same angle.
        if (ring.size() == 4)
            input.Constraints.push_back({{{3 * c - 2 * s, 3 * s + 2 * c}, {35 * c - 17 * s, 35 * s + 17 * c}}, false});
        TMesh mesh;
        ASSERT_EQ(MeshPlate(input, mesh), TMeshStatus::msOk);
        EXPECT_GT(mesh.Triangles.size(), 30'000u);
        EXPECT_NEAR(MeshArea(mesh), area, 1e-6 * area);
        for (const TTriangle& t : mesh.Triangles)
            ASSERT_GT(SignedArea(mesh, t), 0);
    }
}

TEST(MeshPlate, RefusesWhatCannotBeMeshed)
{
    TMesh mesh;
    // Collinear points enclose no area, and neither do no rings at all.
    EXPECT_EQ(MeshPlate({{{{0, 0}, {1, 1}, {2, 2}}}, {}, 1, 0}, mesh), TMeshStatus::msNoArea);
    EXPECT_EQ(MeshPlate({{}, {}, 1, 0}, mesh), TMeshStatus::msNoArea);
    const std::vector<TPoint2> plate = {{0, 0}, {10, 0}, {10, 10}};
    // Neither a side size nor a triangle count is given.
    EXPECT_EQ(MeshPlate({{plate}, {}, 0, 0}, mesh), TMeshStatus::msBadSize);
    // An equilateral triangle of side 1e-4 covers about 4.3e-9, so this plate of area 50 would
    // need on the order of 1e10 triangles.
    EXPECT_EQ(MeshPlate({{plate}, {}, 1e-4, 0}, mesh), TMeshStatus::msTooManyNodes);
    EXPECT_TRUE(mesh.Triangles.empty());
}

TEST(DelaunayTriangles, EmptyCircleAndDegenerateInput)
{
    // A square's two triangles; a fifth point near the centre makes four.
    std::vector<TPoint2> points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(DelaunayTriangles(points).size(), 2u);
    points.push_back({5, 5.5});
    EXPECT_EQ(DelaunayTriangles(points).size(), 4u);
    // Collinear or too few points give no triangles.
    EXPECT_TRUE(DelaunayTriangles(std::vector<TPoint2>{{0, 0}, {1, 1}, {3, 3}}).empty());
    EXPECT_TRUE(DelaunayTriangles(std::vector<TPoint2>{{0, 0}, {1, 1}}).empty());
}

TEST(OutlineWidth, ShorterSideOfTheMinimumAreaRectangle)
{
    // A 30 x 12 rectangle turned by 30 degrees.
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    std::vector<TPoint2> turned;
    for (const TPoint2 p : {TPoint2{0, 0}, TPoint2{30, 0}, TPoint2{30, 12}, TPoint2{0, 12}})
        turned.push_back({1000 + p.X * c - p.Y * s, 2000 + p.X * s + p.Y * c});
    EXPECT_NEAR(OutlineWidth(turned), 12, 1e-9);
    // An L of legs 30 and 20, 10 wide: its hull is bounded by 30 x 20.
    EXPECT_NEAR(OutlineWidth(std::vector<TPoint2>{{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 20}, {0, 20}}), 20, 1e-9);
    // Two points span no area, so the width is 0.
    EXPECT_EQ(OutlineWidth(std::vector<TPoint2>{{0, 0}, {5, 5}}), 0);
}

} // namespace
