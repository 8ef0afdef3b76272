#include "TwoFactorProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "Sqlite.h"
#include "StoreClock.h"
#include "TableDescription.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace kves {

using namespace kvp::db;

namespace {

constexpr int kCodeDigits = 6;

std::vector<TableDescription> tables() {
    return {
        storeOwnTable("TFAS",
              {tableColumn("TFAS_HOBB", ftInteger), tableColumn("TFAS_HOID", ftLargeint), tableColumn("TFAS_AT", ftSmallint),
               tableColumn("TFAS_AOTPT", ftSmallint), tableColumn("TFAS_TRUSTDAYS", ftInteger), tableColumn("TFAS_MAXFAIL", ftInteger),
               tableColumn("TFAS_CODESEC", ftInteger)},
              {QStringLiteral("TFAS_HOBB"), QStringLiteral("TFAS_HOID")}),
        storeOwnTable("TFAC",
              {tableColumn("TFAC_ID", ftLargeint), tableColumn("TFAC_EML", ftWideString), tableColumn("TFAC_HOBB", ftInteger),
               tableColumn("TFAC_HOID", ftLargeint), tableColumn("TFAC_AID", ftInteger), tableColumn("TFAC_SALT", ftBlob),
               tableColumn("TFAC_HASH", ftBlob), tableColumn("TFAC_EXP", ftLargeint), tableColumn("TFAC_FAIL", ftInteger),
               tableColumn("TFAC_DONE", ftSmallint)},
              {QStringLiteral("TFAC_ID")}),
        storeOwnTable("TFAD",
              {tableColumn("TFAD_UBB", ftInteger), tableColumn("TFAD_UID", ftLargeint), tableColumn("TFAD_HOBB", ftInteger),
               tableColumn("TFAD_HOID", ftLargeint), tableColumn("TFAD_DEVID", ftWideString), tableColumn("TFAD_DEVNAM", ftWideString, true),
               tableColumn("TFAD_DAT", ftLargeint)},
              {QStringLiteral("TFAD_UBB"), QStringLiteral("TFAD_UID"), QStringLiteral("TFAD_HOBB"), QStringLiteral("TFAD_HOID"),
               QStringLiteral("TFAD_DEVID")}),
        storeOwnTable("TFAO",
              {tableColumn("TFAO_ID", ftLargeint), tableColumn("TFAO_EML", ftWideString), tableColumn("TFAO_HOBB", ftInteger),
               tableColumn("TFAO_HOID", ftLargeint), tableColumn("TFAO_CODE", ftWideString), tableColumn("TFAO_EXP", ftLargeint),
               tableColumn("TFAO_DAT", ftLargeint)},
              {QStringLiteral("TFAO_ID")}),
    };
}

ProcedureParam in(const char* name, FieldType type, int32_t size = 0) { return inParam(QString::fromLatin1(name), type, size); }
ProcedureParam out(const char* name, FieldType type, int32_t size = 0) { return outParam(QString::fromLatin1(name), type, size); }

std::vector<ProcedureParam> key(const char* bb, const char* id) { return {in(bb, ftInteger), in(id, ftLargeint)}; }

std::vector<ProcedureParam> join(std::initializer_list<std::vector<ProcedureParam>> parts) {
    std::vector<ProcedureParam> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

qint64 now() { return StoreClock::nowUtc().toSecsSinceEpoch(); }

// Runs a statement with binds; the first column of the first row, or an invalid QVariant.
QVariant scalar(ProcedureCall& call, const QString& sql, const QList<QVariant>& binds) {
    Statement statement(call.session.db(), sql, call.session.spid());
    statement.bindAll(binds);
    return statement.next() ? statement.value(0) : QVariant();
}

void run(ProcedureCall& call, const QString& sql, const QList<QVariant>& binds) {
    Statement statement(call.session.db(), sql, call.session.spid());
    statement.bindAll(binds);
    statement.run();
}

struct Settings {
    bool present = false;
    int authenticationType = 0, otpType = 0, trustDays = 0, maxFailures = 3, codeSeconds = 600;
};

Settings settingsOf(ProcedureCall& call, const QVariant& hobb, const QVariant& hoid) {
    Statement statement(call.session.db(),
                        QStringLiteral("SELECT TFAS_AT, TFAS_AOTPT, TFAS_TRUSTDAYS, TFAS_MAXFAIL, TFAS_CODESEC FROM TFAS "
                                       "WHERE TFAS_HOBB = ? AND TFAS_HOID = ?"),
                        call.session.spid());
    statement.bindAll({hobb, hoid});
    Settings s;
    if (!statement.next()) return s;
    s = Settings{true, int(statement.integer(0)), int(statement.integer(1)), int(statement.integer(2)),
                 int(statement.integer(3)), int(statement.integer(4))};
    return s;
}

bool deviceTrusted(ProcedureCall& call, const QList<QVariant>& person, const QVariant& device, const Settings& settings) {
    const QVariant since = scalar(call,
                                  QStringLiteral("SELECT TFAD_DAT FROM TFAD WHERE TFAD_UBB = ? AND TFAD_UID = ? AND TFAD_HOBB = ? "
                                                 "AND TFAD_HOID = ? AND TFAD_DEVID = ?"),
                                  person + QList<QVariant>{device});
    return since.isValid() && since.toLongLong() + qint64(settings.trustDays) * 86400 > now();
}

QByteArray codeHash(const QByteArray& salt, const QString& code) {
    return QCryptographicHash::hash(salt + code.toUtf8(), QCryptographicHash::Sha256);
}

// A new code for the user in the organization and application; earlier open codes end.
QString newCode(ProcedureCall& call, const QVariant& user, const QVariant& hobb, const QVariant& hoid, const QVariant& app,
                const Settings& settings) {
    QString code;
    for (int i = 0; i < kCodeDigits; ++i) code += QChar(u'0' + QRandomGenerator::system()->bounded(10));
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    const QString name = user.toString().toLower();
    run(call, QStringLiteral("UPDATE TFAC SET TFAC_DONE = 1 WHERE TFAC_EML = ? AND TFAC_HOBB = ? AND TFAC_HOID = ? AND TFAC_AID = ?"),
        {name, hobb, hoid, app});
    run(call,
        QStringLiteral("INSERT INTO TFAC (TFAC_ID, TFAC_EML, TFAC_HOBB, TFAC_HOID, TFAC_AID, TFAC_SALT, TFAC_HASH, TFAC_EXP, "
                       "TFAC_FAIL, TFAC_DONE) VALUES ((SELECT COALESCE(MAX(TFAC_ID), 0) + 1 FROM TFAC), ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
        {name, hobb, hoid, app, salt, codeHash(salt, code), now() + settings.codeSeconds});
    return code;
}

ProcedureDef requiresAuthentication() {
    return ProcedureDef{
        QStringLiteral("LKMV_SHM_KS.LKMV_NTFA"),
        join({key("PBB", "PID"), key("HOBB", "HOID"),
              {in("APPTYP", ftInteger), in("DEVID", ftWideString, 255), out("RS", ftSmallint), out("AT", ftSmallint),
               out("AOTPT", ftSmallint)}}),
        [](ProcedureCall& call) {
            const Settings settings = settingsOf(call, call.arg(2), call.arg(3));
            const bool required = settings.present && settings.authenticationType > 0 &&
                                  !deviceTrusted(call, {call.arg(0), call.arg(1), call.arg(2), call.arg(3)}, call.arg(5), settings);
            call.setOutput(6, qint32(required ? 1 : 0));
            call.setOutput(7, settings.present ? QVariant(qint32(settings.authenticationType)) : QVariant());
            call.setOutput(8, settings.present ? QVariant(qint32(settings.otpType)) : QVariant());
        }};
}

ProcedureDef requestCode() {
    return ProcedureDef{
        QStringLiteral("LKMV_SHM_KS.LKMV_RTFA"),
        join({{in("EML", ftWideString, 254)}, key("PBB", "PID"), key("HOBB", "HOID"), {in("AID", ftInteger)}}),
        [](ProcedureCall& call) {
            const Settings settings = settingsOf(call, call.arg(3), call.arg(4));
            const QString code = newCode(call, call.arg(0), call.arg(3), call.arg(4), call.arg(5), settings);
            run(call,
                QStringLiteral("INSERT INTO TFAO (TFAO_ID, TFAO_EML, TFAO_HOBB, TFAO_HOID, TFAO_CODE, TFAO_EXP, TFAO_DAT) "
                               "VALUES ((SELECT COALESCE(MAX(TFAO_ID), 0) + 1 FROM TFAO), ?, ?, ?, ?, ?, ?)"),
                {call.arg(0), call.arg(3), call.arg(4), code, now() + settings.codeSeconds, now()});
        }};
}

ProcedureDef generateCode() {
    return ProcedureDef{
        QStringLiteral("LKMV_SHM_KS.LKMV_GTFA"),
        join({{in("EML", ftWideString, 254)}, key("HOBB", "HOID"), {in("AID", ftInteger), out("TFAC", ftWideString, 6)}}),
        [](ProcedureCall& call) {
            const Settings settings = settingsOf(call, call.arg(1), call.arg(2));
            if (!settings.present || settings.authenticationType <= 0) {
                call.setOutput(4, QStringLiteral("0"));
                return;
            }
            call.setOutput(4, newCode(call, call.arg(0), call.arg(1), call.arg(2), call.arg(3), settings));
        }};
}

void trustDevice(ProcedureCall& call, const QList<QVariant>& person, const QVariant& device, const QVariant& name) {
    run(call,
        QStringLiteral("INSERT OR REPLACE INTO TFAD (TFAD_UBB, TFAD_UID, TFAD_HOBB, TFAD_HOID, TFAD_DEVID, TFAD_DEVNAM, TFAD_DAT) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        person + QList<QVariant>{device, name, now()});
}

void distrustDevice(ProcedureCall& call, const QList<QVariant>& person, const QVariant& device) {
    run(call,
        QStringLiteral("DELETE FROM TFAD WHERE TFAD_UBB = ? AND TFAD_UID = ? AND TFAD_HOBB = ? AND TFAD_HOID = ? AND TFAD_DEVID = ?"),
        person + QList<QVariant>{device});
}

ProcedureDef validateCode() {
    return ProcedureDef{
        QStringLiteral("LKMV_SHM_KS.LKMV_VTFA"),
        join({{in("EML", ftWideString, 254)}, key("UBB", "UID"), key("HOBB", "HOID"),
              {in("AID", ftInteger), in("TFAC", ftWideString, 6), in("TD", ftBoolean), in("DEVID", ftWideString, 255),
               in("DEVNAM", ftWideString, 255), out("RS", ftSmallint)}}),
        [](ProcedureCall& call) {
            const Settings settings = settingsOf(call, call.arg(3), call.arg(4));
            Statement open(call.session.db(),
                           QStringLiteral("SELECT TFAC_ID, TFAC_SALT, TFAC_HASH, TFAC_FAIL FROM TFAC WHERE TFAC_EML = ? AND "
                                          "TFAC_HOBB = ? AND TFAC_HOID = ? AND TFAC_AID = ? AND TFAC_DONE = 0 AND TFAC_EXP > ? "
                                          "ORDER BY TFAC_ID DESC LIMIT 1"),
                           call.session.spid());
            open.bindAll({call.arg(0).toString().toLower(), call.arg(3), call.arg(4), call.arg(5), now()});
            if (!open.next()) {
                call.setOutput(10, qint32(0));
                return;
            }
            const qint64 id = open.integer(0);
            const int failures = int(open.integer(3));
            if (failures >= settings.maxFailures) {
                call.setOutput(10, qint32(2));
                return;
            }
            const QList<QVariant> person{call.arg(1), call.arg(2), call.arg(3), call.arg(4)};
            if (codeHash(open.blob(1), call.arg(6).toString()) == open.blob(2)) {
                run(call, QStringLiteral("UPDATE TFAC SET TFAC_DONE = 1 WHERE TFAC_ID = ?"), {id});
                if (call.arg(7).toBool())
                    trustDevice(call, person, call.arg(8), call.arg(9));
                else
                    distrustDevice(call, person, call.arg(8));
                call.setOutput(10, qint32(1));
                return;
            }
            run(call, QStringLiteral("UPDATE TFAC SET TFAC_FAIL = TFAC_FAIL + 1 WHERE TFAC_ID = ?"), {id});
            call.setOutput(10, qint32(failures + 1 >= settings.maxFailures ? 2 : 0));
        }};
}

std::vector<ProcedureDef> deviceProcedures() {
    const std::vector<ProcedureParam> person = join({key("UBB", "UID"), key("HOBB", "HOID")});
    const auto personOf = [](ProcedureCall& call) { return QList<QVariant>{call.arg(0), call.arg(1), call.arg(2), call.arg(3)}; };
    return {
        ProcedureDef{QStringLiteral("LKMV_SHM_KS.LKMV_ATD"),
                     join({person, {in("DEVID", ftWideString, 255), in("DEVNAM", ftWideString, 255)}}),
                     [personOf](ProcedureCall& call) { trustDevice(call, personOf(call), call.arg(4), call.arg(5)); }},
        ProcedureDef{QStringLiteral("LKMV_SHM_KS.LKMV_RTD"), join({person, {in("DEVID", ftWideString, 255)}}),
                     [personOf](ProcedureCall& call) { distrustDevice(call, personOf(call), call.arg(4)); }},
        ProcedureDef{QStringLiteral("LKMV_SHM_KS.LKMV_RATD"), person,
                     [personOf](ProcedureCall& call) {
                         run(call,
                             QStringLiteral("DELETE FROM TFAD WHERE TFAD_UBB = ? AND TFAD_UID = ? AND TFAD_HOBB = ? AND TFAD_HOID = ?"),
                             personOf(call));
                     }},
        ProcedureDef{QStringLiteral("LKMV_SHM_KS.LKMV_WDT"),
                     join({person, {in("DEVID", ftWideString, 255), out("RES", ftBoolean)}}),
                     [personOf](ProcedureCall& call) {
                         const Settings settings = settingsOf(call, call.arg(2), call.arg(3));
                         call.setOutput(5, deviceTrusted(call, personOf(call), call.arg(4), settings));
                     }},
        ProcedureDef{QStringLiteral("LKMV_SHM_KS.LKMV_GTD"), person,
                     [personOf](ProcedureCall& call) {
                         call.result.recordSets.push_back(queryTyped(
                             call.session,
                             QStringLiteral("SELECT TFAD_DEVID, TFAD_DEVNAM, TFAD_DAT FROM TFAD WHERE TFAD_UBB = ? AND "
                                            "TFAD_UID = ? AND TFAD_HOBB = ? AND TFAD_HOID = ? ORDER BY TFAD_DAT, TFAD_DEVID"),
                             personOf(call),
                             {FieldDef{QStringLiteral("DEVID"), ftWideString, 255},
                              FieldDef{QStringLiteral("DEVNAM"), ftWideString, 255}, FieldDef{QStringLiteral("DAT"), ftLargeint, 0}}));
                     }},
        ProcedureDef{QStringLiteral("LKMV_SHM_KS.LKMV_RTFQ"), key("HOBB", "HOID"),
                     [](ProcedureCall& call) {
                         call.result.recordSets.push_back(queryTyped(
                             call.session,
                             QStringLiteral("SELECT TFAC_EML, TFAC_AID, TFAC_EXP, TFAC_FAIL FROM TFAC WHERE TFAC_HOBB = ? AND "
                                            "TFAC_HOID = ? AND TFAC_DONE = 0 AND TFAC_EXP > ? ORDER BY TFAC_ID"),
                             {call.arg(0), call.arg(1), now()},
                             {FieldDef{QStringLiteral("EML"), ftWideString, 254}, FieldDef{QStringLiteral("AID"), ftInteger, 0},
                              FieldDef{QStringLiteral("EXP"), ftLargeint, 0}, FieldDef{QStringLiteral("FAIL"), ftInteger, 0}}));
                     }},
    };
}

}  // namespace

void addTwoFactorProcedures(ProcedureRegistry& registry) {
    for (const TableDescription& t : tables()) registry.registerTable(t);
    for (const ProcedureDef& def : {requiresAuthentication(), requestCode(), generateCode(), validateCode()}) registry.add(def);
    for (const ProcedureDef& def : deviceProcedures()) registry.add(def);
}

std::vector<OutboxEntry> twoFactorOutbox(SessionContext& session) {
    Statement statement(session.db(),
                        QStringLiteral("SELECT TFAO_EML, TFAO_CODE, TFAO_EXP FROM TFAO WHERE TFAO_EXP > ? ORDER BY TFAO_ID"),
                        session.spid());
    statement.bindAll({now()});
    std::vector<OutboxEntry> entries;
    while (statement.next()) entries.push_back(OutboxEntry{statement.text(0), statement.text(1), statement.integer(2)});
    return entries;
}

}  // namespace kves
