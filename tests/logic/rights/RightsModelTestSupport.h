#pragma once
// The rights model's definitions over a fresh store: the system types of right nodes and
// property rights with their properties, and a data type of birthbase 1 whose properties the
// rights are about. Objects are written with the store's values behind them (no values double).
#include "../objectmodel/DataObjectTestSupport.h"

#include "MLK_Meshvault.h"
#include "MLK_PropertyRights.h"
#include "MLK_RightsWriteQueue.h"
#include "MLK_SecurityRightNodes.h"

#include "MSK_ObjectProperty.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyValue.h"

namespace kvtest {

inline constexpr int32_t KindText = 0;
inline constexpr int32_t KindChoiceValue = 3;
inline constexpr int32_t KindObjectLinks = 4;
inline constexpr int32_t KindFile = 5;
inline constexpr int32_t KindTypeLinks = 6;
inline constexpr int32_t KindPropertyLinks = 7;
inline constexpr int32_t KindMultiChoice = 9;
inline constexpr int32_t KindReverseLinks = 10;

inline constexpr int32_t RightNodeType = 47;
inline constexpr int32_t PropertyRightType = 48;
inline constexpr int32_t RoleType = 41;
inline constexpr int32_t DomainType = 39;
inline constexpr int32_t GroupType = 40;
inline constexpr int32_t DescriptorType = 43;
inline constexpr int32_t InnerLimitationType = 49;
inline constexpr int32_t LimitationType = 50;
inline constexpr int32_t AppliedSubRoleType = 51;

// The data type the rights are about: 1:300, with a text, an object link to 1:310 and a
// reverse link; 1:310 has a text.
inline constexpr TskObjectTypeKey DataType{0, 1, 300};
inline constexpr TskObjectTypeKey LinkedDataType{0, 1, 310};
inline const TskObjectTypePropertyKey DataText{1, 301};
inline const TskObjectTypePropertyKey DataLink{1, 302};
inline const TskObjectTypePropertyKey DataReverseLink{1, 303};
inline const TskObjectTypePropertyKey LinkedText{1, 311};

inline const TskObjectKey WriterKey = TskObjectKey::Create(7, 999);

// Keys as "bb;id" joined by blanks.
inline QString KeysText(const TskObjectKeys& AKeys)
{
    QStringList texts;
    for (const TskObjectKey& key : AKeys)
        texts << key.GetStringPair();
    return texts.join(u' ');
}

// The tree as "type(children...)" from the node, by information type identifier.
inline QString Shape(const TlkSecurityRightNode* ANode)
{
    if (!ANode)
        return QStringLiteral("-");
    QStringList children;
    for (const TlkSecurityRightNode* item : ANode->Items())
        children << Shape(item);
    return QString::number(ANode->InformationTypeKey().Identifier) +
           (children.isEmpty() ? QString() : u'(' + children.join(u',') + u')');
}

struct ModelProperty {
    TskObjectTypePropertyKey Key;
    int32_t Kind;
    TskObjectTypeKey LinkType = UndefinedObjectTypeKey;
};

class RightsModelTest : public DataObjectTest {
protected:
    void SetUp() override
    {
        DataObjectTest::SetUp();
        RegisterDataObjectValues(nullptr);
        const TskObjectTypeKey none = UndefinedObjectTypeKey;
        StoreModelType({0, 0, PropertyRightType}, {{{0, 337}, KindPropertyLinks}, {{0, 349}, KindTypeLinks},
                                                   {{0, 338}, KindChoiceValue}, {{0, 339}, KindMultiChoice}});
        StoreModelType({0, 0, RightNodeType},
                       {{{0, 329}, KindObjectLinks, {0, 0, 50}}, {{0, 330}, KindObjectLinks, {0, 0, 50}},
                        {{0, 331}, KindObjectLinks, {0, 0, 41}}, {{0, 332}, KindObjectLinks, {0, 0, 41}},
                        {{0, 333}, KindTypeLinks, none}, {{0, 334}, KindObjectLinks, {0, 0, RightNodeType}},
                        {{0, 335}, KindObjectLinks, {0, 0, 21}}, {{0, 336}, KindObjectLinks, {0, 0, PropertyRightType}},
                        {{0, 346}, KindMultiChoice}, {{0, 350}, KindChoiceValue}, {{0, 354}, KindChoiceValue}});
        StoreModelType({0, 0, RoleType},
                       {{{0, 322}, KindObjectLinks, {0, 0, RightNodeType}}, {{0, 323}, KindObjectLinks, {0, 0, 50}},
                        {{0, 324}, KindObjectLinks, {0, 0, 50}}, {{0, 325}, KindChoiceValue}, {{0, 318}, KindChoiceValue},
                        {{0, 351}, KindTypeLinks, none}, {{0, 353}, KindChoiceValue}});
        StoreModelType({0, 0, LimitationType}, {{{0, 345}, KindObjectLinks, {0, 0, 15}}, {{0, 352}, KindTypeLinks, none},
                                                 {{0, 356}, KindChoiceValue}});
        StoreModelType({0, 0, DomainType}, {{{0, 319}, KindObjectLinks, {0, 0, LimitationType}},
                                             {{0, 320}, KindObjectLinks, {0, 0, InnerLimitationType}}});
        StoreModelType({0, 0, InnerLimitationType}, {{{0, 340}, KindObjectLinks, {0, 0, RightNodeType}},
                                                      {{0, 341}, KindObjectLinks, {0, 0, LimitationType}},
                                                      {{0, 342}, KindObjectLinks, {0, 0, AppliedSubRoleType}}});
        StoreModelType({0, 0, AppliedSubRoleType}, {{{0, 347}, KindObjectLinks, {0, 0, RoleType}},
                                                     {{0, 348}, KindObjectLinks, {0, 0, LimitationType}}});
        StoreModelType({0, 0, DescriptorType}, {{{0, 296}, KindObjectLinks, {0, 0, GroupType}},
                                                 {{0, 297}, KindObjectLinks, {0, 0, RoleType}},
                                                 {{0, 298}, KindObjectLinks, {0, 0, DomainType}}});
        StoreModelType({0, 0, GroupType}, {{{0, 289}, KindObjectLinks, {0, 0, 6}}, {{0, 305}, KindChoiceValue}});
        StoreModelType({0, 0, 10}, {{{0, 221}, KindFile}, {{0, 222}, KindText}});
        StoreModelType(LinkedDataType, {{LinkedText, KindText}});
        StoreModelType(DataType, {{DataText, KindText}, {DataLink, KindObjectLinks, LinkedDataType},
                                  {DataReverseLink, KindReverseLinks, LinkedDataType}});
    }

