#include "MSK_Globals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------------------
// Store date-time value <-> serial.

TEST(OPVDateTime, SerialToValue)
{
    struct Case {
        double serial;
        int32_t date, time;
    };
    const Case cases[] = {
        {-1.0, -1, -1},
        {-2.0, -2, -2},
        {45000.5, 45000, 500000000},
        {-2.5, -2, -500000000},  // not the unset value
        {0.0, 0, 0},
        {0.25, 0, 250000000},
        {-3.25, -3, -250000000},
        {10.0 + 1.4e-9, 10, 1},  // rounding to the nearest unit of 10^-9 day
        {10.0 + 1.6e-9, 10, 2},
        {-10.0 - 1.6e-9, -10, -2},
        {5.9999999999, 5, 1000000000},  // no carry into Date
        {-1.5, -1, -500000000},
        {2.5e-9, 0, 2},  // exact ties round to even
        {3.5e-9, 0, 4},
        {5e-10, 0, 0},
        {-2.5e-9, 0, -2},
    };
    for (const Case& c : cases) {
        const TskObjectPropertyValueDateTime v = DateTimeToObjectPropertyValueDateTime(c.serial);
        EXPECT_EQ(v.Date, c.date) << c.serial;
        EXPECT_EQ(v.Time, c.time) << c.serial;
    }
}

TEST(OPVDateTime, ValueToSerial)
{
    struct Case {
        int32_t date, time;
        double serial;
    };
    const Case cases[] = {
        {-1, -1, -1.0},
        {-2, -2, -2.0},
        {45000, 500000000, 45000.5},
        {-2, -500000000, -2.5},
        {-1, 0, -1.0},
        {-2, 0, -2.0},
        {5, 1000000000, 6.0},
        {0, 0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ObjectPropertyValueDateTimeToDateTime({c.date, c.time}), c.serial) << c.date << "," << c.time;
}

TEST(OPVDateTime, RoundTripsKeepTheMoment)
{
    for (const double serial : {45000.5, -2.5, -1.0, -2.0, 44927.123456789, 1.0 / 3.0, 73050.999999}) {
        const double back = ObjectPropertyValueDateTimeToDateTime(DateTimeToObjectPropertyValueDateTime(serial));
        EXPECT_NEAR(back, serial, 0.6e-9) << serial;
    }
    for (const TskObjectPropertyValueDateTime v : {TskObjectPropertyValueDateTime{45000, 123456789},
                                                   TskObjectPropertyValueDateTime{-1, -1},
                                                   TskObjectPropertyValueDateTime{-2, -2},
                                                   TskObjectPropertyValueDateTime{36526, 999999999}}) {
        const TskObjectPropertyValueDateTime back =
            DateTimeToObjectPropertyValueDateTime(ObjectPropertyValueDateTimeToDateTime(v));
        EXPECT_EQ(CompareOPVDateTime(back, v), 0) << v.Date << "," << v.Time;
    }
}

TEST(OPVDateTime, OutOfRangeSerialsGiveUndefined)
{
    for (const double serial : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), 3.0e9, -3.0e9, 1.0e300}) {
        const TskObjectPropertyValueDateTime v = DateTimeToObjectPropertyValueDateTime(serial);
        EXPECT_EQ(CompareOPVDateTime(v, UndefinedObjectPropertyValueDateTime), 0) << serial;
    }
    const TskObjectPropertyValueDateTime edge = DateTimeToObjectPropertyValueDateTime(2147483647.5);
    EXPECT_EQ(edge.Date, 2147483647);
    EXPECT_EQ(edge.Time, 500000000);
}

