// The model painter's set-up, shared helpers and plan objects.
#include "Family/TaluvoGraphics/Unit_TaluvoPainter.h"

#include "Family/PainterBase/Unit_Clipping.h"
#include "Family/PainterBase/Unit_LineRaster.h"
#include "Family/PainterBase/Unit_RowBands.h"
#include "Family/TaluvoGraphics/Unit_TaluvoPainterStyle.h"

#include "Common/Geometry/Geometry.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace TaluvoStyle;

TTaluvoPainter::TTaluvoPainter() : FExtension(MakeCounted<TPainterExtension>()) {}

void TTaluvoPainter::SetBoreHoleViewMode(int32_t mode)
{
    FBoreHoleViewMode = mode;
    Mapping().SetEqualAxes(mode != 0);
}

QPolygonF TTaluvoPainter::ScreenPolygon(IKVPointList* points) const
{
    QPolygonF polygon;
    if (!points)
        return polygon;
    const int32_t count = points->GetCount();
    polygon.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        TRef<IKVPoint> point = points->GetItem(i);
        if (point)
            polygon.append(ToScreen(point->GetX(), point->GetY()));
    }
    return polygon;
}

QPolygonF TTaluvoPainter::ScreenPolygon(IKVPolygon* polygon) const
{
    if (!polygon)
        return {};
    return ScreenPolygon(polygon->GetPoints().get());
}

QPen TTaluvoPainter::SelectionPen(int32_t state)
{
    if (state == 0)
        return QPen(SelectedInk, SelectionWidth);
    QPen pen(HighlightedInk, SelectionWidth, Qt::DashLine);
    return pen;
}

void TTaluvoPainter::DrawHandles(QPainter& p, const QPolygonF& vertices, int32_t state) const
{
    p.setPen(QPen(state == 0 ? SelectedInk : HighlightedInk, 1.5));
    p.setBrush(state == 0 ? QBrush(SelectedInk) : QBrush(Qt::white));
    const double h = HandleSize / 2;
    for (const QPointF& v : vertices)
        if (IsNearPicture(v, HandleSize))
            p.drawRect(QRectF(v.x() - h, v.y() - h, HandleSize, HandleSize));
}

void TTaluvoPainter::DrawContourLook(const QPolygonF& contour, int32_t state, bool closed)
{
    QPainter* p = Canvas();
    if (!p || contour.isEmpty())
        return;
    p->setPen(SelectionPen(state));
    p->setBrush(Qt::NoBrush);
    DrawPolylineShape(*p, contour, closed);
    DrawHandles(*p, contour, state);
}

// Shapes: 0 square, 1 circle, 2 triangle, 3 diamond, 4 cross.
void TTaluvoPainter::DrawMarker(QPainter& p, const QPointF& at, int32_t shape) const
{
    if (!IsNearPicture(at, MarkerSize))
        return;
    const double h = MarkerSize / 2;
    switch (shape) {
    case 0:
        p.drawRect(QRectF(at.x() - h, at.y() - h, MarkerSize, MarkerSize));
        break;
    case 1:
        p.drawEllipse(at, h, h);
        break;
    case 2:
        p.drawPolygon(QPolygonF({at + QPointF(0, -h - 1), at + QPointF(h + 1, h), at + QPointF(-h - 1, h)}));
        break;
    case 3:
        p.drawPolygon(QPolygonF(
            {at + QPointF(0, -h - 1), at + QPointF(h + 1, 0), at + QPointF(0, h + 1), at + QPointF(-h - 1, 0)}));
        break;
    default:
        p.drawLine(at + QPointF(-h, -h), at + QPointF(h, h));
        p.drawLine(at + QPointF(-h, h), at + QPointF(h, -h));
        break;
    }
}

const TTaluvoPainter::TCaptionText& TTaluvoPainter::CaptionText(const QString& text) const
{
    if (FCaptionHeight < 0) {
        FCaptionFont = PainterFont(CaptionPixels);
        FCaptionHeight = QFontMetricsF(FCaptionFont).height();
    }
    if (auto found = FCaptionTexts.constFind(text); found != FCaptionTexts.cend())
        return *found;
    // Texts change with the model; the cache is dropped rather than grown
    // without end.
    if (FCaptionTexts.size() >= 4096)
        FCaptionTexts.clear();
    TCaptionText laid;
    laid.Text.setText(text);
    laid.Text.setTextFormat(Qt::PlainText);
    laid.Text.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.Text.prepare(QTransform(), FCaptionFont);
    laid.Width = QFontMetricsF(FCaptionFont).horizontalAdvance(text);
    return *FCaptionTexts.insert(text, laid);
}

