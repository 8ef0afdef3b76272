#pragma once
// The filter of a grid: a root list combining its items and nested lists with AND, each nested
// list combining its own with AND or OR. Items compare one column with a value; the owner of
// the criteria supplies cell values. Changes inside a begin/end bracket are announced once.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace kvw {

enum class FilterOperator { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Like, NotLike, Between, NotBetween };
enum class FilterBoolOperator { And, Or };

struct GridFilterItem {
    int column = -1;
    FilterOperator op = FilterOperator::Equal;
    QVariant value;
    QVariant value2;  // upper bound of Between and NotBetween
    QString displayText;
    // The like pattern split at the wildcard, made when the item is added or the wildcard changes.
    QStringList likeRuns;
};

class GridFilterCriteria;

class GridFilterList {
public:
    GridFilterList(GridFilterCriteria& owner, FilterBoolOperator boolOperator) : owner_(owner), boolOperator_(boolOperator) {}
    GridFilterList(const GridFilterList&) = delete;
    GridFilterList& operator=(const GridFilterList&) = delete;

    FilterBoolOperator boolOperator() const { return boolOperator_; }
    void setBoolOperator(FilterBoolOperator op);

    const GridFilterItem& addItem(int column, FilterOperator op, const QVariant& value, const QString& displayText = {},
                                  const QVariant& value2 = {});
    GridFilterList& addList(FilterBoolOperator boolOperator);
    bool removeList(const GridFilterList& list);  // false when it is not a direct child
    void clear();

    const std::vector<GridFilterItem>& items() const { return items_; }
    int listCount() const { return int(lists_.size()); }
    GridFilterList& list(int index) { return *lists_.at(index); }
    bool isEmpty() const;  // no item here or in any nested list

    // Whether a record passes; cell(column) gives its values. An empty list passes every record.
    template <typename Cell>
    bool accepts(const Cell& cell) const;

private:
    friend class GridFilterCriteria;
    void splitPatterns();
    GridFilterCriteria& owner_;
    FilterBoolOperator boolOperator_;
    std::vector<GridFilterItem> items_;
    std::vector<std::unique_ptr<GridFilterList>> lists_;
};

class GridFilterCriteria : public QObject {
    Q_OBJECT
public:
    explicit GridFilterCriteria(QObject* parent = nullptr);

    GridFilterList& root() { return root_; }
    const GridFilterList& root() const { return root_; }

    bool active() const { return active_; }
    void setActive(bool on);
    bool caseInsensitive() const { return caseInsensitive_; }
    void setCaseInsensitive(bool on);
    // With ignoreNull an item over a NULL cell lets the record pass; without, NULL equals only
    // NULL and sorts before every value.
    bool ignoreNull() const { return ignoreNull_; }
    void setIgnoreNull(bool on);
    QChar anyCharacters() const { return anyCharacters_; }  // wildcard of like items, "%" at first
    void setAnyCharacters(QChar wildcard);

    void beginUpdate();
    void endUpdate();  // announces one change when anything changed inside the bracket
    bool filtering() const { return active_ && !root_.isEmpty(); }

    template <typename Cell>
    bool accepts(const Cell& cell) const { return !active_ || root_.accepts(cell); }
    bool itemAccepts(const GridFilterItem& item, const QVariant& cell) const;
    bool likeRuns(QStringView text, const QStringList& runs) const;

signals:
    void changed();

private:
    friend class GridFilterList;
    void notify();

    GridFilterList root_{*this, FilterBoolOperator::And};
    bool active_ = true;
    bool caseInsensitive_ = false;
    bool ignoreNull_ = false;
    QChar anyCharacters_ = u'%';
    int updateCount_ = 0;
    bool pending_ = false;
};

template <typename Cell>
bool GridFilterList::accepts(const Cell& cell) const {
    // AND stops at the first refusal, OR at the first acceptance; empty lists take no part.
    const bool all = boolOperator_ == FilterBoolOperator::And;
    bool any = false;
    for (const GridFilterItem& item : items_) {
        any = true;
        if (owner_.itemAccepts(item, cell(item.column)) != all) return !all;
    }
    for (const auto& list : lists_) {
        if (list->isEmpty()) continue;
        any = true;
        if (list->accepts(cell) != all) return !all;
    }
    return all || !any;
}

}  // namespace kvw
