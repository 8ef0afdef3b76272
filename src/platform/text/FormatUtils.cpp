#include "FormatUtils.h"

#include "Exception.h"

#include <QStringView>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace kvp {
namespace {

// ---------------------------------------------------------------------------------------------
// Date-time formatting

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// For text[pos - 1] an opening quote: the literal text up to the matching quote (or the end),
// with `pos` moved past the closing quote.
QStringView takeQuoted(const QString& text, qsizetype& pos) {
    const QChar quote = text[pos - 1];
    const qsizetype end = text.indexOf(quote, pos);
    const qsizetype stop = end < 0 ? text.size() : end;
    const QStringView literal = QStringView(text).mid(pos, stop - pos);
    pos = end < 0 ? text.size() : end + 1;
    return literal;
}

bool startsWithNoCase(const QString& text, qsizetype pos, QStringView prefix) {
    return QStringView(text).mid(pos).startsWith(prefix, Qt::CaseInsensitive);
}

QString zeroPadded(int64_t number, qsizetype digits) {
    return QString::number(number).rightJustified(digits, u'0');
}

class DateTimeWriter {
public:
    DateTimeWriter(TDateTime value, const FormatSettings& settings)
        : settings_(settings), parts_(DecodeDateTime(value)), dayOfWeek_(DayOfWeek(value)) {}

    QString write(const QString& format) {
        appendFormat(format.isEmpty() ? QStringLiteral("C") : format);
        return out_;
    }

private:
    // Nested formats (c, ddddd, t) may themselves name nested formats; two levels are enough
    // and stop a format that names itself.
    static constexpr int kMaxNesting = 2;

    const FormatSettings& settings_;
    const DateTimeParts parts_;
    const int dayOfWeek_;
    QString out_;
    int nesting_ = 0;
    bool use12HourClock_ = false;

    void appendFormat(const QString& format) {
        if (format.isEmpty() || nesting_ >= kMaxNesting) {
            return;
        }
        ++nesting_;
        const bool outer12HourClock = use12HourClock_;
        use12HourClock_ = false;
        QChar lastToken;
        qsizetype pos = 0;
        while (pos < format.size()) {
            const QChar starter = format[pos++];
            QChar token = starter.toUpper();
            if (isAsciiLetter(starter)) {
                if (token == u'M' && lastToken == u'H') {
                    token = u'N';
                }
                lastToken = token;
            }
            appendToken(format, pos, starter, token);
        }
        use12HourClock_ = outer12HourClock;
        --nesting_;
    }

    // Length of the run of `starter` that began just before `pos`; moves `pos` past it.
    static qsizetype takeRun(const QString& format, qsizetype& pos, QChar starter) {
        qsizetype count = 1;
        while (pos < format.size() && format[pos] == starter) {
            ++pos;
            ++count;
        }
        return count;
    }

    void appendToken(const QString& format, qsizetype& pos, QChar starter, QChar token) {
        switch (token.unicode()) {
        case 'Y': appendYear(takeRun(format, pos, starter)); break;
        case 'M': appendMonth(takeRun(format, pos, starter)); break;
        case 'D': appendDay(takeRun(format, pos, starter)); break;
        case 'H': appendHour(format, pos, takeRun(format, pos, starter)); break;
        case 'N': out_ += zeroPadded(parts_.minute, qMin<qsizetype>(takeRun(format, pos, starter), 2)); break;
        case 'S': out_ += zeroPadded(parts_.second, qMin<qsizetype>(takeRun(format, pos, starter), 2)); break;
        case 'Z': out_ += zeroPadded(parts_.millisecond, qMin<qsizetype>(takeRun(format, pos, starter), 3)); break;
        case 'T':
            appendFormat(takeRun(format, pos, starter) == 1 ? settings_.ShortTimeFormat
                                                            : settings_.LongTimeFormat);
            break;
        case 'C': appendDateAndTime(format, pos, starter); break;
        case 'A': appendAmPm(format, pos, starter); break;
        case '/': appendSeparator(settings_.DateSeparator); break;
        case ':': appendSeparator(settings_.TimeSeparator); break;
        case '\'':
        case '"': out_ += takeQuoted(format, pos); break;
        default: out_ += starter; break;
        }
    }

