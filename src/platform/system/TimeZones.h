#pragma once
// Time zones named the Windows way ("W. Europe Standard Time"), resolved through the IANA
// database.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace kvp {

// The IANA id the Windows zone name maps to by default ("Europe/Berlin"); empty when unknown.
QByteArray ianaIdForWindowsZone(const QString& windowsName);
// The zone; an invalid QTimeZone when the name is unknown or the zone is missing from tzdata
// ("UTC" gives "Etc/UTC").
QTimeZone timeZoneFromWindowsName(const QString& windowsName);
// The Windows name of an IANA zone ("Europe/Berlin" → "W. Europe Standard Time"); empty when
// none.
QString windowsZoneName(const QTimeZone& zone);

// The same moment as the zone's local wall-clock time. An invalid QDateTime when either the
// moment or the zone is invalid.
QDateTime utcToZoneTime(const QDateTime& utc, const QTimeZone& zone);

}  // namespace kvp
