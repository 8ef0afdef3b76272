#include "MSK_MeshvaultConnection.h"

#include "MSK_DebugLogWriter.h"
#include "MSK_GlobalRoutines.h"
#include "MSK_FileDumpLogger.h"
#include "MSK_MeshvaultDatasets.h"

#include "DbError.h"
#include "DbProvider.h"
#include "Folders.h"
#include "FormatSettings.h"
#include "FormatUtils.h"
#include "Settings.h"
#include "Threads.h"
#include "TimeZones.h"

namespace {

const QString MainThreadName = QStringLiteral("MainThread");

QString ClassCodeMC()
{
    return QString::fromUtf16(MeshvaultConnectionClassCode);
}

// "ADO Error: <description> (Native Error: <n> Number : <n> SQL State: <state>)"
QString ADOErrorText(const kvp::db::ErrorItem& AError)
{
    return QStringLiteral("ADO Error: %1 (Native Error: %2 Number : %3 SQL State: %4)")
        .arg(AError.description)
        .arg(AError.nativeError)
        .arg(AError.number)
        .arg(AError.sqlState);
}

// The number the lost-connection rule looks at: the last connection error's number for a
// database error, the code of a COM exception, 0 otherwise.
int32_t ExceptionErrorNumber(const std::exception& E, const kvp::db::ErrorList& AErrors)
{
    if (dynamic_cast<const kvp::db::DatabaseError*>(&E))
        return AErrors.isEmpty() ? 0 : AErrors.last().number;
    if (const auto* com = dynamic_cast<const kvp::db::ComError*>(&E))
        return com->code();
    return 0;
}

const QString ReturnValueName = QStringLiteral("RETURN_VALUE");
const QString IsMemberParameterName = QStringLiteral("ISMEMEBER");
const QString SessionLockOwner = QStringLiteral("Session");
constexpr int32_t RoleNameSize = 128;
constexpr int32_t LoginNameSize = 1024;

void AddReturnValueParameter(TskMeshvaultADOStoredProc& AProc)
{
    AProc.CreateParameter(ReturnValueName, kvp::db::ftInteger, kvp::db::pdReturnValue, 0);
}

// "DBP": the database principal application locks belong to.
void AddDatabasePrincipalParameter(TskMeshvaultADOStoredProc& AProc)
{
    AProc.CreateParameter(QStringLiteral("DBP"), kvp::db::ftString, kvp::db::pdInput, 128, QStringLiteral("public"));
}

void AddKeyParameters(TskMeshvaultADOStoredProc& AProc, const QString& ABirthbaseName, const QString& AIdentifierName,
                      const TskObjectKey& AKey)
{
    AProc.CreateParameter(ABirthbaseName, kvp::db::ftInteger, kvp::db::pdInput, 0, AKey.Birthbase);
    AProc.CreateParameter(AIdentifierName, kvp::db::ftLargeint, kvp::db::pdInput, 0, qint64(AKey.Identifier));
}

}  // namespace

QString AdministrativeLoginName()
{
    const QString fallback = QString::fromUtf16(DefaultAdministrativeLoginName);
    try {
        kvp::Registry registry(kvp::SettingsRoot::LocalMachine);
        const QString name = QString::fromUtf16(AdministrativeLoginNameValue);
        if (!registry.openKeyReadOnly(QString::fromUtf16(AdministrativeLoginNameKey)) || !registry.valueExists(name))
            return fallback;
        const QString configured = registry.readString(name).trimmed();
        return configured.isEmpty() ? fallback : configured;
    } catch (const kvp::Exception&) {
        return fallback;  // a value of another type, an unreadable settings file
    }
}

bool EnsureAdministrativeLoginName(const QString& ALogin)
{
    kvp::Registry registry(kvp::SettingsRoot::LocalMachine);
    const QString name = QString::fromUtf16(AdministrativeLoginNameValue);
    if (registry.openKeyReadOnly(QString::fromUtf16(AdministrativeLoginNameKey)) && registry.valueExists(name) &&
        !registry.readString(name).trimmed().isEmpty())
        return false;
    kvp::Registry writer(kvp::SettingsRoot::LocalMachine);
    if (!writer.openKey(QString::fromUtf16(AdministrativeLoginNameKey), true))
        throw kvp::Exception(QStringLiteral("The settings key of the administrative login cannot be created."));
    writer.writeString(name, ALogin);
    return true;
}

TskDebugModes DebugModesFromParameter(int32_t ADebugMode)
{
    TskDebugModes modes;
    if (ADebugMode & 1)
        modes.Include(dmMeshvaultKern);
    if (ADebugMode & 2)
        modes.Include(dmExecutable);
    if (ADebugMode & 4)
        modes.Include(dmSQLText);
    return modes;
}

QStringList InstalledDataProviderNames()
{
    QStringList names{QString::fromUtf16(ProviderSQLOLEDB)};
    if (kvp::db::odbcProviderRegistered())
        names.prepend(QString::fromUtf16(ProviderMSOLEDBSQL));
    return names;
}

// ---------------------------------------------------------------------------------------
// Creation and destruction

TskMeshvaultConnection::TskMeshvaultConnection(const TskMeshvaultConnectionProperties& AProperties)
    : FADOConnections(std::make_unique<TskMeshvaultADOConnectionList>(this))
    , FProperties(AProperties)
{
    TskUserSessionInfo sessionInfo;
    sessionInfo.SetInfo(QString(), FProperties.SessionName);
    const QString debugFolder = FProperties.ApplicationFolders.DebugFilesFolder;
    CreateDebugLogWriter(debugFolder, sessionInfo, DebugMessagesOn());
    CreateFileDumpLogger(debugFolder, sessionInfo, FProperties.DebugModes.Contains(dmSQLText));
    FStartupPath = kvp::executableFolder();
    FExecutableName = kvp::executableBaseName();
    HomeOrganizationKey = UndefinedObjectKey;
    CurrentAssociateKey = UndefinedObjectKey;
    CurrentAssociateEmployerKey = UndefinedObjectKey;
    if (FProperties.MSOLEDBSQL != 0 && !IsMSOLEDBSQLRegistrySettingOff())
        FDataProviderNames = InstalledDataProviderNames();
    FMeshvaultVersion.SetUndefined();
    WriteDebug(QStringLiteral(" **** Meshvault Connection initialized %1 ****").arg(GetAppVersionStr()));
}

