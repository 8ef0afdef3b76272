#include "MLK_InnerLimitation.h"

#include "MLK_RightsWriteQueue.h"
#include "MLK_SecurityRightNode.h"

#include "MSK_ObjectProperty.h"
#include "MSK_PropertyValue.h"

namespace {

bool Contains(const TskObjectKeys& AKeys, const TskObjectKey& AKey)
{
    for (const TskObjectKey& key : AKeys)
        if (MatchKeys(key, AKey))
            return true;
    return false;
}

}  // namespace

TlkInnerLimitation::TlkInnerLimitation(TlkMeshvault* AMeshvault)
    : TlkMeshvaultObject(AMeshvault, InnerLimitationObjectTypeKey),
      FAppliedLimitations(std::make_unique<TlkLimitations>(AMeshvault, this, InnerLimitationAppliedLimitationsKey)),
      FAppliedSubRoles(std::make_unique<TlkAppliedSubRoles>(AMeshvault))
{
}

TlkInnerLimitation::~TlkInnerLimitation() = default;

int32_t TlkInnerLimitation::Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                                 const TlkMadeUptoDateNotification& ANotification)
{
    int32_t result = TlkMeshvaultObject::Read(ADateTime, ADataSet, ANotification);
    if (result == 1)
        result = FAppliedLimitations->Read(ADateTime);
    TskObjectKeys subRoles;
    if (result == 1)
        result = GetValueLinks(InnerLimitationAppliedSubRolesKey, subRoles);
    if (result == 1) {
        FAppliedSubRoles->Clear();
        result = FAppliedSubRoles->Read(ADateTime, subRoles);
    }
    return result;
}

void TlkInnerLimitation::Assign(const TlkInnerLimitation* ASource)
{
    if (!ASource)
        return;
    TskObject::Assign(*ASource);
    FAppliedLimitations->Assign(*ASource->FAppliedLimitations);
    FAppliedSubRoles->Assign(*ASource->FAppliedSubRoles);
}

int32_t TlkInnerLimitation::GetAvailabilityNodeKey(TskObjectKey& AKey) const
{
    TskObjectKeys keys;
    const int32_t result = GetValueLinks(InnerLimitationNodeKey, keys);
    if (result == 1)
        AKey = keys.isEmpty() ? UndefinedObjectKey : keys.first();
    return result;
}

int32_t TlkInnerLimitation::IsSubRoleInAppliedSubRoles(const TskObjectKey& ARoleKey, bool& AFound) const
{
    TskObjectKeys keys;
    const int32_t result = GetSubroleKeys(keys);
    AFound = result == 1 && Contains(keys, ARoleKey);
    return result;
}

int32_t TlkInnerLimitation::GetSubroleKeys(TskObjectKeys& AKeys) const
{
    for (int32_t i = 0; i < FAppliedSubRoles->Count(); ++i) {
        TlkAppliedSubRole* item = FAppliedSubRoles->_GetItemsByIndex(i);
        if (!item->GetIsActive())
            continue;
        TskObjectKey key;
        if (const int32_t result = item->GetRoleKey(key); result != 1)
            return result;
        AKeys.append(key);
    }
    return 1;
}

int32_t TlkInnerLimitation::SyncWithNode(TlkSecurityRightNode* ANode)
{
    TskObjectKeys offered, applied;
    int32_t result = ANode->AvailableLimitations()->GetKeys(offered);
    if (result == 1)
        result = FAppliedLimitations->GetKeys(applied);
    for (qsizetype i = 0; i < offered.size() && result == 1; ++i)
        if (!Contains(applied, offered[i]))
            result = FAppliedLimitations->Add(offered[i]);
    for (qsizetype i = 0; i < applied.size() && result == 1; ++i)
        if (!Contains(offered, applied[i]))
            result = FAppliedLimitations->Remove(applied[i]);
    return result == 1 ? FAppliedSubRoles->SyncWithNode(ANode) : result;
}

int32_t TlkInnerLimitation::Delete(const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript)
{
    const int32_t result = FAppliedSubRoles->Delete(AWriterKey, AScript);
    return result == 1 ? TlkMeshvaultObject::Delete(AWriterKey, AScript) : result;
}

int32_t TlkInnerLimitation::AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue)
{
    int32_t result = FAppliedLimitations->AddToObjectWriteQueue(AQueue);
    TskObjectProperty* subRoles = PropertyByTypeKey(InnerLimitationAppliedSubRolesKey);
    if (result == 1)
        result = FAppliedSubRoles->AddToObjectWriteQueue(
            subRoles && subRoles->PropertyValue() ? subRoles->PropertyValue()->ObjectLinks() : nullptr, AQueue);
    if (result == 1)
        AQueue.Add(this);
    return result;
}

void TlkInnerLimitation::WriteSucceeded()
{
    FAppliedLimitations->WriteSucceeded();
    FAppliedSubRoles->WriteSucceeded();
    TlkMeshvaultObject::WriteSucceeded();
}

TdbRecordState TlkInnerLimitation::RecordState() const
{
    const TdbRecordState state = TlkMeshvaultObject::RecordState();
    if (state == drsSync && (FAppliedLimitations->RecordState() != drsSync || FAppliedSubRoles->RecordState() != drsSync))
        return drsChanged;
    return state;
}
