// Triangles with a colour per vertex, interpolated across each triangle,
// rasterised straight into a 32-bit picture (QPainter has no per-vertex
// colours). Vertices are snapped to 1/16 pixel and the edge functions are
// exact integers, and a pixel centre on a shared edge belongs to exactly one
// triangle (top-left rule): a mesh of adjoining triangles leaves neither
// seams nor doubly drawn pixels. A triangle whose corners share one colour is
// filled with exactly that colour.
#pragma once

#include <QImage>
#include <QPointF>

#include <cstdint>

class TTriangleRaster
{
public:
    // Draws into image (Format_RGB32 or ARGB32), inside its rectangle only.
    explicit TTriangleRaster(QImage& image);

    // Corners in pixels (fractions allowed); colours as QRgb.
    void Draw(const QPointF& p0, const QPointF& p1, const QPointF& p2, QRgb c0, QRgb c1, QRgb c2);

private:
    struct TVertex
    {
        int64_t X;
        int64_t Y;
        QRgb Color;
    };
    void DrawSnapped(TVertex a, TVertex b, TVertex c);
    void DrawClipped(const QPointF* points, const QRgb* colors);

    uchar* FBits;
    qsizetype FBytesPerLine;
    int FWidth;
    int FHeight;
};
