#include "HistoryProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"

namespace kves {

using namespace kvp::db;

namespace {

ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }

std::vector<ProcedureParam> valueParams() {
    return {in("ABB", ftLargeint), in("AID", ftLargeint), in("UBB", ftLargeint), in("UID", ftLargeint),
            in("EBB", ftLargeint), in("EID", ftLargeint), in("OPBB", ftInteger), in("OPID", ftLargeint),
            in("DAT", ftInteger),  in("TIM", ftLargeint)};
}

QList<FieldDef> versionFields(const QList<FieldDef>& AExtra) {
    QList<FieldDef> fields = {{QStringLiteral("DAT"), ftInteger, 0},
                              {QStringLiteral("TIM"), ftInteger, 0},
                              {QStringLiteral("OBB"), ftInteger, 0},
                              {QStringLiteral("OID"), ftLargeint, 0},
                              {QStringLiteral("STAT"), ftSmallint, 0}};
    return fields + AExtra;
}

// The versions of the value row ?1, ?2 not later than ?3, ?4, newest first; %1 the kind's
// columns, %2 what it joins.
QString versions(const QString& AColumns, const QString& AJoin = QString()) {
    return QStringLiteral("SELECT OPV_DAT, OPV_TIM, OPV_OBB, OPV_OID, OPV_STAT, %1 FROM OPV %2"
                          " WHERE OPV_OPBB = ?1 AND OPV_OPID = ?2 AND (OPV_DAT < ?3 OR (OPV_DAT = ?3 AND OPV_TIM <= ?4))"
                          " ORDER BY OPV_DAT DESC, OPV_TIM DESC")
        .arg(AColumns, AJoin);
}

// A history procedure: the value key at `keyAt` (OPBB, OPID, DAT, TIM) and `extra` binds after it.
ProcedureDef history(const char* name, std::vector<ProcedureParam> params, size_t keyAt, std::vector<size_t> extra,
                     const QString& sql, const QList<FieldDef>& columns) {
    const QList<FieldDef> fields = versionFields(columns);
    return {QString::fromLatin1(name), std::move(params), [=](ProcedureCall& call) {
                QList<QVariant> binds;
                for (size_t i = 0; i < 4; ++i) binds << call.arg(keyAt + i);
                for (size_t i : extra) binds << call.arg(i);
                call.result.recordSets.push_back(queryTyped(call.session, sql, binds, fields));
            }};
}

// The text of the version in the language ?N.
QString textIn(int bind) {
    return QStringLiteral("(SELECT coalesce(s.OPVST_TXT, l.OPVLT_TXT) FROM OPVTT t LEFT JOIN OPVST s ON s.OPVST_ID = t.OPVTT_STID"
                          " LEFT JOIN OPVLT l ON l.OPVLT_ID = t.OPVTT_LTID WHERE t.OPVTT_OPVOPBB = OPV_OPBB"
                          " AND t.OPVTT_OPVOPID = OPV_OPID AND t.OPVTT_OPVDAT = OPV_DAT AND t.OPVTT_OPVTIM = OPV_TIM"
                          " AND t.OPVTT_LANG = ?%1)")
        .arg(bind);
}

void addValueHistories(ProcedureRegistry& registry) {
    registry.add(history("dbo.LKMV_HIST_NUM", valueParams(), 6, {}, versions(QStringLiteral("OPV_VFLT")),
                         {{QStringLiteral("VFLT"), ftFloat, 0}}));
    registry.add(history("dbo.LKMV_HIST_DAT", valueParams(), 6, {}, versions(QStringLiteral("OPV_VDAT")),
                         {{QStringLiteral("VDAT"), ftFloat, 0}}));
    registry.add(history("dbo.LKMV_HIST_CHC", valueParams(), 6, {}, versions(QStringLiteral("OPV_VCHC")),
                         {{QStringLiteral("VCHC"), ftLargeint, 0}}));
    std::vector<ProcedureParam> text = valueParams();
    text.push_back(in("LANG", ftInteger));
    text.push_back(in("FBLANG", ftInteger));
    registry.add(history("dbo.LKMV_HIST_TXT", text, 6, {10, 11},
                         versions(QStringLiteral("CASE WHEN %1 IS NOT NULL THEN ?5 WHEN %2 IS NOT NULL THEN ?6 END, coalesce(%1, %2)")
                                      .arg(textIn(5), textIn(6))),
                         {{QStringLiteral("LANG"), ftInteger, 0}, {QStringLiteral("TXT"), ftWideMemo, 0}}));
    registry.add(history("dbo.LKMV_HIST_LNK", valueParams(), 6, {},
                         versions(QStringLiteral("(SELECT COUNT(*) FROM OPVOL WHERE OPVOL_OPVOPBB = OPV_OPBB AND OPVOL_OPVOPID = OPV_OPID"
                                                 " AND OPVOL_OPVDAT = OPV_DAT AND OPVOL_OPVTIM = OPV_TIM)")),
                         {{QStringLiteral("LINKS"), ftInteger, 0}}));
    std::vector<ProcedureParam> file = {in("HOBB", ftLargeint), in("HOID", ftLargeint)};
    for (ProcedureParam& p : valueParams()) file.push_back(p);
    registry.add(history("dbo.LKMV_HIST_FIL_EX", file, 8, {},
                         versions(QStringLiteral("OPVWF_STAT, OPVWF_FNAM, OPVWF_SIZE, OPVWF_FID"),
                                  QStringLiteral("LEFT JOIN OPVWF ON OPVWF_OPVOPBB = OPV_OPBB AND OPVWF_OPVOPID = OPV_OPID"
                                                 " AND OPVWF_OPVDAT = OPV_DAT AND OPVWF_OPVTIM = OPV_TIM")),
                         {{QStringLiteral("FSTAT"), ftSmallint, 0},
                          {QStringLiteral("FNAM"), ftWideString, 450},
                          {QStringLiteral("SIZE"), ftLargeint, 0},
                          {QStringLiteral("FID"), ftLargeint, 0}}));
}

// The versions of the link values of property ?1, ?2 that link the object ?3, ?4, not later than
// ?5, ?6, newest first.
const QString kReverseLinkVersions = QStringLiteral(
    "SELECT DISTINCT OPV_DAT, OPV_TIM, OPV_OBB, OPV_OID, OPV_STAT, OP_OBB, OP_OID FROM OP"
    " JOIN OPV ON OPV_OPBB = OP_BB AND OPV_OPID = OP_ID"
    " JOIN OPVOL ON OPVOL_OPVOPBB = OPV_OPBB AND OPVOL_OPVOPID = OPV_OPID AND OPVOL_OPVDAT = OPV_DAT"
    "   AND OPVOL_OPVTIM = OPV_TIM"
    " WHERE OP_OTPBB = ?1 AND OP_OTPID = ?2 AND OPVOL_OBB = ?3 AND OPVOL_OID = ?4"
    " AND (OPV_DAT < ?5 OR (OPV_DAT = ?5 AND OPV_TIM <= ?6))"
    " ORDER BY OPV_DAT DESC, OPV_TIM DESC, OP_OBB, OP_OID");

void addReverseLinkHistory(ProcedureRegistry& registry) {
    const QList<FieldDef> fields =
        versionFields({{QStringLiteral("OPOBB"), ftInteger, 0}, {QStringLiteral("OPOID"), ftLargeint, 0}});
    registry.add({QStringLiteral("dbo.LKMV_HIST_RLNK"),
                  {in("HOBB", ftInteger), in("HOID", ftLargeint), in("UBB", ftLargeint), in("UID", ftLargeint),
                   in("EBB", ftLargeint), in("EID", ftLargeint), in("OTPBB", ftInteger), in("OTPID", ftLargeint),
                   in("OBB", ftInteger), in("OID", ftLargeint), in("DAT", ftInteger), in("TIM", ftLargeint)},
                  [fields](ProcedureCall& call) {
                      QList<QVariant> binds;
                      for (size_t i = 6; i < 12; ++i) binds << call.arg(i);
                      call.result.recordSets.push_back(queryTyped(call.session, kReverseLinkVersions, binds, fields));
                  }});
}

}  // namespace

void addHistoryProcedures(ProcedureRegistry& registry) {
    addValueHistories(registry);
    addReverseLinkHistory(registry);
}

}  // namespace kves
