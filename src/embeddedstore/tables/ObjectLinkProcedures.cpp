#include "ObjectLinkProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "RecordTables.h"
#include "ReverseLinkProcedures.h"

#include <limits>

namespace kves {

using namespace kvp::db;

QString objectLinkColumnsSql()
{
    return QStringLiteral("ol.OPVOL_OPVOPBB, ol.OPVOL_OPVOPID, ol.OPVOL_OPVDAT, ol.OPVOL_OPVTIM, ol.OPVOL_OBB, ol.OPVOL_OID,"
                          " ol.OPVOL_LANG, ol.OPVOL_ORDR, ol.OPVOL_DAT, ol.OPVOL_TIM, lo.O_STAT");
}

QString objectLinkJoinsSql(const QString& valueAlias)
{
    return QStringLiteral(" LEFT JOIN OPVOL ol ON ol.OPVOL_OPVOPBB = %1.OPV_OPBB AND ol.OPVOL_OPVOPID = %1.OPV_OPID"
                          " AND ol.OPVOL_OPVDAT = %1.OPV_DAT AND ol.OPVOL_OPVTIM = %1.OPV_TIM AND ol.OPVOL_OBB <> -2"
                          " LEFT JOIN O lo ON lo.O_BB = ol.OPVOL_OBB AND lo.O_ID = ol.OPVOL_OID")
        .arg(valueAlias);
}

const QList<FieldDef>& objectLinkFields()
{
    static const QList<FieldDef> fields{
        {QStringLiteral("OPVOL_OPVOPBB"), ftInteger, 0}, {QStringLiteral("OPVOL_OPVOPID"), ftLargeint, 0},
        {QStringLiteral("OPVOL_OPVDAT"), ftInteger, 0},  {QStringLiteral("OPVOL_OPVTIM"), ftInteger, 0},
        {QStringLiteral("OPVOL_OBB"), ftInteger, 0},     {QStringLiteral("OPVOL_OID"), ftLargeint, 0},
        {QStringLiteral("OPVOL_LANG"), ftInteger, 0},    {QStringLiteral("OPVOL_ORDR"), ftSmallint, 0},
        {QStringLiteral("OPVOL_DAT"), ftInteger, 0},     {QStringLiteral("OPVOL_TIM"), ftInteger, 0},
        {QStringLiteral("O_STAT"), ftInteger, 0}};
    return fields;
}

namespace {

ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }
ProcedureParam out(const char* name, FieldType type) { return outParam(QString::fromLatin1(name), type); }
ProcedureParam optional(const char* name, FieldType type)
{
    ProcedureParam param = in(name, type);
    param.hasDefault = true;
    return param;
}

std::vector<ProcedureParam> paramsOf(std::initializer_list<ProcedureParam> list) { return list; }

// A value version as the link procedures name it: @OPVOPBB .. or @OPBB .. first, then more.
std::vector<ProcedureParam> versionKey(const char* bb, const char* id, std::initializer_list<ProcedureParam> more = {})
{
    std::vector<ProcedureParam> params = {in(bb, ftInteger), in(id, ftLargeint), in("OPVDAT", ftInteger), in("OPVTIM", ftInteger)};
    params.insert(params.end(), more);
    return params;
}

QList<QVariant> args(const ProcedureCall& call, std::initializer_list<size_t> indexes)
{
    QList<QVariant> binds;
    for (size_t index : indexes) binds << call.arg(index);
    return binds;
}

QVariant firstValue(const RecordSetPtr& rows) { return rows->rows.empty() ? QVariant() : rows->rows.at(0).at(0); }

RecordSetPtr queryOne(ProcedureCall& call, const QString& sql, const QList<QVariant>& binds, const char* column, FieldType type)
{
    return queryTyped(call.session, sql, binds, {{QString::fromLatin1(column), type, 0}});
}

void run(ProcedureCall& call, const std::vector<std::pair<QString, QList<QVariant>>>& statements)
{
    runStatementsAtomically(call.session, statements);
}

// ---- a value's links ----------------------------------------------------------------------

const QString kVersion = QStringLiteral("OPVOL_OPVOPBB = ?1 AND OPVOL_OPVOPID = ?2 AND OPVOL_OPVDAT = ?3 AND OPVOL_OPVTIM = ?4");
const QString kRealLink = QStringLiteral("OPVOL_OBB <> -2");

void readLinks(ProcedureCall& call)
{
    call.result.recordSets.push_back(queryTyped(
        call.session,
        QStringLiteral("SELECT %1 FROM OPVOL ol LEFT JOIN O lo ON lo.O_BB = ol.OPVOL_OBB AND lo.O_ID = ol.OPVOL_OID"
                       " WHERE ol.%2 AND ol.%3 ORDER BY ol.OPVOL_ORDR")
            .arg(objectLinkColumnsSql(), QString(kVersion).replace(QStringLiteral(" AND "), QStringLiteral(" AND ol.")), kRealLink),
        args(call, {0, 1, 2, 3}), objectLinkFields()));
}

void countLinks(ProcedureCall& call)
{
    call.result.recordSets.push_back(queryOne(
        call, QStringLiteral("SELECT COUNT(*) FROM OPVOL WHERE %1 AND %2").arg(kVersion, kRealLink), args(call, {0, 1, 2, 3}),
        "OPVOL_Count", ftInteger));
}

void highestOrder(ProcedureCall& call)
{
    call.result.recordSets.push_back(queryOne(
        call, QStringLiteral("SELECT MAX(OPVOL_ORDR) FROM OPVOL WHERE %1 AND %2").arg(kVersion, kRealLink),
        args(call, {0, 1, 2, 3}), "OPVOL_MAX_ORDR", ftInteger));
}

void linkExists(ProcedureCall& call)  // version, OBB, OID, LANG, Exists
{
    const RecordSetPtr rows = queryOne(
        call, QStringLiteral("SELECT COUNT(*) FROM OPVOL WHERE %1 AND OPVOL_OBB = ?5 AND OPVOL_OID = ?6 AND OPVOL_LANG = ?7").arg(kVersion),
        args(call, {0, 1, 2, 3, 4, 5, 6}), "N", ftInteger);
    call.setOutput(7, QVariant(firstValue(rows).toInt() > 0));
}

// The keys of OKEYS, pairs of whole numbers; nullopt for any other text.
std::optional<std::vector<std::pair<qint64, qint64>>> keyPairs(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::pair<qint64, qint64>> keys;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        bool bbOk = false, idOk = false;
        const qint64 bb = parts.at(i).trimmed().toLongLong(&bbOk);
        const qint64 id = parts.at(i + 1).trimmed().toLongLong(&idOk);
        if (!bbOk || !idOk)
            return std::nullopt;
        keys.push_back({bb, id});
    }
    return keys;
}

