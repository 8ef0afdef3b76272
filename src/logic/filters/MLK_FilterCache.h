#pragma once
// The session's one shared store of filters. A filter is read from the store once and shared by
// every thread; when several threads ask for a filter that is not loaded yet, one of them reads
// it and the others wait for it (at most LoadingTimeoutMs). Handed-out filters are shared: a
// caller keeps its filter alive across Delete and Clear.
//
// Beside the filters, the cache answers key lists from the store (the filters and limitations an
// app offers for a type, those linked to an object) and keeps the home organisation's fixed
// filters and limitations in memory until Clear.
#include "MLK_Filter.h"
#include "MLK_SecurityRights.h"

#include "CriticalSection.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <thread>

class TskMeshvaultConnection;

inline constexpr int32_t LoadingTimeoutMs = 5000;

class TlkFilterCache {
public:
    // AConnection: the store session whose calling thread's connection runs the key lists.
    TlkFilterCache(IlkFilterContext* AContext, TskMeshvaultConnection* AConnection);
    ~TlkFilterCache();

    QString GetMessageClassCode() const { return QStringLiteral("LK_FCH"); }
    QStringList MessageList() const;

    TlkFilterPtr Add(const TskObjectTypeKey& AResultOTKey);
    // Removes the filter when cached; holders keep it. Always 1.
    int32_t Delete(const TlkFilter* AFilter);
    // Forgets every cached filter (last to first), then the fixed keys.
    void Clear();
    void ClearFixedObjectKeys();
    int32_t Count() const;

    // The cached filter of the key, read when needed; none when it cannot be had.
    TlkFilterPtr _GetItemsByKey(const TskObjectKey& AKey);
    // The edited copy when one is cached, else the stored one, else _GetItemsByKey.
    TlkFilterPtr GetModifiedCopy(const TskObjectKey& AFilterKey);

    int32_t GetFilterKeys(TskObjectKeys& AKeys, const TskObjectKey& AAppKey, const TskObjectTypeKey& AResultOTKey);
    int32_t GetFilterKeys(TskObjectKeys& AKeys, const TskObjectKey& AObjectKey);
    int32_t GetLimitationKeys(TskObjectKeys& AKeys, const TskObjectKey& AObjectKey);
    int32_t GetLimitationKeys(TskObjectKeys& AKeys, const TskObjectKey& AAppKey, const TskObjectTypeKey& AResultOTKey);
    int32_t GetFixedFilterKeys(TskObjectKeys& AKeys, const TskObjectTypeKey& AResultOTKey);
    int32_t GetFixedFilterKeys(TlkFixedFilters& AFilters, const QList<TskObjectTypeKey>& AResultOTKeys);
    int32_t GetFixedFilterKeys(TskObjectKeys& AKeys, const QList<TskObjectTypeKey>& AResultOTKeys);
    int32_t GetFixedLimitationKeys(TlkFixedLimitations& ALimitations, const QList<TskObjectTypeKey>& AResultOTKeys);
    int32_t GetFixedLimitationKeys(TskObjectKeys& AKeys, const QList<TskObjectTypeKey>& AResultOTKeys);
    int32_t GetFixedLimitationKeys(TskObjectKeys& AKeys, const TskObjectTypeKey& AResultOTKey);
    int32_t GetAllFixedLimitationKeys(TskObjectKeys& AKeys);
    int32_t GetPossibleFilterKeys(TskObjectKeys& AKeys, const TskObjectKey& AAppKey, const TskObjectTypeKey& AResultOTKey);
    int32_t GetPossibleLimitationKeys(TskObjectKeys& AKeys, const TskObjectKey& AAppKey,
                                      const TskObjectTypeKey& AResultOTKey);
    int32_t PromoteFilters(const TskObjectKey& AKey);

    // ---- seams for tests
    // How a waiter waits for the loader: true when signalled within the bound.
    using TWaitFunction = std::function<bool(const std::function<bool()>& ASignalled, int32_t ATimeoutMs)>;
    void SetWait(TWaitFunction AWait) { FWait = std::move(AWait); }
    // Where the loading-timeout line goes; the store log's debug channel unless set.
    void SetDebugLog(std::function<void(const QString&)> ALog) { FDebugLog = std::move(ALog); }
    // The fixed-type text of a fixed filter's TXT: 0 all, 1 me, 2 my organisation, 255 other.
    static uint8_t FixedFilterTypeOf(const QString& AText);

private:
    struct TLoadingEvent {
        std::atomic<bool> Signalled{false};
        std::thread::id Loader = std::this_thread::get_id();
    };
    using TLoadingEventPtr = std::shared_ptr<TLoadingEvent>;

    TlkFilterPtr FindByKey(const TskObjectKey& AKey) const;
    bool BeginLoading(const TskObjectKey& AKey, TLoadingEventPtr& AEvent);
    void EndLoading(const TskObjectKey& AKey);
    TlkFilterPtr LoadFilter(const TskObjectKey& AKey);
    TlkFilterPtr WaitForLoader(const TskObjectKey& AKey, const TLoadingEventPtr& AEvent);
    bool DefaultWait(const std::function<bool()>& ASignalled, int32_t ATimeoutMs);
    int32_t ReadKeys(TskObjectKeys& AKeys, const QString& AProcedure, const QString& ASite,
                     const std::function<void(class TskMeshvaultADOStoredProc&)>& AParameters);
    int32_t EnsureFixedFilters();
    int32_t EnsureFixedLimitations();
    int32_t ReadFixedFilters();
    int32_t ReadFixedLimitations();
    int32_t HandleException(const std::exception& E, const QString& ASite);

    IlkFilterContext* FContext;
    TskMeshvaultConnection* FConnection;
    mutable kvp::CriticalSection FListLock;
    std::vector<TlkFilterPtr> FFilterList;
    TlkThreadedFixedObjectKeys FThreadedFixedObjectKeys;
    std::mutex FLoadingLock;
    std::condition_variable FLoadingSignal;
    std::map<std::pair<int32_t, int64_t>, TLoadingEventPtr> FLoadingEvents;
    TWaitFunction FWait;
    std::function<void(const QString&)> FDebugLog;
    mutable kvp::CriticalSection FMessageLock;
    QStringList FMessages;
};