TskMeshvaultConnection::~TskMeshvaultConnection()
{
    WriteDebug(QStringLiteral(" **** Meshvault Connection shutdown ****\r\r"));
    try {
        ReleaseSessionObjects();  // the session lock goes back while its session is open
    } catch (const std::exception&) {  // the connections close below in any case
    }
    FADOConnections.reset();
    FCounterADOConnections.reset();
    FPassword.fill(u'\0');
    FreeDebugLogWriter();
    FreeFileDumpLogger();
}

void TskMeshvaultConnection::WriteDebug(const QString& AText) const
{
    if (DebugMessagesOn() && DebugLogWriter)
        DebugLogWriter->Write(AText);
}

// ---------------------------------------------------------------------------------------
// Messages

void TskMeshvaultConnection::AddMessage(const QString& AMessageStr)
{
    {
        kvp::CriticalSectionLocker lock(FMessageLock);
        FInternalMessageList.append(AMessageStr);
    }
    WriteDebug(AMessageStr);
}

void TskMeshvaultConnection::ClearMessages()
{
    kvp::CriticalSectionLocker lock(FMessageLock);
    FInternalMessageList.clear();
}

QStringList TskMeshvaultConnection::MessageList() const
{
    kvp::CriticalSectionLocker lock(FMessageLock);
    return FInternalMessageList;
}

// ---------------------------------------------------------------------------------------
// Exceptions

bool TskMeshvaultConnection::ParseMeshvaultReturnCode(const QString& AMessage, int32_t& ACode)
{
    const QString prefix = QString::fromUtf16(MeshvaultReturnCodePrefix);
    const qsizetype start = AMessage.indexOf(prefix);
    if (start < 0)
        return false;
    QString codeText = AMessage.mid(start + prefix.size());
    const qsizetype hash = codeText.indexOf(u'#');
    if (hash >= 0)
        codeText.truncate(hash);
    bool ok = false;
    const int32_t code = codeText.trimmed().toInt(&ok);
    ACode = ok ? code : MeshvaultUnknownFailure;
    return true;
}

int32_t TskMeshvaultConnection::HandleException(const QString& AClassCode, const std::exception& E,
                                                const QString& ASiteCode, bool ALogoutOnConnectionLost)
{
    TskMeshvaultADOConnection* connection = FADOConnections->GetCurrentThreadItem();
    const kvp::db::ErrorList errors = connection ? connection->errors() : kvp::db::ErrorList();
    if (DebugLogWriter) {
        DebugLogWriter->WriteException(FormatMessage(AClassCode, ASiteCode, &E, QString()));
        for (const kvp::db::ErrorItem& error : errors)
            DebugLogWriter->WriteException(FormatMessage(AClassCode, ASiteCode, nullptr, ADOErrorText(error)));
    }

    int32_t code = MeshvaultUnknownFailure;
    if (ParseMeshvaultReturnCode(ExceptionMessage(E), code))
        return code;
    if (errors.isEmpty())
        return MeshvaultUnknownFailure;
    if (errors.last().nativeError == 530)
        return MeshvaultRecursionLimit;
    const int32_t number = ExceptionErrorNumber(E, errors);
    if (number != kvp::db::kUnspecifiedError && number != kvp::db::kAuthenticationFailed)
        return MeshvaultUnknownFailure;
    if (ALogoutOnConnectionLost)
        Logout(true);  // the whole session goes: credentials, store id, session lock
    return MeshvaultNotConnected;
}

// ---------------------------------------------------------------------------------------
// Threads

TskMeshvaultADOConnection* TskMeshvaultConnection::RegisteredConnection(TskMeshvaultADOConnectionList& AList,
                                                                        const QString& AThreadName,
                                                                        QString& AErrorText)
{
    if (AList.RegisterThread(AThreadName, AErrorText) != 1)
        return nullptr;
    return AList.GetCurrentThreadItem();
}

int32_t TskMeshvaultConnection::RegisterThread(const QString& AThreadName)
{
    QString errorText;
    const int32_t result = FADOConnections->RegisterThread(AThreadName, errorText);
    if (result != 1)
        AddMessage(FormatMessage(ClassCodeMC(), QStringLiteral("LI"), nullptr, errorText));
    return result;
}

void TskMeshvaultConnection::UnRegisterThread()
{
    FADOConnections->UnRegisterThread();
    kvp::CriticalSectionLocker lock(FCounterListLock);
    if (FCounterADOConnections)
        FCounterADOConnections->UnRegisterThread();
}

TskMeshvaultADOConnection* TskMeshvaultConnection::GetADOConnection()
{
    if (TskMeshvaultADOConnection* connection = FADOConnections->GetCurrentThreadItem())
        return connection;
    if (!kvp::isMainThread())
        return nullptr;
    QString errorText;
    TskMeshvaultADOConnection* connection = RegisteredConnection(*FADOConnections, MainThreadName, errorText);
    if (!connection)
        AddMessage(FormatMessage(ClassCodeMC(), QStringLiteral("G_ADO_CON"), nullptr, errorText));
    return connection;
}

TskMeshvaultADOConnection* TskMeshvaultConnection::GetCounterADOConnection()
{
    TskMeshvaultADOConnectionList* list = nullptr;
    {
        kvp::CriticalSectionLocker lock(FCounterListLock);
        if (!FCounterADOConnections)
            FCounterADOConnections = std::make_unique<TskMeshvaultADOConnectionList>(this);
        list = FCounterADOConnections.get();
    }
    if (TskMeshvaultADOConnection* connection = list->GetCurrentThreadItem())
        return connection;
    QString errorText;
    return RegisteredConnection(*list, QString(), errorText);
}

int32_t TskMeshvaultConnection::ReOpenADOConnection()
{
    TskMeshvaultADOConnection* connection = GetADOConnection();
    if (!connection)
        return MeshvaultNotConnected;
    QString errorText;
    int32_t result = 1;
    try {
        if (connection->connected())
            connection->close();
        result = connection->Login(errorText);
    } catch (const std::exception& E) {
        errorText = ExceptionMessage(E);
        result = MeshvaultNotConnected;
    }
    if (result != 1)
        WriteDebug(errorText);
    return result;
}

