#pragma once
// Store connections that log in fully (role, store id, versions, session lock) against a fresh
// embedded store, with the means to change what the store reports (versions, time zone, server
// clock) and to run a second client in another process.
#include "StoreConnectionTestSupport.h"

#include "ChildProcess.h"

#include "FaultInjector.h"
#include "StoreClock.h"
#include "StoreProperties.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace kvtest {

// The store id the fixture's stores are made with.
inline constexpr int32_t TestStoreID = 7;

inline TskMeshvaultConnectionProperties SessionProperties(const QString& ADebugFolder, int32_t AApplicationID = 1)
{
    TskMeshvaultConnectionProperties properties;
    properties.ApplicationName = QStringLiteral("Kovalin");
    properties.ApplicationID = AApplicationID;
    properties.DebugModes = {dmMeshvaultKern};
    properties.ApplicationFolders.DebugFilesFolder = ADebugFolder;
    properties.SessionName = QStringLiteral("testdevice");
    return properties;
}

// For a child process: the embedded provider and private settings, as the fixture sets them.
inline void PrepareChildProcess()
{
    kves::registerEmbeddedProvider();
    kvp::SettingsStore::setInstance(kvp::SettingsStore::inMemory());
}

class MeshvaultSessionTest : public StoreConnectionTest {
protected:
    void TearDown() override
    {
        kves::StoreClock::reset();
        kves::FaultInjector::clear();
        StoreConnectionTest::TearDown();
    }

    // Drops the connection and makes the store (and the settings) anew, for one case of a table.
    void FreshStore()
    {
        connection.reset();
        QDir folder(store.path());
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
            folder.remove(name);
        StoreConnectionTest::SetUp();
    }

    // A new connection of the application (replacing the fixture's), not logged in, the
    // calling thread registered as Connect does.
    TskMeshvaultConnection& Fresh(int32_t AApplicationID = 1)
    {
        connection.reset();
        connection = std::make_unique<TskMeshvaultConnection>(SessionProperties(debug.path(), AApplicationID));
        EXPECT_EQ(connection->RegisterThread(SessionThreadName), 1);
        return *connection;
    }

    // Registers the calling thread (as the store session does; nothing changes when it is
    // registered already) and logs in.
    int32_t LoginAs(TskMeshvaultConnection& c, const QString& AUser, const QString& APassword)
    {
        c.RegisterThread(SessionThreadName);
        return c.Login(ServerName(), StoreDatabase, AUser, APassword);
    }

    // A fresh connection logged in as the plain user (or another login).
    TskMeshvaultConnection& LoggedInUser(const QString& AUser = StoreUser, const QString& APassword = StoreUserPassword)
    {
        TskMeshvaultConnection& c = Fresh();
        EXPECT_EQ(LoginAs(c, AUser, APassword), 1) << c.MessageList().join(u'\n').toStdString();
        return c;
    }

    // A login with its database user, optionally in the role "MeshvaultUser".
    void AddLogin(const QString& ALogin, const QString& APassword, bool AMeshvaultUser)
    {
        auto admin = OpenStoreSession();
        admin->createLogin(ALogin, APassword, QString());
        admin->createUser(ALogin, ALogin, QStringLiteral("dbo"));
        if (AMeshvaultUser)
            admin->addRoleMember(QStringLiteral("MeshvaultUser"), ALogin);
    }

    void SetStoreProperty(const QString& AName, const QVariant& AValue)
    {
        auto admin = OpenStoreSession();
        kves::StoreProperties::write(admin->db(), AName, AValue);
    }

    void ConfigureAdministrativeLoginName(const QString& AName)
    {
        const QString key = QString::fromUtf16(AdministrativeLoginNameKey);
        settings->createKey(kvp::SettingsRoot::LocalMachine, key);
        settings->setValue(kvp::SettingsRoot::LocalMachine, key, QString::fromUtf16(AdministrativeLoginNameValue),
                           kvp::SettingsValue::fromString(AName));
    }

    // Every byte the connection wrote into its debug-files folder.
    QByteArray DebugFilesContent() const
    {
        QByteArray content;
        QDirIterator it(debug.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                content += file.readAll();
        }
        return content;
    }

    // True when the text appears in the messages, in UTF-8 or UTF-16 anywhere in the debug files.
    bool Leaked(const TskMeshvaultConnection& c, const QString& AText) const
    {
        const QByteArray files = DebugFilesContent();
        const QByteArray utf16(reinterpret_cast<const char*>(AText.utf16()), AText.size() * 2);
        return c.MessageList().join(u'\n').contains(AText) || files.contains(AText.toUtf8()) || files.contains(utf16);
    }
};

}  // namespace kvtest
