#include "OdbcValueConversion.h"

#include <gtest/gtest.h>

using namespace kvp::db;

namespace {

SQL_TIMESTAMP_STRUCT timestamp(int y, int mo, int d, int h, int mi, int s, int ms) {
    SQL_TIMESTAMP_STRUCT t{};
    t.year = static_cast<SQLSMALLINT>(y);
    t.month = static_cast<SQLUSMALLINT>(mo);
    t.day = static_cast<SQLUSMALLINT>(d);
    t.hour = static_cast<SQLUSMALLINT>(h);
    t.minute = static_cast<SQLUSMALLINT>(mi);
    t.second = static_cast<SQLUSMALLINT>(s);
    t.fraction = static_cast<SQLUINTEGER>(ms) * 1'000'000u;
    return t;
}

std::string text(const SQL_TIMESTAMP_STRUCT& t) {
    return QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
        .arg(t.year)
        .arg(t.month)
        .arg(t.day)
        .arg(t.hour)
        .arg(t.minute)
        .arg(t.second)
        .arg(t.fraction / 1'000'000u)
        .toStdString();
}

Parameter input(FieldType type, QVariant value, int32_t size = 0) {
    Parameter p;
    p.name = QStringLiteral("P");
    p.type = type;
    p.size = size;
    p.value = std::move(value);
    return p;
}

}  // namespace

TEST(OdbcValueConversion, DateTimeToTimestampAndBack) {
    const struct {
        double dateTime;
        SQL_TIMESTAMP_STRUCT timestamp;
    } cases[] = {
        {0.0, timestamp(1899, 12, 30, 0, 0, 0, 0)},
        {1.5, timestamp(1899, 12, 31, 12, 0, 0, 0)},
        {-1.25, timestamp(1899, 12, 29, 6, 0, 0, 0)},
        {36526.0, timestamp(2000, 1, 1, 0, 0, 0, 0)},
        {45658.0 + (13 * 3600 + 14 * 60 + 15.5) / 86400.0, timestamp(2025, 1, 1, 13, 14, 15, 500)},
        {2.0 + 0.999 / 86400.0, timestamp(1900, 1, 1, 0, 0, 0, 999)},
        {-693593.0, timestamp(1, 1, 1, 0, 0, 0, 0)},
        {2958465.0, timestamp(9999, 12, 31, 0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dateTime);
        const SQL_TIMESTAMP_STRUCT converted = dateTimeToTimestamp(c.dateTime);
        EXPECT_EQ(text(converted), text(c.timestamp));
        EXPECT_NEAR(timestampToDateTime(c.timestamp), c.dateTime, 1e-9);
    }
}

TEST(OdbcValueConversion, DateTimeRoundsToMillisecondsAcrossMidnight) {
    EXPECT_EQ(text(dateTimeToTimestamp(4.0 - 1e-10)), text(timestamp(1900, 1, 3, 0, 0, 0, 0)));
    EXPECT_EQ(text(dateTimeToTimestamp(-1.0 - (1.0 - 1e-10))), text(timestamp(1899, 12, 30, 0, 0, 0, 0)));
}

TEST(OdbcValueConversion, DateTimeOutOfRangeFails) {
    for (const double value : {std::nan(""), 1e9, -1e9, -693594.0, 2958466.0}) {
        SCOPED_TRACE(value);
        try {
            dateTimeToTimestamp(value);
            ADD_FAILURE() << "accepted";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.errors().last().sqlState, QStringLiteral("22008"));
        }
    }
    EXPECT_THROW(timestampToDateTime(timestamp(2023, 2, 30, 0, 0, 0, 0)), DatabaseError);
}