TEST(OPVDateTime, CompareAndDifference)
{
    EXPECT_EQ(CompareOPVDateTime({5, 1000000000}, {6, 0}), -1);  // pairs as stored
    EXPECT_EQ(CompareOPVDateTime({6, 0}, {5, 1000000000}), 1);
    EXPECT_EQ(CompareOPVDateTime({6, 7}, {6, 7}), 0);
    EXPECT_EQ(CompareOPVDateTime({6, -7}, {6, 7}), -1);
    EXPECT_EQ(DifferenceOPVDateTime({2, 0}, {1, 500000000}), 43200000);
    EXPECT_EQ(DifferenceOPVDateTime({1, 500000000}, {2, 0}), -43200000);
    EXPECT_EQ(DifferenceOPVDateTime({3, 1}, {3, 0}), 0);  // 0.0864 ms truncated
    EXPECT_EQ(DifferenceOPVDateTime({3, 12}, {3, 0}), 1);  // 1.0368 ms
    // 32-bit day difference wraps, without undefined behaviour.
    EXPECT_EQ(DifferenceOPVDateTime({std::numeric_limits<int32_t>::min(), 0}, {1, 0}),
              static_cast<int64_t>(std::numeric_limits<int32_t>::max()) * 86400000);
}

TEST(OPVDateTime, ResetAndDefinitionTimeStamps)
{
    TskObjectPropertyValueDateTime v{3, 4};
    v.SetUndefined();
    EXPECT_EQ(v.Date, -1);
    EXPECT_EQ(v.Time, -1);

    TskMeshvaultDateTime a{10, 5};
    EXPECT_FALSE(a.IsUndefined());
    EXPECT_EQ(a.Compare({10, 6}), -1);
    EXPECT_EQ(a.Compare({9, 600000000000LL}), 1);
    EXPECT_EQ(a.Compare({10, 5}), 0);
    a.SetUndefined();
    EXPECT_TRUE(a.IsUndefined());

    TskHomeOrganizationDefinitionTimeStamp s1{{10, 5}, {20, 1}};
    EXPECT_EQ(s1.Compare({{10, 5}, {20, 2}}), -1);  // first equal: second decides
    EXPECT_EQ(s1.Compare({{10, 4}, {99, 9}}), 1);
    EXPECT_EQ(s1.Compare(s1), 0);
    EXPECT_FALSE(s1.IsUndefined());
    s1.DynamicGeneratedValueChangeWriteTime.SetUndefined();
    EXPECT_TRUE(s1.IsUndefined());
    s1.SetUndefined();
    EXPECT_TRUE(s1.ObjectTypeListWriteTime.IsUndefined());
}

// ---------------------------------------------------------------------------------------
// Duplicate keys and key lists.

TEST(EliminateDuplicateKeys, KeepsFirstOccurrenceOrder)
{
    struct Case {
        TskObjectKeys input;
        TskObjectKeys expected;
    };
    const Case cases[] = {
        {{{1, 5}, {1, 6}, {1, 5}, {2, 5}}, {{1, 5}, {1, 6}, {2, 5}}},
        {{{1, 5}}, {{1, 5}}},
        {{}, {}},
        {{{-1, -1}, {-1, -1}, {-1, -1}}, {{-1, -1}}},
        {{{2, 1}, {1, 2}, {2, 1}, {1, 2}, {3, 3}}, {{2, 1}, {1, 2}, {3, 3}}},
        {{{1, 0x100000001LL}, {1, 1}}, {{1, 0x100000001LL}, {1, 1}}},
    };
    for (const Case& c : cases) {
        TskObjectKeys keys = c.input;
        EliminateDuplicateKeys(keys);
        ASSERT_EQ(keys.size(), c.expected.size());
        for (qsizetype i = 0; i < keys.size(); ++i)
            EXPECT_TRUE(MatchKeys(keys[i], c.expected[i])) << i;
    }
}

