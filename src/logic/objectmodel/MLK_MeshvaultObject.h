#pragma once
// The logic layer's object: the store-level object bound to its session, the app in whose
// context it is used, and an optional included object whose properties count as its own (an
// associate includes its person). Every typed data object stands on it.
//
// A value, property or message operation asks the object itself first and goes down the chain
// of included objects only when the object has no such property (131 or none), so the common
// case costs one store-level call.
#include "MLK_MeshvaultObjectReadStatus.h"

#include "MLK_Globals.h"
#include "MLK_SecurityRights.h"

#include "MSK_Globals.h"
#include "MSK_Object.h"
#include "MSK_ObjectPropertyValueWindowsFile.h"

#include <functional>
#include <optional>
#include <memory>

class TlkAppSecurity;
class TlkMeshvault;
class TlkMeshvaultObjectBirthPlace;
class TlkMeshvaultObjectSecurityAccessProxy;
class TskObjectTypeProperty;
class TlkObjectLinkStates;
class TlkMeshvaultObjectOwnedObjectList;

enum TlkMeshvaultObjectFlag : uint8_t {
    ofSkipSecurity,
    ofSkipOutdatedCheck,
    // Every new object carries it, so CheckWrite answers 1 without asking rights: callers that
    // write on a user's behalf clear it first.
    ofSkipCanWriteCheck,
    ofInCalculationMode,
    ofModelObject,
    ofOutdateSelf,
    ofExtendOutdatedInfo,
    ofSystemUse
};
using TlkMeshvaultObjectFlags = EnumSet<TlkMeshvaultObjectFlag, uint8_t>;

// The values written into an object's event property; the ordinal is what is stored.
enum TlkMeshvaultObjectEvent : int32_t {
    mvoeCreate,
    mvoeArchive,
    mvoeActivate,
    mvoeDelete,
    mvoeLanguageChange,
    mvoeFileCheckOut,
    mvoeFileCheckIn,
    mvoeFileCheckOutUndo,
    mvoeFileCheckOutUndoForce,
    mvoeHidden,
    mvoeResetCounter,
    mvoeMailSent
};

// Name text keys of the built-in properties every object looks up on its own type.
inline constexpr TskTextKey IncludeLinkNameKey{0, 26};
inline constexpr TskTextKey EventNameKey{0, 313};
inline constexpr TskTextKey CreationStateNameKey{0, 1346};
inline constexpr TskObjectTypeKey MeshvaultPersonObjectTypeKey{0, 0, 1};

// Result codes of the object.
inline constexpr int32_t ObjectNoIncludedObject = 53225;
inline constexpr int32_t ObjectTooManyIncludedObjects = 53226;
inline constexpr int32_t ObjectIncludeLinkMissing = 53227;
inline constexpr int32_t ObjectNoIncludedObjectToReassign = 53228;
inline constexpr int32_t ObjectIncludeNotReassignable = 53229;
inline constexpr int32_t OutdatedValuesAlreadyCurrent = 31002;
inline constexpr int32_t CreationStateUnknown = 255;

// Makes an object's outdated generated values up to date before a read at now.
class IlkOutdatedGVHandler {
public:
    virtual ~IlkOutdatedGVHandler() = default;
    // Whether objects of the type carry generated values at all.
    virtual bool HasGeneratedValues(const TskObjectTypeKey& AObjectTypeKey) = 0;
    // 1 when values were recalculated, 31002 when nothing was outdated, else a failure code.
    virtual int32_t MakeUptoDate(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey,
                                 const TskObjectKey& AObjectKey) = 0;
};
// Registered by the generated-value subsystem at start-up (tests: their double); none: null.
void RegisterOutdatedGVHandler(IlkOutdatedGVHandler* AHandler);
IlkOutdatedGVHandler* OutdatedGVHandler();

// The session's app security of an app; none registered (or none given): the object has none.
using TlkAppSecurityPtr = std::shared_ptr<TlkAppSecurity>;
using TlkAppSecurityLookup = std::function<TlkAppSecurityPtr(TlkMeshvault*, const TskObjectKey& AAppKey)>;
void RegisterAppSecurityLookup(TlkAppSecurityLookup ALookup);
// The registered lookup's answer; none without one.
TlkAppSecurityPtr LookupAppSecurity(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey);

using TlkMadeUptoDateNotification = std::function<void()>;

