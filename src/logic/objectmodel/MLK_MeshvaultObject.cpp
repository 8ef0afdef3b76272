#include "MLK_MeshvaultObject.h"

#include "MLK_DataObject.h"
#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObjectBirthPlace.h"
#include "MLK_MeshvaultObjectSecurity.h"
#include "MLK_ObjectLinkStates.h"
#include "MLK_PersonDataObject.h"
#include "MLK_SecurityRights.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectProperty.h"

#include "Exception.h"

#include <atomic>

namespace {

std::atomic<IlkOutdatedGVHandler*> RegisteredHandler{nullptr};
TlkAppSecurityLookup& AppSecurityLookup()
{
    static TlkAppSecurityLookup lookup;
    return lookup;
}

TskObjectType* TypeOf(TlkMeshvault* AMeshvault, const TskObjectTypeKey& AKey)
{
    if (!AMeshvault || !AMeshvault->ObjectTypeList())
        throw kvp::Exception(QStringLiteral("Meshvault ObjectType list not available"));
    return AMeshvault->ObjectTypeList()->ItemsByKey(AKey);
}

TskMeshvaultConnection* ConnectionOf(TlkMeshvault* AMeshvault)
{
    return AMeshvault ? AMeshvault->Connection() : nullptr;
}

bool IsNowMarker(const TskObjectPropertyValueDateTime& ADateTime)
{
    return CompareOPVDateTime(ADateTime, UnsetObjectPropertyValueDateTime) == 0;
}

}  // namespace

void RegisterOutdatedGVHandler(IlkOutdatedGVHandler* AHandler)
{
    RegisteredHandler = AHandler;
}

IlkOutdatedGVHandler* OutdatedGVHandler()
{
    return RegisteredHandler.load();
}

void RegisterAppSecurityLookup(TlkAppSecurityLookup ALookup)
{
    AppSecurityLookup() = std::move(ALookup);
}

TlkAppSecurityPtr LookupAppSecurity(TlkMeshvault* AMeshvault, const TskObjectKey& AAppKey)
{
    return AppSecurityLookup() ? AppSecurityLookup()(AMeshvault, AAppKey) : nullptr;
}

// The session and app come first so that the app security is known before the property list
// is built; the store-level part then builds the list of the type.
TlkMeshvaultObject::TlkMeshvaultObject(TlkMeshvault* AMeshvault, const TskObjectTypeKey& AObjectTypeKey,
                                       TskObject* ABasedOnObject, const TskObjectKey& AAppKey)
    : TskObject(ConnectionOf(AMeshvault), TypeOf(AMeshvault, AObjectTypeKey), ABasedOnObject)
    , FMeshvault(AMeshvault)
    , FAppKey(AAppKey)
{
    if (AppSecurityLookup())
        FAppSecurity = AppSecurityLookup()(AMeshvault, AAppKey);
    FSecurityAccess = std::make_unique<TlkMeshvaultObjectSecurityAccessProxy>(this);
    FBirthPlace = std::make_unique<TlkMeshvaultObjectBirthPlace>(AMeshvault);
    CreateIncludedObject();
    GenerateEvent(mvoeCreate);
    FFlags = TlkMeshvaultObjectFlags{ofSkipOutdatedCheck, ofSkipCanWriteCheck, ofExtendOutdatedInfo};
    FObjectLinkStates = std::make_unique<TlkObjectLinkStates>();
    FOwnedObjects = std::make_unique<TlkMeshvaultObjectOwnedObjectList>();
    FOwnerLink.SetUndefined();
}

TlkMeshvaultObject::~TlkMeshvaultObject()
{
    DoDestroy();
    FBirthPlace.reset();
    FObjectLinkStates.reset();
    FIncludedObject.reset();
    FOwnedObjects.reset();
}

