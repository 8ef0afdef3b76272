// The properties of object types in the model: read with their types from the definition data
// sets, links between types followed by GUID or key, reverse links checked against the link
// they reverse.
#include "MSK_ObjectTypeList.h"

#include "TypeModelTestSupport.h"

#include "Exception.h"

namespace kvtest {
namespace {

class PropertyListTest : public TypeModelTest {
protected:
    // "Project" (30) with a link to "Task" (31) and a text; "Task" with a text.
    void StoreSample()
    {
        StoreObjectType(30, "Project");
        StoreObjectType(31, "Task");
        StoreProperty(300, 30, "Tasks", 4, 40, 31);
        StoreProperty(301, 30, "Code", 0, 0);
        StoreProperty(310, 31, "Title", 0, 2);
    }
};

TEST_F(PropertyListTest, TypesReadTheirPropertiesAndLinksFindTheirTargets)
{
    StoreSample();
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1) << list.Messages().toStdString();
    TskObjectType* project = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
    TskObjectType* task = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 31));
    ASSERT_NE(project, nullptr);
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(project->Properties()->Count(), 2);
    ASSERT_EQ(task->Properties()->Count(), 1);
    TskObjectTypeProperty* tasks = project->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 300));
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(tasks->GetNameText(), QStringLiteral("Tasks"));
    EXPECT_EQ(tasks->ParentObjectType(), project);
    EXPECT_EQ(tasks->PropertyType()->LinkObjectType(), task);
    EXPECT_EQ(tasks->IsType(4), 1);
    EXPECT_EQ(tasks->IsType(0), 130);
    EXPECT_EQ(project->Properties()->ItemsByGuid(tasks->Guid()), tasks);
    EXPECT_EQ(project->RecordState(), drsSync);
}

TEST_F(PropertyListTest, AnObjectLinkTypePointsAtATypeOrAtNone)
{
    StoreSample();
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    TskObjectType* task = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 31));
    TskObjectTypePropertyType type(&c, &list, QUuid());
    type.SetRecordSync();
    EXPECT_TRUE(type.SetObjectLinkType(nullptr));
    EXPECT_EQ(type.RecordState(), drsSync) << "no link before, none after: nothing changes";
    EXPECT_TRUE(type.SetObjectLinkType(task));
    EXPECT_EQ(type._GetType(), 4);
    EXPECT_EQ(type._GetSubType(), 40);
    EXPECT_EQ(type.LinkObjectType(), task);
    EXPECT_EQ(type.OTID, 31);
    EXPECT_FALSE(type.SetObjectLinkType(nullptr));
    EXPECT_EQ(type.OTID, -1);
    EXPECT_EQ(type.LinkObjectTypeKey().Typ, -1);
}

TEST_F(PropertyListTest, AReverseLinkMustReverseALinkToItsOwnType)
{
    StoreSample();
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    TskObjectType* project = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
    TskObjectType* task = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 31));
    TskObjectTypeProperty* tasks = project->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 300));
    TskObjectTypeProperty* code = project->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 301));
    struct Case {
        const char* Name;
        TskObjectType* Owning;
        TskObjectTypeProperty* Linked;
        int32_t Result;
        const char* Site;
    } cases[] = {
        {"no owning type", nullptr, tasks, 53075, "SROLT1"},
        {"not a link", task, code, 53075, "SROLT3"},
        {"a link to another type", project, tasks, 53075, "SROLT4"},
        {"the link to the owning type", task, tasks, 1, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TskObjectTypePropertyType type(&c, &list, task->Guid());
        EXPECT_EQ(type.SetReverseObjectLinkType(k.Owning, project, k.Linked), k.Result);
        if (k.Result == 1) {
            EXPECT_EQ(type._GetType(), 10);
            EXPECT_EQ(type.OTID, 30);
            EXPECT_EQ(type.OTPID, 300);
            EXPECT_EQ(type.LinkObjectTypeProperty(), tasks);
        } else {
            EXPECT_TRUE(type.Messages().contains(QStringLiteral(".%1]").arg(QString::fromLatin1(k.Site))))
                << type.Messages().toStdString();
            EXPECT_EQ(type._GetType(), 255);
        }
    }
}

