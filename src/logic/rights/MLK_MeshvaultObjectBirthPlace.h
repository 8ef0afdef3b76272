#pragma once
// Where a new object is created: below which parent objects (the undefined key marks a parent
// that is itself new), of which type, through which of the parent's link properties, and the
// rights the current user holds on those properties. Instance security decides from it whether
// the object may be created there; generated values link the new object into its parent before
// the write (Connect) and take the link back when the object is given up (Disconnect).
//
// For an owned object made on its owner's behalf the parent type is the owner's type: the type
// that defines the link property, so that the property and its rights are found on it.

#include "MLK_SecurityRights.h"

#include <memory>

class TlkMeshvault;
class TlkMeshvaultObject;
class TlkObjectLinkStates;
class TskObjectTypeProperty;

// Result codes of the birth place.
inline constexpr int32_t BirthPlaceNoParentObject = 140;
inline constexpr int32_t BirthPlaceNoParentLinkValue = 193;

class TlkMeshvaultObjectBirthPlace {
public:
    explicit TlkMeshvaultObjectBirthPlace(TlkMeshvault* AMeshvault = nullptr);
    ~TlkMeshvaultObjectBirthPlace();
    TlkMeshvaultObjectBirthPlace(const TlkMeshvaultObjectBirthPlace&) = delete;
    TlkMeshvaultObjectBirthPlace& operator=(const TlkMeshvaultObjectBirthPlace&) = delete;

    // The keys, the type and a deep copy of the rights; neither the parent object nor the saved
    // link states. Nothing for none.
    void Assign(const TlkMeshvaultObjectBirthPlace* ASource);
    // True only when no parent object, no parent type and no parent property is known.
    bool IsUndefined() const;

    const TskObjectKeys& ParentObjectsKeys() const { return FParentObjectsKeys; }
    void SetParentObjectsKeys(const TskObjectKeys& AKeys) { FParentObjectsKeys = AKeys; }
    void SetParentObjectsKey(const TskObjectKey& AKey) { FParentObjectsKeys = {AKey}; }
    const TskObjectTypeKey& ParentObjectTypeKey() const { return FParentObjectTypeKey; }
    void SetParentObjectTypeKey(const TskObjectTypeKey& AKey) { FParentObjectTypeKey = AKey; }
    const TskObjectTypePropertyKeys& ParentPropertiesKeys() const { return FParentPropertyKeys; }
    void SetParentPropertiesKeys(const TskObjectTypePropertyKeys& AKeys) { FParentPropertyKeys = AKeys; }
    void SetParentPropertiesKey(const TskObjectTypePropertyKey& AKey) { FParentPropertyKeys = {AKey}; }
    const TlkObjectTypePropertyRights& ParentPropertyRights() const { return FParentPropertyRights; }
    void SetPropertyRights(const TlkObjectTypePropertyRights& ARights) { FParentPropertyRights = ARights; }
    TlkMeshvaultObject* ParentObject() const { return FParentObject; }
    // Frees a parent object the birth place read itself, then keeps AObject as the caller's.
    void SetParentObject(TlkMeshvaultObject* AObject);
    bool ParentObjectIsReference() const { return FParentObjectIsReference; }
    TlkObjectLinkStates* ObjectLinkStates() const { return FObjectLinkStates.get(); }

    // The parent's link property through which the object was created; none when unknown.
    TskObjectTypeProperty* GetParentProperty() const;
    // A copy of the rights of that parent property, or a right of undefined keys with no rights
    // and no role positions.
    TlkObjectTypePropertyRight GetPropertyRight(const TskObjectTypePropertyKey& APropertyKey) const;

    // Links AObject into the first parent object (read at now when not in memory) through the
    // first parent property, saving the link value's state first; once linked, 1 without change.
    int32_t Connect(TlkMeshvaultObject* AObject);
    // Puts the parent's link values back as they were before the first Connect since the last
    // Disconnect; 140 without a parent object.
    int32_t Disconnect();

private:
    int32_t ReadParentObject();
    void FreeOwnedParentObject();

    TlkMeshvault* FMeshvault;
    TskObjectKeys FParentObjectsKeys;
    TskObjectTypeKey FParentObjectTypeKey = UndefinedObjectTypeKey;
    TskObjectTypePropertyKeys FParentPropertyKeys;
    TlkObjectTypePropertyRights FParentPropertyRights;
    TlkMeshvaultObject* FParentObject = nullptr;
    bool FParentObjectIsReference = false;
    std::unique_ptr<TlkObjectLinkStates> FObjectLinkStates;
};
