// Lines between link points: side lines leave and enter by the points' orientations, lines follow
// their blocks, and collapsed points hide what hangs below them.
#include "DiagramTestSupport.h"

#include <QPolygonF>
#include <gtest/gtest.h>

namespace kvw {
namespace {

using test::AddBlock;
using test::ShownDiagram;

// Where a point of each orientation sits on a block, in the reference rectangle.
QPointF ReferenceFor(Orientation orientation) {
    switch (orientation) {
    case Orientation::Up: return {50, 0};
    case Orientation::Down: return {50, 100};
    case Orientation::Left: return {0, 50};
    default: return {100, 50};
    }
}

QPointF Direction(const QPointF& from, const QPointF& to) {
    const QPointF d = to - from;
    return {double((d.x() > 0) - (d.x() < 0)), double((d.y() > 0) - (d.y() < 0))};
}

QPointF Outward(Orientation orientation) {
    const QPointF centre(50, 50);
    return Direction(centre, ReferenceFor(orientation));
}

TEST(DiagramLine, SideLineLeavesAndEntersByTheOrientationsAndFollowsItsBlocks) {
    const Orientation sides[] = {Orientation::Up, Orientation::Down, Orientation::Left, Orientation::Right};
    for (const Orientation out : sides) {
        for (const Orientation in : sides) {
            auto diagram = ShownDiagram();
            auto* a = AddBlock(*diagram, QRectF(20, 20, 100, 50));
            auto* b = AddBlock(*diagram, QRectF(200, 150, 100, 50));
            auto& from = a->AddLinkPoint(ReferenceFor(out), out);
            auto& to = b->AddLinkPoint(ReferenceFor(in), in);
            auto* line = diagram->Link(&from, &to, std::make_unique<DiagramLine>());
            line->SetStyle(LineStyle::SideLine);
            for (const QPointF shift : {QPointF(0, 0), QPointF(-150, -120)}) {
                b->MovePosition(shift);
                const QVector<QPointF> points = line->Points();
                const QString what = QString("out %1 in %2 shift %3").arg(int(out)).arg(int(in)).arg(shift.x());
                ASSERT_GE(points.size(), 3) << what.toStdString();
                EXPECT_EQ(points.front(), from.Position()) << what.toStdString();
                EXPECT_EQ(points.back(), to.Position()) << what.toStdString();
                EXPECT_EQ(Direction(points[0], points[1]), Outward(out)) << what.toStdString();
                // Entering by a side means travelling against that side's outward direction.
                EXPECT_EQ(Direction(points[points.size() - 2], points.back()), -Outward(in)) << what.toStdString();
                EXPECT_EQ(line->SurroundRect(), QPolygonF(points).boundingRect()) << what.toStdString();
                for (qsizetype i = 1; i < points.size(); ++i) {
                    EXPECT_TRUE(points[i].x() == points[i - 1].x() || points[i].y() == points[i - 1].y())
                        << what.toStdString() << " segment " << i;
                    if (i > 1) {  // never straight back along the segment before
                        EXPECT_NE(Direction(points[i - 1], points[i]), -Direction(points[i - 2], points[i - 1]))
                            << what.toStdString() << " segment " << i;
                    }
                }
            }
        }
    }
}

TEST(DiagramLine, StraightLineJoinsThePointsAndIsHitAlongItsCourse) {
    auto diagram = ShownDiagram();
    auto* a = AddBlock(*diagram, QRectF(0, 0, 40, 40));
    auto* b = AddBlock(*diagram, QRectF(100, 100, 40, 40));
    auto* line = diagram->Link(&a->AddLinkPoint({100, 100}, Orientation::Right), &b->AddLinkPoint({0, 0}, Orientation::Left),
                               std::make_unique<DiagramLine>());
    EXPECT_EQ(line->Points(), QVector<QPointF>({{40, 40}, {100, 100}}));
    EXPECT_TRUE(line->PointInControl({70, 70}));
    EXPECT_TRUE(line->PointInControl({73, 67}));
    EXPECT_FALSE(line->PointInControl({76, 64}));
    EXPECT_FALSE(line->PointInControl({30, 30}));  // beyond the end
    const QVector<StretchHandle> handles = line->Handles();
    ASSERT_EQ(handles.size(), 2);
    EXPECT_EQ(QPointF(handles[0].OrX, handles[0].OrY), QPointF(40, 40));
    EXPECT_EQ(QPointF(handles[1].OrX, handles[1].OrY), QPointF(100, 100));
    a->MovePosition({10, 0});
    EXPECT_EQ(line->Points().front(), QPointF(50, 40));
}

TEST(LinkPoint, PlacedThroughTheBlocksHook) {
    class FixedX : public DiagramBlock {
    public:
        using DiagramBlock::DiagramBlock;
        // x is an offset from the left edge, y proportional.
        QPointF LinkPointPosition(const LinkPoint& p) const override {
            return {Bounds().left() + p.Reference().x(), Bounds().top() + p.Reference().y() / 100 * Bounds().height()};
        }
    };
    FixedX block(QRectF(10, 10, 200, 40));
    EXPECT_EQ(block.AddLinkPoint({30, 50}, Orientation::Down).Position(), QPointF(40, 30));
    DiagramBlock plain(QRectF(10, 10, 200, 40));
    EXPECT_EQ(plain.AddLinkPoint({30, 50}, Orientation::Down).Position(), QPointF(70, 30));
}

// root ─p→ a ─→ c ─→ d, and root ─p→ b (hidden by the user before the collapse).
struct Tree {
    std::unique_ptr<Diagram> diagram = ShownDiagram();
    DiagramBlock *root, *a, *b, *c, *d, *other;
    LinkPoint *p, *aOut;
    DiagramLine *rootA, *rootB, *aC, *cD;

