#include "ObjectRightsTestSupport.h"

#include "MLK_MeshvaultObjectLinkValues.h"
#include "MLK_ObjectPropertyValues.h"
#include "MLK_ValueSelection.h"

#include "MSK_ErrorLog.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinkList.h"
#include "MSK_PropertyValue.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

const TskObjectKey OtherPlainObject = TskObjectKey::Create(7, 7202);
constexpr int32_t FilterType = 15;
const TskObjectTypePropertyKey FilterName{0, 39};

// Allows the objects a case names; counts the questions.
class ValueSelectionRulesDouble : public IlkValueSelectionRules {
public:
    bool Applies(TlkMeshvault*, const TskObjectTypeProperty&) override { return HasRules; }
    int32_t AllowedKeys(TlkMeshvault*, const TskObjectTypeProperty&, TlkMeshvaultObject&,
                        std::optional<QStringList>& AKeys) override
    {
        ++Questions;
        AKeys = Allowed;
        return Answer;
    }
    bool HasRules = true;
    std::optional<QStringList> Allowed;
    int32_t Answer = 1;
    int Questions = 0;
};

class ObjectPropertyValuesTest : public ObjectRightsTest {
protected:
    void SetUp() override
    {
        ObjectRightsTest::SetUp();
        StoreBuiltInType(FilterType, {{39, 0}});
        StoreText(321, QStringLiteral("All information"));
        RegisterValueSelectionRules(&rules);
    }
    void TearDown() override
    {
        RegisterValueSelectionRules(nullptr);
        ObjectRightsTest::TearDown();
    }
    static TlkObjectPropertyValueObjectLinks* Links(TlkMeshvaultObject& AObject)
    {
        return dynamic_cast<TlkObjectPropertyValueObjectLinks*>(ValueObjectLinks(AObject, RightsLink));
    }
    static TlkObjectPropertyValueTextTranslationList* Texts(TlkMeshvaultObject& AObject)
    {
        TskObjectProperty* property = AObject.PropertyByTypeKey(FilterName);
        return property ? dynamic_cast<TlkObjectPropertyValueTextTranslationList*>(
                              property->PropertyValue()->TextTranslations())
                        : nullptr;
    }
    ValueSelectionRulesDouble rules;
};

TEST_F(ObjectPropertyValuesTest, TheObjectsValuesAreTheLogicLayersClasses)
{
    Entered();
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    EXPECT_NE(Links(object), nullptr);
    TlkMeshvaultObject filter(&Session(), {0, 0, FilterType});
    EXPECT_NE(Texts(filter), nullptr);
}

TEST_F(ObjectPropertyValuesTest, ANewLinkToADisallowedObjectGives32WithExactlyThatKey)
{
    Entered();
    rules.Allowed = QStringList{OKeyToMeshvaultOKey(PlainObject) + QStringLiteral("trailing")};
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    TlkObjectPropertyValueObjectLinks* value = Links(object);
    ASSERT_EQ(value->AddLink(PlainObject, 0, UnsetObjectPropertyValueDateTime), 1);
    EXPECT_EQ(value->IsValueSelectionRulesApplicable(&Session(), Property(RightsLink), &object), 1);
    ASSERT_EQ(value->AddLink(OtherPlainObject, 0, UnsetObjectPropertyValueDateTime), 1);
    EXPECT_EQ(value->IsValueSelectionRulesApplicable(&Session(), Property(RightsLink), &object), 32);
    TlkMeshvaultObjectKeys violated;
    EXPECT_EQ(value->GetValueSelectionViolatedKeys(violated), 1);
    EXPECT_EQ(violated, QStringList{OKeyToMeshvaultOKey(OtherPlainObject)});
    // The store's error log holds the violation of the property.
    QString detail;
    ASSERT_NE(MeshvaultErrorLog.load(), nullptr);
    EXPECT_EQ(MeshvaultErrorLog.load()->GetLastErrorDetails(32, UndefinedObjectKey, detail), 1);
    EXPECT_TRUE(detail.contains(QStringLiteral("Property 6002"))) << detail.toStdString();
    // The write check asks the same for a property the user may change.
    reader.Granted = {{6002, 68}};
    EXPECT_EQ(object.CheckWriteRights(), 32);
    reader.Granted = {};
    object.ClearPropertyRightsCache();
    EXPECT_EQ(object.CheckWriteRights(), 1);  // the value may not be changed: not checked
}

