#include "RightsFunction.h"

namespace kves {

namespace {

QString rows(const QString& condition, const RightsFunction::Variable& variable) {
    // The context's home organisation is read once; the world one (0, 0) and none (NULL) see
    // every organisation's objects, and every organisation sees the objects of the whole store
    // (persons, languages), which the world one owns.
    return QStringLiteral("SELECT \"O_BB\", \"O_ID\", \"O_OTBB\" AS \"N_BB\", \"O_OTID\" AS \"N_ID\", \"O_STAT\""
                          " FROM \"O\", (SELECT %2 AS \"HB\", %3 AS \"HI\") AS \"CTX\""
                          " WHERE %1 AND (\"CTX\".\"HB\" IS NULL OR (\"CTX\".\"HB\" = 0 AND \"CTX\".\"HI\" = 0)"
                          " OR (\"O_HOBB\" = 0 AND \"O_HOID\" = 0)"
                          " OR (\"O_HOBB\" = \"CTX\".\"HB\" AND \"O_HOID\" = COALESCE(\"CTX\".\"HI\", \"O_HOID\")))")
        .arg(condition, variable("HOBB"), variable("HOID"));
}

}  // namespace

QString RightsFunction::sql(const QString& typeBb, const QString& typeId, const Variable& variable) {
    return rows(QStringLiteral("\"O_OTBB\" = %1 AND \"O_OTID\" = %2").arg(typeBb, typeId), variable);
}

QString RightsFunction::sqlOfAll(const Variable& variable) { return rows(QStringLiteral("1 = 1"), variable); }

QString RightsFunction::sqlOfKeys(const QString& keys, const Variable& variable) {
    return rows(QStringLiteral("(\"O_BB\", \"O_ID\") IN (%1)").arg(keys), variable);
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