TEST(OdbcValueConversion, GuidFieldsKeepTheirMeaning) {
    const QUuid uuid(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}"));
    const SQLGUID guid = uuidToSqlGuid(uuid);
    EXPECT_EQ(guid.Data1, 0x01234567u);
    EXPECT_EQ(guid.Data2, 0x89abu);
    EXPECT_EQ(guid.Data3, 0xcdefu);
    const unsigned char tail[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(guid.Data4[i], tail[i]) << i;
    EXPECT_EQ(sqlGuidToUuid(guid), uuid);
    const QUuid random = QUuid::createUuid();
    EXPECT_EQ(sqlGuidToUuid(uuidToSqlGuid(random)), random);
}

TEST(OdbcValueConversion, TextAsUtf16CodeUnits) {
    const QString text = QStringLiteral("Grüße \U0001F600 \u65E5\u672C");
    const std::vector<SQLWCHAR> chars = toSqlWChars(text);
    ASSERT_EQ(chars.size(), size_t(text.size()) + 1);
    EXPECT_EQ(chars.back(), 0);
    EXPECT_EQ(chars[2], 0x00FC);    // ü
    EXPECT_EQ(chars[6], 0xD83D);    // high surrogate of the emoji
    EXPECT_EQ(fromSqlWChars(chars.data(), text.size()), text);
    EXPECT_EQ(fromSqlWChars(chars.data(), 3), QStringLiteral("Grü"));
    EXPECT_TRUE(fromSqlWChars(toSqlWChars(QString()).data(), 0).isEmpty());
}

TEST(OdbcValueConversion, BindTypesForEveryFieldType) {
    const struct {
        FieldType type;
        int32_t size;
        qsizetype length;
        OdbcBindType expected;
    } cases[] = {
        {ftInteger, 0, 0, {SQL_C_SLONG, SQL_INTEGER, 10, 0}},
        {ftLargeint, 0, 0, {SQL_C_SBIGINT, SQL_BIGINT, 19, 0}},
        {ftSmallint, 0, 0, {SQL_C_SSHORT, SQL_SMALLINT, 5, 0}},
        {ftShortint, 0, 0, {SQL_C_STINYINT, SQL_TINYINT, 3, 0}},
        {ftByte, 0, 0, {SQL_C_UTINYINT, SQL_TINYINT, 3, 0}},
        {ftBoolean, 0, 0, {SQL_C_BIT, SQL_BIT, 1, 0}},
        {ftFloat, 0, 0, {SQL_C_DOUBLE, SQL_FLOAT, 53, 0}},
        {ftGuid, 0, 0, {SQL_C_GUID, SQL_GUID, 36, 0}},
        {ftDateTime, 0, 0, {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3}},
        {ftString, 50, 3, {SQL_C_WCHAR, SQL_VARCHAR, 50, 0}},
        {ftString, 50, 80, {SQL_C_WCHAR, SQL_VARCHAR, 80, 0}},
        {ftString, 8000, 0, {SQL_C_WCHAR, SQL_VARCHAR, 8000, 0}},
        {ftString, 50, 9000, {SQL_C_WCHAR, SQL_LONGVARCHAR, 0, 0}},
        {ftString, -1, 3, {SQL_C_WCHAR, SQL_LONGVARCHAR, 0, 0}},
        {ftWideString, 4000, 0, {SQL_C_WCHAR, SQL_WVARCHAR, 4000, 0}},
        {ftWideString, 4001, 0, {SQL_C_WCHAR, SQL_WLONGVARCHAR, 0, 0}},
        {ftWideString, 0, 10, {SQL_C_WCHAR, SQL_WLONGVARCHAR, 0, 0}},
        {ftMemo, 10, 0, {SQL_C_WCHAR, SQL_LONGVARCHAR, 0, 0}},
        {ftWideMemo, 10, 0, {SQL_C_WCHAR, SQL_WLONGVARCHAR, 0, 0}},
        {ftVarBytes, 16, 0, {SQL_C_BINARY, SQL_VARBINARY, 16, 0}},
        {ftVarBytes, 16, 9000, {SQL_C_BINARY, SQL_LONGVARBINARY, 0, 0}},
        {ftBlob, 16, 0, {SQL_C_BINARY, SQL_LONGVARBINARY, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fieldTypeName(c.type).toStdString() + " " + std::to_string(c.size) + " " + std::to_string(c.length));
        const OdbcBindType bind = odbcBindType(c.type, c.size, c.length);
        EXPECT_EQ(bind.cType, c.expected.cType);
        EXPECT_EQ(bind.sqlType, c.expected.sqlType);
        EXPECT_EQ(bind.columnSize, c.expected.columnSize);
        EXPECT_EQ(bind.decimalDigits, c.expected.decimalDigits);
    }
    EXPECT_THROW(odbcBindType(ftUnknown, 0), DatabaseError);
}

TEST(OdbcValueConversion, FieldTypesOfColumns) {
    const struct {
        SQLSMALLINT sqlType;
        SQLULEN size;
        bool isUnsigned;
        FieldType expected;
    } cases[] = {
        {SQL_INTEGER, 10, false, ftInteger},      {SQL_BIGINT, 19, false, ftLargeint},
        {SQL_SMALLINT, 5, false, ftSmallint},     {SQL_TINYINT, 3, true, ftByte},
        {SQL_TINYINT, 3, false, ftShortint},      {SQL_BIT, 1, false, ftBoolean},
        {SQL_FLOAT, 53, false, ftFloat},          {SQL_DECIMAL, 19, false, ftFloat},
        {SQL_VARCHAR, 50, false, ftString},       {SQL_VARCHAR, 0, false, ftMemo},
        {SQL_LONGVARCHAR, 0, false, ftMemo},      {SQL_WVARCHAR, 4000, false, ftWideString},
        {SQL_WVARCHAR, 0, false, ftWideMemo},     {SQL_WLONGVARCHAR, 1073741823, false, ftWideMemo},
        {SQL_VARBINARY, 16, false, ftVarBytes},   {SQL_VARBINARY, 0, false, ftBlob},
        {SQL_LONGVARBINARY, 0, false, ftBlob},    {SQL_GUID, 36, false, ftGuid},
        {SQL_TYPE_TIMESTAMP, 23, false, ftDateTime}, {SQL_TYPE_DATE, 10, false, ftDateTime},
        {-150, 8000, false, ftWideString},  // sql_variant
    };
    for (const auto& c : cases)
        EXPECT_EQ(fieldTypeForColumn(c.sqlType, c.size, c.isUnsigned), c.expected) << c.sqlType << " " << c.size;
}

TEST(OdbcValueConversion, InputValuesSurviveTheBuffer) {
    const QUuid uuid = QUuid::createUuid();
    const QList<Parameter> params = {
        input(ftInteger, QVariant::fromValue<qint32>(-2147483647 - 1)),
        input(ftLargeint, QVariant::fromValue<qint64>(9007199254740993LL)),
        input(ftSmallint, QVariant::fromValue<qint32>(-32768)),
        input(ftShortint, QVariant::fromValue<qint32>(-1)),
        input(ftByte, QVariant::fromValue<qint32>(255)),
        input(ftBoolean, QVariant(true)),
        input(ftFloat, QVariant(3.25)),
        input(ftGuid, QVariant(uuid)),
        input(ftDateTime, QVariant(45658.5)),
        input(ftString, QVariant(QStringLiteral("abc")), 10),
        input(ftWideMemo, QVariant(QStringLiteral("Grüße \U0001F600"))),
        input(ftBlob, QVariant(QByteArray("\x00\x01\xff", 3))),
        input(ftVarBytes, QVariant(QByteArray())),
    };
    for (const Parameter& p : params) {
        SCOPED_TRACE(fieldTypeName(p.type).toStdString());
        const OdbcValueBuffer buffer = encodeOdbcValue(p);
        ASSERT_GE(buffer.indicator, 0);
        const QVariant back = decodeOdbcValue(p.type, buffer.data.data(), buffer.indicator);
        EXPECT_EQ(back, p.value) << back.toString().toStdString();
    }
}

TEST(OdbcValueConversion, NullAndOutputBuffers) {
    const OdbcValueBuffer null = encodeOdbcValue(input(ftInteger, QVariant()));
    EXPECT_EQ(null.indicator, SQL_NULL_DATA);
    EXPECT_FALSE(null.data.empty());

    Parameter out = input(ftWideString, QVariant(QStringLiteral("ignored")), 20);
    out.direction = pdOutput;
    const OdbcValueBuffer output = encodeOdbcValue(out);
    EXPECT_EQ(output.indicator, SQL_NULL_DATA);  // an output parameter sends nothing
    EXPECT_EQ(output.data.size(), 21 * sizeof(SQLWCHAR));

    out.direction = pdInputOutput;
    out.size = 0;
    const OdbcValueBuffer inout = encodeOdbcValue(out);
    EXPECT_EQ(inout.indicator, qsizetype(7 * sizeof(SQLWCHAR)));
    EXPECT_EQ(inout.data.size(), size_t(kOdbcMaxOutputChars + 1) * sizeof(SQLWCHAR));
    EXPECT_EQ(inout.bind.sqlType, SQL_WLONGVARCHAR);
    EXPECT_EQ(decodeOdbcValue(ftWideString, inout.data.data(), inout.indicator), QVariant(QStringLiteral("ignored")));
}

TEST(OdbcValueConversion, ValuesThatDoNotFitFail) {
    const QList<Parameter> bad = {input(ftInteger, QVariant(QStringLiteral("abc"))),
                                  input(ftByte, QVariant::fromValue<qint32>(256)),
                                  input(ftShortint, QVariant::fromValue<qint32>(200)),
                                  input(ftSmallint, QVariant::fromValue<qint32>(40000)),
                                  input(ftInteger, QVariant::fromValue<qint64>(1LL << 40)),
                                  input(ftFloat, QVariant(QStringLiteral("x"))),
                                  input(ftUnknown, QVariant(1))};
    for (const Parameter& p : bad) {
        SCOPED_TRACE(fieldTypeName(p.type).toStdString());
        EXPECT_THROW(encodeOdbcValue(p), DatabaseError);
    }
}

TEST(OdbcValueConversion, InfersTypesOfUntypedValues) {
    EXPECT_EQ(inferFieldType(QVariant(1)), ftInteger);
    EXPECT_EQ(inferFieldType(QVariant::fromValue<qint64>(1)), ftLargeint);
    EXPECT_EQ(inferFieldType(QVariant(true)), ftBoolean);
    EXPECT_EQ(inferFieldType(QVariant(1.5)), ftFloat);
    EXPECT_EQ(inferFieldType(QVariant(QByteArray("x"))), ftBlob);
    EXPECT_EQ(inferFieldType(QVariant(QUuid::createUuid())), ftGuid);
    EXPECT_EQ(inferFieldType(QVariant(QStringLiteral("x"))), ftWideString);
    EXPECT_EQ(inferFieldType(QVariant()), ftWideString);
}
