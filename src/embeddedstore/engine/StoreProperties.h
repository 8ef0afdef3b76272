#pragma once
// Named values of a store that its session procedures report: the versions of its tables and
// procedures, its time zone and the latest date-time it holds. They live in the store file
// (table kvsys_store_properties) and get their defaults when a store is made or first opened
// by a build that knows them; an existing value is never overwritten by a default, so a store
// keeps the versions it was made with.
#include <QString>
#include <QVariant>

struct sqlite3;

namespace kves {

class StoreProperties {
public:
    static inline const QString kTablesVersion = QStringLiteral("TablesVersion");
    static inline const QString kStoredProceduresVersion = QStringLiteral("StoredProceduresVersion");
    static inline const QString kProductVersion = QStringLiteral("ProductVersion");
    static inline const QString kObjectTypeVersion = QStringLiteral("ObjectTypeVersion");
    static inline const QString kObjectVersion = QStringLiteral("ObjectVersion");
    static inline const QString kAppCompatibilityVersion = QStringLiteral("AppCompatibilityVersion");
    static inline const QString kTimeZoneKeyName = QStringLiteral("TimeZoneKeyName");
    static inline const QString kLatestStoredDateTime = QStringLiteral("LatestStoredDateTime");

    // Creates the table when missing and adds every missing default (idempotent).
    static void install(sqlite3* db);

    // The value of a property; an invalid QVariant when it is not set.
    static QVariant read(sqlite3* db, const QString& name, int32_t spid = 0);
    // Sets a property in the caller's transaction, if any.
    static void write(sqlite3* db, const QString& name, const QVariant& value, int32_t spid = 0);

    // The default time zone of a new store: the Windows name of this machine's zone, "UTC"
    // when it has none.
    static QString defaultTimeZoneKeyName();
};

}  // namespace kves
