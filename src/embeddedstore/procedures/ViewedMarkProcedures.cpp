#include "ViewedMarkProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "SessionContext.h"
#include "Sqlite.h"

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

QList<QVariant> argsOf(const ProcedureCall& call) {
    QList<QVariant> binds;
    for (const QVariant& value : call.args) binds << value;
    return binds;
}

void mark(ProcedureCall& call) {
    Statement(call.session.db(),
              QStringLiteral("INSERT OR IGNORE INTO VO (VFBB, VFID, OBB, OID, ABB, AID) VALUES (?, ?, ?, ?, ?, ?)"),
              call.session.spid())
        .bindAll(argsOf(call))
        .run();
}

ProcedureHandler unmark(const QStringList& columns) {
    QStringList conditions;
    for (const QString& column : columns) conditions << column + QStringLiteral(" = ?");
    const QString sql = QStringLiteral("DELETE FROM VO WHERE ") + conditions.join(QStringLiteral(" AND "));
    return [sql](ProcedureCall& call) { Statement(call.session.db(), sql, call.session.spid()).bindAll(argsOf(call)).run(); };
}

}  // namespace

void addViewedMarkProcedures(ProcedureRegistry& registry) {
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_MAV"), paramsOf(columnsOf(ViewFilter | Object | Associate)), mark});
    for (const UnmarkProcedure& procedure : kUnmarkProcedures) {
        const QStringList columns = columnsOf(procedure.Parts);
        registry.add(ProcedureDef{QString::fromLatin1(procedure.Name), paramsOf(columns), unmark(columns)});
    }
}

}  // namespace kves
