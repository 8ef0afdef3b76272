#include "SessionProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "Sqlite.h"
#include "StoreClock.h"
#include "StoreProperties.h"
#include "SystemInfo.h"

#include <cmath>

namespace kves {

using namespace kvp::db;

namespace {

constexpr double kTimeUnitsPerDay = 1e9;
const QString kObjectTable = QStringLiteral("O");

ProcedureDef procedure(const QString& name, std::vector<ProcedureParam> params, ProcedureHandler handler) {
    return ProcedureDef{name, std::move(params), std::move(handler)};
}

void addResult(ProcedureCall& call, const QList<FieldDef>& fields, const std::vector<std::vector<QVariant>>& rows) {
    call.result.recordSets.push_back(makeRecordSet(fields, rows));
}

ProcedureDef versionInfo() {
    return procedure(QStringLiteral("dbo.GVI"), {}, [](ProcedureCall& call) {
        const std::pair<const char*, QString> columns[] = {
            {"TV", StoreProperties::kTablesVersion},       {"SPV", StoreProperties::kStoredProceduresVersion},
            {"PV", StoreProperties::kProductVersion},      {"OTV", StoreProperties::kObjectTypeVersion},
            {"OV", StoreProperties::kObjectVersion},       {"ACV", StoreProperties::kAppCompatibilityVersion}};
        QList<FieldDef> fields;
        std::vector<QVariant> row;
        for (const auto& [column, property] : columns) {
            fields.append(FieldDef{QString::fromLatin1(column), ftString, 50});
            row.push_back(StoreProperties::read(call.session.db(), property, call.session.spid()));
        }
        addResult(call, fields, {row});
    });
}

// A date-time as the store's two 32-bit halves: whole days and the fraction of the day times
// 10^9; the undefined date-time stays -1, -1.
std::pair<qint32, qint32> storeDateTimeHalves(kvp::TDateTime value) {
    if (value == kvp::kUndefinedDateTime) return {-1, -1};
    double days = std::floor(value);
    double units = std::round((value - days) * kTimeUnitsPerDay);
    if (units >= kTimeUnitsPerDay) {
        days += 1;
        units = 0;
    }
    return {qint32(days), qint32(units)};
}

ProcedureDef currentDateTimeUtc() {
    return procedure(QStringLiteral("dbo.CDT_UTC"), {}, [](ProcedureCall& call) {
        const auto [date, time] =
            storeDateTimeHalves(StoreClock::latestStoredDateTime(call.session.db(), call.session.spid()));
        addResult(call,
                  {FieldDef{QStringLiteral("UTC"), ftDateTime, 0}, FieldDef{QStringLiteral("DAT"), ftInteger, 0},
                   FieldDef{QStringLiteral("TIM"), ftInteger, 0}},
                  {{StoreClock::nowUtc(), date, time}});
    });
}

ProcedureDef storeId() {
    return procedure(QStringLiteral("dbo.LKMV_GMVID"), {outParam(QStringLiteral("MVID"), ftInteger)},
                     [](ProcedureCall& call) {
                         Statement statement(call.session.db(), QStringLiteral("SELECT store_id FROM kvsys_store_info"),
                                             call.session.spid());
                         call.setOutput(0, statement.next() ? QVariant(qint32(statement.integer(0))) : QVariant());
                     });
}

ProcedureDef timeZoneInfo() {
    return procedure(QStringLiteral("dbo.GTI"), {}, [](ProcedureCall& call) {
        const QVariant name =
            StoreProperties::read(call.session.db(), StoreProperties::kTimeZoneKeyName, call.session.spid());
        addResult(call, {FieldDef{QStringLiteral("TimeZoneKeyName"), ftWideString, 128}}, {{name}});
    });
}

// A column of an object's row (table O, keyed by O_BB and O_ID); an invalid QVariant when
// the store has no such table or column yet, or no such object.
QVariant objectColumn(ProcedureCall& call, const QString& column, size_t bbArg, size_t idArg) {
    sqlite3* db = call.session.db();
    if (!tableHasColumns(db, kObjectTable, {QStringLiteral("O_BB"), QStringLiteral("O_ID"), column})) return {};
    Statement statement(db, QStringLiteral("SELECT \"%1\" FROM \"O\" WHERE O_BB = ? AND O_ID = ?").arg(column),
                        call.session.spid());
    statement.bindAll({call.arg(bbArg), call.arg(idArg)});
    return statement.next() ? statement.value(0) : QVariant();
}

ProcedureDef homeOrganizationLanguage() {
    return procedure(QStringLiteral("dbo.LKMV_RODL"),
                     {inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint),
                      outParam(QStringLiteral("LANG"), ftInteger)},
                     [](ProcedureCall& call) {
                         const QVariant language = objectColumn(call, QStringLiteral("O_LANG"), 0, 1);
                         // -1 marks "not set" like every code of a row.
                         const bool own = language.isValid() && !language.isNull() && language.toInt() > 0;
                         call.setOutput(2, own ? QVariant(language.toInt()) : QVariant());
                     });
}

// The app and the associate asking are not consulted yet: every associate sees the object's
// own state.
ProcedureDef objectState() {
    return procedure(QStringLiteral("dbo.GOS"),
                     {inParam(QStringLiteral("ABB"), ftInteger), inParam(QStringLiteral("AID"), ftLargeint),
                      inParam(QStringLiteral("UOBB"), ftInteger), inParam(QStringLiteral("UOID"), ftLargeint),
                      inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint)},
                     [](ProcedureCall& call) {
                         const QVariant state = objectColumn(call, QStringLiteral("O_STAT"), 4, 5);
                         std::vector<std::vector<QVariant>> rows;
                         if (state.isValid()) rows.push_back({state});
                         addResult(call, {FieldDef{QStringLiteral("STAT"), ftByte, 0}}, rows);
                     });
}

ProcedureDef macAddress() {
    return procedure(QStringLiteral("dbo.GMA"), {}, [](ProcedureCall& call) {
        const QString address = kvp::primaryMacAddress();
        std::vector<std::vector<QVariant>> rows;
        if (!address.isEmpty()) rows.push_back({address});
        addResult(call, {FieldDef{QStringLiteral("MA"), ftString, 50}}, rows);
    });
}

}  // namespace

void addSessionProcedures(ProcedureRegistry& registry) {
    for (const ProcedureDef& def : {versionInfo(), currentDateTimeUtc(), storeId(), timeZoneInfo(), homeOrganizationLanguage(),
                              objectState(), macAddress()})
        registry.add(def);
    registry.addSchemaInstaller(&StoreProperties::install);
}

}  // namespace kves
