#include "QueryProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "Sqlite.h"
#include "SqlErrors.h"
#include "StatementCache.h"
#include "TsqlInterpreter.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <sqlite3.h>

#include <set>

namespace kves {

using namespace kvp::db;

namespace {

enum class Role { Key, Text, Path };  // keys become variables of the texts; paths are checked

struct QueryParam {
    const char* name;
    FieldType type;
    Role role;
};

const QueryParam kEqParams[] = {
    {"HOBB", ftInteger, Role::Key},       {"HOID", ftLargeint, Role::Key},   {"ABB", ftInteger, Role::Key},
    {"AID", ftLargeint, Role::Key},       {"UBB", ftInteger, Role::Key},     {"UID", ftLargeint, Role::Key},
    {"EBB", ftInteger, Role::Key},        {"EID", ftLargeint, Role::Key},    {"EXBY", ftInteger, Role::Key},
    {"INTERNAL", ftInteger, Role::Key},   {"FLTQRY", ftWideMemo, Role::Text}, {"FLTQRYS", ftWideMemo, Role::Text},
    {"QRY", ftWideMemo, Role::Text},      {"FLTPTHS", ftWideMemo, Role::Path}, {"DPTHS", ftWideMemo, Role::Path},
    {"DAT", ftInteger, Role::Key},        {"TIM", ftLargeint, Role::Key}};

const QueryParam kEcquParams[] = {
    {"ABB", ftInteger, Role::Key},         {"AID", ftLargeint, Role::Key},      {"EBB", ftInteger, Role::Key},
    {"EID", ftLargeint, Role::Key},        {"UBB", ftInteger, Role::Key},       {"UID", ftLargeint, Role::Key},
    {"FLTQRY", ftWideMemo, Role::Text},    {"FLTQRYS", ftWideMemo, Role::Text}, {"FLTPTHS", ftWideMemo, Role::Path},
    {"DPTHS", ftWideMemo, Role::Path},     {"DAT", ftInteger, Role::Key},       {"TIM", ftLargeint, Role::Key}};

template <size_t N>
std::vector<ProcedureParam> declare(const QueryParam (&list)[N]) {
    std::vector<ProcedureParam> params;
    for (const QueryParam& p : list) params.push_back(inParam(QString::fromLatin1(p.name), p.type));
    return params;
}

// A paths text holds one path per line (or per comma-separated entry): integers joined by ";".
void checkPaths(const QString& name, const QString& text) {
    static const QRegularExpression path(QStringLiteral("^-?\\d{1,19}(;-?\\d{1,19})*$"));
    static const QRegularExpression separators(QStringLiteral("[\\r\\n,]"));
    for (QString entry : text.split(separators, Qt::SkipEmptyParts)) {
        entry = entry.trimmed();
        if (entry.size() >= 2 && entry.startsWith(u'"') && entry.endsWith(u'"')) entry = entry.mid(1, entry.size() - 2);
        if (entry.isEmpty() || path.match(entry).hasMatch()) continue;
        sqlerr::raise(50000, QStringLiteral("The paths text @%1 must hold lines of integers joined by ';'; '%2' is not one.")
                                 .arg(name, entry.left(100)));
    }
}

// Checks the call's paths, runs its filter texts and gives the result sets of the last one
// run (QRY for dbo.LKMV_EQ, else the secured filter, else the plain filter).
template <size_t N>
std::vector<RecordSetPtr> runTexts(ProcedureCall& call, const QueryParam (&list)[N]) {
    QList<Parameter> variables;
    std::vector<QString> texts;
    for (size_t i = 0; i < N; ++i) {
        const QString name = QString::fromLatin1(list[i].name);
        switch (list[i].role) {
        case Role::Key: variables.append(Parameter{name, list[i].type, pdInput, 0, call.arg(i)}); break;
        case Role::Text: texts.push_back(call.arg(i).toString()); break;
        case Role::Path: checkPaths(name, call.arg(i).toString()); break;
        }
    }
    if (list[0].role != Role::Key || qstrcmp(list[0].name, "HOBB") != 0) {
        // Not told the home organisation: the allowed keys then span every one (NULL).
        variables.append(Parameter{QStringLiteral("HOBB"), ftInteger, pdInput, 0, QVariant()});
        variables.append(Parameter{QStringLiteral("HOID"), ftLargeint, pdInput, 0, QVariant()});
    }
    TsqlInterpreter interpreter(call.session);
    std::vector<RecordSetPtr> last;
    for (const QString& text : texts) {
        if (text.trimmed().isEmpty()) continue;
        QList<Parameter> own = variables;  // a text's SET or OUTPUT does not reach the next text
        last = interpreter.run(text, own).recordSets;
    }
    return last;
}

void executeQuery(ProcedureCall& call) {
    std::vector<RecordSetPtr> sets = runTexts(call, kEqParams);
    if (!sets.empty()) call.result.recordSets.push_back(std::move(sets.front()));
}

// The column holding part of an object key: O_BB / O_ID by name, else the first / second column.
int keyColumn(const RecordSet& set, const char* name, int fallback) {
    for (int c = 0; c < set.fields.size(); ++c)
        if (set.fields[c].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return c;
    return fallback < set.fields.size() ? fallback : -1;
}

// One line per object: its key, its object row and the count and latest version of its values,
// so that any write to the object or its values gives another line.
QByteArray objectState(sqlite3* db, int64_t bb, int64_t id) {
    static const QByteArray sql =
        "SELECT O.*, (SELECT COUNT(*) FROM OPV JOIN OP ON OP_BB = OPV_OPBB AND OP_ID = OPV_OPID"
        " WHERE OP_OBB = ?1 AND OP_OID = ?2),"
        " (SELECT MAX(OPV_DAT * 4294967296 + OPV_TIM) FROM OPV JOIN OP ON OP_BB = OPV_OPBB AND OP_ID = OPV_OPID"
        " WHERE OP_OBB = ?1 AND OP_OID = ?2)"
        " FROM (SELECT 1) LEFT JOIN O ON O_BB = ?1 AND O_ID = ?2";
    const StatementCache::Lease lease = StatementCache::acquire(db, sql);
    sqlite3_stmt* stmt = lease.get();
    sqlite3_bind_int64(stmt, 1, bb);
    sqlite3_bind_int64(stmt, 2, id);
    QByteArray line = QByteArray::number(qlonglong(bb)) + ';' + QByteArray::number(qlonglong(id));
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) raiseSqliteError(db, rc, 0);
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const unsigned char* text = sqlite3_column_text(stmt, c);
        line += ';' + (text ? QByteArray(reinterpret_cast<const char*>(text)) : QByteArrayLiteral("NULL"));
    }
    return line + '\n';
}

void executeChecksum(ProcedureCall& call) {
    const std::vector<RecordSetPtr> sets = runTexts(call, kEcquParams);
    std::set<std::pair<int64_t, int64_t>> keys;  // sorted, each object once
    if (!sets.empty()) {
        const RecordSet& set = *sets.front();
        const int bb = keyColumn(set, "O_BB", 0), id = keyColumn(set, "O_ID", 1);
        if (bb >= 0 && id >= 0)
            for (const std::vector<QVariant>& row : set.rows) keys.emplace(row[size_t(bb)].toLongLong(), row[size_t(id)].toLongLong());
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& [bb, id] : keys) hash.addData(objectState(call.session.db(), bb, id));
    const QString checksum = QString::fromLatin1(hash.result().toHex().toUpper());
    call.result.recordSets.push_back(makeRecordSet({FieldDef{QStringLiteral("CHECKSUM"), ftWideString, 64}}, {{checksum}}));
}

}  // namespace

void addQueryProcedures(ProcedureRegistry& registry) {
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_EQ"), declare(kEqParams), &executeQuery});
    registry.add(ProcedureDef{QStringLiteral("dbo.LKMV_ECQU"), declare(kEcquParams), &executeChecksum});
}

}  // namespace kves
