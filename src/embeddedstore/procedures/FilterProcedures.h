#pragma once
// The store's answers about filters, read from the stored objects themselves: the current
// version of a property's value (the newest row of OPV for the object and property, in state
// 1) and, for link properties, the link rows of that version in link order.
//   dbo.LKMV_GLO     @OBB, @OID, @OTPBB, @OTPID: BB, ID of the objects linked through the property
//   dbo.LKMV_GAF     @ABB, @AID, @OTBB, @OTID: BB, ID of the filters the app links through 517 whose
//                    result type (41) is the type
//   dbo.LKMV_GAPPL   the same with the limitations the app links through 516
//   dbo.LKMV_GFF     @HOBB, @HOID: BB, ID, OTBB, OTID, TXT of the organisation's fixed filters (filter
//                    objects of kind 1 (44) with one result type; TXT the name (39))
//   dbo.LKMV_GFL     @HOBB, @HOID: BB, ID, OTBB, OTID of its fixed limitations (filter objects of kind 5)
//   dbo.LKMV_PMTFLT  @BB, @ID: publishes (276 := 0) every filter the object reaches through its
//                    links (a view: its view filters, their filters and connected filters), at most
//                    six links deep; filters without a publication value are left as they are
namespace kves {

class ProcedureRegistry;

void addFilterProcedures(ProcedureRegistry& registry);

}  // namespace kves
