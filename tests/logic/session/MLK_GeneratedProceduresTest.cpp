// The upkeep of generated procedures: the procedure-list runner on the embedded store, and the
// run over a home organization with generators that record what they are asked.
#include "MLK_GeneratedProcedures.h"
#include "MeshvaultSessionTestSupport.h"

#include "MLK_Globals.h"

namespace kvtest {
namespace {

// Generators that note every call and add, per filter or condition, one statement.
class TRecordingGenerators : public IlkProcedureGenerators {
public:
    int32_t AddIRFilterProcedures(const TskGenericTypeKey& AKey, TlkProcedureList& AList, bool& AFound) override
    {
        Calls << QStringLiteral("filter %1,%2").arg(AKey.Birthbase).arg(AKey.Identifier);
        AFound = true;
        AList.Add(QStringLiteral("CREATE VIEW dbo.RUN_FLT_%1 AS SELECT 1 AS A").arg(AKey.Identifier));
        return 1;
    }
    int32_t AddConditionProcedures(const TskGenericTypeKey& AKey, TlkProcedureList& AList, bool& AFound) override
    {
        Calls << QStringLiteral("condition %1,%2").arg(AKey.Birthbase).arg(AKey.Identifier);
        AFound = true;
        AList.Add(QStringLiteral("CREATE VIEW dbo.RUN_CND_%1 AS SELECT 1 AS A").arg(AKey.Identifier));
        return 1;
    }
    bool ObjectTypeExists(const TskObjectTypeKey& AKey) override { return AKey.Identifier != 99999; }
    int32_t AddAssignCommandIRProcedures(const TskObjectTypeKey& AType, const TskAssignCommandKey& AKey,
                                         TlkProcedureList&, bool& ARead) override
    {
        Calls << QStringLiteral("assign %1,%2 of %3,%4").arg(AKey.Birthbase).arg(AKey.Identifier).arg(AType.Birthbase).arg(AType.Identifier);
        ARead = !UnreadableCommands.contains(AKey.Identifier);
        return ARead ? 1 : 53000;
    }
    int32_t CreateAllIRStoredProcedures() override
    {
        Calls << QStringLiteral("all IR");
        return 1;
    }
    TskObjectTypeKeys ObjectTypesWithMatchingRules() override { return MatchingRuleTypes; }
    int32_t CreateMissingOMRStoredProcedures(const TskObjectTypeKeys& AKeys) override
    {
        Calls << QStringLiteral("matching rules %1").arg(AKeys.count());
        return 1;
    }
    int32_t ReReadDefinitions() override
    {
        Calls << QStringLiteral("re-read");
        return 1;
    }

