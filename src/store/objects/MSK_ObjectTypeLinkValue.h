#pragma once
// The value of an object-type link property (kind 6): the set of object types it links, each a
// row under the value's key. A write stores only the new links and deletes the removed ones;
// the links already stored stay with the property row.
#include "MSK_DefinitionLinkRows.h"
#include "MSK_LinkRecords.h"

class TskObjectPropertyValue;

inline constexpr int32_t ObjectTypeLinkNotInList = 20;
inline constexpr int32_t ObjectTypeLinkRefused = 30;

class TskObjectPropertyValueObjectTypeLink : public TskDefinitionLink<TdbObjectPropertyValueObjectTypeLink> {
public:
    // Raises (after its message, site "C2") for a key of a virtual object type.
    TskObjectPropertyValueObjectTypeLink(TskMeshvaultConnection* AMeshvaultConnection,
                                         TskObjectPropertyValue* AParentObjectPropertyValue, const TskObjectTypeKey& AKey);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OPVOTL"); }
    // dbo.SKOPVOTL_D by the parent value's key and the object type (site "R1").
    int32_t Delete(TskMeshvaultScript* AScript) override;
    // The parent value's key first, then the row.

    TskObjectTypeKey GetObjectTypeKey() const { return TskObjectTypeKey::Create(0, OTBB, OTID); }
    TskObjectPropertyValueObjectTypeLinkKey GetKey() const;
};

class TskObjectPropertyValueObjectTypeLinkList : public TskDefinitionLinkList {
public:
    TskObjectPropertyValueObjectTypeLinkList(TskMeshvaultConnection* AMeshvaultConnection,
                                             TskObjectPropertyValue* AParentObjectPropertyValue);

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OPVOTLL"); }

    TskObjectPropertyValueObjectTypeLink* _GetItemsByIndex(int32_t AIndex) const
    {
        return static_cast<TskObjectPropertyValueObjectTypeLink*>(Items(AIndex));
    }
    TskObjectPropertyValueObjectTypeLink* _GetItemsByObjectTypeKey(const TskObjectTypeKey& AKey) const;

    // 30 (logged) for the undefined key or a virtual type; a type already linked stays once.
    int32_t AddLink(const TskObjectTypeKey& AKey);
    // 20 when the type is not linked.
    int32_t DeleteLink(const TskObjectTypeKey& AKey);
    void Assign(const TskObjectPropertyValueObjectTypeLinkList& Source);
    // The list emptied (nothing marked), then every link of ASource added in its order.
    int32_t CopyLinks(const TskObjectPropertyValueObjectTypeLinkList& ASource);
    // dbo.SKOPVOTLL_R by the parent value's key.
    int32_t Read();
    int32_t ReadFromDataSet(kvp::db::Dataset& ADataSet);
    // Every stored link written again at the next write (after the stored ones were removed).
    void SetSyncedLinksNew();

};
