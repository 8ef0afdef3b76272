#include "RegionTests.h"

#include <QPolygon>
#include <QRegion>

namespace kvw {

bool PointInRectRegion(const QRectF& rect, const QPointF& point) {
    const QRect whole(QPoint(qRound(rect.left()), qRound(rect.top())), QPoint(qRound(rect.right()), qRound(rect.bottom())));
    // A QRect's right and bottom are inclusive; the region ends one pixel before them.
    const QRegion region(QRect(whole.topLeft(), QSize(whole.width() - 1, whole.height() - 1)));
    return region.contains(point.toPoint());
}

bool PointInPolygonRegion(const QVector<QPointF>& corners, const QPointF& point) {
    QPolygon polygon;
    for (const QPointF& corner : corners) polygon << corner.toPoint();
    return QRegion(polygon, Qt::OddEvenFill).contains(point.toPoint());
}

}  // namespace kvw
