#include "Family/PainterBase/Unit_Clipping.h"

#include <cmath>

bool ClipSegment(QPointF& a, QPointF& b, const QRectF& rect)
{
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return false;
    // Liang-Barsky: the parameter interval [t0, t1] of a + t (b - a) inside.
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0;
    double t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            if (t > t1)
                return false;
            if (t > t0)
                t0 = t;
        } else {
            if (t < t0)
                return false;
            if (t < t1)
                t1 = t;
        }
    }
    const QPointF start = a;
    a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    return true;
}

namespace {

// One Sutherland-Hodgman pass against the half plane where inside(p) holds.
template <class Inside, class Cross> QPolygonF ClipByEdge(const QPolygonF& in, Inside inside, Cross cross)
{
    QPolygonF out;
    const qsizetype n = in.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& cur = in[i];
        const QPointF& prev = in[(i + n - 1) % n];
        const bool curIn = inside(cur);
        if (curIn != inside(prev))
            out.append(cross(prev, cur));
        if (curIn)
            out.append(cur);
    }
    return out;
}

QPointF AtX(const QPointF& a, const QPointF& b, double x)
{
    return {x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x())};
}

QPointF AtY(const QPointF& a, const QPointF& b, double y)
{
    return {a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y};
}

} // namespace

QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& rect)
{
    for (const QPointF& p : polygon)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return {};
    if (rect.contains(polygon.boundingRect()))
        return polygon;
    const double l = rect.left(), r = rect.right(), t = rect.top(), b = rect.bottom();
    QPolygonF out = ClipByEdge(
        polygon, [l](const QPointF& p) { return p.x() >= l; },
        [l](const QPointF& a, const QPointF& c) { return AtX(a, c, l); });
    out = ClipByEdge(
        out, [r](const QPointF& p) { return p.x() <= r; },
        [r](const QPointF& a, const QPointF& c) { return AtX(a, c, r); });
    out = ClipByEdge(
        out, [t](const QPointF& p) { return p.y() >= t; },
        [t](const QPointF& a, const QPointF& c) { return AtY(a, c, t); });
    return ClipByEdge(
        out, [b](const QPointF& p) { return p.y() <= b; },
        [b](const QPointF& a, const QPointF& c) { return AtY(a, c, b); });
}
