#pragma once
// The store's object: one instance of an object type, held as its object row plus one
// property per own property of the type, each with its value. It is read and written as of a
// store date-time, because every value in the store is versioned by the date-time of its
// change. The logic layer's object derives from it and overrides most of its virtual
// operations; the defaults here are the store's own behaviour.
//
// Writing goes through hooks that the object writer calls in a fixed order inside one
// transaction per attempt: CheckWrite, CountNewIDs / SetNewIDs, ResolveNewPropertyKeys,
// WriteWithScript (mode 1, then mode 2), Delete, DoBeforeWrite, the script's execution,
// DoAfterWrite, then WriteSucceeded or WriteFailed.
#include "MSK_ModelInterfaces.h"
#include "MSK_ObjectPropertyList.h"
#include "MSK_ObjectRecords.h"
#include "MSK_OutdatedGVMarker.h"

#include <memory>

class TskObjectType;
class TskObjectTypeProperty;

inline constexpr int32_t ObjectEmpty = 141;
inline constexpr int32_t ObjectTypeMismatch = 66;
inline constexpr int32_t ObjectDataSetNotUsable = 67;
inline constexpr int32_t ObjectUndefinedRecordState = 68;
inline constexpr int32_t ObjectFQOTPSDeleteRefused = 63;
inline constexpr int32_t ObjectNoPropertyKeyDataSet = 64;

// Write modes of WriteWithScript.
inline constexpr int32_t ObjectWriteAll = 0;
inline constexpr int32_t ObjectWriteRowOnly = 1;
inline constexpr int32_t ObjectWritePropertiesOnly = 2;

class TskObject : public TdbObject, public IskObject {
public:
    // Raises when AObjectType is missing or has the undefined key. ABasedOnObject seeds the
    // values only when it is in sync and of the same type.
    TskObject(TskMeshvaultConnection* AMeshvaultConnection, TskObjectType* AObjectType,
              TskObject* ABasedOnObject = nullptr);
    ~TskObject() override;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_O"); }
    void GetMessageList(QStringList& AList) const override;
    void ClearMessages() override;
    TdbRecordState RecordState() const override;
    void SetRecordNew() override;
    void SetRecordDelete() override;
    void SetRecordDeleted() override;
    void WriteSucceeded() override;
    void WriteFailed() override;
    void Reset() override;
    void Assign(const TskObject& Source);

    // IskObject
    TskObjectKey GetKey() override { return TskObjectKey::Create(BB, ID); }
    TskObjectTypeKey GetObjectTypeKey() override;
    QString GetCaption() override;

    TskObjectKey Key() const { return TskObjectKey::Create(BB, ID); }
    void SetKey(const TskObjectKey& AKey);
    TskObjectType* ObjectType() const { return FObjectType; }
    // The object whose values seed a new object's properties; nullptr when there is none.
    TskObject* BasedOnObject() const { return FBasedOnObject; }
    TskObjectPropertyList* Properties() const { return FProperties.get(); }
    TskObjectPropertyValueDateTime DateTimeUTC() const { return FDateTimeUTC; }
    TskObjectPropertyValueDateTime NewDateTimeUTC() const { return FNewDateTimeUTC; }
    TskObjectKey OwnerKey() const { return TskObjectKey::Create(HOBB, HOID); }
    int8_t _GetState() const { return STAT; }
    bool ChangeListenerActive() const { return FChangeListenerActive; }

    // Whether the object type tracks value changes (classes 1, 3, 4, 5).
    bool IsOfTrackedClass() const;
    virtual bool CanActivateChangeListener() const;
    virtual void ActivateChangeListener(bool AValue);
    virtual bool SupportsChangeTracking() const { return IsOfTrackedClass(); }
    virtual bool IsInCalculationMode() const { return false; }
    virtual bool IsInCreationState() const { return false; }
    virtual bool NeedsUpdatedInstanceTimeStamp() const { return IsOfTrackedClass(); }
    virtual int32_t GetMeshvaultID() const;
    // The store layer's answers that the logic layer's object refines.
    virtual bool ReadAllObjectLinks() const { return false; }
    virtual bool IsAppendProperty(const TskObjectTypePropertyKey&) const { return false; }
    virtual bool HasRightToSetDefaultValue(const TskObjectTypePropertyKey&) const { return false; }
    virtual bool CanOutdateItself() const { return false; }
    virtual bool CanExtendAlreadyOutdatedInfo() const { return false; }
    // The link to the object that owns this one: none here (undefined keys), 1.
    virtual int32_t GetOwnerLink(TskObjectTypeObjectTypePropertyKey& AOwnerLink) const;
    virtual TskObject* GetOwnedObjectByGuid(const kvp::Guid&) const { return nullptr; }
    virtual int32_t PropertyHasValue(const TskObjectTypePropertyKey& AKey, bool& AHasValue) const;
    // A new owner for the object and every property row (marks them changed when it differs).
    void ResetAllOwnerKeys(const TskObjectKey& AOwnerKey);

