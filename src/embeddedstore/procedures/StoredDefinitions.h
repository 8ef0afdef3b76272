#pragma once
// The rights model's definitions as the store holds them: objects of the system types (right
// nodes, property rights, limitations, roles ...) with their values, read the way the store
// reads any object: the current version of a property's value is its newest value row, and the
// links of a link value are the rows of that version (the empty-value marker row is no link).
#include <QString>

namespace kves {

// The system object types of the rights model (type birthbase 0).
inline constexpr int kRightNodeType = 47;
inline constexpr int kPropertyRightType = 48;
inline constexpr int kDomainType = 39;
inline constexpr int kGroupType = 40;
inline constexpr int kRoleType = 41;
inline constexpr int kDescriptorType = 43;
inline constexpr int kInnerLimitationType = 49;
inline constexpr int kLimitationType = 50;
inline constexpr int kAppliedSubRoleType = 51;
// Links of the definitions (property identifiers of birthbase 0).
inline constexpr int kDomainOuterLimitations = 319;
inline constexpr int kDomainInnerLimitations = 320;
inline constexpr int kRoleRightNodes = 322;
inline constexpr int kRoleAvailableLimitations = 323;
inline constexpr int kRoleDefaultLimitation = 324;
inline constexpr int kNodeAvailableLimitations = 329;
inline constexpr int kNodeDefaultLimitation = 330;
inline constexpr int kNodeAvailableRoles = 331;
inline constexpr int kNodeDefaultRole = 332;
inline constexpr int kInnerAvailabilityNode = 340;
inline constexpr int kInnerAppliedLimitations = 341;
inline constexpr int kInnerAppliedSubRoles = 342;
inline constexpr int kSubRoleRole = 347;
inline constexpr int kSubRoleAppliedLimitations = 348;
inline constexpr int kDescriptorGroup = 296;
inline constexpr int kDescriptorRole = 297;
inline constexpr int kDescriptorDomain = 298;
inline constexpr int kGroupUsers = 289;
inline constexpr int kRoleInformationType = 351;
// The right node's link to its property rights; the property right's property and rights.
inline constexpr int kNodePropertyRights = 336;
inline constexpr int kPropertyRightProperty = 337;
inline constexpr int kPropertyRightRights = 339;

// A select of the current value rows of the system properties (0, id) listed (decimal ids joined
// by ","), columns OBB, OID (the object), PID (the property identifier), OPBB, OPID, DAT, TIM
// (the version), STAT and VCHC.
QString currentSystemValues(const QString& propertyIds);

// A select of the current object links of the system property (0, APropertyId) of the live
// objects (state not 2) of the system type (0, ATypeId), to live objects: OBB, OID (the linking
// object), LBB, LID (the linked one) and ORDR.
QString currentSystemLinks(int typeId, int propertyId);

}  // namespace kves