QRectF TTaluvoPainter::PlatedTextBox(const QPointF& at, const QString& text, Qt::Alignment alignment) const
{
    const TCaptionText& laid = CaptionText(text);
    const double width = text.contains(u'\n') ? QFontMetricsF(FCaptionFont).horizontalAdvance(text) : laid.Width;
    const QSizeF size(width + 6, FCaptionHeight + 2);
    QPointF topLeft = at;
    if (alignment & Qt::AlignHCenter)
        topLeft.rx() -= size.width() / 2;
    else if (alignment & Qt::AlignRight)
        topLeft.rx() -= size.width();
    if (alignment & Qt::AlignVCenter)
        topLeft.ry() -= size.height() / 2;
    else if (alignment & Qt::AlignBottom)
        topLeft.ry() -= size.height();
    return QRectF(topLeft, size);
}

void TTaluvoPainter::DrawPlatedText(QPainter& p, const QPointF& at, const QString& text, Qt::Alignment alignment,
                                    const QColor& ink) const
{
    if (text.isEmpty() || !IsNearPicture(at, 400))
        return;
    const TCaptionText* laid = &CaptionText(text);
    if (text.contains(u'\n'))
        laid = nullptr;
    p.setFont(FCaptionFont);
    const QRectF box = PlatedTextBox(at, text, alignment);
    const QPointF topLeft = box.topLeft();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 210));
    p.drawRect(box);
    p.setPen(ink);
    // The text centred on its plate: 3 px margins beside it, 1 px above.
    if (laid)
        p.drawStaticText(topLeft + QPointF(3, 1), laid->Text);
    else
        p.drawText(box, Qt::AlignCenter, text);
}

void TTaluvoPainter::DrawTriangleOutline(double x1, double y1, double x2, double y2, double x3, double y3,
                                         const QColor& ink, double width)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    p->setPen(QPen(ink, width));
    p->setBrush(Qt::NoBrush);
    DrawPolylineShape(*p, QPolygonF({ToScreen(x1, y1), ToScreen(x2, y2), ToScreen(x3, y3)}), true);
}

// ---- Plan objects -----------------------------------------------------------

void TTaluvoPainter::DrawPlate(IKVPolygon* polygon)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    p->setPen(Qt::NoPen);
    p->setBrush(PlateFill);
    DrawPolygonShape(*p, ScreenPolygon(polygon));
}

void TTaluvoPainter::DrawPlateContour(IKVPolygon* polygon)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    p->setPen(QPen(PlateContour, PlateContourWidth));
    p->setBrush(Qt::NoBrush);
    DrawPolylineShape(*p, ScreenPolygon(polygon), true);
}

void TTaluvoPainter::DrawPileGroup(IKVPolygon* contour, IInterface* groupData, double size2, double size1,
                                   int32_t shapeType)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    QPen contourPen(PileFieldContour, 1.5, Qt::DashLine);
    p->setPen(contourPen);
    p->setBrush(Qt::NoBrush);
    DrawPolylineShape(*p, ScreenPolygon(contour), true);
    TRef<IKVPointList> columns;
    if (!Supports<IKVPointList>(groupData, columns))
        return;
    const double sizeX = std::isfinite(size1) && size1 > 0 ? size1 : 1.0;
    const double sizeY = std::isfinite(size2) && size2 > 0 ? size2 : sizeX;
    const double w = std::max(2.0, std::abs(PhysToScreenDX(sizeX)));
    const double h = std::max(2.0, std::abs(PhysToScreenDY(shapeType == 1 ? sizeY : sizeX)));
    const QPolygonF centres = ScreenPolygon(columns.get());
    if (w < 4 && h < 4) {
        // Columns of a few pixels: squares of the outline's colour, one to a
        // pixel of the picture. The same look as stroked ellipses of that
        // size, without flattening an ellipse for each of many thousand
        // columns of a large field seen whole.
        const int width = p->device()->width(), height = p->device()->height();
        std::vector<bool> taken(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)));
        QList<QRectF> boxes;
        for (const QPointF& c : centres) {
            if (!IsNearPicture(c, std::max(w, h)))
                continue;
            const int x = static_cast<int>(std::floor(c.x())), y = static_cast<int>(std::floor(c.y()));
            if (x >= 0 && y >= 0 && x < width && y < height) {
                const size_t cell = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                if (taken[cell])
                    continue;
                taken[cell] = true;
            }
            boxes.append(QRectF(c.x() - w / 2, c.y() - h / 2, w, h));
        }
        p->setPen(Qt::NoPen);
        p->setBrush(PileOutline);
        p->drawRects(boxes.constData(), static_cast<int>(boxes.size()));
        return;
    }
    p->setPen(QPen(PileOutline, 1));
    p->setBrush(PileFill);
    for (const QPointF& c : centres) {
        if (!IsNearPicture(c, std::max(w, h)))
            continue;
        const QRectF box(c.x() - w / 2, c.y() - h / 2, w, h);
        if (shapeType == 1)
            p->drawRect(box);
        else
            p->drawEllipse(box);
    }
}

