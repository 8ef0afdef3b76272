#include "SessionQueryProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "Sqlite.h"
#include "TableDescription.h"

namespace kves {

using namespace kvp::db;

namespace {

constexpr int kFileStateChoice = 244;
constexpr int kMailDomainText = 606;
constexpr int kRightsDenied = 1000;

// Every current link: the linking object and property, the linked object.
const QString kCurrentLinks = QStringLiteral(
    "SELECT p.OP_OBB AS SBB, p.OP_OID AS SID, v.OPV_OTPBB AS PBB, v.OPV_OTPID AS PID, l.OPVOL_OBB AS TBB,"
    " l.OPVOL_OID AS TID, l.OPVOL_ORDR AS ORDR FROM OPV v JOIN OP p ON p.OP_BB = v.OPV_OPBB AND p.OP_ID = v.OPV_OPID"
    " JOIN OPVOL l ON l.OPVOL_OPVOPBB = v.OPV_OPBB"
    " AND l.OPVOL_OPVOPID = v.OPV_OPID AND l.OPVOL_OPVDAT = v.OPV_DAT AND l.OPVOL_OPVTIM = v.OPV_TIM"
    " WHERE v.OPV_STAT = 1 AND (v.OPV_DAT, v.OPV_TIM) = (SELECT x.OPV_DAT, x.OPV_TIM FROM OPV x"
    " WHERE x.OPV_OPBB = v.OPV_OPBB AND x.OPV_OPID = v.OPV_OPID ORDER BY x.OPV_DAT DESC, x.OPV_TIM DESC LIMIT 1)");

// The newest value row of property (0, ?3) of object (?1, ?2), with its choice.
const QString kCurrentChoice = QStringLiteral(
    "SELECT OPV_VCHC, OPV_STAT FROM OPV JOIN OP ON OP_BB = OPV_OPBB AND OP_ID = OPV_OPID"
    " WHERE OP_OBB = ?1 AND OP_OID = ?2 AND OPV_OTPBB = 0 AND OPV_OTPID = ?3"
    " ORDER BY OPV_DAT DESC, OPV_TIM DESC LIMIT 1");

TableDescription keyTable(const QString& name, std::vector<TableColumn> columns, const QStringList& key) {
    TableDescription table;
    table.name = name;
    table.columns = std::move(columns);
    table.primaryKey = key;
    table.procedures = 0;
    return table;
}

int64_t count(SessionContext& session, const QString& sql, const QList<QVariant>& binds) {
    Statement statement(session.db(), sql, session.spid());
    statement.bindAll(binds);
    return statement.next() ? statement.integer(0) : 0;
}

int64_t linksTo(ProcedureCall& call) {
    return count(call.session,
                 QStringLiteral("SELECT count(*) FROM (%1) WHERE TBB = ?1 AND TID = ?2 AND NOT (SBB = ?1 AND SID = ?2)")
                     .arg(kCurrentLinks),
                 {call.arg(0), call.arg(1)});
}

ProcedureDef inUse() {
    return {QStringLiteral("dbo.SKO_IIU"),
            {inParam(QStringLiteral("OBB"), ftInteger), inParam(QStringLiteral("OID"), ftLargeint),
             outParam(QStringLiteral("InUse"), ftInteger)},
            [](ProcedureCall& call) { call.setOutput(2, QVariant(qint32(linksTo(call)))); }};
}

ProcedureDef canDelete() {
    return {QStringLiteral("dbo.LKMV_CDO"),
            {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint),
             outParam(QStringLiteral("RESULT"), ftInteger)},
            [](ProcedureCall& call) { call.setOutput(2, QVariant(qint32(linksTo(call) > 0 ? 142 : 1))); }};
}

int32_t fileState(SessionContext& session, const QVariant& birthbase, const QVariant& identifier) {
    Statement statement(session.db(), kCurrentChoice, session.spid());
    statement.bindAll({birthbase, identifier, kFileStateChoice});
    if (!statement.next() || statement.isNull(0) || statement.integer(1) != 1) return 255;
    return int32_t(statement.integer(0));
}

ProcedureDef fileEditState() {
    return {QStringLiteral("dbo.LKMV_FES"),
            {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint),
             outParam(QStringLiteral("FES"), ftLargeint)},
            [](ProcedureCall& call) {
                call.setOutput(2, QVariant(qint64(fileState(call.session, call.arg(0), call.arg(1)))));
            }};
}

