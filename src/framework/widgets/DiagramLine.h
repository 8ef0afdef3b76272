#pragma once
// A line anchored at two link points; it follows its blocks because its course is computed from
// the points' current places. Straight lines join the points directly; side lines leave and
// enter by the points' orientations in horizontal and vertical segments.
#include "DiagramControl.h"

#include <QPen>

namespace kvw {

class LinkPoint;

class DiagramLine : public DiagramControl {
public:
    DiagramLine();

    bool IsLine() const override { return true; }
    LinkPoint* Source() const { return source_; }
    LinkPoint* Target() const { return target_; }
    void Anchor(LinkPoint* source, LinkPoint* target);

    LineStyle Style() const { return style_; }
    void SetStyle(LineStyle style);

    // The course in client coordinates, from the source to the target; empty unless anchored.
    QVector<QPointF> Points() const;
    QRectF SurroundRect() const override;
    bool PointInControl(const QPointF& point) const override;
    void Paint(QPainter& painter) override;
    QRectF TextCellRect(const TextCell& cell) const override;

    // Handle 1 at the source end, 2 at the target end.
    QVector<StretchHandle> Handles() const override;
    QPointF HandlePosition(const StretchHandle& handle) const override { return {handle.OrX, handle.OrY}; }

    // Draws the arrowhead at `tip` for a line arriving from `from`; true when the hook drew it,
    // false to let the kit draw its own.
    virtual bool PaintArrow(QPainter& painter, const QPointF& tip, const QPointF& from) { return false; }

    // The pen style of a style code: 0 solid, 1 dash, 2 dot.
    static Qt::PenStyle PenStyleOf(int code);

    QPen pen{QColor(0x40, 0x60, 0x90), 2};
    QPen selectedPen{QColor(0xe0, 0x60, 0x20), 2};
    bool sourceArrow = false;
    bool targetArrow = true;

    // How far a side line runs straight out of a point before it turns.
    static constexpr double kSideLineLead = 12;
    // How far from the course a point still lies on the line.
    static constexpr double kHitDistance = 5;

private:
    void PaintKitArrow(QPainter& painter, const QPointF& tip, const QPointF& from) const;

    LinkPoint* source_ = nullptr;
    LinkPoint* target_ = nullptr;
    LineStyle style_ = LineStyle::Straight;
};

}  // namespace kvw
