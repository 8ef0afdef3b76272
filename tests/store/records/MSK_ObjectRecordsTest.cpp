// Records of objects, object properties and property states: the acting user and the
// session's context on every object call, the home-organization rule with its exemptions,
// validation order and site codes, which states write, and writes read back from the store.
#include "MSK_ObjectRecords.h"

#include "RecordTestSupport.h"

using namespace kvp::db;
using kvtest::OwnMessages;
using kvtest::LineParameters;
using kvtest::ProcedureSpy;
using kvtest::PutInState;

namespace {

constexpr int64_t BigId = 5000000000LL;

// An object as the object model presents it: hooks that answer what the model says.
class TdbHookedObject : public TdbObject {
public:
    using TdbObject::TdbObject;
    bool CanOverrideSecurity() const override { return OverrideSecurity; }
    bool IsSystemUse() const override { return SystemUse; }
    TskObjectKey GetAppKey() const override { return AppKey; }

    bool OverrideSecurity = false;
    bool SystemUse = false;
    TskObjectKey AppKey = UndefinedObjectKey;
};

class ObjectRecordsTest : public kvtest::RecordTest {
protected:
    // A writable object of type (0, 2) of the connection's home organization.
    static void Fill(TdbObject& O, int64_t AId = BigId)
    {
        O.BB = 7;
        O.ID = AId;
        O.OTBB = 0;
        O.OTID = 2;
        O.HB = 7;
        O.LANG = 1031;
        O.STAT = 1;
    }

    static void Fill(TdbObjectProperty& P, int64_t AId = BigId + 10)
    {
        P.BB = 7;
        P.ID = AId;
        P.OBB = 7;
        P.OID = BigId;
        P.OTPBB = 3;
        P.OTPID = 44;
        P.HB = 7;
        P.STAT = 2;
        P.IG = true;
        P.IO = false;
    }
};

// ---------------------------------------------------------------------------------------
// TdbObject: acting user and context

TEST_F(ObjectRecordsTest, ActingUserOfReadsAndWrites)
{
    TskMeshvaultConnection& c = Session();
    ProcedureSpy spy({QStringLiteral("dbo.O_R"), QStringLiteral("dbo.O_WN"), QStringLiteral("dbo.O_WU")});
    struct Case {
        const char* Name;
        TskObjectKey Impersonated;
        TskObjectKey Associate;
        TskObjectKey ReadAndNewUser;  // dbo.O_R and dbo.O_WN
        TskObjectKey UpdateUser;      // dbo.O_WU
        int ExecutedByOther;
    };
    const TskObjectKey nobody{-2, -2};
    const Case cases[] = {
        {"someone impersonated", {5, 50}, {5, 40}, {5, 50}, {5, 40}, 1},
        {"the associate impersonated", {5, 40}, {5, 40}, {5, 40}, {5, 40}, 0},
        {"only the current associate", UndefinedObjectKey, {5, 40}, {5, 40}, {5, 40}, 0},
        {"neither", UndefinedObjectKey, UndefinedObjectKey, nobody, nobody, 1},
        {"impersonated without an associate", {5, 50}, UndefinedObjectKey, {5, 50}, nobody, 1},
    };
    int64_t id = BigId;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        c.CurrentAssociateKey = k.Associate;
        TdbObject O(&c);
        Fill(O, ++id);
        O.SetImpersonateAsUserKey(k.Impersonated);
        spy.Clear();
        ASSERT_EQ(O.Write(nullptr), 1) << O.GetMessages().toStdString();
        PutInState(O, drsChanged);
        ASSERT_EQ(O.Write(nullptr), 1) << O.GetMessages().toStdString();
        ASSERT_EQ(O.Read(), 1) << O.GetMessages().toStdString();
        ASSERT_EQ(spy.Calls().size(), 3u);
        for (const auto& call : spy.Calls()) {
            SCOPED_TRACE(call.Procedure.toStdString());
            const TskObjectKey expected = call.Procedure.endsWith(QLatin1String("O_WU")) ? k.UpdateUser : k.ReadAndNewUser;
            EXPECT_EQ(call.Arg("UOBB").toInt(), expected.Birthbase);
            EXPECT_EQ(call.Arg("UOID").toLongLong(), expected.Identifier);
            EXPECT_EQ(call.Arg("EXBY").toInt(), k.ExecutedByOther) << "computed from the acting user in every call";
        }
    }
}

