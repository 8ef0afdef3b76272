#include "RightsFunction.h"

namespace kves {

namespace {

// The context's home organisation, read once as "CTX"."HB", "CTX"."HI", then the objects of O.
QString fromContext(const RightsFunction::Variable& variable) {
    return QStringLiteral("(SELECT %1 AS \"HB\", %2 AS \"HI\") AS \"CTX\" CROSS JOIN \"O\"").arg(variable("HOBB"), variable("HOID"));
}

// The condition, for the objects of the home organisation; the world one (0, 0) and none (NULL)
// see every organisation's objects, and every organisation sees the objects of the whole store
// (persons, languages), which the world one owns.
QString inHome(const QString& condition) {
    return QStringLiteral("%1 AND (\"CTX\".\"HB\" IS NULL OR (\"CTX\".\"HB\" = 0 AND \"CTX\".\"HI\" = 0) OR "
                          "(\"O\".\"O_HOBB\" = 0 AND \"O\".\"O_HOID\" = 0) OR "
                          "(\"O\".\"O_HOBB\" = \"CTX\".\"HB\" AND \"O\".\"O_HOID\" = COALESCE(\"CTX\".\"HI\", \"O\".\"O_HOID\")))")
        .arg(condition);
}

// Objects at a position (RMO) of a role that the user holds in the app (RMA); the position is
// the node of their property rights.
QString positioned(const QString& condition, const RightsFunction::Variable& variable) {
    return QStringLiteral(
               "SELECT \"O\".\"O_BB\", \"O\".\"O_ID\", \"RMO\".\"RMO_NBB\" AS \"N_BB\", \"RMO\".\"RMO_NID\" AS \"N_ID\", "
               "\"O\".\"O_STAT\" FROM %6 JOIN \"RMO\" ON \"RMO\".\"RMO_OBB\" = \"O\".\"O_BB\" AND \"RMO\".\"RMO_OID\" = \"O\".\"O_ID\" "
               "WHERE %1 AND EXISTS (SELECT 1 FROM \"RMA\" WHERE \"RMA\".\"RMA_ROLEBB\" = \"RMO\".\"RMO_ROLEBB\" AND "
               "\"RMA\".\"RMA_ROLEID\" = \"RMO\".\"RMO_ROLEID\" AND \"RMA\".\"RMA_USRBB\" = %2 AND \"RMA\".\"RMA_USRID\" = %3 "
               "AND \"RMA\".\"RMA_APPBB\" = %4 AND \"RMA\".\"RMA_APPID\" = %5)")
        .arg(inHome(condition), variable("UBB"), variable("UID"), variable("ABB"), variable("AID"), fromContext(variable));
}

// Objects of a type of which no object has a position yet: all of them, on the type's own node.
QString unpositioned(const QString& condition, const RightsFunction::Variable& variable) {
    return QStringLiteral(
               "SELECT \"O\".\"O_BB\", \"O\".\"O_ID\", \"O\".\"O_OTBB\" AS \"N_BB\", \"O\".\"O_OTID\" AS \"N_ID\", \"O\".\"O_STAT\" "
               "FROM %2 WHERE %1 AND NOT EXISTS (SELECT 1 FROM \"RMO\" JOIN \"O\" AS \"P\" ON \"P\".\"O_BB\" = "
               "\"RMO\".\"RMO_OBB\" AND \"P\".\"O_ID\" = \"RMO\".\"RMO_OID\" WHERE \"P\".\"O_OTBB\" = \"O\".\"O_OTBB\" AND "
               "\"P\".\"O_OTID\" = \"O\".\"O_OTID\")")
        .arg(inHome(condition), fromContext(variable));
}

QString rows(const QString& condition, const RightsFunction::Variable& variable) {
    return positioned(condition, variable) + QStringLiteral(" UNION ALL ") + unpositioned(condition, variable);
}

}  // namespace

QString RightsFunction::sql(const QString& typeBb, const QString& typeId, const Variable& variable) {
    return rows(QStringLiteral("\"O\".\"O_OTBB\" = %1 AND \"O\".\"O_OTID\" = %2").arg(typeBb, typeId), variable);
}

QString RightsFunction::sqlOfAll(const Variable& variable) { return rows(QStringLiteral("1 = 1"), variable); }

QString RightsFunction::sqlOfKeys(const QString& keys, const Variable& variable) {
    return rows(QStringLiteral("(\"O\".\"O_BB\", \"O\".\"O_ID\") IN (%1)").arg(keys), variable);
}

const std::vector<std::pair<QString, TsqlType>>& RightsFunction::columns() {
    static const std::vector<std::pair<QString, TsqlType>> list{{QStringLiteral("O_BB"), {TsqlType::Int}},
                                                                {QStringLiteral("O_ID"), {TsqlType::BigInt}},
                                                                {QStringLiteral("N_BB"), {TsqlType::Int}},
                                                                {QStringLiteral("N_ID"), {TsqlType::BigInt}},
                                                                {QStringLiteral("O_STAT"), {TsqlType::SmallInt}}};
    return list;
}

}  // namespace kves
