#include "BandedGridModel.h"

#include "GridTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace kvw;
using namespace kvtest;

namespace {

class GridModelTest : public ::testing::Test {
protected:
    GridModelTest() {
        model.setRecordSet(gridPeople());
        model.createColumns();
    }
    std::vector<int> shown() const {
        std::vector<int> records;
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.row(r).kind == GridRowKind::Data) records.push_back(model.row(r).record);
        return records;
    }
    BandedGridModel model;
};

struct FilterCase {
    const char* name;
    std::function<void(GridFilterCriteria&, BandedGridModel&)> setup;
    std::vector<int> expected;
};

TEST_F(GridModelTest, CriteriaTable) {
    using Op = FilterOperator;
    const std::vector<FilterCase> cases = {
        {"like prefix, case respected", [](auto& f, auto&) { f.root().addItem(fName, Op::Like, "A%"); }, {0}},
        {"like prefix, case ignored",
         [](auto& f, auto&) {
             f.setCaseInsensitive(true);
             f.root().addItem(fName, Op::Like, "a%");
         },
         {0, 3}},
        {"like inside", [](auto& f, auto&) { f.root().addItem(fName, Op::Like, "%r%"); }, {2, 3, 4}},
        {"like two runs", [](auto& f, auto&) { f.root().addItem(fName, Op::Like, "%n%s"); }, {3}},
        {"like runs in order, each once", [](auto& f, auto&) { f.root().addItem(fName, Op::Like, "%a%a%"); }, {}},
        {"like runs may not overlap", [](auto& f, auto&) { f.root().addItem(fName, Op::Like, "Ann%nna"); }, {}},
        {"like whole text", [](auto& f, auto&) { f.root().addItem(fName, Op::Like, "Eve"); }, {5}},
        {"like other wildcard",
         [](auto& f, auto&) {
             f.setAnyCharacters(u'*');
             f.root().addItem(fName, Op::Like, "*o*");
         },
         {1, 4}},
        {"not like", [](auto& f, auto&) { f.root().addItem(fName, Op::NotLike, "%a%"); }, {1, 5}},
        {"between dates", [](auto& f, auto&) { f.root().addItem(fDate, Op::Between, 45005.0, "5-20", 45020.0); }, {1, 2, 5}},
        {"not between dates", [](auto& f, auto&) { f.root().addItem(fDate, Op::NotBetween, 45005.0, "", 45020.0); }, {0, 3, 4}},
        {"greater, NULL below all", [](auto& f, auto&) { f.root().addItem(fAmount, Op::Greater, 10); }, {1, 2, 5}},
        {"less, NULL below all", [](auto& f, auto&) { f.root().addItem(fAmount, Op::Less, 15); }, {0, 3, 4}},
        {"greater, NULL ignored",
         [](auto& f, auto&) {
             f.setIgnoreNull(true);
             f.root().addItem(fAmount, Op::Greater, 10);
         },
         {1, 2, 4, 5}},
        {"not equal passes NULL", [](auto& f, auto&) { f.root().addItem(fNote, Op::NotEqual, "red"); }, {1, 2, 3}},
        {"equal NULL", [](auto& f, auto&) { f.root().addItem(fNote, Op::Equal, QVariant()); }, {1}},
        {"less or equal, greater or equal",
         [](auto& f, auto&) {
             f.root().addItem(fAmount, Op::GreaterEqual, 10);
             f.root().addItem(fAmount, Op::LessEqual, 20);
         },
         {0, 1, 5}},
        {"OR inside AND",
         [](auto& f, auto&) {
             f.root().addItem(fCity, Op::Equal, "Oslo");
             GridFilterList& either = f.root().addList(FilterBoolOperator::Or);
             either.addItem(fAmount, Op::GreaterEqual, 30);
             either.addItem(fName, Op::Like, "D%");
         },
         {2, 4}},
        {"empty OR list passes",
         [](auto& f, auto&) {
             f.root().addList(FilterBoolOperator::Or);
             f.root().addItem(fCity, Op::Equal, "Bergen");
         },
         {1, 3}},
        {"accept event",
         [](auto& f, auto& m) {
             f.root().addItem(fCity, Op::NotEqual, "Oslo");
             m.onFilterRecord = [](int record, bool& accept) { accept = accept && record != 3; };
         },
         {1, 5}},
        {"inactive",
         [](auto& f, auto&) {
             f.root().addItem(fCity, Op::Equal, "Oslo");
             f.setActive(false);
         },
         {0, 1, 2, 3, 4, 5}},
    };
    for (const FilterCase& c : cases) {
        BandedGridModel m;
        m.setRecordSet(gridPeople());
        m.createColumns();
        c.setup(m.filter(), m);
        m.refresh();
        EXPECT_EQ(m.visibleRecords(), c.expected) << c.name;
    }
}

