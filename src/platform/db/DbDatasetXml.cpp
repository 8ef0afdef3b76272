#include "DbDatasetXml.h"

#include "DbValue.h"
#include "Exception.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <array>

namespace kvp::db {

namespace {

const QString kVersion = QStringLiteral("1");

struct TypeName {
    FieldType type;
    const char* name;
};

constexpr std::array<TypeName, 16> kTypeNames{{
    {ftUnknown, "ftUnknown"},     {ftInteger, "ftInteger"},   {ftLargeint, "ftLargeint"}, {ftSmallint, "ftSmallint"},
    {ftShortint, "ftShortint"},   {ftByte, "ftByte"},         {ftBoolean, "ftBoolean"},   {ftFloat, "ftFloat"},
    {ftString, "ftString"},       {ftWideString, "ftWideString"}, {ftMemo, "ftMemo"},     {ftWideMemo, "ftWideMemo"},
    {ftVarBytes, "ftVarBytes"},   {ftBlob, "ftBlob"},         {ftGuid, "ftGuid"},         {ftDateTime, "ftDateTime"},
}};

QString typeKey(FieldType type) {
    for (const TypeName& t : kTypeNames)
        if (t.type == type) return QLatin1String(t.name);
    return QStringLiteral("ftUnknown");
}

[[noreturn]] void malformed(const QXmlStreamReader& xml, const QString& reason) {
    throw FormatError(QStringLiteral("Invalid dataset XML at line %1: %2").arg(xml.lineNumber()).arg(reason));
}

FieldType typeFromKey(const QXmlStreamReader& xml, QStringView key) {
    for (const TypeName& t : kTypeNames)
        if (key == QLatin1String(t.name)) return t.type;
    malformed(xml, QStringLiteral("unknown field type '%1'").arg(key));
}

// ---- value encoding ----

// How a value of a column without a fixed type (ftUnknown) is written.
enum class Kind { Int32, Int64, Double, Bool, Text, Bytes, Guid };

constexpr std::array<std::pair<Kind, const char*>, 7> kKindNames{{
    {Kind::Int32, "i4"}, {Kind::Int64, "i8"}, {Kind::Double, "f"}, {Kind::Bool, "b"},
    {Kind::Text, "s"},   {Kind::Bytes, "x"},  {Kind::Guid, "g"},
}};

Kind kindOfType(FieldType type) {
    switch (type) {
    case ftInteger:
    case ftSmallint:
    case ftShortint:
    case ftByte: return Kind::Int32;
    case ftLargeint: return Kind::Int64;
    case ftFloat:
    case ftDateTime: return Kind::Double;
    case ftBoolean: return Kind::Bool;
    case ftVarBytes:
    case ftBlob: return Kind::Bytes;
    case ftGuid: return Kind::Guid;
    default: return Kind::Text;
    }
}

Kind kindOfVariant(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return Kind::Int32;
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return Kind::Int64;
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Double;
    case QMetaType::Bool: return Kind::Bool;
    case QMetaType::QByteArray: return Kind::Bytes;
    case QMetaType::QUuid: return Kind::Guid;
    default: return Kind::Text;
    }
}

QString kindKey(Kind kind) {
    for (const auto& [k, name] : kKindNames)
        if (k == kind) return QLatin1String(name);
    return QStringLiteral("s");
}

bool isXmlSafe(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFE || u == 0xFFFF || c.isSurrogate()) return false;
    }
    return true;
}

