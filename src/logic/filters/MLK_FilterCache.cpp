#include "MLK_FilterCache.h"

#include "MSK_DebugLogWriter.h"
#include "MSK_GlobalRoutines.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

#include <chrono>

using namespace kvp::db;

namespace {

std::pair<int32_t, int64_t> LoadingKey(const TskObjectKey& AKey)
{
    return {AKey.Birthbase, AKey.Identifier};
}

bool SameType(const TskObjectTypeKey& A, const TskObjectTypeKey& B)
{
    return A.Typ == B.Typ && A.Birthbase == B.Birthbase && A.Identifier == B.Identifier;
}

// One key of the current row from the columns BB and ID.
TskObjectKey RowKey(Dataset& ARows)
{
    return TskObjectKey::Create(ARows.fieldByName(QStringLiteral("BB")).asInteger(),
                                ARows.fieldByName(QStringLiteral("ID")).asLargeInt());
}

// For each entry, once per equal type of ATypes: AEntry's value.
template <typename TEntry, typename TOut, typename TTake>
void CopyMatching(const QList<TEntry>& AEntries, const QList<TskObjectTypeKey>& ATypes, QList<TOut>& AOut, TTake ATake)
{
    AOut.clear();
    for (const TEntry& entry : AEntries)
        for (const TskObjectTypeKey& type : ATypes)
            if (SameType(entry.ResultOTKey, type))
                AOut.append(ATake(entry));
}

}  // namespace

TlkFilterCache::TlkFilterCache(IlkFilterContext* AContext, TskMeshvaultConnection* AConnection)
    : FContext(AContext), FConnection(AConnection)
{
}

TlkFilterCache::~TlkFilterCache()
{
    Clear();
}

QStringList TlkFilterCache::MessageList() const
{
    kvp::CriticalSectionLocker lock(FMessageLock);
    return FMessages;
}

int32_t TlkFilterCache::HandleException(const std::exception& E, const QString& ASite)
{
    const int32_t code = FConnection ? FConnection->HandleException(GetMessageClassCode(), E, ASite) : 53005;
    kvp::CriticalSectionLocker lock(FMessageLock);
    FMessages.append(FormatMessage(GetMessageClassCode(), ASite, &E, QString()));
    return code;
}

// ---------------------------------------------------------------------------------------
// The list

TlkFilterPtr TlkFilterCache::Add(const TskObjectTypeKey& AResultOTKey)
{
    auto filter = std::make_shared<TlkFilter>(FContext, AResultOTKey);
    kvp::CriticalSectionLocker lock(FListLock);
    FFilterList.push_back(filter);
    return filter;
}

int32_t TlkFilterCache::Delete(const TlkFilter* AFilter)
{
    kvp::CriticalSectionLocker lock(FListLock);
    for (auto it = FFilterList.begin(); it != FFilterList.end(); ++it)
        if (it->get() == AFilter) {
            FFilterList.erase(it);
            break;
        }
    return 1;
}

void TlkFilterCache::Clear()
{
    {
        kvp::CriticalSectionLocker lock(FListLock);
        while (!FFilterList.empty())
            FFilterList.pop_back();
    }
    ClearFixedObjectKeys();
}

void TlkFilterCache::ClearFixedObjectKeys()
{
    FThreadedFixedObjectKeys.Lock()->Clear();
}

int32_t TlkFilterCache::Count() const
{
    kvp::CriticalSectionLocker lock(FListLock);
    return int32_t(FFilterList.size());
}