TEST_F(PropertyListTest, TheTypesWriteStepsWriteItsProperties)
{
    StoreSample();
    TskMeshvaultConnection& c = LoggedInModel(SharedOwner);  // the shared type's own level
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    TskObjectType* task = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 31));
    TskObjectTypeProperty* added = task->Properties()->New();
    added->Name()->SetTranslation(0, QStringLiteral("Due"), false);
    ASSERT_TRUE(added->PropertyType()->SetType(2, 21));
    TskObjectTypeIDs counts{};
    task->CountNewIDs(counts);
    EXPECT_EQ(counts[idcProperties], 1);
    EXPECT_EQ(counts[idcPropertyTypes], 1);
    EXPECT_EQ(counts[idcTexts], 1);
    TskObjectTypeIDs next;
    next.fill(500);
    task->SetNewIDs(next);
    TskMeshvaultScript script;
    for (int32_t step = 0; step <= 8; ++step)
        ASSERT_EQ(task->Write(&script, step), 1) << step << task->Messages().toStdString();
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1);
    task->WriteSucceeded();

    TskObjectTypeList fresh(&c);
    ASSERT_EQ(fresh.Read(), 1);
    TskObjectType* back = fresh.ItemsByKey(TskObjectTypeKey::Create(0, 1, 31));
    ASSERT_EQ(back->Properties()->Count(), 2);
    TskObjectTypeProperty* due = back->Properties()->ItemsByKey(added->Key());
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->OTID, 31);
    EXPECT_EQ(due->PropertyType()->_GetSubType(), 21);
}

// The orders of properties in their type, read from the positions that apply.
std::vector<int16_t> OrdersOf(TskObjectType& AType, const std::vector<TskObjectTypeProperty*>& AProperties)
{
    std::vector<int16_t> orders;
    for (TskObjectTypeProperty* property : AProperties)
        orders.push_back(property->_GetOrder(&AType));
    return orders;
}

TEST_F(PropertyListTest, OrdersRunFromZeroAndCountersFromTenThousand)
{
    StoreSample();
    StoreProperty(302, 30, "Amount", 1, 1000);
    StoreProperty(303, 30, "Number", 12, -1);
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    TskObjectType* project = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
    TskObjectTypePropertyList* properties = project->Properties();
    std::vector<TskObjectTypeProperty*> p;
    for (int32_t id : {300, 301, 302, 303})
        p.push_back(properties->ItemsByKey(TskObjectTypePropertyKey::Create(1, id)));
    const int16_t stored[] = {0, 5, 7, 10004};
    for (size_t i = 0; i < p.size(); ++i)
        p[i]->_SetOrder(project, stored[i]);
    properties->OrderSort(project);
    EXPECT_EQ(OrdersOf(*project, p), (std::vector<int16_t>{0, 1, 2, 10000}));
    EXPECT_EQ(properties->_GetMaxOrder(project), 10000);
    EXPECT_EQ(properties->_GetMinOrder(project), 0);

    {
        // On ordinary properties alone a first counter comes after 10000 and renumbers to it.
        TskObjectTypeProperty* task = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 31))->Properties()->NewCounterProperty();
        EXPECT_EQ(task->_GetOrder(list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 31))), 10000);
    }
    TskObjectTypeProperty* counter = properties->NewCounterProperty();
    EXPECT_EQ(counter->PropertyType()->_GetType(), 12);
    EXPECT_EQ(counter->_GetOrder(project), 10001);
    for (int32_t i = 0; i < 3; ++i)
        p.push_back(properties->New());
    EXPECT_EQ(OrdersOf(*project, {p[0], p[1], p[2], p[4], p[5], p[6]}), (std::vector<int16_t>{0, 1, 2, 3, 4, 5}));

    p[6]->ChangeOrderTo(2, project);
    EXPECT_EQ(OrdersOf(*project, {p[0], p[1], p[6], p[2], p[4], p[5]}), (std::vector<int16_t>{0, 1, 2, 3, 4, 5}))
        << "the properties at 2, 3 and 4 move to 3, 4 and 5";
    EXPECT_EQ(OrdersOf(*project, {p[3], counter}), (std::vector<int16_t>{10000, 10001}));

    // A system property keeps no order; one marked delete goes last and loses its order.
    TskObjectTypeProperty* system = properties->NewSystemProperty(TskObjectKey::Create(0, 0));
    EXPECT_EQ(system->CLSS, 0);
    ASSERT_EQ(properties->Delete(project, p[1]), 1);
    EXPECT_EQ(p[1]->RecordState(), drsDelete) << "a stored property waits for the write";
    EXPECT_EQ(OrdersOf(*project, {p[0], p[6], p[2], p[4], p[5], p[1], system}),
              (std::vector<int16_t>{0, 1, 2, 3, 4, -1, -1}));
    EXPECT_EQ(properties->Delete(project, TskObjectTypePropertyKey::Create(1, 999)), 53043);
    EXPECT_TRUE(properties->Messages().contains(QStringLiteral("[SK_OTPL.D1]"))) << properties->Messages().toStdString();
}

