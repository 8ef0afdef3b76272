#pragma once
// Link values' tests: object types with link and reverse-link properties put straight into the
// store, linked objects written through the test writer, and the current links read back as
// key texts.
#include "ObjectTestSupport.h"

#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_ObjectPropertyValueReverseObjectLinks.h"

namespace kvtest {

constexpr int32_t LinkingType = 60;
constexpr int32_t TargetType = 61;
constexpr int32_t PlainLinkingType = 62;
constexpr int32_t SelfType = 63;

class ObjectLinkTest : public ObjectTest {
protected:
    // Type 60 (with history) links through 600 (at most 3), 601 and 602 to type 61, which
    // shows 600 as its reverse link 611; type 62 (without history) links through 620 to 61;
    // type 63 links to itself through 630 with the reverse link 631. Each has a number.
    void StoreLinkTypes()
    {
        StoreObjectType(LinkingType, 1);
        StoreObjectType(TargetType, 1);
        StoreObjectType(PlainLinkingType, 0);
        StoreObjectType(SelfType, 1);
        StoreLinkProperty(600, LinkingType, TargetType, QStringLiteral("Max=3"));
        StoreLinkProperty(601, LinkingType, TargetType);
        StoreLinkProperty(602, LinkingType, TargetType);
        StoreProperty(609, LinkingType, PropertyKindNumber, 1000);
        StoreProperty(610, TargetType, PropertyKindNumber, 1000);
        StoreReverseLinkProperty(611, TargetType, LinkingType, 600);
        StoreLinkProperty(620, PlainLinkingType, TargetType);
        StoreProperty(629, PlainLinkingType, PropertyKindNumber, 1000);
        StoreLinkProperty(630, SelfType, SelfType);
        StoreReverseLinkProperty(631, SelfType, SelfType, 630);
        StoreProperty(639, SelfType, PropertyKindNumber, 1000);
    }

    // The link property AID of type AType to objects of type ATarget, with named settings.
    void StoreLinkProperty(int32_t AID, int32_t AType, int32_t ATarget, const QString& ASettings = QString())
    {
        StoreProperty(AID, AType, PropertyKindObjectLink, 40);
        StoreRows(QStringLiteral("UPDATE OTPT SET OTPT_OTBB = 1, OTPT_OTID = ?, OTPT_PROP = ? WHERE OTPT_ID = ?"),
                  {{ATarget, ASettings, AID}});
    }
    // The reverse link AID on type AType of the link ALink of type ALinkingType.
    void StoreReverseLinkProperty(int32_t AID, int32_t AType, int32_t ALinkingType, int32_t ALink)
    {
        StoreProperty(AID, AType, PropertyKindReverseLink, -1);
        StoreRows(QStringLiteral("UPDATE OTPT SET OTPT_OTBB = 1, OTPT_OTID = ?, OTPT_OTPBB = 1, OTPT_OTPID = ? WHERE OTPT_ID = ?"),
                  {{ALinkingType, ALink, AID}});
    }

    TskMeshvaultConnection& Connection(int32_t AType) { return *Type(AType)->MeshvaultConnection(); }

    int32_t Write(TskObject& AObject, const TskObjectPropertyValueDateTime& AAt)
    {
        TestObjectWriter writer(*AObject.MeshvaultConnection());
        return writer.Write({&AObject}, AAt);
    }

    // A stored object of AType with a number AProperty, so that it is not empty.
    TskObjectKey StoredObject(int32_t AType, int32_t ANumberProperty)
    {
        auto object = NewObject(AType);
        EXPECT_EQ(object->SetValueNumberFloat(P(ANumberProperty), 1.0), 1);
        EXPECT_EQ(Write(*object, Earlier), 1) << object->Messages().toStdString();
        return object->Key();
    }

    std::vector<TskObjectKey> Targets(int32_t ACount)
    {
        std::vector<TskObjectKey> keys;
        for (int32_t i = 0; i < ACount; ++i)
            keys.push_back(StoredObject(TargetType, 610));
        return keys;
    }

    // An object of AType linking through AProperty to AKeys, written at AAt.
    std::unique_ptr<TskObject> Linking(int32_t AType, int32_t AProperty, const std::vector<TskObjectKey>& AKeys,
                                       const TskObjectPropertyValueDateTime& AAt = Earlier)
    {
        auto object = NewObject(AType);
        for (const TskObjectKey& key : AKeys)
            EXPECT_EQ(Links(*object, AProperty).AddLink(key, 0, UndefinedLinkDateTime()), 1);
        EXPECT_EQ(Write(*object, AAt), 1) << object->Messages().toStdString();
        return object;
    }
    static TskObjectPropertyValueDateTime UndefinedLinkDateTime() { return {-1, -1}; }

    int64_t StoredLinks(int32_t AProperty)
    {
        return StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPVOL JOIN OP ON OP_BB = OPVOL_OPVOPBB AND OP_ID = OPVOL_OPVOPID"
                                          " WHERE OP_OTPID = %1").arg(AProperty));
    }
    static TskObjectPropertyValueObjectLinks& Links(TskObject& AObject, int32_t AProperty)
    {
        return *AObject.PropertyByTypeKey(P(AProperty))->PropertyValue()->ObjectLinks();
    }
    static TskObjectPropertyValueReverseObjectLinks& ReverseLinks(TskObject& AObject, int32_t AProperty)
    {
        return *AObject.PropertyByTypeKey(P(AProperty))->PropertyValue()->ReverseObjectLinks();
    }

    // The current links' key texts in link order.
    static QStringList Current(TskObjectPropertyValueObjectLinks& ALinks)
    {
        TskObjectPropertyValueObjectLinkList list(ALinks.MeshvaultConnection(), ALinks.ParentObjectPropertyValue());
        EXPECT_EQ(ALinks.GetList(list), 1);
        list.SortByLinkOrder();
        QStringList keys;
        for (int32_t i = 0; i < list.Count(); ++i)
            keys << list.ItemsByIndex(i)->GetLinkedObjectKey().ToString();
        return keys;
    }
    static QStringList Current(TskObjectPropertyValueReverseObjectLinks& ALinks)
    {
        TskObjectPropertyValueReverseObjectLinkList list(ALinks.MeshvaultConnection(), ALinks.ParentObjectPropertyValue());
        EXPECT_EQ(ALinks.GetList(list), 1);
        QStringList keys;
        for (int32_t i = 0; i < list.Count(); ++i)
            keys << list.ItemsByIndex(i)->GetLinkedObjectKey().ToString();
        keys.sort();
        return keys;
    }
    static QStringList Texts(std::initializer_list<TskObjectKey> AKeys)
    {
        QStringList keys;
        for (const TskObjectKey& key : AKeys)
            keys << key.ToString();
        return keys;
    }
};

}  // namespace kvtest
