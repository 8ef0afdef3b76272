// Painting, headless: blocks painted by their hook land at their canvas rectangles, lines after
// or before blocks, the background picture and hook, selection handles and text cells.
#include "DiagramTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace kvw {
namespace {

class SolidBlock : public DiagramBlock {
public:
    SolidBlock(const QRectF& bounds, QColor colour) : DiagramBlock(bounds), colour_(colour) {}
    void Paint(QPainter& painter) override { painter.fillRect(Bounds(), colour_); }

private:
    QColor colour_;
};

QImage Render(Diagram& diagram) { return diagram.viewport()->grab().toImage(); }

TEST(DiagramPaint, BlockAppearsAtItsCanvasRectangle) {
    for (const double zoom : {1.0, 1.5}) {
        auto diagram = test::ShownDiagram(300, 200);
        diagram->setRenderHint(QPainter::Antialiasing, false);
        auto* block = diagram->AddControl(std::make_unique<SolidBlock>(QRectF(40, 30, 60, 40), Qt::red));
        diagram->AddControl(std::make_unique<SolidBlock>(QRectF(600, 400, 10, 10), Qt::blue));
        diagram->SetZoom(zoom);
        diagram->horizontalScrollBar()->setValue(20);
        const QImage image = Render(*diagram);
        const QRect canvas = diagram->ClientToCanvas(block->Bounds()).toRect();
        EXPECT_EQ(canvas.topLeft(), QPoint(qRound(40 * zoom) - 20, qRound(30 * zoom)));
        for (const QPoint inside : {canvas.topLeft(), canvas.center(), canvas.bottomRight() - QPoint(1, 1)})
            EXPECT_EQ(image.pixelColor(inside), QColor(Qt::red)) << zoom << " " << inside.x() << "," << inside.y();
        for (const QPoint outside : {canvas.topLeft() - QPoint(2, 2), canvas.bottomRight() + QPoint(2, 2)})
            EXPECT_EQ(image.pixelColor(outside), QColor(Qt::white)) << zoom;
    }
}

TEST(DiagramPaint, LinesBeforeOrAfterBlocks) {
    auto diagram = test::ShownDiagram(300, 200);
    diagram->setRenderHint(QPainter::Antialiasing, false);
    auto* a = diagram->AddControl(std::make_unique<SolidBlock>(QRectF(20, 50, 40, 40), Qt::green));
    auto* b = diagram->AddControl(std::make_unique<SolidBlock>(QRectF(200, 50, 40, 40), Qt::green));
    auto* cover = diagram->AddControl(std::make_unique<SolidBlock>(QRectF(100, 40, 40, 60), Qt::red));
    auto* line = diagram->Link(&a->AddLinkPoint({100, 50}, Orientation::Right), &b->AddLinkPoint({0, 50}, Orientation::Left),
                               std::make_unique<DiagramLine>());
    line->pen = QPen(Qt::blue, 3);
    diagram->BringToFront(cover);
    EXPECT_EQ(Render(*diagram).pixelColor(120, 70), QColor(Qt::red));
    diagram->SetLinesInFront(true);
    EXPECT_EQ(Render(*diagram).pixelColor(120, 70), QColor(Qt::blue));
    diagram->Select(line);
    EXPECT_EQ(Render(*diagram).pixelColor(120, 70), line->selectedPen.color());
}

class PlainEndLine : public DiagramLine {
public:
    bool PaintArrow(QPainter& painter, const QPointF& tip, const QPointF& from) override {
        tips << tip;
        return true;  // drawn by the hook: no arrowhead at all
    }
    QVector<QPointF> tips;
};

TEST(DiagramPaint, ArrowheadByTheKitOrTheLineHook) {
    for (const bool hook : {false, true}) {
        auto diagram = test::ShownDiagram(300, 200);
        auto* a = test::AddBlock(*diagram, QRectF(20, 50, 40, 40));
        auto* b = test::AddBlock(*diagram, QRectF(200, 50, 40, 40));
        std::unique_ptr<DiagramLine> line = hook ? std::make_unique<PlainEndLine>() : std::make_unique<DiagramLine>();
        line->sourceArrow = true;
        auto* linked = diagram->Link(&a->AddLinkPoint({100, 50}, Orientation::Right),
                                     &b->AddLinkPoint({0, 50}, Orientation::Left), std::move(line));
        const QImage image = Render(*diagram);
        // Beside the course, near each end, only an arrowhead paints.
        for (const QPoint near : {QPoint(194, 67), QPoint(66, 67)})
            EXPECT_EQ(image.pixelColor(near) == linked->pen.color(), !hook) << hook;
        if (hook) {
            EXPECT_EQ(static_cast<PlainEndLine*>(linked)->tips.mid(0, 2), QVector<QPointF>({{200, 70}, {60, 70}}));
        }
    }
}

class GridDiagram : public Diagram {
protected:
    void PaintBackground(QPainter& painter, const QRectF& clip) override {
        clips << clip;
        painter.fillRect(QRectF(0, 0, 10, 10), Qt::yellow);
    }

public:
    QVector<QRectF> clips;
};

TEST(DiagramPaint, BackgroundPictureThenTheHook) {
    GridDiagram diagram;
    diagram.setFrameShape(QFrame::NoFrame);
    diagram.resize(100, 80);
    diagram.show();
    QImage picture(100, 80, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    diagram.SetBackgroundPicture(picture);
    const QImage image = Render(diagram);
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::gray));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::yellow));
    ASSERT_FALSE(diagram.clips.isEmpty());
    EXPECT_TRUE(diagram.clips.back().contains(QRectF(0, 0, 100, 80)));
    EXPECT_EQ(diagram.ClipRect(), QRectF(0, 0, 100, 80));
}

