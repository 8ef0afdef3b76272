#include "LayoutControl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace kvw {

LayoutControl::LayoutControl(QWidget* parent) : QWidget(parent), root_(std::make_unique<LayoutGroup>(this)) {
    root_->hidden_ = true;
    lookAndFeels_.insert(QString(), LayoutLookAndFeel{});
    setMouseTracking(true);
    setAcceptDrops(true);
}

LayoutControl::~LayoutControl() {
    ++updateCount_;  // the elements go, and their controls with them: no more passes
    root_.reset();
}

void LayoutControl::setLookAndFeel(const LayoutLookAndFeel& lookAndFeel) {
    lookAndFeels_.insert(lookAndFeel.name, lookAndFeel);
    requestLayout();
}

const LayoutLookAndFeel& LayoutControl::lookAndFeel(const QString& name) const {
    const auto it = lookAndFeels_.constFind(name);
    return it != lookAndFeels_.constEnd() ? *it : *lookAndFeels_.constFind(QString());
}

void LayoutControl::beginUpdate() { ++updateCount_; }

void LayoutControl::endUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0 && pending_) doLayout();
}

void LayoutControl::requestLayout() {
    pending_ = true;
    if (updateCount_ == 0) doLayout();
}

void LayoutControl::doLayout() {
    pending_ = false;
    ++layoutPasses_;
    if (autoSize) {
        const QMargins m = lookAndFeel(root_->lookAndFeelName()).rootItemsAreaOffsets;
        const QSize wanted = root_->sizeHint().grownBy(m);
        if (wanted != size()) {
            ++updateCount_;  // the resize below must not start a pass of its own
            resize(wanted);
            --updateCount_;
            pending_ = false;
        }
    }
    const QMargins m = lookAndFeel(root_->lookAndFeelName()).rootItemsAreaOffsets;
    placeGroup(root_.get(), rect().marginsRemoved(m), root_->visible());
    update();
}

void LayoutControl::placeElement(LayoutElement* element, const QRect& rect, bool shown) {
    element->geometry_ = rect;
    if (element->kind() == LayoutElement::Kind::Group) {
        placeGroup(static_cast<LayoutGroup*>(element), rect, shown);
        return;
    }
    if (element->kind() != LayoutElement::Kind::Item) return;
    auto* item = static_cast<LayoutItem*>(element);
    const LayoutLookAndFeel& lf = item->parentGroup()->lookAndFeel();
    const QRect inner = rect.adjusted(lf.itemPadding, lf.itemPadding, -lf.itemPadding, -lf.itemPadding);
    const int captionWidth = item->captionWidth();
    const int captionHeight = item->captionCentred() ? inner.height() : std::min(inner.height(), kCaptionHeight);
    item->captionRect_ = captionWidth > 0 ? QRect(inner.x(), inner.y(), captionWidth, captionHeight) : QRect();
    if (QWidget* w = item->widget()) {
        w->setGeometry(inner.adjusted(captionWidth, 0, 0, 0).marginsRemoved(lf.controlOffsets));
        w->setVisible(shown && !rect.isEmpty());
    }
}

