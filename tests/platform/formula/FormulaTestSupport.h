#pragma once
// A generated-value style workbook (sheets K_F, K_I, K_C) and cells by name, for the formula tests.
#include "Workbook.h"

#include <memory>
#include <utility>
#include <vector>

namespace formulatest {

using namespace kvp::formula;

inline std::unique_ptr<Workbook> makeBook(int localeId) {
    auto book = std::make_unique<Workbook>(localeId);
    for (const char* name : {"K_F", "K_I", "K_C"}) book->addSheet(QString::fromLatin1(name));
    return book;
}

// "K_I!B2" -> that cell, created when missing.
inline Cell* cellAt(Workbook& book, const QString& name) {
    const QStringList parts = name.split(u'!');
    CellAddress a;
    readCellAddress(parts.at(1), a, 0);
    return book.sheet(parts.at(0))->cell(a.row, a.column);
}

// Cell name and text written as the user types it (a leading "=" makes a formula).
using Inputs = std::vector<std::pair<const char*, const char*>>;

inline void write(Workbook& book, const Inputs& inputs) {
    for (const auto& [name, text] : inputs) cellAt(book, QString::fromLatin1(name))->setParsedText(QString::fromUtf8(text), true);
}

}  // namespace formulatest