    Tree() {
        root = AddBlock(*diagram, QRectF(150, 10, 60, 30));
        a = AddBlock(*diagram, QRectF(50, 80, 60, 30));
        b = AddBlock(*diagram, QRectF(250, 80, 60, 30));
        c = AddBlock(*diagram, QRectF(50, 150, 60, 30));
        d = AddBlock(*diagram, QRectF(50, 220, 60, 30));
        other = AddBlock(*diagram, QRectF(300, 200, 60, 30));
        p = &root->AddLinkPoint({50, 100}, Orientation::Down);
        p->SetCollapsable(true);
        aOut = &a->AddLinkPoint({50, 100}, Orientation::Down);
        aOut->SetCollapsable(true);
        rootA = Join(p, a);
        rootB = Join(p, b);
        aC = Join(aOut, c);
        cD = Join(&c->AddLinkPoint({50, 100}, Orientation::Down), d);
    }
    DiagramLine* Join(LinkPoint* from, DiagramBlock* to) {
        return diagram->Link(from, &to->AddLinkPoint({50, 0}, Orientation::Up), std::make_unique<DiagramLine>());
    }
    QStringList Shown() const {
        QStringList shown;
        for (int i = 0; i < diagram->ControlCount(); ++i)
            if (diagram->ControlAt(i)->IsShown()) shown << diagram->ControlAt(i)->Name();
        return shown;
    }
};

TEST(LinkPoint, CollapsingHidesWhatHangsBelowAndExpandingRestoresIt) {
    Tree tree;
    tree.b->SetVisible(false);
    const QStringList before = tree.Shown();
    EXPECT_EQ(before, QStringList({"Block1", "Block2", "Block4", "Block5", "Block6", "Line1", "Line2", "Line3", "Line4"}));

    EXPECT_TRUE(tree.diagram->SetCollapsed(*tree.p, true));
    EXPECT_TRUE(tree.p->Collapsed());
    EXPECT_EQ(tree.Shown(), QStringList({"Block1", "Block6"}));
    EXPECT_EQ(tree.diagram->FindControlAt(tree.a->Bounds().center()), nullptr);
    EXPECT_FALSE(tree.diagram->SetCollapsed(*tree.p, true));

    EXPECT_TRUE(tree.diagram->SetCollapsed(*tree.p, false));
    EXPECT_EQ(tree.Shown(), before);
    EXPECT_FALSE(tree.b->IsShown());
}

TEST(LinkPoint, NestedCollapsesKeepTheirOwnHiding) {
    Tree tree;
    tree.diagram->Select(tree.c);
    ASSERT_TRUE(tree.diagram->SetCollapsed(*tree.aOut, true));
    EXPECT_FALSE(tree.c->Selected());  // hidden controls leave the selection
    const QStringList inner = tree.Shown();
    EXPECT_EQ(inner, QStringList({"Block1", "Block2", "Block3", "Block6", "Line1", "Line2"}));
    tree.diagram->SetCollapsed(*tree.p, true);
    tree.diagram->SetCollapsed(*tree.p, false);
    EXPECT_EQ(tree.Shown(), inner);
    tree.diagram->SetCollapsed(*tree.aOut, false);
    EXPECT_EQ(tree.Shown().size(), 10);

    LinkPoint plain(tree.a, {0, 0}, Orientation::Up);
    EXPECT_FALSE(tree.diagram->SetCollapsed(plain, true));  // not collapsable
}

}  // namespace
}  // namespace kvw
