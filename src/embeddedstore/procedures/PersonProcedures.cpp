#include "PersonProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "Sqlite.h"

namespace kves {

using namespace kvp::db;

namespace {

// Built-in definitions the procedures read: the person type and its user-name property.
constexpr int kPersonTypeId = 1;
constexpr int kUserNamePropertyId = 13;

ProcedureDef personOfUserName() {
    return ProcedureDef{
        QStringLiteral("dbo.LKMV_GP"),
        {inParam(QStringLiteral("UN"), ftWideString, 1024), outParam(QStringLiteral("BB"), ftInteger),
         outParam(QStringLiteral("ID"), ftLargeint)},
        [](ProcedureCall& call) {
            Statement statement(call.session.db(),
                                QStringLiteral("SELECT o.O_BB, o.O_ID FROM O o "
                                               "JOIN OP p ON p.OP_OBB = o.O_BB AND p.OP_OID = o.O_ID "
                                               "AND p.OP_OTPBB = 0 AND p.OP_OTPID = ? "
                                               "JOIN OPVTT t ON t.OPVTT_OPVOPBB = p.OP_BB AND t.OPVTT_OPVOPID = p.OP_ID "
                                               "JOIN OPVST s ON s.OPVST_ID = t.OPVTT_STID "
                                               "WHERE o.O_OTBB = 0 AND o.O_OTID = ? AND lower(s.OPVST_TXT) = lower(?) "
                                               "ORDER BY o.O_BB, o.O_ID LIMIT 1"),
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

}  // namespace

void addPersonProcedures(ProcedureRegistry& registry) {
    registry.add(personOfUserName());
    registry.add(longText());
}

}  // namespace kves
