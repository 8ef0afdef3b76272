// Records of information-reference filters and conditions, rule groups, rules and filter
// parameters: checks with their own codes, the states that do not write, the value
// parameters of a rule, 64-bit home organizations and choices, and round trips.
#include "RecordFamilyTestSupport.h"

#include <array>

using namespace kvtest;
using namespace kvp::db;

namespace {

template <class R>
void FillFilterLike(R& F)
{
    F.BB = 3;
    F.ID = 70;
    F.NAME_BB = 3;
    F.NAME_ID = 905;
    F.DESC_BB = 3;
    F.DESC_ID = 906;
    F.HOBB = WideHomeOrganization.Birthbase;
    F.HOID = WideHomeOrganization.Identifier;
    F.OTBB = 3;
    F.OTID = 12;
    F.IRSBB = 3;
    F.IRSID = 40;
    F.RGBB = 3;
    F.RGID = 80;
}

void FillGroup(TdbIRRuleGroup& R)
{
    R.BB = 3;
    R.ID = 80;
    R.HOBB = WideHomeOrganization.Birthbase;
    R.HOID = WideHomeOrganization.Identifier;
    R.ORDR = 1;
    R.CND = 0;
    R.PBB = 3;
    R.PID = 79;
}

void FillRule(TdbIRRuleGroupRule& R)
{
    R.BB = 3;
    R.ID = 90;
    R.PRGBB = 3;
    R.PRGID = 80;
    R.HOBB = WideHomeOrganization.Birthbase;
    R.HOID = WideHomeOrganization.Identifier;
    R.ORDR = 2;
    R.PIRSIIRSBB = 3;
    R.PIRSIIRSID = 40;
    R.PIRSIID = 1;
    R.VTYP = 4;
    R.OP = 3;
    R.VNUM = 2.5;
    R.VDAT = 45000.25;
    R.VCHC = 0x100000004LL;  // choice bits beyond 32
    R.VTXT = QStringLiteral("Caf\u00E9 'Zoë' \u4E2D");
    R.VTXTLANG = 1031;
    R.VIRSIIRSBB = 3;
    R.VIRSIIRSID = 41;
    R.VIRSIID = 2;
    R.VPARAMBB = 3;
    R.VPARAMID = 95;
    R.VPARAMFLTBB = 3;
    R.VPARAMFLTID = 70;
    R.VGVBB = 3;
    R.VGVID = 60;
}

void FillParameter(TdbIRFilterParameter& R)
{
    R.BB = 3;
    R.ID = 95;
    R.FLTBB = 3;
    R.FLTID = 70;
    R.PARAMID = 1;
}

TdbParameterList BbId(int32_t ABB, int32_t AID)
{
    return TdbParameterList().Integer(QStringLiteral("BB"), ABB).Integer(QStringLiteral("ID"), AID);
}

class FilterRecordsTest : public RecordFamilyTest {};

// ---------------------------------------------------------------------------------------
// What each write states

// Filters and conditions check the same fields, with codes and texts of their own.
template <class R>
WriteRules<R> FilterLikeRules(const char* AClassCode, int32_t AFirstCode, const std::array<const char*, 4>& AMessages)
{
    auto rules = RulesOf<R>(AClassCode, FillFilterLike<R>, "W5");
    rules.Validations = {{"W1", AMessages[0], [](R& F) { F.ID = -1; }, AFirstCode},
                         {"W2", AMessages[1], [](R& F) { F.NAME_BB = -1; }, AFirstCode + 1},
                         {"W3", AMessages[2], [](R& F) { F.HOID = -1; }, AFirstCode + 2},
                         {"W4", AMessages[3], [](R& F) { F.OTBB = -1; }, AFirstCode + 3}};
    rules.NullPairs = {NullPairOf<R>("DESC_BB", "DESC_ID", &R::DESC_BB, &R::DESC_ID),
                       NullPairOf<R>("IRSBB", "IRSID", &R::IRSBB, &R::IRSID),
                       NullPairOf<R>("RGBB", "RGID", &R::RGBB, &R::RGID)};
    return rules;
}

TEST_F(FilterRecordsTest, WriteRulesOfFiltersAndConditions)
{
    TskMeshvaultConnection& c = Session();
    CheckWriteRules(c, FilterLikeRules<TdbIRFilter>("FLT", 37001,
                                                    {"IR Filter key not found", "Filter Name key not found",
                                                     "Filter HO key is undefined", "Filter OT key is undefined"}));
    CheckWriteRules(c, FilterLikeRules<TdbCondition>("CND", 44001,
                                                     {"Condition key not found", "Condition Name key not found",
                                                      "Condition HO key is undefined", "Condition OT key is undefined"}));
}

TEST_F(FilterRecordsTest, WriteRulesOfGroupsRulesAndParameters)
{
    TskMeshvaultConnection& c = Session();
    // The codes of groups and rules do not follow the order of their checks.
    using G = TdbIRRuleGroup;
    auto group = RulesOf<G>("RG", FillGroup, "W5");
    group.Validations = {{"W1", "IR Rule group key not found", [](G& R) { R.ID = -1; }, 38001},
                         {"W2", "IR Rule group HO Key not found", [](G& R) { R.HOBB = -1; }, 38004},
                         {"W3", "IR Rule group order not found", [](G& R) { R.ORDR = -1; }, 38002},
                         {"W4", "IR Rule group condition not found", [](G& R) { R.CND = -1; }, 38003}};
    group.NullPairs = {NullPairOf<G>("PBB", "PID", &G::PBB, &G::PID)};
    CheckWriteRules(c, group);

    using R = TdbIRRuleGroupRule;
    auto rule = RulesOf<R>("RGR", FillRule, "W7");
    rule.Validations = {{"W1", "IR Rule group rule key not found", [](R& r) { r.BB = -1; }, 39001},
                        {"W2", "IR Rule group rule home organization key not found", [](R& r) { r.HOID = -1; }, 39005},
                        {"W3", "IR Rule group rule ID not found", [](R& r) { r.PRGBB = -1; }, 39004},
                        {"W4", "IR Rule group rule property IR not found", [](R& r) { r.PIRSIID = -1; }, 39002},
                        {"W5", "IR Rule group rule operator not found", [](R& r) { r.OP = -1; }, 39003},
                        {"W6", "IR Rule group rule value type not found", [](R& r) { r.VTYP = -1; }, 39006}};
    // The filter of a parameter value travels as it is once the parameter key is set.
    auto parameterValue = NullPairOf<R>("VPARAMBB", "VPARAMID", &R::VPARAMBB, &R::VPARAMID);
    parameterValue.Parameters << QStringLiteral("VPARAMFLTBB") << QStringLiteral("VPARAMFLTID");
    rule.NullPairs = {NullGroupOf<R>(std::pair{"VIRSIIRSBB", &R::VIRSIIRSBB}, std::pair{"VIRSIIRSID", &R::VIRSIIRSID},
                                     std::pair{"VIRSIID", &R::VIRSIID}),
                      parameterValue, NullPairOf<R>("VGVBB", "VGVID", &R::VGVBB, &R::VGVID)};
    CheckWriteRules(c, rule);

    using P = TdbIRFilterParameter;
    auto parameter = RulesOf<P>("PARAM", FillParameter, "W4");
    parameter.Validations = {{"W1", "IR Filter Parameter ID not found", [](P& R) { R.PARAMID = -1; }, 40001},
                             {"W1", "IR Filter Parameter ID not found", [](P& R) { R.BB = -1; }, 40001},
                             {"W2", "IR Filter Parameter filter key not found", [](P& R) { R.FLTID = -1; }, 40002}};
    CheckWriteRules(c, parameter);
}

TEST_F(FilterRecordsTest, NonWritingRecordStatesAnswer1)
{
    TskMeshvaultConnection& c = Session();
    ExpectNonWritingStates<TdbIRFilter>(c, 1);
    ExpectNonWritingStates<TdbCondition>(c, 1);
    ExpectNonWritingStates<TdbIRRuleGroup>(c, 1);
    ExpectNonWritingStates<TdbIRRuleGroupRule>(c, 1);
    ExpectNonWritingStates<TdbIRFilterParameter>(c, 1);
}

TEST_F(FilterRecordsTest, ResetKeepsTheRecordState)
{
    TskMeshvaultConnection& c = Session();
    TdbIRRuleGroup group(&c);
    FillGroup(group);
    group.SetRecordSync();
    group.Reset();
    EXPECT_EQ(group.RecordState(), drsSync);
    EXPECT_EQ(group.BB, -1);
    TskMeshvaultScript script;
    EXPECT_EQ(group.Write(&script), 1);
    EXPECT_TRUE(script.isEmpty());
}

// ---------------------------------------------------------------------------------------
// Parameters

TEST_F(FilterRecordsTest, FilterSendsItsHomeOrganizationAs64BitsAndNoDescriptionAsNull)
{
    TskMeshvaultConnection& c = Session();
    TdbIRFilter filter(&c);
    FillFilterLike(filter);
    filter.DESC_ID = -1;
    const QString line = CallText(filter);
    EXPECT_EQ(line, QStringLiteral("   EXEC dbo.FLT_W               @BB=3, @ID=70, @NAME_BB=3, @NAME_ID=905, @DESC_BB=NULL, "
                                   "@DESC_ID=NULL, @HOBB=7, @HOID=5000000001, @OTBB=3, @OTID=12, @IRSBB=3, @IRSID=40, "
                                   "@RGBB=3, @RGID=80"));
    EXPECT_EQ(filter.HOBB, 7) << "the record's own key is written; nothing is stamped";
}

TEST_F(FilterRecordsTest, ValueParametersOfARule)
{
    TskMeshvaultConnection& c = Session();
    TdbIRRuleGroupRule rule(&c);
    FillRule(rule);
    rule.VNUM = -1.0;
    rule.VTXT.clear();
    rule.VIRSIID = -1;
    rule.VPARAMFLTBB = -1;
    rule.VGVID = -1;
    EXPECT_EQ(CallText(rule),
              QStringLiteral("   EXEC dbo.RGR_W               @BB=3, @ID=90, @PRGBB=3, @PRGID=80, @HOBB=7, @HOID=5000000001, "
                             "@ORDR=2, @PIRSIIRSBB=3, @PIRSIIRSID=40, @PIRSIID=1, @OP=3, @VTYP=4, @VNUM=NULL, "
                             "@VDAT=45000.25, @VCHC=4294967300, @VTXT=NULL, @VTXTLANG=1031, @VIRSIIRSBB=NULL, "
                             "@VIRSIIRSID=NULL, @VIRSIID=NULL, @VPARAMBB=3, @VPARAMID=95, @VPARAMFLTBB=-1, "
                             "@VPARAMFLTID=70, @VGVBB=NULL, @VGVID=NULL"));
    rule.VPARAMID = -1;
    EXPECT_TRUE(CallText(rule).contains(
        QStringLiteral("@VPARAMBB=NULL, @VPARAMID=NULL, @VPARAMFLTBB=NULL, @VPARAMFLTID=NULL")));

    FillRule(rule);
    TskMeshvaultScript script;
    rule.SetRecordNew();
    ASSERT_EQ(rule.Write(&script), 1);
    EXPECT_TRUE(script[0].contains(QStringLiteral("@VTXT=N'Caf\u00E9 ''Zo\u00EB'' \u4E2D'"))) << "the text travels as Unicode";
}

// ---------------------------------------------------------------------------------------
// Round trips

TEST_F(FilterRecordsTest, RoundTripsThroughTheStore)
{
    TskMeshvaultConnection& c = Session();
    for (bool viaScript : {false, true}) {
        SCOPED_TRACE(viaScript ? "script" : "at once");
        const int32_t shift = viaScript ? 1000 : 0;
        TdbIRFilter filter(&c);
        FillFilterLike(filter);
        filter.ID += shift;
        ExpectRoundTrip<TdbIRFilter>(c, filter, ReadThrough<TdbIRFilter>("dbo.FLT_R", BbId(3, filter.ID)), viaScript);
        TdbCondition condition(&c);
        FillFilterLike(condition);
        condition.ID += shift;
        condition.DESC_BB = -1;
        ExpectRoundTrip<TdbCondition>(c, condition, ReadThrough<TdbCondition>("dbo.CND_R", BbId(3, condition.ID)),
                                      viaScript);
        TdbIRRuleGroup group(&c);
        FillGroup(group);
        group.ID += shift;
        ExpectRoundTrip<TdbIRRuleGroup>(c, group, ReadThrough<TdbIRRuleGroup>("dbo.RG_R", BbId(3, group.ID)), viaScript);
        TdbIRRuleGroupRule rule(&c);
        FillRule(rule);
        rule.ID += shift;
        ExpectRoundTrip<TdbIRRuleGroupRule>(c, rule, ReadThrough<TdbIRRuleGroupRule>("dbo.RGR_R", BbId(3, rule.ID)),
                                            viaScript);
        TdbIRFilterParameter parameter(&c);
        FillParameter(parameter);
        parameter.ID += shift;
        ExpectRoundTrip<TdbIRFilterParameter>(
            c, parameter, ReadThrough<TdbIRFilterParameter>("dbo.FLTPARAM_R", BbId(3, parameter.ID)), viaScript);
    }
}

TEST_F(FilterRecordsTest, ARuleReadsBack64BitValuesAndNullsAsNotSet)
{
    TskMeshvaultConnection& c = Session();
    TdbIRRuleGroupRule sparse(&c);
    FillRule(sparse);
    sparse.VNUM = -1.0;
    sparse.VDAT = -1.0;
    sparse.VCHC = -1;
    sparse.VTXT.clear();
    sparse.VGVBB = -1;
    ASSERT_EQ(sparse.Write(nullptr), 1);
    TdbIRRuleGroupRule back(&c);
    FillRule(back);  // stale values a NULL must not leave behind
    ASSERT_EQ(ReadThrough<TdbIRRuleGroupRule>("dbo.RGR_R", BbId(3, 90))(back), 1);
    EXPECT_EQ(back.VNUM, -1.0);
    EXPECT_EQ(back.VDAT, -1.0);
    EXPECT_EQ(back.VCHC, -1);
    EXPECT_TRUE(back.VTXT.isEmpty());
    EXPECT_EQ(back.VGVBB, -1);
    EXPECT_EQ(back.VGVID, -1);
    EXPECT_EQ(back.HOID, 5000000001LL);

    TdbIRRuleGroupRule full(&c);
    FillRule(full);
    full.ID = 91;
    ASSERT_EQ(full.Write(nullptr), 1);
    ASSERT_EQ(ReadThrough<TdbIRRuleGroupRule>("dbo.RGR_R", BbId(3, 91))(back), 1);
    EXPECT_EQ(back.VCHC, 0x100000004LL);
    EXPECT_EQ(back.VNUM, 2.5);
    EXPECT_EQ(back.VTXT, full.VTXT);
}

}  // namespace
