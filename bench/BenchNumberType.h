#pragma once
// The object type the object benchmarks read and write: (1, 90) "Bench" of class 5 with 30
// number properties (1, 900) to (1, 929), each with its name text and property type, put into a
// fresh store file through a raw SQLite connection.
#include <QByteArray>
#include <sqlite3.h>

#include <cstdint>

namespace benchstore {

constexpr int kProperties = 30;
constexpr int32_t kType = 90;

inline void Exec(sqlite3* ARaw, const char* ASql) { sqlite3_exec(ARaw, ASql, nullptr, nullptr, nullptr); }

inline void AddNumberType(sqlite3* ARaw)
{
    Exec(ARaw, "INSERT INTO T (T_BB, T_ID) VALUES (1, 90);"
               "INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT) VALUES (1, 90, 0, 0, 0, 1, 'Bench');"
               "INSERT INTO OT (OT_BB, OT_ID, OT_HB, OT_HOBB, OT_HOID, OT_CLSS, OT_STAT, OT_TBB, OT_TID, OT_HIST, OT_CAT)"
               " VALUES (1, 90, 1, 0, 0, 5, 1, 1, 90, 1, 0);");
    for (int p = 0; p < kProperties; ++p) {
        const QByteArray id = QByteArray::number(900 + p);
        Exec(ARaw, QByteArray("INSERT INTO T (T_BB, T_ID) VALUES (1, " + id + ");"
                              "INSERT INTO TT (TT_TBB, TT_TID, TT_HOBB, TT_HOID, TT_LANG, TT_HB, TT_TXT) VALUES (1, " + id +
                              ", 0, 0, 0, 1, 'P" + id + "');"
                              "INSERT INTO OTPT (OTPT_BB, OTPT_ID, OTPT_HB, OTPT_HOBB, OTPT_HOID, OTPT_TYP, OTPT_STYP, OTPT_CLSS,"
                              " OTPT_PROP) VALUES (1, " + id + ", 1, 0, 0, 1, 1000, 5, '');"
                              "INSERT INTO OTP (OTP_BB, OTP_ID, OTP_OTBB, OTP_OTID, OTP_HB, OTP_HOBB, OTP_HOID, OTP_CLSS, OTP_TBB,"
                              " OTP_TID, OTP_OTPTBB, OTP_OTPTID) VALUES (1, " + id + ", 1, 90, 1, 0, 0, 5, 1, " + id + ", 1, " +
                              id + ");")
                       .constData());
    }
}

}  // namespace benchstore