    void appendYear(qsizetype count) {
        out_ += count <= 2 ? zeroPadded(parts_.year % 100, 2) : zeroPadded(parts_.year, 4);
    }

    void appendMonth(qsizetype count) {
        if (count <= 2) {
            out_ += zeroPadded(parts_.month, count);
        } else {
            const auto& names = count == 3 ? settings_.ShortMonthNames : settings_.LongMonthNames;
            out_ += names[static_cast<size_t>(parts_.month - 1)];
        }
    }

    void appendDay(qsizetype count) {
        const auto weekday = static_cast<size_t>(dayOfWeek_ - 1);
        switch (count) {
        case 1:
        case 2: out_ += zeroPadded(parts_.day, count); break;
        case 3: out_ += settings_.ShortDayNames[weekday]; break;
        case 4: out_ += settings_.LongDayNames[weekday]; break;
        case 5: appendFormat(settings_.ShortDateFormat); break;
        default: appendFormat(settings_.LongDateFormat); break;
        }
    }

    // An hour field uses the 12-hour clock when an am/pm marker follows it before the next
    // hour field.
    void appendHour(const QString& format, qsizetype pos, qsizetype count) {
        bool quoted = false;
        for (; pos < format.size(); ++pos) {
            const QChar c = format[pos];
            if ((c == u'a' || c == u'A') && !quoted) {
                if (startsWithNoCase(format, pos, u"am/pm") || startsWithNoCase(format, pos, u"a/p") ||
                    startsWithNoCase(format, pos, u"ampm")) {
                    use12HourClock_ = true;
                }
                break;
            }
            if (c == u'h' || c == u'H') {
                break;
            }
            if (c == u'\'' || c == u'"') {
                quoted = !quoted;
            }
        }
        int hour = parts_.hour;
        if (use12HourClock_) {
            hour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
        }
        out_ += zeroPadded(hour, qMin<qsizetype>(count, 2));
    }

    void appendDateAndTime(const QString& format, qsizetype& pos, QChar starter) {
        takeRun(format, pos, starter);
        appendFormat(settings_.ShortDateFormat);
        if (parts_.hour != 0 || parts_.minute != 0 || parts_.second != 0 || parts_.millisecond != 0) {
            out_ += u' ';
            appendFormat(settings_.LongTimeFormat);
        }
    }

    // `pos` is just after the 'a' that starts the marker.
    void appendAmPm(const QString& format, qsizetype& pos, QChar starter) {
        const qsizetype start = pos - 1;
        const bool pm = parts_.hour >= 12;
        if (startsWithNoCase(format, start, u"am/pm")) {
            out_ += format.mid(pm ? start + 3 : start, 2);
            pos = start + 5;
            use12HourClock_ = true;
        } else if (startsWithNoCase(format, start, u"a/p")) {
            out_ += format.mid(pm ? start + 2 : start, 1);
            pos = start + 3;
            use12HourClock_ = true;
        } else if (startsWithNoCase(format, start, u"ampm")) {
            out_ += pm ? settings_.TimePMString : settings_.TimeAMString;
            pos = start + 4;
            use12HourClock_ = true;
        } else if (startsWithNoCase(format, start, u"aaaa")) {
            out_ += settings_.LongDayNames[static_cast<size_t>(dayOfWeek_ - 1)];
            pos = start + 4;
        } else if (startsWithNoCase(format, start, u"aaa")) {
            out_ += settings_.ShortDayNames[static_cast<size_t>(dayOfWeek_ - 1)];
            pos = start + 3;
        } else {
            out_ += starter;
        }
    }

    void appendSeparator(QChar separator) {
        if (!separator.isNull()) {
            out_ += separator;
        }
    }

};

// ---------------------------------------------------------------------------------------------
// Decimal digits of a double

// value = (negative ? -1 : 1) * 0.d1d2d3... * 10^exponent; no digits means zero.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
    bool negative = false;

    bool isZero() const { return digits.empty(); }
};

