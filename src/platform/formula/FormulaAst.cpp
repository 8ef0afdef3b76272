#include "FormulaAst.h"

#include <cctype>

namespace kvp::formula {

QString columnName(int column) {
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26) name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString cellName(int row, int column) { return columnName(column) + QString::number(row + 1); }

bool readCellAddress(QStringView text, CellAddress& address, int position) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    CellAddress a;
    if (i < n && text[i] == u'$') { a.absoluteColumn = true; ++i; }
    const qsizetype lettersStart = i;
    while (i < n && text[i].toLatin1() != 0 && std::isalpha(static_cast<unsigned char>(text[i].toLatin1()))) ++i;
    const qsizetype letters = i - lettersStart;
    if (letters == 0) return false;
    if (i < n && text[i] == u'$') { a.absoluteRow = true; ++i; }
    const qsizetype digitsStart = i;
    while (i < n && text[i].isDigit() && text[i].toLatin1() != 0) ++i;
    if (i != n || i == digitsStart) return false;
    bool tooLarge = letters > 3 || i - digitsStart > 7;
    if (!tooLarge) {
        int column = 0;
        for (qsizetype k = lettersStart; k < lettersStart + letters; ++k)
            column = column * 26 + (text[k].toUpper().toLatin1() - 'A' + 1);
        const int row = text.mid(digitsStart).toInt();
        tooLarge = column > kMaxColumns || row > kMaxRows || row < 1;
        a.column = column - 1;
        a.row = row - 1;
    }
    if (tooLarge) throw ParseError(QStringLiteral("Reference beyond the sheet"), position);
    address = a;
    return true;
}

}  // namespace kvp::formula
