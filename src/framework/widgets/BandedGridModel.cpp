#include "BandedGridModel.h"

#include "GridValue.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace kvw {

BandedGridModel::BandedGridModel(QObject* parent) : QObject(parent) {
    bands_.push_back({});
    connect(&filter_, &GridFilterCriteria::changed, this, [this] { requestRebuild(true); });
}

void BandedGridModel::setRecordSet(kvp::db::RecordSetPtr recordSet) {
    recordSet_ = std::move(recordSet);
    unbound_.clear();
    requestRebuild(true);
}

int BandedGridModel::recordCount() const { return recordSet_ ? int(recordSet_->rows.size()) : 0; }

int BandedGridModel::addBand(const QString& caption) {
    bands_.push_back({caption, true, {}});
    emit columnsChanged();
    return int(bands_.size()) - 1;
}

void BandedGridModel::setBandVisible(int index, bool visible) {
    bands_.at(index).visible = visible;
    emit columnsChanged();
}

void BandedGridModel::setBandCaption(int index, const QString& caption) {
    bands_.at(index).caption = caption;
    emit columnsChanged();
}

int BandedGridModel::addColumn(int field, int band, const QString& caption) {
    GridColumn column;
    column.field = field;
    column.band = band;
    column.caption = caption;
    if (caption.isEmpty() && recordSet_ && field >= 0 && field < recordSet_->fields.size())
        column.caption = recordSet_->fields[field].name;
    columns_.push_back(column);
    const int index = int(columns_.size()) - 1;
    bands_.at(band).columns.push_back(index);
    emit columnsChanged();
    return index;
}

void BandedGridModel::createColumns(int band) {
    if (!recordSet_) return;
    for (int f = 0; f < recordSet_->fields.size(); ++f) addColumn(f, band);
}

void BandedGridModel::moveColumn(int column, int band, int position) {
    auto& from = bands_.at(columns_.at(column).band).columns;
    from.erase(std::find(from.begin(), from.end(), column));
    auto& to = bands_.at(band).columns;
    to.insert(to.begin() + std::clamp(position, 0, int(to.size())), column);
    columns_[column].band = band;
    emit columnsChanged();
}

void BandedGridModel::setColumnVisible(int column, bool visible) {
    columns_.at(column).visible = visible;
    emit columnsChanged();
}

int BandedGridModel::columnByTag(int tag) const {
    for (int i = 0; i < columnCount(); ++i)
        if (columns_[i].tag == tag) return i;
    return -1;
}

const QVariant& BandedGridModel::value(int record, int column) const {
    static const QVariant null;
    const GridColumn& c = columns_[column];
    if (c.field >= 0) return recordSet_->rows[record][c.field];
    const auto it = unbound_.find(column);
    return it == unbound_.end() ? null : it->second[record];
}

void BandedGridModel::setUnboundValue(int record, int column, const QVariant& value) {
    auto& cells = unbound_[column];
    if (cells.empty()) cells.resize(recordCount());
    cells.at(record) = value;
}

void BandedGridModel::beginUpdate() { ++updateCount_; }

void BandedGridModel::endUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0 && pendingRebuild_) rebuild();
}

void BandedGridModel::refresh() { requestRebuild(true); }

void BandedGridModel::requestRebuild(bool refilter) {
    pendingRefilter_ = pendingRefilter_ || refilter;
    pendingRebuild_ = true;
    if (updateCount_ == 0) rebuild();
}

void BandedGridModel::rebuild() {
    const bool plain = !filter_.filtering() && !onFilterRecord && sortedColumns().empty() && groupLevelCount() == 0;
    if (plain) {
        filterPasses_ += pendingRefilter_ ? 1 : 0;
        identity_ = true;
        records_.clear();
    } else if (pendingRefilter_) {
        applyFilter();
    } else {
        visibleRecords();  // the order an identity left
    }
    identity_ = plain;
    if (!plain) applySort();
    groups_.clear();
    if (groupLevelCount() > 0) buildGroups(0, 0, int(records_.size()), {});
    buildRows();
    summaryValues_.assign(summaries_.size(), std::nullopt);
    pendingRebuild_ = pendingRefilter_ = false;
    emit rowsChanged();
}

