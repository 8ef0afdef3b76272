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
#include <QTimeZone>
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
inline constexpr int32_t MeshvaultDateTimeError = 13;
inline constexpr int32_t MeshvaultVersionError = 14;
inline constexpr int32_t MeshvaultTimeZoneReadFailed = 212;
inline constexpr int32_t MeshvaultTimeZoneRegEntryNotFound = 213;
inline constexpr int32_t SQLPermissionNotAvailable = 1500;
inline constexpr int32_t SQLUserIsNotMeshvaultRoleMember = 1501;
inline constexpr int32_t SQLUserIsNotServerRoleMember = 1502;
inline constexpr int32_t SQLLoginNotExists = 1503;
inline constexpr int32_t SQLUserNotExists = 1504;
inline constexpr int32_t LockGranted = 2000;
inline constexpr int32_t LockGrantedAfterWaiting = 2001;
inline constexpr int32_t LockRequestTimedOut = 2002;
inline constexpr int32_t LockRequestCancelled = 2003;
inline constexpr int32_t LockRequestDeadlockVictim = 2004;
inline constexpr int32_t LockError = 2005;
inline constexpr int32_t LockReleased = 2006;
inline constexpr int32_t MeshvaultRecursionLimit = 31001;
inline constexpr int32_t ChangePasswordFailed = 53004;
inline constexpr int32_t MeshvaultUnknownFailure = 53005;
inline constexpr int32_t SQLPermissionNoAnswer = 53006;
// The store did not name its store id.
inline constexpr int32_t MeshvaultIDNotAvailable = 53007;

// The state GetObjectState leaves when the store knows no state.
inline constexpr uint8_t UndefinedObjectState = 255;

// The database role every user belongs to, and the server role of the administrative login.
inline constexpr char16_t MeshvaultUserRoleName[] = u"MeshvaultUser";
inline constexpr char16_t SysAdminServerRoleName[] = u"sysadmin";

// Where the installation names its administrative login (LocalMachine, a string value); that
// login is checked against the server role "sysadmin" instead of the database role.
inline constexpr char16_t AdministrativeLoginNameKey[] = u"\\Software\\Kovalin Technologies\\Kovalin";
inline constexpr char16_t AdministrativeLoginNameValue[] = u"AdministrativeLoginName";
inline constexpr char16_t DefaultAdministrativeLoginName[] = u"sa";
// The configured administrative login name, DefaultAdministrativeLoginName when none is set
// (or the settings cannot be read).
QString AdministrativeLoginName();
// Names ALogin as this installation's administrative login when none is configured; true when
// it did. Raises kvp::Exception when the settings cannot be written.
bool EnsureAdministrativeLoginName(const QString& ALogin);

// The store's own failure codes travel in error texts after this prefix.
inline constexpr char16_t MeshvaultReturnCodePrefix[] = u"Meshvault Return Code:";
// The class code of the connection's own messages.
inline constexpr char16_t MeshvaultConnectionClassCode[] = u"SK_MC";

class TskUserLock;
class TskMeshvaultTimeZone;
class TskMeshvaultADOStoredProc;
struct TskIDReservation;

