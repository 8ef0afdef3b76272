#include "FormulaFunctions.h"
#include "FormulaTestSupport.h"
#include "PrintQString.h"

#include <gtest/gtest.h>

using namespace formulatest;

namespace {

struct BuiltinCase {
    const char* formula;  // 1033 separators; K_I!B1:B4 hold 1, 2, "x", blank; K_I!C1:C3 hold a, b, c
    const char* expected;
};

const Inputs kData = {{"K_I!B1", "1"}, {"K_I!B2", "2"}, {"K_I!B3", "x"}, {"K_I!C1", "a"}, {"K_I!C2", "b"},
                      {"K_I!C3", "c"}, {"K_I!D1", "31.12.2024"}, {"K_I!E1", "=NA()"}};

void expectDisplays(int localeId, const Inputs& inputs, const std::vector<BuiltinCase>& cases) {
    for (const auto& c : cases) {
        auto book = makeBook(localeId);
        write(*book, inputs);
        Cell* cell = cellAt(*book, "K_F!A1");
        cell->setParsedText(QString::fromUtf8(c.formula), true);
        book->calculate();
        EXPECT_EQ(cell->displayText().toStdString(), c.expected) << c.formula;
    }
}

TEST(FormulaBuiltins, Table) {
    const std::vector<BuiltinCase> cases = {
        // logical
        {"=IF(1,\"y\",\"n\")", "y"}, {"=IF(0,\"y\")", "FALSE"}, {"=IF(\"x\",1,2)", "#VALUE!"},
        {"=AND(1,TRUE)", "TRUE"}, {"=AND(K_I!B1:B4)", "TRUE"}, {"=OR(0,FALSE)", "FALSE"}, {"=XOR(1,1,1)", "TRUE"},
        {"=NOT(0)", "TRUE"}, {"=TRUE()", "TRUE"}, {"=FALSE()", "FALSE"}, {"=AND()", "#VALUE!"},
        {"=IFERROR(K_I!E1,5)", "5"}, {"=IFERROR(2,5)", "2"},
        // information
        {"=ISNA(K_I!E1)", "TRUE"}, {"=ISERR(K_I!E1)", "FALSE"}, {"=ISERR(1/0)", "TRUE"},
        {"=ISBLANK(K_I!B4)", "TRUE"}, {"=ISBLANK(\"\")", "FALSE"}, {"=ISNUMBER(K_I!B1)", "TRUE"},
        {"=ISTEXT(K_I!B3)", "TRUE"}, {"=ISNONTEXT(K_I!B3)", "FALSE"}, {"=ISLOGICAL(TRUE)", "TRUE"},
        {"=ISEVEN(4)", "TRUE"}, {"=ISODD(4)", "FALSE"}, {"=ERROR.TYPE(1/0)", "2"}, {"=N(TRUE)", "1"},
        {"=T(1)", ""}, {"=NA()", "#N/A"},
        // text
        {"=CONCATENATE(\"a\",1,TRUE)", "a1TRUE"}, {"=LEN(\"abc\")", "3"}, {"=LEFT(\"abc\")", "a"},
        {"=RIGHT(\"abc\",2)", "bc"}, {"=MID(\"abcdef\",2,3)", "bcd"}, {"=MID(\"ab\",5,1)", ""},
        {"=UPPER(\"aB\")", "AB"}, {"=LOWER(\"aB\")", "ab"}, {"=PROPER(\"hello wORLD\")", "Hello World"},
        {"=TRIM(\"  a   b \")", "a b"}, {"=SUBSTITUTE(\"a-b-c\",\"-\",\"+\")", "a+b+c"},
        {"=SUBSTITUTE(\"a-b-c\",\"-\",\"+\",2)", "a-b+c"}, {"=REPLACE(\"abcdef\",2,3,\"X\")", "aXef"},
        {"=FIND(\"B\",\"abcB\")", "4"}, {"=SEARCH(\"B\",\"abcB\")", "2"}, {"=FIND(\"z\",\"abc\")", "#VALUE!"},
        {"=REPT(\"ab\",3)", "ababab"}, {"=EXACT(\"a\",\"A\")", "FALSE"}, {"=VALUE(\"12.5\")", "12.5"},
        {"=VALUE(\"x\")", "#VALUE!"}, {"=CHAR(65)", "A"}, {"=CODE(\"A\")", "65"}, {"=CLEAN(CHAR(7)&\"a\")", "a"},
        // math and aggregates
        {"=ABS(-2)", "2"}, {"=SIGN(-2)", "-1"}, {"=SQRT(16)", "4"}, {"=SQRT(-1)", "#NUM!"}, {"=POWER(2,10)", "1024"},
        {"=MOD(-3,2)", "1"}, {"=MOD(1,0)", "#DIV/0!"}, {"=INT(-1.5)", "-2"}, {"=TRUNC(-1.57,1)", "-1.5"},
        {"=ROUND(2.675,2)", "2.68"}, {"=ROUND(-2.5,0)", "-3"}, {"=ROUNDUP(1.21,1)", "1.3"},
        {"=ROUNDDOWN(1.29,1)", "1.2"}, {"=CEILING(2.1,0.5)", "2.5"}, {"=FLOOR(2.9,1)", "2"}, {"=EXP(0)", "1"},
        {"=LN(1)", "0"}, {"=LN(0)", "#NUM!"}, {"=LOG(8,2)", "3"}, {"=LOG10(1000)", "3"}, {"=ROUND(PI(),4)", "3.1416"},
        {"=SUM(K_I!B1:B4,10)", "13"}, {"=SUM(\"a\")", "#VALUE!"}, {"=SUM(K_I!B1:E1)", "#N/A"},
        {"=PRODUCT(K_I!B1:B4,3)", "6"}, {"=AVERAGE(K_I!B1:B4)", "1.5"}, {"=AVERAGE(K_I!C1:C3)", "#DIV/0!"},
        {"=MIN(K_I!B1:B4)", "1"}, {"=MAX(K_I!B1:B4,-1)", "2"}, {"=COUNT(K_I!B1:B4,\"3\")", "3"},
        {"=COUNTA(K_I!B1:B4)", "3"}, {"=COUNTBLANK(K_I!B1:B4)", "1"},
        // references and lookups
        {"=INDIRECT(\"K_I!C2\")", "b"}, {"=SUM(INDIRECT(\"K_I!B1:B2\"))", "3"}, {"=INDEX(K_I!C1:C3,2)", "b"},
        {"=INDEX(K_I!B1:C3,3,2)", "c"}, {"=INDEX(K_I!C1:C3,4)", "#REF!"}, {"=MATCH(\"B\",K_I!C1:C3,0)", "2"},
        {"=MATCH(\"z\",K_I!C1:C3,0)", "#N/A"}, {"=MATCH(1.5,K_I!B1:B2,1)", "1"},
        {"=VLOOKUP(2,K_I!B1:C3,2,FALSE)", "b"}, {"=VLOOKUP(9,K_I!B1:C3,2,FALSE)", "#N/A"},
        {"=VLOOKUP(1,K_I!B1:C3,3,FALSE)", "#REF!"}, {"=ROWS(K_I!B1:C3)", "3"}, {"=COLUMNS(K_I!B1:C3)", "2"},
        {"=ROW(K_I!C3)", "3"}, {"=COLUMN()", "1"}, {"=CHOOSE(2,\"a\",\"b\")", "b"},
        // date and time (1033 short date order is month/day/year)
        {"=DATE(2024,12,31)", "45657"}, {"=DATE(2024,13,1)", "45658"}, {"=TIME(12,0,0)", "0.5"},
        {"=YEAR(45657)", "2024"}, {"=MONTH(45657)", "12"}, {"=DAY(45657)", "31"}, {"=HOUR(0.75)", "18"},
        {"=MINUTE(0.5+1/1440)", "1"}, {"=SECOND(TIME(1,2,3))", "3"}, {"=WEEKDAY(45657)", "3"},
        {"=WEEKDAY(45657,2)", "2"}, {"=DATEVALUE(\"12/31/2024\")", "45657"}, {"=TODAY()<=NOW()", "TRUE"},
        {"=K_I!D1&\"\"", "31.12.2024"},  // not a date in 1033: stays a text
    };
    expectDisplays(1033, kData, cases);
}

TEST(FormulaBuiltins, GermanBookReadsGermanNumbersAndDates) {
    const std::vector<BuiltinCase> cases = {
        {"=DATEVALUE(\"31.12.2024\")", "45657"}, {"=K_I!D1+0", "45657"}, {"=VALUE(\"1,25\")*2", "2,5"},
        {"=ROUND(2,675;2)", "2,68"},
    };
    expectDisplays(1031, {{"K_I!D1", "31.12.2024"}}, cases);
}

TEST(FormulaBuiltins, RegistryKnowsAboutSeventyAndNotText) {
    const auto names = FunctionRegistry::instance().names();
    EXPECT_GE(names.size(), 70u);
    EXPECT_FALSE(FunctionRegistry::instance().find("TEXT"));
    const auto sum = FunctionRegistry::instance().find("SUM");
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->params, std::vector<ParamKind>{ParamKind::Unlimited});
}

}  // namespace
