#pragma once
// One column of a banded grid: where its values come from (a field of the result set, or
// unbound cells the owner writes per record) and how it is shown, sorted and grouped.
#include <QIcon>
#include <QString>

namespace kvw {

enum class SortOrder { None, Ascending, Descending };

struct GridColumn {
    int field = -1;  // field of the result set; -1 for an unbound column
    int band = 0;
    QString caption;
    QIcon headerImage;
    int tag = 0;
    QString valueType;  // "String", "Integer", "Float", "DateTime", "Boolean"
    int width = 100;
    int minWidth = 20;
    bool visible = true;
    bool movable = true;
    bool sortable = true;
    bool sizable = true;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    SortOrder sortOrder = SortOrder::None;
    int sortIndex = -1;   // position among the sorted columns; -1 when not sorted
    int groupIndex = -1;  // level it groups at; -1 when not grouped
    bool wordWrap = false;
    int bestFitMaxRecords = -1;  // best fit reads at most this many records; -1 takes the view's
    int bestFitExtraWidth = 0;   // added to the measured width
};

}  // namespace kvw
