#include "DefinitionTables.h"

#include "RecordTables.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "SqlErrors.h"
#include "SqliteValues.h"
#include "StatementCache.h"

#include <QSet>

#include <sqlite3.h>

namespace kves {

using namespace kvp::db;

namespace {

// One column as the procedures name it; the table keeps it as "<PREFIX>_<name>".
using ColumnSpec = RecordColumn;

constexpr bool kNull = true;      // the store may hold NULL
constexpr bool kNotNull = false;  // the client's row reader relies on a value

struct TableSpec {
    const char* name;  // table and procedure prefix, e.g. "OT" -> dbo.OT_R, dbo.OT_W
    const char* columnPrefix;
    std::vector<ColumnSpec> columns;
    QStringList key;  // procedure names of the key columns, in key order
    uint8_t procedures = tpRead | tpWrite;
    int requiredReadKeys = -1;
};

TableDescription describe(const TableSpec& spec) {
    TableDescription table = recordTable(QString::fromLatin1(spec.name), QString::fromLatin1(spec.columnPrefix),
                                         spec.columns, spec.key);
    table.procedures = spec.procedures;
    table.requiredReadKeys = spec.requiredReadKeys;
    return table;
}

// Columns by width: 32-bit integers (key halves, ids, languages, option codes), 16-bit codes
// and orders, the 64-bit home-organization id, Unicode texts.
ColumnSpec integer(const char* name, bool nullable = kNotNull) { return {name, ftInteger, nullable}; }
ColumnSpec smallint(const char* name, bool nullable = kNotNull) { return {name, ftSmallint, nullable}; }
ColumnSpec homeOrganizationId() { return {"HOID", ftLargeint, kNotNull}; }
ColumnSpec wideText(const char* name, int32_t size) { return {name, ftWideString, kNull, size}; }

QStringList keyOf(std::initializer_list<const char*> names) {
    QStringList key;
    for (const char* name : names) key << QString::fromLatin1(name);
    return key;
}

std::vector<TableSpec> tableSpecs() {
    const uint8_t readWrite = tpRead | tpWrite;
    return {
        // Object types: class, state, name text, history, category; the optional PSID and
        // description text.
        {"OT", "OT",
         {integer("BB"), integer("ID"), integer("HB"), integer("HOBB"), homeOrganizationId(), smallint("CLSS"), smallint("STAT"),
          integer("TBB"), integer("TID"), smallint("HIST"), integer("PSID", kNull), integer("DTBB", kNull),
          integer("DTID", kNull), smallint("CAT")},
         keyOf({"BB", "ID"}), readWrite},
        // Virtual object types: based on a normal object type; no history state, no category.
        {"VOT", "VOT",
         {integer("BB"), integer("ID"), integer("HB"), integer("HOBB"), homeOrganizationId(), smallint("CLSS"), smallint("STAT"),
          integer("TBB"), integer("TID"), integer("OTBB"), integer("OTID"), integer("PSID", kNull),
          integer("DTBB", kNull), integer("DTID", kNull)},
         keyOf({"BB", "ID"}), readWrite},
        // Text keys: the row is the key; writing an existing key leaves it as it is.
        {"T", "T", {integer("BB"), integer("ID")}, keyOf({"BB", "ID"}), readWrite},
        // Text translations: one per text, home organization and language; short and long text.
        {"TT", "TT",
         {integer("TBB"), integer("TID"), integer("HOBB"), homeOrganizationId(), integer("LANG"), integer("HB"),
          wideText("TXT", 450), wideText("LTXT", 0)},
         keyOf({"TBB", "TID", "HOBB", "HOID", "LANG"}), readWrite},
        // Text icons: one per text, home organization and icon size.
        {"TI", "TI",
         {integer("TBB"), integer("TID"), integer("HOBB"), homeOrganizationId(), smallint("SIZE"), integer("HB"),
          {"ICO", ftBlob, kNull}, wideText("ICONAM", 255)},
         keyOf({"TBB", "TID", "HOBB", "HOID", "SIZE"}), readWrite},
        // Interface texts of the program: manufacturer, application, text id, home
        // organization and language.
        {"ITT", "ITT",
         {integer("AMID"), integer("AID"), integer("ID"), integer("HOBB"), homeOrganizationId(), integer("LANG"),
          {"TXT", ftWideString, kNotNull, 450}},
         keyOf({"AMID", "AID", "ID", "HOBB", "HOID", "LANG"}), readWrite},
        // Object-type properties: owner type, class, name texts, property type.
        {"OTP", "OTP",
         {integer("BB"), integer("ID"), integer("OTBB"), integer("OTID"), integer("HB"), integer("HOBB"),
          homeOrganizationId(), smallint("CLSS"), integer("TBB"), integer("TID"), integer("STBB", kNull),
          integer("STID", kNull), integer("DTBB", kNull), integer("DTID", kNull), integer("OTPTBB"), integer("OTPTID"),
          integer("PSID", kNull)},
         keyOf({"BB", "ID"}), readWrite},
        // Options of a property within an object type, per home organization; each option
        // code may be unset (NULL). The read gives every option row of an object type.
        {"OTPO", "OTPO",
         {integer("OTBB"), integer("OTID"), integer("OTPBB"), integer("OTPID"), integer("HOBB"), homeOrganizationId(),
          integer("HB"), integer("STAT", kNull), integer("VSBL", kNull), integer("MAND", kNull), integer("LCK", kNull),
          integer("LST", kNull), smallint("VTYP", kNull), integer("LANG", kNull), smallint("HIST", kNull),
          wideText("PROP", 512)},
         keyOf({"OTBB", "OTID", "OTPBB", "OTPID", "HOBB", "HOID"}), readWrite, 2},
        // Positions of a property within an object type's layout, per home organization.
        {"OTPP", "OTPP",
         {integer("OTBB"), integer("OTID"), integer("OTPBB"), integer("OTPID"), integer("HOBB"), homeOrganizationId(),
          integer("HB"), smallint("ORDR"), integer("POTPBB", kNull), integer("POTPID", kNull)},
         keyOf({"OTBB", "OTID", "OTPBB", "OTPID", "HOBB", "HOID"}), readWrite, 2},
        // Property types: kind, sub-kind, class, name text, settings, value type and the
        // optional keys of what the type links to.
        {"OTPT", "OTPT",
         {integer("BB"), integer("ID"), integer("HB"), integer("HOBB"), homeOrganizationId(), smallint("TYP"),
          smallint("STYP", kNull), smallint("CLSS"), integer("TBB", kNull), integer("TID", kNull), wideText("PROP", 0),
          smallint("VTYP", kNull), integer("GVBB", kNull), integer("GVID", kNull), integer("OTBB", kNull),
          integer("OTID", kNull), integer("VOTBB", kNull), integer("VOTID", kNull), integer("OTPBB", kNull),
          integer("OTPID", kNull)},
         keyOf({"BB", "ID"}), readWrite},
        // Choices of a property type: new ones through _WN, changed ones through _WU. The read
        // gives one choice, or every choice of the property type when ID is left out.
        {"OTPTC", "OTPTC",
         {integer("OTPTBB"), integer("OTPTID"), smallint("ID"), smallint("ORDR"), {"ENBL", ftBoolean, kNotNull}, integer("TBB"),
          integer("TID")},
         keyOf({"OTPTBB", "OTPTID", "ID"}), tpRead | tpWriteNew | tpWriteUpdate, 2},
        // Property paths: one row per step of a path of a set. The read gives the steps of a set.
        {"FQOTPS", "FQOTPS",
         {integer("SBB"), integer("SID"), integer("ID"), smallint("ORDR"), integer("OTPBB"), integer("OTPID"),
          integer("OTBB", kNull), integer("OTID", kNull), smallint("DIR", kNull), integer("SUBSBB", kNull),
          integer("SUBSID", kNull)},
         keyOf({"SBB", "SID", "ID", "ORDR"}), readWrite, 2},
        // Rule groups of a property: a tree by parent group, an operator, a selector.
        {"OTPRG", "OTPRG",
         {integer("OTPBB"), integer("OTPID"), smallint("ID"), integer("HB"), integer("HOBB"), homeOrganizationId(),
          smallint("CLSS"), smallint("PGRP", kNull), smallint("OPER"), smallint("SEL", kNull)},
         keyOf({"OTPBB", "OTPID", "ID"}), readWrite, 2},
        // Rules of a rule group: a tested property path, an operator and the value compared
        // with (number, date-time, 64-bit choice set or a second property path).
        {"OTPRGR", "OTPRGR",
         {integer("OTPRGOTPBB"), integer("OTPRGOTPID"), smallint("OTPRGID"), smallint("ID"), integer("HB"), integer("HOBB"),
          homeOrganizationId(), smallint("ORDR"), integer("PFQOTPSSBB"), integer("PFQOTPSSID"), smallint("OPER"),
          {"VFLT", ftFloat, kNotNull}, {"VDAT", ftFloat, kNotNull}, {"VCHC", ftLargeint, kNotNull},
          integer("VFQOTPSSBB", kNull), integer("VFQOTPSSID", kNull)},
         keyOf({"OTPRGOTPBB", "OTPRGOTPID", "OTPRGID", "ID"}), readWrite, 2},
        // Matching rules of an object type: every row carries its group and rule. The read
        // gives the rules of an object type, group by group.
        {"OMR", "OMR",
         {integer("OTBB"), integer("OTID"), integer("HB"), integer("HOBB"), homeOrganizationId(), integer("SBB"),
          integer("SID"), integer("GID"), integer("RID"), smallint("GORDR"), smallint("RORDR")},
         keyOf({"OTBB", "OTID", "HOBB", "HOID", "GID", "RID"}), readWrite, 2},
        // Export models of an object type: each names a property set by its key.
        {"OTEM", "OTEM", {integer("OTBB"), integer("OTID"), integer("MFQOTPSSBB"), integer("MFQOTPSSID")},
         keyOf({"OTBB", "OTID", "MFQOTPSSBB", "MFQOTPSSID"}), readWrite, 2},
    };
}

// dbo.SKITT_R: the interface texts of a batch of text ids ("40;10;30") for one application,
// one row per id that has a text: the session's language before the fallback language, and
// within a language the home organization's own text before the general one (home
// organization 0, 0). Rows come in the order of the request; an id without a text gives none.
class InterfaceTextRead {
public:
    explicit InterfaceTextRead(const TableDescription& table) {
        QByteArray columns;
        for (const TableColumn& column : table.columns) {
            columns += (columns.isEmpty() ? "" : ", ") + quoteSqlName(column.name);
            fields_.append(FieldDef{column.name, column.type, column.size});
            types_.push_back(column.type);
        }
        sql_ = "SELECT " + columns + " FROM " + quoteSqlName(table.name) +
               " WHERE \"ITT_AMID\" = ?1 AND \"ITT_AID\" = ?2 AND \"ITT_ID\" = ?3"
               " AND (\"ITT_LANG\" = ?4 OR \"ITT_LANG\" = ?5)"
               " AND ((\"ITT_HOBB\" = ?6 AND \"ITT_HOID\" = ?7) OR (\"ITT_HOBB\" = 0 AND \"ITT_HOID\" = 0))"
               " ORDER BY CASE WHEN \"ITT_LANG\" = ?4 THEN 0 ELSE 1 END,"
               " CASE WHEN \"ITT_HOBB\" = ?6 AND \"ITT_HOID\" = ?7 THEN 0 ELSE 1 END LIMIT 1";
    }

