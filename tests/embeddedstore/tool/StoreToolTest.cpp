#include "ProcedureTestSupport.h"
#include "StoreTestSupport.h"
#include "StoreTool.h"

#include "ConnectionProcedures.h"
#include "SealedSecrets.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

class StoreToolTest : public ::testing::Test {
protected:
    ToolRun run(const QStringList& arguments) {
        ToolRun result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        kves::StoreToolIo io{out, err, [this](const QString&) -> std::optional<QString> {
                                 if (answers.isEmpty()) return std::nullopt;
                                 return answers.takeFirst();
                             }};
        result.code = kves::StoreTool::run(arguments, io);
        out.flush();
        err.flush();
        // Whatever the tool has to say on standard error names the tool first.
        EXPECT_TRUE(result.err.isEmpty() || result.err.startsWith(QLatin1String("kovalin-store: "))) << result.err.toStdString();
        return result;
    }

    ToolRun init(const QString& database) {
        return run({QStringLiteral("init"), storeFolder(), database, QStringLiteral("--admin"), QStringLiteral("boss"),
                    QStringLiteral("--password-file"), passwordFile("pw\n")});
    }

    QString passwordFile(const QByteArray& content, const QString& name = QStringLiteral("pw.txt")) {
        const QString path = folder.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QString storeFolder() const { return folder.file(QStringLiteral("stores")); }

    kvtest::TempFolder folder;
    QStringList answers;  // what the "terminal" answers, in order
};

TEST_F(StoreToolTest, InitWithPasswordFileThenLoginWorks) {
    const ToolRun result = run({QStringLiteral("init"), storeFolder(), QStringLiteral("Main"), QStringLiteral("--admin"),
                                QStringLiteral("boss"), QStringLiteral("--password-file"), passwordFile("S3cret!\nignored\n"),
                                QStringLiteral("--store-id"), QStringLiteral("12")});
    ASSERT_EQ(result.code, kves::StoreTool::kSuccess) << result.err.toStdString();
    EXPECT_FALSE(result.out.contains(QStringLiteral("S3cret!")));
    auto session = kves::Session::open(storeFolder(), QStringLiteral("Main"), QStringLiteral("boss"), QStringLiteral("S3cret!"));
    EXPECT_EQ(session->storeId(), 12);
    EXPECT_TRUE(session->isMember(QStringLiteral("sysadmin")));
    EXPECT_TRUE(session->isMember(QStringLiteral("MeshvaultAdmin")));
}

TEST_F(StoreToolTest, InitConfiguresASealingKeyOnceWithoutShowingIt) {
    kvp::SettingsStore::setInstance(kvp::SettingsStore::inMemory());
    ASSERT_FALSE(kvp::SealedSecrets::configuredKey().has_value());
    const ToolRun first = init(QStringLiteral("One"));
    ASSERT_EQ(first.code, kves::StoreTool::kSuccess) << first.err.toStdString();
    const std::optional<QByteArray> key = kvp::SealedSecrets::configuredKey();
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->size(), 32);
    EXPECT_TRUE(first.out.contains(QStringLiteral("sealing key")));
    EXPECT_FALSE(first.out.contains(QString::fromLatin1(key->toBase64())));
    const ToolRun second = init(QStringLiteral("Two"));
    ASSERT_EQ(second.code, kves::StoreTool::kSuccess);
    EXPECT_EQ(kvp::SealedSecrets::configuredKey(), key) << "a second store keeps the installation's key";
    EXPECT_FALSE(second.out.contains(QStringLiteral("sealing key")));
    kvp::SettingsStore::setInstance(nullptr);
}

