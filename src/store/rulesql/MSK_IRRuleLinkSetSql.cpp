#include "MSK_IRRuleLinkSetSql.h"

#include "MSK_IRRuleSqlFragments.h"

namespace {

const QString AllObjects = QStringLiteral("IXOR");

}  // namespace

TskIRRuleLinkSide LeftLinkSide(bool AKeyTable)
{
    return {QStringLiteral("KL"), QStringLiteral("LBB"), QStringLiteral("LID"), QStringLiteral("TL"),
            AKeyTable ? QStringLiteral("@LeftKeys KL") : QString()};
}

TskIRRuleLinkSide RightLinkSide(bool AKeyTable)
{
    return {QStringLiteral("KR"), QStringLiteral("RBB"), QStringLiteral("RID"), QStringLiteral("TR"),
            AKeyTable ? QStringLiteral("@RightKeys KR") : QString()};
}

TskIRRuleLinkSide ParameterLinkSide(const QString& AParameter)
{
    TskIRRuleLinkSide side = RightLinkSide(true);
    side.KeyTable = AParameter + QStringLiteral(" KR");
    return side;
}

QStringList TskIRRuleLinkSetSql::AllObjectsTable(const QString& AKeys) const
{
    return {QStringLiteral("("),
            QStringLiteral("SELECT O_BB AS BB, O_ID AS ID FROM ") + ObjectsViewName(FHome) + QStringLiteral(" AS IXO WITH (NOEXPAND)"),
            QStringLiteral("WHERE ") + ObjectTypeCondition(QStringLiteral("IXO"), FResultObjectTypeKey), u')' + AKeys};
}

QStringList TskIRRuleLinkSetSql::KeysSelect(const TskIRRuleLinkSide& ASide, bool ATotalCount) const
{
    const QString& k = ASide.Keys;
    QStringList lines{QStringLiteral("SELECT"), k + QStringLiteral(".BB AS ") + ASide.KeyBB, u',' + k + QStringLiteral(".ID AS ") + ASide.KeyID,
                      u',' + k + QStringLiteral(".BB AS OBB"), u',' + k + QStringLiteral(".ID AS OID")};
    if (ATotalCount)
        lines << QStringLiteral(",COUNT(*) OVER () AS CNT");
    lines << QStringLiteral("FROM");
    if (ASide.KeyTable.isEmpty())
        lines << AllObjectsTable(k);
    else
        lines << ASide.KeyTable;
    return lines;
}

QStringList TskIRRuleLinkSetSql::PathSelect(const TskIRRuleLinkSide& ASide, IskIRRulePath& APath,
                                            const TskIRRuleLinkPathForm& AForm) const
{
    const int32_t n = APath.Count();
    const IskIRRulePathStep& first = *APath.Step(0);
    const IskIRRulePathStep& last = *APath.Step(n - 1);
    const QString firstAlias = StepAlias(ASide.Prefix, 0);
    const QString lastAlias = StepAlias(ASide.Prefix, n - 1);
    QString bb = ASide.Keys + QStringLiteral(".BB");
    QString id = ASide.Keys + QStringLiteral(".ID");
    if (ASide.KeyTable.isEmpty()) {
        bb = AForm.ObjectsSource ? AllObjects + QStringLiteral(".O_BB") : firstAlias + u'.' + StepStartBB(first);
        id = AForm.ObjectsSource ? AllObjects + QStringLiteral(".O_ID") : firstAlias + u'.' + StepStartID(first);
    }
    const QStringList set{u',' + lastAlias + u'.' + StepEndBB(last) + QStringLiteral(" AS OBB"),
                          u',' + lastAlias + u'.' + StepEndID(last) + QStringLiteral(" AS OID")};
    const QString count = QStringLiteral(", COUNT(*) OVER (PARTITION BY ") + bb + QStringLiteral(", ") + id + QStringLiteral(") AS CNT ");
    QStringList lines{QStringLiteral("SELECT"), bb + QStringLiteral(" AS ") + ASide.KeyBB, u',' + id + QStringLiteral(" AS ") + ASide.KeyID};
    if (AForm.CountLine && AForm.CountBeforeSet)
        lines << count;
    lines << set;
    if (AForm.CountLine && !AForm.CountBeforeSet)
        lines << count;
    lines << QStringLiteral("FROM");
    WriteSteps(ASide, APath, AForm, lines);
    return lines;
}

