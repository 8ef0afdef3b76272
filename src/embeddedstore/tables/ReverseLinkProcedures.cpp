#include "ReverseLinkProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "SessionContext.h"
#include "Sqlite.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace kves {

using namespace kvp::db;

namespace {

// Per value of the forward property that links to the object ?1, ?2: its newest link
// date-time not later than ?5, ?6 (as one number: days, then the day's fraction). A value
// counts when any of its link rows up to then names the object.
const QString kLinkingValues = QStringLiteral(
    "SELECT OP_BB, OP_ID, MAX(l.OPVOL_OPVDAT * 1000000000 + l.OPVOL_OPVTIM)"
    " FROM OP JOIN OPVOL l ON l.OPVOL_OPVOPBB = OP_BB AND l.OPVOL_OPVOPID = OP_ID"
    " WHERE OP_OTPBB = ?3 AND OP_OTPID = ?4"
    " AND (l.OPVOL_OPVDAT < ?5 OR (l.OPVOL_OPVDAT = ?5 AND l.OPVOL_OPVTIM <= ?6))"
    " AND ((?7 = 0 AND ?8 = 0) OR (OP_HOBB = ?7 AND OP_HOID = ?8))"
    " AND EXISTS (SELECT 1 FROM OPVOL t WHERE t.OPVOL_OPVOPBB = OP_BB AND t.OPVOL_OPVOPID = OP_ID"
    "   AND t.OPVOL_OBB = ?1 AND t.OPVOL_OID = ?2"
    "   AND (t.OPVOL_OPVDAT < ?5 OR (t.OPVOL_OPVDAT = ?5 AND t.OPVOL_OPVTIM <= ?6)))"
    " GROUP BY OP_BB, OP_ID ORDER BY OP_BB, OP_ID");

// FNV-1a over the bytes of one number, little end first.
void mix(uint32_t& hash, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        hash ^= uint32_t((value >> (8 * i)) & 0xffu);
        hash *= 16777619u;
    }
}

// The forward properties of "BB;ID;BB;ID;...": pairs of decimal numbers; an entry that is not
// a number, and a Birthbase without its Identifier, name no property.
std::vector<std::pair<int32_t, int32_t>> forwardProperties(const QString& keys) {
    const QStringList parts = keys.split(u';');
    std::vector<std::pair<int32_t, int32_t>> properties;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        bool bbOk = false;
        bool idOk = false;
        const int32_t bb = parts.at(i).trimmed().toInt(&bbOk);
        const int32_t id = parts.at(i + 1).trimmed().toInt(&idOk);
        if (bbOk && idOk) properties.emplace_back(bb, id);
    }
    return properties;
}

void reverseLinkChecksums(ProcedureCall& call) {  // OBB, OID, HOBB, HOID, OTPKEYS, DAT, TIM
    static const QList<FieldDef> fields = {
        {QStringLiteral("OP_OTPBB"), ftInteger, 0}, {QStringLiteral("OP_OTPID"), ftInteger, 0},
        {QStringLiteral("OP_STAT"), ftSmallint, 0}, {QStringLiteral("OPV_STAT"), ftSmallint, 0},
        {QStringLiteral("DATTIME_CHECKSUM"), ftInteger, 0}};
    ReverseLinkScope scope;
    scope.ObjectBB = call.arg(0).toInt();
    scope.ObjectID = call.arg(1).toLongLong();
    scope.HomeOrganizationBB = call.arg(2).toInt();
    scope.HomeOrganizationID = call.arg(3).toLongLong();
    scope.Date = call.arg(5).toInt();
    scope.Time = call.arg(6).toInt();
    std::vector<std::vector<QVariant>> rows;
    for (const auto& [bb, id] : forwardProperties(call.arg(4).toString())) {
        scope.ForwardPropertyBB = bb;
        scope.ForwardPropertyID = id;
        bool hasLinks = false;
        const int32_t checksum = reverseLinksDateTimeChecksum(call.session, scope, hasLinks);
        if (hasLinks) rows.push_back({bb, id, 1, 1, checksum});
    }
    call.result.recordSets.push_back(makeRecordSet(fields, rows));
}

}  // namespace

int32_t reverseLinksDateTimeChecksum(SessionContext& session, const ReverseLinkScope& scope, bool& hasLinks) {
    const RecordSetPtr values = queryRecordSet(
        session.db(), kLinkingValues,
        {scope.ObjectBB, qint64(scope.ObjectID), scope.ForwardPropertyBB, scope.ForwardPropertyID, scope.Date, scope.Time,
         scope.HomeOrganizationBB, qint64(scope.HomeOrganizationID)},
        session.spid());
    hasLinks = !values->rows.empty();
    if (!hasLinks) return 0;
    uint32_t hash = 2166136261u;
    for (const auto& row : values->rows) {
        mix(hash, uint64_t(row.at(0).toLongLong()), 4);
        mix(hash, uint64_t(row.at(1).toLongLong()), 8);
        mix(hash, uint64_t(row.at(2).toLongLong()), 8);
    }
    return int32_t(hash);
}

void addReverseLinkProcedures(ProcedureRegistry& registry) {
    registry.add({QStringLiteral("dbo.SKO_ROL_GVDTCS_ALL"),
                  {inParam(QStringLiteral("OBB"), ftInteger), inParam(QStringLiteral("OID"), ftLargeint),
                   inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint),
                   inParam(QStringLiteral("OTPKEYS"), ftString), inParam(QStringLiteral("DAT"), ftInteger),
                   inParam(QStringLiteral("TIM"), ftInteger)},
                  reverseLinkChecksums});
}

}  // namespace kves
