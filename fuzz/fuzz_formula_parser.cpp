// Formula texts of any shape: parsing either gives a formula or raises the parse exception;
// a formula that parses is rendered with other separators and calculated, where only the
// circular-reference exception may come back. The first byte picks the locale.
#include "Workbook.h"

#include <cstddef>
#include <cstdint>

using namespace kvp::formula;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Workbook book(data[0] % 2 ? 1031 : 1033);
    Sheet& formulas = book.addSheet(QStringLiteral("K_F"));
    Sheet& info = book.addSheet(QStringLiteral("K_I"));
    book.addSheet(QStringLiteral("K_C"));
    info.cell(0, 1)->setInteger(3);
    info.cell(1, 1)->setText(QStringLiteral("a"));
    info.cell(2, 1)->setNumber(2.5);
    info.cell(0, 0)->setParsedText(QStringLiteral("=NA()"), true);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    Cell* cell = formulas.cell(1, 0);
    try {
        cell->setParsedText(text, true);
        formulas.cell(0, 0)->setParsedText(text, true);  // a second copy, so it may read itself
    } catch (const ParseError&) {
        return 0;
    }
    (void)cell->formulaText(QChar(0x1D), QChar(0x1E));
    try {
        book.calculate();
    } catch (const CircularReferenceError&) {
        return 0;
    }
    (void)cell->displayText();
    (void)cell->errorCode();
    return 0;
}
