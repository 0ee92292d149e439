#include "Family/SedimarkGraphics/Unit_SedimarkPainter.h"

#include "Family/PainterBase/Unit_HatchTable.h"
#include "Family/PainterBase/Unit_LineRaster.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// Layout, in pixels.
constexpr double CaptionBand = 40;
constexpr double BottomMargin = 10;
constexpr double ScaleWidth = 46;
constexpr double LabelWidth = 50;
constexpr double ColumnWidth = 84;
constexpr double PanelGap = 10;
constexpr int TextPixels = 11;
// The space between a value label and the lines it stands beside.
constexpr double LabelGap = 4;

const QColor Ink(30, 30, 30);
const QColor FrameInk(120, 120, 120);
const QColor WaterInk(20, 90, 200);
const QColor AquitardInk(120, 70, 20);
const QColor PlateBaseInk(0, 0, 0);
const QColor HcInk(200, 0, 0);
const QColor ProfileFill(150, 150, 160);

struct TEpureLook
{
    const char16_t* Name;
    QColor Color;
};

const TEpureLook& LookOf(TEpureDataID id)
{
    static const TEpureLook looks[12] = {
        {u"σzp", QColor(210, 30, 30)},       // edSzp
        {u"σzg скв", QColor(110, 110, 220)}, // edSzgSrc
        {u"σzw", QColor(0, 160, 210)},       // edSzw
        {u"σzg", QColor(30, 70, 200)},       // edSzg
        {u"k·σzg", QColor(0, 140, 60)},      // edKSzg
        {u"kдоп·σzg", QColor(130, 130, 0)},  // edKaddSzg
        {u"σzγ", QColor(130, 60, 170)},      // edSzgamma
        {u"Eэфф", QColor(0, 120, 120)},      // edDefModEff
        {u"σсв", QColor(150, 90, 40)},       // edSigmaCol
        {u"Δs", QColor(190, 90, 0)},         // edDS
        {u"s/h", QColor(180, 0, 140)},       // edSV
        {u"s", QColor(220, 110, 0)},         // edS
    };
    return looks[static_cast<int>(id)];
}

bool IsStress(TEpureDataID id)
{
    switch (id) {
    case TEpureDataID::edSzp:
    case TEpureDataID::edSzg:
    case TEpureDataID::edSzgSrc:
    case TEpureDataID::edSzw:
    case TEpureDataID::edSzgamma:
    case TEpureDataID::edKSzg:
    case TEpureDataID::edKaddSzg:
    case TEpureDataID::edSigmaCol:
        return true;
    default:
        return false;
    }
}

QString UnitOf(TEpureDataID id)
{
    if (IsStress(id))
        return QStringLiteral("кПа");
    switch (id) {
    case TEpureDataID::edSV:
        return QStringLiteral("см/м");
    case TEpureDataID::edDefModEff:
        return QStringLiteral("МПа");
    default:
        return QStringLiteral("см");
    }
}

// Decimals by magnitude: three significant figures or so.
QString ValueText(double value)
{
    const double a = std::abs(value);
    return PainterNumber(value, a >= 100 ? 0 : a >= 10 ? 1 : 2);
}

std::vector<double> CopyOf(const double* values, int32_t count)
{
    return values && count > 0 ? std::vector<double>(values, values + count) : std::vector<double>();
}

QColor Lighter(const QColor& c)
{
    return QColor::fromRgbF(c.redF() * 0.35 + 0.65, c.greenF() * 0.35 + 0.65, c.blueF() * 0.35 + 0.65);
}

} // namespace

TSedimarkPainter::TSedimarkPainter() : FExtension(MakeCounted<TPainterExtension>())
{
    FOrder = {TEpureDataID::edSzp, TEpureDataID::edS, TEpureDataID::edKSzg};
}

void TSedimarkPainter::BeginPaint()
{
    TBasePainter::BeginPaint();
    FDepthLines.clear();
    FHcDepth.reset();
    FHcText.clear();
}