void LayoutControl::placeGroup(LayoutGroup* group, const QRect& rect, bool shown) {
    group->geometry_ = rect;
    const LayoutLookAndFeel& lf = group->lookAndFeel();
    QRect inner = rect;
    if (!group->hidden()) {
        const int frame = (group->showBorder() ? 1 : 0) + lf.itemOffset;
        inner.adjust(frame, frame + group->captionHeight(), -frame, -frame);
    }
    group->tabRects_.clear();
    if (group->tabbed()) {
        const QFontMetrics fm(font());
        int x = inner.x();
        for (int i = 0; i < group->count(); ++i) {
            const int width = fm.horizontalAdvance(group->tabCaption(i)) + 16 + (group->tabImageIndex(i) >= 0 ? 20 : 0);
            group->tabRects_.push_back(group->at(i)->visible() ? QRect(x, inner.y(), width, kTabHeight) : QRect());
            if (group->at(i)->visible()) x += width;
        }
        const QRect content = inner.adjusted(0, kTabHeight, 0, 0).marginsRemoved(lf.tabContentOffsets);
        group->client_ = content;
        for (int i = 0; i < group->count(); ++i) {
            LayoutElement* child = group->at(i);
            const bool active = i == group->activeTabIndex() && child->visible();
            placeElement(child, active ? content : QRect(), shown && active);
        }
        return;
    }
    group->client_ = inner;
    const bool vertical = group->direction() == LayoutGroup::Direction::Vertical;
    std::vector<LayoutElement*> visible;
    for (int i = 0; i < group->count(); ++i) {
        LayoutElement* child = group->at(i);
        if (child->visible())
            visible.push_back(child);
        else
            placeElement(child, QRect(), false);
    }
    // A splitter keeps its two pixels along the group and spans it across.
    const auto isSplitter = [](const LayoutElement* e) { return e->kind() == LayoutElement::Kind::Splitter; };
    const auto isClientAlong = [&](const LayoutElement* e) {
        if (isSplitter(e)) return false;
        return vertical ? e->alignV() == LayoutAlignV::Client : e->alignH() == LayoutAlignH::Client;
    };
    const int available = vertical ? inner.height() : inner.width();
    int fixed = std::max(0, int(visible.size()) - 1) * lf.itemOffset, clients = 0;
    for (LayoutElement* e : visible) {
        if (isClientAlong(e))
            ++clients;
        else
            fixed += vertical ? e->sizeHint().height() : e->sizeHint().width();
    }
    const int share = clients > 0 ? std::max(0, available - fixed) / clients : 0;
    const int total = fixed + share * clients;
    group->maxScroll_ = group->scrollable() ? std::max(0, total - available) : 0;
    group->scrollOffset_ = std::min(group->scrollOffset_, group->maxScroll_);
    int pos = (vertical ? inner.y() : inner.x()) - group->scrollOffset_;
    for (LayoutElement* e : visible) {
        const QSize hint = e->sizeHint();
        const int along = isClientAlong(e) ? share : (vertical ? hint.height() : hint.width());
        QRect r;
        if (vertical) {
            const int width = e->alignH() == LayoutAlignH::Client || isSplitter(e) ? inner.width() : std::min(hint.width(), inner.width());
            const int x = e->alignH() == LayoutAlignH::Right    ? inner.right() + 1 - width
                          : e->alignH() == LayoutAlignH::Center ? inner.x() + (inner.width() - width) / 2
                                                                 : inner.x();
            r = QRect(x, pos, width, along);
        } else {
            const int height = e->alignV() == LayoutAlignV::Client || isSplitter(e) ? inner.height() : std::min(hint.height(), inner.height());
            const int y = e->alignV() == LayoutAlignV::Bottom   ? inner.bottom() + 1 - height
                          : e->alignV() == LayoutAlignV::Center ? inner.y() + (inner.height() - height) / 2
                                                                 : inner.y();
            r = QRect(pos, y, along, height);
        }
        placeElement(e, r, shown);
        pos += along + lf.itemOffset;
    }
}

void LayoutControl::freeGroup(LayoutGroup* group) {
    LayoutGroup* parent = group ? group->parentGroup() : nullptr;
    if (!parent) return;
    beginUpdate();
    const int at = group->index();
    for (int k = 0; group->count() > 0; ++k) group->at(0)->moveTo(parent, at + k);
    parent->take(group);
    endUpdate();
}

LayoutElement* LayoutControl::elementIn(LayoutGroup* group, const QPoint& point) const {
    for (int i = 0; i < group->count(); ++i) {
        LayoutElement* e = group->at(i);
        if (!e->visible() || !e->geometry().contains(point)) continue;
        if (group->tabbed() && i != group->activeTabIndex()) continue;
        if (e->kind() == LayoutElement::Kind::Group)
            if (LayoutElement* inner = elementIn(static_cast<LayoutGroup*>(e), point)) return inner;
        return e;
    }
    return nullptr;
}

LayoutElement* LayoutControl::elementAt(const QPoint& point) const { return elementIn(root_.get(), point); }

LayoutItem* LayoutControl::itemAt(const QPoint& point) const {
    LayoutElement* e = elementAt(point);
    return e && e->kind() == LayoutElement::Kind::Item ? static_cast<LayoutItem*>(e) : nullptr;
}

std::pair<LayoutGroup*, int> LayoutControl::tabAt(const QPoint& point) const {
    std::vector<LayoutGroup*> stack{root_.get()};
    while (!stack.empty()) {
        LayoutGroup* g = stack.back();
        stack.pop_back();
        if (!g->shown()) continue;
        for (int i = 0; i < int(g->tabRects_.size()); ++i)
            if (g->tabRects_[i].contains(point)) return {g, i};
        for (int i = 0; i < g->count(); ++i)
            if (g->at(i)->kind() == LayoutElement::Kind::Group) stack.push_back(static_cast<LayoutGroup*>(g->at(i)));
    }
    return {nullptr, -1};
}

QRect LayoutControl::captionArea(const LayoutGroup* group) const {
    if (group->captionHeight() == 0) return {};
    const QRect g = group->geometry();
    const int border = group->showBorder() ? 1 : 0;
    return QRect(g.x() + border, g.y() + border, g.width() - 2 * border, kCaptionHeight);
}

QColor LayoutControl::captionColor(const LayoutGroup* group) const { return group->lookAndFeel().captionColor; }

void LayoutControl::drawCaptionBackground(QPainter& painter, const LayoutGroup*, const QRect& rect) const {
    painter.fillRect(rect, QColor(0xE6, 0xE6, 0xE6));
}

