#include "DefinitionRightsProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "StoredDefinitions.h"

namespace kves {

using namespace kvp::db;

namespace {

ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }

const QList<FieldDef> kKeyColumns = {FieldDef{QStringLiteral("BB"), ftInteger, 0}, FieldDef{QStringLiteral("ID"), ftLargeint, 0}};

// The links of a chain of link properties starting at live objects of a type: the pairs (first
// object, last linked object) as OBB, OID, LBB, LID.
QString chain(int typeId, const QList<std::pair<int, int>>& steps) {
    // steps: (property of the current type, type of the linked objects); the last type is free.
    QString from = QStringLiteral("(%1) s0").arg(currentSystemLinks(typeId, steps.first().first));
    for (qsizetype i = 1; i < steps.size(); ++i)
        from += QStringLiteral(" JOIN (%1) s%2 ON s%2.OBB = s%3.LBB AND s%2.OID = s%3.LID")
                    .arg(currentSystemLinks(steps[i - 1].second, steps[i].first))
                    .arg(i)
                    .arg(i - 1);
    return QStringLiteral("SELECT s0.OBB, s0.OID, s%1.LBB, s%1.LID FROM %2").arg(steps.size() - 1).arg(from);
}

// The first objects of the chains whose last link is the limitation (?1, ?2), by key, once each.
QString ownersLinking(int typeId, const QList<QList<std::pair<int, int>>>& chains) {
    QStringList selects;
    for (const auto& steps : chains) selects << chain(typeId, steps);
    return QStringLiteral("SELECT DISTINCT OBB, OID FROM (%1) c WHERE c.LBB = ?1 AND c.LID = ?2 ORDER BY OBB, OID")
        .arg(selects.join(QStringLiteral(" UNION ALL ")));
}

ProcedureDef querying(const char* name, QString sql) {
    return ProcedureDef{QString::fromLatin1(name), {in("BB", ftInteger), in("ID", ftLargeint)},
                        [sql = std::move(sql)](ProcedureCall& call) {
                            call.result.recordSets.push_back(
                                queryTyped(call.session, sql, {call.arg(0), call.arg(1)}, kKeyColumns));
                        }};
}

ProcedureDef domainsOfLimitation() {
    return querying("dbo.LKMV_GDK_L",
                    ownersLinking(kDomainType, {{{kDomainOuterLimitations, 0}},
                                                {{kDomainInnerLimitations, kInnerLimitationType}, {kInnerAppliedLimitations, 0}},
                                                {{kDomainInnerLimitations, kInnerLimitationType},
                                                 {kInnerAppliedSubRoles, kAppliedSubRoleType},
                                                 {kSubRoleAppliedLimitations, 0}}}));
}

ProcedureDef rolesOfLimitation() {
    return querying("dbo.LKMV_GRK_L",
                    ownersLinking(kRoleType, {{{kRoleAvailableLimitations, 0}},
                                              {{kRoleDefaultLimitation, 0}},
                                              {{kRoleRightNodes, kRightNodeType}, {kNodeAvailableLimitations, 0}},
                                              {{kRoleRightNodes, kRightNodeType}, {kNodeDefaultLimitation, 0}}}));
}

// ---- assignments: the live descriptors (0:43) with their first group, role and domain links

// The descriptors as rows D_BB, D_ID, G_BB, G_ID, R_BB, R_ID, M_BB, M_ID (the domain) and the
// app of the model's assignment row of the same role, domain and group (A_BB, A_ID, NULL when
// none).
QString descriptors() {
    auto first = [](int property, const char* column) {
        return QStringLiteral("(SELECT l.%1 FROM (%2) l WHERE l.OBB = d.O_BB AND l.OID = d.O_ID ORDER BY l.ORDR LIMIT 1)")
            .arg(QString::fromLatin1(column))
            .arg(currentSystemLinks(kDescriptorType, property));
    };
    const QString rows = QStringLiteral(
                             "SELECT d.O_BB AS D_BB, d.O_ID AS D_ID, %1 AS G_BB, %2 AS G_ID, %3 AS R_BB, %4 AS R_ID, %5 AS M_BB,"
                             " %6 AS M_ID FROM O d WHERE d.O_OTBB = 0 AND d.O_OTID = %7 AND d.O_STAT <> 2")
                             .arg(first(kDescriptorGroup, "LBB"), first(kDescriptorGroup, "LID"), first(kDescriptorRole, "LBB"),
                                  first(kDescriptorRole, "LID"), first(kDescriptorDomain, "LBB"), first(kDescriptorDomain, "LID"))
                             .arg(kDescriptorType);
    return QStringLiteral(
               "SELECT x.*, (SELECT a.RMA_APPBB FROM RMA a WHERE a.RMA_ROLEBB = x.R_BB AND a.RMA_ROLEID = x.R_ID"
               " AND a.RMA_DOMBB = x.M_BB AND a.RMA_DOMID = x.M_ID AND a.RMA_GRPBB = x.G_BB AND a.RMA_GRPID = x.G_ID"
               " ORDER BY a.RMA_ID LIMIT 1) AS A_BB, (SELECT a.RMA_APPID FROM RMA a WHERE a.RMA_ROLEBB = x.R_BB"
               " AND a.RMA_ROLEID = x.R_ID AND a.RMA_DOMBB = x.M_BB AND a.RMA_DOMID = x.M_ID AND a.RMA_GRPBB = x.G_BB"
               " AND a.RMA_GRPID = x.G_ID ORDER BY a.RMA_ID LIMIT 1) AS A_ID FROM (%1) x")
        .arg(rows);
}

FieldDef keyColumn(const QString& name, bool identifier) { return FieldDef{name, identifier ? ftLargeint : ftInteger, 0}; }

// The items of one owner: the owner's slot (G, R or M) is the key; the other two named columns.
ProcedureDef items(const char* name, const char* ownerSlot, const QList<std::pair<QString, QString>>& others) {
    QStringList columns = {QStringLiteral("D_BB AS SECURITYITEM_OBB"), QStringLiteral("D_ID AS SECURITYITEM_OID")};
    QList<FieldDef> fields = {keyColumn(QStringLiteral("SECURITYITEM_OBB"), false),
                              keyColumn(QStringLiteral("SECURITYITEM_OID"), true)};
    for (const auto& [slot, column] : others) {
        columns << QStringLiteral("%1_BB AS %2_OBB").arg(slot, column) << QStringLiteral("%1_ID AS %2_OID").arg(slot, column);
        fields << keyColumn(column + QStringLiteral("_OBB"), false) << keyColumn(column + QStringLiteral("_OID"), true);
    }
    columns << QStringLiteral("A_BB AS APP_OBB") << QStringLiteral("A_ID AS APP_OID");
    fields << keyColumn(QStringLiteral("APP_OBB"), false) << keyColumn(QStringLiteral("APP_OID"), true);
    const QString sql = QStringLiteral("SELECT %1 FROM (%2) WHERE %3_BB = ?1 AND %3_ID = ?2 ORDER BY D_BB, D_ID")
                            .arg(columns.join(QStringLiteral(", ")), descriptors(), QString::fromLatin1(ownerSlot));
    return ProcedureDef{QString::fromLatin1(name), {in("BB", ftInteger), in("ID", ftLargeint)},
                        [sql, fields](ProcedureCall& call) {
                            call.result.recordSets.push_back(queryTyped(call.session, sql, {call.arg(0), call.arg(1)}, fields));
                        }};
}

// ---- the in-use questions: the domains of live descriptors and what they apply

QString assignedDomains() {
    return QStringLiteral("SELECT DISTINCT M_BB AS OBB, M_ID AS OID FROM (%1) WHERE M_BB IS NOT NULL").arg(descriptors());
}

// A procedure answering AYes when the query (binds: the arguments) has a row, else ANo.
ProcedureDef question(const char* name, std::vector<ProcedureParam> params, QString sql, int yes, int no) {
    return ProcedureDef{QString::fromLatin1(name), std::move(params), [sql = std::move(sql), yes, no](ProcedureCall& call) {
                            QList<QVariant> binds;
                            for (const QVariant& arg : call.args) binds.append(arg);
                            const RecordSetPtr rows = queryTyped(call.session, sql, binds, {FieldDef{QStringLiteral("N"), ftInteger, 0}});
                            call.returnValue = rows->rows.empty() ? no : yes;
                        }};
}

// Inner limitations (0:49) of assigned domains: D (the domain) and I (the inner limitation).
QString assignedInnerLimitations() {
    return QStringLiteral("SELECT a.OBB AS DBB, a.OID AS DID, i.LBB AS IBB, i.LID AS IID FROM (%1) a JOIN (%2) i"
                          " ON i.OBB = a.OBB AND i.OID = a.OID")
        .arg(assignedDomains(), currentSystemLinks(kDomainType, kDomainInnerLimitations));
}

ProcedureDef outerLimitationUsed() {
    return question("dbo.LKMV_IOLU",
                    {in("R_BB", ftInteger), in("R_ID", ftLargeint), in("OL_BB", ftInteger), in("OL_ID", ftLargeint)},
                    QStringLiteral("SELECT 1 FROM (%1) x JOIN (%2) o ON o.OBB = x.M_BB AND o.OID = x.M_ID"
                                   " WHERE x.R_BB = ?1 AND x.R_ID = ?2 AND o.LBB = ?3 AND o.LID = ?4 LIMIT 1")
                        .arg(descriptors(), currentSystemLinks(kDomainType, kDomainOuterLimitations)),
                    4024, 4025);
}

ProcedureDef nodeUsed() {
    return question("dbo.LKMV_INUA", {in("N_BB", ftInteger), in("N_ID", ftLargeint)},
                    QStringLiteral("SELECT 1 FROM (%1) i JOIN (%2) n ON n.OBB = i.IBB AND n.OID = i.IID"
                                   " WHERE n.LBB = ?1 AND n.LID = ?2 LIMIT 1")
                        .arg(assignedInnerLimitations(), currentSystemLinks(kInnerLimitationType, kInnerAvailabilityNode)),
                    4027, 4028);
}

// Applied sub-roles of inner limitations of assigned domains: N (the node) and R (the role).
QString assignedSubRoles() {
    return QStringLiteral("SELECT n.LBB AS NBB, n.LID AS NID, r.LBB AS RBB, r.LID AS RID FROM (%1) i"
                          " JOIN (%2) n ON n.OBB = i.IBB AND n.OID = i.IID JOIN (%3) s ON s.OBB = i.IBB AND s.OID = i.IID"
                          " JOIN (%4) r ON r.OBB = s.LBB AND r.OID = s.LID")
        .arg(assignedInnerLimitations(), currentSystemLinks(kInnerLimitationType, kInnerAvailabilityNode),
             currentSystemLinks(kInnerLimitationType, kInnerAppliedSubRoles),
             currentSystemLinks(kAppliedSubRoleType, kSubRoleRole));
}

ProcedureDef subRoleUsed() {
    return question("dbo.LKMV_ISUA",
                    {in("N_BB", ftInteger), in("N_ID", ftLargeint), in("R_BB", ftInteger), in("R_ID", ftLargeint)},
                    QStringLiteral("SELECT 1 FROM (%1) WHERE NBB = ?1 AND NID = ?2 AND RBB = ?3 AND RID = ?4 LIMIT 1")
                        .arg(assignedSubRoles()),
                    4030, 4031);
}

ProcedureDef roleUsedAsSubRole() {
    return question("dbo.LKMV_IRUS", {in("R_BB", ftInteger), in("R_ID", ftLargeint)},
                    QStringLiteral("SELECT 1 FROM (%1) WHERE RBB = ?1 AND RID = ?2 LIMIT 1").arg(assignedSubRoles()), 4033,
                    4034);
}

ProcedureDef rolesForType() {
    return ProcedureDef{QStringLiteral("dbo.LKMV_GRQSR"), {in("OTBB", ftInteger), in("OTID", ftLargeint)},
                        [](ProcedureCall& call) {
                            const QString sql = QStringLiteral(
                                "SELECT r.O_BB, r.O_ID FROM O r WHERE r.O_OTBB = 0 AND r.O_OTID = %1 AND r.O_STAT <> 2"
                                " AND EXISTS (SELECT 1 FROM OP p JOIN OPVOTL t ON t.OPVOTL_OPVOPBB = p.OP_BB"
                                " AND t.OPVOTL_OPVOPID = p.OP_ID WHERE p.OP_OBB = r.O_BB AND p.OP_OID = r.O_ID"
                                " AND p.OP_OTPBB = 0 AND p.OP_OTPID = %2 AND t.OPVOTL_OTBB = ?1 AND t.OPVOTL_OTID = ?2)"
                                " ORDER BY r.O_BB, r.O_ID").arg(kRoleType).arg(kRoleInformationType);
                            call.result.recordSets.push_back(queryTyped(call.session, sql, {call.arg(0), call.arg(1)}, kKeyColumns));
                        }};
}

// ---- the assignment rows of the rights model (RMA)

const QList<FieldDef> kAssignmentColumns = {
    FieldDef{QStringLiteral("ROLE_BB"), ftInteger, 0},   FieldDef{QStringLiteral("ROLE_ID"), ftLargeint, 0},
    FieldDef{QStringLiteral("DOMAIN_BB"), ftInteger, 0}, FieldDef{QStringLiteral("DOMAIN_ID"), ftLargeint, 0},
    FieldDef{QStringLiteral("GROUP_BB"), ftInteger, 0},  FieldDef{QStringLiteral("GROUP_ID"), ftLargeint, 0},
    FieldDef{QStringLiteral("USER_BB"), ftInteger, 0},   FieldDef{QStringLiteral("USER_ID"), ftLargeint, 0},
    FieldDef{QStringLiteral("APP_BB"), ftInteger, 0},    FieldDef{QStringLiteral("APP_ID"), ftLargeint, 0}};

QString assignmentRows(const QString& condition) {
    return QStringLiteral("SELECT RMA_ROLEBB, RMA_ROLEID, RMA_DOMBB, RMA_DOMID, RMA_GRPBB, RMA_GRPID, RMA_USRBB, RMA_USRID,"
                          " RMA_APPBB, RMA_APPID FROM RMA WHERE %1 ORDER BY RMA_ID")
        .arg(condition);
}

ProcedureDef groupAssignments() {
    return ProcedureDef{QStringLiteral("dbo.LKMV_GGA"),
                        {in("BB", ftInteger), in("ID", ftLargeint), in("UBB", ftInteger), in("UID", ftLargeint)},
                        [](ProcedureCall& call) {
                            const QString sql = assignmentRows(QStringLiteral(
                                "(RMA_GRPBB = ?1 AND RMA_GRPID = ?2) OR (NOT (?3 = -1 AND ?4 = -1) AND RMA_USRBB = ?3 AND RMA_USRID = ?4)"));
                            call.result.recordSets.push_back(queryTyped(
                                call.session, sql, {call.arg(0), call.arg(1), call.arg(2), call.arg(3)}, kAssignmentColumns));
                        }};
}

ProcedureDef roleAssignments() {
    return ProcedureDef{QStringLiteral("dbo.LKMV_GRA"), {in("BB", ftInteger), in("ID", ftLargeint)}, [](ProcedureCall& call) {
                            const QString sql = assignmentRows(QStringLiteral("RMA_ROLEBB = ?1 AND RMA_ROLEID = ?2"));
                            call.result.recordSets.push_back(
                                queryTyped(call.session, sql, {call.arg(0), call.arg(1)}, kAssignmentColumns));
                        }};
}

}  // namespace

void addDefinitionRightsProcedures(ProcedureRegistry& registry) {
    registry.add(domainsOfLimitation());
    registry.add(rolesOfLimitation());
    registry.add(items("dbo.LKMV_GSI_D", "M", {{QStringLiteral("G"), QStringLiteral("GROUP")}, {QStringLiteral("R"), QStringLiteral("ROLE")}}));
    registry.add(items("dbo.LKMV_GSI_R", "R", {{QStringLiteral("M"), QStringLiteral("DOMAIN")}, {QStringLiteral("G"), QStringLiteral("GROUP")}}));
    registry.add(items("dbo.LKMV_GSI_G", "G", {{QStringLiteral("M"), QStringLiteral("DOMAIN")}, {QStringLiteral("R"), QStringLiteral("ROLE")}}));
    registry.add(outerLimitationUsed());
    registry.add(nodeUsed());
    registry.add(subRoleUsed());
    registry.add(roleUsedAsSubRole());
    registry.add(rolesForType());
    registry.add(groupAssignments());
    registry.add(roleAssignments());
}

}  // namespace kves
