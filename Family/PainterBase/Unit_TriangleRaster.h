// Triangles with a colour per vertex, interpolated across each triangle,
// rasterised straight into a 32-bit picture (QPainter has no per-vertex
// colours). Vertices are snapped to 1/16 pixel and the edge functions are
// exact integers, and a pixel centre on a shared edge belongs to exactly one
// triangle (top-left rule): a mesh of adjoining triangles leaves neither
// seams nor doubly drawn pixels. A triangle whose corners share one colour is
// filled with exactly that colour.
//
// A pixel's colour depends on the triangle and the pixel alone, so rasters
// limited to disjoint bands of rows (SetRows) may draw the same triangles on
// several threads at once and together make the very picture one raster
// makes.
#pragma once

#include <QImage>
#include <QPointF>

#include <cstdint>

class TTriangleRaster
{
public:
    // Draws into image (Format_RGB32 or ARGB32), inside its rectangle only.
    explicit TTriangleRaster(QImage& image);

    // Draws only rows first .. end - 1 from now on (all rows at first).
    void SetRows(int first, int end);

    // Corners in pixels (fractions allowed); colours as QRgb.
    void Draw(const QPointF& p0, const QPointF& p1, const QPointF& p2, QRgb c0, QRgb c1, QRgb c2);

private:
    struct TVertex
    {
        int64_t X;
        int64_t Y;
        QRgb Color;
    };
    // A colour channel as a plane over the pixel grid: its value at the
    // triangle's first pixel centre (plus one half, for truncation) and its
    // steps per pixel along x and y.
    struct TPlane
    {
        float Start, StepX, StepY;
    };
    struct TShading
    {
        bool Flat;
        QRgb FlatColor;
        TPlane Red, Green, Blue;
        int OriginX, OriginY;
    };
    struct TEdges
    {
        int64_t Start[3]; // at the origin's pixel centre, top-left bias included
        int64_t StepX[3];
        int64_t StepY[3];
    };
    void DrawSnapped(TVertex a, TVertex b, TVertex c);
    void DrawClipped(const QPointF* points, const QRgb* colors);
    void FillSmall(const TEdges& edges, const TShading& shading, int minY, int maxY, int maxX);
    void FillLarge(const TEdges& edges, const TShading& shading, int minY, int maxY, int maxX);
    static void FillSpan(QRgb* line, int first, int last, const TShading& shading, int y);

    uchar* FBits;
    qsizetype FBytesPerLine;
    int FWidth;
    int FHeight;
    int FRowBegin;
    int FRowEnd;
};
