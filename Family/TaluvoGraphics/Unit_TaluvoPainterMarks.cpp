// The model painter's editor marks, selections, grid and scales.
#include "Family/TaluvoGraphics/Unit_TaluvoPainter.h"

#include "Family/TaluvoGraphics/Unit_TaluvoPainterStyle.h"

#include "Common/Geometry/Geometry.h"
#include "Common/Geometry/Math/PolygonArea.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace TaluvoStyle;

namespace {

// The smallest step of 1, 2 or 5 x 10^n whose pixel length reaches
// minPixels; 0 when the scale is not usable.
double NiceStep(double pixelsPerUnit, double minPixels)
{
    // A scale that is not finite or not positive gives 0. CalcGridParams reads that 0 as "no
    // grid".
    if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0)
        return 0;
    // This is the least pixel spacing, at least 1, turned into model units. Example: 37 px per
    // unit and minPixels 50 give minUnits ≈ 1.351 and decade 1. Factor 1 is too short and factor 2
    // reaches it, so the step is 2 units (74 px).
    const double minUnits = std::max(minPixels, 1.0) / pixelsPerUnit;
    // Decade is the power of ten at or below minUnits, so 10 × decade always exceeds minUnits and
    // the loop ends with a step at most ten times the decade.
    const double decade = std::pow(10.0, std::floor(std::log10(minUnits)));
    // The small relative tolerance lets a step that equals minUnits up to rounding win over the
    // next larger factor.
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * decade >= minUnits * (1 - 1e-12))
            return factor * decade;
    return 10 * decade;
}

// Decimals that show a step exactly: 0 for whole steps, else enough.
int32_t StepDigits(double step)
{
    // Zero, negative, NaN and whole steps all give no decimals.
    if (!(step > 0) || step >= 1)
        return 0;
    // Example: step 0.05 gives -log10 ≈ 1.301, so 2 digits. Step 0.1 gives exactly 1 because the
    // 1e-9 keeps a power of ten from rounding up to 2.
    return static_cast<int32_t>(std::ceil(-std::log10(step) - 1e-9));
}

// A run of the grid lines k * step covering [from, to]; false when there
// would be too many.
bool GridRange(double from, double to, double step, double& first, int64_t& count)
{
    // This refuses a zero, negative or NaN step and infinite bounds, so the divisions below stay
    // finite.
    if (!(step > 0) || !std::isfinite(from) || !std::isfinite(to))
        return false;
    // The bounds may come in either order: the Y callers pass the picture's bottom first.
    const double lo = std::min(from, to);
    const double hi = std::max(from, to);
    // First is the smallest multiple of step at or above lo. Example: from -3.2 to 7.9 with step 2
    // gives first = ceil(-1.6)·2 = -2 and n = floor(9.9/2)+1 = 5, that is -2, 0, 2, 4, 6.
    first = std::ceil(lo / step) * step;
    // N is 0 when no multiple falls inside the range, e.g. [0.1, 0.9] with step 1 gives first 1
    // and n 0; callers then draw nothing.
    const double n = std::floor((hi - first) / step) + 1;
    // !(n >= 0) also catches NaN. The 5000 cap bounds the drawing loops of every grid and scale.
    if (!(n >= 0) || n > 5000)
        return false;
    count = static_cast<int64_t>(n);
    return true;
}

// Collects the list in model coordinates, skipping items that come back empty; a null list gives
// an empty vector.
std::vector<TLPoint> ModelPoints(IKVPointList* list)
{
    std::vector<TLPoint> points;
    if (!list)
        return points;
    for (int32_t i = 0; i < list->GetCount(); ++i)
        if (TRef<IKVPoint> p = list->GetItem(i))
            points.push_back({p->GetX(), p->GetY()});
    return points;
}

} // namespace

// ---- Editor marks -----------------------------------------------------------

void TTaluvoPainter::DrawPointSelection(double x, double y)
{
    // Every drawing method here does nothing when Canvas returns null.
    QPainter* p = Canvas();
    if (!p)
        return;
    p->setPen(QPen(SelectedInk, 2));
    p->setBrush(Qt::NoBrush);
    DrawMarker(*p, ToScreen(x, y), 0);
}

