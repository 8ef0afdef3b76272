// Link and reverse-link properties: the partner on the other side, and the settings each side
// keeps in step with the other.
#include "MSK_ObjectTypeList.h"
#include "MSK_PropertyLinks.h"

#include "TypeModelTestSupport.h"

namespace kvtest {
namespace {

class PropertyLinksTest : public TypeModelTest {
protected:
    // "Project" (30) links to "Task" (31) through "Tasks" (300) and "Lead" (302); its "Sources"
    // (303, without partner) and Task's "Projects" (311, that of "Tasks") are reverse links;
    // "Code" (301) is a text.
    void SetUp() override
    {
        TypeModelTest::SetUp();
        StoreObjectType(30, "Project");
        StoreObjectType(31, "Task");
        StoreProperty(300, 30, "Tasks", 4, 40, 31);
        StoreProperty(301, 30, "Code", 0, 0);
        StoreProperty(302, 30, "Lead", 4, 40, 31);
        StoreProperty(303, 30, "Sources", 0, 0);
        StoreProperty(311, 31, "Projects", 0, 0);
        FConnection = &LoggedInModel();
        FList = std::make_unique<TskObjectTypeList>(FConnection);
        ASSERT_EQ(FList->Read(), 1);
        FProject = FList->ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
        FTask = FList->ItemsByKey(TskObjectTypeKey::Create(0, 1, 31));
        FTasks = Property(FProject, 300);
        FReverse = Property(FTask, 311);
        ASSERT_EQ(FReverse->PropertyType()->SetReverseObjectLinkType(FTask, FProject, FTasks), 1);
        ASSERT_TRUE(Property(FProject, 303)->PropertyType()->SetType(PropertyKindReverseLink, -1));
    }

    static TskObjectTypeProperty* Property(TskObjectType* AType, int32_t AID)
    {
        return AType->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, AID));
    }

    TskMeshvaultConnection* FConnection = nullptr;
    std::unique_ptr<TskObjectTypeList> FList;
    TskObjectType* FProject = nullptr;
    TskObjectType* FTask = nullptr;
    TskObjectTypeProperty* FTasks = nullptr;
    TskObjectTypeProperty* FReverse = nullptr;
};

TEST_F(PropertyLinksTest, PartnersFindEachOther)
{
    TskObjectTypePropertyLinks links(*FTasks);
    TskObjectTypePropertyLinks reverse(*FReverse);
    EXPECT_EQ(links.GetPartnerObjectType(FProject), FTask);
    EXPECT_EQ(links.GetPartnerProperty(FProject), FReverse);
    EXPECT_EQ(reverse.GetPartnerObjectType(FTask), FProject);
    EXPECT_EQ(reverse.GetPartnerProperty(FTask), FTasks);
    EXPECT_EQ(TskObjectTypePropertyLinks(*Property(FProject, 302)).GetPartnerProperty(FProject), nullptr)
        << "no reverse link points back to Lead";
    int32_t max = 0;
    EXPECT_EQ(reverse.GetMaxNumberOfLinks(max, FTask), 133);
    EXPECT_EQ(TskObjectTypePropertyLinks(*Property(FProject, 301)).GetMaxNumberOfLinks(max, FProject), 130);
}

