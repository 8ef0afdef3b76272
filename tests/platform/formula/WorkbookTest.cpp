#include "Workbook.h"
#include "PrintQString.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <limits>
#include <vector>

using namespace kvp::formula;

namespace {

struct ParseValueCase {
    int localeId;
    const char* text;
    Value::Kind kind;
    const char* display;
};

TEST(Workbook, ParseAsValueTable) {
    const std::vector<ParseValueCase> cases = {
        {1033, "1.5", Value::Kind::Number, "1.5"},
        {1031, "1,5", Value::Kind::Number, "1,5"},
        {1031, "1.5", Value::Kind::Text, "1.5"},
        {1033, "12/31/2024", Value::Kind::Number, "45657"},
        {1031, "31.12.2024", Value::Kind::Number, "45657"},
        {1033, "true", Value::Kind::Boolean, "TRUE"},
        {1033, "FALSE", Value::Kind::Boolean, "FALSE"},
        {1033, "#N/A", Value::Kind::Error, "#N/A"},
        {1033, "#div/0!", Value::Kind::Error, "#DIV/0!"},
        {1033, "hello", Value::Kind::Text, "hello"},
        {1033, "=1+1", Value::Kind::Text, "=1+1"},  // not as formula: a text
        {1033, "", Value::Kind::Empty, ""},
    };
    for (const auto& c : cases) {
        Workbook book(c.localeId);
        Cell* cell = book.addSheet("S").cell(0, 0);
        cell->setParsedText(QString::fromUtf8(c.text), false);
        EXPECT_EQ(cell->value().kind(), c.kind) << c.text;
        EXPECT_EQ(cell->displayText(), QString::fromUtf8(c.display)) << c.text;
        EXPECT_FALSE(cell->hasFormula());
    }
}

TEST(Workbook, TypedWritesAndReads) {
    Workbook book(1033);
    Sheet& sheet = book.addSheet("K_I");
    const int64_t bits = std::numeric_limits<int64_t>::min() | 5;  // bit 63 set
    sheet.cell(0, 0)->setInt64(bits);
    EXPECT_EQ(sheet.cell(0, 0)->variant().toLongLong(), bits);
    sheet.cell(0, 1)->setInt64(std::numeric_limits<int64_t>::max());
    sheet.cell(0, 1)->setNumberFormat("0");
    EXPECT_EQ(sheet.cell(0, 1)->displayText(), "9223372036854775807");
    sheet.cell(0, 2)->setVariant(QVariant::fromValue<qulonglong>(0x8000000000000001ULL));
    EXPECT_EQ(static_cast<uint64_t>(sheet.cell(0, 2)->variant().toLongLong()), 0x8000000000000001ULL);
    sheet.cell(1, 0)->setNumber(3);
    sheet.cell(1, 0)->setNumberFormat("0.000000000");
    EXPECT_EQ(sheet.cell(1, 0)->displayText(), "3.000000000");
    sheet.cell(1, 1)->setInteger(-7);
    EXPECT_EQ(sheet.cell(1, 1)->variant(), QVariant::fromValue<qlonglong>(-7));
    sheet.cell(1, 2)->setBoolean(true);
    EXPECT_EQ(sheet.cell(1, 2)->displayText(), "TRUE");
    sheet.cell(2, 0)->setError(ErrorCode::Num);
    EXPECT_EQ(sheet.cell(2, 0)->errorCode(), ErrorCode::Num);
    sheet.cell(2, 1)->setText("x");
    sheet.cell(2, 1)->clear();
    EXPECT_TRUE(sheet.cell(2, 1)->value().isEmpty());
    EXPECT_EQ(sheet.cell(-1, 0), nullptr);
    EXPECT_EQ(sheet.cell(0, kMaxColumns), nullptr);
}

TEST(Workbook, SheetsByNameAndColumnsWalkedLastToFirst) {
    Workbook book(1033);
    Sheet& f = book.addSheet("K_F");
    EXPECT_EQ(book.sheet("k_f"), &f);
    EXPECT_EQ(book.sheet("K_X"), nullptr);
    for (int row : {4, 0, 2}) f.cell(row, 3)->setNumber(row);
    std::vector<int> rows;
    for (Cell* c : f.columnCells(3)) rows.push_back(c->row());
    EXPECT_EQ(rows, (std::vector<int>{0, 2, 4}));
    f.clearColumn(3);
    for (Cell* c : f.columnCells(3)) EXPECT_TRUE(c->value().isEmpty());
    f.deleteCell(2, 3);
    EXPECT_EQ(f.findCell(2, 3), nullptr);
    f.clearColumn(99);  // no such column: nothing happens
    book.addDefinedName("N", "K_F!A1");
    book.clearDefinedNames();
    EXPECT_TRUE(book.definedNames().isEmpty());
}

TEST(Workbook, FormulasListedInWritingOrder) {
    Workbook book(1033);
    Sheet& s = book.addSheet("S");
    s.cell(0, 1)->setParsedText("=1", true);
    s.cell(0, 0)->setParsedText("=2", true);
    s.cell(0, 2)->setParsedText("=3", true);
    s.cell(0, 1)->setNumber(5);  // a value replaces the formula
    std::vector<QString> texts;
    for (Cell* c : book.formulaCells()) texts.push_back(c->formulaText());
    EXPECT_EQ(texts, (std::vector<QString>{"=2", "=3"}));
    s.deleteCell(0, 0);
    EXPECT_EQ(book.formulaCells().size(), 1u);
    s.cell(1, 1)->setParsedText("no formula", true);
    EXPECT_FALSE(s.cell(1, 1)->hasFormula());
}

struct LocaleCase {
    int localeId;
    QChar decimal, list;
};

TEST(FormulaLocale, SeparatorsByLocaleId) {
    for (const auto& c : std::vector<LocaleCase>{{1033, u'.', u','}, {1031, u',', u';'}, {1036, u',', u';'},
                                                 {2057, u'.', u','}}) {
        const FormulaLocale l = FormulaLocale::fromLocaleId(c.localeId);
        EXPECT_EQ(l.decimalSeparator(), c.decimal) << c.localeId;
        EXPECT_EQ(l.listSeparator(), c.list) << c.localeId;
        EXPECT_NE(l.decimalSeparator(), l.listSeparator());
    }
    const FormulaLocale german = FormulaLocale::fromLocaleId(1031);
    EXPECT_EQ(german.format.DateSeparator, u'.');
    EXPECT_EQ(german.currencyString, QStringLiteral("€"));
    EXPECT_EQ(german.currencyFormat, 3);
    EXPECT_EQ(FormulaLocale::fromLocaleId(1033).currencyFormat, 0);
    // An unknown id takes the thread's locale.
    const FormulaLocale thread = FormulaLocale::fromLocaleId(-1);
    EXPECT_EQ(thread.decimalSeparator(), QLocale().decimalPoint().at(0));
}

TEST(FormulaLocale, SeparatorsSetAndRestored) {
    Workbook book(1031);
    Cell* cell = book.addSheet("S").cell(0, 0);
    cell->setParsedText("=ROUND(1,5;0)", true);
    book.setDecimalSeparator(QChar(0x1D));
    book.setListSeparator(QChar(0x1E));
    EXPECT_EQ(cell->formulaText(), QStringLiteral("=ROUND(1\x1D" "5\x1E" "0)"));
    book.setDecimalSeparator(u',');
    book.setListSeparator(u';');
    EXPECT_EQ(cell->formulaText(), "=ROUND(1,5;0)");
}

}  // namespace
