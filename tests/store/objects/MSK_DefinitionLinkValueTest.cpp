// Definition-link values: object types and object-type properties added, deleted, ordered and
// copied, written with the object and read back with it and on their own, the write modes of
// the property links, and the property-link reader of many objects.
#include "ObjectTestSupport.h"

#include "MSK_DefinitionLinkRows.h"
#include "MSK_OTPLReader.h"
#include "MSK_ObjectTypeLinkValue.h"
#include "MSK_ObjectTypePropertyLinkValue.h"

namespace kvtest {
namespace {

constexpr int32_t LinkType = 80;  // keeps history
constexpr int32_t PlainLinkType = 81;  // keeps none
constexpr int32_t TypeLinks = 806;
constexpr int32_t PropertyLinks = 807;

const TskObjectTypeKey TypeA = TskObjectTypeKey::Create(0, 1, 21);
const TskObjectTypeKey TypeB = TskObjectTypeKey::Create(0, 1, 22);
const int64_t PropertyA = PackObjectTypePropertyKey(TskObjectTypePropertyKey::Create(1, 301));
const int64_t PropertyB = PackObjectTypePropertyKey(TskObjectTypePropertyKey::Create(1, 302));
const int64_t PropertyC = PackObjectTypePropertyKey(TskObjectTypePropertyKey::Create(2, 303));

class DefinitionLinkTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        StoreObjectType(LinkType, 1);
        StoreProperty(TypeLinks, LinkType, 6, -1);
        StoreProperty(PropertyLinks, LinkType, 7, -1);
        StoreObjectType(PlainLinkType, 0);
        StoreProperty(TypeLinks + 10, PlainLinkType, 6, -1);
        StoreProperty(PropertyLinks + 10, PlainLinkType, 7, -1);
        FConnection = Model().MeshvaultConnection();
    }

    // The property of the object's type (the types without history number theirs ten up).
    TskObjectPropertyValue& Value(TskObject& AObject, int32_t AProperty)
    {
        const int32_t own = AObject.ObjectType()->Key().Identifier == PlainLinkType ? AProperty + 10 : AProperty;
        return *AObject.Properties()->ItemsByTypeKey(P(own))->PropertyValue();
    }
    TskObjectPropertyValueObjectTypeLinkList& Types(TskObject& AObject) { return *Value(AObject, TypeLinks).ObjectTypeLinks(); }
    TskObjectPropertyValueObjectTypePropertyLinkList& Properties(TskObject& AObject)
    {
        return *Value(AObject, PropertyLinks).ObjectTypePropertyLinks();
    }

    int32_t Write(TskObject& AObject, const TskObjectPropertyValueDateTime& AAt)
    {
        TestObjectWriter writer(*FConnection);
        const int32_t result = writer.Write({&AObject}, AAt);
        EXPECT_EQ(result, 1) << AObject.Messages().toStdString() << writer.LastScript.join(u'\n').toStdString();
        return result;
    }

    static std::vector<std::pair<int64_t, int16_t>> Orders(const TskObjectPropertyValueObjectTypePropertyLinkList& AList)
    {
        std::vector<std::pair<int64_t, int16_t>> orders;
        for (int32_t i = 0; i < AList.Count(); ++i)
            if (AList._GetItemsByIndex(i)->RecordState() != drsDelete)
                orders.emplace_back(AList._GetItemsByIndex(i)->GetObjectTypePropertyKey(), AList._GetItemsByIndex(i)->GetOrder());
        return orders;
    }

    TskMeshvaultConnection* FConnection = nullptr;
};

TEST_F(DefinitionLinkTest, AnObjectTypeAddedTwiceStaysOnceAndIsStillAChange)
{
    auto object = NewObject(LinkType);
    object->ActivateChangeListener(true);
    TskObjectPropertyValueObjectTypeLinkList& types = Types(*object);
    EXPECT_EQ(types.AddLink(TypeA), 1);
    const int32_t changes = Value(*object, TypeLinks).Changes()->Count();
    EXPECT_EQ(types.AddLink(TypeA), 1);
    EXPECT_EQ(types.Count(), 1);
    EXPECT_EQ(Value(*object, TypeLinks).Changes()->Count(), changes + 1);
    EXPECT_EQ(Value(*object, TypeLinks).STAT, 1);
}