TEST_F(ObjectRecordsTest, EveryObjectCallNamesTheSessionsContextAndTheModelsHooks)
{
    TskMeshvaultConnection& c = Session();
    ProcedureSpy spy({QStringLiteral("dbo.O_R"), QStringLiteral("dbo.O_WN")});
    for (bool hooked : {false, true}) {
        SCOPED_TRACE(hooked);
        TdbHookedObject O(&c);
        Fill(O, BigId + (hooked ? 1 : 0));
        if (hooked) {
            O.OverrideSecurity = true;
            O.SystemUse = true;
            O.AppKey = TskObjectKey::Create(3, BigId + 33);
        }
        spy.Clear();
        ASSERT_EQ(O.Write(nullptr), 1) << O.GetMessages().toStdString();
        ASSERT_EQ(O.Read(), 1);
        ASSERT_EQ(spy.Calls().size(), 2u);
        for (const auto& call : spy.Calls()) {
            SCOPED_TRACE(call.Procedure.toStdString());
            EXPECT_EQ(call.Arg("MID").toInt(), c.GetManufacturerID());
            EXPECT_EQ(call.Arg("AID").toInt(), 1);
            EXPECT_EQ(call.Arg("CHOBB").toInt(), 7);
            EXPECT_EQ(call.Arg("CHOID").toLongLong(), 1);
            EXPECT_FALSE(call.Arg("APPBB").isNull()) << "an undefined app travels as -1, not as NULL";
            EXPECT_EQ(call.Arg("APPBB").toInt(), hooked ? 3 : -1);
            EXPECT_EQ(call.Arg("APPID").toLongLong(), hooked ? BigId + 33 : -1);
            EXPECT_EQ(call.Arg("SU").toBool(), hooked);
        }
        EXPECT_EQ(spy.Calls()[1].Arg("IS").toBool(), hooked) << "the read names the security override";
        EXPECT_FALSE(spy.Calls()[0].Args.contains(QStringLiteral("IS"))) << "the writes do not";
    }
}

TEST_F(ObjectRecordsTest, ScriptLineOfAnObjectWithoutAppOrAssociate)
{
    TskMeshvaultConnection& c = Session();
    TdbObject O(&c);
    Fill(O);
    TskMeshvaultScript script;
    ASSERT_EQ(O.Write(&script), 1);
    ASSERT_EQ(script.size(), 1);
    EXPECT_EQ(script[0], QStringLiteral("   EXEC dbo.O_WN                @MID=0, @AID=1, @CHOBB=7, @CHOID=1, @UOBB=-2, "
                                        "@UOID=-2, @EXBY=1, @OBB=7, @OID=5000000000, @OTBB=0, @OTID=2, @HB=7, @HOBB=7, "
                                        "@HOID=1, @APPBB=-1, @APPID=-1, @STAT=1, @LANG=1031, @SU=False"));
}

// ---------------------------------------------------------------------------------------
// TdbObject: checks, states, store

TEST_F(ObjectRecordsTest, HomeOrganizationIsComparedWithItsExemptions)
{
    TskMeshvaultConnection& c = Session();
    struct Case {
        int32_t OTBB, OTID, HOBB;
        int64_t HOID;
        bool Writes;
    };
    const Case cases[] = {
        {0, 2, 7, 1, true},    {0, 2, 9, 9, false},  {0, 57, 9, 9, true}, {0, 3, 9, 9, true},
        {0, 6, 0, 0, true},    {0, 1, 7, 1, true},   {0, 1, 0, 0, true},  {0, 1, 9, 9, false},
        {0, 1, 0, 5, false},   {1, 57, 9, 9, false}, {0, 4, 0, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "type (" << k.OTBB << ", " << k.OTID << ") home (" << k.HOBB << ", " << k.HOID << ")");
        TdbObject O(&c);
        Fill(O);
        O.OTBB = k.OTBB;
        O.OTID = k.OTID;
        O.HOBB = k.HOBB;
        O.HOID = k.HOID;
        TskMeshvaultScript script;
        EXPECT_EQ(O.Write(&script), k.Writes ? 1 : 52014);
        EXPECT_EQ(script.size(), k.Writes ? 1 : 0);
        EXPECT_EQ(O.GetMessages(), k.Writes ? QString() : QStringLiteral(" [O.W4] \tHome Organization mismatch\r\n"));
        EXPECT_EQ(O.HOBB, k.HOBB) << "compared, never copied";
    }
}

