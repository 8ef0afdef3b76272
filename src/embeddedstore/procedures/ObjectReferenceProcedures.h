#pragma once
// Who links to an object, and the stored search space of a type. Only the link value of the latest date-time of a property counts,
// and only linking objects in states 1 and 3.
//   dbo.LKMV_GOR    @OBB int, @OID bigint; result OBB int, OID bigint, OTBB int, OTID int,
//                   OTPBB int, OTPID int: every object and property that links to the object,
//                   by object and property
//   dbo.LKMV_GOBLO2 @OBB int, @OID bigint; result OTBB int, OTID int, OTPBB int, OTPID int: the
//                   owner link of the object, the type of an object that links to it and the
//                   property, when that property owns what it links ("Owner=True" in the
//                   settings of its property type or of its option in the linking type); at
//                   most one row, the first linking object by key
//   dbo.LKMV_GSSK   @OTBB int, @OTID int, @BB int OUTPUT, @ID bigint OUTPUT: the stored search
//                   space (an object of type (0, 0, 33) in state 1 or 3) whose parent-type
//                   links (property (0, 211)) hold the type, the first by key; -1, -1 when none

namespace kves {

class ProcedureRegistry;

void addObjectReferenceProcedures(ProcedureRegistry& registry);

}  // namespace kves