void TSedimarkPainter::EndPaint()
{
    if (QPainter* p = Canvas()) {
        FTextBoxes.clear();
        if (FHcDepth)
            FTextBoxes.push_back(AcrossTextBox(*p, *FHcDepth, QStringLiteral("Hc = %1 м").arg(FHcText)));
        DrawPanels(*p);
        for (double depth : FDepthLines)
            DrawAcross(*p, depth, QPen(PlateBaseInk, 3), QString());
        if (FHcDepth)
            DrawAcross(*p, *FHcDepth, QPen(HcInk, 1.6, Qt::DashLine), QStringLiteral("Hc = %1 м").arg(FHcText));
    }
    TBasePainter::EndPaint();
}

void TSedimarkPainter::SetMaxDepth(double depth)
{
    if (std::isfinite(depth) && depth > 0)
        FMaxDepth = depth;
}

void TSedimarkPainter::AddEpure(TEpureDataID id, const double* depths, const double* values, int32_t count)
{
    TEpure& epure = FEpures[static_cast<size_t>(id)];
    epure = TEpure();
    if (!depths || !values || count <= 0)
        return;
    epure.Depths1 = CopyOf(depths, count);
    epure.Values1 = CopyOf(values, count);
}

void TSedimarkPainter::AddStepEpure(TEpureDataID id, const double* depths1, const double* depths2,
                                    const double* values1, const double* values2, int32_t count)
{
    TEpure& epure = FEpures[static_cast<size_t>(id)];
    epure = TEpure();
    if (!depths1 || !depths2 || !values1 || count <= 0)
        return;
    epure.IsStep = true;
    epure.Depths1 = CopyOf(depths1, count);
    epure.Depths2 = CopyOf(depths2, count);
    epure.Values1 = CopyOf(values1, count);
    epure.Values2 = values2 ? CopyOf(values2, count) : epure.Values1;
}

void TSedimarkPainter::SetEpureOrder(const TEpureDataID* ids, int32_t count)
{
    FOrder.clear();
    for (int32_t i = 0; ids && i < count; ++i)
        if (static_cast<int>(ids[i]) < 12)
            FOrder.push_back(ids[i]);
}

// ---- Layout -----------------------------------------------------------------

double TSedimarkPainter::DepthToRow(double depth) const
{
    const double height = std::max(1.0, PictureSize().height() - CaptionBand - BottomMargin);
    return CaptionBand + depth * height / FMaxDepth;
}

QRectF TSedimarkPainter::ColumnRect() const
{
    return QRectF(ScaleWidth + LabelWidth, DepthToRow(0), ColumnWidth, DepthToRow(FMaxDepth) - DepthToRow(0));
}

double TSedimarkPainter::PanelsLeft() const { return ScaleWidth + LabelWidth + ColumnWidth + PanelGap; }

double TSedimarkPainter::DisplayValue(TEpureDataID id, double value)
{
    if (IsStress(id))
        return value / 1000;
    if (id == TEpureDataID::edDefModEff)
        return value / 1e6;
    return value * 100; // m -> cm, m/m -> cm/m
}

double TSedimarkPainter::TPanel::ValueToX(double value) const
{
    const double inner = Rect.width() - 16;
    return Rect.left() + 8 + (value - MinValue) * inner / (MaxValue - MinValue);
}

void TSedimarkPainter::ComputePanelRange(TPanel& panel) const
{
    double lo = 0, hi = 0;
    for (TEpureDataID id : panel.Ids) {
        const TEpure& e = FEpures[static_cast<size_t>(id)];
        for (const std::vector<double>* values : {&e.Values1, &e.Values2})
            for (double v : *values)
                if (std::isfinite(v)) {
                    lo = std::min(lo, DisplayValue(id, v));
                    hi = std::max(hi, DisplayValue(id, v));
                }
    }
    if (hi - lo <= 0)
        hi = lo + 1;
    panel.MinValue = lo;
    panel.MaxValue = hi;
}

