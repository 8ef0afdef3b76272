#pragma once
// What a definition write records besides its rows: the home organization's definition time
// stamp (dbo.SK_GOTWDT, dbo.SK_SOTWDT), who wrote the definitions when (dbo.LKMV_SOTWDT), and
// which definition rows it deleted (dbo.SK_DIOTOTPINFO).
namespace kves {

class ProcedureRegistry;

void addDefinitionChangeProcedures(ProcedureRegistry& registry);

}  // namespace kves
