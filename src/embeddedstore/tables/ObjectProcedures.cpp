#include "ObjectProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "RecordTables.h"
#include "ReverseLinkProcedures.h"
#include "RightsFunction.h"
#include "Sqlite.h"
#include "ObjectLinkProcedures.h"
#include "ValueTextProcedures.h"

#include <map>

namespace kves {

using namespace kvp::db;

namespace {

ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }

const QList<FieldDef>& propertyReadFields() {
    static const QList<FieldDef> fields = {
        {QStringLiteral("OP_BB"), ftInteger, 0},     {QStringLiteral("OP_ID"), ftLargeint, 0},
        {QStringLiteral("OP_OBB"), ftInteger, 0},    {QStringLiteral("OP_OID"), ftLargeint, 0},
        {QStringLiteral("OP_OTPBB"), ftInteger, 0},  {QStringLiteral("OP_OTPID"), ftInteger, 0},
        {QStringLiteral("OP_HB"), ftInteger, 0},     {QStringLiteral("OP_HOBB"), ftInteger, 0},
        {QStringLiteral("OP_HOID"), ftLargeint, 0},  {QStringLiteral("OP_STAT"), ftSmallint, 0},
        {QStringLiteral("OP_IG"), ftBoolean, 0},     {QStringLiteral("OP_IO"), ftBoolean, 0},
        {QStringLiteral("OPV_OPBB"), ftInteger, 0},  {QStringLiteral("OPV_OPID"), ftLargeint, 0},
        {QStringLiteral("OPV_DAT"), ftInteger, 0},   {QStringLiteral("OPV_TIM"), ftInteger, 0},
        {QStringLiteral("OPV_OTPBB"), ftInteger, 0}, {QStringLiteral("OPV_OTPID"), ftInteger, 0},
        {QStringLiteral("OPV_HOBB"), ftInteger, 0},  {QStringLiteral("OPV_HOID"), ftLargeint, 0},
        {QStringLiteral("OPV_STAT"), ftSmallint, 0}, {QStringLiteral("OPV_OBB"), ftInteger, 0},
        {QStringLiteral("OPV_OID"), ftLargeint, 0},  {QStringLiteral("OPV_VFLT"), ftFloat, 0},
        {QStringLiteral("OPV_VDAT"), ftFloat, 0},    {QStringLiteral("OPV_VCHC"), ftLargeint, 0},
        {QStringLiteral("OPSM_STAT"), ftSmallint, 0}, {QStringLiteral("OPSA_STAT"), ftSmallint, 0},
        {QStringLiteral("OPSL_OVRDN"), ftSmallint, 0}, {QStringLiteral("OPSL_STAT"), ftSmallint, 0},
        {QStringLiteral("OPVWF_OPVOPBB"), ftInteger, 0}, {QStringLiteral("OPVWF_OPVOPID"), ftLargeint, 0},
        {QStringLiteral("OPVWF_OPVDAT"), ftInteger, 0}, {QStringLiteral("OPVWF_OPVTIM"), ftInteger, 0},
        {QStringLiteral("OPVWF_STAT"), ftSmallint, 0},  {QStringLiteral("OPVWF_SIZE"), ftLargeint, 0},
        {QStringLiteral("OPVWF_CTL"), ftInteger, 0},    {QStringLiteral("OPVWF_CTH"), ftInteger, 0},
        {QStringLiteral("OPVWF_LWTL"), ftInteger, 0},   {QStringLiteral("OPVWF_LWTH"), ftInteger, 0},
        {QStringLiteral("OPVWF_FNAM"), ftWideString, 450}, {QStringLiteral("OPVWF_FID"), ftLargeint, 0},
        {QStringLiteral("OPVOTL_OPVOPBB"), ftInteger, 0}, {QStringLiteral("OPVOTL_OPVOPID"), ftLargeint, 0},
        {QStringLiteral("OPVOTL_OPVDAT"), ftInteger, 0}, {QStringLiteral("OPVOTL_OPVTIM"), ftInteger, 0},
        {QStringLiteral("OPVOTL_OTBB"), ftInteger, 0},   {QStringLiteral("OPVOTL_OTID"), ftInteger, 0},
        {QStringLiteral("OPVOTPL_OPVOPBB"), ftInteger, 0}, {QStringLiteral("OPVOTPL_OPVOPID"), ftLargeint, 0},
        {QStringLiteral("OPVOTPL_OPVDAT"), ftInteger, 0}, {QStringLiteral("OPVOTPL_OPVTIM"), ftInteger, 0},
        {QStringLiteral("OPVOTPL_OTPBB"), ftInteger, 0}, {QStringLiteral("OPVOTPL_OTPID"), ftInteger, 0},
        {QStringLiteral("OPVOTPL_ORDR"), ftSmallint, 0}};
    // Then the translation and object-link rows of the version.
    static const QList<FieldDef> withSubValues = fields + translationFields() + objectLinkFields();
    return withSubValues;
}

// A version of the property row's entry in table T not later than ?3, ?4: versions compare by
// date, then by time.
QString notLater(const char* table) {
    return QStringLiteral("v.%1_OPBB = OP_BB AND v.%1_OPID = OP_ID AND (v.%1_DAT < ?3 OR (v.%1_DAT = ?3 AND v.%1_TIM <= ?4))"
                          " ORDER BY v.%1_DAT DESC, v.%1_TIM DESC LIMIT 1")
        .arg(QString::fromLatin1(table));
}

// The newest state of the kind at the read's date-time.
QString newestState(const char* table, const char* column) {
    return QStringLiteral("(SELECT v.%1 FROM %2 v WHERE %3)").arg(QString::fromLatin1(column), QString::fromLatin1(table), notLater(table));
}

// Whether the rights function admits the object ?1, ?2 to the caller among the objects of its
// type, at ?3, ?4. The context variables it asks for are bound from ?6 on, in the order asked,
// from the procedure's arguments (contextArgs gives the argument of each); the others are NULL.
struct ReadableObject {
    QString sql;
    std::vector<size_t> contextArgs;
};

const ReadableObject& readableObject() {
    static const ReadableObject readable = [] {
        // The procedure's argument of each context variable.
        static const std::map<QString, size_t> arguments = {
            {QStringLiteral("HOBB"), 0}, {QStringLiteral("HOID"), 1}, {QStringLiteral("ABB"), 2},
            {QStringLiteral("AID"), 3},  {QStringLiteral("UBB"), 4},  {QStringLiteral("UID"), 5},
            {QStringLiteral("EBB"), 6},  {QStringLiteral("EID"), 7}};
        ReadableObject built;
        std::map<QString, QString> bound;
        const QString rights = RightsFunction::sql(
            QStringLiteral("(SELECT t.O_OTBB FROM O t WHERE t.O_BB = ?1 AND t.O_ID = ?2)"),
            QStringLiteral("(SELECT t.O_OTID FROM O t WHERE t.O_BB = ?1 AND t.O_ID = ?2)"), [&](const char* variable) {
                const QString name = QString::fromLatin1(variable);
                if (name == QStringLiteral("DAT")) return QStringLiteral("?3");
                if (name == QStringLiteral("TIM")) return QStringLiteral("?4");
                const auto argument = arguments.find(name);
                if (argument == arguments.end()) return QStringLiteral("NULL");
                auto [slot, added] = bound.try_emplace(name, QStringLiteral("?%1").arg(6 + built.contextArgs.size()));
                if (added) built.contextArgs.push_back(argument->second);
                return slot->second;
            });
        built.sql = QStringLiteral("SELECT 1 FROM (%1) r WHERE r.O_BB = ?1 AND r.O_ID = ?2").arg(rights);
        return built;
    }();
    return readable;
}

// The newest version of each property's value and states not later than ?3, ?4; without the
// override (?5) only while the object is readable to the caller.
const QString kPropertyRows = QStringLiteral(
    "SELECT OP_BB, OP_ID, OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OP_HB, OP_HOBB, OP_HOID, OP_STAT, OP_IG, OP_IO,"
    " OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB, OPV_HOID, OPV_STAT, OPV_OBB, OPV_OID,"
    " OPV_VFLT, OPV_VDAT, OPV_VCHC, %1, %2, %3, %4,"
    " OPVWF_OPVOPBB, OPVWF_OPVOPID, OPVWF_OPVDAT, OPVWF_OPVTIM, OPVWF_STAT, OPVWF_SIZE, OPVWF_CTL, OPVWF_CTH,"
    " OPVWF_LWTL, OPVWF_LWTH, OPVWF_FNAM, OPVWF_FID,"
    // Object-type links belong to the property row: a version reports those added at or before it.
    " otl.OPVOTL_OPVOPBB, otl.OPVOTL_OPVOPID, CASE WHEN otl.OPVOTL_OTBB IS NULL THEN NULL ELSE OPV_DAT END,"
    " CASE WHEN otl.OPVOTL_OTBB IS NULL THEN NULL ELSE OPV_TIM END, otl.OPVOTL_OTBB, otl.OPVOTL_OTID,"
    " OPVOTPL_OPVOPBB, OPVOTPL_OPVOPID, OPVOTPL_OPVDAT, OPVOTPL_OPVTIM, OPVOTPL_OTPBB, OPVOTPL_OTPID, OPVOTPL_ORDR,"
    " %6, %8"
    " FROM OP LEFT JOIN OPV ON OPV_OPBB = OP_BB AND OPV_OPID = OP_ID AND (OPV_DAT, OPV_TIM) = ("
    "   SELECT v.OPV_DAT, v.OPV_TIM FROM OPV v WHERE v.OPV_OPBB = OP_BB AND v.OPV_OPID = OP_ID"
    "   AND (v.OPV_DAT < ?3 OR (v.OPV_DAT = ?3 AND v.OPV_TIM <= ?4))"
    "   ORDER BY v.OPV_DAT DESC, v.OPV_TIM DESC LIMIT 1)"
    // The file row of the value version, one at most.
    " LEFT JOIN OPVWF ON OPVWF_OPVOPBB = OPV_OPBB AND OPVWF_OPVOPID = OPV_OPID AND OPVWF_OPVDAT = OPV_DAT"
    "   AND OPVWF_OPVTIM = OPV_TIM"
    // The links of the version, one row each; a value holds links of one kind only.
    " LEFT JOIN OPVOTL otl ON otl.OPVOTL_OPVOPBB = OPV_OPBB AND otl.OPVOTL_OPVOPID = OPV_OPID"
    "   AND (otl.OPVOTL_OPVDAT < OPV_DAT OR (otl.OPVOTL_OPVDAT = OPV_DAT AND otl.OPVOTL_OPVTIM <= OPV_TIM))"
    " LEFT JOIN OPVOTPL ON OPVOTPL_OPVOPBB = OPV_OPBB AND OPVOTPL_OPVOPID = OPV_OPID AND OPVOTPL_OPVDAT = OPV_DAT"
    "   AND OPVOTPL_OPVTIM = OPV_TIM"
    // The translations of a short text, one row each, and the object links of the version.
    " LEFT JOIN OPVTT t ON t.OPVTT_OPVOPBB = OPV_OPBB AND t.OPVTT_OPVOPID = OPV_OPID AND t.OPVTT_OPVDAT = OPV_DAT"
    "   AND t.OPVTT_OPVTIM = OPV_TIM AND t.OPVTT_STID IS NOT NULL%7%9"
    " WHERE OP_OBB = ?1 AND OP_OID = ?2 AND (?5 OR EXISTS (%5))"
    " ORDER BY OP_OBB, OP_OID, OP_OTPBB, OP_OTPID, OPVOTPL_ORDR, otl.OPVOTL_OPVDAT, otl.OPVOTL_OPVTIM, t.OPVTT_LANG,"
    " ol.OPVOL_ORDR")
        .arg(newestState("OPSM", "OPSM_STAT"), newestState("OPSA", "OPSA_STAT"), newestState("OPSL", "OPSL_OVRDN"),
             newestState("OPSL", "OPSL_STAT"), readableObject().sql, translationColumnsSql(), translationTextJoinsSql(),
             objectLinkColumnsSql(), objectLinkJoinsSql(QStringLiteral("OPV")));

void readProperties(ProcedureCall& call) {  // HOBB, HOID, ABB, AID, UOBB, UOID, EBB, EID, OBB, OID, DAT, TIM, LANG, FBLANG, IS
    QList<QVariant> binds = {call.arg(8), call.arg(9), call.arg(10), call.arg(11), call.arg(14).toBool() ? 1 : 0};
    for (const size_t argument : readableObject().contextArgs) binds << call.arg(argument);
    // Every object read runs this one text: it is prepared once per connection.
    call.result.recordSets.push_back(queryTypedKept(call.session, kPropertyRows, binds, propertyReadFields()));
}

// ---- deletes --------------------------------------------------------------------------------

// The value rows of the property rows that ?1, ?2 select, by the column names of a sub-value
// table (its property key columns).
QString valueRowsOf(const char* table, const QString& prefix, const QString& properties) {
    return QStringLiteral("DELETE FROM %1 WHERE (%2BB, %2ID) IN (%3)").arg(QString::fromLatin1(table), prefix, properties);
}

// One delete step: the statements it runs for its key (?1, ?2). A step whose rows the store does
// not keep yet runs none.
struct DeleteStep {
    const char* procedure;        // by the property row (OPBB, OPID)
    const char* objectProcedure;  // by the object (OBB, OID), for every property row; none: nullptr
    std::vector<std::pair<const char*, const char*>> tables;  // table, its "BB" column prefix
};

// The rows of a property, in the order the client deletes them; each table names the property
// row in its columns <prefix>BB, <prefix>ID.
const std::vector<DeleteStep>& propertyDeleteSteps() {
    static const std::vector<DeleteStep> steps = {
        {"dbo.SKOP_OPVWF_D", "dbo.SKO_OPVWF_D", {{"OPVWF", "OPVWF_OPVOP"}}},
        {"dbo.SKOP_OPVTT_D", "dbo.SKO_OPVTT_D", {{"OPVTT", "OPVTT_OPVOP"}}},
        {"dbo.SKOP_OPVOTPL_D", "dbo.SKO_OPVOTPL_D", {{"OPVOTPL", "OPVOTPL_OPVOP"}}},
        {"dbo.SKOP_OPVVOTL_D", "dbo.SKO_OPVVOTL_D", {}},
        {"dbo.SKOP_OPVOTL_D", "dbo.SKO_OPVOTL_D", {{"OPVOTL", "OPVOTL_OPVOP"}}},
        {"dbo.SKOP_OPVOL_D", "dbo.SKO_OPVOL_D", {{"OPVOL", "OPVOL_OPVOP"}}},
        {"dbo.SKOP_OPR_D", "dbo.SKO_OPR_D", {}},
        {"dbo.SKOP_OPV_D", "dbo.SKO_OPV_D", {{"OPV", "OPV_OP"}}},
        {"dbo.SKOP_OPS_D", nullptr, {{"OPSM", "OPSM_OP"}, {"OPSA", "OPSA_OP"}, {"OPSL", "OPSL_OP"}}},
        // The property row takes the states with it, also when the object goes as a whole.
        {"dbo.SKOP_OP_D", "dbo.SKO_OP_D", {{"OPSM", "OPSM_OP"}, {"OPSA", "OPSA_OP"}, {"OPSL", "OPSL_OP"}, {"OP", "OP_"}}}};
    return steps;
}

std::vector<std::pair<QString, QList<QVariant>>> stepStatements(const DeleteStep& step, const QString& properties,
                                                                const QList<QVariant>& key) {
    std::vector<std::pair<QString, QList<QVariant>>> statements;
    for (const auto& [table, prefix] : step.tables)
        statements.push_back({valueRowsOf(table, QString::fromLatin1(prefix), properties), key});
    return statements;
}

ProcedureDef propertyDelete(const DeleteStep& step) {
    return {QString::fromLatin1(step.procedure), {in("OPBB", ftInteger), in("OPID", ftLargeint)},
            [step](ProcedureCall& call) {
                runStatementsAtomically(call.session, stepStatements(step, QStringLiteral("SELECT ?1, ?2"),
                                                                     {call.arg(0), call.arg(1)}));
            }};
}

const QString kPropertiesOfObject = QStringLiteral("SELECT OP_BB, OP_ID FROM OP WHERE OP_OBB = ?1 AND OP_OID = ?2");
const QString kObjectRow = QStringLiteral("DELETE FROM O WHERE O_BB = ?1 AND O_ID = ?2");

// Every row of the object ?1, ?2 at once: the rows of its properties, then the object row. The
// store keeps no property-path sets of owned objects yet, so only the object's own rows go.
void deleteObjectThroughSets(ProcedureCall& call) {  // OBB, OID, DAT, TIM
    const QList<QVariant> key = {call.arg(0), call.arg(1)};
    std::vector<std::pair<QString, QList<QVariant>>> statements;
    for (const DeleteStep& step : propertyDeleteSteps())
        for (auto& statement : stepStatements(step, kPropertiesOfObject, key)) statements.push_back(std::move(statement));
    statements.push_back({kObjectRow, key});
    runStatementsAtomically(call.session, statements);
}

// The same steps for every property row of the object ?1, ?2.
ProcedureDef objectDelete(const DeleteStep& step) {
    return {QString::fromLatin1(step.objectProcedure), {in("OBB", ftInteger), in("OID", ftLargeint)},
            [step](ProcedureCall& call) {
                runStatementsAtomically(call.session, stepStatements(step, kPropertiesOfObject, {call.arg(0), call.arg(1)}));
            }};
}

void runOnObject(ProcedureCall& call, const QString& sql) {
    runStatementsAtomically(call.session, {{sql, {call.arg(0), call.arg(1)}}});
}

void addDeletes(ProcedureRegistry& registry) {
    for (const DeleteStep& step : propertyDeleteSteps()) registry.add(propertyDelete(step));
    for (const DeleteStep& step : propertyDeleteSteps())
        if (step.objectProcedure) registry.add(objectDelete(step));
    // The associate map of the object: the store keeps none yet.
    registry.add({QStringLiteral("dbo.SK_OAM_D"), {in("NOBB", ftInteger), in("NOID", ftLargeint)}, [](ProcedureCall&) {}});
    // Links of other objects to this one.
    registry.add({QStringLiteral("dbo.SKO_DLTO"), {in("OBB", ftInteger), in("OID", ftLargeint)}, [](ProcedureCall& call) {
                      runOnObject(call, QStringLiteral("DELETE FROM OPVOL WHERE OPVOL_OBB = ?1 AND OPVOL_OID = ?2"));
                  }});
    registry.add({QStringLiteral("dbo.SKO_O_D"), {in("OBB", ftInteger), in("OID", ftLargeint)}, [](ProcedureCall& call) {
                      runOnObject(call, kObjectRow);
                  }});
    registry.add({QStringLiteral("dbo.SKO_D_SO_FQOTPS"),
                  {in("OBB", ftInteger), in("OID", ftLargeint), in("DAT", ftInteger), in("TIM", ftInteger)},
                  deleteObjectThroughSets});
    // The object's state.
    registry.add({QStringLiteral("dbo.SKOP_SS"), {in("OBB", ftInteger), in("OID", ftLargeint), in("STAT", ftSmallint)},
                  [](ProcedureCall& call) {
                      runStatementsAtomically(call.session,
                                              {{QStringLiteral("UPDATE O SET O_STAT = ?3 WHERE O_BB = ?1 AND O_ID = ?2"),
                                                {call.arg(0), call.arg(1), call.arg(2)}}});
                  }});
    registry.add({QStringLiteral("dbo.SKO_OP_R"),
                  {in("OBB", ftInteger), in("OID", ftLargeint), in("HOBB", ftInteger), in("HOID", ftLargeint)},
                  [](ProcedureCall& call) {
                      static const QList<FieldDef> fields = {{QStringLiteral("BB"), ftInteger, 0},
                                                             {QStringLiteral("ID"), ftLargeint, 0},
                                                             {QStringLiteral("OTPBB"), ftInteger, 0},
                                                             {QStringLiteral("OTPID"), ftInteger, 0}};
                      call.result.recordSets.push_back(queryTyped(
                          call.session,
                          QStringLiteral("SELECT OP_BB, OP_ID, OP_OTPBB, OP_OTPID FROM OP WHERE OP_OBB = ?1 AND OP_OID = ?2"
                                         " ORDER BY OP_OTPBB, OP_OTPID"),
                          {call.arg(0), call.arg(1)}, fields));
                  }});
}


// The state overrides of property rows, one table per kind, versioned like the values.
void addStates(ProcedureRegistry& registry) {
    for (const char* kind : {"OPSM", "OPSA", "OPSL"}) {
        const QString name = QString::fromLatin1(kind);
        const bool lock = name == QStringLiteral("OPSL");
        std::vector<RecordColumn> columns = {{"OPBB", ftInteger}, {"OPID", ftLargeint}, {"DAT", ftInteger}, {"TIM", ftInteger}};
        std::vector<ProcedureParam> write = {recordParam("OPBB", ftInteger), recordParam("OPID", ftLargeint),
                                             recordParam("DAT", ftInteger), recordParam("TIM", ftInteger)};
        if (lock) {
            columns.push_back({"OVRDN", ftSmallint, true});
            write.push_back(recordParam("OVRDN", ftInteger));
        }
        columns.push_back({"STAT", ftSmallint});
        write.push_back(recordParam("STAT", ftInteger));
        addRecordTable(registry,
                       recordTable(name, name, columns,
                                   {QStringLiteral("OPBB"), QStringLiteral("OPID"), QStringLiteral("DAT"), QStringLiteral("TIM")}),
                       {{QStringLiteral("dbo.%1_WN").arg(name), tpWrite, write}});
    }
}

// Counters, one per property and home organisation: a new value is the last one handed out plus
// one, taken in one statement, so that two sessions never get the same value.
void addCounters(ProcedureRegistry& registry) {
    addRecordTableWith(registry,
                       recordTable(QStringLiteral("OPVC"), QStringLiteral("OPVC"),
                                   {{"OTPBB", ftInteger}, {"OTPID", ftInteger}, {"HOBB", ftInteger}, {"HOID", ftLargeint},
                                    {"VALUE", ftLargeint}},
                                   {QStringLiteral("OTPBB"), QStringLiteral("OTPID"), QStringLiteral("HOBB"), QStringLiteral("HOID")}),
                       {});
    // BB, ID, OTBB, OTID, OTPBB, OTPID, UBB, UID, HOBB, HOID
    registry.add({QStringLiteral("dbo.SKOPV_GNCV"),
                  {in("BB", ftInteger), in("ID", ftLargeint), in("OTBB", ftInteger), in("OTID", ftInteger),
                   in("OTPBB", ftInteger), in("OTPID", ftInteger), in("UBB", ftInteger), in("UID", ftLargeint),
                   in("HOBB", ftInteger), in("HOID", ftLargeint)},
                  [](ProcedureCall& call) {
                      static const QList<FieldDef> fields = {{QStringLiteral("VFLT"), ftFloat, 0}};
                      call.result.recordSets.push_back(queryTyped(
                          call.session,
                          QStringLiteral("INSERT INTO OPVC (OPVC_OTPBB, OPVC_OTPID, OPVC_HOBB, OPVC_HOID, OPVC_VALUE)"
                                         " VALUES (?1, ?2, ?3, ?4, 1) ON CONFLICT (OPVC_OTPBB, OPVC_OTPID, OPVC_HOBB, OPVC_HOID)"
                                         " DO UPDATE SET OPVC_VALUE = OPVC_VALUE + 1 RETURNING OPVC_VALUE"),
                          {call.arg(4), call.arg(5), call.arg(8), call.arg(9)}, fields));
                  }});
    // OBB, OID, OTPBB, OTPID, UBB, UID, HOBB, HOID, VALUE OUTPUT: the counter the object holds now.
    ProcedureParam value = outParam(QStringLiteral("VALUE"), ftInteger);
    registry.add({QStringLiteral("dbo.SKOPV_GCV"),
                  {in("OBB", ftInteger), in("OID", ftLargeint), in("OTPBB", ftInteger), in("OTPID", ftInteger),
                   in("UBB", ftInteger), in("UID", ftLargeint), in("HOBB", ftInteger), in("HOID", ftLargeint), value},
                  [](ProcedureCall& call) {
                      const RecordSetPtr rows = queryRecordSet(
                          call.session.db(),
                          QStringLiteral("SELECT OPV_VFLT FROM OP JOIN OPV ON OPV_OPBB = OP_BB AND OPV_OPID = OP_ID"
                                         " WHERE OP_OBB = ?1 AND OP_OID = ?2 AND OP_OTPBB = ?3 AND OP_OTPID = ?4"
                                         " ORDER BY OPV_DAT DESC, OPV_TIM DESC LIMIT 1"),
                          {call.arg(0), call.arg(1), call.arg(2), call.arg(3)}, call.session.spid());
                      const bool none = rows->rows.empty() || rows->rows.at(0).at(0).isNull();
                      call.setOutput(8, none ? QVariant() : QVariant(qint64(rows->rows.at(0).at(0).toDouble())));
                  }});
}

// OBB, OID, HOBB, HOID, LatestValueDAT OUTPUT, LatestValueTIM OUTPUT: the newest value
// date-time of the object, leaving out the property (0, 281); both outputs stay as sent when
// the object has no value.
void latestValue(ProcedureCall& call) {
    const RecordSetPtr rows = queryRecordSet(
        call.session.db(),
        QStringLiteral("SELECT OPV_DAT, OPV_TIM FROM OP JOIN OPV ON OPV_OPBB = OP_BB AND OPV_OPID = OP_ID"
                       " WHERE OP_OBB = ?1 AND OP_OID = ?2 AND NOT (OP_OTPBB = 0 AND OP_OTPID = 281)"
                       " ORDER BY OPV_DAT DESC, OPV_TIM DESC LIMIT 1"),
        {call.arg(0), call.arg(1)}, call.session.spid());
    if (rows->rows.empty()) return;
    call.setOutput(4, rows->rows.at(0).at(0));
    call.setOutput(5, rows->rows.at(0).at(1));
}

}  // namespace

void addObjectProcedures(ProcedureRegistry& registry) {
    ProcedureParam latestDate = outParam(QStringLiteral("LatestValueDAT"), ftInteger);
    ProcedureParam latestTime = outParam(QStringLiteral("LatestValueTIM"), ftInteger);
    registry.add({QStringLiteral("dbo.SKO_GLV"),
                  {in("OBB", ftInteger), in("OID", ftLargeint), in("HOBB", ftInteger), in("HOID", ftLargeint), latestDate,
                   latestTime},
                  latestValue});
    addStates(registry);
    addCounters(registry);
    addDeletes(registry);
    addReverseLinkProcedures(registry);
    registry.add({QStringLiteral("dbo.SKOP_READ"),
                  {in("HOBB", ftInteger), in("HOID", ftLargeint), in("ABB", ftInteger), in("AID", ftLargeint),
                   in("UOBB", ftInteger), in("UOID", ftLargeint), in("EBB", ftInteger), in("EID", ftLargeint),
                   in("OBB", ftInteger), in("OID", ftLargeint), in("DAT", ftInteger), in("TIM", ftInteger),
                   in("LANG", ftInteger), in("FBLANG", ftInteger), in("IS", ftBoolean)},
                  readProperties});
}

}  // namespace kves
