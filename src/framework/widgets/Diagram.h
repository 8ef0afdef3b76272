#pragma once
// The diagram: a graphics view whose controls live in one list that is also their z-order (the
// last is in front). Client coordinates are the diagram's own (doubles, the scene's); canvas
// coordinates are viewport pixels, after scrolling and zoom. The diagram runs the mouse
// interactions (select, move, resize through handles), keeps the modified flag and a named undo
// stack, answers hint requests and takes in-process drags; every interaction asks the
// controls' restrictions first. There are no rulers and no rotation.
#include "DiagramControl.h"
#include "UndoStack.h"

#include <QGraphicsView>
#include <QImage>

#include <map>
#include <memory>
#include <vector>

namespace kvw {

class DiagramBlock;
class DiagramLine;
class DragObject;
class LinkPoint;

enum class DragState { Enter, Move, Leave };

class Diagram : public QGraphicsView {
    Q_OBJECT
public:
    explicit Diagram(QWidget* parent = nullptr);
    ~Diagram() override;

    // Coordinates.
    QPointF ClientToCanvas(const QPointF& point) const;
    QPointF CanvasToClient(const QPointF& point) const;
    QRectF ClientToCanvas(const QRectF& rect) const;
    QRectF CanvasToClient(const QRectF& rect) const;
    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);
    bool ScrollBarsVisible() const { return scrollBarsVisible_; }
    void SetScrollBarsVisible(bool visible);
    // Makes the scroll range cover every control (and at least the viewport).
    void RecomputeScrollRange();
    // The client rectangle the viewport shows.
    QRectF ClipRect() const;
    bool RulerAtPos(const QPoint& canvasPoint) const { return false; }

    // Background: a picture in canvas coordinates, then the paint hook.
    void SetBackgroundPicture(const QImage& picture);
    QImage BackgroundPicture() const { return backgroundPicture_; }

    // Controls. Adding gives the control a unique name when it has none.
    DiagramControl* Add(std::unique_ptr<DiagramControl> control);
    template <class T>
    T* AddControl(std::unique_ptr<T> control) {
        return static_cast<T*>(Add(std::move(control)));
    }
    // Removes and destroys the control; a block takes its lines with it. The undo steps end here:
    // they might refer to what is gone.
    void Remove(DiagramControl* control);
    void Clear();
    int ControlCount() const { return int(controls_.size()); }
    DiagramControl* ControlAt(int index) const { return controls_[size_t(index)].get(); }
    int IndexOf(const DiagramControl* control) const;
    DiagramControl* FindById(quint64 id) const;
    DiagramControl* FindByName(const QString& name) const;
    void BringToFront(DiagramControl* control);
    void SendToBack(DiagramControl* control);
    // A name not yet used in this diagram and not given out before: base1, base2, ...
    QString FindCompName(const QString& base);
    // The topmost shown control whose surround rectangle, widened by the tolerance, holds the
    // point and which accepts the rounded point; background controls and lines may be left out.
    DiagramControl* FindControlAt(const QPointF& clientPoint, bool skipBackground = false, bool excludeLines = false,
                                  double tolerance = 5) const;

    // Lines. Link joins two points with the line (refused when either block has crNoLink).
    DiagramLine* Link(LinkPoint* source, LinkPoint* target, std::unique_ptr<DiagramLine> line);
    QVector<DiagramLine*> LinesAt(const LinkPoint* point) const;
    // The lines anchored at any point of the block.
    QVector<DiagramLine*> LinesOf(const DiagramBlock* block) const;
    // Collapsing a collapsable point hides the lines anchored there and, below them, the blocks
    // at their other ends with the lines that leave those blocks, and so on; expanding shows
    // exactly what the collapse hid. False when the point cannot change so.
    bool SetCollapsed(LinkPoint& point, bool collapsed);
    bool ShowLinkPoints() const { return showLinkPoints_; }
    void SetShowLinkPoints(bool show);
    bool LinesInFront() const { return linesInFront_; }
    void SetLinesInFront(bool inFront);
    HandleStyle GetHandleStyle() const { return handleStyle_; }
    void SetHandleStyle(HandleStyle style);