class TlkMeshvaultObject : public TskObject {
public:
    // A new, empty object of the type; raises when the session's object-type list lacks it.
    TlkMeshvaultObject(TlkMeshvault* AMeshvault, const TskObjectTypeKey& AObjectTypeKey,
                       TskObject* ABasedOnObject = nullptr, const TskObjectKey& AAppKey = TskObjectKey{-1, -1});
    ~TlkMeshvaultObject() override;

    QString GetMessageClassCode() const override { return QStringLiteral("LK_MO"); }
    void GetMessageList(QStringList& AList) const override;
    void ClearMessages() override;

    TlkMeshvault* Meshvault() const { return FMeshvault; }
    TlkMeshvaultObject* IncludedObject() const { return FIncludedObject.get(); }
    TlkAppSecurity* AppSecurity() const { return FAppSecurity.get(); }
    TskObjectKey AppKey() const { return FAppKey; }
    void SetAppKey(const TskObjectKey& AKey) { FAppKey = AKey; }
    TskObjectKey GetAppKey() const { return FAppKey; }
    TlkMeshvaultObjectFlags Flags() const { return FFlags; }
    // Stores the flags here and, the same value, in every included object.
    void SetFlags(TlkMeshvaultObjectFlags AFlags);
    // App security overridden for the object's app, or the object told to skip security.
    bool CanOverrideSecurity() const;
    bool IsSystemUse() const { return FFlags.Contains(ofSystemUse); }
    bool IsInCalculationMode() const override { return FFlags.Contains(ofInCalculationMode); }
    bool CanOutdateItself() const override { return FFlags.Contains(ofOutdateSelf); }
    bool CanExtendAlreadyOutdatedInfo() const override { return FFlags.Contains(ofExtendOutdatedInfo); }
    TlkObjectLinkStates* ObjectLinkStates() const { return FObjectLinkStates.get(); }
    TlkMeshvaultObjectOwnedObjectList* OwnedObjects() const { return FOwnedObjects.get(); }
    TskObjectTypeObjectTypePropertyKey OwnerLink() const { return FOwnerLink; }

    // The first property of the object's own type whose name text has the key; undefined key else.
    TskObjectTypePropertyKey GetPropertyKeyByNameKey(const TskTextKey& ANameKey) const;

