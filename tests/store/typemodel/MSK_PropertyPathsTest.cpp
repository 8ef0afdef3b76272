// Property paths: numbering, captions, validity, the key reservation, write, read, delete and
// the expanded form that the query generators walk.
#include "MSK_DeletedLogEntries.h"
#include "MSK_PropertyLinks.h"

#include "PathModelTestSupport.h"

namespace kvtest {
namespace {

class PropertyPathsTest : public PathModelTest {};

TEST_F(PropertyPathsTest, AnEmptySetHasNothingAndIsNotValid)
{
    auto set = NewSet();
    EXPECT_EQ(set->Count(), 0);
    EXPECT_EQ(set->PathCount(), 0);
    EXPECT_EQ(set->GetFirstProperty(), nullptr);
    EXPECT_EQ(set->GetLastProperty(), nullptr);
    EXPECT_EQ(set->IsValid(), 6502);
    EXPECT_TRUE(set->Properties()->GetCaption().isEmpty());
    EXPECT_EQ(set->Write(nullptr), 1);
    int32_t count = 0;
    set->CountNewIDs(count);
    EXPECT_EQ(count, 0) << "a set without paths takes no key";
}

TEST_F(PropertyPathsTest, NewPathsAreNumberedAboveTheSeedAndEveryPath)
{
    struct Case {
        const char* Name;
        int32_t Seed;
        int32_t Present;  // -1: none
        int32_t Expected;
    } cases[] = {{"seed 7, no paths", 7, -1, 8}, {"seed 7, path 12", 7, 12, 13}, {"seed 0, path 3", 0, 3, 4},
                 {"seed 20, path 3", 20, 3, 21}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        auto set = NewSet(k.Seed);
        if (k.Present != -1)
            set->Properties()->Add()->ID = k.Present;
        EXPECT_EQ(set->Properties()->Add()->ID, k.Expected);
    }
}

TEST_F(PropertyPathsTest, CaptionsJoinTheStepsAndMarkAStepAgainstItsLink)
{
    struct Case {
        const char* Name;
        int8_t Direction;
        const char16_t* Caption;
    } cases[] = {{"along the link", 0, u"Tasks \u25AA Title"},
                 {"not set", -1, u"Tasks \u25AA Title"},
                 {"against the link, without a secondary name", 1, u"Tasks\u2039 \u25AA Title"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        auto set = NewSet();
        AddPath(*set, {{30, 300, k.Direction}, {31, 312, 0}});
        EXPECT_EQ(set->Properties()->GetCaption(), QString::fromUtf16(k.Caption));
    }
    auto two = NewSet();
    AddPath(*two, {{30, 301, 0}});
    AddPath(*two, {{30, 300, 0}, {31, 312, 0}});
    EXPECT_EQ(two->Properties()->GetCaption(), QString::fromUtf16(u"Code \u25AA Tasks \u25AA Title"));
    two->Properties()->ItemsByIndex(0)->SetRecordDelete();
    EXPECT_EQ(two->Properties()->GetCaption(), QString::fromUtf16(u"Tasks \u25AA Title")) << "paths marked delete leave";
}

TEST_F(PropertyPathsTest, ValidityAndTheLastProperty)
{
    auto set = NewSet();
    TskFullQualifiedObjectTypeProperty* path = AddPath(*set, {{30, 300, 0}, {31, 312, 0}});
    EXPECT_EQ(set->IsValid(), 1);
    EXPECT_EQ(set->GetFirstProperty(), Property(FProject, 300));
    EXPECT_EQ(set->GetLastProperty(), Property(FTask, 312));
    EXPECT_EQ(path->GetPropertyType(), 0);
    EXPECT_EQ(set->Count(), 2);
    EXPECT_EQ(set->PathCount(), 2);

    auto lone = NewSet();
    TskFullQualifiedObjectTypeProperty* only = AddPath(*lone, {{30, 301, 0}});
    only->PropertyItems()->ItemsByIndex(0)->SetRecordDelete();
    EXPECT_EQ(lone->IsValid(), 6502) << "the only step is marked delete";
    EXPECT_EQ(only->GetLastProperty(), nullptr);
    EXPECT_EQ(only->GetPropertyType(), 255);
    EXPECT_EQ(only->GetPropertySubType(), -1);

    auto unknown = NewSet();
    unknown->Properties()->Add()->PropertyItems()->Add(nullptr, nullptr);
    EXPECT_EQ(unknown->IsValid(), 6500);
    EXPECT_TRUE(unknown->Properties()->ItemsByIndex(0)->PropertyItems()->ItemsByIndex(0)->Messages().contains(
        QStringLiteral("Full Qualified Property Item Property Key Not Found.")));
}

TEST_F(PropertyPathsTest, PathsDifferByAnyStepAndItsDirection)
{
    auto a = NewSet();
    auto b = NewSet();
    auto c = NewSet();
    AddPath(*a, {{30, 300, 0}, {31, 312, 0}});
    AddPath(*b, {{30, 300, 0}, {31, 312, 0}});
    AddPath(*c, {{30, 300, 1}, {31, 312, 0}});
    EXPECT_TRUE(a->IsSamePath(*b));
    EXPECT_FALSE(a->IsSamePath(*c));
    EXPECT_TRUE(a->IsObjectTypePropertyUsed(Property(FTask, 312)));
    EXPECT_FALSE(a->IsObjectTypePropertyUsed(Property(FProject, 301)));
    EXPECT_TRUE(a->IsObjectTypeUsed(FTask));
}

TEST_F(PropertyPathsTest, TheCaptionGeneratorBuildsPathsThroughItsInterfaces)
{
    auto set = NewSet();
    IskFullQualifiedObjectTypePropertyList& paths = *set->Properties();
    IskFullQualifiedObjectTypeProperty* path = paths.Add();
    path->AddItem(Property(FProject, 300), &FProject->CaptionType())->_SetDirection(0);
    path->AddItem(Property(FTask, 312), &FTask->CaptionType())->_SetDirection(0);
    EXPECT_EQ(Describe(*set), QStringLiteral("30.300/0@0 31.312/0@1"));
}

TEST_F(PropertyPathsTest, AWrittenSetReadsBackEqualAndItsKeyIsReservedOnce)
{
    auto set = NewSet();
    AddPath(*set, {{30, 300, 0}, {31, 312, 0}});
    AddPath(*set, {{30, 301, -1}});
    ASSERT_EQ(WriteSet(*set), 1) << set->Messages().toStdString();
    EXPECT_EQ(set->SBB, FConnection->MeshvaultID());
    EXPECT_NE(set->SID, -1);
    EXPECT_EQ(set->RecordState(), drsSync);
    const TskFullQualifiedObjectTypePropertySetKey key = set->SetKey();

    int32_t count = 0;
    set->CountNewIDs(count);
    int32_t next = 99;
    set->SetNewIDs(next);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(next, 99) << "a set with a key consumes no identifier";

    auto back = ReadBack(key);
    EXPECT_TRUE(back->IsSamePath(*set));
    EXPECT_EQ(Describe(*back), QStringLiteral("30.300/0@0 31.312/0@1|30.301/-1@0"));
    EXPECT_EQ(back->RecordState(), drsSync);
    EXPECT_EQ(back->Properties()->GetCaption(), set->Properties()->GetCaption());
}

TEST_F(PropertyPathsTest, AFailedWriteGivesTheReservedKeyBack)
{
    auto set = NewSet();
    AddPath(*set, {{30, 301, 0}});
    int32_t next = 40;
    set->SetNewIDs(next);
    EXPECT_EQ(set->SID, 40);
    EXPECT_EQ(next, 41);
    set->ClearNewIDs();
    EXPECT_EQ(set->SBB, -1);
    EXPECT_EQ(set->SID, -1);
    EXPECT_EQ(set->Write(nullptr), 52045) << "no key, no steps written";
}

TEST_F(PropertyPathsTest, RowsOutOfOrderReadAsOnePathPerNumberWithStepsInOrder)
{
    StoreRows(QStringLiteral("INSERT INTO FQOTPS (FQOTPS_SBB, FQOTPS_SID, FQOTPS_ID, FQOTPS_ORDR, FQOTPS_OTPBB, FQOTPS_OTPID,"
                             " FQOTPS_OTBB, FQOTPS_OTID, FQOTPS_DIR) VALUES (9, 1, ?, ?, 1, ?, 1, ?, 0)"),
              {{1, 1, 312, 31}, {2, 0, 301, 30}, {1, 0, 300, 30}});
    auto back = ReadBack({9, 1});
    EXPECT_EQ(Describe(*back), QStringLiteral("30.300/0@0 31.312/0@1|30.301/0@0"));
}

TEST_F(PropertyPathsTest, DeletingAStoredPathRemovesItsStepsFromTheStore)
{
    auto set = NewSet();
    AddPath(*set, {{30, 300, 0}, {31, 312, 0}});
    AddPath(*set, {{30, 301, 0}});
    ASSERT_EQ(WriteSet(*set), 1);
    const TskFullQualifiedObjectTypePropertySetKey key = set->SetKey();
    ASSERT_EQ(set->Properties()->Delete(set->Properties()->ItemsByIndex(0)), 1);
    EXPECT_EQ(set->Properties()->Count(), 2) << "a stored path stays, marked delete";
    EXPECT_EQ(set->Properties()->ItemsByIndex(0)->RecordState(), drsDelete);

    TskDeletedLogEntries::Instance().Clear();
    TskObjectTypeObjectTypePropertyKey owner;
    owner.ObjectTypeKey = FProject->Key();
    owner.ObjectTypePropertyKey = TskObjectTypePropertyKey::Create(1, 300);
    set->AddDeletedLogEntries(owner);
    ASSERT_EQ(TskDeletedLogEntries::Instance().Count(), 2);
    EXPECT_EQ(TskDeletedLogEntries::Instance().Entries().at(1).PK,
              QStringLiteral("SBB=%1|SID=%2|ID=1|ORDR=1").arg(key.SBB).arg(key.SID));
    TskDeletedLogEntries::Instance().Clear();

    TskMeshvaultScript script;
    ASSERT_EQ(set->Write(&script), 1);
    EXPECT_EQ(script.count(), 2);
    EXPECT_TRUE(script.at(0).contains(QStringLiteral("dbo.SKFQOTPS_D"))) << script.at(0).toStdString();
    ASSERT_EQ(set->Write(nullptr), 1);
    set->WriteSucceeded();
    EXPECT_EQ(set->Properties()->Count(), 1);
    EXPECT_EQ(Describe(*ReadBack(key)), QStringLiteral("30.301/0@0"));

    auto fresh = NewSet();
    TskFullQualifiedObjectTypeProperty* unsaved = AddPath(*fresh, {{30, 301, 0}});
    ASSERT_EQ(fresh->Properties()->Delete(unsaved), 1);
    EXPECT_EQ(fresh->Properties()->Count(), 0) << "a new path goes at once";
}

TEST_F(PropertyPathsTest, SortingPutsAMarkedStepLast)
{
    StoreRows(QStringLiteral("INSERT INTO FQOTPS (FQOTPS_SBB, FQOTPS_SID, FQOTPS_ID, FQOTPS_ORDR, FQOTPS_OTPBB, FQOTPS_OTPID,"
                             " FQOTPS_OTBB, FQOTPS_OTID) VALUES (9, 2, 1, ?, 1, ?, 1, 30)"),
              {{0, 300}, {1, 301}, {2, 300}});
    auto set = ReadBack({9, 2});
    TskFullQualifiedObjectTypePropertyItems* steps = set->Properties()->ItemsByIndex(0)->PropertyItems();
    ASSERT_EQ(steps->Delete(steps->ItemsByIndex(1), false), 1);
    steps->SortByOrder();
    EXPECT_EQ(Describe(*set), QStringLiteral("30.300/-1@0 30.300/-1@1 30.301/-1@2"));
    EXPECT_EQ(steps->ItemsByIndex(2)->RecordState(), drsDelete);
}

TEST_F(PropertyPathsTest, ExpandedPaths)
{
    struct Case {
        const char* Name;
        std::vector<Step> Steps;
        int32_t Result;
        const char* Expanded;  // when 1
    } cases[] = {
        {"a reverse link not set becomes its link walked against", {{31, 311, -1}}, 1, "30.300/1@0"},
        {"a reverse link walked against becomes its link along", {{31, 311, 1}}, 1, "30.300/0@0"},
        {"a link walked against stays", {{30, 300, 1}, {31, 312, 0}}, 1, "30.300/1@0 31.312/0@1"},
        {"a property two inclusions away", {{40, 420, 0}}, 1, "40.400/0@0 41.410/0@1 42.420/0@2"},
        {"an include cycle", {{50, 420, 0}}, 6500, nullptr},
        {"no include property", {{30, 420, 0}}, 6500, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        auto set = NewSet();
        TskFullQualifiedObjectTypeProperty* path = set->Properties()->Add();
        for (const Step& s : k.Steps) {
            TskObjectType* type = Type(s.Type);
            TskObjectTypeProperty* property = Property(type, s.Property);
            if (!property)
                property = Property(Type(42), s.Property);
            path->PropertyItems()->Add(property, type)->_SetDirection(uint8_t(s.Direction));
        }
        auto target = NewSet();
        EXPECT_EQ(set->GetExpandedPath(*target), k.Result) << set->Messages().toStdString();
        if (k.Result == 1) {
            EXPECT_EQ(Describe(*target), QString::fromLatin1(k.Expanded));
        } else {
            EXPECT_EQ(target->Properties()->Count(), 0) << "no half expanded path";
            EXPECT_FALSE(set->Messages().isEmpty());
        }
    }
}

TEST_F(PropertyPathsTest, AStepThatDoesNotResolveStopsTheExpansion)
{
    auto set = NewSet();
    TskFullQualifiedObjectTypeProperty* path = set->Properties()->Add();
    TskFullQualifiedObjectTypePropertyItem* step = path->PropertyItems()->Add(nullptr, nullptr);
    step->SetObjectTypeKey(TskObjectTypeKey::Create(0, 1, 999));
    step->SetObjectTypePropertyKey(TskObjectTypePropertyKey::Create(1, 999));
    auto target = NewSet();
    EXPECT_EQ(set->GetExpandedPath(*target), 6500);
}


TEST_F(PropertyPathsTest, ExportModelsAreOnePerSetWithSteps)
{
    StoreRows(QStringLiteral("INSERT INTO FQOTPS (FQOTPS_SBB, FQOTPS_SID, FQOTPS_ID, FQOTPS_ORDR, FQOTPS_OTPBB, FQOTPS_OTPID,"
                             " FQOTPS_OTBB, FQOTPS_OTID) VALUES (9, 5, 1, 0, 1, 301, 1, 30)"),
              {{}});
    // Two rows name set (9, 5); set (9, 6) has no steps.
    StoreRows(QStringLiteral("INSERT INTO OTEM (OTEM_OTBB, OTEM_OTID, OTEM_MFQOTPSSBB, OTEM_MFQOTPSSID) VALUES (1, 30, 9, ?)"),
              {{5}, {6}});
    StoreRows(QStringLiteral("INSERT INTO OTEM (OTEM_OTBB, OTEM_OTID, OTEM_MFQOTPSSBB, OTEM_MFQOTPSSID) VALUES (1, 31, 9, 5)"),
              {{}});
    ASSERT_EQ(FList->Read(), 1) << FList->Messages().toStdString();
    TskObjectTypeExportModels* models = FProject->ExportModels();
    ASSERT_EQ(models->Count(), 1);
    EXPECT_EQ(Describe(*models->_GetItemsByIndex(0)), QStringLiteral("30.301/-1@0"));
    TdbObjectTypeDataSets sets(FConnection);
    ASSERT_EQ(sets.Open(AllObjectTypeDataSetKinds), 1);
    ASSERT_EQ(models->ReadFromDataSets(sets), 1);
    EXPECT_EQ(models->Count(), 1) << "reading twice keeps every model once";
    TskObjectTypeExportModelKey key;
    key.ObjectTypeKey = FProject->Key();
    key.ExportModelKey = {9, 5};
    EXPECT_EQ(models->_GetItemsByKey(key), models->_GetItemsByIndex(0));
    key.ObjectTypeKey = FTask->Key();
    EXPECT_EQ(models->_GetItemsByKey(key), nullptr) << "the set key under another type";
    EXPECT_EQ(FTask->ExportModels()->Count(), 1);
    EXPECT_EQ(Type(40)->ExportModels()->Count(), 0);

    // A step through Tasks names Task's model as its sub-set.
    auto set = NewSet();
    TskFullQualifiedObjectTypePropertyItem* step = AddPath(*set, {{30, 300, 0}})->PropertyItems()->ItemsByIndex(0);
    EXPECT_EQ(step->SubSet(), nullptr);
    step->SetSubSetKey({9, 5});
    EXPECT_EQ(step->SubSet(), FTask->ExportModels()->_GetItemsByIndex(0));
}

}  // namespace
}  // namespace kvtest