TEST_F(StoreToolTest, InitMakesAStoreOnlyItsOwnerCanReadWhateverTheUmask) {
    ToolRun result;
    {
        kvtest::ScopedUmask open(0);
        result = run({QStringLiteral("init"), storeFolder() + QStringLiteral("/new"), QStringLiteral("Main"),
                      QStringLiteral("--admin"), QStringLiteral("boss"), QStringLiteral("--password-file"),
                      passwordFile("S3cret!\n")});
    }
    ASSERT_EQ(result.code, kves::StoreTool::kSuccess) << result.err.toStdString();
    const QString store = kves::Store::filePath(storeFolder() + QStringLiteral("/new"), QStringLiteral("Main"));
    // A session with an application lock, so that the files SQLite and the sessions make beside
    // the store exist too.
    auto session = kves::Session::open(storeFolder() + QStringLiteral("/new"), QStringLiteral("Main"),
                                       QStringLiteral("boss"), QStringLiteral("S3cret!"));
    using kvtest::param;
    kvtest::callProcedure(*session, QStringLiteral("dbo.GAL"),
                          {param(QStringLiteral("RES"), kvp::db::ftWideString, QStringLiteral("R"), 255),
                           param(QStringLiteral("LM"), kvp::db::ftString, QStringLiteral("Exclusive"), 32),
                           param(QStringLiteral("LO"), kvp::db::ftString, QStringLiteral("Session"), 32),
                           param(QStringLiteral("LT"), kvp::db::ftInteger, 0),
                           param(QStringLiteral("DBP"), kvp::db::ftString, QStringLiteral("public"), 128)});
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-spids"),
                                  QStringLiteral("-applocks")})
        EXPECT_TRUE(QFile::exists(store + suffix)) << "no file " << (store + suffix).toStdString();
    EXPECT_EQ(kvtest::notOwnerOnly(storeFolder()), "");
}

TEST_F(StoreToolTest, InitSetsTheScriptAccessCodeWithoutShowingIt) {
    const QByteArray code = "0123456789abcdefghij0123456789ABCDEFGHIJ";
    const ToolRun result = run({QStringLiteral("init"), storeFolder(), QStringLiteral("Main"), QStringLiteral("--admin"),
                                QStringLiteral("boss"), QStringLiteral("--password-file"), passwordFile("pw\n"),
                                QStringLiteral("--script-access-code-file"), passwordFile(code + "\n", QStringLiteral("code.txt"))});
    ASSERT_EQ(result.code, kves::StoreTool::kSuccess) << result.err.toStdString();
    EXPECT_FALSE(result.out.contains(QString::fromLatin1(code)));
    const kves::SqliteHandle db = kves::Store::open(storeFolder(), QStringLiteral("Main"));
    EXPECT_TRUE(kves::scriptAccessCodeMatches(db.get(), QString::fromLatin1(code)));
    EXPECT_FALSE(kves::scriptAccessCodeMatches(db.get(), QString::fromLatin1(code).toLower()));
}

TEST_F(StoreToolTest, AScriptAccessCodeOfTheWrongLengthMakesNoStore) {
    const ToolRun result = run({QStringLiteral("init"), storeFolder(), QStringLiteral("Main"), QStringLiteral("--admin"),
                                QStringLiteral("boss"), QStringLiteral("--password-file"), passwordFile("pw\n"),
                                QStringLiteral("--script-access-code-file"), passwordFile("short\n", QStringLiteral("code.txt"))});
    EXPECT_EQ(result.code, kves::StoreTool::kFailed);
    EXPECT_TRUE(result.err.contains(QStringLiteral("40 characters")));
    EXPECT_FALSE(QFile::exists(kves::Store::filePath(storeFolder(), QStringLiteral("Main"))));
}

TEST_F(StoreToolTest, InitRefusesAnExistingStore) {
    const QStringList init = {QStringLiteral("init"), storeFolder(), QStringLiteral("Main"), QStringLiteral("--admin"),
                              QStringLiteral("boss"), QStringLiteral("--password-file"), passwordFile("first\n")};
    ASSERT_EQ(run(init).code, kves::StoreTool::kSuccess);
    const ToolRun again = run(init);
    EXPECT_EQ(again.code, kves::StoreTool::kFailed);
    EXPECT_TRUE(again.err.contains(QStringLiteral("already exists"))) << again.err.toStdString();
    EXPECT_NO_THROW(kves::Session::open(storeFolder(), QStringLiteral("Main"), QStringLiteral("boss"), QStringLiteral("first")));
}