QByteArray utf16Bytes(const QString& text) {
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) qToLittleEndian<quint16>(text.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

QString fromUtf16Bytes(const QByteArray& bytes) {
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    return text;
}

QString numberText(double d) { return QString::number(d, 'g', QLocale::FloatingPointShortest); }

void writeValue(QXmlStreamWriter& xml, FieldType type, const QVariant& value) {
    xml.writeStartElement(QStringLiteral("v"));
    if (isNullValue(value)) {
        xml.writeAttribute(QStringLiteral("null"), QStringLiteral("1"));
        xml.writeEndElement();
        return;
    }
    const Kind kind = type == ftUnknown ? kindOfVariant(value) : kindOfType(type);
    if (type == ftUnknown) xml.writeAttribute(QStringLiteral("t"), kindKey(kind));
    switch (kind) {
    case Kind::Int32:
    case Kind::Int64: xml.writeCharacters(QString::number(valueToInt64(value))); break;
    case Kind::Double: xml.writeCharacters(numberText(valueToDouble(value))); break;
    case Kind::Bool: xml.writeCharacters(valueToBool(value) ? QStringLiteral("1") : QStringLiteral("0")); break;
    case Kind::Bytes: xml.writeCharacters(QString::fromLatin1(valueToBytes(value).toBase64())); break;
    case Kind::Guid: xml.writeCharacters(guidToString(valueToGuid(value))); break;
    case Kind::Text: {
        const QString text = valueToString(value);
        if (isXmlSafe(text)) {
            xml.writeCharacters(text);
        } else {
            xml.writeAttribute(QStringLiteral("enc"), QStringLiteral("utf16"));
            xml.writeCharacters(QString::fromLatin1(utf16Bytes(text).toBase64()));
        }
        break;
    }
    }
    xml.writeEndElement();
}

QByteArray decodeBase64(const QXmlStreamReader& xml, const QString& text) {
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) malformed(xml, QStringLiteral("invalid base64 value"));
    return result.decoded;
}

QVariant parseValue(const QXmlStreamReader& xml, Kind kind, const QString& text, bool utf16) {
    bool ok = true;
    QVariant result;
    switch (kind) {
    case Kind::Int32: result = QVariant::fromValue<qint32>(text.toInt(&ok)); break;
    case Kind::Int64: result = QVariant::fromValue<qint64>(text.toLongLong(&ok)); break;
    case Kind::Double: result = QVariant(QLocale::c().toDouble(text, &ok)); break;
    case Kind::Bool:
        ok = text == u"0" || text == u"1";
        result = QVariant(text == u"1");
        break;
    case Kind::Bytes: return QVariant(decodeBase64(xml, text));
    case Kind::Guid: {
        const QUuid guid = QUuid::fromString(text);
        ok = !guid.isNull() || text.count(u'0') == 32;
        result = QVariant::fromValue(guid);
        break;
    }
    case Kind::Text: return QVariant(utf16 ? fromUtf16Bytes(decodeBase64(xml, text)) : text);
    }
    if (!ok) malformed(xml, QStringLiteral("invalid value '%1'").arg(text));
    return result;
}

Kind kindFromKey(const QXmlStreamReader& xml, QStringView key) {
    for (const auto& [k, name] : kKindNames)
        if (key == QLatin1String(name)) return k;
    malformed(xml, QStringLiteral("unknown value kind '%1'").arg(key));
}

// ---- reading ----

class XmlReader {
public:
    explicit XmlReader(const QByteArray& bytes) : xml_(bytes) {}

    std::vector<RecordSetPtr> read(int& current) {
        if (!nextElement() || xml_.name() != u"dataset") malformed(xml_, QStringLiteral("<dataset> expected"));
        if (xml_.attributes().value(QLatin1String("version")) != kVersion) malformed(xml_, QStringLiteral("unsupported version"));
        current = intAttribute(QLatin1String("current"), 0);
        std::vector<RecordSetPtr> sets;
        while (nextElement()) {
            if (xml_.name() != u"recordset") malformed(xml_, QStringLiteral("<recordset> expected"));
            sets.push_back(readRecordSet());
        }
        if (xml_.hasError()) malformed(xml_, xml_.errorString());
        if (!sets.empty() && (current < 0 || current >= int(sets.size())))
            malformed(xml_, QStringLiteral("current result set %1 out of range").arg(current));
        return sets;
    }

private:
    // Moves to the next start element inside the current element; false at its end.
    bool nextElement() {
        if (!xml_.readNextStartElement()) {
            if (xml_.hasError()) malformed(xml_, xml_.errorString());
            return false;
        }
        return true;
    }

