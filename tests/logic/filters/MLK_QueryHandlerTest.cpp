#include "MLK_QueryHandler.h"

#include "../../store/MeshvaultSessionTestSupport.h"

#include "MSK_FileDumpLogger.h"
#include "MSK_MeshvaultDatasets.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kvtest;
using namespace kvp::db;

namespace {

// Every variable the store procedure hands its texts, as one row.
const QString kEchoQuery = QStringLiteral(
    "SELECT @HOBB AS HOBB, @HOID AS HOID, @ABB AS ABB, @AID AS AID, @UBB AS UBB, @UID AS UID, @EBB AS EBB, "
    "@EID AS EID, @EXBY AS EXBY, @INTERNAL AS INTERNAL, @DAT AS DAT, @TIM AS TIM");

const TskObjectPropertyValueDateTime kAsOf{46000, 12345};
const TskObjectKey kAppKey{3, 77};

class QueryHandlerTest : public MeshvaultSessionTest {
protected:
    TskMeshvaultConnection& Connected(int32_t AApplicationID = 1)
    {
        TskMeshvaultConnection& c = Fresh(AApplicationID);
        EXPECT_EQ(LoginAs(c, StoreUser, StoreUserPassword), 1);
        c.HomeOrganizationKey = TskObjectKey::Create(1, 5);
        c.CurrentAssociateEmployerKey = TskObjectKey::Create(2, 9);
        return c;
    }

    // The echoed row of one results execution.
    QVariantMap Echo(TlkQueryHandler& AHandler, bool AInternal = false)
    {
        AHandler.SetCommandText(kEchoQuery);
        TskMeshvaultADODataset dataset;
        EXPECT_EQ(AHandler.ExecuteResults(&dataset, false, AInternal, kAsOf, kAppKey), 1) << AHandler.GetMessages().toStdString();
        QVariantMap row;
        Dataset& rows = dataset.Dataset();
        if (rows.recordCount() != 1)
            return row;
        rows.first();
        for (int i = 0; i < rows.fieldCount(); ++i)
            row.insert(rows.field(i).name(), rows.field(i).value());
        return row;
    }
};

TEST(QueryHandlerHintsTest, TheClauseOfEachSetOfHints)
{
    struct Case {
        TlkQueryHints Hints;
        QString Clause;
    };
    const Case cases[] = {
        {{}, QString()},
        {{qhForceOrder}, QStringLiteral(" OPTION  ( FORCE ORDER )")},
        {{qhKeepPlan}, QStringLiteral(" OPTION  ( KEEP PLAN )")},
        {{qhForceOrder, qhKeepPlan}, QStringLiteral(" OPTION  ( FORCE ORDER , KEEP PLAN )")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Clause.toStdString());
        EXPECT_EQ(TlkQueryHandler::HintClause(k.Hints), k.Clause);
    }
}

TEST_F(QueryHandlerTest, HintsAreReadWhenTheTextIsWrittenNotLater)
{
    TlkQueryHandler handler(&Connected());
    handler.Hints = {qhForceOrder, qhKeepPlan};
    handler.SetCommandText(QStringLiteral("SELECT 1"));
    EXPECT_EQ(handler.CommandText(), QStringLiteral("SELECT 1 OPTION  ( FORCE ORDER , KEEP PLAN )"));
    handler.Hints = {};
    EXPECT_EQ(handler.CommandText(), QStringLiteral("SELECT 1 OPTION  ( FORCE ORDER , KEEP PLAN )"));
    handler.SetCommandText(QStringLiteral("SELECT 1"));
    EXPECT_EQ(handler.CommandText(), QStringLiteral("SELECT 1"));
}

TEST_F(QueryHandlerTest, TheResultsCallCarriesItsSeventeenParametersInOrder)
{
    TlkQueryHandler handler(&Connected());
    handler.FilterQuery = QStringLiteral("SELECT 1 AS O_BB");
    handler.FilterQueryWithSecurity = QStringLiteral("SELECT 2 AS O_BB");
    handler.FilterPaths = QStringLiteral("0;5;1");
    handler.DetailPaths = QString();
    handler.SetCommandText(QStringLiteral("SELECT 3 AS X"));
    TskMeshvaultADODataset dataset;
    ASSERT_EQ(handler.ExecuteResults(&dataset, false, false, kAsOf, kAppKey), 1) << handler.GetMessages().toStdString();
    const std::pair<const char*, FieldType> expected[] = {
        {"HOBB", ftInteger},     {"HOID", ftLargeint},   {"ABB", ftInteger},     {"AID", ftLargeint},
        {"UBB", ftInteger},      {"UID", ftLargeint},    {"EBB", ftInteger},     {"EID", ftLargeint},
        {"EXBY", ftInteger},     {"INTERNAL", ftInteger}, {"FLTQRY", ftWideString}, {"FLTQRYS", ftWideString},
        {"QRY", ftWideString},   {"FLTPTHS", ftWideString}, {"DPTHS", ftWideString}, {"DAT", ftInteger},
        {"TIM", ftLargeint}};
    ASSERT_EQ(dataset.ParameterCount(), int(std::size(expected)));
    EXPECT_EQ(dataset.Command().commandText(), QStringLiteral("dbo.LKMV_EQ"));
    EXPECT_EQ(dataset.CommandTimeout(), 180);
    for (int i = 0; i < dataset.ParameterCount(); ++i) {
        const Parameter& p = dataset.Command().parameterAt(i);
        EXPECT_EQ(p.name, QString::fromLatin1(expected[i].first)) << i;
        EXPECT_EQ(p.type, expected[i].second) << i;
    }
    EXPECT_EQ(dataset.ParamByName(QStringLiteral("FLTQRYS")).size, handler.FilterQueryWithSecurity.size() + 1);
    EXPECT_EQ(dataset.ParamByName(QStringLiteral("DPTHS")).size, 1) << "an empty text is sized 1";
    Dataset& rows = dataset.Dataset();
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("X")).asInteger(), 3);
}

