#include "Guid.h"

#include "Exception.h"

#include <algorithm>
#include <array>

namespace kvp {

namespace {

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Checks the 8-4-4-4-12 shape; QUuid alone cannot tell a malformed text from the null GUID.
bool hasGuidShape(QStringView body) {
    static constexpr std::array<qsizetype, 4> dashes{8, 13, 18, 23};
    if (body.size() != 36) return false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const bool dashPlace = std::find(dashes.begin(), dashes.end(), i) != dashes.end();
        if (dashPlace ? body[i] != u'-' : !isHexDigit(body[i])) return false;
    }
    return true;
}

}  // namespace

Guid Guid::create() { return Guid(QUuid::createUuid()); }

bool Guid::tryParse(const QString& text, Guid& result) {
    QStringView body(text);
    if (body.startsWith(u'{') || body.endsWith(u'}')) {
        if (body.size() < 2 || !body.startsWith(u'{') || !body.endsWith(u'}')) return false;
        body = body.mid(1, body.size() - 2);
    }
    if (!hasGuidShape(body)) return false;
    result = Guid(QUuid::fromString(body));
    return true;
}

Guid Guid::parse(const QString& text) {
    Guid result;
    if (!tryParse(text, result)) throw FormatError(QStringLiteral("\"%1\" is not a valid GUID.").arg(text));
    return result;
}

QString Guid::toString() const { return uuid_.toString(QUuid::WithBraces).toUpper(); }

QString newGuidText() { return Guid::create().toString(); }

QString nullGuidText() { return Guid::null().toString(); }

}  // namespace kvp
