#pragma once
// The store's answers about home organisations, associates and languages, read from the
// objects themselves: the current version of a property's value (the newest row of OPV for
// the object and property) and, for link properties, its link rows (OPVOL of that version).
//   dbo.LKMV_GHOL    @HOBB, @HOID: LANG per language of the organisation (links of 36)
//   dbo.LKMV_GHOFBL  @HOBB, @HOID: FBLANG per fallback language (links of 37)
//   dbo.LKMV_GAL     @BB, @ID, @LANG, @FBLANG OUTPUT: the associate's languages (links 12, 9);
//                    NULL when it has none
//   dbo.LKMV_GEK     @UBB, @UID, @EBB, @EID OUTPUT: the associate's employer (link 279); NULL
//                    when it has none
//   dbo.LKMV_GLK     @LANG: O_BB, O_ID of the language object of that code
//   dbo.LKMV_GLC     @BB, @ID: LANG of the language object
//   dbo.LKMV_GL      @HOBB, @HOID, @LANG: BB, ID, LANG of every language object, by code
//   dbo.LKMV_GA      @BB, @ID, @HOBB, @HOID: BB, ID of the person's associates in the
//                    organisation (associates whose link kAssociatePersonProperty holds the
//                    person), by key
//   dbo.LKMV_GHO     @BB, @ID: HOBB, HOID of the organisations with an associate of the person
//   dbo.LKMV_GNOA    @BB, @ID, @COUNT OUTPUT: how many associates the person has
//   dbo.LKMV_GHOSDT  @HOBB, @HOID: DAT, the day the organization's home-organization choice was
//                    first set (NULL when never)
//   dbo.LKMV_GELS    @BB, @ID (a person), @HOBB, @HOID: three result sets — LANG, FALLBACKLANG of
//                    the person's first associate in the organisation (each the organisation's
//                    first language when the associate links none, -1 when neither does; no
//                    row when the person has no associate there); then BB, ID, LANG of the
//                    organisation's languages and of its fallback languages, in link order
//   dbo.LKODO_UHO    @HOBB, @HOID, @ENBL: records the home organization as enabled or not
//   dbo.LKMV_GHOLDFV @HOBB, @HOID: LANG, FNAM, VER of the spelling dictionaries (LDFV) of the
//                    organization's languages
//   dbo.LKMV_GLDFV   the same for every dictionary; dbo.LKMV_GULDFV for the languages no
//                    recorded home organization (HO) uses
// A language's code is the number value of its property 23.
#include <QList>

#include <cstdint>

namespace kves {

class ProcedureRegistry;
class SessionContext;

// The property of an associate that links it to its person.
inline constexpr int kAssociatePersonProperty = 26;

// The codes of the organisation's fallback languages, in link order (none for an organisation
// the store does not hold).
QList<int32_t> homeOrganizationFallbackLanguages(SessionContext& session, int32_t birthbase, int64_t identifier);

void addHomeOrganizationProcedures(ProcedureRegistry& registry);

}  // namespace kves
