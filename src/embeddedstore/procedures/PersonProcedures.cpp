#include "PersonProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "Sqlite.h"
#include "TableDescription.h"

namespace kves {

using namespace kvp::db;

namespace {

// Built-in definitions the procedures read: the person type and its user-name property.
constexpr int kPersonTypeId = 1;
constexpr int kUserNamePropertyId = 13;
constexpr int kAssociateTypeId = 6;

// The objects of a type whose user-name property holds the name (the last bind), in any
// letter case; the select list is the caller's.
QString userNameQuery(const QString& selectList) {
    return QStringLiteral("SELECT %1 FROM O o "
                          "JOIN OP p ON p.OP_OBB = o.O_BB AND p.OP_OID = o.O_ID AND p.OP_OTPBB = 0 AND p.OP_OTPID = ? "
                          "JOIN OPVTT t ON t.OPVTT_OPVOPBB = p.OP_BB AND t.OPVTT_OPVOPID = p.OP_ID "
                          "JOIN OPVST s ON s.OPVST_ID = t.OPVTT_STID "
                          "WHERE o.O_OTBB = 0 AND o.O_OTID = ? AND lower(s.OPVST_TXT) = lower(?) "
                          "GROUP BY o.O_BB, o.O_ID ORDER BY o.O_BB, o.O_ID")
        .arg(selectList);
}

ProcedureDef personOfUserName() {
    return ProcedureDef{
        QStringLiteral("dbo.LKMV_GP"),
        {inParam(QStringLiteral("UN"), ftWideString, 1024), outParam(QStringLiteral("BB"), ftInteger),
         outParam(QStringLiteral("ID"), ftLargeint)},
        [](ProcedureCall& call) {
            Statement statement(call.session.db(), userNameQuery(QStringLiteral("o.O_BB, o.O_ID")),
                                call.session.spid());
            statement.bindAll({kUserNamePropertyId, kPersonTypeId, call.arg(0).toString()});
            const bool found = statement.next();
            call.setOutput(1, found ? QVariant(qint32(statement.integer(0))) : QVariant(qint32(-1)));
            call.setOutput(2, found ? QVariant(qint64(statement.integer(1))) : QVariant(qint64(-1)));
        }};
}

ProcedureDef longText() {
    return ProcedureDef{
        QStringLiteral("dbo.LKMV_RLT"),
        {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint),
         inParam(QStringLiteral("OTPBB"), ftInteger), inParam(QStringLiteral("OTPID"), ftLargeint),
         inParam(QStringLiteral("DAT"), ftInteger), inParam(QStringLiteral("TIM"), ftLargeint),
         inParam(QStringLiteral("LANG"), ftInteger)},
        [](ProcedureCall& call) {
            const bool newest = call.arg(4).toLongLong() == -2 && call.arg(5).toLongLong() == -2;
            const QString sql = QStringLiteral(
                "SELECT l.OPVLT_TXT, l.OPVLT_FMT FROM OP p "
                "JOIN OPVTT t ON t.OPVTT_OPVOPBB = p.OP_BB AND t.OPVTT_OPVOPID = p.OP_ID "
                "JOIN OPVLT l ON l.OPVLT_ID = t.OPVTT_LTID "
                "WHERE p.OP_OBB = ? AND p.OP_OID = ? AND p.OP_OTPBB = ? AND p.OP_OTPID = ? AND t.OPVTT_LANG = ? "
                "AND (? OR t.OPVTT_OPVDAT < ? OR (t.OPVTT_OPVDAT = ? AND t.OPVTT_OPVTIM <= ?)) "
                "ORDER BY t.OPVTT_OPVDAT DESC, t.OPVTT_OPVTIM DESC LIMIT 1");
            call.result.recordSets.push_back(queryTyped(
                call.session, sql,
                {call.arg(0), call.arg(1), call.arg(2), call.arg(3), call.arg(6), newest ? 1 : 0, call.arg(4),
                 call.arg(4), call.arg(5)},
                {FieldDef{QStringLiteral("TXT"), ftWideMemo, 0}, FieldDef{QStringLiteral("FMT"), ftSmallint, 0}}));
        }};
}

TableDescription administratorTable() {
    TableDescription table;
    table.name = QStringLiteral("HOA");
    table.columns = {{QStringLiteral("HOA_ABB"), ftInteger, false, 0},
                     {QStringLiteral("HOA_AID"), ftLargeint, false, 0},
                     {QStringLiteral("HOA_HOBB"), ftInteger, false, 0},
                     {QStringLiteral("HOA_HOID"), ftLargeint, false, 0}};
    table.primaryKey = {QStringLiteral("HOA_ABB"), QStringLiteral("HOA_AID"), QStringLiteral("HOA_HOBB"),
                        QStringLiteral("HOA_HOID")};
    table.procedures = 0;
    return table;
}

ProcedureDef associateIsAdministrator() {
    return ProcedureDef{
        QStringLiteral("dbo.LKMV_AIA"),
        {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint),
         inParam(QStringLiteral("HOBB"), ftInteger), inParam(QStringLiteral("HOID"), ftLargeint)},
        [](ProcedureCall& call) {
            call.result.recordSets.push_back(queryTyped(
                call.session,
                QStringLiteral("SELECT EXISTS (SELECT 1 FROM HOA WHERE HOA_ABB = ?1 AND HOA_AID = ?2 AND HOA_HOBB = ?3 "
                               "AND HOA_HOID = ?4) FROM O WHERE O_BB = ?1 AND O_ID = ?2 AND O_OTBB = 0 AND O_OTID = ?5"),
                {call.arg(0), call.arg(1), call.arg(2), call.arg(3), kAssociateTypeId},
                {FieldDef{QStringLiteral("ISADMIN"), ftBoolean, 0}}));
        }};
}

