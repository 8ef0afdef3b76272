// The security data on a seeded store: which positions a new object gets, where a failure stops,
// and that a placed object is what the rights procedures then show its user.
#include "MLK_InstanceSecurity.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_SecurityData.h"

#include "RightsTestSupport.h"

#include "MSK_MeshvaultConnection.h"

#include <gtest/gtest.h>

#include <set>

using namespace kvtest;

namespace {

const TskObjectKey U1{1, 401}, U2{1, 402};
const TskObjectKey A1{1, 501};
const TskObjectKey R1{1, 101}, R2{1, 102};
const TskObjectKey D1{1, 201};
const TskObjectKey N1{1, 901}, N2{1, 902}, N4{1, 904}, N9{1, 909};
const TskObjectKey O1{1, 1001}, O2{1, 1002};
const TlkRoleDomainKey R1InD1{R1, D1, A1};

TskObjectTypeKey Type(int32_t AId) { return TskObjectTypeKey::Create(0, 1, AId); }

// The procedures asked, in order; the one named in Failing fails.
class RecordingSecurityData : public TlkSecurityData {
public:
    using TlkSecurityData::TlkSecurityData;
    QStringList Asked;
    QString Failing;

protected:
    int32_t Called(const QString& AProcedure, const QString& ASite,
                   const std::function<void(TskMeshvaultADOStoredProc&)>& AParameters,
                   const std::function<void(TskMeshvaultADOStoredProc&)>& ARead, int32_t ATimeout) override
    {
        Asked << AProcedure;
        return AProcedure == Failing ? 53005 : TlkSecurityData::Called(AProcedure, ASite, AParameters, ARead, ATimeout);
    }
};

// Type 50 with property 60. R1 (held by U1 in A1, domain D1) creates at N1 and N2; N9, a
// position of R2, is the type's root position; N4 is no position.
class SecurityDataTest : public RightsSessionTest {
protected:
    void SetUp() override
    {
        RightsSessionTest::SetUp();
        StoreType(50, 5, 1, 1);
        StoreProperty(50, 60, 5);
        StoreAssignment(R1, U1, A1);
        for (const TskObjectKey& node : {N1, N2, N9})
            StoreRight(node, 60, 1);
        for (const auto& [node, role, avail, rootCreation] : {std::tuple{N1, R1, 1, 1}, {N2, R1, 1, 1}, {N9, R2, 0, 0}})
            StoreRows(QStringLiteral("INSERT INTO RMP (RMP_NBB, RMP_NID, RMP_HOBB, RMP_HOID, RMP_ROLEBB, RMP_ROLEID, RMP_OTBB, "
                                     "RMP_OTID, RMP_AVAIL, RMP_ROOTCR, RMP_CR) VALUES (?, ?, 0, 0, ?, ?, 1, 50, ?, ?, 1)"),
                      {{node.Birthbase, qint64(node.Identifier), role.Birthbase, qint64(role.Identifier), avail, rootCreation}});
        StoreObject(O1, 50);
        StoreObject(O2, 50);
        EXPECT_EQ(SessionLogin(NewSession()), 1) << session->GetMessages().toStdString();
        session->Connection()->CurrentAssociateKey = U1;
        session->Connection()->HomeOrganizationKey = TskObjectKey::Create(0, 0);
    }

    // The nodes the object sits at.
    std::set<qint64> Positions(const TskObjectKey& AObject)
    {
        auto admin = OpenStoreSession();
        std::set<qint64> nodes;
        const kvp::db::RecordSetPtr rows = admin->query(QStringLiteral("SELECT RMO_NID FROM RMO WHERE RMO_OBB = ? AND RMO_OID = ?"),
                                                        {AObject.Birthbase, qint64(AObject.Identifier)});
        for (const auto& row : rows->rows)
            nodes.insert(row.at(0).toLongLong());
        return nodes;
    }