void TskIRRuleLinkSetSql::WriteSteps(const TskIRRuleLinkSide& ASide, IskIRRulePath& APath, const TskIRRuleLinkPathForm& AForm,
                                     QStringList& ALines) const
{
    const int32_t n = APath.Count();
    const IskIRRulePathStep& last = *APath.Step(n - 1);
    const QString lastAlias = StepAlias(ASide.Prefix, n - 1);
    const QString join = AForm.OuterJoins ? QStringLiteral("LEFT JOIN ") : QStringLiteral("INNER JOIN ");
    const bool fromObjects = ASide.KeyTable.isEmpty() && AForm.ObjectsSource;
    if (fromObjects)
        ALines << EndObjectViewLine(FHome, AllObjects);
    else if (!ASide.KeyTable.isEmpty())
        ALines << ASide.KeyTable;
    for (int32_t i = 0; i < n; ++i) {
        const IskIRRulePathStep& step = *APath.Step(i);
        const QString alias = StepAlias(ASide.Prefix, i);
        if (i == 0 && ASide.KeyTable.isEmpty() && !fromObjects) {
            ALines << StepViewLine(step, alias, FHome);
            continue;
        }
        QString on;
        if (i > 0)
            on = StepJoinLine(StepAlias(ASide.Prefix, i - 1), *APath.Step(i - 1), alias, step);
        else
            on = fromObjects ? ObjectsJoinLine(AllObjects, alias, step) : KeyJoinLine(ASide.Keys, alias, step);
        ALines << join + StepViewLine(step, alias, FHome) << on;
        if (AForm.OuterJoins)
            ALines << QStringLiteral("AND") << StepFilterLine(alias, step);
    }
    const bool objects = JoinsEndObject(last);
    const bool objectsFilter = last.GetPropertyType() == 4 || (AForm.OuterJoins && objects);
    if (objects) {
        ALines << join + EndObjectViewLine(FHome, AForm.Objects) << EndObjectJoinLine(lastAlias, last, AForm.Objects);
        if (AForm.OuterJoins)
            ALines << QStringLiteral("AND") << EndObjectFilterLine(last, AForm.Objects);
    }
    if (!AForm.OuterJoins) {
        ALines << QStringLiteral("WHERE");
        for (int32_t i = 0; i < n; ++i) {
            if (i > 0)
                ALines << QStringLiteral("AND");
            ALines << StepFilterLine(StepAlias(ASide.Prefix, i), *APath.Step(i));
        }
        if (objectsFilter)
            ALines << QStringLiteral("AND") << EndObjectFilterLine(last, AForm.Objects);
    }
    if (!fromObjects)
        return;
    // Without key table the side is every live object where its path starts: the left side's
    // result type; the right side's only when its first step is a link.
    const IskIRRulePathStep& first = *APath.Step(0);
    if (ASide.Keys == u"KL") {
        ALines << QStringLiteral("WHERE") << ObjectTypeCondition(AllObjects, FResultObjectTypeKey) + QStringLiteral(" AND ")
                   + AllObjects + QStringLiteral(".O_STAT = 1 ");
    } else if (first.GetPropertyType() == 4) {
        const TskObjectTypeKey start = IsReverseStep(first) ? first.GetLinkObjectTypeKey() : first.GetParentObjectTypeKey();
        ALines << QStringLiteral("WHERE") << ObjectTypeCondition(AllObjects, start) + QStringLiteral(" AND ") + AllObjects
                   + QStringLiteral(".O_STAT = 1 ");
    }
}

QStringList TskIRRuleLinkSetSql::Expressions(const QStringList& ALeft, const QStringList& ARight)
{
    return QStringList{QStringLiteral("WITH"), QStringLiteral("IR_L"), QStringLiteral("AS"), QStringLiteral("(")} + ALeft
        + QStringList{QStringLiteral(")"), QStringLiteral(","), QStringLiteral("IR_R"), QStringLiteral("AS"), QStringLiteral("(")}
        + ARight + QStringList{QStringLiteral(")")};
}
