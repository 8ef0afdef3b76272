#pragma once
// The T-SQL fragment through which a generated query reads one property's values: the rows
// of the property from the home organization's indexed view of its kind, current or valid at
// a point in time (@DAT, @TIM), with the text language chosen, as link-table rows for link
// properties, and with or without the security join. The query generator embeds the text.

#include "MSK_Globals.h"

#include <QString>
#include <QStringList>

class TskObjectType;
class TskObjectTypeProperty;

// The template text by its number (1 to 20; 5 and others give an empty text).
QString PropertySqlTemplate(int32_t ANumber);
// ATemplate with its %s and %d placeholders replaced by AArguments in order.
QString FillPropertySqlTemplate(const QString& ATemplate, const QStringList& AArguments);

// APrefix + "_IX_" + the key + "_" + the home organization, "-" written "x"; as an alias a
// name with "dbo." drops its first four characters and ends in "_ALIAS".
QString GetIndexedViewName(const QString& APrefix, const TskObjectTypePropertyKey& AKey, const TskObjectKey& AHOKey,
                           bool AIsAlias);
// The value column of a kind; long text as its presence unless AValue; empty for kinds
// without one.
QString GetPropertyDBFieldName(uint8_t AKind, bool AValue);

// What a fragment is asked for.
struct TskPropertySqlRequest {
    TskObjectPropertyValueDateTime DateTimeUTC;  // the unset date-time: current values
    TskObjectKey HOKey;
    TskObjectType* ObjectType = nullptr;  // whose option gives a text's source language
    TskObjectKeys SelfObjectKeys;         // the objects of the self pseudo-property
    int32_t Lang = 0;
    int32_t FallbackLang = 0;
    bool LinkTableOTP = false;
    bool IgnoreSecurity = false;
    int32_t SequenceID = 0;
};

// The fragment of AProperty; empty for a kind or sub-kind without one.
QString GetPropertySQL(TskObjectTypeProperty& AProperty, const TskPropertySqlRequest& ARequest);