void checkObjectTypes(ProcedureCall& call)  // OKEYS, OTBB, OTID, NoMatch
{
    const auto keys = keyPairs(call.arg(0).toString());
    bool noMatch = !keys;
    for (size_t i = 0; keys && i < keys->size() && !noMatch; ++i) {
        const RecordSetPtr rows = queryOne(
            call, QStringLiteral("SELECT COUNT(*) FROM O WHERE O_BB = ?1 AND O_ID = ?2 AND O_OTBB = ?3 AND O_OTID = ?4"),
            {keys->at(i).first, keys->at(i).second, call.arg(1), call.arg(2)}, "N", ftInteger);
        noMatch = firstValue(rows).toInt() == 0;
    }
    call.setOutput(3, QVariant(noMatch));
}

// ---- versions -----------------------------------------------------------------------------

const QString kLinkColumns = QStringLiteral("OPVOL_OBB, OPVOL_OID, OPVOL_LANG, OPVOL_ORDR, OPVOL_DAT, OPVOL_TIM");
// The newest version of the property (?1, ?2) before the date-time (?3, ?4).
const QString kNewestBefore = QStringLiteral(
    "SELECT OPVOL_OPVDAT, OPVOL_OPVTIM FROM OPVOL WHERE OPVOL_OPVOPBB = ?1 AND OPVOL_OPVOPID = ?2"
    " AND (OPVOL_OPVDAT < ?3 OR (OPVOL_OPVDAT = ?3 AND OPVOL_OPVTIM < ?4)) ORDER BY OPVOL_OPVDAT DESC, OPVOL_OPVTIM DESC LIMIT 1");

