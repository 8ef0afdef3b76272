#include "DefinitionChangeLogProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "SqlErrors.h"
#include "Sqlite.h"

#include <QSet>

namespace kves {

using namespace kvp::db;

namespace {

ProcedureParam in(const char* name, FieldType type, int32_t size = 0) { return inParam(QString::fromLatin1(name), type, size); }

// One entry of the log with its write.
struct Entry {
    int32_t Date = 0;
    int64_t Time = 0;
    QList<int32_t> Keys;  // OTBB, OTID, OTPBB, OTPID
    QString Table, PrimaryKey;
    int32_t UBB = -1;
    int64_t UID = -1;
};

// "a,b;c,d" into tuples of AWidth integers; raises for anything else.
QSet<QList<int32_t>> ParseKeys(const QString& AText, int AWidth, const char* AName) {
    QSet<QList<int32_t>> keys;
    for (const QString& item : AText.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(u',');
        QList<int32_t> key;
        bool ok = parts.size() == AWidth;
        for (const QString& part : parts) {
            bool number = false;
            key << part.trimmed().toInt(&number);
            ok = ok && number;
        }
        if (!ok) sqlerr::raise(50000, QStringLiteral("Malformed key list %1").arg(QLatin1String(AName)));
        keys.insert(key);
    }
    return keys;
}

// Days since 1899-12-30 with their fraction; the empty text is the beginning of time.
double ParseDateTime(const QString& AText) {
    if (AText.trimmed().isEmpty()) return -1e9;
    bool ok = false;
    const double value = AText.trimmed().toDouble(&ok);
    if (!ok) sqlerr::raise(50000, QStringLiteral("Malformed date-time DT"));
    return value;
}

// The home organization's entries after ASince, oldest write first.
std::vector<Entry> Entries(ProcedureCall& call, double ASince) {
    const RecordSetPtr rows = queryRecordSet(
        call.session.db(),
        QStringLiteral("SELECT DIOTOTP_OTWDAT, DIOTOTP_OTWTIM, DIOTOTP_OTBB, DIOTOTP_OTID, DIOTOTP_OTPBB, DIOTOTP_OTPID,"
                       " DIOTOTP_TN, DIOTOTP_PK, OTWLOG_UBB, OTWLOG_UID FROM DIOTOTP JOIN OTWLOG"
                       " ON OTWLOG_DAT = DIOTOTP_OTWDAT AND OTWLOG_TIM = DIOTOTP_OTWTIM"
                       " WHERE OTWLOG_HOBB = ?1 AND OTWLOG_HOID = ?2"
                       " AND DIOTOTP_OTWDAT + DIOTOTP_OTWTIM / 1000000000.0 > ?3"
                       " ORDER BY DIOTOTP_OTWDAT, DIOTOTP_OTWTIM, DIOTOTP_NR"),
        {call.arg(0), call.arg(1), ASince}, call.session.spid());
    std::vector<Entry> entries;
    for (const auto& row : rows->rows) {
        Entry entry;
        entry.Date = row.at(0).toInt();
        entry.Time = row.at(1).toLongLong();
        entry.Keys = {row.at(2).toInt(), row.at(3).toInt(), row.at(4).toInt(), row.at(5).toInt()};
        entry.Table = row.at(6).toString();
        entry.PrimaryKey = row.at(7).toString();
        entry.UBB = row.at(8).isNull() ? -1 : row.at(8).toInt();
        entry.UID = row.at(9).isNull() ? -1 : row.at(9).toLongLong();
        entries.push_back(entry);
    }
    return entries;
}

QList<FieldDef> LogFields(bool AWriter) {
    QList<FieldDef> fields = {{QStringLiteral("LG_OTWDAT"), ftInteger}, {QStringLiteral("LG_OTWTIM"), ftLargeint},
                              {QStringLiteral("LG_OTBB"), ftInteger},   {QStringLiteral("LG_OTID"), ftInteger},
                              {QStringLiteral("LG_OTPBB"), ftInteger},  {QStringLiteral("LG_OTPID"), ftInteger},
                              {QStringLiteral("LG_TN"), ftWideString, 100}, {QStringLiteral("LG_PK"), ftWideString, 100}};
    if (AWriter) fields << FieldDef{QStringLiteral("LG_UBB"), ftInteger} << FieldDef{QStringLiteral("LG_UID"), ftLargeint};
    return fields;
}

// HOBB, HOID, DT, OTKEYS, OTOTPKEYS.
void readLog(ProcedureCall& call, bool AWriter) {
    const double since = ParseDateTime(call.arg(2).toString());
    const QSet<QList<int32_t>> types = ParseKeys(call.arg(3).toString(), 2, "OTKEYS");
    const QSet<QList<int32_t>> properties = ParseKeys(call.arg(4).toString(), 4, "OTOTPKEYS");
    std::vector<std::vector<QVariant>> rows;
    for (const Entry& entry : Entries(call, since)) {
        const bool all = types.isEmpty() && properties.isEmpty();
        if (!all && !types.contains(entry.Keys.mid(0, 2)) && !properties.contains(entry.Keys)) continue;
        std::vector<QVariant> row = {entry.Date, QVariant::fromValue(entry.Time), entry.Keys[0], entry.Keys[1],
                                     entry.Keys[2], entry.Keys[3], entry.Table, entry.PrimaryKey};
        if (AWriter) {
            row.push_back(entry.UBB);
            row.push_back(QVariant::fromValue(entry.UID));
        }
        rows.push_back(row);
    }
    call.result.recordSets.push_back(makeRecordSet(LogFields(AWriter), rows));
}

// HOBB, HOID, BDT, EDT, OTBB, OTID, OTPBB, OTPID.
void readLogDates(ProcedureCall& call) {
    const int32_t begin = call.arg(2).toInt(), end = call.arg(3).toInt();
    const QList<int32_t> type = {call.arg(4).toInt(), call.arg(5).toInt()};
    const QList<int32_t> property = {call.arg(6).toInt(), call.arg(7).toInt()};
    QList<int32_t> days;
    for (const Entry& entry : Entries(call, begin - 1)) {
        const bool anyProperty = property == QList<int32_t>{-1, -1};
        if (entry.Date < begin || entry.Date > end || entry.Keys.mid(0, 2) != type) continue;
        if ((anyProperty || entry.Keys.mid(2, 2) == property) && !days.contains(entry.Date)) days << entry.Date;
    }
    std::vector<std::vector<QVariant>> rows;
    for (int32_t day : days) rows.push_back({day});
    call.result.recordSets.push_back(makeRecordSet({{QStringLiteral("LG_DAT"), ftInteger}}, rows));
}

// HOBB, HOID, DT.
void readLogKeys(ProcedureCall& call) {
    QList<QList<int32_t>> keys;
    for (const Entry& entry : Entries(call, ParseDateTime(call.arg(2).toString())))
        if (!keys.contains(entry.Keys)) keys << entry.Keys;
    std::vector<std::vector<QVariant>> rows;
    for (const QList<int32_t>& key : keys) rows.push_back({key[0], key[1], key[2], key[3]});
    call.result.recordSets.push_back(makeRecordSet({{QStringLiteral("LG_OTBB"), ftInteger},
                                                    {QStringLiteral("LG_OTID"), ftInteger},
                                                    {QStringLiteral("LG_OTPBB"), ftInteger},
                                                    {QStringLiteral("LG_OTPID"), ftInteger}},
                                                   rows));
}

}  // namespace

void addDefinitionChangeLogProcedures(ProcedureRegistry& registry) {
    const std::vector<ProcedureParam> keyLists = {in("HOBB", ftInteger), in("HOID", ftLargeint), in("DT", ftWideString, 4000),
                                                  in("OTKEYS", ftWideString, 4000), in("OTOTPKEYS", ftWideString, 4000)};
    registry.add({QStringLiteral("dbo.LKMV_RADTLG"), keyLists, [](ProcedureCall& call) { readLog(call, false); }});
    registry.add({QStringLiteral("dbo.LKMV_RADTLGA"), keyLists, [](ProcedureCall& call) { readLog(call, true); }});
    registry.add({QStringLiteral("dbo.LKMV_RADTLGDT"),
                  {in("HOBB", ftInteger), in("HOID", ftLargeint), in("BDT", ftInteger), in("EDT", ftInteger),
                   in("OTBB", ftInteger), in("OTID", ftInteger), in("OTPBB", ftInteger), in("OTPID", ftInteger)},
                  readLogDates});
    registry.add({QStringLiteral("dbo.LKMV_RADTLGOTOTP"),
                  {in("HOBB", ftInteger), in("HOID", ftLargeint), in("DT", ftWideString, 4000)}, readLogKeys});
}

}  // namespace kves
