#pragma once
// Doubles of the information-reference model for the rule-function tests: rules, their two
// references, the references' expanded paths and their steps, built from short descriptions;
// and a store connection whose home organization is (1, 5).
#include "MSK_IRRuleModel.h"
#include "MSK_IRSIInlineFunction.h"

#include "StoreConnectionTestSupport.h"

#include <memory>
#include <optional>
#include <vector>

namespace kvtest {

inline const TskObjectKey RuleHome = TskObjectKey::Create(1, 5);

// One step: the property (birthbase 1), its kind and sub-type, the direction, the type that
// holds it and the type it links to.
struct RuleStep {
    int32_t Property = 0;
    uint8_t Kind = 0;
    int8_t Direction = 0;
    int32_t Parent = 10;
    int32_t Link = -1;
    int16_t SubType = -1;
    TdbRecordState State = drsSync;
};

class FakeRuleStep : public IskIRRulePathStep {
public:
    explicit FakeRuleStep(const RuleStep& AStep) : FStep(AStep) {}
    TdbRecordState RecordState() const override { return FStep.State; }
    int8_t _GetDirection() const override { return FStep.Direction; }
    TskObjectTypePropertyKey GetObjectTypePropertyKey() const override { return TskObjectTypePropertyKey::Create(1, FStep.Property); }
    uint8_t GetPropertyType() const override { return FStep.Kind; }
    int16_t GetPropertySubType() const override { return FStep.SubType; }
    // The store's view names by kind.
    QString IndexedViewName(const TskObjectKey& AHome) const override
    {
        QString kind;
        switch (FStep.Kind) {
        case 0: kind = QStringLiteral("ST"); break;
        case 11: kind = QStringLiteral("LT"); break;
        case 4:
        case 10: kind = QStringLiteral("OL"); break;
        case 5: kind = QStringLiteral("PF"); break;
        case 6: kind = QStringLiteral("OTL"); break;
        default: kind = QStringLiteral("NDCME"); break;
        }
        return QStringLiteral("[IX_VIEW_%1_%2_%3]").arg(kind).arg(AHome.Birthbase).arg(AHome.Identifier);
    }
    TskObjectTypeKey GetParentObjectTypeKey() const override { return TskObjectTypeKey::Create(0, 1, FStep.Parent); }
    TskObjectTypeKey GetLinkObjectTypeKey() const override { return TskObjectTypeKey::Create(0, 1, FStep.Link); }

private:
    RuleStep FStep;
};

class FakeRulePath : public IskIRRulePath {
public:
    FakeRulePath(std::initializer_list<RuleStep> ASteps, TdbRecordState AState = drsSync) : FState(AState)
    {
        for (const RuleStep& s : ASteps)
            FSteps.push_back(std::make_unique<FakeRuleStep>(s));
    }
    TdbRecordState RecordState() const override { return FState; }
    int32_t Count() const override { return int32_t(FSteps.size()); }
    IskIRRulePathStep* Step(int32_t AIndex) const override { return FSteps.at(size_t(AIndex)).get(); }

private:
    TdbRecordState FState;
    std::vector<std::unique_ptr<FakeRuleStep>> FSteps;
};

class FakeRuleReference : public IskIRRuleInformationReference {
public:
    explicit FakeRuleReference(int8_t ASP = 0) : SP(ASP) {}
    // Adds a path of the steps.
    FakeRuleReference& Path(std::initializer_list<RuleStep> ASteps, TdbRecordState AState = drsSync)
    {
        FPaths.push_back(std::make_unique<FakeRulePath>(ASteps, AState));
        FLast.push_back(ASteps.size() ? std::optional<RuleStep>(*(ASteps.end() - 1)) : std::nullopt);
        return *this;
    }
    int8_t GetSP() const override { return SP; }
    // Without a path 4; else the last step of the first path not being deleted.
    int32_t GetResultType(uint8_t& AType, uint16_t& ASubType, bool) override
    {
        AType = FPaths.empty() ? 4 : 255;
        for (size_t i = 0; i < FPaths.size(); ++i) {
            if (FPaths[i]->RecordState() == drsDelete || FPaths[i]->RecordState() == drsDeleted)
                continue;
            if (!FLast[i])
                return 131;
            AType = FLast[i]->Kind;
            ASubType = uint16_t(FLast[i]->SubType);
            break;
        }
        return 1;
    }
    int32_t GetExpandedFQOTP(std::vector<IskIRRulePath*>& APaths) override
    {
        APaths.clear();
        if (ExpandResult != 1)
            return ExpandResult;
        for (const auto& p : FPaths)
            APaths.push_back(p.get());
        return 1;
    }
    TdbRecordState RecordState() const override { return drsSync; }

    int8_t SP;
    int32_t ExpandResult = 1;

private:
    std::vector<std::unique_ptr<FakeRulePath>> FPaths;
    std::vector<std::optional<RuleStep>> FLast;
};

class FakeRule : public IskIRRuleGroupRule {
public:
    int32_t GetBB() const override { return BB; }
    int32_t GetID() const override { return ID; }
    uint8_t GetVTYP() const override { return VTYP; }
    uint8_t GetOP() const override { return OP; }
    IskIRRuleInformationReference* GetPropertyInformationReference() override { return &Property; }
    IskIRRuleInformationReference* GetValueInformationReference() override { return Value ? &*Value : nullptr; }
    double GetValueNumber() const override { return VNUM; }
    double GetValueDateTime() const override { return VDAT; }
    int64_t GetValueChoice() const override { return VCHC; }
    uint64_t GetValueMultiChoice() const override { return uint64_t(VCHC); }
    QString GetValueText() const override { return VTXT; }
    int32_t GetValueTextLanguageCode() const override { return VTXTLANG; }
    bool GetValueParameterID(int16_t& AID) const override
    {
        AID = ParameterID.value_or(0);
        return ParameterID.has_value();
    }
    TdbRecordState RecordState() const override { return State; }

    int32_t BB = 1;
    int32_t ID = 2;
    uint8_t VTYP = 0;
    uint8_t OP = 8;
    FakeRuleReference Property;
    std::optional<FakeRuleReference> Value;
    double VNUM = 0;
    double VDAT = 0;
    int64_t VCHC = 0;
    QString VTXT;
    int32_t VTXTLANG = 1033;
    std::optional<int16_t> ParameterID;
    TdbRecordState State = drsNew;
};

// A store connection (not logged in) working in the home organization (1, 5).
class IRRuleTest : public StoreConnectionTest {
protected:
    void SetUp() override
    {
        StoreConnectionTest::SetUp();
        FConnection = &Connect();
        FConnection->HomeOrganizationKey = RuleHome;
    }

    TskMeshvaultConnection* FConnection = nullptr;
};

// Lines joined by "\n" for readable comparisons.
inline std::string Lines(const QStringList& ALines) { return ALines.join(u'\n').toStdString(); }

}  // namespace kvtest