TEST_F(ObjectRecordsTest, WriteRulesOfTheObject)
{
    TskMeshvaultConnection& c = Session();
    auto rules = kvtest::RulesOf<TdbObject>("O", [](TdbObject& O) { Fill(O); }, "W5", 52014);
    rules.Validations = {{"W1", "Object key is missing", [](TdbObject& O) { O.ID = -1; }},
                         {"W2", "HomeBase key is missing", [](TdbObject& O) { O.HB = -1; }},
                         {"W3", "ObjectType key is missing", [](TdbObject& O) { O.OTBB = -1; }},
                         {"W4", "Home Organization mismatch", [](TdbObject& O) { O.HOID = 2; }}};
    kvtest::CheckWriteRules(c, rules);
}

TEST_F(ObjectRecordsTest, WhichStatesWriteWhichProcedure)
{
    TskMeshvaultConnection& c = Session();
    struct Case {
        TdbRecordState State;
        int32_t Result;
        const char* Procedure;
    };
    const Case cases[] = {{drsNew, 1, "dbo.O_WN"},           {drsChanged, 1, "dbo.O_WU"},
                          {drsSync, 1, nullptr},             {drsUndefined, 52014, nullptr},
                          {drsDelete, 52014, nullptr}, {drsDeleted, 52014, nullptr}};
    for (const Case& k : cases) {
        SCOPED_TRACE(kvtest::StateName(k.State));
        TdbObject O(&c);
        Fill(O);
        PutInState(O, k.State);
        TskMeshvaultScript script;
        EXPECT_EQ(O.Write(&script), k.Result);
        ASSERT_EQ(script.size(), k.Procedure ? 1 : 0);
        if (k.Procedure) {
            EXPECT_EQ(kvtest::LineProcedure(script[0]), QString::fromLatin1(k.Procedure));
        }
        EXPECT_EQ(O.RecordState(), k.State);
        EXPECT_TRUE(O.GetMessages().isEmpty());
    }
}

TEST_F(ObjectRecordsTest, ObjectWrittenReadBackAndUpdated)
{
    TskMeshvaultConnection& c = Session();
    TskMeshvaultScript script;
    TdbObject O(&c);
    Fill(O);
    ASSERT_EQ(O.Write(&script), 1);
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1) << c.MessageList().join(u'\n').toStdString();

    TdbObject back(&c);
    back.BB = 7;
    back.ID = BigId;
    ASSERT_EQ(back.Read(), 1) << back.GetMessages().toStdString();
    EXPECT_EQ(back.RecordState(), drsSync);
    EXPECT_EQ(back.OTID, 2);
    EXPECT_EQ(back.HOBB, 7);
    EXPECT_EQ(back.HOID, 1);
    EXPECT_EQ(back.LANG, 1031);
    EXPECT_EQ(back.STAT, 1);

    back.STAT = 0;  // archived
    back.SetRecordChanged();
    ASSERT_EQ(back.Write(nullptr), 1) << back.GetMessages().toStdString();
    TdbObject again(&c);
    again.BB = 7;
    again.ID = BigId;
    ASSERT_EQ(again.Read(), 1);
    EXPECT_EQ(again.STAT, 0);
}

TEST_F(ObjectRecordsTest, ObjectReadWithoutKeyOrRow)
{
    TskMeshvaultConnection& c = Session();
    ProcedureSpy spy({QStringLiteral("dbo.O_R")});
    TdbObject O(&c);
    Fill(O);
    O.BB = -1;
    EXPECT_EQ(O.Read(), 140);
    EXPECT_TRUE(spy.Calls().empty()) << "no call without a key";
    O.BB = 7;
    EXPECT_EQ(O.Read(), 140) << "no row";
    EXPECT_EQ(spy.Calls().size(), 1u);
    EXPECT_TRUE(O.GetMessages().isEmpty());
    EXPECT_EQ(O.RecordState(), drsNew);
    c.CloseSession();
    EXPECT_EQ(O.Read(), 12);
    EXPECT_EQ(O.Write(nullptr), 12);
}

