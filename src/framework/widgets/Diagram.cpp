#include "Diagram.h"

#include "DiagramBlock.h"
#include "DiagramLine.h"
#include "DragObject.h"
#include "LinkPoint.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QGraphicsScene>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <deque>
#include <set>

namespace kvw {

namespace {

// Room left below and right of the last control when the scroll range is computed.
constexpr double kScrollMargin = 20;
// Lines have an empty surround rectangle along an axis when they run straight; painting looks
// a little further for them.
constexpr double kPaintSlack = 16;

}  // namespace

Diagram::Diagram(QWidget* parent) : QGraphicsView(parent) {
    setScene(new QGraphicsScene(this));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    setAcceptDrops(true);
    RecomputeScrollRange();
}

Diagram::~Diagram() = default;

QPointF Diagram::ClientToCanvas(const QPointF& point) const { return viewportTransform().map(point); }

QPointF Diagram::CanvasToClient(const QPointF& point) const { return viewportTransform().inverted().map(point); }

QRectF Diagram::ClientToCanvas(const QRectF& rect) const { return viewportTransform().mapRect(rect); }

QRectF Diagram::CanvasToClient(const QRectF& rect) const { return viewportTransform().inverted().mapRect(rect); }

void Diagram::SetZoom(double zoom) {
    if (zoom <= 0) return;
    zoom_ = zoom;
    setTransform(QTransform::fromScale(zoom, zoom));
    RecomputeScrollRange();
}

void Diagram::SetScrollBarsVisible(bool visible) {
    scrollBarsVisible_ = visible;
    const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

void Diagram::RecomputeScrollRange() {
    double right = 0, bottom = 0;
    for (const auto& control : controls_) {
        if (!control->IsShown()) continue;
        const QRectF r = control->SurroundRect();
        right = std::max(right, r.right());
        bottom = std::max(bottom, r.bottom());
    }
    // The client origin stays in the viewport's top-left corner when nothing is scrolled.
    const QRectF range(0, 0, std::max(right + kScrollMargin, viewport()->width() / zoom_),
                       std::max(bottom + kScrollMargin, viewport()->height() / zoom_));
    scene()->setSceneRect(range);
    setSceneRect(range);
}

QRectF Diagram::ClipRect() const { return CanvasToClient(QRectF(viewport()->rect())); }

void Diagram::SetBackgroundPicture(const QImage& picture) {
    backgroundPicture_ = picture;
    viewport()->update();
}

DiagramControl* Diagram::Add(std::unique_ptr<DiagramControl> control) {
    if (control == nullptr) return nullptr;
    if (control->Name().isEmpty()) control->SetName(FindCompName(control->IsLine() ? "Line" : "Block"));
    control->diagram_ = this;
    controls_.push_back(std::move(control));
    DiagramControl* added = controls_.back().get();
    added->DiagramChanged(nullptr, this);
    viewport()->update();
    return added;
}

void Diagram::Remove(DiagramControl* control) {
    if (IndexOf(control) < 0) return;
    Taken taken;
    Take(control, taken);
    // Steps taken back later could bring lines back to a block that no longer exists.
    undo_.Clear();
}

void Diagram::Take(DiagramControl* control, Taken& taken) {
    if (IndexOf(control) < 0) return;
    if (control->IsBlock()) {
        for (DiagramLine* line : LinesOf(static_cast<DiagramBlock*>(control))) Take(line, taken);
    }
    Unselect(control);
    const int index = IndexOf(control);
    taken.emplace_back(index, std::move(controls_[size_t(index)]));
    controls_.erase(controls_.begin() + index);
    if (pressedControl_ == control) pressedControl_ = nullptr;
    if (control->IsBlock()) moving_.removeAll(static_cast<DiagramBlock*>(control));
    control->diagram_ = nullptr;
    control->DiagramChanged(this, nullptr);
    viewport()->update();
}

void Diagram::Restore(Taken& taken) {
    // Backwards, so that each control finds the list as it was when it was taken.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        DiagramControl* control = it->second.get();
        const int index = std::min(it->first, ControlCount());
        controls_.insert(controls_.begin() + index, std::move(it->second));
        control->diagram_ = this;
        control->DiagramChanged(nullptr, this);
    }
    taken.clear();
    viewport()->update();
}

void Diagram::Clear() {
    while (!controls_.empty()) Remove(controls_.back().get());
}

QVector<DiagramLine*> Diagram::LinesOf(const DiagramBlock* block) const {
    QVector<DiagramLine*> lines;
    for (const auto& control : controls_) {
        if (!control->IsLine()) continue;
        auto* line = static_cast<DiagramLine*>(control.get());
        const bool anchored = (line->Source() != nullptr && line->Source()->Block() == block) ||
                              (line->Target() != nullptr && line->Target()->Block() == block);
        if (anchored) lines << line;
    }
    return lines;
}

void Diagram::RemoveLinesOf(const DiagramBlock* block) {
    for (DiagramLine* line : LinesOf(block)) Remove(line);
}

int Diagram::IndexOf(const DiagramControl* control) const {
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].get() == control) return int(i);
    return -1;
}

