#include "ViewedMarkProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "SessionContext.h"
#include "Sqlite.h"
#include "StatementCache.h"

#include <sqlite3.h>

#include <QStringList>

namespace kves {

using namespace kvp::db;

namespace {

// The key pairs a procedure names, each a Birthbase (int) and an Identifier (bigint) column of VO.
enum KeyPart : unsigned { ViewFilter = 1, Object = 2, Associate = 4 };

struct UnmarkProcedure {
    const char* Name;
    unsigned Parts;  // in the parameter order view filter, object, associate
};

constexpr UnmarkProcedure kUnmarkProcedures[] = {
    {"dbo.LKMV_UMAV", ViewFilter | Object | Associate}, {"dbo.LKMV_UMAV_VF", ViewFilter},
    {"dbo.LKMV_UMAV_O", Object},                         {"dbo.LKMV_UMAV_A", Associate},
    {"dbo.LKMV_UMAV_VF_O", ViewFilter | Object},         {"dbo.LKMV_UMAV_EA", Object | Associate},
    {"dbo.LKMV_UMAV_VF_A", ViewFilter | Associate},
};

QStringList columnsOf(unsigned parts) {
    QStringList columns;
    if (parts & ViewFilter) columns << QStringLiteral("VFBB") << QStringLiteral("VFID");
    if (parts & Object) columns << QStringLiteral("OBB") << QStringLiteral("OID");
    if (parts & Associate) columns << QStringLiteral("ABB") << QStringLiteral("AID");
    return columns;
}

std::vector<ProcedureParam> paramsOf(const QStringList& columns) {
    std::vector<ProcedureParam> params;
    for (const QString& column : columns)
        params.push_back(inParam(column, column.endsWith(u'B') ? ftInteger : ftLargeint));
    return params;
}

// Marks are written many to a batch: the statement is prepared once per session.
ProcedureHandler runWithKeys(const QByteArray& sql) {
    return [sql](ProcedureCall& call) {
        sqlite3* db = call.session.db();
        StatementCache::Lease lease = StatementCache::acquire(db, sql);
        sqlite3_stmt* stmt = lease.get();
        for (size_t i = 0; i < call.args.size(); ++i) sqlite3_bind_int64(stmt, int(i) + 1, call.arg(i).toLongLong());
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) raiseSqliteError(db, rc, call.session.spid());
    };
}

ProcedureHandler unmark(const QStringList& columns) {
    QStringList conditions;
    for (const QString& column : columns) conditions << column + QStringLiteral(" = ?");
    return runWithKeys(QStringLiteral("DELETE FROM VO WHERE %1").arg(conditions.join(QStringLiteral(" AND "))).toUtf8());
}

}  // namespace

void addViewedMarkProcedures(ProcedureRegistry& registry) {
    registry.add(ProcedureDef{
        QStringLiteral("dbo.LKMV_MAV"), paramsOf(columnsOf(ViewFilter | Object | Associate)),
        runWithKeys("INSERT OR IGNORE INTO VO (VFBB, VFID, OBB, OID, ABB, AID) VALUES (?, ?, ?, ?, ?, ?)")});
    for (const UnmarkProcedure& procedure : kUnmarkProcedures) {
        const QStringList columns = columnsOf(procedure.Parts);
        registry.add(ProcedureDef{QString::fromLatin1(procedure.Name), paramsOf(columns), unmark(columns)});
    }
}

}  // namespace kves
