// The rule operators over the object-type model's own expanded paths: views, keys, directions
// and end types come from the model's properties and property types.
#include "MSK_IRRulePathSteps.h"
#include "MSK_IRRulesSPBuilder.h"

#include "PathModelTestSupport.h"
#include "IRRuleTestSupport.h"

namespace kvtest {
namespace {

// A reference over a model path set, expanded as the information-reference item expands it.
class ModelReference : public IskIRRuleInformationReference {
public:
    ModelReference(TskFullQualifiedObjectTypePropertySet& AExpanded) : FPaths(&AExpanded) {}
    int8_t GetSP() const override { return 0; }
    int32_t GetResultType(uint8_t& AType, uint16_t& ASubType, bool) override
    {
        std::vector<IskIRRulePath*> paths;
        FPaths.GetPaths(paths);
        const IskIRRulePath& path = *paths.at(0);
        AType = path.Step(path.Count() - 1)->GetPropertyType();
        ASubType = uint16_t(path.Step(path.Count() - 1)->GetPropertySubType());
        return 1;
    }
    int32_t GetExpandedFQOTP(std::vector<IskIRRulePath*>& APaths) override
    {
        FPaths.GetPaths(APaths);
        return 1;
    }
    TdbRecordState RecordState() const override { return drsSync; }

private:
    TskIRRulePathSet FPaths;
};

class ModelRule : public FakeRule {
public:
    IskIRRuleInformationReference* GetPropertyInformationReference() override { return Model; }
    IskIRRuleInformationReference* Model = nullptr;
};

class IRRulePathStepsTest : public PathModelTest {
protected:
    // The body of ARule over the expanded form of the path of steps ASteps.
    QStringList Body(ModelRule& ARule, std::initializer_list<Step> ASteps)
    {
        auto set = NewSet();
        AddPath(*set, ASteps);
        auto expanded = NewSet();
        EXPECT_EQ(set->GetExpandedPath(*expanded), 1) << set->Messages().toStdString();
        ModelReference reference(*expanded);
        ARule.Model = &reference;
        TskIRRuleMatchFunctionBuilder builder(FConnection);
        EXPECT_EQ(builder.GenerateScript(&ARule, TskObjectTypeKey::Create(0, 1, 30)), 1);
        return builder.FStoredProc.FSQLText;
    }
};

TEST_F(IRRulePathStepsTest, ATextOverALinkReadsTheModelsViewsAndKeys)
{
    ModelRule rule;
    rule.VTXT = QStringLiteral("alpha");
    EXPECT_EQ(Lines(Body(rule, {{30, 300, 0}, {31, 312, 0}})),
              "SELECT\n"
              "K.BB AS BB\n"
              ",K.ID AS ID\n"
              "FROM\n"
              "@LeftKeys K\n"
              "INNER JOIN\n"
              "[IX_VIEW_OL_7_1] T0 WITH (NOEXPAND) \n"
              "ON K.ID = T0.OP_OID AND K.BB = T0.OP_OBB\n"
              "INNER JOIN\n"
              "[IX_VIEW_ST_7_1] T1 WITH (NOEXPAND) \n"
              "ON T0.OPVOL_OID = T1.OP_OID AND T0.OPVOL_OBB = T1.OP_OBB\n"
              "WHERE\n"
              "T0.OPV_OTPID = 300 AND T0.OPV_OTPBB = 1 AND T0.OPV_STAT = 1 AND T0.OPV_IC = 1 AND T0.OP_STAT = 1 \n"
              "AND\n"
              "T1.OPV_OTPID = 312 AND T1.OPV_OTPBB = 1 AND T1.OPV_STAT = 1 AND T1.OPV_IC = 1 AND T1.OP_STAT = 1 \n"
              "AND\n"
              "(\n"
              "T1.OPVTT_TXT  =  N'alpha'\n"
              "AND\n"
              "T1.OPVTT_LANG = 1033\n"
              ")");
}

TEST_F(IRRulePathStepsTest, AReverseLinkIsItsLinkWalkedAgainstEndingAtTheLinksOwnerType)
{
    // Task's "Projects" expands to Project's "Tasks" walked against its direction.
    ModelRule rule;
    rule.OP = 19;
    rule.VTYP = IRRuleValueReference;
    rule.Value.emplace(1);
    const QStringList body = Body(rule, {{31, 311, 0}});
    EXPECT_TRUE(body.contains(QStringLiteral("ON KL.ID = TL0.OPVOL_OID AND KL.BB = TL0.OPVOL_OBB")));
    EXPECT_TRUE(body.contains(QStringLiteral("TL0.OPV_OTPID = 300 AND TL0.OPV_OTPBB = 1 AND TL0.OPV_STAT = 1 AND TL0.OPV_IC = 1 AND TL0.OP_STAT = 1 ")));
    EXPECT_TRUE(body.contains(QStringLiteral("IXO.O_OTID = 30 AND IXO.O_OTBB = 1 AND IXO.O_STAT = 1 ")));
}

TEST_F(IRRulePathStepsTest, ADateOfTheModelKeepsItsSubType)
{
    ModelRule rule;
    rule.OP = 10;
    rule.VDAT = 45000;
    const QStringList body = Body(rule, {{30, 305, 0}});
    EXPECT_TRUE(body.contains(QStringLiteral("[IX_VIEW_NDCME_7_1] T0 WITH (NOEXPAND) ")));
    EXPECT_TRUE(body.contains(QStringLiteral("T0.OPV_VDAT  >  45000")));
}

}  // namespace
}  // namespace kvtest
