#include "ObjectTypeProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "Sqlite.h"

namespace kves {

using namespace kvp::db;

namespace {

ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }

// A parameter the caller may leave out: NULL then.
ProcedureParam optional(const char* name, FieldType type) {
    ProcedureParam param = in(name, type);
    param.hasDefault = true;
    return param;
}

void isInUse(ProcedureCall& call) {  // BB, ID, InUse OUTPUT
    const RecordSetPtr rows = queryRecordSet(call.session.db(),
                                             QStringLiteral("SELECT EXISTS (SELECT 1 FROM O WHERE O_OTBB = ?1 AND O_OTID = ?2)"),
                                             {call.arg(0), call.arg(1)}, call.session.spid());
    call.setOutput(2, QVariant(rows->rows.at(0).at(0).toInt() != 0));
}

void deleteObjectType(ProcedureCall& call) {  // OTBB, OTID
    const QList<QVariant> key = {call.arg(0), call.arg(1)};
    runStatementsAtomically(call.session,
                            {{QStringLiteral("DELETE FROM OTPO WHERE OTPO_OTBB = ?1 AND OTPO_OTID = ?2"), key},
                             {QStringLiteral("DELETE FROM OTPP WHERE OTPP_OTBB = ?1 AND OTPP_OTID = ?2"), key},
                             {QStringLiteral("DELETE FROM OTP WHERE OTP_OTBB = ?1 AND OTP_OTID = ?2"), key},
                             {QStringLiteral("DELETE FROM OT WHERE OT_BB = ?1 AND OT_ID = ?2"), key}});
}

void deleteVirtualObjectType(ProcedureCall& call) {  // VOTBB, VOTID
    const QList<QVariant> key = {call.arg(0), call.arg(1)};
    runStatementsAtomically(call.session,
                            {{QStringLiteral("DELETE FROM VOTPV WHERE VOTPV_VOTBB = ?1 AND VOTPV_VOTID = ?2"), key},
                             {QStringLiteral("DELETE FROM VOT WHERE VOT_BB = ?1 AND VOT_ID = ?2"), key}});
}

bool exists(ProcedureCall& call, const QString& sql, const QList<QVariant>& binds) {
    const RecordSetPtr rows = queryRecordSet(call.session.db(), QStringLiteral("SELECT EXISTS (%1)").arg(sql), binds,
                                             call.session.spid());
    return rows->rows.at(0).at(0).toInt() != 0;
}

// OTPTBB, OTPTID, ID (a choice), MID (the bit mask of multi-choices), InUse OUTPUT: a value of a
// property of that type holds the choice; with neither ID nor MID (events) any value does.
void isChoiceInUse(ProcedureCall& call) {
    const QString values = QStringLiteral(
        "SELECT 1 FROM OPV JOIN OTP ON OTP_BB = OPV_OTPBB AND OTP_ID = OPV_OTPID"
        " WHERE OTP_OTPTBB = ?1 AND OTP_OTPTID = ?2 AND OPV_STAT = 1");
    QString condition;
    QList<QVariant> binds = {call.arg(0), call.arg(1)};
    if (!call.arg(2).isNull()) {
        condition = QStringLiteral(" AND OPV_VCHC = ?3");
        binds << call.arg(2);
    } else if (!call.arg(3).isNull()) {
        condition = QStringLiteral(" AND (OPV_VCHC & ?3) <> 0");
        binds << call.arg(3);
    }
    call.setOutput(4, QVariant(exists(call, values + condition, binds)));
}

void isPropertyInUse(ProcedureCall& call) {  // BB, ID, InUse OUTPUT
    call.setOutput(2, QVariant(exists(call, QStringLiteral("SELECT 1 FROM OPV WHERE OPV_OTPBB = ?1 AND OPV_OTPID = ?2"),
                                      {call.arg(0), call.arg(1)})));
}

void deleteChoice(ProcedureCall& call) {  // OTPTBB, OTPTID, ID, TBB, TID
    runStatementsAtomically(call.session, {{QStringLiteral("DELETE FROM OTPTC WHERE OTPTC_OTPTBB = ?1 AND OTPTC_OTPTID = ?2"
                                                           " AND OTPTC_ID = ?3"),
                                            {call.arg(0), call.arg(1), call.arg(2)}}});
}

void deleteProperty(ProcedureCall& call) {  // BB, ID
    const QList<QVariant> key = {call.arg(0), call.arg(1)};
    runStatementsAtomically(call.session,
                            {{QStringLiteral("DELETE FROM OTPO WHERE OTPO_OTPBB = ?1 AND OTPO_OTPID = ?2"), key},
                             {QStringLiteral("DELETE FROM OTPP WHERE OTPP_OTPBB = ?1 AND OTPP_OTPID = ?2"), key},
                             {QStringLiteral("DELETE FROM OTP WHERE OTP_BB = ?1 AND OTP_ID = ?2"), key}});
}

// OTBB, OTID, OTPBB, OTPID, HOBB, HOID: one home organization's option of a property in a
// type, with the generator target actions that decide its states.
void deletePropertyOption(ProcedureCall& call) {
    const QList<QVariant> key = {call.arg(0), call.arg(1), call.arg(2), call.arg(3), call.arg(4), call.arg(5)};
    runStatementsAtomically(call.session,
                            {{QStringLiteral("DELETE FROM GTA WHERE GTA_OTPOOTBB = ?1 AND GTA_OTPOOTID = ?2"
                                             " AND GTA_OTPOOTPBB = ?3 AND GTA_OTPOOTPID = ?4 AND GTA_OTPOHOBB = ?5"
                                             " AND GTA_OTPOHOID = ?6"),
                              key},
                             {QStringLiteral("DELETE FROM OTPO WHERE OTPO_OTBB = ?1 AND OTPO_OTID = ?2 AND OTPO_OTPBB = ?3"
                                             " AND OTPO_OTPID = ?4 AND OTPO_HOBB = ?5 AND OTPO_HOID = ?6"),
                              key}});
}

// GVSBB, GVSID, OTPOOTBB, OTPOOTID, OTPOOTPBB, OTPOOTPID, OTPOHOBB, OTPOHOID, TA, POTPBB, POTPID:
// one generator target action of a property option (a parent key of -1 matches none stored).
void deleteGeneratorTargetAction(ProcedureCall& call) {
    QList<QVariant> key;
    for (int i = 0; i < 11; ++i) key << call.arg(i);
    runStatementsAtomically(call.session,
                            {{QStringLiteral("DELETE FROM GTA WHERE GTA_GVSBB = ?1 AND GTA_GVSID = ?2 AND GTA_OTPOOTBB = ?3"
                                             " AND GTA_OTPOOTID = ?4 AND GTA_OTPOOTPBB = ?5 AND GTA_OTPOOTPID = ?6"
                                             " AND GTA_OTPOHOBB = ?7 AND GTA_OTPOHOID = ?8 AND GTA_TA = ?9"
                                             " AND COALESCE(GTA_POTPBB, -1) = ?10 AND COALESCE(GTA_POTPID, -1) = ?11"),
                              key}});
}

// OTBB, OTID, OTPBB, OTPID, HOBB, HOID: one home organization's position of a property in a type.
void deletePropertyPosition(ProcedureCall& call) {
    runStatementsAtomically(call.session,
                            {{QStringLiteral("DELETE FROM OTPP WHERE OTPP_OTBB = ?1 AND OTPP_OTID = ?2 AND OTPP_OTPBB = ?3"
                                             " AND OTPP_OTPID = ?4 AND OTPP_HOBB = ?5 AND OTPP_HOID = ?6"),
                              {call.arg(0), call.arg(1), call.arg(2), call.arg(3), call.arg(4), call.arg(5)}}});
}

// Runs ASql with the call's first ACount arguments as ?1 … ?n, in one step.
void deleteByArguments(ProcedureCall& call, const QString& ASql, int ACount) {
    QList<QVariant> binds;
    for (int i = 0; i < ACount; ++i) binds << call.arg(size_t(i));
    runStatementsAtomically(call.session, {{ASql, binds}});
}

// SBB, SID, ID, ORDR: one step of a property path.
void deletePathStep(ProcedureCall& call) {
    deleteByArguments(call,
                      QStringLiteral("DELETE FROM FQOTPS WHERE FQOTPS_SBB = ?1 AND FQOTPS_SID = ?2 AND FQOTPS_ID = ?3"
                                     " AND FQOTPS_ORDR = ?4"),
                      4);
}

// OTPBB, OTPID, ID: a rule group of a property with its rules and the steps of their paths;
// child groups are deleted by their own calls.
void deleteRuleGroup(ProcedureCall& call) {
    const QList<QVariant> key = {call.arg(0), call.arg(1), call.arg(2)};
    const QString rulesOfGroup = QStringLiteral(
        " FROM OTPRGR WHERE OTPRGR_OTPRGOTPBB = ?1 AND OTPRGR_OTPRGOTPID = ?2 AND OTPRGR_OTPRGID = ?3");
    runStatementsAtomically(call.session,
                            {{QStringLiteral("DELETE FROM FQOTPS WHERE (FQOTPS_SBB, FQOTPS_SID) IN"
                                             " (SELECT OTPRGR_PFQOTPSSBB, OTPRGR_PFQOTPSSID%1"
                                             " UNION SELECT OTPRGR_VFQOTPSSBB, OTPRGR_VFQOTPSSID%1)")
                                  .arg(rulesOfGroup),
                              key},
                             {QStringLiteral("DELETE FROM OTPRGR WHERE OTPRGR_OTPRGOTPBB = ?1 AND OTPRGR_OTPRGOTPID = ?2"
                                             " AND OTPRGR_OTPRGID = ?3"),
                              key},
                             {QStringLiteral("DELETE FROM OTPRG WHERE OTPRG_OTPBB = ?1 AND OTPRG_OTPID = ?2 AND OTPRG_ID = ?3"),
                              key}});
}

// OTPRGOTPBB, OTPRGOTPID, OTPRGID, ID: one rule of a rule group.
void deleteRuleGroupRule(ProcedureCall& call) {
    deleteByArguments(call,
                      QStringLiteral("DELETE FROM OTPRGR WHERE OTPRGR_OTPRGOTPBB = ?1 AND OTPRGR_OTPRGOTPID = ?2"
                                     " AND OTPRGR_OTPRGID = ?3 AND OTPRGR_ID = ?4"),
                      4);
}

// VOTBB, VOTID, OTPBB, OTPID: one fixed value of a virtual type.
void deleteFixedValue(ProcedureCall& call) {
    deleteByArguments(call,
                      QStringLiteral("DELETE FROM VOTPV WHERE VOTPV_VOTBB = ?1 AND VOTPV_VOTID = ?2 AND VOTPV_OTPBB = ?3"
                                     " AND VOTPV_OTPID = ?4"),
                      4);
}

// OTBB, OTID, HOBB, HOID, GID, RID: one matching rule of a type for a home organization.
void deleteMatchingRule(ProcedureCall& call) {
    deleteByArguments(call,
                      QStringLiteral("DELETE FROM OMR WHERE OMR_OTBB = ?1 AND OMR_OTID = ?2 AND OMR_HOBB = ?3 AND OMR_HOID = ?4"
                                     " AND OMR_GID = ?5 AND OMR_RID = ?6"),
                      6);
}

void propertyReferences(ProcedureCall& call) {  // OTPBB, OTPID, HOBB, HOID, LANG
    static const QList<FieldDef> fields = {{QStringLiteral("REF_TN"), ftWideString, 10},
                                           {QStringLiteral("REF_OTBB"), ftInteger},
                                           {QStringLiteral("REF_OTID"), ftInteger},
                                           {QStringLiteral("REF_BB"), ftInteger},
                                           {QStringLiteral("REF_ID"), ftInteger}};
    static const QString sql = QStringLiteral(
        "SELECT 'OTPO', OTPO_OTBB, OTPO_OTID, OTPO_OTPBB, OTPO_OTPID FROM OTPO"
        " WHERE OTPO_OTPBB = ?1 AND OTPO_OTPID = ?2"
        " AND ((OTPO_HOBB = 0 AND OTPO_HOID = 0) OR (OTPO_HOBB = ?3 AND OTPO_HOID = ?4))"
        " UNION ALL SELECT 'OTPP', OTPP_OTBB, OTPP_OTID, OTPP_OTPBB, OTPP_OTPID FROM OTPP"
        " WHERE OTPP_POTPBB = ?1 AND OTPP_POTPID = ?2"
        " AND ((OTPP_HOBB = 0 AND OTPP_HOID = 0) OR (OTPP_HOBB = ?3 AND OTPP_HOID = ?4))"
        " UNION ALL SELECT DISTINCT 'FQOTPS', -1, -1, FQOTPS_SBB, FQOTPS_SID FROM FQOTPS"
        " WHERE FQOTPS_OTPBB = ?1 AND FQOTPS_OTPID = ?2"
        " UNION ALL SELECT 'OTPT', -1, -1, OTPT_BB, OTPT_ID FROM OTPT WHERE OTPT_TYP = 10 AND OTPT_OTPBB = ?1 AND OTPT_OTPID = ?2"
        " ORDER BY 1, 2, 3, 4, 5");
    call.result.recordSets.push_back(queryTyped(call.session, sql, {call.arg(0), call.arg(1), call.arg(2), call.arg(3)}, fields));
}

}  // namespace

