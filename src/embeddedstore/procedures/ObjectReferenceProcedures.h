#pragma once
// Who links to an object. Only the link value of the latest date-time of a property counts,
// and only linking objects in states 1 and 3.
//   dbo.LKMV_GOR    @OBB int, @OID bigint; result OBB int, OID bigint, OTBB int, OTID int,
//                   OTPBB int, OTPID int: every object and property that links to the object,
//                   by object and property
//   dbo.LKMV_GOBLO2 @OBB int, @OID bigint; result OTBB int, OTID int, OTPBB int, OTPID int: the
//                   owner link of the object, the type of an object that links to it and the
//                   property, when that property owns what it links ("Owner=True" in the
//                   settings of its property type or of its option in the linking type); at
//                   most one row, the first linking object by key

namespace kves {

class ProcedureRegistry;

void addObjectReferenceProcedures(ProcedureRegistry& registry);

}  // namespace kves
