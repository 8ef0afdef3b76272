#include "FormulaLocale.h"

#include "DateTimeUtils.h"
#include "FormatUtils.h"
#include "LocaleIds.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <utility>

namespace kvp::formula {

QString FormulaLocale::localeName(int localeId) { return localeNameOfId(localeId); }

FormulaLocale FormulaLocale::fromLocaleId(int localeId) {
    const QLocale locale = localeOfId(localeId);
    FormulaLocale result;
    result.localeId = localeId;
    result.format = FormatSettings::fromLocale(locale);
    if (result.format.ListSeparator == result.format.DecimalSeparator)
        result.format.ListSeparator = result.format.DecimalSeparator == u',' ? u';' : u',';
    result.currencyString = result.format.CurrencyString;
    result.currencyFormat = result.format.CurrencyFormat;
    return result;
}

QString FormulaLocale::numberText(double value) const { return FloatToStr(value, format); }

std::optional<double> FormulaLocale::readNumber(const QString& text) const {
    double value = 0;
    if (TryStrToFloat(text, value, format)) return value;
    return std::nullopt;
}

std::optional<double> FormulaLocale::readDate(const QString& text) const {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,4})([./-])(\d{1,2})\2(\d{1,4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    if (m.captured(2) != QString(format.DateSeparator) && m.captured(2) != QStringLiteral("/")) return std::nullopt;
    // The order of day, month and year follows the short date format.
    const QString order = format.ShortDateFormat.toLower();
    const int d = order.indexOf(u'd'), mo = order.indexOf(u'm'), y = order.indexOf(u'y');
    if (d < 0 || mo < 0 || y < 0) return std::nullopt;
    std::array<std::pair<int, int>, 3> positions = {{{d, 0}, {mo, 1}, {y, 2}}};
    std::sort(positions.begin(), positions.end());
    std::array<int, 3> parts{};  // day, month, year
    const std::array<int, 3> fields = {m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt()};
    for (int i = 0; i < 3; ++i) parts[positions[i].second] = fields[i];
    if (parts[2] < 100) parts[2] += parts[2] < 50 ? 2000 : 1900;
    TDateTime date = 0;
    if (!TryEncodeDate(parts[2], parts[1], parts[0], date)) return std::nullopt;
    if (!m.captured(5).isEmpty()) {
        TDateTime time = 0;
        if (!TryEncodeTime(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt(), 0, time))
            return std::nullopt;
        date += time;
    }
    return date;
}

}  // namespace kvp::formula