TEST_F(StoreToolTest, InitAsksTwiceOnTheTerminal) {
    answers = {QStringLiteral("typed-pw"), QStringLiteral("typed-pw")};
    const ToolRun result = run({QStringLiteral("init"), storeFolder(), QStringLiteral("Main"), QStringLiteral("--admin"),
                                QStringLiteral("boss")});
    ASSERT_EQ(result.code, kves::StoreTool::kSuccess) << result.err.toStdString();
    EXPECT_NO_THROW(kves::Session::open(storeFolder(), QStringLiteral("Main"), QStringLiteral("boss"), QStringLiteral("typed-pw")));
}

TEST_F(StoreToolTest, InitFailsWithoutAUsablePassword) {
    struct Case {
        QStringList answers;
        const char* messagePart;
    };
    const Case cases[] = {
        {{QStringLiteral("one"), QStringLiteral("two")}, "differ"},
        {{}, "--password-file"},
        {{QString(), QString()}, "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messagePart);
        answers = c.answers;
        const ToolRun result = run({QStringLiteral("init"), storeFolder(), QStringLiteral("Main"),
                                    QStringLiteral("--admin"), QStringLiteral("boss")});
        EXPECT_EQ(result.code, kves::StoreTool::kFailed);
        EXPECT_TRUE(result.err.contains(QLatin1String(c.messagePart))) << result.err.toStdString();
        EXPECT_FALSE(QFile::exists(kves::Store::filePath(storeFolder(), QStringLiteral("Main"))));
    }
    const ToolRun emptyFile = run({QStringLiteral("init"), storeFolder(), QStringLiteral("Main"), QStringLiteral("--admin"),
                                   QStringLiteral("boss"), QStringLiteral("--password-file"), passwordFile("\nsecond")});
    EXPECT_EQ(emptyFile.code, kves::StoreTool::kFailed);
}

TEST_F(StoreToolTest, BadCommandLinesAreUsageErrors) {
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("frobnicate")},
        {QStringLiteral("init"), storeFolder(), QStringLiteral("Main")},
        {QStringLiteral("init"), storeFolder(), QStringLiteral("--admin"), QStringLiteral("boss")},
        {QStringLiteral("init"), storeFolder(), QStringLiteral("Main"), QStringLiteral("--admin")},
        {QStringLiteral("init"), storeFolder(), QStringLiteral("Main"), QStringLiteral("--admin"), QStringLiteral("b"),
         QStringLiteral("--store-id"), QStringLiteral("zero")},
        {QStringLiteral("init"), storeFolder(), QStringLiteral("Main"), QStringLiteral("--admin"), QStringLiteral("b"),
         QStringLiteral("--colour")},
        {QStringLiteral("info"), storeFolder()},
        {QStringLiteral("exec"), storeFolder(), QStringLiteral("Main")},
        {QStringLiteral("exec"), storeFolder(), QStringLiteral("--login"), QStringLiteral("boss")},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.code, kves::StoreTool::kUsageError);
        EXPECT_TRUE(result.err.contains(QStringLiteral("Usage:")));
    }
}

TEST_F(StoreToolTest, InfoShowsStoreWithoutSecrets) {
    ASSERT_EQ(run({QStringLiteral("init"), storeFolder(), QStringLiteral("Main"), QStringLiteral("--admin"),
                   QStringLiteral("boss"), QStringLiteral("--password-file"), passwordFile("hidden-pw\n"),
                   QStringLiteral("--store-id"), QStringLiteral("9")})
                  .code,
              kves::StoreTool::kSuccess);
    const ToolRun info = run({QStringLiteral("info"), storeFolder(), QStringLiteral("Main")});
    EXPECT_EQ(info.code, kves::StoreTool::kSuccess);
    EXPECT_TRUE(info.out.contains(QStringLiteral("Store id: 9")));
    EXPECT_TRUE(info.out.contains(QStringLiteral("Database: Main")));
    EXPECT_TRUE(info.out.contains(QStringLiteral("Logins: 1")));
    EXPECT_FALSE(info.out.contains(QStringLiteral("hidden-pw")));

    const ToolRun missing = run({QStringLiteral("info"), storeFolder(), QStringLiteral("Other")});
    EXPECT_EQ(missing.code, kves::StoreTool::kFailed);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("does not exist")));
}

