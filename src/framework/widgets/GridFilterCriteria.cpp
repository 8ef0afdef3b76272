#include "GridFilterCriteria.h"

#include "GridValue.h"

#include <QStringView>

namespace kvw {

void GridFilterList::setBoolOperator(FilterBoolOperator op) {
    boolOperator_ = op;
    owner_.notify();
}

const GridFilterItem& GridFilterList::addItem(int column, FilterOperator op, const QVariant& value, const QString& displayText,
                                              const QVariant& value2) {
    items_.push_back({column, op, value, value2, displayText, value.toString().split(owner_.anyCharacters())});
    owner_.notify();
    return items_.back();
}

GridFilterList& GridFilterList::addList(FilterBoolOperator boolOperator) {
    lists_.push_back(std::make_unique<GridFilterList>(owner_, boolOperator));
    owner_.notify();
    return *lists_.back();
}

bool GridFilterList::removeList(const GridFilterList& list) {
    for (auto it = lists_.begin(); it != lists_.end(); ++it) {
        if (it->get() != &list) continue;
        lists_.erase(it);
        owner_.notify();
        return true;
    }
    return false;
}

void GridFilterList::clear() {
    items_.clear();
    lists_.clear();
    owner_.notify();
}

void GridFilterList::splitPatterns() {
    for (GridFilterItem& item : items_) item.likeRuns = item.value.toString().split(owner_.anyCharacters());
    for (auto& list : lists_) list->splitPatterns();
}

bool GridFilterList::isEmpty() const {
    if (!items_.empty()) return false;
    for (const auto& list : lists_)
        if (!list->isEmpty()) return false;
    return true;
}

GridFilterCriteria::GridFilterCriteria(QObject* parent) : QObject(parent) {}

void GridFilterCriteria::setActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    notify();
}

void GridFilterCriteria::setCaseInsensitive(bool on) {
    if (caseInsensitive_ == on) return;
    caseInsensitive_ = on;
    notify();
}

void GridFilterCriteria::setIgnoreNull(bool on) {
    if (ignoreNull_ == on) return;
    ignoreNull_ = on;
    notify();
}

void GridFilterCriteria::setAnyCharacters(QChar wildcard) {
    if (anyCharacters_ == wildcard) return;
    anyCharacters_ = wildcard;
    root_.splitPatterns();
    notify();
}

void GridFilterCriteria::beginUpdate() { ++updateCount_; }

void GridFilterCriteria::endUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0 && pending_) {
        pending_ = false;
        emit changed();
    }
}

void GridFilterCriteria::notify() {
    if (updateCount_ > 0) {
        pending_ = true;
        return;
    }
    emit changed();
}

bool GridFilterCriteria::likeRuns(QStringView subject, const QStringList& runs) const {
    // The pattern is fixed runs separated by wildcards: the first run anchors the start, the
    // last the end, the ones between must follow each other in order.
    const Qt::CaseSensitivity cs = caseInsensitive_ ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (runs.size() == 1) return subject.compare(runs[0], cs) == 0;
    if (!subject.startsWith(runs.front(), cs)) return false;
    qsizetype from = runs.front().size();
    const qsizetype limit = subject.size() - runs.back().size();
    if (limit < from || !subject.endsWith(runs.back(), cs)) return false;
    for (qsizetype i = 1; i + 1 < runs.size(); ++i) {
        if (runs[i].isEmpty()) continue;
        const qsizetype at = subject.first(limit).indexOf(runs[i], from, cs);
        if (at < 0) return false;
        from = at + runs[i].size();
    }
    return true;
}

bool GridFilterCriteria::itemAccepts(const GridFilterItem& item, const QVariant& cell) const {
    if (ignoreNull_ && isNullValue(cell)) return true;
    const auto cmp = [&](const QVariant& v) { return compareValues(cell, v, caseInsensitive_); };
    switch (item.op) {
    case FilterOperator::Equal: return cmp(item.value) == 0;
    case FilterOperator::NotEqual: return cmp(item.value) != 0;
    case FilterOperator::Less: return cmp(item.value) < 0;
    case FilterOperator::LessEqual: return cmp(item.value) <= 0;
    case FilterOperator::Greater: return cmp(item.value) > 0;
    case FilterOperator::GreaterEqual: return cmp(item.value) >= 0;
    case FilterOperator::Like:
    case FilterOperator::NotLike: {
        const bool matches = !isNullValue(cell) && (cell.typeId() == QMetaType::QString
                                                        ? likeRuns(*static_cast<const QString*>(cell.constData()), item.likeRuns)
                                                        : likeRuns(cell.toString(), item.likeRuns));
        return matches == (item.op == FilterOperator::Like);
    }
    case FilterOperator::Between: return cmp(item.value) >= 0 && cmp(item.value2) <= 0;
    case FilterOperator::NotBetween: return cmp(item.value) < 0 || cmp(item.value2) > 0;
    }
    return false;
}

}  // namespace kvw
