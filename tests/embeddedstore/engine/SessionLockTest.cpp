// Sessions that want the store's write lock at the same time: logging in never waits for a
// writer, a writer waits until the lock is free or its command's time-out passes, and only a
// real deadlock makes a session the victim (1205).
#include "DbCommand.h"
#include "DbConnection.h"
#include "ProcedureTestSupport.h"

#include <future>

using namespace kvp::db;
using kvtest::dbErrorOf;

namespace {

const char* const kLoginFolderVariable = "KOVALIN_TEST_LOGIN_FOLDER";
const QByteArray kLoginMarker = "LOGIN-OUTCOME";

// The child: logs in once, waiting at most a millisecond for any lock, and reports
// "LOGIN-OUTCOME OK" or "LOGIN-OUTCOME <SQL state> <number>".
KVTEST_CHILD(SessionLockLogIn) {
    const QString folder = qEnvironmentVariable(kLoginFolderVariable);
    QByteArray outcome = "OK";
    try {
        kves::Session::open(folder, kvtest::kDatabase, kvtest::kAdmin, kvtest::kAdminPassword, QString(),
                            std::chrono::milliseconds(1));
    } catch (const DatabaseError& error) {
        outcome = error.errors().first().sqlState.toLatin1() + ' ' + QByteArray::number(quint32(error.number()), 16);
    }
    printf("\n%s %s\n", kLoginMarker.constData(), outcome.constData());
    fflush(stdout);
    return 0;
}

// "Transaction (Process ID <spid>) was deadlocked…" as SQL Server words it.
QString deadlockText(int32_t spid) {
    return QStringLiteral("Transaction (Process ID %1) was deadlocked on lock resources with another process and has "
                          "been chosen as the deadlock victim. Rerun the transaction.")
        .arg(spid);
}

class SessionLockTest : public kvtest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        exec(*openAdmin(), "CREATE TABLE probe (id INTEGER PRIMARY KEY, note TEXT)");
    }

    // A session that holds the write lock: a transaction with an uncommitted row.
    std::unique_ptr<kves::Session> openWriter() {
        auto writer = openAdmin();
        writer->beginTransaction();
        exec(*writer, "INSERT INTO probe (note) VALUES ('held')");
        return writer;
    }

    // The outcome line of a login in a new process, which installs nothing yet in its memory.
    std::string loginInAnotherProcess() {
        auto child = kvtest::startChild("SessionLockLogIn", kLoginFolderVariable, folder.path());
        EXPECT_TRUE(child->waitForStarted(30000));
        const QByteArray output = kvtest::readUntil(*child, kLoginMarker + " ");
        EXPECT_TRUE(child->waitForFinished(30000));
        const qsizetype at = output.indexOf(kLoginMarker + " ");
        if (at < 0) return "no outcome: " + (output + child->readAllStandardError()).toStdString();
        const qsizetype end = output.indexOf('\n', at);
        return output.mid(at + kLoginMarker.size() + 1, end < 0 ? -1 : end - at - kLoginMarker.size() - 1)
            .trimmed()
            .toStdString();
    }

    // Removes rows an open puts in when missing (as in a store made by an older build): an
    // identifier counter and a store property.
    void removeInstalledRows() {
        auto admin = openAdmin();
        exec(*admin, "DELETE FROM kvsys_id_counters WHERE kind = 'OID'");
        exec(*admin, "DELETE FROM kvsys_store_properties WHERE name = 'TablesVersion'");
    }
    int64_t installedRowsMissing() {
        auto admin = openAdmin();
        return count(*admin,
                     QStringLiteral("SELECT 2 - (SELECT count(*) FROM kvsys_id_counters WHERE kind = 'OID') - "
                                    "(SELECT count(*) FROM kvsys_store_properties WHERE name = 'TablesVersion')"));
    }
    int64_t nextObjectId() {
        auto admin = openAdmin();
        return count(*admin, QStringLiteral("SELECT next_id FROM kvsys_id_counters WHERE kind = 'OID'"));
    }
};

TEST_F(SessionLockTest, ANewProcessLogsInWhileAnotherSessionHoldsTheWriteLock) {
    auto writer = openWriter();
    EXPECT_EQ(loginInAnotherProcess(), "OK");
    EXPECT_EQ(writer->transactionCount(), 1);
    writer->commitTransaction();
}

TEST_F(SessionLockTest, OnlyAStoreThatLacksInstalledRowsIsWrittenWhenOpened) {
    removeInstalledRows();
    {
        auto writer = openWriter();
        EXPECT_EQ(loginInAnotherProcess(), "HYT00 80004005") << "the login time-out, as a connection error";
        writer->rollbackTransaction();
    }
    EXPECT_EQ(installedRowsMissing(), 2);
    EXPECT_EQ(loginInAnotherProcess(), "OK");
    EXPECT_EQ(installedRowsMissing(), 0) << "the open put the missing rows back";
}

