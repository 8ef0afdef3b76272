#include "MLK_Security.h"
#include "MLK_SecurityChangedMarker.h"
#include "MLK_SecurityItemsMap.h"
#include "MLK_SecuritySynchronization.h"

#include "RightsTestSupport.h"

#include "FaultInjector.h"

#include "MSK_MeshvaultCache.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

const TskObjectKey U1{1, 401}, U2{1, 402};
const TskObjectKey A1{1, 501}, A2{1, 502};
const TskObjectKey R1{1, 101}, R2{1, 102};
const TskObjectKey HO1{1, 5}, HO2{1, 6};

// A cache validator that answers with a fixed code and counts the requests.
class FixedValidator : public IskSecurityCacheValidator {
public:
    explicit FixedValidator(int32_t AResult) : FResult(AResult) {}
    int32_t RemoveSecurityCache() override
    {
        ++Requests;
        return FResult;
    }
    int Requests = 0;

private:
    int32_t FResult;
};

// Records the order of the two steps of Clear and what the map held when the apps security was
// cleared.
class RecordingSecurity : public TlkSecurity {
public:
    using TlkSecurity::TlkSecurity;
    QStringList Steps;
    bool MapReadWhenAppsCleared = false;

protected:
    void ClearAppsSecurity() override
    {
        Steps << QStringLiteral("apps");
        MapReadWhenAppsCleared = Map().IsRead();
        TlkSecurity::ClearAppsSecurity();
    }
    void ClearItemsMap() override
    {
        Steps << QStringLiteral("map");
        TlkSecurity::ClearItemsMap();
    }
};

class SecurityTest : public RightsSessionTest {
protected:
    void SetUp() override
    {
        RightsSessionTest::SetUp();
        kves::FaultInjector::clear();
        RegisterSecurityFactories([](TlkMeshvault* AMeshvault) { return std::make_unique<RecordingSecurity>(AMeshvault); },
                                  nullptr);
    }
    void TearDown() override
    {
        kves::FaultInjector::clear();
        if (session)
            session->Cache()->SetSecurityValidator(nullptr);
        RightsSessionTest::TearDown();
    }

    TlkMeshvault& LoggedIn()
    {
        EXPECT_EQ(SessionLogin(NewSession()), 1) << session->GetMessages().toStdString();
        session->Connection()->CurrentAssociateKey = U1;
        return *session;
    }

    RecordingSecurity& Security() { return dynamic_cast<RecordingSecurity&>(*session->Security()); }

    // The rows of the markers' table as "hobb:hoid chg rbld ixv irsp irflt secdat sectim".
    QStringList MarkerRows()
    {
        TskMeshvaultADODataset rows(session->Connection()->GetADOConnection());
        rows.Command().setCommandType(kvp::db::cmdText);
        rows.Command().setCommandText(QStringLiteral("SELECT * FROM SCF ORDER BY SCF_HOBB, SCF_HOID"));
        rows.Open();
        QStringList texts;
        for (kvp::db::Dataset& d = rows.Dataset(); !d.eof(); d.next()) {
            QStringList values;
            for (int i = 0; i < d.fieldCount(); ++i)
                values << (d.field(i).isNull() ? QStringLiteral("NULL") : d.field(i).asString());
            texts << values.join(u' ');
        }
        return texts;
    }
};

TEST_F(SecurityTest, EnumToBitPositionIsOneShiftedByTheRightsPosition)
{
    const std::pair<TlkPropertyRightRight, int32_t> cases[] = {
        {prrView, 1},          {prrEdit, 2},         {prrInitialize, 4},    {prrLink, 8},
        {prrUnlink, 16},       {prrAllowCreate, 32}, {prrAllowSelect, 64},  {prrViewHistory, 128},
    };
    for (const auto& [right, bit] : cases)
        EXPECT_EQ(TlkSecurity::EnumToBitPosition(right), bit) << int(right);
}

