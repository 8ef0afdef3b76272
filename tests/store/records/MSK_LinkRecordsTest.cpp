// Records of link values: the append flag of a new object link, the NULL rule of its
// date-time halves, checks and states per link kind, the reverse link that never writes, and
// links written and read back from the store.
#include "MSK_LinkRecords.h"

#include "RecordTestSupport.h"

using namespace kvp::db;
using kvtest::LineParameterNames;
using kvtest::LineParameters;
using kvtest::LineProcedure;
using kvtest::PutInState;

namespace {

constexpr int64_t BigId = 5000000000LL;

// A store link as the object model presents it: it answers IsAppend from its object.
class TdbAppendingObjectLink : public TdbObjectPropertyValueObjectLink {
public:
    using TdbObjectPropertyValueObjectLink::TdbObjectPropertyValueObjectLink;
    bool IsAppend() const override { return Append; }
    bool Append = true;
};

class LinkRecordsTest : public kvtest::RecordTest {
protected:
    static void FillValueKey(TdbLinkValueKeyFields& L)
    {
        L.OPVOPBB = 7;
        L.OPVOPID = BigId;
        L.OPVDAT = 45000;
        L.OPVTIM = 250;
    }

    static void Fill(TdbObjectLinkFields& L)
    {
        FillValueKey(L);
        L.OBB = 7;
        L.OID = BigId + 1;
        L.LANG = 1031;
        L.ORDR = 3;
        L.DAT = 45001;
        L.TIM = 500;
    }
};

// ---------------------------------------------------------------------------------------
// Object links

TEST_F(LinkRecordsTest, NewObjectLinkSendsAppendChangedOneDoesNot)
{
    TskMeshvaultConnection& c = Session();
    for (bool append : {true, false}) {
        SCOPED_TRACE(append);
        TdbAppendingObjectLink L(&c);
        Fill(L);
        L.Append = append;
        TskMeshvaultScript script;
        ASSERT_EQ(L.Write(&script), 1);
        PutInState(L, drsChanged);
        ASSERT_EQ(L.Write(&script), 1);
        ASSERT_EQ(script.size(), 2);
        EXPECT_EQ(LineProcedure(script[0]), QStringLiteral("dbo.OPVOL_WN"));
        EXPECT_EQ(LineParameters(script[0]).value(QStringLiteral("APPEND")), append ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(LineProcedure(script[1]), QStringLiteral("dbo.OPVOL_WU"));
        EXPECT_EQ(LineParameterNames(script[1]),
                  (QStringList{"OPBB", "OPID", "OPVDAT", "OPVTIM", "OBB", "OID", "LANG", "ORDR", "DAT", "TIM"}));
    }
    TdbObjectPropertyValueObjectLink plain(&c);
    EXPECT_FALSE(plain.IsAppend());
}

TEST_F(LinkRecordsTest, ObjectLinkDateAndTimeAreNullEachOnItsOwn)
{
    TskMeshvaultConnection& c = Session();
    struct Case {
        int32_t DAT, TIM;
        const char* DatText;
        const char* TimText;
    };
    for (const Case& k : {Case{-1, 500, "NULL", "500"}, Case{45001, -1, "45001", "NULL"}, Case{-1, -1, "NULL", "NULL"}}) {
        TdbObjectPropertyValueObjectLink L(&c);
        Fill(L);
        L.DAT = k.DAT;
        L.TIM = k.TIM;
        TskMeshvaultScript script;
        ASSERT_EQ(L.Write(&script), 1);
        const auto parameters = LineParameters(script[0]);
        EXPECT_EQ(parameters.value(QStringLiteral("DAT")), QLatin1String(k.DatText));
        EXPECT_EQ(parameters.value(QStringLiteral("TIM")), QLatin1String(k.TimText));
    }
}

TEST_F(LinkRecordsTest, ObjectLinkWriteRulesAndStates)
{
    TskMeshvaultConnection& c = Session();
    using L = TdbObjectPropertyValueObjectLink;
    auto rules = kvtest::RulesOf<L>("OPVOL", [](L& R) { Fill(R); }, "W5", 52028);
    rules.Validations = {{"W1", "ObjectPropertyValue is missing", [](L& R) { R.OPVTIM = -1; }},
                         {"W2", "Object key is missing", [](L& R) { R.OID = -1; }},
                         {"W3", "Language is missing", [](L& R) { R.LANG = -1; }},
                         {"W4", "Order is missing", [](L& R) { R.ORDR = -1; }}};
    kvtest::CheckWriteRules(c, rules);
    for (TdbRecordState state : {drsSync, drsUndefined, drsDelete, drsDeleted}) {
        SCOPED_TRACE(kvtest::StateName(state));
        TdbObjectPropertyValueObjectLink L(&c);
        PutInState(L, state);
        TskMeshvaultScript script;
        EXPECT_EQ(L.Write(&script), state == drsSync ? 1 : 52028);
        EXPECT_TRUE(script.isEmpty());
        EXPECT_TRUE(L.GetMessages().isEmpty());
    }
}

TEST_F(LinkRecordsTest, ObjectLinkWrittenReadBackAndReadAsReverseLink)
{
    TskMeshvaultConnection& c = Session();
    TdbObjectPropertyValueObjectLink L(&c);
    Fill(L);
    L.DAT = -1;
    ASSERT_EQ(L.Write(nullptr), 1) << L.GetMessages().toStdString();

    TdbObjectPropertyValueObjectLink back(&c);
    Fill(back);
    back.ORDR = -1;
    back.DAT = 9;
    ASSERT_EQ(back.Read(), 1) << back.GetMessages().toStdString();
    EXPECT_EQ(back.ORDR, 3);
    EXPECT_EQ(back.DAT, -1) << "a NULL date reads as not set";
    EXPECT_EQ(back.TIM, 500);
    EXPECT_EQ(back.RecordState(), drsSync);

    back.ORDR = 5;
    back.SetRecordChanged();
    ASSERT_EQ(back.Write(nullptr), 1) << back.GetMessages().toStdString();

    // The reverse side reads the same row through its own reader.
    TskMeshvaultADOStoredProc rows(c.GetADOConnection());
    rows.SetProcedureName(QStringLiteral("dbo.OPVOL_R"));
    TdbParameterList key;
    key.Integer(QStringLiteral("OPBB"), 7)
        .Largeint(QStringLiteral("OPID"), BigId)
        .Integer(QStringLiteral("OPVDAT"), 45000)
        .Integer(QStringLiteral("OPVTIM"), 250)
        .Integer(QStringLiteral("OBB"), 7)
        .Largeint(QStringLiteral("OID"), BigId + 1)
        .Integer(QStringLiteral("LANG"), 1031);
    key.ApplyTo(rows);
    rows.Open();
    rows.Dataset().first();
    TdbObjectPropertyValueReverseObjectLink reverse(&c);
    ASSERT_EQ(reverse.ReadFromDataSet(rows.Dataset()), 1);
    EXPECT_EQ(reverse.OID, BigId + 1);
    EXPECT_EQ(reverse.ORDR, 5);
    EXPECT_EQ(reverse.OPVOPID, BigId);

    TdbObjectPropertyValueObjectLink missing(&c);
    Fill(missing);
    missing.LANG = 1036;
    EXPECT_EQ(missing.Read(), 52029);
    EXPECT_TRUE(missing.GetMessages().isEmpty());
}

TEST_F(LinkRecordsTest, ReverseLinkNeverReadsOrWrites)
{
    TskMeshvaultConnection& c = Connect();  // not logged in
    TdbObjectPropertyValueReverseObjectLink R(&c);
    TskMeshvaultScript script;
    script.append(QStringLiteral("-- before"));
    EXPECT_EQ(R.Read(), 1);
    EXPECT_EQ(R.Write(&script), 1);
    EXPECT_EQ(script, QStringList{QStringLiteral("-- before")});
    EXPECT_EQ(R.RecordState(), drsNew);
    EXPECT_EQ(R.OBB, -1);
    EXPECT_EQ(R.GetMessageClassCode(), QStringLiteral("OPVROL"));
}

// ---------------------------------------------------------------------------------------
// Object-type links and object-type-property links

TEST_F(LinkRecordsTest, LinksWithoutChecksReportTheirExceptionsAtW)
{
    TskMeshvaultConnection& c = Session();
    kvtest::CheckWriteRules(c, kvtest::RulesOf<TdbObjectPropertyValueObjectTypeLink>("OPVOTL", {}, "W", 52032));
    kvtest::CheckWriteRules(c, kvtest::RulesOf<TdbObjectPropertyValueObjectTypePropertyLink>("OPVOTPL", {}, "W", 52034));
}

TEST_F(LinkRecordsTest, ObjectTypeLinkWritesOnlyWhenNew)
{
    TskMeshvaultConnection& c = Session();
    struct Case {
        TdbRecordState State;
        int32_t Result;
        int Lines;
    };
    const Case cases[] = {{drsNew, 1, 1},
                          {drsSync, 1, 0},
                          {drsChanged, 52032, 0},
                          {drsUndefined, 52032, 0},
                          {drsDelete, 52032, 0},
                          {drsDeleted, 52032, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(kvtest::StateName(k.State));
        TdbObjectPropertyValueObjectTypeLink L(&c);  // no checks: the defaults write as they are
        PutInState(L, k.State);
        TskMeshvaultScript script;
        EXPECT_EQ(L.Write(&script), k.Result);
        EXPECT_EQ(script.size(), k.Lines);
        EXPECT_TRUE(L.GetMessages().isEmpty());
    }

    TdbObjectPropertyValueObjectTypeLink L(&c);
    FillValueKey(L);
    L.OTBB = 0;
    L.OTID = 57;
    ASSERT_EQ(L.Write(nullptr), 1) << L.GetMessages().toStdString();
    TdbObjectPropertyValueObjectTypeLink back(&c);
    FillValueKey(back);
    back.OTBB = 0;
    back.OTID = 57;
    ASSERT_EQ(back.Read(), 1);
    EXPECT_EQ(back.RecordState(), drsSync);
    back.OTID = 58;
    EXPECT_EQ(back.Read(), 52033);
}

TEST_F(LinkRecordsTest, ObjectTypePropertyLinkHasNoChecks)
{
    TskMeshvaultConnection& c = Session();
    TdbObjectPropertyValueObjectTypePropertyLink unset(&c);
    TskMeshvaultScript script;
    ASSERT_EQ(unset.Write(&script), 1) << "every key field -1 still writes";
    EXPECT_EQ(script[0], QStringLiteral("   EXEC dbo.OPVOTPL_WN          @OPBB=-1, @OPID=-1, @OPVDAT=-1, @OPVTIM=-1, "
                                        "@OTPBB=-1, @OTPID=-1, @ORDR=-1"));
    PutInState(unset, drsDelete);
    EXPECT_EQ(unset.Write(&script), 52034);

    TdbObjectPropertyValueObjectTypePropertyLink L(&c);
    FillValueKey(L);
    L.OTPBB = 3;
    L.OTPID = 44;
    L.ORDR = 2;
    script.clear();
    ASSERT_EQ(L.Write(&script), 1);
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1) << c.MessageList().join(u'\n').toStdString();
    L.ORDR = 4;
    L.SetRecordChanged(true);
    script.clear();
    ASSERT_EQ(L.Write(&script), 1);
    EXPECT_EQ(LineProcedure(script[0]), QStringLiteral("dbo.OPVOTPL_WU"));
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);

    TdbObjectPropertyValueObjectTypePropertyLink back(&c);
    FillValueKey(back);
    back.OTPBB = 3;
    back.OTPID = 44;
    ASSERT_EQ(back.Read(), 1) << back.GetMessages().toStdString();
    EXPECT_EQ(back.ORDR, 4);
    back.OTPID = 45;
    EXPECT_EQ(back.Read(), 52035);
    c.CloseSession();
    EXPECT_EQ(back.Read(), 12);
    EXPECT_EQ(back.Write(nullptr), 12);
}

}  // namespace