TEST_F(QueryHandlerTest, TheChecksumCallCarriesItsTwelveParametersInOrder)
{
    TlkQueryHandler handler(&Connected());
    handler.FilterQuery = QStringLiteral("SELECT O_BB, O_ID FROM O");
    TskMeshvaultADODataset dataset;
    ASSERT_EQ(handler.ExecuteChecksum(&dataset, false, kAsOf, kAppKey), 1) << handler.GetMessages().toStdString();
    const char* expected[] = {"ABB", "AID", "EBB", "EID", "UBB", "UID", "FLTQRY", "FLTQRYS", "FLTPTHS", "DPTHS", "DAT", "TIM"};
    EXPECT_EQ(dataset.Command().commandText(), QStringLiteral("dbo.LKMV_ECQU"));
    ASSERT_EQ(dataset.ParameterCount(), int(std::size(expected)));
    for (int i = 0; i < dataset.ParameterCount(); ++i)
        EXPECT_EQ(dataset.Command().parameterAt(i).name, QString::fromLatin1(expected[i])) << i;
    ASSERT_EQ(dataset.Dataset().recordCount(), 1);
    EXPECT_EQ(dataset.Dataset().field(0).asString().size(), 64);
}

TEST_F(QueryHandlerTest, TheUserAndWhetherAnotherUserExecutes)
{
    const TskObjectKey undefined{-1, -1};
    const TskObjectKey associate{7, 1001};
    const TskObjectKey other{7, 2002};
    struct Case {
        const char* Name;
        TskObjectKey Impersonated;
        TskObjectKey Associate;
        TskObjectKey User;
        int Exby;
    };
    const Case cases[] = {
        {"nobody: the system user, executed by another", undefined, undefined, {-2, -2}, 1},
        {"the current associate", undefined, associate, associate, 0},
        {"another user for the associate", other, associate, other, 1},
        {"the associate impersonated", associate, associate, associate, 0},
    };
    TskMeshvaultConnection& c = Connected();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        c.CurrentAssociateKey = k.Associate;
        TlkQueryHandler handler(&c);
        handler.ImpersonateAsUserKey = k.Impersonated;
        const QVariantMap row = Echo(handler);
        EXPECT_EQ(row.value("UBB").toInt(), k.User.Birthbase);
        EXPECT_EQ(row.value("UID").toLongLong(), k.User.Identifier);
        EXPECT_EQ(row.value("EXBY").toInt(), k.Exby);
        EXPECT_EQ(row.value("HOBB").toInt(), 1);
        EXPECT_EQ(row.value("HOID").toLongLong(), 5);
        EXPECT_EQ(row.value("ABB").toInt(), 3);
        EXPECT_EQ(row.value("AID").toLongLong(), 77);
        EXPECT_EQ(row.value("EBB").toInt(), 2);
        EXPECT_EQ(row.value("EID").toLongLong(), 9);
        EXPECT_EQ(row.value("DAT").toInt(), kAsOf.Date);
        EXPECT_EQ(row.value("TIM").toLongLong(), kAsOf.Time);
    }
}

