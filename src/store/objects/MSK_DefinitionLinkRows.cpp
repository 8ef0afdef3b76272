#include "MSK_DefinitionLinkRows.h"

#include "MSK_ObjectProperty.h"

bool DefinitionLinkRowBelongsTo(const kvp::db::Dataset& ARows, const QString& APrefix, const TskObjectPropertyValue& AValue)
{
    const TdbRowReader R(ARows);
    return R.Integer(APrefix + QStringLiteral("OPVOPBB")) == AValue.OPBB &&
           R.Largeint(APrefix + QStringLiteral("OPVOPID")) == AValue.OPID &&
           R.Integer(APrefix + QStringLiteral("OPVDAT")) == AValue.DAT && R.Integer(APrefix + QStringLiteral("OPVTIM")) == AValue.TIM;
}

namespace {

TdbParameterList ValueKeyParameters(const TskObjectPropertyValue& AValue)
{
    TdbParameterList p;
    p.Integer(QStringLiteral("OPVOPBB"), AValue.OPBB)
        .Largeint(QStringLiteral("OPVOPID"), AValue.OPID)
        .Integer(QStringLiteral("OPVDAT"), AValue.DAT)
        .Integer(QStringLiteral("OPVTIM"), AValue.TIM);
    return p;
}

}  // namespace

int32_t ReadDefinitionLinkRows(TskMeshvaultConnection* AConnection, const QString& AProcedure,
                               const TskObjectPropertyValue& AValue, const std::function<int32_t(kvp::db::Dataset&)>& ATake)
{
    const std::unique_ptr<TskMeshvaultADOStoredProc> procedure = PreparedProcedure(AConnection, AProcedure, ValueKeyParameters(AValue));
    procedure->Open();
    procedure->Dataset().first();
    const int32_t result = ATake(procedure->Dataset());
    procedure->Close();
    return result;
}

void DeleteDefinitionLinkRow(TskMeshvaultConnection* AConnection, const QString& AProcedure, const TskObjectPropertyValue& AValue,
                             const QString& ABBName, int32_t ABB, const QString& AIDName, int32_t AID, TskMeshvaultScript* AScript)
{
    TdbParameterList p = ValueKeyParameters(AValue);
    p.Integer(ABBName, ABB).Integer(AIDName, AID);
    RunOrAppendProcedure(AConnection, AProcedure, p, AScript);
}

bool IsValueOfPropertyWithoutKey(const TskObjectPropertyValue* AValue)
{
    const TskObjectProperty* property = AValue ? AValue->ParentObjectProperty() : nullptr;
    return property && property->Key().IsUndefinedKey();
}