class TskMeshvaultConnection {
public:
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
    // errors; 31001 for native error 530; 12 for 0x80004005 / 0x80040E4D (a forced Logout
    // when ALogoutOnConnectionLost); 53005 otherwise. Adds nothing to any message list.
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
    // Opens the session (the whole login): keeps server, database, user and password, logs in
    // every registered thread connection (the caller registers its own thread first; login
    // registers none) and the counter connections, marks the connection logged in, moves the
    // loggers to the user's folder, checks the role ("MeshvaultUser"; the administrative login
    // name against the server role "sysadmin"), reads the store id (dbo.LKMV_GMVID), checks the
    // versions (dbo.GVI) and, unless the application is lock-free, takes the session lock.
    // 1; 53003 no registered thread, 10 wrong credentials, 12 server unreachable, 53001 other
    // (message SK_MC "LI", logged out); 1501 / 1502 role, 53007 or an exception code for the
    // store id, 14 version (each logged out again, forced); the lock's code when it is not
    // granted (2002 held by another session: still logged in, the caller logs out).
    int32_t Login(const QString& AServerName, const QString& ADatabase, const QString& AUsername,
                  const QString& APassword);
    // Closes the session: forgets server, database, user and password, the store id and the
    // home-organisation context, releases the session lock, frees the store time zone, logs
    // every connection out and moves the loggers to the device's folder. Never raises.
    void Logout(bool Forced = false);
    // The connection part of Login: keeps the credentials, logs in every registered connection
    // (53003 when none is registered) and the counter connections (their result does not
    // count) and marks the connection logged in. On failure everything is logged out again,
    // the message (SK_MC, "LI") is added and the code returned.
    int32_t OpenSession(const QString& AServerName, const QString& ADatabase, const QString& AUsername,
                        const QString& APassword);
    // Logs every connection out and forgets the password; the entries stay registered.
    int32_t CloseSession();
    // 1 when logged in, otherwise 12.
    int32_t IsConnected() const;
    // Reads dbo.GVI into MeshvaultVersion (OTV, OV and ACV only when the result has them):
    // 1; 14 (message SK_MC "CMVV" "Meshvault version error") when the tables or procedures
    // version differs from the build's; 12 logged out; an exception's code.
    int32_t CheckMeshvaultVersion();
    // The store's current UTC date-time from dbo.CDT_UTC (undefined until read). 13, with the
    // message SK_MC "CDT", when the server clock is at least one second behind the latest
    // date-time the store holds (the output still holds the server time); 12 logged out.
    int32_t CurrentDateTimeUTC(TskObjectPropertyValueDateTime& ADateTime);

    // ---- application locks and object states
    // An exclusive application lock (dbo.GAL) of ALockOwner ("Session", "Transaction"),
    // waiting up to ATimeout ms: 2000 granted, 2001 granted after waiting, 2002 timed out,
    // 2003 cancelled, 2004 deadlock victim, 2005 any other answer; 12 logged out.
    int32_t GetAppLock(const TskMeshvaultLockIdentifier& AResource, int32_t ATimeout, const QString& ALockOwner);
    // dbo.RAL: 2006 released, 2005 otherwise; 12 logged out.
    int32_t ReleaseAppLock(const TskMeshvaultLockIdentifier& AResource, const QString& ALockOwner);
    // The state of an object for the current associate (dbo.GOS): 1, AState 255 when the
    // store has no row; 12 logged out.
    int32_t GetObjectState(const TskObjectKey& AAppKey, const TskObjectKey& AObjectKey, uint8_t& AState);
    // The session lock, while Login holds one.
    TskUserLock* UserLock() const { return FUserLock.get(); }

    // ---- logins, roles and permissions (12 when logged out)
    // 1 member, 1501 not (dbo.U_I_R_M).
    int32_t SQLUserIsMeshvaultRoleMember(const QString& AUsername, const QString& ARoleName);
    // 1 member, 1502 not (dbo.U_I_S_R_M).
    int32_t SQLUserIsServerRoleMember(const QString& AUsername, const QString& ARoleName);
    int32_t AddMeshvaultRoleMember(const QString& AUsername, const QString& ARoleName);
    int32_t RemoveMeshvaultRoleMember(const QString& AUsername, const QString& ARoleName);
    int32_t AddServerRoleMember(const QString& ALoginName, const QString& ARoleName);
    int32_t RemoveServerRoleMember(const QString& ALoginName, const QString& ARoleName);
    // 1 exists, 1503 not.
    int32_t SQLLoginExists(const QString& ALoginName);
    // 1 exists, 1504 not.
    int32_t SQLUserExists(const QString& AUsername);
    // The session's own login: 1 member, 1502 not.
    int32_t SQLLoginIsServerRoleMember(const QString& ARoleName);
    // The session's own login on the store's database: 1 held, 1500 not, 53006 when the
    // server does not know the permission.
    int32_t HasPermissionByName(const QString& APermissionName);
    // After the login's password was changed on the server: logs out (forced) and logs in
    // again with the same server, database and user and the new password; the login's result.
    int32_t ChangePassword(const QString& ANewPassword);
    // The network (MAC) address of the store's server (dbo.GMA); empty when it names none.
    int32_t GetMACAddress(QString& AMACAddress);