ProcedureDef fileEditUser() {
    return {QStringLiteral("dbo.LKMV_FEU"),
            {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint),
             outParam(QStringLiteral("EU_BB"), ftInteger), outParam(QStringLiteral("EU_ID"), ftLargeint)},
            [](ProcedureCall& call) {
                Statement holder(call.session.db(),
                                 QStringLiteral("SELECT FCO_UBB, FCO_UID FROM FCO WHERE FCO_BB = ? AND FCO_ID = ?"),
                                 call.session.spid());
                holder.bindAll({call.arg(0), call.arg(1)});
                const bool held = holder.next();
                call.setOutput(2, held ? QVariant(qint32(holder.integer(0))) : QVariant());
                call.setOutput(3, held ? QVariant(qint64(holder.integer(1))) : QVariant());
            }};
}

bool administers(ProcedureCall& call) {
    return count(call.session,
                 QStringLiteral("SELECT count(*) FROM HOA WHERE HOA_ABB = ?1 AND HOA_AID = ?2 AND HOA_HOBB = ?3"
                                " AND HOA_HOID = ?4"),
                 {call.arg(2), call.arg(3), call.arg(4), call.arg(5)}) > 0;
}

std::vector<ProcedureParam> checkOutParams(bool withDateTime) {
    std::vector<ProcedureParam> params{inParam(QStringLiteral("BB"), ftInteger),   inParam(QStringLiteral("ID"), ftLargeint),
                                       inParam(QStringLiteral("UBB"), ftInteger),  inParam(QStringLiteral("UID"), ftLargeint),
                                       inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint)};
    if (withDateTime) {
        params.push_back(inParam(QStringLiteral("DAT"), ftInteger));
        params.push_back(inParam(QStringLiteral("TIM"), ftInteger));
    }
    params.push_back(outParam(QStringLiteral("RESULT"), ftInteger));
    return params;
}

ProcedureDef canForceUndoCheckOut() {
    return {QStringLiteral("dbo.LKMV_F_CUF"), checkOutParams(false), [](ProcedureCall& call) {
                call.setOutput(6, QVariant(qint32(administers(call) ? 1 : kRightsDenied)));
            }};
}

// A new version of the file's check-out state 0 as of DAT/TIM, and the holder forgotten.
ProcedureDef forceUndoCheckOut() {
    return {QStringLiteral("dbo.LKMV_F_UCF"), checkOutParams(true), [](ProcedureCall& call) {
                if (!administers(call)) {
                    call.setOutput(8, QVariant(qint32(kRightsDenied)));
                    return;
                }
                runStatementsAtomically(
                    call.session,
                    {{QStringLiteral("INSERT INTO OPV (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM, OPV_OTPBB, OPV_OTPID, OPV_HOBB,"
                                     " OPV_HOID, OPV_STAT, OPV_OBB, OPV_OID, OPV_VCHC) SELECT OPV_OPBB, OPV_OPID, ?3, ?4,"
                                     " OPV_OTPBB, OPV_OTPID, OPV_HOBB, OPV_HOID, 1, OPV_OBB, OPV_OID, 0 FROM OPV"
                                     " JOIN OP ON OP_BB = OPV_OPBB AND OP_ID = OPV_OPID"
                                     " WHERE OP_OBB = ?1 AND OP_OID = ?2 AND OPV_OTPBB = 0 AND OPV_OTPID = %1"
                                     " ORDER BY OPV_DAT DESC, OPV_TIM DESC LIMIT 1")
                          .arg(kFileStateChoice),
                      {call.arg(0), call.arg(1), call.arg(6), call.arg(7)}},
                     {QStringLiteral("DELETE FROM FCO WHERE FCO_BB = ?1 AND FCO_ID = ?2"), {call.arg(0), call.arg(1)}}});
                call.setOutput(8, QVariant(qint32(1)));
            }};
}

