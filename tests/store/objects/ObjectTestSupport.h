#pragma once
// The objects' tests: object types with plain properties put straight into the store, the model
// read from there, and a writer that plays the object writer's order of hooks in one transaction
// per attempt, as the logic layer's writer will.
#include "MSK_Object.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_PropertyValue.h"
#include "TestObjectWriter.h"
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

    TskObjectTypeList& Model(TskDebugModes AModes = {dmMeshvaultKern})
    {
        TskMeshvaultConnection& c = LoggedInModel(SharedOwner, AModes);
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

}  // namespace kvtest
