#include "DefinitionChangeProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "RecordTables.h"
#include "Sqlite.h"

namespace kves {

using namespace kvp::db;

namespace {

ProcedureParam in(const char* name, FieldType type, int32_t size = 0) { return inParam(QString::fromLatin1(name), type, size); }

// One row per home organization: when its definitions were last written, and when a write
// last changed dynamic generated values.
TableDescription timeStampTable() {
    return recordTable(QStringLiteral("HODT"), QStringLiteral("HODT"),
                       {{"HOBB", ftInteger}, {"HOID", ftLargeint}, {"OTWDAT", ftInteger, true},
                        {"OTWTIM", ftLargeint, true}, {"DGVCDAT", ftInteger, true}, {"DGVCTIM", ftLargeint, true}},
                       {QStringLiteral("HOBB"), QStringLiteral("HOID")});
}

// Who wrote a home organization's definitions, when.
TableDescription writeLogTable() {
    TableDescription table = recordTable(QStringLiteral("OTWLOG"), QStringLiteral("OTWLOG"),
                                         {{"NR", ftLargeint}, {"HOBB", ftInteger}, {"HOID", ftLargeint}, {"UBB", ftInteger, true},
                                          {"UID", ftLargeint, true}, {"DAT", ftInteger}, {"TIM", ftLargeint}},
                                         {QStringLiteral("NR")});
    return table;
}

// The definition rows a write deleted.
TableDescription deletedItemsTable() {
    return recordTable(QStringLiteral("DIOTOTP"), QStringLiteral("DIOTOTP"),
                       {{"NR", ftLargeint}, {"OTBB", ftInteger}, {"OTID", ftInteger}, {"OTPBB", ftInteger},
                        {"OTPID", ftInteger}, {"OTWDAT", ftInteger}, {"OTWTIM", ftLargeint}, {"TN", ftWideString, false, 100},
                        {"PK", ftWideString, false, 100}},
                       {QStringLiteral("NR")});
}

void run(ProcedureCall& call, const QString& sql, const QList<QVariant>& binds) {
    queryRecordSet(call.session.db(), sql, binds, call.session.spid());
}

void readTimeStamp(ProcedureCall& call) {  // HOBB, HOID
    call.result.recordSets.push_back(queryTyped(
        call.session,
        QStringLiteral("SELECT HODT_OTWDAT, HODT_OTWTIM, HODT_DGVCDAT, HODT_DGVCTIM FROM HODT"
                       " WHERE HODT_HOBB = ?1 AND HODT_HOID = ?2"),
        {call.arg(0), call.arg(1)},
        {{QStringLiteral("HO_OTWDAT"), ftInteger}, {QStringLiteral("HO_OTWTIM"), ftLargeint},
         {QStringLiteral("HO_DGVCDAT"), ftInteger}, {QStringLiteral("HO_DGVCTIM"), ftLargeint}}));
}

void writeTimeStamp(ProcedureCall& call) {  // HOBB, HOID, DAT, TIM, DGVC
    run(call,
        QStringLiteral("INSERT INTO HODT (HODT_HOBB, HODT_HOID, HODT_OTWDAT, HODT_OTWTIM, HODT_DGVCDAT, HODT_DGVCTIM)"
                       " VALUES (?1, ?2, ?3, ?4, CASE WHEN ?5 THEN ?3 END, CASE WHEN ?5 THEN ?4 END)"
                       " ON CONFLICT (HODT_HOBB, HODT_HOID) DO UPDATE SET HODT_OTWDAT = ?3, HODT_OTWTIM = ?4,"
                       " HODT_DGVCDAT = CASE WHEN ?5 THEN ?3 ELSE HODT_DGVCDAT END,"
                       " HODT_DGVCTIM = CASE WHEN ?5 THEN ?4 ELSE HODT_DGVCTIM END"),
        {call.arg(0), call.arg(1), call.arg(2), call.arg(3), call.arg(4).toBool() ? 1 : 0});
}

void logWrite(ProcedureCall& call) {  // HOBB, HOID, UBB, UID, DAT, TIM
    run(call,
        QStringLiteral("INSERT INTO OTWLOG (OTWLOG_NR, OTWLOG_HOBB, OTWLOG_HOID, OTWLOG_UBB, OTWLOG_UID, OTWLOG_DAT,"
                       " OTWLOG_TIM) VALUES ((SELECT COALESCE(MAX(OTWLOG_NR), 0) + 1 FROM OTWLOG), ?1, ?2, ?3, ?4, ?5, ?6)"),
        {call.arg(0), call.arg(1), call.arg(2), call.arg(3), call.arg(4), call.arg(5)});
}

void logDeletedItem(ProcedureCall& call) {  // OTBB, OTID, OTPBB, OTPID, OTWDAT, OTWTIM, TN, PK
    QList<QVariant> binds;
    for (size_t i = 0; i < 8; ++i) binds << call.arg(i);
    run(call,
        QStringLiteral("INSERT INTO DIOTOTP (DIOTOTP_NR, DIOTOTP_OTBB, DIOTOTP_OTID, DIOTOTP_OTPBB, DIOTOTP_OTPID,"
                       " DIOTOTP_OTWDAT, DIOTOTP_OTWTIM, DIOTOTP_TN, DIOTOTP_PK)"
                       " VALUES ((SELECT COALESCE(MAX(DIOTOTP_NR), 0) + 1 FROM DIOTOTP), ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
        binds);
}

}  // namespace

void addDefinitionChangeProcedures(ProcedureRegistry& registry) {
    addRecordTableWith(registry, timeStampTable(),
                       {{QStringLiteral("dbo.SK_GOTWDT"), {in("HOBB", ftInteger), in("HOID", ftLargeint)}, readTimeStamp},
                        {QStringLiteral("dbo.SK_SOTWDT"),
                         {in("HOBB", ftInteger), in("HOID", ftLargeint), in("DAT", ftInteger), in("TIM", ftLargeint),
                          in("DGVC", ftBoolean)},
                         writeTimeStamp}});
    addRecordTableWith(registry, writeLogTable(),
                       {{QStringLiteral("dbo.LKMV_SOTWDT"),
                         {in("HOBB", ftInteger), in("HOID", ftLargeint), in("UBB", ftInteger), in("UID", ftLargeint),
                          in("DAT", ftInteger), in("TIM", ftLargeint)},
                         logWrite}});
    addRecordTableWith(registry, deletedItemsTable(),
                       {{QStringLiteral("dbo.SK_DIOTOTPINFO"),
                         {in("OTBB", ftInteger), in("OTID", ftInteger), in("OTPBB", ftInteger), in("OTPID", ftInteger),
                          in("OTWDAT", ftInteger), in("OTWTIM", ftLargeint), in("TN", ftWideString, 100),
                          in("PK", ftWideString, 100)},
                         logDeletedItem}});
}

}  // namespace kves