TEST_F(QueryHandlerTest, TheInternalFlagOfResultsIsTheCallersAndOfCountsAlsoTheApplications)
{
    struct Case {
        int32_t ApplicationID;
        bool Internal;
        int Results;
        int Counts;
    };
    const Case cases[] = {{1, false, 0, 0}, {1, true, 1, 1}, {2, false, 0, 1}, {7, false, 0, 1}, {8, false, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ApplicationID);
        TskMeshvaultConnection& c = Connected(k.ApplicationID);
        TlkQueryHandler handler(&c);
        EXPECT_EQ(Echo(handler, k.Internal).value("INTERNAL").toInt(), k.Results);
        handler.SetCommandText(QStringLiteral("SELECT @INTERNAL AS I"));
        double value = -5;
        ASSERT_EQ(handler.ExecuteScalar(value, k.Internal, kAsOf, kAppKey), 1);
        EXPECT_EQ(value, k.Counts);
        handler.SetCommandText(QStringLiteral("SELECT 1 AS X WHERE @INTERNAL = 1"));
        int32_t count = -5;
        ASSERT_EQ(handler.ExecuteRecordCount(count, k.Internal, kAsOf, kAppKey), 1);
        EXPECT_EQ(count, k.Counts);
    }
}

TEST_F(QueryHandlerTest, TheScalarOfNoRowANullAndANumber)
{
    struct Case {
        const char* Query;
        double Value;
    };
    const Case cases[] = {{"SELECT 1 AS X WHERE 1 = 2", -1.0}, {"SELECT NULL AS X", 0.0}, {"SELECT 42.5 AS X", 42.5}};
    TlkQueryHandler handler(&Connected());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Query);
        handler.SetCommandText(QString::fromLatin1(k.Query));
        double value = 99;
        EXPECT_EQ(handler.ExecuteScalar(value, false, kAsOf, kAppKey), 1);
        EXPECT_EQ(value, k.Value);
    }
}

TEST_F(QueryHandlerTest, MissingInputAndALoggedOutConnection)
{
    TskMeshvaultConnection& c = Connected();
    TlkQueryHandler handler(&c);
    TskMeshvaultADODataset dataset;
    double value = 0;
    int32_t count = 7;
    EXPECT_EQ(handler.ExecuteResults(&dataset, false, false, kAsOf, kAppKey), 53216) << "no command text";
    handler.SetCommandText(QStringLiteral("   "));
    EXPECT_EQ(handler.ExecuteScalar(value, false, kAsOf, kAppKey), 53298);
    handler.SetCommandText(QStringLiteral("SELECT 1 AS X"));
    EXPECT_EQ(handler.ExecuteResults(nullptr, false, false, kAsOf, kAppKey), 53216);
    EXPECT_EQ(handler.ExecuteChecksum(nullptr, false, kAsOf, kAppKey), 53216);
    c.Logout();
    EXPECT_EQ(handler.ExecuteResults(&dataset, false, false, kAsOf, kAppKey), 12);
    EXPECT_EQ(handler.ExecuteChecksum(&dataset, false, kAsOf, kAppKey), 12);
    EXPECT_EQ(handler.ExecuteScalar(value, false, kAsOf, kAppKey), 12);
    EXPECT_EQ(handler.ExecuteRecordCount(count, false, kAsOf, kAppKey), 12);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(dataset.Active());
}

