#include "LayoutControl.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QContextMenuEvent>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace kvw;

namespace {

class LayoutControlTest : public ::testing::Test {
protected:
    LayoutControlTest() {
        control.resize(300, 200);
        control.show();
    }
    LayoutControl control;
};

struct PlacementCase {
    const char* name;
    LayoutAlignH h;
    LayoutAlignV v;
    int layoutHeight;
    QRect item, widget;
};

TEST_F(LayoutControlTest, ItemPlacementTable) {
    // Root area (6, 6, 288, 188); padding 2; a 50 x 30 control without caption asks for 54 x 34.
    const std::vector<PlacementCase> cases = {
        {"client across, top", LayoutAlignH::Client, LayoutAlignV::Top, 0, {6, 6, 288, 34}, {8, 8, 284, 30}},
        {"left", LayoutAlignH::Left, LayoutAlignV::Top, 0, {6, 6, 54, 34}, {8, 8, 50, 30}},
        {"right", LayoutAlignH::Right, LayoutAlignV::Top, 0, {240, 6, 54, 34}, {242, 8, 50, 30}},
        {"centre", LayoutAlignH::Center, LayoutAlignV::Top, 0, {123, 6, 54, 34}, {125, 8, 50, 30}},
        {"layout height", LayoutAlignH::Client, LayoutAlignV::Top, 60, {6, 6, 288, 64}, {8, 8, 284, 60}},
        {"client both ways", LayoutAlignH::Client, LayoutAlignV::Client, 0, {6, 6, 288, 188}, {8, 8, 284, 184}},
    };
    for (const PlacementCase& c : cases) {
        LayoutControl layout;
        layout.resize(300, 200);
        auto* box = new QWidget;
        box->setMinimumSize(50, 30);
        LayoutItem* item = layout.root()->addItem({}, box);
        item->setAlignment(c.h, c.v);
        item->setLayoutHeight(c.layoutHeight);
        EXPECT_EQ(item->geometry(), c.item) << c.name;
        EXPECT_EQ(box->geometry(), c.widget) << c.name;
    }
}

TEST_F(LayoutControlTest, CaptionsSitLeftOfTheControlAtTheTopOrCentred) {
    auto* box = new QWidget;
    box->setMinimumSize(50, 30);
    LayoutItem* item = control.root()->addItem("Name", box);
    item->setLayoutHeight(60);
    const int caption = item->captionWidth();
    EXPECT_EQ(item->captionRect(), QRect(8, 8, caption, 60));
    EXPECT_EQ(box->geometry(), QRect(8 + caption, 8, 284 - caption, 60));
    item->setCaptionCentred(false);
    EXPECT_EQ(item->captionRect(), QRect(8, 8, caption, 20));
    item->setShowCaption(false);
    EXPECT_EQ(box->geometry(), QRect(8, 8, 284, 60));
    item->setVisible(false);
    EXPECT_FALSE(box->isVisible());
}

TEST_F(LayoutControlTest, OneTabChangeEventPerChange) {
    LayoutGroup* tabs = control.root()->addGroup("Tabs");
    tabs->setTabbed(true);
    for (const char* caption : {"General", "Links", "History"}) tabs->addGroup(caption)->addItem("Name", new QLineEdit);
    QSignalSpy changes(&control, &LayoutControl::tabChanged);
    const auto clickTab = [&](int index) { QTest::mouseClick(&control, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center()); };
    clickTab(1);
    clickTab(1);
    clickTab(2);
    tabs->setActiveTabIndex(0);
    tabs->setActiveTabIndex(0);
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes[0][1].toInt(), 1);
    EXPECT_EQ(changes[1][1].toInt(), 2);
    EXPECT_EQ(changes[2][1].toInt(), 0);
    EXPECT_EQ(changes[0][0].value<LayoutGroup*>(), tabs);
    // Only the active tab's controls show.
    auto* first = static_cast<LayoutItem*>(static_cast<LayoutGroup*>(tabs->at(0))->at(0));
    auto* second = static_cast<LayoutItem*>(static_cast<LayoutGroup*>(tabs->at(1))->at(0));
    EXPECT_TRUE(first->widget()->isVisible());
    EXPECT_FALSE(second->widget()->isVisible());
}

TEST_F(LayoutControlTest, FiftyChangesInOneBracketLayOutOnce) {
    const int before = control.layoutPasses();
    control.beginUpdate();
    LayoutGroup* group = control.root()->addGroup("Many");
    for (int i = 0; i < 49; ++i) group->addItem(QString("Item %1").arg(i), new QLineEdit);
    EXPECT_EQ(control.layoutPasses(), before);
    control.endUpdate();
    EXPECT_EQ(control.layoutPasses(), before + 1);
    group->setCaption("One");
    EXPECT_EQ(control.layoutPasses(), before + 2);
    control.beginUpdate();
    control.beginUpdate();
    group->setCaption("Two");
    control.endUpdate();
    EXPECT_EQ(control.layoutPasses(), before + 2);  // still inside the outer bracket
    control.endUpdate();
    EXPECT_EQ(control.layoutPasses(), before + 3);
    control.beginUpdate();
    control.endUpdate();
    EXPECT_EQ(control.layoutPasses(), before + 3);  // nothing changed
}

