#include "InstanceRightsProcedures.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "RightsFunction.h"

namespace kves {

using namespace kvp::db;

namespace {

// Binds of one query, numbered as they are added.
class Binds {
public:
    QString add(const QVariant& value) {
        values_.append(value);
        return u'?' + QString::number(values_.size());
    }
    const QList<QVariant>& values() const { return values_; }

private:
    QList<QVariant> values_;
};

// The caller's context for the rights function: the app and the user as given (the user at
// argument index `user`), no home organisation.
RightsFunction::Variable context(const ProcedureCall& call, size_t user, Binds& binds) {
    const QString app[] = {binds.add(call.arg(0)), binds.add(call.arg(1))};
    const QString who[] = {binds.add(call.arg(user)), binds.add(call.arg(user + 1))};
    return [app, who](const char* name) {
        const QString n = QString::fromLatin1(name);
        if (n == u"ABB") return app[0];
        if (n == u"AID") return app[1];
        if (n == u"UBB") return who[0];
        if (n == u"UID") return who[1];
        return QStringLiteral("NULL");
    };
}

// Rows (BB, ID) of the keys, for an IN.
QString keyRows(const QList<QPair<qint64, qint64>>& keys, Binds& binds) {
    if (keys.isEmpty()) return QStringLiteral("SELECT NULL, NULL WHERE 0");
    QStringList rows;
    for (const auto& key : keys) rows << QStringLiteral("(%1, %2)").arg(binds.add(key.first), binds.add(key.second));
    return QStringLiteral("VALUES ") + rows.join(QStringLiteral(", "));
}

// The visible objects among the keys that are of the type (bound as given), with their nodes'
// property rights: aliases k (the rights function's row), o (the object), r (NPR), m (RMO).
QString visibleRights(const QString& keys, const QString& typeBb, const QString& typeId,
                      const RightsFunction::Variable& variable) {
    return QStringLiteral("(%1) k JOIN \"O\" o ON o.O_BB = k.O_BB AND o.O_ID = k.O_ID AND o.O_OTBB = %2 AND o.O_OTID = %3 "
                          "JOIN NPR r ON r.N_BB = k.N_BB AND r.N_ID = k.N_ID "
                          "LEFT JOIN RMO m ON m.RMO_OBB = k.O_BB AND m.RMO_OID = k.O_ID AND m.RMO_NBB = k.N_BB AND m.RMO_NID = k.N_ID")
        .arg(RightsFunction::sqlOfKeys(keys, variable), typeBb, typeId);
}

const QString kRightsColumns = QStringLiteral(
    "o.O_OTBB, o.O_OTID, r.OTPBB, r.OTPID, k.N_BB, k.N_ID, COALESCE(m.RMO_ROLEBB, 0), COALESCE(m.RMO_ROLEID, 0), r.SR");
const QString kRightsOrder = QStringLiteral(" ORDER BY k.O_BB, k.O_ID, k.N_BB, k.N_ID, r.rowid");

FieldDef field(const char* name, FieldType type) { return FieldDef{QString::fromLatin1(name), type, 0}; }

QList<FieldDef> rightsFields() {
    return {field("OTBB", ftInteger),    field("OTID", ftInteger),   field("OTPBB", ftInteger),
            field("OTPID", ftLargeint),  field("N_BB", ftInteger),   field("N_ID", ftLargeint),
            field("ROLE_BB", ftInteger), field("ROLE_ID", ftLargeint), field("SR", ftInteger)};
}

ProcedureParam in(const char* name, FieldType type) { return inParam(QString::fromLatin1(name), type); }
ProcedureParam out(const char* name) { return outParam(QString::fromLatin1(name), ftInteger); }

// ABB, AID, UBB, UID, EBB, EID and then the rest.
std::vector<ProcedureParam> identified(std::vector<ProcedureParam> rest) {
    std::vector<ProcedureParam> params{in("ABB", ftInteger), in("AID", ftLargeint), in("UBB", ftInteger),
                                       in("UID", ftLargeint), in("EBB", ftInteger), in("EID", ftLargeint)};
    params.insert(params.end(), rest.begin(), rest.end());
    return params;
}

// True when the query over the binds gives a row.
bool any(ProcedureCall& call, const QString& sql, const Binds& binds) {
    return !queryTyped(call.session, QStringLiteral("SELECT 1 WHERE EXISTS (%1)").arg(sql), binds.values(),
                       {field("X", ftInteger)})
                ->rows.empty();
}

ProcedureDef hasRight() {
    return ProcedureDef{
        QStringLiteral("dbo.LKMV_HSR"),
        identified({in("OTPBB", ftInteger), in("OTPID", ftLargeint), in("OTBB", ftInteger), in("OTID", ftInteger),
                    in("OBB", ftInteger), in("OID", ftLargeint), in("SR", ftInteger)}),
        [](ProcedureCall& call) {
            Binds binds;
            const auto variable = context(call, 2, binds);
            const QString keys = QStringLiteral("VALUES (%1, %2)").arg(binds.add(call.arg(10)), binds.add(call.arg(11)));
            const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE r.OTPBB = %2 AND r.OTPID = %3 AND (r.SR & %4) = %4")
                                    .arg(visibleRights(keys, binds.add(call.arg(8)), binds.add(call.arg(9)), variable),
                                         binds.add(call.arg(6)), binds.add(call.arg(7)), binds.add(call.arg(12)));
            call.returnValue = any(call, sql, binds) ? 1 : 1000;
        }};
}

ProcedureDef canEditAtLeastOne() {
    return ProcedureDef{
        QStringLiteral("dbo.LKMV_CEAO"),
        identified({in("OKEYS", ftWideMemo), in("OTBB", ftInteger), in("OTID", ftLargeint), out("RESULT")}),
        [](ProcedureCall& call) {
            Binds binds;
            const auto variable = context(call, 2, binds);
            const QString keys = keyRows(keyPairs(QStringLiteral("OKEYS"), call.arg(6).toString()), binds);
            const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE (r.SR & 2) = 2")
                                    .arg(visibleRights(keys, binds.add(call.arg(7)), binds.add(call.arg(8)), variable));
            call.setOutput(9, any(call, sql, binds) ? 1 : 1005);
        }};
}

ProcedureDef objectRights() {
    return ProcedureDef{
        QStringLiteral("dbo.LKMV_GOSR"),
        identified({in("OTBB", ftInteger), in("OTID", ftInteger), in("OBB", ftInteger), in("OID", ftLargeint)}),
        [](ProcedureCall& call) {
            Binds binds;
            const auto variable = context(call, 2, binds);
            const QString keys = QStringLiteral("VALUES (%1, %2)").arg(binds.add(call.arg(8)), binds.add(call.arg(9)));
            const QString sql = QStringLiteral("SELECT ") + kRightsColumns + QStringLiteral(" FROM ") +
                                visibleRights(keys, binds.add(call.arg(6)), binds.add(call.arg(7)), variable) + kRightsOrder;
            call.result.recordSets.push_back(queryTyped(call.session, sql, binds.values(), rightsFields()));
        }};
}

ProcedureDef objectsRights() {
    return ProcedureDef{
        QStringLiteral("dbo.LKMV_GMOSR"),
        identified({in("OKEYS", ftWideMemo), in("OTBB", ftInteger), in("OTID", ftLargeint), out("RESULT")}),
        [](ProcedureCall& call) {
            Binds binds;
            const auto variable = context(call, 2, binds);
            const QString keys = keyRows(keyPairs(QStringLiteral("OKEYS"), call.arg(6).toString()), binds);
            const QString sql = QStringLiteral("SELECT k.O_BB, k.O_ID, ") + kRightsColumns + QStringLiteral(" FROM ") +
                                visibleRights(keys, binds.add(call.arg(7)), binds.add(call.arg(8)), variable) + kRightsOrder;
            QList<FieldDef> fields{field("O_BB", ftInteger), field("O_ID", ftLargeint)};
            fields.append(rightsFields());
            call.result.recordSets.push_back(queryTyped(call.session, sql, binds.values(), fields));
            call.setOutput(9, 1);
        }};
}

ProcedureDef isObjectAvailable() {
    return ProcedureDef{
        QStringLiteral("dbo.LKMV_IOA"),
        {in("ABB", ftInteger), in("AID", ftLargeint), in("UOBB", ftInteger), in("UOID", ftLargeint), in("OBB", ftInteger),
         in("OID", ftLargeint), out("Exists")},
        [](ProcedureCall& call) {
            Binds binds;
            const auto variable = context(call, 2, binds);
            const QString keys = QStringLiteral("VALUES (%1, %2)").arg(binds.add(call.arg(4)), binds.add(call.arg(5)));
            call.setOutput(6, any(call, RightsFunction::sqlOfKeys(keys, variable), binds) ? 1 : 0);
        }};
}

}  // namespace

void addInstanceRightsProcedures(ProcedureRegistry& registry) {
    for (ProcedureDef def : {hasRight(), canEditAtLeastOne(), objectRights(), objectsRights(), isObjectAvailable()})
        registry.add(std::move(def));
}

}  // namespace kves