void TTaluvoPainter::DrawTmpPointSelection(double x, double y)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    p->setPen(QPen(HighlightedInk, 2));
    p->setBrush(Qt::NoBrush);
    DrawMarker(*p, ToScreen(x, y), 1);
}

// The markers go on after the dashed outline so their white fill covers it at each vertex.
void TTaluvoPainter::DrawContourSelection(IKVPointList* points)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    const QPolygonF contour = ScreenPolygon(points);
    p->setPen(QPen(MarkInk, 1.8, Qt::DashLine));
    p->setBrush(Qt::NoBrush);
    DrawPolylineShape(*p, contour, false);
    p->setPen(QPen(MarkInk, 1.2));
    p->setBrush(Qt::white);
    for (const QPointF& v : contour)
        DrawMarker(*p, v, 0);
}

// The corners are built in screen space, so the box stays upright on screen whichever diagonal the
// two points give.
void TTaluvoPainter::DrawSelectionBox(double x1, double y1, double x2, double y2)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    const QPointF a = ToScreen(x1, y1);
    const QPointF b = ToScreen(x2, y2);
    QPolygonF box({a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y())});
    p->setPen(QPen(RubberBandInk, 1, Qt::DashLine));
    p->setBrush(RubberBandFill);
    DrawPolygonShape(*p, box);
}

// Two marker shapes are overlaid on the same centre.
void TTaluvoPainter::DrawOperationPoint(double x, double y)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    p->setPen(QPen(MarkInk, 1.8));
    p->setBrush(Qt::NoBrush);
    const QPointF c = ToScreen(x, y);
    DrawMarker(*p, c, 1);
    DrawMarker(*p, c, 4);
}

void TTaluvoPainter::DrawOperationLine(double x1, double y1, double x2, double y2)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    p->setPen(QPen(MarkInk, 1.6, Qt::DashLine));
    DrawSegment(*p, ToScreen(x1, y1), ToScreen(x2, y2));
}

// The drawn segment and markers use screen points, while the label uses the model length, so it
// does not change with zoom. It sits 6 px above the midpoint. Example: (0,0)–(3,4) is labelled 5
// with two decimals.
void TTaluvoPainter::DrawMeasureLine(double x1, double y1, double x2, double y2)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    const QPointF a = ToScreen(x1, y1);
    const QPointF b = ToScreen(x2, y2);
    p->setPen(QPen(MeasureInk, 1.8));
    p->setBrush(MeasureInk);
    DrawSegment(*p, a, b);
    DrawMarker(*p, a, 1);
    DrawMarker(*p, b, 1);
    const double length = std::hypot(x2 - x1, y2 - y1);
    // A length that overflows to infinity still gets its segment and markers, only without the
    // label.
    if (std::isfinite(length))
        DrawPlatedText(*p, (a + b) / 2 + QPointF(0, -6), PainterNumber(length, 2) + QStringLiteral(" м"),
                       Qt::AlignHCenter | Qt::AlignBottom, MeasureInk);
}

// An empty contour draws nothing.
void TTaluvoPainter::DrawMeasureArea(IKVPointList* contour)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    const QPolygonF polygon = ScreenPolygon(contour);
    if (polygon.isEmpty())
        return;
    p->setPen(QPen(MeasureInk, 1.8));
    p->setBrush(MeasureFill);
    DrawPolygonShape(*p, polygon);
    // The area comes from the model points, not the screen polygon, so the figure is in model
    // units at any zoom.
    const double area = PolygonArea(ModelPoints(contour));
    if (polygon.size() >= 3 && std::isfinite(area))
        DrawPlatedText(*p, polygon.boundingRect().center(), PainterNumber(area, 2) + QStringLiteral(" м²"),
                       Qt::AlignCenter, MeasureInk);
}

void TTaluvoPainter::DrawGridPointBinding(double x, double y)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    p->setPen(QPen(BindInk, 2));
    p->setBrush(Qt::NoBrush);
    DrawMarker(*p, ToScreen(x, y), 4);
}

