#include "ObjectTables.h"

#include "ProcedureHelpers.h"
#include "RecordTables.h"
#include "SqlErrors.h"
#include "Sqlite.h"

namespace kves {

using namespace kvp::db;

namespace {

ProcedureParam p(const char* name, FieldType type, int32_t size = 0) { return recordParam(name, type, size); }

std::vector<ProcedureParam> params(std::initializer_list<ProcedureParam> list) { return list; }

TableDescription withDerived(TableDescription table, std::vector<DerivedColumn> derived) {
    table.derived = std::move(derived);
    return table;
}

TableDescription alsoNamed(TableDescription table, const char* otherName) {
    table.otherNames << QString::fromLatin1(otherName);
    return table;
}

// ---- objects and object properties ------------------------------------------------------

TableDescription objectTable() {
    return recordTable(QStringLiteral("O"), QStringLiteral("O"),
                       {{"BB", ftInteger}, {"ID", ftLargeint}, {"OTBB", ftInteger}, {"OTID", ftInteger},
                        {"HB", ftInteger}, {"HOBB", ftInteger}, {"HOID", ftLargeint}, {"STAT", ftSmallint},
                        {"LANG", ftInteger}},
                       {QStringLiteral("BB"), QStringLiteral("ID")}, {{"BB", "OBB"}, {"ID", "OID"}});
}

// The caller's application and current home organization, which every object call names.
std::vector<ProcedureParam> objectContext() {
    return params({p("MID", ftInteger), p("AID", ftInteger), p("CHOBB", ftInteger), p("CHOID", ftLargeint)});
}

std::vector<ProcedureParam> objectReadParams() {
    std::vector<ProcedureParam> list = objectContext();
    for (const ProcedureParam& param :
         {p("APPBB", ftInteger), p("APPID", ftLargeint), p("UOBB", ftInteger), p("UOID", ftLargeint), p("EXBY", ftInteger),
          p("OBB", ftInteger), p("OID", ftLargeint), p("OTBB", ftInteger), p("OTID", ftLargeint), p("IS", ftBoolean),
          p("SU", ftBoolean)})
        list.push_back(param);
    return list;
}

std::vector<ProcedureParam> objectWriteParams() {
    std::vector<ProcedureParam> list = objectContext();
    for (const ProcedureParam& param :
         {p("UOBB", ftInteger), p("UOID", ftLargeint), p("EXBY", ftInteger), p("OBB", ftInteger), p("OID", ftLargeint),
          p("OTBB", ftInteger), p("OTID", ftInteger), p("HB", ftInteger), p("HOBB", ftInteger), p("HOID", ftLargeint),
          p("APPBB", ftInteger), p("APPID", ftLargeint), p("STAT", ftSmallint), p("LANG", ftInteger),
          p("SU", ftBoolean)})
        list.push_back(param);
    return list;
}

void addObjects(ProcedureRegistry& registry) {
    addRecordTable(registry, objectTable(),
                   {{QStringLiteral("dbo.O_R"), tpRead, objectReadParams()},
                    {QStringLiteral("dbo.O_WN"), tpWriteNew, objectWriteParams()},
                    {QStringLiteral("dbo.O_WU"), tpWriteUpdate, objectWriteParams()}});
    // IL lets a value of another state through the current-value reads; nothing sets it here.
    addRecordTable(registry,
                   withDerived(recordTable(QStringLiteral("OP"), QStringLiteral("OP"),
                               {{"BB", ftInteger}, {"ID", ftLargeint}, {"OBB", ftInteger}, {"OID", ftLargeint},
                                {"OTPBB", ftInteger}, {"OTPID", ftInteger}, {"HB", ftInteger}, {"HOBB", ftInteger},
                                {"HOID", ftLargeint}, {"STAT", ftSmallint}, {"IG", ftBoolean, true},
                                {"IO", ftBoolean, true}},
                               {QStringLiteral("BB"), QStringLiteral("ID")}, {{"BB", "OPBB"}, {"ID", "OPID"}}),
                               {{QStringLiteral("IL"), ftBoolean, QStringLiteral("0")}}),
                   {{QStringLiteral("dbo.OP_R"), tpRead, {}},
                    {QStringLiteral("dbo.OP_WN"), tpWriteNew, {}},
                    {QStringLiteral("dbo.OP_WU"), tpWriteUpdate, {}}});
    // An object's properties are read by the object's key, and links are followed back from
    // the linked object (reverse links, an associate's person): without these every such read
    // scans the whole table.
    registry.addSchemaInstaller([](sqlite3* db) {
        execSql(db, "CREATE INDEX IF NOT EXISTS OP_OBJECT ON OP (OP_OBB, OP_OID);"
                    "CREATE INDEX IF NOT EXISTS OPVOL_LINKED ON OPVOL (OPVOL_OBB, OPVOL_OID)");
    });
}

// ---- property values ----------------------------------------------------------------------

const QStringList kValueKey{QStringLiteral("OPVOPBB"), QStringLiteral("OPVOPID"), QStringLiteral("OPVDAT"),
                            QStringLiteral("OPVTIM")};

// IC: the value is its object property's newest (no later version exists); TXID: the
// writing transaction, which the store does not keep.
std::vector<DerivedColumn> valueDerivedColumns() {
    return {{QStringLiteral("IC"), ftBoolean,
             QStringLiteral("(NOT EXISTS (SELECT 1 FROM \"OPV\" AS \"newer\" WHERE \"newer\".\"OPV_OPBB\" = %1.\"OPV_OPBB\""
                            " AND \"newer\".\"OPV_OPID\" = %1.\"OPV_OPID\" AND (\"newer\".\"OPV_DAT\" > %1.\"OPV_DAT\""
                            " OR (\"newer\".\"OPV_DAT\" = %1.\"OPV_DAT\" AND \"newer\".\"OPV_TIM\" > %1.\"OPV_TIM\"))))")},
            {QStringLiteral("TXID"), ftLargeint, QStringLiteral("0")}};
}

void addValues(ProcedureRegistry& registry) {
    const TableDescription values = withDerived(recordTable(
        QStringLiteral("OPV"), QStringLiteral("OPV"),
        {{"OPBB", ftInteger}, {"OPID", ftLargeint}, {"DAT", ftInteger}, {"TIM", ftInteger}, {"OTPBB", ftInteger},
         {"OTPID", ftInteger}, {"HOBB", ftInteger}, {"HOID", ftLargeint}, {"STAT", ftSmallint}, {"OBB", ftInteger},
         {"OID", ftLargeint}, {"VFLT", ftFloat, true}, {"VDAT", ftFloat, true}, {"VCHC", ftLargeint, true}},
        {QStringLiteral("OPBB"), QStringLiteral("OPID"), QStringLiteral("DAT"), QStringLiteral("TIM")},
        {{"DAT", "OPVDAT"}, {"TIM", "OPVTIM"}}), valueDerivedColumns());
    // The value columns hold what the client chose by the property's kind; the force flag is
    // the client's own business.
    std::vector<ProcedureDef> defs = recordProcedures(
        values, {{QStringLiteral("dbo.OPV_R"), tpRead, {}},
                 {QStringLiteral("dbo.OPV_WN"), tpWrite,
                  params({p("OPBB", ftInteger), p("OPID", ftLargeint), p("OPVDAT", ftInteger), p("OPVTIM", ftInteger),
                          p("OTPBB", ftInteger), p("OTPID", ftInteger), p("HOBB", ftInteger), p("HOID", ftLargeint),
                          p("STAT", ftInteger), p("OBB", ftInteger), p("OID", ftLargeint), p("VFLT", ftFloat),
                          p("VDAT", ftFloat), p("VCHC", ftLargeint), p("FRC", ftBoolean)})}});
    defs[1] = runAfter(defs[1], noteStoreDateTime(defs[1], "OPVDAT", "OPVTIM"));
    addRecordTableWith(registry, values, defs);

    addRecordTable(registry,
                   recordTable(QStringLiteral("VOTPV"), QStringLiteral("VOTPV"),
                               {{"VOTBB", ftInteger}, {"VOTID", ftInteger}, {"OTPBB", ftInteger}, {"OTPID", ftInteger},
                                {"VFLT", ftFloat}, {"VDAT", ftFloat}},
                               {QStringLiteral("VOTBB"), QStringLiteral("VOTID"), QStringLiteral("OTPBB"),
                                QStringLiteral("OTPID")}),
                   {{QStringLiteral("dbo.VOTPV_R"), tpRead, {}}, {QStringLiteral("dbo.VOTPV_W"), tpWrite, {}}});
}

// ---- text translations of values ----------------------------------------------------------

QString translationReadSql() {
    return QStringLiteral(
        "SELECT t.OPVTT_OPVOPBB, t.OPVTT_OPVOPID, t.OPVTT_OPVDAT, t.OPVTT_OPVTIM, t.OPVTT_LANG, t.OPVTT_STID, "
        "t.OPVTT_LTID, coalesce(s.OPVST_TXT, l.OPVLT_TXT), l.OPVLT_FMT FROM OPVTT t "
        "LEFT JOIN OPVST s ON s.OPVST_ID = t.OPVTT_STID LEFT JOIN OPVLT l ON l.OPVLT_ID = t.OPVTT_LTID "
        "WHERE t.OPVTT_OPVOPBB = ? AND t.OPVTT_OPVOPID = ? AND t.OPVTT_OPVDAT = ? AND t.OPVTT_OPVTIM = ? "
        "AND t.OPVTT_LANG = ?");
}

ProcedureDef translationRead() {
    const QList<FieldDef> fields{
        {QStringLiteral("OPVTT_OPVOPBB"), ftInteger, 0}, {QStringLiteral("OPVTT_OPVOPID"), ftLargeint, 0},
        {QStringLiteral("OPVTT_OPVDAT"), ftInteger, 0},  {QStringLiteral("OPVTT_OPVTIM"), ftInteger, 0},
        {QStringLiteral("OPVTT_LANG"), ftInteger, 0},    {QStringLiteral("OPVTT_STID"), ftLargeint, 0},
        {QStringLiteral("OPVTT_LTID"), ftLargeint, 0},   {QStringLiteral("OPVTT_TXT"), ftWideMemo, 0},
        {QStringLiteral("OPVTT_FMT"), ftSmallint, 0}};
    ProcedureDef def{QStringLiteral("dbo.OPVTT_R"),
                     params({p("OPVOPBB", ftInteger), p("OPVOPID", ftLargeint), p("OPVDAT", ftInteger),
                             p("OPVTIM", ftInteger), p("LANG", ftInteger)}),
                     {}};
    def.handler = [fields](ProcedureCall& call) {
        QList<QVariant> binds;
        for (const QVariant& value : call.args) binds << value;
        call.result.recordSets.push_back(queryTyped(call.session, translationReadSql(), binds, fields));
    };
    return def;
}

void addTranslations(ProcedureRegistry& registry) {
    const auto shortParams = params({p("STID", ftLargeint), p("TXT", ftWideString, 450)});
    const auto longParams = params({p("LTID", ftLargeint), p("TXT", ftWideMemo), p("FMT", ftShortint)});
    addRecordTable(registry,
                   alsoNamed(recordTable(QStringLiteral("OPVST"), QStringLiteral("OPVST"),
                                         {{"ID", ftLargeint}, {"TXT", ftWideString, false, 450}}, {QStringLiteral("ID")},
                                         {{"ID", "STID"}}),
                             "OPVTTST"),
                   {{QStringLiteral("dbo.OPVTT_WN_ST"), tpWriteNew, shortParams},
                    {QStringLiteral("dbo.OPVTT_WU_ST"), tpWriteUpdate, shortParams}});
    addRecordTable(registry,
                   alsoNamed(recordTable(QStringLiteral("OPVLT"), QStringLiteral("OPVLT"),
                                         {{"ID", ftLargeint}, {"TXT", ftWideMemo}, {"FMT", ftSmallint}}, {QStringLiteral("ID")},
                                         {{"ID", "LTID"}}),
                             "OPVTTLT"),
                   {{QStringLiteral("dbo.OPVTT_WN_LT"), tpWriteNew, longParams},
                    {QStringLiteral("dbo.OPVTT_WU_LT"), tpWriteUpdate, longParams}});
    addRecordTable(registry,
                   recordTable(QStringLiteral("OPVTT"), QStringLiteral("OPVTT"),
                               {{"OPVOPBB", ftInteger}, {"OPVOPID", ftLargeint}, {"OPVDAT", ftInteger},
                                {"OPVTIM", ftInteger}, {"LANG", ftInteger}, {"STID", ftLargeint, true},
                                {"LTID", ftLargeint, true}},
                               kValueKey + QStringList{QStringLiteral("LANG")},
                               {{"OPVOPBB", "OPBB"}, {"OPVOPID", "OPID"}}),
                   {{QStringLiteral("dbo.OPVTT_WN"), tpWriteNew, {}}});
    registry.add(translationRead());
}

// ---- file values --------------------------------------------------------------------------

// A file-time half arrives as its signed 32-bit form or as its unsigned value; both keep the
// same 32 bits.
void foldTimeHalves(ProcedureCall& call, const std::vector<size_t>& halves) {
    for (size_t index : halves) {
        const QVariant& value = call.arg(index);
        if (value.isNull() || !value.isValid()) continue;
        const qint64 half = value.toLongLong();
        if (half < -(qint64(1) << 31) || half >= (qint64(1) << 32)) sqlerr::conversion(QStringLiteral("bigint"), QStringLiteral("int"));
        call.setOutput(index, QVariant(qint64(qint32(quint32(half)))));
    }
}

ProcedureDef withFoldedHalves(ProcedureDef def) {
    std::vector<size_t> halves;
    for (const char* name : {"CTL", "CTH", "LWTL", "LWTH"}) halves.push_back(paramIndex(def, QString::fromLatin1(name)));
    def.handler = [inner = std::move(def.handler), halves](ProcedureCall& call) {
        foldTimeHalves(call, halves);
        inner(call);
    };
    return def;
}

void addFiles(ProcedureRegistry& registry) {
    const TableDescription files = recordTable(
        QStringLiteral("OPVWF"), QStringLiteral("OPVWF"),
        {{"OPVOPBB", ftInteger}, {"OPVOPID", ftLargeint}, {"OPVDAT", ftInteger}, {"OPVTIM", ftInteger},
         {"STAT", ftSmallint}, {"SIZE", ftLargeint, true}, {"CTL", ftInteger, true}, {"CTH", ftInteger, true},
         {"LWTL", ftInteger, true}, {"LWTH", ftInteger, true}, {"FNAM", ftWideString, true, 450},
         {"FID", ftLargeint, true}},
        kValueKey);
    const auto writeParams =
        params({p("OPVOPBB", ftInteger), p("OPVOPID", ftLargeint), p("OPVDAT", ftInteger), p("OPVTIM", ftInteger),
                p("STAT", ftSmallint), p("SIZE", ftLargeint), p("CTL", ftLargeint), p("CTH", ftLargeint),
                p("LWTL", ftLargeint), p("LWTH", ftLargeint), p("FNAM", ftWideString, 450), p("FID", ftLargeint)});
    std::vector<ProcedureDef> defs =
        recordProcedures(files, {{QStringLiteral("dbo.OPVWF_R"), tpRead, {}},
                                 {QStringLiteral("dbo.OPVWF_WN"), tpWriteNew, writeParams},
                                 {QStringLiteral("dbo.OPVWF_WU"), tpWriteUpdate, writeParams}});
    for (size_t i = 1; i < defs.size(); ++i) defs[i] = withFoldedHalves(defs[i]);
    addRecordTableWith(registry, files, defs);
}

// ---- links --------------------------------------------------------------------------------

void addLinks(ProcedureRegistry& registry) {
    const TableDescription objectLinks = recordTable(
        QStringLiteral("OPVOL"), QStringLiteral("OPVOL"),
        {{"OPVOPBB", ftInteger}, {"OPVOPID", ftLargeint}, {"OPVDAT", ftInteger}, {"OPVTIM", ftInteger},
         {"OBB", ftInteger}, {"OID", ftLargeint}, {"LANG", ftInteger}, {"ORDR", ftSmallint}, {"DAT", ftInteger, true},
         {"TIM", ftInteger, true}},
        kValueKey + QStringList{QStringLiteral("OBB"), QStringLiteral("OID"), QStringLiteral("LANG")},
        {{"OPVOPBB", "OPBB"}, {"OPVOPID", "OPID"}});
    auto linkParams = params({p("OPBB", ftInteger), p("OPID", ftLargeint), p("OPVDAT", ftInteger), p("OPVTIM", ftInteger),
                              p("OBB", ftInteger), p("OID", ftLargeint), p("LANG", ftInteger), p("ORDR", ftSmallint),
                              p("DAT", ftInteger), p("TIM", ftInteger)});
    auto newLinkParams = linkParams;
    newLinkParams.push_back(p("APPEND", ftSmallint));  // whether the link comes after the others: ORDR says where
    std::vector<ProcedureDef> defs =
        recordProcedures(objectLinks, {{QStringLiteral("dbo.OPVOL_R"), tpRead, {}},
                                       {QStringLiteral("dbo.OPVOL_WN"), tpWriteNew, newLinkParams},
                                       {QStringLiteral("dbo.OPVOL_WU"), tpWriteUpdate, linkParams}});
    for (size_t i = 1; i < defs.size(); ++i) defs[i] = runAfter(defs[i], noteStoreDateTime(defs[i], "DAT", "TIM"));
    addRecordTableWith(registry, objectLinks, defs);

    addRecordTable(registry,
                   recordTable(QStringLiteral("OPVOTL"), QStringLiteral("OPVOTL"),
                               {{"OPVOPBB", ftInteger}, {"OPVOPID", ftLargeint}, {"OPVDAT", ftInteger},
                                {"OPVTIM", ftInteger}, {"OTBB", ftInteger}, {"OTID", ftInteger}},
                               kValueKey + QStringList{QStringLiteral("OTBB"), QStringLiteral("OTID")},
                               {{"OPVOPBB", "OPBB"}, {"OPVOPID", "OPID"}}),
                   {{QStringLiteral("dbo.OPVOTL_R"), tpRead, {}}, {QStringLiteral("dbo.OPVOTL_WN"), tpWriteNew, {}}});
    addRecordTable(registry,
                   recordTable(QStringLiteral("OPVOTPL"), QStringLiteral("OPVOTPL"),
                               {{"OPVOPBB", ftInteger}, {"OPVOPID", ftLargeint}, {"OPVDAT", ftInteger},
                                {"OPVTIM", ftInteger}, {"OTPBB", ftInteger}, {"OTPID", ftInteger}, {"ORDR", ftSmallint}},
                               kValueKey + QStringList{QStringLiteral("OTPBB"), QStringLiteral("OTPID")},
                               {{"OPVOPBB", "OPBB"}, {"OPVOPID", "OPID"}}),
                   {{QStringLiteral("dbo.OPVOTPL_R"), tpRead, {}},
                    // Links of a version whose order alone changed are written again in place.
                    {QStringLiteral("dbo.OPVOTPL_WN"), tpWrite, {}},
                    {QStringLiteral("dbo.OPVOTPL_WU"), tpWriteUpdate, {}}});
}

}  // namespace

void addObjectTables(ProcedureRegistry& registry) {
    addObjects(registry);
    addValues(registry);
    addTranslations(registry);
    addFiles(registry);
    addLinks(registry);
}

}  // namespace kves
