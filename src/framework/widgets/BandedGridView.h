#pragma once
// The banded table view of a grid model: band headers over column headers (20 pixels each),
// an optional group-by box, data and group rows indented per grouping level, and a footer of
// summaries. Rows or cells are selected; a header click sorts by its column alone and Shift
// adds it to the sort. Drawing of cells, headers and footer cells can be taken over.
#include "BandedGridModel.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QSet>

#include <functional>

namespace kvw {

enum class GridHitKind { None, GroupByBox, BandHeader, Header, Cell, Row, GroupRow, Footer, NoData };

struct GridHitTest {
    GridHitKind kind = GridHitKind::None;
    int row = -1;
    int record = -1;
    int column = -1;
    int band = -1;
};

class BandedGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 20;
    static constexpr int kGroupByBoxHeight = 28;
    static constexpr int kIndent = 20;

    explicit BandedGridView(BandedGridModel* model, QWidget* parent = nullptr);
    BandedGridModel* model() const { return model_; }

    // Look.
    bool showBandHeaders = true;
    bool showGroupByBox = false;
    bool showFooter = true;
    int rowHeight = 20;
    QString noDataText;
    QColor evenColor = Qt::white;
    QColor oddColor = QColor(0xF4, 0xF4, 0xF4);
    QColor selectionColor = QColor(0xCC, 0xE0, 0xFF);
    int bestFitMaxRecords = 100;
    // Per-record background; an invalid colour keeps the even/odd one.
    std::function<QColor(int record)> recordColor;
    // Custom drawing: set done to skip the standard drawing of that cell.
    std::function<void(QPainter&, const QRect&, int record, int column, bool& done)> onDrawCell;
    std::function<void(QPainter&, const QRect&, int column, bool& done)> onDrawHeader;
    std::function<void(QPainter&, const QRect&, int column, bool& done)> onDrawFooterCell;
    // The hint of a cell; without it a cell whose text is cut shows its whole text.
    std::function<QString(int record, int column)> hintText;
    QString hintAt(const QPoint& point) const;  // empty where there is no hint
    void relayout();  // after changing the look

    // Geometry and hit tests, in viewport coordinates.
    GridHitTest hitTest(const QPoint& point) const;
    QRect columnHeaderRect(int column) const;  // empty when not shown
    QRect bandHeaderRect(int band) const;
    QRect rowRect(int row) const;              // empty when scrolled out
    QRect cellRect(int row, int column) const;
    QRect footerRect() const;
    std::vector<std::pair<int, QRect>> groupByChips() const;  // grouped column and its chip in the box
    int dataTop() const;
    int visibleRowCount() const;  // whole rows that fit
    std::vector<int> visibleColumns() const;  // in display order
    int bestFitWidth(int column) const;
    void applyBestFit(int column);

    // Selection.
    enum class SelectionMode { Row, Cell };
    SelectionMode selectionMode = SelectionMode::Row;
    bool multiSelect = true;
    int focusedRow() const { return focusedRow_; }
    int focusedRecord() const;  // -1 on a group row or without focus
    int focusedColumn() const { return focusedColumn_; }
    void setFocusedRow(int row, int column = -1);
    void selectRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QList<int> selectedRecords() const;  // in display order
    bool isRecordSelected(int record) const { return selected_.contains(record); }
    std::pair<int, int> selectedColumnRange() const;  // display positions; {-1,-1} in row mode
    int topRow() const;
    void setTopRow(int row);
    int topRecord() const;
    void makeRowVisible(int row);

signals:
    void focusedRecordChanged(int record);
    void selectionChanged();
    void cellDoubleClicked(int record, int column);
    void groupRowDoubleClicked(int row);
    void headerClicked(int column);
    void dragStarted(const QList<int>& records);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Slot {
        int column;
        int x, width;  // content coordinates, before horizontal scrolling
    };
    struct BandSlot {
        int band;
        int x, width;
    };
    void computeSlots();
    int headerTop() const;
    int indentWidth() const;
    QString displayText(int record, int column) const;
    void paintRow(QPainter& p, int row, const QRect& rect);

    BandedGridModel* model_;
    std::vector<Slot> slots_;
    std::vector<BandSlot> bandSlots_;
    int contentWidth_ = 0;
    int focusedRow_ = -1;
    int focusedColumn_ = -1;
    int anchorRow_ = -1;
    int anchorColumn_ = -1;
    QSet<int> selected_;
    enum class HeaderAction { None, Click, Size, Drag, Chip };
    HeaderAction headerAction_ = HeaderAction::None;
    int headerColumn_ = -1;
    int headerStartWidth_ = 0;
    QPoint pressPos_;
    bool pressedOnSelection_ = false;
};

}  // namespace kvw