void stripTrailingZeros(DecimalDigits& d) {
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    if (d.digits.empty()) {
        d.exponent = 0;
    }
}

// The value's digits rounded to `precision` significant digits. The value must be finite.
DecimalDigits toDecimal(double value, int precision) {
    DecimalDigits d;
    d.negative = std::signbit(value);
    if (value == 0.0) {
        return d;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, std::fabs(value));
    const char* p = buffer;
    for (; *p != 'e' && *p != '\0'; ++p) {
        if (*p >= '0' && *p <= '9') {
            d.digits += *p;
        }
    }
    d.exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    stripTrailingZeros(d);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void roundToDigits(DecimalDigits& d, int keep) {
    if (keep < 0 || d.isZero()) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const auto kept = static_cast<size_t>(keep);
    if (kept >= d.digits.size()) {
        return;
    }
    const bool roundUp = d.digits[kept] >= '5';
    d.digits.resize(kept);
    if (roundUp) {
        while (!d.digits.empty() && d.digits.back() == '9') {
            d.digits.pop_back();
        }
        if (d.digits.empty()) {
            d.digits.push_back('1');
            d.exponent += 1;
        } else {
            ++d.digits.back();
        }
    }
    stripTrailingZeros(d);
}

void roundToDecimals(DecimalDigits& d, int decimals) {
    roundToDigits(d, d.exponent + decimals);
}

// The integer part's digits ("" for zero) and the fraction's digits.
QString integerDigits(const DecimalDigits& d) {
    if (d.exponent <= 0) {
        return {};
    }
    QString text = QString::fromLatin1(d.digits.data(), static_cast<qsizetype>(qMin<size_t>(d.digits.size(), static_cast<size_t>(d.exponent))));
    return text.leftJustified(d.exponent, u'0');
}

QString fractionDigits(const DecimalDigits& d) {
    if (d.exponent >= static_cast<int>(d.digits.size())) {
        return {};
    }
    const QString digits = QString::fromLatin1(d.digits.data(), static_cast<qsizetype>(d.digits.size()));
    return d.exponent >= 0 ? digits.mid(d.exponent) : QString(-d.exponent, u'0') + digits;
}

QString nonFiniteText(double value) {
    if (std::isnan(value)) {
        return QStringLiteral("NAN");
    }
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// ---------------------------------------------------------------------------------------------
// Number pictures

// Up to three sections separated by ';' outside quotes.
std::vector<QString> splitSections(const QString& format) {
    std::vector<QString> sections(1);
    QChar quote;
    for (const QChar c : format) {
        if (quote.isNull() && c == u';' && sections.size() < 3) {
            sections.emplace_back();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = quote.isNull() ? c : (quote == c ? QChar() : quote);
        }
        sections.back() += c;
    }
    return sections;
}

struct SectionLayout {
    int integerPlaceholders = 0;
    int firstIntegerZero = -1;  // index among the integer placeholders
    int fractionPlaceholders = 0;
    int lastFractionZero = -1;  // index among the fraction placeholders
    bool thousands = false;
    bool scientific = false;

    int forcedIntegerDigits() const {
        return firstIntegerZero < 0 ? 0 : integerPlaceholders - firstIntegerZero;
    }
    int forcedFractionDigits() const { return lastFractionZero + 1; }
};

bool isExponentAt(const QString& section, qsizetype pos) {
    return (section[pos] == u'E' || section[pos] == u'e') && pos + 1 < section.size() &&
           (section[pos + 1] == u'+' || section[pos + 1] == u'-');
}

SectionLayout scanSection(const QString& section) {
    SectionLayout layout;
    bool afterPoint = false;
    qsizetype pos = 0;
    while (pos < section.size()) {
        const QChar c = section[pos];
        if (c == u'\'' || c == u'"') {
            ++pos;
            takeQuoted(section, pos);
            continue;
        }
        if (isExponentAt(section, pos)) {
            layout.scientific = true;
            break;
        }
        if (c == u'0' || c == u'#') {
            if (afterPoint) {
                layout.lastFractionZero = c == u'0' ? layout.fractionPlaceholders : layout.lastFractionZero;
                ++layout.fractionPlaceholders;
            } else {
                if (c == u'0' && layout.firstIntegerZero < 0) {
                    layout.firstIntegerZero = layout.integerPlaceholders;
                }
                ++layout.integerPlaceholders;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            layout.thousands = true;
        }
        ++pos;
    }
    return layout;
}

// Writes one section with the already rounded digits.
class NumberWriter {
public:
    NumberWriter(const QString& section, const SectionLayout& layout, const FormatSettings& settings)
        : section_(section), layout_(layout), settings_(settings) {}

    QString write(const DecimalDigits& d, bool minus) {
        prepareDigits(d);
        if (minus) {
            out_ += u'-';
        }
        qsizetype pos = 0;
        while (pos < section_.size()) {
            pos = writeAt(pos);
        }
        return out_;
    }

private:
    const QString& section_;
    const SectionLayout& layout_;
    const FormatSettings& settings_;
    QString integer_;
    QString fraction_;
    int exponent_ = 0;
    int integerSlot_ = 0;
    int fractionSlot_ = 0;
    bool afterPoint_ = false;
    QString out_;

    void prepareDigits(const DecimalDigits& d) {
        DecimalDigits shifted = d;
        if (layout_.scientific) {
            exponent_ = d.isZero() ? 0 : d.exponent - layout_.integerPlaceholders;
            shifted.exponent = d.isZero() ? 0 : layout_.integerPlaceholders;
        }
        integer_ = integerDigits(shifted).rightJustified(layout_.forcedIntegerDigits(), u'0');
        fraction_ = fractionDigits(shifted).leftJustified(layout_.forcedFractionDigits(), u'0');
    }

    // Integer digits before the placeholders start, all go to the first one.
    qsizetype surplus() const { return integer_.size() - layout_.integerPlaceholders; }

    void writeIntegerDigit(qsizetype index) {
        out_ += integer_[index];
        const qsizetype remaining = integer_.size() - 1 - index;
        if (layout_.thousands && remaining > 0 && remaining % 3 == 0 &&
            !settings_.ThousandSeparator.isNull()) {
            out_ += settings_.ThousandSeparator;
        }
    }

    void writeIntegerSlot() {
        const qsizetype last = integerSlot_ + surplus();
        const qsizetype first = integerSlot_ == 0 ? 0 : last;
        for (qsizetype i = qMax<qsizetype>(first, 0); i <= last; ++i) {
            writeIntegerDigit(i);
        }
        ++integerSlot_;
    }

    void writeDecimalPoint() {
        if (layout_.integerPlaceholders == 0) {
            for (qsizetype i = 0; i < integer_.size(); ++i) {
                writeIntegerDigit(i);
            }
        }
        afterPoint_ = true;
        if (!fraction_.isEmpty()) {
            out_ += settings_.DecimalSeparator;
        }
    }

    qsizetype writeExponent(qsizetype pos) {
        out_ += section_[pos];
        const bool alwaysSign = section_[pos + 1] == u'+';
        pos += 2;
        int zeros = 0;
        while (pos < section_.size() && section_[pos] == u'0') {
            ++zeros;
            ++pos;
        }
        if (exponent_ < 0) {
            out_ += u'-';
        } else if (alwaysSign) {
            out_ += u'+';
        }
        out_ += QString::number(std::abs(exponent_)).rightJustified(qMin(zeros, 4), u'0');
        return pos;
    }

    qsizetype writeAt(qsizetype pos) {
        const QChar c = section_[pos];
        if (c == u'\'' || c == u'"') {
            ++pos;
            out_ += takeQuoted(section_, pos);
            return pos;
        }
        if (layout_.scientific && isExponentAt(section_, pos)) {
            return writeExponent(pos);
        }
        if (c == u'0' || c == u'#') {
            if (!afterPoint_) {
                writeIntegerSlot();
            } else if (fractionSlot_ < fraction_.size()) {
                out_ += fraction_[fractionSlot_++];
            }
        } else if (c == u'.') {
            if (!afterPoint_) {
                writeDecimalPoint();
            }
        } else if (c != u',') {
            out_ += c;
        }
        return pos + 1;
    }
};

const QString& pickSection(const std::vector<QString>& sections, size_t index) {
    return index < sections.size() && !sections[index].isEmpty() ? sections[index] : sections[0];
}

void roundForLayout(DecimalDigits& d, const SectionLayout& layout) {
    if (layout.scientific) {
        roundToDigits(d, qMax(layout.integerPlaceholders + layout.fractionPlaceholders, 1));
    } else {
        roundToDecimals(d, layout.fractionPlaceholders);
    }
}

// Significant digits the general format and the number pictures work with.
constexpr int kGeneralPrecision = 15;
// Integer parts longer than this are written in general format instead of a picture.
constexpr int kMaxPictureIntegerDigits = 18;

// ---------------------------------------------------------------------------------------------
// Integer texts

QStringView trimBlanks(QStringView text) {
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!text.isEmpty() && isBlank(text.front())) {
        text = text.mid(1);
    }
    while (!text.isEmpty() && isBlank(text.back())) {
        text.chop(1);
    }
    return text;
}

int hexDigitValue(QChar c) {
    if (c >= u'0' && c <= u'9') {
        return c.unicode() - '0';
    }
    if (c >= u'a' && c <= u'f') {
        return c.unicode() - 'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c.unicode() - 'A' + 10;
    }
    return -1;
}

template <typename U>
bool parseHex(QStringView digits, U& magnitude) {
    constexpr int kBits = std::numeric_limits<U>::digits;
    magnitude = 0;
    for (const QChar c : digits) {
        const int value = hexDigitValue(c);
        if (value < 0 || (magnitude >> (kBits - 4)) != 0) {
            return false;
        }
        magnitude = static_cast<U>((magnitude << 4) | static_cast<U>(value));
    }
    return true;
}

template <typename U>
bool parseDecimal(QStringView digits, U limit, U& magnitude) {
    magnitude = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') {
            return false;
        }
        const auto value = static_cast<U>(c.unicode() - '0');
        if (magnitude > (limit - value) / 10) {
            return false;
        }
        magnitude = static_cast<U>(magnitude * 10 + value);
    }
    return true;
}