    // ---- identifier reservations
    // Reserves ACount consecutive identifiers of one kind inside the caller's transaction on
    // the calling thread's session: 1 with AFirstID the first of them. 12 when logged out
    // (AFirstID untouched); a count below 1 gives 1 and -1 without calling the store; a
    // failure gives its code (message in the connection's list) and -1.
    int32_t ReserveOIDs(int32_t ACount, int64_t& AFirstID);
    int32_t ReserveOPIDs(int32_t ACount, int64_t& AFirstID);
    int32_t ReserveOPVTTSTIDs(int32_t ACount, int64_t& AFirstID);
    int32_t ReserveOPVTTLTIDs(int32_t ACount, int64_t& AFirstID);
    int32_t ReserveOPVWFBID(int32_t ACount, int64_t& AFirstID);
    int32_t ReserveOTIDs(int32_t ACount, int32_t& AFirstID);
    int32_t ReserveOTPIDs(int32_t ACount, int32_t& AFirstID);
    int32_t ReserveOTPTIDs(int32_t ACount, int32_t& AFirstID);
    int32_t ReserveTIDs(int32_t ACount, int32_t& AFirstID);
    int32_t ReserveOTPRGIDs(int32_t ACount, int32_t& AFirstID);
    int32_t ReserveOTPRGRIDs(int32_t ACount, int32_t& AFirstID);
    int32_t ReserveFQOTPSSIDs(int32_t ACount, int32_t& AFirstID);
    int32_t ReserveACIDs(int32_t ACount, int32_t& AFirstID);
    int32_t ReserveGVSIDs(int32_t ACount, int32_t& AFirstID);
    int32_t ReserveGVIDs(int32_t ACount, int32_t& AFirstID);
    int32_t ReserveSetIDs(int32_t ACount, int32_t& AFirstID);
    int32_t ReserveIRFilterIDs(int32_t ACount, int32_t& AFirstID);
    int32_t ReserveIRRuleGroupIDs(int32_t ACount, int32_t& AFirstID);
    int32_t ReserveIRRuleGroupRuleIDs(int32_t ACount, int32_t& AFirstID);
    int32_t ReserveIRFilterParameterIDs(int32_t ACount, int32_t& AFirstID);
    int32_t ReserveIAIDs(int32_t ACount, int64_t& AFirstID);
    int32_t ReserveOTAMIDs(int32_t ACount, int64_t& AFirstID);
    int32_t ReserveOTPAMIDs(int32_t ACount, int64_t& AFirstID);
    int32_t ReserveOTPTCAMIDs(int32_t ACount, int64_t& AFirstID);
    int32_t ReserveOAMIDs(int32_t ACount, int64_t& AFirstID);
    int32_t ReserveGAMIDs(int32_t ACount, int64_t& AFirstID);
    int32_t ReserveLCIDs(int32_t ACount, int32_t& AFirstID);
    int32_t ReserveConditionIDs(int32_t ACount, int32_t& AFirstID);

