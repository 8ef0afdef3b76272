#pragma once
// The readers of the definition change log. The log is what the model writes leave behind:
// each write of a home organization (OTWLOG: who, when) and the definition rows it deleted
// (DIOTOTP: type and property keys, table code, row key, write time).
//
// Texts the callers pass:
//   DT         a store date-time as days since 1899-12-30 with their fraction ("46000.5"); only
//              writes after it count; the empty text counts every write;
//   OTKEYS     object-type keys "BB,ID;BB,ID…";
//   OTOTPKEYS  type and property keys "OTBB,OTID,OTPBB,OTPID;…";
//              an entry counts when either list names it; both empty: every entry.
// A malformed text is refused (error 50000) before anything is read.
//
// dbo.LKMV_RADTLG (HOBB, HOID, DT, OTKEYS, OTOTPKEYS): one row per entry, oldest write first:
//   LG_OTWDAT int, LG_OTWTIM bigint (the write), LG_OTBB, LG_OTID, LG_OTPBB, LG_OTPID int,
//   LG_TN nvarchar(100) (table code), LG_PK nvarchar(100) (row key).
// dbo.LKMV_RADTLGA (the same parameters): the same columns and LG_UBB int, LG_UID bigint (who
//   wrote).
// dbo.LKMV_RADTLGDT (HOBB, HOID, BDT, EDT, OTBB, OTID, OTPBB, OTPID): the days from BDT to EDT
//   (whole days, both included) on which a write left entries of the type (and of the
//   property, unless its key is -1, -1): LG_DAT int, ascending.
// dbo.LKMV_RADTLGOTOTP (HOBB, HOID, DT): the types and properties with entries after DT, once
//   each: LG_OTBB, LG_OTID, LG_OTPBB, LG_OTPID int.
namespace kves {

class ProcedureRegistry;

void addDefinitionChangeLogProcedures(ProcedureRegistry& registry);

}  // namespace kves
