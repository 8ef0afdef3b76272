#include "SystemInfo.h"

#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace kvp {

namespace {

const QString kNullMac = QStringLiteral("00-00-00-00-00-00");

QString passwordDatabaseUser() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

}  // namespace

QString computerName() { return QSysInfo::machineHostName(); }

QString userName() {
    QString name = passwordDatabaseUser();
    if (name.isEmpty()) name = qEnvironmentVariable("USER");
    if (name.isEmpty()) name = qEnvironmentVariable("LOGNAME");
    return name;
}

QString formatMacAddress(const QString& hardwareAddress) {
    static const QRegularExpression shape(
        QStringLiteral("^[0-9A-Fa-f]{2}([-:.]?)[0-9A-Fa-f]{2}(\\1[0-9A-Fa-f]{2}){4}$"));
    if (!shape.match(hardwareAddress).hasMatch()) return {};
    QString digits = hardwareAddress;
    digits.remove(QRegularExpression(QStringLiteral("[-:.]")));
    QStringList bytes;
    for (qsizetype i = 0; i < digits.size(); i += 2) bytes << digits.mid(i, 2).toUpper();
    return bytes.join(u'-');
}

QStringList macAddresses() {
    std::vector<QNetworkInterface> interfaces;
    for (const QNetworkInterface& item : QNetworkInterface::allInterfaces()) {
        if (!(item.flags() & QNetworkInterface::IsLoopBack)) interfaces.push_back(item);
    }
    std::sort(interfaces.begin(), interfaces.end(), [](const QNetworkInterface& a, const QNetworkInterface& b) {
        return a.index() != b.index() ? a.index() < b.index() : a.name() < b.name();
    });
    QStringList result;
    for (const QNetworkInterface& item : interfaces) {
        const QString mac = formatMacAddress(item.hardwareAddress());
        if (!mac.isEmpty() && mac != kNullMac && !result.contains(mac)) result << mac;
    }
    return result;
}

QString primaryMacAddress() {
    const QStringList all = macAddresses();
    return all.isEmpty() ? QString() : all.first();
}

}  // namespace kvp
