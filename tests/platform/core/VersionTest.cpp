#include "Version.h"

#include <gtest/gtest.h>

TEST(Version, KeysTable) {
    const kvp::VersionNumber v = kvp::executableVersion();
    const QString composed = QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
    EXPECT_EQ(kvp::executableVersionText(), composed);

    const std::pair<const char*, QString> cases[] = {
        {"MVTablesVersion", QStringLiteral("2.7.0.85405")},
        {"MVStoredProceduresVersion", QStringLiteral("2.7.0.55905")},
        {"mvtablesversion", QStringLiteral("2.7.0.85405")},
        {"FileVersion", composed},
        {"ProductVersion", composed},
        {"CompanyName", QString()},
        {"", QString()},
        {"MVTablesVersion ", QString()},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(kvp::versionKey(QString::fromLatin1(key)), expected) << key;
}

TEST(Version, NumberIsTheProjectVersion) {
    const kvp::VersionNumber v = kvp::executableVersion();
    EXPECT_EQ(v.major, 2);
    EXPECT_EQ(v.minor, 7);
    EXPECT_FALSE(kvp::versionKey(QStringLiteral("FileVersion")).isEmpty());
}