void TTaluvoPainter::DrawBindPoint(int32_t code, double x, double y)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    // Code 1 vertex: a square; 0 side point: a triangle; 3 alignment
    // reference: a filled diamond; anything else a circle.
    p->setPen(QPen(BindInk, 2));
    p->setBrush(code == 3 ? QBrush(BindInk) : QBrush(Qt::NoBrush));
    const int32_t shape = code == 1 ? 0 : code == 0 ? 2 : code == 3 ? 3 : 1;
    DrawMarker(*p, ToScreen(x, y), shape);
}

void TTaluvoPainter::DrawColoredLine(uint32_t color, double x1, double y1, double x2, double y2)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    p->setPen(QPen(PainterColor(color), 1.3));
    DrawSegment(*p, ToScreen(x1, y1), ToScreen(x2, y2));
}

void TTaluvoPainter::DrawAxisBinding(int32_t code, bool frozen, double x1, double y1, double x2, double y2)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    // A frozen binding is solid and dark, a free one dashed; the previous
    // line (code 3) is dotted.
    Qt::PenStyle style = frozen ? Qt::SolidLine : Qt::DashLine;
    // Only a free binding of code 3 turns dotted; a frozen one stays solid.
    if (code == 3 && !frozen)
        style = Qt::DotLine;
    // A frozen binding is thicker (1.8 against 1.2) as well as darker.
    p->setPen(QPen(frozen ? FrozenBindInk : BindInk, frozen ? 1.8 : 1.2, style));
    DrawSegment(*p, ToScreen(x1, y1), ToScreen(x2, y2));
}

void TTaluvoPainter::DrawHorVertBinding(int32_t code, double xRef, double yRef, double x, double y)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    // Example: ref at screen (100,50) and at (300,80). Code 1 draws to (300,50), code 2 to
    // (100,80), any other code straight to (300,80).
    const QPointF ref = ToScreen(xRef, yRef);
    const QPointF at = ToScreen(x, y);
    p->setPen(QPen(BindInk, 1.2, Qt::DotLine));
    // The alignment line runs through the reference point along its axis.
    const QPointF end = code == 1 ? QPointF(at.x(), ref.y()) : code == 2 ? QPointF(ref.x(), at.y()) : at;
    DrawSegment(*p, ref, end);
    p->setPen(QPen(BindInk, 1.5));
    p->setBrush(BindInk);
    // The reference marker is drawn last so it sits over the line's start.
    DrawMarker(*p, ref, 3);
}

void TTaluvoPainter::DrawGrid(double x0, double y0, double dx, double dy)
{
    QPainter* p = Canvas();
    // A zero, negative or NaN step or a non-finite origin draws no grid.
    if (!p || !(dx > 0) || !(dy > 0) || !std::isfinite(x0) || !std::isfinite(y0))
        return;
    // Lines closer than 4 px would grey the plan out.
    if (std::abs(PhysToScreenDX(dx)) < 4 || std::abs(PhysToScreenDY(dy)) < 4)
        return;
    const QSize size = PictureSize();
    double firstX = 0, firstY = 0;
    int64_t countX = 0, countY = 0;
    // The picture's edges are taken to model units relative to the origin, so the lines are x0 +
    // k·dx and y0 + k·dy. For Y the bottom edge comes first.
    if (!GridRange(ScreenToPhysX(0) - x0, ScreenToPhysX(size.width()) - x0, dx, firstX, countX) ||
        !GridRange(ScreenToPhysY(size.height()) - y0, ScreenToPhysY(0) - y0, dy, firstY, countY))
        return;
    p->setPen(QPen(GridInk, 1));
    for (int64_t i = 0; i < countX; ++i) {
        // Rounding then adding 0.5 puts each 1 px line on a pixel centre, so it covers one pixel
        // column rather than blurring across two.
        const double sx = std::round(PhysToScreenX(x0 + firstX + i * dx)) + 0.5;
        p->drawLine(QPointF(sx, 0), QPointF(sx, size.height()));
    }
    for (int64_t j = 0; j < countY; ++j) {
        const double sy = std::round(PhysToScreenY(y0 + firstY + j * dy)) + 0.5;
        p->drawLine(QPointF(0, sy), QPointF(size.width(), sy));
    }
}

