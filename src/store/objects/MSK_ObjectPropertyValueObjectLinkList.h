#pragma once
// The links of one link value, as the store holds them or as they changed since: read from the
// store or from the object's data set, added, deleted and reordered with every change reported
// to the value, and sorted by their orders.
#include "MSK_ObjectLinkListOf.h"
#include "MSK_ObjectPropertyValueObjectLink.h"

namespace kvp::db {
class Dataset;
}

inline constexpr int32_t ObjectLinkListObjectMissing = 53011;
inline constexpr int32_t ObjectLinkListLinkNotFound = 53012;

// The actions RecordLinkChange reports.
inline constexpr uint8_t LinkActionAdded = 0;
inline constexpr uint8_t LinkActionDeleted = 1;
inline constexpr uint8_t LinkActionOrder = 2;

class TskObjectPropertyValueObjectLinkList : public TskObjectLinkListOf<TskObjectPropertyValueObjectLink> {
public:
    using TskObjectLinkListOf::TskObjectLinkListOf;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OPVOLL"); }

    // The value's links from the store (dbo.SKOPVOLL_R, or dbo.SKOPVOLL_R_ALL when the object
    // reads all links of the property); 1 without a call for a value without its key.
    int32_t Read();
    // The consecutive rows of the value from the current row on; the cursor ends on the last
    // row consumed. A row for a link the list holds replaces it only when that one is in sync.
    int32_t ReadFromDataSet(kvp::db::Dataset& ADataSet);
    void SortByLinkOrder();
    int32_t DeleteSubObjects(TskMeshvaultScript* AScript);

    // By key (a defined one) or by object: 53011 with neither. A link found or made that is
    // new or marked for deletion takes the next order (a failed read of the highest stored
    // order is the result).
    int32_t AddLink(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage,
                    const TskObjectPropertyValueDateTime& ADateTime);
    // A new link is dropped, a stored one marked for deletion, an absent one is no error.
    int32_t DeleteLink(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage);
    // 53012 for a link the list does not hold.
    int32_t SetLinkOrder(int16_t AOrder, const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage);
    // The highest order in use among the stored links and this list's own active links.
    int32_t GetMaxLinkOrder(int32_t& AMaxOrder);

private:
    bool BelongsToValue(const kvp::db::Dataset& ADataSet) const;
};

// The order of two links: a missing one compares equal to anything.
int32_t CompareLinkOrder(const TskObjectPropertyValueObjectLink* A, const TskObjectPropertyValueObjectLink* B);
