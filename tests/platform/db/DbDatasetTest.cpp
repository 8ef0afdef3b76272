#include "DbDataset.h"
#include "DbError.h"
#include "Exception.h"
#include "FakeProvider.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace kvp::db;

namespace {

// OTBB, OTID, NAME, PRICE, ACTIVE; row i has OTID = i + 10.
Dataset sample() {
    QList<FieldDef> fields = {{QStringLiteral("OTBB"), ftInteger, 0},
                              {QStringLiteral("OTID"), ftLargeint, 0},
                              {QStringLiteral("NAME"), ftWideString, 50},
                              {QStringLiteral("PRICE"), ftFloat, 0},
                              {QStringLiteral("ACTIVE"), ftBoolean, 0}};
    std::vector<std::vector<QVariant>> rows = {
        {QVariant(3), QVariant(qint64(10)), QVariant(QStringLiteral("Alpha")), QVariant(1.5), QVariant(true)},
        {QVariant(3), QVariant(qint64(11)), QVariant(QStringLiteral("o'brien")), QVariant(2.25), QVariant(false)},
        {QVariant(3), QVariant(qint64(12)), QVariant(), QVariant(10.0), QVariant(true)},
        {QVariant(4), QVariant(qint64(13)), QVariant(QStringLiteral("beta")), QVariant(), QVariant()},
        {QVariant(), QVariant(qint64(14)), QVariant(QStringLiteral("O'Brien")), QVariant(-1.0), QVariant(false)},
    };
    return Dataset({kvtest::makeRecordSet(fields, rows)});
}

std::vector<int64_t> visibleIds(Dataset& data) {
    std::vector<int64_t> ids;
    for (data.first(); !data.eof(); data.next()) ids.push_back(data.fieldByName(QStringLiteral("OTID")).asLargeInt());
    return ids;
}

TEST(DbDataset, Navigation) {
    Dataset data = sample();
    EXPECT_TRUE(data.active());
    EXPECT_EQ(data.recordCount(), 5);
    EXPECT_TRUE(data.bof());
    EXPECT_FALSE(data.eof());
    EXPECT_EQ(data.recNo(), 1);
    data.prior();
    EXPECT_TRUE(data.bof());
    EXPECT_EQ(data.recNo(), 1);
    data.next();
    EXPECT_FALSE(data.bof());
    EXPECT_EQ(data.fieldByName(QStringLiteral("otid")).asInteger(), 11);
    data.last();
    EXPECT_TRUE(data.eof());
    EXPECT_EQ(data.recNo(), 5);
    data.next();
    EXPECT_EQ(data.recNo(), 5);
    data.setRecNo(3);
    EXPECT_EQ(data.fieldByName(QStringLiteral("OTID")).asInteger(), 12);
    EXPECT_THROW(data.setRecNo(6), DatabaseError);
    EXPECT_EQ(visibleIds(data), (std::vector<int64_t>{10, 11, 12, 13, 14}));
}

TEST(DbDataset, EmptyAndInactive) {
    Dataset empty({kvtest::makeRecordSet({{QStringLiteral("A"), ftInteger, 0}}, {})});
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_EQ(empty.recNo(), 0);
    EXPECT_TRUE(empty.bookmark().isEmpty());
    EXPECT_TRUE(empty.fieldByName(QStringLiteral("A")).isNull());
    EXPECT_EQ(empty.fieldByName(QStringLiteral("A")).asInteger(), 0);
    Dataset inactive;
    EXPECT_FALSE(inactive.active());
    EXPECT_EQ(inactive.fieldCount(), 0);
    EXPECT_FALSE(inactive.nextRecordset());
}

TEST(DbDataset, FieldsAndConversions) {
    Dataset data = sample();
    EXPECT_EQ(data.fieldCount(), 5);
    EXPECT_EQ(data.fieldDefs()[2].size, 50);
    const Field price = data.fieldByName(QStringLiteral("Price"));
    EXPECT_EQ(price.type(), ftFloat);
    EXPECT_DOUBLE_EQ(price.asFloat(), 1.5);
    EXPECT_EQ(price.asString(), QStringLiteral("1.5"));
    EXPECT_EQ(data.fieldByName(QStringLiteral("OTBB")).asString(), QStringLiteral("3"));
    EXPECT_TRUE(data.fieldByName(QStringLiteral("ACTIVE")).asBoolean());
    data.setRecNo(3);
    const Field name = data.fieldByName(QStringLiteral("NAME"));
    EXPECT_TRUE(name.isNull());
    EXPECT_EQ(name.asString(), QString());
    EXPECT_FALSE(data.findField(QStringLiteral("NOPE")).has_value());
    ASSERT_TRUE(data.findField(QStringLiteral("name")).has_value());
    try {
        data.fieldByName(QStringLiteral("NOPE"));
        ADD_FAILURE() << "found a missing field";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'NOPE' not found"));
    }
}

TEST(DbDataset, BlobStreamReadsTheBytes) {
    const QByteArray bytes("\x00\x01\x02payload", 10);
    Dataset data({kvtest::makeRecordSet({{QStringLiteral("DATA"), ftBlob, -1}}, {{QVariant(bytes)}, {QVariant()}})});
    auto stream = data.fieldByName(QStringLiteral("DATA")).blobStream();
    ASSERT_TRUE(stream->isOpen());
    EXPECT_EQ(stream->readAll(), bytes);
    data.next();
    EXPECT_EQ(data.blobStream(data.fieldByName(QStringLiteral("DATA")))->size(), 0);
}

struct FilterCase {
    const char* filter;
    std::vector<int64_t> ids;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << '"' << c.filter << '"'; }

class DbDatasetFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(DbDatasetFilter, SelectsRows) {
    Dataset data = sample();
    data.setFilter(QString::fromUtf8(GetParam().filter));
    data.setFiltered(true);
    EXPECT_EQ(visibleIds(data), GetParam().ids);
    EXPECT_EQ(data.recordCount(), int(GetParam().ids.size()));
    data.setFiltered(false);
    EXPECT_EQ(data.recordCount(), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DbDatasetFilter,
    ::testing::Values(FilterCase{"OTBB = 3 AND OTID = 12", {12}}, FilterCase{"OTBB <> 3", {13}},
                      FilterCase{"OTBB = NULL", {14}}, FilterCase{"NAME <> NULL", {10, 11, 13, 14}},
                      FilterCase{"NAME = 'O''Brien'", {11, 14}}, FilterCase{"name = 'ALPHA' or OTID >= 14", {10, 14}},
                      FilterCase{"PRICE > 2.25", {12}}, FilterCase{"PRICE <= -1", {14}}, FilterCase{"PRICE < 2.3", {10, 11, 14}},
                      FilterCase{"OTID > '12'", {13, 14}}, FilterCase{"ACTIVE = TRUE", {10, 12}},
                      FilterCase{"(OTBB = 3 OR OTBB = 4) AND NOT ACTIVE = 1", {11, 13}},
                      FilterCase{"[OTBB] = 3 AND NAME > 'a'", {10, 11}}, FilterCase{"OTID = 99", {}},
                      FilterCase{"   ", {10, 11, 12, 13, 14}}));

TEST(DbDataset, BadFilterTextIsAClearError) {
    Dataset data = sample();
    data.setFilter(QStringLiteral("OTBB = 4"));
    data.setFiltered(true);
    for (const char* text : {"OTBB = ", "OTBB 3", "NOPE = 1", "NAME = 'open", "OTBB = 3 AND", "OTBB > NULL",
                             "OTBB = 'abc'", "(OTBB = 3", "OTBB = 3)", "OTBB = 3; DROP TABLE X", "OTBB == 3"}) {
        try {
            data.setFilter(QString::fromUtf8(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const kvp::FormatError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Invalid filter"))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(data.filter(), QStringLiteral("OTBB = 4")) << "a bad filter changes nothing";
    EXPECT_EQ(visibleIds(data), (std::vector<int64_t>{13}));
}

TEST(DbDataset, BookmarksSurviveFilterChanges) {
    Dataset data = sample();
    data.setRecNo(3);  // OTID 12
    const QByteArray mark = data.bookmark();
    ASSERT_FALSE(mark.isEmpty());
    data.setFilter(QStringLiteral("OTBB = 3"));
    data.setFiltered(true);
    EXPECT_EQ(data.recNo(), 1);
    ASSERT_TRUE(data.bookmarkValid(mark));
    data.gotoBookmark(mark);
    EXPECT_EQ(data.fieldByName(QStringLiteral("OTID")).asInteger(), 12);
    EXPECT_EQ(data.recNo(), 3);

    data.setFilter(QStringLiteral("OTBB = 4"));
    EXPECT_FALSE(data.bookmarkValid(mark)) << "its record is filtered out";
    EXPECT_THROW(data.gotoBookmark(mark), DatabaseError);
    data.setFiltered(false);
    data.gotoBookmark(mark);
    EXPECT_EQ(data.fieldByName(QStringLiteral("OTID")).asInteger(), 12);

    EXPECT_FALSE(data.bookmarkValid(QByteArray("junk")));
    EXPECT_FALSE(sample().bookmarkValid(mark)) << "a bookmark belongs to its own data";
}

TEST(DbDataset, NextRecordsetResetsFilterAndCursor) {
    Dataset data({kvtest::makeRecordSet({{QStringLiteral("A"), ftInteger, 0}}, {{QVariant(1)}, {QVariant(2)}}),
                  kvtest::makeRecordSet({{QStringLiteral("B"), ftString, 10}}, {{QVariant(QStringLiteral("x"))}})});
    data.setFilter(QStringLiteral("A = 2"));
    data.setFiltered(true);
    const QByteArray mark = data.bookmark();
    ASSERT_TRUE(data.nextRecordset());
    EXPECT_EQ(data.recordsetIndex(), 1);
    EXPECT_FALSE(data.filtered());
    EXPECT_EQ(data.recordCount(), 1);
    EXPECT_EQ(data.fieldByName(QStringLiteral("B")).asString(), QStringLiteral("x"));
    EXPECT_FALSE(data.findField(QStringLiteral("A")).has_value());
    EXPECT_FALSE(data.bookmarkValid(mark));
    EXPECT_FALSE(data.nextRecordset());
}

Dataset everyType() {
    QList<FieldDef> fields;
    std::vector<QVariant> values;
    std::vector<QVariant> nulls;
    const QUuid guid = QUuid::fromString(QStringLiteral("{01234567-89AB-CDEF-0123-456789ABCDEF}"));
    const std::vector<std::pair<FieldType, QVariant>> samples = {
        {ftInteger, QVariant::fromValue<qint32>(-2147483647)},
        {ftLargeint, QVariant::fromValue<qint64>(9007199254740993LL)},
        {ftSmallint, QVariant::fromValue<qint32>(-32768)},
        {ftShortint, QVariant::fromValue<qint32>(-1)},
        {ftByte, QVariant::fromValue<qint32>(255)},
        {ftBoolean, QVariant(true)},
        {ftFloat, QVariant(0.1 + 0.2)},
        {ftString, QVariant(QStringLiteral("  <a & 'b'> \"c\"  "))},
        {ftWideString, QVariant(QStringLiteral("ünï ω \t\n"))},
        {ftMemo, QVariant(QStringLiteral("line1\r\nline2\x01"))},
        {ftWideMemo, QVariant(QString())},
        {ftVarBytes, QVariant(QByteArray("\x00\xff\x10", 3))},
        {ftBlob, QVariant(QByteArray(1000, '\x7f'))},
        {ftGuid, QVariant::fromValue(guid)},
        {ftDateTime, QVariant(45000.123456789)},
        {ftUnknown, QVariant(qint64(5))},
    };
    for (const auto& [type, value] : samples) {
        fields.append(FieldDef{QStringLiteral("F_") + fieldTypeName(type) + QString::number(type), type, int32_t(type) * 3});
        values.push_back(value);
        nulls.push_back(QVariant());
    }
    values[10] = QVariant(QString(QStringLiteral("")));  // empty text, not NULL
    return Dataset({kvtest::makeRecordSet(fields, {values, nulls}),
                    kvtest::makeRecordSet({{QStringLiteral("ONLY"), ftInteger, 0}}, {})});
}

void expectSameData(const Dataset& a, const Dataset& b) {
    ASSERT_EQ(a.recordsetCount(), b.recordsetCount());
    for (int s = 0; s < a.recordsetCount(); ++s) {
        const RecordSet& x = *a.recordSets()[size_t(s)];
        const RecordSet& y = *b.recordSets()[size_t(s)];
        ASSERT_EQ(x.fields.size(), y.fields.size());
        for (qsizetype f = 0; f < x.fields.size(); ++f) {
            EXPECT_EQ(x.fields[f].name, y.fields[f].name);
            EXPECT_EQ(x.fields[f].type, y.fields[f].type);
            EXPECT_EQ(x.fields[f].size, y.fields[f].size);
        }
        ASSERT_EQ(x.rows.size(), y.rows.size());
        for (size_t r = 0; r < x.rows.size(); ++r)
            for (size_t f = 0; f < x.rows[r].size(); ++f) {
                SCOPED_TRACE(x.fields[qsizetype(f)].name.toStdString() + " row " + std::to_string(r));
                EXPECT_EQ(x.rows[r][f].isValid(), y.rows[r][f].isValid());
                EXPECT_EQ(x.rows[r][f], y.rows[r][f]);
                EXPECT_EQ(x.rows[r][f].metaType(), y.rows[r][f].metaType());
            }
    }
}

TEST(DbDataset, XmlRoundTripKeepsEveryTypeAndNull) {
    const Dataset original = everyType();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    original.saveToXml(buffer);
    buffer.seek(0);
    Dataset loaded;
    loaded.loadFromXml(buffer);
    expectSameData(original, loaded);
    EXPECT_TRUE(loaded.active());
    EXPECT_EQ(loaded.recNo(), 1);

    kvtest::TempFolder folder;
    const QString path = folder.file(QStringLiteral("cache.xml"));
    original.saveToXml(path);
    Dataset fromFile;
    fromFile.loadFromXml(path);
    expectSameData(original, fromFile);
    EXPECT_THROW(fromFile.loadFromXml(folder.file(QStringLiteral("missing.xml"))), kvp::IOError);
}

TEST(DbDataset, MalformedXmlIsRejected) {
    for (const char* text :
         {"", "<dataset version=\"1\"><recordset><field name=\"A\" type=\"ftNope\"/></recordset></dataset>",
          "<dataset version=\"1\"><recordset><field name=\"A\" type=\"ftInteger\"/><row><v>x</v></row></recordset></dataset>",
          "<dataset version=\"1\"><recordset><field name=\"A\" type=\"ftInteger\"/><row></row></recordset></dataset>",
          "<dataset version=\"2\"></dataset>", "<dataset version=\"1\"><recordset>"}) {
        QByteArray bytes(text);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Dataset data;
        EXPECT_THROW(data.loadFromXml(buffer), kvp::FormatError) << text;
    }
}

}  // namespace
