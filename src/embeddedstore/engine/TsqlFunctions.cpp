#include "TsqlFunctions.h"

#include "FuzzyMatch.h"
#include "KeyArrayTable.h"
#include "SqlErrors.h"
#include "TsqlType.h"
#include "ModuleCatalogue.h"
#include "TsqlInterpreter.h"
#include "ViewCatalogue.h"

#include <QCryptographicHash>
#include <QUuid>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kves {

using namespace kvp::db;

namespace {

thread_local std::optional<DatabaseError> pendingError;

void fail(sqlite3_context* ctx, DatabaseError error) {
    pendingError = std::move(error);
    sqlite3_result_error(ctx, "T-SQL conversion failed", -1);
}

QStringView textOf(sqlite3_value* v) {
    const void* data = sqlite3_value_text16(v);
    const int bytes = sqlite3_value_bytes16(v);
    return QStringView(static_cast<const char16_t*>(data), bytes / 2);
}

QByteArray blobOf(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_BLOB) {
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return QByteArray(text ? text : "", sqlite3_value_bytes(v));
    }
    return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& text) {
    sqlite3_result_text16(ctx, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

void resultBlob(sqlite3_context* ctx, const QByteArray& bytes) {
    sqlite3_result_blob(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

QStringView trimmedRight(QStringView s) {
    while (!s.isEmpty() && s.back() == u' ') s.chop(1);
    return s;
}

int compareTexts(void*, int aBytes, const void* a, int bBytes, const void* b) {
    const QStringView x = trimmedRight(QStringView(static_cast<const char16_t*>(a), aBytes / 2));
    const QStringView y = trimmedRight(QStringView(static_cast<const char16_t*>(b), bBytes / 2));
    return x.compare(y, Qt::CaseInsensitive);
}

// The same order over UTF-8 texts (the store's encoding), without converting them: ASCII is
// compared folded byte by byte; a text with other characters is compared as above.
int compareUtf8Texts(void*, int aBytes, const void* a, int bBytes, const void* b) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    while (aBytes > 0 && x[aBytes - 1] == ' ') --aBytes;
    while (bBytes > 0 && y[bBytes - 1] == ' ') --bBytes;
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : int(c); };
    const int n = std::min(aBytes, bBytes);
    for (int i = 0; i < n; ++i) {
        if (x[i] >= 0x80 || y[i] >= 0x80) {
            const QString xs = QString::fromUtf8(reinterpret_cast<const char*>(x), aBytes);
            const QString ys = QString::fromUtf8(reinterpret_cast<const char*>(y), bBytes);
            return QStringView(xs).compare(QStringView(ys), Qt::CaseInsensitive);
        }
        const int d = fold(x[i]) - fold(y[i]);
        if (d != 0) return d;
    }
    if (aBytes == bBytes) return 0;
    const auto* longer = aBytes > bBytes ? x : y;
    for (int i = n; i < std::max(aBytes, bBytes); ++i)
        if (longer[i] >= 0x80) {  // the rest decides, as in UTF-16
            const QString xs = QString::fromUtf8(reinterpret_cast<const char*>(x), aBytes);
            const QString ys = QString::fromUtf8(reinterpret_cast<const char*>(y), bBytes);
            return QStringView(xs).compare(QStringView(ys), Qt::CaseInsensitive);
        }
    return aBytes < bBytes ? -1 : 1;
}

const char* sourceName(int source) {
    return source == TsqlType::NChar || source == TsqlType::NVarChar ? "nvarchar" : "varchar";
}

bool integerFits(qint64 value, TsqlType::Base target) {
    switch (target) {
    case TsqlType::TinyInt: return value >= 0 && value <= 255;
    case TsqlType::SmallInt: return value >= -32768 && value <= 32767;
    case TsqlType::Int: return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
    default: return true;
    }
}

QByteArray integerBytes(qint64 value, int width) {
    QByteArray bytes(width, '\0');
    for (int i = width - 1; i >= 0; --i, value >>= 8) bytes[i] = char(value & 0xFF);
    return bytes;
}

// Fixed-length types are padded (blanks, zero bytes); every type is cut to its length.
QString sized(QString text, const TsqlType& t) {
    if (t.length > 0 && text.size() > t.length) text.truncate(t.length);
    if ((t.base == TsqlType::Char || t.base == TsqlType::NChar) && text.size() < t.length)
        text += QString(t.length - text.size(), u' ');
    return text;
}

// A float shows at most six digits, as the server's style 0 shows it.
QString numberText(sqlite3_value* v, int source) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return QString::number(sqlite3_value_int64(v));
    return QString::number(sqlite3_value_double(v), 'g', source == TsqlType::Float ? 6 : 15);
}

void castToInteger(sqlite3_context* ctx, sqlite3_value* v, const TsqlType& t, int source) {
    qint64 value = 0;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: value = sqlite3_value_int64(v); break;
    case SQLITE_FLOAT: {
        const double d = std::trunc(sqlite3_value_double(v));
        if (!(std::fabs(d) < 9.2e18)) goto overflow;
        value = qint64(d);
        break;
    }
    case SQLITE_BLOB: {
        const QByteArray bytes = blobOf(v).right(t.byteWidth());
        for (char c : bytes) value = (value << 8) | quint8(c);
        if (bytes.size() == t.byteWidth() && t.byteWidth() < 8 && (bytes[0] & 0x80) && t.base != TsqlType::TinyInt)
            value -= qint64(1) << (8 * t.byteWidth());
        break;
    }
    default: {
        const QStringView text = textOf(v).trimmed();
        bool ok = false;
        value = text.toLongLong(&ok);
        if (!ok) {
            fail(ctx, sqlerr::make(245, QStringLiteral("Conversion failed when converting the %1 value '%2' to data type %3.")
                                            .arg(QLatin1String(sourceName(source)), textOf(v), t.name())));
            return;
        }
    }
    }
    if (t.base == TsqlType::Bit) value = value != 0;
    if (integerFits(value, t.base)) return sqlite3_result_int64(ctx, value);
overflow:
    fail(ctx, sqlerr::make(8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(t.name())));
}

