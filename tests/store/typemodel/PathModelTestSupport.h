#pragma once
// A small model for tests of property paths and what owns them: "Project" (30) links to
// "Task" (31) through "Tasks" (300); "Code" (301) is a text, "Budget" (302) a number, "Stage"
// (303) a choice, "Count" (304) a counter and "Due" (305) a date-time of Project; "Title"
// (312) is a text of Task, and Task's "Projects" (311) is the reverse link of "Tasks". "Employee" (40) includes "Person" (41), which includes "Being" (42) with "Age"
// (420). "Left" (50) and "Right" (51) include each other.
#include "MSK_MeshvaultCache.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_PropertyPaths.h"

#include "TypeModelTestSupport.h"

namespace kvtest {

class PathModelTest : public TypeModelTest {
protected:
    void SetUp() override
    {
        TypeModelTest::SetUp();
        StoreObjectType(30, "Project");
        StoreObjectType(31, "Task");
        StoreProperty(300, 30, "Tasks", 4, 40, 31);
        StoreProperty(301, 30, "Code", 0, 0);
        StoreProperty(302, 30, "Budget", 1, 1000);
        StoreProperty(303, 30, "Stage", 3, 30);
        StoreProperty(304, 30, "Count", 12, -1);
        StoreProperty(305, 30, "Due", 2, 22);
        StoreProperty(311, 31, "Projects", 0, 0);
        StoreProperty(312, 31, "Title", 0, 0);
        StoreRows(QStringLiteral("INSERT INTO T (T_BB, T_ID) VALUES (0, 26)"), {{}});
        StoreRows(QStringLiteral("INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                                 " VALUES (0, 26, 0, 0, 0, 1, 'Include')"),
                  {{}});
        for (const auto& [id, name] : {std::pair{40, "Employee"}, {41, "Person"}, {42, "Being"}, {50, "Left"}, {51, "Right"}})
            StoreObjectType(id, name);
        StoreIncludeProperty(400, 40, 41);
        StoreIncludeProperty(410, 41, 42);
        StoreProperty(420, 42, "Age", 1, 1000);
        StoreIncludeProperty(500, 50, 51);
        StoreIncludeProperty(510, 51, 50);
        FConnection = &LoggedInModel();
        FList = std::make_unique<TskObjectTypeList>(FConnection);
        ASSERT_EQ(FList->Read(), 1) << FList->Messages().toStdString();
        FProject = Type(30);
        FTask = Type(31);
        ASSERT_EQ(Property(FTask, 311)->PropertyType()->SetReverseObjectLinkType(FTask, FProject, Property(FProject, 300)), 1);
    }

    // An include property of type AType, linking to ALinkID, named by the include text (0, 26).
    void StoreIncludeProperty(int32_t AID, int32_t AType, int32_t ALinkID)
    {
        StoreRows(QStringLiteral("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_STYP,"
                                 " OTPT_CLSS, OTPT_PROP, OTPT_OTBB, OTPT_OTID) VALUES (1, ?, 1, 0, 0, 4, 40, 5, '', 1, ?)"),
                  {{AID, ALinkID}});
        StoreRows(QStringLiteral("INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID, OTP_CLSS,"
                                 " OTP_TBB, OTP_TID, OTP_OTPTBB, OTP_OTPTID) VALUES (1, ?, 1, ?, 1, 0, 0, 5, 0, 26, 1, ?)"),
                  {{AID, AType, AID}});
    }

    TskObjectType* Type(int32_t AID) { return FList->ItemsByKey(TskObjectTypeKey::Create(0, 1, AID)); }
    static TskObjectTypeProperty* Property(TskObjectType* AType, int32_t AID)
    {
        return AType->Properties()->ItemsByKey(TskObjectTypePropertyKey::Create(1, AID));
    }

    std::unique_ptr<TskFullQualifiedObjectTypePropertySet> NewSet(int32_t ASeed = 0)
    {
        return std::make_unique<TskFullQualifiedObjectTypePropertySet>(FConnection, FList.get(), FProject->Guid(), ASeed);
    }

    // A path of the steps (type, property, direction).
    struct Step {
        int32_t Type;
        int32_t Property;
        int8_t Direction;
    };
    TskFullQualifiedObjectTypeProperty* AddPath(TskFullQualifiedObjectTypePropertySet& ASet, std::initializer_list<Step> ASteps)
    {
        TskFullQualifiedObjectTypeProperty* path = ASet.Properties()->Add();
        for (const Step& s : ASteps) {
            TskObjectType* type = Type(s.Type);
            path->PropertyItems()->Add(Property(type, s.Property), type)->_SetDirection(uint8_t(s.Direction));
        }
        return path;
    }

    // "type.property/direction" per step of every path, paths split by "|".
    static QString Describe(TskFullQualifiedObjectTypePropertySet& ASet)
    {
        QStringList paths;
        for (int32_t i = 0; i < ASet.Properties()->Count(); ++i) {
            TskFullQualifiedObjectTypePropertyItems* steps = ASet.Properties()->ItemsByIndex(i)->PropertyItems();
            QStringList text;
            for (int32_t j = 0; j < steps->Count(); ++j) {
                const TskFullQualifiedObjectTypePropertyItem* s = steps->ItemsByIndex(j);
                text << QStringLiteral("%1.%2/%3@%4").arg(s->OTID).arg(s->OTPID).arg(s->DIR).arg(s->ORDR);
            }
            paths << text.join(u' ');
        }
        return paths.join(u'|');
    }

    // The set with AKey as the data sets give it back.
    std::unique_ptr<TskFullQualifiedObjectTypePropertySet> ReadBack(const TskFullQualifiedObjectTypePropertySetKey& AKey,
                                                                    int32_t AExpected = 1)
    {
        TdbObjectTypeDataSets sets(FConnection);
        EXPECT_EQ(sets.Open(AllObjectTypeDataSetKinds), 1);
        auto set = NewSet();
        kvp::db::Dataset& rows = sets.FullQualifiedObjectTypePropertySet.Dataset();
        rows.setFilter(QStringLiteral("FQOTPS_SBB = %1 AND FQOTPS_SID = %2").arg(AKey.SBB).arg(AKey.SID));
        rows.setFiltered(true);
        rows.first();
        EXPECT_EQ(set->ReadFromDataSet(rows), AExpected) << set->Messages().toStdString();
        return set;
    }

    // Reserves the key as the model write does, writes and completes the write.
    int32_t WriteSet(TskFullQualifiedObjectTypePropertySet& ASet)
    {
        int32_t count = 0;
        ASet.CountNewIDs(count);
        int32_t next = 0;
        if (count > 0) {
            EXPECT_EQ(FConnection->ReserveFQOTPSSIDs(count, next), 1);
        }
        ASet.SetNewIDs(next);
        const int32_t result = ASet.Write(nullptr);
        if (result == 1)
            ASet.WriteSucceeded();
        return result;
    }

    TskMeshvaultConnection* FConnection = nullptr;
    std::unique_ptr<TskObjectTypeList> FList;
    TskObjectType* FProject = nullptr;
    TskObjectType* FTask = nullptr;
};

}  // namespace kvtest