    // ---- reading
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime) override;
    virtual int32_t Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                         const TlkMadeUptoDateNotification& ANotification);
    virtual bool HasGeneratedValues() const;

    // ---- typed values: the own property first, the included object's on 131
    int32_t GetValueNumberFloat(const TskObjectTypePropertyKey& AKey, double& AValue) override;
    int32_t GetValueNumberInteger(const TskObjectTypePropertyKey& AKey, int32_t& AValue) override;
    int32_t GetValueChoice(const TskObjectTypePropertyKey& AKey, int32_t& AValue) override;
    int32_t GetValueMultiChoice(const TskObjectTypePropertyKey& AKey, TskBitRange& AValue) override;
    int32_t GetValueDateTime(const TskObjectTypePropertyKey& AKey, double& AValue) override;
    int32_t GetValueCounter(const TskObjectTypePropertyKey& AKey, int64_t& AValue) override;
    int32_t SetValueNumberFloat(const TskObjectTypePropertyKey& AKey, double AValue) override;
    int32_t SetValueNumberInteger(const TskObjectTypePropertyKey& AKey, int32_t AValue) override;
    int32_t SetValueChoice(const TskObjectTypePropertyKey& AKey, int32_t AValue) override;
    int32_t SetValueMultiChoice(const TskObjectTypePropertyKey& AKey, const TskBitRange& AValue) override;
    int32_t SetValueDateTime(const TskObjectTypePropertyKey& AKey, double AValue) override;
    int32_t SetValueCounter(const TskObjectTypePropertyKey& AKey, int64_t AValue) override;
    int32_t SetNoValue(const TskObjectTypePropertyKey& AKey) override;
    int32_t GetNoValue(const TskObjectTypePropertyKey& AKey, bool& ANoValue) override;
    int32_t PropertyHasValue(const TskObjectTypePropertyKey& AKey, bool& AHasValue) const override;

    // ---- properties along the chain of included objects
    int32_t PropertyCount() const override;
    TskObjectProperty* PropertyByIndex(int32_t AIndex) const override;
    TskObjectProperty* PropertyByTypeKey(const TskObjectTypePropertyKey& AKey) const override;

    // ---- state and events
    TdbRecordState RecordState() const override;
    // A failed write also puts back the partners' link values the write changed.
    void WriteFailed() override;
    bool GetIsActive() const;
    bool IsNew() const;
    void GenerateEvent(TlkMeshvaultObjectEvent AEvent);
    void SetState(int8_t AState) override;
    int8_t GetState() const { return _GetState(); }
    void SetObjectLanguage(int32_t ALanguage) override;
    void ActivateChangeListener(bool AValue) override;

    // ---- creation state
    int32_t GetCreationState();
    bool IsInCreationState() const override;
    void SetCreationState(int32_t AState);
    // The creation-state property, the first along the included chain that has it, is changed.
    bool IsCreationStateChanged() const;

    // ---- read status (no-ops and false unless the class tracks a read status)
    virtual bool TracksReadStatus() const { return false; }
    // The status, made on first use by a class that tracks one; none else.
    TlkMeshvaultObjectReadStatus* ReadStatus() const;
    virtual bool IsObjectRead() const;
    bool IsObjectReadByReadStatus() const;
    virtual bool IsPropertyLoaded(const TskObjectTypePropertyKey& AKey) const;
    bool IsPropertyRead(const TskObjectTypePropertyKey& AKey) const;
    void SetPropertyRead(const TskObjectTypePropertyKey& AKey);
    void SetObjectRead(bool AValue);
    void SetReadStatusRecordState();
    bool CanSetPropertiesReadAfterWriteSucceded() const;

    // Current only when the included object is current as well.
    int32_t IsCurrent(bool& AIsCurrent, bool AIgnoreReverseLinks) override;
    TskObject* GetOwnedObjectByGuid(const kvp::Guid& AGuid) const override;

    // ---- link values (20 without a link value, or, reading, without a link)
    int32_t SetValueLink(const TskObjectTypePropertyKey& AKey, const TskObjectKey& AObjectKey);
    int32_t SetValueLinks(const TskObjectTypePropertyKey& AKey, const TskObjectKeys& AObjectKeys);
    int32_t GetValueLink(const TskObjectTypePropertyKey& AKey, TskObjectKey& AObjectKey) const;
    int32_t GetValueLinks(const TskObjectTypePropertyKey& AKey, TskObjectKeys& AObjectKeys) const;

    // ---- rights of the current user on the object's properties (MLK_MeshvaultObjectRights.cpp)
    TlkMeshvaultObjectSecurityAccessProxy& SecurityAccess() const { return *FSecurityAccess; }
    TlkMeshvaultObjectBirthPlace& BirthPlace() const { return *FBirthPlace; }
    int32_t ReadPropertiesRights();
    void ClearPropertyRightsCache();
    TlkPropertyRightRights GetPropertyRight(const TskObjectTypePropertyKey& AKey);
    int32_t GetPropertyRight(const TskObjectTypePropertyKey& AKey, TlkObjectTypePropertyRight& ARight);
    TlkObjectTypePropertyRights GetPropertyRights();
    void SetPropertyRight(const TskObjectTypePropertyKey& AKey, TlkPropertyRightRights ARights);
    int32_t CheckSecurityRights(const TskObjectTypePropertyKey& AKey, TlkPropertyRightRights ARequired);
    int32_t HasSecurityRights(const TskObjectTypePropertyKey& AKey, TlkPropertyRightRights ARequired);
    bool IsClassified(const TskObjectTypePropertyKey& AKey);
    bool IsSecurityIgnored() const;
    bool IsSecurityOverriden() const { return IsSecurityIgnored(); }
    bool CanSkipRightsCheck(const TskObjectTypePropertyKey& AKey, TlkPropertyRightRights ARequired) const;
    bool CanSkipRightsCheckForChange(const TskObjectTypeProperty* AProperty, bool AFlag) const;
    bool HasRightToChangeValue(const TskObjectType* AObjectType, const TskObjectTypeProperty* AProperty, bool AStrict);
    bool HasRightToSetDefaultValue(const TskObjectTypePropertyKey& AKey) const override;
    bool HasRightToSetDefaultValue(const TskObjectTypeProperty* AProperty);
    bool HasRightToEdit();
    bool HasRightToViewHistory();
    int32_t HasEditRight();
    int32_t HasRightToCreate();
    int32_t HasRightToWriteChanges();
    int32_t AddTemporaryRight(const TskObjectTypePropertyKey& APropertyKey, const TskObjectTypeKey& AObjectTypeKey,
                              TlkPropertyRightRight ARight);
    int32_t CopyRightsByProperty(const TlkObjectTypePropertyRights& ARights, const TskObjectTypeKey& AObjectTypeKey);
    void SetCreationDomainKeys(const TlkRoleDomainPositionKeys& AKeys);
    void AssignCreationDomainKeys(const TlkMeshvaultObject* ASource);
    void AssignSecurity(const TlkMeshvaultObject& ASource);
    virtual int32_t NeedsRightsCheck(bool& ANeeded);
    int32_t CheckWriteRights() override;
    int32_t AddToAvailableObjectsForUser(const TskObjectKey& AUserKey, const TlkRoleDomainKey& ADomainRoleKey,
                                         const TskObjectKey& APositionKey, const TskObjectKey& AAppKey);
    int32_t SetBirthPlace(const TskObjectKeys& AParentObjectsKeys, const TskObjectTypeKey& AParentObjectTypeKey,
                          const TskObjectTypePropertyKeys& AParentPropertyKeys,
                          const TlkObjectTypePropertyRights& AParentPropertyRights, TlkMeshvaultObject* AParentObject);

    // ---- owned, included and linked objects (MLK_MeshvaultObjectRelations.cpp)
    // A new object of the type, with this object's app key, owned by this object.
    TlkMeshvaultObject* CreateRelatedObject(const TskObjectTypeKey& AObjectTypeKey);
    // Takes the object out of the owned objects and frees it.
    void RemoveRelatedObject(TlkMeshvaultObject* AObject);
    int32_t AutoCreateOwnedObjects();
    int32_t GetOwnerLink(TskObjectTypeObjectTypePropertyKey& AOwnerLink) const override;
    void SetOwnerLink(const TskObjectTypeObjectTypePropertyKey& AOwnerLink) { FOwnerLink = AOwnerLink; }
    int32_t ReadOwnerLink(TskObjectTypeObjectTypePropertyKey& AOwnerLink);
    int32_t ReAssignIncludedObject(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey);
    bool HasLinkToObjectType(const TskObjectTypeKey& AObjectTypeKey);
    bool HasResourceLink();
    // ---- write and delete hooks (MLK_MeshvaultObjectWriteHooks)
    int32_t CheckWrite() override;
    int32_t WriteWithScript(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                            TskMeshvaultScript* AScript, int32_t AMode) override;
    int32_t Delete(const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript) override;
    int32_t DeleteComplete(const TskObjectKey& AWriterKey) override;
    int32_t DeleteUsingFQOTPSSet(TskMeshvaultScript* AScript) override;
    // The calling thread's queue emptied, this object queued and written (objects queued earlier
    // by the thread are dropped); 53202 without a queue.
    virtual int32_t WriteComplete(const TskObjectKey& AWriterKey, const TskProgressProcedure& AProgressProcedure = {});
    int32_t WriteCompleteAtDateTime(const TskObjectKey& AWriterKey, const TskProgressProcedure& AProgressProcedure,
                                    const TskObjectPropertyValueDateTime& ADateTime);
    virtual void _AddToObjectWriteQueue();