std::vector<TSedimarkPainter::TPanel> TSedimarkPainter::Panels() const
{
    std::vector<TPanel> panels;
    int stressPanel = -1;
    for (TEpureDataID id : FOrder) {
        if (FEpures[static_cast<size_t>(id)].IsEmpty())
            continue;
        if (IsStress(id) && stressPanel >= 0) {
            auto& ids = panels[static_cast<size_t>(stressPanel)].Ids;
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
            continue;
        }
        bool shown = false;
        for (const TPanel& panel : panels)
            shown = shown || std::find(panel.Ids.begin(), panel.Ids.end(), id) != panel.Ids.end();
        if (shown)
            continue;
        if (IsStress(id))
            stressPanel = static_cast<int>(panels.size());
        panels.push_back({{id}, {}, 0, 1});
    }
    // The stress panel is twice as wide as the others.
    double units = 0;
    for (size_t i = 0; i < panels.size(); ++i)
        units += static_cast<int>(i) == stressPanel ? 2 : 1;
    const double left = PanelsLeft();
    const double width = PictureSize().width() - left - 4;
    double x = left;
    for (size_t i = 0; i < panels.size(); ++i) {
        const double w = (static_cast<int>(i) == stressPanel ? 2 : 1) * width / std::max(1.0, units);
        panels[i].Rect = QRectF(x, DepthToRow(0), std::max(10.0, w - PanelGap), DepthToRow(FMaxDepth) - DepthToRow(0));
        ComputePanelRange(panels[i]);
        x += w;
    }
    return panels;
}

// ---- Diagrams ---------------------------------------------------------------

void TSedimarkPainter::DrawPanels(QPainter& p)
{
    for (const TPanel& panel : Panels()) {
        DrawPanelFrame(p, panel);
        // All fills of a panel first, then its lines and labels: no fill
        // hides another diagram's line.
        for (bool lines : {false, true})
            for (TEpureDataID id : panel.Ids) {
                const TEpure& epure = FEpures[static_cast<size_t>(id)];
                if (epure.IsStep)
                    DrawStepEpure(p, panel, id, epure, lines);
                else
                    DrawPointEpure(p, panel, id, epure, lines);
            }
    }
}