ProcedureDef mailDomain() {
    return {QStringLiteral("dbo.LKMV_GHOMD"),
            {inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint),
             outParam(QStringLiteral("MD"), ftWideString, 450)},
            [](ProcedureCall& call) {
                Statement text(call.session.db(),
                               QStringLiteral("SELECT s.OPVST_TXT FROM (SELECT OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM FROM OPV"
                                              " JOIN OP ON OP_BB = OPV_OPBB AND OP_ID = OPV_OPID"
                                              " WHERE OP_OBB = ?1 AND OP_OID = ?2 AND OPV_OTPBB = 0 AND OPV_OTPID = %1"
                                              " ORDER BY OPV_DAT DESC, OPV_TIM DESC LIMIT 1) v JOIN OPVTT t"
                                              " ON t.OPVTT_OPVOPBB = v.OPV_OPBB AND t.OPVTT_OPVOPID = v.OPV_OPID"
                                              " AND t.OPVTT_OPVDAT = v.OPV_DAT AND t.OPVTT_OPVTIM = v.OPV_TIM"
                                              " AND t.OPVTT_LANG = 0 JOIN OPVST s ON s.OPVST_ID = t.OPVTT_STID")
                                   .arg(kMailDomainText),
                               call.session.spid());
                text.bindAll({call.arg(0), call.arg(1)});
                call.setOutput(2, text.next() ? QVariant(text.text(0)) : QVariant(QString()));
            }};
}

ProcedureDef mailServerProtocol() {
    return {QStringLiteral("dbo.LKMV_GHOMSP"),
            {inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint),
             outParam(QStringLiteral("MSP"), ftInteger)},
            [](ProcedureCall& call) { call.setOutput(2, QVariant(qint32(0))); }};
}

ProcedureDef noRows(const QString& name, std::vector<ProcedureParam> params, QList<FieldDef> fields) {
    return {name, std::move(params),
            [fields](ProcedureCall& call) { call.result.recordSets.push_back(makeRecordSet(fields)); }};
}

QList<FieldDef> keyFields() {
    return {FieldDef{QStringLiteral("BB"), ftInteger, 0}, FieldDef{QStringLiteral("ID"), ftLargeint, 0}};
}

// "bb;id;bb;id": the pairs of a key list (an odd tail or a malformed number is left out).
QList<std::pair<qint64, qint64>> keyPairs(const QString& text) {
    const QStringList parts = text.split(u';', Qt::SkipEmptyParts);
    QList<std::pair<qint64, qint64>> pairs;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        bool okBirthbase = false, okIdentifier = false;
        const qint64 birthbase = parts[i].trimmed().toLongLong(&okBirthbase);
        const qint64 identifier = parts[i + 1].trimmed().toLongLong(&okIdentifier);
        if (okBirthbase && okIdentifier) pairs.append({birthbase, identifier});
    }
    return pairs;
}

ProcedureDef linkedObjects() {
    return {QStringLiteral("dbo.LKMV_GMCLO"),
            {inParam(QStringLiteral("OKEYS"), ftWideString), inParam(QStringLiteral("OTPBB"), ftInteger),
             inParam(QStringLiteral("OTPID"), ftInteger)},
            [](ProcedureCall& call) {
                std::vector<std::vector<QVariant>> rows;
                for (const auto& [birthbase, identifier] : keyPairs(call.arg(0).toString())) {
                    Statement links(call.session.db(),
                                    QStringLiteral("SELECT TBB, TID FROM (%1) WHERE SBB = ? AND SID = ? AND PBB = ?"
                                                   " AND PID = ? ORDER BY ORDR, TBB, TID")
                                        .arg(kCurrentLinks),
                                    call.session.spid());
                    links.bindAll({birthbase, identifier, call.arg(1), call.arg(2)});
                    while (links.next()) rows.push_back({QVariant(qint64(links.integer(0))), QVariant(qint64(links.integer(1)))});
                }
                call.result.recordSets.push_back(makeRecordSet(keyFields(), rows));
            }};
}

