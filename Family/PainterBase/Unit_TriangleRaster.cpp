#include "Family/PainterBase/Unit_TriangleRaster.h"

#include "Family/PainterBase/Unit_Clipping.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#define TALUVO_RASTER_SSE2 1
#endif

namespace {

constexpr int SubBits = 4;
constexpr int64_t Sub = 1 << SubBits;
// Beyond this many pixels from the picture a triangle is cut first, so the
// integer edge functions cannot overflow.
constexpr double GuardPixels = 4096;
// Triangles narrower than this many pixels are scanned pixel by pixel; the
// rows of wider ones are found from the edge functions and filled.
constexpr int64_t SmallPixels = 32;

// Round half away from zero without the library call (this runs six times
// per triangle).
int64_t Snap(double v)
{
    const double scaled = v * Sub;
    return static_cast<int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

// Positive when c lies to the interior side of the directed edge a -> b.
int64_t Edge(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py)
{
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Pixels on a top or left edge belong to the triangle, on the others not.
int64_t Bias(int64_t ax, int64_t ay, int64_t bx, int64_t by)
{
    const int64_t dx = bx - ax;
    const int64_t dy = by - ay;
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    return topLeft ? 0 : -1;
}

// A channel value (with its rounding half) to 0..255; for every value a
// plane gives (never NaN) the same as the four-wide form below.
uint32_t Channel(float v) { return v <= 0 ? 0u : v >= 255 ? 255u : static_cast<uint32_t>(v); }

#if TALUVO_RASTER_SSE2
__m128i Channels4(__m128 v)
{
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f)));
}
#endif

} // namespace

TTriangleRaster::TTriangleRaster(QImage& image)
    : FBits(image.bits()), FBytesPerLine(image.bytesPerLine()), FWidth(image.width()), FHeight(image.height()),
      FRowBegin(0), FRowEnd(image.height())
{
}

void TTriangleRaster::SetRows(int first, int end)
{
    FRowBegin = std::clamp(first, 0, FHeight);
    FRowEnd = std::clamp(end, FRowBegin, FHeight);
}

void TTriangleRaster::Draw(const QPointF& p0, const QPointF& p1, const QPointF& p2, QRgb c0, QRgb c1, QRgb c2)
{
    const double minY = std::min({p0.y(), p1.y(), p2.y()}), maxY = std::max({p0.y(), p1.y(), p2.y()});
    // NaN fails every comparison: such a triangle is dropped here.
    if (!(maxY >= FRowBegin - 1 && minY <= FRowEnd + 1))
        return;
    const double minX = std::min({p0.x(), p1.x(), p2.x()}), maxX = std::max({p0.x(), p1.x(), p2.x()});
    if (!(maxX >= 0 && minX <= FWidth))
        return;
    if (!(minX >= -GuardPixels && minY >= -GuardPixels && maxX <= FWidth + GuardPixels &&
          maxY <= FHeight + GuardPixels)) {
        if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY))
            return;
        const QPointF points[3] = {p0, p1, p2};
        const QRgb colors[3] = {c0, c1, c2};
        DrawClipped(points, colors);
        return;
    }
    DrawSnapped({Snap(p0.x()), Snap(p0.y()), c0}, {Snap(p1.x()), Snap(p1.y()), c1}, {Snap(p2.x()), Snap(p2.y()), c2});
}

// A triangle reaching far outside: its part inside the guard rectangle, as a
// fan of triangles whose new corners take the colour of the edge they cut.
void TTriangleRaster::DrawClipped(const QPointF* points, const QRgb* colors)
{
    const QRectF guard(-GuardPixels, -GuardPixels, FWidth + 2 * GuardPixels, FHeight + 2 * GuardPixels);
    const QPolygonF clipped = ClipPolygon(QPolygonF({points[0], points[1], points[2]}), guard);
    if (clipped.size() < 3)
        return;
    // The colour at a point of the plane by barycentric weights.
    const double area = (points[1].x() - points[0].x()) * (points[2].y() - points[0].y()) -
                        (points[1].y() - points[0].y()) * (points[2].x() - points[0].x());
    if (area == 0)
        return;
    auto colorAt = [&](const QPointF& p) {
        const double w1 = ((p.x() - points[0].x()) * (points[2].y() - points[0].y()) -
                           (p.y() - points[0].y()) * (points[2].x() - points[0].x())) /
                          area;
        const double w2 = ((points[1].x() - points[0].x()) * (p.y() - points[0].y()) -
                           (points[1].y() - points[0].y()) * (p.x() - points[0].x())) /
                          area;
        const double w0 = 1 - w1 - w2;
        auto ch = [&](int (*get)(QRgb)) {
            const double v = w0 * get(colors[0]) + w1 * get(colors[1]) + w2 * get(colors[2]);
            return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
        };
        return qRgb(ch(qRed), ch(qGreen), ch(qBlue));
    };
    std::vector<TVertex> fan;
    for (const QPointF& p : clipped)
        fan.push_back({Snap(p.x()), Snap(p.y()), colorAt(p)});
    for (size_t i = 1; i + 1 < fan.size(); ++i)
        DrawSnapped(fan[0], fan[i], fan[i + 1]);
}

