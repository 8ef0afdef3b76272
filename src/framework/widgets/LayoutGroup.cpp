#include "LayoutGroup.h"

#include "LayoutControl.h"
#include "LayoutLookAndFeel.h"

#include <QWidget>

#include <algorithm>

namespace kvw {

LayoutGroup::~LayoutGroup() = default;

LayoutControl* LayoutGroup::ownerControl() const { return control_; }

void LayoutGroup::insert(std::unique_ptr<LayoutElement> element, int index) {
    element->parent_ = this;
    LayoutElement* raw = element.get();
    const int at = index < 0 || index > count() ? count() : index;
    children_.insert(children_.begin() + at, std::move(element));
    // Controls of items live on the layout control, wherever their group is.
    if (LayoutControl* c = control()) {
        std::vector<LayoutElement*> stack{raw};
        while (!stack.empty()) {
            LayoutElement* e = stack.back();
            stack.pop_back();
            if (e->kind() == Kind::Item) {
                auto* item = static_cast<LayoutItem*>(e);
                if (item->widget() && item->widget()->parent() != c) item->widget()->setParent(c);
            } else if (e->kind() == Kind::Group) {
                for (const auto& child : static_cast<LayoutGroup*>(e)->children_) stack.push_back(child.get());
            }
        }
    }
    changed();
}

std::unique_ptr<LayoutElement> LayoutGroup::take(LayoutElement* element) {
    const int i = indexOf(element);
    if (i < 0) return nullptr;
    std::unique_ptr<LayoutElement> owned = std::move(children_[i]);
    children_.erase(children_.begin() + i);
    owned->parent_ = nullptr;
    if (activeTab_ >= count()) activeTab_ = std::max(0, count() - 1);
    changed();
    return owned;
}

LayoutItem* LayoutGroup::addItem(const QString& caption, QWidget* widget, int index) {
    auto item = std::make_unique<LayoutItem>();
    LayoutItem* raw = item.get();
    raw->caption_ = caption;
    raw->widget_ = widget;
    insert(std::move(item), index);
    return raw;
}

LayoutGroup* LayoutGroup::addGroup(const QString& caption, int index) {
    auto group = std::make_unique<LayoutGroup>();
    LayoutGroup* raw = group.get();
    raw->caption_ = caption;
    insert(std::move(group), index);
    return raw;
}

LayoutSplitter* LayoutGroup::addSplitter(int index) {
    auto splitter = std::make_unique<LayoutSplitter>();
    LayoutSplitter* raw = splitter.get();
    insert(std::move(splitter), index);
    return raw;
}

LayoutEmptySpace* LayoutGroup::addEmptySpace(int index) {
    auto space = std::make_unique<LayoutEmptySpace>();
    LayoutEmptySpace* raw = space.get();
    insert(std::move(space), index);
    return raw;
}

int LayoutGroup::indexOf(const LayoutElement* element) const {
    for (int i = 0; i < count(); ++i)
        if (children_[i].get() == element) return i;
    return -1;
}

void LayoutGroup::setDirection(Direction direction) {
    direction_ = direction;
    changed();
}

void LayoutGroup::setCaption(const QString& caption) {
    caption_ = caption;
    changed();
}

void LayoutGroup::setShowBorder(bool show) {
    showBorder_ = show;
    changed();
}

void LayoutGroup::setHidden(bool hidden) {
    hidden_ = hidden;
    changed();
}

void LayoutGroup::setTabbed(bool tabbed) {
    tabbed_ = tabbed;
    changed();
}

void LayoutGroup::setActiveTabIndex(int index) {
    index = std::clamp(index, 0, std::max(0, count() - 1));
    if (index == activeTab_) return;
    activeTab_ = index;
    changed();
    if (LayoutControl* c = control()) emit c->tabChanged(this, index);
}

QRect LayoutGroup::tabRect(int index) const {
    return index >= 0 && index < int(tabRects_.size()) ? tabRects_[index] : QRect();
}

QString LayoutGroup::tabCaption(int index) const {
    const LayoutElement* e = at(index);
    if (e->kind() == Kind::Group) return static_cast<const LayoutGroup*>(e)->caption();
    if (e->kind() == Kind::Item) return static_cast<const LayoutItem*>(e)->caption();
    return {};
}

int LayoutGroup::tabImageIndex(int index) const {
    const LayoutElement* e = at(index);
    if (e->kind() == Kind::Group) return static_cast<const LayoutGroup*>(e)->imageIndex;
    if (e->kind() == Kind::Item) return static_cast<const LayoutItem*>(e)->imageIndex;
    return -1;
}

void LayoutGroup::setLookAndFeelName(const QString& name) {
    lookAndFeel_ = name;
    changed();
}

const LayoutLookAndFeel& LayoutGroup::lookAndFeel() const {
    for (const LayoutGroup* g = this; g; g = g->parent_)
        if (!g->lookAndFeel_.isEmpty() || !g->parent_) {
            const LayoutControl* c = control();
            static const LayoutLookAndFeel fallback;
            return c ? c->lookAndFeel(g->lookAndFeel_) : fallback;
        }
    static const LayoutLookAndFeel fallback;
    return fallback;
}

void LayoutGroup::setScrollable(bool on) {
    scrollable_ = on;
    changed();
}

void LayoutGroup::setScrollOffset(int offset) {
    scrollOffset_ = std::clamp(offset, 0, maxScroll_);
    changed();
}

int LayoutGroup::captionHeight() const {
    // On a tab the caption is the tab's.
    const bool onTab = parent_ && parent_->tabbed();
    return !hidden_ && !onTab && !caption_.isEmpty() ? LayoutControl::kCaptionHeight : 0;
}

QSize LayoutGroup::sizeHint() const {
    const LayoutLookAndFeel& lf = lookAndFeel();
    int along = 0, across = 0, shownCount = 0;
    const bool vertical = direction_ == Direction::Vertical || tabbed_;
    for (const auto& child : children_) {
        if (!child->visible()) continue;
        const QSize hint = child->sizeHint();
        const int a = vertical ? hint.height() : hint.width(), b = vertical ? hint.width() : hint.height();
        along = tabbed_ ? std::max(along, a) : along + a;
        across = std::max(across, b);
        ++shownCount;
    }
    if (!tabbed_ && shownCount > 1) along += (shownCount - 1) * lf.itemOffset;
    QSize size = vertical ? QSize(across, along) : QSize(along, across);
    const int frame = hidden_ ? 0 : (showBorder_ ? 1 : 0) + lf.itemOffset;
    size += QSize(2 * frame, 2 * frame + captionHeight());
    if (tabbed_) size += QSize(lf.tabContentOffsets.left() + lf.tabContentOffsets.right(),
                               LayoutControl::kTabHeight + lf.tabContentOffsets.top() + lf.tabContentOffsets.bottom());
    return size;
}

}  // namespace kvw
