#pragma once
// The object-type model's tests: a logged-in store connection (store id read, versions
// checked) with a session language and, when given, an entered home organization; rows put
// straight into the store; a procedure replaced for the span of a test.
#include "RecordTestSupport.h"

namespace kvtest {

inline constexpr int32_t German = 1031;
inline constexpr int32_t English = 1033;
inline constexpr int32_t French = 1036;
inline const TskObjectKey SharedOwner = TskObjectKey::Create(0, 0);
inline const TskObjectKey TestHomeOrganization = TskObjectKey::Create(7, 1);

class TypeModelTest : public RecordTest {
protected:
    // Logged in as the store's administrator, session language German with English as the
    // fallback, in AHome (the shared key (0, 0): no home organization entered), with the store
    // log's debug modes AModes.
    TskMeshvaultConnection& LoggedInModel(const TskObjectKey& AHome = TestHomeOrganization,
                                          TskDebugModes AModes = {dmMeshvaultKern})
    {
        TskMeshvaultConnection& c = Connect(AModes);
        EXPECT_EQ(c.Login(ServerName(), StoreDatabase, StoreAdmin, StoreAdminPassword), 1)
            << c.MessageList().join(u'\n').toStdString();
        c.HomeOrganizationKey = AHome;
        c.SetLanguage(German, English);
        c.ClearMessages();
        return c;
    }

    void StoreRows(const QString& ASql, const QList<QList<QVariant>>& ARows)
    {
        auto session = OpenStoreSession();
        for (const QList<QVariant>& row : ARows)
            session->query(ASql, row);
    }

    // Shared definitions of birthbase 1: a text, an object type named by text AID, a property
    // of type AType with an unnamed property type of the kind, linked to ALinkID.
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

    int64_t StoredCount(const QString& ASql) { return OpenStoreSession()->query(ASql)->rows.at(0).at(0).toLongLong(); }
};

// Replaces a procedure's handler while alive (the declaration stays), then restores it.
class ProcedureOverride {
public:
    ProcedureOverride(const QString& AProcedure, kves::ProcedureHandler AHandler)
    {
        kves::ProcedureRegistry& registry = kves::ProcedureRegistry::instance();
        const kves::ProcedureDef* def = registry.find(AProcedure);
        if (!def) {
            ADD_FAILURE() << "no procedure " << AProcedure.toStdString();
            return;
        }
        FOriginal = *def;
        kves::ProcedureDef replaced = *def;
        replaced.handler = std::move(AHandler);
        registry.add(replaced);
    }
    ~ProcedureOverride()
    {
        if (FOriginal.handler)
            kves::ProcedureRegistry::instance().add(FOriginal);
    }
    ProcedureOverride(const ProcedureOverride&) = delete;
    ProcedureOverride& operator=(const ProcedureOverride&) = delete;

private:
    kves::ProcedureDef FOriginal;
};

}  // namespace kvtest