void TSedimarkPainter::DrawPanelFrame(QPainter& p, const TPanel& panel)
{
    p.setPen(QPen(FrameInk, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(panel.Rect);
    // The axis of zero.
    const double zeroX = panel.ValueToX(0);
    p.setPen(QPen(Ink, 1.2));
    p.drawLine(QPointF(zeroX, panel.Rect.top()), QPointF(zeroX, panel.Rect.bottom()));
    // Caption: the names of the panel's diagrams and the unit.
    QStringList names;
    for (TEpureDataID id : panel.Ids)
        names << QString::fromUtf16(LookOf(id).Name);
    p.setFont(PainterFont(TextPixels + 1, true));
    p.drawText(QRectF(panel.Rect.left(), 2, panel.Rect.width(), CaptionBand - 4), Qt::AlignCenter | Qt::TextWordWrap,
               names.join(QStringLiteral(", ")) + QStringLiteral(", ") + UnitOf(panel.Ids.front()));
}

void TSedimarkPainter::DrawPointEpure(QPainter& p, const TPanel& panel, TEpureDataID id, const TEpure& epure,
                                      bool lines)
{
    const QColor color = LookOf(id).Color;
    const int32_t hcCount = FExtension->GetHcLayerCount();
    const double zeroX = panel.ValueToX(0);
    // Runs of finite points; a NaN ends a run (a gap, never a zero).
    const size_t n = epure.Depths1.size();
    size_t i = 0;
    while (i < n) {
        while (i < n && !(std::isfinite(epure.Depths1[i]) && std::isfinite(epure.Values1[i])))
            ++i;
        size_t end = i;
        while (end < n && std::isfinite(epure.Depths1[end]) && std::isfinite(epure.Values1[end]))
            ++end;
        // The run in two parts: down to point hcCount, and (lighter) below
        // the last layer of the compressible zone. Each part is one fill
        // towards the axis and one line.
        const size_t split = hcCount >= 0 ? std::clamp<size_t>(static_cast<size_t>(hcCount), i, end) : end;
        for (const auto& [from, to, pale] :
             {std::tuple{i, std::min(split + 1, end), false}, std::tuple{split, end, true}}) {
            if (to < from + 2)
                continue;
            QPolygonF line;
            for (size_t k = from; k < to; ++k)
                line << QPointF(panel.ValueToX(DisplayValue(id, epure.Values1[k])), DepthToRow(epure.Depths1[k]));
            const QColor c = pale ? Lighter(color) : color;
            if (lines) {
                TLineRaster raster(PictureForRaster());
                for (qsizetype k = 0; k + 1 < line.size(); ++k)
                    raster.DrawWide(line[k], line[k + 1], c.rgb(), 2, k + 2 == line.size());
            } else {
                FillTowardsAxis(line, zeroX, c, pale ? 0.16f : 0.27f);
            }
        }
        if (lines && end > i) {
            QPolygonF run;
            for (size_t k = i; k < end; ++k)
                run << QPointF(panel.ValueToX(DisplayValue(id, epure.Values1[k])), DepthToRow(epure.Depths1[k]));
            DrawValueLabel(p, panel, id, epure.Values1[i], epure.Depths1[i], false, run);
            if (end - i > 1)
                DrawValueLabel(p, panel, id, epure.Values1[end - 1], epure.Depths1[end - 1], true, run);
        }
        i = end;
    }
    // The value at the compressible depth, where the diagram reaches it.
    if (!lines || !FHcDepth)
        return;
    QPolygonF whole;
    for (size_t k = 0; k < n; ++k)
        if (std::isfinite(epure.Depths1[k]) && std::isfinite(epure.Values1[k]))
            whole << QPointF(panel.ValueToX(DisplayValue(id, epure.Values1[k])), DepthToRow(epure.Depths1[k]));
    for (size_t k = 0; k + 1 < n; ++k) {
        const double d1 = epure.Depths1[k], d2 = epure.Depths1[k + 1];
        if (std::isfinite(d1) && std::isfinite(d2) && d1 < *FHcDepth && *FHcDepth < d2 &&
            std::isfinite(epure.Values1[k]) && std::isfinite(epure.Values1[k + 1])) {
            const double t = (*FHcDepth - d1) / (d2 - d1);
            DrawValueLabel(p, panel, id, epure.Values1[k] + t * (epure.Values1[k + 1] - epure.Values1[k]), *FHcDepth,
                           false, whole);
            break;
        }
    }
}

void TSedimarkPainter::DrawStepEpure(QPainter& p, const TPanel& panel, TEpureDataID id, const TEpure& epure, bool lines)
{
    const QColor color = LookOf(id).Color;
    const double zeroX = panel.ValueToX(0);
    for (size_t k = 0; k < epure.Depths1.size(); ++k) {
        const double v = epure.Values1[k];
        if (!std::isfinite(v) || !std::isfinite(epure.Depths1[k]) || !std::isfinite(epure.Depths2[k]))
            continue;
        const double x = panel.ValueToX(DisplayValue(id, v));
        const QRectF step(QPointF(std::min(x, zeroX), DepthToRow(epure.Depths1[k])),
                          QPointF(std::max(x, zeroX), DepthToRow(epure.Depths2[k])));
        if (lines) {
            OutlineBox(step, color.rgb(), 1.5);
        } else {
            FillTowardsAxis(QPolygonF({step.topRight(), step.bottomRight()}), step.left(), color, 0.27f);
        }
    }
    if (!lines)
        return;
    // A step's outer edge, the line its label keeps clear of.
    const auto edge = [&](size_t k) {
        const double x = panel.ValueToX(DisplayValue(id, epure.Values1[k]));
        return QPolygonF({QPointF(x, DepthToRow(epure.Depths1[k])), QPointF(x, DepthToRow(epure.Depths2[k]))});
    };
    for (size_t k = 0; k < epure.Depths1.size(); ++k)
        if (std::isfinite(epure.Values1[k])) {
            DrawValueLabel(p, panel, id, epure.Values1[k], epure.Depths1[k], false, edge(k));
            break;
        }
    for (size_t k = epure.Depths1.size(); k-- > 0;)
        if (std::isfinite(epure.Values1[k])) {
            DrawValueLabel(p, panel, id, epure.Values1[k], epure.Depths2[k], true, edge(k));
            break;
        }
}

void TSedimarkPainter::OutlineBox(const QRectF& box, QRgb color, double width)
{
    // The outline as four bands along the sides, each pixel covered by its
    // share: what an antialiased pen of that width draws, for a fraction of
    // the cost (a step diagram has hundreds of steps).
    TLineRaster raster(PictureForRaster());
    const double h = width / 2;
    const QRectF outer = box.normalized().adjusted(-h, -h, h, h);
    if (outer.width() <= 2 * width || outer.height() <= 2 * width) {
        raster.BlendBox(outer, color, 1);
        return;
    }
    raster.BlendBox(QRectF(outer.left(), outer.top(), outer.width(), width), color, 1);
    raster.BlendBox(QRectF(outer.left(), outer.bottom() - width, outer.width(), width), color, 1);
    raster.BlendBox(QRectF(outer.left(), outer.top() + width, width, outer.height() - 2 * width), color, 1);
    raster.BlendBox(QRectF(outer.right() - width, outer.top() + width, width, outer.height() - 2 * width), color, 1);
}

void TSedimarkPainter::FillTowardsAxis(const QPolygonF& line, double axisX, const QColor& color, float opacity)
{
    // Row by row between consecutive points: the span from the axis to the
    // line at the row's centre.
    TLineRaster raster(PictureForRaster());
    for (qsizetype k = 0; k + 1 < line.size(); ++k) {
        const QPointF a = line[k].y() <= line[k + 1].y() ? line[k] : line[k + 1];
        const QPointF b = line[k].y() <= line[k + 1].y() ? line[k + 1] : line[k];
        const int first = static_cast<int>(std::ceil(a.y() - 0.5));
        const int last = static_cast<int>(std::ceil(b.y() - 0.5)) - 1;
        for (int row = first; row <= last; ++row) {
            const double t = (row + 0.5 - a.y()) / (b.y() - a.y());
            raster.BlendSpan(row, axisX, a.x() + t * (b.x() - a.x()), color.rgb(), opacity);
        }
    }
}

void TSedimarkPainter::DrawValueLabel(QPainter& p, const TPanel& panel, TEpureDataID id, double value, double depth,
                                      bool below, const QPolygonF& line)
{
    const double shown = DisplayValue(id, value);
    const QString text = ValueText(shown);
    p.setFont(PainterFont(TextPixels));
    const QFontMetricsF metrics(p.font());
    const double w = metrics.horizontalAdvance(text);
    // The label's rows: clear of the line across the diagram at its depth
    // (the plate base, the compressible depth).
    const double row = DepthToRow(depth);
    const double baseline = below ? row - LabelGap : row + LabelGap + metrics.ascent();
    const double top = baseline - metrics.ascent(), bottom = baseline + metrics.descent();
    // Where the diagram's line runs over those rows.
    const double at = panel.ValueToX(shown);
    double lo = at, hi = at;
    for (qsizetype k = 0; k + 1 < line.size(); ++k) {
        const QPointF a = line[k], b = line[k + 1];
        if (std::max(a.y(), b.y()) < top || std::min(a.y(), b.y()) > bottom)
            continue;
        for (double y : {std::clamp(top, std::min(a.y(), b.y()), std::max(a.y(), b.y())),
                         std::clamp(bottom, std::min(a.y(), b.y()), std::max(a.y(), b.y()))}) {
            const double x = a.y() == b.y() ? a.x() : a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y());
            lo = std::min({lo, x, a.y() == b.y() ? b.x() : x});
            hi = std::max({hi, x, a.y() == b.y() ? b.x() : x});
        }
    }
    // Beside the line away from the axis where the panel has room, else on
    // the axis side; never on the line.
    const bool rightOfAxis = at >= panel.ValueToX(0);
    const double outside = rightOfAxis ? hi + LabelGap : lo - LabelGap - w;
    const double inside = rightOfAxis ? lo - LabelGap - w : hi + LabelGap;
    const bool outsideFits = outside >= panel.Rect.left() + 2 && outside + w <= panel.Rect.right() - 2;
    const double x = std::clamp(outsideFits ? outside : inside, panel.Rect.left() + 2, panel.Rect.right() - w - 2);
    // Off the texts already placed: a label above its row moves up, one
    // under it down, while it stays in the panel.
    QRectF box(x, top, w, bottom - top);
    const double step = below ? -(box.height() + 1) : box.height() + 1;
    for (int tries = 0; tries < 8; ++tries) {
        const bool taken =
            std::ranges::any_of(FTextBoxes, [&](const QRectF& placed) { return placed.intersects(box); });
        if (!taken)
            break;
        const QRectF moved = box.translated(0, step);
        if (moved.top() < panel.Rect.top() || moved.bottom() > panel.Rect.bottom())
            break;
        box = moved;
    }
    FTextBoxes.push_back(box);
    p.setPen(LookOf(id).Color.darker(130));
    p.drawText(QPointF(box.left(), box.top() + metrics.ascent()), text);
}

void TSedimarkPainter::DrawAcross(QPainter& p, double depth, const QPen& pen, const QString& text)
{
    if (!std::isfinite(depth))
        return;
    // On the centre of the pixel row that holds the depth: a crisp line.
    const double y = std::floor(DepthToRow(depth)) + 0.5;
    p.setPen(pen);
    p.drawLine(QPointF(ColumnRect().left() - 6, y), QPointF(PictureSize().width() - 4, y));
    if (text.isEmpty())
        return;
    p.setPen(pen.color());
    const QRectF box = AcrossTextBox(p, depth, text);
    p.drawText(QPointF(box.left(), y - 3), text);
}

QRectF TSedimarkPainter::AcrossTextBox(QPainter& p, double depth, const QString& text)
{
    p.setFont(PainterFont(TextPixels, true));
    const QFontMetricsF metrics(p.font());
    const double baseline = std::floor(DepthToRow(depth)) + 0.5 - 3;
    return QRectF(PanelsLeft(), baseline - metrics.ascent(), metrics.horizontalAdvance(text),
                  metrics.ascent() + metrics.descent());
}

// ---- Soil column ------------------------------------------------------------

void TSedimarkPainter::DrawSoilLayer(const QString& ige, const QString& name, double top, double thickness,
                                     int32_t /*soilType*/, int32_t shading)
{
    QPainter* p = Canvas();
    if (!p || !std::isfinite(top))
        return;
    const double bottom = std::isfinite(thickness) ? top + thickness : FMaxDepth;
    const QRectF column = ColumnRect();
    const QRectF layer(QPointF(column.left(), DepthToRow(top)), QPointF(column.right(), DepthToRow(bottom)));
    const bool empty = ige.isEmpty() && name.isEmpty();
    p->setPen(QPen(Ink, 1));
    p->setBrush(empty ? QBrush(Qt::NoBrush) : HatchBrush(shading));
    p->drawRect(layer.intersected(column.adjusted(0, 0, 0, 1)));
}

void TSedimarkPainter::DrawCaption(const QString& ige, const QString& name, double top, double thickness)
{
    QPainter* p = Canvas();
    if (!p || ige.isEmpty() || !std::isfinite(top))
        return;
    const double bottom = std::isfinite(thickness) ? top + thickness : FMaxDepth;
    const QRectF column = ColumnRect();
    const QRectF layer(QPointF(column.left(), DepthToRow(top)), QPointF(column.right(), DepthToRow(bottom)));
    p->setFont(PainterFont(TextPixels));
    const QFontMetricsF metrics(p->font());
    const QString text = QStringLiteral("ИГЭ %1").arg(ige);
    if (metrics.height() + 2 > layer.height() || metrics.horizontalAdvance(text) + 6 > layer.width())
        return;
    const QRectF box(layer.center() - QPointF(metrics.horizontalAdvance(text) / 2 + 3, metrics.height() / 2),
                     QSizeF(metrics.horizontalAdvance(text) + 6, metrics.height()));
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(255, 255, 255, 220));
    p->drawRect(box);
    p->setPen(Ink);
    p->drawText(box, Qt::AlignCenter, text);
    Q_UNUSED(name);
}

