#include "FormulaFunctions.h"
#include "FormulaTestSupport.h"
#include "PrintQString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

using namespace formulatest;

namespace {

struct EvalCase {
    int localeId;
    const char* formula;  // goes into K_F!A2
    Inputs inputs;
    const char* expected;  // display text of the result; an error shows as its literal
};

void runCases(const std::vector<EvalCase>& cases) {
    for (const auto& c : cases) {
        auto book = makeBook(c.localeId);
        write(*book, c.inputs);
        Cell* cell = cellAt(*book, "K_F!A2");
        cell->setParsedText(QString::fromUtf8(c.formula), true);
        book->calculate();
        EXPECT_EQ(cell->displayText(), QString::fromUtf8(c.expected)) << c.formula << " in " << c.localeId;
        EXPECT_EQ(cell->errorCode(), errorFromText(QString::fromUtf8(c.expected))) << c.formula;
    }
}

const char* kWrapper = "=IF(K_C!A1=1;IF(AND(K_C!B1=0;K_C!C1=1);\"f\";K_C!D2);NA())";

TEST(FormulaEvaluator, ControllerWrapperOverItsThreeStates) {
    runCases({
        {1031, kWrapper, {{"K_C!A1", "0"}, {"K_C!B1", "0"}, {"K_C!C1", "1"}, {"K_C!D2", "old"}}, "#N/A"},  // hidden
        {1031, kWrapper, {{"K_C!A1", "1"}, {"K_C!B1", "1"}, {"K_C!C1", "1"}, {"K_C!D2", "old"}}, "old"},   // locked
        {1031, kWrapper, {{"K_C!A1", "1"}, {"K_C!B1", "0"}, {"K_C!C1", "0"}, {"K_C!D2", "old"}}, "old"},   // rule failed
        {1031, kWrapper, {{"K_C!A1", "1"}, {"K_C!B1", "0"}, {"K_C!C1", "1"}, {"K_C!D2", "old"}}, "f"},     // applied
        {1033, "=IF(K_C!A1=1,IF(AND(K_C!B1=0,K_C!C1=1),\"f\",K_C!D2),NA())",
         {{"K_C!A1", "1"}, {"K_C!B1", "0"}, {"K_C!C1", "1"}}, "f"},
    });
}

const char* kIndirect = "INDIRECT(\"K_I!B2\"&\":K_I!B\"&(1+IF(K_I!B1=\"\";1;K_I!B1)))";

TEST(FormulaEvaluator, IndirectRangeFollowsTheRowCount) {
    const Inputs three = {{"K_I!B1", "3"}, {"K_I!B2", "10"}, {"K_I!B3", "20"}, {"K_I!B4", "30"}, {"K_I!B5", "99"}};
    const Inputs empty = {{"K_I!B2", "10"}, {"K_I!B3", "20"}};
    const std::string rows = std::string("=ROWS(") + kIndirect + ")";
    const std::string sum = std::string("=SUM(") + kIndirect + ")";
    const std::string shown = std::string("=") + kIndirect;
    runCases({
        {1031, rows.c_str(), empty, "1"},
        {1031, rows.c_str(), three, "3"},
        {1031, sum.c_str(), empty, "10"},
        {1031, sum.c_str(), three, "60"},
        {1031, shown.c_str(), three, "10"},  // a cell holding an array shows its first element
        {1031, "=ISNA(K_I!A1)", {{"K_I!A1", "=NA()"}}, "TRUE"},
        {1031, "=IF(ISNA(K_I!A1);\"none\";K_I!A1)", {{"K_I!A1", "=NA()"}}, "none"},
        {1031, "=INDIRECT(\"K_X!A1\")", {}, "#REF!"},
        {1031, "=INDIRECT(\"[5]\")", {}, "#REF!"},
    });
}

TEST(FormulaEvaluator, IndirectTextIsALiveReference) {
    auto book = makeBook(1031);
    write(*book, {{"K_I!B2", "10"}, {"K_I!B3", "20"}, {"K_I!B4", "30"}});
    Cell* cell = cellAt(*book, "K_F!A1");
    cell->setParsedText(QStringLiteral("=SUM(%1)").arg(QString::fromUtf8(kIndirect)), true);
    book->calculate();
    EXPECT_EQ(cell->displayText(), "10");
    cellAt(*book, "K_I!B1")->setInteger(3);
    book->calculate();
    EXPECT_EQ(cell->displayText(), "60");
    cellAt(*book, "K_I!B4")->setParsedText("=K_I!B2*2", true);  // a formula inside the range
    book->calculate();
    EXPECT_EQ(cell->displayText(), "50");
}

TEST(FormulaEvaluator, SpreadsheetRules) {
    runCases({
        {1031, "=1,5&\"\"", {}, "1,5"},
        {1033, "=1.5&\"\"", {}, "1.5"},
        {1033, "=K_I!A1&\"\"", {}, ""},
        {1033, "=K_I!A1=\"\"", {}, "TRUE"},
        {1033, "=K_I!A1=0", {}, "TRUE"},
        {1033, "=K_I!A1=FALSE", {}, "TRUE"},
        {1033, "=\"a\"=\"A\"", {}, "TRUE"},
        {1033, "=\"b\">\"A\"", {}, "TRUE"},
        {1033, "=1=\"1\"", {}, "FALSE"},  // a number never equals a text
        {1033, "=\"a\"+1", {}, "#VALUE!"},
        {1033, "=\"2\"+1", {}, "3"},
        {1031, "=\"2,5\"*2", {}, "5"},
        {1033, "=-2^2", {}, "4"},
        {1033, "=2-2^2", {}, "-2"},
        {1033, "=2^3^2", {}, "64"},
        {1033, "=1+2*3&\"x\"", {}, "7x"},
        {1033, "=50%*4", {}, "2"},
        {1033, "=TRUE&FALSE", {}, "TRUEFALSE"},
        {1033, "=1/3&\"\"", {}, "0.333333333333333"},
        {1033, "= 1 +  2 ", {}, "3"},
        {1033, "=K_I!A1+1", {{"K_I!A1", "=NA()"}}, "#N/A"},
        {1033, "=IFERROR(1/0,\"z\")", {}, "z"},
        {1033, "=IFNA(NA(),1)", {}, "1"},
        {1033, "=IFNA(1/0,1)", {}, "#DIV/0!"},
        {1033, "=ISERROR(K_I!A1)", {{"K_I!A1", "=1/0"}}, "TRUE"},
        {1033, "=K_I!B1:B3", {{"K_I!B1", "7"}, {"K_I!B2", "8"}}, "7"},
        {1033, "=K_F!B1:B5*2", {{"K_F!B2", "4"}}, "8"},  // the range's cell in the formula's row
        {1033, "=K_I!B1:C3*2", {}, "#VALUE!"},
        {1033, "=K_I!XFD1048576", {}, "0"},
        {1033, "=AAA1+AAB1", {{"K_F!AAA1", "1"}, {"K_F!AAB1", "2"}}, "3"},
        {1033, "=SUM(K_I!A1:XFD1048576)", {{"K_I!A1", "1"}, {"K_I!XFD1048576", "2"}}, "3"},
        {1033, "=K_I!A1:XFD1048576", {{"K_I!A1", "1"}, {"K_I!XFD1048576", "2"}}, "#VALUE!"},  // too large to hold
    });
}

TEST(FormulaEvaluator, ConcatenationIgnoresTheCellFormat) {
    auto book = makeBook(1033);
    Cell* three = cellAt(*book, "K_I!B1");
    three->setNumberFormat("0.000000000");
    three->setNumber(3);
    EXPECT_EQ(three->displayText(), "3.000000000");
    Cell* cell = cellAt(*book, "K_F!A1");
    cell->setParsedText("=K_I!B1&\"\"", true);
    book->calculate();
    EXPECT_EQ(cell->variant(), QVariant(QStringLiteral("3")));
}

TEST(FormulaEvaluator, Int64SurvivesThroughAFormula) {
    auto book = makeBook(1033);
    const int64_t big = std::numeric_limits<int64_t>::max();
    cellAt(*book, "K_I!B1")->setInt64(big);
    cellAt(*book, "K_I!B2")->setVariant(QVariant::fromValue<qulonglong>(1ULL << 63 | 4));
    Cell* a = cellAt(*book, "K_F!A1");
    Cell* b = cellAt(*book, "K_F!B1");
    a->setParsedText("=K_I!B1", true);
    b->setParsedText("=K_I!B2&\"\"", true);
    book->calculate();
    EXPECT_EQ(a->variant().toLongLong(), big);
    EXPECT_EQ(b->variant().toString(), QString::number(static_cast<qlonglong>(1ULL << 63 | 4)));
}

struct ErrorCase {
    const char* formula;
    ErrorCode before, after;
};

TEST(FormulaEvaluator, EachErrorFromItsCauseBeforeAndAfterCalculate) {
    const std::vector<ErrorCase> cases = {
        {"=1/0", ErrorCode::None, ErrorCode::DivByZero},   {"=SQRT(-1)", ErrorCode::None, ErrorCode::Num},
        {"=K_X!A1", ErrorCode::Ref, ErrorCode::Ref},       {"=FOO(1)", ErrorCode::Name, ErrorCode::Name},
        {"=NA()", ErrorCode::None, ErrorCode::NA},         {"=\"a\"*2", ErrorCode::None, ErrorCode::Value},
        {"=#NULL!", ErrorCode::None, ErrorCode::Null},     {"=1+1", ErrorCode::None, ErrorCode::None},
    };
    for (const auto& c : cases) {
        auto book = makeBook(1033);
        Cell* cell = cellAt(*book, "K_F!A1");
        cell->setParsedText(c.formula, true);
        EXPECT_EQ(cell->errorCode(), c.before) << c.formula;
        book->calculate();
        EXPECT_EQ(cell->errorCode(), c.after) << c.formula;
    }
}

struct CycleCase {
    Inputs inputs;
    const char* why;
};

TEST(FormulaEvaluator, CyclesRaiseTheCircularReferenceException) {
    const std::vector<CycleCase> cases = {
        {{{"K_F!A1", "=K_F!A1+1"}}, "self"},
        {{{"K_F!A1", "=K_F!B1"}, {"K_F!B1", "=K_F!A1"}}, "A to B to A"},
        {{{"K_F!A1", "=SUM(K_F!B1:B3)"}, {"K_F!B2", "=K_F!A1"}}, "through a range"},
        {{{"K_F!A1", "=INDIRECT(\"K_F!B1\")"}, {"K_F!B1", "=INDIRECT(\"K_F!A\"&1)"}}, "through INDIRECT"},
        {{{"K_F!A1", "=IFERROR(K_F!A1;0)"}}, "not hidden by IFERROR"},
    };
    for (const auto& c : cases) {
        auto book = makeBook(1031);
        write(*book, c.inputs);
        try {
            book->calculate();
            ADD_FAILURE() << c.why;
        } catch (const CircularReferenceError& e) {
            EXPECT_TRUE(e.cellName().startsWith("K_F!")) << c.why;
        }
        // The workbook stays usable: break the cycle and calculate again.
        cellAt(*book, "K_F!A1")->setNumber(1);
        EXPECT_NO_THROW(book->calculate()) << c.why;
    }
}

TEST(FormulaEvaluator, ReferencedFormulasComputeFirstWhateverTheWritingOrder) {
    auto book = makeBook(1033);
    Sheet& f = *book->sheet("K_F");
    const int n = 100000;
    // Written last to first, so every cell reads one not yet computed: a deep chain.
    for (int row = n - 1; row >= 1; --row) f.cell(row, 0)->setParsedText(QStringLiteral("=A%1+1").arg(row), true);
    f.cell(0, 0)->setNumber(1);
    f.cell(0, 1)->setParsedText(QStringLiteral("=SUM(A1:A%1)").arg(n), true);
    book->calculate();
    EXPECT_EQ(f.cell(n - 1, 0)->variant().toDouble(), n);
    EXPECT_EQ(f.cell(0, 1)->variant().toDouble(), static_cast<double>(n) * (n + 1) / 2);
}

TEST(FormulaEvaluator, AutomaticCalculationAndDeferredUpdates) {
    auto book = makeBook(1033);
    EXPECT_FALSE(book->automaticCalculation());
    Cell* input = cellAt(*book, "K_I!B1");
    Cell* result = cellAt(*book, "K_F!A1");
    input->setNumber(1);
    result->setParsedText("=K_I!B1*10", true);
    EXPECT_TRUE(result->value().isEmpty());  // off: nothing computed yet
    book->setAutomaticCalculation(true);
    EXPECT_EQ(result->variant().toDouble(), 10);
    book->beginUpdate();
    book->beginUpdate();
    input->setNumber(2);
    book->endUpdate();
    EXPECT_EQ(result->variant().toDouble(), 10);  // still inside an update
    book->endUpdate();
    EXPECT_EQ(result->variant().toDouble(), 20);
    book->setAutomaticCalculation(false);
    input->setNumber(3);
    EXPECT_EQ(result->variant().toDouble(), 20);
}

TEST(FormulaFunctions, RegisteredFunctionReplacesABuiltinAndReadsOnlyWhatItAsks) {
    FunctionRegistry& registry = FunctionRegistry::instance();
    const auto original = registry.find("ISBLANK");
    ASSERT_TRUE(original);
    int calls = 0;
    registry.registerFunction({"isblank", 2099, ResultKind::Value, {ParamKind::Value, ParamKind::Value},
                               [&calls](FunctionContext& c) {
                                   ++calls;
                                   c.setValue(Value::text(QStringLiteral("mine %1").arg(c.paramCount())));
                               }});
    auto book = makeBook(1033);
    Cell* cell = cellAt(*book, "K_F!A1");
    // The parameters are a cycle and an error: neither is evaluated.
    cell->setParsedText("=ISBLANK(K_F!A1, 1/0)", true);
    EXPECT_NO_THROW(book->calculate());
    EXPECT_EQ(cell->displayText(), "mine 2");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(registry.find("ISBLANK")->tokenId, 2099);
    registry.registerFunction(*original);
    book->calculate();
    EXPECT_EQ(cell->displayText(), "#VALUE!");  // the built-in takes one parameter
}

TEST(FormulaFunctions, ArrayResultsAndParametersWithDimensions) {
    FunctionRegistry& registry = FunctionRegistry::instance();
    // SPLITTEST(text): one row per character; DIMTEST(range): "rows x columns" of its parameter.
    registry.registerFunction({"SPLITTEST", 3001, ResultKind::Array, {ParamKind::Value}, [](FunctionContext& c) {
                                   std::vector<Value> rows;
                                   const QString text = c.value(0).asText();
                                   for (QChar ch : text) rows.push_back(Value::text(ch));
                                   c.setArray(std::move(rows));
                               }});
    registry.registerFunction({"DIMTEST", 3002, ResultKind::Value, {ParamKind::Array}, [](FunctionContext& c) {
                                   const Value v = c.array(0);
                                   c.setValue(Value::text(QStringLiteral("%1x%2 %3")
                                                              .arg(c.rows(v))
                                                              .arg(c.columns(v))
                                                              .arg(c.workbook().localeId())));
                               }});
    runCases({
        {1033, "=ROWS(SPLITTEST(\"abc\"))", {}, "3"},
        {1033, "=ROWS(SPLITTEST(\"\"))", {}, "1"},  // no values: one empty row
        {1033, "=SPLITTEST(\"xyz\")", {}, "x"},
        {1033, "=INDEX(SPLITTEST(\"xyz\"),3)", {}, "z"},
        {1031, "=DIMTEST(K_I!B2:D5)", {}, "4x3 1031"},
        {1031, "=DIMTEST(1)", {}, "1x1 1031"},
    });
}

TEST(FormulaFunctions, RegistryReadsRunAlongsideRegistrations) {
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&wrong] {
            for (int i = 0; i < 200; ++i) {
                auto book = makeBook(1033);
                Cell* cell = cellAt(*book, "K_F!A1");
                cell->setParsedText("=SUM(1,2)&LEFT(\"ab\")", true);
                book->calculate();
                if (cell->displayText() != "3a") ++wrong;
            }
        });
    for (int i = 0; i < 200; ++i)
        FunctionRegistry::instance().registerFunction({"CONCURRENTTEST", 3003, ResultKind::Value, {}, [](FunctionContext&) {}});
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
