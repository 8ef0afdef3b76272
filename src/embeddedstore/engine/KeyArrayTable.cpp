#include "KeyArrayTable.h"

#include "SqlErrors.h"
#include "TsqlFunctions.h"

#include <QString>

#include <sqlite3.h>

#include <limits>
#include <vector>

namespace kves {

namespace {

enum Column { ColumnBb, ColumnId, ColumnText, ColumnDelimiter };

struct Cursor {
    sqlite3_vtab_cursor base{};
    std::vector<std::pair<qint64, qint64>> rows;
    size_t at = 0;
};

int connect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** table, char**) {
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(BB INTEGER, ID INTEGER, text HIDDEN, delimiter HIDDEN)");
    if (rc != SQLITE_OK) return rc;
    *table = static_cast<sqlite3_vtab*>(sqlite3_malloc(sizeof(sqlite3_vtab)));
    if (!*table) return SQLITE_NOMEM;
    **table = sqlite3_vtab{};
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab* table) {
    sqlite3_free(table);
    return SQLITE_OK;
}

// Both hidden columns must be given as equality constraints (the function's arguments).
int bestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    int given[2] = {-1, -1};
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.iColumn < ColumnText || c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
        if (!c.usable) return SQLITE_CONSTRAINT;
        given[c.iColumn - ColumnText] = i;
    }
    if (given[0] < 0) return SQLITE_CONSTRAINT;
    info->aConstraintUsage[given[0]].argvIndex = 1;
    info->aConstraintUsage[given[0]].omit = 1;
    if (given[1] >= 0) {
        info->aConstraintUsage[given[1]].argvIndex = 2;
        info->aConstraintUsage[given[1]].omit = 1;
    }
    info->idxNum = given[1] >= 0 ? 2 : 1;
    info->estimatedCost = 1000;
    info->estimatedRows = 1000;
    return SQLITE_OK;
}

int open(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
    *cursor = &(new Cursor)->base;
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor* cursor) {
    delete reinterpret_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

int fail(sqlite3_vtab_cursor* cursor, const QString& part, bool identifier) {
    setPendingTsqlError(sqlerr::make(245, QStringLiteral("Conversion failed when converting the nvarchar value '%1' to "
                                                                   "data type %2.").arg(part, identifier ? u"bigint" : u"int")));
    cursor->pVtab->zErrMsg = sqlite3_mprintf("T-SQL conversion failed");
    return SQLITE_ERROR;
}

int filter(sqlite3_vtab_cursor* base, int idxNum, const char*, int argc, sqlite3_value** argv) {
    auto* cursor = reinterpret_cast<Cursor*>(base);
    cursor->rows.clear();
    cursor->at = 0;
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) return SQLITE_OK;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    QString delimiter = QStringLiteral(";");
    if (idxNum == 2 && argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL)
        delimiter = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])), sqlite3_value_bytes(argv[1]));
    if (delimiter.isEmpty()) delimiter = QStringLiteral(";");
    qint64 pending = 0;
    bool half = false;
    cursor->rows.reserve(size_t(text.size() / 8));
    for (QStringView part : QStringView(text).split(delimiter)) {
        part = part.trimmed();
        if (part.isEmpty()) continue;
        bool ok = false;
        const qint64 value = part.toLongLong(&ok);
        if (!ok || (!half && (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())))
            return fail(base, part.toString(), half);
        if (half) cursor->rows.emplace_back(pending, value);
        pending = value;
        half = !half;
    }
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor* base) {
    ++reinterpret_cast<Cursor*>(base)->at;
    return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor* base) {
    const auto* cursor = reinterpret_cast<Cursor*>(base);
    return cursor->at >= cursor->rows.size();
}

int column(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int i) {
    const auto* cursor = reinterpret_cast<Cursor*>(base);
    const auto& row = cursor->rows[cursor->at];
    if (i == ColumnBb) sqlite3_result_int64(ctx, row.first);
    else if (i == ColumnId) sqlite3_result_int64(ctx, row.second);
    else sqlite3_result_null(ctx);
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* base, sqlite3_int64* id) {
    *id = sqlite3_int64(reinterpret_cast<Cursor*>(base)->at);
    return SQLITE_OK;
}

// Eponymous only (no xCreate): it exists in every schema as a function of its arguments.
sqlite3_module makeModule() {
    sqlite3_module m{};
    m.xConnect = connect;
    m.xBestIndex = bestIndex;
    m.xDisconnect = disconnect;
    m.xOpen = open;
    m.xClose = close;
    m.xFilter = filter;
    m.xNext = next;
    m.xEof = eof;
    m.xColumn = column;
    m.xRowid = rowid;
    return m;
}

const sqlite3_module kModule = makeModule();

}  // namespace

void registerKeyArrayTable(sqlite3* db) { sqlite3_create_module(db, "tsql_keys", &kModule, nullptr); }

}  // namespace kves
