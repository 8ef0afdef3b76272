// The associate's links with the store's own values behind it (no values double): links stored
// by the store are read in order, and an employer set replaces the one before once written.
#include "DataObjectTestSupport.h"

#include "MLK_AssociateDataObject.h"

namespace kvtest {
namespace {

const TskObjectKey LinkedPerson = TskObjectKey::Create(7, 300);
const TskObjectKey OtherLinkedPerson = TskObjectKey::Create(7, 301);

// The keys' texts in order; "missing" for nullopt.
QString Shown(const std::optional<TskObjectKeys>& AKeys)
{
    if (!AKeys)
        return QStringLiteral("missing");
    QStringList texts;
    for (const TskObjectKey& key : *AKeys)
        texts << key.ToString();
    return texts.join(u',');
}

class AssociateStoreValuesTest : public DataObjectTest {
protected:
    void SetUp() override
    {
        DataObjectTest::SetUp();
        RegisterDataObjectValues(nullptr);
    }

    std::unique_ptr<TlkAssociateDataObject> ReadAssociate(TlkMeshvault& ASession)
    {
        auto associate = std::make_unique<TlkAssociateDataObject>(&ASession, UndefinedObjectKey);
        EXPECT_EQ(associate->ReadByKey(Associate), 1) << associate->Messages().toStdString();
        return associate;
    }
};

TEST_F(AssociateStoreValuesTest, StoredLinksReadInOrderAndAnEmployerSetReplacesTheOneBefore)
{
    TlkMeshvault& s = LoggedInSession();
    AddObject(Associate, AssociateType, Organization);
    AddLinks(Associate, AssociatePersonPropertyKey.Identifier, {OtherLinkedPerson, LinkedPerson});
    EXPECT_EQ(Shown(ReadAssociate(s)->Links(AssociatePersonPropertyKey)), Shown(TskObjectKeys{OtherLinkedPerson, LinkedPerson}));

    for (const TskObjectKey& employer : {Organization, OtherOrganization}) {
        SCOPED_TRACE(employer.ToString().toStdString());
        auto associate = ReadAssociate(s);
        ASSERT_EQ(associate->SetEmployerOrganizationKey(employer), 1) << associate->Messages().toStdString();
        EXPECT_EQ(Shown(associate->Links(AssociateEmployerPropertyKey)), employer.ToString()) << "unwritten";
        ASSERT_EQ(associate->WriteComplete(TskObjectKey::Create(7, 999)), 1) << associate->Messages().toStdString();
        auto fresh = ReadAssociate(s);
        EXPECT_EQ(fresh->EmployerOrganizationKey().ToString(), employer.ToString());
        EXPECT_EQ(Shown(fresh->Links(AssociateEmployerPropertyKey)), employer.ToString());
    }
}

}  // namespace
}  // namespace kvtest
