#pragma once
// The procedures the store session calls about persons and their long texts:
//   dbo.LKMV_GP   @UN nvarchar(1024), @BB int OUTPUT, @ID bigint OUTPUT: the person whose
//                 user-name property (0, 13) holds the name, in any letter case; -1, -1 when
//                 no person does (several: the lowest key)
//   dbo.LKMV_RLT  @BB int, @ID bigint, @OTPBB int, @OTPID bigint, @DAT int, @TIM bigint,
//                 @LANG int; result TXT, FMT: the long text of the object's property of that
//                 type in the language, as it stood at the date-time (the newest value not
//                 later than it; -2, -2 the newest of all); no row when there is none
namespace kves {

class ProcedureRegistry;

void addPersonProcedures(ProcedureRegistry& registry);

}  // namespace kves
