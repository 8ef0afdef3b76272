#pragma once
// Hit tests against shapes built from whole-pixel coordinates, the way pixel regions answer them:
// the point is rounded to a pixel, and a pixel on the shape's left or top boundary is inside while
// one on its right or bottom boundary is outside. So the rectangle (0, 0)–(10, 10) holds (0, 0)
// and (9, 9) but not (10, 5).
#include <QPointF>
#include <QRectF>
#include <QVector>

namespace kvw {

// The rectangle from (left, top) to (right, bottom), each coordinate rounded.
bool PointInRectRegion(const QRectF& rect, const QPointF& point);

// The filled polygon through the given corners, each rounded (a diagonal edge counts as left or
// right by the side on which the polygon lies).
bool PointInPolygonRegion(const QVector<QPointF>& corners, const QPointF& point);

}  // namespace kvw