// A writer through the data-access layer while another session holds the write lock: with no
// time-out it waits until the lock is free (held here for two seconds) and then writes; with a
// time-out, or when cancelled, it ends while the lock is still held, with the error the ODBC
// provider gives for the same, and the session lives on.
TEST_F(SessionLockTest, AWriterWaitsForTheLockUntilItsCommandTimeOut) {
    const struct {
        const char* what;
        int commandTimeout;
        bool cancel;
        const char* sqlState;  // of the error the waiter ends with; none when it writes
        int32_t number;
        const char* description;
    } cases[] = {
        {"no time-out", 0, false, nullptr, 0, nullptr},
        {"one second", 1, false, "HYT00", kCommandError, "Query timeout expired"},
        {"cancelled", 0, true, "HY008", kCancelled, "Operation cancelled by user."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto connection = connectAdmin();
        Command command(connection.get());
        command.setCommandText(QStringLiteral("BEGIN TRAN\nEXEC dbo.R_OID @COUNT = 1, @FIRST = NULL\nCOMMIT TRAN"));
        command.setCommandTimeout(c.commandTimeout);

        const int64_t nextId = nextObjectId();
        auto writer = openWriter();
        auto waiter = std::async(std::launch::async, [&]() -> ErrorList {
            try {
                command.execute();
                return {};
            } catch (const DatabaseError& error) {
                return error.errors();
            }
        });
        // Held for two seconds, or until the waiter gave up (bounded); a cancel is repeated
        // until it lands on the running command.
        const bool endsWhileHeld = c.sqlState != nullptr;
        bool endedWhileHeld = false;
        for (int step = 0; step < (endsWhileHeld ? 3000 : 200) && !endedWhileHeld; ++step) {
            if (c.cancel) connection->cancelRunning();
            endedWhileHeld = waiter.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready;
        }
        writer->commitTransaction();
        const ErrorList errors = waiter.get();
        EXPECT_EQ(endedWhileHeld, endsWhileHeld);
        if (endsWhileHeld) {
            ASSERT_EQ(errors.size(), 1);
            const ErrorItem& item = errors.first();
            EXPECT_EQ(item.sqlState.toStdString(), c.sqlState);
            EXPECT_EQ(item.number, c.number);
            EXPECT_EQ(item.nativeError, 0);
            EXPECT_EQ(item.description.toStdString(), c.description);
            EXPECT_EQ(connection->errors().size(), 1) << "the connection's errors show it too";
            EXPECT_FALSE(connection->inTransaction());
            EXPECT_EQ(nextObjectId(), nextId) << "nothing was written";
            EXPECT_NO_THROW(command.execute()) << "the lock is free now; the session lives on";
        } else {
            EXPECT_TRUE(errors.isEmpty()) << errors.first().description.toStdString();
        }
        EXPECT_EQ(nextObjectId(), nextId + 1);
    }
}

// Two sessions read inside their transactions, then both want to write. Whoever asks first
// writes; the other can never get a current snapshot, whether the first still writes or has
// committed: it is the victim, its transaction is rolled back, and the first commits.
TEST_F(SessionLockTest, ARealDeadlockMakesTheLaterWriterTheVictim) {
    for (const bool firstCommitsBeforeTheVictimWrites : {false, true}) {
        SCOPED_TRACE(firstCommitsBeforeTheVictimWrites ? "the first has committed" : "the first still writes");
        auto first = openAdmin();
        auto victim = openAdmin();
        for (kves::Session* session : {first.get(), victim.get()}) {
            exec(*session, "BEGIN");
            count(*session, QStringLiteral("SELECT count(*) FROM probe"));  // a read snapshot inside the transaction
        }
        exec(*first, "INSERT INTO probe (note) VALUES ('first')");
        if (firstCommitsBeforeTheVictimWrites) exec(*first, "COMMIT");

        QList<Parameter> params;
        const DatabaseError error = dbErrorOf([&] {
            victim->execute({cmdText, QStringLiteral("EXEC dbo.R_OID @COUNT = 1, @FIRST = NULL"), 0}, params);
        });
        EXPECT_EQ(error.nativeError(), 1205);
        EXPECT_EQ(error.number(), kCommandError);
        EXPECT_EQ(error.message().toStdString(), deadlockText(victim->spid()).toStdString());
        EXPECT_NE(sqlite3_get_autocommit(victim->db()), 0) << "the victim's transaction is rolled back";
        EXPECT_EQ(victim->transactionCount(), 0);

        if (!firstCommitsBeforeTheVictimWrites) exec(*first, "COMMIT");
        EXPECT_EQ(count(*victim, QStringLiteral("SELECT count(*) FROM probe WHERE note = 'first'")), 1);
        EXPECT_NO_THROW(victim->execute({cmdText, QStringLiteral("EXEC dbo.R_OID @COUNT = 1, @FIRST = NULL"), 0}, params))
            << "the rerun succeeds";
        exec(*first, "DELETE FROM probe");
    }
}

}  // namespace
