#pragma once
// A property right: which of the eight rights the holders of a role have on one property of one
// object type at one right node of the role's tree. It is a store object of its own system type,
// linked from its node, and keeps the property (with the type it is taken from), the rights as
// the choices 0 to 7 of a multi-choice value (choice n = right n, so the stored bit set is the
// set itself) and a group choice.
#include "MLK_Globals.h"
#include "MLK_MeshvaultObject.h"

class TskObjectTypeProperty;

inline constexpr TskObjectTypeKey PropertyRightObjectTypeKey{0, 0, 48};
inline const TskObjectTypePropertyKey PropertyRightPropertyKey{0, 337};
inline const TskObjectTypePropertyKey PropertyRightObjectTypeKeyProperty{0, 349};
inline const TskObjectTypePropertyKey PropertyRightGroupKey{0, 338};
inline const TskObjectTypePropertyKey PropertyRightRightsKey{0, 339};

// The fixed rights a node gets for its type: the file source of a file and an organization's logo.
inline constexpr TskObjectTypeKey FileObjectTypeKey{0, 0, 10};
inline const TskObjectTypePropertyKey FileSourcePropertyKey{0, 221};
inline constexpr TskObjectTypeKey OrganizationObjectTypeKey{0, 0, 3};
inline const TskObjectTypePropertyKey OrganizationLogoPropertyKey{0, 38};

// Result codes.
inline constexpr int32_t PropertyValueNotAvailable = 20;
inline constexpr int32_t PropertyRightPropertyNotAvailable = 131;
inline constexpr int32_t PropertyRightObjectTypeNotAvailable = 300;

class TlkPropertyRight : public TlkMeshvaultObject {
public:
    explicit TlkPropertyRight(TlkMeshvault* AMeshvault);

    bool IsSystemClassObject() const { return true; }

    // Replaces the property link, then the object-type link; the first failing code.
    int32_t SetProperty(const TskObjectTypePropertyKey& APropertyKey, const TskObjectTypeKey& AObjectTypeKey);
    // The first links' keys; 20 (both undefined) when either value has no link.
    int32_t GetPropertyKey(TskObjectTypePropertyKey& APropertyKey, TskObjectTypeKey& AObjectTypeKey) const;
    // The property of the session's type of GetPropertyKey; none when the type or property is missing.
    TskObjectTypeProperty* GetProperty() const;

    // The set of the stored choices; an unavailable value (20) is the empty set and 1.
    int32_t GetRights(TlkPropertyRightRights& ARights);
    // Choice n set to bit n of the set, n = 0 .. 7.
    int32_t SetRights(TlkPropertyRightRights ARights);
    // Read (unavailable: empty), change one right of ordinal 0 .. 7, write the set back.
    int32_t AddRight(TlkPropertyRightRight ARight);
    int32_t RemoveRight(TlkPropertyRightRight ARight);
    int32_t IsRightsEmpty(bool& AEmpty);

    int32_t GetGroup(int32_t& AGroup) { return GetValueChoice(PropertyRightGroupKey, AGroup); }
    int32_t SetGroup(int32_t AGroup) { return SetValueChoice(PropertyRightGroupKey, AGroup); }

    // Object link (4) or reverse link (10); 131 without the property.
    int32_t IsObjectLinkType(bool& AIsLink) const;
    // Part of its type's caption; 300 without the type, 131 without the property.
    int32_t IsCaptionProperty(bool& AIsCaption) const;
    // The file type's source and the organization's logo; the key read's code.
    int32_t IsFileSourceProperty(bool& AIs) const;
    int32_t IsOrganizationLogoProperty(bool& AIs) const;

private:
    int32_t ChangeRight(TlkPropertyRightRight ARight, bool AInclude);
    int32_t IsFixedProperty(const TskObjectTypeKey& AType, const TskObjectTypePropertyKey& AProperty, bool& AIs) const;
};
