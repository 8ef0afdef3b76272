#pragma once
// Shared pieces of the diagram tests: a shown diagram of a fixed size and a block that records
// what the diagram's hooks told it.
#include "Diagram.h"
#include "DiagramBlock.h"
#include "DiagramLine.h"

#include <QApplication>
#include <QScrollBar>
#include <QStringList>
#include <QTest>

#include <memory>
#include <ostream>

// Readable failures for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace kvw::test {

class RecordingBlock : public DiagramBlock {
public:
    using DiagramBlock::DiagramBlock;

    void MoveStep(MoveStage stage, QPointF& delta) override {
        calls << QString("move %1 %2,%3").arg(int(stage)).arg(delta.x()).arg(delta.y());
    }
    void ResizeStep(MoveStage stage, int handle, QPointF& delta) override {
        calls << QString("resize %1 h%2 %3,%4").arg(int(stage)).arg(handle).arg(delta.x()).arg(delta.y());
    }
    void Click(const QPointF&) override { calls << "click"; }
    void DblClick(const QPointF&) override { calls << "dblclick"; }
    void MouseEnter() override { calls << "enter"; }
    void MouseLeave() override { calls << "leave"; }

    QStringList calls;
};

inline std::unique_ptr<Diagram> ShownDiagram(int width = 400, int height = 300) {
    auto diagram = std::make_unique<Diagram>();
    diagram->setFrameShape(QFrame::NoFrame);
    diagram->resize(width, height);
    diagram->show();
    diagram->RecomputeScrollRange();
    return diagram;
}

inline RecordingBlock* AddBlock(Diagram& diagram, const QRectF& bounds) {
    return diagram.AddControl(std::make_unique<RecordingBlock>(bounds));
}

inline QPoint Canvas(const Diagram& diagram, const QPointF& client) { return diagram.ClientToCanvas(client).toPoint(); }

// A left-button drag on the viewport from one client point to another, in steps.
inline void DragMouse(Diagram& diagram, const QPointF& from, const QPointF& to, int steps = 3,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* viewport = diagram.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, modifiers, Canvas(diagram, from));
    for (int i = 1; i <= steps; ++i) {
        const QPointF at = from + (to - from) * (double(i) / steps);
        QMouseEvent move(QEvent::MouseMove, Canvas(diagram, at), viewport->mapToGlobal(Canvas(diagram, at)),
                         Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, Canvas(diagram, to));
}

}  // namespace kvw::test
