#include "FuzzyMatch.h"

#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace kves {

namespace {

QString folded(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ') --end;
    return text.first(end).toString().toCaseFolded();
}

void fuzzyMatchFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto text = [](sqlite3_value* v) {
        return QStringView(static_cast<const char16_t*>(sqlite3_value_text16(v)), sqlite3_value_bytes16(v) / 2);
    };
    const QString search = text(argv[0]).toString();  // the second read may move the first
    sqlite3_result_int(ctx, fuzzyMatch(search, text(argv[1])) ? 1 : 0);
}

}  // namespace

bool fuzzyMatch(QStringView searchText, QStringView valueText) {
    const QString search = folded(searchText).trimmed();
    const QString value = folded(valueText);
    const qsizetype m = search.size();
    if (m == 0) return false;
    const qsizetype allowed = m / 4;
    // Edits to match search[0..i) ending at each place of the value; a match may start anywhere.
    std::vector<qsizetype> previous(size_t(value.size()) + 1, 0), current(previous.size());
    for (qsizetype i = 1; i <= m; ++i) {
        current[0] = i;
        for (qsizetype j = 1; j <= value.size(); ++j) {
            const qsizetype replace = previous[size_t(j - 1)] + (search[i - 1] == value[j - 1] ? 0 : 1);
            current[size_t(j)] = std::min({replace, previous[size_t(j)] + 1, current[size_t(j - 1)] + 1});
        }
        std::swap(previous, current);
    }
    return *std::min_element(previous.begin(), previous.end()) <= allowed;
}

void registerFuzzyMatch(sqlite3* db) {
    sqlite3_create_function(db, "kv_fuzzy_match", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, fuzzyMatchFunction, nullptr, nullptr);
}

}  // namespace kves