void TlkMeshvaultObject::CreateIncludedObject()
{
    TskObjectType* included = FObjectType->IncludedObjectType();
    if (!included)
        return;
    if (MatchKeys(included->Key(), MeshvaultPersonObjectTypeKey))
        FIncludedObject = std::make_unique<TlkPersonDataObject>(FMeshvault);
    else
        FIncludedObject = std::make_unique<TlkMeshvaultObject>(FMeshvault, included->Key(), nullptr, FAppKey);
    TlkMeshvaultObjectFlags flags = FIncludedObject->Flags();
    flags.Include(ofSkipSecurity);
    FIncludedObject->SetFlags(flags);
    const TskObjectTypePropertyKey link = GetPropertyKeyByNameKey(IncludeLinkNameKey);
    if (IlkDataObjectValues* values = DataObjectValues(); values && PropertyByTypeKey(link))
        values->SetLinks(*this, link, {FIncludedObject->Key()});
}

TskObjectTypePropertyKey TlkMeshvaultObject::GetPropertyKeyByNameKey(const TskTextKey& ANameKey) const
{
    TskObjectTypePropertyList* properties = FObjectType->Properties();
    const TskObjectTypeProperty* property = properties ? properties->ItemsByNameKey(ANameKey) : nullptr;
    return property ? property->Key() : UndefinedObjectTypePropertyKey;
}

void TlkMeshvaultObject::GetMessageList(QStringList& AList) const
{
    TskObject::GetMessageList(AList);
    if (FIncludedObject)
        FIncludedObject->GetMessageList(AList);
}

void TlkMeshvaultObject::ClearMessages()
{
    TskObject::ClearMessages();
    if (FIncludedObject)
        FIncludedObject->ClearMessages();
}

void TlkMeshvaultObject::SetFlags(TlkMeshvaultObjectFlags AFlags)
{
    FFlags = AFlags;
    if (FIncludedObject)
        FIncludedObject->SetFlags(AFlags);
}

bool TlkMeshvaultObject::CanOverrideSecurity() const
{
    return FFlags.Contains(ofSkipSecurity) ||
           (FMeshvaultConnection && IsAppSecurityOverridden(*FMeshvaultConnection, FAppKey));
}

// ---------------------------------------------------------------------------------------
// Reading

int32_t TlkMeshvaultObject::Read(const TskObjectPropertyValueDateTime& ADateTime)
{
    return Read(ADateTime, nullptr, {});
}

bool TlkMeshvaultObject::HasGeneratedValues() const
{
    IlkOutdatedGVHandler* handler = OutdatedGVHandler();
    return !FFlags.Contains(ofSkipOutdatedCheck) && handler && handler->HasGeneratedValues(FObjectType->Key());
}

int32_t TlkMeshvaultObject::MakeUptoDate(const TlkMadeUptoDateNotification& ANotification)
{
    if (!HasGeneratedValues())
        return 1;
    const int32_t result = OutdatedGVHandler()->MakeUptoDate(FMeshvault, FAppKey, Key());
    if (result == 1 && ANotification)
        ANotification();
    return result == OutdatedValuesAlreadyCurrent ? 1 : result;
}

// A past date-time is read as given, so only reads at now recalculate outdated values; the
// included object is read at the one date-time the object itself was read at.
int32_t TlkMeshvaultObject::Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                                 const TlkMadeUptoDateNotification& ANotification)
{
    TskObjectPropertyValueDateTime at = ADateTime;
    if (IsNowMarker(at)) {
        if (const int32_t made = MakeUptoDate(ANotification); made != 1)
            return made;
        if (const int32_t now = FMeshvaultConnection->CurrentDateTimeUTC(at); now != 1)
            return now;
    }
    int32_t result = ADataSet ? TskObject::ReadFromDataSet(at, *ADataSet) : TskObject::Read(at);
    if (result == 1 && FIncludedObject)
        result = ReadIncludedObject(at, ADataSet);
    if (result == 1)
        result = FSecurityAccess->EnsureSecurityRead();
    return result;
}