void addObjectTypeProcedures(ProcedureRegistry& registry) {
    ProcedureParam inUse = outParam(QStringLiteral("InUse"), ftBoolean);
    registry.add({QStringLiteral("dbo.SKOT_IIU"), {in("BB", ftInteger), in("ID", ftInteger), inUse}, isInUse});
    // Whether the type has objects, asked by the logic layer before a type may change.
    registry.add({QStringLiteral("dbo.LKMV_HINST"),
                  {in("OTBB", ftInteger), in("OTID", ftInteger), outParam(QStringLiteral("Exists"), ftBoolean)}, isInUse});
    registry.add({QStringLiteral("dbo.SKOT_D"), {in("OTBB", ftInteger), in("OTID", ftInteger)}, deleteObjectType});
    registry.add({QStringLiteral("dbo.SKVOT_D"), {in("VOTBB", ftInteger), in("VOTID", ftInteger)}, deleteVirtualObjectType});
    registry.add({QStringLiteral("dbo.SKOTPTC_IIU"),
                  {in("OTPTBB", ftInteger), in("OTPTID", ftInteger), optional("ID", ftLargeint), optional("MID", ftLargeint), inUse},
                  isChoiceInUse});
    registry.add({QStringLiteral("dbo.SKOTPTC_D"),
                  {in("OTPTBB", ftInteger), in("OTPTID", ftInteger), in("ID", ftSmallint), in("TBB", ftInteger),
                   in("TID", ftInteger)},
                  deleteChoice});
    registry.add({QStringLiteral("dbo.SKOTP_IIU"), {in("BB", ftInteger), in("ID", ftInteger), inUse}, isPropertyInUse});
    registry.add({QStringLiteral("dbo.SKOTP_D"), {in("BB", ftInteger), in("ID", ftInteger)}, deleteProperty});
    // HOID travels as 64 bits, as every home-organization identifier does.
    const std::vector<ProcedureParam> partKey = {in("OTBB", ftInteger),  in("OTID", ftInteger), in("OTPBB", ftInteger),
                                           in("OTPID", ftInteger), in("HOBB", ftInteger), in("HOID", ftLargeint)};
    registry.add({QStringLiteral("dbo.SKOTPO_D"), partKey, deletePropertyOption});
    registry.add({QStringLiteral("dbo.SKOTPP_D"), partKey, deletePropertyPosition});
    registry.add({QStringLiteral("dbo.SKGTA_D"),
                  {in("GVSBB", ftInteger), in("GVSID", ftInteger), in("OTPOOTBB", ftInteger), in("OTPOOTID", ftInteger),
                   in("OTPOOTPBB", ftInteger), in("OTPOOTPID", ftInteger), in("OTPOHOBB", ftInteger),
                   in("OTPOHOID", ftLargeint), in("TA", ftSmallint), in("POTPBB", ftInteger), in("POTPID", ftInteger)},
                  deleteGeneratorTargetAction});
    registry.add({QStringLiteral("dbo.SKFQOTPS_D"),
                  {in("SBB", ftInteger), in("SID", ftInteger), in("ID", ftInteger), in("ORDR", ftSmallint)},
                  deletePathStep});
    registry.add({QStringLiteral("dbo.SKOTPRG_D"), {in("OTPBB", ftInteger), in("OTPID", ftInteger), in("ID", ftSmallint)},
                  deleteRuleGroup});
    registry.add({QStringLiteral("dbo.SKOTPRGR_D"),
                  {in("OTPRGOTPBB", ftInteger), in("OTPRGOTPID", ftInteger), in("OTPRGID", ftSmallint), in("ID", ftSmallint)},
                  deleteRuleGroupRule});
    registry.add({QStringLiteral("dbo.SKVOTPV_D"),
                  {in("VOTBB", ftInteger), in("VOTID", ftInteger), in("OTPBB", ftInteger), in("OTPID", ftInteger)},
                  deleteFixedValue});
    registry.add({QStringLiteral("dbo.SKOMR_D"),
                  {in("OTBB", ftInteger), in("OTID", ftInteger), in("HOBB", ftInteger), in("HOID", ftLargeint),
                   in("GID", ftInteger), in("RID", ftInteger)},
                  deleteMatchingRule});
    registry.add({QStringLiteral("dbo.SKOTP_GREF"),
                  {in("OTPBB", ftInteger), in("OTPID", ftInteger), in("HOBB", ftInteger), in("HOID", ftLargeint),
                   in("LANG", ftInteger)},
                  propertyReferences});
}

}  // namespace kves
