#pragma once
// A named look-and-feel that groups of a layout control share: the spaces around items,
// controls, the root's items area and tab contents, and the caption colour.
#include <QColor>
#include <QMargins>
#include <QString>

namespace kvw {

struct LayoutLookAndFeel {
    QString name;
    int itemPadding = 2;                     // around an item's caption and control
    QMargins controlOffsets{0, 0, 0, 0};     // around an item's control inside its padding
    int itemOffset = 4;                      // between a group's border and its items, and between items
    QMargins rootItemsAreaOffsets{6, 6, 6, 6};
    QMargins tabContentOffsets{6, 6, 6, 6};  // may be negative, to pull the content over the tab frame
    QColor captionColor = Qt::black;
};

}  // namespace kvw
