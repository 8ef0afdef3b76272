#pragma once
// The text procedures of the object-type model: a text with its translations in the session's
// languages (dbo.SKT_R), in every language (dbo.SKT_RA), a batch of texts (dbo.SKTL_R), and the
// deletes of a text, of a translation, of an icon and of a home organization's icons.
#include "DbTypes.h"

#include <QList>

namespace kves {

class ProcedureRegistry;

// The columns every text read gives: the text key, then the translation row.
const QList<kvp::db::FieldDef>& textRowFields();

void addTextProcedures(ProcedureRegistry& registry);

}  // namespace kves