TEST_F(PropertyLinksTest, TheMaximumOfOneSideIsTheUniquenessOfTheOther)
{
    TskObjectTypePropertyLinks links(*FTasks);
    TskObjectTypePropertyLinks reverse(*FReverse);
    uint8_t unique = 0;
    int32_t max = 0;
    ASSERT_EQ(links.SetMaxNumberOfLinks(1, FProject), 1) << FTasks->Messages().toStdString();
    EXPECT_EQ(FReverse->GetUnique(unique, FTask), 1);
    EXPECT_EQ(unique, 1);
    ASSERT_EQ(links.SetMaxNumberOfLinks(2, FProject), 1);
    EXPECT_EQ(FReverse->GetUnique(unique, FTask), 133) << "a limit of two clears the uniqueness";

    ASSERT_EQ(reverse.SetMaxNumberOfLinks(3, FTask), 1);
    ASSERT_EQ(FTasks->SetUnique(1, FProject), 1) << FTasks->Messages().toStdString();
    EXPECT_EQ(reverse.GetMaxNumberOfLinks(max, FTask), 1);
    EXPECT_EQ(max, 1);
    ASSERT_EQ(FTasks->SetUnique(0, FProject), 1);
    EXPECT_EQ(reverse.GetMaxNumberOfLinks(max, FTask), 133);

    EXPECT_EQ(links.SetMinNumberOfLinks(5, FProject), 132) << "above the maximum of 2";
    ASSERT_EQ(links.SetMaxNumberOfLinks(0, FProject), 1);
    EXPECT_EQ(links.SetMinNumberOfLinks(5, FProject), 1);
    EXPECT_EQ(links.SetMaxNumberOfLinks(3, FProject), 132);
    TskObjectTypeProperty* sources = Property(FProject, 303);
    EXPECT_EQ(TskObjectTypePropertyLinks(*sources).SetMaxNumberOfLinks(2, FProject), 132) << "a reverse link without link";
    EXPECT_TRUE(sources->Messages().contains(QStringLiteral("[SK_OTP.SMNOL2]"))) << sources->Messages().toStdString();
}