TlkFilterPtr TlkFilterCache::FindByKey(const TskObjectKey& AKey) const
{
    kvp::CriticalSectionLocker lock(FListLock);
    for (const TlkFilterPtr& filter : FFilterList)
        if (MatchKeys(filter->Key(), AKey))
            return filter;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Loading: one loader per key, the others wait for it

TlkFilterPtr TlkFilterCache::_GetItemsByKey(const TskObjectKey& AKey)
{
    if (TlkFilterPtr hit = FindByKey(AKey))
        return hit;
    TLoadingEventPtr event;
    if (!BeginLoading(AKey, event)) {
        // A filter met again through its own connections: waiting for oneself would only time out.
        if (event->Loader == std::this_thread::get_id())
            return nullptr;
        return WaitForLoader(AKey, event);
    }
    TlkFilterPtr filter = LoadFilter(AKey);
    EndLoading(AKey);
    return filter;
}

bool TlkFilterCache::BeginLoading(const TskObjectKey& AKey, TLoadingEventPtr& AEvent)
{
    std::lock_guard<std::mutex> lock(FLoadingLock);
    auto found = FLoadingEvents.find(LoadingKey(AKey));
    if (found != FLoadingEvents.end()) {
        AEvent = found->second;  // the waiter's own reference outlives the entry
        return false;
    }
    AEvent = std::make_shared<TLoadingEvent>();
    FLoadingEvents[LoadingKey(AKey)] = AEvent;
    return true;
}

void TlkFilterCache::EndLoading(const TskObjectKey& AKey)
{
    {
        std::lock_guard<std::mutex> lock(FLoadingLock);
        auto found = FLoadingEvents.find(LoadingKey(AKey));
        if (found == FLoadingEvents.end())
            return;
        found->second->Signalled = true;
        FLoadingEvents.erase(found);
    }
    FLoadingSignal.notify_all();
}

TlkFilterPtr TlkFilterCache::LoadFilter(const TskObjectKey& AKey)
{
    try {
        auto filter = std::make_shared<TlkFilter>(FContext, UndefinedObjectTypeKey);
        filter->SetKey(AKey);
        if (filter->Read(TskObjectPropertyValueDateTime{-2, -2}) != 1)
            return nullptr;
        kvp::CriticalSectionLocker lock(FListLock);
        FFilterList.push_back(filter);
        return filter;
    } catch (const std::exception& E) {
        HandleException(E, QStringLiteral("GIBK1"));
        return nullptr;
    }
}

bool TlkFilterCache::DefaultWait(const std::function<bool()>& ASignalled, int32_t ATimeoutMs)
{
    std::unique_lock<std::mutex> lock(FLoadingLock);
    return FLoadingSignal.wait_for(lock, std::chrono::milliseconds(ATimeoutMs), ASignalled);
}

TlkFilterPtr TlkFilterCache::WaitForLoader(const TskObjectKey& AKey, const TLoadingEventPtr& AEvent)
{
    const std::function<bool()> signalled = [AEvent] { return AEvent->Signalled.load(); };
    const bool done = FWait ? FWait(signalled, LoadingTimeoutMs) : DefaultWait(signalled, LoadingTimeoutMs);
    if (done)
        return FindByKey(AKey);
    const QString line = QStringLiteral("Loading timeout for key : ") + AKey.ToString();
    if (FDebugLog)
        FDebugLog(line);
    else if (DebugLogWriter)
        DebugLogWriter->Write(line);
    return nullptr;
}

TlkFilterPtr TlkFilterCache::GetModifiedCopy(const TskObjectKey& AFilterKey)
{
    {
        kvp::CriticalSectionLocker lock(FListLock);
        TlkFilterPtr inSync;
        for (const TlkFilterPtr& filter : FFilterList) {
            if (!MatchKeys(filter->Key(), AFilterKey))
                continue;
            if (filter->RecordState() != drsSync)
                return filter;
            if (!inSync)
                inSync = filter;
        }
        if (inSync)
            return inSync;
    }
    return _GetItemsByKey(AFilterKey);
}

// ---------------------------------------------------------------------------------------
// Key lists from the store

int32_t TlkFilterCache::ReadKeys(TskObjectKeys& AKeys, const QString& AProcedure, const QString& ASite,
                                 const std::function<void(TskMeshvaultADOStoredProc&)>& AParameters)
{
    const int32_t connected = FConnection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        TskMeshvaultADOStoredProc procedure(FConnection->GetADOConnection());
        procedure.SetProcedureName(AProcedure);
        procedure.ClearParameters();
        AParameters(procedure);
        procedure.Open();
        AKeys.clear();
        Dataset& rows = procedure.Dataset();
        AKeys.reserve(rows.recordCount());
        for (rows.first(); !rows.eof(); rows.next())
            AKeys.append(RowKey(rows));
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, ASite);
    }
}

namespace {

auto KeyAndType(const QString& AKeyPrefix, const TskObjectKey& AKey, const TskObjectTypeKey& AType)
{
    return [=](TskMeshvaultADOStoredProc& P) {
        P.CreateParameter(AKeyPrefix + QStringLiteral("BB"), ftInteger, pdInput, 0, AKey.Birthbase);
        P.CreateParameter(AKeyPrefix + QStringLiteral("ID"), ftLargeint, pdInput, 0, qint64(AKey.Identifier));
        P.CreateParameter(QStringLiteral("OTBB"), ftInteger, pdInput, 0, AType.Birthbase);
        P.CreateParameter(QStringLiteral("OTID"), ftInteger, pdInput, 0, AType.Identifier);
    };
}

auto LinkedObjects(const TskObjectKey& AKey, int32_t AProperty)
{
    return [=](TskMeshvaultADOStoredProc& P) {
        P.CreateParameter(QStringLiteral("OBB"), ftInteger, pdInput, 0, AKey.Birthbase);
        P.CreateParameter(QStringLiteral("OID"), ftLargeint, pdInput, 0, qint64(AKey.Identifier));
        P.CreateParameter(QStringLiteral("OTPBB"), ftInteger, pdInput, 0, 0);
        P.CreateParameter(QStringLiteral("OTPID"), ftInteger, pdInput, 0, AProperty);
    };
}

constexpr int32_t LinkedFiltersProperty = 517;
constexpr int32_t LinkedLimitationsProperty = 516;

}  // namespace

