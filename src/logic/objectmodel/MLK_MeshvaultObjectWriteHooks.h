#pragma once
// What the logic-layer object adds to the store object's write and delete steps: the write check
// by record state and rights, the current associate's viewed marks removed from a changed object
// and everybody's from a deleted one (as lines of the same script), the delete event, and the
// refusals of a home organization's deletion and of a set-based deletion of an instance type.

#include <cstdint>

inline constexpr int32_t ObjectCannotDeleteHomeOrganization = 53222;
inline constexpr int32_t ObjectCannotDeleteUsingFQOTPSSet = 53223;
inline constexpr int32_t ObjectCheckWriteUndefinedState = 53230;
inline constexpr int32_t ObjectCheckWriteUnknownState = 53231;

// The organization type, whose home organizations are never deleted.
inline constexpr int32_t OrganizationTypeIdentifier = 3;

// Classes 0 and 2 are system classes: no viewed marks, set-based deletion allowed.
bool IsSystemObjectTypeClass(int8_t AClass);
