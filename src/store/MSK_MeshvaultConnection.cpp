#include "MSK_MeshvaultConnection.h"

#include "MSK_DebugLogWriter.h"
#include "MSK_FileDumpLogger.h"
#include "MSK_MeshvaultDatasets.h"

#include "DbError.h"
#include "DbProvider.h"
#include "Folders.h"
#include "Threads.h"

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

}  // namespace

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
        CloseSession();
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

int32_t TskMeshvaultConnection::OpenSession(const QString& AServerName, const QString& ADatabase,
                                            const QString& AUsername, const QString& APassword)
{
    FServerName = AServerName;
    FDatabase = ADatabase;
    FUsername = AUsername;
    FPassword = APassword;
    if (kvp::isMainThread() && !FADOConnections->GetCurrentThreadItem()) {
        QString ignored;
        FADOConnections->RegisterThread(MainThreadName, ignored);  // closed: logged in below
    }
    QString errorText;
    int32_t result = FADOConnections->Login(errorText);
    if (result == 1) {
        kvp::CriticalSectionLocker lock(FCounterListLock);
        if (FCounterADOConnections && FCounterADOConnections->Count() > 0)
            result = FCounterADOConnections->Login(errorText);
    }
    if (result != 1) {
        LogoutAll();
        AddMessage(FormatMessage(ClassCodeMC(), QStringLiteral("LI"), nullptr, errorText));
        return result;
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

int32_t TskMeshvaultConnection::CurrentDateTimeUTC(kvp::TDateTime& ADateTime)
{
    if (!FLoggedIn)
        return MeshvaultNotConnected;
    if (FServerTimeSource)
        return FServerTimeSource(*this, ADateTime);
    ADateTime = kvp::NowUTC();
    return 1;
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
