#pragma once
// The base of everything placed on a diagram: a name unique in its diagram, its own visibility
// and the hiding by collapsed link points, the background flag, the restrictions, the selection
// state, stretch handles, text cells, a hint and the mouse hooks. Coordinates are the diagram's
// client coordinates (doubles) unless a name says canvas.
#include "DiagramTypes.h"
#include "TextCell.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QVector>

#include <vector>

class QPainter;

namespace kvw {

class Diagram;

// A handle of a control, numbered from 1. For blocks OrX and OrY place it as fractions of the
// bounds; for lines they are the client coordinates of the line's end.
struct StretchHandle {
    int number = 0;
    double OrX = 0;
    double OrY = 0;
    bool visible = true;
};

class DiagramControl {
public:
    DiagramControl();
    virtual ~DiagramControl();
    DiagramControl(const DiagramControl&) = delete;
    DiagramControl& operator=(const DiagramControl&) = delete;

    Diagram* GetDiagram() const { return diagram_; }
    quint64 Id() const { return id_; }
    QString Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }

    // The control's own visibility; IsShown also honours collapsed link points above it.
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool IsShown() const { return visible_ && hiddenByCollapse_ == 0; }
    bool IsBackground() const { return background_; }
    void SetBackground(bool background) { background_ = background; }
    ControlRestrictions& Restrictions() { return restrictions_; }
    const ControlRestrictions& Restrictions() const { return restrictions_; }
    bool Selected() const { return selected_; }

    virtual bool IsLine() const { return false; }
    virtual bool IsBlock() const { return false; }
    virtual QRectF SurroundRect() const = 0;
    // Whether the (rounded) point lies on the control; by default inside the surround rectangle.
    virtual bool PointInControl(const QPointF& point) const;
    virtual void Paint(QPainter& painter) = 0;

    virtual QVector<StretchHandle> Handles() const { return {}; }
    virtual QPointF HandlePosition(const StretchHandle& handle) const = 0;

    TextCell& DefaultTextCell() { return defaultCell_; }
    const TextCell& DefaultTextCell() const { return defaultCell_; }
    std::vector<TextCell>& TextCells() { return cells_; }
    // Where a cell is drawn: by default its reference rectangle mapped onto the surround rectangle.
    virtual QRectF TextCellRect(const TextCell& cell) const;
    void PaintTextCells(QPainter& painter) const;
    // Changes between the two calls repaint once, at the end.
    void BeginUpdate() { ++updateLock_; }
    void EndUpdate();
    void Changed();

    QString Hint() const { return hint_; }
    void SetHint(const QString& hint) { hint_ = hint; }
    // The canvas rectangle in which the hint stays up.
    virtual QRect HintCursorRect() const;

    virtual void Click(const QPointF& point) {}
    virtual void DblClick(const QPointF& point) {}
    virtual void MouseMove(const QPointF& point) {}
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}

    // Told when the control joins or leaves a diagram.
    virtual void DiagramChanged(Diagram* oldDiagram, Diagram* newDiagram) {}

private:
    friend class Diagram;
    Diagram* diagram_ = nullptr;
    quint64 id_;
    QString name_;
    QString hint_;
    bool visible_ = true;
    int hiddenByCollapse_ = 0;
    bool background_ = false;
    bool selected_ = false;
    ControlRestrictions restrictions_;
    TextCell defaultCell_;
    std::vector<TextCell> cells_;
    int updateLock_ = 0;
};

}  // namespace kvw
