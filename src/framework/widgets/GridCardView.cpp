#include "GridCardView.h"

#include "GridValue.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace kvw {

GridCardView::GridCardView(BandedGridModel* model, QWidget* parent) : QAbstractScrollArea(parent), model_(model) {
    connect(model_, &BandedGridModel::rowsChanged, this, &GridCardView::relayout);
    connect(model_, &BandedGridModel::columnsChanged, this, &GridCardView::relayout);
    relayout();
}

int GridCardView::addRow(int column, const QString& caption, int tag) {
    rows_.push_back({column, caption, true, tag});
    relayout();
    return int(rows_.size()) - 1;
}

std::vector<int> GridCardView::shownRows() const {
    std::vector<int> result;
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rows_[i].visible) result.push_back(i);
    return result;
}

QString GridCardView::rowCaption(const GridCardRow& row) const {
    return row.caption.isEmpty() ? model_->column(row.column).caption : row.caption;
}

int GridCardView::cardCount() const { return model_->visibleRecordCount(); }

int GridCardView::cardRecord(int card) const {
    // Cards follow the grid's display order, group rows aside.
    return card >= 0 && card < cardCount() ? model_->visibleRecord(card) : -1;
}

int GridCardView::cardHeight() const {
    return 2 * kBorder + kCellHeight * (int(shownRows().size()) + (captionColumn >= 0 ? 1 : 0));
}

int GridCardView::cardsPerLine() const { return std::max(1, (viewport()->width() - kSpacing) / (cardWidth_ + kSpacing)); }

void GridCardView::relayout() {
    // Automatic width: the widest caption and the widest value of the first hundred cards.
    const QFontMetrics fm(font());
    captionWidth_ = 0;
    int valueWidth = 40;
    for (int r : shownRows()) captionWidth_ = std::max(captionWidth_, fm.horizontalAdvance(rowCaption(rows_[r]) + ":") + 8);
    for (int card = 0; card < std::min(cardCount(), 100); ++card) {
        for (int r : shownRows())
            valueWidth = std::max(valueWidth, fm.horizontalAdvance(model_->value(cardRecord(card), rows_[r].column).toString()) + 8);
        if (captionColumn >= 0)
            valueWidth = std::max(valueWidth, fm.horizontalAdvance(model_->value(cardRecord(card), captionColumn).toString()) + 8 - captionWidth_);
    }
    cardWidth_ = 2 * kBorder + captionWidth_ + valueWidth;
    const int lines = (cardCount() + cardsPerLine() - 1) / cardsPerLine();
    const int height = kSpacing + lines * (cardHeight() + kSpacing);
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    viewport()->update();
}

QRect GridCardView::cardRect(int card) const {
    const int perLine = cardsPerLine();
    const int x = kSpacing + (card % perLine) * (cardWidth_ + kSpacing);
    const int y = kSpacing + (card / perLine) * (cardHeight() + kSpacing) - verticalScrollBar()->value();
    return QRect(x, y, cardWidth_, cardHeight());
}

GridCardHit GridCardView::hitTest(const QPoint& point) const {
    GridCardHit hit;
    const int perLine = cardsPerLine();
    const int column = (point.x() - kSpacing) / (cardWidth_ + kSpacing);
    const int line = (point.y() + verticalScrollBar()->value() - kSpacing) / (cardHeight() + kSpacing);
    if (point.x() < kSpacing || column >= perLine || point.y() + verticalScrollBar()->value() < kSpacing) return hit;
    const int card = line * perLine + column;
    if (card >= cardCount() || !cardRect(card).contains(point)) return hit;
    hit.card = card;
    hit.record = cardRecord(card);
    const int y = point.y() - cardRect(card).y() - kBorder - (captionColumn >= 0 ? kCellHeight : 0);
    const std::vector<int> shown = shownRows();
    if (y >= 0 && y / kCellHeight < int(shown.size())) hit.row = shown[y / kCellHeight];
    return hit;
}

void GridCardView::mousePressEvent(QMouseEvent* event) {
    const GridCardHit hit = hitTest(event->position().toPoint());
    if (hit.card >= 0) emit cardClicked(hit.record);
}

void GridCardView::mouseDoubleClickEvent(QMouseEvent* event) {
    const GridCardHit hit = hitTest(event->position().toPoint());
    if (hit.card >= 0) emit cardDoubleClicked(hit.record);
}

void GridCardView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void GridCardView::scrollContentsBy(int, int) { viewport()->update(); }

void GridCardView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    const std::vector<int> shown = shownRows();
    for (int card = 0; card < cardCount(); ++card) {
        const QRect rect = cardRect(card);
        if (rect.bottom() < 0 || rect.top() > viewport()->height()) continue;
        const int record = cardRecord(card);
        p.setPen(QColor(0x90, 0x90, 0x90));
        p.drawRect(rect.adjusted(0, 0, -1, -1));
        int y = rect.y() + kBorder;
        const int x = rect.x() + kBorder + 4;
        if (captionColumn >= 0) {
            QFont bold = font();
            bold.setBold(true);
            p.setFont(bold);
            p.fillRect(QRect(rect.x() + kBorder, y, rect.width() - 2 * kBorder, kCellHeight), QColor(0xE4, 0xE4, 0xE4));
            p.setPen(palette().color(QPalette::Text));
            p.drawText(QRect(x, y, rect.width() - 8, kCellHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       model_->value(record, captionColumn).toString());
            p.setFont(font());
            y += kCellHeight;
        }
        for (int r : shown) {
            p.setPen(rowCaptionColor);
            p.drawText(QRect(x, y, captionWidth_ - 4, kCellHeight), Qt::AlignLeft | Qt::AlignVCenter, rowCaption(rows_[r]) + ":");
            p.setPen(palette().color(QPalette::Text));
            const QVariant v = model_->value(record, rows_[r].column);
            p.drawText(QRect(x + captionWidth_, y, rect.width() - captionWidth_ - 8, kCellHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       isNullValue(v) ? QString() : v.toString());
            y += kCellHeight;
        }
    }
}

}  // namespace kvw
