#pragma once
// The store session of one client process: the server, database and user of the session, one
// data-access connection per registered thread, the languages and home-organisation context
// every store read passes on, the connection-wide message list, the conversion of exceptions
// into result codes, and the two process-wide loggers (the store log and the file dumps),
// which it creates and frees. Every store object and list holds a reference to it.
//
// Shared by all threads: the message list and the thread connection lists lock; the context
// fields (home organisation, associate, languages) are written by the store-session thread
// while no other thread reads them.

#include "MSK_Globals.h"
#include "MSK_MeshvaultADOConnection.h"

#include "CriticalSection.h"
#include "DateTimeUtils.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

// The record that configures a store client; copied at creation, never changed afterwards
// except LanguageCode.
struct TskMeshvaultConnectionProperties {
    QString ApplicationName;
    int32_t ApplicationID = 0;  // 1 the desktop client, 2 and 3 administration tools, 4..7 lock-free
    int32_t ManufacturerID = 0;
    TskDebugModes DebugModes;
    TskApplicationFolders ApplicationFolders;
    int32_t LanguageCode = 1033;
    uint8_t AccessType = 0;  // 0 single-user, 1 multi-user use of the local cache
    int32_t MSOLEDBSQL = 0;  // non-zero: prefer the provider "MSOLEDBSQL" when installed
    QString SessionName;     // device name of the session
};

// The application parameter "DebugMode" as debug modes: bit 0 the store log's debug messages,
// bit 1 the client log's, bit 2 diagnostic file dumps.
TskDebugModes DebugModesFromParameter(int32_t ADebugMode);

// The data provider names the client can use: "SQLOLEDB" always (the data-access layer serves
// every server under it), and "MSOLEDBSQL" as well when the provider for real servers (ODBC)
// is registered with the data-access layer.
QStringList InstalledDataProviderNames();

// Result codes of the connection.
inline constexpr int32_t MeshvaultNotConnected = 12;
inline constexpr int32_t MeshvaultRecursionLimit = 31001;
inline constexpr int32_t MeshvaultUnknownFailure = 53005;

// The store's own failure codes travel in error texts after this prefix.
inline constexpr char16_t MeshvaultReturnCodePrefix[] = u"Meshvault Return Code:";
// The class code of the connection's own messages.
inline constexpr char16_t MeshvaultConnectionClassCode[] = u"SK_MC";

class TskMeshvaultConnection {
public:
    // Gives the store's current UTC date-time (result code, value).
    using TServerTimeSource = std::function<int32_t(TskMeshvaultConnection&, kvp::TDateTime&)>;

    // Creates the thread connection list, the process-wide store log (DebugFilesFolder +
    // "Meshvault.log", debug messages with dmMeshvaultKern) and file-dump logger (active with
    // dmSQLText), and the provider list (empty when the property MSOLEDBSQL is 0 or the
    // settings switch it off). Logger failures propagate.
    explicit TskMeshvaultConnection(const TskMeshvaultConnectionProperties& AProperties);
    // Frees the thread connections (closing them), the message list and the two loggers.
    ~TskMeshvaultConnection();
    TskMeshvaultConnection(const TskMeshvaultConnection&) = delete;
    TskMeshvaultConnection& operator=(const TskMeshvaultConnection&) = delete;

    // ---- messages
    // Appends the line (any thread; lines stay in the order appended) and writes it to the
    // store log's debug channel when dmMeshvaultKern is set.
    void AddMessage(const QString& AMessageStr);
    void ClearMessages();
    // A copy of the list.
    QStringList MessageList() const;

    // ---- exceptions
    // Writes the exception and every error of the calling thread's connection to the store
    // log's exception channel and returns the result code: the store's own code after
    // "Meshvault Return Code:" (53005 when it does not parse); 53005 without connection
    // errors; 31001 for native error 530; 12 for 0x80004005 / 0x80040E4D (logging the session
    // out when ALogoutOnConnectionLost); 53005 otherwise. Adds nothing to any message list.
    int32_t HandleException(const QString& AClassCode, const std::exception& E, const QString& ASiteCode,
                            bool ALogoutOnConnectionLost = false);

    // ---- threads
    // Registers the calling thread; a result other than 1 adds the message (SK_MC, "LI").
    int32_t RegisterThread(const QString& AThreadName);
    void UnRegisterThread();
    // The calling thread's connection. The main thread is registered as "MainThread" on its
    // first request (logged in when the session is open; a failing login adds the message
    // SK_MC "G_ADO_CON" and gives nullptr, the closed entry stays). An unregistered worker
    // gets nullptr and no message.
    TskMeshvaultADOConnection* GetADOConnection();
    TskMeshvaultADOConnection* ADOConnection() { return GetADOConnection(); }
    // The calling thread's second session (counter values), registered on first use with an
    // empty thread name; nullptr when its login fails.
    TskMeshvaultADOConnection* GetCounterADOConnection();
    TskMeshvaultADOConnection* CounterADOConnection() { return GetCounterADOConnection(); }
    // Closes the calling thread's connection when open and logs it in again; a failure is
    // written to the store log's debug channel.
    int32_t ReOpenADOConnection();
    TskMeshvaultADOConnectionList& ADOConnections() { return *FADOConnections; }