TEST_F(SecurityTest, IsRoleApplicableHandsTheMapRoleAppUser)
{
    StoreAssignment(R1, U1, A1);
    StoreAssignment(R2, U2, A2);
    LoggedIn();
    ASSERT_EQ(Security().Initialize(), 1) << Security().Messages().toStdString();
    struct Case {
        const char* Name;
        TskObjectKey App, Role, User;
        bool Applicable;
    };
    const Case cases[] = {
        {"the user holds the role in the app", A1, R1, U1, true},
        {"another user's role", A1, R1, U2, false},
        {"the role in another app", A2, R1, U1, false},
        {"the second assignment", A2, R2, U2, true},
        {"app and role swapped", R1, A1, U1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Security().IsRoleApplicable(c.App, c.Role, c.User), c.Applicable) << c.Name;
}

TEST_F(SecurityTest, ClearEmptiesTheAppsSecurityBeforeTheItemsMap)
{
    StoreAssignment(R1, U1, A1);
    LoggedIn();
    ASSERT_EQ(Security().Initialize(), 1);
    ASSERT_TRUE(Security().Map().IsRead());
    ASSERT_NE(Security().AppsSecurity().GetItemsByAppKey(A1), nullptr);
    ASSERT_EQ(Security().AppsSecurity().Count(), 1);

    Security().Clear();
    EXPECT_EQ(Security().Steps, (QStringList{QStringLiteral("apps"), QStringLiteral("map")}));
    EXPECT_TRUE(Security().MapReadWhenAppsCleared);
    EXPECT_EQ(Security().AppsSecurity().Count(), 0);
    EXPECT_FALSE(Security().Map().IsRead());
}

TEST_F(SecurityTest, RefreshReadsOnlyOnceTheCacheHasLetGoOfItsSecurity)
{
    StoreAssignment(R1, U1, A1);
    struct Case {
        const char* Name;
        int32_t Removal;
        int32_t Result;
        bool MapRead;
    };
    const Case cases[] = {
        {"removal fails: its code, nothing read", 53999, 53999, false},
        {"removal succeeds: the map is read", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        LoggedIn();
        FixedValidator validator(c.Removal);
        session->Cache()->SetSecurityValidator(&validator);
        kves::FaultInjector::armFault(QStringLiteral("LKMV_G"), kves::FaultKind::Deadlock, 1000);
        EXPECT_EQ(Security().Refresh(), c.Result);
        EXPECT_EQ(validator.Requests, 1);
        EXPECT_EQ(Security().Map().IsRead(), c.MapRead);
        // No store procedure of the map (LKMV_GSI ...) or the apps (LKMV_GATD) ran on a failure.
        EXPECT_EQ(kves::FaultInjector::passesLeft() == 1000, !c.MapRead);
        kves::FaultInjector::clear();
        session->Cache()->SetSecurityValidator(nullptr);
    }
}

// ---------------------------------------------------------------------------------------
// Markers

struct MarkerWrite {
    const char* Procedure;
    std::function<int32_t(TlkSecurityChangedMarker&, QStringList*)> Write;
    QString Row;  // the markers' table after the write, run
};

std::vector<MarkerWrite> MarkerWrites()
{
    return {
        {"dbo.LKMV_SSCFS", [](TlkSecurityChangedMarker& m, QStringList* s) { return m.Mark(s, HO1, true); },
         QStringLiteral("1 5 True NULL NULL NULL NULL NULL NULL")},
        {"dbo.LKMV_SSRFS", [](TlkSecurityChangedMarker& m, QStringList* s) { return m.MarkRebuild(s, HO1, true); },
         QStringLiteral("1 5 NULL True NULL NULL NULL NULL NULL")},
        {"dbo.LKMV_SIXVRFS", [](TlkSecurityChangedMarker& m, QStringList* s) { return m.MarkIndexedViewsRebuild(s, HO1, true); },
         QStringLiteral("1 5 NULL NULL True NULL NULL NULL NULL")},
        {"dbo.LKMV_SIRSPRFS", [](TlkSecurityChangedMarker& m, QStringList* s) { return m.MarkIRStoredProcsRebuild(s, HO1, true); },
         QStringLiteral("1 5 NULL NULL NULL True NULL NULL NULL")},
        {"dbo.LKMV_SIRFLTRFS", [](TlkSecurityChangedMarker& m, QStringList* s) { return m.MarkIRFilterProcsRebuild(s, HO1, true); },
         QStringLiteral("1 5 NULL NULL NULL NULL True NULL NULL")},
        {"dbo.LKMV_WSDT",
         [](TlkSecurityChangedMarker& m, QStringList* s) {
             return m.WriteHOSecurityDateTime(s, HO1, (uint64_t(2147483648u) << 32) | 46000u);
         },
         QStringLiteral("1 5 NULL NULL NULL NULL NULL 46000 2147483648")},
    };
}

TEST_F(SecurityTest, AMarkerWriteWithAScriptAddsOneLineAndTouchesNoStore)
{
    LoggedIn();
    for (const MarkerWrite& w : MarkerWrites()) {
        SCOPED_TRACE(w.Procedure);
        TlkSecurityChangedMarker marker(session.get());
        QStringList script{QStringLiteral("-- before")};
        kves::FaultInjector::armFault(QString(), kves::FaultKind::Deadlock, 1000);
        EXPECT_EQ(w.Write(marker, &script), 1);
        EXPECT_EQ(kves::FaultInjector::passesLeft(), 1000);
        kves::FaultInjector::clear();
        ASSERT_EQ(script.size(), 2);
        EXPECT_TRUE(script[1].trimmed().startsWith(QStringLiteral("EXEC ") + QLatin1String(w.Procedure))) << script[1].toStdString();
        EXPECT_TRUE(script[1].contains(QStringLiteral("@HOBB=1")) && script[1].contains(QStringLiteral("@HOID=5")))
            << script[1].toStdString();
        EXPECT_EQ(MarkerRows(), QStringList{});
    }
}

TEST_F(SecurityTest, AMarkerWriteWithoutAScriptRunsOnce)
{
    LoggedIn();
    for (const MarkerWrite& w : MarkerWrites()) {
        SCOPED_TRACE(w.Procedure);
        StoreRows(QStringLiteral("DELETE FROM SCF"));
        TlkSecurityChangedMarker marker(session.get());
        kves::FaultInjector::armFault(QString::fromLatin1(w.Procedure).mid(4), kves::FaultKind::Deadlock, 1000);
        EXPECT_EQ(w.Write(marker, nullptr), 1);
        EXPECT_EQ(kves::FaultInjector::passesLeft(), 999);
        kves::FaultInjector::clear();
        EXPECT_EQ(MarkerRows(), QStringList{w.Row});
    }
}

TEST_F(SecurityTest, TheScriptLineIsTheStoresFormOfTheCall)
{
    LoggedIn();
    TlkSecurityChangedMarker marker(session.get());
    QStringList script;
    ASSERT_EQ(marker.Mark(&script, HO2, false), 1);
    ASSERT_EQ(script.size(), 1);
    EXPECT_EQ(script[0].simplified(), QStringLiteral("EXEC dbo.LKMV_SSCFS @HOBB=1, @HOID=6, @CHG=False"));
}

TEST_F(SecurityTest, TheSecurityObjectReadsAndSetsEachMarker)
{
    LoggedIn();
    using TRead = int32_t (TlkSecurity::*)(const TskObjectKey&, bool&);
    using TWrite = int32_t (TlkSecurity::*)(const TskObjectKey&, bool);
    const std::tuple<const char*, TRead, TWrite> cases[] = {
        {"changed", &TlkSecurity::IsSecurityChanged, &TlkSecurity::MarkSecurityChanged},
        {"rebuild", &TlkSecurity::IsSecurityRebuild, &TlkSecurity::MarkSecurityRebuild},
        {"indexed views", &TlkSecurity::IsIndexedViewsRebuild, &TlkSecurity::MarkIndexedViewsRebuild},
        {"procedures", &TlkSecurity::IsIRStoredProceduresRebuild, &TlkSecurity::MarkIRStoredProcsRebuild},
        {"filter procedures", &TlkSecurity::IsIRFilterStoredProceduresRebuild, &TlkSecurity::MarkIRFilterProcsRebuild},
    };
    for (const auto& [name, read, write] : cases) {
        SCOPED_TRACE(name);
        StoreRows(QStringLiteral("DELETE FROM SCF"));
        bool flag = false;
        // Never written: the flag as sent, true.
        ASSERT_EQ((Security().*read)(HO1, flag), 1);
        EXPECT_TRUE(flag);
        ASSERT_EQ((Security().*write)(HO1, false), 1);
        ASSERT_EQ((Security().*write)(HO2, true), 1);
        ASSERT_EQ((Security().*read)(HO1, flag), 1);
        EXPECT_FALSE(flag);
        ASSERT_EQ((Security().*read)(HO2, flag), 1);
        EXPECT_TRUE(flag);
        // Only this marker's column was written.
        EXPECT_EQ(MarkerRows().join(u'|').count(QStringLiteral("NULL")), 2 * 6) << MarkerRows().join(u'|').toStdString();
    }
}

TEST_F(SecurityTest, TheTwoArgumentMarkMarksTheCurrentHomeOrganization)
{
    LoggedIn();
    const TskObjectKey current = session->CurrentHomeOrganizationKey();
    TlkSecurityChangedMarker marker(session.get());
    ASSERT_EQ(marker.Mark(nullptr, true), 1);
    bool flag = false;
    TlkSecurityChangedMarker reader(session.get());
    StoreRows(QStringLiteral("UPDATE SCF SET SCF_RBLD = 0"));
    ASSERT_EQ(reader.IsMarked(current, flag), 1);
    EXPECT_TRUE(flag);
    EXPECT_EQ(MarkerRows(), QStringList{QStringLiteral("%1 %2 True False NULL NULL NULL NULL NULL")
                                            .arg(current.Birthbase)
                                            .arg(current.Identifier)});
}

TEST_F(SecurityTest, AFailedMarkerReadGivesItsCodeAndLeavesTheFlag)
{
    LoggedIn();
    using TRead = int32_t (TlkSecurityChangedMarker::*)(const TskObjectKey&, bool&);
    const std::tuple<const char*, const char*, TRead> cases[] = {
        {"LKMV_GSCFS", "ISCFS", &TlkSecurityChangedMarker::IsMarked},
        {"LKMV_GSRFS", "ISRFS", &TlkSecurityChangedMarker::IsMarkedForRebuild},
        {"LKMV_GIXVRFS", "IXVRFS", &TlkSecurityChangedMarker::IsMarkedForIndexedViewsRebuild},
        {"LKMV_GIRSPRFS", "IRSPRFS", &TlkSecurityChangedMarker::IsMarkedForIRStoredProceduresRebuild},
        {"LKMV_GIRFLTRFS", "IRFLTRFS", &TlkSecurityChangedMarker::IsMarkedForIRFilterStoredProceduresRebuild},
    };
    for (const auto& [procedure, site, read] : cases) {
        SCOPED_TRACE(procedure);
        TlkSecurityChangedMarker marker(session.get());
        kves::FaultInjector::armFault(QLatin1String(procedure), kves::FaultKind::DuplicateKey);
        bool flag = false;
        EXPECT_NE((marker.*read)(HO1, flag), 1);
        EXPECT_FALSE(flag);
        EXPECT_TRUE(marker.Messages().contains(QLatin1String(site))) << marker.Messages().toStdString();
        EXPECT_TRUE(marker.Messages().contains(QStringLiteral("SK_BO"))) << marker.Messages().toStdString();
        kves::FaultInjector::clear();
    }
}

TEST_F(SecurityTest, AFailedMarkerWriteReachesTheCallerAsAnException)
{
    LoggedIn();
    TlkSecurityChangedMarker marker(session.get());
    kves::FaultInjector::armFault(QStringLiteral("LKMV_SSRFS"), kves::FaultKind::DuplicateKey);
    EXPECT_ANY_THROW(marker.MarkRebuild(nullptr, HO1, true));
    kves::FaultInjector::armFault(QStringLiteral("LKMV_SSCFS"), kves::FaultKind::DuplicateKey);
    EXPECT_ANY_THROW(Security().MarkSecurityChanged(HO1, true));
    EXPECT_EQ(MarkerRows(), QStringList{});
}

TEST_F(SecurityTest, LoggedOutEveryStoreCallGivesTwelveAndLeavesItsOutputs)
{
    NewSession();
    TlkSecurityChangedMarker marker(session.get());
    TlkSecuritySynchronization synchronization(session.get());
    bool flag = true, domains = true, subroles = true;
    QStringList script;
    TlkHomeOrganizationSyncDetails details{HO2, true, 3, 4};
    EXPECT_EQ(marker.IsMarked(HO1, flag), MeshvaultNotConnected);
    EXPECT_EQ(marker.Mark(&script, HO1, false), MeshvaultNotConnected);
    EXPECT_EQ(marker.WriteHOSecurityDateTime(&script, HO1, 1), MeshvaultNotConnected);
    EXPECT_EQ(Security().RoleHasDomainsSubroles(R1, domains, subroles), MeshvaultNotConnected);
    EXPECT_EQ(synchronization.GetHomeOrganizationSyncDetails(HO1, details), MeshvaultNotConnected);
    EXPECT_EQ(synchronization.SetHomeOrganizationSyncDetails(details), MeshvaultNotConnected);
    EXPECT_TRUE(flag && domains && subroles);
    EXPECT_TRUE(script.isEmpty());
    EXPECT_TRUE(details.HomeOrganizationKey.GetStringPair() == HO2.GetStringPair());
    EXPECT_EQ(details.DRINV, 3);
}

// ---------------------------------------------------------------------------------------
// Synchronisation details and the role question

TEST_F(SecurityTest, SyncDetailsOfAnOrganizationWithoutARowGive140)
{
    LoggedIn();
    TlkSecuritySynchronization& synchronization = Security().Synchronization();
    TlkHomeOrganizationSyncDetails details{HO2, true, 3, 4};
    EXPECT_EQ(synchronization.GetHomeOrganizationSyncDetails(HO1, details), SecuritySyncDetailsNotAvailable);
    EXPECT_TRUE(details.HomeOrganizationKey.GetStringPair() == HO2.GetStringPair());
    EXPECT_TRUE(details.SYN);
    EXPECT_EQ(details.DRINV, 3);
    EXPECT_EQ(details.UINV, 4);

    ASSERT_EQ(synchronization.SetHomeOrganizationSyncDetails({HO1, false, 9000000000LL, -7}), 1);
    ASSERT_EQ(synchronization.SetHomeOrganizationSyncDetails({HO2, true, 1, 2}), 1);
    ASSERT_EQ(synchronization.GetHomeOrganizationSyncDetails(HO1, details), 1);
    EXPECT_TRUE(details.HomeOrganizationKey.GetStringPair() == HO1.GetStringPair());
    EXPECT_FALSE(details.SYN);
    EXPECT_EQ(details.DRINV, 9000000000LL);
    EXPECT_EQ(details.UINV, -7);
}

TEST_F(SecurityTest, AFailedSyncDetailsCallGivesItsCodeUnderItsSite)
{
    LoggedIn();
    TlkSecuritySynchronization synchronization(session.get());
    TlkHomeOrganizationSyncDetails details{HO2, true, 3, 4};
    kves::FaultInjector::armFault(QStringLiteral("LKMV_GSDOHO"), kves::FaultKind::Deadlock);
    EXPECT_NE(synchronization.GetHomeOrganizationSyncDetails(HO2, details), 1);
    kves::FaultInjector::armFault(QStringLiteral("LKMV_SSDOHO"), kves::FaultKind::Deadlock);
    EXPECT_NE(synchronization.SetHomeOrganizationSyncDetails(details), 1);
    EXPECT_TRUE(synchronization.Messages().contains(QStringLiteral("GSDOHO")));
    EXPECT_TRUE(synchronization.Messages().contains(QStringLiteral("SSDOHO")));
    EXPECT_EQ(details.DRINV, 3);
}

TEST_F(SecurityTest, RoleHasDomainsSubrolesSendsFalseAndReadsTheStoresAnswer)
{
    LoggedIn();
    bool domains = true, subroles = true;
    ASSERT_EQ(Security().RoleHasDomainsSubroles(R1, domains, subroles), 1);
    EXPECT_FALSE(domains);
    EXPECT_FALSE(subroles);
    kves::FaultInjector::armFault(QStringLiteral("LKMV_RDS"), kves::FaultKind::Deadlock);
    domains = subroles = true;
    EXPECT_NE(Security().RoleHasDomainsSubroles(R1, domains, subroles), 1);
    EXPECT_TRUE(domains && subroles);
    EXPECT_TRUE(Security().Messages().contains(QStringLiteral("RHDS")));
}

}  // namespace
