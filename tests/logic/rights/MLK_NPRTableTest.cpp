// The NPR table: when written definitions make the store's node property rights stale, and the
// refill through dbo.LKMV_CSR, at once or as a command line, with a failing rebuild reported.
#include "RightsModelTestSupport.h"

#include "FaultInjector.h"
#include "MLK_NPRTable.h"
#include "MLK_SessionLists.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypePropertyList.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

class NPRTableTest : public RightsModelTest {
protected:
    void TearDown() override
    {
        kves::FaultInjector::clear();
        RightsModelTest::TearDown();
    }

    // A stored right node whose one property right grants the rights on DataText.
    TskObjectKey StoreNode(TlkPropertyRightRights ARights)
    {
        TlkMeshvault& s = Session();
        TlkMeshvaultObject node(&s, {0, 0, RightNodeType});
        TlkPropertyRights rights(&s);
        TlkPropertyRight* right = rights.Add();
        EXPECT_EQ(right->SetProperty(DataText, DataType), 1);
        EXPECT_EQ(right->SetRights(ARights), 1);
        TlkQueuedObjectsWriter queue(&s);
        EXPECT_EQ(rights.AddToObjectWriteQueue(node.PropertyByTypeKey({0, 336})->PropertyValue()->ObjectLinks(), queue), 1);
        queue.Add(&node);
        EXPECT_EQ(WriteQueued(queue), 1) << node.Messages().toStdString();
        return node.Key();
    }

    // The node's rows of dbo.NPR as "property:SR".
    QStringList NodeRows(const TskObjectKey& ANode)
    {
        TskMeshvaultADODataset rows(Session().Connection()->GetADOConnection());
        rows.Command().setCommandType(kvp::db::cmdText);
        rows.Command().setCommandText(QStringLiteral("SELECT OTPBB, OTPID, SR FROM dbo.NPR WHERE N_BB = %1 AND N_ID = %2"
                                                     " ORDER BY OTPBB, OTPID")
                                          .arg(ANode.Birthbase)
                                          .arg(ANode.Identifier));
        rows.Open();
        QStringList texts;
        for (kvp::db::Dataset& d = rows.Dataset(); !d.eof(); d.next())
            texts << QStringLiteral("%1;%2:%3").arg(d.field(0).asInteger()).arg(d.field(1).asInteger()).arg(d.field(2).asInteger());
        return texts;
    }

    // Marks the table stale the way a written definition does: a new property on a changed type.
    void MakeStale(TlkNPRTable& ATable)
    {
        TlkObjectTypeList& types = *Session().ObjectTypeList();
        TskObjectType* type = types.NewNormal();
        ATable.CheckRefill(types);
        ASSERT_EQ(types.Delete(type), 1) << "an unsaved type goes at once";
        ASSERT_TRUE(ATable.NeedsRefill());
    }
};

TEST_F(NPRTableTest, ANewPropertyOfAChangedTypeMakesTheTableStaleAChangedPropertyAloneDoesNot)
{
    TlkNPRTable table(&Session());
    TskObjectTypeList& types = *Session().ObjectTypeList();
    TskObjectType* type = types.ItemsByKey(DataType);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(table.CheckRefill(types), 1);
    EXPECT_FALSE(table.NeedsRefill()) << "nothing changed";

    TskObjectTypeProperty* property = type->Properties()->ItemsByKey(DataText);
    ASSERT_NE(property, nullptr);
    property->SetNameKey({0, 41302});
    ASSERT_EQ(property->RecordState(), drsChanged);
    ASSERT_EQ(type->RecordState(), drsChanged);
    EXPECT_EQ(table.CheckRefill(types), 1);
    EXPECT_FALSE(table.NeedsRefill()) << "a changed property alone";

    type->Properties()->New();
    EXPECT_EQ(table.CheckRefill(types), 1);
    EXPECT_TRUE(table.NeedsRefill()) << "a new property on a changed type";
}

TEST_F(NPRTableTest, ANewTypeMakesTheTableStale)
{
    TlkNPRTable table(&Session());
    Session().ObjectTypeList()->NewNormal();
    EXPECT_EQ(table.CheckRefill(*Session().ObjectTypeList()), 1);
    EXPECT_TRUE(table.NeedsRefill());
}

struct RefillCase {
    const char* Name;
    bool Stale;
    bool Force;
    bool CommandList;
    bool Rebuilt;  // dbo.NPR holds the node's rows afterwards
    int32_t Lines;
};

