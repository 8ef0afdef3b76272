#include "DbValue.h"
#include "Exception.h"

#include <gtest/gtest.h>

using namespace kvp::db;

namespace {

TEST(DbValue, ConvertsLikeTypedGetters) {
    EXPECT_EQ(valueToInt32(QVariant(QStringLiteral(" 42 "))), 42);
    EXPECT_EQ(valueToInt64(QVariant(QStringLiteral("9000000000"))), 9000000000LL);
    EXPECT_EQ(valueToInt32(QVariant(2.5)), 2);  // rounds half to even
    EXPECT_EQ(valueToInt32(QVariant(3.5)), 4);
    EXPECT_DOUBLE_EQ(valueToDouble(QVariant(QStringLiteral("1.25"))), 1.25);
    EXPECT_EQ(valueToString(QVariant(0.1)), QStringLiteral("0.1"));
    EXPECT_EQ(valueToString(QVariant(true)), QStringLiteral("True"));
    EXPECT_TRUE(valueToBool(QVariant(QStringLiteral("yes"))));
    EXPECT_FALSE(valueToBool(QVariant(0)));
    const QUuid guid = QUuid::fromString(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}"));
    EXPECT_EQ(valueToString(QVariant::fromValue(guid)), QStringLiteral("{01234567-89AB-CDEF-0123-456789ABCDEF}"));
    EXPECT_EQ(valueToGuid(QVariant(QStringLiteral("01234567-89AB-CDEF-0123-456789ABCDEF"))), guid);
    EXPECT_DOUBLE_EQ(valueToDateTime(QVariant(QStringLiteral("1900-01-01 12:00:00"))), 2.5);
}

TEST(DbValue, NullGivesEmptyValues) {
    const QVariant null;
    EXPECT_EQ(valueToInt32(null), 0);
    EXPECT_EQ(valueToInt64(null), 0);
    EXPECT_EQ(valueToDouble(null), 0.0);
    EXPECT_EQ(valueToString(null), QString());
    EXPECT_FALSE(valueToBool(null));
    EXPECT_TRUE(valueToBytes(null).isEmpty());
    EXPECT_TRUE(valueToGuid(null).isNull());
    EXPECT_FALSE(toFieldValue(ftInteger, null).isValid());
}

TEST(DbValue, BadTextThrows) {
    EXPECT_THROW(valueToInt32(QVariant(QStringLiteral("12abc"))), kvp::FormatError);
    EXPECT_THROW(valueToInt32(QVariant(qint64(1) << 40)), kvp::FormatError);
    EXPECT_THROW(valueToDouble(QVariant(QStringLiteral("1,5"))), kvp::FormatError);
    EXPECT_THROW(valueToBool(QVariant(QStringLiteral("maybe"))), kvp::FormatError);
    EXPECT_THROW(valueToGuid(QVariant(QStringLiteral("not a guid"))), kvp::FormatError);
}

TEST(DbValue, DateTimesMatchTheDayCount) {
    struct Case {
        double days;
        QDateTime utc;
    };
    for (const Case& c : {Case{0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)},
                          Case{45000.75, QDateTime(QDate(2023, 3, 15), QTime(18, 0), Qt::UTC)},
                          Case{-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC)}}) {
        EXPECT_EQ(dateTimeToQt(c.days), c.utc) << c.days;
        EXPECT_DOUBLE_EQ(dateTimeFromQt(c.utc), c.days) << c.days;
    }
}

}  // namespace