TEST_F(LayoutControlTest, ClientHeightFollowsTheParent) {
    LayoutGroup* group = control.root()->addGroup("G");
    group->setAlignment(LayoutAlignH::Client, LayoutAlignV::Client);
    // 200 - 2 * 6 root offsets = 188; less border 1 and item offset 4 on both sides and the caption.
    EXPECT_EQ(group->clientSize(), QSize(300 - 12 - 10, 188 - 10 - 20));
    control.resize(300, 400);
    EXPECT_EQ(group->clientSize().height(), 388 - 10 - 20);
    group->setHidden(true);  // neither border nor caption
    EXPECT_EQ(group->clientSize().height(), 388);
}

TEST_F(LayoutControlTest, HitTestsForItemsAndTabs) {
    LayoutItem* name = control.root()->addItem("Name", new QLineEdit);
    LayoutGroup* tabs = control.root()->addGroup();
    tabs->setTabbed(true);
    tabs->setAlignment(LayoutAlignH::Client, LayoutAlignV::Client);
    LayoutGroup* general = tabs->addGroup("General");
    LayoutItem* city = general->addItem("City", new QLineEdit);
    tabs->addGroup("Links");
    tabs->addGroup("History");
    EXPECT_EQ(control.itemAt(name->geometry().center()), name);
    EXPECT_EQ(control.itemAt(city->geometry().center()), city);
    EXPECT_EQ(control.elementAt(QPoint(1, 1)), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(control.tabAt(tabs->tabRect(i).center()), std::make_pair(tabs, i));
    EXPECT_EQ(control.tabAt(name->geometry().center()), std::make_pair(static_cast<LayoutGroup*>(nullptr), -1));
    tabs->setActiveTabIndex(1);
    EXPECT_EQ(control.itemAt(city->geometry().center()), nullptr);  // on a hidden tab
    QSignalSpy doubles(&control, &LayoutControl::elementDoubleClicked);
    QTest::mouseDClick(&control, Qt::LeftButton, Qt::NoModifier, name->captionRect().center());
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles[0][0].value<LayoutElement*>(), name);
}

TEST_F(LayoutControlTest, HotTrackingContextMenuAndDragStart) {
    LayoutItem* name = control.root()->addItem("Name", new QLineEdit);
    LayoutGroup* tabs = control.root()->addGroup();
    tabs->setTabbed(true);
    tabs->addGroup("One");
    LayoutGroup* two = tabs->addGroup("Two");
    const int plainWidth = tabs->tabRect(1).width();
    QPixmap dot(16, 16);
    dot.fill(Qt::blue);
    control.images = {QIcon(dot)};
    two->imageIndex = 0;
    control.requestLayout();
    EXPECT_EQ(tabs->tabRect(1).width(), plainWidth + 20);  // room for the image

    const auto moveTo = [&](const QPoint& at, Qt::MouseButtons buttons) {
        QMouseEvent move(QEvent::MouseMove, at, control.mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&control, &move);
    };
    moveTo(tabs->tabRect(1).center(), Qt::NoButton);
    EXPECT_EQ(control.hotTab(), std::make_pair(tabs, 1));
    moveTo(name->geometry().center(), Qt::NoButton);
    EXPECT_EQ(control.hotTab().second, -1);

    QSignalSpy menus(&control, &LayoutControl::contextMenuRequested);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, name->captionRect().center(), control.mapToGlobal(name->captionRect().center()));
    QApplication::sendEvent(&control, &menu);
    ASSERT_EQ(menus.count(), 1);
    EXPECT_EQ(menus[0][0].value<LayoutElement*>(), name);

    QSignalSpy drags(&control, &LayoutControl::dragStarted);
    const QPoint from = name->captionRect().center();
    QTest::mousePress(&control, Qt::LeftButton, Qt::NoModifier, from);
    moveTo(from + QPoint(30, 0), Qt::LeftButton);
    QTest::mouseRelease(&control, Qt::LeftButton, Qt::NoModifier, from + QPoint(30, 0));
    ASSERT_EQ(drags.count(), 1);
    EXPECT_EQ(drags[0][0].value<LayoutElement*>(), name);
}

