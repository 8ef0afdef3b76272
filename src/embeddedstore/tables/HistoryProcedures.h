#pragma once
// The versions of one value, newest first: one row per version not later than the value's
// date-time, with its date-time ("DAT", "TIM"), its writer ("OBB", "OID") and its state
// ("STAT"), then the columns of the kind. The context parameters (app, associate, employer,
// home organisation) are accepted; every associate reads every history.
//
//   dbo.LKMV_HIST_NUM / _DAT / _CHC  @ABB, @AID, @UBB, @UID, @EBB, @EID bigint, @OPBB int,
//        @OPID bigint, @DAT int, @TIM bigint: "VFLT" / "VDAT" / "VCHC"
//   dbo.LKMV_HIST_TXT  the same, then @LANG int, @FBLANG int: "LANG" and "TXT", the version's
//        text in LANG, else in FBLANG (NULL without either)
//   dbo.LKMV_HIST_LNK  as NUM: "LINKS", the number of links the version holds
//   dbo.LKMV_HIST_FIL_EX  @HOBB, @HOID bigint, then as NUM: "FSTAT", "FNAM", "SIZE", "FID" of
//        the version's file row (NULL without one). Names compare without letter case, so
//        dbo.LKMV_HIST_FIL_Ex is the same procedure.
//   dbo.LKMV_HIST_RLNK  @HOBB int, @HOID, @UBB, @UID, @EBB, @EID bigint, @OTPBB int, @OTPID
//        bigint, @OBB int, @OID bigint, @DAT int, @TIM bigint: the versions of the link values
//        of property (OTPBB, OTPID) that link the object (OBB, OID), with "OPOBB", "OPOID", the
//        linking object
namespace kves {

class ProcedureRegistry;

void addHistoryProcedures(ProcedureRegistry& registry);

}  // namespace kves
