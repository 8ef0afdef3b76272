#include "FormulaParser.h"
#include "FormulaRenderer.h"
#include "Workbook.h"
#include "PrintQString.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kvp::formula;

namespace {

// The caption formula of two parts, written with the list separator S.
QString captionFormula(QChar s) {
    return QStringLiteral("= IF(ISBLANK(K_I!A1)%1\"\"%1K_I!A1)  & \" \" &  IF(ISBLANK(K_I!B1)%1\"\"%1K_I!C1) ").arg(s);
}

TEST(FormulaRenderer, CaptionFormulaKeepsAllButSeparators) {
    for (int localeId : {1033, 1031}) {
        Workbook book(localeId);
        book.addSheet("K_F");
        book.addSheet("K_I");
        const QChar list = book.locale().listSeparator();
        Cell* cell = book.sheet("K_F")->cell(0, 0);
        cell->setParsedText(captionFormula(list), true);
        EXPECT_EQ(cell->formula()->verdict, ErrorCode::None);
        EXPECT_EQ(cell->formulaText(), captionFormula(list)) << localeId;
        EXPECT_EQ(cell->formulaText(QChar(0x1D), QChar(0x1E)), captionFormula(QChar(0x1E))) << localeId;
    }
}

struct RenderCase {
    const char* text;  // written with "." and ","
    const char* native;
};

TEST(FormulaRenderer, NumbersAndArgumentsTakeTheGivenSeparators) {
    const std::vector<RenderCase> cases = {
        {"=1.5+SUM(2.25,3)", "=1\x1D" "5+SUM(2\x1D" "25\x1E" "3)"},
        {"=\"a,b.c\"&TEXT(1,\"0.0\")", "=\"a,b.c\"&TEXT(1\x1E\"0.0\")"},
        {"=  $A$1 + k_i!b2:B3*1E+3", "=  $A$1 + k_i!b2:B3*1E+3"},
        {"=IF(,,)", "=IF(\x1E\x1E)"},
    };
    for (const auto& c : cases) {
        const ParsedFormula f = parseFormula(QString::fromUtf8(c.text), u'.', u',');
        EXPECT_EQ(renderFormula(f, QChar(0x1D), QChar(0x1E)), QString::fromUtf8(c.native)) << c.text;
        EXPECT_EQ(renderFormula(f, u'.', u','), QString::fromUtf8(c.text));
    }
}

struct BadCase {
    QString text;
    const char* why;
};

TEST(FormulaParser, BadInputRaisesTheParseException) {
    const std::vector<BadCase> cases = {
        {"=(1+2", "unbalanced"},
        {"=1+2)", "unbalanced"},
        {"=SUM(1,2", "unclosed call"},
        {"=[5]+1", "leftover IR token"},
        {"={CHC4:17}", "leftover choice token"},
        {"=\"abc", "unterminated text"},
        {"=1+", "missing operand"},
        {"=1 2", "blank is no operator"},
        {"=A1048577", "row beyond the sheet"},
        {"=XFE1", "column beyond the sheet"},
        {"=ABCDEFGH123456789", "oversized reference"},
        {"=K_I!", "sheet without cell"},
        {"=A1:", "range without end"},
        {"=S1!A1:S2!B2", "range over two sheets"},
        {"=#FOO!", "unknown error literal"},
        {"1+1", "no equals sign"},
        {"=", "nothing"},
        {QString(10000, u'(') + "1" + QString(10000, u')'), "10000 parentheses"},
        {"=" + QString(10000, u'-') + "1", "10000 signs"},
        {"=1" + QString("+1").repeated(5000), "5000 operators"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(parseFormula(c.text.startsWith(u'(') ? "=" + c.text : c.text, u'.', u','), ParseError) << c.why;
    }
    try {
        parseFormula("=1+(2*", u'.', u',');
        FAIL();
    } catch (const ParseError& e) {
        EXPECT_EQ(e.position(), 6);
    }
}

TEST(FormulaParser, FailedParseLeavesTheCellUnchanged) {
    Workbook book(1033);
    Cell* cell = book.addSheet("S").cell(0, 0);
    cell->setParsedText("=1+1", true);
    EXPECT_THROW(cell->setParsedText("=1+(", true), ParseError);
    EXPECT_EQ(cell->formulaText(), "=1+1");
}

struct VerdictCase {
    const char* text;
    ErrorCode verdict;
};

TEST(FormulaParser, VerdictBeforeCalculation) {
    Workbook book(1033);
    book.addSheet("K_I");
    Sheet& s = book.addSheet("S");
    const std::vector<VerdictCase> cases = {
        {"=FOO(1)", ErrorCode::Name},  {"=unknownname+1", ErrorCode::Name}, {"=K_X!A1", ErrorCode::Ref},
        {"=k_i!a1", ErrorCode::None},  {"=1/0", ErrorCode::None},           {"=sum(1;2)", ErrorCode::None},
        {"=LOG10(100)", ErrorCode::None}, {"=XFD1+AAA7", ErrorCode::None},
    };
    for (const auto& c : cases) {
        Cell* cell = s.cell(0, 0);
        if (QByteArray(c.text).contains(';')) {
            EXPECT_THROW(cell->setParsedText(c.text, true), ParseError);
            continue;
        }
        cell->setParsedText(c.text, true);
        EXPECT_EQ(cell->errorCode(), c.verdict) << c.text;
    }
}

}  // namespace
