#pragma once
// The reverse links of one reverse-link value: the objects that link to the value's object
// through the forward link property, as the store has them or as they changed since. A reverse
// link is never written here: it exists in the store only as the linking object's link.
#include "MSK_LinkRecords.h"
#include "MSK_ObjectLinkListOf.h"

inline constexpr int32_t ReverseLinkObjectMissing = 53020;

class TskObjectPropertyValueReverseObjectLink : public TskObjectLinkItem<TdbObjectPropertyValueReverseObjectLink> {
public:
    using TskObjectLinkItem::TskObjectLinkItem;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OPVROL"); }
    // Nothing to delete: the linking side removes the link.
    int32_t Delete(TskMeshvaultScript*) override { return 1; }
    int32_t ReadFromDataSet(const kvp::db::Dataset& ADataSet) { return ReadLinkFromDataSet(ADataSet); }
};

class TskObjectPropertyValueReverseObjectLinkList : public TskObjectLinkListOf<TskObjectPropertyValueReverseObjectLink> {
public:
    using TskObjectLinkListOf::TskObjectLinkListOf;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OPVROLL"); }
    // dbo.SKOPVROLL_R as of the object's date-time; ADateTimeCheckSum becomes the store's
    // checksum over the linking values' date-times. 1 without a call for an object or property
    // without its key.
    int32_t Read(int32_t& ADateTimeCheckSum);
    // Every row to the end; a later row for the same object and language wins.
    int32_t ReadFromDataSet(kvp::db::Dataset& ADataSet);
    // 53020 with neither key nor object.
    int32_t AddLink(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage,
                    const TskObjectPropertyValueDateTime& ADateTime);
    int32_t DeleteLink(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage);
};