// ---------------------------------------------------------------------------------------
// Session

void TskMeshvaultConnection::LogoutAll()
{
    FADOConnections->Logout();
    kvp::CriticalSectionLocker lock(FCounterListLock);
    if (FCounterADOConnections)
        FCounterADOConnections->Logout();
}

void TskMeshvaultConnection::ResetSessionContext()
{
    FMeshvaultID = -1;
    HomeOrganizationKey = UndefinedObjectKey;
    CurrentAssociateKey = UndefinedObjectKey;
    CurrentAssociateEmployerKey = UndefinedObjectKey;
    HomeOrganizationLanguages.clear();
    HomeOrganizationFallbackLanguages.clear();
}

void TskMeshvaultConnection::SetLoggersSessionInfo(const QString& AUsername)
{
    if (DebugLogWriter)
        DebugLogWriter->SetSessionInfo(AUsername, FProperties.SessionName);
    if (FileDumpLogger)
        FileDumpLogger->SetSessionInfo(AUsername, FProperties.SessionName);
}

int32_t TskMeshvaultConnection::OpenSession(const QString& AServerName, const QString& ADatabase,
                                            const QString& AUsername, const QString& APassword)
{
    FServerName = AServerName;
    FDatabase = ADatabase;
    FUsername = AUsername;
    FPassword = APassword;
    QString errorText;
    const int32_t result = FADOConnections->Login(errorText);
    if (result != 1) {
        LogoutAll();
        FPassword.fill(u'\0');
        FPassword.clear();
        AddMessage(FormatMessage(ClassCodeMC(), QStringLiteral("LI"), nullptr, errorText));
        return result;
    }
    {
        kvp::CriticalSectionLocker lock(FCounterListLock);
        QString ignored;
        if (FCounterADOConnections && FCounterADOConnections->Count() > 0)
            FCounterADOConnections->Login(ignored);  // a counter session is opened again on use
    }
    FLoggedIn = true;
    return 1;
}

int32_t TskMeshvaultConnection::CloseSession()
{
    FLoggedIn = false;
    LogoutAll();
    FPassword.fill(u'\0');
    FPassword.clear();
    return 1;
}

int32_t TskMeshvaultConnection::IsConnected() const
{
    return FLoggedIn ? 1 : MeshvaultNotConnected;
}

int32_t TskMeshvaultConnection::Login(const QString& AServerName, const QString& ADatabase,
                                      const QString& AUsername, const QString& APassword)
{
    int32_t result = OpenSession(AServerName, ADatabase, AUsername, APassword);
    if (result != 1) {
        ResetSessionContext();
    } else {
        SetLoggersSessionInfo(AUsername);
        result = CheckLoginRights();
        if (result == 1 && !IsLockFreeApplication())
            result = AcquireUserLock();
    }
    WriteDebug(QStringLiteral(" User '") + AUsername +
               (result == 1 ? QStringLiteral("' logged in") : QStringLiteral("' failed to log in")));
    return result;
}

int32_t TskMeshvaultConnection::CheckLoginRights()
{
    const bool administrator = FUsername.toLower() == AdministrativeLoginName().toLower();
    int32_t result = administrator ? SQLLoginIsServerRoleMember(QString::fromUtf16(SysAdminServerRoleName))
                                   : SQLUserIsMeshvaultRoleMember(FUsername, QString::fromUtf16(MeshvaultUserRoleName));
    if (result == 1) {
        HomeOrganizationKey = TskObjectKey::Create(0, 0);
        result = ReadMeshvaultID();
    }
    if (result == 1)
        result = CheckMeshvaultVersion();
    if (result != 1)
        Logout(true);
    return result;
}

int32_t TskMeshvaultConnection::ReadMeshvaultID()
{
    return CallStoredProc(QStringLiteral("GMVID"), false, [this](TskMeshvaultADOStoredProc& proc) {
        proc.SetProcedureName(QStringLiteral("dbo.LKMV_GMVID"));
        proc.CreateParameter(QStringLiteral("MVID"), kvp::db::ftInteger, kvp::db::pdInputOutput, 0, -1);
        proc.ExecProc();
        const kvp::db::Parameter& id = proc.ParamByName(QStringLiteral("MVID"));
        if (id.isNull())
            return MeshvaultIDNotAvailable;
        FMeshvaultID = id.value.toInt();
        return 1;
    });
}

int32_t TskMeshvaultConnection::AcquireUserLock()
{
    FUserLock = std::make_unique<TskUserLock>(this, FUsername);
    return FUserLock->Acquire();
}

void TskMeshvaultConnection::ReleaseSessionObjects()
{
    FUserLock.reset();  // releases the lock while the session is still open
    kvp::CriticalSectionLocker lock(FTimeZoneLock);
    FMeshvaultTimeZone.reset();
}

void TskMeshvaultConnection::Logout(bool Forced)
{
    ResetSessionContext();
    FServerName.clear();
    FDatabase.clear();
    FUsername.clear();
    FPassword.fill(u'\0');
    FPassword.clear();
    try {
        ReleaseSessionObjects();
        LogoutAll();
        if (FLoggedIn)
            WriteDebug(Forced ? QStringLiteral(" User logged out (Forced)") : QStringLiteral(" User logged out"));
    } catch (const std::exception& E) {
        AddMessage(FormatMessage(ClassCodeMC(), QStringLiteral("LO"), &E, QString()));
    }
    FLoggedIn = false;
    try {
        SetLoggersSessionInfo(QString());
    } catch (const std::exception& E) {  // a log folder that cannot be made must not stop the logout
        AddMessage(FormatMessage(ClassCodeMC(), QStringLiteral("LO"), &E, QString()));
    }
}