void copyVersion(ProcedureCall& call)  // OPBB, OPID, OPVDAT, OPVTIM, Old_OPVDAT, Old_OPVTIM
{
    const bool named = call.arg(4).isValid() && !call.arg(4).isNull() && call.arg(5).isValid() && !call.arg(5).isNull() &&
                       !(call.arg(4).toInt() == -2 && call.arg(5).toInt() == -2);
    const QString source = named ? QStringLiteral("(OPVOL_OPVDAT, OPVOL_OPVTIM) = (?5, ?6)")
                                 : QStringLiteral("(OPVOL_OPVDAT, OPVOL_OPVTIM) = (%1)").arg(kNewestBefore);
    QList<QVariant> binds = args(call, {0, 1, 2, 3});
    if (named)
        binds << call.arg(4) << call.arg(5);
    run(call, {{QStringLiteral("INSERT OR IGNORE INTO OPVOL (OPVOL_OPVOPBB, OPVOL_OPVOPID, OPVOL_OPVDAT, OPVOL_OPVTIM, %1)"
                               " SELECT ?1, ?2, ?3, ?4, %1 FROM OPVOL WHERE OPVOL_OPVOPBB = ?1 AND OPVOL_OPVOPID = ?2 AND %2"
                               " AND NOT (OPVOL_OPVDAT = ?3 AND OPVOL_OPVTIM = ?4)")
                    .arg(kLinkColumns, source),
                binds}});
}

void moveVersion(ProcedureCall& call)  // OPBB, OPID, OPVDAT, OPVTIM
{
    run(call, {{QStringLiteral("UPDATE OR REPLACE OPVOL SET OPVOL_OPVDAT = ?3, OPVOL_OPVTIM = ?4 WHERE OPVOL_OPVOPBB = ?1"
                               " AND OPVOL_OPVOPID = ?2 AND (OPVOL_OPVDAT, OPVOL_OPVTIM) = (%1)")
                    .arg(kNewestBefore),
                args(call, {0, 1, 2, 3})}});
}

void deleteVersion(ProcedureCall& call)  // OPBB, OPID, OPVDAT, OPVTIM
{
    const QList<QVariant> binds = args(call, {0, 1, 2, 3});
    run(call, {{QStringLiteral("DELETE FROM OPVOL WHERE %1").arg(kVersion), binds},
               {QStringLiteral("DELETE FROM OPV WHERE OPV_OPBB = ?1 AND OPV_OPID = ?2 AND OPV_DAT = ?3 AND OPV_TIM = ?4"), binds}});
}

void cleanVersion(ProcedureCall& call)  // OPBB, OPID, OPVDAT, OPVTIM, MAX
{
    run(call, {{QStringLiteral("DELETE FROM OPVOL WHERE %1 AND OPVOL_OBB = -2 AND EXISTS (SELECT 1 FROM OPVOL r WHERE"
                               " r.OPVOL_OPVOPBB = ?1 AND r.OPVOL_OPVOPID = ?2 AND r.OPVOL_OPVDAT = ?3 AND r.OPVOL_OPVTIM = ?4"
                               " AND r.OPVOL_OBB <> -2)")
                    .arg(kVersion),
                args(call, {0, 1, 2, 3})}});
}

