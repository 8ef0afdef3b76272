// The object-type model's store questions and new types: system properties of a new type,
// save-time triggers per home organization, properties and roles of the rights model, an
// object's links through a property and the search list of a link property.
#include "ObjectTypePropertyTestSupport.h"

#include "MLK_Globals.h"

#include "MSK_MeshvaultDatasets.h"
#include "MSK_PropertyLinks.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

class ObjectTypeModelTest : public ObjectTypePropertyTest {
protected:
    TlkMeshvault& Entered()
    {
        AddHomeOrganization(Organization, {}, {});
        AddAssociate(Associate, Organization, Organization, 0, 0);
        TlkMeshvault& s = Session();
        EXPECT_EQ(s.EnterHomeOrganization(Organization, Associate, false, false), 1) << s.Messages().toStdString();
        return s;
    }

    void AddTrigger(const TskObjectKey& AOrganization, int32_t AType, int64_t ADefinition, int32_t AExecution)
    {
        StoreRows(QStringLiteral("INSERT INTO STT (STT_HOBB, STT_HOID, STT_OTBB, STT_OTID, STT_BB, STT_ID, STT_EXTYP)"
                                 " VALUES (?, ?, 0, ?, 7, ?, ?)"),
                  {{AOrganization.Birthbase, qint64(AOrganization.Identifier), AType, qint64(ADefinition), AExecution}});
    }

    // A position of a role on a type that grants ARight on the property.
    void AddPosition(int64_t ANode, int64_t ARole, int32_t AType, int32_t AProperty, int32_t ARight)
    {
        StoreRows(QStringLiteral("INSERT OR IGNORE INTO RMP (RMP_NBB, RMP_NID, RMP_HOBB, RMP_HOID, RMP_ROLEBB, RMP_ROLEID,"
                                 " RMP_OTBB, RMP_OTID, RMP_AVAIL, RMP_ROOTCR, RMP_CR) VALUES (7, ?, 7, 100, 7, ?, 0, ?, 1, 0, 0)"),
                  {{qint64(ANode), qint64(ARole), AType}});
        StoreRows(QStringLiteral("INSERT INTO NPR (N_BB, N_ID, OTPBB, OTPID, SR) VALUES (7, ?, 0, ?, ?)"),
                  {{qint64(ANode), AProperty, ARight}});
    }

    // The plain type's caption property (its property type named by text 0/1355).
    void AddCaptionProperty()
    {
        StoreText(1355, QStringLiteral("Caption"));
        StoreRows(QStringLiteral("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_STYP,"
                                 " OTPT_CLSS, OTPT_PROP, OTPT_TBB, OTPT_TID) VALUES (0, 25299, 0, 0, 0, 0, 3, 0, '', 0, 1355)"));
        StoreRows(QStringLiteral("INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID, OTP_CLSS,"
                                 " OTP_TBB, OTP_TID, OTP_OTPTBB, OTP_OTPTID) VALUES (0, 5299, 0, ?, 0, 0, 0, 0, 0, 1355, 0,"
                                 " 25299)"),
                  {{PlainType}});
    }

    // The object's caption value, language-neutral.
    void AddCaption(const TskObjectKey& AKey, const QString& ACaption)
    {
        AddValue(AKey, 5299, QVariant(), QVariant());
        const qint64 property = qint64(AKey.Identifier) * 1000 + 5299;
        StoreRows(QStringLiteral("INSERT INTO OPVST (OPVST_ID, OPVST_TXT) VALUES (?, ?)"), {{property, ACaption}});
        StoreRows(QStringLiteral("INSERT INTO OPVTT (OPVTT_OPVOPBB, OPVTT_OPVOPID, OPVTT_OPVDAT, OPVTT_OPVTIM, OPVTT_LANG,"
                                 " OPVTT_STID) VALUES (7, ?, 45000, 0, 0, ?)"),
                  {{property, property}});
    }