    // The local object cache: objects use it only when allowed and when the cache applies;
    // there is no cache in the store layer yet, so nothing is recovered from it and nothing
    // reaches it.
    void AllowCaching(bool AAllow) { FAllowCaching = AAllow; }
    virtual bool CanCacheChanges() const { return FAllowCaching; }
    virtual bool TreatAsNewObjectForLocalCacheHandling() const
    {
        return TdbBaseObject::RecordState() == drsNew || IsInCreationState();
    }
    bool CanRecoverObjectFromLocalCache() const { return false; }
    void NotifyValueChangeByUser() {}

    // Whether a virtual object type fixes the property's value.
    bool HasFixedValue(const TskObjectTypePropertyKey& AKey) const;
    // The property's default once it becomes visible (nothing when the object has no such property).
    void SetDefaultValueBasedOnVisibility(const TskObjectTypePropertyKey& AKey, bool ASetAsVisible);

    // ---- reading
    // The row and all values as of ADateTime; the unset date-time (-2) reads at the store's
    // current date-time, the undefined one (-1) is sent as it is.
    virtual int32_t Read(const TskObjectPropertyValueDateTime& ADateTime);
    // The object from a bulk data set of many objects (object columns "O_", then the property
    // and value columns of the property read), as of ADateTime, which must be set: the data set's
    // filter selects the object's rows and stays on.
    int32_t ReadFromDataSet(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset& ADataSet);
    int32_t ReadObjectProperties(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AObjectKey);
    void ReadSucceeded();
    bool HasValues() const;
    // Whether the values in memory are still the newest the store holds (dbo.SKO_GLV); the
    // reverse links' check sums are left out when AIgnoreReverseLinks is set.
    virtual int32_t IsCurrent(bool& AIsCurrent, bool AIgnoreReverseLinks);
    // Whether the reverse links' date-time checksums the store holds now equal those read;
    // AIsCurrent false when one differs (dbo.SKO_ROL_GVDTCS_ALL).
    int32_t CheckReverseLinkChecksums(bool& AIsCurrent);

    // ---- typed values by object-type-property key: 131 without the property, 130 for
    // another kind, 20 without a value (getters), 24 on a fixed value.
    virtual int32_t GetValueNumberFloat(const TskObjectTypePropertyKey& AKey, double& AValue);
    virtual int32_t GetValueNumberInteger(const TskObjectTypePropertyKey& AKey, int32_t& AValue);
    virtual int32_t GetValueChoice(const TskObjectTypePropertyKey& AKey, int32_t& AValue);
    virtual int32_t GetValueMultiChoice(const TskObjectTypePropertyKey& AKey, TskBitRange& AValue);
    virtual int32_t GetValueDateTime(const TskObjectTypePropertyKey& AKey, double& AValue);
    virtual int32_t GetValueCounter(const TskObjectTypePropertyKey& AKey, int64_t& AValue);
    virtual int32_t SetValueNumberFloat(const TskObjectTypePropertyKey& AKey, double AValue);
    virtual int32_t SetValueNumberInteger(const TskObjectTypePropertyKey& AKey, int32_t AValue);
    virtual int32_t SetValueChoice(const TskObjectTypePropertyKey& AKey, int32_t AValue);
    virtual int32_t SetValueMultiChoice(const TskObjectTypePropertyKey& AKey, const TskBitRange& AValue);
    virtual int32_t SetValueDateTime(const TskObjectTypePropertyKey& AKey, double AValue);
    virtual int32_t SetValueCounter(const TskObjectTypePropertyKey& AKey, int64_t AValue);
    virtual int32_t SetNoValue(const TskObjectTypePropertyKey& AKey);
    virtual int32_t GetNoValue(const TskObjectTypePropertyKey& AKey, bool& ANoValue);
    virtual void SetObjectLanguage(int32_t ALanguage);
    // The logic layer adds the properties of an included object.
    virtual int32_t PropertyCount() const { return FProperties->Count(); }
    virtual TskObjectProperty* PropertyByIndex(int32_t AIndex) const { return FProperties->ItemsByIndex(AIndex); }
    virtual TskObjectProperty* PropertyByTypeKey(const TskObjectTypePropertyKey& AKey) const
    {
        return FProperties->ItemsByTypeKey(AKey);
    }
    int32_t GetValueMutationDateTime(const TskObjectTypePropertyKey& AKey, TskObjectPropertyValueDateTime& ADateTime) const;

