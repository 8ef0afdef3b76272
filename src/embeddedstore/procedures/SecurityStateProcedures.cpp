#include "SecurityStateProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "SessionContext.h"
#include "Sqlite.h"
#include "StoredDefinitions.h"

namespace kves {

using namespace kvp::db;

namespace {

ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }
ProcedureParam out(const char* name, FieldType type) { return outParam(QString::fromLatin1(name), type); }

TableColumn column(const char* name, FieldType type, bool nullable) {
    return TableColumn{QString::fromLatin1(name), type, nullable, 0};
}

// One marker: its column, the parameter that carries it and its two procedures.
struct Marker {
    const char* Column;
    const char* Parameter;
    const char* Getter;
    const char* Setter;
};

constexpr Marker kMarkers[] = {
    {"SCF_CHG", "CHG", "dbo.LKMV_GSCFS", "dbo.LKMV_SSCFS"},
    {"SCF_RBLD", "RBLD", "dbo.LKMV_GSRFS", "dbo.LKMV_SSRFS"},
    {"SCF_IXVRBLD", "RBLD", "dbo.LKMV_GIXVRFS", "dbo.LKMV_SIXVRFS"},
    {"SCF_IRSPRBLD", "RBLD", "dbo.LKMV_GIRSPRFS", "dbo.LKMV_SIRSPRFS"},
    {"SCF_IRFLTRBLD", "RBLD", "dbo.LKMV_GIRFLTRFS", "dbo.LKMV_SIRFLTRFS"},
};

TableDescription markerTable() {
    TableDescription t;
    t.name = QStringLiteral("SCF");
    t.columns = {column("SCF_HOBB", ftInteger, false), column("SCF_HOID", ftLargeint, false)};
    for (const Marker& marker : kMarkers) t.columns.push_back(column(marker.Column, ftBoolean, true));
    t.columns.push_back(column("SCF_SECDAT", ftInteger, true));
    t.columns.push_back(column("SCF_SECTIM", ftLargeint, true));
    t.primaryKey = {QStringLiteral("SCF_HOBB"), QStringLiteral("SCF_HOID")};
    t.procedures = 0;
    return t;
}

TableDescription syncDetailsTable() {
    TableDescription t;
    t.name = QStringLiteral("SDOHO");
    t.columns = {column("SDOHO_HOBB", ftInteger, false), column("SDOHO_HOID", ftLargeint, false),
                 column("SDOHO_SYN", ftBoolean, false), column("SDOHO_DRINV", ftLargeint, false),
                 column("SDOHO_UINV", ftLargeint, false)};
    t.primaryKey = {QStringLiteral("SDOHO_HOBB"), QStringLiteral("SDOHO_HOID")};
    t.procedures = 0;
    return t;
}

// Writes the columns (fixed names, never input) of the organization's row, making it when missing.
void upsert(ProcedureCall& call, const char* table, const QStringList& columns, const QList<QVariant>& values) {
    const QString prefix = QString::fromLatin1(table) + u'_';
    QStringList names = {prefix + QStringLiteral("HOBB"), prefix + QStringLiteral("HOID")};
    QStringList updates;
    for (const QString& name : columns) {
        names << name;
        updates << QStringLiteral("%1 = excluded.%1").arg(name);
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4, %5) DO UPDATE SET %6")
                            .arg(QString::fromLatin1(table), names.join(u", "),
                                 QStringList(names.size(), QStringLiteral("?")).join(u", "), names[0], names[1],
                                 updates.join(u", "));
    Statement statement(call.session.db(), sql, call.session.spid());
    statement.bindAll(QList<QVariant>{call.arg(0), call.arg(1)} + values).run();
}

ProcedureDef markerGetter(const Marker& marker) {
    const QString sql = QStringLiteral("SELECT %1 FROM SCF WHERE SCF_HOBB = ?1 AND SCF_HOID = ?2 AND %1 IS NOT NULL")
                            .arg(QString::fromLatin1(marker.Column));
    return ProcedureDef{QString::fromLatin1(marker.Getter),
                        {in("HOBB", ftInteger), in("HOID", ftLargeint), out(marker.Parameter, ftBoolean)},
                        [sql](ProcedureCall& call) {
                            Statement statement(call.session.db(), sql, call.session.spid());
                            statement.bindAll({call.arg(0), call.arg(1)});
                            if (statement.next()) call.setOutput(2, statement.integer(0) != 0);
                        }};
}

ProcedureDef markerSetter(const Marker& marker) {
    const QString name = QString::fromLatin1(marker.Column);
    return ProcedureDef{QString::fromLatin1(marker.Setter),
                        {in("HOBB", ftInteger), in("HOID", ftLargeint), in(marker.Parameter, ftBoolean)},
                        [name](ProcedureCall& call) { upsert(call, "SCF", {name}, {call.arg(2).toBool() ? 1 : 0}); }};
}

ProcedureDef writeSecurityDateTime() {
    return ProcedureDef{QStringLiteral("dbo.LKMV_WSDT"),
                        {in("HOBB", ftInteger), in("HOID", ftLargeint), in("SECDAT", ftInteger), in("SECTIM", ftLargeint)},
                        [](ProcedureCall& call) {
                            upsert(call, "SCF", {QStringLiteral("SCF_SECDAT"), QStringLiteral("SCF_SECTIM")},
                                   {call.arg(2), call.arg(3)});
                        }};
}

ProcedureDef getSyncDetails() {
    return ProcedureDef{QStringLiteral("dbo.LKMV_GSDOHO"), {in("HOBB", ftInteger), in("HOID", ftLargeint)},
                        [](ProcedureCall& call) {
                            call.result.recordSets.push_back(queryTyped(
                                call.session,
                                QStringLiteral("SELECT SDOHO_SYN, SDOHO_DRINV, SDOHO_UINV FROM SDOHO WHERE SDOHO_HOBB = ?1 "
                                               "AND SDOHO_HOID = ?2"),
                                {call.arg(0), call.arg(1)},
                                {FieldDef{QStringLiteral("SYN"), ftBoolean, 0}, FieldDef{QStringLiteral("DRINV"), ftLargeint, 0},
                                 FieldDef{QStringLiteral("UINV"), ftLargeint, 0}}));
                        }};
}

ProcedureDef setSyncDetails() {
    return ProcedureDef{QStringLiteral("dbo.LKMV_SSDOHO"),
                        {in("HOBB", ftInteger), in("HOID", ftLargeint), in("SYN", ftBoolean), in("DRINV", ftLargeint),
                         in("UINV", ftLargeint)},
                        [](ProcedureCall& call) {
                            upsert(call, "SDOHO",
                                   {QStringLiteral("SDOHO_SYN"), QStringLiteral("SDOHO_DRINV"), QStringLiteral("SDOHO_UINV")},
                                   {call.arg(2).toBool() ? 1 : 0, call.arg(3), call.arg(4)});
                        }};
}

bool exists(ProcedureCall& call, const QString& sql) {
    Statement statement(call.session.db(), QStringLiteral("SELECT 1 WHERE EXISTS (%1)").arg(sql), call.session.spid());
    statement.bindAll({call.arg(0), call.arg(1)});
    return statement.next();
}

ProcedureDef roleDomainsSubroles() {
    const QString domains = QStringLiteral("SELECT 1 FROM (%1) WHERE LBB = ?1 AND LID = ?2")
                                .arg(currentSystemLinks(kDescriptorType, kDescriptorRole));
    const QString subroles = QStringLiteral("SELECT 1 FROM (%1) n JOIN (%2) r ON r.OBB = n.LBB AND r.OID = n.LID "
                                            "WHERE n.OBB = ?1 AND n.OID = ?2")
                                 .arg(currentSystemLinks(kRoleType, kRoleRightNodes),
                                      currentSystemLinks(kRightNodeType, kNodeAvailableRoles));
    return ProcedureDef{QStringLiteral("dbo.LKMV_RDS"),
                        {in("BB", ftInteger), in("ID", ftLargeint), out("HasDomains", ftBoolean), out("HasSubroles", ftBoolean)},
                        [domains, subroles](ProcedureCall& call) {
                            call.setOutput(2, exists(call, domains));
                            call.setOutput(3, exists(call, subroles));
                        }};
}

}  // namespace

void addSecurityStateProcedures(ProcedureRegistry& registry) {
    registry.registerTable(markerTable());
    registry.registerTable(syncDetailsTable());
    for (const Marker& marker : kMarkers) {
        registry.add(markerGetter(marker));
        registry.add(markerSetter(marker));
    }
    registry.add(writeSecurityDateTime());
    registry.add(getSyncDetails());
    registry.add(setSyncDetails());
    registry.add(roleDomainsSubroles());
}

}  // namespace kves
