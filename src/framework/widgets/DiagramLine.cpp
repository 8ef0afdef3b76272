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

QPointF Sign(const QPointF& d) { return {double((d.x() > 0) - (d.x() < 0)), double((d.y() > 0) - (d.y() < 0))}; }

// Whether the course turns back on itself anywhere (a segment running against the one before).
bool TurnsBack(const QVector<QPointF>& course) {
    QPointF previous;
    for (qsizetype i = 1; i < course.size(); ++i) {
        const QPointF direction = Sign(course[i] - course[i - 1]);
        if (direction.isNull()) continue;
        if (direction == -previous) return true;
        previous = direction;
    }
    return false;
}

// Joins the two lead points with horizontal and vertical segments: crossing over halfway along
// one axis or through one corner, whichever first keeps the whole line from turning back on
// itself (halfway first when both ends face the same axis, else the corner the leaving side
// points to).
QVector<QPointF> SideCourse(const QPointF& start, const QPointF& from, Orientation fromSide, const QPointF& to,
                            Orientation toSide, const QPointF& end) {
    const QPointF middle = (from + to) / 2;
    const QPointF cornerAcross(from.x(), to.y());
    const QPointF cornerAlong(to.x(), from.y());
    const bool vertical = IsVertical(fromSide);
    const QVector<QPointF> acrossY{QPointF(from.x(), middle.y()), QPointF(to.x(), middle.y())};
    const QVector<QPointF> acrossX{QPointF(middle.x(), from.y()), QPointF(middle.x(), to.y())};
    QVector<QVector<QPointF>> candidates{{vertical ? cornerAcross : cornerAlong}, {vertical ? cornerAlong : cornerAcross}};
    // Ends facing the same axis cross over halfway between them by preference.
    if (vertical == IsVertical(toSide))
        candidates.prepend(vertical ? acrossY : acrossX);
    candidates << acrossY << acrossX;
    QVector<QPointF> chosen;
    for (const QVector<QPointF>& turns : candidates) {
        QVector<QPointF> course{start, from};
        course << turns << to << end;
        if (chosen.isEmpty()) chosen = course;
        if (!TurnsBack(course)) return course;
    }
    return chosen;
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
    QVector<QPointF> points;
    for (const QPointF& p : SideCourse(start, startLead, source_->GetOrientation(), endLead, target_->GetOrientation(), end))
        if (points.isEmpty() || p != points.back()) points << p;
    return points;
}

// Every course lies inside the box of its ends and lead points (its turns take their coordinates
// from those), so the box comes without laying out the course: lookups over many lines stay cheap.
QRectF DiagramLine::SurroundRect() const {
    if (source_ == nullptr || target_ == nullptr) return {};
    const QPointF start = source_->Position();
    const QPointF end = target_->Position();
    double left = std::min(start.x(), end.x()), right = std::max(start.x(), end.x());
    double top = std::min(start.y(), end.y()), bottom = std::max(start.y(), end.y());
    if (style_ == LineStyle::SideLine) {
        for (const QPointF& lead : {start + kSideLineLead * Outward(source_->GetOrientation()),
                                    end + kSideLineLead * Outward(target_->GetOrientation())}) {
            left = std::min(left, lead.x());
            right = std::max(right, lead.x());
            top = std::min(top, lead.y());
            bottom = std::max(bottom, lead.y());
        }
    }
    return {left, top, right - left, bottom - top};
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
