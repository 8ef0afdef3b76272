// The whole road a client call takes: data-access connection and command -> embedded provider
// -> session -> interpreter or procedure registry -> SQLite, and back as datasets and errors.
#include "DbCommand.h"
#include "DbConnection.h"
#include "DbDataset.h"
#include "EmbeddedProvider.h"
#include "FaultInjector.h"
#include "ProcedureRegistry.h"
#include "StoreTestSupport.h"
#include "TestSession.h"

#include <QThread>
#include <QUuid>
#include <sqlite3.h>

#include <thread>

using namespace kvp::db;
using kvtest::dbErrorOf;

namespace {

// A procedure that runs until it is cancelled (a recursive count the size of a long query).
void registerSlowProcedure() {
    static std::once_flag once;
    std::call_once(once, [] {
        kves::ProcedureDef def;
        def.name = QStringLiteral("dbo.KVTEST_SLOW");
        def.handler = [](kves::ProcedureCall& call) {
            auto* session = dynamic_cast<kves::Session*>(&call.session);
            ASSERT_NE(session, nullptr);
            call.result.recordSets.push_back(session->query(QStringLiteral(
                "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000000) "
                "SELECT count(*) AS N FROM c")));
        };
        kves::ProcedureRegistry::instance().add(def);
    });
}

class EmbeddedProviderTest : public kvtest::StoreTest {
protected:
    void SetUp() override {
        kvestest::registerSampleTables();
        registerSlowProcedure();
        kves::registerEmbeddedProvider();
        StoreTest::SetUp();
    }
    void TearDown() override { kves::FaultInjector::clear(); }

    static int32_t spidOf(Connection& connection) {
        Command query(&connection);
        query.setCommandText(QStringLiteral("SELECT @@SPID AS [SESSIONID]"));
        Dataset result = query.open();
        return result.fieldByName(QStringLiteral("SESSIONID")).asInteger();
    }

    static void runBatch(Connection& connection, const QString& batch) {
        Command command(&connection);
        command.setCommandText(batch);
        command.execute();
    }