// Refusals of the lists: the operation, its code.
TEST_F(DefinitionLinkTest, RefusedLinks)
{
    auto object = NewObject(LinkType);
    TskObjectPropertyValueObjectTypeLinkList& types = Types(*object);
    TskObjectPropertyValueObjectTypePropertyLinkList& properties = Properties(*object);
    struct Case {
        const char* Name;
        std::function<int32_t()> Act;
        int32_t Expected;
    };
    const Case cases[] = {
        {"the undefined object type", [&] { return types.AddLink(UndefinedObjectTypeKey); }, 30},
        {"a virtual object type", [&] { return types.AddLink(TskObjectTypeKey::Create(1, 1, 21)); }, 30},
        {"deleting a type not linked", [&] { return types.DeleteLink(TypeB); }, 20},
        {"the undefined property", [&] { return properties.AddLink(PackObjectTypePropertyKey(TskObjectTypePropertyKey::Create(-1, -1))); }, 130},
        {"deleting a property not linked", [&] { return properties.DeleteLink(PropertyC); }, 131},
        {"ordering a property not linked", [&] { return properties.SetLinkOrder(3, PropertyC); }, 131},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Act(), c.Expected);
    }
    EXPECT_EQ(types.Count(), 0);
    EXPECT_EQ(properties.Count(), 0);
    EXPECT_THROW(TskObjectPropertyValueObjectTypeLink(FConnection, &Value(*object, TypeLinks), TskObjectTypeKey::Create(1, 1, 2)),
                 std::exception);
}

TEST_F(DefinitionLinkTest, ADeletedUnwrittenPropertyLinkAddedAgainIsRevived)
{
    auto object = NewObject(LinkType);
    TskObjectPropertyValueObjectTypePropertyLinkList& properties = Properties(*object);
    ASSERT_EQ(properties.AddLink(PropertyA), 1);
    ASSERT_EQ(properties.AddLink(PropertyB), 1);
    EXPECT_EQ(Orders(properties), (std::vector<std::pair<int64_t, int16_t>>{{PropertyA, 0}, {PropertyB, 1}}));
    ASSERT_EQ(Write(*object, Earlier), 1);
    ASSERT_EQ(properties.DeleteLink(PropertyA), 1);
    EXPECT_EQ(properties._GetItemsByObjectTypePropertyKey(PropertyA)->RecordState(), drsDelete);
    ASSERT_EQ(properties.AddLink(PropertyA), 1);
    EXPECT_EQ(properties.Count(), 2);
    EXPECT_EQ(properties._GetItemsByObjectTypePropertyKey(PropertyA)->RecordState(), drsSync);
    EXPECT_FALSE(properties.OnlyOrderChanged());
}

TEST_F(DefinitionLinkTest, CopiesKeepTheOrdersAndFreeWhatWasThere)
{
    auto source = NewObject(LinkType);
    TskObjectPropertyValueObjectTypePropertyLinkList& from = Properties(*source);
    ASSERT_EQ(from.AddLink(PropertyA), 1);
    ASSERT_EQ(from.AddLink(PropertyB), 1);
    ASSERT_EQ(from.SetLinkOrder(7, PropertyA), 1);
    auto target = NewObject(LinkType);
    TskObjectPropertyValueObjectTypePropertyLinkList& to = Properties(*target);
    ASSERT_EQ(to.AddLink(PropertyC), 1);
    EXPECT_EQ(to.CopyLinks(from), 1);
    EXPECT_EQ(Orders(to), (std::vector<std::pair<int64_t, int16_t>>{{PropertyA, 7}, {PropertyB, 1}}));
    ASSERT_EQ(Types(*source).AddLink(TypeA), 1);
    ASSERT_EQ(Types(*source).AddLink(TypeB), 1);
    ASSERT_EQ(Types(*target).AddLink(TskObjectTypeKey::Create(0, 1, 99)), 1);
    EXPECT_EQ(Types(*target).CopyLinks(Types(*source)), 1);
    ASSERT_EQ(Types(*target).Count(), 2);
    EXPECT_EQ(Types(*target)._GetItemsByIndex(1)->OTID, 22);
}

