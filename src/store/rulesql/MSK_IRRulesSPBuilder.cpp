#include "MSK_IRRulesSPBuilder.h"

#include "MSK_IRRuleLinkOperators.h"
#include "MSK_IRRuleNotMatchOperator.h"
#include "MSK_IRRuleOperator.h"

namespace {

const QString LeftKeysLine = QStringLiteral("@LeftKeys KEYTBL_TYPE READONLY");
const QString RightKeysLine = QStringLiteral("@RightKeys KEYTBL_TYPE READONLY");
constexpr uint8_t LinkResult = 4;

}  // namespace

TskIRRuleMatchFunctionBuilder::TskIRRuleMatchFunctionBuilder(TskMeshvaultConnection* AMeshvaultConnection)
    : TKernObject(AMeshvaultConnection)
{
}

int32_t TskIRRuleMatchFunctionBuilder::GenerateScript(IskIRRuleGroupRule* ARule, const TskObjectTypeKey& AResultObjectTypeKey)
{
    FRule = ARule;
    switch (ARule->RecordState()) {
    case drsNew:
    case drsSync:
    case drsChanged: return GenerateCreateFunctionScript(AResultObjectTypeKey);
    case drsDelete:
    case drsDeleted: return GenerateDropFunctionScript();
    default: FScript.clear(); return 1;
    }
}

int32_t TskIRRuleMatchFunctionBuilder::GenerateCreateFunctionScript(const TskObjectTypeKey& AResultObjectTypeKey)
{
    int32_t result = SetFunctionName();
    if (result == 1)
        result = AddParameters();
    if (result == 1)
        FStoredProc.FHints << QStringLiteral("ENCRYPTION");
    if (result == 1)
        result = BuildFunctionBody(AResultObjectTypeKey);
    // No execute right is granted: only the filter procedures call the rule functions.
    if (result == 1)
        result = FStoredProc.GenerateCreateScript(FScript);
    return result;
}

int32_t TskIRRuleMatchFunctionBuilder::GenerateDropFunctionScript()
{
    const int32_t result = SetFunctionName();
    return result == 1 ? FStoredProc.GenerateDeleteScript(FScript) : result;
}

int32_t TskIRRuleMatchFunctionBuilder::SetFunctionName()
{
    FStoredProc.FName = FRule->FunctionName(true);
    return 1;
}

int32_t TskIRRuleMatchFunctionBuilder::AddParameters()
{
    switch (FRule->GetVTYP()) {
    case IRRuleValueConstant: FStoredProc.FParams << LeftKeysLine; return 1;
    case IRRuleValueReference: FStoredProc.FParams << LeftKeysLine << RightKeysLine; return 1;
    case IRRuleValueGenerated:
    case IRRuleValueParameter: {
        FStoredProc.FParams << LeftKeysLine;
        QString line;
        const int32_t result = FRule->GetValueParameterWithType(line);
        if (result == 1)
            FStoredProc.FParams << line;
        return result;
    }
    case IRRuleValueUndefined: return IRRuleValueTypeUndefined;
    default: return IRRuleValueTypeUnknown;
    }
}

int32_t TskIRRuleMatchFunctionBuilder::BuildFunctionBody(const TskObjectTypeKey& AResultObjectTypeKey)
{
    uint8_t resultType = 255;
    uint16_t subType = 0;
    const int32_t result = FRule->GetPropertyInformationReference()->GetResultType(resultType, subType, false);
    if (result != 1)
        return result;
    std::unique_ptr<TskIRRuleOperator> ruleOperator = CreateRuleOperator(FRule->GetOP(), resultType);
    return ruleOperator->BuildRule(FRule, AResultObjectTypeKey, FStoredProc);
}

std::unique_ptr<TskIRRuleOperator> TskIRRuleMatchFunctionBuilder::CreateRuleOperator(uint8_t AOperator, uint8_t AResultType)
{
    if (AResultType == LinkResult) {
        switch (AOperator) {
        case 19: return std::make_unique<TskIRRuleObjectLinksMatchOperator>(MeshvaultConnection());
        case 21: return std::make_unique<TskIRRuleObjectLinksSubsetOperator>(MeshvaultConnection());
        case 22: return std::make_unique<TskIRRuleObjectLinksSupersetOperator>(MeshvaultConnection());
        case 23: return std::make_unique<TskIRRuleObjectLinksNotMatchOperator>(MeshvaultConnection());
        default: break;
        }
    }
    return std::make_unique<TskIRRuleOperator>(MeshvaultConnection());
}

// ---------------------------------------------------------------------------------------
// All-objects builder

int32_t TskIRRuleMatchFunctionBuilderALL::SetFunctionName()
{
    FStoredProc.FName = FRule->FunctionName(false);
    return 1;
}

int32_t TskIRRuleMatchFunctionBuilderALL::AddParameters()
{
    const uint8_t valueType = FRule->GetVTYP();
    if (valueType == IRRuleValueUndefined)
        return IRRuleValueTypeUndefined;
    if (valueType > IRRuleValueParameter)
        return IRRuleValueTypeUnknown;
    // A reference starting at the objects under test has no key table here.
    if (FRule->GetPropertyInformationReference()->GetSP() != 0)
        FStoredProc.FParams << LeftKeysLine;
    if (valueType == IRRuleValueReference) {
        IskIRRuleInformationReference* value = FRule->GetValueInformationReference();
        if (value && value->GetSP() != 0)
            FStoredProc.FParams << RightKeysLine;
        return 1;
    }
    if (valueType == IRRuleValueConstant)
        return 1;
    QString line;
    const int32_t result = FRule->GetValueParameterWithType(line);
    if (result == 1)
        FStoredProc.FParams << line;
    return result;
}

std::unique_ptr<TskIRRuleOperator> TskIRRuleMatchFunctionBuilderALL::CreateRuleOperator(uint8_t AOperator, uint8_t AResultType)
{
    if (AResultType == LinkResult) {
        switch (AOperator) {
        case 19: return std::make_unique<TskIRRuleObjectLinksMatchOperatorALL>(MeshvaultConnection());
        case 21: return std::make_unique<TskIRRuleObjectLinksSubsetOperatorALL>(MeshvaultConnection());
        case 22: return std::make_unique<TskIRRuleObjectLinksSupersetOperatorALL>(MeshvaultConnection());
        case 23: return std::make_unique<TskIRRuleObjectLinksNotMatchOperatorALL>(MeshvaultConnection());
        default: break;
        }
    }
    return std::make_unique<TskIRRuleOperatorALL>(MeshvaultConnection());
}

// ---------------------------------------------------------------------------------------

TskIRRuleMatchFunctionBuilder* TskIRRuleMatchFunctionBuilderList::Add(std::unique_ptr<TskIRRuleMatchFunctionBuilder> ABuilder)
{
    FItems.push_back(std::move(ABuilder));
    return FItems.back().get();
}

TskIRRuleMatchFunctionBuilder* TskIRRuleMatchFunctionBuilderList::_GetItemsByRule(const IskIRRuleGroupRule* ARule) const
{
    for (const auto& builder : FItems)
        if (builder->FRule == ARule)
            return builder.get();
    return nullptr;
}