int32_t TskMeshvaultConnection::CheckMeshvaultVersion()
{
    return CallStoredProc(QStringLiteral("CMVV"), false, [this](TskMeshvaultADOStoredProc& proc) {
        proc.SetProcedureName(QStringLiteral("dbo.GVI"));
        proc.Open();
        const kvp::db::Dataset& set = proc.Dataset();
        const auto decode = [&set](const QString& AColumn, TskVersionNumber& AVersion, bool ARequired) {
            const std::optional<kvp::db::Field> field = set.findField(AColumn);
            if (field)
                AVersion.Decode(field->asString());
            else if (ARequired)
                set.fieldByName(AColumn);  // raises "Field '...' not found"
        };
        decode(QStringLiteral("TV"), FMeshvaultVersion.TablesVersionNumber, true);
        decode(QStringLiteral("SPV"), FMeshvaultVersion.StoredProceduresVersionNumber, true);
        decode(QStringLiteral("PV"), FMeshvaultVersion.ProductVersionNumber, true);
        decode(QStringLiteral("OTV"), FMeshvaultVersion.ObjectTypeVersionNumber, false);
        decode(QStringLiteral("OV"), FMeshvaultVersion.ObjectVersionNumber, false);
        decode(QStringLiteral("ACV"), FMeshvaultVersion.AppCompatibilityVersionNumber, false);
        if (FMeshvaultVersion.TablesVersionNumber.Matches(ExpectedTablesVersionNumber) &&
            FMeshvaultVersion.StoredProceduresVersionNumber.Matches(ExpectedStoredProceduresVersionNumber))
            return 1;
        AddMessage(FormatMessage(ClassCodeMC(), QStringLiteral("CMVV"), nullptr, QStringLiteral("Meshvault version error")));
        return MeshvaultVersionError;
    });
}

int32_t TskMeshvaultConnection::CurrentDateTimeUTC(TskObjectPropertyValueDateTime& ADateTime)
{
    if (!FLoggedIn)
        return MeshvaultNotConnected;
    ADateTime = UndefinedObjectPropertyValueDateTime;
    return CallStoredProc(QStringLiteral("CDT"), false, [this, &ADateTime](TskMeshvaultADOStoredProc& proc) {
        proc.SetProcedureName(QStringLiteral("dbo.CDT_UTC"));
        proc.Open();
        const kvp::db::Dataset& set = proc.Dataset();
        ADateTime = DateTimeToObjectPropertyValueDateTime(set.field(0).asDateTime());
        const TskObjectPropertyValueDateTime latest{set.field(1).asInteger(), set.field(2).asInteger()};
        if (CompareOPVDateTime(ADateTime, latest) > 0)
            return 1;
        const int64_t difference = DifferenceOPVDateTime(ADateTime, latest);
        if (difference > -1000)
            return 1;
        AddMessage(FormatMessage(
            ClassCodeMC(), QStringLiteral("CDT"), nullptr,
            QStringLiteral("The server time is %1 seconds earlier than the latest value in the Meshvault! New data will "
                           "not be written to the Meshvault until the server time catched up with the latest value. "
                           "Please contact your Administrator.")
                .arg(-difference / 1000)));
        return MeshvaultDateTimeError;
    });
}

int32_t TskMeshvaultConnection::CallStoredProc(const QString& ASiteCode, bool AAddMessage,
                                               const std::function<int32_t(TskMeshvaultADOStoredProc&)>& AStep)
{
    if (!FLoggedIn)
        return MeshvaultNotConnected;
    try {
        TskMeshvaultADOStoredProc proc(GetADOConnection());
        proc.ClearParameters();
        return AStep(proc);
    } catch (const std::exception& E) {
        const int32_t code = HandleException(ClassCodeMC(), E, ASiteCode);
        if (AAddMessage)
            AddMessage(FormatMessage(ClassCodeMC(), ASiteCode, &E, QString()));
        return code;
    }
}

// ---------------------------------------------------------------------------------------
// Application locks and object states

int32_t TskMeshvaultConnection::GetAppLock(const TskMeshvaultLockIdentifier& AResource, int32_t ATimeout,
                                           const QString& ALockOwner)
{
    return CallStoredProc(QStringLiteral("GAL"), false, [&](TskMeshvaultADOStoredProc& proc) {
        proc.SetProcedureName(QStringLiteral("dbo.GAL"));
        AddReturnValueParameter(proc);
        proc.CreateParameter(QStringLiteral("RES"), kvp::db::ftWideString, kvp::db::pdInput, 255, AResource);
        proc.CreateParameter(QStringLiteral("LM"), kvp::db::ftString, kvp::db::pdInput, 32, QStringLiteral("Exclusive"));
        proc.CreateParameter(QStringLiteral("LO"), kvp::db::ftString, kvp::db::pdInput, 32, ALockOwner);
        proc.CreateParameter(QStringLiteral("LT"), kvp::db::ftInteger, kvp::db::pdInput, 0, ATimeout);
        AddDatabasePrincipalParameter(proc);
        proc.ExecProc();
        const kvp::db::Parameter& answer = proc.ParamByName(ReturnValueName);
        if (answer.isNull())
            return LockError;
        switch (answer.value.toInt()) {
        case 0: return LockGranted;
        case 1: return LockGrantedAfterWaiting;
        case -1: return LockRequestTimedOut;
        case -2: return LockRequestCancelled;
        case -3: return LockRequestDeadlockVictim;
        default: return LockError;
        }
    });
}

int32_t TskMeshvaultConnection::ReleaseAppLock(const TskMeshvaultLockIdentifier& AResource, const QString& ALockOwner)
{
    return CallStoredProc(QStringLiteral("RAL"), false, [&](TskMeshvaultADOStoredProc& proc) {
        proc.SetProcedureName(QStringLiteral("dbo.RAL"));
        AddReturnValueParameter(proc);
        proc.CreateParameter(QStringLiteral("RES"), kvp::db::ftWideString, kvp::db::pdInput, 255, AResource);
        proc.CreateParameter(QStringLiteral("LO"), kvp::db::ftString, kvp::db::pdInput, 32, ALockOwner);
        AddDatabasePrincipalParameter(proc);
        proc.ExecProc();
        const kvp::db::Parameter& answer = proc.ParamByName(ReturnValueName);
        return !answer.isNull() && answer.value.toInt() == 0 ? LockReleased : LockError;
    });
}

