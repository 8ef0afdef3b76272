#pragma once
// Captions as the store keeps them: a text value of the caption property (the property whose
// property type is named by the text (0, 1355)) of type (1, 990), one version per object, with
// one translation per language. Rows are put straight into the store.
#include "MSK_Globals.h"

#include "Session.h"

#include <QString>

namespace kvtest {

inline constexpr int32_t CaptionTypeId = 990;
inline constexpr int32_t CaptionPropertyId = 991;

// The object (of the caption type) and its caption text in ALanguage (0: language-neutral).
inline void StoreCaptionValue(kves::Session& AStore, const TskObjectKey& AKey, int32_t ALanguage, const QString& AText)
{
    const QList<QVariant> key{AKey.Birthbase, qint64(AKey.Identifier)};
    const auto run = [&AStore](const char* ASql, const QList<QVariant>& ABinds = {}) {
        AStore.query(QString::fromLatin1(ASql), ABinds);
    };
    run("INSERT OR IGNORE INTO T (T_BB, T_ID) VALUES (0, 1355)");
    run("INSERT OR IGNORE INTO T (T_BB, T_ID) VALUES (1, 990)");
    run("INSERT OR IGNORE INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT)"
        " VALUES (0, 1355, 0, 0, 0, 0, 'Caption'), (1, 990, 0, 0, 0, 1, 'Captioned')");
    run("INSERT OR IGNORE INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB, OT_TID, OT_HIST, OT_CAT)"
        " VALUES (1, 990, 1, 0, 0, 5, 1, 1, 990, 1, 0)");
    run("INSERT OR IGNORE INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_STYP, OTPT_CLSS,"
        " OTPT_PROP, OTPT_TBB, OTPT_TID) VALUES (1, 991, 1, 0, 0, 0, 0, 0, '', 0, 1355)");
    run("INSERT OR IGNORE INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID, OTP_CLSS, OTP_TBB,"
        " OTP_TID, OTP_OTPTBB, OTP_OTPTID) VALUES (1, 991, 1, 990, 1, 0, 0, 0, 0, 1355, 1, 991)");
    run("INSERT OR IGNORE INTO O (O_BB, O_ID, O_OTBB, O_OTID, O_HB, O_HOBB, O_HOID, O_STAT, O_LANG)"
        " VALUES (?, ?, 1, 990, 1, 0, 0, 1, 0)",
        key);
    run("INSERT OR IGNORE INTO OP (OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB, OP_HOID, OP_STAT)"
        " VALUES (?1, ?2, ?1, ?2, 1, 991, 1, 0, 0, 1)",
        key);
    run("INSERT OR IGNORE INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB, OPV_HOID,"
        " OPV_STAT, OPV_OBB, OPV_OID) VALUES (?1, ?2, 45000, 0, 1, 991, 0, 0, 1, ?1, ?2)",
        key);
    const qint64 text = AStore.query(QStringLiteral("SELECT coalesce(max(OPVST_ID), 0) + 1 FROM OPVST"))->rows.at(0).at(0).toLongLong();
    run("INSERT INTO OPVST (OPVST_ID, OPVST_TXT) VALUES (?, ?)", {text, AText});
    run("INSERT INTO OPVTT (OPVTT_OPVOPBB, OPVTT_OPVOPID, OPVTT_OPVDAT, OPVTT_OPVTIM, OPVTT_LANG, OPVTT_STID)"
        " VALUES (?, ?, 45000, 0, ?, ?)",
        key + QList<QVariant>{ALanguage, text});
}

}  // namespace kvtest
