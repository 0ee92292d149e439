#include "Family/PainterBase/Unit_HatchTable.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

constexpr int TileSize = 24;
constexpr int HatchCount = 13;
const QColor Ink(60, 45, 30);

using TTileDrawer = void (*)(QPainter&);

void Dot(QPainter& p, double x, double y, double r = 1.3) { p.drawEllipse(QPointF(x, y), r, r); }

void DrawUnknown(QPainter& p)
{
    // Sparse single diagonal: "soil" without a known type.
    p.drawLine(QPointF(0, TileSize), QPointF(TileSize, 0));
}
void DrawGravel(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(6, 6), 3.5, 3.5);
    p.drawEllipse(QPointF(18, 18), 3.5, 3.5);
}
void DrawGravellySand(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(6, 6), 3.5, 3.5);
    p.setBrush(Ink);
    Dot(p, 18, 6);
    Dot(p, 6, 18);
    Dot(p, 18, 18);
}
void DrawSand(QPainter& p)
{
    p.setBrush(Ink);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            Dot(p, 6 + 12 * i + (j % 2) * 6, 6 + 12 * j);
}
void DrawSandyLoam(QPainter& p)
{
    p.setBrush(Ink);
    Dot(p, 6, 6);
    Dot(p, 18, 18);
    p.drawLine(QPointF(14, 10), QPointF(22, 2));
    p.drawLine(QPointF(2, 22), QPointF(10, 14));
}
void DrawLoam(QPainter& p)
{
    p.drawLine(QPointF(2, 10), QPointF(10, 2));
    p.drawLine(QPointF(14, 22), QPointF(22, 14));
    p.drawLine(QPointF(14, 10), QPointF(22, 2));
    p.drawLine(QPointF(2, 22), QPointF(10, 14));
}
void DrawClay(QPainter& p)
{
    p.drawLine(QPointF(0, 4), QPointF(TileSize, 4));
    p.drawLine(QPointF(0, 10), QPointF(TileSize, 10));
    p.drawLine(QPointF(0, 16), QPointF(TileSize, 16));
    p.drawLine(QPointF(0, 22), QPointF(TileSize, 22));
}
void DrawFill(QPainter& p)
{
    p.drawLine(QPointF(0, TileSize), QPointF(TileSize, 0));
    p.drawLine(QPointF(0, 0), QPointF(TileSize, TileSize));
    p.drawLine(QPointF(-12, 12), QPointF(12, -12));
    p.drawLine(QPointF(12, 36), QPointF(36, 12));
}
void DrawRock(QPainter& p)
{
    // Masonry: rows of blocks offset by half a block.
    p.drawLine(QPointF(0, 0.5), QPointF(TileSize, 0.5));
    p.drawLine(QPointF(0, 12.5), QPointF(TileSize, 12.5));
    p.drawLine(QPointF(6.5, 0), QPointF(6.5, 12));
    p.drawLine(QPointF(18.5, 12), QPointF(18.5, TileSize));
}
void DrawPeat(QPainter& p)
{
    p.drawLine(QPointF(0, 8), QPointF(TileSize, 8));
    p.drawLine(QPointF(0, 20), QPointF(TileSize, 20));
    p.drawLine(QPointF(6, 8), QPointF(6, 3));
    p.drawLine(QPointF(18, 20), QPointF(18, 15));
}
void DrawSilt(QPainter& p)
{
    p.drawLine(QPointF(2, 6), QPointF(10, 6));
    p.drawLine(QPointF(14, 6), QPointF(22, 6));
    p.drawLine(QPointF(8, 18), QPointF(16, 18));
}
void DrawSapropel(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    for (int row = 0; row < 2; ++row) {
        const double y = 6 + 12 * row;
        QPainterPath wave(QPointF(0, y));
        wave.cubicTo(QPointF(4, y - 4), QPointF(8, y - 4), QPointF(12, y));
        wave.cubicTo(QPointF(16, y + 4), QPointF(20, y + 4), QPointF(24, y));
        p.drawPath(wave);
    }
}

struct THatchStyle
{
    QColor Tint;
    TTileDrawer Draw;
};

// Table order: the soil-types library's hatch list.
const std::array<THatchStyle, HatchCount>& Styles()
{
    static const std::array<THatchStyle, HatchCount> styles{{
        {Qt::white, nullptr},                      // 0 no hatch
        {QColor(232, 232, 226), DrawUnknown},      // 1 soil of unknown type
        {QColor(236, 220, 190), DrawGravel},       // 2 gravel
        {QColor(242, 228, 188), DrawGravellySand}, // 3 gravelly sand
        {QColor(252, 240, 180), DrawSand},         // 4 sand
        {QColor(240, 226, 196), DrawSandyLoam},    // 5 sandy loam
        {QColor(226, 208, 178), DrawLoam},         // 6 loam
        {QColor(214, 190, 160), DrawClay},         // 7 clay
        {QColor(220, 220, 220), DrawFill},         // 8 fill
        {QColor(210, 214, 222), DrawRock},         // 9 rock
        {QColor(196, 176, 150), DrawPeat},         // 10 peat
        {QColor(206, 214, 206), DrawSilt},         // 11 silt
        {QColor(190, 200, 184), DrawSapropel},     // 12 sapropel
    }};
    return styles;
}

QImage MakeTile(const THatchStyle& style)
{
    QImage tile(TileSize, TileSize, QImage::Format_RGB32);
    tile.fill(style.Tint);
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(Ink);
    style.Draw(p);
    return tile;
}

const std::array<QImage, HatchCount>& Tiles()
{
    static const std::array<QImage, HatchCount> tiles = [] {
        std::array<QImage, HatchCount> made;
        for (int i = 1; i < HatchCount; ++i)
            made[static_cast<size_t>(i)] = MakeTile(Styles()[static_cast<size_t>(i)]);
        return made;
    }();
    return tiles;
}

} // namespace

int32_t HatchTableSize() { return HatchCount; }

int32_t HatchTableIndex(int32_t index) { return ((index % HatchCount) + HatchCount) % HatchCount; }

QBrush HatchBrush(int32_t index)
{
    const int32_t i = HatchTableIndex(index);
    if (i == 0)
        return Qt::NoBrush;
    return QBrush(Tiles()[static_cast<size_t>(i)]);
}
