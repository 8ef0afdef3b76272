#include "RightsProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "SqlErrors.h"
#include "TableDescription.h"

namespace kves {

using namespace kvp::db;

namespace {

// A key as two columns, "<prefix>BB" int and "<prefix>ID" of the key's width.
void keyColumns(std::vector<TableColumn>& columns, const QString& prefix, bool nullable = false,
                FieldType idType = ftLargeint) {
    columns.push_back(TableColumn{prefix + QStringLiteral("BB"), ftInteger, nullable, 0});
    columns.push_back(TableColumn{prefix + QStringLiteral("ID"), idType, nullable, 0});
}

std::vector<TableDescription> modelTables() {
    std::vector<TableColumn> rma{tableColumn("RMA_ID", ftLargeint)};
    keyColumns(rma, QStringLiteral("RMA_HO"));
    keyColumns(rma, QStringLiteral("RMA_ROLE"));
    keyColumns(rma, QStringLiteral("RMA_DOM"));
    keyColumns(rma, QStringLiteral("RMA_GRP"), true);
    keyColumns(rma, QStringLiteral("RMA_USR"), true);
    keyColumns(rma, QStringLiteral("RMA_APP"), true);

    std::vector<TableColumn> rmp;
    keyColumns(rmp, QStringLiteral("RMP_N"));
    keyColumns(rmp, QStringLiteral("RMP_HO"));
    keyColumns(rmp, QStringLiteral("RMP_ROLE"));
    keyColumns(rmp, QStringLiteral("RMP_OT"), false, ftInteger);
    keyColumns(rmp, QStringLiteral("RMP_PN"), true);
    keyColumns(rmp, QStringLiteral("RMP_LP"), true);
    rmp.push_back(tableColumn("RMP_LDIR", ftSmallint, true));
    rmp.push_back(tableColumn("RMP_AVAIL", ftSmallint));
    rmp.push_back(tableColumn("RMP_ROOTCR", ftSmallint));
    rmp.push_back(tableColumn("RMP_CR", ftSmallint));

    std::vector<TableColumn> npr;
    keyColumns(npr, QStringLiteral("N_"));
    keyColumns(npr, QStringLiteral("OTP"));
    npr.push_back(tableColumn("SR", ftSmallint));

    std::vector<TableColumn> rmo;
    keyColumns(rmo, QStringLiteral("RMO_O"));
    keyColumns(rmo, QStringLiteral("RMO_N"));
    keyColumns(rmo, QStringLiteral("RMO_DOM"));
    keyColumns(rmo, QStringLiteral("RMO_ROLE"));

    std::vector<TableColumn> rmt;
    keyColumns(rmt, QStringLiteral("RMT_HO"));
    keyColumns(rmt, QStringLiteral("RMT_OT"), false, ftInteger);

    return {storeOwnTable("RMA", rma, {QStringLiteral("RMA_ID")}),
            storeOwnTable("RMP", rmp, {QStringLiteral("RMP_NBB"), QStringLiteral("RMP_NID")}),
            storeOwnTable("NPR", npr, {QStringLiteral("N_BB"), QStringLiteral("N_ID"), QStringLiteral("OTPBB"), QStringLiteral("OTPID")}),
            storeOwnTable("RMO", rmo, {QStringLiteral("RMO_OBB"), QStringLiteral("RMO_OID"), QStringLiteral("RMO_NBB"), QStringLiteral("RMO_NID")}),
            storeOwnTable("RMT", rmt, {QStringLiteral("RMT_HOBB"), QStringLiteral("RMT_HOID"), QStringLiteral("RMT_OTBB"), QStringLiteral("RMT_OTID")})};
}

FieldDef field(const char* name, FieldType type) { return FieldDef{QString::fromLatin1(name), type, 0}; }
FieldDef keyBB(const char* name) { return field(name, ftInteger); }
FieldDef keyID(const char* name) { return field(name, ftLargeint); }

ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }

// A procedure whose one result set is a query over its arguments, in declaration order.
ProcedureDef querying(const char* name, std::vector<ProcedureParam> params, QString sql, QList<FieldDef> fields) {
    return ProcedureDef{QString::fromLatin1(name), std::move(params),
                        [sql = std::move(sql), fields = std::move(fields)](ProcedureCall& call) {
                            QList<QVariant> binds;
                            for (const QVariant& arg : call.args) binds.append(arg);
                            call.result.recordSets.push_back(queryTyped(call.session, sql, binds, fields));
                        }};
}

std::vector<ProcedureParam> homeOrganization() { return {in("HOBB", ftInteger), in("HOID", ftLargeint)}; }
std::vector<ProcedureParam> userAndApp(const char* bb, const char* id) {
    return {in(bb, ftInteger), in(id, ftLargeint), in("ABB", ftInteger), in("AID", ftLargeint)};
}
std::vector<ProcedureParam> app() { return {in("ABB", ftInteger), in("AID", ftLargeint)}; }

// Positions p of a role that the user (?1, ?2) holds in the app (?3, ?4).
const QString kUsersPositions = QStringLiteral(
    "EXISTS (SELECT 1 FROM RMA a WHERE a.RMA_ROLEBB = p.RMP_ROLEBB AND a.RMA_ROLEID = p.RMP_ROLEID "
    "AND a.RMA_HOBB = p.RMP_HOBB AND a.RMA_HOID = p.RMP_HOID AND a.RMA_USRBB = ?1 AND a.RMA_USRID = ?2 "
    "AND a.RMA_APPBB = ?3 AND a.RMA_APPID = ?4)");

const QString kPropertyRightsColumns = QStringLiteral(
    "p.RMP_OTBB, p.RMP_OTID, r.OTPBB, r.OTPID, r.SR, p.RMP_NBB, p.RMP_NID, p.RMP_ROLEBB, p.RMP_ROLEID");

QList<FieldDef> propertyRightsFields() {
    return {keyBB("OTBB"),  field("OTID", ftInteger), keyBB("OTPBB"), keyID("OTPID"),  field("SR", ftInteger),
            keyBB("N_BB"), keyID("N_ID"),             keyBB("ROLE_BB"), keyID("ROLE_ID")};
}

std::vector<ProcedureDef> organizationReads() {
    return {
        querying("dbo.LKMV_GSI", homeOrganization(),
                 QStringLiteral("SELECT RMA_ROLEBB, RMA_ROLEID, RMA_DOMBB, RMA_DOMID, RMA_GRPBB, RMA_GRPID, RMA_USRBB, "
                                "RMA_USRID, RMA_APPBB, RMA_APPID FROM RMA WHERE RMA_HOBB = ?1 AND RMA_HOID = ?2 "
                                "ORDER BY RMA_ID"),
                 {keyBB("ROLE_BB"), keyID("ROLE_ID"), keyBB("DOMAIN_BB"), keyID("DOMAIN_ID"), keyBB("GROUP_BB"),
                  keyID("GROUP_ID"), keyBB("USER_BB"), keyID("USER_ID"), keyBB("APP_BB"), keyID("APP_ID")}),
        querying("dbo.LKMV_GROT", homeOrganization(),
                 QStringLiteral("SELECT RMP_ROLEBB, RMP_ROLEID, RMP_OTBB, RMP_OTID, RMP_AVAIL FROM RMP "
                                "WHERE RMP_HOBB = ?1 AND RMP_HOID = ?2 "
                                "GROUP BY RMP_ROLEBB, RMP_ROLEID, RMP_OTBB, RMP_OTID, RMP_AVAIL ORDER BY MIN(rowid)"),
                 {keyBB("ROLE_BB"), keyID("ROLE_ID"), keyBB("RIGHT_OTBB"), field("RIGHT_OTID", ftInteger),
                  field("AVAIL", ftInteger)}),
        querying("dbo.LKMV_GRWCR", homeOrganization(),
                 QStringLiteral("SELECT RMP_ROLEBB, RMP_ROLEID, RMP_OTBB, RMP_OTID, RMP_NBB, RMP_NID FROM RMP "
                                "WHERE RMP_HOBB = ?1 AND RMP_HOID = ?2 AND RMP_ROOTCR = 1 ORDER BY rowid"),
                 {keyBB("ROLE_BB"), keyID("ROLE_ID"), keyBB("OT_BB"), field("OT_ID", ftInteger),
                  keyBB("POSITION_BB"), keyID("POSITION_ID")}),
        querying("dbo.LKMV_GTMB", homeOrganization(),
                 QStringLiteral("SELECT RMT_OTBB, RMT_OTID FROM RMT WHERE RMT_HOBB = ?1 AND RMT_HOID = ?2 ORDER BY rowid"),
                 {keyBB("T_OTBB"), field("T_OTID", ftInteger)}),
    };
}

std::vector<ProcedureDef> definitionReads() {
    const QString propertyRights = QStringLiteral("SELECT ") + kPropertyRightsColumns +
                                   QStringLiteral(" FROM RMP p JOIN NPR r ON r.N_BB = p.RMP_NBB AND r.N_ID = p.RMP_NID WHERE ") +
                                   kUsersPositions;
    return {
        querying("dbo.LKMV_GOTSR", userAndApp("UBB", "UID"),
                 QStringLiteral("SELECT p.RMP_OTBB, p.RMP_OTID, p.RMP_CR FROM RMP p WHERE ") + kUsersPositions +
                     QStringLiteral(" ORDER BY p.rowid"),
                 {keyBB("OTBB"), field("OTID", ftInteger), field("CR", ftInteger)}),
        querying("dbo.LKMV_GOTPSR", userAndApp("UBB", "UID"), propertyRights + QStringLiteral(" ORDER BY p.rowid, r.rowid"),
                 propertyRightsFields()),
        querying("dbo.LKMV_GMICR", userAndApp("U_OBB", "U_OID"),
                 propertyRights + QStringLiteral(" AND p.RMP_ROOTCR = 1 ORDER BY p.rowid, r.rowid"), propertyRightsFields()),
        querying("dbo.LKMV_GOTAE", app(),
                 QStringLiteral(
                     "SELECT p.RMP_OTBB, p.RMP_OTID FROM RMP p JOIN RMA a ON a.RMA_ROLEBB = p.RMP_ROLEBB "
                     "AND a.RMA_ROLEID = p.RMP_ROLEID AND a.RMA_APPBB = ?1 AND a.RMA_APPID = ?2 "
                     "WHERE EXISTS (SELECT 1 FROM RMP q JOIN RMA b ON b.RMA_ROLEBB = q.RMP_ROLEBB AND b.RMA_ROLEID = "
                     "q.RMP_ROLEID WHERE q.RMP_OTBB = p.RMP_OTBB AND q.RMP_OTID = p.RMP_OTID AND b.RMA_APPBB IS NOT NULL "
                     "AND NOT (b.RMA_APPBB = ?1 AND b.RMA_APPID = ?2)) "
                     "GROUP BY p.RMP_OTBB, p.RMP_OTID ORDER BY MIN(p.rowid)"),
                 {keyBB("N_OTBB"), field("N_OTID", ftInteger)}),
        querying("dbo.LKMV_GADMSR", app(),
                 QStringLiteral("SELECT p.RMP_OTBB, p.RMP_OTID, p.RMP_CR, r.OTPBB, r.OTPID, r.SR, p.RMP_NBB, p.RMP_NID, "
                                "p.RMP_ROLEBB, p.RMP_ROLEID FROM RMP p LEFT JOIN NPR r ON r.N_BB = p.RMP_NBB AND "
                                "r.N_ID = p.RMP_NID WHERE EXISTS (SELECT 1 FROM RMA a WHERE a.RMA_ROLEBB = p.RMP_ROLEBB "
                                "AND a.RMA_ROLEID = p.RMP_ROLEID AND a.RMA_APPBB = ?1 AND a.RMA_APPID = ?2) "
                                "ORDER BY p.rowid, r.rowid"),
                 {keyBB("OTBB"), field("OTID", ftInteger), field("CR", ftInteger), keyBB("OTPBB"), keyID("OTPID"),
                  field("SR", ftInteger), keyBB("N_BB"), keyID("N_ID"), keyBB("ROLE_BB"), keyID("ROLE_ID")}),
    };
}

// "(a, b) IN (VALUES (?, ?), …)" over the keys, its binds appended; a condition that holds
// for no row when there is no key.
QString keysIn(const QString& columns, const QList<QPair<qint64, qint64>>& keys, QList<QVariant>& binds) {
    if (keys.isEmpty()) return QStringLiteral("0");
    QString values;
    for (const auto& key : keys) {
        values += values.isEmpty() ? QStringLiteral("(?, ?)") : QStringLiteral(", (?, ?)");
        binds << key.first << key.second;
    }
    return QStringLiteral("(%1) IN (VALUES %2)").arg(columns, values);
}

ProcedureDef relatedCreationRights() {
    return ProcedureDef{
        QStringLiteral("dbo.LKMV_GCRICR"),
        {in("ROLKEYS", ftWideMemo), in("OTPBB", ftInteger), in("OTPID", ftLargeint)},
        [](ProcedureCall& call) {
            QList<QVariant> binds{call.arg(1), call.arg(2)};
            const QString roles =
                keysIn(QStringLiteral("p.RMP_ROLEBB, p.RMP_ROLEID"), keyPairs(QStringLiteral("ROLKEYS"), call.arg(0).toString()), binds);
            call.result.recordSets.push_back(queryTyped(
                call.session,
                QStringLiteral("SELECT r.OTPBB, r.OTPID, p.RMP_NBB, p.RMP_NID, p.RMP_ROLEBB, p.RMP_ROLEID, r.SR FROM RMP p "
                               "JOIN NPR r ON r.N_BB = p.RMP_NBB AND r.N_ID = p.RMP_NID "
                               "WHERE p.RMP_LPBB = ?1 AND p.RMP_LPID = ?2 AND ") +
                    roles + QStringLiteral(" ORDER BY p.rowid, r.rowid"),
                binds,
                {keyBB("OTPBB"), keyID("OTPID"), keyBB("N_BB"), keyID("N_ID"), keyBB("BB"), keyID("ID"),
                 field("SR", ftInteger)}));
        }};
}

ProcedureDef nodeLinkPositions() {
    return ProcedureDef{
        QStringLiteral("dbo.LKMV_GNLPOS"),
        {in("PP_KEYS", ftWideMemo), in("OTPBB", ftInteger), in("OTPID", ftLargeint), in("DIR", ftInteger)},
        [](ProcedureCall& call) {
            QList<QVariant> binds{call.arg(1), call.arg(2), call.arg(3)};
            const QString parents = keysIn(QStringLiteral("o.RMO_OBB, o.RMO_OID"),
                                           keyPairs(QStringLiteral("PP_KEYS"), call.arg(0).toString()), binds);
            call.result.recordSets.push_back(queryTyped(
                call.session,
                QStringLiteral("SELECT o.RMO_OBB, o.RMO_OID, p.RMP_NBB, p.RMP_NID FROM RMO o "
                               "JOIN RMP p ON p.RMP_PNBB = o.RMO_NBB AND p.RMP_PNID = o.RMO_NID AND p.RMP_LPBB = ?1 "
                               "AND p.RMP_LPID = ?2 AND p.RMP_LDIR = ?3 WHERE ") +
                    parents + QStringLiteral(" ORDER BY o.rowid, p.rowid"),
                binds, {keyBB("PN_BB"), keyID("PN_ID"), keyBB("N_BB"), keyID("N_ID")}));
        }};
}

}  // namespace

void addRightsProcedures(ProcedureRegistry& registry) {
    for (const TableDescription& t : modelTables()) registry.registerTable(t);
    for (const ProcedureDef& def : organizationReads()) registry.add(def);
    for (const ProcedureDef& def : definitionReads()) registry.add(def);
    registry.add(relatedCreationRights());
    registry.add(nodeLinkPositions());
}

}  // namespace kves
