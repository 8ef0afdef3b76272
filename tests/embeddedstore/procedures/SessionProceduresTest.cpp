// The procedures a client calls around its login: versions, server time, store id, time zone,
// home-organization language, object state, server address, and the login and role checks.
#include "DbCommand.h"
#include "DbConnection.h"
#include "DbDataset.h"
#include "DbValue.h"
#include "EmbeddedProvider.h"
#include "ProcedureRegistry.h"
#include "ProcedureTestSupport.h"
#include "StoreClock.h"
#include "StoreProperties.h"
#include "SystemInfo.h"
#include "Version.h"

#include <cmath>

using namespace kvp::db;
using kvtest::callProcedure;
using kvtest::inOut;
using kvtest::param;
using kves::StoreClock;
using kves::StoreProperties;

namespace {

class SessionProceduresTest : public kvtest::StoreTest {
protected:
    void TearDown() override { StoreClock::reset(); }

    static QString text(const QVariant& value) { return value.toString(); }

    // Server time minus the latest stored date-time, in milliseconds, from dbo.CDT_UTC the way
    // the client reads it.
    static double serverLeadMs(kves::Session& session) {
        const auto outcome = callProcedure(session, QStringLiteral("dbo.CDT_UTC"));
        const double server = outcome.set().rows.at(0).at(0).toDouble();
        const double latest = outcome.set().rows.at(0).at(1).toDouble() + outcome.set().rows.at(0).at(2).toDouble() / 1e9;
        return (server - latest) * double(kvp::kMSecsPerDay);
    }

