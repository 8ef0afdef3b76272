// The diagram's coordinates, control lookup, z-order, names, class registry, selection and the
// restrictions that do not need the mouse.
#include "ClassRegistry.h"
#include "DiagramTestSupport.h"

#include <gtest/gtest.h>

namespace kvw {
namespace {

using test::AddBlock;
using test::ShownDiagram;

TEST(Diagram, ClientAndCanvasCoordinatesFollowScrollingAndZoom) {
    for (const double zoom : {1.0, 1.5}) {
        auto diagram = ShownDiagram(200, 150);
        AddBlock(*diagram, QRectF(1000, 800, 100, 50));  // far away, so that there is room to scroll
        diagram->SetZoom(zoom);
        EXPECT_EQ(diagram->Zoom(), zoom);
        for (const QPoint scroll : {QPoint(0, 0), QPoint(37, 120)}) {
            diagram->horizontalScrollBar()->setValue(scroll.x());
            diagram->verticalScrollBar()->setValue(scroll.y());
            ASSERT_EQ(diagram->horizontalScrollBar()->value(), scroll.x());
            for (const QPointF client : {QPointF(0, 0), QPointF(10.25, 20.5), QPointF(333.3, 71.7)}) {
                const QPointF canvas = diagram->ClientToCanvas(client);
                EXPECT_NEAR(canvas.x(), client.x() * zoom - scroll.x(), 1e-9) << zoom;
                EXPECT_NEAR(canvas.y(), client.y() * zoom - scroll.y(), 1e-9) << zoom;
                const QPointF back = diagram->CanvasToClient(canvas);
                EXPECT_NEAR(back.x(), client.x(), 1e-9);
                EXPECT_NEAR(back.y(), client.y(), 1e-9);
            }
        }
    }
}

TEST(Diagram, ScrollRangeCoversTheControlsOnRequest) {
    auto diagram = ShownDiagram(200, 150);
    auto* block = AddBlock(*diagram, QRectF(10, 10, 50, 50));
    EXPECT_EQ(diagram->horizontalScrollBar()->maximum(), 0);
    block->SetBounds(QRectF(600, 10, 50, 50));
    diagram->RecomputeScrollRange();
    EXPECT_GT(diagram->horizontalScrollBar()->maximum(), 400);
    diagram->SetScrollBarsVisible(false);
    EXPECT_FALSE(diagram->ScrollBarsVisible());
    EXPECT_EQ(diagram->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(diagram->RulerAtPos(QPoint(0, 0)));
}

// Back to front: a background block, two overlapping blocks, a hidden block in front of all and
// a line across them.
struct LookupCase {
    const char* name;
    QPointF point;
    bool skipBackground;
    bool excludeLines;
    const char* expected;  // the control's name, empty for none
};

TEST(Diagram, ControlAtPointIsTheTopmostShownOne) {
    auto diagram = ShownDiagram();
    auto* background = AddBlock(*diagram, QRectF(0, 0, 300, 200));
    background->SetName("background");
    background->SetBackground(true);
    AddBlock(*diagram, QRectF(20, 20, 60, 40))->SetName("back");
    AddBlock(*diagram, QRectF(50, 40, 60, 40))->SetName("front");
    auto* hidden = AddBlock(*diagram, QRectF(10, 10, 200, 150));
    hidden->SetName("hidden");
    hidden->SetVisible(false);
    auto* left = AddBlock(*diagram, QRectF(150, 100, 20, 20));
    left->SetName("left");
    auto* right = AddBlock(*diagram, QRectF(250, 100, 20, 20));
    right->SetName("right");
    auto& from = left->AddLinkPoint({100, 50}, Orientation::Right);
    auto& to = right->AddLinkPoint({0, 50}, Orientation::Left);
    diagram->Link(&from, &to, std::make_unique<DiagramLine>())->SetName("line");

    const LookupCase cases[] = {
        {"overlap gives the later", {60, 50}, false, false, "front"},
        {"only the back one", {25, 25}, false, false, "back"},
        {"background under nothing", {200, 20}, false, false, "background"},
        {"background skipped", {200, 20}, true, false, ""},
        {"line on its course", {210, 110}, false, false, "line"},
        {"line within 5", {210, 115}, false, false, "line"},
        {"line beyond 5", {210, 116.6}, false, false, "background"},
        {"line excluded", {210, 110}, false, true, "background"},
        {"line excluded, background skipped", {210, 110}, true, true, ""},
        {"right edge is outside the block", {110, 50}, true, false, ""},
        {"rounded onto the left edge", {49.6, 70}, false, false, "front"},
        {"outside everything", {350, 250}, false, false, ""},
    };
    for (const LookupCase& c : cases) {
        const DiagramControl* found = diagram->FindControlAt(c.point, c.skipBackground, c.excludeLines);
        EXPECT_EQ(found == nullptr ? QString() : found->Name(), QString(c.expected)) << c.name;
    }
}

TEST(Diagram, ListIsTheZOrder) {
    auto diagram = ShownDiagram();
    auto* a = AddBlock(*diagram, QRectF(0, 0, 50, 50));
    auto* b = AddBlock(*diagram, QRectF(0, 0, 50, 50));
    EXPECT_EQ(diagram->FindControlAt({10, 10}), b);
    diagram->BringToFront(a);
    EXPECT_EQ(diagram->IndexOf(a), 1);
    EXPECT_EQ(diagram->FindControlAt({10, 10}), a);
    diagram->SendToBack(b);
    EXPECT_EQ(diagram->IndexOf(b), 0);
    diagram->SendToBack(a);
    EXPECT_EQ(diagram->FindControlAt({10, 10}), b);
}

TEST(Diagram, NamesAreUniqueInTheDiagram) {
    auto diagram = ShownDiagram();
    const QString first = diagram->FindCompName("Block");
    const QString second = diagram->FindCompName("Block");
    EXPECT_NE(first, second);
    // A name already taken is skipped.
    auto* taken = AddBlock(*diagram, QRectF(0, 0, 10, 10));
    taken->SetName("Block3");
    EXPECT_EQ(diagram->FindCompName("Block"), "Block4");
    auto* named = AddBlock(*diagram, QRectF(0, 0, 10, 10));
    EXPECT_EQ(named->Name(), "Block5");
    EXPECT_EQ(diagram->FindByName("block5"), named);
}

class OtherBlock : public DiagramBlock {};

TEST(ClassRegistry, KnownIdentifierRefreshesItsEntry) {
    ClassRegistry registry;
    registry.Register({"filter", "FilterBlock", "Filter", "Filters", [] { return std::make_unique<DiagramBlock>(); }});
    registry.Register({"line", "FilterLine", "Link", "Filters", [] { return std::make_unique<DiagramLine>(); }});
    ASSERT_NE(registry.Create("filter"), nullptr);
    EXPECT_EQ(dynamic_cast<OtherBlock*>(registry.Create("filter").get()), nullptr);
    EXPECT_TRUE(registry.Create("FilterLine")->IsLine());
    EXPECT_EQ(registry.Create("unknown"), nullptr);

    registry.Register({"filter", "OtherBlock", "Other", "Others", [] { return std::make_unique<OtherBlock>(); }});
    EXPECT_EQ(registry.Entries().size(), 2);
    EXPECT_NE(dynamic_cast<OtherBlock*>(registry.Create("filter").get()), nullptr);
    EXPECT_EQ(registry.Find("filter")->caption, "Other");
    EXPECT_EQ(registry.Find("OtherBlock")->category, "Others");
    EXPECT_EQ(registry.Find("FilterBlock"), nullptr);
}

TEST(Diagram, SelectionHonoursNoSelectAndCounts) {
    auto diagram = ShownDiagram();
    auto* a = AddBlock(*diagram, QRectF(0, 0, 50, 50));
    auto* b = AddBlock(*diagram, QRectF(100, 0, 50, 50));
    auto& from = a->AddLinkPoint({100, 50}, Orientation::Right);
    auto& to = b->AddLinkPoint({0, 50}, Orientation::Left);
    auto* line = diagram->Link(&from, &to, std::make_unique<DiagramLine>());
    QStringList events;
    QObject::connect(diagram.get(), &Diagram::ControlSelected, [&](DiagramControl* c) { events << "select " + c->Name(); });
    QObject::connect(diagram.get(), &Diagram::ControlUnselected, [&](DiagramControl* c) { events << "unselect " + c->Name(); });

    b->Restrictions().Add(crNoSelect);
    EXPECT_TRUE(diagram->Select(a));
    EXPECT_FALSE(diagram->Select(b));
    EXPECT_TRUE(diagram->Select(line));
    EXPECT_EQ(diagram->SelectedCount(true), 1);
    EXPECT_EQ(diagram->SelectedCount(false), 2);
    diagram->UnselectAll();
    EXPECT_EQ(diagram->SelectedCount(false), 0);
    EXPECT_EQ(events, QStringList({"select Block1", "select Line1", "unselect Block1", "unselect Line1"}));
    // Hidden controls neither stay nor become selected.
    diagram->Select(a);
    a->SetVisible(false);
    EXPECT_FALSE(a->Selected());
    EXPECT_FALSE(diagram->Select(a));
}

TEST(Diagram, RestrictionsGuardDeleteEditClipboardAndLinks) {
    auto diagram = ShownDiagram();
    auto* kept = AddBlock(*diagram, QRectF(0, 0, 50, 50));
    auto* gone = AddBlock(*diagram, QRectF(100, 0, 50, 50));
    auto* third = AddBlock(*diagram, QRectF(200, 0, 50, 50));
    kept->Restrictions() = {crNoDelete, crNoEdit, crNoClipboard};
    third->Restrictions().Add(crNoLink);
    auto& p1 = kept->AddLinkPoint({100, 50}, Orientation::Right);
    auto& p2 = gone->AddLinkPoint({0, 50}, Orientation::Left);
    auto& p3 = third->AddLinkPoint({0, 50}, Orientation::Left);
    EXPECT_EQ(diagram->Link(&p2, &p3, std::make_unique<DiagramLine>()), nullptr);
    ASSERT_NE(diagram->Link(&p1, &p2, std::make_unique<DiagramLine>()), nullptr);
    EXPECT_FALSE(diagram->CanEdit(kept));
    EXPECT_TRUE(diagram->CanEdit(gone));

    diagram->Select(kept);
    diagram->Select(gone);
    EXPECT_EQ(diagram->ClipboardSelection(), QVector<DiagramControl*>{gone});
    EXPECT_EQ(diagram->DeleteSelected(), 1);
    // The deleted block takes its line with it.
    EXPECT_EQ(diagram->ControlCount(), 2);
    EXPECT_EQ(diagram->IndexOf(kept), 0);
    EXPECT_EQ(diagram->IndexOf(third), 1);
}

TEST(Diagram, DeleteIsOneUndoStepThatRestoresTheOrder) {
    auto diagram = ShownDiagram();
    auto* a = AddBlock(*diagram, QRectF(0, 0, 50, 50));
    auto* b = AddBlock(*diagram, QRectF(100, 0, 50, 50));
    auto* c = AddBlock(*diagram, QRectF(200, 0, 50, 50));
    auto* ab = diagram->Link(&a->AddLinkPoint({100, 50}, Orientation::Right), &b->AddLinkPoint({0, 50}, Orientation::Left),
                             std::make_unique<DiagramLine>());
    diagram->Link(&b->AddLinkPoint({100, 50}, Orientation::Right), &c->AddLinkPoint({0, 50}, Orientation::Left),
                  std::make_unique<DiagramLine>());
    AddBlock(*diagram, QRectF(300, 0, 50, 50));  // in front of the lines
    auto order = [&] {
        QStringList names;
        for (int i = 0; i < diagram->ControlCount(); ++i) names << diagram->ControlAt(i)->Name();
        return names;
    };
    const QStringList before = order();
    // The selected line goes with its selected block first.
    diagram->Select(b);
    diagram->Select(ab);
    EXPECT_EQ(diagram->DeleteSelected(), 1);
    EXPECT_EQ(order(), QStringList({"Block1", "Block3", "Block4"}));
    EXPECT_EQ(diagram->GetUndoStack().Names(), QStringList({"Delete"}));
    EXPECT_TRUE(diagram->Undo());
    EXPECT_EQ(order(), before);
    EXPECT_EQ(ab->Points().front(), QPointF(50, 25));
    EXPECT_EQ(diagram->SelectedCount(false), 0);
    // Removing outside the undo steps ends them.
    diagram->Select(ab);
    diagram->DeleteSelected();
    diagram->Remove(c);
    EXPECT_TRUE(diagram->GetUndoStack().IsEmpty());
}

TEST(Diagram, UndoNamesStayInOrderAndModifiedIsEmitted) {
    UndoStack stack;
    QStringList undone;
    for (const char* name : {"Move", "Resize", "Move"}) stack.Push(name, [&undone, name] { undone << name; });
    EXPECT_EQ(stack.Names(), QStringList({"Move", "Resize", "Move"}));
    EXPECT_EQ(stack.NextUndoName(), "Move");
    EXPECT_TRUE(stack.Undo());
    EXPECT_EQ(stack.Names(), QStringList({"Move", "Resize"}));
    EXPECT_EQ(undone, QStringList({"Move"}));

    auto diagram = ShownDiagram();
    int emitted = 0;
    QObject::connect(diagram.get(), &Diagram::Modified, [&] { ++emitted; });
    EXPECT_FALSE(diagram->IsModified());
    diagram->SetModified(true);
    EXPECT_TRUE(diagram->IsModified());
    EXPECT_EQ(emitted, 1);
    diagram->SetModified(false);
    EXPECT_EQ(emitted, 1);
}

TEST(DiagramLine, PenStylesByCode) {
    EXPECT_EQ(DiagramLine::PenStyleOf(0), Qt::SolidLine);
    EXPECT_EQ(DiagramLine::PenStyleOf(1), Qt::DashLine);
    EXPECT_EQ(DiagramLine::PenStyleOf(2), Qt::DotLine);
}

}  // namespace
}  // namespace kvw
