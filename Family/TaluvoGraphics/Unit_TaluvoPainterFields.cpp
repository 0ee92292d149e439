// The model painter's soils, sections, result fields, legends and debug
// shapes.
#include "Family/TaluvoGraphics/Unit_TaluvoPainter.h"

#include "Family/PainterBase/Unit_HatchTable.h"
#include "Family/PainterBase/Unit_RowBands.h"
#include "Family/PainterBase/Unit_TriangleRaster.h"
#include "Family/TaluvoGraphics/Unit_TaluvoPainterStyle.h"

#include "Common/Geometry/Geometry.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace TaluvoStyle;

namespace {

// The ground level at x along a polyline of (x, level) points; NaN when x
// lies beyond it.
double GroundAt(const std::vector<QPointF>& ground, double x)
{
    for (size_t i = 0; i + 1 < ground.size(); ++i) {
        const QPointF& a = ground[i];
        const QPointF& b = ground[i + 1];
        if ((x >= a.x() && x <= b.x()) || (x >= b.x() && x <= a.x())) {
            if (a.x() == b.x())
                return std::max(a.y(), b.y());
            return a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
        }
    }
    return std::nan("");
}

// A legend bound with the table's decimals: negative counts round to tens,
// hundreds...
QString BoundText(const TColorTableRec& table, double value)
{
    int32_t digits = table.DigitCountFunc ? table.DigitCountFunc(value, table.DigitCountParam) : 2;
    digits += table.AddDigitCount;
    if (digits < 0) {
        const double unit = std::pow(10.0, -digits);
        return PainterNumber(std::round(value / unit) * unit, 0);
    }
    return PainterNumber(value, digits);
}

} // namespace

// ---- Soils and sections -----------------------------------------------------

void TTaluvoPainter::DrawSoilArea(const QString& ige, const QString& name, int32_t hatchIndex, IKVPointList* contour)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    const bool empty = ige.isEmpty() && name.isEmpty() && hatchIndex == 0;
    const QPolygonF area = ScreenPolygon(contour);
    if (!empty) {
        // The hatch is filled without antialiasing (a textured antialiased
        // fill costs several times more); the outline drawn over it is
        // antialiased.
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(Qt::NoPen);
        p->setBrush(HatchBrush(hatchIndex));
        DrawPolygonShape(*p, area);
        p->setRenderHint(QPainter::Antialiasing, true);
    }
    p->setPen(QPen(SoilOutline, 1));
    p->setBrush(Qt::NoBrush);
    DrawPolylineShape(*p, area, true);
}

void TTaluvoPainter::DrawSoilCaption(const QString& ige, const QString& name, IKVPointList* contour)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    const QRectF area = ScreenPolygon(contour).boundingRect();
    QStringList lines;
    if (!ige.isEmpty())
        lines << QStringLiteral("ИГЭ %1").arg(ige);
    if (!name.isEmpty())
        lines << name;
    if (lines.isEmpty() || !area.isValid())
        return;
    p->setFont(PainterFont(CaptionPixels));
    const QFontMetricsF metrics(p->font());
    // Lines that do not fit the area's width are left out; none when even
    // the first does not fit its height.
    const double lineHeight = metrics.height();
    QStringList shown;
    for (const QString& line : lines)
        if (metrics.horizontalAdvance(line) + 6 <= area.width() && (shown.size() + 1) * lineHeight <= area.height())
            shown << line;
    if (shown.isEmpty())
        return;
    const QSizeF size(area.width(), shown.size() * lineHeight);
    const QRectF box(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
    double widest = 0;
    for (const QString& line : shown)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(255, 255, 255, 215));
    p->drawRect(QRectF(box.center().x() - widest / 2 - 3, box.top(), widest + 6, box.height()));
    p->setPen(CaptionInk);
    p->drawText(box, Qt::AlignCenter, shown.join(u'\n'));
}

void TTaluvoPainter::DrawWaterLayer(IKVPolygon* polygon)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    const QPolygonF band = ScreenPolygon(polygon);
    if (band.size() < 3)
        return;
    p->setPen(Qt::NoPen);
    p->setBrush(WaterFill);
    DrawPolygonShape(*p, band);
    // The groundwater mark: the water table line and a triangle standing on
    // it, point down.
    const QRectF box = band.boundingRect();
    p->setPen(QPen(WaterInk, 1.5));
    DrawSegment(*p, box.topLeft(), box.topRight());
    // At three quarters of the band, clear of the soil captions in the middle.
    const double cx = std::clamp(box.left() + box.width() * 0.75, 10.0, PictureSize().width() - 10.0);
    if (IsNearPicture(QPointF(cx, box.top()), 20)) {
        p->setBrush(WaterInk);
        p->drawPolygon(
            QPolygonF({QPointF(cx, box.top()), QPointF(cx - 7, box.top() - 11), QPointF(cx + 7, box.top() - 11)}));
        p->drawLine(QPointF(cx - 10, box.top() - 14), QPointF(cx + 10, box.top() - 14));
    }
}