// On failure all four outputs are zeroed, so a caller that ignores the result still gets steps
// that DrawGrid rejects.
bool TTaluvoPainter::CalcGridParams(int32_t minStepX, int32_t minStepY, double& x0, double& y0, double& dx, double& dy)
{
    // A viewport of no pixels has no grid.
    if (GetViewportX1() == GetViewportX2() || GetViewportY1() == GetViewportY2()) {
        x0 = y0 = dx = dy = 0;
        return false;
    }
    // The step comes from the pixels per one model unit. Abs makes a flipped axis, as Y usually
    // is, give a positive scale.
    dx = NiceStep(std::abs(PhysToScreenDX(1)), minStepX);
    dy = NiceStep(std::abs(PhysToScreenDY(1)), minStepY);
    if (!(dx > 0) || !(dy > 0)) {
        x0 = y0 = dx = dy = 0;
        return false;
    }
    // The origin snaps to a multiple of dx at or below the smaller physical edge. Example: edge
    // -3.2 with dx 2 gives floor(-1.6)·2 = -4.
    x0 = std::floor(std::min(GetPhysX1(), GetPhysX2()) / dx) * dx;
    y0 = std::floor(std::min(GetPhysY1(), GetPhysY2()) / dy) * dy;
    return true;
}

void TTaluvoPainter::DrawPoint(double x, double y)
{
    QPainter* p = Canvas();
    const QPointF c = ToScreen(x, y);
    // Points more than 4 px outside the picture are skipped. The 4×4 square is centred on the
    // point.
    if (!p || !IsNearPicture(c, 4))
        return;
    p->setPen(Qt::NoPen);
    p->setBrush(PointInk);
    p->drawRect(QRectF(c.x() - 2, c.y() - 2, 4, 4));
}

void TTaluvoPainter::DrawLabel(const QString& text, double x, double y)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    // Beside the point, moved in where it would leave the picture (a line's
    // end label at the picture's edge).
    const QSizeF size = PlatedTextBox(QPointF(), text, Qt::AlignLeft | Qt::AlignBottom).size();
    const QSize picture = PictureSize();
    QPointF at = ToScreen(x, y) + QPointF(5, -5);
    if (std::isfinite(at.x()) && std::isfinite(at.y())) {
        // The label is kept inside the picture with 1 px to spare. Example: a 400 px picture and a
        // 60 px label allow x from 1 to 339. The max keeps clamp's lower bound at or below the
        // upper one for labels wider or taller than the picture.
        at.setX(std::clamp(at.x(), 1.0, std::max(1.0, picture.width() - size.width() - 1)));
        // The anchor is the label's bottom, so y can go no higher than the label's height plus 1.
        at.setY(std::clamp(at.y(), size.height() + 1, std::max(size.height() + 1, picture.height() - 1.0)));
    }
    DrawPlatedText(*p, at, text, Qt::AlignLeft | Qt::AlignBottom, LabelInk);
}

// ---- Selections -------------------------------------------------------------

void TTaluvoPainter::DrawBoreHoleSelection(int32_t state, double x, double y)
{
    QPainter* p = Canvas();
    const QPointF c = ToScreen(x, y);
    if (!p || !IsNearPicture(c, 20))
        return;
    p->setPen(SelectionPen(state));
    p->setBrush(Qt::NoBrush);
    // The ring lies 5 px outside the borehole symbol's radius of 6, at 11 px.
    p->drawEllipse(c, BoreholeRadius + 5, BoreholeRadius + 5);
    DrawHandles(*p, QPolygonF({c}), state);
}

void TTaluvoPainter::DrawPntLoadSelection(int32_t state, double x, double y)
{
    QPainter* p = Canvas();
    const QPointF c = ToScreen(x, y);
    if (!p || !IsNearPicture(c, 20))
        return;
    p->setPen(SelectionPen(state));
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRectF(c.x() - 10, c.y() - 10, 20, 20));
    DrawHandles(*p, QPolygonF({c}), state);
}