DiagramControl* Diagram::FindById(quint64 id) const {
    for (const auto& control : controls_)
        if (control->Id() == id) return control.get();
    return nullptr;
}

DiagramControl* Diagram::FindByName(const QString& name) const {
    for (const auto& control : controls_)
        if (control->Name().compare(name, Qt::CaseInsensitive) == 0) return control.get();
    return nullptr;
}

void Diagram::BringToFront(DiagramControl* control) {
    const int index = IndexOf(control);
    if (index < 0) return;
    std::rotate(controls_.begin() + index, controls_.begin() + index + 1, controls_.end());
    viewport()->update();
}

void Diagram::SendToBack(DiagramControl* control) {
    const int index = IndexOf(control);
    if (index < 0) return;
    std::rotate(controls_.begin(), controls_.begin() + index, controls_.begin() + index + 1);
    viewport()->update();
}

QString Diagram::FindCompName(const QString& base) {
    int& counter = nameCounters_[base];
    QString name;
    do {
        name = base + QString::number(++counter);
    } while (FindByName(name) != nullptr);
    return name;
}

DiagramControl* Diagram::FindControlAt(const QPointF& clientPoint, bool skipBackground, bool excludeLines,
                                       double tolerance) const {
    if (RulerAtPos(ClientToCanvas(clientPoint).toPoint())) return nullptr;
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        DiagramControl* control = it->get();
        if (!control->IsShown()) continue;
        if (skipBackground && control->IsBackground()) continue;
        if (excludeLines && control->IsLine()) continue;
        if (!control->SurroundRect().adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(clientPoint)) continue;
        if (control->PointInControl(clientPoint)) return control;
    }
    return nullptr;
}

DiagramLine* Diagram::Link(LinkPoint* source, LinkPoint* target, std::unique_ptr<DiagramLine> line) {
    if (source == nullptr || target == nullptr || line == nullptr) return nullptr;
    if (source->Block()->Restrictions().Contains(crNoLink) || target->Block()->Restrictions().Contains(crNoLink))
        return nullptr;
    line->Anchor(source, target);
    return AddControl(std::move(line));
}

QVector<DiagramLine*> Diagram::LinesAt(const LinkPoint* point) const {
    QVector<DiagramLine*> lines;
    for (const auto& control : controls_) {
        if (!control->IsLine()) continue;
        auto* line = static_cast<DiagramLine*>(control.get());
        if (line->Source() == point || line->Target() == point) lines << line;
    }
    return lines;
}