int32_t TlkMeshvaultObject::ReadIncludedObject(const TskObjectPropertyValueDateTime& ADateTime,
                                               kvp::db::Dataset* ADataSet)
{
    const TskObjectTypePropertyKey link = GetPropertyKeyByNameKey(IncludeLinkNameKey);
    IlkDataObjectValues* values = DataObjectValues();
    const std::optional<TskObjectKeys> links =
        values && PropertyByTypeKey(link) ? values->Links(*this, link) : std::nullopt;
    if (!links) {
        AddMessage(QStringLiteral("ObjectLink to IncludedObject not available"), QStringLiteral("R1"));
        return ObjectIncludeLinkMissing;
    }
    if (links->size() > 1) {
        AddMessage(QStringLiteral("Too many Objects included"), QStringLiteral("R2"));
        return ObjectTooManyIncludedObjects;
    }
    if (links->isEmpty()) {
        AddMessage(QStringLiteral("No Object included"), QStringLiteral("R2"));
        return ObjectNoIncludedObject;
    }
    FIncludedObject->SetKey(links->first());
    return FIncludedObject->Read(ADateTime, ADataSet, {});
}

// ---------------------------------------------------------------------------------------
// Typed values

int32_t TlkMeshvaultObject::GetValueNumberFloat(const TskObjectTypePropertyKey& AKey, double& AValue)
{
    return Passed(TskObject::GetValueNumberFloat(AKey, AValue),
                  [&](TlkMeshvaultObject& AIncluded) { return AIncluded.GetValueNumberFloat(AKey, AValue); });
}

int32_t TlkMeshvaultObject::GetValueNumberInteger(const TskObjectTypePropertyKey& AKey, int32_t& AValue)
{
    return Passed(TskObject::GetValueNumberInteger(AKey, AValue),
                  [&](TlkMeshvaultObject& AIncluded) { return AIncluded.GetValueNumberInteger(AKey, AValue); });
}

int32_t TlkMeshvaultObject::GetValueChoice(const TskObjectTypePropertyKey& AKey, int32_t& AValue)
{
    return Passed(TskObject::GetValueChoice(AKey, AValue),
                  [&](TlkMeshvaultObject& AIncluded) { return AIncluded.GetValueChoice(AKey, AValue); });
}

int32_t TlkMeshvaultObject::GetValueMultiChoice(const TskObjectTypePropertyKey& AKey, TskBitRange& AValue)
{
    return Passed(TskObject::GetValueMultiChoice(AKey, AValue),
                  [&](TlkMeshvaultObject& AIncluded) { return AIncluded.GetValueMultiChoice(AKey, AValue); });
}

int32_t TlkMeshvaultObject::GetValueDateTime(const TskObjectTypePropertyKey& AKey, double& AValue)
{
    return Passed(TskObject::GetValueDateTime(AKey, AValue),
                  [&](TlkMeshvaultObject& AIncluded) { return AIncluded.GetValueDateTime(AKey, AValue); });
}

int32_t TlkMeshvaultObject::GetValueCounter(const TskObjectTypePropertyKey& AKey, int64_t& AValue)
{
    return Passed(TskObject::GetValueCounter(AKey, AValue),
                  [&](TlkMeshvaultObject& AIncluded) { return AIncluded.GetValueCounter(AKey, AValue); });
}

// Like every other setter, only a missing property passes on: a refused value of the object's
// own property is the answer, never hidden behind the included object's.
int32_t TlkMeshvaultObject::SetValueNumberFloat(const TskObjectTypePropertyKey& AKey, double AValue)
{
    return Passed(TskObject::SetValueNumberFloat(AKey, AValue),
                  [&](TlkMeshvaultObject& AIncluded) { return AIncluded.SetValueNumberFloat(AKey, AValue); });
}

int32_t TlkMeshvaultObject::SetValueNumberInteger(const TskObjectTypePropertyKey& AKey, int32_t AValue)
{
    return Passed(TskObject::SetValueNumberInteger(AKey, AValue),
                  [&](TlkMeshvaultObject& AIncluded) { return AIncluded.SetValueNumberInteger(AKey, AValue); });
}