TEST_F(GridModelTest, FiveChangesInOneBracketFilterOnce) {
    const int before = model.filterPasses();
    GridFilterCriteria& f = model.filter();
    f.beginUpdate();
    f.setCaseInsensitive(true);
    f.root().addItem(fCity, FilterOperator::Equal, "oslo");
    f.root().addItem(fAmount, FilterOperator::Greater, 5);
    GridFilterList& list = f.root().addList(FilterBoolOperator::Or);
    list.addItem(fNote, FilterOperator::Equal, "red");
    EXPECT_EQ(model.filterPasses(), before);
    f.endUpdate();
    EXPECT_EQ(model.filterPasses(), before + 1);
    EXPECT_EQ(model.visibleRecords(), (std::vector<int>{0}));

    model.beginUpdate();
    f.setActive(false);
    model.setSortOrder(fName, SortOrder::Ascending);
    f.setActive(true);
    model.endUpdate();
    EXPECT_EQ(model.filterPasses(), before + 2);
}

TEST_F(GridModelTest, SortsStablyByTwoColumns) {
    model.setSortOrder(fCity, SortOrder::Ascending);
    EXPECT_EQ(model.visibleRecords(), (std::vector<int>{1, 3, 0, 2, 4, 5}));
    model.setSortOrder(fAmount, SortOrder::Descending, true);
    EXPECT_EQ(model.visibleRecords(), (std::vector<int>{1, 3, 2, 0, 4, 5}));
    EXPECT_EQ(model.sortedColumns(), (std::vector<int>{fCity, fAmount}));
    model.setSortOrder(fName, SortOrder::Ascending);  // replaces
    EXPECT_EQ(model.sortedColumns(), (std::vector<int>{fName}));
    EXPECT_EQ(model.visibleRecords(), (std::vector<int>{0, 2, 4, 5, 3, 1}));  // case respected: upper first
    model.setSortCaseInsensitive(true);
    EXPECT_EQ(model.visibleRecords(), (std::vector<int>{3, 0, 1, 2, 4, 5}));
    model.setSortCaseInsensitive(false);
    model.setSortOrder(fCity, SortOrder::Ascending);  // ties in record order, not in the last order
    EXPECT_EQ(model.visibleRecords(), (std::vector<int>{1, 3, 0, 2, 4, 5}));
}

TEST_F(GridModelTest, CompareEventKeepsOneRecordLastInBothDirections) {
    const int last = 2;
    model.onCompare = [&](int a, int b, int column, const QVariant&, const QVariant&, int& result) {
        if (a != last && b != last) return;
        const bool ascending = model.column(column).sortOrder == SortOrder::Ascending;
        result = (a == last ? 1 : -1) * (ascending ? 1 : -1);
    };
    model.setSortOrder(fAmount, SortOrder::Ascending);
    EXPECT_EQ(model.visibleRecords(), (std::vector<int>{4, 3, 0, 5, 1, 2}));
    model.setSortOrder(fAmount, SortOrder::Descending);
    EXPECT_EQ(model.visibleRecords(), (std::vector<int>{1, 5, 0, 3, 4, 2}));
}

TEST_F(GridModelTest, GroupsByTwoColumns) {
    model.setGroupIndex(fCity, 0);
    model.setGroupIndex(fNote, 1);
    ASSERT_EQ(model.rowCount(), 3);  // collapsed at first
    std::vector<std::tuple<int, int, QString>> top;
    for (int r = 0; r < model.rowCount(); ++r)
        top.emplace_back(model.row(r).level, model.groupRecordCount(r), model.groupValue(r).toString());
    EXPECT_EQ(top, (std::vector<std::tuple<int, int, QString>>{{0, 2, "Bergen"}, {0, 3, "Oslo"}, {0, 1, "Tromsø"}}));

    model.expandAll();
    // kind letter, level, count or record
    std::vector<std::tuple<char, int, int>> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        const GridRow& row = model.row(r);
        const bool group = row.kind == GridRowKind::Group;
        rows.emplace_back(group ? 'G' : 'D', row.level, group ? model.groupRecordCount(r) : row.record);
    }
    const std::vector<std::tuple<char, int, int>> expected = {
        {'G', 0, 2}, {'G', 1, 1}, {'D', 2, 1}, {'G', 1, 1}, {'D', 2, 3},                          // Bergen: NULL, green
        {'G', 0, 3}, {'G', 1, 1}, {'D', 2, 2}, {'G', 1, 2}, {'D', 2, 0}, {'D', 2, 4},             // Oslo: blue, red
        {'G', 0, 1}, {'G', 1, 1}, {'D', 2, 5}};                                                   // Tromsø: red
    EXPECT_EQ(rows, expected);
}

