// The standard objects of the object types: decisions, creations and the loops over a list of
// types, with objects that keep what they write; the default template's key from the store.
#include "MLK_StandardDefinitions.h"

#include "../session/MeshvaultSessionTestSupport.h"

namespace kvtest {
namespace {

bool SameType(const TskObjectTypeKey& A, const TskObjectTypeKey& B)
{
    return MatchKeys(A, B);
}

// Keeps every filter, limitation and template written; the searches look at what was kept.
class TKeepingObjects : public IlkStandardObjects {
public:
    int32_t FindAllFilter(const TskObjectTypeKey& AType, bool& AExists, TskObjectKey& AKey) override
    {
        ++Searches;
        AExists = false;
        AKey = UndefinedObjectKey;
        if (FailSearches)
            return 53000;
        for (qsizetype i = 0; i < Filters.count(); ++i)
            if (SameType(Filters[i].ObjectTypeKey, AType) && Filters[i].Name == QString::fromUtf16(FixedFilterNameAll)) {
                AExists = true;
                AKey = TskObjectKey::Create(9, 100 + i);
                return 1;
            }
        return 1;
    }
    int32_t CurrentFilterExists(const TskObjectTypeKey& AType, bool& AExists) override
    {
        AExists = std::any_of(Filters.begin(), Filters.end(), [&](const TlkStandardFilter& F) {
            return SameType(F.ObjectTypeKey, AType) && !F.IDs.isEmpty();
        });
        return 1;
    }
    int32_t AllLimitationExists(const TskObjectTypeKey& AType, bool& AExists) override
    {
        AExists = std::any_of(Limitations.begin(), Limitations.end(),
                              [&](const TlkStandardLimitation& L) { return SameType(L.ResultTypeKey, AType); });
        return 1;
    }
    int32_t ReadDefaultTemplateKey(const TskObjectTypeKey& AType, bool& AExists, TskObjectKey& AKey) override
    {
        AExists = false;
        AKey = UndefinedObjectKey;
        for (qsizetype i = 0; i < Templates.count(); ++i)
            if (SameType(Templates[i].ObjectTypeKey, AType)) {
                AExists = true;
                AKey = TskObjectKey::Create(8, i);
            }
        return 1;
    }
    int32_t WriteFilter(const TlkStandardFilter& AFilter) override
    {
        Filters.append(AFilter);
        return 1;
    }
    int32_t WriteLimitation(const TlkStandardLimitation& ALimitation) override
    {
        Limitations.append(ALimitation);
        return FailLimitationWrite ? 53001 : 1;
    }
    int32_t WriteTemplate(const TlkStandardTemplate& ATemplate) override
    {
        ++TemplateWrites;
        if (ATemplate.Key.IsUndefinedKey())
            Templates.append(ATemplate);
        else
            Templates[ATemplate.Key.Identifier] = ATemplate;
        return 1;
    }
    int32_t ReadTemplate(const TskObjectKey& AKey, TlkStandardTemplate& ATemplate) override
    {
        ATemplate = Templates.value(AKey.Identifier);
        ATemplate.Key = AKey;
        return 1;
    }

    QList<TlkStandardFilter> Filters;
    QList<TlkStandardLimitation> Limitations;
    QList<TlkStandardTemplate> Templates;
    int32_t Searches = 0;
    int32_t TemplateWrites = 0;
    bool FailSearches = false;
    bool FailLimitationWrite = false;
};

TlkStandardType Type(const TskObjectTypeKey& AKey, int8_t AClass = 1, const QString& AName = QStringLiteral("Type"))
{
    TlkStandardType type;
    type.Key = AKey;
    type.Class = AClass;
    type.NameText = AName;
    type.NameTranslations.insert(1033, AName);
    return type;
}

const TskObjectTypeKey Project{0, 1, 40};

class StandardDefinitionsTest : public LogicSessionTest {
protected:
    void SetUp() override
    {
        LogicSessionTest::SetUp();
        session = std::make_unique<TlkMeshvault>(SessionProperties(debug.path(), 1));
        definitions = std::make_unique<TlkStandardDefinitions>(*session, objects);
        definitions->SetTemplateTypeReady(true);
        definitions->SetHomeOrganizationLanguages({1033, 1031});
        loops = std::make_unique<TlkStandardDefinitionLoops>(*definitions);
    }
    int32_t RunAll(const QList<TlkStandardType>& ATypes)
    {
        int32_t result = loops->CreateFilters(ATypes);
        if (result == 1)
            result = loops->CreateLimitations(ATypes);
        if (result == 1)
            result = loops->CreateTemplates(ATypes);
        return result;
    }
    qsizetype FiltersOf(const TskObjectTypeKey& AKey) const
    {
        return std::count_if(objects.Filters.begin(), objects.Filters.end(),
                             [&](const TlkStandardFilter& F) { return SameType(F.ObjectTypeKey, AKey); });
    }

