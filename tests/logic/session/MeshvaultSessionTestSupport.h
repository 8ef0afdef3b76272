#pragma once
// A logic-layer store session over a fresh embedded store, with the rows the session reads:
// persons with user names, system texts and long texts.
#include "MLK_Meshvault.h"

#include "../../store/MeshvaultSessionTestSupport.h"
#include "../../store/TypeModelTestSupport.h"

#include "SqlErrors.h"

namespace kvtest {

// The person the tests give the plain user.
inline constexpr TskObjectKey PlainUserPerson{7, 4242};

class LogicSessionTest : public MeshvaultSessionTest {
protected:
    void TearDown() override
    {
        session.reset();
        RegisterSecurityFactories(nullptr, nullptr);
        MeshvaultSessionTest::TearDown();
    }

    // A new session (replacing the fixture's connection and any earlier session).
    TlkMeshvault& NewSession(int32_t AApplicationID = 1)
    {
        connection.reset();
        session.reset();
        session = std::make_unique<TlkMeshvault>(SessionProperties(debug.path(), AApplicationID));
        return *session;
    }

    int32_t SessionLogin(TlkMeshvault& ASession, const QString& AUser = StoreUser,
                         const QString& APassword = StoreUserPassword)
    {
        return ASession.Login(ServerName(), StoreDatabase, AUser, APassword);
    }

    void StoreRows(const QString& ASql, const QList<QList<QVariant>>& ARows = {{}})
    {
        auto admin = OpenStoreSession();
        for (const QList<QVariant>& row : ARows)
            admin->query(ASql, row);
    }

    // A person object whose user-name property holds AName.
    void AddPerson(const TskObjectKey& AKey, const QString& AName)
    {
        const QList<QVariant> key{AKey.Birthbase, qint64(AKey.Identifier)};
        StoreRows(QStringLiteral("INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                                 " VALUES (?, ?, 0, 1, 7, 0, 0, 1, 0)"),
                  {key});
        StoreRows(QStringLiteral("INSERT INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB,"
                                 " OP_HOID, OP_STAT) VALUES (?, ?, ?, ?, 0, 13, 7, 0, 0, 1)"),
                  {{AKey.Birthbase, qint64(AKey.Identifier) + 1, AKey.Birthbase, qint64(AKey.Identifier)}});
        StoreRows(QStringLiteral("INSERT INTO OPVST (OPVST_ID, OPVST_TXT) VALUES (?, ?)"),
                  {{qint64(AKey.Identifier), AName}});
        StoreRows(QStringLiteral("INSERT INTO OPVTT (OPVTT_OPVOPBB, OPVTT_OPVOPID, OPVTT_OPVDAT, OPVTT_OPVTIM,"
                                 " OPVTT_LANG, OPVTT_STID) VALUES (?, ?, 45000, 0, 0, ?)"),
                  {{AKey.Birthbase, qint64(AKey.Identifier) + 1, qint64(AKey.Identifier)}});
    }

    // A system text of the world home organization in English.
    void AddSystemText(int32_t AIdentifier, const QString& AText)
    {
        StoreRows(QStringLiteral("INSERT INTO T (T_BB, T_ID) VALUES (0, ?)"), {{AIdentifier}});
        StoreRows(QStringLiteral("INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
                                 " VALUES (0, ?, 0, 0, 1033, 0, ?)"),
                  {{AIdentifier, AText}});
    }

    std::unique_ptr<TlkMeshvault> session;
};

}  // namespace kvtest