TEST_F(PropertyListTest, APropertyMovesWithinItsTypesOrdersAndUnderAParent)
{
    StoreSample();
    StoreProperty(302, 30, "Amount", 1, 1000);
    StoreProperty(303, 30, "Due", 2, 22);
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    TskObjectType* project = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
    TskObjectTypePropertyList& properties = *project->Properties();
    std::vector<TskObjectTypeProperty*> p;
    for (int32_t id : {300, 301, 302, 303})
        p.push_back(properties.ItemsByKey(TskObjectTypePropertyKey::Create(1, id)));
    TskObjectTypeProperty* system = properties.NewSystemProperty(TskObjectKey::Create(0, 0));
    TskObjectTypeProperty* gone = properties.New();
    gone->SetRecordSync();
    gone->SetRecordDelete();
    const auto reset = [&] {
        for (int16_t i = 0; i < 4; ++i) {
            p[size_t(i)]->_SetOrder(project, i);
            if (TskObjectTypePropertyPosition* position = p[size_t(i)]->_GetPosition(project))
                position->SetParentGuid(QUuid());
        }
        properties.OrderSort(project);
    };
    struct OrderCase {
        const char* Name;
        TskObjectTypeProperty* Property;
        int16_t Order;
        bool Allowed;
    } orders[] = {
        {"its own order", p[2], 2, true},
        {"up to the first", p[3], 0, true},
        {"down to the last", p[0], 3, true},
        {"before the first", p[1], -1, false},
        {"after the last", p[1], 4, false},
        {"a system property", system, 0, false},
    };
    for (const OrderCase& k : orders) {
        SCOPED_TRACE(k.Name);
        reset();
        EXPECT_EQ(k.Property->OrderAllowed(k.Order, project), k.Allowed);
    }
    EXPECT_FALSE(p[1]->OrderAllowed(1, nullptr));

    struct ParentCase {
        const char* Name;
        TskObjectTypeProperty* Property;
        TskObjectTypeProperty* Parent;
        bool Allowed;
        std::vector<int16_t> Orders;  // of p[0] to p[3] after _SetParent
    } parents[] = {
        {"a parent before it", p[3], p[0], true, {0, 2, 3, 1}},
        {"a parent after it", p[0], p[2], true, {2, 0, 1, 3}},
        {"no parent", p[1], nullptr, false, {0, 1, 2, 3}},
        {"itself", p[1], p[1], false, {0, 1, 2, 3}},
        {"a system property", p[1], system, false, {}},
        {"a property marked delete", p[1], gone, false, {}},
    };
    for (const ParentCase& k : parents) {
        SCOPED_TRACE(k.Name);
        reset();
        EXPECT_EQ(k.Property->ParentAllowed(k.Parent, project), k.Allowed);
        if (k.Orders.empty())
            continue;
        k.Property->_SetParent(project, k.Parent);
        EXPECT_EQ(OrdersOf(*project, p), k.Orders);
        EXPECT_EQ(k.Property->_GetParent(project), k.Parent);
    }
    // A stored, unchanged property counts as changed in a type whose position for it changed.
    for (TskObjectTypeProperty* property : p)
        property->SetRecordSync();
    project->Positions()->SetRecordSync();
    project->Options()->SetRecordSync();
    EXPECT_FALSE(p[2]->IsChanged(project));
    p[2]->_GetPosition(project)->SetOrder(9);
    EXPECT_TRUE(p[2]->IsChanged(project));
    EXPECT_FALSE(p[2]->IsChanged()) << "without a type only the property itself";
    EXPECT_FALSE(p[1]->IsChanged(project));
    p[1]->ProvideHomeOrganizationOption(project)->_SetLockState(1);
    EXPECT_TRUE(p[1]->IsChanged(project)) << "its option there changed";
    reset();
    system->_SetParent(project, p[0]);
    EXPECT_EQ(system->_GetParent(project), nullptr) << "a system property has no position";
}