ProcedureDef linkingObjects() {
    return {QStringLiteral("dbo.LKMV_GOBLO1"),
            {inParam(QStringLiteral("OBB"), ftInteger), inParam(QStringLiteral("OID"), ftLargeint)},
            [](ProcedureCall& call) {
                call.result.recordSets.push_back(queryTyped(
                    call.session,
                    QStringLiteral("SELECT SBB, SID, PBB, PID FROM (%1) WHERE TBB = ?1 AND TID = ?2 ORDER BY SBB, SID, PBB, PID")
                        .arg(kCurrentLinks),
                    {call.arg(0), call.arg(1)},
                    keyFields() + QList<FieldDef>{FieldDef{QStringLiteral("OTPBB"), ftInteger, 0},
                                                  FieldDef{QStringLiteral("OTPID"), ftInteger, 0}}));
            }};
}

ProcedureDef triggerRows(const QString& name, const QString& table, const QList<FieldDef>& fields,
                         const QString& columns) {
    return {name, {inParam(QStringLiteral("TRIGGERKEYS"), ftWideString)}, [=](ProcedureCall& call) {
                std::vector<std::vector<QVariant>> rows;
                for (const QString& key : call.arg(0).toString().split(u';', Qt::SkipEmptyParts)) {
                    Statement statement(call.session.db(),
                                        QStringLiteral("SELECT %1 FROM %2 WHERE %2_KEY = ?").arg(columns, table),
                                        call.session.spid());
                    statement.bindAll({key.trimmed().toUpper()});
                    while (statement.next()) {
                        std::vector<QVariant> row;
                        for (int i = 0; i < int(fields.size()); ++i)
                            row.push_back(statement.isNull(i) ? QVariant() : statement.value(i));
                        rows.push_back(row);
                    }
                }
                call.result.recordSets.push_back(makeRecordSet(fields, rows));
            }};
}

ProcedureDef taggedObjects() {
    return {QStringLiteral("dbo.LKMV_GOKT"),
            {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint),
             inParam(QStringLiteral("TAG"), ftInteger)},
            [](ProcedureCall& call) {
                call.result.recordSets.push_back(
                    queryTyped(call.session,
                               QStringLiteral("SELECT OKT_BB, OKT_ID FROM OKT WHERE OKT_HOBB = ?1 AND OKT_HOID = ?2"
                                              " AND OKT_TAG = ?3 ORDER BY OKT_BB, OKT_ID"),
                               {call.arg(0), call.arg(1), call.arg(2)}, keyFields()));
            }};
}

