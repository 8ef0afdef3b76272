#include "MSK_IRRuleSqlFragments.h"

namespace {

bool IsLiveState(TdbRecordState AState) { return AState == drsNew || AState == drsSync || AState == drsChanged; }

bool HasLiveStep(const IskIRRulePath& APath)
{
    for (int32_t i = 0; i < APath.Count(); ++i)
        if (IsLiveState(APath.Step(i)->RecordState()))
            return true;
    return false;
}

constexpr uint8_t LinkKind = 4;
constexpr uint8_t ReverseLinkKind = 10;

}  // namespace

int32_t GetActivePath(IskIRRuleInformationReference* AReference, IskIRRulePath*& APath)
{
    APath = nullptr;
    if (!AReference)
        return 1;
    std::vector<IskIRRulePath*> paths;
    const int32_t result = AReference->GetExpandedFQOTP(paths);
    if (result != 1)
        return result;
    for (IskIRRulePath* path : paths) {
        const TdbRecordState state = path->RecordState();
        if (state != drsDelete && state != drsDeleted && HasLiveStep(*path)) {
            APath = path;
            break;
        }
    }
    return 1;
}

bool IsReverseStep(const IskIRRulePathStep& AStep) { return AStep._GetDirection() == 1; }

QString StepStartID(const IskIRRulePathStep& AStep)
{
    return IsReverseStep(AStep) ? QStringLiteral("OPVOL_OID") : QStringLiteral("OP_OID");
}

QString StepStartBB(const IskIRRulePathStep& AStep)
{
    return IsReverseStep(AStep) ? QStringLiteral("OPVOL_OBB") : QStringLiteral("OP_OBB");
}

QString StepEndID(const IskIRRulePathStep& AStep)
{
    return IsReverseStep(AStep) ? QStringLiteral("OP_OID") : QStringLiteral("OPVOL_OID");
}

QString StepEndBB(const IskIRRulePathStep& AStep)
{
    return IsReverseStep(AStep) ? QStringLiteral("OP_OBB") : QStringLiteral("OPVOL_OBB");
}

QString StepAlias(const QString& APrefix, int32_t AIndex) { return APrefix + QString::number(AIndex); }

QString StepViewLine(const IskIRRulePathStep& AStep, const QString& AAlias, const TskObjectKey& AHome)
{
    return AStep.IndexedViewName(AHome) + u' ' + AAlias + QStringLiteral(" WITH (NOEXPAND) ");
}

QString KeyJoinLine(const QString& AKeys, const QString& AAlias, const IskIRRulePathStep& AStep)
{
    return QStringLiteral("ON ") + AKeys + QStringLiteral(".ID = ") + AAlias + u'.' + StepStartID(AStep) + QStringLiteral(" AND ")
        + AKeys + QStringLiteral(".BB = ") + AAlias + u'.' + StepStartBB(AStep);
}

QString ObjectsJoinLine(const QString& AObjects, const QString& AAlias, const IskIRRulePathStep& AStep)
{
    return QStringLiteral("ON ") + AObjects + QStringLiteral(".O_ID = ") + AAlias + u'.' + StepStartID(AStep)
        + QStringLiteral(" AND ") + AObjects + QStringLiteral(".O_BB = ") + AAlias + u'.' + StepStartBB(AStep);
}

QString StepJoinLine(const QString& APreviousAlias, const IskIRRulePathStep& APrevious, const QString& AAlias,
                     const IskIRRulePathStep& AStep)
{
    return QStringLiteral("ON ") + APreviousAlias + u'.' + StepEndID(APrevious) + QStringLiteral(" = ") + AAlias + u'.'
        + StepStartID(AStep) + QStringLiteral(" AND ") + APreviousAlias + u'.' + StepEndBB(APrevious) + QStringLiteral(" = ")
        + AAlias + u'.' + StepStartBB(AStep);
}

QString StepFilterLine(const QString& AAlias, const IskIRRulePathStep& AStep)
{
    const TskObjectTypePropertyKey p = AStep.GetObjectTypePropertyKey();
    return AAlias + QStringLiteral(".OPV_OTPID = ") + QString::number(p.Identifier) + QStringLiteral(" AND ") + AAlias
        + QStringLiteral(".OPV_OTPBB = ") + QString::number(p.Birthbase) + QStringLiteral(" AND ") + AAlias
        + QStringLiteral(".OPV_STAT = 1 AND ") + AAlias + QStringLiteral(".OPV_IC = 1 AND ") + AAlias
        + QStringLiteral(".OP_STAT = 1 ");
}

QString ObjectsViewName(const TskObjectKey& AHome)
{
    return QStringLiteral("[IX_VIEW_O_%1_%2]").arg(AHome.Birthbase).arg(AHome.Identifier);
}

bool JoinsEndObject(const IskIRRulePathStep& ALast)
{
    return ALast.GetPropertyType() == LinkKind || ALast.GetPropertyType() == ReverseLinkKind;
}

QString EndObjectViewLine(const TskObjectKey& AHome, const QString& AObjects)
{
    return ObjectsViewName(AHome) + u' ' + AObjects + QStringLiteral(" WITH (NOEXPAND) ");
}