void LayoutControl::paintGroup(QPainter& p, LayoutGroup* group) {
    if (!group->shown() || group->geometry().isEmpty()) return;
    const LayoutLookAndFeel& lf = group->lookAndFeel();
    if (!group->hidden()) {
        if (group->showBorder()) {
            p.setPen(QColor(0xA0, 0xA0, 0xA0));
            p.drawRect(group->geometry().adjusted(0, 0, -1, -1));
        }
        const QRect caption = captionArea(group);
        if (!caption.isEmpty()) {
            drawCaptionBackground(p, group, caption);
            p.setPen(captionColor(group));
            p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, group->caption());
        }
    }
    for (int i = 0; i < int(group->tabRects_.size()); ++i) {
        const QRect tab = group->tabRects_[i];
        if (tab.isEmpty()) continue;
        bool done = false;
        if (onDrawTabCaption) onDrawTabCaption(p, group, i, tab, done);
        if (done) continue;
        const bool active = i == group->activeTabIndex(), hot = group->hotTrack && group == hotGroup_ && i == hotTab_;
        p.fillRect(tab.adjusted(0, 0, -1, 0), active ? QColor(Qt::white) : hot ? QColor(0xDD, 0xE8, 0xF8) : QColor(0xE0, 0xE0, 0xE0));
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        p.drawRect(tab.adjusted(0, 0, -1, active ? 0 : -1));
        QRect text = tab;
        const int imageIndex = group->tabImageIndex(i);
        if (imageIndex >= 0) {
            image(imageIndex).paint(&p, QRect(tab.x() + 4, tab.y() + 3, 16, 16));
            text.setLeft(tab.x() + 20);
        }
        p.setPen(lf.captionColor);
        p.drawText(text, Qt::AlignCenter, group->tabCaption(i));
    }
    for (int i = 0; i < group->count(); ++i) {
        LayoutElement* e = group->at(i);
        if (!e->shown() || e->geometry().isEmpty()) continue;
        if (e->kind() == LayoutElement::Kind::Group) {
            paintGroup(p, static_cast<LayoutGroup*>(e));
        } else if (e->kind() == LayoutElement::Kind::Splitter) {
            p.fillRect(e->geometry(), QColor(0xB8, 0xB8, 0xB8));
        } else if (e->kind() == LayoutElement::Kind::Item) {
            auto* item = static_cast<LayoutItem*>(e);
            if (item->captionRect().isEmpty()) continue;
            QRect caption = item->captionRect();
            if (item->imageIndex >= 0) {
                image(item->imageIndex).paint(&p, QRect(caption.x(), caption.center().y() - 8, 16, 16));
                caption.setLeft(caption.x() + 20);
            }
            p.setPen(lf.captionColor);
            p.drawText(caption, Qt::AlignLeft | (item->captionCentred() ? Qt::AlignVCenter : Qt::AlignTop), item->caption());
        }
    }
}

void LayoutControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    paintGroup(p, root_.get());
}

void LayoutControl::resizeEvent(QResizeEvent*) { requestLayout(); }

void LayoutControl::mousePressEvent(QMouseEvent* event) {
    const auto [group, index] = tabAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton) return;
    if (group) {
        group->setActiveTabIndex(index);
        return;
    }
    pressPos_ = event->position().toPoint();
    pressed_ = elementAt(pressPos_);
}

void LayoutControl::mouseReleaseEvent(QMouseEvent*) { pressed_ = nullptr; }

void LayoutControl::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        emit dragStarted(std::exchange(pressed_, nullptr));
        return;
    }
    const auto [group, index] = tabAt(event->position().toPoint());
    if (group == hotGroup_ && index == hotTab_) return;
    hotGroup_ = group;
    hotTab_ = index;
    update();
}

void LayoutControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (LayoutElement* e = elementAt(event->position().toPoint())) emit elementDoubleClicked(e);
}

void LayoutControl::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuRequested(elementAt(event->pos()), event->pos());
}

void LayoutControl::wheelEvent(QWheelEvent* event) {
    // The innermost scrollable group under the wheel scrolls; at its ends the wheel goes on.
    const int delta = event->angleDelta().y();
    for (LayoutElement* e = elementAt(event->position().toPoint()); e; e = e->parentGroup()) {
        if (e->kind() != LayoutElement::Kind::Group) continue;
        auto* g = static_cast<LayoutGroup*>(e);
        if (g->maxScrollOffset() == 0) continue;
        const int next = std::clamp(g->scrollOffset() - delta / 4, 0, g->maxScrollOffset());
        if (next == g->scrollOffset()) break;
        g->setScrollOffset(next);
        event->accept();
        return;
    }
    event->ignore();
}

void LayoutControl::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void LayoutControl::dropEvent(QDropEvent* event) {
    emit dropped(elementAt(event->position().toPoint()), event->mimeData());
    event->acceptProposedAction();
}

}  // namespace kvw
