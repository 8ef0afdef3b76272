#include "DiagramLine.h"

#include "LinkPoint.h"

#include <QLineF>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace kvw {

namespace {

QPointF Outward(Orientation orientation) {
    switch (orientation) {
    case Orientation::Up: return {0, -1};
    case Orientation::Down: return {0, 1};
    case Orientation::Left: return {-1, 0};
    case Orientation::Right: return {1, 0};
    case Orientation::None: break;
    }
    return {0, 0};
}

bool IsVertical(Orientation orientation) { return orientation == Orientation::Up || orientation == Orientation::Down; }

double DistanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b) {
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t = length2 == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// Joins the two lead points with horizontal and vertical segments: the turn is taken halfway
// when both ends face the same axis, at the corner otherwise.
QVector<QPointF> SideCourse(const QPointF& from, Orientation fromSide, const QPointF& to, Orientation toSide) {
    QVector<QPointF> course{from};
    const bool fromVertical = IsVertical(fromSide);
    const bool toVertical = IsVertical(toSide);
    if (fromVertical && toVertical) {
        const double middle = (from.y() + to.y()) / 2;
        course << QPointF(from.x(), middle) << QPointF(to.x(), middle);
    } else if (!fromVertical && !toVertical) {
        const double middle = (from.x() + to.x()) / 2;
        course << QPointF(middle, from.y()) << QPointF(middle, to.y());
    } else if (fromVertical) {
        course << QPointF(from.x(), to.y());
    } else {
        course << QPointF(to.x(), from.y());
    }
    course << to;
    return course;
}

}  // namespace

DiagramLine::DiagramLine() { DefaultTextCell().visible = false; }

void DiagramLine::Anchor(LinkPoint* source, LinkPoint* target) {
    source_ = source;
    target_ = target;
    Changed();
}

void DiagramLine::SetStyle(LineStyle style) {
    style_ = style;
    Changed();
}

QVector<QPointF> DiagramLine::Points() const {
    if (source_ == nullptr || target_ == nullptr) return {};
    const QPointF start = source_->Position();
    const QPointF end = target_->Position();
    if (style_ == LineStyle::Straight) return {start, end};
    const QPointF startLead = start + kSideLineLead * Outward(source_->GetOrientation());
    const QPointF endLead = end + kSideLineLead * Outward(target_->GetOrientation());
    QVector<QPointF> points{start};
    for (const QPointF& p : SideCourse(startLead, source_->GetOrientation(), endLead, target_->GetOrientation()))
        if (p != points.back()) points << p;
    if (end != points.back()) points << end;
    return points;
}

QRectF DiagramLine::SurroundRect() const {
    const QVector<QPointF> points = Points();
    if (points.isEmpty()) return {};
    return QPolygonF(points).boundingRect();
}

bool DiagramLine::PointInControl(const QPointF& point) const {
    const QPointF rounded = point.toPoint();
    const QVector<QPointF> points = Points();
    for (qsizetype i = 1; i < points.size(); ++i)
        if (DistanceToSegment(rounded, points[i - 1], points[i]) <= kHitDistance) return true;
    return false;
}

void DiagramLine::Paint(QPainter& painter) {
    const QVector<QPointF> points = Points();
    if (points.size() < 2) return;
    const QPen& current = Selected() ? selectedPen : pen;
    painter.setPen(current);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(points.data(), int(points.size()));
    if (targetArrow && !PaintArrow(painter, points.back(), points[points.size() - 2]))
        PaintKitArrow(painter, points.back(), points[points.size() - 2]);
    if (sourceArrow && !PaintArrow(painter, points.front(), points[1])) PaintKitArrow(painter, points.front(), points[1]);
}

void DiagramLine::PaintKitArrow(QPainter& painter, const QPointF& tip, const QPointF& from) const {
    const QLineF back(tip, from);
    if (back.length() == 0) return;
    const QPointF unit = (from - tip) / back.length();
    const QPointF normal(-unit.y(), unit.x());
    const double length = 10 + painter.pen().widthF();
    const double half = length / 2.5;
    const QPointF base = tip + length * unit;
    const QPolygonF head{tip, base + half * normal, base - half * normal};
    painter.save();
    QPen outline = painter.pen();
    outline.setStyle(Qt::SolidLine);
    painter.setPen(outline);
    painter.setBrush(outline.color());
    painter.drawPolygon(head);
    painter.restore();
}

QRectF DiagramLine::TextCellRect(const TextCell& cell) const {
    const QVector<QPointF> points = Points();
    if (points.size() < 2) return {};
    const qsizetype middle = points.size() / 2;
    const QPointF centre = (points[middle - 1] + points[middle]) / 2;
    return {centre.x() - 60, centre.y() - 10, 120, 20};
}

QVector<StretchHandle> DiagramLine::Handles() const {
    const QVector<QPointF> points = Points();
    if (points.isEmpty()) return {};
    return {{1, points.front().x(), points.front().y(), true}, {2, points.back().x(), points.back().y(), true}};
}

Qt::PenStyle DiagramLine::PenStyleOf(int code) {
    switch (code) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    default: return Qt::SolidLine;
    }
}

}  // namespace kvw
