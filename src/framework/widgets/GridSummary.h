#pragma once
// Footer summaries of a grid column over the rows that pass the filter.
#include <QVariant>

namespace kvw {

enum class SummaryKind { Sum, Min, Max, Count, Average };

struct GridSummary {
    int column = -1;
    SummaryKind kind = SummaryKind::Count;
};

// Handed to the summary event once per record that takes part: the owner may change the value
// the record contributes, leave the record out, or correct a count by countDelta.
struct GridSummaryEventArgs {
    int summary = -1;  // index of the footer summary
    int record = -1;
    QVariant value;
    double countDelta = 0;
    bool skip = false;
};

}  // namespace kvw
