#pragma once
// The text procedures of the object-type model: a text with its translations in the session's
// languages (dbo.SKT_R), in every language (dbo.SKT_RA), a batch of texts (dbo.SKTL_R), and the
// deletes of a text, of a translation, of an icon and of a home organization's icons.
namespace kves {

class ProcedureRegistry;

void addTextProcedures(ProcedureRegistry& registry);

}  // namespace kves
