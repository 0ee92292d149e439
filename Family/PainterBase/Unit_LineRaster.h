// One-pixel antialiased lines (Wu's algorithm), wider antialiased lines,
// translucent pixel-row spans and boxes drawn straight into a 32-bit
// picture: the tens of thousands of short isoline segments of a field, and
// the outlines and fills of the depth diagrams, cost a fraction of what
// QPainter's stroker and filler need for them (and stay on the painting
// thread). Segments must lie within a few thousand pixels of
// the picture (clip them first); pixels outside the picture are skipped.
// Like the triangle raster, a line raster may be limited to a band of rows
// (SetRows), and bands drawn on several threads make the same picture.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

class TLineRaster
{
public:
    // Draws into image (Format_RGB32 or ARGB32).
    explicit TLineRaster(QImage& image);

    // Draws only rows first .. end - 1 from now on (all rows at first).
    void SetRows(int first, int end);

    void Draw(QPointF a, QPointF b, QRgb color);
    // An antialiased line of the given width (pixels) with flat ends; the
    // pixels of b's row (or column) are left to the next segment unless
    // withEnd, so a polyline's joints are not blended twice.
    void DrawWide(QPointF a, QPointF b, QRgb color, double width, bool withEnd);
    // Blends the pixels of row y whose centres lie between x1 and x2 (either
    // order) with color at opacity 0..1.
    void BlendSpan(int y, double x1, double x2, QRgb color, float opacity);
    // Blends the rectangle (pixel coordinates, fractions allowed) with color
    // at opacity 0..1, each pixel by the share of it the rectangle covers.
    void BlendBox(QRectF box, QRgb color, float opacity);

private:
    // count pixels from pixel on mixed with color at opacity a / 256.
    static void BlendRun(QRgb* pixel, int count, QRgb color, uint32_t a);
    template <bool Steep, bool Checked>
    void Walk(int first, int last, int64_t y, int64_t gradient, QRgb color, uint32_t lengthFactor);

    uchar* FBits;
    qsizetype FBytesPerLine;
    int FWidth;
    int FHeight;
    int FRowBegin;
    int FRowEnd;
};
