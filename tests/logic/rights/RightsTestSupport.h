#pragma once
// A logic session over a store seeded with object types, properties and the rights model's
// rows, for the rights tests. Keys are of birthbase 1; the home organization is 0:0.
#include "../session/MeshvaultSessionTestSupport.h"

namespace kvtest {

class RightsSessionTest : public LogicSessionTest {
protected:
    // A shared text of birthbase 1 in every language.
    void StoreName(int32_t AId)
    {
        StoreRows(QStringLiteral("INSERT INTO T (T_BB, T_ID) VALUES (1, ?)"), {{AId}});
        StoreRows(QStringLiteral("INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT) "
                                 "VALUES (1, ?, 0, 0, 0, 1, ?)"),
                  {{AId, QStringLiteral("Name %1").arg(AId)}});
    }

    void StoreType(int32_t AId, int32_t AClass, int32_t AState, int32_t ACategory)
    {
        StoreName(AId);
        StoreRows(QStringLiteral("INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB, "
                                 "OT_TID, OT_HIST, OT_CAT) VALUES (1, ?, 1, 0, 0, ?, ?, 1, ?, 1, ?)"),
                  {{AId, AClass, AState, AId, ACategory}});
    }

    // A text property of the type, with a property type of its own.
    void StoreProperty(int32_t AType, int32_t AId, int32_t AClass)
    {
        StoreName(AId);
        StoreRows(QStringLiteral("INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, "
                                 "OTPT_STYP, OTPT_CLSS, OTPT_PROP) VALUES (1, ?, 1, 0, 0, 1, 1000, 5, '')"),
                  {{AId}});
        StoreRows(QStringLiteral("INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID, "
                                 "OTP_CLSS, OTP_TBB, OTP_TID, OTP_OTPTBB, OTP_OTPTID) VALUES (1, ?, 1, ?, 1, 0, 0, ?, 1, ?, 1, ?)"),
                  {{AId, AType, AClass, AId, AId}});
    }

    // The property is part of the type's caption (list state 1).
    void StoreCaption(int32_t AType, int32_t AProperty)
    {
        StoreRows(QStringLiteral("INSERT INTO OTPO (OTPO_OTBB, OTPO_OTID, OTPO_OTPBB, OTPO_OTPID, OTPO_HOBB, OTPO_HOID, "
                                 "OTPO_HB, OTPO_LST, OTPO_PROP) VALUES (1, ?, 1, ?, 0, 0, 1, 1, '')"),
                  {{AType, AProperty}});
    }

    // The user holds the role in the app (domain 1:201).
    void StoreAssignment(const TskObjectKey& ARole, const TskObjectKey& AUser, const TskObjectKey& AApp)
    {
        StoreRows(QStringLiteral("INSERT INTO RMA (RMA_ID, RMA_HOBB, RMA_HOID, RMA_ROLEBB, RMA_ROLEID, RMA_DOMBB, "
                                 "RMA_DOMID, RMA_USRBB, RMA_USRID, RMA_APPBB, RMA_APPID) "
                                 "VALUES ((SELECT COALESCE(MAX(RMA_ID), 0) + 1 FROM RMA), 0, 0, ?, ?, 1, 201, ?, ?, ?, ?)"),
                  {{ARole.Birthbase, qint64(ARole.Identifier), AUser.Birthbase, qint64(AUser.Identifier), AApp.Birthbase,
                    qint64(AApp.Identifier)}});
    }

    // The node's rights on a property of birthbase 1.
    void StoreRight(const TskObjectKey& ANode, int32_t AProperty, int32_t ARights)
    {
        StoreRows(QStringLiteral("INSERT INTO NPR (N_BB, N_ID, OTPBB, OTPID, SR) VALUES (?, ?, 1, ?, ?)"),
                  {{ANode.Birthbase, qint64(ANode.Identifier), AProperty, ARights}});
    }

    // An object of the type (birthbase 1) in the home organization 0:0.
    void StoreObject(const TskObjectKey& AKey, int32_t AType)
    {
        StoreRows(QStringLiteral("INSERT INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
                                 " VALUES (?, ?, 1, ?, 1, 0, 0, 1, 0)"),
                  {{AKey.Birthbase, qint64(AKey.Identifier), AType}});
    }

    // The object sits at the node under the role (domain 1:201).
    void StoreObjectPosition(const TskObjectKey& AObject, const TskObjectKey& ANode, const TskObjectKey& ARole)
    {
        StoreRows(QStringLiteral("INSERT INTO RMO (RMO_OBB, RMO_OID, RMO_NBB, RMO_NID, RMO_DOMBB, RMO_DOMID, RMO_ROLEBB, "
                                 "RMO_ROLEID) VALUES (?, ?, ?, ?, 1, 201, ?, ?)"),
                  {{AObject.Birthbase, qint64(AObject.Identifier), ANode.Birthbase, qint64(ANode.Identifier),
                    ARole.Birthbase, qint64(ARole.Identifier)}});
    }
};

}  // namespace kvtest