    QStringList Calls;
    TskObjectTypeKeys MatchingRuleTypes;
    QList<int32_t> UnreadableCommands;
};

class GeneratedProceduresTest : public LogicSessionTest {
protected:
    TlkMeshvault& LoggedIn()
    {
        TlkMeshvault& s = NewSession();
        EXPECT_EQ(SessionLogin(s), 1) << s.Messages().toStdString();
        return s;
    }
    bool ViewExists(const QString& AName)
    {
        TskMeshvaultADOQuery query(session->Connection()->GetADOConnection());
        query.SetSQL(QStringLiteral("SELECT name FROM sys.views WHERE name = '%1'").arg(AName));
        query.Open();
        return query.Dataset().recordCount() == 1;
    }
    std::unique_ptr<TWideStringList> Script(const QStringList& ALines) { return std::make_unique<TWideStringList>(ALines); }
};

TEST_F(GeneratedProceduresTest, TheRunnerRunsEveryKindOfEntryAndGivesTheLastScriptsResult)
{
    TlkMeshvault& s = LoggedIn();
    struct TCase {
        const char* Name;
        bool EmptyLastScript;
        int32_t Result;
    };
    for (const TCase& c : {TCase{"a script with statements last", false, 1}, TCase{"a script without statements last", true, 4}}) {
        SCOPED_TRACE(c.Name);
        TlkProcedureList list;
        const QString suffix = c.EmptyLastScript ? QStringLiteral("E") : QStringLiteral("S");
        list.Add(QStringLiteral("CREATE VIEW dbo.PLAIN_%1 AS SELECT 1 AS A").arg(suffix));
        auto procedure = std::make_unique<TskMeshvaultADOStoredProc>();
        procedure->SetProcedureName(QStringLiteral("dbo.LKMV_GIXDS"));
        list.AddProcedure(QString::fromUtf16(ProcedureListScriptLine), std::move(procedure));
        list.AddScript(QString::fromUtf16(ProcedureListScriptLine),
                       Script({QStringLiteral("CREATE VIEW dbo.SCRIPT_%1 AS SELECT 1 AS A").arg(suffix), QStringLiteral("GO")}));
        if (c.EmptyLastScript)
            list.AddScript(QString::fromUtf16(ProcedureListScriptLine), Script({QStringLiteral("GO")}));
        list.AddOther(QString::fromUtf16(ProcedureListScriptLine), std::make_unique<TlkProcedureList::TOtherObject>());
        EXPECT_EQ(RunProcedureList(s, list, 1, QStringLiteral("CMCSP")), c.Result) << s.Messages().toStdString();
        EXPECT_FALSE(list.HasObjects());
        EXPECT_TRUE(ViewExists(QStringLiteral("PLAIN_") + suffix));
        EXPECT_TRUE(ViewExists(QStringLiteral("SCRIPT_") + suffix));
    }
}

TEST_F(GeneratedProceduresTest, AnExceptionMidwayGivesItsCodeAndFreesEveryObject)
{
    TlkMeshvault& s = LoggedIn();
    TlkProcedureList list;
    list.AddScript(QString::fromUtf16(ProcedureListScriptLine), Script({QStringLiteral("CREATE VIEW dbo.BEFORE_FAULT AS SELECT 1 AS A")}));
    list.Add(QStringLiteral("SELECT FROM nothing at all"));
    list.AddScript(QString::fromUtf16(ProcedureListScriptLine), Script({QStringLiteral("CREATE VIEW dbo.AFTER_FAULT AS SELECT 1 AS A")}));
    const int32_t result = RunProcedureList(s, list, 1, QStringLiteral("CMIRFSP"));
    EXPECT_NE(result, 1);
    EXPECT_NE(result, 4);
    EXPECT_TRUE(s.Messages().contains(QStringLiteral("CMIRFSP"))) << s.Messages().toStdString();
    EXPECT_FALSE(list.HasObjects());
    EXPECT_TRUE(ViewExists(QStringLiteral("BEFORE_FAULT")));
    EXPECT_FALSE(ViewExists(QStringLiteral("AFTER_FAULT")));
}

TEST_F(GeneratedProceduresTest, AListThatDoesNotRunStillFreesItsObjects)
{
    TlkMeshvault& s = LoggedIn();
    TlkProcedureList list;
    list.AddScript(QString::fromUtf16(ProcedureListScriptLine), Script({QStringLiteral("CREATE VIEW dbo.NEVER_RUN AS SELECT 1 AS A")}));
    EXPECT_EQ(RunProcedureList(s, list, 53000, QStringLiteral("CMCSP")), 53000);
    EXPECT_FALSE(list.HasObjects());
    EXPECT_FALSE(ViewExists(QStringLiteral("NEVER_RUN")));
}

// A home organization's definitions and holders of assign commands, as rows of the store.
class IRStoredProcsTest : public GeneratedProceduresTest {
protected:
    void AddFilterLike(const char* ATable, int32_t AIdentifier, int64_t AHomeID = 5)
    {
        StoreRows(QStringLiteral("INSERT INTO %1 (%1_BB, %1_ID, %1_NAM_BB, %1_NAM_ID, %1_HOBB, %1_HOID, %1_OTBB, %1_OTID)"
                                 " VALUES (1, ?, 0, 0, 1, ?, 0, 1)")
                      .arg(QString::fromLatin1(ATable)),
                  {{AIdentifier, qint64(AHomeID)}});
    }
    // A property row of AObject with one value version; gives the property row's identifier.
    int64_t AddValue(const TskObjectKey& AObject, int32_t AProperty)
    {
        const int64_t op = ++FNext;
        StoreRows(QStringLiteral("INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB,"
                                 " OP_HOID, OP_STAT) VALUES (1, ?, ?, ?, 0, ?, 1, 1, 5, 1)"),
                  {{qint64(op), AObject.Birthbase, qint64(AObject.Identifier), AProperty}});
        StoreRows(QStringLiteral("INSERT INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB,"
                                 " OPV_HOID, OPV_STAT, OPV_OBB, OPV_OID) VALUES (1, ?, 45000, 0, 0, ?, 1, 5, 1, ?, ?)"),
                  {{qint64(op), AProperty, AObject.Birthbase, qint64(AObject.Identifier)}});
        return op;
    }
    void AddObject(const TskObjectKey& AKey, int32_t AObjectType)
    {
        StoreRows(QStringLiteral("INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                                 " VALUES (?, ?, 0, ?, 1, 1, 5, 1, 0)"),
                  {{AKey.Birthbase, qint64(AKey.Identifier), AObjectType}});
    }
    // A template (66) or app action (72) for the target type (0, ATarget) with one command
    // object whose short text is AText.
    void AddHolder(int32_t AObjectType, int32_t ATargetProperty, int32_t ACommandsProperty, int32_t ATextProperty,
                   int32_t ATarget, const QString& AText)
    {
        const TskObjectKey holder{1, ++FNext};
        const TskObjectKey command{1, ++FNext};
        AddObject(holder, AObjectType);
        AddObject(command, 1);
        const int64_t target = AddValue(holder, ATargetProperty);
        StoreRows(QStringLiteral("INSERT INTO OPVOTL (OPVOTL_OPVOPBB, OPVOTL_OPVOPID, OPVOTL_OPVDAT, OPVOTL_OPVTIM,"
                                 " OPVOTL_OTBB, OPVOTL_OTID) VALUES (1, ?, 45000, 0, 0, ?)"),
                  {{qint64(target), ATarget}});
        const int64_t commands = AddValue(holder, ACommandsProperty);
        StoreRows(QStringLiteral("INSERT INTO OPVOL (OPVOL_OPVOPBB, OPVOL_OPVOPID, OPVOL_OPVDAT, OPVOL_OPVTIM, OPVOL_OBB,"
                                 " OPVOL_OID, OPVOL_LANG, OPVOL_ORDR) VALUES (1, ?, 45000, 0, 1, ?, 0, 0)"),
                  {{qint64(commands), qint64(command.Identifier)}});
        const int64_t text = AddValue(command, ATextProperty);
        StoreRows(QStringLiteral("INSERT INTO OPVST (OPVST_ID, OPVST_TXT) VALUES (?, ?)"), {{qint64(text), AText}});
        StoreRows(QStringLiteral("INSERT INTO OPVTT (OPVTT_OPVOPBB, OPVTT_OPVOPID, OPVTT_OPVDAT, OPVTT_OPVTIM,"
                                 " OPVTT_LANG, OPVTT_STID) VALUES (1, ?, 45000, 0, 0, ?)"),
                  {{qint64(text), qint64(text)}});
    }
    void AddTemplate(int32_t ATarget, const QString& AText) { AddHolder(66, 562, 426, 526, ATarget, AText); }
    void AddAppAction(int32_t ATarget, const QString& AText) { AddHolder(72, 456, 461, 465, ATarget, AText); }

    const TskObjectKey Home{1, 5};
    int64_t FNext = 1000;
};

TEST_F(IRStoredProcsTest, TheRunCallsTheGeneratorsInItsOrder)
{
    AddFilterLike("FLT", 11);
    AddFilterLike("FLT", 12, 6);
    AddFilterLike("CND", 21);
    AddTemplate(1, QStringLiteral("0000000100000005"));
    AddAppAction(1, QStringLiteral("000000020000000A"));
    TlkMeshvault& s = LoggedIn();
    TRecordingGenerators generators;
    generators.MatchingRuleTypes = {TskObjectTypeKey::Create(0, 0, 1)};
    TlkGeneratedProcedures upkeep(s, generators);
    ASSERT_EQ(upkeep.CreateIRStoredProcs(Home, true), 1) << s.Messages().toStdString();
    EXPECT_EQ(generators.Calls, (QStringList{QStringLiteral("re-read"), QStringLiteral("filter 1,11"),
                                             QStringLiteral("all IR"), QStringLiteral("matching rules 1"),
                                             QStringLiteral("condition 1,21"), QStringLiteral("assign 1,5 of 0,1"),
                                             QStringLiteral("assign 2,10 of 0,1")}));
    EXPECT_TRUE(ViewExists(QStringLiteral("RUN_FLT_11")));
    EXPECT_TRUE(ViewExists(QStringLiteral("RUN_CND_21")));
}

TEST_F(IRStoredProcsTest, WithoutFiltersOrMatchingRulesThoseStepsAreSkipped)
{
    TlkMeshvault& s = LoggedIn();
    TRecordingGenerators generators;
    TlkGeneratedProcedures upkeep(s, generators);
    ASSERT_EQ(upkeep.CreateIRStoredProcs(Home, false), 1) << s.Messages().toStdString();
    EXPECT_EQ(generators.Calls, QStringList{QStringLiteral("all IR")});
}

TEST_F(IRStoredProcsTest, AnUnreadableAssignCommandAddsOneMessageAndTheRunGoesOn)
{
    AddTemplate(1, QStringLiteral("0000000100000005"));
    AddAppAction(1, QStringLiteral("0000000100000006"));
    TlkMeshvault& s = LoggedIn();
    TRecordingGenerators generators;
    generators.UnreadableCommands = {5};
    TlkGeneratedProcedures upkeep(s, generators);
    ASSERT_EQ(upkeep.CreateIRStoredProcs(Home, false), 1) << s.Messages().toStdString();
    EXPECT_EQ(generators.Calls.last(), QStringLiteral("assign 1,6 of 0,1"));
    EXPECT_EQ(s.Messages().count(QStringLiteral("Unable to read assign command. Skipping Assign Command Key - 0000000100000005")), 1)
        << s.Messages().toStdString();
}

TEST_F(IRStoredProcsTest, AKeyTextThatIsNotHexadecimalGivesACode)
{
    AddTemplate(1, QStringLiteral("00000001XYZ00005"));
    TlkMeshvault& s = LoggedIn();
    TRecordingGenerators generators;
    TlkGeneratedProcedures upkeep(s, generators);
    const int32_t result = upkeep.CreateIRStoredProcs(Home, false);
    EXPECT_NE(result, 1);
    EXPECT_TRUE(s.Messages().contains(QStringLiteral("CIRSP"))) << s.Messages().toStdString();
    EXPECT_FALSE(generators.Calls.join(u';').contains(QStringLiteral("assign")));
}

TEST_F(IRStoredProcsTest, AssignCommandsOfUnknownTypesAreSkipped)
{
    TlkMeshvault& s = LoggedIn();
    TRecordingGenerators generators;
    TlkGeneratedProcedures upkeep(s, generators);
    EXPECT_EQ(upkeep.CreateMissingAssignCommandIRStoredProcedures({{{1, 5}, TskObjectTypeKey::Create(0, 9, 99999)}}), 1);
    EXPECT_TRUE(generators.Calls.isEmpty());
    EXPECT_EQ(upkeep.CreateMissingIRFilterStoredProcedures({}), 1);
}

}  // namespace
}  // namespace kvtest