TEST_F(ObjectPropertyValuesTest, StoredUnchangedLinksAreNotChecked)
{
    AddLinks(RightsObject, 6002, {OtherPlainObject});
    Entered();
    rules.Allowed = QStringList{OKeyToMeshvaultOKey(PlainObject)};
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    object.SetKey(RightsObject);
    ASSERT_EQ(object.Read(PastDateTime), 1) << object.Messages().toStdString();
    TlkObjectPropertyValueObjectLinks* value = Links(object);
    ASSERT_EQ(value->AddLink(PlainObject, 0, UnsetObjectPropertyValueDateTime), 1);
    EXPECT_EQ(value->IsValueSelectionRulesApplicable(&Session(), Property(RightsLink), &object), 1);
    // Even reported as an active object, the stored link is not checked again.
    auto& stored = const_cast<TskObjectPropertyValueObjectLinkList&>(value->MeshvaultObjectLinkList());
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_TRUE(MatchKeys(stored.ItemsByIndex(0)->GetLinkedObjectKey(), OtherPlainObject));
    stored.ItemsByIndex(0)->FLinkedObjectState = 1;
    EXPECT_EQ(value->IsValueSelectionRulesApplicable(&Session(), Property(RightsLink), &object), 1);
}

struct SelectionCase {
    const char* Name;
    bool HasRules;
    int8_t ValueState;
    std::optional<QStringList> Allowed;
    int32_t Answer;
    int32_t Expected;
};

TEST_F(ObjectPropertyValuesTest, TheCheckAppliesOnlyWithRulesAndAValue)
{
    const SelectionCase cases[] = {
        {"no rules", false, 1, QStringList{}, 1, 1},
        {"no value", true, 0, QStringList{}, 1, 1},
        {"nothing allowed", true, 1, QStringList{}, 1, 32},
        {"a data set without columns", true, 1, std::nullopt, 1, 32},
        {"the rules fail", true, 1, QStringList{}, 4711, 4711},
    };
    Entered();
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        rules.HasRules = c.HasRules;
        rules.Allowed = c.Allowed;
        rules.Answer = c.Answer;
        TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
        TlkObjectPropertyValueObjectLinks* value = Links(object);
        ASSERT_EQ(value->AddLink(PlainObject, 0, UnsetObjectPropertyValueDateTime), 1);
        value->ParentObjectPropertyValue()->STAT = c.ValueState;
        EXPECT_EQ(value->IsValueSelectionRulesApplicable(&Session(), Property(RightsLink), &object), c.Expected);
    }
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    EXPECT_EQ(Links(object)->IsValueSelectionRulesApplicable(nullptr, Property(RightsLink), &object), 53290);
    EXPECT_EQ(Links(object)->IsValueSelectionRulesApplicable(&Session(), nullptr, &object), 53290);
}

TEST_F(ObjectPropertyValuesTest, LinksMatchOnlyInTheSameOrder)
{
    Entered();
    TlkMeshvaultObject a(&Session(), {0, 0, RightsType});
    TlkMeshvaultObject b(&Session(), {0, 0, RightsType});
    TlkMeshvaultObject c(&Session(), {0, 0, RightsType});
    for (TlkMeshvaultObject* object : {&a, &c}) {
        Links(*object)->AddLink(PlainObject, 0, UnsetObjectPropertyValueDateTime);
        Links(*object)->AddLink(OtherPlainObject, 0, UnsetObjectPropertyValueDateTime);
    }
    Links(b)->AddLink(OtherPlainObject, 0, UnsetObjectPropertyValueDateTime);
    Links(b)->AddLink(PlainObject, 0, UnsetObjectPropertyValueDateTime);
    EXPECT_TRUE(Links(a)->MatchLinks(Links(c)));
    EXPECT_FALSE(Links(a)->MatchLinks(Links(b)));
    EXPECT_FALSE(Links(a)->MatchLinks(nullptr));
}

