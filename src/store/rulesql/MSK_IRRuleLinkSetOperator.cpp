#include "MSK_IRRuleLinkSetOperator.h"

#include "MSK_MeshvaultConnection.h"

TskIRRuleLinkSetSql TskIRRuleObjectLinksSetOperator::SetSql() const
{
    return {MeshvaultConnection()->HomeOrganizationKey, FResultObjectTypeKey};
}

TskIRRuleLinkSide TskIRRuleObjectLinksSetOperator::Left(const TskIRSIInlineFunction& AFunction) const
{
    return LeftLinkSide(!AllObjects() || AFunction.HasParameter(LeftKeysParameter));
}

TskIRRuleLinkSide TskIRRuleObjectLinksSetOperator::Right(const TskIRSIInlineFunction& AFunction) const
{
    return RightLinkSide(!AllObjects() || AFunction.HasParameter(RightKeysParameter));
}

int32_t TskIRRuleObjectLinksSetOperator::BuildKeysSQL(TskIRSIInlineFunction& AFunction)
{
    const TskIRRuleLinkSetSql sql = SetSql();
    AFunction.FSQLText << TskIRRuleLinkSetSql::Expressions(sql.KeysSelect(Left(AFunction), false),
                                                           sql.KeysSelect(Right(AFunction), false));
    return BuildKeysSelect(AFunction);
}

int32_t TskIRRuleObjectLinksSetOperator::BuildParameterSQL(const QString& AParameter, TskIRSIInlineFunction& AFunction)
{
    const TskIRRuleLinkSetSql sql = SetSql();
    AFunction.FSQLText << TskIRRuleLinkSetSql::Expressions(sql.KeysSelect(Left(AFunction), false),
                                                           sql.KeysSelect(ParameterLinkSide(AParameter), false));
    return BuildKeysSelect(AFunction);
}

int32_t TskIRRuleObjectLinksSetOperator::BuildPropertyPathSQL(IskIRRulePath& ALeft, TskIRSIInlineFunction& AFunction)
{
    const TskIRRuleLinkSetSql sql = SetSql();
    AFunction.FSQLText << TskIRRuleLinkSetSql::Expressions(sql.PathSelect(Left(AFunction), ALeft, PathForm()),
                                                           sql.KeysSelect(Right(AFunction), true));
    return BuildPropertyPathSelect(AFunction);
}

int32_t TskIRRuleObjectLinksSetOperator::BuildPropertyPathParameterSQL(IskIRRulePath& ALeft, const QString& AParameter,
                                                                       TskIRSIInlineFunction& AFunction)
{
    const TskIRRuleLinkSetSql sql = SetSql();
    AFunction.FSQLText << TskIRRuleLinkSetSql::Expressions(sql.PathSelect(Left(AFunction), ALeft, PathForm()),
                                                           sql.KeysSelect(ParameterLinkSide(AParameter), true));
    return BuildParameterSelect(AFunction);
}

int32_t TskIRRuleObjectLinksSetOperator::BuildValuePathSQL(IskIRRulePath& ARight, TskIRSIInlineFunction& AFunction)
{
    const TskIRRuleLinkSetSql sql = SetSql();
    AFunction.FSQLText << TskIRRuleLinkSetSql::Expressions(sql.KeysSelect(Left(AFunction), false),
                                                           sql.PathSelect(Right(AFunction), ARight, PathForm()));
    return BuildValuePathSelect(AFunction);
}

int32_t TskIRRuleObjectLinksSetOperator::BuildPropertyAndValuePathSQL(IskIRRulePath* ALeft, IskIRRulePath* ARight, uint8_t,
                                                                      int32_t, bool ASameStart, TskIRSIInlineFunction& AFunction)
{
    if (!ALeft || !ARight)
        return IRRuleKeysComparisonNotPossible;
    const TskIRRuleLinkSetSql sql = SetSql();
    AFunction.FSQLText << TskIRRuleLinkSetSql::Expressions(sql.PathSelect(Left(AFunction), *ALeft, PathForm()),
                                                           sql.PathSelect(Right(AFunction), *ARight, PathForm()));
    return BuildPropertyAndValuePathSelect(ASameStart, AFunction);
}
