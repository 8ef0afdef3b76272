#pragma once
// The procedures of link values and reverse links beyond the link row's own read and writes.
//
// Versions. Every version of a link value (its value row in OPV at a date-time) owns the whole
// set of its links: the OPVOL rows under the value's key (OPVOPBB, OPVOPID, OPVDAT, OPVTIM).
// A link value read at any date-time a version was written at therefore shows exactly the links
// that version had. A write builds the new version's set in three steps:
//   1. dbo.SKOPVOLS_PVD (with history) copies the links of an earlier version to the new date-
//      time: of the version @Old_OPVDAT, @Old_OPVTIM when they are given and not (-2, -2);
//      else of the newest version before the new date-time (the merge of a write that wants to
//      keep what others stored meanwhile). A value without a copy starts empty (a cleared
//      value written with override). dbo.SKOPVOLS_PVU (without history) moves the links of the
//      newest version before the new date-time to the new date-time instead;
//   2. the client then inserts its new links, updates its changed ones and deletes its removed
//      ones under the new date-time (dbo.OPVOL_WN, dbo.OPVOL_WU, dbo.SKOPVOL_D);
//   3. without history dbo.SKOPVOLS_OPV_D removes the previous version (its value row and any
//      links left under it); with history dbo.SKOPVOLS_CLEAN removes the empty-value marker
//      row (OBB, OID = -2) of a version that holds real links. @MAX is accepted: links beyond
//      a maximum are never dropped by the store, the client refuses them before they are added.
// dbo.SKOPVOLS_D removes every link of the object property (all versions): a cleared value
// written without history.
//
//   dbo.SKOPVOLL_R, dbo.SKOPVOLL_R_ALL  @OPVOPBB, @OPVOPID, @OPVDAT, @OPVTIM -> the version's
//        links by order: "OPVOL_" columns and the linked object's "O_STAT" (NULL when the store
//        holds no such object); the empty-value marker row is no link
//   dbo.SKOPVOLS_RNBC, _RNBC_ALL  -> one row "OPVOL_Count"; dbo.SKOPVOLS_RMLO -> one row
//        "OPVOL_MAX_ORDR" (NULL without links); dbo.SKOPVOLS_E (+ @OBB, @OID, @LANG,
//        @Exists OUTPUT)
//   dbo.SKOPVOLS_COT  @OKEYS (Birthbase;Identifier;... decimal), @OTBB, @OTID, @NoMatch
//        OUTPUT: true when a key names no object of that type, or the text is not a list of
//        whole key pairs
//   dbo.LKMV_O_D  deletes an owned sub-object (its state becomes 2, deleted, like any object
//        deleted with history); dbo.LKMV_WSSTGLNK records a staged link (table STGLNK) for the
//        security synchronisation: one row per link and value version, the last action wins
//
// Reverse links are the link rows of other objects' values that point to an object:
//   dbo.SKOPVROLL_R  @OBB, @OID, @OTPBB, @OTPID (the forward link property), @HOBB, @HOID,
//        @DAT int, @TIM bigint (the object's date-time; negative: now), @DATTIME_CHECKSUM
//        OUTPUT -> per linking object's value version in effect at DAT, TIM its links to the
//        object: "OPVOL_OPVOPBB" .. "OPVOL_OPVTIM" name the linking value, "OPVOL_OBB",
//        "OPVOL_OID" the linking object, "O_STAT" its state; the home organisation (0, 0) takes
//        the links of every one, another only its own. The checksum is the one the object's
//        currency check compares (reverseLinksDateTimeChecksum).
//   dbo.SKOPVROLS_RNBC (+ @LANG, accepted: every language counts) -> "OPVOL_Count";
//   dbo.SKOPVROLS_E  @LINKOBB, @LINKOID, then as _R with @LANG, @Exists OUTPUT
// The secured variants (dbo.SKOPVOLL_REx, dbo.SKOPVOLS_RNBCEx, dbo.SKOPVROLL_REx,
// dbo.SKOPVROLS_RNBCEx) take the caller's app and associate keys and answer as the plain ones
// with CLS_COUNT 0: the embedded store lets every associate see every object.
#include "DbTypes.h"

#include <QList>
#include <QString>

namespace kves {

class ProcedureRegistry;

void addObjectLinkProcedures(ProcedureRegistry& registry);

// The select list of a value's link rows over OPVOL as `ol` and the linked objects O as `lo`,
// and the joins of the link rows of the value version selected as `v` in OPV.
QString objectLinkColumnsSql();
QString objectLinkJoinsSql(const QString& valueAlias);
const QList<kvp::db::FieldDef>& objectLinkFields();

}  // namespace kves