void castToReal(sqlite3_context* ctx, sqlite3_value* v, const TsqlType& t, int source) {
    double value = 0;
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        bool ok = false;
        value = textOf(v).trimmed().toDouble(&ok);
        if (!ok) {
            fail(ctx, sqlerr::make(8114, QStringLiteral("Error converting data type %1 to %2.")
                                             .arg(QLatin1String(sourceName(source)), t.base == TsqlType::Float ? u"float" : u"numeric")));
            return;
        }
    } else {
        value = sqlite3_value_double(v);
    }
    if (t.base == TsqlType::Numeric) {
        const double scale = std::pow(10.0, t.scale);
        value = std::round(value * scale) / scale;
        if (std::fabs(value) >= std::pow(10.0, t.length - t.scale)) {
            fail(ctx, sqlerr::make(8115, QStringLiteral("Arithmetic overflow error converting %1 to data type numeric.")
                                             .arg(sqlite3_value_type(v) == SQLITE_TEXT ? u"varchar" : u"float")));
            return;
        }
    }
    sqlite3_result_double(ctx, value);
}

void castToText(sqlite3_context* ctx, sqlite3_value* v, const TsqlType& t, int style, int source) {
    QString text;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: text = numberText(v, source); break;
    case SQLITE_BLOB: {
        const QByteArray bytes = blobOf(v);
        if (style == 1 || style == 2)
            text = (style == 1 ? QStringLiteral("0x") : QString()) + QString::fromLatin1(bytes.toHex().toUpper());
        else if (t.isUnicode())
            text = QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
        else
            text = QString::fromLatin1(bytes);
        break;
    }
    default: text = textOf(v).toString();
    }
    resultText(ctx, sized(std::move(text), t));
}

void castToBinary(sqlite3_context* ctx, sqlite3_value* v, const TsqlType& t, int source) {
    QByteArray bytes;
    const TsqlType from{TsqlType::Base(source)};
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        const int width = from.isInteger() ? from.byteWidth() : 4;
        bytes = integerBytes(sqlite3_value_int64(v), width);
        if (t.length > 0 && bytes.size() > t.length) bytes = bytes.right(t.length);
        if (t.base == TsqlType::Binary && bytes.size() < t.length) bytes.prepend(QByteArray(t.length - bytes.size(), '\0'));
        return resultBlob(ctx, bytes);
    }
    case SQLITE_TEXT: {
        const QStringView text = textOf(v);
        bytes = from.isUnicode() ? QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2) : text.toLatin1();
        break;
    }
    case SQLITE_FLOAT:
        fail(ctx, sqlerr::make(529, QStringLiteral("Explicit conversion from data type float to %1 is not allowed.").arg(t.name())));
        return;
    default: bytes = blobOf(v);
    }
    if (t.length > 0 && bytes.size() > t.length) bytes.truncate(t.length);
    if (t.base == TsqlType::Binary && bytes.size() < t.length) bytes.append(QByteArray(t.length - bytes.size(), '\0'));
    resultBlob(ctx, bytes);
}