void addValueLinkProcedures(ProcedureRegistry& registry)
{
    registry.add({QStringLiteral("dbo.SKOPVOLL_R"), versionKey("OPVOPBB", "OPVOPID"), readLinks});
    registry.add({QStringLiteral("dbo.SKOPVOLL_R_ALL"), versionKey("OPVOPBB", "OPVOPID"), readLinks});
    registry.add({QStringLiteral("dbo.SKOPVOLS_RNBC"), versionKey("OPVOPBB", "OPVOPID"), countLinks});
    registry.add({QStringLiteral("dbo.SKOPVOLS_RNBC_ALL"), versionKey("OPVOPBB", "OPVOPID"), countLinks});
    registry.add({QStringLiteral("dbo.SKOPVOLS_RMLO"), versionKey("OPVOPBB", "OPVOPID"), highestOrder});
    registry.add({QStringLiteral("dbo.SKOPVOLS_E"),
                  versionKey("OPVOPBB", "OPVOPID", {in("OBB", ftInteger), in("OID", ftLargeint), in("LANG", ftInteger),
                                                    out("Exists", ftBoolean)}),
                  linkExists});
    registry.add({QStringLiteral("dbo.SKOPVOLS_COT"),
                  paramsOf({in("OKEYS", ftString), in("OTBB", ftInteger), in("OTID", ftInteger), out("NoMatch", ftBoolean)}),
                  checkObjectTypes});
    registry.add({QStringLiteral("dbo.SKOPVOLS_D"), paramsOf({in("OPBB", ftInteger), in("OPID", ftLargeint)}),
                  [](ProcedureCall& call) {
                      run(call, {{QStringLiteral("DELETE FROM OPVOL WHERE OPVOL_OPVOPBB = ?1 AND OPVOL_OPVOPID = ?2"),
                                  args(call, {0, 1})}});
                  }});
    registry.add({QStringLiteral("dbo.SKOPVOLS_PVD"),
                  versionKey("OPBB", "OPID", {optional("Old_OPVDAT", ftInteger), optional("Old_OPVTIM", ftInteger)}), copyVersion});
    registry.add({QStringLiteral("dbo.SKOPVOLS_PVU"), versionKey("OPBB", "OPID"), moveVersion});
    registry.add({QStringLiteral("dbo.SKOPVOLS_OPV_D"), versionKey("OPBB", "OPID"), deleteVersion});
    registry.add({QStringLiteral("dbo.SKOPVOLS_CLEAN"), versionKey("OPBB", "OPID", {in("MAX", ftInteger)}), cleanVersion});
    registry.add({QStringLiteral("dbo.SKOPVOL_D"),
                  versionKey("OPBB", "OPID", {in("OBB", ftInteger), in("OID", ftLargeint), in("LANG", ftInteger)}),
                  [](ProcedureCall& call) {
                      run(call, {{QStringLiteral("DELETE FROM OPVOL WHERE %1 AND OPVOL_OBB = ?5 AND OPVOL_OID = ?6"
                                                 " AND OPVOL_LANG = ?7").arg(kVersion),
                                  args(call, {0, 1, 2, 3, 4, 5, 6})}});
                  }});
}

// ---- sub-objects and staged links ---------------------------------------------------------

// A flag a caller may leave out (false then): the session's deletion sends it, a link value's
// deletion of its owned object does not.
ProcedureParam optionalFlag(const char* name)
{
    ProcedureParam param = inParam(QString::fromLatin1(name), ftBoolean);
    param.hasDefault = true;
    param.defaultValue = false;
    return param;
}