int32_t TlkFilterCache::GetFilterKeys(TskObjectKeys& AKeys, const TskObjectKey& AAppKey,
                                      const TskObjectTypeKey& AResultOTKey)
{
    return ReadKeys(AKeys, QStringLiteral("dbo.LKMV_GAF"), QStringLiteral("GFK"),
                    KeyAndType(QStringLiteral("A"), AAppKey, AResultOTKey));
}

int32_t TlkFilterCache::GetFilterKeys(TskObjectKeys& AKeys, const TskObjectKey& AObjectKey)
{
    return ReadKeys(AKeys, QStringLiteral("dbo.LKMV_GLO"), QStringLiteral("GFK"),
                    LinkedObjects(AObjectKey, LinkedFiltersProperty));
}

int32_t TlkFilterCache::GetLimitationKeys(TskObjectKeys& AKeys, const TskObjectKey& AObjectKey)
{
    return ReadKeys(AKeys, QStringLiteral("dbo.LKMV_GLO"), QStringLiteral("GFK"),
                    LinkedObjects(AObjectKey, LinkedLimitationsProperty));
}

int32_t TlkFilterCache::GetLimitationKeys(TskObjectKeys& AKeys, const TskObjectKey& AAppKey,
                                          const TskObjectTypeKey& AResultOTKey)
{
    return ReadKeys(AKeys, QStringLiteral("dbo.LKMV_GAPPL"), QStringLiteral("GDK"),
                    KeyAndType(QStringLiteral("A"), AAppKey, AResultOTKey));
}

int32_t TlkFilterCache::PromoteFilters(const TskObjectKey& AKey)
{
    const int32_t connected = FConnection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        TskMeshvaultADOStoredProc procedure(FConnection->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.LKMV_PMTFLT"));
        procedure.ClearParameters();
        procedure.CreateParameter(QStringLiteral("BB"), ftInteger, pdInput, 0, AKey.Birthbase);
        procedure.CreateParameter(QStringLiteral("ID"), ftLargeint, pdInput, 0, qint64(AKey.Identifier));
        procedure.ExecProc();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("PMTFLT"));
    }
}

// ---------------------------------------------------------------------------------------
// Fixed filters and limitations

uint8_t TlkFilterCache::FixedFilterTypeOf(const QString& AText)
{
    if (AText.compare(QStringLiteral("__FIXED_FILTERNAME_ALL"), Qt::CaseInsensitive) == 0)
        return 0;
    if (AText.compare(QStringLiteral("__FIXED_FILTERNAME_ME"), Qt::CaseInsensitive) == 0)
        return 1;
    if (AText.compare(QStringLiteral("__FIXED_FILTERNAME_MY_ORGANIZATION"), Qt::CaseInsensitive) == 0)
        return 2;
    return 255;
}

namespace {

// The home organisation's key as the fixed-key procedures take it.
void OpenFixedKeys(TskMeshvaultADOStoredProc& AProcedure, const QString& AName, const TskObjectKey& AHome)
{
    AProcedure.SetProcedureName(AName);
    AProcedure.ClearParameters();
    AProcedure.CreateParameter(QStringLiteral("HOBB"), ftInteger, pdInput, 0, AHome.Birthbase);
    AProcedure.CreateParameter(QStringLiteral("HOID"), ftLargeint, pdInput, 0, qint64(AHome.Identifier));
    AProcedure.Open();
}

TskObjectTypeKey RowType(Dataset& ARows)
{
    return TskObjectTypeKey::Create(0, ARows.fieldByName(QStringLiteral("OTBB")).asInteger(),
                                    ARows.fieldByName(QStringLiteral("OTID")).asInteger());
}

}  // namespace

int32_t TlkFilterCache::ReadFixedFilters()
{
    const int32_t connected = FConnection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        TskMeshvaultADOStoredProc procedure(FConnection->GetADOConnection());
        OpenFixedKeys(procedure, QStringLiteral("dbo.LKMV_GFF"), FContext->CurrentHomeOrganizationKey());
        auto keys = FThreadedFixedObjectKeys.Lock();
        keys->FixedFilterKeys.clear();
        Dataset& rows = procedure.Dataset();
        for (rows.first(); !rows.eof(); rows.next())
            keys->FixedFilterKeys.append(
                {RowKey(rows), RowType(rows), FixedFilterTypeOf(rows.fieldByName(QStringLiteral("TXT")).asString())});
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GFF"));
    }
}