TEST_F(ObjectRecordsTest, ResetAndAssign)
{
    TskMeshvaultConnection& c = Session();
    TdbObject O(&c);
    EXPECT_EQ(O.HOBB, 7) << "the connection's home organization";
    EXPECT_EQ(O.HOID, 1);
    EXPECT_EQ(O.LANG, c.GetLanguage());
    EXPECT_EQ(O.STAT, 1);
    Fill(O);
    O.SetImpersonateAsUserKey({5, 50});
    O.SetRecordSync();
    TdbObject copy(&c);
    copy.Assign(O);
    EXPECT_EQ(copy.ID, BigId);
    EXPECT_EQ(copy.RecordState(), drsSync);
    EXPECT_TRUE(MatchKeys(copy.ImpersonateAsUserKey(), TskObjectKey{5, 50}));
    O.Reset();
    EXPECT_EQ(O.ID, -1);
    EXPECT_TRUE(O.ImpersonateAsUserKey().IsUndefinedKey());
    EXPECT_EQ(O.RecordState(), drsNew);
}

// ---------------------------------------------------------------------------------------
// TdbObjectProperty

TEST_F(ObjectRecordsTest, ObjectPropertyWriteRulesThenTakesTheHomeOrganization)
{
    TskMeshvaultConnection& c = Session();
    auto rules = kvtest::RulesOf<TdbObjectProperty>("OP", [](TdbObjectProperty& P) { Fill(P); }, "W6", 52014);
    rules.Validations = {{"W1", "ObjectProperty key is missing", [](TdbObjectProperty& P) { P.BB = -1; }},
                         {"W2", "HomeBase key is missing", [](TdbObjectProperty& P) { P.HB = -1; }},
                         {"W3", "Object key is missing", [](TdbObjectProperty& P) { P.OID = -1; }},
                         {"W4", "ObjectTypeProperty key is missing", [](TdbObjectProperty& P) { P.OTPBB = -1; }},
                         {"W5", "Status not defined", [](TdbObjectProperty& P) { P.STAT = -1; }}};
    // A failed check copies no home organization.
    rules.Unchanged = [](const TdbObjectProperty& ABefore, const TdbObjectProperty& AAfter) {
        return AAfter.HOBB == ABefore.HOBB && AAfter.HOID == ABefore.HOID;
    };
    kvtest::CheckWriteRules(c, rules);

    TdbObjectProperty P(&c);
    Fill(P);
    TskMeshvaultScript script;
    ASSERT_EQ(P.Write(&script), 1);
    EXPECT_EQ(P.HOBB, 7) << "copied from the connection and kept";
    EXPECT_EQ(P.HOID, 1);
    const auto parameters = LineParameters(script[0]);
    EXPECT_EQ(parameters.value(QStringLiteral("HOBB")), QStringLiteral("7"));
    EXPECT_EQ(parameters.value(QStringLiteral("IG")), QStringLiteral("True"));
    EXPECT_EQ(kvtest::LineParameterNames(script[0]),
              (QStringList{"OPBB", "OPID", "OBB", "OID", "OTPBB", "OTPID", "HB", "HOBB", "HOID", "STAT", "IG", "IO"}));

    P.HOBB = 9;  // a home organization of its own is kept
    P.HOID = 9;
    script.clear();
    ASSERT_EQ(P.Write(&script), 1);
    EXPECT_EQ(LineParameters(script[0]).value(QStringLiteral("HOBB")), QStringLiteral("9"));
}

TEST_F(ObjectRecordsTest, WhichStatesWriteAnObjectProperty)
{
    TskMeshvaultConnection& c = Session();
    struct Case {
        TdbRecordState State;
        int32_t Result;
        const char* Procedure;
    };
    const Case cases[] = {{drsNew, 1, "dbo.OP_WN"},
                          {drsChanged, 1, "dbo.OP_WU"},
                          {drsSync, 1, nullptr},
                          {drsUndefined, 52014, nullptr},
                          {drsDelete, 52014, nullptr},
                          {drsDeleted, 52014, nullptr}};
    for (const Case& k : cases) {
        SCOPED_TRACE(kvtest::StateName(k.State));
        TdbObjectProperty P(&c);
        Fill(P);
        PutInState(P, k.State);
        TskMeshvaultScript script;
        EXPECT_EQ(P.Write(&script), k.Result);
        ASSERT_EQ(script.size(), k.Procedure ? 1 : 0);
        if (k.Procedure) {
            EXPECT_EQ(kvtest::LineProcedure(script[0]), QString::fromLatin1(k.Procedure));
        }
        EXPECT_TRUE(P.GetMessages().isEmpty());
    }
}

