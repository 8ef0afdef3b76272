#include "MSK_ObjectTypePropertyLinkValue.h"

#include "MSK_DefinitionLinkRows.h"
#include "MSK_ErrorLog.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectProperty.h"
#include "MSK_PropertyValue.h"

TskObjectPropertyValueObjectTypePropertyLink::TskObjectPropertyValueObjectTypePropertyLink(
    TskMeshvaultConnection* AMeshvaultConnection, TskObjectPropertyValue* AParentObjectPropertyValue)
    : TskDefinitionLink(AMeshvaultConnection, AParentObjectPropertyValue)
{
}

int64_t TskObjectPropertyValueObjectTypePropertyLink::GetObjectTypePropertyKey() const
{
    return PackObjectTypePropertyKey(TskObjectTypePropertyKey::Create(OTPBB, OTPID));
}

void TskObjectPropertyValueObjectTypePropertyLink::SetObjectTypePropertyKey(int64_t AKey)
{
    if (AKey == GetObjectTypePropertyKey())
        return;
    const TskObjectTypePropertyKey key = UnpackObjectTypePropertyKey(AKey);
    OTPBB = key.Birthbase;
    OTPID = key.Identifier;
    SetRecordChanged(false);
}

void TskObjectPropertyValueObjectTypePropertyLink::SetOrder(int16_t AOrder)
{
    if (AOrder == ORDR)
        return;
    ORDR = AOrder;
    SetRecordChanged(false);
}

TskObjectPropertyValueObjectTypePropertyLinkKey TskObjectPropertyValueObjectTypePropertyLink::GetKey() const
{
    return {TskObjectPropertyValueKey{TskObjectPropertyKey{OPVOPBB, OPVOPID}, TskObjectPropertyValueDateTime{OPVDAT, OPVTIM}},
            TskObjectTypePropertyKey::Create(OTPBB, OTPID)};
}

int32_t TskObjectPropertyValueObjectTypePropertyLink::Delete(TskMeshvaultScript* AScript)
{
    return DeleteRow(QStringLiteral("dbo.SKOPVOTPL_D"), QStringLiteral("OTPBB"), OTPBB, QStringLiteral("OTPID"), OTPID, AScript,
                     QStringLiteral("D"));
}

// ---- list ---------------------------------------------------------------------------------

TskObjectPropertyValueObjectTypePropertyLinkList::TskObjectPropertyValueObjectTypePropertyLinkList(
    TskMeshvaultConnection* AMeshvaultConnection, TskObjectPropertyValue* AParentObjectPropertyValue)
    : TskDefinitionLinkList(AMeshvaultConnection, AParentObjectPropertyValue)
{
}

TskObjectPropertyValueObjectTypePropertyLink* TskObjectPropertyValueObjectTypePropertyLinkList::_GetItemsByObjectTypePropertyKey(
    int64_t AKey) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (_GetItemsByIndex(i)->GetObjectTypePropertyKey() == AKey)
            return _GetItemsByIndex(i);
    return nullptr;
}

TskObjectTypePropertyKey TskObjectPropertyValueObjectTypePropertyLinkList::GetObjectTypePropertyKey() const
{
    const TskObjectProperty* property = FParentObjectPropertyValue->ParentObjectProperty();
    return property ? property->ObjectTypePropertyKey() : TskObjectTypePropertyKey::Create(-1, -1);
}

TskObject* TskObjectPropertyValueObjectTypePropertyLinkList::GetParentObject() const
{
    const TskObjectProperty* property = FParentObjectPropertyValue->ParentObjectProperty();
    return property ? property->Parent() : nullptr;
}

void TskObjectPropertyValueObjectTypePropertyLinkList::LinksChanged()
{
    FOnlyOrderChanged = false;
    FParentObjectPropertyValue->RecordChange();
}

int32_t TskObjectPropertyValueObjectTypePropertyLinkList::AddLink(int64_t AKey)
{
    if (UnpackObjectTypePropertyKey(AKey).IsUndefinedKey()) {
        if (TskObjectProperty* property = FParentObjectPropertyValue->ParentObjectProperty())
            TskMeshvaultErrorLog::LogErrorDetails(ObjectTypePropertyLinkUndefined, *property);
        return ObjectTypePropertyLinkUndefined;
    }
    if (TskObjectPropertyValueObjectTypePropertyLink* link = _GetItemsByObjectTypePropertyKey(AKey)) {
        // A link deleted and not yet written comes back as it was.
        if (link->RecordState() == drsDelete)
            link->SetRecordSync();
    } else {
        auto* added = new TskObjectPropertyValueObjectTypePropertyLink(FMeshvaultConnection, FParentObjectPropertyValue);
        const TskObjectTypePropertyKey key = UnpackObjectTypePropertyKey(AKey);
        added->OTPBB = key.Birthbase;
        added->OTPID = key.Identifier;
        added->ORDR = int16_t(Count());
        Add(added);
    }
    UpdateValueState();
    LinksChanged();
    return 1;
}

