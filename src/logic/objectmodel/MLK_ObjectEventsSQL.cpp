#include "MLK_ObjectEventsSQL.h"

#include "MLK_FormatSettings.h"
#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_QueryHandler.h"

#include "MSK_FileDumpLogger.h"
#include "MSK_GlobalRoutines.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyTypeChoices.h"

namespace {

constexpr char16_t LineBreak[] = u"\r\n";
constexpr uint8_t KindLinks = 4;
constexpr uint8_t KindChoiceEvent = 8;

// The twelve placeholders: decimal separator, PROPERTY, EVENT, object, object property, type
// property, then the read date-time's days twice and its fraction.
const QString EventTemplate = QStringLiteral(
    "SELECT CAST(OPV.DAT AS VARCHAR) + %1 +  CAST(OPV.TIM AS VARCHAR) AS DATETIME, %2 AS PROPERTY, %3, "
    "CONVERT(NCHAR(24), CONVERT(VARBINARY(8),OPV.OBB) + CONVERT(VARBINARY(16), OPV.OID), 2)  AS OKEY, "
    "'00' + CONVERT(NCHAR(18), CONVERT(VARBINARY(8), O_1.OTBB) + CONVERT(VARBINARY(16), O_1.OTID), 2) AS OTKEY "
    "FROM OPV INNER JOIN OP ON OP.BB = OPV.OPBB AND OP.ID = OPV.OPID "
    "INNER JOIN O ON O.BB = OP.OBB AND O.ID = OP.OID "
    "INNER JOIN O AS O_1 ON O_1.BB = OPV.OBB AND O_1.ID = OPV.OID "
    "WHERE (O.BB = %4) AND (O.ID = %5) AND (OP.BB = %6) AND (OP.ID = %7) AND (OPV.OTPBB = %8) AND (OPV.OTPID = %9) "
    "AND ((OPV.DAT < %10) OR ((OPV.DAT = %11) AND (OPV.TIM <= %12)))");

bool HasEvents(const TlkEventProperty& AProperty)
{
    const int8_t c = AProperty.Class;
    return c == 1 || c == 3 || c == 4 || c == 5 || AProperty.Kind == KindChoiceEvent;
}

void AppendPart(QString& ATarget, const QString& APart)
{
    if (!ATarget.isEmpty())
        ATarget += QStringLiteral(" UNION ") + QString::fromUtf16(LineBreak);
    ATarget += APart;
}

}  // namespace

QString BuildEventTextSQL(uint8_t AKind, const TlkEventTexts& ATexts)
{
    const bool link = AKind == KindLinks;
    QString text = link ? ATexts.LinkEvent : ATexts.PropertyChange;
    if (text.isEmpty())
        text = link ? QStringLiteral("__EVENT_LINK_TO") : QStringLiteral("__EVENT_PROPERTY_CHANGE");
    return u'N' + QuotedSQLString(text) + QStringLiteral(" AS ") + QStringLiteral("EVENT");
}

QString BuildChoiceEventSQL(const QList<TlkEventChoice>& AChoices)
{
    QString whens;
    for (const TlkEventChoice& choice : AChoices)
        whens += QStringLiteral(" WHEN ") + QString::number(choice.Identifier) + QStringLiteral(" THEN ") + u'N' +
                 QuotedSQLString(choice.Text) + QString::fromUtf16(LineBreak);
    if (whens.isEmpty())
        return QString();
    return QStringLiteral(" CASE  OPV.VCHC ") + QString::fromUtf16(LineBreak) + whens + QString::fromUtf16(LineBreak) +
           QStringLiteral(" END ") + QStringLiteral(" AS ") + QStringLiteral("EVENT");
}

void BuildEventsSQL(const TskObjectKey& AObjectKey, const TskObjectPropertyValueDateTime& ADateTime,
                    const QList<TlkEventProperty>& AProperties, QChar ADecimalSeparator, const TlkEventTexts& ATexts,
                    QString& AQuery, QString& ALinks)
{
    for (const TlkEventProperty& property : AProperties) {
        if (!HasEvents(property))
            continue;
        const bool links = property.Kind == KindLinks;
        const bool choiceEvent = property.Kind == KindChoiceEvent;
        const QString name = links ? QuotedSQLString(property.Name)
                                   : choiceEvent ? QuotedSQLString(QString()) : u'N' + QuotedSQLString(property.Name);
        const QString event =
            choiceEvent ? BuildChoiceEventSQL(property.Choices) : BuildEventTextSQL(property.Kind, ATexts);
        const QString part = EventTemplate.arg(QuotedSQLString(QString(ADecimalSeparator)), name, event)
                                 .arg(AObjectKey.Birthbase)
                                 .arg(AObjectKey.Identifier)
                                 .arg(property.ObjectPropertyKey.Birthbase)
                                 .arg(property.ObjectPropertyKey.Identifier)
                                 .arg(property.TypePropertyKey.Birthbase)
                                 .arg(property.TypePropertyKey.Identifier)
                                 .arg(ADateTime.Date)
                                 .arg(ADateTime.Date)
                                 .arg(ADateTime.Time);
        AppendPart(links ? ALinks : AQuery, part);
    }
}