// A database name that differs from an existing store's only in case is that store.
TEST_F(StoreToolTest, ADatabaseNameInAnotherCaseNamesTheExistingStore) {
    ASSERT_EQ(init(QStringLiteral("Kovalin")).code, kves::StoreTool::kSuccess);
    const QString existing = kves::Store::filePath(storeFolder(), QStringLiteral("Kovalin"));

    const ToolRun info = run({QStringLiteral("info"), storeFolder(), QStringLiteral("KOVALIN")});
    EXPECT_EQ(info.code, kves::StoreTool::kSuccess) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("File: ") + existing)) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("Database: Kovalin\n")));

    const ToolRun again = init(QStringLiteral("KOVALIN"));
    EXPECT_EQ(again.code, kves::StoreTool::kFailed);
    EXPECT_TRUE(again.err.contains(QStringLiteral("'%1' already exists").arg(existing))) << again.err.toStdString();
    EXPECT_EQ(QDir(storeFolder()).entryList({QStringLiteral("*.kvstore")}, QDir::Files),
              QStringList{QStringLiteral("Kovalin.kvstore")});
}

TEST_F(StoreToolTest, InfoReportsAStoreWithDamagedPages) {
    ASSERT_EQ(init(QStringLiteral("Main")).code, kves::StoreTool::kSuccess);
    const QString path = kves::Store::filePath(storeFolder(), QStringLiteral("Main"));
    int64_t pageSize = 0;
    {
        // Enough records that the file has well over 110 pages in use, whatever the store's own tables need.
        const kves::SqliteHandle db = kves::Store::open(storeFolder(), QStringLiteral("Main"));
        kves::execSql(db.get(), "CREATE TABLE filler (content BLOB); "
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                "INSERT INTO filler SELECT zeroblob(3000) FROM n;");
        kves::Statement size(db.get(), QStringLiteral("PRAGMA page_size"));
        ASSERT_TRUE(size.next());
        pageSize = size.integer(0);
        kves::Statement count(db.get(), QStringLiteral("PRAGMA page_count"));
        ASSERT_TRUE(count.next());
        ASSERT_GT(count.integer(0), 120);
    }
    ASSERT_EQ(run({QStringLiteral("info"), storeFolder(), QStringLiteral("Main")}).code, kves::StoreTool::kSuccess);

    // Pages are numbered from 1: pages 101 to 110 start at the 100th page's end.
    QByteArray noise(10 * pageSize, '\0');
    QRandomGenerator random(20261217);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / sizeof(quint32));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(100 * pageSize));
    ASSERT_EQ(file.write(noise), noise.size());
    file.close();

    const ToolRun info = run({QStringLiteral("info"), storeFolder(), QStringLiteral("Main")});
    EXPECT_EQ(info.code, kves::StoreTool::kFailed);
    EXPECT_TRUE(info.err.startsWith(QStringLiteral("kovalin-store: The store file '%1' is damaged").arg(path)))
        << info.err.toStdString();
    EXPECT_FALSE(info.out.contains(QStringLiteral("Store id:")));
}

}  // namespace

// exec runs the batches of a file (or standard input) under a login and prints each result set
// as an aligned table; an error names its number and line, the later batches still run, and the
// tool ends with a failure.
TEST_F(StoreToolTest, ExecPrintsResultSetsAndErrors) {
    ASSERT_EQ(init(QStringLiteral("Main")).code, kves::StoreTool::kSuccess);
    const QString script = passwordFile(
        "SELECT CONVERT(NCHAR(16), CONVERT(BINARY(8), -1), 2) AS I, CONVERT(VARCHAR(10), CONVERT(VARBINARY(8), 255), 1) AS V\n"
        "GO\n"
        "SELECT CONVERT(INT, 'abc') AS X\n"
        "go\n"
        "SELECT NULL AS VAL, 0x0A AS B, N'x' AS T UNION ALL SELECT 1, 0x, N'yy'\n",
        QStringLiteral("script.sql"));
    const ToolRun result = run({QStringLiteral("exec"), storeFolder(), QStringLiteral("Main"), QStringLiteral("--login"),
                                QStringLiteral("boss"), QStringLiteral("--password-file"), passwordFile("pw\n"), script});
    EXPECT_EQ(result.code, kves::StoreTool::kFailed);
    EXPECT_EQ(result.out.toStdString(),
              "I                V\n"
              "---------------- ----------\n"
              "00000000FFFFFFFF 0x000000FF\n"
              "\n(1 row affected)\n\n"
              "VAL  B    T\n"
              "---- ---- --\n"
              "NULL 0x0A x\n"
              "1    0x   yy\n"
              "\n(2 rows affected)\n\n");
    EXPECT_EQ(result.err.toStdString(),
              "kovalin-store: Msg 245, SQL state 42000, Line 3\n"
              "Conversion failed when converting the varchar value 'abc' to data type int.\n");
}

