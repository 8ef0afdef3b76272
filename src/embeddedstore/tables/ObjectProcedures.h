#pragma once
// The object procedures of the store beyond the plain row reads and writes of its tables.
//
// Values are versioned: a value row is identified by its object property and its store
// date-time, and every write of a changed value adds a row under a new date-time. A read at a
// date-time sees, for every property, the newest version not later than it.
//
// dbo.SKOP_READ (HOBB, HOID, ABB, AID, UOBB, UOID, EBB, EID, OBB, OID, DAT, TIM, LANG, FBLANG,
// IS): one wide result with a row per property row of the object, the columns of the property
// row ("OP_") and of its value version at DAT, TIM ("OPV_", NULL without a version), the
// property's state overrides, the file row of that version ("OPVWF_", NULL without one) and
// its definition links ("OPVOTL_", "OPVOTPL_"; a value with several links has a row per link,
// the property links in their order), ordered by object and object-type property. A short text
// gives one row per translation ("OPVTT_", by language), a link value one per link ("OPVOL_"
// and the linked object's "O_STAT", by order); a value holds sub-values of one kind only, so
// the rows never multiply. Without IS (the caller may override security) the rows come only
// when the rights function admits the object to the caller's context (home organisation,
// application, user, employer, date-time) among the objects of its type; otherwise none.
namespace kves {

class ProcedureRegistry;

void addObjectProcedures(ProcedureRegistry& registry);

}  // namespace kves
