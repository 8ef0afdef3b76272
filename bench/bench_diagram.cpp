// The diagram kit with 1,000 blocks and 1,000 side lines: a full repaint of the viewport
// (through the view's own paint path) and 10,000 control-at-point scans, each beside the plain
// work on the same shapes (raw painter calls, a bare loop over the rectangles).
#include <benchmark/benchmark.h>

#include "Diagram.h"
#include "DiagramBlock.h"
#include "DiagramLine.h"

#include <QApplication>
#include <QPainter>
#include <QRandomGenerator>

namespace {

constexpr int kColumns = 40;
constexpr int kBlocks = 1000;
constexpr int kScans = 10000;

// 40 × 25 blocks, each joined by a side line to the next; zoomed out so that the viewport holds
// them all.
struct Sample {
    kvw::Diagram diagram;
    std::vector<kvw::DiagramBlock*> blocks;
    std::vector<QPointF> points;

    Sample() {
        diagram.setFrameShape(QFrame::NoFrame);
        diagram.resize(1200, 380);
        diagram.show();
        for (int i = 0; i < kBlocks; ++i) {
            const QRectF bounds((i % kColumns) * 120 + 10, (i / kColumns) * 60 + 10, 80, 30);
            auto* block = diagram.AddControl(std::make_unique<kvw::DiagramBlock>(bounds));
            block->DefaultTextCell().text = QString("Block %1").arg(i);
            block->AddLinkPoint({100, 50}, kvw::Orientation::Right);
            block->AddLinkPoint({0, 50}, kvw::Orientation::Left);
            blocks.push_back(block);
        }
        for (int i = 0; i < kBlocks; ++i) {
            auto* line = diagram.Link(blocks[i]->LinkPoints()[0].get(), blocks[(i + 1) % kBlocks]->LinkPoints()[1].get(),
                                      std::make_unique<kvw::DiagramLine>());
            line->SetStyle(kvw::LineStyle::SideLine);
        }
        diagram.SetZoom(0.25);
        diagram.RecomputeScrollRange();
        QRandomGenerator random(46);
        for (int i = 0; i < kScans; ++i) points.emplace_back(random.bounded(4800.0), random.bounded(1500.0));
    }
};

// Made on first use and destroyed before the application object.
std::unique_ptr<Sample> shared;

Sample& Shared() {
    if (shared == nullptr) shared = std::make_unique<Sample>();
    return *shared;
}

void BM_DiagramFullRepaint(benchmark::State& state) {
    Sample& s = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(s.diagram.viewport()->grab());
}
BENCHMARK(BM_DiagramFullRepaint)->Unit(benchmark::kMillisecond);

// The same rectangles, texts and courses drawn by hand into an image of the viewport's size.
void BM_RawPainterSameShapes(benchmark::State& state) {
    Sample& s = Shared();
    std::vector<QVector<QPointF>> courses;
    for (int i = 0; i < s.diagram.ControlCount(); ++i)
        if (s.diagram.ControlAt(i)->IsLine()) courses.push_back(static_cast<kvw::DiagramLine*>(s.diagram.ControlAt(i))->Points());
    QImage image(s.diagram.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(image.rect(), Qt::white);
        painter.scale(0.25, 0.25);
        for (const QVector<QPointF>& course : courses) painter.drawPolyline(course.data(), int(course.size()));
        for (const kvw::DiagramBlock* block : s.blocks) {
            painter.drawRect(block->Bounds());
            painter.drawText(block->Bounds(), Qt::AlignCenter, block->DefaultTextCell().text);
        }
    }
}
BENCHMARK(BM_RawPainterSameShapes)->Unit(benchmark::kMillisecond);

void BM_DiagramControlAtPointScans(benchmark::State& state) {
    Sample& s = Shared();
    for (auto _ : state)
        for (const QPointF& point : s.points) benchmark::DoNotOptimize(s.diagram.FindControlAt(point));
    state.SetItemsProcessed(state.iterations() * kScans);
}
BENCHMARK(BM_DiagramControlAtPointScans)->Unit(benchmark::kMillisecond);

// The limit of a scan that looks at every control: a bare loop over the same surround
// rectangles (widened by the tolerance) that only counts the hits.
void BM_BareRectangleScans(benchmark::State& state) {
    Sample& s = Shared();
    std::vector<QRectF> rects;
    for (int i = 0; i < s.diagram.ControlCount(); ++i) rects.push_back(s.diagram.ControlAt(i)->SurroundRect().adjusted(-5, -5, 5, 5));
    for (auto _ : state) {
        for (const QPointF& point : s.points) {
            int hits = 0;
            for (const QRectF& rect : rects) hits += rect.contains(point) ? 1 : 0;
            benchmark::DoNotOptimize(hits);
        }
    }
    state.SetItemsProcessed(state.iterations() * kScans);
}
BENCHMARK(BM_BareRectangleScans)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared.reset();
    return 0;
}
