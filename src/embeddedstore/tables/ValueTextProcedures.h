#pragma once
// The procedures of the translations of text values beyond the record's own reads and writes.
// A translation row (OPVTT) names its value version and language and, for a short text, the
// short-text row (OPVST, STID; -2 for the empty text of a version without a value) or, for a
// long text, the long-text row (OPVLT, LTID). Each version of a value has rows of its own: a
// new source text writes every translation again under the new version.
//
//   dbo.SKOPVTT_RA  @OPVOPBB int, @OPVOPID bigint, @OPVDAT int, @OPVTIM int
//                   -> every translation of the version, by language (the columns of
//                   dbo.OPVTT_R)
//   dbo.SKOPVTT_ITA @OPVOPBB, @OPVOPID, @OPVDAT, @OPVTIM, @LANG int, @AVL bit OUTPUT
//                   -> whether the version has a text in the language
//   dbo.SKOPVTT_ST_D / dbo.SKOPVTT_LT_D  @OPVOPBB, @OPVOPID, @OPVDAT, @OPVTIM, @LANG,
//                   @STID / @LTID bigint: the translation row and the text row it names
//
// The translation columns of a read ("OPVTT_OPVOPBB" .. "OPVTT_FMT") come from
// translationColumnsSql and translationFields, which dbo.SKOP_READ shares.
#include "DbTypes.h"

#include <QList>
#include <QString>

namespace kves {

class ProcedureRegistry;

void addValueTextProcedures(ProcedureRegistry& registry);

// The select list of the translation columns over OPVTT as `t`, OPVST as `s`, OPVLT as `l`.
QString translationColumnsSql();
// The joins of the text rows to OPVTT `t`.
QString translationTextJoinsSql();
const QList<kvp::db::FieldDef>& translationFields();

}  // namespace kves
