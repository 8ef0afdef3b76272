#pragma once
// The store's answers about object instances: links to and from an object at a date-time, the
// objects and object types an object links to, whether an object is a home organization, and the
// home organization's instances time stamp. A link value counts in its version in force at the
// date-time (the newest at or before it) when that version is live (state 1).
//   dbo.LKMV_IHO     @HOBB int, @HOID bigint, @Exists bit OUTPUT: the object is a recorded home
//                    organization that is enabled
//   dbo.LKMV_TO_O    @BB int, @ID bigint, @DAT int, @TIM bigint, @OTPBB int, @OTPID bigint,
//                    @HOBB int, @HOID bigint, @EXISTS bit OUTPUT: an object of the home
//                    organization (or a shared one) links to the object through the property
//   dbo.LKMV_FROM_O  the same parameters: the object links through the property to an object of
//                    the home organization (or a shared one)
//   dbo.LKMV_GCLO    @OBB int, @OID bigint, @OTPBB int, @OTPID int: BB int, ID bigint of the
//                    objects the property's newest value links to, in link order
//   dbo.LKMV_OLI_OT  @OBB int, @OID bigint: BB int, ID int of the types of the objects that the
//                    object's newest link values point to, each once, by key
//   dbo.LKMV_O_CHNG_DATTIM @ABB, @AID, @UBB, @UID, @EBB, @EID (app, associate, employer; accepted),
//                    @OTPKEYS varchar ("bb;id;…" forward link properties), @OTBB, @OTID, @OBB, @OID:
//                    DAT, TIM of every version of the object's values and of the named link
//                    properties' versions that link to it, each once, newest first
//   dbo.LKMV_GOWDT   @HOBB int, @HOID bigint: DAT int, TIM bigint, the organization's instances
//                    time stamp; (0, 0) before the first write
#include <cstdint>

namespace kves {

class ProcedureRegistry;
class SessionContext;

// The table of the instances time stamps, one row per home organization (HOBB, HOID, DAT, TIM).
inline constexpr char kInstancesTimeStampTable[] = "HOITS";

// Moves the organization's stamp to (date, time) when that is later than the stamp it has.
void advanceInstancesTimeStamp(SessionContext& session, int32_t homeBirthbase, int64_t homeIdentifier, int32_t date,
                               int64_t time);

void addObjectInstanceProcedures(ProcedureRegistry& registry);

}  // namespace kves
