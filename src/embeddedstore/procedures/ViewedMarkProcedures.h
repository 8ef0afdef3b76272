#pragma once
// Viewed marks: which objects an associate has seen in a view filter's results (table VO).
//   dbo.LKMV_MAV       @VFBB int, @VFID bigint, @OBB int, @OID bigint, @ABB int, @AID bigint:
//                      marks the object as viewed (a mark already there stays one mark)
//   dbo.LKMV_UMAV      @VFBB, @VFID, @OBB, @OID, @ABB, @AID: removes that one mark
//   dbo.LKMV_UMAV_VF   @VFBB, @VFID: every mark of the view filter
//   dbo.LKMV_UMAV_O    @OBB, @OID: every mark of the object
//   dbo.LKMV_UMAV_A    @ABB, @AID: every mark of the associate
//   dbo.LKMV_UMAV_VF_O @VFBB, @VFID, @OBB, @OID: the object's marks in the view filter
//   dbo.LKMV_UMAV_EA   @OBB, @OID, @ABB, @AID: the associate's marks of the object
//   dbo.LKMV_UMAV_VF_A @VFBB, @VFID, @ABB, @AID: the associate's marks in the view filter
// Each works in the caller's transaction.

namespace kves {

class ProcedureRegistry;

void addViewedMarkProcedures(ProcedureRegistry& registry);

}  // namespace kves
