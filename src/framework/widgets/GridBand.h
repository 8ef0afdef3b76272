#pragma once
// A band: a captioned block of columns, shown or hidden as a whole.
#include <QString>

#include <vector>

namespace kvw {

struct GridBand {
    QString caption;
    bool visible = true;
    std::vector<int> columns;  // column indexes in display order
};

}  // namespace kvw
