// Property paths, rule groups and rules, matching rules: case tables and their own rules.
#include "RecordTestSupport.h"

using namespace kvtest;

namespace {

RecordCases<TdbFullQualifiedObjectTypePropertyItem, TdbFullQualifiedObjectTypePropertyItemFields> StepCases()
{
    using R = TdbFullQualifiedObjectTypePropertyItem;
    RecordCases<R, TdbFullQualifiedObjectTypePropertyItemFields> cases;
    cases.ClassCode = QStringLiteral("FQOTPSI");
    cases.WriteFailed = 52045;
    cases.ExceptionSite = "W2";
    cases.NullPairs = {NullPairOf<R>("OTBB", "OTID", &R::OTBB, &R::OTID),
                       NullPairOf<R>("SUBSBB", "SUBSID", &R::SUBSBB, &R::SUBSID)};
    cases.MakeValid = [](TskMeshvaultConnection& c) {
        auto r = std::make_unique<R>(&c);
        r->SBB = 1; r->SID = 70; r->ID = 1; r->ORDR = 0; r->OTPBB = 1; r->OTPID = 30; r->OTBB = 1; r->OTID = 10;
        r->DIR = 0; r->SUBSBB = 1; r->SUBSID = 71;
        return r;
    };
    cases.Validations = {{"W1", "FullQualifiedObjectTypePropertySet Key is missing", [](R& r) { r.SID = -1; }},
                         {"W2", "FullQualifiedObjectTypePropertySetItemID is missing", [](R& r) { r.ID = -1; }},
                         {"W3", "FullQualifiedObjectTypePropertySetItem order is missing", [](R& r) { r.ORDR = -1; }},
                         {"W4", "ObjectTypeProperty Key is missing", [](R& r) { r.OTPID = -1; }}};
    cases.ValidLine = ScriptLine(QStringLiteral("dbo.FQOTPS_W"),
                                 QStringLiteral("@SBB=1, @SID=70, @ID=1, @ORDR=0, @OTPBB=1, @OTPID=30, @OTBB=1, @OTID=10, "
                                                "@DIR=0, @SUBSBB=1, @SUBSID=71"));
    cases.Optionals = {
        {"object type half reads back as a pair", [](R& r) { r.OTID = -1; }, {}, [](R& r) { r.OTBB = -1; }},
        {"no direction", [](R& r) { r.DIR = -1; }, {QStringLiteral("@DIR=NULL")}, {}},
        {"sub-set half reads back as a pair", [](R& r) { r.SUBSBB = -1; }, {}, [](R& r) { r.SUBSID = -1; }},
    };
    cases.ReadBack = [](const R& W, R& B) {
        return ReadRowInto(B, QStringLiteral("dbo.FQOTPS_R"),
                           TdbParameterList().Integer(QStringLiteral("SBB"), W.SBB).Integer(QStringLiteral("SID"), W.SID));
    };
    return cases;
}

TEST_F(RecordTest, FullQualifiedObjectTypePropertyItem) { CheckAll(StepCases()); }

TEST_F(RecordTest, PathSetAndPathReadTheirPartAndDoNotWrite)
{
    TskMeshvaultConnection& c = Store();
    auto step = StepCases().MakeValid(c);
    ASSERT_EQ(step->Write(nullptr), 1);
    TdbFullQualifiedObjectTypePropertySet set(&c);
    TdbFullQualifiedObjectTypeProperty path(&c);
    const TdbParameterList key = TdbParameterList().Integer(QStringLiteral("SBB"), 1).Integer(QStringLiteral("SID"), 70);
    ASSERT_EQ(ReadRowInto(set, QStringLiteral("dbo.FQOTPS_R"), key), 1);
    ASSERT_EQ(ReadRowInto(path, QStringLiteral("dbo.FQOTPS_R"), key), 1);
    EXPECT_EQ(set.SBB, 1);
    EXPECT_EQ(set.SID, 70);
    EXPECT_EQ(path.ID, 1);
    for (TdbBaseObject* r : std::initializer_list<TdbBaseObject*>{&set, &path}) {
        TskMeshvaultScript script;
        r->SetRecordNew();
        EXPECT_EQ(r->Write(&script), 62);
        EXPECT_TRUE(script.isEmpty());
        EXPECT_TRUE(r->GetMessages().contains(QStringLiteral(".W] \tDummy method"))) << r->GetMessages().toStdString();
    }
    TdbFullQualifiedObjectTypePropertyItem copy(&c);
    copy.Assign(*step);
    EXPECT_EQ(copy.SUBSBB, 1);
    EXPECT_EQ(copy.SUBSID, 71);
    EXPECT_EQ(copy.RecordState(), step->RecordState());
}

RecordCases<TdbObjectTypePropertyRuleGroup, TdbObjectTypePropertyRuleGroupFields> GroupCases()
{
    using R = TdbObjectTypePropertyRuleGroup;
    RecordCases<R, TdbObjectTypePropertyRuleGroupFields> cases;
    cases.ClassCode = QStringLiteral("OTPRG");
    cases.WriteFailed = 52016;
    cases.ExceptionSite = "W4";
    cases.MakeValid = [](TskMeshvaultConnection& c) {
        auto r = std::make_unique<R>(&c);
        r->OTPBB = 1; r->OTPID = 30; r->ID = 1; r->HB = 1; r->CLSS = 7; r->PGRP = 0; r->OPER = 1; r->SEL = 5;
        return r;
    };
    cases.Validations = {{"W1", "ObjectTypeProperty key is missing", [](R& r) { r.OTPID = -1; }},
                         {"W2", "Rule Group ID is missing", [](R& r) { r.ID = -1; }},
                         {"W3", "HomeBase key is missing", [](R& r) { r.HB = -1; }},
                         {"W4", "No Class defined", [](R& r) { r.CLSS = -1; }},
                         {"W5", "No Operator defined", [](R& r) { r.OPER = -1; }}};
    cases.ValidLine = ScriptLine(QStringLiteral("dbo.OTPRG_W"),
                                 QStringLiteral("@OTPBB=1, @OTPID=30, @ID=1, @HB=1, @HOBB=3, @HOID=5000000000, @CLSS=7, "
                                                "@PGRP=0, @OPER=1, @SEL=5"));
    cases.Optionals = {{"top level, no selector", [](R& r) { r.PGRP = -1; r.SEL = -1; }, {QStringLiteral("@PGRP=NULL, @OPER=1, @SEL=NULL")}, {}},
                       {"another organization's key", [](R& r) { r.HOBB = 8; r.HOID = 8; },
                        {QStringLiteral("@HOBB=3, @HOID=5000000000")}, {}}};
    cases.AsWritten = [](R& r) {
        r.HOBB = RecordTestHomeOrganization.Birthbase;
        r.HOID = RecordTestHomeOrganization.Identifier;
    };
    cases.ReadBack = [](const R& W, R& B) {
        return ReadRowInto(B, QStringLiteral("dbo.OTPRG_R"),
                           TdbParameterList().Integer(QStringLiteral("OTPBB"), W.OTPBB).Integer(QStringLiteral("OTPID"), W.OTPID));
    };
    return cases;
}

TEST_F(RecordTest, ObjectTypePropertyRuleGroup) { CheckAll(GroupCases()); }

RecordCases<TdbObjectTypePropertyRuleGroupRule, TdbObjectTypePropertyRuleGroupRuleFields> RuleCases()
{
    using R = TdbObjectTypePropertyRuleGroupRule;
    RecordCases<R, TdbObjectTypePropertyRuleGroupRuleFields> cases;
    cases.ClassCode = QStringLiteral("OTPRGR");
    cases.WriteFailed = 52018;
    cases.ExceptionSite = "W4";
    cases.MakeValid = [](TskMeshvaultConnection& c) {
        auto r = std::make_unique<R>(&c);
        r->OTPRGOTPBB = 1; r->OTPRGOTPID = 30; r->OTPRGID = 1; r->ID = 2; r->HB = 1; r->ORDR = 0; r->OPER = 3;
        r->VFLT = 0.1; r->VDAT = 45000.123456789; r->VCHC = (int64_t(1) << 40) | 5; r->PFQOTPS = {1, 70};
        r->VFQOTPS = {1, 71};
        return r;
    };
    cases.Validations = {{"W1", "Group key is missing", [](R& r) { r.OTPRGID = -1; }},
                         {"W2", "Rule ID is missing", [](R& r) { r.ID = -1; }},
                         {"W3", "HomeBase key is missing", [](R& r) { r.HB = -1; }},
                         {"W4", "No FQObjectTypePropertySet defined", [](R& r) { r.PFQOTPS = {-1, -1}; }},
                         {"W5", "No Operator defined", [](R& r) { r.OPER = -1; }}};
    cases.ValidLine = ScriptLine(QStringLiteral("dbo.OTPRGR_W"),
                                 QStringLiteral("@OTPRGOTPBB=1, @OTPRGOTPID=30, @OTPRGID=1, @ID=2, @HB=1, @HOBB=3, "
                                                "@HOID=5000000000, @ORDR=0, @PFQOTPSSBB=1, @PFQOTPSSID=70, @OPER=3, "
                                                "@VFLT=0.1, @VDAT=45000.123456789, @VCHC=1099511627781, @VFQOTPSSBB=1, "
                                                "@VFQOTPSSID=71"));
    cases.Optionals = {
        {"value path half", [](R& r) { r.VFQOTPS.SID = -1; }, {QStringLiteral("@VFQOTPSSBB=1, @VFQOTPSSID=NULL")}, {}},
        {"choice -1 is sent", [](R& r) { r.VCHC = -1; }, {QStringLiteral("@VCHC=-1")}, {}},
        {"tested path with one half", [](R& r) { r.PFQOTPS = {1, -1}; }, {QStringLiteral("@PFQOTPSSBB=1, @PFQOTPSSID=-1")}, {}},
        {"all 64 choice bits", [](R& r) { r.VCHC = INT64_MIN; }, {QStringLiteral("@VCHC=-9223372036854775808")}, {}},
    };
    cases.AsWritten = [](R& r) {
        r.HOBB = RecordTestHomeOrganization.Birthbase;
        r.HOID = RecordTestHomeOrganization.Identifier;
    };
    cases.ReadBack = [](const R& W, R& B) {
        return ReadRowInto(B, QStringLiteral("dbo.OTPRGR_R"),
                           TdbParameterList()
                               .Integer(QStringLiteral("OTPRGOTPBB"), W.OTPRGOTPBB)
                               .Integer(QStringLiteral("OTPRGOTPID"), W.OTPRGOTPID));
    };
    return cases;
}

TEST_F(RecordTest, ObjectTypePropertyRuleGroupRule) { CheckAll(RuleCases()); }

RecordCases<TdbObjectMatchingRule, TdbObjectMatchingRuleFields> MatchingRuleCases()
{
    using R = TdbObjectMatchingRule;
    RecordCases<R, TdbObjectMatchingRuleFields> cases;
    cases.ClassCode = QStringLiteral("OMR");
    cases.WriteFailed = 52047;
    cases.ExceptionSite = "W7";
    cases.MakeValid = [](TskMeshvaultConnection& c) {
        auto r = std::make_unique<R>(&c);
        r->OTBB = 1; r->OTID = 10; r->HB = 1; r->HOBB = 3; r->HOID = 5000000000LL; r->GID = 1; r->RID = 2; r->SBB = 1;
        r->SID = 70; r->GORDR = 0; r->RORDR = 1;
        return r;
    };
    cases.Validations = {{"W1", "Object type Key is missing", [](R& r) { r.OTID = -1; }},
                         {"W2", "Home organization key is missing", [](R& r) { r.HOID = -1; }},
                         {"W3", "Home base key is missing", [](R& r) { r.HB = -1; }},
                         {"W4", "FullQualifiedObjectTypePropertySetItemID is missing", [](R& r) { r.SID = -1; }},
                         {"W5", "Group ID or Order order is missing", [](R& r) { r.GORDR = -1; }},
                         {"W6", "Rule ID or Order is missing", [](R& r) { r.RORDR = -1; }}};
    cases.ValidLine = ScriptLine(QStringLiteral("dbo.OMR_W"),
                                 QStringLiteral("@OTBB=1, @OTID=10, @HB=1, @HOBB=3, @HOID=5000000000, @SBB=1, @SID=70, "
                                                "@GID=1, @RID=2, @GORDR=0, @RORDR=1"));
    cases.Optionals = {{"another organization is kept", [](R& r) { r.HOBB = 9; r.HOID = int64_t(1) << 33; },
                        {QStringLiteral("@HOBB=9, @HOID=8589934592")}, {}}};
    cases.ReadBack = [](const R& W, R& B) {
        return ReadRowInto(B, QStringLiteral("dbo.OMR_R"),
                           TdbParameterList().Integer(QStringLiteral("OTBB"), W.OTBB).Integer(QStringLiteral("OTID"), W.OTID));
    };
    return cases;
}

TEST_F(RecordTest, ObjectMatchingRule) { CheckAll(MatchingRuleCases()); }

TEST_F(RecordTest, MatchingRuleHeaderAndGroupReadTheRuleRow)
{
    TskMeshvaultConnection& c = Store();
    auto rule = MatchingRuleCases().MakeValid(c);
    ASSERT_EQ(rule->Write(nullptr), 1);
    const TdbParameterList key = TdbParameterList().Integer(QStringLiteral("OTBB"), 1).Integer(QStringLiteral("OTID"), 10);
    TdbObjectMatchingRules header(&c);
    TdbObjectMatchingRuleGroup group(&c);
    ASSERT_EQ(ReadRowInto(header, QStringLiteral("dbo.OMR_R"), key), 1);
    ASSERT_EQ(ReadRowInto(group, QStringLiteral("dbo.OMR_R"), key), 1);
    EXPECT_EQ(header.HOID, 5000000000LL);
    EXPECT_EQ(header.SID, 70);
    EXPECT_EQ(group.GID, 1);
    EXPECT_EQ(group.GORDR, 0);
    EXPECT_EQ(group.GetMessageClassCode(), QStringLiteral("OMRG"));
    // Reset of header and group keeps their state; the rule's makes it new.
    header.Reset();
    group.Reset();
    rule->SetRecordSync();
    rule->Reset();
    EXPECT_EQ(header.RecordState(), drsSync);
    EXPECT_EQ(group.RecordState(), drsSync);
    EXPECT_EQ(header.HOID, -1);
    EXPECT_EQ(rule->RecordState(), drsNew);
    EXPECT_EQ(header.Write(nullptr), 62);
}

}  // namespace