void TSedimarkPainter::DrawDepthLabel(const QString& text, double depth)
{
    QPainter* p = Canvas();
    if (!p || text.isEmpty() || !std::isfinite(depth))
        return;
    const double y = DepthToRow(depth);
    const double right = ColumnRect().left();
    p->setPen(QPen(Ink, 1));
    p->drawLine(QPointF(right - LabelWidth + 2, y), QPointF(right, y));
    p->setFont(PainterFont(TextPixels));
    p->drawText(QRectF(right - LabelWidth, y - 14, LabelWidth - 2, 13), Qt::AlignRight | Qt::AlignBottom, text);
}

void TSedimarkPainter::DrawDepthLine(double depth, double /*value*/)
{
    if (Canvas() && std::isfinite(depth))
        FDepthLines.push_back(depth);
}

void TSedimarkPainter::DrawProfile(const double* thicknesses, const double* diameters, double topDepth,
                                   double /*value1*/, double /*value2*/, int32_t count)
{
    QPainter* p = Canvas();
    if (!p || !thicknesses || !diameters || count <= 0 || !std::isfinite(topDepth))
        return;
    // Bars in the middle of the column, their width by the diameter (the
    // column stands for 2.5 m).
    const QRectF column = ColumnRect();
    double top = topDepth;
    p->setPen(QPen(Ink, 1));
    p->setBrush(ProfileFill);
    for (int32_t i = 0; i < count; ++i) {
        const double h = thicknesses[i];
        if (!std::isfinite(h))
            break;
        const double d = std::isfinite(diameters[i]) ? diameters[i] : 0;
        const double w = std::clamp(d * column.width() / 2.5, 4.0, column.width() - 8);
        // A column deeper than the picture shows ends at the column's frame.
        const QRectF bar =
            QRectF(column.center().x() - w / 2, DepthToRow(top), w, DepthToRow(top + h) - DepthToRow(top))
                .normalized()
                .intersected(column);
        if (!bar.isEmpty())
            p->drawRect(bar);
        top += h;
    }
}

