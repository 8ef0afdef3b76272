#pragma once
// What the object writer and the deletions mark besides the objects themselves:
//   dbo.LKMV_SOWDT   advances a home organization's instances time stamp (table HOITS) to the
//                    given date-time, or by one unit past the stamp when it is not later, so
//                    every write and deletion changes what dbo.LKMV_GOWDT answers;
//   dbo.SKO_STAT_U   sets an object's state (2 marks it deleted);
//   dbo.LKMV_ACSO, dbo.LKMV_RCSO   add and remove the creational-state marker of an object
//                    (table CSO: the object, the associate who made it, the home organization);
//   dbo.LKMV_GHOCSO, dbo.LKMV_GUCSO   the marked objects of a home organization or an
//                    associate, as OBB, OID, OTBB, OTID in the order marked.
namespace kves {

class ProcedureRegistry;

void addWriteMarkerProcedures(ProcedureRegistry& registry);

}  // namespace kves
