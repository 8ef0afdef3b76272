#pragma once
// A member of a combi filter's chain (object type 0:0:20): the connected filter (a stored one from
// the filter cache, or a temporary one placed by the owner that builds the chain), the paths
// along which its results join those of the previous connection, and its unique id, from which
// the result columns of nested filters are named.
#include "MLK_Filter.h"
#include "MLK_Path.h"

inline constexpr TskObjectTypeKey FilterConnectionObjectTypeKey{0, 0, 20};

enum : int32_t {
    ConnectionFilterProperty = 71,
    ConnectionPathsProperty = 72,
    ConnectionUniqueIDProperty = 183,
    ConnectionIsCrossLinkProperty = 187,
    ConnectionNameProperty = 216
};

class TlkFilterConnection {
public:
    explicit TlkFilterConnection(IlkFilterContext* AContext);
    ~TlkFilterConnection();

    QString GetMessageClassCode() const { return QStringLiteral("LK_FC"); }
    void GetMessageList(QStringList& AList) const;
    void Assign(const TlkFilterConnection& ASource);

    TskObjectKey Key() const { return FValues.Key; }
    void SetKey(const TskObjectKey& AKey) { FValues.Key = AKey; }
    TdbRecordState RecordState() const { return FValues.State; }
    void SetRecordState(TdbRecordState AState) { FValues.State = AState; }
    bool GetIsActive() const { return IsActiveRecordState(RecordState()); }

    // The linked filter's key, kept from the first answer on.
    TskObjectKey GetFilterKey() const;
    // Replaces the link; a key already kept stays.
    void SetFilterKey(const TskObjectKey& AValue);
    void SetTempFilter(TlkFilterPtr AFilter) { FTempFilterRef = std::move(AFilter); }
    // The temporary filter without a filter key, else the cache's shared filter; none when neither.
    TlkFilterPtr GetFilter() const;
    TlkFilterPtr GetModifiedFilterCopy() const;

    double GetUniqueID() const;
    void SetUniqueID(double AValue);
    QString UniqueIDText() const;
    // False when the choice holds no value.
    bool GetIsCrossLink() const;
    void SetIsCrossLink(bool AValue);
    QString GetName() const;

    TlkPathList* Paths() const { return FPaths.get(); }
    // Unstored paths are dropped, stored ones marked for deletion.
    void DeletePaths();
    int32_t HasRightToView(const TskObjectKey& AAppKey) const;
    void SetIgnoreSecurity(bool AValue);

    QString _GetResultsUniqueID(bool AIncludeConnectionID) const;
    QString _GetMEFilterResultsUniqueID(bool AIncludeConnectionID) const;

    // 140 when the connection yields no filter (its paths need the filter's result type).
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime);
    int32_t AddToObjectWriteQueue(IlkFilterWriteQueue& AQueue);
    void WriteSucceeded();

private:
    // The temporary filter when no filter is linked, else what AGet of the cache gives for the key.
    TlkFilterPtr FilterThroughCache(TlkFilterPtr (TlkFilterCache::*AGet)(const TskObjectKey&)) const;

    IlkFilterContext* FContext;
    TlkFilterObjectValues FValues;
    TskObjectKeys FFilterLinks;
    TskObjectKeys FPathLinks;
    mutable TskObjectKey FFilterKey = UndefinedObjectKey;
    TlkFilterPtr FTempFilterRef;
    std::unique_ptr<TlkPathList> FPaths;
    QStringList FMessages;
};

class TlkFilterConnectionList {
public:
    explicit TlkFilterConnectionList(IlkFilterContext* AContext) : FContext(AContext) {}
    QString GetMessageClassCode() const { return QStringLiteral("LK_FCL"); }

    TlkFilterConnection* Add(std::unique_ptr<TlkFilterConnection> AConnection);
    TlkFilterConnection* AddAtIndex(int32_t AIndex, std::unique_ptr<TlkFilterConnection> AConnection);
    TlkFilterConnection* CreateAndAdd();
    int32_t Count() const { return int32_t(FItems.size()); }
    TlkFilterConnection* _GetItemsByIndex(int32_t AIndex) const;
    TlkFilterConnection* _GetItemsByKey(const TskObjectKey& AKey) const;
    int32_t IndexOf(const TlkFilterConnection* AItem) const;
    // Frees the connection; 1, or 140 when it is not in the list.
    int32_t Delete(TlkFilterConnection* AItem);
    void Clear() { FItems.clear(); }
    void Assign(const TlkFilterConnectionList& ASource);
    TlkFilterConnection* GetPreviousFilterConnection(int32_t AIndex) const;
    int32_t HasRightToView(const TskObjectKey& AAppKey) const;
    void SetIgnoreSecurity(bool AValue);
    void GetMessageList(QStringList& AList) const;

private:
    IlkFilterContext* FContext;
    std::vector<std::unique_ptr<TlkFilterConnection>> FItems;
};