void tsqlCast(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const TsqlType t{TsqlType::Base(sqlite3_value_int(argv[1])), sqlite3_value_int(argv[2]), sqlite3_value_int(argv[3])};
    const int style = sqlite3_value_int(argv[4]);
    const int source = sqlite3_value_int(argv[5]);
    if (t.isInteger()) return castToInteger(ctx, v, t, source);
    if (t.base == TsqlType::Float || t.base == TsqlType::Numeric) return castToReal(ctx, v, t, source);
    if (t.isText()) return castToText(ctx, v, t, style, source);
    if (t.isBinary()) return castToBinary(ctx, v, t, source);
    if (t.base == TsqlType::Guid) {
        const QUuid guid(textOf(v).trimmed().toString());
        if (guid.isNull() && !textOf(v).trimmed().startsWith(u"{00000000") && !textOf(v).trimmed().startsWith(u"00000000")) {
            fail(ctx, sqlerr::make(8169, QStringLiteral("Conversion failed when converting from a character string to uniqueidentifier.")));
            return;
        }
        return resultText(ctx, guid.toString(QUuid::WithBraces).toUpper());
    }
    // datetime: the store keeps day numbers; texts of dates are not read (never guessed).
    if (sqlite3_value_type(v) == SQLITE_TEXT || sqlite3_value_type(v) == SQLITE_BLOB) {
        fail(ctx, sqlerr::make(241, QStringLiteral("Conversion failed when converting date and/or time from character string.")));
        return;
    }
    sqlite3_result_value(ctx, v);
}

// The divisor of "/" and "%": zero fails as on the server instead of giving NULL.
void tsqlDivisor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    if ((type == SQLITE_INTEGER && sqlite3_value_int64(argv[0]) == 0) || (type == SQLITE_FLOAT && sqlite3_value_double(argv[0]) == 0)) {
        fail(ctx, sqlerr::make(8134, QStringLiteral("Divide by zero error encountered.")));
        return;
    }
    sqlite3_result_value(ctx, argv[0]);
}

// One character of a LIKE pattern against one character of the text: "_", "[abc]", "[a-z]",
// "[^a]", or the character itself, compared case-insensitively. `p` moves past the element.
bool matchesOne(QStringView pattern, qsizetype& p, QChar c) {
    const QChar folded = c.toCaseFolded();
    if (pattern[p] == u'_') return ++p, true;
    if (pattern[p] == u'[') {
        const qsizetype close = pattern.indexOf(u']', p + 2);
        if (close > 0) {
            qsizetype i = p + 1;
            const bool negated = pattern[i] == u'^';
            if (negated) ++i;
            bool found = false;
            for (; i < close; ++i) {
                if (i + 2 < close && pattern[i + 1] == u'-') {
                    found = found || (folded >= pattern[i].toCaseFolded() && folded <= pattern[i + 2].toCaseFolded());
                    i += 2;
                } else {
                    found = found || folded == pattern[i].toCaseFolded();
                }
            }
            p = close + 1;
            return found != negated;
        }
    }
    return pattern[p++].toCaseFolded() == folded;
}

bool like(QStringView text, QStringView pattern) {
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'%') {
            starP = ++p;
            starT = t;
            continue;
        }
        qsizetype next = p;
        if (p < pattern.size() && matchesOne(pattern, next, text[t])) {
            p = next;
            ++t;
            continue;
        }
        if (starP < 0) return false;
        p = starP;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == u'%') ++p;
    return p == pattern.size();
}

void tsqlLike(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QString text = textOf(argv[0]).toString();  // the second text16 call may move the first
    sqlite3_result_int(ctx, like(text, textOf(argv[1])) ? 1 : 0);
}

void tsqlBinConcat(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultBlob(ctx, blobOf(argv[0]) + blobOf(argv[1]));
}

void tsqlFloor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: return sqlite3_result_null(ctx);
    case SQLITE_INTEGER: return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    default: sqlite3_result_double(ctx, std::floor(sqlite3_value_double(argv[0])));
    }
}

// POWER(x, y) in the type of x: an integer x gives an integer (cut toward zero, as on the server).
void tsqlPower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const double value = std::pow(sqlite3_value_double(argv[0]), sqlite3_value_double(argv[1]));
    const auto base = TsqlType::Base(sqlite3_value_int(argv[2]));
    const TsqlType type{base};
    if (!type.isInteger()) return sqlite3_result_double(ctx, value);
    const double limit = type.base == TsqlType::BigInt ? 9223372036854775807.0 : double((qint64(1) << (type.byteWidth() * 8 - 1)) - 1);
    if (!std::isfinite(value) || std::fabs(value) > limit) {
        fail(ctx, sqlerr::make(232, QStringLiteral("Arithmetic overflow error for type %1, value = %2.").arg(type.name()).arg(value)));
        return;
    }
    sqlite3_result_int64(ctx, qint64(value));
}