protected:
    // Hook for subclasses that must let go of something before the object is freed.
    virtual void DoDestroy() {}

    TlkMeshvault* FMeshvault;
    std::unique_ptr<TlkMeshvaultObject> FIncludedObject;
    mutable std::unique_ptr<TlkMeshvaultObjectReadStatus> FReadStatus;
    TskObjectTypeObjectTypePropertyKey FOwnerLink;
    TlkMeshvaultObjectFlags FFlags;
    TlkAppSecurityPtr FAppSecurity;
    TskObjectKey FAppKey;
    std::unique_ptr<TlkObjectLinkStates> FObjectLinkStates;
    std::unique_ptr<TlkMeshvaultObjectOwnedObjectList> FOwnedObjects;
    std::unique_ptr<TlkMeshvaultObjectSecurityAccessProxy> FSecurityAccess;
    std::unique_ptr<TlkMeshvaultObjectBirthPlace> FBirthPlace;

private:
    void CreateIncludedObject();
    // The link value of the property, the own one or the first along the included chain.
    std::optional<TskObjectKeys> LinksAlongChain(const TskObjectTypePropertyKey& AKey) const;
    int32_t ReadIncludedObject(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet);
    int32_t MakeUptoDate(const TlkMadeUptoDateNotification& ANotification);
    // AOwn unless it is 131 and there is an included object: then the included object's answer.
    template <typename F>
    int32_t Passed(int32_t AOwn, F AIncluded) const
    {
        return AOwn == 131 && FIncludedObject ? AIncluded(*FIncludedObject) : AOwn;
    }
};