int32_t TskMeshvaultConnection::GetObjectState(const TskObjectKey& AAppKey, const TskObjectKey& AObjectKey,
                                               uint8_t& AState)
{
    if (!FLoggedIn)
        return MeshvaultNotConnected;
    AState = UndefinedObjectState;
    return CallStoredProc(QStringLiteral("GOS"), false, [&](TskMeshvaultADOStoredProc& proc) {
        const TskObjectKey associate =
            CurrentAssociateKey.IsUndefinedKey() ? NoActingAssociateObjectKey : CurrentAssociateKey;
        proc.SetProcedureName(QStringLiteral("dbo.GOS"));
        AddKeyParameters(proc, QStringLiteral("ABB"), QStringLiteral("AID"), AAppKey);
        AddKeyParameters(proc, QStringLiteral("UOBB"), QStringLiteral("UOID"), associate);
        AddKeyParameters(proc, QStringLiteral("BB"), QStringLiteral("ID"), AObjectKey);
        proc.Open();
        if (proc.Dataset().hasCurrentRecord())
            AState = uint8_t(proc.Dataset().fieldByName(QStringLiteral("STAT")).asInteger());
        return 1;
    });
}

// ---------------------------------------------------------------------------------------
// Logins, roles and permissions

int32_t TskMeshvaultConnection::AskBooleanProc(const QString& ASiteCode, bool AAddMessage, const QString& AProcedure,
                                               const QList<std::pair<QString, QString>>& ANames, int32_t ANameSize,
                                               const QString& AAnswerName, int32_t ANoCode)
{
    return CallStoredProc(ASiteCode, AAddMessage, [&](TskMeshvaultADOStoredProc& proc) {
        proc.SetProcedureName(AProcedure);
        for (const auto& [name, value] : ANames)
            proc.CreateParameter(name, kvp::db::ftString, kvp::db::pdInput, ANameSize, value);
        proc.CreateParameter(AAnswerName, kvp::db::ftBoolean, kvp::db::pdInputOutput, 0, false);
        proc.ExecProc();
        const kvp::db::Parameter& answer = proc.ParamByName(AAnswerName);
        return !answer.isNull() && answer.value.toBool() ? 1 : ANoCode;
    });
}

int32_t TskMeshvaultConnection::SQLUserIsMeshvaultRoleMember(const QString& AUsername, const QString& ARoleName)
{
    return AskBooleanProc(QStringLiteral("UIRM"), false, QStringLiteral("dbo.U_I_R_M"),
                          {{QStringLiteral("USERNAME"), AUsername}, {QStringLiteral("ROLENAME"), ARoleName}},
                          RoleNameSize, IsMemberParameterName, SQLUserIsNotMeshvaultRoleMember);
}

int32_t TskMeshvaultConnection::SQLUserIsServerRoleMember(const QString& AUsername, const QString& ARoleName)
{
    return AskBooleanProc(QStringLiteral("UISRM"), false, QStringLiteral("dbo.U_I_S_R_M"),
                          {{QStringLiteral("USERNAME"), AUsername}, {QStringLiteral("ROLENAME"), ARoleName}},
                          RoleNameSize, IsMemberParameterName, SQLUserIsNotServerRoleMember);
}

int32_t TskMeshvaultConnection::SQLLoginExists(const QString& ALoginName)
{
    return AskBooleanProc(QStringLiteral("SLE"), true, QStringLiteral("dbo.SQLL_E"), {{QStringLiteral("UN"), ALoginName}},
                          LoginNameSize, QStringLiteral("Exists"), SQLLoginNotExists);
}

int32_t TskMeshvaultConnection::SQLUserExists(const QString& AUsername)
{
    return AskBooleanProc(QStringLiteral("SUE"), true, QStringLiteral("dbo.SQLU_E"), {{QStringLiteral("UN"), AUsername}},
                          LoginNameSize, QStringLiteral("Exists"), SQLUserNotExists);
}

int32_t TskMeshvaultConnection::SQLLoginIsServerRoleMember(const QString& ARoleName)
{
    return AskBooleanProc(QStringLiteral("LISRM"), true, QStringLiteral("dbo.L_I_S_R_M"),
                          {{QStringLiteral("ROLENAME"), ARoleName}}, RoleNameSize, IsMemberParameterName,
                          SQLUserIsNotServerRoleMember);
}

int32_t TskMeshvaultConnection::CallTwoNameProc(const QString& ASiteCode, const QString& AProcedure,
                                                const QString& AFirstName, const QString& AFirstValue,
                                                const QString& ASecondName, const QString& ASecondValue)
{
    return CallStoredProc(ASiteCode, true, [&](TskMeshvaultADOStoredProc& proc) {
        proc.SetProcedureName(AProcedure);
        proc.CreateParameter(AFirstName, kvp::db::ftString, kvp::db::pdInput, RoleNameSize, AFirstValue);
        proc.CreateParameter(ASecondName, kvp::db::ftString, kvp::db::pdInput, RoleNameSize, ASecondValue);
        proc.ExecProc();
        proc.Close();
        return 1;
    });
}

int32_t TskMeshvaultConnection::AddMeshvaultRoleMember(const QString& AUsername, const QString& ARoleName)
{
    return CallTwoNameProc(QStringLiteral("AMRM"), QStringLiteral("dbo.sp_addrolemember"), QStringLiteral("rolename"),
                           ARoleName, QStringLiteral("membername"), AUsername);
}

int32_t TskMeshvaultConnection::RemoveMeshvaultRoleMember(const QString& AUsername, const QString& ARoleName)
{
    return CallTwoNameProc(QStringLiteral("RMRM"), QStringLiteral("dbo.sp_droprolemember"), QStringLiteral("rolename"),
                           ARoleName, QStringLiteral("membername"), AUsername);
}

int32_t TskMeshvaultConnection::AddServerRoleMember(const QString& ALoginName, const QString& ARoleName)
{
    return CallTwoNameProc(QStringLiteral("ASRM"), QStringLiteral("dbo.sp_addsrvrolemember"), QStringLiteral("loginame"),
                           ALoginName, QStringLiteral("rolename"), ARoleName);
}

int32_t TskMeshvaultConnection::RemoveServerRoleMember(const QString& ALoginName, const QString& ARoleName)
{
    return CallTwoNameProc(QStringLiteral("RSRM"), QStringLiteral("dbo.sp_dropsrvrolemember"),
                           QStringLiteral("loginame"), ALoginName, QStringLiteral("rolename"), ARoleName);
}

