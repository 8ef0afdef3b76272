// The banded grid on a million rows of ten columns: binding, sorting, grouping, filtering on
// two criteria and scrolling to the end with a paint, each beside the plain loop over the same
// rows that is its physical limit.
#include "BandedGridModel.h"
#include "BandedGridView.h"
#include "GridValue.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <numeric>

using namespace kvw;
using namespace kvp::db;

namespace {

constexpr int kFields = 10;

RecordSetPtr people(int rows) {
    static std::map<int, RecordSetPtr> made;
    RecordSetPtr& rs = made[rows];
    if (rs) return rs;
    auto set = std::make_shared<RecordSet>();
    for (int f = 0; f < kFields; ++f)
        set->fields.append({QStringLiteral("F%1").arg(f), f % 3 == 2 ? ftWideString : (f % 3 == 1 ? ftFloat : ftInteger), 0});
    set->rows.reserve(size_t(rows));
    uint32_t seed = 12345;
    for (int r = 0; r < rows; ++r) {
        std::vector<QVariant> row(kFields);
        for (int f = 0; f < kFields; ++f) {
            seed = seed * 1664525u + 1013904223u;
            const int v = int(seed >> 8) % 1000;
            row[f] = f % 3 == 2 ? QVariant(QStringLiteral("Text %1").arg(v)) : (f % 3 == 1 ? QVariant(v * 0.5) : QVariant(v));
        }
        set->rows.push_back(std::move(row));
    }
    rs = set;
    return rs;
}

void BM_Bind(benchmark::State& state) {
    const RecordSetPtr rs = people(int(state.range(0)));
    for (auto _ : state) {
        BandedGridModel model;
        model.setRecordSet(rs);
        model.createColumns();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_Bind)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state) {
    BandedGridModel model;
    model.setRecordSet(people(1000000));
    model.createColumns();
    bool up = true;
    for (auto _ : state) {
        model.setSortOrder(0, up ? SortOrder::Ascending : SortOrder::Descending);
        up = !up;
        benchmark::DoNotOptimize(model.visibleRecords().front());
    }
}
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);

void BM_SortKeysPlain(benchmark::State& state) {
    const RecordSetPtr rs = people(1000000);
    for (auto _ : state) {
        std::vector<qint64> keys(rs->rows.size());
        for (size_t r = 0; r < keys.size(); ++r) keys[r] = rs->rows[r][0].toLongLong();
        std::vector<int> order(rs->rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
        benchmark::DoNotOptimize(order.front());
    }
}
BENCHMARK(BM_SortKeysPlain)->Unit(benchmark::kMillisecond);

void BM_Group(benchmark::State& state) {
    BandedGridModel model;
    model.setRecordSet(people(1000000));
    model.createColumns();
    for (auto _ : state) {
        model.setGroupIndex(3, 0);
        benchmark::DoNotOptimize(model.rowCount());
        state.PauseTiming();
        model.setGroupIndex(3, -1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Group)->Unit(benchmark::kMillisecond);

void BM_GroupMapPlain(benchmark::State& state) {
    const RecordSetPtr rs = people(1000000);
    for (auto _ : state) {
        std::map<int, std::vector<int>> groups;
        for (int r = 0; r < int(rs->rows.size()); ++r) groups[rs->rows[r][3].toInt()].push_back(r);
        benchmark::DoNotOptimize(groups.size());
    }
}
BENCHMARK(BM_GroupMapPlain)->Unit(benchmark::kMillisecond);

void BM_Filter(benchmark::State& state) {
    BandedGridModel model;
    model.setRecordSet(people(1000000));
    model.createColumns();
    model.filter().root().addItem(0, FilterOperator::Greater, 500);
    model.filter().root().addItem(2, FilterOperator::Like, "%7%");
    for (auto _ : state) {
        model.refresh();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_Filter)->Unit(benchmark::kMillisecond);

void BM_FilterPlain(benchmark::State& state) {
    const RecordSetPtr rs = people(1000000);
    for (auto _ : state) {
        std::vector<int> kept;
        for (int r = 0; r < int(rs->rows.size()); ++r)
            if (rs->rows[r][0].toInt() > 500 && rs->rows[r][2].toString().contains(u'7')) kept.push_back(r);
        benchmark::DoNotOptimize(kept.size());
    }
}
BENCHMARK(BM_FilterPlain)->Unit(benchmark::kMillisecond);

void BM_ScrollToEndAndPaint(benchmark::State& state) {
    BandedGridModel model;
    model.setRecordSet(people(1000000));
    model.createColumns();
    BandedGridView view(&model);
    view.resize(1000, 700);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.setTopRow(0);
        view.setTopRow(model.rowCount());
        view.render(&image);
        benchmark::DoNotOptimize(view.topRecord());
    }
}
BENCHMARK(BM_ScrollToEndAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
