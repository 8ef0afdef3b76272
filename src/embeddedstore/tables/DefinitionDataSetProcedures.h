#pragma once
// The definition data sets of the object-type model: one read procedure per data set
// ("dbo.SKOTDS_..."), in a store-level variant (shared definitions only) and, where the client
// distinguishes them, a home-organization variant (shared definitions and the home
// organization's own). Each gives its table's rows by the table's column names.
namespace kves {

class ProcedureRegistry;

void addDefinitionDataSetProcedures(ProcedureRegistry& registry);

}  // namespace kves