void TSedimarkPainter::DrawPointMark(double groundwaterRel, double aquitardRel)
{
    QPainter* p = Canvas();
    if (!p)
        return;
    const QRectF column = ColumnRect();
    if (std::isfinite(groundwaterRel)) {
        const double y = DepthToRow(std::abs(groundwaterRel));
        p->setPen(QPen(WaterInk, 1.6));
        p->drawLine(QPointF(column.left(), y), QPointF(column.right(), y));
        const double cx = column.right() - 12;
        p->setBrush(WaterInk);
        p->drawPolygon(QPolygonF({QPointF(cx, y), QPointF(cx - 6, y - 10), QPointF(cx + 6, y - 10)}));
    }
    if (std::isfinite(aquitardRel)) {
        const double y = DepthToRow(std::abs(aquitardRel));
        p->setPen(QPen(AquitardInk, 2, Qt::DashLine));
        p->drawLine(QPointF(column.left(), y), QPointF(column.right(), y));
    }
}

bool TSedimarkPainter::CalcDepthGrid(int32_t minStep, double& origin, double& step)
{
    origin = 0;
    step = 0;
    const double pixelsPerMetre = (DepthToRow(FMaxDepth) - DepthToRow(0)) / FMaxDepth;
    if (!(pixelsPerMetre > 0) || !std::isfinite(pixelsPerMetre))
        return false;
    const double minUnits = std::max(1, minStep) / pixelsPerMetre;
    const double decade = std::pow(10.0, std::floor(std::log10(minUnits)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * decade >= minUnits * (1 - 1e-12)) {
            step = factor * decade;
            return true;
        }
    return false;
}

void TSedimarkPainter::DrawDepthScale(double y0, double dy)
{
    QPainter* p = Canvas();
    if (!p || !(dy > 0) || !std::isfinite(y0) || FMaxDepth / dy > 2000)
        return;
    // A ruler at the left edge: alternate bars per step, each tick labelled
    // with the level y0 - depth.
    const double barLeft = 4, barWidth = 6;
    p->setFont(PainterFont(TextPixels));
    for (int64_t k = 0; k * dy <= FMaxDepth + 1e-9; ++k) {
        const double depth = k * dy;
        const double y = DepthToRow(depth);
        const double next = DepthToRow(std::min(FMaxDepth, depth + dy));
        p->setPen(QPen(Ink, 1));
        p->setBrush(k % 2 ? QBrush(Ink) : QBrush(Qt::white));
        if (next > y)
            p->drawRect(QRectF(barLeft, y, barWidth, next - y));
        p->drawLine(QPointF(barLeft, y), QPointF(barLeft + barWidth + 4, y));
        p->drawText(QPointF(barLeft + barWidth + 5, y + 4), PainterNumber(y0 - depth, 2));
    }
}

void TSedimarkPainter::DrawSoilNodeCaption(const QString& text, double zTop, double hc)
{
    if (!Canvas() || !std::isfinite(zTop) || !std::isfinite(hc))
        return;
    FHcDepth = zTop + hc;
    FHcText = text;
}