    static std::vector<std::vector<QString>> Rows(TskMeshvaultADODataset& ADataSet)
    {
        std::vector<std::vector<QString>> rows;
        kvp::db::Dataset& set = ADataSet.Dataset();
        for (set.first(); !set.eof(); set.next()) {
            std::vector<QString> row;
            for (int i = 0; i < set.fieldCount(); ++i)
                row.push_back(set.field(i).isNull() ? QStringLiteral("NULL") : set.field(i).asString());
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(ObjectTypeModelTest, ANewNormalTypeHasTheEventCaptionAndCreationStateProperties)
{
    StoreText(1355, QStringLiteral("Caption"));
    StoreRows(QStringLiteral("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_STYP,"
                             " OTPT_CLSS, OTPT_PROP, OTPT_OTBB, OTPT_OTID) VALUES (0, ?, 0, 0, 0, 3, 0, 0, '', -1, -1)"),
              {{215}, {571}});
    TlkObjectTypeList* types = Session().ObjectTypeList();
    TlkObjectType* type = types->NewNormal();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->History(), 1);
    EXPECT_EQ(type->Category(), 0);
    TskObjectTypeProperty* event = type->EventProperty();
    TskObjectTypeProperty* creation = type->CreationStateProperty();
    ASSERT_NE(event, nullptr) << type->GetMessages().toStdString();
    ASSERT_NE(creation, nullptr) << type->GetMessages().toStdString();
    EXPECT_TRUE(MatchKeys(event->PropertyTypeKey(), TskObjectTypePropertyTypeKey{0, 215}));
    EXPECT_TRUE(MatchKeys(creation->PropertyTypeKey(), TskObjectTypePropertyTypeKey{0, 571}));
    EXPECT_EQ(event->Name()->Text(), QStringLiteral("Property 5002"));
    for (TskObjectTypeProperty* p : {event, creation}) {
        EXPECT_EQ(p->CLSS, 0);
        EXPECT_TRUE(MatchKeys(p->OwnerKey(), Session().Connection()->HomeOrganizationKey));
    }
    // The caption's value set comes with the generated values; until then the caption, which
    // could not be written without it, is made and taken away again.
    EXPECT_EQ(type->CaptionProperty(), nullptr);
    EXPECT_TRUE(type->GetMessages().contains("No generated value set available for the caption"))
        << type->GetMessages().toStdString();
    EXPECT_EQ(type->Properties()->Count(), 2);
    EXPECT_EQ(type->CreateSystemProperties(), 47001) << "only the caption is missing";
    EXPECT_EQ(type->Properties()->Count(), 2);
}

TEST_F(ObjectTypeModelTest, TheCaptionPropertyIsATextMadeForTheGenerator)
{
    StoreText(1355, QStringLiteral("Caption"));
    TlkObjectType* type = Session().ObjectTypeList()->NewNormal();
    auto* caption = dynamic_cast<TlkObjectTypeProperty*>(type->Properties()->NewSystemProperty(TskObjectKey::Create(0, 0)));
    ASSERT_NE(caption, nullptr);
    ASSERT_EQ(caption->SetAsCaption(&Session()), 1) << caption->GetMessages().toStdString();
    EXPECT_TRUE(caption->IsCaption());
    EXPECT_EQ(caption->Name()->Text(), QStringLiteral("Caption"));
    EXPECT_EQ(caption->PropertyType()->_GetType(), 0);
    EXPECT_EQ(caption->PropertyType()->_GetSubType(), 3);
    EXPECT_EQ(caption->PropertyType()->_GetClass(), 0);
    EXPECT_EQ(caption->_GetValueType(type), 1);
}

TEST_F(ObjectTypeModelTest, ASystemPropertyThatCannotBeMadeLeavesTheType)
{
    // The session has neither the event's nor the creation state's property type, and the store
    // has no caption name text.
    TlkObjectType* type = Session().ObjectTypeList()->NewNormal();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->RecordState(), drsNew);
    EXPECT_EQ(type->Properties()->Count(), 0);
    EXPECT_EQ(type->CreateEventProperty(), 53202);
    EXPECT_EQ(type->EventProperty(), nullptr);
    EXPECT_TRUE(type->GetMessages().contains("ObjectTypePropertyType 0;215 not available")) << type->GetMessages().toStdString();
    EXPECT_EQ(type->CreateCaptionProperty(), 53046);
    EXPECT_TRUE(type->GetMessages().contains("[SK_OTP.SAE] \tObjectTypeProperty Name (Caption) read error"))
        << type->GetMessages().toStdString();
    EXPECT_EQ(type->Properties()->Count(), 0);
}

TEST_F(ObjectTypeModelTest, NoTriggersAreReadAtTheWorld)
{
    AddTrigger(TskObjectKey::Create(0, 0), RuleType, 9000, 1);
    AddTrigger(Organization, RuleType, 9001, 2);
    TlkMeshvault& s = Session();
    EXPECT_TRUE(Type(RuleType)->SaveTimeTriggerDefinitionKeys().isEmpty());
    EXPECT_EQ(s.ObjectTypeList()->ReadSaveTimeTriggers(), 1);
    EXPECT_TRUE(Type(RuleType)->SaveTimeTriggerDefinitionKeys().isEmpty());
}

TEST_F(ObjectTypeModelTest, NoTriggersAreReadWithoutAHomeOrganization)
{
    // Not logged in: the home organization is undefined and the store is not asked.
    TlkMeshvault& s = NewSession();
    ASSERT_TRUE(s.CurrentHomeOrganizationKey().IsUndefinedKey());
    EXPECT_EQ(s.ObjectTypeList()->ReadSaveTimeTriggers(), 1) << s.ObjectTypeList()->GetMessages().toStdString();
    EXPECT_TRUE(s.ObjectTypeList()->GetMessages().isEmpty());
}

TEST_F(ObjectTypeModelTest, TheHomeOrganizationsTriggersGoToTheirTypes)
{
    AddTrigger(Organization, RuleType, 9001, 2);
    AddTrigger(Organization, PlainType, 9002, 0);
    AddTrigger(Organization, RuleType, 5000000000, 1);
    AddTrigger(OtherOrganization, RuleType, 9003, 1);
    AddTrigger(Organization, 4711, 9004, 1);  // a type the list does not know
    TlkMeshvault& s = Entered();
    const TlkSaveTimeTriggerDefinitionKeys& rule = Type(RuleType)->SaveTimeTriggerDefinitionKeys();
    ASSERT_EQ(rule.size(), 2);
    EXPECT_TRUE(MatchKeys(rule[0].TriggerDefinitionKey, TskObjectKey::Create(7, 9001)));
    EXPECT_EQ(rule[0].JobExecutionType, 2);
    EXPECT_TRUE(MatchKeys(rule[1].TriggerDefinitionKey, TskObjectKey::Create(7, 5000000000)));
    EXPECT_EQ(rule[1].JobExecutionType, 1);
    ASSERT_EQ(Type(PlainType)->SaveTimeTriggerDefinitionKeys().size(), 1);
    // A second read replaces them.
    EXPECT_EQ(s.ObjectTypeList()->ReadSaveTimeTriggers(), 1);
    EXPECT_EQ(Type(RuleType)->SaveTimeTriggerDefinitionKeys().size(), 2);
}

TEST_F(ObjectTypeModelTest, PropertiesUsedInRolesFollowTheIncludedTypes)
{
    AddPosition(1, 800, OwnerType, 5001, 1);
    AddPosition(2, 801, OwnerType, 5001, 3);
    AddPosition(3, 800, IncludedType, 5101, 1);
    AddPosition(4, 802, PlainType, 5201, 1);
    TlkPropertiesUsedInRoles used;
    ASSERT_EQ(Type(OwnerType)->GetPropertiesUsedInRoles(used), 1) << Type(OwnerType)->GetMessages().toStdString();
    EXPECT_EQ(used.size(), 2);
    EXPECT_EQ(used.value(OTPKeyToMeshvaultOTPKey(OwnerNumber), -1), 2);
    EXPECT_EQ(used.value(OTPKeyToMeshvaultOTPKey(IncludedNumber), -1), 1);
    ASSERT_EQ(Type(IncludedType)->GetPropertiesUsedInRoles(used), 1);
    EXPECT_EQ(used.keys(), QList<QString>{OTPKeyToMeshvaultOTPKey(IncludedNumber)});
}

TEST_F(ObjectTypeModelTest, TheRolesOfAPropertyAndTheirPaths)
{
    AddPosition(1, 800, RuleType, 5401, 1);
    AddPosition(2, 801, RuleType, 5401, 3);
    AddPosition(3, 800, PlainType, 5401, 2);
    AddPosition(4, 802, RuleType, 5402, 1);
    // The role 7/800 is an object of the plain type with a caption.
    AddCaptionProperty();
    AddObject(TskObjectKey::Create(7, 800), PlainType, Organization);
    AddCaption(TskObjectKey::Create(7, 800), QStringLiteral("Clerk"));
    TlkMeshvault& s = Entered();
    TlkObjectTypeProperty* property = Custom(RuleType, RuleNumber);
    TskMeshvaultADOStoredProc roles;
    ASSERT_EQ(property->GetSecurityRoles(&s, 0, roles), 1) << property->GetMessages().toStdString();
    EXPECT_EQ(Rows(roles), (std::vector<std::vector<QString>>{{"7", "800", "Clerk"}, {"7", "801", "NULL"}}));
    TskMeshvaultADOStoredProc paths;
    ASSERT_EQ(property->GetSecurityRolePaths(&s, TskObjectKey::Create(7, 800), 1, paths), 1);
    const auto rows = Rows(paths);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "1");
    EXPECT_EQ(rows[1][1], "3");
    EXPECT_EQ(rows[1][3], QString::number(PlainType));
    EXPECT_EQ(rows[1][9], "2");
}

