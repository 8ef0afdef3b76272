#include "BandedGridView.h"

#include "GridValue.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace kvw {

BandedGridView::BandedGridView(BandedGridModel* model, QWidget* parent) : QAbstractScrollArea(parent), model_(model) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(false);
    connect(model_, &BandedGridModel::rowsChanged, this, [this] {
        // Selection is kept by record; focus stays on its record when that is still shown.
        const int record = focusedRecord();
        focusedRow_ = record >= 0 ? model_->rowOfRecord(record) : std::min(focusedRow_, model_->rowCount() - 1);
        relayout();
    });
    connect(model_, &BandedGridModel::columnsChanged, this, &BandedGridView::relayout);
    relayout();
}

void BandedGridView::computeSlots() {
    slots_.clear();
    bandSlots_.clear();
    int x = indentWidth();
    for (int b = 0; b < model_->bandCount(); ++b) {
        const GridBand& band = model_->band(b);
        if (!band.visible) continue;
        const int start = x;
        for (int c : band.columns) {
            const GridColumn& column = model_->column(c);
            if (!column.visible) continue;
            const int width = std::max(column.width, column.minWidth);
            slots_.push_back({c, x, width});
            x += width;
        }
        if (x > start) bandSlots_.push_back({b, start, x - start});
    }
    contentWidth_ = x;
}

void BandedGridView::relayout() {
    computeSlots();
    const int pageRows = std::max(1, visibleRowCount());
    verticalScrollBar()->setRange(0, std::max(0, model_->rowCount() - pageRows));
    verticalScrollBar()->setPageStep(pageRows);
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth_ - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    viewport()->update();
}

int BandedGridView::indentWidth() const { return model_->groupLevelCount() * kIndent; }
int BandedGridView::headerTop() const { return showGroupByBox ? kGroupByBoxHeight : 0; }
int BandedGridView::dataTop() const { return headerTop() + (showBandHeaders ? kHeaderHeight : 0) + kHeaderHeight; }

QRect BandedGridView::footerRect() const {
    if (!showFooter) return {};
    return QRect(0, viewport()->height() - kHeaderHeight, viewport()->width(), kHeaderHeight);
}

int BandedGridView::visibleRowCount() const {
    const int bottom = viewport()->height() - (showFooter ? kHeaderHeight : 0);
    return std::max(0, (bottom - dataTop()) / rowHeight);
}

std::vector<int> BandedGridView::visibleColumns() const {
    std::vector<int> result;
    for (const Slot& s : slots_) result.push_back(s.column);
    return result;
}

std::vector<std::pair<int, QRect>> BandedGridView::groupByChips() const {
    std::vector<std::pair<int, QRect>> chips;
    if (!showGroupByBox) return chips;
    int x = 4;
    for (int c : model_->groupedColumns()) {
        const QRect chip(x, 4, QFontMetrics(font()).horizontalAdvance(model_->column(c).caption) + 12, kHeaderHeight);
        chips.emplace_back(c, chip);
        x = chip.right() + 8;
    }
    return chips;
}

QRect BandedGridView::columnHeaderRect(int column) const {
    const int dx = horizontalScrollBar()->value();
    for (const Slot& s : slots_)
        if (s.column == column)
            return QRect(s.x - dx, headerTop() + (showBandHeaders ? kHeaderHeight : 0), s.width, kHeaderHeight);
    return {};
}

QRect BandedGridView::bandHeaderRect(int band) const {
    if (!showBandHeaders) return {};
    const int dx = horizontalScrollBar()->value();
    for (const BandSlot& s : bandSlots_)
        if (s.band == band) return QRect(s.x - dx, headerTop(), s.width, kHeaderHeight);
    return {};
}

int BandedGridView::topRow() const { return verticalScrollBar()->value(); }
void BandedGridView::setTopRow(int row) { verticalScrollBar()->setValue(row); }
int BandedGridView::topRecord() const { return topRow() < model_->rowCount() ? model_->row(topRow()).record : -1; }

QRect BandedGridView::rowRect(int row) const {
    const int index = row - topRow();
    if (row < 0 || row >= model_->rowCount() || index < 0 || index > visibleRowCount()) return {};
    return QRect(0, dataTop() + index * rowHeight, viewport()->width(), rowHeight);
}

QRect BandedGridView::cellRect(int row, int column) const {
    const QRect r = rowRect(row), h = columnHeaderRect(column);
    return r.isEmpty() || h.isEmpty() ? QRect() : QRect(h.x(), r.y(), h.width(), r.height());
}