void addObjectLinkSideEffects(ProcedureRegistry& registry)
{
    registry.add({QStringLiteral("dbo.LKMV_O_D"),
                  paramsOf({in("OBB", ftInteger), in("OID", ftLargeint), in("OPVOBB", ftInteger), in("OPVOID", ftLargeint),
                            in("HOBB", ftInteger), in("HOID", ftLargeint), in("DAT", ftInteger), in("TIM", ftInteger),
                            optionalFlag("CHECKSUBOBJECTCANDELETE")}),
                  [](ProcedureCall& call) {
                      run(call, {{QStringLiteral("UPDATE O SET O_STAT = 2 WHERE O_BB = ?1 AND O_ID = ?2"), args(call, {0, 1})}});
                  }});
    addRecordTableWith(registry,
                       recordTable(QStringLiteral("STGLNK"), QStringLiteral("STGLNK"),
                                   {{"HOBB", ftInteger}, {"HOID", ftLargeint}, {"UBB", ftInteger}, {"UID", ftLargeint},
                                    {"OBB", ftInteger}, {"OID", ftLargeint}, {"OTPBB", ftInteger}, {"OTPID", ftLargeint},
                                    {"LOBB", ftInteger}, {"LOID", ftLargeint}, {"DAT", ftInteger}, {"TIM", ftInteger},
                                    {"ACT", ftSmallint}},
                                   {QStringLiteral("OBB"), QStringLiteral("OID"), QStringLiteral("OTPBB"), QStringLiteral("OTPID"),
                                    QStringLiteral("LOBB"), QStringLiteral("LOID"), QStringLiteral("DAT"), QStringLiteral("TIM")}),
                       {});
    registry.add({QStringLiteral("dbo.LKMV_WSSTGLNK"),
                  paramsOf({in("HOBB", ftInteger), in("HOID", ftLargeint), in("UBB", ftInteger), in("UID", ftLargeint),
                            in("OBB", ftInteger), in("OID", ftLargeint), in("OTPBB", ftInteger), in("OTPID", ftLargeint),
                            in("LOBB", ftInteger), in("LOID", ftLargeint), in("DAT", ftInteger), in("TIM", ftInteger),
                            in("ACT", ftSmallint)}),
                  [](ProcedureCall& call) {
                      run(call, {{QStringLiteral("INSERT OR REPLACE INTO STGLNK (STGLNK_HOBB, STGLNK_HOID, STGLNK_UBB, STGLNK_UID,"
                                                 " STGLNK_OBB, STGLNK_OID, STGLNK_OTPBB, STGLNK_OTPID, STGLNK_LOBB, STGLNK_LOID,"
                                                 " STGLNK_DAT, STGLNK_TIM, STGLNK_ACT) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9,"
                                                 " ?10, ?11, ?12, ?13)"),
                                  args(call, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})}});
                  }});
}

// ---- reverse links ------------------------------------------------------------------------

// Every link to the object ?1, ?2 through the property ?3, ?4 in the linking values' versions
// in effect at ?5, ?6 (negative: the newest), of the home organisation ?7, ?8 ((0, 0): of any).
QString reverseLinkRowsSql(const QString& select)
{
    return QStringLiteral(
               "SELECT %1 FROM OP lp JOIN OPV v ON v.OPV_OPBB = lp.OP_BB AND v.OPV_OPID = lp.OP_ID AND (v.OPV_DAT, v.OPV_TIM) = ("
               "   SELECT w.OPV_DAT, w.OPV_TIM FROM OPV w WHERE w.OPV_OPBB = lp.OP_BB AND w.OPV_OPID = lp.OP_ID"
               "   AND (?5 < 0 OR w.OPV_DAT < ?5 OR (w.OPV_DAT = ?5 AND w.OPV_TIM <= ?6))"
               "   ORDER BY w.OPV_DAT DESC, w.OPV_TIM DESC LIMIT 1)"
               " JOIN OPVOL ol ON ol.OPVOL_OPVOPBB = v.OPV_OPBB AND ol.OPVOL_OPVOPID = v.OPV_OPID"
               "   AND ol.OPVOL_OPVDAT = v.OPV_DAT AND ol.OPVOL_OPVTIM = v.OPV_TIM"
               " LEFT JOIN O lo ON lo.O_BB = lp.OP_OBB AND lo.O_ID = lp.OP_OID"
               " WHERE lp.OP_OTPBB = ?3 AND lp.OP_OTPID = ?4 AND v.OPV_STAT = 1 AND ol.OPVOL_OBB = ?1 AND ol.OPVOL_OID = ?2"
               " AND ((?7 = 0 AND ?8 = 0) OR (lp.OP_HOBB = ?7 AND lp.OP_HOID = ?8))")
        .arg(select);
}

