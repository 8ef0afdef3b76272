// Reverse links as far as the object reads and checks them: the store's date-time checksum per
// reverse-link property, read with the values, and the object's check that it is current,
// which asks the store for the checksums only when reverse links count.
#include "ObjectTestSupport.h"

#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"
#include "RecordTestSupport.h"

namespace kvtest {
namespace {

constexpr int32_t TargetType = 50;
constexpr int32_t LinkingType = 51;
constexpr int32_t Number = 501;
constexpr int32_t ReverseLinks = 502;
constexpr int32_t Links = 511;
const QString ChecksumProcedure = QStringLiteral("dbo.SKO_ROL_GVDTCS_ALL");

class ObjectReverseLinksTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        StoreObjectType(TargetType, 1);
        StoreObjectType(LinkingType, 1);
        StoreProperty(Number, TargetType, 1, 1000);
        StoreProperty(Links, LinkingType, 4, 40);
        StoreProperty(ReverseLinks, TargetType, 10, 40);
        // The reverse links show the links of property 511 of the linking type.
        StoreRows(QStringLiteral("UPDATE OTPT SET OTPT_OTBB = 1, OTPT_OTID = ?, OTPT_OTPBB = 1, OTPT_OTPID = ? WHERE OTPT_ID = ?"),
                  {{LinkingType, Links, ReverseLinks}});
    }

    // The model with the reverse-link property in state AState for the target type.
    void ModelWithReverseLinkState(uint8_t AState)
    {
        Model();
        TskObjectTypeProperty* property = Type(TargetType)->Properties()->ItemsByKey(P(ReverseLinks));
        ASSERT_NE(property, nullptr);
        property->SetState(AState, Type(TargetType));
        ASSERT_EQ(property->_GetState(Type(TargetType)), AState);
    }

    // A target object with a number, written at the earlier date-time.
    std::unique_ptr<TskObject> WrittenTarget()
    {
        auto object = NewObject(TargetType);
        EXPECT_EQ(object->SetValueNumberFloat(P(Number), 3.0), 1);
        TestObjectWriter writer(*object->MeshvaultConnection());
        EXPECT_EQ(writer.Write({object.get()}, Earlier), 1) << object->Messages().toStdString();
        return object;
    }

    // Another object's link value version at AAt that links to ATarget, as another session writes it.
    void LinkFromAnotherObject(int64_t APropertyRow, const TskObjectKey& ATarget, const TskObjectPropertyValueDateTime& AAt)
    {
        StoreRows(QStringLiteral("INSERT OR IGNORE INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB,"
                                 " OP_HOID, OP_STAT) VALUES (1, ?, 1, ?, 1, ?, 1, ?, ?, 1)"),
                  {{qint64(APropertyRow), qint64(APropertyRow), Links, SharedOwner.Birthbase,
                    qint64(SharedOwner.Identifier)}});
        StoreRows(QStringLiteral("INSERT INTO OPVOL (OPVOL_OPVOPBB, OPVOL_OPVOPID, OPVOL_OPVDAT, OPVOL_OPVTIM, OPVOL_OBB,"
                                 " OPVOL_OID, OPVOL_LANG, OPVOL_ORDR) VALUES (1, ?, ?, ?, ?, ?, 0, 0)"),
                  {{qint64(APropertyRow), AAt.Date, AAt.Time, ATarget.Birthbase, qint64(ATarget.Identifier)}});
    }
};

TEST_F(ObjectReverseLinksTest, AReadTakesEachReverseLinkPropertysStateAndChecksum)
{
    ModelWithReverseLinkState(1);
    auto target = WrittenTarget();
    LinkFromAnotherObject(9001, target->Key(), Later);

    ProcedureSpy spy({ChecksumProcedure});
    auto read = ReadObject(TargetType, target->Key(), UnsetObjectPropertyValueDateTime);
    ASSERT_EQ(spy.Calls().size(), 1u);
    const ProcedureSpy::Call& call = spy.Calls().front();
    EXPECT_EQ(call.Arg("OTPKEYS").toString(), QStringLiteral("1;%1;").arg(Links));
    EXPECT_EQ(call.Arg("OBB").toInt(), target->Key().Birthbase);
    EXPECT_EQ(call.Arg("OID").toLongLong(), target->Key().Identifier);
    EXPECT_EQ(call.Arg("DAT").toInt(), read->DateTimeUTC().Date);
    EXPECT_EQ(call.Arg("TIM").toInt(), read->DateTimeUTC().Time);
    TskObjectProperty* reverse = read->PropertyByTypeKey(P(ReverseLinks));
    ASSERT_NE(reverse, nullptr);
    EXPECT_TRUE(reverse->HasValue());
    EXPECT_EQ(reverse->RecordState(), drsSync);
    EXPECT_NE(reverse->PropertyValue()->LinksDateTimeCheckSum(), 0);
    EXPECT_EQ(reverse->PropertyValue()->FOriginalSTAT, 1);

    // Read before the link existed: no row, so no value, and in sync.
    spy.Clear();
    auto before = ReadObject(TargetType, target->Key(), TskObjectPropertyValueDateTime{Earlier.Date, Earlier.Time + 1});
    EXPECT_EQ(spy.Calls().size(), 1u);
    TskObjectProperty* none = before->PropertyByTypeKey(P(ReverseLinks));
    EXPECT_TRUE(none->IsNoValue());
    EXPECT_EQ(none->RecordState(), drsSync);
    EXPECT_EQ(none->PropertyValue()->LinksDateTimeCheckSum(), 0);
}