void TTaluvoPainter::DrawPolygonSelection(IKVPointList* contour, int32_t state)
{
    DrawContourLook(ScreenPolygon(contour), state, true);
}

void TTaluvoPainter::DrawLineLoadSelection(int32_t state, double x1, double y1, double x2, double y2, double v1,
                                           double v2)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    const QPointF a = ToScreen(x1, y1);
    const QPointF b = ToScreen(x2, y2);
    // The load's diagram outline: end ordinates proportional to the end
    // intensities, the larger one 20 px, drawn to the left of a -> b.
    const double top = std::max(std::abs(std::isfinite(v1) ? v1 : 0), std::abs(std::isfinite(v2) ? v2 : 0));
    const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
    QPolygonF outline({a, b});
    if (top > 0 && len > 0) {
        // Normal is the unit vector across a→b. The heights are signed, so a negative intensity
        // draws its ordinate on the other side. Example: v1 = 10 and v2 = -5 give top 10, h1 = 20
        // and h2 = -10.
        const QPointF normal((b.y() - a.y()) / len, -(b.x() - a.x()) / len);
        const double h1 = std::isfinite(v1) ? 20 * v1 / top : 0;
        const double h2 = std::isfinite(v2) ? 20 * v2 / top : 0;
        outline = QPolygonF({a, a + normal * h1, b + normal * h2, b});
    }
    // With both intensities zero or not finite, the outline stays the bare segment and top > 0
    // passes false.
    DrawContourLook(outline, state, top > 0);
    DrawHandles(*p, QPolygonF({a, b}), state);
}

// A plate selection always uses state 0.
void TTaluvoPainter::DrawPlateSelection(IKVPointList* contour) { DrawContourLook(ScreenPolygon(contour), 0, true); }

void TTaluvoPainter::DrawJetFieldSelection(IKVPointList* contour, int32_t state)
{
    DrawContourLook(ScreenPolygon(contour), state, true);
}

void TTaluvoPainter::DrawPileSelection(int32_t shape, int32_t state, double x, double y, double diameter)
{
    QPainter* p = Canvas();
    const QPointF c = ToScreen(x, y);
    // The box follows the pile's screen diameter, with a non-finite diameter taken as 0. It is at
    // least 8 px, plus 4 px margin. Example: 5 px gives a 12 px box and 30 px gives 34 px.
    double size = std::abs(PhysToScreenDX(std::isfinite(diameter) ? diameter : 0));
    size = std::max(size, 8.0) + 4;
    if (!p || !IsNearPicture(c, size))
        return;
    p->setPen(SelectionPen(state));
    p->setBrush(Qt::NoBrush);
    const QRectF box(c.x() - size / 2, c.y() - size / 2, size, size);
    // Shape 1 gets a square frame; every other shape a circle.
    if (shape == 1)
        p->drawRect(box);
    else
        p->drawEllipse(box);
}

// ---- Scales -----------------------------------------------------------------

void TTaluvoPainter::DrawScaleX(double x0, double step)
{
    QPainter* p = Canvas();
    if (!p || !(step > 0) || !std::isfinite(x0))
        return;
    const QSize size = PictureSize();
    double first = 0;
    int64_t count = 0;
    if (!GridRange(ScreenToPhysX(0) - x0, ScreenToPhysX(size.width()) - x0, step, first, count))
        return;
    // The axis line sits half a pixel above the bottom so its one pixel row stays inside the
    // picture.
    const double bottom = size.height() - 0.5;
    p->setPen(QPen(ScaleInk, 1));
    p->drawLine(QPointF(0, bottom), QPointF(size.width(), bottom));
    p->setFont(PainterFont(TextPixels - 1));
    const QFontMetricsF metrics(p->font());
    // The decimals follow the step, so step 0.5 prints one decimal and step 2 none.
    const int32_t digits = StepDigits(step);
    for (int64_t i = 0; i < count; ++i) {
        const double value = x0 + first + i * step;
        const double sx = std::round(PhysToScreenX(value)) + 0.5;
        p->drawLine(QPointF(sx, bottom), QPointF(sx, bottom - 8));
        // Whole labels only, clear of the level labels in the corner.
        const QString text = PainterNumber(value, digits);
        const double left = sx + 2;
        // A label is skipped when it would start inside the corner shared with the level labels or
        // run past the right edge; its tick is still drawn.
        if (left >= ScaleCornerWidth && left + metrics.horizontalAdvance(text) <= size.width())
            p->drawText(QPointF(left, bottom - 3), text);
    }
}