template <typename T>
bool parseInteger(QStringView text, T& result) {
    using U = std::make_unsigned_t<T>;
    text = trimBlanks(text);
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+')) {
        text = text.mid(1);
    }
    bool hex = false;
    if (text.startsWith(u'$')) {
        hex = true;
        text = text.mid(1);
    } else if (text.startsWith(u"0x") || text.startsWith(u"0X")) {
        hex = true;
        text = text.mid(2);
    }
    if (text.isEmpty()) {
        return false;
    }
    U magnitude = 0;
    const U limit = static_cast<U>(std::numeric_limits<T>::max()) + (negative ? 1U : 0U);
    if (!(hex ? parseHex(text, magnitude) : parseDecimal(text, limit, magnitude))) {
        return false;
    }
    // Two's complement wrap-around is what hexadecimal texts mean; conversions are modular.
    result = static_cast<T>(negative ? static_cast<U>(U(0) - magnitude) : magnitude);
    return true;
}

[[noreturn]] void throwInvalidInteger(const QString& text) {
    throw FormatError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

template <typename U>
QString hexText(U value, int digits) {
    return QString::number(value, 16).toUpper().rightJustified(qBound(0, digits, 1024), u'0');
}

}  // namespace

QString FormatDateTime(const QString& format, TDateTime value, const FormatSettings& settings) {
    return DateTimeWriter(value, settings).write(format);
}