void BandedGridView::makeRowVisible(int row) {
    if (row < topRow())
        setTopRow(row);
    else if (row >= topRow() + visibleRowCount())
        setTopRow(row - visibleRowCount() + 1);
}

GridHitTest BandedGridView::hitTest(const QPoint& point) const {
    GridHitTest hit;
    if (!viewport()->rect().contains(point)) return hit;
    const int x = point.x() + horizontalScrollBar()->value();
    for (const Slot& s : slots_)
        if (x >= s.x && x < s.x + s.width) hit.column = s.column;
    for (const BandSlot& s : bandSlots_)
        if (x >= s.x && x < s.x + s.width) hit.band = s.band;
    if (point.y() < headerTop()) {
        // In the group-by box the column is that of the grouping chip under the point.
        hit.kind = GridHitKind::GroupByBox;
        hit.column = hit.band = -1;
        for (const auto& [column, chip] : groupByChips())
            if (chip.contains(point)) hit.column = column;
        return hit;
    }
    if (showBandHeaders && point.y() < headerTop() + kHeaderHeight) {
        hit.kind = hit.band >= 0 ? GridHitKind::BandHeader : GridHitKind::None;
        return hit;
    }
    if (point.y() < dataTop()) {
        hit.kind = hit.column >= 0 ? GridHitKind::Header : GridHitKind::None;
        return hit;
    }
    if (footerRect().contains(point)) {
        hit.kind = GridHitKind::Footer;
        return hit;
    }
    if (model_->rowCount() == 0) {
        hit.kind = GridHitKind::NoData;
        return hit;
    }
    const int row = topRow() + (point.y() - dataTop()) / rowHeight;
    if (row >= model_->rowCount()) return hit;
    hit.row = row;
    const GridRow& r = model_->row(row);
    if (r.kind == GridRowKind::Group) {
        hit.kind = GridHitKind::GroupRow;
        hit.column = model_->groupColumn(row);
        return hit;
    }
    hit.record = r.record;
    hit.kind = hit.column >= 0 ? GridHitKind::Cell : GridHitKind::Row;
    return hit;
}