TEST_F(ObjectPropertyValuesTest, ClearOnEmptyLinksMarksNothingChanged)
{
    Entered();
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    TlkObjectPropertyValueObjectLinks* value = Links(object);
    const TdbRecordState before = value->RecordState();
    const int8_t state = value->ParentObjectPropertyValue()->STAT;
    EXPECT_EQ(value->Clear(), 1);
    EXPECT_EQ(value->RecordState(), before);
    EXPECT_EQ(value->ParentObjectPropertyValue()->STAT, state);
    value->AddLink(PlainObject, 0, UnsetObjectPropertyValueDateTime);
    EXPECT_EQ(value->Clear(), 1);
    EXPECT_EQ(value->GetCount(), 0);
}

TEST_F(ObjectPropertyValuesTest, TheStateOfOneChangedLink)
{
    Entered();
    TlkMeshvaultObject object(&Session(), {0, 0, RightsType});
    TlkObjectPropertyValueObjectLinks* value = Links(object);
    TdbRecordState state = drsSync;
    EXPECT_EQ(value->GetLinkRecordState(PlainObject, state), 191);
    value->AddLink(PlainObject, 0, UnsetObjectPropertyValueDateTime);
    EXPECT_EQ(value->GetLinkRecordState(PlainObject, state), 1);
    EXPECT_EQ(state, drsNew);
    EXPECT_EQ(value->GetLinkedObjectCaption(), QString());  // not loaded
}

TEST_F(ObjectPropertyValuesTest, TheAllFiltersNameReadsAsItsSystemText)
{
    Entered();
    TlkMeshvaultObject filter(&Session(), {0, 0, FilterType});
    TlkObjectPropertyValueTextTranslationList* texts = Texts(filter);
    ASSERT_NE(texts, nullptr);
    texts->SetSourceText(QStringLiteral("__FIXED_FILTERNAME_ALL"));
    EXPECT_EQ(texts->GetText(), QStringLiteral("All information"));
    EXPECT_EQ(texts->GetFixedText(-1), QStringLiteral("All information"));
    // In a given language the system text's translation, empty without one.
    EXPECT_EQ(texts->GetFixedText(0), QStringLiteral("All information"));
    EXPECT_EQ(texts->GetFixedText(1031), QString());
    QString translated;
    EXPECT_EQ(texts->GetTranslation(0, translated), 1);
    EXPECT_EQ(translated, QStringLiteral("All information"));
    texts->SetSourceText(QStringLiteral("__FIXED_FILTERNAME_ALL "));
    EXPECT_EQ(texts->GetFixedText(-1), QString());
}

struct NameCase {
    const char* Text;
    int32_t Expected;
};

TEST_F(ObjectPropertyValuesTest, AFilterNameMayNotStartWithTheMarker)
{
    const NameCase cases[] = {{"__mine", 3000}, {"__FIXED_FILTERNAME_ALL", 3000}, {"_mine", 1}, {"mine__", 1}};
    Entered();
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TlkMeshvaultObject filter(&Session(), {0, 0, FilterType});
        TlkObjectPropertyValueTextTranslationList* texts = Texts(filter);
        texts->SetSourceText(QStringLiteral("before"));
        EXPECT_EQ(texts->SetTranslation(texts->GetSourceTextLanguage(), QString::fromUtf8(c.Text)), c.Expected);
        EXPECT_EQ(texts->GetSourceText(), c.Expected == 1 ? QString::fromUtf8(c.Text) : QStringLiteral("before"));
        // The form with a format makes no such check.
        EXPECT_EQ(texts->SetTranslation(texts->GetSourceTextLanguage(), QStringLiteral("__x"), 0), 1);
    }
}

TEST_F(ObjectPropertyValuesTest, TextsMatchByTextAndLanguageExactly)
{
    Entered();
    TlkMeshvaultObject a(&Session(), {0, 0, FilterType});
    TlkMeshvaultObject b(&Session(), {0, 0, FilterType});
    Texts(a)->SetSourceText(QStringLiteral("Name"));
    Texts(b)->SetSourceText(QStringLiteral("Name"));
    EXPECT_TRUE(Texts(a)->MatchTexts(Texts(b)));
    Texts(b)->SetSourceText(QStringLiteral("name"));
    EXPECT_FALSE(Texts(a)->MatchTexts(Texts(b)));
    EXPECT_FALSE(Texts(a)->MatchTexts(nullptr));
}

}  // namespace
}  // namespace kvtest
