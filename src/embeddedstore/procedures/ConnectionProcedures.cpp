#include "ConnectionProcedures.h"

#include "HomeOrganizationProcedures.h"

#include "PasswordHash.h"
#include "ProcedureRegistry.h"
#include "SqlErrors.h"
#include "Sqlite.h"
#include "TsqlInterpreter.h"

namespace kves {

using namespace kvp::db;

namespace {

const QString kAccessTable = QStringLiteral("KVSYS_SCRIPT_ACCESS");

ProcedureParam input(const QString& name, FieldType type, int32_t size = 0) { return {name, type, false, false, {}, size}; }
ProcedureParam output(const QString& name, FieldType type) { return {name, type, true, false, {}, 0}; }

TableDescription accessTable() {
    TableDescription table;
    table.name = kAccessTable;
    table.columns = {{QStringLiteral("SINGLETON"), ftInteger, false, 0},
                     {QStringLiteral("SALT"), ftBlob, false, 0},
                     {QStringLiteral("HASH"), ftBlob, false, 0},
                     {QStringLiteral("ITERATIONS"), ftInteger, false, 0}};
    table.primaryKey = {QStringLiteral("SINGLETON")};
    table.procedures = 0;  // never readable through a procedure
    return table;
}

// The organisation's effective fallback language: the one asked for when the organisation
// names no fallback languages or names it among them, otherwise its first; a language that is
// not positive is none.
void confirmFallbackLanguage(ProcedureCall& call) {
    const QVariant& language = call.arg(2);
    const bool valid = language.isValid() && !language.isNull() && language.toInt() > 0;
    if (!valid) {
        call.setOutput(2, QVariant());
        return;
    }
    const QList<int32_t> fallbacks =
        homeOrganizationFallbackLanguages(call.session, call.arg(0).toInt(), call.arg(1).toLongLong());
    call.setOutput(2, fallbacks.isEmpty() || fallbacks.contains(language.toInt()) ? language
                                                                                   : QVariant(qint32(fallbacks.first())));
}

void runElevatedScript(ProcedureCall& call) {
    SessionContext& session = call.session;
    if (!session.isMember(QStringLiteral("MeshvaultAdmin")) && !session.isMember(QStringLiteral("sysadmin")))
        sqlerr::permissionDenied(QStringLiteral("EXECUTE"), QStringLiteral("LKMV_SS_ES"));
    if (!scriptAccessCodeMatches(session.db(), call.arg(1).toString()))
        sqlerr::raiseReturnCode(kScriptAccessDenied, QStringLiteral("The administrative script access code is not valid."));
    QList<Parameter> noVariables;
    CommandResult ran = TsqlInterpreter(session).run(call.arg(0).toString(), noVariables);
    for (RecordSetPtr& set : ran.recordSets) call.result.recordSets.push_back(std::move(set));
    call.result.rowsAffected = ran.rowsAffected;
}

void setAccessCode(ProcedureCall& call) {
    if (!call.session.isMember(QStringLiteral("sysadmin")))
        sqlerr::permissionDenied(QStringLiteral("EXECUTE"), QStringLiteral("LKMV_SS_SAC"));
    const QString code = call.arg(0).toString();
    if (code.size() != kScriptAccessCodeLength)
        sqlerr::raise(sqlerr::kUserError, QStringLiteral("The script access code must have %1 characters.")
                                              .arg(kScriptAccessCodeLength));
    setScriptAccessCode(call.session.db(), code);
}

}  // namespace

void setScriptAccessCode(sqlite3* db, const QString& code) {
    if (code.size() != kScriptAccessCodeLength)
        throw kvp::FormatError(QStringLiteral("The script access code must have %1 characters.").arg(kScriptAccessCodeLength));
    // Access codes keep the first input (their table has no room to say which), which is sound for
    // them alone: a code that UTF-8 could not tell from another is refused here and never matches.
    checkStorableText(code);
    const PasswordHash hash = PasswordHash::make(code, kScriptAccessCodeIterations, PasswordHash::Input::Utf8);
    Statement write(db, QStringLiteral("INSERT OR REPLACE INTO %1 (SINGLETON, SALT, HASH, ITERATIONS) VALUES (1, ?, ?, ?)")
                            .arg(kAccessTable));
    write.bindAll({hash.salt, hash.hash, hash.iterations}).run();
}

bool scriptAccessCodeMatches(sqlite3* db, const QString& code) {
    Statement read(db, QStringLiteral("SELECT SALT, HASH, ITERATIONS FROM %1 WHERE SINGLETON = 1").arg(kAccessTable));
    PasswordHash stored;
    if (read.next()) stored = PasswordHash{read.blob(0), read.blob(1), int(read.integer(2)), PasswordHash::Input::Utf8};
    return stored.matches(code);
}

void addConnectionProcedures(ProcedureRegistry& registry) {
    registry.registerTable(accessTable());
    registry.add({QStringLiteral("dbo.CFL"),
                  {input(QStringLiteral("HOBB"), ftInteger), input(QStringLiteral("HOID"), ftLargeint),
                   output(QStringLiteral("FBLANG"), ftInteger)},
                  confirmFallbackLanguage});
    registry.add({QStringLiteral("dbo.LKMV_SS_ES"),
                  {input(QStringLiteral("SCRPT"), ftString), input(QStringLiteral("ID"), ftString, kScriptAccessCodeLength)},
                  runElevatedScript});
    registry.add({QStringLiteral("dbo.LKMV_SS_SAC"),
                  {input(QStringLiteral("ID"), ftString, kScriptAccessCodeLength)},
                  setAccessCode});
}

}  // namespace kves