TEST_F(PropertyLinksTest, WriteOptionsMergeOnlyWithMoreThanOneLink)
{
    TskObjectTypePropertyLinks links(*FTasks);
    struct Case {
        const char* Name;
        int32_t Max;  // 0: no "Max"
        uint8_t Option;
        int32_t Result;
        uint8_t Default;
    } cases[] = {
        {"merge with one link", 1, 1, 132, 0},
        {"merge without a maximum", 0, 1, 1, 1},
        {"merge with four", 4, 1, 1, 1},
        {"an unknown option", 0, 2, 132, 1},
        {"no merge", 1, 0, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        ASSERT_EQ(links.SetMaxNumberOfLinks(k.Max, FProject), 1);
        FTasks->ClearProp(QStringLiteral("WriteOption"), FProject);
        EXPECT_EQ(links.SetLinksWriteOption(k.Option, FProject), k.Result);
        uint8_t stored = 255;
        EXPECT_EQ(links.GetLinksWriteOption(stored, FProject), k.Result == 1 ? 1 : 133);
        if (k.Result == 1) {
            EXPECT_EQ(stored, k.Option);
        }
        uint8_t option = 255;
        EXPECT_EQ(links.GetDefaultLinksWriteOption(option, FProject), 1);
        EXPECT_EQ(option, k.Default);
    }
}

TEST_F(PropertyLinksTest, OnlyOneLinkOfEachKindShowsInThePreview)
{
    TskObjectTypeProperty* lead = Property(FProject, 302);
    TskObjectTypeProperty* sources = Property(FProject, 303);
    ASSERT_EQ(TskObjectTypePropertyLinks(*lead).SetUseInPreview(true, FProject), 1);
    ASSERT_EQ(TskObjectTypePropertyLinks(*sources).SetUseInPreview(true, FProject), 1);
    ASSERT_EQ(TskObjectTypePropertyLinks(*FTasks).SetUseInPreview(true, FProject), 1);
    bool shown = true;
    EXPECT_EQ(TskObjectTypePropertyLinks(*lead).GetUseInPreview(shown, FProject), 1);
    EXPECT_FALSE(shown) << "the other link gives it up";
    EXPECT_EQ(TskObjectTypePropertyLinks(*sources).GetUseInPreview(shown, FProject), 1);
    EXPECT_TRUE(shown) << "a reverse link keeps it";
    EXPECT_EQ(TskObjectTypePropertyLinks(*Property(FProject, 303)).SetUseInPreview(true, nullptr), 53051);
}

TEST_F(PropertyLinksTest, TheCaptionGeneratorSeesTypesThroughTheirOrdersAndOwnerLinks)
{
    IskCaptionObjectTypeList& model = *FList;
    IskCaptionObjectType* project = model._GetItemsByKey(FProject->Key());
    IskCaptionObjectType* task = model._GetItemsByKey(FTask->Key());
    ASSERT_EQ(project, &FProject->CaptionType());
    ASSERT_EQ(task, &FTask->CaptionType());
    TskObjectTypeProperty* lead = Property(FProject, 302);
    FTasks->_SetOrder(FProject, 1);
    lead->_SetOrder(FProject, 0);
    EXPECT_GT(project->CompareOTPOrder(FTasks, lead), 0);
    EXPECT_LT(project->CompareOTPOrder(lead, FTasks), 0);
    EXPECT_EQ(project->GetProperties().size(), 4u);
    EXPECT_EQ(project->GetCaptionProperty(), nullptr);

    TskObjectTypeObjectTypePropertyGuids owners;
    task->GetOwnerLinks(owners);
    EXPECT_TRUE(owners.isEmpty());
    ASSERT_EQ(FTasks->SetPropBoolean(QStringLiteral("Owner"), true, FProject), 1);
    task->GetOwnerLinks(owners);
    ASSERT_EQ(owners.size(), 1);
    EXPECT_EQ(owners[0].ObjectTypeGuid, FProject->Guid());
    EXPECT_EQ(owners[0].ObjectTypePropertyGuid, FTasks->Guid());

    IskCaptionObjectTypeProperty& tasks = *FTasks;
    EXPECT_EQ(tasks._GetState(project), 1);
    EXPECT_EQ(tasks.GetPropertyType()->GetLinkObjectType(), task);
    IskGeneratorTargetActionList& actions = tasks.GetGeneratorTargetActionList();
    EXPECT_EQ(actions._GetItemsByTargetActionType(0), nullptr);
    IskGeneratorTargetAction* value = actions.AddItem();
    value->SetTA(0);
    EXPECT_EQ(actions._GetItemsByTargetActionType(0), value);
    EXPECT_EQ(value->ParentObjectType(), project);
    EXPECT_EQ(&actions, static_cast<IskGeneratorTargetActionList*>(
                            FProject->Options()->GetHomeOrganizationOption(FTasks)->GeneratorTargetActionList()))
        << "the actions of the option the type reads";
}

TEST_F(PropertyLinksTest, CreateOrSelectStaysAllowedAndFixedHoldsForBothSides)
{
    TskObjectTypePropertyLinks links(*FTasks);
    bool value = false;
    EXPECT_EQ(links.GetAllowSelect(value, FProject), 1);
    EXPECT_TRUE(value) << "selecting is allowed unless said otherwise";
    EXPECT_EQ(links.GetAllowCreate(value, FProject), 133);
    EXPECT_EQ(links.SetAllowCreate(false, FProject), 1) << "select is still allowed";
    EXPECT_EQ(links.SetAllowSelect(false, FProject), 132) << "neither would be allowed";
    EXPECT_TRUE(FTasks->Messages().contains(QStringLiteral("[SK_OTP.SCD]"))) << FTasks->Messages().toStdString();
    EXPECT_EQ(links.SetAllowCreate(true, FProject), 1);
    EXPECT_EQ(links.SetAllowSelect(false, FProject), 1);
    EXPECT_EQ(links.SetAllowCreate(false, FProject), 132);

    EXPECT_EQ(links.SetFixed(true, FProject), 1);
    EXPECT_EQ(FReverse->GetPropBoolean(QStringLiteral("Fixed"), value, FTask), 1);
    EXPECT_TRUE(value) << "the reverse link is fixed with its link";
    TskObjectTypeProperty* sources = Property(FProject, 303);
    EXPECT_EQ(TskObjectTypePropertyLinks(*sources).SetFixed(true, FProject), 132);
    EXPECT_TRUE(sources->Messages().contains(QStringLiteral("[SK_OTP.SF1]")));
}

TEST_F(PropertyLinksTest, AReverseLinkTakesItsSettingsFromItsLink)
{
    struct Case {
        const char* Name;
        int32_t LinkMax;  // 0: none
        bool LinkUnique;
        int64_t Max;      // the reverse link's, or minus the read's code
        int64_t Unique;
        int32_t BasedOn;  // the reverse link's "UseInBasedOn": 0, 1, or minus the code
    } cases[] = {
        {"neither", 0, false, -133, -133, -133},
        {"one link", 1, false, -133, 1, 0},
        {"unique", 3, true, 1, -133, -133},
    };
    TskObjectTypeProperty* projects = Property(FTask, 311);
    TskObjectTypePropertyLinks links(*FTasks);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        FTasks->ClearProp(QStringLiteral("Unique"), FProject);
        FTasks->ClearProp(QStringLiteral("Max"), FProject);
        if (k.LinkMax)
            FTasks->SetPropInteger(QStringLiteral("Max"), k.LinkMax, FProject);
        if (k.LinkUnique)
            FTasks->SetPropInteger(QStringLiteral("Unique"), 1, FProject);
        projects->ClearProp(QStringLiteral("UseInBasedOn"), FTask);
        ASSERT_EQ(TskObjectTypePropertyLinks(*projects).SetReverseObjectLinkType(FTask, FProject, FTasks), 1)
            << projects->Messages().toStdString();
        const auto read = [&](const char* AName) {
            int64_t value = 0;
            const int32_t result = projects->GetPropInteger(QString::fromLatin1(AName), value, FTask);
            return result == 1 ? value : -int64_t(result);
        };
        EXPECT_EQ(read("Max"), k.Max);
        EXPECT_EQ(read("Unique"), k.Unique);
        bool basedOn = true;
        const int32_t result = projects->GetPropBoolean(QStringLiteral("UseInBasedOn"), basedOn, FTask);
        EXPECT_EQ(result == 1 ? int32_t(basedOn) : -result, k.BasedOn);
    }
}

