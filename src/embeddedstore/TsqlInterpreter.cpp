// Placeholder until the interpreter lands: understands nothing.
#include "TsqlInterpreter.h"

#include "SqlErrors.h"

namespace kves {

TsqlInterpreter::TsqlInterpreter(SessionContext& session) : session_(session) {}

kvp::db::CommandResult TsqlInterpreter::run(const QString& batch, QList<kvp::db::Parameter>&) {
    sqlerr::syntax(batch.left(20));
}

}  // namespace kves