int32_t TskMeshvaultConnection::HasPermissionByName(const QString& APermissionName)
{
    if (!FLoggedIn)
        return MeshvaultNotConnected;
    try {
        TskMeshvaultADOQuery query(GetADOConnection());
        query.SetSQL(QStringLiteral(" SELECT HAS_PERMS_BY_NAME( %1, %2, %3) AS [PERMISSION] ")
                         .arg(QuotedSQLString(FDatabase), QuotedSQLString(QStringLiteral("DATABASE")),
                              QuotedSQLString(APermissionName)));
        query.Open();
        const kvp::db::Dataset& set = query.Dataset();
        if (!set.active() || set.fieldCount() == 0 || !set.hasCurrentRecord() || set.field(0).isNull())
            return SQLPermissionNoAnswer;
        return set.field(0).asInteger() == 1 ? 1 : SQLPermissionNotAvailable;
    } catch (const std::exception& E) {
        const int32_t code = HandleException(ClassCodeMC(), E, QStringLiteral("HPBN"));
        AddMessage(FormatMessage(ClassCodeMC(), QStringLiteral("HPBN"), &E, QString()));
        return code;
    }
}

int32_t TskMeshvaultConnection::ChangePassword(const QString& ANewPassword)
{
    const QString server = FServerName;
    const QString database = FDatabase;
    const QString user = FUsername;
    Logout(true);
    if (FLoggedIn) {
        AddMessage(FormatMessage(ClassCodeMC(), QStringLiteral("CP"), nullptr,
                                 QStringLiteral("Change connection password failed")));
        return ChangePasswordFailed;
    }
    return Login(server, database, user, ANewPassword);
}

int32_t TskMeshvaultConnection::GetMACAddress(QString& AMACAddress)
{
    return CallStoredProc(QStringLiteral("GMA"), true, [&](TskMeshvaultADOStoredProc& proc) {
        proc.SetProcedureName(QStringLiteral("dbo.GMA"));
        proc.Open();
        const kvp::db::Dataset& set = proc.Dataset();
        AMACAddress = set.hasCurrentRecord() ? set.fieldByName(QStringLiteral("MA")).asString() : QString();
        return 1;
    });
}

// ---------------------------------------------------------------------------------------
// Identifier reservations

// One kind of identifier: its procedure, its site code and whether it waits longer than the
// dataset's default.
struct TskIDReservation {
    const char16_t* Procedure;
    const char16_t* SiteCode;
    bool LongTimeout;
};

namespace {

constexpr int32_t ReservationTimeout = 300;

const TskIDReservation RsvOID{u"dbo.R_OID", u"ROID", false};
const TskIDReservation RsvOPID{u"dbo.R_OPID", u"ROPID", false};
const TskIDReservation RsvOPVTTSTID{u"dbo.R_OPVTTSTID", u"ROPVTTSTID", false};
const TskIDReservation RsvOPVTTLTID{u"dbo.R_OPVTTLTID", u"ROPVTTLTID", false};
const TskIDReservation RsvOPVWFBID{u"dbo.R_OPVWFBID", u"ROPVWFBID", true};
const TskIDReservation RsvOTID{u"dbo.R_OTID", u"ROTID", true};
const TskIDReservation RsvOTPID{u"dbo.R_OTPID", u"ROTPID", true};
const TskIDReservation RsvOTPTID{u"dbo.R_OTPTID", u"ROTPTID", true};
const TskIDReservation RsvTID{u"dbo.R_TID", u"RTID", true};
const TskIDReservation RsvOTPRGID{u"dbo.R_OTPRGID", u"ROTPRGID", true};
const TskIDReservation RsvOTPRGRID{u"dbo.R_OTPRGRID", u"ROTPRGRID", true};
const TskIDReservation RsvFQOTPSSID{u"dbo.R_FQOTPSSID", u"RFQOTPSSID", true};
const TskIDReservation RsvACID{u"dbo.R_ACID", u"RACID", true};
const TskIDReservation RsvGVSID{u"dbo.R_GVSID", u"RGVSID", true};
const TskIDReservation RsvGVID{u"dbo.R_GVID", u"RGVID", true};
const TskIDReservation RsvIRSID{u"dbo.R_IRSID", u"RIRSID", true};
const TskIDReservation RsvIRFLTID{u"dbo.R_IRFLTID", u"R_IRFLTID", true};
const TskIDReservation RsvIRRGID{u"dbo.R_IRRGID", u"R_IRRGID", true};
const TskIDReservation RsvIRRGRID{u"dbo.R_IRRGRID", u"R_IRRGRID", true};
const TskIDReservation RsvIRFLTPARAMID{u"dbo.R_IRFLTPARAMID", u"R_IRFLTPARAMID", true};
const TskIDReservation RsvIAID{u"dbo.R_IAID", u"RIAID", true};
const TskIDReservation RsvOTAMID{u"dbo.R_OTAMID", u"ROTAMID", true};
const TskIDReservation RsvOTPAMID{u"dbo.R_OTPAMID", u"ROTPAMID", true};
const TskIDReservation RsvOTPTCAMID{u"dbo.R_OTPTCAMID", u"ROTPTCAMID", true};
const TskIDReservation RsvOAMID{u"dbo.R_OAMID", u"ROAMID", true};
const TskIDReservation RsvGAMID{u"dbo.R_GAMID", u"RGAMID", true};
const TskIDReservation RsvLCID{u"dbo.R_LCID", u"RLCID", true};
const TskIDReservation RsvCNDID{u"dbo.R_CNDID", u"R_CNDID", true};

}  // namespace

int32_t TskMeshvaultConnection::ReserveIDs(const TskIDReservation& AKind, int32_t ACount, int64_t& AFirstID)
{
    AFirstID = -1;
    if (ACount < 1)
        return 1;
    int64_t first = -1;
    const int32_t result = CallStoredProc(QString::fromUtf16(AKind.SiteCode), true, [&](TskMeshvaultADOStoredProc& proc) {
        if (AKind.LongTimeout)
            proc.SetCommandTimeout(ReservationTimeout);
        proc.SetProcedureName(QString::fromUtf16(AKind.Procedure));
        proc.CreateParameter(QStringLiteral("COUNT"), kvp::db::ftInteger, kvp::db::pdInput, 0, ACount);
        proc.CreateParameter(QStringLiteral("FIRST"), kvp::db::ftLargeint, kvp::db::pdInputOutput, 0, qint64(-1));
        proc.ExecProc();
        const kvp::db::Parameter& answer = proc.ParamByName(QStringLiteral("FIRST"));
        bool ok = !answer.isNull();
        const qint64 value = ok ? answer.value.toLongLong(&ok) : -1;
        if (!ok)
            throw kvp::FormatError(QStringLiteral("%1 gave no first identifier").arg(proc.ProcedureName()));
        first = value;
        return 1;
    });
    if (result == 1)
        AFirstID = first;
    return result;
}

