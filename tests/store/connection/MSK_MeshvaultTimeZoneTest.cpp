// The store's time zone and language: read once per login, failures reported on every call,
// conversions across daylight-saving changes.
#include "MeshvaultSessionTestSupport.h"

#include "DateTimeUtils.h"
#include "TimeZones.h"

namespace {

using kvtest::MeshvaultSessionTest;

const QString BerlinZone = QStringLiteral("W. Europe Standard Time");

class MeshvaultTimeZoneTest : public MeshvaultSessionTest {
protected:
    void SetUp() override
    {
        MeshvaultSessionTest::SetUp();
        if (!kvp::timeZoneFromWindowsName(BerlinZone).isValid())
            GTEST_SKIP() << "this machine's time-zone database lacks Europe/Berlin";
    }

    void SetZone(const QString& AName) { SetStoreProperty(kves::StoreProperties::kTimeZoneKeyName, AName); }

    static kvp::TDateTime Utc(int AMonth, int ADay, int AHour, int AMinute, int ASecond = 0)
    {
        return kvp::EncodeDateTime(2024, AMonth, ADay, AHour, AMinute, ASecond, 0);
    }
};

TEST_F(MeshvaultTimeZoneTest, ConversionsAcrossTheDaylightSavingChanges)
{
    SetZone(BerlinZone);
    TskMeshvaultConnection& c = LoggedInUser();
    struct Case {
        const char* Name;
        kvp::TDateTime UtcTime;
        kvp::TDateTime Local;
    };
    const Case cases[] = {
        {"winter", Utc(1, 15, 10, 0), Utc(1, 15, 11, 0)},
        {"last second before the skipped hour", Utc(3, 31, 0, 59, 59), Utc(3, 31, 1, 59, 59)},
        {"first second after it", Utc(3, 31, 1, 0), Utc(3, 31, 3, 0)},
        {"summer", Utc(7, 1, 12, 0), Utc(7, 1, 14, 0)},
        {"repeated hour, first time", Utc(10, 27, 0, 30), Utc(10, 27, 2, 30)},
        {"repeated hour, second time", Utc(10, 27, 1, 30), Utc(10, 27, 2, 30)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        kvp::TDateTime local = -5;
        ASSERT_EQ(c.UTCToMeshvaultLocalTime(k.UtcTime, local), 1);
        EXPECT_NEAR(local, k.Local, 1e-9) << kvp::DecodeDateTime(local).hour;
    }
}

TEST_F(MeshvaultTimeZoneTest, FailedReadsAreReportedOnEveryCallAndNotKept)
{
    struct Case {
        const char* Name;
        QString Zone;
        int32_t Code;
    };
    const Case cases[] = {
        {"blank name", QStringLiteral("   "), 212},
        {"no name", QString(), 212},
        {"unknown zone", QStringLiteral("Mars Standard Time"), 213},
        {"trailing blanks count as present", BerlinZone + QStringLiteral("  "), 1},
    };
    TskMeshvaultConnection& c = LoggedInUser();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        SetZone(k.Zone);
        int32_t locale = -7;
        kvp::TDateTime local = -5;
        EXPECT_EQ(c.EnsureTimeZone(), k.Code);
        EXPECT_EQ(c.GetMeshvaultLocaleID(locale), k.Code) << "asked again, not taken from the failed read";
        EXPECT_EQ(c.UTCToMeshvaultLocalTime(Utc(7, 1, 12, 0), local), k.Code);
        if (k.Code != 1) {
            EXPECT_EQ(locale, -7);
            EXPECT_EQ(local, -5);
        }
    }
}

TEST_F(MeshvaultTimeZoneTest, ReadOncePerLoginAndAgainAfterTheNext)
{
    SetZone(BerlinZone);
    TskMeshvaultConnection& c = LoggedInUser();
    kvp::TDateTime local = 0;
    ASSERT_EQ(c.UTCToMeshvaultLocalTime(Utc(7, 1, 12, 0), local), 1);
    EXPECT_NEAR(local, Utc(7, 1, 14, 0), 1e-9);

    SetZone(QStringLiteral("Tokyo Standard Time"));
    ASSERT_EQ(c.UTCToMeshvaultLocalTime(Utc(7, 1, 12, 0), local), 1);
    EXPECT_NEAR(local, Utc(7, 1, 14, 0), 1e-9) << "kept for the session";

    c.Logout();
    EXPECT_EQ(c.UTCToMeshvaultLocalTime(Utc(7, 1, 12, 0), local), 12);
    ASSERT_EQ(LoginAs(c, kvtest::StoreUser, kvtest::StoreUserPassword), 1);
    ASSERT_EQ(c.UTCToMeshvaultLocalTime(Utc(7, 1, 12, 0), local), 1);
    EXPECT_NEAR(local, Utc(7, 1, 21, 0), 1e-9) << "read again after the new login";
}

TEST_F(MeshvaultTimeZoneTest, AHomeOrganizationWithoutALanguageGivesTheConnectionsLanguage)
{
    SetZone(BerlinZone);
    auto properties = kvtest::SessionProperties(debug.path());
    properties.LanguageCode = 1031;
    connection = std::make_unique<TskMeshvaultConnection>(properties);
    ASSERT_EQ(LoginAs(*connection, kvtest::StoreUser, kvtest::StoreUserPassword), 1);
    int32_t locale = 0;
    EXPECT_EQ(connection->GetMeshvaultLocaleID(locale), 1);
    EXPECT_EQ(locale, 1031);
}

TEST_F(MeshvaultTimeZoneTest, TheTimeZoneObjectOnItsOwn)
{
    SetZone(BerlinZone);
    TskMeshvaultConnection& c = Fresh();
    TskMeshvaultTimeZone zone(&c);
    EXPECT_EQ(zone.Read(), 12);
    EXPECT_THROW(zone.LocalDateTime(Utc(7, 1, 12, 0)), kvp::Exception) << "no rules before a successful read";
    ASSERT_EQ(LoginAs(c, kvtest::StoreUser, kvtest::StoreUserPassword), 1);
    ASSERT_EQ(zone.Read(), 1);
    EXPECT_EQ(zone.TimeZoneKeyName(), BerlinZone);
    EXPECT_EQ(zone.TimeZoneInformation().id(), QByteArray("Europe/Berlin"));
    EXPECT_EQ(zone.LocalDateTimeString(Utc(7, 1, 12, 0, 5) + 0.25 / 86400), QStringLiteral("01-07-2024 14:00:05.250"));
}

}  // namespace
