#include "FormulaLocale.h"

#include "DateTimeUtils.h"
#include "FormatUtils.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <utility>

namespace kvp::formula {

namespace {

// The Windows locale ids the system's languages use.
const std::array<std::pair<int, const char*>, 40> kLocaleIds = {{
    {1025, "ar-SA"}, {1026, "bg-BG"}, {1027, "ca-ES"}, {1028, "zh-TW"}, {1029, "cs-CZ"}, {1030, "da-DK"},
    {1031, "de-DE"}, {1032, "el-GR"}, {1033, "en-US"}, {1035, "fi-FI"}, {1036, "fr-FR"}, {1037, "he-IL"},
    {1038, "hu-HU"}, {1040, "it-IT"}, {1041, "ja-JP"}, {1042, "ko-KR"}, {1043, "nl-NL"}, {1044, "nb-NO"},
    {1045, "pl-PL"}, {1046, "pt-BR"}, {1048, "ro-RO"}, {1049, "ru-RU"}, {1050, "hr-HR"}, {1051, "sk-SK"},
    {1053, "sv-SE"}, {1055, "tr-TR"}, {1058, "uk-UA"}, {1060, "sl-SI"}, {1061, "et-EE"}, {1062, "lv-LV"},
    {1063, "lt-LT"}, {2052, "zh-CN"}, {2055, "de-CH"}, {2057, "en-GB"}, {2070, "pt-PT"}, {3079, "de-AT"},
    {3081, "en-AU"}, {3082, "es-ES"}, {3084, "fr-CA"}, {4105, "en-CA"},
}};

int currencyFormatOf(const QLocale& locale, const QString& symbol) {
    const QString sample = locale.toCurrencyString(1.0, symbol, 0);
    const int at = sample.indexOf(symbol);
    const bool after = at > sample.indexOf(u'1');
    const bool spaced = sample.contains(u' ') || sample.contains(QChar(0xA0)) || sample.contains(QChar(0x202F));
    return (after ? 1 : 0) + (spaced ? 2 : 0);
}

}  // namespace

QString FormulaLocale::localeName(int localeId) {
    for (const auto& [id, name] : kLocaleIds)
        if (id == localeId) return QString::fromLatin1(name);
    return {};
}

FormulaLocale FormulaLocale::fromLocaleId(int localeId) {
    const QString name = localeName(localeId);
    const QLocale locale = name.isEmpty() ? QLocale() : QLocale(name);
    FormulaLocale result;
    result.localeId = localeId;
    result.format = FormatSettings::fromLocale(locale);
    if (result.format.ListSeparator == result.format.DecimalSeparator)
        result.format.ListSeparator = result.format.DecimalSeparator == u',' ? u';' : u',';
    result.currencyString = locale.currencySymbol();
    result.currencyFormat = currencyFormatOf(locale, result.currencyString);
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
