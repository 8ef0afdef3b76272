// The language settings of a person in an organisation that the second factor's screens use,
// through the store's own procedure.
#include "MLK_TwoFactorAuthentication.h"

#include "../session/HomeOrganizationTestSupport.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

const TskObjectKey Bare = TskObjectKey::Create(7, 102);
const TskObjectKey OtherPerson = TskObjectKey::Create(7, 4343);

QStringList Texts(const TlkLanguageKeyCodes& ALanguages)
{
    QStringList texts;
    for (const TlkLanguageKeyCode& language : ALanguages)
        texts << QStringLiteral("%1:%2=%3").arg(language.Key.Birthbase).arg(language.Key.Identifier).arg(language.Code);
    return texts;
}

class LanguageSettingsTest : public HomeOrganizationStoreTest {
protected:
    void SetUp() override
    {
        HomeOrganizationStoreTest::SetUp();
        for (const int32_t code : {1033, 1031, 1036})
            AddLanguage(code);
        AddHomeOrganization(Organization, {1033, 1031}, {1036});
        AddHomeOrganization(Bare, {}, {});
        AddAssociate(Associate, Organization, Organization, 1031, 0);
        AddAssociate(TskObjectKey::Create(7, 501), Bare, Bare, 0, 0);
        AddAssociate(TskObjectKey::Create(7, 502), Organization, Organization, 0, 1033, OtherPerson);
    }
};

TEST_F(LanguageSettingsTest, ThePersonsAssociateOrElseTheOrganizationDecides)
{
    struct Case {
        const char* Name;
        TskObjectKey Person, Organization;
        int32_t Language, Fallback;
        QStringList Languages, Fallbacks;
    };
    const QStringList organization{QStringLiteral("7:2033=1033"), QStringLiteral("7:2031=1031")};
    const QStringList organizationFallbacks{QStringLiteral("7:2036=1036")};
    const Case cases[] = {
        {"the associate's language, the organization's fallback", PlainUserPerson, Organization, 1031, 1036, organization,
         organizationFallbacks},
        {"the organization's language, the associate's fallback", OtherPerson, Organization, 1033, 1033, organization,
         organizationFallbacks},
        {"neither has languages", PlainUserPerson, Bare, -1, -1, {}, {}},
        {"no associate there: no row, still the lists", OtherPerson, Bare, -1, -1, {}, {}},
        {"an organization the store does not hold", PlainUserPerson, TskObjectKey::Create(7, 999), -1, -1, {}, {}},
    };
    TskMeshvaultConnection& c = Fresh();
    ASSERT_EQ(LoginAs(c, StoreUser, StoreUserPassword), 1);
    TlkTwoFactorAuthentication service(&c);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        int32_t language = 0, fallback = 0;
        TlkLanguageKeyCodes languages{TlkLanguageKeyCode{}}, fallbacks;
        ASSERT_EQ(service.GetUserLanguageSettings(k.Person, k.Organization, language, fallback, languages, fallbacks), 1)
            << service.GetMessages().toStdString();
        EXPECT_EQ(language, k.Language);
        EXPECT_EQ(fallback, k.Fallback);
        EXPECT_EQ(Texts(languages), k.Languages);
        EXPECT_EQ(Texts(fallbacks), k.Fallbacks);
    }
    // A person of the organization without an associate there gets the lists all the same.
    int32_t language = 0, fallback = 0;
    TlkLanguageKeyCodes languages, fallbacks;
    ASSERT_EQ(service.GetUserLanguageSettings(TskObjectKey::Create(7, 1), Organization, language, fallback, languages, fallbacks), 1);
    EXPECT_EQ(language, -1);
    EXPECT_EQ(Texts(languages), organization);
    EXPECT_EQ(Texts(fallbacks), organizationFallbacks);
}

TEST_F(LanguageSettingsTest, LoggedOutAsksNothing)
{
    TskMeshvaultConnection& c = Fresh();
    TlkTwoFactorAuthentication service(&c);
    int32_t language = 5, fallback = 5;
    TlkLanguageKeyCodes languages, fallbacks;
    EXPECT_EQ(service.GetUserLanguageSettings(PlainUserPerson, Organization, language, fallback, languages, fallbacks), 12);
    EXPECT_EQ(language, 5);
}

}  // namespace
