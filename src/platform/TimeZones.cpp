#include "TimeZones.h"

namespace kvp {

QByteArray ianaIdForWindowsZone(const QString& windowsName) {
    const QString trimmed = windowsName.trimmed();
    if (trimmed.isEmpty()) return {};
    return QTimeZone::windowsIdToDefaultIanaId(trimmed.toUtf8());
}

QTimeZone timeZoneFromWindowsName(const QString& windowsName) {
    const QByteArray iana = ianaIdForWindowsZone(windowsName);
    if (iana.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(iana)) return QTimeZone();
    return QTimeZone(iana);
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