TEST_F(ObjectRecordsTest, ObjectPropertyWrittenReadBackAndUpdated)
{
    TskMeshvaultConnection& c = Session();
    TdbObjectProperty P(&c);
    Fill(P);
    ASSERT_EQ(P.Write(nullptr), 1) << P.GetMessages().toStdString();
    TdbObjectProperty back(&c);
    back.BB = 7;
    back.ID = P.ID;
    ASSERT_EQ(back.Read(), 1) << back.GetMessages().toStdString();
    EXPECT_EQ(back.OID, BigId);
    EXPECT_EQ(back.OTPID, 44);
    EXPECT_EQ(back.HOBB, 7);
    EXPECT_EQ(back.STAT, 2);
    EXPECT_TRUE(back.IG);
    EXPECT_FALSE(back.IO);

    back.IO = true;
    back.SetRecordChanged();
    TskMeshvaultScript script;
    ASSERT_EQ(back.Write(&script), 1);
    EXPECT_EQ(kvtest::LineProcedure(script[0]), QStringLiteral("dbo.OP_WU"));
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
    TdbObjectProperty again(&c);
    again.BB = 7;
    again.ID = P.ID;
    ASSERT_EQ(again.Read(), 1);
    EXPECT_TRUE(again.IO);

    TdbObjectProperty missing(&c);
    missing.BB = 7;
    missing.ID = 1;
    EXPECT_EQ(missing.Read(), 52015);
    EXPECT_TRUE(missing.GetMessages().isEmpty());
}

TEST_F(ObjectRecordsTest, ObjectPropertyRereadTakesNullFlagsAsNotSet)
{
    TskMeshvaultConnection& c = Connect();
    TdbObjectProperty P(&c);
    P.IG = true;
    P.IO = true;
    QList<FieldDef> fields;
    for (const char* column : {"OP_BB", "OP_ID", "OP_OBB", "OP_OID", "OP_OTPBB", "OP_OTPID", "OP_HB", "OP_HOBB",
                               "OP_HOID", "OP_STAT", "OP_IG", "OP_IO"})
        fields.append(FieldDef{QString::fromLatin1(column), ftLargeint, 0});
    const Dataset row = kvtest::OneRow(fields, {7, qint64(BigId), 7, qint64(BigId), 3, 44, 7, 7, qint64(1), 255, {}, {}});
    ASSERT_EQ(P.ReadFromDataSet(row), 1);
    EXPECT_FALSE(P.IG) << "a NULL flag is not set, not the flag held before";
    EXPECT_FALSE(P.IO);
    EXPECT_EQ(P.STAT, -1);
    EXPECT_EQ(P.OID, BigId);
    EXPECT_EQ(P.RecordState(), drsSync);
}

// ---------------------------------------------------------------------------------------
// TdbObjectPropertyBaseState

TEST_F(ObjectRecordsTest, PropertyStateCopiesOnlyChangedCodesAndKeepsTheBaseWrite)
{
    TskMeshvaultConnection& c = Session();
    TdbObjectPropertyBaseState source(&c), S(&c);
    EXPECT_EQ(S.STAT, -1);
    EXPECT_EQ(S.DAT, -1);
    source.STAT = 1;
    source.OVRDN = 2;
    source.OPID = BigId;
    source.FOriginalSTAT = 1;

    S.STAT = 1;
    S.OVRDN = 2;
    S.SetRecordSync();
    S.Copy(source);
    EXPECT_EQ(S.RecordState(), drsSync) << "equal codes: nothing happens";
    S.OVRDN = 3;
    S.Copy(source);
    EXPECT_EQ(S.OVRDN, 2);
    EXPECT_EQ(S.RecordState(), drsChanged);
    EXPECT_EQ(S.OPID, -1) << "Copy takes the codes only";

    S.Assign(source);
    EXPECT_EQ(S.OPID, BigId);
    EXPECT_EQ(S.FOriginalSTAT, -1) << "the original codes are not assigned";
    EXPECT_EQ(S.RecordState(), drsNew);

    TskMeshvaultScript script;
    EXPECT_EQ(S.Write(&script), 62);
    EXPECT_EQ(S.GetMessages(), QStringLiteral(" [OPBS.W] \tDummy method\r\n"));
    EXPECT_TRUE(script.isEmpty());
}

}  // namespace