TEST_F(PropertyListTest, StatesComeFromTheOptionThatApplies)
{
    StoreSample();
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    TskObjectType* project = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
    TskObjectTypeProperty* code = project->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 301));
    struct Case {
        const char* Name;
        int8_t Class;
        bool Caption;           // the caption property
        int8_t DefaultVisible;  // the shared owner's option; -1 for none
        uint8_t Visible;
        uint8_t State;
        int32_t Options;        // options of the type afterwards
        bool HomeMade;          // a new home-organization option was made
    } cases[] = {
        {"class 5 without option", 5, false, -1, 1, 1, 1, true},
        {"class 5 with a default option", 5, false, 3, 3, 2, 2, true},
        {"class 0 without option", 0, false, -1, 1, 1, 0, false},
        {"class 0 with a default option", 0, false, 0, 0, 2, 1, false},
        {"class 2 without option", 2, false, -1, 1, 1, 0, false},
        {"class 2 with a default option", 2, false, 0, 0, 2, 1, false},
        {"the caption property without option", 0, true, -1, 1, 1, 0, false},
        {"the caption property with a default option", 0, true, 3, 3, 2, 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        project->Options()->Clear();
        code->CLSS = k.Class;
        code->PropertyType()->SetNameKey(k.Caption ? TskTextKey{0, 1355} : TskTextKey{-1, -1});
        ASSERT_EQ(code->IsCaption(), k.Caption);
        TskObjectTypePropertyOption* shared = nullptr;
        if (k.DefaultVisible >= 0) {
            shared = project->Options()->New(code);
            shared->HOBB = 0;
            shared->HOID = 0;
            shared->_SetVisibleState(k.DefaultVisible);
            shared->_SetState(2);
            shared->_SetListState(1);
            shared->_SetMandatoryState(4);
            shared->_SetLockState(2);
            shared->_SetHistoryState(0);
            shared->_SetValueType(1);
            shared->SetSourceLanguage(English);
            shared->HB = 1;
            shared->PROP = QStringLiteral("Lines=3");
            shared->SetRecordSync();
        }
        EXPECT_EQ(code->_GetVisibleState(project), k.Visible);
        EXPECT_EQ(code->_GetState(project), k.State);
        EXPECT_EQ(code->_GetVisibleState(nullptr), 255);
        EXPECT_EQ(project->Options()->Count(), k.Options);
        TskObjectTypePropertyOption* home = project->Options()->GetHomeOrganizationOption(code);
        EXPECT_EQ(home != nullptr, k.HomeMade);
        if (home) {
            EXPECT_EQ(home->RecordState(), drsNew);
            EXPECT_TRUE(MatchKeys(home->OwnerKey(), TestHomeOrganization));
            EXPECT_EQ(home->_GetListState(), k.DefaultVisible >= 0 ? 1 : 0);
            if (shared) {
                TdbObjectTypePropertyOptionsFields copy = *home;
                copy.HOBB = shared->HOBB;
                copy.HOID = shared->HOID;
                EXPECT_EQ(copy, static_cast<const TdbObjectTypePropertyOptionsFields&>(*shared))
                    << "a copy keeps all values but the owner";
            }
        }
        if (home && k.Class == 5) {
            home->_SetVisibleState(4);
            EXPECT_EQ(code->_GetVisibleState(project), 4) << "the made option is the one read";
            EXPECT_EQ(project->Options()->Count(), k.Options) << "and it is made once";
        }
        // A change goes to a home-organization option only for classes 1, 3, 4 and 5 and for
        // the caption property, which reads its default option all the same.
        EXPECT_EQ(code->GetHomeOrganizationSettings(project) != nullptr, k.Class == 5 || k.Caption);
    }
}