    TKeepingObjects objects;
    std::unique_ptr<TlkStandardDefinitions> definitions;
    std::unique_ptr<TlkStandardDefinitionLoops> loops;
};

TEST_F(StandardDefinitionsTest, RunningTheCreationsTwiceCreatesEachStandardObjectOnce)
{
    const QList<TlkStandardType> types{Type(PersonObjectTypeKey), Type(OrganizationObjectTypeKey),
                                       Type(AssociateObjectTypeKey), Type(Project), Type({0, 1, 41}, 2)};
    ASSERT_EQ(RunAll(types), 1) << session->Messages().toStdString();
    ASSERT_EQ(RunAll(types), 1) << session->Messages().toStdString();
    struct TExpected {
        TskObjectTypeKey Key;
        qsizetype Filters;
        bool Limitation;
        bool Template;
    };
    const TExpected expected[] = {{PersonObjectTypeKey, 1, false, false},
                                  {OrganizationObjectTypeKey, 2, true, true},
                                  {AssociateObjectTypeKey, 2, true, true},
                                  {Project, 1, true, true},
                                  {{0, 1, 41}, 0, false, false}};
    for (const TExpected& e : expected) {
        SCOPED_TRACE(e.Key.Identifier);
        EXPECT_EQ(FiltersOf(e.Key), e.Filters);
        bool exists = false;
        objects.AllLimitationExists(e.Key, exists);
        EXPECT_EQ(exists, e.Limitation);
        TskObjectKey key;
        objects.ReadDefaultTemplateKey(e.Key, exists, key);
        EXPECT_EQ(exists, e.Template);
    }
    EXPECT_EQ(objects.Limitations.count(), 3);
    EXPECT_EQ(objects.Templates.count(), 3);
}

TEST_F(StandardDefinitionsTest, TheStandardObjectsCarryTheirFixedNamesAndValues)
{
    ASSERT_EQ(RunAll({Type(OrganizationObjectTypeKey), Type(AssociateObjectTypeKey), Type(FileObjectTypeKey)}), 1);
    QStringList names;
    for (const TlkStandardFilter& f : objects.Filters) {
        names << f.Name;
        EXPECT_EQ(f.Scope, 7);
        EXPECT_EQ(f.FixedFilterChoice, 1);
        EXPECT_EQ(f.Language, 1033);
        EXPECT_TRUE(MatchKeys(f.Owner, SystemUserKey));
        EXPECT_EQ(f.FilterType, f.IDs.isEmpty() ? 0 : 2);
    }
    EXPECT_EQ(names, (QStringList{"__FIXED_FILTERNAME_ALL", "__FIXED_FILTERNAME_MY_ORGANIZATION", "__FIXED_FILTERNAME_ALL",
                                  "__FIXED_FILTERNAME_ME", "__FIXED_FILTERNAME_ALL"}));
    ASSERT_EQ(objects.Limitations.count(), 3);
    EXPECT_EQ(objects.Limitations[0].Name, QStringLiteral("__FIXED_DOMAINNAME_ALL"));
    EXPECT_EQ(objects.Limitations[0].Description, QStringLiteral("__FIXED_DOMAINDESCRIPTION_ALL"));
    EXPECT_TRUE(MatchKeys(objects.Limitations[0].AllFilterKey, TskObjectKey::Create(9, 100)));
    ASSERT_EQ(objects.Templates.count(), 3);
    EXPECT_EQ(objects.Templates[0].DocumentPurpose, -1);
    EXPECT_EQ(objects.Templates[2].DocumentPurpose, 1) << "the file type's document template";
}

TEST_F(StandardDefinitionsTest, NoTemplateWhileTheTemplateTypeLacksItsProperty)
{
    definitions->SetTemplateTypeReady(false);
    ASSERT_EQ(RunAll({Type(Project)}), 1);
    EXPECT_TRUE(objects.Templates.isEmpty());
    EXPECT_EQ(objects.Limitations.count(), 1);
}

TEST_F(StandardDefinitionsTest, EditCopiesAndSpecialKeysGetNothing)
{
    TlkStandardType copy = Type(Project);
    copy.IsCopy = true;
    ASSERT_EQ(RunAll({copy, Type(AllObjectTypesKey), Type(UndefinedObjectTypeKey)}), 1);
    EXPECT_TRUE(objects.Filters.isEmpty());
    EXPECT_TRUE(objects.Limitations.isEmpty());
    EXPECT_TRUE(objects.Templates.isEmpty());
    EXPECT_EQ(objects.Searches, 0);
}

TEST_F(StandardDefinitionsTest, TheDecisionsThemselvesLeaveOutThePersonAndOtherTypesCurrentFilters)
{
    bool create = true;
    EXPECT_EQ(definitions->CanCreateAllLimitation(Type(PersonObjectTypeKey), create), 1);
    EXPECT_FALSE(create);
    create = true;
    EXPECT_EQ(definitions->CanCreateDefaultTemplate(Type(PersonObjectTypeKey), create), 1);
    EXPECT_FALSE(create);
    create = true;
    EXPECT_EQ(definitions->CanCreateCurrentFilter(Type(Project), create), 1);
    EXPECT_FALSE(create);
    EXPECT_EQ(definitions->CanCreateAllFilter(Type(PersonObjectTypeKey), create), 1);
    EXPECT_TRUE(create) << "the person type has an All filter";
}

TEST_F(StandardDefinitionsTest, AFailingSearchStopsTheLoopWithItsCode)
{
    objects.FailSearches = true;
    EXPECT_EQ(loops->CreateFilters({Type(Project), Type({0, 1, 42})}), 53000);
    EXPECT_EQ(objects.Searches, 1);
    EXPECT_TRUE(objects.Filters.isEmpty());
}

TEST_F(StandardDefinitionsTest, ALimitationWithoutItsAllFilterIsNotWritten)
{
    EXPECT_EQ(definitions->CreateAllLimitation(Type(Project)), AllFilterMissing);
    EXPECT_TRUE(objects.Limitations.isEmpty());
    EXPECT_TRUE(session->Messages().contains(QStringLiteral("All Filter is not available"))) << session->Messages().toStdString();
    objects.FailLimitationWrite = true;
    ASSERT_EQ(definitions->CreateAllFilter(Type(Project)), 1);
    EXPECT_EQ(definitions->CreateAllLimitation(Type(Project)), 53001);
    EXPECT_TRUE(session->Messages().contains(QStringLiteral("CAL3"))) << session->Messages().toStdString();
}

TEST_F(StandardDefinitionsTest, SynchronizingCopiesOnlyNamesThatDifferBeyondLetterCase)
{
    TlkStandardType type = Type(Project, 1, QStringLiteral("Project"));
    type.NameTranslations.insert(1031, QStringLiteral("Projekt"));
    ASSERT_EQ(loops->CreateTemplates({type}), 1);
    ASSERT_EQ(objects.Templates.count(), 1);
    EXPECT_EQ(objects.Templates[0].Names.value(1031), QStringLiteral("Projekt"));
    const int32_t writes = objects.TemplateWrites;

    type.NameTranslations.insert(1031, QStringLiteral("PROJEKT"));
    ASSERT_EQ(loops->SyncDefaultTemplates({type}, {Project}), 1);
    EXPECT_EQ(objects.TemplateWrites, writes) << "a difference in letter case only is not written";
    EXPECT_EQ(objects.Templates[0].Names.value(1031), QStringLiteral("Projekt"));

    type.NameTranslations.insert(1031, QStringLiteral("Vorhaben"));
    ASSERT_EQ(loops->SyncDefaultTemplates({type}, {{0, 9, 9}, Project}), 1);
    EXPECT_EQ(objects.TemplateWrites, writes + 1);
    EXPECT_EQ(objects.Templates[0].Names.value(1031), QStringLiteral("Vorhaben"));
}

class DefaultTemplateKeyStoreTest : public LogicSessionTest {};

TEST_F(DefaultTemplateKeyStoreTest, TheStoreGivesTheTemplateOfTheTypeInTheCurrentOrganization)
{
    TlkMeshvault& s = NewSession();
    bool exists = true;
    TskObjectKey key;
    EXPECT_EQ(ReadDefaultTemplateKeyFromStore(s, Project, exists, key), MeshvaultNotConnected);
    ASSERT_EQ(SessionLogin(s), 1) << s.Messages().toStdString();
    const TskObjectKey home = s.Connection()->HomeOrganizationKey;
    StoreRows(QStringLiteral("INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                             " VALUES (1, 5000000001, 0, 66, 1, ?, ?, 1, 0)"),
              {{home.Birthbase, qint64(home.Identifier)}});
    StoreRows(QStringLiteral("INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB, OP_HOID,"
                             " OP_STAT) VALUES (1, 77, 1, 5000000001, 0, 562, 1, ?, ?, 1)"),
              {{home.Birthbase, qint64(home.Identifier)}});
    StoreRows(QStringLiteral("INSERT INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB,"
                             " OPV_HOID, OPV_STAT, OPV_OBB, OPV_OID) VALUES (1, 77, 45000, 0, 0, 562, ?, ?, 1, 1, 5000000001)"),
              {{home.Birthbase, qint64(home.Identifier)}});
    StoreRows(QStringLiteral("INSERT INTO OPVOTL (OPVOTL_OPVOPBB, OPVOTL_OPVOPID, OPVOTL_OPVDAT, OPVOTL_OPVTIM, OPVOTL_OTBB,"
                             " OPVOTL_OTID) VALUES (1, 77, 45000, 0, 1, 40)"));
    ASSERT_EQ(ReadDefaultTemplateKeyFromStore(s, Project, exists, key), 1) << s.Messages().toStdString();
    EXPECT_TRUE(exists);
    EXPECT_TRUE(MatchKeys(key, TskObjectKey::Create(1, 5000000001))) << key.Identifier;
    ASSERT_EQ(ReadDefaultTemplateKeyFromStore(s, {0, 1, 41}, exists, key), 1);
    EXPECT_FALSE(exists);
    EXPECT_TRUE(key.IsUndefinedKey());
}

}  // namespace
}  // namespace kvtest