bool Diagram::SetCollapsed(LinkPoint& point, bool collapsed) {
    if (!point.Collapsable() || point.collapsed_ == collapsed) return false;
    point.collapsed_ = collapsed;
    if (!collapsed) {
        for (quint64 id : point.hidden_)
            if (DiagramControl* control = FindById(id)) --control->hiddenByCollapse_;
        point.hidden_.clear();
        viewport()->update();
        return true;
    }
    auto hide = [&](DiagramControl* control) {
        ++control->hiddenByCollapse_;
        point.hidden_.push_back(control->Id());
        Unselect(control);
    };
    // Walk away from the point: each line reached is hidden with the block at its far end,
    // and the lines leaving that block are walked in turn.
    std::set<const DiagramControl*> seen{point.Block()};
    std::deque<std::pair<DiagramLine*, const DiagramBlock*>> pending;
    for (DiagramLine* line : LinesAt(&point)) pending.emplace_back(line, point.Block());
    while (!pending.empty()) {
        auto [line, from] = pending.front();
        pending.pop_front();
        if (!seen.insert(line).second) continue;
        hide(line);
        LinkPoint* far = line->Source()->Block() == from ? line->Target() : line->Source();
        DiagramBlock* block = far->Block();
        if (!seen.insert(block).second) continue;
        hide(block);
        for (const auto& control : controls_) {
            if (!control->IsLine()) continue;
            auto* next = static_cast<DiagramLine*>(control.get());
            if (next->Source() != nullptr && next->Source()->Block() == block) pending.emplace_back(next, block);
        }
    }
    viewport()->update();
    return true;
}

void Diagram::SetShowLinkPoints(bool show) {
    showLinkPoints_ = show;
    viewport()->update();
}

void Diagram::SetLinesInFront(bool inFront) {
    linesInFront_ = inFront;
    viewport()->update();
}

void Diagram::SetHandleStyle(HandleStyle style) {
    handleStyle_ = style;
    viewport()->update();
}

bool Diagram::Select(DiagramControl* control) {
    if (control == nullptr || !control->IsShown() || control->Restrictions().Contains(crNoSelect)) return false;
    if (control->selected_) return true;
    control->selected_ = true;
    emit ControlSelected(control);
    viewport()->update();
    return true;
}

void Diagram::Unselect(DiagramControl* control) {
    if (control == nullptr || !control->selected_) return;
    control->selected_ = false;
    emit ControlUnselected(control);
    viewport()->update();
}

void Diagram::UnselectAll() {
    for (const auto& control : controls_) Unselect(control.get());
}

int Diagram::SelectedCount(bool blocksOnly) const {
    return int(std::count_if(controls_.begin(), controls_.end(), [&](const auto& control) {
        return control->Selected() && (!blocksOnly || control->IsBlock());
    }));
}

QVector<DiagramControl*> Diagram::Selection() const {
    QVector<DiagramControl*> selection;
    for (const auto& control : controls_)
        if (control->Selected()) selection << control.get();
    return selection;
}

Diagram::HandleHit Diagram::HandleAt(const QPointF& canvasPoint) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        DiagramControl* control = it->get();
        if (!control->Selected() || !control->IsShown() || !control->IsBlock()) continue;
        if (control->Restrictions().Contains(crNoResize)) continue;
        for (const StretchHandle& handle : control->Handles()) {
            if (!handle.visible) continue;
            const QPointF centre = ClientToCanvas(control->HandlePosition(handle));
            const double reach = kHandleSize / 2.0 + 1;
            if (std::abs(canvasPoint.x() - centre.x()) <= reach && std::abs(canvasPoint.y() - centre.y()) <= reach)
                return {control, handle.number};
        }
    }
    return {};
}

bool Diagram::CanEdit(const DiagramControl* control) const {
    return control != nullptr && !control->Restrictions().Contains(crNoEdit);
}

int Diagram::DeleteSelected() {
    auto taken = std::make_shared<Taken>();
    int deleted = 0;
    for (DiagramControl* control : Selection()) {
        // A selected line may already have gone with its block.
        if (IndexOf(control) < 0 || control->Restrictions().Contains(crNoDelete)) continue;
        Take(control, *taken);
        ++deleted;
    }
    if (deleted == 0) return 0;
    undo_.Push(tr("Delete"), [this, taken] { Restore(*taken); });
    SetModified(true);
    return deleted;
}

QVector<DiagramControl*> Diagram::ClipboardSelection() const {
    QVector<DiagramControl*> selection = Selection();
    selection.removeIf([](const DiagramControl* control) { return control->Restrictions().Contains(crNoClipboard); });
    return selection;
}

