#pragma once
// A fresh store per test with its administrator, and helpers to catch the store's errors.
#include "DbConnection.h"
#include "EmbeddedProvider.h"
#include "Session.h"
#include "Store.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace kvtest {

inline const QString kDatabase = QStringLiteral("KovalinDb");
inline const QString kAdmin = QStringLiteral("storeadmin");
inline const QString kAdminPassword = QStringLiteral("Adm1n-Secret");
inline constexpr int32_t kStoreId = 7;

// Runs `action` and returns the database error it raised; a test failure when none came.
template <class Action>
kvp::db::DatabaseError dbErrorOf(Action&& action) {
    try {
        action();
    } catch (const kvp::db::DatabaseError& error) {
        return error;
    }
    ADD_FAILURE() << "no database error was raised";
    return kvp::db::DatabaseError(kvp::db::ErrorList{});
}

// The rows of every result set of a T-SQL batch run in `session`, each as its values joined by ",".
inline QStringList batchRows(kves::Session& session, const QString& batch) {
    QList<kvp::db::Parameter> params;
    const kvp::db::CommandResult result = session.execute(kvp::db::CommandRequest{kvp::db::cmdText, batch, 0}, params);
    QStringList rows;
    for (const kvp::db::RecordSetPtr& set : result.recordSets)
        for (const auto& row : set->rows) {
            QStringList values;
            for (const QVariant& v : row) values << v.toString();
            rows << values.join(u',');
        }
    return rows;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { kves::Store::create(folder.path(), kDatabase, kAdmin, kAdminPassword, kStoreId); }

    std::unique_ptr<kves::Session> open(const QString& login, const QString& password) {
        return kves::Session::open(folder.path(), kDatabase, login, password);
    }
    std::unique_ptr<kves::Session> openAdmin() { return open(kAdmin, kAdminPassword); }

    // A data-access connection to this test's store, opened the way the client opens one.
    std::unique_ptr<kvp::db::Connection> connect(const QString& login, const QString& password) {
        kves::registerEmbeddedProvider();
        auto connection = std::make_unique<kvp::db::Connection>();
        connection->setConnectionString(QStringLiteral("Provider=SQLOLEDB;Persist Security Info=False;"
                                                       "DataTypeCompatibility=80;Application Name=Kovalin (MainThread);"
                                                       ";Data Source=embedded:") +
                                        folder.path());
        connection->setDefaultDatabase(kDatabase);
        connection->open(login, password);
        return connection;
    }
    std::unique_ptr<kvp::db::Connection> connectAdmin() { return connect(kAdmin, kAdminPassword); }

    // A login with a database user in the given database roles.
    void addPerson(const QString& login, const QString& password, const QStringList& roles = {QStringLiteral("MeshvaultUser")}) {
        auto admin = openAdmin();
        admin->createLogin(login, password, QString());
        admin->createUser(login, login, QStringLiteral("dbo"));
        for (const QString& role : roles) admin->addRoleMember(role, login);
    }

    // Runs SQL on a session's own connection (the interpreter is not part of the store core).
    static void exec(kves::Session& session, const char* sql) { kves::execSql(session.db(), sql, session.spid()); }
    static int64_t count(kves::Session& session, const QString& sql) {
        return session.query(sql)->rows.at(0).at(0).toLongLong();
    }

    TempFolder folder;
};

}  // namespace kvtest