void TTriangleRaster::DrawSnapped(TVertex a, TVertex b, TVertex c)
{
    int64_t area = Edge(a.X, a.Y, b.X, b.Y, c.X, c.Y);
    if (area == 0)
        return;
    if (area < 0) {
        std::swap(b, c);
        area = -area;
    }
    const int64_t loX = std::min({a.X, b.X, c.X}), hiX = std::max({a.X, b.X, c.X});
    const int64_t loY = std::min({a.Y, b.Y, c.Y}), hiY = std::max({a.Y, b.Y, c.Y});
    // The origin, the first pixel of the box within the picture, does not
    // depend on the band of rows drawn.
    const int64_t originX = std::max<int64_t>(0, loX >> SubBits);
    const int64_t originY = std::max<int64_t>(0, loY >> SubBits);
    const int64_t maxX = std::min<int64_t>(FWidth - 1, hiX >> SubBits);
    const int64_t minY = std::max<int64_t>(FRowBegin, originY);
    const int64_t maxY = std::min<int64_t>(FRowEnd - 1, hiY >> SubBits);
    if (originX > maxX || minY > maxY)
        return;
    // Edge functions at the centre of the origin pixel; edge 0 weighs a (it
    // lies opposite a), 1 weighs b, 2 weighs c.
    const int64_t px = (originX << SubBits) + Sub / 2;
    const int64_t py = (originY << SubBits) + Sub / 2;
    const int64_t raw[3] = {Edge(b.X, b.Y, c.X, c.Y, px, py), Edge(c.X, c.Y, a.X, a.Y, px, py),
                            Edge(a.X, a.Y, b.X, b.Y, px, py)};
    const TEdges edges{
        {raw[0] + Bias(b.X, b.Y, c.X, c.Y), raw[1] + Bias(c.X, c.Y, a.X, a.Y), raw[2] + Bias(a.X, a.Y, b.X, b.Y)},
        {-(c.Y - b.Y) * Sub, -(a.Y - c.Y) * Sub, -(b.Y - a.Y) * Sub},
        {(c.X - b.X) * Sub, (a.X - c.X) * Sub, (b.X - a.X) * Sub}};
    TShading shading{};
    shading.Flat = a.Color == b.Color && b.Color == c.Color;
    shading.FlatColor = a.Color | 0xFF000000u;
    shading.OriginX = static_cast<int>(originX);
    shading.OriginY = static_cast<int>(originY);
    if (!shading.Flat) {
        // Each channel from the barycentric weights (w / area) of the corners.
        const double inv = 1.0 / static_cast<double>(area);
        const double l0 = static_cast<double>(raw[0]) * inv, l1 = static_cast<double>(raw[1]) * inv;
        auto plane = [&](int (*get)(QRgb)) {
            const double va = get(a.Color), vb = get(b.Color), vc = get(c.Color);
            const double start = l0 * va + l1 * vb + (1 - l0 - l1) * vc;
            const double stepX = (static_cast<double>(edges.StepX[0]) * va + static_cast<double>(edges.StepX[1]) * vb +
                                  static_cast<double>(edges.StepX[2]) * vc) *
                                 inv;
            const double stepY = (static_cast<double>(edges.StepY[0]) * va + static_cast<double>(edges.StepY[1]) * vb +
                                  static_cast<double>(edges.StepY[2]) * vc) *
                                 inv;
            return TPlane{static_cast<float>(start + 0.5), static_cast<float>(stepX), static_cast<float>(stepY)};
        };
        shading.Red = plane(qRed);
        shading.Green = plane(qGreen);
        shading.Blue = plane(qBlue);
    }
    if (hiX - loX < (SmallPixels << SubBits))
        FillSmall(edges, shading, static_cast<int>(minY), static_cast<int>(maxY), static_cast<int>(maxX));
    else
        FillLarge(edges, shading, static_cast<int>(minY), static_cast<int>(maxY), static_cast<int>(maxX));
}

