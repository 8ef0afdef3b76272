// Placeholder until the procedure registry lands: knows no procedure.
#include "ProcedureRegistry.h"

#include "SqlErrors.h"

namespace kves {

struct ProcedureRegistry::Impl {};

ProcedureRegistry::ProcedureRegistry() : impl_(std::make_shared<Impl>()) {}

ProcedureRegistry& ProcedureRegistry::instance() {
    static ProcedureRegistry registry;
    return registry;
}

void ProcedureRegistry::add(ProcedureDef) {}

const ProcedureDef* ProcedureRegistry::find(const QString&) const { return nullptr; }

kvp::db::CommandResult ProcedureRegistry::call(SessionContext&, const QString& name, QList<kvp::db::Parameter>&) const {
    sqlerr::unknownProcedure(name);
}

void ProcedureRegistry::installSchema(sqlite3*) const {}

}  // namespace kves
