#pragma once
// The reverse links of an object: the links that values of other objects hold to it, seen from
// the object. The store writes nothing for them; they are read through the forward link
// property (OTPBB, OTPID) whose links point at the object.
//
// Date-time checksum of the reverse links of one forward property: one 32-bit number over
// every value that holds or held a link to the object under that property, each taken with
// the newest date-time of its links not later than the reading date-time. A new version of
// any such value, a value that starts to link to the object and a value whose link rows go
// change it; reading again at the same date-time gives the same number. Whoever reports such
// a checksum (the reverse-link reads, the object's check that it is current) takes it from
// reverseLinksDateTimeChecksum, so that the numbers compare.
//
// dbo.SKO_ROL_GVDTCS_ALL (OBB, OID, HOBB, HOID, OTPKEYS, DAT, TIM): OTPKEYS lists forward
// properties as "BB;ID;BB;ID;..."; one row per listed property that links to the object, in
// list order: OP_OTPBB, OP_OTPID (the forward property), OP_STAT 1, OPV_STAT 1 and
// DATTIME_CHECKSUM. A property without links to the object gives no row. HOBB, HOID (0, 0)
// counts the links of every home organisation, any other key only those of its own.
#include <QString>

#include <cstdint>

namespace kves {

class ProcedureRegistry;
class SessionContext;

struct ReverseLinkScope {
    int32_t ObjectBB = -1;
    int64_t ObjectID = -1;
    int32_t HomeOrganizationBB = 0;
    int64_t HomeOrganizationID = 0;
    int32_t ForwardPropertyBB = -1;
    int32_t ForwardPropertyID = -1;
    int32_t Date = -1;
    int32_t Time = -1;
};

// The checksum of the scope's reverse links; whether any value links to the object at all
// goes to AHasLinks (the checksum is 0 then).
int32_t reverseLinksDateTimeChecksum(SessionContext& session, const ReverseLinkScope& scope, bool& hasLinks);

void addReverseLinkProcedures(ProcedureRegistry& registry);

}  // namespace kves