    // ---- writing
    virtual int32_t CheckWrite();
    virtual int32_t CheckWriteRights() { return 1; }
    virtual void CountNewIDs(TskObjectIDs& ACounts) const;
    virtual void SetNewIDs(TskObjectIDs& ANextIDs);
    virtual void ClearNewIDs();
    virtual int32_t WriteWithScript(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                                    TskMeshvaultScript* AScript, int32_t AMode);
    // The before- and after-write steps of every property while each succeeds; after the write,
    // the queued property-change notifications go to the outdated-value marker.
    virtual int32_t DoBeforeWrite(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                                  QStringList& ASQL);
    virtual int32_t DoAfterWrite(const TskObjectPropertyValueDateTime& ADateTime, const TskObjectKey& AWriterKey,
                                 QStringList& ASQL);
    void QueuePropertyChangeNotification(const TskOTPChangeTrigger& AChange);
    int32_t NotifyQueuedPropertyChanges();
    TskOutdatedGVMarker* TargetOutdator() const { return FTargetOutdator.get(); }
    void GetLastOutdatedObjectKeys(TskObjectKeys& AObjectKeys) const;
    // Custom generated values: the object's dependency tree, made on first demand, and the
    // custom definitions of every value, dropped.
    void CreateCustomGVDependencyHandler();
    TskCustomGVDependencyTreeHandler* DependencyTreeHandler() const { return FDependencyTreeHandler.get(); }
    void ClearCustomValueGenerators();
    virtual void SetState(int8_t AState);
    int32_t WriteObjectState(TskMeshvaultScript* AScript);
    virtual int32_t Delete(const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript);
    virtual int32_t DeleteComplete(const TskObjectKey& AWriterKey);
    virtual int32_t DeleteUsingFQOTPSSet(TskMeshvaultScript* AScript);
    int32_t Archive(const TskObjectKey& AWriterKey);
    int32_t ClaimLock(int32_t ATimeout);
    int32_t ResolveNewPropertyKeys(bool AClaimLock);
    bool GetVersionDateTimes(QList<TskObjectPropertyValueDateTime>& AMutationDateTimes) const;

protected:
    TskObjectType* FObjectType = nullptr;
    TskObject* FBasedOnObject = nullptr;
    std::unique_ptr<TskObjectPropertyList> FProperties;
    std::unique_ptr<TskOutdatedGVMarker> FTargetOutdator;
    std::unique_ptr<TskCustomGVDependencyTreeHandler> FDependencyTreeHandler;
    TskOTPChangeTriggers FPropertyChangeNotifications;
    TskObjectPropertyValueDateTime FDateTimeUTC = UndefinedObjectPropertyValueDateTime;
    TskObjectPropertyValueDateTime FNewDateTimeUTC = UndefinedObjectPropertyValueDateTime;
    bool FChangeListenerActive = false;
    bool FAllowCaching = false;

private:
    // The property of AKey when the type has it and it is of one of AKinds: 1; else 131 or
    // 130 (logged when ALogMismatch).
    int32_t CheckedProperty(const TskObjectTypePropertyKey& AKey, std::initializer_list<uint8_t> AKinds,
                            bool ALogMismatch);
    int32_t Logged(int32_t AResult, const TskObjectTypePropertyKey& AKey);
    int32_t GetPlain(const TskObjectTypePropertyKey& AKey, std::initializer_list<uint8_t> AKinds, bool ALog,
                     TskPlainValue& AValue);
    int32_t SetPlain(const TskObjectTypePropertyKey& AKey, std::initializer_list<uint8_t> AKinds, bool ALog,
                     const TskPlainValue& AValue);
    int32_t ReadRowAndProperties(const QString& AMismatchSite, const std::function<int32_t()>& AReadRow,
                                 const std::function<int32_t()>& AReadProperties);
    QString CaptionPart(TskObjectTypeProperty& AProperty);
    bool HasReverseLinkProperty() const;
    // Decides on the first row of the property's forward property in ARows.
    static bool ReverseLinksUnchanged(const TskObjectProperty& AProperty, kvp::db::Dataset& ARows);
    void AddObjectComment(TskMeshvaultScript* AScript, const QString& AFormat) const;
    int32_t RunDeleteCalls(TskMeshvaultScript* AScript);
};