TEST_F(QueryHandlerTest, TheUnsetDateTimeIsTheStoreClocksAndAClockBehindOpensNothing)
{
    TskMeshvaultConnection& c = Connected();
    TlkQueryHandler handler(&c);
    handler.SetCommandText(QStringLiteral("SELECT @DAT AS DAT, @TIM AS TIM"));
    TskMeshvaultADODataset dataset;
    ASSERT_EQ(handler.ExecuteResults(&dataset, false, false, {-2, -2}, kAppKey), 1);
    EXPECT_GT(dataset.Dataset().fieldByName(QStringLiteral("DAT")).asInteger(), 40000) << "today, not -2";

    const QDateTime server = QDateTime::currentDateTimeUtc();
    kves::StoreClock::setFixedTime(server);
    SetStoreProperty(kves::StoreProperties::kLatestStoredDateTime, kvp::QDateTimeToDateTimeUTC(server.addSecs(5)));
    TskMeshvaultADODataset behind;
    EXPECT_EQ(handler.ExecuteResults(&behind, false, false, {-2, -2}, kAppKey), 13);
    EXPECT_FALSE(behind.Active());
    int32_t count = 3;
    EXPECT_EQ(handler.ExecuteRecordCount(count, false, {-2, -2}, kAppKey), 13);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(handler.ExecuteResults(&behind, false, false, kAsOf, kAppKey), 1) << "a given date-time needs no clock";
}

TEST_F(QueryHandlerTest, AFailingQueryGivesItsCodeAndDumpsTheText)
{
    TskMeshvaultConnection& c = Connected();
    FileDumpLogger->SetActive(true);
    TlkQueryHandler handler(&c);
    handler.SetCommandText(QStringLiteral("SELECT NO_SUCH_COLUMN_4711 FROM O"));
    TskMeshvaultADODataset dataset;
    const int32_t result = handler.ExecuteResults(&dataset, false, false, kAsOf, kAppKey);
    EXPECT_NE(result, 1);
    EXPECT_TRUE(handler.GetMessages().contains(QStringLiteral("ExecuteResults"))) << handler.GetMessages().toStdString();
    EXPECT_TRUE(DebugFilesContent().contains("NO_SUCH_COLUMN_4711"));

    handler.FilterQuery = QStringLiteral("SELECT FILTER_COLUMN_4712 FROM O");
    handler.FilterQueryWithSecurity = QStringLiteral("SELECT SECURED_COLUMN_4713 FROM O");
    EXPECT_NE(handler.ExecuteChecksum(&dataset, false, kAsOf, kAppKey), 1);
    EXPECT_TRUE(DebugFilesContent().contains("FILTER_COLUMN_4712"));
    EXPECT_TRUE(DebugFilesContent().contains("SECURED_COLUMN_4713"));
}

TEST_F(QueryHandlerTest, AnAsynchronousResultsCallReturnsBeforeItsRowsAndCanBeCancelled)
{
    TskMeshvaultConnection& c = Connected();
    // 3,000 texts, crossed three times: far more rows than the call can count before the cancel.
    auto admin = OpenStoreSession();
    admin->query(QStringLiteral("WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM R WHERE N < 3000) "
                                "INSERT INTO T (T_BB, T_ID) SELECT 9, N FROM R"),
                 {});
    admin.reset();
    TlkQueryHandler handler(&c);
    handler.SetCommandText(QStringLiteral("SELECT COUNT(*) AS N FROM T a CROSS JOIN T b CROSS JOIN T c"));
    TskMeshvaultADODataset dataset;
    ASSERT_EQ(handler.ExecuteResults(&dataset, true, false, kAsOf, kAppKey), 1);
    EXPECT_EQ(dataset.Command().state(), ExecutionState::Executing) << "returned before the rows";
    std::thread canceller([&] { dataset.Command().cancel(); });
    canceller.join();
    ASSERT_TRUE(dataset.Command().waitForCompletion(30000));
    EXPECT_EQ(dataset.Command().state(), ExecutionState::Cancelled);
    EXPECT_THROW(dataset.Command().takeResult(), std::exception) << "a cancelled call has no rows";
}

}  // namespace
