#pragma once
// The settings only link properties (kind 4) and reverse-link properties (kind 10) have, and
// the partner each has on the other side: a link of type A to type B has on B the reverse
// link whose type points back to A and to the link. Where a setting of one side decides one
// of the other, the setters keep the two in step: a link allows one link exactly while its
// reverse link is unique, and the other way round.
//
// The operations work on a property as it is; they are a view over it, not a kind of
// property of their own.

#include "MSK_ObjectTypeProperty.h"

// Code of a property whose class has no default write option.
inline constexpr int32_t ObjectTypePropertyInvalidClass = 135;

class TskObjectTypePropertyLinks {
public:
    explicit TskObjectTypePropertyLinks(TskObjectTypeProperty& AProperty) : FProperty(AProperty) {}

    // A link's target type B, a reverse link's source type A: the type the property type
    // links to, else the one with its key in AObjectType's model.
    TskObjectType* GetPartnerObjectType(TskObjectType* AObjectType) const;
    // A link's reverse link on B (active there, pointing back to AObjectType and to the link);
    // a reverse link's link. nullptr when there is none.
    TskObjectTypeProperty* GetPartnerProperty(TskObjectType* AObjectType) const;

    // Every operation answers 130 for a property of another kind.
    // "Max" and "Min": the number of links; the maximum never below the minimum (132).
    int32_t GetMaxNumberOfLinks(int32_t& AValue, TskObjectType* T) const;
    int32_t SetMaxNumberOfLinks(int32_t AValue, TskObjectType* T);
    int32_t SetMinNumberOfLinks(int32_t AValue, TskObjectType* T);
    // "WriteOption": 0, or 1 (merge) only while more than one link is allowed.
    int32_t SetLinksWriteOption(uint8_t AValue, TskObjectType* T);
    int32_t GetLinksWriteOption(uint8_t& AValue, TskObjectType* T) const;
    // Merge unless one link only; without "Max" the property's class decides (135 for an
    // unknown class, also written to the store error log).
    int32_t GetDefaultLinksWriteOption(uint8_t& AValue, TskObjectType* T) const;
    // "AllowCreate" and "AllowSelect": at least one stays true (132 for clearing the last);
    // a missing "AllowSelect" reads as true.
    int32_t GetAllowCreate(bool& AValue, TskObjectType* T) const;
    int32_t SetAllowCreate(bool AValue, TskObjectType* T);
    int32_t GetAllowSelect(bool& AValue, TskObjectType* T) const;
    int32_t SetAllowSelect(bool AValue, TskObjectType* T);
    // "Fixed" of the property and then of its partner (for the partner's type); a reverse
    // link without partner answers 132.
    int32_t SetFixed(bool AValue, TskObjectType* T);
    // "UseInPreview": at most one property of each kind per type keeps it.
    int32_t GetUseInPreview(bool& AValue, TskObjectType* T) const;
    int32_t SetUseInPreview(bool AValue, TskObjectType* T);

    // A reverse link takes its target (the link L of type ALinkType pointing to T) and, from
    // L, its name (L's secondary name) and description where it has none of its own, and its
    // settings: "Fixed" when L is fixed, "Max" 1 when L is unique, "Unique" 1 and
    // "UseInBasedOn" false when L allows one link.
    int32_t SetReverseObjectLinkType(TskObjectType* T, TskObjectType* ALinkType, TskObjectTypeProperty* ALink);

    // After the property's uniqueness changed: the partner allows one link exactly while the
    // property is unique. A reverse link without partner answers 132.
    int32_t MatchPartnerLimit(bool AUnique, TskObjectType* T);

private:
    // 1 for a property of kind 4 or 10, else 130.
    int32_t CheckKind() const;
    bool IsReverse() const;
    // The partner and its type for T; for a reverse link without them the message (ASite) and
    // false, for a link without them true with null partner.
    bool FindPartner(TskObjectType* T, const QString& ASite, TskObjectTypeProperty*& APartner,
                     TskObjectType*& APartnerType, int32_t& AResult);
    // After the maximum changed: the partner is unique exactly while the maximum is 1.
    int32_t MatchPartnerUniqueness(int32_t AMax, TskObjectType* T);

    TskObjectTypeProperty& FProperty;
};