    ProcedureDef definition() const {
        ProcedureDef def{QStringLiteral("dbo.SKITT_R"),
                         {inParam(QStringLiteral("AMID"), ftInteger), inParam(QStringLiteral("AID"), ftInteger),
                          inParam(QStringLiteral("TEXTIDS"), ftString), inParam(QStringLiteral("HOBB"), ftInteger),
                          inParam(QStringLiteral("HOID"), ftLargeint), inParam(QStringLiteral("LANG"), ftInteger),
                          inParam(QStringLiteral("FBLANG"), ftInteger)},
                         {}};
        def.handler = [read = *this](ProcedureCall& call) { read.run(call); };
        return def;
    }

private:
    enum Arg { kAmid, kAid, kTextIds, kHobb, kHoid, kLang, kFallbackLang };

    // The distinct ids of the request, in the order of first appearance.
    static std::vector<qint32> textIds(const QVariant& request) {
        std::vector<qint32> ids;
        QSet<qint32> seen;
        for (const QString& part : request.toString().split(u';')) {
            const QString trimmed = part.trimmed();
            if (trimmed.isEmpty()) continue;
            bool ok = false;
            const qint32 id = trimmed.toInt(&ok);
            if (!ok) sqlerr::conversion(QStringLiteral("varchar"), QStringLiteral("int"));
            if (!seen.contains(id)) {
                seen.insert(id);
                ids.push_back(id);
            }
        }
        return ids;
    }

