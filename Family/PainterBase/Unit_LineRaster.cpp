#include "Family/PainterBase/Unit_LineRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The minor coordinate in 32.32 fixed point: exact steps, no drift along a
// line thousands of pixels long.
constexpr double FixedOne = 4294967296.0;

// Round half away from zero, as std::lround, without the library call.
int RoundHalfAway(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }

// The pixel mixed with color at opacity a / 256 (a = 0 .. 256): red and
// blue, then green, in one multiply each.
void Mix(QRgb& pixel, QRgb color, uint32_t a)
{
    const uint32_t na = 256 - a;
    const uint32_t rb = (((pixel & 0xFF00FFu) * na + (color & 0xFF00FFu) * a) >> 8) & 0xFF00FFu;
    const uint32_t g = (((pixel & 0x00FF00u) * na + (color & 0x00FF00u) * a) >> 8) & 0x00FF00u;
    pixel = 0xFF000000u | rb | g;
}

} // namespace

TLineRaster::TLineRaster(QImage& image)
    : FBits(image.bits()), FBytesPerLine(image.bytesPerLine()), FWidth(image.width()), FHeight(image.height()),
      FRowBegin(0), FRowEnd(image.height())
{
}

void TLineRaster::SetRows(int first, int end)
{
    FRowBegin = std::clamp(first, 0, FHeight);
    FRowEnd = std::clamp(end, FRowBegin, FHeight);
}

// Pixels major = first .. last along the line, the minor coordinate y (32.32)
// stepping by gradient: two pixels across the line share its coverage.
template <bool Steep, bool Checked>
void TLineRaster::Walk(int first, int last, int64_t y, int64_t gradient, QRgb color, uint32_t lengthFactor)
{
    auto plot = [&](int major, int minor, uint32_t a) {
        const int x = Steep ? minor : major;
        const int row = Steep ? major : minor;
        if (Checked && (x < 0 || x >= FWidth || row < FRowBegin || row >= FRowEnd))
            return;
        Mix(reinterpret_cast<QRgb*>(FBits + row * FBytesPerLine)[x], color, a);
    };
    for (int major = first; major <= last; ++major, y += gradient) {
        const int minor = static_cast<int>(y >> 32);
        const uint32_t frac = static_cast<uint32_t>(y >> 24) & 0xFFu;
        plot(major, minor, ((256 - frac) * lengthFactor) >> 8);
        plot(major, minor + 1, (frac * lengthFactor) >> 8);
    }
}

void TLineRaster::Draw(QPointF a, QPointF b, QRgb color)
{
    // Pixel centres are at half-integer coordinates.
    double x0 = a.x() - 0.5, y0 = a.y() - 0.5, x1 = b.x() - 0.5, y1 = b.y() - 0.5;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const double dx = x1 - x0;
    const double gradient = dx == 0 ? 0 : (y1 - y0) / dx;
    int first = RoundHalfAway(x0);
    int last = RoundHalfAway(x1);
    // A segment shorter than a pixel still marks the pixel it covers.
    const uint32_t lengthFactor = dx < 1 ? static_cast<uint32_t>(std::max(dx, 0.35) * 256) : 256u;
    const int64_t step = static_cast<int64_t>(gradient * FixedOne);
    int64_t y = static_cast<int64_t>((y0 + gradient * (first - x0)) * FixedOne);
    // The part of the line within the picture's columns or the band's rows
    // (steep lines step along rows), and whether every pixel it touches
    // across the line is inside too.
    const int majorBegin = steep ? FRowBegin : 0, majorEnd = steep ? FRowEnd : FWidth;
    if (first < majorBegin) {
        y += step * (majorBegin - first);
        first = majorBegin;
    }
    last = std::min(last, majorEnd - 1);
    if (first > last)
        return;
    const int64_t yLast = y + step * (last - first);
    const int minorLow = static_cast<int>(std::min(y, yLast) >> 32);
    const int minorHigh = static_cast<int>(std::max(y, yLast) >> 32) + 1;
    const bool inside = steep ? minorLow >= 0 && minorHigh < FWidth : minorLow >= FRowBegin && minorHigh < FRowEnd;
    if (steep) {
        if (inside)
            Walk<true, false>(first, last, y, step, color, lengthFactor);
        else
            Walk<true, true>(first, last, y, step, color, lengthFactor);
    } else {
        if (inside)
            Walk<false, false>(first, last, y, step, color, lengthFactor);
        else
            Walk<false, true>(first, last, y, step, color, lengthFactor);
    }
}