void TTaluvoPainter::DrawSectionPolyline(IKVPointList* groundLine, double x1, double x2, double level)
{
    QPainter* p = Canvas();
    if (!p || !std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(level))
        return;
    std::vector<QPointF> ground;
    if (groundLine)
        for (int32_t i = 0; i < groundLine->GetCount(); ++i)
            if (TRef<IKVPoint> pt = groundLine->GetItem(i))
                ground.emplace_back(pt->GetX(), pt->GetY());
    // The base at the level, and the pit walls up to the ground where the
    // ground line reaches.
    QPolygonF cut;
    const double top1 = GroundAt(ground, x1);
    const double top2 = GroundAt(ground, x2);
    if (std::isfinite(top1) && top1 > level)
        cut << ToScreen(x1, top1);
    cut << ToScreen(x1, level) << ToScreen(x2, level);
    if (std::isfinite(top2) && top2 > level)
        cut << ToScreen(x2, top2);
    QPen pen(SectionInk, SectionWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    DrawPolylineShape(*p, cut, false);
}

void TTaluvoPainter::DrawSectionMark(double x1, double top, double x2, double bottom)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    const QPointF a = ToScreen(x1, top);
    const QPointF b = ToScreen(x2, bottom);
    const QPolygonF zone({a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y())});
    p->setPen(QPen(SectionMarkInk, 1.5, Qt::DashLine));
    p->setBrush(QBrush(SectionMarkFill, Qt::VerPattern));
    DrawPolygonShape(*p, zone);
}

// ---- Result fields ----------------------------------------------------------

void TTaluvoPainter::DrawTriangles(const TLPoint* points, const uint32_t* colors, int32_t triangleCount)
{
    if (!Canvas() || !points || !colors || triangleCount <= 0)
        return;
    QImage& picture = PictureForRaster();
    const TViewMapping& mapping = Mapping();
    // A big field is drawn in bands of rows on several threads; each band
    // passes over the triangles lying outside it after their rows alone.
    auto drawBand = [&](int first, int end) {
        TTriangleRaster raster(picture);
        raster.SetRows(first, end);
        const double top = first - 1, bottom = end + 1;
        for (int32_t t = 0; t < triangleCount; ++t) {
            const TLPoint* p = points + 3 * t;
            const double y0 = mapping.PhysToScreenY(p[0].Y), y1 = mapping.PhysToScreenY(p[1].Y),
                         y2 = mapping.PhysToScreenY(p[2].Y);
            if ((y0 < top && y1 < top && y2 < top) || (y0 > bottom && y1 > bottom && y2 > bottom))
                continue;
            const uint32_t* c = colors + 3 * t;
            raster.Draw(QPointF(mapping.PhysToScreenX(p[0].X), y0), QPointF(mapping.PhysToScreenX(p[1].X), y1),
                        QPointF(mapping.PhysToScreenX(p[2].X), y2), PainterRgb(c[0]), PainterRgb(c[1]),
                        PainterRgb(c[2]));
        }
    };
    const int rows = picture.height();
    DrawRowBands(rows, RowBandCount(rows, int64_t{triangleCount} * 32), drawBand);
}

void TTaluvoPainter::DrawPileField2D(const TLPoint* points, const double* diameters, const double* quadSides,
                                     const uint32_t* colors, int32_t pileCount, bool showNumbers)
{
    QPainter* p = Canvas();
    if (!p || !points || !colors || pileCount <= 0)
        return;
    p->setFont(PainterFont(TextPixels - 2));
    for (int32_t i = 0; i < pileCount; ++i) {
        const QPointF c = ToScreen(points[i].X, points[i].Y);
        const double side = quadSides ? quadSides[i] : std::nan("");
        const bool square = std::isfinite(side) && side > 0;
        const double size = std::max(4.0, std::abs(PhysToScreenDX(square ? side : (diameters ? diameters[i] : 0))));
        if (!std::isfinite(size) || !IsNearPicture(c, size))
            continue;
        const QRectF box(c.x() - size / 2, c.y() - size / 2, size, size);
        p->setPen(QPen(PileOutline, 1));
        p->setBrush(PainterColor(colors[i]));
        if (square)
            p->drawRect(box);
        else
            p->drawEllipse(box);
        if (showNumbers) {
            p->setPen(CaptionInk);
            p->drawText(QPointF(box.right() + 1, box.top()), QString::number(i + 1));
        }
    }
}

