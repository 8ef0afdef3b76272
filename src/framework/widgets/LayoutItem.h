#pragma once
// The elements a layout group holds: items that place a caption and a control, splitters,
// empty space and (LayoutGroup.h) groups. Elements belong to their group; changing one lays
// out its control again (once, inside an update bracket).
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

namespace kvw {

class LayoutControl;
class LayoutGroup;

enum class LayoutAlignH { Left, Right, Center, Client };
enum class LayoutAlignV { Top, Bottom, Center, Client };

class LayoutElement {
public:
    enum class Kind { Item, Group, Splitter, EmptySpace };
    explicit LayoutElement(Kind kind) : kind_(kind) {}
    virtual ~LayoutElement() = default;
    LayoutElement(const LayoutElement&) = delete;
    LayoutElement& operator=(const LayoutElement&) = delete;

    Kind kind() const { return kind_; }
    LayoutGroup* parentGroup() const { return parent_; }
    LayoutControl* control() const;
    int index() const;  // in its group; -1 for the root
    void moveTo(LayoutGroup* group, int index);  // index -1 appends

    bool visible() const { return visible_; }
    void setVisible(bool visible);
    bool shown() const;  // visible here and above, and on the active tab of tabbed groups
    LayoutAlignH alignH() const { return alignH_; }
    LayoutAlignV alignV() const { return alignV_; }
    void setAlignment(LayoutAlignH h, LayoutAlignV v);
    QRect geometry() const { return geometry_; }  // in the control's coordinates, after a layout pass

    virtual QSize sizeHint() const;

protected:
    friend class LayoutGroup;
    friend class LayoutControl;
    void changed() const;
    Kind kind_;
    LayoutGroup* parent_ = nullptr;
    bool visible_ = true;
    LayoutAlignH alignH_ = LayoutAlignH::Client;
    LayoutAlignV alignV_ = LayoutAlignV::Top;
    QRect geometry_;
};

class LayoutItem : public LayoutElement {
public:
    LayoutItem() : LayoutElement(Kind::Item) {}
    ~LayoutItem() override;

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    bool showCaption() const { return showCaption_; }
    void setShowCaption(bool show);
    bool captionCentred() const { return captionCentred_; }  // else at the top of the item
    void setCaptionCentred(bool centred);
    int imageIndex = -1;
    QWidget* widget() const { return widget_; }
    void setWidget(QWidget* widget);  // owned; the layout control becomes its parent
    int layoutHeight() const { return layoutHeight_; }  // 0: the control's own height
    void setLayoutHeight(int height);
    int captionWidth() const;
    QRect captionRect() const { return captionRect_; }
    QSize sizeHint() const override;

private:
    friend class LayoutControl;
    friend class LayoutGroup;
    QString caption_;
    bool showCaption_ = true;
    bool captionCentred_ = true;
    QPointer<QWidget> widget_;  // owned
    int layoutHeight_ = 0;
    QRect captionRect_;
};

// A 2-pixel bar between the elements of a group.
class LayoutSplitter : public LayoutElement {
public:
    LayoutSplitter() : LayoutElement(Kind::Splitter) {}
    QSize sizeHint() const override { return {2, 2}; }
};

class LayoutEmptySpace : public LayoutElement {
public:
    LayoutEmptySpace() : LayoutElement(Kind::EmptySpace) {}
    QSize size{10, 10};
    QSize sizeHint() const override { return size; }
};

}  // namespace kvw
