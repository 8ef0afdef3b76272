// The session's single questions about objects, files, mail and jobs, on the embedded store.
#include "HomeOrganizationTestSupport.h"

#include "MSK_MeshvaultDatasets.h"

namespace kvtest {
namespace {

const TskObjectKey File = TskObjectKey::Create(7, 600);
const TskObjectKey Linker = TskObjectKey::Create(7, 601);
const TskObjectKey Trigger = TskObjectKey::Create(7, 700);

class MeshvaultQueriesTest : public HomeOrganizationStoreTest {
protected:
    TlkMeshvault& Entered()
    {
        AddHomeOrganization(Organization, {}, {});
        AddAssociate(Associate, Organization, Organization, 0, 0);
        TlkMeshvault& s = NewSession();
        EXPECT_EQ(SessionLogin(s), 1);
        EXPECT_EQ(s.EnterHomeOrganization(Organization, Associate, false, false), 1) << s.Messages().toStdString();
        return s;
    }
};

TEST_F(MeshvaultQueriesTest, EveryQuestionNeedsALogin)
{
    TlkMeshvault& s = NewSession();
    uint8_t state = 7;
    TskObjectKey user = File;
    bool can = true;
    QString text;
    TskObjectKeys keys;
    TlkObjectLinkItems items;
    TskMeshvaultADODataset dataset;
    const std::function<int32_t()> questions[] = {
        [&] { return s.CanDeleteObject(File); },
        [&] { return s.GetFileEditState(File, state); },
        [&] { return s.GetFileEditUser(File, user); },
        [&] { return s.ForceUndoCheckOut(File); },
        [&] { return s.CanForceUndoCheckOut(File, can); },
        [&] { return s.GetHomeOrganizationMailDomain(text); },
        [&] { return s.GetHomeOrganizationMailServerProtocol(state); },
        [&] { return s.GetMailAddressKeyswithCreationRight(File, QStringLiteral("x.org"), keys); },
        [&] { return s.GetMultipleLinkedObjectKeys({File}, 0, keys); },
        [&] { return s.IsObjectInUse(File); },
        [&] { return s.GetObjectsByLinkedObject1(items, File); },
        [&] { return s.GetJobResultByTriggerKey(Trigger, state); },
        [&] { return s.GetServantViews(File, TskObjectTypeKey{0, 0, 10}, &dataset, false); },
        [&] { return s.GetJobResultByTriggerKeys({Trigger}, &dataset, false); },
        [&] { return s.GetActionExecutionByTriggerKeys({Trigger}, &dataset, false); },
    };
    for (size_t i = 0; i < std::size(questions); ++i)
        EXPECT_EQ(questions[i](), 12) << i;
    EXPECT_EQ(state, 255) << "the out values keep their starting values";
    EXPECT_TRUE(user.IsUndefinedKey());
    EXPECT_FALSE(can);
    EXPECT_TRUE(s.GetDocumentGenerationJobKey().IsUndefinedKey());
}

TEST_F(MeshvaultQueriesTest, TheUndefinedKeyIsRefusedWithItsOwnCode)
{
    TlkMeshvault& s = Entered();
    uint8_t state = 7;
    TskObjectKey user = File;
    bool can = true;
    const std::pair<std::function<int32_t()>, int32_t> cases[] = {
        {[&] { return s.CanDeleteObject(UndefinedObjectKey); }, 53210},
        {[&] { return s.GetFileEditState(UndefinedObjectKey, state); }, 53211},
        {[&] { return s.GetFileEditUser(UndefinedObjectKey, user); }, 53212},
        {[&] { return s.ForceUndoCheckOut(UndefinedObjectKey); }, 53213},
        {[&] { return s.CanForceUndoCheckOut(UndefinedObjectKey, can); }, 53213},
    };
    s.ClearMessages();
    for (const auto& [question, code] : cases)
        EXPECT_EQ(question(), code);
    EXPECT_EQ(state, 255);
    EXPECT_TRUE(user.IsUndefinedKey());
    EXPECT_FALSE(can);
    EXPECT_TRUE(s.Messages().isEmpty()) << "no undefined-key case adds a message";
}

TEST_F(MeshvaultQueriesTest, UseAndLinksOfObjects)
{
    AddObject(File, 10, Organization);
    AddObject(Linker, 3, Organization);
    TlkMeshvault& s = Entered();
    EXPECT_EQ(s.IsObjectInUse(File), 148);
    EXPECT_EQ(s.CanDeleteObject(File), 1);
    AddLinks(Linker, 36, {File, Organization}, 5);
    EXPECT_EQ(s.IsObjectInUse(File), 142);
    EXPECT_EQ(s.CanDeleteObject(File), 142);
    TlkObjectLinkItems items;
    ASSERT_EQ(s.GetObjectsByLinkedObject1(items, File), 1);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(K(items[0].ObjectKey), K(Linker));
    EXPECT_EQ(items[0].ObjectTypePropertyKey.Identifier, 36);
    TskObjectKeys linked;
    const int64_t property = int64_t(uint64_t(36) << 32);
    ASSERT_EQ(s.GetMultipleLinkedObjectKeys({Linker, File}, property, linked), 1);
    ASSERT_EQ(linked.size(), 2);
    EXPECT_EQ(K(linked[0]), K(File));
    EXPECT_EQ(K(linked[1]), K(Organization));
}

TEST_F(MeshvaultQueriesTest, CheckOutStateHolderAndForcingItBack)
{
    AddObject(File, 10, Organization);
    AddChoice(File, 244, 2);
    StoreRows(QStringLiteral("INSERT INTO FCO (FCO_BB, FCO_ID, FCO_UBB, FCO_UID) VALUES (7, 600, 7, 4711)"));
    TlkMeshvault& s = Entered();
    uint8_t state = 0;
    ASSERT_EQ(s.GetFileEditState(File, state), 1);
    EXPECT_EQ(state, 2);
    TskObjectKey holder;
    ASSERT_EQ(s.GetFileEditUser(File, holder), 1);
    EXPECT_EQ(K(holder), K(TskObjectKey::Create(7, 4711)));
    bool can = true;
    EXPECT_EQ(s.CanForceUndoCheckOut(File, can), 1000) << "only an administrator of the organization";
    EXPECT_FALSE(can);
    EXPECT_EQ(s.ForceUndoCheckOut(File), 1000);
    ASSERT_EQ(s.GetFileEditState(File, state), 1);
    EXPECT_EQ(state, 2) << "a refusal is rolled back";
    MakeAdministrator(Associate, Organization);
    EXPECT_EQ(s.CanForceUndoCheckOut(File, can), 1);
    EXPECT_TRUE(can);
    ASSERT_EQ(s.ForceUndoCheckOut(File), 1) << s.Messages().toStdString();
    ASSERT_EQ(s.GetFileEditState(File, state), 1);
    EXPECT_EQ(state, 0);
    ASSERT_EQ(s.GetFileEditUser(File, holder), 1);
    EXPECT_TRUE(holder.IsUndefinedKey()) << "nobody holds it";
    EXPECT_EQ(s.Connection()->GetADOConnection()->inTransaction(), false);
}

TEST_F(MeshvaultQueriesTest, JobResultsAndTheDocumentGenerationJob)
{
    TlkMeshvault& s = Entered();
    uint8_t result = 0;
    ASSERT_EQ(s.GetJobResultByTriggerKey(Trigger, result), 1);
    EXPECT_EQ(result, 255) << "no job yet";
    StoreRows(QStringLiteral("INSERT INTO TJR (TJR_KEY, TJR_RESULT) VALUES (?, NULL)"), {{QString(OKeyToMeshvaultOKey(Trigger))}});
    ASSERT_EQ(s.GetJobResultByTriggerKey(Trigger, result), 1);
    EXPECT_EQ(result, 255) << "a job that has not finished";
    StoreRows(QStringLiteral("UPDATE TJR SET TJR_RESULT = 3"));
    ASSERT_EQ(s.GetJobResultByTriggerKey(Trigger, result), 1);
    EXPECT_EQ(result, 3);
    TskMeshvaultADODataset results;
    ASSERT_EQ(s.GetJobResultByTriggerKeys({}, &results, false), 1);
    EXPECT_FALSE(results.Active()) << "no keys: nothing opened";
    ASSERT_EQ(s.GetJobResultByTriggerKeys({Trigger, File}, &results, false), 1);
    EXPECT_EQ(results.Dataset().recordCount(), 1);
    ASSERT_EQ(s.GetJobResultByTriggerKeys({Trigger}, nullptr, false), 1);
    EXPECT_TRUE(s.Messages().contains(QStringLiteral("No DataSet supplied")));

    EXPECT_TRUE(s.GetDocumentGenerationJobKey().IsUndefinedKey());
    EXPECT_TRUE(s.Messages().contains(QStringLiteral("Document generation job key is missing")));
    for (int id : {801, 802})
        StoreRows(QStringLiteral("INSERT INTO OKT (OKT_HOBB, OKT_HOID, OKT_TAG, OKT_BB, OKT_ID) VALUES (7, 100, 2, 7, ?)"),
                  {{id}});
    for (int call = 0; call < 2; ++call) {
        s.ClearMessages();
        EXPECT_TRUE(s.GetDocumentGenerationJobKey().IsUndefinedKey());
        EXPECT_TRUE(s.Messages().contains(QStringLiteral("Document generation job key is ambiguous"))) << call;
    }
    StoreRows(QStringLiteral("DELETE FROM OKT WHERE OKT_ID = 802"));
    EXPECT_EQ(K(s.GetDocumentGenerationJobKey()), K(TskObjectKey::Create(7, 801)));
    StoreRows(QStringLiteral("DELETE FROM OKT"));
    EXPECT_EQ(K(s.GetDocumentGenerationJobKey()), K(TskObjectKey::Create(7, 801))) << "cached once found";
}

TEST_F(MeshvaultQueriesTest, MailAndServantViews)
{
    TlkMeshvault& s = Entered();
    QString domain = QStringLiteral("x");
    ASSERT_EQ(s.GetHomeOrganizationMailDomain(domain), 1);
    EXPECT_EQ(domain, QString());
    uint8_t protocol = 9;
    ASSERT_EQ(s.GetHomeOrganizationMailServerProtocol(protocol), 1);
    EXPECT_EQ(protocol, 0);
    TskObjectKeys keys{File};
    ASSERT_EQ(s.GetMailAddressKeyswithCreationRight(File, QStringLiteral("x.org"), keys), 1);
    EXPECT_TRUE(keys.isEmpty());
    TskMeshvaultADODataset views;
    ASSERT_EQ(s.GetServantViews(File, TskObjectTypeKey{0, 0, 10}, &views, false), 1);
    EXPECT_TRUE(views.Active());
    TskMeshvaultADODataset executions;
    ASSERT_EQ(s.GetActionExecutionByTriggerKeys({}, &executions, false), 1);
    EXPECT_TRUE(executions.Active()) << "opened with the empty text";
}

}  // namespace
}  // namespace kvtest
