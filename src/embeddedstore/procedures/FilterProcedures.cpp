#include "FilterProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "Sqlite.h"

#include <QSet>

namespace kves {

using namespace kvp::db;

namespace {

constexpr int kFilterType = 15;
constexpr int kResultType = 41;
constexpr int kKind = 44;
constexpr int kName = 39;
constexpr int kPublication = 276;
constexpr int kAppFilters = 517;
constexpr int kAppLimitations = 516;
constexpr int kPromotionDepth = 6;

// The current value row of property (0, ?3) of object (?1, ?2) at ?4/?5 (negative ?4: the newest).
const QString kCurrentValue = QStringLiteral(
    "SELECT v.OPV_OPBB AS OPBB, v.OPV_OPID AS OPID, v.OPV_DAT AS DAT, v.OPV_TIM AS TIM, v.OPV_STAT AS STAT,"
    " COALESCE(v.OPV_VFLT, v.OPV_VCHC) AS VAL FROM OPV v WHERE v.OPV_OBB = ?1 AND v.OPV_OID = ?2"
    " AND v.OPV_OTPBB = 0 AND v.OPV_OTPID = ?3"
    " AND (?4 < 0 OR v.OPV_DAT < ?4 OR (v.OPV_DAT = ?4 AND v.OPV_TIM <= ?5))"
    " ORDER BY v.OPV_DAT DESC, v.OPV_TIM DESC LIMIT 1");

struct Key {
    qint64 bb = 0;
    qint64 id = 0;
    bool operator==(const Key& o) const { return bb == o.bb && id == o.id; }
};

struct At {
    QVariant dat = -1;
    QVariant tim = -1;
};

QList<Key> keys(SessionContext& session, const QString& sql, const QList<QVariant>& binds) {
    Statement statement(session.db(), sql, session.spid());
    statement.bindAll(binds);
    QList<Key> result;
    while (statement.next()) result.append({statement.integer(0), statement.integer(1)});
    return result;
}

// The objects linked through the property's current value, in link order.
QList<Key> links(SessionContext& session, const Key& object, int property, const At& at = {}) {
    return keys(session,
                QStringLiteral("SELECT l.OPVOL_OBB, l.OPVOL_OID FROM (%1) cur JOIN OPVOL l ON l.OPVOL_OPVOPBB = cur.OPBB"
                               " AND l.OPVOL_OPVOPID = cur.OPID AND l.OPVOL_OPVDAT = cur.DAT AND l.OPVOL_OPVTIM = cur.TIM"
                               " WHERE cur.STAT = 1 ORDER BY l.OPVOL_ORDR, l.OPVOL_OBB, l.OPVOL_OID")
                    .arg(kCurrentValue),
                {object.bb, object.id, property, at.dat, at.tim});
}

QList<Key> typeLinks(SessionContext& session, const Key& object, int property, const At& at = {}) {
    return keys(session,
                QStringLiteral("SELECT t.OPVOTL_OTBB, t.OPVOTL_OTID FROM (%1) cur JOIN OPVOTL t ON t.OPVOTL_OPVOPBB = cur.OPBB"
                               " AND t.OPVOTL_OPVOPID = cur.OPID AND t.OPVOTL_OPVDAT = cur.DAT AND t.OPVOTL_OPVTIM = cur.TIM"
                               " WHERE cur.STAT = 1 ORDER BY t.OPVOTL_OTBB, t.OPVOTL_OTID")
                    .arg(kCurrentValue),
                {object.bb, object.id, property, at.dat, at.tim});
}

// The number or choice of the property's current value; NULL without one.
QVariant number(SessionContext& session, const Key& object, int property, const At& at = {}) {
    Statement statement(session.db(), QStringLiteral("SELECT VAL FROM (%1) WHERE STAT = 1").arg(kCurrentValue),
                        session.spid());
    statement.bindAll({object.bb, object.id, property, at.dat, at.tim});
    return statement.next() ? statement.value(0) : QVariant();
}

// The short text of the current value's translation: ?6 first, then ?7, then any.
QVariant text(SessionContext& session, const Key& object, int property, const At& at, const QVariant& lang,
              const QVariant& fallback) {
    Statement statement(session.db(),
                        QStringLiteral("SELECT s.OPVST_TXT FROM (%1) cur JOIN OPVTT t ON t.OPVTT_OPVOPBB = cur.OPBB"
                                       " AND t.OPVTT_OPVOPID = cur.OPID AND t.OPVTT_OPVDAT = cur.DAT AND t.OPVTT_OPVTIM = cur.TIM"
                                       " JOIN OPVST s ON s.OPVST_ID = t.OPVTT_STID WHERE cur.STAT = 1"
                                       " ORDER BY (t.OPVTT_LANG = ?6) DESC, (t.OPVTT_LANG = ?7) DESC, t.OPVTT_LANG LIMIT 1")
                            .arg(kCurrentValue),
                        session.spid());
    statement.bindAll({object.bb, object.id, property, at.dat, at.tim, lang, fallback});
    return statement.next() ? statement.value(0) : QVariant();
}

QVariant objectType(SessionContext& session, const Key& object, int column) {
    Statement statement(session.db(), QStringLiteral("SELECT O_OTBB, O_OTID FROM O WHERE O_BB = ?1 AND O_ID = ?2"),
                        session.spid());
    statement.bindAll({object.bb, object.id});
    return statement.next() ? statement.value(column) : QVariant();
}

QList<int> properties(SessionContext& session, const Key& object) {
    Statement statement(session.db(),
                        QStringLiteral("SELECT DISTINCT OPV_OTPID FROM OPV WHERE OPV_OBB = ?1 AND OPV_OID = ?2"
                                       " AND OPV_OTPBB = 0 ORDER BY OPV_OTPID"),
                        session.spid());
    statement.bindAll({object.bb, object.id});
    QList<int> result;
    while (statement.next()) result.append(int(statement.integer(0)));
    return result;
}

ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }

QList<FieldDef> keyColumns() { return {FieldDef{QStringLiteral("BB"), ftInteger, 0}, FieldDef{QStringLiteral("ID"), ftLargeint, 0}}; }

void keyRows(ProcedureCall& call, const QList<Key>& found) {
    std::vector<std::vector<QVariant>> rows;
    for (const Key& key : found) rows.push_back({key.bb, key.id});
    call.result.recordSets.push_back(makeRecordSet(keyColumns(), rows));
}

Key argKey(ProcedureCall& call, size_t first) {
    return {call.arg(first).toLongLong(), call.arg(first + 1).toLongLong()};
}

ProcedureDef linkedObjects() {
    return {QStringLiteral("dbo.LKMV_GLO"),
            {in("OBB", ftInteger), in("OID", ftLargeint), in("OTPBB", ftInteger), in("OTPID", ftInteger)},
            [](ProcedureCall& call) {
                // Only system properties (birthbase 0) carry these links.
                const bool system = call.arg(2).toInt() == 0;
                keyRows(call, system ? links(call.session, argKey(call, 0), call.arg(3).toInt()) : QList<Key>());
            }};
}

bool hasResultType(SessionContext& session, const Key& filter, qint64 typeBB, qint64 typeID) {
    const QList<Key> types = typeLinks(session, filter, kResultType);
    return types.size() == 1 && types.first() == Key{typeBB, typeID};
}

ProcedureDef appOffers(const QString& name, int property) {
    return {name,
            {in("ABB", ftInteger), in("AID", ftLargeint), in("OTBB", ftInteger), in("OTID", ftInteger)},
            [property](ProcedureCall& call) {
                QList<Key> found;
                for (const Key& key : links(call.session, argKey(call, 0), property))
                    if (hasResultType(call.session, key, call.arg(2).toLongLong(), call.arg(3).toLongLong()))
                        found.append(key);
                keyRows(call, found);
            }};
}

// The organisation's filter objects of the kind that have exactly one result type.
std::vector<std::vector<QVariant>> fixedRows(SessionContext& session, const Key& home, int kind, bool withName) {
    const QList<Key> filters =
        keys(session,
             QStringLiteral("SELECT O_BB, O_ID FROM O WHERE O_OTBB = 0 AND O_OTID = ?1 AND O_HOBB = ?2 AND O_HOID = ?3"
                            " ORDER BY O_BB, O_ID"),
             {kFilterType, home.bb, home.id});
    std::vector<std::vector<QVariant>> rows;
    for (const Key& filter : filters) {
        const QVariant value = number(session, filter, kKind);
        const QList<Key> types = typeLinks(session, filter, kResultType);
        if (!value.isValid() || value.toInt() != kind || types.size() != 1)
            continue;
        std::vector<QVariant> row{filter.bb, filter.id, types.first().bb, types.first().id};
        if (withName) row.push_back(text(session, filter, kName, {}, QVariant(), QVariant()));
        rows.push_back(row);
    }
    return rows;
}

ProcedureDef fixedFilters() {
    return {QStringLiteral("dbo.LKMV_GFF"), {in("HOBB", ftInteger), in("HOID", ftLargeint)}, [](ProcedureCall& call) {
                call.result.recordSets.push_back(makeRecordSet(
                    keyColumns() + QList<FieldDef>{FieldDef{QStringLiteral("OTBB"), ftInteger, 0},
                                                   FieldDef{QStringLiteral("OTID"), ftInteger, 0},
                                                   FieldDef{QStringLiteral("TXT"), ftWideString, 450}},
                    fixedRows(call.session, argKey(call, 0), 1, true)));
            }};
}

ProcedureDef fixedLimitations() {
    return {QStringLiteral("dbo.LKMV_GFL"), {in("HOBB", ftInteger), in("HOID", ftLargeint)}, [](ProcedureCall& call) {
                call.result.recordSets.push_back(makeRecordSet(
                    keyColumns() + QList<FieldDef>{FieldDef{QStringLiteral("OTBB"), ftInteger, 0},
                                                   FieldDef{QStringLiteral("OTID"), ftInteger, 0}},
                    fixedRows(call.session, argKey(call, 0), 5, false)));
            }};
}

// Every object linked (in any property) from the start, at most kPromotionDepth links away.
QList<Key> reachable(SessionContext& session, const Key& start) {
    QList<Key> found{start};
    QSet<QPair<qint64, qint64>> seen{{start.bb, start.id}};
    QList<Key> level{start};
    for (int depth = 0; depth < kPromotionDepth && !level.isEmpty(); ++depth) {
        QList<Key> next;
        for (const Key& object : level)
            for (int property : properties(session, object))
                for (const Key& link : links(session, object, property))
                    if (!seen.contains({link.bb, link.id})) {
                        seen.insert({link.bb, link.id});
                        next.append(link);
                        found.append(link);
                    }
        level = next;
    }
    return found;
}

ProcedureDef promoteFilters() {
    return {QStringLiteral("dbo.LKMV_PMTFLT"), {in("BB", ftInteger), in("ID", ftLargeint)}, [](ProcedureCall& call) {
                std::vector<std::pair<QString, QList<QVariant>>> statements;
                for (const Key& object : reachable(call.session, argKey(call, 0))) {
                    if (objectType(call.session, object, 1).toInt() != kFilterType ||
                        objectType(call.session, object, 0).toInt() != 0)
                        continue;
                    statements.push_back(
                        {QStringLiteral("UPDATE OPV SET OPV_VCHC = 0, OPV_VFLT = CASE WHEN OPV_VFLT IS NULL THEN NULL ELSE 0 END WHERE rowid = (SELECT v.rowid FROM OPV v"
                                        " WHERE v.OPV_OBB = ?1 AND v.OPV_OID = ?2 AND v.OPV_OTPBB = 0 AND v.OPV_OTPID = ?3"
                                        " ORDER BY v.OPV_DAT DESC, v.OPV_TIM DESC LIMIT 1)"),
                         {object.bb, object.id, kPublication}});
                }
                runStatementsAtomically(call.session, statements);
            }};
}

}  // namespace

void addFilterProcedures(ProcedureRegistry& registry) {
    for (const ProcedureDef& def : {linkedObjects(), appOffers(QStringLiteral("dbo.LKMV_GAF"), kAppFilters),
                                    appOffers(QStringLiteral("dbo.LKMV_GAPPL"), kAppLimitations), fixedFilters(),
                                    fixedLimitations(), promoteFilters()})
        registry.add(def);
}

}  // namespace kves