    void run(ProcedureCall& call) const {
        sqlite3* db = call.session.db();
        auto set = std::make_shared<RecordSet>();
        set->fields = fields_;
        for (qint32 id : textIds(call.arg(kTextIds))) {
            StatementCache::Lease lease = StatementCache::acquire(db, sql_);
            sqlite3_stmt* stmt = lease.get();
            const std::pair<int, QVariant> binds[] = {
                {1, call.arg(kAmid)}, {2, call.arg(kAid)},  {3, QVariant(id)},       {4, call.arg(kLang)},
                {5, call.arg(kFallbackLang)}, {6, call.arg(kHobb)}, {7, call.arg(kHoid)}};
            for (const auto& [index, value] : binds) bindValue(stmt, index, ftLargeint, value);
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                std::vector<QVariant> row;
                for (size_t c = 0; c < types_.size(); ++c) row.push_back(columnValue(stmt, int(c), types_[c]));
                set->rows.push_back(std::move(row));
            } else if (rc != SQLITE_DONE) {
                raiseSqliteError(db, rc, call.session.spid());
            }
        }
        call.result.recordSets.push_back(std::move(set));
    }

    QByteArray sql_;
    QList<FieldDef> fields_;
    std::vector<FieldType> types_;
};

const QString kInterfaceTextTable = QStringLiteral("ITT");

}  // namespace

std::vector<TableDescription> definitionTables() {
    std::vector<TableDescription> tables;
    for (const TableSpec& spec : tableSpecs()) tables.push_back(describe(spec));
    return tables;
}

void addDefinitionTables(ProcedureRegistry& registry) {
    for (const TableDescription& table : definitionTables()) {
        registry.registerTable(table);
        if (table.name == kInterfaceTextTable) registry.add(InterfaceTextRead(table).definition());
    }
}

}  // namespace kves
