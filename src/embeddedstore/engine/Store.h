#pragma once
// A store of the embedded provider: one SQLite file "<folder>/<database>.kvstore" (WAL, foreign
// keys on) with the store's system tables (store information, logins, users, roles, sessions)
// and the tables of its procedures. Several sessions and processes may open one file.
#include "Sqlite.h"
#include "SqlErrors.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>

namespace kves {

struct StoreInfo {
    int32_t storeId = 0;
    QString databaseName;
    QString createdUtc;  // ISO 8601, UTC
    int loginCount = 0;
    QString filePath;  // the file read; its name may differ from the database's in case
};

class Store {
public:
    // How long opening a store and logging in may wait for another session's lock unless the
    // caller gives a login time-out. Only a store that lacks rows of this build's schema is
    // written when opened; any other open only reads and does not wait for writers.
    static constexpr std::chrono::seconds kDefaultLoginTimeout{10};
    static constexpr int32_t kMaxStoreId = 32767;
    static inline const QString kFileSuffix = QStringLiteral(".kvstore");
    // The fixed database roles every store has.
    static inline const QStringList kDatabaseRoles = {QStringLiteral("public"), QStringLiteral("MeshvaultUser"),
                                                      QStringLiteral("MeshvaultAdmin"), QStringLiteral("db_owner")};

    static constexpr int kMaxIntegrityProblems = 10;  // problems a quick check lists at most

    static QString filePath(const QString& folder, const QString& database);
    // The file of an existing store: "<database>.kvstore" or a name that differs from it only in
    // case. Raises the connection error (0x80004005) when the folder or the store is missing.
    static QString existingFile(const QString& folder, const QString& database);

    // Makes a new store (creating the folder when missing) whose administrator login is in the
    // server role "sysadmin" and whose user is in "MeshvaultAdmin" and "MeshvaultUser". The
    // file appears complete or not at all. Throws kvp::FormatError for a bad name, password or
    // store id, kvp::IOError when the store exists or the file cannot be made.
    static void create(const QString& folder, const QString& database, const QString& adminLogin,
                       const QString& adminPassword, int32_t storeId);

    // Opens an existing store file as a new connection set up for a session. Raises the
    // connection error (0x80004005) when the folder or file is missing or the file is not a
    // store; the file is never changed in that case. A wait for another session's lock longer
    // than `loginTimeout` (zero: no limit) raises the login time-out (see opening()). The
    // connection keeps that wait until a session sets its own.
    static SqliteHandle open(const QString& folder, const QString& database,
                             std::chrono::milliseconds loginTimeout = kDefaultLoginTimeout);

    // Reads the store information without changing the file (same errors as open).
    static StoreInfo info(const QString& folder, const QString& database);
    static StoreInfo readInfo(sqlite3* db);
    // The store's administrator: the first login made in the server role "sysadmin" (the one
    // `init` made); empty when none is left.
    static QString administratorLogin(sqlite3* db);
    // Whether a login of that name (in any case) exists.
    static bool loginExists(sqlite3* db, const QString& name);
    // SQLite's quick integrity check of a store file (every page and record, not the indexes'
    // content): the problems it finds, none when the file is sound. Nothing is written.
    static QStringList quickCheck(const QString& path);

    // Runs a step of opening a store or logging in to it. A lock refused there is always a wait
    // that ran out (nothing is held yet that could deadlock): it becomes the login time-out.
    template <class Step>
    static void opening(Step&& step) {
        try {
            step();
        } catch (const kvp::db::DatabaseError& error) {
            if (error.nativeError() == sqlerr::kDeadlockVictim) sqlerr::loginTimeoutExpired();
            throw;
        }
    }
};

}  // namespace kves
