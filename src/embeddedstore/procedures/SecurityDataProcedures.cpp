#include "SecurityDataProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "SqlErrors.h"
#include "Sqlite.h"

namespace kves {

using namespace kvp::db;

namespace {

ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }
std::vector<ProcedureParam> key(const char* bb, const char* id, FieldType idType = ftLargeint) {
    return {in(bb, ftInteger), in(id, idType)};
}
std::vector<ProcedureParam> joined(std::initializer_list<std::vector<ProcedureParam>> parts) {
    std::vector<ProcedureParam> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
QVariant run(ProcedureCall& call, const QString& sql, const QList<QVariant>& binds) {
    const RecordSetPtr rows = queryRecordSet(call.session.db(), sql, binds, call.session.spid());
    return rows && !rows->rows.empty() && !rows->rows.front().empty() ? rows->rows.front().front() : QVariant();
}

void rolePositions(ProcedureCall& call) {
    call.result.recordSets.push_back(queryTyped(
        call.session,
        QStringLiteral("SELECT a.RMA_ROLEBB, a.RMA_ROLEID, a.RMA_DOMBB, a.RMA_DOMID, p.RMP_NBB, p.RMP_NID FROM RMP p "
                       "JOIN RMA a ON a.RMA_ROLEBB = p.RMP_ROLEBB AND a.RMA_ROLEID = p.RMP_ROLEID "
                       "AND a.RMA_HOBB = p.RMP_HOBB AND a.RMA_HOID = p.RMP_HOID "
                       "AND a.RMA_APPBB = ?1 AND a.RMA_APPID = ?2 AND a.RMA_USRBB = ?3 AND a.RMA_USRID = ?4 "
                       "WHERE p.RMP_OTBB = ?5 AND p.RMP_OTID = ?6 AND p.RMP_ROOTCR = 1 ORDER BY p.rowid, a.RMA_ID"),
        {call.arg(0), call.arg(1), call.arg(2), call.arg(3), call.arg(4), call.arg(5)},
        {FieldDef{QStringLiteral("RBB"), ftInteger}, FieldDef{QStringLiteral("RID"), ftLargeint},
         FieldDef{QStringLiteral("DBB"), ftInteger}, FieldDef{QStringLiteral("DID"), ftLargeint},
         FieldDef{QStringLiteral("NBB"), ftInteger}, FieldDef{QStringLiteral("NID"), ftLargeint}}));
}

// HOBB 0, HOID 1, UBB 2, UID 3, OBB 4, OID 5, OTBB 6, OTID 7, NBB 8, NID 9, DBB 10, DID 11, RBB 12, RID 13.
void addAtPosition(ProcedureCall& call) {
    const QVariant position = run(call,
        QStringLiteral("SELECT COUNT(*) FROM RMP WHERE RMP_NBB = ?1 AND RMP_NID = ?2 AND RMP_HOBB = ?3 AND RMP_HOID = ?4 "
                       "AND RMP_ROLEBB = ?5 AND RMP_ROLEID = ?6 AND RMP_OTBB = ?7 AND RMP_OTID = ?8"),
        {call.arg(8), call.arg(9), call.arg(0), call.arg(1), call.arg(12), call.arg(13), call.arg(6), call.arg(7)});
    if (position.toLongLong() == 0)
        sqlerr::raise(50000, QStringLiteral("The node %1:%2 is not a position of the role for the object type.")
                                 .arg(call.arg(8).toLongLong())
                                 .arg(call.arg(9).toLongLong()));
    run(call,
        QStringLiteral("INSERT INTO RMO (RMO_OBB, RMO_OID, RMO_NBB, RMO_NID, RMO_DOMBB, RMO_DOMID, RMO_ROLEBB, RMO_ROLEID) "
                       "SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8 WHERE NOT EXISTS (SELECT 1 FROM RMO WHERE RMO_OBB = ?1 "
                       "AND RMO_OID = ?2 AND RMO_NBB = ?3 AND RMO_NID = ?4)"),
        {call.arg(4), call.arg(5), call.arg(8), call.arg(9), call.arg(10), call.arg(11), call.arg(12), call.arg(13)});
}

// The root positions of the type (?3, ?4) in the organization (?1, ?2).
const QString kRootPositions = QStringLiteral(
    "FROM RMP p WHERE p.RMP_HOBB = ?1 AND p.RMP_HOID = ?2 AND p.RMP_OTBB = ?3 AND p.RMP_OTID = ?4 "
    "AND p.RMP_PNBB IS NULL AND p.RMP_AVAIL = 0");

// Places the object (?5, ?6) at the root positions not held yet.
const QString kAddAtRoots = QStringLiteral(
    "INSERT INTO RMO (RMO_OBB, RMO_OID, RMO_NBB, RMO_NID, RMO_DOMBB, RMO_DOMID, RMO_ROLEBB, RMO_ROLEID) "
    "SELECT ?5, ?6, p.RMP_NBB, p.RMP_NID, 0, 0, p.RMP_ROLEBB, p.RMP_ROLEID ") + kRootPositions +
    QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM RMO o WHERE o.RMO_OBB = ?5 AND o.RMO_OID = ?6 "
                   "AND o.RMO_NBB = p.RMP_NBB AND o.RMO_NID = p.RMP_NID) ORDER BY p.rowid");

void addAtRootPositions(ProcedureCall& call) {
    run(call, kAddAtRoots, {call.arg(0), call.arg(1), call.arg(4), call.arg(5), call.arg(2), call.arg(3)});
}

void removeObject(ProcedureCall& call) {
    run(call, QStringLiteral("DELETE FROM RMO WHERE RMO_OBB = ?1 AND RMO_OID = ?2"), {call.arg(6), call.arg(7)});
}

// The organization's objects of the listed types, each with its type.
QList<QList<QVariant>> objectsOfTypes(ProcedureCall& call) {
    QList<QList<QVariant>> objects;
    for (const auto& [bb, id] : keyPairs(QStringLiteral("OTKeys"), call.arg(2).toString())) {
        const RecordSetPtr rows = queryRecordSet(
            call.session.db(),
            QStringLiteral("SELECT O_BB, O_ID FROM O WHERE O_OTBB = ?1 AND O_OTID = ?2 AND O_HOBB = ?3 AND O_HOID = ?4 "
                           "ORDER BY rowid"),
            {bb, id, call.arg(0), call.arg(1)}, call.session.spid());
        for (const auto& row : rows->rows)
            objects.append(QList<QVariant>{call.arg(0), call.arg(1), bb, id, row.at(0), row.at(1)});
    }
    return objects;
}

void removeRootPositionsOfTypes(ProcedureCall& call) {
    for (const QList<QVariant>& binds : objectsOfTypes(call))
        run(call,
            QStringLiteral("DELETE FROM RMO WHERE RMO_OBB = ?5 AND RMO_OID = ?6 AND EXISTS (SELECT 1 ") + kRootPositions +
                QStringLiteral(" AND p.RMP_NBB = RMO_NBB AND p.RMP_NID = RMO_NID)"),
            binds);
}

void addRootPositionsOfTypes(ProcedureCall& call) {
    for (const QList<QVariant>& binds : objectsOfTypes(call))
        run(call, kAddAtRoots, binds);
}

std::vector<ProcedureParam> homeOrganization() { return key("HOBB", "HOID"); }

}  // namespace