void TTaluvoPainter::DrawPlgnLoad(IKVPolygon* polygon)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    p->setPen(Qt::NoPen);
    p->setBrush(QBrush(AreaLoadHatch, Qt::BDiagPattern));
    DrawPolygonShape(*p, ScreenPolygon(polygon));
}

void TTaluvoPainter::DrawPlgnLoadContour(IKVPolygon* polygon, const QString& caption)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    const QPolygonF contour = ScreenPolygon(polygon);
    p->setPen(QPen(AreaLoadContour, 1.6));
    p->setBrush(Qt::NoBrush);
    DrawPolylineShape(*p, contour, true);
    if (!caption.isEmpty() && !contour.isEmpty())
        DrawPlatedText(*p, contour.boundingRect().center(), caption, Qt::AlignCenter, AreaLoadContour);
}

void TTaluvoPainter::DrawModelMeshTriangle(double x1, double y1, double x2, double y2, double x3, double y3)
{
    DrawTriangleOutline(x1, y1, x2, y2, x3, y3, MeshInk, 0.8);
}

void TTaluvoPainter::DrawCircle(double x, double y, double radius)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    const QPointF c = ToScreen(x, y);
    const double r = std::abs(PhysToScreenDX(radius));
    if (!std::isfinite(r) || !IsNearPicture(c, r + 2) || r > 1e6)
        return;
    p->setPen(QPen(UnderlayInk, 1));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(c, r, r);
}

void TTaluvoPainter::DrawText(const QString& text, double x, double y, double height, double angle, double widthFactor)
{
    QPainter* p = Canvas();
    const double pixels = std::abs(PhysToScreenDY(height));
    // Under 4 px a text is unreadable: skipped.
    if (!p || text.isEmpty() || !std::isfinite(pixels) || pixels < 4 || pixels > 2000)
        return;
    const QPointF at = ToScreen(x, y);
    if (!IsNearPicture(at, pixels * (text.size() + 1)))
        return;
    p->save();
    p->translate(at);
    p->rotate(-(std::isfinite(angle) ? angle : 0) * 180 / M_PI);
    p->scale(std::isfinite(widthFactor) && widthFactor > 0 ? widthFactor : 1, 1);
    QFont font = PainterFont(static_cast<int>(std::lround(pixels)));
    p->setFont(font);
    p->setPen(UnderlayInk);
    p->drawText(QPointF(0, 0), text);
    p->restore();
}

