#include "Family/TaluvoCore/Calculation/Boussinesq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace TaluvoCalc;

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Infinite = 1e9; // a side so long that it is infinite for the factor

// The published influence factors under the corner of a rectangle, I(m, n) with B = m z, L = n z (Newmark's table
// as reproduced in the textbooks, four decimals).
struct TCornerCase
{
    const char* Name;
    double M, N, Expected;
};

class CornerFactorTest : public testing::TestWithParam<TCornerCase>
{
};

TEST_P(CornerFactorTest, MatchesThePublishedTable)
{
    const TCornerCase& c = GetParam();
    for (const double z : {1.0, 2.5, 40.0}) // the factor depends on m and n only
        EXPECT_NEAR(RectangleCornerFactor(c.M * z, c.N * z, z), c.Expected, 6e-5) << "z = " << z;
    // The corner of the same rectangle through the polygon formula.
    const double z = 2;
    const std::vector<TPoint2> rect = {{0, 0}, {c.M * z, 0}, {c.M * z, c.N * z}, {0, c.N * z}};
    if (c.M < Infinite && c.N < Infinite) {
        EXPECT_NEAR(PolygonStress(rect, 1, 0, 0, z), c.Expected, 6e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(Newmark, CornerFactorTest,
                         testing::Values(TCornerCase{"m1_n1", 1, 1, 0.1752}, TCornerCase{"m05_n05", 0.5, 0.5, 0.0840},
                                         TCornerCase{"m1_n05", 1, 0.5, 0.1202}, TCornerCase{"m1_n15", 1, 1.5, 0.1936},
                                         TCornerCase{"m1_n2", 1, 2, 0.1999}, TCornerCase{"m2_n2", 2, 2, 0.2325},
                                         TCornerCase{"m3_n3", 3, 3, 0.2439}, TCornerCase{"m1_inf", 1, Infinite, 0.2046},
                                         TCornerCase{"m2_inf", 2, Infinite, 0.2399},
                                         TCornerCase{"inf_inf", Infinite, Infinite, 0.2500}),
                         [](const testing::TestParamInfo<TCornerCase>& info) { return std::string(info.param.Name); });

TEST(CornerFactorLimits, SurfaceGivesAQuarterAndZeroSidesGiveNothing)
{
    EXPECT_DOUBLE_EQ(RectangleCornerFactor(3, 5, 0), 0.25);
    EXPECT_EQ(RectangleCornerFactor(0, 5, 1), 0);
    EXPECT_EQ(RectangleCornerFactor(3, 0, 1), 0);
}

// The alpha table of the building codes (centre of the loaded area, xi = 2z/b); the printed table is rounded to
// three decimals, hence the tolerance 0.002.
struct TAlphaRow
{
    double Xi;
    std::array<double, 8> Values; // circle, eta = 1, 1.4, 1.8, 2.4, 3.2, 5, strip
};

const std::array<TAlphaRow, 16> AlphaTable = {{
    {0.0, {1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000, 1.000}},
    {0.4, {0.949, 0.960, 0.972, 0.975, 0.976, 0.977, 0.977, 0.977}},
    {0.8, {0.756, 0.800, 0.848, 0.866, 0.875, 0.879, 0.881, 0.881}},
    {1.2, {0.547, 0.606, 0.682, 0.717, 0.739, 0.749, 0.754, 0.755}},
    {1.6, {0.390, 0.449, 0.532, 0.578, 0.612, 0.629, 0.639, 0.642}},
    {2.0, {0.284, 0.336, 0.414, 0.463, 0.505, 0.530, 0.545, 0.550}},
    {2.4, {0.213, 0.257, 0.325, 0.374, 0.419, 0.449, 0.470, 0.477}},
    {2.8, {0.165, 0.201, 0.260, 0.304, 0.349, 0.383, 0.410, 0.420}},
    {3.2, {0.130, 0.160, 0.210, 0.251, 0.294, 0.329, 0.360, 0.374}},
    {3.6, {0.106, 0.131, 0.173, 0.209, 0.250, 0.285, 0.319, 0.337}},
    {4.0, {0.087, 0.108, 0.145, 0.176, 0.214, 0.248, 0.285, 0.306}},
    {4.8, {0.062, 0.077, 0.105, 0.130, 0.161, 0.192, 0.230, 0.258}},
    {6.0, {0.040, 0.051, 0.070, 0.087, 0.110, 0.136, 0.172, 0.208}},
    {8.0, {0.023, 0.029, 0.040, 0.051, 0.066, 0.084, 0.113, 0.158}},
    {10.0, {0.015, 0.019, 0.026, 0.033, 0.043, 0.056, 0.079, 0.126}},
    {12.0, {0.010, 0.013, 0.018, 0.023, 0.031, 0.040, 0.058, 0.106}},
}};

class AlphaTableTest : public testing::TestWithParam<TAlphaRow>
{
};

TEST_P(AlphaTableTest, MatchesTheCodeTable)
{
    const TAlphaRow& row = GetParam();
    const std::array<double, 5> etas = {1.0, 1.4, 1.8, 2.4, 3.2};
    EXPECT_NEAR(AlphaCircle(row.Xi), row.Values[0], 0.002);
    for (size_t i = 0; i < etas.size(); ++i)
        EXPECT_NEAR(AlphaRectangle(row.Xi, etas[i]), row.Values[i + 1], 0.002) << "eta " << etas[i];
    EXPECT_NEAR(AlphaRectangle(row.Xi, 5.0), row.Values[6], 0.002);
    EXPECT_NEAR(AlphaStrip(row.Xi), row.Values[7], 0.002);
    // The same centre values through the general routines, b = 2 m.
    const double z = row.Xi;
    const std::vector<TPoint2> rect = {{-1, -1.4}, {1, -1.4}, {1, 1.4}, {-1, 1.4}};
    EXPECT_NEAR(PolygonStress(rect, 1, 0, 0, z), row.Values[2], 0.002);
    EXPECT_NEAR(RectangleStress(-1, -5, 1, 5, 1, 0, 0, z), row.Values[6], 0.002);
}

INSTANTIATE_TEST_SUITE_P(Codes, AlphaTableTest, testing::ValuesIn(AlphaTable),
                         [](const testing::TestParamInfo<TAlphaRow>& info) {
                             return "xi" + std::to_string(static_cast<int>(std::lround(info.param.Xi * 10)));
                         });

TEST(AlphaTable, EtaTenIsCloseToTheStrip)
{
    EXPECT_NEAR(AlphaRectangle(4, 10), 0.303, 0.001);
    EXPECT_NEAR(AlphaStrip(4), 0.306, 0.001);
}

TEST(RectangleStress, CraigWorkedExampleGivesAbout44kPa)
{
    // 6 x 3 m, q = 300 kPa, a point on the centre line 1.5 m outside a long edge, z = 3 m.
    const double q = 300e3, z = 3;
    const double byHand = 2 * q * (RectangleCornerFactor(3, 4.5, z) - RectangleCornerFactor(3, 1.5, z));
    EXPECT_NEAR(byHand, 44.08e3, 0.01e3);
    EXPECT_NEAR(RectangleStress(0, 0, 6, 3, q, 3, -1.5, z), byHand, 1e-9);
    const std::vector<TPoint2> rect = {{0, 0}, {6, 0}, {6, 3}, {0, 3}};
    EXPECT_NEAR(PolygonStress(rect, q, 3, -1.5, z), byHand, 1e-6);
}

// --- Polygon formula against independent evaluations ---

// Point-load kernel integrated over a triangle by a composite 3-point rule on n x n sub-triangles (a reference
// that shares no code with the edge formula).
double QuadratureTriangle(const std::array<TPoint2, 3>& t, double x, double y, double z, int n)
{
    const double area = std::fabs((t[1].X - t[0].X) * (t[2].Y - t[0].Y) - (t[2].X - t[0].X) * (t[1].Y - t[0].Y)) / 2;
    auto at = [&](double u, double v) {
        return TPoint2{t[0].X + u * (t[1].X - t[0].X) + v * (t[2].X - t[0].X),
                       t[0].Y + u * (t[1].Y - t[0].Y) + v * (t[2].Y - t[0].Y)};
    };
    auto kernel = [&](TPoint2 p) {
        const double r2 = (p.X - x) * (p.X - x) + (p.Y - y) * (p.Y - y) + z * z;
        return 3 * z * z * z / (2 * Pi * r2 * r2 * std::sqrt(r2));
    };
    const double h = 1.0 / n;
    double sum = 0;
    auto subTriangle = [&](double u0, double v0, double du1, double dv1, double du2, double dv2) {
        // Strang-Fix 3-point rule (degree 2).
        const double w[3][2] = {{1.0 / 6, 1.0 / 6}, {2.0 / 3, 1.0 / 6}, {1.0 / 6, 2.0 / 3}};
        for (const auto& p : w)
            sum += kernel(at(u0 + p[0] * du1 + p[1] * du2, v0 + p[0] * dv1 + p[1] * dv2)) / 3;
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n - i; ++j) {
            subTriangle(i * h, j * h, h, 0, 0, h);
            if (j < n - i - 1)
                subTriangle((i + 1) * h, (j + 1) * h, -h, 0, 0, -h);
        }
    return sum * area * h * h;
}

struct TPointCase
{
    const char* Name;
    double X, Y, Z;
};

class TriangleQuadratureTest : public testing::TestWithParam<TPointCase>
{
};

TEST_P(TriangleQuadratureTest, EdgeFormulaMatchesQuadrature)
{
    const TPointCase& c = GetParam();
    const std::array<TPoint2, 3> tri = {TPoint2{0, 0}, TPoint2{4, 1}, TPoint2{1, 3}};
    const double exact = PolygonStress(tri, 1, c.X, c.Y, c.Z);
    EXPECT_NEAR(exact, QuadratureTriangle(tri, c.X, c.Y, c.Z, 300), 2e-5);
}

INSTANTIATE_TEST_SUITE_P(Points, TriangleQuadratureTest,
                         testing::Values(TPointCase{"inside", 1.6, 1.3, 1.0}, TPointCase{"outside", 5, 4, 1.5},
                                         TPointCase{"nearEdge", 2.5, 0.55, 1.2},
                                         TPointCase{"behindVertex", -1, -1, 2.0}, TPointCase{"deep", 1.5, 1.5, 8.0}),
                         [](const testing::TestParamInfo<TPointCase>& info) { return std::string(info.param.Name); });

class RectangleAgreementTest : public testing::TestWithParam<TPointCase>
{
};

TEST_P(RectangleAgreementTest, PolygonEqualsCornerSuperposition)
{
    const TPointCase& c = GetParam();
    const std::vector<TPoint2> rect = {{-2, -1}, {3, -1}, {3, 2}, {-2, 2}};
    EXPECT_NEAR(PolygonStress(rect, 150, c.X, c.Y, c.Z), RectangleStress(-2, -1, 3, 2, 150, c.X, c.Y, c.Z), 1e-9);
    // An L (non-convex): the rectangle less its top right quarter, against two rectangles.
    const std::vector<TPoint2> ell = {{-2, -1}, {3, -1}, {3, 0.5}, {0.5, 0.5}, {0.5, 2}, {-2, 2}};
    const double twoRects =
        RectangleStress(-2, -1, 3, 0.5, 150, c.X, c.Y, c.Z) + RectangleStress(-2, 0.5, 0.5, 2, 150, c.X, c.Y, c.Z);
    EXPECT_NEAR(PolygonStress(ell, 150, c.X, c.Y, c.Z), twoRects, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Points, RectangleAgreementTest,
                         testing::Values(TPointCase{"inside", 0.2, 0.3, 1.7}, TPointCase{"outside", 6, -4, 2.2},
                                         TPointCase{"onEdge", 3, 0.1, 0.8}, TPointCase{"atVertex", -2, 2, 1.1},
                                         TPointCase{"inTheNotch", 2, 1.5, 0.6},
                                         TPointCase{"onReflexVertex", 0.5, 0.5, 0.9},
                                         TPointCase{"shallow", 1, 1, 1e-4}),
                         [](const testing::TestParamInfo<TPointCase>& info) { return std::string(info.param.Name); });

TEST(PolygonStress, MidEdgeOfASquare)
{
    const std::vector<TPoint2> square = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    EXPECT_NEAR(PolygonStress(square, 1, 1, 0, 0.5), 2 * RectangleCornerFactor(1, 2, 0.5), 1e-12);
    EXPECT_NEAR(PolygonStress(square, 1, 1, 0, 0.5), 0.4782, 5e-5);
}

TEST(PolygonStress, SurfaceLimitsAreTheSubtendedAngle)
{
    const std::vector<TPoint2> square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const std::vector<TPoint2> equilateral = {{0, 0}, {2, 0}, {1, std::sqrt(3.0)}};
    for (const double z : {0.0, 1e-7}) {
        EXPECT_NEAR(PolygonStress(square, 1, 0.7, 1.2, z), 1.0, 1e-6) << "inside, z = " << z;
        EXPECT_NEAR(PolygonStress(square, 1, 2, 1.2, z), 0.5, 1e-6) << "edge";
        EXPECT_NEAR(PolygonStress(square, 1, 2, 2, z), 0.25, 1e-6) << "corner";
        EXPECT_NEAR(PolygonStress(square, 1, 3, 1, z), 0.0, 1e-6) << "outside";
        EXPECT_NEAR(PolygonStress(equilateral, 1, 1, std::sqrt(3.0), z), 1.0 / 6, 1e-6) << "60 degree vertex";
    }
}

TEST(PolygonStress, OrientationTranslationAndSymmetryDoNotChangeTheResult)
{
    const std::vector<TPoint2> ccw = {{0, 0}, {5, 0}, {6, 3}, {2, 5}, {-1, 2}};
    const std::vector<TPoint2> cw(ccw.rbegin(), ccw.rend());
    const double x = 2.2, y = 1.9, z = 2.5;
    const double local = PolygonStress(ccw, 100, x, y, z);
    EXPECT_NEAR(PolygonStress(cw, 100, x, y, z), local, 1e-12);

    const double ox = 7.3e6, oy = 5.4e6; // survey coordinates
    std::vector<TPoint2> survey;
    for (const TPoint2& p : ccw)
        survey.push_back({p.X + ox, p.Y + oy});
    EXPECT_NEAR(PolygonStress(survey, 100, x + ox, y + oy, z), local, 1e-8);

    // Mirror image: the polygon and the point mirrored in the y axis.
    std::vector<TPoint2> mirrored;
    for (const TPoint2& p : ccw)
        mirrored.push_back({-p.X, p.Y});
    EXPECT_NEAR(PolygonStress(mirrored, 100, -x, y, z), local, 1e-12);
}

TEST(PolygonStress, SplittingAPolygonGivesTheSameSum)
{
    const std::vector<TPoint2> whole = {{0, 0}, {6, 0}, {7, 4}, {3, 6}, {-1, 3}};
    const std::vector<TPoint2> left = {{0, 0}, {3, 0}, {3, 6}, {-1, 3}};
    const std::vector<TPoint2> right = {{3, 0}, {6, 0}, {7, 4}, {3, 6}};
    for (const TPoint2 p : {TPoint2{2, 2}, TPoint2{3, 3}, TPoint2{9, -2}})
        for (const double z : {0.3, 2.0, 11.0})
            EXPECT_NEAR(PolygonStress(whole, 1, p.X, p.Y, z),
                        PolygonStress(left, 1, p.X, p.Y, z) + PolygonStress(right, 1, p.X, p.Y, z), 1e-12);
}

TEST(PolygonStress, ManySidedPolygonApproachesTheCircle)
{
    std::vector<TPoint2> circle;
    const int n = 2000;
    for (int i = 0; i < n; ++i)
        circle.push_back({std::cos(2 * Pi * i / n), std::sin(2 * Pi * i / n)});
    // Diameter b = 2; at z = 4/3 the closed form 1 - (1 + (b/2z)^2)^(-3/2) = 1 - 1.5625^(-3/2) = 1 - 0.512.
    const double z = 4.0 / 3;
    EXPECT_NEAR(AlphaCircle(2 * z / 2), 0.488, 1e-12);
    EXPECT_NEAR(PolygonStress(circle, 1, 0, 0, z), 0.488, 2e-6);
}

// --- Line and point loads ---

TEST(PointLoadStress, ByHandAndSafeAtTheSurface)
{
    EXPECT_NEAR(PointLoadStress(100e3, 0, 0, 2), 3 * 100e3 / (2 * Pi * 4), 1e-9);
    // r = 3, z = 4, R = 5: 3 P z^3 / (2 pi R^5).
    EXPECT_NEAR(PointLoadStress(100e3, 3, 0, 4), 3 * 100e3 * 64 / (2 * Pi * 3125), 1e-9);
    EXPECT_EQ(PointLoadStress(100e3, 0, 0, 0), 0);
    EXPECT_EQ(PointLoadStress(100e3, 1, 0, 0), 0);
}

// Reference: point loads q dy along the segment, Gauss-Legendre (5 points) on many pieces.
double QuadratureLine(TPoint2 a, TPoint2 b, double qa, double qb, double x, double y, double z, int pieces)
{
    const double gx[5] = {-0.9061798459386640, -0.5384693101056831, 0, 0.5384693101056831, 0.9061798459386640};
    const double gw[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                          0.2369268850561891};
    const double len = std::hypot(b.X - a.X, b.Y - a.Y);
    double sum = 0;
    for (int k = 0; k < pieces; ++k)
        for (int g = 0; g < 5; ++g) {
            const double t = (k + 0.5 + 0.5 * gx[g]) / pieces;
            const double q = qa + (qb - qa) * t;
            const double px = a.X + t * (b.X - a.X), py = a.Y + t * (b.Y - a.Y);
            sum += gw[g] * 0.5 / pieces * len * PointLoadStress(q, px - x, py - y, z);
        }
    return sum;
}

class LineLoadTest : public testing::TestWithParam<TPointCase>
{
};

TEST_P(LineLoadTest, ClosedFormMatchesIntegratedPointLoads)
{
    const TPointCase& c = GetParam();
    const TPoint2 a{1, -2}, b{5, 3};
    for (const auto& [qa, qb] : {std::pair{40e3, 40e3}, std::pair{10e3, 70e3}, std::pair{-20e3, 50e3}}) {
        const double reference = QuadratureLine(a, b, qa, qb, c.X, c.Y, c.Z, 400);
        EXPECT_NEAR(LineLoadStress(a, b, qa, qb, c.X, c.Y, c.Z), reference, 1e-7 * std::fabs(qa + qb) + 1e-6);
        // Reversing the segment with its end values is the same load.
        EXPECT_NEAR(LineLoadStress(b, a, qb, qa, c.X, c.Y, c.Z), reference, 1e-7 * std::fabs(qa + qb) + 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Points, LineLoadTest,
                         testing::Values(TPointCase{"beside", 4, 0, 1.5}, TPointCase{"underTheLine", 3, 0.5, 0.8},
                                         TPointCase{"beyondTheEnd", 8, 7, 2.0}, TPointCase{"farAlong", 41, 53, 3.0}),
                         [](const testing::TestParamInfo<TPointCase>& info) { return std::string(info.param.Name); });

TEST(LineLoadStress, LongSegmentIsFlamantAndTheSurfaceGivesNothing)
{
    const double q = 50e3;
    for (const double x : {0.0, 1.0, 3.0})
        EXPECT_NEAR(LineLoadStress({x, -1e5}, {x, 1e5}, q, q, 0, 0, 2), FlamantStress(q, x, 2), 1e-6);
    // Flamant by hand: x = 0, z = 2 gives 2q / (pi z).
    EXPECT_NEAR(FlamantStress(q, 0, 2), 2 * q / (Pi * 2), 1e-9);
    EXPECT_EQ(LineLoadStress({0, 0}, {1, 0}, q, q, 0.5, 0, 0), 0);
    EXPECT_EQ(LineLoadStress({0, 0}, {0, 0}, q, q, 0.5, 1, 1), 0);
}

// --- The edge field ---

TEST(EdgeField, TrianglesOfEqualPressureActAsTheirUnion)
{
    // A 4 x 2 rectangle in four triangles around its centre, and a hole-free whole.
    const TPoint2 c{2, 1};
    const std::vector<std::array<TPoint2, 3>> triangles = {{TPoint2{0, 0}, TPoint2{4, 0}, c},
                                                           {TPoint2{4, 0}, TPoint2{4, 2}, c},
                                                           {TPoint2{4, 2}, TPoint2{0, 2}, c},
                                                           {TPoint2{0, 2}, TPoint2{0, 0}, c}};
    TEdgeField field;
    for (const auto& t : triangles)
        field.AddRing(t, 80e3);
    for (const TPointCase& p : {TPointCase{"", 2, 1, 0.5}, TPointCase{"", 5, 3, 1.0}, TPointCase{"", 4, 1, 2.0}})
        EXPECT_NEAR(field.Stress(p.X, p.Y, p.Z), RectangleStress(0, 0, 4, 2, 80e3, p.X, p.Y, p.Z), 1e-7);
}

TEST(EdgeField, HoleIsSubtractedWhateverItsOrientation)
{
    const std::vector<TPoint2> outer = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<TPoint2> holeCcw = {{4, 4}, {6, 4}, {6, 6}, {4, 6}};
    const std::vector<TPoint2> holeCw(holeCcw.rbegin(), holeCcw.rend());
    for (const auto* hole : {&holeCcw, &holeCw}) {
        TEdgeField field;
        field.AddRing(outer, 100e3);
        field.AddRing(*hole, 100e3, true);
        const double expected =
            RectangleStress(0, 0, 10, 10, 100e3, 5, 5, 3) - RectangleStress(4, 4, 6, 6, 100e3, 5, 5, 3);
        EXPECT_NEAR(field.Stress(5, 5, 3), expected, 1e-7);
        EXPECT_NEAR(field.Stress(5, 5, 0), 0, 1e-7); // at the surface inside the hole
    }
}

TEST(EdgeField, BatchOverDepthsAddsToTheOutputAndSkipsNegativeDepths)
{
    TEdgeField field;
    const std::vector<TPoint2> rect = {{0, 0}, {3, 0}, {3, 2}, {0, 2}};
    field.AddRing(rect, 1);
    std::vector<TEdgeField::TPrepared> prepared;
    field.Prepare(1, 1, prepared);
    const std::vector<double> z = {-1, 0, 0.5, 4};
    std::vector<double> out = {10, 10, 10, 10};
    TEdgeField::AddStress(prepared, z, out);
    EXPECT_EQ(out[0], 10);
    EXPECT_NEAR(out[1], 11, 1e-12);
    EXPECT_NEAR(out[2], 10 + RectangleStress(0, 0, 3, 2, 1, 1, 1, 0.5), 1e-12);
    EXPECT_NEAR(out[3], 10 + RectangleStress(0, 0, 3, 2, 1, 1, 1, 4), 1e-12);
}

} // namespace

// The shared-term ring evaluation against the edge-by-edge sum of the same
// rings (PolygonStress), at points inside, outside, on an edge, at a vertex
// and far away (where the ring's solid angle is near zero), at depths from
// the surface down, in local and survey coordinates.
struct TRingCase
{
    const char* Name;
    std::vector<TPoint2> Ring;
    double OriginX = 0, OriginY = 0;
};

class RingFieldTest : public testing::TestWithParam<TRingCase>
{
};

TEST_P(RingFieldTest, SharedTermsEqualTheEdgeByEdgeSum)
{
    const TRingCase& c = GetParam();
    std::vector<TPoint2> ring;
    for (const TPoint2& p : c.Ring)
        ring.push_back({p.X + c.OriginX, p.Y + c.OriginY});
    const double q = 85e3;
    TEdgeField field;
    field.AddRing(ring, q);
    const std::vector<double> z = {0, 1e-7, 1e-3, 0.2, 0.7, 1.9, 5, 13, 40, 150, 2000};
    const std::vector<TPoint2> points = {{2, 1}, {0.5, 0.5}, {3, 0},      {0, 0},     {-2, 1.5},
                                         {7, 9}, {1, 3.5},   {-300, 120}, {5e3, -4e3}};
    TEdgeField::TPreparedField prepared;
    for (const TPoint2& p : points) {
        const double x = p.X + c.OriginX, y = p.Y + c.OriginY;
        field.Prepare(x, y, prepared);
        std::vector<double> out(z.size(), 0.0);
        TEdgeField::AddStress(prepared, z, out);
        for (size_t j = 0; j < z.size(); ++j)
            EXPECT_NEAR(out[j], PolygonStress(ring, q, x, y, z[j]), 1e-12 * q)
                << "at (" << p.X << ", " << p.Y << "), z = " << z[j];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rings, RingFieldTest,
    testing::Values(TRingCase{"rectangle", {{0, 0}, {4, 0}, {4, 3}, {0, 3}}},
                    TRingCase{"clockwiseRectangle", {{0, 0}, {0, 3}, {4, 3}, {4, 0}}},
                    TRingCase{"surveyRectangle", {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 7'300'100, 5'400'200},
                    TRingCase{"lShape", {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 5}, {0, 5}}},
                    // Nearly closed around the point (1, 3.5) outside it: a solid angle near 2 pi outside.
                    TRingCase{"cShape",
                              {{-1, -1}, {8, -1}, {8, 10}, {-1, 10}, {-1, 3.6}, {7, 3.6}, {7, 3.4}, {-1, 3.4}}},
                    TRingCase{"manySided",
                              [] {
                                  std::vector<TPoint2> circle;
                                  for (int k = 0; k < 90; ++k)
                                      circle.push_back({2 + 3 * std::cos(k * Pi / 45), 1 + 3 * std::sin(k * Pi / 45)});
                                  return circle;
                              }()},
                    // Crosses itself: kept edge by edge.
                    TRingCase{"selfCrossing", {{0, 0}, {4, 0}, {4, 3}, {1, -1}, {0, 3}}}),
    [](const testing::TestParamInfo<TRingCase>& info) { return std::string(info.param.Name); });

TEST(EdgeField, RingsHolesAndTrianglesTogetherMatchTheEdgeByEdgeSum)
{
    const std::vector<TPoint2> outer = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<TPoint2> hole = {{4, 4}, {6, 4}, {6, 6}, {4, 6}};
    const std::vector<TPoint2> nodes = {{12, 0}, {15, 0}, {15, 4}, {12, 4}};
    const std::vector<std::array<int32_t, 3>> triangles = {{0, 1, 2}, {0, 2, 3}};
    const std::vector<double> pressures = {30e3, 45e3};
    TEdgeField field;
    field.AddRing(outer, 100e3);
    field.AddRing(hole, 100e3, true);
    field.AddRing(hole, -20e3); // a suction on the hole's area
    field.AddTriangles(nodes, triangles, pressures);
    std::vector<TEdgeField::TPrepared> loose;
    TEdgeField::TPreparedField shared;
    const std::vector<double> z = {0, 0.3, 2, 9, 60};
    for (const TPoint2& p : {TPoint2{5, 5}, TPoint2{1, 2}, TPoint2{10, 5}, TPoint2{13, 1}, TPoint2{30, -20}}) {
        field.Prepare(p.X, p.Y, loose);
        field.Prepare(p.X, p.Y, shared);
        std::vector<double> byEdge(z.size(), 0.0), byRing(z.size(), 0.0);
        TEdgeField::AddStress(loose, z, byEdge);
        TEdgeField::AddStress(shared, z, byRing);
        for (size_t j = 0; j < z.size(); ++j)
            EXPECT_NEAR(byRing[j], byEdge[j], 1e-12 * 100e3) << "at (" << p.X << ", " << p.Y << "), z = " << z[j];
    }
}

// Polygons given together (AddRings) against the same rings added one by
// one (AddRing, every edge kept): the same stresses within rounding, by the
// ring evaluation the node solver uses, inside, on shared edges and
// vertices, outside and far away, from the surface down; and the edges
// that are left.
struct TSharedRing
{
    std::vector<TPoint2> Points;
    double Pressure = 100e3;
    bool IsHole = false;
};

struct TSharedEdgesCase
{
    const char* Name;
    std::vector<TSharedRing> Rings;
    int32_t EdgesLeft;
    std::vector<TPoint2> Points;
};

// The cells of a columns x rows grid over [x0, x0 + w] x [y0, y0 + h], each
// split into two counter-clockwise triangles, except the skipped cell.
std::vector<TSharedRing> GridTriangles(double x0, double y0, double w, double h, int columns, int rows,
                                       int skipColumn = -1, int skipRow = -1)
{
    std::vector<TSharedRing> rings;
    const double dx = w / columns, dy = h / rows;
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            if (i == skipColumn && j == skipRow)
                continue;
            const TPoint2 a{x0 + i * dx, y0 + j * dy}, b{x0 + (i + 1) * dx, y0 + j * dy};
            const TPoint2 c{x0 + (i + 1) * dx, y0 + (j + 1) * dy}, d{x0 + i * dx, y0 + (j + 1) * dy};
            rings.push_back({{a, b, c}});
            rings.push_back({{a, c, d}});
        }
    return rings;
}

// Triangles from a centre to a circle's chords, the circle's points
// computed once (each shared by two triangles).
std::vector<TSharedRing> Fan(int sides)
{
    std::vector<TPoint2> circle;
    for (int k = 0; k < sides; ++k)
        circle.push_back({2 + 3 * std::cos(2 * Pi * k / sides), 1 + 3 * std::sin(2 * Pi * k / sides)});
    std::vector<TSharedRing> rings;
    for (int k = 0; k < sides; ++k)
        rings.push_back({{{2, 1}, circle[k], circle[(k + 1) % sides]}});
    return rings;
}

std::vector<TSharedRing> Joined(std::vector<TSharedRing> a, const std::vector<TSharedRing>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<TSharedRing> WithPressure(std::vector<TSharedRing> rings, double pressure)
{
    for (TSharedRing& r : rings)
        r.Pressure = pressure;
    return rings;
}

class SharedEdgesTest : public testing::TestWithParam<TSharedEdgesCase>
{
};

TEST_P(SharedEdgesTest, PolygonsTogetherActAsEachOnItsOwn)
{
    const TSharedEdgesCase& c = GetParam();
    TEdgeField each, together;
    std::vector<TEdgeField::TRingOf> rings;
    double scale = 0;
    for (const TSharedRing& r : c.Rings) {
        each.AddRing(r.Points, r.Pressure, r.IsHole);
        rings.push_back({r.Points, r.Pressure, r.IsHole});
        scale = std::max(scale, std::fabs(r.Pressure));
    }
    together.AddRings(rings);
    EXPECT_EQ(together.EdgeCount(), c.EdgesLeft);
    const std::vector<double> z = {0, 1e-3, 0.3, 2, 9, 60, 800};
    TEdgeField::TPreparedField prepared;
    for (const TPoint2& p : c.Points) {
        std::vector<double> expected(z.size(), 0.0), found(z.size(), 0.0);
        each.Prepare(p.X, p.Y, prepared);
        TEdgeField::AddStress(prepared, z, expected);
        together.Prepare(p.X, p.Y, prepared);
        TEdgeField::AddStress(prepared, z, found);
        for (size_t j = 0; j < z.size(); ++j) {
            EXPECT_NEAR(found[j], expected[j], 1e-12 * scale) << "at (" << p.X << ", " << p.Y << "), z = " << z[j];
            EXPECT_NEAR(together.Stress(p.X, p.Y, z[j]), expected[j], 1e-12 * scale) << "edge by edge";
        }
    }
}

constexpr double SurveyX = 7'300'100, SurveyY = 5'400'200;

INSTANTIATE_TEST_SUITE_P(
    Polygons, SharedEdgesTest,
    testing::Values(
        TSharedEdgesCase{"oneRectangle", {{{{0, 0}, {4, 0}, {4, 3}, {0, 3}}}}, 4, {{2, 1}, {4, 3}, {7, -2}}},
        // Split along a diagonal, one triangle given clockwise.
        TSharedEdgesCase{"twoTriangles",
                         {{{{0, 0}, {4, 0}, {4, 3}}}, {{{0, 3}, {4, 3}, {0, 0}}}},
                         4,
                         {{2, 1.5}, {1, 2}, {4, 3}, {0, 0}, {8, 6}, {-30, 40}}},
        TSharedEdgesCase{"fan", Fan(12), 12, {{2, 1}, {2.5, 1.2}, {5, 1}, {2, 4}, {9, 9}}},
        TSharedEdgesCase{"surveyGrid",
                         GridTriangles(SurveyX, SurveyY, 60, 40, 15, 10),
                         4,
                         {{SurveyX + 30, SurveyY + 20},
                          {SurveyX + 4, SurveyY + 4},
                          {SurveyX + 60, SurveyY + 12},
                          {SurveyX, SurveyY},
                          {SurveyX - 10, SurveyY + 50},
                          {SurveyX + 500, SurveyY - 300}}},
        // A missing cell: the outline and a clockwise hole.
        TSharedEdgesCase{"gridAroundAHole",
                         GridTriangles(0, 0, 3, 3, 3, 3, 1, 1),
                         8,
                         {{1.5, 1.5}, {1, 1}, {1.5, 1}, {0.5, 0.5}, {2.5, 2}, {5, -1}}},
        // A square with a hole given as its second ring, given clockwise,
        // and two triangles against its right side.
        TSharedEdgesCase{"polygonWithAHoleAndTriangles",
                         {{{{0, 0}, {0, 4}, {4, 4}, {4, 0}}},
                          {{{1, 1}, {2, 1}, {2, 2}, {1, 2}}, 100e3, true},
                          {{{4, 0}, {6, 0}, {6, 4}}},
                          {{{4, 0}, {6, 4}, {4, 4}}}},
                         8,
                         {{1.5, 1.5}, {3, 3}, {4, 2}, {5, 1}, {6, 4}, {-3, 2}}},
        // The hole filled by a polygon of the same pressure: one square.
        TSharedEdgesCase{"holeFilled",
                         {{{{0, 0}, {4, 0}, {4, 4}, {0, 4}}},
                          {{{1, 1}, {2, 1}, {2, 2}, {1, 2}}, 100e3, true},
                          {{{1, 1}, {2, 1}, {2, 2}, {1, 2}}}},
                         4,
                         {{1.5, 1.5}, {1, 1}, {2, 1.5}, {3, 3}, {-2, -2}}},
        // Two pressures side by side, each drawn as triangles: the edge
        // between them stays, once for each.
        TSharedEdgesCase{"twoPressures",
                         Joined(GridTriangles(0, 0, 2, 2, 2, 2), WithPressure(GridTriangles(2, 0, 2, 2, 2, 2), 60e3)),
                         8,
                         {{1, 1}, {2, 1}, {2, 0}, {3, 1.5}, {2.2, 1}, {8, 3}}},
        // A rectangle over two squares: the squares' shared edge drops out;
        // their top edges only partly meet the rectangle's bottom: all stay.
        TSharedEdgesCase{"tJunction",
                         {{{{0, 0}, {2, 0}, {2, 1}, {0, 1}}},
                          {{{0, -1}, {1, -1}, {1, 0}, {0, 0}}},
                          {{{1, -1}, {2, -1}, {2, 0}, {1, 0}}}},
                         8,
                         {{1, 0}, {0.5, 0}, {1, -0.5}, {1, 0.5}, {2, 0}, {4, 4}}},
        // The same triangle twice: nothing cancels, it counts twice.
        TSharedEdgesCase{"sameTriangleTwice",
                         {{{{0, 0}, {3, 0}, {0, 2}}}, {{{0, 0}, {3, 0}, {0, 2}}}},
                         6,
                         {{1, 0.5}, {1.5, 1}, {5, 5}}},
        // Squares meeting at a corner only, and a square against a
        // triangle of a negative pressure (a suction).
        TSharedEdgesCase{"touchingAtACorner",
                         {{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, {{{1, 1}, {2, 1}, {2, 2}, {1, 2}}}},
                         8,
                         {{1, 1}, {0.5, 0.5}, {1.5, 0.5}, {3, 3}}},
        TSharedEdgesCase{"suctionBeside",
                         {{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, {{{2, 0}, {3, 1}, {2, 2}}, -40e3}},
                         7,
                         {{1, 1}, {2, 1}, {2.5, 1}, {5, 0}}}),
    [](const testing::TestParamInfo<TSharedEdgesCase>& info) { return std::string(info.param.Name); });
