#include "ObjectTypeProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "Sqlite.h"

namespace kves {

using namespace kvp::db;

namespace {

ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }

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

}  // namespace

void addObjectTypeProcedures(ProcedureRegistry& registry) {
    ProcedureParam inUse = outParam(QStringLiteral("InUse"), ftBoolean);
    registry.add({QStringLiteral("dbo.SKOT_IIU"), {in("BB", ftInteger), in("ID", ftInteger), inUse}, isInUse});
    registry.add({QStringLiteral("dbo.SKOT_D"), {in("OTBB", ftInteger), in("OTID", ftInteger)}, deleteObjectType});
    registry.add({QStringLiteral("dbo.SKVOT_D"), {in("VOTBB", ftInteger), in("VOTID", ftInteger)}, deleteVirtualObjectType});
}

}  // namespace kves