int32_t TskObjectPropertyValueObjectTypePropertyLinkList::DeleteLink(int64_t AKey)
{
    TskObjectPropertyValueObjectTypePropertyLink* link = _GetItemsByObjectTypePropertyKey(AKey);
    if (!link)
        return ObjectTypePropertyLinkNotInList;
    const int32_t result = Delete(link, false);
    if (result == 1)
        LinksChanged();
    return result;
}

int32_t TskObjectPropertyValueObjectTypePropertyLinkList::SetLinkOrder(int16_t AOrder, int64_t AKey)
{
    TskObjectPropertyValueObjectTypePropertyLink* link = _GetItemsByObjectTypePropertyKey(AKey);
    if (!link)
        return ObjectTypePropertyLinkNotInList;
    link->SetOrder(AOrder);
    FParentObjectPropertyValue->RecordChange();
    return 1;
}

void TskObjectPropertyValueObjectTypePropertyLinkList::Assign(const TskObjectPropertyValueObjectTypePropertyLinkList& Source)
{
    Clear();
    for (int32_t i = 0; i < Source.Count(); ++i) {
        auto* link = new TskObjectPropertyValueObjectTypePropertyLink(FMeshvaultConnection, FParentObjectPropertyValue);
        link->Assign(*Source._GetItemsByIndex(i));
        Add(link);
    }
    FOnlyOrderChanged = Source.FOnlyOrderChanged;
}

int32_t TskObjectPropertyValueObjectTypePropertyLinkList::CopyLinks(const TskObjectPropertyValueObjectTypePropertyLinkList& ASource)
{
    Clear();
    for (int32_t i = 0; i < ASource.Count(); ++i) {
        const TskObjectPropertyValueObjectTypePropertyLink* from = ASource._GetItemsByIndex(i);
        int32_t result = AddLink(from->GetObjectTypePropertyKey());
        if (result == 1)
            result = SetLinkOrder(from->GetOrder(), from->GetObjectTypePropertyKey());
        if (result != 1)
            return result;
    }
    UpdateValueState();
    return 1;
}

int32_t TskObjectPropertyValueObjectTypePropertyLinkList::Write(int32_t AMode, TskMeshvaultScript* AScript)
{
    if (AMode == DbListWriteAll || AMode == DbListWriteOnly)
        for (int32_t i = 0; i < Count(); ++i) {
            TskObjectPropertyValueObjectTypePropertyLink* link = _GetItemsByIndex(i);
            // A changed link of a new version has no row there yet either.
            const bool newVersion = link->OPVDAT != FParentObjectPropertyValue->DAT || link->OPVTIM != FParentObjectPropertyValue->TIM;
            if (link->RecordState() == drsSync || (link->RecordState() == drsChanged && newVersion))
                link->SetRecordNew();
        }
    return TdbBaseList::Write(AMode, AScript);
}

int32_t TskObjectPropertyValueObjectTypePropertyLinkList::ReadFromDataSet(kvp::db::Dataset& ADataSet)
{
    return TakeDefinitionLinkRows<TskObjectPropertyValueObjectTypePropertyLink>(
        *this, ADataSet, QStringLiteral("OPVOTPL_"), *FParentObjectPropertyValue,
        [this] { return std::make_unique<TskObjectPropertyValueObjectTypePropertyLink>(FMeshvaultConnection, FParentObjectPropertyValue); },
        [this](const TskObjectPropertyValueObjectTypePropertyLink& ALink) {
            return _GetItemsByObjectTypePropertyKey(ALink.GetObjectTypePropertyKey()) != nullptr;
        });
}

int32_t TskObjectPropertyValueObjectTypePropertyLinkList::Read()
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    Clear();
    int32_t result = 1;
    try {
        result = ReadDefinitionLinkRows(FMeshvaultConnection, QStringLiteral("dbo.SKOPVOTPLL_R"), *FParentObjectPropertyValue,
                                        [this](kvp::db::Dataset& ARows) { return ReadFromDataSet(ARows); });
    } catch (const std::exception& E) {
        result = HandleException(E, QStringLiteral("R"));
    }
    FOnlyOrderChanged = result == 1;
    return result;
}
