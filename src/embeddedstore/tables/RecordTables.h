#pragma once
// Building blocks for the store's record tables: tables whose columns carry the table's prefix
// ("OPV_OPBB") while the procedures name them without it ("OPBB"), and procedures that run a
// generic table procedure under a signature of their own (their own name, parameter types and
// sizes, and parameters the table does not store, such as the caller's context).
#include "DateTimeUtils.h"
#include "GenericTableProcedures.h"
#include "ProcedureRegistry.h"
#include "TableDescription.h"

#include <initializer_list>
#include <utility>

namespace kves {

struct RecordColumn {
    const char* name;  // without the prefix
    kvp::db::FieldType type;
    bool nullable = false;
    int32_t size = 0;
};

// A table `name` whose columns are `prefix` + "_" + each column's name, keyed by `key` (names
// without the prefix). Each column's parameter is its name without the prefix, or the name
// `renames` gives it ({"BB", "OBB"}: column "O_BB" travels as "@OBB").
TableDescription recordTable(const QString& name, const QString& prefix, const std::vector<RecordColumn>& columns,
                             const QStringList& key,
                             std::initializer_list<std::pair<const char*, const char*>> renames = {});

// One procedure of a record table: the generic procedure it runs and the signature it declares.
struct RecordProcedure {
    QString name;                         // "dbo.OPVTT_WN_ST"
    TableProcedure generic;               // tpRead, tpWrite, tpWriteNew or tpWriteUpdate
    std::vector<ProcedureParam> params;   // empty: the generic procedure's own parameters
};

// The procedure `name` declaring `params`, which runs `inner`: each parameter of `inner` takes
// the argument of the declared parameter of the same name, converted to the inner type (8114
// when it does not fit), or its default when none is declared. Declared parameters that
// `inner` lacks are accepted and left to the caller's own handler. Throws kvp::FormatError
// when a required parameter of `inner` is not declared.
ProcedureDef adaptProcedure(const ProcedureDef& inner, const QString& name, std::vector<ProcedureParam> params);

// The procedures of `table` in the given shapes (the generic ones are not registered
// themselves).
std::vector<ProcedureDef> recordProcedures(const TableDescription& table, const std::vector<RecordProcedure>& shapes);

// Registers `table` for the schema (without its generic procedures) and adds `defs`, or the
// procedures of `shapes`.
void addRecordTableWith(ProcedureRegistry& registry, TableDescription table, const std::vector<ProcedureDef>& defs);
void addRecordTable(ProcedureRegistry& registry, const TableDescription& table, const std::vector<RecordProcedure>& shapes);

ProcedureParam recordParam(const char* name, kvp::db::FieldType type, int32_t size = 0);  // an input

// `def` running `extra` after its own work, in the same call (and so the same transaction).
ProcedureDef runAfter(ProcedureDef def, std::function<void(ProcedureCall&)> extra);
// Notes the store date-time value of the arguments `date` and `time` of `def` as a date-time
// the store holds (StoreClock), when both are set.
std::function<void(ProcedureCall&)> noteStoreDateTime(const ProcedureDef& def, const char* date, const char* time);

// The index of the declared parameter `name` (case-insensitive); kvp::FormatError when absent.
size_t paramIndex(const ProcedureDef& def, const QString& name);

// A store date-time value (whole days, day fraction x 10^9) as a date-time serial; the
// undefined value when either half is NULL or negative.
kvp::TDateTime storeDateTimeSerial(const QVariant& date, const QVariant& time);

}  // namespace kves
