#include "MLK_MeshvaultObjectWriteHooks.h"

#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_MeshvaultObjectSecurity.h"
#include "MLK_ObjectWriteQueueInterface.h"

#include "MSK_ObjectType.h"

bool IsSystemObjectTypeClass(int8_t AClass)
{
    return AClass == 0 || AClass == 2;
}

namespace {

bool HasSystemClass(const TlkMeshvaultObject& AObject)
{
    return !AObject.ObjectType() || IsSystemObjectTypeClass(AObject.ObjectType()->Class());
}

}  // namespace

int32_t TlkMeshvaultObject::CheckWrite()
{
    if (FFlags.Contains(ofSkipCanWriteCheck))
        return 1;
    if (const int32_t read = FSecurityAccess->EnsureSecurityRead(); read != 1)
        return read;
    int32_t result = 1;
    switch (RecordState()) {
    case drsUndefined:
        result = ObjectCheckWriteUndefinedState;
        break;
    case drsNew:
        result = HasRightToCreate();
        break;
    case drsSync:
        result = 1;
        break;
    case drsChanged:
    case drsDelete:
    case drsDeleted:
        result = IsSecurityIgnored() ? 1 : HasEditRight();
        break;
    default:
        result = ObjectCheckWriteUnknownState;
        break;
    }
    return result == 1 ? TskObject::CheckWrite() : result;
}

int32_t TlkMeshvaultObject::WriteWithScript(const TskObjectPropertyValueDateTime& ADateTime,
                                            const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript, int32_t AMode)
{
    if (RecordState() == drsChanged && (AMode == 0 || AMode == 1) && !HasSystemClass(*this)) {
        const int32_t unmarked =
            FMeshvault->UnMarkAsViewed(UndefinedObjectKey, Key(), FMeshvault->CurrentAssociateKey(), AScript);
        if (unmarked != 1)
            return unmarked;
    }
    return TskObject::WriteWithScript(ADateTime, AWriterKey, AScript, AMode);
}

int32_t TlkMeshvaultObject::Delete(const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript)
{
    int32_t result = 1;
    if (!HasSystemClass(*this))
        result = FMeshvault->UnMarkAsViewed(UndefinedObjectKey, Key(), UndefinedObjectKey, AScript);
    GenerateEvent(mvoeDelete);
    return result == 1 ? TskObject::Delete(AWriterKey, AScript) : result;
}

int32_t TlkMeshvaultObject::DeleteComplete(const TskObjectKey& AWriterKey)
{
    const TskObjectTypeKey type = GetObjectTypeKey();
    if (type.Typ == 0 && type.Birthbase == 0 && type.Identifier == OrganizationTypeIdentifier &&
        FMeshvault->ObjectIsHomeOrganization(Key())) {
        AddMessage(QStringLiteral("Can not delete Home Organization"), QStringLiteral("DC"));
        return ObjectCannotDeleteHomeOrganization;
    }
    return TskObject::DeleteComplete(AWriterKey);
}

int32_t TlkMeshvaultObject::DeleteUsingFQOTPSSet(TskMeshvaultScript* AScript)
{
    if (!HasSystemClass(*this)) {
        AddMessage(QStringLiteral("Can not delete object using FQOTPS set!"), QStringLiteral("DUFQOTPSS"));
        return ObjectCannotDeleteUsingFQOTPSSet;
    }
    return TskObject::DeleteUsingFQOTPSSet(AScript);
}

void TlkMeshvaultObject::_AddToObjectWriteQueue()
{
    if (IlkObjectWriteQueue* queue = CallingThreadObjectWriteQueue(FMeshvault))
        queue->Add(this);
}

int32_t TlkMeshvaultObject::WriteComplete(const TskObjectKey& AWriterKey, const TskProgressProcedure& AProgressProcedure)
{
    IlkObjectWriteQueue* queue = CallingThreadObjectWriteQueue(FMeshvault);
    if (!queue)
        return ObjectNoWriteQueue;
    queue->Clear();
    _AddToObjectWriteQueue();
    return queue->Write(AWriterKey, AProgressProcedure);
}

int32_t TlkMeshvaultObject::WriteCompleteAtDateTime(const TskObjectKey& AWriterKey,
                                                    const TskProgressProcedure& AProgressProcedure,
                                                    const TskObjectPropertyValueDateTime& ADateTime)
{
    IlkObjectWriteQueue* queue = CallingThreadObjectWriteQueue(FMeshvault);
    if (!queue)
        return ObjectNoWriteQueue;
    queue->Clear();
    _AddToObjectWriteQueue();
    return queue->WriteAtDateTime(AWriterKey, AProgressProcedure, ADateTime);
}