TEST_F(LayoutControlTest, FreeingAGroupReturnsItsItems) {
    LayoutGroup* root = control.root();
    root->addItem("A");
    LayoutGroup* group = root->addGroup("G");
    auto* editor = new QLineEdit;
    group->addItem("B", editor);
    group->addItem("C");
    LayoutItem* d = root->addItem("D");
    control.freeGroup(group);
    QStringList captions;
    for (int i = 0; i < root->count(); ++i) captions << static_cast<LayoutItem*>(root->at(i))->caption();
    EXPECT_EQ(captions, (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(static_cast<LayoutItem*>(root->at(1))->widget(), editor);
    EXPECT_EQ(editor->parentWidget(), &control);

    LayoutGroup* side = root->addGroup("Side");
    side->addItem("E");
    d->moveTo(side, 0);
    EXPECT_EQ(d->parentGroup(), side);
    EXPECT_EQ(d->index(), 0);
    EXPECT_EQ(root->count(), 4);
}

TEST_F(LayoutControlTest, SplittersLookAndFeelsAndScrolling) {
    LayoutGroup* columns = control.root()->addGroup();
    columns->setHidden(true);
    columns->setDirection(LayoutGroup::Direction::Horizontal);
    LayoutGroup* left = columns->addGroup("Left");
    LayoutSplitter* splitter = columns->addSplitter();
    LayoutGroup* right = columns->addGroup("Right");
    columns->addEmptySpace()->setAlignment(LayoutAlignH::Client, LayoutAlignV::Client);
    EXPECT_EQ(splitter->geometry().width(), 2);
    EXPECT_EQ(splitter->geometry().left(), left->geometry().right() + 1 + 4);
    EXPECT_EQ(right->geometry().left(), splitter->geometry().right() + 1 + 4);

    LayoutLookAndFeel tight;
    tight.name = "tight";
    tight.itemOffset = 0;
    tight.tabContentOffsets = QMargins(-2, -2, -2, -2);
    control.setLookAndFeel(tight);
    columns->setLookAndFeelName("tight");
    EXPECT_EQ(right->geometry().left(), splitter->geometry().right() + 1);  // right takes it from its parent
    LayoutGroup* tabs = left->addGroup();
    tabs->setTabbed(true);
    tabs->addGroup("One");
    EXPECT_EQ(tabs->clientRect().top(), tabs->geometry().top() + 1 + LayoutControl::kTabHeight - 2);

    LayoutGroup* list = control.root()->addGroup("List");
    list->setScrollable(true);
    list->setAlignment(LayoutAlignH::Client, LayoutAlignV::Client);
    for (int i = 0; i < 20; ++i) list->addItem(QString::number(i))->setLayoutHeight(30);
    ASSERT_GT(list->maxScrollOffset(), 0);
    const QPoint inside = list->clientRect().center();
    QWheelEvent down(inside, control.mapToGlobal(inside), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&control, &down);
    EXPECT_EQ(list->scrollOffset(), 30);
    QWheelEvent up(inside, control.mapToGlobal(inside), {}, QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&control, &up);
    EXPECT_EQ(list->scrollOffset(), 0);
    EXPECT_TRUE(up.isAccepted());
}

// A subclass takes over the caption steps, as the layout frames do.
class MarkedCaptions : public LayoutControl {
public:
    mutable int backgrounds = 0;
    QColor captionColor(const LayoutGroup*) const override { return Qt::red; }
    void drawCaptionBackground(QPainter& painter, const LayoutGroup*, const QRect& rect) const override {
        ++backgrounds;
        painter.fillRect(rect, Qt::yellow);
    }
};

TEST(LayoutControlPaint, CaptionStepsAreOverridableAndTheLayoutRenders) {
    MarkedCaptions control;
    control.resize(360, 240);
    LayoutGroup* root = control.root();
    root->addItem("Name", new QLineEdit("Kovalin"));
    LayoutGroup* columns = root->addGroup("Details");
    columns->setDirection(LayoutGroup::Direction::Horizontal);
    LayoutGroup* left = columns->addGroup("Left");
    left->addItem("City", new QLineEdit("Oslo"));
    columns->addSplitter();
    LayoutGroup* tabs = columns->addGroup();
    tabs->setTabbed(true);
    tabs->addGroup("General")->addItem("Note", new QLineEdit("red"));
    tabs->addGroup("Links");
    bool tabDrawn = false;
    control.onDrawTabCaption = [&](QPainter&, LayoutGroup*, int index, const QRect&, bool&) { tabDrawn = tabDrawn || index == 1; };
    control.autoSize = true;
    control.requestLayout();
    const QImage image = control.grab().toImage();
    EXPECT_EQ(control.size(), root->sizeHint().grownBy(QMargins(6, 6, 6, 6)));
    EXPECT_EQ(control.backgrounds, 2);  // Details and Left
    EXPECT_TRUE(tabDrawn);
    EXPECT_EQ(image.pixelColor(control.captionArea(columns).topLeft() + QPoint(1, 1)), QColor(Qt::yellow));
    if (const QString dir = qEnvironmentVariable("KOVALIN_WIDGET_SNAPSHOTS"); !dir.isEmpty()) image.save(dir + "/layout.png");
}

}  // namespace