    // ---- the store's time zone and language
    // Reads the store's time zone and language once per login; a failed read is not kept, so
    // the next call reads again. 1, 12, 212, 213 or an exception's code.
    int32_t EnsureTimeZone();
    // The store's local date-time of a UTC date-time (EnsureTimeZone's code).
    int32_t UTCToMeshvaultLocalTime(kvp::TDateTime AUTCDateTime, kvp::TDateTime& ALocalDateTime);
    // The store's language: the home organisation's, else the connection's (EnsureTimeZone's code).
    int32_t GetMeshvaultLocaleID(int32_t& ALocaleID);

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
    // Home organisation, associate and employer undefined, both language lists empty, store id -1.
    void ResetSessionContext();
    // Both loggers to the folder of the user (or of the device when the user is empty).
    void SetLoggersSessionInfo(const QString& AUsername);
    // Login steps after the connections are open: role, store id, version, session lock.
    int32_t CheckLoginRights();
    int32_t ReadMeshvaultID();
    int32_t AcquireUserLock();
    void ReleaseSessionObjects();
    // Runs AStep with a stored procedure on the calling thread's session (12 when logged out);
    // an exception becomes HandleException's code (SK_MC, ASiteCode), its message also added
    // to the connection's list when AAddMessage.
    int32_t CallStoredProc(const QString& ASiteCode, bool AAddMessage,
                           const std::function<int32_t(TskMeshvaultADOStoredProc&)>& AStep);
    // A stored procedure with two name parameters (role membership changes).
    int32_t CallTwoNameProc(const QString& ASiteCode, const QString& AProcedure, const QString& AFirstName,
                            const QString& AFirstValue, const QString& ASecondName, const QString& ASecondValue);
    // A procedure with a name parameter and a boolean answer: 1 when the answer is true,
    // otherwise ANoCode.
    int32_t AskBooleanProc(const QString& ASiteCode, bool AAddMessage, const QString& AProcedure,
                           const QList<std::pair<QString, QString>>& ANames, int32_t ANameSize,
                           const QString& AAnswerName, int32_t ANoCode);
    int32_t ReserveIDs(const TskIDReservation& AKind, int32_t ACount, int64_t& AFirstID);
    template <typename TId>
    int32_t ReserveIDsAs(const TskIDReservation& AKind, int32_t ACount, TId& AFirstID);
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
    std::unique_ptr<TskUserLock> FUserLock;
    std::unique_ptr<TskMeshvaultTimeZone> FMeshvaultTimeZone;
    mutable kvp::CriticalSection FTimeZoneLock;  // guards FMeshvaultTimeZone
};

// The per-user session lock: an exclusive application lock owned by the session, named by the
// upper-cased user name, "_" and the application id (at most 255 characters). It lives as long
// as the session of the thread that took it.
class TskUserLock {
public:
    TskUserLock(TskMeshvaultConnection* AMeshvaultConnection, const QString& AUsername);
    // Releases what is held.
    ~TskUserLock();
    TskUserLock(const TskUserLock&) = delete;
    TskUserLock& operator=(const TskUserLock&) = delete;

    // GetAppLock without waiting: 1 when granted (the count goes up), otherwise its code.
    int32_t Acquire();
    // Gives every grant back: 1, or the first release's code other than 2006. Nothing held: 1
    // without calling the store.
    int32_t Release();

    const TskMeshvaultLockIdentifier& LockName() const { return FLockName; }
    int32_t LockCount() const { return FLockCount; }

private:
    TskMeshvaultConnection* FMeshvaultConnection;
    int32_t FLockCount = 0;
    TskMeshvaultLockIdentifier FLockName;
};

// The store's own time zone and language, read once per login: the Windows name of the server's
// zone (dbo.GTI), resolved through the platform's time-zone database, and the language of the
// current home organisation (dbo.LKMV_RODL), else the connection's language.
class TskMeshvaultTimeZone {
public:
    explicit TskMeshvaultTimeZone(TskMeshvaultConnection* AMeshvaultConnection);

    // 1; 12 logged out; 212 when the store names no zone; 213 when the name is not a zone this
    // machine knows. Store failures raise (the connection converts them).
    int32_t Read();
    // The store's wall-clock date-time of a UTC date-time (to the millisecond). Raises
    // kvp::Exception for a date-time that is not a moment, or before a successful Read.
    kvp::TDateTime LocalDateTime(kvp::TDateTime AUTCDateTime) const;
    // LocalDateTime as "dd-mm-yyyy hh:nn:ss.zzz".
    QString LocalDateTimeString(kvp::TDateTime AUTCDateTime) const;
    int32_t LocaleID() const { return FLocaleID; }
    QString TimeZoneKeyName() const { return FTimeZoneKeyName; }
    // The zone's rules (invalid before a successful Read).
    QTimeZone TimeZoneInformation() const { return FTimeZoneInformation; }

private:
    int32_t ReadKeyName();
    int32_t ReadLocale();
    int32_t ResolveTimeZone();

    TskMeshvaultConnection* FMeshvaultConnection;
    QTimeZone FTimeZoneInformation;
    QString FTimeZoneKeyName;
    int32_t FLocaleID = 0;
};
