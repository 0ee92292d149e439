// One-pixel antialiased lines (Wu's algorithm) and translucent pixel-row
// spans drawn straight into a 32-bit picture: the tens of thousands of short
// isoline segments of a field, and the fills of the depth diagrams, cost a
// fraction of what QPainter's stroker and filler need for them (and stay on
// the painting thread). Segments must lie within a few thousand pixels of
// the picture (clip them first); pixels outside the picture are skipped.
#pragma once

#include <QImage>
#include <QPointF>

class TLineRaster
{
public:
    // Draws into image (Format_RGB32 or ARGB32).
    explicit TLineRaster(QImage& image);

    void Draw(QPointF a, QPointF b, QRgb color);
    // Blends the pixels of row y whose centres lie between x1 and x2 (either
    // order) with color at opacity 0..1.
    void BlendSpan(int y, double x1, double x2, QRgb color, float opacity);

private:
    void Blend(int x, int y, QRgb color, float coverage);

    uchar* FBits;
    qsizetype FBytesPerLine;
    int FWidth;
    int FHeight;
};
