#pragma once
// A fresh embedded store per test, a store connection bound to it, and a test table KVSC
// (K int key, S nvarchar) written through its generic procedures in EXEC lines.
#include "MSK_DebugLogWriter.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

#include "DiagnosticFileTestSupport.h"
#include "TestSupport.h"

#include "ConnectionProcedures.h"
#include "EmbeddedProvider.h"
#include "ProcedureRegistry.h"
#include "Session.h"
#include "SqlErrors.h"
#include "Store.h"

#include "Settings.h"

#include <gtest/gtest.h>

#include <mutex>

namespace kvtest {

inline const QString StoreDatabase = QStringLiteral("KovalinDb");
inline const QString StoreAdmin = QStringLiteral("storeadmin");
inline const QString StoreAdminPassword = QStringLiteral("Adm1n-Secret");
inline const QString StoreUser = QStringLiteral("plainuser");
inline const QString StoreUserPassword = QStringLiteral("Us3r-Secret");
// The name the store session registers its own thread with before it logs in.
inline const QString SessionThreadName = QStringLiteral("MAIN");
// A generated-looking 40-character code, made for the tests only.
inline const QString TestAccessCode = QStringLiteral("T3st-0nly-Acc3ss-C0de-0123456789abcdefgh");

// The test table and test procedures, registered once per process.
inline void RegisterStoreConnectionTestObjects()
{
    static std::once_flag once;
    std::call_once(once, [] {
        kves::ProcedureRegistry& registry = kves::ProcedureRegistry::instance();
        kves::TableDescription table;
        table.name = QStringLiteral("KVSC");
        table.columns = {{QStringLiteral("K"), kvp::db::ftInteger, false, 0},
                         {QStringLiteral("S"), kvp::db::ftWideString, true, 100}};
        table.primaryKey = {QStringLiteral("K")};
        registry.registerTable(table);
        // Raises the text given in TXT as a user error (native 50000), or with native error NATIVE.
        kves::ProcedureDef raise;
        raise.name = QStringLiteral("dbo.KVSC_RAISE");
        raise.params = {{QStringLiteral("NATIVE"), kvp::db::ftInteger, false, false, {}, 0},
                        {QStringLiteral("TXT"), kvp::db::ftWideString, false, false, {}, 0}};
        raise.handler = [](kves::ProcedureCall& call) {
            kves::sqlerr::raise(call.arg(0).toInt(), call.arg(1).toString());
        };
        registry.add(raise);
    });
}

class StoreConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterStoreConnectionTestObjects();
        kves::registerEmbeddedProvider();
        settings = kvp::SettingsStore::inMemory();
        kvp::SettingsStore::setInstance(settings);
        kves::Store::create(store.path(), StoreDatabase, StoreAdmin, StoreAdminPassword, 7);
        auto admin = OpenStoreSession(StoreAdmin, StoreAdminPassword);
        admin->createLogin(StoreUser, StoreUserPassword, QString());
        admin->createUser(StoreUser, StoreUser, QStringLiteral("dbo"));
        admin->addRoleMember(QStringLiteral("MeshvaultUser"), StoreUser);
    }

    void TearDown() override
    {
        connection.reset();
        kvp::SettingsStore::setInstance(nullptr);
    }

    TskMeshvaultConnectionProperties Properties(TskDebugModes AModes = {dmMeshvaultKern}) const
    {
        TskMeshvaultConnectionProperties properties;
        properties.ApplicationName = QStringLiteral("Kovalin");
        properties.ApplicationID = 1;
        properties.DebugModes = AModes;
        properties.ApplicationFolders.DebugFilesFolder = debug.path();
        properties.SessionName = QStringLiteral("testdevice");
        return properties;
    }

    // A new connection with the calling thread registered, as the store session registers its
    // own thread right after creating the connection (a login registers none).
    TskMeshvaultConnection& Connect(TskDebugModes AModes = {dmMeshvaultKern})
    {
        connection.reset();  // one connection at a time: each owns the process-wide loggers
        connection = std::make_unique<TskMeshvaultConnection>(Properties(AModes));
        EXPECT_EQ(connection->RegisterThread(SessionThreadName), 1);
        return *connection;
    }

    QString ServerName() const { return QStringLiteral("embedded:") + store.path(); }

    // Connects and opens the session as the store's administrator (or another login).
    TskMeshvaultConnection& LoggedIn(const QString& AUser = StoreAdmin, const QString& APassword = StoreAdminPassword)
    {
        TskMeshvaultConnection& c = Connect();
        EXPECT_EQ(c.OpenSession(ServerName(), StoreDatabase, AUser, APassword), 1) << c.MessageList().join(u'\n').toStdString();
        return c;
    }

    std::unique_ptr<kves::Session> OpenStoreSession(const QString& AUser = StoreAdmin,
                                                    const QString& APassword = StoreAdminPassword) const
    {
        return kves::Session::open(store.path(), StoreDatabase, AUser, APassword);
    }

    // The rows of KVSC as "K=S" texts, read in a session of its own (committed rows only).
    QStringList StoredRows() const
    {
        auto session = OpenStoreSession();
        QStringList rows;
        const kvp::db::RecordSetPtr set = session->query(QStringLiteral("SELECT K, S FROM KVSC ORDER BY K"));
        for (const auto& row : set->rows)
            rows << QStringLiteral("%1=%2").arg(row[0].toInt()).arg(row[1].toString());
        return rows;
    }

    void ConfigureAccessCode(const QString& AClientCode, const QString& AStoreCode)
    {
        auto session = OpenStoreSession();
        session->query(QStringLiteral("DELETE FROM KVSYS_SCRIPT_ACCESS"));
        if (!AStoreCode.isEmpty())
            kves::setScriptAccessCode(session->db(), AStoreCode);
        settings->createKey(kvp::SettingsRoot::LocalMachine, QString::fromUtf16(ScriptAccessCodeKey));
        settings->setValue(kvp::SettingsRoot::LocalMachine, QString::fromUtf16(ScriptAccessCodeKey),
                           QString::fromUtf16(ScriptAccessCodeValue), kvp::SettingsValue::fromString(AClientCode));
    }

    // The lines of the store log written so far.
    static QStringList LogLines() { return DebugLogWriter ? kvtest::LogLines(DebugLogWriter->GetLogFileName()) : QStringList(); }

    TempFolder store;
    TempFolder debug;
    std::shared_ptr<kvp::SettingsStore> settings;
    std::unique_ptr<TskMeshvaultConnection> connection;
};

}  // namespace kvtest
