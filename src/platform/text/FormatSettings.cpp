#include "FormatSettings.h"

#include <QLocale>

namespace kvp {
namespace {

QChar firstChar(const QString& text) {
    return text.isEmpty() ? QChar() : text.front();
}

// The character that separates the fields of a Qt date or time format, such as '.' in
// "dd.MM.yy": the first one outside quotes that is neither a letter, a blank nor an invisible
// direction mark.
QChar separatorOf(const QString& qtFormat, QChar fallback) {
    bool quoted = false;
    for (const QChar c : qtFormat) {
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && !c.isLetter() && !c.isSpace() && c.category() != QChar::Other_Format) {
            return c;
        }
    }
    return fallback;
}

QString quoteLiteral(const QString& text) {
    const QChar quote = text.contains(u'"') ? u'\'' : u'"';
    return quote + text + quote;
}

// One run of a Qt format letter, written in the system's notation; empty when the field has
// no counterpart (the time zone).
QString translateField(QChar letter, qsizetype count) {
    switch (letter.unicode()) {
    case 'd':
        return QString(qMin<qsizetype>(count, 4), u'd');
    case 'M':
        return QString(qMin<qsizetype>(count, 4), u'm');
    case 'y':
        return count >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
    case 'h':
    case 'H':
        return count == 1 ? QStringLiteral("h") : QStringLiteral("hh");
    case 'm':
        return count == 1 ? QStringLiteral("n") : QStringLiteral("nn");
    case 's':
        return count == 1 ? QStringLiteral("s") : QStringLiteral("ss");
    case 'z':
        return count == 1 ? QStringLiteral("z") : QStringLiteral("zzz");
    case 't':
        return {};
    default:
        return quoteLiteral(QString(count, letter));
    }
}

// Reads the quoted literal that starts at qt[i] (a single quote); "''" is a quote character.
QString readQtQuoted(const QString& qt, qsizetype& i) {
    QString literal;
    ++i;
    while (i < qt.size()) {
        if (qt[i] == u'\'') {
            if (i + 1 < qt.size() && qt[i + 1] == u'\'') {
                literal += u'\'';
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        literal += qt[i++];
    }
    return literal.isEmpty() && i >= 2 && qt[i - 2] == u'\'' ? QStringLiteral("'") : literal;
}

// Translates a Qt date/time format to the system's notation: separator becomes placeholder
// ('/' for dates, ':' for times), AP/ap become "ampm", other literal text is quoted.
QString translateQtFormat(const QString& qt, QChar separator, QChar placeholder) {
    QString result;
    qsizetype i = 0;
    while (i < qt.size()) {
        const QChar c = qt[i];
        if (c == u'\'') {
            result += quoteLiteral(readQtQuoted(qt, i));
        } else if (c == u'A' || c == u'a') {
            i += (i + 1 < qt.size() && (qt[i + 1] == u'P' || qt[i + 1] == u'p')) ? 2 : 1;
            result += QStringLiteral("ampm");
        } else if (c.isLetter()) {
            qsizetype count = 1;
            while (i + count < qt.size() && qt[i + count] == c) {
                ++count;
            }
            result += translateField(c, count);
            i += count;
        } else {
            if (c == separator) {
                result += placeholder;
            } else if (c == u'/' || c == u':' || c == u'"') {
                result += quoteLiteral(QString(c));
            } else {
                result += c;
            }
            ++i;
        }
    }
    // The time zone has no counterpart; drop what framed it.
    return result.replace(QStringLiteral("()"), QString()).trimmed();
}

// A currency sample reduced to its shape: the symbol as "$", the amount as "1", any kind of
// space as " ", any minus as "-", without direction marks.
QString currencyShape(const QString& sample, const QString& symbol) {
    QString shape = QString(sample).replace(symbol, QStringLiteral("$"));
    QString result;
    for (const QChar c : shape) {
        if (c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C)) continue;
        if (c.isSpace() || c == QChar(0x202F)) result += u' ';
        else if (c == QChar(0x2212)) result += u'-';
        else result += c;
    }
    return result;
}

uint8_t currencyFormatOf(const QLocale& locale, const QString& symbol) {
    static const char* const forms[] = {"$1", "1$", "$ 1", "1 $"};
    const QString shape = currencyShape(locale.toCurrencyString(1.0, symbol, 0), symbol);
    for (uint8_t i = 0; i < 4; ++i)
        if (shape == QLatin1String(forms[i])) return i;
    return 0;
}

uint8_t negativeCurrencyFormatOf(const QLocale& locale, const QString& symbol) {
    static const char* const forms[] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)", "-1$",  "1-$",   "1$-",
                                        "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    const QString shape = currencyShape(locale.toCurrencyString(-1.0, symbol, 0), symbol);
    for (uint8_t i = 0; i < 16; ++i)
        if (shape == QLatin1String(forms[i])) return i;
    return 1;
}

FormatSettings makeInvariant() {
    FormatSettings s;
    s.CurrencyString = QString(QChar(0x00A4));
    s.DecimalSeparator = u'.';
    s.ThousandSeparator = u',';
    s.DateSeparator = u'/';
    s.TimeSeparator = u':';
    s.ListSeparator = u',';
    s.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    s.LongDateFormat = QStringLiteral("dddd, dd mmmm yyyy");
    s.ShortTimeFormat = QStringLiteral("hh:nn");
    s.LongTimeFormat = QStringLiteral("hh:nn:ss");
    s.TimeAMString = QStringLiteral("AM");
    s.TimePMString = QStringLiteral("PM");
    s.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    s.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                        "July",    "August",   "September", "October", "November", "December"};
    s.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    s.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return s;
}

}  // namespace

const FormatSettings& FormatSettings::system() {
    static const FormatSettings settings = fromLocale(QLocale::system());
    return settings;
}

const FormatSettings& FormatSettings::invariant() {
    static const FormatSettings settings = makeInvariant();
    return settings;
}

FormatSettings FormatSettings::fromLocale(const QLocale& locale) {
    FormatSettings s;
    s.DecimalSeparator = firstChar(locale.decimalPoint());
    s.ThousandSeparator = firstChar(locale.groupSeparator());
    s.ListSeparator = s.DecimalSeparator == u',' ? u';' : u',';

    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    s.DateSeparator = separatorOf(shortDate, u'/');
    s.TimeSeparator = separatorOf(shortTime, u':');
    s.ShortDateFormat = translateQtFormat(shortDate, s.DateSeparator, u'/');
    s.LongDateFormat = translateQtFormat(locale.dateFormat(QLocale::LongFormat), s.DateSeparator, u'/');
    s.ShortTimeFormat = translateQtFormat(shortTime, s.TimeSeparator, u':');
    s.LongTimeFormat = translateQtFormat(locale.timeFormat(QLocale::LongFormat), s.TimeSeparator, u':');
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();

    for (int month = 1; month <= 12; ++month) {
        s.ShortMonthNames[month - 1] = locale.monthName(month, QLocale::ShortFormat);
        s.LongMonthNames[month - 1] = locale.monthName(month, QLocale::LongFormat);
    }
    for (int day = 0; day < 7; ++day) {
        const int qtDay = day == 0 ? 7 : day;  // Qt counts from Monday = 1
        s.ShortDayNames[day] = locale.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames[day] = locale.dayName(qtDay, QLocale::LongFormat);
    }
    s.CurrencyString = locale.currencySymbol();
    s.CurrencyFormat = currencyFormatOf(locale, s.CurrencyString);
    s.NegCurrFormat = negativeCurrencyFormatOf(locale, s.CurrencyString);
    s.CurrencyDecimals = 2;
    return s;
}

}  // namespace kvp
