#pragma once
// A layout control: a root group of items (caption + control), groups, tabbed groups,
// splitters and empty space, placed by one layout pass per change or per update bracket.
// Caption areas, caption colour and caption background are virtual steps a subclass replaces.
#include "LayoutGroup.h"
#include "LayoutLookAndFeel.h"

#include <QIcon>
#include <QList>
#include <QMap>
#include <QWidget>

#include <functional>

class QMimeData;

namespace kvw {

class LayoutControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabHeight = 22;
    static constexpr int kCaptionHeight = 20;

    explicit LayoutControl(QWidget* parent = nullptr);
    ~LayoutControl() override;

    LayoutGroup* root() const { return root_.get(); }

    // Named look-and-feels; "" is the default every group starts with.
    void setLookAndFeel(const LayoutLookAndFeel& lookAndFeel);
    const LayoutLookAndFeel& lookAndFeel(const QString& name) const;

    void beginUpdate();
    void endUpdate();  // one layout pass when anything changed inside the bracket
    void requestLayout();
    int layoutPasses() const { return layoutPasses_; }
    bool autoSize = false;  // the control takes the root's preferred size
    QList<QIcon> images;     // what items' and groups' image indexes name
    std::pair<LayoutGroup*, int> hotTab() const { return {hotGroup_, hotTab_}; }

    // Hands the group's elements to its parent, in its place, and deletes it.
    void freeGroup(LayoutGroup* group);

    // Hit tests, in the control's coordinates.
    LayoutElement* elementAt(const QPoint& point) const;  // the innermost shown element
    LayoutItem* itemAt(const QPoint& point) const;
    std::pair<LayoutGroup*, int> tabAt(const QPoint& point) const;  // {nullptr, -1} off the tabs

    // Overridable steps for captions.
    virtual QRect captionArea(const LayoutGroup* group) const;  // in the group's geometry
    virtual QColor captionColor(const LayoutGroup* group) const;
    virtual void drawCaptionBackground(QPainter& painter, const LayoutGroup* group, const QRect& rect) const;
    std::function<void(QPainter&, LayoutGroup*, int index, const QRect&, bool& done)> onDrawTabCaption;

signals:
    void tabChanged(kvw::LayoutGroup* group, int index);
    void contextMenuRequested(kvw::LayoutElement* element, const QPoint& at);
    void elementDoubleClicked(kvw::LayoutElement* element);
    void dropped(kvw::LayoutElement* target, const QMimeData* data);
    void dragStarted(kvw::LayoutElement* element);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class LayoutGroup;
    void doLayout();
    void placeGroup(LayoutGroup* group, const QRect& rect, bool shown);
    void placeElement(LayoutElement* element, const QRect& rect, bool shown);
    void paintGroup(QPainter& p, LayoutGroup* group);
    QIcon image(int index) const { return index >= 0 && index < images.size() ? images[index] : QIcon(); }
    LayoutElement* elementIn(LayoutGroup* group, const QPoint& point) const;

    std::unique_ptr<LayoutGroup> root_;
    QMap<QString, LayoutLookAndFeel> lookAndFeels_;
    int updateCount_ = 0;
    bool pending_ = false;
    int layoutPasses_ = 0;
    LayoutGroup* hotGroup_ = nullptr;
    int hotTab_ = -1;
    QPoint pressPos_;
    LayoutElement* pressed_ = nullptr;
};

}  // namespace kvw