    // Selection.
    bool Select(DiagramControl* control);
    void Unselect(DiagramControl* control);
    void UnselectAll();
    int SelectedCount(bool blocksOnly) const;
    QVector<DiagramControl*> Selection() const;
    struct HandleHit {
        DiagramControl* control = nullptr;
        int handle = 0;
    };
    // The shown handle of a selected control at a canvas point.
    HandleHit HandleAt(const QPointF& canvasPoint) const;
    // Size of a handle's square in canvas pixels.
    static constexpr int kHandleSize = 7;

    // What the restrictions allow of the selection. Deleting is one undo step.
    bool CanEdit(const DiagramControl* control) const;
    int DeleteSelected();
    QVector<DiagramControl*> ClipboardSelection() const;

    MouseState GetMouseState() const { return mouseState_; }
    bool IsModified() const { return modified_; }
    void SetModified(bool modified);
    UndoStack& GetUndoStack() { return undo_; }
    bool Undo();

    // The hint for a canvas point: text and the canvas rectangle in which it stays. By default
    // that of the control under the point; false when there is none to show.
    virtual bool DoShowHint(const QPoint& canvasPoint, QString& text, QRect& cursorRect);

    // Paints every shown control (lines before or after the blocks) with the painter in client
    // coordinates.
    void PaintControls(QPainter& painter, const QRectF& clientClip);
    // Puts a drag object on the drag data and runs the drag (blocking until it ends).
    virtual void BeginDrag(std::shared_ptr<DragObject> object);
    bool DragAccepted() const { return dragAccepted_; }

signals:
    void ControlSelected(kvw::DiagramControl* control);
    void ControlUnselected(kvw::DiagramControl* control);
    void ControlClicked(kvw::DiagramControl* control);
    void ControlDblClicked(kvw::DiagramControl* control);
    void Modified();

protected:
    // Painted after the background picture, in client coordinates; clip is the client
    // rectangle to paint.
    virtual void PaintBackground(QPainter& painter, const QRectF& clip) {}
    // Mouse hooks, called before the kit acts; true swallows the event.
    virtual bool DiagramMouseDown(QMouseEvent* event, const QPointF& clientPoint) { return false; }
    virtual bool DiagramMouseMove(QMouseEvent* event, const QPointF& clientPoint) { return false; }
    virtual bool DiagramMouseUp(QMouseEvent* event, const QPointF& clientPoint) { return false; }
    virtual bool DiagramDblClick(QMouseEvent* event, const QPointF& clientPoint) { return false; }
    // Drags: whether the object may be dropped at the point (accept starts false), and the drop.
    virtual void DragOver(DragObject& object, const QPointF& clientPoint, DragState state, bool& accept) {}
    virtual void DragDrop(DragObject& object, const QPointF& clientPoint) {}
    // The drag object for a drag started with Ctrl held on the control (which may be none);
    // none lets the mouse act as usual.
    virtual std::shared_ptr<DragObject> StartDrag(DiagramControl* control) { return nullptr; }

    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintSelection(QPainter& painter);
    void PaintTracking(QPainter& painter);
    void Hover(const QPointF& clientPoint);
    void FinishMove(const QPointF& delta);
    void FinishResize(const QPointF& delta);
    void RemoveLinesOf(const DiagramBlock* block);
    // Controls taken out of the list with the places they had, in the order taken.
    using Taken = std::vector<std::pair<int, std::unique_ptr<DiagramControl>>>;
    // Takes the control out, a block's lines first.
    void Take(DiagramControl* control, Taken& taken);
    // Puts taken controls back at their places.
    void Restore(Taken& taken);
    void Drag(QDropEvent* event, DragState state);
    friend class DiagramBlock;

    std::vector<std::unique_ptr<DiagramControl>> controls_;
    std::map<QString, int> nameCounters_;
    QImage backgroundPicture_;
    double zoom_ = 1;
    bool scrollBarsVisible_ = true;
    bool showLinkPoints_ = false;
    bool linesInFront_ = false;
    HandleStyle handleStyle_ = HandleStyle::Size;
    bool modified_ = false;
    UndoStack undo_;

    // The interaction under way.
    MouseState mouseState_ = MouseState::Idle;
    bool pressed_ = false;
    bool dragged_ = false;
    QPointF pressPoint_;
    DiagramControl* pressedControl_ = nullptr;
    int pressedHandle_ = 0;
    QVector<DiagramBlock*> moving_;
    QPointF trackDelta_;
    quint64 hoveredId_ = 0;

    std::shared_ptr<DragObject> dragObject_;
    bool dragAccepted_ = false;
};

}  // namespace kvw