QList<TlkEventChoice> EventChoicesOf(TskObjectTypeProperty* AProperty)
{
    QList<TlkEventChoice> choices;
    TskObjectTypePropertyTypeChoiceList* list = AProperty ? AProperty->PropertyType()->Choices() : nullptr;
    for (int32_t i = 0; list && i < list->Count(); ++i)
        choices.append({list->ItemsByIndex(i)->Identifier(), list->ItemsByIndex(i)->Text()->Text()});
    return choices;
}

QList<TlkEventProperty> EventPropertiesOf(TlkMeshvaultObject& AObject)
{
    QList<TlkEventProperty> properties;
    for (int32_t i = 0; i < AObject.PropertyCount(); ++i) {
        TskObjectProperty* byIndex = AObject.PropertyByIndex(i);
        TskObjectProperty* property = byIndex ? AObject.PropertyByTypeKey(byIndex->ObjectTypePropertyKey()) : nullptr;
        TskObjectTypeProperty* type = property ? property->ObjectTypeProperty() : nullptr;
        if (!type)
            continue;
        properties.append({type->PropertyType()->_GetType(), int8_t(type->CLSS), type->Name()->Text(),
                           EventChoicesOf(type), property->Key(), type->Key()});
    }
    return properties;
}

void BuildObjectEventsSQL(TlkMeshvaultObject& AObject, const TlkFormatSettings& ASettings, QString& AQuery,
                          QString& ALinks)
{
    TlkMeshvault* session = AObject.Meshvault();
    const TlkEventTexts texts{session->SystemTexts(PackTextKey({0, 331})), session->SystemTexts(PackTextKey({0, 330}))};
    BuildEventsSQL(AObject.Key(), AObject.DateTimeUTC(), EventPropertiesOf(AObject),
                   ASettings.NumberSettings.DecimalSeparator, texts, AQuery, ALinks);
    if (AObject.IncludedObject())
        BuildObjectEventsSQL(*AObject.IncludedObject(), ASettings, AQuery, ALinks);
}

namespace {

int32_t RunEvents(TlkQueryHandler& AHandler, const TlkMeshvaultObject& AObject, const QString& ASQL,
                  const QString& ADumpFile, TskMeshvaultADODataset* ADataset)
{
    AHandler.SetCommandText(ASQL);
    if (FileDumpLogger)
        FileDumpLogger->DumpData(ADumpFile, ASQL);
    return AHandler.ExecuteResults(ADataset, false, false, UnsetObjectPropertyValueDateTime, AObject.GetAppKey());
}

}  // namespace

int32_t GetEvents(TlkMeshvaultObject& AObject, TskMeshvaultADODataset* APropertyEvents,
                  TskMeshvaultADODataset* ALinkEvents, const TlkFormatSettings& ASettings)
{
    if (!AObject.MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    if (!APropertyEvents || !ALinkEvents)
        return ObjectEventsFailed;
    try {
        QString query;
        QString links;
        BuildObjectEventsSQL(AObject, ASettings, query, links);
        if (query.isEmpty())
            return ObjectEventsFailed;
        TlkQueryHandler handler(AObject.MeshvaultConnection());
        int32_t result = 1;
        if (!query.trimmed().isEmpty())
            result = RunEvents(handler, AObject, query, QStringLiteral("PropertyEventsSQL.sql"), APropertyEvents);
        if (result == 1 && !links.trimmed().isEmpty())
            result = RunEvents(handler, AObject, links, QStringLiteral("LinkEventsSQL.sql"), ALinkEvents);
        return result;
    } catch (const std::exception& E) {
        AObject.AddMessage(QStringLiteral("Get events failed: ") + QString::fromUtf8(E.what()), QStringLiteral("R1"));
        return ObjectEventsFailed;
    }
}