QString EndObjectJoinLine(const QString& AAlias, const IskIRRulePathStep& ALast, const QString& AObjects)
{
    return QStringLiteral("ON ") + AAlias + u'.' + StepEndID(ALast) + QStringLiteral(" = ") + AObjects
        + QStringLiteral(".O_ID AND ") + AAlias + u'.' + StepEndBB(ALast) + QStringLiteral(" = ") + AObjects
        + QStringLiteral(".O_BB");
}

TskObjectTypeKey EndObjectType(const IskIRRulePathStep& ALast)
{
    return IsReverseStep(ALast) ? ALast.GetParentObjectTypeKey() : ALast.GetLinkObjectTypeKey();
}

QString ObjectTypeCondition(const QString& AObjects, const TskObjectTypeKey& AType)
{
    return AObjects + QStringLiteral(".O_OTID = ") + QString::number(AType.Identifier) + QStringLiteral(" AND ") + AObjects
        + QStringLiteral(".O_OTBB = ") + QString::number(AType.Birthbase);
}

QString EndObjectFilterLine(const IskIRRulePathStep& ALast, const QString& AObjects)
{
    return ObjectTypeCondition(AObjects, EndObjectType(ALast)) + QStringLiteral(" AND ") + AObjects
        + QStringLiteral(".O_STAT = 1 ");
}

int32_t GetValueColumn(const IskIRRulePathStep& ALast, const QString& AAlias, bool APathComparison,
                       TskIRRuleValueColumn& AColumn)
{
    AColumn = {};
    const QString a = AAlias + u'.';
    switch (ALast.GetPropertyType()) {
    case 0:
    case 11:
        AColumn.Column = a + QStringLiteral("OPVTT_TXT");
        AColumn.LanguageColumn = a + QStringLiteral("OPVTT_LANG");
        return 1;
    case 1:
    case 12: AColumn.Column = a + QStringLiteral("OPV_VFLT"); return 1;
    case 2:
        AColumn.Column = a + QStringLiteral("OPV_VDAT");
        if (!APathComparison && ALast.GetPropertySubType() == 21)
            AColumn.Column = QStringLiteral("FLOOR(") + AColumn.Column + u')';
        return 1;
    case 3:
    case 8:
    case 9: AColumn.Column = a + QStringLiteral("OPV_VCHC"); return 1;
    case LinkKind:
        AColumn.Column = a + (IsReverseStep(ALast) ? QStringLiteral("OP_OBB") : QStringLiteral("OPVOL_OBB"));
        AColumn.IDColumn = a + (IsReverseStep(ALast) ? QStringLiteral("OP_OID") : QStringLiteral("OPVOL_OID"));
        return 1;
    case 5:
        if (APathComparison)
            return IRRuleValueKindNotSupported;
        AColumn.Column = a + QStringLiteral("OPVWF_FID");
        return 1;
    case 6:
        if (APathComparison)
            return IRRuleValueKindNotSupported;
        AColumn.Column = a + QStringLiteral("OPVOTL_OTBB");
        AColumn.IDColumn = a + QStringLiteral("OPVOTL_OTID");
        return 1;
    case 255: return IRRuleObjectTypePropertyTypeUndefined;
    default: return IRRuleValueKindNotSupported;
    }
}

QString GetComparisonText(uint8_t AOperator)
{
    switch (AOperator) {
    case 0:
    case 2:
    case 4:
    case 6: return QStringLiteral(" LIKE ");
    case 1:
    case 3:
    case 5:
    case 7: return QStringLiteral(" NOT LIKE ");
    case 8:
    case 255: return QStringLiteral(" = ");
    case 9: return QStringLiteral(" <> ");
    case 10:
    case 16: return QStringLiteral(" > ");
    case 11: return QStringLiteral(" >= ");
    case 12:
    case 17: return QStringLiteral(" < ");
    case 13: return QStringLiteral(" <= ");
    case 14: return QStringLiteral(" IN ");
    case 15: return QStringLiteral(" NOT IN ");
    default: return QStringLiteral("=");
    }
}

QString GetValuePrefix(uint8_t AOperator)
{
    return AOperator >= 4 && AOperator <= 7 ? QStringLiteral("'%'+") : QString();
}

QString GetValueSuffix(uint8_t AOperator)
{
    return AOperator == 2 || AOperator == 3 || AOperator == 6 || AOperator == 7 ? QStringLiteral("+'%'") : QString();
}

bool IncludesNullValues(uint8_t AOperator)
{
    return AOperator == 1 || AOperator == 3 || AOperator == 5 || AOperator == 7 || AOperator == 9 || AOperator == 15;
}

QString ComparisonLine(const QString& AColumn, uint8_t AOperator, const QString& AValue)
{
    const bool list = AOperator == 14 || AOperator == 15;
    const QString value = list ? u'(' + AValue + u')' : AValue;
    return AColumn + u' ' + GetComparisonText(AOperator) + u' ' + GetValuePrefix(AOperator) + value + GetValueSuffix(AOperator);
}