void Diagram::SetModified(bool modified) {
    modified_ = modified;
    if (modified) emit Modified();
}

bool Diagram::Undo() {
    if (!undo_.Undo()) return false;
    SetModified(true);
    viewport()->update();
    return true;
}

bool Diagram::DoShowHint(const QPoint& canvasPoint, QString& text, QRect& cursorRect) {
    const DiagramControl* control = FindControlAt(CanvasToClient(QPointF(canvasPoint)));
    if (control == nullptr || control->Hint().isEmpty()) return false;
    text = control->Hint();
    cursorRect = control->HintCursorRect();
    return true;
}

void Diagram::PaintControls(QPainter& painter, const QRectF& clientClip) {
    auto pass = [&](bool lines) {
        for (const auto& control : controls_) {
            if (!control->IsShown() || control->IsLine() != lines) continue;
            if (!control->SurroundRect().adjusted(-kPaintSlack, -kPaintSlack, kPaintSlack, kPaintSlack).intersects(clientClip))
                continue;
            painter.save();
            control->Paint(painter);
            control->PaintTextCells(painter);
            painter.restore();
        }
    };
    pass(!linesInFront_);
    pass(linesInFront_);
}

void Diagram::drawBackground(QPainter* painter, const QRectF& rect) {
    painter->fillRect(rect, backgroundBrush().style() == Qt::NoBrush ? QBrush(Qt::white) : backgroundBrush());
    if (!backgroundPicture_.isNull()) {
        painter->save();
        painter->resetTransform();
        painter->drawImage(QPoint(0, 0), backgroundPicture_);
        painter->restore();
    }
    PaintBackground(*painter, rect);
}

void Diagram::drawForeground(QPainter* painter, const QRectF& rect) {
    PaintControls(*painter, rect);
    painter->save();
    painter->resetTransform();
    PaintSelection(*painter);
    PaintTracking(*painter);
    painter->restore();
}

