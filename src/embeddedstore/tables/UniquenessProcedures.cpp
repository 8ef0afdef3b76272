#include "UniquenessProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"

#include <QRegularExpression>

namespace kves {

using namespace kvp::db;

namespace {

ProcedureParam in(const char* name, FieldType type, int32_t size = 0) { return inParam(QString::fromLatin1(name), type, size); }

// The newest value version of every property row of the property ?OTPBB, ?OTPID of an object
// that is not deleted, within the asked home organisation; %1 joins what the question needs
// and %2 adds its conditions.
QString collisions(const QString& AJoin, const QString& AConditions) {
    return QStringLiteral(
               "SELECT OP_BB, OP_ID FROM OP JOIN O ON O_BB = OP_OBB AND O_ID = OP_OID"
               " JOIN OPV ON OPV_OPBB = OP_BB AND OPV_OPID = OP_ID AND (OPV_DAT, OPV_TIM) = ("
               "   SELECT v.OPV_DAT, v.OPV_TIM FROM OPV v WHERE v.OPV_OPBB = OP_BB AND v.OPV_OPID = OP_ID"
               "   ORDER BY v.OPV_DAT DESC, v.OPV_TIM DESC LIMIT 1) %1"
               " WHERE OP_OTPBB = :OTPBB AND OP_OTPID = :OTPID AND O_STAT <> 2 AND OPV_STAT = 1"
               " AND ((:HOBB = 0 AND :HOID = 0) OR (OP_HOBB = :HOBB AND OP_HOID = :HOID)) AND %2"
               " ORDER BY OP_BB, OP_ID")
        .arg(AJoin, AConditions);
}

const QList<FieldDef>& collisionFields() {
    static const QList<FieldDef> fields = {{QStringLiteral("OP_BB"), ftInteger, 0}, {QStringLiteral("OP_ID"), ftLargeint, 0}};
    return fields;
}

// Binds the declared parameters by name (":NAME" in the SQL) in declaration order.
ProcedureHandler answer(const QString& ASql) {
    return [ASql](ProcedureCall& call) {
        QString sql = ASql;
        QList<QVariant> binds;
        for (size_t i = 0; i < call.def.params.size(); ++i) {
            sql.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(call.def.params[i].name)), QStringLiteral("?%1").arg(i + 1));
            binds << call.arg(i);
        }
        call.result.recordSets.push_back(queryTyped(call.session, sql, binds, collisionFields()));
    };
}

}  // namespace

void addUniquenessProcedures(ProcedureRegistry& registry) {
    registry.add({QStringLiteral("dbo.SKOTPT_INU"),
                  {in("VFLT", ftFloat), in("OPBB", ftInteger), in("OPID", ftLargeint), in("OTPBB", ftInteger),
                   in("OTPID", ftInteger), in("HOBB", ftInteger), in("HOID", ftLargeint)},
                  answer(collisions(QString(), QStringLiteral("NOT (OP_BB = :OPBB AND OP_ID = :OPID) AND OPV_VFLT = :VFLT")))});
    registry.add({QStringLiteral("dbo.SKOTPT_IOLU"),
                  {in("OBB", ftInteger), in("OID", ftLargeint), in("OPOBB", ftInteger), in("OPOID", ftLargeint),
                   in("OTPBB", ftInteger), in("OTPID", ftInteger), in("HOBB", ftInteger), in("HOID", ftLargeint)},
                  answer(collisions(QStringLiteral("JOIN OPVOL ON OPVOL_OPVOPBB = OPV_OPBB AND OPVOL_OPVOPID = OPV_OPID"
                                                   " AND OPVOL_OPVDAT = OPV_DAT AND OPVOL_OPVTIM = OPV_TIM"),
                                    QStringLiteral("NOT (OP_OBB = :OPOBB AND OP_OID = :OPOID) AND OPVOL_OBB = :OBB"
                                                   " AND OPVOL_OID = :OID")))});
    registry.add({QStringLiteral("dbo.SKOTPT_ISTU"),
                  {in("TXT", ftWideString, 450), in("LANG", ftInteger), in("OPBB", ftInteger), in("OPID", ftLargeint),
                   in("OTPBB", ftInteger), in("OTPID", ftInteger), in("HOBB", ftInteger), in("HOID", ftLargeint)},
                  answer(collisions(QStringLiteral("JOIN OPVTT ON OPVTT_OPVOPBB = OPV_OPBB AND OPVTT_OPVOPID = OPV_OPID"
                                                   " AND OPVTT_OPVDAT = OPV_DAT AND OPVTT_OPVTIM = OPV_TIM"
                                                   " JOIN OPVST ON OPVST_ID = OPVTT_STID"),
                                    QStringLiteral("NOT (OP_BB = :OPBB AND OP_ID = :OPID) AND OPVTT_LANG = :LANG"
                                                   " AND OPVST_TXT = :TXT COLLATE TSQL")))});
}

}  // namespace kves