// HASHBYTES(algorithm, value); the third argument tells a unicode text (hashed as UTF-16LE).
void tsqlHashBytes(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const QString name = textOf(argv[0]).toString().toUpper();
    QCryptographicHash::Algorithm algorithm;
    if (name == u"SHA2_256") algorithm = QCryptographicHash::Sha256;
    else if (name == u"SHA2_512") algorithm = QCryptographicHash::Sha512;
    else if (name == u"SHA1" || name == u"SHA") algorithm = QCryptographicHash::Sha1;
    else if (name == u"MD5") algorithm = QCryptographicHash::Md5;
    else return sqlite3_result_null(ctx);
    QByteArray data;
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        const QString text = textOf(argv[1]).toString();
        data = sqlite3_value_int(argv[2]) ? QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2) : text.toLatin1();
    } else if (sqlite3_value_type(argv[1]) == SQLITE_BLOB) {
        data = blobOf(argv[1]);
    } else {
        data = integerBytes(sqlite3_value_int64(argv[1]), 4);
    }
    resultBlob(ctx, QCryptographicHash::hash(data, algorithm));
}

// CHECKSUM(...): one int over the values, equal for values the collation finds equal (texts
// fold case and drop trailing blanks), so that it answers "did anything change" as the server's
// does; the numbers themselves are the store's own.
void tsqlChecksum(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    quint32 hash = 2166136261u;
    auto mix = [&hash](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const quint8*>(data)[i]) * 16777619u;
    };
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        mix(&type, sizeof type);
        if (type == SQLITE_INTEGER) {
            const qint64 v = sqlite3_value_int64(argv[i]);
            mix(&v, sizeof v);
        } else if (type == SQLITE_FLOAT) {
            const double v = sqlite3_value_double(argv[i]);
            mix(&v, sizeof v);
        } else if (type == SQLITE_TEXT) {
            const QString folded = trimmedRight(textOf(argv[i])).toString().toCaseFolded();
            mix(folded.utf16(), size_t(folded.size()) * 2);
        } else if (type == SQLITE_BLOB) {
            const QByteArray bytes = blobOf(argv[i]);
            mix(bytes.constData(), size_t(bytes.size()));
        }
    }
    sqlite3_result_int(ctx, qint32(hash));
}

}  // namespace

void registerTsqlFunctions(sqlite3* db) {
    sqlite3_create_collation16(db, u"TSQL", SQLITE_UTF16_ALIGNED, nullptr, compareTexts);
    sqlite3_create_collation(db, "TSQL", SQLITE_UTF8, nullptr, compareUtf8Texts);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "tsql_cast", 6, flags, nullptr, tsqlCast, nullptr, nullptr);
    sqlite3_create_function(db, "tsql_divisor", 1, flags, nullptr, tsqlDivisor, nullptr, nullptr);
    sqlite3_create_function(db, "tsql_like", 2, flags, nullptr, tsqlLike, nullptr, nullptr);
    sqlite3_create_function(db, "tsql_binconcat", 2, flags, nullptr, tsqlBinConcat, nullptr, nullptr);
    sqlite3_create_function(db, "tsql_floor", 1, flags, nullptr, tsqlFloor, nullptr, nullptr);
    sqlite3_create_function(db, "tsql_power", 3, flags, nullptr, tsqlPower, nullptr, nullptr);
    registerKeyArrayTable(db);
    sqlite3_create_function(db, "tsql_checksum", -1, flags, nullptr, tsqlChecksum, nullptr, nullptr);
    sqlite3_create_function(db, "tsql_hashbytes", 3, flags, nullptr, tsqlHashBytes, nullptr, nullptr);
    ViewCatalogue::registerFunctions(db);
    ModuleCatalogue::registerFunctions(db);
    TsqlInterpreter::registerFunctions(db);
    registerFuzzyMatch(db);
}

void setTsqlFunctionError(sqlite3_context* ctx, const DatabaseError& error) { fail(ctx, error); }


std::optional<DatabaseError> takeTsqlFunctionError() {
    std::optional<DatabaseError> error = std::move(pendingError);
    pendingError.reset();
    return error;
}

}  // namespace kves
