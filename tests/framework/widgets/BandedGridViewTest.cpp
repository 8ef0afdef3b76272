#include "BandedGridView.h"
#include "GridCardView.h"

#include "GridTestData.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QPainter>
#include <gtest/gtest.h>

using namespace kvw;
using namespace kvtest;

namespace {

class GridViewTest : public ::testing::Test {
protected:
    GridViewTest() {
        model.setRecordSet(gridPeople());
        model.setBandCaption(0, "Person");
    }
    void SetUp() override {
        const int data = model.addBand("Data");
        for (int f : {fName, fCity}) model.editColumn(model.addColumn(f, 0)).width = 80;
        for (int f : {fAmount, fDate, fNote}) model.editColumn(model.addColumn(f, data)).width = 60;
        model.addSummary(fAmount, SummaryKind::Sum);
        view = std::make_unique<BandedGridView>(&model, &parent);
        view->setFrameShape(QFrame::NoFrame);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->resize(400, 300);
        parent.resize(400, 300);
        parent.show();
    }
    QPoint cellCentre(int row, int column) const { return view->cellRect(row, column).center(); }
    void click(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, at);
    }
    // Press, move with the left button down, release.
    void drag(const QPoint& from, const QPoint& to) {
        QWidget* target = view->viewport();
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
        for (const QPoint& at : {from + (to - from) / 2, to}) {
            QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
        }
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, to);
    }

    BandedGridModel model;
    QWidget parent;
    std::unique_ptr<BandedGridView> view;
};

