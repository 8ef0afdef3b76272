// Mouse interactions on the viewport: moves through the staged hooks, resizes through handles,
// the restrictions that refuse them, clicks, selection and the hooks that swallow events.
#include "DiagramTestSupport.h"
#include "DragObject.h"

#include <gtest/gtest.h>

namespace kvw {
namespace {

using test::AddBlock;
using test::Canvas;
using test::DragMouse;
using test::ShownDiagram;

TEST(DiagramMouse, DragCallsTheMoveHooksInOrderAndMovesOnDrop) {
    auto diagram = ShownDiagram();
    auto* block = AddBlock(*diagram, QRectF(20, 20, 100, 50));
    int modified = 0;
    QObject::connect(diagram.get(), &Diagram::Modified, [&] { ++modified; });
    MouseState during = MouseState::Idle;
    QObject::connect(diagram.get(), &Diagram::ControlSelected, [&] { during = diagram->GetMouseState(); });

    DragMouse(*diagram, {50, 30}, {80, 60});
    EXPECT_EQ(block->calls, QStringList({"move 3 0,0", "move 0 10,10", "move 1 20,20", "move 1 30,30", "move 2 30,30"}));
    EXPECT_EQ(block->Bounds(), QRectF(50, 50, 100, 50));
    EXPECT_EQ(diagram->GetMouseState(), MouseState::Idle);
    EXPECT_EQ(during, MouseState::Idle);
    EXPECT_TRUE(block->Selected());
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(diagram->GetUndoStack().Names(), QStringList({"Move"}));
    EXPECT_TRUE(diagram->Undo());
    EXPECT_EQ(block->Bounds(), QRectF(20, 20, 100, 50));
}

class LimitedBlock : public test::RecordingBlock {
public:
    using RecordingBlock::RecordingBlock;
    void MoveStep(MoveStage stage, QPointF& delta) override {
        if (stage == MoveStage::Drag) state = GetDiagram()->GetMouseState();
        delta.setX(std::min(delta.x(), 15.0));
    }
    MouseState state = MouseState::Idle;
};

TEST(DiagramMouse, MoveHookLimitsTheDelta) {
    auto diagram = ShownDiagram();
    auto* block = diagram->AddControl(std::make_unique<LimitedBlock>(QRectF(20, 20, 100, 50)));
    DragMouse(*diagram, {50, 30}, {80, 60});
    EXPECT_EQ(block->state, MouseState::Moving);
    EXPECT_EQ(block->Bounds(), QRectF(35, 50, 100, 50));
}

TEST(DiagramMouse, NoMoveMovesNothing) {
    auto diagram = ShownDiagram();
    auto* block = AddBlock(*diagram, QRectF(20, 20, 100, 50));
    block->Restrictions().Add(crNoMove);
    DragMouse(*diagram, {50, 30}, {80, 60});
    EXPECT_EQ(block->Bounds(), QRectF(20, 20, 100, 50));
    EXPECT_TRUE(block->calls.isEmpty());
    EXPECT_TRUE(diagram->GetUndoStack().IsEmpty());
    EXPECT_FALSE(diagram->IsModified());
}

TEST(DiagramMouse, OtherSelectedBlocksMoveAlong) {
    auto diagram = ShownDiagram();
    auto* a = AddBlock(*diagram, QRectF(20, 20, 50, 50));
    auto* b = AddBlock(*diagram, QRectF(200, 20, 50, 50));
    auto* fixed = AddBlock(*diagram, QRectF(20, 200, 50, 50));
    fixed->Restrictions().Add(crNoMove);
    diagram->Select(a);
    diagram->Select(b);
    diagram->Select(fixed);
    DragMouse(*diagram, {30, 30}, {60, 45});
    EXPECT_EQ(a->Bounds().topLeft(), QPointF(50, 35));
    EXPECT_EQ(b->Bounds().topLeft(), QPointF(230, 35));
    EXPECT_EQ(fixed->Bounds().topLeft(), QPointF(20, 200));
}

TEST(DiagramMouse, OnlyTheShownHandleResizes) {
    for (int handle = 1; handle <= 8; ++handle) {
        auto diagram = ShownDiagram();
        auto* block = AddBlock(*diagram, QRectF(40, 40, 100, 50));
        for (int hidden : {1, 2, 3, 5, 6, 7, 8}) block->SetHandleVisible(hidden, false);
        diagram->Select(block);
        const QPointF at = block->HandlePosition(block->Handles()[handle - 1]);
        EXPECT_EQ(diagram->HandleAt(diagram->ClientToCanvas(at)).handle, handle == 4 ? 4 : 0) << handle;
        DragMouse(*diagram, at, at + QPointF(30, 15));
        const QSizeF expected = handle == 4 ? QSizeF(130, 50) : QSizeF(100, 50);
        EXPECT_EQ(block->Bounds().size(), expected) << handle;
        if (handle == 4) {
            EXPECT_EQ(block->calls, QStringList({"resize 0 h4 10,5", "resize 1 h4 20,10", "resize 1 h4 30,15",
                                                 "resize 2 h4 30,15"}));
            EXPECT_EQ(diagram->GetUndoStack().Names(), QStringList({"Resize"}));
        }
    }
}

TEST(DiagramMouse, NoResizeRefusesTheHandles) {
    auto diagram = ShownDiagram();
    auto* block = AddBlock(*diagram, QRectF(40, 40, 100, 50));
    block->Restrictions().Add(crNoResize);
    diagram->Select(block);
    EXPECT_EQ(diagram->HandleAt(diagram->ClientToCanvas(QPointF(140, 90))).control, nullptr);
    DragMouse(*diagram, {140, 90}, {170, 120});
    EXPECT_EQ(block->Bounds(), QRectF(40, 40, 100, 50));
}

struct ResizeCase {
    int handle;
    double dx, dy;
    bool keepRatio;
    QRectF expected;
};

TEST(DiagramBlock, ResizeNewRectMovesTheDraggedEdgesOnly) {
    // The block (100, 100, 100, 50) with the minimum size 30 × 20.
    const ResizeCase cases[] = {
        {1, -10, -5, false, {90, 95, 110, 55}},  {2, 7, -5, false, {100, 95, 100, 55}},
        {3, 10, 10, false, {100, 110, 110, 40}}, {4, 25, 9, false, {100, 100, 125, 50}},
        {5, 10, 10, false, {100, 100, 110, 60}}, {6, 3, -10, false, {100, 100, 100, 40}},
        {7, 10, 10, false, {110, 100, 90, 60}},  {8, -20, 0, false, {80, 100, 120, 50}},
        {4, -90, 0, false, {100, 100, 30, 50}},  {1, 0, 40, false, {100, 130, 100, 20}},
        {5, 100, 0, true, {100, 100, 200, 100}}, {1, 50, 0, true, {150, 125, 50, 25}},
        {4, 50, 0, true, {100, 100, 150, 50}},   {9, 10, 10, false, {100, 100, 100, 50}},
    };
    for (const ResizeCase& c : cases) {
        DiagramBlock block(QRectF(100, 100, 100, 50));
        block.SetMinSize(30, 20);
        if (c.keepRatio) block.Restrictions().Add(crKeepRatio);
        EXPECT_EQ(block.ResizeNewRect(c.handle, c.dx, c.dy), c.expected)
            << "handle " << c.handle << " by " << c.dx << "," << c.dy << (c.keepRatio ? " keeping the ratio" : "");
    }
}

TEST(DiagramMouse, ClickSelectsAndRaisesTheControlEvents) {
    auto diagram = ShownDiagram();
    auto* a = AddBlock(*diagram, QRectF(20, 20, 50, 50));
    auto* b = AddBlock(*diagram, QRectF(100, 20, 50, 50));
    QStringList events;
    QObject::connect(diagram.get(), &Diagram::ControlClicked, [&](DiagramControl* c) { events << "click " + c->Name(); });
    QObject::connect(diagram.get(), &Diagram::ControlDblClicked,
                     [&](DiagramControl* c) { events << "dblclick " + c->Name(); });
    QTest::mouseClick(diagram->viewport(), Qt::LeftButton, {}, Canvas(*diagram, {30, 30}));
    EXPECT_TRUE(a->Selected());
    QTest::mouseClick(diagram->viewport(), Qt::LeftButton, Qt::ShiftModifier, Canvas(*diagram, {110, 30}));
    EXPECT_EQ(diagram->SelectedCount(true), 2);
    QTest::mouseClick(diagram->viewport(), Qt::LeftButton, {}, Canvas(*diagram, {110, 30}));
    EXPECT_EQ(diagram->SelectedCount(true), 2);  // a click on a selected block keeps the selection
    QTest::mouseDClick(diagram->viewport(), Qt::LeftButton, {}, Canvas(*diagram, {110, 30}));
    QTest::mouseClick(diagram->viewport(), Qt::LeftButton, {}, Canvas(*diagram, {300, 200}));
    EXPECT_EQ(diagram->SelectedCount(false), 0);
    EXPECT_EQ(events, QStringList({"click Block1", "click Block2", "click Block2", "dblclick Block2"}));
    EXPECT_TRUE(a->calls.contains("click"));
    EXPECT_TRUE(b->calls.contains("dblclick"));
}

TEST(DiagramMouse, HoverEntersAndLeavesBlocks) {
    auto diagram = ShownDiagram();
    auto* a = AddBlock(*diagram, QRectF(20, 20, 50, 50));
    auto* b = AddBlock(*diagram, QRectF(100, 20, 50, 50));
    for (const QPointF at : {QPointF(30, 30), QPointF(40, 40), QPointF(110, 30), QPointF(300, 200)})
        QTest::mouseMove(diagram->viewport(), Canvas(*diagram, at));
    EXPECT_EQ(a->calls, QStringList({"enter", "leave"}));
    EXPECT_EQ(b->calls, QStringList({"enter", "leave"}));
}

TEST(DiagramMouse, HandlesShowSizeCursorsAndTheDragAnOutline) {
    auto diagram = ShownDiagram();
    diagram->setRenderHint(QPainter::Antialiasing, false);
    auto* block = AddBlock(*diagram, QRectF(40, 40, 100, 50));
    diagram->Select(block);
    const struct {
        QPointF at;
        Qt::CursorShape cursor;
    } cases[] = {{{140, 65}, Qt::SizeHorCursor}, {{90, 90}, Qt::SizeVerCursor}, {{40, 40}, Qt::SizeFDiagCursor},
                 {{140, 40}, Qt::SizeBDiagCursor}, {{90, 65}, Qt::ArrowCursor}};
    for (const auto& c : cases) {
        QTest::mouseMove(diagram->viewport(), Canvas(*diagram, c.at));
        EXPECT_EQ(diagram->viewport()->cursor().shape(), c.cursor) << c.at.x() << "," << c.at.y();
    }

    // Halfway through a drag the block stays and a dotted outline shows where it would go.
    QTest::mousePress(diagram->viewport(), Qt::LeftButton, {}, Canvas(*diagram, {90, 65}));
    QTest::mouseMove(diagram->viewport(), Canvas(*diagram, {190, 165}));
    QMouseEvent move(QEvent::MouseMove, Canvas(*diagram, {190, 165}), diagram->viewport()->mapToGlobal(Canvas(*diagram, {190, 165})),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(diagram->viewport(), &move);
    EXPECT_EQ(diagram->GetMouseState(), MouseState::Moving);
    EXPECT_EQ(block->Bounds(), QRectF(40, 40, 100, 50));
    const QImage image = diagram->viewport()->grab().toImage();
    int outline = 0;
    for (int x = 140; x < 240; ++x) outline += image.pixelColor(x, 140) != QColor(Qt::white) ? 1 : 0;
    EXPECT_GT(outline, 30);
    EXPECT_LT(outline, 100);  // dotted
    QTest::mouseRelease(diagram->viewport(), Qt::LeftButton, {}, Canvas(*diagram, {190, 165}));
    EXPECT_EQ(block->Bounds(), QRectF(140, 140, 100, 50));
    EXPECT_EQ(diagram->viewport()->grab().toImage().pixelColor(170, 140), block->pen.color());
}

class SwallowingDiagram : public Diagram {
protected:
    bool DiagramMouseDown(QMouseEvent*, const QPointF& point) override {
        downs << point;
        return true;
    }

public:
    QVector<QPointF> downs;
};

TEST(DiagramMouse, HookMaySwallowTheMouse) {
    SwallowingDiagram diagram;
    diagram.resize(300, 200);
    diagram.show();
    auto* block = AddBlock(diagram, QRectF(20, 20, 50, 50));
    DragMouse(diagram, {30, 30}, {60, 60});
    EXPECT_EQ(diagram.downs, QVector<QPointF>{QPointF(30, 30)});
    EXPECT_FALSE(block->Selected());
    EXPECT_EQ(block->Bounds(), QRectF(20, 20, 50, 50));
}

class StartingDiagram : public Diagram {
public:
    std::shared_ptr<DragObject> StartDrag(DiagramControl* control) override {
        asked << (control != nullptr ? control->Name() : QString("none"));
        return supply ? std::make_shared<DragObject>(this) : nullptr;
    }
    void BeginDrag(std::shared_ptr<DragObject> object) override { begun << object; }

    bool supply = true;
    QStringList asked;
    QVector<std::shared_ptr<DragObject>> begun;
};

TEST(DiagramMouse, CtrlDragAsksTheStartDragHook) {
    StartingDiagram diagram;
    diagram.resize(300, 200);
    diagram.show();
    auto* block = AddBlock(diagram, QRectF(20, 20, 50, 50));
    DragMouse(diagram, {30, 30}, {60, 60}, 3, Qt::ControlModifier);
    EXPECT_EQ(diagram.asked, QStringList({"Block1"}));
    ASSERT_EQ(diagram.begun.size(), 1);
    EXPECT_EQ(diagram.begun[0]->Source(), &diagram);
    EXPECT_EQ(block->Bounds(), QRectF(20, 20, 50, 50));  // the drag replaces the move
    EXPECT_EQ(block->calls.filter("move"), QStringList({"move 3 0,0"}));

    // Without a drag object the mouse moves the block as usual.
    diagram.supply = false;
    DragMouse(diagram, {30, 30}, {60, 60}, 3, Qt::ControlModifier);
    EXPECT_EQ(diagram.asked, QStringList({"Block1", "Block1"}));
    EXPECT_EQ(block->Bounds(), QRectF(50, 50, 50, 50));
    // Without Ctrl the hook is not asked.
    DragMouse(diagram, {60, 60}, {70, 70});
    EXPECT_EQ(diagram.asked.size(), 2);
}

}  // namespace
}  // namespace kvw