    static void createObjectTable(kves::Session& session) {
        exec(session, "INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG) VALUES "
                      "(7, 100, 0, 3, 7, 7, 100, 1, 1031), (7, 101, 0, 3, 7, 7, 101, 2, -1), "
                      "(7, 5000000000, 0, 3, 7, 7, 5000000000, 0, 0)");
    }
};

TEST_F(SessionProceduresTest, VersionsOfANewStoreAreThoseThisBuildExpects) {
    auto session = openAdmin();
    const auto outcome = callProcedure(*session, QStringLiteral("dbo.GVI"));
    ASSERT_EQ(outcome.set().rows.size(), 1u);
    EXPECT_EQ(text(outcome.field(QStringLiteral("TV"))), QStringLiteral("2.7.0.85405"));
    EXPECT_EQ(text(outcome.field(QStringLiteral("SPV"))), QStringLiteral("2.7.0.55905"));
    EXPECT_EQ(text(outcome.field(QStringLiteral("TV"))), kvp::versionKey(QStringLiteral("MVTablesVersion")));
    EXPECT_EQ(text(outcome.field(QStringLiteral("PV"))), kvp::executableVersionText());
    for (const char* column : {"OTV", "OV", "ACV"}) {
        const QStringList parts = text(outcome.field(QString::fromLatin1(column))).split(QLatin1Char('.'));
        EXPECT_EQ(parts.size(), 4) << column;
    }
}

TEST_F(SessionProceduresTest, AChangedVersionIsReportedAndSurvivesAReinstall) {
    {
        auto admin = openAdmin();
        StoreProperties::write(admin->db(), StoreProperties::kTablesVersion, QStringLiteral("2.7.0.85406"));
    }
    auto session = openAdmin();
    kves::ProcedureRegistry::instance().installSchema(session->db());  // as a newer build opening the store
    const auto outcome = callProcedure(*session, QStringLiteral("dbo.GVI"));
    EXPECT_EQ(text(outcome.field(QStringLiteral("TV"))), QStringLiteral("2.7.0.85406"));
    EXPECT_EQ(text(outcome.field(QStringLiteral("SPV"))), QStringLiteral("2.7.0.55905"));
}

TEST_F(SessionProceduresTest, AStoreWithoutPropertiesGetsTheDefaultsWhenInstalled) {
    auto session = openAdmin();
    exec(*session, "DROP TABLE kvsys_store_properties");
    EXPECT_THROW(callProcedure(*session, QStringLiteral("dbo.GVI")), DatabaseError);
    kves::ProcedureRegistry::instance().installSchema(session->db());
    EXPECT_EQ(text(callProcedure(*session, QStringLiteral("dbo.GVI")).field(QStringLiteral("TV"))),
              QStringLiteral("2.7.0.85405"));
}

TEST_F(SessionProceduresTest, ServerTimeFollowsTheFixedClockAndHoldsTheLatestStoredDateTime) {
    auto session = openAdmin();
    const QDateTime fixed(QDate(2024, 2, 29), QTime(13, 14, 15, 250), Qt::UTC);
    StoreClock::setFixedTime(fixed);
    auto outcome = callProcedure(*session, QStringLiteral("dbo.CDT_UTC"));
    ASSERT_EQ(outcome.set().fields.size(), 3);
    EXPECT_EQ(outcome.set().fields[0].type, ftDateTime);
    EXPECT_DOUBLE_EQ(outcome.set().rows.at(0).at(0).toDouble(), dateTimeFromQt(fixed));
    EXPECT_EQ(outcome.set().rows.at(0).at(1).toInt(), -1) << "nothing stored yet: the undefined date-time";
    EXPECT_EQ(outcome.set().rows.at(0).at(2).toInt(), -1);

    const double noon = kvp::EncodeDateTime(2024, 3, 1, 12, 0, 0, 0);
    StoreClock::noteStoredDateTime(session->db(), noon);
    StoreClock::noteStoredDateTime(session->db(), noon - 1.0);  // an earlier value never lowers it
    outcome = callProcedure(*session, QStringLiteral("dbo.CDT_UTC"));
    EXPECT_EQ(outcome.set().rows.at(0).at(1).toInt(), int(std::floor(noon)));
    EXPECT_EQ(outcome.set().rows.at(0).at(2).toInt(), 500000000) << "noon is half a day in units of 10^-9";
}

TEST_F(SessionProceduresTest, TheServerClockCanRunAheadOrBehindTheStoredData) {
    auto session = openAdmin();
    // 06:00 is a quarter of a day: exact in the store's halves (the fraction times 10^9).
    const QDateTime latest(QDate(2024, 5, 1), QTime(6, 0, 0, 0), Qt::UTC);
    StoreClock::noteStoredDateTime(session->db(), dateTimeFromQt(latest));
    for (const int leadMs : {-2500, -1000, -999, 0, 999, 1000}) {
        StoreClock::setFixedTime(latest.addMSecs(leadMs));
        EXPECT_NEAR(serverLeadMs(*session), leadMs, 0.001) << leadMs;
    }
}

TEST_F(SessionProceduresTest, TheClockOffsetMovesTheServerTime) {
    auto session = openAdmin();
    StoreClock::setOffsetMs(-2500);
    const double before = dateTimeFromQt(QDateTime::currentDateTimeUtc());
    const double server = callProcedure(*session, QStringLiteral("dbo.CDT_UTC")).set().rows.at(0).at(0).toDouble();
    const double after = dateTimeFromQt(QDateTime::currentDateTimeUtc());
    const double oneMs = 1.0 / double(kvp::kMSecsPerDay);
    EXPECT_GE(server, before - 2500 * oneMs - oneMs);
    EXPECT_LE(server, after - 2500 * oneMs + oneMs);
}

TEST_F(SessionProceduresTest, TheStoreIdComesBackAsOutputParameter) {
    auto session = openAdmin();
    const auto outcome = callProcedure(*session, QStringLiteral("dbo.LKMV_GMVID"),
                                       {param(QStringLiteral("MVID"), ftInteger, -1, 0, pdOutput)});
    EXPECT_EQ(outcome.value(QStringLiteral("MVID")).toInt(), kvtest::kStoreId);
    EXPECT_EQ(session->storeId(), kvtest::kStoreId);
}

TEST_F(SessionProceduresTest, TheTimeZoneIsAStorePropertyTestsCanSet) {
    auto session = openAdmin();
    const QString initial = text(callProcedure(*session, QStringLiteral("dbo.GTI")).field(QStringLiteral("TimeZoneKeyName")));
    EXPECT_EQ(initial, StoreProperties::defaultTimeZoneKeyName());
    EXPECT_FALSE(initial.trimmed().isEmpty());
    StoreProperties::write(session->db(), StoreProperties::kTimeZoneKeyName, QStringLiteral("W. Europe Standard Time"));
    EXPECT_EQ(text(callProcedure(*session, QStringLiteral("dbo.GTI")).field(QStringLiteral("TimeZoneKeyName"))),
              QStringLiteral("W. Europe Standard Time"));
}

TEST_F(SessionProceduresTest, HomeOrganizationLanguageIsTheObjectsOwnOrNull) {
    auto session = openAdmin();
    auto language = [&](int32_t bb, qint64 id) {
        return callProcedure(*session, QStringLiteral("dbo.LKMV_RODL"),
                             {param(QStringLiteral("HOBB"), ftInteger, bb), param(QStringLiteral("HOID"), ftLargeint, id),
                              inOut(QStringLiteral("LANG"), ftInteger, 0)})
            .value(QStringLiteral("LANG"));
    };
    EXPECT_TRUE(language(7, 100).isNull()) << "a store without objects knows no language";
    createObjectTable(*session);
    EXPECT_EQ(language(7, 100).toInt(), 1031);
    EXPECT_TRUE(language(7, 101).isNull()) << "-1 means: no language of its own";
    EXPECT_TRUE(language(7, 5000000000).isNull());
    EXPECT_TRUE(language(0, 0).isNull()) << "the system level has no row";
}

TEST_F(SessionProceduresTest, ObjectStateIsTheObjectRowsStateOrNoRow) {
    auto session = openAdmin();
    auto state = [&](int32_t bb, qint64 id) {
        return callProcedure(*session, QStringLiteral("dbo.GOS"),
                             {param(QStringLiteral("ABB"), ftInteger, 1), param(QStringLiteral("AID"), ftLargeint, 2),
                              param(QStringLiteral("UOBB"), ftInteger, -2), param(QStringLiteral("UOID"), ftLargeint, -2),
                              param(QStringLiteral("BB"), ftInteger, bb), param(QStringLiteral("ID"), ftLargeint, id)})
            .set();
    };
    EXPECT_TRUE(state(7, 100).rows.empty());
    EXPECT_EQ(state(7, 100).fieldIndex(QStringLiteral("STAT")), 0);
    createObjectTable(*session);
    ASSERT_EQ(state(7, 101).rows.size(), 1u);
    EXPECT_EQ(state(7, 101).rows[0][0].toInt(), 2);
    EXPECT_EQ(state(7, 5000000000).rows[0][0].toInt(), 0);
    EXPECT_TRUE(state(7, 999).rows.empty());
}

TEST_F(SessionProceduresTest, ServerAddressIsThisMachinesFirstAdapter) {
    auto session = openAdmin();
    const auto outcome = callProcedure(*session, QStringLiteral("dbo.GMA"));
    const QString expected = kvp::primaryMacAddress();
    ASSERT_EQ(outcome.set().rows.size(), expected.isEmpty() ? 0u : 1u);
    if (!expected.isEmpty()) {
        EXPECT_EQ(text(outcome.field(QStringLiteral("MA"))), expected);
    }
}

// ---- logins and roles -------------------------------------------------------------------

class RoleProceduresTest : public SessionProceduresTest {
protected:
    void SetUp() override {
        SessionProceduresTest::SetUp();
        addPerson(QStringLiteral("alice"), QStringLiteral("pw-a"));                             // MeshvaultUser
        addPerson(QStringLiteral("bob"), QStringLiteral("pw-b"), {});                           // a user, no role
        addPerson(QStringLiteral("sam"), QStringLiteral("pw-s"), {QStringLiteral("MeshvaultUser")});
        openAdmin()->addServerRoleMember(QStringLiteral("sam"), QStringLiteral("securityadmin"));
        openAdmin()->createLogin(QStringLiteral("lonely"), QStringLiteral("pw-l"), QString());  // no user
    }

