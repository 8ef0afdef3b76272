#pragma once
// One step of a link path, as the object model stores it (paths hold their steps in TlkLinks
// through IlkLink). A step
// follows one link or reverse-link property forwards (direction 0, from the linking object to
// the linked one) or backwards (1); it is a stored object of the built-in link type, its data in
// four system property values: 198 the direction, 199 the property, 200 the level (position
// from 1 in the path it was generated for), 280 the type the step starts at. Its SQL is the
// property's link table; a step that starts at a type including the property's owner type is
// wrapped so that each row starts at the including object.
#include "MLK_Links.h"
#include "MLK_MeshvaultObject.h"

inline constexpr TskObjectTypeKey LinkObjectTypeKey{0, 0, 34};
inline constexpr TskObjectTypePropertyKey LinkDirectionPropertyKey{0, 198};
inline constexpr TskObjectTypePropertyKey LinkPropertyPropertyKey{0, 199};
inline constexpr TskObjectTypePropertyKey LinkLevelPropertyKey{0, 200};
inline constexpr TskObjectTypePropertyKey LinkObjectTypePropertyKey{0, 280};

inline constexpr int32_t LinkNotDeterminable = 53279;
inline constexpr int32_t LinkPropertyMissing = 53280;

class TlkLink : public TlkMeshvaultObject, public IlkLink {
public:
    explicit TlkLink(TlkMeshvault* AMeshvault);

    // The object's copy, then the source's property and security flag.
    void Assign(const TlkLink& ASource);
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                 const TlkMadeUptoDateNotification& ANotification) override;
    using TlkMeshvaultObject::Read;

    // Ignored for the undefined key; otherwise the property becomes the only entry of 199 and
    // the step's property is resolved again.
    void SetOTPLink(const TskObjectTypePropertyKey& AKey);
    // Ignored for the undefined key; the property is not resolved again.
    void SetObjectTypeKey(const TskObjectTypeKey& AKey);
    // The single entry of 280, else undefined.
    TskObjectTypeKey GetObjectTypeKey() const;
    TskObjectTypePropertyKey GetObjectTypePropertyKey() const;
    // 0 forwards, 1 backwards, 255 unset.
    uint8_t GetDirection() const;
    void SetDirection(uint8_t ADirection);
    int32_t GetLevel() const;
    void SetLevel(int32_t ALevel);
    // The step's type, else the owner type of its property.
    TskObjectTypeKey GetFromObjectTypeKey() const;
    // The type the property links to; undefined without property.
    TskObjectTypeKey GetToObjectTypeKey() const;
    TskObjectTypeProperty* ObjectTypeProperty() const { return FObjectTypeProperty; }
    bool IgnoreSecurity() const { return FIgnoreSecurity; }
    void SetSelfObjectKeys(const TskObjectKeys& AKeys) { FSelfObjectKeys = AKeys; }
    // The step starts at a type that includes its property's owner type.
    bool IsFromBasedOnType() const;
    int32_t GetIsDirectLink(const TskObjectTypeKey& AObjectTypeKey, bool& AIsDirect) const;

    // ---- as paths see the step
    std::unique_ptr<IlkLink> Clone() const override;
    TskObjectKey Key() const override { return TskObject::Key(); }
    TdbRecordState RecordState() const override { return TlkMeshvaultObject::RecordState(); }
    TskObjectTypePropertyKey PropertyKey() const override { return GetObjectTypePropertyKey(); }
    uint8_t Direction() const override { return GetDirection(); }
    int32_t Level() const override { return GetLevel(); }
    TskObjectTypeKey ObjectTypeKey() const override { return GetObjectTypeKey(); }
    bool IsBasedOnReverseLink() const override;
    TskObjectTypeKey FromObjectTypeKey() const override { return GetFromObjectTypeKey(); }
    // "[LINK" + property Birthbase + "_" + Identifier + "_" + AId + "]".
    QString AliasName(int32_t AId) const override;
    // The step's derived table (SRC_BB, SRC_ID, TGT_BB, TGT_ID, SEQ_ID, TGT_DAT, TGT_TIM, TGT_ORDR).
    QString SQL(const TskObjectKey& AAppKey, const TskObjectPropertyValueDateTime& ADateTimeUTC,
                int32_t APathSequenceID) const override;
    // Same property, type, level and direction.
    bool IsSameLink(const IlkLink& ALink) const override;
    void SetIgnoreSecurity(bool AIgnore) override { FIgnoreSecurity = AIgnore; }
    // 1 ignoring security; 1014 without property or type; else whether the app lets the user
    // view the property on the type (nothing asked without app security).
    int32_t HasRightToView(const TskObjectKey& AAppKey) const override;

private:
    void ResolveObjectTypeProperty(TskObjectTypeKey AObjectTypeKey, const TskObjectTypePropertyKey& APropertyKey) const;
    QString IncludeLinkSQL(const QString& ASQL, const TskObjectKey& AAppKey,
                           const TskObjectPropertyValueDateTime& ADateTimeUTC) const;
    TskObjectTypeKey OwnerTypeKey() const;

    mutable TskObjectTypeProperty* FObjectTypeProperty = nullptr;
    bool FIgnoreSecurity = false;
    TskObjectKeys FSelfObjectKeys;
};
