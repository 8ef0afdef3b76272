#include "MSK_MeshvaultADOConnection.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

#include "DbError.h"
#include "Settings.h"
#include "Threads.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

namespace {

const QString DataSourceKey = QStringLiteral("Data Source=");

// ---------------------------------------------------------------------------------------
// Thread tokens. Every list registers here for its life; a thread's token tells every list,
// when the thread ends, to release the thread's connections. Lock order: the registry's
// mutex, then a list's critical section (list operations never take the registry's mutex).

struct ListRegistry {
    std::mutex Mutex;
    std::set<TskMeshvaultADOConnectionList*> Lists;
};

ListRegistry& Lists()
{
    static ListRegistry registry;
    return registry;
}

uint64_t NextThreadToken()
{
    static std::atomic<uint64_t> serial{0};
    return ++serial;
}

struct ThreadToken {
    const uint64_t Serial = NextThreadToken();

    ~ThreadToken()
    {
        ListRegistry& registry = Lists();
        std::lock_guard lock(registry.Mutex);
        for (TskMeshvaultADOConnectionList* list : registry.Lists)
            list->ReleaseThread(Serial);
    }
};

thread_local ThreadToken CurrentToken;

// The connection string's application name: application (thread), at most 128 characters.
QString ADOApplicationName(const QString& AApplicationName, const QString& AThreadName)
{
    return (AApplicationName + QStringLiteral(" (") + AThreadName + u')').left(MaxADOApplicationNameLength);
}

// AConnectionString with the value of "Data Source=" replaced in place, or the key appended.
QString WithDataSource(const QString& AConnectionString, const QString& AServerName)
{
    QString text = AConnectionString;
    const qsizetype key = text.indexOf(DataSourceKey);
    if (key < 0)
        return text + u';' + DataSourceKey + AServerName;
    const qsizetype start = key + DataSourceKey.size();
    qsizetype end = text.indexOf(u';', start);
    if (end < 0)
        end = text.size();
    text.replace(start, end - start, AServerName);
    return text;
}

// The number that decides a failed login: the connection's last error's number for a database
// error with errors, the code of a COM exception, 0 otherwise.
int32_t LoginErrorNumber(const std::exception& E, const kvp::db::ErrorList& AErrors)
{
    if (dynamic_cast<const kvp::db::DatabaseError*>(&E) && !AErrors.isEmpty())
        return AErrors.last().number;
    if (const auto* com = dynamic_cast<const kvp::db::ComError*>(&E))
        return com->code();
    return 0;
}

// The description of every connection error, or "Unspecified Error".
QString UnspecifiedErrorText(const kvp::db::ErrorList& AErrors)
{
    if (AErrors.isEmpty())
        return QStringLiteral("Unspecified Error");
    QString text;
    for (const kvp::db::ErrorItem& error : AErrors)
        text += QStringLiteral("%1 (Native Error: %2) ").arg(error.description).arg(error.nativeError);
    return text;
}

}  // namespace

uint64_t CurrentThreadToken()
{
    return CurrentToken.Serial;
}

bool IsMSOLEDBSQLRegistrySettingOff()
{
    try {
        kvp::Registry registry(kvp::SettingsRoot::CurrentUser);
        const QString name = QStringLiteral("MSOLEDBSQL");
        return registry.openKeyReadOnly(QStringLiteral("\\Software\\Kovalin Technologies\\Kovalin")) &&
               registry.valueExists(name) && registry.readInteger(name) == 0;
    } catch (const kvp::Exception&) {
        return false;  // a value of another type, an unreadable settings file
    }
}

// ---------------------------------------------------------------------------------------
// TskMeshvaultADOConnection

TskMeshvaultADOConnection::TskMeshvaultADOConnection(TskMeshvaultConnection* AMeshvaultConnection,
                                                     uint32_t AThreadId, const QString& AThreadName)
    : FMeshvaultConnection(AMeshvaultConnection)
    , FThreadId(AThreadId)
    , FThreadName(AThreadName)
    , FThreadToken(CurrentThreadToken())
{
    setCommandTimeout(0);
    const QString provider = AMeshvaultConnection->DataProviderNames().contains(QString::fromUtf16(ProviderMSOLEDBSQL))
                                 ? QString::fromUtf16(ProviderMSOLEDBSQL)
                                 : QString::fromUtf16(ProviderSQLOLEDB);
    setConnectionString(QStringLiteral("Provider=") + provider + QStringLiteral(";Persist Security Info=False;") +
                        QStringLiteral("DataTypeCompatibility=80;Application Name=") +
                        ADOApplicationName(AMeshvaultConnection->ApplicationName(), AThreadName) + u';');
}

int32_t TskMeshvaultADOConnection::Login(QString& AErrorText)
{
    AErrorText.clear();
    FSessionID = -1;  // a new login is a new server session
    try {
        setConnectionTimeout(10);
        setDefaultDatabase(FMeshvaultConnection->Database());
        setConnectionString(WithDataSource(connectionString(), FMeshvaultConnection->ServerName()));
        open(FMeshvaultConnection->Username(), FMeshvaultConnection->FPassword);
        return 1;
    } catch (const std::exception& E) {
        const kvp::db::ErrorList connectionErrors = errors();
        try {
            close();
        } catch (const std::exception&) {  // the failed open is what counts
        }
        AErrorText = QStringLiteral("ADO Login Error: ");
        const int32_t number = LoginErrorNumber(E, connectionErrors);
        if (number == kvp::db::kAuthenticationFailed) {
            AErrorText += QStringLiteral("Authentication failed");
            return ADOLoginAuthenticationFailed;
        }
        if (number == kvp::db::kUnspecifiedError) {
            AErrorText += UnspecifiedErrorText(connectionErrors);
            return ADOLoginConnectionError;
        }
        AErrorText += ExceptionMessage(E);
        return ADOLoginFailed;
    }
}