TEST_F(ObjectReverseLinksTest, ReverseLinksHiddenInTheTypeAreNeverAskedFor)
{
    for (const uint8_t state : {uint8_t(0), uint8_t(3)}) {
        SCOPED_TRACE(int(state));
        ModelWithReverseLinkState(state);
        auto target = WrittenTarget();
        ProcedureSpy spy({ChecksumProcedure});
        auto read = ReadObject(TargetType, target->Key(), UnsetObjectPropertyValueDateTime);
        EXPECT_TRUE(spy.Calls().empty());
        EXPECT_TRUE(read->PropertyByTypeKey(P(ReverseLinks))->IsNoValue());
    }
}

TEST_F(ObjectReverseLinksTest, IsCurrentComparesTheChecksumsUnlessTheyAreIgnored)
{
    ModelWithReverseLinkState(2);
    auto target = WrittenTarget();
    LinkFromAnotherObject(9001, target->Key(), Earlier);
    auto read = ReadObject(TargetType, target->Key(), UnsetObjectPropertyValueDateTime);

    ProcedureSpy spy({ChecksumProcedure});
    bool current = false;
    ASSERT_EQ(read->IsCurrent(current, false), 1);
    EXPECT_TRUE(current);
    ASSERT_EQ(spy.Calls().size(), 1u);
    EXPECT_EQ(spy.Calls().front().Arg("HOID").toLongLong(), read->MeshvaultConnection()->HomeOrganizationKey.Identifier);

    // Another object links to it afterwards: its values are the same, its reverse links are not.
    LinkFromAnotherObject(9002, target->Key(), Later);
    spy.Clear();
    ASSERT_EQ(read->IsCurrent(current, true), 1);
    EXPECT_TRUE(current);
    EXPECT_TRUE(spy.Calls().empty()) << "the ignore flag never asks for the checksums";
    ASSERT_EQ(read->IsCurrent(current, false), 1);
    EXPECT_FALSE(current);
    EXPECT_EQ(spy.Calls().size(), 1u);

    // Read again, it is current again.
    auto again = ReadObject(TargetType, target->Key(), UnsetObjectPropertyValueDateTime);
    ASSERT_EQ(again->IsCurrent(current, false), 1);
    EXPECT_TRUE(current);
}

TEST_F(ObjectReverseLinksTest, WithoutStoredLinksOnlyAnObjectWithoutReverseLinksIsCurrent)
{
    ModelWithReverseLinkState(1);
    auto target = WrittenTarget();
    auto read = ReadObject(TargetType, target->Key(), UnsetObjectPropertyValueDateTime);
    bool current = false;
    ASSERT_EQ(read->IsCurrent(current, false), 1);
    EXPECT_TRUE(current) << "no row and no value";

    // A value the store does not know of (as a reverse-link value that holds links in memory).
    TskObjectProperty* reverse = read->PropertyByTypeKey(P(ReverseLinks));
    reverse->PropertyValue()->STAT = 1;
    ASSERT_EQ(read->IsCurrent(current, false), 1);
    EXPECT_FALSE(current);
}

TEST_F(ObjectReverseLinksTest, OtherKindsRefuseReverseLinkRows)
{
    Model();
    auto object = NewObject(TargetType);
    const kvp::db::Dataset row =
        OneRow({{QStringLiteral("OP_OTPBB"), kvp::db::ftInteger, 0}, {QStringLiteral("OP_OTPID"), kvp::db::ftInteger, 0},
                {QStringLiteral("OP_STAT"), kvp::db::ftSmallint, 0}, {QStringLiteral("OPV_STAT"), kvp::db::ftSmallint, 0},
                {QStringLiteral("DATTIME_CHECKSUM"), kvp::db::ftInteger, 0}},
               {1, Links, 1, 1, QVariant()});
    TskObjectProperty* number = object->PropertyByTypeKey(P(Number));
    EXPECT_EQ(number->ReadReverseLinksFromDataset(row), 90);
    EXPECT_TRUE(OwnMessages(*number).join(u'|').contains(QStringLiteral("ObjectTypeProperty")));
    EXPECT_EQ(number->PropertyValue()->ReadReverseLinksFromDataset(row), 40);

    TskObjectProperty* reverse = object->PropertyByTypeKey(P(ReverseLinks));
    EXPECT_EQ(reverse->ReadReverseLinksFromDataset(row), 1);
    EXPECT_EQ(reverse->PropertyValue()->STAT, 1);
    EXPECT_EQ(reverse->PropertyValue()->LinksDateTimeCheckSum(), 0) << "a NULL checksum reads as 0";
    EXPECT_EQ(reverse->RecordState(), drsSync);
}

}  // namespace
}  // namespace kvtest