ProcedureDef meshvaultUsers() {
    return ProcedureDef{
        QStringLiteral("dbo.LKMV_GKLAU"), {}, [](ProcedureCall& call) {
            call.result.recordSets.push_back(queryTyped(
                call.session,
                QStringLiteral("SELECT u.name, l.name, coalesce(l.enabled, 0) FROM kvsys_users u "
                               "JOIN kvsys_role_members m ON m.user_id = u.user_id "
                               "JOIN kvsys_roles r ON r.role_id = m.role_id AND r.name_key = 'meshvaultuser' "
                               "LEFT JOIN kvsys_logins l ON l.login_id = u.login_id ORDER BY u.name_key"),
                {},
                {FieldDef{QStringLiteral("USR"), ftWideString, 128}, FieldDef{QStringLiteral("LOGIN"), ftWideString, 128},
                 FieldDef{QStringLiteral("ENABLED"), ftBoolean, 0}}));
        }};
}

ProcedureDef associatesOfUserName() {
    return ProcedureDef{
        QStringLiteral("dbo.LKMV_GAUN"), {inParam(QStringLiteral("USR"), ftWideString, 255)}, [](ProcedureCall& call) {
            call.result.recordSets.push_back(queryTyped(
                call.session,
                userNameQuery(QStringLiteral("printf('%08X%016X', o.O_BB & 4294967295, o.O_ID), o.O_BB, o.O_ID, "
                                             "o.O_HOBB, o.O_HOID")),
                {kUserNamePropertyId, kAssociateTypeId, call.arg(0).toString()},
                {FieldDef{QStringLiteral("KEY"), ftString, 24}, FieldDef{QStringLiteral("BB"), ftInteger, 0},
                 FieldDef{QStringLiteral("ID"), ftLargeint, 0}, FieldDef{QStringLiteral("HOBB"), ftInteger, 0},
                 FieldDef{QStringLiteral("HOID"), ftLargeint, 0}}));
        }};
}

