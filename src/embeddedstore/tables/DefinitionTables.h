#pragma once
// The store's definition tables and their read and write procedures: object types and virtual
// object types, texts with their translations and icons, interface texts, object-type
// properties with their options and positions, property types and their choices, property
// paths, property rule groups and rules, and matching rules.
//
// Every table keeps its columns as "<PREFIX>_<NAME>" (the names the client's row readers ask
// for), while its procedures take the bare names ("@BB", "@HOID", ...). Besides the generic
// procedures the family adds dbo.SKITT_R, the batch read of interface texts in the session's
// language.
#include "TableDescription.h"

namespace kves {

class ProcedureRegistry;

void addDefinitionTables(ProcedureRegistry& registry);

// The definition tables, as registered (for tests and tools).
std::vector<TableDescription> definitionTables();

}  // namespace kves