TEST_F(PropertyLinksTest, AReverseLinkWithoutNamesTakesThemFromItsLink)
{
    FTasks->SecondaryName()->SetTranslation(German, QStringLiteral("Projekte"), false);
    FTasks->SecondaryName()->SetTranslation(English, QStringLiteral("Projects of the task"), false);
    FTasks->Description()->SetTranslation(German, QStringLiteral("Aufgaben des Projekts"), false);
    TskObjectTypeProperty* fresh = FTask->Properties()->New();
    ASSERT_TRUE(fresh->PropertyType()->SetType(PropertyKindReverseLink, -1));
    ASSERT_EQ(TskObjectTypePropertyLinks(*fresh).SetReverseObjectLinkType(FTask, FProject, FTasks), 1)
        << fresh->Messages().toStdString();
    QString text;
    EXPECT_EQ(fresh->Name()->GetTranslation(German, text, false), 1);
    EXPECT_EQ(text, QStringLiteral("Projekte"));
    EXPECT_EQ(fresh->Name()->GetTranslation(English, text, false), 1);
    EXPECT_EQ(text, QStringLiteral("Projects of the task"));
    EXPECT_EQ(fresh->Description()->GetTranslation(German, text, false), 1);
    EXPECT_EQ(text, QStringLiteral("Aufgaben des Projekts"));

    // A reverse link with a name keeps it.
    ASSERT_EQ(TskObjectTypePropertyLinks(*FReverse).SetReverseObjectLinkType(FTask, FProject, FTasks), 1);
    EXPECT_EQ(FReverse->Name()->Text(), QStringLiteral("Projects"));
    EXPECT_EQ(FReverse->Description()->GetTranslation(German, text, false), 1) << "no description of its own yet";
    EXPECT_EQ(text, QStringLiteral("Aufgaben des Projekts"));
}

}  // namespace
}  // namespace kvtest
