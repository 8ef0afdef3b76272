#pragma once
// Calling the store's procedures the way the client does (named parameters with types,
// directions and sizes, a return value), and running this test binary as a second process.
#include "ChildProcess.h"
#include "StoreTestSupport.h"

#include <memory>

namespace kvtest {

inline kvp::db::Parameter param(const QString& name, kvp::db::FieldType type, const QVariant& value = QVariant(),
                                int32_t size = 0, kvp::db::ParameterDirection direction = kvp::db::pdInput) {
    return kvp::db::Parameter{name, type, direction, size, value};
}
inline kvp::db::Parameter inOut(const QString& name, kvp::db::FieldType type, const QVariant& value, int32_t size = 0) {
    return param(name, type, value, size, kvp::db::pdInputOutput);
}

struct ProcedureOutcome {
    kvp::db::CommandResult result;
    QList<kvp::db::Parameter> params;

    QVariant value(const QString& name) const {
        for (const auto& p : params)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0) return p.value;
        ADD_FAILURE() << "no parameter " << name.toStdString();
        return {};
    }
    QVariant returnValue() const { return value(QStringLiteral("RETURN_VALUE")); }
    const kvp::db::RecordSet& set(size_t index = 0) const { return *result.recordSets.at(index); }
    // A field of the first row of the first set, by column name.
    QVariant field(const QString& column) const {
        const int index = set().fieldIndex(column);
        if (index < 0 || set().rows.empty()) {
            ADD_FAILURE() << "no row or no column " << column.toStdString();
            return {};
        }
        return set().rows.front()[size_t(index)];
    }
};

// Calls a stored procedure on the session with a return-value parameter in front.
inline ProcedureOutcome callProcedure(kves::Session& session, const QString& name, QList<kvp::db::Parameter> params = {}) {
    ProcedureOutcome outcome;
    outcome.params = std::move(params);
    outcome.params.prepend(param(QStringLiteral("RETURN_VALUE"), kvp::db::ftInteger, {}, 0, kvp::db::pdReturnValue));
    outcome.result = session.execute({kvp::db::cmdStoredProc, name, 0}, outcome.params);
    return outcome;
}

}  // namespace kvtest