TEST_F(NPRTableTest, RefillRunsTheRebuildWhenStaleOrForcedOrListsItsCall)
{
    const RefillCase cases[] = {
        {"fresh, not forced: nothing", false, false, false, false, 0},
        {"fresh, forced: rebuilt", false, true, false, true, 0},
        {"stale: rebuilt", true, false, false, true, 0},
        {"stale with a command list: one line, not run", true, false, true, false, 1},
        {"fresh, forced, with a command list: one line", false, true, true, false, 1},
    };
    const TskObjectKey node = StoreNode({prrView, prrEdit});
    for (const RefillCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StoreRows(QStringLiteral("DELETE FROM NPR"));
        TlkNPRTable table(&Session());
        if (c.Stale)
            MakeStale(table);
        QStringList lines;
        EXPECT_EQ(table.Refill(c.CommandList ? &lines : nullptr, c.Force), 1) << table.Messages().toStdString();
        EXPECT_FALSE(table.NeedsRefill());
        EXPECT_EQ(NodeRows(node), c.Rebuilt ? QStringList{QStringLiteral("1;301:3")} : QStringList{});
        ASSERT_EQ(lines.size(), c.Lines);
        if (c.Lines) {
            EXPECT_EQ(lines.first().trimmed(), QStringLiteral("EXEC dbo.LKMV_CSR"));
        }
        EXPECT_FALSE(Session().Connection()->GetADOConnection()->inTransaction());
    }
}

TEST_F(NPRTableTest, ARefillInsideTheCallersTransactionLeavesItOpen)
{
    const TskObjectKey node = StoreNode({prrViewHistory});
    TlkNPRTable table(&Session());
    TskMeshvaultADOConnection* ado = Session().Connection()->GetADOConnection();
    ado->beginTrans();
    EXPECT_EQ(table.Refill(nullptr, true), 1);
    EXPECT_TRUE(ado->inTransaction());
    ado->commitTrans();
    EXPECT_EQ(NodeRows(node), QStringList{QStringLiteral("1;301:128")});
}

TEST_F(NPRTableTest, ALoggedOutSessionGetsTwelveAndStaysStale)
{
    TlkNPRTable table(&Session());
    MakeStale(table);
    Session().Connection()->Logout();
    EXPECT_EQ(table.Refill(nullptr, false), 12);
    EXPECT_TRUE(table.NeedsRefill());
}

// The rebuild's failure is reported: its code, the flag kept, dbo.NPR as it was, no transaction left.
TEST_F(NPRTableTest, AFailingRebuildGivesItsCodeKeepsTheFlagAndLeavesTheTable)
{
    const TskObjectKey node = StoreNode({prrView});
    TlkNPRTable table(&Session());
    ASSERT_EQ(table.Refill(nullptr, true), 1);
    ASSERT_EQ(NodeRows(node), QStringList{QStringLiteral("1;301:1")});
    const QStringList before = NodeRows(node);
    {
        // The node's right changes to view and edit; the rebuild then fails.
        TlkMeshvaultObject stored(&Session(), {0, 0, RightNodeType});
        stored.SetKey(node);
        ASSERT_EQ(stored.Read(UnsetObjectPropertyValueDateTime, nullptr, {}), 1);
        TskObjectKeys links;
        ASSERT_EQ(stored.GetValueLinks({0, 336}, links), 1);
        TlkPropertyRights rights(&Session());
        ASSERT_EQ(rights.Read(UnsetObjectPropertyValueDateTime, links), 1);
        ASSERT_EQ(rights._GetItemsByIndex(0)->AddRight(prrEdit), 1);
        TlkQueuedObjectsWriter queue(&Session());
        queue.Add(rights._GetItemsByIndex(0));
        ASSERT_EQ(WriteQueued(queue), 1);
    }
    const kves::FaultKind kinds[] = {kves::FaultKind::Deadlock, kves::FaultKind::DuplicateKey};
    for (kves::FaultKind kind : kinds) {
        SCOPED_TRACE(int(kind));
        MakeStale(table);
        kves::FaultInjector::armFault(QStringLiteral("LKMV_CSR"), kind);
        const int32_t result = table.Refill(nullptr, false);
        EXPECT_NE(result, 1);
        EXPECT_TRUE(table.Messages().contains(QStringLiteral("CSR"))) << table.Messages().toStdString();
        table.ClearMessages();
        EXPECT_TRUE(table.NeedsRefill());
        EXPECT_EQ(NodeRows(node), before);
        EXPECT_FALSE(Session().Connection()->GetADOConnection()->inTransaction());
    }
    EXPECT_EQ(table.Refill(nullptr, false), 1) << "the next refill tries again";
    EXPECT_FALSE(table.NeedsRefill());
    EXPECT_EQ(NodeRows(node), QStringList{QStringLiteral("1;301:3")});
}

