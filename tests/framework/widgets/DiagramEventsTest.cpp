// Drags of in-process drag objects, hints and diagram actions.
#include "DiagramAction.h"
#include "DiagramTestSupport.h"
#include "DragObject.h"

#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QToolTip>
#include <gtest/gtest.h>

namespace kvw {
namespace {

using test::AddBlock;
using test::Canvas;

class CursorDragObject : public DragObject {
public:
    using DragObject::DragObject;
    QCursor Cursor(bool accepted) const override { return QCursor(accepted ? Qt::PointingHandCursor : Qt::CrossCursor); }
};

// Accepts drops left of x = 200 and records what it was told.
class DropDiagram : public Diagram {
public:
    QStringList calls;

protected:
    void DragOver(DragObject& object, const QPointF& point, DragState state, bool& accept) override {
        accept = point.x() < 200;
        calls << QString("over %1 %2").arg(int(state)).arg(state == DragState::Leave ? 0 : point.x());
    }
    void DragDrop(DragObject& object, const QPointF& point) override {
        calls << QString("drop %1,%2").arg(point.x()).arg(point.y());
    }
};

struct DragFixture {
    DropDiagram diagram;
    QObject source;
    std::shared_ptr<DragObject> object = std::make_shared<CursorDragObject>(&source);
    std::unique_ptr<QMimeData> data{DragObject::ToMimeData(object)};

    DragFixture() {
        diagram.resize(400, 300);
        diagram.show();
    }
    bool Enter(QPoint at) {
        QDragEnterEvent event(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(diagram.viewport(), &event);
        return event.isAccepted();
    }
    bool Move(QPoint at) {
        QDragMoveEvent event(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(diagram.viewport(), &event);
        return event.isAccepted();
    }
    void Leave() {
        QDragLeaveEvent event;
        QApplication::sendEvent(diagram.viewport(), &event);
    }
    bool Drop(QPoint at) {
        QDropEvent event(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(diagram.viewport(), &event);
        return event.isAccepted();
    }
    Qt::CursorShape Cursor() const { return diagram.viewport()->cursor().shape(); }
};

TEST(DiagramDrag, EnterMoveLeaveAndDropWithTheObjectsCursors) {
    DragFixture f;
    EXPECT_TRUE(f.Enter({250, 40}));  // taken in, so that the moves come
    EXPECT_FALSE(f.diagram.DragAccepted());
    EXPECT_EQ(f.Cursor(), Qt::CrossCursor);
    EXPECT_TRUE(f.Move({100, 40}));
    EXPECT_EQ(f.Cursor(), Qt::PointingHandCursor);
    EXPECT_FALSE(f.Move({300, 40}));
    EXPECT_EQ(f.Cursor(), Qt::CrossCursor);
    f.Leave();
    EXPECT_EQ(f.Cursor(), Qt::ArrowCursor);
    EXPECT_EQ(f.diagram.calls, QStringList({"over 0 250", "over 1 100", "over 1 300", "over 2 0"}));

    f.diagram.calls.clear();
    f.Enter({120, 40});
    EXPECT_TRUE(f.Move({150, 60}));
    EXPECT_TRUE(f.Drop({150, 60}));
    EXPECT_EQ(f.diagram.calls, QStringList({"over 0 120", "over 1 150", "drop 150,60"}));
    EXPECT_EQ(f.Cursor(), Qt::ArrowCursor);
}

TEST(DiagramDrag, RefusedPlaceDropsNothing) {
    DragFixture f;
    f.Enter({300, 40});
    f.Move({300, 50});
    EXPECT_FALSE(f.Drop({300, 50}));
    EXPECT_EQ(f.diagram.calls, QStringList({"over 0 300", "over 1 300"}));
}

TEST(DiagramDrag, ObjectOfADeadSourceIsIgnored) {
    auto f = std::make_unique<DragFixture>();
    auto source = std::make_unique<QObject>();
    auto orphan = std::make_shared<DragObject>(source.get());
    std::unique_ptr<QMimeData> data(DragObject::ToMimeData(orphan));
    EXPECT_EQ(DragObject::FromMimeData(data.get()), orphan);
    source.reset();
    EXPECT_EQ(DragObject::FromMimeData(data.get()), nullptr);
    f->data = std::move(data);
    EXPECT_FALSE(f->Enter({100, 40}));
    EXPECT_FALSE(f->Move({100, 40}));
    EXPECT_FALSE(f->Drop({100, 40}));
    EXPECT_TRUE(f->diagram.calls.isEmpty());

    // Data that names no known object is ignored as well.
    QMimeData stranger;
    stranger.setData(DragObject::MimeType(), "999999999");
    EXPECT_EQ(DragObject::FromMimeData(&stranger), nullptr);
    QMimeData text;
    text.setText("x");
    EXPECT_EQ(DragObject::FromMimeData(&text), nullptr);
}

class NoHintDiagram : public Diagram {
public:
    bool DoShowHint(const QPoint&, QString&, QRect&) override { return false; }
};

void AskForHint(Diagram& diagram, QPoint at) {
    QHelpEvent event(QEvent::ToolTip, at, diagram.viewport()->mapToGlobal(at));
    QApplication::sendEvent(diagram.viewport(), &event);
}

TEST(DiagramHint, ShownForTheControlUnlessTheHookRefuses) {
    NoHintDiagram refusing;
    refusing.resize(300, 200);
    refusing.show();
    AddBlock(refusing, QRectF(20, 20, 80, 40))->SetHint("Filter");
    AskForHint(refusing, {40, 40});
    EXPECT_FALSE(QToolTip::isVisible());

    auto diagram = test::ShownDiagram();
    auto* block = AddBlock(*diagram, QRectF(20, 20, 80, 40));
    block->SetHint("Filter");
    AddBlock(*diagram, QRectF(200, 20, 80, 40));
    diagram->horizontalScrollBar()->setValue(0);
    QString text;
    QRect rect;
    EXPECT_TRUE(diagram->DoShowHint({40, 40}, text, rect));
    EXPECT_EQ(text, "Filter");
    EXPECT_EQ(rect, QRect(20, 20, 80, 40));
    EXPECT_FALSE(diagram->DoShowHint({220, 40}, text, rect));  // a block without hint
    EXPECT_FALSE(diagram->DoShowHint({150, 150}, text, rect));

    AskForHint(*diagram, Canvas(*diagram, {40, 40}));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Filter");
}

class CountingAction : public DiagramAction {
public:
    using DiagramAction::DiagramAction;
    void Execute() override { ++executed; }
    int executed = 0;
};

TEST(DiagramAction, ExecutesOnItsDiagram) {
    auto diagram = test::ShownDiagram();
    CountingAction action(diagram.get(), "Delete");
    action.Update();
    EXPECT_TRUE(action.isEnabled());
    EXPECT_EQ(action.GetDiagram(), diagram.get());
    action.trigger();
    EXPECT_EQ(action.executed, 1);
    diagram.reset();
    action.Update();
    EXPECT_FALSE(action.isEnabled());
    EXPECT_EQ(action.GetDiagram(), nullptr);
}

}  // namespace
}  // namespace kvw