    static bool answer(kves::Session& session, const QString& procedure, const QList<Parameter>& names,
                       const QString& answerName) {
        QList<Parameter> params = names;
        params << inOut(answerName, ftBoolean, false);
        const QVariant value = callProcedure(session, procedure, params).value(answerName);
        EXPECT_FALSE(value.isNull()) << procedure.toStdString();
        return value.toBool();
    }
    static bool userInRole(kves::Session& session, const QString& procedure, const QString& user, const QString& role) {
        return answer(session, procedure,
                      {param(QStringLiteral("USERNAME"), ftString, user, 128),
                       param(QStringLiteral("ROLENAME"), ftString, role, 128)},
                      QStringLiteral("ISMEMEBER"));
    }
};

TEST_F(RoleProceduresTest, DatabaseAndServerRoleMembershipOfNamedUsers) {
    struct Case {
        const char* user;
        const char* procedure;
        const char* role;
        bool member;
    };
    const Case cases[] = {
        {"storeadmin", "dbo.U_I_R_M", "MeshvaultUser", true},     {"STOREADMIN", "dbo.U_I_R_M", "MeshvaultAdmin", true},
        {"alice", "dbo.U_I_R_M", "MeshvaultUser", true},          {"alice", "dbo.U_I_R_M", "MeshvaultAdmin", false},
        {"bob", "dbo.U_I_R_M", "MeshvaultUser", false},           {"bob", "dbo.U_I_R_M", "public", true},
        {"lonely", "dbo.U_I_R_M", "public", false},               {"nobody", "dbo.U_I_R_M", "MeshvaultUser", false},
        {"alice", "dbo.U_I_R_M", "NoSuchRole", false},            {"storeadmin", "dbo.U_I_S_R_M", "sysadmin", true},
        {"alice", "dbo.U_I_S_R_M", "sysadmin", false},            {"sam", "dbo.U_I_S_R_M", "securityadmin", true},
        {"sam", "dbo.U_I_S_R_M", "sysadmin", false},              {"alice", "dbo.U_I_S_R_M", "MeshvaultUser", false},
        {"nobody", "dbo.U_I_S_R_M", "sysadmin", false},
    };
    auto session = openAdmin();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.procedure) + " " + c.user + " " + c.role);
        EXPECT_EQ(userInRole(*session, QString::fromLatin1(c.procedure), QString::fromLatin1(c.user),
                             QString::fromLatin1(c.role)),
                  c.member);
    }
}

