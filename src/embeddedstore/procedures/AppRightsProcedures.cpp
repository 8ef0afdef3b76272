#include "AppRightsProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "TableDescription.h"

namespace kves {

using namespace kvp::db;

namespace {

TableDescription appRightsTable() {
    TableDescription t;
    t.name = QStringLiteral("RAR");
    t.columns = {TableColumn{QStringLiteral("RAR_ROLEBB"), ftInteger, false, 0},
                 TableColumn{QStringLiteral("RAR_ROLEID"), ftLargeint, false, 0},
                 TableColumn{QStringLiteral("RAR_AR"), ftSmallint, false, 0}};
    t.primaryKey = {QStringLiteral("RAR_ROLEBB"), QStringLiteral("RAR_ROLEID")};
    t.procedures = 0;
    return t;
}

ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }

// A procedure whose one result set is a query over its arguments, in declaration order.
ProcedureDef querying(const char* name, std::vector<ProcedureParam> params, QString sql, FieldDef field) {
    return ProcedureDef{QString::fromLatin1(name), std::move(params), [sql = std::move(sql), field](ProcedureCall& call) {
                            QList<QVariant> binds;
                            for (const QVariant& arg : call.args) binds.append(arg);
                            call.result.recordSets.push_back(queryTyped(call.session, sql, binds, {field}));
                        }};
}

ProcedureDef appRights() {
    return querying("dbo.LKMV_GASR", {in("UBB", ftInteger), in("UID", ftLargeint), in("ABB", ftInteger), in("AID", ftLargeint)},
                    QStringLiteral("SELECT r.RAR_AR FROM RAR r WHERE EXISTS (SELECT 1 FROM RMA a WHERE a.RMA_ROLEBB = r.RAR_ROLEBB "
                                   "AND a.RMA_ROLEID = r.RAR_ROLEID AND a.RMA_USRBB = ?1 AND a.RMA_USRID = ?2 "
                                   "AND a.RMA_APPBB = ?3 AND a.RMA_APPID = ?4) ORDER BY r.rowid"),
                    FieldDef{QStringLiteral("AR"), ftInteger, 0});
}

ProcedureDef designableApps() {
    return querying("dbo.LKMV_GATD", {in("UBB", ftInteger), in("UID", ftLargeint)},
                    QStringLiteral("SELECT printf('%08X%016X', a.RMA_APPBB & 4294967295, a.RMA_APPID) FROM RMA a JOIN RAR r "
                                   "ON r.RAR_ROLEBB = a.RMA_ROLEBB AND r.RAR_ROLEID = a.RMA_ROLEID WHERE a.RMA_USRBB = ?1 "
                                   "AND a.RMA_USRID = ?2 AND a.RMA_APPBB IS NOT NULL AND a.RMA_APPID IS NOT NULL "
                                   "AND (r.RAR_AR & 1) = 1 GROUP BY a.RMA_APPBB, a.RMA_APPID ORDER BY MIN(a.RMA_ID)"),
                    FieldDef{QStringLiteral("AppKey"), ftWideString, 24});
}

}  // namespace

void addAppRightsProcedures(ProcedureRegistry& registry) {
    registry.registerTable(appRightsTable());
    registry.add(appRights());
    registry.add(designableApps());
}

}  // namespace kves