QString BandedGridView::displayText(int record, int column) const {
    const QVariant v = model_->value(record, column);
    if (isNullValue(v)) return {};
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

int BandedGridView::bestFitWidth(int column) const {
    const GridColumn& c = model_->column(column);
    const QFontMetrics fm(font());
    int width = fm.horizontalAdvance(c.caption) + 16;
    const int limit = c.bestFitMaxRecords >= 0 ? c.bestFitMaxRecords : bestFitMaxRecords;
    for (int i = 0; i < std::min(limit, model_->visibleRecordCount()); ++i)
        width = std::max(width, fm.horizontalAdvance(displayText(model_->visibleRecord(i), column)) + 8);
    return std::max(c.minWidth, width + c.bestFitExtraWidth);
}

void BandedGridView::applyBestFit(int column) {
    model_->editColumn(column).width = bestFitWidth(column);
    relayout();
}

int BandedGridView::focusedRecord() const {
    if (focusedRow_ < 0 || focusedRow_ >= model_->rowCount()) return -1;
    const GridRow& r = model_->row(focusedRow_);
    return r.kind == GridRowKind::Data ? r.record : -1;
}

void BandedGridView::setFocusedRow(int row, int column) {
    if (model_->rowCount() == 0) return;
    row = std::clamp(row, 0, model_->rowCount() - 1);
    const int before = focusedRecord();
    focusedRow_ = row;
    if (column >= 0) focusedColumn_ = column;
    makeRowVisible(row);
    if (focusedRecord() != before) emit focusedRecordChanged(focusedRecord());
    viewport()->update();
}

void BandedGridView::selectRow(int row, Qt::KeyboardModifiers modifiers) {
    if (row < 0 || row >= model_->rowCount()) return;
    const auto recordAt = [&](int r) { return model_->row(r).kind == GridRowKind::Data ? model_->row(r).record : -1; };
    if (multiSelect && (modifiers & Qt::ShiftModifier) && anchorRow_ >= 0) {
        if (!(modifiers & Qt::ControlModifier)) selected_.clear();
        for (int r = std::min(anchorRow_, row); r <= std::max(anchorRow_, row); ++r)
            if (recordAt(r) >= 0) selected_.insert(recordAt(r));
    } else if (multiSelect && (modifiers & Qt::ControlModifier)) {
        const int record = recordAt(row);
        if (record >= 0 && !selected_.remove(record)) selected_.insert(record);
        anchorRow_ = row;
        anchorColumn_ = focusedColumn_;
    } else {
        selected_.clear();
        if (recordAt(row) >= 0) selected_.insert(recordAt(row));
        anchorRow_ = row;
        anchorColumn_ = focusedColumn_;
    }
    emit selectionChanged();
    viewport()->update();
}

QList<int> BandedGridView::selectedRecords() const {
    QList<int> result;
    for (int record : model_->visibleRecords())
        if (selected_.contains(record)) result.append(record);
    std::sort(result.begin(), result.end(), [&](int a, int b) { return model_->rowOfRecord(a) < model_->rowOfRecord(b); });
    return result;
}

std::pair<int, int> BandedGridView::selectedColumnRange() const {
    if (selectionMode != SelectionMode::Cell || focusedColumn_ < 0) return {-1, -1};
    const std::vector<int> columns = visibleColumns();
    const auto position = [&](int c) { return int(std::find(columns.begin(), columns.end(), c) - columns.begin()); };
    const int a = position(anchorColumn_ >= 0 ? anchorColumn_ : focusedColumn_), b = position(focusedColumn_);
    return {std::min(a, b), std::max(a, b)};
}

void BandedGridView::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const QPoint at = event->position().toPoint();
    const GridHitTest hit = hitTest(at);
    pressPos_ = at;
    pressedOnSelection_ = false;
    headerAction_ = HeaderAction::None;
    if (event->button() != Qt::LeftButton) return;
    switch (hit.kind) {
    case GridHitKind::Header: {
        // Near its right edge a sizable column is sized; elsewhere the press becomes a click
        // (sorting) or a drag (moving, or grouping when dropped on the group-by box).
        const QRect rect = columnHeaderRect(hit.column);
        headerColumn_ = hit.column;
        headerStartWidth_ = rect.width();
        headerAction_ = model_->column(hit.column).sizable && at.x() >= rect.right() - 3 ? HeaderAction::Size : HeaderAction::Click;
        break;
    }
    case GridHitKind::GroupByBox:
        // A grouping chip dragged out of the box ungroups its column.
        headerColumn_ = hit.column;
        headerAction_ = hit.column >= 0 ? HeaderAction::Chip : HeaderAction::None;
        break;
    case GridHitKind::GroupRow:
        setFocusedRow(hit.row);
        if (event->position().x() + horizontalScrollBar()->value() < (model_->row(hit.row).level + 1) * kIndent)
            model_->setExpanded(hit.row, !model_->expanded(hit.row));
        break;
    case GridHitKind::Cell:
    case GridHitKind::Row:
        pressedOnSelection_ = selected_.contains(hit.record);
        setFocusedRow(hit.row, hit.column);
        if (!(pressedOnSelection_ && event->modifiers() == Qt::NoModifier)) selectRow(hit.row, event->modifiers());
        break;
    default:
        break;
    }
}

void BandedGridView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = event->position().toPoint();
    if (headerAction_ == HeaderAction::Size) {
        GridColumn& c = model_->editColumn(headerColumn_);
        c.width = std::max(c.minWidth, headerStartWidth_ + at.x() - pressPos_.x());
        relayout();
        return;
    }
    if ((at - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
    if (headerAction_ == HeaderAction::Click || headerAction_ == HeaderAction::Chip) {
        if (headerAction_ == HeaderAction::Click) headerAction_ = HeaderAction::Drag;
        return;
    }
    if (headerAction_ != HeaderAction::None || selected_.isEmpty()) return;
    const GridHitTest start = hitTest(pressPos_);
    if (start.kind != GridHitKind::Cell && start.kind != GridHitKind::Row) return;
    pressPos_ = QPoint(-10000, -10000);  // one drag per press
    emit dragStarted(selectedRecords());
}

void BandedGridView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const GridHitTest hit = hitTest(at);
    const HeaderAction action = std::exchange(headerAction_, HeaderAction::None);
    if (action == HeaderAction::Click) {
        const GridColumn& c = model_->column(headerColumn_);
        emit headerClicked(headerColumn_);
        if (!c.sortable) return;
        const SortOrder order = c.sortOrder == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
        model_->setSortOrder(headerColumn_, order, event->modifiers() & Qt::ShiftModifier);
        return;
    }
    if (action == HeaderAction::Chip) {
        if (hit.kind != GridHitKind::GroupByBox) model_->setGroupIndex(headerColumn_, -1);
        return;
    }
    if (action == HeaderAction::Drag) {
        if (hit.kind == GridHitKind::GroupByBox && showGroupByBox) {
            model_->setGroupIndex(headerColumn_, model_->groupLevelCount());
        } else if (hit.kind == GridHitKind::Header && hit.column != headerColumn_ && model_->column(headerColumn_).movable) {
            // Dropped on the left half of a header it goes before that column, else after it.
            const std::vector<int>& inBand = model_->band(hit.band).columns;
            int position = int(std::find(inBand.begin(), inBand.end(), hit.column) - inBand.begin());
            if (at.x() > columnHeaderRect(hit.column).center().x()) ++position;
            const int from = model_->column(headerColumn_).band == hit.band
                                 ? int(std::find(inBand.begin(), inBand.end(), headerColumn_) - inBand.begin())
                                 : int(inBand.size());
            model_->moveColumn(headerColumn_, hit.band, from < position ? position - 1 : position);
        }
        return;
    }
    // A click on a selected record without dragging narrows the selection to it.
    if (pressedOnSelection_ && hit.record >= 0 && event->modifiers() == Qt::NoModifier && pressPos_.x() > -10000)
        selectRow(hit.row);
    pressedOnSelection_ = false;
}

void BandedGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    const GridHitTest hit = hitTest(event->position().toPoint());
    if (hit.kind == GridHitKind::Cell || hit.kind == GridHitKind::Row) emit cellDoubleClicked(hit.record, hit.column);
    if (hit.kind == GridHitKind::GroupRow) {
        model_->setExpanded(hit.row, !model_->expanded(hit.row));
        emit groupRowDoubleClicked(hit.row);
    }
}

void BandedGridView::wheelEvent(QWheelEvent* event) {
    // At either end the wheel stays unhandled, so that a scrolling parent can take it.
    const int delta = event->angleDelta().y();
    QScrollBar* bar = verticalScrollBar();
    if (delta == 0 || (delta > 0 && bar->value() == bar->minimum()) || (delta < 0 && bar->value() == bar->maximum())) {
        event->ignore();
        return;
    }
    bar->setValue(bar->value() - delta / 40);
    event->accept();
}

void BandedGridView::keyPressEvent(QKeyEvent* event) {
    int row = focusedRow_;
    switch (event->key()) {
    case Qt::Key_Down: ++row; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_PageDown: row += std::max(1, visibleRowCount()); break;
    case Qt::Key_PageUp: row -= std::max(1, visibleRowCount()); break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = model_->rowCount() - 1; break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (row >= 0 && model_->row(row).kind == GridRowKind::Group) {
            model_->setExpanded(row, event->key() == Qt::Key_Right);
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    setFocusedRow(row);
    selectRow(focusedRow_, event->modifiers());
}

void BandedGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void BandedGridView::scrollContentsBy(int, int) { viewport()->update(); }

bool BandedGridView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = hintAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

QString BandedGridView::hintAt(const QPoint& point) const {
    const GridHitTest hit = hitTest(point);
    if (hit.kind != GridHitKind::Cell) return {};
    if (hintText) return hintText(hit.record, hit.column);
    const QString whole = displayText(hit.record, hit.column);
    return QFontMetrics(font()).horizontalAdvance(whole) + 8 > cellRect(hit.row, hit.column).width() ? whole : QString();
}

void BandedGridView::paintRow(QPainter& p, int row, const QRect& rect) {
    const GridRow& r = model_->row(row);
    const int dx = horizontalScrollBar()->value();
    if (r.kind == GridRowKind::Group) {
        p.fillRect(rect, QColor(0xE8, 0xE8, 0xE8));
        const int x = r.level * kIndent - dx;
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(x, rect.y(), kIndent, rect.height()), Qt::AlignCenter, model_->expanded(row) ? "-" : "+");
        const int column = model_->groupColumn(row);
        QString value = model_->groupValue(row).toString();
        const QString text = model_->column(column).caption + " : " + value + " (" + QString::number(model_->groupRecordCount(row)) + ")";
        p.drawText(rect.adjusted(x + kIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        return;
    }
    QColor background = row % 2 == 0 ? evenColor : oddColor;
    if (recordColor) {
        const QColor own = recordColor(r.record);
        if (own.isValid()) background = own;
    }
    const bool selected = selected_.contains(r.record);
    const auto [firstColumn, lastColumn] = selectedColumnRange();
    p.fillRect(QRect(indentWidth() - dx, rect.y(), contentWidth_ - indentWidth(), rect.height()), background);
    for (int i = 0; i < int(slots_.size()); ++i) {
        const Slot& s = slots_[i];
        const QRect cell(s.x - dx, rect.y(), s.width, rect.height());
        if (cell.right() < 0 || cell.left() > rect.right()) continue;
        const bool cellSelected = selected && (selectionMode == SelectionMode::Row || (i >= firstColumn && i <= lastColumn));
        if (cellSelected) p.fillRect(cell, selectionColor);
        bool done = false;
        if (onDrawCell) onDrawCell(p, cell, r.record, s.column, done);
        if (done) continue;
        const GridColumn& c = model_->column(s.column);
        const int flags = int(c.alignment) | (c.wordWrap ? Qt::TextWordWrap : 0);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(cell.adjusted(4, 0, -4, 0), flags, displayText(r.record, s.column));
        p.setPen(QColor(0xD0, 0xD0, 0xD0));
        p.drawLine(cell.topRight(), cell.bottomRight());
    }
    if (row == focusedRow_) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(QRect(indentWidth() - dx, rect.y(), contentWidth_ - indentWidth() - 1, rect.height() - 1));
    }
}

void BandedGridView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    const int dx = horizontalScrollBar()->value();
    const QColor headerColor(0xEC, 0xEC, 0xEC), lineColor(0xB0, 0xB0, 0xB0);
    // The text leaves room for an image on the left and a sort mark on the right.
    const auto headerCell = [&](const QRect& rect, const QString& text, Qt::Alignment alignment, int left = 0, int right = 0) {
        p.fillRect(rect, headerColor);
        p.setPen(lineColor);
        p.drawRect(rect.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Text));
        p.drawText(rect.adjusted(4 + left, 0, -4 - right, 0), int(alignment), text);
    };
    if (showGroupByBox) {
        const QRect box(0, 0, viewport()->width(), kGroupByBoxHeight);
        p.fillRect(box, QColor(0xA0, 0xA0, 0xA0));
        for (const auto& [column, chip] : groupByChips()) headerCell(chip, model_->column(column).caption, Qt::AlignCenter);
    }
    if (showBandHeaders)
        for (const BandSlot& s : bandSlots_)
            headerCell(QRect(s.x - dx, headerTop(), s.width, kHeaderHeight), model_->band(s.band).caption, Qt::AlignCenter);
    for (const Slot& s : slots_) {
        const QRect rect = columnHeaderRect(s.column);
        bool done = false;
        if (onDrawHeader) onDrawHeader(p, rect, s.column, done);
        if (done) continue;
        const GridColumn& c = model_->column(s.column);
        headerCell(rect, c.caption, Qt::AlignLeft | Qt::AlignVCenter, c.headerImage.isNull() ? 0 : 18,
                   c.sortOrder == SortOrder::None ? 0 : 12);
        if (!c.headerImage.isNull()) c.headerImage.paint(&p, QRect(rect.x() + 2, rect.y() + 2, 16, 16));
        if (c.sortOrder != SortOrder::None)
            p.drawText(rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                       c.sortOrder == SortOrder::Ascending ? QStringLiteral("▲") : QStringLiteral("▼"));
    }
    p.setClipRect(QRect(0, dataTop(), viewport()->width(), viewport()->height() - dataTop() - (showFooter ? kHeaderHeight : 0)));
    if (model_->rowCount() == 0 && !noDataText.isEmpty()) {
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(0, dataTop(), viewport()->width(), 3 * rowHeight), Qt::AlignCenter, noDataText);
    }
    for (int row = topRow(); row < model_->rowCount() && row <= topRow() + visibleRowCount(); ++row)
        paintRow(p, row, rowRect(row));
    p.setClipping(false);
    if (showFooter) {
        const QRect footer = footerRect();
        p.fillRect(footer, headerColor);
        for (const Slot& s : slots_) {
            const QRect cell(s.x - dx, footer.y(), s.width, footer.height());
            bool done = false;
            if (onDrawFooterCell) onDrawFooterCell(p, cell, s.column, done);
            if (done) continue;
            for (int i = 0; i < model_->summaryCount(); ++i) {
                if (model_->summary(i).column != s.column) continue;
                const QVariant v = model_->summaryValue(i);
                p.setPen(palette().color(QPalette::Text));
                p.drawText(cell.adjusted(4, 0, -4, 0), int(model_->column(s.column).alignment),
                           isNullValue(v) ? QString() : QString::number(v.toDouble(), 'g', 12));
            }
        }
    }
}

}  // namespace kvw