int32_t TlkFilterCache::ReadFixedLimitations()
{
    const int32_t connected = FConnection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        TskMeshvaultADOStoredProc procedure(FConnection->GetADOConnection());
        OpenFixedKeys(procedure, QStringLiteral("dbo.LKMV_GFL"), FContext->CurrentHomeOrganizationKey());
        auto keys = FThreadedFixedObjectKeys.Lock();
        keys->FixedLimitationKeys.clear();
        Dataset& rows = procedure.Dataset();
        for (rows.first(); !rows.eof(); rows.next())
            keys->FixedLimitationKeys.append({RowKey(rows), RowType(rows)});
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("GFD"));
    }
}

int32_t TlkFilterCache::EnsureFixedFilters()
{
    if (!FThreadedFixedObjectKeys.Lock()->FixedFilterKeys.isEmpty())
        return 1;
    return ReadFixedFilters();
}

int32_t TlkFilterCache::EnsureFixedLimitations()
{
    if (!FThreadedFixedObjectKeys.Lock()->FixedLimitationKeys.isEmpty())
        return 1;
    return ReadFixedLimitations();
}

int32_t TlkFilterCache::GetFixedFilterKeys(TskObjectKeys& AKeys, const TskObjectTypeKey& AResultOTKey)
{
    return GetFixedFilterKeys(AKeys, QList<TskObjectTypeKey>{AResultOTKey});
}

int32_t TlkFilterCache::GetFixedFilterKeys(TlkFixedFilters& AFilters, const QList<TskObjectTypeKey>& AResultOTKeys)
{
    const int32_t code = EnsureFixedFilters();
    if (code != 1)
        return code;
    auto keys = FThreadedFixedObjectKeys.Lock();
    CopyMatching(keys->FixedFilterKeys, AResultOTKeys, AFilters, [](const TlkFixedFilter& F) { return F; });
    return 1;
}

int32_t TlkFilterCache::GetFixedFilterKeys(TskObjectKeys& AKeys, const QList<TskObjectTypeKey>& AResultOTKeys)
{
    const int32_t code = EnsureFixedFilters();
    if (code != 1)
        return code;
    auto keys = FThreadedFixedObjectKeys.Lock();
    CopyMatching(keys->FixedFilterKeys, AResultOTKeys, AKeys, [](const TlkFixedFilter& F) { return F.Key; });
    return 1;
}

int32_t TlkFilterCache::GetFixedLimitationKeys(TlkFixedLimitations& ALimitations,
                                               const QList<TskObjectTypeKey>& AResultOTKeys)
{
    const int32_t code = EnsureFixedLimitations();
    if (code != 1)
        return code;
    auto keys = FThreadedFixedObjectKeys.Lock();
    CopyMatching(keys->FixedLimitationKeys, AResultOTKeys, ALimitations, [](const TlkFixedLimitation& L) { return L; });
    return 1;
}

int32_t TlkFilterCache::GetFixedLimitationKeys(TskObjectKeys& AKeys, const QList<TskObjectTypeKey>& AResultOTKeys)
{
    const int32_t code = EnsureFixedLimitations();
    if (code != 1)
        return code;
    auto keys = FThreadedFixedObjectKeys.Lock();
    CopyMatching(keys->FixedLimitationKeys, AResultOTKeys, AKeys, [](const TlkFixedLimitation& L) { return L.Key; });
    return 1;
}

int32_t TlkFilterCache::GetFixedLimitationKeys(TskObjectKeys& AKeys, const TskObjectTypeKey& AResultOTKey)
{
    return GetFixedLimitationKeys(AKeys, QList<TskObjectTypeKey>{AResultOTKey});
}

int32_t TlkFilterCache::GetAllFixedLimitationKeys(TskObjectKeys& AKeys)
{
    const int32_t code = EnsureFixedLimitations();
    if (code != 1)
        return code;
    auto keys = FThreadedFixedObjectKeys.Lock();
    AKeys.clear();
    for (const TlkFixedLimitation& limitation : keys->FixedLimitationKeys)
        AKeys.append(limitation.Key);
    return 1;
}

int32_t TlkFilterCache::GetPossibleFilterKeys(TskObjectKeys& AKeys, const TskObjectKey& AAppKey,
                                              const TskObjectTypeKey& AResultOTKey)
{
    int32_t code = GetFilterKeys(AKeys, AAppKey, AResultOTKey);
    TskObjectKeys fixed;
    if (code == 1)
        code = GetFixedFilterKeys(fixed, AResultOTKey);
    AKeys.append(fixed);
    return code;
}

int32_t TlkFilterCache::GetPossibleLimitationKeys(TskObjectKeys& AKeys, const TskObjectKey& AAppKey,
                                                  const TskObjectTypeKey& AResultOTKey)
{
    int32_t code = GetLimitationKeys(AKeys, AAppKey, AResultOTKey);
    TskObjectKeys fixed;
    if (code == 1)
        code = GetFixedLimitationKeys(fixed, AResultOTKey);
    AKeys.append(fixed);
    return code;
}
