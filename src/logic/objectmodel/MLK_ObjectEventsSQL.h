#pragma once
// The event queries of an object: one SELECT per eligible property, value changes (and choice
// events) into the property events, link changes into the link events, each part joined to the
// previous by UNION. The parts are declared per property first, then the texts derive from them.

#include "MSK_Globals.h"

#include <QChar>
#include <QList>
#include <QString>
#include <cstdint>

class TlkMeshvaultObject;
class TskMeshvaultADODataset;
class TskObjectTypeProperty;
struct TlkFormatSettings;

// GetEvents without a data set, without property events or on an exception.
inline constexpr int32_t ObjectEventsFailed = 53224;

struct TlkEventChoice {
    int32_t Identifier = 0;
    QString Text;
};

// What the queries need of one property of the object.
struct TlkEventProperty {
    uint8_t Kind = 0;   // TYP of its property type
    int8_t Class = 0;   // CLSS of the type property
    QString Name;
    QList<TlkEventChoice> Choices;  // kind 8
    TskObjectPropertyKey ObjectPropertyKey;
    TskObjectTypePropertyKey TypePropertyKey;
};

// The system texts of the EVENT column: link events (0, 331), property changes (0, 330).
struct TlkEventTexts {
    QString LinkEvent;
    QString PropertyChange;
};

// The constant EVENT column of a change of a property of the kind.
QString BuildEventTextSQL(uint8_t AKind, const TlkEventTexts& ATexts);
// The CASE expression of the choices' texts; empty without choices.
QString BuildChoiceEventSQL(const QList<TlkEventChoice>& AChoices);
// Appends the parts of the properties to the property events AQuery and the link events ALinks.
void BuildEventsSQL(const TskObjectKey& AObjectKey, const TskObjectPropertyValueDateTime& ADateTime,
                    const QList<TlkEventProperty>& AProperties, QChar ADecimalSeparator, const TlkEventTexts& ATexts,
                    QString& AQuery, QString& ALinks);

// The object's properties by index (those of its included objects too), as the queries see them.
QList<TlkEventProperty> EventPropertiesOf(TlkMeshvaultObject& AObject);
QList<TlkEventChoice> EventChoicesOf(TskObjectTypeProperty* AProperty);
// The object's queries, then those of its included objects with their own keys.
void BuildObjectEventsSQL(TlkMeshvaultObject& AObject, const TlkFormatSettings& ASettings, QString& AQuery,
                          QString& ALinks);
// Runs the queries into the caller's data sets through the query handler, dumped as
// "PropertyEventsSQL.sql" and "LinkEventsSQL.sql": 12 logged out; 53224 without either data set
// (the other untouched), without property events or on an exception ("R1").
int32_t GetEvents(TlkMeshvaultObject& AObject, TskMeshvaultADODataset* APropertyEvents,
                  TskMeshvaultADODataset* ALinkEvents, const TlkFormatSettings& ASettings);