TEST_F(RoleProceduresTest, TheOwnLoginsServerRoles) {
    struct Case {
        const char* login;
        const char* password;
        const char* role;
        bool member;
    };
    const Case cases[] = {
        {"storeadmin", "Adm1n-Secret", "sysadmin", true}, {"storeadmin", "Adm1n-Secret", "MeshvaultAdmin", false},
        {"alice", "pw-a", "sysadmin", false},            {"sam", "pw-s", "securityadmin", true},
        {"sam", "pw-s", "SECURITYADMIN", true},           {"bob", "pw-b", "securityadmin", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.login) + " " + c.role);
        auto session = open(QString::fromLatin1(c.login), QString::fromLatin1(c.password));
        EXPECT_EQ(answer(*session, QStringLiteral("dbo.L_I_S_R_M"),
                         {param(QStringLiteral("ROLENAME"), ftString, QString::fromLatin1(c.role), 128)},
                         QStringLiteral("ISMEMEBER")),
                  c.member);
    }
}

TEST_F(RoleProceduresTest, LoginsAndUsersExist) {
    auto session = open(QStringLiteral("alice"), QStringLiteral("pw-a"));
    auto exists = [&](const char* procedure, const QString& name) {
        return answer(*session, QString::fromLatin1(procedure), {param(QStringLiteral("UN"), ftString, name, 1024)},
                      QStringLiteral("Exists"));
    };
    EXPECT_TRUE(exists("dbo.SQLL_E", QStringLiteral("lonely")));
    EXPECT_FALSE(exists("dbo.SQLU_E", QStringLiteral("lonely")));
    EXPECT_TRUE(exists("dbo.SQLU_E", QStringLiteral("Bob")));
    EXPECT_TRUE(exists("dbo.SQLL_E", QStringLiteral("alice  "))) << "trailing blanks are ignored";
    EXPECT_FALSE(exists("dbo.SQLL_E", QStringLiteral("ghost")));
    EXPECT_FALSE(exists("dbo.SQLU_E", QString(300, QLatin1Char('x'))));
}