// Example: a 300 px picture leaves the text's descent room down to 286 px, above the 14 px corner
// band.
bool TTaluvoPainter::IsLevelLabelShown(const QFontMetricsF& metrics, double baseline) const
{
    // Whole inside the picture and above the band of the horizontal
    // scale's labels, so "-26" and "0" never run together at the corner.
    return baseline - metrics.ascent() >= 0 &&
           baseline + metrics.descent() <= PictureSize().height() - ScaleCornerHeight;
}

void TTaluvoPainter::DrawScaleY(double y0, double step)
{
    QPainter* p = Canvas();
    if (!p || !(step > 0) || !std::isfinite(y0))
        return;
    const QSize size = PictureSize();
    double first = 0;
    int64_t count = 0;
    if (!GridRange(ScreenToPhysY(size.height()) - y0, ScreenToPhysY(0) - y0, step, first, count))
        return;
    p->setPen(QPen(ScaleInk, 1));
    p->drawLine(QPointF(0.5, 0), QPointF(0.5, size.height()));
    p->setFont(PainterFont(TextPixels - 1));
    const QFontMetricsF metrics(p->font());
    const int32_t digits = StepDigits(step);
    for (int64_t i = 0; i < count; ++i) {
        const double value = y0 + first + i * step;
        const double sy = std::round(PhysToScreenY(value)) + 0.5;
        // The ticks are 8 px long. The labels start at x = 10 with their baseline 2 px above the
        // tick.
        p->drawLine(QPointF(0, sy), QPointF(8, sy));
        if (IsLevelLabelShown(metrics, sy - 2))
            p->drawText(QPointF(10, sy - 2), PainterNumber(value, digits));
    }
}

// A zero, negative or NaN step or a non-finite origin draws nothing.
void TTaluvoPainter::DrawDepthScale(double y0, double dy)
{
    QPainter* p = Canvas();
    if (!p || !(dy > 0) || !std::isfinite(y0))
        return;
    const QSize size = PictureSize();
    double first = 0;
    int64_t count = 0;
    if (!GridRange(ScreenToPhysY(size.height()) - y0, ScreenToPhysY(0) - y0, dy, first, count))
        return;
    // A ruler of levels at the left edge: alternate black and white bars
    // between the ticks, each tick labelled with its level.
    const double barLeft = 2, barWidth = 6;
    p->setFont(PainterFont(TextPixels - 1));
    const QFontMetricsF metrics(p->font());
    for (int64_t i = 0; i < count; ++i) {
        const double level = y0 + first + i * dy;
        const double sy = PhysToScreenY(level);
        // The next level is computed even for the last tick, so the last bar reaches one step
        // beyond it.
        const double next = PhysToScreenY(level + dy);
        p->setPen(QPen(ScaleInk, 1));
        // The parity comes from the level's index, not from i, so a bar keeps its colour as the
        // view scrolls. Example: dy 1 and first -3 give index -3, and -3 % 2 = -1, which is
        // nonzero, so the bar is black. Testing != 0 handles negative remainders.
        p->setBrush(((static_cast<int64_t>(std::llround((first + i * dy) / dy)) % 2) != 0) ? QBrush(ScaleInk)
                                                                                           : QBrush(Qt::white));
        // Min and abs keep the height positive whichever way Y runs on screen.
        p->drawRect(QRectF(barLeft, std::min(sy, next), barWidth, std::abs(next - sy)));
        p->drawLine(QPointF(barLeft, sy), QPointF(barLeft + barWidth + 4, sy));
        if (IsLevelLabelShown(metrics, sy + 4))
            p->drawText(QPointF(barLeft + barWidth + 6, sy + 4), PainterNumber(level, StepDigits(dy)));
    }
}