TEST_F(DefinitionLinkTest, WriteModeTwoOnlyDeletes)
{
    auto object = NewObject(LinkType);
    TskObjectPropertyValueObjectTypePropertyLinkList& properties = Properties(*object);
    ASSERT_EQ(properties.AddLink(PropertyA), 1);
    ASSERT_EQ(properties.AddLink(PropertyB), 1);
    ASSERT_EQ(Write(*object, Earlier), 1);
    ASSERT_EQ(properties.DeleteLink(PropertyA), 1);
    ASSERT_EQ(properties.AddLink(PropertyC), 1);
    TskMeshvaultScript script;
    EXPECT_EQ(properties.Write(DbListDeleteOnly, &script), 1);
    ASSERT_EQ(script.size(), 1);
    EXPECT_TRUE(script[0].contains(QStringLiteral("dbo.SKOPVOTPL_D"))) << script[0].toStdString();
    // The synced link stays synced: mode 2 sets no link new.
    EXPECT_EQ(properties._GetItemsByObjectTypePropertyKey(PropertyB)->RecordState(), drsSync);
    EXPECT_EQ(properties._GetItemsByObjectTypePropertyKey(PropertyC)->RecordState(), drsNew);
    TskMeshvaultScript all;
    EXPECT_EQ(properties.Write(DbListWriteAll, &all), 1);
    EXPECT_EQ(all.size(), 3);  // B again, C new, A deleted
    EXPECT_EQ(properties._GetItemsByObjectTypePropertyKey(PropertyB)->RecordState(), drsNew);
}

TEST_F(DefinitionLinkTest, LinksTravelWithTheObjectAndAsAList)
{
    for (const int32_t type : {LinkType, PlainLinkType}) {
    SCOPED_TRACE(type);
    auto object = NewObject(type);
    ASSERT_EQ(Types(*object).AddLink(TypeA), 1);
    ASSERT_EQ(Types(*object).AddLink(TypeB), 1);
    ASSERT_EQ(Properties(*object).AddLink(PropertyB), 1);
    ASSERT_EQ(Properties(*object).AddLink(PropertyA), 1);
    ASSERT_EQ(Write(*object, Earlier), 1);
    // A later version takes one type away and adds a property.
    ASSERT_EQ(Types(*object).DeleteLink(TypeA), 1);
    ASSERT_EQ(Properties(*object).AddLink(PropertyC), 1);
    ASSERT_EQ(Write(*object, Later), 1);

    auto now = ReadObject(type, object->Key(), UnsetObjectPropertyValueDateTime);
    ASSERT_EQ(Types(*now).Count(), 1);
    EXPECT_EQ(Types(*now)._GetItemsByIndex(0)->OTID, 22);
    EXPECT_EQ(Orders(Properties(*now)),
              (std::vector<std::pair<int64_t, int16_t>>{{PropertyB, 0}, {PropertyA, 1}, {PropertyC, 2}}));
    EXPECT_EQ(Properties(*now)._GetItemsByIndex(0)->RecordState(), drsSync);
    if (type == LinkType) {
        auto before = ReadObject(type, object->Key(), TskObjectPropertyValueDateTime{45000, 300});
        EXPECT_EQ(Orders(Properties(*before)), (std::vector<std::pair<int64_t, int16_t>>{{PropertyB, 0}, {PropertyA, 1}}));
    }

    TskObjectPropertyValueObjectTypePropertyLinkList& list = Properties(*now);
    ASSERT_EQ(list.Read(), 1) << list.Messages().toStdString();
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.OnlyOrderChanged());
    ASSERT_EQ(Types(*now).Read(), 1);
    EXPECT_EQ(Types(*now).Count(), 1);
    }
}