QString FormatFloat(const QString& format, double value, const FormatSettings& settings) {
    if (!std::isfinite(value)) {
        return nonFiniteText(value);
    }
    if (format.isEmpty()) {
        return FloatToStr(value, settings);
    }
    const std::vector<QString> sections = splitSections(format);
    DecimalDigits digits = toDecimal(value, kGeneralPrecision);
    size_t index = digits.isZero() ? 2 : (digits.negative ? 1 : 0);
    const QString* section = &pickSection(sections, index);
    SectionLayout layout = scanSection(*section);
    if (!layout.scientific && digits.exponent > kMaxPictureIntegerDigits) {
        return FloatToStr(value, settings);
    }
    roundForLayout(digits, layout);
    if (digits.isZero() && index != 2) {
        index = 2;
        section = &pickSection(sections, index);
        layout = scanSection(*section);
    }
    // Only the positive section needs a sign written for it; a negative section has its own.
    const bool minus = digits.negative && !digits.isZero() && section == &sections[0];
    return NumberWriter(*section, layout, settings).write(digits, minus);
}

QString FloatToStr(double value, const FormatSettings& settings) {
    if (!std::isfinite(value)) {
        return nonFiniteText(value);
    }
    const DecimalDigits d = toDecimal(value, kGeneralPrecision);
    if (d.isZero()) {
        return QStringLiteral("0");
    }
    QString out = d.negative ? QStringLiteral("-") : QString();
    const QString digits = QString::fromLatin1(d.digits.data(), static_cast<qsizetype>(d.digits.size()));
    if (d.exponent > kGeneralPrecision || d.exponent < -3) {
        out += digits.front();
        if (digits.size() > 1) {
            out += settings.DecimalSeparator + digits.mid(1);
        }
        return out + u'E' + QString::number(d.exponent - 1);
    }
    const QString integer = integerDigits(d);
    const QString fraction = fractionDigits(d);
    out += integer.isEmpty() ? QStringLiteral("0") : integer;
    if (!fraction.isEmpty()) {
        out += settings.DecimalSeparator + fraction;
    }
    return out;
}

