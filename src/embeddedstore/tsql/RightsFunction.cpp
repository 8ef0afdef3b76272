#include "RightsFunction.h"

namespace kves {

QString RightsFunction::sql(const QString& typeBb, const QString& typeId, const std::function<QString(const char*)>& variable) {
    return QStringLiteral("SELECT \"O_BB\", \"O_ID\", \"O_BB\" AS \"N_BB\", \"O_ID\" AS \"N_ID\", \"O_STAT\" FROM \"O\""
                          " WHERE \"O_OTBB\" = %1 AND \"O_OTID\" = %2 AND \"O_HOBB\" = COALESCE(%3, \"O_HOBB\")"
                          " AND \"O_HOID\" = COALESCE(%4, \"O_HOID\")")
        .arg(typeBb, typeId, variable("HOBB"), variable("HOID"));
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
