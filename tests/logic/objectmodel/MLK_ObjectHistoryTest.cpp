// An object's value-change date-times and its capacities, on the embedded store.
#include "MeshvaultObjectTestSupport.h"

#include "MLK_ObjectHistory.h"

#include "MSK_MeshvaultDatasets.h"

namespace kvtest {
namespace {

class ObjectHistoryTest : public MeshvaultObjectTest {};

TEST_F(ObjectHistoryTest, TheChangeDateTimesOpenInTheCallersDataSet)
{
    TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
    object.SetKey(PlainObject);
    ASSERT_EQ(object.Read(PastDateTime), 1) << object.Messages().toStdString();
    EXPECT_EQ(GetReverseLinkOTPKeys(object), QString()) << "the type has no reverse links";
    TskMeshvaultADODataset dataset;
    EXPECT_EQ(GetPropertyValuesDateTimeHistory(object, &dataset), 1) << object.Messages().toStdString();
    ASSERT_TRUE(dataset.Active());
    EXPECT_GE(dataset.Dataset().recordCount(), 1);
    EXPECT_EQ(dataset.Dataset().fieldByName(QStringLiteral("DAT")).asInteger(), 45000);
}

TEST_F(ObjectHistoryTest, WithoutADataSetTheMessageAndOne)
{
    TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
    EXPECT_EQ(GetPropertyValuesDateTimeHistory(object, nullptr), 1);
    EXPECT_TRUE(object.Messages().contains(QStringLiteral("[LK_MO.GPVDTH] \tNo DataSet supplied")));
}

TEST_F(ObjectHistoryTest, CapacitiesOfAnObjectWithoutIncludedObjectAreNone)
{
    TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
    TlkMeshvaultObjectTypeKeys keys{QStringLiteral("old")};
    EXPECT_EQ(GetObjectCapacitiesHavingInstances(object, keys), 1);
    EXPECT_TRUE(keys.isEmpty());
}

TEST_F(ObjectHistoryTest, CapacitiesAreTheTypesTheIncludedObjectIsIncludedAs)
{
    SetIncludeLinks(OwnerObject, {IncludedObjectA});
    StoreRows(QStringLiteral("INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB, OP_HOID,"
                             " OP_STAT) VALUES (7, 88001, 7, 7001, 0, 5003, 7, 0, 0, 1)"));
    StoreRows(QStringLiteral("INSERT INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB,"
                             " OPV_HOID, OPV_STAT, OPV_OBB, OPV_OID) VALUES (7, 88001, 45000, 0, 0, 5003, 0, 0, 1, 7, 7001)"));
    StoreRows(QStringLiteral("INSERT INTO OPVOL (OPVOL_OPVOPBB, OPVOL_OPVOPID, OPVOL_OPVDAT, OPVOL_OPVTIM, OPVOL_OBB,"
                             " OPVOL_OID, OPVOL_LANG, OPVOL_ORDR) VALUES (7, 88001, 45000, 0, 7, 7101, 0, 1)"));
    TlkMeshvaultObject object(&Session(), {0, 0, OwnerType});
    object.SetKey(OwnerObject);
    ASSERT_EQ(object.Read(PastDateTime), 1) << object.Messages().toStdString();
    TlkMeshvaultObjectTypeKeys keys;
    EXPECT_EQ(GetObjectCapacitiesHavingInstances(object, keys), 1) << object.Messages().toStdString();
    EXPECT_EQ(keys, QStringList{OTKeyToMeshvaultOTKey(TskObjectTypeKey::Create(0, 0, OwnerType))});
}

}  // namespace
}  // namespace kvtest