QString FloatToStrInvariant(double value) {
    return FloatToStr(value, FormatSettings::invariant());
}

QString FloatToSqlText(double value) {
    if (!std::isfinite(value)) {
        throw FormatError(QStringLiteral("'%1' cannot be written as an SQL number").arg(nonFiniteText(value)));
    }
    if (value == 0.0) {
        return QStringLiteral("0");
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    return text.replace(u'e', u'E');
}

bool TryStrToFloat(const QString& text, double& value, const FormatSettings& settings) {
    const QStringView trimmed = trimBlanks(text);
    std::string ascii;
    bool digitSeen = false;
    bool pointSeen = false;
    bool exponentSeen = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        const bool signAllowed = i == 0 || (exponentSeen && (trimmed[i - 1] == u'e' || trimmed[i - 1] == u'E'));
        if (c >= u'0' && c <= u'9') {
            digitSeen = true;
            ascii += static_cast<char>(c.unicode());
        } else if ((c == u'+' || c == u'-') && signAllowed) {
            ascii += static_cast<char>(c.unicode());
        } else if (c == settings.DecimalSeparator && !pointSeen && !exponentSeen) {
            pointSeen = true;
            ascii += '.';
        } else if ((c == u'e' || c == u'E') && digitSeen && !exponentSeen) {
            exponentSeen = true;
            digitSeen = false;
            ascii += 'e';
        } else {
            return false;
        }
    }
    if (!digitSeen) {
        return false;
    }
    const char* begin = ascii.data() + (ascii.front() == '+' ? 1 : 0);
    double parsed = 0;
    const auto result = std::from_chars(begin, ascii.data() + ascii.size(), parsed);
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size() || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

double StrToFloat(const QString& text, const FormatSettings& settings) {
    double value = 0;
    if (!TryStrToFloat(text, value, settings)) {
        throw FormatError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    }
    return value;
}

bool TryStrToInt(const QString& text, int32_t& value) {
    return parseInteger(QStringView(text), value);
}

bool TryStrToInt64(const QString& text, int64_t& value) {
    return parseInteger(QStringView(text), value);
}

int32_t StrToInt(const QString& text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value)) {
        throwInvalidInteger(text);
    }
    return value;
}

int64_t StrToInt64(const QString& text) {
    int64_t value = 0;
    if (!TryStrToInt64(text, value)) {
        throwInvalidInteger(text);
    }
    return value;
}

QString IntToHex(int32_t value, int digits) {
    return hexText(static_cast<uint32_t>(value), digits);
}

QString IntToHex(int64_t value, int digits) {
    return hexText(static_cast<qulonglong>(static_cast<uint64_t>(value)), digits);
}

}  // namespace kvp
