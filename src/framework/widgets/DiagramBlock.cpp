#include "DiagramBlock.h"

#include "Diagram.h"

#include <QPainter>

#include <algorithm>

namespace kvw {

namespace {

struct HandlePlace {
    double x, y;  // fractions of the bounds
};

// Numbered from 1, clockwise from the top-left corner.
constexpr HandlePlace kHandlePlaces[8] = {{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}};

}  // namespace

QPointF LinkPoint::Position() const { return block_->LinkPointPosition(*this); }

DiagramBlock::DiagramBlock() : DiagramBlock(QRectF(0, 0, 100, 50)) {}

DiagramBlock::DiagramBlock(const QRectF& bounds) : bounds_(bounds) {
    for (int i = 0; i < 8; ++i) handles_.push_back({i + 1, kHandlePlaces[i].x, kHandlePlaces[i].y, true});
}

void DiagramBlock::SetBounds(const QRectF& bounds) {
    bounds_ = bounds;
    Changed();
}

void DiagramBlock::SetMinSize(double width, double height) {
    minWidth_ = width;
    minHeight_ = height;
}

void DiagramBlock::Paint(QPainter& painter) {
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawRect(bounds_);
}

QPointF DiagramBlock::HandlePosition(const StretchHandle& handle) const {
    return {bounds_.left() + handle.OrX * bounds_.width(), bounds_.top() + handle.OrY * bounds_.height()};
}

void DiagramBlock::SetHandleVisible(int number, bool visible) {
    for (StretchHandle& handle : handles_)
        if (handle.number == number) handle.visible = visible;
    Changed();
}

void DiagramBlock::MovePosition(const QPointF& delta) { SetBounds(MoveRectByDelta(bounds_, delta)); }

QRectF DiagramBlock::ResizeNewRect(int handle, double dx, double dy) const {
    if (handle < 1 || handle > 8) return bounds_;
    const HandlePlace place = kHandlePlaces[handle - 1];
    double left = bounds_.left(), top = bounds_.top(), right = bounds_.right(), bottom = bounds_.bottom();
    // A handle on an edge's middle moves that edge only.
    if (place.x == 0) left += dx;
    if (place.x == 1) right += dx;
    if (place.y == 0) top += dy;
    if (place.y == 1) bottom += dy;
    double width = std::max(right - left, minWidth_);
    double height = std::max(bottom - top, minHeight_);
    const bool corner = place.x != 0.5 && place.y != 0.5;
    if (Restrictions().Contains(crKeepRatio) && corner && bounds_.width() > 0 && bounds_.height() > 0) {
        const double ratio = bounds_.height() / bounds_.width();
        height = std::max(width * ratio, minHeight_);
        width = height / ratio;
    }
    // The edge opposite the dragged one stays where it was.
    const double x = place.x == 0 ? bounds_.right() - width : bounds_.left();
    const double y = place.y == 0 ? bounds_.bottom() - height : bounds_.top();
    return {x, y, width, height};
}

LinkPoint& DiagramBlock::AddLinkPoint(const QPointF& reference, Orientation orientation) {
    linkPoints_.push_back(std::make_unique<LinkPoint>(this, reference, orientation));
    return *linkPoints_.back();
}

void DiagramBlock::ClearLinkPoints() {
    // Lines may not outlive the points they are anchored at.
    if (GetDiagram() != nullptr) GetDiagram()->RemoveLinesOf(this);
    linkPoints_.clear();
}

QPointF DiagramBlock::LinkPointPosition(const LinkPoint& point) const {
    const QRectF ref = referenceRect_;
    const double fx = ref.width() == 0 ? 0 : (point.Reference().x() - ref.left()) / ref.width();
    const double fy = ref.height() == 0 ? 0 : (point.Reference().y() - ref.top()) / ref.height();
    return {bounds_.left() + fx * bounds_.width(), bounds_.top() + fy * bounds_.height()};
}

}  // namespace kvw
