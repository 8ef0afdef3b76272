#pragma once
// The store's object tables and the procedures the client's object, property-value and link
// records call. Columns carry the table's prefix ("O_BB"); parameters name them without it.
//
//   O        objects, key (O_BB, O_ID)
//     dbo.O_R    @MID, @AID int, @CHOBB int, @CHOID bigint, @APPBB int, @APPID bigint,
//                @UOBB int, @UOID bigint, @EXBY int, @OBB int, @OID bigint, @OTBB int,
//                @OTID bigint, @IS bit, @SU bit -> the row of (OBB, OID)
//     dbo.O_WN / dbo.O_WU  @MID, @AID, @CHOBB, @CHOID, @UOBB, @UOID, @EXBY, @OBB, @OID, @OTBB,
//                @OTID int, @HB, @HOBB, @HOID, @APPBB, @APPID, @STAT smallint, @LANG, @SU
//     The context (application, home organization, acting user, app) is accepted; every
//     associate reads and writes every object.
//   OP       object properties, key (OP_BB, OP_ID): dbo.OP_R @OPBB, @OPID; dbo.OP_WN, dbo.OP_WU
//   OPV      property values, key (OPV_OPBB, OPV_OPID, OPV_DAT, OPV_TIM): dbo.OPV_R @OPBB,
//            @OPID, @OPVDAT, @OPVTIM; dbo.OPV_WN (insert or update; @STAT int, @FRC bit
//            accepted) notes the value's moment as a stored date-time
//   VOTPV    fixed values of virtual object types: dbo.VOTPV_R, dbo.VOTPV_W
//   OPVTT    text translations of values, key (value key, LANG), naming a short text (OPVST)
//            or a long text (OPVLT): dbo.OPVTT_WN_ST / dbo.OPVTT_WU_ST @STID bigint,
//            @TXT nvarchar(450); dbo.OPVTT_WN_LT / dbo.OPVTT_WU_LT @LTID bigint,
//            @TXT nvarchar(max), @FMT tinyint; dbo.OPVTT_WN @OPBB, @OPID, @OPVDAT, @OPVTIM,
//            @LANG, @STID, @LTID; dbo.OPVTT_R @OPVOPBB, @OPVOPID, @OPVDAT, @OPVTIM, @LANG ->
//            the translation row with OPVTT_TXT and OPVTT_FMT of the text it names
//   OPVWF    file values, key (value key): dbo.OPVWF_R, dbo.OPVWF_WN, dbo.OPVWF_WU; the file
//            time halves are kept as signed 32-bit values, and a half given as its unsigned
//            value (2^31 .. 2^32-1) is kept with the same bits
//   OPVOL    object links, key (value key, OBB, OID, LANG): dbo.OPVOL_R, dbo.OPVOL_WN
//            (@APPEND accepted), dbo.OPVOL_WU
//   OPVOTL   object-type links: dbo.OPVOTL_R, dbo.OPVOTL_WN
//   OPVOTPL  object-type-property links, key without ORDR: dbo.OPVOTPL_R, _WN (insert or
//            update), _WU
namespace kves {

class ProcedureRegistry;

void addObjectTables(ProcedureRegistry& registry);

}  // namespace kves
