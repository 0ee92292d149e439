#include "Family/PainterBase/Unit_LineRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

TLineRaster::TLineRaster(QImage& image)
    : FBits(image.bits()), FBytesPerLine(image.bytesPerLine()), FWidth(image.width()), FHeight(image.height())
{
}

void TLineRaster::Blend(int x, int y, QRgb color, float coverage)
{
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight || coverage <= 0)
        return;
    QRgb& pixel = reinterpret_cast<QRgb*>(FBits + y * FBytesPerLine)[x];
    // Red and blue, then green, mixed in one multiply each.
    const uint32_t a = coverage >= 1 ? 256u : static_cast<uint32_t>(coverage * 256);
    const uint32_t na = 256 - a;
    const uint32_t rb = (((pixel & 0xFF00FFu) * na + (color & 0xFF00FFu) * a) >> 8) & 0xFF00FFu;
    const uint32_t g = (((pixel & 0x00FF00u) * na + (color & 0x00FF00u) * a) >> 8) & 0x00FF00u;
    pixel = 0xFF000000u | rb | g;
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
    auto plot = [&](int major, int minor, float coverage) {
        if (steep)
            Blend(minor, major, color, coverage);
        else
            Blend(major, minor, color, coverage);
    };
    const int first = static_cast<int>(std::lround(x0));
    const int last = static_cast<int>(std::lround(x1));
    // A segment shorter than a pixel still marks the pixel it covers.
    const float lengthFactor = dx < 1 ? static_cast<float>(std::max(dx, 0.35)) : 1.0f;
    double y = y0 + gradient * (first - x0);
    for (int x = first; x <= last; ++x, y += gradient) {
        const double floorY = std::floor(y);
        const float frac = static_cast<float>(y - floorY);
        plot(x, static_cast<int>(floorY), (1 - frac) * lengthFactor);
        plot(x, static_cast<int>(floorY) + 1, frac * lengthFactor);
    }
}

void TLineRaster::BlendSpan(int y, double x1, double x2, QRgb color, float opacity)
{
    if (y < 0 || y >= FHeight || !std::isfinite(x1) || !std::isfinite(x2))
        return;
    if (x1 > x2)
        std::swap(x1, x2);
    const int first = std::max(0, static_cast<int>(std::ceil(x1 - 0.5)));
    const int last = std::min(FWidth - 1, static_cast<int>(std::floor(x2 - 0.5)));
    if (opacity <= 0 || first > last)
        return;
    const uint32_t a = opacity >= 1 ? 256u : static_cast<uint32_t>(opacity * 256);
    const uint32_t na = 256 - a;
    const uint32_t srcRB = (color & 0xFF00FFu) * a;
    const uint32_t srcG = (color & 0x00FF00u) * a;
    QRgb* pixel = reinterpret_cast<QRgb*>(FBits + y * FBytesPerLine) + first;
    for (int x = first; x <= last; ++x, ++pixel) {
        const uint32_t rb = (((*pixel & 0xFF00FFu) * na + srcRB) >> 8) & 0xFF00FFu;
        const uint32_t g = (((*pixel & 0x00FF00u) * na + srcG) >> 8) & 0x00FF00u;
        *pixel = 0xFF000000u | rb | g;
    }
}