const QString kReverseColumns = QStringLiteral(
    "ol.OPVOL_OPVOPBB, ol.OPVOL_OPVOPID, ol.OPVOL_OPVDAT, ol.OPVOL_OPVTIM, lp.OP_OBB, lp.OP_OID, ol.OPVOL_LANG,"
    " ol.OPVOL_ORDR, ol.OPVOL_DAT, ol.OPVOL_TIM, lo.O_STAT");

// The checksum of the reverse links the binds of reverseLinkRowsSql select, as the object's
// currency check computes it.
int32_t checksumOf(ProcedureCall& call, const QList<QVariant>& binds)
{
    const bool newest = binds.at(4).toInt() < 0;
    ReverseLinkScope scope;
    scope.ObjectBB = binds.at(0).toInt();
    scope.ObjectID = binds.at(1).toLongLong();
    scope.ForwardPropertyBB = binds.at(2).toInt();
    scope.ForwardPropertyID = binds.at(3).toInt();
    scope.Date = newest ? std::numeric_limits<int32_t>::max() : binds.at(4).toInt();
    scope.Time = newest ? std::numeric_limits<int32_t>::max() : int32_t(binds.at(5).toLongLong());
    scope.HomeOrganizationBB = binds.at(6).toInt();
    scope.HomeOrganizationID = binds.at(7).toLongLong();
    bool hasLinks = false;
    return reverseLinksDateTimeChecksum(call.session, scope, hasLinks);
}

// OBB, OID, OTPBB, OTPID, HOBB, HOID from `first` on, DAT, TIM at `at`.
QList<QVariant> reverseBinds(const ProcedureCall& call, size_t first, size_t at)
{
    return args(call, {first, first + 1, first + 2, first + 3, at, at + 1, first + 4, first + 5});
}

void readReverseLinks(ProcedureCall& call, const QList<QVariant>& binds)
{
    call.result.recordSets.push_back(queryTyped(
        call.session, reverseLinkRowsSql(kReverseColumns) + QStringLiteral(" ORDER BY lp.OP_OBB, lp.OP_OID, ol.OPVOL_ORDR"), binds,
        objectLinkFields()));
}

void countReverseLinks(ProcedureCall& call, const QList<QVariant>& binds)
{
    call.result.recordSets.push_back(
        queryOne(call, reverseLinkRowsSql(QStringLiteral("COUNT(*)")), binds, "OPVOL_Count", ftInteger));
}

std::vector<ProcedureParam> reverseKey(std::initializer_list<ProcedureParam> before, std::initializer_list<ProcedureParam> middle,
                                       std::initializer_list<ProcedureParam> after)
{
    std::vector<ProcedureParam> params = before;
    for (const ProcedureParam& param : {in("OBB", ftInteger), in("OID", ftLargeint), in("OTPBB", ftInteger), in("OTPID", ftInteger),
                                        in("HOBB", ftInteger), in("HOID", ftLargeint)})
        params.push_back(param);
    params.insert(params.end(), middle);
    params.push_back(in("DAT", ftInteger));
    params.push_back(in("TIM", ftLargeint));
    params.insert(params.end(), after);
    return params;
}

