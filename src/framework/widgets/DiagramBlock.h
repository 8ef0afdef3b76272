#pragma once
// A block: bounds and minimum sizes in client coordinates, a paint hook, eight numbered stretch
// handles (1 top left, clockwise, so 4 is the middle of the right edge) that may be hidden one by
// one, link points, and the staged move and resize hooks through which the diagram moves and
// resizes it.
#include "DiagramControl.h"
#include "LinkPoint.h"

#include <QBrush>
#include <QPen>

#include <memory>

namespace kvw {

class DiagramBlock : public DiagramControl {
public:
    DiagramBlock();
    explicit DiagramBlock(const QRectF& bounds);

    bool IsBlock() const override { return true; }
    QRectF Bounds() const { return bounds_; }
    void SetBounds(const QRectF& bounds);
    double MinWidth() const { return minWidth_; }
    double MinHeight() const { return minHeight_; }
    void SetMinSize(double width, double height);

    QRectF SurroundRect() const override { return bounds_; }
    void Paint(QPainter& painter) override;

    QVector<StretchHandle> Handles() const override { return handles_; }
    QPointF HandlePosition(const StretchHandle& handle) const override;
    void SetHandleVisible(int number, bool visible);

    // Hooks of a move: stage Cursor when the button goes down on the block, Start for the first
    // step of a drag, Drag for each further step and Drop when the button is released; a hook
    // may change the delta (to limit it). The diagram moves the block after the Drop stage.
    virtual void MoveStep(MoveStage stage, QPointF& delta) {}
    // The same for a resize through a handle.
    virtual void ResizeStep(MoveStage stage, int handle, QPointF& delta) {}
    // Moves the block by the delta.
    virtual void MovePosition(const QPointF& delta);
    QRectF MoveRectByDelta(const QRectF& rect, const QPointF& delta) const { return rect.translated(delta); }
    // The bounds after dragging the handle by (dx, dy), honouring the minimum sizes and
    // crKeepRatio.
    QRectF ResizeNewRect(int handle, double dx, double dy) const;

    LinkPoint& AddLinkPoint(const QPointF& reference, Orientation orientation);
    void ClearLinkPoints();
    const std::vector<std::unique_ptr<LinkPoint>>& LinkPoints() const { return linkPoints_; }
    // The rectangle in which link points are given, (0, 0)–(100, 100) unless changed.
    QRectF ReferenceRect() const { return referenceRect_; }
    void SetReferenceRect(const QRectF& rect) { referenceRect_ = rect; }
    // Where a link point lies; by default its reference place mapped proportionally.
    virtual QPointF LinkPointPosition(const LinkPoint& point) const;

    QBrush brush{QColor(0xf4, 0xf7, 0xfb)};
    QPen pen{QColor(0x40, 0x60, 0x90), 1};

private:
    QRectF bounds_;
    double minWidth_ = 10;
    double minHeight_ = 10;
    QVector<StretchHandle> handles_;
    QRectF referenceRect_{0, 0, 100, 100};
    std::vector<std::unique_ptr<LinkPoint>> linkPoints_;
};

}  // namespace kvw