namespace {

// The symbol's picture reaches this far from its centre (the cross, 3 px
// beyond the circle, and half its pen).
constexpr int SymbolReach = static_cast<int>(BoreholeRadius) + 5;

// The usual symbol: a circle with its left half filled, and a centre cross
// through it.
void PaintBoreholeSymbol(QPainter& p, const QPointF& c)
{
    const double r = BoreholeRadius;
    p.setPen(QPen(BoreholeInk, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(c, r, r);
    p.setBrush(BoreholeInk);
    p.drawPie(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90 * 16, 180 * 16);
    p.drawLine(c + QPointF(-r - 3, 0), c + QPointF(r + 3, 0));
}

} // namespace

const QImage& TTaluvoPainter::BoreholeSymbol(int phaseX, int phaseY)
{
    QImage& symbol = FBoreholeSymbols[static_cast<size_t>(phaseY * SymbolPhases + phaseX)];
    if (symbol.isNull()) {
        symbol = QImage(2 * SymbolReach + 1, 2 * SymbolReach + 1, QImage::Format_ARGB32_Premultiplied);
        symbol.fill(Qt::transparent);
        QPainter p(&symbol);
        p.setRenderHint(QPainter::Antialiasing);
        PaintBoreholeSymbol(
            p, QPointF(SymbolReach + double(phaseX) / SymbolPhases, SymbolReach + double(phaseY) / SymbolPhases));
    }
    return symbol;
}

void TTaluvoPainter::DrawBoreHole(double x, double y)
{
    QPainter* p = Canvas();
    const QPointF c = ToScreen(x, y);
    if (!p || !IsNearPicture(c, BoreholeRadius * 2))
        return;
    // The centre to the nearest quarter pixel: the copy stands where the
    // symbol would be drawn, within an eighth of a pixel.
    const double qx = std::round(c.x() * SymbolPhases), qy = std::round(c.y() * SymbolPhases);
    const double ix = std::floor(qx / SymbolPhases), iy = std::floor(qy / SymbolPhases);
    const int phaseX = static_cast<int>(qx - ix * SymbolPhases), phaseY = static_cast<int>(qy - iy * SymbolPhases);
    p->drawImage(QPointF(ix - SymbolReach, iy - SymbolReach), BoreholeSymbol(phaseX, phaseY));
}

void TTaluvoPainter::DrawBoreHoleCaption(const QString& text, double x, double y)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    DrawPlatedText(*p, ToScreen(x, y) + QPointF(BoreholeRadius + 3, -BoreholeRadius - 1), text,
                   Qt::AlignLeft | Qt::AlignBottom, CaptionInk);
}

void TTaluvoPainter::DrawLineLoadCaption(const QString& caption, double x1, double y1, double x2, double y2)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    // Below the line: a load's diagram stands above it (its arrows point
    // down the plan), and a caption over the middle would cross them.
    const QPointF mid = (ToScreen(x1, y1) + ToScreen(x2, y2)) / 2;
    DrawPlatedText(*p, mid + QPointF(0, 4), caption, Qt::AlignHCenter | Qt::AlignTop, AreaLoadContour);
}

void TTaluvoPainter::DrawPntLoadCaption(const QString& caption, double x, double y)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    const Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QRectF box = PlatedTextBox(ToScreen(x, y) + QPointF(6, 4), caption, alignment);
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRectF& placed : FPntLoadCaptionBoxes)
            if (placed.intersects(box)) {
                box.moveTop(placed.bottom() + 1);
                moved = true;
            }
    }
    FPntLoadCaptionBoxes.push_back(box);
    DrawPlatedText(*p, box.topLeft(), caption, alignment, AreaLoadContour);
}

void TTaluvoPainter::DrawLines(const TLPoint* points, const uint32_t* colors, int32_t count)
{
    if (!Canvas() || !points || !colors || count <= 0)
        return;
    // One-pixel antialiased lines straight into the picture: a field's
    // isolines are tens of thousands of segments. A segment takes the colour
    // of its first point. Many segments are drawn in bands of rows on
    // several threads, like the field's triangles.
    QImage& picture = PictureForRaster();
    const TViewMapping& mapping = Mapping();
    const QRectF guard = GuardRect();
    auto drawBand = [&](int first, int end) {
        TLineRaster raster(picture);
        raster.SetRows(first, end);
        const double top = first - 1, bottom = end + 1;
        for (int32_t i = 0; i < count; ++i) {
            const TLPoint& p = points[2 * i];
            const TLPoint& q = points[2 * i + 1];
            QPointF a(mapping.PhysToScreenX(p.X), mapping.PhysToScreenY(p.Y));
            QPointF b(mapping.PhysToScreenX(q.X), mapping.PhysToScreenY(q.Y));
            if ((a.y() < top && b.y() < top) || (a.y() > bottom && b.y() > bottom))
                continue;
            if (ClipSegment(a, b, guard))
                raster.Draw(a, b, PainterRgb(colors[2 * i]));
        }
    };
    const int rows = picture.height();
    DrawRowBands(rows, RowBandCount(rows, int64_t{count} * 16), drawBand);
}
