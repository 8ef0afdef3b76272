#include "StoreTestSupport.h"

#include <QFile>

using kvp::db::kUnspecifiedError;
using kvtest::dbErrorOf;

namespace {

class StoreFileTest : public kvtest::StoreTest {};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST_F(StoreFileTest, CreatedStoreKeepsItsInformation) {
    const kves::StoreInfo info = kves::Store::info(folder.path(), kvtest::kDatabase);
    EXPECT_EQ(info.storeId, kvtest::kStoreId);
    EXPECT_EQ(info.databaseName, kvtest::kDatabase);
    EXPECT_EQ(info.loginCount, 1);
    EXPECT_FALSE(info.createdUtc.isEmpty());
    EXPECT_TRUE(QFile::exists(kves::Store::filePath(folder.path(), kvtest::kDatabase)));
}

TEST_F(StoreFileTest, OpenedSessionKnowsStoreAndLogin) {
    auto session = openAdmin();
    EXPECT_TRUE(session->isOpen());
    EXPECT_EQ(session->storeId(), kvtest::kStoreId);
    EXPECT_EQ(session->databaseName(), kvtest::kDatabase);
    EXPECT_EQ(session->loginName(), kvtest::kAdmin);
    EXPECT_EQ(session->userName(), kvtest::kAdmin);
    EXPECT_EQ(session->transactionCount(), 0);
}

TEST_F(StoreFileTest, DatabaseNameIsCaseInsensitive) {
    auto session = kves::Session::open(folder.path(), kvtest::kDatabase.toUpper(), kvtest::kAdmin, kvtest::kAdminPassword);
    EXPECT_EQ(session->databaseName(), kvtest::kDatabase);
}

TEST_F(StoreFileTest, CreateRefusesAnExistingStore) {
    const QByteArray before = readAll(kves::Store::filePath(folder.path(), kvtest::kDatabase));
    EXPECT_THROW(kves::Store::create(folder.path(), kvtest::kDatabase, QStringLiteral("other"), QStringLiteral("pw"), 1),
                 kvp::IOError);
    EXPECT_THROW(kves::Store::create(folder.path(), kvtest::kDatabase.toLower(), QStringLiteral("other"),
                                     QStringLiteral("pw"), 1),
                 kvp::IOError);
    EXPECT_EQ(readAll(kves::Store::filePath(folder.path(), kvtest::kDatabase)), before);
    EXPECT_EQ(kves::Store::info(folder.path(), kvtest::kDatabase).loginCount, 1);
}

TEST_F(StoreFileTest, CreateRejectsBadArguments) {
    struct Case {
        const char* database;
        const char* password;
        int32_t storeId;
    };
    const Case cases[] = {{"", "pw", 1}, {"../escape", "pw", 1}, {".hidden", "pw", 1}, {"Good", "", 1},
                          {"Good", "pw", 0},  {"Good", "pw", kves::Store::kMaxStoreId + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database);
        EXPECT_THROW(kves::Store::create(folder.path(), QString::fromUtf8(c.database), QStringLiteral("admin"),
                                         QString::fromUtf8(c.password), c.storeId),
                     kvp::Exception);
        EXPECT_FALSE(QFile::exists(kves::Store::filePath(folder.path(), QStringLiteral("Good"))));
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary files left";
}

TEST_F(StoreFileTest, CreateMakesAMissingFolder) {
    const QString nested = folder.file(QStringLiteral("a/b"));
    kves::Store::create(nested, QStringLiteral("Nested"), QStringLiteral("admin"), QStringLiteral("pw"), 3);
    EXPECT_EQ(kves::Store::info(nested, QStringLiteral("Nested")).storeId, 3);
}

TEST_F(StoreFileTest, MissingFolderOrStoreIsAConnectionError) {
    const QString missingFolder = folder.file(QStringLiteral("nowhere"));
    for (const auto& [where, database] : {std::pair{missingFolder, kvtest::kDatabase},
                                          std::pair{folder.path(), QStringLiteral("NoSuchDb")},
                                          std::pair{folder.path(), QString()}}) {
        const auto error = dbErrorOf([&] { kves::Session::open(where, database, kvtest::kAdmin, kvtest::kAdminPassword); });
        EXPECT_EQ(error.number(), kUnspecifiedError);
        EXPECT_EQ(error.nativeError(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
}

TEST_F(StoreFileTest, CorruptFileIsAClearErrorAndStaysIntact) {
    const QString path = kves::Store::filePath(folder.path(), QStringLiteral("Broken"));
    const QByteArray garbage = QByteArray("this is not a database at all ").repeated(200);
    writeFile(path, garbage);
    const auto error = dbErrorOf([&] { kves::Session::open(folder.path(), QStringLiteral("Broken"), kvtest::kAdmin, kvtest::kAdminPassword); });
    EXPECT_EQ(error.number(), kUnspecifiedError);
    EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
    EXPECT_EQ(readAll(path), garbage);
    EXPECT_THROW(kves::Store::info(folder.path(), QStringLiteral("Broken")), kvp::db::DatabaseError);
}

TEST_F(StoreFileTest, SqliteFileWithoutStoreTablesIsRejected) {
    const QString path = kves::Store::filePath(folder.path(), QStringLiteral("Plain"));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
    kves::SqliteHandle plain(raw);
    kves::execSql(plain.get(), "CREATE TABLE t (x); INSERT INTO t VALUES (1);");
    plain.reset();
    const auto error = dbErrorOf([&] { kves::Session::open(folder.path(), QStringLiteral("Plain"), kvtest::kAdmin, kvtest::kAdminPassword); });
    EXPECT_EQ(error.number(), kUnspecifiedError);
}

TEST_F(StoreFileTest, ConnectOptionsNameTheStoreFolder) {
    kvp::db::ConnectOptions options;
    options.server = QStringLiteral("embedded:") + folder.path();
    options.database = kvtest::kDatabase;
    options.user = kvtest::kAdmin;
    options.password = kvtest::kAdminPassword;
    EXPECT_EQ(kves::Session::open(options)->loginName(), kvtest::kAdmin);

    options.server = QStringLiteral("somehost\\instance");
    EXPECT_EQ(dbErrorOf([&] { kves::Session::open(options); }).number(), kUnspecifiedError);
}

// A kept statement is prepared once per connection and handed back reset: a second use of the
// same text takes the same one, a nested use while the first still steps gets one of its own,
// and each gives the rows of its own bindings.
TEST_F(StoreFileTest, KeptStatementsArePreparedOncePerConnectionAndNestWithoutSharing) {
    kves::SqliteHandle db = kves::Store::open(folder.path(), kvtest::kDatabase);
    const QString sql = QStringLiteral("SELECT value FROM (SELECT 1 AS value UNION ALL SELECT 2) WHERE value >= ?1 ORDER BY value");
    const int before = kves::StatementCache::cachedCount(db.get());
    for (const qint64 from : {1, 2}) {
        const auto set = kves::queryKeptRecordSet(db.get(), sql, {from});
        EXPECT_EQ(set->rows.size(), size_t(3 - from));
    }
    EXPECT_EQ(kves::StatementCache::cachedCount(db.get()), before + 1);
    {
        kves::Statement outer = kves::Statement::cached(db.get(), sql);
        outer.bind(1, 1);
        ASSERT_TRUE(outer.next());
        const auto inner = kves::queryKeptRecordSet(db.get(), sql, {2});
        ASSERT_EQ(inner->rows.size(), 1u);
        EXPECT_EQ(inner->rows[0][0].toLongLong(), 2);
        EXPECT_EQ(outer.integer(0), 1) << "the outer statement kept its place";
        ASSERT_TRUE(outer.next());
        EXPECT_EQ(outer.integer(0), 2);
    }
    EXPECT_EQ(kves::StatementCache::cachedCount(db.get()), before + 2);
    kves::StatementCache::releaseConnection(db.get());
}