// Every pixel of the box tested against the three edges, the run of
// inside pixels of a row left at its end.
// Inlined into its one caller: narrow triangles are most of a field.
[[gnu::always_inline]] inline void TTriangleRaster::FillSmall(const TEdges& edges, const TShading& shading, int minY,
                                                              int maxY, int maxX)
{
    const int originX = shading.OriginX;
    const int64_t dy0 = minY - shading.OriginY;
    int64_t row0 = edges.Start[0] + edges.StepY[0] * dy0;
    int64_t row1 = edges.Start[1] + edges.StepY[1] * dy0;
    int64_t row2 = edges.Start[2] + edges.StepY[2] * dy0;
    const int64_t stepX0 = edges.StepX[0], stepX1 = edges.StepX[1], stepX2 = edges.StepX[2];
    const bool flat = shading.Flat;
    const QRgb flatColor = shading.FlatColor;
    const TPlane& red = shading.Red;
    const TPlane& green = shading.Green;
    const TPlane& blue = shading.Blue;
    for (int y = minY; y <= maxY; ++y) {
        auto* line = reinterpret_cast<QRgb*>(FBits + y * FBytesPerLine);
        int64_t w0 = row0, w1 = row1, w2 = row2;
        const float dy = static_cast<float>(y - shading.OriginY);
        float r = red.Start + red.StepY * dy, g = green.Start + green.StepY * dy, bl = blue.Start + blue.StepY * dy;
        bool entered = false;
        for (int x = originX; x <= maxX; ++x) {
            if ((w0 | w1 | w2) >= 0) {
                line[x] = flat ? flatColor : 0xFF000000u | (Channel(r) << 16) | (Channel(g) << 8) | Channel(bl);
                entered = true;
            } else if (entered) {
                break; // a triangle's row is one run of pixels
            }
            w0 += stepX0;
            w1 += stepX1;
            w2 += stepX2;
            r += red.StepX;
            g += green.StepX;
            bl += blue.StepX;
        }
        row0 += edges.StepY[0];
        row1 += edges.StepY[1];
        row2 += edges.StepY[2];
    }
}

// A large triangle: each row's run of inside pixels found exactly from the
// 64-bit edge functions, then filled.
void TTriangleRaster::FillLarge(const TEdges& edges, const TShading& shading, int minY, int maxY, int maxX)
{
    const int originX = shading.OriginX;
    for (int y = minY; y <= maxY; ++y) {
        const int64_t dy = y - shading.OriginY;
        // Pixels originX + first .. originX + last.
        int64_t first = 0, last = maxX - originX;
        for (int k = 0; k < 3 && first <= last; ++k) {
            const int64_t w = edges.Start[k] + edges.StepY[k] * dy;
            const int64_t step = edges.StepX[k];
            if (step > 0) {
                if (w < 0)
                    first = std::max(first, (-w + step - 1) / step);
            } else if (step < 0) {
                if (w < 0)
                    last = -1;
                else
                    last = std::min(last, w / -step);
            } else if (w < 0) {
                last = -1;
            }
        }
        if (first <= last)
            FillSpan(reinterpret_cast<QRgb*>(FBits + y * FBytesPerLine), static_cast<int>(originX + first),
                     static_cast<int>(originX + last), shading, y);
    }
}

void TTriangleRaster::FillSpan(QRgb* line, int first, int last, const TShading& shading, int y)
{
    if (shading.Flat) {
        std::fill(line + first, line + last + 1, shading.FlatColor);
        return;
    }
    const float fy = static_cast<float>(y - shading.OriginY);
    const float red = shading.Red.Start + shading.Red.StepY * fy;
    const float green = shading.Green.Start + shading.Green.StepY * fy;
    const float blue = shading.Blue.Start + shading.Blue.StepY * fy;
    int x = first;
#if TALUVO_RASTER_SSE2
    const __m128 lanes = _mm_setr_ps(0, 1, 2, 3);
    for (; x + 3 <= last; x += 4) {
        const __m128 fx = _mm_add_ps(_mm_set1_ps(static_cast<float>(x - shading.OriginX)), lanes);
        const __m128i r = Channels4(_mm_add_ps(_mm_set1_ps(red), _mm_mul_ps(_mm_set1_ps(shading.Red.StepX), fx)));
        const __m128i g = Channels4(_mm_add_ps(_mm_set1_ps(green), _mm_mul_ps(_mm_set1_ps(shading.Green.StepX), fx)));
        const __m128i b = Channels4(_mm_add_ps(_mm_set1_ps(blue), _mm_mul_ps(_mm_set1_ps(shading.Blue.StepX), fx)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x),
                         _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 16), _mm_slli_epi32(g, 8)),
                                      _mm_or_si128(b, _mm_set1_epi32(static_cast<int>(0xFF000000u)))));
    }
#endif
    for (; x <= last; ++x) {
        const float fx = static_cast<float>(x - shading.OriginX);
        line[x] = 0xFF000000u | (Channel(red + shading.Red.StepX * fx) << 16) |
                  (Channel(green + shading.Green.StepX * fx) << 8) | Channel(blue + shading.Blue.StepX * fx);
    }
}