    // ---- session
    // Opens the session: keeps server, database, user and password, registers the main thread
    // when the caller is the main thread, and logs in every registered connection (and the
    // counter connections). On failure everything is logged out again, the message (SK_MC,
    // "LI") is added and the code returned. The full login (role, store id, version check,
    // session lock) builds on this.
    int32_t OpenSession(const QString& AServerName, const QString& ADatabase, const QString& AUsername,
                        const QString& APassword);
    // Logs every connection out and forgets the password; the entries stay registered.
    int32_t CloseSession();
    // 1 when logged in, otherwise 12.
    int32_t IsConnected() const;
    // The store's current UTC date-time: 12 when not logged in, otherwise the server-time
    // source's answer (the machine's UTC clock until a source is set).
    int32_t CurrentDateTimeUTC(kvp::TDateTime& ADateTime);
    void SetServerTimeSource(TServerTimeSource ASource) { FServerTimeSource = std::move(ASource); }

    // ---- languages
    // Sets the language; logged in, the fallback language is confirmed by dbo.CFL (a null
    // answer or a failure leaves -1; a failure adds the message SK_MC "SL").
    void SetLanguage(int32_t ALanguage, int32_t AFallbackLanguage);
    // FFallbackLanguage, unless the home organisation has fallback languages and it is not one
    // of them: then their first.
    int32_t GetFallbackLanguage() const;

    // ---- properties
    int32_t GetApplicationID() const { return FProperties.ApplicationID; }
    QString GetApplicationName() const { return FProperties.ApplicationName; }
    int32_t GetManufacturerID() const { return FProperties.ManufacturerID; }
    int32_t GetLanguage() const { return FProperties.LanguageCode; }
    TskApplicationFolders GetApplicationFolders() const { return FProperties.ApplicationFolders; }
    const TskMeshvaultConnectionProperties& Properties() const { return FProperties; }
    // Application ids 2 to 7.
    bool CanOverrideSecurityByApplication() const;
    // Application ids 4 to 7 (no session lock).
    bool IsLockFreeApplication() const;

    int32_t MeshvaultID() const { return FMeshvaultID; }
    QString ApplicationName() const { return FProperties.ApplicationName; }
    int32_t ApplicationID() const { return FProperties.ApplicationID; }
    int32_t ManufacturerID() const { return FProperties.ManufacturerID; }
    int32_t Language() const { return FProperties.LanguageCode; }
    int32_t FallbackLanguage() const { return GetFallbackLanguage(); }
    QString Database() const { return FDatabase; }
    QString ServerName() const { return FServerName; }
    QString Username() const { return FUsername; }
    bool LoggedIn() const { return FLoggedIn; }
    QString StartupPath() const { return FStartupPath; }
    QString ExecutableName() const { return FExecutableName; }
    TskApplicationFolders ApplicationFolders() const { return FProperties.ApplicationFolders; }
    const TskMeshvaultVersion& MeshvaultVersion() const { return FMeshvaultVersion; }
    QStringList DataProviderNames() const { return FDataProviderNames; }
    bool DebugMessagesOn() const { return FProperties.DebugModes.Contains(dmMeshvaultKern); }

    TskObjectKey HomeOrganizationKey;
    TskObjectKey CurrentAssociateKey;
    TskObjectKey CurrentAssociateEmployerKey;
    TskLanguageCodes HomeOrganizationLanguages;
    TskLanguageCodes HomeOrganizationFallbackLanguages;

private:
    friend class TskMeshvaultADOConnection;  // opens thread sessions with the password

    // Registers the calling thread in AList, logging in when the session is open.
    TskMeshvaultADOConnection* RegisteredConnection(TskMeshvaultADOConnectionList& AList, const QString& AThreadName,
                                                    QString& AErrorText);
    void WriteDebug(const QString& AText) const;
    void LogoutAll();
    // The store's own result code in an error text, when it carries one.
    static bool ParseMeshvaultReturnCode(const QString& AMessage, int32_t& ACode);

    int32_t FFallbackLanguage = 1033;
    std::unique_ptr<TskMeshvaultADOConnectionList> FADOConnections;
    std::unique_ptr<TskMeshvaultADOConnectionList> FCounterADOConnections;
    mutable kvp::CriticalSection FCounterListLock;  // guards the creation of the counter list
    TskMeshvaultConnectionProperties FProperties;
    int32_t FMeshvaultID = -1;
    QString FDatabase;
    QString FServerName;
    QString FUsername;
    QString FPassword;  // only to open the sessions of threads that register later; never logged
    QStringList FInternalMessageList;
    mutable kvp::CriticalSection FMessageLock;
    QString FStartupPath;
    QString FExecutableName;
    std::atomic<bool> FLoggedIn{false};
    QStringList FDataProviderNames;
    TskMeshvaultVersion FMeshvaultVersion;
    TServerTimeSource FServerTimeSource;
};
