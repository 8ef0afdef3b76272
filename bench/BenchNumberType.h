#pragma once
// The object type the object benchmarks read and write: (1, 90) "Bench" of class 5 with 30
// number properties (1, 900) to (1, 929), each with its name text and property type, put into a
// fresh store file through a raw SQLite connection.
#include "EmbeddedProvider.h"
#include "MSK_MeshvaultConnection.h"
#include "Settings.h"
#include "Store.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdint>
#include <memory>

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

inline const QString kDatabase = QStringLiteral("Bench");
inline const QString kAdmin = QStringLiteral("benchadmin");
inline const QString kPassword = QStringLiteral("bench-password");

// A fresh store file in a temporary folder with the number type, private settings, and a raw
// connection to the same file; declared first in a benchmark so that it goes last.
struct NumberStore {
    NumberStore()
    {
        kves::registerEmbeddedProvider();
        settings = kvp::SettingsStore::inMemory();
        kvp::SettingsStore::setInstance(settings);
        kves::Store::create(dir.path(), kDatabase, kAdmin, kPassword, 1);
        sqlite3_open_v2(kves::Store::filePath(dir.path(), kDatabase).toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE,
                        nullptr);
        exec("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL;");
        AddNumberType(raw);
    }
    ~NumberStore()
    {
        sqlite3_close(raw);
        kvp::SettingsStore::setInstance(nullptr);
    }
    NumberStore(const NumberStore&) = delete;
    NumberStore& operator=(const NumberStore&) = delete;

    void exec(const char* ASql) const { Exec(raw, ASql); }
    QString ServerName() const { return QStringLiteral("embedded:") + dir.path(); }
    // The client's properties, its debug files in the store's folder.
    TskMeshvaultConnectionProperties ConnectionProperties() const
    {
        TskMeshvaultConnectionProperties properties;
        properties.ApplicationName = QStringLiteral("Kovalin");
        properties.ApplicationID = 1;
        properties.ApplicationFolders.DebugFilesFolder = dir.path();
        properties.SessionName = QStringLiteral("bench");
        return properties;
    }

    QTemporaryDir dir;
    std::shared_ptr<kvp::SettingsStore> settings;
    sqlite3* raw = nullptr;
};

}  // namespace benchstore