// The rights the store answers for an object at the node follow the definitions after a refill.
TEST_F(NPRTableTest, AfterARefillANewPropertyRightShowsInTheObjectsRights)
{
    const TskObjectKey node = StoreNode({prrView, prrEdit});
    // The user 1:701 holds the role 1:700 in the app 1:702; the object 1:703 sits at the node.
    const TskObjectKey user = TskObjectKey::Create(1, 701),
                       app = TskObjectKey::Create(1, 702), object = TskObjectKey::Create(1, 703);
    StoreRows(QStringLiteral("INSERT INTO RMA (RMA_ID, RMA_HOBB, RMA_HOID, RMA_ROLEBB, RMA_ROLEID, RMA_DOMBB, RMA_DOMID,"
                             " RMA_USRBB, RMA_USRID, RMA_APPBB, RMA_APPID) VALUES (1, 0, 0, 1, 700, 1, 201, 1, 701, 1, 702)"));
    StoreRows(QStringLiteral("INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                             " VALUES (1, 703, 1, 300, 1, 0, 0, 1, 0)"));
    StoreRows(QStringLiteral("INSERT INTO RMO (RMO_OBB, RMO_OID, RMO_NBB, RMO_NID, RMO_DOMBB, RMO_DOMID, RMO_ROLEBB,"
                             " RMO_ROLEID) VALUES (1, 703, ?, ?, 1, 201, 1, 700)"),
              {{node.Birthbase, qint64(node.Identifier)}});
    auto objectRights = [&]() {
        TskMeshvaultADOStoredProc procedure(Session().Connection()->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.LKMV_GOSR"));
        procedure.ClearParameters();
        const std::pair<const char*, TskObjectKey> keys[] = {{"A", app}, {"U", user}, {"E", user}};
        for (const auto& [prefix, key] : keys) {
            procedure.CreateParameter(QString::fromLatin1(prefix) + QStringLiteral("BB"), kvp::db::ftInteger, kvp::db::pdInput, 0, key.Birthbase);
            procedure.CreateParameter(QString::fromLatin1(prefix) + QStringLiteral("ID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                      QVariant::fromValue<qint64>(key.Identifier));
        }
        procedure.CreateParameter(QStringLiteral("OTBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, DataType.Birthbase);
        procedure.CreateParameter(QStringLiteral("OTID"), kvp::db::ftInteger, kvp::db::pdInput, 0, DataType.Identifier);
        procedure.CreateParameter(QStringLiteral("OBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, object.Birthbase);
        procedure.CreateParameter(QStringLiteral("OID"), kvp::db::ftLargeint, kvp::db::pdInput, 0,
                                  QVariant::fromValue<qint64>(object.Identifier));
        procedure.Open();
        QStringList texts;
        for (kvp::db::Dataset& d = procedure.Dataset(); !d.eof(); d.next())
            texts << QStringLiteral("%1:%2").arg(d.fieldByName(QStringLiteral("OTPID")).asInteger()).arg(
                         d.fieldByName(QStringLiteral("SR")).asInteger());
        return texts;
    };
    // A result column as the generated view SQL writes it: the value only where the object's
    // node grants the right to view the property (here: whether it does).
    auto linkColumnVisible = [&]() {
        TskMeshvaultADODataset rows(Session().Connection()->GetADOConnection());
        rows.Command().setCommandType(kvp::db::cmdText);
        rows.Command().setCommandText(QStringLiteral(
            "SELECT MAX ( CASE WHEN dbo.NPR.OTPID = 302 AND dbo.NPR.OTPBB = 1 AND ( dbo.[NPR].SR & 1 = 1 ) THEN 1 ELSE 0 END )"
            " AS V FROM DBO.FUNC_LKMV_GKUA(1, 702, 1, 701, 1, 300) [K_1_300] LEFT OUTER JOIN [dbo].[NPR]"
            " ON [K_1_300].[N_ID] = [dbo].[NPR].[N_ID] AND [K_1_300].[N_BB] = [dbo].[NPR].[N_BB]"));
        rows.Open();
        return rows.Dataset().eof() ? -1 : rows.Dataset().field(0).asInteger();
    };
    TlkNPRTable table(&Session());
    EXPECT_EQ(objectRights(), QStringList{}) << "no rows before the first refill";
    ASSERT_EQ(table.Refill(nullptr, true), 1);
    EXPECT_EQ(objectRights(), QStringList{QStringLiteral("301:3")});

    // A second property right on the node, written: shown after the next refill only.
    TlkMeshvaultObject stored(&Session(), {0, 0, RightNodeType});
    stored.SetKey(node);
    ASSERT_EQ(stored.Read(UnsetObjectPropertyValueDateTime, nullptr, {}), 1);
    TlkPropertyRights rights(&Session());
    TlkPropertyRight* added = rights.Add();
    ASSERT_EQ(added->SetProperty(DataLink, DataType), 1);
    ASSERT_EQ(added->SetRights({prrView, prrLink}), 1);
    TlkQueuedObjectsWriter queue(&Session());
    ASSERT_EQ(rights.AddToObjectWriteQueue(stored.PropertyByTypeKey({0, 336})->PropertyValue()->ObjectLinks(), queue), 1);
    queue.Add(&stored);
    ASSERT_EQ(WriteQueued(queue), 1) << stored.Messages().toStdString();
    EXPECT_EQ(objectRights(), QStringList{QStringLiteral("301:3")});
    EXPECT_EQ(linkColumnVisible(), 0) << "the view's link column stays empty until the refill";
    ASSERT_EQ(table.Refill(nullptr, true), 1);
    EXPECT_EQ(objectRights(), (QStringList{QStringLiteral("301:3"), QStringLiteral("302:9")}));
    EXPECT_EQ(linkColumnVisible(), 1);
}

}  // namespace
}  // namespace kvtest