TEST_F(StoreToolTest, ExecReadsStandardInputAndRefusesAWrongPassword) {
    ASSERT_EQ(init(QStringLiteral("Main")).code, kves::StoreTool::kSuccess);
    QString input = QStringLiteral("SELECT 1 AS ONE\n");
    QTextStream in(&input);
    ToolRun result;
    QTextStream out(&result.out), err(&result.err);
    kves::StoreToolIo io{out, err, [](const QString&) -> std::optional<QString> { return QStringLiteral("pw"); }, &in};
    EXPECT_EQ(kves::StoreTool::run({QStringLiteral("exec"), storeFolder(), QStringLiteral("Main"), QStringLiteral("--login"),
                                    QStringLiteral("boss")},
                                   io),
              kves::StoreTool::kSuccess);
    out.flush();
    EXPECT_EQ(result.out.toStdString(), "ONE\n---\n1\n\n(1 row affected)\n\n");

    const ToolRun wrong = run({QStringLiteral("exec"), storeFolder(), QStringLiteral("Main"), QStringLiteral("--login"),
                               QStringLiteral("boss"), QStringLiteral("--password-file"), passwordFile("nope\n")});
    EXPECT_EQ(wrong.code, kves::StoreTool::kFailed);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("boss"))) << wrong.err.toStdString();
}

namespace {

// The embedded store sends no mail: a second-factor code it was asked to send is listed by
// `outbox`, and only for a login of the server role "sysadmin".
TEST_F(StoreToolTest, OutboxListsTheCodesTheStoreWouldHaveSentToItsAdministratorsOnly) {
    ASSERT_EQ(init(QStringLiteral("Main")).code, kves::StoreTool::kSuccess);
    const QString script = passwordFile(
        "EXEC LKMV_SHM_KS.LKMV_RTFA @EML = N'anna@example.org', @PBB = 1, @PID = 2, @HOBB = 0, @HOID = 0, @AID = 1\n"
        "GO\n"
        "CREATE LOGIN clerk WITH PASSWORD = N'Clerk-Pw-1', DEFAULT_DATABASE = [Main]\n"
        "GO\n"
        "CREATE USER clerk FOR LOGIN clerk WITH DEFAULT_SCHEMA = [dbo]\n",
        QStringLiteral("script.sql"));
    const ToolRun exec = run({QStringLiteral("exec"), storeFolder(), QStringLiteral("Main"), QStringLiteral("--login"),
                              QStringLiteral("boss"), QStringLiteral("--password-file"), passwordFile("pw\n"), script});
    ASSERT_EQ(exec.code, kves::StoreTool::kSuccess) << exec.err.toStdString();
    const ToolRun outbox = run({QStringLiteral("outbox"), storeFolder(), QStringLiteral("Main"), QStringLiteral("--login"),
                                QStringLiteral("boss"), QStringLiteral("--password-file"), passwordFile("pw\n")});
    ASSERT_EQ(outbox.code, kves::StoreTool::kSuccess) << outbox.err.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^anna@example.org\\t\\d{6}\\tvalid until \\S+\\n$")).match(outbox.out).hasMatch())
        << outbox.out.toStdString();
    const ToolRun refused = run({QStringLiteral("outbox"), storeFolder(), QStringLiteral("Main"), QStringLiteral("--login"),
                                 QStringLiteral("clerk"), QStringLiteral("--password-file"), passwordFile("Clerk-Pw-1\n")});
    EXPECT_EQ(refused.code, kves::StoreTool::kFailed);
    EXPECT_TRUE(refused.out.isEmpty());
}

}  // namespace
