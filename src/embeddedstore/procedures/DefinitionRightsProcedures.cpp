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

}  // namespace

void addDefinitionRightsProcedures(ProcedureRegistry& registry) {
    registry.add(domainsOfLimitation());
    registry.add(rolesOfLimitation());
}

}  // namespace kves