TEST_F(PropertyListTest, CaptionKeysFollowLinksAndStopAtACycle)
{
    StoreSample();
    StoreProperty(311, 31, "Project", 4, 40, 30);  // Task links back to Project
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    TskObjectType* project = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
    TskObjectType* task = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 31));
    // Project: Tasks (0), Code (1); Task: Title (0), Project (1); all in the caption.
    for (auto [type, id, order] : {std::tuple{project, 300, 0}, {project, 301, 1}, {task, 310, 0}, {task, 311, 1}}) {
        TskObjectTypeProperty* property = type->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, id));
        property->SetListState(1, type);
        property->_SetOrder(type, int16_t(order));
    }
    EXPECT_TRUE(project->IsCaptionProperiesChanged());
    TskObjectTypePropertyKeys keys;
    project->Properties()->GetCaptionOTPKeysByOrder(keys);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_TRUE(MatchKeys(keys[0], TskObjectTypePropertyKey::Create(1, 310))) << "the linked type's caption first";
    EXPECT_TRUE(MatchKeys(keys[1], TskObjectTypePropertyKey::Create(1, 301)));
}

TEST_F(PropertyListTest, AReadAgainKeepsThePropertiesItKnowsAndDropsNewOnesThatFail)
{
    StoreSample();
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    TskObjectType* project = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
    TskObjectTypePropertyList& properties = *project->Properties();
    TskObjectTypeProperty* code = properties.ItemsByKey(TskObjectTypePropertyKey::Create(1, 301));
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(properties.Count(), 2);
    StoreRows(QStringLiteral("UPDATE OTP SET OTP_CLSS = 3 WHERE OTP_ID = 301"), {{}});
    StoreProperty(302, 30, "Amount", 1, 1000);
    StoreProperty(303, 30, "Unnamed", 0, 0);
    StoreRows(QStringLiteral("DELETE FROM TT WHERE TT_TID = 303"), {{}});
    TdbObjectTypeDataSets sets(&c);
    ASSERT_EQ(sets.Open(AllObjectTypeDataSetKinds), 1) << sets.Messages().toStdString();
    EXPECT_EQ(properties.ReadFromDataSets(sets), 53046) << "the property without name fails";
    EXPECT_EQ(properties.ItemsByKey(TskObjectTypePropertyKey::Create(1, 301)), code) << "the same property, read again";
    EXPECT_EQ(code->CLSS, 3);
    EXPECT_NE(properties.ItemsByKey(TskObjectTypePropertyKey::Create(1, 302)), nullptr);
    EXPECT_EQ(properties.ItemsByKey(TskObjectTypePropertyKey::Create(1, 303)), nullptr) << "a failed new one is not kept";
    EXPECT_EQ(properties.Count(), 3);
    EXPECT_TRUE(properties.Messages().contains(QStringLiteral("Name not found"))) << properties.Messages().toStdString();
}

