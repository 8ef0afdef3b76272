#include <benchmark/benchmark.h>
#include <QString>

static void BM_QStringCompareCaseInsensitive(benchmark::State& state) {
    const QString a = QStringLiteral("Software\\Kovalin Technologies\\Kovalin");
    const QString b = a.toUpper();
    for (auto _ : state) benchmark::DoNotOptimize(a.compare(b, Qt::CaseInsensitive));
}
BENCHMARK(BM_QStringCompareCaseInsensitive);
BENCHMARK_MAIN();