// The pictures of icons: per object and file property of ICOSIZOTPKEYS ("bb;id;..." each), the
// current file value's name and size.
ProcedureDef iconPictures() {
    return {QStringLiteral("dbo.LKMV_GICS"),
            {inParam(QStringLiteral("ICOKEYS"), ftWideString), inParam(QStringLiteral("ICOSIZOTPKEYS"), ftWideString)},
            [](ProcedureCall& call) {
                std::vector<std::vector<QVariant>> rows;
                const auto properties = keyPairs(call.arg(1).toString());
                for (const auto& [birthbase, identifier] : keyPairs(call.arg(0).toString()))
                    for (const auto& [propertyBirthbase, propertyIdentifier] : properties) {
                        Statement file(call.session.db(),
                                       QStringLiteral("SELECT f.OPVWF_FNAM, f.OPVWF_SIZE FROM (SELECT OPV_OPBB, OPV_OPID,"
                                                      " OPV_DAT, OPV_TIM FROM OPV JOIN OP ON OP_BB = OPV_OPBB AND OP_ID = OPV_OPID"
                                                      " WHERE OP_OBB = ? AND OP_OID = ?"
                                                      " AND OPV_OTPBB = ? AND OPV_OTPID = ? AND OPV_STAT = 1"
                                                      " ORDER BY OPV_DAT DESC, OPV_TIM DESC LIMIT 1) v JOIN OPVWF f"
                                                      " ON f.OPVWF_OPVOPBB = v.OPV_OPBB AND f.OPVWF_OPVOPID = v.OPV_OPID"
                                                      " AND f.OPVWF_OPVDAT = v.OPV_DAT AND f.OPVWF_OPVTIM = v.OPV_TIM"),
                                       call.session.spid());
                        file.bindAll({birthbase, identifier, propertyBirthbase, propertyIdentifier});
                        if (file.next())
                            rows.push_back({QVariant(qint64(birthbase)), QVariant(qint64(identifier)),
                                            QVariant(qint64(propertyBirthbase)), QVariant(qint64(propertyIdentifier)),
                                            file.value(0), file.value(1)});
                    }
                call.result.recordSets.push_back(makeRecordSet(
                    keyFields() + QList<FieldDef>{FieldDef{QStringLiteral("OTPBB"), ftInteger, 0},
                                                  FieldDef{QStringLiteral("OTPID"), ftInteger, 0},
                                                  FieldDef{QStringLiteral("FNAM"), ftWideString, 450},
                                                  FieldDef{QStringLiteral("SIZE"), ftLargeint, 0}},
                    rows));
            }};
}

// The object holding an associate's personal settings of a view or view filter (APS).
ProcedureDef personalSettings(const QString& name, const QString& prefix) {
    return {name,
            {inParam(prefix + QStringLiteral("BB"), ftInteger), inParam(prefix + QStringLiteral("ID"), ftLargeint),
             inParam(QStringLiteral("UBB"), ftInteger), inParam(QStringLiteral("UID"), ftLargeint)},
            [](ProcedureCall& call) {
                call.result.recordSets.push_back(
                    queryTyped(call.session,
                               QStringLiteral("SELECT APS_BB, APS_ID FROM APS WHERE APS_VBB = ?1 AND APS_VID = ?2"
                                              " AND APS_UBB = ?3 AND APS_UID = ?4 ORDER BY APS_BB, APS_ID"),
                               {call.arg(0), call.arg(1), call.arg(2), call.arg(3)}, keyFields()));
            }};
}

}  // namespace

