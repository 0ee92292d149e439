#include "Family/TaluvoCore/Calculation/CellField.h"
#include "Common/Parallel/Parallel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace TaluvoCalc {

namespace {

constexpr double KernelFactor = 3 / (2 * std::numbers::pi);
// Cells a worker takes at a time while the field is built.
constexpr size_t CellChunk = 256;

double Distance(TPoint2 a, TPoint2 b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// The square of the distance from which a cluster of the radius is far.
double FarLimit2(double radius, double opening) { return (radius / opening) * (radius / opening); }

using TMomentArray = std::array<double, TCellField::MomentCount>;

constexpr size_t Order = TCellField::ExpansionOrder;
constexpr size_t MomentIndex(size_t a, size_t b) { return (a + b) * (a + b + 1) / 2 + b; }
// Where Q(a, n - a) of TSeries is.
constexpr size_t HarmonicIndex(size_t n, size_t a)
{
    const size_t j = n / 2;
    return (n % 2 == 0 ? j * (j + 1) : (j + 1) * (j + 1)) + a;
}

constexpr double BinomialOf(size_t n, size_t k)
{
    double c = 1;
    for (size_t i = 1; i <= k; ++i)
        c = c * static_cast<double>(n + 1 - i) / static_cast<double>(i);
    return c;
}

// The factor of w^(n - k) |u|^(2i) Re(u^(n - 2k - 2i) Q(i + k, n - i - k))
// in the expansion (see AddCluster).
struct TTermTable
{
    double Term[Order + 1][Order / 2 + 1][Order / 2 + 1] = {};

    constexpr TTermTable()
    {
        double factorial[Order + 1] = {1};
        for (size_t k = 1; k <= Order; ++k)
            factorial[k] = factorial[k - 1] * static_cast<double>(k);
        for (size_t n = 0; n <= Order; ++n)
            for (size_t k = 0; 2 * k <= n; ++k) {
                // 2^(n - 2k) / (k! (n - 2k)!) g^(n - k) / g, g = s^(-5/2), w = 1 / s,
                // times 2^-r C(r, i) (twice for a pair of conjugate terms), r = n - 2k.
                double derivative = 1;
                for (size_t i = 0; i < n - k; ++i)
                    derivative *= -(2.5 + static_cast<double>(i));
                const size_t r = n - 2 * k;
                const double factor = derivative / (factorial[k] * factorial[r]);
                for (size_t i = 0; 2 * i <= r; ++i)
                    Term[n][k][i] = factor * BinomialOf(r, i) * (2 * i < r ? 2 : 1);
            }
    }
};

constexpr TTermTable TermTable;

// The factor of the real moment int x^(n - v) y^v in the complex moment
// Q(a, n - a) (real part for even v, imaginary for odd), times the
// kernel's factor: i^v sum over s + u = v of C(a, s) C(n - a, u) (-1)^u.
struct THarmonicTable
{
    double Factor[Order + 1][Order / 2 + 1][Order + 1] = {};

    constexpr THarmonicTable()
    {
        for (size_t n = 0; n <= Order; ++n)
            for (size_t a = 0; 2 * a <= n; ++a)
                for (size_t v = 0; v <= n; ++v) {
                    double k = 0;
                    for (size_t s = 0; s <= std::min(a, v); ++s)
                        if (v - s <= n - a)
                            k += BinomialOf(a, s) * BinomialOf(n - a, v - s) * ((v - s) % 2 == 0 ? 1 : -1);
                    Factor[n][a][v] = KernelFactor * k * (v % 4 < 2 ? 1 : -1);
                }
    }
};

constexpr THarmonicTable HarmonicTable;

struct TTables
{
    // Gauss-Legendre points and weights on [0, 1] along the cells' edges.
    static constexpr size_t GaussPoints = Order / 2 + 2;
    double GaussX[GaussPoints] = {}, GaussW[GaussPoints] = {};

    TTables()
    {
        // The roots of the Legendre polynomial by Newton's method.
        const size_t m = GaussPoints;
        for (size_t i = 0; i < m; ++i) {
            double x = std::cos(std::numbers::pi * (static_cast<double>(i) + 0.75) / (static_cast<double>(m) + 0.5));
            double derivative = 1;
            for (int step = 0; step < 100; ++step) {
                double p0 = 1, p1 = x;
                for (size_t k = 2; k <= m; ++k) {
                    const double p2 = ((2 * static_cast<double>(k) - 1) * x * p1 - (static_cast<double>(k) - 1) * p0) /
                                      static_cast<double>(k);
                    p0 = p1, p1 = p2;
                }
                derivative = static_cast<double>(m) * (x * p1 - p0) / (x * x - 1);
                const double dx = p1 / derivative;
                x -= dx;
                if (std::fabs(dx) < 1e-16)
                    break;
            }
            GaussX[i] = (1 - x) / 2;
            GaussW[i] = 1 / ((1 - x * x) * derivative * derivative);
        }
    }
};

const TTables& Tables()
{
    static const TTables tables;
    return tables;
}

// Adds what the edge a -> b of an outline contributes to the integrals of
// x^p y^q (p + q <= Order) over the area it bounds, by Green's theorem: the
// integral over the area is the sum over its outline (counter-clockwise
// for a positive area) of the integral of x^(p + 1) / (p + 1) y^q dy.
// Along the edge that is a polynomial of degree p + q + 1 <= Order + 1,
// which the Gauss points integrate exactly.
void AddEdgeMoments(TPoint2 a, TPoint2 b, TMomentArray& m)
{
    const TTables& t = Tables();
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    if (dy == 0)
        return;
    for (size_t i = 0; i < TTables::GaussPoints; ++i) {
        const double x = a.X + t.GaussX[i] * dx, y = a.Y + t.GaussX[i] * dy;
        const double w = t.GaussW[i] * dy;
        double xa = x; // x^(p + 1)
        for (size_t p = 0; p <= Order; ++p, xa *= x) {
            double v = w * xa / static_cast<double>(p + 1);
            for (size_t q = 0; p + q <= Order; ++q, v *= y)
                m[MomentIndex(p, q)] += v;
        }
    }
}

// The moments about a point t behind the one they are given about:
// int (x + tx)^a (y + ty)^b = sum C(a, i) C(b, j) tx^(a - i) ty^(b - j) int x^i y^j,
// times factor, added to out; along x first, then along y.
void AddShiftedMoments(const TMomentArray& m, double tx, double ty, double factor, TMomentArray& out)
{
    double cx[Order + 1][Order + 1], cy[Order + 1][Order + 1]; // C(a, i) t^(a - i)
    double px = 1, py = 1;
#pragma GCC unroll 9
    for (size_t d = 0; d <= Order; ++d, px *= tx, py *= ty)
#pragma GCC unroll 9
        for (size_t i = 0; i + d <= Order; ++i)
            cx[i + d][i] = BinomialOf(i + d, i) * px, cy[i + d][i] = BinomialOf(i + d, i) * py;
    TMomentArray alongX;
#pragma GCC unroll 9
    for (size_t a = 0; a <= Order; ++a)
#pragma GCC unroll 9
        for (size_t b = 0; a + b <= Order; ++b) {
            double v = 0;
#pragma GCC unroll 9
            for (size_t i = 0; i <= a; ++i)
                v += cx[a][i] * m[MomentIndex(i, b)];
            alongX[MomentIndex(a, b)] = v;
        }
#pragma GCC unroll 9
    for (size_t a = 0; a <= Order; ++a)
#pragma GCC unroll 9
        for (size_t b = 0; a + b <= Order; ++b) {
            double v = 0;
#pragma GCC unroll 9
            for (size_t j = 0; j <= b; ++j)
                v += cy[b][j] * alongX[MomentIndex(a, j)];
            out[MomentIndex(a, b)] += factor * v;
        }
}

// Q(a, b) = int (x + i y)^a (x - i y)^b from the real moments, times the
// kernel's factor and scale^(a + b).
void ToSeries(const TMomentArray& m, double scale, TCellField::TSeries& series)
{
    double power = 1; // scale^n
#pragma GCC unroll 9
    for (size_t n = 0; n <= Order; ++n) {
#pragma GCC unroll 5
        for (size_t a = 0; 2 * a <= n; ++a) {
            double re = 0, im = 0;
#pragma GCC unroll 9
            for (size_t v = 0; v <= n; ++v)
                (v % 2 == 0 ? re : im) += HarmonicTable.Factor[n][a][v] * m[MomentIndex(n - v, v)];
            series.Re[HarmonicIndex(n, a)] = static_cast<float>(re * power);
            series.Im[HarmonicIndex(n, a)] = static_cast<float>(im * power);
        }
        power *= scale;
    }
}

// The Taylor expansion of the point-load kernel K = c z^3 g(s),
// g = s^(-5/2), s = |u|^2 + z^2, about the cluster's centre (u = centre -
// point), contracted with the moments. For a function of |u|^2, the n-th
// derivatives contracted with the n-th moments are
//   sum over k <= n / 2 of n! / (k! (n - 2k)! 2^k) 2^(n - k) g^(n - k)(s) C(n, k),
//   C(n, k) = sum p int (d . u)^(n - 2k) |d|^(2k) dA,
// and g^(m) = (-5/2)(-7/2)... s^(-5/2 - m): the stress is c z^3 w^(5/2)
// times a polynomial in w = 1 / s whose coefficients depend on the point
// but not on the depth. In complex numbers (d . u = Re(zeta conj(U))),
//   C(n, k) = 2^-r sum over i <= r of C(r, i) |U|^(2i) U^(r - 2i) Q(i + k, r - i + k),
// r = n - 2k, whose terms i and r - i are conjugate.
// The factor c comes with the moments; u = (ux, uy).
//
// A point's far clusters are listed by the walk and then taken in two
// passes, each over work that does not wait on itself: the polynomials,
// several clusters at once in vectors (FarPolynomials), then their values
// at the depths (AddFarStress). Both are in single precision (7 digits,
// where the expansion holds 3), the values added to the sums in double: in
// x = rho2 w, rho2 the cluster's FarLimit2, which |u|^2 + z^2 reaches at
// every depth at which it is far (so x runs over (0, 1]), the stress is
// z^3 x^(5/2) sum c_m x^m with c_m = poly_m / rho^(5 + 2m), all of the
// cluster's own size whatever the distances. Nothing depends on the other
// depths asked for or on the other clusters, so a depth's stress is the
// same in any batch of depths. The depths come as z^2 and z^3 in blocks
// that vectorise, every depth through the same arithmetic wherever it
// falls: they are read, and the sums written, up to the end of the last
// block (SeriesBlock - 1 depths past the last), the lanes past a cluster's
// depths adding zero.
//
// On x86-64 it is built also for the wider vectors of newer processors,
// the build chosen once by the processor at hand; without contracted or
// reordered operations both builds give the same bits (single-precision
// division and square root are exactly rounded as the double ones). Not
// under the thread sanitizer, which cannot run that choice (it is made
// while the program is loaded, before the sanitizer's runtime is up).
constexpr size_t SeriesBlock = 8;

#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define TALUVO_SERIES_BUILDS __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define TALUVO_SERIES_BUILDS
#endif

// The polynomials of the far clusters, Lanes at a time in vectors (each
// lane through the same arithmetic, so a cluster's polynomial does not
// depend on its neighbours in the list), in single precision: in units of
// rho (the series come so), the powers of u / rho and the moments / rho^n
// stay within its range, and each coefficient of x^m is the polynomial's
// coefficient in those units, divided by rho^5.
constexpr size_t Lanes = 8;
using TLanes = float __attribute__((vector_size(Lanes * sizeof(float))));

// The lanes of an expression of the lane l.
#define TALUVO_LANES(expression)                                                                                       \
    TLanes                                                                                                             \
    {                                                                                                                  \
        [&](size_t l) { return expression; }(0), [&](size_t l) { return expression; }(1),                              \
            [&](size_t l) { return expression; }(2), [&](size_t l) { return expression; }(3),                          \
            [&](size_t l) { return expression; }(4), [&](size_t l) { return expression; }(5),                          \
            [&](size_t l) { return expression; }(6), [&](size_t l) { return expression; }(7)                           \
    }
static_assert(Lanes == 8 && Lanes == TCellField::FarGroup);

TALUVO_SERIES_BUILDS void FarPolynomials(std::span<const TCellField::TFarTerm> far,
                                         std::span<const TCellField::TSeries> clusters, TCellField::TFarPolys* out)
{
    for (size_t first = 0; first < far.size(); first += Lanes) {
        // A last group short of Lanes repeats its last term.
        const TCellField::TFarTerm* terms[Lanes];
        const TCellField::TSeries* series[Lanes];
        double inverse[Lanes];
#pragma GCC unroll 8
        for (size_t l = 0; l < Lanes; ++l) {
            terms[l] = &far[std::min(first + l, far.size() - 1)];
            series[l] = &clusters[static_cast<size_t>(terms[l]->Cluster)];
            inverse[l] = 1 / std::sqrt(terms[l]->Rho2);
        }
        const TLanes ux = TALUVO_LANES(static_cast<float>(terms[l]->Ux * inverse[l]));
        const TLanes uy = TALUVO_LANES(static_cast<float>(terms[l]->Uy * inverse[l]));
        const TLanes factor =
            TALUVO_LANES(static_cast<float>(inverse[l] * inverse[l] * inverse[l] * inverse[l] * inverse[l]));
        const TLanes d2 = ux * ux + uy * uy;
        // The powers of u = ux + i uy, in few steps.
        TLanes re[Order + 1], im[Order + 1];
        re[1] = ux, im[1] = uy;
#pragma GCC unroll 8
        for (size_t k = 2; k <= Order; ++k) {
            const size_t a = k / 2, b = k - a;
            re[k] = re[a] * re[b] - im[a] * im[b];
            im[k] = re[a] * im[b] + im[a] * re[b];
        }
        TLanes d2Power[Order / 2 + 1];
        d2Power[1] = d2;
#pragma GCC unroll 4
        for (size_t k = 2; k <= Order / 2; ++k)
            d2Power[k] = d2Power[k - 1] * d2;
        // The coefficient of w^m gathers the terms n - k = m by the power
        // of |u|^2 (i), over the orders m <= n <= 2m - 2i. Once unrolled,
        // the first terms start the sums and u^0 = 1 goes unmultiplied.
        TLanes poly[Order + 1];
#pragma GCC unroll 9
        for (size_t m = 0; m <= Order; ++m) {
            TLanes c{};
#pragma GCC unroll 5
            for (size_t i = 0; 2 * i <= m; ++i) {
                TLanes g{};
#pragma GCC unroll 9
                for (size_t n = m; n <= std::min(2 * m - 2 * i, Order); ++n) {
                    const size_t k = n - m, e = 2 * m - 2 * i - n, h = HarmonicIndex(n, i + k);
                    const TLanes sr = TALUVO_LANES(series[l]->Re[h]);
                    const TLanes si = TALUVO_LANES(series[l]->Im[h]);
                    const TLanes term =
                        static_cast<float>(TermTable.Term[n][k][i]) * (e == 0 ? sr : re[e] * sr - im[e] * si);
                    g = n == m ? term : g + term;
                }
                c = i == 0 ? g : c + d2Power[i] * g;
            }
            poly[m] = c * factor;
        }
        TCellField::TFarPolys& group = out[first / Lanes];
        for (size_t m = 0; m <= Order; ++m)
            std::memcpy(group.C[m], &poly[m], sizeof(TLanes));
        const TLanes d2Single =
            TALUVO_LANES(static_cast<float>(terms[l]->Ux * terms[l]->Ux + terms[l]->Uy * terms[l]->Uy));
        const TLanes rho2Single = TALUVO_LANES(static_cast<float>(terms[l]->Rho2));
        std::memcpy(group.D2, &d2Single, sizeof(TLanes));
        std::memcpy(group.Rho2, &rho2Single, sizeof(TLanes));
    }
}

using TBlock = float __attribute__((vector_size(SeriesBlock * sizeof(float))));
using TBlockMask = int32_t __attribute__((vector_size(SeriesBlock * sizeof(int32_t))));
using TBlockSum = double __attribute__((vector_size(SeriesBlock * sizeof(double))));
constexpr TBlockMask LaneIndex = {0, 1, 2, 3, 4, 5, 6, 7};
static_assert(SeriesBlock == 8);

// The far clusters' stresses at their depths, added to the sums.
TALUVO_SERIES_BUILDS void AddFarStress(std::span<const TCellField::TFarTerm> far, const TCellField::TFarPolys* polys,
                                       const float* square, const float* cube, double* sum)
{
    for (size_t t = 0; t < far.size(); ++t) {
        const TCellField::TFarTerm& f = far[t];
        const TCellField::TFarPolys& group = polys[t / TCellField::FarGroup];
        const size_t lane = t % TCellField::FarGroup;
        float c[Order + 1];
        for (size_t m = 0; m <= Order; ++m)
            c[m] = group.C[m][lane];
        const float d2 = group.D2[lane], rho2 = group.Rho2[lane];
        const auto first = static_cast<size_t>(f.First), count = static_cast<size_t>(f.Count);
        for (size_t j = first; j < first + count; j += SeriesBlock) {
            float vb[SeriesBlock];
            for (size_t k = 0; k < SeriesBlock; ++k) {
                const float x = rho2 / (d2 + square[j + k]);
                float value = c[Order];
#pragma GCC unroll 8
                for (size_t p = Order; p-- > 0;)
                    value = value * x + c[p];
                vb[k] = cube[j + k] * x * x * std::sqrt(x) * value;
            }
            // The lanes past the cluster's depths add nothing (a depth
            // below its first is never singular), so every block adds
            // whole.
            TBlock block;
            std::memcpy(&block, vb, sizeof(block));
            const auto left = static_cast<int32_t>(first + count - j);
            block = reinterpret_cast<TBlock>(reinterpret_cast<TBlockMask>(block) & (LaneIndex < left));
            TBlockSum total;
            std::memcpy(&total, &sum[j], sizeof(total));
            total += __builtin_convertvector(block, TBlockSum);
            std::memcpy(&sum[j], &total, sizeof(total));
        }
    }
}

} // namespace

TCellField::TCellField(std::span<const TPoint2> nodes, std::span<const std::array<int32_t, 3>> triangles,
                       std::span<const int32_t> owner, double opening, int32_t threadCount)
    : FOpening(std::max(opening, 0.0))
{
    BuildCells(nodes, triangles, owner, threadCount);
    // Cells without area carry no load and have no place.
    for (size_t i = 0; i < FGeometry->Cells.size(); ++i)
        if (FGeometry->Cells[i].Area != 0)
            FGeometry->Order.push_back(static_cast<int32_t>(i));
    if (!FGeometry->Order.empty()) {
        FClusters.resize(2 * FGeometry->Order.size() - 1);
        FGeometry->Radii.resize(FClusters.size());
        // The clusters above subtrees of about a 64th of the cells on this
        // thread, those subtrees on the workers: each cluster is the same
        // either way.
        std::vector<TSubtree> subtrees;
        const auto count = static_cast<int32_t>(FGeometry->Order.size());
        BuildCluster({0, count, 0}, std::max<int32_t>(count / 64, 256), &subtrees);
        ParallelFor(
            subtrees.size(), 1, threadCount, [] { return 0; },
            [&](int, size_t t) { BuildCluster(subtrees[t], 0, nullptr); });
    }
}

TCellField TCellField::WithOpening(double opening) const
{
    TCellField field = *this;
    field.FOpening = std::max(opening, 0.0);
    for (size_t c = 0; c < field.FClusters.size(); ++c)
        field.FClusters[c].FarLimit2 = field.FOpening > 0 ? FarLimit2(FGeometry->Radii[c], field.FOpening) : 0;
    return field;
}

// Each cell's outline (the edges of its triangles less those two of its
// triangles share) and its area moments.
void TCellField::BuildCells(std::span<const TPoint2> nodes, std::span<const std::array<int32_t, 3>> triangles,
                            std::span<const int32_t> owner, int32_t threadCount)
{
    const int32_t cellCount = owner.empty() ? 0 : *std::max_element(owner.begin(), owner.end()) + 1;
    std::vector<int32_t> start(static_cast<size_t>(cellCount) + 1, 0), byCell(triangles.size());
    for (const int32_t c : owner)
        ++start[static_cast<size_t>(c) + 1];
    for (size_t c = 0; c < static_cast<size_t>(cellCount); ++c)
        start[c + 1] += start[c];
    std::vector<int32_t> fill(start.begin(), start.end() - 1);
    for (size_t t = 0; t < triangles.size(); ++t)
        byCell[static_cast<size_t>(fill[static_cast<size_t>(owner[t])]++)] = static_cast<int32_t>(t);

    // Each cell by itself on the workers (its moments are most of the
    // work), then its outline laid out after those of the cells before it
    // (found again: cheaper than keeping it).
    const auto outline = [&](size_t c, std::vector<std::pair<int32_t, int32_t>>& edges) {
        edges.clear();
        for (int32_t k = start[c]; k < start[c + 1]; ++k) {
            const std::array<int32_t, 3>& t = triangles[static_cast<size_t>(byCell[static_cast<size_t>(k)])];
            for (size_t e = 0; e < 3; ++e) {
                const std::pair<int32_t, int32_t> edge{t[e], t[(e + 1) % 3]};
                const auto back = std::find(edges.begin(), edges.end(), std::pair{edge.second, edge.first});
                if (back != edges.end())
                    edges.erase(back);
                else
                    edges.push_back(edge);
            }
        }
    };
    using TOutline = std::vector<std::pair<int32_t, int32_t>>;
    FGeometry->Cells.resize(static_cast<size_t>(cellCount)); // each written by its worker
    ParallelFor(
        FGeometry->Cells.size(), CellChunk, threadCount, [] { return TOutline{}; },
        [&](TOutline& edges, size_t c) {
            TCell cell{};
            outline(c, edges);
            TMomentArray m{};
            const TPoint2 origin =
                start[c] < start[c + 1] ? nodes[static_cast<size_t>(triangles[byCell[start[c]]][0])] : TPoint2{};
            const auto local = [&](int32_t node) {
                const TPoint2 p = nodes[static_cast<size_t>(node)];
                return TPoint2{p.X - origin.X, p.Y - origin.Y};
            };
            // The moments over the cell from its outline: the edges two of
            // its triangles share would add and take away the same.
            for (const auto& [a, b] : edges)
                AddEdgeMoments(local(a), local(b), m);
            cell.Area = m[0];
            if (m[0] > 0) {
                const double cx = m[1] / m[0], cy = m[2] / m[0];
                cell.Centroid = {origin.X + cx, origin.Y + cy};
                AddShiftedMoments(m, -cx, -cy, 1.0, cell.Moment);
            } else {
                cell.Centroid = origin;
            }
            for (const auto& [a, b] : edges)
                cell.Radius = std::max(cell.Radius, Distance(nodes[static_cast<size_t>(a)], cell.Centroid));
            cell.EdgeCount = static_cast<int32_t>(edges.size());
            FGeometry->Cells[c] = cell;
        });
    int32_t edgeCount = 0;
    for (TCell& cell : FGeometry->Cells) {
        cell.FirstEdge = edgeCount;
        edgeCount += cell.EdgeCount;
    }
    FGeometry->Edges.resize(static_cast<size_t>(edgeCount)); // each written by its cell's worker
    ParallelFor(
        FGeometry->Cells.size(), CellChunk, threadCount, [] { return TOutline{}; },
        [&](TOutline& edges, size_t c) {
            outline(c, edges);
            TEdge* edge = &FGeometry->Edges[static_cast<size_t>(FGeometry->Cells[c].FirstEdge)];
            for (const auto& [a, b] : edges)
                *edge++ = {nodes[static_cast<size_t>(a)], nodes[static_cast<size_t>(b)]};
        });
}

void TCellField::BuildCluster(TSubtree tree, int32_t deferUpTo, std::vector<TSubtree>* deferred)
{
    if (deferred && tree.Count <= deferUpTo) {
        deferred->push_back(tree);
        return;
    }
    const auto [first, count, index] = tree;
    const auto begin = FGeometry->Order.begin() + first, end = begin + count;
    const TPoint2 reference = FGeometry->Cells[static_cast<size_t>(*begin)].Centroid;
    double area = 0, sx = 0, sy = 0;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (auto it = begin; it != end; ++it) {
        const TCell& cell = FGeometry->Cells[static_cast<size_t>(*it)];
        const double dx = cell.Centroid.X - reference.X, dy = cell.Centroid.Y - reference.Y;
        area += cell.Area, sx += cell.Area * dx, sy += cell.Area * dy;
        minX = std::min(minX, dx), maxX = std::max(maxX, dx), minY = std::min(minY, dy), maxY = std::max(maxY, dy);
    }
    TCluster cluster;
    cluster.Centre = area > 0 ? TPoint2{reference.X + sx / area, reference.Y + sy / area}
                              : TPoint2{reference.X + (minX + maxX) / 2, reference.Y + (minY + maxY) / 2};
    double radius = 0;
    for (auto it = begin; it != end; ++it) {
        const TCell& cell = FGeometry->Cells[static_cast<size_t>(*it)];
        radius = std::max(radius, Distance(cell.Centroid, cluster.Centre) + cell.Radius);
    }
    if (FOpening > 0)
        cluster.FarLimit2 = FarLimit2(radius, FOpening);
    FGeometry->Radii[static_cast<size_t>(index)] = radius;
    cluster.First = first;
    cluster.Count = count;
    if (count > 1) {
        const bool alongX = maxX - minX >= maxY - minY;
        const auto middle = begin + count / 2;
        std::nth_element(begin, middle, end, [&](int32_t a, int32_t b) {
            const TPoint2 pa = FGeometry->Cells[static_cast<size_t>(a)].Centroid,
                          pb = FGeometry->Cells[static_cast<size_t>(b)].Centroid;
            return alongX ? std::pair{pa.X, pa.Y} < std::pair{pb.X, pb.Y}
                          : std::pair{pa.Y, pa.X} < std::pair{pb.Y, pb.X};
        });
        // The children follow in the list as TCluster says.
        BuildCluster({first, count / 2, index + 1}, deferUpTo, deferred);
        BuildCluster({first + count / 2, count - count / 2, index + cluster.SecondOffset()}, deferUpTo, deferred);
    }
    FClusters[static_cast<size_t>(index)] = cluster;
}

TCellField TCellField::NodeCells(const TMesh& plate, double opening, int32_t threadCount)
{
    // Each quadrilateral is two triangles of its node. The points: the
    // plate's nodes, then the midpoints of each node's edges to higher
    // nodes, node after node, then the triangles' centroids; all made on the
    // workers (the field is the same however they are numbered).
    const size_t n = plate.Nodes.size(), count = plate.Triangles.size();
    TEdgesByNode edges = EdgesByLowerNode(plate);
    // Each node's higher neighbours once, first in its list (an edge is
    // there once for each of its triangles); node i's midpoints from
    // n + first[i].
    std::vector<int32_t> first(n + 1, 0);
    ParallelFor(
        n, CellChunk, threadCount, [] { return 0; },
        [&](int, size_t i) {
            const auto begin = edges.Higher.begin() + edges.Start[i], end = edges.Higher.begin() + edges.Start[i + 1];
            auto kept = begin;
            for (auto e = begin; e != end; ++e)
                if (std::find(begin, kept, *e) == kept)
                    *kept++ = *e;
            first[i + 1] = static_cast<int32_t>(kept - begin);
        });
    for (size_t i = 0; i < n; ++i)
        first[i + 1] += first[i];
    const auto midpoints = static_cast<size_t>(first[n]);
    std::vector<TPoint2, TUninitialised<TPoint2>> nodes(n + midpoints + count); // all written below
    std::vector<TTriangle, TUninitialised<TTriangle>> triangles(6 * count);
    std::vector<int32_t, TUninitialised<int32_t>> owner(6 * count);
    ParallelFor(
        n, CellChunk, threadCount, [] { return 0; },
        [&](int, size_t i) {
            const TPoint2 a = plate.Nodes[i];
            nodes[i] = a;
            for (int32_t k = first[i]; k < first[i + 1]; ++k) {
                const TPoint2 b =
                    plate.Nodes[static_cast<size_t>(edges.Higher[static_cast<size_t>(edges.Start[i] + k - first[i])])];
                nodes[n + static_cast<size_t>(k)] = {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
            }
        });
    const auto midpoint = [&](int32_t a, int32_t b) {
        const auto lo = static_cast<size_t>(std::min(a, b));
        const int32_t hi = std::max(a, b);
        const int32_t* higher = &edges.Higher[static_cast<size_t>(edges.Start[lo])];
        int32_t k = 0;
        while (higher[k] != hi) // among the node's, as every edge of its triangles is
            ++k;
        return static_cast<int32_t>(n) + first[lo] + k;
    };
    ParallelFor(
        count, CellChunk, threadCount, [] { return 0; },
        [&](int, size_t t) {
            const TTriangle& corners = plate.Triangles[t];
            const TPoint2 a = plate.Nodes[static_cast<size_t>(corners[0])],
                          b = plate.Nodes[static_cast<size_t>(corners[1])],
                          c = plate.Nodes[static_cast<size_t>(corners[2])];
            const auto centre = static_cast<int32_t>(n + midpoints + t);
            nodes[static_cast<size_t>(centre)] = {(a.X + b.X + c.X) / 3, (a.Y + b.Y + c.Y) / 3};
            for (size_t k = 0; k < 3; ++k) {
                const int32_t v = corners[k], next = midpoint(v, corners[(k + 1) % 3]),
                              previous = midpoint(corners[(k + 2) % 3], v);
                // Counter-clockwise as the triangle is.
                triangles[6 * t + 2 * k] = {v, next, centre};
                triangles[6 * t + 2 * k + 1] = {v, centre, previous};
                owner[6 * t + 2 * k] = owner[6 * t + 2 * k + 1] = v;
            }
        });
    TCellField field(nodes, triangles, owner, opening, threadCount);
    // A node that belongs to no triangle still has its (empty) cell.
    if (field.FGeometry->Cells.size() < n)
        field.FGeometry->Cells.resize(n, TCell{});
    return field;
}

void TCellField::TSpares::Give(TPressure&& pressure)
{
    if (pressure.Clusters.capacity() == 0)
        return;
    const std::lock_guard lock(FMutex);
    FKept.push_back(std::move(pressure));
}

TCellField::TPressure TCellField::TSpares::Take()
{
    const std::lock_guard lock(FMutex);
    if (FKept.empty())
        return {};
    TPressure taken = std::move(FKept.back());
    FKept.pop_back();
    return taken;
}

void TCellField::TSpares::Clear()
{
    const std::lock_guard lock(FMutex);
    FKept.clear();
}

// Bottom-up: a leaf takes its cell's moments, a cluster its children's,
// each shifted to its centre. A cluster's subtree follows it in the list
// (its 2 Count - 1 clusters, the first child's subtree before the
// second's), so walking a subtree backwards leaves a cluster's children on
// top of a stack of moments: the first child on top. The subtrees of about
// a 64th of the cells are walked in parallel, the clusters above them after
// on this thread; each cluster sums its children in the same order either
// way.
TCellField::TPressure TCellField::Expand(std::vector<double> pressure, int32_t threadCount, TSpares* spares) const
{
    pressure.resize(FGeometry->Cells.size(), 0.0);
    TPressure result = spares ? spares->Take() : TPressure{};
    result.Clusters.resize(FClusters.size()); // left to the workers to fill
    result.AbsLoad.resize(FClusters.size());
    // A cluster's moments from its children's (nullptr: a leaf).
    const auto expand = [&](size_t c, const TMomentArray* first, const TMomentArray* second) {
        const TCluster& cluster = FClusters[c];
        TMomentArray m{};
        double absLoad = 0;
        if (cluster.IsLeaf()) {
            const auto i = static_cast<size_t>(FGeometry->Order[static_cast<size_t>(cluster.First)]);
            const TCell& cell = FGeometry->Cells[i];
            const double p = pressure[i];
            absLoad = std::fabs(p * cell.Area);
            const double tx = cell.Centroid.X - cluster.Centre.X, ty = cell.Centroid.Y - cluster.Centre.Y;
            if (p != 0 && tx == 0 && ty == 0) // a leaf's centre is its cell's centroid
                for (size_t k = 0; k < MomentCount; ++k)
                    m[k] = p * cell.Moment[k];
            else if (p != 0)
                AddShiftedMoments(cell.Moment, tx, ty, p, m);
        } else {
            const std::array<const TMomentArray*, 2> parts{first, second};
            for (size_t k = 0; k < 2; ++k) {
                const size_t child = c + (k == 0 ? 1 : static_cast<size_t>(cluster.SecondOffset()));
                const TCluster& part = FClusters[child];
                const double partLoad = result.AbsLoad[child];
                absLoad += partLoad;
                if (partLoad != 0)
                    AddShiftedMoments(*parts[k], part.Centre.X - cluster.Centre.X, part.Centre.Y - cluster.Centre.Y,
                                      1.0, m);
            }
        }
        result.AbsLoad[c] = absLoad;
        // In units of the distance from which the cluster is far: its
        // series then run as the opening's powers, within single precision.
        ToSeries(m, cluster.FarLimit2 > 0 ? 1 / std::sqrt(cluster.FarLimit2) : 1.0, result.Clusters[c]);
        return m;
    };
    // The subtrees and, in list order, the clusters above them.
    std::vector<int32_t> roots, top;
    if (!FClusters.empty()) {
        const int32_t small = std::max<int32_t>(FClusters.front().Count / 64, 1);
        std::vector<int32_t> open{0};
        while (!open.empty()) {
            const int32_t c = open.back();
            open.pop_back();
            const TCluster& cluster = FClusters[static_cast<size_t>(c)];
            if (cluster.Count <= small || cluster.IsLeaf()) {
                roots.push_back(c);
                continue;
            }
            top.push_back(c);
            open.push_back(c + cluster.SecondOffset());
            open.push_back(c + 1);
        }
    }
    // The moments of the subtrees' roots and of the clusters above them.
    std::vector<int32_t> slot(FClusters.size(), -1);
    std::vector<TMomentArray> kept(roots.size() + top.size());
    for (size_t k = 0; k < roots.size(); ++k)
        slot[static_cast<size_t>(roots[k])] = static_cast<int32_t>(k);
    for (size_t k = 0; k < top.size(); ++k)
        slot[static_cast<size_t>(top[k])] = static_cast<int32_t>(roots.size() + k);
    // A small field is expanded sooner than threads are started.
    constexpr size_t ParallelFrom = 2000;
    ParallelFor(
        roots.size(), 1, FGeometry->Cells.size() >= ParallelFrom ? threadCount : 1,
        [] { return std::vector<TMomentArray>{}; },
        [&](std::vector<TMomentArray>& stack, size_t k) {
            const auto root = static_cast<size_t>(roots[k]);
            const auto end = root + 2 * static_cast<size_t>(FClusters[root].Count) - 1;
            stack.clear();
            for (size_t c = end; c-- > root;) {
                TMomentArray m;
                if (FClusters[c].IsLeaf()) {
                    m = expand(c, nullptr, nullptr);
                } else {
                    const TMomentArray first = stack.back();
                    stack.pop_back();
                    m = expand(c, &first, &stack.back());
                    stack.pop_back();
                }
                stack.push_back(m);
            }
            kept[k] = stack.back();
        });
    for (size_t k = top.size(); k-- > 0;) {
        const TCluster& cluster = FClusters[static_cast<size_t>(top[k])];
        kept[roots.size() + k] =
            expand(static_cast<size_t>(top[k]), &kept[static_cast<size_t>(slot[static_cast<size_t>(top[k] + 1)])],
                   &kept[static_cast<size_t>(slot[static_cast<size_t>(top[k] + cluster.SecondOffset())])]);
    }
    result.Cell = std::move(pressure);
    return result;
}

size_t TCellField::TNearCache::Bytes() const
{
    size_t bytes = Batches.capacity() * sizeof(TNearBatch);
    for (const TNearBatch& b : Batches)
        bytes += b.Z.capacity() * sizeof(double) + b.Cells.capacity() * sizeof(b.Cells[0]) +
                 b.Unit.capacity() * sizeof(float);
    return bytes;
}

void TCellField::PrepareCell(int32_t cell, double x, double y, std::vector<TEdgeField::TPrepared>& edges) const
{
    const TCell& c = FGeometry->Cells[static_cast<size_t>(cell)];
    edges.clear();
    TEdgeField::TPrepared e{};
    for (int32_t k = c.FirstEdge; k < c.FirstEdge + c.EdgeCount; ++k) {
        const TEdge& edge = FGeometry->Edges[static_cast<size_t>(k)];
        if (TEdgeField::PrepareEdge(edge.P1, edge.P2, 1.0, x, y, e))
            edges.push_back(e);
    }
}

// The unit-pressure stress of the cell at the depths, kept in the batch.
void TCellField::RecordCell(int32_t cell, double x, double y, std::span<const double> z, TNearBatch& batch,
                            TScratch& scratch) const
{
    PrepareCell(cell, x, y, scratch.Edges);
    batch.Cells.push_back({cell, static_cast<int32_t>(z.size())});
    scratch.Unit.assign(z.size(), 0.0);
    TEdgeField::AddStress(scratch.Edges, z, scratch.Unit);
    for (const double unit : scratch.Unit)
        batch.Unit.push_back(static_cast<float>(unit));
}

bool TCellField::CopyCell(int32_t cell, size_t open, TNearCache& cache, TNearBatch& batch, TScratch& scratch)
{
    // The batches list their cells in the order the walk meets them, as
    // this one does: each is read on from where the last cell was found.
    const size_t first = batch.Unit.size();
    for (size_t k = 0; k < open; ++k) {
        const auto [from, index] = scratch.From[k];
        const TNearBatch& source = cache.Batches[static_cast<size_t>(from)];
        auto& [next, unit] = scratch.Read[static_cast<size_t>(from)];
        size_t at = next, units = unit;
        while (at < source.Cells.size() && source.Cells[at].first != cell)
            units += static_cast<size_t>(source.Cells[at++].second);
        if (at == source.Cells.size() || source.Cells[at].second <= index) {
            batch.Unit.resize(first);
            return false;
        }
        next = at, unit = units;
        batch.Unit.push_back(source.Unit[units + static_cast<size_t>(index)]);
    }
    batch.Cells.push_back({cell, static_cast<int32_t>(open)});
    return true;
}

double TCellField::SurfaceStress(const TPressure& pressure, double x, double y, TScratch& scratch) const
{
    double sigma = 0;
    if (FClusters.empty())
        return sigma;
    scratch.Stack.assign(1, {0, 0});
    while (!scratch.Stack.empty()) {
        const int32_t c = scratch.Stack.back().first;
        scratch.Stack.pop_back();
        const TCluster& cluster = FClusters[static_cast<size_t>(c)];
        const double dx = cluster.Centre.X - x, dy = cluster.Centre.Y - y;
        // A little wider, so that a point on an outline is never missed.
        const double radius = FGeometry->Radii[static_cast<size_t>(c)] * (1 + 1e-9) + 1e-9;
        if (pressure.AbsLoad[static_cast<size_t>(c)] == 0 || dx * dx + dy * dy > radius * radius)
            continue;
        if (!cluster.IsLeaf()) {
            scratch.Stack.push_back({c + cluster.SecondOffset(), 0});
            scratch.Stack.push_back({c + 1, 0});
            continue;
        }
        const int32_t cell = FGeometry->Order[static_cast<size_t>(cluster.First)];
        PrepareCell(cell, x, y, scratch.Edges);
        double unit = 0;
        const double surface = 0;
        TEdgeField::AddStress(scratch.Edges, {&surface, 1}, {&unit, 1});
        sigma += pressure.Cell[static_cast<size_t>(cell)] * unit;
    }
    return sigma;
}

// Walks the clusters from the root with the depths sorted: a cluster that
// is far at some depth is far at every depth below it, so what stays open
// for its children is always the shallowest part of the depths. The cells
// still open at the leaves form the near part: recorded (unless the cache
// has them), then summed with their pressures.
void TCellField::AddStress(const TPressure& pressure, double x, double y, std::span<const double> z,
                           std::span<double> out, TScratch& scratch, TNearCache* cache) const
{
    if (FClusters.empty())
        return;
    scratch.Order.clear();
    for (size_t j = 0; j < z.size(); ++j)
        if (z[j] >= 0)
            scratch.Order.push_back(static_cast<int32_t>(j));
    // Mostly asked for in order already (a sort would still take its
    // buffer).
    const auto shallower = [&](int32_t a, int32_t b) { return z[a] < z[b]; };
    if (!std::is_sorted(scratch.Order.begin(), scratch.Order.end(), shallower))
        std::stable_sort(scratch.Order.begin(), scratch.Order.end(), shallower);
    const size_t n = scratch.Order.size();
    scratch.Z.resize(n);
    scratch.Sum.assign(n + SeriesBlock - 1, 0.0); // padded for the far field's last block
    for (size_t k = 0; k < n; ++k)
        scratch.Z[k] = z[static_cast<size_t>(scratch.Order[k])];
    const std::span<const double> depths(scratch.Z);
    scratch.Z2.resize(n);
    for (size_t k = 0; k < n; ++k)
        scratch.Z2[k] = depths[k] * depths[k];
    // The far field's z^2 and z^3 in single precision, padded for its last
    // block.
    scratch.Square.resize(n + SeriesBlock - 1);
    scratch.Cube.resize(n + SeriesBlock - 1);
    for (size_t k = 0; k < n + SeriesBlock - 1; ++k) {
        const double zk = n > 0 ? depths[std::min(k, n - 1)] : 0.0;
        scratch.Square[k] = static_cast<float>(zk * zk);
        scratch.Cube[k] = static_cast<float>(zk * zk * zk);
    }
    const std::span<const double> squares(scratch.Z2);
    const std::span<double> sum(scratch.Sum);

    TNearBatch* near = &scratch.Near;
    bool record = true, copy = false;
    if (cache) {
        // A batch serves these depths if they are its depths down to its
        // reach (none of them deeper is near).
        const auto found = std::find_if(cache->Batches.begin(), cache->Batches.end(), [&](const TNearBatch& b) {
            const auto reach = std::lower_bound(depths.begin(), depths.end(), b.Reach);
            return std::ranges::equal(b.Z, std::span(depths.begin(), reach));
        });
        record = found == cache->Batches.end();
        if (record) {
            // Each depth from the first batch that has it, if all have one
            // (or lie below a batch's reach, where no cell is near).
            double reach = std::numeric_limits<double>::infinity();
            for (const TNearBatch& b : cache->Batches)
                reach = std::min(reach, b.Reach);
            scratch.From.resize(n);
            copy = n > 0 && !cache->Batches.empty();
            for (size_t k = 0; k < n && copy && depths[k] < reach; ++k) {
                copy = false;
                for (size_t b = 0; b < cache->Batches.size() && !copy; ++b) {
                    const std::vector<double>& bz = cache->Batches[b].Z;
                    const auto at = std::lower_bound(bz.begin(), bz.end(), depths[k]);
                    if (at != bz.end() && *at == depths[k]) {
                        scratch.From[k] = {static_cast<int32_t>(b), static_cast<int32_t>(at - bz.begin())};
                        copy = true;
                    }
                }
            }
            scratch.Read.assign(cache->Batches.size(), {0, 0});
        } else {
            near = &*found;
        }
    }
    if (record) {
        near->Z.assign(depths.begin(), depths.end());
        near->Cells.clear();
        near->Unit.clear();
    }

    // The squares again in pairs, padded to whole pairs of pairs with
    // depths that are never nearer.
    const size_t pairs = (n + 3) / 4 * 2;
    scratch.SquarePairs.resize(pairs);
    for (size_t j = 0; j < 2 * pairs; ++j)
        scratch.SquarePairs[j / 2][j % 2] = j < n ? squares[j] : std::numeric_limits<double>::infinity();
    const TDepthPair* squarePairs = scratch.SquarePairs.data();

    scratch.Far.clear();
    scratch.Stack.assign(1, {0, static_cast<int32_t>(n)});
    while (!scratch.Stack.empty()) {
        auto [c, open] = scratch.Stack.back();
        scratch.Stack.pop_back();
        const TCluster& cluster = FClusters[static_cast<size_t>(c)];
        const double load = pressure.AbsLoad[static_cast<size_t>(c)];
        if (load == 0 && !record)
            continue;
        if (FOpening > 0) {
            // Far where R >= radius / opening, that is z^2 >= limit^2 - d^2.
            const double dx = cluster.Centre.X - x, dy = cluster.Centre.Y - y;
            const double t2 = cluster.FarLimit2 - (dx * dx + dy * dy);
            // The first depth at which it is far: the depths nearer than
            // that, counted in pairs without branches over those still
            // open (rounded up to whole pairs of pairs: the depths are
            // sorted, so at most open of them count). A search's outcomes
            // do not repeat, and its steps wait on each other.
            int32_t k = 0;
            if (t2 > 0) {
                TCountPair count{};
                const TDepthPair limit{t2, t2};
                for (size_t j = 0, end = (static_cast<size_t>(open) + 3) / 4 * 2; j < end; j += 2)
                    count += squarePairs[j] < limit, count += squarePairs[j + 1] < limit;
                k = std::min(open, static_cast<int32_t>(-(count[0] + count[1])));
            }
            // At the surface a far cluster adds nothing (z^3 = 0): a point
            // asked for there alone lists none.
            if (k < open && load != 0 && depths[static_cast<size_t>(open) - 1] > 0)
                scratch.Far.push_back({c, k, open - k, dx, dy, cluster.FarLimit2});
            open = k;
        }
        if (open == 0)
            continue;
        if (cluster.IsLeaf()) {
            const int32_t cell = FGeometry->Order[static_cast<size_t>(cluster.First)];
            if (record && !(copy && CopyCell(cell, static_cast<size_t>(open), *cache, *near, scratch)))
                RecordCell(cell, x, y, depths.first(static_cast<size_t>(open)), *near, scratch);
            continue;
        }
        // The second child is taken after the first's subtree: fetched
        // meanwhile.
        const int32_t second = c + cluster.SecondOffset();
        __builtin_prefetch(&FClusters[static_cast<size_t>(second)]);
        __builtin_prefetch(&pressure.AbsLoad[static_cast<size_t>(second)]);
        scratch.Stack.push_back({second, open});
        scratch.Stack.push_back({c + 1, open});
    }

    scratch.Poly.resize((scratch.Far.size() + FarGroup - 1) / FarGroup);
    FarPolynomials(scratch.Far, pressure.Clusters, scratch.Poly.data());
    AddFarStress(scratch.Far, scratch.Poly.data(), scratch.Square.data(), scratch.Cube.data(), scratch.Sum.data());

    const float* unit = near->Unit.data();
    size_t reach = 0;
    for (const auto& [cell, open] : near->Cells) {
        const double p = pressure.Cell[static_cast<size_t>(cell)];
        if (p != 0)
            for (size_t k = 0; k < static_cast<size_t>(open); ++k)
                sum[k] += p * static_cast<double>(unit[k]);
        unit += open;
        reach = std::max(reach, static_cast<size_t>(open));
    }
    for (size_t k = 0; k < n; ++k)
        out[static_cast<size_t>(scratch.Order[k])] += scratch.Sum[k];
    // Recorded in the thread's own batch, whose room grows once, and kept
    // in one of just its size down to its reach, if any cell is near.
    if (cache && record && reach > 0) {
        TNearBatch& kept = cache->Batches.emplace_back();
        kept.Z.assign(depths.begin(), depths.begin() + static_cast<std::ptrdiff_t>(reach));
        kept.Reach = reach < n ? depths[reach] : std::numeric_limits<double>::infinity();
        kept.Cells = scratch.Near.Cells;
        kept.Unit = scratch.Near.Unit;
    }
}

} // namespace TaluvoCalc
