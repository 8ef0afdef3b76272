// Each demo person logs in through the store connection, enters the home organisation as its
// associate and reads the object types and a sample of the objects back equal to the plan:
// names in both languages, values of every kind, translations, links and reverse links.
#include "DemoTestSupport.h"

#include "KD_UserNameFilter.h"

#include "MLK_Meshvault.h"
#include "MLK_SessionLists.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_Object.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinkList.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_ObjectPropertyValueReverseObjectLinkList.h"
#include "MSK_ObjectPropertyValueReverseObjectLinks.h"
#include "MSK_ObjectPropertyValueTextTranslationList.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyTypeChoices.h"
#include "MSK_PropertyValue.h"
#include "MSK_Texts.h"

namespace kvtest {
namespace {

using kd::DemoKind;

// Keys compared in tests, printed as their text form.
struct KeyText {
    QString Text;
    bool operator==(const KeyText&) const = default;
};
KeyText Key(const TskObjectKey& AKey)
{
    return KeyText{QString(OKeyToMeshvaultOKey(AKey))};
}
void PrintTo(const KeyText& AKey, std::ostream* AStream)
{
    *AStream << AKey.Text.toStdString();
}

class DemoReadBackTest : public DemoStoreTest {
protected:
    void SetUp() override
    {
        DemoStoreTest::SetUp();
        EnsureAdministrativeLoginName(DemoStoreAdmin);
        plan = kd::MakeDemoPlan(7);
        kd::DemoOptions options;
        options.folder = StoreFolder();
        options.database = DemoDatabase;
        options.adminLogin = DemoStoreAdmin;
        options.adminPassword = DemoStoreAdminPassword;
        options.personPasswords = DemoPersonPasswords;
        options.seed = 7;
        options.debugFilesFolder = folder.path();
        ASSERT_EQ(kd::BuildDemoOrganisation(plan, options, keys), QString());
    }

    // A session of the person, entered into the demo's home organisation as its associate.
    std::unique_ptr<TlkMeshvault> Enter(size_t APerson)
    {
        TskMeshvaultConnectionProperties properties;
        properties.ApplicationName = QStringLiteral("Kovalin");
        properties.ApplicationID = 1;
        properties.ApplicationFolders.DebugFilesFolder = folder.path();
        properties.SessionName = QStringLiteral("demo test");
        auto session = std::make_unique<TlkMeshvault>(properties);
        session->RegisterThread(QStringLiteral("Test"));
        filter = std::make_unique<kd::TkdUserNameFilter>(*session);
        session->SetFilterExecutor(filter.get());
        EXPECT_EQ(session->Login(QStringLiteral("embedded:") + StoreFolder(), DemoDatabase, plan.persons[APerson].login,
                                 DemoPersonPasswords[qsizetype(APerson)]),
                  1)
            << session->Messages().toStdString();
        EXPECT_EQ(session->EnterHomeOrganization(keys.organisation, keys.associates[APerson], false, false), 1)
            << session->Messages().toStdString();
        return session;
    }

    static QString Translation(TskText& AText, int32_t ALanguage)
    {
        QString text;
        AText.GetTranslation(ALanguage, text, false);
        return text;
    }

    static TskObjectTypeProperty* Property(TskObjectType& AType, const kd::DemoProperty& APlan)
    {
        for (int32_t i = 0; i < AType.Properties()->Count(); ++i)
            if (Translation(*AType.Properties()->ItemsByIndex(i)->Name(), kd::kDemoLanguage) == APlan.name)
                return AType.Properties()->ItemsByIndex(i);
        return nullptr;
    }

    template <class TList, class TLinks>
    static QList<KeyText> LinkedKeys(TLinks& ALinks, TskObjectPropertyValue* AValue,
                                     TskMeshvaultConnection* AConnection)
    {
        TList list(AConnection, AValue);
        EXPECT_EQ(ALinks.GetList(list), 1);
        QList<KeyText> linked;
        for (int32_t i = 0; i < list.Count(); ++i)
            linked << Key(list.ItemsByIndex(i)->GetLinkedObjectKey());
        std::sort(linked.begin(), linked.end(), [](const KeyText& A, const KeyText& B) { return A.Text < B.Text; });
        return linked;
    }

    // The object's values against the plan's, property by property.
    void ExpectObject(TlkMeshvault& ASession, TskObjectType& AType, size_t ATypeIndex, size_t AIndex)
    {
        const kd::DemoObject& expected = plan.objects[ATypeIndex][AIndex];
        const kd::DemoType& typePlan = plan.types[ATypeIndex];
        TskObject object(ASession.Connection(), &AType);
        object.SetKey(keys.objects[ATypeIndex][AIndex]);
        ASSERT_EQ(object.Read(UnsetObjectPropertyValueDateTime), 1);
        for (const kd::DemoValue& value : expected.values) {
            const kd::DemoProperty& property = typePlan.properties[size_t(value.property)];
            SCOPED_TRACE(property.name.toStdString());
            TskObjectTypeProperty* definition = Property(AType, property);
            ASSERT_NE(definition, nullptr);
            const TskObjectTypePropertyKey key = definition->Key();
            TskObjectPropertyValue* stored = object.PropertyByTypeKey(key)->PropertyValue();
            switch (property.kind) {
                case DemoKind::ShortText:
                case DemoKind::LongText: {
                    TskObjectPropertyValueTextTranslationList* texts = stored->TextTranslations();
                    ASSERT_EQ(texts->ReadAllTranslations(), 1);
                    EXPECT_EQ(texts->GetSourceText(), value.text);
                    QString second;
                    texts->GetTranslation(kd::kDemoSecondLanguage, second);
                    EXPECT_EQ(second, value.secondText);
                    break;
                }
                case DemoKind::Number: {
                    double number = 0;
                    EXPECT_EQ(object.GetValueNumberFloat(key, number), 1);
                    EXPECT_DOUBLE_EQ(number, value.number);
                    break;
                }
                case DemoKind::DateTime: {
                    double at = 0;
                    EXPECT_EQ(object.GetValueDateTime(key, at), 1);
                    EXPECT_DOUBLE_EQ(at, value.number);
                    break;
                }
                case DemoKind::Choice: {
                    int32_t choice = -1;
                    EXPECT_EQ(object.GetValueChoice(key, choice), 1);
                    EXPECT_EQ(choice, value.choice);
                    break;
                }
                case DemoKind::Link: {
                    QList<KeyText> wanted;
                    for (int index : value.links)
                        wanted << Key(keys.objects[size_t(property.linkedType)][size_t(index)]);
                    EXPECT_EQ((LinkedKeys<TskObjectPropertyValueObjectLinkList>(*stored->ObjectLinks(), stored,
                                                                                ASession.Connection())),
                              wanted);
                    break;
                }
                case DemoKind::ReverseLink:
                    break;
            }
        }
    }