// ---- the client's road: data-access connection and command ------------------------------

class SessionProceduresClientTest : public SessionProceduresTest {
protected:
    void SetUp() override {
        kves::registerEmbeddedProvider();
        SessionProceduresTest::SetUp();
    }
};

TEST_F(SessionProceduresClientTest, LoginSequenceThroughTheDataAccessLayer) {
    auto connection = connectAdmin();

    Command roleCheck(connection.get());
    roleCheck.setCommandType(cmdStoredProc);
    roleCheck.setCommandText(QStringLiteral("dbo.L_I_S_R_M"));
    roleCheck.createParameter(QStringLiteral("ROLENAME"), ftString, pdInput, 128, QStringLiteral("sysadmin"));
    roleCheck.createParameter(QStringLiteral("ISMEMEBER"), ftBoolean, pdInputOutput, 0, false);
    roleCheck.execute();
    EXPECT_TRUE(roleCheck.parameter(QStringLiteral("ISMEMEBER")).value.toBool());

    Command storeId(connection.get());
    storeId.setCommandType(cmdStoredProc);
    storeId.setCommandText(QStringLiteral("dbo.LKMV_GMVID"));
    storeId.createParameter(QStringLiteral("MVID"), ftInteger, pdOutput, 0);
    storeId.execute();
    EXPECT_EQ(storeId.parameter(QStringLiteral("MVID")).value.toInt(), kvtest::kStoreId);

    Command versions(connection.get());
    versions.setCommandType(cmdStoredProc);
    versions.setCommandText(QStringLiteral("dbo.GVI"));
    Dataset row = versions.open();
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.fieldByName(QStringLiteral("TV")).asString(), QStringLiteral("2.7.0.85405"));
    EXPECT_EQ(row.fieldByName(QStringLiteral("SPV")).asString(), QStringLiteral("2.7.0.55905"));

    Command lock(connection.get());
    lock.setCommandType(cmdStoredProc);
    lock.setCommandText(QStringLiteral("dbo.GAL"));
    lock.createParameter(QStringLiteral("RETURN_VALUE"), ftInteger, pdReturnValue, 0);
    lock.createParameter(QStringLiteral("RES"), ftWideString, pdInput, 255, QStringLiteral("STOREADMIN_1"));
    lock.createParameter(QStringLiteral("LM"), ftString, pdInput, 32, QStringLiteral("Exclusive"));
    lock.createParameter(QStringLiteral("LO"), ftString, pdInput, 32, QStringLiteral("Session"));
    lock.createParameter(QStringLiteral("LT"), ftInteger, pdInput, 0, 0);
    lock.createParameter(QStringLiteral("DBP"), ftString, pdInput, 128, QStringLiteral("public"));
    lock.execute();
    EXPECT_EQ(lock.parameter(QStringLiteral("RETURN_VALUE")).value.toInt(), 0);

    Command time(connection.get());
    time.setCommandType(cmdStoredProc);
    time.setCommandText(QStringLiteral("dbo.CDT_UTC"));
    StoreClock::setFixedTime(QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC));
    Dataset now = time.open();
    EXPECT_DOUBLE_EQ(now.field(0).asDateTime(), kvp::EncodeDateTime(2030, 1, 2, 3, 4, 5, 0));
}

}  // namespace
