#pragma once
// Conversions of field and parameter values (QVariant, see DbTypes.h) the way a client's
// typed getters convert them: numbers from numeric text, text from numbers, NULL as 0, ""
// or false. A value that cannot be converted throws FormatError with the value in the text.
#include "DbTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QUuid>

namespace kvp::db {

bool isNullValue(const QVariant& value);

int32_t valueToInt32(const QVariant& value);
int64_t valueToInt64(const QVariant& value);
double valueToDouble(const QVariant& value);
QString valueToString(const QVariant& value);  // numbers with "." and no grouping
bool valueToBool(const QVariant& value);
QByteArray valueToBytes(const QVariant& value);
QUuid valueToGuid(const QVariant& value);
double valueToDateTime(const QVariant& value);  // days since 1899-12-30

// The value in the QVariant type that carries `type` (qint32, qint64, double, bool, QString,
// QByteArray, QUuid, double for date-times); NULL stays an invalid QVariant.
QVariant toFieldValue(FieldType type, const QVariant& value);

// Date-time values (days since 1899-12-30, the fraction the time of day) and UTC QDateTime.
double dateTimeFromQt(const QDateTime& value);
QDateTime dateTimeToQt(double value);

// Text of a GUID as the store writes it: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
QString guidToString(const QUuid& guid);

}  // namespace kvp::db
