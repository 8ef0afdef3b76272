#include "DefinitionLinkProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "SqlErrors.h"

namespace kves {

using namespace kvp::db;

namespace {

ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }

std::vector<ProcedureParam> valueKey() {
    return {in("OPVOPBB", ftInteger), in("OPVOPID", ftLargeint), in("OPVDAT", ftInteger), in("OPVTIM", ftInteger)};
}

QList<FieldDef> keyFields(const char* prefix) {
    const QString p = QString::fromLatin1(prefix);
    return {{p + QStringLiteral("OPVOPBB"), ftInteger, 0},
            {p + QStringLiteral("OPVOPID"), ftLargeint, 0},
            {p + QStringLiteral("OPVDAT"), ftInteger, 0},
            {p + QStringLiteral("OPVTIM"), ftInteger, 0}};
}

QList<QVariant> args(const ProcedureCall& call, size_t count) {
    QList<QVariant> binds;
    for (size_t i = 0; i < count; ++i) binds << call.arg(i);
    return binds;
}

// Rows of the property row ?1, ?2 at or before the version ?3, ?4.
const QString kAtOrBefore = QStringLiteral(
    "OPVOTL_OPVOPBB = ?1 AND OPVOTL_OPVOPID = ?2 AND (OPVOTL_OPVDAT < ?3 OR (OPVOTL_OPVDAT = ?3 AND OPVOTL_OPVTIM <= ?4))");

void readTypeLinks(ProcedureCall& call) {
    static const QList<FieldDef> fields =
        keyFields("OPVOTL_") + QList<FieldDef>{{QStringLiteral("OPVOTL_OTBB"), ftInteger, 0}, {QStringLiteral("OPVOTL_OTID"), ftInteger, 0}};
    call.result.recordSets.push_back(queryTyped(
        call.session,
        QStringLiteral("SELECT OPVOTL_OPVOPBB, OPVOTL_OPVOPID, ?3, ?4, OPVOTL_OTBB, OPVOTL_OTID FROM OPVOTL WHERE ") + kAtOrBefore +
            QStringLiteral(" ORDER BY OPVOTL_OPVDAT, OPVOTL_OPVTIM, OPVOTL_OTBB, OPVOTL_OTID"),
        args(call, 4), fields));
}

void readPropertyLinks(ProcedureCall& call) {
    static const QList<FieldDef> fields =
        keyFields("OPVOTPL_") + QList<FieldDef>{{QStringLiteral("OPVOTPL_OTPBB"), ftInteger, 0},
                                                {QStringLiteral("OPVOTPL_OTPID"), ftInteger, 0},
                                                {QStringLiteral("OPVOTPL_ORDR"), ftSmallint, 0}};
    call.result.recordSets.push_back(queryTyped(
        call.session,
        QStringLiteral("SELECT OPVOTPL_OPVOPBB, OPVOTPL_OPVOPID, OPVOTPL_OPVDAT, OPVOTPL_OPVTIM, OPVOTPL_OTPBB, OPVOTPL_OTPID,"
                       " OPVOTPL_ORDR FROM OPVOTPL WHERE OPVOTPL_OPVOPBB = ?1 AND OPVOTPL_OPVOPID = ?2 AND OPVOTPL_OPVDAT = ?3"
                       " AND OPVOTPL_OPVTIM = ?4 ORDER BY OPVOTPL_ORDR, OPVOTPL_OTPBB, OPVOTPL_OTPID"),
        args(call, 4), fields));
}

// The object keys of a key list: pairs of whole numbers separated by ";".
std::vector<std::pair<qint64, qint64>> objectKeys(const QString& AText) {
    const QStringList parts = AText.split(u';', Qt::SkipEmptyParts);
    if (parts.size() % 2 != 0) sqlerr::raise(sqlerr::kUserError, QStringLiteral("OKEYS is no list of object keys."));
    std::vector<std::pair<qint64, qint64>> keys;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        bool bbOk = false, idOk = false;
        const qint64 bb = parts[i].trimmed().toLongLong(&bbOk);
        const qint64 id = parts[i + 1].trimmed().toLongLong(&idOk);
        if (!bbOk || !idOk) sqlerr::raise(sqlerr::kUserError, QStringLiteral("OKEYS is no list of object keys."));
        keys.emplace_back(bb, id);
    }
    return keys;
}