int32_t TskMeshvaultADOConnection::Logout()
{
    try {
        close();
        setDefaultDatabase(QString());
        return 1;
    } catch (const std::exception&) {
        return ADOLogoutFailed;
    }
}

int32_t TskMeshvaultADOConnection::Reconnect(QString& AErrorText)
{
    try {
        Logout();
        return Login(AErrorText);
    } catch (const std::exception& E) {
        AErrorText = ExceptionMessage(E);
        return ADOLoginConnectionError;
    }
}

void TskMeshvaultADOConnection::RollbackTrans()
{
    if (!FMeshvaultConnection->LoggedIn())
        return;
    try {
        if (connected() && inTransaction())
            rollbackTrans();
    } catch (const std::exception&) {  // the session is gone: its transaction with it
    }
}

int32_t TskMeshvaultADOConnection::SessionID()
{
    if (FSessionID == -1) {
        TskMeshvaultADOQuery query(this);
        query.SetSQL(QStringLiteral("SELECT @@SPID AS [SESSIONID]"));
        query.Open();
        FSessionID = query.Dataset().field(0).asInteger();
    }
    return FSessionID;
}

// ---------------------------------------------------------------------------------------
// TskMeshvaultADOConnectionList

TskMeshvaultADOConnectionList::TskMeshvaultADOConnectionList(TskMeshvaultConnection* AMeshvaultConnection)
    : FMeshvaultConnection(AMeshvaultConnection)
{
    ListRegistry& registry = Lists();
    std::lock_guard lock(registry.Mutex);
    registry.Lists.insert(this);
}

TskMeshvaultADOConnectionList::~TskMeshvaultADOConnectionList()
{
    {
        ListRegistry& registry = Lists();
        std::lock_guard lock(registry.Mutex);
        registry.Lists.erase(this);
    }
    Clear();
}

TskMeshvaultADOConnection* TskMeshvaultADOConnectionList::GetItemsByThreadID(uint32_t AThreadID)
{
    kvp::CriticalSectionLocker lock(FCriticalSection);
    for (const auto& item : FItems) {
        if (item->ThreadId() == AThreadID)
            return item.get();
    }
    return nullptr;
}

TskMeshvaultADOConnection* TskMeshvaultADOConnectionList::FindByToken(uint64_t AThreadToken) const
{
    for (const auto& item : FItems) {
        if (item->ThreadToken() == AThreadToken)
            return item.get();
    }
    return nullptr;
}

TskMeshvaultADOConnection* TskMeshvaultADOConnectionList::GetCurrentThreadItem()
{
    kvp::CriticalSectionLocker lock(FCriticalSection);
    return FindByToken(CurrentThreadToken());
}

void TskMeshvaultADOConnectionList::Clear()
{
    kvp::CriticalSectionLocker lock(FCriticalSection);
    FItems.clear();
}

int32_t TskMeshvaultADOConnectionList::Login(QString& AErrorText)
{
    kvp::CriticalSectionLocker lock(FCriticalSection);
    AErrorText.clear();
    if (FItems.empty())
        return ADONoThreadRegistered;
    int32_t result = 1;
    for (size_t i = 0; i < FItems.size() && result == 1; ++i)
        result = FItems[i]->Login(AErrorText);
    return result;
}

int32_t TskMeshvaultADOConnectionList::Logout()
{
    kvp::CriticalSectionLocker lock(FCriticalSection);
    int32_t result = 1;
    for (size_t i = 0; i < FItems.size() && result == 1; ++i)
        result = FItems[i]->Logout();
    return result;
}

int32_t TskMeshvaultADOConnectionList::RegisterThread(const QString& AThreadName, QString& AErrorText)
{
    kvp::CriticalSectionLocker lock(FCriticalSection);
    AErrorText.clear();
    if (FindByToken(CurrentThreadToken()))
        return 1;
    FItems.push_back(std::make_unique<TskMeshvaultADOConnection>(FMeshvaultConnection, kvp::currentThreadId(), AThreadName));
    if (!FMeshvaultConnection->LoggedIn())
        return 1;
    return FItems.back()->Login(AErrorText);
}

void TskMeshvaultADOConnectionList::RemoveAndFree(TskMeshvaultADOConnection* AConnection)
{
    AConnection->Logout();
    const auto it = std::find_if(FItems.begin(), FItems.end(),
                                 [AConnection](const auto& item) { return item.get() == AConnection; });
    if (it != FItems.end())
        FItems.erase(it);
}

void TskMeshvaultADOConnectionList::UnRegisterThread()
{
    kvp::CriticalSectionLocker lock(FCriticalSection);
    if (TskMeshvaultADOConnection* connection = FindByToken(CurrentThreadToken()))
        RemoveAndFree(connection);
}

void TskMeshvaultADOConnectionList::ReleaseThread(uint64_t AThreadToken)
{
    kvp::CriticalSectionLocker lock(FCriticalSection);
    while (TskMeshvaultADOConnection* connection = FindByToken(AThreadToken))
        RemoveAndFree(connection);
}

int32_t TskMeshvaultADOConnectionList::Count() const
{
    kvp::CriticalSectionLocker lock(FCriticalSection);
    return int32_t(FItems.size());
}