void addSecurityDataProcedures(ProcedureRegistry& registry) {
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_GRPK"), joined({key("ABB", "AID"), key("UBB", "UID"), key("OTBB", "OTID")}),
                              &rolePositions});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_ATSDP"),
                              joined({homeOrganization(), key("UBB", "UID"), key("OBB", "OID"), key("OTBB", "OTID"),
                                      key("NBB", "NID"), key("DBB", "DID"), key("RBB", "RID")}),
                              &addAtPosition});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_ATSDRP"),
                              joined({homeOrganization(), key("OBB", "OID"), key("OTBB", "OTID")}), &addAtRootPositions});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_MDAO"),
                              joined({homeOrganization(), key("OTBB", "OTID", ftInteger), key("UBB", "UID"), key("OBB", "OID")}),
                              &removeObject});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_SSSTGLNK"),
                              joined({homeOrganization(), key("UBB", "UID"), {in("ACT", ftInteger)}}),
                              [](ProcedureCall&) {}});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_SOTRSRDR"), joined({homeOrganization(), {in("OTKeys", ftWideMemo)}}),
                              &removeRootPositionsOfTypes});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_SOTDSDDR"), joined({homeOrganization(), {in("OTKeys", ftWideMemo)}}),
                              &addRootPositionsOfTypes});
}

}  // namespace kves