TEST_F(PropertyListTest, IncludedPropertiesAreOnlyReferredTo)
{
    StoreSample();
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    TskObjectType* project = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
    TskObjectType* task = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 31));
    TskObjectTypePropertyList& properties = *project->Properties();
    TskObjectTypeProperty* title = task->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 310));
    properties.Add(title);
    EXPECT_FALSE(properties.IsOwnProperty(title));
    EXPECT_TRUE(properties.IsOwnProperty(properties.ItemsByKey(TskObjectTypePropertyKey::Create(1, 301))));

    // Its option and position in the including type, made by a change there, go again.
    ASSERT_EQ(title->SetVisibleState(3, project), 1);
    title->_SetOrder(project, 5);
    ASSERT_NE(project->Options()->GetHomeOrganizationOption(title), nullptr);
    ASSERT_NE(project->Positions()->GetHomeOrganizationPosition(title), nullptr);
    EXPECT_EQ(properties.DeleteIncludePropertiesOptions(), 1);
    EXPECT_EQ(project->Options()->GetHomeOrganizationOption(title), nullptr);
    EXPECT_NE(project->Positions()->GetHomeOrganizationPosition(title), nullptr);
    EXPECT_EQ(properties.DeleteIncludePropertiesPositions(), 1);
    EXPECT_EQ(project->Positions()->GetHomeOrganizationPosition(title), nullptr);

    title->SetRecordChanged();
    TskMeshvaultScript script;
    ASSERT_EQ(properties.Write(DbListWriteAll, &script, 1), 1);
    EXPECT_FALSE(script.join(u'\n').contains(QStringLiteral("dbo.OTP_W"))) << "its own type writes it";
    properties.Clear();
    EXPECT_EQ(properties.Count(), 0);
    EXPECT_EQ(task->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 310)), title) << "still its type's";
    EXPECT_EQ(title->GetNameText(), QStringLiteral("Title"));
}

TEST_F(PropertyListTest, WriteModesWriteOrDeleteOwnProperties)
{
    StoreSample();
    TskMeshvaultConnection& c = LoggedInModel(SharedOwner);
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    TskObjectType* project = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
    TskObjectTypePropertyList* properties = project->Properties();
    properties->ItemsByKey(TskObjectTypePropertyKey::Create(1, 300))->SetRecordChanged();
    ASSERT_EQ(properties->Delete(project, TskObjectTypePropertyKey::Create(1, 301)), 1);
    struct Case {
        int32_t Mode;
        int32_t Writes;
        int32_t Deletes;
    } cases[] = {{DbListWriteAll, 1, 1}, {DbListWriteOnly, 1, 0}, {DbListDeleteOnly, 0, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Mode);
        TskMeshvaultScript script;
        ASSERT_EQ(properties->Write(k.Mode, &script, 1), 1) << properties->Messages().toStdString();
        const QString text = script.join(u'\n');
        EXPECT_EQ(text.count(QStringLiteral("dbo.OTP_W")), k.Writes) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("dbo.SKOTP_D")), k.Deletes) << text.toStdString();
    }
}

