// The steps around a model write: their order, and where a failure stops the write.
#include "MLK_ObjectTypeListWriteEvents.h"
#include "MeshvaultSessionTestSupport.h"

#include "MLK_SessionLists.h"

namespace kvtest {
namespace {

// Notes every step; the step named in Failing answers 53000.
class TRecorder {
public:
    int32_t Step(const QString& AName)
    {
        Calls << AName;
        return AName == Failing ? 53000 : 1;
    }
    QStringList Calls;
    QString Failing;
};

class TSecurityDouble : public IlkModelWriteSecurity {
public:
    explicit TSecurityDouble(TRecorder& ARecorder) : FRecorder(ARecorder) {}
    int32_t CheckNPRRefill() override { return FRecorder.Step(QStringLiteral("CheckNPRRefill")); }
    int32_t RefillNPR() override { return FRecorder.Step(QStringLiteral("RefillNPR")); }
    int32_t CreateCurrentHomeOrganizationMissingSecurityViews() override
    {
        return FRecorder.Step(QStringLiteral("SecurityViews"));
    }
    void ClearFixedObjectKeys() override { FRecorder.Step(QStringLiteral("ClearFixedObjectKeys")); }

private:
    TRecorder& FRecorder;
};

class TUpkeepDouble : public IlkHomeOrganizationUpkeep {
public:
    explicit TUpkeepDouble(TRecorder& ARecorder) : FRecorder(ARecorder) {}
    int32_t IndexViewsExists(const TskObjectKey&, bool& AExist) override
    {
        AExist = true;
        return 1;
    }
    int32_t CreateIndexViews(const TskObjectKey&) override { return 1; }
    int32_t CreateFilters() override { return FRecorder.Step(QStringLiteral("CreateFilters")); }
    int32_t CreateLimitations() override { return FRecorder.Step(QStringLiteral("CreateLimitations")); }
    int32_t CreateTemplates() override { return FRecorder.Step(QStringLiteral("CreateTemplates")); }
    int32_t SyncDefaultTemplates(const TskObjectTypeKeys&) override
    {
        return FRecorder.Step(QStringLiteral("SyncDefaultTemplates"));
    }
    int32_t RemoveUnfinishedObjectsOfCurrentUser() override { return 1; }
    int32_t SecurityViewsExist(const TskObjectKey&) override { return 1; }
    int32_t CreateMissingSecurityViews(const TskObjectKey&) override { return 1; }

private:
    TRecorder& FRecorder;
};

class ObjectTypeListWriteEventsTest : public LogicSessionTest {
protected:
    TlkMeshvault& Installed(bool ALogin)
    {
        TlkMeshvault& s = NewSession();
        if (ALogin) {
            EXPECT_EQ(SessionLogin(s), 1) << s.Messages().toStdString();
        }
        s.SetHomeOrganizationUpkeep(&upkeep);
        InstallObjectTypeListWriteEvents(s, security);
        return s;
    }
    int32_t Write(TlkMeshvault& ASession) { return ASession.ObjectTypeList()->Write(nullptr, nullptr, 0); }

    TRecorder recorder;
    TSecurityDouble security{recorder};
    TUpkeepDouble upkeep{recorder};
};

const QStringList AllSteps{"CheckNPRRefill",  "RefillNPR",       "SecurityViews",        "CreateFilters",
                           "CreateLimitations", "CreateTemplates", "SyncDefaultTemplates", "ClearFixedObjectKeys"};

TEST_F(ObjectTypeListWriteEventsTest, AWriteRunsEveryStepInOrder)
{
    TlkMeshvault& s = Installed(true);
    ASSERT_EQ(Write(s), 1) << s.Messages().toStdString();
    EXPECT_EQ(recorder.Calls, AllSteps);
}

TEST_F(ObjectTypeListWriteEventsTest, AFailingStepEndsTheRunWithItsCode)
{
    for (qsizetype failing = 0; failing + 1 < AllSteps.count(); ++failing) {
        SCOPED_TRACE(AllSteps[failing].toStdString());
        TlkMeshvault& s = Installed(true);
        recorder.Calls.clear();
        recorder.Failing = AllSteps[failing];
        EXPECT_EQ(Write(s), 53000);
        EXPECT_EQ(recorder.Calls, AllSteps.mid(0, failing + 1));
    }
}

TEST_F(ObjectTypeListWriteEventsTest, AFailingRightsCheckStopsBeforeTheStore)
{
    // Logged out, the store write would answer with its own code: the check's code shows it
    // was never reached.
    TlkMeshvault& s = Installed(false);
    recorder.Failing = QStringLiteral("CheckNPRRefill");
    EXPECT_EQ(Write(s), 53000);
    EXPECT_EQ(recorder.Calls, QStringList{QStringLiteral("CheckNPRRefill")});
}

TEST_F(ObjectTypeListWriteEventsTest, AFailingStoreWriteRunsNoAfterStep)
{
    TlkMeshvault& s = Installed(false);
    const int32_t result = Write(s);
    EXPECT_NE(result, 1);
    EXPECT_EQ(recorder.Calls, QStringList{QStringLiteral("CheckNPRRefill")});
}

}  // namespace
}  // namespace kvtest
