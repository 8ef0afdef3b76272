#pragma once
// A group of layout elements, laid out horizontally or vertically inside an optional border
// and caption, or shown as tabs (one per child, the active one visible).
#include "LayoutItem.h"

#include <QString>

#include <memory>
#include <vector>

namespace kvw {

struct LayoutLookAndFeel;

class LayoutGroup : public LayoutElement {
public:
    enum class Direction { Vertical, Horizontal };
    explicit LayoutGroup(LayoutControl* control = nullptr) : LayoutElement(Kind::Group), control_(control) {}
    ~LayoutGroup() override;

    LayoutItem* addItem(const QString& caption, QWidget* widget = nullptr, int index = -1);
    LayoutGroup* addGroup(const QString& caption = {}, int index = -1);
    LayoutSplitter* addSplitter(int index = -1);
    LayoutEmptySpace* addEmptySpace(int index = -1);
    void insert(std::unique_ptr<LayoutElement> element, int index);
    std::unique_ptr<LayoutElement> take(LayoutElement* element);

    int count() const { return int(children_.size()); }
    LayoutElement* at(int index) const { return children_.at(index).get(); }
    int indexOf(const LayoutElement* element) const;

    Direction direction() const { return direction_; }
    void setDirection(Direction direction);
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    bool showBorder() const { return showBorder_; }
    void setShowBorder(bool show);
    bool hidden() const { return hidden_; }  // neither border nor caption: only its elements show
    void setHidden(bool hidden);
    int imageIndex = -1;  // shown on its tab

    // Tabs: each child is a tab; its caption (a group's or an item's) is the tab's caption.
    bool tabbed() const { return tabbed_; }
    void setTabbed(bool tabbed);
    int activeTabIndex() const { return activeTab_; }
    void setActiveTabIndex(int index);  // raises the control's tab-change event when it changes
    bool hotTrack = true;
    QRect tabRect(int index) const;
    QString tabCaption(int index) const;
    int tabImageIndex(int index) const;  // the child's image index

    // Look-and-feel by name; an empty name takes the parent's (the control's default at the root).
    QString lookAndFeelName() const { return lookAndFeel_; }
    void setLookAndFeelName(const QString& name);
    const LayoutLookAndFeel& lookAndFeel() const;

    // Scrolling of this group alone, when its elements are higher than its client area.
    bool scrollable() const { return scrollable_; }
    void setScrollable(bool on);
    int scrollOffset() const { return scrollOffset_; }
    int maxScrollOffset() const { return maxScroll_; }
    void setScrollOffset(int offset);

    QRect clientRect() const { return client_; }  // where the elements go, after a layout pass
    QSize clientSize() const { return client_.size(); }
    QSize sizeHint() const override;
    int captionHeight() const;

    LayoutControl* ownerControl() const;

private:
    friend class LayoutControl;
    LayoutControl* control_;  // set on the root only
    std::vector<std::unique_ptr<LayoutElement>> children_;
    Direction direction_ = Direction::Vertical;
    QString caption_;
    bool showBorder_ = true;
    bool hidden_ = false;
    bool tabbed_ = false;
    int activeTab_ = 0;
    QString lookAndFeel_;
    bool scrollable_ = false;
    int scrollOffset_ = 0;
    int maxScroll_ = 0;
    QRect client_;
    std::vector<QRect> tabRects_;
};

}  // namespace kvw
