#pragma once
// One read of a stored filter-subsystem object (filter, connection) at a date-time: its current
// values by system property, as the session's bulk read of views and filters gives them. The
// store reader asks dbo.LKMV_VIEWS_FILTERS_BR on the calling thread's connection (the unset
// date-time: at the store's now); an object without values reads as unknown.
#include "MSK_Globals.h"

#include <QVariant>

#include <map>

class TskMeshvaultConnection;

struct TlkStoredFilterObject {
    TskObjectTypeKey ObjectTypeKey = UndefinedObjectTypeKey;
    std::map<int32_t, QVariant> Values;                    // number, choice and text values
    std::map<int32_t, TskObjectKeys> Links;                // object links, in link order
    std::map<int32_t, QList<TskObjectTypeKey>> TypeLinks;  // object-type links
};

class IlkFilterReader {
public:
    virtual ~IlkFilterReader() = default;
    // 1 with the object's values; 140 when the store has no such object; else the failure code.
    virtual int32_t ReadObject(const TskObjectKey& AKey, const TskObjectPropertyValueDateTime& ADateTime,
                               TlkStoredFilterObject& AObject) = 0;
};

class TlkStoreFilterReader : public IlkFilterReader {
public:
    explicit TlkStoreFilterReader(TskMeshvaultConnection* AConnection) : FConnection(AConnection) {}
    int32_t ReadObject(const TskObjectKey& AKey, const TskObjectPropertyValueDateTime& ADateTime,
                       TlkStoredFilterObject& AObject) override;

private:
    TskMeshvaultConnection* FConnection;
};
