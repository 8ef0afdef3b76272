#include "RecordTables.h"

#include "Exception.h"
#include "ParameterConversion.h"
#include "ProcedureHelpers.h"
#include "SqlErrors.h"
#include "StoreClock.h"

namespace kves {

using namespace kvp::db;

namespace {

int declaredIndex(const std::vector<ProcedureParam>& params, const QString& name) {
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

TableDescription withProcedures(TableDescription table, uint8_t procedures) {
    table.procedures = procedures;
    return table;
}

}  // namespace

TableDescription recordTable(const QString& name, const QString& prefix, const std::vector<RecordColumn>& columns,
                             const QStringList& key, std::initializer_list<std::pair<const char*, const char*>> renames) {
    TableDescription table;
    table.name = name;
    const QString head = prefix + QLatin1Char('_');
    table.columnPrefix = head;
    for (const RecordColumn& column : columns) {
        const QString bare = QString::fromLatin1(column.name);
        table.columns.push_back(TableColumn{head + bare, column.type, column.nullable, column.size});
        table.parameterColumns.insert(bare, head + bare);
    }
    for (const auto& [column, param] : renames) {
        table.parameterColumns.remove(QString::fromLatin1(column));
        table.parameterColumns.insert(QString::fromLatin1(param), head + QString::fromLatin1(column));
    }
    for (const QString& column : key) table.primaryKey << head + column;
    table.validate();
    return table;
}

ProcedureDef adaptProcedure(const ProcedureDef& inner, const QString& name, std::vector<ProcedureParam> params) {
    // For each inner parameter: the declared parameter that feeds it, or -1 for its default.
    std::vector<int> sources;
    for (const ProcedureParam& target : inner.params) {
        const int source = declaredIndex(params, target.name);
        if (source < 0 && !target.hasDefault)
            throw kvp::FormatError(
                QStringLiteral("Procedure '%1' does not declare '@%2' that %3 needs").arg(name, target.name, inner.name));
        sources.push_back(source);
    }
    auto innerDef = std::make_shared<const ProcedureDef>(inner);
    ProcedureDef def{name, std::move(params), {}};
    def.handler = [innerDef, sources](ProcedureCall& call) {
        std::vector<QVariant> args;
        args.reserve(sources.size());
        for (size_t i = 0; i < sources.size(); ++i) {
            const ProcedureParam& target = innerDef->params[i];
            if (sources[i] < 0) {
                args.push_back(target.defaultValue);
                continue;
            }
            const ProcedureParam& declared = call.def.params[size_t(sources[i])];
            QVariant converted;
            if (!convertValue(call.arg(size_t(sources[i])), target.type, target.size, converted))
                sqlerr::conversion(fieldTypeName(declared.type), fieldTypeName(target.type));
            args.push_back(std::move(converted));
        }
        ProcedureCall innerCall{call.session, *innerDef, call.params, {}, 0, std::move(args)};
        innerDef->handler(innerCall);
        call.result = std::move(innerCall.result);
        call.returnValue = innerCall.returnValue;
    };
    return def;
}

std::vector<ProcedureDef> recordProcedures(const TableDescription& table, const std::vector<RecordProcedure>& shapes) {
    std::vector<ProcedureDef> defs;
    for (const RecordProcedure& shape : shapes) {
        const std::vector<ProcedureDef> generic = makeTableProcedures(withProcedures(table, shape.generic));
        if (generic.size() != 1)
            throw kvp::FormatError(QStringLiteral("Procedure '%1' names no single generic procedure").arg(shape.name));
        defs.push_back(adaptProcedure(generic.front(), shape.name,
                                      shape.params.empty() ? generic.front().params : shape.params));
    }
    return defs;
}

void addRecordTableWith(ProcedureRegistry& registry, TableDescription table, const std::vector<ProcedureDef>& defs) {
    registry.registerTable(withProcedures(std::move(table), 0));
    for (const ProcedureDef& def : defs) registry.add(def);
}

void addRecordTable(ProcedureRegistry& registry, const TableDescription& table, const std::vector<RecordProcedure>& shapes) {
    addRecordTableWith(registry, table, recordProcedures(table, shapes));
}

size_t paramIndex(const ProcedureDef& def, const QString& name) {
    const int index = declaredIndex(def.params, name);
    if (index < 0) throw kvp::FormatError(QStringLiteral("Procedure '%1' has no parameter '@%2'").arg(def.name, name));
    return size_t(index);
}

ProcedureParam recordParam(const char* name, FieldType type, int32_t size) {
    return inParam(QString::fromLatin1(name), type, size);
}

ProcedureDef runAfter(ProcedureDef def, std::function<void(ProcedureCall&)> extra) {
    def.handler = [inner = std::move(def.handler), extra = std::move(extra)](ProcedureCall& call) {
        inner(call);
        extra(call);
    };
    return def;
}

std::function<void(ProcedureCall&)> noteStoreDateTime(const ProcedureDef& def, const char* date, const char* time) {
    const size_t dateIndex = paramIndex(def, QString::fromLatin1(date));
    const size_t timeIndex = paramIndex(def, QString::fromLatin1(time));
    return [dateIndex, timeIndex](ProcedureCall& call) {
        const kvp::TDateTime moment = storeDateTimeSerial(call.arg(dateIndex), call.arg(timeIndex));
        if (moment != kvp::kUndefinedDateTime)
            StoreClock::noteStoredDateTime(call.session.db(), moment, call.session.spid());
    };
}

kvp::TDateTime storeDateTimeSerial(const QVariant& date, const QVariant& time) {
    if (date.isNull() || time.isNull() || !date.isValid() || !time.isValid()) return kvp::kUndefinedDateTime;
    const qint64 days = date.toLongLong();
    const qint64 units = time.toLongLong();
    if (days < 0 || units < 0) return kvp::kUndefinedDateTime;
    return double(days) + double(units) / 1e9;
}

}  // namespace kves