TEST_F(GridViewTest, HiddenBandHidesItsColumns) {
    EXPECT_EQ(view->visibleColumns(), (std::vector<int>{0, 1, 2, 3, 4}));
    model.setBandVisible(1, false);
    EXPECT_EQ(view->visibleColumns(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(view->columnHeaderRect(2).isEmpty());
    EXPECT_TRUE(view->bandHeaderRect(1).isEmpty());
    model.setBandVisible(1, true);
    model.setColumnVisible(3, false);
    EXPECT_EQ(view->visibleColumns(), (std::vector<int>{0, 1, 2, 4}));
}

struct HitCase {
    QPoint at;
    GridHitKind kind;
    int row, record, column, band;
};

TEST_F(GridViewTest, HitTests) {
    // Bands 0-19, headers 20-39, rows of 20 from 40, footer 280-299; columns 80, 80, 60, 60, 60.
    const std::vector<HitCase> flat = {
        {{10, 10}, GridHitKind::BandHeader, -1, -1, 0, 0},  {{170, 10}, GridHitKind::BandHeader, -1, -1, 2, 1},
        {{10, 30}, GridHitKind::Header, -1, -1, 0, 0},      {{90, 30}, GridHitKind::Header, -1, -1, 1, 0},
        {{335, 30}, GridHitKind::Header, -1, -1, 4, 1},     {{10, 45}, GridHitKind::Cell, 0, 0, 0, 0},
        {{90, 65}, GridHitKind::Cell, 1, 1, 1, 0},          {{395, 45}, GridHitKind::Row, 0, 0, -1, -1},
        {{10, 290}, GridHitKind::Footer, -1, -1, 0, 0},     {{10, 250}, GridHitKind::None, -1, -1, 0, 0},
        {{395, 10}, GridHitKind::None, -1, -1, -1, -1},
    };
    const auto check = [&](const std::vector<HitCase>& cases) {
        for (const HitCase& c : cases) {
            const GridHitTest hit = view->hitTest(c.at);
            EXPECT_EQ(std::make_tuple(int(hit.kind), hit.row, hit.record, hit.column, hit.band),
                      std::make_tuple(int(c.kind), c.row, c.record, c.column, c.band))
                << c.at.x() << "," << c.at.y();
        }
    };
    check(flat);

    // Grouped by city: 20 pixels of indent, three closed group rows.
    model.setGroupIndex(fCity, 0);
    check({{{5, 45}, GridHitKind::GroupRow, 0, -1, fCity, -1}, {{30, 85}, GridHitKind::GroupRow, 2, -1, fCity, 0},
           {{30, 105}, GridHitKind::None, -1, -1, 0, 0}});
    model.expandAll();
    check({{{30, 65}, GridHitKind::Cell, 1, 1, 0, 0}, {{5, 65}, GridHitKind::Row, 1, 1, -1, -1}});

    view->showGroupByBox = true;
    view->relayout();
    check({{{200, 10}, GridHitKind::GroupByBox, -1, -1, -1, -1}, {{10, 10}, GridHitKind::GroupByBox, -1, -1, fCity, -1},
           {{30, 38}, GridHitKind::BandHeader, -1, -1, 0, 0}});

    model.filter().root().addItem(fCity, FilterOperator::Equal, "Paris");
    check({{{30, 120}, GridHitKind::NoData, -1, -1, 0, 0}});
}

TEST_F(GridViewTest, HeaderClicksSortAndShiftAdds) {
    const auto header = [&](int column) { return view->columnHeaderRect(column).center(); };
    click(header(fCity));
    click(header(fAmount), Qt::ShiftModifier);
    EXPECT_EQ(model.sortedColumns(), (std::vector<int>{fCity, fAmount}));
    EXPECT_EQ(model.visibleRecords(), (std::vector<int>{3, 1, 4, 0, 2, 5}));
    click(header(fAmount), Qt::ShiftModifier);  // the same column turns round
    EXPECT_EQ(model.column(fAmount).sortOrder, SortOrder::Descending);
    click(header(fName), Qt::ShiftModifier);
    EXPECT_EQ(model.sortedColumns(), (std::vector<int>{fCity, fAmount, fName}));
    click(header(fNote));
    EXPECT_EQ(model.sortedColumns(), (std::vector<int>{fNote}));
    model.editColumn(fDate).sortable = false;
    click(header(fDate));
    EXPECT_EQ(model.sortedColumns(), (std::vector<int>{fNote}));
}

TEST_F(GridViewTest, RowAndCellSelection) {
    QSignalSpy focus(view.get(), &BandedGridView::focusedRecordChanged);
    click(cellCentre(0, fName));
    click(cellCentre(2, fName), Qt::ShiftModifier);
    EXPECT_EQ(view->selectedRecords(), (QList<int>{0, 1, 2}));
    click(cellCentre(1, fName), Qt::ControlModifier);
    EXPECT_EQ(view->selectedRecords(), (QList<int>{0, 2}));
    EXPECT_EQ(view->focusedRecord(), 1);
    EXPECT_EQ(focus.count(), 3);
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(view->focusedRecord(), 2);
    EXPECT_EQ(view->selectedRecords(), (QList<int>{2}));
    EXPECT_EQ(view->selectedColumnRange(), std::make_pair(-1, -1));

    view->selectionMode = BandedGridView::SelectionMode::Cell;
    click(cellCentre(0, fCity));
    click(cellCentre(1, fDate), Qt::ShiftModifier);
    EXPECT_EQ(view->selectedColumnRange(), std::make_pair(1, 3));
    EXPECT_EQ(view->focusedColumn(), fDate);
    EXPECT_EQ(view->topRecord(), 0);
}

TEST_F(GridViewTest, DoubleClickDragAndGroupToggle) {
    QSignalSpy doubles(view.get(), &BandedGridView::cellDoubleClicked);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(3, fNote));
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles[0][0].toInt(), 3);
    EXPECT_EQ(doubles[0][1].toInt(), fNote);

    QSignalSpy drags(view.get(), &BandedGridView::dragStarted);
    drag(cellCentre(4, fName), cellCentre(4, fName) + QPoint(0, 30));
    ASSERT_EQ(drags.count(), 1);
    EXPECT_EQ(drags[0][0].value<QList<int>>(), (QList<int>{4}));

    model.setGroupIndex(fCity, 0);
    click(QPoint(5, 45));  // the expander of Bergen
    EXPECT_TRUE(model.expanded(0));
    EXPECT_EQ(model.rowCount(), 5);
    click(QPoint(5, 45));
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(GridViewTest, HeaderDragsSizeMoveAndGroup) {
    // The right edge of City (x 80..159) sizes it, down to its minimum.
    drag(QPoint(158, 30), QPoint(198, 30));
    EXPECT_EQ(model.column(fCity).width, 120);
    drag(QPoint(198, 30), QPoint(20, 30));
    EXPECT_EQ(model.column(fCity).width, model.column(fCity).minWidth);
    model.editColumn(fCity).width = 80;
    view->relayout();

    // Name dropped on the right half of City goes after it; Note into the other band, first.
    drag(view->columnHeaderRect(fName).center(), view->columnHeaderRect(fCity).center() + QPoint(10, 0));
    EXPECT_EQ(model.band(0).columns, (std::vector<int>{fCity, fName}));
    drag(view->columnHeaderRect(fNote).center(), view->columnHeaderRect(fCity).topLeft() + QPoint(2, 5));
    EXPECT_EQ(model.band(0).columns, (std::vector<int>{fNote, fCity, fName}));
    EXPECT_EQ(model.column(fNote).band, 0);
    EXPECT_EQ(view->visibleColumns(), (std::vector<int>{fNote, fCity, fName, fAmount, fDate}));
    model.editColumn(fDate).movable = false;
    drag(view->columnHeaderRect(fDate).center(), view->columnHeaderRect(fAmount).center() - QPoint(10, 0));
    EXPECT_EQ(model.band(1).columns, (std::vector<int>{fAmount, fDate}));
    EXPECT_TRUE(model.sortedColumns().empty());  // drags are no clicks

    view->showGroupByBox = true;
    view->relayout();
    drag(view->columnHeaderRect(fCity).center(), QPoint(200, 10));
    drag(view->columnHeaderRect(fNote).center(), QPoint(200, 10));
    EXPECT_EQ(model.groupedColumns(), (std::vector<int>{fCity, fNote}));
    const QRect cityChip = view->groupByChips().at(0).second;
    EXPECT_EQ(view->hitTest(cityChip.center()).column, fCity);
    drag(cityChip.center(), cityChip.center() + QPoint(40, 0));  // stays in the box
    EXPECT_EQ(model.groupedColumns(), (std::vector<int>{fCity, fNote}));
    drag(cityChip.center(), QPoint(200, 150));
    EXPECT_EQ(model.groupedColumns(), (std::vector<int>{fNote}));
}

TEST_F(GridViewTest, WheelIsLeftUnhandledAtTheEnds) {
    view->rowHeight = 80;  // three rows fit, six are there
    view->relayout();
    const auto handled = [&](int delta) {
        QWheelEvent event(QPointF(50, 100), view->viewport()->mapToGlobal(QPointF(50, 100)), {}, QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(handled(120));  // up at the top
    EXPECT_TRUE(handled(-120));
    EXPECT_EQ(view->topRow(), 3);
    EXPECT_FALSE(handled(-120));  // down at the bottom
    EXPECT_TRUE(handled(120));
}

TEST_F(GridViewTest, BestFitReadsAtMostItsRecords) {
    QStringList names;
    model.editColumn(fName).caption = "N";
    const int few = [&] {
        model.editColumn(fName).bestFitMaxRecords = 1;
        return view->bestFitWidth(fName);
    }();
    model.editColumn(fName).bestFitMaxRecords = -1;
    const int all = view->bestFitWidth(fName);
    EXPECT_EQ(few, QFontMetrics(view->font()).horizontalAdvance("Anna") + 8);
    EXPECT_EQ(all, QFontMetrics(view->font()).horizontalAdvance("anders") + 8);
    model.editColumn(fName).bestFitExtraWidth = 7;
    view->applyBestFit(fName);
    EXPECT_EQ(model.column(fName).width, all + 7);
}

TEST_F(GridViewTest, ThreeRecordsGiveThreeCards) {
    model.filter().root().addItem(fCity, FilterOperator::Equal, "Oslo");
    GridCardView cards(&model);
    cards.resize(600, 300);
    cards.captionColumn = fName;
    cards.addRow(fCity);
    cards.addRow(fAmount, "Sum", 5);
    cards.addRow(fNote);
    cards.rows()[2].visible = false;
    cards.relayout();
    cards.show();
    ASSERT_EQ(cards.cardCount(), 3);
    const int width = cards.cardWidth();
    cards.addRow(fDate, "A rather long caption for the date");
    EXPECT_GT(cards.cardWidth(), width);  // the width follows the contents
    cards.rows().pop_back();
    cards.relayout();
    EXPECT_EQ(cards.cardWidth(), width);
    EXPECT_EQ(cards.cardHeight(), 2 + 3 * 20);
    QSignalSpy doubles(&cards, &GridCardView::cardDoubleClicked);
    QTest::mouseDClick(cards.viewport(), Qt::LeftButton, Qt::NoModifier, cards.cardRect(1).center());
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles[0][0].toInt(), 2);  // Anna, Carl, Dora
    const QRect second = cards.cardRect(2);
    EXPECT_EQ(cards.hitTest(second.topLeft() + QPoint(5, 1 + 20 + 25)).row, 1);
    EXPECT_EQ(cards.hitTest(second.topLeft() + QPoint(5, 5)).row, -1);
    EXPECT_EQ(cards.hitTest(second.topLeft() + QPoint(5, 5)).record, 4);
    EXPECT_EQ(cards.hitTest(second.topRight() + QPoint(3, 5)).card, -1);
}

TEST_F(GridViewTest, CustomCellDrawingAndHints) {
    view->onDrawCell = [](QPainter& p, const QRect& rect, int record, int column, bool& done) {
        if (record != 1 || column != fCity) return;
        p.fillRect(rect, Qt::green);
        done = true;
    };
    view->onDrawHeader = [](QPainter& p, const QRect& rect, int column, bool& done) {
        if (column != fDate) return;
        p.fillRect(rect, Qt::blue);
        done = true;
    };
    const QImage image = view->grab().toImage();
    EXPECT_EQ(image.pixelColor(cellCentre(1, fCity)), QColor(Qt::green));
    EXPECT_NE(image.pixelColor(cellCentre(0, fCity)), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(view->columnHeaderRect(fDate).center()), QColor(Qt::blue));

    model.editColumn(fName).width = 20;
    view->relayout();
    EXPECT_EQ(view->hintAt(cellCentre(3, fName)), "anders");  // cut, so the hint shows it whole
    EXPECT_EQ(view->hintAt(cellCentre(3, fCity)), "");
    EXPECT_EQ(view->hintAt(view->columnHeaderRect(fCity).center()), "");
    QHelpEvent help(QEvent::ToolTip, cellCentre(3, fName), view->viewport()->mapToGlobal(cellCentre(3, fName)));
    QApplication::sendEvent(view->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), "anders");
    view->hintText = [](int record, int column) { return QString("%1/%2").arg(record).arg(column); };
    EXPECT_EQ(view->hintAt(cellCentre(3, fCity)), "3/1");
}

TEST_F(GridViewTest, PaintsBandsGroupsAndFooter) {
    model.setGroupIndex(fCity, 0);
    model.findRecord(2);
    model.setSortOrder(fAmount, SortOrder::Descending);
    view->noDataText = "No data";
    view->recordColor = [](int record) { return record == 2 ? QColor(255, 240, 200) : QColor(); };
    bool footerDrawn = false;
    view->onDrawFooterCell = [&](QPainter&, const QRect&, int column, bool&) { footerDrawn = footerDrawn || column == fAmount; };
    view->setFocusedRow(2);
    const QImage image = view->grab().toImage();
    EXPECT_TRUE(footerDrawn);
    EXPECT_EQ(image.pixelColor(200, 25), QColor(0xEC, 0xEC, 0xEC));  // column header
    if (const QString file = qEnvironmentVariable("KOVALIN_WIDGET_SNAPSHOTS"); !file.isEmpty())
        image.save(file + "/grid.png");
}

}  // namespace