int32_t TlkMeshvaultObject::SetValueChoice(const TskObjectTypePropertyKey& AKey, int32_t AValue)
{
    return Passed(TskObject::SetValueChoice(AKey, AValue),
                  [&](TlkMeshvaultObject& AIncluded) { return AIncluded.SetValueChoice(AKey, AValue); });
}

int32_t TlkMeshvaultObject::SetValueMultiChoice(const TskObjectTypePropertyKey& AKey, const TskBitRange& AValue)
{
    return Passed(TskObject::SetValueMultiChoice(AKey, AValue),
                  [&](TlkMeshvaultObject& AIncluded) { return AIncluded.SetValueMultiChoice(AKey, AValue); });
}

int32_t TlkMeshvaultObject::SetValueDateTime(const TskObjectTypePropertyKey& AKey, double AValue)
{
    return Passed(TskObject::SetValueDateTime(AKey, AValue),
                  [&](TlkMeshvaultObject& AIncluded) { return AIncluded.SetValueDateTime(AKey, AValue); });
}

int32_t TlkMeshvaultObject::SetValueCounter(const TskObjectTypePropertyKey& AKey, int64_t AValue)
{
    return Passed(TskObject::SetValueCounter(AKey, AValue),
                  [&](TlkMeshvaultObject& AIncluded) { return AIncluded.SetValueCounter(AKey, AValue); });
}

int32_t TlkMeshvaultObject::SetNoValue(const TskObjectTypePropertyKey& AKey)
{
    if (!TskObject::PropertyByTypeKey(AKey))
        return 131;
    const int32_t own = TskObject::SetNoValue(AKey);
    return own != 1 && FIncludedObject ? FIncludedObject->SetNoValue(AKey) : own;
}

int32_t TlkMeshvaultObject::GetNoValue(const TskObjectTypePropertyKey& AKey, bool& ANoValue)
{
    return Passed(TskObject::GetNoValue(AKey, ANoValue),
                  [&](TlkMeshvaultObject& AIncluded) { return AIncluded.GetNoValue(AKey, ANoValue); });
}

int32_t TlkMeshvaultObject::PropertyHasValue(const TskObjectTypePropertyKey& AKey, bool& AHasValue) const
{
    return Passed(TskObject::PropertyHasValue(AKey, AHasValue),
                  [&](TlkMeshvaultObject& AIncluded) { return AIncluded.PropertyHasValue(AKey, AHasValue); });
}

// ---------------------------------------------------------------------------------------
// Properties

int32_t TlkMeshvaultObject::PropertyCount() const
{
    return TskObject::PropertyCount() + (FIncludedObject ? FIncludedObject->PropertyCount() : 0);
}

TskObjectProperty* TlkMeshvaultObject::PropertyByIndex(int32_t AIndex) const
{
    const int32_t own = TskObject::PropertyCount();
    if (AIndex < 0)
        return nullptr;
    if (AIndex < own)
        return TskObject::PropertyByIndex(AIndex);
    return FIncludedObject ? FIncludedObject->PropertyByIndex(AIndex - own) : nullptr;
}

TskObjectProperty* TlkMeshvaultObject::PropertyByTypeKey(const TskObjectTypePropertyKey& AKey) const
{
    if (TskObjectProperty* own = TskObject::PropertyByTypeKey(AKey))
        return own;
    return FIncludedObject ? FIncludedObject->PropertyByTypeKey(AKey) : nullptr;
}

// ---------------------------------------------------------------------------------------
// State and events

void TlkMeshvaultObject::WriteFailed()
{
    // Nothing of a failed write is stored: a new object gives its identifiers back, so a second
    // save makes it anew instead of repeating keys the store never saw.
    if (TdbBaseObject::RecordState() == drsNew)
        ClearNewIDs();
    TskObject::WriteFailed();
    if (FObjectLinkStates) {
        FObjectLinkStates->Restore();
        FObjectLinkStates->Clear();
    }
}

