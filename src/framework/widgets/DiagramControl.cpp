#include "DiagramControl.h"

#include "Diagram.h"
#include "RegionTests.h"

#include <QPainter>

#include <atomic>

namespace kvw {

namespace {
std::atomic<quint64> nextControlId{1};
}

DiagramControl::DiagramControl() : id_(nextControlId++) {}

DiagramControl::~DiagramControl() = default;

void DiagramControl::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    // What cannot be seen cannot stay selected.
    if (!visible && diagram_ != nullptr) diagram_->Unselect(this);
    Changed();
}

bool DiagramControl::PointInControl(const QPointF& point) const { return PointInRectRegion(SurroundRect(), point); }

QRectF DiagramControl::TextCellRect(const TextCell& cell) const {
    const QRectF bounds = SurroundRect();
    const double sx = bounds.width() / 100.0;
    const double sy = bounds.height() / 100.0;
    return QRectF(bounds.left() + cell.reference.left() * sx, bounds.top() + cell.reference.top() * sy,
                  cell.reference.width() * sx, cell.reference.height() * sy);
}

void DiagramControl::PaintTextCells(QPainter& painter) const {
    defaultCell_.Paint(painter, TextCellRect(defaultCell_));
    for (const TextCell& cell : cells_) cell.Paint(painter, TextCellRect(cell));
}

void DiagramControl::EndUpdate() {
    if (updateLock_ > 0 && --updateLock_ == 0) Changed();
}

void DiagramControl::Changed() {
    if (updateLock_ == 0 && diagram_ != nullptr) diagram_->viewport()->update();
}

QRect DiagramControl::HintCursorRect() const {
    if (diagram_ == nullptr) return SurroundRect().toRect();
    return diagram_->ClientToCanvas(SurroundRect()).toRect();
}

}  // namespace kvw
