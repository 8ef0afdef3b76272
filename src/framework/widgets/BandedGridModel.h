#pragma once
// The data of a banded grid: a result set read in place (no row is copied) plus unbound
// columns, narrowed by the filter criteria and the per-record filter event, sorted stably by
// any number of columns, grouped in nested levels, and summed up in footer summaries.
// Record indexes are the result set's row numbers and never change; row indexes count the
// rows as shown (group rows and the data rows of expanded groups) and follow every change.
#include "GridBand.h"
#include "GridColumn.h"
#include "GridFilterCriteria.h"
#include "GridSummary.h"

#include "DbTypes.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kvw {

enum class GridRowKind { Data, Group };

struct GridRow {
    GridRowKind kind = GridRowKind::Data;
    int level = 0;    // group level of a group row; the number of group levels for a data row
    int record = -1;  // the record of a data row; the first record of a group row
    int group = -1;   // index of the group of a group row
};

class BandedGridModel : public QObject {
    Q_OBJECT
public:
    explicit BandedGridModel(QObject* parent = nullptr);
    ~BandedGridModel() override;

    // Binds the result set (shared, not copied) and drops the unbound cells. Columns stay.
    void setRecordSet(kvp::db::RecordSetPtr recordSet);
    const kvp::db::RecordSetPtr& recordSet() const { return recordSet_; }
    int recordCount() const;

    // Bands and columns. A new model has one band; createColumns adds a column per field.
    int addBand(const QString& caption);
    int bandCount() const { return int(bands_.size()); }
    const GridBand& band(int index) const { return bands_.at(index); }
    void setBandVisible(int index, bool visible);
    void setBandCaption(int index, const QString& caption);
    int addColumn(int field, int band = 0, const QString& caption = {});  // field -1: unbound
    void createColumns(int band = 0);
    int columnCount() const { return int(columns_.size()); }
    const GridColumn& column(int index) const { return columns_.at(index); }
    GridColumn& editColumn(int index) { return columns_.at(index); }  // looks only; no refresh
    void moveColumn(int column, int band, int position);  // position inside the band's columns
    void setColumnVisible(int column, bool visible);
    int columnByTag(int tag) const;  // -1 when none

    const QVariant& value(int record, int column) const;  // invalid for NULL
    void setUnboundValue(int record, int column, const QVariant& value);  // call refresh() after a batch

    // The data controller's bracket: changes inside it rebuild the rows once at the end.
    void beginUpdate();
    void endUpdate();
    void refresh();  // filters, sorts, groups and sums again

    // Filter: the criteria, then the per-record event (accept starts true).
    GridFilterCriteria& filter() { return filter_; }
    std::function<void(int record, bool& accept)> onFilterRecord;
    int filterPasses() const { return filterPasses_; }  // how often the records were filtered

    // Sorting. Replacing sets this column alone; adding appends it to the sorted columns.
    void setSortOrder(int column, SortOrder order, bool add = false);
    void clearSorting();
    // Texts sort and group ignoring case when set (the filter has its own option).
    bool sortCaseInsensitive() const { return sortCaseInsensitive_; }
    void setSortCaseInsensitive(bool on);
    std::vector<int> sortedColumns() const;  // by sort index
    // The compare event gets the ascending comparison of two records in one column and may
    // change it; descending order then reverses the result.
    std::function<void(int record1, int record2, int column, const QVariant& value1, const QVariant& value2, int& result)>
        onCompare;

    // Grouping: a column at a level (-1 ungroups it); the levels stay contiguous.
    void setGroupIndex(int column, int index);
    std::vector<int> groupedColumns() const;  // by level
    int groupLevelCount() const { return int(groupedColumns().size()); }

    // Rows in display order.
    int rowCount() const;
    GridRow row(int index) const;
    int rowOfRecord(int record) const;  // -1 when filtered out or inside a collapsed group
    int findRecord(int record);         // opens the groups above the record; -1 when filtered out
    // The records passing the filter, sorted. Without filter, sort and groups the records are
    // shown as they come and nothing is built per record, so that binding costs the same for
    // any number of rows; visibleRecords() then makes the list on first use.
    int visibleRecordCount() const { return identity_ ? recordCount() : int(records_.size()); }
    int visibleRecord(int position) const { return identity_ ? position : records_[position]; }
    const std::vector<int>& visibleRecords() const;
    int groupRecordCount(int row) const;
    QVariant groupValue(int row) const;
    int groupColumn(int row) const;
    bool expanded(int row) const;
    void setExpanded(int row, bool expanded);
    void expandAll();
    void collapseAll();

    // Footer summaries, computed on first request after each rebuild (refresh() after changing
    // the summary event).
    int addSummary(int column, SummaryKind kind);
    int summaryCount() const { return int(summaries_.size()); }
    const GridSummary& summary(int index) const { return summaries_.at(index); }
    QVariant summaryValue(int index) const;
    std::function<void(GridSummaryEventArgs& args)> onSummary;

signals:
    void rowsChanged();     // the rows were rebuilt
    void columnsChanged();  // bands or columns changed their look

private:
    struct Group {
        int level = 0;
        int begin = 0, end = 0;  // range in records_
        QString key;             // the values above and at its level, to keep it open across rebuilds
    };
    void rebuild();
    void applyFilter();
    struct SortKey;
    void applySort();
    void readSortKey(SortKey& key) const;
    int compareKey(const SortKey& key, int a, int b) const;  // ascending
    void buildGroups(int level, int begin, int end, const QString& parentKey);
    void buildRows();
    QVariant computeSummary(int index) const;
    void requestRebuild(bool refilter);

    kvp::db::RecordSetPtr recordSet_;
    std::vector<GridBand> bands_;
    std::vector<GridColumn> columns_;
    std::map<int, std::vector<QVariant>> unbound_;  // column -> one cell per record
    GridFilterCriteria filter_;
    std::vector<GridSummary> summaries_;

    bool identity_ = true;  // records_ would be every record in order: it is not built
    mutable std::vector<int> records_;  // visible records, sorted
    std::vector<SortKey> sortKeys_;  // group columns first, by level
    std::vector<Group> groups_;
    std::vector<GridRow> rows_;
    mutable std::vector<int> recordRow_;  // record -> row, -1 when not shown
    mutable bool recordRowValid_ = false;
    QSet<QString> expandedKeys_;
    mutable std::vector<std::optional<QVariant>> summaryValues_;
    bool sortCaseInsensitive_ = false;
    int updateCount_ = 0;
    bool pendingRebuild_ = false;
    bool pendingRefilter_ = false;
    int filterPasses_ = 0;
};

}  // namespace kvw