TdbRecordState TlkMeshvaultObject::RecordState() const
{
    const TdbRecordState own = TskObject::RecordState();
    return own == drsSync && FIncludedObject ? FIncludedObject->RecordState() : own;
}

bool TlkMeshvaultObject::GetIsActive() const
{
    const TdbRecordState state = RecordState();
    return state == drsNew || state == drsSync || state == drsChanged;
}

bool TlkMeshvaultObject::IsNew() const
{
    return Key().IsUndefinedKey() && RecordState() == drsNew;
}

void TlkMeshvaultObject::GenerateEvent(TlkMeshvaultObjectEvent AEvent)
{
    SetValueChoice(GetPropertyKeyByNameKey(EventNameKey), static_cast<int32_t>(AEvent));
}

void TlkMeshvaultObject::SetState(int8_t AState)
{
    TskObject::SetState(AState);
    static constexpr TlkMeshvaultObjectEvent ByState[] = {mvoeArchive, mvoeActivate, mvoeDelete, mvoeHidden};
    const int8_t state = GetState();
    if (state >= 0 && state <= 3)
        GenerateEvent(ByState[state]);
}

void TlkMeshvaultObject::SetObjectLanguage(int32_t ALanguage)
{
    TskObject::SetObjectLanguage(ALanguage);
    GenerateEvent(mvoeLanguageChange);
}

void TlkMeshvaultObject::ActivateChangeListener(bool AValue)
{
    TskObject::ActivateChangeListener(AValue);
    if (FIncludedObject)
        FIncludedObject->ActivateChangeListener(AValue);
}

// ---------------------------------------------------------------------------------------
// Creation state

int32_t TlkMeshvaultObject::GetCreationState()
{
    int32_t state = CreationStateUnknown;
    const TskObjectTypePropertyKey key = GetPropertyKeyByNameKey(CreationStateNameKey);
    if (key.IsUndefinedKey() || TskObject::GetValueChoice(key, state) != 1)
        return CreationStateUnknown;
    return state;
}

bool TlkMeshvaultObject::IsInCreationState() const
{
    return const_cast<TlkMeshvaultObject*>(this)->GetCreationState() == 1;
}

void TlkMeshvaultObject::SetCreationState(int32_t AState)
{
    const TskObjectTypePropertyKey key = GetPropertyKeyByNameKey(CreationStateNameKey);
    if (key.IsUndefinedKey())
        return;
    if (AState != 1 || IsNew())
        TskObject::SetValueChoice(key, AState);
    if (FIncludedObject)
        FIncludedObject->SetCreationState(AState);
}