// An order change alone keeps the version where older versions are kept; without history the
// stored version is replaced by a new one. Either way the new order is read back.
TEST_F(DefinitionLinkTest, AnOrderChangeAloneKeepsTheVersion)
{
    for (const int32_t type : {LinkType, PlainLinkType}) {
        SCOPED_TRACE(type);
        auto object = NewObject(type);
        ASSERT_EQ(Properties(*object).AddLink(PropertyA), 1);
        ASSERT_EQ(Properties(*object).AddLink(PropertyB), 1);
        ASSERT_EQ(Write(*object, Earlier), 1);
        auto read = ReadObject(type, object->Key(), UnsetObjectPropertyValueDateTime);
        TskObjectPropertyValueObjectTypePropertyLinkList& list = Properties(*read);
        ASSERT_EQ(list.Read(), 1);
        ASSERT_EQ(list.SetLinkOrder(5, PropertyA), 1);
        const TskObjectPropertyValueDateTime version = Value(*read, PropertyLinks).DateTime();
        ASSERT_EQ(Write(*read, Later), 1);
        EXPECT_EQ(CompareOPVDateTime(Value(*read, PropertyLinks).DateTime(), version) == 0, type == LinkType);
        auto again = ReadObject(type, object->Key(), UnsetObjectPropertyValueDateTime);
        EXPECT_EQ(Orders(Properties(*again)), (std::vector<std::pair<int64_t, int16_t>>{{PropertyB, 1}, {PropertyA, 5}}));
    }
}

TEST_F(DefinitionLinkTest, TwoRowsOfOneTargetGiveOneLinkTheFirst)
{
    auto object = NewObject(LinkType);
    ASSERT_EQ(Types(*object).AddLink(TypeA), 1);
    ASSERT_EQ(Write(*object, Earlier), 1);
    TskObjectPropertyValue& value = Value(*object, TypeLinks);
    // The same type again under a later version of the property row.
    StoreRows(QStringLiteral("INSERT INTO OPVOTL (OPVOTL_OPVOPBB, OPVOTL_OPVOPID, OPVOTL_OPVDAT, OPVOTL_OPVTIM, OPVOTL_OTBB,"
                             " OPVOTL_OTID) VALUES (?, ?, ?, ?, 1, 21)"),
              {{value.OPBB, qint64(value.OPID), value.DAT, value.TIM + 1}});
    value.TIM += 2;
    ASSERT_EQ(Types(*object).Read(), 1);
    ASSERT_EQ(Types(*object).Count(), 1);
    EXPECT_EQ(Types(*object)._GetItemsByIndex(0)->OTID, 21);
}

TEST_F(DefinitionLinkTest, TheReaderOfManyObjectsGivesARowPerLinkedProperty)
{
    auto first = NewObject(LinkType);
    ASSERT_EQ(Properties(*first).AddLink(PropertyA), 1);
    ASSERT_EQ(Properties(*first).AddLink(PropertyB), 1);
    ASSERT_EQ(Write(*first, Earlier), 1);
    auto second = NewObject(LinkType);
    ASSERT_EQ(Types(*second).AddLink(TypeA), 1);
    ASSERT_EQ(Write(*second, Earlier), 1);
    TskOTPLReader reader(FConnection);
    TskMeshvaultADOStoredProc rows;
    ASSERT_EQ(reader.Read({first->Key(), second->Key()}, PackObjectTypePropertyKey(P(PropertyLinks)), &rows), 1)
        << reader.Messages().toStdString();
    ASSERT_EQ(rows.Dataset().recordCount(), 3);
    rows.Dataset().first();
    QStringList seen;
    for (; !rows.Dataset().eof(); rows.Dataset().next()) {
        const TdbRowReader R(rows.Dataset());
        seen << QStringLiteral("%1:%2").arg(R.Largeint(QStringLiteral("ID"))).arg(R.Integer(QStringLiteral("OTPID")));
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("%1:301").arg(first->ID), QStringLiteral("%1:302").arg(first->ID),
                                 QStringLiteral("%1:-1").arg(second->ID)}));
    EXPECT_EQ(reader.Read({}, PropertyA, &rows), 1);
    EXPECT_EQ(rows.Dataset().recordCount(), 0);
    EXPECT_EQ(rows.ParamByName(QStringLiteral("OKEYS")).value.toString(), QString());
    EXPECT_EQ(reader.Read({first->Key()}, PropertyA, nullptr), 64);
    EXPECT_TRUE(reader.Messages().contains(QStringLiteral("No DataSet supplied")));
}

}  // namespace
}  // namespace kvtest