template <typename TId>
int32_t TskMeshvaultConnection::ReserveIDsAs(const TskIDReservation& AKind, int32_t ACount, TId& AFirstID)
{
    if (!FLoggedIn)
        return MeshvaultNotConnected;  // the caller's value stays
    int64_t first = -1;
    const int32_t result = ReserveIDs(AKind, ACount, first);
    AFirstID = static_cast<TId>(first);
    return result;
}

#define KV_RESERVE_MEMBER(Member, Kind, IdType)                                      \
    int32_t TskMeshvaultConnection::Member(int32_t ACount, IdType& AFirstID)         \
    {                                                                                \
        return ReserveIDsAs(Kind, ACount, AFirstID);                                 \
    }

KV_RESERVE_MEMBER(ReserveOIDs, RsvOID, int64_t)
KV_RESERVE_MEMBER(ReserveOPIDs, RsvOPID, int64_t)
KV_RESERVE_MEMBER(ReserveOPVTTSTIDs, RsvOPVTTSTID, int64_t)
KV_RESERVE_MEMBER(ReserveOPVTTLTIDs, RsvOPVTTLTID, int64_t)
KV_RESERVE_MEMBER(ReserveOPVWFBID, RsvOPVWFBID, int64_t)
KV_RESERVE_MEMBER(ReserveOTIDs, RsvOTID, int32_t)
KV_RESERVE_MEMBER(ReserveOTPIDs, RsvOTPID, int32_t)
KV_RESERVE_MEMBER(ReserveOTPTIDs, RsvOTPTID, int32_t)
KV_RESERVE_MEMBER(ReserveTIDs, RsvTID, int32_t)
KV_RESERVE_MEMBER(ReserveOTPRGIDs, RsvOTPRGID, int32_t)
KV_RESERVE_MEMBER(ReserveOTPRGRIDs, RsvOTPRGRID, int32_t)
KV_RESERVE_MEMBER(ReserveFQOTPSSIDs, RsvFQOTPSSID, int32_t)
KV_RESERVE_MEMBER(ReserveACIDs, RsvACID, int32_t)
KV_RESERVE_MEMBER(ReserveGVSIDs, RsvGVSID, int32_t)
KV_RESERVE_MEMBER(ReserveGVIDs, RsvGVID, int32_t)
KV_RESERVE_MEMBER(ReserveSetIDs, RsvIRSID, int32_t)
KV_RESERVE_MEMBER(ReserveIRFilterIDs, RsvIRFLTID, int32_t)
KV_RESERVE_MEMBER(ReserveIRRuleGroupIDs, RsvIRRGID, int32_t)
KV_RESERVE_MEMBER(ReserveIRRuleGroupRuleIDs, RsvIRRGRID, int32_t)
KV_RESERVE_MEMBER(ReserveIRFilterParameterIDs, RsvIRFLTPARAMID, int32_t)
KV_RESERVE_MEMBER(ReserveIAIDs, RsvIAID, int64_t)
KV_RESERVE_MEMBER(ReserveOTAMIDs, RsvOTAMID, int64_t)
KV_RESERVE_MEMBER(ReserveOTPAMIDs, RsvOTPAMID, int64_t)
KV_RESERVE_MEMBER(ReserveOTPTCAMIDs, RsvOTPTCAMID, int64_t)
KV_RESERVE_MEMBER(ReserveOAMIDs, RsvOAMID, int64_t)
KV_RESERVE_MEMBER(ReserveGAMIDs, RsvGAMID, int64_t)
KV_RESERVE_MEMBER(ReserveLCIDs, RsvLCID, int32_t)
KV_RESERVE_MEMBER(ReserveConditionIDs, RsvCNDID, int32_t)

#undef KV_RESERVE_MEMBER

// ---------------------------------------------------------------------------------------
// The store's time zone and language

int32_t TskMeshvaultConnection::EnsureTimeZone()
{
    kvp::CriticalSectionLocker lock(FTimeZoneLock);
    if (FMeshvaultTimeZone)
        return 1;
    auto timeZone = std::make_unique<TskMeshvaultTimeZone>(this);
    int32_t result = 1;
    try {
        result = timeZone->Read();
    } catch (const std::exception& E) {
        result = HandleException(ClassCodeMC(), E, QStringLiteral("ETZ"));
    }
    if (result == 1)
        FMeshvaultTimeZone = std::move(timeZone);  // a failed read is tried again on the next call
    return result;
}

int32_t TskMeshvaultConnection::UTCToMeshvaultLocalTime(kvp::TDateTime AUTCDateTime, kvp::TDateTime& ALocalDateTime)
{
    const int32_t result = EnsureTimeZone();
    if (result != 1)
        return result;
    kvp::CriticalSectionLocker lock(FTimeZoneLock);
    if (!FMeshvaultTimeZone)
        return MeshvaultNotConnected;  // logged out meanwhile
    try {
        ALocalDateTime = FMeshvaultTimeZone->LocalDateTime(AUTCDateTime);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(ClassCodeMC(), E, QStringLiteral("UTCTMLT"));
    }
}

int32_t TskMeshvaultConnection::GetMeshvaultLocaleID(int32_t& ALocaleID)
{
    const int32_t result = EnsureTimeZone();
    if (result != 1)
        return result;
    kvp::CriticalSectionLocker lock(FTimeZoneLock);
    if (!FMeshvaultTimeZone)
        return MeshvaultNotConnected;
    ALocaleID = FMeshvaultTimeZone->LocaleID();
    return 1;
}

// ---------------------------------------------------------------------------------------
// TskUserLock