bool TlkMeshvaultObject::IsCreationStateChanged() const
{
    for (const TlkMeshvaultObject* object = this; object; object = object->FIncludedObject.get()) {
        const TskObjectTypePropertyKey key = object->GetPropertyKeyByNameKey(CreationStateNameKey);
        if (TskObjectProperty* property = key.IsUndefinedKey() ? nullptr : object->TskObject::PropertyByTypeKey(key))
            return property->RecordState() != drsSync;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Link values

std::optional<TskObjectKeys> TlkMeshvaultObject::LinksAlongChain(const TskObjectTypePropertyKey& AKey) const
{
    IlkDataObjectValues* values = DataObjectValues();
    for (const TlkMeshvaultObject* object = this; values && object; object = object->FIncludedObject.get())
        if (object->TskObject::PropertyByTypeKey(AKey))
            return values->Links(*object, AKey);
    return std::nullopt;
}

int32_t TlkMeshvaultObject::SetValueLink(const TskObjectTypePropertyKey& AKey, const TskObjectKey& AObjectKey)
{
    return SetValueLinks(AKey, AObjectKey.IsUndefinedKey() ? TskObjectKeys() : TskObjectKeys{AObjectKey});
}

int32_t TlkMeshvaultObject::SetValueLinks(const TskObjectTypePropertyKey& AKey, const TskObjectKeys& AObjectKeys)
{
    IlkDataObjectValues* values = DataObjectValues();
    for (TlkMeshvaultObject* object = this; values && object; object = object->FIncludedObject.get())
        if (object->TskObject::PropertyByTypeKey(AKey))
            return values->SetLinks(*object, AKey, AObjectKeys) ? 1 : 20;
    return 20;
}

int32_t TlkMeshvaultObject::GetValueLink(const TskObjectTypePropertyKey& AKey, TskObjectKey& AObjectKey) const
{
    TskObjectKeys keys;
    const int32_t result = GetValueLinks(AKey, keys);
    if (result != 1 || keys.isEmpty())
        return 20;
    AObjectKey = keys.first();
    return 1;
}

int32_t TlkMeshvaultObject::GetValueLinks(const TskObjectTypePropertyKey& AKey, TskObjectKeys& AObjectKeys) const
{
    const std::optional<TskObjectKeys> links = LinksAlongChain(AKey);
    if (!links)
        return 20;
    AObjectKeys = *links;
    return 1;
}

// ---------------------------------------------------------------------------------------
// Read status

TlkMeshvaultObjectReadStatus* TlkMeshvaultObject::ReadStatus() const
{
    if (!FReadStatus && TracksReadStatus())
        FReadStatus = std::make_unique<TlkMeshvaultObjectReadStatus>();
    return FReadStatus.get();
}

bool TlkMeshvaultObject::IsObjectRead() const
{
    return RecordState() == drsNew || IsObjectReadByReadStatus();
}

bool TlkMeshvaultObject::IsObjectReadByReadStatus() const
{
    return ReadStatus() && ReadStatus()->ObjectRead();
}

bool TlkMeshvaultObject::IsPropertyLoaded(const TskObjectTypePropertyKey& AKey) const
{
    const TdbRecordState own = TskObject::RecordState();
    if (!ReadStatus() || !(own == drsNew || own == drsSync || own == drsChanged) || !Properties())
        return false;
    const TskObjectProperty* property = TskObject::PropertyByTypeKey(AKey);
    if (!property)
        return false;
    return property->RecordState() == drsNew || ReadStatus()->PropertyRead(AKey);
}

bool TlkMeshvaultObject::IsPropertyRead(const TskObjectTypePropertyKey& AKey) const
{
    return ReadStatus() && ReadStatus()->PropertyRead(AKey);
}

void TlkMeshvaultObject::SetPropertyRead(const TskObjectTypePropertyKey& AKey)
{
    if (ReadStatus())
        ReadStatus()->SetPropertyRead(AKey);
}

void TlkMeshvaultObject::SetObjectRead(bool AValue)
{
    if (ReadStatus())
        ReadStatus()->SetObjectRead(AValue);
}

void TlkMeshvaultObject::SetReadStatusRecordState()
{
    if (ReadStatus())
        ReadStatus()->SetRecordState(TskObject::RecordState());
}

bool TlkMeshvaultObject::CanSetPropertiesReadAfterWriteSucceded() const
{
    return ReadStatus() && ReadStatus()->CanSetPropertiesReadAfterWriteSucceded();
}

int32_t TlkMeshvaultObject::IsCurrent(bool& AIsCurrent, bool AIgnoreReverseLinks)
{
    const int32_t result = TskObject::IsCurrent(AIsCurrent, AIgnoreReverseLinks);
    if (result == 1 && AIsCurrent && FIncludedObject)
        return FIncludedObject->IsCurrent(AIsCurrent, AIgnoreReverseLinks);
    return result;
}

TskObject* TlkMeshvaultObject::GetOwnedObjectByGuid(const kvp::Guid& AGuid) const
{
    return FOwnedObjects->_GetItemsByGuid(AGuid);
}