TEST_F(GridModelTest, FindingARecordOpensItsGroups) {
    model.setGroupIndex(fCity, 0);
    model.setGroupIndex(fNote, 1);
    EXPECT_EQ(model.rowOfRecord(4), -1);
    const int row = model.findRecord(4);
    EXPECT_EQ(row, 5);  // Bergen, Oslo, blue, red, Anna, Dora
    EXPECT_EQ(model.row(row).record, 4);
    EXPECT_TRUE(model.expanded(1));
    EXPECT_FALSE(model.expanded(2));  // blue stays closed
    EXPECT_TRUE(model.expanded(3));
    model.setExpanded(1, false);
    EXPECT_EQ(model.rowCount(), 3);
    model.filter().root().addItem(fCity, FilterOperator::Equal, "Bergen");
    EXPECT_EQ(model.findRecord(4), -1);
}

TEST_F(GridModelTest, RowAndRecordIndexesAgreeAfterRandomChanges) {
    std::mt19937 rng(7);
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (int step = 0; step < 300; ++step) {
        switch (pick(8)) {
        case 6: model.clearSorting(); break;
        case 7: for (int c = 0; c < 5; ++c) model.setGroupIndex(c, -1); break;
        case 0: model.setSortOrder(pick(5), SortOrder(1 + pick(2)), pick(2) == 1); break;
        case 1: model.setGroupIndex(pick(5), pick(3) - 1); break;
        case 2: model.filter().root().clear(); break;
        case 3: model.filter().root().addItem(pick(5), FilterOperator(pick(6)), model.value(pick(6), pick(5))); break;
        case 4: if (model.rowCount() > 0) model.setExpanded(pick(model.rowCount()), pick(2) == 1); break;
        case 5: model.findRecord(pick(6)); break;
        }
        std::vector<int> seen(6, -1);
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.row(r).kind == GridRowKind::Data) seen[model.row(r).record] = r;
        for (int record = 0; record < 6; ++record) ASSERT_EQ(model.rowOfRecord(record), seen[record]) << step;
        std::vector<int> passing;
        for (int record = 0; record < 6; ++record)
            if (model.filter().accepts([&](int c) { return model.value(record, c); })) passing.push_back(record);
        std::vector<int> visible = model.visibleRecords();
        ASSERT_EQ(model.visibleRecordCount(), int(visible.size()));
        for (int i = 0; i < int(visible.size()); ++i) ASSERT_EQ(model.visibleRecord(i), visible[i]);
        std::sort(visible.begin(), visible.end());
        ASSERT_EQ(visible, passing) << step;
    }
}

TEST_F(GridModelTest, FooterSummariesOverFilteredRows) {
    model.filter().root().addItem(fCity, FilterOperator::NotEqual, "Tromsø");
    const std::vector<std::pair<SummaryKind, QVariant>> cases = {
        {SummaryKind::Sum, 65.0}, {SummaryKind::Min, 5}, {SummaryKind::Max, 30},
        {SummaryKind::Count, 4.0}, {SummaryKind::Average, 16.25}};
    for (const auto& [kind, expected] : cases) {
        const int s = model.addSummary(fAmount, kind);
        EXPECT_EQ(model.summaryValue(s), expected) << int(kind);
    }
    EXPECT_EQ(model.summaryValue(model.addSummary(fDate, SummaryKind::Max)), 45040.0);
}

TEST_F(GridModelTest, SummaryEventCorrectsCount) {
    const int keys = model.addColumn(-1, 0, "Keys");
    const QStringList cells = {"a,b", "", "c", "d,e,f", "g", "h"};
    for (int r = 0; r < 6; ++r) model.setUnboundValue(r, keys, cells[r]);
    model.filter().root().addItem(fCity, FilterOperator::NotEqual, "Tromsø");
    const int count = model.addSummary(fName, SummaryKind::Count);
    EXPECT_EQ(model.summaryValue(count), 5.0);
    model.onSummary = [&](GridSummaryEventArgs& args) {
        const QString text = model.value(args.record, keys).toString();
        const int n = text.isEmpty() ? 0 : int(text.count(',')) + 1;
        args.countDelta += n - 1;
    };
    EXPECT_EQ(model.summaryValue(count), 5.0);  // kept until the next rebuild
    model.refresh();
    EXPECT_EQ(model.summaryValue(count), 7.0);  // 2 + 0 + 1 + 3 + 1 objects
}

TEST_F(GridModelTest, UnboundColumnFiltersAndSorts) {
    const int mark = model.addColumn(-1, 0, "Mark");
    for (int r = 0; r < 6; ++r) model.setUnboundValue(r, mark, r % 2 == 0);
    model.filter().root().addItem(mark, FilterOperator::Equal, true);
    EXPECT_EQ(model.visibleRecords(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(model.column(mark).field, -1);
    EXPECT_EQ(model.column(fNote).caption, "Note");
}

}  // namespace
