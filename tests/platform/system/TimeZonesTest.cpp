#include "TimeZones.h"

#include <gtest/gtest.h>

TEST(TimeZones, WindowsNamesResolveToIanaZones) {
    const std::pair<const char*, const char*> cases[] = {
        {"W. Europe Standard Time", "Europe/Berlin"},
        {"Eastern Standard Time", "America/New_York"},
        {"Pacific Standard Time", "America/Los_Angeles"},
        {"GMT Standard Time", "Europe/London"},
        {"Tokyo Standard Time", "Asia/Tokyo"},
        {"UTC", "Etc/UTC"},
        {"UTC+12", "Etc/GMT-12"},
    };
    for (const auto& [windows, iana] : cases) {
        const QTimeZone zone = kvp::timeZoneFromWindowsName(QString::fromLatin1(windows));
        ASSERT_TRUE(zone.isValid()) << windows;
        EXPECT_EQ(zone.id(), QByteArray(iana)) << windows;
        EXPECT_EQ(kvp::windowsZoneName(zone), QString::fromLatin1(windows)) << windows;
    }
}

TEST(TimeZones, UnknownNamesGiveAnInvalidZone) {
    for (const char* name : {"Mars Standard Time", "", "   ", "Europe/Berlin", "w. europe standard time x"}) {
        EXPECT_FALSE(kvp::timeZoneFromWindowsName(QString::fromLatin1(name)).isValid()) << name;
        EXPECT_TRUE(kvp::ianaIdForWindowsZone(QString::fromLatin1(name)).isEmpty()) << name;
    }
    EXPECT_TRUE(kvp::windowsZoneName(QTimeZone()).isEmpty());
}

TEST(TimeZones, UtcToZoneTimeFollowsDaylightSaving) {
    struct Case {
        const char* zone;
        QDateTime utc;
        QDateTime local;  // wall-clock time in the zone
    };
    const QTime noon(12, 0);
    const Case cases[] = {
        {"W. Europe Standard Time", QDateTime(QDate(2024, 1, 15), noon, Qt::UTC), QDateTime(QDate(2024, 1, 15), QTime(13, 0))},
        {"W. Europe Standard Time", QDateTime(QDate(2024, 7, 1), noon, Qt::UTC), QDateTime(QDate(2024, 7, 1), QTime(14, 0))},
        {"Eastern Standard Time", QDateTime(QDate(2024, 7, 1), noon, Qt::UTC), QDateTime(QDate(2024, 7, 1), QTime(8, 0))},
        {"Eastern Standard Time", QDateTime(QDate(2024, 1, 1), QTime(2, 30), Qt::UTC), QDateTime(QDate(2023, 12, 31), QTime(21, 30))},
        {"UTC", QDateTime(QDate(2024, 7, 1), noon, Qt::UTC), QDateTime(QDate(2024, 7, 1), noon)},
    };
    for (const Case& c : cases) {
        const QDateTime local = kvp::utcToZoneTime(c.utc, kvp::timeZoneFromWindowsName(QString::fromLatin1(c.zone)));
        ASSERT_TRUE(local.isValid()) << c.zone;
        EXPECT_EQ(local.date(), c.local.date()) << c.zone;
        EXPECT_EQ(local.time(), c.local.time()) << c.zone;
        EXPECT_EQ(local.toMSecsSinceEpoch(), c.utc.toMSecsSinceEpoch()) << "the same moment";
    }
    EXPECT_FALSE(kvp::utcToZoneTime(QDateTime(QDate(2024, 7, 1), noon, Qt::UTC), QTimeZone()).isValid());
    EXPECT_FALSE(kvp::utcToZoneTime(QDateTime(), QTimeZone::utc()).isValid());
}
