// Clipping in pixels, done before QPainter sees a shape: a shape of a view
// zoomed far in can lie millions of pixels outside the picture, where the
// raster engine's fixed-point arithmetic would overflow.
#pragma once

#include <QPolygonF>
#include <QRectF>

// Cuts the segment to the rectangle; false when nothing of it is inside.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& rect);

// The part of a closed polygon inside the rectangle (Sutherland-Hodgman);
// empty when nothing is inside. A polygon wholly inside comes back unchanged.
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& rect);
