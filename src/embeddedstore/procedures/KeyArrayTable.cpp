#include "KeyArrayTable.h"

#include <QString>
#include <QList>
#include <QStringView>

#include <sqlite3.h>

#include <vector>

namespace kves {

namespace {

enum Column { Bb, Id, List, Delimiter };

struct Cursor : sqlite3_vtab_cursor {
    std::vector<QString> parts;  // pairs: even places birthbases, odd places identifiers
    size_t row = 0;
    size_t rows() const { return parts.size() / 2; }
};

int connect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** table, char**) {
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(bb TEXT, id TEXT, list HIDDEN, delimiter HIDDEN)");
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

// Both arguments must be given: they are the hidden columns' equality constraints.
int bestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    int found = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.op != SQLITE_INDEX_CONSTRAINT_EQ || (c.iColumn != List && c.iColumn != Delimiter)) continue;
        if (!c.usable) return SQLITE_CONSTRAINT;
        info->aConstraintUsage[i].argvIndex = c.iColumn == List ? 1 : 2;
        info->aConstraintUsage[i].omit = 1;
        found |= c.iColumn == List ? 1 : 2;
    }
    if (found != 3) return SQLITE_CONSTRAINT;
    info->estimatedCost = 10;
    return SQLITE_OK;
}

int open(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
    *cursor = new Cursor;
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor* cursor) {
    delete static_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

QStringView textOf(sqlite3_value* v) {
    return QStringView(static_cast<const char16_t*>(sqlite3_value_text16(v)), sqlite3_value_bytes16(v) / 2);
}

int filter(sqlite3_vtab_cursor* base, int, const char*, int argc, sqlite3_value** argv) {
    auto* cursor = static_cast<Cursor*>(base);
    cursor->parts.clear();
    cursor->row = 0;
    if (argc < 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) return SQLITE_OK;
    const QString delimiter = textOf(argv[1]).toString();
    if (delimiter.isEmpty()) return SQLITE_OK;
    for (QStringView part : textOf(argv[0]).split(delimiter)) cursor->parts.push_back(part.toString());
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor* base) {
    ++static_cast<Cursor*>(base)->row;
    return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor* base) {
    const auto* cursor = static_cast<Cursor*>(base);
    return cursor->row >= cursor->rows();
}

int column(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int index) {
    const auto* cursor = static_cast<Cursor*>(base);
    if (index != Bb && index != Id) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    const QString& part = cursor->parts[cursor->row * 2 + (index == Id ? 1 : 0)];
    sqlite3_result_text16(ctx, part.utf16(), int(part.size() * 2), SQLITE_TRANSIENT);
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* base, sqlite3_int64* id) {
    *id = sqlite3_int64(static_cast<Cursor*>(base)->row);
    return SQLITE_OK;
}

// Eponymous only (no xCreate): it exists as a function of the FROM clause, never as a table.
const sqlite3_module& keyArrayModule() {
    static const sqlite3_module module = [] {
        sqlite3_module m{};
        m.xConnect = connect;
        m.xBestIndex = bestIndex;
        m.xDisconnect = disconnect;
        m.xDestroy = disconnect;
        m.xOpen = open;
        m.xClose = close;
        m.xFilter = filter;
        m.xNext = next;
        m.xEof = eof;
        m.xColumn = column;
        m.xRowid = rowid;
        return m;
    }();
    return module;
}

}  // namespace

void registerKeyArrayTable(sqlite3* db) { sqlite3_create_module(db, "kv_key_array", &keyArrayModule(), nullptr); }

}  // namespace kves