void BandedGridModel::applyFilter() {
    ++filterPasses_;
    const int count = recordCount();
    records_.clear();
    records_.reserve(count);
    const bool criteria = filter_.filtering();
    for (int r = 0; r < count; ++r) {
        bool accept = !criteria || filter_.accepts([&](int column) -> const QVariant& { return value(r, column); });
        if (accept && onFilterRecord) onFilterRecord(r, accept);
        if (accept) records_.push_back(r);
    }
}

// One sort column's values read once, typed, so that sorting and grouping compare plain
// numbers or texts. Columns of mixed values, and sorts with a compare event, compare the
// values themselves.
struct BandedGridModel::SortKey {
    int column = -1;
    bool descending = false;
    enum class Kind { Integer, Number, Text, Variant } kind = Kind::Variant;
    std::vector<qint64> integers;       // by record
    std::vector<double> numbers;        // by record
    std::vector<const QString*> texts;  // by record
    std::vector<char> nulls;            // by record
};

namespace {

template <typename T>
int threeWay(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

bool isIntegerType(int type) {
    return type != QMetaType::Double && type != QMetaType::Float;
}

}  // namespace

BandedGridModel::~BandedGridModel() = default;

void BandedGridModel::readSortKey(SortKey& key) const {
    // The kind of the first value decides; a value of another kind makes it Variant.
    key.kind = SortKey::Kind::Variant;
    if (onCompare) return;
    int kind = -1;  // 0 integer, 1 number, 2 text
    key.nulls.assign(recordCount(), 0);
    for (int r : records_) {
        const QVariant& v = value(r, key.column);
        if (isNullValue(v)) {
            key.nulls[r] = 1;
            continue;
        }
        const int type = v.typeId();
        const int own = type == QMetaType::QString ? 2 : (isNumericValue(v) ? (isIntegerType(type) ? 0 : 1) : 3);
        if (kind < 0) {
            kind = own;
            if (kind == 0) key.integers.assign(recordCount(), 0);
            if (kind == 1) key.numbers.assign(recordCount(), 0);
            if (kind == 2) key.texts.assign(recordCount(), nullptr);
        }
        if (own != kind || kind == 3) return;
        if (kind == 0) key.integers[r] = v.toLongLong();
        if (kind == 1) key.numbers[r] = v.toDouble();
        if (kind == 2) key.texts[r] = static_cast<const QString*>(v.constData());
    }
    key.kind = kind == 0 ? SortKey::Kind::Integer : kind == 1 ? SortKey::Kind::Number : kind == 2 ? SortKey::Kind::Text
                                                                                               : SortKey::Kind::Variant;
}

int BandedGridModel::compareKey(const SortKey& key, int a, int b) const {
    switch (key.kind) {
    case SortKey::Kind::Variant: {
        const QVariant &va = value(a, key.column), &vb = value(b, key.column);
        int result = compareValues(va, vb, sortCaseInsensitive_);
        if (onCompare) onCompare(a, b, key.column, va, vb, result);
        return result;
    }
    case SortKey::Kind::Integer:
        return key.nulls[a] || key.nulls[b] ? int(key.nulls[b]) - int(key.nulls[a]) : threeWay(key.integers[a], key.integers[b]);
    case SortKey::Kind::Number:
        return key.nulls[a] || key.nulls[b] ? int(key.nulls[b]) - int(key.nulls[a]) : threeWay(key.numbers[a], key.numbers[b]);
    case SortKey::Kind::Text:
        return key.nulls[a] || key.nulls[b]
                   ? int(key.nulls[b]) - int(key.nulls[a])
                   : QString::compare(*key.texts[a], *key.texts[b], sortCaseInsensitive_ ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
    return 0;
}

void BandedGridModel::applySort() {
    sortKeys_.clear();
    const auto addKey = [&](int c) {
        sortKeys_.emplace_back();
        sortKeys_.back().column = c;
        sortKeys_.back().descending = columns_[c].sortOrder == SortOrder::Descending;
    };
    for (int c : groupedColumns()) addKey(c);
    for (int c : sortedColumns())
        if (columns_[c].groupIndex < 0) addKey(c);
    // Equal keys keep record order, whatever order an earlier sort left.
    std::sort(records_.begin(), records_.end());
    if (sortKeys_.empty()) return;
    for (SortKey& key : sortKeys_) readSortKey(key);
    std::stable_sort(records_.begin(), records_.end(), [&](int a, int b) {
        for (const SortKey& key : sortKeys_)
            if (const int result = compareKey(key, a, b); result != 0) return key.descending ? result > 0 : result < 0;
        return false;
    });
}

void BandedGridModel::buildGroups(int level, int begin, int end, const QString& parentKey) {
    const SortKey& key = sortKeys_[level];
    for (int first = begin; first < end;) {
        int last = first + 1;
        while (last < end && compareKey(key, records_[first], records_[last]) == 0) ++last;
        const QString groupKey = parentKey + QChar(0x1f) + value(records_[first], key.column).toString();
        groups_.push_back({level, first, last, groupKey});
        if (level + 1 < groupLevelCount()) buildGroups(level + 1, first, last, groupKey);
        first = last;
    }
}

int BandedGridModel::rowCount() const { return groupLevelCount() > 0 ? int(rows_.size()) : visibleRecordCount(); }

GridRow BandedGridModel::row(int index) const {
    if (groupLevelCount() > 0) return rows_.at(index);
    if (index < 0 || index >= visibleRecordCount()) throw std::out_of_range("grid row");
    return {GridRowKind::Data, 0, visibleRecord(index), -1};
}

const std::vector<int>& BandedGridModel::visibleRecords() const {
    if (identity_ && int(records_.size()) != recordCount()) {
        records_.resize(recordCount());
        std::iota(records_.begin(), records_.end(), 0);
    }
    return records_;
}

void BandedGridModel::buildRows() {
    rows_.clear();
    recordRowValid_ = false;
    const int levels = groupLevelCount();
    if (levels == 0) return;  // rows are the visible records; the reverse map is made on demand
    recordRow_.assign(recordCount(), -1);
    recordRowValid_ = true;
    const auto addData = [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            recordRow_[records_[i]] = int(rows_.size());
            rows_.push_back({GridRowKind::Data, levels, records_[i], -1});
        }
    };
    // Groups are in pre-order; a collapsed group hides every group inside its range.
    int hiddenUntil = -1, hiddenLevel = 0;
    for (int g = 0; g < int(groups_.size()); ++g) {
        const Group& group = groups_[g];
        if (group.begin < hiddenUntil && group.level > hiddenLevel) continue;
        hiddenUntil = -1;
        rows_.push_back({GridRowKind::Group, group.level, records_[group.begin], g});
        if (!expandedKeys_.contains(group.key)) {
            hiddenUntil = group.end;
            hiddenLevel = group.level;
        } else if (group.level == levels - 1) {
            addData(group.begin, group.end);
        }
    }
}

int BandedGridModel::rowOfRecord(int record) const {
    if (record < 0 || record >= recordCount()) return -1;
    if (identity_) return record;
    if (!recordRowValid_) {
        recordRow_.assign(recordCount(), -1);
        for (int i = 0; i < int(records_.size()); ++i) recordRow_[records_[i]] = i;
        recordRowValid_ = true;
    }
    return recordRow_[record];
}

int BandedGridModel::findRecord(int record) {
    if (groupLevelCount() == 0) return rowOfRecord(record);
    const auto at = std::find(records_.begin(), records_.end(), record);
    if (at == records_.end()) return -1;
    const int position = int(at - records_.begin());
    bool opened = false;
    for (const Group& group : groups_) {
        if (position < group.begin || position >= group.end || expandedKeys_.contains(group.key)) continue;
        expandedKeys_.insert(group.key);
        opened = true;
    }
    if (opened) {
        buildRows();
        emit rowsChanged();
    }
    return rowOfRecord(record);
}

int BandedGridModel::groupRecordCount(int row) const {
    const GridRow r = this->row(row);
    return r.kind == GridRowKind::Group ? groups_[r.group].end - groups_[r.group].begin : 1;
}

QVariant BandedGridModel::groupValue(int row) const {
    const int column = groupColumn(row);
    return column < 0 ? QVariant() : value(rows_.at(row).record, column);
}

int BandedGridModel::groupColumn(int row) const {
    const GridRow r = this->row(row);
    return r.kind == GridRowKind::Group ? groupedColumns()[r.level] : -1;
}

bool BandedGridModel::expanded(int row) const {
    const GridRow r = this->row(row);
    return r.kind == GridRowKind::Group && expandedKeys_.contains(groups_[r.group].key);
}

void BandedGridModel::setExpanded(int row, bool expanded) {
    const GridRow r = this->row(row);
    if (r.kind != GridRowKind::Group || this->expanded(row) == expanded) return;
    if (expanded)
        expandedKeys_.insert(groups_[r.group].key);
    else
        expandedKeys_.remove(groups_[r.group].key);
    buildRows();
    emit rowsChanged();
}

void BandedGridModel::expandAll() {
    for (const Group& group : groups_) expandedKeys_.insert(group.key);
    buildRows();
    emit rowsChanged();
}

void BandedGridModel::collapseAll() {
    expandedKeys_.clear();
    buildRows();
    emit rowsChanged();
}

void BandedGridModel::setSortOrder(int column, SortOrder order, bool add) {
    if (!add)
        for (GridColumn& c : columns_) {
            c.sortOrder = SortOrder::None;
            c.sortIndex = -1;
        }
    const std::vector<int> sorted = sortedColumns();
    GridColumn& c = columns_.at(column);
    const bool wasSorted = c.sortOrder != SortOrder::None;
    c.sortOrder = order;
    if (order == SortOrder::None) {
        c.sortIndex = -1;
    } else if (!wasSorted) {
        c.sortIndex = int(sorted.size());
    }
    // Keep the sort indexes dense.
    int next = 0;
    for (int s : sortedColumns()) columns_[s].sortIndex = next++;
    requestRebuild(false);
}

void BandedGridModel::clearSorting() {
    for (GridColumn& c : columns_) {
        c.sortOrder = SortOrder::None;
        c.sortIndex = -1;
    }
    requestRebuild(false);
}

void BandedGridModel::setSortCaseInsensitive(bool on) {
    sortCaseInsensitive_ = on;
    requestRebuild(false);
}

std::vector<int> BandedGridModel::sortedColumns() const {
    std::vector<int> result;
    for (int i = 0; i < columnCount(); ++i)
        if (columns_[i].sortOrder != SortOrder::None) result.push_back(i);
    std::stable_sort(result.begin(), result.end(), [&](int a, int b) { return columns_[a].sortIndex < columns_[b].sortIndex; });
    return result;
}

void BandedGridModel::setGroupIndex(int column, int index) {
    std::vector<int> grouped = groupedColumns();
    grouped.erase(std::remove(grouped.begin(), grouped.end(), column), grouped.end());
    if (index >= 0) grouped.insert(grouped.begin() + std::min(index, int(grouped.size())), column);
    for (GridColumn& c : columns_) c.groupIndex = -1;
    for (int level = 0; level < int(grouped.size()); ++level) columns_[grouped[level]].groupIndex = level;
    requestRebuild(false);
}

std::vector<int> BandedGridModel::groupedColumns() const {
    std::vector<int> result;
    for (int i = 0; i < columnCount(); ++i)
        if (columns_[i].groupIndex >= 0) result.push_back(i);
    std::stable_sort(result.begin(), result.end(), [&](int a, int b) { return columns_[a].groupIndex < columns_[b].groupIndex; });
    return result;
}

int BandedGridModel::addSummary(int column, SummaryKind kind) {
    summaries_.push_back({column, kind});
    summaryValues_.resize(summaries_.size());
    return int(summaries_.size()) - 1;
}

QVariant BandedGridModel::summaryValue(int index) const {
    std::optional<QVariant>& cached = summaryValues_.at(index);
    if (!cached) cached = computeSummary(index);
    return *cached;
}

QVariant BandedGridModel::computeSummary(int index) const {
    const GridSummary& s = summaries_.at(index);
    double total = 0, count = 0, values = 0;
    QVariant extreme;
    const bool ci = sortCaseInsensitive_;
    for (int position = 0; position < visibleRecordCount(); ++position) {
        const int record = visibleRecord(position);
        GridSummaryEventArgs args{index, record, value(record, s.column)};
        if (onSummary) onSummary(args);
        if (args.skip) continue;
        count += args.countDelta;
        if (isNullValue(args.value)) continue;
        count += 1;
        values += 1;
        total += args.value.toDouble();
        const int side = s.kind == SummaryKind::Min ? -1 : 1;
        if (isNullValue(extreme) || compareValues(args.value, extreme, ci) * side > 0) extreme = args.value;
    }
    switch (s.kind) {
    case SummaryKind::Sum: return total;
    case SummaryKind::Count: return count;
    case SummaryKind::Average: return values > 0 ? QVariant(total / values) : QVariant();
    case SummaryKind::Min:
    case SummaryKind::Max: return extreme;
    }
    return {};
}

}  // namespace kvw
