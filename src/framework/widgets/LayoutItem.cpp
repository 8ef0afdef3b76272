#include "LayoutItem.h"

#include "LayoutControl.h"
#include "LayoutGroup.h"
#include "LayoutLookAndFeel.h"

#include <QFontMetrics>
#include <QWidget>

namespace kvw {

LayoutControl* LayoutElement::control() const {
    const LayoutElement* top = this;
    while (top->parent_) top = top->parent_;
    return top->kind_ == Kind::Group ? static_cast<const LayoutGroup*>(top)->ownerControl() : nullptr;
}

int LayoutElement::index() const { return parent_ ? parent_->indexOf(this) : -1; }

void LayoutElement::moveTo(LayoutGroup* group, int index) {
    if (!parent_ || !group) return;
    LayoutControl* c = control();
    if (c) c->beginUpdate();
    std::unique_ptr<LayoutElement> self = parent_->take(this);
    group->insert(std::move(self), index);
    if (c) c->endUpdate();
}

void LayoutElement::changed() const {
    if (LayoutControl* c = control()) c->requestLayout();
}

void LayoutElement::setVisible(bool visible) {
    visible_ = visible;
    changed();
}

bool LayoutElement::shown() const {
    for (const LayoutElement* e = this; e; e = e->parent_) {
        if (!e->visible_) return false;
        const LayoutGroup* p = e->parent_;
        if (p && p->tabbed() && p->activeTabIndex() != p->indexOf(e)) return false;
    }
    return true;
}

void LayoutElement::setAlignment(LayoutAlignH h, LayoutAlignV v) {
    alignH_ = h;
    alignV_ = v;
    changed();
}

QSize LayoutElement::sizeHint() const { return {0, 0}; }

LayoutItem::~LayoutItem() { delete widget_; }

void LayoutItem::setCaption(const QString& caption) {
    caption_ = caption;
    changed();
}

void LayoutItem::setShowCaption(bool show) {
    showCaption_ = show;
    changed();
}

void LayoutItem::setCaptionCentred(bool centred) {
    captionCentred_ = centred;
    changed();
}

void LayoutItem::setWidget(QWidget* widget) {
    if (widget_ != widget) delete widget_;
    widget_ = widget;
    if (widget_ && control()) widget_->setParent(control());
    changed();
}

void LayoutItem::setLayoutHeight(int height) {
    layoutHeight_ = height;
    changed();
}

int LayoutItem::captionWidth() const {
    if (!showCaption_ || (caption_.isEmpty() && imageIndex < 0)) return 0;
    const LayoutControl* c = control();
    return (c ? QFontMetrics(c->font()) : QFontMetrics(QFont())).horizontalAdvance(caption_) + 6 + (imageIndex >= 0 ? 20 : 0);
}

QSize LayoutItem::sizeHint() const {
    const LayoutLookAndFeel& lf = parent_ ? parent_->lookAndFeel() : LayoutLookAndFeel{};
    const QSize control = widget_ ? widget_->sizeHint().expandedTo(widget_->minimumSize()) : QSize(0, 0);
    const int height = std::max(layoutHeight_ > 0 ? layoutHeight_ : control.height(), 20);
    return {captionWidth() + control.width() + lf.controlOffsets.left() + lf.controlOffsets.right() + 2 * lf.itemPadding,
            height + lf.controlOffsets.top() + lf.controlOffsets.bottom() + 2 * lf.itemPadding};
}

}  // namespace kvw
