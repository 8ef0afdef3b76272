#pragma once
// The store's upkeep statistics and their procedures:
//   dbo.LKMV_GNMS    result ID int, NAME, RUNCOUNT int, LASTRUN datetime, LASTDURATIONMS bigint,
//                    TOTALDURATIONMS bigint, LASTRESULT int: one row per kind of maintenance run
//   dbo.LKMV_RSNMS   @ID int: resets the counters of one row; dbo.LKMV_RANMS: of every row
//   dbo.LKMV_GIXDS   result OID int, ID int, TABLENAME, INDEXNAME, PAGECOUNT bigint,
//                    FRAGMENTATION float, PAGEFULLNESS float, DEFRAGCOUNT int, LASTDEFRAG
//                    datetime: one row per table and index of the store file. The table itself
//                    has ID 1 and an empty INDEXNAME; OID and the ID of an index are stable
//                    numbers derived from the names. PAGECOUNT, FRAGMENTATION (percent of leaf
//                    pages that do not follow their predecessor in the file) and PAGEFULLNESS
//                    (percent of the page bytes in use) come from SQLite's dbstat table, and are
//                    0 when this SQLite has none.
//   dbo.LKMV_RSIXDS  @OID int, @ID int: resets the maintenance counters of one index;
//                    dbo.LKMV_RAIXDS: of every index
//   dbo.LKMV_GOIS    @HOBB int, @HOID bigint; result OTBB int, OTID int, OUTDATED bigint,
//                    OLDEST datetime: the outdated information of a home organization per
//                    object type. Nothing in the store marks information outdated yet, so the
//                    result has no rows.
// Resets of rows that do not exist change nothing and raise nothing.
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>

struct sqlite3;

namespace kves {

class ProcedureRegistry;
class SessionContext;

// The page figures of one index of the store file, as dbo.LKMV_GIXDS reports them.
struct IndexPageFigures {
    QString table;
    QString index;
    int64_t pages = 0;
    double fragmentation = 0.0;
};

class StoreStatistics {
public:
    // Counts one maintenance run of a kind (its row is made on the first run).
    static void recordMaintenanceRun(sqlite3* db, const QString& name, const QDateTime& startUtc, int64_t durationMs,
                                     int32_t result, int32_t spid = 0);
    // Counts one maintenance of a table's index (empty index name: the table itself).
    static void recordIndexMaintenance(sqlite3* db, const QString& table, const QString& index,
                                       const QDateTime& whenUtc, int32_t spid = 0);

    // The stable numbers of a table and of one of its indexes in dbo.LKMV_GIXDS.
    static int32_t tableNumber(const QString& table);
    static int32_t indexNumber(const QString& index);  // 1 for the table itself (empty name)

    // Every index of the store file (tables left out), by table and index name.
    static QList<IndexPageFigures> indexPageFigures(SessionContext& session);
};

void addStatisticsProcedures(ProcedureRegistry& registry);

}  // namespace kves
