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
    void StoreText(int32_t AID, const char* AText)
    {
        StoreRows(QStringLiteral("INSERT INTO T (T_BB, T_ID) VALUES (1, ?)"), {{AID}});
        StoreRows(QStringLiteral("INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                                 " VALUES (1, ?, 0, 0, 0, 1, ?)"),
                  {{AID, QString::fromUtf8(AText)}});
    }

    void StoreObjectType(int32_t AID, const char* AName)
    {
        StoreText(AID, AName);
        StoreRows(QStringLiteral("INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB, OT_TID,"
                                 " OT_HIST, OT_CAT) VALUES (1, ?, 1, 0, 0, 5, 1, 1, ?, 1, 0)"),
                  {{AID, AID}});
    }

    // A property of type AType with an unnamed property type of the kind, linked to ALinkID.
    void StoreProperty(int32_t AID, int32_t AType, const char* AName, int32_t AKind, int32_t ASubType, int32_t ALinkID = -1)
    {
        StoreText(AID, AName);
        StoreRows(QStringLiteral("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_STYP,"
                                 " OTPT_CLSS, OTPT_PROP, OTPT_OTBB, OTPT_OTID) VALUES (1, ?, 1, 0, 0, ?, ?, 5, '', ?, ?)"),
                  {{AID, AKind, ASubType, ALinkID == -1 ? QVariant() : QVariant(1),
                    ALinkID == -1 ? QVariant() : QVariant(ALinkID)}});
        StoreRows(QStringLiteral("INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID, OTP_CLSS,"
                                 " OTP_TBB, OTP_TID, OTP_OTPTBB, OTP_OTPTID) VALUES (1, ?, 1, ?, 1, 0, 0, 5, 1, ?, 1, ?)"),
                  {{AID, AType, AID, AID}});
    }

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

}  // namespace
}  // namespace kvtest