// The property links of the newest value of property ?3, ?4 of object ?1, ?2.
const QString kLinksOfObject = QStringLiteral(
    "SELECT OPVOTPL_OTPBB, OPVOTPL_OTPID FROM OP JOIN OPV ON OPV_OPBB = OP_BB AND OPV_OPID = OP_ID AND (OPV_DAT, OPV_TIM) = ("
    "  SELECT v.OPV_DAT, v.OPV_TIM FROM OPV v WHERE v.OPV_OPBB = OP_BB AND v.OPV_OPID = OP_ID"
    "  ORDER BY v.OPV_DAT DESC, v.OPV_TIM DESC LIMIT 1)"
    " JOIN OPVOTPL ON OPVOTPL_OPVOPBB = OPV_OPBB AND OPVOTPL_OPVOPID = OPV_OPID AND OPVOTPL_OPVDAT = OPV_DAT"
    "  AND OPVOTPL_OPVTIM = OPV_TIM"
    " WHERE OP_OBB = ?1 AND OP_OID = ?2 AND OP_OTPBB = ?3 AND OP_OTPID = ?4 AND OPV_STAT = 1"
    " ORDER BY OPVOTPL_ORDR, OPVOTPL_OTPBB, OPVOTPL_OTPID");

void readLinksOfObjects(ProcedureCall& call) {  // OKEYS, OTPBB, OTPID
    static const QList<FieldDef> fields = {{QStringLiteral("BB"), ftInteger, 0},
                                           {QStringLiteral("ID"), ftLargeint, 0},
                                           {QStringLiteral("OTPBB"), ftInteger, 0},
                                           {QStringLiteral("OTPID"), ftInteger, 0}};
    std::vector<std::vector<QVariant>> rows;
    for (const auto& [bb, id] : objectKeys(call.arg(0).toString())) {
        const RecordSetPtr links =
            queryTyped(call.session, kLinksOfObject, {QVariant(bb), QVariant(id), call.arg(1), call.arg(2)},
                       {{QStringLiteral("OTPBB"), ftInteger, 0}, {QStringLiteral("OTPID"), ftInteger, 0}});
        if (links->rows.empty()) rows.push_back({QVariant(bb), QVariant(id), QVariant(), QVariant()});
        for (const auto& link : links->rows) rows.push_back({QVariant(bb), QVariant(id), link[0], link[1]});
    }
    call.result.recordSets.push_back(makeRecordSet(fields, rows));
}

}  // namespace

void addDefinitionLinkProcedures(ProcedureRegistry& registry) {
    registry.add({QStringLiteral("dbo.SKOPVOTLL_R"), valueKey(), readTypeLinks});
    registry.add({QStringLiteral("dbo.SKOPVOTPLL_R"), valueKey(), readPropertyLinks});
    std::vector<ProcedureParam> typeLink = valueKey();
    typeLink.push_back(in("OTBB", ftInteger));
    typeLink.push_back(in("OTID", ftInteger));
    registry.add({QStringLiteral("dbo.SKOPVOTL_D"), typeLink, [](ProcedureCall& call) {
                      runStatementsAtomically(
                          call.session, {{QStringLiteral("DELETE FROM OPVOTL WHERE ") + kAtOrBefore +
                                              QStringLiteral(" AND OPVOTL_OTBB = ?5 AND OPVOTL_OTID = ?6"),
                                          args(call, 6)}});
                  }});
    std::vector<ProcedureParam> propertyLink = valueKey();
    propertyLink.push_back(in("OTPBB", ftInteger));
    propertyLink.push_back(in("OTPID", ftInteger));
    registry.add({QStringLiteral("dbo.SKOPVOTPL_D"), propertyLink, [](ProcedureCall& call) {
                      runStatementsAtomically(
                          call.session,
                          {{QStringLiteral("DELETE FROM OPVOTPL WHERE OPVOTPL_OPVOPBB = ?1 AND OPVOTPL_OPVOPID = ?2"
                                           " AND OPVOTPL_OPVDAT = ?3 AND OPVOTPL_OPVTIM = ?4 AND OPVOTPL_OTPBB = ?5"
                                           " AND OPVOTPL_OTPID = ?6"),
                            args(call, 6)}});
                  }});
    registry.add({QStringLiteral("dbo.LKMV_R_OTPL"), {in("OKEYS", ftString), in("OTPBB", ftInteger), in("OTPID", ftInteger)},
                  readLinksOfObjects});
}

}  // namespace kves