// The persons' names as their captions read, one row per person.
TableDescription personNameTable() {
    TableDescription table;
    table.name = QStringLiteral("PSGN");
    table.columns = {{QStringLiteral("PSGN_BB"), ftInteger, false, 0},
                     {QStringLiteral("PSGN_ID"), ftLargeint, false, 0},
                     {QStringLiteral("PSGN_NAME"), ftWideString, true, 450}};
    table.primaryKey = {QStringLiteral("PSGN_BB"), QStringLiteral("PSGN_ID")};
    table.procedures = 0;
    return table;
}

ProcedureDef updatePersonName() {
    return ProcedureDef{
        QStringLiteral("dbo.LKMV_UPSGN"),
        {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint),
         inParam(QStringLiteral("NAME"), ftWideString, 450)},
        [](ProcedureCall& call) {
            Statement upsert(call.session.db(),
                             QStringLiteral("INSERT INTO PSGN (PSGN_BB, PSGN_ID, PSGN_NAME) VALUES (?, ?, ?) "
                                            "ON CONFLICT (PSGN_BB, PSGN_ID) DO UPDATE SET PSGN_NAME = excluded.PSGN_NAME"),
                             call.session.spid());
            upsert.bindAll({call.arg(0), call.arg(1), call.arg(2)}).run();
        }};
}

// The associates' personal security groups: the group whose only user the associate is.
TableDescription personalGroupTable() {
    TableDescription table;
    table.name = QStringLiteral("PSG");
    table.columns = {{QStringLiteral("PSG_ABB"), ftInteger, false, 0},
                     {QStringLiteral("PSG_AID"), ftLargeint, false, 0},
                     {QStringLiteral("PSG_GBB"), ftInteger, false, 0},
                     {QStringLiteral("PSG_GID"), ftLargeint, false, 0}};
    table.primaryKey = {QStringLiteral("PSG_ABB"), QStringLiteral("PSG_AID"), QStringLiteral("PSG_GBB"),
                        QStringLiteral("PSG_GID")};
    table.procedures = 0;
    return table;
}

ProcedureDef personalGroup() {
    return ProcedureDef{
        QStringLiteral("dbo.LKMV_GPSG"), {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint)},
        [](ProcedureCall& call) {
            call.result.recordSets.push_back(queryTyped(
                call.session,
                QStringLiteral("SELECT PSG_GBB, PSG_GID FROM PSG WHERE PSG_ABB = ?1 AND PSG_AID = ?2 "
                               "ORDER BY PSG_GBB, PSG_GID"),
                {call.arg(0), call.arg(1)},
                {FieldDef{QStringLiteral("BB"), ftInteger, 0}, FieldDef{QStringLiteral("ID"), ftLargeint, 0}}));
        }};
}

// A deleted group's or role's own data: the personal-group rows that name it.
ProcedureDef deleteGroupRoleData() {
    return ProcedureDef{
        QStringLiteral("dbo.LKMV_D_SGRD"), {inParam(QStringLiteral("BB"), ftInteger), inParam(QStringLiteral("ID"), ftLargeint)},
        [](ProcedureCall& call) {
            Statement remove(call.session.db(), QStringLiteral("DELETE FROM PSG WHERE PSG_GBB = ? AND PSG_GID = ?"),
                             call.session.spid());
            remove.bindAll({call.arg(0), call.arg(1)}).run();
        }};
}

}  // namespace

void addPersonProcedures(ProcedureRegistry& registry) {
    registry.add(deleteGroupRoleData());
    registry.registerTable(personalGroupTable());
    registry.add(personalGroup());
    registry.registerTable(administratorTable());
    registry.registerTable(personNameTable());
    registry.add(updatePersonName());
    for (const ProcedureDef& def :
         {personOfUserName(), longText(), associateIsAdministrator(), meshvaultUsers(), associatesOfUserName()})
        registry.add(def);
}

}  // namespace kves