void TTaluvoPainter::DrawColorTable(QPainter& p, const TColorTableRec& table, double left)
{
    const int32_t ranges = table.ValueCount - 1;
    p.setFont(PainterFont(TextPixels));
    const QFontMetricsF metrics(p.font());
    const double lineHeight = metrics.height();
    const double top = 6;
    const double boxesTop = top + 2.5 * lineHeight + 6;
    const double height = boxesTop + std::max(0, ranges) * LegendBoxHeight + lineHeight / 2 + 6;
    p.setPen(QPen(LegendBorder, 1));
    p.setBrush(LegendPlate);
    p.drawRect(QRectF(left, 2, LegendColumnWidth - 4, height));
    p.setPen(CaptionInk);
    const QRectF titleBox(left + 2, top, LegendColumnWidth - 8, lineHeight);
    p.drawText(titleBox, Qt::AlignHCenter | Qt::AlignVCenter, table.Title1);
    p.drawText(titleBox.translated(0, lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, table.Title2);
    for (int32_t r = 0; r < ranges; ++r) {
        const QRectF box(left + 6, boxesTop + r * LegendBoxHeight, LegendBoxWidth, LegendBoxHeight);
        p.setPen(QPen(LegendBorder, 1));
        p.setBrush(table.Colors ? PainterColor(table.Colors[r]) : QColor(Qt::white));
        p.drawRect(box);
    }
    p.setPen(CaptionInk);
    for (int32_t v = 0; v < table.ValueCount && table.Values; ++v) {
        const double y = boxesTop + v * LegendBoxHeight;
        p.drawLine(QPointF(left + 6 + LegendBoxWidth, y), QPointF(left + 10 + LegendBoxWidth, y));
        p.drawText(QPointF(left + 13 + LegendBoxWidth, y + metrics.ascent() / 2 - 1),
                   BoundText(table, table.Values[v]));
    }
}

void TTaluvoPainter::DrawColorTables(const TColorTableRec* tables, int32_t count)
{
    QPainter* p = Canvas();
    if (!p || !tables || count <= 0)
        return;
    // One column per table, the last one at the right edge.
    const double right = PictureSize().width() - 2;
    for (int32_t i = 0; i < count; ++i)
        DrawColorTable(*p, tables[i], right - (count - i) * LegendColumnWidth);
}

void TTaluvoPainter::DrawLegendLines(const QString* lines, int32_t count)
{
    QPainter* p = Canvas();
    if (!p || !lines || count <= 0)
        return;
    p->setFont(PainterFont(TextPixels));
    const QFontMetricsF metrics(p->font());
    double width = 0;
    for (int32_t i = 0; i < count; ++i)
        width = std::max(width, metrics.horizontalAdvance(lines[i]));
    const double lineHeight = metrics.height();
    p->setPen(QPen(LegendBorder, 1));
    p->setBrush(LegendPlate);
    p->drawRect(QRectF(4, 4, width + 12, count * lineHeight + 8));
    p->setPen(CaptionInk);
    for (int32_t i = 0; i < count; ++i)
        p->drawText(QPointF(10, 8 + i * lineHeight + metrics.ascent()), lines[i]);
}

// ---- Mesh and debug shapes --------------------------------------------------

void TTaluvoPainter::DrawFieldMeshTriangle(double x1, double y1, double x2, double y2, double x3, double y3)
{
    DrawTriangleOutline(x1, y1, x2, y2, x3, y3, QColor(60, 60, 60), 0.7);
}

void TTaluvoPainter::DrawDebugContour(IKVPointList* points)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    p->setPen(QPen(DebugInk, 1.5));
    p->setBrush(Qt::NoBrush);
    DrawPolylineShape(*p, ScreenPolygon(points), true);
}

void TTaluvoPainter::DrawDebugMarkedContour(IKVPointList* points)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    const QPolygonF contour = ScreenPolygon(points);
    p->setPen(QPen(DebugInk, 1.5));
    p->setBrush(Qt::NoBrush);
    DrawPolylineShape(*p, contour, true);
    p->setPen(QPen(DebugMarkInk, 1.5));
    for (const QPointF& v : contour)
        DrawMarker(*p, v, 4);
}

void TTaluvoPainter::DrawDebugMarkedTriangle(double x1, double y1, double x2, double y2, double x3, double y3)
{
    DrawTriangleOutline(x1, y1, x2, y2, x3, y3, DebugMarkInk, 2);
}