void addSessionQueryProcedures(ProcedureRegistry& registry) {
    registry.registerTable(keyTable(QStringLiteral("FCO"),
                                    {{QStringLiteral("FCO_BB"), ftInteger, false, 0},
                                     {QStringLiteral("FCO_ID"), ftLargeint, false, 0},
                                     {QStringLiteral("FCO_UBB"), ftInteger, false, 0},
                                     {QStringLiteral("FCO_UID"), ftLargeint, false, 0}},
                                    {QStringLiteral("FCO_BB"), QStringLiteral("FCO_ID")}));
    registry.registerTable(keyTable(QStringLiteral("TJR"),
                                    {{QStringLiteral("TJR_KEY"), ftString, false, 24},
                                     {QStringLiteral("TJR_RESULT"), ftSmallint, true, 0}},
                                    {QStringLiteral("TJR_KEY")}));
    registry.registerTable(keyTable(QStringLiteral("TJAED"),
                                    {{QStringLiteral("TJAED_KEY"), ftString, false, 24},
                                     {QStringLiteral("TJAED_BB"), ftInteger, false, 0},
                                     {QStringLiteral("TJAED_ID"), ftLargeint, false, 0}},
                                    {QStringLiteral("TJAED_KEY"), QStringLiteral("TJAED_BB"), QStringLiteral("TJAED_ID")}));
    registry.registerTable(keyTable(QStringLiteral("OKT"),
                                    {{QStringLiteral("OKT_HOBB"), ftInteger, false, 0},
                                     {QStringLiteral("OKT_HOID"), ftLargeint, false, 0},
                                     {QStringLiteral("OKT_TAG"), ftInteger, false, 0},
                                     {QStringLiteral("OKT_BB"), ftInteger, false, 0},
                                     {QStringLiteral("OKT_ID"), ftLargeint, false, 0}},
                                    {QStringLiteral("OKT_HOBB"), QStringLiteral("OKT_HOID"), QStringLiteral("OKT_TAG"),
                                     QStringLiteral("OKT_BB"), QStringLiteral("OKT_ID")}));
    registry.registerTable(keyTable(QStringLiteral("APS"),
                                    {{QStringLiteral("APS_VBB"), ftInteger, false, 0},
                                     {QStringLiteral("APS_VID"), ftLargeint, false, 0},
                                     {QStringLiteral("APS_UBB"), ftInteger, false, 0},
                                     {QStringLiteral("APS_UID"), ftLargeint, false, 0},
                                     {QStringLiteral("APS_BB"), ftInteger, false, 0},
                                     {QStringLiteral("APS_ID"), ftLargeint, false, 0}},
                                    {QStringLiteral("APS_VBB"), QStringLiteral("APS_VID"), QStringLiteral("APS_UBB"),
                                     QStringLiteral("APS_UID")}));
    registry.add(personalSettings(QStringLiteral("dbo.LKMV_GVFPSK"), QStringLiteral("VF")));
    registry.add(personalSettings(QStringLiteral("dbo.LKMV_GVPSK"), QStringLiteral("V")));
    const auto key = [](const char* name) { return FieldDef{QString::fromLatin1(name), ftString, 24}; };
    for (const ProcedureDef& def :
         {iconPictures(), inUse(), canDelete(), fileEditState(), fileEditUser(), canForceUndoCheckOut(), forceUndoCheckOut(), mailDomain(),
          mailServerProtocol(), linkedObjects(), linkingObjects(), taggedObjects(),
          triggerRows(QStringLiteral("dbo.LKMV_GTJR"), QStringLiteral("TJR"),
                      {key("TRIGGERKEY"), FieldDef{QStringLiteral("RESULT"), ftSmallint, 0}},
                      QStringLiteral("TJR_KEY, TJR_RESULT")),
          triggerRows(QStringLiteral("dbo.LKMV_GTJAED"), QStringLiteral("TJAED"),
                      {key("TRIGGERKEY"), FieldDef{QStringLiteral("BB"), ftInteger, 0},
                       FieldDef{QStringLiteral("ID"), ftLargeint, 0}},
                      QStringLiteral("TJAED_KEY, TJAED_BB, TJAED_ID")),
          noRows(QStringLiteral("dbo.LKMV_GMAKCR"),
                 {inParam(QStringLiteral("DOMNAM"), ftWideString), inParam(QStringLiteral("UBB"), ftInteger),
                  inParam(QStringLiteral("UID"), ftLargeint), inParam(QStringLiteral("ABB"), ftInteger),
                  inParam(QStringLiteral("AID"), ftLargeint)},
                 keyFields()),
          noRows(QStringLiteral("dbo.LKMV_GSV"),
                 {inParam(QStringLiteral("ABB"), ftInteger), inParam(QStringLiteral("AID"), ftLargeint),
                  inParam(QStringLiteral("UBB"), ftInteger), inParam(QStringLiteral("UID"), ftLargeint),
                  inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint),
                  inParam(QStringLiteral("LANG"), ftInteger), inParam(QStringLiteral("FBLANG"), ftInteger),
                  inParam(QStringLiteral("OTBB"), ftInteger), inParam(QStringLiteral("OTID"), ftInteger)},
                 keyFields() + QList<FieldDef>{FieldDef{QStringLiteral("NAME"), ftWideString, 450}})})
        registry.add(def);
}

}  // namespace kves
