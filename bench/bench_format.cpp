#include <benchmark/benchmark.h>

#include "FormatUtils.h"

// Log lines carry a time stamp each, so this runs for every line written.
static void BM_FormatDateTimeLogStamp(benchmark::State& state) {
    const kvp::TDateTime value = kvp::EncodeDateTime(2024, 5, 17, 9, 5, 3, 7);
    const QString format = QStringLiteral("dd-mm-yyyy hh:nn:ss.zzz");
    for (auto _ : state) benchmark::DoNotOptimize(kvp::FormatDateTime(format, value));
}
BENCHMARK(BM_FormatDateTimeLogStamp);

static void BM_FormatFloatPicture(benchmark::State& state) {
    const QString format = QStringLiteral("0###.###0");
    for (auto _ : state) benchmark::DoNotOptimize(kvp::FormatFloat(format, 12.345678));
}
BENCHMARK(BM_FormatFloatPicture);

static void BM_FloatToSqlText(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kvp::FloatToSqlText(0.1 + 0.2));
}
BENCHMARK(BM_FloatToSqlText);

static void BM_StrToInt(benchmark::State& state) {
    const QString text = QStringLiteral(" -2147483648 ");
    for (auto _ : state) benchmark::DoNotOptimize(kvp::StrToInt(text));
}
BENCHMARK(BM_StrToInt);

BENCHMARK_MAIN();
