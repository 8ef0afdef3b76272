#pragma once
// The value of an object-type-property link property (kind 7): an ordered set of object-type
// properties, each a row under the value's key with its position. Every write stores all links
// of the value again; when only the order changed since the last read, the value keeps its
// date-time and the rows are rewritten in place.
#include "MSK_DefinitionLinkRows.h"
#include "MSK_LinkRecords.h"

class TskObject;
class TskObjectPropertyValue;

inline constexpr int32_t ObjectTypePropertyLinkUndefined = 130;
inline constexpr int32_t ObjectTypePropertyLinkNotInList = 131;

class TskObjectPropertyValueObjectTypePropertyLink : public TskDefinitionLink<TdbObjectPropertyValueObjectTypePropertyLink> {
public:
    TskObjectPropertyValueObjectTypePropertyLink(TskMeshvaultConnection* AMeshvaultConnection,
                                                 TskObjectPropertyValue* AParentObjectPropertyValue);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OPVOTPL"); }
    // dbo.SKOPVOTPL_D by the parent value's key and the property (site "D").
    int32_t Delete(TskMeshvaultScript* AScript) override;

    // Packed keys: Birthbase in the low half.
    int64_t GetObjectTypePropertyKey() const;
    void SetObjectTypePropertyKey(int64_t AKey);
    int16_t GetOrder() const { return ORDR; }
    void SetOrder(int16_t AOrder);
    TskObjectPropertyValueObjectTypePropertyLinkKey GetKey() const;
};

class TskObjectPropertyValueObjectTypePropertyLinkList : public TskDefinitionLinkList {
public:
    TskObjectPropertyValueObjectTypePropertyLinkList(TskMeshvaultConnection* AMeshvaultConnection,
                                                     TskObjectPropertyValue* AParentObjectPropertyValue);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OPVOTPLL"); }
    // Modes 0 and 1 first set every synced link new: all links of the value are written again.
    int32_t Write(int32_t AMode, TskMeshvaultScript* AScript) override;

    TskObjectPropertyValueObjectTypePropertyLink* _GetItemsByIndex(int32_t AIndex) const
    {
        return static_cast<TskObjectPropertyValueObjectTypePropertyLink*>(Items(AIndex));
    }
    TskObjectPropertyValueObjectTypePropertyLink* _GetItemsByObjectTypePropertyKey(int64_t AKey) const;

    // 130 (logged) for the undefined key; a link deleted and not yet written comes back.
    int32_t AddLink(int64_t AKey);
    // 131 when the property is not linked.
    int32_t DeleteLink(int64_t AKey);
    int32_t SetLinkOrder(int16_t AOrder, int64_t AKey);
    void Assign(const TskObjectPropertyValueObjectTypePropertyLinkList& Source);
    // The list emptied (nothing marked), then every link of ASource added with its order.
    int32_t CopyLinks(const TskObjectPropertyValueObjectTypePropertyLinkList& ASource);
    // dbo.SKOPVOTPLL_R by the parent value's key; a successful read leaves only-order-changed set.
    int32_t Read();
    int32_t ReadFromDataSet(kvp::db::Dataset& ADataSet);
    bool OnlyOrderChanged() const { return FOnlyOrderChanged; }
    TskObjectTypePropertyKey GetObjectTypePropertyKey() const;
    TskObject* GetParentObject() const;

private:
    void LinksChanged();

    bool FOnlyOrderChanged = false;
};
