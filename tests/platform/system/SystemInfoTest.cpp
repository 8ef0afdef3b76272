#include "SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

// The addresses the kernel reports in /sys, as "AA-BB-CC-DD-EE-FF", read independently of Qt.
QSet<QString> kernelMacAddresses() {
    QSet<QString> result;
    for (const QString& name : QDir(QStringLiteral("/sys/class/net")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(QStringLiteral("/sys/class/net/%1/address").arg(name));
        if (file.open(QIODevice::ReadOnly))
            result.insert(QString::fromLatin1(file.readAll().trimmed()).toUpper().replace(u':', u'-'));
    }
    return result;
}

}  // namespace

TEST(SystemInfo, FormatMacAddressTable) {
    const std::pair<const char*, const char*> cases[] = {
        {"aa:bb:cc:0d:ee:ff", "AA-BB-CC-0D-EE-FF"},
        {"AA-BB-CC-DD-EE-FF", "AA-BB-CC-DD-EE-FF"},
        {"02fc00000001", "02-FC-00-00-00-01"},
        {"aa:bb:cc:dd:ee", ""},
        {"aa:bb:cc:dd:ee:ff:00", ""},
        {"aa:bb-cc:dd:ee:ff", ""},
        {"gg:bb:cc:dd:ee:ff", ""},
        {"", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(kvp::formatMacAddress(QString::fromLatin1(input)), QString::fromLatin1(expected)) << input;
}

TEST(SystemInfo, MacAddressesAreTheKernelsOwnInAStableOrder) {
    static const QRegularExpression shape(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$"));
    const QStringList addresses = kvp::macAddresses();
    const QSet<QString> kernel = kernelMacAddresses();
    for (const QString& address : addresses) {
        EXPECT_TRUE(shape.match(address).hasMatch()) << address.toStdString();
        EXPECT_NE(address, QStringLiteral("00-00-00-00-00-00"));
        EXPECT_TRUE(kernel.contains(address)) << address.toStdString();
    }
    EXPECT_EQ(QSet<QString>(addresses.begin(), addresses.end()).size(), addresses.size()) << "no duplicates";
    EXPECT_EQ(kvp::macAddresses(), addresses);
    EXPECT_EQ(kvp::primaryMacAddress(), addresses.value(0));
}

TEST(SystemInfo, ComputerAndUserName) {
    EXPECT_FALSE(kvp::computerName().isEmpty());
    const passwd* entry = ::getpwuid(::geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(kvp::userName(), QString::fromLocal8Bit(entry->pw_name));
}