    // Reads KVTEST's row (k1, k2) through KVTEST_R; the dataset is empty when there is none.
    static Dataset readRow(Connection& connection, int32_t k1, int64_t k2) {
        Command read(&connection);
        read.setCommandType(cmdStoredProc);
        read.setCommandText(QStringLiteral("dbo.KVTEST_R"));
        read.createParameter(QStringLiteral("K1"), ftInteger, pdInput, 0, k1);
        read.createParameter(QStringLiteral("K2"), ftLargeint, pdInput, 0, qint64(k2));
        return read.open();
    }
};

TEST_F(EmbeddedProviderTest, EachConnectionIsItsOwnSession) {
    auto first = connectAdmin();
    auto second = connectAdmin();
    EXPECT_NE(spidOf(*first), spidOf(*second));
    EXPECT_GT(spidOf(*first), 50);
}

TEST_F(EmbeddedProviderTest, ARolledBackTransactionIsInvisibleToAnotherSession) {
    auto writer = connectAdmin();
    auto reader = connectAdmin();
    writer->beginTrans();
    runBatch(*writer, QStringLiteral("EXEC dbo.KVTEST_WN @K1=1, @K2=2, @S=N'draft', @REQ=0"));
    EXPECT_TRUE(readRow(*writer, 1, 2).recordCount() == 1) << "a session sees its own uncommitted row";
    EXPECT_EQ(readRow(*reader, 1, 2).recordCount(), 0) << "read committed: no dirty reads";
    writer->rollbackTrans();
    EXPECT_EQ(readRow(*writer, 1, 2).recordCount(), 0);

    writer->beginTrans();
    runBatch(*writer, QStringLiteral("EXEC dbo.KVTEST_WN @K1=1, @K2=3, @S=N'kept', @REQ=0"));
    writer->commitTrans();
    Dataset kept = readRow(*reader, 1, 3);
    ASSERT_EQ(kept.recordCount(), 1);
    EXPECT_EQ(kept.fieldByName(QStringLiteral("S")).asString(), QStringLiteral("kept"));
}

TEST_F(EmbeddedProviderTest, StoredProcedureRoundTripWithEveryTypeAndNull) {
    auto connection = connectAdmin();
    const QUuid guid = QUuid::createUuid();
    Command write(connection.get());
    write.setCommandType(cmdStoredProc);
    write.setCommandText(QStringLiteral("dbo.KVTEST_W"));
    write.createParameter(QStringLiteral("K1"), ftInteger, pdInput, 0, -5);
    write.createParameter(QStringLiteral("K2"), ftLargeint, pdInput, 0, qint64(1) << 40);
    write.createParameter(QStringLiteral("I"), ftInteger, pdInput, 0, QVariant());
    write.createParameter(QStringLiteral("F"), ftFloat, pdInput, 0, 2.5e-3);
    write.createParameter(QStringLiteral("S"), ftWideString, pdInput, 10, QStringLiteral("Zürich €"));
    write.createParameter(QStringLiteral("V"), ftBlob, pdInput, -1, QByteArray("\x00\x01\xff", 3));
    write.createParameter(QStringLiteral("G"), ftGuid, pdInput, 0, guid);
    write.createParameter(QStringLiteral("BT"), ftBoolean, pdInput, 0, true);
    write.createParameter(QStringLiteral("D"), ftDateTime, pdInput, 0, 45000.75);
    write.createParameter(QStringLiteral("REQ"), ftInteger, pdInput, 0, 1);
    write.execute();

    Dataset row = readRow(*connection, -5, qint64(1) << 40);
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_TRUE(row.fieldByName(QStringLiteral("I")).isNull());
    EXPECT_DOUBLE_EQ(row.fieldByName(QStringLiteral("F")).asFloat(), 2.5e-3);
    EXPECT_EQ(row.fieldByName(QStringLiteral("S")).asString(), QStringLiteral("Zürich €"));
    EXPECT_EQ(row.fieldByName(QStringLiteral("V")).asBytes(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(row.fieldByName(QStringLiteral("G")).asGuid(), guid);
    EXPECT_TRUE(row.fieldByName(QStringLiteral("BT")).asBoolean());
    EXPECT_DOUBLE_EQ(row.fieldByName(QStringLiteral("D")).asDateTime(), 45000.75);
    EXPECT_THROW(row.fieldByName(QStringLiteral("NOPE")), kvp::Exception);
}

TEST_F(EmbeddedProviderTest, AWrongParameterFailsLoudlyAndFillsTheErrorCollection) {
    auto connection = connectAdmin();
    Command call(connection.get());
    call.setCommandType(cmdStoredProc);
    call.setCommandText(QStringLiteral("dbo.KVTEST_R"));
    call.createParameter(QStringLiteral("K1"), ftInteger, pdInput, 0, 1);
    call.createParameter(QStringLiteral("KX"), ftLargeint, pdInput, 0, 1);
    EXPECT_EQ(dbErrorOf([&] { call.open(); }).nativeError(), 8145);
    ASSERT_FALSE(connection->errors().isEmpty());
    EXPECT_EQ(connection->errors().last().nativeError, 8145);
}

TEST_F(EmbeddedProviderTest, LoginOutcomesCarryTheNumbersTheClientMaps) {
    struct Case {
        const char* name;
        QString user;
        QString password;
        QString folderOverride;
        int32_t number;
        int32_t nativeError;
    };
    const Case cases[] = {
        {"wrong password", kvtest::kAdmin, QStringLiteral("nope"), {}, kAuthenticationFailed, 18456},
        {"unknown login", QStringLiteral("ghost"), QStringLiteral("x"), {}, kAuthenticationFailed, 18456},
        {"missing store folder", kvtest::kAdmin, kvtest::kAdminPassword, folder.file(QStringLiteral("none")),
         kUnspecifiedError, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connection connection;
        const QString place = c.folderOverride.isEmpty() ? folder.path() : c.folderOverride;
        connection.setConnectionString(QStringLiteral("Provider=SQLOLEDB;Data Source=embedded:") + place);
        connection.setDefaultDatabase(kvtest::kDatabase);
        const DatabaseError error = dbErrorOf([&] { connection.open(c.user, c.password); });
        EXPECT_EQ(error.number(), c.number);
        EXPECT_EQ(error.nativeError(), c.nativeError);
        EXPECT_FALSE(connection.connected());
        EXPECT_FALSE(error.message().contains(c.password)) << "a password never appears in an error";
    }
}

TEST_F(EmbeddedProviderTest, ALoginNameCannotBreakOutOfItsQuoting) {
    auto admin = connectAdmin();
    const QString evil = QStringLiteral("x]; DROP USER [storeadmin]; --'");
    runBatch(*admin, QStringLiteral("CREATE LOGIN [x]]; DROP USER [storeadmin]]; --'] WITH PASSWORD = N'p''w-X9z!'"));
    runBatch(*admin, QStringLiteral("CREATE USER [x]]; DROP USER [storeadmin]]; --'] FOR LOGIN [x]]; DROP USER "
                                    "[storeadmin]]; --']"));
    runBatch(*admin, QStringLiteral("EXEC sp_addrolemember N'MeshvaultUser', N'x]; DROP USER [storeadmin]; --'''"));
    auto person = connect(evil, QStringLiteral("p'w-X9z!"));
    EXPECT_TRUE(person->connected());
    EXPECT_TRUE(connectAdmin()->connected()) << "the administrator's user must still exist";
}

TEST_F(EmbeddedProviderTest, FaultInjectionFailsOnlyTheNextMatchingCall) {
    auto connection = connectAdmin();
    kves::FaultInjector::armFault(QStringLiteral("KVTEST_WN"), kves::FaultKind::DuplicateKey);
    runBatch(*connection, QStringLiteral("SELECT 1 AS X"));  // does not match: untouched
    const DatabaseError error =
        dbErrorOf([&] { runBatch(*connection, QStringLiteral("EXEC dbo.KVTEST_WN @K1=9, @K2=9, @REQ=0")); });
    EXPECT_EQ(error.nativeError(), 2627);
    EXPECT_TRUE(error.message().contains(QStringLiteral("PK_OPV")));
    runBatch(*connection, QStringLiteral("EXEC dbo.KVTEST_WN @K1=9, @K2=9, @REQ=0"));
    EXPECT_EQ(readRow(*connection, 9, 9).recordCount(), 1);
}

TEST_F(EmbeddedProviderTest, AsynchronousOpenCompletes) {
    auto connection = connectAdmin();
    Command query(connection.get());
    query.setCommandText(QStringLiteral("SELECT @@SPID AS [SESSIONID]"));
    query.openAsync();
    ASSERT_TRUE(query.waitForCompletion(30000));
    EXPECT_EQ(query.state(), ExecutionState::Done);
    Dataset result = query.takeResult();
    EXPECT_EQ(result.fieldByName(QStringLiteral("SESSIONID")).asInteger(), spidOf(*connection));
}

TEST_F(EmbeddedProviderTest, CancelFromAnotherThreadStopsALongQuery) {
    auto connection = connectAdmin();
    Command slow(connection.get());
    slow.setCommandType(cmdStoredProc);
    slow.setCommandText(QStringLiteral("dbo.KVTEST_SLOW"));
    slow.openAsync();
    QThread::msleep(50);
    std::thread canceller([&] { slow.cancel(); });
    canceller.join();
    ASSERT_TRUE(slow.waitForCompletion(30000));
    EXPECT_EQ(slow.state(), ExecutionState::Cancelled);
    EXPECT_EQ(dbErrorOf([&] { slow.takeResult(); }).number(), kCancelled);
    EXPECT_GT(spidOf(*connection), 50) << "the session stays usable after a cancel";
}

}  // namespace