TEST(DiagramPaint, TextCellsMapIntoTheBounds) {
    class ContentBlock : public DiagramBlock {
    public:
        using DiagramBlock::DiagramBlock;
        // Cells go into the bounds less a margin of 10.
        QRectF TextCellRect(const TextCell& cell) const override {
            const QRectF content = Bounds().adjusted(10, 10, -10, -10);
            return {content.left() + cell.reference.left() / 100 * content.width(),
                    content.top() + cell.reference.top() / 100 * content.height(),
                    cell.reference.width() / 100 * content.width(), cell.reference.height() / 100 * content.height()};
        }
    };
    DiagramBlock plain(QRectF(100, 100, 200, 50));
    TextCell half;
    half.reference = QRectF(50, 0, 50, 100);
    EXPECT_EQ(plain.TextCellRect(half), QRectF(200, 100, 100, 50));
    ContentBlock content(QRectF(100, 100, 200, 50));
    EXPECT_EQ(content.TextCellRect(half), QRectF(200, 110, 90, 30));

    auto diagram = test::ShownDiagram(300, 200);
    auto* block = diagram->AddControl(std::make_unique<ContentBlock>(QRectF(20, 20, 200, 60)));
    block->BeginUpdate();
    block->DefaultTextCell().text = "██████";
    block->DefaultTextCell().color = Qt::darkGreen;
    block->DefaultTextCell().horizontalAlignment = Qt::AlignLeft;
    block->EndUpdate();
    const QImage image = Render(*diagram);
    bool green = false;
    for (int x = 30; x < 60 && !green; ++x) green = image.pixelColor(x, 50) == QColor(Qt::darkGreen);
    EXPECT_TRUE(green);
    block->DefaultTextCell().visible = false;
    EXPECT_NE(Render(*diagram).pixelColor(35, 50), QColor(Qt::darkGreen));
}

// A diagram a person can look at: blocks with texts, side lines with arrowheads, a selected
// block with its handles in both styles, link points shown. Written to the file named by
// KOVALIN_DIAGRAM_PICTURE when that is set.
TEST(DiagramPaint, SampleDiagramShowsHandlesAndArrowheads) {
    auto diagram = test::ShownDiagram(520, 320);
    auto* root = test::AddBlock(*diagram, QRectF(190, 20, 140, 50));
    auto* left = test::AddBlock(*diagram, QRectF(40, 150, 140, 50));
    auto* right = test::AddBlock(*diagram, QRectF(340, 150, 140, 50));
    auto* below = test::AddBlock(*diagram, QRectF(190, 250, 140, 50));
    const char* names[] = {"Customers", "Orders", "Invoices", "Payments"};
    int i = 0;
    for (DiagramBlock* block : {root, left, right, below}) block->DefaultTextCell().text = names[i++];
    auto join = [&](DiagramBlock* from, QPointF out, Orientation o, DiagramBlock* to, QPointF in, Orientation p) {
        auto* line = diagram->Link(&from->AddLinkPoint(out, o), &to->AddLinkPoint(in, p), std::make_unique<DiagramLine>());
        line->SetStyle(LineStyle::SideLine);
        return line;
    };
    join(root, {50, 100}, Orientation::Down, left, {50, 0}, Orientation::Up);
    join(root, {50, 100}, Orientation::Down, right, {50, 0}, Orientation::Up);
    auto* dashed = join(left, {100, 50}, Orientation::Right, below, {0, 50}, Orientation::Left);
    dashed->pen.setStyle(DiagramLine::PenStyleOf(1));
    diagram->Select(right);
    for (int hidden : {1, 2, 3, 5, 6, 7, 8}) right->SetHandleVisible(hidden, false);
    diagram->Select(below);
    diagram->SetHandleStyle(HandleStyle::Visio);
    diagram->SetShowLinkPoints(true);

    const QImage image = Render(*diagram);
    // Handle 4 of the right block: white inside, outlined.
    const QPoint handle = diagram->ClientToCanvas(QPointF(480, 175)).toPoint();
    EXPECT_EQ(image.pixelColor(handle), QColor(Qt::white));
    // The arrowhead into the left block is filled just above its top middle.
    EXPECT_EQ(image.pixelColor(diagram->ClientToCanvas(QPointF(110, 146)).toPoint()), dashed->pen.color());
    if (const QString file = qEnvironmentVariable("KOVALIN_DIAGRAM_PICTURE"); !file.isEmpty()) image.save(file);
}

}  // namespace
}  // namespace kvw