TskUserLock::TskUserLock(TskMeshvaultConnection* AMeshvaultConnection, const QString& AUsername)
    : FMeshvaultConnection(AMeshvaultConnection)
    , FLockName((AUsername + u'_' + QString::number(AMeshvaultConnection->ApplicationID())).toUpper().left(255))
{
}

TskUserLock::~TskUserLock()
{
    Release();
}

int32_t TskUserLock::Acquire()
{
    const int32_t result = FMeshvaultConnection->GetAppLock(FLockName, 0, SessionLockOwner);
    if (result != LockGranted && result != LockGrantedAfterWaiting)
        return result;
    ++FLockCount;
    return 1;
}

int32_t TskUserLock::Release()
{
    int32_t result = 1;
    while (FLockCount > 0 && result == 1) {
        result = FMeshvaultConnection->ReleaseAppLock(FLockName, SessionLockOwner);
        --FLockCount;
        if (result == LockReleased)
            result = 1;
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// TskMeshvaultTimeZone

TskMeshvaultTimeZone::TskMeshvaultTimeZone(TskMeshvaultConnection* AMeshvaultConnection)
    : FMeshvaultConnection(AMeshvaultConnection)
{
}

int32_t TskMeshvaultTimeZone::Read()
{
    int32_t result = ReadKeyName();
    if (result == 1)
        result = ReadLocale();
    if (result == 1)
        result = ResolveTimeZone();
    return result;
}

int32_t TskMeshvaultTimeZone::ReadKeyName()
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    TskMeshvaultADOStoredProc proc(FMeshvaultConnection->GetADOConnection());
    proc.SetProcedureName(QStringLiteral("dbo.GTI"));
    proc.ClearParameters();
    proc.Open();
    if (proc.Dataset().hasCurrentRecord())
        FTimeZoneKeyName = proc.Dataset().fieldByName(QStringLiteral("TimeZoneKeyName")).asString();
    proc.Close();
    return FTimeZoneKeyName.trimmed().isEmpty() ? MeshvaultTimeZoneReadFailed : 1;
}

int32_t TskMeshvaultTimeZone::ReadLocale()
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    TskMeshvaultADOStoredProc proc(FMeshvaultConnection->GetADOConnection());
    proc.SetProcedureName(QStringLiteral("dbo.LKMV_RODL"));
    proc.ClearParameters();
    AddKeyParameters(proc, QStringLiteral("HOBB"), QStringLiteral("HOID"), FMeshvaultConnection->HomeOrganizationKey);
    proc.CreateParameter(QStringLiteral("LANG"), kvp::db::ftInteger, kvp::db::pdInputOutput, 0, 0);
    proc.ExecProc();
    const kvp::db::Parameter& language = proc.ParamByName(QStringLiteral("LANG"));
    FLocaleID = language.isNull() ? FMeshvaultConnection->Language() : language.value.toInt();
    return 1;
}

int32_t TskMeshvaultTimeZone::ResolveTimeZone()
{
    FTimeZoneInformation = kvp::timeZoneFromWindowsName(FTimeZoneKeyName);
    return FTimeZoneInformation.isValid() ? 1 : MeshvaultTimeZoneRegEntryNotFound;
}

kvp::TDateTime TskMeshvaultTimeZone::LocalDateTime(kvp::TDateTime AUTCDateTime) const
{
    const QDateTime local = kvp::utcToZoneTime(kvp::DateTimeToQDateTimeUTC(AUTCDateTime), FTimeZoneInformation);
    if (!local.isValid())
        throw kvp::Exception(QStringLiteral("The date-time %1 cannot be converted to the Meshvault's time zone '%2'.")
                                 .arg(AUTCDateTime, 0, 'f', 9)
                                 .arg(FTimeZoneKeyName));
    // The wall-clock reading, carried as a zone-less date-time.
    return kvp::QDateTimeToDateTimeUTC(QDateTime(local.date(), local.time(), Qt::UTC));
}

QString TskMeshvaultTimeZone::LocalDateTimeString(kvp::TDateTime AUTCDateTime) const
{
    return kvp::FormatDateTime(QStringLiteral("dd-mm-yyyy hh:nn:ss.zzz"), LocalDateTime(AUTCDateTime),
                               kvp::FormatSettings::invariant());
}

// ---------------------------------------------------------------------------------------
// Languages and applications

void TskMeshvaultConnection::SetLanguage(int32_t ALanguage, int32_t AFallbackLanguage)
{
    FProperties.LanguageCode = ALanguage;
    if (!FLoggedIn) {
        FFallbackLanguage = AFallbackLanguage;
        return;
    }
    FFallbackLanguage = -1;
    try {
        TskMeshvaultADOStoredProc proc(GetADOConnection());
        proc.SetProcedureName(QStringLiteral("dbo.CFL"));
        proc.ClearParameters();
        proc.CreateParameter(QStringLiteral("HOBB"), kvp::db::ftInteger, kvp::db::pdInput, 0,
                             HomeOrganizationKey.Birthbase);
        proc.CreateParameter(QStringLiteral("HOID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                             qint64(HomeOrganizationKey.Identifier));
        proc.CreateParameter(QStringLiteral("FBLANG"), kvp::db::ftInteger, kvp::db::pdInputOutput, 0,
                             AFallbackLanguage);
        proc.ExecProc();
        const kvp::db::Parameter& answer = proc.ParamByName(QStringLiteral("FBLANG"));
        if (!answer.isNull())
            FFallbackLanguage = answer.value.toInt();
    } catch (const std::exception& E) {
        AddMessage(FormatMessage(ClassCodeMC(), QStringLiteral("SL"), &E, QString()));
    }
}

int32_t TskMeshvaultConnection::GetFallbackLanguage() const
{
    if (HomeOrganizationFallbackLanguages.isEmpty() || HomeOrganizationFallbackLanguages.contains(FFallbackLanguage))
        return FFallbackLanguage;
    return HomeOrganizationFallbackLanguages.first();
}

bool TskMeshvaultConnection::CanOverrideSecurityByApplication() const
{
    return FProperties.ApplicationID >= 2 && FProperties.ApplicationID <= 7;
}

bool TskMeshvaultConnection::IsLockFreeApplication() const
{
    return FProperties.ApplicationID >= 4 && FProperties.ApplicationID <= 7;
}
