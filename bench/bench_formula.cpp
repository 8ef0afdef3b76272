#include <benchmark/benchmark.h>

#include "Workbook.h"

#include <memory>
#include <vector>

using namespace kvp::formula;

namespace {

std::unique_ptr<Workbook> generatedValueBook() {
    auto book = std::make_unique<Workbook>(1031);
    for (const char* name : {"K_F", "K_I", "K_C"}) book->addSheet(QString::fromLatin1(name));
    return book;
}

// The formula a generated value's cell holds: the controller test around a sum over an
// information-reference column read through INDIRECT.
QString wrappedFormula(int row, const QString& column) {
    const QString r = QString::number(row);
    const QString count = QStringLiteral("K_I!") + column + QStringLiteral("1");
    return QStringLiteral("=IF(K_C!A") + r + QStringLiteral("=1;IF(AND(K_C!B") + r + QStringLiteral("=0;K_C!C") + r +
           QStringLiteral("=1);SUM(INDIRECT(\"K_I!") + column + QStringLiteral("2\"&\":K_I!") + column +
           QStringLiteral("\"&(1+IF(") + count + QStringLiteral("=\"\";1;") + count + QStringLiteral("))));K_C!D2);NA())");
}

// 100 wrapped formulas over 50 INDIRECT ranges of 10 values each.
std::unique_ptr<Workbook> wrappedBook() {
    auto book = generatedValueBook();
    Sheet& info = *book->sheet("K_I");
    Sheet& controller = *book->sheet("K_C");
    Sheet& formulas = *book->sheet("K_F");
    for (int column = 1; column <= 50; ++column) {
        info.cell(0, column)->setInteger(10);
        for (int row = 1; row <= 10; ++row) info.cell(row, column)->setNumber(row * 1.5);
    }
    for (int i = 0; i < 100; ++i) {
        controller.cell(i, 0)->setInteger(1);
        controller.cell(i, 1)->setInteger(0);
        controller.cell(i, 2)->setInteger(1);
        formulas.cell(1, i)->setParsedText(wrappedFormula(i + 1, columnName(1 + i % 50)), true);
    }
    return book;
}

void BM_CalculateWrappedIndirect(benchmark::State& state) {
    auto book = wrappedBook();
    for (auto _ : state) book->calculate();
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CalculateWrappedIndirect);

// A2=A1+1, A3=A2+1, ...: each cell reads the one before.
void BM_CalculateChain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Workbook book(1033);
    Sheet& sheet = book.addSheet("S");
    sheet.cell(0, 0)->setNumber(1);
    for (int row = 1; row < n; ++row) sheet.cell(row, 0)->setParsedText(QStringLiteral("=A%1+1").arg(row), true);
    for (auto _ : state) book.calculate();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CalculateChain)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The same chain written last to first: every formula first meets a cell not yet computed.
void BM_CalculateChainReversed(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Workbook book(1033);
    Sheet& sheet = book.addSheet("S");
    sheet.cell(0, 0)->setNumber(1);
    for (int row = n - 1; row >= 1; --row) sheet.cell(row, 0)->setParsedText(QStringLiteral("=A%1+1").arg(row), true);
    for (auto _ : state) book.calculate();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CalculateChainReversed)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// N independent sums, each over two values of its own row.
void BM_CalculateIndependentSums(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Workbook book(1033);
    Sheet& sheet = book.addSheet("S");
    for (int row = 0; row < n; ++row) {
        sheet.cell(row, 1)->setNumber(row);
        sheet.cell(row, 2)->setNumber(2);
        sheet.cell(row, 0)->setParsedText(QStringLiteral("=SUM(B%1:C%1)").arg(row + 1), true);
    }
    for (auto _ : state) book.calculate();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CalculateIndependentSums)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The physical limit for the chain: a plain loop over the same number of doubles.
void BM_PlainLoopChain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> cells(static_cast<size_t>(n));
    for (auto _ : state) {
        cells[0] = 1;
        for (size_t i = 1; i < cells.size(); ++i) cells[i] = cells[i - 1] + 1;
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainLoopChain)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Parsing against evaluating the same formula, for a short and a wrapped one.
void BM_ParseFormula(benchmark::State& state, const QString& text) {
    auto book = wrappedBook();
    for (auto _ : state) benchmark::DoNotOptimize(book->parseFormula(text));
}
void BM_EvaluateFormula(benchmark::State& state, const QString& text) {
    auto book = wrappedBook();
    book->sheet("K_F")->cell(0, 0)->setNumber(1);
    Cell* cell = book->sheet("K_F")->cell(5, 200);
    cell->setParsedText(text, true);
    // Only the one formula: the other formulas of the book are removed.
    for (int i = 0; i < 100; ++i) book->sheet("K_F")->cell(1, i)->clear();
    for (auto _ : state) book->calculate();
}
const QString kShort = QStringLiteral("=K_F!A1+1");
const QString kWrapped = wrappedFormula(1, QStringLiteral("B"));
BENCHMARK_CAPTURE(BM_ParseFormula, short, kShort);
BENCHMARK_CAPTURE(BM_EvaluateFormula, short, kShort);
BENCHMARK_CAPTURE(BM_ParseFormula, wrapped, kWrapped);
BENCHMARK_CAPTURE(BM_EvaluateFormula, wrapped, kWrapped);

}  // namespace

BENCHMARK_MAIN();
