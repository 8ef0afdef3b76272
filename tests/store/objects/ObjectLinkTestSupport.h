#pragma once
// Link values' tests: object types with link and reverse-link properties put straight into the
// store, linked objects written through the test writer, and the current links read back as
// key texts.
#include "ObjectTestSupport.h"

#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_ObjectPropertyValueReverseObjectLinks.h"

namespace kvtest {

class ObjectLinkTest : public ObjectTest {
protected:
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
