#include "MSK_PropertySql.h"

#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyOptions.h"

namespace {

#include "MSK_PropertySqlTemplates.inc"

// The self pseudo-property stands for the objects a query starts from.
const TskObjectTypePropertyKey SelfPropertyKey = TskObjectTypePropertyKey::Create(-2, -5);

// The newest row not later than @DAT/@TIM, by the date and time columns of the value table.
QString TimeCondition(const char* ADate, const char* ATime)
{
    return QStringLiteral(" AND (( %1 < @DAT ) OR ( %1 = @DAT AND %2 <= @TIM ))")
        .arg(QString::fromLatin1(ADate), QString::fromLatin1(ATime));
}

// Value tables that name their date and time after the value row (OPVDAT, OPVTIM).
QString ValueTimeCondition(const char* APrefix)
{
    const QByteArray prefix(APrefix);
    return TimeCondition((prefix + "_OPVDAT").constData(), (prefix + "_OPVTIM").constData());
}

QString View(const char* AKind, const TskObjectKey& AHOKey)
{
    return QStringLiteral("[IX_VIEW_%1_%2_%3]").arg(QString::fromLatin1(AKind)).arg(AHOKey.Birthbase).arg(AHOKey.Identifier);
}

bool IsCurrent(const TskObjectPropertyValueDateTime& ADateTime)
{
    return ADateTime.Date == -2 && ADateTime.Time == -2;
}

}  // namespace

QString PropertySqlTemplate(int32_t ANumber)
{
    constexpr int32_t count = int32_t(std::size(PropertySqlTemplateTexts));
    if (ANumber < 1 || ANumber >= count || !PropertySqlTemplateTexts[ANumber])
        return QString();
    return QString::fromLatin1(PropertySqlTemplateTexts[ANumber]);
}