    int intAttribute(QLatin1String name, int fallback) {
        const QStringView text = xml_.attributes().value(name);
        if (text.isEmpty()) return fallback;
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok) malformed(xml_, QStringLiteral("invalid number in attribute '%1'").arg(name));
        return n;
    }

    RecordSetPtr readRecordSet() {
        auto set = std::make_shared<RecordSet>();
        while (nextElement()) {
            if (xml_.name() == u"field") {
                if (!set->rows.empty()) malformed(xml_, QStringLiteral("<field> after the first <row>"));
                set->fields.append(readField());
            } else if (xml_.name() == u"row") {
                set->rows.push_back(readRow(set->fields));
            } else {
                malformed(xml_, QStringLiteral("unexpected <%1>").arg(xml_.name()));
            }
        }
        return set;
    }

    FieldDef readField() {
        FieldDef def;
        const QXmlStreamAttributes attributes = xml_.attributes();
        if (!attributes.hasAttribute(QLatin1String("name"))) malformed(xml_, QStringLiteral("field without a name"));
        def.name = attributes.value(QLatin1String("name")).toString();
        def.type = typeFromKey(xml_, attributes.value(QLatin1String("type")));
        def.size = intAttribute(QLatin1String("size"), 0);
        xml_.skipCurrentElement();
        return def;
    }

    std::vector<QVariant> readRow(const QList<FieldDef>& fields) {
        std::vector<QVariant> row;
        row.reserve(size_t(fields.size()));
        while (nextElement()) {
            if (xml_.name() != u"v") malformed(xml_, QStringLiteral("<v> expected"));
            if (row.size() >= size_t(fields.size())) malformed(xml_, QStringLiteral("more values than fields"));
            row.push_back(readValue(fields[qsizetype(row.size())].type));
        }
        if (row.size() != size_t(fields.size())) malformed(xml_, QStringLiteral("fewer values than fields"));
        return row;
    }

    QVariant readValue(FieldType type) {
        const QXmlStreamAttributes attributes = xml_.attributes();
        const bool isNull = attributes.value(QLatin1String("null")) == u"1";
        const bool utf16 = attributes.value(QLatin1String("enc")) == u"utf16";
        const Kind kind = type == ftUnknown && !isNull ? kindFromKey(xml_, attributes.value(QLatin1String("t"))) : kindOfType(type);
        const QString text = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (xml_.hasError()) malformed(xml_, xml_.errorString());
        return isNull ? QVariant() : parseValue(xml_, kind, text, utf16);
    }

    QXmlStreamReader xml_;
};

}  // namespace

void writeRecordSetsXml(QIODevice& device, const std::vector<RecordSetPtr>& recordSets, int current) {
    // Built in memory and written at once: the writer's many small writes are slow on a device.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("dataset"));
    xml.writeAttribute(QStringLiteral("version"), kVersion);
    xml.writeAttribute(QStringLiteral("current"), QString::number(current));
    for (const RecordSetPtr& set : recordSets) {
        xml.writeStartElement(QStringLiteral("recordset"));
        for (const FieldDef& def : set->fields) {
            xml.writeEmptyElement(QStringLiteral("field"));
            xml.writeAttribute(QStringLiteral("name"), def.name);
            xml.writeAttribute(QStringLiteral("type"), typeKey(def.type));
            xml.writeAttribute(QStringLiteral("size"), QString::number(def.size));
        }
        for (const auto& row : set->rows) {
            xml.writeStartElement(QStringLiteral("row"));
            for (qsizetype i = 0; i < set->fields.size(); ++i)
                writeValue(xml, set->fields[i].type, size_t(i) < row.size() ? row[size_t(i)] : QVariant());
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError() || device.write(bytes) != bytes.size())
        throw IOError(QStringLiteral("Cannot write the dataset XML: %1").arg(device.errorString()));
}

std::vector<RecordSetPtr> readRecordSetsXml(QIODevice& device, int& current) {
    return XmlReader(device.readAll()).read(current);
}

}  // namespace kvp::db
