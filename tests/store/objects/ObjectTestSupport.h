#pragma once
// The objects' tests: object types with plain properties put straight into the store, the model
// read from there, and a writer that plays the object writer's order of hooks in one transaction
// per attempt, as the logic layer's writer will.
#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_Object.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_PropertyValue.h"
#include "TypeModelTestSupport.h"

#include "FaultInjector.h"

#include <memory>
#include <vector>

namespace kvtest {

// Store date-times the tests write at: days in 2023, well before the store's clock.
inline constexpr TskObjectPropertyValueDateTime Earlier{45000, 100};
inline constexpr TskObjectPropertyValueDateTime Later{45000, 500};

class ObjectTest : public TypeModelTest {
protected:
    // No armed fault outlives its test.
    void SetUp() override
    {
        TypeModelTest::SetUp();
        kves::FaultInjector::clear();
    }
    void TearDown() override
    {
        kves::FaultInjector::clear();
        TypeModelTest::TearDown();
    }

    static TskObjectTypePropertyKey P(int32_t AID) { return TskObjectTypePropertyKey::Create(1, AID); }

    void StoreText(int32_t AID, const QString& AText)
    {
        StoreRows(QStringLiteral("INSERT INTO T (T_BB, T_ID) VALUES (1, ?)"), {{AID}});
        StoreRows(QStringLiteral("INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                                 " VALUES (1, ?, 0, 0, 0, 1, ?)"),
                  {{AID, AText}});
    }

    // An object type (1, AID) of class 5; AHistory 1 keeps the history of values and objects.
    void StoreObjectType(int32_t AID, int32_t AHistory)
    {
        StoreText(AID, QStringLiteral("Type %1").arg(AID));
        StoreRows(QStringLiteral("INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB, OT_TID,"
                                 " OT_HIST, OT_CAT) VALUES (1, ?, 1, 0, 0, 5, 1, 1, ?, ?, 0)"),
                  {{AID, AID, AHistory}});
    }

    // A property (1, AID) of type (1, AType) with a property type of its own of the kind.
    void StoreProperty(int32_t AID, int32_t AType, int32_t AKind, int32_t ASubType)
    {
        StoreText(AID, QStringLiteral("Property %1").arg(AID));
        StoreRows(QStringLiteral("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_STYP,"
                                 " OTPT_CLSS, OTPT_PROP) VALUES (1, ?, 1, 0, 0, ?, ?, 5, '')"),
                  {{AID, AKind, ASubType}});
        StoreRows(QStringLiteral("INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID, OTP_CLSS,"
                                 " OTP_TBB, OTP_TID, OTP_OTPTBB, OTP_OTPTID) VALUES (1, ?, 1, ?, 1, 0, 0, 5, 1, ?, 1, ?)"),
                  {{AID, AType, AID, AID}});
    }

    TskObjectTypeList& Model()
    {
        TskMeshvaultConnection& c = LoggedInModel(SharedOwner);
        FModel = std::make_unique<TskObjectTypeList>(&c);
        EXPECT_EQ(FModel->Read(), 1) << FModel->Messages().toStdString();
        return *FModel;
    }

    TskObjectType* Type(int32_t AID) { return FModel->ItemsByKey(TskObjectTypeKey::Create(0, 1, AID)); }

    std::unique_ptr<TskObject> NewObject(int32_t AType)
    {
        return std::make_unique<TskObject>(FModel->MeshvaultConnection(), Type(AType));
    }

    std::unique_ptr<TskObject> ReadObject(int32_t AType, const TskObjectKey& AKey,
                                          const TskObjectPropertyValueDateTime& AAt, int32_t AExpected = 1)
    {
        auto object = NewObject(AType);
        object->SetKey(AKey);
        EXPECT_EQ(object->Read(AAt), AExpected) << object->Messages().toStdString();
        return object;
    }

private:
    std::unique_ptr<TskObjectTypeList> FModel;
};

// Plays the object writer: checks, identifiers from reserved blocks, then in one transaction
// per attempt the keys of concurrently added properties, the rows, the properties, the deletes
// and the before-write step as one script, its execution and the after-write step; success or
// failure reaches every object.
class TestObjectWriter {
public:
    explicit TestObjectWriter(TskMeshvaultConnection& AConnection) : FConnection(AConnection) {}

    int32_t Write(const std::vector<TskObject*>& AObjects, const TskObjectPropertyValueDateTime& AAt,
                  const TskObjectKey& AWriterKey = UndefinedObjectKey)
    {
        for (TskObject* object : AObjects)
            if (const int32_t checked = object->CheckWrite(); checked != 1)
                return checked;
        if (const int32_t reserved = AssignIDs(AObjects); reserved != 1)
            return reserved;
        TskMeshvaultADOConnection* ado = FConnection.GetADOConnection();
        TskMeshvaultScript script;
        QStringList before, after;
        int32_t result = 1;
        try {
            ado->beginTrans();
            for (TskObject* object : AObjects)
                if (object->RecordState() == drsChanged && result == 1)
                    result = object->ResolveNewPropertyKeys(true);
            for (int32_t mode : {ObjectWriteRowOnly, ObjectWritePropertiesOnly})
                for (TskObject* object : AObjects)
                    if ((object->RecordState() == drsNew || object->RecordState() == drsChanged) && result == 1)
                        result = object->WriteWithScript(AAt, AWriterKey, &script, mode);
            for (TskObject* object : AObjects)
                if (object->RecordState() == drsDelete && result == 1)
                    result = object->Delete(AWriterKey, &script);
            for (TskObject* object : AObjects)
                if (result == 1)
                    result = object->DoBeforeWrite(AAt, AWriterKey, before);
            if (result == 1 && !script.isEmpty())
                ExecuteMeshvaultScript(&FConnection, script, 120);
            for (TskObject* object : AObjects)
                if (result == 1)
                    result = object->DoAfterWrite(AAt, AWriterKey, after);
            if (result == 1)
                ado->commitTrans();
            else
                ado->RollbackTrans();
        } catch (const std::exception& E) {
            ado->RollbackTrans();
            result = FConnection.HandleException(QStringLiteral("TEST"), E, QStringLiteral("W"));
        }
        for (TskObject* object : AObjects)
            result == 1 ? object->WriteSucceeded() : object->WriteFailed();
        LastScript = script;
        return result;
    }

    QStringList LastScript;

private:
    int32_t AssignIDs(const std::vector<TskObject*>& AObjects)
    {
        TskObjectIDs counts;
        for (TskObject* object : AObjects)
            object->CountNewIDs(counts);
        TskObjectIDs next;
        TskMeshvaultADOConnection* ado = FConnection.GetADOConnection();
        ado->beginTrans();
        int32_t result = 1;
        if (counts.Object > 0)
            result = FConnection.ReserveOIDs(int32_t(counts.Object), next.Object);
        if (result == 1 && counts.ObjectProperty > 0)
            result = FConnection.ReserveOPIDs(int32_t(counts.ObjectProperty), next.ObjectProperty);
        if (result != 1) {
            ado->RollbackTrans();
            return result;
        }
        ado->commitTrans();
        const TskObjectIDs first = next;
        for (TskObject* object : AObjects)
            object->SetNewIDs(next);
        if (next.Object - first.Object != counts.Object || next.ObjectProperty - first.ObjectProperty != counts.ObjectProperty) {
            for (TskObject* object : AObjects)
                object->ClearNewIDs();
            return 92;
        }
        return 1;
    }

    TskMeshvaultConnection& FConnection;
};

}  // namespace kvtest
