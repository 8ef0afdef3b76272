#pragma once
// A card view over a grid model: one card per shown record, in display order, wrapping across
// the width. A card has a caption row and one row per field (hidden, captioned, tagged); rows
// are 20 pixels high, the border 1 pixel, and the card's width follows its contents.
#include "BandedGridModel.h"

#include <QAbstractScrollArea>
#include <QColor>

namespace kvw {

struct GridCardRow {
    int column = -1;
    QString caption;  // empty: the column's caption
    bool visible = true;
    int tag = 0;
};

struct GridCardHit {
    int card = -1;
    int record = -1;
    int row = -1;  // index into rows(), -1 on the caption row or the border
};

class GridCardView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kCellHeight = 20;
    static constexpr int kBorder = 1;
    static constexpr int kSpacing = 8;

    explicit GridCardView(BandedGridModel* model, QWidget* parent = nullptr);

    int addRow(int column, const QString& caption = {}, int tag = 0);
    std::vector<GridCardRow>& rows() { return rows_; }
    int captionColumn = -1;  // the column whose value captions each card; -1 for none
    QColor rowCaptionColor = Qt::black;  // the row-caption style: regular, black
    void relayout();

    int cardCount() const;
    int cardRecord(int card) const;
    int cardWidth() const { return cardWidth_; }
    int cardHeight() const;
    QRect cardRect(int card) const;  // viewport coordinates
    GridCardHit hitTest(const QPoint& point) const;

signals:
    void cardClicked(int record);
    void cardDoubleClicked(int record);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    std::vector<int> shownRows() const;
    QString rowCaption(const GridCardRow& row) const;
    int cardsPerLine() const;

    BandedGridModel* model_;
    std::vector<GridCardRow> rows_;
    int cardWidth_ = 200;
    int captionWidth_ = 80;
};

}  // namespace kvw
