// The organization, the system file and the Windows file path on the embedded store: their
// values, the languages of an organization, and the passwords they keep sealed.
#include "DataObjectTestSupport.h"

#include "MLK_DataObjectLists.h"
#include "MLK_LanguageDataObjects.h"
#include "MLK_OrganizationDataObject.h"
#include "MLK_SystemFiles.h"

#include "SealedSecrets.h"

namespace kvtest {
namespace {

class OrganizationTest : public DataObjectTest {
protected:
    static TskObjectKey File() { return TskObjectKey::Create(7, 4242); }

    void SetUp() override
    {
        DataObjectTest::SetUp();
        StoreBuiltInType(57, {{382, 5}, {383, 0}, {384, 3}, {675, 1}, {677, 1}});
        StoreBuiltInType(77, {{499, 0}, {500, 0}, {501, 0}});
        for (int32_t code : {1031, 1033, 1036})
            AddLanguage(code);
        AddObject(Organization, OrganizationType, Organization);
        AddChoice(Organization, 213, 1);
        AddObject(OtherOrganization, OrganizationType, OtherOrganization);
        AddChoice(OtherOrganization, 213, 0);
    }

    std::unique_ptr<TlkOrganizationDataObject> Read(TlkMeshvault& ASession, const TskObjectKey& AKey)
    {
        auto organization = std::make_unique<TlkOrganizationDataObject>(&ASession);
        EXPECT_EQ(organization->ReadByKey(AKey), 1) << organization->Messages().toStdString();
        return organization;
    }
};

TEST_F(OrganizationTest, ValuesWithoutAValueHaveTheirDefaults)
{
    TlkMeshvault& s = LoggedInSession();
    TlkOrganizationDataObject fresh(&s, nullptr, UndefinedAppKey, true);
    EXPECT_TRUE(fresh.IsHomeOrganization());
    EXPECT_FALSE(fresh.IsPredefinedDefinitionsInstalled());
    EXPECT_EQ(fresh.DefaultLanguage(), -1);
    EXPECT_EQ(fresh.TwoFactorTrustedDeviceValidityPeriodHours(), 1);
    EXPECT_TRUE(fresh.LogoDisplayPreference().isEmpty());
    ASSERT_EQ(fresh.SetLogoDisplayPreference({ldpMainOrganizationLogo, ldpMyOrganizationLogo}), 1);
    TskBitRange bits;
    ASSERT_EQ(fresh.GetValueMultiChoice(OrganizationLogoDisplayPreferencePropertyKey, bits), 1);
    EXPECT_EQ(bits.Bits0, 3);
    EXPECT_EQ(fresh.LogoDisplayPreference(), (TlkLogoDisplayPreference{ldpMainOrganizationLogo, ldpMyOrganizationLogo}));
    EXPECT_FALSE(TlkOrganizationDataObject(&s).IsHomeOrganization());
    EXPECT_EQ(fresh.SetPredefinedDefinitionsInstalled(true), 53240) << "not in sync";
}

TEST_F(OrganizationTest, LanguageLinksAndFallbackLanguages)
{
    TlkMeshvault& s = LoggedInSession();
    auto organization = Read(s, Organization);
    TskLanguageCodes codes{42};
    EXPECT_EQ(organization->GetFallbackLanguages(codes), 1);
    EXPECT_TRUE(codes.isEmpty());
    EXPECT_EQ(organization->AddLanguage(2052), 53239) << "a code the store has no language of";
    EXPECT_TRUE(organization->Messages().contains(QStringLiteral("ObjectLinks value is missing")));
    ASSERT_EQ(organization->AddFallbackLanguage(1036), 1);
    ASSERT_EQ(organization->AddFallbackLanguage(1031), 1);
    organization->SetLinks(OrganizationFallbackLanguagesPropertyKey,
                           *organization->Links(OrganizationFallbackLanguagesPropertyKey) + TskObjectKeys{Associate});
    EXPECT_EQ(organization->GetFallbackLanguages(codes), 1);
    EXPECT_EQ(codes, (TskLanguageCodes{1036, 1031})) << "a link to no language is left out";
    ASSERT_EQ(organization->DeleteFallbackLanguage(1036), 1);
    EXPECT_EQ(organization->GetFallbackLanguages(codes), 1);
    EXPECT_EQ(codes, (TskLanguageCodes{1031}));
}

TEST_F(OrganizationTest, WritingTheLanguagesOfTheCurrentOrganizationReachesTheConnection)
{
    AddAssociate(Associate, Organization, Organization, 0, 0);
    TlkMeshvault& s = LoggedInSession();
    ASSERT_EQ(s.EnterHomeOrganization(Organization, Associate, false, false), 1) << s.Messages().toStdString();
    auto organization = Read(s, Organization);
    ASSERT_EQ(organization->AddFallbackLanguage(1031), 1);
    ASSERT_EQ(organization->WriteLanguages(TskObjectKey::Create(7, 999)), 1) << organization->Messages().toStdString();
    EXPECT_EQ(s.Connection()->HomeOrganizationFallbackLanguages, (TskLanguageCodes{1031}));
    auto other = Read(s, OtherOrganization);
    ASSERT_EQ(other->AddFallbackLanguage(1036), 1);
    ASSERT_EQ(other->WriteLanguages(TskObjectKey::Create(7, 999)), 1);
    EXPECT_EQ(s.Connection()->HomeOrganizationFallbackLanguages, (TskLanguageCodes{1031})) << "not the current one";
}

TEST_F(OrganizationTest, StartDateOfAHomeOrganization)
{
    TlkMeshvault& s = LoggedInSession();
    double start = -7;
    EXPECT_EQ(Read(s, OtherOrganization)->GetStartDate(start), 143);
    EXPECT_EQ(start, -7) << "untouched";
    ASSERT_EQ(Read(s, Organization)->GetStartDate(start), 1);
    EXPECT_EQ(start, 45000.0);
}

TEST_F(OrganizationTest, AHomeOrganizationRecordsItselfWhenItsRowIsWritten)
{
    TlkMeshvault& s = LoggedInSession();
    auto organization = Read(s, Organization);
    const TskObjectPropertyValueDateTime at{45001, 0};
    for (const auto& [mode, lines] : {std::pair{ObjectWriteAll, 1}, std::pair{ObjectWritePropertiesOnly, 0}}) {
        TskMeshvaultScript script;
        ASSERT_EQ(organization->WriteWithScript(at, TskObjectKey::Create(7, 999), &script, mode), 1);
        EXPECT_EQ(script.filter(QStringLiteral("LKODO_UHO")).size(), lines) << mode;
    }
    EXPECT_EQ(K(organization->OwnerKey()), K(Organization)) << "a home organization owns itself";
}

TEST_F(OrganizationTest, PasswordsAreKeptSealedAndGivenPlain)
{
    TlkMeshvault& s = LoggedInSession();
    auto organization = Read(s, Organization);
    QString plain;
    EXPECT_EQ(organization->SetSMTPPassword(QStringLiteral("mail'pw")), 53291) << "no deployment key yet";
    EXPECT_TRUE(organization->Messages().contains(QStringLiteral("No secret sealing key is configured")));
    values.SetText(Organization, OrganizationSMTPPasswordPropertyKey, QStringLiteral("old plain"));
    ASSERT_EQ(organization->GetSMTPPassword(plain), 1);
    EXPECT_EQ(plain, QStringLiteral("old plain")) << "stored before sealing began";
    kvp::SealedSecrets::ensureConfiguredKey();
    ASSERT_EQ(organization->SetSMTPPassword(QStringLiteral("mail'pw")), 1);
    EXPECT_TRUE(values.Text(Organization, OrganizationSMTPPasswordPropertyKey).startsWith(QStringLiteral("kvs1:")));
    ASSERT_EQ(organization->GetSMTPPassword(plain), 1);
    EXPECT_EQ(plain, QStringLiteral("mail'pw"));

    TlkWindowsFilePath path(&s);
    path.SetKey(TskObjectKey::Create(7, 800));
    ASSERT_EQ(path.SetPassword(QStringLiteral("share-pw")), 1);
    EXPECT_FALSE(values.Text(TskObjectKey::Create(7, 800), WindowsFilePathPasswordPropertyKey).contains(QStringLiteral("share")));
    ASSERT_EQ(path.GetPassword(plain), 1);
    EXPECT_EQ(plain, QStringLiteral("share-pw"));
    values.SetText(TskObjectKey::Create(7, 800), WindowsFilePathPathPropertyKey, QStringLiteral("/tmp/exports/"));
    EXPECT_EQ(path.Connect(), 0) << "a local folder needs no connection";
    EXPECT_EQ(path.Disconnect(), 0);
    values.SetText(TskObjectKey::Create(7, 800), WindowsFilePathPasswordPropertyKey, QStringLiteral("kvs1:broken"));
    EXPECT_EQ(path.Connect(), 53291);
}

TEST_F(OrganizationTest, SystemFilesOfTheWholeStoreBelongToTheSystemHomeOrganization)
{
    TlkMeshvault& s = LoggedInSession();
    TlkSystemFile fresh(&s);
    EXPECT_EQ(fresh.GetVersion(), -1);
    EXPECT_EQ(fresh.GetLanguage(), -1);
    EXPECT_EQ(fresh.GetSystemFileType(), 255);
    for (const auto& [type, owner] : {std::pair{8, TskObjectKey::Create(0, 0)}, std::pair{2, Organization}}) {
        SCOPED_TRACE(type);
        TlkSystemFile file(&s);
        file.SetKey(TskObjectKey::Create(7, 900 + type));
        file.HOBB = Organization.Birthbase;
        file.HOID = Organization.Identifier;
        ASSERT_EQ(file.SetSystemFileType(uint8_t(type)), 1);
        TskMeshvaultScript script;
        file.WriteWithScript(TskObjectPropertyValueDateTime{45001, 0}, TskObjectKey::Create(7, 999), &script,
                             ObjectWriteRowOnly);
        EXPECT_EQ(K(file.OwnerKey()), K(owner));
    }
}

// Answers the administrators' filter with fixed associates.
class AssociateFilterDouble : public IlkFilterExecutor {
public:
    AssociateFilterDouble(TlkMeshvault& ASession, TskObjectKeys AKeys) : FSession(ASession), FKeys(std::move(AKeys)) {}
    int32_t Execute(const TlkInternalFilter& AFilter, TskMeshvaultADODataset& ADataset, QList<uint8_t>& AColumnKinds,
                    QStringList&) override
    {
        Filters.append(AFilter);
        QStringList selects;
        for (const TskObjectKey& key : FKeys)
            selects << QStringLiteral("SELECT N'%1' AS [KEY]").arg(QString(OKeyToMeshvaultOKey(key)));
        ADataset.SetConnection(FSession.Connection()->GetADOConnection());
        ADataset.Command().setCommandType(kvp::db::cmdText);
        ADataset.Command().setCommandText(selects.join(QStringLiteral(" UNION ALL ")));
        ADataset.Open();
        AColumnKinds = {FilterColumnKey};
        return 1;
    }
    QList<TlkInternalFilter> Filters;

private:
    TlkMeshvault& FSession;
    TskObjectKeys FKeys;
};

TEST_F(OrganizationTest, TheAdministratorsOfAHomeOrganizationComeFromTheEmployerFilter)
{
    AddAssociate(Associate, Organization, Organization, 0, 0);
    TlkMeshvault& s = LoggedInSession();
    AssociateFilterDouble employees(s, {Associate});
    s.SetFilterExecutor(&employees);
    TlkAssociateDataObjectList list(&s);
    EXPECT_FALSE(Read(s, OtherOrganization)->GetHomeOrganizationAdmins(list)) << "not a home organization";
    EXPECT_TRUE(employees.Filters.isEmpty());
    ASSERT_TRUE(Read(s, Organization)->GetHomeOrganizationAdmins(list));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(K(list._GetItemsByIndex(0)->Key()), K(Associate));
    const TlkInternalFilter& filter = employees.Filters.first();
    EXPECT_EQ(filter.ObjectType.Identifier, 6);
    EXPECT_EQ(filter.ResultsSortOrder, 1);
    EXPECT_EQ(filter.Rule.Property.Identifier, 279);
    EXPECT_EQ(filter.Rule.Operator, 8);
    EXPECT_EQ(filter.Rule.ValueText, QString(OKeyToMeshvaultOKey(Organization)));
    AssociateFilterDouble unreadable(s, {TskObjectKey::Create(7, 4711)});
    s.SetFilterExecutor(&unreadable);
    TlkAssociateDataObjectList none(&s);
    EXPECT_FALSE(Read(s, Organization)->GetHomeOrganizationAdmins(none));
}

TEST_F(OrganizationTest, DictionaryInformationOfTheOrganizationAllAndUnusedLanguages)
{
    AddLinks(Organization, 36, {LanguageKey(1031)}, 7);
    for (int32_t code : {1031, 1036, 1040})
        StoreRows(QStringLiteral("INSERT INTO LDFV (LDFV_LANG, LDFV_FNAM, LDFV_VER) VALUES (?, ?, 1)"),
                  {{code, QStringLiteral("dict%1.dic").arg(code)}});
    StoreRows(QStringLiteral("INSERT INTO HO (HO_BB, HO_ID, HO_ENBL) VALUES (7, 100, 1)"));
    TlkMeshvault& s = LoggedInSession();
    auto organization = Read(s, Organization);
    TskMeshvaultADODataset dictionaries;
    const std::tuple<std::function<int32_t()>, int> cases[] = {
        {[&] { return organization->GetHOLanguageDictionaryInfo(&dictionaries); }, 1},
        {[&] { return organization->GetLanguageDictionaryInfo(&dictionaries); }, 3},
        {[&] { return organization->GetUnusedLanguageDictionaryInfo(&dictionaries); }, 2},
    };
    for (const auto& [open, rows] : cases) {
        ASSERT_EQ(open(), 1) << organization->Messages().toStdString();
        EXPECT_EQ(dictionaries.Dataset().recordCount(), rows);
    }
    EXPECT_EQ(Read(s, OtherOrganization)->GetHOLanguageDictionaryInfo(&dictionaries), 143);
}

TEST_F(OrganizationTest, PersonalSettingsOfTheCurrentAssociate)
{
    AddAssociate(Associate, Organization, Organization, 0, 0);
    StoreRows(QStringLiteral("INSERT INTO APS (APS_VBB, APS_VID, APS_UBB, APS_UID, APS_BB, APS_ID) VALUES (7, 70, 7, 500,"
                             " 7, 71)"));
    TlkMeshvault& s = NewSession();
    TlkAssociatePersonalSettingsReader reader(&s);
    TskObjectKey key = File();
    EXPECT_EQ(reader.GetViewPersonalSettingsKey(TskObjectKey::Create(7, 70), key), 12);
    ASSERT_EQ(SessionLogin(s), 1);
    ASSERT_EQ(s.EnterHomeOrganization(Organization, Associate, false, false), 1) << s.Messages().toStdString();
    ASSERT_EQ(reader.GetViewPersonalSettingsKey(TskObjectKey::Create(7, 70), key), 1);
    EXPECT_EQ(K(key), K(TskObjectKey::Create(7, 71)));
    key = File();
    EXPECT_EQ(reader.GetViewFilterPersonalSettingsKey(TskObjectKey::Create(7, 72), key), 20);
    EXPECT_EQ(K(key), K(File())) << "untouched";
}

// Every translation of a text list set through the accessor is written and read back.
TEST_F(OrganizationTest, TextTranslationListsAreWrittenAndReadBackInEveryLanguage)
{
    using Lists = TlkObjectPropertyValueTextTranslationList* (TlkOrganizationDataObject::*)() const;
    // accessor, its property
    const std::vector<std::pair<Lists, int32_t>> cases{
        {&TlkOrganizationDataObject::MailDomain, 606},         {&TlkOrganizationDataObject::SMTPEmailId, 683},
        {&TlkOrganizationDataObject::SMTPEmailIdCaption, 684}, {&TlkOrganizationDataObject::SMTPUserId, 685},
        {&TlkOrganizationDataObject::SMTPPassword, 686},
    };
    // Texts in the object's language (sub-kind 3), so that other languages are translations;
    // the organization's language is English.
    StoreRows(QStringLiteral("UPDATE OTPT SET OTPT_STYP = 3 WHERE OTPT_ID IN (SELECT OTP_OTPTID FROM OTP WHERE OTP_OTBB = 0"
                             " AND OTP_OTID = ? AND OTP_ID IN (606, 683, 684, 685, 686))"),
              {{OrganizationType}});
    StoreRows(QStringLiteral("UPDATE O SET O_LANG = 1033 WHERE O_BB = ? AND O_ID = ?"),
              {{Organization.Birthbase, qint64(Organization.Identifier)}});
    TlkMeshvault& s = LoggedInSession();
    for (const auto& [list, property] : cases) {
        SCOPED_TRACE(property);
        auto organization = Read(s, Organization);
        TlkObjectPropertyValueTextTranslationList* texts = (organization.get()->*list)();
        ASSERT_NE(texts, nullptr);
        EXPECT_EQ(texts->GetSourceTextLanguage(), 1033);
        ASSERT_EQ(texts->SetTranslation(1033, QStringLiteral("en %1").arg(property)), 1);
        ASSERT_EQ(texts->SetTranslation(1031, QStringLiteral("de %1").arg(property)), 1);
        ASSERT_EQ(organization->WriteComplete(TskObjectKey::Create(7, 999)), 1) << organization->Messages().toStdString();
        auto again = Read(s, Organization);
        TlkObjectPropertyValueTextTranslationList* read = (again.get()->*list)();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read, TextTranslationsOf(*again, {0, property})) << "the list of its own property";
        EXPECT_EQ(read->ReadAllTranslations(), 1);
        EXPECT_EQ(read->Count(), 2);
        for (const auto& [language, prefix] : {std::pair{1033, "en"}, std::pair{1031, "de"}}) {
            QString text;
            EXPECT_EQ(read->GetTranslation(language, text), 1) << language;
            EXPECT_EQ(text, QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(property));
        }
        QString none;
        EXPECT_NE(read->GetTranslation(1036, none), 1) << "no French text was set";
        EXPECT_EQ(read->GetSourceText(), QStringLiteral("en %1").arg(property));
    }
    // Not a text, or not a property of the object: no list.
    auto organization = Read(s, Organization);
    EXPECT_EQ(TextTranslationsOf(*organization, OrganizationDefaultLanguagePropertyKey), nullptr);
    EXPECT_EQ(TextTranslationsOf(*organization, {0, 499}), nullptr);
}

// Each list accessor hands out the list of its own text property.
TEST_F(OrganizationTest, SystemFilesAndPathsHandOutTheListsOfTheirOwnProperties)
{
    TlkMeshvault& s = LoggedInSession();
    TlkSystemFile file(&s);
    TlkWindowsFilePath path(&s);
    TlkLanguageDataObject language(&s);
    TlkIconDataObject icon(&s);
    // object, list, its property, whether the test store's type has it (the icon type here
    // holds only its pictures)
    const std::vector<std::tuple<const TskObject*, TlkObjectPropertyValueTextTranslationList*, int32_t, bool>> cases{
        {&file, file.NameTranslations(), 383, true},         {&path, path.PathTranslations(), 499, true},
        {&path, path.UserNameTranslations(), 500, true},     {&path, path.PasswordTranslations(), 501, true},
        {&language, language.NameTranslations(), 24, true}, {&icon, icon.NameTranslations(), 24, false},
    };
    for (const auto& [object, list, property, present] : cases) {
        EXPECT_EQ(list != nullptr, present) << property;
        EXPECT_EQ(list, TextTranslationsOf(*object, {0, property})) << property;
    }
}

}  // namespace
}  // namespace kvtest
