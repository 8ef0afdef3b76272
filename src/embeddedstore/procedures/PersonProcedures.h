#pragma once
// The procedures the store session calls about persons and their long texts:
//   dbo.LKMV_GP   @UN nvarchar(1024), @BB int OUTPUT, @ID bigint OUTPUT: the person whose
//                 user-name property (0, 13) holds the name, in any letter case; -1, -1 when
//                 no person does (several: the lowest key)
//   dbo.LKMV_RLT  @BB int, @ID bigint, @OTPBB int, @OTPID bigint, @DAT int, @TIM bigint,
//                 @LANG int; result TXT, FMT: the long text of the object's property of that
//                 type in the language, as it stood at the date-time (the newest value not
//                 later than it; -2, -2 the newest of all); no row when there is none
//   dbo.LKMV_AIA  @BB int, @ID bigint, @HOBB int, @HOID bigint; result ISADMIN (bit): the
//                 associate is an administrator of the home organization (table HOA, one row
//                 per associate and organization); no row for an associate the store does
//                 not know
//   dbo.LKMV_GKLAU  result USR, LOGIN, ENABLED: the database users in the role
//                 "MeshvaultUser", with their login and whether it may log in, by user name
//   dbo.LKMV_GAUN @USR nvarchar(255); result KEY (24-character key), BB, ID, HOBB, HOID: the
//                 associates whose user-name property holds the name, in any letter case
namespace kves {

class ProcedureRegistry;

void addPersonProcedures(ProcedureRegistry& registry);

}  // namespace kves