TEST_F(ObjectTypeModelTest, TheLinkedObjectsOfAPropertyWithTheirOrder)
{
    const TskObjectKey object = TskObjectKey::Create(7, 7401);
    AddObject(object, RuleType, TskObjectKey::Create(0, 0));
    AddLinks(object, 5406, {PlainObject, TskObjectKey::Create(7, 5000000000)});
    TlkObjectTypeProperty* property = Custom(RuleType, RuleLinks);
    TskObjectLinkInfos infos{{QStringLiteral("stale"), {}}};
    ASSERT_EQ(property->GetLinkedObjectsInfo(&Session(), object, infos), 1) << property->GetMessages().toStdString();
    ASSERT_EQ(infos.size(), 2);
    const TskObjectLinkInfo plain = infos.value(OKeyToMeshvaultOKey(PlainObject));
    EXPECT_EQ(plain.Order, 0);
    EXPECT_EQ(plain.RecordState, drsSync);
    EXPECT_EQ(infos.value(OKeyToMeshvaultOKey(TskObjectKey::Create(7, 5000000000))).Order, 1);
    Session().Connection()->Logout();
    EXPECT_EQ(property->GetLinkedObjectsInfo(&Session(), object, infos), 12);
}

TEST_F(ObjectTypeModelTest, TheSearchListFindsWordsThatBeginWithTheText)
{
    const std::pair<int64_t, const char*> objects[] = {
        {7301, "Old Mill Road"}, {7302, "Millbrook"}, {7303, "Windmill"}, {7304, "Bakery"}, {7305, "Mi\"ll House"}};
    AddCaptionProperty();
    for (const auto& [id, caption] : objects) {
        AddObject(TskObjectKey::Create(7, id), PlainType, TskObjectKey::Create(0, 0));
        AddCaption(TskObjectKey::Create(7, id), QString::fromUtf8(caption));
    }
    TlkMeshvault& s = Entered();
    TlkObjectTypeProperty* property = Custom(RuleType, RuleLinks);
    TskMeshvaultADOStoredProc list;
    EXPECT_EQ(property->GetSearchObjectList(&s, QStringLiteral("mi\"ll"), 0, nullptr, 10, UndefinedObjectKey, &list), 1)
        << property->GetMessages().toStdString();
    const auto rows = Rows(list);
    std::vector<QString> found;
    for (const auto& row : rows)
        found.push_back(row[1]);
    EXPECT_EQ(found, (std::vector<QString>{"7302", "7301"})) << "the quote goes before the term is made";
    EXPECT_EQ(property->GetSearchObjectList(&s, QStringLiteral("mill"), 0, nullptr, 10, UndefinedObjectKey, nullptr), 1);
    EXPECT_TRUE(property->GetMessages().contains("No DataSet supplied"));
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

// ---- links between types: RuleType's link 5406 leads to PlainType

class TypeLinksTest : public ObjectTypePropertyTest {
protected:
    void SetUp() override
    {
        ObjectTypePropertyTest::SetUp();
        link = Custom(RuleType, RuleLinks);
        link->SetState(1, Type(RuleType));
    }
    TlkObjectTypeProperty* link = nullptr;
};

TEST_F(TypeLinksTest, NumberOfLinksCountsActiveLinksAndWithoutForwardOnlyTheTargetsLinksBack)
{
    const TskObjectTypeKey plain{0, 0, PlainType}, rule{0, 0, RuleType};
    EXPECT_EQ(Type(RuleType)->NumberOfLinks(plain, true), 1);
    EXPECT_EQ(Type(RuleType)->NumberOfLinks(plain, false), 1) << "PlainType has no link back";
    EXPECT_EQ(Type(PlainType)->NumberOfLinks(rule, true), 0);
    EXPECT_EQ(Type(PlainType)->NumberOfLinks(rule, false), 1) << "RuleType's link back to it";
    EXPECT_EQ(Type(PlainType)->NumberOfLinks({0, 0, 4711}, false), 0);
    link->SetState(0, Type(RuleType));
    EXPECT_EQ(Type(RuleType)->NumberOfLinks(plain, true), 0) << "an inactive link does not count";
}

TEST_F(TypeLinksTest, HasAnyLinkToObjectTypeWithinTheLevels)
{
    EXPECT_TRUE(Type(RuleType)->HasAnyLinkToObjectType({0, 0, PlainType}, 1));
    EXPECT_FALSE(Type(RuleType)->HasAnyLinkToObjectType({0, 0, PlainType}, 0));
    EXPECT_FALSE(Type(RuleType)->HasAnyLinkToObjectType({0, 0, IncludedType}, 3));
    EXPECT_FALSE(Type(PlainType)->HasAnyLinkToObjectType({0, 0, RuleType}, 3));
}

TEST_F(TypeLinksTest, ATypeIsUsedByTheActiveLinksAndRulesOfOtherTypes)
{
    TlkObjectTypeList* types = Session().ObjectTypeList();
    EXPECT_TRUE(types->IsUsedInObjectTypePropertyTypes(Type(PlainType)));
    EXPECT_TRUE(types->IsUsedInObjectTypePropertyTypes(Type(IncludedType))) << "the owner type's include link";
    EXPECT_FALSE(types->IsUsedInObjectTypePropertyTypes(Type(RuleType)));
    link->SetState(0, Type(RuleType));
    EXPECT_FALSE(types->IsUsedInObjectTypePropertyTypes(Type(PlainType)));

    TlkObjectTypeProperty* target = Custom(RuleType, RuleTarget);
    target->SetState(1, Type(RuleType));
    EXPECT_FALSE(types->IsUsedInRules(Type(PlainType)));
    TskObjectTypePropertyRuleGroupRule* rule = target->RuleGroups()->New(-1, 0)->Rules()->New();
    rule->PropertyFQOTPS()->Properties()->Add()->PropertyItems()->Add(Type(PlainType)->Properties()->ItemsByKey(PlainNumber),
                                                                      Type(PlainType));
    EXPECT_TRUE(types->IsUsedInRules(Type(PlainType)));
    EXPECT_FALSE(types->IsUsedInRules(Type(IncludedType)));
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

TEST_F(ObjectTypePropertyTest, AvailableTypesNeedTheAppsSecurityOutsideTheAdministration)
{
    TskObjectTypeKeys keys{{0, 0, 4711}};
    EXPECT_EQ(Session().ObjectTypeList()->GetAvailableObjectTypeKeys(TskObjectKey::Create(7, 77), keys), 15001);
    EXPECT_EQ(keys.size(), 1) << "the output stays as it was";
    EXPECT_TRUE(Session().ObjectTypeList()->GetMessages().contains("App Security Undefined."));
}

TEST_F(ObjectTypePropertyTest, AnAdministrationApplicationSeesEveryType)
{
    TlkMeshvault& s = NewSession(2);
    ASSERT_EQ(SessionLogin(s, StoreAdmin, StoreAdminPassword), 1) << s.Messages().toStdString();
    TskObjectTypeKeys keys;
    ASSERT_EQ(s.ObjectTypeList()->GetAvailableObjectTypeKeys(TskObjectKey::Create(7, 77), keys), 1);
    ASSERT_EQ(keys.size(), s.ObjectTypeList()->Count());
    EXPECT_GT(keys.size(), 5);
    EXPECT_TRUE(MatchKeys(keys.first(), s.ObjectTypeList()->ItemsByIndex(0)->Key()));
    EXPECT_EQ(s.ObjectTypeList()->CanUseToWriteInformation(), 1);
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

// ---- a property that another active property's rules use

class UsedPropertyTest : public ObjectTypePropertyTest {
protected:
    void SetUp() override
    {
        ObjectTypePropertyTest::SetUp();
        used = Custom(RuleType, RuleTarget);
        used->SetState(1, Type(RuleType));
        user = Custom(RuleType, RuleNumber);
        user->SetState(1, Type(RuleType));
    }
    void UseInRules()
    {
        user->RuleGroups()->New(-1, 0)->Rules()->New()->PropertyFQOTPS()->Properties()->Add()->PropertyItems()->Add(
            used, Type(RuleType));
    }
    TlkObjectTypeProperty* used = nullptr;
    TlkObjectTypeProperty* user = nullptr;
};

TEST_F(UsedPropertyTest, AStateChangeIsBlockedByTheRulesThatUseTheProperty)
{
    QList<TskObjectTypeProperty*> blocking;
    EXPECT_TRUE(used->CanChangeState(0, &blocking)) << "nothing uses it yet";
    UseInRules();
    EXPECT_FALSE(used->CanChangeState(0, nullptr));
    EXPECT_TRUE(used->CanChangeState(1, &blocking));
    EXPECT_FALSE(used->CanChangeState(0, &blocking));
    EXPECT_EQ(blocking, QList<TskObjectTypeProperty*>{user});
    EXPECT_FALSE(used->CanChangeState(0, &blocking));
    EXPECT_EQ(blocking.size(), 1) << "each blocking property once";
    user->SetState(0, Type(RuleType));
    blocking.clear();
    EXPECT_TRUE(used->CanChangeState(0, &blocking)) << "an inactive property blocks nothing";
    used->CLSS = 0;
    EXPECT_FALSE(used->CanChangeState(0, &blocking)) << "a system property's state does not change";
}

TEST_F(UsedPropertyTest, APropertyIsInUseByRulesElseByItsValues)
{
    bool inUse = true;
    EXPECT_EQ(used->IsInUse(inUse), 1);
    EXPECT_FALSE(inUse);
    UseInRules();
    EXPECT_EQ(used->IsInUse(inUse), 1);
    EXPECT_TRUE(inUse);
    TlkObjectTypeProperty* number = Custom(PlainType, PlainNumber);
    EXPECT_EQ(number->IsInUse(inUse), 1);
    EXPECT_TRUE(inUse) << "the plain object holds a value of it";
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

TEST_F(TypeLinksTest, ATypeOfClass4Or5KeepsItsStateWhileActiveLinksLeadToIt)
{
    TlkObjectType* plain = Type(PlainType);
    QList<TskObjectTypeProperty*> blocking;
    EXPECT_FALSE(plain->CanChangeState(0, &blocking)) << "class 1 never changes state";
    plain->CLSS = 4;
    EXPECT_FALSE(plain->CanChangeState(0, nullptr));
    EXPECT_TRUE(plain->CanChangeState(1, &blocking)) << "becoming active is always allowed";
    EXPECT_FALSE(plain->CanChangeState(0, &blocking));
    EXPECT_EQ(blocking, QList<TskObjectTypeProperty*>{link});
    EXPECT_FALSE(plain->CanChangeState(0, &blocking));
    EXPECT_EQ(blocking.size(), 1);
    link->SetState(0, Type(RuleType));
    blocking.clear();
    EXPECT_TRUE(plain->CanChangeState(0, &blocking));
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

TEST_F(TypeLinksTest, LinksInTheCaptionAndTheIncludedType)
{
    EXPECT_FALSE(Type(RuleType)->LinksInCaptionFields());
    link->SetListState(1, Type(RuleType));
    EXPECT_TRUE(Type(RuleType)->LinksInCaptionFields());
    link->SetListState(3, Type(RuleType));
    EXPECT_TRUE(Type(RuleType)->LinksInCaptionFields());
    link->SetListState(2, Type(RuleType));
    EXPECT_FALSE(Type(RuleType)->LinksInCaptionFields());
    EXPECT_TRUE(MatchKeys(Type(OwnerType)->IncludedObjectTypeKey(), TskObjectTypeKey{0, 0, IncludedType}));
    EXPECT_TRUE(Type(PlainType)->IncludedObjectTypeKey().IsUndefinedKey());
}

TEST_F(ObjectTypeModelTest, APropertyIsFoundByItsKeyThroughItsType)
{
    TlkObjectTypeProperty* number = TlkObjectTypeProperty::GetObjectTypeProperty(&Session(), RuleNumber);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number, Type(RuleType)->Properties()->ItemsByKey(RuleNumber));
    EXPECT_EQ(TlkObjectTypeProperty::GetObjectTypeProperty(&Session(), UnknownProperty), nullptr);
    EXPECT_EQ(TlkObjectTypeProperty::GetObjectTypeProperty(nullptr, RuleNumber), nullptr);
}

TEST_F(ObjectTypeModelTest, TheLoginPropertyTakesItsNameAndTheSessionsPropertyType)
{
    StoreText(374, QStringLiteral("Login"));
    StoreRows(QStringLiteral("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_STYP,"
                             " OTPT_CLSS, OTPT_PROP, OTPT_OTBB, OTPT_OTID) VALUES (0, 239, 0, 0, 0, 3, 0, 0, '', -1, -1)"));
    auto* property = dynamic_cast<TlkObjectTypeProperty*>(
        Type(PlainType)->Properties()->NewSystemProperty(TskObjectKey::Create(0, 0)));
    ASSERT_NE(property, nullptr);
    ASSERT_EQ(property->SetAsLogin(&Session()), 1) << property->GetMessages().toStdString();
    EXPECT_EQ(property->Name()->Text(), QStringLiteral("Login"));
    EXPECT_TRUE(MatchKeys(property->NameKey(), TskTextKey{0, 374}));
    EXPECT_TRUE(MatchKeys(property->PropertyTypeKey(), TskObjectTypePropertyTypeKey{0, 239}));
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

TEST_F(TypeLinksTest, AutoDetailLinksOfTheType)
{
    TlkAutoDetailOTKeys keys{{RuleNumber, {0, 0, 1}, 7}};
    Type(RuleType)->GetAutoDetailOTKeys(keys);
    EXPECT_TRUE(keys.isEmpty());
    ASSERT_EQ(link->SetPropBoolean(QStringLiteral("AutoDetail"), true, Type(RuleType)), 1) << link->GetMessages().toStdString();
    Type(RuleType)->GetAutoDetailOTKeys(keys);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_TRUE(MatchKeys(keys[0].OTPKey, RuleLinks));
    EXPECT_TRUE(MatchKeys(keys[0].OTKey, TskObjectTypeKey{0, 0, PlainType}));
    EXPECT_EQ(keys[0].Direction, 0);
    link->SetState(0, Type(RuleType));
    Type(RuleType)->GetAutoDetailOTKeys(keys);
    EXPECT_TRUE(keys.isEmpty()) << "an inactive link shows no details";
}

TEST_F(TypeLinksTest, TheIncludePropertysUniqueFlag)
{
    bool unique = true;
    EXPECT_EQ(Type(PlainType)->GetIncludePropertyUnique(unique), 53266);
    EXPECT_FALSE(unique);
    EXPECT_EQ(Type(PlainType)->SetIncludePropertyUnique(true), 53266);
    EXPECT_TRUE(Type(PlainType)->GetMessages().contains("[SK_OT.GIPU1] \tInclude Property not available!"))
        << Type(PlainType)->GetMessages().toStdString();
    EXPECT_TRUE(Type(PlainType)->GetMessages().contains("[SK_OT.SIPU1] \tInclude Property not available!"));
    unique = true;
    EXPECT_NE(Type(OwnerType)->GetIncludePropertyUnique(unique), 53266);
    EXPECT_FALSE(unique);
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

TEST_F(TypeLinksTest, APreviewIsTheFileTypesOwnAndNeedsTheAppsSecurityOtherwise)
{
    TlkObjectType file(&Session(), Session().Connection(), Session().ObjectTypeList());
    file.SetKey({0, 0, 10});
    EXPECT_TRUE(file.PreviewExists(UndefinedObjectKey)) << "without any property";
    ASSERT_EQ(TskObjectTypePropertyLinks(*link).SetUseInPreview(true, Type(RuleType)), 1);
    EXPECT_FALSE(Type(RuleType)->PreviewExists(TskObjectKey::Create(7, 77)))
        << "without app security no link can be seen";
}

}  // namespace
}  // namespace kvtest
