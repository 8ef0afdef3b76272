#pragma once
// One step of a link path (TlkLink) and the ordered steps of one path (TlkLinks). A step
// follows one link or reverse-link property forwards (direction 0, from the linking object to
// the linked one) or backwards (1); it is a stored object of the built-in link type, its data in
// four system property values: 198 the direction, 199 the property, 200 the level (position
// from 1 in the path it was generated for), 280 the type the step starts at. Its SQL is the
// property's link table; a step that starts at a type including the property's owner type is
// wrapped so that each row starts at the including object.
#include "MLK_MeshvaultObject.h"
#include "MLK_MeshvaultObjectList.h"

inline constexpr TskObjectTypeKey LinkObjectTypeKey{0, 0, 34};
inline constexpr TskObjectTypePropertyKey LinkDirectionPropertyKey{0, 198};
inline constexpr TskObjectTypePropertyKey LinkPropertyPropertyKey{0, 199};
inline constexpr TskObjectTypePropertyKey LinkLevelPropertyKey{0, 200};
inline constexpr TskObjectTypePropertyKey LinkObjectTypePropertyKey{0, 280};

inline constexpr int32_t LinkNotDeterminable = 53279;
inline constexpr int32_t LinkPropertyMissing = 53280;

class TlkLink : public TlkMeshvaultObject {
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
    uint8_t GetDirection();
    void SetDirection(uint8_t ADirection);
    int32_t GetLevel();
    void SetLevel(int32_t ALevel);
    // The step's type, else the owner type of its property.
    TskObjectTypeKey GetFromObjectTypeKey() const;
    // The type the property links to; undefined without property.
    TskObjectTypeKey GetToObjectTypeKey() const;
    TskObjectTypeProperty* ObjectTypeProperty() const { return FObjectTypeProperty; }
    bool IgnoreSecurity() const { return FIgnoreSecurity; }
    void SetIgnoreSecurity(bool AIgnore) { FIgnoreSecurity = AIgnore; }
    void SetSelfObjectKeys(const TskObjectKeys& AKeys) { FSelfObjectKeys = AKeys; }
    // "[LINK" + property Birthbase + "_" + Identifier + "_" + AId + "]".
    QString AliasName(const QString& AId) const;
    // The step's derived table (SRC_BB, SRC_ID, TGT_BB, TGT_ID, SEQ_ID, TGT_DAT, TGT_TIM, TGT_ORDR).
    QString SQL(const TskObjectKey& AAppKey, const TskObjectPropertyValueDateTime& ADateTimeUTC, int32_t APathSequenceID);
    // Same property, type, level and direction.
    bool IsSameLink(TlkLink& ALink);
    bool IsBasedOnReverseLink();
    // The step starts at a type that includes its property's owner type.
    bool IsFromBasedOnType();
    int32_t GetIsDirectLink(const TskObjectTypeKey& AObjectTypeKey, bool& AIsDirect);

private:
    void ResolveObjectTypeProperty(TskObjectTypeKey AObjectTypeKey, const TskObjectTypePropertyKey& APropertyKey);
    QString IncludeLinkSQL(const QString& ASQL, const TskObjectKey& AAppKey,
                           const TskObjectPropertyValueDateTime& ADateTimeUTC);
    TskObjectTypeKey OwnerTypeKey() const;

    TskObjectTypeProperty* FObjectTypeProperty = nullptr;
    bool FIgnoreSecurity = false;
    TskObjectKeys FSelfObjectKeys;
};

class TlkLinks : public TlkMeshvaultObjectList {
public:
    explicit TlkLinks(TlkMeshvault* AMeshvault);

    // A new step, appended.
    TlkLink* NewLink();
    // Appends ALink; the list owns it.
    void Add(TlkLink* ALink) { TlkMeshvaultObjectList::Add(ALink); }
    // The list becomes copies of ASource's steps.
    void Assign(const TlkLinks& ASource);
    void SetIgnoreSecurity(bool AIgnore);
    TlkLink* _GetItemsByIndex(int32_t AIndex) const { return static_cast<TlkLink*>(Items(AIndex)); }
    TlkLink* GetFirstLink() const { return Count() ? _GetItemsByIndex(0) : nullptr; }
    TlkLink* GetLastLink() const { return Count() ? _GetItemsByIndex(Count() - 1) : nullptr; }

private:
    TlkMeshvault* FMeshvault;
};
