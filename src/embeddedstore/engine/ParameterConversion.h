#pragma once
// Implicit conversion of a given parameter value to a procedure's declared type, with the
// rules a SQL Server procedure call applies: numbers within the declared integer range, texts
// to numbers only when they read as a number, bytes only to binary types, GUID text to GUID.
#include "DbTypes.h"

namespace kves {

// The type a value is sent as: the parameter's own type, or, when it has none, the type its
// QVariant holds.
kvp::db::FieldType sentType(const kvp::db::Parameter& param);

// Converts `value` to `to`; texts and bytes longer than `size` (> 0) are cut,
// as SQL Server cuts a parameter to its declared length. Returns false when no implicit
// conversion exists or the value does not fit. NULL converts to NULL.
bool convertValue(const QVariant& value, kvp::db::FieldType to, int32_t size, QVariant& out);

// A number variant's value as QVariant::toLongLong / toDouble give it. The types the
// conversion makes (int, long long, bool, double) are read in place, without Qt's general
// conversion, which costs more than binding the value.
qint64 integerOf(const QVariant& value);
double floatOf(const QVariant& value);

}  // namespace kves
