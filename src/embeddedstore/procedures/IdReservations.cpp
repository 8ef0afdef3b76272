#include "IdReservations.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "Sqlite.h"
#include "SqlErrors.h"

#include <limits>

namespace kves {

namespace {

const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS kvsys_id_counters (
    kind TEXT PRIMARY KEY NOT NULL,
    next_id INTEGER NOT NULL CHECK (next_id >= 1)) WITHOUT ROWID;
)SQL";

void installCounters(sqlite3* db) {
    execSql(db, kSchema);
    QList<QList<QVariant>> counters;
    for (const IdKind& kind : idKinds()) counters.append({kind.code, 1});
    insertMissingRows(db, QStringLiteral("kvsys_id_counters"), {QStringLiteral("kind"), QStringLiteral("next_id")},
                      counters);
}

// Moves the counter by `count` and returns the first identifier of the block; raises 8115
// when the block would pass `last`.
int64_t reserve(SessionContext& session, const QString& kind, int64_t count, int64_t last) {
    Statement update(session.db(),
                     QStringLiteral("UPDATE kvsys_id_counters SET next_id = next_id + ?1 "
                                    "WHERE kind = ?2 AND next_id <= ?3 - ?1 + 1 RETURNING next_id - ?1"),
                     session.spid());
    update.bindAll({QVariant::fromValue<qint64>(count), kind, QVariant::fromValue<qint64>(last)});
    if (!update.next()) {
        sqlerr::raise(8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.")
                                .arg(last == std::numeric_limits<int32_t>::max() ? QStringLiteral("int")
                                                                                 : QStringLiteral("bigint")),
                      QStringLiteral("22003"));
    }
    const int64_t first = update.integer(0);
    update.run();  // finishes the statement
    return first;
}

ProcedureDef reservationProcedure(const IdKind& kind) {
    ProcedureDef def{QStringLiteral("dbo.R_") + kind.code,
                     {inParam(QStringLiteral("COUNT"), kvp::db::ftInteger),
                      outParam(QStringLiteral("FIRST"), kvp::db::ftLargeint)},
                     {}};
    // The wide kinds stop one short of the largest bigint, so that the counter never overflows.
    const int64_t last = kind.wide ? std::numeric_limits<int64_t>::max() - 1 : std::numeric_limits<int32_t>::max();
    def.handler = [code = kind.code, last](ProcedureCall& call) {
        const int64_t count = call.arg(0).isNull() ? 0 : call.arg(0).toLongLong();
        const int64_t first = count < 1 ? -1 : reserve(call.session, code, count, last);
        call.setOutput(1, QVariant::fromValue<qint64>(first));
        call.returnValue = 0;
    };
    return def;
}

}  // namespace

const std::vector<IdKind>& idKinds() {
    static const std::vector<IdKind> kinds = [] {
        std::vector<IdKind> list;
        for (const char* code : {"OID", "OPID", "OPVTTSTID", "OPVTTLTID", "OPVWFBID"})
            list.push_back({QString::fromLatin1(code), true});
        for (const char* code : {"OTID", "OTPID", "OTPTID", "TID", "OTPRGID", "OTPRGRID", "FQOTPSSID", "ACID", "GVSID",
                                 "GVID", "IRSID", "IRFLTID", "IRRGID", "IRRGRID", "IRFLTPARAMID"})
            list.push_back({QString::fromLatin1(code), false});
        for (const char* code : {"IAID", "OTAMID", "OTPAMID", "OTPTCAMID", "OAMID", "GAMID"})
            list.push_back({QString::fromLatin1(code), true});
        for (const char* code : {"LCID", "CNDID"}) list.push_back({QString::fromLatin1(code), false});
        return list;
    }();
    return kinds;
}

void addIdReservationProcedures(ProcedureRegistry& registry) {
    for (const IdKind& kind : idKinds()) registry.add(reservationProcedure(kind));
    registry.addSchemaInstaller(installCounters);
}

}  // namespace kves
