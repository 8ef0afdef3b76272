// Client-side dataset hot paths: filtering a large result set, navigation with typed reads,
// and saving/loading the XML cache form.
#include "DbDataset.h"

#include <QBuffer>
#include <benchmark/benchmark.h>

using namespace kvp::db;

namespace {

Dataset makeDataset(int rows) {
    auto set = std::make_shared<RecordSet>();
    set->fields = {{QStringLiteral("OTBB"), ftInteger, 0},
                   {QStringLiteral("OTID"), ftLargeint, 0},
                   {QStringLiteral("NAME"), ftWideString, 100},
                   {QStringLiteral("VALUE"), ftFloat, 0}};
    set->rows.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i)
        set->rows.push_back({QVariant(i % 7), QVariant(qint64(i)), QVariant(QStringLiteral("Name %1").arg(i)),
                             i % 5 ? QVariant(i * 0.5) : QVariant()});
    return Dataset({set});
}

void BM_FilterEvaluate(benchmark::State& state) {
    Dataset data = makeDataset(int(state.range(0)));
    data.setFiltered(true);
    for (auto _ : state) {
        data.setFilter(QStringLiteral("OTBB = 3 AND NAME <> 'name 10' AND VALUE <> NULL"));
        benchmark::DoNotOptimize(data.recordCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FilterEvaluate)->Arg(10000)->Arg(100000);

void BM_NavigateAndRead(benchmark::State& state) {
    Dataset data = makeDataset(int(state.range(0)));
    const Field id = data.fieldByName(QStringLiteral("OTID"));
    for (auto _ : state) {
        int64_t sum = 0;
        for (data.first(); !data.eof(); data.next()) sum += id.asLargeInt();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NavigateAndRead)->Arg(100000);

void BM_XmlRoundTrip(benchmark::State& state) {
    const Dataset data = makeDataset(int(state.range(0)));
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        data.saveToXml(buffer);
        buffer.seek(0);
        Dataset loaded;
        loaded.loadFromXml(buffer);
        benchmark::DoNotOptimize(loaded.recordCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_XmlRoundTrip)->Arg(10000);

void BM_XmlSave(benchmark::State& state) {
    const Dataset data = makeDataset(int(state.range(0)));
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        data.saveToXml(buffer);
        benchmark::DoNotOptimize(buffer.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_XmlSave)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