    void StoreModelType(const TskObjectTypeKey& AType, const QList<ModelProperty>& AProperties)
    {
        const int32_t typeText = 40000 + AType.Identifier;
        StoreRows(QStringLiteral("INSERT OR IGNORE INTO T (T_BB, T_ID) VALUES (0, ?)"), {{typeText}});
        StoreRows(QStringLiteral("INSERT OR IGNORE INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                                 " VALUES (0, ?, 0, 0, 0, 0, ?)"),
                  {{typeText, QStringLiteral("Type %1").arg(AType.Identifier)}});
        StoreRows(QStringLiteral("INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB, OT_TID,"
                                 " OT_HIST, OT_CAT) VALUES (?, ?, 0, 0, 0, 1, 1, 0, ?, 0, 0)"),
                  {{AType.Birthbase, AType.Identifier, typeText}});
        for (const ModelProperty& p : AProperties) {
            const int32_t text = 41000 + p.Key.Identifier;
            const int32_t propertyType = 42000 + p.Key.Identifier;
            StoreRows(QStringLiteral("INSERT OR IGNORE INTO T (T_BB, T_ID) VALUES (0, ?)"), {{text}});
            StoreRows(QStringLiteral("INSERT OR IGNORE INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                                     " VALUES (0, ?, 0, 0, 0, 0, ?)"),
                      {{text, QStringLiteral("Property %1").arg(p.Key.Identifier)}});
            const bool linked = !p.LinkType.IsUndefinedKey();
            StoreRows(QStringLiteral("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP,"
                                     " OTPT_STYP, OTPT_CLSS, OTPT_PROP, OTPT_OTBB, OTPT_OTID)"
                                     " VALUES (0, ?, 0, 0, 0, ?, 0, 0, '', ?, ?)"),
                      {{propertyType, p.Kind, linked ? QVariant(p.LinkType.Birthbase) : QVariant(-1),
                        linked ? QVariant(p.LinkType.Identifier) : QVariant(-1)}});
            StoreRows(QStringLiteral("INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID,"
                                     " OTP_CLSS, OTP_TBB, OTP_TID, OTP_OTPTBB, OTP_OTPTID) VALUES (?, ?, ?, ?, 0, 0, 0,"
                                     " 0, 0, ?, 0, ?)"),
                      {{p.Key.Birthbase, p.Key.Identifier, AType.Birthbase, AType.Identifier, text, propertyType}});
        }
    }

    TlkMeshvault& Session()
    {
        if (!current)
            current = &LoggedInSession();
        return *current;
    }

    // The queued objects written in order.
    int32_t WriteQueued(TlkQueuedObjectsWriter& AQueue) { return AQueue.Write(WriterKey); }

    // The object written alone.
    template <typename T>
    int32_t WriteAlone(T& AObject)
    {
        TlkQueuedObjectsWriter queue(&Session());
        queue.Add(&AObject);
        return WriteQueued(queue);
    }

    // A stored limitation with a result type.
    TskObjectKey StoreLimitation()
    {
        TlkMeshvaultObject limitation(&Session(), {0, 0, 50});
        EXPECT_EQ(limitation.SetValueChoice({0, 356}, 0), 1) << "an object without values is not written";
        EXPECT_EQ(WriteAlone(limitation), 1) << limitation.Messages().toStdString();
        return limitation.Key();
    }

    TlkMeshvault* current = nullptr;
};

}  // namespace kvtest
