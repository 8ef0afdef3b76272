#pragma once
// The links of definition-link values, and the property links of many objects at once.
//
// Object-type links (OPVOTL) belong to the property row: a write stores only the new links,
// under the value version that added them, so a version sees every link added at or before it
// that was not removed, and reports it under its own date-time. Object-type-property links
// (OPVOTPL) are written again for every version and belong to exactly one.
//
//   dbo.SKOPVOTLL_R   @OPVOPBB int, @OPVOPID bigint, @OPVDAT int, @OPVTIM int: the version's
//                     object-type links ("OPVOTL_" columns), oldest first
//   dbo.SKOPVOTPLL_R  the same key: the version's property links ("OPVOTPL_"), by ORDR
//   dbo.SKOPVOTL_D    the key, @OTBB int, @OTID int: removes the link from the property row
//                     (every row of it at or before the version)
//   dbo.SKOPVOTPL_D   the key, @OTPBB int, @OTPID int: removes the version's link
//   dbo.LKMV_R_OTPL   @OKEYS varchar (Birthbase;Identifier;... of objects), @OTPBB int, @OTPID
//                     int: per object ("BB", "ID") the property links of its newest value of the
//                     property ("OTPBB", "OTPID"), or one row with NULLs when it has none. A key
//                     list that is no list of whole numbers fails with 50000.
namespace kves {

class ProcedureRegistry;

void addDefinitionLinkProcedures(ProcedureRegistry& registry);

}  // namespace kves