TEST(ObjectKeysToText, DecimalPairsJoinedBySemicolon)
{
    EXPECT_EQ(ObjectKeysToText(TskObjectKeys{{3, 1047}, {3, 1048}}), QStringLiteral("3;1047;3;1048"));
    EXPECT_EQ(ObjectKeysToText(TskObjectKeys{}), QString());
    EXPECT_EQ(ObjectKeysToText(TskObjectKeys{{-1, -1}}), QStringLiteral("-1;-1"));

    DelimitedTextList list;
    list.Strings << QStringLiteral("x");
    ObjectKeysToText(TskObjectKeys{{1, 2}}, u'|', list);  // appends, does not clear
    EXPECT_EQ(list.Delimiter, QChar(u'|'));
    EXPECT_EQ(list.Strings, (QStringList{QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(list.DelimitedText(), QStringLiteral("x|1|2"));
}

TEST(DelimitedTextList, QuotesOnlyWhereNeeded)
{
    DelimitedTextList list;
    list.Delimiter = u';';
    list.Strings = {QStringLiteral("a"), QStringLiteral("b c"), QStringLiteral("d;e"), QStringLiteral("f\"g"),
                    QString()};
    EXPECT_EQ(list.DelimitedText(), QStringLiteral("a;\"b c\";\"d;e\";\"f\"\"g\";"));
    list.Strings = {QString()};
    EXPECT_EQ(list.DelimitedText(), QStringLiteral("\"\""));
    list.StrictDelimiter = true;
    list.Strings = {QStringLiteral("b c")};
    EXPECT_EQ(list.DelimitedText(), QStringLiteral("b c"));
}

TEST(DelimitedTextList, StrictReading)
{
    struct Case {
        const char* text;
        QStringList entries;
    };
    const Case cases[] = {
        {"", {}},
        {"a;b", {"a", "b"}},
        {"a;;b", {"a", "", "b"}},
        {"a;", {"a", ""}},
        {";", {"", ""}},
        {" a ;b", {" a ", "b"}},
        {"\"x;y\";z", {"x;y", "z"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
    };
    for (const Case& c : cases) {
        DelimitedTextList list;
        list.Delimiter = u';';
        list.StrictDelimiter = true;
        list.SetDelimitedText(QString::fromLatin1(c.text));
        EXPECT_EQ(list.Strings, c.entries) << c.text;
    }
}

TEST(DelimitedTextList, LooseReadingSplitsAtBlanks)
{
    DelimitedTextList list;
    list.Delimiter = u';';
    list.SetDelimitedText(QStringLiteral("  a b; c"));
    EXPECT_EQ(list.Strings, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

// ---------------------------------------------------------------------------------------
// Version numbers.

TEST(VersionNumber, Decode)
{
    struct Case {
        const char* text;
        TskVersionNumber expected;
    };
    const Case cases[] = {
        {"2.7.0.85405", {2, 7, 0, 85405}},
        {"2 . 7 . 0 . 1", {2, 7, 0, 1}},
        {"\t2.7.0.1 ", {2, 7, 0, 1}},
        {"-1.-1.-1.-1", {-1, -1, -1, -1}},
        {"2.7.0", {-1, -1, -1, -1}},
        {"2.7.x.1", {-1, -1, -1, -1}},
        {"2.7.0.1.5", {-1, -1, -1, -1}},
        {"", {-1, -1, -1, -1}},
        {"2..0.1", {-1, -1, -1, -1}},
        {"2.7.0.99999999999", {-1, -1, -1, -1}},  // out of 32-bit range
        {"2.7.0.2147483647", {2, 7, 0, 2147483647}},
    };
    for (const Case& c : cases) {
        TskVersionNumber v{9, 9, 9, 9};
        v.Decode(QString::fromLatin1(c.text));
        EXPECT_TRUE(v.Matches(c.expected)) << c.text << " gave " << v.ToString().toStdString();
    }
}

TEST(VersionNumber, CompareFormatAndResets)
{
    const TskVersionNumber v{2, 7, 0, 1};
    EXPECT_EQ(v.Compare({2, 6, 9, 9}), 1);
    EXPECT_EQ(v.Compare({2, 7, 0, 1}), 0);
    EXPECT_EQ(v.Compare({2, 7, 0, 2}), -1);
    EXPECT_EQ(v.Compare({3, 0, 0, 0}), -1);
    EXPECT_EQ(v.Compare({-1, -1, -1, -1}), 1);  // signed comparison
    EXPECT_EQ(v.ToString(), QStringLiteral("2.7.0.1"));
    EXPECT_EQ(ExpectedTablesVersionNumber.ToString(), QStringLiteral("2.7.0.85405"));
    EXPECT_EQ(ExpectedStoredProceduresVersionNumber.ToString(), QStringLiteral("2.7.0.55905"));
    EXPECT_EQ(UndefinedVersionNumber.ToString(), QStringLiteral("-1.-1.-1.-1"));

    TskVersionNumber w;
    EXPECT_TRUE(w.IsNull());
    w.Encode(1, 2, 3, 4);
    EXPECT_FALSE(w.IsNull());
    EXPECT_FALSE(w.IsUndefined());
    w.SetUndefined();
    EXPECT_TRUE(w.IsUndefined());
}

TEST(MeshvaultVersion, MatchesComparesTablesAndProceduresOnly)
{
    TskMeshvaultVersion a;
    a.TablesVersionNumber = ExpectedTablesVersionNumber;
    a.StoredProceduresVersionNumber = ExpectedStoredProceduresVersionNumber;
    a.ProductVersionNumber = {1, 0, 0, 0};
    TskMeshvaultVersion b = a;
    b.ProductVersionNumber = {2, 0, 0, 0};
    b.AppCompatibilityVersionNumber = {5, 0, 0, 0};
    EXPECT_TRUE(a.Matches(b));
    b.StoredProceduresVersionNumber.Build = 1;
    EXPECT_FALSE(a.Matches(b));
    b.SetUndefined();
    for (const TskVersionNumber& v : {b.TablesVersionNumber, b.StoredProceduresVersionNumber, b.ProductVersionNumber,
                                      b.ObjectTypeVersionNumber, b.ObjectVersionNumber, b.AppCompatibilityVersionNumber})
        EXPECT_TRUE(v.IsUndefined());
}

// ---------------------------------------------------------------------------------------
// Integer texts.

TEST(TryTextToInt, DecimalAndHexadecimal)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {
        {"12", true, 12},          {"  -12", true, -12},      {"+7", true, 7},
        {"0xFF", true, 255},       {"0xffffffff", true, -1},  {"$80000000", true, std::numeric_limits<int32_t>::min()},
        {"x1A", true, 26},         {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483648", false, 0},  {"0x100000000", false, 0}, {"", false, 0},
        {"0x", false, 0},          {"12 ", false, 0},         {"1 2", false, 0},
        {"0xG1", false, 0},        {"-", false, 0},           {"99999999999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(TryTextToInt32(QString::fromLatin1(c.text), value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    int64_t big = 0;
    EXPECT_TRUE(TryTextToInt64(QStringLiteral("0xFFFFFFFFFFFFFFFF"), big));
    EXPECT_EQ(big, -1);
    EXPECT_TRUE(TryTextToInt64(QStringLiteral("-9223372036854775808"), big));
    EXPECT_EQ(big, std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(TryTextToInt64(QStringLiteral("0x10000000000000000"), big));
    EXPECT_FALSE(TryTextToInt64(QStringLiteral("9223372036854775808"), big));
}

// ---------------------------------------------------------------------------------------
// Spreadsheet formula errors.

TEST(SSErrorCode, EachFormulaErrorHasItsResultCode)
{
    struct Case {
        int32_t error;  // the engine's value
        int32_t code;
    };
    const Case cases[] = {
        {0, 1},      // none
        {1, 25502},  // null
        {2, 25503},  // division by zero
        {3, 25504},  // value
        {4, 25505},  // reference
        {5, 25506},  // name
        {6, 25507},  // number
        {7, 1},      // not available: no failure
        {8, 25008},
        {-1, 25008},
        {255, 25008},
        {std::numeric_limits<int32_t>::min(), 25008},
        {std::numeric_limits<int32_t>::max(), 25008},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SSErrorCodeToMeshvaultReturnCode(static_cast<TskSSFormulaError>(c.error)), c.code) << c.error;
}

TEST(SSErrorCode, EnumerationKeepsTheEnginesOrder)
{
    const TskSSFormulaError order[] = {ssfeNone,      ssfeNull, ssfeDivisionByZero, ssfeValue,
                                       ssfeReference, ssfeName, ssfeNumber,         ssfeNotAvailable};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(static_cast<int32_t>(order[i]), i);
}
