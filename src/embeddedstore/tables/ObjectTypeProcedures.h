#pragma once
// The object-type model's own procedures: whether objects of a type exist (dbo.SKOT_IIU) and
// the deletes of a normal (dbo.SKOT_D) and a virtual type (dbo.SKVOT_D) with the rows that
// hang on them. A delete of a key that is gone already does nothing, so one script may name a
// type more than once.
//
// The same for properties and choices of property types: whether values hold a choice
// (dbo.SKOTPTC_IIU) or a property (dbo.SKOTP_IIU), their deletes (dbo.SKOTPTC_D, dbo.SKOTP_D)
// and what refers to a property (dbo.SKOTP_GREF), one row per reference with the columns
// REF_TN (the referring table: "OTPO" an option of the property in an object type, "OTPP" a
// position placed under the property, "FQOTPS" a step of a property path, "OTPT" a reverse-link
// property type over it), REF_OTBB, REF_OTID (the object type, -1 when none), REF_BB, REF_ID
// (the referring definition: the option's or position's property, the path set, the property
// type), in that order.
//
// The deletes of the rows that hang on properties and types: a step of a property path
// (dbo.SKFQOTPS_D), a rule group with its rules and their paths' steps (dbo.SKOTPRG_D), one
// rule (dbo.SKOTPRGR_D), a fixed value of a virtual type (dbo.SKVOTPV_D) and a matching rule
// (dbo.SKOMR_D).
namespace kves {

class ProcedureRegistry;

void addObjectTypeProcedures(ProcedureRegistry& registry);

}  // namespace kves
