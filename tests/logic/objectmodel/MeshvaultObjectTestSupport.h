#pragma once
// Object-model tests: types made of numbers, choices and an include link whose built-in
// properties carry the name texts the object looks them up by, stored with objects and values.
#include "DataObjectTestSupport.h"

#include "MLK_MeshvaultObject.h"

namespace kvtest {

inline constexpr int32_t OwnerType = 50;      // includes IncludedType
inline constexpr int32_t IncludedType = 51;
inline constexpr int32_t PlainType = 52;      // includes nothing
inline constexpr int32_t PersonOwnerType = 53;  // includes the person type

inline constexpr int32_t KindNumber = 1;
inline constexpr int32_t KindChoice = 3;
inline constexpr int32_t KindLink = 4;

// One property: its identifier, kind, name text identifier (0 = a text of its own) and the
// type its links point to (0 = none).
struct TypePropertyRow {
    int32_t Id;
    int32_t Kind;
    int32_t NameText = 0;
    int32_t LinkType = 0;
};

inline const TskObjectTypePropertyKey OwnerNumber{0, 5001};
inline const TskObjectTypePropertyKey OwnerEvent{0, 5002};
inline const TskObjectTypePropertyKey OwnerInclude{0, 5003};
inline const TskObjectTypePropertyKey OwnerCreationState{0, 5004};
inline const TskObjectTypePropertyKey IncludedNumber{0, 5101};
inline const TskObjectTypePropertyKey IncludedChoice{0, 5102};
inline const TskObjectTypePropertyKey PlainNumber{0, 5201};
inline const TskObjectTypePropertyKey UnknownProperty{0, 5999};

inline const TskObjectKey OwnerObject = TskObjectKey::Create(7, 7001);
inline const TskObjectKey IncludedObjectA = TskObjectKey::Create(7, 7101);
inline const TskObjectKey IncludedObjectB = TskObjectKey::Create(7, 7102);
inline const TskObjectKey PlainObject = TskObjectKey::Create(7, 7201);

// A past date-time after the stored values' (45000).
inline constexpr TskObjectPropertyValueDateTime PastDateTime{45001, 0};

class MeshvaultObjectTest : public DataObjectTest {
protected:
    void SetUp() override
    {
        DataObjectTest::SetUp();
        StoreType(IncludedType, {{5101, KindNumber}, {5102, KindChoice}});
        StoreType(OwnerType, {{5001, KindNumber}, {5002, KindChoice, 313}, {5003, KindLink, 26, IncludedType},
                              {5004, KindChoice, 1346}});
        StoreType(PlainType, {{5201, KindNumber}, {5202, KindChoice, 313}});
        StoreType(PersonOwnerType, {{5301, KindNumber}, {5302, KindLink, 26, PersonType}});
        AddObject(OwnerObject, OwnerType, TskObjectKey::Create(0, 0));
        AddNumber(OwnerObject, 5001, 1.5);
        for (const TskObjectKey& key : {IncludedObjectA, IncludedObjectB}) {
            AddObject(key, IncludedType, TskObjectKey::Create(0, 0));
            AddNumber(key, 5101, double(key.Identifier));
        }
        AddObject(PlainObject, PlainType, TskObjectKey::Create(0, 0));
        AddNumber(PlainObject, 5201, 4.0);
    }

    void StoreType(int32_t AType, const QList<TypePropertyRow>& AProperties)
    {
        const int32_t typeText = 9000 + AType;
        StoreText(typeText, QStringLiteral("Type %1").arg(AType));
        StoreRows(QStringLiteral("INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB, OT_TID,"
                                 " OT_HIST, OT_CAT) VALUES (0, ?, 0, 0, 0, 1, 1, 0, ?, 0, 0)"),
                  {{AType, typeText}});
        for (const TypePropertyRow& p : AProperties) {
            const int32_t text = p.NameText ? p.NameText : 10000 + p.Id;
            StoreText(text, QStringLiteral("Property %1").arg(p.Id));
            const int32_t propertyType = 20000 + AType * 1000 + p.Id % 1000;
            const QVariant linkBB = p.LinkType ? QVariant(0) : QVariant(-1);
            const QVariant linkID = p.LinkType ? QVariant(p.LinkType) : QVariant(-1);
            StoreRows(QStringLiteral("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP,"
                                     " OTPT_STYP, OTPT_CLSS, OTPT_PROP, OTPT_OTBB, OTPT_OTID)"
                                     " VALUES (0, ?, 0, 0, 0, ?, 0, 0, '', ?, ?)"),
                      {{propertyType, p.Kind, linkBB, linkID}});
            StoreRows(QStringLiteral("INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID,"
                                     " OTP_CLSS, OTP_TBB, OTP_TID, OTP_OTPTBB, OTP_OTPTID) VALUES (0, ?, 0, ?, 0, 0, 0,"
                                     " 0, 0, ?, 0, ?)"),
                      {{p.Id, AType, text, propertyType}});
        }
    }

    void StoreText(int32_t AText, const QString& AValue)
    {
        StoreRows(QStringLiteral("INSERT OR IGNORE INTO T (T_BB, T_ID) VALUES (0, ?)"), {{AText}});
        StoreRows(QStringLiteral("INSERT OR IGNORE INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                                 " VALUES (0, ?, 0, 0, 0, 0, ?)"),
                  {{AText, AValue}});
    }

    void SetIncludeLinks(const TskObjectKey& AOwner, const TskObjectKeys& AIncluded)
    {
        values.LinkValues[{QString(OKeyToMeshvaultOKey(AOwner)), QString(OTPKeyToMeshvaultOTPKey(OwnerInclude))}] =
            AIncluded;
    }

    TlkMeshvault& Session()
    {
        if (!current)
            current = &LoggedInSession();
        return *current;
    }

    TlkMeshvault* current = nullptr;
};

// Counts the calls and answers as told.
class OutdatedGVHandlerDouble : public IlkOutdatedGVHandler {
public:
    bool HasGeneratedValues(const TskObjectTypeKey&) override { return true; }
    int32_t MakeUptoDate(TlkMeshvault*, const TskObjectKey&, const TskObjectKey& AObjectKey) override
    {
        ++Calls;
        LastObject = AObjectKey;
        return Answer;
    }
    int32_t Answer = 1;
    int Calls = 0;
    TskObjectKey LastObject = UndefinedObjectKey;
};

}  // namespace kvtest
