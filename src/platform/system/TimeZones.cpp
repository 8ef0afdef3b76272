#include "TimeZones.h"

namespace kvp {

QByteArray ianaIdForWindowsZone(const QString& windowsName) {
    const QString trimmed = windowsName.trimmed();
    if (trimmed.isEmpty()) return {};
    return QTimeZone::windowsIdToDefaultIanaId(trimmed.toUtf8());
}

QTimeZone timeZoneFromWindowsName(const QString& windowsName) {
    const QByteArray iana = ianaIdForWindowsZone(windowsName);
    // Constructing the zone is the real check: the list of available ids leaves out some the
    // tz database does hold ("Etc/UTC").
    return iana.isEmpty() ? QTimeZone() : QTimeZone(iana);
}

QString windowsZoneName(const QTimeZone& zone) {
    if (!zone.isValid()) return {};
    return QString::fromUtf8(QTimeZone::ianaIdToWindowsId(zone.id()));
}

QDateTime utcToZoneTime(const QDateTime& utc, const QTimeZone& zone) {
    if (!utc.isValid() || !zone.isValid()) return {};
    return utc.toTimeZone(zone);
}

}  // namespace kvp
