#pragma once
// A limitation narrows what a role grants to the objects its filters yield: it names the filters
// and the object type of their results. Roles and nodes offer limitations, domains apply them.
#include "MLK_MeshvaultObject.h"

inline constexpr TskObjectTypeKey LimitationObjectTypeKey{0, 0, 50};
inline const TskObjectTypePropertyKey LimitationFiltersKey{0, 345};
inline const TskObjectTypePropertyKey LimitationResultTypeKey{0, 352};
inline const TskObjectTypePropertyKey LimitationClassKey{0, 356};
inline const TskObjectTypePropertyKey LimitationNameKey{0, 343};
inline const TskObjectTypePropertyKey LimitationDescriptionKey{0, 344};

// The class of the fixed limitation of all objects that an object type makes for itself.
inline constexpr int32_t AllObjectsLimitationClass = 1;

class TlkLimitation : public TlkMeshvaultObject {
public:
    explicit TlkLimitation(TlkMeshvault* AMeshvault);

    int32_t AddFilter(const TskObjectKey& AFilterKey);
    int32_t RemoveFilter(const TskObjectKey& AFilterKey);
    int32_t GetFilterKeys(TskObjectKeys& AKeys) const { return GetValueLinks(LimitationFiltersKey, AKeys); }
    // 300 (and the undefined key) without a result type.
    int32_t GetResultInformationTypeKey(TskObjectTypeKey& AKey) const;
    int32_t SetResultInformationTypeKey(const TskObjectTypeKey& AKey);
    int32_t GetClass(int32_t& AClass) { return GetValueChoice(LimitationClassKey, AClass); }
    int32_t SetClass(int32_t AClass) { return SetValueChoice(LimitationClassKey, AClass); }

    // The domains (dbo.LKMV_GDK_L, site "GDK") and the roles (dbo.LKMV_GRK_L, site "GRK") that
    // use the limitation, in the store's order, duplicates kept. 12 when logged out.
    int32_t GetDomainKeys(TskObjectKeys& AKeys);
    int32_t GetRoleKeys(TskObjectKeys& AKeys);

private:
    int32_t ReadKeys(const QString& AProcedure, const QString& ASite, TskObjectKeys& AKeys);
};
