#include "MSK_IRRuleModel.h"

IskIRRulePathStep::~IskIRRulePathStep() = default;
IskIRRulePath::~IskIRRulePath() = default;
IskIRRuleInformationReference::~IskIRRuleInformationReference() = default;
IskIRRuleGroupRule::~IskIRRuleGroupRule() = default;

QString IskIRRuleGroupRule::FunctionName(bool ALimitedKeys) const
{
    return (ALimitedKeys ? QStringLiteral("dbo.IRRULE_K_") : QStringLiteral("dbo.IRRULE_A_")) + QString::number(GetBB()) + u'_'
        + QString::number(GetID());
}

QString IskIRRuleGroupRule::GetValueParameter() const
{
    int16_t id = 0;
    return GetValueParameterID(id) ? QStringLiteral("@P") + QString::number(id) : QStringLiteral("@P999");
}

namespace {

// The SQL type a value parameter of the result type is declared with; empty without one.
QString ParameterSqlType(uint8_t AResultType)
{
    switch (AResultType) {
    case 0: return QStringLiteral(" NVARCHAR(450)");
    case 1: return QStringLiteral(" NUMERIC(26,10)");
    case 2: return QStringLiteral(" FLOAT");
    case 3:
    case 9:
    case 12: return QStringLiteral(" BIGINT");
    case 4: return QStringLiteral(" KEYTBL_TYPE READONLY");
    case 11: return QStringLiteral(" NVARCHAR(MAX)");
    default: return {};
    }
}

}  // namespace

int32_t IskIRRuleGroupRule::GetValueParameterWithType(QString& AText)
{
    AText.clear();
    if (GetVTYP() != IRRuleValueGenerated && GetVTYP() != IRRuleValueParameter)
        return 1;
    // A has rule's parameter carries the answer as text ("1" or empty), whatever the kind.
    if (GetOP() == HasValueOperator) {
        AText = GetValueParameter() + QStringLiteral(" NVARCHAR(450)");
        return 1;
    }
    uint8_t type = 255;
    uint16_t subType = 0;
    const int32_t result = GetPropertyInformationReference()->GetResultType(type, subType, true);
    if (result != 1)
        return result;
    const QString sqlType = ParameterSqlType(type);
    if (sqlType.isEmpty())
        return IRRuleValueKindNotSupported;
    AText = GetValueParameter() + sqlType;
    return 1;
}