    std::unique_ptr<TlkMeshvaultObject> Object(const TskObjectKey& AKey)
    {
        auto object = std::make_unique<TlkMeshvaultObject>(session.get(), Type(50), nullptr, A1);
        object->SetKey(AKey);
        return object;
    }
};

TEST_F(SecurityDataTest, AddUsesTheCreationDomainKeysOrTheStoresPositionsAndStopsAtTheFirstFailure)
{
    struct Case {
        const char* Name;
        TlkRoleDomainPositionKeys CreationKeys;
        int32_t Expected;  // 1, or 0 for a failure
        QStringList Asked;
        std::set<qint64> Nodes;
    };
    const QString grpk = QStringLiteral("dbo.LKMV_GRPK"), at = QStringLiteral("dbo.LKMV_ATSDP"),
                  roots = QStringLiteral("dbo.LKMV_ATSDRP");
    const Case cases[] = {
        {"the store's positions", {}, 1, {grpk, at, at, roots}, {901, 902, 909}},
        {"the creation domain keys, without asking the store", {{R1InD1, N2}}, 1, {at, roots}, {902, 909}},
        {"the second of three fails", {{R1InD1, N1}, {R1InD1, N4}, {R1InD1, N2}}, 0, {at, at}, {901}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        StoreRows(QStringLiteral("DELETE FROM RMO"));
        auto object = Object(O1);
        object->SetCreationDomainKeys(c.CreationKeys);
        RecordingSecurityData data(session.get());
        const int32_t added = data.Add(*object, U1, A1);
        if (c.Expected == 1)
            EXPECT_EQ(added, 1) << data.GetMessages().toStdString();
        else
            EXPECT_NE(added, 1);
        EXPECT_EQ(data.Asked, c.Asked);
        EXPECT_EQ(Positions(O1), c.Nodes);
    }
}

TEST_F(SecurityDataTest, AddAtAddsTheRootPositionsOnlyAfterItsPositionAndRemoveTakesAll)
{
    TlkSecurityData data(session.get());
    EXPECT_NE(data.AddAt(O1, Type(50), U1, R1InD1, N4, A1, true), 1);  // no position of the role
    EXPECT_TRUE(data.GetMessages().contains(QStringLiteral("904"))) << data.GetMessages().toStdString();
    EXPECT_EQ(Positions(O1), std::set<qint64>{});
    EXPECT_EQ(data.AddAt(O1, Type(50), U1, R1InD1, N1, A1, false), 1);
    EXPECT_EQ(Positions(O1), std::set<qint64>{901});
    EXPECT_EQ(data.AddAt(O1, Type(50), U1, R1InD1, N1, A1, true), 1);  // placed twice: one position
    EXPECT_EQ(Positions(O1), (std::set<qint64>{901, 909}));
    EXPECT_EQ(data.Remove(O1, Type(50), U1), 1);
    EXPECT_EQ(Positions(O1), std::set<qint64>{});
    EXPECT_EQ(data.SynchronizeStagedLinks(), 1);
}

TEST_F(SecurityDataTest, InstancesSyncSendsTheKeysWithoutTheirTypAndStopsAfterAFailure)
{
    EXPECT_EQ(TlkSecurityData::ObjectTypeKeysText({TskObjectTypeKey::Create(0, 1, 2), TskObjectTypeKey::Create(1, -1, 7)}),
              QStringLiteral("1;2;-1;7"));
    RecordingSecurityData failing(session.get());
    failing.Failing = QStringLiteral("dbo.LKMV_SOTRSRDR");
    EXPECT_EQ(failing.RequestInstancesSync({Type(50)}), 53005);
    EXPECT_EQ(failing.Asked, QStringList{QStringLiteral("dbo.LKMV_SOTRSRDR")});

    // The root positions are taken and put back for every object of the type; others stay.
    TlkSecurityData data(session.get());
    ASSERT_EQ(data.AddAt(O1, Type(50), U1, R1InD1, N1, A1, false), 1);
    EXPECT_EQ(data.RequestInstancesSync({Type(50)}), 1) << data.GetMessages().toStdString();
    EXPECT_EQ(Positions(O1), (std::set<qint64>{901, 909}));
    EXPECT_EQ(Positions(O2), std::set<qint64>{909});
}

TEST_F(SecurityDataTest, AnObjectAddedForItsUserIsWhatTheRightsProceduresShowHim)
{
    auto object = Object(O1);
    EXPECT_EQ(object->AddToAvailableObjectsForUser(U1, R1InD1, N1, A1), 1) << object->GetMessages().toStdString();
    struct Case {
        TskObjectKey User, Object;
        int32_t Expected;
    };
    for (const Case& c : {Case{U1, O1, 1}, Case{U1, O2, 1004}, Case{U2, O1, 1004}}) {
        SCOPED_TRACE(QStringLiteral("user %1 object %2").arg(c.User.Identifier).arg(c.Object.Identifier).toStdString());
        session->Connection()->CurrentAssociateKey = c.User;
        TlkUseModeInstanceSecurity security(session.get(), A1);
        EXPECT_EQ(security.CanViewObject(c.Object, Type(50)), c.Expected);
    }
}

TEST_F(SecurityDataTest, LoggedOutEveryOperationAnswersTwelve)
{
    RecordingSecurityData data(session.get());
    auto object = Object(O1);
    session->Logout();
    EXPECT_EQ(data.Add(*object, U1, A1), 12);
    EXPECT_EQ(data.Remove(O1, Type(50), U1), 12);
    EXPECT_EQ(data.RequestInstancesSync({Type(50)}), 12);
    EXPECT_EQ(data.SynchronizeStagedLinks(), 12);
}

}  // namespace