void TLineRaster::DrawWide(QPointF a, QPointF b, QRgb color, double width, bool withEnd)
{
    double x0 = a.x() - 0.5, y0 = a.y() - 0.5, x1 = b.x() - 0.5, y1 = b.y() - 0.5;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || !(width > 0))
        return;
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    const bool reversed = x0 > x1;
    if (reversed) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const double dx = x1 - x0;
    const double gradient = dx == 0 ? 0 : (y1 - y0) / dx;
    // Across the line, the band of the pen's width measured along the minor
    // axis; each pixel covered by its share of that band.
    const double half = width / 2 * std::sqrt(1 + gradient * gradient);
    int first = RoundHalfAway(x0);
    int last = RoundHalfAway(x1);
    // Without its end, the next segment of a polyline draws that row or
    // column, and no pixel is blended twice at a joint.
    if (!withEnd) {
        if (reversed)
            ++first;
        else
            --last;
    }
    const int majorBegin = steep ? FRowBegin : 0, majorEnd = steep ? FRowEnd : FWidth;
    first = std::max(first, majorBegin);
    last = std::min(last, majorEnd - 1);
    const int minorEnd = steep ? FWidth : FRowEnd, minorBegin = steep ? 0 : FRowBegin;
    for (int major = first; major <= last; ++major) {
        const double centre = y0 + gradient * (major - x0);
        const double lo = centre - half, hi = centre + half;
        const int from = std::max(minorBegin, static_cast<int>(std::floor(lo + 0.5)));
        const int to = std::min(minorEnd - 1, static_cast<int>(std::floor(hi + 0.5)));
        for (int minor = from; minor <= to; ++minor) {
            const double share = std::min(hi, minor + 0.5) - std::max(lo, minor - 0.5);
            if (share <= 0)
                continue;
            const uint32_t alpha = share >= 1 ? 256u : static_cast<uint32_t>(share * 256);
            const int x = steep ? minor : major, row = steep ? major : minor;
            BlendRun(reinterpret_cast<QRgb*>(FBits + row * FBytesPerLine) + x, 1, color, alpha);
        }
    }
}

void TLineRaster::BlendSpan(int y, double x1, double x2, QRgb color, float opacity)
{
    if (y < FRowBegin || y >= FRowEnd || !std::isfinite(x1) || !std::isfinite(x2))
        return;
    if (x1 > x2)
        std::swap(x1, x2);
    const int first = std::max(0, static_cast<int>(std::ceil(x1 - 0.5)));
    const int last = std::min(FWidth - 1, static_cast<int>(std::floor(x2 - 0.5)));
    if (opacity <= 0 || first > last)
        return;
    BlendRun(reinterpret_cast<QRgb*>(FBits + y * FBytesPerLine) + first, last - first + 1, color,
             opacity >= 1 ? 256u : static_cast<uint32_t>(opacity * 256));
}

void TLineRaster::BlendBox(QRectF box, QRgb color, float opacity)
{
    box = box.normalized();
    if (!std::isfinite(box.left()) || !std::isfinite(box.right()) || !std::isfinite(box.top()) ||
        !std::isfinite(box.bottom()) || opacity <= 0)
        return;
    const double left = std::max(box.left(), 0.0), right = std::min(box.right(), static_cast<double>(FWidth));
    const double top = std::max(box.top(), static_cast<double>(FRowBegin));
    const double bottom = std::min(box.bottom(), static_cast<double>(FRowEnd));
    if (left >= right || top >= bottom)
        return;
    const float alpha = std::min(opacity, 1.0f) * 256;
    // Each pixel is covered by the share of its area inside the box.
    const int firstColumn = static_cast<int>(left), lastColumn = std::min(FWidth - 1, static_cast<int>(right));
    const int firstRow = static_cast<int>(top), lastRow = std::min(FRowEnd - 1, static_cast<int>(bottom));
    auto share = [](int cell, double from, double to) {
        return static_cast<float>(std::min(to, cell + 1.0) - std::max(from, static_cast<double>(cell)));
    };
    for (int row = firstRow; row <= lastRow; ++row) {
        const float rowShare = share(row, top, bottom);
        if (rowShare <= 0)
            continue;
        QRgb* line = reinterpret_cast<QRgb*>(FBits + row * FBytesPerLine);
        const int innerFirst = firstColumn + 1, innerLast = lastColumn - 1;
        auto blendOne = [&](int column) {
            const float columnShare = share(column, left, right);
            if (columnShare > 0)
                BlendRun(line + column, 1, color, static_cast<uint32_t>(alpha * rowShare * columnShare));
        };
        blendOne(firstColumn);
        if (innerFirst <= innerLast)
            BlendRun(line + innerFirst, innerLast - innerFirst + 1, color, static_cast<uint32_t>(alpha * rowShare));
        if (lastColumn > firstColumn)
            blendOne(lastColumn);
    }
}

void TLineRaster::BlendRun(QRgb* pixel, int count, QRgb color, uint32_t a)
{
    const uint32_t na = 256 - a;
    const uint32_t srcRB = (color & 0xFF00FFu) * a;
    const uint32_t srcG = (color & 0x00FF00u) * a;
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each channel c * na + source * a in 16 bits
    // (it cannot exceed 255 * 256): the same values as one at a time.
    const __m128i zero = _mm_setzero_si128();
    const __m128i weight = _mm_set1_epi16(static_cast<short>(na));
    const __m128i source = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color & 0xFFFFFFu)), zero),
                                           _mm_set1_epi16(static_cast<short>(a)));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= count; x += 4, pixel += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
        const __m128i low =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(four, zero), weight), source), 8);
        const __m128i high =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(four, zero), weight), source), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
#endif
    for (; x < count; ++x, ++pixel) {
        const uint32_t rb = (((*pixel & 0xFF00FFu) * na + srcRB) >> 8) & 0xFF00FFu;
        const uint32_t g = (((*pixel & 0x00FF00u) * na + srcG) >> 8) & 0x00FF00u;
        *pixel = 0xFF000000u | rb | g;
    }
}
