// The objects around a logic-layer object: those it owns, the owner link through which it is
// owned itself, the included object it can point elsewhere, and its links to other types.
#include "MLK_MeshvaultObject.h"

#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObjectLinkValues.h"
#include "MLK_ObjectLinkStates.h"
#include "MLK_OwnedObjectsHandler.h"
#include "MLK_Profiler.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyTypes.h"
#include "MSK_PropertyValue.h"
#include "MSK_Texts.h"

namespace {

constexpr TskObjectTypeKey ResourceObjectTypeKey{0, 0, 93};

}  // namespace

TlkMeshvaultObject* TlkMeshvaultObject::CreateRelatedObject(const TskObjectTypeKey& AObjectTypeKey)
{
    auto object = std::make_unique<TlkMeshvaultObject>(FMeshvault, AObjectTypeKey, nullptr, FAppKey);
    TlkMeshvaultObject* related = object.get();
    FOwnedObjects->Add(std::move(object));
    return related;
}

void TlkMeshvaultObject::RemoveRelatedObject(TlkMeshvaultObject* AObject)
{
    FOwnedObjects->Remove(AObject);
}

int32_t TlkMeshvaultObject::AutoCreateOwnedObjects()
{
    TlkOwnedObjectsHandler handler(FMeshvault);
    return handler.CreateOwnedObjects(this);
}

// Read at most once while the store knows the owner link, again on each call while it knows none.
int32_t TlkMeshvaultObject::GetOwnerLink(TskObjectTypeObjectTypePropertyKey& AOwnerLink) const
{
    AOwnerLink.SetUndefined();
    if (!FObjectType->UseOnlyLinkBasedGenerators())
        return 1;
    auto* self = const_cast<TlkMeshvaultObject*>(this);
    if (self->FOwnerLink.IsUndefined())
        if (const int32_t read = self->ReadOwnerLink(self->FOwnerLink); read != 1)
            return read;
    AOwnerLink = FOwnerLink;
    return 1;
}

int32_t TlkMeshvaultObject::ReadOwnerLink(TskObjectTypeObjectTypePropertyKey& AOwnerLink)
{
    const QString timing = QStringLiteral("Read owner link - ") + (FObjectType->Name() ? FObjectType->Name()->Text() : QString());
    TlkProfiler* profiler = FMeshvault ? FMeshvault->Profiler() : nullptr;
    if (profiler)
        profiler->StartProfiling(timing);
    int32_t result = 1;
    if (!FMeshvaultConnection->LoggedIn())
        result = MeshvaultNotConnected;
    else
        try {
            TskMeshvaultADOStoredProc proc(FMeshvaultConnection->GetADOConnection());
            proc.SetProcedureName(QStringLiteral("dbo.LKMV_GOBLO2"));
            proc.CreateParameter(QStringLiteral("OBB"), kvp::db::ftInteger, kvp::db::pdInput, 0, Key().Birthbase);
            proc.CreateParameter(QStringLiteral("OID"), kvp::db::ftLargeint, kvp::db::pdInput, 0, qint64(Key().Identifier));
            proc.Open();
            kvp::db::Dataset& rows = proc.Dataset();
            AOwnerLink.SetUndefined();
            if (rows.recordCount() > 0) {
                rows.first();
                AOwnerLink.ObjectTypeKey = TskObjectTypeKey::Create(0, rows.fieldByName(QStringLiteral("OTBB")).asInteger(),
                                                                    rows.fieldByName(QStringLiteral("OTID")).asInteger());
                AOwnerLink.ObjectTypePropertyKey = TskObjectTypePropertyKey::Create(
                    rows.fieldByName(QStringLiteral("OTPBB")).asInteger(), rows.fieldByName(QStringLiteral("OTPID")).asInteger());
            }
        } catch (const std::exception& E) {
            result = HandleException(E, QStringLiteral("ROL"));
        }
    if (profiler)
        profiler->EndProfiling(timing);
    return result;
}

namespace {

// Every object down the chain that includes another makes its included object new as well.
int32_t RenewIncludedChain(TlkMeshvaultObject& AObject)
{
    int32_t result = 1;
    for (TlkMeshvaultObject* object = AObject.IncludedObject(); result == 1 && object && object->IncludedObject();
         object = object->IncludedObject())
        result = object->ReAssignIncludedObject(UndefinedObjectKey, object->IncludedObject()->ObjectType()->Key());
    return result;
}

}  // namespace

int32_t TlkMeshvaultObject::ReAssignIncludedObject(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey)
{
    if (!FIncludedObject) {
        AddMessage(QStringLiteral("IncludedObject not available"), QStringLiteral("RAIO"));
        return ObjectNoIncludedObjectToReassign;
    }
    if (!MatchKeys(FIncludedObject->ObjectType()->Key(), AObjectTypeKey))
        return FIncludedObject->ReAssignIncludedObject(AObjectKey, AObjectTypeKey);
    if (!IsInCreationState() && RecordState() != drsNew) {
        AddMessage(QStringLiteral("Object is not new"), QStringLiteral("RAIO1"));
        return ObjectIncludeNotReassignable;
    }
    TskObjectPropertyValueObjectLinks* link = ValueObjectLinks(*this, GetPropertyKeyByNameKey(IncludeLinkNameKey));
    if (!link) {
        AddMessage(QStringLiteral("IncludeLink property not available"), QStringLiteral("RAIO3"));
        return ObjectIncludeNotReassignable;
    }
    int32_t result = 1;
    if (AObjectKey.IsUndefinedKey()) {
        link->Clear();
        FIncludedObject->SetRecordNew();
        result = link->AddLink(FIncludedObject.get(), 0, UndefinedObjectPropertyValueDateTime);
        if (result == 1)
            result = RenewIncludedChain(*this);
    } else {
        FIncludedObject->SetKey(AObjectKey);
        result = FIncludedObject->Read(UnsetObjectPropertyValueDateTime, nullptr, {});
        if (result == 1) {
            link->Clear();
            result = link->AddLink(FIncludedObject->Key(), 0, UndefinedObjectPropertyValueDateTime);
        } else {
            QStringList messages;
            FIncludedObject->GetMessageList(messages);
            for (const QString& message : messages)
                FInternalMessageList.append(message);
        }
    }
    if (FIncludedObject->GetCreationState() == 1)
        FIncludedObject->SetCreationState(0);
    return result;
}

bool TlkMeshvaultObject::HasLinkToObjectType(const TskObjectTypeKey& AObjectTypeKey)
{
    for (int32_t i = 0; i < FProperties->Count(); ++i) {
        TskObjectProperty* property = FProperties->ItemsByIndex(i);
        TskObjectTypeProperty* typeProperty = property->ObjectTypeProperty();
        if (!typeProperty || !typeProperty->PropertyType())
            continue;
        const uint8_t state = typeProperty->_GetState(FObjectType);
        if ((state != 1 && state != 2) || property->Kind() != PropertyKindObjectLink ||
            !MatchKeys(typeProperty->PropertyType()->LinkObjectTypeKey(), AObjectTypeKey))
            continue;
        return property->PropertyValue() && property->PropertyValue()->STAT == 1;
    }
    return false;
}

bool TlkMeshvaultObject::HasResourceLink()
{
    return HasLinkToObjectType(ResourceObjectTypeKey);
}
