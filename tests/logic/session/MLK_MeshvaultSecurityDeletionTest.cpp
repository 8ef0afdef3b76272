// Deleting security groups and roles: what is prepared before the transaction, what runs inside
// it, and what a refusal or a failure leaves.
#include "HomeOrganizationTestSupport.h"

#include "MSK_MeshvaultDatasets.h"

namespace kvtest {
namespace {

const TskObjectKey Group = TskObjectKey::Create(7, 6000);

class ItemsMapDouble : public IlkSecurityItemsMap {
public:
    int32_t Read(const TskObjectPropertyValueDateTime&) override { return Record(QStringLiteral("Read")); }
    int32_t GetUserKeysForGroup(const TskObjectKey&, TskObjectKeys&) override { return Record(QStringLiteral("UsersOfGroup")); }
    int32_t GetDomainKeysForRole(const TskObjectKey&, TskObjectKeys&) override { return Record(QStringLiteral("Domains")); }
    int32_t GetUserKeysForRole(const TskObjectKey&, TskObjectKeys&) override { return Record(QStringLiteral("UsersOfRole")); }
    int32_t GetOTKeysForRole(const TskObjectKey&, TskObjectTypeKeys&) override { return Record(QStringLiteral("Types")); }
    int32_t AccessDataSets() override { return Record(QStringLiteral("Access")); }
    int32_t GetRolePositionKeysWithRootCreationRights(const TskObjectTypeKey&, const TskObjectKey&, TlkRolePositionKeys&) override
    {
        return Record(QStringLiteral("RootCreation"));
    }
    int32_t GetRoleDomainKeysForRoleKeys(const TlkRolePositionKeys&, TlkRoleDomainPositionKeys&) override
    {
        return Record(QStringLiteral("RoleDomains"));
    }
    int32_t GetUsableAppKeys(const TskObjectKey&, TskObjectKeys&) override { return Record(QStringLiteral("UsableApps")); }
    int32_t CanUseApp(const TskObjectKey&) override { return Record(QStringLiteral("CanUseApp")); }
    QStringList Calls;

private:
    int32_t Record(const QString& ACall)
    {
        Calls << ACall;
        return 1;
    }
};

class SecurityWithMap : public IlkSecurity {
public:
    explicit SecurityWithMap(ItemsMapDouble* AMap) : FMap(AMap) {}
    int32_t Initialize() override { return 1; }
    IlkSecurityItemsMap* ItemsMap() override { return FMap; }

private:
    ItemsMapDouble* FMap;
};

struct ControllerLog {
    QStringList Calls;
    int32_t Result = 1;
};

class ControllerDouble : public IlkSecurityDefinitionController {
public:
    explicit ControllerDouble(ControllerLog* ALog) : FLog(ALog) {}
    int32_t DeleteGroup(TlkMeshvault*, const TskObjectKey&) override { return Record(QStringLiteral("DeleteGroup")); }
    int32_t DeleteRole(TlkMeshvault*, const TskObjectKey&) override { return Record(QStringLiteral("DeleteRole")); }
    int32_t Rebuild(TlkMeshvault*) override { return Record(QStringLiteral("Rebuild")); }

private:
    int32_t Record(const QString& ACall)
    {
        FLog->Calls << ACall;
        return FLog->Result;
    }
    ControllerLog* FLog;
};

class RoleDouble : public IlkSecurityRoleObject {
public:
    TskObjectKey GroupKey() const override { return Group; }
    int32_t PrepareDelete(const TskObjectKey&, TskMeshvaultScript& AScript) override
    {
        ++Prepared;
        AScript.append(Statement);
        return 1;
    }
    int32_t IsUsedAsSubrole() override { return Subrole; }
    int32_t Subrole = SecurityRoleNotUsedAsSubrole;
    int Prepared = 0;
    QString Statement;
};

class SecurityDeletionTest : public HomeOrganizationStoreTest {
protected:
    void SetUp() override
    {
        HomeOrganizationStoreTest::SetUp();
        RegisterSecurityFactories([this](TlkMeshvault*) { return std::make_unique<SecurityWithMap>(&map); },
                                  [this](TskMeshvaultConnection*) { return std::make_unique<ControllerDouble>(&controller); });
        StoreRows(QStringLiteral("INSERT INTO PSG (PSG_ABB, PSG_AID, PSG_GBB, PSG_GID) VALUES (7, 500, 7, 6000)"));
    }