void addReverseLinkReads(ProcedureRegistry& registry)
{
    registry.add({QStringLiteral("dbo.SKOPVROLL_R"), reverseKey({}, {}, {out("DATTIME_CHECKSUM", ftInteger)}),
                  [](ProcedureCall& call) {
                      const QList<QVariant> binds = reverseBinds(call, 0, 6);
                      readReverseLinks(call, binds);
                      call.setOutput(8, checksumOf(call, binds));
                  }});
    registry.add({QStringLiteral("dbo.SKOPVROLL_REx"),
                  reverseKey({in("ABB", ftInteger), in("AID", ftLargeint), in("UOBB", ftInteger), in("UOID", ftLargeint),
                              in("EBB", ftInteger), in("EID", ftLargeint)},
                             {in("L_OTBB", ftInteger), in("L_OTID", ftLargeint)},
                             {out("CLS_COUNT", ftInteger), out("DATTIME_CHECKSUM", ftInteger)}),
                  [](ProcedureCall& call) {
                      // The rows of _R: its arguments sit after the six context keys; DAT, TIM after the link type.
                      const QList<QVariant> binds = reverseBinds(call, 6, 14);
                      readReverseLinks(call, binds);
                      call.setOutput(16, 0);
                      call.setOutput(17, checksumOf(call, binds));
                  }});
    registry.add({QStringLiteral("dbo.SKOPVROLS_RNBC"), reverseKey({}, {in("LANG", ftInteger)}, {}),
                  [](ProcedureCall& call) { countReverseLinks(call, reverseBinds(call, 0, 7)); }});
    registry.add({QStringLiteral("dbo.SKOPVROLS_RNBCEx"),
                  reverseKey({in("ABB", ftInteger), in("AID", ftLargeint), in("U_OBB", ftInteger), in("U_OID", ftLargeint)},
                             {in("LANG", ftInteger), in("L_OTBB", ftInteger), in("L_OTID", ftLargeint)}, {out("CLS_COUNT", ftInteger)}),
                  [](ProcedureCall& call) {
                      countReverseLinks(call, reverseBinds(call, 4, 13));
                      call.setOutput(15, 0);
                  }});
    registry.add({QStringLiteral("dbo.SKOPVROLS_E"),
                  reverseKey({in("LINKOBB", ftInteger), in("LINKOID", ftLargeint)}, {in("LANG", ftInteger)}, {out("Exists", ftBoolean)}),
                  [](ProcedureCall& call) {
                      const RecordSetPtr rows = queryOne(
                          call, reverseLinkRowsSql(QStringLiteral("COUNT(*)")) +
                                    QStringLiteral(" AND lp.OP_OBB = ?9 AND lp.OP_OID = ?10 AND ol.OPVOL_LANG = ?11"),
                          reverseBinds(call, 2, 9) + args(call, {0, 1, 8}), "N", ftInteger);
                      call.setOutput(11, QVariant(firstValue(rows).toInt() > 0));
                  }});
}

// The secured variants of a value's links: the caller's keys are accepted.
void addSecuredLinkReads(ProcedureRegistry& registry)
{
    const std::vector<ProcedureParam> secured = {in("ABB", ftInteger),     in("AID", ftLargeint),  in("U_OBB", ftInteger),
                                                 in("U_OID", ftLargeint),  in("OPVOPBB", ftInteger), in("OPVOPID", ftLargeint),
                                                 in("OPVDAT", ftInteger),  in("OPVTIM", ftInteger), in("L_OTBB", ftInteger),
                                                 in("L_OTID", ftLargeint), out("CLS_COUNT", ftInteger)};
    auto plain = [](void (*handler)(ProcedureCall&)) {
        return [handler](ProcedureCall& call) {
            std::vector<QVariant> all = call.args;
            call.args = {all[4], all[5], all[6], all[7]};
            handler(call);
            all[10] = 0;
            call.args = all;
        };
    };
    registry.add({QStringLiteral("dbo.SKOPVOLL_REx"), secured, plain(readLinks)});
    registry.add({QStringLiteral("dbo.SKOPVOLS_RNBCEx"), secured, plain(countLinks)});
}

}  // namespace

void addObjectLinkProcedures(ProcedureRegistry& registry)
{
    addValueLinkProcedures(registry);
    addObjectLinkSideEffects(registry);
    addReverseLinkReads(registry);
    addSecuredLinkReads(registry);
}

}  // namespace kves
