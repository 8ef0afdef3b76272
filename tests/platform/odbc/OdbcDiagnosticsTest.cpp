#include "OdbcDiagnostics.h"

#include <gtest/gtest.h>

#include <sqlext.h>

using namespace kvp::db;

namespace {

ErrorItem item(const char* sqlState, int32_t nativeError) {
    return ErrorItem{QStringLiteral("text"), nativeError, 0, QString::fromLatin1(sqlState), QString()};
}

}  // namespace

TEST(OdbcDiagnostics, NumberOfOneRecord) {
    const struct {
        const char* sqlState;
        int32_t nativeError;
        bool connecting;
        int32_t expected;
    } cases[] = {
        {"28000", 18456, false, kAuthenticationFailed},
        {"28000", 0, true, kAuthenticationFailed},
        {"42000", 18456, true, kAuthenticationFailed},  // login failed, reported under another state
        {"42000", 18488, true, kAuthenticationFailed},  // password must be changed
        {"08001", 0, true, kUnspecifiedError},
        {"08S01", 20009, false, kUnspecifiedError},     // connection lost mid-command
        {"08004", 4060, true, kUnspecifiedError},
        {"HY008", 0, false, kCancelled},
        {"HY008", 0, true, kCancelled},
        {"23000", 2627, false, kCommandError},
        {"40001", 1205, false, kCommandError},
        {"42000", 530, false, kCommandError},
        {"HYT00", 0, false, kCommandError},             // command time-out: the session lives on
        {"HYT00", 0, true, kUnspecifiedError},          // login time-out: server not reachable
        {"IM002", 0, true, kUnspecifiedError},
        {"01000", 0, false, kCommandError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sqlState) + " " + std::to_string(c.nativeError) + (c.connecting ? " connecting" : ""));
        EXPECT_EQ(errorNumberForDiagnostic(QString::fromLatin1(c.sqlState), c.nativeError, c.connecting), c.expected);
    }
}

TEST(OdbcDiagnostics, MostTellingRecordDecidesTheCallsNumber) {
    const struct {
        ErrorList errors;
        bool connecting;
        int32_t expected;
    } cases[] = {
        {{item("08S01", 20009), item("28000", 18456), item("08001", 0)}, true, kAuthenticationFailed},
        {{item("HY008", 0), item("08S01", 20009)}, false, kUnspecifiedError},
        {{item("42000", 102), item("HY008", 0)}, false, kCancelled},
        {{item("23000", 2627), item("01000", 3621)}, false, kCommandError},
        {{}, false, kCommandError},
        {{}, true, kUnspecifiedError},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(errorNumberForDiagnostics(cases[i].errors, cases[i].connecting), cases[i].expected) << i;
}

TEST(OdbcDiagnostics, ReadsEveryRecordOfAHandle) {
    SQLHENV env = SQL_NULL_HENV;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)));
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)));
    SQLCHAR text[] = "Driver={KovalinNoSuchDriver};Server=x";
    EXPECT_FALSE(SQL_SUCCEEDED(
        SQLDriverConnect(dbc, nullptr, text, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)));
    const ErrorList errors = readOdbcDiagnostics(SQL_HANDLE_DBC, dbc, true, QStringLiteral("fallback"));
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_NE(errors.first().description, QStringLiteral("fallback"));
    EXPECT_TRUE(errors.first().description.contains(QStringLiteral("KovalinNoSuchDriver")))
        << errors.first().description.toStdString();
    for (const ErrorItem& e : errors) {
        EXPECT_EQ(e.number, kUnspecifiedError);
        EXPECT_EQ(e.sqlState.size(), 5);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

TEST(OdbcDiagnostics, FallsBackToOneRecordWhenTheHandleHasNone) {
    try {
        throwOdbcError(SQL_HANDLE_STMT, SQL_NULL_HANDLE, QStringLiteral("Cannot read the result"));
        FAIL() << "no exception";
    } catch (const DatabaseError& e) {
        ASSERT_EQ(e.errors().size(), 1);
        EXPECT_EQ(e.message(), QStringLiteral("Cannot read the result"));
        EXPECT_EQ(e.number(), kCommandError);
    }
}