TEST_F(PropertyListTest, SettingAccessorsKeepTheirBounds)
{
    StoreSample();
    StoreProperty(302, 30, "Tags", 9, 90);
    StoreProperty(303, 30, "Amount", 1, 1000);
    StoreProperty(304, 30, "Stage", 3, 30);
    TskMeshvaultConnection& c = LoggedInModel();
    TskObjectTypeList list(&c);
    ASSERT_EQ(list.Read(), 1);
    TskObjectType* project = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
    TskObjectTypeProperty* code = project->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 301));
    TskObjectTypeProperty* tags = project->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 302));
    TskObjectTypeProperty* amount = project->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 303));
    TskObjectTypeProperty* stage = project->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 304));
    TskObjectTypePropertyTypeChoice* choice = nullptr;
    ASSERT_EQ(stage->PropertyType()->Choices()->New(choice), 1);
    const auto stored = [&](TskObjectTypeProperty* AProperty, const char* AName) {
        int64_t value = -1;
        const int32_t result = AProperty->GetPropInteger(QString::fromLatin1(AName), value, project);
        return result == 1 ? value : -int64_t(result);
    };
    // Each case changes one property and reads one setting back (nullptr: a list state).
    struct Case {
        const char* Name;
        TskObjectTypeProperty* Property;
        std::function<int32_t()> Set;
        const char* Setting;
        int32_t Result;
        int64_t Stored;  // the stored value, or minus the read's code
    } cases[] = {
        {"a length above 450", code, [&] { return code->SetMaxLength(600, project); }, "Max", 1, 450},
        {"a minimum above the maximum", code, [&] { return code->SetMinLength(451, project); }, "Min", 132, -133},
        {"a maximum below the minimum", code,
         [&] { code->SetMaxLength(0, project); code->SetMinLength(20, project); return code->SetMaxLength(10, project); },
         "Max", 132, -133},
        {"nine lines", code, [&] { return code->SetLines(9, project); }, "Lines", 1, 5},
        {"no lines", code, [&] { return code->SetLines(0, project); }, "Lines", 1, 1},
        {"lines of a multi-choice", tags, [&] { return tags->SetLines(3, project); }, "Lines", 130, -133},
        {"unique after based-on", code,
         [&] { code->SetUseInBasedOn(true, project); return code->SetUnique(1, project); }, "Unique", 53044, -133},
        {"based-on after unique", code,
         [&] { code->SetUseInBasedOn(false, project); code->SetUnique(2, project); return code->SetUseInBasedOn(true, project); },
         "Unique", 53045, 2},
        {"a number maximum without minimum", amount, [&] { return amount->SetMax(10.5, project); }, "Max", 1, -132},
        {"a number minimum above the maximum", amount, [&] { return amount->SetMin(11, project); }, "Min", 132, -133},
        {"a number minimum below it", amount, [&] { return amount->SetMin(-3, project); }, "Min", 1, -3},
        {"a number maximum below the minimum", amount, [&] { return amount->SetMax(-4, project); }, "Max", 132, -132},
        {"bounds of a text", code, [&] { return code->SetMax(1, project); }, "Lines", 130, 1},
        {"a default choice the type has", stage, [&] { return stage->SetDefaultSelection(choice->Identifier(), project); },
         "Default", 1, 0},
        {"a default choice the type lacks", stage, [&] { return stage->SetDefaultSelection(9, project); }, "Default", 1, -133},
        {"multi-choice in the caption", tags,
         [&] { tags->SetListState(1, project); return int32_t(tags->_GetListState(project)); }, nullptr, 0, 0},
        {"an unknown list state", code,
         [&] { code->SetListState(2, project); code->SetListState(7, project); return int32_t(code->_GetListState(project)); },
         nullptr, 2, 0},
        {"multi-choice in lists", tags,
         [&] { tags->SetListState(2, project); return int32_t(tags->_GetListState(project)); }, nullptr, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        EXPECT_EQ(k.Set(), k.Result);
        if (k.Setting) {
            EXPECT_EQ(stored(k.Property, k.Setting), k.Stored);
        }
    }
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

TEST_F(PropertyListTest, TheIconViewNeedsVisibleMandatoryIconAndDetailProperties)
{
    struct Case {
        const char* Name;
        uint8_t Visible, Mandatory, List;  // of property 300; property 301 stays hidden
        int32_t Expected;
    } cases[] = {
        {"one property in both roles", 1, 1, 3, 1},
        {"icon only", 1, 1, 1, 172},
        {"detail only", 1, 1, 2, 172},
        {"not mandatory", 1, 0, 3, 172},
        {"not visible", 0, 1, 3, 172},
    };
    StoreSample();
    TskMeshvaultConnection& c = LoggedInModel();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TskObjectTypeList list(&c);
        ASSERT_EQ(list.Read(), 1);
        TskObjectType* project = list.ItemsByKey(TskObjectTypeKey::Create(0, 1, 30));
        ASSERT_NE(project, nullptr);
        TskObjectTypeProperty* property = project->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, 300));
        ASSERT_NE(property, nullptr);
        property->SetVisibleState(k.Visible, project);
        property->SetMandatoryState(k.Mandatory, project);
        property->SetListState(k.List, project);
        EXPECT_EQ(project->HasVisibleMandatoryIconDetailProperty(), k.Expected);
    }
}

}  // namespace
}  // namespace kvtest
