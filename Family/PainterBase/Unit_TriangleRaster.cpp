#include "Family/PainterBase/Unit_TriangleRaster.h"

#include "Family/PainterBase/Unit_Clipping.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int SubBits = 4;
constexpr int64_t Sub = 1 << SubBits;
// Beyond this many pixels from the picture a triangle is cut first, so the
// integer edge functions cannot overflow.
constexpr double GuardPixels = 4096;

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

} // namespace

TTriangleRaster::TTriangleRaster(QImage& image)
    : FBits(image.bits()), FBytesPerLine(image.bytesPerLine()), FWidth(image.width()), FHeight(image.height())
{
}

void TTriangleRaster::Draw(const QPointF& p0, const QPointF& p1, const QPointF& p2, QRgb c0, QRgb c1, QRgb c2)
{
    const double minX = std::min({p0.x(), p1.x(), p2.x()}), maxX = std::max({p0.x(), p1.x(), p2.x()});
    const double minY = std::min({p0.y(), p1.y(), p2.y()}), maxY = std::max({p0.y(), p1.y(), p2.y()});
    // NaN fails every comparison: such a triangle is dropped here.
    if (!(maxX >= 0 && maxY >= 0 && minX <= FWidth && minY <= FHeight))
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
    const int64_t minX = std::max<int64_t>(0, std::min({a.X, b.X, c.X}) >> SubBits);
    const int64_t maxX = std::min<int64_t>(FWidth - 1, std::max({a.X, b.X, c.X}) >> SubBits);
    const int64_t minY = std::max<int64_t>(0, std::min({a.Y, b.Y, c.Y}) >> SubBits);
    const int64_t maxY = std::min<int64_t>(FHeight - 1, std::max({a.Y, b.Y, c.Y}) >> SubBits);
    if (minX > maxX || minY > maxY)
        return;
    // Edge functions at the centre of pixel (minX, minY); w0 weighs a (the
    // edge opposite a), w1 b, w2 c.
    const int64_t px = (minX << SubBits) + Sub / 2;
    const int64_t py = (minY << SubBits) + Sub / 2;
    const int64_t bias0 = Bias(b.X, b.Y, c.X, c.Y);
    const int64_t bias1 = Bias(c.X, c.Y, a.X, a.Y);
    const int64_t bias2 = Bias(a.X, a.Y, b.X, b.Y);
    int64_t row0 = Edge(b.X, b.Y, c.X, c.Y, px, py) + bias0;
    int64_t row1 = Edge(c.X, c.Y, a.X, a.Y, px, py) + bias1;
    int64_t row2 = Edge(a.X, a.Y, b.X, b.Y, px, py) + bias2;
    // Steps of the edge functions per pixel along x and y.
    const int64_t stepX0 = -(c.Y - b.Y) * Sub, stepY0 = (c.X - b.X) * Sub;
    const int64_t stepX1 = -(a.Y - c.Y) * Sub, stepY1 = (a.X - c.X) * Sub;
    const int64_t stepX2 = -(b.Y - a.Y) * Sub, stepY2 = (b.X - a.X) * Sub;
    const bool flat = a.Color == b.Color && b.Color == c.Color;
    const QRgb flatColor = a.Color | 0xFF000000u;
    // Each channel is a plane over the pixel grid: its value at the first
    // pixel centre and its steps along x and y, from the barycentric weights
    // (w / area) of the three corners.
    const double inv = 1.0 / static_cast<double>(area);
    struct TPlane
    {
        float Start, StepX, StepY;
    };
    auto plane = [&](int (*get)(QRgb)) {
        const double va = get(a.Color), vb = get(b.Color), vc = get(c.Color);
        const double l0 = static_cast<double>(row0 - bias0) * inv, l1 = static_cast<double>(row1 - bias1) * inv;
        const double start = l0 * va + l1 * vb + (1 - l0 - l1) * vc;
        const double stepX = (stepX0 * va + stepX1 * vb + stepX2 * vc) * inv;
        const double stepY = (stepY0 * va + stepY1 * vb + stepY2 * vc) * inv;
        return TPlane{static_cast<float>(start + 0.5), static_cast<float>(stepX), static_cast<float>(stepY)};
    };
    const TPlane red = flat ? TPlane{} : plane(qRed);
    const TPlane green = flat ? TPlane{} : plane(qGreen);
    const TPlane blue = flat ? TPlane{} : plane(qBlue);
    auto channel = [](float v) { return v <= 0 ? 0u : v >= 255 ? 255u : static_cast<uint32_t>(v); };
    for (int64_t y = minY; y <= maxY; ++y) {
        auto* line = reinterpret_cast<QRgb*>(FBits + y * FBytesPerLine);
        int64_t w0 = row0, w1 = row1, w2 = row2;
        const float dy = static_cast<float>(y - minY);
        float r = red.Start + red.StepY * dy, g = green.Start + green.StepY * dy, bl = blue.Start + blue.StepY * dy;
        bool entered = false;
        for (int64_t x = minX; x <= maxX; ++x) {
            if ((w0 | w1 | w2) >= 0) {
                line[x] = flat ? flatColor : 0xFF000000u | (channel(r) << 16) | (channel(g) << 8) | channel(bl);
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
        row0 += stepY0;
        row1 += stepY1;
        row2 += stepY2;
    }
}