void Diagram::PaintSelection(QPainter& painter) {
    const QColor highlight(0x20, 0x60, 0xd0);
    for (const auto& control : controls_) {
        if (!control->IsShown()) continue;
        if (showLinkPoints_ && control->IsBlock()) {
            painter.setPen(QPen(highlight, 1));
            for (const auto& point : static_cast<DiagramBlock*>(control.get())->LinkPoints()) {
                if (!point->Visible()) continue;
                const QPointF at = ClientToCanvas(point->Position());
                painter.drawLine(at + QPointF(-3, -3), at + QPointF(3, 3));
                painter.drawLine(at + QPointF(-3, 3), at + QPointF(3, -3));
            }
        }
        if (!control->Selected()) continue;
        if (handleStyle_ == HandleStyle::Visio && !control->IsLine()) {
            painter.setPen(QPen(highlight, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(ClientToCanvas(control->SurroundRect()));
        }
        if (control->IsBlock() && control->Restrictions().Contains(crNoResize)) continue;
        painter.setPen(QPen(highlight, 1));
        painter.setBrush(Qt::white);
        for (const StretchHandle& handle : control->Handles()) {
            if (!handle.visible) continue;
            const QPointF centre = ClientToCanvas(control->HandlePosition(handle));
            painter.drawRect(QRectF(centre.x() - kHandleSize / 2.0, centre.y() - kHandleSize / 2.0, kHandleSize, kHandleSize));
        }
    }
}

void Diagram::PaintTracking(QPainter& painter) {
    if (mouseState_ == MouseState::Idle) return;
    painter.setPen(QPen(QColor(0x20, 0x60, 0xd0), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    if (mouseState_ == MouseState::Resizing) {
        const auto* block = static_cast<const DiagramBlock*>(pressedControl_);
        painter.drawRect(ClientToCanvas(block->ResizeNewRect(pressedHandle_, trackDelta_.x(), trackDelta_.y())));
        return;
    }
    for (const DiagramBlock* block : moving_) painter.drawRect(ClientToCanvas(block->MoveRectByDelta(block->Bounds(), trackDelta_)));
}

void Diagram::mousePressEvent(QMouseEvent* event) {
    const QPointF client = CanvasToClient(event->position());
    if (DiagramMouseDown(event, client) || event->button() != Qt::LeftButton) return;
    pressed_ = true;
    dragged_ = false;
    pressPoint_ = client;
    trackDelta_ = {};
    pressedHandle_ = 0;
    moving_.clear();
    const HandleHit hit = HandleAt(event->position());
    if (hit.control != nullptr) {
        pressedControl_ = hit.control;
        pressedHandle_ = hit.handle;
        return;
    }
    pressedControl_ = FindControlAt(client);
    if (pressedControl_ == nullptr) {
        UnselectAll();
        return;
    }
    if (!pressedControl_->Selected()) {
        if (!(event->modifiers() & Qt::ShiftModifier)) UnselectAll();
        Select(pressedControl_);
    }
    if (!pressedControl_->IsBlock() || pressedControl_->Restrictions().Contains(crNoMove)) return;
    // The pressed block moves, and with it the other selected blocks that may move.
    moving_ << static_cast<DiagramBlock*>(pressedControl_);
    for (DiagramControl* control : Selection())
        if (control != pressedControl_ && control->IsBlock() && !control->Restrictions().Contains(crNoMove))
            moving_ << static_cast<DiagramBlock*>(control);
    QPointF none;
    for (DiagramBlock* block : moving_) block->MoveStep(MoveStage::Cursor, none);
}

void Diagram::mouseMoveEvent(QMouseEvent* event) {
    const QPointF client = CanvasToClient(event->position());
    if (DiagramMouseMove(event, client)) return;
    if (!pressed_) {
        Hover(client);
        return;
    }
    QPointF delta = client - pressPoint_;
    if (delta.isNull()) return;
    if (!dragged_ && (event->modifiers() & Qt::ControlModifier)) {
        if (std::shared_ptr<DragObject> object = StartDrag(pressedControl_)) {
            pressed_ = false;
            moving_.clear();
            BeginDrag(std::move(object));
            return;
        }
    }
    const MoveStage stage = dragged_ ? MoveStage::Drag : MoveStage::Start;
    dragged_ = true;
    if (pressedHandle_ != 0) {
        mouseState_ = MouseState::Resizing;
        static_cast<DiagramBlock*>(pressedControl_)->ResizeStep(stage, pressedHandle_, delta);
    } else if (!moving_.isEmpty()) {
        mouseState_ = MouseState::Moving;
        for (DiagramBlock* block : moving_) block->MoveStep(stage, delta);
    }
    trackDelta_ = delta;
    viewport()->update();
}

void Diagram::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF client = CanvasToClient(event->position());
    if (DiagramMouseUp(event, client) || !pressed_) return;
    pressed_ = false;
    const QPointF delta = client - pressPoint_;
    if (dragged_ && mouseState_ == MouseState::Resizing) {
        FinishResize(delta);
    } else if (dragged_ && mouseState_ == MouseState::Moving) {
        FinishMove(delta);
    } else if (!dragged_ && pressedControl_ != nullptr) {
        pressedControl_->Click(client);
        emit ControlClicked(pressedControl_);
    }
    mouseState_ = MouseState::Idle;
    moving_.clear();
    pressedControl_ = nullptr;
    pressedHandle_ = 0;
    viewport()->update();
}

void Diagram::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPointF client = CanvasToClient(event->position());
    if (DiagramDblClick(event, client)) return;
    if (DiagramControl* control = FindControlAt(client)) {
        control->DblClick(client);
        emit ControlDblClicked(control);
    }
}

// The size cursor of each handle, numbered clockwise from the top-left corner.
Qt::CursorShape HandleCursor(int handle) {
    constexpr Qt::CursorShape shapes[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                           Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    return handle >= 1 && handle <= 8 ? shapes[handle - 1] : Qt::ArrowCursor;
}

void Diagram::Hover(const QPointF& clientPoint) {
    const HandleHit hit = HandleAt(ClientToCanvas(clientPoint));
    if (hit.control != nullptr)
        viewport()->setCursor(HandleCursor(hit.handle));
    else
        viewport()->unsetCursor();
    DiagramControl* control = FindControlAt(clientPoint);
    const quint64 id = control != nullptr ? control->Id() : 0;
    if (id != hoveredId_) {
        if (DiagramControl* left = FindById(hoveredId_)) left->MouseLeave();
        hoveredId_ = id;
        if (control != nullptr) control->MouseEnter();
    }
    if (control != nullptr) control->MouseMove(clientPoint);
}

void Diagram::FinishMove(const QPointF& dropDelta) {
    QPointF delta = dropDelta;
    for (DiagramBlock* block : moving_) block->MoveStep(MoveStage::Drop, delta);
    std::vector<std::pair<quint64, QRectF>> before;
    for (DiagramBlock* block : moving_) {
        before.emplace_back(block->Id(), block->Bounds());
        block->MovePosition(delta);
    }
    undo_.Push(tr("Move"), [this, before] {
        for (const auto& [id, bounds] : before)
            if (DiagramControl* control = FindById(id)) static_cast<DiagramBlock*>(control)->SetBounds(bounds);
    });
    SetModified(true);
    RecomputeScrollRange();
}

void Diagram::FinishResize(const QPointF& dropDelta) {
    QPointF delta = dropDelta;
    auto* block = static_cast<DiagramBlock*>(pressedControl_);
    block->ResizeStep(MoveStage::Drop, pressedHandle_, delta);
    const QRectF before = block->Bounds();
    block->SetBounds(block->ResizeNewRect(pressedHandle_, delta.x(), delta.y()));
    undo_.Push(tr("Resize"), [this, id = block->Id(), before] {
        if (DiagramControl* control = FindById(id)) static_cast<DiagramBlock*>(control)->SetBounds(before);
    });
    SetModified(true);
    RecomputeScrollRange();
}

void Diagram::BeginDrag(std::shared_ptr<DragObject> object) {
    auto* drag = new QDrag(this);
    drag->setMimeData(DragObject::ToMimeData(std::move(object)));
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void Diagram::dragEnterEvent(QDragEnterEvent* event) {
    dragObject_ = DragObject::FromMimeData(event->mimeData());
    if (dragObject_ == nullptr) {
        event->ignore();
        return;
    }
    Drag(event, DragState::Enter);
    // Taken in even when refused here, so that the moves still come and may accept.
    event->acceptProposedAction();
}

void Diagram::dragMoveEvent(QDragMoveEvent* event) {
    if (dragObject_ == nullptr) {
        event->ignore();
        return;
    }
    Drag(event, DragState::Move);
    if (dragAccepted_)
        event->acceptProposedAction();
    else
        event->ignore();
}

void Diagram::dragLeaveEvent(QDragLeaveEvent* event) {
    if (dragObject_ != nullptr) {
        bool ignored = false;
        DragOver(*dragObject_, QPointF(), DragState::Leave, ignored);
    }
    dragObject_.reset();
    dragAccepted_ = false;
    viewport()->unsetCursor();
    event->accept();
}

void Diagram::dropEvent(QDropEvent* event) {
    // The object is looked up again: its source may have gone while it was dragged.
    std::shared_ptr<DragObject> object = DragObject::FromMimeData(event->mimeData());
    if (object != nullptr && object == dragObject_ && dragAccepted_) {
        DragDrop(*object, CanvasToClient(event->position()));
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    dragObject_.reset();
    dragAccepted_ = false;
    viewport()->unsetCursor();
}

void Diagram::Drag(QDropEvent* event, DragState state) {
    dragAccepted_ = false;
    DragOver(*dragObject_, CanvasToClient(event->position()), state, dragAccepted_);
    viewport()->setCursor(dragObject_->Cursor(dragAccepted_));
}

bool Diagram::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString text;
        QRect rect;
        if (DoShowHint(help->pos(), text, rect))
            QToolTip::showText(help->globalPos(), text, viewport(), rect);
        else
            QToolTip::hideText();
        return true;
    }
    return QGraphicsView::viewportEvent(event);
}

void Diagram::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    RecomputeScrollRange();
}

}  // namespace kvw
