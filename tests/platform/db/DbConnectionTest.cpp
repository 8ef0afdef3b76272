#include "DbConnection.h"
#include "Exception.h"
#include "FakeProvider.h"

#include <gtest/gtest.h>

using namespace kvp::db;

namespace {

const QString kString = QStringLiteral(
    "Provider=SQLOLEDB;Persist Security Info=False;DataTypeCompatibility=80;Application Name=App (MainThread);;"
    "Data Source=embedded:/tmp/store");

class DbConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection.setConnectionString(kString);
        connection.setDefaultDatabase(QStringLiteral("Meshvault"));
    }

    kvtest::FakeProvider& fake = kvtest::FakeProvider::install();
    Connection connection;
};

TEST_F(DbConnectionTest, Defaults) {
    Connection fresh;
    EXPECT_EQ(fresh.connectionTimeout(), 10);
    EXPECT_EQ(fresh.commandTimeout(), 0);
    EXPECT_FALSE(fresh.connected());
    EXPECT_FALSE(fresh.inTransaction());
    EXPECT_THROW(fresh.session(), DatabaseError);
}

TEST_F(DbConnectionTest, OpenPassesTheStringDatabaseAndCredentials) {
    connection.setConnectionTimeout(7);
    connection.open(QStringLiteral("admin"), QStringLiteral("s3cret"));
    ASSERT_TRUE(connection.connected());
    const QList<ConnectOptions> opens = fake.opens();
    ASSERT_EQ(opens.size(), 1);
    const ConnectOptions& o = opens.first();
    EXPECT_EQ(o.provider, QStringLiteral("SQLOLEDB"));
    EXPECT_EQ(o.applicationName, QStringLiteral("App (MainThread)"));
    EXPECT_EQ(o.server, QStringLiteral("embedded:/tmp/store"));
    EXPECT_EQ(o.database, QStringLiteral("Meshvault"));
    EXPECT_EQ(o.user, QStringLiteral("admin"));
    EXPECT_EQ(o.password, QStringLiteral("s3cret"));
    EXPECT_EQ(o.loginTimeoutSeconds, 7);
    EXPECT_FALSE(connection.connectionString().contains(QStringLiteral("s3cret")));
    EXPECT_EQ(connection.connectionString(), kString);  // kept as given
}

TEST_F(DbConnectionTest, CloseAndReopen) {
    connection.open(QStringLiteral("u"), QStringLiteral("p"));
    EXPECT_EQ(fake.liveSessions(), 1);
    EXPECT_THROW(connection.open(QStringLiteral("u"), QStringLiteral("p")), DatabaseError);
    connection.close();
    EXPECT_FALSE(connection.connected());
    EXPECT_EQ(fake.liveSessions(), 0);
    connection.close();  // closing twice is harmless
    connection.open(QStringLiteral("u"), QStringLiteral("p"));
    EXPECT_TRUE(connection.connected());
    EXPECT_EQ(fake.opens().size(), 2);
}

TEST_F(DbConnectionTest, ErrorsOfAFailedOpenThenClearedBySuccess) {
    fake.failNextOpen({ErrorItem{QStringLiteral("Login failed for user 'u'."), 18456, kAuthenticationFailed,
                                 QStringLiteral("28000"), QString()}});
    try {
        connection.open(QStringLiteral("u"), QStringLiteral("bad"));
        ADD_FAILURE() << "open succeeded";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.number(), kAuthenticationFailed);
    }
    EXPECT_FALSE(connection.connected());
    ASSERT_EQ(connection.errors().size(), 1);
    EXPECT_EQ(connection.errors().first().nativeError, 18456);
    EXPECT_EQ(connection.errors().first().sqlState, QStringLiteral("28000"));
    connection.open(QStringLiteral("u"), QStringLiteral("good"));
    EXPECT_TRUE(connection.errors().isEmpty());
}

TEST_F(DbConnectionTest, TransactionsAreDelegated) {
    connection.open(QStringLiteral("u"), QStringLiteral("p"));
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(connection.beginTrans(), 1);
    EXPECT_EQ(connection.beginTrans(), 2);
    EXPECT_TRUE(connection.inTransaction());
    connection.commitTrans();
    EXPECT_EQ(connection.transactionCount(), 1);
    connection.rollbackTrans();
    EXPECT_FALSE(connection.inTransaction());

    EXPECT_THROW(connection.commitTrans(), DatabaseError);  // nothing to commit
    ASSERT_EQ(connection.errors().size(), 1);
    EXPECT_EQ(connection.errors().first().nativeError, 3902);
    connection.beginTrans();
    EXPECT_TRUE(connection.errors().isEmpty());
}

TEST_F(DbConnectionTest, NoProviderForOtherServers) {
    registerOdbcProvider({});
    connection.setConnectionString(QStringLiteral("Provider=SQLOLEDB;Data Source=realserver"));
    try {
        connection.open(QStringLiteral("u"), QStringLiteral("p"));
        ADD_FAILURE() << "open succeeded";
    } catch (const ComError& e) {
        EXPECT_EQ(e.code(), kUnspecifiedError);
    }
    EXPECT_FALSE(connection.connected());
}

TEST_F(DbConnectionTest, ConnectionStringIsChecked) {
    EXPECT_THROW(connection.setConnectionString(QStringLiteral("Data Source=x;Password=p")), kvp::FormatError);
    EXPECT_THROW(connection.setConnectionString(QStringLiteral("Data Source='x")), kvp::FormatError);
    EXPECT_EQ(connection.connectionString(), kString);
}

TEST_F(DbConnectionTest, OperationsOnAClosedConnectionFail) {
    EXPECT_THROW(connection.beginTrans(), DatabaseError);
    EXPECT_FALSE(connection.inTransaction());
}

}  // namespace