    kd::DemoPlan plan;
    kd::DemoKeys keys;
    std::unique_ptr<kd::TkdUserNameFilter> filter;
};

TEST_F(DemoReadBackTest, EachDemoPersonEntersTheOrganisationAndReadsTheTypesAndObjectsAsWritten)
{
    ASSERT_EQ(keys.associates.size(), plan.persons.size());
    for (size_t person = 0; person < plan.persons.size(); ++person) {
        SCOPED_TRACE(plan.persons[person].login.toStdString());
        auto session = Enter(person);
        ASSERT_TRUE(session->Connection()->LoggedIn());
        TlkObjectTypeList* types = session->ObjectTypeList();
        for (size_t t = 0; t < plan.types.size(); ++t) {
            const kd::DemoType& typePlan = plan.types[t];
            SCOPED_TRACE(typePlan.name.toStdString());
            TskObjectType* type = types->ItemsByKey(keys.types[t]);
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(Translation(*type->Name(), kd::kDemoLanguage), typePlan.name);
            EXPECT_EQ(Translation(*type->Name(), kd::kDemoSecondLanguage), typePlan.secondName);
            for (const kd::DemoProperty& property : typePlan.properties) {
                TskObjectTypeProperty* definition = Property(*type, property);
                ASSERT_NE(definition, nullptr) << property.name.toStdString();
                EXPECT_EQ(Translation(*definition->Name(), kd::kDemoSecondLanguage), property.secondName);
                if (property.kind != DemoKind::Choice)
                    continue;
                TskObjectTypePropertyTypeChoiceList* choices = definition->PropertyType()->Choices();
                ASSERT_NE(choices, nullptr);
                ASSERT_EQ(choices->Count(), int32_t(property.choices.size()));
                for (int32_t c = 0; c < choices->Count(); ++c) {
                    EXPECT_EQ(Translation(*choices->ItemsByID(c)->Text(), kd::kDemoLanguage), property.choices[c]);
                    EXPECT_EQ(Translation(*choices->ItemsByID(c)->Text(), kd::kDemoSecondLanguage),
                              property.secondChoices[c]);
                }
            }
            const size_t count = plan.objects[t].size();
            EXPECT_EQ(keys.objects[t].size(), count);
            for (size_t index : {size_t(0), count / 2, count - 1})
                if (index < count) {
                    SCOPED_TRACE(index);
                    ExpectObject(*session, *type, t, index);
                }
        }
        ASSERT_EQ(keys.virtualTypes.size(), plan.virtualTypes.size());
        EXPECT_NE(types->ItemsByKey(keys.virtualTypes[0]), nullptr);
    }
}

// A customer's reverse link lists exactly the projects whose customer link names it.
TEST_F(DemoReadBackTest, TheReverseLinkListsTheLinkingObjects)
{
    auto session = Enter(1);
    constexpr size_t Customer = 0, Project = 1;
    TskObjectType* customers = session->ObjectTypeList()->ItemsByKey(keys.types[Customer]);
    ASSERT_NE(customers, nullptr);
    const kd::DemoProperty& reverse = plan.types[Customer].properties.back();
    ASSERT_EQ(reverse.kind, DemoKind::ReverseLink);
    for (size_t customer : {size_t(0), size_t(17)}) {
        QList<KeyText> linking;
        for (size_t p = 0; p < plan.objects[Project].size(); ++p)
            for (const kd::DemoValue& value : plan.objects[Project][p].values)
                if (!value.links.empty() && size_t(value.links.front()) == customer)
                    linking << Key(keys.objects[Project][p]);
        std::sort(linking.begin(), linking.end(), [](const KeyText& A, const KeyText& B) { return A.Text < B.Text; });
        ASSERT_FALSE(linking.isEmpty());
        TskObject object(session->Connection(), customers);
        object.SetKey(keys.objects[Customer][customer]);
        ASSERT_EQ(object.Read(UnsetObjectPropertyValueDateTime), 1);
        TskObjectPropertyValue* stored =
            object.PropertyByTypeKey(Property(*customers, reverse)->Key())->PropertyValue();
        EXPECT_EQ((LinkedKeys<TskObjectPropertyValueReverseObjectLinkList>(*stored->ReverseObjectLinks(), stored,
                                                                           session->Connection())),
                  linking);
    }
}

}  // namespace
}  // namespace kvtest
