#pragma once
// The uniqueness questions of property values: one row per other value that collides with the
// one asked about. Only the newest version of each other property row counts, objects marked
// deleted (O_STAT 2) do not, and HOBB, HOID (0, 0) asks the whole store while any other key
// asks only the property rows of that home organisation.
//
//   dbo.SKOTPT_INU   @VFLT float, @OPBB int, @OPID bigint, @OTPBB int, @OTPID int, @HOBB int,
//                    @HOID bigint: values of the property (OTPBB, OTPID) holding the number,
//                    other than the property row (OPBB, OPID)
//   dbo.SKOTPT_IOLU  @OBB int, @OID bigint, @OPOBB int, @OPOID bigint, @OTPBB int, @OTPID int,
//                    @HOBB int, @HOID bigint: values of the property of objects other than
//                    (OPOBB, OPOID) that link the object (OBB, OID)
//   dbo.SKOTPT_ISTU  @TXT nvarchar(450), @LANG int, @OPBB int, @OPID bigint, @OTPBB int,
//                    @OTPID int, @HOBB int, @HOID bigint: values of the property with a short
//                    text in LANG equal to TXT under the store's text comparison (letter case
//                    and trailing blanks ignored), other than the property row (OPBB, OPID)
// Each result has the columns OP_BB, OP_ID of the colliding property row.
namespace kves {

class ProcedureRegistry;

void addUniquenessProcedures(ProcedureRegistry& registry);

}  // namespace kves