QString FillPropertySqlTemplate(const QString& ATemplate, const QStringList& AArguments)
{
    QString result;
    result.reserve(ATemplate.size() + 64 * AArguments.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < ATemplate.size(); ++i) {
        const QChar c = ATemplate.at(i);
        if (c == u'%' && i + 1 < ATemplate.size() && (ATemplate.at(i + 1) == u's' || ATemplate.at(i + 1) == u'd') &&
            next < AArguments.size()) {
            result += AArguments.at(next++);
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

QString GetIndexedViewName(const QString& APrefix, const TskObjectTypePropertyKey& AKey, const TskObjectKey& AHOKey,
                           bool AIsAlias)
{
    QString name = QStringLiteral("%1_IX_%2_%3_%4_%5")
                       .arg(APrefix)
                       .arg(AKey.Birthbase)
                       .arg(AKey.Identifier)
                       .arg(AHOKey.Birthbase)
                       .arg(AHOKey.Identifier)
                       .replace(u'-', u'x');
    if (AIsAlias && name.contains(QLatin1String("dbo.")))
        name = name.mid(4) + QStringLiteral("_ALIAS");
    return name;
}

QString GetPropertyDBFieldName(uint8_t AKind, bool AValue)
{
    switch (AKind) {
    case PropertyKindText: return QStringLiteral("OPVTT_TXT");
    case PropertyKindNumber:
    case PropertyKindCounter: return QStringLiteral("OPV_VFLT");
    case PropertyKindDateTime: return QStringLiteral("OPV_VDAT");
    case PropertyKindChoice:
    case PropertyKindChoiceAlternative:
    case PropertyKindMultiChoice: return QStringLiteral("OPV_VCHC");
    case PropertyKindObjectLink:
    case PropertyKindReverseLink: return QStringLiteral("OKEY");
    case PropertyKindFile: return QStringLiteral("OPVWF_FID");
    case PropertyKindObjectTypeLink: return QStringLiteral("OTKEY");
    case PropertyKindLongText:
        return AValue ? QStringLiteral("OPVTT_TXT")
                      : QStringLiteral("CASE WHEN OPVTT_TXT IS NOT NULL THEN 1 ELSE NULL END AS OPVTT_TXT");
    default: return QString();
    }
}

namespace {

QString Number(int64_t AValue)
{
    return QString::number(AValue);
}

QString TextSql(TskObjectTypeProperty& AProperty, const TskPropertySqlRequest& R, bool ACurrent, const QString& AID,
                const QString& ABB, const QString& AAlias)
{
    const uint8_t kind = AProperty.PropertyType()->_GetType();
    const int16_t subType = AProperty.PropertyType()->_GetSubType();
    const QString view = View(kind == PropertyKindText ? "ST" : "LT", R.HOKey);
    QString field = GetPropertyDBFieldName(kind, false);
    QString condition = ACurrent ? QString() : ValueTimeCondition("OPVTT");
    int32_t language = -1;
    switch (subType) {
    case 0:
    case 10: language = 0; break;
    case 1:
    case 11: {
        const TskObjectTypePropertyOption* option = AProperty.GetOption(R.ObjectType);
        language = option ? option->GetSourceLanguage() : -1;
        if (language == -1)
            return QString();
        break;
    }
    case 2:
    case 12:
    case 3:
    case 13:
        return FillPropertySqlTemplate(PropertySqlTemplate(ACurrent ? 3 : 4),
                                       {field, Number(R.Lang), Number(R.FallbackLang), view, AID, ABB, condition, AAlias});
    default: return QString();
    }
    field += QStringLiteral(", OPVTT_LANG ");
    condition += QStringLiteral(" AND OPVTT_LANG = ") + Number(language);
    return ACurrent ? FillPropertySqlTemplate(PropertySqlTemplate(1), {field, view, AID, ABB, condition, AAlias})
                    : FillPropertySqlTemplate(PropertySqlTemplate(2), {field, field, view, AID, ABB, condition, AAlias});
}

QString SelfLinkTableSql(const TskPropertySqlRequest& R)
{
    QString condition;
    for (const TskObjectKey& key : R.SelfObjectKeys) {
        if (!condition.isEmpty())
            condition += QStringLiteral(" OR ");
        condition += QStringLiteral("\r\n ( dbo.O.BB = %1 AND dbo.O.ID = %2 ) ").arg(key.Birthbase).arg(key.Identifier);
    }
    // Without objects the fragment selects none rather than end in a dangling OR.
    if (condition.isEmpty())
        condition = QStringLiteral(" ( 1 = 0 ) ");
    return FillPropertySqlTemplate(PropertySqlTemplate(8),
                                   {Number(R.SequenceID), QStringLiteral("@DAT"), QStringLiteral("@TIM"), condition});
}

}  // namespace

QString GetPropertySQL(TskObjectTypeProperty& AProperty, const TskPropertySqlRequest& R)
{
    const bool current = IsCurrent(R.DateTimeUTC);
    const TskObjectTypePropertyKey key = AProperty.Key();
    const QString id = Number(key.Identifier);
    const QString bb = Number(key.Birthbase);
    const QString alias = GetIndexedViewName(QStringLiteral("OPV"), key, R.HOKey, true);
    switch (AProperty.PropertyType()->_GetType()) {
    case PropertyKindText:
    case PropertyKindLongText: return TextSql(AProperty, R, current, id, bb, alias);
    case PropertyKindNumber:
    case PropertyKindDateTime:
    case PropertyKindChoice:
    case PropertyKindChoiceAlternative:
    case PropertyKindMultiChoice: {
        const QString v = View("NDCME", R.HOKey);
        const QString f = GetPropertyDBFieldName(AProperty.PropertyType()->_GetType(), true);
        return current ? FillPropertySqlTemplate(PropertySqlTemplate(6), {f, v, v, id, v, bb, v, v, QString(), alias})
                       : FillPropertySqlTemplate(PropertySqlTemplate(7),
                                                 {f, f, v, v, id, v, bb, TimeCondition("OPV_DAT", "OPV_TIM"), alias});
    }
    case PropertyKindObjectLink:
    case PropertyKindReverseLink: {
        if (R.LinkTableOTP && MatchKeys(key, SelfPropertyKey))
            return SelfLinkTableSql(R);
        const QString v = View("OL", R.HOKey);
        const QString c = current ? QString() : ValueTimeCondition("OPVOL");
        const QString seq = Number(R.SequenceID);
        if (R.LinkTableOTP) {
            if (R.IgnoreSecurity)
                return current ? FillPropertySqlTemplate(PropertySqlTemplate(9), {seq, v, v, id, v, bb, v, v, c})
                               : FillPropertySqlTemplate(PropertySqlTemplate(10), {seq, v, v, id, v, bb, c});
            return current ? FillPropertySqlTemplate(PropertySqlTemplate(11), {seq, v, v, v, v, v, v, id, v, bb, v, v, c})
                           : FillPropertySqlTemplate(PropertySqlTemplate(12), {seq, v, v, v, v, v, v, id, v, bb, c});
        }
        if (R.IgnoreSecurity)
            return current ? FillPropertySqlTemplate(PropertySqlTemplate(17), {v, v, id, v, bb, v, v, c, alias})
                           : FillPropertySqlTemplate(PropertySqlTemplate(18), {v, v, id, v, bb, c, alias});
        return current ? FillPropertySqlTemplate(PropertySqlTemplate(19), {v, v, v, v, v, v, id, v, bb, v, v, c, alias})
                       : FillPropertySqlTemplate(PropertySqlTemplate(20), {v, v, v, v, v, v, id, v, bb, c, alias});
    }
    case PropertyKindFile: {
        const QString v = View("PF", R.HOKey);
        return current ? FillPropertySqlTemplate(PropertySqlTemplate(13), {v, v, id, v, bb, v, v, QString(), alias})
                       : FillPropertySqlTemplate(PropertySqlTemplate(14), {v, v, id, v, bb, ValueTimeCondition("OPVWF"), alias});
    }
    case PropertyKindObjectTypeLink: {
        const QString v = View("OTL", R.HOKey);
        return FillPropertySqlTemplate(PropertySqlTemplate(current ? 15 : 16),
                                       {v, id, bb, current ? QString() : ValueTimeCondition("OPVOTL"), alias});
    }
    default: return QString();
    }
}