    TlkMeshvault& LoggedIn()
    {
        TlkMeshvault& s = NewSession();
        EXPECT_EQ(SessionLogin(s, StoreAdmin, StoreAdminPassword), 1) << s.Messages().toStdString();
        return s;
    }

    int64_t GroupRows() { return OpenStoreSession()->query(QStringLiteral("SELECT count(*) FROM PSG"))->rows.at(0).at(0).toLongLong(); }
    int64_t HomeOrganizationRows()
    {
        return OpenStoreSession()->query(QStringLiteral("SELECT count(*) FROM HO"))->rows.at(0).at(0).toLongLong();
    }

    ItemsMapDouble map;
    ControllerLog controller;
};

TEST_F(SecurityDeletionTest, ARoleUsedAsASubroleIsRefusedBeforeAnythingChanges)
{
    TlkMeshvault& s = LoggedIn();
    for (int32_t answer : {SecurityRoleUsedAsSubrole, SecurityRoleSubroleCheckError, 12}) {
        SCOPED_TRACE(answer);
        RoleDouble role;
        role.Subrole = answer;
        EXPECT_EQ(s.DeleteSecurityRole(role, Associate), answer);
        EXPECT_EQ(role.Prepared, 0);
        EXPECT_TRUE(map.Calls.isEmpty());
        EXPECT_TRUE(controller.Calls.isEmpty());
        EXPECT_EQ(GroupRows(), 1);
        EXPECT_FALSE(s.Connection()->GetADOConnection()->inTransaction()) << "no transaction was opened";
    }
}

TEST_F(SecurityDeletionTest, ARoleIsDeletedInOneTransaction)
{
    TlkMeshvault& s = LoggedIn();
    RoleDouble role;
    role.Statement = QStringLiteral("EXEC dbo.LKODO_UHO @HOBB = 7, @HOID = 123, @ENBL = 1");
    ASSERT_EQ(s.DeleteSecurityRole(role, Associate), 1) << s.Messages().toStdString();
    EXPECT_EQ(map.Calls, (QStringList{QStringLiteral("Read"), QStringLiteral("Domains"), QStringLiteral("UsersOfRole"),
                                      QStringLiteral("Types"), QStringLiteral("Read")}));
    EXPECT_EQ(controller.Calls, QStringList{QStringLiteral("DeleteRole")});
    EXPECT_EQ(GroupRows(), 0);
    EXPECT_EQ(HomeOrganizationRows(), 1) << "the prepared statements ran";
}

TEST_F(SecurityDeletionTest, AFailureInsideTheTransactionRollsEverythingBack)
{
    TlkMeshvault& s = LoggedIn();
    controller.Result = 1009;
    RoleDouble group;
    group.Statement = QStringLiteral("EXEC dbo.LKODO_UHO @HOBB = 7, @HOID = 123, @ENBL = 1");
    EXPECT_EQ(s.DeleteSecurityGroup(group, Associate), 1009);
    EXPECT_EQ(GroupRows(), 1);
    EXPECT_EQ(HomeOrganizationRows(), 0);
    EXPECT_FALSE(s.Connection()->GetADOConnection()->inTransaction());
}

TEST_F(SecurityDeletionTest, AGroupWithoutStatementsStillLosesItsDataAndUpdatesTheAssignments)
{
    TlkMeshvault& s = LoggedIn();
    RoleDouble group;
    group.Statement = QStringLiteral("   ");
    ASSERT_EQ(s.DeleteSecurityGroup(group, Associate), 1) << s.Messages().toStdString();
    EXPECT_EQ(map.Calls, (QStringList{QStringLiteral("Read"), QStringLiteral("UsersOfGroup"), QStringLiteral("Read")}));
    EXPECT_EQ(controller.Calls, QStringList{QStringLiteral("DeleteGroup")});
    EXPECT_EQ(GroupRows(), 0);
    EXPECT_EQ(s.RebuildSecurityDefinitions(), 1);
    EXPECT_EQ(controller.Calls.last(), QStringLiteral("Rebuild"));
}

}  // namespace
}  // namespace kvtest
